// regwfq: the window application.
#include <QApplication>
#include <cstring>
#include <iostream>

#include "formats/temporary_files.h"
#include "ui/error_display.h"
#include "ui/main_form.h"
#include "ui/qt_translations.h"
#include "ui/user_dialogs.h"

namespace {

// --version and --help are answered before QApplication exists, so they work without a display.
bool AnsweredWithoutWindow(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "regwfq " REGWFQ_VERSION "\n";
      return true;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << "Usage: regwfq [--help | --version] [Qt options]\n\n"
                   "Opens the window for the follow-up of a one-way ANOVA (REGW FQ).\n"
                   "The same analysis without a window: regwfq-cli --help.\n";
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (AnsweredWithoutWindow(argc, argv)) return 0;
  // A report or data file being written when the window is ended by a signal (a closed terminal,
  // a logout, kill) leaves no temporary file behind.
  regwfq::formats::TemporaryFiles::RemoveAllOnTerminationSignals();
  QApplication app(argc, argv);
  app.setApplicationName(regwfq::ui::ApplicationTitleFromExecutable(
      argc > 0 ? QString::fromLocal8Bit(argv[0]) : QStringLiteral("regwfq")));
  app.setApplicationVersion(QStringLiteral(REGWFQ_VERSION));
  const auto qt_japanese = regwfq::ui::InstallQtJapanese();

  regwfq::ui::QtUserDialogs dialogs;
  regwfq::ui::TForm1 Form1(dialogs);
  Form1.show();
  return app.exec();
}
