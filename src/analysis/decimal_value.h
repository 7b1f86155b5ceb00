#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace regwfq::analysis {

// A number as written in decimal, kept exactly: (negative ? -1 : 1) * digits * 10^exponent.
// digits has no leading zeros and is empty for zero.
struct DecimalValue {
  bool negative = false;
  std::string digits;
  std::int32_t exponent = 0;
};

// Magnitudes up to 10^kDecimalExponentLimit (and down to its inverse) are accepted: wider than
// the 80-bit range, yet small enough that exact sums of squares stay cheap.
inline constexpr std::int32_t kDecimalExponentLimit = 4950;

// Optional blanks, sign, digits with an optional "." and an optional exponent ("E" or "e",
// optional sign, digits), blanks. nullopt for anything else or a magnitude out of range.
// "." always, whatever the locale: it is the decimal point of a comma-separated file.
std::optional<DecimalValue> ParseDecimal(std::string_view text);

}  // namespace regwfq::analysis
