#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace regwfq::formats {

// Texts live in memory as UTF-8 and on disk as Shift-JIS (code page 932); widths in reports
// count CP932 bytes, so a double-byte character counts 2.

// Throws EConvertError naming the text when a character has no CP932 form (an emoji, say).
std::string Utf8ToCp932(std::string_view utf8);

// Throws EConvertError when the bytes are not valid CP932.
std::string Cp932ToUtf8(std::string_view cp932);

// Length of the well-formed UTF-8 sequence that starts at utf8[i], or 0 when it is malformed.
std::size_t Utf8SequenceLength(std::string_view utf8, std::size_t i);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF); pure ASCII is.
bool IsValidUtf8(std::string_view bytes);

// Length of the text once encoded in CP932; throws like Utf8ToCp932.
std::size_t Cp932Width(std::string_view utf8);

}  // namespace regwfq::formats
