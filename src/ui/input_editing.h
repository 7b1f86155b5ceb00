#pragma once

#include <QObject>

class QAction;
class QLineEdit;
class QPoint;

namespace regwfq::ui {

class EditHistory;
class TForm1;
class UserDialogs;

// The editing of the main window's inputs as a whole: one undo history for the three fields and
// the grid with its keys (Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z), the fields and every cell editor
// guarded as LineEditGuard says, the grid's context menu (cut, copy, paste, clear, insert and
// delete condition, undo, redo), and the refusals of the grid's commands shown to the user.
// The window owns this object.
class InputEditing : public QObject {
 public:
  InputEditing(TForm1& form, UserDialogs& dialogs);

  EditHistory& History() { return *history_; }

  // While a Calc run reads the inputs nothing may change them.
  void SetLocked(bool locked);

 private:
  void ShowGridMenu(const QPoint& at);
  void Guard(QLineEdit& edit);
  void GuardCell(QLineEdit& editor);

  TForm1& form_;
  UserDialogs& dialogs_;
  EditHistory* history_;
  QAction* undo_;
  QAction* redo_;
};

}  // namespace regwfq::ui
