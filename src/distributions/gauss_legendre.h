#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "numeric/extended.h"

namespace regwfq::distributions {

// Composite Gauss–Legendre quadrature: the 20-point rule (exact for polynomials of degree 39)
// on each of a row of panels. The integrands here are analytic, so a panel a few of their
// local scales wide already takes them to the last digit; the work is in choosing the panels.
inline constexpr int kRulePoints = 20;

struct QuadratureNodes {
  std::vector<Extended> x;
  std::vector<Extended> weight;
};

// Ends of panels covering [a, b] from a: each panel is as wide as `width` allows at both of its
// ends (the smaller of the two), the last one stretched to b when less than a quarter would be
// left over. Throws EMathError if that takes more than kMaxPanels panels.
inline constexpr int kMaxPanels = 4096;
std::vector<Extended> PanelEnds(Extended a, Extended b,
                                const std::function<Extended(Extended)>& width);
// The same, or nothing when that takes more than `most` panels.
std::optional<std::vector<Extended>> PanelEndsUpTo(
    Extended a, Extended b, const std::function<Extended(Extended)>& width, std::size_t most);

// The rule's nodes and weights on every panel, in ascending order.
QuadratureNodes NodesOnPanels(const std::vector<Extended>& ends);

}  // namespace regwfq::distributions
