/*
 * Implements the user dialogs with Qt: modal file choosers, message boxes in the design font, and
 * the details, reading-choice and results dialogs. Each one is run with exec and destroyed on
 * return. FileDialog::Execute passes its own title, name and filters through whichever UserDialogs
 * it is given, so the dialog it shows depends on that object.
 */
#include "ui/user_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "ui/design_font.h"
#include "ui/details_dialog.h"
#include "ui/reading_choice_dialog.h"
#include "ui/results_dialog.h"

namespace regwfq::ui {

std::optional<QString> QtUserDialogs::ChooseFile(QWidget* parent, FileDialogKind kind,
                                                 const QString& title, const QString& file_name,
                                                 const QStringList& filters) {
  QFileDialog dialog(parent, title);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  // Qt's own dialog behaves the same on every desktop and under a bare X server.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The dialog never asks before overwriting; that is left to its callers.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setAcceptMode(kind == FileDialogKind::Open ? QFileDialog::AcceptOpen
                                                    : QFileDialog::AcceptSave);
  // With AnyFile, both kinds accept a name that does not exist yet, even when opening.
  dialog.setFileMode(QFileDialog::AnyFile);
  // A previous name reopens its folder with that name selected; an empty one leaves Qt's default
  // folder.
  if (!file_name.isEmpty()) {
    const QFileInfo info(file_name);
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  // An accepted dialog with no selection counts as cancelled, just as Cancel does.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first();
}

void QtUserDialogs::ShowMessage(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
  box.setFont(DesignFont(12));
  box.exec();
}

void QtUserDialogs::ShowMessageWithDetails(QWidget* parent, const QString& caption,
                                           const QString& text, const QString& details) {
  DetailsDialog dialog(parent, caption, text, details);
  dialog.exec();
}

void QtUserDialogs::ShowError(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
  box.setFont(DesignFont(12));
  box.exec();
}

std::optional<int> QtUserDialogs::ChooseReading(QWidget* parent, const QString& caption,
                                                const QString& question,
                                                const std::vector<ReadingChoice>& readings) {
  ReadingChoiceDialog dialog(parent, caption, question, readings);
  return dialog.Choose();
}

void QtUserDialogs::ShowResults(QWidget* parent, const ResultsMessage& message) {
  ResultsDialog dialog(parent, *this, message);
  dialog.exec();
}

bool FileDialog::Execute(UserDialogs& dialogs, QWidget* parent) {
  const std::optional<QString> chosen = dialogs.ChooseFile(parent, kind_, Title, FileName, Filter);
  if (!chosen) return false;
  // Only a chosen file updates FileName; on cancel it keeps the previous name for next time.
  FileName = *chosen;
  return true;
}

}  // namespace regwfq::ui
