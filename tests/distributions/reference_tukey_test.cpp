// The library's studentized range against the plain integrals of reference_tukey.h, whose
// normal area's series divides by its counter and whose every power and exponential comes from
// exp and ln. The library shares values between nodes and between the two integrals, multiplies
// where the plain form divides, and forms whole powers and small exponentials by products, all
// of which moves only the last bits: the values here and there must agree far beyond the 12
// digits of a critical value.
#include "distributions/reference_tukey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "common/near.h"
#include "distributions/critical_values.h"
#include "distributions/recording_observer.h"
#include "distributions/useek_qs.h"

namespace regwfq::distributions {
namespace {

const Extended kSqrt2 = std::sqrt(Extended{2});

using reference::DTukeyIntegrandT;
using reference::PlainTukeyIntegral;
using reference::TukeyIntegrandT;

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
    EXPECT_TRUE(NearRel(PlainTukeyIntegral(st, c.x, TukeyIntegrandT, &refStepsP), p, kSameValue))
        << c.why;
    EXPECT_TRUE(NearRel(PlainTukeyIntegral(st, c.x, DTukeyIntegrandT, &refStepsD), d, kSameValue))
        << c.why;
    // The same cells, and one checkpoint for each step.
    EXPECT_EQ(refStepsP, stepsP) << c.why;
    EXPECT_EQ(refStepsD, stepsD) << c.why;
    // Taken together, the two integrals are each the value computed alone, to the bit.
    Extended cum = 0;
    EXPECT_EQ(d, DCumTukeyENWithCum(st, c.x, cum)) << c.why;
    EXPECT_EQ(p, cum) << c.why;
  }
}

// The whole search, plain: NewtonQ on the plain integrals, coarse then fine, logging as SeekQ
// does.
Extended RefSeekQ(std::int32_t r, std::int32_t nu, Extended alpha, SearchObserver& observer) {
  observer.Log("Calculation Started");
  TukeyState st = State(r, nu);
  const auto cum = [&](Extended v) {
    const Extended p = PlainTukeyIntegral(st, v, TukeyIntegrandT);
    ProgressLog(&observer, "CumTukeyEN = ", p);
    return p;
  };
  Extended lastD = 0;
  const auto dcum = [&](Extended v) {
    const Extended p = lastD = PlainTukeyIntegral(st, v, DTukeyIntegrandT);
    ProgressLog(&observer, "DCumTukeyEN = ", p);
    return p;
  };
  Extended x = 3.0L;
  st.Tol = kCoarseTukeyTol;
  NewtonQ(x, cum, dcum, 1.0L - alpha, &observer,
          {.bail = true, .variables = NewtonVariables::LogTail, .tol = kCoarseNewtonTol});
  if (x * lastD < kCoarseSlope) {
    st.Tol = std::max(kSecondCoarseTukeyTol, kCoarseTukeyTol * x * lastD / kCoarseSlope);
    NewtonQ(x, cum, dcum, 1.0L - alpha, &observer,
            {.bail = true, .variables = NewtonVariables::LogTail, .tol = kCoarseNewtonTol});
  }
  st.Tol = kTukeyTol;
  NewtonQ(x, cum, dcum, 1.0L - alpha, &observer,
          {.bail = true, .variables = NewtonVariables::LogTail});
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
