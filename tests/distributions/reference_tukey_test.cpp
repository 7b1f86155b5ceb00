// The studentized range as plainly written: each integrand evaluated pair by pair through
// IntegrateGL2D, one integral at a time, with the normal area's series dividing by its counter
// and every power and exponential from exp and ln. The library shares values between nodes and
// between the two integrals, multiplies where this divides, and forms whole powers and small
// exponentials by products, all of which moves only the last bits: the values here and there
// must agree far beyond the 12 digits of a critical value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <utility>

#include "common/near.h"
#include "distributions/critical_values.h"
#include "distributions/numerics.h"
#include "distributions/quadrature.h"
#include "distributions/recording_observer.h"
#include "distributions/useek_qs.h"

namespace regwfq::distributions {
namespace {

const Extended kSqrt2 = std::sqrt(Extended{2});

Extended RefNormalArea(Extended x) {
  constexpr Extended kPi = std::numbers::pi_v<Extended>;
  x = std::fabs(x);
  if (x > 6.8L) {
    const Extended a = x * x;
    const Extended u = a + 3 - 1 / (0.22L * a + 0.704L);
    return 0.5L - std::exp(-a / 2) * (1 - 1 / u) / (x * std::sqrt(2 * kPi));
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
  return x * std::exp(-a / 2) * s / std::sqrt(2 * kPi);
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

Extended RefNormalDensity(Extended x) {
  constexpr Extended kPi = std::numbers::pi_v<Extended>;
  if (std::fabs(x) >= 11351) return 0;
  return std::exp(-x * x * 0.5L) / std::sqrt(2 * kPi);
}

Extended RefIntegrandT(const TukeyState& st, Extended x, Extended t, Extended u) {
  const Extended z = LogRatio(t);
  const Extended s = LogRatio(u);
  const Extended w = z - std::sqrt(Extended{2}) * x * s;
  const Extended pz = RefCumNormal(z);
  const Extended pw = RefCumNormal(w);
  const Extended p = GuardedPower(pz - pw, st.TukeyR - 1);
  return p * st.TukeyR * RefNormalDensity(z) * 2 / (1 - t * t);
}

Extended RefDIntegrandT(const TukeyState& st, Extended x, Extended t, Extended u) {
  const Extended z = LogRatio(t);
  const Extended s = LogRatio(u);
  const Extended w = z - std::sqrt(Extended{2}) * x * s;
  const Extended pz = RefCumNormal(z);
  const Extended pw = RefCumNormal(w);
  const Extended p = GuardedPower(pz - pw, st.TukeyR - 2);
  return std::sqrt(Extended{2}) * st.TukeyR * (st.TukeyR - 1) * p * RefNormalDensity(w) *
         RefNormalDensity(z) * s * 2 / (1 - t * t);
}

// One integral at x over the library's pieces of [0, 1] in u; counts its steps.
template <class F>
Extended RefIntegral(const TukeyState& st, Extended x, F f, long* steps = nullptr) {
  Extended ends[6];
  const int n = TukeyOuterEnds(st, x, ends);
  auto g = [&st](Extended u) { return SDensityT(st, u); };
  Extended total = 0;
  for (int k = 0; k + 1 < n; ++k) {
    total = total + IntegrateGL2D([&](Extended t, Extended u) { return f(st, x, t, u); }, g, -1, 1,
                                  ends[k], ends[k + 1], 1, 1e-9L,
                                  [steps] {
                                    if (steps != nullptr) ++*steps;
                                  });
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

// What the rounding differences amount to: some 1e-19 relative, never near 1e-16.
constexpr Extended kSameValue = 1e-16L;

TEST(TukeyIntegrals, AgreeWithThePlainIntegrals) {
  struct Case {
    std::int32_t r, nu;
    Extended x;
    const char* why;
  };
  const Case cases[] = {
      {2, 10, 3.15L / kSqrt2, "r = 2: the derivative's exponent 0"},
      {3, 10000, 2.344L, "large nu: three pieces, the density through logarithms"},
      {40, 30, 3.5L, "exponents beyond the squarings"},
  };
  for (const Case& c : cases) {
    RecordingObserver observer;
    TukeyState st = State(c.r, c.nu);
    st.Observer = &observer;
    const Extended p = CumTukeyEN(st, c.x);
    const long stepsP = observer.checkpoints;
    const Extended d = DCumTukeyEN(st, c.x);
    const long stepsD = observer.checkpoints - stepsP;
    long refStepsP = 0;
    long refStepsD = 0;
    EXPECT_TRUE(NearRel(RefIntegral(st, c.x, RefIntegrandT, &refStepsP), p, kSameValue)) << c.why;
    EXPECT_TRUE(NearRel(RefIntegral(st, c.x, RefDIntegrandT, &refStepsD), d, kSameValue)) << c.why;
    // The same cells, and one checkpoint for each step.
    EXPECT_EQ(refStepsP, stepsP) << c.why;
    EXPECT_EQ(refStepsD, stepsD) << c.why;
    // Taken together, the two integrals are each the value computed alone, to the bit.
    Extended cum = 0;
    EXPECT_EQ(d, DCumTukeyENWithCum(st, c.x, cum)) << c.why;
    EXPECT_EQ(p, cum) << c.why;
  }
}

// The whole search, plain: NewtonQ on the plain integrals, logging as SeekQ does.
Extended RefSeekQ(std::int32_t r, std::int32_t nu, Extended alpha, SearchObserver& observer) {
  observer.Log("Calculation Started");
  TukeyState st = State(r, nu);
  const auto cum = [&](Extended v) {
    const Extended p = RefIntegral(st, v, RefIntegrandT);
    ProgressLog(&observer, "CumTukeyEN = ", p);
    return p;
  };
  const auto dcum = [&](Extended v) {
    const Extended p = RefIntegral(st, v, RefDIntegrandT);
    ProgressLog(&observer, "DCumTukeyEN = ", p);
    return p;
  };
  Extended x = 3.0L;
  NewtonQ(x, cum, dcum, 1.0L - alpha, &observer);
  return x * std::sqrt(Extended{2});
}

// "x = 2.52998190684598" -> 2.52998190684598, the text before the number kept apart.
std::pair<std::string, long double> Split(const std::string& line) {
  const std::size_t eq = line.find("= ");
  if (eq == std::string::npos) return {line, 0};
  return {line.substr(0, eq + 2), std::strtold(line.c_str() + eq + 2, nullptr)};
}

TEST(SeekQ, SameCriticalValueAndLogAsThePlainSearch) {
  // One whole search (the plain one takes about a second): the critical value to 12 digits and
  // more, and the same log lines, whose 15 digits may differ only in the last ones.
  RecordingObserver fast;
  RecordingObserver plain;
  const Extended q = SeekQ(5, 120, 0.05L, &fast);
  const Extended ref = RefSeekQ(5, 120, 0.05L, plain);
  EXPECT_TRUE(NearRel(ref, q, 1e-14L));
  const auto& lines = fast.lines;
  const auto& refLines = plain.lines;
  ASSERT_EQ(refLines.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto [text, value] = Split(lines[i]);
    const auto [refText, refValue] = Split(refLines[i]);
    EXPECT_EQ(refText, text) << i;
    EXPECT_TRUE(NearRel(refValue, value, 1e-14L)) << lines[i] << " vs " << refLines[i];
  }
}

}  // namespace
}  // namespace regwfq::distributions
