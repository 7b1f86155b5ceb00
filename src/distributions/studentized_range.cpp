#include "distributions/studentized_range.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "distributions/float_faults.h"
#include "distributions/studentized_integral.h"

namespace regwfq::distributions {

namespace {

// Which tail a probability is sought in: the smaller one, so that it keeps its digits.
struct Side {
  RangeTail tail;
  Extended prob;  // P(Q > q) for the upper tail, P(Q <= q) for the lower
};

// Where the root lies relative to guesses from the infinite-ν point and from s alone, measured
// over the whole domain (tests/distributions hold it): for the upper tail within
// [1, e^(1.12/√ν)] times the largest guess, for the lower within [e^(−1.01/√ν), e^(0.23/√ν)]
// times the smallest. The margins are wider; a root outside is found all the same, by a new
// integral further out.
struct QInterval {
  Extended low, high;
};

QInterval FirstInterval(const studentized_range& d, const Side& side, const RangeLandmarks& marks,
                        Extended qInf) {
  const Extended nu = PanelDegrees(d.nu);  // as the panels: the same interval for nearby ν
  const bool upper = side.tail == RangeTail::kUpper;
  // The t point scaled as for two means (exact for r = 2), and the median range over the
  // quantile of s (right where s varies far more than the range).
  // (At the median both points are 0: their ratio is taken a little off it.)
  const boost::math::students_t_distribution<Extended> t(nu);
  const Extended level = std::min(side.prob, 0.4L);
  const Extended z = std::sqrt(Extended{2}) * boost::math::erfc_inv(2 * level);
  const Extended tGuess = qInf * boost::math::quantile(boost::math::complement(t, level)) / z;
  const Extended sGuess = marks.median / SQuantile(nu, side.prob, !upper);
  const Extended root = std::sqrt(nu);
  if (upper) {
    const Extended guess = std::max({tGuess, sGuess, qInf});
    return {guess * std::exp(-0.1L / root), guess * std::exp(1.5L / root)};
  }
  const Extended guess = std::min({tGuess, sGuess, qInf});
  return {guess * std::exp(-1.4L / root), guess * std::exp(0.4L / root)};
}

// Newton in y = ln q on h = ln tail − ln prob, kept inside [ya, yb] where h changes sign.
// Ends once a step is a few units in the last place, or stops shrinking where the residual is
// the sum's rounding; returns the point of the smallest residual.
Extended Newton(const StudentizedIntegral& integral, const Side& side, Extended ya, Extended ha,
                Extended yb, Extended hb, const QuantileSearchHooks& hooks) {
  const Extended logProb = std::log(side.prob);
  const Extended sign = side.tail == RangeTail::kUpper ? 1 : -1;  // sign·h > 0 below the root
  Extended y = ya - ha * (yb - ya) / (hb - ha);
  Extended best = std::numeric_limits<Extended>::infinity(), yBest = y, lastStep = best;
  for (int step = 0; step < 64; ++step) {
    if (hooks.checkpoint) hooks.checkpoint();
    Extended slope = 0;
    const Extended q = std::exp(y);
    const Extended tail = integral.At(q, &slope);
    const Extended h = std::log(tail) - logProb;
    if (std::fabs(h) < best) best = std::fabs(h), yBest = y;
    (sign * h > 0 ? ya : yb) = y;
    const Extended change = h == 0 ? 0 : -h / slope;
    const bool done = std::fabs(change) < 2e-19L ||
                      (std::fabs(change) < 1e-14L && std::fabs(change) > 0.25L * lastStep);
    Extended next = done ? yBest : y + change;
    if (!done && !(next > ya && next < yb)) next = (ya + yb) / 2;
    if (hooks.step) {
      const Extended density = std::fabs(slope) * tail / q;
      const Extended lower = side.tail == RangeTail::kUpper ? 1 - tail : tail;
      hooks.step(q, lower, density, std::exp(next));
    }
    if (done) break;
    lastStep = std::fabs(change);
    y = next;
  }
  return std::exp(yBest);
}

Extended Search(const studentized_range& d, const Side& side, const QuantileSearchHooks& hooks) {
  // The infinite-ν point; in the upper tail on the same integral as the range's landmarks.
  const double prob = static_cast<double>(side.prob);
  RangeLandmarks marks;
  Extended qInf = 0;
  if (side.tail == RangeTail::kUpper && d.r > 2) {
    const std::vector<double> points = RangePoints(d.r, RangeTail::kUpper, {0.5, 0.01, prob}, 1e-10);
    marks = LandmarksFrom(d.r, points[0], points[1]);
    qInf = points[2];
  } else {
    marks = LandmarksOf(d.r);
    qInf = RangePoints(d.r, side.tail, {prob}, 1e-10)[0];
  }
  QInterval interval = FirstInterval(d, side, marks, qInf);
  const Extended sign = side.tail == RangeTail::kUpper ? 1 : -1;
  for (int round = 0; round < 16; ++round) {
    const StudentizedIntegral integral(d.r, d.nu, side.tail, side.prob, interval.low,
                                       interval.high, marks, hooks.checkpoint);
    const Extended ya = std::log(interval.low), yb = std::log(interval.high);
    const Extended ha = std::log(integral.At(interval.low)) - std::log(side.prob);
    const Extended hb = std::log(integral.At(interval.high)) - std::log(side.prob);
    const Extended width = yb - ya;
    // The root outside: move on, twice as far, in its direction.
    if (!(sign * ha >= 0)) {
      interval = {interval.low * std::exp(-2 * width), interval.low};
      continue;
    }
    if (!(sign * hb <= 0)) {
      interval = {interval.high, interval.high * std::exp(2 * width)};
      continue;
    }
    if (ha == 0) return interval.low;
    if (hb == 0) return interval.high;
    return Newton(integral, side, ya, ha, yb, hb, hooks);
  }
  ThrowMathError(formats::MessageId::QQuantileNotFound);
}

// The tail at one q: a first integral sized by a lower bound of the result, a second by the
// first's value, so that the part cut off is e^-50 of the result itself. Where it is the larger
// tail it is 1 minus the other: its integrand would carry the other's narrow part.
Extended TailAt(const studentized_range& d, RangeTail tail, Extended q) {
  const RangeLandmarks marks = LandmarksOf(d.r);
  Extended scale = 1e-300L;
  Extended value = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const StudentizedIntegral integral(d.r, d.nu, tail, scale, q, q, marks);
    value = integral.At(q);
    if (!(value > 0)) return value;
    scale = value;
  }
  if (value <= 0.5L) return value;
  // The other tail sized by 1 − value; where that rounds to 0, the other tail is below 1e-20
  // and leaves 1 to working precision whatever it is (a scale of 0 would have no panels).
  const RangeTail other = tail == RangeTail::kUpper ? RangeTail::kLower : RangeTail::kUpper;
  const Extended otherScale = std::max(1 - value, 1e-20L);
  return 1 - StudentizedIntegral(d.r, d.nu, other, otherScale, q, q, marks).At(q);
}

// The domain of the distribution's parameters and of a probability to invert.
void CheckDistribution(const studentized_range& d) {
  if (d.r < 2 || d.r > kMaxStudentizedRangeR || d.nu < 1) {
    throw std::domain_error("studentized_range: r must be 2 to 10000 and nu at least 1");
  }
}
void CheckProbability(Extended p) {
  if (!(p > 0 && p < 1)) throw std::domain_error("studentized_range: probability outside (0, 1)");
}

}  // namespace

