// Growable one-based vectors of numbers, flags and object references.
//
// Items are numbered 1..Count. Reading outside that range yields the zero of the item
// type; writing outside it is ignored (unless AutoExtend applies). Nothing here raises:
// the two refusals of a sorted TKyDVector are reported through the return value and
// recorded as the vector's LastError().
//
// Capacity grows by 4 while it is at most 8, by 16 while it is at most 64 and by a
// quarter above that. Get, Put and Add are inline and cost no virtual call per item.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace ky {

class TKyStream;

// The error of the vector classes; it carries only its message.
class EVectorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Count, capacity, growth policy and the AutoExtend rule shared by every vector.
class TKyVectorBase {
 public:
  TKyVectorBase() = default;
  virtual ~TKyVectorBase();

  int Count() const noexcept { return FCount; }
  int GetCount() const noexcept { return FCount; }
  int Capacity() const noexcept { return FCapacity; }

  // Raises the capacity to N when needed; below Count the items N+1..Count are deleted
  // from the last. Slots that come into range keep what the storage holds.
  void SetCount(int N);

  virtual void Grow();
  // Ignored when N < Count or N = Capacity; otherwise the block is reallocated to exactly
  // N slots and new slots are zero-filled.
  virtual void SetCapacity(int NewCapacity) = 0;
  // SetCount(0), then SetCapacity(0).
  virtual void Clear();
  // Ignored unless 1 <= Index <= Count.
  virtual void Delete(int Index) = 0;

  // The growth step for a block of the given capacity (4, 16 or a quarter).
  static int GrowthStep(int Capacity) noexcept {
    return Capacity <= 8 ? 4 : (Capacity <= 64 ? 16 : Capacity / 4);
  }

  // The last refusal of this vector (null when none since creation or ClearLastError).
  const EVectorError* LastError() const noexcept { return FLastError.get(); }
  void ClearLastError() noexcept { FLastError.reset(); }

  // When set, Put at an index beyond Count first appends zero items up to that index.
  bool AutoExtend = false;

 protected:
  TKyVectorBase(const TKyVectorBase& Other) noexcept : AutoExtend(Other.AutoExtend) {}
  TKyVectorBase& operator=(const TKyVectorBase& Other) noexcept {
    AutoExtend = Other.AutoExtend;
    return *this;
  }

  // Records an EVectorError whose message is Msg with "%d" replaced by Arg.
  void RaiseError(const std::string& Msg, int Arg);

  int FCount = 0;
  int FCapacity = 0;

 private:
  std::unique_ptr<EVectorError> FLastError;
};

// The single contiguous item block of a typed vector (items of a trivially copyable type,
// zero-initialised by zero bytes). The typed classes below publish the operations that
// belong to them.
template <class T>
class TKyItemVector : public TKyVectorBase {
  static_assert(std::is_trivially_copyable_v<T>, "vector items are plain values");

 public:
  using ItemType = T;

  ~TKyItemVector() override { std::free(FItems); }

  void SetCapacity(int NewCapacity) override {
    if (NewCapacity < FCount || NewCapacity == FCapacity) return;
    if (NewCapacity <= 0) {
      std::free(FItems);
      FItems = nullptr;
      FCapacity = 0;
      return;
    }
    void* block = std::realloc(static_cast<void*>(FItems), sizeof(T) * static_cast<std::size_t>(NewCapacity));
    if (!block) throw std::bad_alloc();
    FItems = static_cast<T*>(block);
    if (NewCapacity > FCapacity) {
      std::memset(static_cast<void*>(FItems + FCapacity), 0,
                  sizeof(T) * static_cast<std::size_t>(NewCapacity - FCapacity));
    }
    FCapacity = NewCapacity;
  }

  void Delete(int Index) override {
    if (!InRange(Index)) return;
    std::memmove(static_cast<void*>(FItems + Index - 1), FItems + Index,
                 sizeof(T) * static_cast<std::size_t>(FCount - Index));
    --FCount;
  }

  // The block itself, 0-based: item I is Data()[I - 1], for I in 1..Count.
  T* Data() noexcept { return FItems; }
  const T* Data() const noexcept { return FItems; }

