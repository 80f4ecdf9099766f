/*
 * Builds the sparse admittance matrix of a case and keeps its values in step with shunts and
 * branches. BuildFromCase lays out the rows and then fills them; Refill and RefillWrittenRows
 * later recompute values through the entry pointers that branches keep, which count only while the
 * serial kept with them equals this matrix's. In-place writers mark the rows they touch, and
 * RefillWrittenRows limits its work to those marks. Entries are reached by links, which are
 * storage slot numbers plus one, so that 0 can mean none. Writes also raise a process-wide change
 * count that tells holders of derived results to recompute.
 */
#include "case/YBus.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/branches/TRLine.h"

namespace ky {

namespace {

// The first number handed out is 1, so 0 never names a matrix. The counter is atomic, which keeps
// serials distinct when matrices are made on several threads.
std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

}  // namespace

TYBus::TYBus(int size) : TYBus(size, true) {}

// A negative size counts as 0. The arrays have one element more than there are buses, so a 1-based
// bus index is used directly, and Size() is derived from that length. Without diagonals every row
// head stays 0 until LayOutRows sets it.
TYBus::TYBus(int size, bool withDiagonals)
    : diagonals_(static_cast<std::size_t>(size > 0 ? size : 0) + 1, 0),
      rows_(static_cast<std::size_t>(size > 0 ? size : 0) + 1, 0),
      rowLengths_(static_cast<std::size_t>(size > 0 ? size : 0) + 1, 0),
      serial_(NextSerial()),
      rowWritten_(static_cast<std::size_t>(size > 0 ? size : 0) + 1, 0) {
  if (!withDiagonals) return;
  for (int i = 1; i <= Size(); ++i) {
    std::uint32_t d = 0;
    NewEntry(i, d);
    diagonals_[static_cast<std::size_t>(i)] = d;
    rows_[static_cast<std::size_t>(i)] = d;
    rowLengths_[static_cast<std::size_t>(i)] = 1;
  }
}

void TYBus::AddChunk() {
  static_assert(std::is_trivially_destructible_v<TYBusEntry>, "entries are left in their slots unended");
  // The chunk's bytes are left unwritten, since NewEntry constructs each entry as it takes the
  // slot. Growing the outer vector moves only the chunk pointers, so entry addresses stay valid.
  chunks_.push_back(std::make_unique_for_overwrite<TEntrySlot[]>(kChunk));
}

// The status byte is read once and kept, so that the open test and the terms work from the same
// state. Terms keeps its initial value for an open branch and must not be read then.
struct TYBus::TLaidOutBranch {
  TTRLine* Branch;
  std::int32_t From;
  std::int32_t To;
  std::uint8_t Status;
  TTRLine::TPiModelTerms Terms;
  bool Open() const { return Status == KyBranchStatusOpen; }
};

// Expects a matrix made without diagonals, as it creates the diagonal entries itself in their
// column positions. Every value is left zero for FillLaidOut.
void TYBus::LayOutRows(const TPowerSystem& ownerCase, std::vector<TLaidOutBranch>& branches) {
  const int n = Size();
  const auto rows = static_cast<std::size_t>(n) + 1;
  // Each row's columns: its diagonal and the far buses of its branches, sorted, once each
  // (counted into rows, then each row sorted on its own).
  // The branches' terminals and state first, in a short loop of its own: each branch's
  // terminals are read without waiting for the branch before, so the loads of many branch
  // and bus objects are under way together. Then the terms of the branches kept (from the
  // state taken, so that no branch is waited for twice), which the fill reads from here.
  const std::vector<TTRLine*>& list = ownerCase.BranchesInListOrder();
  branches.clear();
  branches.reserve(list.size());
  std::vector<std::int32_t> start(rows + 1, 0);
  // Counts go one index above their row, so that after the running sum start[i] is where row i
  // begins and start[i + 1] is where it ends. The 1 is the diagonal.
  for (int i = 1; i <= n; ++i) start[static_cast<std::size_t>(i) + 1] = 1;
  for (TTRLine* branch : list) {
    const int from = IndexOf(branch->GetFromBus());
    const int to = IndexOf(branch->GetToBus());
    // A branch with a terminal outside the matrix, or with both ends on one bus, gets no entries
    // and is left out of the fill as well.
    if (from == 0 || to == 0 || from == to) continue;
    branches.push_back(TLaidOutBranch{branch, from, to, branch->GetStatusByte(), {}});
    ++start[static_cast<std::size_t>(from) + 1];
    ++start[static_cast<std::size_t>(to) + 1];
  }
  // (The terms read the branch's line-shunt list and impedances: those are asked for a few
  // branches ahead, as the call leaves no room to reach them earlier.)
  constexpr std::size_t kAhead = 6;
  for (std::size_t k = 0; k < branches.size(); ++k) {
    if (k + kAhead < branches.size()) branches[k + kAhead].Branch->PrefetchLineShuntsAndImpedances();
    TLaidOutBranch& b = branches[k];
    if (!b.Open()) b.Terms = b.Branch->GetPiModelTerms(b.Status);
  }
  // For 3 buses with branches 1-2, 1-2 and 2-3, the counts for rows 1 to 3 are 3, 4 and 2, and the
  // sums give starts 0, 3 and 7 with 9 columns in all. Row 2 collects 2, 1, 1, 3, which sorts to
  // 1, 1, 2, 3 and yields entries for 1, 2, 3.
  for (std::size_t i = 1; i <= rows; ++i) start[i] += start[i - 1];
  std::vector<std::int32_t> columns(static_cast<std::size_t>(start[rows]));
  // A moving write position for each row; start itself must stay unchanged because the sorting
  // loop reads the row bounds from it.
  std::vector<std::int32_t> at(start.begin(), start.end() - 1);
  for (int i = 1; i <= n; ++i) columns[static_cast<std::size_t>(at[static_cast<std::size_t>(i)]++)] = i;
  for (const TLaidOutBranch& e : branches) {
    columns[static_cast<std::size_t>(at[static_cast<std::size_t>(e.From)]++)] = e.To;
    columns[static_cast<std::size_t>(at[static_cast<std::size_t>(e.To)]++)] = e.From;
  }
  // Each row sorted where it lies, its entries made from it one after the other in column
  // order (a repeated column, of parallel branches, once); cursors find each mirror below.
  for (int i = 1; i <= n; ++i) {
    const auto begin = columns.begin() + start[static_cast<std::size_t>(i)];
    const auto end = columns.begin() + start[static_cast<std::size_t>(i) + 1];
    std::sort(begin, end);
    const std::size_t firstSlot = used_;
    TYBusEntry* previous = nullptr;
    for (auto c = begin; c != end; ++c) {
      if (c != begin && *c == *(c - 1)) continue;
      std::uint32_t link = 0;
      TYBusEntry* e = NewEntry(*c, link);
      if (previous)
        previous->NextLink = link;
      else
        rows_[static_cast<std::size_t>(i)] = link;
      previous = e;
      if (*c == i) diagonals_[static_cast<std::size_t>(i)] = link;
    }
    // (One after the other unless the row began a new chunk part-way.)
    const bool oneChunk = used_ > firstSlot && firstSlot / kChunk == (used_ - 1) / kChunk;
    rowLengths_[static_cast<std::size_t>(i)] = oneChunk ? static_cast<std::int32_t>(used_ - firstSlot) : 0;
  }
  // Each row's cursor starts at its head and only moves forward, because i rises and the mirrors
  // in row k are wanted in ascending column order. All pairs are thus linked without searching a
  // row from its head again.
  std::vector<std::uint32_t> cursor(rows_);
  for (int i = 1; i <= n; ++i)
    for (std::uint32_t link = rows_[static_cast<std::size_t>(i)]; link;) {
      TYBusEntry* e = Entry(link);
      // Handling only columns above i sets both directions of a pair once and leaves the
      // diagonal's mirror link at 0. The layout put both columns in for each branch, so column i
      // is present in the other row, and that row's diagonal lies further on, so the cursor cannot
      // run off the end.
      if (e->Column > i) {
        std::uint32_t& c = cursor[static_cast<std::size_t>(e->Column)];
        // (The columns below i of row k were passed already.)
        TYBusEntry* m = Entry(c);
        while (m->Column < i) m = Entry(c = m->NextLink);
        e->MirrorLink = c;
        m->MirrorLink = link;
        c = m->NextLink;
      }
      link = e->NextLink;
    }
}

// The 0 for an unusable bus can be passed straight on: Row and Diagonal answer null for it, which
// is how the AddToDiagonal methods come to do nothing.
int TYBus::IndexOf(const TBus* bus) const {
  if (bus == nullptr) return 0;
  const int index = bus->GetTableIndex();
  return (index >= 1 && index <= Size()) ? index : 0;
}

// (A part is added even when zero: that turns a -0.0 into +0.0, so a part not given is not
// added at all.)
void TYBus::AddToDiagonal(const TBus* bus, double g, double b) {
  if (TYBusEntry* d = DiagonalOf(bus)) {
    NoteYBusEntriesChanged();
    // A diagonal's column equals its row, so Column serves as the row number to mark.
    NoteRowWritten(d->Column);
    d->G += g;
    d->B += b;
  }
}

void TYBus::AddToDiagonalG(const TBus* bus, double g) {
  if (TYBusEntry* d = DiagonalOf(bus)) {
    NoteYBusEntriesChanged();
    NoteRowWritten(d->Column);
    d->G += g;
  }
}

void TYBus::AddToDiagonalB(const TBus* bus, double b) {
  if (TYBusEntry* d = DiagonalOf(bus)) {
    NoteYBusEntriesChanged();
    NoteRowWritten(d->Column);
    d->B += b;
  }
}

TYBus::TShuntsBefore TYBus::ShuntsOf(const TBus* bus) {
  if (!bus) return {};
  return {bus, bus->GetTotalShuntG(), bus->GetTotalShuntB()};
}

// Adds the difference instead of setting the total, because the diagonal also holds branch terms.
// If the shunt B total goes from 0.10 to 0.25, the diagonal B gains 0.15. The snapshot must be
// taken before the shunts change, and when nothing moved no change is noted, so derived results
// stay valid.
void TYBus::FollowShunts(const TShuntsBefore& before) {
  if (!before.Bus) return;
  const TShuntsBefore now = ShuntsOf(before.Bus);
  const double g = now.G - before.G;
  const double b = now.B - before.B;
  if (g != 0 || b != 0) AddToDiagonal(before.Bus, g, b);
}

// The ascending column order lets the walk stop at the first larger column. A bad row has no head
// and gives null.
TYBusEntry* TYBus::FindEntry(int row, int column) const {
  for (TYBusEntry* e = Row(row); e != nullptr && e->Column <= column; e = Next(*e))
    if (e->Column == column) return e;
  return nullptr;
}

// Answers -1 for a bad index, 0 when the entry exists and 1 when it was made. Both links are
// zeroed first, so after -1 they read as no entry.
int TYBus::InsertLink(int row, int column, std::uint32_t& link, std::uint32_t& previous) {
  link = 0;
  previous = 0;
  if (row < 1 || row > Size() || column < 1 || column > Size()) return -1;
  std::uint32_t at = rows_[static_cast<std::size_t>(row)];
  while (at != 0 && Entry(at)->Column < column) {
    previous = at;
    at = Entry(at)->NextLink;
  }
  if (at != 0 && Entry(at)->Column == column) {
    link = at;
    return 0;
  }
  TYBusEntry* entry = NewEntry(column, link);
  NoteYBusEntriesChanged();
  // The new entry takes the next free slot, away from the row's other entries, so the row can no
  // longer be stepped through by position. Leaving the old length would make walks miss the new
  // entry. Existing entries do not move, and pointers to them remain good.
  rowLengths_[static_cast<std::size_t>(row)] = 0;
  entry->NextLink = at;
  if (previous)
    Entry(previous)->NextLink = link;
  else
    rows_[static_cast<std::size_t>(row)] = link;
  return 1;
}

int TYBus::InsertEntry(int row, int column, TYBusEntry*& entry, TYBusEntry** previous) {
  std::uint32_t link = 0;
  std::uint32_t before = 0;
  const int result = InsertLink(row, column, link, before);
  entry = Entry(link);
  if (previous) *previous = Entry(before);
  return result;
}

// Both calls check the same two indexes, so a bad one is refused by the first call before anything
// is inserted, and half a pair is never left behind. For a pair that already exists the mirror
// links are simply written again.
TYBusEntry* TYBus::FindOrInsertPair(int row, int column) {
  if (row == column) return nullptr;
  std::uint32_t forward = 0;
  std::uint32_t backward = 0;
  std::uint32_t previous = 0;
  if (InsertLink(row, column, forward, previous) < 0 || InsertLink(column, row, backward, previous) < 0) return nullptr;
  Entry(forward)->MirrorLink = backward;
  Entry(backward)->MirrorLink = forward;
  return Entry(forward);
}

void TYBus::ClearValues() {
  NoteYBusEntriesChanged();
  // The walk goes through storage slots instead of rows, so it needs no links and leaves the
  // Jacobian blocks as they are.
  ForEachEntry([](TYBusEntry& e) {
    e.G = 0;
    e.B = 0;
  });
}

void TYBus::ClearJacobianLinks() {
  NoteYBusEntriesChanged();
  ForEachEntry([](TYBusEntry& e) { e.JacobianBlock = -1; });
}

void TYBus::ClearMatrixLinks(bool first, bool second) {
  if (first) {
    firstMatrix_ = nullptr;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::int32_t>().swap(firstHandles_);
  }
  if (second) {
    secondMatrix_ = nullptr;
    std::vector<std::int32_t>().swap(secondHandles_);
  }
}

// The handles mean something only together with the one matrix pointer of their kind. Call
// ClearMatrixLinks before linking to a different matrix, or handles made earlier would be looked
// up in the new one.
TMatEle TYBus::LinkMatrixElement(bool second, std::uint32_t link, TSparMat& matrix, int row, double value) {
  const TYBusEntry* entry = Entry(link);
  if (!entry) return TMatEle();
  (second ? secondMatrix_ : firstMatrix_) = &matrix;
  std::vector<std::int32_t>& handles = second ? secondHandles_ : firstHandles_;
  // Links run from 1 to used_, so used_ + 1 elements cover them with index 0 idle. The test is
  // repeated on each call because entries may have been added since the last resize; new places
  // start at -1, unlinked.
  if (handles.size() <= link) handles.resize(used_ + 1, -1);
  const TMatEle element = matrix.CreateElement(row, entry->Column, value);
  matrix.Row(row).AddLast(element);
  handles[link] = element ? element.Handle() : -1;
  return element;
}

// The result points into scratch and holds only until scratch is next changed. For a row without
// entries the returned pointer equals end.
const TYBusEntry* TYBus::CopyRow(int row, std::vector<TYBusEntry>& scratch, const TYBusEntry*& end) const {
  scratch.clear();
  for (const TYBusEntry* e = Row(row); e; e = Next(*e)) scratch.push_back(*e);
  end = scratch.data() + scratch.size();
  return scratch.data();
}

// Finds the pair through the pointers the branch keeps, or else by searching the row. A pair found
// by search is kept on the branch even when create is false, replacing what it kept of another
// matrix.
bool LocateBranchEntries(TYBus& yBus, TTRLine& branch, bool create, TYBusBranchEntries& e) {
  e = TYBusBranchEntries{};
  const int from = yBus.IndexOf(branch.GetFromBus());
  const int to = yBus.IndexOf(branch.GetToBus());
  if (from == 0 || to == 0 || from == to) return false;
  TYBusEntry* ft = nullptr;
  TYBusEntry* tf = nullptr;
  // Pointers kept under another serial may refer to a matrix that is gone, so they must not be
  // followed. Under the right serial they are taken without comparing them to the terminals, so a
  // branch moved to other buses needs its kept entries renewed first.
  if (branch.GetYBusSerial() == yBus.Serial() && branch.GetYBusFromTo() && branch.GetYBusToFrom()) {
    ft = branch.GetYBusFromTo();
    tf = branch.GetYBusToFrom();
  } else {
    ft = create ? yBus.FindOrInsertPair(from, to) : yBus.FindEntry(from, to);
    tf = ft ? yBus.Mirror(*ft) : nullptr;
    if (!ft || !tf) return false;
    branch.SetYBusEntries(yBus.Serial(), ft, tf);
  }
  e.Matrix = &yBus;
  e.FromLink = yBus.DiagonalLink(from);
  e.ToLink = yBus.DiagonalLink(to);
  e.From = yBus.Entry(e.FromLink);
  e.To = yBus.Entry(e.ToLink);
  e.FromTo = ft;
  e.ToFrom = tf;
  // (Each of the pair links to the other.)
  e.FromToLink = tf->MirrorLink;
  e.ToFromLink = ft->MirrorLink;
  return true;
}

void TYBus::Stamp(TTRLine& branch, double sign) {
  TYBusBranchEntries e;
  // Locating comes before the tests on sign and state, so a call with sign 0, or for an open
  // branch, still makes and keeps the pair. A sign of -1 takes the branch's terms out again.
  if (!LocateBranchEntries(*this, branch, true, e)) return;
  if (sign == 0 || branch.IsOpen()) return;
  AddBranchTerms(e, branch.GetPiModelTerms(branch.GetStatusByte()), sign);
}

std::unique_ptr<TYBus> TYBus::BuildFromCase(const TPowerSystem& ownerCase, bool linkBranches) {
  // Made without diagonals, since LayOutRows allocates them within their rows; entries made
  // beforehand would break the slot order that rows walked by position rely on.
  auto yBus = std::make_unique<TYBus>(ownerCase.BusCount(), false);
  std::vector<TLaidOutBranch> branches;
  yBus->LayOutRows(ownerCase, branches);
  yBus->FillLaidOut(ownerCase, linkBranches, branches);
  return yBus;
}

void TYBus::FillLaidOut(const TPowerSystem& ownerCase, bool linkBranches,
                        const std::vector<TLaidOutBranch>& branches) {
  ++fills_;
  NoteYBusEntriesChanged();
  // This assigns the diagonals, so it has to come before the branch terms, which are added on top.
  FillDiagonalShunts(ownerCase);
  for (const TLaidOutBranch& b : branches) {
    // The layout made a pair for each branch in this list, so the search finds it and the result
    // is used without a null test.
    TYBusEntry* ft = FindEntry(b.From, b.To);
    TYBusEntry* tf = Mirror(*ft);
    // Done before the open test so that an open branch keeps its pair too and can later be closed
    // in place.
    if (linkBranches) b.Branch->SetYBusEntries(serial_, ft, tf);
    if (b.Open()) continue;
    AddBranchTermValues(TYBusBranchEntries{this, Diagonal(b.From), Diagonal(b.To), ft, tf}, b.Terms, 1.0);
  }
}

void TYBus::FillDiagonalShunts(const TPowerSystem& ownerCase) {
  for (int slot = 1; slot <= ownerCase.BusCount(); ++slot) {
    const TBus* bus = ownerCase.GetBus(slot);
    TYBusEntry* d = DiagonalOf(bus);
    // An empty table slot or a bus without a row here gives no diagonal, and skipping it also
    // keeps a null bus from being read below.
    if (d == nullptr) continue;
    d->G = bus->GetTotalShuntG();
    d->B = bus->GetTotalShuntB();
  }
}

void TYBus::ForgetWrittenRows() {
  // Only the marked rows are reset, so the cost follows the number of rows written and not the
  // size of the matrix.
  for (const std::int32_t row : writtenRows_) rowWritten_[static_cast<std::size_t>(row)] = 0;
  writtenRows_.clear();
}

void TYBus::RefillWrittenRows(const TPowerSystem& ownerCase) {
  if (writtenRows_.empty()) return;
  // (Past a quarter of the rows the walk of the whole matrix costs about as much.)
  if (writtenRows_.size() * 4 > static_cast<std::size_t>(Size()) || ownerCase.BusCount() != Size()) {
    Refill(ownerCase);
    return;
  }
  auto written = [this](int row) { return row != 0 && rowWritten_[static_cast<std::size_t>(row)] != 0; };
  // The bus in each written slot must answer that same slot as its index; otherwise the row cannot
  // be recomputed from that bus alone.
  for (const std::int32_t row : writtenRows_)
    if (IndexOf(ownerCase.GetBus(row)) != row) {
      Refill(ownerCase);
      return;
    }
  // The branches with a written terminal, in the order of the branch list (the order of a
  // whole fill, so that every entry sums the same terms in the same order): from the
  // connections of the written rows' buses, sorted by list number, where those lists and
  // numbers follow the branch list, else from a walk of the list.
  std::vector<TTRLine*> branches;
  // Turns false when a branch lacks entries of this matrix or does not stand at its list number.
  // The gathering goes on, but its result is then dropped for a whole refill.
  bool complete = true;
  auto take = [&](TTRLine* branch) {
    const int from = IndexOf(branch->GetFromBus());
    const int to = IndexOf(branch->GetToBus());
    if (from == 0 || to == 0 || from == to || (!written(from) && !written(to))) return;
    if (branch->GetYBusSerial() != serial_ || !branch->GetYBusFromTo() || !branch->GetYBusToFrom()) complete = false;
    branches.push_back(branch);
  };
  const std::vector<TTRLine*>& list = ownerCase.BranchesInListOrder();
  if (ownerCase.ConnectionsAndNumbersFollowList()) {
    for (const std::int32_t row : writtenRows_)
      for (const TConnection& c : ownerCase.GetBus(row)->Connections())
        if (TTRLine* branch = c.GetBranch()) {
          if (!ownerCase.BranchStandsAt(branch, branch->GetListNumber())) complete = false;
          take(branch);
        }
    // A branch between two written rows is gathered from both of its buses. Sorting puts the two
    // copies side by side and unique drops one, without which its terms would be added twice.
    std::sort(branches.begin(), branches.end(),
              [](const TTRLine* a, const TTRLine* b) { return a->GetListNumber() < b->GetListNumber(); });
    branches.erase(std::unique(branches.begin(), branches.end()), branches.end());
  } else {
    for (TTRLine* branch : list) take(branch);
  }
  // Decided before any value is cleared, so the row-by-row path runs only when it can be
  // completed.
  if (!complete) {
    Refill(ownerCase);
    return;
  }
  NoteYBusEntriesChanged();
  // All written rows are cleared and given their shunts before any branch is added, because a
  // branch may add to two of them and a later clearing would wipe its terms.
  for (const std::int32_t row : writtenRows_) {
    for (TYBusEntry* e : Entries(row)) {
      e->G = 0;
      e->B = 0;
    }
    const TBus* bus = ownerCase.GetBus(row);
    TYBusEntry* d = Diagonal(row);
    d->G = bus->GetTotalShuntG();
    d->B = bus->GetTotalShuntB();
  }
  // One end's terms: on its row's diagonal and on its entry toward the other end.
  auto addEnd = [&](const TBus* end, TYBusEntry* toOther, double gd, double bd, double go, double bo) {
    const int row = IndexOf(end);
    // A row not written still holds this branch's terms, and adding them again would double them.
    // For a branch 4-9 with only row 4 written, Gff and Gft go in while Gtt and Gtf are left out.
    if (!written(row)) return;
    TYBusEntry* d = Diagonal(row);
    d->G += gd;
    d->B += bd;
    toOther->G += go;
    toOther->B += bo;
  };
  for (TTRLine* branch : branches) {
    // The entries of an open branch were zeroed with their rows and get nothing from it.
    if (branch->IsOpen()) continue;
    const auto t = branch->GetPiModelTerms(branch->GetStatusByte());
    addEnd(branch->GetFromBus(), branch->GetYBusFromTo(), t.Gff, t.Bff, t.Gft, t.Bft);
    addEnd(branch->GetToBus(), branch->GetYBusToFrom(), t.Gtt, t.Btt, t.Gtf, t.Btf);
  }
  ForgetWrittenRows();
}

void TYBus::Refill(const TPowerSystem& ownerCase) {
  // While this is set NoteRowWritten ignores the rows Stamp writes; they need no later
  // recomputing, as the whole matrix is being filled.
  filling_ = true;
  ++fills_;
  ClearValues();
  FillDiagonalShunts(ownerCase);
  // Every pair (open branches too) before any value goes in.
  for (TTRLine* branch : ownerCase.BranchesInListOrder()) Stamp(*branch, 0.0);
  // The pairs are all in place by now, so this pass reaches them through the kept pointers and
  // only adds values, in list order.
  for (TTRLine* branch : ownerCase.BranchesInListOrder()) Stamp(*branch, 1.0);
  filling_ = false;
  ForgetWrittenRows();
}

// Reads only and changes nothing. The list stops growing at 50 texts, so a badly damaged matrix
// does not produce an endless report.
std::vector<std::string> TYBus::CheckInvariants(const TPowerSystem* ownerCase) const {
  std::vector<std::string> faults;
  auto fault = [&faults](const std::string& text) {
    if (faults.size() < 50) faults.push_back(text);
  };
  for (int i = 1; i <= Size(); ++i) {
    const std::string row = "row " + std::to_string(i);
    int previous = 0;
    bool diagonalSeen = false;
    for (const TYBusEntry* e = Row(i); e; e = Next(*e)) {
      if (e->Column <= previous) fault(row + ": column " + std::to_string(e->Column) + " out of order");
      previous = e->Column;
      if (e->Column < 1 || e->Column > Size()) {
        fault(row + ": column " + std::to_string(e->Column) + " outside the matrix");
        // A column outside the matrix has no row to look its mirror up in, so the remaining tests
        // of the entry are skipped.
        continue;
      }
      if (e->Column == i) {
        diagonalSeen = true;
        if (e != Diagonal(i)) fault(row + ": the diagonal in the row is not the row's diagonal");
        if (e->MirrorLink) fault(row + ": the diagonal has a mirror");
        continue;
      }
      // The link is compared with used_ before it is followed, since a larger one names a slot
      // where no entry was made.
      const TYBusEntry* mirror = e->MirrorLink <= used_ ? Mirror(*e) : nullptr;
      if (!mirror) {
        fault(row + ": entry " + std::to_string(e->Column) + " without a mirror");
      } else if (mirror->MirrorLink > used_ || Mirror(*mirror) != e || mirror->Column != i) {
        fault(row + ": entry " + std::to_string(e->Column) + " with a wrong mirror");
      } else if (FindEntry(e->Column, i) != mirror) {
        // Two entries can point at each other correctly while one of them is no longer reachable
        // from its row's head; the search from the head finds that case.
        fault(row + ": the mirror of entry " + std::to_string(e->Column) + " is not in its row");
      }
    }
    if (!diagonalSeen) fault(row + ": no diagonal");
    // A row stepped through by position holds, one after the other, the entries its links hold.
    if (const int length = ContiguousRowLength(i)) {
      int k = 0;
      const TYBusEntry* e = Row(i);
      // Follows the links and compares each address with the position expected from the head.
      // Stopping early, or having entries left after length steps, means the stored length is
      // wrong.
      for (; e && k < length && e == Row(i) + k; e = Next(*e)) ++k;
      if (k != length || e)
        fault(row + ": its " + std::to_string(length) + " entries by position are not those of its links");
    }
  }
  if (!ownerCase) return faults;
  for (const TTRLine* b : ownerCase->BranchesInListOrder()) {
    const int from = IndexOf(b->GetFromBus());
    const int to = IndexOf(b->GetToBus());
    if (from == 0 || to == 0 || from == to) continue;
    const std::string name = "branch " + std::to_string(from) + "-" + std::to_string(to);
    // Pointers of another matrix cannot be compared with this one's entries, so the branch is
    // reported once and skipped. A matrix built with linkBranches false will normally give this
    // text for its branches, so pass the case only for the matrix they are linked to.
    if (b->GetYBusSerial() != serial_) {
      fault(name + ": keeps no entries of this matrix");
      continue;
    }
    if (b->GetYBusFromTo() != FindEntry(from, to)) fault(name + ": wrong from-to entry");
    if (b->GetYBusToFrom() != FindEntry(to, from)) fault(name + ": wrong to-from entry");
    if (b->GetYBusFromTo() && Mirror(*b->GetYBusFromTo()) != b->GetYBusToFrom())
      fault(name + ": its entries are no mirrors");
  }
  return faults;
}

}  // namespace ky
