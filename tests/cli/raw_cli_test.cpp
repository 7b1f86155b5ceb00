// regwfq-cli --raw: the ANOVA table of raw observations, the data file, the report, refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "common/near.h"

namespace regwfq::cli_testing {
namespace {

const std::string kNistDir = std::string(REGWFQ_TEST_DATA_DIR) + "/nist_raw/";

// The table's rows by their first word, as the whitespace-separated words after it.
std::map<std::string, std::vector<std::string>> TableRows(const std::string& out) {
  std::map<std::string, std::vector<std::string>> rows;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string first, word;
    words >> first;
    while (words >> word) rows[first].push_back(word);
  }
  return rows;
}

long double Number(const std::string& text) { return std::strtold(text.c_str(), nullptr); }

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The two-column sets give a treatment code and a response per line, which fits the wide
// layout too, so they are read with --layout long; the others have a column per treatment.
std::vector<std::string> NistArguments(const std::string& name) {
  const std::string path = kNistDir + name + ".csv";
  std::ifstream in(path);
  std::string first;
  std::getline(in, first);
  std::vector<std::string> args = {"--raw", path};
  if (std::count(first.begin(), first.end(), ',') == 1) {
    args.insert(args.end(), {"--layout", "long"});
  }
  return args;
}

// Every NIST StRD one-way set: the printed table agrees with the certified values (15 digits
// printed, 12 asked for; the certified values are rounded to 15), and the data file holds
// N, k and MSWG as integers and 21-digit texts.
TEST(CliRawTest, NistSetsGiveTheCertifiedTableAndTheirDataFile) {
  std::ifstream in(kNistDir + "certified.txt");
  std::string line;
  int sets = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream w(line);
    std::string name, db, sb, mb, f, dw, sw, mw;
    w >> name >> db >> sb >> mb >> f >> dw >> sw >> mw;
    SCOPED_TRACE(name);
    ++sets;
    CliSandbox sandbox;
    std::vector<std::string> args = NistArguments(name);
    args.insert(args.end(), {"--write-data", "data.txt"});
    const CliResult r = sandbox.Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto rows = TableRows(r.out);
    ASSERT_EQ(rows["Between"].size(), 4u) << r.out;
    ASSERT_EQ(rows["Within"].size(), 3u) << r.out;
    ASSERT_EQ(rows["Total"].size(), 2u) << r.out;
    EXPECT_EQ(rows["Source"], (std::vector<std::string>{"SS", "df", "MS", "F"}));
    EXPECT_TRUE(NearRel(Number(sb), Number(rows["Between"][0]), 1e-14L));
    EXPECT_EQ(rows["Between"][1], db);
    EXPECT_TRUE(NearRel(Number(mb), Number(rows["Between"][2]), 1e-14L));
    EXPECT_TRUE(NearRel(Number(f), Number(rows["Between"][3]), 1e-14L));
    EXPECT_TRUE(NearRel(Number(sw), Number(rows["Within"][0]), 1e-14L));
    EXPECT_EQ(rows["Within"][1], dw);
    EXPECT_TRUE(NearRel(Number(mw), Number(rows["Within"][2]), 1e-14L));
    EXPECT_TRUE(NearRel(Number(sb) + Number(sw), Number(rows["Total"][0]), 1e-14L));

    const std::vector<std::string> data = Lines(ReadBytes(sandbox / "data.txt"));
    ASSERT_GE(data.size(), 3u);
    EXPECT_TRUE(NearRel(Number(mw), Number(data[0]), 1e-14L)) << data[0];
    const long k = std::stol(db) + 1;
    EXPECT_EQ(data[1], std::to_string((std::stol(dw) + k) / k));  // N = df within / k + 1
    EXPECT_EQ(data[2], std::to_string(k));
    EXPECT_EQ(data.size(), 3u + 2u * static_cast<std::size_t>(k));
    EXPECT_EQ(data[3], "1");
  }
  EXPECT_EQ(sets, 11);
}

