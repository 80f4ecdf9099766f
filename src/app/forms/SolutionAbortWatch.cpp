/*
 * Lets pending window events run while a power flow solution is working, and turns left presses
 * into abort requests or withdrawals. Poll opens a short window of event processing, during which
 * the application-wide event filter swallows user events and hands left presses to LeftPress.
 * Outside that window the filter passes everything on, so the polling flag decides which of the
 * two behaviours applies.
 */
#include "app/forms/SolutionAbortWatch.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <utility>

#include "powerflow/PowerFlowServices.h"

namespace ky {

namespace {

// The events a user makes: held back while a solution runs.
bool IsUserEvent(const QEvent& event) {
  // The listed types do not count as input events in Qt, so isInputEvent alone would let them
  // through.
  switch (event.type()) {
    case QEvent::Shortcut:
    case QEvent::Close:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return event.isInputEvent();
  }
}

}  // namespace

TKySolutionAbortWatch::TKySolutionAbortWatch(std::function<std::vector<QWidget*>()> abortButtons,
                                             std::function<void()> stopAnimation, QObject* parent)
    : QObject(parent), abortButtons_(std::move(abortButtons)), stopAnimation_(std::move(stopAnimation)) {
  QCoreApplication::instance()->installEventFilter(this);
  // This thread's solutions ask the main window's message handler.
  SetPowerFlowAbortPollThread(true);
}

TKySolutionAbortWatch::~TKySolutionAbortWatch() {
  SetPowerFlowAbortPollThread(false);
  // The application object may already be gone at shutdown, hence the check.
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void TKySolutionAbortWatch::Poll() {
  // A handler run by processEvents can lead to another poll; the flag turns that nested call into
  // a no-op.
  if (!Watching() || polling_) return;
  polling_ = true;
  modalBefore_ = QApplication::activeModalWidget();
  // User input is not excluded here, since the filter has to see the presses.
  QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers);
  modalBefore_ = nullptr;
  polling_ = false;
}

bool TKySolutionAbortWatch::ForNewModalWindow(QObject* watched) const {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == modalBefore_) return false;
  // Qt delivers input to the native window first and then to the widget, so both must be let
  // through.
  if (watched == modal->windowHandle()) return true;
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget && (widget == modal || modal->isAncestorOf(widget));
}

bool TKySolutionAbortWatch::eventFilter(QObject* watched, QEvent* event) {
  // A question that came up meanwhile (from a call that was waiting) must be answerable.
  if (!polling_ || !IsUserEvent(*event) || ForNewModalWindow(watched)) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<const QMouseEvent*>(event);
    if (press->button() == Qt::LeftButton) LeftPress(press->globalPosition().toPoint());
  }
  return true;
}

void TKySolutionAbortWatch::LeftPress(const QPoint& global) {
  for (QWidget* button : abortButtons_()) {
    // The hit test uses screen coordinates because the filter may see the press at the window
    // before any button does. A button at (100, 50) sized 80 by 24 takes x 100 to 179 and y 50 to
    // 73.
    if (!button->isVisible() || !QRect(button->mapToGlobal(QPoint(0, 0)), button->size()).contains(global)) continue;
    RequestPowerFlowAbort();
    if (stopAnimation_) stopAnimation_();
    return;
  }
  TakePowerFlowAbort();
}

}  // namespace ky
