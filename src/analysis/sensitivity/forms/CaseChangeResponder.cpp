#include "analysis/sensitivity/forms/CaseChangeResponder.h"

#include <utility>

namespace ky {

TKyCaseChangeResponder::TKyCaseChangeResponder(QObject* window, std::function<void()> refresh)
    : window_(window), refresh_(std::move(refresh)) {}

void TKyCaseChangeResponder::HandleEvent(const std::shared_ptr<IKyEvent>& event) {
  const auto* change = dynamic_cast<const IKyPSChangeEvent*>(event.get());
  if (!change || change->GetKind() != 1) return;
  QPointer<QObject> window = window_;
  if (!window) return;
  QMetaObject::invokeMethod(window, [window, refresh = refresh_] {
      if (window) refresh();
    }, Qt::QueuedConnection);
}

std::shared_ptr<TKyCaseChangeResponder> KyListenToCaseChanges(QObject* window, std::function<void()> refresh) {
  auto responder = std::make_shared<TKyCaseChangeResponder>(window, std::move(refresh));
  if (auto dispatcher = GetEventDispatcher()) dispatcher->AddResponder(responder, {1});
  return responder;
}

void KyStopCaseChanges(const std::shared_ptr<TKyCaseChangeResponder>& responder) {
  if (auto dispatcher = GetEventDispatcher(); dispatcher && responder) dispatcher->RemoveResponder(responder);
}

}  // namespace ky
