// Owning lists: TDataList, the base of the program's small record lists (items by
// 0-based index, owned by the list, with binary searches and a heap sort driven by a
// comparison), the sorted integer list used to hand out free record numbers, and the
// list of sublists.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ky {

// Result of a binary search for an insertion position: Found with the index of an equal
// item, or Found false with the index at which the item would keep the order (0..Count).
struct TFindResult {
  int Index = 0;
  bool Found = false;
};

// An ordered list that owns its items. A slot may be empty (null), as in lists that keep
// one entry per position whether or not it has data; comparisons must cope with that
// when such a list is searched or sorted.
//
// A comparison is any callable int(const T* item, const T* listItem): negative when item
// sorts before listItem, 0 when equal, positive when after.
template <class T>
class TDataList {
 public:
  using ItemType = T;

  TDataList() = default;
  // Frees the items, last to first.
  virtual ~TDataList() { ClearAndFree(); }
  TDataList(const TDataList&) = delete;
  TDataList& operator=(const TDataList&) = delete;
  TDataList(TDataList&&) noexcept = default;
  TDataList& operator=(TDataList&& other) noexcept {
    if (this != &other) {
      ClearAndFree();
      FItems = std::move(other.FItems);
      other.FItems.clear();
    }
    return *this;
  }

  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  bool Empty() const noexcept { return FItems.empty(); }
  bool ValidIndex(int index) const noexcept { return index >= 0 && index < Count(); }

  // Item at Index; null outside 0..Count-1.
  T* Items(int index) const noexcept {
    return ValidIndex(index) ? FItems[static_cast<size_t>(index)].get() : nullptr;
  }
  T* operator[](int index) const noexcept { return Items(index); }
  T* First() const noexcept { return Items(0); }
  T* Last() const noexcept { return Items(Count() - 1); }

  // Appends Item; returns its index.
  int Add(std::unique_ptr<T> item) {
    FItems.push_back(std::move(item));
    return Count() - 1;
  }
  // Inserts Item before position Index (0..Count). False, and the item dropped, for an
  // index outside that range.
  bool Insert(int index, std::unique_ptr<T> item) {
    if (index < 0 || index > Count()) return false;
    FItems.insert(FItems.begin() + index, std::move(item));
    return true;
  }
  // Takes the item at Index out of the list and hands it to the caller; null outside
  // 0..Count-1.
  std::unique_ptr<T> Extract(int index) {
    if (!ValidIndex(index)) return nullptr;
    std::unique_ptr<T> item = std::move(FItems[static_cast<size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    return item;
  }
  void Exchange(int i, int j) noexcept {
    if (ValidIndex(i) && ValidIndex(j)) FItems[static_cast<size_t>(i)].swap(FItems[static_cast<size_t>(j)]);
  }
  // Index of Item by reference; -1 when the list does not hold it.
  int IndexOf(const T* item) const noexcept {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i].get() == item) return static_cast<int>(i);
    return -1;
  }

  // Removes the item at Index and frees it; nothing outside 0..Count-1.
  void DeleteAndFree(int index) {
    if (ValidIndex(index)) FItems.erase(FItems.begin() + index);
  }
  // Removes Item (by reference) and frees it; returns the index it had. An item that is
  // not in the list is left alone (the list does not own it) and the result is -1.
  int RemoveAndFree(const T* item) {
    const int index = IndexOf(item);
    DeleteAndFree(index);
    return index;
  }
  // Frees every item, last to first, and empties the list.
  void ClearAndFree() noexcept {
    while (!FItems.empty()) FItems.pop_back();
  }

  // Binary search in a list ordered by Compare; the index of an item comparing equal to
  // Item, -1 when there is none.
  template <class Compare>
  int IndexOfSorted(const T* item, Compare compare) const {
    int low = 0;
    int high = Count() - 1;
    while (high > low) {
      const int mid = low + (high - low + 1) / 2;
      const int c = compare(item, Items(mid));
      if (c == 0) return mid;
      if (c < 0)
        high = mid - 1;
      else
        low = mid + 1;
    }
    if (high == low && compare(item, Items(high)) == 0) return high;
    return -1;
  }

  // Binary search in a list ordered by Compare; see TFindResult.
  template <class Compare>
  TFindResult FindPosition(const T* item, Compare compare) const {
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
      const int mid = low + (high - low + 1) / 2;
      const int c = compare(item, Items(mid));
      if (c == 0) return {mid, true};
      if (c < 0)
        high = mid - 1;
      else
        low = mid + 1;
    }
    return {low, false};
  }

  // Sorts the items into ascending order by Compare, in place (not stable).
  template <class Compare>
  void HeapSort(Compare compare) {
    int n = Count();
    // Position k of the heap (1-based) is item k-1.
    auto greater = [&](int a, int b) { return compare(Items(a - 1), Items(b - 1)) > 0; };
    auto siftDown = [&](int k, int size) {
      while (2 * k <= size) {
        int child = 2 * k;
        if (child + 1 <= size && !greater(child, child + 1)) ++child;
        if (!greater(child, k)) break;
        Exchange(k - 1, child - 1);
        k = child;
      }
    };
    for (int k = n / 2; k >= 1; --k) siftDown(k, n);
    while (n > 1) {
      Exchange(0, n - 1);
      --n;
      siftDown(1, n);
    }
  }

  // Iteration over the owned slots.
  auto begin() const noexcept { return FItems.begin(); }
  auto end() const noexcept { return FItems.end(); }

 protected:
  std::vector<std::unique_ptr<T>> FItems;
};

// ---------------------------------------------------------------------------------------
// Integers

struct TInteger {
  TInteger() = default;
  explicit TInteger(int32_t value) : Value(value) {}
  int32_t Value = 0;
};

// Sign of A.Value - B.Value (without the overflow of a plain difference).
int CompareIntegers(const TInteger* a, const TInteger* b);

// A list of integers; AddSorted keeps it in ascending order, which IndexOf needs.
class TIntegerList : public TDataList<TInteger> {
 public:
  using TDataList<TInteger>::Add;
  // Appends a new item holding Value; returns its index.
  int Add(int32_t value);
  // Inserts a new item before the first item whose value is not smaller (at the end
  // when all are smaller); duplicates are allowed.
  void AddSorted(int32_t value);
  // Binary search by value; -1 when absent.
  int IndexOf(int32_t value) const;
  // Value at Index; 0 outside 0..Count-1.
  int32_t GetValue(int index) const;
  // Sorts the list by value, then returns the smallest positive integer not in it.
  int32_t FirstFreeValue();
  void Clear() noexcept { ClearAndFree(); }
};

// ---------------------------------------------------------------------------------------
// List of lists

// Owns its sublists. L is any list with Count() (or size()); a slot may be empty (null).
template <class L>
class TKyListOfLists : public TDataList<L> {
 public:
  // Sublist at Index; null outside 0..Count-1 or for an empty slot.
  L* GetList(int index) const noexcept { return this->Items(index); }
  // True when at least one sublist holds an item.
  bool AnyNonEmpty() const {
    for (const auto& list : this->FItems)
      if (list && SizeOf(*list) > 0) return true;
    return false;
  }

 private:
  static long long SizeOf(const L& list) {
    if constexpr (requires { list.Count(); })
      return static_cast<long long>(list.Count());
    else
      return static_cast<long long>(list.size());
  }
};

}  // namespace ky
