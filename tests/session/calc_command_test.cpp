// The Calc run as a whole, with a scripted window and known critical values in place of the
// searches (the searches themselves are exercised end to end by the command-line tests).
#include "session/calc_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "session/calc_inputs.h"
#include "common/file_size_limit.h"
#include "common/folder_contents.h"
#include "distributions/float_faults.h"
#include "common/fakes.h"
#include "formats/errors.h"

namespace regwfq::analysis::testing {
namespace {

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class CalcCommandTest : public ::testing::Test {
 protected:
  CalcCommandTest() {
    input.mswg = "2";
    input.n = "2";
    input.conditions = {{"c", "10"}, {"a", "0"}, {"d", "11"}, {"b", "5"}};
    platform.report_path = (dir / "report.txt").string();
    services.f_value = 3;
    services.q_by_r = {{3, 7}, {2, 4}};
  }

  CalcOutcome Run() { return RunCalcCommand(input, platform, services.Services()); }
  std::string Report() const { return ReadBytes(dir / "report.txt"); }
  bool ReportExists() const { return std::filesystem::exists(dir / "report.txt"); }

  TempDir dir;
  FakeInput input;
  FakePlatform platform;
  FakeServices services;
};

// Worked by hand: standard error sqrt(2 / 2) = 1, so every q is a difference of two means;
// F = 2 * 77 / (3 * 2) = 25.667. (2,4) is NSIG, so (2,3), first recorded SIG from (1,3),
// ends NSIGI, and so does (3,4).
TEST_F(CalcCommandTest, CompleteRunWritesTheWholeReportAndCloses) {
  ASSERT_EQ(Run(), CalcOutcome::Completed);
  const std::vector<std::string> expected = {
      "データ ＝",
      "",
      "条件  1" + Blanks(9) + "c" + Blanks(13) + "10",
      "条件  2" + Blanks(9) + "a" + Blanks(14) + "0",
      "条件  3" + Blanks(9) + "d" + Blanks(13) + "11",
      "条件  4" + Blanks(9) + "b" + Blanks(14) + "5",
      "",
      "N = 2",
      "",
      "MSWG = 2",
      "",
      "Alpha = 5%",
      "a     = 4",
      "nu    = 4",
      "F     = 3    df1 = 3   df2 = 4",
      "",
      "F test statistic = 25.667",
      "",
      "The Omnibus F test is Significant.",
      "",
      "The REGW FQ procedure started.",
      "",
      "After sorting mean values...",
      Blanks(29) + "my[2] = 0",
      Blanks(29) + "my[4] = 5",
      Blanks(29) + "my[1] = 10",
      Blanks(29) + "my[3] = 11",
      "",
      "r =  4   q = 7    Alpha = 5%",
      "r =  3   q = 7    Alpha = 5%",
      "r =  2   q = 4    Alpha = 2.5321%",
      "",
      "q statistics",
      "",
      "<L,R> = <1,4> --> <<Mean[2],Mean[3]>   q = 11  ==> SIG  r = 4",
      "<L,R> = <1,3> --> <<Mean[2],Mean[1]>   q = 10  ==> SIG  r = 3",
      "<L,R> = <2,4> --> <<Mean[4],Mean[3]>   q = 6  ==> NSIG  r = 3",
      "<L,R> = <1,2> --> <<Mean[2],Mean[4]>   q = 5  ==> SIG  r = 2",
      "<L,R> = <2,3> --> <<Mean[4],Mean[1]>   q = 5  ==> NSIGI  r = 2",
      "<L,R> = <3,4> --> <<Mean[1],Mean[3]>   q = 1  ==> NSIGI  r = 2",
  };
  EXPECT_EQ(Report(), Cp932Lines(expected));
  EXPECT_EQ(platform.dialog_titles, std::vector<std::string>{"計算結果の出力用ファイル"});
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0],
            "Calculation ended...Output File = " + (dir / "report.txt").string());
  EXPECT_TRUE(platform.main_window_closed);
  EXPECT_EQ(services.f_calls, 1);
  ASSERT_EQ(services.q_calls.size(), 2u);
  EXPECT_EQ(services.q_calls[0].caption, " a = 3   nu = 4");
  EXPECT_EQ(services.q_calls[1].caption, "  a = 2  nu = 4");
}

TEST_F(CalcCommandTest, NotSignificantEndsAfterTheVerdictWithoutAnyQSearch) {
  services.f_value = 30;
  ASSERT_EQ(Run(), CalcOutcome::Completed);
  const std::string report = Report();
  const std::string tail =
      "F test statistic = 25.667\r\n\r\nThe Omnibus F test is Not Significant\r\n";
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
  EXPECT_EQ(services.f_calls, 1);
  EXPECT_TRUE(services.q_calls.empty());
  EXPECT_TRUE(platform.main_window_closed);
}

