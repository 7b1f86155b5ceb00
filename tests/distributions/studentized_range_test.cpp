#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/near.h"
#include "distributions/numerics.h"
#include "distributions/recording_observer.h"
#include "distributions/useek_qs.h"

namespace regwfq::distributions {
namespace {

const Extended kSqrt2 = std::sqrt(Extended{2});

TukeyState State(std::int32_t r, std::int32_t nu) {
  TukeyState st;
  st.TukeyR = r;
  st.TukeyNu = nu;
  InitSDensity(st);
  return st;
}

TEST(SDensity, NuOneIsTheHalfNormal) {
  const TukeyState st = State(3, 1);
  EXPECT_TRUE(NearRel(std::sqrt(2 / std::numbers::pi_v<Extended>), st.SConst, 1e-18L));
  for (Extended s : {0.1L, 1.0L, 2.5L}) {
    EXPECT_TRUE(NearRel(2 * NormalDensity(s), SDensity(st, s), 1e-17L));
  }
}

TEST(SDensity, LogarithmicFormAgreesWithTheLiteralOne) {
  // Above ν = 2854 only the logarithmic form exists; below, both must give the same density.
  for (std::int32_t nu : {1, 7, 120, 1000, 2854}) {
    TukeyState literal = State(3, nu);
    TukeyState logForm = literal;
    logForm.LogSDensity = true;
    logForm.LogSConst = 0.5L * std::log(Extended(nu) / std::numbers::pi_v<Extended>) -
                        StirlingRemainder(Extended(nu) / 2);
    const Extended sd = 1 / std::sqrt(2 * Extended(nu));
    for (Extended k : {-3.0L, -1.0L, 0.0L, 0.5L, 2.0L}) {
      const Extended s = 1 + k * sd;
      if (s <= 0) continue;
      EXPECT_TRUE(NearRel(SDensity(literal, s), SDensity(logForm, s), 1e-13L))
          << "nu " << nu << " s " << static_cast<double>(s);
    }
  }
}

TEST(SDensity, LargeNuIsANormalisedDensity) {
  // ν = 10^6 and the largest ν: the density of s integrates to 1 over its mapped interval.
  for (std::int32_t nu : {1000000, 2147483647}) {
    const TukeyState st = State(3, nu);
    const Extended sd = 1 / std::sqrt(2 * Extended(nu));
    Extended sum = 0;
    const int n = 4000;
    const Extended h = 20 * sd / n;
    for (int i = 0; i < n; ++i) sum += SDensity(st, 1 - 10 * sd + (i + 0.5L) * h) * h;
    EXPECT_TRUE(NearRel(1, sum, 1e-9L)) << nu;
  }
}

TEST(CumTukeyEN, AtZeroIsExactlyZeroAfterThe21ForcedSteps) {
  RecordingObserver observer;
  TukeyState st = State(3, 10);
  st.Observer = &observer;
  EXPECT_EQ(CumTukeyEN(st, 0), 0);
  EXPECT_EQ(observer.checkpoints, 21);
}

TEST(CumTukeyEN, TabulatedFivePercentPointsAndOneLogLineEach) {
  // Printed 5 % points: r = 3, ν = 10 at 3.877; r = 10, ν = 20 at 5.008; r = 2, ν = 5 at 3.635.
  struct Case {
    std::int32_t r, nu;
    Extended q;
  };
  for (const Case& c : {Case{3, 10, 3.877L}, Case{10, 20, 5.008L}, Case{2, 5, 3.635L}}) {
    RecordingObserver observer;
    TukeyState st = State(c.r, c.nu);
    st.Observer = &observer;
    const Extended p = CumTukeyEN(st, c.q / kSqrt2);
    EXPECT_NEAR(static_cast<double>(p), 0.95, 1e-4) << c.r << " " << c.nu;
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_EQ(observer.lines[0].rfind("CumTukeyEN = 0.9", 0), 0u);
  }
}

TEST(CumTukeyEN, FarTailOfOneDegreeOfFreedom) {
  // ν = 1, q at the 0.1 % point (SciPy 1.10 studentized_range.isf(0.001, 5, 1)): the integrands
  // vary in s only below 16/q, a stretch that the coarse cells of [0, 1] in u step over
  // (unbroken, the integration missed over 1e-4 of probability and the quantile came out 13 %
  // too small).
  TukeyState st = State(5, 1);
  EXPECT_NEAR(static_cast<double>(CumTukeyEN(st, 1855.822097949782L / kSqrt2)), 0.999, 1e-11);
}

TEST(DCumTukeyEN, MatchesTheCentralDifferenceAndLogsItsLine) {
  RecordingObserver observer;
  // r = 2: the bracket's exponent in the derivative is 0 and must give the factor 1.
  for (std::int32_t r : {2, 4}) {
    TukeyState st = State(r, 12);
    st.Observer = &observer;
    const Extended x = 2.2L;
    const Extended h = 1e-4L;
    const Extended diff = (CumTukeyEN(st, x + h) - CumTukeyEN(st, x - h)) / (2 * h);
    EXPECT_TRUE(NearRel(diff, DCumTukeyEN(st, x), 1e-6L)) << r;
  }
  EXPECT_EQ(observer.lines.back().rfind("DCumTukeyEN = ", 0), 0u);
}

}  // namespace
}  // namespace regwfq::distributions
