#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/user_message.h"

namespace regwfq::analysis {

// A number as written in decimal, kept exactly: (negative ? -1 : 1) * digits * 10^exponent.
// digits has no leading zeros and is empty for zero.
struct DecimalValue {
  bool negative = false;
  std::string digits;
  std::int32_t exponent = 0;
};

// A value is read with at most kDecimalDigitLimit digits before its exponent, and its
// magnitude, written d.ddd·10^E, has |E| <= kDecimalExponentLimit: wider than the 80-bit range,
// yet small enough that exact sums of squares stay cheap.
inline constexpr std::size_t kDecimalDigitLimit = 100;
inline constexpr std::int32_t kDecimalExponentLimit = 4950;

// Why a text is not read as a value.
enum class DecimalFault { NotANumber, TooManyDigits, OutOfRange };

// Optional blanks, sign, digits with an optional "." and an optional exponent ("E" or "e",
// optional sign, digits), blanks. nullopt for anything else or a value beyond the limits
// above, with the reason in *fault when asked. "." always, whatever the locale: it is the
// decimal point of a comma-separated file. Full-width forms are read as formats::AsciiNumberText
// gives them.
std::optional<DecimalValue> ParseDecimal(std::string_view text, DecimalFault* fault = nullptr);

// True for a number, also one beyond the limits, and for a number written with a decimal comma
// ("1,5"): a cell the user meant as a value rather than as a label.
bool LooksLikeNumber(std::string_view text);

// The message part that says why `text` is not a value: "'1,5' is not a number (the decimal
// separator is '.')", "'…' has more than 100 digits", ...; the text quoted as EchoedText does.
formats::UserMessage DecimalFaultMessage(std::string_view text, DecimalFault fault);
std::string DecimalFaultText(std::string_view text, DecimalFault fault);

}  // namespace regwfq::analysis
