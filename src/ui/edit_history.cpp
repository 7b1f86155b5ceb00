/*
 * Keeps undo and redo as pairs of shared snapshots of every window input. committed_ is the
 * snapshot at the last checkpoint. Checkpoint takes a new snapshot and, if any text differs,
 * pushes the pair (committed, new) and clears redo. Checkpoints run when a field finishes editing
 * and when the grid editor closes. A command's edits are grouped by a counter in BeginCommand and
 * EndCommand, which holds checkpoints back until the outermost command ends. Undo and Redo rewrite
 * the inputs with restoring_ set, so the signals that restoring fires record no step.
 */
#include "ui/edit_history.h"

#include <QLineEdit>
#include <algorithm>

#include "ui/grid_editing.h"
#include "ui/string_grid.h"

namespace regwfq::ui {

namespace {

void SetField(QLineEdit& field, const QString& text) {
  // An unchanged field keeps its text and caret as they are.
  if (field.text() == text) return;
  field.setText(text);
  field.setCursorPosition(0);  // the start of a number says most
}

}  // namespace

EditHistory::EditHistory(QLineEdit& alpha, QLineEdit& mswg, QLineEdit& n, StringGrid& grid,
                         QObject* parent)
    : QObject(parent), alpha_(alpha), mswg_(mswg), n_(n), grid_(grid) {
  // The baseline: nothing can be undone until some text differs from it.
  committed_ = std::make_shared<const WindowInputs>(Take());
  for (QLineEdit* field : {&alpha_, &mswg_, &n_}) {
    connect(field, &QLineEdit::editingFinished, this, &EditHistory::Checkpoint);
  }
  connect(&grid_, &StringGrid::AboutToEdit, this, &EditHistory::BeginCommand);
  connect(&grid_, &StringGrid::Edited, this, &EditHistory::EndCommand);
  connect(&grid_, &StringGrid::EditorClosed, this, &EditHistory::Checkpoint);
}

WindowInputs EditHistory::Take() const {
  WindowInputs inputs{alpha_.text(), mswg_.text(), n_.text(), {}, grid_.Col(), grid_.Row()};
  // Reserves for two data rows (label and mean) per condition.
  inputs.cells.reserve(static_cast<std::size_t>(grid_.ColCount() - 1) * 2);
  for (int c = 1; c < grid_.ColCount(); ++c) {
    for (int r = 1; r < grid_.RowCount(); ++r) inputs.cells.push_back(grid_.Cell(c, r));
  }
  return inputs;
}

void EditHistory::BeginCommand() {
  // Checkpoint before counting, so edits made before the command become their own step.
  Checkpoint();
  ++commands_;
}

void EditHistory::EndCommand() {
  // An unmatched EndCommand cannot drive the count below zero.
  if (commands_ > 0) --commands_;
  Checkpoint();
}

void EditHistory::Checkpoint() {
  if (restoring_ || commands_ > 0) return;
  auto now = std::make_shared<const WindowInputs>(Take());
  // Only texts are compared, so moving the current cell alone is not a step.
  if (now->SameTexts(*committed_)) return;
  undo_.push_back({committed_, now});
  redo_.clear();
  Forget();
  committed_ = std::move(now);
  emit Changed();
}

void EditHistory::Forget() {
  std::size_t cells = 0;
  for (const Step& step : undo_) cells += step.before->cells.size();
  std::size_t oldest = 0;
  // Drops the oldest steps while there are more than kSteps or their before snapshots hold more
  // than kCells texts, but always keeps the newest: with 201 steps, one is dropped.
  while (undo_.size() - oldest > 1 && (undo_.size() - oldest > kSteps || cells > kCells)) {
    cells -= undo_[oldest++].before->cells.size();
  }
  undo_.erase(undo_.begin(), undo_.begin() + static_cast<std::ptrdiff_t>(oldest));
}

void EditHistory::SetLocked(bool locked) {
  locked_ = locked;
  emit Changed();
}

void EditHistory::Undo() {
  if (locked_) return;
  Checkpoint();  // what is being typed is a step of its own, undone first
  if (undo_.empty()) return;
  Step step = undo_.back();
  undo_.pop_back();
  // Texts come from before, but the current cell goes where the step ended, which is where the
  // change was made.
  Restore(*step.before, *step.after);
  committed_ = step.before;
  redo_.push_back(std::move(step));
  emit Changed();
}

void EditHistory::Redo() {
  if (locked_) return;
  Checkpoint();  // a change since the undo ends what can be redone
  if (redo_.empty()) return;
  Step step = redo_.back();
  redo_.pop_back();
  Restore(*step.after, *step.after);
  committed_ = step.after;
  undo_.push_back(std::move(step));
  emit Changed();
}

void EditHistory::Restore(const WindowInputs& inputs, const WindowInputs& where) {
  restoring_ = true;
  grid_.SetEditorMode(false);
  SetField(alpha_, inputs.alpha);
  SetField(mswg_, inputs.mswg);
  SetField(n_, inputs.n);
  const int rows = grid_.RowCount() - 1;
  // The condition count comes from the cell count over the data rows: 6 cells over 2 rows give 3
  // conditions and 4 columns; with no data rows there are none.
  const int conditions = rows > 0 ? static_cast<int>(inputs.cells.size()) / rows : 0;
  if (grid_.ColCount() != conditions + 1) grid_.SetColCount(conditions + 1);
  for (int c = 1; c <= conditions; ++c) {
    for (int r = 1; r <= rows; ++r) {
      const QString& text = inputs.cells[static_cast<std::size_t>((c - 1) * rows + (r - 1))];
      if (grid_.Cell(c, r) != text) grid_.SetCell(c, r, text);
    }
  }
  RenumberHeaders(grid_);
  // Where the change was made: the current cell as the step ended, which for a cell typed into
  // is that cell.
  if (where.col > 0 && where.row > 0) {
    // The column is clamped because the restored grid may have fewer columns than when the step
    // ended.
    grid_.SetCurrentCell(std::min(where.col, grid_.ColCount() - 1), where.row);
  }
  restoring_ = false;
}

}  // namespace regwfq::ui
