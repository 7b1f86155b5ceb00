#pragma once

#include <cstdint>

#include "procedure/calc_run.h"
#include "procedure/search_host.h"

namespace regwfq::analysis {

struct RangeTest {
  Extended Q = 0.0L;
  RangeResult Verdict = RangeResult::NotTested;
};

// The q statistic |(Means[L] - Means[R]) / sqrt(MSWG / N)| of a range of the ordered means
// and its own verdict: SIG when Q reaches QCrit[R - L + 1] (equality included), else NSIG.
RangeTest TestRange(const CalcRun& run, std::int32_t L, std::int32_t R);

// Records the range L..R reached from a range whose result is `parent_rslt` (SIG for the full
// range), then the two ranges one mean shorter, left before right. A range inside a range
// that is not significant ends NSIGI; each range gets one node, in first-reached order.
// A parent result other than SIG, NSIG or NSIGI is an internal fault: it is shown through
// `owner`, which is asked to terminate, and the range is stored as NSIGI.
void StepDown(CalcRun& run, std::int32_t L, std::int32_t R, RangeResult parent_rslt,
              SearchHost& owner);

// The stage: StepDown of the full range, then the "q statistics" section, largest ranges first.
void StepDownTests(CalcRun& run, SearchHost& owner);

}  // namespace regwfq::analysis
