#pragma once

#include <QString>
#include <string>

class QWidget;

namespace regwfq::ui {

class UserDialogs;

// The application's title: the executable's file name up to its first ".", every character
// after the first in lower case ("regwfq" for build/app/regwfq).
QString ApplicationTitleFromExecutable(const QString& executable_path);

// The title error boxes and messages carry: the application name set at start-up.
QString ApplicationTitle();

// Shows an error that ended a command: its message with the final "." rule, the error icon
// and the application title as caption.
void ShowErrorMessage(UserDialogs& dialogs, QWidget* parent, const std::string& message);

// Shows the exception in flight (call from a catch block), in Japanese where it carries a
// formats::UserMessage.
void ShowCurrentException(UserDialogs& dialogs, QWidget* parent);

}  // namespace regwfq::ui
