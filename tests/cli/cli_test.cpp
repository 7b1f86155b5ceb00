// regwfq-cli's contract: exit codes, messages, the files it leaves, and the data section of
// data files written by other programs.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "cli_runner.h"
#include "common/folder_contents.h"
#include "common/near.h"
#include "formats/cp932.h"

namespace regwfq::cli_testing {
namespace {

std::string Cp932(const std::string& utf8) { return formats::Utf8ToCp932(utf8); }

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

const std::string kGoodData = "2\r\n10\r\n2\r\na\r\n3\r\nb\r\n5\r\n";

TEST(CliUsageTest, UsageErrorsExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"d.txt"},              // no --output
      {"--output", "r.txt"},  // no DATAFILE
      {"d.txt", "--output"},  // option without its value
      {"d.txt", "--output", "r.txt", "--alpha"},
      {"d.txt", "--output", "r.txt", "--colour"},  // unknown option
      {"d.txt", "e.txt", "--output", "r.txt"},     // two data files
      {"--q", "3"},
      {"--q", "3", "20", "--f", "1", "2"},
      {"--f", "1", "2", "--output", "r.txt"},
      {"d.txt", "--output", ""},            // empty file name
      {"--q", "3", "20", "--q", "4", "5"},  // one value twice
      {"--q", "3", "20", "d.txt"},          // a data file beside --q
  };
  for (const auto& args : cases) {
    CliSandbox sandbox;
    WriteBytes(sandbox / "d.txt", kGoodData);
    const CliResult result = sandbox.Run(args);
    EXPECT_EQ(result.exit_code, 2) << ::testing::PrintToString(args);
    EXPECT_NE(result.err.find("Usage:"), std::string::npos);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(sandbox.Files(), std::vector<std::string>{"d.txt"});
  }
}

TEST(CliUsageTest, HelpGoesToStandardOutput) {
  CliSandbox sandbox;
  const CliResult result = sandbox.Run({"--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("Usage:"), std::string::npos);
  EXPECT_NE(result.out.find("--output REPORT"), std::string::npos);
  EXPECT_EQ(result.err, "");
}

TEST(CliUsageTest, VersionGoesToStandardOutput) {
  CliSandbox sandbox;
  const CliResult result = sandbox.Run({"--version"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out.rfind("regwfq-cli " REGWFQ_VERSION "\n", 0), 0u) << result.out;
  EXPECT_EQ(result.err, "");
}

// Bad inputs: the window's message on standard error, exit 1, and no report; a report of the
// same name from before is left as it was, even for a bad alpha, which is read only after the
// report file was created.
TEST(CliBadInputTest, MessagesAndFilesLeft) {
  struct Case {
    const char* what;
    std::string data;
    std::string alpha;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"MSWG not a number", "abc\r\n10\r\n2\r\na\r\n3\r\nb\r\n5\r\n", "5",
       "'abc' は浮動小数点数ではありません.\n"},
      {"MSWG zero", "0\r\n10\r\n2\r\na\r\n3\r\nb\r\n5\r\n", "5",
       "MSWG must be greater than 0: '0'\n"},
      {"N not an integer", "2\r\nten\r\n2\r\na\r\n3\r\nb\r\n5\r\n", "5",
       "Possible Error ===>  N = ten\n"},
      {"N of 1", "2\r\n1\r\n2\r\na\r\n3\r\nb\r\n5\r\n", "5", "N must be at least 2: '1'\n"},
      {"mean not a number", "2\r\n10\r\n2\r\na\r\n3\r\nb\r\n1,5\r\n", "5",
       "Possible Error ===>  Cells[2,2] = 1,5\n"},
      {"empty mean", "2\r\n10\r\n2\r\na\r\n\r\nb\r\n5\r\n", "5",
       "Possible Error ===>  Cells[1,2] = \n"},
      {"one condition", "2\r\n10\r\n1\r\na\r\n3\r\n", "5",
       "The number of conditions must be at least 2: 1\n"},
      {"alpha not a number", kGoodData, "abc", "'abc' は浮動小数点数ではありません.\n"},
      {"alpha of 100", kGoodData, "100",
       "Alpha(%) must be greater than 0 and less than 100: '100'\n"},
      {"alpha of 0", kGoodData, "0", "Alpha(%) must be greater than 0 and less than 100: '0'\n"},
      {"alpha of 150", kGoodData, "150",
       "Alpha(%) must be greater than 0 and less than 100: '150'\n"},
  };
  for (const Case& c : cases) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (existing ? ", existing report" : ""));
      CliSandbox sandbox;
      WriteBytes(sandbox / "d.txt", c.data);
      if (existing) WriteBytes(sandbox / "r.txt", "the report of yesterday\r\n");
      const auto before = FolderContents(sandbox.dir());
      const CliResult result = sandbox.Run({"d.txt", "--alpha", c.alpha, "--output", "r.txt"});
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(result.err, c.err);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(FolderContents(sandbox.dir()), before);
    }
  }
}

