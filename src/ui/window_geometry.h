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

// The part of the window's screen that windows may take (without panels and docks).
QRect AvailableArea(const QWidget& window);

// Moves a top-level window the least distance that puts its frame inside `area` (its top left
// corner inside, when the frame is larger than the area).
void KeepInside(QWidget& window, const QRect& area);

}  // namespace regwfq::ui
