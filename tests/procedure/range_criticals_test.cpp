/*
 * Checks the stage that sorts the means and finds a studentized range critical value for each
 * range size. It runs against fakes that record every q search and capture the report lines. Runs
 * come from MakeRun with 1-based Means and QCrit, where slot 0 is unused. The searches go from A -
 * 1 means down to 2: the first at alpha, the rest at RangeLevel. The replacement rule then raises
 * any value that falls below that of a smaller range, and the report lists the values again.
 */
#include "procedure/range_criticals.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/near.h"
#include "common/blanks.h"
#include "common/fakes.h"

namespace regwfq::analysis::testing {
namespace {

// Reads the condition numbers in sorted order, starting at index 1 because slot 0 of Means holds
// no condition.
std::vector<std::int32_t> Conds(const CalcRun& run) {
  std::vector<std::int32_t> conds;
  for (std::size_t i = 1; i < run.Means.size(); ++i) conds.push_back(run.Means[i].Cond);
  return conds;
}

TEST(SortMeansTest, SelectionSortIsNotStable) {
  struct Case {
    std::vector<Extended> means;
    std::vector<std::int32_t> conds;
  };
  const std::vector<Case> cases = {
      {{5, 5, 1}, {3, 2, 1}},  // the swap carries column 1 past column 2
      {{3.2L, 1.5L, 2.8L}, {2, 3, 1}},
      {{1, 1, 1}, {1, 2, 3}},
      {{2, 2, 1, 1}, {3, 4, 1, 2}},
      {{4, 3, 2, 1}, {4, 3, 2, 1}},
      {{7, 1, 7, 0, 7}, {4, 2, 3, 1, 5}},
  };
  for (const Case& c : cases) {
    CalcRun run = MakeRun(c.means, 1, 2);
    SortMeans(run);
    EXPECT_EQ(Conds(run), c.conds);
    // Each sorted mean is compared with the one before it, so the loop starts at position 2.
    for (std::size_t i = 2; i < run.Means.size(); ++i) {
      EXPECT_LE(run.Means[i - 1].Mean, run.Means[i].Mean);
    }
    // The sort moves whole entries, so each entry must still carry the mean typed for its
    // condition; Cond is 1-based in input order.
    for (std::size_t i = 1; i < run.Means.size(); ++i) {
      EXPECT_EQ(run.Means[i].Mean, c.means[static_cast<std::size_t>(run.Means[i].Cond) - 1]);
    }
  }
}

// A = 5 at 5 %: the searches for 4 and 3 and 2 means in that order, the first at alpha with
// the first caption, the later ones at 1 - 0.95^(r/5) with the other caption.
TEST(OrderMeansAndCriticalsTest, FiveMeansAtFivePercent) {
  CapturedReport* report = nullptr;
  // Nu matches A * (n - 1) here, 5 * 7 = 35; the same holds for 3 * 2 = 6 and 5 * 1 = 5 below.
  CalcRun run = MakeRun({3.2L, 1.5L, 2.8L, 9, 0}, 1, 8, &report);  // Nu = 35
  FakeServices services;
  services.q_by_r = {{4, 3.8L}, {3, 3.7L}, {2, 3.4L}};
  FakePlatform platform;
  OrderMeansAndCriticals(run, services.Services(), platform);

  // Only r = 4, 3 and 2 are sought; the full range of five means never gets a search of its own.
  ASSERT_EQ(services.q_calls.size(), 3u);
  EXPECT_EQ(services.q_calls[0].r, 4);
  EXPECT_EQ(services.q_calls[0].nu, 35);
  EXPECT_EQ(services.q_calls[0].caption, " a = 4   nu = 35");
  EXPECT_EQ(services.q_calls[0].alpha, 0.05L);
  EXPECT_EQ(services.q_calls[1].r, 3);
  EXPECT_EQ(services.q_calls[1].caption, "  a = 3  nu = 35");
  // 1 - 0.95^(3/5) is about 0.030307, which the report prints as 3.0307%.
  EXPECT_TRUE(NearRel(1 - std::pow(0.95L, 0.6L), services.q_calls[1].alpha, 1e-15L));
  EXPECT_EQ(services.q_calls[2].r, 2);
  EXPECT_EQ(services.q_calls[2].caption, "  a = 2  nu = 35");
  EXPECT_TRUE(NearRel(1 - std::pow(0.95L, 0.4L), services.q_calls[2].alpha, 1e-15L));
  // The full range takes the value found for four means.
  EXPECT_EQ(run.QCrit[5], 3.8L);
  // Each level comes with its complement 0.95^(r/5), to its own digits.
  EXPECT_EQ(services.q_calls[0].complement, 0.95L);
  EXPECT_TRUE(NearRel(std::pow(0.95L, 0.6L), services.q_calls[1].complement, 1e-18L));
  EXPECT_TRUE(NearRel(std::pow(0.95L, 0.4L), services.q_calls[2].complement, 1e-18L));

  EXPECT_EQ(report->lines, (std::vector<std::string>{
                               "",
                               "After sorting mean values...",
                               Blanks(29) + "my[5] = 0",
                               Blanks(29) + "my[2] = 1.5",
                               Blanks(29) + "my[3] = 2.8",
                               Blanks(29) + "my[1] = 3.2",
                               Blanks(29) + "my[4] = 9",
                               "",
                               "r =  5   q = 3.8    Alpha = 5%",
                               "r =  4   q = 3.8    Alpha = 5%",
                               "r =  3   q = 3.7    Alpha = 3.0307%",
                               "r =  2   q = 3.4    Alpha = 2.0308%",
                           }));
}

TEST(OrderMeansAndCriticalsTest, TwoMeansSeekNothingAndKeepAZeroCriticalValue) {
  CapturedReport* report = nullptr;
  CalcRun run = MakeRun({2, 1}, 1, 3, &report);
  FakeServices services;
  FakePlatform platform;
  OrderMeansAndCriticals(run, services.Services(), platform);
  // Two means give nothing to search, so the only range keeps q = 0 at plain alpha.
  EXPECT_TRUE(services.q_calls.empty());
  EXPECT_EQ(report->lines.back(), "r =  2   q = 0    Alpha = 5%");
  // Six lines: a blank, the heading, two mean lines, a blank and the one range line.
  EXPECT_EQ(report->lines.size(), 6u);
}

TEST(OrderMeansAndCriticalsTest, ThreeMeansOneSearchAndNothingToReplace) {
  CapturedReport* report = nullptr;
  CalcRun run = MakeRun({2, 1, 3}, 1, 3, &report);
  FakeServices services;
  services.q_by_r = {{2, 3.1L}};
  FakePlatform platform;
  OrderMeansAndCriticals(run, services.Services(), platform);
  ASSERT_EQ(services.q_calls.size(), 1u);
  // The single search uses the first caption and plain alpha, and r = 3 copies its result.
  EXPECT_EQ(services.q_calls[0].caption, " a = 2   nu = 6");
  EXPECT_EQ(services.q_calls[0].alpha, 0.05L);
  EXPECT_EQ(run.QCrit[3], run.QCrit[2]);
  EXPECT_EQ(report->lines.back(), "r =  2   q = 3.1    Alpha = 5%");
}

// QCrit[3] below QCrit[2] is raised to it, and QCrit[4], above the old QCrit[3] but below the
// new one, in turn; the full range keeps the value of A - 1 means and is raised with it.
TEST(OrderMeansAndCriticalsTest, RaisedValuesAreListedAgain) {
  CapturedReport* report = nullptr;
  CalcRun run = MakeRun({1, 2, 3, 4, 5}, 1, 2, &report);  // Nu = 5
  FakeServices services;
  services.q_by_r = {{4, 4.8L}, {3, 4.6L}, {2, 4.9L}};
  FakePlatform platform;
  OrderMeansAndCriticals(run, services.Services(), platform);
  // Eight lines come before the tail (blank, heading, five means, blank); the replaced block adds
  // a blank, a heading and four lines.
  ASSERT_EQ(report->lines.size(), 18u);
  const std::vector<std::string> tail(report->lines.begin() + 8, report->lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "r =  5   q = 4.8    Alpha = 5%",
                      "r =  4   q = 4.8    Alpha = 5%",
                      "r =  3   q = 4.6    Alpha = 3.0307%",
                      "r =  2   q = 4.9    Alpha = 2.0308%",
                      "",
                      "Replaced q values =",
                      "r =  5   q = 4.9    Alpha = 5%",
                      "r =  4   q = 4.9    Alpha = 5%",
                      "r =  3   q = 4.9    Alpha = 3.0307%",
                      "r =  2   q = 4.9    Alpha = 2.0308%",
                  }));
}

