/*
 * Declares every option on a CLI11 App bound to a Fields struct, parses the line, then has Checked
 * turn Fields into Options while enforcing the rules between options. Checked must run after
 * parsing because it relies on app.count to tell a given option from an absent one. Any failure,
 * whether CLI11's ParseError or a broken rule, reaches the caller as a UsageError carrying its
 * message. HelpText declares the same options on a fresh App, so the help always lists exactly
 * what ParseArguments accepts. FilesRead and FilesWritten list the files the parsed line names,
 * for the same-file check.
 */
#include "cli_options.h"

#include <CLI/CLI.hpp>
#include <sstream>

#include "formats/cp932.h"
#include "formats/errors.h"
#include "formats/number_text.h"

namespace regwfq::cli {
namespace {

// GNU's "Usage: ... / or: ..." layout, which help2man turns into the man page's synopsis.
constexpr const char* kForms =
    "Usage: regwfq-cli DATAFILE [--alpha PCT] --output REPORT [--summary] [--json FILE]\n"
    "                  [--plot FILE [--plot-...]] [--log]\n"
    "  or:  regwfq-cli --raw FILE.csv [--layout long|wide] [--write-data DATA]\n"
    "                  [--alpha PCT --output REPORT [--summary] [--json FILE]\n"
    "                   [--plot FILE [--plot-...]] [--log]]\n"
    "  or:  regwfq-cli --q R NU [--alpha PCT] [--digits D] [--log]\n"
    "  or:  regwfq-cli --f DF1 DF2 [--alpha PCT] [--digits D] [--log]\n"
    "  or:  regwfq-cli --help | --version\n";

constexpr const char* kDescription =
    "Runs the omnibus F test and the REGW FQ step-down tests on the conditions, MSWG and N of\n"
    "DATAFILE at the level PCT percent (default 5) and writes the report to REPORT, or prints\n"
    "a single studentized range (--q) or F (--f) critical value. With --raw it prints the\n"
    "groups read from a CSV file of raw observations and their one-way ANOVA table, and can\n"
    "write their MSWG, N and means as a data file (--write-data) and analyse them (--output).\n"
    "--plot draws the means in ascending order with their error bars, letters and\n"
    "homogeneous subsets.\n";

// Set as the footer of the --help text by Declare; UsageText leaves it out.
constexpr const char* kFooter =
    "Exit status:\n"
    "  0  done\n"
    "  1  bad input or a failed run, standard output that could not be written included (the\n"
    "     message goes to standard error)\n"
    "  2  a usage error, or a file to write that is a file read or another file written\n"
    "  129, 130, 143  SIGHUP, SIGINT or SIGTERM ended a run (no file was written, unless every\n"
    "     file was in place already: standard error says which)";

// CLI11's option list, with the forms and the description above in place of its usage line,
// and each option shown with the value names given to it rather than its type.
class HelpFormatter final : public CLI::Formatter {
 public:
  // Both arguments are ignored, so CLI11's own usage line never appears and the help begins with
  // the forms followed by the description.
  std::string make_usage(const CLI::App*, std::string) const override {
    return std::string(kForms) + "\n" + kDescription;
  }
  // Adds a space after each comma of CLI11's name list, so "-h,--help" is shown as "-h, --help".
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string spaced;
    for (char c : CLI::Formatter::make_option_name(option, positional)) {
      spaced += c;
      if (c == ',') spaced += ' ';
    }
    return spaced;
  }
  // Only the value name given by option_text is shown, after one space; an option without one
  // shows nothing after its name.
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_option_text().empty() ? "" : " " + option->get_option_text();
  }
};

// What CLI11 fills in; turned into Options once the whole line is read.
struct Fields {
  // Holds the fields CLI11 can fill directly; the plain strings below are copied into the
  // optionals of Options only when app.count shows the option was given.
  Options options;
  std::vector<std::string> data_files;
  // Each takes exactly two values through expected(2); an empty vector means the option was not
  // given.
  std::vector<std::string> q;
  std::vector<std::string> f;
  std::string output;
  std::string json;
  std::string write_data;
  std::string layout;
  std::string plot;
  // These defaults pass the checks in CheckPlotOptions when the matching option is not given.
  std::string plot_error_bars = "se";
  std::string plot_means = "points";
  std::string plot_size;
};

// The --plot-* options, each with --plot's name as it is shown in messages.
constexpr const char* kPlotOptions[] = {"--plot-error-bars", "--plot-means", "--plot-x-label",
                                        "--plot-y-label", "--plot-size"};

