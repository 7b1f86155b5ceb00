// The window never destroys the file its data came from: Calc's report may not be the data file
// loaded or saved, under any name, and Save may not replace a CSV file of raw observations
// that was loaded.
#include <QPushButton>
#include <filesystem>

#include "common/folder_contents.h"
#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

// Three of Howell's morphine conditions, as a data file: a short analysis.
const std::string kDataFile = "32\r\n8\r\n3\r\nMS\r\n4\r\nMM\r\n10\r\nSS\r\n11\r\n";

class KeptFilesTest : public WindowTest {
 protected:
  void Answer(const char* name) { dialogs.file_answers.push_back(Path(name)); }
  // A CSV file's load ends with the message naming its groups; nothing else may show.
  void Load(const char* name) {
    Answer(name);
    form->LoadButton->click();
    for (const ScriptedDialogs::Box& box : dialogs.boxes) {
      ASSERT_FALSE(box.error) << box.text.toStdString();
      ASSERT_TRUE(box.text.startsWith(QString::fromUtf8("CSV ファイルを")))
          << box.text.toStdString();
    }
    dialogs.boxes.clear();
  }
};

// 読込 a data file, then 計算 with that file as the report, or a link to it: refused with a
// message naming both, the data file byte for byte as it was, the window open with its inputs.
// Another name then gives the report and ends the application, as ever.
TEST_F(KeptFilesTest, TheLoadedDataFileIsNoReport) {
  WriteBytes(dir / "d.txt", kDataFile);
  std::filesystem::create_symlink("d.txt", dir / "link.txt");
  std::filesystem::create_hard_link(dir / "d.txt", dir / "hard.txt");
  Load("d.txt");
  const auto before = FolderContents(dir);
  for (const char* name : {"d.txt", "link.txt", "hard.txt"}) {
    SCOPED_TRACE(name);
    dialogs.boxes.clear();
    Answer(name);
    form->CalcButton->click();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_FALSE(dialogs.boxes[0].error);
    EXPECT_EQ(dialogs.boxes[0].text,
              QString::fromUtf8("計算結果の出力用ファイル ") + Path(name) +
                  QString::fromUtf8(" は、読み込んだファイル ") + Path("d.txt") +
                  QString::fromUtf8(" と同じファイルです。読み込んだファイルが計算結果で置き換え"
                                    "られてしまいます。別のファイルを選んでください。"));
    EXPECT_EQ(FolderContents(dir), before);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Busy());
    EXPECT_TRUE(grid->EditingAllowed());
    EXPECT_EQ(grid->Cell(3, 1), "SS");
  }
  dialogs.boxes.clear();
  Answer("r.txt");
  form->CalcButton->click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Calculation ended...Output File = " + Path("r.txt"));
  EXPECT_EQ(ReadBytes(dir / "d.txt"), kDataFile);
  EXPECT_FALSE(form->isVisible());
}

// The data file last saved is kept as the loaded one is; saving over the loaded data file is
// how edits are kept, and goes on.
TEST_F(KeptFilesTest, TheSavedDataFileIsNoReportEither) {
  WriteBytes(dir / "d.txt", kDataFile);
  Load("d.txt");
  grid->SetCell(1, 2, "5");
  Answer("d.txt");
  form->SaveButton->click();
  Answer("e.txt");
  form->SaveButton->click();
  ASSERT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text.toStdString();
  EXPECT_EQ(ReadBytes(dir / "d.txt"), "32\r\n8\r\n3\r\nMS\r\n5\r\nMM\r\n10\r\nSS\r\n11\r\n");
  const auto before = FolderContents(dir);
  Answer("e.txt");
  form->CalcButton->click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(dialogs.boxes[0].text.contains(QString::fromUtf8("保存したデータファイル ") +
                                             Path("e.txt")))
      << dialogs.boxes[0].text.toStdString();
  EXPECT_EQ(FolderContents(dir), before);
  EXPECT_TRUE(form->isVisible());
}

// A CSV file of raw observations, once loaded, is not replaced by Save: the data file holds
// only the means. Saving elsewhere goes on.
TEST_F(KeptFilesTest, SaveKeepsALoadedCsvFile) {
  const std::string csv = "A,1\r\nA,2\r\nB,3\r\nB,5\r\n";
  WriteBytes(dir / "x.csv", csv);
  Load("x.csv");
  const auto before = FolderContents(dir);
  Answer("x.csv");
  form->SaveButton->click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_FALSE(dialogs.boxes[0].error);
  EXPECT_EQ(dialogs.boxes[0].text,
            QString::fromUtf8("保存先のデータファイル ") + Path("x.csv") +
                QString::fromUtf8(" は、読み込んだ CSV ファイル ") + Path("x.csv") +
                QString::fromUtf8(" と同じファイルです。その CSV ファイルの生データがデータファイル"
                                  "で置き換えられてしまいます。別のファイルを選んでください。"));
  EXPECT_EQ(FolderContents(dir), before);

  dialogs.boxes.clear();
  Answer("d.txt");
  form->SaveButton->click();
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(std::filesystem::exists(dir / "d.txt"));
  EXPECT_EQ(ReadBytes(dir / "x.csv"), csv);
}

// A CSV file whose reading the user declined to choose was not loaded: it is kept no more
// than any other file.
TEST_F(KeptFilesTest, ACsvFileNotLoadedIsNotKept) {
  WriteBytes(dir / "both.csv", "Control,Treatment\r\n1,3\r\n1,4\r\n2,5\r\n2,6\r\n");
  dialogs.reading_answers.push_back(std::nullopt);
  Load("both.csv");
  ASSERT_EQ(dialogs.reading_requests.size(), 1u);
  Answer("both.csv");
  form->SaveButton->click();
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text.toStdString();
  EXPECT_EQ(ReadBytes(dir / "both.csv").substr(0, 12), "?????\r\n???\r\n");
}

}  // namespace
}  // namespace regwfq::ui::testing
