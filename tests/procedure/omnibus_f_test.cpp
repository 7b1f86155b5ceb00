#include "procedure/omnibus_f.h"

#include <gtest/gtest.h>

#include "common/near.h"
#include "common/fakes.h"

namespace regwfq::analysis::testing {
namespace {

// Howell's morphine data: the published F is 27.325 (N = 8, MSWG = 32, five means).
TEST(OmnibusFTest, StatisticOfThePublishedExample) {
  CalcRun run = MakeRun({4, 10, 11, 24, 29}, 32, 8);
  EXPECT_TRUE(NearRel(27.325L, OmnibusFStatistic(run), 1e-15L));
}

// The morphine means scaled by s and shifted by an offset, with MSWG scaled by s^2, keep F =
// 27.325. Scales are powers of two so every mean is exact in 80 bits up to an offset of 1e12;
// the tolerance then covers only a few roundings of the sum of squares.
TEST(OmnibusFTest, SharedOffsetLeavesTheStatistic) {
  const Extended offsets[] = {0, 1e3L, -1e6L, 1e9L, 1e10L, 1e11L, -1e11L, 1e12L};
  const Extended scales[] = {1, 0x1p-10L, 0x1p10L};
  for (Extended scale : scales) {
    for (Extended offset : offsets) {
      std::vector<Extended> means;
      for (int m : {4, 10, 11, 24, 29}) means.push_back(offset + scale * m);
      CalcRun run = MakeRun(means, 32 * scale * scale, 8);
      EXPECT_TRUE(NearRel(27.325L, OmnibusFStatistic(run), 1e-15L))
          << "offset " << static_cast<double>(offset) << ", scale " << static_cast<double>(scale);
    }
  }
}

// Decimal means near a large offset are not exact in binary: the statistic can only be as good
// as the differences of the stored means (about 1e-19 of the offset over the spread of the means).
TEST(OmnibusFTest, DecimalMeansNearALargeOffset) {
  const struct {
    std::vector<Extended> means;
    Extended mswg;
    std::int32_t n;
    Extended f;
    Extended rel_tol;
  } cases[] = {
      // ulp(1e9) / 0.1 is 6e-10, twice that for a square.
      {{1000000000.4L, 1000000000.5L}, 0.01L, 21, 10.5L, 1e-8L},
      {{1000000000.4L, 1000000000.5L, 1000000000.6L}, 0.01L, 21, 21.0L, 1e-8L},
      // The morphine data in units of 1e4 about 1e5: ulp(1e5) / 0.0005 is 3e-11.
      {{100000.0004L, 100000.001L, 100000.0011L, 100000.0024L, 100000.0029L},
       3.2e-7L,
       8,
       27.325L,
       1e-9L},
  };
  for (const auto& c : cases) {
    CalcRun run = MakeRun(c.means, c.mswg, c.n);
    EXPECT_TRUE(NearRel(c.f, OmnibusFStatistic(run), c.rel_tol));
  }
}

TEST(OmnibusFTest, LinesOfASignificantTest) {
  CapturedReport* report = nullptr;
  CalcRun run = MakeRun({1, 2, 6}, 1.5L, 10, &report);
  run.Alpha = 0.025L;
  FakeServices services;
  services.f_value = 4.2545L;
  // N * sum (m - 3)^2 / (2 * 1.5) = 10 * 14 / 3
  EXPECT_TRUE(OmnibusFTest(run, services.Services(), *std::make_unique<FakePlatform>()));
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
  CalcRun run = MakeRun({3.3L, 3.3L, 3.3L, 3.3L}, 2, 5, &report);
  FakeServices services;
  FakePlatform platform;
  EXPECT_FALSE(OmnibusFTest(run, services.Services(), platform));
  ASSERT_EQ(report->lines.size(), 9u);
  EXPECT_EQ(report->lines[1], "Alpha = 5%");
  EXPECT_EQ(report->lines[7], "");
  EXPECT_EQ(report->lines[8], "The Omnibus F test is Not Significant");
}

TEST(OmnibusFTest, StatisticEqualToTheCriticalValueIsSignificant) {
  CalcRun run = MakeRun({1, 2, 6}, 1.5L, 10);
  FakeServices services;
  services.f_value = OmnibusFStatistic(run);
  FakePlatform platform;
  EXPECT_TRUE(OmnibusFTest(run, services.Services(), platform));
}

}  // namespace
}  // namespace regwfq::analysis::testing
