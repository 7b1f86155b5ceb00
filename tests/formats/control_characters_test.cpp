#include "formats/control_characters.h"

#include <gtest/gtest.h>

#include "formats/cp932.h"
#include "formats/errors.h"

namespace regwfq::formats {
namespace {

// C0 (TAB, CR, LF, NUL, ESC, ...), DEL and C1 are control characters; blanks, kana, kanji,
// the no-break space (U+00A0, just past C1) and an emoji are not. Positions count characters.
TEST(ControlCharacters, FindsTheFirstWhereItIs) {
  const struct {
    std::string text;
    std::size_t position;  // 0: none
    const char* shown;
  } cases[] = {
      {"", 0, ""},
      {"A B", 0, ""},
      {"実験 ｶﾅ 😀", 0, ""},
      {"\xC2\xA0x", 0, ""},  // no-break space
      {"A\nB", 2, "\\x0A"},
      {"A\r\nB", 2, "\\x0D"},
      {"\tA", 1, "\\x09"},
      {std::string("AB\0", 3), 3, "\\x00"},
      {"実\x1B[2J", 2, "\\x1B"},
      {"x\x7F", 2, "\\x7F"},
      {"実験\xC2\x85", 3, "\\xC2\\x85"},  // NEL
      {"\xC2\x9B"
       "1",
       1, "\\xC2\\x9B"},  // CSI
      {"\xC2\x80", 1, "\\xC2\\x80"},
      {"\xC2\x9F", 1, "\\xC2\\x9F"},
  };
  for (const auto& c : cases) {
    const auto found = FindControlCharacter(c.text);
    if (c.position == 0) {
      EXPECT_FALSE(found) << c.text;
      continue;
    }
    ASSERT_TRUE(found) << c.text;
    EXPECT_EQ(found->position, c.position) << c.text;
    EXPECT_EQ(found->shown, c.shown) << c.text;
  }
}

// Shift-JIS text is checked once decoded: its bytes 80 to 9F lead double-byte characters and
// never decode to a C1 control, while its C0 bytes decode to themselves.
TEST(ControlCharacters, ShiftJisDecodesToNoC1) {
  for (int lead = 0x81; lead <= 0x9F; ++lead) {
    const std::string bytes{static_cast<char>(lead), '\x40'};
    std::string utf8;
    try {
      utf8 = Cp932ToUtf8(bytes);
    } catch (const EConvertError&) {
      continue;  // not a character
    }
    EXPECT_FALSE(FindControlCharacter(utf8)) << lead;
  }
  EXPECT_TRUE(FindControlCharacter(Cp932ToUtf8("A\tB")));
  EXPECT_TRUE(FindControlCharacter(Cp932ToUtf8("A\x7F")));
}

}  // namespace
}  // namespace regwfq::formats
