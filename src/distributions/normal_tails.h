#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "numeric/extended.h"

// The standard normal distribution function, its tails and differences, each with its full
// relative precision wherever it is representable. Real is the type of the result: double for
// the range's tail integrals, which evaluate them some 10^4 times a search, Extended where only
// a few are needed. Arguments are Extended, so that a difference such as z − w reaches them
// unrounded: rounded to double it would move a tail at x by a relative x²·1e-16.
namespace regwfq::distributions::normal {

inline constexpr Extended kInvSqrt2 = 0.707106781186547524400844362104849039L;
inline constexpr Extended kInvSqrt2Pi = 0.398942280401432677939946059934381868L;

// erfc(x/√2). For a double result t = x/√2 is rounded to double, and its rounding δ put back to
// first order: erfc(t + δ) = erfc(t)·(1 − ρδ), ρ = 2e^(−t²)/(√π·erfc(t)), which lies between
// t + √(t² + 4/π) and t + √(t² + 2); their middle is close enough, since ρδ is itself at most
// some 1e-16·t².
template <class Real>
Real ErfcOfScaled(Extended x) {
  const Extended t = x * kInvSqrt2;
  const Real rounded = static_cast<Real>(t);
  const Real value = std::erfc(rounded);
  if constexpr (std::is_same_v<Real, Extended>) {
    return value;
  } else {
    if (!(rounded > 0)) return value;
    const Real delta = static_cast<Real>(t - rounded);
    return value * (1 - delta * (rounded + std::sqrt(rounded * rounded + Real(1.637))));
  }
}

// Φ(x) and the upper tail 1 − Φ(x) = Φ(−x), from erfc: relative precision in both tails.
template <class Real>
Real Lower(Extended x) {
  return Real(0.5) * ErfcOfScaled<Real>(-x);
}
template <class Real>
Real Upper(Extended x) {
  return Real(0.5) * ErfcOfScaled<Real>(x);
}

// The density φ(x), with the rounding of −x²/2 to double put back as for erfc.
template <class Real>
Real Density(Extended x) {
  const Extended exponent = -x * x / 2;
  const Real rounded = static_cast<Real>(exponent);
  const Real value = static_cast<Real>(kInvSqrt2Pi) * std::exp(rounded);
  if constexpr (std::is_same_v<Real, Extended>) {
    return value;
  } else {
    return value * (1 + static_cast<Real>(exponent - rounded));
  }
}

// ln Φ(x): through log1p of the upper tail where Φ is near 1, so a power Φ^n keeps its digits.
template <class Real>
Real LogLower(Extended x) {
  return x > 0 ? std::log1p(-Upper<Real>(x)) : std::log(Lower<Real>(x));
}

// Φ(b) − Φ(b − width) for width >= 0, given by its upper end and its width, so that a narrow
// interval keeps the digits of its width. A short interval (half width h, centre m,
// h·max(1, |m|) <= 1/2) is the series 2φ(m)·Σ He_2j(m)·h^(2j+1)/(2j+1)!, which has no difference
// of nearly equal numbers; a longer one the difference of the two tails on the side of its
// centre, which then differ by a factor of at least e.
template <class Real>
bool IsShortInterval(Extended b, Extended width) {
  const Real h = static_cast<Real>(width / 2);
  const Real m = static_cast<Real>(b - width / 2);
  return h * std::max(Real(1), std::fabs(m)) <= Real(0.5);
}

template <class Real>
Real Between(Extended b, Extended width) {
  const Extended centre = b - width / 2;
  const Real h = static_cast<Real>(width / 2);
  const Real m = static_cast<Real>(centre);
  if (IsShortInterval<Real>(b, width)) {
    Real heBefore = 0;  // He_(k-2)
    Real he = 1;        // He_(k-1)
    Real power = h;     // h^(k+1)/(k+1)!
    Real sum = h;
    for (int k = 1; k < 80; ++k) {
      const Real next = m * he - static_cast<Real>(k - 1) * heBefore;
      heBefore = he;
      he = next;
      power = power * h / static_cast<Real>(k + 1);
      if (k % 2 != 0) continue;
      const Real term = he * power;
      sum += term;
      if (k > 6 && std::fabs(term) < std::numeric_limits<Real>::epsilon() * 1e-3 * std::fabs(sum)) {
        break;
      }
    }
    return 2 * Density<Real>(centre) * sum;
  }
  const Extended a = b - width;
  return centre >= 0 ? Upper<Real>(a) - Upper<Real>(b) : Lower<Real>(b) - Lower<Real>(a);
}

// ln(Φ(b) − Φ(b − width)): near 1 as log1p of the two tails outside, so that a power of it
// keeps its digits.
template <class Real>
Real LogBetween(Extended b, Extended width) {
  const Real outside = Upper<Real>(b) + Lower<Real>(b - width);
  if (outside < Real(0.5)) return std::log1p(-outside);
  return std::log(Between<Real>(b, width));
}

}  // namespace regwfq::distributions::normal
