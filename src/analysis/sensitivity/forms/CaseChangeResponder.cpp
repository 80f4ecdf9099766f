/*
 * Turns case events raised on a worker thread into queued refresh calls on the window's own
 * thread. A shared pending flag folds a burst of events into one refresh, and the mutex keeps Stop
 * and event handling apart, so nothing is queued once Stop has returned.
 */
#include "analysis/sensitivity/forms/CaseChangeResponder.h"

#include <utility>

namespace ky {

TKyCaseChangeResponder::TKyCaseChangeResponder(QObject* window, std::function<void()> refresh, std::uint32_t kinds)
    : window_(window), refresh_(std::move(refresh)), kinds_(kinds) {}

void TKyCaseChangeResponder::HandleEvent(const std::shared_ptr<IKyEvent>& event) {
  const auto* change = dynamic_cast<const IKyPSChangeEvent*>(event.get());
  // Kinds of 32 and up have no bit in the mask, and shifting a 32-bit value that far is undefined.
  if (!change || change->GetKind() >= 32 || (kinds_ & (1u << change->GetKind())) == 0) return;
  const std::lock_guard lock(mutex_);
  if (stopped_ || !window_) return;
  if (pending_->exchange(true)) return;  // the refresh on its way shows this change too
  QPointer<QObject> window = window_;
  QMetaObject::invokeMethod(window, [window, refresh = refresh_, pending = pending_] {
      // Cleared before the refresh runs, so a change that arrives during it queues another one.
      pending->store(false);
      if (window) refresh();
    }, Qt::QueuedConnection);
}

void TKyCaseChangeResponder::Stop() {
  const std::lock_guard lock(mutex_);
  stopped_ = true;
}

std::shared_ptr<TKyCaseChangeResponder> KyListenToCaseChanges(QObject* window, std::function<void()> refresh,
                                                              std::uint32_t kinds) {
  auto responder = std::make_shared<TKyCaseChangeResponder>(window, std::move(refresh), kinds);
  if (auto dispatcher = GetEventDispatcher()) dispatcher->AddResponder(responder, {1});
  return responder;
}

void KyStopCaseChanges(const std::shared_ptr<TKyCaseChangeResponder>& responder) {
  if (!responder) return;
  // An event the dispatcher handed out before the removal may still be handled.
  responder->Stop();
  if (auto dispatcher = GetEventDispatcher()) dispatcher->RemoveResponder(responder);
}

}  // namespace ky
