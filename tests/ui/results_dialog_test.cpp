// The final message of a completed run: the summary and the figure side by side, the figure's
// choices, and saving it, refused over a kept file and shown when it fails.
#include "ui/results_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/folder_contents.h"
#include "ui/figure_view.h"
#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

// Three of Howell's morphine conditions as the analysis leaves them: MS apart from MM and SS.
analysis::AnalysisResults ThreeConditions() {
  // Each condition is given as {number, label, mean, rank, letter}. The shared letter "b" puts MM
  // and SS together, and "a" keeps MS apart, as the heading comment says.
  analysis::AnalysisResults r;
  r.Alpha = 0.05L;
  r.MSWG = 32;
  r.N = 8;
  r.A = 3;
  r.Nu = 21;
  r.Conditions = {{1, "MS", 4, 1, "a"}, {2, "MM", 10, 2, "b"}, {3, "SS", 11, 3, "b"}};
  r.Order = {1, 2, 3};
  r.FTest = {10.0L, 3.47L, 2, 21, true, {}};
  r.Subsets = {{1, 1}, {2, 3}};
  return r;
}

// The file is read in binary so that CRLF and the image headers come back unchanged. A file that
// is missing gives an empty string, so the prefix comparison fails instead of throwing.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ResultsDialogTest : public ::testing::Test {
 protected:
  // The results are copied into the fixture because the message keeps only a pointer, &results,
  // which must stay valid while the dialog lives. Path("r.svg") is the name the first save offers,
  // as the save test checks. The ASSERT_NE only ends Open, so callers go on with a null view after
  // it fails.
  void Open(const analysis::AnalysisResults& shown, std::vector<formats::NamedFile> kept = {}) {
    results = shown;
    message = {"regwfq",        "Calculation ended...Output File = r.txt",
               "the summary",   &results,
               std::move(kept), Path("r.svg")};
    dialog = std::make_unique<ResultsDialog>(nullptr, dialogs, message);
    view = dialog->findChild<FigureView*>("FigureView");
    ASSERT_NE(view, nullptr);
  }
  QString Path(const std::string& name) const {
    return QString::fromStdString((dir / name).string());
  }
  // One answer is queued for each click, because the scripted ChooseFile takes the answer at the
  // front and cancels when none are left.
  void Save(const QString& answer) {
    dialogs.file_answers.push_back(answer);
    dialog->findChild<QPushButton*>("SaveFigureButton")->click();
  }

  // Members are destroyed in reverse order, so the dialog goes before the message, results and
  // dialogs it was built from, and the folder goes last.
  TempDir dir{"regwfq-ui-"};
  ScriptedDialogs dialogs;
  analysis::AnalysisResults results;
  ResultsMessage message;
  std::unique_ptr<ResultsDialog> dialog;
  FigureView* view = nullptr;
};

TEST_F(ResultsDialogTest, ShowsTheMessageTheSummaryAndTheFigureThatFollowsTheChoices) {
  Open(ThreeConditions());
  EXPECT_EQ(dialog->findChild<QLabel*>("MessageText")->text(), message.text);
  EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("SummaryText")->toPlainText(), "the summary");
  ASSERT_TRUE(view->Figure());
  EXPECT_EQ(view->Figure()->means.size(), 3u);
  EXPECT_EQ(view->Figure()->marks, figure::MeanMarks::Points);
  // Index 1 in each box stands for Bars and ConfidenceInterval, which are checked below. The
  // label's '<' and '>' must come back escaped as markup.
  dialog->findChild<QComboBox*>("MeansBox")->setCurrentIndex(1);
  dialog->findChild<QComboBox*>("ErrorBarsBox")->setCurrentIndex(1);
  dialog->findChild<QLineEdit*>("YLabelEdit")->setText("反応時間 <ms>");
  ASSERT_TRUE(view->Figure());
  EXPECT_EQ(view->Figure()->marks, figure::MeanMarks::Bars);
  EXPECT_EQ(view->Figure()->error_bars, figure::ErrorBars::ConfidenceInterval);
  EXPECT_EQ(view->Figure()->y_title.markup, "反応時間 &lt;ms&gt;");
  dialog->findChild<QComboBox*>("WidthBox")->setCurrentIndex(1);
  // Index 1 is a width of 17.5 cm in points: 17.5 / 2.54 × 72 ≈ 496.06.
  EXPECT_NEAR(view->Figure()->width, 17.5 / 2.54 * 72, 1e-9);
  // It is drawn, not only built.
  dialog->show();
  // The view is grabbed only after the window is exposed. A null pixmap would mean nothing was
  // painted.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  EXPECT_FALSE(view->grab().isNull());
}

