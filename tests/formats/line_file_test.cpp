/*
 * Tests LineFile, which reads and writes text as CP932 with CRLF line ends, and the size limit on
 * ReadFileBytes. The fixture gives each test its own temporary folder and removes it afterwards.
 * WriteRaw and ReadRaw work in binary, so each test can set up and check the exact bytes on disk.
 * CodeOf turns a thrown EInOutError into its numeric code, or 0 when nothing is thrown, so the
 * failure tests compare plain numbers.
 */
#include "formats/line_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "formats/errors.h"

namespace regwfq::formats {
namespace {

namespace fs = std::filesystem;

class LineFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps parallel test runs apart and the test name keeps tests apart;
    // remove_all first clears anything left behind by an earlier run that stopped before TearDown.
    dir_ = fs::temp_directory_path() /
           ("regwfq-formats-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  std::string WriteRaw(const std::string& name, const std::string& bytes) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << bytes;
    return PathOf(name);
  }

  std::string ReadRaw(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    // Binary mode keeps CR bytes as they are, so the expected strings can spell out every CRLF.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Any exception other than EInOutError passes through. Checking what() against MessageFor ties
  // each code to its standard message.
  static int CodeOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.what(), EInOutError::MessageFor(e.Code()));
      return e.Code();
    }
    return 0;
  }

  fs::path dir_;
};

TEST_F(LineFileTest, ReadsLinesAsTheyEnd) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r\nc", {"ab", "c"}},           // a lone CR is dropped; no final line end needed
      {"a\r\nb\x1a\r\nc\r\n", {"a", "b"}},  // 1A ends input even mid-line
      {"\x1a"
       "a\r\n",
       {}},
      {"", {}},
      {"\r\n\n", {"", ""}},
      {"\x95\xbd\x8b\xcf\r\n\x82\xa0 A\r\n", {"平均", "あ A"}},
  };
  // Each case gets its own file name, so no bytes from an earlier case are left over in a later
  // one.
  int n = 0;
  for (const auto& c : cases) {
    LineFile f = LineFile::OpenForReading(WriteRaw("case" + std::to_string(n++), c.bytes));
    std::vector<std::string> got;
    while (!f.AtEnd()) got.push_back(f.ReadLine());
    EXPECT_EQ(got, c.lines) << "bytes: " << c.bytes;
    // Reading at the end is not an error.
    EXPECT_EQ(f.ReadLine(), "");
    EXPECT_EQ(f.ReadInteger(), 0);
    EXPECT_TRUE(f.AtEnd());
  }
}

TEST_F(LineFileTest, ReadsIntegersSkippingBlankLinesAndTheRestOfTheLine) {
  LineFile f = LineFile::OpenForReading(
      WriteRaw("ints",
               "\r\n\r\n  12 junk here\r\n-3\r\n\t$10\nx1F 7\r\nlabel 9\r\n5\x1a"
               "99\r\n"));
  // Trace: the two blank lines are skipped, 12 is read and " junk here" is dropped; then -3; "$10"
  // is hex, giving 16; "x1F" gives 31.
  EXPECT_EQ(f.ReadInteger(), 12);
  EXPECT_EQ(f.ReadInteger(), -3);
  EXPECT_EQ(f.ReadInteger(), 16);
  EXPECT_EQ(f.ReadInteger(), 31);  // the 7 on its line is skipped
  EXPECT_EQ(f.ReadLine(), "label 9");
  // The 1A byte right after 5 ends the input, so the 99 after it is never read.
  EXPECT_EQ(f.ReadInteger(), 5);
  EXPECT_TRUE(f.AtEnd());
  EXPECT_EQ(f.ReadInteger(), 0);
}

TEST_F(LineFileTest, BadIntegerGives106) {
  // Each is refused: letters, a fraction, 2147483648 (one above the largest 32-bit int), and
  // trailing letters after digits.
  for (const char* bytes : {"abc\r\n", "1.5\r\n", "2147483648\r\n", "12x\r\n"}) {
    LineFile f = LineFile::OpenForReading(WriteRaw("bad", bytes));
    EXPECT_EQ(CodeOf([&] { f.ReadInteger(); }), 106) << bytes;
  }
}

TEST_F(LineFileTest, WritesCp932WithCrLf) {
  {
    LineFile f = LineFile::CreateForWriting(PathOf("out.txt"));
    f.Write("平均");
    f.WriteChar(' ');
    // Width 5 pads 42 with three spaces on the left. With the WriteChar space before it, the line
    // shows four spaces before 42.
    f.WriteInteger(42, 5);
    f.WriteLineEnd();
    f.Write("A");
    f.WriteInteger(-7);
    f.WriteLineEnd();
    f.WriteInteger(123456, 3);  // never cut
    f.Close();
    EXPECT_FALSE(f.IsOpen());
  }
  // No line end follows 123456, and ReadInteger still reads it back at the end of the file.
  EXPECT_EQ(ReadRaw("out.txt"), "\x95\xbd\x8b\xcf    42\r\nA-7\r\n123456");

  LineFile f = LineFile::OpenForReading(PathOf("out.txt"));
  EXPECT_EQ(f.ReadLine(), "平均    42");
  EXPECT_EQ(f.ReadLine(), "A-7");
  EXPECT_EQ(f.ReadInteger(), 123456);
  EXPECT_TRUE(f.AtEnd());
}