Extended cdf(const studentized_range& d, Extended q) {
  CheckDistribution(d);
  if (!(q > 0)) return 0;
  return TailAt(d, RangeTail::kLower, q);
}

Extended sf(const studentized_range& d, Extended q) {
  CheckDistribution(d);
  if (!(q > 0)) return 1;
  return TailAt(d, RangeTail::kUpper, q);
}

Extended pdf(const studentized_range& d, Extended q) {
  CheckDistribution(d);
  if (!(q > 0)) return 0;
  const RangeLandmarks marks = LandmarksOf(d.r);
  // From the slope of the smaller tail.
  const Extended upper = sf(d, q);
  const RangeTail tail = upper <= 0.5L ? RangeTail::kUpper : RangeTail::kLower;
  const Extended scale = upper <= 0.5L ? upper : 1 - upper;
  const StudentizedIntegral integral(d.r, d.nu, tail, scale, q, q, marks);
  Extended slope = 0;
  const Extended value = integral.At(q, &slope);
  return std::fabs(slope) * value / q;
}

Extended quantile(const studentized_range& d, Extended p) {
  return SearchUpperQuantile(d, 1 - p, p, {});
}

Extended isf(const studentized_range& d, Extended alpha) {
  return SearchUpperQuantile(d, alpha, 1 - alpha, {});
}

Extended SearchUpperQuantile(const studentized_range& d, Extended alpha, Extended complement,
                             const QuantileSearchHooks& hooks) {
  CheckDistribution(d);
  CheckProbability(alpha <= 0.5L ? alpha : complement);
  const Side side = alpha <= 0.5L ? Side{RangeTail::kUpper, alpha} : Side{RangeTail::kLower, complement};
  const Extended q = Search(d, side, hooks);
  if (!std::isfinite(q) || !(q > 0)) {
    throw EMathError("スチューデント化された範囲の分位点が見つかりませんでした.");
  }
  return q;
}

}  // namespace regwfq::distributions
