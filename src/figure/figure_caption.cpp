/*
 * Builds the figure's caption as pango markup: what marks the means, the error bars with SE and N,
 * and then one of three readings of the subsets: lettered, lined only, or one subset where F is
 * not significant. A note on thinned labels closes it. Unbroken glues "α = .05" and "t(.975, ν)"
 * so that the caption never wraps inside them.
 */
#include "figure/figure_caption.h"

#include "figure/axis_scale.h"
#include "figure/figure_statistics.h"

namespace regwfq::figure {
namespace {

// A no-break space, and a word joiner that keeps ".05" whole: the caption wraps between words,
// never inside "α = .05" or "t(.975, 30)".
constexpr const char* kNoBreakSpace = "\u00A0";
constexpr const char* kJoiner = "\u2060";

// Works byte by byte: UTF-8 multibyte characters contain no space or period byte, so they pass
// through whole.
std::string Unbroken(const std::string& text) {
  std::string result;
  for (const char c : text) {
    if (c == ' ') {
      result += kNoBreakSpace;
    } else {
      result += c;
      if (c == '.') result += kJoiner;
    }
  }
  return result;
}

std::string Ordinal(std::int32_t k) {
  const std::int32_t tens = k % 100;
  // 11, 12, 13 and 111 take "th" from the last two digits; 21 takes "st", 22 "nd".
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : k % 10 == 1            ? "st"
                       : k % 10 == 2            ? "nd"
                       : k % 10 == 3            ? "rd"
                                                : "th";
  return std::to_string(k) + suffix;
}

std::string ErrorBarsText(const analysis::AnalysisResults& results, ErrorBars kind) {
  const std::string se =
      "<i>SE</i> = √(MSWG/<i>N</i>) = " + Significant(StandardError(results), 3) +
      " (<i>N</i> = " + std::to_string(results.N) + ")";
  if (kind == ErrorBars::StandardError) return "error bars: ±1 <i>SE</i>, " + se + ".";
  // The interval's half-width is printed as a number beside its t·SE form.
  return "error bars: 95% confidence intervals, mean ± <i>t</i>" +
         Unbroken("(.975, " + std::to_string(results.Nu) + ")") + "·<i>SE</i> = mean ± " +
         Significant(ErrorHalfWidth(results, kind), 3) + ", " + se + ".";
}

}  // namespace

std::string CaptionMarkup(const analysis::AnalysisResults& results, const FigureOptions& options,
                          std::int32_t label_step, bool lettered) {
  const std::string alpha =
      Unbroken("α = " + Significant(static_cast<double>(results.Alpha), 4, true));
  std::string caption = options.marks == MeanMarks::Bars ? "Bars: means; " : "Points: means; ";
  caption += ErrorBarsText(results, options.error_bars);
  // Letters are named only when the figure kept them; otherwise the lines alone show the subsets
  // and their count says why.
  if (results.FTest.Significant && lettered) {
    caption +=
        " Means sharing a letter, or joined by a line under the labels, do not differ "
        "(" +
        Unbroken("REGW FQ") + ", " + alpha + ").";
  } else if (results.FTest.Significant) {
    caption += " Means joined by a line under the labels do not differ (" + Unbroken("REGW FQ") +
               ", " + alpha + "); the " + std::to_string(results.Subsets.size()) +
               " subsets are too many to letter the means.";
  } else {
    caption += " <i>F</i> is not significant at " + alpha +
               ": the means were not compared and form one subset.";
  }
  // Labels were thinned to every label_step-th, counted from the first slot.
  if (label_step > 1) {
    caption += " Every " + Ordinal(label_step) + " condition is labelled, from the lowest mean.";
  }
  return caption;
}

}  // namespace regwfq::figure
