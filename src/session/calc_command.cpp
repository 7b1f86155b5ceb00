#include "session/calc_command.h"

#include <memory>
#include <optional>

#include "session/calc_inputs.h"
#include "procedure/calc_run.h"
#include "procedure/data_section.h"
#include "procedure/omnibus_f.h"
#include "procedure/range_criticals.h"
#include "procedure/step_down.h"
#include "formats/same_file.h"

namespace regwfq::analysis {

namespace {

// Everything after the report file is created. The report takes the place of the chosen file
// only at its close; a failure or cancel before then drops it with the run, so a file of that
// name keeps its content and the error goes on to the caller.
void WriteReport(CalcRun& run, InputSource& input, Platform& platform,
                 const CriticalValueServices& services) {
  WriteDataLines(run);
  const distributions::SignificanceLevel level = ReadAlpha(input);
  run.Alpha = level.alpha;
  run.AlphaComplement = level.complement;
  run.Nu = *DegreesOfFreedom(run.N, run.A);  // checked when N was read
  WriteMswgLines(run);
  if (OmnibusFTest(run, services, platform)) {
    OrderMeansAndCriticals(run, services, platform);
    StepDownTests(run, platform);
  }
  platform.CheckCancelled();
  run.Report->Close();
}

}  // namespace

CalcOutcome RunCalcCommand(InputSource& input, Platform& platform, AnalysisResults* results) {
  return RunCalcCommand(input, platform, CriticalValueServices{}, results);
}

CalcOutcome RunCalcCommand(InputSource& input, Platform& platform,
                           const CriticalValueServices& services, AnalysisResults* results) {
  std::string report_name;
  AnalysisResults found;
  {
    CalcRun run;
    if (std::optional<formats::UserMessage> message = ReadCalcInputs(input, run)) {
      platform.ShowMessage(message->In(platform.MessageLanguage()));
      return CalcOutcome::BadInput;
    }
    std::optional<std::string> chosen = platform.ChooseReportFile("計算結果の出力用ファイル");
    if (!chosen) return CalcOutcome::Cancelled;
    // Nothing is created before the chosen file is known to be none the user keeps.
    const formats::NamedFile report{
        *chosen, {formats::MessageId::TheReportFile, {*chosen}},
        formats::UserMessage(formats::MessageId::TheReport)};
    if (const auto refusal = formats::SameFileRefusalMessage(platform.FilesKept(), {report})) {
      platform.ShowMessage(refusal->In(platform.MessageLanguage()));
      return CalcOutcome::BadInput;
    }
    run.ReportName = *chosen;
    run.Report = platform.CreateReport(run.ReportName);
    WriteReport(run, input, platform, services);
    report_name = run.ReportName;
    found = CollectResults(run, results != nullptr || platform.ShowsDetails());
  }  // the run's arrays and range lists are released before the final message
  platform.ShowFinalMessage("Calculation ended...Output File = " + report_name, found);
  platform.CloseMainWindow();
  if (results != nullptr) *results = std::move(found);
  return CalcOutcome::Completed;
}

}  // namespace regwfq::analysis
