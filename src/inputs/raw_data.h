#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/exact_sums.h"
#include "formats/errors.h"
#include "formats/user_message.h"

namespace regwfq::analysis {

// Long: one observation per line, group label then value. Wide: one column per group, the
// labels in the first line.
enum class CsvLayout { Long, Wide };

struct RawGroup {
  std::string label;  // UTF-8, blanks at either end removed
  ExactSums values;   // their count, sum and sum of squares
};

// Observations grouped by condition, in the order the groups first appear in the file.
struct RawData {
  CsvLayout layout = CsvLayout::Long;
  std::vector<RawGroup> groups;
};

// The most groups a CSV file may hold, as many as a spreadsheet has columns. Its size, cells
// per line, digits and exponents are bounded too (kInputFileLimit, kCsvCellLimit and
// decimal_value.h), so memory stays within a small multiple of the file's size.
inline constexpr std::size_t kRawGroupLimit = 16384;

// The layout's description in messages, e.g. "one value per line (group label, value)".
formats::UserMessage LayoutMessage(CsvLayout layout);
std::string LayoutText(CsvLayout layout);  // in English

// One reading of a file that both layouts fit: its groups, or why the checks refuse it.
struct LayoutReading {
  CsvLayout layout = CsvLayout::Long;
  std::shared_ptr<const RawData> data;          // null when refused
  std::optional<formats::UserMessage> refusal;  // when refused
};

// A two-column file whose first cells are all numbers (group codes, or scores?) was given
// without a layout: both readings, for the user to choose from. At least one of them is
// usable; the message names both with their groups.
class EAmbiguousLayout : public formats::EConvertMessage {
 public:
  EAmbiguousLayout(LayoutReading long_reading, LayoutReading wide_reading);
  const LayoutReading& Reading(CsvLayout layout) const;

 private:
  std::shared_ptr<const std::array<LayoutReading, 2>> readings_;
};

// Reads a CSV file of raw observations (UTF-8 with or without byte-order mark, or Shift-JIS)
// and checks it for the analysis: every value a number, at least 2 groups, at least 2 values
// in each and the same number in all, every label one that CP932 can hold, without control
// characters. Lines whose cells are all blank are ignored, and so are blank cells of the wide
// layout.
//
// Without `layout` it is decided from the content. A line with more than two cells makes the
// file wide; so does a single column (then a file of one group). Two cells per line make it
// long, its first line a header when its second cell is not a number, unless every first cell
// below the first line is a number: then the file fits both layouts, no rule on the content
// can tell which is meant, and EAmbiguousLayout is thrown (an EConvertError naming both
// readings' groups or refusals; when neither reading is usable, a plain EConvertError).
//
// File errors throw EInOutError; anything wrong in the content throws EConvertError with a
// message naming the line and column, the groups, or the limit.
RawData ReadRawData(const std::string& path, std::optional<CsvLayout> layout = std::nullopt);
RawData ParseRawData(std::string_view bytes, std::optional<CsvLayout> layout = std::nullopt);

// The groups as a message lists them: "2 groups, 'A' (n = 4, mean 2.5), …", the first `shown`
// of them, then "…" when there are more.
formats::UserMessage GroupsMessage(const RawData& data, std::size_t shown);
std::string GroupsText(const RawData& data, std::size_t shown);  // in English

}  // namespace regwfq::analysis
