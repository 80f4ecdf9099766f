// Square sparse matrix of doubles for the network solutions (Y-bus, power-flow steps,
// DC and decoupled B matrices, topology, sensitivities, fault and DC networks).
//
// Each row is a singly linked list of elements. The owner builds the structure, calls
// ComputeOrdering once per structure (minimum-degree elimination order plus every fill-in
// element it needs), Factorize once per set of values (in-place LU: unit lower factor
// before each row's diagonal, upper factor from the diagonal on), then any number of
// substitutions, over all rows or only over the rows of a factorisation path.
//
// Storage. The elements live in contiguous arrays owned by the matrix and are linked by
// index; ComputeOrdering lays them out again so that every row occupies one run of slots in
// list order, rows in elimination order, which makes factorisation and substitution walk
// memory sequentially. An element is reached through a TMatEle reference, which stays
// valid for the life of the matrix whatever the layout (the matrix must not be moved while
// references are held; it cannot be copied or moved).
//
// Indexes: rows and columns are 1..Dim (row 0 exists and is never used). Out-of-range rows
// are refused (null element, 0 value, nothing done) instead of raising.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyVector.h"

namespace ky {

class TSparMat;
class TSparMatOrdering;
class TMathUnitIntegerList;

// Reference to one stored element (row, column, value, twin, next in its row list).
// Default-constructed it is null.
class TMatEle {
 public:
  TMatEle() = default;

  explicit operator bool() const noexcept { return FMat != nullptr; }
  bool IsNull() const noexcept { return FMat == nullptr; }

  inline std::int32_t Row() const noexcept;
  inline std::int32_t Col() const noexcept;
  // The value; after factorisation the factor entry.
  inline double Value() const noexcept;
  inline void SetValue(double Value) const noexcept;
  // The element at the transposed position when linked (SetSymmetric, LinkTwins).
  inline TMatEle Twin() const noexcept;
  inline void SetTwin(TMatEle Twin) const noexcept;
  // The next element of the same row list.
  inline TMatEle Next() const noexcept;

  // Identity of the element within its matrix (0-based creation number).
  std::int32_t Handle() const noexcept { return FHandle; }

  friend bool operator==(const TMatEle& A, const TMatEle& B) noexcept {
    return A.FMat == B.FMat && A.FHandle == B.FHandle;
  }

 private:
  friend class TSparMat;
  friend class TSparMatLL;
  TMatEle(TSparMat* Mat, std::int32_t Handle) noexcept : FMat(Mat), FHandle(Handle) {}

  TSparMat* FMat = nullptr;
  std::int32_t FHandle = -1;
};

// One row of the matrix: its element list (First .. Last), its diagonal element (set by
// LocateDiagonals) and the Deferred mark read by the ordering. A light reference: it is
// obtained from TSparMat::Row and is null for a row outside 0..Dim.
class TSparMatLL {
 public:
  TSparMatLL() = default;

  explicit operator bool() const noexcept { return FMat != nullptr; }
  std::int32_t Index() const noexcept { return FRow; }

  TMatEle First() const noexcept;
  TMatEle Diag() const noexcept;
  TMatEle Last() const noexcept;
  bool Deferred() const noexcept;
  // Rows marked Deferred are kept by the ordering until every remaining neighbour of them
  // is Deferred or eliminated. Set by the owner before ComputeOrdering, cleared by it.
  void SetDeferred(bool Value) const noexcept;

  // Links the (unlinked) element E into this row: in front, at the end, or before the
  // first element whose column is greater than or equal to E's.
  void AddFirst(TMatEle E) const;
  void AddLast(TMatEle E) const;
  void InsertByColumn(TMatEle E) const;
  // Finds the element (Row, Col) of this row: found, Value is added (Accumulate) or
  // stored; not found and Create, a new element is inserted by column (Sorted) or put in
  // front. Returns the found or new element, null otherwise.
  TMatEle FindOrAdd(std::int32_t Row, std::int32_t Col, double Value, bool Accumulate, bool Sorted,
                    bool Create) const;

