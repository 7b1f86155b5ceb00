#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "formats/extended.h"

// Exponentials of the fast studentized range integrals, which need e^y for y <= 0 only and so
// many of them that the long double exp dominated the time: a table and a short polynomial.
namespace regwfq::distributions {

// e^y for −5.79 <= y <= 0 (the range of the normal area's series in the fast integrals): e^(−k/64)
// from a table times e^r, |r| <= 1/128, by its Taylor polynomial to r^7/7! (the next term is below
// 4e-22), summed in Estrin's order for a short chain of operations. Within three units in the last
// place of exp(y), at a fraction of its cost.
constexpr int kExpSteps = 64;
constexpr int kExpTableSize = 512;  // to y = −8; k is masked to it, so even a NaN stays inside
struct ExpTable {
  Extended v[kExpTableSize];
  ExpTable() {
    for (int k = 0; k < kExpTableSize; ++k) v[k] = std::exp(-Extended(k) / kExpSteps);
  }
};
inline const ExpTable kExpTable;

inline Extended ExpOfSeriesRange(Extended y) {
  // Adding 1.5·2^63 rounds −64·y to a whole number k, which then sits in the low bits of the
  // significand: no conversion to an integer, which would switch the rounding mode twice.
  constexpr Extended kRound = 0x1.8p63L;
  const Extended shifted = y * -kExpSteps + kRound;
  std::uint64_t significand = 0;
  std::memcpy(&significand, &shifted, sizeof significand);
  const int k = static_cast<int>(significand & (kExpTableSize - 1));
  const Extended r = y + (shifted - kRound) * (1.0L / kExpSteps);
  constexpr Extended c2 = 1.0L / 2, c3 = 1.0L / 6, c4 = 1.0L / 24, c5 = 1.0L / 120, c6 = 1.0L / 720,
                     c7 = 1.0L / 5040;
  const Extended r2 = r * r;
  const Extended r4 = r2 * r2;
  const Extended poly = (1 + r) + r2 * (c2 + r * c3) + r4 * ((c4 + r * c5) + r2 * (c6 + r * c7));
  return kExpTable.v[k] * poly;
}

// exp(y) rounds to 0 below this: e^−11400 is under half the smallest subnormal Extended.
constexpr Extended kExpZeroBelow = -11400;

// e^y for kExpZeroBelow <= y <= 0 as 2^−k·e^r, r = y + k·ln 2 in [−ln 2, 0] taken by
// ExpOfSeriesRange: within a few units in the last place of exp(y), at a fraction of its cost.
// ln 2 is split so that k·kLn2Hi (k < 2^15, kLn2Hi of 48 bits) and the sum with y are exact.
constexpr Extended kLn2Hi = 0x1.62e42fefa39ep-1L;
constexpr Extended kLn2Lo = 1.68852500507619780679e-15L;
constexpr Extended kInvLn2 = 1.44269504088896340735992468100189214L;

inline Extended ExpOfNegative(Extended y) {
  constexpr Extended kRound = 0x1.8p63L;
  // k = −y/ln 2 − 1/2 rounded to a whole number, in the low bits of the significand.
  const Extended shifted = (y * -kInvLn2 - 0.5L) + kRound;
  std::uint64_t significand = 0;
  std::memcpy(&significand, &shifted, sizeof significand);
  const int k = static_cast<int>(significand & 0x7fff);
  const Extended kk = shifted - kRound;
  const Extended r = (y + kk * kLn2Hi) + kk * kLn2Lo;
  const Extended e = ExpOfSeriesRange(r);
  if (k < 16382) {  // 2^−k is a normal number: build it from its exponent field
    const std::uint16_t bits[5] = {0, 0, 0, 0x8000, static_cast<std::uint16_t>(16383 - k)};
    Extended scale = 0;
    std::memcpy(&scale, bits, 10);
    return e * scale;
  }
  return std::ldexp(e, -k);  // a subnormal result, rounded once
}

}  // namespace regwfq::distributions
