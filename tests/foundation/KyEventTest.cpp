#include "foundation/KyEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace ky {

// Holds the responder lists of a dispatcher as a long list copy would.
struct TKyEventDispatcherTestAccess {
  static bool LockLists(TKyEventDispatcher& Dispatcher) {
    return Dispatcher.FResponderListLock.TryLockFor(1000);
  }
  static void UnlockLists(TKyEventDispatcher& Dispatcher) { Dispatcher.FResponderListLock.Unlock(); }
};

namespace ky_event_test {

using namespace std::chrono_literals;
using TEventPtr = std::shared_ptr<IKyEvent>;

bool WaitUntil(const std::function<bool()>& Done, std::chrono::milliseconds Limit = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + Limit;
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A gate that responders wait at (never longer than a few seconds, so a failing test
// cannot hang).
class TGate {
 public:
  void Open() {
    {
      std::lock_guard<std::mutex> guard(FLock);
      FOpen = true;
    }
    FOpened.notify_all();
  }
  bool Wait() {
    std::unique_lock<std::mutex> guard(FLock);
    return FOpened.wait_for(guard, 5s, [this] { return FOpen; });
  }

 private:
  std::mutex FLock;
  std::condition_variable FOpened;
  bool FOpen = false;
};

// An event of any category; the dispatch asks for the category first, so an event of a
// category without responders tells when every earlier dispatch has finished.
class TTestEvent : public TKyEvent {
 public:
  explicit TTestEvent(std::uint8_t Category) : FCategory(Category) {}
  std::uint8_t GetCategory() const override {
    FReached.store(true);
    return FCategory;
  }
  bool Reached() const { return FReached.load(); }

 private:
  std::uint8_t FCategory;
  mutable std::atomic<bool> FReached{false};
};

// Category 200 reaches the general list only; the tests register none there unless they
// say so, and the responders below ignore these events.
constexpr std::uint8_t kFlushCategory = 200;

bool IsFlush(const TEventPtr& Event) {
  const auto* test = dynamic_cast<const TTestEvent*>(Event.get());
  return test != nullptr && test->GetCategory() == kFlushCategory;
}

// Waits until every event fired so far through the global dispatcher has been handled.
void FlushGlobal() {
  auto flush = std::make_shared<TTestEvent>(kFlushCategory);
  ASSERT_TRUE(flush->Fire());
  ASSERT_TRUE(WaitUntil([&] { return flush->Reached(); }));
}

void FlushLocal(TKyEventDispatcher& Dispatcher) {
  auto flush = std::make_shared<TTestEvent>(kFlushCategory);
  ASSERT_TRUE(Dispatcher.PostEvent(flush));
  ASSERT_TRUE(WaitUntil([&] { return flush->Reached(); }));
}

// Counts its calls per kind of change (test events count as kind 9) and remembers the
// thread and the moment of each call.
class TCounter : public IKyEventResponder {
 public:
  struct TCall {
    std::thread::id Thread;
    std::uint8_t Category;
    int Start;
    int End;
  };

  explicit TCounter(std::atomic<int>* Clock = nullptr,
                    std::function<void()> Action = nullptr)
      : FClock(Clock), FAction(std::move(Action)) {}

  void HandleEvent(const TEventPtr& Event) override {
    if (IsFlush(Event)) return;
    TCall call{std::this_thread::get_id(), Event->GetCategory(), Tick(), 0};
    if (FAction) FAction();
    call.End = Tick();
    const auto change = std::dynamic_pointer_cast<IKyPSChangeEvent>(Event);
    std::lock_guard<std::mutex> guard(FLock);
    ++FPerKind[change ? std::min<int>(change->GetKind(), 9) : 9];
    FCalls.push_back(call);
  }

  int Count() const {
    std::lock_guard<std::mutex> guard(FLock);
    return static_cast<int>(FCalls.size());
  }
  int CountOfKind(int Kind) const {
    std::lock_guard<std::mutex> guard(FLock);
    return FPerKind[Kind];
  }
  std::vector<TCall> Calls() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FCalls;
  }

 private:
  int Tick() { return FClock ? FClock->fetch_add(1) : 0; }

  std::atomic<int>* FClock;
  std::function<void()> FAction;
  mutable std::mutex FLock;
  std::vector<TCall> FCalls;
  int FPerKind[10] = {};
};

// Collects what the change events report.
std::mutex gLogLock;
std::vector<std::string> gLogLines;

void CollectLog(const std::string& Line) {
  std::lock_guard<std::mutex> guard(gLogLock);
  gLogLines.push_back(Line);
}

bool Logged(const std::string& Line) {
  std::lock_guard<std::mutex> guard(gLogLock);
  return std::find(gLogLines.begin(), gLogLines.end(), Line) != gLogLines.end();
}

// Tests on the dispatcher of the process; every responder registered here is removed
// again, and nothing is left queued.
class KyEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dispatcher = GetEventDispatcher();
    ASSERT_NE(Dispatcher, nullptr);
    std::lock_guard<std::mutex> guard(gLogLock);
    gLogLines.clear();
    SetEventMessageLog(CollectLog);
  }
  void TearDown() override {
    for (const auto& responder : Registered) Dispatcher->RemoveResponder(responder);
    FlushGlobal();
    SetEventMessageLog(nullptr);
  }
  template <class T>
  std::shared_ptr<T> Register(std::shared_ptr<T> Responder, std::vector<std::uint8_t> Categories = {1}) {
    EXPECT_TRUE(Dispatcher->AddResponder(Responder, Categories));
    Registered.push_back(Responder);
    return Responder;
  }

