#include "distributions/useek_qs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

#include "distributions/critical_values.h"
#include "distributions/numerics.h"
#include "distributions/quadrature.h"
#include "distributions/tail_search.h"
#include "distributions/tukey_integrals.h"
#include "formats/number_text.h"

namespace regwfq::distributions {

namespace {

constexpr Extended kPi = std::numbers::pi_v<Extended>;

// Above this ν the density of s is so narrow (sd 1/√(2ν) around s = 1) that the 9-point cells
// of [0, 1] in u can step over it; the outer interval is then broken at ±kOuterSpread sd.
constexpr std::int32_t kSplitOuterAboveNu = kLiteralSDensityMaxNu;
constexpr Extended kOuterSpread = 12;

// Beyond q·s = 16 the range of r <= 10^3 normal means lies below q·s with probability 1 to
// working precision, so the integrands vary in s only over s < 16/q. For large q (ν of 1 or 2
// with a small alpha) that stretch is far narrower than the coarsest cells in u, which step over
// most of it: the outer interval is then broken at its end. Up to x = 16/(0.125·√2), about 90,
// it is wide enough and [0, 1] stays whole.
constexpr Extended kTransitionQs = 16;
constexpr Extended kCoarseS = 0.125L;

}  // namespace

int TukeyOuterEnds(const TukeyState& st, Extended x, Extended ends[6]) {
  int n = 0;
  ends[n++] = 0;
  if (x > kTransitionQs / (kCoarseS * std::sqrt(Extended{2}))) {
    // Not below 1e-9: nodes nearer 0 would round s to 0, outside the density's domain.
    const Extended sTransition = std::max(kTransitionQs / (std::sqrt(Extended{2}) * x), 1e-9L);
    ends[n++] = std::tanh(sTransition / 2);
  }
  for (int k = 1; k < st.OuterPieces; ++k) {
    if (st.OuterEnds[k] > ends[n - 1]) ends[n++] = st.OuterEnds[k];
  }
  ends[n++] = 1;
  return n;
}

namespace {

TukeyIntegralValues IntegrateTukey(const TukeyState& st, Extended x, bool wantP, bool wantD) {
  Extended ends[6];
  const int n = TukeyOuterEnds(st, x, ends);
  return IntegrateTukeyIntegrands(st, x, ends, n - 1, wantP, wantD);
}

}  // namespace

void InitSDensity(TukeyState& st) {
  const std::int32_t nu = st.TukeyNu;
  const Extended v = nu;
  st.OuterPieces = 1;
  st.OuterEnds[0] = 0;
  st.OuterEnds[1] = 1;
  if (nu <= kLiteralSDensityMaxNu) {
    st.LogSDensity = false;
    const Extended a = PowerOf(v, v / 2);
    const Extended g = GammaHalf(v / 2);
    const Extended b = PowerOf(2, v / 2 - 1);
    st.SConst = a / (g * b);
    st.LogSConst = std::log(st.SConst) - v / 2;
  } else {
    // ln C_ν = (ν/2)·ln ν − lnΓ(ν/2) − (ν/2 − 1)·ln 2; with Stirling for lnΓ the terms of order
    // ν cancel exactly, leaving ½·ln(ν/π) + ν/2 − R(ν/2). The ν/2 is kept out of the constant.
    st.LogSDensity = true;
    st.SConst = 0;
    st.LogSConst = 0.5L * std::log(v / kPi) - StirlingRemainder(v / 2);
  }
  if (nu > kSplitOuterAboveNu) {
    const Extended sd = 1 / std::sqrt(2 * v);
    const Extended sLo = 1 - kOuterSpread * sd;
    const Extended sHi = 1 + kOuterSpread * sd;
    st.OuterPieces = 3;
    st.OuterEnds[0] = 0;
    st.OuterEnds[1] = std::tanh(sLo / 2);  // LogRatio(u) = s for u = tanh(s/2)
    st.OuterEnds[2] = std::tanh(sHi / 2);
    st.OuterEnds[3] = 1;
  }
}

Extended SDensity(const TukeyState& st, Extended s) {
  const Extended v = st.TukeyNu;
  if (!st.LogSDensity) {
    return PowerOf(s, st.TukeyNu - 1) * st.SConst * std::exp(s * s * (-v / 2));
  }
  // ln f = ln C − ν/2 + ν·(ln s − (s² − 1)/2) − ln s: the bracket is formed without the
  // cancellation of ν·ln s against ν·s²/2 near s = 1.
  const Extended lns = std::log(s);
  const Extended bracket = lns - (s - 1) * (s + 1) / 2;
  return std::exp(st.LogSConst + v * bracket - lns);
}

Extended LogRatio(Extended t) { return std::log((1 + t) / (1 - t)); }

Extended SDensityT(const TukeyState& st, Extended u) {
  return SDensity(st, LogRatio(u)) * 2 / (1 - u * u);
}

Extended CumTukeyEN(const TukeyState& st, Extended x) {
  ClearFloatFaults();
  const Extended p = IntegrateTukey(st, x, true, false).P;
  CheckFloatFaults();
  ProgressLog(st.Observer, "CumTukeyEN = ", p);
  return p;
}

Extended DCumTukeyEN(const TukeyState& st, Extended x) {
  ClearFloatFaults();
  const Extended p = IntegrateTukey(st, x, false, true).D;
  CheckFloatFaults();
  ProgressLog(st.Observer, "DCumTukeyEN = ", p);
  return p;
}

Extended DCumTukeyENWithCum(const TukeyState& st, Extended x, Extended& cum) {
  ClearFloatFaults();
  const TukeyIntegralValues both = IntegrateTukey(st, x, true, true);
  CheckFloatFaults();
  ProgressLog(st.Observer, "DCumTukeyEN = ", both.D);
  cum = both.P;
  return both.D;
}

namespace {

// The tail integral's relative tolerance per cell, tighter than CumTukeyEN's 1e-9: the critical
// value's relative error is this divided by the tail's slope in ln x (at least ν). The inner
// integrals are taken a hundred times tighter, or the outer refinement chases their errors.
constexpr Extended kTailTol = 1e-10L;
constexpr Extended kTailInnerTol = 1e-12L;

// Given s, the range exceeds √2·x·s with a probability that falls from 1 near s = 0 to nothing
// past √2·x·s of some 10 to 20; the u pieces are broken at these multiples of 1/(√2·x) so
// that the quadrature sees that stretch however narrow it is.
constexpr Extended kTailBreaks[] = {0.5L, 1, 2, 4, 8, 16, 32};

int TailOuterEnds(const TukeyState& st, Extended x, Extended ends[16]) {
  Extended s[16];
  int n = 0;
  for (Extended k : kTailBreaks) s[n++] = k / (std::sqrt(Extended{2}) * x);
  for (int k = 1; k < st.OuterPieces; ++k) s[n++] = LogRatio(st.OuterEnds[k]);
  std::sort(s, s + n);
  int m = 0;
  ends[m++] = 0;
  for (int k = 0; k < n; ++k) {
    const Extended u = std::tanh(s[k] / 2);
    if (u > ends[m - 1] && u < 1) ends[m++] = u;
  }
  ends[m++] = 1;
  return m;
}

}  // namespace

Extended UpperTukey(const TukeyState& st, Extended x, Extended floor) {
  ClearFloatFaults();
  const Extended r = st.TukeyR;
  const Extended n = st.TukeyR - 1;
  const Extended shift = std::sqrt(Extended{2}) * x;
  // Given s, P(R > w) for w = √2·x·s is r·∫φ(z)·[Q(z)^(r−1) − (Q(z) − Q(z + w))^(r−1)] dz with
  // Q the upper normal tail; a^n − b^n = a^n·(1 − (1 − c)^n), c = Q(z + w)/Q(z), by expm1 and
  // log1p, keeps its relative digits however small it is. Integrated in t for each s (in u),
  // in nested 1-D quadratures: the inner integral is smooth in t, and its own relative
  // tolerance costs far less than a 2-D rule's.
  // s = 2·atanh(u) rather than LogRatio(u), whose quotient rounds away small s: for ν of 1 or 2
  // and a small alpha the whole tail lies at s below 1e-15.
  Extended w = 0;
  const auto inner = [&](Extended t) -> Extended {
    const Extended z = 2 * std::atanh(t);
    const Extended a = UpperNormal(z);
    if (!(a > 0)) return 0;
    const Extended c = UpperNormal(z + w) / a;
    const Extended bracket = c >= 1 ? 1 : -std::expm1(n * std::log1p(-c));
    return r * NormalDensity(z) * GuardedPower(a, n) * bracket * 2 / (1 - t * t);
  };
  SearchObserver* observer = st.Observer;
  const auto outer = [&](Extended u) -> Extended {
    if (observer != nullptr) observer->Checkpoint();
    const Extended s = 2 * std::atanh(u);
    if (!(s > 0)) return 0;
    const Extended g = SDensity(st, s) * 2 / (1 - u * u);
    if (!(g > 0)) return 0;
    w = shift * s;
    if (w == 0) return g;
    Extended est = 0;
    AdaptGL1D(est, inner, -1, 1, 1, kTailInnerTol, 0, nullptr, floor / g);
    return g * est;
  };
  Extended ends[16];
  const int m = TailOuterEnds(st, x, ends);
  Extended total = 0;
  for (int k = 0; k + 1 < m; ++k) {
    total = total + IntegrateGL1D(outer, ends[k], ends[k + 1], 1, kTailTol, floor);
    CheckFloatFaults();
  }
  return total;
}

Extended SeekQ(std::int32_t r, std::int32_t nu, Extended alpha, SearchObserver* observer,
               Extended start) {
  CheckSeekQArguments(r, nu, alpha);
  ClearFloatFaults();
  ProgressLog(observer, "Calculation Started");

  TukeyNodeCache nodes;
  TukeyState st;
  st.Nodes = &nodes;
  st.Observer = observer;
  st.TukeyR = r;
  st.TukeyNu = nu;
  InitSDensity(st);
  CheckFloatFaults();

  // A Newton step asks for the derivative and then the distribution function at the same x:
  // both integrals are computed together, and the second call takes the value kept.
  bool kept = false;
  Extended keptX = 0;
  Extended keptCum = 0;
  const auto cum = [&](Extended v) {
    if (kept && v == keptX) {
      kept = false;
      ProgressLog(st.Observer, "CumTukeyEN = ", keptCum);
      return keptCum;
    }
    kept = false;
    return CumTukeyEN(st, v);
  };
  Extended lastD = 0;
  const auto dcum = [&](Extended v) {
    const Extended d = DCumTukeyENWithCum(st, v, keptCum);
    keptX = v;
    kept = true;
    lastD = d;
    return d;
  };
  Extended x = std::isfinite(start) && start > 0 ? start / std::sqrt(Extended{2}) : 3.0L;
  if (alpha < kQTailAlpha) {
    const auto upper = [&](Extended v) {
      const Extended g = UpperTukey(st, v, alpha * kTailFloorRatio);
      ProgressLog(st.Observer, "UpperTukey = ", g);
      return g;
    };
    x = SolveUpperTail(upper, alpha, x, st.Observer);
  } else {
    // The first steps need only find the neighbourhood of the root: they take the cells to the
    // coarse tolerance until a step moves x by less than kCoarseNewtonTol (and where the slope
    // is small, once more at a tolerance scaled down by it). From there Newton at the full
    // tolerance confirms the root in a step or two.
    const NewtonQOptions fine{.bail = true, .variables = NewtonVariables::LogTail};
    NewtonQOptions coarse = fine;
    coarse.tol = kCoarseNewtonTol;
    st.Tol = kCoarseTukeyTol;
    bool found = NewtonQ(x, cum, dcum, 1.0L - alpha, st.Observer, coarse);
    const Extended slope = x * lastD;
    if (found && slope < kCoarseSlope) {
      st.Tol = std::max(kSecondCoarseTukeyTol, kCoarseTukeyTol * slope / kCoarseSlope);
      kept = false;
      found = NewtonQ(x, cum, dcum, 1.0L - alpha, st.Observer, coarse);
    }
    st.Tol = kTukeyTol;
    kept = false;
    if (found) found = NewtonQ(x, cum, dcum, 1.0L - alpha, st.Observer, fine);
    if (!found) {
      // Lost: bracket and solve from the fixed start, 1 − CumTukeyEN having the digits this
      // alpha needs.
      x = SolveUpperTail([&](Extended v) { return 1 - cum(v); }, alpha, 3.0L, st.Observer);
    }
  }
  const Extended result = x * std::sqrt(Extended{2});
  CheckFloatFaults();
  return result;
}

}  // namespace regwfq::distributions
