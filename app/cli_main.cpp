// regwfq-cli: the Calc command on a data file, and single critical values, without a window.
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli_options.h"
#include "cli_outputs.h"
#include "cli_raw.h"
#include "figure_module.h"
#include "formats/errors.h"
#include "formats/number_text.h"
#include "formats/same_file.h"
#include "inputs/data_file.h"
#include "interrupt_signals.h"
#include "outputs/results_json.h"
#include "outputs/results_summary.h"
#include "procedure/search_windows.h"
#include "session/calc_command.h"
#include "session/calc_inputs.h"
#include "session/headless_host.h"
#include "session/platform.h"
#include "standard_output.h"
#include "terminal_progress.h"

namespace {

using regwfq::Extended;
namespace cli = regwfq::cli;
namespace analysis = regwfq::analysis;
namespace distributions = regwfq::distributions;
namespace figure = regwfq::figure;
namespace formats = regwfq::formats;

using cli::Mode;
using cli::Options;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The main window's inputs, filled from a data file and the --alpha text.
class DataFileInput final : public analysis::InputSource {
 public:
  DataFileInput(analysis::DataFileContents contents, std::string alpha)
      : contents_(std::move(contents)), alpha_(std::move(alpha)) {}

  std::string AlphaText() override { return alpha_; }
  std::string MSWGText() override { return contents_.mswg; }
  std::string NText() override { return contents_.n; }
  int ColCount() override { return static_cast<int>(contents_.conditions.size()) + 1; }
  std::string Cell(int col, int row) override {
    if (col == 0) return row == 1 ? "ラベル" : row == 2 ? "平均値" : "";
    if (col < 1 || col >= ColCount()) return "";
    const analysis::ConditionTexts& condition =
        contents_.conditions[static_cast<std::size_t>(col) - 1];
    switch (row) {
      case 0:
        return "条件 " + formats::IntegerToText(col);
      case 1:
        return condition.label;
      case 2:
        return condition.mean;
      default:
        return "";
    }
  }

 private:
  analysis::DataFileContents contents_;
  std::string alpha_;
};

// The window's platform without a screen: the report file is the --output path, kept with the
// run's other outputs, and the messages are kept to be printed when the run returns.
// A terminal progress line, when given, follows the searches.
class CliPlatform final : public analysis::Platform {
 public:
  CliPlatform(std::string report_path, cli::RunOutputs& outputs, std::ostream* log,
              cli::TerminalProgress* progress)
      : report_path_(std::move(report_path)), outputs_(outputs), host_(log), progress_(progress) {}

  std::unique_ptr<analysis::ProgressWindow> OpenProgressWindow(
      analysis::ProgressKind kind) override {
    std::unique_ptr<analysis::ProgressWindow> window = host_.OpenProgressWindow(kind);
    return progress_ != nullptr ? progress_->Follow(std::move(window), kind) : std::move(window);
  }
  void RepaintOwner() override { host_.RepaintOwner(); }
  void ProcessEvents() override {
    host_.ProcessEvents();
    if (progress_ != nullptr) progress_->Tick();
  }
  void ShowMessage(const std::string& text) override { host_.ShowMessage(text); }
  void RequestTerminate() override { host_.RequestTerminate(); }
  std::optional<std::string> ChooseReportFile(const std::string&) override { return report_path_; }
  std::unique_ptr<analysis::ReportWriter> CreateReport(const std::string& path) override {
    return outputs_.CreateReport(path);
  }
  void CloseMainWindow() override {}

  const std::vector<std::string>& Messages() const { return host_.Messages(); }
  bool TerminateRequested() const { return host_.TerminateRequested(); }

