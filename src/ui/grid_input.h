#pragma once

#include <QObject>
#include <QPersistentModelIndex>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace regwfq::ui {

class StringGrid;

// Keys, clicks and the wheel on the grid as in a modern editor: Delete clears the selected
// cell and BackSpace clears it and opens its editor, Enter moves on to the next cell
// (Shift+Enter back), F2 or a click on the current cell opens its editor with the caret at the
// end or where it was clicked, and the wheel scrolls sideways when there is nothing to scroll
// up or down. Shift+arrows extend the selection from where it began, as a drag does. Cells
// change only while editing is allowed; the grid owns this object.
class GridInput : public QObject {
 public:
  explicit GridInput(StringGrid& grid);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool KeyPress(const QKeyEvent& key);
  bool ExtendSelection(const QKeyEvent& key);
  void CurrentChanged(const QModelIndex& current, const QModelIndex& previous);
  void FocusChanged(QWidget* old, QWidget* now);
  void MousePress(const QMouseEvent& mouse);
  void MouseRelease(const QMouseEvent& mouse);
  void Wheel(QWheelEvent& wheel);

  StringGrid& grid_;
  bool pressed_current_cell_ = false;  // the button went down on the current, closed cell
  // Where a block selection begins: the cell made current last other than by extending the
  // selection. Qt keeps its own only for its own moves, not for a current cell set by a command.
  QPersistentModelIndex anchor_;
  bool extending_ = false;  // the current cell moves with the selection's far corner
  bool dragging_ = false;   // the left button is down on the cells
};

// Makes the next data cell current in the order of typing: the label, the mean of the same
// condition, the label of the next one (the other way when `forward` is false). Past the last
// mean a blank condition is appended, unless that mean is of one appended so and still blank
// (DropBlankAppended); before the first label the current cell stays.
void StepCurrentCell(StringGrid& grid, bool forward);

}  // namespace regwfq::ui
