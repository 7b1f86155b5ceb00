#pragma once

#include <QObject>

class QLineEdit;

namespace regwfq::ui {

// A number field that shows the start of its text whenever the user is not typing in it (after
// a load, an undo, or on leaving it): the leading digits say what a number is, its last ones
// read as another number. A text wider than the field shows whole in its tooltip. The field
// owns this object.
class StartOfText : public QObject {
 public:
  explicit StartOfText(QLineEdit& field);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Update();

  QLineEdit& field_;
};

}  // namespace regwfq::ui
