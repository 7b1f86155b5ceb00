#pragma once

#include <cmath>
#include <initializer_list>

#include "distributions/float_faults.h"
#include "formats/extended.h"

namespace regwfq::distributions {

// 9-point Gauss–Legendre rule on [−1, 1]: roots of P9 and their weights, to 28 digits.
inline constexpr Extended GLNodes[9] = {
    -0.9681602395076260898355762029L,
    -0.8360311073266357942994297881L,
    -0.6133714327005903973087020393L,
    -0.3242534234038089290385380146L,
    0.0L,
    0.3242534234038089290385380146L,
    0.6133714327005903973087020393L,
    0.8360311073266357942994297881L,
    0.9681602395076260898355762029L,
};
inline constexpr Extended GLWeights[9] = {
    0.08127438836157441197189215811L, 0.1806481606948574040584720312L,
    0.2606106964029354623187428694L,  0.3123470770400028400686304066L,
    0.3302393550012597631645250693L,  0.3123470770400028400686304066L,
    0.2606106964029354623187428694L,  0.1806481606948574040584720312L,
    0.08127438836157441197189215811L,
};

// Bisection depth at which a cell is narrower than the resolution of its ends, and step budgets
// far above what any integral of the distributions needs (some 10^3 to 10^5 steps): refinement
// that gets there is chasing rounding noise and is reported instead of running without end.
inline constexpr int kMaxQuadratureDepth = 100;
inline constexpr long kMaxSteps1D = 50'000'000;
inline constexpr long kMaxSteps2D = 2'000'000;

inline void ThrowQuadratureDiverged() { throw EMathError("数値積分が収束しませんでした"); }

template <class F>
Extended GLRule1D(F&& f, Extended a, Extended b) {
  Extended sum = 0;
  for (int i = 0; i < 9; ++i) {
    const Extended x = (b - a) * 0.5L * GLNodes[i] + (a + b) * 0.5L;
    sum = sum + f(x) * GLWeights[i];
  }
  return (b - a) * 0.5L * sum;
}

// The absolute floor below which a 1-D cell passes unexamined; a tail integral whose value is
// itself far smaller passes a floor of its own scale.
inline constexpr Extended kFloor1D = 1e-14L;
// The usual absolute floor of a 2-D cell, as a multiple of its relative tolerance.
inline constexpr Extended kFloor2DPerTol = 0.01L;

// Whether an adaptive rule accepts a cell: est, the rule value of the whole cell, agrees with
// sum, that of its parts (est minus the parts in turn is within tol·|sum|, or |est| + |sum| is
// below floor), and every side of the cell is shorter than wmax.
inline bool CellAgrees(Extended est, std::initializer_list<Extended> parts, Extended sum,
                       Extended tol, Extended floor, std::initializer_list<Extended> sides,
                       Extended wmax) {
  Extended rest = est;
  for (const Extended q : parts) rest = rest - q;
  if (!(std::fabs(rest) < tol * std::fabs(sum) || std::fabs(est) + std::fabs(sum) < floor)) {
    return false;
  }
  for (const Extended side : sides) {
    if (!(std::fabs(side) < wmax)) return false;
  }
  return true;
}

// Refines est, the previous rule value of [a, b], until each cell's value agrees with its two
// halves and the cell is narrower than wmax. A fault flag is checked at every step, since a NaN
// never passes the agreement test and would refine for ever.
template <class F>
void AdaptGL1D(Extended& est, F&& f, Extended a, Extended b, Extended wmax, Extended tol,
               int depth = 0, long* steps = nullptr, Extended floor = kFloor1D) {
  long ownSteps = 0;
  if (steps == nullptr) steps = &ownSteps;
  if (++*steps > kMaxSteps1D) ThrowQuadratureDiverged();
  const Extended m = (a + b) * 0.5L;
  Extended q1 = GLRule1D(f, a, m);
  Extended q2 = GLRule1D(f, m, b);
  CheckFloatFaults();
  if (CellAgrees(est, {q1, q2}, q1 + q2, tol, floor, {b - a}, wmax)) {
    est = q1 + q2;
    return;
  }
  if (depth >= kMaxQuadratureDepth) ThrowQuadratureDiverged();
  AdaptGL1D(q1, f, a, m, wmax, tol, depth + 1, steps, floor);
  AdaptGL1D(q2, f, m, b, wmax, tol, depth + 1, steps, floor);
  est = q1 + q2;
}

// Faults are judged per integration: flags left by earlier work are cleared first.
template <class F>
Extended IntegrateGL1D(F&& f, Extended a, Extended b, Extended wmax, Extended tol,
                       Extended floor = kFloor1D) {
  ClearFloatFaults();
  Extended est = 0;
  AdaptGL1D(est, f, a, b, wmax, tol, 0, nullptr, floor);
  return est;
}

// 9×9 product rule: f(y, x) with the inner variable y first, weighted by g(x).
template <class F, class G>
Extended GLRule2D(F&& f, G&& g, Extended ya, Extended yb, Extended xa, Extended xb) {
  Extended outer = 0;
  for (int i = 0; i < 9; ++i) {
    const Extended x = (xb - xa) * 0.5L * GLNodes[i] + (xa + xb) * 0.5L;
    Extended inner = 0;
    for (int j = 0; j < 9; ++j) {
      const Extended y = (yb - ya) * 0.5L * GLNodes[j] + (ya + yb) * 0.5L;
      inner = inner + f(y, x) * GLWeights[j];
    }
    const Extended gx = g(x);
    outer = outer + gx * (inner * GLWeights[i]);
  }
  return (yb - ya) * 0.5L * 0.5L * (xb - xa) * outer;
}

// As AdaptGL1D in quadrants; onStep() runs at the head of every step (the checkpoint where a
// search lets its caller in). floor < 0 stands for the usual absolute floor, kFloor2DPerTol·tol.
template <class F, class G, class Step>
void AdaptGL2D(Extended& est, F&& f, G&& g, Extended ya, Extended yb, Extended xa, Extended xb,
               Extended wmax, Extended tol, Step&& onStep, int depth = 0, long* steps = nullptr,
               Extended floor = -1) {
  if (floor < 0) floor = kFloor2DPerTol * tol;
  onStep();
  long ownSteps = 0;
  if (steps == nullptr) steps = &ownSteps;
  if (++*steps > kMaxSteps2D) ThrowQuadratureDiverged();
  const Extended ym = (ya + yb) * 0.5L;
  const Extended xm = (xa + xb) * 0.5L;
  Extended q1 = GLRule2D(f, g, ya, ym, xa, xm);
  Extended q2 = GLRule2D(f, g, ya, ym, xm, xb);
  Extended q3 = GLRule2D(f, g, ym, yb, xa, xm);
  Extended q4 = GLRule2D(f, g, ym, yb, xm, xb);
  CheckFloatFaults();
  const Extended s = ((q1 + q2) + q3) + q4;
  if (CellAgrees(est, {q1, q2, q3, q4}, s, tol, floor, {yb - ya, xb - xa}, wmax)) {
    est = s;
    return;
  }
  if (depth >= kMaxQuadratureDepth) ThrowQuadratureDiverged();
  AdaptGL2D(q1, f, g, ya, ym, xa, xm, wmax, tol, onStep, depth + 1, steps, floor);
  AdaptGL2D(q2, f, g, ya, ym, xm, xb, wmax, tol, onStep, depth + 1, steps, floor);
  AdaptGL2D(q3, f, g, ym, yb, xa, xm, wmax, tol, onStep, depth + 1, steps, floor);
  AdaptGL2D(q4, f, g, ym, yb, xm, xb, wmax, tol, onStep, depth + 1, steps, floor);
  est = q1 + q2 + q3 + q4;
}

// The integral over x in [xa, xb] of g(x) times the integral over y in [ya, yb] of f(y, x).
template <class F, class G, class Step>
Extended IntegrateGL2D(F&& f, G&& g, Extended ya, Extended yb, Extended xa, Extended xb,
                       Extended wmax, Extended tol, Step&& onStep, Extended floor = -1) {
  ClearFloatFaults();
  Extended est = 0;
  AdaptGL2D(est, f, g, ya, yb, xa, xb, wmax, tol, onStep, 0, nullptr, floor);
  return est;
}

}  // namespace regwfq::distributions