// The labels are bound straight into the figure options; the other values are kept as text for
// CheckPlotOptions to check and convert.
void DeclarePlot(CLI::App& app, Fields& fields) {
  figure::FigureOptions& figure = fields.options.figure;
  app.add_option("--plot", fields.plot,
                 "Draw the figure of the result to FILE: SVG, PDF or PNG (300 dpi) by its "
                 "extension (replaced if it exists).")
      ->option_text("FILE");
  app.add_option("--plot-error-bars", fields.plot_error_bars,
                 "se: +-1 standard error, sqrt(MSWG/N) (the default); ci: the 95% confidence "
                 "interval, mean +- t(.975, nu) SE.")
      ->option_text("se|ci");
  app.add_option("--plot-means", fields.plot_means,
                 "Draw each mean as a point (the default) or a bar from 0.")
      ->option_text("points|bars");
  app.add_option("--plot-x-label", figure.x_label,
                 "The label under the conditions (default Condition; empty for none).")
      ->option_text("TEXT");
  app.add_option("--plot-y-label", figure.y_label,
                 "The label of the value axis (default Mean; empty for none).")
      ->option_text("TEXT");
  app.add_option("--plot-size", fields.plot_size,
                 "Width, and height, in cm: 8.5 for one journal column (the default up to 20 "
                 "conditions), 17.5 for two; the height follows the texts unless given.")
      ->option_text("W[xH]");
}

// Every option of the command line. A new option is a field in Options and one call here.
void Declare(CLI::App& app, Fields& fields) {
  Options& o = fields.options;
  auto formatter = std::make_shared<HelpFormatter>();
  formatter->column_width(20);
  app.formatter(formatter);
  app.footer(kFooter);
  // Called with no name, this removes CLI11's built-in help flag, so -h and --help only set o.help
  // rather than ending the parse with a ParseError that would become a UsageError.
  app.set_help_flag();
  app.add_flag("-h,--help", o.help, "Print this help and exit.");
  app.add_flag("--version", o.version, "Print the version and exit.");
  // Collects every positional argument; Checked refuses more than one, or any at all with --q, --f
  // or --raw.
  app.add_option("DATAFILE", fields.data_files,
                 "The data file: MSWG, N and the conditions (Shift-JIS).")
      ->option_text(" ");
  // TakeLast keeps the last of repeated --alpha values instead of failing the parse.
  app.add_option("--alpha", o.alpha, "The level in percent, as typed in Alpha(%) (default 5).")
      ->option_text("PCT")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--output", fields.output, "The report to write (replaced if it exists).")
      ->option_text("REPORT")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->check([](const std::string& name) {
        return name.empty() ? std::string("--output needs a file name") : std::string();
      });
  app.add_option("--q", fields.q, "Print the studentized range critical value for R means, NU df.")
      ->expected(2)
      ->option_text("R NU");
  app.add_option("--f", fields.f, "Print the F critical value for DF1 and DF2 degrees of freedom.")
      ->expected(2)
      ->option_text("DF1 DF2");
  app.add_flag("--summary", o.summary,
               "After the final message, print the homogeneous subsets, letters and the pairs "
               "that differ.");
  app.add_option("--json", fields.json, "Write the whole result as UTF-8 JSON to FILE.")
      ->option_text("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->check([](const std::string& name) {
        return name.empty() ? std::string("--json needs a file name") : std::string();
      });
  // Bound straight to the optional in Options, so it stays empty unless --raw is given.
  app.add_option("--raw", o.raw, "A CSV file of raw observations (long or wide layout).")
      ->option_text("FILE.csv");
  app.add_option("--write-data", fields.write_data,
                 "With --raw: the data file to write (replaced if it exists).")
      ->option_text("DATA")
      ->check([](const std::string& name) {
        return name.empty() ? std::string("--write-data needs a file name") : std::string();
      });
  app.add_option("--layout", fields.layout,
                 "With --raw: read the CSV file as one value per line (long: group label, value) "
                 "or one column per group (wide: labels in the first line), whatever its content "
                 "suggests. A two-column file whose first cells are all numbers needs it.")
      ->option_text("long|wide")
      ->check(CLI::IsMember({"long", "wide"}));
  DeclarePlot(app, fields);
  app.add_flag("--log", o.log, "Echo every critical value search's log lines to standard error.");
  // Range refuses values outside 1 to 21 while parsing; Checked also refuses --digits in every
  // form but --q and --f.
  app.add_option("--digits", o.digits,
                 "With --q or --f: significant digits to print, 1 to 21 (default 15); 21 give "
                 "back the 80-bit value exactly.")
      ->option_text("D")
      ->check(CLI::Range(1, 21));
}

