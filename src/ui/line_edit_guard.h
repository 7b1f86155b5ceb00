#pragma once

#include <QClipboard>
#include <QObject>

class QLineEdit;
class QPoint;

namespace regwfq::ui {

class EditHistory;

// A single-line edit of the main window (Alpha, MSWG, N, the grid's cell editor) as part of
// the window's editing: its undo and redo keys (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z) and the undo and
// redo of its context menu are the window's, so that one history serves every change; a paste
// (Ctrl+V, the context menu, the middle button) takes the first cell of a block copied from a
// spreadsheet, so a tab or line break never lands in it; and it takes no drops, which go to the
// window (a dropped file loads). The edit owns this object.
class LineEditGuard : public QObject {
 public:
  LineEditGuard(QLineEdit& edit, EditHistory& history);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMenu(const QPoint& global);
  void PasteFirstCell(QClipboard::Mode mode);

  QLineEdit& edit_;
  EditHistory& history_;
};

}  // namespace regwfq::ui
