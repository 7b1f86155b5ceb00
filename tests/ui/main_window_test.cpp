// The main window as the user first sees it, and how it takes keyboard input.
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "ui/design_font.h"
#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

// frameGeometry counts the title bar and borders, so 559 × 361 is the window's outer size.
TEST_F(WindowTest, StartsWithCaptionSizeAndDesignedControls) {
  EXPECT_EQ(form->objectName(), "Form1");
  EXPECT_EQ(form->windowTitle(), "REGW FQ Test");
  EXPECT_EQ(form->frameGeometry().size(), QSize(559, 361));

  // One entry per child widget, found by objectName, with its rectangle as x, y, width and height
  // within its parent.
  struct Expected {
    const char* name;
    QRect geometry;
    const char* text;  // nullptr for the grid
  };
  const Expected controls[] = {
      {"Label1", {64, 24, 68, 16}, "Alpha(%) ="},
      {"Label2", {256, 24, 58, 16}, "MSWG ="},
      {"Label3", {32, 176, 23, 16}, "N ="},
      {"StringGrid1", {24, 64, 505, 97}, nullptr},
      {"AEdit", {136, 16, 57, 24}, "5"},
      {"MSWGEdit", {320, 16, 145, 24}, "?????"},
      {"LoadButton", {64, 216, 75, 25}, "読  込"},
      {"SaveButton", {64, 272, 75, 25}, "保  存"},
      {"AddButton", {232, 216, 75, 25}, "追  加"},
      {"DelButton", {232, 272, 75, 25}, "削  除"},
      {"CalcButton", {400, 216, 75, 25}, "計  算"},
      {"ExitButton", {400, 272, 75, 25}, "終  了"},
      {"NEdit", {64, 176, 65, 24}, "???"},
  };
  // An ASSERT inside the loop ends the whole test at the first missing control. The text is read
  // through whichever of QLabel, QLineEdit or QPushButton the widget casts to, and a widget of any
  // other type keeps an empty string.
  for (const Expected& expected : controls) {
    SCOPED_TRACE(expected.name);
    auto* control = form->findChild<QWidget*>(QString::fromLatin1(expected.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), expected.geometry);
    if (expected.text == nullptr) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) text = edit->text();
    if (auto* button = qobject_cast<QPushButton*>(control)) text = button->text();
    EXPECT_EQ(text, QString::fromUtf8(expected.text));
  }
}

// An empty family means no such font was found, and the test is skipped. QFontInfo reports the
// family actually resolved, so a fallback font fails here. The buttons' 16 pixels differ from the
// form's 12, so they are set apart from it.
TEST_F(WindowTest, UsesAJapaneseGothicFontWhenOneIsInstalled) {
  const QString family = JapaneseGothicFamily();
  if (family.isEmpty()) GTEST_SKIP() << "no Japanese gothic font installed";
  EXPECT_EQ(QFontInfo(form->LoadButton->font()).family(), family);
  EXPECT_EQ(QFontInfo(grid->font()).family(), family);
  EXPECT_EQ(form->LoadButton->font().pixelSize(), 16);
  EXPECT_EQ(form->font().pixelSize(), 12);
}

// Cell takes the column first. Column 0 holds the row headings ラベル and 平均値, and row 0 holds the
// condition headings, so the 3 × 3 grid is two conditions, each a label over a mean.
TEST_F(WindowTest, StartsWithTwoEmptyConditionsAndTheEditorOnTheFirstLabel) {
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->Cell(0, 0), "");
  EXPECT_EQ(grid->Cell(0, 1), "ラベル");
  EXPECT_EQ(grid->Cell(0, 2), "平均値");
  EXPECT_EQ(grid->Cell(1, 0), "条件 1");
  EXPECT_EQ(grid->Cell(2, 0), "条件 2");
  for (int c = 1; c <= 2; ++c)
    for (int r = 1; r <= 2; ++r) EXPECT_EQ(grid->Cell(c, r), "") << c << "," << r;

  // The fixed cells are what the grid shows as its headers.
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "条件 2");
  // Header sections count from the first data row or column. So section 1 of the side header shows
  // fixed cell (0, 2), as section 1 of the top header shows (2, 0).
  EXPECT_EQ(grid->verticalHeaderItem(1)->text(), "平均値");
  // Columns default to 64 pixels wide and rows to 24 high.
  EXPECT_EQ(grid->horizontalHeader()->defaultSectionSize(), 64);
  EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 24);
  // A block can be selected, to copy, cut or clear it as spreadsheets do.
  EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ContiguousSelection);

  // The current cell starts on the label of condition 1, with its editor open and focused and the
  // cursor at the end, so the first keys typed land there.
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 1);
  ASSERT_TRUE(grid->EditorMode());
  QLineEdit* editor = grid->CellEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_FALSE(editor->hasSelectedText());
  EXPECT_EQ(editor->cursorPosition(), editor->text().size());
  EXPECT_EQ(QApplication::focusWidget(), editor);
}

