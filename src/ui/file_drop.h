#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace regwfq::ui {

// Takes one local file dropped on a window and hands its path on, as if a dialog had named it;
// anything else (text, several files, a file while `accepting` says no) is not taken. The
// window owns this object.
class FileDrop : public QObject {
 public:
  FileDrop(QWidget& window, std::function<bool()> accepting,
           std::function<void(const QString&)> dropped);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool()> accepting_;
  std::function<void(const QString&)> dropped_;
};

}  // namespace regwfq::ui
