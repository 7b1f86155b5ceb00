// regwfq-cli --raw: the ANOVA table of raw observations, the data file, the report, refusals.
#include <gtest/gtest.h>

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
    const CliResult r =
        sandbox.Run({"--raw", kNistDir + name + ".csv", "--write-data", "data.txt"});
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
  const CliResult r = sandbox.Run({"--raw", kNistDir + "SmLs07.csv", "--write-data", "data.txt",
                                   "--alpha", "1", "--output", "raw-report.txt"});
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
