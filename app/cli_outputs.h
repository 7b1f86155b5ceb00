// The files one run of regwfq-cli writes, put in place together at its end.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli_options.h"
#include "formats/replacing_file.h"
#include "procedure/report_writer.h"

namespace regwfq::cli {

// --write-data, --output, --json and --plot of one run. Their contents go to their temporary
// files while the run goes on; at its end all are put in place together
// (formats::PutInPlaceTogether), so a run that fails or is interrupted writes none of them.
class RunOutputs {
 public:
  explicit RunOutputs(const Options& options) : options_(options) {}

  // Checks --write-data, --json and --plot at once (a missing folder, a read-only file, a pipe that
  // nothing reads), so that a long run cannot end in a file that cannot be made. False after a
  // message naming the file on `err`.
  bool Open(std::ostream& err);

  formats::ReplacingFile* DataFile() { return data_ ? &*data_ : nullptr; }
  formats::ReplacingFile* Json() { return json_ ? &*json_ : nullptr; }
  formats::ReplacingFile* Plot() { return plot_ ? &*plot_ : nullptr; }

  // The report, made when the analysis asks for it, as the window makes it after the inputs are
  // checked; its Close() leaves it to PutInPlace(). Throws as formats::ReplacingFile does.
  std::unique_ptr<analysis::ReportWriter> CreateReport(const std::string& path);

  // The name of the output whose writing failed, as the command line gives it, if any.
  std::optional<std::string> FailedOutput();

  // Puts every output in place, or none (nor when standard output has failed meanwhile). False
  // after a message naming the file that failed on `err`.
  bool PutInPlace(std::ostream& err);

 private:
  struct Made {
    std::string name;  // as the command line gives it
    formats::ReplacingFile* file;
  };
  std::vector<Made> MadeOutputs();

  const Options& options_;
  std::optional<formats::ReplacingFile> data_;
  std::optional<formats::ReplacingFile> report_;
  std::optional<formats::ReplacingFile> json_;
  std::optional<formats::ReplacingFile> plot_;
};

}  // namespace regwfq::cli
