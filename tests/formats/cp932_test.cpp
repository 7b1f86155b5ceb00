#include "formats/cp932.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "formats/errors.h"

namespace regwfq::formats {
namespace {

TEST(Cp932, EncodesAndDecodesDoubleByteText) {
  const struct {
    const char* utf8;
    const char* cp932;
  } cases[] = {
      {"平均", "\x95\xbd\x8b\xcf"},
      {"あA",
       "\x82\xa0"
       "A"},
      {"①", "\x87\x40"},
      {"ｱ", "\xb1"},  // half-width katakana is one byte
      {"a\\b~", "a\\b~"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
  }
}

TEST(Cp932, WidthCountsBytes) {
  EXPECT_EQ(Cp932Width("ABC"), 3u);
  EXPECT_EQ(Cp932Width("平均値"), 6u);
  EXPECT_EQ(Cp932Width("群A"), 3u);
  EXPECT_EQ(Cp932Width("ｱｲ"), 2u);
  EXPECT_EQ(Cp932Width(""), 0u);
}

TEST(Cp932, UnencodableCharacterIsNamedNotReplaced) {
  try {
    Utf8ToCp932("😀 A");
    FAIL() << "an emoji was encoded";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'😀 A' はShift-JIS (CP932) で表せない文字 '😀' を含みます");
  }
  EXPECT_THROW(Cp932Width("群😀"), EConvertError);
  // The second occurrence of a failing text must fail the same way (no leftover state).
  EXPECT_THROW(Utf8ToCp932("A😀"), EConvertError);
  EXPECT_EQ(Utf8ToCp932("A"), "A");
}

TEST(Cp932, MalformedBytesAreShownInHex) {
  const struct {
    std::string bytes;
    bool encoding;  // true: bad UTF-8 given to Utf8ToCp932; false: bad CP932 to Cp932ToUtf8
    const char* shown;
  } cases[] = {
      {"A\xff", true, "2 バイト目: FF"},
      {"\xe3\x81", true, "1 バイト目: E3 81"},   // truncated sequence
      {"\xa0", false, "1 バイト目: A0"},         // unassigned single byte
      {"AB\x82", false, "3 バイト目: 82"},       // lead byte without its trail byte
      {"\x82\x20", false, "1 バイト目: 82 20"},  // trail byte out of range
  };
  for (const auto& c : cases) {
    try {
      if (c.encoding) {
        Utf8ToCp932(c.bytes);
      } else {
        Cp932ToUtf8(c.bytes);
      }
      ADD_FAILURE() << "accepted case shown as " << c.shown;
    } catch (const EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find(c.shown), std::string::npos) << e.what();
    }
  }
}

TEST(Cp932, TellsValidUtf8FromOtherBytes) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("plain ASCII, 1.5"));
  EXPECT_TRUE(IsValidUtf8("実験😀"));
  EXPECT_FALSE(IsValidUtf8("\x8e\xc0\x8c\xb1"));  // 実験 in CP932
  EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));          // an overlong "/"
  EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));      // a surrogate
  EXPECT_FALSE(IsValidUtf8("\xe5\xae"));          // cut short
}

TEST(Cp932, ConvertsOnSeveralThreadsAtOnce) {
  // Each thread needs its own converter state; shared state would garble or crash here.
  auto work = [](bool* ok) {
    for (int i = 0; i < 2000; ++i) {
      if (Cp932ToUtf8(Utf8ToCp932("群平均①ｱ")) != "群平均①ｱ") *ok = false;
    }
  };
  bool ok1 = true;
  bool ok2 = true;
  std::thread t1(work, &ok1);
  std::thread t2(work, &ok2);
  t1.join();
  t2.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
}

}  // namespace
}  // namespace regwfq::formats