// SmLs07 (13 constant leading digits): MSWG and the means in the data file read back as the
// nearest 80-bit values of the exact 0.01 and 1000000000000.4, and the report equals the one of
// the same numbers given as a data file.
TEST(CliRawTest, DataFileAndReportOfAHardSet) {
  CliSandbox sandbox;
  std::vector<std::string> args = NistArguments("SmLs07");
  args.insert(args.end(),
              {"--write-data", "data.txt", "--alpha", "1", "--output", "raw-report.txt"});
  const CliResult r = sandbox.Run(args);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> data = Lines(ReadBytes(sandbox / "data.txt"));
  ASSERT_EQ(data.size(), 21u);
  EXPECT_EQ(Number(data[0]), 0.01L) << data[0];
  EXPECT_EQ(data[1], "21");
  EXPECT_EQ(data[2], "9");
  EXPECT_EQ(data[3], "1");
  EXPECT_EQ(Number(data[4]), 1000000000000.4L) << data[4];
  EXPECT_EQ(data[4].size(), 22u) << "21 digits and the point";
  const CliResult from_file =
      sandbox.Run({"data.txt", "--alpha", "1", "--output", "file-report.txt"});
  ASSERT_EQ(from_file.exit_code, 0) << from_file.err;
  EXPECT_EQ(ReadBytes(sandbox / "raw-report.txt"), ReadBytes(sandbox / "file-report.txt"));
  EXPECT_NE(r.out.find("Calculation ended"), std::string::npos);
}

