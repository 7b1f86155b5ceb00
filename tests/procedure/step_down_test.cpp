#include "procedure/step_down.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "procedure/range_criticals.h"
#include "procedure/report_lines.h"
#include "distributions/float_faults.h"
#include "common/fakes.h"

namespace regwfq::analysis::testing {
namespace {

using RR = RangeResult;

struct Expected {
  std::int32_t L, R;
  RR rslt;
};

// The nodes of every list, largest ranges first, each list in its own order.
std::vector<Expected> Nodes(const CalcRun& run) {
  std::vector<Expected> nodes;
  for (std::int32_t r = run.A; r >= 2; --r) {
    for (const RangeNode& n : run.RangeLists[static_cast<std::size_t>(r)]) {
      nodes.push_back({n.L, n.R, n.Rslt});
    }
  }
  return nodes;
}

void ExpectNodes(const CalcRun& run, const std::vector<Expected>& expected) {
  const std::vector<Expected> actual = Nodes(run);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actual[i].L, expected[i].L);
    EXPECT_EQ(actual[i].R, expected[i].R);
    EXPECT_EQ(ResultName(actual[i].rslt), ResultName(expected[i].rslt));
  }
}

// MSWG 2 and N 2 make the standard error 1, so a q statistic is a difference of two means.
CalcRun SortedRun(const std::vector<Extended>& means, const std::vector<Extended>& qcrit,
                  CapturedReport** report = nullptr) {
  CalcRun run = MakeRun(means, 2, 2, report);
  run.QCrit = qcrit;
  return run;
}

TEST(TestRangeTest, StatisticAndVerdict) {
  CalcRun run = MakeRun({1, 4, 9}, 8, 2);  // standard error 2
  run.QCrit = {0, 0, 1.5L, 4.0L};
  RangeTest t = TestRange(run, 1, 3);
  EXPECT_EQ(t.Q, 4.0L);
  EXPECT_EQ(ResultName(t.Verdict), "SIG");  // equal to the critical value
  t = TestRange(run, 1, 2);
  EXPECT_EQ(t.Q, 1.5L);
  EXPECT_EQ(ResultName(t.Verdict), "SIG");
  run.QCrit[2] = 1.5000000001L;
  EXPECT_EQ(ResultName(TestRange(run, 1, 2).Verdict), "NSIG");
}

// The ordering and the q statistics use only comparisons and differences of two means, which
// are exact for means that share an offset: Howell's means in a shuffled order, shifted as far
// as 1e12 (and scaled by powers of two, with MSWG scaled by the square), sort the same way and
// give the same q statistics as the plain ones (standard error 2 * scale).
TEST(TestRangeTest, SharedOffsetLeavesOrderAndStatistics) {
  const int howell[] = {29, 4, 24, 10, 11};
  const std::vector<std::int32_t> order = {2, 4, 5, 3, 1};
  for (Extended scale : {1.0L, 0x1p-10L, 0x1p10L}) {
    for (Extended offset : {0.0L, 1e6L, -1e9L, 1e11L, 1e12L}) {
      SCOPED_TRACE(::testing::Message() << "offset " << static_cast<double>(offset) << ", scale "
                                        << static_cast<double>(scale));
      std::vector<Extended> means;
      for (int m : howell) means.push_back(offset + scale * m);
      CalcRun run = MakeRun(means, 32 * scale * scale, 8);
      SortMeans(run);
      std::vector<std::int32_t> conds;
      for (std::int32_t i = 1; i <= run.A; ++i) conds.push_back(run.Means[i].Cond);
      EXPECT_EQ(conds, order);
      run.QCrit.assign(6, 0);
      for (std::int32_t L = 1; L < run.A; ++L) {
        for (std::int32_t R = L + 1; R <= run.A; ++R) {
          const Extended expected = (howell[order[R - 1] - 1] - howell[order[L - 1] - 1]) / 2.0L;
          EXPECT_EQ(TestRange(run, L, R).Q, expected) << "<" << L << "," << R << ">";
        }
      }
    }
  }
}

TEST(TestRangeTest, StandardErrorUnderflowingToZeroIsAFault) {
  CalcRun run = MakeRun({1, 4}, 1e-4950L, 10);
  try {
    TestRange(run, 1, 2);
    FAIL() << "no exception";
  } catch (const distributions::EMathError& e) {
    EXPECT_NE(std::string(e.what()).find("<1,2>"), std::string::npos) << e.what();
  }
}

