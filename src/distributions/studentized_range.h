#pragma once

#include <cstdint>
#include <functional>

#include "numeric/extended.h"

namespace regwfq::distributions {

// The studentized range distribution: Q = W/s with W the range of r independent standard
// normal variables and ν·s² an independent χ² variable on ν degrees of freedom.
//
// With w = q·s the upper tail is P(Q > q) = ∫ f_ν(w/q)/q · T(w) dw, T the range's own upper
// tail (range_distribution.h), and likewise the lower tail with R = 1 − T. q then appears only
// in the density factor: a search forms T on a row of w once and each Newton step is a sum.
struct studentized_range {
  std::int32_t r = 2;   // number of means, 2 to kMaxStudentizedRangeR
  std::int32_t nu = 1;  // degrees of freedom, at least 1
};

inline constexpr std::int32_t kMaxStudentizedRangeR = 10000;

// P(Q <= q) and P(Q > q), each with its own relative precision (neither is 1 minus the other),
// and the density, for q > 0.
Extended cdf(const studentized_range& d, Extended q);
Extended sf(const studentized_range& d, Extended q);
Extended pdf(const studentized_range& d, Extended q);

// The q with cdf(q) = p, and the q with sf(q) = alpha, for p and alpha in (0, 1).
Extended quantile(const studentized_range& d, Extended p);
Extended isf(const studentized_range& d, Extended alpha);

// What a quantile search tells its caller. checkpoint runs every few hundred microseconds (the
// caller may process events there, or stop the search by throwing); step reports each Newton
// step: the point q, P(Q <= q) and the density there, and the next point.
struct QuantileSearchHooks {
  std::function<void()> checkpoint;
  std::function<void(Extended q, Extended cdf, Extended density, Extended next)> step;
};

// The q with P(Q > q) = alpha, given with its complement 1 − alpha: an alpha near 1 (a percent
// typed as 99.9999) has fewer digits of 1 − alpha than the text it came from, and the search
// uses whichever tail is the smaller. Throws EMathError where no finite root is found.
Extended SearchUpperQuantile(const studentized_range& d, Extended alpha, Extended complement,
                             const QuantileSearchHooks& hooks);

}  // namespace regwfq::distributions
