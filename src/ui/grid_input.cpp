#include "ui/grid_input.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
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
  connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, this,
          &GridInput::CurrentChanged);
  connect(qApp, &QApplication::focusChanged, this, &GridInput::FocusChanged);
}

void GridInput::CurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // A drag moves the current cell with the mouse; its block begins where the button went down.
  if (!extending_ && !dragging_) anchor_ = current;
  const int appended = grid_.Appended();
  if (appended > 0 && previous.column() + 1 == appended && current.column() + 1 != appended) {
    DropBlankAppended(grid_);
  }
}

void GridInput::FocusChanged(QWidget* old, QWidget* now) {
  // Another control of the window, not another application (the user may be copying more).
  const auto inside = [this](QWidget* w) { return w == &grid_ || grid_.isAncestorOf(w); };
  if (old != nullptr && now != nullptr && inside(old) && !inside(now)) DropBlankAppended(grid_);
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
  if (ExtendSelection(key)) return true;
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

bool GridInput::ExtendSelection(const QKeyEvent& key) {
  if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier) return false;
  int right = 0, down = 0;
  switch (key.key()) {
    case Qt::Key_Left:
      right = -1;
      break;
    case Qt::Key_Right:
      right = 1;
      break;
    case Qt::Key_Up:
      down = -1;
      break;
    case Qt::Key_Down:
      down = 1;
      break;
    default:
      return false;
  }
  const QModelIndex current = grid_.currentIndex();
  if (!current.isValid()) return false;
  const QModelIndex from = anchor_.isValid() ? QModelIndex(anchor_) : current;
  const QModelIndex to =
      grid_.model()->index(std::clamp(current.row() + down, 0, grid_.rowCount() - 1),
                           std::clamp(current.column() + right, 0, grid_.columnCount() - 1));
  const QModelIndex top_left =
      grid_.model()->index(std::min(from.row(), to.row()), std::min(from.column(), to.column()));
  const QModelIndex bottom_right =
      grid_.model()->index(std::max(from.row(), to.row()), std::max(from.column(), to.column()));
  extending_ = true;
  grid_.selectionModel()->setCurrentIndex(to, QItemSelectionModel::NoUpdate);
  grid_.selectionModel()->select(QItemSelection(top_left, bottom_right),
                                 QItemSelectionModel::ClearAndSelect);
  extending_ = false;
  grid_.scrollTo(to);
  return true;
}

void GridInput::MousePress(const QMouseEvent& mouse) {
  const QModelIndex at = grid_.indexAt(mouse.position().toPoint());
  if (mouse.button() == Qt::LeftButton) {
    dragging_ = true;
    if (!(mouse.modifiers() & Qt::ShiftModifier) && at.isValid()) anchor_ = at;
  }
  pressed_current_cell_ = mouse.button() == Qt::LeftButton && mouse.modifiers() == Qt::NoModifier &&
                          at.isValid() && at == grid_.currentIndex() && !grid_.EditorMode();
}

void GridInput::MouseRelease(const QMouseEvent& mouse) {
  if (mouse.button() == Qt::LeftButton) dragging_ = false;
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
  if (position == cells && grid.EditingAllowed() && !IsBlankAppended(grid)) {
    // Past the last mean a new condition follows, so a data set is typed without leaving
    // the keys. It is one step of undo with what is typed into it, and goes again if left blank.
    AppendConditions(grid, 1);
    grid.MarkAppended(grid.ColCount() - 1);
    cells += rows;
  }
  position = std::clamp(position, 0, cells - 1);
  grid.SetCurrentCell(position / rows + 1, position % rows + 1);
}

}  // namespace regwfq::ui