  std::shared_ptr<IKyEventDispatcher> Dispatcher;
  std::vector<std::shared_ptr<IKyEventResponder>> Registered;
};

TEST_F(KyEventTest, FireReturnsAtOnceAndRespondersRunOffTheCallersThread) {
  TGate gate;
  std::atomic<bool> inside{false};
  auto counter = Register(std::make_shared<TCounter>(nullptr, [&] {
    inside = true;
    gate.Wait();
  }));
  auto event = std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kPowerFlowSolved);
  // Fire returns while the responder is still held inside its call.
  ASSERT_TRUE(event->Fire());
  ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
  EXPECT_EQ(counter->Count(), 0);
  gate.Open();

  // The firing thread lives until the dispatch is over: the id of a thread that has ended
  // may be given to a worker started later.
  std::thread::id firingThread;
  std::atomic<bool> fired{false};
  std::atomic<bool> flushed{false};
  std::thread other([&] {
    firingThread = std::this_thread::get_id();
    event->Fire();
    fired = true;
    while (!flushed) std::this_thread::yield();
  });
  EXPECT_TRUE(WaitUntil([&] { return fired.load(); }));
  FlushGlobal();
  flushed = true;
  other.join();
  const auto calls = counter->Calls();
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& call : calls) {
    EXPECT_NE(call.Thread, std::this_thread::get_id());
    EXPECT_NE(call.Thread, firingThread);
  }
  EXPECT_EQ(counter->CountOfKind(0), 2);

  // An event that nobody shares cannot be kept for the dispatch.
  TKyPSChangeEvent unshared(1);
  EXPECT_FALSE(unshared.Fire());
}

// Grouping of changes. Events a and b are of kind 1, c of kind 0. Script steps: T opens a
// batch that fires at its end, f one that does not, F fires, E closes.
struct TBatchCase {
  const char* Script;
  int Kind1Dispatches;
  int Kind0Dispatches;
};

