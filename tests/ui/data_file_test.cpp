// Load and Save through the window's buttons, with the file dialogs answered by the test.
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <array>
#include <optional>

#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

// モルヒネ in Shift-JIS.
const std::string kMorphineSjis = "\x83\x82\x83\x8b\x83\x71\x83\x6c";

class DataFileTest : public WindowTest {
 protected:
  struct Snapshot {
    QString alpha, mswg, n;
    std::vector<QString> cells;  // every cell, column by column
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const {
    Snapshot s{form->AEdit->text(), form->MSWGEdit->text(), form->NEdit->text(), {}};
    for (int c = 0; c < grid->ColCount(); ++c)
      for (int r = 0; r < grid->RowCount(); ++r) s.cells.push_back(grid->Cell(c, r));
    return s;
  }
  void Save(const QString& path) {
    dialogs.file_answers.push_back(path);
    form->SaveButton->click();
  }
  void Load(const QString& path) {
    dialogs.file_answers.push_back(path);
    form->LoadButton->click();
  }
};

TEST_F(DataFileTest, SavesTrimmedTextsAsShiftJisWithCrLf) {
  TypeInto(form->MSWGEdit, " 2.5 ");
  TypeInto(form->NEdit, "10");
  TypeIntoCell(1, 1, "A");
  TypeIntoCell(1, 2, "3.1");
  TypeIntoCell(2, 1, "モルヒネ");
  TypeIntoCell(2, 2, "4.2");
  form->AddButton->click();  // a third condition of blanks " "
  Save(Path("data.txt"));

  ASSERT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text.toStdString();
  ASSERT_EQ(dialogs.file_requests.size(), 1u);
  EXPECT_EQ(dialogs.file_requests[0].kind, FileDialogKind::Save);
  EXPECT_EQ(dialogs.file_requests[0].title, "データファイルを保存する");
  EXPECT_EQ(dialogs.file_requests[0].filters,
            QStringList({"データファイル (*.txt)", "すべてのファイル (*)"}));
  EXPECT_EQ(ReadBytes(dir / "data.txt"),
            "2.5\r\n10\r\n3\r\nA\r\n3.1\r\n" + kMorphineSjis + "\r\n4.2\r\n\r\n\r\n");
}

TEST_F(DataFileTest, LoadGivesBackWhatSaveWrote) {
  struct Case {
    const char* name;
    QString mswg, n;
    std::vector<std::pair<QString, QString>> conditions;
  };
  const Case cases[] = {
      {"start-up texts", "?????", "???", {{"", ""}, {"", ""}}},
      {"double-byte labels",
       "32",
       "8",
       {{"モルヒネ", "4"}, {"生理食塩水", "10"}, {"ＭＳ", "-1.5E3"}}},
      {"one condition", "1e-3", "2", {{"x y", "0.5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->MSWGEdit->setText(c.mswg);
    form->NEdit->setText(c.n);
    SetConditions(c.conditions);
    const Snapshot saved = Take();
    Save(Path("round.txt"));

    // Change everything Load replaces, and alpha, which it must leave alone.
    form->MSWGEdit->setText("changed");
    form->NEdit->setText("changed");
    SetConditions({{"p", "1"}, {"q", "2"}, {"r", "3"}, {"s", "4"}, {"t", "5"}});
    grid->SetCell(1, 0, "stale header");
    form->AEdit->setText("2.5");
    Load(Path("round.txt"));

    ASSERT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text.toStdString();
    Snapshot expected = saved;
    expected.alpha = "2.5";
    EXPECT_EQ(Take(), expected);
    form->AEdit->setText(saved.alpha);
  }
}

TEST_F(DataFileTest, LoadsAFileWrittenElsewhere) {
  // Howell's morphine data, with the oddities the format allows: blanks around the count and
  // text after it, a lone CR inside a line, an LF-only line end, and lines after the last one.
  WriteBytes(dir / "other.txt",
             "32\r\n8\r\n\r\n  5 conditions\r\nMS\r\n4\r\nMM\r\n1\r0\r\nSS\nXX11\r\nSM\r\n24\r\n"
             "McM\r\n29\r\nunused\r\n");
  std::string patched = ReadBytes(dir / "other.txt");
  patched.replace(patched.find("XX"), 2, kMorphineSjis);
  WriteBytes(dir / "other.txt", patched);
  Load(Path("other.txt"));

  ASSERT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text.toStdString();
  EXPECT_EQ(form->MSWGEdit->text(), "32");
  EXPECT_EQ(form->NEdit->text(), "8");
  EXPECT_EQ(form->AEdit->text(), "5");
  ASSERT_EQ(grid->ColCount(), 6);
  const char* labels[] = {"MS", "MM", "SS", "SM", "McM"};
  const char* means[] = {"4", "10", "モルヒネ11", "24", "29"};
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(grid->Cell(c, 0), QString::fromUtf8("条件 %1").arg(c));
    EXPECT_EQ(grid->Cell(c, 1), QString::fromUtf8(labels[c - 1]));
    EXPECT_EQ(grid->Cell(c, 2), QString::fromUtf8(means[c - 1]));
  }
}

TEST_F(DataFileTest, ABadFileLeavesTheWindowAsItWas) {
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: no such file
    const char* message_part;
  };
  const Case cases[] = {
      {"missing file", nullptr, "ファイルが見つかりません."},
      {"count not a number", "1\r\n2\r\nabc\r\nA\r\n1\r\n", "abc"},
      {"count of zero", "1\r\n2\r\n0\r\n", "0"},
      {"negative count", "1\r\n2\r\n-3\r\n", "-3"},
      {"file ends before the count", "1\r\n2\r\n", ""},
      {"file ends before the last mean", "1\r\n2\r\n2\r\nA\r\n1\r\nB\r\n", ""},
      {"huge count", "1\r\n2\r\n2147483647\r\nA\r\n1\r\n", ""},
      {"not Shift-JIS", "1\r\n2\r\n1\r\n\x82\r\n1\r\n", ""},
      {"CSV of unequal groups", "A,1\r\nA,2\r\nB,3\r\nB,4\r\nB,5\r\n",
       "群の大きさが違います ('A' 2 個、'B' 3 個)"},
      {"CSV with a value not a number", "g,v\r\nA,1\r\nA,x\r\nB,3\r\nB,4\r\n",
       "3 行目 2 列目: 'x' は数値ではありません"},
      {"a tab in a label", "1\r\n2\r\n2\r\nA\r\n1\r\nB\tC\r\n2\r\n",
       "データファイルの 6 行目、条件 2 のラベルの 2 文字目に制御文字 \\x09 があります"},
      {"count above the limit", "1\r\n2\r\n16385\r\n",
       "データファイルの 3 行目の条件の数は 16384 以下でなければなりません: '16385'"},
      {"CSV label with a line break", "A,1\r\nA,2\r\n\"B\r\nC\",3\r\n\"B\r\nC\",4\r\n",
       "3 行目の群のラベル 'B\\x0D\\x0AC' の 2 文字目に制御文字 \\x0D があります"},
  };
  TypeInto(form->MSWGEdit, "32");
  TypeIntoCell(2, 1, "B");
  const Snapshot before = Take();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.boxes.clear();
    const std::string name = std::string("bad-") + std::to_string(&c - cases) + ".txt";
    if (c.bytes != nullptr) WriteBytes(dir / name, c.bytes);
    Load(Path(name));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].error);
    EXPECT_EQ(dialogs.boxes[0].caption, "regwfq");
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QString::fromUtf8(c.message_part)))
        << dialogs.boxes[0].text.toStdString();
    EXPECT_EQ(Take(), before);
  }
}

