// Decimal values as the CSV reader takes them: exact forms, and the reasons a text is refused.
#include "inputs/decimal_value.h"

#include <gtest/gtest.h>

#include <string>

namespace regwfq::analysis::testing {
namespace {

// Form writes sign, digit string and exponent, with an empty digit string shown as "0". Example:
// "-0.5" parses to negative, digits "5", exponent -1, which prints as "-5e-1".
std::string Form(const DecimalValue& v) {
  return std::string(v.negative ? "-" : "") + (v.digits.empty() ? "0" : v.digits) + "e" +
         std::to_string(v.exponent);
}

// Leading and trailing zeros move into the exponent: "120" keeps digits "12" with exponent 1, and
// "007.0700" becomes "707e-2". Zero drops its sign and exponent, so "-0" and "0.000e99999" both
// print as "0e0".
TEST(DecimalValueTest, KeepsTheExactForm) {
  const struct {
    std::string text;
    const char* form;
  } cases[] = {
      {"-0.5", "-5e-1"},
      {" +2.50 ", "25e-1"},
      {"1E3", "1e3"},
      {"1.5e-2", "15e-3"},
      {"-0", "0e0"},
      {"0.000e99999", "0e0"},  // zero, whatever its exponent
      {"120", "12e1"},
      {"007.0700", "707e-2"},
      {".5", "5e-1"},
      {"5.", "5e0"},
      {"1e-4950", "1e-4950"},
      {"9.99e4950", "999e4948"},
      {"－１２．５０", "-125e-1"},  // full width, as an input method types it
      {std::string(100, '9'),
       "9999999999999999999999999999999999999999999999999999999999999999999"
       "999999999999999999999999999999999e0"},
  };
  for (const auto& c : cases) {
    const std::optional<DecimalValue> value = ParseDecimal(c.text);
    // ASSERT stops at the first refused text, because the next line dereferences the optional.
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(Form(*value), c.form) << c.text;
  }
}

TEST(DecimalValueTest, NamesWhyATextIsNotAValue) {
  const struct {
    std::string text;
    DecimalFault fault;
    const char* message_part;
  } cases[] = {
      {"x1", DecimalFault::NotANumber, "'x1' is not a number"},
      {"1.2.3", DecimalFault::NotANumber, "is not a number"},
      {"1,5", DecimalFault::NotANumber, "'1,5' is not a number (the decimal separator is '.')"},
      {"-1,25e3", DecimalFault::NotANumber, "the decimal separator is '.'"},
      {"inf", DecimalFault::NotANumber, "'inf' is not a number"},
      {"1e", DecimalFault::NotANumber, "is not a number"},
      {std::string(101, '1'), DecimalFault::TooManyDigits, "more than 100 digits"},
      {"0." + std::string(100, '0') + "1", DecimalFault::TooManyDigits, "more than 100 digits"},
      {"1e4951", DecimalFault::OutOfRange, "exponents from -4950 to 4950"},
      {"10e4950", DecimalFault::OutOfRange, "beyond the range"},
      {"0.1e-4950", DecimalFault::OutOfRange, "beyond the range"},
      {"4e99999999999999999999", DecimalFault::OutOfRange, "beyond the range"},
  };
  for (const auto& c : cases) {
    DecimalFault fault = DecimalFault::NotANumber;
    EXPECT_FALSE(ParseDecimal(c.text, &fault)) << c.text;
    EXPECT_EQ(fault, c.fault) << c.text;
    // The message is built from the text and the fault alone, so each case checks which part of it
    // names the reason.
    const std::string message = DecimalFaultText(c.text, fault);
    EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
    // The bound is checked for every case, including the 101-digit and 102-character texts.
    EXPECT_LT(message.size(), 200u) << "echoes are bounded";
  }
}

// LooksLikeNumber is looser than ParseDecimal. "1,5" and "1e99999", which ParseDecimal refuses,
// still look like numbers, and so do full-width digits. "1,2,3" and "1.5kg" do not.
TEST(DecimalValueTest, TellsNumbersFromLabels) {
  for (const char* number : {"1", "-2.5", "1,5", "1e99999", "3e-2", "３２"}) {
    EXPECT_TRUE(LooksLikeNumber(number)) << number;
  }
  for (const char* label : {"A", "", "1,2,3", "1.5kg", "Control", "第２群"}) {
    EXPECT_FALSE(LooksLikeNumber(label)) << label;
  }
}

}  // namespace
}  // namespace regwfq::analysis::testing
