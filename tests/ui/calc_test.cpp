// The Calc button on the real window: input errors, the report dialog, a whole run, and what
// the window does with commands given while a run is processing events.
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include "common/comma_locale.h"
#include "common/folder_contents.h"
#include "ui/progress_forms.h"
#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

// "データ ＝" in Shift-JIS: the report's first line.
const std::string kReportStart = "\x83\x66\x81\x5b\x83\x5e \x81\x81\r\n";

TProgressForm* VisibleProgressForm() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TProgressForm*>(widget); form != nullptr && form->isVisible())
      return form;
  return nullptr;
}

// Whether this process still holds the file open.
bool HeldOpen(const std::filesystem::path& path) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code link_ec;
    if (std::filesystem::read_symlink(entry.path(), link_ec) == path) return true;
  }
  return false;
}

class CalcTest : public WindowTest {
 protected:
  // Three of Howell's morphine conditions: significant at 5 %, and only one q search (r = 2,
  // nu = 21), which keeps the run short.
  void TypeSmallAnalysis() {
    TypeInto(form->MSWGEdit, "32");
    TypeInto(form->NEdit, "8");
    form->AddButton->click();
    TypeIntoCell(1, 1, "MS");
    TypeIntoCell(1, 2, "4");
    TypeIntoCell(2, 1, "MM");
    TypeIntoCell(2, 2, "10");
    TypeIntoCell(3, 1, "SS");
    TypeIntoCell(3, 2, "11");
  }

  // Runs `action` once, from inside the run's event processing, once the q search window
  // shows a few lines of its log.
  void DuringQSearch(std::function<void(TProgressForm&)> action) {
    watcher = std::make_unique<QTimer>();
    watcher->setInterval(0);
    QObject::connect(watcher.get(), &QTimer::timeout, [this, action] {
      TProgressForm* progress = VisibleProgressForm();
      if (progress == nullptr || progress->objectName() != "FormQ") return;
      if (progress->LineCount() < 3) return;
      watcher->stop();
      action(*progress);
    });
    watcher->start();
  }

  std::unique_ptr<QTimer> watcher;
};

TEST_F(CalcTest, ErrorsThatEndTheRunAreShownWithTheErrorDisplay) {
  struct Case {
    const char* name;
    const char* mswg;
    const char* alpha;
    const char* report;  // nullptr: the run must not get as far as the dialog
    const char* text;
  };
  const Case cases[] = {
      {"start-up MSWG", "?????", "5", nullptr,
       "'?????"
       "' は浮動小数点数ではありません."},
      {"bad alpha, read after the report was created", "32", "abc", "r.txt",
       "'abc' は浮動小数点数ではありません."},
      {"alpha out of range", "32", "150", "r.txt",
       "Alpha(%) は 0 より大きく 100 より小さくなければなりません: '150'"},
      {"alpha below what the searches reach", "32", "1E-19", "r.txt",
       "有意水準 1E-21 が、計算できる下限 1E-20 (1E-18 %) を下回っています。Alpha(%) を 1E-18 "
       "以上にしてください."},
      {"alpha above what the searches reach", "32", "99.99999", "r.txt",
       "有意水準 0.9999999 が、計算できる上限 0.999999 (99.9999 %) を超えています。Alpha(%) を "
       "99.9999 以下にしてください."},
      {"report in a missing folder", "32", "5", "missing/r.txt", "不正なファイル名です."},
  };
  TypeSmallAnalysis();
  WriteBytes(dir / "r.txt", "the report of yesterday\r\n");
  const auto before = FolderContents(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.boxes.clear();
    dialogs.file_requests.clear();
    form->MSWGEdit->setText(c.mswg);
    form->AEdit->setText(c.alpha);
    if (c.report != nullptr) dialogs.file_answers.push_back(Path(c.report));
    form->CalcButton->click();

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].error);
    EXPECT_EQ(dialogs.boxes[0].caption, "regwfq");
    EXPECT_EQ(dialogs.boxes[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(dialogs.file_requests.size(), c.report != nullptr ? 1u : 0u);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Busy());
    EXPECT_FALSE(form->MSWGEdit->isReadOnly());
    EXPECT_TRUE(grid->EditingAllowed());
    EXPECT_EQ(FolderContents(dir), before) << "the chosen file is left as it was";
  }
  EXPECT_FALSE(HeldOpen(dir / "r.txt"));
}