// A spreadsheet's CSV export of raw scores, in Shift-JIS with CR LF and quoted cells: Load
// fills MSWG, N and the grid with the one-way ANOVA's values and leaves alpha alone.
TEST_F(DataFileTest, LoadsACsvFileOfRawData) {
  // 群 (label), 得点 (score); groups モルヒネ {1, 2, 2} and "生理, 食塩水" {4, 5, 6}:
  // means 5/3 and 5, MSWG (2/3 + 2) / 4 = 2/3.
  const std::string csv = "\"\x8c\x51\",\"\x93\xbe\x93\x5f\"\r\n" + kMorphineSjis + ",1\r\n" +
                          "\"\x90\xb6\x97\x9d, \x90\x48\x89\x96\x90\x85\",4\r\n" + kMorphineSjis +
                          ",2\r\n\"\x90\xb6\x97\x9d, \x90\x48\x89\x96\x90\x85\",5\r\n" +
                          kMorphineSjis +
                          ",\"2\"\r\n\"\x90\xb6\x97\x9d, \x90\x48\x89\x96\x90\x85\",6\r\n";
  WriteBytes(dir / "scores.csv", csv);
  SetConditions({{"p", "1"}, {"q", "2"}, {"r", "3"}});
  form->AEdit->setText("1");
  Load(Path("scores.csv"));

  // The groups read are shown, so a file read the wrong way shows at once.
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_FALSE(dialogs.boxes[0].error);
  EXPECT_TRUE(dialogs.boxes[0].text.startsWith(QString::fromUtf8(
      "CSV ファイルを「1 行に 1 値 (1 列目が群のラベル、2 列目が値)」として読み込みま"
      "した。2 群:\n\nモルヒネ  (n = 3、平均値 1.66666666666667)\n生理, 食塩水  (n = "
      "3、平均値 5)\n\n"
      // and the analysis of variance they give: SS 50/3 and 8/3 on 1 and 4 df, F = 25.
      "分散分析表:\n"
      "群間  平方和 16.6666666666667、自由度 1、平均平方 16.6666666666667、F = 25\n"
      "群内  平方和 2.66666666666667、自由度 4、平均平方 0.666666666666667 (MSWG)\n"
      "全体  平方和 19.3333333333333、自由度 5")))
      << dialogs.boxes[0].text.toStdString();
  EXPECT_EQ(form->MSWGEdit->text(), "0.666666666666666666685");
  EXPECT_EQ(grid->Cell(2, 2), "5");
  // A number longer than its field shows its start, where its value is read, and whole in the
  // tooltip; a short one needs none.
  EXPECT_EQ(form->MSWGEdit->cursorPosition(), 0);
  EXPECT_EQ(form->MSWGEdit->toolTip(), "0.666666666666666666685");
  EXPECT_EQ(form->NEdit->toolTip(), "");
  TypeInto(form->NEdit, "123456789012345");
  EXPECT_EQ(form->NEdit->cursorPosition(), 15) << "the caret stays where the typing is";
  grid->setFocus();
  EXPECT_EQ(form->NEdit->cursorPosition(), 0);
  EXPECT_EQ(form->NEdit->toolTip(), "123456789012345");
}

