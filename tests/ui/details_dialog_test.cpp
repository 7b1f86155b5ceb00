// The message with unfoldable details: a table read without scrolling where the screen has
// room, and a dialog the user can resize.
#include "ui/details_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>

namespace regwfq::ui::testing {
namespace {

QString Table(int lines, int width) {
  QStringList rows;
  for (int i = 0; i < lines; ++i)
    rows << QString::fromUtf8("条件") + QString(width - 4, QChar('9'));
  return rows.join('\n');
}

TEST(DetailsDialog, UnfoldedItShowsTheWholeTableWhereTheScreenHasRoom) {
  const struct {
    int lines, width;
    bool fits;
  } cases[] = {{20, 90, true}, {400, 90, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    DetailsDialog dialog(nullptr, "regwfq", "Calculation ended...Output File = /tmp/r.txt",
                         Table(c.lines, c.width));
    dialog.show();
    EXPECT_FALSE(dialog.DetailsShown());
    dialog.ShowDetails(true);
    QApplication::processEvents();
    QPlainTextEdit* details = dialog.Details();
    EXPECT_EQ(details->horizontalScrollBar()->maximum(), 0) << "no sideways scrolling";
    EXPECT_EQ(details->verticalScrollBar()->maximum() == 0, c.fits);
    EXPECT_LE(dialog.frameGeometry().height(), dialog.screen()->availableGeometry().height());
    // Resizable: not held at one size.
    EXPECT_LT(dialog.minimumHeight(), dialog.maximumHeight());
    EXPECT_LT(dialog.minimumWidth(), dialog.maximumWidth());
  }
}

}  // namespace
}  // namespace regwfq::ui::testing
