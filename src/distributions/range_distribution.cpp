#include "distributions/range_distribution.h"

#include <algorithm>
#include <boost/math/special_functions/erf.hpp>
#include <cmath>
#include <limits>

#include "distributions/float_faults.h"
#include "distributions/gauss_legendre.h"
#include "distributions/normal_tails.h"
#include "distributions/range_panels.h"

namespace regwfq::distributions {

namespace {

// The normal functions in double (normal_tails.h), each argument passed in Extended.
double Density(Extended x) { return normal::Density<double>(x); }
double Lower(Extended x) { return normal::Lower<double>(x); }
double LogLower(Extended x) { return normal::LogLower<double>(x); }
double LogBetween(Extended b, Extended width) { return normal::LogBetween<double>(b, width); }

// Panels five local scales wide (1/√curvature of the integrand's logarithm): the 20-point rule
// takes a Gaussian over five of its standard deviations to 2e-21 (eight: 5e-14).
constexpr double kScalesPerPanel = 5;
constexpr double kMaxPanelWidth = 3;
// Where n·c passes 1 the factor 1 − (1 − c)^n turns from n·c to 1 over about 1/s,
// s = d ln c/dz; in the complex plane it grows like exp(e^(s·z)) a quarter turn off the axis,
// so a panel there may be at most this many 1/s wide, whatever its curvature.
constexpr double kTurnWidth = 3;

double Log(double x) { return std::log(x); }

// −(ln Φ)''(z) = M(z)·(z + M(z)), M = φ/Φ: up to 1 far left, 0 far right.
double LowerLogCurvature(double z) {
  if (z < -37) return 1;
  const double m = Density(z) / Lower(z);
  return m * (z + m);
}

// ln of a bound of the integrand at z for the tail at w.
double LogIntegrandBound(std::int32_t r, RangeTail tail, double z, double w) {
  const double n = r - 1;
  const double head = Log(r) + Log(static_cast<double>(normal::kInvSqrt2Pi)) - 0.5 * z * z;
  if (tail == RangeTail::kUpper) {
    const double logLower = LogLower(z);
    // 1 − (1 − c)^n <= min(1, n·c)
    return head + n * logLower + std::min(0.0, Log(n) + LogLower(z - w) - logLower);
  }
  // Φ(z) − Φ(z − w) <= min(Φ(z), Φ(w − z))
  return head + n * std::min(LogLower(z), LogLower(w - z));
}

// Curvature of ln(Φ(z) − Φ(z − w)) at z, at most: (D'² − D''·D)/D².
double BetweenLogCurvature(double z, double w) {
  const double a = z - w;
  const double d = normal::Between<double>(z, w);
  if (!(d > 0)) return std::max(LowerLogCurvature(z), LowerLogCurvature(-a));
  const double d1 = Density(z) - Density(a);
  const double d2 = -z * Density(z) + a * Density(a);
  return (d1 * d1 - d2 * d) / (d * d);
}

}  // namespace

// The z where the bound reaches e^-(drop + 1/2) of the tail's lower bound at w: an interval,
// since the bound's logarithm is concave. Empty (lo > hi) when it never does.
void ExtendZRange(std::int32_t r, RangeTail tail, double w, double& lo, double& hi) {
  const double floor = LogRangeTailLowerBound(r, tail, w) - kRangeDrop - 0.5;
  const auto f = [&](double z) { return LogIntegrandBound(r, tail, z, w) - floor; };
  constexpr double kLimit = 40;
  constexpr double kGolden = 0.6180339887498949;
  double a = -kLimit, b = kLimit + w;
  double x1 = b - kGolden * (b - a), x2 = a + kGolden * (b - a);
  double f1 = f(x1), f2 = f(x2);
  while (b - a > 1e-3) {
    if (f1 < f2) {
      a = x1, x1 = x2, f1 = f2, x2 = a + kGolden * (b - a), f2 = f(x2);
    } else {
      b = x2, x2 = x1, f2 = f1, x1 = b - kGolden * (b - a), f1 = f(x1);
    }
  }
  const double top = (a + b) / 2;
  if (f(top) < 0) return;
  double out = -kLimit, in = top;
  while (in - out > 1e-3) {
    const double m = (out + in) / 2;
    (f(m) >= 0 ? in : out) = m;
  }
  lo = std::min(lo, out);
  out = kLimit + w, in = top;
  while (out - in > 1e-3) {
    const double m = (out + in) / 2;
    (f(m) >= 0 ? in : out) = m;
  }
  hi = std::max(hi, out);
}

// How wide a panel may be at z, for every w among the samples.
double PanelWidth(std::int32_t r, RangeTail tail, const std::vector<double>& ws, double z) {
  const double n = r - 1;
  double curvature = 1;
  double width = kMaxPanelWidth;
  if (tail == RangeTail::kUpper) {
    curvature = 3 + n * LowerLogCurvature(z);
    // The turn of 1 − (1 − c)^n lies where n·Φ(z − w) = Φ(z), for the w that puts it at z.
    const double p = Lower(z) / n;
    if (p > 1e-300 && p < 0.5) {
      const double below = -std::sqrt(2.0) * boost::math::erfc_inv(2 * p);
      const double s = Density(below) / Lower(below) - Density(z) / Lower(z);
      width = std::min(width, kTurnWidth / s);
    }
  } else {
    double most = 0;
    for (double w : ws) {
      if (w > 1e-3) most = std::max(most, BetweenLogCurvature(z, w));
    }
    curvature = 1 + n * std::max(most, 1.0);
  }
  return std::min(width, kScalesPerPanel / std::sqrt(curvature));
}

double LogRangeTailLowerBound(std::int32_t r, RangeTail tail, double w) {
  if (tail == RangeTail::kUpper) return Log(std::erfc(w / 2));
  return r * LogBetween(w / 2, w);
}

double LogRangeTailUpperBound(std::int32_t r, RangeTail tail, double w) {
  if (tail == RangeTail::kUpper) {
    return std::min(0.0, Log(0.5 * r * (r - 1.0)) + Log(std::erfc(w / 2)));
  }
  return std::min(0.0, Log(r) + (r - 1) * LogBetween(w / 2, w));
}

RangeTailIntegral::RangeTailIntegral(std::int32_t r, RangeTail tail, double wMin, double wMax)
    : r_(r), tail_(tail) {
  if (r == 2) return;
  std::vector<double> ws;
  constexpr int kSamples = 8;
  for (int k = 0; k <= kSamples; ++k) ws.push_back(wMin + (wMax - wMin) * k / kSamples);
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (double w : ws) ExtendZRange(r, tail, w, lo, hi);
  if (!(lo < hi)) ThrowMathError(formats::MessageId::RangeInterval);
  const std::vector<Extended> ends = PanelEnds(
      lo, hi, [&](Extended z) { return PanelWidth(r, tail, ws, static_cast<double>(z)); });
  const QuadratureNodes nodes = NodesOnPanels(ends);
  const double n = r - 1;
  for (std::size_t i = 0; i < nodes.x.size(); ++i) {
    const double z = static_cast<double>(nodes.x[i]);
    const double logLower = LogLower(z);
    z_.push_back(z);
    weight_.push_back(static_cast<double>(nodes.weight[i]));
    lower_.push_back(Lower(z));
    upper_.push_back(normal::Upper<double>(z));
    logLower_.push_back(logLower);
    const double head = r * Density(z);
    factor_.push_back(tail == RangeTail::kUpper ? head * std::exp(n * logLower) : head);
  }
  for (std::size_t p = 0; p + 1 < ends.size(); ++p) {
    Panel panel;
    panel.first = p * kRulePoints;
    panel.a = static_cast<double>(ends[p]);
    panel.b = static_cast<double>(ends[p + 1]);
    panel.logLowerA = LogLower(panel.a);
    panel.logLowerB = LogLower(panel.b);
    panels_.push_back(panel);
  }
}

double RangeTailIntegral::SkipBoundLog(const Panel& panel, double w) const {
  const double n = r_ - 1;
  const double nearest =
      panel.a <= 0 && panel.b >= 0 ? 0 : std::min(std::fabs(panel.a), std::fabs(panel.b));
  double bound = Log(r_) + Log(static_cast<double>(normal::kInvSqrt2Pi)) -
                 0.5 * nearest * nearest + Log(panel.b - panel.a);
  if (tail_ == RangeTail::kUpper) {
    bound += n * panel.logLowerB +
             std::min(0.0, Log(n) + LogLower(panel.b - w) - panel.logLowerA);
  } else {
    bound += n * std::min(panel.logLowerB, LogLower(w - panel.a));
  }
  return bound;
}

double RangeTailIntegral::At(double w, double lowerBound) const {
  if (r_ == 2) return tail_ == RangeTail::kUpper ? std::erfc(w / 2) : std::erf(w / 2);
  const double n = r_ - 1;
  const double logFloor =
      std::max(lowerBound > 0 ? Log(lowerBound) : -std::numeric_limits<double>::infinity(),
               LogRangeTailLowerBound(r_, tail_, w)) -
      kRangeDrop;
  double sum = 0;
  for (const Panel& panel : panels_) {
    if (SkipBoundLog(panel, w) < logFloor) continue;
    double part = 0;
    for (std::size_t i = panel.first; i < panel.first + kRulePoints; ++i) {
      const double z = z_[i];
      double value;
      if (tail_ == RangeTail::kUpper) {
        if (factor_[i] == 0) continue;
        // 1 − (1 − c)^n by log1p and expm1, relative to itself however small. Where c >= 1/2
        // the rounding of 1 − c (absolute, about ε) moves the result, which is then at least
        // 1 − 2^-n, by no more than about ε too.
        const double c = Lower(Extended{z} - w) / lower_[i];
        value = factor_[i] * -std::expm1(n * std::log1p(-c));
      } else {
        // Φ(z) − Φ(z − w) near 1 as 1 minus the two tails outside it (see LogBetween).
        const double outside = upper_[i] + Lower(Extended{z} - w);
        const double logBetween =
            outside < 0.5 ? std::log1p(-outside) : std::log(normal::Between<double>(z, w));
        value = factor_[i] * std::exp(n * logBetween);
      }
      part += weight_[i] * value;
    }
    sum += part;
  }
  return sum;
}

namespace {

// Brackets of the point where the tail equals prob, from the bounds above.
void BracketRangePoint(std::int32_t r, RangeTail tail, double prob, double& lo, double& hi) {
  const double n = r - 1;
  if (tail == RangeTail::kUpper) {
    lo = 2 * boost::math::erfc_inv(prob);
    hi = 2 * boost::math::erfc_inv(std::min(1.0, prob / (0.5 * r * n)));
    return;
  }
  // Φ(w/2) − Φ(−w/2) = erf(w/(2√2)): the lower bound reaches prob at hi, the upper one at lo.
  const double s = 2 * std::sqrt(2.0);
  lo = s * boost::math::erf_inv(std::pow(prob / r, 1 / n));
  hi = s * boost::math::erf_inv(std::pow(prob, 1.0 / r));
}

// Regula falsi (Illinois) in ln w on ln tail − ln prob, which is close to linear or quadratic.
double SolveRangePoint(const RangeTailIntegral& integral, double prob, double lo, double hi,
                       double tol) {
  const double sign = integral.tail() == RangeTail::kUpper ? -1 : 1;  // direction of the tail
  const auto h = [&](double y) { return sign * (Log(integral.At(std::exp(y))) - Log(prob)); };
  double ya = Log(lo), yb = Log(hi);
  double ha = h(ya), hb = h(yb);
  if (!(ha <= 0 && hb >= 0)) ThrowMathError(formats::MessageId::RangeBracket);
  int side = 0;
  for (int step = 0; step < 200 && yb - ya > tol; ++step) {
    double y = yb - hb * (yb - ya) / (hb - ha);
    if (!(y > ya && y < yb)) y = (ya + yb) / 2;
    const double hy = h(y);
    if (hy == 0) return std::exp(y);
    if (hy < 0) {
      ya = y, ha = hy;
      if (side == -1) hb /= 2;
      side = -1;
    } else {
      yb = y, hb = hy;
      if (side == 1) ha /= 2;
      side = 1;
    }
  }
  return std::exp((ya + yb) / 2);
}

}  // namespace

std::vector<double> RangePoints(std::int32_t r, RangeTail tail, const std::vector<double>& probs,
                                double tol) {
  std::vector<double> los, his;
  double wMin = std::numeric_limits<double>::infinity(), wMax = 0;
  for (double prob : probs) {
    double lo = 0, hi = 0;
    BracketRangePoint(r, tail, prob, lo, hi);
    // The bounds may meet within rounding (r = 2): open the bracket a little.
    lo *= 0.999;
    hi *= 1.001;
    los.push_back(lo);
    his.push_back(hi);
    wMin = std::min(wMin, lo);
    wMax = std::max(wMax, hi);
  }
  const RangeTailIntegral integral(r, tail, wMin, wMax);
  std::vector<double> points;
  for (std::size_t k = 0; k < probs.size(); ++k) {
    points.push_back(SolveRangePoint(integral, probs[k], los[k], his[k], tol));
  }
  return points;
}

}  // namespace regwfq::distributions
