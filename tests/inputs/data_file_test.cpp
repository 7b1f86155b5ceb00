#include "inputs/data_file.h"

#include <gtest/gtest.h>

#include "common/fakes.h"
#include "formats/errors.h"

namespace regwfq::analysis::testing {
namespace {

std::string ReadError(const std::string& bytes) {
  TempDir dir;
  WriteBytes(dir / "d.txt", bytes);
  try {
    ReadDataFile((dir / "d.txt").string());
  } catch (const formats::EConvertError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(DataFileTest, SaveThenLoadGivesTheTextsBackTrimmed) {
  TempDir dir;
  const std::string path = (dir / "data.txt").string();
  DataFileContents saved{" 2.5 ", "10\t", {{"A", "3.1"}, {" ", " "}, {"日本語ラベル", "-1e-5"}}};
  WriteDataFile(path, saved);
  EXPECT_EQ(ReadBytes(path), "2.5\r\n10\r\n3\r\nA\r\n3.1\r\n\r\n\r\n" +
                                 formats::Utf8ToCp932("日本語ラベル") + "\r\n-1e-5\r\n");
  const DataFileContents loaded = ReadDataFile(path);
  EXPECT_EQ(loaded.mswg, "2.5");
  EXPECT_EQ(loaded.n, "10");
  ASSERT_EQ(loaded.conditions.size(), 3u);
  EXPECT_EQ(loaded.conditions[0].label, "A");
  EXPECT_EQ(loaded.conditions[0].mean, "3.1");
  EXPECT_EQ(loaded.conditions[1].label, "");
  EXPECT_EQ(loaded.conditions[1].mean, "");
  EXPECT_EQ(loaded.conditions[2].label, "日本語ラベル");
  EXPECT_EQ(loaded.conditions[2].mean, "-1e-5");
}

TEST(DataFileTest, StartUpTextsRoundTrip) {
  TempDir dir;
  const std::string path = (dir / "data.txt").string();
  WriteDataFile(path, {"?????", "???", {{"", ""}, {"", ""}}});
  const DataFileContents loaded = ReadDataFile(path);
  EXPECT_EQ(loaded.mswg, "?????");
  EXPECT_EQ(loaded.n, "???");
  EXPECT_EQ(loaded.conditions.size(), 2u);
}

// Numbers typed in full width by an input method are written as the ASCII numbers Calc reads;
// labels keep their full-width characters, and a text that is no number stays as typed.
TEST(DataFileTest, SaveWritesFullWidthNumbersInAscii) {
  TempDir dir;
  const std::string path = (dir / "data.txt").string();
  // "ＥＥ" has only number forms but is no number: it is written as typed, not as "EE".
  WriteDataFile(path, {"３２．５", "８　", {{"第１群", "－１Ｅ２"}, {"Ｂ", "ＡＢ"}, {"C", "ＥＥ"}}});
  EXPECT_EQ(ReadBytes(path), "32.5\r\n8\r\n3\r\n" + formats::Utf8ToCp932("第１群") +
                                 "\r\n-1E2\r\n" + formats::Utf8ToCp932("Ｂ\r\nＡＢ") +
                                 "\r\nC\r\n" + formats::Utf8ToCp932("ＥＥ") + "\r\n");
  // A file holding them (another program's, or written by hand) reads them as numbers too.
  WriteBytes(dir / "f.txt", formats::Utf8ToCp932("１\r\n２\r\n　２\r\nA\r\n1\r\nB\r\n2\r\n"));
  EXPECT_EQ(ReadDataFile((dir / "f.txt").string()).conditions.size(), 2u);
}

// Files written by other programs: LF only, no final line end, blank lines and trailing text
// around the count, lines kept unchanged (blanks included), extra lines ignored.
TEST(DataFileTest, ReadsFilesOfOtherPrograms) {
  TempDir dir;
  WriteBytes(dir / "d.txt",
             " 32 \n8\n\n  2 conditions\n" + formats::Utf8ToCp932(" 条件Ａ ") + "\n4\nB\r\n1e1");
  const DataFileContents c = ReadDataFile((dir / "d.txt").string());
  EXPECT_EQ(c.mswg, " 32 ");
  EXPECT_EQ(c.n, "8");
  ASSERT_EQ(c.conditions.size(), 2u);
  EXPECT_EQ(c.conditions[0].label, " 条件Ａ ");
  EXPECT_EQ(c.conditions[0].mean, "4");
  EXPECT_EQ(c.conditions[1].label, "B");
  EXPECT_EQ(c.conditions[1].mean, "1e1");

  WriteBytes(dir / "e.txt", "1\r\n2\r\n1\r\nx\r\n5\r\nextra\r\nlines\r\n");
  EXPECT_EQ(ReadDataFile((dir / "e.txt").string()).conditions.size(), 1u);
}

TEST(DataFileTest, BadFilesAreNamed) {
  EXPECT_EQ(ReadError("1\r\n2\r\n3\r\na\r\n1\r\n"),
            "The data file ends after line 5; 3 conditions need 9 lines");
  EXPECT_EQ(ReadError("1\r\n2\r\n1\r\na\r\n"),
            "The data file ends after line 4; 1 condition needs 5 lines");
  EXPECT_EQ(ReadError("1\r\n2\r\n3\r\na\r\n1\r\nb\r\n2\r\nc"),
            "The data file ends after line 8; 3 conditions need 9 lines");
  EXPECT_EQ(ReadError("1\r\n2\r\n"),
            "The data file ends after line 2; the number of conditions is missing");
  EXPECT_EQ(ReadError(""), "The data file ends after line 0; the number of conditions is missing");
  EXPECT_EQ(ReadError("1\r\n2\r\nthree\r\na\r\n1\r\n"),
            "The number of conditions on line 3 of the data file is not an integer: 'three'");
  EXPECT_EQ(ReadError("1\r\n2\r\n2.0\r\n"),
            "The number of conditions on line 3 of the data file is not an integer: '2.0'");
  EXPECT_EQ(ReadError("1\r\n2\r\n0\r\n"),
            "The number of conditions on line 3 of the data file must be at least 1: '0'");
  EXPECT_EQ(ReadError("1\r\n2\r\n\r\n-2\r\n"),
            "The number of conditions on line 4 of the data file must be at least 1: '-2'");
  // A huge count is refused by its limit, and one within it by the end of the file, never by
  // trying to hold it.
  EXPECT_EQ(ReadError("1\r\n2\r\n2147483647\r\n"),
            "The number of conditions on line 3 of the data file must be at most 16384: "
            "'2147483647'");
  EXPECT_EQ(ReadError("1\r\n2\r\n16385\r\n"),
            "The number of conditions on line 3 of the data file must be at most 16384: '16385'");
  EXPECT_EQ(ReadError("1\r\n2\r\n16384\r\n"),
            "The data file ends after line 3; 16384 conditions need 32771 lines");
}

TEST(DataFileTest, MissingFileIsAnIoError) {
  TempDir dir;
  try {
    ReadDataFile((dir / "none.txt").string());
    FAIL() << "no exception";
  } catch (const formats::EInOutError& e) {
    EXPECT_EQ(e.Code(), 2);
  }
}

// A save that fails half-way leaves the old file as it was and no temporary file behind.
TEST(DataFileTest, FailedSaveKeepsTheOldFile) {
  TempDir dir;
  const std::string path = (dir / "data.txt").string();
  WriteDataFile(path, {"1", "2", {{"a", "1"}}});
  const std::string before = ReadBytes(path);
  EXPECT_THROW(WriteDataFile(path, {"3", "4", {{"b", "1"}, {"\xF0\x9F\x98\x80", "2"}}}),
               formats::EConvertError);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);

  // The target is a folder: it cannot be written, and it and its neighbours are untouched.
  std::filesystem::create_directory(dir / "folder");
  EXPECT_THROW(WriteDataFile((dir / "folder").string(), {"1", "2", {{"a", "1"}}}),
               formats::EInOutError);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(DataFileTest, SaveIntoAMissingFolderIsAnIoError) {
  TempDir dir;
  EXPECT_THROW(WriteDataFile((dir / "no" / "data.txt").string(), {"1", "2", {{"a", "1"}}}),
               formats::EInOutError);
}

}  // namespace
}  // namespace regwfq::analysis::testing
