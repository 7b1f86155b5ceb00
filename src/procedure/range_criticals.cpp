/*
 * Prepares the step-down stage. It sorts the means in ascending order and lists them, works out
 * each range size's level α_r, seeks a critical q for each size through the injected service, and
 * lists those values. The full range of A means reuses the search and level of A − 1. Sizes below
 * A − 1 get 1 − (1 − α)^(r/a). QSought keeps the searched values before ApplyReplacementRule makes
 * QCrit non-decreasing in r, and a second listing is written only if some value was raised.
 */
#include "procedure/range_criticals.h"

#include <cmath>
#include <utility>

#include "procedure/report_lines.h"
#include "procedure/stage_faults.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

using formats::IntegerToText;

namespace {

void WriteCriticalLines(CalcRun& run) {
  // Listed from the largest size down to 2.
  for (std::int32_t r = run.A; r >= 2; --r) {
    const auto at = static_cast<std::size_t>(r);
    run.Report->WriteLine(RangeCriticalLine(r, run.QCrit[at], run.AlphaR[at]));
  }
}

}  // namespace

void SwapMeans(CalcRun& run, std::int32_t i, std::int32_t j) {
  std::swap(run.Means[static_cast<std::size_t>(i)], run.Means[static_cast<std::size_t>(j)]);
}

void SortMeans(CalcRun& run) {
  // Selection sort: each pass finds the first smallest mean in i..A and swaps it into position i.
  // The long-distance swap is what reorders equal means.
  for (std::int32_t i = 1; i <= run.A - 1; ++i) {
    std::int32_t m = i;
    for (std::int32_t j = i + 1; j <= run.A; ++j) {
      // The strict < keeps the first of equal minima, so a swap happens only when a strictly
      // smaller mean lies further right.
      if (run.Means[static_cast<std::size_t>(j)].Mean <
          run.Means[static_cast<std::size_t>(m)].Mean) {
        m = j;
      }
    }
    if (m > i) SwapMeans(run, i, m);
  }
}

// 1 - (1 - alpha)^(r/a) through log1p and expm1: 1 - alpha would drop the digits of a small
// alpha, and the subtraction from 1 would cancel, leaving a tiny level noise or 0.
Extended RangeLevel(Extended alpha, std::int32_t r, std::int32_t a) {
  const Extended log_keep = std::log1p(-alpha);
  const Extended share = static_cast<Extended>(r) / static_cast<Extended>(a);
  return -std::expm1(log_keep * share);
}

Extended RangeComplement(Extended alpha, Extended complement, std::int32_t r, std::int32_t a) {
  // For alpha ≤ 0.5, log1p(−alpha) keeps its digits. Above that, 1 − alpha has lost digits, so the
  // typed complement is logged instead.
  const Extended log_keep = alpha <= 0.5L ? std::log1p(-alpha) : std::log(complement);
  return std::exp(log_keep * (static_cast<Extended>(r) / static_cast<Extended>(a)));
}

std::string FirstSearchCaption(std::int32_t r, std::int32_t nu) {
  return " a = " + IntegerToText(r) + "   nu = " + IntegerToText(nu);
}

std::string LaterSearchCaption(std::int32_t r, std::int32_t nu) {
  return "  a = " + IntegerToText(r) + "  nu = " + IntegerToText(nu);
}

bool ApplyReplacementRule(CalcRun& run) {
  bool replaced = false;
  // Runs upward from 3 so that a raised value carries on: 3.0, 3.5, 3.4, 3.2 for r = 2..5 become
  // 3.0, 3.5, 3.5, 3.5.
  for (std::int32_t r = 3; r <= run.A; ++r) {
    const auto at = static_cast<std::size_t>(r);
    if (run.QCrit[at] < run.QCrit[at - 1]) {
      run.QCrit[at] = run.QCrit[at - 1];
      replaced = true;
    }
  }
  return replaced;
}

void OrderMeansAndCriticals(CalcRun& run, const CriticalValueServices& services,
                            SearchHost& owner) {
  const std::int32_t a = run.A;
  const auto top = static_cast<std::size_t>(a);
  SortMeans(run);
  run.Report->WriteLine("");
  run.Report->WriteLine("After sorting mean values...");
  for (std::int32_t i = 1; i <= a; ++i) {
    run.Report->WriteLine(OrderedMeanLine(run.Means[static_cast<std::size_t>(i)]));
  }

  // Both the full range and the range of A − 1 means take alpha unreduced.
  run.AlphaR[top] = run.Alpha;
  run.AlphaR[top - 1] = run.Alpha;
  for (std::int32_t r = a - 1; r >= 2; --r) {
    const auto at = static_cast<std::size_t>(r);
    // Only the first search, for r = A − 1, is made at alpha itself. Its value is copied to r = A,
    // so no search is made for A means.
    if (r == a - 1) {
      run.QCrit[at] = services.SeekQ(r, run.Nu, FirstSearchCaption(r, run.Nu),
                                     {run.Alpha, run.AlphaComplement}, owner);
      run.QCrit[top] = run.QCrit[at];
    } else {
      // The fault check covers the level computation alone, under the range-level message.
      ClearStageFaults();
      // With alpha 0.05 and a = 5, r = 3 gets 1 − 0.95^0.6 ≈ 0.0303.
      run.AlphaR[at] = RangeLevel(run.Alpha, r, a);
      CheckStageFaults(formats::UserMessage(formats::MessageId::RangeLevel));
      const Extended complement = RangeComplement(run.Alpha, run.AlphaComplement, r, a);
      run.QCrit[at] = services.SeekQ(r, run.Nu, LaterSearchCaption(r, run.Nu),
                                     {run.AlphaR[at], complement}, owner);
    }
  }

  run.Report->WriteLine("");
  WriteCriticalLines(run);
  // The copy is taken before the rule runs, so the results can tell which values were raised.
  run.QSought = run.QCrit;
  if (ApplyReplacementRule(run)) {
    run.Report->WriteLine("");
    run.Report->WriteLine("Replaced q values =");
    WriteCriticalLines(run);
  }
}

}  // namespace regwfq::analysis
