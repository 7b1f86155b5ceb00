#pragma once

#include <cstdint>
#include <vector>

#include "distributions/range_distribution.h"

// How the range's tail integrals in z choose their panels; shared by the integral of one size
// and the one of several sizes at once.
namespace regwfq::distributions {

// Widens [lo, hi] to the z where the integrand's bound for the tail at w reaches e^-(drop + 1/2)
// of the tail's lower bound (an interval: the bound's logarithm is concave); unchanged when it
// never does.
void ExtendZRange(std::int32_t r, RangeTail tail, double w, double& lo, double& hi);

// How wide a panel may be at z, for every w among the samples ws.
double PanelWidth(std::int32_t r, RangeTail tail, const std::vector<double>& ws, double z);

}  // namespace regwfq::distributions
