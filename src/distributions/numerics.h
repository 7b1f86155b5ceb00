#pragma once

#include "formats/extended.h"

namespace regwfq::distributions {

// The constants of the normal area, one definition for NormalArea and the fast integrals of the
// studentized range. Above kNormalAreaSeriesMax the area is 0.5 minus the tail φ(x)/x·(1 − 1/u),
// u = x² + 3 − 1/(kMillsA·x² + kMillsB); below it the series stops once the term just added is
// below kSeriesStop of the sum (tested as |term|·kSeriesStopReciprocal < sum, the exact 1e14).
inline constexpr Extended kNormalAreaSeriesMax = 6.8L;
inline constexpr Extended kMillsA = 0.22L;
inline constexpr Extended kMillsB = 0.704L;
inline constexpr Extended kSeriesStop = 1e-14L;
inline constexpr Extended kSeriesStopReciprocal = 1e14L;
// GuardedPower gives 0 once e·ln b is at or below this: e^−11356 is below the smallest
// Extended.
inline constexpr Extended kPowerUnderflowLog = -11356;

// Area under the standard normal density between 0 and abs(x), in [0, 0.5].
Extended NormalArea(Extended x);

// Standard normal distribution function, clipped to [0, 1].
Extended CumNormal(Extended x);

// Upper tail 1 − Φ(x) to full relative precision, also far out where 1 − CumNormal(x) is 0
// or noise (through erfc; 0 only below the smallest Extended, beyond x = 150).
Extended UpperNormal(Extended x);

// Standard normal density, 0 from abs(x) >= 11351 on without evaluating the exponential.
Extended NormalDensity(Extended x);

// Gamma at a positive multiple of 1/2, by the recursion Γ(x) = (x − 1)·Γ(x − 1). Overflows
// (floating-point overflow flag, infinite result) from x = 1756 on.
Extended GammaHalf(Extended x);

// b raised to e for b > 0, as exp(e·ln b).
Extended PowerOf(Extended b, Extended e);

// b raised to e for any b: 0 where e·ln b is below the Extended range, and for b <= 0 the
// value 1 when e is 0 and 0 otherwise.
Extended GuardedPower(Extended b, Extended e);

// ln Γ(z) for z > 0. Used where Γ itself would overflow.
Extended LogGamma(Extended z);

// ln Γ(z) − ((z − 1/2)·ln z − z + ln √(2π)), the Stirling remainder, for z > 0. Accurate to
// full precision for large z, where it is small and the difference of two lnΓ would cancel.
Extended StirlingRemainder(Extended z);

// ln Γ(b + a) − ln Γ(b) for b > 0, a >= 0, without the cancellation of two large lnΓ values.
Extended LogGammaRatio(Extended b, Extended a);

}  // namespace regwfq::distributions
