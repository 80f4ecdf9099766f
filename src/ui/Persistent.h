// The two smallest bases of the object framework (objects and data models that can describe
// themselves as SQL INSERT statements), the reference notification that tells interested
// parties when an object goes away, and a counting semaphore.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace ky {

// Base of every data object.
class TKyPersistentObject {
 public:
  virtual ~TKyPersistentObject() = default;

  // The SQL INSERT statements that describe this object under the given table name (or key
  // text). An empty list means there is nothing to insert, which is the answer here.
  virtual std::vector<std::string> GetSQLInsert(const std::string& tableName) const;
};

// Base of every data model.
class TKyPersistentModel {
 public:
  virtual ~TKyPersistentModel() = default;

  // The SQL INSERT statements that describe the whole model under the given table name (or
  // key text). An empty list means there is nothing to insert, which is the answer here.
  virtual std::vector<std::string> GetSQLInsert(const std::string& tableName) const;
};

// Implemented by whoever keeps a link to an object and must learn when the object goes away.
// Subscribers are not owned by the publisher.
class IReferenceNotificationSubscriber {
 public:
  virtual ~IReferenceNotificationSubscriber() = default;

  // The publishing object (the publisher's controller) is being destroyed. Compare it with
  // the links you keep by address; do not use it beyond that, it is half destroyed.
  virtual void ElementFreed(TKyPersistentObject* controller) = 0;
};

// The part of an object that tells its subscribers when the object is destroyed. The owning
// object (the controller) embeds one and exposes Subscribe and Unsubscribe. Used on the main
// thread only.
class TReferenceNotificationPublisher {
 public:
  explicit TReferenceNotificationPublisher(TKyPersistentObject* controller) noexcept
      : controller_(controller) {}
  // Tells every subscriber once, in subscription order, that the controller goes away.
  ~TReferenceNotificationPublisher();

  TReferenceNotificationPublisher(const TReferenceNotificationPublisher&) = delete;
  TReferenceNotificationPublisher& operator=(const TReferenceNotificationPublisher&) = delete;

  // Adds the subscriber unless it is already in the list (or null).
  void Subscribe(IReferenceNotificationSubscriber* subscriber);
  // Removes the subscriber; nothing happens when it is not in the list.
  void Unsubscribe(IReferenceNotificationSubscriber* subscriber);

  TKyPersistentObject* Controller() const noexcept { return controller_; }
  const std::vector<IReferenceNotificationSubscriber*>& Subscribers() const noexcept {
    return subscribers_;
  }

 private:
  TKyPersistentObject* controller_;
  std::vector<IReferenceNotificationSubscriber*> subscribers_;
};

// A counting semaphore with a maximum count, shared between threads. Take blocks until the
// count is above zero and lowers it; Give raises it by one. Failures are reported as false.
class TSemaphore {
 public:
  // An initial count below zero or above the maximum, or a maximum below one, gives a
  // semaphore that is not valid: Take and Give then fail.
  TSemaphore(int initialCount, int maximumCount);

  TSemaphore(const TSemaphore&) = delete;
  TSemaphore& operator=(const TSemaphore&) = delete;

  bool Valid() const noexcept { return valid_; }

  // Waits without a time limit for the count to be above zero, then lowers it by one.
  // False (at once) when the semaphore is not valid.
  bool Take();
  // Raises the count by one and wakes one waiting Take. False, with the count unchanged,
  // when the count is already at the maximum or the semaphore is not valid.
  bool Give();

 private:
  std::mutex mutex_;
  std::condition_variable available_;
  int count_ = 0;
  int maximum_ = 0;
  bool valid_ = false;
};

}  // namespace ky
