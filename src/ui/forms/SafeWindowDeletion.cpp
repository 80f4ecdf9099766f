#include "ui/forms/SafeWindowDeletion.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace ky {

namespace {

// Whether an event loop of a menu or a modal dialog may be running now.
bool NestedLoopUp(const QWidget* going) {
  const QWidget* popup = QApplication::activePopupWidget();
  const QWidget* modal = QApplication::activeModalWidget();
  return (popup && popup != going) || (modal && modal != going);
}

// The widgets waiting to be freed, and the timer that looks at them.
struct TWaiting {
  std::vector<QPointer<QWidget>> Widgets;
  QPointer<QTimer> Poll;
};

TWaiting& Waiting() {
  static TWaiting waiting;
  return waiting;
}

void LookAtWaiting() {
  TWaiting& waiting = Waiting();
  std::vector<QPointer<QWidget>> still;
  for (const QPointer<QWidget>& widget : waiting.Widgets) {
    if (!widget) continue;
    if (NestedLoopUp(widget)) {
      still.push_back(widget);
      continue;
    }
    // Freed from a timer of its own, which fires no earlier than the next pass of the event
    // loop: by then the loop that waited for the menu or dialog has returned.
    QTimer::singleShot(0, widget.data(), [widget] {
      if (widget) delete widget.data();
    });
  }
  waiting.Widgets.swap(still);
  if (waiting.Widgets.empty() && waiting.Poll) waiting.Poll->stop();
}

// A closed window: one with its own frame, a frame of the work area or the form inside one.
bool IsWindowLike(const QWidget* widget) {
  if (widget->isWindow() || qobject_cast<const QMdiSubWindow*>(widget)) return true;
  return qobject_cast<const QMdiSubWindow*>(widget->parentWidget()) != nullptr;
}

class TSafeDeletionFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::DeferredDelete) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !IsWindowLike(widget) || !NestedLoopUp(widget)) return false;
    KyDeleteWhenSafe(widget);
    return true;
  }
};

}  // namespace

void KyDeleteWhenSafe(QWidget* widget) {
  if (!widget) return;
  if (!NestedLoopUp(widget)) {
    delete widget;
    return;
  }
  widget->hide();
  if (auto* frame = qobject_cast<QMdiSubWindow*>(widget->parentWidget())) frame->hide();
  TWaiting& waiting = Waiting();
  for (const QPointer<QWidget>& known : waiting.Widgets)
    if (known == widget) return;
  waiting.Widgets.emplace_back(widget);
  if (!waiting.Poll) {
    waiting.Poll = new QTimer(QCoreApplication::instance());
    waiting.Poll->setInterval(20);
    QObject::connect(waiting.Poll, &QTimer::timeout, waiting.Poll, &LookAtWaiting);
  }
  if (!waiting.Poll->isActive()) waiting.Poll->start();
}

void InstallSafeWindowDeletion() {
  static QPointer<TSafeDeletionFilter> filter;
  if (filter || !QCoreApplication::instance()) return;
  filter = new TSafeDeletionFilter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace ky
