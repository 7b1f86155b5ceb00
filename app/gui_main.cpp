// regwfq: the window application.
#include <QApplication>

#include "formats/number_text.h"
#include "ui/error_display.h"
#include "ui/main_form.h"
#include "ui/user_dialogs.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  app.setApplicationName(regwfq::ui::ApplicationTitleFromExecutable(
      argc > 0 ? QString::fromLocal8Bit(argv[0]) : QStringLiteral("regwfq")));

  // Numbers are read and written with the user's decimal separator, as in regwfq-cli.
  regwfq::formats::UseLocaleDecimalSeparator();

  regwfq::ui::QtUserDialogs dialogs;
  regwfq::ui::TForm1 Form1(dialogs);
  Form1.show();
  return app.exec();
}
