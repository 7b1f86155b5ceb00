// The commands' keys: each clicks its button from anywhere in the window, is named in the
// button's tooltip, and takes nothing from the editing keys of a cell or an edit box.
#include <QPushButton>
#include <functional>

#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

// Pairs a button's object name, as findChild looks it up, with the key sequence that must click
// it.
struct CommandKeyCase {
  const char* button;
  QKeySequence keys;
};

const CommandKeyCase kCommandKeys[] = {
    {"LoadButton", QKeySequence(Qt::CTRL | Qt::Key_O)},
    {"SaveButton", QKeySequence(Qt::CTRL | Qt::Key_S)},
    {"AddButton", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert)},
    {"DelButton", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)},
    {"CalcButton", QKeySequence(Qt::Key_F5)},
    {"ExitButton", QKeySequence(Qt::CTRL | Qt::Key_Q)},
};

// Sends only the first combination of the sequence. Every entry in kCommandKeys holds a single
// combination, so that is the whole key.
void Press(QWidget* target, const QKeySequence& keys) {
  const QKeyCombination combination = keys[0];
  QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
}

TEST_F(WindowTest, EachCommandHasAKeyNamedInItsTooltip) {
  // Where the keyboard focus may be when a key is pressed.
  const std::function<QWidget*()> focus_places[] = {
      [this] {
        grid->SetEditorMode(true);
        return static_cast<QWidget*>(grid->CellEditor());
      },
      [this] {
        grid->SetEditorMode(false);
        return static_cast<QWidget*>(grid);
      },
      [this] { return static_cast<QWidget*>(form->MSWGEdit); },
  };
  for (const CommandKeyCase& c : kCommandKeys) {
    SCOPED_TRACE(c.button);
    auto* button = form->findChild<QPushButton*>(c.button);
    ASSERT_NE(button, nullptr);
    // The tooltip must equal the key in the platform's native spelling, so the tooltip and the key
    // binding cannot drift apart.
    EXPECT_EQ(button->toolTip(), c.keys.toString(QKeySequence::NativeText));
    // Only whether the key reaches the button matters here, not the command it runs.
    button->disconnect(form.get());
    int clicks = 0;
    // The handle is kept so the counter can be removed at the end of the iteration. Otherwise a
    // later click would still increment clicks, a local variable that no longer exists.
    const auto counter = QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    for (const auto& place : focus_places) {
      QWidget* focus = place();
      focus->setFocus();
      // This confirms the focus moved before the key is sent, so a missing click points at the key
      // handling and not at the focus.
      ASSERT_EQ(QApplication::focusWidget(), focus);
      Press(focus, c.keys);
    }
    // One click is expected for each of the three focus places above.
    EXPECT_EQ(clicks, 3) << "from the cell editor, the grid and an edit box";
    QObject::disconnect(counter);
  }
}

TEST_F(WindowTest, CommandKeysAreNoneOfTheEditingKeys) {
  // The standard keys of Qt's edit boxes and item views on this platform.
  std::vector<QKeySequence::StandardKey> editing = {QKeySequence::Delete,
                                                    QKeySequence::Cut,
                                                    QKeySequence::Copy,
                                                    QKeySequence::Paste,
                                                    QKeySequence::Undo,
                                                    QKeySequence::Redo,
                                                    QKeySequence::SelectAll,
                                                    QKeySequence::Deselect,
                                                    QKeySequence::DeleteCompleteLine,
                                                    QKeySequence::Backspace,
                                                    QKeySequence::Cancel,
                                                    QKeySequence::DeleteStartOfWord,
                                                    QKeySequence::DeleteEndOfWord,
                                                    QKeySequence::DeleteEndOfLine,
                                                    QKeySequence::InsertParagraphSeparator,
                                                    QKeySequence::InsertLineSeparator};
  // This adds every standard key whose value lies between these two in Qt's enum, the cursor
  // movement and selection keys.
  for (int k = QKeySequence::MoveToNextChar; k <= QKeySequence::SelectEndOfDocument; ++k)
    editing.push_back(static_cast<QKeySequence::StandardKey>(k));
  // A standard key can have several bindings on a platform, and each of them is compared with
  // every command key.
  for (QKeySequence::StandardKey standard : editing)
    for (const QKeySequence& bound : QKeySequence::keyBindings(standard))
      for (const CommandKeyCase& c : kCommandKeys)
        EXPECT_NE(bound, c.keys) << c.button << " is the editing key " << standard;
}

TEST_F(WindowTest, CommandKeysLeaveTheTextOfAnEditBoxAlone) {
  // Ctrl+Delete and Ctrl+Insert would delete a word and copy in an edit box; ours do neither.
  TypeInto(form->MSWGEdit, "12.5 34");
  // The cursor is set inside "12.5", so a word deletion or a selection would show in the text or
  // in the cursor position.
  form->MSWGEdit->setCursorPosition(2);
  Press(form->MSWGEdit, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
  Press(form->MSWGEdit, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert));
  EXPECT_EQ(form->MSWGEdit->text(), "12.5 34");
  EXPECT_EQ(form->MSWGEdit->cursorPosition(), 2);
  EXPECT_FALSE(form->MSWGEdit->hasSelectedText());
  EXPECT_EQ(grid->ColCount(), 3) << "deleted one condition, added one";
}

TEST_F(WindowTest, CommandKeysRunTheCommands) {
  // The header column plus three conditions give four columns.
  SetConditions({{"A", "1"}, {"B", "2"}, {"C", "3"}});
  grid->SetCurrentCell(2, 1);
  grid->SetEditorMode(true);
  Press(grid->CellEditor(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
  // Deleting the current condition, column 2, moves C from column 3 into its place.
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->Cell(2, 1), "C");
  // The delete may have moved the focus, so each key goes to whichever widget holds the focus now.
  Press(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert));
  EXPECT_EQ(grid->ColCount(), 4);
  // The added condition is appended after the others, with a single space as its label.
  EXPECT_EQ(grid->Cell(3, 1), " ");

  Press(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_O));
  Press(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_S));
  Press(QApplication::focusWidget(), QKeySequence(Qt::Key_F5));  // stops at "?????"
  // No file answers are scripted, so the open and save dialogs are both cancelled. Calc stops
  // before it asks for a file, which leaves two requests.
  ASSERT_EQ(dialogs.file_requests.size(), 2u);  // cancelled: nothing loaded or saved
  EXPECT_EQ(dialogs.file_requests[0].kind, FileDialogKind::Open);
  EXPECT_EQ(dialogs.file_requests[1].kind, FileDialogKind::Save);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(dialogs.boxes[0].error);

  // The exit key hides the main window.
  Press(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace regwfq::ui::testing
