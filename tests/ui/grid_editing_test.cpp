// Add and Del on the real window, driven through its buttons.
#include <QPushButton>

#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

// One Add or Del scenario. Columns are counted as in the grid, column 0 being the fixed column of
// row names, so condition k sits in column k and the label lists start at column 1.
struct GridCase {
  const char* command;              // "add" or "del"
  // With 0 the test clears the current index, so the command has no cell to act at: the cases show
  // Add then appends at the end and Del changes nothing.
  int current_col;                  // 0: no current cell
  std::vector<const char*> before;  // labels; each mean is the label followed by "m"
  std::vector<const char*> after;   // " " marks the new blank column
};

class GridEditingTest : public WindowTest {
 protected:
  // Each mean is the label plus "m", so the checks can tell that a label and its mean moved
  // together as one column and were not shifted apart.
  void Fill(const std::vector<const char*>& labels) {
    std::vector<std::pair<QString, QString>> conditions;
    for (const char* label : labels)
      conditions.emplace_back(QString::fromUtf8(label), QString::fromUtf8(label) + "m");
    SetConditions(conditions);
  }
};

TEST_F(GridEditingTest, AddAndDelMoveWholeConditions) {
  const GridCase cases[] = {
      {"add", 1, {"A", "B", "C"}, {"A", " ", "B", "C"}},
      {"add", 2, {"A", "B", "C"}, {"A", "B", " ", "C"}},
      {"add", 3, {"A", "B", "C"}, {"A", "B", "C", " "}},
      {"add", 1, {"A"}, {"A", " "}},
      {"add", 0, {"A", "B"}, {"A", "B", " "}},
      {"del", 1, {"A", "B", "C"}, {"B", "C"}},
      {"del", 2, {"A", "B", "C"}, {"A", "C"}},
      {"del", 3, {"A", "B", "C"}, {"A", "B"}},
      {"del", 1, {"A"}, {"A"}},
      {"del", 0, {"A", "B"}, {"A", "B"}},
      {"del", 2, {"条件", "平均"}, {"条件"}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " at column " + std::to_string(c.current_col) + " of " +
                 std::to_string(c.before.size()));
    grid->SetEditorMode(false);
    Fill(c.before);
    // The old header text is spoiled on purpose: the check that column k reads "条件 k" afterwards
    // only passes if every header is rebuilt from its position.
    grid->SetCell(1, 0, "stale");  // every header is rewritten from its position
    if (c.current_col > 0)
      grid->SetCurrentCell(c.current_col, 2);
    else
      grid->setCurrentIndex(QModelIndex());
    // Proves the setup chose the intended column before the command runs; a cleared current index
    // reads back as column 0.
    ASSERT_EQ(grid->Col(), c.current_col);

    (std::string(c.command) == "add" ? form->AddButton : form->DelButton)->click();

    // ColCount includes the fixed column 0, hence the + 1. For example, Add at column 1 of A, B, C
    // gives four conditions and five columns.
    ASSERT_EQ(grid->ColCount(), static_cast<int>(c.after.size()) + 1);
    EXPECT_EQ(grid->RowCount(), 3);
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      const int col = static_cast<int>(i) + 1;
      const QString label = QString::fromUtf8(c.after[i]);
      EXPECT_EQ(grid->Cell(col, 0), QString::fromUtf8("条件 %1").arg(col));
      EXPECT_EQ(grid->Cell(col, 1), label) << "column " << col;
      // The blank column Add inserts holds " " in both its label and its mean, so it is compared
      // as is and gets no "m".
      EXPECT_EQ(grid->Cell(col, 2), label == " " ? label : label + "m") << "column " << col;
    }
    EXPECT_EQ(grid->Cell(0, 1), "ラベル");
    EXPECT_EQ(grid->Cell(0, 2), "平均値");
    EXPECT_EQ(grid->Cell(0, 0), "");
    // Only checked after Add, because after Del the current column may no longer exist, as in Del
    // at column 3 of three.
    if (c.current_col > 0 && std::string(c.command) == "add") {
      EXPECT_EQ(grid->Col(), c.current_col);  // the current cell stays where it was
      EXPECT_EQ(grid->Row(), 2);
    }
  }
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(GridEditingTest, AnOpenCellEditorShowsWhatTheCommandMovedIntoItsCell) {
  Fill({"A", "B", "C"});
  grid->SetCurrentCell(2, 1);
  grid->SetEditorMode(true);
  ASSERT_EQ(grid->CellEditor()->text(), "B");

  // Del at column 2 removes B, and C shifts into column 2; the editor that is still open must now
  // hold C, not the removed text.
  form->DelButton->click();
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->CellEditor()->text(), "C");
  Type(grid->CellEditor(), "x");
  EXPECT_EQ(grid->Cell(2, 1), "Cx");  // not the removed B coming back

  form->AddButton->click();
  EXPECT_EQ(grid->Cell(2, 1), "Cx");
  EXPECT_EQ(grid->Cell(3, 1), " ");
  Type(grid->CellEditor(), "y");
  EXPECT_EQ(grid->Cell(2, 1), "Cxy");
  EXPECT_EQ(grid->Cell(3, 1), " ");
}

// The editor is on the last column, which Del removes, so the typed "z" is lost with it; typing
// into another cell afterwards shows the editor did not stay attached to a column that is gone.
TEST_F(GridEditingTest, DeletingTheColumnUnderTheEditorClosesIt) {
  Fill({"A", "B"});
  grid->SetCurrentCell(2, 1);
  grid->SetEditorMode(true);
  Type(grid->CellEditor(), "z");
  form->DelButton->click();
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->Cell(1, 1), "A");
  TypeIntoCell(1, 2, "7");
  EXPECT_EQ(grid->Cell(1, 2), "7");
}

}  // namespace
}  // namespace regwfq::ui::testing
