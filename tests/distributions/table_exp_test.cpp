#include "distributions/table_exp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace regwfq::distributions {
namespace {

// Distance in units in the last place of the reference, which is never 0 here.
Extended Ulps(Extended value, Extended reference) {
  const Extended ulp =
      std::nextafter(reference, std::numeric_limits<Extended>::infinity()) - reference;
  return std::fabs(value - reference) / ulp;
}

TEST(TableExp, SeriesRangeWithinThreeUlpsOfExp) {
  for (Extended y = 0; y >= -5.79L; y -= 0.0013L) {
    EXPECT_LE(Ulps(ExpOfSeriesRange(y), std::exp(y)), 3) << y;
  }
}

TEST(TableExp, NegativeRangeAgreesWithExpDownToTheSubnormalsAndZero) {
  // The edges of the scaling: k = 0 and 1, the last normal 2^−k, the subnormals, and the
  // underflow to 0; then points at random over the whole range.
  const Extended edges[] = {0,         -1e-19L,   -0.34657L, -0.6931471805599453L,
                            -0.69315L, -11355.1L, -11355.2L, -11356.5L,
                            -11390,    -11399.4L, -11400};
  for (Extended y : edges) {
    const Extended reference = std::exp(y);
    const Extended value = ExpOfNegative(y);
    if (reference == 0) {
      EXPECT_EQ(value, 0) << y;
    } else if (reference < std::numeric_limits<Extended>::min()) {
      // Subnormal: fewer significant bits, so compare relative to the smallest normal.
      EXPECT_LE(std::fabs(value - reference), 4 * std::numeric_limits<Extended>::denorm_min()) << y;
    } else {
      EXPECT_LE(Ulps(value, reference), 4) << y;
    }
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> uniform(0, 1);
  for (int i = 0; i < 200000; ++i) {
    const Extended y = -static_cast<Extended>(uniform(random)) * 11355;
    EXPECT_LE(Ulps(ExpOfNegative(y), std::exp(y)), 4) << y;
  }
}

}  // namespace
}  // namespace regwfq::distributions