  // V[Col] = Value for each element.
  void ScatterTo(TKyDVector& V) const;
  // Value = V[Col], then V[Col] = 0, for each element.
  void GatherFrom(TKyDVector& V) const;
  void MarkColumns(TKyBVector& B) const;
  void UnmarkColumns(TKyBVector& B) const;
  void ZeroValues() const;
  double SumValues() const;

 private:
  friend class TSparMat;
  TSparMatLL(TSparMat* Mat, std::int32_t Row) noexcept : FMat(Mat), FRow(Row) {}

  TSparMat* FMat = nullptr;
  std::int32_t FRow = 0;
};

// One node of the factorisation path (nodes are kept per row: Next and Prev are row
// numbers, 0 for none).
struct TFPathEle {
  std::int32_t Row = 0;
  std::int32_t Next = 0;
  std::int32_t Prev = 0;
};

class TSparMat {
 public:
  // A pivot whose magnitude is below this is replaced by +PivotTolerance when used.
  static constexpr double PivotTolerance = 1e-7;

  explicit TSparMat(std::int32_t Dim = 0, std::int32_t Kind = 0);
  ~TSparMat();
  TSparMat(const TSparMat&) = delete;
  TSparMat& operator=(const TSparMat&) = delete;

  // ---- Structure ----

  std::int32_t Dim() const noexcept { return FDim; }
  // Grows the matrix to N rows (nothing when N <= Dim); Work, Order and InPath get one zero
  // item per new row when they exist.
  void SetDim(std::int32_t N);
  // Row I (0..Dim); null outside.
  TSparMatLL Row(std::int32_t I) noexcept;

  // A new element that is in no row yet (to be linked with a TSparMatLL operation); null
  // when Row < 1 or Col < 1.
  TMatEle CreateElement(std::int32_t Row, std::int32_t Col, double Value);
  // The element of a handle (TMatEle::Handle) this matrix gave.
  TMatEle Element(std::int32_t Handle) noexcept { return TMatEle(this, Handle); }
  // Grows Dim to Row when Row > Dim; always creates a new element, inserted by column when
  // Sorted, else put in front; no check for an existing (Row, Col). Null when Row < 1 or
  // Col < 1.
  TMatEle AddElement(std::int32_t Row, std::int32_t Col, bool Sorted, double Value);
  // Finds (Row, Col): found, Value is added (Accumulate) or stored; not found and Create, a
  // new element is made (inserted by column when Sorted, else in front). With Create a Row
  // beyond Dim grows the matrix. Returns the found or new element; null when absent and not
  // created or when Row lies outside 1..Dim (without Create) or Col < 1.
  TMatEle SetElement(std::int32_t Row, std::int32_t Col, double Value, bool Accumulate, bool Sorted,
                     bool Create);
  // SetElement at (Row, Col) and at (Col, Row), the two linked as twins. When the first
  // already has a twin, the twin gets the same treatment and the result is null; otherwise
  // the result is the (Col, Row) element. Row = Col sets the one diagonal element.
  TMatEle SetSymmetric(std::int32_t Row, std::int32_t Col, double Value, bool Accumulate, bool Sorted,
                       bool Create);
  TMatEle FindElement(std::int32_t Row, std::int32_t Col) noexcept;
  double GetValue(std::int32_t Row, std::int32_t Col) const noexcept;
  double GetDiagonal(std::int32_t I) const noexcept { return GetValue(I, I); }
  // Every element of rows 1..Dim set to 0 (structure kept).
  void ZeroValues() noexcept;
  // Built, Factored and Transposed set False.
  void ResetFlags() noexcept;
  // Diag of every row = its first element with Col = row; False when some row has none
  // (that row's Diag is left as it was).
  bool LocateDiagonals() noexcept;

  // Number of elements stored in the row lists of rows 1..Dim.
  std::int64_t ElementCount() const noexcept;

