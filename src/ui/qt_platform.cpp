/*
 * Adapts the main window to the analysis. WindowInputSource reads the inputs from the window's
 * controls, QtProgressWindow shows a search's log window, and QtPlatform gives a run its dialogs,
 * event processing, cancellation and report file. Each call out to Qt during a run is wrapped in
 * KeepFloatState, so the search's floating-point flags pass through it unchanged. Cancellation is
 * polled: CheckCancelled throws RunCancelled when the window's callback says so, around event
 * processing and before each dialog. Close and terminate requests are only recorded, for the main
 * window to act on after the run.
 */
#include "ui/qt_platform.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cfenv>
#include <filesystem>

#include "outputs/results_summary.h"
#include "ui/error_display.h"
#include "ui/progress_forms.h"
#include "ui/string_grid.h"
#include "ui/user_dialogs.h"
#include "ui/window_geometry.h"

namespace regwfq::ui {
namespace {

// The searches detect faults by the floating-point status flags. Window code run in the middle
// of a search (painting, the user's commands) must neither add flags of its own nor clear the
// search's, so every call out to Qt during a run keeps the floating-point state as it was.
class KeepFloatState {
 public:
  // fegetenv and fesetenv save and restore the whole floating-point environment, flags and
  // rounding mode alike, so anything Qt leaves in it is undone at the end of the scope.
  KeepFloatState() { fegetenv(&saved_); }
  ~KeepFloatState() { fesetenv(&saved_); }
  KeepFloatState(const KeepFloatState&) = delete;
  KeepFloatState& operator=(const KeepFloatState&) = delete;

 private:
  fenv_t saved_;
};

}  // namespace

std::string WindowInputSource::AlphaText() { return alpha_.text().toStdString(); }
std::string WindowInputSource::MSWGText() { return mswg_.text().toStdString(); }
std::string WindowInputSource::NText() { return n_.text().toStdString(); }
int WindowInputSource::ColCount() { return grid_.ColCount(); }
std::string WindowInputSource::Cell(int col, int row) { return grid_.Cell(col, row).toStdString(); }

QtProgressWindow::QtProgressWindow(analysis::ProgressKind kind, QWidget* owner) {
  KeepFloatState keep;
  // Only the F kind gets TFormF; every other kind gets TFormQ.
  TProgressForm* form = nullptr;
  if (kind == analysis::ProgressKind::F)
    form = new TFormF(owner);
  else
    form = new TFormQ(owner);
  // The form is a child of the owner window and can be destroyed with it, so form_ is tested
  // before each use below.
  form_ = form;
  form->show();
  CentreOnScreen(*form, owner);
  // Drawn at once, so the window shows before the search starts its work.
  Repaint();
}

QtProgressWindow::~QtProgressWindow() {
  KeepFloatState keep;
  delete form_.data();
}

TProgressForm* QtProgressWindow::Form() const { return form_.data(); }

void QtProgressWindow::SetCaption(const std::string& caption) {
  KeepFloatState keep;
  if (form_) form_->setWindowTitle(QString::fromStdString(caption));
}

void QtProgressWindow::Log(const std::string& line) {
  KeepFloatState keep;
  if (form_) form_->ProgressLog(QString::fromStdString(line));
}

void QtProgressWindow::Repaint() {
  if (!form_) return;
  KeepFloatState keep;
  // A window just shown is not drawable until the window system exposes it, and the F search
  // processes no events of its own: let window-system and paint events through, but no input.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Tested again: the events processed above may have closed the form.
  if (form_) form_->repaint();
}

QtPlatform::QtPlatform(QWidget& owner, FileDialog& report_dialog, UserDialogs& dialogs,
                       std::function<bool()> cancel_requested, std::vector<formats::NamedFile> kept)
    : owner_(&owner),
      report_dialog_(report_dialog),
      dialogs_(dialogs),
      cancel_requested_(std::move(cancel_requested)),
      kept_(std::move(kept)) {}

std::unique_ptr<analysis::ProgressWindow> QtPlatform::OpenProgressWindow(
    analysis::ProgressKind kind) {
  return std::make_unique<QtProgressWindow>(kind, owner_.data());
}

void QtPlatform::RepaintOwner() {
  KeepFloatState keep;
  if (owner_) owner_->repaint();
}

void QtPlatform::CheckCancelled() {
  // With no callback, a run is never cancelled.
  if (cancel_requested_ && cancel_requested_()) throw RunCancelled{};
}

void QtPlatform::ProcessEvents() {
  // Checked on both sides of the events, so a close that arrives among them is raised before the
  // search resumes.
  CheckCancelled();
  {
    KeepFloatState keep;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  CheckCancelled();
}

void QtPlatform::ShowMessage(const std::string& text) {
  CheckCancelled();  // the user has left: no more questions
  KeepFloatState keep;
  dialogs_.ShowMessage(owner_.data(), ApplicationTitle(), QString::fromStdString(text));
}

void QtPlatform::ShowMessageWithDetails(const std::string& text, const std::string& details) {
  CheckCancelled();
  KeepFloatState keep;
  dialogs_.ShowMessageWithDetails(owner_.data(), ApplicationTitle(), QString::fromStdString(text),
                                  QString::fromStdString(details));
}

void QtPlatform::ShowFinalMessage(const std::string& text,
                                  const analysis::AnalysisResults& results) {
  CheckCancelled();
  KeepFloatState keep;
  // The summary is written in the user's message language; a chosen report and its figure are
  // added to the files the results dialog must not replace.
  ResultsMessage message{ApplicationTitle(),
                         QString::fromStdString(text),
                         QString::fromStdString(analysis::FormatSummary(results, MessageLanguage())),
                         &results,
                         kept_,
                         QString()};
  if (!report_.empty()) {
    message.kept.push_back({report_, {formats::MessageId::TheReportFile, {report_}},
                            formats::UserMessage(formats::MessageId::TheReport)});
    message.figure_name =
        QString::fromStdString(std::filesystem::path(report_).replace_extension(".svg").string());
  }
  dialogs_.ShowResults(owner_.data(), message);
}

// Only recorded; TForm1::CalcButtonClick closes the window and quits after the run returns.
void QtPlatform::RequestTerminate() { terminate_requested_ = true; }

std::optional<std::string> QtPlatform::ChooseReportFile(const std::string& title) {
  KeepFloatState keep;
  report_dialog_.Title = QString::fromStdString(title);
  const bool chosen = report_dialog_.Execute(dialogs_, owner_.data());
  // Checked once the dialog returns, since the user may have closed the window while it was open;
  // the chosen name is then not used.
  CheckCancelled();
  if (!chosen) return std::nullopt;
  // Kept for the final message, which names the report and its figure.
  report_ = report_dialog_.FileName.toStdString();
  return report_;
}

// Only recorded; the window closes after the run returns.
void QtPlatform::CloseMainWindow() { close_requested_ = true; }

}  // namespace regwfq::ui
