#include "distributions/studentized_tails.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <map>
#include <optional>

#include "distributions/gauss_legendre.h"
#include "distributions/panel_interpolant.h"
#include "distributions/range_tails_by_size.h"
#include "distributions/studentized_integral.h"

namespace regwfq::distributions {

namespace {

// The landmarks of each size, formed once a call. They only place panels and the switch from
// 1 − R to T, for which rough positions do: the median and the upper 1 % point are smooth in
// ln r, so they are computed at sizes a factor of about 1.4 apart (3, 4, 6, 8, 11, 16, …) and
// interpolated linearly in ln r between.
class LandmarkCache {
 public:
  const RangeLandmarks& Of(std::int32_t r) {
    auto found = marks_.find(r);
    if (found != marks_.end()) return found->second;
    if (r <= 4) return marks_.emplace(r, LandmarksOf(r)).first->second;
    std::int32_t below = 4, above = 4;
    while (above < r) {
      below = above;
      above = std::max(above + 1, static_cast<std::int32_t>(std::lround(above * 1.4)));
    }
    if (above == r) return marks_.emplace(r, LandmarksOf(r)).first->second;
    const RangeLandmarks& low = Of(below);
    const RangeLandmarks& high = Of(above);
    const double share = std::log(static_cast<double>(r) / below) /
                         std::log(static_cast<double>(above) / below);
    const auto between = [&](double x, double y) { return x + share * (y - x); };
    return marks_
        .emplace(r, LandmarksFrom(r, between(low.median, high.median),
                                  between(low.turnTo, high.turnTo)))
        .first->second;
  }

 private:
  std::map<std::int32_t, RangeLandmarks> marks_;
};

// The indices from the first to the last added.
struct IndexSpan {
  std::size_t first = 0, past = 0;
  void Add(std::size_t k) {
    if (!Any()) first = k;
    past = k + 1;
  }
  bool Any() const { return past > first; }
};

std::vector<std::int32_t> SizesFrom3(std::size_t count) {
  std::vector<std::int32_t> sizes(count);
  for (std::size_t k = 0; k < count; ++k) sizes[k] = static_cast<std::int32_t>(k) + 3;
  return sizes;
}

// P(Q > q) for the sizes 3 … count + 2 and every q in [qLow, qHigh]: StudentizedIntegral's
// upper integral for all of them at once, on panels as wide and as fine as each size's own.
// Tails near 1 need no second integral of the lower tail: the panels cover all of the density
// of s, and the absolute error of about 1e-16 is then relative too.
class UpperBySize {
 public:
  UpperBySize(std::size_t count, std::int32_t nu, Extended scale, Extended qLow, Extended qHigh,
              LandmarkCache& marks);

  // The tails at q of the first `count` sizes, into out[0 … count); each is at least `least`.
  void At(Extended q, Extended least, std::size_t count, std::vector<Extended>& out) const;

 private:
  struct TailInterpolants {
    PanelInterpolant t, r;
    std::vector<bool> exact;  // panels evaluated directly
  };
  // Beyond this, a value is not interpolated: its logarithm would lose digits to the floor.
  static constexpr double kSmallestLogged = 1e-290;
  static constexpr Extended kMaxInterpolationWidth = 4;

