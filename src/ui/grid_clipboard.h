#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace regwfq::ui {

class StringGrid;

// A block of cells as spreadsheets copy it: lines of tab-separated cells. Every line break
// (CR LF, LF or CR) ends a line and every tab a cell, so no cell holds either; the line break
// that ends the last line is no line of its own.
std::vector<QStringList> SplitBlock(const QString& text);

// The first cell of a block: what a paste puts into a single line being edited.
QString FirstCellOf(const QString& text);

// Whether the text holds more than one cell (a tab or a line break between two).
bool IsBlock(const QString& text);

// Where a block goes in the condition grid: from condition `first` on, each condition's label
// and mean, nullopt for a cell the block leaves as it is.
struct BlockPlacement {
  int first = 1;
  std::vector<std::array<std::optional<QString>, 2>> conditions;
  int row = 1;   // the grid row the selection starts in afterwards
  int rows = 1;  // and how many rows it spans
};

// How a block pasted at the data cell (col, row) fits the grid's shape: a labels row and a means
// row, a single row or column (along the row of the cell, a column turned into a row; into
// means, a heading before them is left out), or two
// columns of label and mean, one condition per line (from a label cell; a first line of column
// headings is left out). Anything else, a control character in a cell, or more conditions than
// a data file holds, gives the refusal to show instead.
std::variant<BlockPlacement, QString> PlaceBlock(const std::vector<QStringList>& block, int col,
                                                 int row);

// The selected cells (or the current one) as tab-separated lines, as spreadsheets take them.
QString SelectedBlockText(const StringGrid& grid);

// Empties the selected cells (or the current one), as one edit.
void ClearSelectedCells(StringGrid& grid);

// The clipboard commands of the grid: copy the selection as a block, cut it (copy, then
// clear), paste the clipboard's block. A paste that does not fit is refused with the grid's
// CommandRefused signal, and changes nothing.
void CopySelection(const StringGrid& grid);
void CutSelection(StringGrid& grid);
void PasteClipboard(StringGrid& grid);

// Pastes `text` from the current cell on (the top left of the selection), adding conditions as
// needed, as one edit, and selects what it filled; or changes nothing and returns the refusal to
// show.
std::optional<QString> PasteBlock(StringGrid& grid, const QString& text);

}  // namespace regwfq::ui
