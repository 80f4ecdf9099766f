#include "ui/forms/PendingInput.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace ky {

namespace {

// Takes the arrived input in and holds it while a computation asks; delivers it afterwards.
class TKyInputPeek : public QObject {
 public:
  TKyInputPeek() {
    release_.setSingleShot(true);
    // A timer: it does not fire while input is taken in (timers wait then), only once the
    // computation has returned to the event loop.
    release_.setInterval(1);
    connect(&release_, &QTimer::timeout, this, [this] { Release(); });
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~TKyInputPeek() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  }

  bool Pending(const QWidget* window, bool dragging) {
    if (taking_) return seen_;
    taking_ = true;
    window_ = window;
    dragging_ = dragging;
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers);
    taking_ = false;
    window_ = nullptr;
    return seen_;
  }

  // Takes the arrived input in (none of it gives way by itself) and answers what is held.
  std::vector<std::unique_ptr<QEvent>*> TakeIn() {
    Pending(nullptr, false);
    std::vector<std::unique_ptr<QEvent>*> events;
    for (THeld& h : held_)
      if (h.Event) events.push_back(&h.Event);
    return events;
  }
  // Drops the held events the test picks (in their order) until Stop says so of one (which
  // goes too); true when Stop met one.
  template <class Pick, class Stop>
  bool Drop(Pick pick, Stop stop) {
    bool met = false;
    for (std::unique_ptr<QEvent>* event : TakeIn()) {
      if (!pick(**event)) continue;
      met = stop(**event);
      event->reset();
      if (met) break;
    }
    // What still waits asks for attention only when input that asks is left.
    seen_ = seen_ && std::any_of(held_.begin(), held_.end(), [](const THeld& h) {
              if (!h.Event) return false;
              const QEvent::Type type = h.Event->type();
              return type == QEvent::KeyPress || type == QEvent::Shortcut || type == QEvent::Wheel ||
                     type == QEvent::MouseMove;
            });
    return met;
  }

  void Release() {
    release_.stop();
    seen_ = false;
    std::vector<THeld> held = std::move(held_);
    held_.clear();
    for (THeld& h : held)
      if (h.Receiver && h.Event) QCoreApplication::postEvent(h.Receiver.data(), h.Event.release());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!taking_ || !Held(event->type())) return QObject::eventFilter(watched, event);
    if (Asks(watched, *event)) seen_ = true;
    held_.push_back(THeld{watched, event->type() == QEvent::UpdateRequest ? new QEvent(QEvent::UpdateRequest)
                                                                          : event->clone()});
    if (!release_.isActive()) release_.start();
    return true;
  }

 private:
  struct THeld {
    QPointer<QObject> Receiver;
    std::unique_ptr<QEvent> Event;
    THeld(QObject* receiver, QEvent* event) : Receiver(receiver), Event(event) {}
  };

  // The user's input, and the redraws that would paint inside the computation.
  static bool Held(QEvent::Type type) {
    switch (type) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::UpdateRequest:
      case QEvent::Expose:
        return true;
      default:
        return false;
    }
  }

  // Whether the input is what gives way: a key, the wheel, or a move over the window while
  // it is dragged.
  bool Asks(QObject* watched, const QEvent& event) const {
    switch (event.type()) {
      case QEvent::KeyPress:
      case QEvent::Shortcut:
      case QEvent::Wheel:
        return true;
      case QEvent::MouseMove: {
        if (!dragging_ || !window_) return false;
        const QPoint at = static_cast<const QMouseEvent&>(event).globalPosition().toPoint();
        const QRect area(window_->mapToGlobal(QPoint(0, 0)), window_->size());
        if (!area.contains(at)) return false;
        // Over the window's own top-level window.
        const QWidget* top = window_->window();
        if (auto* widget = qobject_cast<QWidget*>(watched)) return widget->window() == top;
        if (auto* handle = qobject_cast<QWindow*>(watched)) return top && top->windowHandle() == handle;
        return false;
      }
      default:
        return false;
    }
  }

  QTimer release_;
  std::vector<THeld> held_;
  const QWidget* window_ = nullptr;
  bool dragging_ = false;
  bool taking_ = false;
  bool seen_ = false;
};

TKyInputPeek& Peek() {
  static auto* peek = new TKyInputPeek;  // lives as long as the application
  return *peek;
}

}  // namespace

bool KyUserInputPending(const QWidget* window, bool dragging) {
  if (!QCoreApplication::instance()) return false;
  return Peek().Pending(window, dragging);
}

namespace {

bool IsMouseEvent(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

bool IsKeyEvent(const QEvent& event) {
  return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease || event.type() == QEvent::Shortcut;
}

bool ButtonUpPending(Qt::MouseButton button) {
  if (!QCoreApplication::instance()) return false;
  for (const std::unique_ptr<QEvent>* event : Peek().TakeIn())
    if ((*event)->type() == QEvent::MouseButtonRelease && static_cast<const QMouseEvent&>(**event).button() == button)
      return true;
  return false;
}

}  // namespace

void KyFlushMouseMessages() {
  if (!QCoreApplication::instance()) return;
  Peek().Drop(IsMouseEvent, [](const QEvent&) { return false; });
}

bool KyLeftButtonUpPending() { return ButtonUpPending(Qt::LeftButton); }

bool KyRightButtonUpPending() { return ButtonUpPending(Qt::RightButton); }

bool KyKeyDownPending(int key) {
  if (!QCoreApplication::instance()) return false;
  return Peek().Drop(IsKeyEvent, [key](const QEvent& event) {
    return event.type() == QEvent::KeyPress && (key == 0 || static_cast<const QKeyEvent&>(event).key() == key);
  });
}

}  // namespace ky
