// TYBus, the nodal admittance matrix of the case in per unit on the system MVA base.
//
// Row i belongs to the bus in slot i of the case's bus table (its Y-bus index, 1-based).
// Each row is a singly linked list of entries sorted by ascending column that always holds
// its diagonal entry (column i), which Diagonal(i) also answers. Every off-diagonal entry
// (i, k) has a mirror (k, i) and the two link to each other; parallel branches share one
// pair and add their terms to it. Entries are allocated one at a time and stay where they
// are while the matrix lives, so that branches keep pointers to their two entries. An
// entry's links (to the next entry of its row and to its mirror) are 32-bit numbers of the
// matrix's slots (TYBus::Entry answers the entry of one), which keeps an entry at 32 bytes.
// The solution matrices built from the Y-bus keep a link in every entry to their element at
// the same position: the bus Jacobian's block index in the entry, and the element handles of
// B' and B'' (of the matrices the Y-bus names) in arrays of the matrix by slot, made only
// while those matrices are linked; refilling all of them is one pass over the rows, without
// searching.
//
// Open branches keep their (zero) entries, so closing one later needs no structural change.
// Branch and shunt changes during a solution update the values in place; a structural
// change (a bus or branch inserted or deleted) frees the matrix and the next solution
// builds it again.
//
// The case owns its Y-bus (TPowerSystem::BuildYBus); the matrix also carries the
// network-changed mark that tells the solution to refactor before its next step.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "foundation/SparMat.h"

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;

struct TYBusEntry {
  // 1-based position of the column bus in the case's bus table.
  std::int32_t Column = 0;
  // The block of the bus Jacobian at the same position (an index into the Jacobian's
  // blocks); -1 until the Jacobian structure is built.
  std::int32_t JacobianBlock = -1;
  double G = 0;
  double B = 0;
  // The link of the next entry of the row (TYBus::Next); 0 at the row's end.
  std::uint32_t NextLink = 0;
  // The link of the entry at the transposed position (TYBus::Mirror); 0 on the diagonal.
  std::uint32_t MirrorLink = 0;
};
static_assert(sizeof(TYBusEntry) == 32, "an entry of 32 bytes: 4 of them a cache line");

// Counts, over every matrix of the process, the changes of its entries: the values, the
// Jacobian links and the structure. Code that writes a value or a Jacobian link of an entry
// notes it here; what was worked out from the entries at another count (the branches' solved
// flows) is worked out again.
inline std::atomic<std::uint64_t> tYBusEntryChanges{0};
inline void NoteYBusEntriesChanged() { tYBusEntryChanges.fetch_add(1, std::memory_order_relaxed); }

class TYBus {
 public:
  // A matrix over buses 1..Size with a zero diagonal entry in every row and nothing else.
  explicit TYBus(int size);
  // The same without any entry (the rows laid out by the caller).
  TYBus(int size, bool withDiagonals);
  TYBus(const TYBus&) = delete;
  TYBus& operator=(const TYBus&) = delete;

  int Size() const { return static_cast<int>(diagonals_.size()) - 1; }
  // Identifies this matrix among all matrices made in the process (branches use it to
  // know whether the entry pointers they keep belong to it).
  std::uint64_t Serial() const { return serial_; }

  // The Y-bus index of a bus: its slot in the case's bus table; 0 when the bus is null,
  // not in a table or beyond the matrix.
  int IndexOf(const TBus* bus) const;

