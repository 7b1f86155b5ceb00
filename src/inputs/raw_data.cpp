#include "inputs/raw_data.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "inputs/csv_reader.h"
#include "inputs/one_way_anova.h"
#include "formats/control_characters.h"
#include "formats/cp932.h"
#include "formats/errors.h"
#include "formats/line_file.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

namespace {

using formats::EConvertError;
using formats::IntegerToText;
using formats::TrimBlanks;

// A group as read, with the line that names it first, for messages.
struct GroupBeingRead {
  RawGroup group;
  int line = 0;
};

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + string at -O3.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted += formats::EchoedText(text);
  quoted += '\'';
  return quoted;
}

std::string Count(std::size_t n) { return IntegerToText(static_cast<std::int64_t>(n)); }

std::string Cell(const CsvRecord& record, std::size_t column) {
  return column < record.fields.size() ? TrimBlanks(record.fields[column]) : std::string();
}

bool IsBlankCell(std::string_view cell) {
  return std::all_of(cell.begin(), cell.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

// Cells up to the last one that is not blank: spreadsheets pad rows with empty cells.
std::size_t UsedWidth(const CsvRecord& record) {
  std::size_t width = record.fields.size();
  while (width > 0 && IsBlankCell(record.fields[width - 1])) --width;
  return width;
}

// The next record with a cell that is not blank: lines of blanks are ignored.
bool NextUsed(CsvCursor& cursor, CsvRecord& record) {
  while (cursor.Next(record)) {
    if (UsedWidth(record) > 0) return true;
  }
  return false;
}

std::string Where(const CsvRecord& record, std::size_t column) {
  return "Line " + IntegerToText(record.line) + ", column " + Count(column + 1);
}

DecimalValue ValueAt(const CsvRecord& record, std::size_t column) {
  const std::string text = Cell(record, column);
  DecimalFault fault = DecimalFault::NotANumber;
  std::optional<DecimalValue> value = ParseDecimal(text, &fault);
  if (!value) throw EConvertError(Where(record, column) + ": " + DecimalFaultText(text, fault));
  return *std::move(value);
}

// What the content says of the layout (see the header).
enum class Shape { Long, Wide, Either };

Shape ShapeOf(std::string_view text) {
  CsvCursor cursor(text);
  CsvRecord record;
  std::size_t width = 0;
  bool first = true, body = false, numbers_first = true;
  while (NextUsed(cursor, record)) {
    width = std::max(width, UsedWidth(record));
    if (!std::exchange(first, false)) {
      body = true;
      const std::string cell = Cell(record, 0);
      if (!cell.empty() && !LooksLikeNumber(cell)) numbers_first = false;
    }
  }
  if (width != 2) return Shape::Wide;
  return body && numbers_first ? Shape::Either : Shape::Long;
}

void AddGroup(std::vector<GroupBeingRead>& groups, std::string label, int line) {
  if (groups.size() == kRawGroupLimit) {
    throw EConvertError("Line " + IntegerToText(line) + " starts group " +
                        Count(kRawGroupLimit + 1) + ", " + Quoted(label) +
                        "; a file may hold at most " + Count(kRawGroupLimit) + " groups");
  }
  groups.push_back({{std::move(label), {}}, line});
}

std::vector<GroupBeingRead> ReadLong(std::string_view text) {
  std::vector<GroupBeingRead> groups;
  std::unordered_map<std::string, std::size_t> index_of;
  CsvCursor cursor(text);
  CsvRecord record;
  for (bool first = true; NextUsed(cursor, record); first = false) {
    // A header names the columns; its second cell is not a number.
    if (first && !LooksLikeNumber(Cell(record, 1))) continue;
    const std::string where = "Line " + IntegerToText(record.line);
    if (UsedWidth(record) > 2) {
      throw EConvertError(where + " has " + Count(UsedWidth(record)) +
                          " cells; one value per line means a group label and a value");
    }
    std::string label = Cell(record, 0);
    if (label.empty()) throw EConvertError(where + ": the group label (column 1) is empty");
    if (Cell(record, 1).empty()) throw EConvertError(where + ": the value (column 2) is empty");
    const DecimalValue value = ValueAt(record, 1);
    auto it = index_of.find(label);
    if (it == index_of.end()) {
      it = index_of.emplace(label, groups.size()).first;
      AddGroup(groups, std::move(label), record.line);
    }
    groups[it->second].group.values.Add(value);
  }
  return groups;
}

std::vector<GroupBeingRead> ReadWide(std::string_view text) {
  CsvCursor cursor(text);
  CsvRecord record;
  if (!NextUsed(cursor, record)) return {};
  const int header_line = record.line;
  std::vector<GroupBeingRead> columns;
  for (std::size_t c = 0; c < record.fields.size(); ++c) {
    AddGroup(columns, Cell(record, c), header_line);
  }
  while (NextUsed(cursor, record)) {
    for (std::size_t c = 0; c < record.fields.size(); ++c) {
      if (IsBlankCell(record.fields[c])) continue;
      const DecimalValue value = ValueAt(record, c);
      if (c >= columns.size() || columns[c].group.label.empty()) {
        throw EConvertError(Where(record, c) +
                            " holds a value, but the column has no group label in line " +
                            IntegerToText(header_line));
      }
      columns[c].group.values.Add(value);
    }
  }
  std::erase_if(columns, [](const GroupBeingRead& g) { return g.group.label.empty(); });
  return columns;
}

std::string InLayout(CsvLayout layout) { return " (read as " + LayoutText(layout) + ")"; }

void CheckLabels(const std::vector<GroupBeingRead>& groups) {
  for (const GroupBeingRead& g : groups) {
    const std::string where =
        "The group label " + Quoted(g.group.label) + " on line " + IntegerToText(g.line);
    if (const auto control = formats::FindControlCharacter(g.group.label)) {
      throw EConvertError(where + " holds a control character, " + control->shown +
                          " at character " + Count(control->position) +
                          " (a line break, a tab or the like)");
    }
    try {
      formats::Cp932Width(g.group.label);
    } catch (const EConvertError& e) {
      throw EConvertError(where + " cannot be written in Shift-JIS (CP932): " + e.what());
    }
  }
}

void CheckSizes(const std::vector<GroupBeingRead>& groups, CsvLayout layout) {
  if (groups.size() < 2) {
    throw EConvertError((groups.empty()
                             ? std::string("The file holds no groups")
                             : "The file holds only one group, " + Quoted(groups[0].group.label)) +
                        "; the analysis needs at least 2" + InLayout(layout));
  }
  std::string small;
  for (const GroupBeingRead& g : groups) {
    if (g.group.values.Count() >= 2) continue;
    small += (small.empty() ? "" : ", ") + Quoted(g.group.label) + " has " +
             IntegerToText(g.group.values.Count());
  }
  if (!small.empty()) {
    throw EConvertError("Every group needs at least 2 values: " + small + InLayout(layout));
  }
  const std::int64_t n = groups[0].group.values.Count();
  if (std::all_of(groups.begin(), groups.end(),
                  [n](const GroupBeingRead& g) { return g.group.values.Count() == n; })) {
    return;
  }
  std::string sizes;
  for (const GroupBeingRead& g : groups) {
    sizes += (sizes.empty() ? "" : ", ") + Quoted(g.group.label) + " " +
             IntegerToText(g.group.values.Count());
  }
  throw EConvertError("The groups differ in size (" + sizes +
                      "); this method needs the same number of values in every group" +
                      InLayout(layout));
}

RawData ReadAs(std::string_view text, CsvLayout layout) {
  std::vector<GroupBeingRead> groups = layout == CsvLayout::Long ? ReadLong(text) : ReadWide(text);
  CheckLabels(groups);
  CheckSizes(groups, layout);
  RawData data;
  data.layout = layout;
  for (GroupBeingRead& g : groups) data.groups.push_back(std::move(g.group));
  return data;
}

LayoutReading TryReadAs(std::string_view text, CsvLayout layout) {
  LayoutReading reading;
  reading.layout = layout;
  try {
    reading.data = std::make_shared<const RawData>(ReadAs(text, layout));
  } catch (const EConvertError& e) {
    reading.refusal = e.what();
    // The reading is named wherever its refusal is shown.
    if (reading.refusal.ends_with(InLayout(layout))) {
      reading.refusal.resize(reading.refusal.size() - InLayout(layout).size());
    }
  }
  return reading;
}

constexpr std::size_t kGroupsInMessage = 5;

std::string ReadingText(const LayoutReading& reading) {
  return "as " + LayoutText(reading.layout) + ": " +
         (reading.data ? GroupsText(*reading.data, kGroupsInMessage) : reading.refusal);
}

RawData ReadText(std::string_view text, std::optional<CsvLayout> layout) {
  if (layout) return ReadAs(text, *layout);
  switch (ShapeOf(text)) {
    case Shape::Long:
      return ReadAs(text, CsvLayout::Long);
    case Shape::Wide:
      return ReadAs(text, CsvLayout::Wide);
    case Shape::Either:
      break;
  }
  LayoutReading long_reading = TryReadAs(text, CsvLayout::Long);
  LayoutReading wide_reading = TryReadAs(text, CsvLayout::Wide);
  if (!long_reading.data && !wide_reading.data) {
    throw EConvertError(
        "The file has two cells per line, every first cell a number, and neither "
        "reading of it works; " +
        ReadingText(long_reading) + "; " + ReadingText(wide_reading));
  }
  throw EAmbiguousLayout(std::move(long_reading), std::move(wide_reading));
}

std::string AmbiguousText(const LayoutReading& long_reading, const LayoutReading& wide_reading) {
  return "The file can be read in two ways, since it has two cells per line and every first "
         "cell is a number: " +
         ReadingText(long_reading) + "; " + ReadingText(wide_reading);
}

}  // namespace

std::string LayoutText(CsvLayout layout) {
  return layout == CsvLayout::Long ? "one value per line (group label, value)"
                                   : "one column per group (labels in the first line)";
}

EAmbiguousLayout::EAmbiguousLayout(LayoutReading long_reading, LayoutReading wide_reading)
    : EConvertError(AmbiguousText(long_reading, wide_reading)),
      readings_(std::make_shared<const std::array<LayoutReading, 2>>(
          std::array<LayoutReading, 2>{std::move(long_reading), std::move(wide_reading)})) {}

const LayoutReading& EAmbiguousLayout::Reading(CsvLayout layout) const {
  return (*readings_)[layout == CsvLayout::Long ? 0 : 1];
}

std::string GroupsText(const RawData& data, std::size_t shown) {
  std::string text = Count(data.groups.size()) + " groups, ";
  for (std::size_t g = 0; g < data.groups.size() && g < shown; ++g) {
    const RawGroup& group = data.groups[g];
    text += (g == 0 ? "" : ", ") + Quoted(group.label) +
            " (n = " + IntegerToText(group.values.Count()) + ", mean " +
            formats::RealToTextDigits(GroupMean(group), 15, '.') + ")";
  }
  if (data.groups.size() > shown) text += ", …";
  return text;
}

RawData ParseRawData(std::string_view bytes, std::optional<CsvLayout> layout) {
  return ReadText(DecodeSpreadsheetText(bytes), layout);
}

RawData ReadRawData(const std::string& path, std::optional<CsvLayout> layout) {
  // The file's bytes go once decoded, so the two are not held together for long.
  const std::string text = DecodeSpreadsheetText(formats::ReadFileBytes(path));
  return ReadText(text, layout);
}

}  // namespace regwfq::analysis
