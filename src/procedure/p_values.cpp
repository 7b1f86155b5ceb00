#include "procedure/p_values.h"

#include <algorithm>
#include <cmath>

#include "distributions/f_distribution.h"
#include "distributions/studentized_tails.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

namespace {

// The range's tails are integrated to full relative precision down to here; below, a tail is
// known only to be smaller (UpperTailsUpTo gives 0), and counts as this much in a bound.
constexpr Extended kTailFloor = 1e-300L;

Extended AtMost(Extended tail) { return tail > 0 ? tail : kTailFloor; }

// Where each range L..R is among the ranges given.
class RangeIndex {
 public:
  RangeIndex(std::int32_t a, const std::vector<RangeStatistic>& ranges)
      : a_(a), at_(static_cast<std::size_t>(a) * static_cast<std::size_t>(a), -1) {
    for (std::size_t k = 0; k < ranges.size(); ++k) {
      at_[Key(ranges[k].L, ranges[k].R)] = static_cast<std::int64_t>(k);
    }
  }
  // -1 when L..R lies outside 1..a or was not given.
  std::int64_t Of(std::int32_t L, std::int32_t R) const {
    if (L < 1 || R > a_ || L >= R) return -1;
    return at_[Key(L, R)];
  }

 private:
  std::size_t Key(std::int32_t L, std::int32_t R) const {
    return static_cast<std::size_t>(L - 1) * static_cast<std::size_t>(a_) +
           static_cast<std::size_t>(R - 1);
  }
  std::int32_t a_;
  std::vector<std::int64_t> at_;
};

std::int32_t SizeOf(const RangeStatistic& range) { return range.R - range.L + 1; }

// The ranges in an order where every range comes after the ranges holding it.
std::vector<std::size_t> LargestFirst(const std::vector<RangeStatistic>& ranges) {
  std::vector<std::size_t> order(ranges.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return SizeOf(ranges[x]) > SizeOf(ranges[y]);
  });
  return order;
}

// value[k] raised to the largest value of the two ranges one mean wider that hold it, and so
// (in this order) of every range holding it.
void InheritFromHolders(const RangeIndex& index, const std::vector<RangeStatistic>& ranges,
                        const std::vector<std::size_t>& order, std::vector<Extended>& value) {
  for (const std::size_t k : order) {
    for (const std::int64_t holder :
         {index.Of(ranges[k].L - 1, ranges[k].R), index.Of(ranges[k].L, ranges[k].R + 1)}) {
      if (holder >= 0) value[k] = std::max(value[k], value[static_cast<std::size_t>(holder)]);
    }
  }
}

PValue Shown(Extended p) {
  return p >= kPValueFloor ? PValue{p, PValueKind::Exact} : PValue{p, PValueKind::BelowFloor};
}

}  // namespace

Extended LevelInverse(Extended p, std::int32_t t, std::int32_t a) {
  if (t >= a - 1 || !(p < 1)) return std::min(p, Extended{1});
  const Extended share = static_cast<Extended>(a) / static_cast<Extended>(t);
  return -std::expm1(share * std::log1p(-p));
}

std::string ApaPText(const PValue& p) {
  if (p.Kind == PValueKind::LeftOut) return "";
  if (p.Kind == PValueKind::BelowFloor || p.Value < 0.001L) return "< .001";
  const std::string text = formats::FixedText(p.Value, 3);
  if (text == "1.000") return "> .999";
  return "= " + formats::ApaFractionText(p.Value, 3);
}

PValue FTestPValue(std::int32_t df1, std::int32_t df2, Extended f) {
  const Extended p = distributions::sf(distributions::f_distribution{df1, df2}, f);
  return p < kPValueFloor ? PValue{p, PValueKind::BelowFloor} : PValue{p, PValueKind::Exact};
}

std::vector<RangePValue> RangePValues(std::int32_t a, std::int32_t nu, Extended p_f,
                                      const std::vector<RangeStatistic>& ranges) {
  std::vector<RangePValue> result(ranges.size());
  if (a > kMaxConditionsForRangePValues || a < 2) return result;
  // Every range's tail at each size up to its own, from one integral a cluster of q.
  std::vector<Extended> qs;
  std::vector<std::int32_t> sizes;
  for (const RangeStatistic& range : ranges) {
    qs.push_back(range.Q);
    sizes.push_back(SizeOf(range));
  }
  const std::vector<std::vector<Extended>> tails =
      distributions::UpperTailsUpTo(nu, qs, sizes, kTailFloor);
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    result[k].Unadjusted = Shown(tails[k][static_cast<std::size_t>(sizes[k]) - 2]);
  }

  // Each range's own terms: the F test and the level-inverse of each size's tail up to its own
  // (the full range is judged by a − 1 means' value); then the largest of the ranges holding it.
  std::vector<Extended> found(ranges.size(), p_f);
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    for (std::int32_t t = 2; t <= std::min(sizes[k], a - 1); ++t) {
      const Extended tail = AtMost(tails[k][static_cast<std::size_t>(t) - 2]);
      found[k] = std::max(found[k], LevelInverse(tail, t, a));
    }
  }
  InheritFromHolders(RangeIndex(a, ranges), ranges, LargestFirst(ranges), found);
  for (std::size_t k = 0; k < ranges.size(); ++k) result[k].Adjusted = Shown(found[k]);
  return result;
}

}  // namespace regwfq::analysis
