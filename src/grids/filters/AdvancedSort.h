// Sorting objects by several fields at once, each ascending or descending, numbers
// optionally by absolute value and texts optionally case-sensitively. A sort is held as an
// advanced filter whose conditions use only the operators ascending and descending
// (TFilter::ParseSortDefinition reads its text form): the first condition is the first key,
// the next ones break ties.
//
// Each object's keys are computed once before sorting. Every sort keeps its own state, so
// sorts may run at the same time on different threads. Objects whose keys are all equal
// keep their order.
#pragma once

#include <cstdint>
#include <vector>

#include "grids/filters/Condition.h"

namespace ky {

class TFilter;
class TKyObject;

// One object to sort with its keys.
class TSortingKyObject {
 public:
  TSortingKyObject(const TKyObject& object, int item, const TFilter& filter);

  // -1, 0 or 1: key by key from the first; a key orders as its condition's direction says.
  int Compare(const TSortingKyObject& other) const;

  int Item() const { return item_; }

 private:
  std::vector<TSortKey> keys_;
  std::vector<bool> ascending_;
  int item_;
};

class TSortingKyObjectList {
 public:
  TSortingKyObjectList() = delete;

  // The 0-based positions of Objects in sorted order.
  static std::vector<int> SortIndexByFilter(const std::vector<TKyObject*>& objects,
                                            const TFilter& filter);
  // Sorts the positions (into Objects) that Index holds, in place.
  static void ResortIndex(const std::vector<TKyObject*>& objects, const TFilter& filter,
                          std::vector<int>& index);
  // Sorts the list in place.
  static void SortList(std::vector<TKyObject*>& list, const TFilter& filter);
  // Sorts by one field with a temporary "TempSort" filter: ascending for an odd code,
  // descending for an even one, by absolute value (case-sensitively) for a code above 1.
  static void SortListByField(std::vector<TKyObject*>& list, std::uint16_t fieldType,
                              int location, int directionCode);
};

}  // namespace ky
