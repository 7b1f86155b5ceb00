/*
 * Checks OmnibusFStatistic against a published value. Also checks OmnibusFTest's report lines, its
 * verdict and its stored critical value, with the F quantile taken from FakeServices.
 */
#include "analysis/omnibus_f.h"

#include <gtest/gtest.h>

#include "common/near.h"
#include "fakes.h"

namespace regwfq::analysis::testing {
namespace {

// Howell's morphine data: the published F is 27.325 (N = 8, MSWG = 32, five means).
TEST(OmnibusFTest, StatisticOfThePublishedExample) {
  CalcRun run = MakeRun({4, 10, 11, 24, 29}, 32, 8);
  EXPECT_TRUE(NearRel(27.325L, OmnibusFStatistic(run), 1e-15L));
}

TEST(OmnibusFTest, LinesOfASignificantTest) {
  CapturedReport* report = nullptr;
  CalcRun run = MakeRun({1, 2, 6}, 1.5L, 10, &report);
  run.Alpha = 0.025L;
  FakeServices services;
  // The faked critical value lies below the statistic 46.667, so the run is significant and keeps
  // this value in FCrit.
  services.f_value = 4.2545L;
  // N * sum (m - 3)^2 / (2 * 1.5) = 10 * 14 / 3
  EXPECT_TRUE(OmnibusFTest(run, services.Services(), *std::make_unique<FakePlatform>()));
  // Here nu equals a * (N - 1) = 3 * 9 = 27, which is printed again as df2.
  EXPECT_EQ(report->lines, (std::vector<std::string>{
                               "",
                               "Alpha = 2.5%",
                               "a     = 3",
                               "nu    = 27",
                               "F     = 4.255    df1 = 2   df2 = 27",
                               "",
                               "F test statistic = 46.667",
                               "",
                               "The Omnibus F test is Significant.",
                               "",
                               "The REGW FQ procedure started.",
                           }));
  EXPECT_EQ(run.FCrit, 4.2545L);
}

TEST(OmnibusFTest, EqualMeansAreNotSignificant) {
  CapturedReport* report = nullptr;
  // Equal means give a statistic of zero, and with Alpha not set the report shows 5%.
  CalcRun run = MakeRun({3.3L, 3.3L, 3.3L, 3.3L}, 2, 5, &report);
  FakeServices services;
  FakePlatform platform;
  EXPECT_FALSE(OmnibusFTest(run, services.Services(), platform));
  // A non-significant run writes nine lines and ends at the verdict, with no line starting the
  // procedure.
  ASSERT_EQ(report->lines.size(), 9u);
  EXPECT_EQ(report->lines[1], "Alpha = 5%");
  EXPECT_EQ(report->lines[7], "");
  EXPECT_EQ(report->lines[8], "The Omnibus F test is Not Significant");
}

TEST(OmnibusFTest, StatisticEqualToTheCriticalValueIsSignificant) {
  CalcRun run = MakeRun({1, 2, 6}, 1.5L, 10);
  FakeServices services;
  // The critical value equals the statistic, so passing shows that a tie counts as significant.
  services.f_value = OmnibusFStatistic(run);
  FakePlatform platform;
  EXPECT_TRUE(OmnibusFTest(run, services.Services(), platform));
}

}  // namespace
}  // namespace regwfq::analysis::testing
