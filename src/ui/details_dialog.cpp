/*
 * Builds a message dialog with a folded details pane in a fixed-pitch font without wrapping. The
 * toggle button calls ShowDetails. Unfolding measures the laid-out text with DetailsSize and grows
 * the dialog by the difference, capped at nine tenths of the available area and kept inside it.
 * Folding shrinks the dialog back to its minimum size hint.
 */
#include "ui/details_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/design_font.h"
#include "ui/window_geometry.h"

namespace regwfq::ui {

DetailsDialog::DetailsDialog(QWidget* parent, const QString& caption, const QString& text,
                             const QString& details)
    : QDialog(parent) {
  setWindowTitle(caption);
  setFont(DesignFont(12));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(text, this);
  label->setTextFormat(Qt::PlainText);  // labels are shown as typed, never as markup
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(label);
  details_ = new QPlainTextEdit(details, this);
  details_->setReadOnly(true);
  details_->setFont(FixedPitchFont(12));
  details_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // DetailsShown tests isHidden, not isVisible, so its answer holds even before the dialog itself
  // is shown.
  details_->setVisible(false);
  layout->addWidget(details_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  toggle_ = buttons->addButton(QString::fromUtf8("詳細を表示..."), QDialogButtonBox::ActionRole);
  connect(toggle_, &QPushButton::clicked, this, [this] { ShowDetails(!DetailsShown()); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // With focus on OK, Enter closes the dialog instead of toggling the details.
  buttons->button(QDialogButtonBox::Ok)->setFocus();
}

bool DetailsDialog::DetailsShown() const { return !details_->isHidden(); }

void DetailsDialog::ShowDetails(bool shown) {
  details_->setVisible(shown);
  toggle_->setText(QString::fromUtf8(shown ? "詳細を隠す..." : "詳細を表示..."));
  // Activated first so that sizes reflect the pane's new visibility before they are measured.
  layout()->activate();
  if (!shown) {
    resize(minimumSizeHint());
    return;
  }
  // Room for every line, as far as the screen has it; beyond, the text scrolls.
  const QSize wanted = DetailsSize() - details_->size();
  const QRect area = AvailableArea(*this);
  // Negative parts are clamped to zero, so unfolding never narrows or shortens the dialog.
  QSize size = this->size() + wanted.expandedTo(QSize(0, 0));
  // An empty area puts no cap on the size.
  if (!area.isEmpty()) size = size.boundedTo(area.size() * 9 / 10);
  // The cap can only limit growth; it never shrinks the dialog below its current size.
  resize(size.expandedTo(this->size()));
  KeepInside(*this, area);
}

QSize DetailsDialog::DetailsSize() const {
  // Measured as laid out: a Japanese label is drawn in a fallback font with other metrics.
  QAbstractTextDocumentLayout* layout = details_->document()->documentLayout();
  const int most = AvailableArea(*this).height();
  qreal width = 0, height = 0;
  // Measuring stops once the height passes the available height, since further lines would only
  // scroll.
  for (QTextBlock block = details_->document()->begin(); block.isValid() && height <= most;
       block = block.next()) {
    height += layout->blockBoundingRect(block).height();
    width = std::max(width, block.layout()->maximumWidth());
  }
  // Frame and document margin both count twice, once per side; the width also keeps room for a
  // vertical scroll bar.
  const int frame =
      2 * details_->frameWidth() + 2 * static_cast<int>(details_->document()->documentMargin());
  return {static_cast<int>(std::ceil(width)) + frame +
              details_->verticalScrollBar()->sizeHint().width(),
          static_cast<int>(std::ceil(height)) + frame};
}

}  // namespace regwfq::ui
