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

}  // namespace
}  // namespace regwfq::formats
