#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "procedure/results.h"
#include "formats/same_file.h"

class QWidget;

namespace regwfq::ui {

enum class FileDialogKind { Open, Save };

// One way of reading a file, as the window offers it for the user's choice.
struct ReadingChoice {
  QString title;                               // how the file is read
  QString refusal;                             // why this reading cannot be used; empty when it can
  std::vector<std::array<QString, 3>> groups;  // label, n and mean of each group it gives
};

// The final message of a completed run: its text, the summary of the results and the results
// themselves, whose figure the user may save anywhere but over a file in `kept`.
struct ResultsMessage {
  QString caption;
  QString text;
  QString summary;
  const analysis::AnalysisResults* results = nullptr;
  std::vector<formats::NamedFile> kept;
  QString figure_name;  // offered when the figure is saved
};

// Everything the window asks of the user modally. The window app answers with real Qt
// dialogs; tests script the answers.
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // A file dialog titled `title` offering `file_name` and the name filters given (the first
  // chosen; "テキストファイル (*.txt)", say); the chosen full path, or nullopt when cancelled.
  // Any name is accepted, existing or not, and an existing file is not questioned.
  virtual std::optional<QString> ChooseFile(QWidget* parent, FileDialogKind kind,
                                            const QString& title, const QString& file_name,
                                            const QStringList& filters = {}) = 0;
  // A modal box with the text and an OK button.
  virtual void ShowMessage(QWidget* parent, const QString& caption, const QString& text) = 0;
  // The same with a longer text the user can unfold (the message box's details).
  virtual void ShowMessageWithDetails(QWidget* parent, const QString& caption, const QString& text,
                                      const QString& details) = 0;
  // The same with the error icon.
  virtual void ShowError(QWidget* parent, const QString& caption, const QString& text) = 0;
  // Asks which of the readings is meant, showing each one's groups or refusal; the index of
  // the reading chosen (never a refused one), or nullopt when the user cancels.
  virtual std::optional<int> ChooseReading(QWidget* parent, const QString& caption,
                                           const QString& question,
                                           const std::vector<ReadingChoice>& readings) = 0;
  // The final message with the summary and the figure of the results beside it, and a button
  // that saves the figure.
  virtual void ShowResults(QWidget* parent, const ResultsMessage& message) = 0;
};

class QtUserDialogs : public UserDialogs {
 public:
  std::optional<QString> ChooseFile(QWidget* parent, FileDialogKind kind, const QString& title,
                                    const QString& file_name,
                                    const QStringList& filters = {}) override;
  void ShowMessage(QWidget* parent, const QString& caption, const QString& text) override;
  void ShowMessageWithDetails(QWidget* parent, const QString& caption, const QString& text,
                              const QString& details) override;
  void ShowError(QWidget* parent, const QString& caption, const QString& text) override;
  std::optional<int> ChooseReading(QWidget* parent, const QString& caption, const QString& question,
                                   const std::vector<ReadingChoice>& readings) override;
  void ShowResults(QWidget* parent, const ResultsMessage& message) override;
};

// A file dialog component of the main window: the title its command sets before each use, its
// name filters, and the name last chosen in it, which it offers again next time.
class FileDialog {
 public:
  explicit FileDialog(FileDialogKind kind) : kind_(kind) {}

  QString Title;
  QStringList Filter;
  QString FileName;

  // Runs the dialog; true when the user confirmed a name, which is then in FileName.
  bool Execute(UserDialogs& dialogs, QWidget* parent);

 private:
  FileDialogKind kind_;
};

}  // namespace regwfq::ui