TEST_F(KyEventTest, ChangesFireOncePerOutermostBatch) {
  const TBatchCase cases[] = {
      {"aF aF", 2, 0},              // two fires, two dispatches
      {"aT aF aF aF aE", 1, 0},     // fires inside a batch are dropped; one at its end
      {"aT af aE aE", 1, 0},        // only the outermost opening decides
      {"af aT aE aE", 0, 0},
      {"af aF aE", 0, 0},
      {"aT bf bE aE", 1, 0},        // batches on different events of a kind nest together
      {"aT bF aE", 1, 0},
      {"aT cF aE", 1, 1},           // kinds are independent
      {"cT aT cE aE", 1, 1},
      {"aT aE aT aE", 2, 0},        // each outermost batch fires once
      {"aE aF", 1, 0},              // an unmatched close is ignored and blocks nothing
      {"aE aE aT aE", 1, 0},
  };
  auto counter = Register(std::make_shared<TCounter>());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    const int before1 = counter->CountOfKind(1);
    const int before0 = counter->CountOfKind(0);
    auto a = std::make_shared<TKyPSChangeEvent>(1);
    auto b = std::make_shared<TKyPSChangeEvent>(1);
    auto ev = std::make_shared<TKyPSChangeEvent>(0);
    std::istringstream steps(c.Script);
    std::string step;
    while (steps >> step) {
      TKyPSChangeEvent& target = step[0] == 'a' ? *a : step[0] == 'b' ? *b : *ev;
      switch (step[1]) {
        case 'T': target.BeginChange(true); break;
        case 'f': target.BeginChange(false); break;
        case 'F': target.Fire(); break;
        case 'E': target.EndChange(); break;
      }
    }
    FlushGlobal();
    EXPECT_EQ(counter->CountOfKind(1) - before1, c.Kind1Dispatches);
    EXPECT_EQ(counter->CountOfKind(0) - before0, c.Kind0Dispatches);
    EXPECT_TRUE(a->CanFire());
    EXPECT_TRUE(ev->CanFire());
  }
}

// A thousand announcements while the first waits for its delivery are told by it; one made
// while a responder reads the case comes after it; inside a batch they leave it to the end.
TEST_F(KyEventTest, AnnouncementsOfTheCaseDataWaitOneAtATime) {
  TGate reading;
  std::atomic<bool> inside{false};
  auto counter = Register(std::make_shared<TCounter>(nullptr, [&] {
    inside.store(true);
    reading.Wait();
  }));
  ASSERT_TRUE(AnnounceCaseDataChanged());
  ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
  // Delivered and being read: the next change needs its own announcement, and the thousand
  // after it wait with it.
  for (int k = 0; k < 1000; ++k) EXPECT_TRUE(AnnounceCaseDataChanged());
  reading.Open();
  FlushGlobal();
  EXPECT_EQ(counter->CountOfKind(1), 2);
  auto batch = std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged);
  batch->BeginChange(true);
  EXPECT_FALSE(AnnounceCaseDataChanged());
  batch->EndChange();
  FlushGlobal();
  EXPECT_EQ(counter->CountOfKind(1), 3);
  EXPECT_TRUE(AnnounceCaseDataChanged());
  FlushGlobal();
  EXPECT_EQ(counter->CountOfKind(1), 4);
}

TEST_F(KyEventTest, ManyRespondersRunSideBySideOncePerDispatch) {
  constexpr int kResponders = 24;
  constexpr int kDispatches = 5;
  // Each call waits until every responder of its dispatch has arrived: that can only
  // happen when they run side by side.
  std::atomic<int> arrived{0};
  std::atomic<int> missed{0};
  std::vector<std::shared_ptr<TCounter>> counters;
  for (int i = 0; i < kResponders; ++i) {
    auto calls = std::make_shared<std::atomic<int>>(0);
    counters.push_back(Register(std::make_shared<TCounter>(nullptr, [&arrived, &missed, calls] {
      const int round = ++*calls;
      ++arrived;
      if (!WaitUntil([&] { return arrived.load() >= round * kResponders; })) ++missed;
    })));
  }
  auto event = std::make_shared<TKyPSChangeEvent>(1);
  for (int i = 0; i < kDispatches; ++i) ASSERT_TRUE(event->Fire());
  FlushGlobal();
  EXPECT_EQ(missed.load(), 0);
  for (const auto& counter : counters) EXPECT_EQ(counter->Count(), kDispatches);
}

