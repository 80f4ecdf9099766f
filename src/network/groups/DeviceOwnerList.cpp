#include "network/groups/DeviceOwnerList.h"

#include "network/groups/OwnerObject.h"

namespace ky {

TDeviceOwner* TDeviceOwnerList::Get(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}

const TDeviceOwner* TDeviceOwnerList::Get(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}

int TDeviceOwnerList::Add(TOwnerObject* owner, int position, float percent,
                          std::int16_t number) {
  TDeviceOwner entry{number, percent, owner};
  if (position < 0 || position >= Count()) {
    entries_.push_back(entry);
    return Count() - 1;
  }
  entries_.insert(entries_.begin() + position, entry);
  return position;
}

bool TDeviceOwnerList::Delete(int index) {
  if (index < 0 || index >= Count()) return false;
  entries_.erase(entries_.begin() + index);
  return true;
}

void TDeviceOwnerList::Assign(const TDeviceOwnerList& other) {
  if (&other != this) entries_ = other.entries_;
}

double TDeviceOwnerList::ShareOf(const TOwnerObject* owner) const {
  if (!owner) return 0;
  double share = 0;
  for (const TDeviceOwner& entry : entries_) {
    const bool named = entry.Owner ? entry.Owner == owner : entry.Number == owner->GetNumber();
    if (named) share += entry.Percent / 100.0;
  }
  return share;
}

}  // namespace ky
