/*
 * Scans UTF-8 text for C0, DEL and C1 control characters and writes bytes as \xNN for messages.
 * FindControlCharacter steps through the text one character at a time with Utf8SequenceLength and
 * asks ControlCharacterLength at each character start. It reports the first hit with its byte
 * offset, its character number counted from 1, and its escaped bytes.
 */
#include "formats/control_characters.h"

#include <cstdio>

#include "formats/cp932.h"

namespace regwfq::formats {

std::size_t ControlCharacterLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x20 || lead == 0x7F) return 1;
  if (lead == 0xC2 && i + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next < 0xA0) return 2;
  }
  return 0;
}

std::optional<ControlCharacter> FindControlCharacter(std::string_view text) {
  std::size_t position = 1;
  for (std::size_t i = 0; i < text.size(); ++position) {
    if (const std::size_t n = ControlCharacterLength(text, i); n > 0) {
      return ControlCharacter{i, position, HexEscaped(text.substr(i, n))};
    }
    // A byte that is not UTF-8 counts as one character here; the texts checked are UTF-8.
    const std::size_t n = Utf8SequenceLength(text, i);
    // A malformed byte moves the scan on by one, so the loop always advances; in "a\xFF\t" the TAB
    // is found at offset 2, position 3.
    i += n == 0 ? 1 : n;
  }
  return std::nullopt;
}

std::string HexEscaped(std::string_view bytes) {
  std::string out;
  char buf[5];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
  }
  return out;
}

}  // namespace regwfq::formats
