// Upper tails for p-values against mpmath at 20 digits and more (reference/make_tail_references.py).
#include "distributions/studentized_tails.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "distributions/f_distribution.h"
#include "distributions/studentized_range.h"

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
    const Extended p =
        c.studentizedRange
            ? UpperTailsUpTo(c.b, {c.point}, {c.a}, 1e-300L)[0][static_cast<std::size_t>(c.a) - 2]
            : sf(f_distribution{c.a, c.b}, c.point);
    EXPECT_LT(std::fabs(p / c.tail - 1), 1e-9L)
        << (c.studentizedRange ? "Q " : "F ") << c.a << " " << c.b << " at "
        << static_cast<double>(c.point);
  }
}

TEST(UpperTails, EverySizeUpToEachPointsOwnAsEachAlone) {
  // Clusters of points whose sizes differ, q <= 0, tails below the floor (0) and near 1; few
  // degrees of freedom, the p-values' usual ones, and the most, where a cluster as wide as for
  // the others would need more nodes than an integral may have: each as sf() gives it alone.
  const std::vector<Extended> qs = {0.2L, 2.5L, 4.1L, 0, 4.2L, 9, 30, 2000};
  const std::vector<std::int32_t> largest = {6, 3, 8, 4, 6, 12, 2, 6};
  for (const std::int32_t nu : {1, 12, 2147483647}) {
    const std::vector<std::vector<Extended>> tails = UpperTailsUpTo(nu, qs, largest, 1e-60L);
    ASSERT_EQ(tails.size(), qs.size());
    for (std::size_t i = 0; i < qs.size(); ++i) {
      ASSERT_EQ(tails[i].size(), static_cast<std::size_t>(largest[i]) - 1);
      for (std::int32_t r = 2; r <= largest[i]; ++r) {
        const Extended alone = qs[i] > 0 ? sf(studentized_range{r, nu}, qs[i]) : 1;
        const Extended got = tails[i][static_cast<std::size_t>(r) - 2];
        if (alone < 1e-60L) {
          EXPECT_EQ(got, 0) << nu << " " << r << " " << static_cast<double>(qs[i]);
        } else {
          EXPECT_LT(std::fabs(got / alone - 1), 1e-13L)
              << nu << " " << r << " " << static_cast<double>(qs[i]);
        }
      }
    }
  }
}

TEST(UpperTails, EveryTailOfAGridAgreesWithSfAlone) {
  // The accuracy docs/numerics.md states for the p-values' tails, measured: sizes 2 to 30 of
  // every q of a grid from 0.02 to 400, ν from 1 to 2^31 − 1, as one call would group them.
  std::vector<Extended> qs;
  for (Extended q = 0.02L; q < 400; q *= 1.9L) qs.push_back(q);
  const std::vector<std::int32_t> largest(qs.size(), 30);
  double worst = 0;
  for (const std::int32_t nu : {1, 5, 30, 210, 3000, 10000000, 2147483647}) {
    const std::vector<std::vector<Extended>> tails = UpperTailsUpTo(nu, qs, largest, 1e-300L);
    for (std::size_t i = 0; i < qs.size(); ++i) {
      for (std::int32_t r = 2; r <= 30; ++r) {
        const Extended alone = sf(studentized_range{r, nu}, qs[i]);
        const Extended got = tails[i][static_cast<std::size_t>(r) - 2];
        if (alone < 1e-290L) continue;  // near the floor either may be 0
        const double error = static_cast<double>(std::fabs(got / alone - 1));
        worst = std::max(worst, error);
        EXPECT_LT(error, 1e-13) << nu << " " << r << " " << static_cast<double>(qs[i]);
      }
    }
  }
  RecordProperty("worst_relative_error", std::to_string(worst));
  std::printf("worst relative error %.2g\n", worst);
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
