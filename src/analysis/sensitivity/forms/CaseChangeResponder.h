// The case's change events, which arrive on a worker thread, handed to a window on the main
// thread: by default the case-data kind (1) alone; the main window follows the power-flow
// kind (0) too. Events that come while a refresh is still on its way ask for no other one.
#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/KyEvent.h"

namespace ky {

class TKyCaseChangeResponder : public IKyEventResponder {
 public:
  // A bit per change kind followed (1 << kind).
  static constexpr std::uint32_t kCaseData = 1u << TKyPSChangeEvent::kCaseDataChanged;
  static constexpr std::uint32_t kEveryChange = kCaseData | 1u << TKyPSChangeEvent::kPowerFlowSolved;
  // Refresh runs on the window's thread while the window lives.
  TKyCaseChangeResponder(QObject* window, std::function<void()> refresh, std::uint32_t kinds = kCaseData);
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
  const std::uint32_t kinds_;
  // A refresh is asked for and has not begun.
  std::shared_ptr<std::atomic<bool>> pending_ = std::make_shared<std::atomic<bool>>(false);
};

// Registers a responder for the window (kept by the window); KyStopCaseChanges unregisters it.
std::shared_ptr<TKyCaseChangeResponder> KyListenToCaseChanges(
    QObject* window, std::function<void()> refresh, std::uint32_t kinds = TKyCaseChangeResponder::kCaseData);
void KyStopCaseChanges(const std::shared_ptr<TKyCaseChangeResponder>& responder);

}  // namespace ky
