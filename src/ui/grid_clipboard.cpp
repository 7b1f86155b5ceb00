/*
 * Turns clipboard text into cells of the condition grid, and the grid's selection back into text.
 * A paste runs from PasteClipboard or PasteBlock through SplitBlock into PlaceBlock. PlaceBlock
 * refuses empty text, control characters, shapes Fit cannot place and too many conditions, each
 * with a Japanese message. Otherwise PasteBlock writes the placement between BeginEdit and
 * EndEdit, appending conditions first if needed. Grid cells are 1-based with row 0 and column 0
 * fixed, row 1 holding labels and row 2 means, while Qt selection ranges are 0-based, hence the ±1
 * wherever the two meet.
 */
#include "ui/grid_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cstdint>

#include "inputs/data_file.h"
#include "formats/control_characters.h"
#include "formats/errors.h"
#include "formats/number_text.h"
#include "ui/grid_editing.h"
#include "ui/string_grid.h"

namespace regwfq::ui {

namespace {

using Block = std::vector<QStringList>;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// A text is a number exactly when formats::TextToReal accepts it without an EConvertError.
bool IsNumber(const QString& text) {
  try {
    formats::TextToReal(text.toStdString());
    return true;
  } catch (const formats::EConvertError&) {
    return false;
  }
}

// Every cell given is a number, and there is at least one.
bool AllNumbers(const std::vector<QString>& cells) {
  return !cells.empty() && std::all_of(cells.begin(), cells.end(), IsNumber);
}

// Lines may differ in length; a column past the end of a shorter line reads as an empty cell, so
// the block acts as a rectangle Width columns wide.
QString Cell(const Block& block, std::size_t line, std::size_t column) {
  const auto at = static_cast<qsizetype>(column);
  return at < block[line].size() ? block[line][at] : QString();
}

std::size_t Width(const Block& block) {
  std::size_t width = 0;
  for (const QStringList& line : block)
    width = std::max(width, static_cast<std::size_t>(line.size()));
  return width;
}

// The cells of one line from column `from` to the widest line's end, padded with empty cells.
std::vector<QString> Line(const Block& block, std::size_t line, std::size_t from) {
  std::vector<QString> cells;
  for (std::size_t c = from; c < Width(block); ++c) cells.push_back(Cell(block, line, c));
  return cells;
}

std::vector<QString> Column(const Block& block, std::size_t column, std::size_t from) {
  std::vector<QString> cells;
  for (std::size_t l = from; l < block.size(); ++l) cells.push_back(Cell(block, l, column));
  return cells;
}

// Reports the first control character in reading order, with a 1-based line and column. Tabs and
// line breaks were already consumed by SplitBlock.
std::optional<QString> ControlCharacterRefusal(const Block& block) {
  for (std::size_t l = 0; l < block.size(); ++l) {
    for (std::size_t c = 0; c < static_cast<std::size_t>(block[l].size()); ++c) {
      const std::string text = Cell(block, l, c).toStdString();
      if (const auto control = formats::FindControlCharacter(text)) {
        return QString::fromUtf8(
                   "貼り付けるデータの %1 行 %2 列目のセルの %3 文字目に制御文字 %4 "
                   "があります (改行・タブ以外の制御文字は使えません): '%5'")
            .arg(l + 1)
            .arg(c + 1)
            .arg(control->position)
            .arg(Utf8(control->shown), Utf8(formats::EchoedText(text)));
      }
    }
  }
  return std::nullopt;
}

// Labels and means of successive conditions; an empty list leaves that row alone.
BlockPlacement Conditions(int first, const std::vector<QString>& labels,
                          const std::vector<QString>& means, int row, int rows) {
  // A list shorter than the other leaves nullopt in the rest. For example, labels {a, b} with no
  // means give two conditions whose means the paste leaves untouched.
  BlockPlacement placement{first, {}, row, rows};
  placement.conditions.resize(std::max(labels.size(), means.size()));
  for (std::size_t i = 0; i < labels.size(); ++i) placement.conditions[i][0] = labels[i];
  // A mean typed in full width is kept as the ASCII number it is read as.
  for (std::size_t i = 0; i < means.size(); ++i) {
    placement.conditions[i][1] =
        Utf8(formats::TrimBlanks(formats::KeptNumberText(means[i].toStdString())));
  }
  return placement;
}

// A labels row over a means row; a first column of row headings is left out.
BlockPlacement LabelsOverMeans(const Block& block, int col) {
  // Row headings are assumed when the second line's first cell is no number but the rest of that
  // line is. For lines "x a b" and "mean 1 2", from = 1, giving a→1 and b→2.
  const std::size_t from =
      !IsNumber(Cell(block, 1, 0)) && Width(block) > 1 && AllNumbers(Line(block, 1, 1)) ? 1 : 0;
  return Conditions(col, Line(block, 0, from), Line(block, 1, from), 1, 2);
}

// One condition per line, label and mean; a first line of column headings is left out.
BlockPlacement LabelAndMeanColumns(const Block& block, int col) {
  // A first line is taken as headings when its second cell is no number but every later second
  // cell is. Lines "name value", "a 1", "b 2" give a→1 and b→2.
  const std::size_t from =
      block.size() > 1 && !IsNumber(Cell(block, 0, 1)) && AllNumbers(Column(block, 1, 1)) ? 1 : 0;
  return Conditions(col, Column(block, 0, from), Column(block, 1, from), 1, 2);
}

QString ShapeRefusal(const Block& block, int row) {
  const QString shape = QString::fromUtf8("%1 行 × %2 列").arg(block.size()).arg(Width(block));
  if (row == 2) {
    return QString::fromUtf8(
               "平均値のセルには、平均値を 1 行か 1 列で貼り付けます (このデータは %1)。ラベルと"
               "平均値を一緒に貼り付けるときは、ラベルのセルを選んでから貼り付けてください。")
        .arg(shape);
  }
  return QString::fromUtf8(
             "この形のデータ (%1) は条件の表に合いません。貼り付けられるのは、ラベルの行と平均値"
             "の行、1 行か 1 列、またはラベルと平均値の 2 列です。")
      .arg(shape);
}

// A row or a column of cells put along the row of the cell; into means, a first cell that is no
// number before numbers is their heading, copied with them, and left out.
BlockPlacement AlongTheRow(std::vector<QString> cells, int col, int row) {
  // Into the labels row every cell is a label, so only a means row drops a heading.
  if (row == 1) return Conditions(col, cells, {}, 1, 1);
  if (cells.size() > 1 && !IsNumber(cells.front()) &&
      AllNumbers(std::vector<QString>(cells.begin() + 1, cells.end()))) {
    cells.erase(cells.begin());
  }
  return Conditions(col, {}, cells, 2, 1);
}

std::optional<BlockPlacement> Fit(const Block& block, int col, int row) {
  const std::size_t lines = block.size(), width = Width(block);
  // A single line goes along the row of the cell, whichever row that is.
  if (lines == 1) return AlongTheRow(Line(block, 0, 0), col, row);
  // Two one-cell lines, the second a number, pasted at a label are read as one label over its
  // mean, not as a column of two labels.
  if (row == 1 && lines == 2 && width == 1 && IsNumber(Cell(block, 1, 0))) {
    return LabelsOverMeans(block, col);  // one condition's label and mean
  }
  if (width == 1) return AlongTheRow(Column(block, 0, 0), col, row);  // a column turned
  // A block spanning both rows can start only at a label; row 2 has nothing below it.
  if (row != 1) return std::nullopt;
  if (lines == 2 && width == 2) {
    // Both shapes fit: the means show which is meant.
    const bool means_below = AllNumbers(Line(block, 1, 0));
    const bool means_right = AllNumbers(Column(block, 1, 0));
    return means_right && !means_below ? LabelAndMeanColumns(block, col)
                                       : LabelsOverMeans(block, col);
  }
  if (lines == 2) return LabelsOverMeans(block, col);
  if (width == 2) return LabelAndMeanColumns(block, col);
  return std::nullopt;
}

}  // namespace

std::vector<QStringList> SplitBlock(const QString& text) {
  // A single trailing line break would leave an empty last line; it is dropped, but only one. So
  // text that is only "\n" still gives one empty line.
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
  std::vector<QStringList> block;
  for (const QString& line : lines) block.push_back(line.split(QLatin1Char('\t')));
  return block;
}

QString FirstCellOf(const QString& text) {
  const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\t\r\n]")));
  return end < 0 ? text : text.left(end);
}