  // ---- Elimination order (SparMatOrdering.cpp) ----

  // Chooses the elimination order (Order), adds the fill-in of that order, sorts every row
  // list by the elimination position of its columns, locates the diagonals and clears
  // TwinsLinked. False, with nothing changed, when an element's column lies outside 1..Dim.
  bool ComputeOrdering();
  // Re-sorts every row list by the elimination position of its columns (needs Order).
  void SortRowsByOrder();
  // Elimination order: Order[p] is the row eliminated at position p; null before the first
  // ComputeOrdering.
  const TKyIVector* Order() const noexcept { return FOrder.get(); }

  // ---- Numeric operations ----

  // LU factorisation in place in the elimination order. Returns the number of rows whose
  // final diagonal is below PivotTolerance in magnitude (such pivots are replaced by
  // +PivotTolerance when used), or -1, with nothing changed, when the matrix cannot be
  // factorised: no ordering, a structure changed since the ordering (a new ComputeOrdering
  // is needed), or a row without a diagonal element.
  std::int32_t Factorize();
  // B := solution of L y = B (B indexed 1..Dim). False when there is no ordering or a row
  // has no diagonal element.
  bool ForwardSubstitute(TKyDVector& B);
  // B := solution of U x = B.
  bool BackwardSubstitute(TKyDVector& B);
  // Y[r] = sum over the elements of row r of Value * X[Col], for every row.
  void Multiply(const TKyDVector& X, TKyDVector& Y) const;

  // Adds the elimination-tree path from Row to the root to the factorisation path
  // (ClearPath first when Reset). Rows outside 1..Dim add nothing.
  void AddToPath(std::int32_t Row, bool Reset);
  // AddToPath for each value of List (Reset for the first).
  void BuildPathFromList(const TMathUnitIntegerList& List);
  void ClearPath() noexcept;
  // Forward substitution over the path rows only (BuildPathFromList(List) first when
  // Build). The path must hold every row where B is non-zero.
  bool PathForwardSubstitute(TKyDVector& B, bool Build, const TMathUnitIntegerList* List = nullptr);
  // Backward substitution over the path rows only; only the path entries are valid.
  bool PathBackwardSubstitute(TKyDVector& B);
  // Inspection, for tests and diagnostics: first and last row of the path (0 when empty),
  // the links between its rows and whether a row is on it.
  std::int32_t PathHead() const noexcept { return FPathHead; }
  std::int32_t PathTail() const noexcept { return FPathTail; }
  std::int32_t PathNext(std::int32_t Row) const noexcept;
  std::int32_t PathPrev(std::int32_t Row) const noexcept;
  bool InPath(std::int32_t Row) const noexcept { return FInPath && FInPath->Get(Row); }

  // Pairs every element with the element at its transposed position; sets TwinsLinked.
  void LinkTwins();
  // Transposes in place: with Factored the factors L, U of A become those of A transposed,
  // otherwise the values are exchanged with the twins. Toggles Transposed. Applying it
  // twice restores the matrix. False, with nothing changed but the twins linked, when a
  // factored matrix has a lower-factor element without a twin.
  bool Transpose(bool Factored);

  // Writes the matrix as text (MATLAB "sparse" statements when Name is not empty, else
  // "row col value" columns), one line per element of rows 1..Dim in row-list order,
  // skipping elements of magnitude at most Tolerance when SkipSmall. Lines end with '\n'.
  void WriteToText(std::ostream& Text, const std::string& Name, int Width, int Decimals, bool SkipSmall,
                   double Tolerance) const;

  // ---- Flags ----

  // Valences are counted up to this by the ordering: rows of this valence or more are
  // treated alike, the one placed in their bucket last going first. The standard rule is
  // 75. A larger cap, or 0 for none, orders large meshed networks with much less fill-in
  // (a pure minimum-degree rule) but gives another elimination order.
  static constexpr std::int32_t DefaultValenceCap = 75;
  std::int32_t ValenceCap = DefaultValenceCap;

