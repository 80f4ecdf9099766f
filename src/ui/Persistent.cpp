/*
 * Supplies the empty INSERT lists of the two bases, the farewell round of a publisher and a
 * counting semaphore. The publisher calls its subscribers from its destructor, so a pointer still
 * in the list must be alive then. The semaphore guards its count with a mutex, and Take sleeps on
 * a condition variable that Give signals.
 */
#include "ui/Persistent.h"

#include <algorithm>
#include <utility>

namespace ky {

std::vector<std::string> TKyPersistentObject::GetSQLInsert(const std::string& /*tableName*/) const {
  return {};
}

std::vector<std::string> TKyPersistentModel::GetSQLInsert(const std::string& /*tableName*/) const {
  return {};
}

TReferenceNotificationPublisher::~TReferenceNotificationPublisher() {
  // Take the list first: a subscriber may unsubscribe (or free something that unsubscribes)
  // while it is told, and that must not disturb the walk over the list.
  std::vector<IReferenceNotificationSubscriber*> subscribers = std::move(subscribers_);
  // A moved-from vector has no promised content; clearing it makes an Unsubscribe during the walk
  // find nothing.
  subscribers_.clear();
  for (IReferenceNotificationSubscriber* subscriber : subscribers) {
    subscriber->ElementFreed(controller_);
  }
}

void TReferenceNotificationPublisher::Subscribe(IReferenceNotificationSubscriber* subscriber) {
  if (subscriber == nullptr) return;
  if (std::find(subscribers_.begin(), subscribers_.end(), subscriber) == subscribers_.end()) {
    subscribers_.push_back(subscriber);
  }
}

void TReferenceNotificationPublisher::Unsubscribe(IReferenceNotificationSubscriber* subscriber) {
  auto it = std::find(subscribers_.begin(), subscribers_.end(), subscriber);
  if (it != subscribers_.end()) subscribers_.erase(it);
}

TSemaphore::TSemaphore(int initialCount, int maximumCount)
    : count_(initialCount),
      maximum_(maximumCount),
      valid_(maximumCount >= 1 && initialCount >= 0 && initialCount <= maximumCount) {
  // valid_ is fixed from here on, so Take and Give may read it without the mutex.
  if (!valid_) count_ = 0;
}

bool TSemaphore::Take() {
  if (!valid_) return false;
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested under the lock before and after sleeping, so an earlier Give is not
  // missed and a spurious wake-up takes nothing.
  available_.wait(lock, [this] { return count_ > 0; });
  --count_;
  return true;
}

bool TSemaphore::Give() {
  if (!valid_) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ >= maximum_) return false;
    ++count_;
  }
  // The lock is already released here, so the woken thread need not wait for it.
  available_.notify_one();
  return true;
}

}  // namespace ky
