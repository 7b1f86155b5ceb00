// regwfq-cli --summary and --json on real runs: the JSON read back and held against the report
// it came with, and the subsets and letters worked out again from the report's own verdicts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "formats/cp932.h"
#include "formats/number_text.h"

namespace regwfq::cli_testing {
namespace {

using Json = nlohmann::json;

std::string GoldenPath(const std::string& file) {
  return std::string(REGWFQ_TEST_DATA_DIR) + "/golden/" + file;
}

std::vector<std::string> ReportLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(formats::Cp932ToUtf8(ReadBytes(path)));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Shown(const Json& number, int precision) {
  return formats::RealToText(number.get<double>(), precision);
}

struct QLine {
  int L, R, low_cond, high_cond;
  std::string q, verdict;
};

// The report's "q statistics" lines, and every number the JSON must agree with.
void ExpectJsonAgreesWithReport(const Json& json, const std::vector<std::string>& report,
                                const std::vector<std::string>& labels) {
  const std::regex f_line(R"(F     = (\S+)    df1 = (\d+)   df2 = (\d+))");
  const std::regex r_line(R"(r = +(\d+)   q = (\S+)    Alpha = (\S+)%)");
  const std::regex q_line(
      R"(<L,R> = <(\d+),(\d+)> --> <<Mean\[(\d+)\],Mean\[(\d+)\]>   q = (\S+)  ==> (\w+)  r = \d+)");
  std::vector<std::smatch> r_lines;
  std::vector<QLine> q_lines;
  bool significant = false;
  for (const std::string& line : report) {
    std::smatch m;
    if (std::regex_match(line, m, f_line)) {
      EXPECT_EQ(Shown(json["f_test"]["critical"], 4), m[1]);
      EXPECT_EQ(json["f_test"]["df1"], std::stoi(m[2]));
      EXPECT_EQ(json["f_test"]["df2"], std::stoi(m[3]));
      EXPECT_EQ(json["nu"], std::stoi(m[3]));
    } else if (line.rfind("F test statistic = ", 0) == 0) {
      EXPECT_EQ(Shown(json["f_test"]["statistic"], 5), line.substr(19));
    } else if (line.rfind("Alpha = ", 0) == 0) {
      EXPECT_EQ(Shown(json["alpha_percent"], 2) + "%", line.substr(8));
    } else if (line.rfind("MSWG = ", 0) == 0) {
      EXPECT_EQ(Shown(json["mswg"], 5), line.substr(7));
    } else if (line.rfind("N = ", 0) == 0) {
      EXPECT_EQ(json["n"], std::stoi(line.substr(4)));
    } else if (line == "The Omnibus F test is Significant.") {
      significant = true;
    } else if (std::regex_match(line, m, r_line)) {
      r_lines.push_back(m);
    } else if (std::regex_match(line, m, q_line)) {
      q_lines.push_back(
          {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), m[5], m[6]});
    }
  }
  EXPECT_EQ(json["f_test"]["significant"], significant);

  // The last A - 1 "r = " lines hold the values used (raised ones when any were).
  const std::size_t sizes = json["ranges"].size();
  ASSERT_EQ(sizes, significant ? labels.size() - 1 : 0u);
  ASSERT_TRUE(r_lines.size() == sizes || r_lines.size() == 2 * sizes);
  for (std::size_t i = 0; i < sizes; ++i) {
    const std::smatch& used = r_lines[r_lines.size() - sizes + i];
    const Json& range = json["ranges"][i];
    EXPECT_EQ(range["size"], std::stoi(used[1]));
    EXPECT_EQ(Shown(range["q_critical"], 5), used[2]);
    EXPECT_EQ(Shown(range["q_sought"], 5), r_lines[i][2]);
    EXPECT_EQ(Shown(range["alpha_percent"], 5), used[3]);
    EXPECT_EQ(range["raised"], r_lines[i][2] != used[2]);
  }

  ASSERT_EQ(json["comparisons"].size(), q_lines.size());
  for (std::size_t i = 0; i < q_lines.size(); ++i) {
    const Json& c = json["comparisons"][i];
    EXPECT_EQ(c["positions"], Json({q_lines[i].L, q_lines[i].R}));
    EXPECT_EQ(c["low"], labels[static_cast<std::size_t>(q_lines[i].low_cond) - 1]);
    EXPECT_EQ(c["high"], labels[static_cast<std::size_t>(q_lines[i].high_cond) - 1]);
    EXPECT_EQ(Shown(c["q"], 4), q_lines[i].q);
    EXPECT_EQ(c["verdict"], q_lines[i].verdict);
  }

