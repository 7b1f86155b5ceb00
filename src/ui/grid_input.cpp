#include "ui/grid_input.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "ui/grid_clipboard.h"
#include "ui/grid_editing.h"
#include "ui/string_grid.h"

namespace regwfq::ui {

GridInput::GridInput(StringGrid& grid) : QObject(&grid), grid_(grid) {
  grid.installEventFilter(this);
  grid.viewport()->installEventFilter(this);
  grid.horizontalHeader()->viewport()->installEventFilter(this);
  grid.verticalHeader()->viewport()->installEventFilter(this);
}

bool GridInput::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      return watched == &grid_ && KeyPress(*static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
      if (watched == grid_.viewport()) MousePress(*static_cast<QMouseEvent*>(event));
      return false;
    case QEvent::MouseButtonRelease:
      if (watched == grid_.viewport()) MouseRelease(*static_cast<QMouseEvent*>(event));
      return false;
    case QEvent::Wheel:
      Wheel(*static_cast<QWheelEvent*>(event));
      return true;
    default:
      return false;
  }
}

bool GridInput::KeyPress(const QKeyEvent& key) {
  // Keys that reach the grid itself while a cell is open were left over by its editor.
  if (grid_.EditorMode()) return false;
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  const bool editable = grid_.EditingAllowed() && grid_.Col() > 0 && grid_.Row() > 0;
  if (key.matches(QKeySequence::Copy)) {
    CopySelection(grid_);
    return true;
  }
  if (key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Paste)) {
    if (!editable) return true;
    if (key.matches(QKeySequence::Cut)) {
      CutSelection(grid_);
    } else {
      PasteClipboard(grid_);
    }
    return true;
  }
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) return false;
      StepCurrentCell(grid_, modifiers == Qt::NoModifier);
      return true;
    case Qt::Key_Delete:
      if (modifiers != Qt::NoModifier || !editable) return false;
      ClearSelectedCells(grid_);
      return true;
    case Qt::Key_Backspace:
      if (modifiers != Qt::NoModifier || !editable) return false;
      // Cleared in the editor, written into the cell as typing would be, so that Escape can
      // still give the cell its text back.
      grid_.SetEditorMode(true);
      if (QLineEdit* editor = grid_.CellEditor(); editor != nullptr && grid_.EditorMode()) {
        editor->clear();
        emit grid_.itemDelegate()->commitData(editor);
      }
      return true;
    case Qt::Key_F2:
      if (modifiers != Qt::NoModifier || !editable) return false;
      grid_.SetEditorMode(true);
      return true;
    default:
      return false;
  }
}

void GridInput::MousePress(const QMouseEvent& mouse) {
  const QModelIndex at = grid_.indexAt(mouse.position().toPoint());
  pressed_current_cell_ = mouse.button() == Qt::LeftButton && mouse.modifiers() == Qt::NoModifier &&
                          at.isValid() && at == grid_.currentIndex() && !grid_.EditorMode();
}

void GridInput::MouseRelease(const QMouseEvent& mouse) {
  const QPoint at = mouse.position().toPoint();
  const bool open = pressed_current_cell_ && mouse.button() == Qt::LeftButton &&
                    grid_.indexAt(at) == grid_.currentIndex() && grid_.EditingAllowed();
  pressed_current_cell_ = false;
  if (!open) return;
  grid_.SetEditorMode(true);
  if (QLineEdit* editor = grid_.CellEditor(); editor != nullptr && grid_.EditorMode())
    editor->setCursorPosition(editor->cursorPositionAt(editor->mapFrom(grid_.viewport(), at)));
}

void GridInput::Wheel(QWheelEvent& wheel) {
  // Two rows never need scrolling up or down, so an ordinary wheel turns into sideways
  // scrolling there; the headers scroll the grid as its cells do.
  QScrollBar* vertical = grid_.verticalScrollBar();
  const QPoint delta = wheel.angleDelta();
  const bool sideways =
      std::abs(delta.x()) > std::abs(delta.y()) || vertical->minimum() == vertical->maximum();
  QApplication::sendEvent(sideways ? grid_.horizontalScrollBar() : vertical, &wheel);
}

void StepCurrentCell(StringGrid& grid, bool forward) {
  const int rows = grid.RowCount() - 1;  // data rows per condition
  int cells = (grid.ColCount() - 1) * rows;
  if (cells <= 0) return;
  int position = grid.Col() > 0 && grid.Row() > 0
                     ? (grid.Col() - 1) * rows + (grid.Row() - 1) + (forward ? 1 : -1)
                     : 0;
  if (position == cells && grid.EditingAllowed()) {
    // Past the last mean a new condition follows, so a data set is typed without leaving
    // the keys.
    grid.BeginEdit();
    AppendConditions(grid, 1);
    grid.EndEdit();
    cells += rows;
  }
  position = std::clamp(position, 0, cells - 1);
  grid.SetCurrentCell(position / rows + 1, position % rows + 1);
}

}  // namespace regwfq::ui
