#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numeric/extended.h"

namespace regwfq::analysis {

// Below this a p-value is shown as "< 1e-290": the range's tails are integrated with full
// relative precision down to 1e-300, and an adjusted p-value built of tails below that is at
// most a/2·1e-300.
inline constexpr Extended kPValueFloor = 1e-290L;
// The ranges' p-values need every range's tail at each size up to its own: for 100 conditions
// some 0.6 s of CPU (see the README). Beyond this many conditions they are left out.
inline constexpr std::int32_t kMaxConditionsForRangePValues = 100;

enum class PValueKind : std::uint8_t { Exact, BelowFloor, LeftOut };

struct PValue {
  Extended Value = 0.0L;  // meaningful when Kind is Exact
  PValueKind Kind = PValueKind::LeftOut;
};

// A p-value as papers print it after "p ": "< .001", "= .034" (three decimals), "> .999"; empty
// when it was left out. The summary and the figure both print the F test's with it.
std::string ApaPText(const PValue& p);

// P(F(df1, df2) > f).
PValue FTestPValue(std::int32_t df1, std::int32_t df2, Extended f);

// One range of ordered means, positions L..R, with its statistic as the step-down tests formed it.
struct RangeStatistic {
  std::int32_t L = 0;
  std::int32_t R = 0;
  Extended Q = 0.0L;
};

struct RangePValue {
  PValue Unadjusted;  // P(Q(r, ν) > q), r = R − L + 1
  PValue Adjusted;    // the smallest alpha at which the run finds the range SIG
};

// The p-values of every range of a means (all a(a − 1)/2 of them, in any order) given the F
// test's p-value: the adjusted one is the largest of P(F > F_obs), of the level-inverse of
// P(Q(t, ν) > q) for every size t up to the range's own (the critical values being raised to
// the largest of theirs), and of the adjusted p-values of the ranges holding it.
std::vector<RangePValue> RangePValues(std::int32_t a, std::int32_t nu, Extended p_f,
                                      const std::vector<RangeStatistic>& ranges);

// The alpha at which size t's level α_t equals p: α_t = 1 − (1 − α)^(t/a) for t <= a − 2,
// α itself above.
Extended LevelInverse(Extended p, std::int32_t t, std::int32_t a);

}  // namespace regwfq::analysis