// Messages quote what the data file holds: bounded, with control bytes shown.
TEST(CliBadInputTest, EchoedTextsAreBounded) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt",
             "2\r\n10\r\n2\r\na\r\n3\r\nb\r\n" + std::string(10'000'000, 'x') + "\r\n");
  CliResult result = sandbox.Run({"d.txt", "--output", "r.txt"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Possible Error ===>  Cells[2,2] = " + std::string(60, 'x') + "…\n");

  constexpr char kNulInMean[] = "2\r\n10\r\n2\r\na\r\n3\r\nb\r\n5\0\r\n";
  WriteBytes(sandbox / "d.txt", std::string(kNulInMean, sizeof kNulInMean - 1));
  result = sandbox.Run({"d.txt", "--output", "r.txt"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Possible Error ===>  Cells[2,2] = 5\\x00\n");

  result = sandbox.Run({"--q", "3", "20", "--alpha", std::string(100'000, '7') + "\x1b"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "'" + std::string(60, '7') + "…' は浮動小数点数ではありません.\n");
  EXPECT_EQ(sandbox.Files(), std::vector<std::string>{"d.txt"});
}

// More conditions than the searches take are refused with the other inputs, before any search
// or file: in the user's terms, not the search's.
TEST(CliBadInputTest, MoreThan10001Conditions) {
  CliSandbox sandbox;
  std::string data = "2\r\n3\r\n10002\r\n";
  for (int i = 0; i < 10002; ++i) data += "c\r\n1\r\n";
  WriteBytes(sandbox / "d.txt", data);
  const CliResult result = sandbox.Run({"d.txt", "--output", "r.txt"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "The number of conditions must be at most 10001: 10002\n");
  EXPECT_EQ(sandbox.Files(), std::vector<std::string>{"d.txt"});
}

TEST(CliBadInputTest, DataFilesThatCannotBeRead) {
  struct Case {
    const char* what;
    std::string data;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"count not an integer", "2\r\n10\r\nx\r\n",
       "d.txt: The number of conditions on line 3 of the data file is not an integer: 'x'\n"},
      {"count of 0", "2\r\n10\r\n0\r\n",
       "d.txt: The number of conditions on line 3 of the data file must be at least 1: '0'\n"},
      {"file too short", "2\r\n10\r\n3\r\na\r\n1\r\n",
       "d.txt: The data file ends after line 5; 3 conditions need 9 lines.\n"},
      {"count above the limit", "2\r\n10\r\n16385\r\n",
       "d.txt: The number of conditions on line 3 of the data file must be at most 16384: "
       "'16385'\n"},
      {"a tab in a label", "2\r\n10\r\n2\r\na\r\n3\r\nb\tc\r\n5\r\n",
       "d.txt: Line 6 of the data file, the label of condition 2, holds a control character, "
       "\\x09 at character 2: 'b\\x09c'\n"},
      {"an escape sequence in a label", "2\r\n10\r\n2\r\n\x1b]0;x\x07\r\n3\r\nb\r\n5\r\n",
       "d.txt: Line 4 of the data file, the label of condition 1, holds a control character, "
       "\\x1B at character 1: '\\x1B]0;x\\x07'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliSandbox sandbox;
    WriteBytes(sandbox / "d.txt", c.data);
    const CliResult result = sandbox.Run({"d.txt", "--output", "r.txt"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(sandbox.Files(), std::vector<std::string>{"d.txt"});
  }

  CliSandbox sandbox;
  CliResult result = sandbox.Run({"missing.txt", "--output", "r.txt"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "missing.txt: ファイルが見つかりません.\n");

  // An endless input is read up to its limit, not until memory runs out.
  result = sandbox.Run({"/dev/zero", "--output", "r.txt"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err,
            "/dev/zero: The file is larger than 64 MiB, the most an input file may hold.\n");

  // 0x81 0x20 is not a Shift-JIS character.
  WriteBytes(sandbox / "d.txt", "2\r\n10\r\n2\r\na\x81\x20\r\n3\r\nb\r\n5\r\n");
  result = sandbox.Run({"d.txt", "--output", "r.txt"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err.rfind("d.txt: Line 4 of the data file: ", 0), 0u) << result.err;
  EXPECT_FALSE(std::filesystem::exists(sandbox / "r.txt"));
}

TEST(CliBadInputTest, ReportThatCannotBeCreated) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", kGoodData);
  const CliResult result = sandbox.Run({"d.txt", "--output", "no/such/folder/r.txt"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "不正なファイル名です.\n");
  EXPECT_EQ(sandbox.Files(), std::vector<std::string>{"d.txt"});
}

// Means near the top of the 80-bit range: the F statistic's sums overflow. The run ends with a
// message naming the computation, and leaves no report.
TEST(CliBadInputTest, FloatingPointFaultInAStage) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", "2\r\n10\r\n2\r\na\r\n1E3000\r\nb\r\n2E3000\r\n");
  const CliResult result = sandbox.Run({"d.txt", "--output", "r.txt"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("(F test statistic)"), std::string::npos) << result.err;
  EXPECT_EQ(sandbox.Files(), std::vector<std::string>{"d.txt"});
}

// A data file as another program writes it: LF line ends, no final line end, Shift-JIS
// double-byte labels, a label longer than 10 bytes, means that need the exponent form.
TEST(CliDataSectionTest, FilesOfOtherPrograms) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", "2.5\n10\n3\n" + Cp932(" 日本 ") +
                                    "\n1.5e3\nVeryLongLabel\n-0.000012345\nx\n123456789");
  const CliResult result = sandbox.Run({"d.txt", "--output", "r.txt"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string expected =
      Cp932("データ ＝\r\n\r\n条件  1" + Blanks(6) + "日本" + Blanks(11) +
            "1500\r\n条件  2VeryLongLabel" + Blanks(5) + "-1.2345E-5\r\n条件  3" + Blanks(9) + "x" +
            Blanks(7) + "1.2346E8\r\n\r\nN = 10\r\n\r\nMSWG = 2.5\r\n");
  EXPECT_EQ(ReadBytes(sandbox / "r.txt").substr(0, expected.size()), expected);
}

// No file a run writes may be a file it reads or another file it writes, in any mode, under any
// name (a symbolic or hard link, another path, a dangling link to a file not there yet): the
// run is refused before anything is read or written, with a message naming both (exit 2).
TEST(CliOutputTest, NoFileWrittenIsOneReadOrAnotherWritten) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "m.txt", kGoodData);
  WriteBytes(sandbox / "x.csv", "A,1\r\nA,2\r\nB,3\r\nB,5\r\n");
  WriteBytes(sandbox / "old.txt", "old\r\n");
  std::filesystem::create_directory(sandbox / "sub");
  std::filesystem::create_symlink("m.txt", sandbox / "link.txt");
  std::filesystem::create_symlink("x.csv", sandbox / "link.csv");
  std::filesystem::create_symlink("new.txt", sandbox / "dangling.txt");
  std::filesystem::create_hard_link(sandbox / "m.txt", sandbox / "sub" / "hard.txt");
  const auto before = FolderContents(sandbox.dir());
  const std::string report = "; the report would replace ";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"m.txt", "--output", "m.txt"},
       "--output m.txt is the same file as DATAFILE m.txt" + report + "the data file"},
      {{"m.txt", "--output", "./sub/../m.txt"},
       "--output ./sub/../m.txt is the same file as DATAFILE m.txt" + report + "the data file"},
      {{"m.txt", "--output", "link.txt"},
       "--output link.txt is the same file as DATAFILE m.txt" + report + "the data file"},
      {{"link.txt", "--output", "sub/hard.txt", "--alpha", "abc"},
       "--output sub/hard.txt is the same file as DATAFILE link.txt" + report + "the data file"},
      {{"m.txt", "--output", "r.txt", "--json", "./r.txt"},
       "--json ./r.txt is the same file as --output r.txt; the JSON results would replace the "
       "report"},
      {{"m.txt", "--output", "old.txt", "--json", "sub/hard.txt"},
       "--json sub/hard.txt is the same file as DATAFILE m.txt; the JSON results would replace "
       "the data file"},
      {{"--raw", "x.csv", "--write-data", "link.csv"},
       "--write-data link.csv is the same file as --raw x.csv; the data file would replace the "
       "CSV file"},
      {{"--raw", "link.csv", "--output", "x.csv"},
       "--output x.csv is the same file as --raw link.csv" + report + "the CSV file"},
      {{"--raw", "x.csv", "--write-data", "same.txt", "--output", "same.txt"},
       "--output same.txt is the same file as --write-data same.txt" + report + "the data file"},
      {{"--raw", "x.csv", "--write-data", "dangling.txt", "--output", "new.txt"},
       "--output new.txt is the same file as --write-data dangling.txt" + report + "the data file"},
      {{"--raw", "x.csv", "--write-data", "w.txt", "--output", "old.txt", "--json", "old.txt"},
       "--json old.txt is the same file as --output old.txt; the JSON results would replace the "
       "report"},
      {{"--raw", "x.csv", "--write-data", "old.txt", "--output", "r.txt", "--json", "old.txt"},
       "--json old.txt is the same file as --write-data old.txt; the JSON results would replace "
       "the data file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CliResult result = sandbox.Run(c.args);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, "regwfq-cli: " + c.message + ". Choose another file.\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(FolderContents(sandbox.dir()), before);
  }
}

// The report goes through a symbolic link to the file it leads to; the link stays a link.
TEST(CliOutputTest, OutputThroughASymbolicLink) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", kGoodData);
  WriteBytes(sandbox / "old.txt", "old");
  std::filesystem::create_symlink("old.txt", sandbox / "r.txt");
  const CliResult result = sandbox.Run({"d.txt", "--output", "r.txt"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "Calculation ended...Output File = " + (sandbox / "r.txt").string() + "\n");
  EXPECT_TRUE(std::filesystem::is_symlink(sandbox / "r.txt"));
  EXPECT_EQ(ReadBytes(sandbox / "old.txt").substr(0, 11), Cp932("データ ＝\r\n"));
  EXPECT_EQ(sandbox.Files(), (std::vector<std::string>{"d.txt", "old.txt", "r.txt"}));
}

// 1000 conditions at 0.1 %: some two seconds of q searches. SIGTERM or SIGINT once the searches
// have started ends the run within a moment: exit 128 + the signal, the old report as it was, no
// temporary file.
TEST(CliInterruptTest, SignalDuringARunLeavesTheOldReport) {
  std::string data = "2\r\n3\r\n1000\r\n";
  for (int i = 1; i <= 1000; ++i) {
    const std::string number = std::to_string(i);
    data.append("c").append(number).append("\r\n").append(number).append("\r\n");
  }
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    CliSandbox sandbox;
    WriteBytes(sandbox / "d.txt", data);
    WriteBytes(sandbox / "r.txt", "the report of yesterday\r\n");
    const auto before = FolderContents(sandbox.dir());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = sandbox.Start({"d.txt", "--alpha", "0.1", "--output", "r.txt", "--log"});
    // The q searches log their steps.
    bool started = false;
    while (!started && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      started = ReadBytes(sandbox / ".stderr").find("CumTukeyEN") != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(started);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into the searches
    kill(pid, signal_number);
    const CliResult result = sandbox.Wait(pid);
    EXPECT_EQ(result.exit_code, 128 + signal_number) << result.err;
    EXPECT_TRUE(result.err.ends_with("Interrupted; no file was written\n")) << result.err;
    EXPECT_EQ(FolderContents(sandbox.dir()), before);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }
}

// Reference values from SciPy 1.10 (studentized_range.isf(0.05, 3, 20), f.isf(0.05, 4, 35)),
// which hold some 14 digits there.
TEST(CliCriticalValueTest, PrintsTheValueWithFifteenDigits) {
  CliSandbox sandbox;
  CliResult result = sandbox.Run({"--q", "3", "20"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(NearRel(3.57793472522013L, std::strtold(result.out.c_str(), nullptr), 1e-13L));
  ASSERT_FALSE(result.out.empty());
  EXPECT_EQ(result.out.back(), '\n');
  std::size_t digits = 0;
  for (char ch : result.out) digits += (ch >= '0' && ch <= '9') ? 1 : 0;
  EXPECT_LE(digits, 15u) << result.out;

  result = sandbox.Run({"--f", "4", "35", "--alpha", "5", "--log"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(NearRel(2.641465186128566L, std::strtold(result.out.c_str(), nullptr), 1e-13L));
  EXPECT_EQ(result.err.rfind("Calculation Started\n", 0), 0u) << result.err;
  // Typed in full width, as a Japanese input method does by default: read as the same numbers.
  const CliResult full_width = sandbox.Run({"--f", "４", "３５", "--alpha", "５"});
  EXPECT_EQ(full_width.exit_code, 0) << full_width.err;
  EXPECT_EQ(full_width.out, result.out);
}

TEST(CliCriticalValueTest, BadArguments) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--q", "1", "20"}, "R must be an integer of at least 2: '1'\n"},
      {{"--q", "3.5", "20"}, "R must be an integer of at least 2: '3.5'\n"},
      {{"--q", "3", "0"}, "NU must be an integer of at least 1: '0'\n"},
      {{"--q", "3", "x"}, "NU must be an integer of at least 1: 'x'\n"},
      {{"--f", "0", "5"}, "DF1 must be an integer of at least 1: '0'\n"},
      {{"--f", "1", "99999999999"}, "DF2 must be an integer of at least 1: '99999999999'\n"},
      {{"--q", "3", "20", "--alpha", "0"},
       "Alpha(%) must be greater than 0 and less than 100: '0'\n"},
      {{"--f", "2", "20", "--alpha", "100"},
       "Alpha(%) must be greater than 0 and less than 100: '100'\n"},
      {{"--q", "3", "20", "--alpha", "abc"}, "'abc' は浮動小数点数ではありません.\n"},
  };
  CliSandbox sandbox;
  for (const Case& c : cases) {
    const CliResult result = sandbox.Run(c.args);
    EXPECT_EQ(result.exit_code, 1) << ::testing::PrintToString(c.args);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace regwfq::cli_testing
