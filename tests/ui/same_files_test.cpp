// However the inputs got into the window (typed, typed in full width with an input method,
// pasted from a spreadsheet, or with mistakes undone and redone), the data file and the report
// written are byte for byte those of the same inputs typed by hand.
#include <QClipboard>
#include <QPushButton>
#include <functional>

#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

// Each way of entering the inputs starts from a new window. Their files are compared with the
// files of the typed case.
class SameFilesTest : public WindowTest {
 protected:
  // Replacing the form destroys the window left by the previous case, or by WindowTest::SetUp, so
  // every case starts from the start-up state. The dialogs and the folder are kept, so each case
  // saves under its own names.
  void Fresh() {
    form = std::make_unique<TForm1>(dialogs);
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    grid = form->StringGrid1;
  }

  static void Press(QWidget* target, QKeyCombination keys) {
    QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
  }
  // The keys go to whichever widget has focus, as a user's keys would.
  void Undo() { Press(QApplication::focusWidget(), Qt::CTRL | Qt::Key_Z); }
  void Redo() { Press(QApplication::focusWidget(), Qt::CTRL | Qt::Key_Y); }

  // The text is selected first so that the paste replaces it instead of being added to it.
  static void PasteInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QApplication::clipboard()->setText(text);
    QTest::keySequence(field, QKeySequence::Paste);
  }
  // The editor is closed first so the paste goes to the grid as a block, not into a single cell's
  // text.
  void PasteIntoGrid(int col, int row, const QString& block) {
    grid->SetEditorMode(false);
    grid->setFocus();
    grid->SetCurrentCell(col, row);
    QApplication::clipboard()->setText(block);
    QTest::keySequence(grid, QKeySequence::Paste);
  }

  void Typed() {
    TypeInto(form->MSWGEdit, "32");
    TypeInto(form->NEdit, "8");
    form->AddButton->click();
    // Conditions go into columns 1 to 3, with the label in row 1 and the mean in row 2. The third
    // column only exists after AddButton has been clicked.
    const char* cells[][2] = {{"MS", "4"}, {"MM", "10"}, {"SS", "11"}};
    for (int c = 1; c <= 3; ++c) {
      TypeIntoCell(c, 1, cells[c - 1][0]);
      TypeIntoCell(c, 2, cells[c - 1][1]);
    }
  }
  void FullWidth() {
    // Typed never touches AEdit, so this full-width value must leave both files the same as they
    // are with AEdit left as it was.
    TypeInto(form->AEdit, "５");
    TypeInto(form->MSWGEdit, "　３２　");
    TypeInto(form->NEdit, "８");
    form->AddButton->click();
    const char* cells[][2] = {{"MS", "４"}, {"MM", "１０"}, {"SS", "１１"}};
    for (int c = 1; c <= 3; ++c) {
      TypeIntoCell(c, 1, cells[c - 1][0]);
      TypeIntoCell(c, 2, QString::fromUtf8(cells[c - 1][1]));
    }
  }
  void Pasted() {
    // The trailing CRLF and tab that a spreadsheet copy leaves must not reach the values.
    PasteInto(form->MSWGEdit, "32\r\n");
    PasteInto(form->NEdit, "8\t");
    // There is no AddButton click here, so pasting three columns must add the third condition
    // itself.
    PasteIntoGrid(1, 1, "MS\tMM\tSS\r\n4\t10\t11\r\n");
  }
  // The four-column paste is undone, then the real inputs are pasted. "99" is undone back to 32.
  // Then Delete and Add are undone, the third Undo takes back the grid paste, and Redo puts it
  // back, so the end state must equal Pasted's.
  void Undone() {
    PasteIntoGrid(1, 1, "X\tY\tZ\tW\n1\t2\t3\t4");
    Undo();
    Pasted();
    TypeInto(form->MSWGEdit, "99");
    Undo();
    grid->SetCurrentCell(2, 1);
    form->DelButton->click();
    form->AddButton->click();
    Undo();
    Undo();
    Undo();  // the paste into the grid
    Redo();
    grid->setFocus();
  }
};

TEST_F(SameFilesTest, DataFileAndReportAreThoseOfTypedInputs) {
  const struct {
    const char* name;
    std::function<void()> enter;
  } cases[] = {
      {"typed", [this] { Typed(); }},
      {"full width", [this] { FullWidth(); }},
      {"pasted", [this] { Pasted(); }},
      {"undone and redone", [this] { Undone(); }},
  };
  // The typed case comes first and sets the reference that every later case is compared with.
  std::string data_typed, report_typed;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    c.enter();
    const std::string name = c.name;
    // Two answers are queued in order. SaveButton's file dialog takes the data name, and
    // CalcButton's takes the report name.
    dialogs.file_answers.push_back(Path(name + ".txt"));
    form->SaveButton->click();
    dialogs.file_answers.push_back(Path(name + "-report.txt"));
    form->CalcButton->click();
    ASSERT_EQ(dialogs.boxes.size(), 1u) << dialogs.boxes[0].text.toStdString();
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith("Calculation ended"))
        << dialogs.boxes[0].text.toStdString();
    dialogs.boxes.clear();
    const std::string data = ReadBytes(dir / (name + ".txt"));
    const std::string report = ReadBytes(dir / (name + "-report.txt"));
    // The reference is empty only before the first case, because the typed data is asserted below
    // to be non-empty.
    if (data_typed.empty()) {
      data_typed = data;
      report_typed = report;
      // The data file holds MSWG, then N, then the count 3, then a label and a mean for each
      // condition, all with CRLF line ends.
      ASSERT_EQ(data, "32\r\n8\r\n3\r\nMS\r\n4\r\nMM\r\n10\r\nSS\r\n11\r\n");
      continue;
    }
    EXPECT_EQ(data, data_typed);
    EXPECT_EQ(report, report_typed);
  }
}

}  // namespace
}  // namespace regwfq::ui::testing
