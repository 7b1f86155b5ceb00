#include "distributions/critical_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/near.h"
#include "distributions/recording_observer.h"

namespace regwfq::distributions {
namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

struct FCase {
  std::int32_t df1, df2;
  Extended alpha, expected, tol;
};

TEST(SeekF, ReferencePoints) {
  // R qf, or mpmath at 40 digits where more digits are checked:
  //   mp.findroot(lambda x: mp.betainc(d2/2, d1/2, 0, d2/(d2+d1*x), regularized=True) - a, x0)
  // Four-decimal values are the classic printed table points.
  const FCase cases[] = {
      {2, 20, 0.05L, 3.492828477L, 1e-9L},
      {1, 1, 0.05L, 161.4476388L, 1e-9L},
      {4, 35, 0.05L, 2.641465L, 1e-6L},
      {1, 10, 0.05L, 4.9646L, 1e-4L},  // t form
      {9, 9, 0.05L, 3.1789L, 1e-4L},
      {3, 30, 0.01L, 4.5097L, 1e-4L},
      // Beyond the literal constants: Γ((df1 + df2)/2) overflows, and df1 >> df2.
      {2, 1000000, 0.05L, 2.9957412479837691234L, 1e-12L},
      {3, 2147483647, 0.01L, 3.7816222524898801487L, 1e-12L},
      {50, 1, 0.05L, 251.77415828639897L, 1e-12L},
      // Large df1: a narrow peak at 1. Where betainc gives up, mpmath's quad of the density
      // from x over 40 spreads: mp.quad(f, [x + k*sd for k in range(41)]).
      {1000, 1000, 0.05L, 1.1096882902429865841L, 1e-12L},
      {2147483647, 2147483647, 0.05L, 1.000070991725982592719L, 1e-12L},
  };
  for (const FCase& c : cases) {
    EXPECT_TRUE(NearRel(c.expected, SeekF(c.df1, c.df2, c.alpha), c.tol)) << c.df1 << " " << c.df2;
  }
}

TEST(SeekF, LogOfASearch) {
  RecordingObserver observer;
  SeekF(2, 20, 0.05L, &observer);
  const auto& lines = observer.lines;
  ASSERT_EQ(lines.size(), 8u);  // converges in seven Newton steps from 1.0
  EXPECT_EQ(lines[0], "Calculation Started");
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(StartsWith(lines[i], "x = "));
  EXPECT_TRUE(StartsWith(lines.back(), "x = 3.49282847"));
  EXPECT_EQ(observer.checkpoints, 0);  // no checkpoints during the F search
}

TEST(SeekQ, SearchLogAndResult) {
  // SciPy 1.10: studentized_range.isf(0.05, 3, 20) = 3.577934725.
  RecordingObserver observer;
  const Extended q = SeekQ(3, 20, 0.05L, &observer);
  EXPECT_TRUE(NearRel(3.577934725L, q, 1e-9L));
  // Per Newton step: the derivative, the distribution function, the new estimate.
  const auto& lines = observer.lines;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Calculation Started");
  ASSERT_EQ((lines.size() - 1) % 3, 0u);
  for (size_t i = 1; i < lines.size(); i += 3) {
    EXPECT_TRUE(StartsWith(lines[i], "DCumTukeyEN = "));
    EXPECT_TRUE(StartsWith(lines[i + 1], "CumTukeyEN = "));
    EXPECT_TRUE(StartsWith(lines[i + 2], "x = "));
  }
  EXPECT_TRUE(StartsWith(lines.back(), "x = 2.52998"));  // the log shows x, not √2·x
  EXPECT_GT(observer.checkpoints, 21 * 2 * 5);
  EXPECT_EQ(observer.badBrackets, 0);
}

struct QCase {
  std::int32_t r, nu;
  Extended alpha, expected;
};

TEST(SeekQ, ReferencePoints) {
  // Each case costs one to a few seconds, so only one per path that differs:
  // SciPy 1.10 studentized_range.isf for r >= 3 (ν <= 10^4); for r = 2 the exact √2·t(α/2, ν)
  // from mpmath's betainc, which is also right at ν = 10^6, where SciPy switches to its
  // infinite-ν approximation.
  const QCase cases[] = {
      {2, 10, 0.05L, 3.151064183L},              // small ν, r = 2
      {3, 10000, 0.05L, 3.314987773L},           // large ν: density of s in logs
      {20, 120, 0.01L, 5.827184L},               // many means, 1 %
      {2, 1000000, 0.05L, 2.7718110036014949L},  // ν = 10^6
  };
  for (const QCase& c : cases) {
    const Extended tol = c.expected == 5.827184L ? 2e-7L : 1e-9L;
    EXPECT_TRUE(NearRel(c.expected, SeekQ(c.r, c.nu, c.alpha), tol)) << c.r << " " << c.nu;
  }
}

TEST(CriticalValues, ArgumentsOutsideTheirRangesFailBeforeAnyLog) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  RecordingObserver observer;
  const auto q = [&](std::int32_t r, std::int32_t nu, Extended alpha) {
    SeekQ(r, nu, alpha, &observer);
  };
  const auto f = [&](std::int32_t d1, std::int32_t d2, Extended alpha) {
    SeekF(d1, d2, alpha, &observer);
  };
  const struct {
    std::function<void()> call;
    const char* names;
  } cases[] = {
      {[&] { q(1, 10, 0.05L); }, "r"},    {[&] { q(10001, 10, 0.05L); }, "r"},
      {[&] { q(3, 0, 0.05L); }, "nu"},    {[&] { q(3, 10, 0); }, "alpha"},
      {[&] { q(3, 10, 1); }, "alpha"},    {[&] { q(3, 10, nan); }, "alpha"},
      {[&] { f(0, 10, 0.05L); }, "df1"},  {[&] { f(2, -3, 0.05L); }, "df2"},
      {[&] { f(2, 10, 1.5L); }, "alpha"}, {[&] { f(2, 10, -0.01L); }, "alpha"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.names;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(observer.lines.empty());
}

}  // namespace
}  // namespace regwfq::distributions
