// Small data structures beside the vectors: a sorted set of integers kept as a linked
// list, heap sorts that order an index vector by keys held elsewhere (rows are sorted
// without being moved), two helpers on pointer lists, a piecewise-linear function with
// its inverse, and the element and path records of sparse complex vectors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KyVector.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// Sorted set of integers

struct TMathUnitIntegerListElement {
  std::int32_t Value = 0;
  TMathUnitIntegerListElement* Next = nullptr;
};

// Values strictly increasing along the list from Head.
class TMathUnitIntegerList {
 public:
  TMathUnitIntegerList() = default;
  ~TMathUnitIntegerList();
  TMathUnitIntegerList(const TMathUnitIntegerList&) = delete;
  TMathUnitIntegerList& operator=(const TMathUnitIntegerList&) = delete;

  // Links Value in at its place; nothing when it is present already.
  void Add(std::int32_t Value);
  void Clear();

  int Count() const noexcept { return FCount; }
  const TMathUnitIntegerListElement* Head() const noexcept { return FHead; }

 private:
  int FCount = 0;
  TMathUnitIntegerListElement* FHead = nullptr;
};

// ---------------------------------------------------------------------------------------
// Index heap sorts: Index[1..Count] is reordered so that the keys it points at are in
// order; the keys do not move. An index already in order is left exactly as it is;
// otherwise equal keys may change their relative order. Count is limited to Index.Count.

// Keys Values[Index[i]] (1-based).
void HeapSortIndexByReal(int Count, bool Ascending, TKyIVector& Index, const TKyDVector& Values);
// Keys Keys[Index[i]] (1-based).
void HeapSortIndexByInt(int Count, bool Ascending, TKyIVector& Index, const TKyIVector& Keys);
// Keys Texts[Index[i]] (0-based positions in the list; an entry outside the list counts
// as an empty text), compared by the user locale's collation, with or without case.
// Note the flag: Descending.
void HeapSortIndexByText(int Count, bool Descending, TKyIVector& Index, bool CaseSensitive,
                         const std::vector<std::string>& Texts);

// ---------------------------------------------------------------------------------------
// Pointer lists

// False when either list is missing or the counts differ; else whether every position
// holds the same item.
template <class T>
bool ListsEqual(const std::vector<T*>* A, const std::vector<T*>* B) {
  if (!A || !B) return false;
  return *A == *B;
}

// Dest cleared and given Source's items in order; nothing when either is missing.
template <class T>
void CopyList(const std::vector<T*>* Source, std::vector<T*>* Dest) {
  if (!Source || !Dest || Source == Dest) return;
  Dest->assign(Source->begin(), Source->end());
}

// ---------------------------------------------------------------------------------------
// Piecewise-linear function: points with strictly increasing X.

class TKyPieceWiseLinearFunctionObject {
 public:
  // A function holding the one point (X, Y).
  TKyPieceWiseLinearFunctionObject(double X, double Y);

  // Appended when the function is empty or X lies above the last X; ignored otherwise.
  void AddPoint(double X, double Y);
  void Clear();
  // No point, or the one point (0, 0).
  bool IsEmptyOrZero() const;
  // Y at X, linear between points and constant beyond the ends; X itself without points.
  double ValueAt(double X) const;
  // X at Y for a rising or falling curve (the first point's X for a flat one); Y itself
  // without points.
  double InverseAt(double Y) const;

  int Count() const noexcept { return FX.Count(); }
  const TKyDVector& X() const noexcept { return FX; }
  const TKyDVector& Y() const noexcept { return FY; }

 private:
  TKyDVector FX{0, true};
  TKyDVector FY{0, true};
};

// ---------------------------------------------------------------------------------------
// Sparse complex vectors

// One non-zero entry of a sparse complex vector.
struct TSparseVectorElement {
  TSparseVectorElement(std::int32_t AIndex, float ARe, float AIm) : Index(AIndex), Re(ARe), Im(AIm) {}
  std::int32_t Index;
  float Re;
  float Im;
};

// One node of a sparse vector path (allocated with new).
struct TSparseVectorPathNode {
  void* Item = nullptr;
  TSparseVectorPathNode* Next = nullptr;
  TSparseVectorPathNode* Prev = nullptr;
};

// A doubly linked chain of nodes over the entries of a vector. The path does not free
// its nodes: its owner deletes them (First to Last along Next).
class TSparseVectorPath {
 public:
  explicit TSparseVectorPath(TKyVector* AVector = nullptr) : Vector(AVector) {}

  // A new node for Item linked behind Last; returns it.
  TSparseVectorPathNode* Append(void* Item);
  // A new node for Item linked before First; returns it.
  TSparseVectorPathNode* Prepend(void* Item);

  TKyVector* Vector = nullptr;  // may be null
  TSparseVectorPathNode* First = nullptr;
  TSparseVectorPathNode* Last = nullptr;
};

}  // namespace ky