  // The entry of a link (a slot of this matrix); null for 0.
  TYBusEntry* Entry(std::uint32_t link) const { return link == 0 ? nullptr : At(link); }
  // The entry after E in its row; null at the row's end.
  TYBusEntry* Next(const TYBusEntry& e) const { return Entry(e.NextLink); }
  // The entry at E's transposed position; null on the diagonal.
  TYBusEntry* Mirror(const TYBusEntry& e) const { return Entry(e.MirrorLink); }
  // The head of a row (the diagonal included); null for a bad index.
  TYBusEntry* Row(int row) const { return Entry(RowLink(row)); }
  // The link of a row's head; 0 for a bad index.
  std::uint32_t RowLink(int row) const { return (row >= 1 && row <= Size()) ? rows_[static_cast<std::size_t>(row)] : 0; }
  // The diagonal entry of a row; null outside 1..Size.
  TYBusEntry* Diagonal(int index) const { return Entry(DiagonalLink(index)); }
  // The link of a row's diagonal; 0 outside 1..Size.
  std::uint32_t DiagonalLink(int index) const {
    return (index >= 1 && index <= Size()) ? diagonals_[static_cast<std::size_t>(index)] : 0;
  }
  // The entries of a row in column order (the diagonal included), as pointers:
  // for (TYBusEntry* e : y.Entries(row)). A row whose entries lie one after the other is
  // stepped through by position.
  class TRowEntries {
   public:
    class TIterator {
     public:
      TYBusEntry* operator*() const { return e_; }
      TIterator& operator++() {
        if (left_ > 1) {
          ++e_;
          --left_;
        } else if (left_ == 1) {
          e_ = nullptr;
          left_ = 0;
        } else {
          e_ = matrix_->Next(*e_);
        }
        return *this;
      }
      bool operator!=(const TIterator& other) const { return e_ != other.e_; }
      bool operator==(const TIterator& other) const { return e_ == other.e_; }

     private:
      friend class TRowEntries;
      TIterator(const TYBus* matrix, TYBusEntry* e, int left) : matrix_(matrix), e_(e), left_(left) {}
      const TYBus* matrix_;
      TYBusEntry* e_;
      int left_;  // entries left by position, this one included; 0 when walked by links
    };
    TIterator begin() const { return {matrix_, head_, head_ ? length_ : 0}; }
    TIterator end() const { return {matrix_, nullptr, 0}; }

