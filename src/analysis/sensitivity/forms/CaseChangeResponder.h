// Case-data change events (kind 1), which arrive on a worker thread, handed to a window on
// the main thread; the power-flow kind (0) is left to the main window.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>

#include "foundation/KyEvent.h"

namespace ky {

class TKyCaseChangeResponder : public IKyEventResponder {
 public:
  // Refresh runs on the window's thread while the window lives.
  TKyCaseChangeResponder(QObject* window, std::function<void()> refresh);
  void HandleEvent(const std::shared_ptr<IKyEvent>& event) override;
  // No refresh is asked for once this returns, whatever event is still on its way; the
  // window calls it (through KyStopCaseChanges) before it goes.
  void Stop();

 private:
  // The worker thread touches the window only under the lock and before Stop, so never
  // while the window's destructor runs on its own thread.
  std::mutex mutex_;
  bool stopped_ = false;
  QPointer<QObject> window_;
  std::function<void()> refresh_;
};

// Registers a responder for the window (kept by the window); KyStopCaseChanges unregisters it.
std::shared_ptr<TKyCaseChangeResponder> KyListenToCaseChanges(QObject* window, std::function<void()> refresh);
void KyStopCaseChanges(const std::shared_ptr<TKyCaseChangeResponder>& responder);

}  // namespace ky
