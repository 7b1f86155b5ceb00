#include "distributions/float_faults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace regwfq::distributions {
namespace {

// volatile keeps the compiler from folding the faulting operations away.
volatile long double gZero = 0;
volatile long double gHuge = 1e4000L;
volatile long double gTiny = 1e-4000L;

// The fault's message in English (what(), as regwfq-cli says it) and in Japanese (the window).
std::string FaultMessage() {
  try {
    CheckFloatFaults();
  } catch (const EMathError& e) {
    return std::string(e.what()) + " / " + formats::ErrorText(e, formats::Language::Japanese);
  }
  return "";
}

TEST(FloatFaults, EachFaultBecomesAnErrorNamingIt) {
  ClearFloatFaults();
  volatile long double r = gHuge * gHuge;
  EXPECT_EQ(FaultMessage(),
            "A floating-point overflow occurred / 浮動小数点演算でオーバーフローが発生しました");
  r = std::log(-1 - gZero);
  EXPECT_EQ(
      FaultMessage(),
      "An invalid floating-point operation occurred / 浮動小数点演算で無効な演算が発生しました");
  r = 1 / gZero;
  EXPECT_EQ(
      FaultMessage(),
      "A floating-point division by zero occurred / 浮動小数点演算でゼロによる除算が発生しました");
  (void)r;
}

TEST(FloatFaults, UnderflowAndInexactStaySilentAndCheckingClears) {
  ClearFloatFaults();
  volatile long double r = gTiny * gTiny;
  r = std::exp(-100000 - gZero);
  r = 1 / (3 + gZero);
  EXPECT_NO_THROW(CheckFloatFaults());
  r = gHuge * gHuge;
  EXPECT_THROW(CheckFloatFaults(), EMathError);
  EXPECT_NO_THROW(CheckFloatFaults());  // the flag was cleared by the first report
  (void)r;
}

}  // namespace
}  // namespace regwfq::distributions
