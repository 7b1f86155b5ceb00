#include "distributions/range_distribution.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/near.h"
#include "distributions/gauss_legendre.h"
#include "distributions/normal_tails.h"
#include "distributions/range_tails_by_size.h"

namespace regwfq::distributions {
namespace {

TEST(RangeTails, AboveTheMedianTheUpperTailIsOneMinusTheLower) {
  // Where T is the smaller tail, its own integral and 1 − R's agree to rounding. (Below the
  // median T's integrand hides R's narrow part: there T is taken as 1 − R.)
  for (const std::int32_t r : {3, 10, 100, 10000}) {
    const double median = RangePoints(r, RangeTail::kUpper, {0.5})[0];
    const RangeTailIntegral upper(r, RangeTail::kUpper, median, median + 6);
    const RangeTailIntegral lower(r, RangeTail::kLower, median, median + 6);
    for (double w = median; w <= median + 6; w += 0.25) {
      // 1 − R where R nears 1 has an error of a few units of 1's last place.
      EXPECT_NEAR(upper.At(w), 1 - lower.At(w), 1e-15) << "r = " << r << ", w = " << w;
    }
  }
}

TEST(RangeTails, UpperTailIntegratesToTheExpectedRange) {
  // E[W] = ∫ T(w) dw = 2·E[max of r]; E[max] by mpmath at 30 digits.
  const struct {
    std::int32_t r;
    long double expectedMax;
  } cases[] = {{3, 0.8462843753216344304221192L},
               {10, 1.538752730835172856027532L},
               {100, 2.507593636441684372517994L}};
  for (const auto& c : cases) {
    // Each tail where it is the smaller: 1 − R below the median, T above.
    const double median = RangePoints(c.r, RangeTail::kUpper, {0.5})[0];
    const RangeTailIntegral upper(c.r, RangeTail::kUpper, median, 30);
    const RangeTailIntegral lower(c.r, RangeTail::kLower, 1e-9, median);
    std::vector<Extended> ends = {0};
    for (int k = 1; k < 64; ++k) ends.push_back(median * k / 64);
    for (Extended w = median; w < 30; w += 0.5L) ends.push_back(w);
    ends.push_back(30);
    const QuadratureNodes nodes = NodesOnPanels(ends);
    long double sum = 0;
    for (std::size_t i = 0; i < nodes.x.size(); ++i) {
      const double w = static_cast<double>(nodes.x[i]);
      sum += nodes.weight[i] * (w < median ? 1 - lower.At(w) : upper.At(w));
    }
    EXPECT_TRUE(NearRel(2 * c.expectedMax, sum, 4e-16L)) << "r = " << c.r;
  }
}

TEST(RangeTails, SeveralSizesAtOnceAsEachAlone) {
  // One set of panels and the powers built up by multiplication, against each size's own
  // integral: both tails, from w near 0 to far in the upper tail.
  const std::vector<std::int32_t> sizes = {3, 4, 7, 30, 100};
  for (const RangeTail tail : {RangeTail::kUpper, RangeTail::kLower}) {
    const RangeTailsBySize together(sizes, tail, 0.05, 14);
    std::vector<double> values;
    for (const double w : {0.05, 0.5, 2.0, 3.7, 7.0, 14.0}) {
      together.At(w, values);
      for (std::size_t k = 0; k < sizes.size(); ++k) {
        const double alone = RangeTailIntegral(sizes[k], tail, 0.05, 14).At(w);
        if (alone < 1e-300) continue;
        EXPECT_TRUE(NearRel(alone, values[k], 1e-13L))
            << (tail == RangeTail::kUpper ? "T" : "R") << " r = " << sizes[k] << ", w = " << w
            << ": " << values[k] << " against " << alone;
      }
    }
  }
}

// T for three means as 3∫φ(z)·Φ(z − w)·(2Φ(z) − Φ(z − w)) dz, a form with nothing to cancel,
// in Extended on fixed narrow panels: an independent check far in the tail.
long double ThreeMeansUpperTail(long double w) {
  std::vector<Extended> ends;
  for (long double z = w / 2 - 12; z <= w / 2 + 12; z += 0.25L) ends.push_back(z);
  const QuadratureNodes nodes = NodesOnPanels(ends);
  long double sum = 0;
  for (std::size_t i = 0; i < nodes.x.size(); ++i) {
    const long double z = nodes.x[i];
    const long double below = normal::Lower<long double>(z - w);
    sum += nodes.weight[i] * 3 * normal::Density<long double>(z) * below * (2 * normal::Lower<long double>(z) - below);
  }
  return sum;
}

// And R for three means as 3∫φ(z)·(Φ(z) − Φ(z − w))² dz.
long double ThreeMeansLowerTail(long double w) {
  std::vector<Extended> ends;
  for (long double z = w / 2 - 12; z <= w / 2 + 12; z += 0.25L) ends.push_back(z);
  const QuadratureNodes nodes = NodesOnPanels(ends);
  long double sum = 0;
  for (std::size_t i = 0; i < nodes.x.size(); ++i) {
    const long double z = nodes.x[i];
    const long double between = normal::Between<long double>(z, w);
    sum += nodes.weight[i] * 3 * normal::Density<long double>(z) * between * between;
  }
  return sum;
}

TEST(RangeTails, EachTailKeepsItsRelativeDigitsFarOut) {
  const RangeTailIntegral upper(3, RangeTail::kUpper, 1, 40);
  for (const double w : {2.0, 10.0, 20.0, 30.0, 38.0}) {
    EXPECT_TRUE(NearRel(ThreeMeansUpperTail(w), upper.At(w), 1e-15L)) << "w = " << w;
  }
  const RangeTailIntegral lower(3, RangeTail::kLower, 1e-6, 2);
  for (const double w : {1e-6, 1e-3, 0.1, 1.0}) {
    EXPECT_TRUE(NearRel(ThreeMeansLowerTail(w), lower.At(w), 1e-15L)) << "w = " << w;
  }
}

TEST(RangeTails, SkippingBelowAKnownBoundChangesNothing) {
  for (const RangeTail tail : {RangeTail::kUpper, RangeTail::kLower}) {
    const RangeTailIntegral integral(1000, tail, 4, 12);
    for (double w = 4; w <= 12; w += 0.5) {
      const double full = integral.At(w);
      EXPECT_TRUE(NearRel(full, integral.At(w, full / 2), 1e-18L)) << "w = " << w;
    }
  }
}

TEST(RangeTails, TwoMeansAreTheClosedForms) {
  const RangeTailIntegral upper(2, RangeTail::kUpper, 0, 10);
  const RangeTailIntegral lower(2, RangeTail::kLower, 0, 10);
  EXPECT_EQ(upper.At(3), std::erfc(1.5));
  EXPECT_EQ(lower.At(3), std::erf(1.5));
}

TEST(RangePoints, EachPointLiesWithin1e12OfTheRoot) {
  for (const std::int32_t r : {2, 3, 50, 10000}) {
    const std::vector<double> probs = {1e-20, 1e-6, 0.05, 0.5};
    for (const RangeTail tail : {RangeTail::kUpper, RangeTail::kLower}) {
      const std::vector<double> points = RangePoints(r, tail, probs);
      for (std::size_t k = 0; k < probs.size(); ++k) {
        const RangeTailIntegral integral(r, tail, points[k] / 2, points[k] * 2);
        const double below = integral.At(points[k] * (1 - 1e-12));
        const double above = integral.At(points[k] * (1 + 1e-12));
        EXPECT_GE(probs[k], std::min(below, above)) << r << " " << probs[k];
        EXPECT_LE(probs[k], std::max(below, above)) << r << " " << probs[k];
      }
    }
  }
}

}  // namespace
}  // namespace regwfq::distributions
