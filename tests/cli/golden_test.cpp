// Complete analyses through regwfq-cli, compared byte for byte with reports built
// independently of the program: tests/data/golden/make_expected.py derives each expected report
// from the report's rules with exact decimal arithmetic and SciPy 1.10 critical values
// (scipy.stats.f.isf, scipy.stats.studentized_range.isf), and writes the data files too.
// Regenerate with: /usr/bin/python3 tests/data/golden/make_expected.py (and
// tests/data/nist/make_nist.py for the NIST sets)
// Each case runs A - 2 studentized-range searches (about 1-2 s each), so the cases are few.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "cli_runner.h"

namespace regwfq::cli_testing {
namespace {

struct GoldenCase {
  const char* name;
  const char* alpha;              // as in make_expected.py
  const char* folder = "golden";  // under tests/data
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name << " at " << c.alpha << " %"; }

std::string CasePath(const GoldenCase& c, const char* extension) {
  return std::string(REGWFQ_TEST_DATA_DIR) + "/" + c.folder + "/" + c.name + extension;
}

class GoldenReportTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenReportTest, ReportIsByteForByteTheExpectedOne) {
  const GoldenCase& c = GetParam();
  CliSandbox sandbox;
  const CliResult result =
      sandbox.Run({CasePath(c, ".txt"), "--alpha", c.alpha, "--output", "report.txt"});
  const std::string report_path = (sandbox / "report.txt").string();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "Calculation ended...Output File = " + report_path + "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadBytes(report_path), ReadBytes(CasePath(c, ".expected")));
}

// howell: Howell's morphine data, the published example (F = 27.325, critical F 2.641).
// two_conditions: A = 2, no q search, double-byte labels, alpha 2.5 %.
// three_equal_means: A = 3, means 5, 5, 1 come out with Cond 3, 2, 1.
// not_significant: the report ends with the F verdict (alpha 1 %).
// replaced_values: 5 conditions with N = 2, "Replaced q values =" and a verdict it decides.
// sig_then_nsigi: <2,3> recorded SIG, then NSIGI; LF-only file without a final line end.
INSTANTIATE_TEST_SUITE_P(
    Golden, GoldenReportTest,
    ::testing::Values(GoldenCase{"howell", "5"}, GoldenCase{"two_conditions", "2.5"},
                      GoldenCase{"three_equal_means", "5"}, GoldenCase{"not_significant", "1"},
                      GoldenCase{"replaced_values", "5"}, GoldenCase{"sig_then_nsigi", "5"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// The eleven NIST StRD one-way ANOVA sets (tests/data/nist/make_nist.py): group means and MSWG
// computed exactly from the certified data; each report must print the certified F (1.1805,
// 21, 201, 2001, 15.947) with its verdict. SmLs07-09 share 13 leading digits in every mean.
INSTANTIATE_TEST_SUITE_P(
    Nist, GoldenReportTest,
    ::testing::Values(GoldenCase{"SiRstv", "5", "nist"}, GoldenCase{"AtmWtAg", "5", "nist"},
                      GoldenCase{"SmLs01", "5", "nist"}, GoldenCase{"SmLs02", "5", "nist"},
                      GoldenCase{"SmLs03", "5", "nist"}, GoldenCase{"SmLs04", "5", "nist"},
                      GoldenCase{"SmLs05", "5", "nist"}, GoldenCase{"SmLs06", "5", "nist"},
                      GoldenCase{"SmLs07", "5", "nist"}, GoldenCase{"SmLs08", "5", "nist"},
                      GoldenCase{"SmLs09", "5", "nist"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace regwfq::cli_testing
