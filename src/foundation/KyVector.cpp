/*
 * Implements the growable vectors of numbers, flags and pointers, with their searching, sorting
 * and streaming. Positions given to callers count from 1 while FItems counts from 0, hence the
 * many "- 1" steps and the "FItems - 1" pointers. The base class manages count, capacity and the
 * last error, and templates do the loading, saving and sorting that the numeric types share.
 * Searches by halving trust the order of the items, so a vector must be sorted by the same rule
 * before it is searched. A stream load that fails leaves the vector empty.
 */
#include "foundation/KyVector.h"

#include <cmath>
#include <cstring>

#include "foundation/KyStream.h"
#include "foundation/SystemHelpers.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// Base

TKyVectorBase::~TKyVectorBase() = default;

// Shrinking goes through Delete, one item at a time from the end. Growing only raises the count
// over items already in the block, so the capacity must be secured first.
void TKyVectorBase::SetCount(int N) {
  if (N < 0) N = 0;
  if (N > FCapacity) SetCapacity(N);
  while (FCount > N) Delete(FCount);
  FCount = N;
}

void TKyVectorBase::Grow() { SetCapacity(FCapacity + GrowthStep(FCapacity)); }

void TKyVectorBase::Clear() {
  SetCount(0);
  SetCapacity(0);
}

// Records the error instead of throwing, so the caller must still return a failure of its own. The
// first "%d" is replaced by Arg: "Item %d" with 7 becomes "Item 7". A text without "%d" ignores
// Arg, and a new error replaces the previous one.
void TKyVectorBase::RaiseError(const std::string& Msg, int Arg) {
  std::string text = Msg;
  const auto at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(Arg));
  FLastError = std::make_unique<EVectorError>(text);
}

// ---------------------------------------------------------------------------------------
// Stream helpers shared by the numeric vectors

