/*
 * Adds, appends and removes condition columns, renumbering header row 0 after each change.
 * Insertion and deletion shift data rows column by column, and new columns get " " in every data
 * row. DropBlankAppended uses the grid's Appended mark.
 */
#include "ui/grid_editing.h"

#include "formats/number_text.h"
#include "ui/string_grid.h"

namespace regwfq::ui {
namespace {

void CopyDataRows(StringGrid& grid, int from_col, int to_col) {
  for (int r = 1; r < grid.RowCount(); ++r) grid.SetCell(to_col, r, grid.Cell(from_col, r));
}

void BlankDataRows(StringGrid& grid, int col) {
  for (int r = 1; r < grid.RowCount(); ++r) grid.SetCell(col, r, QStringLiteral(" "));
}

}  // namespace

void RenumberHeaders(StringGrid& grid) {
  for (int c = 1; c < grid.ColCount(); ++c)
    grid.SetCell(c, 0,
                 QString::fromUtf8("条件 ") + QString::fromStdString(formats::IntegerToText(c)));
}

void AddCondition(StringGrid& grid) {
  const int current = grid.Col();  // read before the grid changes
  grid.SetColCount(grid.ColCount() + 1);
  RenumberHeaders(grid);
  const int last = grid.ColCount() - 1;
  BlankDataRows(grid, last);
  // Columns right of the current one move one right, starting from the end so none is overwritten
  // before it is copied. With 4 conditions and current 2, columns 5 and 4 take the data of 4 and
  // 3, and column 3 is blanked.
  if (current > 0 && current < grid.ColCount() - 2) {
    for (int c = last; c >= current + 2; --c) CopyDataRows(grid, c - 1, c);
    BlankDataRows(grid, current + 1);
  }
}

void AppendConditions(StringGrid& grid, int count) {
  const int first = grid.ColCount();
  grid.SetColCount(first + count);
  RenumberHeaders(grid);
  for (int c = first; c < grid.ColCount(); ++c) BlankDataRows(grid, c);
}

bool IsBlankAppended(const StringGrid& grid) {
  const int col = grid.Appended();
  if (col == 0 || col != grid.ColCount() - 1) return false;
  for (int r = 1; r < grid.RowCount(); ++r) {
    // The " " fill counts as blank after TrimBlanks.
    if (!formats::TrimBlanks(grid.Cell(col, r).toStdString()).empty()) return false;
  }
  return true;
}

void DropBlankAppended(StringGrid& grid) {
  if (!IsBlankAppended(grid) || grid.ColCount() <= 2) {
    grid.MarkAppended(0);  // left with something typed in it: an ordinary condition from now on
    return;
  }
  grid.SetColCount(grid.ColCount() - 1);
  RenumberHeaders(grid);
}

void DeleteCondition(StringGrid& grid) {
  const int current = grid.Col();
  if (current > 0 && current < grid.ColCount() - 1) {
    // Later conditions move one left over the current one. The last column is then cut off unless
    // ColCount is 2.
    for (int c = current; c <= grid.ColCount() - 2; ++c) CopyDataRows(grid, c + 1, c);
  }
  if (current > 0 && grid.ColCount() > 2) grid.SetColCount(grid.ColCount() - 1);
  RenumberHeaders(grid);
}

}  // namespace regwfq::ui
