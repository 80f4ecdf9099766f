/*
 * Keeps records in ascending order of the addresses of the objects they refer to, so that the
 * record of an object can be found by bisection. Sort establishes that order and sets the flag.
 * FindByObject relies on the flag: it scans from the front when it is false and bisects when it is
 * true, so after an append out of order the list must be sorted again, or the flag cleared, before
 * the next lookup.
 */
#include "objects/KyGeneralDataList.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace ky {

namespace {

// Referenced objects are ordered by their full address (the whole pointer, so that objects
// far apart in memory never compare equal).
std::uintptr_t AddressOf(const TKyObject* object) {
  return reinterpret_cast<std::uintptr_t>(object);
}

// A null item and an item without an object both count as address 0, so Sort puts them ahead of
// the items that do refer to an object.
std::uintptr_t ItemAddress(const TKyGeneralDataListObject* item) {
  return item ? AddressOf(item->GetDataObject()) : 0;
}

}  // namespace

TKyGeneralDataListObject::TKyGeneralDataListObject(TKyObject* object) : object_(object) {}

const TKyObjectClass& TKyGeneralDataListObject::StaticClass() {
  static const TKyObjectClass cls(
      TKyObjectClassSpec{"TKyGeneralDataListObject", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}

const TKyObjectClass& TKyGeneralDataListObject::Class() const { return StaticClass(); }

std::string TKyGeneralDataListObject::GetDescription(int style, bool withTypeName) const {
  return KyDescribeReferencedObject(this, style, withTypeName);
}

std::string KyDescribeReferencedObject(const TKyGeneralDataListObject* item, int style,
                                       bool withTypeName) {
  if (item == nullptr || item->GetDataObject() == nullptr) return {};
  return item->GetDataObject()->GetDescription(style, withTypeName);
}

TKyGeneralDataListObject* TKyGeneralDataList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

TKyGeneralDataList& TKyGeneralDataList::SetSorted(bool flag) {
  sorted_ = flag;
  return *this;
}

void TKyGeneralDataList::Add(TKyGeneralDataListObject* item) { items_.push_back(item); }

void TKyGeneralDataList::FreeAll() {
  for (TKyGeneralDataListObject* item : items_) delete item;
  items_.clear();
}

void TKyGeneralDataList::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const TKyGeneralDataListObject* a, const TKyGeneralDataListObject* b) {
                     return ItemAddress(a) < ItemAddress(b);
                   });
  sorted_ = true;
}

TKyGeneralDataListObject* TKyGeneralDataList::FindByObject(const TKyObject* object,
                                                           int& index) const {
  index = 0;
  if (object == nullptr || items_.empty()) return nullptr;
  if (!sorted_) {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] && items_[i]->GetDataObject() == object) {
        index = static_cast<int>(i);
        return items_[i];
      }
    index = Count();
    return nullptr;
  }
  const std::uintptr_t target = AddressOf(object);
  const std::uintptr_t last = ItemAddress(items_.back());
  // Targets at or past the last address are settled without bisection. With addresses 10, 20, 30,
  // a target of 30 gives the last item and index 2; 40 gives null and index 3.
  if (target >= last) {
    index = Count() - 1;
    if (target == last) return items_.back();
    index = Count();
    return nullptr;
  }
  // The first item not below the target: among 10, 20, 30 a target of 15 stops at 20 and gives
  // null with index 1.
  auto it = std::lower_bound(items_.begin(), items_.end(), target,
                             [](const TKyGeneralDataListObject* item, std::uintptr_t t) {
                               return ItemAddress(item) < t;
                             });
  index = static_cast<int>(it - items_.begin());
  if (it != items_.end() && ItemAddress(*it) == target) return *it;
  return nullptr;
}

}  // namespace ky
