#include "distributions/range_tails_by_size.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "distributions/float_faults.h"
#include "distributions/gauss_legendre.h"
#include "distributions/normal_tails.h"
#include "distributions/range_panels.h"

namespace regwfq::distributions {

namespace {

double LogLower(Extended x) { return normal::LogLower<double>(x); }

// The sizes whose z ranges and panels bound every other's: the z range moves right and narrows
// as r grows, and the panels' curvature grows with r.
std::vector<std::int32_t> Extremes(const std::vector<std::int32_t>& sizes) {
  std::vector<std::int32_t> ends{sizes.front(), sizes[sizes.size() / 2], sizes.back()};
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  return ends;
}

}  // namespace

RangeTailsBySize::RangeTailsBySize(std::vector<std::int32_t> sizes, RangeTail tail, double wMin,
                                   double wMax)
    : sizes_(std::move(sizes)), tail_(tail) {
  std::vector<double> ws;
  constexpr int kSamples = 8;
  for (int k = 0; k <= kSamples; ++k) ws.push_back(wMin + (wMax - wMin) * k / kSamples);
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (const std::int32_t r : Extremes(sizes_)) {
    for (const double w : ws) ExtendZRange(r, tail, w, lo, hi);
  }
  if (!(lo < hi)) ThrowMathError(formats::MessageId::RangeInterval);
  // The turn of 1 − (1 − c)^n moves with n, so every size's width counts there.
  const std::vector<std::int32_t> widthSizes =
      tail == RangeTail::kUpper ? sizes_ : std::vector<std::int32_t>{sizes_.back()};
  const std::vector<Extended> ends = PanelEnds(lo, hi, [&](Extended z) {
    double width = std::numeric_limits<double>::infinity();
    for (const std::int32_t r : widthSizes) {
      width = std::min(width, PanelWidth(r, tail, ws, static_cast<double>(z)));
    }
    return static_cast<Extended>(width);
  });
  const QuadratureNodes nodes = NodesOnPanels(ends);
  for (std::size_t i = 0; i < nodes.x.size(); ++i) {
    const Extended z = nodes.x[i];
    z_.push_back(static_cast<double>(z));
    weight_.push_back(static_cast<double>(nodes.weight[i]));
    density_.push_back(normal::Density<double>(z));
    lower_.push_back(normal::Lower<double>(z));
    upper_.push_back(normal::Upper<double>(z));
  }
  for (std::size_t p = 0; p + 1 < ends.size(); ++p) {
    Panel panel;
    panel.first = p * kRulePoints;
    panel.a = static_cast<double>(ends[p]);
    panel.b = static_cast<double>(ends[p + 1]);
    panel.logLowerA = LogLower(ends[p]);
    panel.logLowerB = LogLower(ends[p + 1]);
    panels_.push_back(panel);
  }
}

// Whether the panel's bound (as the one size's integral bounds it) is below the floor of every
// size at w.
bool RangeTailsBySize::Negligible(const Panel& panel, double w,
                                  const std::vector<double>& logFloor) const {
  const double nearest =
      panel.a <= 0 && panel.b >= 0 ? 0 : std::min(std::fabs(panel.a), std::fabs(panel.b));
  const double common = std::log(static_cast<double>(normal::kInvSqrt2Pi)) -
                        0.5 * nearest * nearest + std::log(panel.b - panel.a);
  const double logOther = tail_ == RangeTail::kUpper ? LogLower(Extended{panel.b} - w) - panel.logLowerA
                                                     : LogLower(Extended{w} - panel.a);
  for (std::size_t k = 0; k < sizes_.size(); ++k) {
    const double n = sizes_[k] - 1;
    double bound = std::log(static_cast<double>(sizes_[k])) + common;
    if (tail_ == RangeTail::kUpper) {
      bound += n * panel.logLowerB + std::min(0.0, std::log(n) + logOther);
    } else {
      bound += n * std::min(panel.logLowerB, logOther);
    }
    if (bound >= logFloor[k]) return false;
  }
  return true;
}

// r φ(z) Φ(z)^n (1 − (1 − c)^n), c = Φ(z − w)/Φ(z), with 1 − (1 − c)^n = c·Σ (1 − c)^m as a sum
// of positive terms, relative to itself however small c is. Where c >= 1/2 the rounding of
// 1 − c (absolute, about ε) moves the result, which is then at least 1 − 2^-n, by about ε too.
void RangeTailsBySize::AddUpper(std::size_t i, double w, std::vector<double>& out) const {
  if (lower_[i] == 0) return;
  const Extended shifted = Extended{z_[i]} - w;
  const double c = normal::Lower<double>(shifted) / lower_[i];
  const double keep = 1 - c;
  const double head = weight_[i] * density_[i];
  double power = 1, kept = 1, turned = 0;
  std::size_t k = 0;
  for (std::int32_t n = 1; k < sizes_.size(); ++n) {
    turned += c * kept;
    kept *= keep;
    power *= lower_[i];
    if (n == sizes_[k] - 1) {
      out[k] += head * sizes_[k] * power * turned;
      ++k;
    }
  }
}

// r φ(z) (Φ(z) − Φ(z − w))^n, the difference near 1 as 1 minus the two tails outside it.
void RangeTailsBySize::AddLower(std::size_t i, double w, std::vector<double>& out) const {
  const Extended shifted = Extended{z_[i]} - w;
  const double outside = upper_[i] + normal::Lower<double>(shifted);
  const double between = outside < 0.5 ? 1 - outside : normal::Between<double>(z_[i], w);
  const double head = weight_[i] * density_[i];
  double power = 1;
  std::size_t k = 0;
  for (std::int32_t n = 1; k < sizes_.size(); ++n) {
    power *= between;
    if (n == sizes_[k] - 1) {
      out[k] += head * sizes_[k] * power;
      ++k;
    }
  }
}

void RangeTailsBySize::At(double w, std::vector<double>& out) const {
  out.assign(sizes_.size(), 0);
  std::vector<double> logFloor(sizes_.size());
  for (std::size_t k = 0; k < sizes_.size(); ++k) {
    logFloor[k] = LogRangeTailLowerBound(sizes_[k], tail_, w) - kRangeDrop;
  }
  for (const Panel& panel : panels_) {
    if (Negligible(panel, w, logFloor)) continue;
    for (std::size_t i = panel.first; i < panel.first + kRulePoints; ++i) {
      if (tail_ == RangeTail::kUpper) {
        AddUpper(i, w, out);
      } else {
        AddLower(i, w, out);
      }
    }
  }
}

}  // namespace regwfq::distributions