bool IsBlock(const QString& text) {
  const std::vector<QStringList> block = SplitBlock(text);
  // A lone cell, even an empty one, is no block; "a\tb" and "a\nb" are.
  return block.size() > 1 || (block.size() == 1 && block[0].size() > 1);
}

std::variant<BlockPlacement, QString> PlaceBlock(const std::vector<QStringList>& block, int col,
                                                 int row) {
  // Empty text splits into one line with one empty cell. The join test catches that, and also a
  // line of only tabs.
  if (block.empty() || (block.size() == 1 && block[0].join(QString()).isEmpty())) {
    return QString::fromUtf8("クリップボードに貼り付けるデータがありません。");
  }
  if (auto refusal = ControlCharacterRefusal(block)) return *refusal;
  std::optional<BlockPlacement> placement = Fit(block, col, row);
  if (!placement) return ShapeRefusal(block, row);
  // Computed in 64 bits so it cannot wrap. Five conditions pasted at column 8 give last = 12.
  const auto last = static_cast<std::int64_t>(col) + placement->conditions.size() - 1;
  if (last > analysis::kDataFileConditionLimit) {
    return QString::fromUtf8(
               "貼り付けると条件の数が %1 になり、データファイルに保存できる上限 "
               "%2 を超えます。")
        .arg(last)
        .arg(analysis::kDataFileConditionLimit);
  }
  return *placement;
}

