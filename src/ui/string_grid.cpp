#include "ui/string_grid.h"

#include <QHeaderView>
#include <QLineEdit>

#include "ui/cell_editor_delegate.h"
#include "ui/grid_input.h"

namespace regwfq::ui {

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent) {
  setItemDelegate(new CellEditorDelegate(this));
  // Shift+arrows and a drag select a block, to copy, cut or clear as spreadsheets do.
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  setCornerButtonEnabled(false);
  setWordWrap(false);
  setTabKeyNavigation(false);  // Tab moves between the window's controls, not between cells
  horizontalHeader()->setSectionsClickable(false);
  verticalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setMinimumSectionSize(1);
  // Columns widen by dragging their boundary, or fit their content on a double click there.
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  SetEditingAllowed(true);
  new GridInput(*this);
}

void StringGrid::SetColCount(int count) {
  // Removing columns leaves Qt's editor half open (shown, but the view no longer editing), so
  // close it around the change and open it again on the current cell, as a grid keeps it.
  const bool editing = EditorMode();
  if (editing) SetEditorMode(false);
  appended_ = 0;
  setColumnCount(count < 1 ? 0 : count - 1);
  EnsureHeaderItems();
  if (editing) SetEditorMode(true);
}

void StringGrid::SetRowCount(int count) {
  setRowCount(count < 1 ? 0 : count - 1);
  EnsureHeaderItems();
}

void StringGrid::EnsureHeaderItems() {
  // New fixed cells start empty rather than showing Qt's automatic numbers.
  for (int c = 0; c < columnCount(); ++c)
    if (horizontalHeaderItem(c) == nullptr) setHorizontalHeaderItem(c, new QTableWidgetItem());
  for (int r = 0; r < rowCount(); ++r)
    if (verticalHeaderItem(r) == nullptr) setVerticalHeaderItem(r, new QTableWidgetItem());
}

QString StringGrid::Cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return QString();
  const QTableWidgetItem* cell = nullptr;
  if (col == 0 && row == 0) return corner_text_;
  if (row == 0)
    cell = horizontalHeaderItem(col - 1);
  else if (col == 0)
    cell = verticalHeaderItem(row - 1);
  else
    cell = item(row - 1, col - 1);
  return cell != nullptr ? cell->text() : QString();
}

void StringGrid::SetCell(int col, int row, const QString& text) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  if (col == 0 && row == 0) {
    corner_text_ = text;
  } else if (row == 0) {
    horizontalHeaderItem(col - 1)->setText(text);
  } else if (col == 0) {
    verticalHeaderItem(row - 1)->setText(text);
  } else if (QTableWidgetItem* cell = item(row - 1, col - 1)) {
    cell->setText(text);
  } else {
    setItem(row - 1, col - 1, new QTableWidgetItem(text));
  }
}

int StringGrid::Col() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.column() + 1 : 0;
}

int StringGrid::Row() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() + 1 : 0;
}

void StringGrid::SetCurrentCell(int col, int row) {
  // The selection becomes that one cell, whatever block was selected before.
  selectionModel()->setCurrentIndex(model()->index(row - 1, col - 1),
                                    QItemSelectionModel::ClearAndSelect);
}

void StringGrid::SetDefaultColWidth(int width) {
  horizontalHeader()->setDefaultSectionSize(width);
  verticalHeader()->setFixedWidth(width);
}

void StringGrid::SetDefaultRowHeight(int height) {
  verticalHeader()->setDefaultSectionSize(height);
  horizontalHeader()->setFixedHeight(height);
}

void StringGrid::SetEditingAllowed(bool allowed) {
  editing_allowed_ = allowed;
  if (!allowed) SetEditorMode(false);
  // A click on the current cell is GridInput's: it opens the editor with the caret there.
  setEditTriggers(allowed ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed
                          : QAbstractItemView::NoEditTriggers);
}

void StringGrid::MoveFocus(bool forward) { focusNextPrevChild(forward); }

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableWidget::closeEditor(editor, hint);
  emit EditorClosed();
}

bool StringGrid::EditorOnEmptyCell() const {
  if (!EditorMode()) return false;
  const auto& at_open = static_cast<const CellEditorDelegate*>(itemDelegate())->TextAtOpen();
  return at_open && at_open->isEmpty() && editor_->text().isEmpty();
}

bool StringGrid::EditorMode() const {
  return editor_ != nullptr && state() == QAbstractItemView::EditingState;
}

void StringGrid::SetEditorMode(bool on) {
  if (!on) {
    if (EditorMode()) {
      QLineEdit* editor = editor_;
      commitData(editor);
      closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return;
  }
  if (!editing_allowed_ || !currentIndex().isValid()) return;
  if (!EditorMode()) edit(currentIndex());
  if (editor_ != nullptr) {
    // Qt selects the whole text of a new editor; this one starts with the caret at the end.
    editor_->deselect();
    editor_->end(false);
  }
}

}  // namespace regwfq::ui