// What the window shows of a text it quotes is bounded, with control characters escaped.
TEST_F(CalcTest, QuotedTextsInMessagesAreBounded) {
  TypeSmallAnalysis();
  form->MSWGEdit->setText(QString(100000, QLatin1Char('9')) + QChar(0x1B));
  form->CalcButton->click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "'" + QString(60, QLatin1Char('9')) +
                                       QString::fromUtf8("…' は浮動小数点数ではありません."));

  dialogs.boxes.clear();
  form->MSWGEdit->setText("32");
  grid->SetEditorMode(false);
  grid->SetCell(2, 2, QString("1") + QChar(0) + "2");
  form->CalcButton->click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Possible Error ===>  Cells[2,2] = 1\\x002");
}

TEST_F(CalcTest, BadMeanStopsBeforeTheDialogWithItsMessage) {
  TypeInto(form->MSWGEdit, "32");
  TypeInto(form->NEdit, "8");
  TypeIntoCell(1, 2, "4");
  TypeIntoCell(2, 2, "abc");
  form->CalcButton->click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_FALSE(dialogs.boxes[0].error);
  EXPECT_EQ(dialogs.boxes[0].text, "Possible Error ===>  Cells[2,2] = abc");
  EXPECT_TRUE(dialogs.file_requests.empty());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(grid->EditingAllowed());
}

// More conditions than the searches take: refused before the report dialog, in the user's
// terms.
TEST_F(CalcTest, MoreThan10001ConditionsAreRefusedBeforeTheDialog) {
  TypeSmallAnalysis();
  grid->SetColCount(10003);
  form->CalcButton->click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "条件の数は 10001 以下でなければなりません: 10002");
  EXPECT_TRUE(dialogs.file_requests.empty());
  EXPECT_TRUE(form->isVisible());
}