   private:
    friend class TYBus;
    TRowEntries(const TYBus* matrix, TYBusEntry* head, int length) : matrix_(matrix), head_(head), length_(length) {}
    const TYBus* matrix_;
    TYBusEntry* head_;
    int length_;
  };
  TRowEntries Entries(int row) const { return {this, Row(row), ContiguousRowLength(row)}; }
  TYBusEntry* DiagonalOf(const TBus* bus) const { return Diagonal(IndexOf(bus)); }
  // Add G and B (AddToDiagonalG and AddToDiagonalB one part only, the other left as it is) to
  // the diagonal entry of a bus and note the change; nothing when the bus has no diagonal here.
  // Every writer of a diagonal value goes through them, so that every change is noted.
  void AddToDiagonal(const TBus* bus, double g, double b);
  void AddToDiagonalG(const TBus* bus, double g);
  void AddToDiagonalB(const TBus* bus, double b);
  // A bus's shunt totals (fixed and closed switched shunts and an applied fault, G and B per
  // unit) taken before a change of its shunts; FollowShunts then moves the bus's diagonal by
  // what the totals moved.
  // Every change of a bus's shunts made while the matrix is built follows into it this way.
  struct TShuntsBefore {
    const TBus* Bus = nullptr;
    double G = 0;
    double B = 0;
  };
  static TShuntsBefore ShuntsOf(const TBus* bus);
  void FollowShunts(const TShuntsBefore& before);
  // Every writer of a value in place also notes the rows it wrote, so that a refill can
  // recompute those rows alone (RefillWrittenRows). A fill of the whole matrix forgets them.
  void NoteRowWritten(int row) {
    if (filling_ || row < 1 || row > Size()) return;
    std::uint8_t& mark = rowWritten_[static_cast<std::size_t>(row)];
    if (mark) return;
    mark = 1;
    writtenRows_.push_back(row);
  }
  const std::vector<std::int32_t>& WrittenRows() const { return writtenRows_; }
  // The number of entries of a row when they lie one after the other in memory, in column
  // order (a row laid out at once, not changed since), so that a walk can step through them by
  // position instead of waiting for each link; 0 when the row is walked by its links.
  int ContiguousRowLength(int row) const {
    return (row >= 1 && row <= Size()) ? rowLengths_[static_cast<std::size_t>(row)] : 0;
  }
  // Calls F on every entry of a row in column order (the diagonal included).
  template <class F>
  void ForEachInRow(int row, F f) const {
    const TYBusEntry* e = Row(row);
    if (const int length = ContiguousRowLength(row)) {
      for (int k = 0; k < length; ++k) f(e[k]);
      return;
    }
    for (; e; e = Next(*e)) f(*e);
  }
  // Calls F(link, entry) on every entry of a row in column order (the diagonal included).
  template <class F>
  void ForEachLinkInRow(int row, F f) const {
    for (std::uint32_t link = RowLink(row); link;) {
      TYBusEntry& e = *Entry(link);
      f(link, e);
      link = e.NextLink;
    }
  }
  // The entries of a row in column order as one array [first, end): the entries themselves
  // where the row's lie one after the other (a row laid out at once, not changed since: every
  // row of a matrix just built but one at the end of each storage chunk), else copies of them
  // in Scratch. For walks whose work on an entry is a few operations, which then run in a
  // plain loop over the matrix's storage.
  const TYBusEntry* RowValues(int row, std::vector<TYBusEntry>& scratch, const TYBusEntry*& end) const {
    if (const int length = ContiguousRowLength(row)) {
      const TYBusEntry* first = At(rows_[static_cast<std::size_t>(row)]);
      end = first + length;
      return first;
    }
    return CopyRow(row, scratch, end);
  }
  // Calls F(column, G, B, Jacobian block) on every entry of a row in column order.
  template <class F>
  void ForEachRowValue(int row, F f) const {
    ForEachInRow(row, [&f](const TYBusEntry& e) { f(e.Column, e.G, e.B, e.JacobianBlock); });
  }
  // Walks the row for the column; null when there is no such entry.
  TYBusEntry* FindEntry(int row, int column) const;
  // Walks row Row from its head while the columns are below Column: the entry of that
  // column is answered with 0 when it exists; otherwise a new zero entry without links is
  // linked in before the first larger column and answered with 1. Previous is the entry
  // before it (null at the head). -1 (nothing done) for a bad index.
  int InsertEntry(int row, int column, TYBusEntry*& entry, TYBusEntry** previous = nullptr);
  // The off-diagonal entry (Row, Column), made with its mirror when missing (the two
  // linked); null for a bad index or a diagonal position.
  TYBusEntry* FindOrInsertPair(int row, int column);
  std::int64_t EntryCount() const { return static_cast<std::int64_t>(used_); }

  // Set when a change of the network needs the solution to refactor the matrix.
  bool GetNetworkChanged() const { return networkChanged_; }
  void SetNetworkChanged(bool value) { networkChanged_ = value; }

  // Zeroes every value (the structure stays).
  void ClearValues();
  // Every entry forgets its Jacobian block.
  void ClearJacobianLinks();
  // Every entry forgets its element of the first or the second solution matrix.
  void ClearMatrixLinks(bool first, bool second);
  // Links the entry of Link to a new element of the first (Second false; B' of the decoupled
  // solution, B of the DC solution) or the second (B'') solution matrix at its position (its
  // row, its column, the value), appended to its row; the matrix is the one every entry's
  // link of that kind refers to until the links are cleared.
  TMatEle LinkMatrixElement(bool second, std::uint32_t link, TSparMat& matrix, int row, double value);
  // The element of the first or the second solution matrix at the position of the entry of
  // Link; null when unlinked.
  TMatEle FirstMatrixElement(std::uint32_t link) const { return MatrixElement(firstMatrix_, firstHandles_, link); }
  TMatEle SecondMatrixElement(std::uint32_t link) const { return MatrixElement(secondMatrix_, secondHandles_, link); }

