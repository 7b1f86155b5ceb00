// The search log windows as the critical value searches open, fill and close them.
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>

#include "ui/progress_forms.h"
#include "ui/qt_platform.h"
#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

using analysis::ProgressKind;

class ProgressWindowTest : public WindowTest {
 protected:
  std::unique_ptr<analysis::ProgressWindow> Open(ProgressKind kind) {
    // Each Open replaces the platform. Its last argument is a callable that returns false whenever
    // it is called.
    platform =
        std::make_unique<QtPlatform>(*form, form->OpenDialog1, dialogs, [] { return false; });
    return platform->OpenProgressWindow(kind);
  }
  static TProgressForm* FormOf(const std::unique_ptr<analysis::ProgressWindow>& window) {
    // The static_cast holds because each window here comes from QtPlatform::OpenProgressWindow
    // through Open.
    return static_cast<QtProgressWindow*>(window.get())->Form();
  }
  std::unique_ptr<QtPlatform> platform;
};

TEST_F(ProgressWindowTest, OpensCentredWithItsDesignCaptionAndAnEmptyLog) {
  struct Case {
    ProgressKind kind;
    const char* name;
    const char* caption;
  };
  for (const Case& c :
       {Case{ProgressKind::F, "FormF", "Calc F"}, Case{ProgressKind::Q, "FormQ", "Calc q"}}) {
    SCOPED_TRACE(c.name);
    auto window = Open(c.kind);
    TProgressForm* progress = FormOf(window);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->objectName(), c.name);
    EXPECT_EQ(progress->windowTitle(), c.caption);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(progress->isWindow());
    // 283 × 206 is the outer frame size. Centring is checked to within 2 pixels of Manhattan
    // distance, which allows for rounding, since an odd width cannot split evenly.
    EXPECT_EQ(progress->frameGeometry().size(), QSize(283, 206));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE((progress->frameGeometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_EQ(progress->Memo2->objectName(), "Memo2");
    EXPECT_EQ(progress->Memo2->geometry(), QRect(24, 16, 225, 137));
    EXPECT_TRUE(progress->Memo2->isReadOnly());
    EXPECT_EQ(progress->LineCount(), 0);
    EXPECT_TRUE(progress->Memo2->toPlainText().isEmpty());

    window->SetCaption(" a = 4   nu = 35");
    EXPECT_EQ(progress->windowTitle(), " a = 4   nu = 35");

    // QPointer turns null when its object is destroyed, so this shows that destroying the
    // ProgressWindow deletes its form.
    QPointer<TProgressForm> watch = progress;
    window.reset();
    EXPECT_TRUE(watch.isNull()) << "the window goes with its search";
  }
}

TEST_F(ProgressWindowTest, LogKeepsTheLast21Lines) {
  auto window = Open(ProgressKind::Q);
  TProgressForm* progress = FormOf(window);
  for (int i = 1; i <= 20; ++i) window->Log("line " + std::to_string(i));
  EXPECT_EQ(progress->LineCount(), 20);
  window->Log("line 21");  // the 21st line removes nothing
  ASSERT_EQ(progress->LineCount(), 21);
  EXPECT_EQ(progress->Lines().front(), "line 1");
  window->Log("line 22");  // the next one removes the oldest
  ASSERT_EQ(progress->LineCount(), 21);
  EXPECT_EQ(progress->Lines().front(), "line 2");
  for (int i = 23; i <= 100; ++i) window->Log("line " + std::to_string(i));
  const QStringList lines = progress->Lines();
  ASSERT_EQ(lines.size(), 21);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(lines[i], QString("line %1").arg(80 + i));
  // The 21 lines are joined by 20 newlines, so no newline follows the last one.
  EXPECT_EQ(progress->Memo2->toPlainText().count('\n'), 20);
}

// An empty string is kept as a line of its own, not skipped.
TEST_F(ProgressWindowTest, EmptyLinesAreLinesToo) {
  auto window = Open(ProgressKind::F);
  window->Log("");
  window->Log("x = 3.4928");
  EXPECT_EQ(FormOf(window)->Lines(), QStringList({"", "x = 3.4928"}));
}

}  // namespace
}  // namespace regwfq::ui::testing
