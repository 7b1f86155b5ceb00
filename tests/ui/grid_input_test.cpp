// The grid's keys, clicks, wheel, tooltips and column widths, driven through real events.
#include <QHeaderView>
#include <QHelpEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <functional>

#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

// The helpers send real key, mouse, wheel and help events. Cells are given as (col, row) with 0
// for the fixed header column or row, so CellCentre subtracts 1 from each to reach the model
// index; for example, cell (2, 1) is model index row 0, column 1.
class GridInputTest : public WindowTest {
 protected:
  // Sends each key to whatever has the keyboard focus, as a keyboard does.
  static void Keys(const QString& text) {
    // Each key goes to whichever widget has focus at that moment, so a cell editor opened by an
    // earlier key receives the keys that follow.
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  }
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
  QPoint CellCentre(int col, int row) const {
    return grid->visualRect(grid->model()->index(row - 1, col - 1)).center();
  }
  void Click(QPoint at) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at); }
  // Any open editor is closed first, so the new current cell is only selected, and focus is put on
  // the grid so that Keys and Key reach it.
  void Select(int col, int row) {
    grid->SetEditorMode(false);
    grid->SetCurrentCell(col, row);
    grid->setFocus();
  }
  void Wheel(QWidget* target, QPoint angle) {
    // An angle delta of 120 is one wheel notch, and a negative y delta is a turn downwards.
    const QPoint at(target->width() / 2, target->height() / 2);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  }
  // The tooltip the grid shows for a pointer resting on the cell, or "" for none.
  QString ToolTipAt(int col, int row) {
    const QPoint at = CellCentre(col, row);
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &help);
    // An accepted event is not enough on its own: a cell whose text fits shows no tooltip, and
    // that counts as "".
    return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
  }
};

// Enter moves from a label to its mean and then to the next condition's label; Shift+Enter walks
// back the same way.
TEST_F(GridInputTest, ConditionsAreTypedWithEnterBetweenCells) {
  TypeInto(form->MSWGEdit, "32");
  grid->setFocus();
  grid->SetEditorMode(true);
  Keys("A");
  Key(Qt::Key_Return);
  Keys("1.5");
  Key(Qt::Key_Enter, Qt::KeypadModifier);  // the keypad's Enter too
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_FALSE(grid->EditorMode()) << "the next cell is selected, not yet edited";
  Keys("B");
  Key(Qt::Key_Return);
  Keys("2");
  Key(Qt::Key_Return);
  // Four columns are the fixed column plus three conditions; the cursor moves to the new
  // condition's label.
  EXPECT_EQ(grid->ColCount(), 4) << "Enter on the last mean appends a condition";
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Cell(3, 0), "条件 3");
  Keys("D");
  Key(Qt::Key_Return);
  Keys("4");
  // The first Shift+Enter goes from (3, 2) back to (3, 1), the second to the previous condition's
  // mean at (2, 2).
  Key(Qt::Key_Return, Qt::ShiftModifier);
  Key(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 2);

  Key(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(grid->Row(), 1);
  Keys("C");  // a selected cell is replaced by what is typed
  Key(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 2);
  Key(Qt::Key_Return, Qt::ShiftModifier);
  Key(Qt::Key_Return, Qt::ShiftModifier);
  // At the first label Shift+Enter has nowhere earlier to go.
  EXPECT_EQ(grid->Col(), 1) << "the first label stays current";
  EXPECT_EQ(grid->Row(), 1);

  EXPECT_EQ(grid->Cell(1, 1), "A");
  EXPECT_EQ(grid->Cell(1, 2), "1.5");
  EXPECT_EQ(grid->Cell(2, 1), "C");
  EXPECT_EQ(grid->Cell(2, 2), "2");
  EXPECT_EQ(grid->Cell(3, 1), "D");
  EXPECT_EQ(grid->Cell(3, 2), "4");
  EXPECT_EQ(grid->Cell(1, 0), "条件 1");
  EXPECT_EQ(grid->Cell(0, 1), "ラベル");
  EXPECT_EQ(form->MSWGEdit->text(), "32");
}

