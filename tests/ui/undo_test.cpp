// Undo and redo of every change to the window's inputs, with the window's keys, as the user
// made the changes; Escape during an edit gives the cell its text back.
#include <QClipboard>
#include <QPushButton>
#include <functional>

#include "ui/edit_history.h"
#include "ui/input_editing.h"
#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

class UndoTest : public WindowTest {
 protected:
  // A snapshot of every input. The defaulted == compares all fields, and PrintTo lets gtest show a
  // failing snapshot as readable text.
  struct Inputs {
    QString alpha, mswg, n;
    std::vector<QString> cells;  // every cell, headers included, column by column
    bool operator==(const Inputs&) const = default;
    friend void PrintTo(const Inputs& inputs, std::ostream* out) {
      *out << "{" << inputs.alpha.toStdString() << ", " << inputs.mswg.toStdString() << ", "
           << inputs.n.toStdString() << ", [" << QStringList(inputs.cells.begin(), inputs.cells.end()).join("|").toStdString() << "]}";
    }
  };
  // Cells are read column by column, header row and column included, so adding or removing a
  // condition changes the vector's length as well as its contents.
  Inputs Take() const {
    Inputs s{form->AEdit->text(), form->MSWGEdit->text(), form->NEdit->text(), {}};
    for (int c = 0; c < grid->ColCount(); ++c)
      for (int r = 0; r < grid->RowCount(); ++r) s.cells.push_back(grid->Cell(c, r));
    return s;
  }

  // SetUp makes six undo steps: MSWG, N and four cells. The end of the first test relies on that
  // count. Closing the editor commits the last cell's typing.
  void SetUp() override {
    WindowTest::SetUp();
    TypeInto(form->MSWGEdit, "32");
    TypeInto(form->NEdit, "8");
    TypeIntoCell(1, 1, "A");
    TypeIntoCell(1, 2, "1");
    TypeIntoCell(2, 1, "B");
    TypeIntoCell(2, 2, "2");
    grid->SetEditorMode(false);
  }

  // A key as the user presses it, wherever the keyboard focus is.
  static void Press(QKeyCombination keys) {
    // Nothing having focus would send the key nowhere, so the test stops instead.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, keys.key(), keys.keyboardModifiers());
  }
  static void Undo() { Press(Qt::CTRL | Qt::Key_Z); }
  static void Redo() { Press(Qt::CTRL | Qt::Key_Y); }
  // Ctrl+Shift+Z must redo as well as Ctrl+Y.
  static void RedoMac() { Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z); }

  // The selection is extended from (col, row) with Shift+arrows. For example, SelectBlock(1, 1, 1,
  // 1) covers columns 1–2 and rows 1–2, which is both labels and both means.
  void SelectBlock(int col, int row, int right, int down) {
    grid->SetEditorMode(false);
    grid->setFocus();
    grid->SetCurrentCell(col, row);
    for (int i = 0; i < right; ++i) QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    for (int i = 0; i < down; ++i) QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
  }
};

