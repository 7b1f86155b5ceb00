#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/near.h"
#include "distributions/float_faults.h"
#include "distributions/recording_observer.h"
#include "distributions/useek_f.h"
#include "distributions/useek_qs.h"

namespace regwfq::distributions {
namespace {

// Cheap distribution functions stand in for the integrals; they log "F" and "D" to the same
// observer as the search, so the order of evaluations and log lines shows.
class SearchFixture : public ::testing::Test {
 protected:
  RecordingObserver observer;
  SearchObserver* window = &observer;
  int fCalls = 0;
  int dCalls = 0;

  template <class Fn>
  auto Logged(const char* tag, int& counter, Fn fn) {
    return [this, tag, &counter, fn](Extended x) {
      ++counter;
      window->Log(tag);
      return fn(x);
    };
  }
  const std::vector<std::string>& Lines() const { return observer.lines; }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : Lines()) n += l.rfind(prefix, 0) == 0;
    return n;
  }
};

const auto kExpCdf = [](Extended x) { return 1 - std::exp(-x); };
const auto kExpPdf = [](Extended x) { return std::exp(-x); };

TEST_F(SearchFixture, NewtonQConvergesWithDerivativeFirstAndNoBisection) {
  Extended x = 3;
  NewtonQ(x, Logged("F", fCalls, kExpCdf), Logged("D", dCalls, kExpPdf), 0.9L, window);
  EXPECT_TRUE(NearRel(std::log(Extended{10}), x, 1e-12L));
  ASSERT_GE(Lines().size(), 3u);
  EXPECT_EQ(Lines()[0], "D");
  EXPECT_EQ(Lines()[1], "F");
  EXPECT_EQ(Lines()[2].rfind("x = ", 0), 0u);
  EXPECT_EQ(fCalls, dCalls);  // one of each per Newton step, nothing else
  EXPECT_EQ(Count("x = "), fCalls);
  EXPECT_EQ(Count("m = "), 0);
}

TEST_F(SearchFixture, NewtonQRestartsFromHalfWhenItLandsAtOrBelowZero) {
  Extended x = 3;  // 3 + (0.01 − F(3))/f(3) is far below 0
  NewtonQ(x, kExpCdf, kExpPdf, 0.01L, window);
  EXPECT_EQ(Lines()[0], "x = 1.5");
  EXPECT_TRUE(NearRel(-std::log(0.99L), x, 1e-10L));
}

TEST_F(SearchFixture, NewtonQRecoversFromAVanishingDerivative) {
  // The derivative is exactly 0 from 10 up: halve 40 → 20 → 10 → 5, one line per trial.
  const auto pdf = [](Extended x) { return x >= 10 ? Extended{0} : std::exp(-x); };
  Extended x = 40;
  NewtonQ(x, Logged("F", fCalls, kExpCdf), Logged("D", dCalls, pdf), 0.9L, window);
  const std::vector<std::string> head(Lines().begin(), Lines().begin() + 9);
  const std::vector<std::string> expected = {
      "D", "D", "New x0 = 20", "D", "New x0 = 10", "D", "New x0 = 5", "F", head[8]};
  EXPECT_EQ(head, expected);
  EXPECT_EQ(head[8].rfind("x = ", 0), 0u);
  EXPECT_TRUE(NearRel(std::log(Extended{10}), x, 1e-12L));
}

TEST_F(SearchFixture, NewtonQFallsBackToBracketingAndBisectionAfter20Steps) {
  // A derivative far too large keeps every step too short to converge.
  const auto slow = [](Extended) { return Extended{1e4}; };
  Extended x = 3;
  NewtonQ(x, Logged("F", fCalls, kExpCdf), Logged("D", dCalls, slow), 0.9L, window);
  EXPECT_EQ(dCalls, 20);
  EXPECT_EQ(Count("x = "), 20);
  EXPECT_TRUE(NearRel(std::log(Extended{10}), x, 2e-7L));
  EXPECT_EQ(observer.badBrackets, 0);  // a bracket built by the fallback is always sound
  // After the 20th "x = " the next evaluations are the bracketing trials x/2 (F < 0.9 at once)
  // and x + 1 (F > 0.9 at once), the bracket check, then "m = " before each F(m).
  size_t last = 0;
  for (size_t i = 0; i < Lines().size(); ++i) {
    if (Lines()[i].rfind("x = ", 0) == 0) last = i;
  }
  const std::vector<std::string> tail(Lines().begin() + last + 1, Lines().begin() + last + 7);
  EXPECT_EQ(tail[0], "F");  // F(x/2)
  EXPECT_EQ(tail[1], "F");  // F(x + 1)
  EXPECT_EQ(tail[2], "F");  // bracket check F(lo)
  EXPECT_EQ(tail[3], "F");  // bracket check F(hi)
  EXPECT_EQ(tail[4].rfind("m = ", 0), 0u);
  EXPECT_EQ(tail[5], "F");
  EXPECT_EQ(fCalls, 20 + 4 + Count("m = "));
}

