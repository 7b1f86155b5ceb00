#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTableWidget>

namespace regwfq::ui {

// A grid of texts addressed Cells[col, row], with one fixed row (row 0) and one fixed column
// (column 0) that the user cannot edit. The fixed cells are Qt's headers, so they stay in
// view when the grid scrolls; the data cells are the table's cells shifted by one.
// The cell editor writes every keystroke straight into its cell, so a cell being edited
// always reads as what it shows (CellEditorDelegate); keys, clicks and the wheel are GridInput's.
class StringGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit StringGrid(QWidget* parent = nullptr);

  int ColCount() const { return columnCount() + 1; }
  int RowCount() const { return rowCount() + 1; }
  void SetColCount(int count);  // at least 1: the fixed column stays
  void SetRowCount(int count);  // at least 1: the fixed row stays

  QString Cell(int col, int row) const;
  void SetCell(int col, int row, const QString& text);

  // The current cell; column and row are 0 when there is none (it is never a fixed cell).
  // Setting it makes it the whole selection.
  int Col() const;
  int Row() const;
  void SetCurrentCell(int col, int row);

  void SetDefaultColWidth(int width);
  void SetDefaultRowHeight(int height);

  // goEditing: whether the user may edit the data cells.
  void SetEditingAllowed(bool allowed);
  bool EditingAllowed() const { return editing_allowed_; }

  // Opens the cell editor on the current cell with the caret at the end and nothing selected,
  // or closes it. Does nothing to open when editing is not allowed.
  void SetEditorMode(bool on);
  bool EditorMode() const;
  QLineEdit* CellEditor() const { return editor_; }
  // The editor is open on a cell that was empty, and nothing has been typed into it yet (as at
  // start-up): there is no text for a paste to join.
  bool EditorOnEmptyCell() const;

  // The condition Enter appended past the last mean, while it is still the last one; 0 when
  // there is none. Any other change of the column count forgets it.
  int Appended() const { return appended_; }
  void MarkAppended(int col) { appended_ = col; }

  // A change the user asked for that is not typing into a cell (clearing, pasting, adding
  // a condition) is made between these, so that it is one step of the window's undo.
  void BeginEdit() { emit AboutToEdit(); }
  void EndEdit() { emit Edited(); }

 signals:
  void AboutToEdit();
  void Edited();
  void EditorCreated(QLineEdit* editor);
  void EditorClosed();  // the cell editor closed, its text in the cell
  void CommandRefused(const QString& message);  // a paste that does not fit, say

 protected:
  // Every way an editor closes (its keys, a click elsewhere, SetEditorMode) ends here.
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  friend class CellEditorDelegate;
  void MoveFocus(bool forward);
  void EnsureHeaderItems();

  QString corner_text_;  // Cells[0, 0]: kept, but Qt's corner button shows no text
  bool editing_allowed_ = true;
  int appended_ = 0;
  QPointer<QLineEdit> editor_;
};

}  // namespace regwfq::ui
