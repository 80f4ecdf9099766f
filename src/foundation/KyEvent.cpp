#include "foundation/KyEvent.h"

#include <array>
#include <atomic>
#include <bitset>
#include <deque>
#include <functional>
#include <shared_mutex>
#include <utility>

namespace ky {

namespace {

std::atomic<TKyEventMessageLogFunction> gMessageLog{nullptr};

void LogMessage(const std::string& Line) noexcept {
  if (const TKyEventMessageLogFunction log = gMessageLog.load(std::memory_order_acquire)) {
    try {
      log(Line);
    } catch (...) {
    }
  }
}

const char* const kWrongThreadForResponders = "Unexpected AddEventResponder() in alternate thread!";
const char* const kDispatchOnMainThread = "Unexpected DispatchEvent() in main thread!";

// Wait results reported with a lock failure.
constexpr int kWaitTimedOut = 1;
constexpr int kWaitFailed = 3;

// The grouping state shared by all power-system change events: one nesting counter and
// one pending flag per kind. Never destroyed, so that an event fired while the process
// ends finds it intact.
struct TChangeState {
  std::shared_mutex Lock;
  std::array<std::int32_t, 256> Nesting{};
  std::bitset<256> Pending;
};

TChangeState& ChangeState() {
  static TChangeState& state = *new TChangeState();
  return state;
}

// Counts down the calls of one category; shared with the workers so that none of them
// touches it after it is gone.
class TCompletion {
 public:
  explicit TCompletion(std::size_t Count) : FLeft(Count) {}
  void Done() {
    std::lock_guard<std::mutex> guard(FLock);
    if (FLeft > 0 && --FLeft == 0) FAllDone.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> guard(FLock);
    FAllDone.wait(guard, [this] { return FLeft == 0; });
  }

 private:
  std::mutex FLock;
  std::condition_variable FAllDone;
  std::size_t FLeft;
};

}  // namespace

void SetEventMessageLog(TKyEventMessageLogFunction Function) noexcept {
  gMessageLog.store(Function, std::memory_order_release);
}

// ---------------------------------------------------------------------------------------
// Worker pool

// Runs queued work items on worker threads that it starts when an item finds no idle
// worker, up to MaxWorkers (0: no limit). Workers live until Stop. Items must not throw.
class TKyEventWorkerPool {
 public:
  explicit TKyEventWorkerPool(std::size_t MaxWorkers) : FMaxWorkers(MaxWorkers) {}
  ~TKyEventWorkerPool() { Stop(false); }
  TKyEventWorkerPool(const TKyEventWorkerPool&) = delete;
  TKyEventWorkerPool& operator=(const TKyEventWorkerPool&) = delete;

  // False when the pool is stopping or no worker can run the item.
  bool Submit(std::function<void()> Item) noexcept {
    try {
      std::unique_lock<std::mutex> guard(FLock);
      if (FStopping) return false;
      FQueue.push_back(std::move(Item));
      if (FIdle < FQueue.size() && (FMaxWorkers == 0 || FWorkers.size() < FMaxWorkers)) {
        try {
          FWorkers.emplace_back([this] { Run(); });
        } catch (...) {
          if (FWorkers.empty()) {
            FQueue.pop_back();
            return false;
          }
        }
      }
      guard.unlock();
      FWork.notify_one();
      return true;
    } catch (...) {
      return false;
    }
  }

  // Takes no more items, runs (RunQueued) or drops the queued ones, waits for the items
  // in progress and joins the workers.
  void Stop(bool RunQueued) {
    std::deque<std::function<void()>> dropped;
    std::vector<std::thread> workers;
    {
      std::lock_guard<std::mutex> guard(FLock);
      FStopping = true;
      if (!RunQueued) dropped.swap(FQueue);
      workers.swap(FWorkers);
    }
    FWork.notify_all();
    for (std::thread& worker : workers) {
      if (worker.joinable()) worker.join();
    }
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> guard(FLock);
    for (;;) {
      ++FIdle;
      FWork.wait(guard, [this] { return FStopping || !FQueue.empty(); });
      --FIdle;
      if (FQueue.empty()) return;
      std::function<void()> item = std::move(FQueue.front());
      FQueue.pop_front();
      guard.unlock();
      item();
      item = nullptr;  // drop what the item holds before taking the lock again
      guard.lock();
    }
  }

