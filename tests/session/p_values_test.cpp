// The p-values of a run, through the Calc command with its real critical value searches: each
// adjusted p-value must be the alpha at which the run's own verdict on that range turns SIG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/fakes.h"
#include "distributions/studentized_range.h"
#include "procedure/p_values.h"
#include "common/temp_dir.h"
#include "procedure/results.h"
#include "session/calc_command.h"

namespace regwfq::analysis::testing {
namespace {

struct DataSet {
  std::string mswg, n;
  std::vector<std::pair<std::string, std::string>> conditions;
};

AnalysisResults RunAt(const DataSet& data, const std::string& alpha_percent) {
  TempDir dir;
  FakeInput input;
  input.alpha = alpha_percent;
  input.mswg = data.mswg;
  input.n = data.n;
  input.conditions = data.conditions;
  FakePlatform platform;
  platform.report_path = (dir / "report.txt").string();
  AnalysisResults results;
  EXPECT_EQ(RunCalcCommand(input, platform, &results), CalcOutcome::Completed) << alpha_percent;
  return results;
}

std::string Percent(Extended fraction) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17Lg", fraction * 100);
  return text;
}

RangeResult VerdictOf(const AnalysisResults& results, std::int32_t L, std::int32_t R) {
  for (const Comparison& c : results.Comparisons) {
    if (c.L == L && c.R == R) return c.Verdict;
  }
  return RangeResult::NotTested;  // F not significant: no range is SIG
}

// Just above p_adjusted the range is SIG, just below it is not, wherever the program accepts
// both levels.
void ExpectAdjustedPValuesAreTheTurningAlphas(const DataSet& data) {
  const AnalysisResults base = RunAt(data, "5");
  ASSERT_TRUE(base.FTest.Significant);
  for (const Comparison& c : base.Comparisons) {
    SCOPED_TRACE(std::to_string(c.L) + ".." + std::to_string(c.R));
    ASSERT_EQ(c.PAdjusted.Kind, PValueKind::Exact);
    const Extended p = c.PAdjusted.Value;
    if (p * 1.0001L >= 0.999999L || p * 0.9999L < 1e-20L) continue;
    EXPECT_EQ(VerdictOf(RunAt(data, Percent(p * 1.0001L)), c.L, c.R), RangeResult::Significant);
    EXPECT_NE(VerdictOf(RunAt(data, Percent(p * 0.9999L)), c.L, c.R), RangeResult::Significant);
  }
}

TEST(PValuesTest, AdjustedPValueIsTheSmallestAlphaThatFindsTheRange) {
  // Howell's morphine data; then few degrees of freedom, where the critical values fall with
  // the range size and the raising rule decides; then many, with the F test near the edge.
  const std::vector<DataSet> sets = {
      {"32", "8", {{"MS", "4"}, {"MM", "10"}, {"SS", "11"}, {"SM", "24"}, {"McM", "29"}}},
      {"1.5", "2", {{"a", "14"}, {"b", "21.2"}, {"c", "22"}, {"d", "25.5"}, {"e", "19"}, {"f", "30"}}},
      {"5", "30", {{"a", "50"}, {"b", "50.9"}, {"c", "51.1"}, {"d", "52.4"}}},
  };
  for (const DataSet& data : sets) ExpectAdjustedPValuesAreTheTurningAlphas(data);
}

TEST(PValuesTest, AdjustedPValuesOfRandomDataSets) {
  std::mt19937 random(20240522);
  std::normal_distribution<double> mean(20, 3);
  for (const int a : {3, 7}) {
    DataSet data{"2", "3", {}};
    for (int i = 0; i < a; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", mean(random));
      data.conditions.push_back({"g" + std::to_string(i), text});
    }
    SCOPED_TRACE(a);
    ExpectAdjustedPValuesAreTheTurningAlphas(data);
  }
}

// The adjusted p-values from tails formed all sizes at once; here each term from one-at-a-time
// tails, a separate path: the largest of P(F > F_obs) and, over the ranges holding it (itself
// included), of the level-inverse of each size's tail up to that range's own.
TEST(PValuesTest, AdjustedPValuesAreTheLargestOfEveryTerm) {
  std::mt19937 random(31);
  std::uniform_real_distribution<double> mean(10, 16);
  DataSet data{"2", "4", {}};
  const int a = 12;
  for (int i = 0; i < a; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", mean(random));
    data.conditions.push_back({std::to_string(i), text});
  }
  const AnalysisResults r = RunAt(data, "5");
  ASSERT_TRUE(r.FTest.Significant);
  std::vector<Extended> own_terms;  // of each range, over the sizes up to its own
  for (const Comparison& h : r.Comparisons) {
    Extended most = 0;
    for (std::int32_t t = 2; t <= std::min(h.R - h.L + 1, a - 1); ++t) {
      most = std::max(most, LevelInverse(distributions::sf({t, r.Nu}, h.Q), t, a));
    }
    own_terms.push_back(most);
  }
  for (const Comparison& k : r.Comparisons) {
    Extended expected = r.FTest.P.Value;
    for (std::size_t h = 0; h < r.Comparisons.size(); ++h) {
      if (r.Comparisons[h].L <= k.L && r.Comparisons[h].R >= k.R) {
        expected = std::max(expected, own_terms[h]);
      }
    }
    ASSERT_EQ(k.PAdjusted.Kind, PValueKind::Exact);
    EXPECT_LT(std::fabs(k.PAdjusted.Value / expected - 1), 1e-11L) << k.L << ".." << k.R;
  }
}

// Up to kMaxConditionsForRangePValues conditions every range has its p-values (the unadjusted
// one here against the tail of the one-at-a-time integral, a separate path); above, they are
// left out and the results say so.
TEST(PValuesTest, UpToTheLimitEveryRangeHasItsPValuesAndAboveNone) {
  std::mt19937 random(77);
  std::uniform_real_distribution<double> mean(10, 20);
  for (const int a : {kMaxConditionsForRangePValues, kMaxConditionsForRangePValues + 1}) {
    SCOPED_TRACE(a);
    DataSet data{"12.5", "8", {}};
    for (int i = 0; i < a; ++i) {
      char text[32];
      std::snprintf(text, sizeof text, "%.3f", mean(random));
      data.conditions.push_back({std::to_string(i), text});
    }
    const AnalysisResults r = RunAt(data, "5");
    ASSERT_TRUE(r.FTest.Significant);
    const bool given = a <= kMaxConditionsForRangePValues;
    EXPECT_EQ(r.RangePValuesLeftOut, !given);
    for (std::size_t k = 0; k < r.Comparisons.size(); k += given ? 97 : 1) {
      const Comparison& c = r.Comparisons[k];
      if (!given) {
        EXPECT_EQ(c.PUnadjusted.Kind, PValueKind::LeftOut);
        EXPECT_EQ(c.PAdjusted.Kind, PValueKind::LeftOut);
        continue;
      }
      EXPECT_NE(c.PAdjusted.Kind, PValueKind::LeftOut);
      ASSERT_EQ(c.PUnadjusted.Kind, PValueKind::Exact);
      const Extended tail = distributions::sf({c.R - c.L + 1, r.Nu}, c.Q);
      EXPECT_LT(std::fabs(c.PUnadjusted.Value / tail - 1), 1e-12L) << c.L << ".." << c.R;
    }
  }
}

// At the most degrees of freedom a run accepts the density of s is so narrow that the ranges'
// tails need clusters of their own (the run failed once it was asked for p-values).
TEST(PValuesTest, TheMostDegreesOfFreedomHavePValuesToo) {
  const DataSet data{"1", "536870912", {{"a", "1"}, {"b", "1.0001"}, {"c", "1.0002"}, {"d", "1.0004"}}};
  const AnalysisResults r = RunAt(data, "5");
  ASSERT_EQ(r.Nu, 2147483644);
  ASSERT_TRUE(r.FTest.Significant);
  for (const Comparison& c : r.Comparisons) {
    EXPECT_NE(c.PUnadjusted.Kind, PValueKind::LeftOut);
    EXPECT_NE(c.PAdjusted.Kind, PValueKind::LeftOut);
    if (c.PUnadjusted.Kind != PValueKind::Exact) continue;
    const Extended tail = distributions::sf({c.R - c.L + 1, r.Nu}, c.Q);
    EXPECT_LT(std::fabs(c.PUnadjusted.Value / tail - 1), 1e-12L) << c.L << ".." << c.R;
  }
}

TEST(PValuesTest, EffectSizesOfHowellsDataAreItsClosedForms) {
  // SS_B = 8·Σ(m − 15.6)² = 3497.6, SS_W = 32·35 = 1120: every value a ratio of these.
  const AnalysisResults r = RunAt(
      {"32", "8", {{"MS", "4"}, {"MM", "10"}, {"SS", "11"}, {"SM", "24"}, {"McM", "29"}}}, "5");
  const EffectSizes& e = r.Effects;
  const auto near = [](Extended expected, Extended x) {
    return std::fabs(x / expected - 1) < 1e-17L;
  };
  EXPECT_TRUE(near(3497.6L, e.SSBetween));
  EXPECT_TRUE(near(1120, e.SSWithin));
  EXPECT_TRUE(near(4617.6L, e.SSTotal));
  EXPECT_TRUE(near(3497.6L / 4617.6L, e.EtaSquared));
  EXPECT_TRUE(near((3497.6L - 4 * 32) / (4617.6L + 32), e.OmegaSquared));
  EXPECT_TRUE(near(std::sqrt(3497.6L / 1120), e.CohensF));
  // P(F(4, 35) > 27.325), by mpmath's regularized incomplete beta at 40 digits.
  EXPECT_TRUE(std::fabs(r.FTest.P.Value / 2.4434783701151203e-10L - 1) < 1e-9L);
  for (const Comparison& c : r.Comparisons) {
    EXPECT_TRUE(near(c.Difference / std::sqrt(Extended{32}), c.StandardizedDifference));
  }
}

}  // namespace
}  // namespace regwfq::analysis::testing
