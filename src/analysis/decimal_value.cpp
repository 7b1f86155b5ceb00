/*
 * Parses decimal text into an exact digits-and-exponent form without going through floating point.
 * One pass reads the sign and mantissa, dropping leading zeros and counting digits after the
 * point, then an optional exponent. The result is normalised: trailing zeros move into the
 * exponent and zero has a single form. " 12.50e1 " gives digits "1250", scale 1 - 2 = -1, then
 * digits "125", exponent 0.
 */
#include "analysis/decimal_value.h"

#include <cstdint>

namespace regwfq::analysis {

namespace {

// Every byte up to the space, control characters included, counts as a blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<DecimalValue> ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  const std::size_t len = text.size();
  while (i < len && IsBlank(text[i])) ++i;
  DecimalValue value;
  if (i < len && (text[i] == '+' || text[i] == '-')) value.negative = text[i++] == '-';
  std::size_t mantissa_digits = 0;
  std::int64_t fraction_digits = 0;
  for (bool after_point = false; i < len; ++i) {
    if (IsDigit(text[i])) {
      ++mantissa_digits;
      if (after_point) ++fraction_digits;
      // Leading zeros count as digits seen but are not stored, so "0.5" and ".5" both keep digits
      // "5".
      if (!value.digits.empty() || text[i] != '0') value.digits += text[i];
    } else if (text[i] == '.' && !after_point) {
      after_point = true;
    } else {
      break;
    }
  }
  // A lone sign or point, such as "-" or ".", has no digits and is refused.
  if (mantissa_digits == 0) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < len && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative_exponent = false;
    if (i < len && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    std::size_t exponent_digits = 0;
    for (; i < len && IsDigit(text[i]); ++i, ++exponent_digits) {
      // Saturates far beyond any accepted exponent, so a long run of digits cannot overflow.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (exponent_digits == 0) return std::nullopt;
    if (negative_exponent) exponent = -exponent;
  }
  while (i < len && IsBlank(text[i])) ++i;
  if (i != len) return std::nullopt;

  if (value.digits.empty()) return DecimalValue{};  // zero, whatever its sign or exponent
  std::int64_t scale = exponent - fraction_digits;
  // Trailing zeros go into the exponent, so equal numbers have equal forms.
  while (value.digits.back() == '0') value.digits.pop_back(), ++scale;
  // The power of ten just above the leading digit: digits "125" with scale 0 give 3, and this is
  // what the limit bounds.
  const std::int64_t magnitude = scale + static_cast<std::int64_t>(value.digits.size());
  if (magnitude > kDecimalExponentLimit || magnitude < -kDecimalExponentLimit) return std::nullopt;
  value.exponent = static_cast<std::int32_t>(scale);
  return value;
}

}  // namespace regwfq::analysis