  // Which rule orders the matrix. The reference rule above (valence buckets with the
  // explicit fill) is kept for small matrices, where it is cheap and its order is the
  // established one. On large meshed networks its capped buckets take high-valence rows in
  // placement order, which multiplies the fill, and building the fill explicitly makes the
  // ordering itself grow with the fill. Large matrices are therefore ordered by approximate
  // minimum degree on the quotient graph (foundation/MinimumDegreeOrdering.h) of the
  // symmetrised pattern, and the fill of that order is added afterwards. Rows marked
  // Deferred are then eliminated after every other row. The two rules give different orders
  // whose solutions differ only by rounding.
  static constexpr std::int32_t KyOrderingAuto = 0;       // reference up to the limit, else scalable
  static constexpr std::int32_t KyOrderingReference = 1;
  static constexpr std::int32_t KyOrderingScalable = 2;
  static constexpr std::int32_t ReferenceOrderingLimit = 2000;  // rows
  std::int32_t OrderingRule = KyOrderingAuto;

  // Set by the owner once it has loaded the values; cleared by ResetFlags.
  bool Built = false;
  // What kind of matrix the owner keeps here; the matrix never reads it.
  std::int32_t Kind = 0;
  bool Factored() const noexcept { return FFactored; }
  // The values must be factorised again (the structure and the values stay).
  void ClearFactored() noexcept { FFactored = false; }
  bool Transposed() const noexcept { return FTransposed; }
  bool TwinsLinked() const noexcept { return FTwinsLinked; }

 private:
  friend class TMatEle;
  friend class TSparMatLL;
  friend class TSparMatOrdering;

  static constexpr std::int32_t kNone = -1;

  // Element storage, by slot. Handles (what TMatEle holds) map to slots and back.
  std::int32_t NewSlot(std::int32_t Row, std::int32_t Col, double Value);
  TMatEle Ref(std::int32_t Slot) noexcept {
    return Slot < 0 ? TMatEle() : TMatEle(this, FHandleOf[static_cast<std::size_t>(Slot)]);
  }
  std::int32_t SlotOf(const TMatEle& E) const noexcept {
    return E.FMat == this && E.FHandle >= 0 ? FSlotOf[static_cast<std::size_t>(E.FHandle)] : kNone;
  }
  bool RowInRange(std::int32_t I) const noexcept { return I >= 1 && I <= FDim; }
  std::int32_t FindSlot(std::int32_t Row, std::int32_t Col) const noexcept;

  // Row list operations on slots.
  void LinkFirst(std::int32_t Row, std::int32_t Slot);
  void LinkLast(std::int32_t Row, std::int32_t Slot);
  void LinkByColumn(std::int32_t Row, std::int32_t Slot);
  std::int32_t FindOrAddSlot(std::int32_t ListRow, std::int32_t Row, std::int32_t Col, double Value,
                             bool Accumulate, bool Sorted, bool Create);
  void StructureChanged() noexcept {
    FFillComplete = false;
    FCompact = false;
    FPlanValid = false;
  }
  // Computes the elimination plan (below) from the compact layout.
  void BuildPlan();
  // The scalable rule: fills Order and adds the fill-in elements of that order.
  void ComputeScalableOrder();

  // Lays the storage out again: the rows of RowSequence in that order, each as one run of
  // slots holding Elements[RowStart[k] .. RowStart[k+1]) (old slots, in list order); the
  // elements of no row follow. Handles, twins, diagonals and lists are carried over.
  void Relayout(const std::vector<std::int32_t>& RowSequence, const std::vector<std::int32_t>& RowStart,
                const std::vector<std::int32_t>& Elements);
  // Makes every row one run of slots in list order (rows in elimination order when there is
  // one), when that is not already so.
  void EnsureCompact();
  // The rows in elimination order when Order is a complete order, else 1..Dim.
  bool OrderIsComplete() const noexcept;
  bool DiagonalsPresent() const noexcept;
  bool SubstitutionReady();

