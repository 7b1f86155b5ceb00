#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace regwfq::ui {

// Gives a top-level window the designed outer size, frame included. The frame is only known
// once the window is shown (and a window manager may add it later), so call this again then.
void FitOuterSize(QWidget& window, QSize outer);

// Moves a top-level window so that its frame is centred on the screen that shows `near`.
void CentreOnScreen(QWidget& window, const QWidget* near);

}  // namespace regwfq::ui