// --raw alone prints the table and writes the data file; what only an analysis uses would be
// ignored without --output, and silently ignoring what the user asked for is worse than refusing.
void CheckRawOptions(const CLI::App& app, const Options& options) {
  // With --output the run does use these options, so nothing needs refusing.
  if (options.output) return;
  std::vector<std::string> ignored;
  // For example, --alpha, --json and --plot without --output give "with --raw, --alpha, --json and
  // --plot need --output REPORT".
  for (const char* name : {"--alpha", "--summary", "--json", "--plot", "--log"}) {
    if (app.count(name) > 0) ignored.emplace_back(name);
  }
  if (ignored.empty()) return;
  std::string names = ignored.front();
  for (std::size_t i = 1; i < ignored.size(); ++i) {
    // The last name is joined with " and ", every earlier one with ", ".
    names += (i + 1 == ignored.size() ? " and " : ", ") + ignored[i];
  }
  throw UsageError("with --raw, " + names + (ignored.size() == 1 ? " needs" : " need") +
                   " --output REPORT");
}

// "W" or "WxH" in cm, each within the figure's limits.
void ReadPlotSize(const std::string& text, figure::FigureOptions& figure) {
  // Yields nullopt for text that does not convert or that falls outside the figure's size limits.
  const auto cm = [](std::string_view part) -> std::optional<double> {
    try {
      const double value = static_cast<double>(formats::TextToReal(part));
      if (value >= figure::kMinimumSizeCm && value <= figure::kMaximumSizeCm) return value;
    } catch (const formats::EConvertError&) {
    }
    return std::nullopt;
  };
  // The first x or X separates width from height; with neither, npos makes the substring below the
  // whole text.
  const std::size_t by = text.find_first_of("xX");
  const std::optional<double> width = cm(std::string_view(text).substr(0, by));
  // With no height given, height_cm is set to 0.0; for example "8.5x6" gives 8.5 and 6, and "8.5"
  // gives 8.5 and 0.0.
  const std::optional<double> height = by == std::string::npos
                                           ? std::optional<double>(0.0)
                                           : cm(std::string_view(text).substr(by + 1));
  if (!width || !height) {
    throw UsageError("--plot-size must be a width, or WIDTHxHEIGHT, in cm from 5 to 100: '" +
                     formats::EchoedText(text) + "'");
  }
  figure.width_cm = *width;
  figure.height_cm = *height;
}

// --plot and its --plot-* options; a --plot-* option without --plot would be ignored.
void CheckPlotOptions(const CLI::App& app, const Fields& fields, Options& options) {
  // Without --plot, the first --plot-* option found in kPlotOptions order is refused by name.
  if (app.count("--plot") == 0) {
    for (const char* name : kPlotOptions) {
      if (app.count(name) > 0) throw UsageError(std::string(name) + " needs --plot FILE");
    }
    return;
  }
  options.plot = fields.plot;
  // The format comes from the file name's extension; any other ending is a usage error.
  const std::optional<figure::FileFormat> format = figure::FormatOfFile(fields.plot);
  if (!format) {
    throw UsageError("--plot FILE must end in .svg, .pdf or .png: '" +
                     formats::EchoedText(fields.plot) + "'");
  }
  options.plot_format = *format;
  figure::FigureOptions& figure = options.figure;
  if (fields.plot_error_bars != "se" && fields.plot_error_bars != "ci") {
    throw UsageError("--plot-error-bars must be se or ci: '" +
                     formats::EchoedText(fields.plot_error_bars) + "'");
  }
  figure.error_bars = fields.plot_error_bars == "se" ? figure::ErrorBars::StandardError
                                                     : figure::ErrorBars::ConfidenceInterval;
  if (fields.plot_means != "points" && fields.plot_means != "bars") {
    throw UsageError("--plot-means must be points or bars: '" +
                     formats::EchoedText(fields.plot_means) + "'");
  }
  figure.marks = fields.plot_means == "bars" ? figure::MeanMarks::Bars : figure::MeanMarks::Points;
  // Both labels are checked, including the ones left at their defaults.
  for (const auto& [name, label] : {std::pair{"--plot-x-label", &figure.x_label},
                                    std::pair{"--plot-y-label", &figure.y_label}}) {
    if (!formats::IsValidUtf8(*label)) throw UsageError(std::string(name) + " must be UTF-8 text");
  }
  // Without --plot-size, the figure's own width and height are left as they are.
  if (app.count("--plot-size") > 0) ReadPlotSize(fields.plot_size, figure);
}

