/*
 * Tests that every message has an English and a Japanese text naming the same parts, that nested
 * messages and lists render wholly in the chosen language, and that an exception carrying a
 * message gives English through what() and Japanese through ErrorText. Each message is built with
 * the markers "<#0>" to "<#5>" as its parts, so comparing the markers found in each text shows
 * whether both languages use the same parts.
 */
#include "formats/user_message.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace regwfq::formats {
namespace {

// Collects each four-character run that starts at "<#", so "x <#1> y <#1> <#0>" gives {"<#0>",
// "<#1>"}; this relies on the markers having one digit.
std::set<std::string> PartsNamed(const std::string& text) {
  std::set<std::string> parts;
  for (std::size_t at = text.find("<#"); at != std::string::npos; at = text.find("<#", at + 1)) {
    parts.insert(text.substr(at, 4));
  }
  return parts;
}

// A byte of 0x80 or more only occurs inside a multi-byte UTF-8 character, so an all-ASCII text
// returns false.
bool HasNonAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// Every message has both texts, naming the same parts; the Japanese one is Japanese, except the
// few that are only punctuation around their parts or worded so by the original program.
TEST(UserMessage, EveryMessageHasBothTextsWithTheSameParts) {
  const std::set<MessageId> shared = {MessageId::CellFault, MessageId::StageFault,
                                      MessageId::PossibleErrorCells};
  // Covers every integer from FileTooLarge to RangeStatistic as an id, so an id outside that span
  // goes unchecked.
  for (int id = static_cast<int>(MessageId::FileTooLarge);
       id <= static_cast<int>(MessageId::RangeStatistic); ++id) {
    SCOPED_TRACE(id);
    // Six parts cover messages using up to six; a message using fewer just names fewer markers.
    const UserMessage message(static_cast<MessageId>(id),
                              {"<#0>", "<#1>", "<#2>", "<#3>", "<#4>", "<#5>"});
    const std::string english = message.English(), japanese = message.Japanese();
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(japanese.empty());
    EXPECT_EQ(PartsNamed(english), PartsNamed(japanese)) << english << " / " << japanese;
    EXPECT_EQ(english.find('{'), std::string::npos) << english;
    EXPECT_EQ(japanese.find('{'), std::string::npos) << japanese;
    // These ids are exempt only from the non-ASCII check; they must still name the same parts.
    if (!shared.contains(static_cast<MessageId>(id))) {
      EXPECT_TRUE(HasNonAscii(japanese)) << japanese;
    }
  }
}

TEST(UserMessage, PartsAndListsReadInOneLanguage) {
  const UserMessage sizes(
      MessageId::SizesDiffer,
      {UserMessage::List({{MessageId::GroupSize, {Quoted("A"), Number(2)}},
                          {MessageId::GroupSize, {Quoted("B\n"), Number(3)}}}),
       UserMessage(MessageId::ReadAsLayout, {UserMessage(MessageId::WideLayout)})});
  // The newline in a label is shown as \x0A inside the quotes, and each nested message appears in
  // parentheses in the same language as the outer one.
  EXPECT_EQ(sizes.English(),
            "The groups differ in size ('A' 2, 'B\\x0A' 3); this method needs the same number of "
            "values in every group (read as one column per group (labels in the first line))");
  EXPECT_EQ(sizes.Japanese(),
            "群の大きさが違います ('A' 2 個、'B\\x0A' 3 個)。この方法ではどの群も同じ数の値でなければ"
            "なりません (「1 列に 1 群 (1 行目が群のラベル)」として読んだ場合)");
  // A message built from plain text gives that text unchanged in either language.
  EXPECT_EQ(UserMessage("as it is").Japanese(), "as it is");
}

// regwfq-cli shows what(), in English; the window the carried message in Japanese.
TEST(UserMessage, ErrorsCarryTheirMessage) {
  try {
    throw WithMessage<std::invalid_argument>({MessageId::SeekNu, {Number(0)}});
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "The degrees of freedom nu must be at least 1 (nu = 0)");
    EXPECT_EQ(ErrorText(e, Language::Japanese), "自由度 nu は 1 以上でなければなりません (nu = 0)");
  }
  // An exception that carries no message falls back to its what() text, even when Japanese is
  // asked for.
  const std::runtime_error plain("I/O エラー (29)");
  EXPECT_EQ(ErrorText(plain, Language::Japanese), "I/O エラー (29)");
}

}  // namespace
}  // namespace regwfq::formats
