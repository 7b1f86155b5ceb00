#include "formats/errors.h"

#include <gtest/gtest.h>

namespace regwfq::formats {
namespace {

TEST(EInOutError, CarriesCodeAndMessage) {
  const struct {
    int code;
    const char* message;
  } cases[] = {
      {2, "ファイルが見つかりません"},
      {3, "不正なファイル名です"},
      {4, "オープンしたファイルが多すぎます"},
      {5, "ファイルへのアクセスが拒否されました"},
      {100, "ファイルの末尾以降を読み込みました"},
      {101, "ディスクがいっぱいです"},
      {106, "入力値が数値ではありません"},
      {28, "I/O エラー (28)"},
      {-1, "I/O エラー (-1)"},
  };
  for (const auto& c : cases) {
    const EInOutError e(c.code);
    EXPECT_EQ(e.Code(), c.code);
    EXPECT_STREQ(e.what(), c.message);
    EXPECT_EQ(EInOutError::MessageFor(c.code), c.message);
  }
}

TEST(ErrorDisplayText, AppendsAPeriodAfterBytesAbovePeriod) {
  EXPECT_EQ(ErrorDisplayText("ファイルが見つかりません"), "ファイルが見つかりません.");
  EXPECT_EQ(ErrorDisplayText("I/O エラー (5)"), "I/O エラー (5)");  // ')' sorts below '.'
  EXPECT_EQ(ErrorDisplayText("abc"), "abc.");
  EXPECT_EQ(ErrorDisplayText("abc."), "abc.");
  EXPECT_EQ(ErrorDisplayText("abc-"), "abc-");
  EXPECT_EQ(ErrorDisplayText("abc/"), "abc/.");
  EXPECT_EQ(ErrorDisplayText(""), "");
}

// Ordinary texts come back as they are; control bytes and broken UTF-8 are shown as \xNN and
// only the first 60 characters are kept, never cutting a character in two.
TEST(EchoedText, BoundsAndEscapesWhatItQuotes) {
  const std::string sixty(60, '7');
  const std::string kana60 = [] {
    std::string s;
    for (int i = 0; i < 60; ++i) s += "あ";
    return s;
  }();
  const struct {
    std::string text;
    std::string echoed;
  } cases[] = {
      {"", ""},
      {"abc", "abc"},
      {" 1,5 ", " 1,5 "},
      {"平均値 ラベル", "平均値 ラベル"},
      {"b\xF0\x9F\x98\x80", "b\xF0\x9F\x98\x80"},  // an emoji is a character like any other
      {std::string("1\0", 2), "1\\x00"},
      {"\x1B[2J\t\r\n\x7F", "\\x1B[2J\\x09\\x0D\\x0A\\x7F"},
      {"\xC2\x9B"
       "1",
       "\\xC2\\x9B1"},               // a C1 control (CSI)
      {"a\xFF\x81", "a\\xFF\\x81"},  // not UTF-8
      {sixty, sixty},
      {sixty + "8", sixty + "…"},
      {kana60 + "い", kana60 + "…"},
      {std::string(10'000'000, '9'), std::string(60, '9') + "…"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EchoedText(c.text), c.echoed) << c.text.substr(0, 80);
  }
  // A file name is echoed whole when a larger bound is given, but escaped all the same.
  const std::string path = "/tmp/" + std::string(100, 'd') + "/x\x1B[2J.csv";
  EXPECT_EQ(EchoedText(path, 4096), "/tmp/" + std::string(100, 'd') + "/x\\x1B[2J.csv");
}

}  // namespace
}  // namespace regwfq::formats
