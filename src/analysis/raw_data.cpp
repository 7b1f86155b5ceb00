/*
 * Reads a CSV file of raw observations into labelled groups and checks them for the analysis.
 * ParseRawData decodes and splits the bytes and drops rows whose cells are all blank. It decides
 * the long or wide layout from the content, then reads groups by that layout, each remembering the
 * line that introduced it. Labels and sizes are checked only after every value is read, so a bad
 * number is reported before a bad label or a size fault. Every content fault is an EConvertError
 * naming the line and column or the groups.
 */
#include "analysis/raw_data.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "analysis/csv_reader.h"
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

std::string Quoted(std::string_view text) {
  std::string out(1, '\'');
  return out.append(text).append(1, '\'');
}

// A missing cell reads as empty, and blanks at either end are trimmed.
std::string Cell(const CsvRecord& record, std::size_t column) {
  return column < record.fields.size() ? TrimBlanks(record.fields[column]) : std::string();
}

// Cells up to the last one that is not blank: spreadsheets pad rows with empty cells.
std::size_t UsedWidth(const CsvRecord& record) {
  std::size_t width = record.fields.size();
  while (width > 0 && TrimBlanks(record.fields[width - 1]).empty()) --width;
  return width;
}

bool IsNumber(std::string_view text) { return ParseDecimal(text).has_value(); }

// Columns are reported counting from 1, lines as ParseCsv numbered them.
DecimalValue ValueAt(const CsvRecord& record, std::size_t column) {
  const std::string text = Cell(record, column);
  std::optional<DecimalValue> value = ParseDecimal(text);
  if (!value) {
    throw EConvertError("Line " + IntegerToText(record.line) + ", column " +
                        IntegerToText(static_cast<std::int64_t>(column) + 1) + ": " + Quoted(text) +
                        " is not a number");
  }
  return *std::move(value);
}

// See the header: the one case where two cells per line can be the wide layout.
bool IsTwoGroupWide(const std::vector<CsvRecord>& records) {
  // There is a header only when the first line's second cell is not a number; without one the
  // two-column file stays long.
  if (records.empty() || IsNumber(Cell(records[0], 1))) return false;  // no header
  std::unordered_set<std::string> distinct;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const std::string first = Cell(records[r], 0);
    if (first.empty()) continue;  // a shorter first column
    if (!IsNumber(first)) return false;
    distinct.insert(first);
  }
  // More than half of the rows below the header, blank-first rows included: 6 rows with 4 distinct
  // numbers give 8 > 6, wide; with 3 distinct, 6 > 6 fails, long.
  return distinct.size() * 2 > records.size() - 1;
}

CsvLayout DecideLayout(const std::vector<CsvRecord>& records) {
  std::size_t width = 0;
  for (const CsvRecord& record : records) width = std::max(width, UsedWidth(record));
  // Any widest row other than 2 cells is wide; an empty file also lands here and reads as no
  // groups.
  if (width != 2) return CsvLayout::Wide;
  return IsTwoGroupWide(records) ? CsvLayout::Wide : CsvLayout::Long;
}

std::vector<GroupBeingRead> ReadLong(const std::vector<CsvRecord>& records) {
  std::vector<GroupBeingRead> groups;
  std::unordered_map<std::string, std::size_t> index_of;
  // Same header rule as IsTwoGroupWide: the first line is skipped when its second cell is not a
  // number.
  const bool header = !records.empty() && !IsNumber(Cell(records[0], 1));
  for (std::size_t r = header ? 1 : 0; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    const std::string where = "Line " + IntegerToText(record.line);
    const std::string label = Cell(record, 0);
    if (label.empty()) throw EConvertError(where + ": the group label (column 1) is empty");
    if (Cell(record, 1).empty()) throw EConvertError(where + ": the value (column 2) is empty");
    DecimalValue value = ValueAt(record, 1);
    // Groups keep their order of first appearance; index_of maps each label to its slot, and the
    // line of its first row is kept for messages.
    const auto [it, added] = index_of.try_emplace(label, groups.size());
    if (added) groups.push_back({{label, {}}, record.line});
    groups[it->second].group.values.push_back(std::move(value));
  }
  return groups;
}

