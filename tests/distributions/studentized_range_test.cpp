#include "distributions/studentized_range.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/students_t.hpp>
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/near.h"
#include "distributions/studentized_integral.h"

namespace regwfq::distributions {
namespace {

struct ScipyCdfCase {
  long double q;
  std::int32_t r, nu;
  long double cdf;
};
#include "reference/scipy_cdf_references.inc"

TEST(StudentizedRange, DistributionFunctionMatchesSciPysMpmathData) {
  // The reference holds some 14 digits, and below 1e-24 only an absolute 1e-26 (its own
  // integration's floor: at q = 0.1, r = 20 it is off by factors, and at q = 0.1, r = 10,
  // nu = 50 by 1.6e-14, where mpmath at 30 digits agrees with ours to 1e-15). The smaller tail
  // is compared; 1 − cdf only where it keeps digits.
  for (const ScipyCdfCase& c : kScipyCdfCases) {
    SCOPED_TRACE(::testing::Message() << "q " << static_cast<double>(c.q) << " r " << c.r
                                      << " nu " << c.nu);
    const studentized_range d{c.r, c.nu};
    const long double lower = cdf(d, c.q);
    EXPECT_NEAR(c.cdf, lower, std::max(2e-14L * c.cdf, 1e-24L));
    EXPECT_NEAR(1.0L, lower + sf(d, c.q), 1e-18L);
  }
}

TEST(StudentizedRange, TwoMeansAreRootTwoTimesStudentsT) {
  // For r = 2, Q = √2·|T| with T Student's t on ν: Boost's t quantile is the reference.
  for (const std::int32_t nu : {1, 2, 3, 10, 1000, 1000000, 2147483647}) {
    const boost::math::students_t_distribution<long double> t(nu);
    for (const long double alpha : {1e-20L, 1e-10L, 0.05L, 0.5L, 0.9L, 0.999999L}) {
      const long double expected =
          std::sqrt(2.0L) * boost::math::quantile(boost::math::complement(t, alpha / 2));
      EXPECT_TRUE(NearRel(expected, isf(studentized_range{2, nu}, alpha), 2e-15L))
          << "nu " << nu << " alpha " << static_cast<double>(alpha);
    }
  }
}

TEST(StudentizedRange, QuantilesAreTheRootsOfTheirOwnTails) {
  // The point found lies within 1e-13 of where the tail passes alpha, on both tails' sides.
  const struct {
    std::int32_t r, nu;
    long double alpha;
  } cases[] = {{3, 20, 0.05L},       {10000, 1, 1.1e-5L}, {10000, 2147483647, 1e-20L},
               {5, 3, 0.999999L},    {300, 40, 0.5L},     {20, 2, 1e-3L},
               {1000, 9000, 1e-12L}, {2, 1, 1e-20L}};
  for (const auto& c : cases) {
    const studentized_range d{c.r, c.nu};
    const long double q = isf(d, c.alpha);
    if (c.alpha <= 0.5L) {
      EXPECT_GE(sf(d, q * (1 - 1e-13L)), c.alpha) << c.r << " " << c.nu;
      EXPECT_LE(sf(d, q * (1 + 1e-13L)), c.alpha) << c.r << " " << c.nu;
    } else {
      EXPECT_LE(cdf(d, q * (1 - 1e-13L)), 1 - c.alpha) << c.r << " " << c.nu;
      EXPECT_GE(cdf(d, q * (1 + 1e-13L)), 1 - c.alpha) << c.r << " " << c.nu;
    }
    // 1 − alpha keeps alpha's digits only for alpha well above the rounding of 1.
    if (c.alpha >= 1e-3L) {
      EXPECT_TRUE(NearRel(q, quantile(d, 1 - c.alpha), 1e-15L));
    }
  }
}

TEST(StudentizedRange, DensityIsTheSlopeOfTheDistributionFunction) {
  // A central difference of the smaller tail: its truncation and rounding are some 1e-12.
  const studentized_range d{5, 12};
  for (const long double q : {0.5L, 2.0L, 4.5L, 9.0L}) {
    const long double h = 1e-6L * q;
    const bool upper = sf(d, q) < 0.5L;
    const long double slope = upper ? (sf(d, q - h) - sf(d, q + h)) / (2 * h)
                                    : (cdf(d, q + h) - cdf(d, q - h)) / (2 * h);
    EXPECT_TRUE(NearRel(slope, pdf(d, q), 1e-9L)) << static_cast<double>(q);
  }
}

// Critical values along a line of one argument, each expected to lie on the right side of
// the one before (strictly or equal).
void ExpectMonotone(const std::vector<long double>& values, bool increasing, const char* what) {
  for (std::size_t k = 1; k < values.size(); ++k) {
    if (increasing) {
      EXPECT_GE(values[k], values[k - 1]) << what << " at " << k;
    } else {
      EXPECT_LE(values[k], values[k - 1]) << what << " at " << k;
    }
  }
}

TEST(StudentizedRange, CriticalValuesAreMonotoneInEachArgument) {
  std::vector<long double> byAlpha, byNu, byR;
  for (int k = 0; k <= 40; ++k) {
    byAlpha.push_back(isf(studentized_range{20, 7}, std::pow(10.0L, -20 + k * 0.5L) * 0.9999L));
  }
  ExpectMonotone(byAlpha, false, "alpha");
  // Near 2^31 a step of ν moves q by some 1e-18: neighbours share their nodes (PanelDegrees),
  // so the rounding of new nodes cannot reverse it.
  for (std::int32_t nu = 2147483647; nu > 2147483647 - 12; --nu) {
    byNu.push_back(isf(studentized_range{10, nu}, 0.05L));
  }
  ExpectMonotone(byNu, true, "nu");
  for (std::int32_t r = 9990; r <= 10000; ++r) byR.push_back(isf(studentized_range{r, 20}, 1e-12L));
  ExpectMonotone(byR, true, "r");
  EXPECT_EQ(PanelDegrees(2147483647), PanelDegrees(2147483640));
  EXPECT_EQ(PanelDegrees(64), 64);
}

TEST(StudentizedRange, TailsAtTheEndsOfTheirDomain) {
  const studentized_range d{4, 9};
  EXPECT_EQ(cdf(d, 0), 0);
  EXPECT_EQ(sf(d, 0), 1);
  EXPECT_EQ(pdf(d, -1), 0);
  // ν = 1 far out: the tail of 1/s is a power, P(Q > q) ~ √(2/π)·E[W]/q.
  const long double e3 = 2 * 0.8462843753216344304221192L;  // E[W] for three means
  const long double far = sf(studentized_range{3, 1}, 1e15L);
  EXPECT_TRUE(NearRel(std::sqrt(2 / M_PIl) * e3 / 1e15L, far, 1e-14L));
}

// Many means a tiny range apart: the upper tail is 1 to working precision (it threw, sizing the
// lower tail's integral by 1 minus it, which is 0), the lower one tiny but there.
TEST(StudentizedRange, AnUpperTailThatRoundsToOneIsOne) {
  const studentized_range d{28, 210};
  EXPECT_EQ(sf(d, 0.036L), 1);
  const Extended lower = cdf(d, 0.036L);
  EXPECT_GT(lower, 0);
  EXPECT_LT(lower, 1e-20L);
}

}  // namespace
}  // namespace regwfq::distributions
