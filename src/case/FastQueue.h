// TFastQueue, the first-in first-out queue of the case's breadth-first searches. Items are
// plain references; the queue never frees them.
#pragma once

#include <deque>

namespace ky {

template <class T>
class TFastQueue {
 public:
  void Push(T* item) { items_.push_back(item); }
  // The oldest item, taken out of the queue; null when the queue is empty.
  T* Pop() {
    if (items_.empty()) return nullptr;
    T* item = items_.front();
    items_.pop_front();
    return item;
  }
  // The oldest item, left in the queue; null when the queue is empty.
  T* Peek() const { return items_.empty() ? nullptr : items_.front(); }
  int Count() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  void Clear() { items_.clear(); }

 private:
  std::deque<T*> items_;
};

}  // namespace ky
