#include "ui/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace regwfq::ui {

void FitOuterSize(QWidget& window, QSize outer) {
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

}  // namespace regwfq::ui
