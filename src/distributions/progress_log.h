#pragma once

#include <cmath>
#include <string>

#include "distributions/search_observer.h"
#include "formats/extended.h"

namespace regwfq::distributions {

// Appends one line to the running search's log; a null observer (an evaluation made outside a
// search, as in a benchmark) drops it.
inline void ProgressLog(SearchObserver* observer, const std::string& text) {
  if (observer != nullptr) observer->Log(text);
}

// prefix followed by value in the general format with 15 significant digits.
void ProgressLog(SearchObserver* observer, const char* prefix, Extended value);

// Bounds on the search loops that the searches never reach for a target in (0, 1) and a
// well-behaved distribution function: they turn a numerical dead end into an error, not a hang.
inline constexpr int kMaxBracketSteps = 20000;
inline constexpr int kMaxRecoverySteps = 20000;
inline constexpr int kMaxBisectionSteps = 20000;

[[noreturn]] void ThrowSearchDiverged();

// The fallback of both Newton searches: from x, halve down until F(lo) < target and step up by
// 1, 2, 4, ... until F(hi) > target. Both loops end whenever 0 < target < 1, the upper one in a
// few dozen steps even where the root lies far above x.
template <class Fn>
void BracketRoot(Fn&& F, Extended x, Extended target, Extended& lo, Extended& hi) {
  lo = x;
  int steps = 0;
  do {
    if (++steps > kMaxBracketSteps) ThrowSearchDiverged();
    lo = lo * 0.5L;
  } while (!(F(lo) < target));
  hi = x;
  steps = 0;
  Extended increment = 1;
  do {
    if (++steps > kMaxBracketSteps || !std::isfinite(hi)) ThrowSearchDiverged();
    hi = hi + increment;
    increment = increment * 2;
  } while (!(F(hi) > target));
}

}  // namespace regwfq::distributions
