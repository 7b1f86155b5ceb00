/*
 * Sizes, centres and clamps top-level windows with Qt geometry calls. FitOuterSize takes the frame
 * from a window that is shown. CentreOnScreen and KeepInside move the frame rectangle.
 * AvailableArea gives a screen rectangle that can be passed to KeepInside.
 */
#include "ui/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace regwfq::ui {

void FitOuterSize(QWidget& window, QSize outer) {
  // A hidden window counts as frameless. Once it is shown, an outer size of 800x600 with a 16x39
  // frame gives a client of 784x561.
  const QSize frame_extra =
      window.isVisible() ? window.frameGeometry().size() - window.geometry().size() : QSize(0, 0);
  const QSize client = outer - frame_extra;
  if (window.size() != client) window.resize(client);
}

void CentreOnScreen(QWidget& window, const QWidget* near) {
  QScreen* screen = near != nullptr ? near->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const QSize outer = window.frameGeometry().size();
  window.move(area.x() + (area.width() - outer.width()) / 2,
              area.y() + (area.height() - outer.height()) / 2);
}

QRect AvailableArea(const QWidget& window) {
  QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

void KeepInside(QWidget& window, const QRect& area) {
  if (area.isEmpty()) return;
  const QRect frame = window.frameGeometry();
  // In an area 0..1919, a frame 400 wide at 1700 moves to 1520. A frame wider than the area is
  // pinned to the left edge by the max.
  const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  if (QPoint(x, y) != frame.topLeft()) window.move(x, y);
}

}  // namespace regwfq::ui