TEST(StepDownTest, CasesOfTheProcedure) {
  struct Case {
    const char* what;
    std::vector<Extended> means, qcrit;
    std::vector<Expected> nodes;
  };
  const std::vector<Case> cases = {
      {"two means against the zero critical value", {1, 1}, {0, 0, 0}, {{1, 2, RR::Significant}}},
      {"three means: order of the lists",
       {0, 5, 10},
       {0, 0, 1, 1},
       {{1, 3, RR::Significant}, {1, 2, RR::Significant}, {2, 3, RR::Significant}}},
      {"four means, all significant",
       {0, 5, 10, 15},
       {0, 0, 1, 1, 1},
       {{1, 4, RR::Significant},
        {1, 3, RR::Significant},
        {2, 4, RR::Significant},
        {1, 2, RR::Significant},
        {2, 3, RR::Significant},
        {3, 4, RR::Significant}}},
      {"full range not significant",
       {0, 1, 2, 10},
       {0, 0, 1, 1, 11},
       {{1, 4, RR::NotSignificant},
        {1, 3, RR::NotSignificantInherited},
        {2, 4, RR::NotSignificantInherited},
        {1, 2, RR::NotSignificantInherited},
        {2, 3, RR::NotSignificantInherited},
        {3, 4, RR::NotSignificantInherited}}},
      // (1,3) not significant: (1,2) and (2,3) NSIGI; (2,3) reached again from (2,4) stays.
      {"left inner range not significant",
       {0, 1, 2, 10},
       {0, 0, 3, 5, 5},
       {{1, 4, RR::Significant},
        {1, 3, RR::NotSignificant},
        {2, 4, RR::Significant},
        {1, 2, RR::NotSignificantInherited},
        {2, 3, RR::NotSignificantInherited},
        {3, 4, RR::Significant}}},
      // (2,3) is first recorded SIG from (1,3) and ends NSIGI when reached from (2,4).
      {"SIG overwritten by NSIGI",
       {0, 5, 10, 11},
       {0, 0, 4, 7, 7},
       {{1, 4, RR::Significant},
        {1, 3, RR::Significant},
        {2, 4, RR::NotSignificant},
        {1, 2, RR::Significant},
        {2, 3, RR::NotSignificantInherited},
        {3, 4, RR::NotSignificantInherited}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CalcRun run = SortedRun(c.means, c.qcrit);
    FakePlatform platform;
    StepDown(run, 1, run.A, RR::Significant, platform);
    ExpectNodes(run, c.nodes);
    EXPECT_TRUE(platform.Messages().empty());
  }
}

TEST(StepDownTest, EveryNodeKeepsItsOwnStatistic) {
  CalcRun run = SortedRun({0, 1, 3, 10}, {0, 0, 1, 1, 11});
  FakePlatform platform;
  StepDown(run, 1, 4, RR::Significant, platform);
  EXPECT_EQ(run.RangeLists[3][0].Q, 3.0L);
  EXPECT_EQ(run.RangeLists[3][1].Q, 9.0L);
  EXPECT_EQ(run.RangeLists[2][2].Q, 7.0L);
}

TEST(StepDownTest, ParentResultOutsideTheProcedureIsReportedAndStoredAsNsigi) {
  CalcRun run = SortedRun({0, 5, 10}, {0, 0, 1, 1});
  FakePlatform platform;
  StepDown(run, 1, 3, RR::NotTested, platform);
  EXPECT_EQ(platform.Messages(), std::vector<std::string>{"InValid Value for Rslt"});
  EXPECT_TRUE(platform.TerminateRequested());
  ExpectNodes(run, {{1, 3, RR::NotSignificantInherited},
                    {1, 2, RR::NotSignificantInherited},
                    {2, 3, RR::NotSignificantInherited}});
}

TEST(StepDownTestsTest, SectionListsLargestRangesFirst) {
  CapturedReport* report = nullptr;
  CalcRun run = SortedRun({1.5L, 2.8L, 3.2L}, {0, 0, 1, 1}, &report);
  run.Means[1].Cond = 2;
  run.Means[2].Cond = 3;
  run.Means[3].Cond = 1;
  FakePlatform platform;
  StepDownTests(run, platform);
  EXPECT_EQ(report->lines, (std::vector<std::string>{
                               "",
                               "q statistics",
                               "",
                               "<L,R> = <1,3> --> <<Mean[2],Mean[1]>   q = 1.7  ==> SIG  r = 3",
                               "<L,R> = <1,2> --> <<Mean[2],Mean[3]>   q = 1.3  ==> SIG  r = 2",
                               "<L,R> = <2,3> --> <<Mean[3],Mean[1]>   q = 0.4  ==> NSIG  r = 2",
                           }));
}

// A direct transcription of the procedure, re-walking every range reached again from a range
// that is not significant; exponential, so only for small A. Kept apart from the library on
// purpose: the library's shortcut must give the same lists, in the same order.
struct Transcription {
  const CalcRun& run;
  std::vector<RangeList> lists;
  long calls = 0;

  void StepDown(std::int32_t L, std::int32_t R, RR parent) {
    ++calls;
    RangeList& list = lists[static_cast<std::size_t>(R - L + 1)];
    for (RangeNode& node : list) {
      if (node.L == L && node.R == R) {
        if (parent == RR::Significant) return;
        node.Rslt = RR::NotSignificantInherited;
        if (R - L >= 2) {
          StepDown(L, R - 1, RR::NotSignificantInherited);
          StepDown(L + 1, R, RR::NotSignificantInherited);
        }
        return;
      }
    }
    const RangeTest t = TestRange(run, L, R);
    const RR rslt = parent == RR::Significant ? t.Verdict : RR::NotSignificantInherited;
    list.push_back(RangeNode{L, R, t.Q, rslt});
    if (R - L >= 2) {
      StepDown(L, R - 1, rslt);
      StepDown(L + 1, R, rslt);
    }
  }
};

TEST(StepDownTest, TranscriptionCountsTheCallsOfTheProcedure) {
  // 2^(A-1) - 1 calls with the full range not significant, (A-1)(A-2) + 1 with all significant.
  for (const bool significant : {false, true}) {
    CalcRun run =
        SortedRun({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, std::vector<Extended>(11, significant ? 0 : 100));
    Transcription t{run, std::vector<RangeList>(11), 0};
    t.StepDown(1, 10, RR::Significant);
    EXPECT_EQ(t.calls, significant ? 73 : 511);
  }
}

// Random means (with ties) and random critical values, non-decreasing in r as the replacement
// rule leaves them or not: every list, its order, every Q and every result must agree.
TEST(StepDownTest, SameListsAsTheDirectTranscription) {
  std::mt19937 gen(20240611);
  std::uniform_int_distribution<int> mean_digit(0, 40);
  std::uniform_real_distribution<double> crit(0.0, 12.0);
  long compared = 0;
  for (int trial = 0; trial < 600; ++trial) {
    const auto a = static_cast<std::int32_t>(2 + trial % 11);  // 2..12
    std::vector<Extended> means;
    for (std::int32_t i = 0; i < a; ++i) means.push_back(mean_digit(gen) * 0.25L);
    std::sort(means.begin(), means.end());
    std::vector<Extended> qcrit(static_cast<std::size_t>(a) + 1, 0.0L);
    for (std::int32_t r = 2; r <= a; ++r) qcrit[static_cast<std::size_t>(r)] = crit(gen);
    if (trial % 2 == 0) std::sort(qcrit.begin() + 2, qcrit.end());
    CalcRun run = SortedRun(means, qcrit);
    FakePlatform platform;
    StepDown(run, 1, a, RR::Significant, platform);
    Transcription t{run, std::vector<RangeList>(static_cast<std::size_t>(a) + 1), 0};
    t.StepDown(1, a, RR::Significant);
    for (std::int32_t r = 2; r <= a; ++r) {
      const RangeList& mine = run.RangeLists[static_cast<std::size_t>(r)];
      const RangeList& theirs = t.lists[static_cast<std::size_t>(r)];
      ASSERT_EQ(mine.size(), theirs.size()) << "trial " << trial << " r " << r;
      ASSERT_EQ(mine.size(), static_cast<std::size_t>(a - r + 1));
      for (std::size_t i = 0; i < mine.size(); ++i) {
        ASSERT_EQ(mine[i].L, theirs[i].L) << "trial " << trial;
        ASSERT_EQ(mine[i].R, theirs[i].R) << "trial " << trial;
        ASSERT_EQ(mine[i].Q, theirs[i].Q) << "trial " << trial;
        ASSERT_EQ(ResultName(mine[i].Rslt), ResultName(theirs[i].Rslt)) << "trial " << trial;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 10000);
}

// 60 conditions with no range significant: re-walking would take 2^59 calls. The bound is
// only a sanity check against a hang; the figure is measured in bench/bench_step_down.
TEST(StepDownTest, SixtyConditionsNotSignificantFinish) {
  std::vector<Extended> means;
  for (int i = 0; i < 60; ++i) means.push_back(i * 0.01L);
  CalcRun run = SortedRun(means, std::vector<Extended>(61, 1000));
  FakePlatform platform;
  const auto start = std::chrono::steady_clock::now();
  StepDown(run, 1, 60, RR::Significant, platform);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::seconds(10));
  for (std::int32_t r = 2; r <= 60; ++r) {
    const RangeList& list = run.RangeLists[static_cast<std::size_t>(r)];
    ASSERT_EQ(list.size(), static_cast<std::size_t>(61 - r));
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].L, static_cast<std::int32_t>(i + 1));
      EXPECT_EQ(ResultName(list[i].Rslt), r == 60 ? "NSIG" : "NSIGI");
    }
  }
}

}  // namespace
}  // namespace regwfq::analysis::testing
