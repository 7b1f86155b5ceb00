#include "distributions/range_tails_by_size.h"

#include <algorithm>
#include <array>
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
  for (const std::int32_t r : sizes_) {
    logSize_.push_back(std::log(static_cast<double>(r)));
    logPower_.push_back(std::log(static_cast<double>(r - 1)));
  }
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
    // Every part of the integrand at the node as rounded to double, the point the shift z − w
    // starts from, so that differences of them are exact.
    const Extended z = static_cast<double>(nodes.x[i]);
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
    const double nearest =
        panel.a <= 0 && panel.b >= 0 ? 0 : std::min(std::fabs(panel.a), std::fabs(panel.b));
    panel.logCommon = std::log(static_cast<double>(normal::kInvSqrt2Pi)) -
                      0.5 * nearest * nearest + std::log(panel.b - panel.a);
    panels_.push_back(panel);
  }
}

// Whether the panel's bound (as the one size's integral bounds it) is below the floor of every
// size of the span at w.
bool RangeTailsBySize::Negligible(const Panel& panel, double w,
                                  const std::vector<double>& logFloor, Span span) const {
  const double logOther = tail_ == RangeTail::kUpper ? LogLower(Extended{panel.b} - w) - panel.logLowerA
                                                     : LogLower(Extended{w} - panel.a);
  for (std::size_t k = span.first; k < span.past; ++k) {
    const double n = sizes_[k] - 1;
    double bound = logSize_[k] + panel.logCommon;
    if (tail_ == RangeTail::kUpper) {
      bound += n * panel.logLowerB + std::min(0.0, logPower_[k] + logOther);
    } else {
      bound += n * std::min(panel.logLowerB, logOther);
    }
    if (bound >= logFloor[k]) return false;
  }
  return true;
}

// A panel's nodes side by side: the powers of every node advance together, one n at a time,
// a loop over the nodes the compiler can vectorise.
struct RangeTailsBySize::PanelTerms {
  std::array<double, kRulePoints> head{}, base{}, power{}, c{}, keep{}, kept{}, turned{};
};

// Adds Σ head·power·(turned) over the panel's nodes, times r, to out[k] for each size of the
// span, the powers raised by base (and, for T, 1 − (1 − c)^n formed as turned) as n grows.
void RangeTailsBySize::AddPowers(PanelTerms& terms, Span span, std::vector<double>& out) const {
  terms.power.fill(1);
  terms.kept.fill(1);
  terms.turned.fill(0);
  const bool upper = tail_ == RangeTail::kUpper;
  std::size_t k = span.first;
  for (std::int32_t n = 1; k < span.past; ++n) {
    for (std::size_t i = 0; i < kRulePoints; ++i) terms.power[i] *= terms.base[i];
    if (upper) {
      for (std::size_t i = 0; i < kRulePoints; ++i) {
        terms.turned[i] += terms.c[i] * terms.kept[i];
        terms.kept[i] *= terms.keep[i];
      }
    }
    if (n != sizes_[k] - 1) continue;
    double sum = 0;
    if (upper) {
      for (std::size_t i = 0; i < kRulePoints; ++i) {
        sum += terms.head[i] * terms.power[i] * terms.turned[i];
      }
    } else {
      for (std::size_t i = 0; i < kRulePoints; ++i) sum += terms.head[i] * terms.power[i];
    }
    out[k] += sizes_[k] * sum;
    ++k;
  }
}

// r φ(z) Φ(z)^n (1 − (1 − c)^n), c = Φ(z − w)/Φ(z), with 1 − (1 − c)^n = c·Σ (1 − c)^m as a sum
// of positive terms, relative to itself however small c is. Where c >= 1/2 the rounding of
// 1 − c (absolute, about ε) moves the result, which is then at least 1 − 2^-n, by about ε too.
void RangeTailsBySize::UpperTerms(const Panel& panel, double w, PanelTerms& terms) const {
  for (std::size_t j = 0; j < kRulePoints; ++j) {
    const std::size_t i = panel.first + j;
    if (lower_[i] == 0) {
      terms.head[j] = terms.base[j] = terms.c[j] = 0;
      terms.keep[j] = 1;
      continue;
    }
    const double c = normal::Lower<double>(Extended{z_[i]} - w) / lower_[i];
    terms.head[j] = weight_[i] * density_[i];
    terms.base[j] = lower_[i];
    terms.c[j] = c;
    terms.keep[j] = 1 - c;
  }
}

// Φ(z) − Φ(z − w) as normal::Between forms it, reusing the tails at z and Φ(z − w): the same
// value, with one erfc a node instead of up to three.
double RangeTailsBySize::BetweenAt(std::size_t i, double w, Extended shifted,
                                   double lowerShifted) const {
  if (normal::IsShortInterval<double>(z_[i], w)) return normal::Between<double>(z_[i], w);
  const Extended centre = Extended{z_[i]} - Extended{w} / 2;
  return centre >= 0 ? normal::Upper<double>(shifted) - upper_[i] : lower_[i] - lowerShifted;
}

// r φ(z) (Φ(z) − Φ(z − w))^n, the difference near 1 as 1 minus the two tails outside it.
void RangeTailsBySize::LowerTerms(const Panel& panel, double w, PanelTerms& terms) const {
  for (std::size_t j = 0; j < kRulePoints; ++j) {
    const std::size_t i = panel.first + j;
    const Extended shifted = Extended{z_[i]} - w;
    const double lowerShifted = normal::Lower<double>(shifted);
    const double outside = upper_[i] + lowerShifted;
    terms.head[j] = weight_[i] * density_[i];
    terms.base[j] = outside < 0.5 ? 1 - outside : BetweenAt(i, w, shifted, lowerShifted);
  }
}

void RangeTailsBySize::At(double w, std::vector<double>& out, std::size_t first,
                          std::size_t past) const {
  const Span span{first, past == 0 ? sizes_.size() : past};
  out.assign(sizes_.size(), 0);
  std::vector<double> logFloor(sizes_.size());
  for (std::size_t k = span.first; k < span.past; ++k) {
    logFloor[k] = LogRangeTailLowerBound(sizes_[k], tail_, w) - kRangeDrop;
  }
  PanelTerms terms;
  for (const Panel& panel : panels_) {
    if (Negligible(panel, w, logFloor, span)) continue;
    if (tail_ == RangeTail::kUpper) {
      UpperTerms(panel, w, terms);
    } else {
      LowerTerms(panel, w, terms);
    }
    AddPowers(terms, span, out);
  }
}

}  // namespace regwfq::distributions