  template <class TAccess>
  void ForwardCore(TAccess B);
  template <class TAccess>
  void BackwardCore(TAccess B);
  void ForwardByPosition(double* Y);
  void BackwardByPosition(double* Y);
  template <class TAccess>
  void PathForwardCore(TAccess B);
  template <class TAccess>
  void PathBackwardCore(TAccess B);

  std::int32_t FDim = 0;

  // Per slot.
  std::vector<std::int32_t> FRowOf;
  std::vector<std::int32_t> FColOf;
  std::vector<double> FVal;
  std::vector<std::int32_t> FNext;
  std::vector<std::int32_t> FTwin;
  std::vector<std::int32_t> FHandleOf;
  std::vector<std::uint8_t> FLinked;  // the element is in a row list
  // Per handle.
  std::vector<std::int32_t> FSlotOf;

  // Per row 0..Dim.
  std::vector<std::int32_t> FFirst;
  std::vector<std::int32_t> FLast;
  std::vector<std::int32_t> FDiag;
  std::vector<std::uint8_t> FDeferred;

  std::unique_ptr<TKyIVector> FOrder;
  std::unique_ptr<TKyDVector> FWork;

  // Factorisation path, nodes by row.
  std::unique_ptr<TKyBVector> FInPath;
  std::vector<TFPathEle> FPathNodes;
  std::int32_t FPathHead = 0;
  std::int32_t FPathTail = 0;

  bool FFactored = false;
  bool FTransposed = false;
  bool FTwinsLinked = false;
  // Order holds every row once (set by ComputeOrdering, cleared when rows are added).
  bool FOrderComplete = false;
  // The last LocateDiagonals found a diagonal in every row (cleared when rows are added).
  bool FDiagonalsFound = false;
  // No element was added or linked since the last ComputeOrdering (its fill is complete).
  bool FFillComplete = false;
  // Every row is one run of slots in list order.
  bool FCompact = true;

  // Elimination plan, used by factorisation and substitution: with the rows laid out in
  // elimination order, the slots of the row at position p are FPosStart[p] ..
  // FPosStart[p+1]-1, its diagonal is FPosDiag[p], and FColPos holds the elimination position
  // of each slot's column. Working by position keeps the work vector accesses of a row close
  // together. Valid while FPlanValid.
  bool FPlanValid = false;
  std::vector<std::int32_t> FPosStart;
  std::vector<std::int32_t> FPosDiag;
  std::vector<std::int32_t> FColPos;
};

// ---- TMatEle accessors ----

inline std::int32_t TMatEle::Row() const noexcept {
  return FMat ? FMat->FRowOf[static_cast<std::size_t>(FMat->SlotOf(*this))] : 0;
}
inline std::int32_t TMatEle::Col() const noexcept {
  return FMat ? FMat->FColOf[static_cast<std::size_t>(FMat->SlotOf(*this))] : 0;
}
inline double TMatEle::Value() const noexcept {
  return FMat ? FMat->FVal[static_cast<std::size_t>(FMat->SlotOf(*this))] : 0.0;
}
inline void TMatEle::SetValue(double Value) const noexcept {
  if (FMat) FMat->FVal[static_cast<std::size_t>(FMat->SlotOf(*this))] = Value;
}
inline TMatEle TMatEle::Twin() const noexcept {
  return FMat ? FMat->Ref(FMat->FTwin[static_cast<std::size_t>(FMat->SlotOf(*this))]) : TMatEle();
}
inline void TMatEle::SetTwin(TMatEle Twin) const noexcept {
  if (FMat) FMat->FTwin[static_cast<std::size_t>(FMat->SlotOf(*this))] = FMat->SlotOf(Twin);
}
inline TMatEle TMatEle::Next() const noexcept {
  return FMat ? FMat->Ref(FMat->FNext[static_cast<std::size_t>(FMat->SlotOf(*this))]) : TMatEle();
}

}  // namespace ky
