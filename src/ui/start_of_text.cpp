/*
 * An event filter and the textChanged signal move the field's caret to the start whenever the user
 * is not typing. They also re-measure whether the text fits on each change of text, size or font.
 */
#include "ui/start_of_text.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace regwfq::ui {

StartOfText::StartOfText(QLineEdit& field) : QObject(&field), field_(field) {
  field.installEventFilter(this);
  connect(&field, &QLineEdit::textChanged, this, &StartOfText::Update);
  Update();
}

bool StartOfText::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (event->type() == QEvent::FocusOut) field_.setCursorPosition(0);
  if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) Update();
  return false;
}

void StartOfText::Update() {
  // Not while the user types: the caret stays where the typing is.
  if (!field_.hasFocus()) field_.setCursorPosition(0);
  QStyleOptionFrame option;
  option.initFrom(&field_);
  const int room =
      field_.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field_).width();
  const int width = field_.fontMetrics().horizontalAdvance(field_.text());
  // Text counts as too wide 4 pixels early: with 100 pixels of room, 97 pixels of text gets the
  // tooltip.
  field_.setToolTip(width > room - 4 ? field_.text() : QString());
}

}  // namespace regwfq::ui