TEST_F(KyEventTest, UnregisterDuringDispatchKeepsTheResponderAliveForItsCall) {
  TGate gate;
  std::atomic<bool> inside{false};
  auto calls = std::make_shared<std::atomic<int>>(0);
  // A responder that writes its own state after it has been released by its owner.
  class TSlow : public IKyEventResponder {
   public:
    TSlow(TGate& Gate, std::atomic<bool>& Inside, std::shared_ptr<std::atomic<int>> Calls)
        : FGate(Gate), FInside(Inside), FCalls(std::move(Calls)) {}
    void HandleEvent(const TEventPtr& Event) override {
      if (IsFlush(Event)) return;
      FInside = true;
      FGate.Wait();
      FSeen.push_back(Event);
      ++*FCalls;
    }

   private:
    TGate& FGate;
    std::atomic<bool>& FInside;
    std::shared_ptr<std::atomic<int>> FCalls;
    std::vector<TEventPtr> FSeen;
  };
  auto slow = std::make_shared<TSlow>(gate, inside, calls);
  ASSERT_TRUE(Dispatcher->AddResponder(slow, {1}));
  std::weak_ptr<TSlow> watch = slow;

  auto event = std::make_shared<TKyPSChangeEvent>(1);
  ASSERT_TRUE(event->Fire());
  ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
  // Unregistering does not wait for the call in flight, and the call keeps the responder.
  EXPECT_TRUE(Dispatcher->RemoveResponder(slow));
  slow.reset();
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(calls->load(), 0);
  gate.Open();
  EXPECT_TRUE(WaitUntil([&] { return watch.expired(); }));
  EXPECT_EQ(calls->load(), 1);

  ASSERT_TRUE(event->Fire());
  FlushGlobal();
  EXPECT_EQ(calls->load(), 1);
}

TEST_F(KyEventTest, AThrowingResponderDoesNotStopTheOthers) {
  std::atomic<int> attempts{0};
  Register(std::make_shared<TCounter>(nullptr, [&] {
    ++attempts;
    if (attempts % 2 == 1) throw std::runtime_error("broken display");
    throw 42;
  }));
  auto counter = Register(std::make_shared<TCounter>());
  auto event = std::make_shared<TKyPSChangeEvent>(0);
  ASSERT_TRUE(event->Fire());
  ASSERT_TRUE(event->Fire());
  FlushGlobal();
  EXPECT_EQ(attempts.load(), 2);
  EXPECT_EQ(counter->Count(), 2);
}

TEST_F(KyEventTest, FiringFromSeveralThreadsAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kFires = 25;
  constexpr int kBatches = 10;
  auto counter = Register(std::make_shared<TCounter>());
  auto shared = std::make_shared<TKyPSChangeEvent>(1);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      ++ready;
      WaitUntil([&] { return ready.load() == kThreads; });
      auto own = std::make_shared<TKyPSChangeEvent>(0);
      for (int i = 0; i < kFires; ++i) {
        shared->Fire();
        if (i < kBatches) {
          own->BeginChange(true);
          own->Fire();  // dropped: a batch of kind 0 is open
          own->EndChange();
        }
      }
    });
  }
  // Meanwhile displays come and go on the main thread.
  auto churn = std::make_shared<TCounter>();
  WaitUntil([&] { return ready.load() == kThreads; });
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(Dispatcher->AddResponder(churn, {i % 2 == 0 ? std::uint8_t{1} : std::uint8_t{0}}));
    std::this_thread::yield();
    EXPECT_TRUE(Dispatcher->RemoveResponder(churn));
  }
  for (auto& thread : threads) thread.join();
  FlushGlobal();
  EXPECT_EQ(counter->CountOfKind(1), kThreads * kFires);
  // Overlapping batches of different threads merge, so at least one and at most one per
  // batch.
  EXPECT_GE(counter->CountOfKind(0), 1);
  EXPECT_LE(counter->CountOfKind(0), kThreads * kBatches);
  EXPECT_TRUE(TKyPSChangeEvent(0).CanFire());
}

// ---------------------------------------------------------------------------------------
// Dispatchers of the tests' own

class KyEventDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::lock_guard<std::mutex> guard(gLogLock);
    gLogLines.clear();
    SetEventMessageLog(CollectLog);
  }
  void TearDown() override { SetEventMessageLog(nullptr); }
};

