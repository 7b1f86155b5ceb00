// Upper tails for p-values against mpmath at 20 digits and more (reference/make_tail_references.py).
#include "distributions/studentized_tails.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distributions/f_distribution.h"

namespace regwfq::distributions {
namespace {

struct TailCase {
  bool studentizedRange;
  std::int32_t a, b;
  long double point, tail;
};
#include "reference/tail_references.inc"

TEST(UpperTails, AgreeWithHighPrecisionReferences) {
  for (const TailCase& c : kTailCases) {
    const Extended p = c.studentizedRange
                           ? UpperTails({c.a, c.b}, {c.point}, 1e-300L)[0]
                           : sf(f_distribution{c.a, c.b}, c.point);
    EXPECT_LT(std::fabs(p / c.tail - 1), 1e-9L)
        << (c.studentizedRange ? "Q " : "F ") << c.a << " " << c.b << " at "
        << static_cast<double>(c.point);
  }
}

TEST(UpperTails, ManyPointsAtOnceAsEachAlone) {
  // Clusters, the lower tail where the upper one passes 1/2, q <= 0, and a tail below the
  // floor (0): each as sf() gives it alone.
  const studentized_range d{6, 12};
  const std::vector<Extended> qs = {0.2L, 2.5L, 4.1L, 0, 4.2L, 9, 30, 2000};
  const std::vector<Extended> tails = UpperTails(d, qs, 1e-60L);
  ASSERT_EQ(tails.size(), qs.size());
  for (std::size_t i = 0; i < qs.size(); ++i) {
    const Extended alone = qs[i] > 0 ? sf(d, qs[i]) : 1;
    if (alone < 1e-60L) {
      EXPECT_EQ(tails[i], 0) << static_cast<double>(qs[i]);
    } else {
      EXPECT_LT(std::fabs(tails[i] / alone - 1), 1e-13L) << static_cast<double>(qs[i]);
    }
  }
}

TEST(UpperTails, TwoMeansAreStudentsTInClosedForm) {
  // Q(2, ν) = √2·|T|: for ν = 2, P(|T| > t) = 1 − t/s = 2/(s·(s + t)), s = √(2 + t²).
  for (const Extended q : {0.5L, 3.0L, 40.0L}) {
    const Extended t = q / std::sqrt(Extended{2});
    const Extended s = std::sqrt(2 + t * t);
    const Extended expected = 2 / (s * (s + t));
    EXPECT_LT(std::fabs(PairUpperTail(2, q) / expected - 1), 1e-15L) << static_cast<double>(q);
  }
}

}  // namespace
}  // namespace regwfq::distributions
