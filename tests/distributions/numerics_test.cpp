#include "distributions/numerics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/near.h"

namespace regwfq::distributions {
namespace {

const Extended kSqrtPi = std::sqrt(std::numbers::pi_v<Extended>);

TEST(NormalArea, IsZeroAtZeroAndEvenInX) {
  EXPECT_EQ(NormalArea(0), 0);
  for (Extended x : {0.3L, 1.0L, 2.5L, 6.8L, 7.5L, 40.0L}) {
    EXPECT_EQ(NormalArea(-x), NormalArea(x)) << static_cast<double>(x);
  }
}

TEST(NormalArea, BranchesMeetAt6Point8) {
  // The series ends at 6.8, the continued fraction takes over above it.
  EXPECT_NEAR(static_cast<double>(NormalArea(6.8L)),
              static_cast<double>(NormalArea(6.8L + 1e-15L)), 1e-14);
  EXPECT_NEAR(static_cast<double>(0.5L - NormalArea(6.8000001L)),
              0.5 * std::erfc(6.8000001 / std::sqrt(2.0)), 1e-14);
}

TEST(NormalArea, SeriesStopsEarlyNear6Point56) {
  // An accidentally small term ends the series at 6.56: the area is 5.15e-12 off (the same
  // series in 40-digit arithmetic stops there too), while its neighbours are exact.
  const auto error = [](Extended x) {
    return NormalArea(x) - 0.5L * std::erf(x / std::sqrt(Extended{2}));
  };
  EXPECT_NEAR(static_cast<double>(error(6.56L)), 5.15e-12, 0.01e-12);
  EXPECT_LT(std::fabs(error(6.55L)), 1e-16L);
  EXPECT_LT(std::fabs(error(6.57L)), 1e-16L);
}

TEST(CumNormal, KnownValuesAndRange) {
  EXPECT_EQ(CumNormal(0), 0.5L);
  EXPECT_TRUE(NearRel(0.975002104851780L, CumNormal(1.96L), 1e-15L));
  EXPECT_TRUE(NearRel(0.5L * std::erfc(1 / std::sqrt(Extended{2})), CumNormal(-1), 1e-14L));
  EXPECT_EQ(CumNormal(-10), 0);  // the lower tail is formed by subtraction from 0.5
  for (Extended x = -12; x <= 12; x += 0.37L) {
    const Extended p = CumNormal(x);
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 1);
  }
}

TEST(NormalDensity, PeakAndCutOff) {
  EXPECT_TRUE(NearRel(1 / std::sqrt(2 * std::numbers::pi_v<Extended>), NormalDensity(0), 1e-18L));
  EXPECT_EQ(NormalDensity(11351), 0);
  EXPECT_EQ(NormalDensity(-11351), 0);
  EXPECT_EQ(NormalDensity(200), 0);  // silent underflow
}

TEST(GammaHalf, HalfIntegersAndItsThresholds) {
  EXPECT_EQ(GammaHalf(0.5L), kSqrtPi);
  EXPECT_EQ(GammaHalf(1), 1);
  EXPECT_TRUE(NearRel(0.75L * kSqrtPi, GammaHalf(2.5L), 1e-18L));
  EXPECT_EQ(GammaHalf(5), 24);
  EXPECT_EQ(GammaHalf(1.25L), 1);  // the tests are 1.25 and 0.75, not 1 and 0.5
  EXPECT_EQ(GammaHalf(0.75L), kSqrtPi);
  EXPECT_TRUE(std::isfinite(GammaHalf(1755.5L)));
  EXPECT_TRUE(std::isinf(GammaHalf(1756)));
}

TEST(GuardedPower, Guards) {
  EXPECT_EQ(GuardedPower(0, 0), 1);
  EXPECT_EQ(GuardedPower(0, 2), 0);
  EXPECT_EQ(GuardedPower(-0.5L, 3), 0);  // not −1/8
  EXPECT_EQ(GuardedPower(0.001L, 2000), 0);  // 2000·ln 0.001 is below −11356
  EXPECT_TRUE(NearRel(0.125L, GuardedPower(0.5L, 3), 1e-18L));
  EXPECT_TRUE(NearRel(std::sqrt(Extended{2}), PowerOf(2, 0.5L), 1e-18L));
}

TEST(LogGamma, StirlingFormsAgreeWithTheLibrary) {
  for (Extended z : {0.5L, 1.0L, 3.5L, 9.5L, 10.0L, 27.5L, 1427.0L, 5e5L}) {
    const Extended direct = LogGamma(z);
    const Extended viaRemainder = (z - 0.5L) * std::log(z) - z +
                                  0.5L * std::log(2 * std::numbers::pi_v<Extended>) +
                                  StirlingRemainder(z);
    EXPECT_TRUE(NearRel(direct, viaRemainder, 1e-17L)) << static_cast<double>(z);
  }
  // Γ(b + 1)/Γ(b) = b and Γ(b + 2)/Γ(b) = b(b + 1), also where lnΓ itself is huge.
  for (Extended b : {0.5L, 4.5L, 12.0L, 1e6L, 1e9L}) {
    EXPECT_TRUE(NearRel(std::log(b), LogGammaRatio(b, 1), 1e-17L)) << static_cast<double>(b);
    EXPECT_TRUE(NearRel(std::log(b * (b + 1)), LogGammaRatio(b, 2), 1e-17L));
  }
}

}  // namespace
}  // namespace regwfq::distributions