 protected:
  TKyItemVector() = default;
  TKyItemVector(int InitialCapacity, bool AutoExtendFlag) {
    AutoExtend = AutoExtendFlag;
    if (InitialCapacity > 0) SetCapacity(InitialCapacity);
  }
  TKyItemVector(const TKyItemVector& Other) : TKyVectorBase(Other) { CopyItemsFrom(Other); }
  TKyItemVector(TKyItemVector&& Other) noexcept : TKyVectorBase(Other) { TakeFrom(Other); }
  TKyItemVector& operator=(const TKyItemVector& Other) {
    if (this != &Other) {
      TKyVectorBase::operator=(Other);
      CopyItemsFrom(Other);
    }
    return *this;
  }
  TKyItemVector& operator=(TKyItemVector&& Other) noexcept {
    if (this != &Other) {
      TKyVectorBase::operator=(Other);
      std::free(FItems);
      FItems = nullptr;
      FCount = FCapacity = 0;
      TakeFrom(Other);
    }
    return *this;
  }

  bool InRange(int I) const noexcept {
    return static_cast<unsigned>(I) - 1u < static_cast<unsigned>(FCount);
  }

  T Get(int I) const noexcept { return InRange(I) ? FItems[I - 1] : T{}; }

  void Put(int I, T Value) {
    if (InRange(I)) {
      FItems[I - 1] = Value;
    } else if (AutoExtend && I > FCount) {
      AppendZeros(I - FCount);
      FItems[I - 1] = Value;
    }
  }

  int Add(T Value) {
    if (FCount == FCapacity) Grow();
    FItems[FCount] = Value;
    return ++FCount;
  }

  void Insert(int I, T Value) {
    if (I < 1 || I > FCount + 1) return;
    if (FCount == FCapacity) Grow();
    std::memmove(static_cast<void*>(FItems + I), FItems + I - 1,
                 sizeof(T) * static_cast<std::size_t>(FCount - I + 1));
    FItems[I - 1] = Value;
    ++FCount;
  }

  // Every item in 1..Count set to zero; Count unchanged.
  void Zero() noexcept {
    if (FCount > 0) std::memset(static_cast<void*>(FItems), 0, sizeof(T) * static_cast<std::size_t>(FCount));
  }

  // N zero items appended one by one (with the usual growth).
  void AppendZeros(int N) {
    for (int k = 0; k < N; ++k) Add(T{});
  }

  // Clear, then N zero items appended.
  void Reset(int N) {
    Clear();
    AppendZeros(N);
  }

  // Dest cleared and given every item of this vector in order (through Add).
  void CopyItemsTo(TKyItemVector& Dest) const {
    if (&Dest == this) return;
    Dest.Clear();
    for (int i = 0; i < FCount; ++i) Dest.Add(FItems[i]);
  }

  int IndexOfItem(T Value) const noexcept {
    for (int i = 0; i < FCount; ++i)
      if (FItems[i] == Value) return i + 1;
    return 0;
  }

  bool ItemsEqual(const TKyItemVector* Other) const noexcept {
    if (!Other || Other->FCount != FCount) return false;
    for (int i = 0; i < FCount; ++i)
      if (!(FItems[i] == Other->FItems[i])) return false;
    return true;
  }

  T* FItems = nullptr;

 private:
  void CopyItemsFrom(const TKyItemVector& Other) {
    Clear();
    SetCapacity(Other.FCount);
    if (Other.FCount > 0)
      std::memcpy(static_cast<void*>(FItems), Other.FItems, sizeof(T) * static_cast<std::size_t>(Other.FCount));
    FCount = Other.FCount;
  }
  void TakeFrom(TKyItemVector& Other) noexcept {
    FItems = std::exchange(Other.FItems, nullptr);
    FCount = std::exchange(Other.FCount, 0);
    FCapacity = std::exchange(Other.FCapacity, 0);
  }
};

namespace detail {

// In-place heap sort of the one-based items a[1..n] (a points one before the first item)
// so that Before(x, y) holds for no later x before an earlier y. Nothing is done when the
// items are already in order. Not stable.
template <class T, class Before>
void KyHeapSort(T* a, int n, Before before) {
  bool ordered = true;
  for (int i = 1; i < n; ++i)
    if (before(a[i + 1], a[i])) {
      ordered = false;
      break;
    }
  if (ordered) return;
  int l = n / 2 + 1;
  int r = n;
  for (;;) {
    T t;
    if (l > 1) {
      --l;
      t = a[l];
    } else {
      t = a[r];
      a[r] = a[1];
      --r;
      if (r == 1) {
        a[1] = t;
        return;
      }
    }
    int i = l;
    int j = 2 * l;
    while (j <= r) {
      if (j < r && before(a[j], a[j + 1])) ++j;
      if (before(t, a[j])) {
        a[i] = a[j];
        i = j;
        j = 2 * j;
      } else {
        j = r + 1;
      }
    }
    a[i] = t;
  }
}

}  // namespace detail

class TKySVector;
class TKyIVector;