TEST_F(CalcCommandTest, CancelledDialogWritesAndShowsNothing) {
  platform.report_path.reset();
  EXPECT_EQ(Run(), CalcOutcome::Cancelled);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_FALSE(platform.main_window_closed);
  EXPECT_EQ(services.f_calls, 0);
}

TEST_F(CalcCommandTest, ExistingReportIsReplaced) {
  WriteBytes(dir / "report.txt", std::string(100000, 'x'));
  ASSERT_EQ(Run(), CalcOutcome::Completed);
  EXPECT_EQ(Report().substr(0, 11), formats::Utf8ToCp932("データ ＝") + "\r\n");
  EXPECT_EQ(Report().find('x'), std::string::npos);
}

// Bad inputs found before the dialog: each case shows its message, asks for no file and
// writes nothing. Several faults at once show which check comes first.
TEST_F(CalcCommandTest, BadInputsBeforeTheDialog) {
  struct Case {
    const char* what;
    std::string mswg, n;
    std::vector<std::pair<std::string, std::string>> conditions;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"bad mean",
       "2",
       "2",
       {{"a", "1"}, {"b", "abc"}, {"c", "x"}},
       "Possible Error ===>  Cells[2,2] = abc"},
      {"empty mean", "2", "2", {{"a", ""}, {"b", "1"}}, "Possible Error ===>  Cells[1,2] = "},
      {"bad N before bad mean",
       "2",
       "2.5",
       {{"a", "x"}, {"b", "1"}},
       "Possible Error ===>  N = 2.5"},
      {"empty N", "2", "", {{"a", "1"}, {"b", "1"}}, "Possible Error ===>  N = "},
      {"N of 1", "2", "1", {{"a", "1"}, {"b", "x"}}, "N must be at least 2: '1'"},
      {"negative N", "2", "-3", {{"a", "1"}, {"b", "1"}}, "N must be at least 2: '-3'"},
      {"nu overflows",
       "2",
       "1073741825",
       {{"a", "1"}, {"b", "1"}},
       "nu = (N - 1) * a must not exceed 2147483647: N = 1073741825, a = 2"},
      {"MSWG of 0 before bad N",
       "0",
       "x",
       {{"a", "1"}, {"b", "1"}},
       "MSWG must be greater than 0: '0'"},
      {"negative MSWG",
       "-1.5",
       "2",
       {{"a", "1"}, {"b", "1"}},
       "MSWG must be greater than 0: '-1.5'"},
      {"one condition", "2", "x", {{"a", "1"}}, "The number of conditions must be at least 2: 1"},
      // The q search takes at most 10000 means, the largest range of 10001 conditions: more
      // are refused in the user's terms before N or any cell is read.
      {"more than 10001 conditions", "2", "x",
       std::vector<std::pair<std::string, std::string>>(10002, {"c", "x"}),
       "The number of conditions must be at most 10001: 10002"},
      // Echoed texts are bounded and show control bytes.
      {"mean with a NUL byte",
       "2",
       "2",
       {{"a", "1"}, {"b", std::string("1\0", 2)}},
       "Possible Error ===>  Cells[2,2] = 1\\x00"},
      {"N of a million digits",
       "2",
       std::string(1'000'000, '1'),
       {{"a", "1"}, {"b", "1"}},
       "Possible Error ===>  N = " + std::string(60, '1') + "…"},
      {"negative MSWG of a million digits",
       "-0." + std::string(1'000'000, '1'),
       "2",
       {{"a", "1"}, {"b", "1"}},
       "MSWG must be greater than 0: '-0." + std::string(57, '1') + "…'"},
      {"label without a Shift-JIS form",
       "2",
       "2",
       {{"a", "1"}, {"b\xF0\x9F\x98\x80", "1"}},
       "The label of condition 2 cannot be written in Shift-JIS (CP932): 'b\xF0\x9F\x98\x80'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeInput in;
    in.mswg = c.mswg;
    in.n = c.n;
    in.conditions = c.conditions;
    FakePlatform pf;
    pf.report_path = (dir / "report.txt").string();
    FakeServices sv;
    EXPECT_EQ(RunCalcCommand(in, pf, sv.Services()), CalcOutcome::BadInput);
    EXPECT_EQ(pf.Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(pf.dialog_titles.empty());
    EXPECT_FALSE(pf.main_window_closed);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

// The edge of the limit: 10001 conditions are read without a message.
TEST_F(CalcCommandTest, TenThousandAndOneConditionsAreAccepted) {
  input.conditions.assign(10001, {"c", "1"});
  CalcRun run;
  EXPECT_EQ(ReadCalcInputs(input, run), std::nullopt);
  EXPECT_EQ(run.A, 10001);
}

TEST_F(CalcCommandTest, NoConditionsAtAll) {
  input.col_count = 1;
  EXPECT_EQ(Run(), CalcOutcome::BadInput);
  EXPECT_EQ(platform.Messages(),
            std::vector<std::string>{"The number of conditions must be at least 2: 0"});
}

// MSWG is converted first and outside the guarded step: its error escapes as an exception,
// before any other input is looked at.
TEST_F(CalcCommandTest, BadMswgTextThrowsBeforeAnythingElse) {
  input.mswg = "abc";
  input.n = "x";
  try {
    Run();
    FAIL() << "no exception";
  } catch (const formats::EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' は浮動小数点数ではありません");
  }
  EXPECT_TRUE(platform.dialog_titles.empty());
  EXPECT_TRUE(platform.Messages().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Alpha is read only once the report file was created and its lines up to "N = " written: a
// bad text or level stops the run there with its message, and the unfinished report goes.
TEST_F(CalcCommandTest, BadAlphaStopsTheRunAndLeavesNoReport) {
  struct Case {
    std::string alpha, message;
  };
  const std::vector<Case> cases = {
      {"abc", "'abc' は浮動小数点数ではありません"},
      {"", "'' は浮動小数点数ではありません"},
      {"150", "Alpha(%) must be greater than 0 and less than 100: '150'"},
      {"100", "Alpha(%) must be greater than 0 and less than 100: '100'"},
      {"0", "Alpha(%) must be greater than 0 and less than 100: '0'"},
      {"-5", "Alpha(%) must be greater than 0 and less than 100: '-5'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    input.alpha = c.alpha;
    try {
      Run();
      ADD_FAILURE() << "no exception";
    } catch (const formats::EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(services.f_calls, 0);
    EXPECT_FALSE(platform.main_window_closed);
  }
}

// Thrown by the fake platform's event processing once the user has "closed the window".
struct Cancelled {};

class CancellingPlatform final : public Platform {
 public:
  explicit CancellingPlatform(FakePlatform& inner) : inner_(inner) {}
  bool cancel = false;
  std::unique_ptr<analysis::ProgressWindow> OpenProgressWindow(
      analysis::ProgressKind kind) override {
    return inner_.OpenProgressWindow(kind);
  }
  void RepaintOwner() override {}
  void ProcessEvents() override { CheckCancelled(); }
  void ShowMessage(const std::string& text) override { inner_.ShowMessage(text); }
  void RequestTerminate() override {}
  std::optional<std::string> ChooseReportFile(const std::string& title) override {
    return inner_.ChooseReportFile(title);
  }
  void CloseMainWindow() override { inner_.CloseMainWindow(); }
  void CheckCancelled() override {
    if (cancel) throw Cancelled{};
  }

 private:
  FakePlatform& inner_;
};

// Every way a run can stop once the report file was created. Whatever it is, a file of the
// chosen name keeps its bytes (or no file appears where there was none), no temporary file
// stays, and the run ends with the error it always gave.
TEST_F(CalcCommandTest, AFailedOrCancelledRunLeavesTheFolderAsItWas) {
  struct Case {
    const char* what;
    std::function<void(FakeInput&, CriticalValueServices&, CancellingPlatform&)> arrange;
    std::string error;  // part of the message
  };
  const std::vector<Case> cases = {
      {"bad alpha", [](FakeInput& in, auto&, auto&) { in.alpha = "150"; },
       "Alpha(%) must be greater than 0 and less than 100: '150'"},
      // The squares of these means overflow in the F statistic.
      {"floating-point fault",
       [](FakeInput& in, auto&, auto&) {
         in.conditions = {{"a", "1E3000"}, {"b", "2E3000"}};
       },
       "(F test statistic)"},
      {"error from a search",
       [](auto&, CriticalValueServices& sv, auto&) {
         sv.SeekQ = [](std::int32_t, std::int32_t, const std::string&,
                       distributions::SignificanceLevel, analysis::SearchHost&) -> Extended {
           throw distributions::EMathError("search failed");
         };
       },
       "search failed"},
      {"window closed during a q search",
       [](auto&, CriticalValueServices& sv, CancellingPlatform& pf) {
         sv.SeekQ = [&pf](std::int32_t, std::int32_t, const std::string&,
                          distributions::SignificanceLevel, analysis::SearchHost& owner) -> Extended {
           pf.cancel = true;
           owner.ProcessEvents();
           return 1;
         };
       },
       ""},
      // No events are processed in the F search: the cancel is seen before the report is put
      // in place.
      {"cancel seen at the end",
       [](auto&, CriticalValueServices& sv, CancellingPlatform& pf) {
         sv.SeekF = [&pf](std::int32_t, std::int32_t, analysis::SearchHost&,
                          distributions::SignificanceLevel) {
           pf.cancel = true;
           return Extended{30};  // not significant: the report is complete after this
         };
       },
       ""},
  };
  WriteBytes(dir / "other.txt", "another file");
  for (const bool existing : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (existing ? ", existing report" : ", new report"));
      std::filesystem::remove(dir / "report.txt");
      if (existing) WriteBytes(dir / "report.txt", "the report of yesterday\r\n");
      const auto before = FolderContents(dir.path());
      FakeInput in = input;
      CriticalValueServices sv = services.Services();
      FakePlatform inner;
      inner.report_path = (dir / "report.txt").string();
      CancellingPlatform pf(inner);
      c.arrange(in, sv, pf);
      try {
        RunCalcCommand(in, pf, sv);
        ADD_FAILURE() << "the run completed";
      } catch (const Cancelled&) {
        EXPECT_EQ(c.error, "") << "cancelled instead of failing";
      } catch (const std::exception& e) {
        EXPECT_NE(c.error, "");
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      }
      EXPECT_EQ(FolderContents(dir.path()), before);
      EXPECT_FALSE(inner.main_window_closed);
      EXPECT_TRUE(inner.Messages().empty());
    }
  }
}

// A disk that fills while the report is written: the I/O error ends the run as before, and
// the old report is still there.
TEST_F(CalcCommandTest, FullDiskKeepsTheOldReport) {
  WriteBytes(dir / "report.txt", "the report of yesterday\r\n");
  const auto before = FolderContents(dir.path());
  try {
    FileSizeLimit limit(200);
    Run();
    ADD_FAILURE() << "the run completed";
  } catch (const formats::EInOutError& e) {
    EXPECT_EQ(e.Code(), 101);
  }
  EXPECT_EQ(FolderContents(dir.path()), before);
  EXPECT_FALSE(platform.main_window_closed);
}

// The report goes through a symbolic link to the file it names; the link stays, and the final
// message names the path that was chosen.
TEST_F(CalcCommandTest, ReportChosenThroughASymbolicLink) {
  std::filesystem::create_directory(dir / "reports");
  WriteBytes(dir / "reports" / "r.txt", "old");
  std::filesystem::create_symlink("reports/r.txt", dir / "report.txt");
  ASSERT_EQ(Run(), CalcOutcome::Completed);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "report.txt"));
  EXPECT_EQ(ReadBytes(dir / "reports" / "r.txt").substr(0, 11),
            formats::Utf8ToCp932("データ ＝") + "\r\n");
  EXPECT_EQ(platform.Messages().back(),
            "Calculation ended...Output File = " + (dir / "report.txt").string());
  EXPECT_EQ(FolderContents(dir / "reports").size(), 1u);
}

// A report chosen over a file the platform keeps (the window's data file), under any of its
// names, is refused with a message naming both, before anything is written or searched.
TEST_F(CalcCommandTest, ReportOverAFileKeptIsRefused) {
  WriteBytes(dir / "data.txt", "the data\r\n");
  std::filesystem::create_symlink("data.txt", dir / "link.txt");
  std::filesystem::create_hard_link(dir / "data.txt", dir / "hard.txt");
  const std::string data = (dir / "data.txt").string();
  platform.kept = {{data, "the file loaded, " + data, "the loaded file"}};
  const auto before = FolderContents(dir.path());
  for (const char* name : {"data.txt", "link.txt", "hard.txt"}) {
    SCOPED_TRACE(name);
    FakePlatform pf;
    pf.kept = platform.kept;
    pf.report_path = (dir / name).string();
    EXPECT_EQ(RunCalcCommand(input, pf, services.Services()), CalcOutcome::BadInput);
    EXPECT_EQ(pf.Messages(),
              std::vector<std::string>{"The report file " + *pf.report_path +
                                       " is the same file as the file loaded, " + data +
                                       "; the report would replace the loaded "
                                       "file. Choose another file."});
    EXPECT_FALSE(pf.main_window_closed);
    EXPECT_EQ(FolderContents(dir.path()), before);
  }
  EXPECT_EQ(services.f_calls, 0);
  EXPECT_EQ(Run(), CalcOutcome::Completed) << "another name is written as ever";
}

TEST_F(CalcCommandTest, ReportThatCannotBeCreatedEndsTheRunWithAnIoError) {
  platform.report_path = (dir / "missing-folder" / "report.txt").string();
  EXPECT_THROW(Run(), formats::EInOutError);
  EXPECT_FALSE(platform.main_window_closed);
  EXPECT_TRUE(platform.Messages().empty());
}

}  // namespace
}  // namespace regwfq::analysis::testing
