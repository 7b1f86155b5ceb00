/*
 * Wires the main window's inputs into one scheme of editing. The constructor builds an EditHistory
 * over the three fields and the grid, and adds window-wide undo and redo actions that drive it. It
 * puts a LineEditGuard on each field and on every cell editor the grid makes, and gives the grid
 * its own context menu. The keys, each field's menu and the grid's menu all reach the same
 * history, so every undo steps back through one sequence of changes. Refusals the grid signals are
 * shown through the dialogs.
 */
#include "ui/input_editing.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>

#include "ui/edit_history.h"
#include "ui/error_display.h"
#include "ui/grid_clipboard.h"
#include "ui/line_edit_guard.h"
#include "ui/main_form.h"
#include "ui/string_grid.h"
#include "ui/user_dialogs.h"

namespace regwfq::ui {

namespace {

QString KeyText(const QKeySequence& keys) { return keys.toString(QKeySequence::NativeText); }

// A menu item with its key shown; the key itself belongs to whoever handles it already.
QAction* Item(QMenu& menu, const char* caption, const QKeySequence& keys, bool enabled) {
  // The caption and the key's native text are joined by a tab, which QMenu shows as its shortcut
  // column; no shortcut is set on the action, so the key is never bound twice.
  QAction* action = menu.addAction(QString::fromUtf8(caption) + QLatin1Char('\t') + KeyText(keys));
  action->setEnabled(enabled);
  return action;
}

}  // namespace

InputEditing::InputEditing(TForm1& form, UserDialogs& dialogs)
    : QObject(&form), form_(form), dialogs_(dialogs) {
  // Created before any guard, because every LineEditGuard and the grid's menu are handed this one
  // history.
  history_ = new EditHistory(*form.AEdit, *form.MSWGEdit, *form.NEdit, *form.StringGrid1, this);
  undo_ = new QAction(&form);
  undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redo_ = new QAction(&form);
  redo_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  for (QAction* action : {undo_, redo_}) {
    // WindowShortcut lets the keys fire wherever the focus lies inside the form; the guards make
    // each edit give these keys up rather than undo on its own.
    action->setShortcutContext(Qt::WindowShortcut);
    form.addAction(action);
  }
  connect(undo_, &QAction::triggered, history_, &EditHistory::Undo);
  connect(redo_, &QAction::triggered, history_, &EditHistory::Redo);

  for (QLineEdit* field : {form.AEdit, form.MSWGEdit, form.NEdit}) Guard(*field);
  StringGrid& grid = *form.StringGrid1;
  // An editor already open was created before the EditorCreated connection below, so without this
  // it would stay unguarded.
  if (grid.CellEditor() != nullptr) GuardCell(*grid.CellEditor());  // opened at start-up
  connect(&grid, &StringGrid::EditorCreated, this,
          [this](QLineEdit* editor) { GuardCell(*editor); });
  connect(&grid, &StringGrid::CommandRefused, this, [this](const QString& message) {
    dialogs_.ShowMessage(&form_, ApplicationTitle(), message);
  });
  grid.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&grid, &QWidget::customContextMenuRequested, this, &InputEditing::ShowGridMenu);
}

void InputEditing::Guard(QLineEdit& edit) { new LineEditGuard(edit, *history_); }

void InputEditing::GuardCell(QLineEdit& editor) {
  auto* guard = new LineEditGuard(editor, *history_);
  StringGrid& grid = *form_.StringGrid1;
  guard->SetBlockPaste([&grid](const QString& text) {
    // Nothing typed into an empty cell: no text for the block's first cell to join, so the
    // block goes into the grid from here, as when no cell is being edited.
    if (!grid.EditorOnEmptyCell() || !IsBlock(text)) return false;
    // The editor is closed first so the block goes in as it would with no cell being edited; a
    // refusal goes out through CommandRefused, which the constructor shows to the user, and
    // returning true stops the guard from also inserting the first cell.
    grid.SetEditorMode(false);
    if (const auto refusal = PasteBlock(grid, text)) emit grid.CommandRefused(*refusal);
    return true;
  });
}

void InputEditing::SetLocked(bool locked) {
  // The history and both actions are switched together, so neither the keys nor a call through the
  // history changes the inputs while locked.
  history_->SetLocked(locked);
  undo_->setEnabled(!locked);
  redo_->setEnabled(!locked);
}

void InputEditing::ShowGridMenu(const QPoint& at) {
  StringGrid& grid = *form_.StringGrid1;
  // Any open editor is closed first, so the menu's commands act on the grid's cells rather than on
  // half-typed text.
  grid.SetEditorMode(false);
  // Cut, paste and clear need editing allowed and a cell past column 0 and row 0, which hold
  // captions; copy only needs a column past 0.
  const bool editable = grid.EditingAllowed() && grid.Col() > 0 && grid.Row() > 0;
  QMenu menu(&grid);
  QAction* cut = Item(menu, "切り取り", QKeySequence::Cut, editable);
  QAction* copy = Item(menu, "コピー", QKeySequence::Copy, grid.Col() > 0);
  QAction* paste = Item(menu, "貼り付け", QKeySequence::Paste, editable);
  QAction* clear = Item(menu, "クリア", QKeySequence(Qt::Key_Delete), editable);
  menu.addSeparator();
  QAction* insert = Item(menu, "条件を挿入", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert),
                         grid.EditingAllowed());
  QAction* remove = Item(menu, "条件を削除", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete),
                         grid.EditingAllowed() && grid.ColCount() > 2);
  menu.addSeparator();
  QAction* undo = Item(menu, "元に戻す", undo_->shortcut(), history_->CanUndo());
  QAction* redo = Item(menu, "やり直し", redo_->shortcut(), history_->CanRedo());
  // exec blocks until the menu closes and returns the chosen action, or null, which matches none
  // of the tests below; the point arrives in viewport coordinates.
  QAction* chosen = menu.exec(grid.viewport()->mapToGlobal(at));
  if (chosen == cut) CutSelection(grid);
  if (chosen == copy) CopySelection(grid);
  if (chosen == paste) PasteClipboard(grid);
  if (chosen == clear) ClearSelectedCells(grid);
  // Through the buttons' clicks, so insert and delete take the buttons' path, with its busy check
  // and its undo step.
  if (chosen == insert) form_.AddButton->click();
  if (chosen == remove) form_.DelButton->click();
  if (chosen == undo) history_->Undo();
  if (chosen == redo) history_->Redo();
}

}  // namespace regwfq::ui