TEST_F(UndoTest, EveryKindOfChangeIsUndoneAndRedone) {
  // The load case reads this file. Its values differ from SetUp's in every field, so the load
  // changes all of them.
  WriteBytes(dir / "d.txt", "10\r\n4\r\n3\r\nX\r\n7\r\nY\r\n8\r\nZ\r\n9\r\n");
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"typing into a cell, still editing", [&] { TypeIntoCell(2, 1, "Bee"); }},
      {"typing into a cell, then Enter",
       [&] {
         TypeIntoCell(1, 2, "1.5");
         QTest::keyClick(grid->CellEditor(), Qt::Key_Return);
       }},
      {"BackSpace and typing",
       [&] {
         grid->SetCurrentCell(2, 2);
         grid->setFocus();
         QTest::keyClick(grid, Qt::Key_Backspace);
         QTest::keyClicks(grid->CellEditor(), "20");
       }},
      {"typing into a field, still in it", [&] { TypeInto(form->MSWGEdit, "35"); }},
      {"typing into Alpha, then leaving it",
       [&] {
         TypeInto(form->AEdit, "1");
         grid->setFocus();
       }},
      {"Delete on a block", [&] {
         SelectBlock(1, 1, 1, 1);
         QTest::keyClick(grid, Qt::Key_Delete);
       }},
      {"a paste that adds conditions", [&] {
         QApplication::clipboard()->setText("P\tQ\tR\n5\t6\t7\n");
         SelectBlock(2, 1, 0, 0);
         QTest::keySequence(grid, QKeySequence::Paste);
       }},
      {"a cut", [&] {
         SelectBlock(1, 2, 1, 0);
         QTest::keySequence(grid, QKeySequence::Cut);
       }},
      {"Enter on the last mean", [&] {
         grid->SetCurrentCell(2, 2);
         grid->setFocus();
         QTest::keyClick(grid, Qt::Key_Return);
       }},
      {"insert", [&] {
         grid->SetCurrentCell(1, 1);
         form->AddButton->click();
       }},
      {"delete", [&] {
         grid->SetCurrentCell(1, 1);
         form->DelButton->click();
       }},
      {"a load", [&] {
         dialogs.file_answers.push_back(Path("d.txt"));
         form->LoadButton->click();
       }},
  };
  // Each case ends on an Undo, back to the state it started from, so every case begins from
  // SetUp's inputs. When the loop ends, the history holds only SetUp's six steps.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Inputs before = Take();
    c.change();
    const Inputs after = Take();
    // An unchanged snapshot would let the undo checks pass without testing anything.
    ASSERT_NE(after, before);
    Undo();
    EXPECT_EQ(Take(), before);
    Redo();
    EXPECT_EQ(Take(), after);
    // The redo is undone again so the second redo key is checked on the same step.
    Undo();
    RedoMac();
    EXPECT_EQ(Take(), after);
    Undo();
    EXPECT_EQ(Take(), before);
    // A change such as the load must not have raised a box.
    ASSERT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text.toStdString();
  }
  // Back through every step taken in SetUp, to the start-up state, and no further.
  for (int i = 0; i < 6; ++i) Undo();
  // Six Undos reach the start-up text, so SetUp's steps were six distinct steps.
  EXPECT_EQ(form->MSWGEdit->text(), "?????");
  EXPECT_EQ(grid->Cell(1, 1), "");
  // A seventh Undo has nothing left to take back, so the start-up text and three columns stay.
  Undo();
  EXPECT_EQ(form->MSWGEdit->text(), "?????");
  EXPECT_EQ(grid->ColCount(), 3);
}

// Each change is one step, as the user made it; a new change ends what could be redone.
TEST_F(UndoTest, StepsAreTheUsersChanges) {
  // Two separate cell edits make two steps, so one Undo takes back only "BB". The current cell
  // moves to (2, 1), where that change was.
  TypeIntoCell(1, 1, "AA");
  TypeIntoCell(2, 1, "BB");
  grid->SetEditorMode(false);
  Undo();
  EXPECT_EQ(grid->Cell(2, 1), "B");
  EXPECT_EQ(grid->Cell(1, 1), "AA");
  EXPECT_EQ(grid->Col(), 2) << "the current cell goes where the change was";
  EXPECT_EQ(grid->Row(), 1);
  // A new change after an Undo discards the redo history, so the Redo below has nothing to
  // restore.
  TypeIntoCell(2, 2, "22");
  grid->SetEditorMode(false);
  Redo();
  EXPECT_EQ(grid->Cell(2, 1), "B") << "nothing left to redo";
  EXPECT_EQ(grid->Cell(2, 2), "22");
}

TEST_F(UndoTest, EscapeGivesTheCellBackItsText) {
  grid->SetCurrentCell(2, 1);
  grid->setFocus();
  // The first key opens the editor and replaces the cell's text. Escape restores the text from
  // before the edit and closes the editor.
  QTest::keyClick(grid, 'X');  // typing replaces the cell
  QTest::keyClicks(grid->CellEditor(), "YZ");
  ASSERT_EQ(grid->Cell(2, 1), "XYZ");
  QTest::keyClick(grid->CellEditor(), Qt::Key_Escape);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Cell(2, 1), "B");

  grid->setFocus();
  // BackSpace also opens the editor. Escape goes back to the text from before the BackSpace, not
  // to an emptied cell.
  QTest::keyClick(grid, Qt::Key_Backspace);
  QTest::keyClicks(grid->CellEditor(), "Q");
  QTest::keyClick(grid->CellEditor(), Qt::Key_Escape);
  EXPECT_EQ(grid->Cell(2, 1), "B") << "BackSpace began the edit";

  // The two edits ended with Escape left no step, so this Undo takes back SetUp's last typing, the
  // "2" in (2, 2).
  Undo();  // nothing was changed: the last step is still the typing of SetUp
  EXPECT_EQ(grid->Cell(2, 2), "");
  EXPECT_EQ(grid->Cell(2, 1), "B");
}

// While a run reads the inputs, no key changes them.
TEST_F(UndoTest, NothingIsUndoneDuringARun) {
  // While the editing is locked, Undo leaves the cell as it is. Once it is unlocked, the same key
  // works.
  form->Editing().SetLocked(true);
  grid->setFocus();
  Undo();
  EXPECT_EQ(grid->Cell(2, 2), "2");
  form->Editing().SetLocked(false);
  Undo();
  EXPECT_EQ(grid->Cell(2, 2), "");
}

}  // namespace
}  // namespace regwfq::ui::testing
