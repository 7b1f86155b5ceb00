/*
 * Gathers a finished run into AnalysisResults: the F test with its p-value and effect sizes, each
 * condition's mean and ordered position, each range size's critical q, each tested range as a
 * Comparison, and the homogeneous subsets with their letters. Conditions is indexed by condition
 * number − 1, while Order lists condition numbers by position; AtPosition bridges the two. Range
 * p-values and differences are added only when the F test was significant and the caller asks for
 * them.
 */
#include "procedure/results.h"

#include <algorithm>
#include <cmath>

#include "procedure/range_criticals.h"

namespace regwfq::analysis {

namespace {

// The means in ascending order as the report lists them. When the F test was not significant
// the run never sorted them, so the run's own sort orders a copy: equal means then come out
// as the report would have listed them.
std::vector<MeanEntry> OrderedMeans(const CalcRun& run) {
  // A significant run was already sorted in place by the step-down stage, so its Means are
  // returned as they stand.
  if (run.FSignificant) return run.Means;
  // A CalcRun with only A and Means set is all SortMeans reads.
  CalcRun copy;
  copy.A = run.A;
  copy.Means = run.Means;
  SortMeans(copy);
  return copy.Means;
}

// The p-values and differences of every range. The ranges are the run's own, so each p-value
// belongs to the statistic the step-down tests compared.
void AddRangePValues(const CalcRun& run, AnalysisResults& results) {
  std::vector<RangeStatistic> statistics;
  // The statistics keep the order of Comparisons, so p[k] belongs to Comparisons[k].
  for (const Comparison& c : results.Comparisons) statistics.push_back({c.L, c.R, c.Q});
  const std::vector<RangePValue> p =
      RangePValues(run.A, run.Nu, results.FTest.P.Value, statistics);
  // Flagged only when there were ranges to leave out. Beyond the limit, RangePValues returns
  // entries whose kind stays at the default LeftOut.
  results.RangePValuesLeftOut = !statistics.empty() && run.A > kMaxConditionsForRangePValues;
  const Extended root = std::sqrt(run.MSWG);
  for (std::size_t k = 0; k < p.size(); ++k) {
    Comparison& c = results.Comparisons[k];
    c.PUnadjusted = p[k].Unadjusted;
    c.PAdjusted = p[k].Adjusted;
    // Means are in sorted order here and L < R are positions, so the difference is never negative.
    c.Difference = run.Means[static_cast<std::size_t>(c.R)].Mean -
                   run.Means[static_cast<std::size_t>(c.L)].Mean;
    // In units of √MSWG: a difference of 3 with an MSWG of 4 gives 1.5.
    c.StandardizedDifference = c.Difference / root;
  }
}

}  // namespace

const ConditionResult& AnalysisResults::AtPosition(std::int32_t p) const {
  // Both p and the condition numbers held in Order are 1-based, so each is shifted down by one to
  // index.
  return Conditions[static_cast<std::size_t>(Order[static_cast<std::size_t>(p) - 1]) - 1];
}

std::vector<Comparison> AnalysisResults::DifferingPairs() const {
  std::vector<Comparison> pairs;
  for (const Comparison& c : Comparisons) {
    if (c.Verdict == RangeResult::Significant) pairs.push_back(c);
  }
  // Sorted by left position, then by right, whatever order the ranges were tested in.
  std::sort(pairs.begin(), pairs.end(), [](const Comparison& x, const Comparison& y) {
    return x.L != y.L ? x.L < y.L : x.R < y.R;
  });
  return pairs;
}

std::vector<Subset> HomogeneousSubsets(std::int32_t a, bool f_significant,
                                       const std::vector<Comparison>& comparisons) {
  if (a < 1) return {};
  // Without a significant F test, all means form one subset.
  if (!f_significant) return {Subset{1, a}};
  // widest[L]: the farthest R whose range L..R was not found SIG (L itself at least).
  std::vector<std::int32_t> widest(static_cast<std::size_t>(a) + 1);
  for (std::int32_t p = 1; p <= a; ++p) widest[static_cast<std::size_t>(p)] = p;
  for (const Comparison& c : comparisons) {
    // SIG ranges and ranges out of bounds widen nothing. NSIG, NSIGI and untested ranges all count
    // as not found SIG.
    if (c.Verdict == RangeResult::Significant || c.L < 1 || c.R > a || c.L >= c.R) continue;
    auto& w = widest[static_cast<std::size_t>(c.L)];
    w = std::max(w, c.R);
  }
  // L..widest[L] is maximal unless a range starting further left reaches as far.
  std::vector<Subset> subsets;
  std::int32_t reached = 0;
  for (std::int32_t p = 1; p <= a; ++p) {
    const std::int32_t w = widest[static_cast<std::size_t>(p)];
    // With a = 4 and widest = 2, 4, 3, 4 for p = 1..4, this yields the subsets 1..2 and 2..4; p =
    // 3 and p = 4 reach no further than 4.
    if (w > reached) {
      subsets.push_back(Subset{p, w});
      reached = w;
    }
  }
  return subsets;
}

std::string SubsetLetters(std::size_t k) {
  std::string letters;
  // Bijective base 26: k = 0 gives "a", 25 gives "z", 26 gives "aa" and 27 gives "ab".
  for (std::size_t n = k + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('a' + (n - 1) % 26));
  }
  return letters;
}

