#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

namespace regwfq::ui {

// Sizes a window laid out in fixed designed places: it opens at its designed outer size, which
// is also its smallest, inside its screen's available area whatever the scale; growing it
// widens one control while the others keep their designed places. The window owns this object.
class GrowingWindow : public QObject {
 public:
  GrowingWindow(QWidget& window, QSize designed_outer, QWidget& widening);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fit();
  void Widen();

  QWidget& window_;
  const QSize outer_;
  QWidget& widening_;
  const QRect widening_design_;
  QSize designed_client_;  // the window size that gives the designed outer size
  QSize given_;            // the size Fit gave the window last
  bool shown_ = false;
};

}  // namespace regwfq::ui