// Vector of doubles, with an optional sorted mode.
class TKyDVector : public TKyItemVector<double> {
  using Base = TKyItemVector<double>;

 public:
  TKyDVector() = default;
  explicit TKyDVector(int Capacity) : Base(Capacity, false) {}
  TKyDVector(int Capacity, bool AutoExtendFlag) : Base(Capacity, AutoExtendFlag) {}
  static TKyDVector CreateAutoExtend(int Capacity, bool AutoExtendFlag) { return TKyDVector(Capacity, AutoExtendFlag); }
  static TKyDVector CreateFilled(int N, bool AutoExtend = false);
  static TKyDVector CreateCopy(const TKyDVector& Source, bool AutoExtend = false);
  // Empty when the stream does not hold the announced items.
  static std::optional<TKyDVector> CreateFromStream(bool AutoExtend, TKyStream& Stream, bool CountGiven,
                                                    int N = 0);

  using Base::Delete;
  using Base::Get;
  using Base::Insert;
  using Base::Reset;
  using Base::SetCapacity;
  using Base::Zero;

  // Not sorted: append. Sorted: see FindSorted; with an equal value present Duplicates 0
  // returns its index, 1 inserts another, 2 refuses. Returns the item's index, or 0 when
  // refused ("Vector does not allow duplicates", recorded as LastError).
  int Add(double Value) {
    if (!Sorted) return Base::Add(Value);
    return AddSorted(Value);
  }

  // Refused on a sorted vector ("Operation not allowed on sorted vector.", recorded as
  // LastError). Returns whether the value was stored.
  bool Put(int I, double Value) {
    if (Sorted) return RefusePut();
    if (InRange(I)) {
      FItems[I - 1] = Value;
      return true;
    }
    if (AutoExtend && I > FCount) {
      Base::Put(I, Value);
      return true;
    }
    return false;
  }

  // Binary search; true when an equal value exists; Position is where Value belongs.
  bool FindSorted(double Value, int& Position) const;
  int IndexOf(double Value) const noexcept { return IndexOfItem(Value); }

  void CopyTo(TKyDVector* Dest) const;
  void CopyTo(TKySVector* Dest) const { CopyToSingle(Dest); }
  void CopyToSingle(TKySVector* Dest) const;

  bool LoadFromStream(TKyStream& Stream, bool CountGiven, int N = 0);
  bool SaveToStream(TKyStream& Stream, bool WithCount) const;

  bool IsSorted(bool Ascending) const;
  void Sort(bool Ascending);

  int ZeroSmall(double Tolerance);
  int CountWithin(double Tolerance) const;
  void Scale(double Factor);
  double Sum() const;
  double Norm() const;
  double Mean() const;
  int IndexOfMin() const;
  int IndexOfMax() const;
  double MinValue(int& Index) const;
  int IndexOfMaxFrom(int Start) const;
  double PeakValue(int& Index, bool ByMagnitude) const;
  double Dot(const TKyDVector* Other) const;

  bool Sorted = false;
  bool Descending = false;
  // 0 keep the existing value, 1 add again, 2 refuse.
  std::uint8_t Duplicates = 0;

 private:
  int AddSorted(double Value);
  bool RefusePut();
};

// Vector of singles.
class TKySVector : public TKyItemVector<float> {
  using Base = TKyItemVector<float>;

 public:
  TKySVector() = default;
  explicit TKySVector(int Capacity) : Base(Capacity, false) {}
  TKySVector(int Capacity, bool AutoExtendFlag) : Base(Capacity, AutoExtendFlag) {}
  static TKySVector CreateAutoExtend(int Capacity, bool AutoExtendFlag) { return TKySVector(Capacity, AutoExtendFlag); }
  static TKySVector CreateFilled(int N, bool AutoExtend = false);
  static std::optional<TKySVector> CreateFromStream(bool AutoExtend, TKyStream& Stream, bool CountGiven,
                                                    int N = 0);

  using Base::Add;
  using Base::Delete;
  using Base::Get;
  using Base::Insert;
  using Base::Put;
  using Base::Reset;
  using Base::SetCapacity;
  using Base::Zero;

  int IndexOf(float Value) const noexcept { return IndexOfItem(Value); }
  bool Equals(const TKySVector* Other) const noexcept { return ItemsEqual(Other); }
  void CopyTo(TKySVector* Dest) const;
  void CopyTo(TKyDVector* Dest) const;

