#include "formats/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "common/near.h"
#include "formats/errors.h"

namespace regwfq::formats {
namespace {

struct RealCase {
  Extended x;
  int precision;
  const char* expected;
};

TEST(RealToText, GeneralFormatTable) {
  const RealCase cases[] = {
      // The documented examples at 5 digits.
      {0.05L, 5, "0.05"},
      {123456.0L, 5, "1.2346E5"},
      {0.00001234L, 5, "1.234E-5"},
      {100.0L, 5, "100"},
      {99999.5L, 5, "1E5"},
      // Negatives get a leading minus in every form.
      {-0.05L, 5, "-0.05"},
      {-123456.0L, 5, "-1.2346E5"},
      {-1.234e-5L, 5, "-1.234E-5"},
      {-7.0L, 5, "-7"},
      // Half-up on the decimal digits, not on the binary value (0.125 is exact; 3.55L is
      // slightly below 3.55 in binary but 3.55000... in 18 digits).
      {0.125L, 2, "0.13"},
      {3.55L, 2, "3.6"},
      {0.05L * 100, 2, "5"},
      {2.5L, 2, "2.5"},
      {1234.5L, 4, "1235"},
      {123.456L, 5, "123.46"},
      // The carry past d1 raises D, which may switch the form.
      {9.99995L, 5, "10"},
      {0.000999995L, 5, "0.001"},
      {99999.4L, 5, "99999"},
      {12345.0L, 4, "1.235E4"},
      // Exactly p digits before the point stay fixed; p + 1 switch to the exponent form.
      {12345.0L, 5, "12345"},
      {100000.0L, 5, "1E5"},
      {1234500.0L, 5, "1.2345E6"},
      // D = -3 is still fixed; D = -4 is not.
      {0.0001L, 5, "0.0001"},
      {0.00012345L, 5, "0.00012345"},
      {0.00099999L, 5, "0.00099999"},
      {0.00001L, 5, "1E-5"},
      {1.0L, 5, "1"},
      {10.0L, 5, "10"},
      {0.5L, 5, "0.5"},
      // Large and small exponents, including the extended range.
      {1e100L, 5, "1E100"},
      {1.5e-300L, 5, "1.5E-300"},
      {1.2345678e4000L, 5, "1.2346E4000"},
      {std::numeric_limits<Extended>::denorm_min(), 5, "3.6452E-4951"},
      // Other precisions, and the clamping to 2..18.
      {1.0L / 3, 15, "0.333333333333333"},
      {2.0L / 3, 15, "0.666666666666667"},
      {1.0L / 3, 18, "0.333333333333333333"},
      {1.0L / 3, 40, "0.333333333333333333"},
      {1.25L, 1, "1.3"},
      {1.25L, -5, "1.3"},
      {3.14159265358979L, 4, "3.142"},
      {0.0L, 5, "0"},
      {-0.0L, 5, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RealToText(c.x, c.precision), c.expected)
        << "x=" << static_cast<double>(c.x) << " p=" << c.precision;
  }
}

TEST(RealToText, NonFiniteValues) {
  EXPECT_EQ(RealToText(std::numeric_limits<Extended>::quiet_NaN(), 5), "NAN");
  EXPECT_EQ(RealToText(std::numeric_limits<Extended>::infinity(), 5), "INF");
  EXPECT_EQ(RealToText(-std::numeric_limits<Extended>::infinity(), 5), "-INF");
}

TEST(IntegerToText, DecimalWithMinus) {
  EXPECT_EQ(IntegerToText(0), "0");
  EXPECT_EQ(IntegerToText(42), "42");
  EXPECT_EQ(IntegerToText(-42), "-42");
  EXPECT_EQ(IntegerToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(TextToReal, AcceptsTheNumberSyntax) {
  const struct {
    const char* text;
    Extended expected;
  } cases[] = {
      {"1.5", 1.5L},
      {" -2.5e3 ", -2500.0L},
      {"1.", 1.0L},
      {".5", 0.5L},
      {"+7", 7.0L},
      {"1E-5", 1e-5L},
      {"1e+5", 1e5L},
      {"0", 0.0L},
      {"\t3 ", 3.0L},
      {"00012", 12.0L},
      {"-0.05", -0.05L},
      {"1e-5000", 0.0L},
      {"1.1e4000", 1.1e4000L},  // beyond double range, fine in extended
      {"0.1", 0.1L},            // correctly rounded to extended, not via double
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToReal(c.text), c.expected) << "'" << c.text << "'";
  }
}

TEST(TextToReal, RejectsAnythingElseNamingTheText) {
  const char* bad[] = {"",       " ",     "abc", "1.5x",  "1 5", "1e",      "e5",  ".",
                       "-",      "inf",   "nan", "0x1p3", "1,5", "1.5.",    "--1", "+-1",
                       "1e5000", "1.5e+", "１ａ", "1e 5",  "- 1", "1.5e3.0", "INF"};
  for (const char* text : bad) {
    try {
      TextToReal(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' は浮動小数点数ではありません");
    }
  }
  // A control byte is shown escaped rather than acting on the screen.
  EXPECT_THROW(
      try { TextToReal("1\n2"); } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'1\\x0A2' は浮動小数点数ではありません");
        throw;
      },
      EConvertError);
}

TEST(TextToReal, RoundTripsRealToTextAtFullPrecision) {
  // 18 digits are not always enough to recover the exact 64-bit significand, but they must
  // come within one part in 1e17.
  for (Extended x : {1.0L / 3, 2.0L / 7, 1e-300L / 3, 6.02214076e23L, -0.1L}) {
    EXPECT_TRUE(NearRel(x, TextToReal(RealToText(x, 18)), 1e-17L));
  }
}

TEST(RealToTextDigits, GeneralFormatWithTheSeparatorGiven) {
  const struct {
    long double x;
    int precision;
    char separator;
    const char* text;
  } cases[] = {
      {0.5L, 21, '.', "0.5"},
      {100.0L, 15, '.', "100"},
      {-2.5L, 21, ',', "-2,5"},
      {1.0L / 3.0L, 21, '.', "0.333333333333333333342"},
      {1.0L / 3.0L, 15, '.', "0.333333333333333"},
      {1.5e-7L, 15, '.', "1.5E-7"},
      {1e25L, 21, '.', "1E25"},
      {1.25e20L, 15, '.', "1.25E20"},
      {0.0L, 21, '.', "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RealToTextDigits(c.x, c.precision, c.separator), c.text) << c.text;
  }
}

// 21 digits are enough for every 64-bit significand, at any exponent.
TEST(RealToTextDigits, TwentyOneDigitsReadBackUnchanged) {
  const long double values[] = {1.0L / 3.0L,
                                2.0L / 3.0L,
                                std::nextafter(1.0L, 2.0L),
                                std::numeric_limits<long double>::max(),
                                std::numeric_limits<long double>::min(),
                                1e-300L / 7.0L,
                                -123456789.123456789123L};
  for (const long double x : values) {
    const std::string text = RealToTextDigits(x, 21, '.');
    EXPECT_EQ(TextToReal(text), x) << text;
  }
}

TEST(TextToInteger, AcceptsDecimalAndHexadecimal) {
  const struct {
    const char* text;
    std::int32_t expected;
  } cases[] = {
      {"0", 0},
      {"123", 123},
      {"  -45", -45},
      {"+7", 7},
      {"007", 7},
      {"$FF", 255},
      {"x1f", 31},
      {"X10", 16},
      {"0x7FFFFFFF", 2147483647},
      {"0X10", 16},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-0x80000000", -2147483647 - 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToInteger(c.text), c.expected) << "'" << c.text << "'";
  }
}

TEST(TextToInteger, RejectsAnythingElseNamingTheText) {
  const char* bad[] = {
      "",     " ",   "12 ",  "1.0", "2147483648", "-2147483649",          "$80000000",
      "0x",   "$",   "x",    "1e3", "abc",        "99999999999999999999", "- 5",
      "0x-1", "+-1", "１２ａ", "12a", "$G"};
  for (const char* text : bad) {
    try {
      TextToInteger(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' は整数ではありません");
    }
  }
}

// What a Japanese input method types by default: full-width digits, signs, point and exponent
// letters, with an ideographic space around them.
TEST(AsciiNumberForms, ReadsFullWidthNumbersAsAscii) {
  const struct {
    const char* text;
    const char* ascii;  // nullptr: nothing to change
  } cases[] = {
      {"３２", "32"},
      {"－１．５Ｅ＋３", "-1.5E+3"},
      {"２ｅ－５", "2e-5"},
      {"\u2212" "7", "-7"},  // U+2212 MINUS SIGN, as some tables decode the full-width minus
      {"　８　　", " 8"},   // trailing ideographic spaces dropped, a leading one a blank
      {"3２.５", "32.5"},   // mixed widths
      {"32", nullptr},      // plain ASCII: nothing copied
      {"", nullptr},
      {"第２群", nullptr},  // any other character: no number, left alone
      {"２Ｋ", nullptr},
      {"１\xE3\x80", nullptr},  // a cut sequence
  };
  for (const auto& c : cases) {
    const std::optional<std::string> ascii = AsciiNumberForms(c.text);
    if (c.ascii == nullptr) {
      EXPECT_FALSE(ascii.has_value()) << c.text;
      EXPECT_EQ(AsciiNumberText(c.text), c.text);
    } else {
      EXPECT_EQ(ascii, std::optional<std::string>(c.ascii)) << c.text;
    }
  }
}

TEST(AsciiNumberForms, TextToRealAndTextToIntegerReadThemButEchoTheTextTyped) {
  EXPECT_EQ(TextToReal("３２．５"), 32.5L);
  EXPECT_EQ(TextToReal("　－１Ｅ－３　"), -1e-3L);
  EXPECT_EQ(TextToInteger("８"), 8);
  EXPECT_EQ(TextToInteger("８　"), 8);
  EXPECT_EQ(TextToInteger("－１２"), -12);
  try {
    TextToReal("３２ａ");
    ADD_FAILURE() << "accepted";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'３２ａ' は浮動小数点数ではありません");
  }
  EXPECT_THROW(TextToInteger("８．０"), EConvertError);
}

TEST(TrimBlanks, RemovesControlBytesAndSpacesOnly) {
  EXPECT_EQ(TrimBlanks("  a b \t\r\n"), "a b");
  EXPECT_EQ(TrimBlanks("\x01x\x1f"), "x");
  EXPECT_EQ(TrimBlanks(std::string("\0a\0", 3)), "a");
  EXPECT_EQ(TrimBlanks("\u3000a\u3000"), "\u3000a\u3000");  // a double-byte blank stays
  EXPECT_EQ(TrimBlanks(""), "");
  EXPECT_EQ(TrimBlanks("   "), "");
}

}  // namespace
}  // namespace regwfq::formats
