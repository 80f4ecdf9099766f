// Change events: code that changes the case fires an event, and the one dispatcher of the
// process hands it, off the caller's thread, to every registered responder (open grids,
// diagrams and forms that show case data).
//
// Threads
// - Responders are registered and unregistered on the main thread (the thread that made
//   the dispatcher). Events may be fired from any thread.
// - Firing only queues the event and returns at once. The dispatcher delivers queued
//   events one at a time, in the order they were queued, on a dispatch thread of its own;
//   the main thread never runs a dispatch.
// - Within a dispatch the responders of one category are called side by side, each on a
//   worker thread; the next category starts when all of them have returned. A responder
//   is therefore never called for two events at once.
// - Responders that touch the user interface must pass that work to the main thread
//   themselves, without waiting for the main thread while it may be tearing them down.
//
// Lifetime
// - Events and responders are shared (std::shared_ptr). An event must be owned by a
//   shared_ptr to be fired: the dispatch keeps its own reference until it has finished.
// - Each call of HandleEvent holds a reference to its responder, so a responder that is
//   unregistered (and released by its owner) while a dispatch is in flight stays alive
//   until that call has returned (the last reference may then go on the worker thread).
//   RemoveResponder does not wait for calls in flight (a responder may itself be waiting
//   for the main thread): a call that had begun before it returned may still be running,
//   later ones are not made. A responder that refers to an object with a shorter life (a
//   form) must let that object detach from it before the object goes.
// - Destroying a dispatcher (the global one at process end) stops taking events, lets the
//   dispatch in progress finish (its responders return), drops the dispatches not yet
//   started and joins every thread before any of its state is freed. A dispatcher is
//   destroyed on the main thread, never from a responder.
//
// Failures are not raised: operations return false and report their message, if any,
// through the message log set with SetEventMessageLog.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ky {

// ---------------------------------------------------------------------------------------
// Message log

// Receives the failure messages of the change events ("FResponderListLock Failure: 1",
// wrong-thread calls). It may be called on any thread and must be thread-safe.
using TKyEventMessageLogFunction = void (*)(const std::string& Line);
void SetEventMessageLog(TKyEventMessageLogFunction Function) noexcept;

// ---------------------------------------------------------------------------------------
// Interfaces

class IKyEvent {
 public:
  virtual ~IKyEvent() = default;
  // Queues the event for dispatch; true when it was queued.
  virtual bool Fire() = 0;
  virtual std::uint8_t GetCategory() const = 0;
  virtual void BeginChange(bool FirePending) = 0;
  virtual void EndChange() = 0;
  virtual bool CanFire() const = 0;
  // Called on the dispatch thread as its delivery begins, before any responder has it.
  virtual void Delivering() {}
};

class IKyPSChangeEvent : public virtual IKyEvent {
 public:
  virtual std::uint8_t GetKind() const = 0;
};

class IKyEventResponder {
 public:
  virtual ~IKyEventResponder() = default;
  // Called on a worker thread. An exception thrown here is caught and ignored.
  virtual void HandleEvent(const std::shared_ptr<IKyEvent>& Event) = 0;
};

class IKyEventDispatch {
 public:
  virtual ~IKyEventDispatch() = default;
  // Delivers the event to the responders of its category and waits until they have
  // returned; false (and a log line) on the main thread.
  virtual bool DispatchEvent(const std::shared_ptr<IKyEvent>& Event) = 0;
};

class IKyEventDispatcher {
 public:
  virtual ~IKyEventDispatcher() = default;
  // Registers the responder for the categories (0 to 3; 0 means every event). With 0 among
  // them it goes to the general list only. A responder stands at most once in each list;
  // other category numbers are ignored. Main thread only; false (and a log line) on
  // another thread or when the responder lists cannot be locked.
  virtual bool AddResponder(const std::shared_ptr<IKyEventResponder>& Responder,
                            const std::vector<std::uint8_t>& Categories) = 0;
  // Unregisters the responder from every category; same failures as AddResponder.
  virtual bool RemoveResponder(const std::shared_ptr<IKyEventResponder>& Responder) = 0;
};

// ---------------------------------------------------------------------------------------
// Events

// The base of the change events. Fire is the same for every event; the grouping of
// changes (BeginChange, EndChange, CanFire) is up to each kind of event.
class TKyEvent : public virtual IKyEvent, public std::enable_shared_from_this<TKyEvent> {
 public:
  // False when CanFire is false, when the event is not owned by a shared_ptr or when the
  // dispatcher no longer takes events (process end).
  bool Fire() final;
  void BeginChange(bool FirePending) override;
  void EndChange() override;
  bool CanFire() const override;