TEST_F(DataFileTest, AFailedSaveKeepsTheFileThatWasThere) {
  WriteBytes(dir / "keep.txt", "old contents\r\n");
  TypeIntoCell(1, 1, "😀");  // has no Shift-JIS form
  Save(Path("keep.txt"));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(dialogs.boxes[0].error);
  EXPECT_EQ(ReadBytes(dir / "keep.txt"), "old contents\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temp file left";

  dialogs.boxes.clear();
  Save(Path("no-such-folder/data.txt"));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(dialogs.boxes[0].error);
}

// Control,Treatment / 1,3 / 1,4 / 2,5 / 2,6 fits both layouts: the window asks which reading
// is meant, showing the groups of each, and loads the one chosen; a cancel changes nothing.
TEST_F(DataFileTest, ACsvFileOfBothLayoutsAsksWhichReadingIsMeant) {
  WriteBytes(dir / "both.csv", "Control,Treatment\r\n1,3\r\n1,4\r\n2,5\r\n2,6\r\n");
  const struct {
    const char* name;
    std::optional<int> answer;
    std::vector<QString> labels;  // empty: nothing loaded
    QString n;
  } cases[] = {
      {"one value per line", 0, {"1", "2"}, "2"},
      {"one column per group", 1, {"Control", "Treatment"}, "4"},
      {"cancelled", std::nullopt, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetConditions({{"p", "1"}, {"q", "2"}, {"r", "3"}});
    form->NEdit->setText("???");
    const Snapshot before = Take();
    dialogs.boxes.clear();
    dialogs.reading_requests.clear();
    dialogs.reading_answers.push_back(c.answer);
    Load(Path("both.csv"));

    ASSERT_EQ(dialogs.reading_requests.size(), 1u);
    const auto& request = dialogs.reading_requests[0];
    EXPECT_EQ(request.caption, "regwfq");
    EXPECT_TRUE(request.question.contains(QString::fromUtf8("2 通りに読めます")));
    ASSERT_EQ(request.readings.size(), 2u);
    EXPECT_EQ(request.readings[0].title,
              QString::fromUtf8("1 行に 1 値 (1 列目が群のラベル、2 列目が値)"));
    EXPECT_EQ(request.readings[1].title, QString::fromUtf8("1 列に 1 群 (1 行目が群のラベル)"));
    using Row = std::array<QString, 3>;
    EXPECT_EQ(request.readings[0].groups, (std::vector<Row>{{"1", "2", "3.5"}, {"2", "2", "5.5"}}));
    EXPECT_EQ(request.readings[1].groups,
              (std::vector<Row>{{"Control", "4", "1.5"}, {"Treatment", "4", "4.5"}}));
    EXPECT_TRUE(request.readings[0].refusal.isEmpty());
    if (c.labels.empty()) {
      EXPECT_TRUE(dialogs.boxes.empty());
      EXPECT_EQ(Take(), before);
      continue;
    }
    // What was loaded, as after any CSV file.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QString::fromUtf8("分散分析表:")));
    ASSERT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->Cell(1, 1), c.labels[0]);
    EXPECT_EQ(grid->Cell(2, 1), c.labels[1]);
    EXPECT_EQ(form->NEdit->text(), c.n);
  }
}

// A reading the checks refuse is shown with its reason and cannot be chosen.
TEST_F(DataFileTest, AReadingThatCannotBeUsedShowsWhy) {
  WriteBytes(dir / "scores.csv", "A,B\r\n1.5,3\r\n2.5,4\r\n3.5,5\r\n");
  dialogs.reading_answers.push_back(1);
  Load(Path("scores.csv"));
  ASSERT_EQ(dialogs.reading_requests.size(), 1u);
  const auto& readings = dialogs.reading_requests[0].readings;
  ASSERT_EQ(readings.size(), 2u);
  EXPECT_TRUE(readings[0].groups.empty());
  EXPECT_TRUE(readings[0].refusal.contains(QString::fromUtf8("'1.5' は 1 個")))
      << readings[0].refusal.toStdString();
  EXPECT_TRUE(readings[1].refusal.isEmpty());
  EXPECT_EQ(grid->Cell(1, 1), "A");
  EXPECT_EQ(grid->Cell(2, 2), "4");
}

// Many groups: the message names the first ten, its details every one.
TEST_F(DataFileTest, ManyGroupsAreListedInTheDetails) {
  std::string header = "G1", row1 = "1", row2 = "2";
  for (int g = 2; g <= 12; ++g) {
    header.append(",G").append(std::to_string(g));
    row1.append(",").append(std::to_string(g));
    row2.append(",").append(std::to_string(g + 1));
  }
  WriteBytes(dir / "wide.csv", header + "\n" + row1 + "\n" + row2 + "\n");
  Load(Path("wide.csv"));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  const auto& box = dialogs.boxes[0];
  EXPECT_TRUE(box.text.contains(QString::fromUtf8("12 群")));
  EXPECT_TRUE(box.text.contains(QString::fromUtf8("G10  (n = 2、平均値 10.5)")));
  EXPECT_FALSE(box.text.contains("G11"));
  EXPECT_TRUE(box.text.contains(QString::fromUtf8("ほか 2 群")));
  EXPECT_TRUE(box.details.contains(QString::fromUtf8("G12  (n = 2、平均値 12.5)")));
  EXPECT_EQ(grid->ColCount(), 13);
}

TEST_F(DataFileTest, CancelDoesNothingAndDialogsOfferTheLastName) {
  const Snapshot before = Take();
  form->SaveButton->click();  // no answer scripted: cancelled
  form->LoadButton->click();
  EXPECT_EQ(Take(), before);
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir));

  Save(Path("a.txt"));
  form->SaveButton->click();
  Load(Path("a.txt"));
  form->LoadButton->click();
  ASSERT_EQ(dialogs.file_requests.size(), 6u);
  EXPECT_EQ(dialogs.file_requests[1].kind, FileDialogKind::Open);
  EXPECT_EQ(dialogs.file_requests[1].title, "データファイル・CSV ファイルを読み込む");
  EXPECT_EQ(dialogs.file_requests[1].filters,
            QStringList({"データファイル・CSV ファイル (*.txt *.csv)", "すべてのファイル (*)"}));
  EXPECT_EQ(dialogs.file_requests[2].offered_name, "");
  EXPECT_EQ(dialogs.file_requests[3].offered_name, Path("a.txt"));  // save dialog, again
  EXPECT_EQ(dialogs.file_requests[4].offered_name, "");             // load dialog, first use
  EXPECT_EQ(dialogs.file_requests[5].offered_name, Path("a.txt"));
}

