// The summary text and the JSON of the results, from complete runs with known critical values.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "session/calc_command.h"
#include "outputs/results_json.h"
#include "outputs/results_summary.h"
#include "common/fakes.h"

namespace regwfq::analysis::testing {
namespace {

AnalysisResults RunWith(const std::string& mswg, const std::string& n,
                        const std::vector<std::pair<std::string, std::string>>& conditions,
                        Extended f_value, const std::map<std::int32_t, Extended>& q_by_r) {
  TempDir dir;
  FakeInput input;
  input.mswg = mswg;
  input.n = n;
  input.conditions = conditions;
  FakePlatform platform;
  platform.report_path = (dir / "report.txt").string();
  FakeServices services;
  services.f_value = f_value;
  services.q_by_r = q_by_r;
  AnalysisResults results;
  EXPECT_EQ(RunCalcCommand(input, platform, services.Services(), &results), CalcOutcome::Completed);
  return results;
}

AnalysisResults Howell() {
  return RunWith("32", "8", {{"MS", "4"}, {"MM", "10"}, {"SS", "11"}, {"SM", "24"}, {"McM", "29"}},
                 2.641L, {{4, 3.814L}, {3, 3.7694L}, {2, 3.4383L}});
}

TEST(DisplayWidthTest, DoubleByteCharactersTakeTwoColumns) {
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", 0},       {"McM", 3}, {"a b", 3},     {"薬Ａ", 4}, {"ｶﾅ", 2},  // half-width kana
      {"対照群", 6}, {"①", 2},   {"ー", 2},      {"한글", 4},  // no CP932 form: wide by code point
      {"😀", 2},      {"é", 1},   {"e\u0301", 1},               // combining accent takes no column
  };
  for (const auto& [text, width] : cases) EXPECT_EQ(DisplayWidth(text), width) << text;
}

TEST(SummaryTest, HowellIsListedWithLettersSubsetsAndPairs) {
  const std::string expected =
      "F(4, 35) = 27.33, p < .001, η² = .76\n"
      "\n"
      "Conditions in ascending order of mean (means sharing a letter do not differ)\n"
      "\n"
      "  Label  Mean  Letters\n"
      "  MS        4  a\n"
      "  MM       10  a\n"
      "  SS       11  a\n"
      "  SM       24  b\n"
      "  McM      29  b\n"
      "\n"
      "Homogeneous subsets\n"
      "\n"
      "  a  MS, MM, SS\n"
      "  b  SM, McM\n"
      "\n"
      "Pairs that differ\n"
      "\n"
      "  Lower  Higher     q         p  p adjusted\n"
      "  MS     SM        10  1.819E-7    1.819E-7\n"
      "  MS     McM     12.5  1.898E-9    1.145E-9\n"
      "  MM     SM         7  5.447E-5    9.079E-5\n"
      "  MM     McM      9.5  5.201E-7    5.201E-7\n"
      "  SS     SM       6.5  5.398E-5   0.0001349\n"
      "  SS     McM        9  7.597E-7    1.266E-6\n";
  EXPECT_EQ(FormatSummary(Howell()), expected);
}

// The window's summary speaks Japanese, its columns aligned as the English ones.
TEST(SummaryTest, InJapaneseForTheWindow) {
  const std::string expected =
      "F(4, 35) = 27.33, p < .001, η² = .76\n"
      "\n"
      "平均値の小さい順の条件 (同じ文字を持つ平均値の間には差がありません)\n"
      "\n"
      "  ラベル  平均値  文字\n"
      "  MS           4  a\n"
      "  MM          10  a\n"
      "  SS          11  a\n"
      "  SM          24  b\n"
      "  McM         29  b\n"
      "\n"
      "等質なサブセット\n"
      "\n"
      "  a  MS, MM, SS\n"
      "  b  SM, McM\n"
      "\n"
      "差のある対\n"
      "\n"
      "  小さい方  大きい方     q         p  調整済み p\n"
      "  MS        SM          10  1.819E-7    1.819E-7\n"
      "  MS        McM       12.5  1.898E-9    1.145E-9\n"
      "  MM        SM           7  5.447E-5    9.079E-5\n"
      "  MM        McM        9.5  5.201E-7    5.201E-7\n"
      "  SS        SM         6.5  5.398E-5   0.0001349\n"
      "  SS        McM          9  7.597E-7    1.266E-6\n";
  EXPECT_EQ(FormatSummary(Howell(), formats::Language::Japanese), expected);
}

// Labels of 2, 4 and 6 columns (half-width kana, kanji, full-width letters): each column
// starts at the same display column on every line.
TEST(SummaryTest, JapaneseLabelsLineUpByDisplayWidth) {
  const AnalysisResults results = RunWith(
      "2", "2", {{"対照群", "5.25"}, {"薬Ａ", "0"}, {"薬Ｂ", "11"}, {"薬Ｃ", "1"}, {"ｶﾅ", "1.5"}},
      5.192L, {{4, 5.2183L}, {3, 5.2837L}, {2, 4.7389L}});
  const std::string expected =
      "F(4, 5) = 20.38, p = .003, η² = .94\n"
      "\n"
      "Conditions in ascending order of mean (means sharing a letter do not differ)\n"
      "\n"
      "  Label   Mean  Letters\n"
      "  薬Ａ       0  a\n"
      "  薬Ｃ       1  a\n"
      "  ｶﾅ       1.5  a\n"
      "  対照群  5.25  a\n"
      "  薬Ｂ      11  b\n"
      "\n"
      "Homogeneous subsets\n"
      "\n"
      "  a  薬Ａ, 薬Ｃ, ｶﾅ, 対照群\n"
      "  b  薬Ｂ\n"
      "\n"
      "Pairs that differ\n"
      "\n"
      "  Lower   Higher     q         p  p adjusted\n"
      "  薬Ａ    薬Ｂ      11  0.003018    0.002696\n"
      "  薬Ｃ    薬Ｂ      10  0.003334    0.003408\n"
      "  ｶﾅ      薬Ｂ     9.5  0.002585    0.004304\n"
      "  対照群  薬Ｂ    5.75  0.009673     0.02401\n";
  EXPECT_EQ(FormatSummary(results), expected);
}

// The summary goes to terminals: a label's control bytes are shown as \xNN wherever the label
// appears, so an escape sequence cannot set a title or clear the screen, and a long label is
// cut as messages cut it.
TEST(SummaryTest, LabelsAreEscapedAndBounded) {
  // No input path lets such labels through; the results are given them afterwards.
  AnalysisResults results =
      RunWith("2", "2", {{"a", "0"}, {"b", "11"}, {"c", "1"}}, 5.192L, {{2, 4.7389L}});
  const std::string long_label(70, 'L');
  results.Conditions[0].Label = "\x1B]0;owned\x07";
  results.Conditions[1].Label = "b\x1B[2J";
  results.Conditions[2].Label = long_label;
  const std::string summary = FormatSummary(results);
  EXPECT_EQ(summary.find_first_of("\x1B\x07"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\\x1B]0;owned\\x07"), std::string::npos) << summary;
  EXPECT_NE(summary.find("b\\x1B[2J"), std::string::npos) << summary;
  EXPECT_NE(summary.find(std::string(60, 'L') + "…"), std::string::npos) << summary;
  EXPECT_EQ(summary.find(std::string(61, 'L')), std::string::npos) << summary;
}

TEST(SummaryTest, NotSignificantSaysSoAndListsNoPairs) {
  const AnalysisResults results =
      RunWith("4", "5", {{"x", "10"}, {"y", "10.5"}, {"z", "11"}}, 6.927L, {});
  const std::string summary = FormatSummary(results);
  EXPECT_NE(summary.find("The omnibus F test is not significant: one subset holds every "
                         "condition.\n  a  x, y, z\n"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("Pairs that differ\n\n  none\n"), std::string::npos) << summary;
}

TEST(ResultsJsonTest, HowellParsesBackWithEveryKey) {
  const nlohmann::json json = nlohmann::json::parse(ResultsToJson(Howell()));
  EXPECT_EQ(json["alpha_percent"], 5.0);
  EXPECT_EQ(json["mswg"], 32.0);
  EXPECT_EQ(json["n"], 8);
  EXPECT_EQ(json["nu"], 35);
  const std::vector<std::string> labels = {"MS", "MM", "SS", "SM", "McM"};
  const std::vector<double> means = {4, 10, 11, 24, 29};
  ASSERT_EQ(json["conditions"].size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(json["conditions"][i]["label"], labels[i]);
    EXPECT_EQ(json["conditions"][i]["mean"], means[i]);
  }
  // F = 8 * 437.2 / (4 * 32), exact in binary to within the last bits.
  EXPECT_NEAR(json["f_test"]["statistic"].get<double>(), 27.325, 1e-13);
  EXPECT_EQ(json["f_test"]["critical"], 2.641);
  EXPECT_EQ(json["f_test"]["df1"], 4);
  EXPECT_EQ(json["f_test"]["df2"], 35);
  EXPECT_EQ(json["f_test"]["significant"], true);
  ASSERT_EQ(json["ranges"].size(), 4u);
  EXPECT_EQ(json["ranges"][0]["size"], 5);
  EXPECT_EQ(json["ranges"][0]["q_critical"], 3.814);
  EXPECT_EQ(json["ranges"][0]["raised"], false);
  EXPECT_NEAR(json["ranges"][2]["alpha"].get<double>(), 0.030307, 5e-7);
  ASSERT_EQ(json["comparisons"].size(), 10u);
  const nlohmann::json& first = json["comparisons"][0];
  EXPECT_EQ(first["low"], "MS");
  EXPECT_EQ(first["high"], "McM");
  EXPECT_EQ(first["positions"], nlohmann::json({1, 5}));
  EXPECT_EQ(first["q"], 12.5);
  EXPECT_EQ(first["verdict"], "SIG");
  EXPECT_EQ(json["comparisons"][3]["verdict"], "NSIG");   // <1,3>
  EXPECT_EQ(json["comparisons"][6]["verdict"], "NSIGI");  // <1,2>
  EXPECT_EQ(json["subsets"], nlohmann::json::parse(R"([["MS","MM","SS"],["SM","McM"]])"));
  EXPECT_EQ(json["letters"],
            nlohmann::json::parse(R"({"MS":"a","MM":"a","SS":"a","SM":"b","McM":"b"})"));
}

// Reals keep every digit of a double, and shared labels still give every condition a key.
// Labels: "A" twice, so both are numbered; "A#2" is a real label, so the second A goes on.
TEST(ResultsJsonTest, DoublesRoundTripAndSharedLabelsGetNumberedKeys) {
  const AnalysisResults results =
      RunWith("0.1", "3", {{"A", "0.1"}, {"A", "2.718281828459045"}, {"B", "1E300"}, {"A#2", "7"}},
              0.5L, {{3, 1.0L}, {2, 1.0L}});
  const nlohmann::json json = nlohmann::json::parse(ResultsToJson(results));
  EXPECT_EQ(json["mswg"].get<double>(), 0.1);
  EXPECT_EQ(json["conditions"][1]["mean"].get<double>(), 2.718281828459045);
  EXPECT_EQ(json["conditions"][2]["mean"].get<double>(), 1e300);
  // The F statistic (about 1E600) is beyond a double: JSON has no number for it, so null.
  EXPECT_TRUE(json["f_test"]["statistic"].is_null());
  EXPECT_EQ(json["comparisons"][0]["q"].get<double>(),
            static_cast<double>(results.Comparisons[0].Q));
  const nlohmann::json& letters = json["letters"];
  EXPECT_EQ(letters.size(), 4u);
  for (const char* key : {"A#1", "A#2#2", "B", "A#2"}) EXPECT_TRUE(letters.contains(key)) << key;
}

}  // namespace
}  // namespace regwfq::analysis::testing
