#pragma once

#include <QString>
#include <QStyledItemDelegate>
#include <optional>

namespace regwfq::ui {

class StringGrid;

// Edits a data cell in a frameless line edit that writes every keystroke straight into its
// cell, so a cell being edited always reads as what it shows. Tab leaves the grid, Enter moves
// on to the next cell (Shift+Enter back), Escape gives the cell back the text it had when the
// edit began, and a text cut by its column shows whole as a tooltip.
class CellEditorDelegate : public QStyledItemDelegate {
 public:
  explicit CellEditorDelegate(StringGrid* grid);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // The text of the cell when its editor opened; nullopt before the editor shows it.
  const std::optional<QString>& TextAtOpen() const { return text_at_open_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  StringGrid* grid_;
  mutable std::optional<QString> text_at_open_;  // of the editor open now
};

}  // namespace regwfq::ui
