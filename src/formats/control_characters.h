#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace regwfq::formats {

// A control character found in a text: where it is and how a message shows it.
struct ControlCharacter {
  std::size_t offset = 0;    // byte offset in the text
  std::size_t position = 0;  // the character's number, from 1
  std::string shown;         // its bytes as \xNN
};

// Length of the control character that starts at text[i], or 0 when there is none there: C0
// (U+0000 to U+001F, TAB, CR and LF among them), DEL (U+007F) and C1 (U+0080 to U+009F).
// Texts are UTF-8 in memory whatever their file held, so C1 is the two bytes C2 80 to C2 9F;
// CP932 has no single-byte form of it (its bytes 80 to 9F only lead double-byte characters),
// and the decoder maps none to it, so a Shift-JIS file is checked after decoding the same way.
std::size_t ControlCharacterLength(std::string_view text, std::size_t i);

// The first control character of a UTF-8 text, or nullopt. Labels, and every text the data
// file holds, must have none: a line end or TAB inside would break the line-per-value files.
std::optional<ControlCharacter> FindControlCharacter(std::string_view text);

// "\xNN" for every byte.
std::string HexEscaped(std::string_view bytes);

}  // namespace regwfq::formats