// Cell reads ab while the editor is still open, so the grid's text follows each keystroke instead
// of waiting for editing to end. Moving on with TypeIntoCell leaves the earlier cells as they
// were.
TEST_F(WindowTest, TypedTextIsTheCellTextEvenWhileTheEditorIsOpen) {
  Type(grid->CellEditor(), "ab");
  EXPECT_EQ(grid->Cell(1, 1), "ab");  // the editor is still open here

  TypeIntoCell(2, 2, "12.5");
  TypeIntoCell(2, 1, "モルヒネ");
  EXPECT_EQ(grid->Cell(2, 2), "12.5");
  EXPECT_EQ(grid->Cell(2, 1), "モルヒネ");
  EXPECT_EQ(grid->Cell(1, 1), "ab");
}

// The double-clicks land on the first top section, which is condition 1's heading, and on the
// second side section, which is the mean heading. Neither may open an editor or move the current
// cell, so the typed x goes to cell (1, 1).
TEST_F(WindowTest, FixedCellsCannotBeEdited) {
  grid->SetEditorMode(false);
  QHeaderView* top = grid->horizontalHeader();
  QHeaderView* left = grid->verticalHeader();
  QTest::mouseDClick(top->viewport(), Qt::LeftButton, {},
                     QPoint(top->sectionViewportPosition(0) + 10, top->height() / 2));
  QTest::mouseDClick(left->viewport(), Qt::LeftButton, {},
                     QPoint(left->width() / 2, left->sectionViewportPosition(1) + 10));
  QTest::keyClicks(grid, "x");  // goes to the current data cell, if anywhere
  EXPECT_EQ(grid->Cell(1, 0), "条件 1");
  EXPECT_EQ(grid->Cell(0, 2), "平均値");
  EXPECT_EQ(grid->Col(), 1);  // the current cell is never a fixed cell
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Cell(1, 1), "x");
}

// The grid comes last, after NEdit. Each Tab goes to whichever widget holds focus at that moment,
// and the first wrong stop ends the test, naming both widgets.
TEST_F(WindowTest, TabVisitsTheControlsInDesignedOrder) {
  const std::vector<QWidget*> order = {
      form->AEdit,     form->MSWGEdit,   form->LoadButton, form->SaveButton, form->AddButton,
      form->DelButton, form->CalcButton, form->ExitButton, form->NEdit,      form->StringGrid1};
  // From the open cell editor, Tab leaves the grid rather than moving to the next cell.
  QWidget* focus = QApplication::focusWidget();
  ASSERT_EQ(focus, grid->CellEditor());
  for (QWidget* expected : order) {
    QTest::keyClick(focus, Qt::Key_Tab);
    focus = QApplication::focusWidget();
    ASSERT_EQ(focus, expected) << "expected " << expected->objectName().toStdString() << ", got "
                               << (focus ? focus->objectName().toStdString() : "none");
  }
}

// Exit asks nothing: no message box appears before the window hides.
TEST_F(WindowTest, ExitClosesTheWindow) {
  form->ExitButton->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(WindowTest, EditBoxesTakeTypedText) {
  TypeInto(form->MSWGEdit, "32");
  TypeInto(form->NEdit, "8");
  EXPECT_EQ(form->MSWGEdit->text(), "32");
  EXPECT_EQ(form->NEdit->text(), "8");
}

}  // namespace
}  // namespace regwfq::ui::testing
