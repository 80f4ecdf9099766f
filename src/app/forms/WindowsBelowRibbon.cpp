// Windows below the ribbon (see WindowsBelowRibbon.h).
#include "app/forms/WindowsBelowRibbon.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "app/forms/MainWindow.h"

namespace ky {

namespace {

bool PlacedByRule(const TKyMainWindow& main, const QWidget& window) {
  if (&window == &main || !window.isWindow() || !window.isVisible()) return false;
  if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return false;
  switch (window.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
      break;
    default:
      return false;  // popups, tool tips, the splash window
  }
  // A window on another screen than the main window's is the user's to place.
  return window.screen() == main.screen();
}

// One axis: the length cut to the room (never below the least), the start moved by as
// little as it takes into the room, never before its start.
void FitAxis(int& start, int& length, int roomStart, int room, int least) {
  length = std::max(std::min(length, room), least);
  start = std::max(std::min(start, roomStart + room - length), roomStart);
}

class TWindowsBelowRibbon : public QObject {
 public:
  explicit TWindowsBelowRibbon(TKyMainWindow& main) : QObject(&main), main_(main) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !widget->isWindow() || widget == &main_) return false;
    PlaceWindowBelowRibbon(main_, *widget);
    // Once the window system has framed it, its frame too.
    QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(widget)] {
      if (window) PlaceWindowBelowRibbon(main_, *window);
    });
    return false;
  }

 private:
  TKyMainWindow& main_;
};

}  // namespace

bool PlaceWindowBelowRibbon(TKyMainWindow& main, QWidget& window) {
  if (!PlacedByRule(main, window)) return false;
  const QRect work = main.WindowWorkArea();
  if (work.isEmpty()) return false;
  const QRect outer = window.frameGeometry(), inner = window.geometry();
  if (work.contains(outer)) return false;
  const QSize frame = outer.size() - inner.size();
  const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize()).expandedTo(QSize(1, 1)) + frame;
  int left = outer.left(), top = outer.top(), width = outer.width(), height = outer.height();
  FitAxis(left, width, work.left(), work.width(), least.width());
  FitAxis(top, height, work.top(), work.height(), least.height());
  if (QRect(left, top, width, height) == outer) return false;
  window.setGeometry(left + inner.left() - outer.left(), top + inner.top() - outer.top(), width - frame.width(),
                     height - frame.height());
  return true;
}

void KeepWindowsBelowRibbon(TKyMainWindow& window) {
  if (qApp) qApp->installEventFilter(new TWindowsBelowRibbon(window));
}

}  // namespace ky
