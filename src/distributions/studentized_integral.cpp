#include "distributions/studentized_integral.h"

#include <algorithm>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/special_functions/log1p.hpp>
#include <cmath>
#include <numbers>

#include "distributions/float_faults.h"
#include "distributions/gauss_legendre.h"

namespace regwfq::distributions {

namespace {

constexpr Extended kPi = std::numbers::pi_v<Extended>;
// Panels in w this many local scales wide (1/√curvature of ln integrand), as for the range's
// own integrals; where the range's tail turns, at most kTurnWidth of its β.
constexpr Extended kScalesPerPanel = 5;
constexpr Extended kTurnWidth = 2.2L;
// G is 1 to working precision once the other tail is below this.
constexpr Extended kTailNegligible = 1e-19L;

// Σ of Stirling's series: ln Γ(x) − ((x − 1/2)·ln x − x + ln √(2π)), for x >= 20.
Extended StirlingRemainder(Extended x) {
  const Extended y = 1 / (x * x);
  return (1 / x) *
         (1.0L / 12 -
          y * (1.0L / 360 -
               y * (1.0L / 1260 - y * (1.0L / 1680 - y * (1.0L / 1188 - y * (691.0L / 360360 -
                                                                             y * (1.0L / 156)))))));
}

// Chernoff's bound of the tails of s: ln P(s < x) for x < 1, and ln P(s > x) for x > 1, are
// at most ν·(ln x − (x² − 1)/2). Only the ends of the panels depend on it, and a bound a
// little loose costs a few nodes where the exact tail (an incomplete gamma function of ν/2)
// would cost more than the integral itself for large ν.
Extended LogSTailBound(Extended nu, Extended x, bool upper) {
  if (upper ? x <= 1 : x >= 1) return 0;
  return nu * (std::log(x) - (x - 1) * (x + 1) / 2);
}

// The one bisection of the integrals' ends: `inside(w)` holds at `in`, not at `out`; it returns
// `out` once the two are within `tolerance` of it (in the middle of their logarithms with
// `logScale`).
template <class Inside>
Extended Boundary(Extended in, Extended out, Inside&& inside, bool logScale,
                  Extended tolerance = 1e-4L) {
  for (int step = 0; step < 200; ++step) {
    const Extended m = logScale ? std::sqrt(in * out) : (in + out) / 2;
    if (!(m != in && m != out) || std::fabs(out - in) <= tolerance * std::fabs(out)) break;
    (inside(m) ? in : out) = m;
  }
  return out;
}

}  // namespace

Extended STailBoundPoint(Extended nu, Extended logProb, bool upper) {
  const auto above = [&](Extended x) { return LogSTailBound(nu, x, upper) > logProb; };
  Extended in = 1, out = upper ? 2 : 0.5L;
  while (above(out)) {
    in = out;
    out = upper ? out * 2 : out / 2;
  }
  return Boundary(in, out, above, !upper, 1e-6L);
}

Extended LogSDensityConst(Extended nu) {
  const Extended x = nu / 2;
  if (x < 20) return x * std::log(nu) - std::lgamma(x) - (x - 1) * std::log(Extended{2}) - x;
  // (ν/2)·ln ν − ln Γ(ν/2) − (ν/2 − 1)·ln 2 − ν/2: the terms of order ν cancel exactly.
  return std::log(nu / kPi) / 2 - StirlingRemainder(x);
}

Extended LogSDensity(Extended nu, Extended logConst, Extended s, Extended d) {
  if (std::fabs(d) < 0.5L) {
    return logConst + nu * (boost::math::log1pmx(d) - d * d / 2) - boost::math::log1p(d);
  }
  return logConst + (nu - 1) * std::log(s) - nu * (s * s - 1) / 2;
}

Extended SQuantile(Extended nu, Extended prob, bool upper) {
  // In double: it serves first guesses only, and Extended costs up to a millisecond at ν = 2^31.
  using Policy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
  const double a = static_cast<double>(nu) / 2;
  const double p = static_cast<double>(prob);
  const double t =
      upper ? boost::math::gamma_q_inv(a, p, Policy()) : boost::math::gamma_p_inv(a, p, Policy());
  return std::sqrt(2 * static_cast<Extended>(t) / nu);
}

Extended PanelDegrees(std::int32_t nu) {
  if (nu <= 64) return nu;
  const Extended step = std::ldexp(Extended{1}, std::ilogb(nu) - 6);
  return std::ceil(nu / step) * step;
}

RangeLandmarks LandmarksOf(std::int32_t r) {
  if (r == 2) return LandmarksFrom(r, 0, 0);
  // Rough positions are all the panels need.
  const std::vector<double> upper = RangePoints(r, RangeTail::kUpper, {0.5, 0.01}, 1e-4);
  return LandmarksFrom(r, upper[0], upper[1]);
}

RangeLandmarks LandmarksFrom(std::int32_t r, double median, double upperOnePercent) {
  RangeLandmarks marks;
  if (r == 2) {
    marks.median = static_cast<double>(2 * boost::math::erf_inv(0.5L));  // erf(w/2) = 1/2
    return marks;
  }
  marks.median = median;
  marks.turnTo = upperOnePercent;
  // Where the bound r·(Φ(w/2) − Φ(−w/2))^(r−1) of R is e^-50: at or left of R's own e^-50.
  marks.turnFrom = static_cast<double>(Boundary(
      Extended{0}, Extended{marks.median},
      [&](Extended w) {
        return LogRangeTailUpperBound(r, RangeTail::kLower, static_cast<double>(w)) < -50;
      },
      false));
  return marks;
}

StudentizedIntegral::StudentizedIntegral(std::int32_t r, std::int32_t nu, RangeTail tail,
                                         Extended scale, Extended qLow, Extended qHigh,
                                         const RangeLandmarks& landmarks,
                                         const std::function<void()>& checkpoint)
    : r_(r),
      nu_(nu),
      planNu_(PanelDegrees(nu)),
      tail_(tail),
      scale_(scale),
      qLow_(qLow),
      qHigh_(qHigh),
      landmarks_(landmarks),
      logDensityConst_(LogSDensityConst(nu)) {
  const IntegralPlan plan{r, planNu_, tail, scale, qLow, qHigh, landmarks};
  const IntegralCover cover = CoverOf(plan);
  const QuadratureNodes nodes = NodesOnPanels(
      PanelEnds(cover.wLow, cover.wHigh, [&](Extended w) { return PanelWidthOf(plan, w); }));
  Evaluate(nodes.x, nodes.weight, cover.gOne, checkpoint);
}

IntegralCover CoverOf(const IntegralPlan& plan) {
  const std::int32_t r = plan.r;
  const RangeTail tail = plan.tail;
  const Extended nu = plan.planNu, qLow = plan.qLow, qHigh = plan.qHigh;
  Extended wLow = 0, wHigh = 0, gOne = 0;
  const Extended logFloor = std::log(plan.scale) - kRangeDrop;
  const bool upper = tail == RangeTail::kUpper;
  const auto boundG = [&](Extended w) {
    return static_cast<Extended>(LogRangeTailUpperBound(r, tail, static_cast<double>(w)));
  };
  if (upper) {
    // Below: at most P(s < w/q); above: at most the bound of T times P(s > w/q).
    wLow = qLow * STailBoundPoint(nu, logFloor, false);
    const auto above = [&](Extended w) {
      return boundG(w) + LogSTailBound(nu, w / qHigh, true) > logFloor;
    };
    Extended out = 2 * qHigh + 10;
    while (above(out)) out *= 2;
    // From the top of the density's range when the integrand is significant there (large ν),
    // else from the bottom (small ν: the range's tail ends far below q).
    wHigh = Boundary(above(qHigh) ? qHigh : wLow, out, above, false);
    // T = 1 − R is 1 to working precision where R's bound is negligible.
    const auto rOne = [&](Extended w) {
      return LogRangeTailUpperBound(r, RangeTail::kLower, static_cast<double>(w)) <
             std::log(kTailNegligible);
    };
    gOne = rOne(wHigh) ? wHigh : Boundary(Extended{0}, wHigh, rOne, false);
  } else {
    wHigh = qHigh * STailBoundPoint(nu, logFloor, true);
    const auto below = [&](Extended w) {
      return boundG(w) + LogSTailBound(nu, w / qLow, false) > logFloor;
    };
    Extended out = qLow / 2;
    while (below(out)) out /= 1024;
    wLow = Boundary(below(qLow) ? qLow : wHigh, out, below, true);
    const auto tOne = [&](Extended w) {
      return LogRangeTailUpperBound(r, RangeTail::kUpper, static_cast<double>(w)) <
             std::log(kTailNegligible);
    };
    gOne = tOne(wLow) ? wLow : Boundary(wHigh * 2 + 40, wLow, tOne, false);
  }
  if (nu == 1 && wLow < 1e-6L * wHigh) wLow = 0;  // the density of |Z| is flat at 0
  return {wLow, wHigh, gOne};
}

namespace {

Extended TailCurvature(std::int32_t r) { return 0.6L + 0.3L * std::log(Extended(r)); }

// ln R is close to ln r + n·ln(Φ(w/2) − Φ(−w/2)), of curvature about n·g·(w/4 + g).
Extended LowerTailCurvature(std::int32_t r, Extended w) {
  const Extended n = r - 1;
  const Extended g =
      std::exp(-w * w / 8) / std::sqrt(2 * kPi) / std::erf(w / std::sqrt(Extended{8}));
  return n * g * (w / 4 + g);
}

// Where the range's tail turns, a panel is at most kTurnWidth of the turn's β wide.
Extended AtMostTurnWidth(const RangeLandmarks& marks, Extended w, Extended width) {
  const Extended beta = (marks.turnTo - marks.turnFrom) / std::log(Extended{50} / Extended{0.01L});
  if (beta > 0 && w > marks.turnFrom - 3 * beta && w < marks.turnTo + 3 * beta) {
    return std::min(width, kTurnWidth * beta);
  }
  return width;
}

}  // namespace

Extended TailPanelWidthOf(const IntegralPlan& plan, Extended w) {
  Extended curvature = TailCurvature(plan.r);
  if (plan.tail == RangeTail::kLower && w > 0) curvature += LowerTailCurvature(plan.r, w);
  return AtMostTurnWidth(plan.marks, w, kScalesPerPanel / std::sqrt(curvature));
}

Extended PanelWidthOf(const IntegralPlan& plan, Extended w) {
  const Extended tailCurvature = TailCurvature(plan.r);
  const Extended nu = plan.planNu, q = plan.qLow;
  const Extended modeW = q * std::sqrt((nu - 1) / nu);
  // ln of the density of s in w: (ν − 1)·ln w − ν·w²/(2q²); the first term's curvature is taken
  // no larger than at half the density's mode, below which w^(ν−1) is a small polynomial factor
  // with nothing for the panels to follow.
  Extended curvature = nu / (q * q) + tailCurvature;
  if (nu > 1) {
    const Extended floorW = std::max(w, modeW / 2);
    curvature += (nu - 1) / (floorW * floorW);
  }
  if (plan.tail == RangeTail::kLower && w > 0) curvature += LowerTailCurvature(plan.r, w);
  return AtMostTurnWidth(plan.marks, w, kScalesPerPanel / std::sqrt(curvature));
}

void StudentizedIntegral::Fill(const std::vector<Extended>& x, RangeTail tail, double from,
                               double to, bool complement, std::vector<double>& g,
                               const std::function<void()>& checkpoint) const {
  if (!(from < to)) return;
  const RangeTailIntegral range(r_, tail, from, to);
  // Walk towards larger values of the tail, each bounding the next from below.
  const bool upper = tail == RangeTail::kUpper;
  double bound = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    const std::size_t i = upper ? x.size() - 1 - k : k;
    if (k % kRulePoints == 0 && checkpoint) checkpoint();
    const double w = static_cast<double>(x[i]);
    if (w < from || w >= to) continue;
    const double value = range.At(w, bound);
    bound = value;
    g[i] = complement ? 1 - value : value;
  }
}

