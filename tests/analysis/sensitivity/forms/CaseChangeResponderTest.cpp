// The case-change responder of the tool windows: events handled on a worker thread ask for
// a refresh on the window's thread, never once the window has stopped listening, and never
// touch a window that is going.
#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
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

// A window stops listening in its destructor while a worker keeps handing events to its
// responder (an event the dispatcher gave out before the window went): the worker must not
// reach into the window being destroyed (it once did, and crashed now and then).
TEST_F(CaseChangeResponderTest, AWindowGoingWhileEventsArriveIsNotTouched) {
  struct TWindow : QObject {
    std::shared_ptr<TKyCaseChangeResponder> Responder;
    ~TWindow() override { Responder->Stop(); }
  };
  std::mutex mutex;
  std::shared_ptr<TKyCaseChangeResponder> current;
  std::atomic<bool> done = false;
  std::atomic<int> handled = 0;
  std::thread worker([&] {
    const auto event = std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged);
    while (!done) {
      std::shared_ptr<TKyCaseChangeResponder> responder;
      {
        const std::lock_guard lock(mutex);
        responder = current;
      }
      if (responder) {
        responder->HandleEvent(event);
        ++handled;
      }
    }
  });
  for (int i = 0; i < 200; ++i) {
    auto* window = new TWindow;
    window->Responder = std::make_shared<TKyCaseChangeResponder>(window, [] {});
    {
      const std::lock_guard lock(mutex);
      current = window->Responder;
    }
    // The window goes once the worker is at its events.
    for (const int before = handled; handled == before;) QThread::yieldCurrentThread();
    delete window;
    if (i % 20 == 0) QCoreApplication::processEvents();
  }
  done = true;
  worker.join();
  QCoreApplication::processEvents();
}

}  // namespace case_change_responder_test
}  // namespace ky
