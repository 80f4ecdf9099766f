// TDeviceOwnerList, the owners of one device with their shares: each entry holds the
// owner's number, its percentage and the owner object once it is resolved.
//
// A device without a list (or with an empty one) belongs wholly to its bus's owner; the
// device decides what that means for it. The list owns its entries, not the owners.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

class TOwnerObject;

struct TDeviceOwner {
  std::int16_t Number = 0;
  float Percent = 0;
  // Null until resolved.
  TOwnerObject* Owner = nullptr;
};

class TDeviceOwnerList {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }
  // The entry at a 0-based index; null outside the list.
  TDeviceOwner* Get(int index);
  const TDeviceOwner* Get(int index) const;
  const std::vector<TDeviceOwner>& Entries() const { return entries_; }

  // Inserts an entry at the 0-based position (appended for a position outside the list);
  // answers its index.
  int Add(TOwnerObject* owner, int position, float percent, std::int16_t number);
  // Removes the entry; false outside the list.
  bool Delete(int index);
  void Assign(const TDeviceOwnerList& other);
  void Clear() { entries_.clear(); }
  // The summed fraction (percent / 100) of the entries that name the owner (by object, or
  // by number while the entry is not resolved).
  double ShareOf(const TOwnerObject* owner) const;

 private:
  std::vector<TDeviceOwner> entries_;
};

}  // namespace ky