// A file dropped on the window loads as Load would, as one step of undo; the title bar names
// the file the window's data last came from or went to.
TEST_F(DataFileTest, ADroppedFileLoadsAndTheTitleNamesTheFile) {
  WriteBytes(dir / "d.txt", "10\r\n4\r\n2\r\nX\r\n7\r\nY\r\n8\r\n");
  const Snapshot before = Take();
  const auto drag = [this](const QList<QUrl>& urls, const QString& text = {}) {
    QMimeData data;
    if (!urls.isEmpty()) data.setUrls(urls);
    if (!text.isEmpty()) data.setText(text);
    const QPoint at = grid->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(form.get(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    if (enter.isAccepted()) QApplication::sendEvent(form.get(), &drop);
    QApplication::processEvents();
    return enter.isAccepted();
  };
  const QUrl file = QUrl::fromLocalFile(Path("d.txt"));
  EXPECT_FALSE(drag({}, "10\t4"));
  EXPECT_FALSE(drag({file, QUrl::fromLocalFile(Path("e.txt"))}));
  EXPECT_FALSE(drag({QUrl("https://example.org/d.txt")}));
  EXPECT_EQ(Take(), before);

  EXPECT_TRUE(drag({file}));
  EXPECT_EQ(form->MSWGEdit->text(), "10");
  EXPECT_EQ(grid->Cell(2, 1), "Y");
  EXPECT_EQ(form->windowTitle(), "d.txt - REGW FQ Test");
  EXPECT_TRUE(dialogs.boxes.empty());
  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Take(), before);

  // A drop anywhere reaches the window: no control takes it for itself.
  grid->SetEditorMode(true);
  for (QWidget* child : form->findChildren<QWidget*>()) {
    EXPECT_FALSE(child->acceptDrops()) << child->metaObject()->className();
  }

  Save(Path("e.txt"));
  EXPECT_EQ(form->windowTitle(), "e.txt - REGW FQ Test");
}

}  // namespace
}  // namespace regwfq::ui::testing
