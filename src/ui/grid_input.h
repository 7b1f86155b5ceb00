#pragma once

#include <QObject>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace regwfq::ui {

class StringGrid;

// Keys, clicks and the wheel on the grid as in a modern editor: Delete clears the selected
// cell and BackSpace clears it and opens its editor, Enter moves on to the next cell
// (Shift+Enter back), F2 or a click on the current cell opens its editor with the caret at the
// end or where it was clicked, and the wheel scrolls sideways when there is nothing to scroll
// up or down. Cells change only while editing is allowed; the grid owns this object.
class GridInput : public QObject {
 public:
  explicit GridInput(StringGrid& grid);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool KeyPress(const QKeyEvent& key);
  void MousePress(const QMouseEvent& mouse);
  void MouseRelease(const QMouseEvent& mouse);
  void Wheel(QWheelEvent& wheel);

  StringGrid& grid_;
  bool pressed_current_cell_ = false;  // the button went down on the current, closed cell
};

// Makes the next data cell current in the order of typing: the label, the mean of the same
// condition, the label of the next one (the other way when `forward` is false). The first and
// the last data cell stay where they are.
void StepCurrentCell(StringGrid& grid, bool forward);

}  // namespace regwfq::ui