  bool LoadFromStream(TKyStream& Stream, bool CountGiven, int N = 0);
  bool SaveToStream(TKyStream& Stream, bool WithCount) const;
  // Clear, SetCount(N), then one 4-byte value per entry of Map, stored at item Map[k]
  // when that lies in 1..N. False when the stream holds fewer than Map.Count values.
  bool LoadMapped(TKyStream& Stream, int N, const TKyIVector& Map);
  // One 4-byte value per entry of Map: item Map[k], or 0.0 outside 1..Count.
  bool SaveMapped(TKyStream& Stream, const TKyIVector& Map) const;

  bool IsSorted(bool Ascending) const;
  void Sort(bool Ascending);

  double Interpolate(double Position) const;
  bool AnyNonZero() const noexcept;
  double Sum() const;
  int IndexOfMin() const;
  // -1 when absent; with Sorted and Nearest the insertion position instead.
  int Find(float Value, bool Sorted, bool Nearest) const;
  double FractionalIndexOf(float Value, bool& Below, bool& Above) const;
};

// Vector of 32-bit signed integers.
class TKyIVector : public TKyItemVector<std::int32_t> {
  using Base = TKyItemVector<std::int32_t>;

 public:
  TKyIVector() = default;
  explicit TKyIVector(int Capacity) : Base(Capacity, false) {}
  TKyIVector(int Capacity, bool AutoExtendFlag) : Base(Capacity, AutoExtendFlag) {}
  static TKyIVector CreateAutoExtend(int Capacity, bool AutoExtendFlag) { return TKyIVector(Capacity, AutoExtendFlag); }
  static TKyIVector CreateFilled(int N, bool AutoExtend = false);
  static TKyIVector CreateCopy(const TKyIVector& Source, bool AutoExtend = false);
  static std::optional<TKyIVector> CreateFromStream(bool AutoExtend, TKyStream& Stream, bool CountGiven,
                                                    int N = 0);

  using Base::Add;
  using Base::Delete;
  using Base::Get;
  using Base::Insert;
  using Base::Put;
  using Base::SetCapacity;
  using Base::Zero;

  int IndexOf(std::int32_t Value) const noexcept { return IndexOfItem(Value); }
  bool Equals(const TKyIVector* Other) const noexcept { return ItemsEqual(Other); }
  void CopyTo(TKyIVector* Dest) const;

  bool LoadFromStream(TKyStream& Stream, bool CountGiven, int N = 0);
  bool SaveToStream(TKyStream& Stream, bool WithCount) const;

  bool IsSorted(bool Ascending) const;
  void Sort(bool Ascending);

  // First index holding Value (binary search when Sorted ascending); -1 when absent.
  int Find(std::int32_t Value, bool Sorted) const;
  void RemoveValue(std::int32_t Value, bool Sorted);
};

// Vector of 16-bit words.
class TKyWVector : public TKyItemVector<std::uint16_t> {
  using Base = TKyItemVector<std::uint16_t>;

 public:
  TKyWVector() = default;
  explicit TKyWVector(int Capacity) : Base(Capacity, false) {}
  TKyWVector(int Capacity, bool AutoExtendFlag) : Base(Capacity, AutoExtendFlag) {}

  using Base::Add;
  using Base::Delete;
  using Base::Get;
  using Base::SetCapacity;
};

// Vector of Booleans (one byte each, 0 or 1 in streams).
class TKyBVector : public TKyItemVector<bool> {
  using Base = TKyItemVector<bool>;

 public:
  TKyBVector() = default;
  explicit TKyBVector(int Capacity) : Base(Capacity, false) {}
  TKyBVector(int Capacity, bool AutoExtendFlag) : Base(Capacity, AutoExtendFlag) {}
  static TKyBVector CreateFilled(int N, bool AutoExtend = false);

  using Base::Add;
  using Base::Delete;
  using Base::Get;
  using Base::Insert;
  using Base::Put;
  using Base::Reset;
  using Base::SetCapacity;

  void CopyTo(TKyBVector* Dest) const;
  bool LoadFromStream(TKyStream& Stream, bool CountGiven, int N = 0);
  bool SaveToStream(TKyStream& Stream, bool WithCount) const;
};

// Vector of bytes.
class TKyByteVector : public TKyItemVector<std::uint8_t> {
  using Base = TKyItemVector<std::uint8_t>;

 public:
  TKyByteVector() = default;
  explicit TKyByteVector(int Capacity) : Base(Capacity, false) {}
  TKyByteVector(int Capacity, bool AutoExtendFlag) : Base(Capacity, AutoExtendFlag) {}
  static TKyByteVector CreateFilled(int N, bool AutoExtend = false);

  using Base::Add;
  using Base::Delete;
  using Base::Get;
  using Base::Insert;
  using Base::Put;
  using Base::SetCapacity;
};

