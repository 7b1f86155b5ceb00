// Texts with control characters in the window: a block of lines pasted into a label, a tab or
// a C1 control committed by an input method. The grid shows them as they came; Save and Calc
// refuse them, naming the condition, before any file is asked for or written.
#include <QClipboard>
#include <QPushButton>

#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

class ControlCharactersTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    TypeInto(form->MSWGEdit, "32");
    TypeInto(form->NEdit, "8");
    TypeIntoCell(1, 1, "MS");
    TypeIntoCell(1, 2, "4");
    TypeIntoCell(2, 2, "10");
  }

  // Pastes into the label of condition 2 as a user would: the cell's editor and Ctrl+V.
  void PasteIntoLabel(const QString& text) {
    QApplication::clipboard()->setText(text);
    grid->SetEditorMode(false);
    grid->SetCurrentCell(2, 1);
    grid->setFocus();
    grid->SetEditorMode(true);
    ASSERT_NE(grid->CellEditor(), nullptr);
    grid->CellEditor()->selectAll();
    QTest::keySequence(grid->CellEditor(), QKeySequence::Paste);
    grid->SetEditorMode(false);
  }
};

TEST_F(ControlCharactersTest, SaveAndCalcRefuseThemNamingTheCondition) {
  const struct {
    const char* name;
    QString text;
    bool pasted;  // else committed by an input method
    const char* refusal;
  } cases[] = {
      {"a tab", QString::fromUtf8("薬\tＡ"), false,
       "条件 2 のラベルの 2 文字目に制御文字 \\x09 があります (改行・タブなどの制御文字は使えま"
       "せん): '薬\\x09Ａ'"},
      {"a line break", QString::fromUtf8("ＭＭ\nSS"), false, "3 文字目に制御文字 \\x0A"},
      {"an escape sequence", "\x1B[2Jx", true, "1 文字目に制御文字 \\x1B"},
      {"a C1 control", QString::fromUtf8("薬\u0085"), false, "2 文字目に制御文字 \\xC2\\x85"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pasted) {
      PasteIntoLabel(c.text);
    } else {
      grid->SetCurrentCell(2, 1);
      grid->SetEditorMode(true);
      grid->CellEditor()->selectAll();
      Type(grid->CellEditor(), c.text);
      grid->SetEditorMode(false);
    }
    ASSERT_EQ(grid->Cell(2, 1), c.text) << "the cell keeps what came";

    dialogs.boxes.clear();
    dialogs.file_requests.clear();
    dialogs.file_answers.push_back(Path("data.txt"));
    form->SaveButton->click();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].error);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QString::fromUtf8(c.refusal)))
        << dialogs.boxes[0].text.toStdString();
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "nothing written";

    dialogs.boxes.clear();
    dialogs.file_requests.clear();
    form->CalcButton->click();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QString::fromUtf8(c.refusal)))
        << dialogs.boxes[0].text.toStdString();
    EXPECT_TRUE(dialogs.file_requests.empty()) << "refused before the report is asked for";
    EXPECT_TRUE(form->isVisible());
  }
}

// A block pasted into a cell or a field being edited gives it its first cell only: a line break
// or a tab never lands in one that way.
TEST_F(ControlCharactersTest, APasteIntoALineTakesTheFirstCellOfTheBlock) {
  for (const QString& block : {QString("MM\nSS\n"), QString("MM\r\nSS"), QString("MM\tSS")}) {
    PasteIntoLabel(block);
    EXPECT_EQ(grid->Cell(2, 1), "MM");
  }
  form->MSWGEdit->setFocus();
  form->MSWGEdit->selectAll();
  QApplication::clipboard()->setText("32\n5");
  QTest::keySequence(form->MSWGEdit, QKeySequence::Paste);
  EXPECT_EQ(form->MSWGEdit->text(), "32");
}

// MSWG and N are lines of the data file too: a line break in one would split it.
TEST_F(ControlCharactersTest, SaveRefusesThemInMswgAndN) {
  TypeIntoCell(2, 1, "MM");
  form->MSWGEdit->setText("32\n5");
  dialogs.file_answers.push_back(Path("data.txt"));
  form->SaveButton->click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(dialogs.boxes[0].text.contains(QString::fromUtf8("MSWGの 3 文字目に制御文字 \\x0A")))
      << dialogs.boxes[0].text.toStdString();
  EXPECT_TRUE(std::filesystem::is_empty(dir));

  // Blanks and line ends at either end are trimmed away as always, so they are no harm.
  form->MSWGEdit->setText("32\n");
  dialogs.boxes.clear();
  dialogs.file_answers.push_back(Path("data.txt"));
  form->SaveButton->click();
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text.toStdString();
  EXPECT_EQ(ReadBytes(dir / "data.txt"), "32\r\n8\r\n2\r\nMS\r\n4\r\nMM\r\n10\r\n");
}

}  // namespace
}  // namespace regwfq::ui::testing
