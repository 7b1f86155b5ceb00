#include "distributions/numerics.h"

#include <cmath>
#include <numbers>

namespace regwfq::distributions {

namespace {

constexpr Extended kPi = std::numbers::pi_v<Extended>;

}  // namespace

Extended NormalArea(Extended x) {
  x = std::fabs(x);
  if (x > kNormalAreaSeriesMax) {
    // Upper tail φ(x)/x with a continued-fraction correction, subtracted from 0.5.
    const Extended a = x * x;
    const Extended u = a + 3 - 1 / (kMillsA * a + kMillsB);
    return 0.5L - std::exp(-a / 2) * (1 - 1 / u) / (x * std::sqrt(2 * kPi));
  }
  if (x == 0) return 0;
  // Taylor coefficients of exp(a·(v − v²/2)); S is half their integral over [−1, 1]. The stop
  // test looks only at the term just added.
  const Extended a = x * x / 4;
  int n = 2;
  Extended p = 1;
  Extended q = a;
  Extended s = 1;
  Extended sPrev = 0;
  for (;;) {
    p = a * (q - p) / n;
    ++n;
    s = s + p / n;
    if (kSeriesStop * s > std::fabs(s - sPrev)) break;
    q = a * (p - q) / n;
    ++n;
    sPrev = s;
  }
  return x * std::exp(-a / 2) * s / std::sqrt(2 * kPi);
}

Extended CumNormal(Extended x) {
  if (x > 0) {
    const Extended r = 0.5L + NormalArea(x);
    return r > 1 ? 1 : r;
  }
  if (x == 0) return 0.5L;
  const Extended r = 0.5L - NormalArea(std::fabs(x));
  return r < 0 ? 0 : r;
}

Extended UpperNormal(Extended x) { return 0.5L * std::erfc(x / std::numbers::sqrt2_v<Extended>); }

Extended NormalDensity(Extended x) {
  if (std::fabs(x) >= 11351) return 0;
  return std::exp(-x * x * 0.5L) / std::sqrt(2 * kPi);
}

Extended GammaHalf(Extended x) {
  // The recursion (x − 1)·Γ(x − 1) unrolled bottom-up: the same products in the same order,
  // without a call depth that grows with x.
  Extended y = x;
  long levels = 0;
  while (y > 1.25L) {
    y = y - 1;
    ++levels;
  }
  Extended g = y > 0.75L ? 1 : std::sqrt(kPi);
  Extended factor = y;
  for (long k = 0; k < levels && std::isfinite(g); ++k) {
    g = factor * g;
    factor = factor + 1;
  }
  return g;
}

Extended PowerOf(Extended b, Extended e) { return std::exp(e * std::log(b)); }

Extended GuardedPower(Extended b, Extended e) {
  if (b > 0) {
    const Extended t = e * std::log(b);
    return t > kPowerUnderflowLog ? std::exp(t) : 0;
  }
  return e == 0 ? 1 : 0;
}

Extended LogGamma(Extended z) {
  int sign = 0;
  return lgammal_r(z, &sign);  // the reentrant form: lgammal writes a global sign
}

Extended StirlingRemainder(Extended z) {
  if (z < 10) {
    return LogGamma(z) - ((z - 0.5L) * std::log(z) - z + 0.5L * std::log(2 * kPi));
  }
  // Asymptotic series Σ B2k / (2k (2k − 1) z^(2k−1)); from z = 10 on the first omitted term
  // is below 2e-18.
  static constexpr Extended kCoefficients[] = {
      1.0L / 12,   -1.0L / 360,      1.0L / 1260, -1.0L / 1680,
      1.0L / 1188, -691.0L / 360360, 1.0L / 156,  -3617.0L / 122400,
  };
  const Extended z2 = z * z;
  Extended term = 1 / z;
  Extended sum = 0;
  for (Extended c : kCoefficients) {
    sum += c * term;
    term /= z2;
  }
  return sum;
}

Extended LogGammaRatio(Extended b, Extended a) {
  if (b < 10) return LogGamma(b + a) - LogGamma(b);
  // Stirling for both, with the large terms combined analytically.
  return (b - 0.5L) * std::log1p(a / b) + a * std::log(b + a) - a + StirlingRemainder(b + a) -
         StirlingRemainder(b);
}

}  // namespace regwfq::distributions
