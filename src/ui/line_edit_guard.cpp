/*
 * Filters the events of one line edit so that undo, redo and paste go through the window's shared
 * history and the first-cell paste. Undo and redo keys are declined at ShortcutOverride, which
 * leaves them to the window's shortcuts. Paste by key, by middle button and by the context menu
 * all end in PasteFirstCell, which offers the text to the block-paste callback before inserting
 * anything. The context menu is the edit's standard one, with its undo, redo and paste items
 * rewired.
 */
#include "ui/line_edit_guard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <memory>

#include "ui/edit_history.h"
#include "ui/grid_clipboard.h"

namespace regwfq::ui {

namespace {

bool IsUndoOrRedo(const QKeyEvent& key) {
  // Both redo keys the window binds are checked beside the standard sequences, since the
  // platform's standard redo may match only one of them.
  return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo) ||
         key.keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Y) ||
         key.keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

}  // namespace

LineEditGuard::LineEditGuard(QLineEdit& edit, EditHistory& history)
    : QObject(&edit), edit_(edit), history_(history) {
  edit.setAcceptDrops(false);
  edit.installEventFilter(this);
}

bool LineEditGuard::eventFilter(QObject* /*watched*/, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Not the edit's own undo: the window's shortcuts take these keys.
      if (IsUndoOrRedo(*static_cast<QKeyEvent*>(event))) {
        // Consuming the override while ignoring it keeps the edit from claiming the key, so Qt
        // hands it to the window's shortcuts.
        event->ignore();
        return true;
      }
      return false;
    case QEvent::KeyPress: {
      const auto& key = *static_cast<QKeyEvent*>(event);
      if (IsUndoOrRedo(key)) return true;  // reached only while there is nothing to undo
      if (!key.matches(QKeySequence::Paste)) return false;
      PasteFirstCell(QClipboard::Clipboard);
      return true;
    }
    case QEvent::ContextMenu:
      ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton) return false;
      if (QGuiApplication::clipboard()->supportsSelection()) PasteFirstCell(QClipboard::Selection);
      // The release is consumed even without a selection clipboard, so the edit's own
      // middle-button paste never inserts a whole block.
      return true;
    default:
      return false;
  }
}

void LineEditGuard::PasteFirstCell(QClipboard::Mode mode) {
  // A read-only edit, as during a run, takes no paste.
  if (edit_.isReadOnly()) return;
  const QString text = QGuiApplication::clipboard()->text(mode);
  // The callback goes first; when it took the paste, nothing is inserted here.
  if (block_paste_ && block_paste_(text)) return;
  edit_.insert(FirstCellOf(text));
}

void LineEditGuard::ShowMenu(const QPoint& global) {
  // The unique_ptr deletes the menu when this returns, after exec has closed it.
  const std::unique_ptr<QMenu> menu(edit_.createStandardContextMenu());
  // The edit's own actions, named by Qt, are redirected to the window's history and to the
  // paste of a first cell.
  for (QAction* action : menu->actions()) {
    const QString name = action->objectName();
    if (name != QLatin1String("edit-undo") && name != QLatin1String("edit-redo") &&
        name != QLatin1String("edit-paste")) {
      continue;
    }
    // Dropping all of the action's connections removes the edit's own undo, redo or paste before
    // the window's one is connected.
    action->disconnect();
    if (name == QLatin1String("edit-undo")) {
      action->setEnabled(history_.CanUndo());
      connect(action, &QAction::triggered, &history_, &EditHistory::Undo);
    } else if (name == QLatin1String("edit-redo")) {
      action->setEnabled(history_.CanRedo());
      connect(action, &QAction::triggered, &history_, &EditHistory::Redo);
    } else {
      connect(action, &QAction::triggered, this, [this] { PasteFirstCell(QClipboard::Clipboard); });
    }
  }
  menu->exec(global);
}

}  // namespace regwfq::ui
