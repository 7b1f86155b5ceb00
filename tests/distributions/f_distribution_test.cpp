#include "distributions/f_distribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/near.h"

namespace regwfq::distributions {
namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;

// Closed forms of the upper alpha point, each formed without cancellation:
//   df1 = 2:  P(F > x) = (1 + 2x/df2)^(−df2/2)
//   df2 = 2:  P(F <= x) = (df1·x/(df1·x + 2))^(df1/2)
//   df1 = df2 = 1:  P(F > x) = 1 − (2/π)·arctan √x
long double TwoNumeratorPoint(std::int32_t df2, long double alpha) {
  return df2 / 2.0L * std::expm1(-(2.0L / df2) * std::log(alpha));
}
long double TwoDenominatorPoint(std::int32_t df1, long double alpha) {
  const long double logU = (2.0L / df1) * std::log1p(-alpha);  // u = (1 − alpha)^(2/df1)
  return 2 * std::exp(logU) / (df1 * -std::expm1(logU));
}
long double CauchySquaredPoint(long double alpha) {
  // cot²(π·alpha/2), near alpha = 1 as tan²(π·(1 − alpha)/2), 1 − alpha being exact there.
  const long double t = alpha <= 0.5L ? 1 / std::tan(kPi * alpha / 2) : std::tan(kPi * (1 - alpha) / 2);
  return t * t;
}

constexpr long double kAlphas[] = {1e-20L, 1e-10L, 0.05L, 0.5L, 0.99L, 0.999999L};

TEST(FDistribution, UpperPointsMatchTheClosedForms) {
  for (const long double alpha : kAlphas) {
    SCOPED_TRACE(static_cast<double>(alpha));
    for (const std::int32_t df : {1, 2, 3, 100, 1000000, 2147483647}) {
      EXPECT_TRUE(NearRel(TwoNumeratorPoint(df, alpha), isf(f_distribution{2, df}, alpha), 1e-15L))
          << "df2 " << df;
      EXPECT_TRUE(
          NearRel(TwoDenominatorPoint(df, alpha), isf(f_distribution{df, 2}, alpha), 1e-15L))
          << "df1 " << df;
    }
    EXPECT_TRUE(NearRel(CauchySquaredPoint(alpha), isf(f_distribution{1, 1}, alpha), 1e-15L));
  }
}

TEST(FDistribution, TailsAreEachRelativeAndAddUpToOne) {
  const f_distribution d{2, 2147483647};
  // P(F > x) = exp(−x) in the limit; far out it keeps its digits where 1 − cdf is 0.
  const long double x = 300;
  EXPECT_TRUE(NearRel(std::pow(1 + 2 * x / 2147483647, -2147483647 / 2.0L), sf(d, x), 1e-15L));
  EXPECT_EQ(cdf(d, x), 1);
  for (const long double y : {0.01L, 0.5L, 1.0L, 3.0L}) {
    EXPECT_NEAR(1.0L, cdf(f_distribution{5, 7}, y) + sf(f_distribution{5, 7}, y), 4e-19L);
  }
  EXPECT_EQ(cdf(d, 0), 0);
  EXPECT_EQ(sf(d, -1), 1);
}

TEST(FDistribution, AnAlphaNearOneUsesItsComplement) {
  // 1 − alpha of an Extended alpha near 1 keeps only some 1e-13 of its relative digits;
  // the complement given with it keeps them all.
  const long double complement = 1e-6L;
  const long double u = std::pow(complement, 2.0L / 7);  // (1 − alpha)^(2/df1) for df2 = 2
  EXPECT_TRUE(NearRel(2 * u / (7 * (1 - u)), UpperQuantile(f_distribution{7, 2}, 0.999999L, complement),
                      1e-15L));
}

TEST(FDistribution, CriticalValuesFallAsTheDenominatorDegreesGrow) {
  long double before = isf(f_distribution{3, 2147483647 - 40}, 0.05L);
  for (std::int32_t df2 = 2147483647 - 39; df2 > 0 && df2 <= 2147483647 - 30; ++df2) {
    const long double x = isf(f_distribution{3, df2}, 0.05L);
    // A step of df2 here moves x by some 2e-19 of itself, at the last bit: it must never rise
    // by more than rounding.
    EXPECT_LE(x, before * (1 + 4 * std::numeric_limits<long double>::epsilon())) << df2;
    before = x;
  }
}

}  // namespace
}  // namespace regwfq::distributions
