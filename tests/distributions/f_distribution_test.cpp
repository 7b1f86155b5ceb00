#include <gtest/gtest.h>

#include <cmath>

#include "common/near.h"
#include "distributions/numerics.h"
#include "distributions/useek_f.h"

namespace regwfq::distributions {
namespace {

FState State(std::int32_t d1, std::int32_t d2) {
  FState st;
  SetFDegrees(st, d1, d2);
  return st;
}

TEST(CumF, IsExactlyZeroAtAndBelowZero) {
  const FState st = State(3, 12);
  EXPECT_EQ(CumF(st, 0), 0);
  EXPECT_EQ(CumF(st, -2.5L), 0);
}

TEST(CumF, OneNumeratorDegreeGoesThroughTheTForm) {
  const FState st = State(1, 10);
  EXPECT_NEAR(static_cast<double>(CumF(st, 4.9646L)), 0.95, 1e-4);
  // The general density formula is the derivative of the t form.
  const Extended h = 1e-5L;
  EXPECT_TRUE(NearRel((CumF(st, 2 + h) - CumF(st, 2 - h)) / (2 * h), DCumF(st, 2), 1e-8L));
}

TEST(CumF, TwoNumeratorDegreesHasAFlatKernelPower) {
  const FState st = State(2, 20);
  // FIntegrand(t) = 1/(1 + 2t/20)^11, and P(F <= x) = 1 − (1 + x/10)^−10 in closed form.
  EXPECT_TRUE(NearRel(1 / std::pow(1 + 2 * 1.5L / 20, 11), FIntegrand(st, 1.5L), 1e-17L));
  EXPECT_TRUE(NearRel(1 - std::pow(1 + 3.0L / 10, -10), CumF(st, 3), 1e-14L));
}

TEST(CumF, LogarithmicKernelAgreesWithTheLiteralOneWhereBothWork) {
  // Large df switch to the log form; next to the switch both must agree.
  for (auto [d1, d2] : {std::pair{4, 3000}, std::pair{1, 3400}, std::pair{9, 9}}) {
    const FState literal = State(d1, d2);
    ASSERT_FALSE(literal.LogKernel);
    FState logForm = literal;
    logForm.LogKernel = true;
    for (Extended x : {0.5L, 1.0L, 2.5L}) {
      EXPECT_TRUE(NearRel(CumF(literal, x), CumF(logForm, x), 1e-12L)) << d1 << " " << d2;
      EXPECT_TRUE(NearRel(DCumF(literal, x), DCumF(logForm, x), 1e-12L)) << d1 << " " << d2;
    }
  }
}

TEST(CumF, HugeDenominatorDegreesNeitherOverflowNorLoseDigits) {
  // As df2 grows F(d1, df2)·d1 tends to χ²(d1): P(χ²₂ <= 2x) = 1 − e^−x.
  const FState st = State(2, 2147483647);
  EXPECT_TRUE(st.LogKernel);
  EXPECT_TRUE(NearRel(1 - std::exp(-3.0L), CumF(st, 3), 1e-8L));
  EXPECT_TRUE(NearRel(std::exp(-3.0L), DCumF(st, 3), 1e-8L));
}

}  // namespace
}  // namespace regwfq::distributions
