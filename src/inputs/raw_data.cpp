/*
 * Reads CSV text of raw observations into groups and checks them before the analysis. ReadRawData
 * and ParseRawData decode the bytes and hand the text to ReadText. ReadText either reads in the
 * layout it is given, or lets ShapeOf choose one. Each reading goes through ReadAs: ReadLong or
 * ReadWide, then CheckLabels, then CheckSizes. When the content fits both layouts, TryReadAs runs
 * both readings and turns each refusal into a message, and the pair is thrown as EAmbiguousLayout.
 * Every fault in the content leaves through Refuse as an EConvertMessage.
 */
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
#include "formats/user_message.h"

namespace regwfq::analysis {

namespace {

using formats::EConvertError;
using formats::EConvertMessage;
using formats::MessageId;
using formats::Number;
using formats::Quoted;
using formats::TrimBlanks;
using formats::UserMessage;

// A group as read, with the line that names it first, for messages.
struct GroupBeingRead {
  RawGroup group;
  int line = 0;
};

UserMessage Count(std::size_t n) { return formats::Number(static_cast<std::int64_t>(n)); }

// Marked noreturn, so callers go on as if the check held; CheckSizes reads groups[0] right after
// refusing an empty list.
[[noreturn]] void Refuse(MessageId id, std::vector<UserMessage> parts) {
  throw EConvertMessage(UserMessage(id, std::move(parts)));
}

// A column past the record's end reads as "", so a one-cell line read at column 1 reaches the
// empty-cell checks instead of going out of range.
std::string Cell(const CsvRecord& record, std::size_t column) {
  return column < record.fields.size() ? TrimBlanks(record.fields[column]) : std::string();
}

// Bytes up to 32 (space and the control characters) are blank, and an empty cell is blank. The
// unsigned cast keeps UTF-8 bytes of 0x80 and above from counting as blank.
bool IsBlankCell(std::string_view cell) {
  return std::all_of(cell.begin(), cell.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

// Cells up to the last one that is not blank: spreadsheets pad rows with empty cells.
std::size_t UsedWidth(const CsvRecord& record) {
  // For example, the cells "A", "3", "", " " give 2, and a line of blank cells gives 0.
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

// Columns are counted from 1 in messages; line numbers are passed through as the record has them.
UserMessage Where(const CsvRecord& record, std::size_t column) {
  return {MessageId::CellAt, {Number(record.line), Count(column + 1)}};
}

// A text the parser refuses is reported with its line and column and the parser's fault. Callers
// check for an empty cell first, so an empty cell gets its own message.
DecimalValue ValueAt(const CsvRecord& record, std::size_t column) {
  const std::string text = Cell(record, column);
  DecimalFault fault = DecimalFault::NotANumber;
  std::optional<DecimalValue> value = ParseDecimal(text, &fault);
  if (!value) Refuse(MessageId::CellFault, {Where(record, column), DecimalFaultMessage(text, fault)});
  return *std::move(value);
}

// What the content says of the layout (see the header).
enum class Shape { Long, Wide, Either };

// The width is the widest used line over the whole file. Only lines after the first can clear
// numbers_first, and empty first cells do not. "1,5" then "2,7" gives Either, "A,5" then "B,7"
// gives Long, and one column or an empty file gives Wide. A lone two-cell line has no body, so it
// gives Long.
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
  // The check comes before the push, so the list never exceeds kRawGroupLimit. The message names
  // the count the group would have reached, limit + 1.
  if (groups.size() == kRawGroupLimit) {
    Refuse(MessageId::TooManyGroups,
           {Number(line), Count(kRawGroupLimit + 1), Quoted(label), Count(kRawGroupLimit)});
  }
  groups.push_back({{std::move(label), {}}, line});
}

// Values with the same label go to one group, and groups keep the order in which their labels
// first appear.
std::vector<GroupBeingRead> ReadLong(std::string_view text) {
  std::vector<GroupBeingRead> groups;
  std::unordered_map<std::string, std::size_t> index_of;
  CsvCursor cursor(text);
  CsvRecord record;
  for (bool first = true; NextUsed(cursor, record); first = false) {
    // A header names the columns; its second cell is not a number.
    if (first && !LooksLikeNumber(Cell(record, 1))) continue;
    const UserMessage line = Number(record.line);
    if (UsedWidth(record) > 2) Refuse(MessageId::LongTooManyCells, {line, Count(UsedWidth(record))});
    std::string label = Cell(record, 0);
    if (label.empty()) Refuse(MessageId::LongEmptyLabel, {line});
    if (Cell(record, 1).empty()) Refuse(MessageId::LongEmptyValue, {line});
    const DecimalValue value = ValueAt(record, 1);
    auto it = index_of.find(label);
    if (it == index_of.end()) {
      // The label is copied in as the key before it is moved into AddGroup; in the other order the
      // key would be a moved-from string.
      it = index_of.emplace(label, groups.size()).first;
      AddGroup(groups, std::move(label), record.line);
    }
    groups[it->second].group.values.Add(value);
  }
  return groups;
}

// Every header cell becomes a column, even a blank one, so column indices match the cells below. A
// blank-labelled column can never gain a value and is dropped at the end. A text without a used
// line gives no groups, which CheckSizes refuses.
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
      // A value past the last header cell is refused here as well as one under a blank label.
      if (c >= columns.size() || columns[c].group.label.empty()) {
        Refuse(MessageId::WideValueWithoutLabel, {Where(record, c), Number(header_line)});
      }
      columns[c].group.values.Add(value);
    }
  }
  std::erase_if(columns, [](const GroupBeingRead& g) { return g.group.label.empty(); });
  return columns;
}

// Control characters are checked first. Cp932Width is called only for its throw, so a label CP932
// cannot hold is refused with the encoder's message.
void CheckLabels(const std::vector<GroupBeingRead>& groups) {
  for (const GroupBeingRead& g : groups) {
    const UserMessage label = Quoted(g.group.label), line = Number(g.line);
    if (const auto control = formats::FindControlCharacter(g.group.label)) {
      Refuse(MessageId::GroupLabelControl,
             {label, line, control->shown, Count(control->position)});
    }
    try {
      formats::Cp932Width(g.group.label);
    } catch (const EConvertError& e) {
      Refuse(MessageId::GroupLabelNotCp932, {label, line, e.what()});
    }
  }
}

// in_layout: " (read as ...)", or nothing where the reading is named otherwise.
void CheckSizes(const std::vector<GroupBeingRead>& groups, const UserMessage& in_layout) {
  // The checks run in a fixed order: no groups, one group, groups with fewer than 2 values (all of
  // them named in one message), then unequal sizes. For example, sizes 4, 4, 3 pass the third
  // check and fail the last, which lists all three groups.
  if (groups.empty()) Refuse(MessageId::NoGroups, {in_layout});
  if (groups.size() < 2) Refuse(MessageId::OneGroup, {Quoted(groups[0].group.label), in_layout});
  std::vector<UserMessage> small;
  for (const GroupBeingRead& g : groups) {
    if (g.group.values.Count() >= 2) continue;
    small.push_back({MessageId::GroupHasValues,
                     {Quoted(g.group.label), Number(g.group.values.Count())}});
  }
  if (!small.empty()) {
    Refuse(MessageId::TooFewValues, {UserMessage::List(std::move(small)), in_layout});
  }
  const std::int64_t n = groups[0].group.values.Count();
  if (std::all_of(groups.begin(), groups.end(),
                  [n](const GroupBeingRead& g) { return g.group.values.Count() == n; })) {
    return;
  }
  std::vector<UserMessage> sizes;
  for (const GroupBeingRead& g : groups) {
    sizes.push_back(
        {MessageId::GroupSize, {Quoted(g.group.label), Number(g.group.values.Count())}});
  }
  Refuse(MessageId::SizesDiffer, {UserMessage::List(std::move(sizes)), in_layout});
}

RawData ReadAs(std::string_view text, CsvLayout layout, bool name_layout = true) {
  std::vector<GroupBeingRead> groups = layout == CsvLayout::Long ? ReadLong(text) : ReadWide(text);
  CheckLabels(groups);
  // An empty part leaves the layout out of the message, for readings whose layout is named around
  // it.
  CheckSizes(groups, name_layout ? UserMessage(MessageId::ReadAsLayout, {LayoutMessage(layout)})
                                 : UserMessage(""));
  RawData data;
  data.layout = layout;
  for (GroupBeingRead& g : groups) data.groups.push_back(std::move(g.group));
  return data;
}

// Only EConvertError is caught, so file or other errors still propagate. Exactly one of data and
// refusal is set. Copies of the reading share one RawData.
LayoutReading TryReadAs(std::string_view text, CsvLayout layout) {
  LayoutReading reading;
  reading.layout = layout;
  try {
    // The reading is named wherever its refusal is shown.
    reading.data = std::make_shared<const RawData>(ReadAs(text, layout, false));
  } catch (const EConvertError& e) {
    reading.refusal = formats::ErrorMessage(e);
  }
  return reading;
}

// Each reading in the two-readings message lists at most 5 groups, then a "more" entry.
constexpr std::size_t kGroupsInMessage = 5;

UserMessage ReadingMessage(const LayoutReading& reading) {
  return {MessageId::LayoutReadingIs,
          {LayoutMessage(reading.layout),
           reading.data ? GroupsMessage(*reading.data, kGroupsInMessage) : *reading.refusal}};
}

// A layout that is given is used without any look at the shape. For Either, both readings are
// made. EAmbiguousLayout is thrown even when only one of them is usable, so the caller must always
// choose a layout.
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
    Refuse(MessageId::NeitherReading,
           {ReadingMessage(long_reading), ReadingMessage(wide_reading)});
  }
  throw EAmbiguousLayout(std::move(long_reading), std::move(wide_reading));
}

}  // namespace