TEST_F(KyEventDispatcherTest, CategoriesAreNotifiedInOrder) {
  TKyEventDispatcher dispatcher;
  std::atomic<int> clock{0};
  const auto slow = [] { std::this_thread::sleep_for(5ms); };
  std::vector<std::shared_ptr<TCounter>> first;
  for (int i = 0; i < 3; ++i) {
    first.push_back(std::make_shared<TCounter>(&clock, slow));
    ASSERT_TRUE(dispatcher.AddResponder(first.back(), {1}));
  }
  auto general = std::make_shared<TCounter>(&clock, slow);
  auto second = std::make_shared<TCounter>(&clock, slow);
  auto third = std::make_shared<TCounter>(&clock, slow);
  ASSERT_TRUE(dispatcher.AddResponder(general, {0}));
  ASSERT_TRUE(dispatcher.AddResponder(second, {2}));
  ASSERT_TRUE(dispatcher.AddResponder(third, {3}));

  const auto callOf = [](const std::shared_ptr<TCounter>& Counter, std::uint8_t Category) {
    for (const auto& call : Counter->Calls()) {
      if (call.Category == Category) return call;
    }
    return TCounter::TCall{{}, 255, -1, -1};
  };

  // A category-1 event: the category-1 responders, then the general ones.
  ASSERT_TRUE(dispatcher.PostEvent(std::make_shared<TKyPSChangeEvent>(1)));
  FlushLocal(dispatcher);
  const auto generalCall = callOf(general, 1);
  ASSERT_GE(generalCall.Start, 0);
  for (const auto& responder : first) EXPECT_LT(callOf(responder, 1).End, generalCall.Start);
  EXPECT_EQ(second->Count(), 0);
  EXPECT_EQ(third->Count(), 0);

  // A category-2 event: list 2, then list 0; list 1 is not told.
  ASSERT_TRUE(dispatcher.PostEvent(std::make_shared<TTestEvent>(2)));
  FlushLocal(dispatcher);
  EXPECT_LT(callOf(second, 2).End, callOf(general, 2).Start);
  EXPECT_EQ(first[0]->Count(), 1);

  // A category-0 event reaches every list: 0, 1, 2 and 3 in this order.
  ASSERT_TRUE(dispatcher.PostEvent(std::make_shared<TTestEvent>(0)));
  FlushLocal(dispatcher);
  const auto general0 = callOf(general, 0);
  const auto second0 = callOf(second, 0);
  const auto third0 = callOf(third, 0);
  for (const auto& responder : first) {
    EXPECT_LT(general0.End, callOf(responder, 0).Start);
    EXPECT_LT(callOf(responder, 0).End, second0.Start);
  }
  EXPECT_LT(second0.End, third0.Start);
}

TEST_F(KyEventDispatcherTest, RegistrationPerCategory) {
  TKyEventDispatcher dispatcher;
  auto generalToo = std::make_shared<TCounter>();
  auto twice = std::make_shared<TCounter>();
  auto twoLists = std::make_shared<TCounter>();
  auto unknown = std::make_shared<TCounter>();
  auto removed = std::make_shared<TCounter>();
  ASSERT_TRUE(dispatcher.AddResponder(generalToo, {1, 0}));  // list 0 only
  ASSERT_TRUE(dispatcher.AddResponder(twice, {1}));
  ASSERT_TRUE(dispatcher.AddResponder(twice, {1, 1}));       // still one entry
  ASSERT_TRUE(dispatcher.AddResponder(twoLists, {1, 2}));
  ASSERT_TRUE(dispatcher.AddResponder(unknown, {7}));         // no such list
  ASSERT_TRUE(dispatcher.AddResponder(removed, {1, 2, 3}));
  ASSERT_TRUE(dispatcher.RemoveResponder(removed));

  ASSERT_TRUE(dispatcher.PostEvent(std::make_shared<TKyPSChangeEvent>(1)));
  ASSERT_TRUE(dispatcher.PostEvent(std::make_shared<TTestEvent>(2)));
  FlushLocal(dispatcher);
  EXPECT_EQ(generalToo->Count(), 2);
  EXPECT_EQ(twice->Count(), 1);
  EXPECT_EQ(twoLists->Count(), 2);
  EXPECT_EQ(unknown->Count(), 0);
  EXPECT_EQ(removed->Count(), 0);
}

