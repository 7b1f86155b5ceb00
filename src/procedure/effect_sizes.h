#pragma once

#include <cstdint>

#include "numeric/extended.h"

namespace regwfq::analysis {

// The ANOVA table's sums of squares as far as MSWG, N and the means determine them, and the
// effect sizes a write-up reports.
struct EffectSizes {
  Extended SSBetween = 0.0L;  // N·Σ(mᵢ − m̄)², as the F statistic is formed
  Extended SSWithin = 0.0L;   // MSWG·ν
  Extended SSTotal = 0.0L;    // their sum
  Extended EtaSquared = 0.0L;    // SS_B / SS_T
  Extended OmegaSquared = 0.0L;  // (SS_B − (a − 1)·MSWG) / (SS_T + MSWG)
  Extended CohensF = 0.0L;       // √(η² / (1 − η²)) = √(SS_B / SS_W)
};

EffectSizes EffectSizesOf(Extended ss_between, Extended mswg, std::int32_t a, std::int32_t nu);

}  // namespace regwfq::analysis