QString SelectedBlockText(const StringGrid& grid) {
  const QList<QTableWidgetSelectionRange> ranges = grid.selectedRanges();
  // With no selection only the current cell is copied.
  int left = grid.Col(), right = grid.Col(), top = grid.Row(), bottom = grid.Row();
  if (!ranges.isEmpty()) {
    left = ranges[0].leftColumn() + 1, right = ranges[0].rightColumn() + 1;
    top = ranges[0].topRow() + 1, bottom = ranges[0].bottomRow() + 1;
  }
  QStringList lines;
  // The r > 0 and c > 0 tests end the loops at once for a current cell in the header row or
  // column, which then yields empty text.
  for (int r = top; r <= bottom && r > 0; ++r) {
    QStringList cells;
    for (int c = left; c <= right && c > 0; ++c) cells << grid.Cell(c, r);
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

void ClearSelectedCells(StringGrid& grid) {
  QList<QTableWidgetSelectionRange> ranges = grid.selectedRanges();
  // Without a selection the current cell alone is cleared, as a 0-based one-cell range; a header
  // cell clears nothing.
  if (ranges.isEmpty() && grid.Col() > 0 && grid.Row() > 0) {
    ranges.push_back({grid.Row() - 1, grid.Col() - 1, grid.Row() - 1, grid.Col() - 1});
  }
  grid.BeginEdit();
  for (const QTableWidgetSelectionRange& range : ranges) {
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
      for (int c = range.leftColumn(); c <= range.rightColumn(); ++c) {
        grid.SetCell(c + 1, r + 1, QString());
      }
    }
  }
  grid.EndEdit();
}

void CopySelection(const StringGrid& grid) {
  QGuiApplication::clipboard()->setText(SelectedBlockText(grid));
}

void CutSelection(StringGrid& grid) {
  CopySelection(grid);
  ClearSelectedCells(grid);
}

void PasteClipboard(StringGrid& grid) {
  if (const auto refusal = PasteBlock(grid, QGuiApplication::clipboard()->text())) {
    emit grid.CommandRefused(*refusal);
  }
}

std::optional<QString> PasteBlock(StringGrid& grid, const QString& text) {
  // A current cell on a header row or column takes no paste and reports no refusal.
  if (grid.Col() < 1 || grid.Row() < 1) return std::nullopt;
  // A block goes to the top left of the selection, wherever in it the current cell is.
  int col = grid.Col(), row = grid.Row();
  // Column and row are taken apart, so with several ranges the target is the leftmost column and
  // topmost row among them.
  for (const QTableWidgetSelectionRange& range : grid.selectedRanges()) {
    col = std::min(col, range.leftColumn() + 1);
    row = std::min(row, range.topRow() + 1);
  }
  const auto fit = PlaceBlock(SplitBlock(text), col, row);
  if (const QString* refusal = std::get_if<QString>(&fit)) return *refusal;
  const BlockPlacement& placement = std::get<BlockPlacement>(fit);
  const int last = placement.first + static_cast<int>(placement.conditions.size()) - 1;
  grid.BeginEdit();
  grid.SetEditorMode(false);
  // ColCount includes column 0, so the last condition is ColCount() - 1. With 3 conditions
  // (ColCount 4) and last = 6, three are appended.
  if (grid.ColCount() <= last) AppendConditions(grid, last - grid.ColCount() + 1);
  for (std::size_t i = 0; i < placement.conditions.size(); ++i) {
    for (int r = 0; r < 2; ++r) {
      // A nullopt cell is skipped, keeping what the grid held there.
      if (const auto& cell = placement.conditions[i][r]) {
        grid.SetCell(placement.first + static_cast<int>(i), r + 1, *cell);
      }
    }
  }
  grid.SetCurrentCell(placement.first, placement.row);
  // Selects what was filled, rows row to row + rows - 1 and columns first to last, as a 0-based
  // range.
  grid.setRangeSelected(
      {placement.row - 1, placement.first - 1, placement.row + placement.rows - 2, last - 1}, true);
  grid.EndEdit();
  return std::nullopt;
}

}  // namespace regwfq::ui