  // The matrix of the case: on each diagonal the bus's fixed shunt and the nominal values
  // of its closed switched shunts; for every AC branch of the branch list (open or not) a
  // pair of entries that the branch keeps; the pi-model terms of every branch that is not
  // open (a branch closed at one end only adds that end's equivalent shunt).
  // With LinkBranches (the case's own matrix) every branch keeps its two entries of this
  // matrix; without, the branches keep what they have (a matrix for comparison).
  static std::unique_ptr<TYBus> BuildFromCase(const TPowerSystem& ownerCase, bool linkBranches = true);
  // Recomputes every value of the built structure from the case as BuildFromCase would,
  // through the entries the branches keep (a branch without them gets its pair now).
  void Refill(const TPowerSystem& ownerCase);
  // The number of whole fills of this matrix (its build and every Refill).
  std::uint64_t FillCount() const { return fills_; }
  // Recomputes the rows written in place since the last refill (NoteRowWritten) to the
  // values Refill would give them, bit for bit, and leaves every other row as it is; the
  // caller vouches that the case's inputs of the other rows are those they were filled from
  // (a snapshot restored over the state it last refilled). Refills the whole matrix when
  // many rows were written or a branch of a written row keeps no entries of this matrix.
  void RefillWrittenRows(const TPowerSystem& ownerCase);

  // Inspection, for tests and diagnostics: the broken rules of the structure, one text each
  // (empty when sound): rows sorted by column without repeats, the diagonal in its row and
  // answered by Diagonal, mirrors paired and transposed; with a case, every branch of its
  // branch list keeps the two mirrored entries of its terminals.
  std::vector<std::string> CheckInvariants(const TPowerSystem* ownerCase) const;

 private:
  // A new entry in the next slot, its link in Link; only a full last chunk calls out for
  // another.
  TYBusEntry* NewEntry(int column, std::uint32_t& link) {
    if (used_ == chunks_.size() * kChunk) AddChunk();
    auto* e = new (chunks_[used_ / kChunk][used_ % kChunk].Bytes) TYBusEntry{};
    ++used_;
    link = static_cast<std::uint32_t>(used_);
    e->Column = column;
    return e;
  }
  void AddChunk();
  // Calls F on every entry.
  template <class F>
  void ForEachEntry(F f) {
    for (std::size_t k = 0; k < used_; ++k) f(Slot(k));
  }
  // The entry of a link other than 0.
  TYBusEntry* At(std::uint32_t link) const {
    const std::size_t k = link - 1;
    return std::launder(reinterpret_cast<TYBusEntry*>(chunks_[k / kChunk][k % kChunk].Bytes));
  }
  // RowValues of a row walked by its links: copies of its entries in Scratch.
  const TYBusEntry* CopyRow(int row, std::vector<TYBusEntry>& scratch, const TYBusEntry*& end) const;
  // InsertEntry with the entry's link (and the link before it, 0 at the head).
  int InsertLink(int row, int column, std::uint32_t& link, std::uint32_t& previous);
  static TMatEle MatrixElement(TSparMat* matrix, const std::vector<std::int32_t>& handles, std::uint32_t link) {
    return matrix && link < handles.size() && handles[link] >= 0 ? matrix->Element(handles[link]) : TMatEle();
  }
  // A branch of the branch list with both terminals in the matrix, as the layout found it:
  // its rows, whether it is open and, when it is not, its pi-model terms.
  struct TLaidOutBranch;
  // The structure of the case's branch list, each row's entries allocated one after the
  // other in column order; Branches gets the list's branches in list order, taken in the
  // same walk.
  void LayOutRows(const TPowerSystem& ownerCase, std::vector<TLaidOutBranch>& branches);
  // The values of a matrix just laid out (every entry still zero) from the branches the
  // layout took, summed in list order as Refill sums them; with LinkBranches every
  // branch keeps its two entries.
  void FillLaidOut(const TPowerSystem& ownerCase, bool linkBranches, const std::vector<TLaidOutBranch>& branches);
  // Every diagonal set to its bus's shunt totals.
  void FillDiagonalShunts(const TPowerSystem& ownerCase);
  // Adds Sign times a branch's terms through the entries it keeps of this matrix (made and
  // kept when missing).
  void Stamp(TTRLine& branch, double sign);

