#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/number_text.h"

namespace regwfq::formats {
namespace {

// The apps take the separator from the environment's locale; a locale that is not installed, or
// the C locale, must leave "." rather than anything undefined.
TEST(UseLocaleDecimalSeparator, KeepsTheDotWhereTheLocaleGivesNothingElse) {
  for (const char* name : {"C", "POSIX", "xx_NOWHERE.UTF-8"}) {
    SetDecimalSeparator('.');
    ASSERT_EQ(setenv("LC_ALL", name, 1), 0);
    UseLocaleDecimalSeparator();
    EXPECT_EQ(DecimalSeparator(), '.') << name;
  }
  unsetenv("LC_ALL");
  SetDecimalSeparator('.');
}

}  // namespace
}  // namespace regwfq::formats