 private:
  std::string report_path_;
  cli::RunOutputs& outputs_;
  analysis::HeadlessSearchHost host_;
  cli::TerminalProgress* progress_;
};

// The figure of a completed run, written to its file with the other outputs. False after a message
// naming the file when the results cannot be drawn as asked.
bool DrawPlot(const analysis::AnalysisResults& results, const Options& options,
              cli::RunOutputs& outputs) {
  if (outputs.Plot() == nullptr) return true;
  try {
    outputs.Plot()->File().WriteRaw(cli::FigureFile(results, options.figure, options.plot_format));
  } catch (const std::exception& e) {  // the module's message, or memory running out
    std::cerr << *options.plot << ": " << formats::ErrorDisplayText(e.what()) << '\n';
    return false;
  }
  return true;
}

// The analysis, then every output put in place; the final message and the summary only once
// the files are there.
int RunAnalysisOf(analysis::DataFileContents contents, const Options& options,
                  cli::RunOutputs& outputs) {
  // A long analysis shows how far it is on a terminal; --log has the terminal to itself, and
  // pipes and files get nothing extra.
  std::optional<cli::TerminalProgress> progress;
  if (!options.log && cli::StandardErrorIsTerminal()) {
    const int conditions = static_cast<int>(contents.conditions.size());
    progress.emplace(std::cerr, conditions > 2 ? conditions - 2 : 0);
  }
  DataFileInput input(std::move(contents), options.alpha);
  CliPlatform platform(std::filesystem::absolute(*options.output).string(), outputs,
                       options.log ? &std::cerr : nullptr, progress ? &*progress : nullptr);
  analysis::CalcOutcome outcome;
  analysis::AnalysisResults results;
  try {
    // The results (and their p-values, which cost time) only for what shows them: the JSON, the
    // summary and the figure.
    const bool shown = options.summary || outputs.Json() != nullptr || outputs.Plot() != nullptr;
    outcome = analysis::RunCalcCommand(input, platform, shown ? &results : nullptr);
    if (progress) progress->Clear();
    if (outcome == analysis::CalcOutcome::Completed && outputs.Json() != nullptr) {
      outputs.Json()->File().WriteRaw(analysis::ResultsToJson(results));
    }
  } catch (const std::exception& e) {
    if (progress) progress->Clear();
    for (const std::string& message : platform.Messages()) std::cerr << message << '\n';
    // An output that failed while the run wrote it (a full disk) is named.
    if (const std::optional<std::string> name = outputs.FailedOutput()) std::cerr << *name << ": ";
    std::cerr << formats::ErrorDisplayText(e.what()) << '\n';
    return kFailed;
  }
  const std::vector<std::string>& messages = platform.Messages();
  // The last message of a completed run is the final one; any before it came from a check.
  const std::size_t checks = outcome == analysis::CalcOutcome::Completed && !messages.empty()
                                 ? messages.size() - 1
                                 : messages.size();
  for (std::size_t i = 0; i < checks; ++i) std::cerr << messages[i] << '\n';
  if (outcome != analysis::CalcOutcome::Completed || !DrawPlot(results, options, outputs) ||
      !outputs.PutInPlace(std::cerr)) {
    return kFailed;
  }
  if (checks < messages.size()) std::cout << messages.back() << '\n';
  if (options.summary) std::cout << '\n' << analysis::FormatSummary(results) << std::flush;
  if (cli::StandardOutputFailed(std::cerr, "every file was written")) return kFailed;
  return platform.TerminateRequested() ? kFailed : kOk;
}

int RunAnalysis(const Options& options, cli::RunOutputs& outputs) {
  const std::string& data_path = options.operands.front();
  analysis::DataFileContents contents;
  try {
    contents = analysis::ReadDataFile(data_path);
  } catch (const std::exception& e) {
    // The file's name whole (the longest a path may be), but escaped like any echoed text.
    std::cerr << formats::EchoedText(data_path, 4096) << ": " << formats::ErrorDisplayText(e.what())
              << '\n';
    return kFailed;
  }
  return RunAnalysisOf(std::move(contents), options, outputs);
}

// --raw: the groups and the table, the data file's content, then the report when --output
// names one; the files are put in place at the end.
int RunRaw(const Options& options, cli::RunOutputs& outputs) {
  std::optional<analysis::CsvLayout> layout;
  if (options.layout) {
    layout = *options.layout == "long" ? analysis::CsvLayout::Long : analysis::CsvLayout::Wide;
  }
  std::optional<analysis::DataFileContents> contents =
      cli::RunRawData(*options.raw, layout, std::cout, std::cerr);
  if (!contents) return kFailed;
  if (outputs.DataFile() != nullptr) {
    try {
      analysis::WriteDataFile(*outputs.DataFile(), *contents);
    } catch (const std::exception& e) {
      std::cerr << formats::EchoedText(*options.write_data, 4096) << ": "
                << formats::ErrorDisplayText(e.what()) << '\n';
      return kFailed;
    }
  }
  if (options.output) return RunAnalysisOf(std::move(*contents), options, outputs);
  return outputs.PutInPlace(std::cerr) ? kOk : kFailed;
}

std::optional<std::int32_t> IntegerAtLeast(const std::string& text, std::int32_t least) {
  try {
    const std::int32_t value = formats::TextToInteger(text);
    if (value >= least) return value;
  } catch (const formats::EConvertError&) {
  }
  return std::nullopt;
}

int RunCriticalValue(const Options& options) {
  const bool q = options.mode == Mode::Q;
  const std::string first_name = q ? "R" : "DF1";
  const std::string second_name = q ? "NU" : "DF2";
  const std::int32_t first_least = q ? 2 : 1;
  const auto first = IntegerAtLeast(options.operands[0], first_least);
  if (!first) {
    std::cerr << first_name << " must be an integer of at least " << first_least << ": '"
              << formats::EchoedText(options.operands[0]) << "'\n";
    return kFailed;
  }
  const auto second = IntegerAtLeast(options.operands[1], 1);
  if (!second) {
    std::cerr << second_name << " must be an integer of at least 1: '"
              << formats::EchoedText(options.operands[1]) << "'\n";
    return kFailed;
  }
  analysis::HeadlessSearchHost host(options.log ? &std::cerr : nullptr);
  try {
    const distributions::SignificanceLevel alpha = analysis::ParseAlphaPercent(options.alpha);
    const Extended value =
        q ? analysis::SeekQInWindow(*first, *second,
                                    " a = " + formats::IntegerToText(*first) +
                                        "   nu = " + formats::IntegerToText(*second),
                                    alpha, host)
          : analysis::SeekFInWindow(*first, *second, host, alpha);
    for (const std::string& message : host.Messages()) std::cerr << message << '\n';
    // The report's own format up to its 18 digits; beyond, the exact shortest form.
    std::cout << (options.digits >= 2 && options.digits <= 18
                      ? formats::RealToText(value, options.digits)
                      : formats::RealToTextDigits(value, options.digits, '.'))
              << '\n';
  } catch (const std::exception& e) {
    for (const std::string& message : host.Messages()) std::cerr << message << '\n';
    std::cerr << formats::ErrorDisplayText(e.what()) << '\n';
    return kFailed;
  }
  return host.TerminateRequested() ? kFailed : kOk;
}

int Run(int argc, char** argv) {
  Options options;
  try {
    options = cli::ParseArguments(argc, argv);
  } catch (const cli::UsageError& e) {
    std::cerr << "regwfq-cli: " << e.what() << "\n" << cli::UsageText();
    return kUsage;
  }
  if (options.help) {
    std::cout << cli::HelpText();
    return kOk;
  }
  if (options.version) {
    std::cout << cli::VersionText();
    return kOk;
  }
  if (options.mode != Mode::Analysis && options.mode != Mode::Raw) return RunCriticalValue(options);
  // Refused before anything is read or written: no file written may be one that the run reads
  // or another that it writes.
  if (const auto refusal =
          formats::SameFileRefusal(cli::FilesRead(options), cli::FilesWritten(options))) {
    std::cerr << "regwfq-cli: " << *refusal << '\n';
    return kUsage;
  }
  cli::InstallInterruptHandlers();
  cli::RunOutputs outputs(options);
  if (!outputs.Open(std::cerr)) return kFailed;
  return options.mode == Mode::Raw ? RunRaw(options, outputs) : RunAnalysis(options, outputs);
}

}  // namespace

int main(int argc, char** argv) {
  cli::CheckStandardOutput();
  return cli::ExitCodeAfterOutput(Run(argc, argv));
}
