#pragma once

#include <cmath>
#include <cstdint>

#include "distributions/float_faults.h"
#include "distributions/progress_log.h"
#include "distributions/search_observer.h"
#include "formats/extended.h"

namespace regwfq::distributions {

// Below this alpha 1 − CumF loses digits to the quadrature's absolute error, and SeekF solves
// UpperF = alpha instead of CumF = 1 − alpha.
inline constexpr Extended kFTailAlpha = 1e-4L;

// Module values of the F distribution, set by SeekF for one search.
struct FState {
  std::int32_t FDf1 = 1;
  std::int32_t FDf2 = 1;
  // Where the literal constants would overflow (df1 + df2 > 3511) or the normalising constant
  // is so large that the quadrature's absolute floor stops meaning anything (large df1 against
  // small df2), the kernels are formed through logarithms with the constant inside.
  // LogFConst is ln of the normalising constant.
  bool LogKernel = false;
  Extended LogFConst = 0;
  // Large df1 makes the density a narrow peak near 1 that the cells of [0, x] could step over;
  // CumF then breaks [0, x] at points PeakSd apart around PeakMode (PeakSd 0: not needed).
  Extended PeakMode = 1;
  Extended PeakSd = 0;
  SearchObserver* Observer = nullptr;  // receives the log of the running search, or none
};

// Sets FDf1, FDf2 and the form of the kernels; normalised asks for the log form in any case,
// whose kernel is a density and whose integrals are probabilities.
void SetFDegrees(FState& st, std::int32_t df1, std::int32_t df2, bool normalised = false);

// Unnormalised Student t kernel with df2 degrees of freedom (normalised in the log form).
Extended TIntegrand(const FState& st, Extended t);
// Unnormalised F kernel (normalised in the log form).
Extended FIntegrand(const FState& st, Extended t);
// P(F <= x).
Extended CumF(const FState& st, Extended x);
// P(F > x), to a relative 1e-12 down to the smallest probabilities; cells whose probability is
// below floor pass unexamined.
Extended UpperF(const FState& st, Extended x, Extended floor);
// The F density at x > 0.
Extended DCumF(const FState& st, Extended x);

// Midpoint bisection of F(x) = target on [lo, hi] with relative tolerance tol. Ends whose values
// do not enclose the target are reported to the observer, and bisected all the same.
template <class Fn>
void BisectF(Fn&& F, Extended& x, Extended direction, Extended target, Extended lo, Extended hi,
             Extended tol, SearchObserver* observer) {
  const Extended fLo = F(lo);
  const Extended fHi = F(hi);
  if ((fHi - target) * (fLo - target) > 0 && observer != nullptr) observer->BadBracket();
  for (int step = 0;; ++step) {
    if (step >= kMaxBisectionSteps) ThrowSearchDiverged();
    const Extended m = (lo + hi) * 0.5L;
    if (direction * (F(m) - target) > 0) {
      hi = m;
    } else {
      lo = m;
    }
    CheckFloatFaults();
    ProgressLog(observer, "m = ", m);
    if (std::fabs(hi) * tol > std::fabs(hi - lo) || std::fabs(lo) + std::fabs(hi) < 1e-14L) {
      break;
    }
  }
  x = (lo + hi) * 0.5L;
}

// CumF's cells are at most 1 wide, so its cost grows with x: beyond this a search with bail set
// leaves Newton for the tail, whose integral runs over [0, 1/x].
inline constexpr Extended kNewtonFMaxX = 1e4L;

// Newton's method on F(x) = target from the start value in x, each step kept positive and
// within ten times the previous estimate; after 20 steps, bracketing and bisection, or with
// bail set a return of false, x holding the last estimate (also for a step beyond
// kNewtonFMaxX).
template <class Fn, class DFn>
bool NewtonF(Extended& x, Fn&& F, DFn&& dF, Extended target, Extended tol, SearchObserver* observer,
             bool bail = false) {
  ClearFloatFaults();
  for (int step = 1; step <= 20; ++step) {
    const Extended x0 = x;
    const Extended fx = F(x0);
    const Extended d = dF(x0);
    x = x0 + (target - fx) / d;
    if (x < 0) {
      x = x0 * 0.5L;
    } else if (x > 10 * x0) {
      x = 10 * x0;
    }
    if (bail && x > kNewtonFMaxX) return false;
    CheckFloatFaults();
    ProgressLog(observer, "x = ", x);
    if (std::fabs(x - x0) < tol * (std::fabs(x) + std::fabs(x0)) ||
        std::fabs(x) + std::fabs(x0) < 1e-14L) {
      return true;
    }
  }
  if (bail) return false;
  Extended lo = 0;
  Extended hi = 0;
  BracketRoot(F, x, target, lo, hi);
  BisectF(F, x, 1, target, lo, hi, tol, observer);
  return true;
}

}  // namespace regwfq::distributions
