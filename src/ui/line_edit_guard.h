#pragma once

#include <QClipboard>
#include <QObject>
#include <QString>
#include <functional>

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

  // Offered a paste's text first: true when it took the paste itself (a cell editor hands a
  // block on to the grid when there is no text to join), false to paste the first cell.
  void SetBlockPaste(std::function<bool(const QString&)> paste) { block_paste_ = std::move(paste); }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMenu(const QPoint& global);
  void PasteFirstCell(QClipboard::Mode mode);

  QLineEdit& edit_;
  EditHistory& history_;
  std::function<bool(const QString&)> block_paste_;
};

}  // namespace regwfq::ui
