#pragma once

#include <QKeySequence>
#include <vector>

class QPushButton;

namespace regwfq::ui {

struct CommandKey {
  QPushButton* button;
  QKeySequence keys;
};

// Gives each command button its key, active anywhere in the button's window, and names the key
// in the button's tooltip. A key clicks its button, so whatever holds back a click (a Calc run
// in progress) holds back the key too.
void AssignCommandKeys(const std::vector<CommandKey>& commands);

}  // namespace regwfq::ui
