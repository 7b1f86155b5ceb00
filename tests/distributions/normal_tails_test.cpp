#include "distributions/normal_tails.h"

#include <gtest/gtest.h>

#include "common/near.h"

namespace regwfq::distributions::normal {
namespace {

// mpmath at 30 digits: ncdf(-x) and ncdf(b) - ncdf(a).
struct TailCase {
  long double x, upper;
};
constexpr TailCase kUpperTails[] = {
    {-8, 0.9999999999999993779039426L},  {-1, 0.8413447460685429485852325L},
    {0, 0.5L},                           {0.5L, 0.3085375387259868963622954L},
    {3, 0.001349898031630094526651815L}, {8, 6.220960574271784123515995e-16L},
    {20, 2.753624118606233695075623e-89L}, {37, 5.725571222524576822683193e-300L},
};

TEST(NormalTails, BothTailsKeepTheirRelativeDigitsInDoubleAndExtended) {
  // The argument's rounding is put back, so double holds a few units in the last place even
  // far out, where erfc of the rounded x/√2 alone would be off by 2·(x²/2)·1e-16.
  for (const TailCase& c : kUpperTails) {
    SCOPED_TRACE(static_cast<double>(c.x));
    EXPECT_TRUE(NearRel(c.upper, Upper<double>(c.x), 6e-16L));
    EXPECT_TRUE(NearRel(c.upper, Lower<double>(-c.x), 6e-16L));
    EXPECT_TRUE(NearRel(c.upper, Upper<long double>(c.x), 1e-17L * (1 + c.x * c.x)));
  }
  EXPECT_TRUE(NearRel(0.398942280401432677939946L * std::exp(-200.0L), Density<double>(20), 4e-16L));
}

TEST(NormalTails, LogOfLowerNearOneKeepsTheDigitsOfItsSmallTail) {
  // ln Φ(8) = log1p(−6.22e-16): a plain log of a rounded Φ would give 0 or 2^-53.
  EXPECT_TRUE(NearRel(-6.220960574271785809374829e-16L, LogLower<double>(8), 6e-16L));
}

struct BetweenCase {
  long double a, b, value;  // ends exactly representable in double
};
constexpr BetweenCase kBetween[] = {
    {1, 1 + 0x1p-20L, 2.307611552605731027181481e-7L},     // short: the series
    {-0.25L, 0.25L, 0.1974126513658474484817076L},          // short around 0
    {5, 5.125L, 1.378826986914276266681531e-7L},           // upper tails differing by e
    {-7, -7 + 0x1p-10L, 8.95118398821591621038514e-15L},   // far in the lower tail, short
    {2, 9, 0.0227501319481792070874238L},                  // long
};

TEST(NormalTails, DifferenceOfPhiIsRelativeEvenWhereBothAreNearlyEqual) {
  for (const BetweenCase& c : kBetween) {
    SCOPED_TRACE(static_cast<double>(c.a));
    EXPECT_TRUE(
        NearRel(c.value, Between<double>(c.b, c.b - c.a), 2e-15L));
    EXPECT_TRUE(NearRel(c.value, Between<long double>(c.b, c.b - c.a), 1e-17L));
  }
  // Near 1 the logarithm comes from the two tails outside.
  EXPECT_TRUE(NearRel(2 * -6.220960574271785809374829e-16L, LogBetween<double>(8, 16), 1e-15L));
}

}  // namespace
}  // namespace regwfq::distributions::normal
