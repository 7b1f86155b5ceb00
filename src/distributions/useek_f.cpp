#include "distributions/useek_f.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

#include "distributions/critical_values.h"
#include "distributions/numerics.h"
#include "distributions/quadrature.h"
#include "distributions/tail_search.h"
#include "formats/number_text.h"

namespace regwfq::distributions {

namespace {

// π as the Extended constant of the t form.
constexpr Extended kPiT = 3.14159265358979323851L;

// The literal constants stay finite while ln of each product is below this (ln of the largest
// Extended is 11356.5; the margin covers the kernel's own powers near the quantile).
constexpr Extended kLiteralLogLimit = 11300;

// The 1-D quadrature accepts a cell unexamined when its rule values lie below the absolute
// floor 1e-14. On the unnormalised kernel that floor is worth 1e-14·K of probability, K being
// the normalising constant; above K = 1e4 (large df1 against small df2) whole cells of real
// mass pass unexamined, so the kernel is normalised instead.
constexpr Extended kLiteralMaxLogConst = 9.2103403719761827L;  // ln 1e4

// A peak narrower than this (df1 above about 800) is integrated piecewise, in cells of one
// spread within kPeakSpread spreads of the mode, beyond which its mass is below 1e-30.
constexpr Extended kNarrowPeakSd = 0.05L;
constexpr int kPeakSpread = 12;

// The normalised kernel's logarithm sums terms as large as df, so its value carries a relative
// rounding noise of about their size times 2^-64; the quadrature's relative tolerance must stay
// above that noise or the refinement never ends. Around a narrow peak the terms are of order
// df1 + df2.
Extended PeakTolerance(const FState& st) {
  const Extended dfs = static_cast<Extended>(std::int64_t{st.FDf1} + st.FDf2);
  return std::max(1e-12L, 16 * dfs * std::numeric_limits<Extended>::epsilon());
}

// Elsewhere the terms' size on [0, x] (the t kernel's stay small).
Extended KernelTolerance(const FState& st, Extended x) {
  if (!st.LogKernel || st.FDf1 == 1) return 1e-12L;
  const Extended d1 = st.FDf1;
  const Extended d2 = st.FDf2;
  const Extended e = static_cast<Extended>(std::int64_t{st.FDf1} + st.FDf2) / 2;
  const Extended size =
      std::fabs(st.LogFConst) + std::fabs((d1 / 2 - 1) * std::log(x)) + e * std::log1p(d1 * x / d2);
  return std::max(1e-12L, 16 * size * std::numeric_limits<Extended>::epsilon());
}

// The normalised kernel's integral over [0, x], broken around a narrow peak.
template <class F>
Extended IntegrateAroundPeak(const FState& st, F&& kernel, Extended x, Extended floor) {
  const Extended tol = PeakTolerance(st);
  Extended total = 0;
  Extended a = 0;
  for (int j = -kPeakSpread; j <= kPeakSpread; ++j) {
    const Extended c = st.PeakMode + j * st.PeakSd;
    if (c <= a || c >= x) continue;
    total = total + IntegrateGL1D(kernel, a, c, 1.0L, tol, floor);
    CheckFloatFaults();
    a = c;
  }
  return total + IntegrateGL1D(kernel, a, x, 1.0L, tol, floor);
}

}  // namespace

void SetFDegrees(FState& st, std::int32_t df1, std::int32_t df2, bool normalised) {
  st.FDf1 = df1;
  st.FDf2 = df2;
  const Extended d1 = df1;
  const Extended d2 = df2;
  // (df1 + df2) in 64 bits: two valid 32-bit degrees of freedom may not fit 32 bits together.
  const Extended half = static_cast<Extended>(std::int64_t{df1} + df2) / 2;
  const Extended logGammaSum = LogGammaRatio(d2 / 2, d1 / 2) + LogGamma(d2 / 2);
  const Extended logRatioPower = d1 / 2 * std::log(d1 / d2);
  st.LogFConst = LogGammaRatio(d2 / 2, d1 / 2) - LogGamma(d1 / 2) + logRatioPower;
  const bool inRange = half < 1756 && logGammaSum + std::fabs(logRatioPower) < kLiteralLogLimit &&
                       LogGamma(d1 / 2) + LogGamma(d2 / 2) < kLiteralLogLimit;
  st.LogKernel = normalised || !(inRange && st.LogFConst < kLiteralMaxLogConst);
  // Spread of F about its mode, √(2/df1 + 2/df2) for large degrees of freedom.
  const Extended sd = std::sqrt(2 / d1 + 2 / d2);
  st.PeakSd = st.LogKernel && df1 > 2 && sd < kNarrowPeakSd ? sd : 0;
  st.PeakMode = df1 > 2 ? (d1 - 2) / d1 * (d2 / (d2 + 2)) : 0;
}

Extended TIntegrand(const FState& st, Extended t) {
  const Extended d2 = st.FDf2;
  const Extended e = static_cast<Extended>(std::int64_t{st.FDf2} + 1) / 2;
  // For df1 = 1 the F constant equals the t constant, since lnΓ(1/2) = ln √π.
  if (st.LogKernel) return std::exp(st.LogFConst - e * std::log1p(t * t / d2));
  const Extended u = t * t / d2 + 1;
  return 1 / PowerOf(u, e);
}

Extended FIntegrand(const FState& st, Extended t) {
  const Extended d1 = st.FDf1;
  const Extended d2 = st.FDf2;
  const Extended e = static_cast<Extended>(std::int64_t{st.FDf1} + st.FDf2) / 2;
  if (st.LogKernel) {
    return std::exp(st.LogFConst + (d1 / 2 - 1) * std::log(t) - e * std::log1p(d1 * t / d2));
  }
  const Extended a = PowerOf(t, d1 / 2 - 1);
  const Extended u = d1 * t / d2 + 1;
  return a / PowerOf(u, e);
}

namespace {

// P(F <= x) for x > 0; cells of the kernel's integral below floor pass unexamined.
Extended LowerF(const FState& st, Extended x, Extended floor) {
  const Extended d1 = st.FDf1;
  const Extended d2 = st.FDf2;
  const auto fKernel = [&st](Extended t) { return FIntegrand(st, t); };
  const auto tKernel = [&st](Extended t) { return TIntegrand(st, t); };
  if (st.FDf1 > 1) {
    if (st.PeakSd > 0) return IntegrateAroundPeak(st, fKernel, x, floor);
    const Extended i = IntegrateGL1D(fKernel, 0, x, 1.0L, KernelTolerance(st, x), floor);
    if (st.LogKernel) return i;
    const Extended p = i * GammaHalf(static_cast<Extended>(std::int64_t{st.FDf1} + st.FDf2) / 2) *
                       PowerOf(d1 / d2, d1 / 2);
    return p / (GammaHalf(d1 / 2) * GammaHalf(d2 / 2));
  }
  // P(F <= x) = P(|T| <= √x) for T on df2 degrees of freedom when df1 = 1.
  const Extended s = std::sqrt(x);
  const Extended i = IntegrateGL1D(tKernel, -s, s, 1.0L, 1e-12L, floor);
  if (st.LogKernel) return i;
  return i * GammaHalf(static_cast<Extended>(std::int64_t{st.FDf2} + 1) / 2) /
         (GammaHalf(d2 / 2) * std::sqrt(d2 * kPiT));
}

}  // namespace

Extended CumF(const FState& st, Extended x) {
  ClearFloatFaults();
  if (!(x > 0)) return 0;
  const Extended result = LowerF(st, x, kFloor1D);
  CheckFloatFaults();
  return result;
}

Extended UpperF(const FState& st, Extended x, Extended floor) {
  ClearFloatFaults();
  if (!(x > 0)) return 1;
  // P(F(df1, df2) > x) = P(F(df2, df1) < 1/x): an integral from 0, with no 1 − P to cancel.
  FState swapped;
  SetFDegrees(swapped, st.FDf2, st.FDf1, true);
  const Extended result = LowerF(swapped, 1 / x, floor);
  CheckFloatFaults();
  return result;
}

Extended DCumF(const FState& st, Extended x) {
  ClearFloatFaults();
  const Extended d1 = st.FDf1;
  const Extended d2 = st.FDf2;
  const Extended e = static_cast<Extended>(std::int64_t{st.FDf1} + st.FDf2) / 2;
  Extended result;
  if (st.LogKernel) {
    result = std::exp(st.LogFConst + (d1 / 2 - 1) * std::log(x) - e * std::log1p(d1 * x / d2));
  } else {
    const Extended n = PowerOf(d1 / d2, d1 / 2) * GammaHalf(e) * PowerOf(x, d1 / 2 - 1);
    const Extended d = GammaHalf(d2 / 2) * GammaHalf(d1 / 2) * PowerOf(d1 * x / d2 + 1, e);
    result = n / d;
  }
  CheckFloatFaults();
  return result;
}

Extended SeekF(std::int32_t df1, std::int32_t df2, Extended alpha, SearchObserver* observer) {
  CheckSeekFArguments(df1, df2, alpha);
  ClearFloatFaults();
  ProgressLog(observer, "Calculation Started");

  FState st;
  st.Observer = observer;
  SetFDegrees(st, df1, df2);

  const auto upper = [&st, alpha](Extended v) {
    const Extended g = UpperF(st, v, alpha * kTailFloorRatio);
    ProgressLog(st.Observer, "UpperF = ", g);
    return g;
  };
  Extended x = 1.0L;
  // Where the kernel of CumF is noisy (a large df1 against a small df2; not a narrow peak),
  // the swapped kernel of UpperF stays clean.
  if (alpha < kFTailAlpha || (st.PeakSd == 0 && KernelTolerance(st, 1) > 1e-12L)) {
    x = SolveUpperTail(upper, alpha, x, st.Observer);
  } else if (!NewtonF(
                 x, [&st](Extended v) { return CumF(st, v); },
                 [&st](Extended v) { return DCumF(st, v); }, 1.0L - alpha, 1e-9L, st.Observer,
                 true)) {
    x = SolveUpperTail(upper, alpha, std::isfinite(x) && x > 0 ? x : 1.0L, st.Observer);
  }
  return x;
}

}  // namespace regwfq::distributions