TEST_F(CalcTest, CancelledReportDialogEndsSilently) {
  TypeSmallAnalysis();
  form->CalcButton->click();  // no answer scripted: cancelled
  ASSERT_EQ(dialogs.file_requests.size(), 1u);
  // A file to write: a save dialog, for text files first.
  EXPECT_EQ(dialogs.file_requests[0].kind, FileDialogKind::Save);
  EXPECT_EQ(dialogs.file_requests[0].title, "計算結果の出力用ファイル");
  EXPECT_EQ(dialogs.file_requests[0].offered_name, "");
  EXPECT_EQ(dialogs.file_requests[0].filters,
            QStringList({"テキストファイル (*.txt)", "すべてのファイル (*)"}));
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(grid->Cell(3, 2), "11");
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// The report is offered a name beside the data file the inputs came from or went to.
TEST_F(CalcTest, TheReportDialogSuggestsANameFromTheDataFile) {
  WriteBytes(dir / "morphine.txt", "32\r\n8\r\n2\r\nA\r\n4\r\nB\r\n10\r\n");
  dialogs.file_answers.push_back(Path("morphine.txt"));
  form->LoadButton->click();
  form->CalcButton->click();  // cancelled
  dialogs.file_answers.push_back(Path("saved.txt"));
  form->SaveButton->click();
  form->CalcButton->click();
  ASSERT_EQ(dialogs.file_requests.size(), 4u);
  EXPECT_EQ(dialogs.file_requests[1].offered_name, Path("morphine_結果.txt"));
  EXPECT_EQ(dialogs.file_requests[3].offered_name, Path("saved_結果.txt"));
}

TEST_F(CalcTest, ACompleteRunWritesTheReportShowsItsPathAndEndsTheApplication) {
  TypeSmallAnalysis();
  TypeIntoCell(1, 1, "モルヒネ");  // the editor is still open on this cell when Calc is pressed
  dialogs.file_answers.push_back(Path("report.txt"));
  QString seen_caption;
  QStringList seen_lines;
  bool inputs_locked = false;
  DuringQSearch([&](TProgressForm& progress) {
    seen_caption = progress.windowTitle();
    seen_lines = progress.Lines();
    inputs_locked = form->AEdit->isReadOnly() && !grid->EditingAllowed();
    // Arithmetic of the window's own code while the search waits on events (here a division
    // by zero) must not be taken for a fault of the search.
    volatile double zero = 0.0;
    volatile double infinite = 1.0 / zero;
    (void)infinite;
  });
  form->CalcButton->click();

  // The q search showed its log live.
  EXPECT_EQ(seen_caption, " a = 2   nu = 21");
  ASSERT_FALSE(seen_lines.isEmpty());
  EXPECT_EQ(seen_lines.front(), "Calculation Started");
  EXPECT_TRUE(inputs_locked);

  const std::string report = ReadBytes(dir / "report.txt");
  EXPECT_EQ(report.substr(0, kReportStart.size()), kReportStart);
  EXPECT_NE(report.find("\x83\x82\x83\x8b\x83\x71\x83\x6c"), std::string::npos)  // モルヒネ
      << "the label typed last reached the report";
  EXPECT_NE(report.find("The REGW FQ procedure started."), std::string::npos);
  EXPECT_NE(report.find("q statistics"), std::string::npos);
  ASSERT_EQ(dialogs.boxes.size(), 1u) << dialogs.boxes.back().text.toStdString();
  EXPECT_EQ(dialogs.boxes[0].text, "Calculation ended...Output File = " + Path("report.txt"));
  EXPECT_FALSE(dialogs.boxes[0].error);
  // Its details show the F test and the groups, in the window's language: q = 3 for <1,2>
  // reaches the critical 2.94, 0.5 for <2,3> not.
  const QString details = dialogs.boxes[0].details;
  EXPECT_TRUE(details.startsWith("F(2, 21) = 3.58, p = .046, η² = .25\n\n平均値の小さい順の条件"))
      << details.toStdString();
  EXPECT_TRUE(details.contains("\n  a  モルヒネ\n  b  MM, SS\n")) << details.toStdString();
  // Beside it, the results themselves for their figure.
  ASSERT_EQ(dialogs.results_shown.size(), 1u);
  EXPECT_EQ(dialogs.results_shown[0].A, 3);
  EXPECT_EQ(dialogs.results_shown[0].AtPosition(1).Label, "モルヒネ");
  EXPECT_FALSE(form->isVisible()) << "a finished analysis closes the main window";
  EXPECT_EQ(VisibleProgressForm(), nullptr);
  EXPECT_FALSE(HeldOpen(dir / "report.txt"));
}

// Qt puts the user's locale in force for the C library; a German one must neither refuse
// "5.25" nor write "2,5" into the report.
TEST_F(CalcTest, NumbersUseTheDotUnderACommaLocale) {
  CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no comma locale installed (localedef -i de_DE -f UTF-8)";
  TypeInto(form->AEdit, "2.5");
  TypeInto(form->MSWGEdit, "0.5");
  TypeInto(form->NEdit, "10");
  TypeIntoCell(1, 1, "A");
  TypeIntoCell(1, 2, "5.25");
  TypeIntoCell(2, 1, "B");
  TypeIntoCell(2, 2, "3.1");
  dialogs.file_answers.push_back(Path("report.txt"));
  form->CalcButton->click();

  ASSERT_EQ(dialogs.boxes.size(), 1u) << dialogs.boxes[0].text.toStdString();
  EXPECT_EQ(dialogs.boxes[0].text, "Calculation ended...Output File = " + Path("report.txt"));
  const std::string report = ReadBytes(dir / "report.txt");
  for (const char* line : {"5.25\r\n", "\r\nMSWG = 0.5\r\n", "\r\nAlpha = 2.5%\r\n",
                           "\r\nF test statistic = 46.225\r\n"}) {
    EXPECT_NE(report.find(line), std::string::npos) << line << " missing from\n" << report;
  }
}

TEST_F(CalcTest, CommandsGivenDuringARunAreHeldBack) {
  TypeSmallAnalysis();
  form->SaveDialog1.FileName = Path("data.txt");
  dialogs.file_answers.push_back(Path("report.txt"));
  dialogs.file_answers.push_back(Path("data.txt"));  // would be taken by a Save or Load
  DuringQSearch([&](TProgressForm&) {
    EXPECT_TRUE(form->Busy());
    form->AddButton->click();
    grid->SetCurrentCell(2, 1);
    form->DelButton->click();
    form->LoadButton->click();
    form->SaveButton->click();
    form->CalcButton->click();
    grid->setFocus();
    QTest::keyClicks(grid, "zz");  // typing into the grid
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::keyClick(grid, Qt::Key_Backspace);
    Type(form->NEdit, "9");
    // The commands' keys are held back as their clicks are, with the main window active.
    QApplication::setActiveWindow(form.get());
    ASSERT_EQ(QApplication::activeWindow(), form.get());
    for (QWidget* focus : {static_cast<QWidget*>(grid), static_cast<QWidget*>(form->NEdit)}) {
      focus->setFocus();
      QTest::keyClick(focus, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
      QTest::keyClick(focus, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
      QTest::keyClick(focus, Qt::Key_O, Qt::ControlModifier);
      QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
      QTest::keyClick(focus, Qt::Key_F5);
    }
  });
  form->CalcButton->click();

  EXPECT_EQ(dialogs.file_requests.size(), 1u) << "only the report was asked for";
  EXPECT_FALSE(std::filesystem::exists(dir / "data.txt"));
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->Cell(2, 1), "MM");
  EXPECT_EQ(form->NEdit->text(), "8");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(dialogs.boxes[0].text.startsWith("Calculation ended"));
  EXPECT_FALSE(form->isVisible());
}

// The run unwinds and drops its unfinished report: a file of the chosen name keeps its bytes,
// a new name gets no file, and no temporary file stays.
TEST_F(CalcTest, ClosingTheWindowDuringARunEndsTheRunCleanly) {
  for (const char* how : {"close box", "Exit button", "Exit key"}) {
    for (const bool existing : {true, false}) {
      SCOPED_TRACE(std::string(how) + (existing ? ", existing report" : ", new report"));
      if (!form->isVisible()) {
        form = std::make_unique<TForm1>(dialogs);
        grid = form->StringGrid1;
        form->show();
        QApplication::setActiveWindow(form.get());
      }
      dialogs.boxes.clear();
      TypeSmallAnalysis();
      const std::filesystem::path report = dir / "report.txt";
      std::filesystem::remove(report);
      if (existing) WriteBytes(report, "the report of yesterday\r\n");
      const auto before = FolderContents(dir);
      dialogs.file_answers.push_back(QString::fromStdString(report.string()));
      DuringQSearch([&](TProgressForm&) {
        if (std::string(how) == "close box")
          form->close();
        else if (std::string(how) == "Exit button")
          form->ExitButton->click();
        else {
          QApplication::setActiveWindow(form.get());
          form->AEdit->setFocus();
          QTest::keyClick(form->AEdit, Qt::Key_Q, Qt::ControlModifier);
        }
        EXPECT_TRUE(form->isVisible()) << "the window stays until the run has unwound";
      });
      form->CalcButton->click();

      EXPECT_FALSE(form->isVisible());
      EXPECT_FALSE(form->Busy());
      EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front().text.toStdString();
      EXPECT_EQ(VisibleProgressForm(), nullptr);
      EXPECT_EQ(FolderContents(dir), before);
      EXPECT_FALSE(HeldOpen(report));
    }
  }
}

}  // namespace
}  // namespace regwfq::ui::testing
