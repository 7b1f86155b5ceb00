#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "outputs/report_file.h"
#include "outputs/results_summary.h"
#include "procedure/results.h"
#include "procedure/search_host.h"
#include "formats/same_file.h"
#include "formats/user_message.h"

namespace regwfq::analysis {

// Where the Calc command reads its inputs: the main window, or a data file for the CLI.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual std::string AlphaText() = 0;  // AEdit, percent
  virtual std::string MSWGText() = 0;   // MSWGEdit
  virtual std::string NText() = 0;      // NEdit
  virtual int ColCount() = 0;           // grid columns, conditions + 1
  virtual std::string Cell(int col, int row) = 0;
};

// The platform operations of a Calc run on top of those of the searches.
class Platform : public SearchHost {
 public:
  // OpenDialog1 with the given title and an empty file name; the full path, or nullopt when
  // the user cancels.
  virtual std::optional<std::string> ChooseReportFile(const std::string& title) = 0;
  // Files the report must not replace, as the user knows them (the data file the window
  // loaded or last saved): a report chosen over one of them is refused with a message.
  virtual std::vector<formats::NamedFile> FilesKept() { return {}; }
  // The report under the chosen name, put in place of a file of that name by its Close(). The
  // command line keeps it instead, to put it in place together with the run's other files.
  virtual std::unique_ptr<ReportWriter> CreateReport(const std::string& path) {
    return std::make_unique<ReportFile>(path);
  }
  // The language of the messages of a run (bad input, a refused file) on this platform.
  virtual formats::Language MessageLanguage() const { return formats::Language::English; }
  // Closing the main window ends the application.
  virtual void CloseMainWindow() = 0;
  // Throws to abandon the run when the user has asked it to stop (as ProcessEvents does).
  // Asked once more before the report takes the place of the chosen file, since a request
  // such as a signal to the command line can come while no events are processed.
  virtual void CheckCancelled() {}
  // ShowMessage with a longer text the user can unfold (the message box's details); a
  // platform without such a place shows the message alone.
  virtual void ShowMessageWithDetails(const std::string& text, const std::string& details) {
    (void)details;
    ShowMessage(text);
  }
  // Whether ShowMessageWithDetails shows its details: the results summary of a thousand
  // conditions is half a million lines, not formed for a platform that drops it.
  virtual bool ShowsDetails() const { return false; }
  // The final message of a completed run, with the summary of its results as the details; a
  // window shows the results more fully (their figure) beside it.
  virtual void ShowFinalMessage(const std::string& text, const AnalysisResults& results) {
    ShowMessageWithDetails(
        text, ShowsDetails() ? FormatSummary(results, MessageLanguage()) : std::string());
  }
};

}  // namespace regwfq::analysis