namespace {

// The item count of a load: N when given, else a 32-bit count read from the stream.
// The count must be non-negative and the stream must still hold that many items.
bool ReadItemCount(TKyStream& Stream, bool CountGiven, int N, std::size_t ItemBytes, int& Count) {
  if (CountGiven) {
    Count = N;
  } else {
    std::int32_t c = 0;
    if (!Stream.ReadValue(c)) return false;
    Count = c;
  }
  if (Count < 0) return false;
  // Checked before any memory is reserved, so a damaged count cannot ask for a huge block. With 20
  // bytes left and 8-byte items, at most 2 are accepted.
  return static_cast<std::int64_t>(Count) <= Stream.Remaining() / static_cast<std::int64_t>(ItemBytes);
}

// Clears the vector before anything is read, so old items are lost even when the count is refused.
// Items go in through Add, so the final count can be lower than the count read when the vector
// drops duplicates.
template <class Vec, class T>
bool LoadItems(Vec& V, TKyStream& Stream, bool CountGiven, int N) {
  V.Clear();
  int count = 0;
  if (!ReadItemCount(Stream, CountGiven, N, sizeof(T), count)) return false;
  V.SetCapacity(count);
  for (int k = 0; k < count; ++k) {
    T value{};
    if (!Stream.ReadValue(value)) {
      V.Clear();
      return false;
    }
    V.Add(value);
  }
  return true;
}

// Writes the layout LoadItems reads: an optional 32-bit count, then the raw items in one block.
// Three floats with the count take 4 + 12 = 16 bytes.
template <class T>
bool SaveItems(const T* Items, int Count, TKyStream& Stream, bool WithCount) {
  if (WithCount && !Stream.WriteValue<std::int32_t>(Count)) return false;
  if (Count == 0) return true;
  return Stream.WriteExact(Items, sizeof(T) * static_cast<std::size_t>(Count));
}

template <class Vec>
Vec Filled(int N, bool AutoExtend) {
  // The new block is zero-filled, so bringing it into range appends zero items.
  Vec v(N > 0 ? N : 0);
  v.SetCount(N);
  v.AutoExtend = AutoExtend;
  return v;
}

// Equal neighbours count as ordered in both directions. The two tests differ for NaN: ascending
// lets it pass, descending reports the items as unordered.
template <class T>
bool IsOrdered(const T* Items, int Count, bool Ascending) {
  for (int i = 1; i < Count; ++i) {
    if (Ascending ? Items[i - 1] > Items[i] : !(Items[i - 1] >= Items[i])) return false;
  }
  return true;
}

// Items - 1 lets the heap sort number its items from 1. Descending order comes from swapping the
// operands of the comparison.
template <class T>
void HeapSortItems(T* Items, int Count, bool Ascending) {
  if (Count < 2) return;
  if (Ascending)
    detail::KyHeapSort(Items - 1, Count, [](const T& a, const T& b) { return a < b; });
  else
    detail::KyHeapSort(Items - 1, Count, [](const T& a, const T& b) { return b < a; });
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TKyDVector

TKyDVector TKyDVector::CreateFilled(int N, bool AutoExtend) { return Filled<TKyDVector>(N, AutoExtend); }

// Base::Add appends in the source's order, past the sorted-mode rules. Of the settings, only
// AutoExtend is set here; the source's sorting options are not carried over.
TKyDVector TKyDVector::CreateCopy(const TKyDVector& Source, bool AutoExtend) {
  TKyDVector v(Source.Count());
  for (int i = 1; i <= Source.Count(); ++i) v.Base::Add(Source.Get(i));
  v.AutoExtend = AutoExtend;
  return v;
}

std::optional<TKyDVector> TKyDVector::CreateFromStream(bool AutoExtend, TKyStream& Stream, bool CountGiven,
                                                       int N) {
  TKyDVector v(0, AutoExtend);
  if (!v.LoadFromStream(Stream, CountGiven, N)) return std::nullopt;
  return v;
}

// Returns whether Value is present and sets Position to where it is or belongs, up to Count + 1.
// For 2, 5, 9 the value 6 gives false and Position 3. When Duplicates is 1 the search goes on
// after a match: ascending order ends before the first equal item (2, 5, 5, 9 with 5 gives 2),
// descending order after the last (9, 5, 5, 2 gives 4).
bool TKyDVector::FindSorted(double Value, int& Position) const {
  int l = 1;
  int r = FCount;
  bool found = false;
  while (r >= l) {
    // Added as unsigned, since the sum of two large positions could overflow an int.
    const int m = static_cast<int>((static_cast<unsigned>(l) + static_cast<unsigned>(r)) >> 1);
    const double item = FItems[m - 1];
    if (item < Value) {
      if (Descending)
        r = m - 1;
      else
        l = m + 1;
    } else {
      if (Descending)
        l = m + 1;
      else
        r = m - 1;
      if (item == Value) {
        found = true;
        if (Duplicates != 1) {
          l = m;
          break;
        }
      }
    }
  }
  Position = l;
  return found;
}

// Duplicates decides what an equal value does: 0 returns the existing position and adds nothing, 1
// inserts another, 2 records an error and returns 0. The insert uses Base::Insert because the
// position is already the right one for the order.
int TKyDVector::AddSorted(double Value) {
  int position = 0;
  if (FindSorted(Value, position)) {
    if (Duplicates == 0) return position;
    if (Duplicates == 2) {
      RaiseError("Vector does not allow duplicates", 0);
      return 0;
    }
  }
  Base::Insert(position, Value);
  return position;
}

bool TKyDVector::RefusePut() {
  RaiseError("Operation not allowed on sorted vector.", 0);
  return false;
}

void TKyDVector::CopyTo(TKyDVector* Dest) const {
  if (!Dest) return;
  CopyItemsTo(*Dest);
}

// Each value is rounded to float, so copying back does not restore the original doubles exactly.
void TKyDVector::CopyToSingle(TKySVector* Dest) const {
  if (!Dest) return;
  Dest->Clear();
  for (int i = 0; i < FCount; ++i) Dest->Add(static_cast<float>(FItems[i]));
}

bool TKyDVector::LoadFromStream(TKyStream& Stream, bool CountGiven, int N) {
  // Through Add: a vector in sorted mode takes the values in by its rules.
  return LoadItems<TKyDVector, double>(*this, Stream, CountGiven, N);
}

bool TKyDVector::SaveToStream(TKyStream& Stream, bool WithCount) const {
  return SaveItems(FItems, FCount, Stream, WithCount);
}

bool TKyDVector::IsSorted(bool Ascending) const { return IsOrdered(FItems, FCount, Ascending); }

// Reorders FItems directly. FindSorted expects the direction that Descending names, so sorting the
// other way makes its results wrong.
void TKyDVector::Sort(bool Ascending) {
  if (!IsSorted(Ascending)) HeapSortItems(FItems, FCount, Ascending);
}

// The limit itself is excluded here but included in CountWithin: with tolerance 0.5, an item of
// 0.5 is kept by this method and counted by that one. The result includes items that were already
// zero, provided the tolerance is positive.
int TKyDVector::ZeroSmall(double Tolerance) {
  int n = 0;
  for (int i = 0; i < FCount; ++i) {
    if (std::fabs(FItems[i]) < Tolerance) {
      FItems[i] = 0.0;
      ++n;
    }
  }
  return n;
}

int TKyDVector::CountWithin(double Tolerance) const {
  int n = 0;
  for (int i = 0; i < FCount; ++i)
    if (std::fabs(FItems[i]) <= Tolerance) ++n;
  return n;
}

void TKyDVector::Scale(double Factor) {
  for (int i = 0; i < FCount; ++i) FItems[i] *= Factor;
}

double TKyDVector::Sum() const {
  double s = 0.0;
  for (int i = 0; i < FCount; ++i) s += FItems[i];
  return s;
}

double TKyDVector::Norm() const {
  double s = 0.0;
  for (int i = 0; i < FCount; ++i) s += FItems[i] * FItems[i];
  return std::sqrt(s);
}

double TKyDVector::Mean() const { return FCount == 0 ? 0.0 : Sum() / FCount; }

// The strict comparison keeps the first of equal minima. An empty vector gives 0, which is no
// valid position.
int TKyDVector::IndexOfMin() const {
  if (FCount == 0) return 0;
  int best = 0;
  for (int i = 1; i < FCount; ++i)
    if (FItems[i] < FItems[best]) best = i;
  return best + 1;
}

int TKyDVector::IndexOfMax() const {
  if (FCount == 0) return 0;
  int best = 0;
  for (int i = 1; i < FCount; ++i)
    if (FItems[i] > FItems[best]) best = i;
  return best + 1;
}

double TKyDVector::MinValue(int& Index) const {
  Index = IndexOfMin();
  return Get(Index);
}

// Start and the result both count from the beginning of the vector: for 9, 3, 7 and Start 2 the
// result is 3. Item Start is the first candidate, so the zero-based loop begins one item after it.
int TKyDVector::IndexOfMaxFrom(int Start) const {
  if (Start > FCount) return 0;
  if (Start < 1) Start = 1;
  int best = Start - 1;
  for (int i = Start; i < FCount; ++i)
    if (FItems[i] > FItems[best]) best = i;
  return best + 1;
}

// By magnitude, only the minimum and maximum need comparing, since the item farthest from zero is
// one of them. The value keeps its sign: -8, 3, 5 gives index 1 and -8. A tie goes to the maximum.
double TKyDVector::PeakValue(int& Index, bool ByMagnitude) const {
  const int iMax = IndexOfMax();
  if (!ByMagnitude || FCount == 0) {
    Index = iMax;
    return Get(iMax);
  }
  const int iMin = IndexOfMin();
  const double vMax = Get(iMax);
  const double vMin = Get(iMin);
  if (std::fabs(vMin) > std::fabs(vMax)) {
    Index = iMin;
    return vMin;
  }
  Index = iMax;
  return vMax;
}

// A missing vector or one of another length gives 0.0, which a caller cannot tell from a true zero
// product.
double TKyDVector::Dot(const TKyDVector* Other) const {
  if (!Other || Other->FCount != FCount) return 0.0;
  const double* a = FItems;
  const double* b = Other->FItems;
  const int n = FCount;
  constexpr unsigned kVectorFlags = kProcessorSSE | kProcessorSSE2 | kProcessorSSE3;
  // Floating-point sums depend on the order of addition, so the two paths can differ in the last
  // bits, and reordering the lanes would change results. For 5 items the first lane adds products
  // 4, 2, 1 and the second 5, 3.
  if ((ProcessorFlags() & kVectorFlags) == kVectorFlags) {
    // Two lanes over the pairs (n-1, n), (n-3, n-2), ... from the top; the first item of an
    // odd count joins the first lane last.
    double lane1 = 0.0;
    double lane2 = 0.0;
    int k = n;
    while (k >= 2) {
      lane1 += a[k - 2] * b[k - 2];
      lane2 += a[k - 1] * b[k - 1];
      k -= 2;
    }
    if (k == 1) lane1 += a[0] * b[0];
    return lane1 + lane2;
  }
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

// ---------------------------------------------------------------------------------------
// TKySVector

TKySVector TKySVector::CreateFilled(int N, bool AutoExtend) { return Filled<TKySVector>(N, AutoExtend); }

std::optional<TKySVector> TKySVector::CreateFromStream(bool AutoExtend, TKyStream& Stream, bool CountGiven,
                                                       int N) {
  TKySVector v(0, AutoExtend);
  if (!v.LoadFromStream(Stream, CountGiven, N)) return std::nullopt;
  return v;
}

void TKySVector::CopyTo(TKySVector* Dest) const {
  if (!Dest) return;
  CopyItemsTo(*Dest);
}

// Goes through Add, so a destination in sorted mode places the values by its own rules.
void TKySVector::CopyTo(TKyDVector* Dest) const {
  if (!Dest) return;
  Dest->Clear();
  for (int i = 0; i < FCount; ++i) Dest->Add(static_cast<double>(FItems[i]));
}

bool TKySVector::LoadFromStream(TKyStream& Stream, bool CountGiven, int N) {
  return LoadItems<TKySVector, float>(*this, Stream, CountGiven, N);
}

bool TKySVector::SaveToStream(TKyStream& Stream, bool WithCount) const {
  return SaveItems(FItems, FCount, Stream, WithCount);
}

// The stream holds one float per map entry, and entry k names the item that receives the k-th
// float. With N = 4, map 3, 0, 1 and floats 1.5, 2.5, 3.5 the result is 3.5, 0, 1.5, 0. When two
// entries name the same item, the later float wins.
bool TKySVector::LoadMapped(TKyStream& Stream, int N, const TKyIVector& Map) {
  Clear();
  const int entries = Map.Count();
  if (N < 0 || static_cast<std::int64_t>(entries) * 4 > Stream.Remaining()) return false;
  SetCount(N);
  // Items that no map entry names must read as zero.
  Zero();
  for (int k = 1; k <= entries; ++k) {
    float value = 0.0f;
    if (!Stream.ReadValue(value)) {
      Clear();
      return false;
    }
    // A target outside 1..N is dropped only after its float was read, which keeps the following
    // floats matched to their entries.
    const int target = Map.Get(k);
    if (target >= 1 && target <= N) FItems[target - 1] = value;
  }
  return true;
}

// Writes neither a count nor the map, so LoadMapped needs the same map and the item count from
// elsewhere.
bool TKySVector::SaveMapped(TKyStream& Stream, const TKyIVector& Map) const {
  for (int k = 1; k <= Map.Count(); ++k) {
    if (!Stream.WriteValue<float>(Get(Map.Get(k)))) return false;
  }
  return true;
}

bool TKySVector::IsSorted(bool Ascending) const { return IsOrdered(FItems, FCount, Ascending); }

void TKySVector::Sort(bool Ascending) {
  if (!IsSorted(Ascending)) HeapSortItems(FItems, FCount, Ascending);
}

// Takes a position between items, counted from 1: for 10, 20 the position 1.25 gives 12.5.
// Positions outside 1..Count give 0.0; the negated test also catches NaN.
double TKySVector::Interpolate(double Position) const {
  if (!(Position >= 1.0) || Position > FCount) return 0.0;
  // The last item has no right neighbour, so the formula below would read past the end.
  if (Position == FCount) return FItems[FCount - 1];
  const int p = static_cast<int>(Position);
  const double f = Position - p;
  return (1.0 - f) * FItems[p - 1] + f * FItems[p];
}

bool TKySVector::AnyNonZero() const noexcept {
  for (int i = 0; i < FCount; ++i)
    if (FItems[i] != 0.0f) return true;
  return false;
}

double TKySVector::Sum() const {
  double s = 0.0;
  for (int i = 0; i < FCount; ++i) s += FItems[i];
  return s;
}

int TKySVector::IndexOfMin() const {
  if (FCount == 0) return 0;
  int best = 0;
  for (int i = 1; i < FCount; ++i)
    if (FItems[i] < FItems[best]) best = i;
  return best + 1;
}

// Sorted means ascending order. With Nearest, a missing value gives the first larger item: 1, 3, 7
// with 4 gives 3. When every item is smaller, the sorted search returns Count + 1 but the unsorted
// one returns -1, so check the result before using it as a position.
int TKySVector::Find(float Value, bool Sorted, bool Nearest) const {
  if (!Sorted) {
    for (int i = 0; i < FCount; ++i) {
      if (FItems[i] == Value || (Nearest && FItems[i] >= Value)) return i + 1;
    }
    return -1;
  }
  int l = 1;
  int r = FCount;
  while (l <= r) {
    const int m = l + (r - l) / 2;
    const float item = FItems[m - 1];
    if (item == Value) return m;
    if (item > Value)
      r = m - 1;
    else
      l = m + 1;
  }
  return Nearest ? l : -1;
}

// The inverse of Interpolate for ascending items: in 10, 20, 40 the value 25 gives (25 - 20) / (40
// - 20) + 2 = 2.25. Below and Above tell which end was missed; an empty vector gives -1 with both
// false.
double TKySVector::FractionalIndexOf(float Value, bool& Below, bool& Above) const {
  Below = false;
  Above = false;
  if (FCount == 0) return -1.0;
  if (Value < FItems[0]) {
    Below = true;
    return -1.0;
  }
  if (Value > FItems[FCount - 1]) {
    Above = true;
    return -1.0;
  }
  for (int k = 1; k <= FCount; ++k) {
    const float item = FItems[k - 1];
    if (item == Value) return k;
    if (item > Value) {
      // k >= 2 here: Value is not below the first item.
      const double lo = FItems[k - 2];
      return (static_cast<double>(Value) - lo) / (static_cast<double>(item) - lo) + (k - 1);
    }
  }
  return -1.0;  // only for values that compare with nothing (NaN)
}

// ---------------------------------------------------------------------------------------
// TKyIVector

TKyIVector TKyIVector::CreateFilled(int N, bool AutoExtend) { return Filled<TKyIVector>(N, AutoExtend); }

TKyIVector TKyIVector::CreateCopy(const TKyIVector& Source, bool AutoExtend) {
  TKyIVector v(Source.Count());
  for (int i = 1; i <= Source.Count(); ++i) v.Add(Source.Get(i));
  v.AutoExtend = AutoExtend;
  return v;
}

std::optional<TKyIVector> TKyIVector::CreateFromStream(bool AutoExtend, TKyStream& Stream, bool CountGiven,
                                                       int N) {
  TKyIVector v(0, AutoExtend);
  if (!v.LoadFromStream(Stream, CountGiven, N)) return std::nullopt;
  return v;
}

void TKyIVector::CopyTo(TKyIVector* Dest) const {
  if (!Dest) return;
  CopyItemsTo(*Dest);
}

bool TKyIVector::LoadFromStream(TKyStream& Stream, bool CountGiven, int N) {
  return LoadItems<TKyIVector, std::int32_t>(*this, Stream, CountGiven, N);
}

bool TKyIVector::SaveToStream(TKyStream& Stream, bool WithCount) const {
  return SaveItems(FItems, FCount, Stream, WithCount);
}

bool TKyIVector::IsSorted(bool Ascending) const { return IsOrdered(FItems, FCount, Ascending); }

void TKyIVector::Sort(bool Ascending) {
  if (!IsSorted(Ascending)) HeapSortItems(FItems, FCount, Ascending);
}

// Both ways return -1 for a missing value. The sorted search needs ascending order and may return
// any one of several equal items.
int TKyIVector::Find(std::int32_t Value, bool Sorted) const {
  if (!Sorted) {
    const int i = IndexOfItem(Value);
    return i > 0 ? i : -1;
  }
  int l = 1;
  int r = FCount;
  while (l <= r) {
    const int m = l + (r - l) / 2;
    const std::int32_t item = FItems[m - 1];
    if (item == Value) return m;
    if (item > Value)
      r = m - 1;
    else
      l = m + 1;
  }
  return -1;
}

// Removes a single occurrence, the one Find returns; other equal items stay.
void TKyIVector::RemoveValue(std::int32_t Value, bool Sorted) {
  const int i = Find(Value, Sorted);
  if (i > 0) Delete(i);
}

// ---------------------------------------------------------------------------------------
// TKyBVector, TKyByteVector

TKyBVector TKyBVector::CreateFilled(int N, bool AutoExtend) { return Filled<TKyBVector>(N, AutoExtend); }

void TKyBVector::CopyTo(TKyBVector* Dest) const {
  if (!Dest) return;
  CopyItemsTo(*Dest);
}

bool TKyBVector::LoadFromStream(TKyStream& Stream, bool CountGiven, int N) {
  Clear();
  int count = 0;
  if (!ReadItemCount(Stream, CountGiven, N, 1, count)) return false;
  SetCapacity(count);
  for (int k = 0; k < count; ++k) {
    std::uint8_t b = 0;
    if (!Stream.ReadValue(b)) {
      Clear();
      return false;
    }
    // Any byte other than zero loads as true, while SaveToStream writes only 1 or 0.
    Add(b != 0);
  }
  return true;
}

bool TKyBVector::SaveToStream(TKyStream& Stream, bool WithCount) const {
  if (WithCount && !Stream.WriteValue<std::int32_t>(FCount)) return false;
  for (int i = 0; i < FCount; ++i) {
    if (!Stream.WriteValue<std::uint8_t>(FItems[i] ? 1 : 0)) return false;
  }
  return true;
}

TKyByteVector TKyByteVector::CreateFilled(int N, bool AutoExtend) {
  return Filled<TKyByteVector>(N, AutoExtend);
}

// ---------------------------------------------------------------------------------------
// TKyVector

TKyVector TKyVector::CreateFilled(int N, bool AutoExtend) { return Filled<TKyVector>(N, AutoExtend); }

TKyVector TKyVector::CreateCopy(const TKyVector& Source, bool AutoExtend) {
  TKyVector v(Source.Count());
  for (int i = 1; i <= Source.Count(); ++i) v.Base::Add(Source.Get(i));
  v.AutoExtend = AutoExtend;
  return v;
}

int TKyVector::Remove(const void* Item) {
  const int i = IndexOf(Item);
  if (i > 0) Delete(i);
  return i;
}

void TKyVector::Pack() {
  // Runs from the end so that a deletion does not shift the items still to be checked.
  for (int i = FCount; i >= 1; --i)
    if (FItems[i - 1] == nullptr) Delete(i);
}

void TKyVector::CopyTo(TKyVector* Dest) const {
  if (!Dest) return;
  CopyItemsTo(*Dest);
}

// Keeps the count and leaves null items behind. Each slot is emptied before its deleter runs, so
// the vector no longer holds an object while it is being destroyed. An object must not appear
// twice, or it would be deleted twice; without a deleter the pointers are simply dropped.
void TKyVector::FreeItems() {
  for (int i = 0; i < FCount; ++i) {
    void* item = FItems[i];
    FItems[i] = nullptr;
    if (item && FItemDeleter) FItemDeleter(item);
  }
}

void TKyVector::FreeAndClear() {
  for (int i = FCount - 1; i >= 0; --i) {
    void* item = FItems[i];
    try {
      if (item && FItemDeleter) FItemDeleter(item);
    } catch (...) {
      // One object that fails to go must not keep the others alive.
    }
    FItems[i] = nullptr;
  }
  Clear();
}

// Sorts positions L to R around a middle item, recursing into the left part and looping on the
// right. 3, 1, 2 takes 1 as pivot and becomes 1, 3, 2, then the loop sorts 3, 2. The inner scans
// have no bounds check, so Compare must be a consistent order. Equal items may change places.
void TKyVector::QuickSort(TKyVectorCompare Compare, int L, int R) {
  void** a = FItems - 1;
  int i = L;
  do {
    i = L;
    int j = R;
    void* p = a[(L + R) / 2];
    do {
      while (Compare(a[i], p) < 0) ++i;
      while (Compare(a[j], p) > 0) --j;
      if (i <= j) {
        std::swap(a[i], a[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (L < j) QuickSort(Compare, L, j);
    L = i;
  } while (i < R);
}

// Null items are handed to Compare too; call Pack first if it cannot take them.
void TKyVector::Sort(TKyVectorCompare Compare) {
  if (FCount > 0 && Compare) QuickSort(Compare, 1, FCount);
}

bool TKyVector::IsSorted(TKyVectorCompare Compare) const {
  for (int i = 1; i < FCount; ++i)
    if (Compare(FItems[i - 1], FItems[i]) > 0) return false;
  return true;
}

// Returns the position of a matching item, or -1 with InsertAt set to where Item belongs. The two
// end checks settle everything outside the stored range, so the halving only handles items between
// first and last. In 10, 20, 30, 40 the item 25 narrows to position 3, where 30 is larger, so
// InsertAt is 3.
int TKyVector::FindSorted(TKyVectorCompare Compare, const void* Item, int& InsertAt) const {
  if (FCount == 0 || Item == nullptr) {
    InsertAt = 1;
    return -1;
  }
  void** a = FItems - 1;
  if (Compare(Item, a[FCount]) > 0) {
    InsertAt = FCount + 1;
    return -1;
  }
  if (Compare(Item, a[1]) < 0) {
    InsertAt = 1;
    return -1;
  }
  int lo = 1;
  int hi = FCount;
  int m = (lo + hi) / 2;
  while (Compare(Item, a[m]) != 0 && lo < hi) {
    if (Compare(a[m], Item) > 0)
      hi = m;
    else
      lo = m + 1;
    m = (lo + hi) / 2;
  }
  if (Compare(Item, a[m]) == 0) {
    InsertAt = m;
    return m;
  }
  InsertAt = Compare(a[m], Item) > 0 ? m : m + 1;
  return -1;
}

// When an equal item is already there, its position is returned, Added stays false and the vector
// does not take Item, so the caller still has to deal with it. A null Item gives -1.
int TKyVector::AddSorted(TKyVectorCompare Compare, void* Item, bool& Added) {
  Added = false;
  if (Item == nullptr) return -1;
  int insertAt = 1;
  const int found = FindSorted(Compare, Item, insertAt);
  if (found > 0) return found;
  Insert(insertAt, Item);
  Added = true;
  return insertAt;
}

// ---------------------------------------------------------------------------------------
// Branch order

namespace {
// Shared by every branch comparison and read without a lock. Set it before branches are sorted or
// searched; replacing it can invalidate the order of existing lists.
TKyBranchKeyFunction gBranchKeyFunction = nullptr;
}

void SetBranchKeyFunction(TKyBranchKeyFunction Function) noexcept { gBranchKeyFunction = Function; }
TKyBranchKeyFunction GetBranchKeyFunction() noexcept { return gBranchKeyFunction; }

// Orders by from-bus, then to-bus, then circuit, so 5-9 comes before 5-12, and 9-5 is a different
// branch from 5-9. Circuits compare as text, which puts "10" before "2".
int CompareBranches(const void* A, const void* B) {
  // Without a key function all branches count as equal, so AddSorted would take only the first one
  // into an empty list.
  if (!gBranchKeyFunction) return 0;
  const TKyBranchKey a = gBranchKeyFunction(static_cast<const TTRLine*>(A));
  const TKyBranchKey b = gBranchKeyFunction(static_cast<const TTRLine*>(B));
  if (a.FromBusNumber != b.FromBusNumber) return a.FromBusNumber < b.FromBusNumber ? -1 : 1;
  if (a.ToBusNumber != b.ToBusNumber) return a.ToBusNumber < b.ToBusNumber ? -1 : 1;
  const int c = a.Circuit.compare(b.Circuit);  // byte-wise (char_traits<char>::compare is unsigned)
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int TKyLineVector::FindSorted(const TTRLine* Branch, int& InsertAt) const {
  return TKyVector::FindSorted(&CompareBranches, Branch, InsertAt);
}

// Expects the list to be in CompareBranches order already, as it is when filled through this
// method alone.
int TKyLineVector::AddSorted(TTRLine* Branch, bool& Added) {
  return TKyVector::AddSorted(&CompareBranches, Branch, Added);
}

}  // namespace ky
