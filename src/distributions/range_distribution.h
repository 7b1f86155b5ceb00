#pragma once

#include <cstdint>
#include <vector>

namespace regwfq::distributions {

// The range W of r independent standard normal variables, the numerator of the studentized
// range: its upper tail T(w) = P(W > w) or its lower tail R(w) = P(W <= w). Each is an integral
// over the largest of the r, z, of a positive integrand, so nothing cancels:
//   T(w) = r ∫ φ(z) Φ(z)^(r−1) · (1 − (1 − c)^(r−1)) dz,  c = Φ(z − w)/Φ(z),
//   R(w) = r ∫ φ(z) (Φ(z) − Φ(z − w))^(r−1) dz.
// They are computed in double (docs/numerics.md: about 1e-16 relative, which moves a critical
// value by far less, since it enters only through the studentized range's integral over s).
enum class RangeTail { kUpper, kLower };

// Integrands are followed until they fall e^-kRangeDrop below a lower bound of the result.
inline constexpr double kRangeDrop = 50;

class RangeTailIntegral {
 public:
  // Ready for w in [wMin, wMax] (0 <= wMin < wMax), r from 2 to 10000. For r = 2 the tails are
  // erfc(w/2) and erf(w/2), and nothing is built.
  RangeTailIntegral(std::int32_t r, RangeTail tail, double wMin, double wMax);

  // The tail at w. lowerBound is what the caller knows the result to be at least (0 for
  // nothing): parts of the integral that cannot reach e^-kRangeDrop of it are skipped.
  double At(double w, double lowerBound = 0) const;

  std::int32_t r() const { return r_; }
  RangeTail tail() const { return tail_; }
  std::size_t nodeCount() const { return z_.size(); }

 private:
  struct Panel {
    std::size_t first = 0;  // index of its first node
    double a = 0, b = 0;    // its ends
    double logLowerA = 0, logLowerB = 0;  // ln Φ at the ends
  };
  double SkipBoundLog(const Panel& panel, double w) const;

  std::int32_t r_;
  RangeTail tail_;
  std::vector<Panel> panels_;
  std::vector<double> z_, weight_;
  std::vector<double> factor_;  // upper: r φ(z) Φ(z)^(r−1); lower: r φ(z)
  std::vector<double> lower_, upper_, logLower_;  // Φ(z), 1 − Φ(z), ln Φ(z)
};

// ln of a lower bound of the tail at w: T(w) >= erfc(w/2) (the range of two of the r), and
// R(w) >= (Φ(w/2) − Φ(−w/2))^r (all r within w/2 of 0).
double LogRangeTailLowerBound(std::int32_t r, RangeTail tail, double w);
// ln of an upper bound: T(w) <= r(r−1)/2 · erfc(w/2) (some pair differs by more than w), and
// R(w) <= r · (Φ(w/2) − Φ(−w/2))^(r−1) (every other mean within w below the largest).
double LogRangeTailUpperBound(std::int32_t r, RangeTail tail, double w);

// The w at which the tail equals each of probs (in (0, 1)), to a relative 1e-13 (or `tol`):
// the studentized range's critical values for infinite degrees of freedom. One integral serves
// all of them.
std::vector<double> RangePoints(std::int32_t r, RangeTail tail, const std::vector<double>& probs,
                                double tol = 1e-13);

}  // namespace regwfq::distributions
