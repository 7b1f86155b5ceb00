#include "distributions/studentized_tails.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "distributions/studentized_integral.h"

namespace regwfq::distributions {

namespace {

// How far apart (as a ratio) the q of one cluster may lie. A wider cluster shares its range
// tails among more q but needs more nodes (the panels follow the density of s = w/q at the
// smallest q over the whole cluster); a factor of 4, or a few standard deviations 1/√(2ν) of
// s where that is wider, was the fastest measured for 30 q from 0.3 to 36.
Extended ClusterRatio(std::int32_t nu) {
  return std::exp(std::max(1.4L, 6 / std::sqrt(2 * static_cast<Extended>(nu))));
}

// An upper bound of the tail from its r(r − 1)/2 pairs, each a Q(2, ν) (a range exceeds q
// only when one of its pairs does).
Extended PairsBound(const studentized_range& d, Extended q) {
  const Extended pairs = static_cast<Extended>(d.r) * (d.r - 1) / 2;
  return pairs * PairUpperTail(d.nu, q);
}

struct Cluster {
  std::size_t first = 0, past = 0;  // into the q sorted ascending
};

// The tails of one cluster: upper integrals sized by P(Q(2) > qHigh), a lower bound of every
// one of them; those above 1/2 once more as 1 − the lower tail, whose integrand it then is that
// stays narrow.
void ClusterTails(const studentized_range& d, const RangeLandmarks& marks,
                  const std::vector<Extended>& q, const Cluster& c, Extended floor,
                  std::vector<Extended>& out) {
  const Extended qLow = q[c.first], qHigh = q[c.past - 1];
  const Extended scale = std::max(PairUpperTail(d.nu, qHigh), floor);
  const StudentizedIntegral upper(d.r, d.nu, RangeTail::kUpper, scale, qLow, qHigh, marks);
  std::size_t largeFirst = c.past;
  Extended smallestLower = 1;
  for (std::size_t i = c.first; i < c.past; ++i) {
    out[i] = upper.At(q[i]);
    if (out[i] > 0.5L) {
      largeFirst = std::min(largeFirst, i);
      smallestLower = std::min(smallestLower, 1 - out[i]);
    }
  }
  if (largeFirst == c.past) return;
  // The upper tails fall with q, so those above 1/2 are the first of the cluster.
  // A lower tail below 1e-20 leaves an upper tail of 1 to working precision, whatever it is.
  const Extended lowerScale = std::max(smallestLower / 2, 1e-20L);
  const StudentizedIntegral lower(d.r, d.nu, RangeTail::kLower, lowerScale,
                                  q[c.first], q[largeFirst], marks);
  for (std::size_t i = c.first; i <= largeFirst && i < c.past; ++i) {
    if (out[i] > 0.5L) out[i] = 1 - lower.At(q[i]);
  }
}

}  // namespace

Extended PairUpperTail(std::int32_t nu, Extended q) {
  if (!(q > 0)) return 1;
  const boost::math::students_t_distribution<Extended> t(static_cast<Extended>(nu));
  return 2 * boost::math::cdf(boost::math::complement(t, q / std::sqrt(Extended{2})));
}

std::vector<Extended> UpperTails(const studentized_range& d, const std::vector<Extended>& qs,
                                 Extended floor) {
  std::vector<Extended> result(qs.size(), 0);
  if (d.r == 2) {
    for (std::size_t i = 0; i < qs.size(); ++i) {
      const Extended p = PairUpperTail(d.nu, qs[i]);
      result[i] = p < floor ? 0 : p;
    }
    return result;
  }
  // The q whose tail can reach the floor, ascending; the others stay 0, q <= 0 gives 1.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < qs.size(); ++i) {
    if (!(qs[i] > 0)) {
      result[i] = 1;
    } else if (PairsBound(d, qs[i]) >= floor) {
      order.push_back(i);
    }
  }
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return qs[x] < qs[y]; });
  std::vector<Extended> q(order.size()), tails(order.size(), 0);
  for (std::size_t k = 0; k < order.size(); ++k) q[k] = qs[order[k]];

  const RangeLandmarks marks = LandmarksOf(d.r);
  const Extended ratio = ClusterRatio(d.nu);
  for (std::size_t first = 0; first < q.size();) {
    std::size_t past = first + 1;
    while (past < q.size() && q[past] <= q[first] * ratio) ++past;
    ClusterTails(d, marks, q, Cluster{first, past}, floor, tails);
    first = past;
  }
  for (std::size_t k = 0; k < order.size(); ++k) {
    result[order[k]] = tails[k] < floor ? 0 : tails[k];
  }
  return result;
}

}  // namespace regwfq::distributions
