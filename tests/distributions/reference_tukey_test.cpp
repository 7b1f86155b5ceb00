// The studentized range as plainly written: the integrands evaluated pair by pair through
// IntegrateGL2D, one integral at a time, the normal area by its series with divisions. The
// fast evaluation of the library must give the same values.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/near.h"
#include "distributions/headless_host.h"
#include "distributions/numerics.h"
#include "distributions/quadrature.h"
#include "distributions/tukey_integrals.h"
#include "distributions/useek_qs.h"

namespace regwfq::distributions {
namespace {

const Extended kSqrt2 = std::sqrt(Extended{2});

Extended RefNormalArea(Extended x) {
  x = std::fabs(x);
  if (x > 6.8L) {
    const Extended a = x * x;
    const Extended u = a + 3 - 1 / (0.22L * a + 0.704L);
    return 0.5L - std::exp(-a / 2) * (1 - 1 / u) / (x * std::sqrt(2 * std::numbers::pi_v<Extended>));
  }
  if (x == 0) return 0;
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
    if (1e-14L * s > std::fabs(s - sPrev)) break;
    q = a * (p - q) / n;
    ++n;
    sPrev = s;
  }
  return x * std::exp(-a / 2) * s / std::sqrt(2 * std::numbers::pi_v<Extended>);
}

Extended RefCumNormal(Extended x) {
  if (x > 0) {
    const Extended r = 0.5L + RefNormalArea(x);
    return r > 1 ? 1 : r;
  }
  if (x == 0) return 0.5L;
  const Extended r = 0.5L - RefNormalArea(std::fabs(x));
  return r < 0 ? 0 : r;
}

Extended RefIntegrandT(const TukeyState& st, Extended t, Extended u) {
  const Extended z = LogRatio(t);
  const Extended s = LogRatio(u);
  const Extended w = z - std::sqrt(Extended{2}) * st.TukeyX * s;
  const Extended pz = RefCumNormal(z);
  const Extended pw = RefCumNormal(w);
  const Extended p = GuardedPower(pz - pw, st.TukeyR - 1);
  return p * st.TukeyR * NormalDensity(z) * 2 / (1 - t * t);
}

Extended RefDIntegrandT(const TukeyState& st, Extended t, Extended u) {
  const Extended z = LogRatio(t);
  const Extended s = LogRatio(u);
  const Extended w = z - std::sqrt(Extended{2}) * st.TukeyX * s;
  const Extended pz = RefCumNormal(z);
  const Extended pw = RefCumNormal(w);
  const Extended p = GuardedPower(pz - pw, st.TukeyR - 2);
  return std::sqrt(Extended{2}) * st.TukeyR * (st.TukeyR - 1) * p * NormalDensity(w) *
         NormalDensity(z) * s * 2 / (1 - t * t);
}

template <class F>
Extended RefIntegral(TukeyState& st, Extended x, F f, const Extended* ends, int pieces) {
  st.TukeyX = x;
  auto g = [&st](Extended u) { return SDensityT(st, u); };
  Extended total = 0;
  for (int k = 0; k < pieces; ++k) {
    total = total + IntegrateGL2D([&](Extended t, Extended u) { return f(st, t, u); }, g, -1, 1,
                                  ends[k], ends[k + 1], 1, 1e-9L, [] {});
  }
  return total;
}

TukeyState State(std::int32_t r, std::int32_t nu) {
  TukeyState st;
  st.TukeyR = r;
  st.TukeyNu = nu;
  InitSDensity(st);
  return st;
}

TEST(TukeyIntegrals, BitForBitThePlainIntegrals) {
  // r = 2 (the derivative's exponent 0), r = 3 and r = 20; small and large ν; x near the
  // 5 % points and far in the tail; one piece and three.
  struct Case {
    std::int32_t r, nu;
    Extended x;
  };
  const Extended whole[] = {0, 1};
  const Extended split[] = {0, 0.3L, 0.5L, 1};
  for (const Case& c : {Case{2, 10, 3.15L / kSqrt2}, Case{3, 20, 2.53L}, Case{20, 2, 40.0L},
                        Case{3, 5, 0.4L}}) {
    for (bool pieces3 : {false, true}) {
      TukeyState st = State(c.r, c.nu);
      const Extended* ends = pieces3 ? split : whole;
      const int pieces = pieces3 ? 3 : 1;
      st.TukeyX = c.x;
      const TukeyIntegralValues both = IntegrateTukeyIntegrands(st, ends, pieces, true, true);
      const TukeyIntegralValues p = IntegrateTukeyIntegrands(st, ends, pieces, true, false);
      const TukeyIntegralValues d = IntegrateTukeyIntegrands(st, ends, pieces, false, true);
      const Extended refP = RefIntegral(st, c.x, RefIntegrandT, ends, pieces);
      const Extended refD = RefIntegral(st, c.x, RefDIntegrandT, ends, pieces);
      EXPECT_EQ(refP, both.P) << c.r << " " << c.nu << " " << pieces;
      EXPECT_EQ(refD, both.D) << c.r << " " << c.nu << " " << pieces;
      EXPECT_EQ(refP, p.P);
      EXPECT_EQ(refD, d.D);
    }
  }
}

}  // namespace
}  // namespace regwfq::distributions
