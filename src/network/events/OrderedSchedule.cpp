// Ordered schedules (see OrderedSchedule.h).
#include "network/events/OrderedSchedule.h"

namespace ky {

// The walk also passes elements with an equal key, so with keys 1, 2, 2, 5 a new key 2 goes in at
// index 3.
int TChgLL::Add(float value, float key) {
  std::size_t at = 0;
  while (at < elements_.size() && elements_[at].Key <= key) ++at;
  elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(at), TElement{key, value});
  return static_cast<int>(at);
}

void TChgLL::Assign(const TChgLL& source) {
  Flag = source.Flag;
  elements_.insert(elements_.end(), source.elements_.begin(), source.elements_.end());
}

}  // namespace ky
