#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/platform.h"

class QLineEdit;
class QWidget;

namespace regwfq::ui {

class FileDialog;
class StringGrid;
class TProgressForm;
class UserDialogs;

// Thrown out of the event processing of a run once the user has closed the main window, to
// unwind the run. Deliberately not a std::exception, so that no error handler on the way
// mistakes it for a failure to report.
struct RunCancelled {};

// The Calc command's view of the main window: the three edit boxes and the condition grid.
class WindowInputSource : public analysis::InputSource {
 public:
  WindowInputSource(QLineEdit& alpha, QLineEdit& mswg, QLineEdit& n, StringGrid& grid)
      : alpha_(alpha), mswg_(mswg), n_(n), grid_(grid) {}
  std::string AlphaText() override;
  std::string MSWGText() override;
  std::string NText() override;
  int ColCount() override;
  std::string Cell(int col, int row) override;

 private:
  QLineEdit& alpha_;
  QLineEdit& mswg_;
  QLineEdit& n_;
  StringGrid& grid_;
};

// A progress window shown on the screen; destroying this destroys the window.
class QtProgressWindow : public analysis::ProgressWindow {
 public:
  QtProgressWindow(analysis::ProgressKind kind, QWidget* owner);
  ~QtProgressWindow() override;
  void SetCaption(const std::string& caption) override;
  void Log(const std::string& line) override;
  void Repaint() override;
  TProgressForm* Form() const;

 private:
  QPointer<TProgressForm> form_;
};

// The platform of one Calc run in the window app. Closing the main window and terminating are
// recorded, not done: the window that owns the run acts on them once the run has returned.
class QtPlatform : public analysis::Platform {
 public:
  // report_dialog: the save dialog that asks for the report, offering the name it holds.
  // kept: the files the report must not replace (the data file loaded or saved).
  QtPlatform(QWidget& owner, FileDialog& report_dialog, UserDialogs& dialogs,
             std::function<bool()> cancel_requested, std::vector<formats::NamedFile> kept = {});

  std::unique_ptr<analysis::ProgressWindow> OpenProgressWindow(
      analysis::ProgressKind kind) override;
  void RepaintOwner() override;
  void ProcessEvents() override;  // throws RunCancelled once the user closed the window
  void ShowMessage(const std::string& text) override;
  void ShowMessageWithDetails(const std::string& text, const std::string& details) override;
  bool ShowsDetails() const override { return true; }
  void ShowFinalMessage(const std::string& text, const analysis::AnalysisResults& results) override;
  void RequestTerminate() override;
  std::optional<std::string> ChooseReportFile(const std::string& title) override;
  std::vector<formats::NamedFile> FilesKept() override { return kept_; }
  void CloseMainWindow() override;
  formats::Language MessageLanguage() const override { return formats::Language::Japanese; }
  void CheckCancelled() override;  // throws RunCancelled once the user closed the window

  bool CloseRequested() const { return close_requested_; }
  bool TerminateRequested() const { return terminate_requested_; }

 private:
  QPointer<QWidget> owner_;
  FileDialog& report_dialog_;
  UserDialogs& dialogs_;
  std::function<bool()> cancel_requested_;
  std::vector<formats::NamedFile> kept_;
  std::string report_;  // the report chosen, which the figure may not replace
  bool close_requested_ = false;
  bool terminate_requested_ = false;
};

}  // namespace regwfq::ui
