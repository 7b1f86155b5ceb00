// Homogeneous subsets, compact letters and the pairs that differ, read off complete runs with
// known critical values in place of the searches. Every expectation is worked out by hand from
// the step-down verdicts noted beside the case.
#include "procedure/results.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "session/calc_command.h"
#include "procedure/range_criticals.h"
#include "outputs/results_summary.h"
#include "common/near.h"
#include "common/fakes.h"

namespace regwfq::analysis::testing {
namespace {

struct ResultsCase {
  const char* name;
  std::string alpha, mswg, n;
  std::vector<std::pair<std::string, std::string>> conditions;
  Extended f_value;
  std::map<std::int32_t, Extended> q_by_r;
  std::vector<std::vector<std::string>> subsets;            // labels, ascending by mean
  std::vector<std::string> letters;                         // per condition, input order
  std::vector<std::pair<std::string, std::string>> differ;  // by ascending L, then R
};

void PrintTo(const ResultsCase& c, std::ostream* os) { *os << c.name; }

AnalysisResults RunCase(const ResultsCase& c, FakePlatform& platform, const TempDir& dir) {
  FakeInput input;
  input.alpha = c.alpha;
  input.mswg = c.mswg;
  input.n = c.n;
  input.conditions = c.conditions;
  platform.report_path = (dir / "report.txt").string();
  FakeServices services;
  services.f_value = c.f_value;
  services.q_by_r = c.q_by_r;
  AnalysisResults results;
  EXPECT_EQ(RunCalcCommand(input, platform, services.Services(), &results), CalcOutcome::Completed);
  return results;
}

class ResultsTest : public ::testing::TestWithParam<ResultsCase> {};

TEST_P(ResultsTest, SubsetsLettersAndPairsAreTheHandWorkedOnes) {
  const ResultsCase& c = GetParam();
  TempDir dir;
  FakePlatform platform;
  const AnalysisResults results = RunCase(c, platform, dir);

  std::vector<std::vector<std::string>> subsets;
  for (const Subset& s : results.Subsets) {
    std::vector<std::string> labels;
    for (std::int32_t p = s.L; p <= s.R; ++p) labels.push_back(results.AtPosition(p).Label);
    subsets.push_back(labels);
  }
  EXPECT_EQ(subsets, c.subsets);

  std::vector<std::string> letters;
  for (const ConditionResult& cond : results.Conditions) letters.push_back(cond.Letters);
  EXPECT_EQ(letters, c.letters);

  std::vector<std::pair<std::string, std::string>> differ;
  for (const Comparison& pair : results.DifferingPairs()) {
    differ.emplace_back(results.AtPosition(pair.L).Label, results.AtPosition(pair.R).Label);
  }
  EXPECT_EQ(differ, c.differ);

  // Two means share a letter exactly when their pair was not declared different.
  for (std::int32_t i = 1; i <= results.A; ++i) {
    for (std::int32_t j = i + 1; j <= results.A; ++j) {
      const std::string& li = results.AtPosition(i).Letters;
      const std::string& lj = results.AtPosition(j).Letters;
      bool share = false;
      for (std::size_t k = 0; k < results.Subsets.size(); ++k) {
        const Subset& s = results.Subsets[k];
        share = share || (s.L <= i && j <= s.R);
      }
      bool declared = false;
      for (const Comparison& pair : results.DifferingPairs()) {
        declared = declared || (pair.L == i && pair.R == j);
      }
      EXPECT_NE(share, declared) << i << "," << j << ": " << li << " / " << lj;
    }
  }

  // The window's final message offers the same summary as its details.
  ASSERT_EQ(platform.message_details.size(), 1u);
  EXPECT_EQ(platform.message_details[0], FormatSummary(results));
}

// Critical values as the golden reports print them; no verdict lies near its boundary.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultsTest,
    ::testing::Values(
        // Howell's morphine data, se = 2: <1,3> = 3.5 < 3.7694 NSIG (so <1,2>, <2,3> NSIGI),
        // <4,5> = 2.5 < 3.4383 NSIG, every other range SIG.
        ResultsCase{"howell",
                    "5",
                    "32",
                    "8",
                    {{"MS", "4"}, {"MM", "10"}, {"SS", "11"}, {"SM", "24"}, {"McM", "29"}},
                    2.641L,
                    {{4, 3.814L}, {3, 3.7694L}, {2, 3.4383L}},
                    {{"MS", "MM", "SS"}, {"SM", "McM"}},
                    {"a", "a", "a", "b", "b"},
                    {{"MS", "SM"},
                     {"MS", "McM"},
                     {"MM", "SM"},
                     {"MM", "McM"},
                     {"SS", "SM"},
                     {"SS", "McM"}}},
        // Ties: 5, 5, 1 sort as c, b, a; <2,3> = 0 is NSIG, the others SIG.
        ResultsCase{"ties",
                    "5",
                    "1",
                    "10",
                    {{"a", "5"}, {"b", "5"}, {"c", "1"}},
                    3.354L,
                    {{2, 2.9017L}},
                    {{"c"}, {"b", "a"}},
                    {"b", "b", "a"},
                    {{"c", "b"}, {"c", "a"}}},
        // F = 0.3125 below 6.927: no step-down, one subset of all.
        ResultsCase{"not_significant",
                    "1",
                    "4",
                    "5",
                    {{"x", "10"}, {"y", "10.5"}, {"z", "11"}},
                    6.927L,
                    {},
                    {{"x", "y", "z"}},
                    {"a", "a", "a"},
                    {}},
        // se = 1, q raised to 5.2837 for r = 4, 5: <1,4> = 5.25 NSIG with NSIGI inside it,
        // <1,5>, <2,5>, <3,5>, <4,5> SIG.
        ResultsCase{
            "nsigi_inside_nsig",
            "5",
            "2",
            "2",
            {{"対照群", "5.25"}, {"薬Ａ", "0"}, {"薬Ｂ", "11"}, {"薬Ｃ", "1"}, {"ｶﾅ", "1.5"}},
            5.192L,
            {{4, 5.2183L}, {3, 5.2837L}, {2, 4.7389L}},
            {{"薬Ａ", "薬Ｃ", "ｶﾅ", "対照群"}, {"薬Ｂ"}},
            {"a", "a", "b", "a", "a"},
            {{"薬Ａ", "薬Ｂ"}, {"薬Ｃ", "薬Ｂ"}, {"ｶﾅ", "薬Ｂ"}, {"対照群", "薬Ｂ"}}},
        // se = 1e5: <2,4> = 3.33 NSIG; <2,3> first SIG-able, ends NSIGI; <1,x> all SIG.
        ResultsCase{"sig_then_nsigi",
                    "5",
                    "2.1E11",
                    "21",
                    {{"first", "0"}, {"second", "6E5"}, {"third", "9.3E5"}, {"fourth", "9.33E5"}},
                    2.719L,
                    {{3, 3.3773L}, {2, 3.2233L}},
                    {{"first"}, {"second", "third", "fourth"}},
                    {"a", "b", "b", "b"},
                    {{"first", "second"}, {"first", "third"}, {"first", "fourth"}}},
        // A = 2: the single range is tested against 0 and is SIG.
        ResultsCase{"two_conditions",
                    "2.5",
                    "2",
                    "10",
                    {{"男性", "3"}, {"女性", "5"}},
                    5.978L,
                    {},
                    {{"男性"}, {"女性"}},
                    {"a", "b"},
                    {{"男性", "女性"}}},
        // se = 1, q = 7 for r = 3, 4 and 4 for r = 2: <1,4> = 7.5 SIG, <1,3> = 5 and
        // <2,4> = 5.5 NSIG, so two subsets overlap in q and r.
        ResultsCase{"overlapping_four",
                    "5",
                    "2",
                    "2",
                    {{"p", "0"}, {"q", "2"}, {"r", "5"}, {"s", "7.5"}},
                    3.0L,
                    {{3, 7.0L}, {2, 4.0L}},
                    {{"p", "q", "r"}, {"q", "r", "s"}},
                    {"a", "ab", "ab", "b"},
                    {{"p", "s"}}},
        // se = 1, q = 4: <1,3> = 6 SIG, both pairs 3 NSIG.
        ResultsCase{"overlapping_three",
                    "5",
                    "2",
                    "2",
                    {{"lo", "0"}, {"mid", "3"}, {"hi", "6"}},
                    3.0L,
                    {{2, 4.0L}},
                    {{"lo", "mid"}, {"mid", "hi"}},
                    {"a", "ab", "b"},
                    {{"lo", "hi"}}}),
    [](const ::testing::TestParamInfo<ResultsCase>& info) { return std::string(info.param.name); });

TEST(SubsetLettersTest, RunPastZLikeColumnNames) {
  const std::vector<std::pair<std::size_t, std::string>> cases = {
      {0, "a"},   {1, "b"},   {25, "z"},   {26, "aa"},   {27, "ab"},
      {51, "az"}, {52, "ba"}, {701, "zz"}, {702, "aaa"},
  };
  for (const auto& [k, letters] : cases) EXPECT_EQ(SubsetLetters(k), letters) << k;
}

// 28 means 10 apart with se = 1 and every critical value 3: every range is SIG, so each mean
// is a subset of its own and the letters run a .. z, aa, ab.
TEST(ResultsManySubsetsTest, EveryMeanApartGetsItsOwnLetters) {
  ResultsCase c{"many", "5", "2", "2", {}, 1.0L, {}, {}, {}, {}};
  for (int i = 0; i < 28; ++i) {
    c.conditions.emplace_back(std::string("m").append(std::to_string(i)),
                              std::to_string(10 * (27 - i)));
  }
  for (std::int32_t r = 2; r <= 27; ++r) c.q_by_r[r] = 3.0L;
  TempDir dir;
  FakePlatform platform;
  const AnalysisResults results = RunCase(c, platform, dir);
  ASSERT_EQ(results.Subsets.size(), 28u);
  EXPECT_EQ(results.AtPosition(1).Letters, "a");
  EXPECT_EQ(results.AtPosition(26).Letters, "z");
  EXPECT_EQ(results.AtPosition(28).Letters, "ab");
  EXPECT_EQ(results.Conditions[0].Letters, "ab");  // m0 has the largest mean
  EXPECT_EQ(results.DifferingPairs().size(), 28u * 27u / 2u);
}

TEST(ResultsRangesTest, RaisedCriticalValuesKeepWhatTheSearchGave) {
  ResultsCase c{"raised",
                "5",
                "2",
                "2",
                {{"a", "5.25"}, {"b", "0"}, {"c", "11"}, {"d", "1"}, {"e", "1.5"}},
                5.192L,
                {{4, 5.2183L}, {3, 5.2837L}, {2, 4.7389L}},
                {},
                {},
                {}};
  TempDir dir;
  FakePlatform platform;
  const AnalysisResults results = RunCase(c, platform, dir);
  ASSERT_EQ(results.Ranges.size(), 4u);
  const std::vector<std::int32_t> sizes = {5, 4, 3, 2};
  const std::vector<bool> raised = {true, true, false, false};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(results.Ranges[i].Size, sizes[i]);
    EXPECT_EQ(results.Ranges[i].Raised, raised[i]) << sizes[i];
  }
  EXPECT_EQ(results.Ranges[0].QSought, 5.2183L);
  EXPECT_EQ(results.Ranges[0].QCritical, 5.2837L);
  EXPECT_EQ(results.Ranges[3].QCritical, 4.7389L);
  // Alpha(%) "5" becomes 0.05 within an ulp or two; the level keeps such differences.
  EXPECT_TRUE(NearRel(RangeLevel(0.05L, 3, 5), results.Ranges[2].Alpha, 1e-17L));
}

// A failed run gives no results and no details.
TEST(ResultsFailedRunTest, BadInputLeavesTheResultsAlone) {
  FakeInput input;
  input.mswg = "32";
  input.n = "0";
  input.conditions = {{"a", "1"}, {"b", "2"}};
  FakePlatform platform;
  FakeServices services;
  AnalysisResults results;
  results.A = -7;
  EXPECT_EQ(RunCalcCommand(input, platform, services.Services(), &results), CalcOutcome::BadInput);
  EXPECT_EQ(results.A, -7);
  EXPECT_TRUE(platform.message_details.empty());
}

}  // namespace
}  // namespace regwfq::analysis::testing
