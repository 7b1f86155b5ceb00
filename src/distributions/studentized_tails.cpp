#include "distributions/studentized_tails.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <map>

#include "distributions/gauss_legendre.h"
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
  void Evaluate(const QuadratureNodes& nodes);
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

// The range's upper tail T of each size at each node, as StudentizedIntegral forms it: directly
// above the size's median, as 1 − R between the median and where R is negligible, else 1.
void UpperBySize::Evaluate(const QuadratureNodes& nodes) {
  const double first = static_cast<double>(nodes.x.front());
  const double past = std::nextafter(static_cast<double>(nodes.x.back()), 1e300);
  const std::vector<std::int32_t> sizes = SizesFrom3(count_);
  const RangeTailsBySize upper(sizes, RangeTail::kUpper, first, past);
  const RangeTailsBySize lower(sizes, RangeTail::kLower, first, past);
  std::vector<double> t, r;
  for (std::size_t j = 0; j < nodes.x.size(); ++j) {
    const double w = static_cast<double>(nodes.x[j]);
    bool needT = false, needR = false;
    for (std::size_t k = 0; k < count_; ++k) {
      if (w >= plans_[k].marks.median) {
        needT = true;
      } else if (w >= static_cast<double>(covers_[k].gOne)) {
        needR = true;
      }
    }
    if (needT) upper.At(w, t);
    if (needR) lower.At(w, r);
    for (std::size_t k = 0; k < count_; ++k) {
      double g = 1;
      if (w >= plans_[k].marks.median) {
        g = t[k];
      } else if (w >= static_cast<double>(covers_[k].gOne)) {
        g = 1 - r[k];
      }
      g_.push_back(g);
    }
    w_.push_back(nodes.x[j]);
    weight_.push_back(nodes.weight[j]);
  }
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
