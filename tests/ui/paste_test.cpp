// Blocks copied from a spreadsheet, pasted into the grid with Ctrl+V, and the selection copied
// and cut as a spreadsheet takes it.
#include <QClipboard>
#include <QMenu>
#include <QTimer>

#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

// Each test starts from two conditions, A with mean 1 and B with mean 2. The cell editor is
// closed, so keys go to the grid rather than to a field.
class PasteTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetConditions({{"A", "1"}, {"B", "2"}});
    grid->SetEditorMode(false);
  }

  // The conditions as "label:mean|label:mean", headers checked on the way.
  QString Conditions() const {
    QStringList conditions;
    // Each data column's heading must read 条件 c, so a paste that adds conditions must number them
    // too. An empty cell shows as nothing beside the colon.
    for (int c = 1; c < grid->ColCount(); ++c) {
      EXPECT_EQ(grid->Cell(c, 0), QString::fromUtf8("条件 %1").arg(c));
      conditions << grid->Cell(c, 1) + ":" + grid->Cell(c, 2);
    }
    return conditions.join("|");
  }

  // The current cell is where the block's top-left cell goes. The editor is closed first, because
  // a paste into an open editor takes only one cell.
  void PasteAt(int col, int row, const QString& block) {
    grid->SetEditorMode(false);
    grid->setFocus();
    grid->SetCurrentCell(col, row);
    QApplication::clipboard()->setText(block);
    QTest::keySequence(grid, QKeySequence::Paste);
  }

  // Shift+arrows grow the selection from (col, row). For example, (2, 1, 1, 1) covers the labels
  // and means of conditions 2 and 3.
  void SelectBlock(int col, int row, int right, int down) {
    grid->SetEditorMode(false);
    grid->setFocus();
    grid->SetCurrentCell(col, row);
    for (int i = 0; i < right; ++i) QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    for (int i = 0; i < down; ++i) QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
  }
};

// The block's shape, where it is pasted and whether its first row or column holds headings decide
// where each cell goes. For example, 群 P Q over 平均 5 6 pasted at (1, 1) drops the heading column
// and gives P:5|Q:6. Any cell of an added condition that the block leaves unfilled holds a single
// space.
TEST_F(PasteTest, EveryShapeASpreadsheetCopiesLandsInItsConditions) {
  const struct {
    const char* name;
    int col, row;
    const char* block;
    const char* after;
  } cases[] = {
      {"labels row over means row, adding a condition", 1, 1, "P\tQ\tR\n5\t6\t7\n", "P:5|Q:6|R:7"},
      {"the same with a first column of row headings", 1, 1, "群\tP\tQ\n平均\t5\t6", "P:5|Q:6"},
      {"from the second condition on", 2, 1, "P\tQ\n5\t6", "A:1|P:5|Q:6"},
      {"a row of means", 1, 2, "5\t6\t7", "A:5|B:6| :7"},
      {"a row of means after its heading", 1, 2, "平均\t5\t6", "A:5|B:6"},
      {"a column of means, turned along the row", 2, 2, "5\r\n6\r\n7\r\n", "A:1|B:5| :6| :7"},
      {"a column of means under its heading", 1, 2, "平均値\n5\n6", "A:5|B:6"},
      {"a row of labels", 1, 1, "P\tQ", "P:1|Q:2"},
      {"a column of labels", 2, 1, "P\nQ", "A:1|P:2|Q: "},
      {"label and mean columns", 1, 1, "P\t5\nQ\t6\nR\t7", "P:5|Q:6|R:7"},
      {"label and mean columns under headings", 1, 1, "群\t平均\nP\t5\nQ\t6", "P:5|Q:6"},
      {"one condition as a column", 2, 1, "P\n5", "A:1|P:5"},
      {"one cell", 2, 1, "P", "A:1|P:2"},
      {"one mean", 2, 2, "5", "A:1|B:5"},
      {"2 x 2 with the means below", 1, 1, "P\tQ\n5\t6", "P:5|Q:6"},
      {"2 x 2 with the means beside", 1, 1, "P\t5\nQ\t6", "P:5|Q:6"},
      {"full-width means read as ASCII", 1, 1, "Ｐ\tＱ\n\u3000１．５\t－２Ｅ－１",
       "Ｐ:1.5|Ｑ:-2E-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The conditions are reset for each case, so no paste sees the result of the one before.
    SetConditions({{"A", "1"}, {"B", "2"}});
    PasteAt(c.col, c.row, QString::fromUtf8(c.block));
    EXPECT_EQ(Conditions(), QString::fromUtf8(c.after));
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front().text.toStdString();
    dialogs.boxes.clear();
  }
}

// A refused paste leaves the conditions as they were and shows one box, titled with the
// application name. The last case starts at column 2 with 16384 cells, so condition A plus those
// 16384 makes 16385, one over the limit.
TEST_F(PasteTest, ABlockThatDoesNotFitIsRefusedAndChangesNothing) {
  const struct {
    const char* name;
    int col, row;
    QString block;
    const char* refusal;  // a part of the message
  } cases[] = {
      {"three rows of three", 1, 1, "a\tb\tc\nd\te\tf\ng\th\ti",
       "(3 行 × 3 列) は条件の表に合いません"},
      {"labels and means into a mean", 1, 2, "P\tQ\n5\t6",
       "平均値のセルには、平均値を 1 行か 1 列で貼り付けます (このデータは 2 行 × 2 列)"},
      {"a control character", 1, 1, QString::fromUtf8("P\x1b[2J\t5"),
       "1 行 1 列目のセルの 2 文字目に制御文字 \\x1B があります"},
      {"nothing", 1, 1, "", "クリップボードに貼り付けるデータがありません"},
      {"more conditions than a data file holds", 2, 1, "x" + QString("\tx").repeated(16383),
       "条件の数が 16385 になり、データファイルに保存できる上限 16384 を超えます"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PasteAt(c.col, c.row, c.block);
    // No reset is needed between cases, because each refusal leaves A:1|B:2 for the next case.
    EXPECT_EQ(Conditions(), "A:1|B:2");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QString::fromUtf8(c.refusal)))
        << dialogs.boxes[0].text.toStdString();
    EXPECT_EQ(dialogs.boxes[0].caption, QApplication::applicationName());
    dialogs.boxes.clear();
  }
}

