/*
 * Builds the plain-text summary for a terminal, in English or Japanese. It has four parts in
 * order: the F-test line, the conditions in ascending order of mean, the homogeneous subsets, and
 * the pairs that differ. Columns are aligned by DisplayWidth. That is the CP932 width when the
 * text fits CP932, and otherwise a code-point count in which wide characters count twice. Labels
 * are escaped by EchoedText before they are measured.
 */
#include "outputs/results_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "formats/cp932.h"
#include "formats/errors.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

namespace {

using formats::RealToText;

// Code points in these ranges take two columns; U+303F is kept at one.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

// Counts code points of UTF-8 text, wide ones twice; a stray byte counts as one column.
std::size_t CodePointWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte sets the length: below 0x80 is 1, 0xF0 and above is 4, 0xE0 and above is 3,
    // anything else is 2. The mask keeps 5, 4 or 3 payload bits. For example, E6 97 A5 decodes to
    // 0x65E5 and counts 2. A sequence cut off at the end is decoded from the bytes present, and
    // the loop stops.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    // Combining diacritical marks (U+0300 to U+036F) take no column.
    const bool combining = c >= 0x0300 && c <= 0x036F;
    width += combining ? 0 : IsWide(c) ? 2 : 1;
    i += length;
  }
  return width;
}

// Labels as messages quote them: the summary goes to terminals, where a control byte in a label
// would act (a title, colours, a cleared screen), so they are escaped and bounded there.
std::string Shown(const std::string& label) { return formats::EchoedText(label); }

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// A text already at or past the width comes back unchanged, so a row grows rather than cutting the
// text.
std::string PadRight(const std::string& text, std::size_t width) {
  const std::size_t w = DisplayWidth(text);
  return w >= width ? text : text + Blanks(width - w);
}

std::string PadLeftTo(const std::string& text, std::size_t width) {
  const std::size_t w = DisplayWidth(text);
  return w >= width ? text : Blanks(width - w) + text;
}

std::size_t WidestOf(const std::vector<std::string>& texts, std::string_view heading) {
  std::size_t widest = DisplayWidth(heading);
  for (const std::string& text : texts) widest = std::max(widest, DisplayWidth(text));
  return widest;
}

// Two blanks before every column, none after the last.
std::string Row(const std::vector<std::string>& cells) {
  std::string line;
  for (const std::string& cell : cells) line += "  " + cell;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "\n";
}

// The summary's own words, in the language of whoever reads it.
struct Words {
  std::string_view conditions, label, mean, letters;
  std::string_view subsets, one_subset;
  std::string_view pairs, none, lower, higher, p_adjusted;
  std::string_view left_out_before, left_out_after;  // around the most conditions
};

constexpr Words kEnglish = {
    "Conditions in ascending order of mean (means sharing a letter do not differ)",
    "Label",
    "Mean",
    "Letters",
    "Homogeneous subsets",
    "The omnibus F test is not significant: one subset holds every condition.",
    "Pairs that differ",
    "none",
    "Lower",
    "Higher",
    "p adjusted",
    "p-values of the ranges are left out above ",
    " conditions."};

constexpr Words kJapanese = {
    "平均値の小さい順の条件 (同じ文字を持つ平均値の間には差がありません)",
    "ラベル",
    "平均値",
    "文字",
    "等質なサブセット",
    "F 検定が有意でないので、すべての条件が 1 つのサブセットに入ります。",
    "差のある対",
    "なし",
    "小さい方",
    "大きい方",
    "調整済み p",
    "条件が ",
    " 個を超えるので、範囲の p 値は省いています。"};

// A heading after a blank line, and a line of text under it; appended piece by piece (GCC 12
// warns falsely on a literal + string).
std::string Heading(std::string_view words) {
  std::string text(1, '\n');
  text += words;
  text += "\n\n";
  return text;
}

std::string Indented(std::string_view words) {
  std::string text(2, ' ');
  text += words;
  text += '\n';
  return text;
}

std::string ConditionsTable(const AnalysisResults& results, const Words& words) {
  std::vector<std::string> labels, means, letters;
  for (std::int32_t p = 1; p <= results.A; ++p) {
    const ConditionResult& c = results.AtPosition(p);
    labels.push_back(Shown(c.Label));
    means.push_back(RealToText(c.Mean, 5));
    letters.push_back(c.Letters);
  }
  // Widths include the heading, so a heading wider than every value sets the column's width.
  const std::size_t label_width = WidestOf(labels, words.label);
  const std::size_t mean_width = WidestOf(means, words.mean);
  std::string text = std::string(words.conditions) + "\n\n";
  text += Row({PadRight(std::string(words.label), label_width),
               PadLeftTo(std::string(words.mean), mean_width), std::string(words.letters)});
  for (std::size_t i = 0; i < labels.size(); ++i) {
    text += Row({PadRight(labels[i], label_width), PadLeftTo(means[i], mean_width), letters[i]});
  }
  return text;
}

