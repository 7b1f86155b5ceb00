/*
 * Paints a figure model scaled to fit the widget, or the failure text when no model is set.
 * SetFigure and SetFailure each set one state, clear the other and drop the cached image.
 * paintEvent then renders again only when that cache is empty or the widget has been resized.
 */
#include "ui/figure_view.h"

#include <QPainter>
#include <algorithm>

#include "figure/figure_render.h"

namespace regwfq::ui {

FigureView::FigureView(QWidget* parent) : QWidget(parent) {
  setObjectName("FigureView");
  setMinimumSize(320, 260);
  setAutoFillBackground(true);
  setPalette(QPalette(Qt::white));
}

void FigureView::SetFigure(figure::FigureModel model) {
  model_ = std::move(model);
  failure_.clear();
  image_ = QImage();
  update();
}

void FigureView::SetFailure(const QString& message) {
  model_.reset();
  failure_ = message;
  image_ = QImage();
  update();
}

void FigureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!model_) {
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, failure_);
    return;
  }
  // The smaller ratio keeps the proportions: a 460×400 widget and a figure 230 wide and 100 high
  // give min(2, 4) = 2, so the figure fills the width.
  const double scale = std::min(width() / model_->width, height() / model_->height);
  if (image_.isNull() || drawn_for_ != size()) {
    const double ratio = devicePixelRatioF();
    try {
      const figure::Pixels pixels = figure::RenderPixels(*model_, scale * ratio);
      // The QImage constructor only wraps the pixels buffer, which dies with the try block, so
      // copy() gives the image its own bytes.
      image_ = QImage(pixels.data.data(), pixels.width, pixels.height, pixels.stride,
                      QImage::Format_ARGB32_Premultiplied)
                   .copy();
    } catch (const std::exception& e) {  // no exception may leave a paint event
      painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(e.what()));
      return;
    }
    // Rendered in device pixels for a sharp image; the ratio makes it lay out at logical size.
    image_.setDevicePixelRatio(ratio);
    drawn_for_ = size();
  }
  const QSizeF logical = image_.deviceIndependentSize();
  painter.drawImage(QPointF((width() - logical.width()) / 2, (height() - logical.height()) / 2),
                    image_);
}

}  // namespace regwfq::ui
