/*
 * Lays panels over [a, b], their widths set by a caller's local-scale function, then places the
 * 20-point Gauss–Legendre rule on every panel as ascending node and weight lists.
 */
#include "distributions/gauss_legendre.h"

#include <algorithm>
#include <array>
#include <boost/math/quadrature/gauss.hpp>
#include <cmath>
#include <optional>

#include "distributions/float_faults.h"

namespace regwfq::distributions {

namespace {

// Boost.Math keeps the positive half of the symmetric rule to more digits than Extended holds.
using Rule = boost::math::quadrature::gauss<Extended, kRulePoints>;

}  // namespace

std::optional<std::vector<Extended>> PanelEndsUpTo(
    Extended a, Extended b, const std::function<Extended(Extended)>& width, std::size_t most) {
  std::vector<Extended> ends{a};
  Extended x = a;
  while (x < b) {
    Extended step = width(x);
    // Taking the width again at the tentative far end keeps each panel within what both its ends
    // allow.
    step = std::min(step, width(std::min(b, x + step)));
    // A zero, negative or NaN width would never reach b.
    if (!(step > 0) || ends.size() > most) return std::nullopt;
    // Example: x = 0, step 1, b = 1.2; since 1 >= 1.2 − 0.25, the panel stretches to 1.2.
    x = x + step >= b - 0.25L * step ? b : x + step;
    ends.push_back(x);
  }
  return ends;
}

std::vector<Extended> PanelEnds(Extended a, Extended b,
                                const std::function<Extended(Extended)>& width) {
  std::optional<std::vector<Extended>> ends = PanelEndsUpTo(a, b, width, kMaxPanels);
  if (!ends) ThrowMathError(formats::MessageId::IntegralInterval);
  return *std::move(ends);
}

QuadratureNodes NodesOnPanels(const std::vector<Extended>& ends) {
  const auto& abscissa = Rule::abscissa();
  const auto& weights = Rule::weights();
  const std::size_t half = abscissa.size();
  QuadratureNodes nodes;
  nodes.x.reserve((ends.size() - 1) * 2 * half);
  nodes.weight.reserve((ends.size() - 1) * 2 * half);
  for (std::size_t p = 0; p + 1 < ends.size(); ++p) {
    const Extended h = (ends[p + 1] - ends[p]) / 2;
    const Extended m = (ends[p + 1] + ends[p]) / 2;
    // Boost holds only the positive abscissas; the left half is mirrored in reverse, keeping nodes
    // ascending.
    for (std::size_t i = half; i-- > 0;) {
      nodes.x.push_back(m - h * abscissa[i]);
      nodes.weight.push_back(h * weights[i]);
    }
    for (std::size_t i = 0; i < half; ++i) {
      nodes.x.push_back(m + h * abscissa[i]);
      nodes.weight.push_back(h * weights[i]);
    }
  }
  return nodes;
}

}  // namespace regwfq::distributions