TEST_F(KyEventDispatcherTest, DestructionWaitsForTheDispatchInFlightAndDropsTheRest) {
  auto dispatcher = std::make_unique<TKyEventDispatcher>();
  TGate gate;
  std::atomic<bool> inside{false};
  std::atomic<bool> finished{false};
  auto counter = std::make_shared<TCounter>(nullptr, [&] {
    inside = true;
    gate.Wait();
    std::this_thread::sleep_for(20ms);
    finished = true;
  });
  ASSERT_TRUE(dispatcher->AddResponder(counter, {1}));
  auto inFlight = std::make_shared<TKyPSChangeEvent>(1);
  auto queued = std::make_shared<TKyPSChangeEvent>(1);
  ASSERT_TRUE(dispatcher->PostEvent(inFlight));
  ASSERT_TRUE(dispatcher->PostEvent(queued));
  std::weak_ptr<IKyEvent> queuedWatch = queued;
  queued.reset();
  ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));

  std::thread opener([&] {
    std::this_thread::sleep_for(30ms);
    gate.Open();
  });
  dispatcher.reset();
  EXPECT_TRUE(finished.load());
  EXPECT_EQ(counter->Count(), 1);
  EXPECT_TRUE(queuedWatch.expired());
  EXPECT_EQ(inFlight.use_count(), 1);
  opener.join();
}

TEST_F(KyEventDispatcherTest, ShutDownDispatcherRefusesEvents) {
  TKyEventDispatcher dispatcher;
  dispatcher.Shutdown();
  EXPECT_FALSE(dispatcher.PostEvent(std::make_shared<TKyPSChangeEvent>(1)));
}

TEST_F(KyEventDispatcherTest, WrongThreadsAreRefused) {
  TKyEventDispatcher dispatcher;
  auto counter = std::make_shared<TCounter>();
  bool added = true;
  bool removed = true;
  std::thread other([&] {
    added = dispatcher.AddResponder(counter, {1});
    removed = dispatcher.RemoveResponder(counter);
  });
  other.join();
  EXPECT_FALSE(added);
  EXPECT_FALSE(removed);
  EXPECT_TRUE(Logged("Unexpected AddEventResponder() in alternate thread!"));

  EXPECT_FALSE(dispatcher.DispatchEvent(std::make_shared<TKyPSChangeEvent>(1)));
  EXPECT_TRUE(Logged("Unexpected DispatchEvent() in main thread!"));
  FlushLocal(dispatcher);
  EXPECT_EQ(counter->Count(), 0);
}

TEST_F(KyEventDispatcherTest, ListLockFailureIsReportedAndLeavesTheListsAlone) {
  TKyEventDispatcher dispatcher(20);
  auto counter = std::make_shared<TCounter>();
  ASSERT_TRUE(TKyEventDispatcherTestAccess::LockLists(dispatcher));
  EXPECT_FALSE(dispatcher.AddResponder(counter, {1}));
  // A dispatch that cannot reach the lists gives up on them; the dispatcher carries on.
  ASSERT_TRUE(dispatcher.PostEvent(std::make_shared<TKyPSChangeEvent>(1)));
  FlushLocal(dispatcher);
  TKyEventDispatcherTestAccess::UnlockLists(dispatcher);
  EXPECT_TRUE(Logged("FResponderListLock Failure: 1"));

  ASSERT_TRUE(dispatcher.PostEvent(std::make_shared<TKyPSChangeEvent>(1)));
  FlushLocal(dispatcher);
  EXPECT_EQ(counter->Count(), 0);
  ASSERT_TRUE(dispatcher.AddResponder(counter, {1}));
  ASSERT_TRUE(dispatcher.PostEvent(std::make_shared<TKyPSChangeEvent>(1)));
  FlushLocal(dispatcher);
  EXPECT_EQ(counter->Count(), 1);
}

}  // namespace ky_event_test
}  // namespace ky