  std::vector<std::uint32_t> diagonals_;  // links; index 0 unused
  std::vector<std::uint32_t> rows_;       // the heads' links; index 0 unused
  std::vector<std::int32_t> rowLengths_;  // ContiguousRowLength; index 0 unused
  // Stable storage of every entry, in chunks that never move; an entry is made in its slot
  // when the slot is taken (a chunk is not written as a whole first).
  static constexpr std::size_t kChunk = 2048;
  struct TEntrySlot {
    alignas(TYBusEntry) std::byte Bytes[sizeof(TYBusEntry)];
  };
  std::vector<std::unique_ptr<TEntrySlot[]>> chunks_;
  // The entry in slot K (below used_).
  TYBusEntry& Slot(std::size_t k) {
    return *std::launder(reinterpret_cast<TYBusEntry*>(chunks_[k / kChunk][k % kChunk].Bytes));
  }
  std::size_t used_ = 0;
  // The solution matrices the entries' element handles belong to; null while unlinked.
  TSparMat* firstMatrix_ = nullptr;
  TSparMat* secondMatrix_ = nullptr;
  // The handle of each entry's element of those matrices by link (-1 for none); empty
  // while unlinked.
  std::vector<std::int32_t> firstHandles_;
  std::vector<std::int32_t> secondHandles_;
  std::uint64_t serial_ = 0;
  bool networkChanged_ = false;
  // NoteRowWritten: a mark per row (index 0 unused) and the marked rows in the order written.
  std::vector<std::uint8_t> rowWritten_;
  std::vector<std::int32_t> writtenRows_;
  bool filling_ = false;  // a whole fill under way: nothing to note
  std::uint64_t fills_ = 0;
  void ForgetWrittenRows();
};

// The entries a branch keeps of a Y-bus: its (from, to) entry, its (to, from) entry and its
// terminals' diagonals, and their links; false (the entries unset) when the matrix does not
// hold the branch (a terminal outside it, both terminals the same bus). With Create a
// missing pair is made.
struct TYBusBranchEntries {
  TYBus* Matrix = nullptr;
  TYBusEntry* From = nullptr;
  TYBusEntry* To = nullptr;
  TYBusEntry* FromTo = nullptr;
  TYBusEntry* ToFrom = nullptr;
  std::uint32_t FromLink = 0;
  std::uint32_t ToLink = 0;
  std::uint32_t FromToLink = 0;
  std::uint32_t ToFromLink = 0;
};
bool LocateBranchEntries(TYBus& yBus, TTRLine& branch, bool create, TYBusBranchEntries& entries);

// Adds Sign times a branch's pi-model terms (TTRLine::TPiModelTerms) to its four entries,
// noting nothing (for a whole fill, which notes its change once).
template <class TTerms>
void AddBranchTermValues(const TYBusBranchEntries& e, const TTerms& t, double sign) {
  e.From->G += sign * t.Gff;
  e.From->B += sign * t.Bff;
  e.To->G += sign * t.Gtt;
  e.To->B += sign * t.Btt;
  e.FromTo->G += sign * t.Gft;
  e.FromTo->B += sign * t.Bft;
  e.ToFrom->G += sign * t.Gtf;
  e.ToFrom->B += sign * t.Btf;
}

// The same, noting the change and the two rows as written.
template <class TTerms>
void AddBranchTerms(const TYBusBranchEntries& e, const TTerms& t, double sign) {
  NoteYBusEntriesChanged();
  e.Matrix->NoteRowWritten(e.From->Column);
  e.Matrix->NoteRowWritten(e.To->Column);
  AddBranchTermValues(e, t, sign);
}

}  // namespace ky