// The rules between options that CLI11 cannot state: which operands each form needs.
Options Checked(const CLI::App& app, Fields fields) {
  // --output and --json are copied before the help/version return; every other option is checked
  // only for a run, so --help with bad options still prints help.
  Options options = std::move(fields.options);
  if (app.count("--output") > 0) options.output = fields.output;
  if (app.count("--json") > 0) options.json = fields.json;
  if (options.help || options.version) return options;
  // Runs before the form is decided, so a bad --plot-* option is refused in every form; later
  // branches then refuse --plot where it does not belong.
  CheckPlotOptions(app, fields, options);
  if (app.count("--write-data") > 0) options.write_data = fields.write_data;
  if (app.count("--layout") > 0) options.layout = fields.layout;
  // The --raw form accepts --write-data and --layout; every other form refuses them below.
  if (options.raw) {
    if (!fields.q.empty() || !fields.f.empty() || !fields.data_files.empty()) {
      throw UsageError("--raw takes the place of DATAFILE, --q and --f");
    }
    options.mode = Mode::Raw;
    CheckRawOptions(app, options);
    return options;
  }
  if (options.write_data) throw UsageError("--write-data needs --raw");
  if (app.count("--digits") > 0 && fields.q.empty() && fields.f.empty()) {
    throw UsageError("--digits is only for --q and --f");
  }
  if (options.layout) throw UsageError("--layout needs --raw");
  if (!fields.q.empty() && !fields.f.empty()) throw UsageError("give only one of --q and --f");
  // Mode follows whichever of --q and --f was given; the two operands stay text for the caller to
  // convert and range-check.
  if (!fields.q.empty() || !fields.f.empty()) {
    options.mode = fields.q.empty() ? Mode::F : Mode::Q;
    options.operands = fields.q.empty() ? fields.f : fields.q;
    if (!fields.data_files.empty()) {
      throw UsageError("unexpected argument " + fields.data_files.front());
    }
    if (options.output) throw UsageError("--output is only for an analysis of a data file");
    if (options.summary || options.json) {
      throw UsageError("--summary and --json are only for an analysis of a data file");
    }
    if (options.plot) throw UsageError("--plot is only for an analysis of a data file");
    return options;
  }
  // The analysis form keeps the default Mode::Analysis and needs exactly one DATAFILE and
  // --output.
  if (fields.data_files.empty()) throw UsageError("DATAFILE is missing");
  if (fields.data_files.size() > 1) throw UsageError("unexpected argument " + fields.data_files[1]);
  if (!options.output) throw UsageError("--output REPORT is missing");
  options.operands = std::move(fields.data_files);
  return options;
}

}  // namespace

// Unknown options, wrong value counts and failed checks all arrive as CLI11 ParseErrors and leave
// as UsageError with CLI11's message.
Options ParseArguments(int argc, const char* const* argv) {
  CLI::App app("", "regwfq-cli");
  Fields fields;
  Declare(app, fields);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    throw UsageError(e.what());
  }
  return Checked(app, std::move(fields));
}

// Each entry holds the path, the option that named it and a description; --q and --f read no file.
// Checked guarantees the analysis form has one operand.
std::vector<formats::NamedFile> FilesRead(const Options& options) {
  if (options.mode == Mode::Raw) return {{*options.raw, "--raw " + *options.raw, "the CSV file"}};
  if (options.mode != Mode::Analysis) return {};
  const std::string& data = options.operands.front();
  return {{data, "DATAFILE " + data, "the data file"}};
}

// Listed in the order write-data, report, JSON, figure, the same order in which RunOutputs lists
// the files it made.
std::vector<formats::NamedFile> FilesWritten(const Options& options) {
  std::vector<formats::NamedFile> files;
  if (options.write_data) {
    files.push_back({*options.write_data, "--write-data " + *options.write_data, "the data file"});
  }
  if (options.output) {
    files.push_back({*options.output, "--output " + *options.output, "the report"});
  }
  if (options.json) files.push_back({*options.json, "--json " + *options.json, "the JSON results"});
  if (options.plot) files.push_back({*options.plot, "--plot " + *options.plot, "the figure"});
  return files;
}

// A separate App with the same declarations; its Fields are discarded once the text is made.
std::string HelpText() {
  CLI::App app("", "regwfq-cli");
  Fields fields;
  Declare(app, fields);
  return app.help();
}

std::string UsageText() {
  return std::string(kForms) + "Try 'regwfq-cli --help' for more information.\n";
}

// REGWFQ_VERSION must be a string literal so it joins the literals around it at compile time.
std::string VersionText() {
  return "regwfq-cli " REGWFQ_VERSION
         "\nCopyright (c) the regwfq developers.\n"
         "This is free software under the MIT License; there is NO warranty.\n";
}

}  // namespace regwfq::cli
