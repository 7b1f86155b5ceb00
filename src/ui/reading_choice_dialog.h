#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "ui/user_dialogs.h"

namespace regwfq::ui {

// The question which reading of a file is meant: the readings side by side, each with the
// table of its groups (label, n, mean) and a button that chooses it, or with the reason it
// cannot be used; and a cancel button.
class ReadingChoiceDialog : public QDialog {
 public:
  ReadingChoiceDialog(QWidget* parent, const QString& caption, const QString& question,
                      const std::vector<ReadingChoice>& readings);
  // Runs the dialog modally: the index chosen, or nullopt when cancelled.
  std::optional<int> Choose();

 private:
  QWidget* ReadingBox(const ReadingChoice& reading, int index);
};

}  // namespace regwfq::ui
