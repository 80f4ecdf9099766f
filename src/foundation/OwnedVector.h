// Look-up and removal by address in a list that owns its items through unique_ptr.
#pragma once

#include <memory>
#include <vector>

namespace ky {

// The 0-based position of item in items; -1 when the list does not hold it.
template <class T>
int IndexOfOwned(const std::vector<std::unique_ptr<T>>& items, const T* item) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == item) return static_cast<int>(i);
  return -1;
}

// Removes (and frees) item; false when the list does not hold it.
template <class T>
bool EraseOwned(std::vector<std::unique_ptr<T>>& items, const T* item) {
  const int index = IndexOfOwned(items, item);
  if (index < 0) return false;
  items.erase(items.begin() + index);
  return true;
}

}  // namespace ky
