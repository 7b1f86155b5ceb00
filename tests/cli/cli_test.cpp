// regwfq-cli's contract: exit codes, messages, the files it leaves, and the data section of
// data files written by other programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_runner.h"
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

// Bad inputs: the window's message on standard error, exit 1, and the files as the window
// leaves them: no report at all for a bad MSWG, N or mean, the data section up to "N = "
// for a bad alpha (alpha is read only after the report was created).
TEST(CliBadInputTest, MessagesAndFilesLeft) {
  struct Case {
    const char* what;
    std::string data;
    std::string alpha;
    std::string err;
    bool report_left;
  };
  const std::vector<Case> cases = {
      {"MSWG not a number", "abc\r\n10\r\n2\r\na\r\n3\r\nb\r\n5\r\n", "5",
       "'abc' は浮動小数点数ではありません.\n", false},
      {"MSWG zero", "0\r\n10\r\n2\r\na\r\n3\r\nb\r\n5\r\n", "5",
       "MSWG must be greater than 0: '0'\n", false},
      {"N not an integer", "2\r\nten\r\n2\r\na\r\n3\r\nb\r\n5\r\n", "5",
       "Possible Error ===>  N = ten\n", false},
      {"N of 1", "2\r\n1\r\n2\r\na\r\n3\r\nb\r\n5\r\n", "5", "N must be at least 2: '1'\n", false},
      {"mean not a number", "2\r\n10\r\n2\r\na\r\n3\r\nb\r\n1,5\r\n", "5",
       "Possible Error ===>  Cells[2,2] = 1,5\n", false},
      {"empty mean", "2\r\n10\r\n2\r\na\r\n\r\nb\r\n5\r\n", "5",
       "Possible Error ===>  Cells[1,2] = \n", false},
      {"one condition", "2\r\n10\r\n1\r\na\r\n3\r\n", "5",
       "The number of conditions must be at least 2: 1\n", false},
      {"alpha not a number", kGoodData, "abc", "'abc' は浮動小数点数ではありません.\n", true},
      {"alpha of 100", kGoodData, "100",
       "Alpha(%) must be greater than 0 and less than 100: '100'\n", true},
      {"alpha of 0", kGoodData, "0", "Alpha(%) must be greater than 0 and less than 100: '0'\n",
       true},
  };
  const std::string data_lines = Cp932("データ ＝") + "\r\n\r\n" + Cp932("条件  1") + Blanks(9) +
                                 "a" + Blanks(14) + "3\r\n" + Cp932("条件  2") + Blanks(9) + "b" +
                                 Blanks(14) + "5\r\n\r\nN = 10\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliSandbox sandbox;
    WriteBytes(sandbox / "d.txt", c.data);
    const CliResult result = sandbox.Run({"d.txt", "--alpha", c.alpha, "--output", "r.txt"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
    if (c.report_left) {
      EXPECT_EQ(ReadBytes(sandbox / "r.txt"), data_lines);
    } else {
      EXPECT_EQ(sandbox.Files(), std::vector<std::string>{"d.txt"});
    }
  }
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
// message naming the computation, and the report keeps the lines written before it.
TEST(CliBadInputTest, FloatingPointFaultInAStage) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", "2\r\n10\r\n2\r\na\r\n1E3000\r\nb\r\n2E3000\r\n");
  const CliResult result = sandbox.Run({"d.txt", "--output", "r.txt"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("(F test statistic)"), std::string::npos) << result.err;
  const std::string report = ReadBytes(sandbox / "r.txt");
  const std::string tail = "\r\nN = 10\r\n\r\nMSWG = 2\r\n";
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

// A data file as another program writes it: LF line ends, no final line end, Shift-JIS
// double-byte labels, a label longer than 10 bytes, means that need the exponent form. A bad
// alpha stops the run right after the "N = " line, so no search runs.
TEST(CliDataSectionTest, FilesOfOtherPrograms) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", "2.5\n10\n3\n" + Cp932(" 日本 ") +
                                    "\n1.5e3\nVeryLongLabel\n-0.000012345\nx\n123456789");
  const CliResult result = sandbox.Run({"d.txt", "--alpha", "?", "--output", "r.txt"});
  EXPECT_EQ(result.exit_code, 1);
  const std::string expected =
      Cp932("データ ＝\r\n\r\n条件  1" + Blanks(6) + "日本" + Blanks(11) +
            "1500\r\n条件  2VeryLongLabel" + Blanks(5) + "-1.2345E-5\r\n条件  3" + Blanks(9) + "x" +
            Blanks(7) + "1.2346E8\r\n\r\nN = 10\r\n");
  EXPECT_EQ(ReadBytes(sandbox / "r.txt"), expected);
}

// Reference values from SciPy 1.10 (studentized_range.isf(0.05, 3, 20),
// f.isf(0.05, 4, 35)); the searches reach about 10 significant digits.
TEST(CliCriticalValueTest, PrintsTheValueWithFifteenDigits) {
  CliSandbox sandbox;
  CliResult result = sandbox.Run({"--q", "3", "20"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(NearRel(3.577934725L, std::strtold(result.out.c_str(), nullptr), 1e-9L));
  ASSERT_FALSE(result.out.empty());
  EXPECT_EQ(result.out.back(), '\n');
  std::size_t digits = 0;
  for (char ch : result.out) digits += (ch >= '0' && ch <= '9') ? 1 : 0;
  EXPECT_LE(digits, 15u) << result.out;

  result = sandbox.Run({"--f", "4", "35", "--alpha", "5", "--log"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(NearRel(2.641465186128566L, std::strtold(result.out.c_str(), nullptr), 1e-9L));
  EXPECT_EQ(result.err.rfind("Calculation Started\n", 0), 0u) << result.err;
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
