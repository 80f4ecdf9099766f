/*
 * Keeps integers in owned items and finds them by value. Sorted insertion and lookup halve the
 * range, so they rely on ascending order, which a plain append can break.
 */
#include "foundation/DataList.h"

namespace ky {

int CompareIntegers(const TInteger* a, const TInteger* b) {
  return (a->Value > b->Value) - (a->Value < b->Value);
}

int TIntegerList::Add(int32_t value) { return Add(std::make_unique<TInteger>(value)); }

void TIntegerList::AddSorted(int32_t value) {
  // Lower bound: the first item whose value is not smaller.
  int low = 0;
  int high = Count();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (Items(mid)->Value < value)
      low = mid + 1;
    else
      high = mid;
  }
  Insert(low, std::make_unique<TInteger>(value));
}

int TIntegerList::IndexOf(int32_t value) const {
  const TInteger key(value);
  return IndexOfSorted(&key, CompareIntegers);
}

int32_t TIntegerList::GetValue(int index) const {
  const TInteger* item = Items(index);
  return item != nullptr ? item->Value : 0;
}

// Values below the candidate, including duplicates and non-positive ones, are passed over: 1, 2,
// 2, 4 raises it to 3 and stops at 4. An empty list gives 1.
int32_t TIntegerList::FirstFreeValue() {
  if (Count() > 1) HeapSort(CompareIntegers);
  int32_t candidate = 1;
  for (const auto& item : FItems) {
    if (item->Value == candidate)
      ++candidate;
    else if (item->Value > candidate)
      break;
  }
  return candidate;
}

}  // namespace ky
