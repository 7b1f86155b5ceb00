#include "procedure/p_values.h"

#include <algorithm>
#include <cmath>

#include "distributions/f_distribution.h"
#include "distributions/studentized_tails.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

namespace {

// The range's tails are integrated to full relative precision down to here; below, a tail is
// known only to be smaller (UpperTails gives 0), and counts as this much where a bound is made.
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

// P(Q(t, ν) > q) of the ranges listed by `which`.
std::vector<Extended> TailsAt(std::int32_t t, std::int32_t nu,
                              const std::vector<RangeStatistic>& ranges,
                              const std::vector<std::size_t>& which) {
  std::vector<Extended> qs;
  qs.reserve(which.size());
  for (const std::size_t k : which) qs.push_back(ranges[k].Q);
  return distributions::UpperTails({t, nu}, qs, kTailFloor);
}

// Every range's tail at its own size, the unadjusted p-value.
std::vector<Extended> OwnTails(std::int32_t a, std::int32_t nu,
                               const std::vector<RangeStatistic>& ranges) {
  std::vector<std::vector<std::size_t>> bySize(static_cast<std::size_t>(a) + 1);
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    bySize[static_cast<std::size_t>(SizeOf(ranges[k]))].push_back(k);
  }
  std::vector<Extended> own(ranges.size(), 0);
  for (std::int32_t r = 2; r <= a; ++r) {
    const auto& which = bySize[static_cast<std::size_t>(r)];
    const std::vector<Extended> tails = TailsAt(r, nu, ranges, which);
    for (std::size_t i = 0; i < which.size(); ++i) own[which[i]] = tails[i];
  }
  return own;
}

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

// An upper bound of P(Q(t, ν) > q) for range k and a size t below its own: the tail of its
// own size at q, the tail at its own size of any range of t means inside it (whose q is no
// larger), and t(t − 1)/2 times the tail of two means (a range of t exceeds q only where one of
// its pairs does), which is close in the far tail where the others are loose.
Extended SmallerSizeBound(const std::vector<RangeStatistic>& ranges, const RangeIndex& index,
                          const std::vector<Extended>& own, std::size_t k, std::int32_t t,
                          std::int32_t nu) {
  const Extended pairs = static_cast<Extended>(t) * (t - 1) / 2;
  Extended bound = std::min(AtMost(own[k]),
                            pairs * AtMost(distributions::PairUpperTail(nu, ranges[k].Q)));
  for (std::int32_t L = ranges[k].L; L + t - 1 <= ranges[k].R; ++L) {
    const std::int64_t inner = index.Of(L, L + t - 1);
    if (inner >= 0) bound = std::min(bound, AtMost(own[static_cast<std::size_t>(inner)]));
  }
  return bound;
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
  if (a > kMaxConditionsForUnadjustedPValues || a < 2) return result;
  const std::vector<Extended> own = OwnTails(a, nu, ranges);
  for (std::size_t k = 0; k < ranges.size(); ++k) result[k].Unadjusted = Shown(own[k]);
  if (a > kMaxConditionsForAdjustedPValues) return result;
  const RangeIndex index(a, ranges);
  const std::vector<std::size_t> order = LargestFirst(ranges);

  // What is known of each range's adjusted p-value before the sizes below its own: the F test,
  // its own size's term (the full range has none: it is judged by a − 1 means' value), and the
  // ranges holding it.
  std::vector<Extended> found(ranges.size(), p_f);
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    if (SizeOf(ranges[k]) < a) {
      found[k] = std::max(found[k], LevelInverse(AtMost(own[k]), SizeOf(ranges[k]), a));
    }
  }
  std::vector<Extended> known = found;
  InheritFromHolders(index, ranges, order, known);

  // A smaller size's term is integrated only where its bound could exceed what is known. The
  // sizes just below a range's own tend to give the larger terms, so the sizes go downwards and
  // what each finds is passed on to the ranges inside before the next is bounded.
  for (std::int32_t t = a - 1; t >= 2; --t) {
    std::vector<std::size_t> need;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
      if (SizeOf(ranges[k]) <= t) continue;
      const Extended bound = LevelInverse(SmallerSizeBound(ranges, index, own, k, t, nu), t, a);
      if (bound > known[k]) need.push_back(k);
    }
    if (need.empty()) continue;
    const std::vector<Extended> tails = TailsAt(t, nu, ranges, need);
    for (std::size_t i = 0; i < need.size(); ++i) {
      found[need[i]] = std::max(found[need[i]], LevelInverse(AtMost(tails[i]), t, a));
    }
    known = found;
    InheritFromHolders(index, ranges, order, known);
  }
  found = known;

  for (std::size_t k = 0; k < ranges.size(); ++k) result[k].Adjusted = Shown(found[k]);
  return result;
}

}  // namespace regwfq::analysis
