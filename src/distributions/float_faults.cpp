#include "distributions/float_faults.h"

#include <cfenv>

namespace regwfq::distributions {

namespace {

constexpr int kFaults = FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO;

}  // namespace

void ClearFloatFaults() noexcept { std::feclearexcept(kFaults); }

void CheckFloatFaults() {
  const int raised = std::fetestexcept(kFaults);
  if (raised == 0) return;
  std::feclearexcept(kFaults);
  if (raised & FE_INVALID) throw EMathError("浮動小数点演算で無効な演算が発生しました");
  if (raised & FE_DIVBYZERO) throw EMathError("浮動小数点演算でゼロによる除算が発生しました");
  throw EMathError("浮動小数点演算でオーバーフローが発生しました");
}

}  // namespace regwfq::distributions
