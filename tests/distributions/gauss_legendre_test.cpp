#include "distributions/gauss_legendre.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/near.h"
#include "distributions/float_faults.h"

namespace regwfq::distributions {
namespace {

TEST(GaussLegendre, ThePanelsRuleIsExactForDegree39) {
  // ∫ from −1 to 2 of x^39 + x^2 over three uneven panels.
  const QuadratureNodes nodes = NodesOnPanels({-1, 0.25L, 1, 2});
  ASSERT_EQ(nodes.x.size(), 3u * kRulePoints);
  long double sum = 0;
  for (std::size_t i = 0; i < nodes.x.size(); ++i) {
    sum += nodes.weight[i] * (std::pow(nodes.x[i], 39) + nodes.x[i] * nodes.x[i]);
  }
  const long double exact = (std::pow(2.0L, 40) - 1) / 40 + (8.0L + 1) / 3;
  EXPECT_TRUE(NearRel(exact, sum, 1e-17L));
  for (std::size_t i = 1; i < nodes.x.size(); ++i) EXPECT_LT(nodes.x[i - 1], nodes.x[i]);
}

TEST(GaussLegendre, PanelsFollowTheWidthAtBothEndsAndCoverTheInterval) {
  // Wide on the left, narrow on the right.
  const auto width = [](Extended x) { return 1 / (1 + x * x); };
  const std::vector<Extended> ends = PanelEnds(0, 5, width);
  EXPECT_EQ(ends.front(), 0);
  EXPECT_EQ(ends.back(), 5);
  for (std::size_t p = 1; p + 1 < ends.size(); ++p) {
    const Extended step = ends[p] - ends[p - 1];
    EXPECT_LE(step, width(ends[p - 1]) * (1 + 1e-15L));
    EXPECT_LE(step, width(ends[p]) * (1 + 1e-15L));
  }
  // The last panel takes the rest, never more than 1.25 of a panel's width.
  EXPECT_LE(ends.back() - ends[ends.size() - 2], 1.25L * width(ends[ends.size() - 2]));
}

TEST(GaussLegendre, AWidthThatVanishesIsAnErrorNotAnEndlessLoop) {
  EXPECT_THROW(PanelEnds(0, 1, [](Extended) { return Extended{0}; }), EMathError);
  EXPECT_THROW(PanelEnds(0, 1, [](Extended) { return Extended{1e-9L}; }), EMathError);
}

}  // namespace
}  // namespace regwfq::distributions
