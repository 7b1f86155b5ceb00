#include "distributions/critical_values.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "common/near.h"
#include "distributions/recording_observer.h"

namespace regwfq::distributions {
namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(SeekF, ReferencePoints) {
  // mpmath at 40 digits: the root of betainc(d1/2, d2/2, 0, d1·x/(d1·x + d2), regularized)
  // = 1 − alpha (see docs/numerics.md); beyond its reach, mpmath's quad of the density.
  const struct {
    std::int32_t df1, df2;
    long double alpha, expected;
  } cases[] = {
      {2, 20, 0.05L, 3.4928284767356332L},
      {1, 1, 0.05L, 161.4476387975885L},
      {1, 10, 0.05L, 4.9646027437307144L},
      {3, 30, 0.01L, 4.5097395624590647L},
      {9, 90, 0.001L, 3.478878690906158L},
      {1000, 1000, 0.05L, 1.1096882902429865841L},
      {3, 2147483647, 0.01L, 3.7816222524898801487L},
      {2147483647, 2147483647, 0.05L, 1.000070991725982592719L},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(NearRel(c.expected, SeekF(c.df1, c.df2, c.alpha), 1e-15L)) << c.df1 << " " << c.df2;
  }
}

TEST(SeekF, LogOfASearch) {
  RecordingObserver observer;
  SeekF(2, 20, 0.05L, &observer);
  ASSERT_GE(observer.lines.size(), 2u);
  EXPECT_EQ(observer.lines[0], "Calculation Started");
  for (size_t i = 1; i < observer.lines.size(); ++i)
    EXPECT_TRUE(StartsWith(observer.lines[i], "x = "));
  EXPECT_EQ(observer.lines.back(), "x = 3.49282847673563");
  EXPECT_EQ(observer.checkpoints, 0);  // no events during the F search
}

TEST(SeekQ, LogOfASearch) {
  RecordingObserver observer;
  const Extended q = SeekQ(3, 20, 0.05L, &observer);
  EXPECT_TRUE(NearRel(3.5779347252201L, q, 1e-13L));
  // Per Newton step: the derivative, the distribution function, the new estimate, in x = q/√2.
  const auto& lines = observer.lines;
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Calculation Started");
  ASSERT_EQ((lines.size() - 1) % 3, 0u);
  for (size_t i = 1; i < lines.size(); i += 3) {
    EXPECT_TRUE(StartsWith(lines[i], "DCumTukeyEN = "));
    EXPECT_TRUE(StartsWith(lines[i + 1], "CumTukeyEN = "));
    EXPECT_TRUE(StartsWith(lines[i + 2], "x = "));
  }
  EXPECT_TRUE(StartsWith(lines.back(), "x = 2.52998"));
  EXPECT_TRUE(StartsWith(lines[lines.size() - 2], "CumTukeyEN = 0.95"));
  EXPECT_GE(observer.checkpoints, 5);  // the window is let in again and again
  EXPECT_EQ(observer.badBrackets, 0);
}

TEST(SeekQ, ReferencePoints) {
  // r = 2: √2·t(alpha/2, ν) from mpmath's betainc at 40 digits; r >= 3: SciPy 1.10's
  // studentized_range.isf (about 14 digits; at (3, 10000) and (20, 2, 0.1 %) it is off by
  // 4e-12 and 2e-13, where the 30-digit references of critical_value_references agree with
  // ours).
  const struct {
    std::int32_t r, nu;
    long double alpha, expected, tol;
  } cases[] = {
      {2, 10, 0.05L, 3.1510641833294073L, 1e-15L},
      {2, 1000000, 0.05L, 2.7718110036014949L, 1e-15L},
      {20, 120, 0.05L, 5.12594277494667L, 1e-13L},
      {4, 1, 0.05L, 32.8187257327789L, 1e-13L},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(NearRel(c.expected, SeekQ(c.r, c.nu, c.alpha), c.tol)) << c.r << " " << c.nu;
  }
}

struct CriticalValueCase {
  bool studentizedRange;
  std::int32_t a, b;
  long double alpha, complement, value;
};
#include "reference/critical_value_references.inc"

TEST(CriticalValues, WithinTheirClaimedAccuracyOfIndependentReferences) {
  // 30-digit references over the whole domain (tools/reference/): every value within 1e-13.
  for (const CriticalValueCase& c : kCriticalValueCases) {
    const SignificanceLevel level{c.alpha, c.complement};
    const Extended x = c.studentizedRange ? SeekQ(c.a, c.b, level) : SeekF(c.a, c.b, level);
    EXPECT_TRUE(NearRel(c.value, x, 1e-13L)) << (c.studentizedRange ? "q " : "F ") << c.a << " "
                                             << c.b << " alpha " << static_cast<double>(c.alpha);
  }
}

TEST(CriticalValues, StudentizedRangeAtPointsOfAnOutsideIntegration) {
  // 15-digit values of a separate 30-digit mpmath integration, where an earlier method was off
  // by up to 8e-7: many means with one degree of freedom, and a small ordinary analysis.
  const struct {
    std::int32_t r, nu;
    Extended alpha, value;
  } cases[] = {{10000, 1, 1.1e-5L, 558753.598996971L}, {3, 3, 0.05L, 5.90959845339349L}};
  for (const auto& c : cases) {
    EXPECT_TRUE(NearRel(c.value, SeekQ(c.r, c.nu, c.alpha), 2e-15L)) << c.r << " " << c.nu;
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
      {[&] { q(1, 10, 0.05L); }, "r"},
      {[&] { q(10001, 10, 0.05L); }, "r"},
      {[&] { q(3, 0, 0.05L); }, "nu"},
      {[&] { q(3, 10, 0); }, "alpha"},
      {[&] { q(3, 10, 1); }, "alpha"},
      {[&] { q(3, 10, nan); }, "alpha"},
      {[&] { q(3, 10, 9e-21L); }, "1E-18 %"},
      {[&] { q(3, 10, 0.9999991L); }, "99.9999 %"},
      {[&] { f(0, 10, 0.05L); }, "df1"},
      {[&] { f(2, -3, 0.05L); }, "df2"},
      {[&] { f(2, 10, 1.5L); }, "alpha"},
      {[&] { f(2, 10, -0.01L); }, "alpha"},
      {[&] { f(2, 10, 0.9999991L); }, "99.9999 %"},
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
  // The limits themselves, as typed in percent, are accepted.
  EXPECT_NO_THROW(SeekQ(3, 10, 1e-18L * 0.01L));
  EXPECT_NO_THROW(SeekF(3, 10, 99.9999L * 0.01L));
}

TEST(CriticalValues, SearchesKeepTheCallersFloatingPointFlags) {
  std::feclearexcept(FE_ALL_EXCEPT);
  SeekQ(50, 3, 1e-15L);
  SeekF(2147483647, 1, 0.999999L);
  EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO), 0);
  std::feraiseexcept(FE_OVERFLOW);
  SeekQ(3, 20, 0.05L);
  EXPECT_NE(std::fetestexcept(FE_OVERFLOW), 0);
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace regwfq::distributions