// A cell being edited takes the first cell of a block, as a field does; an empty cell opened
// for editing with nothing typed yet (as at start-up) takes the whole block, since there is no
// text to paste into.
TEST_F(PasteTest, ACellBeingEditedTakesTheFirstCellUnlessNothingIsTyped) {
  // In an editor holding x, the 2 × 3 block gives only its first cell, inserted at the cursor. The
  // label becomes xP and the editor stays open.
  QApplication::clipboard()->setText("P\tQ\tR\n5\t6\t7\n");
  TypeIntoCell(2, 1, "x");
  QTest::keySequence(grid->CellEditor(), QKeySequence::Paste);
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(Conditions(), "A:1|xP:2");

  // The window as it starts, its editor open on the first label.
  form = std::make_unique<TForm1>(dialogs);
  form->show();
  // grid still points into the destroyed window, so it must be taken from the new one.
  grid = form->StringGrid1;
  ASSERT_TRUE(grid->EditorMode());
  // Nothing has been typed in this editor yet, so the whole block is pasted, as it would be with
  // the editor closed.
  QTest::keySequence(grid->CellEditor(), QKeySequence::Paste);
  EXPECT_EQ(Conditions(), "P:5|Q:6|R:7");
  EXPECT_TRUE(dialogs.boxes.empty());
}

// Copy joins cells with tabs and rows with newlines, with no newline after the last row. Copying
// leaves the cells unchanged.
TEST_F(PasteTest, ASelectedBlockIsCopiedAndCutAsTabSeparatedLines) {
  SetConditions({{"A", "1"}, {"B", "2"}, {"C", "3"}});
  SelectBlock(2, 1, 1, 1);
  QTest::keySequence(grid, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), "B\tC\n2\t3");
  EXPECT_EQ(Conditions(), "A:1|B:2|C:3");

  // Cut copies the means of conditions 1 and 2 and empties them. The paste that follows puts them
  // back where they were.
  SelectBlock(1, 2, 1, 0);
  QTest::keySequence(grid, QKeySequence::Cut);
  EXPECT_EQ(QApplication::clipboard()->text(), "1\t2");
  EXPECT_EQ(Conditions(), "A:|B:|C:3");

  // What was copied goes back where it came from.
  QTest::keySequence(grid, QKeySequence::Paste);
  EXPECT_EQ(Conditions(), "A:1|B:2|C:3");

  // Delete empties the three selected labels, and the means outside the selection stay.
  SelectBlock(1, 1, 2, 0);
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(Conditions(), ":1|:2|:3");

  // A drag selects the block it spans; Shift+arrows then extend it from where the drag began.
  const auto centre = [this](int col, int row) {
    // The fixed row and column are headers, not model items, so grid cell (col, row) is model
    // index (row − 1, col − 1).
    return grid->visualRect(grid->model()->index(row - 1, col - 1)).center();
  };
  // Dragging up and left from (3, 2) to (2, 1) selects the labels and means of conditions 2 and 3.
  // The labels were cleared above, so the copy is a single tab over 2 and 3.
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(3, 2));
  QTest::mouseMove(grid->viewport(), centre(2, 1));
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre(2, 1));
  QTest::keySequence(grid, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), "\t\n2\t3");
  // Shift+Left moves the far corner from column 2 to column 1, while the anchor stays at (3, 2)
  // where the drag began, so the block grows to three conditions.
  QTest::keyClick(grid, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keySequence(grid, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), "\t\t\n1\t2\t3");
}

// The right-click menu offers the grid's commands; each item does what its key does.
TEST_F(PasteTest, TheContextMenuOffersTheGridsCommands) {
  // With the labels of A and B selected, the timer runs once the menu is showing. It records each
  // caption without the shortcut after its tab, skipping separators, then picks 切り取り and presses
  // Return, which closes the menu.
  SelectBlock(1, 1, 1, 0);
  QStringList captions;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) captions << action->text().section('\t', 0, 0);
    }
    for (QAction* action : menu->actions()) {
      if (action->text().startsWith(QString::fromUtf8("切り取り"))) menu->setActiveAction(action);
    }
    QTest::keyClick(menu, Qt::Key_Return);
  });
  const QPoint inside = grid->visualRect(grid->model()->index(0, 0)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, inside, grid->viewport()->mapToGlobal(inside));
  QApplication::sendEvent(grid->viewport(), &event);
  // By this point the cut has run, as Ctrl+X would: both labels are on the clipboard and empty in
  // the grid.
  EXPECT_EQ(captions.join(","), QString::fromUtf8("切り取り,コピー,貼り付け,クリア,条件を挿入,"
                                                  "条件を削除,元に戻す,やり直し"));
  EXPECT_EQ(QApplication::clipboard()->text(), "A\tB");
  EXPECT_EQ(Conditions(), ":1|:2");
}

}  // namespace
}  // namespace regwfq::ui::testing
