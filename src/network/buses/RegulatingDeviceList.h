// TRegulatingDeviceList, the devices (generators, switched shunts, transformers) that
// regulate a bus: each listed once, in the order it registered.
//
// A short list is searched in place. Once the list grows past a few dozen devices it also
// keeps a hash index of its members, so that registering the many generators of one bus
// stays linear overall; the order of the list is always that of the vector.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

namespace ky {

class TKyObject;

class TRegulatingDeviceList {
 public:
  TRegulatingDeviceList() = default;
  TRegulatingDeviceList(const TRegulatingDeviceList& other);
  TRegulatingDeviceList& operator=(const TRegulatingDeviceList& other);
  TRegulatingDeviceList(TRegulatingDeviceList&&) noexcept = default;
  TRegulatingDeviceList& operator=(TRegulatingDeviceList&&) noexcept = default;
  ~TRegulatingDeviceList() = default;

  const std::vector<TKyObject*>& Items() const { return items_; }
  bool Empty() const { return items_.empty(); }
  TKyObject* Back() const { return items_.back(); }

  // Appends the device unless it is listed already (or null).
  void Add(TKyObject* device);
  // Removes the device if it is listed; the others keep their order.
  void Remove(const TKyObject* device);
  void Clear();

  // The list size from which the hash index is kept.
  static constexpr std::size_t kIndexedFrom = 32;

 private:
  void BuildIndex();

  std::vector<TKyObject*> items_;
  std::unique_ptr<std::unordered_set<const TKyObject*>> index_;
};

}  // namespace ky
