/*
 * Sizes the run's per-condition and per-range-size arrays to A + 1 zeroed entries, so 1-based
 * positions and r = A both fit.
 */
#include "procedure/calc_run.h"

namespace regwfq::analysis {

void CalcRun::CreateArrays(std::int32_t a) {
  A = a;
  const auto size = static_cast<std::size_t>(a) + 1;
  Labels.assign(size, std::string());
  Means.assign(size, MeanEntry{});
  QCrit.assign(size, 0.0L);
  AlphaR.assign(size, 0.0L);
  RangeLists.assign(size, RangeList{});
}

}  // namespace regwfq::analysis
