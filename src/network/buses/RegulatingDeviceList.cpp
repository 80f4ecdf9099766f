/*
 * Holds the devices in a vector that fixes their order and, for long lists, a set of the same
 * pointers that answers membership, so Add and Remove must change both together.
 */
#include "network/buses/RegulatingDeviceList.h"

#include <algorithm>
#include <iterator>

namespace ky {

TRegulatingDeviceList::TRegulatingDeviceList(const TRegulatingDeviceList& other)
    : items_(other.items_) {
  if (other.index_) BuildIndex();
}

TRegulatingDeviceList& TRegulatingDeviceList::operator=(const TRegulatingDeviceList& other) {
  if (this != &other) {
    items_ = other.items_;
    index_.reset();
    if (other.index_) BuildIndex();
  }
  return *this;
}

void TRegulatingDeviceList::Add(TKyObject* device) {
  if (!device) return;
  if (index_) {
    if (!index_->insert(device).second) return;
    items_.push_back(device);
    return;
  }
  if (std::find(items_.begin(), items_.end(), device) != items_.end()) return;
  items_.push_back(device);
  if (items_.size() >= kIndexedFrom) BuildIndex();
}

void TRegulatingDeviceList::Remove(const TKyObject* device) {
  if (index_ && index_->erase(device) == 0) return;
  // Devices usually leave from the back (a bus releasing its regulators), so look there first.
  const auto found = std::find(items_.rbegin(), items_.rend(), device);
  if (found == items_.rend()) return;
  // A reverse iterator's base() lies one element further on, so the step comes first: removing B
  // from A, B, C, found.base() is C and next(found).base() is B.
  items_.erase(std::next(found).base());
  // A list that shrinks below 32 keeps its index until it is empty.
  if (index_ && items_.empty()) index_.reset();
}

void TRegulatingDeviceList::Clear() {
  items_.clear();
  index_.reset();
}

void TRegulatingDeviceList::BuildIndex() {
  index_ = std::make_unique<std::unordered_set<const TKyObject*>>(items_.begin(), items_.end());
}

}  // namespace ky
