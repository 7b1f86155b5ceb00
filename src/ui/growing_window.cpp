#include "ui/growing_window.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "ui/window_geometry.h"

namespace regwfq::ui {

GrowingWindow::GrowingWindow(QWidget& window, QSize designed_outer, QWidget& widening)
    : QObject(&window),
      window_(window),
      outer_(designed_outer),
      widening_(widening),
      widening_design_(widening.geometry()),
      designed_client_(designed_outer) {
  window.setMinimumSize(designed_outer);
  window.installEventFilter(this);
}

bool GrowingWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  if (event->type() == QEvent::Resize) Widen();
  if (event->type() == QEvent::Show && !shown_) {
    shown_ = true;
    Fit();
    // A window manager adds its frame after mapping the window; fit again once it has, unless
    // the user has resized the window meanwhile.
    QTimer::singleShot(250, this, [this] {
      if (window_.size() == given_) Fit();
    });
  }
  return false;
}

void GrowingWindow::Fit() {
  const QSize frame =
      window_.isVisible() ? window_.frameGeometry().size() - window_.size() : QSize(0, 0);
  designed_client_ = outer_ - frame;
  const QRect area = AvailableArea(window_);
  // A screen smaller than the design (a large scale) gets the whole screen rather than a
  // window whose commands lie off it.
  QSize client = designed_client_;
  if (!area.isEmpty()) client = client.boundedTo(area.size() - frame);
  window_.setMinimumSize(client);
  if (!(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
    window_.resize(client);
    given_ = client;
    KeepInside(window_, area);
  }
  Widen();
}

void GrowingWindow::Widen() {
  const int extra = std::max(0, window_.width() - designed_client_.width());
  widening_.resize(widening_design_.width() + extra, widening_design_.height());
}

}  // namespace regwfq::ui
