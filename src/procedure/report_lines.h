#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "procedure/calc_run.h"
#include "numeric/extended.h"

namespace regwfq::analysis {

// The text trimmed of bytes 0..32 at both ends, with blanks in front up to `width` CP932
// bytes; a text already as wide or wider is given back whole, never cut.
std::string PadLeft(std::string_view text, int width);

// An integer right-aligned in `width` characters, never cut.
std::string IntegerInWidth(std::int64_t n, int width);

// "条件 " + i in width 2 + the label in width 10 + the mean (general 5) in width 15.
std::string ConditionLine(std::int32_t i, std::string_view label, Extended mean);

// 29 blanks + "my[" + Cond + "] = " + the mean in general 5.
std::string OrderedMeanLine(const MeanEntry& entry);

// "r = " + r in width 2 + "   q = " + q (general 5) + "    Alpha = " + level in % + "%".
std::string RangeCriticalLine(std::int32_t r, Extended q, Extended alpha_r);

// One line of the "q statistics" section; the condition numbers come from the ordered means.
std::string QStatisticLine(const CalcRun& run, const RangeNode& node);

// The name of a result from RsltStr; a code outside the table is shown as its number.
std::string ResultName(RangeResult result);

}  // namespace regwfq::analysis