 protected:
  // Queues the event without asking CanFire.
  bool QueueDispatch();
};

// The change of the case. Kind 0: a power-flow solution has ended; kind 1: case data were
// changed by grid edits or by reading an auxiliary file. Category 1.
//
// Changes group per kind across all events of that kind: BeginChange opens a batch and
// EndChange closes it. While a batch of a kind is open, firing an event of that kind does
// nothing; when the outermost batch closes, one event is fired if the outermost
// BeginChange asked for it (FirePending true). EndChange belongs after the batch also
// when the batch failed. An EndChange without a matching BeginChange is ignored.
class TKyPSChangeEvent : public TKyEvent, public IKyPSChangeEvent {
 public:
  static constexpr std::uint8_t kPowerFlowSolved = 0;
  static constexpr std::uint8_t kCaseDataChanged = 1;

  explicit TKyPSChangeEvent(std::uint8_t Kind) noexcept : FKind(Kind) {}

  std::uint8_t GetCategory() const override;
  std::uint8_t GetKind() const override;
  void BeginChange(bool FirePending) override;
  void EndChange() override;
  bool CanFire() const override;

 private:
  std::uint8_t FKind;
};

// ---------------------------------------------------------------------------------------
// Dispatcher

class TKyEventWorkerPool;

class TKyEventDispatcher final : public IKyEventDispatch, public IKyEventDispatcher {
 public:
  static constexpr int kCategoryCount = 4;
  static constexpr int kResponderListWaitMs = 10000;

  // Made on the main thread; ResponderListWaitMs bounds every wait for the responder
  // lists.
  explicit TKyEventDispatcher(int ResponderListWaitMs = kResponderListWaitMs);
  ~TKyEventDispatcher() override;
  TKyEventDispatcher(const TKyEventDispatcher&) = delete;
  TKyEventDispatcher& operator=(const TKyEventDispatcher&) = delete;

  bool DispatchEvent(const std::shared_ptr<IKyEvent>& Event) override;
  bool AddResponder(const std::shared_ptr<IKyEventResponder>& Responder,
                    const std::vector<std::uint8_t>& Categories) override;
  bool RemoveResponder(const std::shared_ptr<IKyEventResponder>& Responder) override;

  // Queues a dispatch of the event on the dispatch thread; false once the dispatcher has
  // begun to shut down.
  bool PostEvent(std::shared_ptr<IKyEvent> Event);

  // Stops taking events, finishes the dispatch in progress, drops the others and joins
  // the threads. Called by the destructor; later calls do nothing.
  void Shutdown();

 private:
  // One registration of a responder in one list. A worker checks Active just before the
  // call, so nothing is called once the registration is gone.
  struct TEntry;

  // A lock whose acquisition can time out; the lists are held under it only while they
  // are changed or copied.
  class TTimedLock {
   public:
    bool TryLockFor(int Milliseconds);
    void Unlock();

   private:
    std::mutex FMutex;
    std::condition_variable FReleased;
    bool FHeld = false;
  };

  bool OnMainThread() const noexcept;
  bool LockResponderLists();
  bool NotifyCategory(int Category, const std::shared_ptr<IKyEvent>& Event);

  friend struct TKyEventDispatcherTestAccess;

  const std::thread::id FMainThread;
  const int FResponderListWaitMs;
  TTimedLock FResponderListLock;
  std::vector<std::shared_ptr<TEntry>> FResponders[kCategoryCount];
  // The dispatch thread (one worker) and the responder workers.
  std::unique_ptr<TKyEventWorkerPool> FDispatchQueue;
  std::unique_ptr<TKyEventWorkerPool> FResponderPool;
};

// The dispatcher of the process, made at start-up on the main thread; null only after it
// has been shut down at process end.
std::shared_ptr<IKyEventDispatcher> GetEventDispatcher();

// Tells the responders that the case's data changed (kind 1): a record edited in a grid or a
// dialog, pasted, set by a script or the automation interface, put back. One announcement
// waits to be delivered at a time, and a change made meanwhile is told by it, so that a
// command changing many records announces about once. Inside a batch of kind 1 it does
// nothing (the batch's end tells). True when an announcement is on its way.
bool AnnounceCaseDataChanged();

}  // namespace ky