  // Subsets and letters again from the report alone: the ordered labels come from the
  // condition numbers of the q lines (or the JSON's order when no range was tested), and a
  // range of positions belongs together unless its own line says SIG.
  const int a = static_cast<int>(labels.size());
  std::vector<std::string> ordered(static_cast<std::size_t>(a));
  for (const Json& c : json["conditions"]) {
    ordered[c["position"].get<std::size_t>() - 1] = c["label"];
  }
  std::map<std::pair<int, int>, bool> sig;
  for (const QLine& q : q_lines) {
    sig[{q.L, q.R}] = q.verdict == "SIG";
    ordered[static_cast<std::size_t>(q.L) - 1] = labels[static_cast<std::size_t>(q.low_cond) - 1];
    ordered[static_cast<std::size_t>(q.R) - 1] = labels[static_cast<std::size_t>(q.high_cond) - 1];
  }
  const auto together = [&](int l, int r) { return l == r || !significant || !sig[{l, r}]; };
  Json subsets = Json::array();
  std::map<std::string, std::string> letters;
  for (int l = 1; l <= a; ++l) {
    for (int r = l; r <= a; ++r) {
      if (!together(l, r)) continue;
      bool maximal = true;
      for (int l2 = 1; l2 <= l; ++l2) {
        for (int r2 = r; r2 <= a; ++r2) {
          if ((l2 != l || r2 != r) && together(l2, r2)) maximal = false;
        }
      }
      if (!maximal) continue;
      const std::string letter(1, static_cast<char>('a' + subsets.size()));
      Json members = Json::array();
      for (int p = l; p <= r; ++p) {
        members.push_back(ordered[static_cast<std::size_t>(p) - 1]);
        letters[ordered[static_cast<std::size_t>(p) - 1]] += letter;
      }
      subsets.push_back(members);
    }
  }
  EXPECT_EQ(json["subsets"], subsets);
  for (const auto& [label, expected] : letters)
    EXPECT_EQ(json["letters"][label], expected) << label;
  EXPECT_EQ(json["letters"].size(), letters.size());
}

std::vector<std::string> DataFileLabels(const std::string& path) {
  std::vector<std::string> lines = ReportLines(path);
  std::vector<std::string> labels;
  for (std::size_t i = 3; i + 1 < lines.size() + 1 && labels.size() < std::stoul(lines[2]);
       i += 2) {
    labels.push_back(lines[i]);
  }
  return labels;
}

struct CliCase {
  const char* name;
  const char* alpha;
};

void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

class ResultsCliTest : public ::testing::TestWithParam<CliCase> {};

// The report stays byte for byte the golden one, and the JSON agrees with it.
TEST_P(ResultsCliTest, JsonAgreesWithTheReportAndTheReportIsUnchanged) {
  const CliCase& c = GetParam();
  CliSandbox sandbox;
  const std::string data = GoldenPath(std::string(c.name) + ".txt");
  const CliResult result = sandbox.Run(
      {data, "--alpha", c.alpha, "--output", "report.txt", "--json", "results.json", "--summary"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadBytes(sandbox / "report.txt"),
            ReadBytes(GoldenPath(std::string(c.name) + ".expected")));
  EXPECT_NE(result.out.find("\nHomogeneous subsets\n"), std::string::npos) << result.out;
  const Json json = Json::parse(ReadBytes(sandbox / "results.json"));
  ExpectJsonAgreesWithReport(json, ReportLines(sandbox / "report.txt"), DataFileLabels(data));
  EXPECT_EQ(sandbox.Files(), (std::vector<std::string>{"report.txt", "results.json"}));
}

// howell: NSIGI inside NSIG, two subsets; not_significant: no step-down, one subset;
// two_conditions: A = 2 and double-byte labels. The larger golden cases run many searches and
// are left to the golden report test.
INSTANTIATE_TEST_SUITE_P(Golden, ResultsCliTest,
                         ::testing::Values(CliCase{"howell", "5"}, CliCase{"not_significant", "1"},
                                           CliCase{"two_conditions", "2.5"}),
                         [](const ::testing::TestParamInfo<CliCase>& info) {
                           return std::string(info.param.name);
                         });

// Means 0, 0.8, 1.6 with standard error sqrt(0.1): each pair's q = 2.53 is below q(2, 27) =
// 2.90, the full range's 5.06 above, so two subsets overlap in the middle mean. Labels of six,
// four and two columns must line up in the summary, whatever the locale.
TEST(ResultsCliSummaryTest, OverlappingSubsetsLineUpWithJapaneseLabels) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt",
             formats::Utf8ToCp932("1\r\n10\r\n3\r\n対照群\r\n0\r\n薬Ａ\r\n0.8\r\nｶﾅ\r\n1.6\r\n"));
  const std::string expected_summary =
      "\n"
      "F(2, 27) = 6.40, p = .005, η² = .32\n"
      "\n"
      "Conditions in ascending order of mean (means sharing a letter do not differ)\n"
      "\n"
      "  Label   Mean  Letters\n"
      "  対照群     0  a\n"
      "  薬Ａ     0.8  ab\n"
      "  ｶﾅ       1.6  b\n"
      "\n"
      "Homogeneous subsets\n"
      "\n"
      "  a  対照群, 薬Ａ\n"
      "  b  薬Ａ, ｶﾅ\n"
      "\n"
      "Pairs that differ\n"
      "\n"
      "  Lower   Higher     q         p  p adjusted\n"
      "  対照群  ｶﾅ      5.06  0.003703    0.005309\n";
  const std::string final_message =
      "Calculation ended...Output File = " + (sandbox / "r.txt").string() + "\n";
  const char* const old_lc_all = std::getenv("LC_ALL");
  const std::string kept = old_lc_all != nullptr ? old_lc_all : "";
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    setenv("LC_ALL", locale, 1);
    const CliResult result =
        sandbox.Run({"d.txt", "--output", "r.txt", "--summary", "--json", "r.json"});
    if (old_lc_all != nullptr) {
      setenv("LC_ALL", kept.c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, final_message + expected_summary);
    const Json json = Json::parse(ReadBytes(sandbox / "r.json"));
    EXPECT_EQ(json["letters"], Json::parse(R"({"対照群":"a","薬Ａ":"ab","ｶﾅ":"b"})"));
    ExpectJsonAgreesWithReport(json, ReportLines(sandbox / "r.txt"), {"対照群", "薬Ａ", "ｶﾅ"});
  }
}

