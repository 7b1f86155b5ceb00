/*
 * Derives the application's title and shows error texts through UserDialogs::ShowError.
 * ShowCurrentException rethrows the exception being handled to choose its text, so it must be
 * called inside a catch block.
 */
#include "ui/error_display.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "formats/errors.h"
#include "formats/user_message.h"
#include "ui/user_dialogs.h"

namespace regwfq::ui {

// "REGWFQ.exe" gives "Regwfq": the part before the first dot, with every letter after the first
// lowered.
QString ApplicationTitleFromExecutable(const QString& executable_path) {
  const QString name = QFileInfo(executable_path).fileName();
  const QString stem = name.section(QLatin1Char('.'), 0, 0);
  if (stem.isEmpty()) return stem;
  return stem.left(1) + stem.mid(1).toLower();
}

QString ApplicationTitle() { return QCoreApplication::applicationName(); }

void ShowErrorMessage(UserDialogs& dialogs, QWidget* parent, const std::string& message) {
  dialogs.ShowError(parent, ApplicationTitle(),
                    QString::fromStdString(formats::ErrorDisplayText(message)));
}

void ShowCurrentException(UserDialogs& dialogs, QWidget* parent) {
  try {
    // With no exception being handled, this throw calls std::terminate.
    throw;
  } catch (const std::exception& error) {
    ShowErrorMessage(dialogs, parent, formats::ErrorText(error, formats::Language::Japanese));
  } catch (...) {
    ShowErrorMessage(dialogs, parent, "不明なエラーが発生しました");
  }
}

}  // namespace regwfq::ui
