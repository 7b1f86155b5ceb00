#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "distributions/float_faults.h"
#include "distributions/progress_log.h"
#include "distributions/search_observer.h"
#include "formats/extended.h"

namespace regwfq::distributions {

class TukeyNodeCache;

// Above this ν the density constant ν^(ν/2) leaves the Extended range, so the density of s is
// formed through logarithms instead.
inline constexpr std::int32_t kLiteralSDensityMaxNu = 2854;

// Beyond this many means the start value 3.0 lies so deep in the lower tail that the density
// vanishes there and the search wanders for many minutes; the results also lose digits.
inline constexpr std::int32_t kMaxTukeyR = 10000;

// Below this alpha 1 − CumTukeyEN loses digits to the quadrature's absolute error, and SeekQ
// solves UpperTukey = alpha instead of CumTukeyEN = 1 − alpha.
inline constexpr Extended kQTailAlpha = 1e-5L;

// The cells' relative tolerance of the distribution function and its derivative. The coarse
// one costs some twenty times fewer cells where ν is small and q large, and still places the
// root within some 1e-7 of its value, or 1e-5 where the slope below is small.
inline constexpr Extended kTukeyTol = 1e-9L;
inline constexpr Extended kCoarseTukeyTol = 1e-6L;
// The coarse steps of a search end once a step moves x by less than this (relative): Newton
// then lies within its square of the coarse root, far closer than the coarse root lies to the
// true one (1e-7 to 1e-5).
inline constexpr Extended kCoarseNewtonTol = 1e-5L;
// The coarse root lies within some 1e-2·tol/(x·P′(x)) of the true one (relative), the density
// against the tail. Where the slope x·P′ at it is below this (ν of 1 or 2 with a small alpha)
// that is more than a step at the full tolerance corrects, and a second coarse stage at the
// tolerance times x·P′/kCoarseSlope comes first. Not below kSecondCoarseTukeyTol: there the
// cells' error already falls far faster than the tolerance, and the root lands within 1e-9.
inline constexpr Extended kCoarseSlope = 0.1L;
inline constexpr Extended kSecondCoarseTukeyTol = 1e-7L;

// Module values of the studentized range distribution, set by SeekQ for one search.
struct TukeyState {
  std::int32_t TukeyR = 2;
  std::int32_t TukeyNu = 1;
  Extended SConst = 0;  // normalising constant of the density of s (ν <= 2854)
  // ν > 2854: ln(SConst) − ν/2, the form in which the constant stays in range.
  bool LogSDensity = false;
  Extended LogSConst = 0;
  // Ends of the outer pieces in u, ascending from 0 to 1: one piece [0, 1] except for large ν,
  // whose narrow density of s the quadrature is led to by breaking [0, 1] around it.
  int OuterPieces = 1;
  Extended OuterEnds[4] = {0, 1, 1, 1};
  // Receives the log lines of the running search and its checkpoints during the integration,
  // or none.
  SearchObserver* Observer = nullptr;
  TukeyNodeCache* Nodes = nullptr;  // node values kept across the evaluations of a search, or none
  // Relative tolerance of the 2-D cells of CumTukeyEN and DCumTukeyEN: kTukeyTol, or for the
  // first steps of a search, which need only find the neighbourhood of the root, kCoarseTukeyTol.
  Extended Tol = kTukeyTol;
};

// Sets SConst (and the large-ν fields) from TukeyNu.
void InitSDensity(TukeyState& st);
// Density of s = sqrt(χ²_ν / ν).
Extended SDensity(const TukeyState& st, Extended s);
// ln((1 + t)/(1 − t)): (−1, 1) onto the real line, (0, 1) onto (0, ∞).
Extended LogRatio(Extended t);
// The density of s mapped onto u in (0, 1): SDensity(LogRatio(u))·2/(1 − u²).
Extended SDensityT(const TukeyState& st, Extended u);

// P(Q <= √2·x) for r = TukeyR, ν = TukeyNu; logs "CumTukeyEN = " with the value.
Extended CumTukeyEN(const TukeyState& st, Extended x);
// Its derivative with respect to x; logs "DCumTukeyEN = " with the value.
Extended DCumTukeyEN(const TukeyState& st, Extended x);
// DCumTukeyEN(x), and in cum what CumTukeyEN(x) returns, from one pass over the cells that the
// two integrals share; logs only the "DCumTukeyEN = " line.
Extended DCumTukeyENWithCum(const TukeyState& st, Extended x, Extended& cum);

// P(Q > √2·x) for r = TukeyR, ν = TukeyNu, from the upper tail of the range given s formed
// without cancellation, to a relative 1e-10 however small; cells below floor pass unexamined.
// By the plain product rule; logs nothing.
Extended UpperTukey(const TukeyState& st, Extended x, Extended floor);

// Ends of the pieces of [0, 1] in u over which the integrals at x are taken, ascending;
// returns their number (pieces + 1, at most 6).
int TukeyOuterEnds(const TukeyState& st, Extended x, Extended ends[6]);

// Midpoint bisection of F(x) = target on [lo, hi]; direction 1 for an increasing F. Ends whose
// values do not enclose the target are reported to the observer, and bisected all the same.
template <class Fn>
void BisectQ(Fn&& F, Extended& x, Extended direction, Extended target, Extended lo, Extended hi,
             SearchObserver* observer) {
  const Extended fLo = F(lo);
  const Extended fHi = F(hi);
  if ((fHi - target) * (fLo - target) > 0 && observer != nullptr) observer->BadBracket();
  for (int step = 0;; ++step) {
    if (step >= kMaxBisectionSteps) ThrowSearchDiverged();
    const Extended m = (lo + hi) * 0.5L;
    ProgressLog(observer, "m = ", m);
    if (direction * (F(m) - target) > 0) {
      hi = m;
    } else {
      lo = m;
    }
    CheckFloatFaults();
    if (std::fabs(hi) * 1e-7L > std::fabs(hi - lo)) break;
  }
  x = (lo + hi) * 0.5L;
}

// The variables of NewtonQ's steps: x and F(x) = target, or ln x and ln(1 − F(x)) =
// ln(1 − target). The upper tail of the range is close to a power of x for small ν and to a
// Gaussian for large ν; in the logarithms Newton follows either in a few steps, where in x it
// creeps through a power tail by some 50 % a step. A step in ln x is at most ±kMaxLogTailStep
// and stays between the points found below and above the target; where 1 − F(x) rounds to 0
// the step is taken in x.
enum class NewtonVariables { X, LogTail };
inline constexpr Extended kMaxLogTailStep = 2;

struct NewtonQOptions {
  bool bail = false;
  NewtonVariables variables = NewtonVariables::X;
  Extended tol = 1e-7L;  // a step below tol·(|x| + |x0|) ends the search
};

// Newton's method on F(x) = target from the start value in x, with recovery from a vanishing
// derivative; after 20 steps without convergence, bracketing and bisection. With bail set, a
// search that is lost (a step beyond ten times the estimate, a recovery of more than
// kMaxBailRecoverySteps halvings, or 20 steps) returns false instead, with x its last estimate,
// so that the caller can go on with a bracketed search.
inline constexpr int kMaxBailRecoverySteps = 64;

template <class Fn, class DFn>
bool NewtonQ(Extended& x, Fn&& F, DFn&& dF, Extended target, SearchObserver* observer,
             const NewtonQOptions& options = {}) {
  const bool bail = options.bail;
  ClearFloatFaults();
  // Where F was found below and above the target (the ln x steps keep within them).
  Extended below = 0;
  Extended above = std::numeric_limits<Extended>::infinity();
  for (int step = 1; step <= 20; ++step) {
    Extended x0 = x;
    Extended d = dF(x0);
    if (std::fabs(d) < 1e-300L) {
      // The density vanishes here (x far in a tail): halve towards the bulk until it does not.
      // Halving that has passed below 1e-300 twice has found no density anywhere it can reach.
      int trials = 0;
      int wraps = 0;
      do {
        if (bail && trials >= kMaxBailRecoverySteps) return false;
        if (++trials > kMaxRecoverySteps) ThrowSearchDiverged();
        x0 = x0 * 0.5L;
        if (x0 < 1e-300L) {
          if (++wraps > 1) ThrowSearchDiverged();
          x0 = x0 + 1;
        }
        d = dF(x0);
        ProgressLog(observer, "New x0 = ", x0);
      } while (std::fabs(d) <= 1e-10L);
    }
    const Extended fx = F(x0);
    Extended next = x0 + (target - fx) / d;
    if (options.variables == NewtonVariables::LogTail) {
      if (fx < target) {
        below = std::max(below, x0);
      } else {
        above = std::min(above, x0);
      }
      if (fx < 1) {
        const Extended tail = 1 - fx;
        const Extended dy = (std::log(tail) - std::log(1 - target)) * tail / (x0 * d);
        next = x0 * std::exp(std::clamp(dy, -kMaxLogTailStep, kMaxLogTailStep));
      }
      // A step out of the bracket known so far (from below into a flat Gaussian tail, or from
      // a tail whose 1 − F is only rounding noise) halves the bracket in ln x instead.
      if (!(next >= below && next <= above)) {
        next = below > 0 ? std::sqrt(below * above) : above * 0.5L;
      }
    }
    // Newton from deep in the lower tail jumps far beyond the root, into a flat upper tail.
    if (bail && !(next <= 10 * x0)) return false;
    x = next;
    if (x <= 0) x = x0 * 0.5L;
    CheckFloatFaults();
    ProgressLog(observer, "x = ", x);
    if (std::fabs(x - x0) < options.tol * (std::fabs(x) + std::fabs(x0))) return true;
  }
  if (bail) return false;
  Extended lo = 0;
  Extended hi = 0;
  BracketRoot(F, x, target, lo, hi);
  BisectQ(F, x, 1, target, lo, hi, observer);
  return true;
}

}  // namespace regwfq::distributions
