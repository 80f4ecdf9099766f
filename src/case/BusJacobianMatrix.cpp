/*
 * Turns the Y-bus and the voltage-regulation relations into a block matrix laid out by elimination
 * step. Build first collects the couplings the Y-bus lacks, then sends the pattern through one of
 * two ordering routes, which leave order_, stepOf_, rowStart_, columnStep_ and diagonal_ in the
 * same form. LinkMirrors then sizes the values and pairs the transposed blocks, and LinkCase
 * writes block indexes back into the Y-bus entries and buses. Bus positions and steps both count
 * from 1 and are easily confused: order_ and stepOf_ translate between them, while block indexes
 * count from 0.
 */
#include "case/BusJacobianMatrix.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>
#include <utility>

#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "foundation/IndexCast.h"
#include "foundation/MinimumDegreeOrdering.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"

namespace ky {

namespace {

// The bus that the bus's generators (or, without generators, its regulating switched
// shunt) regulate, when that is another bus of the table; null otherwise.
TBus* RemotelyRegulatedBus(const TPowerSystem& ps, const TBus& bus) {
  TBus* regulated = nullptr;
  if (!bus.Generators().empty()) {
    regulated = bus.GetRegulatedBus(false);
  } else if (const TSwitchedSHunt* shunt = bus.GetRegulatingContinuousShunt(true)) {
    regulated = shunt->GetRegBus();
  }
  if (!regulated || regulated == &bus) return nullptr;
  // The table index later serves as a row number, so a bus that is not the one the table holds at
  // that index must not pass: its coupling would land in another bus's row.
  return ps.GetBus(regulated->GetTableIndex()) == regulated ? regulated : nullptr;
}

}  // namespace

// Only sizes the arrays; there is no structure to look up until Build succeeds.
TBusJacobianMatrix::TBusJacobianMatrix(TPowerSystem* ownerCase, int size) : case_(ownerCase) {
  Reset(size);
}

void TBusJacobianMatrix::Clear(bool vectors) {
  // Links into the case are written only by a completed Build, so without one there is nothing to
  // take back.
  if (case_ && structureBuilt_) {
    for (int i = 1; i <= case_->BusCount(); ++i)
      if (TBus* bus = case_->GetBus(i)) bus->SetRemoteRegJacobianBlock(-1);
    if (TYBus* y = case_->GetYBus(); y && clearLinks_) y->ClearJacobianLinks();
  }
  blocks_.clear();
  columnStep_.clear();
  columnBus_.clear();
  mirror_.clear();
  // Two more than the size, because slot 0 is unused and RowEnd of the last step reads the slot
  // after it.
  rowStart_.assign(U(size_) + 2, 0);
  diagonal_.assign(U(size_) + 1, -1);
  structureBuilt_ = false;
  factored_ = false;
  factorPending_ = false;
  transposed_ = false;
  polar_ = false;
  // Without vectors the size, order_, stepOf_ and fill_ keep their old contents; Reset replaces
  // them straight after its call.
  if (vectors) {
    size_ = 0;
    order_.assign(1, 0);
    stepOf_.assign(1, 0);
    fill_.assign(1, 0);
    rowStart_.assign(2, 0);
    diagonal_.assign(1, -1);
  }
}

void TBusJacobianMatrix::Reset(int size) {
  Clear(false);
  // A negative size counts as 0. All rows are empty from here on, and the zeros in order_ and
  // stepOf_ mean that no bus has a step yet.
  size_ = std::max(size, 0);
  order_.assign(U(size_) + 1, 0);
  stepOf_.assign(U(size_) + 1, 0);
  fill_.assign(U(size_) + 1, 0);
  rowStart_.assign(U(size_) + 2, 0);
  diagonal_.assign(U(size_) + 1, -1);
}

void TBusJacobianMatrix::SetState(bool factored, bool transposed, std::uint8_t stateByte) {
  factored_ = factored;
  factorPending_ = false;
  transposed_ = transposed;
  stateByte_ = stateByte;
}

std::int32_t TBusJacobianMatrix::GetRowHead(int position) const {
  if (!structureBuilt_ || !InSteps(position)) return -1;
  return RowBegin(stepOf_[U(position)]);
}

std::int32_t TBusJacobianMatrix::GetDiagonal(int position) const {
  if (!structureBuilt_ || !InSteps(position)) return -1;
  return diagonal_[U(stepOf_[U(position)])];
}

// Translates both bus positions to steps and searches the row by halving, which relies on the
// column steps of each row being in ascending order.
std::int32_t TBusJacobianMatrix::FindBlock(int position, int column) const {
  if (!structureBuilt_ || !InSteps(position) || !InSteps(column)) return -1;
  const int step = stepOf_[U(position)];
  const std::int32_t want = stepOf_[U(column)];
  const auto first = columnStep_.begin() + RowBegin(step);
  const auto last = columnStep_.begin() + RowEnd(step);
  const auto at = std::lower_bound(first, last, want);
  return (at != last && *at == want) ? static_cast<std::int32_t>(at - columnStep_.begin()) : -1;
}

std::int64_t TBusJacobianMatrix::TotalFill() const {
  std::int64_t sum = 0;
  for (int i = 1; i <= size_; ++i) sum += fill_[U(i)];
  return sum;
}

// Changes the values only: the layout, the links and the state flags stay as they were.
void TBusJacobianMatrix::ZeroValues() {
  std::fill(blocks_.begin(), blocks_.end(), TJacobianBlock{});
}

// ---------------------------------------------------------------------------------------
// Build

std::vector<std::pair<std::int32_t, std::int32_t>> TBusJacobianMatrix::CollectCouplings(
    TPowerSystem& ps, const std::vector<std::int32_t>& remote) const {
  const TYBus& y = *ps.GetYBus();
  std::vector<std::pair<std::int32_t, std::int32_t>> couplings;
  std::unordered_set<std::uint64_t> made;
  // Packs an ordered pair into 64 bits, so (2, 5) and (5, 2) give different keys. That is why
  // couple records both directions, while the list itself gets the pair once.
  auto key = [](std::int32_t a, std::int32_t b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
  };
  auto has = [&](std::int32_t a, std::int32_t b) { return y.FindEntry(a, b) || made.count(key(a, b)); };
  auto couple = [&](std::int32_t a, std::int32_t b) {
    couplings.emplace_back(a, b);
    made.insert(key(a, b));
    made.insert(key(b, a));
  };
  // The coupling of each bus to the bus it regulates.
  for (int i = 1; i <= size_; ++i) {
    const std::int32_t r = remote[U(i)];
    // 0 stands for no remote bus, as positions start at 1.
    if (r && !has(i, r)) couple(i, r);
  }
  // The couplings between the buses that share the regulation of one bus: each takes the
  // neighbours of the others.
  for (int j = 1; j <= size_; ++j) {
    const std::vector<TBus*>& group = ps.GetBus(j)->RegulatingBuses();
    for (const TBus* a : group)
      for (const TBus* b : group) {
        const std::int32_t ia = a->GetTableIndex();
        const std::int32_t ib = b->GetTableIndex();
        if (a == b || ps.GetBus(ia) != a || ps.GetBus(ib) != b) continue;
        // Example: buses 3 and 7 both regulate bus 10, and row 7 of the Y-bus has columns 7, 8 and
        // 10. Row 3 then gains 7 and 8 unless it is already joined to them; column 10, the
        // regulated bus, is passed over here.
        for (const TYBusEntry* e : y.Entries(ib))
          if (e->Column != j && !has(ia, e->Column)) couple(ia, e->Column);
      }
  }
  return couplings;
}

std::vector<std::vector<std::int32_t>> TBusJacobianMatrix::CollectChains(
    TPowerSystem& ps, const std::vector<std::pair<std::int32_t, std::int32_t>>& couplings) const {
  std::vector<std::vector<std::int32_t>> rows(U(size_) + 1);
  for (int i = 1; i <= size_; ++i) {
    auto& chain = rows[U(i)];
    for (const TYBusEntry* e : ps.GetYBus()->Entries(i)) chain.push_back(e->Column);
    // The back of the vector is the head of the chain. Columns 2, 5, 9 are stored as 9, 5, 2; a
    // later coupling to 12 is pushed behind them, and reading from the back gives 12, 2, 5, 9. The
    // elimination order depends on this reading order through its ties.
    std::reverse(chain.begin(), chain.end());
  }
  for (const auto& [a, b] : couplings) {
    rows[U(a)].push_back(b);
    rows[U(b)].push_back(a);
  }
  return rows;
}

void TBusJacobianMatrix::OrderReference(std::vector<std::vector<std::int32_t>>& rows) {
  const int n = size_;
  std::vector<std::uint8_t> eliminated(U(n) + 1, 0);
  // Counts the columns of a row that are not yet eliminated, the row's own included, and stops at
  // the cap so that long chains are not walked further than needed.
  auto live = [&](std::int32_t i, std::int32_t cap) {
    std::int32_t count = 0;
    const auto& chain = rows[U(i)];
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      if (!eliminated[U(*it)] && ++count == cap) break;
    return count;
  };
  // A count of at most 2 is the row itself and one neighbour, so eliminating it joins no pair and
  // adds no fill. Marks take effect within the pass: in the chain 1-2-3, taking bus 1 makes bus 2
  // a leaf, then bus 3 stands alone. A bus that becomes a leaf after its turn is left to the
  // buckets.
  int p = 1;
  // Leaves and isolated buses, in index order.
  for (int i = 1; i <= n; ++i)
    if (live(i, 3) <= 2) {
      eliminated[U(i)] = 1;
      order_[U(p++)] = i;
    }
  // Degree buckets: the row pushed last is the head.
  std::vector<std::int32_t> head(U(DegreeCap) + 1, 0);
  // The buckets are doubly linked lists threaded through these arrays by bus position, with 0 as
  // the end of a list.
  std::vector<std::int32_t> next(U(n) + 1, 0);
  std::vector<std::int32_t> prev(U(n) + 1, 0);
  std::vector<std::int32_t> bucket(U(n) + 1, 0);
  auto push = [&](std::int32_t i, std::int32_t d) {
    bucket[U(i)] = d;
    prev[U(i)] = 0;
    next[U(i)] = head[U(d)];
    if (head[U(d)]) prev[U(head[U(d)])] = i;
    head[U(d)] = i;
  };
  // Needs bucket to still name the list the row sits in, because a row without a predecessor is
  // that list's head. So a row must be unlinked before it is pushed with a new degree.
  auto unlink = [&](std::int32_t i) {
    if (prev[U(i)])
      next[U(prev[U(i)])] = next[U(i)];
    else
      head[U(bucket[U(i)])] = next[U(i)];
    if (next[U(i)]) prev[U(next[U(i)])] = prev[U(i)];
    next[U(i)] = prev[U(i)] = 0;
  };
  for (int i = 1; i <= n; ++i)
    if (!eliminated[U(i)]) push(i, live(i, DegreeCap) - 1);
  std::vector<std::uint8_t> mark(U(n) + 1, 0);
  std::vector<std::int32_t> neighbours;
  for (; p <= n; ++p) {
    std::int32_t r = 0;
    for (std::int32_t d = 0; d < DegreeCap && !r; ++d) r = head[U(d)];
    if (!r) r = head[U(DegreeCap)];
    if (!r) break;  // cannot happen: every remaining row sits in a bucket
    unlink(r);
    // The eliminated row stays in its neighbours' chains, where it becomes one of their lower
    // blocks; only the counts and the neighbour list skip it.
    eliminated[U(r)] = 1;
    order_[U(p)] = r;
    // The remaining neighbours in chain order (head first).
    neighbours.clear();
    for (auto it = rows[U(r)].rbegin(); it != rows[U(r)].rend(); ++it)
      if (!eliminated[U(*it)]) neighbours.push_back(*it);
    // Joins every pair of remaining neighbours that is not joined yet. With neighbours 4, 6 and 9,
    // where 4 and 6 are already joined, this adds 4-9 and 6-9, each in both rows so that the
    // pattern stays symmetric.
    for (std::size_t e = 0; e < neighbours.size(); ++e) {
      const std::int32_t a = neighbours[e];
      // Marks the columns the row already has, which keeps a pair from being added twice without
      // searching the chain.
      for (const std::int32_t c : rows[U(a)]) mark[U(c)] = 1;
      for (std::size_t f = e + 1; f < neighbours.size(); ++f) {
        const std::int32_t b = neighbours[f];
        if (mark[U(b)] || eliminated[U(b)]) continue;
        rows[U(a)].push_back(b);
        rows[U(b)].push_back(a);
        mark[U(b)] = 1;
      }
      // The row now includes the columns added above, so this pass clears every mark that was set.
      for (const std::int32_t c : rows[U(a)]) mark[U(c)] = 0;
    }
    // The neighbours lost one column and may have gained others, so each is counted again. Each
    // push becomes the head of its bucket, so among neighbours that land in the same bucket the
    // last one is taken first.
    for (const std::int32_t a : neighbours) {
      unlink(a);
      push(a, live(a, DegreeCap));
    }
  }
}

void TBusJacobianMatrix::OrderScalable(TPowerSystem& ps,
                                       const std::vector<std::pair<std::int32_t, std::int32_t>>& couplings,
                                       std::vector<std::int32_t>& before) {
  const int n = size_;
  const TYBus& y = *ps.GetYBus();
  // The pattern as a graph: each row's Y-bus neighbours, then its couplings (0-based).
  std::vector<std::int32_t> extraStart(U(n) + 2, 0);
  for (const auto& [a, b] : couplings) {
    ++extraStart[U(a) + 1];
    ++extraStart[U(b) + 1];
  }
  for (int i = 1; i <= n; ++i) extraStart[U(i) + 1] += extraStart[U(i)];
  std::vector<std::int32_t> extra(U(extraStart[U(n) + 1]));
  {
    // A copy of the starts serves as write positions, leaving extraStart intact for the loop that
    // reads the rows.
    std::vector<std::int32_t> at(extraStart.begin(), extraStart.end() - 1);
    for (const auto& [a, b] : couplings) {
      extra[U(at[U(a)]++)] = b - 1;
      extra[U(at[U(b)]++)] = a - 1;
    }
  }
  TSparseGraph graph;
  graph.Nodes = n;
  graph.Start.reserve(U(n) + 1);
  graph.Adjacent.reserve(U(y.EntryCount()) + extra.size());
  graph.Start.push_back(0);
  for (int i = 1; i <= n; ++i) {
    // The graph holds no self-links, so the diagonal entry is left out here and counted back by
    // the + 1 below. That makes the count comparable with the other route, whose chains include
    // the diagonal.
    for (const TYBusEntry* e : y.Entries(i))
      if (e->Column != i) graph.Adjacent.push_back(e->Column - 1);
    for (std::int32_t k = extraStart[U(i)]; k < extraStart[U(i) + 1]; ++k) graph.Adjacent.push_back(extra[U(k)]);
    graph.Start.push_back(static_cast<std::int32_t>(graph.Adjacent.size()));
    before[U(i)] = graph.Start[U(i)] - graph.Start[U(i) - 1] + 1;
  }
  // (Symmetric: every Y-bus entry has its mirror, and every coupling is listed both ways.)
  const std::vector<std::int32_t> order = ApproximateMinimumDegreeOrder(graph, nullptr, true);
  const TSymbolicFactor factor = SymbolicFactorPattern(graph, order, true);
  // The ordering and the factor pattern count from 0, the matrix from 1; hence the + 1 here and on
  // the columns below.
  for (int s = 1; s <= n; ++s) order_[U(s)] = order[U(s) - 1] + 1;
  for (int s = 1; s <= n; ++s) stepOf_[U(order_[U(s)])] = s;
  // Every row: the earlier steps, its own, the later steps (both already ascending).
  const std::size_t total = factor.Lower.size() + factor.Upper.size() + U(n);
  columnStep_.resize(total);
  std::int32_t k = 0;
  // Step 3 with an earlier step 0 and a later step 4 in the factor's counting is stored as columns
  // 1, 3, 5, with the diagonal at the middle block.
  for (int s = 1; s <= n; ++s) {
    const auto step = U(s) - 1;
    rowStart_[U(s)] = k;
    for (std::int32_t q = factor.LowerStart[step]; q < factor.LowerStart[step + 1]; ++q)
      columnStep_[U(k++)] = factor.Lower[U(q)] + 1;
    diagonal_[U(s)] = k;
    columnStep_[U(k++)] = s;
    for (std::int32_t q = factor.UpperStart[step]; q < factor.UpperStart[step + 1]; ++q)
      columnStep_[U(k++)] = factor.Upper[U(q)] + 1;
  }
  // Closes the last row, whose end is read from this slot.
  rowStart_[U(n) + 1] = k;
}

void TBusJacobianMatrix::LayOut(const std::vector<std::vector<std::int32_t>>& rows) {
  const int n = size_;
  // Needs the complete order, since the columns of any row may belong to buses eliminated later.
  for (int s = 1; s <= n; ++s) stepOf_[U(order_[U(s)])] = s;
  std::size_t total = 0;
  for (int i = 1; i <= n; ++i) total += rows[U(i)].size();
  columnStep_.resize(total);
  std::int32_t at = 0;
  for (int s = 1; s <= n; ++s) {
    rowStart_[U(s)] = at;
    const auto& row = rows[U(order_[U(s)])];
    const auto first = columnStep_.begin() + at;
    // Columns change from bus positions to steps before sorting. If bus 4 has step 2 and its
    // columns 4, 7, 1 have steps 2, 5, 1, the row becomes 1, 2, 5 and its diagonal is the second
    // block. The diagonal search relies on the row containing its own bus.
    for (const std::int32_t c : row) columnStep_[U(at++)] = stepOf_[U(c)];
    std::sort(first, columnStep_.begin() + at);
    const auto d = std::lower_bound(first, columnStep_.begin() + at, s);
    diagonal_[U(s)] = static_cast<std::int32_t>(d - columnStep_.begin());
  }
  rowStart_[U(n) + 1] = at;
}

void TBusJacobianMatrix::LinkMirrors() {
  const int n = size_;
  blocks_.assign(columnStep_.size(), TJacobianBlock{});
  mirror_.assign(columnStep_.size(), -1);
  columnBus_.resize(columnStep_.size());
  for (std::size_t k = 0; k < columnStep_.size(); ++k) columnBus_[k] = order_[U(columnStep_[k])];
  // The upper blocks of the rows, taken in step order, meet the lower blocks of their
  // columns' rows in step order.
  std::vector<std::int32_t> cursor(rowStart_.begin(), rowStart_.end() - 1);
  for (int s = 1; s <= n; ++s) {
    const std::int32_t d = diagonal_[U(s)];
    mirror_[U(d)] = d;
    for (std::int32_t k = d + 1; k < RowEnd(s); ++k) {
      const std::int32_t t = columnStep_[U(k)];
      // Row t's lower blocks are handed out in ascending order, one for each earlier row that
      // reaches t. If rows 1 and 2 both have a block at step 4, they meet the first and second
      // blocks of row 4. This works only on sorted rows and a symmetric pattern: a one-sided block
      // would shift the later pairs of that row.
      const std::int32_t m = cursor[U(t)]++;
      mirror_[U(k)] = m;
      mirror_[U(m)] = k;
    }
  }
}

void TBusJacobianMatrix::LinkCase(TPowerSystem& ps, const std::vector<std::int32_t>& remote) {
  TYBus& y = *ps.GetYBus();
  NoteYBusEntriesChanged();
  // A table from column step to block for one row at a time, so each link is a direct lookup
  // instead of a search.
  std::vector<std::int32_t> where(U(size_) + 1, -1);
  for (int i = 1; i <= size_; ++i) {
    const int s = stepOf_[U(i)];
    for (std::int32_t k = RowBegin(s); k < RowEnd(s); ++k) where[U(columnStep_[U(k)])] = k;
    for (TYBusEntry* e : y.Entries(i)) e->JacobianBlock = where[U(stepOf_[U(e->Column)])];
    // (Every other bus's block was cleared with the previous structure.)
    if (const std::int32_t r = remote[U(i)]) ps.GetBus(i)->SetRemoteRegJacobianBlock(where[U(stepOf_[U(r)])]);
    // Only the slots this row set are put back to -1. Left in place, they could give a later row
    // the index of a block in this one.
    for (std::int32_t k = RowBegin(s); k < RowEnd(s); ++k) where[U(columnStep_[U(k)])] = -1;
  }
}

bool TBusJacobianMatrix::Build() {
  if (!case_) return false;
  TPowerSystem& ps = *case_;
  // Has to come before the couplings are collected, as those read the regulating buses of each
  // bus.
  ps.BuildRemoteRegulation(false, false);
  const TYBus* y = ps.GetYBus();
  const bool fits = y && y->Size() == ps.BusCount();
  // A fitting Y-bus gets every link written again below: only an unfitting one is cleared.
  clearLinks_ = !fits;
  Reset(ps.BusCount());
  clearLinks_ = true;
  patchedPivots_ = 0;
  if (!fits) return false;
  std::vector<std::int32_t> remote(U(size_) + 1, 0);
  for (int i = 1; i <= size_; ++i)
    if (const TBus* r = RemotelyRegulatedBus(ps, *ps.GetBus(i))) remote[U(i)] = r->GetTableIndex();
  const std::vector<std::pair<std::int32_t, std::int32_t>> couplings = CollectCouplings(ps, remote);
  std::vector<std::int32_t> before(U(size_) + 1, 0);
  usedReference_ = OrderingRule == KyOrderingReference ||
                   (OrderingRule == KyOrderingAuto && size_ <= ReferenceOrderingLimit);
  if (usedReference_) {
    std::vector<std::vector<std::int32_t>> rows = CollectChains(ps, couplings);
    // Taken before OrderReference, which lengthens these same rows with the fill.
    for (int i = 1; i <= size_; ++i) before[U(i)] = static_cast<std::int32_t>(rows[U(i)].size());
    OrderReference(rows);
    LayOut(rows);
  } else {
    OrderScalable(ps, couplings, before);
  }
  for (int s = 1; s <= size_; ++s) {
    const int i = order_[U(s)];
    // Both counts include the diagonal: a bus with 4 blocks before the ordering and 7 after it has
    // a fill of 3.
    fill_[U(i)] = RowEnd(s) - RowBegin(s) - before[U(i)];
  }
  LinkMirrors();
  structureBuilt_ = true;
  ++buildCount_;
  factored_ = false;
  factorPending_ = false;
  transposed_ = false;
  // Comes last, because it needs the final steps and block indexes of every row.
  LinkCase(ps, remote);
  return true;
}

// ---------------------------------------------------------------------------------------
// Transposition

void TBusJacobianMatrix::Transpose(bool holdsFactors) {
  if (!structureBuilt_) return;
  // A block is stored as [[A, C], [B, D]], so transposing it swaps B and C.
  auto transposed = [](const TJacobianBlock& x) { return TJacobianBlock{x.A, x.C, x.B, x.D}; };
  if (!holdsFactors) {
    for (int s = 1; s <= size_; ++s) {
      TJacobianBlock& d = blocks_[U(diagonal_[U(s)])];
      d = transposed(d);
      // Walking only the upper blocks visits each mirrored pair once; visiting the lower ones too
      // would swap the pairs back.
      for (std::int32_t k = diagonal_[U(s)] + 1; k < RowEnd(s); ++k) {
        TJacobianBlock& upper = blocks_[U(k)];
        TJacobianBlock& lower = blocks_[U(mirror_[U(k)])];
        const TJacobianBlock u = transposed(upper);
        upper = transposed(lower);
        lower = u;
      }
    }
    transposed_ = !transposed_;
    return;
  }
  // With U = D U', the transpose of L D U' is U'^T D^T L^T. So U'^T is the new unit lower factor
  // and D^T L^T the new upper one, with D^T as pivot, and no new factorisation is needed.
  for (int s = 1; s <= size_; ++s) {
    TJacobianBlock& d = blocks_[U(diagonal_[U(s)])];
    // The inverse of the pivot, in double.
    const double a = d.A, b = d.B, c = d.C, dd = d.D;
    double det = a * dd - c * b;
    // Only an exact zero is replaced; a tiny determinant is divided by as it is. The replacement
    // affects the inverse alone, while the stored pivot keeps its values.
    if (det == 0) {
      det = 5e-7;
      CountPatchedPivot();
    }
    // D = [[a, c], [b, dd]]; D^-1 = [[dd, -c], [-b, a]] / det.
    const double i11 = dd / det, i12 = -c / det, i21 = -b / det, i22 = a / det;
    for (std::int32_t k = diagonal_[U(s)] + 1; k < RowEnd(s); ++k) {
      TJacobianBlock& upper = blocks_[U(k)];            // U(m, j) = [[p11, p12], [p21, p22]]
      TJacobianBlock& lower = blocks_[U(mirror_[U(k)])];  // L(j, m) = [[q11, q12], [q21, q22]]
      // Both old blocks are copied out first, since each new block is made from the other's old
      // values.
      const double p11 = upper.A, p12 = upper.C, p21 = upper.B, p22 = upper.D;
      const double q11 = lower.A, q12 = lower.C, q21 = lower.B, q22 = lower.D;
      // New upper: D^T L(j, m)^T, D^T = [[a, b], [c, dd]], L^T = [[q11, q21], [q12, q22]].
      upper.A = static_cast<float>(a * q11 + b * q12);
      upper.C = static_cast<float>(a * q21 + b * q22);
      upper.B = static_cast<float>(c * q11 + dd * q12);
      upper.D = static_cast<float>(c * q21 + dd * q22);
      // New lower: (D^-1 U(m, j))^T.
      const double r11 = i11 * p11 + i12 * p21, r12 = i11 * p12 + i12 * p22;
      const double r21 = i21 * p11 + i22 * p21, r22 = i21 * p12 + i22 * p22;
      // The product is stored transposed, so r21 goes to C and r12 to B. As a check, a pivot and
      // an upper block of diag(2, 4) with an identity lower block give the same upper and lower
      // blocks back.
      lower.A = static_cast<float>(r11);
      lower.C = static_cast<float>(r21);
      lower.B = static_cast<float>(r12);
      lower.D = static_cast<float>(r22);
    }
    d = transposed(d);
  }
  // Toggled rather than set, so a second call marks the matrix as untransposed again.
  transposed_ = !transposed_;
}

}  // namespace ky
