#include "ui/cell_editor_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include "ui/grid_input.h"
#include "ui/string_grid.h"

namespace regwfq::ui {

CellEditorDelegate::CellEditorDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* CellEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& /*index*/) const {
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  editor->setFont(option.font);
  // Each keystroke goes into the cell at once, as in a classic string grid.
  connect(editor, &QLineEdit::textEdited, this,
          [this, editor] { emit const_cast<CellEditorDelegate*>(this)->commitData(editor); });
  grid_->editor_ = editor;
  text_at_open_.reset();
  emit grid_->EditorCreated(editor);
  return editor;
}

void CellEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // Only a real change (a command rewrote the cell) reaches the editor; an echo of the
  // editor's own text would move its caret.
  auto* line = static_cast<QLineEdit*>(editor);
  const QString text = index.data(Qt::EditRole).toString();
  if (!text_at_open_) text_at_open_ = text;  // what Escape gives back
  if (line->text() != text) line->setText(text);
}

void CellEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
  model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

bool CellEditorDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QLineEdit*>(object);
  if (editor != nullptr && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
    switch (key->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        // Tab leaves the grid for the next control, as it does when no cell is being edited.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        grid_->MoveFocus(key->key() == Qt::Key_Tab);
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        StepCurrentCell(*grid_, !shift);
        return true;
      case Qt::Key_Escape:
        // Every keystroke is already in the cell: put back what it held when the edit began.
        if (text_at_open_) editor->setText(*text_at_open_);
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
      default:
        break;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

bool CellEditorDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip || !index.isValid())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  // The same measure as fitting a column to its content, so a fitted column has no tooltip.
  if (sizeHint(option, index).width() <= option.rect.width()) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  // Rich text with the label escaped: a label is shown as typed, blanks and all, on one line.
  const QString text = index.data(Qt::DisplayRole).toString().toHtmlEscaped();
  QToolTip::showText(event->globalPos(),
                     QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text),
                     view->viewport(), option.rect);
  event->accept();
  return true;
}

}  // namespace regwfq::ui
