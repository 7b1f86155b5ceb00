#pragma once

#include <QImage>
#include <QWidget>
#include <optional>

#include "figure/figure_model.h"

namespace regwfq::ui {

// Shows a figure of the results as large as the widget allows, its proportions kept; a figure
// that could not be made shows why instead.
class FigureView : public QWidget {
  Q_OBJECT

 public:
  explicit FigureView(QWidget* parent = nullptr);

  void SetFigure(figure::FigureModel model);
  void SetFailure(const QString& message);
  const std::optional<figure::FigureModel>& Figure() const { return model_; }
  QSize sizeHint() const override { return {460, 400}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<figure::FigureModel> model_;
  QString failure_;
  QImage image_;  // drawn for the widget's size when it was last shown
  QSize drawn_for_;
};

}  // namespace regwfq::ui
