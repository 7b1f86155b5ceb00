/*
 * Builds the report's fixed-layout text lines. Padding helpers align labels by CP932 width and
 * integers by character count, and each line builder joins fixed separators with numbers in the
 * formats' text. The q-statistics line looks up condition numbers through the run's Means by
 * position, so it gives the intended conditions only after the means have been sorted.
 */
#include "procedure/report_lines.h"

#include "formats/cp932.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

using formats::IntegerToText;
using formats::RealToText;

std::string PadLeft(std::string_view text, int width) {
  std::string trimmed = formats::TrimBlanks(text);
  const auto bytes = static_cast<std::int64_t>(formats::Cp932Width(trimmed));
  // Width is measured after trimming: a label 12 CP932 bytes wide in width 10 comes back unpadded
  // and uncut.
  if (bytes >= width) return trimmed;
  return std::string(static_cast<std::size_t>(width - bytes), ' ') + trimmed;
}

std::string IntegerInWidth(std::int64_t n, int width) {
  std::string digits = IntegerToText(n);
  // The count includes any minus sign: 7 in width 2 becomes " 7", and -12 in width 2 stays "-12".
  if (static_cast<int>(digits.size()) >= width) return digits;
  return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

std::string ConditionLine(std::int32_t i, std::string_view label, Extended mean) {
  return "条件 " + IntegerInWidth(i, 2) + PadLeft(label, 10) + PadLeft(RealToText(mean, 5), 15);
}

std::string OrderedMeanLine(const MeanEntry& entry) {
  return std::string(29, ' ') + "my[" + IntegerToText(entry.Cond) +
         "] = " + RealToText(entry.Mean, 5);
}

std::string RangeCriticalLine(std::int32_t r, Extended q, Extended alpha_r) {
  return "r = " + IntegerInWidth(r, 2) + "   q = " + RealToText(q, 5) +
         "    Alpha = " + RealToText(alpha_r * 100, 5) + "%";
}

std::string ResultName(RangeResult result) {
  const auto code = static_cast<std::size_t>(result);
  // Codes 0..3 index RsltStr directly; any other byte is shown as its number.
  if (code < RsltStr.size()) return std::string(RsltStr[code]);
  return IntegerToText(static_cast<std::int64_t>(code));
}

std::string QStatisticLine(const CalcRun& run, const RangeNode& node) {
  // r counts both ends: <2,4> is a range of 3 means.
  const std::int32_t r = node.R - node.L + 1;
  return "<L,R> = <" + IntegerToText(node.L) + "," + IntegerToText(node.R) + "> --> <<Mean[" +
         IntegerToText(run.Means[static_cast<std::size_t>(node.L)].Cond) + "],Mean[" +
         IntegerToText(run.Means[static_cast<std::size_t>(node.R)].Cond) + "]>" +
         "   q = " + RealToText(node.Q, 4) + "  ==> " + ResultName(node.Rslt) +
         "  r = " + IntegerToText(r);
}

}  // namespace regwfq::analysis