// Enter after the last mean of a data set appends a condition; left blank, it goes again, so the
// data set typed with Enter after every cell is the one run or saved.
TEST_F(GridInputTest, ABlankConditionAppendedByEnterGoesWhenLeft) {
  // Each case leaves the blank condition appended by Enter in a different way; conditions is how
  // many remain afterwards.
  const struct {
    const char* name;
    std::function<void()> leave;
    int conditions;  // after leaving
  } cases[] = {
      {"F5 at once", [&] { Key(Qt::Key_F5); }, 2},
      {"Ctrl+S at once", [&] { Key(Qt::Key_S, Qt::ControlModifier); }, 2},
      {"back to the last mean", [&] { Key(Qt::Key_Return, Qt::ShiftModifier); }, 2},
      {"a click on another field", [&] { form->NEdit->setFocus(); }, 2},
      {"Enter twice more: no second one", [&] { Key(Qt::Key_Return); Key(Qt::Key_Return); }, 3},
      {"a label typed into it", [&] { Keys("C"); Key(Qt::Key_Return, Qt::ShiftModifier); }, 3},
      {"a label typed into it, then cleared after it was left",
       [&] {
         Keys("C");
         Key(Qt::Key_Return, Qt::ShiftModifier);
         // Once the label has been typed and left, clearing it again does not make the condition
         // go; only a condition that was appended and left untouched is removed.
         Select(3, 1);
         Key(Qt::Key_Delete);
         Key(Qt::Key_Left);
       },
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetConditions({{"A", "1"}, {"B", "2"}});
    // (2, 2) is the last mean of the two conditions, so Enter appends a third and the grid has
    // four columns.
    Select(2, 2);
    Key(Qt::Key_Return);
    ASSERT_EQ(grid->ColCount(), 4);
    c.leave();
    EXPECT_EQ(grid->ColCount(), c.conditions + 1);
    EXPECT_EQ(grid->Cell(2, 2), "2");
    // Leaving by F5 or Ctrl+S can raise message boxes; they are cleared so the next case starts
    // with none.
    dialogs.boxes.clear();
  }
}

// Delete empties the cell and leaves it only selected; Backspace empties it and opens the editor
// on it.
TEST_F(GridInputTest, DeleteAndBackspaceClearASelectedCell) {
  SetConditions({{"A", "1.5"}, {"B", "2"}});
  Select(1, 2);
  Key(Qt::Key_Delete);
  EXPECT_EQ(grid->Cell(1, 2), "");
  EXPECT_FALSE(grid->EditorMode());

  Select(2, 1);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(grid->Cell(2, 1), "");
  ASSERT_TRUE(grid->EditorMode()) << "BackSpace goes on editing the emptied cell";
  Keys("x");
  EXPECT_EQ(grid->Cell(2, 1), "x");

  // In an open cell they edit its text as usual.
  Key(Qt::Key_Backspace);
  EXPECT_EQ(grid->Cell(2, 1), "");
  EXPECT_EQ(grid->Cell(1, 1), "A");
  EXPECT_EQ(grid->Cell(2, 2), "2");
}

TEST_F(GridInputTest, AClearedMeanIsWhatCalcReads) {
  TypeInto(form->MSWGEdit, "32");
  TypeInto(form->NEdit, "8");
  SetConditions({{"A", "1.5"}, {"B", "2"}});
  Select(2, 2);
  Key(Qt::Key_Delete);
  form->CalcButton->click();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  // Calc reads the cleared mean as an empty text, so its message ends right after "= ".
  EXPECT_EQ(dialogs.boxes[0].text, "Possible Error ===>  Cells[2,2] = ");
}

TEST_F(GridInputTest, AClickOnTheCurrentCellPutsTheCaretWhereItWasClicked) {
  SetConditions({{"abcdef", "1"}, {"B", "2"}});
  Select(1, 1);
  const QRect cell = grid->visualRect(grid->model()->index(0, 0));
  const int char_width = QFontMetrics(grid->font()).horizontalAdvance('a');
  // The click lands roughly two characters into the text. The checks only require the caret
  // strictly inside it, because the margin and the glyph widths vary.
  Click(QPoint(cell.left() + 3 + char_width * 2, cell.center().y()));  // between "ab" and "cd"
  ASSERT_TRUE(grid->EditorMode());
  QLineEdit* editor = grid->CellEditor();
  EXPECT_FALSE(editor->hasSelectedText());
  EXPECT_GT(editor->cursorPosition(), 0);
  EXPECT_LT(editor->cursorPosition(), 6);
  Keys("X");
  // Seven characters, with X neither first nor last, show the X was inserted at the caret and did
  // not replace the selection.
  EXPECT_EQ(grid->Cell(1, 1).size(), 7);
  EXPECT_NE(grid->Cell(1, 1).indexOf('X'), 0);
  EXPECT_FALSE(grid->Cell(1, 1).endsWith('X'));

  // A click on another cell selects it; typing then replaces it.
  Click(CellCentre(2, 2));
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_FALSE(grid->EditorMode());
  Keys("7");
  EXPECT_EQ(grid->Cell(2, 2), "7");
}

TEST_F(GridInputTest, CellsAreNotChangedWhileEditingIsHeldBack) {
  SetConditions({{"A", "1.5"}, {"B", "2"}});
  Select(1, 2);
  // With editing held back, none of Delete, Backspace, F2 or a click may change the cell or open
  // an editor.
  grid->SetEditingAllowed(false);  // as during a Calc run
  Key(Qt::Key_Delete);
  Key(Qt::Key_Backspace);
  Key(Qt::Key_F2);
  Click(CellCentre(1, 2));
  EXPECT_EQ(grid->Cell(1, 2), "1.5");
  EXPECT_FALSE(grid->EditorMode());
}

// Twelve conditions are wider than the view, while the three rows fit, so there is nothing to
// scroll down; a vertical wheel turn then moves the horizontal bar instead.
TEST_F(GridInputTest, TheWheelScrollsSidewaysWhenThereIsNothingToScrollDown) {
  std::vector<std::pair<QString, QString>> twelve;
  for (int c = 1; c <= 12; ++c) twelve.emplace_back(QString("L%1").arg(c), QString::number(c));
  SetConditions(twelve);
  QScrollBar* across = grid->horizontalScrollBar();
  ASSERT_GT(across->maximum(), 0);
  ASSERT_EQ(grid->verticalScrollBar()->maximum(), 0);
  ASSERT_EQ(across->value(), 0);

  Wheel(grid->viewport(), QPoint(0, -120));  // one notch down
  const int after_one = across->value();
  EXPECT_GT(after_one, 0);
  Wheel(grid->horizontalHeader()->viewport(), QPoint(0, -120));  // over the headers too
  EXPECT_GT(across->value(), after_one);
  // Ten notches up scroll past the start, and the bar stops at 0.
  Wheel(grid->viewport(), QPoint(0, 10 * 120));
  EXPECT_EQ(across->value(), 0);
  Wheel(grid->viewport(), QPoint(-120, 0));  // a sideways wheel or touchpad
  EXPECT_GT(across->value(), 0);
}

TEST_F(GridInputTest, ATextWiderThanItsColumnShowsWholeInATooltip) {
  const QString long_label = QString::fromUtf8("モルヒネ  <b>生理食塩水");
  // The label holds "<b>" and two spaces, so the tooltip must carry its HTML-escaped form for the
  // text to show as typed rather than as markup.
  SetConditions({{long_label, "1.5"}, {"B", "12345678901234567890"}});
  grid->SetEditorMode(false);
  const QString tip = ToolTipAt(1, 1);
  EXPECT_TRUE(tip.contains(long_label.toHtmlEscaped())) << tip.toStdString();
  EXPECT_TRUE(ToolTipAt(2, 2).contains("12345678901234567890"));
  EXPECT_EQ(ToolTipAt(1, 2), "");
  EXPECT_EQ(ToolTipAt(2, 1), "");
}

TEST_F(GridInputTest, ColumnsWidenByDraggingAndFitTheirContentOnADoubleClick) {
  SetConditions({{QString::fromUtf8("モルヒネ生理食塩水"), "1.5"}, {"B", "2"}});
  grid->SetEditorMode(false);
  QHeaderView* header = grid->horizontalHeader();
  QWidget* strip = header->viewport();
  const int y = header->height() / 2;
  // The last pixel of section 0 in the header's viewport is where a press grabs the resize
  // boundary.
  const int boundary = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;

  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(boundary, y));
  // Built by hand so that the move carries the held left button, which a drag to resize needs.
  QMouseEvent drag(QEvent::MouseMove, QPointF(boundary + 40, y),
                   strip->mapToGlobal(QPointF(boundary + 40, y)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(strip, &drag);
  QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(boundary + 40, y));
  // The sections start 64 wide; dragging 40 pixels widens only the first one.
  EXPECT_EQ(header->sectionSize(0), 64 + 40);
  EXPECT_EQ(header->sectionSize(1), 64);

  const int widened = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
  QTest::mouseDClick(strip, Qt::LeftButton, {}, QPoint(widened, y));
  EXPECT_GT(header->sectionSize(0), 64 + 40);
  EXPECT_EQ(ToolTipAt(1, 1), "") << "the fitted column shows the whole label";
  EXPECT_EQ(grid->Cell(1, 1), QString::fromUtf8("モルヒネ生理食塩水"));
  // The vertical header is the fixed column 0, and fitting a condition column must not change its
  // width.
  EXPECT_EQ(grid->verticalHeader()->width(), 64) << "the fixed column keeps its width";
}

}  // namespace
}  // namespace regwfq::ui::testing