TEST(ReplacementRuleTest, RaisesOnlyWhereStrictlyBelow) {
  CalcRun run = MakeRun({1, 2, 3, 4, 5, 6}, 1, 2);
  // QCrit is indexed by range size: 3.4 at r = 5 lies below 3.5 at r = 4 and is raised, while
  // equal values are left alone.
  run.QCrit = {0, 0, 3.0L, 3.5L, 3.5L, 3.4L, 3.6L};
  EXPECT_TRUE(ApplyReplacementRule(run));
  EXPECT_EQ(run.QCrit, (std::vector<Extended>{0, 0, 3.0L, 3.5L, 3.5L, 3.5L, 3.6L}));
  // A second pass finds nothing below its neighbour and returns false, so the result says whether
  // anything was raised.
  EXPECT_FALSE(ApplyReplacementRule(run));
}

TEST(RangeLevelTest, FourMeansAtFivePercent) {
  // 1 - sqrt(0.95) to 40 digits (Python decimal); the ln/exp chain keeps about 17 of them.
  EXPECT_TRUE(NearRel(0.02532056551910360931615868L, RangeLevel(0.05L, 2, 4), 1e-16L));
  EXPECT_TRUE(NearRel(0.03030721741231925418525959L, RangeLevel(0.05L, 3, 5), 1e-16L));
}

TEST(RangeLevelTest, StrictAlphaKeepsItsDigits) {
  // 1 - (1 - alpha)^s = s*alpha*(1 + (1 - s)*alpha/2 + ...): for these alphas the level is
  // s*alpha to far better than the tolerance. 1 - alpha in 80 bits would lose them all.
  struct Case {
    Extended alpha;
    std::int32_t r, a;
  };
  for (const Case c :
       {Case{1e-10L, 2, 30}, Case{1e-15L, 2, 30}, Case{1e-20L, 29, 30}, Case{1e-20L, 2, 10001}}) {
    // share is r / a; for example, 29 / 30 with alpha 1e-20 expects a level of about 9.67e-21.
    const Extended share = static_cast<Extended>(c.r) / c.a;
    EXPECT_TRUE(NearRel(share * c.alpha, RangeLevel(c.alpha, c.r, c.a), 1e-9L))
        << "alpha " << static_cast<double>(c.alpha) << ", r " << c.r << ", a " << c.a;
  }
}

}  // namespace
}  // namespace regwfq::analysis::testing