// Compares two object references: negative, 0 or positive when the first sorts before,
// with or after the second.
using TKyVectorCompare = int (*)(const void* A, const void* B);
// Frees one object of an object-reference vector.
using TKyItemDeleter = void (*)(void* Item);

template <class T>
void KyDeleteVectorItem(void* Item) {
  static_assert(sizeof(T) > 0, "the item type must be complete where it is freed");
  delete static_cast<T*>(Item);
}

// Vector of object references (null allowed). It does not own the objects: FreeItems and
// FreeAndClear free them through the item deleter that the owner installs.
class TKyVector : public TKyItemVector<void*> {
  using Base = TKyItemVector<void*>;

 public:
  TKyVector() = default;
  explicit TKyVector(int Capacity) : Base(Capacity, false) {}
  TKyVector(int Capacity, bool AutoExtendFlag) : Base(Capacity, AutoExtendFlag) {}
  static TKyVector CreateFilled(int N, bool AutoExtend = false);
  static TKyVector CreateCopy(const TKyVector& Source, bool AutoExtend = false);

  using Base::Delete;
  using Base::Get;
  using Base::Insert;
  using Base::Put;
  using Base::SetCapacity;

  // Without AllowDuplicates an item already present is not added again; its index is
  // returned.
  int Add(void* Item, bool AllowDuplicates) {
    if (!AllowDuplicates) {
      const int found = IndexOf(Item);
      if (found > 0) return found;
    }
    return Base::Add(Item);
  }

  int IndexOf(const void* Item) const noexcept {
    for (int i = 0; i < FCount; ++i)
      if (FItems[i] == Item) return i + 1;
    return 0;
  }
  int FindIndex(const void* Item) const noexcept {
    const int i = IndexOf(Item);
    return i > 0 ? i : -1;
  }
  // Deletes the item when present; returns its former index, 0 when absent.
  int Remove(const void* Item);
  // Deletes every null item.
  void Pack();
  void CopyTo(TKyVector* Dest) const;

  // How FreeItems and FreeAndClear free an object (none: items are only set to null).
  void SetItemDeleter(TKyItemDeleter Deleter) noexcept { FItemDeleter = Deleter; }
  TKyItemDeleter ItemDeleter() const noexcept { return FItemDeleter; }
  // Frees every object and stores null in its place; Count unchanged.
  void FreeItems();
  // Frees every object from the last to the first (a failure to free one goes on with the
  // next), then Clear.
  void FreeAndClear();

  void Sort(TKyVectorCompare Compare);
  bool IsSorted(TKyVectorCompare Compare) const;
  // Index of an item comparing equal, else -1 with InsertAt where Item belongs.
  int FindSorted(TKyVectorCompare Compare, const void* Item, int& InsertAt) const;
  // Index of an equal item already present, or the index at which Item was inserted
  // (Added true); -1 for a null Item.
  int AddSorted(TKyVectorCompare Compare, void* Item, bool& Added);

 private:
  void QuickSort(TKyVectorCompare Compare, int L, int R);
  TKyItemDeleter FItemDeleter = nullptr;
};

class TBus;
class TTRLine;

// The keys by which branches are ordered: from bus number, to bus number, circuit text.
struct TKyBranchKey {
  int FromBusNumber = 0;
  int ToBusNumber = 0;
  std::string Circuit;
};
// Supplied by the case's branch code: the key of one branch.
using TKyBranchKeyFunction = TKyBranchKey (*)(const TTRLine* Branch);
void SetBranchKeyFunction(TKyBranchKeyFunction Function) noexcept;
TKyBranchKeyFunction GetBranchKeyFunction() noexcept;

// Orders two branches by from bus number, to bus number, then circuit text compared
// byte by byte (a prefix first). Both arguments are TTRLine references.
int CompareBranches(const void* A, const void* B);

// Vector of buses.
class TKyBusVector : public TKyVector {
 public:
  using TKyVector::TKyVector;
  TBus* Get(int I) const noexcept { return static_cast<TBus*>(TKyVector::Get(I)); }
};

// Vector of branches, kept sorted by CompareBranches when filled through AddSorted.
class TKyLineVector : public TKyVector {
 public:
  using TKyVector::TKyVector;
  using TKyVector::AddSorted;
  using TKyVector::FindSorted;
  TTRLine* Get(int I) const noexcept { return static_cast<TTRLine*>(TKyVector::Get(I)); }
  int FindSorted(const TTRLine* Branch, int& InsertAt) const;
  int AddSorted(TTRLine* Branch, bool& Added);
};

}  // namespace ky
