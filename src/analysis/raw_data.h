#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/decimal_value.h"

namespace regwfq::analysis {

// Long: one observation per line, group label then value. Wide: one column per group, the
// labels in the first line.
enum class CsvLayout { Long, Wide };

struct RawGroup {
  std::string label;  // UTF-8, blanks at either end removed
  std::vector<DecimalValue> values;
};

// Observations grouped by condition, in the order the groups first appear in the file.
struct RawData {
  CsvLayout layout = CsvLayout::Long;
  std::vector<RawGroup> groups;
};

// Reads a CSV file of raw observations (UTF-8 with or without byte-order mark, or Shift-JIS)
// and checks it for the analysis: every value a number, at least 2 groups, at least 2 values
// in each and the same number in all, every label one that CP932 can hold, on one line.
// Lines whose cells are all blank are ignored, and so are blank cells of the wide layout.
//
// The layout is decided from the content. A line with more than two cells makes the file
// wide; so does a single column (then a file of one group). With at most two cells per line
// the file is long, its first line a header when its second cell is not a number, unless
// there is such a header, every first cell below it is a number, and more than half of those
// numbers differ from each other: a column of labels repeats each label at least twice, a
// column of observations does not, so that file is wide with two groups.
//
// File errors throw EInOutError; anything wrong in the content throws EConvertError with a
// message naming the line and column, or the groups.
RawData ReadRawData(const std::string& path);
RawData ParseRawData(std::string_view bytes);

}  // namespace regwfq::analysis
