#pragma once

namespace regwfq::ui {

class StringGrid;

// Cells[c, 0] becomes "条件 " followed by c, for every condition column c.
void RenumberHeaders(StringGrid& grid);

// Inserts a blank condition (" " in both data rows) right of the current column, or appends
// it when the current column is the last condition or the fixed column.
void AddCondition(StringGrid& grid);

// Appends `count` blank conditions, as Add appends one at the end.
void AppendConditions(StringGrid& grid, int count);

// Removes the condition Enter appended when the user has left it blank (only blanks in its
// label and mean), so that a data set typed with Enter after every cell ends with its last
// condition, not an empty one.
void DropBlankAppended(StringGrid& grid);
bool IsBlankAppended(const StringGrid& grid);

// Removes the current condition; the last remaining condition is never removed.
void DeleteCondition(StringGrid& grid);

}  // namespace regwfq::ui