TEST(NewtonQLogTail, FollowsPowerAndGaussianTailsInAFewSteps) {
  // 1 − F(x) = 1/x² (ν = 2-like) and e^(−x²/2): in ln x and ln(1 − F) the first is a line,
  // reached once the capped steps have carried x there; the second is Newton's usual parabola.
  struct Case {
    const char* name;
    std::function<Extended(Extended)> cdf, pdf;
    Extended target, root;
    int maxSteps;
  };
  const Case cases[] = {
      {"power", [](Extended x) { return x < 1 ? 0 : 1 - 1 / (x * x); },
       [](Extended x) { return x < 1 ? 0 : 2 / (x * x * x); }, 1 - 1e-4L, 100, 6},
      {"gaussian", [](Extended x) { return -std::expm1(-x * x / 2); },
       [](Extended x) { return x * std::exp(-x * x / 2); }, 1 - 1e-3L,
       std::sqrt(2 * std::log(Extended{1000})), 6},
  };
  for (const Case& c : cases) {
    for (NewtonVariables v : {NewtonVariables::X, NewtonVariables::LogTail}) {
      RecordingObserver observer;
      Extended x = 3;
      int calls = 0;
      const auto cdf = [&](Extended t) {
        ++calls;
        return c.cdf(t);
      };
      const bool converged =
          NewtonQ(x, cdf, c.pdf, c.target, &observer, {.bail = true, .variables = v});
      if (v == NewtonVariables::LogTail) {
        EXPECT_TRUE(converged) << c.name;
        EXPECT_TRUE(NearRel(c.root, x, 1e-12L)) << c.name;
        EXPECT_LE(calls, c.maxSteps) << c.name;
      } else {
        // In x the power tail is lost (or crept through), the Gaussian takes longer.
        EXPECT_TRUE(!converged || calls > c.maxSteps - 2) << c.name << " " << calls;
      }
    }
  }
}

TEST_F(SearchFixture, NewtonFKeepsAZeroCapsTenfoldAndHalvesNegatives) {
  // Linear F = 0.25 + 0.25x from 1 with target 0.25 lands exactly on 0, which stays; the
  // absolute floor then ends the search.
  Extended x = 1;
  NewtonF(
      x, [](Extended v) { return 0.25L + 0.25L * v; }, [](Extended) { return 0.25L; }, 0.25L, 1e-9L,
      window);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"x = 0", "x = 0"}));

  // A flat start sends the first step to 50.5: cut back to 10.
  RecordingObserver observer2;
  x = 1;
  NewtonF(
      x, [](Extended v) { return 1 - std::exp(-v / 100); },
      [](Extended v) { return std::exp(-v / 100) / 100; }, 0.5L, 1e-9L, &observer2);
  EXPECT_EQ(observer2.lines.front(), "x = 10");
  EXPECT_TRUE(NearRel(100 * std::log(Extended{2}), x, 1e-12L));

  // A landing below 0 is halved.
  RecordingObserver observer3;
  x = 1;
  NewtonF(x, kExpCdf, kExpPdf, 0.01L, 1e-9L, &observer3);
  EXPECT_EQ(observer3.lines.front(), "x = 0.5");
}

TEST_F(SearchFixture, BisectionLogsMAfterTheUpdateInTheFVariant) {
  const auto slow = [](Extended) { return Extended{1e7}; };
  Extended x = 1;
  NewtonF(x, Logged("F", fCalls, kExpCdf), slow, 0.9L, 1e-9L, window);
  EXPECT_TRUE(NearRel(std::log(Extended{10}), x, 2e-9L));
  size_t firstM = 0;
  while (Lines()[firstM].rfind("m = ", 0) != 0) ++firstM;
  EXPECT_EQ(Lines()[firstM - 1], "F");
  EXPECT_EQ(Lines()[firstM + 1], "F");
}

TEST_F(SearchFixture, BadBracketIsReportedAndTheBisectionCarriesOn) {
  Extended x = -1;
  BisectQ(kExpCdf, x, 1, 0.9L, 0.1L, 0.2L, window);  // F < 0.9 at both ends
  EXPECT_EQ(observer.badBrackets, 1);
  EXPECT_GT(x, 0.1L);
  EXPECT_LE(x, 0.2L);
}

TEST_F(SearchFixture, UnreachableTargetEndsWithAnErrorNotAHang) {
  // F stays at 0.5: the unit steps of the bracketing can never pass 0.9.
  const auto flat = [](Extended) { return Extended{0.5}; };
  const auto slow = [](Extended) { return Extended{1e5}; };
  Extended x = 3;
  EXPECT_THROW(NewtonQ(x, flat, slow, 0.9L, window), EMathError);
  x = 1;
  EXPECT_THROW(NewtonF(x, flat, slow, 0.9L, 1e-9L, window), EMathError);
}

TEST_F(SearchFixture, ZeroDerivativeInTheFVariantIsAFault) {
  Extended x = 1;
  EXPECT_THROW(NewtonF(
                   x, kExpCdf, [](Extended) { return Extended{0}; }, 0.9L, 1e-9L, window),
               EMathError);
}

}  // namespace
}  // namespace regwfq::distributions
