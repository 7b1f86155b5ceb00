#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "distributions/float_faults.h"
#include "distributions/progress_log.h"
#include "formats/extended.h"

namespace regwfq::distributions {

// Step budgets of SolveUpperTail: the bracket's steps double in ln x, so 16 of them span the
// whole Extended range; Illinois steps converge superlinearly, bisection needs some 80.
inline constexpr int kMaxTailBracketSteps = 40;
inline constexpr int kMaxTailSteps = 200;
// Relative width of the final bracket in x.
inline constexpr Extended kTailRelTol = 1e-13L;
// The tail integrals let cells whose probability is below this fraction of alpha pass
// unexamined: far below what the relative tolerance of the others leaves.
inline constexpr Extended kTailFloorRatio = 1e-17L;

// Solves upper(x) = alpha for a decreasing upper tail upper(x) in (0, 1] on x > 0, in the
// variables y = ln x and h = ln upper − ln alpha: the tails of the F and studentized range
// distributions are close to powers or Gaussians there, which the regula falsi (Illinois
// variant) follows in a few steps. From x, the bracket grows geometrically in y; a tail that
// underflows to 0 is bisected towards. Every iterate logs "x = "; ends within the budgets or
// throws EMathError.
template <class Upper>
Extended SolveUpperTail(Upper&& upper, Extended alpha, Extended x, SearchObserver* observer) {
  const Extended logAlpha = std::log(alpha);
  const Extended yMax = std::log(std::numeric_limits<Extended>::max()) - 1;
  const auto h = [&](Extended y) {
    const Extended g = upper(std::exp(y));
    CheckFloatFaults();
    if (std::isnan(g)) ThrowSearchDiverged();
    return g > 0 ? std::log(g) - logAlpha : -std::numeric_limits<Extended>::infinity();
  };
  Extended ya = std::log(x);
  Extended ha = h(ya);
  if (ha == 0) return x;
  Extended yb = ya;
  Extended hb = ha;
  Extended step = std::log(Extended{2});
  for (int n = 0; (ha > 0) == (hb > 0); ++n) {
    if (n >= kMaxTailBracketSteps) ThrowSearchDiverged();
    if (hb > 0) {  // the root lies above: move the upper end up
      ya = yb;
      ha = hb;
      yb = std::min(yb + step, yMax);
      if (yb == ya) ThrowSearchDiverged();
      hb = h(yb);
    } else {
      yb = ya;
      hb = ha;
      ya = std::max(ya - step, -yMax);
      if (yb == ya) ThrowSearchDiverged();
      ha = h(ya);
    }
    step = step * 2;
    ProgressLog(observer, "x = ", std::exp(hb > 0 ? yb : ya));
    if (ha == 0) return std::exp(ya);
    if (hb == 0) return std::exp(yb);
  }
  // Now ha > 0 > hb with ya < yb. Secant steps through the last two points, kept inside the
  // bracket; a step outside it, or a bracket that has not halved in two steps, bisects instead.
  Extended y1 = ya;
  Extended h1 = ha;
  Extended y2 = yb;
  Extended h2 = hb;
  Extended widthBefore = yb - ya;
  for (int n = 0;; ++n) {
    if (n >= kMaxTailSteps) ThrowSearchDiverged();
    const Extended width = yb - ya;
    if (width <= kTailRelTol) break;
    Extended ym = (ya + yb) * 0.5L;
    const bool stalled = n % 2 == 0 && n > 0 && width > 0.5L * widthBefore;
    if (n % 2 == 0) widthBefore = width;
    if (!stalled && std::isfinite(h1) && std::isfinite(h2) && h1 != h2) {
      const Extended secant = y2 - h2 * (y2 - y1) / (h2 - h1);
      if (secant > ya && secant < yb) ym = secant;
    }
    const Extended hm = h(ym);
    ProgressLog(observer, "x = ", std::exp(ym));
    if (hm == 0) return std::exp(ym);
    if (hm > 0) {
      ya = ym;
      ha = hm;
    } else {
      yb = ym;
      hb = hm;
    }
    const Extended moved = std::fabs(ym - y2);
    y1 = y2;
    h1 = h2;
    y2 = ym;
    h2 = hm;
    // A secant step this short has met the root to within the noise of the tail's value.
    if (moved <= kTailRelTol) return std::exp(ym);
  }
  return std::exp((ya + yb) * 0.5L);
}

}  // namespace regwfq::distributions