void StudentizedIntegral::Evaluate(std::vector<Extended> x, const std::vector<Extended>& weight,
                                   Extended gOne, const std::function<void()>& checkpoint) {
  if (x.empty()) ThrowMathError(formats::MessageId::IntegralInterval);
  // The range's tail is needed only where it is not 1 to working precision.
  const double first = static_cast<double>(x.front());
  const double past = std::nextafter(static_cast<double>(x.back()), 1e300);
  const double one = static_cast<double>(gOne);
  std::vector<double> g(x.size(), 1.0);
  // Each tail directly only where it is the smaller one (below or above the range's median),
  // the other as 1 minus it: the integrand of the larger tail carries the smaller one's narrow
  // part inside it (for many means a few hundredths wide), which its own panels do not follow.
  const double split = landmarks_.median;
  const RangeTail other = tail_ == RangeTail::kUpper ? RangeTail::kLower : RangeTail::kUpper;
  if (tail_ == RangeTail::kUpper) {
    Fill(x, RangeTail::kUpper, std::max(split, first), past, false, g, checkpoint);
    Fill(x, other, std::max(one, first), std::min(split, past), true, g, checkpoint);
  } else {
    Fill(x, RangeTail::kLower, first, std::min(split, past), false, g, checkpoint);
    Fill(x, other, std::max(split, first), std::min(one, past), true, g, checkpoint);
  }
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (g[i] > 0) {
      w_.push_back(x[i]);
      weight_.push_back(weight[i]);
      g_.push_back(g[i]);
    }
  }
}

Extended StudentizedIntegral::At(Extended q, Extended* logSlope) const {
  Extended sum = 0, moment = 0;
  const Extended logQ = std::log(q);
  for (std::size_t j = 0; j < w_.size(); ++j) {
    const Extended d = (w_[j] - q) / q;
    const Extended density = std::exp(LogSDensity(nu_, logDensityConst_, w_[j] / q, d) - logQ);
    const Extended term = weight_[j] * density * g_[j];
    sum += term;
    moment += term * -d * (2 + d);  // (1 − s²)
  }
  // d/dq ∫ f(w/q)/q·G dw = −(ν/q²)·∫ f(w/q)·(1 − (w/q)²)·G dw.
  if (logSlope != nullptr) *logSlope = -nu_ * moment / sum;
  return sum;
}

}  // namespace regwfq::distributions