UserMessage LayoutMessage(CsvLayout layout) {
  return UserMessage(layout == CsvLayout::Long ? MessageId::LongLayout : MessageId::WideLayout);
}

std::string LayoutText(CsvLayout layout) { return LayoutMessage(layout).English(); }

// The base message is built from the readings before they are moved into the array. The base is
// initialised before readings_, so this order holds. Index 0 holds the long reading and index 1
// the wide one, as Reading expects.
EAmbiguousLayout::EAmbiguousLayout(LayoutReading long_reading, LayoutReading wide_reading)
    : EConvertMessage(UserMessage(MessageId::TwoReadings,
                                  {ReadingMessage(long_reading), ReadingMessage(wide_reading)})),
      readings_(std::make_shared<const std::array<LayoutReading, 2>>(
          std::array<LayoutReading, 2>{std::move(long_reading), std::move(wide_reading)})) {}

const LayoutReading& EAmbiguousLayout::Reading(CsvLayout layout) const {
  return (*readings_)[layout == CsvLayout::Long ? 0 : 1];
}

// Means use 15 significant digits and '.', whatever separator the caller uses. With 7 groups and
// shown 5, the list has 5 groups, then MoreGroups, and the count is 7.
UserMessage GroupsMessage(const RawData& data, std::size_t shown) {
  std::vector<UserMessage> groups;
  for (std::size_t g = 0; g < data.groups.size() && g < shown; ++g) {
    const RawGroup& group = data.groups[g];
    groups.push_back({MessageId::GroupRead,
                      {Quoted(group.label), Number(group.values.Count()),
                       formats::RealToTextDigits(GroupMean(group), 15, '.')}});
  }
  if (data.groups.size() > shown) groups.push_back(UserMessage(MessageId::MoreGroups));
  return {MessageId::GroupsRead, {Count(data.groups.size()), UserMessage::List(std::move(groups))}};
}

std::string GroupsText(const RawData& data, std::size_t shown) {
  return GroupsMessage(data, shown).English();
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
