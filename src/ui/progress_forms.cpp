/*
 * Shows the log of one critical value search: a read-only memo without scroll bars, in which
 * ProgressLog trims old lines from the top before it appends a new one. line_count_ stands in for
 * the memo's own count, so an empty memo and a memo holding one empty line stay apart. TFormF and
 * TFormQ differ only in their object name and caption.
 */
#include "ui/progress_forms.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "ui/design_font.h"
#include "ui/window_geometry.h"

namespace regwfq::ui {

TProgressForm::TProgressForm(QWidget* owner, const QString& name, const QString& design_caption)
    : QWidget(owner, Qt::Window) {
  setObjectName(name);
  setWindowTitle(design_caption);
  setFont(DesignFont(12));
  setAutoFillBackground(true);
  resize(kWidth, kHeight);

  Memo2 = new QPlainTextEdit(this);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setGeometry(24, 16, 225, 137);
  Memo2->setReadOnly(true);
  // A plain memo: long lines wrap on screen (they stay one line of the log), no scroll bars.
  Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo2->setUndoRedoEnabled(false);
}

void TProgressForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitOuterSize(*this, QSize(kWidth, kHeight));
}

void TProgressForm::ProgressLog(const QString& text) {
  // Trims while more than 20 lines remain: at 21 lines one goes, leaving 20, and the append brings
  // the memo back to 21.
  while (line_count_ > 20) {
    QTextCursor cursor(Memo2->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    --line_count_;
  }
  // By cursor rather than appendPlainText, which merges a line into an empty first one.
  QTextCursor cursor(Memo2->document());
  cursor.movePosition(QTextCursor::End);
  // A new block is added only after the first line, so the first line fills the empty document's
  // single block.
  if (line_count_ > 0) cursor.insertBlock();
  cursor.insertText(text);
  ++line_count_;
  Memo2->setTextCursor(cursor);
  Memo2->ensureCursorVisible();
}

QStringList TProgressForm::Lines() const {
  // An empty memo's text would split into one empty string; the count gives no lines instead.
  if (line_count_ == 0) return {};
  return Memo2->toPlainText().split(QLatin1Char('\n'));
}

TFormF::TFormF(QWidget* owner)
    : TProgressForm(owner, QStringLiteral("FormF"), QStringLiteral("Calc F")) {}

TFormQ::TFormQ(QWidget* owner)
    : TProgressForm(owner, QStringLiteral("FormQ"), QStringLiteral("Calc q")) {}

}  // namespace regwfq::ui
