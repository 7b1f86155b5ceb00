/*
 * Tests the adaptive Gauss–Legendre integrators: the nine-point node and weight tables, the one-
 * and two-dimensional adaptive integrators, the CellAgrees acceptance test and the GLRule2D
 * product rule. Integrand call counts and step-hook counts pin down how far each integration
 * refines; from these counts, one step costs 18 integrand calls. A NaN integrand must end in
 * EMathError rather than endless refinement.
 */
#include "distributions/quadrature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/near.h"
#include "distributions/float_faults.h"

namespace regwfq::distributions {
namespace {

// Nodes must be symmetric about 0, weights must sum to 2 (the length of [−1, 1]), and each node
// must be a root of P9.
TEST(Quadrature, NodesAndWeightsAreTheNinePointRule) {
  Extended sum = 0;
  for (int i = 0; i < 9; ++i) {
    sum += GLWeights[i];
    EXPECT_EQ(GLNodes[i], -GLNodes[8 - i]);
    // Each node is a root of P9 (by its three-term recurrence).
    Extended p0 = 1, p1 = GLNodes[i];
    for (int k = 2; k <= 9; ++k) {
      // The recurrence k·P_k = (2k − 1)·x·P_{k−1} − (k − 1)·P_{k−2}; after k = 9, p1 holds P9 at
      // the node.
      const Extended p2 = ((2 * k - 1) * GLNodes[i] * p1 - (k - 1) * p0) / k;
      p0 = p1;
      p1 = p2;
    }
    EXPECT_LT(std::fabs(p1), 1e-18L);
  }
  EXPECT_TRUE(NearRel(2, sum, 1e-18L));
  // Index 4 is the centre node, 0.
  EXPECT_TRUE(NearRel(0.330239355001260L, GLWeights[4], 1e-14L));
}

TEST(Quadrature, ConstantIsAcceptedOneLevelBelowTheTop) {
  // The top step refines (its estimate is 0), both halves are accepted: 3 steps, 54 calls.
  int calls = 0;
  // Arguments are integrand, ends 0 and 0.5, wmax 1, tolerance; 54 calls = 3 steps × 18.
  const Extended v = IntegrateGL1D([&](Extended) { ++calls; return Extended{1}; }, 0, 0.5L, 1,
                                   1e-12L);
  EXPECT_TRUE(NearRel(0.5L, v, 1e-18L));
  EXPECT_EQ(calls, 54);
}

TEST(Quadrature, PolynomialOfDegree17IsExact) {
  int calls = 0;
  const auto f = [&](Extended x) { ++calls; return std::pow(x, Extended{17}) + 1; };
  const Extended v = IntegrateGL1D(f, 0, 0.5L, 1, 1e-12L);
  EXPECT_TRUE(NearRel(std::pow(0.5L, 18) / 18 + 0.5L, v, 1e-17L));
  // Degree 17 = 2·9 − 1 is the highest a nine-point rule integrates exactly, and it takes the same
  // 54 calls as the constant.
  EXPECT_EQ(calls, 54);
}

TEST(Quadrature, ReversedEndsNegate) {
  const auto f = [](Extended x) { return std::exp(-x * x); };
  // Exact equality: swapping the ends must give the negated value bit for bit, in 1D and 2D.
  EXPECT_EQ(IntegrateGL1D(f, 0, 3, 1, 1e-12L), -IntegrateGL1D(f, 3, 0, 1, 1e-12L));
  const auto g = [](Extended y, Extended x) { return x * std::cos(y); };
  const auto w = [](Extended x) { return 1 + x; };
  const auto none = [] {};
  EXPECT_EQ(IntegrateGL2D(g, w, -1, 1, 0, 1, 1, 1e-9L, none),
            -IntegrateGL2D(g, w, 1, -1, 0, 1, 1, 1e-9L, none));
}

TEST(Quadrature, ZeroIntegrandEndsAtTheFloor) {
  int calls = 0;
  EXPECT_EQ(IntegrateGL1D([&](Extended) { ++calls; return Extended{0}; }, 0, 0.5L, 1, 1e-12L), 0);
  // Every estimate is 0, below the absolute floor, so the first step is accepted.
  EXPECT_EQ(calls, 18);  // one step
  // On [−1, 1] × [0, 1] with wmax 1 the width test forces 1 + 4 + 16 steps.
  int steps = 0;
  const Extended v = IntegrateGL2D([](Extended, Extended) { return Extended{0}; },
                                   [](Extended) { return Extended{1}; }, -1, 1, 0, 1, 1, 1e-9L,
                                   [&] { ++steps; });
  EXPECT_EQ(v, 0);
  // 21 = 1 + 4 + 16 hook calls, one per step.
  EXPECT_EQ(steps, 21);
}

TEST(Quadrature, CellAsWideAsWmaxIsRefined) {
  int calls = 0;
  const auto one = [&](Extended) { ++calls; return Extended{1}; };
  IntegrateGL1D(one, 0, 1, 0.5L, 1e-12L);  // halves exactly 0.5 wide: refined once more
  // Top step 1, two halves 0.5 wide refined 2, then four quarters accepted 4: 7 steps × 18 calls =
  // 126.
  EXPECT_EQ(calls, 18 * 7);
}

TEST(Quadrature, CellAgreesOnlyWhenCloseAndNarrow) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  struct Case {
    Extended est, q1, q2, side1, side2;
    bool accepted;
    const char* why;
  };
  // tol 1e-3, floor 1e-6, wmax 1; the sum of the parts is q1 + q2.
  const Case cases[] = {
      {1.0005L, 0.5L, 0.5L, 0.5L, 0.5L, true, "within tol of the sum"},
      {1.002L, 0.5L, 0.5L, 0.5L, 0.5L, false, "beyond tol of the sum"},
      {4e-7L, 1e-7L, 1e-7L, 0.5L, 0.5L, true, "far apart, but both below the floor"},
      {1, 0.5L, 0.5L, 0.5L, 1, false, "the second side as long as wmax"},
      {1, 0.5L, 0.5L, -0.5L, -0.5L, true, "sides of reversed ends count by their length"},
      {nan, 0.5L, 0.5L, 0.5L, 0.5L, false, "a NaN never agrees"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.accepted,
              CellAgrees(c.est, {c.q1, c.q2}, c.q1 + c.q2, 1e-3L, 1e-6L, {c.side1, c.side2}, 1))
        << c.why;
  }
  ClearFloatFaults();  // the NaN's comparisons raise the invalid flag
}

TEST(Quadrature, ProductRuleOrderAndValue) {
  // Σ wᵢ g(xᵢ) Σ wⱼ f(yⱼ, xᵢ): a separable polynomial comes out exact.
  const auto f = [](Extended y, Extended x) { return y * y * x; };
  const auto g = [](Extended x) { return x; };
  const Extended v = GLRule2D(f, g, 0, 1, 0, 2);
  // ∫₀¹ x·x dx · ∫₀² y² dy = 1/3 · 8/3.
  EXPECT_TRUE(NearRel(Extended{1} / 3 * 8 / 3, v, 1e-18L));
}

TEST(Quadrature, NaNIntegrandEndsWithAnErrorInsteadOfRefiningForever) {
  ClearFloatFaults();
  const auto bad = [](Extended x) { return std::log(x - 10); };  // invalid on [0, 1]
  // log(x − 10) is NaN on the whole interval; NaN never agrees, so the integrator must throw
  // instead.
  EXPECT_THROW(IntegrateGL1D(bad, 0, 1, 1, 1e-12L), EMathError);
  const auto bad2 = [](Extended y, Extended) { return std::sqrt(y - 5); };
  EXPECT_THROW(IntegrateGL2D(bad2, [](Extended) { return Extended{1}; }, -1, 1, 0, 1, 1, 1e-9L,
                             [] {}),
               EMathError);
}

}  // namespace
}  // namespace regwfq::distributions
