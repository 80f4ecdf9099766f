// The case-change responder of the tool windows: events handled on a worker thread ask for
// a refresh on the window's thread, never once the window has stopped listening, and never
// touch a window that is going.
#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "analysis/sensitivity/forms/CaseChangeResponder.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace case_change_responder_test {

class CaseChangeResponderTest : public testing::FormsTest {};

// Handles the event on a thread of its own, as the dispatcher's workers do.
void HandleOnAWorker(TKyCaseChangeResponder& responder, const std::shared_ptr<IKyEvent>& event) {
  std::thread([&responder, event] { responder.HandleEvent(event); }).join();
}

TEST_F(CaseChangeResponderTest, ACaseDataChangeRefreshesOnTheWindowsThreadUntilStopped) {
  QObject window;
  int refreshes = 0;
  bool onWindowThread = false;
  TKyCaseChangeResponder responder(&window, [&] {
    ++refreshes;
    onWindowThread = QThread::currentThread() == window.thread();
  });
  HandleOnAWorker(responder, std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kPowerFlowSolved));
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshes, 0);
  HandleOnAWorker(responder, std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged));
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(onWindowThread);
  responder.Stop();
  HandleOnAWorker(responder, std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged));
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshes, 1);
}

// What the window-going test's worker and window tell each other.
struct TWindowGoingGate {
  std::mutex Lock;
  std::condition_variable Changed;
  bool Armed = false;        // the next copy of the refresh holds the worker
  bool Inside = false;       // the worker is handling the event, the window's check behind it
  bool WindowGone = false;   // the window's Stop has returned: its destructor goes on
  bool SawWindowGo = false;  // the worker was still handling the event as it went
};

// Thrown by the held worker once the window has gone: it then reaches no further into it.
struct TWindowWentUnderTheHandler {};

// The window's refresh. Handling an event copies it into the refresh it asks for, with the
// window at hand; once armed, that copy holds the worker there until the window has gone
// or two seconds have passed.
class THeldRefresh {
 public:
  explicit THeldRefresh(TWindowGoingGate& gate) : gate_(&gate) {}
  THeldRefresh(const THeldRefresh& other) : gate_(other.gate_) {
    std::unique_lock hold(gate_->Lock);
    if (!gate_->Armed) return;
    gate_->Armed = false;
    gate_->Inside = true;
    gate_->Changed.notify_all();
    gate_->Changed.wait_for(hold, std::chrono::seconds(2), [this] { return gate_->WindowGone; });
    gate_->SawWindowGo = gate_->WindowGone;
    if (gate_->SawWindowGo) throw TWindowWentUnderTheHandler{};
  }
  THeldRefresh& operator=(const THeldRefresh&) = delete;
  void operator()() const {}

 private:
  TWindowGoingGate* gate_;
};

// A window stops listening in its destructor while a worker is handling an event for it (an
// event the dispatcher handed out before the window went): the window must wait for the
// worker, never go while the worker still holds it (it once did, and the worker posted to a
// freed window now and then). The worker is held inside its handling, and the window is
// deleted then: a window that does not wait goes at once, and the worker sees it go.
TEST_F(CaseChangeResponderTest, AWindowGoingWhileAnEventIsHandledWaitsForTheHandler) {
  struct TWindow : QObject {
    std::shared_ptr<TKyCaseChangeResponder> Responder;
    TWindowGoingGate* Gate = nullptr;
    ~TWindow() override {
      Responder->Stop();
      const std::lock_guard hold(Gate->Lock);
      Gate->WindowGone = true;
      Gate->Changed.notify_all();
    }
  };
  TWindowGoingGate gate;
  auto* window = new TWindow;
  window->Gate = &gate;
  window->Responder = std::make_shared<TKyCaseChangeResponder>(window, THeldRefresh(gate));
  const std::shared_ptr<TKyCaseChangeResponder> responder = window->Responder;  // as the dispatcher keeps it
  {
    const std::lock_guard hold(gate.Lock);
    gate.Armed = true;
  }
  std::thread worker([&responder] {
    try {
      responder->HandleEvent(std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged));
    } catch (const TWindowWentUnderTheHandler&) {
    }
  });
  bool inside = false;
  {
    std::unique_lock hold(gate.Lock);
    inside = gate.Changed.wait_for(hold, std::chrono::seconds(30), [&gate] { return gate.Inside; });
  }
  delete window;
  worker.join();
  EXPECT_TRUE(inside) << "handling a case data change no longer copies the refresh it asks for";
  EXPECT_FALSE(gate.SawWindowGo) << "the window went while the worker was handling its event";
  QCoreApplication::processEvents();
}

}  // namespace case_change_responder_test
}  // namespace ky