TEST_F(LineFileTest, CreateEmptiesAnExistingFile) {
  WriteRaw("old.txt", "old content\r\n");
  LineFile f = LineFile::CreateForWriting(PathOf("old.txt"));
  f.Write("new");
  f.Close();
  EXPECT_EQ(ReadRaw("old.txt"), "new");
}

TEST_F(LineFileTest, UnencodableTextFailsBeforeItIsWritten) {
  LineFile f = LineFile::CreateForWriting(PathOf("emoji.txt"));
  f.Write("A");
  try {
    f.Write("😀 A");
    FAIL() << "an emoji was written";
  } catch (const EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("'😀 A'"), std::string::npos) << e.what();
  }
  f.Close();
  // Only "A" reaches the file, because the text is converted before any of it is written.
  EXPECT_EQ(ReadRaw("emoji.txt"), "A");
}

TEST_F(LineFileTest, OpenAndCreateFailuresCarryTheirResult) {
  EXPECT_EQ(CodeOf([&] { LineFile::OpenForReading(PathOf("missing.txt")); }), 2);
  EXPECT_EQ(EInOutError::MessageFor(2), "ファイルが見つかりません");
  // A missing folder in the path gives 3, while a missing file on open gives 2.
  EXPECT_EQ(CodeOf([&] { LineFile::CreateForWriting(PathOf("no-such-folder/out.txt")); }), 3);
  // A folder cannot be created as a file: access denied, even for root.
  EXPECT_EQ(CodeOf([&] { LineFile::CreateForWriting(dir_.string()); }), 5);
  // Reading a folder fails at the read rather than at the open.
  EXPECT_EQ(CodeOf([&] { LineFile::OpenForReading(dir_.string()); }), 5);
  // A path through a file is not a folder.
  const std::string file = WriteRaw("plain", "x");
  EXPECT_EQ(CodeOf([&] { LineFile::CreateForWriting(file + "/out.txt"); }), 3);
}

TEST_F(LineFileTest, ReadOnlyFolderGives5) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
  fs::create_directory(dir_ / "ro");
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(CodeOf([&] { LineFile::CreateForWriting(PathOf("ro/out.txt")); }), 5);
  fs::permissions(dir_ / "ro", fs::perms::owner_all);
}

TEST_F(LineFileTest, FullDiskShowsAtClose) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // /dev/full opens without error but refuses every write. Because the writes are buffered, the
  // failure shows only at Close, as 101.
  LineFile f = LineFile::CreateForWriting("/dev/full");
  f.Write("buffered until the close");
  f.WriteLineEnd();
  EXPECT_EQ(CodeOf([&] { f.Close(); }), 101);
  // The file counts as closed even though Close failed.
  EXPECT_FALSE(f.IsOpen());
}

// Input is read up to kInputFileLimit and no further: a larger file, or an endless one such
// as /dev/zero, is refused by its size rather than by the memory it would take.
TEST_F(LineFileTest, InputFilesHaveALimit) {
  const std::string at_limit = PathOf("at-limit.bin");
  const std::string above = PathOf("above.bin");
  // resize_file makes sparse files, so the limit is tested without writing 64 MiB of data.
  fs::resize_file(WriteRaw("at-limit.bin", ""), kInputFileLimit);  // sparse: nothing written
  fs::resize_file(WriteRaw("above.bin", ""), kInputFileLimit + 1);
  EXPECT_EQ(ReadFileBytes(at_limit).size(), kInputFileLimit);
  for (const std::string& path : {above, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    try {
      ReadFileBytes(path);
      ADD_FAILURE() << "read whole";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "The file is larger than 64 MiB, the most an input file may hold");
    }
  }
  // OpenForReading fails with the same conversion error, so it applies the same limit.
  EXPECT_THROW(LineFile::OpenForReading(above), EConvertError);  // the data file's way in
}

TEST_F(LineFileTest, WrongDirectionAndClosedFilesAreErrors) {
  LineFile r = LineFile::OpenForReading(WriteRaw("in.txt", "1\r\n"));
  EXPECT_NE(CodeOf([&] { r.Write("x"); }), 0);
  LineFile w = LineFile::CreateForWriting(PathOf("out.txt"));
  EXPECT_NE(CodeOf([&] { w.ReadLine(); }), 0);
  w.Close();
  EXPECT_NE(CodeOf([&] { w.Write("x"); }), 0);
  w.Close();  // closing twice is harmless

  // A moved-from file is closed; the moved-to one carries on.
  LineFile moved = std::move(r);
  // The moved-from object reports that it is closed, while the moved-to one reads the first
  // integer.
  EXPECT_FALSE(r.IsOpen());  // NOLINT(bugprone-use-after-move): the state after a move matters
  EXPECT_EQ(moved.ReadInteger(), 1);
}

}  // namespace
}  // namespace regwfq::formats