  const std::size_t FMaxWorkers;
  std::mutex FLock;
  std::condition_variable FWork;
  std::deque<std::function<void()>> FQueue;
  std::vector<std::thread> FWorkers;
  std::size_t FIdle = 0;
  bool FStopping = false;
};

// ---------------------------------------------------------------------------------------
// The dispatcher of the process

namespace {

// Never destroyed: Fire may still look here while the process ends; the dispatcher
// itself is shut down and released by the exit object below.
struct TGlobalDispatcher {
  std::mutex Lock;
  std::shared_ptr<TKyEventDispatcher> Dispatcher;
};

TGlobalDispatcher& GlobalDispatcher() {
  static TGlobalDispatcher& global = [] () -> TGlobalDispatcher& {
    auto* made = new TGlobalDispatcher();
    made->Dispatcher = std::make_shared<TKyEventDispatcher>();
    return *made;
  }();
  return global;
}

std::shared_ptr<TKyEventDispatcher> CurrentDispatcher() {
  TGlobalDispatcher& global = GlobalDispatcher();
  std::lock_guard<std::mutex> guard(global.Lock);
  return global.Dispatcher;
}

// Makes the dispatcher at start-up (on the main thread) and shuts it down at exit.
struct TDispatcherStartUpAndExit {
  TDispatcherStartUpAndExit() { GlobalDispatcher(); }
  ~TDispatcherStartUpAndExit() {
    std::shared_ptr<TKyEventDispatcher> dispatcher;
    {
      TGlobalDispatcher& global = GlobalDispatcher();
      std::lock_guard<std::mutex> guard(global.Lock);
      dispatcher.swap(global.Dispatcher);
    }
    if (dispatcher) dispatcher->Shutdown();
  }
  TDispatcherStartUpAndExit(const TDispatcherStartUpAndExit&) = delete;
  TDispatcherStartUpAndExit& operator=(const TDispatcherStartUpAndExit&) = delete;
};

const TDispatcherStartUpAndExit gDispatcherStartUpAndExit;

}  // namespace

std::shared_ptr<IKyEventDispatcher> GetEventDispatcher() { return CurrentDispatcher(); }

// ---------------------------------------------------------------------------------------
// TKyEvent

bool TKyEvent::Fire() {
  if (!CanFire()) return false;
  return QueueDispatch();
}

bool TKyEvent::QueueDispatch() {
  std::shared_ptr<TKyEvent> self = weak_from_this().lock();
  if (!self) return false;
  std::shared_ptr<TKyEventDispatcher> dispatcher = CurrentDispatcher();
  if (!dispatcher) return false;
  return dispatcher->PostEvent(std::move(self));
}

void TKyEvent::BeginChange(bool /*FirePending*/) {}
void TKyEvent::EndChange() {}
bool TKyEvent::CanFire() const { return true; }

// ---------------------------------------------------------------------------------------
// TKyPSChangeEvent

std::uint8_t TKyPSChangeEvent::GetCategory() const { return 1; }
std::uint8_t TKyPSChangeEvent::GetKind() const { return FKind; }

void TKyPSChangeEvent::BeginChange(bool FirePending) {
  TChangeState& state = ChangeState();
  std::unique_lock<std::shared_mutex> guard(state.Lock);
  if (state.Nesting[FKind] == 0) state.Pending.set(FKind, FirePending);
  ++state.Nesting[FKind];
}

void TKyPSChangeEvent::EndChange() {
  TChangeState& state = ChangeState();
  bool fire = false;
  {
    std::unique_lock<std::shared_mutex> guard(state.Lock);
    if (state.Nesting[FKind] == 0) return;  // no batch open: nothing to close
    if (--state.Nesting[FKind] == 0 && state.Pending.test(FKind)) {
      state.Pending.reset(FKind);
      fire = true;
    }
  }
  // The batch is closed; a batch opened meanwhile must not swallow its event.
  if (fire) QueueDispatch();
}

bool TKyPSChangeEvent::CanFire() const {
  TChangeState& state = ChangeState();
  std::shared_lock<std::shared_mutex> guard(state.Lock);
  return state.Nesting[FKind] == 0;
}

namespace {

// An announcement still to be delivered.
std::atomic<bool> gAnnouncementWaiting{false};

class TCaseDataAnnouncement final : public TKyPSChangeEvent {
 public:
  TCaseDataAnnouncement() : TKyPSChangeEvent(kCaseDataChanged) {}
  // The responders read the case after this: a later change needs an announcement of its own.
  void Delivering() override { gAnnouncementWaiting.store(false); }
};

}  // namespace

bool AnnounceCaseDataChanged() {
  if (gAnnouncementWaiting.load()) return true;
  auto event = std::make_shared<TCaseDataAnnouncement>();
  if (!event->CanFire()) return false;
  if (gAnnouncementWaiting.exchange(true)) return true;
  if (event->Fire()) return true;
  gAnnouncementWaiting.store(false);
  return false;
}

// ---------------------------------------------------------------------------------------
// TKyEventDispatcher

struct TKyEventDispatcher::TEntry {
  explicit TEntry(std::shared_ptr<IKyEventResponder> AResponder) : Responder(std::move(AResponder)) {}
  const std::shared_ptr<IKyEventResponder> Responder;
  std::atomic<bool> Active{true};
};

bool TKyEventDispatcher::TTimedLock::TryLockFor(int Milliseconds) {
  std::unique_lock<std::mutex> guard(FMutex);
  if (!FReleased.wait_for(guard, std::chrono::milliseconds(Milliseconds), [this] { return !FHeld; }))
    return false;
  FHeld = true;
  return true;
}

void TKyEventDispatcher::TTimedLock::Unlock() {
  {
    std::lock_guard<std::mutex> guard(FMutex);
    FHeld = false;
  }
  FReleased.notify_one();
}

TKyEventDispatcher::TKyEventDispatcher(int ResponderListWaitMs)
    : FMainThread(std::this_thread::get_id()),
      FResponderListWaitMs(ResponderListWaitMs),
      FDispatchQueue(std::make_unique<TKyEventWorkerPool>(1)),
      FResponderPool(std::make_unique<TKyEventWorkerPool>(0)) {}

TKyEventDispatcher::~TKyEventDispatcher() {
  if (!OnMainThread()) LogMessage(kWrongThreadForResponders);
  Shutdown();
}

void TKyEventDispatcher::Shutdown() {
  // The dispatch thread first: the dispatch in progress still needs the responder workers.
  FDispatchQueue->Stop(false);
  FResponderPool->Stop(true);
}

bool TKyEventDispatcher::OnMainThread() const noexcept {
  return std::this_thread::get_id() == FMainThread;
}

bool TKyEventDispatcher::LockResponderLists() {
  int waitResult = kWaitTimedOut;
  try {
    if (FResponderListLock.TryLockFor(FResponderListWaitMs)) return true;
  } catch (...) {
    waitResult = kWaitFailed;
  }
  LogMessage("FResponderListLock Failure: " + std::to_string(waitResult));
  return false;
}

namespace {
// Releases the responder lists when it goes out of scope.
template <class TLock>
struct TUnlockOnExit {
  TLock& Lock;
  ~TUnlockOnExit() { Lock.Unlock(); }
};
}  // namespace

bool TKyEventDispatcher::AddResponder(const std::shared_ptr<IKyEventResponder>& Responder,
                                      const std::vector<std::uint8_t>& Categories) {
  if (!OnMainThread()) {
    LogMessage(kWrongThreadForResponders);
    return false;
  }
  if (!Responder) return false;
  if (!LockResponderLists()) return false;
  TUnlockOnExit<TTimedLock> unlock{FResponderListLock};
  try {
    const auto addTo = [&](int Category) {
      auto& list = FResponders[Category];
      for (const auto& entry : list) {
        if (entry->Responder == Responder) return;
      }
      list.push_back(std::make_shared<TEntry>(Responder));
    };
    bool general = false;
    for (const std::uint8_t category : Categories) general = general || category == 0;
    if (general) {
      addTo(0);
    } else {
      for (const std::uint8_t category : Categories) {
        if (category < kCategoryCount) addTo(category);
      }
    }
  } catch (...) {
    return false;
  }
  return true;
}

bool TKyEventDispatcher::RemoveResponder(const std::shared_ptr<IKyEventResponder>& Responder) {
  if (!OnMainThread()) {
    LogMessage(kWrongThreadForResponders);
    return false;
  }
  if (!Responder) return false;
  if (!LockResponderLists()) return false;
  TUnlockOnExit<TTimedLock> unlock{FResponderListLock};
  for (auto& list : FResponders) {
    for (auto it = list.begin(); it != list.end();) {
      if ((*it)->Responder == Responder) {
        (*it)->Active.store(false, std::memory_order_release);
        it = list.erase(it);
      } else {
        ++it;
      }
    }
  }
  return true;
}

bool TKyEventDispatcher::PostEvent(std::shared_ptr<IKyEvent> Event) {
  if (!Event) return false;
  try {
    return FDispatchQueue->Submit([this, event = std::move(Event)] {
      try {
        DispatchEvent(event);
      } catch (...) {
      }
    });
  } catch (...) {
    return false;
  }
}

bool TKyEventDispatcher::DispatchEvent(const std::shared_ptr<IKyEvent>& Event) {
  if (OnMainThread()) {
    LogMessage(kDispatchOnMainThread);
    return false;
  }
  if (!Event) return false;
  std::uint8_t category = 0;
  try {
    Event->Delivering();
    category = Event->GetCategory();
  } catch (...) {
    return false;
  }
  bool notified = true;
  if (category == 0) {
    for (int c = 0; c < kCategoryCount; ++c) notified = NotifyCategory(c, Event) && notified;
  } else {
    // Categories beyond the lists reach the general responders only.
    if (category < kCategoryCount) notified = NotifyCategory(category, Event);
    notified = NotifyCategory(0, Event) && notified;
  }
  return notified;
}

bool TKyEventDispatcher::NotifyCategory(int Category, const std::shared_ptr<IKyEvent>& Event) {
  std::vector<std::shared_ptr<TEntry>> snapshot;
  {
    if (!LockResponderLists()) return false;
    TUnlockOnExit<TTimedLock> unlock{FResponderListLock};
    try {
      snapshot = FResponders[Category];
    } catch (...) {
      return false;
    }
  }
  if (snapshot.empty()) return true;

  bool allQueued = true;
  std::shared_ptr<TCompletion> completion;
  try {
    completion = std::make_shared<TCompletion>(snapshot.size());
  } catch (...) {
    return false;
  }
  for (std::shared_ptr<TEntry>& entry : snapshot) {
    // The item holds the entry, and so the responder, until the call has returned; it
    // lets go of both before it reports the call done.
    bool queued = false;
    try {
      queued = FResponderPool->Submit([entry, event = Event, completion]() mutable {
        if (entry->Active.load(std::memory_order_acquire)) {
          try {
            entry->Responder->HandleEvent(event);
          } catch (...) {
          }
        }
        entry.reset();
        event.reset();
        completion->Done();
      });
    } catch (...) {
    }
    if (!queued) {
      allQueued = false;
      completion->Done();
    }
  }
  completion->Wait();
  return allQueued;
}

}  // namespace ky