TEST_F(ResultsDialogTest, SavesTheFigureInTheFormatOfTheName) {
  Open(ThreeConditions());
  // The extension picks the format. Each file must begin with the PNG signature, an XML
  // declaration, or the PDF header.
  for (const auto& [name, start] : {std::pair<std::string, std::string>{"f.png", "\x89PNG"},
                                    {"f.svg", "<?xml"},
                                    {"f.pdf", "%PDF-"}}) {
    Save(Path(name));
    EXPECT_EQ(ReadBytes(dir / name).substr(0, start.size()), start);
    EXPECT_EQ(dialog->findChild<QLabel*>("SavedText")->text(), "保存しました: " + Path(name));
  }
  // A save that succeeds opens no box. It only sets the SavedText label.
  EXPECT_TRUE(dialogs.boxes.empty());
  // The first request offers the message's name. After that the dialog offers the name the user
  // chose last.
  EXPECT_EQ(dialogs.file_requests.front().offered_name, Path("r.svg"));
  EXPECT_EQ(dialogs.file_requests[1].offered_name, Path("f.png")) << "the name last chosen";
}

// Nothing the user keeps is replaced, and a name the figure cannot take is said so.
TEST_F(ResultsDialogTest, ARefusedOrFailedSaveIsShownAndChangesNoFile) {
  // Writing the bytes "kept" and passing the file as one the user loaded makes a save onto it a
  // case that must be refused.
  std::ofstream(dir / "data.pdf", std::ios::binary) << "kept";
  const std::string data = (dir / "data.pdf").string();
  Open(ThreeConditions(), {{data, {formats::MessageId::TheFileLoaded, {data}},
                            formats::UserMessage(formats::MessageId::TheLoadedFile)}});
  // A snapshot of the folder is taken so the end of the test can prove that no case wrote,
  // replaced or created a file.
  const auto before = FolderContents(dir.path());
  struct Case {
    std::string name;
    const char* says;
  };
  // In the window's language, naming both files.
  const std::string same = "図のファイル " + data + " は、読み込んだファイル " + data +
                           " と同じファイルです。読み込んだファイルが図で置き換えられてしまいます。";
  // The three names cover the loaded file itself, an extension the figure cannot take, and a
  // folder that does not exist. Each must give exactly one error box containing the given text.
  for (const Case& c : {Case{"data.pdf", same.c_str()},
                        Case{"f.jpg", "で終わらなければなりません: "},
                        Case{"missing/f.svg", "missing/f.svg: "}}) {
    // The boxes are cleared on each pass, so the count of one belongs to that case alone.
    dialogs.boxes.clear();
    Save(Path(c.name));
    ASSERT_EQ(dialogs.boxes.size(), 1u) << c.name;
    EXPECT_TRUE(dialogs.boxes[0].error);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(c.says)) << dialogs.boxes[0].text.toStdString();
  }
  EXPECT_EQ(FolderContents(dir.path()), before);
  // The label stays empty because none of the saves succeeded.
  EXPECT_EQ(dialog->findChild<QLabel*>("SavedText")->text(), "");
}

TEST_F(ResultsDialogTest, ResultsThatCannotBeDrawnSayWhyInPlaceOfTheFigure) {
  analysis::AnalysisResults huge = ThreeConditions();
  // With a mean of 1e4000 beside means of 4 and 10, no figure can be built. Saving then shows the
  // reason in a box and writes nothing.
  huge.Conditions[2].Mean = 1e4000L;
  Open(huge);
  EXPECT_FALSE(view->Figure());
  Save(Path("f.svg"));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(dialogs.boxes[0].text.contains("too far apart to be drawn"));
  EXPECT_FALSE(std::filesystem::exists(dir / "f.svg"));
}

}  // namespace
}  // namespace regwfq::ui::testing
