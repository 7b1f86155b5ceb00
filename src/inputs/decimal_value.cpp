#include "inputs/decimal_value.h"

#include <algorithm>
#include <cstdint>

#include "formats/errors.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

namespace {

bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<DecimalValue> Refused(DecimalFault* fault, DecimalFault why) {
  if (fault != nullptr) *fault = why;
  return std::nullopt;
}

// A comma where the "." belongs, as a spreadsheet in a comma locale writes it.
bool IsDecimalCommaNumber(std::string_view text) {
  if (std::count(text.begin(), text.end(), ',') != 1) return false;
  std::string dotted(text);
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  return ParseDecimal(dotted).has_value();
}

}  // namespace

std::optional<DecimalValue> ParseDecimal(std::string_view cell, DecimalFault* fault) {
  // Full-width forms as TextToReal reads them; an ASCII cell is read where it lies.
  const std::optional<std::string> ascii = formats::AsciiNumberForms(cell);
  const std::string_view text = ascii ? std::string_view(*ascii) : cell;
  std::size_t i = 0;
  const std::size_t len = text.size();
  while (i < len && IsBlankChar(text[i])) ++i;
  DecimalValue value;
  if (i < len && (text[i] == '+' || text[i] == '-')) value.negative = text[i++] == '-';
  std::size_t mantissa_digits = 0;
  std::int64_t fraction_digits = 0;
  for (bool after_point = false; i < len; ++i) {
    if (IsDigit(text[i])) {
      // Refused at once: the exact sums cost in proportion to the digits, and a cell of
      // millions of them must not be copied first.
      if (++mantissa_digits > kDecimalDigitLimit)
        return Refused(fault, DecimalFault::TooManyDigits);
      if (after_point) ++fraction_digits;
      if (!value.digits.empty() || text[i] != '0') value.digits += text[i];
    } else if (text[i] == '.' && !after_point) {
      after_point = true;
    } else {
      break;
    }
  }
  if (mantissa_digits == 0) return Refused(fault, DecimalFault::NotANumber);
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
    if (exponent_digits == 0) return Refused(fault, DecimalFault::NotANumber);
    if (negative_exponent) exponent = -exponent;
  }
  while (i < len && IsBlankChar(text[i])) ++i;
  if (i != len) return Refused(fault, DecimalFault::NotANumber);

  if (value.digits.empty()) return DecimalValue{};  // zero, whatever its sign or exponent
  std::int64_t scale = exponent - fraction_digits;
  // Trailing zeros go into the exponent, so equal numbers have equal forms.
  while (value.digits.back() == '0') value.digits.pop_back(), ++scale;
  // The exponent of the leading digit, as in d.ddd·10^E.
  const std::int64_t leading = scale + static_cast<std::int64_t>(value.digits.size()) - 1;
  if (leading > kDecimalExponentLimit || leading < -kDecimalExponentLimit) {
    return Refused(fault, DecimalFault::OutOfRange);
  }
  value.exponent = static_cast<std::int32_t>(scale);
  return value;
}

bool LooksLikeNumber(std::string_view text) {
  DecimalFault fault = DecimalFault::NotANumber;
  return ParseDecimal(text, &fault) || fault != DecimalFault::NotANumber ||
         IsDecimalCommaNumber(text);
}

formats::UserMessage DecimalFaultMessage(std::string_view text, DecimalFault fault) {
  using formats::MessageId;
  const formats::UserMessage quoted = formats::Quoted(text);
  switch (fault) {
    case DecimalFault::TooManyDigits:
      return {MessageId::TooManyDigits,
              {quoted, formats::Number(static_cast<std::int64_t>(kDecimalDigitLimit))}};
    case DecimalFault::OutOfRange:
      return {MessageId::BeyondRange, {quoted, formats::Number(kDecimalExponentLimit)}};
    case DecimalFault::NotANumber:
      break;
  }
  if (IsDecimalCommaNumber(text)) return {MessageId::NotANumberComma, {quoted}};
  return {MessageId::NotANumber, {quoted}};
}

std::string DecimalFaultText(std::string_view text, DecimalFault fault) {
  return DecimalFaultMessage(text, fault).English();
}

}  // namespace regwfq::analysis