// A JSON file that cannot be made is found before the run, which then writes nothing; a run
// that fails keeps the old JSON.
TEST(ResultsCliJsonTest, UnwritableJsonFailsAtOnceAndAFailedRunKeepsTheOldJson) {
  CliSandbox sandbox;
  WriteBytes(sandbox / "d.txt", "2\r\n10\r\n2\r\na\r\n3\r\nb\r\n5\r\n");
  const CliResult missing_folder =
      sandbox.Run({"d.txt", "--output", "r.txt", "--json", "no/such/folder/r.json"});
  EXPECT_EQ(missing_folder.exit_code, 1);
  EXPECT_EQ(missing_folder.err, "no/such/folder/r.json: 不正なファイル名です.\n");
  EXPECT_EQ(missing_folder.out, "");

  WriteBytes(sandbox / "old.json", "{\"kept\": true}\n");
  WriteBytes(sandbox / "bad.txt", "2\r\n1\r\n2\r\na\r\n3\r\nb\r\n5\r\n");  // N = 1
  const CliResult bad = sandbox.Run({"bad.txt", "--output", "r2.txt", "--json", "old.json"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(ReadBytes(sandbox / "old.json"), "{\"kept\": true}\n");
  EXPECT_EQ(sandbox.Files(), (std::vector<std::string>{"bad.txt", "d.txt", "old.json"}));
}

TEST(ResultsCliJsonTest, OptionsOutsideAnAnalysisOrOverItsFilesAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"d.txt", "--output", "r.txt", "--json", "r.txt"},
      {"d.txt", "--output", "r.txt", "--json", "./d.txt"},
      {"d.txt", "--output", "r.txt", "--json", ""},
      {"--q", "3", "20", "--summary"},
      {"--f", "1", "2", "--json", "f.json"},
  };
  for (const auto& args : cases) {
    CliSandbox sandbox;
    WriteBytes(sandbox / "d.txt", "2\r\n10\r\n2\r\na\r\n3\r\nb\r\n5\r\n");
    const CliResult result = sandbox.Run(args);
    EXPECT_EQ(result.exit_code, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(sandbox.Files(), std::vector<std::string>{"d.txt"});
  }
}

}  // namespace
}  // namespace regwfq::cli_testing
