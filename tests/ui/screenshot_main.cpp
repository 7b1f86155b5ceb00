// Renders the main window (at start-up and with a data file loaded) and a studentized range
// progress window in the middle of a real search to PNG files, for looking at them.
// Usage: ui_screenshot OUTPUT_DIR [DATA_FILE]   (tools/screenshot.sh runs it under Xvfb)
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>
#include <memory>

#include "procedure/search_windows.h"
#include "ui/data_file_commands.h"
#include "ui/main_form.h"
#include "ui/progress_forms.h"
#include "ui/qt_platform.h"
#include "ui/user_dialogs.h"

namespace {

using regwfq::analysis::ProgressKind;
using regwfq::analysis::ProgressWindow;
using regwfq::analysis::SearchHost;

bool Save(QWidget& widget, const QString& path) {
  QApplication::processEvents();
  const bool saved = widget.grab().save(path, "PNG");
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

// Forwards to the window app's progress window and photographs it just before it goes.
class GrabbedWindow : public ProgressWindow {
 public:
  GrabbedWindow(std::unique_ptr<ProgressWindow> inner, QString path)
      : inner_(std::move(inner)), path_(std::move(path)) {}
  ~GrabbedWindow() override {
    auto* window = dynamic_cast<regwfq::ui::QtProgressWindow*>(inner_.get());
    if (window != nullptr && window->Form() != nullptr) Save(*window->Form(), path_);
  }
  void SetCaption(const std::string& caption) override { inner_->SetCaption(caption); }
  void Log(const std::string& line) override { inner_->Log(line); }
  void Repaint() override { inner_->Repaint(); }

 private:
  std::unique_ptr<ProgressWindow> inner_;
  QString path_;
};

class GrabbingHost : public SearchHost {
 public:
  GrabbingHost(SearchHost& inner, QString path) : inner_(inner), path_(std::move(path)) {}
  std::unique_ptr<ProgressWindow> OpenProgressWindow(ProgressKind kind) override {
    return std::make_unique<GrabbedWindow>(inner_.OpenProgressWindow(kind), path_);
  }
  void RepaintOwner() override { inner_.RepaintOwner(); }
  void ProcessEvents() override { inner_.ProcessEvents(); }
  void ShowMessage(const std::string& text) override { inner_.ShowMessage(text); }
  void RequestTerminate() override { inner_.RequestTerminate(); }

 private:
  SearchHost& inner_;
  QString path_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("regwfq"));
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR [DATA_FILE]\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  bool ok = true;

  regwfq::ui::QtUserDialogs dialogs;
  regwfq::ui::TForm1 form(dialogs);
  form.show();
  form.activateWindow();
  ok &= Save(form, out.filePath(QStringLiteral("screenshot-main.png")));

  if (argc > 2) {
    try {
      regwfq::ui::LoadDataFile(argv[2], *form.MSWGEdit, *form.NEdit, *form.StringGrid1, dialogs,
                               &form);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s: %s\n", argv[2], error.what());
      return 1;
    }
    ok &= Save(form, out.filePath(QStringLiteral("screenshot-main-example.png")));
  }

  // The window shows the last 21 lines of the search for 3 means with 35 degrees of freedom.
  regwfq::ui::QtPlatform platform(form, form.OpenDialog1, dialogs, [] { return false; });
  GrabbingHost host(platform, out.filePath(QStringLiteral("screenshot-progress.png")));
  regwfq::analysis::SeekQInWindow(3, 35, "  a = 3  nu = 35", 0.05L, host);
  return ok ? 0 : 1;
}