  void Evaluate(const QuadratureNodes& nodes);
  void Needs(double w, IndexSpan& needT, IndexSpan& needR) const;
  void Store(double w, const std::vector<double>& t, const std::vector<double>& r, bool logs,
             double* g) const;
  std::optional<std::vector<Extended>> InterpolationEnds(double first, double past,
                                                         std::size_t most) const;
  TailInterpolants Interpolate(const std::vector<Extended>& ends, const RangeTailsBySize& upper,
                               const RangeTailsBySize& lower) const;
  std::vector<IntegralPlan> plans_;
  std::vector<IntegralCover> covers_;
  std::size_t count_;
  Extended nu_, logConst_;
  std::vector<Extended> w_, weight_;
  std::vector<double> g_;  // g_[j · count_ + k]: the range's upper tail of size k + 3 at node j
};

UpperBySize::UpperBySize(std::size_t count, std::int32_t nu, Extended scale, Extended qLow,
                         Extended qHigh, LandmarkCache& marks)
    : count_(count), nu_(nu), logConst_(LogSDensityConst(nu)) {
  for (const std::int32_t r : SizesFrom3(count_)) {
    plans_.push_back({r, PanelDegrees(nu), RangeTail::kUpper, scale, qLow, qHigh, marks.Of(r)});
    covers_.push_back(CoverOf(plans_.back()));
  }
  Extended wLow = covers_.front().wLow, wHigh = covers_.front().wHigh;
  for (const IntegralCover& cover : covers_) {
    wLow = std::min(wLow, cover.wLow);
    wHigh = std::max(wHigh, cover.wHigh);
  }
  Evaluate(NodesOnPanels(PanelEnds(wLow, wHigh, [&](Extended w) {
    Extended width = PanelWidthOf(plans_.front(), w);
    for (const IntegralPlan& plan : plans_) width = std::min(width, PanelWidthOf(plan, w));
    return width;
  })));
}

// Which sizes need T at w (above their median) and which need R (between the point where R is
// negligible and the median); each integral runs over those only.
void UpperBySize::Needs(double w, IndexSpan& needT, IndexSpan& needR) const {
  for (std::size_t k = 0; k < count_; ++k) {
    if (w >= plans_[k].marks.median) {
      needT.Add(k);
    } else if (w >= static_cast<double>(covers_[k].gOne)) {
      needR.Add(k);
    }
  }
}

// g at w from T and R as Needs chose them; or, with logs, from ln(T/erfc(w/2)) and ln R.
void UpperBySize::Store(double w, const std::vector<double>& t, const std::vector<double>& r,
                        bool logs, double* g) const {
  const double pair = logs ? std::erfc(w / 2) : 1;
  for (std::size_t k = 0; k < count_; ++k) {
    g[k] = 1;
    if (w >= plans_[k].marks.median) {
      g[k] = logs ? pair * std::exp(t[k]) : t[k];
    } else if (w >= static_cast<double>(covers_[k].gOne)) {
      g[k] = logs ? -std::expm1(r[k]) : 1 - r[k];
    }
  }
}

// The range's upper tail T of each size at each node, as StudentizedIntegral forms it: directly
// above the size's median, as 1 − R between the median and where R is negligible, else 1.
// Where the nodes are far denser than T and R need (the density of s is narrow: many degrees of
// freedom), T and R are computed on panels of their own and interpolated (ln T, ln R).
void UpperBySize::Evaluate(const QuadratureNodes& nodes) {
  const double first = static_cast<double>(nodes.x.front());
  const double past = std::nextafter(static_cast<double>(nodes.x.back()), 1e300);
  const std::vector<std::int32_t> sizes = SizesFrom3(count_);
  const RangeTailsBySize upper(sizes, RangeTail::kUpper, first, past);
  const RangeTailsBySize lower(sizes, RangeTail::kLower, first, past);
  std::vector<double> t, r;
  const auto direct = [&](double w, double* g) {
    IndexSpan needT, needR;
    Needs(w, needT, needR);
    if (needT.Any()) upper.At(w, t, needT.first, needT.past);
    if (needR.Any()) lower.At(w, r, needR.first, needR.past);
    Store(w, t, r, false, g);
  };
  g_.assign(nodes.x.size() * count_, 1);
  // Interpolated only where that takes at most half as many evaluations.
  const std::optional<std::vector<Extended>> ends =
      InterpolationEnds(first, past, nodes.x.size() / (2 * kRulePoints));
  if (!ends) {
    for (std::size_t j = 0; j < nodes.x.size(); ++j) {
      direct(static_cast<double>(nodes.x[j]), &g_[j * count_]);
    }
  } else {
    const TailInterpolants logs = Interpolate(*ends, upper, lower);
    t.assign(count_, 0);
    r.assign(count_, 0);
    for (std::size_t j = 0; j < nodes.x.size(); ++j) {
      const double w = static_cast<double>(nodes.x[j]);
      const std::size_t panel = logs.t.PanelOf(w);
      if (logs.exact[panel]) {
        direct(w, &g_[j * count_]);
        continue;
      }
      IndexSpan needT, needR;
      Needs(w, needT, needR);
      if (needT.Any()) logs.t.At(w, panel, needT.first, needT.past, t);
      if (needR.Any()) logs.r.At(w, panel, needR.first, needR.past, r);
      Store(w, t, r, true, &g_[j * count_]);
    }
  }
  w_ = nodes.x;
  weight_ = nodes.weight;
}

// Panels for T and R alone: half the width their integrals' panels would have, all of it past
// every size's turn, where T/erfc(w/2) is nearly constant.
std::optional<std::vector<Extended>> UpperBySize::InterpolationEnds(double first, double past,
                                                                    std::size_t most) const {
  return PanelEndsUpTo(first, past, [&](Extended w) {
    Extended width = kMaxInterpolationWidth;
    for (IntegralPlan plan : plans_) {
      const Extended share = w > plan.marks.turnTo + 1 ? 1 : 0.5L;
      width = std::min(width, share * TailPanelWidthOf(plan, w));
      plan.tail = RangeTail::kLower;
      width = std::min(width, share * TailPanelWidthOf(plan, w));
    }
    return width;
  }, most);
}

// ln T and ln R of every size that needs them somewhere on a panel, at the panel's nodes; a
// panel where one of them is too small for its logarithm is left to direct evaluation.
UpperBySize::TailInterpolants UpperBySize::Interpolate(const std::vector<Extended>& ends,
                                                      const RangeTailsBySize& upper,
                                                      const RangeTailsBySize& lower) const {
  TailInterpolants logs{PanelInterpolant(ends, count_), PanelInterpolant(ends, count_), {}};
  logs.exact.assign(logs.t.panels(), false);
  std::vector<double> values;
  const auto fill = [&](bool ofT, std::size_t panel, IndexSpan span) {
    const RangeTailsBySize& tails = ofT ? upper : lower;
    PanelInterpolant& to = ofT ? logs.t : logs.r;
    for (std::size_t point = 0; point < kRulePoints && !logs.exact[panel]; ++point) {
      const double w = to.Node(panel, point);
      tails.At(w, values, span.first, span.past);
      // T relative to the pair's tail erfc(w/2), which it follows far out: the logarithm of a
      // moderate number keeps its digits where ln T alone (to -700) would not.
      const double pair = ofT ? std::erfc(w / 2) : 1;
      double* row = to.ValuesAt(panel, point);
      for (std::size_t k = span.first; k < span.past; ++k) {
        if (!(values[k] > kSmallestLogged)) logs.exact[panel] = true;
        row[k] = std::log(values[k] / pair);
      }
    }
  };
  for (std::size_t panel = 0; panel < logs.t.panels(); ++panel) {
    const double a = static_cast<double>(ends[panel]), b = static_cast<double>(ends[panel + 1]);
    IndexSpan needT, needR;
    for (std::size_t k = 0; k < count_; ++k) {
      if (b >= plans_[k].marks.median) needT.Add(k);
      if (a < plans_[k].marks.median && b >= static_cast<double>(covers_[k].gOne)) needR.Add(k);
    }
    if (needT.Any()) fill(true, panel, needT);
    if (needR.Any()) fill(false, panel, needR);
  }
  return logs;
}

void UpperBySize::At(Extended q, Extended least, std::size_t count,
                     std::vector<Extended>& out) const {
  out.assign(count, 0);
  const Extended logQ = std::log(q);
  // Only the nodes where the density of s at w/q is not negligible: beyond these the density's
  // mass is below e^-50 of the smallest tail.
  const Extended logFloor = std::log(least) - kRangeDrop;
  const Extended from = q * STailBoundPoint(nu_, logFloor, false);
  const Extended to = q * STailBoundPoint(nu_, logFloor, true);
  const auto first = std::lower_bound(w_.begin(), w_.end(), from) - w_.begin();
  const auto past = std::upper_bound(w_.begin(), w_.end(), to) - w_.begin();
  for (auto j = static_cast<std::size_t>(first); j < static_cast<std::size_t>(past); ++j) {
    const Extended d = (w_[j] - q) / q;
    const Extended density =
        weight_[j] * std::exp(LogSDensity(nu_, logConst_, w_[j] / q, d) - logQ);
    const double* g = &g_[j * count_];
    for (std::size_t k = 0; k < count; ++k) out[k] += density * g[k];
  }
}

struct Request {
  Extended q;
  std::size_t index;  // into the caller's q
  std::int32_t largest;
};

// The tails of one cluster of requests (ascending q), sizes 3 and up, into result. Scaled by
// P(Q(2) > qHigh), a lower bound of every one of them.
void ClusterTails(std::int32_t nu, const std::vector<Request>& cluster, Extended floor,
                  LandmarkCache& marks, std::vector<std::vector<Extended>>& result) {
  std::int32_t largest = 3;
  for (const Request& request : cluster) largest = std::max(largest, request.largest);
  const Extended qHigh = cluster.back().q;
  const Extended scale = std::max(PairUpperTail(nu, qHigh), floor);
  const UpperBySize upper(static_cast<std::size_t>(largest - 2), nu, scale, cluster.front().q,
                          qHigh, marks);
  std::vector<Extended> values;
  for (const Request& request : cluster) {
    // Every size's tail is at least the pair's, result[·][0].
    const Extended least = std::max(result[request.index][0], floor);
    upper.At(request.q, least, static_cast<std::size_t>(request.largest - 2), values);
    std::copy(values.begin(), values.end(), result[request.index].begin() + 1);
  }
}

}  // namespace

Extended ClusterRatio(std::int32_t nu) {
  const Extended sd = 1 / std::sqrt(2 * static_cast<Extended>(nu));
  return std::exp(std::max(6 * sd, std::min(0.7L, 200 * sd)));
}

Extended PairUpperTail(std::int32_t nu, Extended q) {
  if (!(q > 0)) return 1;
  const boost::math::students_t_distribution<Extended> t(static_cast<Extended>(nu));
  return 2 * boost::math::cdf(boost::math::complement(t, q / std::sqrt(Extended{2})));
}

std::vector<std::vector<Extended>> UpperTailsUpTo(std::int32_t nu, const std::vector<Extended>& qs,
                                                  const std::vector<std::int32_t>& largest,
                                                  Extended floor) {
  std::vector<std::vector<Extended>> result(qs.size());
  std::vector<Request> requests;
  for (std::size_t i = 0; i < qs.size(); ++i) {
    result[i].assign(static_cast<std::size_t>(std::max(largest[i], 2) - 1), 0);
    if (!(qs[i] > 0)) {
      std::fill(result[i].begin(), result[i].end(), Extended{1});
      continue;
    }
    result[i][0] = PairUpperTail(nu, qs[i]);
    // Every size's tail is at most its pairs' count times the pair's: below the floor at the
    // largest size, below it at all.
    const Extended pairs = static_cast<Extended>(largest[i]) * (largest[i] - 1) / 2;
    if (largest[i] >= 3 && pairs * result[i][0] >= floor) requests.push_back({qs[i], i, largest[i]});
  }
  std::sort(requests.begin(), requests.end(),
            [](const Request& x, const Request& y) { return x.q < y.q; });
  LandmarkCache marks;
  const Extended ratio = ClusterRatio(nu);
  for (std::size_t first = 0; first < requests.size();) {
    std::size_t past = first + 1;
    while (past < requests.size() && requests[past].q <= requests[first].q * ratio) ++past;
    ClusterTails(nu,
                 {requests.begin() + static_cast<std::ptrdiff_t>(first),
                  requests.begin() + static_cast<std::ptrdiff_t>(past)},
                 floor, marks, result);
    first = past;
  }
  for (std::vector<Extended>& tails : result) {
    for (Extended& tail : tails) {
      if (tail < floor) tail = 0;
    }
  }
  return result;
}

}  // namespace regwfq::distributions
