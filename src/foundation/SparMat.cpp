/*
 * Keeps a sparse matrix as one linked list per row, factorises it in place and solves with the
 * factors. Elements live in parallel arrays indexed by slot, and a row list is a chain of slots
 * through FNext. Before numerical work the slots are laid out so that each row is one unbroken
 * run, in elimination order, and a plan by elimination position is derived from that. Factorize
 * then overwrites the values with the factors, which the full and the path substitutions read.
 * Order, fill and diagonals must be complete before either step.
 */
#include "foundation/SparMat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <type_traits>
#include <utility>

#include "foundation/SmallContainers.h"

namespace ky {

namespace {

// Right-hand sides: direct access when the vector covers 1..Dim and accepts writes, the
// vector's own Get/Put (zero outside, writes ignored) otherwise.
struct TDirectAccess {
  // Zero-based storage, while rows count from 1. Nothing is range-checked here, so this access is
  // used only after DirectUsable has accepted the vector.
  double* P;
  double Get(std::int32_t I) const noexcept { return P[I - 1]; }
  void Put(std::int32_t I, double V) const noexcept { P[I - 1] = V; }
};

struct TCheckedAccess {
  TKyDVector* V;
  double Get(std::int32_t I) const noexcept { return V->Get(I); }
  void Put(std::int32_t I, double X) const { V->Put(I, X); }
};

bool DirectUsable(const TKyDVector& B, std::int32_t Dim) noexcept {
  // With Dim 0 no entry is ever touched, so missing storage is acceptable.
  return !B.Sorted && B.Count() >= Dim && (Dim == 0 || B.Data() != nullptr);
}

void AppendRightAligned(std::string& Line, std::string_view Text, int Width) {
  // A text longer than Width is appended whole: columns may shift, but no digit is cut off.
  if (Width > static_cast<int>(Text.size())) Line.append(static_cast<std::size_t>(Width) - Text.size(), ' ');
  Line.append(Text);
}

// Fixed notation with Decimals digits ('.' whatever the locale).
std::string FixedText(double V, int Decimals) {
  if (Decimals < 0) Decimals = 0;
  // A double has at most 309 digits before the point, so the 352 extra characters hold them, the
  // sign and the point beside the decimals.
  std::string buf(static_cast<std::size_t>(Decimals) + 352, '\0');
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), V, std::chars_format::fixed, Decimals);
  if (r.ec != std::errc()) return std::string();
  buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
  return buf;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction and storage

TSparMat::TSparMat(std::int32_t Dim, std::int32_t Kind_) : Kind(Kind_) {
  // Entry 0 of the row arrays exists even in an empty matrix: rows count from 1, and Row(0) is a
  // valid list of its own.
  FFirst.assign(1, kNone);
  FLast.assign(1, kNone);
  FDiag.assign(1, kNone);
  FDeferred.assign(1, 0);
  SetDim(Dim);
}

TSparMat::~TSparMat() = default;

void TSparMat::SetDim(std::int32_t N) {
  // The matrix only grows; a smaller or equal N changes nothing.
  if (N <= FDim) return;
  const auto rows = static_cast<std::size_t>(N) + 1;
  FFirst.resize(rows, kNone);
  FLast.resize(rows, kNone);
  FDiag.resize(rows, kNone);
  FDeferred.resize(rows, 0);
  const std::int32_t added = N - FDim;
  // FWork and FInPath are created at full size by Factorize and AddToPath when first needed, so
  // only vectors that exist already are lengthened here.
  for (std::int32_t k = 0; k < added; ++k) {
    if (FWork) FWork->Add(0.0);
    if (FOrder) FOrder->Add(0);
    if (FInPath) FInPath->Add(false);
  }
  if (FInPath) FPathNodes.resize(rows);
  // The new rows have no place in the order and no known diagonal, so order, diagonals and plan
  // must be established again before the next factorisation.
  FOrderComplete = false;
  FDiagonalsFound = false;
  FPlanValid = false;
  FDim = N;
}

TSparMatLL TSparMat::Row(std::int32_t I) noexcept {
  if (I < 0 || I > FDim) return TSparMatLL();
  return TSparMatLL(this, I);
}

// Appends an element to all the parallel arrays without linking it into a row. Slot and handle are
// the same number at first but may part at the next Relayout: the slot is a place in the arrays
// and moves, the handle stays, and FSlotOf and FHandleOf lead from one to the other. An array
// added to this group must grow here and be permuted in Relayout.
std::int32_t TSparMat::NewSlot(std::int32_t Row, std::int32_t Col, double Value) {
  const auto slot = static_cast<std::int32_t>(FRowOf.size());
  const auto handle = static_cast<std::int32_t>(FSlotOf.size());
  FRowOf.push_back(Row);
  FColOf.push_back(Col);
  FVal.push_back(Value);
  FNext.push_back(kNone);
  FTwin.push_back(kNone);
  FHandleOf.push_back(handle);
  FLinked.push_back(0);
  FSlotOf.push_back(slot);
  return slot;
}

// The element belongs to no row list yet, so everything that walks the lists, such as
// ElementCount, ZeroValues and Multiply, passes it over until it is linked.
TMatEle TSparMat::CreateElement(std::int32_t Row, std::int32_t Col, double Value) {
  if (Row < 1 || Col < 1) return TMatEle();
  return Ref(NewSlot(Row, Col, Value));
}

std::int64_t TSparMat::ElementCount() const noexcept {
  std::int64_t n = 0;
  // Walks rows 1..FDim, so elements in the list of row 0 are not counted, and the cost grows with
  // the matrix.
  for (std::int32_t r = 1; r <= FDim; ++r)
    for (std::int32_t s = FFirst[static_cast<std::size_t>(r)]; s != kNone; s = FNext[static_cast<std::size_t>(s)])
      ++n;
  return n;
}

// ---------------------------------------------------------------------------------------
// Row lists

void TSparMat::LinkFirst(std::int32_t Row, std::int32_t Slot) {
  const auto r = static_cast<std::size_t>(Row);
  const auto s = static_cast<std::size_t>(Slot);
  // The old head must be saved in FNext before FFirst is overwritten, or the rest of the list
  // would be lost.
  FNext[s] = FFirst[r];
  FFirst[r] = Slot;
  if (FLast[r] == kNone) FLast[r] = Slot;
  FLinked[s] = 1;
  StructureChanged();
}

void TSparMat::LinkLast(std::int32_t Row, std::int32_t Slot) {
  const auto r = static_cast<std::size_t>(Row);
  // An empty row has no last element to link from; LinkFirst sets both ends.
  if (FLast[r] == kNone) {
    LinkFirst(Row, Slot);
    return;
  }
  const auto s = static_cast<std::size_t>(Slot);
  FNext[static_cast<std::size_t>(FLast[r])] = Slot;
  FNext[s] = kNone;
  FLast[r] = Slot;
  FLinked[s] = 1;
  StructureChanged();
}

// Expects the list to be ascending by column already. The walk stops at the first column not below
// that of the new element: into 2, 5, 9 a 7 goes before the 9, and a second 5 goes before the
// first.
void TSparMat::LinkByColumn(std::int32_t Row, std::int32_t Slot) {
  const auto r = static_cast<std::size_t>(Row);
  const auto s = static_cast<std::size_t>(Slot);
  const std::int32_t col = FColOf[s];
  std::int32_t prev = kNone;
  std::int32_t cur = FFirst[r];
  while (cur != kNone && FColOf[static_cast<std::size_t>(cur)] < col) {
    prev = cur;
    cur = FNext[static_cast<std::size_t>(cur)];
  }
  FNext[s] = cur;
  if (prev == kNone)
    FFirst[r] = Slot;
  else
    FNext[static_cast<std::size_t>(prev)] = Slot;
  // Without a successor the new element is the end of the row; this covers the empty row too.
  if (cur == kNone) FLast[r] = Slot;
  FLinked[s] = 1;
  StructureChanged();
}

std::int32_t TSparMat::FindSlot(std::int32_t Row, std::int32_t Col) const noexcept {
  if (Row < 0 || Row > FDim) return kNone;
  for (std::int32_t s = FFirst[static_cast<std::size_t>(Row)]; s != kNone; s = FNext[static_cast<std::size_t>(s)])
    if (FColOf[static_cast<std::size_t>(s)] == Col) return s;
  return kNone;
}

std::int32_t TSparMat::FindOrAddSlot(std::int32_t ListRow, std::int32_t Row, std::int32_t Col, double Value,
                                     bool Accumulate, bool Sorted, bool Create) {
  for (std::int32_t s = FFirst[static_cast<std::size_t>(ListRow)]; s != kNone;
       s = FNext[static_cast<std::size_t>(s)]) {
    const auto u = static_cast<std::size_t>(s);
    // A list may hold elements whose own row number differs from that of the list, because the
    // link methods of TSparMatLL do not compare the two. So both numbers must match here, whereas
    // FindSlot looks at the column alone.
    if (FColOf[u] == Col && FRowOf[u] == Row) {
      if (Accumulate)
        FVal[u] += Value;
      else
        FVal[u] = Value;
      return s;
    }
  }
  if (!Create || Row < 1 || Col < 1) return kNone;
  const std::int32_t s = NewSlot(Row, Col, Value);
  if (Sorted)
    LinkByColumn(ListRow, s);
  else
    LinkFirst(ListRow, s);
  return s;
}

TMatEle TSparMatLL::First() const noexcept {
  return FMat ? FMat->Ref(FMat->FFirst[static_cast<std::size_t>(FRow)]) : TMatEle();
}
TMatEle TSparMatLL::Diag() const noexcept {
  return FMat ? FMat->Ref(FMat->FDiag[static_cast<std::size_t>(FRow)]) : TMatEle();
}
TMatEle TSparMatLL::Last() const noexcept {
  return FMat ? FMat->Ref(FMat->FLast[static_cast<std::size_t>(FRow)]) : TMatEle();
}
bool TSparMatLL::Deferred() const noexcept {
  return FMat && FMat->FDeferred[static_cast<std::size_t>(FRow)] != 0;
}
void TSparMatLL::SetDeferred(bool Value) const noexcept {
  if (FMat) FMat->FDeferred[static_cast<std::size_t>(FRow)] = Value ? 1 : 0;
}

// An element can be linked into one row list only once; a second link would tie two lists
// together or close a cycle, so it is refused.
void TSparMatLL::AddFirst(TMatEle E) const {
  if (!FMat) return;
  const std::int32_t s = FMat->SlotOf(E);
  if (s == TSparMat::kNone || FMat->FLinked[static_cast<std::size_t>(s)]) return;
  FMat->LinkFirst(FRow, s);
}
void TSparMatLL::AddLast(TMatEle E) const {
  if (!FMat) return;
  const std::int32_t s = FMat->SlotOf(E);
  if (s == TSparMat::kNone || FMat->FLinked[static_cast<std::size_t>(s)]) return;
  FMat->LinkLast(FRow, s);
}
void TSparMatLL::InsertByColumn(TMatEle E) const {
  if (!FMat) return;
  const std::int32_t s = FMat->SlotOf(E);
  if (s == TSparMat::kNone || FMat->FLinked[static_cast<std::size_t>(s)]) return;
  FMat->LinkByColumn(FRow, s);
}

TMatEle TSparMatLL::FindOrAdd(std::int32_t Row, std::int32_t Col, double Value, bool Accumulate, bool Sorted,
                              bool Create) const {
  if (!FMat) return TMatEle();
  return FMat->Ref(FMat->FindOrAddSlot(FRow, Row, Col, Value, Accumulate, Sorted, Create));
}

void TSparMatLL::ScatterTo(TKyDVector& V) const {
  if (!FMat) return;
  for (std::int32_t s = FMat->FFirst[static_cast<std::size_t>(FRow)]; s != TSparMat::kNone;
       s = FMat->FNext[static_cast<std::size_t>(s)])
    V.Put(FMat->FColOf[static_cast<std::size_t>(s)], FMat->FVal[static_cast<std::size_t>(s)]);
}

// The counterpart of ScatterTo: takes the values of the row back from the dense vector and clears
// just the places it used, so the same vector can serve the next row without a full clear. If a
// column occurs twice in the row, the first element gets the value and the second gets 0.
void TSparMatLL::GatherFrom(TKyDVector& V) const {
  if (!FMat) return;
  for (std::int32_t s = FMat->FFirst[static_cast<std::size_t>(FRow)]; s != TSparMat::kNone;
       s = FMat->FNext[static_cast<std::size_t>(s)]) {
    const std::int32_t c = FMat->FColOf[static_cast<std::size_t>(s)];
    FMat->FVal[static_cast<std::size_t>(s)] = V.Get(c);
    V.Put(c, 0.0);
  }
}

void TSparMatLL::MarkColumns(TKyBVector& B) const {
  if (!FMat) return;
  for (std::int32_t s = FMat->FFirst[static_cast<std::size_t>(FRow)]; s != TSparMat::kNone;
       s = FMat->FNext[static_cast<std::size_t>(s)])
    B.Put(FMat->FColOf[static_cast<std::size_t>(s)], true);
}

// Undoes MarkColumns by walking the same row, so the cost follows the length of the row. The row
// must still hold the columns that were marked.
void TSparMatLL::UnmarkColumns(TKyBVector& B) const {
  if (!FMat) return;
  for (std::int32_t s = FMat->FFirst[static_cast<std::size_t>(FRow)]; s != TSparMat::kNone;
       s = FMat->FNext[static_cast<std::size_t>(s)])
    B.Put(FMat->FColOf[static_cast<std::size_t>(s)], false);
}

void TSparMatLL::ZeroValues() const {
  if (!FMat) return;
  for (std::int32_t s = FMat->FFirst[static_cast<std::size_t>(FRow)]; s != TSparMat::kNone;
       s = FMat->FNext[static_cast<std::size_t>(s)])
    FMat->FVal[static_cast<std::size_t>(s)] = 0.0;
}

double TSparMatLL::SumValues() const {
  double sum = 0.0;
  if (!FMat) return sum;
  for (std::int32_t s = FMat->FFirst[static_cast<std::size_t>(FRow)]; s != TSparMat::kNone;
       s = FMat->FNext[static_cast<std::size_t>(s)])
    sum += FMat->FVal[static_cast<std::size_t>(s)];
  return sum;
}

// ---------------------------------------------------------------------------------------
// Elements by position

TMatEle TSparMat::AddElement(std::int32_t Row, std::int32_t Col, bool Sorted, double Value) {
  if (Row < 1 || Col < 1) return TMatEle();
  // Rows are added on demand, columns are not: a column beyond FDim does not enlarge the matrix.
  if (Row > FDim) SetDim(Row);
  // There is no search for an existing element, so a position added twice has two elements. In
  // either mode the newer one stands before the older, and FindSlot returns the newer.
  const std::int32_t s = NewSlot(Row, Col, Value);
  if (Sorted)
    LinkByColumn(Row, s);
  else
    LinkFirst(Row, s);
  return Ref(s);
}

TMatEle TSparMat::SetElement(std::int32_t Row, std::int32_t Col, double Value, bool Accumulate, bool Sorted,
                             bool Create) {
  // Grows only when an element can really be created, so that a plain lookup or a refused column
  // does not enlarge the matrix.
  if (Create && Row > FDim && Col >= 1) SetDim(Row);
  if (!RowInRange(Row)) return TMatEle();
  return Ref(FindOrAddSlot(Row, Row, Col, Value, Accumulate, Sorted, Create));
}

// Writes Value at (Row, Col) and (Col, Row) and ties the two elements as twins. Once they are
// tied, a further call reaches the second element through its twin instead of searching the other
// row, and it returns an empty element; otherwise the element at (Col, Row) is returned. A
// diagonal position is written once, so accumulating does not count it twice.
TMatEle TSparMat::SetSymmetric(std::int32_t Row, std::int32_t Col, double Value, bool Accumulate, bool Sorted,
                               bool Create) {
  if (Row == Col) return SetElement(Row, Col, Value, Accumulate, Sorted, Create);
  const TMatEle e1 = SetElement(Row, Col, Value, Accumulate, Sorted, Create);
  if (e1) {
    const TMatEle twin = e1.Twin();
    if (twin) {
      twin.SetValue(Accumulate ? twin.Value() + Value : Value);
      twin.SetTwin(e1);
      return TMatEle();
    }
  }
  const TMatEle e2 = SetElement(Col, Row, Value, Accumulate, Sorted, Create);
  if (e2) e2.SetTwin(e1);
  if (e1) e1.SetTwin(e2);
  return e2;
}

TMatEle TSparMat::FindElement(std::int32_t Row, std::int32_t Col) noexcept {
  if (!RowInRange(Row)) return TMatEle();
  return Ref(FindSlot(Row, Col));
}

double TSparMat::GetValue(std::int32_t Row, std::int32_t Col) const noexcept {
  if (!RowInRange(Row)) return 0.0;
  const std::int32_t s = FindSlot(Row, Col);
  // A position without an element reads as zero.
  return s == kNone ? 0.0 : FVal[static_cast<std::size_t>(s)];
}

// Only the values are reset. Elements, links, order and plan stay, so the same structure can be
// filled again.
void TSparMat::ZeroValues() noexcept {
  for (std::int32_t r = 1; r <= FDim; ++r)
    for (std::int32_t s = FFirst[static_cast<std::size_t>(r)]; s != kNone; s = FNext[static_cast<std::size_t>(s)])
      FVal[static_cast<std::size_t>(s)] = 0.0;
}

void TSparMat::ResetFlags() noexcept {
  Built = false;
  FFactored = false;
  FTransposed = false;
}

bool TSparMat::LocateDiagonals() noexcept {
  bool all = true;
  for (std::int32_t r = 1; r <= FDim; ++r) {
    const std::int32_t s = FindSlot(r, r);
    // The loop goes on after a miss, so each diagonal that exists is recorded; the flag becomes
    // true only if none is missing.
    if (s == kNone)
      all = false;
    else
      FDiag[static_cast<std::size_t>(r)] = s;
  }
  FDiagonalsFound = all;
  return all;
}

bool TSparMat::DiagonalsPresent() const noexcept { return FDiagonalsFound || FDim == 0; }

bool TSparMat::OrderIsComplete() const noexcept {
  return FOrder && FOrderComplete && FOrder->Count() == FDim;
}

// ---------------------------------------------------------------------------------------
// Layout

void TSparMat::Relayout(const std::vector<std::int32_t>& RowSequence, const std::vector<std::int32_t>& RowStart,
                        const std::vector<std::int32_t>& Elements) {
  const std::size_t n = FRowOf.size();
  // newSlot leads from old to new slots, oldOf from new to old. With 5 elements and Elements = 4,
  // 1, 3, these slots become 0, 1, 2.
  std::vector<std::int32_t> newSlot(n, kNone);
  std::vector<std::int32_t> oldOf;
  oldOf.reserve(n);
  for (const std::int32_t s : Elements) {
    newSlot[static_cast<std::size_t>(s)] = static_cast<std::int32_t>(oldOf.size());
    oldOf.push_back(s);
  }
  // Elements in no row list go to the end, since their handles must keep working. In the example
  // above the unlisted 0 and 2 become 3 and 4.
  for (std::size_t s = 0; s < n; ++s)
    if (newSlot[s] == kNone) {
      newSlot[s] = static_cast<std::int32_t>(oldOf.size());
      oldOf.push_back(static_cast<std::int32_t>(s));
    }

  auto permute = [&](auto& v) {
    std::remove_reference_t<decltype(v)> w(n);
    for (std::size_t k = 0; k < n; ++k) w[k] = v[static_cast<std::size_t>(oldOf[k])];
    v.swap(w);
  };
  permute(FRowOf);
  permute(FColOf);
  permute(FVal);
  permute(FHandleOf);
  permute(FLinked);
  permute(FTwin);
  // FTwin holds slots as its contents, so after its entries have moved the numbers in them must be
  // translated as well. FDiag is indexed by row and needs the translation only.
  for (auto& t : FTwin)
    if (t != kNone) t = newSlot[static_cast<std::size_t>(t)];
  // FHandleOf has moved with the elements; turning it round again gives each handle its new slot.
  for (std::size_t k = 0; k < n; ++k) FSlotOf[static_cast<std::size_t>(FHandleOf[k])] = static_cast<std::int32_t>(k);
  for (auto& d : FDiag)
    if (d != kNone) d = newSlot[static_cast<std::size_t>(d)];

  // The chains are rebuilt from the runs alone: row RowSequence[k] takes the slots from
  // RowStart[k] up to, but not including, RowStart[k + 1]. A row left out of RowSequence would
  // keep old slot numbers in FFirst and FLast, so the caller must name all rows, 0 included.
  std::fill(FNext.begin(), FNext.end(), kNone);
  for (std::size_t k = 0; k < RowSequence.size(); ++k) {
    const auto r = static_cast<std::size_t>(RowSequence[k]);
    const std::int32_t a = RowStart[k];
    const std::int32_t b = RowStart[k + 1];
    if (a == b) {
      FFirst[r] = FLast[r] = kNone;
      continue;
    }
    FFirst[r] = a;
    FLast[r] = b - 1;
    for (std::int32_t s = a; s + 1 < b; ++s) FNext[static_cast<std::size_t>(s)] = s + 1;
  }
  FCompact = true;
  // The plan stores slots and is out of date after a move.
  FPlanValid = false;
}

// Lays the rows out one behind the other, each in its list order: row 0 first, then the others in
// elimination order if that is complete, else by number. Afterwards the elements of row r fill the
// slots FFirst[r]..FLast[r] and can be walked by counting up, which the factorisation and the
// substitutions rely on.
void TSparMat::EnsureCompact() {
  if (FCompact) return;
  std::vector<std::int32_t> rows;
  rows.reserve(static_cast<std::size_t>(FDim) + 1);
  rows.push_back(0);
  if (OrderIsComplete()) {
    const std::int32_t* ord = FOrder->Data();
    for (std::int32_t p = 0; p < FDim; ++p) rows.push_back(ord[p]);
  } else {
    for (std::int32_t r = 1; r <= FDim; ++r) rows.push_back(r);
  }
  std::vector<std::int32_t> start;
  start.reserve(rows.size() + 1);
  std::vector<std::int32_t> elements;
  elements.reserve(FRowOf.size());
  for (const std::int32_t r : rows) {
    start.push_back(static_cast<std::int32_t>(elements.size()));
    for (std::int32_t s = FFirst[static_cast<std::size_t>(r)]; s != kNone; s = FNext[static_cast<std::size_t>(s)])
      elements.push_back(s);
  }
  // One start more than there are rows, so the last row has an end as well.
  start.push_back(static_cast<std::int32_t>(elements.size()));
  Relayout(rows, start, elements);
}

// ---------------------------------------------------------------------------------------
// Factorisation and substitution

void TSparMat::BuildPlan() {
  EnsureCompact();
  const std::int32_t* ord = FOrder->Data();
  // The rows must follow one another in elimination order; lay them out again if not.
  for (std::int32_t p = 1; p < FDim; ++p)
    if (FFirst[static_cast<std::size_t>(ord[p])] != FLast[static_cast<std::size_t>(ord[p - 1])] + 1) {
      // EnsureCompact returns at once while FCompact is set, so it must be cleared to force the
      // new layout. This is needed, for example, when the rows were laid out by number before the
      // order was complete.
      FCompact = false;
      EnsureCompact();
      break;
    }
  const auto dim = static_cast<std::size_t>(FDim);
  // Turns a row number into its elimination position: the order 2, 3, 1 gives pos[2] = 1, pos[3] =
  // 2 and pos[1] = 3.
  std::vector<std::int32_t> pos(dim + 1, 0);
  FPosStart.assign(dim + 2, 0);
  FPosDiag.assign(dim + 1, kNone);
  for (std::size_t p = 1; p <= dim; ++p) {
    const auto r = static_cast<std::size_t>(ord[p - 1]);
    pos[r] = static_cast<std::int32_t>(p);
    FPosStart[p] = FFirst[r];
    FPosDiag[p] = FDiag[r];
  }
  // The extra entry closes the last row, so the row at position p ends just before FPosStart[p +
  // 1] for each p.
  FPosStart[dim + 1] = dim == 0 ? 0 : FLast[static_cast<std::size_t>(ord[dim - 1])] + 1;
  FColPos.assign(FColOf.size(), 0);
  if (dim > 0)
    for (std::int32_t s = FPosStart[1]; s < FPosStart[dim + 1]; ++s) {
      const std::int32_t c = FColOf[static_cast<std::size_t>(s)];
      // Position 0 stands for a column outside 1..FDim; no row has it.
      FColPos[static_cast<std::size_t>(s)] = c >= 1 && c <= FDim ? pos[static_cast<std::size_t>(c)] : 0;
    }
  FPlanValid = true;
}

// LU factorisation in place, row by row. The multipliers replace the elements left of the diagonal
// and the upper factor replaces the rest; the diagonal of the lower factor is 1 and is not stored.
// Returns -1 when order, fill or diagonals are not complete, otherwise the number of pivots below
// PivotTolerance. The matrix values are gone afterwards, so they must be set anew before another
// call.
std::int32_t TSparMat::Factorize() {
  if (!OrderIsComplete() || !FFillComplete || !DiagonalsPresent()) return -1;
  if (!FPlanValid) BuildPlan();
  if (FDim == 0) {
    FFactored = true;
    return 0;
  }
  if (!FWork) FWork = std::make_unique<TKyDVector>(TKyDVector::CreateFilled(FDim));
  double* w = FWork->Data() - 1;  // by elimination position, 1-based
  const std::int32_t* colPos = FColPos.data();
  double* val = FVal.data();
  const std::int32_t* start = FPosStart.data();
  const std::int32_t* diag = FPosDiag.data();

  std::int32_t tiny = 0;
  for (std::int32_t p = 1; p <= FDim; ++p) {
    const std::int32_t a = start[p];
    const std::int32_t b = start[p + 1];
    const std::int32_t dp = diag[p];
    for (std::int32_t s = a; s < b; ++s) w[colPos[s]] = val[s];
    // The elements left of the diagonal must stand in elimination order: w[k] is final only when
    // the rows of all earlier positions have been subtracted.
    for (std::int32_t s = a; s < dp; ++s) {
      const std::int32_t k = colPos[s];
      const std::int32_t dk = diag[k];
      // A pivot close to zero is replaced when a later row first divides by it, by the positive
      // tolerance whatever its sign was.
      if (std::fabs(val[dk]) < PivotTolerance) val[dk] = PivotTolerance;
      // For the rows (4, 2) and (2, 3), the second row gets m = 2 / 4 = 0.5 and its pivot becomes
      // 3 - 0.5 * 2 = 2.
      const double m = w[k] / val[dk];
      w[k] = m;
      const std::int32_t e = start[k + 1];
      // This is why the fill must be complete: an update for a column that has no element in row p
      // would land in w and never be copied back into the row.
      for (std::int32_t t = dk + 1; t < e; ++t) w[colPos[t]] -= m * val[t];
    }
    for (std::int32_t s = a; s < b; ++s) {
      val[s] = w[colPos[s]];
      w[colPos[s]] = 0.0;
    }
    // Counted when the row itself is finished, so each pivot counts once however many rows divide
    // by it. A small pivot that no later row divides by stays as it is until a backward
    // substitution replaces it.
    if (std::fabs(val[dp]) < PivotTolerance) ++tiny;
  }
  FFactored = true;
  return tiny;
}

// Checks the same conditions as Factorize and renews the plan if the layout has changed. FFactored
// is not consulted: the caller must have factorised first, or plain matrix values would be used as
// factors.
bool TSparMat::SubstitutionReady() {
  if (!OrderIsComplete() || !FFillComplete || !DiagonalsPresent()) return false;
  if (!FPlanValid) BuildPlan();
  return true;
}

// Row-by-row substitutions through the vector's own Get/Put (a right-hand side that does
// not cover every row).
template <class TAccess>
void TSparMat::ForwardCore(TAccess B) {
  const std::int32_t* col = FColOf.data();
  const double* val = FVal.data();
  const std::int32_t* ord = FOrder->Data();
  for (std::int32_t p = 0; p < FDim; ++p) {
    const std::int32_t r = ord[p];
    const std::int32_t dr = FDiag[static_cast<std::size_t>(r)];
    double s = B.Get(r);
    // The elements before the diagonal belong to rows eliminated earlier, whose results already
    // stand in B. Counting t up is valid only on the compact layout. Nothing is divided, as the
    // lower factor has a diagonal of 1.
    for (std::int32_t t = FFirst[static_cast<std::size_t>(r)]; t < dr; ++t) s = s - B.Get(col[t]) * val[t];
    B.Put(r, s);
  }
}

template <class TAccess>
void TSparMat::BackwardCore(TAccess B) {
  const std::int32_t* col = FColOf.data();
  double* val = FVal.data();
  const std::int32_t* ord = FOrder->Data();
  // Goes backwards because each row needs the results of the rows eliminated after it.
  for (std::int32_t p = FDim - 1; p >= 0; --p) {
    const std::int32_t r = ord[p];
    const std::int32_t dr = FDiag[static_cast<std::size_t>(r)];
    const std::int32_t e = FLast[static_cast<std::size_t>(r)] + 1;
    double s = B.Get(r);
    for (std::int32_t t = dr + 1; t < e; ++t) s = s - B.Get(col[t]) * val[t];
    // The replacement is written into the stored factor, so later solves use the same pivot.
    if (std::fabs(val[dr]) < PivotTolerance) val[dr] = PivotTolerance;
    B.Put(r, s / val[dr]);
  }
}

// The same on a copy of the right-hand side held by elimination position (Y, 1-based).
void TSparMat::ForwardByPosition(double* Y) {
  const std::int32_t* colPos = FColPos.data();
  const double* val = FVal.data();
  const std::int32_t* start = FPosStart.data();
  const std::int32_t* diag = FPosDiag.data();
  for (std::int32_t p = 1; p <= FDim; ++p) {
    double s = Y[p];
    // Both callers pass a zero-filled vector and set entries 1..FDim, so Y[0] is 0 and an element
    // with column position 0 adds nothing.
    for (std::int32_t t = start[p]; t < diag[p]; ++t) s = s - Y[colPos[t]] * val[t];
    Y[p] = s;
  }
}

void TSparMat::BackwardByPosition(double* Y) {
  const std::int32_t* colPos = FColPos.data();
  double* val = FVal.data();
  const std::int32_t* start = FPosStart.data();
  const std::int32_t* diag = FPosDiag.data();
  for (std::int32_t p = FDim; p >= 1; --p) {
    const std::int32_t dp = diag[p];
    double s = Y[p];
    for (std::int32_t t = dp + 1; t < start[p + 1]; ++t) s = s - Y[colPos[t]] * val[t];
    if (std::fabs(val[dp]) < PivotTolerance) val[dp] = PivotTolerance;
    // With the factors 4, 2 and 0.5, 2 of the rows (4, 2) and (2, 3), the right-hand side 8, 8
    // becomes 8, 4 in the forward step. Here it gives 4 / 2 = 2 and then (8 - 2 * 2) / 4 = 1.
    Y[p] = s / val[dp];
  }
}

bool TSparMat::ForwardSubstitute(TKyDVector& B) {
  if (!SubstitutionReady()) return false;
  if (FDim == 0) return true;
  // A vector that is sorted or shorter than the matrix cannot be indexed directly and is solved in
  // place through Get and Put.
  if (!DirectUsable(B, FDim)) {
    ForwardCore(TCheckedAccess{&B});
    return true;
  }
  std::vector<double> y(static_cast<std::size_t>(FDim) + 1);
  const std::int32_t* ord = FOrder->Data();
  double* b = B.Data() - 1;
  // Reordering once spares the inner loop the detour through the order. For the order 2, 3, 1 the
  // copy holds b[2], b[3], b[1]; the result goes back by the same mapping.
  for (std::int32_t p = 1; p <= FDim; ++p) y[static_cast<std::size_t>(p)] = b[ord[p - 1]];
  ForwardByPosition(y.data());
  for (std::int32_t p = 1; p <= FDim; ++p) b[ord[p - 1]] = y[static_cast<std::size_t>(p)];
  return true;
}

// Expects in B the result of ForwardSubstitute; the two calls in that order turn a right-hand side
// into the solution. On false, B is unchanged.
bool TSparMat::BackwardSubstitute(TKyDVector& B) {
  if (!SubstitutionReady()) return false;
  if (FDim == 0) return true;
  if (!DirectUsable(B, FDim)) {
    BackwardCore(TCheckedAccess{&B});
    return true;
  }
  std::vector<double> y(static_cast<std::size_t>(FDim) + 1);
  const std::int32_t* ord = FOrder->Data();
  double* b = B.Data() - 1;
  for (std::int32_t p = 1; p <= FDim; ++p) y[static_cast<std::size_t>(p)] = b[ord[p - 1]];
  BackwardByPosition(y.data());
  for (std::int32_t p = 1; p <= FDim; ++p) b[ord[p - 1]] = y[static_cast<std::size_t>(p)];
  return true;
}

// Multiplies with the values as they are stored, which are the factors once Factorize has run. X
// and Y must be different vectors, because rows written early would otherwise be read by later
// ones.
void TSparMat::Multiply(const TKyDVector& X, TKyDVector& Y) const {
  auto row = [&](std::int32_t r) {
    double sum = 0.0;
    for (std::int32_t s = FFirst[static_cast<std::size_t>(r)]; s != kNone; s = FNext[static_cast<std::size_t>(s)])
      sum += FVal[static_cast<std::size_t>(s)] * X.Get(FColOf[static_cast<std::size_t>(s)]);
    Y.Put(r, sum);
  };
  // The order decides only the sequence in which the rows are visited, not the result.
  if (OrderIsComplete()) {
    for (std::int32_t p = 1; p <= FDim; ++p) row(FOrder->Get(p));
  } else {
    for (std::int32_t r = 1; r <= FDim; ++r) row(r);
  }
}

// ---------------------------------------------------------------------------------------
// Factorisation path

std::int32_t TSparMat::PathNext(std::int32_t Row) const noexcept {
  // 0 can mean "no neighbour" because rows on the path count from 1.
  return FInPath && RowInRange(Row) ? FPathNodes[static_cast<std::size_t>(Row)].Next : 0;
}
std::int32_t TSparMat::PathPrev(std::int32_t Row) const noexcept {
  return FInPath && RowInRange(Row) ? FPathNodes[static_cast<std::size_t>(Row)].Prev : 0;
}

// Visits only the rows on the path, so the cost does not depend on the dimension. Next has to be
// read before the node is reset.
void TSparMat::ClearPath() noexcept {
  if (FInPath) {
    bool* in = FInPath->Data() - 1;
    std::int32_t r = FPathHead;
    while (r != 0) {
      TFPathEle& node = FPathNodes[static_cast<std::size_t>(r)];
      const std::int32_t next = node.Next;
      in[r] = false;
      node = TFPathEle();
      r = next;
    }
  }
  FPathHead = FPathTail = 0;
}

// Adds the rows reached from Row: the element that follows the diagonal of a row names the next
// row, and so on until a row has no such element. This needs row lists in elimination order, with
// the diagonals located beforehand. The rows form a segment that is then put in front of the
// existing path.
void TSparMat::AddToPath(std::int32_t Row, bool Reset) {
  if (!FInPath) {
    FInPath = std::make_unique<TKyBVector>(TKyBVector::CreateFilled(FDim));
    FPathNodes.assign(static_cast<std::size_t>(FDim) + 1, TFPathEle());
  }
  if (Reset) ClearPath();
  if (!RowInRange(Row)) return;
  bool* in = FInPath->Data() - 1;
  std::int32_t segFirst = 0;
  std::int32_t segLast = 0;
  std::int32_t e = FDiag[static_cast<std::size_t>(Row)];
  while (e != kNone) {
    const std::int32_t c = FColOf[static_cast<std::size_t>(e)];
    // A row already on the path ends the walk, because the rows that follow it were linked when it
    // was added.
    if (c < 1 || c > FDim || in[c]) break;
    TFPathEle& node = FPathNodes[static_cast<std::size_t>(c)];
    node.Row = c;
    node.Next = 0;
    node.Prev = segLast;
    if (segLast != 0)
      FPathNodes[static_cast<std::size_t>(segLast)].Next = c;
    else
      segFirst = c;
    segLast = c;
    in[c] = true;
    // The tail moves only while the path is still empty; later segments go in front and leave it
    // alone.
    if (FPathHead == 0) FPathTail = c;
    const std::int32_t d = FDiag[static_cast<std::size_t>(c)];
    e = d == kNone ? kNone : FNext[static_cast<std::size_t>(d)];
  }
  if (FPathHead != 0 && segLast != 0) {
    // Putting the segment in front keeps each row ahead of the rows it leads to. If 1 leads to 4
    // and 4 to 6, starting at 1 gives 1, 4, 6; adding 3, which also leads to 4, gives 3, 1, 4, 6.
    FPathNodes[static_cast<std::size_t>(segLast)].Next = FPathHead;
    FPathNodes[static_cast<std::size_t>(FPathHead)].Prev = segLast;
  }
  if (segFirst != 0) FPathHead = segFirst;
}

void TSparMat::BuildPathFromList(const TMathUnitIntegerList& List) {
  // The first value clears the old path and the others extend the new one. With an empty list
  // AddToPath is not called, so the old path stays.
  bool reset = true;
  for (const TMathUnitIntegerListElement* e = List.Head(); e != nullptr; e = e->Next) {
    AddToPath(e->Value, reset);
    reset = false;
  }
}

template <class TAccess>
void TSparMat::PathForwardCore(TAccess B) {
  const std::int32_t* col = FColOf.data();
  const double* val = FVal.data();
  const bool* in = FInPath->Data() - 1;
  // Only rows on the path are computed, and elements in other columns are skipped. The path must
  // therefore cover each row where B is not zero, or its contribution is missed.
  for (std::int32_t r = FPathHead; r != 0; r = FPathNodes[static_cast<std::size_t>(r)].Next) {
    const std::int32_t dr = FDiag[static_cast<std::size_t>(r)];
    for (std::int32_t t = FFirst[static_cast<std::size_t>(r)]; t < dr; ++t)
      if (in[col[t]]) B.Put(r, B.Get(r) - B.Get(col[t]) * val[t]);
  }
}

template <class TAccess>
void TSparMat::PathBackwardCore(TAccess B) {
  const std::int32_t* col = FColOf.data();
  double* val = FVal.data();
  const bool* in = FInPath->Data() - 1;
  // Runs from the tail along Prev, the reverse of the forward step. Only the path rows of B
  // receive solution values; the other entries stay as they were.
  for (std::int32_t r = FPathTail; r != 0; r = FPathNodes[static_cast<std::size_t>(r)].Prev) {
    const std::int32_t dr = FDiag[static_cast<std::size_t>(r)];
    const std::int32_t e = FLast[static_cast<std::size_t>(r)] + 1;
    for (std::int32_t t = dr + 1; t < e; ++t)
      if (in[col[t]]) B.Put(r, B.Get(r) - B.Get(col[t]) * val[t]);
    if (std::fabs(val[dr]) < PivotTolerance) val[dr] = PivotTolerance;
    B.Put(r, B.Get(r) / val[dr]);
  }
}

bool TSparMat::PathForwardSubstitute(TKyDVector& B, bool Build, const TMathUnitIntegerList* List) {
  // The path can be built before the layout is brought up to date, because it holds row numbers
  // and not slots.
  if (Build && List) BuildPathFromList(*List);
  if (!SubstitutionReady()) return false;
  // Without a path there is nothing to compute: B is unchanged and the call still succeeds.
  if (!FInPath || FPathHead == 0) return true;
  if (DirectUsable(B, FDim))
    PathForwardCore(TDirectAccess{B.Data()});
  else
    PathForwardCore(TCheckedAccess{&B});
  return true;
}

bool TSparMat::PathBackwardSubstitute(TKyDVector& B) {
  if (!SubstitutionReady()) return false;
  if (!FInPath || FPathTail == 0) return true;
  if (DirectUsable(B, FDim))
    PathBackwardCore(TDirectAccess{B.Data()});
  else
    PathBackwardCore(TCheckedAccess{&B});
  return true;
}

// ---------------------------------------------------------------------------------------
// Twins and transposition

void TSparMat::LinkTwins() {
  // All ties are made anew, those set by SetSymmetric included.
  std::fill(FTwin.begin(), FTwin.end(), kNone);
  const auto rows = static_cast<std::size_t>(FDim) + 1;
  // For every column i, the first element (c, i) of each row c, by the columns' buckets.
  std::vector<std::int32_t> seen(rows, 0);
  std::vector<std::int32_t> start(rows + 1, 0);
  for (std::int32_t c = 1; c <= FDim; ++c)
    for (std::int32_t s = FFirst[static_cast<std::size_t>(c)]; s != kNone; s = FNext[static_cast<std::size_t>(s)]) {
      const std::int32_t i = FColOf[static_cast<std::size_t>(s)];
      // seen[i] == c means that row c has already supplied its element for column i, so a repeated
      // position counts once. Counting one place further on lets the running sums below turn
      // start[i] and start[i + 1] into the bounds of the bucket for column i.
      if (i <= FDim && seen[static_cast<std::size_t>(i)] != c) {
        seen[static_cast<std::size_t>(i)] = c;
        ++start[static_cast<std::size_t>(i) + 1];
      }
    }
  for (std::size_t i = 1; i <= rows; ++i) start[i] += start[i - 1];
  std::vector<std::int32_t> bucketRow(static_cast<std::size_t>(start[rows]));
  std::vector<std::int32_t> bucketSlot(static_cast<std::size_t>(start[rows]));
  // fillAt advances while the buckets are filled; start must keep the bounds for the last loop.
  std::vector<std::int32_t> fillAt(start.begin(), start.end() - 1);
  // The second pass has to pick exactly the elements that were counted, so it repeats the same
  // test from a cleared seen.
  std::fill(seen.begin(), seen.end(), 0);
  for (std::int32_t c = 1; c <= FDim; ++c)
    for (std::int32_t s = FFirst[static_cast<std::size_t>(c)]; s != kNone; s = FNext[static_cast<std::size_t>(s)]) {
      const std::int32_t i = FColOf[static_cast<std::size_t>(s)];
      if (i <= FDim && seen[static_cast<std::size_t>(i)] != c) {
        seen[static_cast<std::size_t>(i)] = c;
        const auto at = static_cast<std::size_t>(fillAt[static_cast<std::size_t>(i)]++);
        bucketRow[at] = c;
        bucketSlot[at] = s;
      }
    }
  // Row by row, each element (i, c) without a twin takes the first (c, i) of row c.
  std::vector<std::int32_t> lookup(rows, kNone);
  for (std::int32_t i = 1; i <= FDim; ++i) {
    const auto a = static_cast<std::size_t>(start[static_cast<std::size_t>(i)]);
    const auto b = static_cast<std::size_t>(start[static_cast<std::size_t>(i) + 1]);
    // While row i is handled, lookup[c] is the slot of (c, i), so each element (i, c) finds its
    // partner in one step. A diagonal element finds itself and becomes its own twin.
    for (std::size_t k = a; k < b; ++k) lookup[static_cast<std::size_t>(bucketRow[k])] = bucketSlot[k];
    for (std::int32_t s = FFirst[static_cast<std::size_t>(i)]; s != kNone; s = FNext[static_cast<std::size_t>(s)]) {
      if (FTwin[static_cast<std::size_t>(s)] != kNone) continue;
      const std::int32_t c = FColOf[static_cast<std::size_t>(s)];
      if (c > FDim) continue;
      const std::int32_t t = lookup[static_cast<std::size_t>(c)];
      if (t == kNone) continue;
      FTwin[static_cast<std::size_t>(s)] = t;
      FTwin[static_cast<std::size_t>(t)] = s;
    }
    // Clearing only the places that were set keeps the total work proportional to rows and
    // elements.
    for (std::size_t k = a; k < b; ++k) lookup[static_cast<std::size_t>(bucketRow[k])] = kNone;
  }
  FTwinsLinked = true;
}

// Transposes by exchanging values between twins. Links, columns and slots do not move, so the
// order and the plan stay usable. Factored_ tells whether the values are factors or plain matrix
// values, which need different treatment.
bool TSparMat::Transpose(bool Factored_) {
  if (!FTwinsLinked) LinkTwins();
  if (Factored_) {
    if (!OrderIsComplete() || !DiagonalsPresent()) return false;
    for (std::int32_t r = 1; r <= FDim; ++r) {
      const std::int32_t dr = FDiag[static_cast<std::size_t>(r)];
      // The twins are checked before the first value changes, so a false result leaves the values
      // and FTransposed as they were.
      for (std::int32_t s = FFirst[static_cast<std::size_t>(r)]; s != dr && s != kNone;
           s = FNext[static_cast<std::size_t>(s)])
        if (FTwin[static_cast<std::size_t>(s)] == kNone) return false;
    }
  }
  FTransposed = !FTransposed;
  if (Factored_) {
    for (std::int32_t p = 1; p <= FDim; ++p) {
      const std::int32_t r = FOrder->Get(p);
      const std::int32_t dr = FDiag[static_cast<std::size_t>(r)];
      for (std::int32_t s = FFirst[static_cast<std::size_t>(r)]; s != dr; s = FNext[static_cast<std::size_t>(s)]) {
        const auto u = static_cast<std::size_t>(s);
        const auto t = static_cast<std::size_t>(FTwin[u]);
        // Only the lower factor has a diagonal of 1, so the exchanged values must be scaled by the
        // pivot d of the column. The rows (4, 2) and (8, 5) have the multiplier 2 and the upper
        // element 2; they become 2 / 4 = 0.5 and 4 * 2 = 8, which are the factors of (4, 8) and
        // (2, 5).
        const double d = FVal[static_cast<std::size_t>(FDiag[static_cast<std::size_t>(FColOf[u])])];
        const double x = FVal[u];
        FVal[u] = FVal[t] / d;
        FVal[t] = d * x;
      }
    }
  } else {
    for (std::int32_t r = 1; r <= FDim; ++r)
      for (std::int32_t s = FFirst[static_cast<std::size_t>(r)]; s != kNone; s = FNext[static_cast<std::size_t>(s)]) {
        const auto u = static_cast<std::size_t>(s);
        // Starting only from elements right of the diagonal swaps each pair once; a second swap
        // from the other side would undo the first.
        if (FColOf[u] > r && FTwin[u] != kNone) std::swap(FVal[u], FVal[static_cast<std::size_t>(FTwin[u])]);
      }
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Text

void TSparMat::WriteToText(std::ostream& Text, const std::string& Name, int Width, int Decimals, bool SkipSmall,
                           double Tolerance) const {
  std::string line;
  // With a Name each element is written as an assignment: 1.5 at (1, 2) with the name Y, Width 8
  // and Decimals 3 gives "Y(1,2)=   1.500;". Without one the line holds row, column and value in
  // aligned columns, and there is no heading.
  if (!Name.empty()) {
    line = Name + " = sparse(" + std::to_string(FDim) + ");\n";
    Text.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  for (std::int32_t r = 1; r <= FDim; ++r)
    for (std::int32_t s = FFirst[static_cast<std::size_t>(r)]; s != kNone; s = FNext[static_cast<std::size_t>(s)]) {
      const auto u = static_cast<std::size_t>(s);
      const double v = FVal[u];
      // A value exactly at Tolerance is skipped, so a tolerance of 0 drops the exact zeros. A NaN
      // fails the comparison and is written.
      if (SkipSmall && std::fabs(v) <= Tolerance) continue;
      line.clear();
      if (!Name.empty()) {
        line += Name;
        line += '(';
        line += std::to_string(r);
        line += ',';
        line += std::to_string(FColOf[u]);
        line += ")=";
      } else {
        AppendRightAligned(line, std::to_string(r), 5);
        line += ' ';
        AppendRightAligned(line, std::to_string(FColOf[u]), 5);
        line += ' ';
      }
      AppendRightAligned(line, FixedText(v, Decimals), Width);
      if (!Name.empty()) line += ';';
      line += '\n';
      Text.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
}

}  // namespace ky
