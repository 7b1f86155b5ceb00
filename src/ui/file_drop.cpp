#include "ui/file_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace regwfq::ui {

namespace {

// The one local file a drag carries, or an empty text.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls[0].isLocalFile()) return {};
  return urls[0].toLocalFile();
}

}  // namespace

FileDrop::FileDrop(QWidget& window, std::function<bool()> accepting,
                   std::function<void(const QString&)> dropped)
    : QObject(&window), accepting_(std::move(accepting)), dropped_(std::move(dropped)) {
  window.setAcceptDrops(true);
  window.installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* /*watched*/, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      const bool take = !DraggedFile(drag->mimeData()).isEmpty() && accepting_();
      if (take)
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString path = DraggedFile(drop->mimeData());
      if (path.isEmpty() || !accepting_()) return true;
      drop->acceptProposedAction();
      // Loaded once the drag has ended: the load may ask or tell the user in a modal box,
      // which must not run inside the drag source's own event loop.
      QTimer::singleShot(0, this, [this, path] { dropped_(path); });
      return true;
    }
    default:
      return false;
  }
}

}  // namespace regwfq::ui
