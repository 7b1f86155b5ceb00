// The main window's size: designed by default and at least, growing widens the grid, and it
// opens inside the screen's available area whatever the scale (ctest runs WindowPlacement
// again on a 1280x900 screen at a scale of 2).
#include <QPushButton>
#include <QScreen>
#include <map>

#include "ui/window_geometry.h"
#include "window_fixture.h"

namespace regwfq::ui::testing {
namespace {

// Every control but the grid, with its designed place.
std::map<QString, QRect> FixedControls(const TForm1& form) {
  std::map<QString, QRect> places;
  for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child != form.StringGrid1 && !child->objectName().isEmpty())
      places[child->objectName()] = child->geometry();
  return places;
}

TEST_F(WindowTest, GrowingTheWindowWidensTheGridOnly) {
  const std::map<QString, QRect> designed = FixedControls(*form);
  ASSERT_EQ(designed.size(), 12u);
  const QSize designed_size = form->size();
  EXPECT_EQ(form->minimumSize(), designed_size);

  form->resize(designed_size + QSize(300, 120));
  EXPECT_EQ(grid->geometry(), QRect(24, 64, 505 + 300, 97));
  EXPECT_EQ(FixedControls(*form), designed);

  form->resize(designed_size - QSize(100, 100));  // not below the designed size
  EXPECT_EQ(form->size(), designed_size);
  EXPECT_EQ(grid->geometry(), QRect(24, 64, 505, 97));
  EXPECT_EQ(FixedControls(*form), designed);
}

TEST_F(WindowTest, AMaximisedWindowHasAWideGrid) {
  const int right_margin = form->width() - grid->geometry().right();
  form->showMaximized();
  QApplication::processEvents();
  ASSERT_GT(form->width(), 559);
  EXPECT_EQ(form->width() - grid->geometry().right(), right_margin);
  EXPECT_EQ(form->AEdit->geometry(), QRect(136, 16, 57, 24));
  EXPECT_EQ(form->ExitButton->geometry(), QRect(400, 272, 75, 25));
}

TEST(WindowPlacement, OpensInsideTheAvailableScreenArea) {
  ScriptedDialogs dialogs;
  TForm1 form(dialogs);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QRect area = form.screen()->availableGeometry();
  SCOPED_TRACE("screen area " + std::to_string(area.width()) + "x" + std::to_string(area.height()));
  EXPECT_TRUE(area.contains(form.frameGeometry()));
  const QRect calc(form.CalcButton->mapToGlobal(QPoint(0, 0)), form.CalcButton->size());
  const QRect exit(form.ExitButton->mapToGlobal(QPoint(0, 0)), form.ExitButton->size());
  EXPECT_TRUE(area.contains(calc));
  EXPECT_TRUE(area.contains(exit));
  if (area.width() >= 559 && area.height() >= 361) {
    EXPECT_EQ(form.frameGeometry().size(), QSize(559, 361)) << "the designed size where it fits";
  }
}

TEST(WindowPlacement, KeepInsideMovesTheLeastDistance) {
  QWidget window;
  window.resize(100, 50);
  struct Case {
    QPoint at;
    QPoint expected;
  };
  const QRect area(10, 20, 300, 200);
  const Case cases[] = {
      {{50, 60}, {50, 60}},    // inside: stays
      {{250, 60}, {210, 60}},  // off the right edge
      {{50, 190}, {50, 170}},  // off the bottom
      {{0, 0}, {10, 20}},      // above and left of the area
  };
  for (const Case& c : cases) {
    window.move(c.at);
    KeepInside(window, area);
    EXPECT_EQ(window.frameGeometry().topLeft(), c.expected);
  }
  window.resize(400, 300);  // larger than the area: its top left corner stays inside
  window.move(50, 60);
  KeepInside(window, area);
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(10, 20));
}

}  // namespace
}  // namespace regwfq::ui::testing
