/*
 * Implements a sorted set of integers, heap sorts of an index vector, a piecewise-linear function
 * with its inverse, and a doubly linked path. The three public sorts differ only in how they
 * compare two index entries: each hands its comparison to HeapSortIndex, which moves nothing but
 * the entries of Index. The function object depends on AddPoint keeping X strictly increasing,
 * since ValueAt searches the points from first to last.
 */
#include "foundation/SmallContainers.h"

#include <algorithm>
#include <cctype>
#include <locale>

namespace ky {

// ---------------------------------------------------------------------------------------
// TMathUnitIntegerList

TMathUnitIntegerList::~TMathUnitIntegerList() { Clear(); }

void TMathUnitIntegerList::Add(std::int32_t Value) {
  // link is the address of the pointer that will lead to the new element, FHead or some Next, so a
  // new smallest value needs no case of its own. Adding 5 to 3, 7 stops at the Next of 3.
  TMathUnitIntegerListElement** link = &FHead;
  while (*link && (*link)->Value < Value) link = &(*link)->Next;
  if (*link && (*link)->Value == Value) return;
  auto* element = new TMathUnitIntegerListElement;
  element->Value = Value;
  element->Next = *link;
  *link = element;
  ++FCount;
}

void TMathUnitIntegerList::Clear() {
  while (FHead) {
    TMathUnitIntegerListElement* next = FHead->Next;
    delete FHead;
    FHead = next;
  }
  FCount = 0;
}

// ---------------------------------------------------------------------------------------
// Index heap sorts

namespace {

// Heap sort of the entries Index[1..Count]; KeyLess(a, b) tells whether the key of the
// index entry a comes before the key of the entry b in the asked order.
template <class KeyLess>
void HeapSortIndex(int Count, TKyIVector& Index, KeyLess keyLess) {
  Count = std::min(Count, Index.Count());
  if (Count < 2) return;
  bool ordered = true;
  for (int i = 1; i < Count; ++i) {
    if (keyLess(Index.Get(i + 1), Index.Get(i))) {
      ordered = false;
      break;
    }
  }
  if (ordered) return;

  // The entry at root is held aside while later keys move up, then written once into the free
  // place. The children of i are 2i and 2i + 1, which needs the 1-based numbering.
  auto siftDown = [&](int root, int end) {
    const std::int32_t entry = Index.Get(root);
    int i = root;
    int child = 2 * i;
    while (child <= end) {
      if (child < end && keyLess(Index.Get(child), Index.Get(child + 1))) ++child;
      if (!keyLess(entry, Index.Get(child))) break;
      Index.Put(i, Index.Get(child));
      i = child;
      child = 2 * i;
    }
    Index.Put(i, entry);
  };
  // Builds a heap with the last key on top, then repeatedly moves the top behind the shrinking
  // heap. Keys 30, 10, 20 with Index 1, 2, 3 end as Index 2, 3, 1 when ascending.
  for (int root = Count / 2; root >= 1; --root) siftDown(root, Count);
  for (int end = Count; end >= 2; --end) {
    const std::int32_t top = Index.Get(1);
    Index.Put(1, Index.Get(end));
    Index.Put(end, top);
    siftDown(1, end - 1);
  }
}

const std::collate<char>& UserCollation() {
  // Chosen once, at the first call. std::locale("") throws when the environment names a locale the
  // system does not have, and the classic locale then serves. The static object keeps the returned
  // facet alive.
  static const std::locale loc = [] {
    try {
      return std::locale("");
    } catch (const std::exception&) {
      return std::locale::classic();
    }
  }();
  return std::use_facet<std::collate<char>>(loc);
}

int CollateTexts(const std::string& A, const std::string& B, bool CaseSensitive) {
  const auto& coll = UserCollation();
  if (CaseSensitive) return coll.compare(A.data(), A.data() + A.size(), B.data(), B.data() + B.size());
  std::string a = A;
  std::string b = B;
  for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return coll.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
}

}  // namespace

void HeapSortIndexByReal(int Count, bool Ascending, TKyIVector& Index, const TKyDVector& Values) {
  HeapSortIndex(Count, Index, [&](std::int32_t a, std::int32_t b) {
    // The other direction swaps the operands instead of negating the result: equal keys must not
    // count as before one another, or an ordered index with ties would be taken for unordered.
    return Ascending ? Values.Get(a) < Values.Get(b) : Values.Get(b) < Values.Get(a);
  });
}

void HeapSortIndexByInt(int Count, bool Ascending, TKyIVector& Index, const TKyIVector& Keys) {
  HeapSortIndex(Count, Index, [&](std::int32_t a, std::int32_t b) {
    return Ascending ? Keys.Get(a) < Keys.Get(b) : Keys.Get(b) < Keys.Get(a);
  });
}

void HeapSortIndexByText(int Count, bool Descending, TKyIVector& Index, bool CaseSensitive,
                         const std::vector<std::string>& Texts) {
  static const std::string kEmpty;
  auto text = [&](std::int32_t i) -> const std::string& {
    return i >= 0 && static_cast<std::size_t>(i) < Texts.size() ? Texts[static_cast<std::size_t>(i)] : kEmpty;
  };
  HeapSortIndex(Count, Index, [&](std::int32_t a, std::int32_t b) {
    const int c = CollateTexts(text(a), text(b), CaseSensitive);
    return Descending ? c > 0 : c < 0;
  });
}

// ---------------------------------------------------------------------------------------
// TKyPieceWiseLinearFunctionObject

TKyPieceWiseLinearFunctionObject::TKyPieceWiseLinearFunctionObject(double X, double Y) { AddPoint(X, Y); }

void TKyPieceWiseLinearFunctionObject::AddPoint(double X, double Y) {
  const int n = FX.Count();
  // Written as a negated test so that a NaN is refused too once there is a point.
  if (n > 0 && !(X > FX.Get(n))) return;
  FX.Add(X);
  FY.Add(Y);
}

void TKyPieceWiseLinearFunctionObject::Clear() {
  FX.Clear();
  FY.Clear();
}

bool TKyPieceWiseLinearFunctionObject::IsEmptyOrZero() const {
  const int n = FX.Count();
  return n == 0 || (n == 1 && FX.Get(1) == 0.0 && FY.Get(1) == 0.0);
}

double TKyPieceWiseLinearFunctionObject::ValueAt(double X) const {
  const int n = FX.Count();
  if (n == 0) return X;
  if (X <= FX.Get(1)) return FY.Get(1);
  if (X >= FX.Get(n)) return FY.Get(n);
  for (int i = 2; i <= n; ++i) {
    const double xi = FX.Get(i);
    if (X < xi) {
      const double x0 = FX.Get(i - 1);
      const double y0 = FY.Get(i - 1);
      const double yi = FY.Get(i);
      if (x0 >= xi) return yi;
      // Points (0, 0) and (10, 100) with X = 2.5 give 0 + 100 / 10 * 2.5 = 25.
      return y0 + (yi - y0) / (xi - x0) * (X - x0);
    }
  }
  return FY.Get(n);
}

double TKyPieceWiseLinearFunctionObject::InverseAt(double Y) const {
  const int n = FX.Count();
  if (n == 0) return Y;
  const double y1 = FY.Get(1);
  const double yn = FY.Get(n);
  auto between = [&](int i) {
    const double x0 = FX.Get(i - 1);
    const double y0 = FY.Get(i - 1);
    return x0 + (FX.Get(i) - x0) * (Y - y0) / (FY.Get(i) - y0);
  };
  // The direction comes from the first and last Y alone. On a rising curve the search ends at the
  // first point above Y, so the point before it is at or below Y and the divisor in between is
  // positive. Points (0, 100) and (10, 0) with Y = 25 take the falling branch: 0 + 10 * (-75) /
  // (-100) = 7.5.
  if (yn > y1) {
    if (Y <= y1) return FX.Get(1);
    if (Y >= yn) return FX.Get(n);
    for (int i = 2; i <= n; ++i) {
      if (Y < FY.Get(i)) return FY.Get(i - 1) >= FY.Get(i) ? FX.Get(i) : between(i);
    }
    return FX.Get(n);
  }
  if (Y >= y1) return FX.Get(1);
  if (Y <= yn) return FX.Get(n);
  for (int i = 2; i <= n; ++i) {
    if (Y > FY.Get(i)) return FY.Get(i - 1) <= FY.Get(i) ? FX.Get(i) : between(i);
  }
  return FX.Get(n);
}

// ---------------------------------------------------------------------------------------
// TSparseVectorPath

TSparseVectorPathNode* TSparseVectorPath::Append(void* Item) {
  auto* node = new TSparseVectorPathNode;
  node->Item = Item;
  // The old Last must be read before Last moves to the new node.
  node->Prev = Last;
  if (Last) Last->Next = node;
  Last = node;
  if (!First) First = node;
  return node;
}

TSparseVectorPathNode* TSparseVectorPath::Prepend(void* Item) {
  auto* node = new TSparseVectorPathNode;
  node->Item = Item;
  node->Next = First;
  if (First) First->Prev = node;
  First = node;
  if (!Last) Last = node;
  return node;
}

}  // namespace ky
