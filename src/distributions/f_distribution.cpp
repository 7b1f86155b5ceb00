#include "distributions/f_distribution.h"

#include <boost/math/distributions/fisher_f.hpp>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "distributions/float_faults.h"

namespace regwfq::distributions {

namespace {

using Boost = boost::math::fisher_f_distribution<Extended>;

Boost Of(const f_distribution& d) { return Boost(d.df1, d.df2); }

// Boost reports what it cannot compute by exceptions of its own; ours is EMathError.
template <class Fn>
Extended Guarded(Fn&& fn) {
  try {
    return fn();
  } catch (const std::exception&) {
    ThrowMathError(formats::MessageId::FValueFailed);
  }
}

}  // namespace

Extended cdf(const f_distribution& d, Extended x) {
  if (!(x > 0)) return 0;
  return Guarded([&] { return boost::math::cdf(Of(d), x); });
}

Extended sf(const f_distribution& d, Extended x) {
  if (!(x > 0)) return 1;
  return Guarded([&] { return boost::math::cdf(boost::math::complement(Of(d), x)); });
}

Extended pdf(const f_distribution& d, Extended x) {
  if (!(x >= 0)) return 0;
  return Guarded([&] { return boost::math::pdf(Of(d), x); });
}

Extended quantile(const f_distribution& d, Extended p) { return UpperQuantile(d, 1 - p, p, {}); }

Extended isf(const f_distribution& d, Extended alpha) {
  return UpperQuantile(d, alpha, 1 - alpha, {});
}

namespace {

// A first guess from Boost's own inverse, which is close but not always to the last digits
// (F(2, 2) at alpha = 1e-10: off by 2e-10), and overflows far out; there 1/F, of the swapped
// degrees of freedom, is taken from its other tail.
Extended Guess(const f_distribution& d, bool upper, Extended prob) {
  try {
    const Extended x = upper ? boost::math::quantile(boost::math::complement(Of(d), prob))
                             : boost::math::quantile(Of(d), prob);
    if (std::isfinite(x) && x > 0) return x;
    const Boost swapped(d.df2, d.df1);
    const Extended y = upper ? boost::math::quantile(swapped, prob)
                             : boost::math::quantile(boost::math::complement(swapped, prob));
    if (std::isfinite(y) && y > 0) return 1 / y;
  } catch (const std::exception&) {
  }
  return 1;
}

}  // namespace

Extended UpperQuantile(const f_distribution& d, Extended alpha, Extended complement,
                       const std::function<void(Extended)>& step) {
  // Newton in y = ln x on h = ln tail − ln prob, in the smaller tail: d h/d y = ∓x·pdf/tail.
  const bool upper = alpha <= 0.5L;
  const Extended prob = upper ? alpha : complement;
  const Extended logProb = std::log(prob);
  Extended y = std::log(Guess(d, upper, prob));
  Extended best = std::numeric_limits<Extended>::infinity(), yBest = y;
  Extended lastStep = best;
  for (int iteration = 0; iteration < 100; ++iteration) {
    const Extended x = std::exp(y);
    const Extended tail = upper ? sf(d, x) : cdf(d, x);
    const Extended h = std::log(tail) - logProb;
    if (std::fabs(h) < best) best = std::fabs(h), yBest = y;
    const Extended slope = (upper ? -1 : 1) * x * pdf(d, x) / tail;
    if (h == 0 || !(slope != 0) || !std::isfinite(slope)) break;
    // Steps of at most 1 in ln x: the tails are powers of x far out, and a first guess may
    // be far off.
    const Extended change = std::clamp(-h / slope, Extended{-1}, Extended{1});
    if (std::fabs(change) < 2e-19L) break;
    if (std::fabs(change) < 1e-14L && std::fabs(change) > 0.25L * lastStep) break;
    lastStep = std::fabs(change);
    y += change;
    if (step) step(std::exp(y));
  }
  const Extended x = std::exp(yBest);
  if (!std::isfinite(x) || !(x > 0) || best > 1e-10L) {
    ThrowMathError(formats::MessageId::FQuantileNotFound);
  }
  return x;
}

}  // namespace regwfq::distributions
