#include "procedure/report_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/calc_command.h"
#include "common/blanks.h"
#include "common/fakes.h"
#include "formats/errors.h"

namespace regwfq::analysis::testing {
namespace {

TEST(PadLeftTest, TrimsThenPadsToCp932Bytes) {
  struct Case {
    std::string text;
    int width;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {" A1 ", 10, Blanks(8) + "A1"},
      {"", 10, Blanks(10)},
      {"\t x\r\n", 4, Blanks(3) + "x"},
      {"日本", 10, Blanks(6) + "日本"},    // two double-byte characters: 4 bytes
      {"ｱｲ", 10, Blanks(8) + "ｱｲ"},        // half-width katakana: 1 byte each
      {"　x　", 10, Blanks(5) + "　x　"},  // the double-byte blank is not trimmed
      {"ABCDEFGHIJ", 10, "ABCDEFGHIJ"},
      {"ABCDEFGHIJKL", 10, "ABCDEFGHIJKL"},  // longer than the width: whole, never cut
      {"条件名ラベル", 10, "条件名ラベル"},  // 12 bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PadLeft(c.text, c.width), c.expected) << "'" << c.text << "'";
  }
}

TEST(ReportLinesTest, ConditionLines) {
  struct Case {
    std::int32_t i;
    std::string label;
    Extended mean;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {1, "x", 12.5L, "条件  1" + Blanks(9) + "x" + Blanks(11) + "12.5"},
      {10, "", 0.0L, "条件 10" + Blanks(10) + Blanks(14) + "0"},
      {99, "ABCDEFGHIJKL", -1.5L, "条件 99ABCDEFGHIJKL" + Blanks(11) + "-1.5"},
      {100, "a", 123456.0L, "条件 100" + Blanks(9) + "a" + Blanks(7) + "1.2346E5"},
      {3, "日本", 0.00001234L, "条件  3" + Blanks(6) + "日本" + Blanks(7) + "1.234E-5"},
      {4, "b", -1.2345E-1234L, "条件  4" + Blanks(9) + "b" + Blanks(2) + "-1.2345E-1234"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConditionLine(c.i, c.label, c.mean), c.expected);
}

TEST(ReportLinesTest, OrderedMeanAndCriticalLines) {
  EXPECT_EQ(OrderedMeanLine({1.5L, 2}), Blanks(29) + "my[2] = 1.5");
  EXPECT_EQ(OrderedMeanLine({-123456.0L, 12}), Blanks(29) + "my[12] = -1.2346E5");
  EXPECT_EQ(RangeCriticalLine(2, 0.0L, 0.05L), "r =  2   q = 0    Alpha = 5%");
  EXPECT_EQ(RangeCriticalLine(12, 4.621L, 0.0253206L), "r = 12   q = 4.621    Alpha = 2.5321%");
  EXPECT_EQ(RangeCriticalLine(100, 5.5L, 0.01L), "r = 100   q = 5.5    Alpha = 1%");
}

TEST(ReportLinesTest, QStatisticLineUsesPositionsThenConditionNumbers) {
  CalcRun run = MakeRun({1.5L, 2.8L, 3.2L}, 1, 2);
  run.Means[1].Cond = 2;
  run.Means[2].Cond = 3;
  run.Means[3].Cond = 1;
  EXPECT_EQ(QStatisticLine(run, RangeNode{1, 3, 2.54558L, RangeResult::Significant}),
            "<L,R> = <1,3> --> <<Mean[2],Mean[1]>   q = 2.546  ==> SIG  r = 3");
  EXPECT_EQ(QStatisticLine(run, RangeNode{2, 3, 0.0L, RangeResult::NotSignificantInherited}),
            "<L,R> = <2,3> --> <<Mean[3],Mean[1]>   q = 0  ==> NSIGI  r = 2");
  EXPECT_EQ(ResultName(RangeResult::NotTested), "NotTested");
  EXPECT_EQ(ResultName(RangeResult::NotSignificant), "NSIG");
}

// The data section through the run, with a critical F so large that no q search runs:
// 12 conditions (numbers from 10 fill the width of 2), labels padded, empty,
// double-byte and longer than 10 bytes, means that need the exponent form. The condition
// lines echo the parsed means, not the typed texts.
TEST(DataSectionTest, EdgeCasesByteForByte) {
  TempDir dir;
  FakeInput input;
  input.mswg = "1";
  input.n = " 10";
  input.conditions = {
      {" A1 ", "1.50"},     {"", "-0.25"},  {"日本", "123456"}, {"ABCDEFGHIJKL", "1e-5"},
      {"x", "12.5"},        {"ｶﾅ", "+7"},   {"a b", "99999.5"}, {"L8", "0.00012345"},
      {"L9", "1.23456E20"}, {"L10", " 3 "}, {"L11", "1E-4000"}, {"12番目のラベル", "5e3"},
  };
  FakePlatform platform;
  platform.report_path = (dir / "r.txt").string();
  FakeServices services;
  services.f_value = 1e4000L;  // above any F statistic of these means
  EXPECT_EQ(RunCalcCommand(input, platform, services.Services()), CalcOutcome::Completed);
  const std::vector<std::string> expected = {
      "データ ＝",
      "",
      "条件  1" + Blanks(8) + "A1" + Blanks(12) + "1.5",
      "条件  2" + Blanks(10) + Blanks(10) + "-0.25",
      "条件  3" + Blanks(6) + "日本" + Blanks(7) + "1.2346E5",
      "条件  4ABCDEFGHIJKL" + Blanks(11) + "1E-5",
      "条件  5" + Blanks(9) + "x" + Blanks(11) + "12.5",
      "条件  6" + Blanks(8) + "ｶﾅ" + Blanks(14) + "7",
      "条件  7" + Blanks(7) + "a b" + Blanks(12) + "1E5",
      "条件  8" + Blanks(8) + "L8" + Blanks(5) + "0.00012345",
      "条件  9" + Blanks(8) + "L9" + Blanks(6) + "1.2346E20",
      "条件 10" + Blanks(7) + "L10" + Blanks(14) + "3",
      "条件 11" + Blanks(7) + "L11" + Blanks(8) + "1E-4000",
      std::string("条件 12") + "12番目のラベル" + Blanks(11) + "5000",
      "",
      "N = 10",
  };
  const std::string bytes = ReadBytes(dir / "r.txt");
  const std::string data_section = Cp932Lines(expected);
  EXPECT_EQ(bytes.substr(0, data_section.size()), data_section);
  // The double-byte label as Shift-JIS bytes on disk, behind its 6 blanks.
  EXPECT_NE(bytes.find("      \x93\xfa\x96\x7b"), std::string::npos);
}

}  // namespace
}  // namespace regwfq::analysis::testing
