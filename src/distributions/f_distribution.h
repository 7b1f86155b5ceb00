#pragma once

#include <cstdint>
#include <functional>

#include "numeric/extended.h"

namespace regwfq::distributions {

// Snedecor's F distribution with df1 and df2 degrees of freedom (each at least 1), through the
// regularized incomplete beta function and its complement, in Extended: P(F <= x) is
// I_{df1·x/(df1·x + df2)}(df1/2, df2/2), and P(F > x) the complement, each formed directly.
struct f_distribution {
  std::int32_t df1 = 1;
  std::int32_t df2 = 1;
};

Extended cdf(const f_distribution& d, Extended x);
Extended sf(const f_distribution& d, Extended x);
Extended pdf(const f_distribution& d, Extended x);

// The x with cdf(x) = p, and with sf(x) = alpha, for p and alpha in (0, 1).
Extended quantile(const f_distribution& d, Extended p);
Extended isf(const f_distribution& d, Extended alpha);

// The x with P(F > x) = alpha, alpha given with its complement (see SearchUpperQuantile of the
// studentized range): solved in whichever tail is the smaller, by Newton's method in ln x from
// Boost's own inverse; step, if given, is told each new x.
Extended UpperQuantile(const f_distribution& d, Extended alpha, Extended complement,
                       const std::function<void(Extended)>& step = {});

}  // namespace regwfq::distributions