AnalysisResults CollectResults(const CalcRun& run, bool p_values) {
  AnalysisResults results;
  results.Alpha = run.Alpha;
  results.MSWG = run.MSWG;
  results.N = run.N;
  results.A = run.A;
  results.Nu = run.Nu;
  results.FTest = FTestResult{run.FStat, run.FCrit, run.A - 1, run.Nu, run.FSignificant, {}};
  // The p-value and the effect sizes need df1 and df2 of at least 1; otherwise they keep their
  // default values.
  if (run.A >= 2 && run.Nu >= 1) {
    results.FTest.P = FTestPValue(run.A - 1, run.Nu, run.FStat);
    results.Effects = EffectSizesOf(run.SSBetween, run.MSWG, run.A, run.Nu);
  }

  const std::vector<MeanEntry> ordered = OrderedMeans(run);
  results.Conditions.resize(static_cast<std::size_t>(run.A));
  for (std::int32_t p = 1; p <= run.A; ++p) {
    const MeanEntry& entry = ordered[static_cast<std::size_t>(p)];
    // Conditions is filled by condition number, and Order by position.
    ConditionResult& c = results.Conditions[static_cast<std::size_t>(entry.Cond) - 1];
    c.Cond = entry.Cond;
    c.Label = run.Labels[static_cast<std::size_t>(entry.Cond)];
    c.Mean = entry.Mean;
    c.Position = p;
    results.Order.push_back(entry.Cond);
  }

  if (run.FSignificant) {
    for (std::int32_t r = run.A; r >= 2; --r) {
      const auto at = static_cast<std::size_t>(r);
      // Where QSought has no entry for r, the value in use stands for the sought one, so the size
      // is not marked as raised.
      const Extended sought = at < run.QSought.size() ? run.QSought[at] : run.QCrit[at];
      results.Ranges.push_back(
          RangeCritical{r, run.AlphaR[at], sought, run.QCrit[at], run.QCrit[at] != sought});
      // Sizes go from A down to 2, and within a size the ranges keep the order in which the
      // step-down first reached them.
      for (const RangeNode& node : run.RangeLists[at]) {
        Comparison c;
        c.L = node.L;
        c.R = node.R;
        c.Q = node.Q;
        c.Verdict = node.Rslt;
        results.Comparisons.push_back(c);
      }
    }
  }

  if (run.FSignificant && p_values) AddRangePValues(run, results);
  // Subsets read the verdicts, so they are formed after the comparisons. They do not depend on
  // whether p-values were added.
  results.Subsets = HomogeneousSubsets(run.A, run.FSignificant, results.Comparisons);
  for (std::size_t k = 0; k < results.Subsets.size(); ++k) {
    const std::string letters = SubsetLetters(k);
    // Subset k's letters go to each condition at positions L..R, so a condition in two subsets
    // gets both letters, as "ab".
    for (std::int32_t p = results.Subsets[k].L; p <= results.Subsets[k].R; ++p) {
      results
          .Conditions[static_cast<std::size_t>(results.Order[static_cast<std::size_t>(p) - 1]) - 1]
          .Letters += letters;
    }
  }
  return results;
}

}  // namespace regwfq::analysis
