#include <gtest/gtest.h>

#include <cstdio>

#include "common/comma_locale.h"
#include "formats/errors.h"
#include "formats/number_text.h"

namespace regwfq::formats {
namespace {

// Data files, reports and command lines move between machines: a comma locale (which the
// window's Qt puts in force from the user's environment) must change no number text.
TEST(NumberTextUnderACommaLocale, WritesAndReadsTheDot) {
  CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no comma locale installed (localedef -i de_DE -f UTF-8)";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5") << "the locale is not in force";

  EXPECT_EQ(RealToText(1.5L, 5), "1.5");
  EXPECT_EQ(RealToText(-1.2345e-7L, 5), "-1.2345E-7");
  EXPECT_EQ(RealToText(0.05L, 5), "0.05");
  EXPECT_EQ(RealToText(3.57793472522013L, 15), "3.57793472522013");
  EXPECT_EQ(TextToReal("5.25"), 5.25L);
  EXPECT_EQ(TextToReal("-2.5E-1"), -0.25L);
  EXPECT_EQ(TextToReal("0.1"), 0.1L);
  EXPECT_THROW(TextToReal("1,5"), EConvertError);
}

}  // namespace
}  // namespace regwfq::formats
