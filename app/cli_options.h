// regwfq-cli's command line: what it asks for, parsed into plain values.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "figure/figure_options.h"
#include "formats/same_file.h"

namespace regwfq::cli {

enum class Mode { Analysis, Q, F, Raw };

// What the command line asks for; main() dispatches on it.
struct Options {
  Mode mode = Mode::Analysis;
  std::vector<std::string> operands;  // DATAFILE, or the two numbers of --q / --f
  std::string alpha = "5";
  std::optional<std::string> output;
  bool log = false;
  bool help = false;
  bool version = false;
  bool summary = false;                   // --summary: the results table after the final message
  std::optional<std::string> json;        // --json FILE: the whole result as JSON
  std::optional<std::string> raw;         // --raw FILE.csv: raw observations
  std::optional<std::string> write_data;  // --write-data DATA, with --raw
  std::optional<std::string> layout;      // --layout long|wide, with --raw
  int digits = 15;  // --digits D, with --q or --f: significant digits printed (1 to 21)
  std::optional<std::string> plot;  // --plot FILE: the figure, in the extension's format
  figure::FileFormat plot_format = figure::FileFormat::Svg;
  figure::FigureOptions figure;  // --plot-error-bars, --plot-means, --plot-*-label, --plot-size
};

// A command line that cannot be run as given: exit code 2 with the short usage text.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws UsageError. With --help or --version set, nothing else is checked.
Options ParseArguments(int argc, const char* const* argv);

// The files a run reads and those it writes, as the command line names them, in the order in
// which they are written: no file written may be one read or another one written.
std::vector<formats::NamedFile> FilesRead(const Options& options);
std::vector<formats::NamedFile> FilesWritten(const Options& options);

// The full --help text: the forms of the command, every option and the exit codes.
std::string HelpText();

// The forms of the command alone, printed after a usage error.
std::string UsageText();

// "regwfq-cli VERSION" and the copyright, for --version.
std::string VersionText();

}  // namespace regwfq::cli
