#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numeric/extended.h"

namespace regwfq::formats {

// General format with `precision` significant digits (clamped to 2..18); a 5 in the first
// dropped decimal digit rounds up. Examples at 5: 0.05, 1.2346E5, 1.234E-5, 100, 1E5.
std::string RealToText(Extended x, int precision);

// The shortest general format with at most `precision` significant digits (1..21), correctly
// rounded, with `separator` and an exponent written as RealToText writes it ("1.5E-7"). At 21
// digits an 80-bit value reads back unchanged, which RealToText's 18 cannot promise.
std::string RealToTextDigits(Extended x, int precision, char separator);

// x with `decimals` digits after the point, correctly rounded from the Extended value itself
// (through a double, 27.325 would print as 27.32); "." whatever the locale; -0 shows as 0.
std::string FixedText(Extended x, int decimals);

// A statistic as APA style prints it: two decimals, or "1.23e+06" from a million on.
std::string ApaStatisticText(Extended x);

// A value that cannot exceed 1 (η², a p-value) as APA style prints it: `decimals` decimals
// without the zero before the point (".76").
std::string ApaFractionText(Extended x, int decimals);

// Decimal digits with "-" before a negative value.
std::string IntegerToText(std::int64_t n);

// A Japanese input method types numbers in full width by default (３２．５, －１，１Ｅ－３): the
// text with its full-width digits, signs, point and exponent letters and the ideographic space
// as their ASCII forms, or nullopt when it holds none of them or also holds another character
// outside ASCII (a label such as "第２群" is no number, and stays as it is).
std::optional<std::string> AsciiNumberForms(std::string_view utf8);

// AsciiNumberForms, or the text itself when there is nothing to change.
std::string AsciiNumberText(std::string_view utf8);

// What a number field keeps and writes of a text: its ASCII forms where they read as a number
// (TextToReal or TextToInteger), else the text as typed, so that a text that is no number
// ("ＥＥ" is not "EE") comes back from a file exactly as it went in.
std::string KeptNumberText(std::string_view utf8);

// Optional blanks, sign, digits with an optional ".", optional exponent, blanks; "." whatever
// the locale, like RealToText, so files and command lines mean the same on every machine. Read
// through AsciiNumberText, so full-width forms count as their ASCII ones.
// Throws EConvertError "'s' は浮動小数点数ではありません" on anything else or on overflow.
Extended TextToReal(std::string_view s);

// Optional leading blanks, sign, decimal digits or hexadecimal after "$", "x", "X", "0x", "0X";
// 32-bit signed range; read through AsciiNumberText as TextToReal is. Throws EConvertError "'s' は整数ではありません" otherwise.
std::int32_t TextToInteger(std::string_view s);

// Removes bytes 0..32 from both ends (a double-byte blank stays).
std::string TrimBlanks(std::string_view s);

}  // namespace regwfq::formats
