#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "procedure/calc_run.h"
#include "procedure/effect_sizes.h"
#include "procedure/p_values.h"
#include "numeric/extended.h"

namespace regwfq::analysis {

// One condition in input order, with where it stands among the ordered means.
struct ConditionResult {
  std::int32_t Cond = 0;  // condition number, 1..A
  std::string Label;
  Extended Mean = 0.0L;
  std::int32_t Position = 0;  // 1-based position in ascending order of the mean
  std::string Letters;        // the letters of every homogeneous subset holding it
};

struct FTestResult {
  Extended Statistic = 0.0L;
  Extended Critical = 0.0L;
  std::int32_t Df1 = 0;
  std::int32_t Df2 = 0;
  bool Significant = false;
  PValue P;  // P(F(Df1, Df2) > Statistic)
};

// The level and critical value of one range size; Raised when the replacement rule lifted
// QCritical above the value the search gave (QSought).
struct RangeCritical {
  std::int32_t Size = 0;
  Extended Alpha = 0.0L;  // a fraction
  Extended QSought = 0.0L;
  Extended QCritical = 0.0L;
  bool Raised = false;
};

// One range L..R of the ordered means as the step-down tests left it.
struct Comparison {
  std::int32_t L = 0;
  std::int32_t R = 0;
  Extended Q = 0.0L;
  RangeResult Verdict = RangeResult::NotTested;
  PValue PUnadjusted;             // P(Q(R − L + 1, ν) > Q)
  PValue PAdjusted;               // the smallest alpha at which the run finds it SIG
  Extended Difference = 0.0L;     // mean at R − mean at L
  Extended StandardizedDifference = 0.0L;  // Difference / √MSWG
};

// Positions L..R (inclusive) of a homogeneous subset of the ordered means.
struct Subset {
  std::int32_t L = 0;
  std::int32_t R = 0;
};

// What a completed run found, read off the run's own results once its stages are done.
struct AnalysisResults {
  Extended Alpha = 0.0L;  // a fraction
  Extended MSWG = 0.0L;
  std::int32_t N = 0;
  std::int32_t A = 0;
  std::int32_t Nu = 0;
  std::vector<ConditionResult> Conditions;  // input order
  std::vector<std::int32_t> Order;          // Order[p - 1]: the condition at position p
  FTestResult FTest;
  EffectSizes Effects;
  std::vector<RangeCritical> Ranges;    // largest size first; empty when F is not significant
  std::vector<Comparison> Comparisons;  // in the report's order
  bool RangePValuesLeftOut = false;  // more than kMaxConditionsForRangePValues conditions
  std::vector<Subset> Subsets;          // ascending; subset k carries SubsetLetters(k)

  const ConditionResult& AtPosition(std::int32_t p) const;
  // The pairs declared different (ranges found SIG), by ascending L, then R.
  std::vector<Comparison> DifferingPairs() const;
};

// The results of a run whose stages have all run (the report complete); with p_values, also the
// p-values of the ranges, which cost some tail integrals for each range size (about as much
// again as the run's own searches, or more), so they are formed only where they are shown.
AnalysisResults CollectResults(const CalcRun& run, bool p_values = true);

// The homogeneous subsets: the maximal ranges of consecutive ordered means (a single mean
// included) that were not found SIG; with the F test not significant, one subset of all A.
std::vector<Subset> HomogeneousSubsets(std::int32_t a, bool f_significant,
                                       const std::vector<Comparison>& comparisons);

// The letters of subset k (0-based): a .. z, then aa, ab, .. az, ba, .. like column names.
std::string SubsetLetters(std::size_t k);

}  // namespace regwfq::analysis