std::string SubsetsList(const AnalysisResults& results, const Words& words) {
  std::string text = Heading(words.subsets);
  // When the F test is not significant, this line comes first, above the subset rows.
  if (!results.FTest.Significant) text += Indented(words.one_subset);
  // The name of the last subset sets the width of the letters column.
  const std::size_t letters_width = SubsetLetters(results.Subsets.size() - 1).size();
  for (std::size_t k = 0; k < results.Subsets.size(); ++k) {
    std::string members;
    for (std::int32_t p = results.Subsets[k].L; p <= results.Subsets[k].R; ++p) {
      if (!members.empty()) members += ", ";
      members += Shown(results.AtPosition(p).Label);
    }
    text += Row({PadRight(SubsetLetters(k), letters_width), members});
  }
  return text;
}

// A p-value in the pairs table: four significant digits, or "< 1e-290" below the floor.
std::string PCell(const PValue& p) {
  // LeftOut shows "-", and BelowFloor shows "< " with the floor to 4 digits.
  if (p.Kind == PValueKind::LeftOut) return "-";
  if (p.Kind == PValueKind::BelowFloor) return "< " + RealToText(kPValueFloor, 4);
  return RealToText(p.Value, 4);
}

// F(4, 35) = 27.33, p < .001, η² = .76 as a journal asks for it.
std::string FTestLine(const AnalysisResults& results) {
  const FTestResult& f = results.FTest;
  // A p-value that was left out shows as "p = n/a"; otherwise ApaPText supplies the relation and
  // the value.
  const std::string p = f.P.Kind == PValueKind::LeftOut ? "= n/a" : ApaPText(f.P);
  return "F(" + formats::IntegerToText(f.Df1) + ", " + formats::IntegerToText(f.Df2) +
         ") = " + formats::ApaStatisticText(f.Statistic) + ", p " + p +
         ", η² = " + formats::ApaFractionText(results.Effects.EtaSquared, 2) + "\n\n";
}

std::string PairsTable(const AnalysisResults& results, const Words& words) {
  std::string text = Heading(words.pairs);
  // Only the pairs DifferingPairs returns are listed. With none, the heading is followed by the
  // single word for "none".
  const std::vector<Comparison> pairs = results.DifferingPairs();
  if (pairs.empty()) return text + Indented(words.none);
  std::vector<std::string> lows, highs, qs, ps, adjusted;
  for (const Comparison& c : pairs) {
    lows.push_back(Shown(results.AtPosition(c.L).Label));
    highs.push_back(Shown(results.AtPosition(c.R).Label));
    qs.push_back(RealToText(c.Q, 4));
    ps.push_back(PCell(c.PUnadjusted));
    adjusted.push_back(PCell(c.PAdjusted));
  }
  const std::size_t low_width = WidestOf(lows, words.lower);
  const std::size_t high_width = WidestOf(highs, words.higher);
  const std::size_t q_width = WidestOf(qs, "q");
  const std::size_t p_width = WidestOf(ps, "p");
  const std::size_t adjusted_width = WidestOf(adjusted, words.p_adjusted);
  // Labels are left-aligned and numbers right-aligned, under headings padded the same way.
  text += Row({PadRight(std::string(words.lower), low_width),
               PadRight(std::string(words.higher), high_width), PadLeftTo("q", q_width),
               PadLeftTo("p", p_width), PadLeftTo(std::string(words.p_adjusted), adjusted_width)});
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    text += Row({PadRight(lows[i], low_width), PadRight(highs[i], high_width),
                 PadLeftTo(qs[i], q_width), PadLeftTo(ps[i], p_width),
                 PadLeftTo(adjusted[i], adjusted_width)});
  }
  if (results.RangePValuesLeftOut) {
    text += '\n';
    text += Indented(std::string(words.left_out_before) +
                     formats::IntegerToText(kMaxConditionsForRangePValues) +
                     std::string(words.left_out_after));
  }
  return text;
}

}  // namespace

// Cp932Width throws on text that CP932 cannot hold; the code-point count keeps such text
// measurable.
std::size_t DisplayWidth(std::string_view utf8) {
  try {
    return formats::Cp932Width(utf8);
  } catch (const formats::EConvertError&) {
    return CodePointWidth(utf8);
  }
}

std::string FormatSummary(const AnalysisResults& results, formats::Language language) {
  // No conditions gives an empty summary. Any language other than Japanese gives English.
  if (results.A < 1) return "";
  const Words& words = language == formats::Language::Japanese ? kJapanese : kEnglish;
  return FTestLine(results) + ConditionsTable(results, words) + SubsetsList(results, words) +
         PairsTable(results, words);
}

}  // namespace regwfq::analysis
