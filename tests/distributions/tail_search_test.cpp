// Critical values in the far tail and on inputs whose searches used to hang or give up, against
// closed forms and mpmath (tables from reference/make_tail_references.py).
#include "distributions/tail_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "common/near.h"
#include "distributions/critical_values.h"
#include "distributions/float_faults.h"
#include "distributions/numerics.h"
#include "distributions/recording_observer.h"
#include "distributions/useek_f.h"
#include "distributions/useek_qs.h"

namespace regwfq::distributions {
namespace {

struct TukeyCdfCase {
  Extended q;
  std::int32_t k, nu;
  Extended cdf;
};
struct RangeTwoCase {
  std::int32_t nu;
  Extended alpha, q;
};
#include "reference/tail_references.inc"

TEST(UpperTukey, MatchesTheMpmathDistributionFunction) {
  for (const TukeyCdfCase& c : kTukeyCdfCases) {
    TukeyState st;
    st.TukeyR = c.k;
    st.TukeyNu = c.nu;
    InitSDensity(st);
    const Extended upper = UpperTukey(st, c.q / std::sqrt(Extended{2}), 1e-30L);
    // The reference is a double near 1: its complement holds some 2e-16 absolutely.
    EXPECT_NEAR(static_cast<double>(1 - c.cdf), static_cast<double>(upper),
                3e-16 + 1e-9 * static_cast<double>(upper))
        << c.q << " " << c.k << " " << c.nu;
  }
}

TEST(SeekQ, RangeOfTwoIsRootTwoTimesTheTPointDownToTheFloor) {
  for (const RangeTwoCase& c : kRangeTwoCases) {
    EXPECT_TRUE(NearRel(c.q, SeekQ(2, c.nu, c.alpha), 1e-11L)) << c.nu << " " << c.alpha;
  }
}

// F(2, ν): (ν/2)·(α^(−2/ν) − 1); F(d, 2): 2p/(d·(1 − p)) with p = (1 − α)^(2/d).
Extended FTwoNumerator(std::int32_t nu, Extended alpha) {
  return nu / 2.0L * std::expm1(-2.0L / nu * std::log(alpha));
}
Extended FTwoDenominator(std::int32_t d, Extended alpha) {
  const Extended lnp = 2.0L / d * std::log1p(-alpha);
  return 2 * std::exp(lnp) / (d * -std::expm1(lnp));
}

TEST(SeekF, ClosedFormsFromOrdinaryAlphaDownToTheFloor) {
  // Against a huge df the kernels' logarithms carry rounding noise of some df·2^-64, which the
  // quadrature's tolerance follows: measured 2e-10 at worst.
  const Extended alphas[] = {0.05L, 1e-3L, 1e-4L, 9.9e-5L, 1e-6L, 1e-11L, 1e-17L, kMinAlpha};
  const std::int32_t dfs[] = {1, 2, 5, 20, 1000, 2147483647};
  for (Extended alpha : alphas) {
    for (std::int32_t df : dfs) {
      const Extended tol = df == 2147483647 ? 5e-10L : 1e-11L;
      EXPECT_TRUE(NearRel(FTwoNumerator(df, alpha), SeekF(2, df, alpha), tol))
          << "2 " << df << " " << alpha;
      if (df == 1) continue;  // F(1, 2) has no closed form of this kind
      EXPECT_TRUE(NearRel(FTwoDenominator(df, alpha), SeekF(df, 2, alpha), tol))
          << df << " 2 " << alpha;
    }
  }
}

struct LookUp {
  bool q;
  std::int32_t first, second;
  Extended alpha;
  Extended expected;  // mpmath at 40 digits
  Extended tol;
};

TEST(CriticalValues, LookUpsThatUsedToHangOrGiveUpEndWithTheRightValue) {
  const LookUp cases[] = {
      // Newton from x = 3 lands deep in the lower tail; a neighbour of an ordinary search.
      {true, 935, 9000, 0.05L, 7.33937828051513L, 1e-9L},
      {true, 2, 1, 1e-6L, 900316.316156365589065506L, 1e-11L},
      // P(F(1, 2) > x) = 1 − sqrt(x/(x + 2)).
      {false, 1, 2, 1e-6L, 999998.5000002500001250001L, 1e-11L},
      {false, 3, 10, 1e-19L, 25663.524126009394245L, 1e-9L},
      // F(1, 1) = t(1)²: cot(π·α/2)².
      {false, 1, 1, 1e-12L, 4.05284734569351085775517186172e23L, 1e-11L},
      {false, 2147483647, 1, 0.05L, 254.3144444911139789044556761620793782222L, 1e-11L},
  };
  for (const LookUp& c : cases) {
    RecordingObserver observer;
    const Extended value = c.q ? SeekQ(c.first, c.second, c.alpha, &observer)
                               : SeekF(c.first, c.second, c.alpha, &observer);
    EXPECT_TRUE(NearRel(c.expected, value, c.tol)) << c.first << " " << c.second << " " << c.alpha;
    EXPECT_EQ(observer.badBrackets, 0);
  }
}

TEST(CriticalValues, AlphaBelowTheFloorIsRefusedNamingIt) {
  RecordingObserver observer;
  // 0 is what the level of a range in an analysis rounds to far below the floor.
  for (const auto& search : {+[](SearchObserver& o) { SeekQ(3, 10, 1e-21L, &o); },
                             +[](SearchObserver& o) { SeekQ(3, 10, 0, &o); },
                             +[](SearchObserver& o) { SeekF(3, 10, 1e-21L, &o); }}) {
    try {
      search(observer);
      ADD_FAILURE() << "no refusal";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("1E-20"), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(observer.lines.empty());  // refused before any search
}

TEST(SolveUpperTail, PowerAndGaussianTailsInFewSteps) {
  int calls = 0;
  const auto power = [&calls](Extended x) {
    ++calls;
    return std::pow(1 + x, -3.0L);
  };
  EXPECT_TRUE(
      NearRel(std::pow(1e-15L, -1 / 3.0L) - 1, SolveUpperTail(power, 1e-15L, 3, nullptr), 1e-12L));
  EXPECT_LT(calls, 40);
  calls = 0;
  const auto gauss = [&calls](Extended x) {
    ++calls;
    return UpperNormal(x);
  };
  EXPECT_TRUE(NearRel(8.2220822161304356152L, SolveUpperTail(gauss, 1e-16L, 3, nullptr), 1e-12L));
  EXPECT_LT(calls, 40);
}

TEST(SolveUpperTail, ATailThatNeverFallsToAlphaEndsWithAnError) {
  EXPECT_THROW(SolveUpperTail([](Extended) { return Extended{0.5}; }, 0.1L, 3, nullptr),
               EMathError);
}

TEST(NewtonQ, BailsOutOfAJumpFarBeyondTheEstimate) {
  // From deep in the lower tail the first step would land near 1e6.
  Extended x = 0.001L;
  const auto cdf = [](Extended v) { return 1 - std::exp(-v * v * v); };
  const auto pdf = [](Extended v) { return 3 * v * v * std::exp(-v * v * v); };
  EXPECT_FALSE(NewtonQ(x, cdf, pdf, 0.5L, nullptr, {.bail = true}));
  EXPECT_EQ(x, 0.001L);
}

}  // namespace
}  // namespace regwfq::distributions