TEST(CliRawTest, ARefusedFileWritesNothing) {
  const struct {
    const char* name;
    const char* bytes;
    const char* message_part;
  } cases[] = {
      {"unequal groups", "A,1\r\nA,2\r\nB,3\r\nB,4\r\nB,5\r\n", "'A' 2, 'B' 3"},
      {"not a number", "g,v\r\nA,1\r\nA,x\r\nB,3\r\nB,4\r\n", "Line 3, column 2"},
      {"one group", "A,1\r\nA,2\r\n", "only one group"},
      {"a group of one value", "A,1\r\nA,2\r\nB,3\r\n", "'B' has 1"},
      {"label CP932 cannot hold", "A,1\r\nA,2\r\n😀,3\r\n😀,4\r\n", "CP932"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CliSandbox sandbox;
    WriteBytes(sandbox / "raw.csv", c.bytes);
    WriteBytes(sandbox / "old.txt", "old contents\r\n");
    const CliResult r =
        sandbox.Run({"--raw", "raw.csv", "--write-data", "old.txt", "--output", "report.txt"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.message_part), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadBytes(sandbox / "old.txt"), "old contents\r\n");
    EXPECT_FALSE(std::filesystem::exists(sandbox / "report.txt"));
  }
}

// Control,Treatment / 1,3 / 1,4 / 2,5 / 2,6: two groups of four scores, or groups 1 and 2 of two?
// Without --layout the file is refused naming both readings; with it, read as asked. A file
// whose first column holds words is read without being asked.
TEST(CliRawTest, ATwoColumnFileOfNumbersNeedsALayout) {
  const std::string kBoth = "Control,Treatment\r\n1,3\r\n1,4\r\n2,5\r\n2,6\r\n";
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> layout;
    int exit_code;
    std::vector<std::string> out_parts;  // in this order
    std::vector<std::string> err_parts;
  } cases[] = {
      {"both readings, none chosen",
       kBoth,
       {},
       1,
       {},
       {"the file can be read in two ways",
        "  --layout long, one value per line (group label, value): 2 groups, '1' (n = 2, mean "
        "3.5), '2' (n = 2, mean 5.5)\n",
        "  --layout wide, one column per group (labels in the first line): 2 groups, 'Control' "
        "(n = 4, mean 1.5), 'Treatment' (n = 4, mean 4.5)\n",
        "Give --layout long or --layout wide to choose.\n"}},
      {"wide chosen",
       kBoth,
       {"--layout", "wide"},
       0,
       {"Groups, read as one column per group (labels in the first line):\n", "Control    4  1.5\n",
        "Treatment  4  4.5\n", "Between  18 ", "Within   6 "},
       {}},
      {"long chosen",
       kBoth,
       {"--layout", "long"},
       0,
       {"Groups, read as one value per line (group label, value):\n", "1      2  3.5\n",
        "2      2  5.5\n", "Between  4 ", "Within   1 "},
       {}},
      {"only the wide reading works, still not guessed",
       "A,B\n1.5,3\n2.5,4\n3.5,5\n",
       {},
       1,
       {},
       {"--layout long, one value per line (group label, value): Every group needs at least 2 "
        "values: '1.5' has 1",
        "--layout wide, one column per group (labels in the first line): 2 groups, 'A' (n = 3"}},
      {"words in the first column",
       "g,v\nA,1\nA,2\nB,3\nB,4\n",
       {},
       0,
       {"Groups, read as one value per line (group label, value):\nGroup  n  Mean\n",
        "A      2  1.5\nB      2  3.5\n\nSource"},
       {}},
      {"three columns",
       "A,B,C\n1,2,3\n2,3,5\n",
       {},
       0,
       {"read as one column per group", "A      2  1.5\n", "C      2  4\n"},
       {}},
      {"decimal commas",
       "A,B\n\"1,5\",\"2,5\"\n\"3,5\",\"4,5\"\n",
       {},
       1,
       {},
       {"'1,5' is not a number (the decimal separator is '.')"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CliSandbox sandbox;
    WriteBytes(sandbox / "raw.csv", c.bytes);
    WriteBytes(sandbox / "old.txt", "old contents\r\n");
    std::vector<std::string> args = {"--raw", "raw.csv", "--write-data", "old.txt"};
    args.insert(args.end(), c.layout.begin(), c.layout.end());
    const CliResult r = sandbox.Run(args);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    std::size_t at = 0;
    for (const std::string& part : c.out_parts) {
      at = r.out.find(part, at);
      EXPECT_NE(at, std::string::npos) << part << "\nin\n" << r.out;
    }
    for (const std::string& part : c.err_parts) {
      EXPECT_NE(r.err.find(part), std::string::npos) << part << "\nin\n" << r.err;
    }
    if (c.exit_code != 0) {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(ReadBytes(sandbox / "old.txt"), "old contents\r\n");
    }
  }
}

// What regwfq-cli prints of a file's content is escaped and bounded: an escape sequence, BEL or
// NUL never reaches the terminal, nor a line of megabytes.
TEST(CliRawTest, HostileCellsAreEchoedEscaped) {
  const struct {
    const char* name;
    std::string cell;
    const char* echoed;
  } cases[] = {
      {"clear screen and bell", "x\x1B[2J\x07y", "'x\\x1B[2J\\x07y' is not a number"},
      {"NUL", std::string("x\0y", 3), "'x\\x00y' is not a number"},
      {"a line of megabytes", std::string(30'000'000, 'z'), "'zzzzzzzzzz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CliSandbox sandbox;
    WriteBytes(sandbox / "raw.csv", "A,B,C\n1,2,3\n4,5," + c.cell + "\n");
    const CliResult r = sandbox.Run({"--raw", "raw.csv"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.echoed), std::string::npos) << r.err.substr(0, 300);
    EXPECT_EQ(r.err.find_first_of(std::string("\x1B\x07\0", 3)), std::string::npos);
    EXPECT_LT(r.err.size(), 300u);
  }
}

// Inputs beyond the stated limits are refused with a message naming the limit, before memory in
// proportion to them is taken: an endless file, a line of too many cells.
TEST(CliRawTest, InputsBeyondTheLimitsAreRefused) {
  CliSandbox sandbox;
  CliResult r = sandbox.Run({"--raw", "/dev/zero", "--write-data", "d.txt"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "/dev/zero: The file is larger than 64 MiB, the most an input file may hold.\n");

  std::string cells;
  for (int i = 0; i < 5'000'000; ++i) cells += "a,";
  WriteBytes(sandbox / "raw.csv", cells + "\n");
  r = sandbox.Run({"--raw", "raw.csv", "--write-data", "d.txt"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "raw.csv: Line 1 has more than 16384 cells, the most a line may have.\n");
  EXPECT_EQ(sandbox.Files(), std::vector<std::string>{"raw.csv"});
}

TEST(CliRawTest, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"--raw"},
      {"--raw", "raw.csv", "d.txt", "--output", "r.txt"},
      {"--raw", "raw.csv", "--q", "3", "20"},
      {"d.txt", "--write-data", "w.txt", "--output", "r.txt"},
      {"--raw", "raw.csv", "--write-data", ""},
      // What only an analysis uses would be ignored without --output.
      {"--raw", "raw.csv", "--json", "j.json", "--summary"},
      {"--raw", "raw.csv", "--write-data", "w.txt", "--alpha", "1"},
      {"--raw", "raw.csv", "--log"},
      {"--raw", "raw.csv", "--layout", "diagonal"},
      {"d.txt", "--layout", "long", "--output", "r.txt"},
  };
  for (const auto& args : cases) {
    CliSandbox sandbox;
    WriteBytes(sandbox / "raw.csv", "A,1\r\nA,2\r\nB,3\r\nB,5\r\n");
    const CliResult r = sandbox.Run(args);
    EXPECT_EQ(r.exit_code, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(sandbox.Files(), std::vector<std::string>{"raw.csv"});
  }
  CliSandbox sandbox;
  const CliResult r = sandbox.Run({"--raw", "raw.csv", "--json", "j.json", "--summary"});
  EXPECT_EQ(r.err.rfind("regwfq-cli: with --raw, --summary and --json need --output REPORT\n", 0),
            0u)
      << r.err;
}

}  // namespace
}  // namespace regwfq::cli_testing