std::vector<GroupBeingRead> ReadWide(const std::vector<CsvRecord>& records) {
  if (records.empty()) return {};
  const CsvRecord& header = records[0];
  // One slot per header cell, blank ones included, so columns line up by position; slots with
  // blank labels are erased at the end.
  std::vector<GroupBeingRead> columns(header.fields.size());
  for (std::size_t c = 0; c < columns.size(); ++c)
    columns[c] = {{Cell(header, c), {}}, header.line};
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    for (std::size_t c = 0; c < record.fields.size(); ++c) {
      // Blank cells are skipped, so columns of different lengths still read; CheckSizes then
      // refuses unequal sizes.
      if (Cell(record, c).empty()) continue;
      DecimalValue value = ValueAt(record, c);
      // The value is parsed before this check, so a non-number in an unlabelled column is reported
      // as not a number.
      if (c >= columns.size() || columns[c].group.label.empty()) {
        throw EConvertError("Line " + IntegerToText(record.line) + ", column " +
                            IntegerToText(static_cast<std::int64_t>(c) + 1) +
                            " holds a value, but the column has no group label in line " +
                            IntegerToText(header.line));
      }
      columns[c].group.values.push_back(std::move(value));
    }
  }
  std::erase_if(columns, [](const GroupBeingRead& g) { return g.group.label.empty(); });
  return columns;
}

std::string LayoutText(CsvLayout layout) {
  return layout == CsvLayout::Long ? " (read as one value per line: group label, value)"
                                   : " (read as one column per group, labels in the first line)";
}

void CheckLabels(const std::vector<GroupBeingRead>& groups) {
  for (const GroupBeingRead& g : groups) {
    const std::string where =
        "The group label " + Quoted(g.group.label) + " on line " + IntegerToText(g.line);
    if (std::any_of(g.group.label.begin(), g.group.label.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 32; })) {
      throw EConvertError(where + " holds a line break or another control character");
    }
    try {
      // Called only for its throw: a label that CP932 cannot encode fails here.
      formats::Cp932Width(g.group.label);
    } catch (const EConvertError& e) {
      throw EConvertError(where + " cannot be written in Shift-JIS (CP932): " + e.what());
    }
  }
}

void CheckSizes(const std::vector<GroupBeingRead>& groups, CsvLayout layout) {
  // Group count, then at least 2 values per group, then equal sizes, in that order, so only the
  // first fault found is reported.
  if (groups.size() < 2) {
    throw EConvertError((groups.empty()
                             ? std::string("The file holds no groups")
                             : "The file holds only one group, " + Quoted(groups[0].group.label)) +
                        "; the analysis needs at least 2" + LayoutText(layout));
  }
  std::string small;
  for (const GroupBeingRead& g : groups) {
    if (g.group.values.size() >= 2) continue;
    small += (small.empty() ? "" : ", ") + Quoted(g.group.label) + " has " +
             IntegerToText(static_cast<std::int64_t>(g.group.values.size()));
  }
  if (!small.empty()) {
    throw EConvertError("Every group needs at least 2 values: " + small + LayoutText(layout));
  }
  // Every group is compared with the first; any mismatch lists all sizes, such as 'A' 5, 'B' 4,
  // 'C' 5.
  const std::size_t n = groups[0].group.values.size();
  if (std::all_of(groups.begin(), groups.end(),
                  [n](const GroupBeingRead& g) { return g.group.values.size() == n; })) {
    return;
  }
  std::string sizes;
  for (const GroupBeingRead& g : groups) {
    sizes += (sizes.empty() ? "" : ", ") + Quoted(g.group.label) + " " +
             IntegerToText(static_cast<std::int64_t>(g.group.values.size()));
  }
  throw EConvertError("The groups differ in size (" + sizes +
                      "); this method needs the same number of values in every group" +
                      LayoutText(layout));
}

}  // namespace

RawData ParseRawData(std::string_view bytes) {
  std::vector<CsvRecord> records = ParseCsv(DecodeSpreadsheetText(bytes));
  // Removed before the layout is decided, so all-blank rows neither widen the file nor become
  // groups; the remaining records keep their file line numbers.
  std::erase_if(records, [](const CsvRecord& r) { return UsedWidth(r) == 0; });
  RawData data;
  data.layout = DecideLayout(records);
  std::vector<GroupBeingRead> groups =
      data.layout == CsvLayout::Long ? ReadLong(records) : ReadWide(records);
  CheckLabels(groups);
  CheckSizes(groups, data.layout);
  for (GroupBeingRead& g : groups) data.groups.push_back(std::move(g.group));
  return data;
}

RawData ReadRawData(const std::string& path) { return ParseRawData(formats::ReadFileBytes(path)); }

}  // namespace regwfq::analysis
