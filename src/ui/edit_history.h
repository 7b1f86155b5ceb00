#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

class QLineEdit;

namespace regwfq::ui {

class StringGrid;

// What the user edits in the main window: the texts of the three fields and of the grid's data
// cells (column by column, label then mean), and where the current cell was.
struct WindowInputs {
  QString alpha, mswg, n;
  std::vector<QString> cells;
  int col = 0, row = 0;

  bool SameTexts(const WindowInputs& other) const {
    return alpha == other.alpha && mswg == other.mswg && n == other.n && cells == other.cells;
  }
};

// Undo and redo of every change to the window's inputs, one step per change as the user made
// it: a cell's edit from opening its editor to closing it, a field's from the first key to
// leaving it, and each command (clear, paste, cut, insert, delete, a load). A step is taken at
// each checkpoint by comparing the inputs with those of the last one, so no change is lost
// whichever way it was made; undo restores them and puts the current cell back where it was.
class EditHistory : public QObject {
  Q_OBJECT

 public:
  // The most steps kept, and the most cell texts their snapshots may hold together (a grid of
  // thousands of conditions keeps fewer steps); the oldest go first.
  static constexpr std::size_t kSteps = 200;
  static constexpr std::size_t kCells = std::size_t{1} << 20;

  EditHistory(QLineEdit& alpha, QLineEdit& mswg, QLineEdit& n, StringGrid& grid,
              QObject* parent = nullptr);

  // Records the changes made since the last checkpoint as one step, if there are any.
  void Checkpoint();

  // A command's changes between these are one step, whatever it does on the way (the grid
  // closes and reopens its editor when it grows, say). They nest.
  void BeginCommand();
  void EndCommand();

  // BeginCommand and EndCommand around a scope.
  class Command {
   public:
    explicit Command(EditHistory& history) : history_(history) { history_.BeginCommand(); }
    ~Command() { history_.EndCommand(); }
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

   private:
    EditHistory& history_;
  };

  // Whether Undo and Redo would change anything now: a change not yet recorded is undone first.
  bool CanUndo() const { return !locked_ && (!undo_.empty() || !Take().SameTexts(*committed_)); }
  bool CanRedo() const { return !locked_ && !redo_.empty(); }
  bool Locked() const { return locked_; }

  // While locked (a Calc run reads the inputs) nothing is undone or redone.
  void SetLocked(bool locked);

 public slots:
  void Undo();
  void Redo();

 signals:
  void Changed();  // what can be undone or redone changed

 private:
  struct Step {
    std::shared_ptr<const WindowInputs> before, after;
  };

  WindowInputs Take() const;
  void Forget();
  void Restore(const WindowInputs& inputs, const WindowInputs& where);

  QLineEdit& alpha_;
  QLineEdit& mswg_;
  QLineEdit& n_;
  StringGrid& grid_;
  std::shared_ptr<const WindowInputs> committed_;
  std::vector<Step> undo_;
  std::vector<Step> redo_;
  bool restoring_ = false;
  int commands_ = 0;  // commands under way
  bool locked_ = false;
};

}  // namespace regwfq::ui
