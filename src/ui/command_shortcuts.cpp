/*
 * Makes each command's key a shortcut anywhere in the button's window that clicks the button, and
 * shows the key in the button's tooltip.
 */
#include "ui/command_shortcuts.h"

#include <QPushButton>
#include <QShortcut>

namespace regwfq::ui {

void AssignCommandKeys(const std::vector<CommandKey>& commands) {
  for (const CommandKey& command : commands) {
    // Parented to its button, the shortcut is deleted along with it.
    auto* shortcut = new QShortcut(command.keys, command.button);
    shortcut->setContext(Qt::WindowShortcut);
    QPushButton* button = command.button;
    QObject::connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
    button->setToolTip(command.keys.toString(QKeySequence::NativeText));
  }
}

}  // namespace regwfq::ui
