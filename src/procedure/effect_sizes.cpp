#include "procedure/effect_sizes.h"

#include <cmath>

namespace regwfq::analysis {

EffectSizes EffectSizesOf(Extended ss_between, Extended mswg, std::int32_t a, std::int32_t nu) {
  EffectSizes e;
  e.SSBetween = ss_between;
  e.SSWithin = mswg * static_cast<Extended>(nu);
  e.SSTotal = e.SSBetween + e.SSWithin;
  e.EtaSquared = e.SSBetween / e.SSTotal;
  e.OmegaSquared = (e.SSBetween - static_cast<Extended>(a - 1) * mswg) / (e.SSTotal + mswg);
  // From the two sums rather than from η²: 1 − η² cancels when the effect is large.
  e.CohensF = std::sqrt(e.SSBetween / e.SSWithin);
  return e;
}

}  // namespace regwfq::analysis
