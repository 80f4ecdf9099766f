/*
 * Computes the elimination order of the matrix rows and adds zero elements where elimination fills
 * in. ComputeOrdering checks the columns, settles dimensions 0 and 1 itself, and hands larger
 * matrices to one of two routes: ComputeScalableOrder, which orders a separate graph of the
 * matrix, or TSparMatOrdering, which picks rows from buckets of equal valence. Both write the
 * one-based order into FOrder and link fill-in through NewSlot and LinkFirst. SortRowsByOrder has
 * to run after them, because it reads the finished order and the filled rows.
 */
#include "foundation/SparMatOrdering.h"

#include <algorithm>
#include <limits>

#include "foundation/MinimumDegreeOrdering.h"
#include "foundation/SparMat.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// TSparMat: ordering entry points

bool TSparMat::ComputeOrdering() {
  // The check comes before any change, so a false return leaves the matrix as it was. Later steps
  // index arrays of FDim + 1 entries by column without a test of their own, so a column outside
  // 1..FDim must not get past here.
  for (std::int32_t r = 1; r <= FDim; ++r)
    for (std::int32_t s = FFirst[static_cast<std::size_t>(r)]; s != kNone; s = FNext[static_cast<std::size_t>(s)]) {
      const std::int32_t c = FColOf[static_cast<std::size_t>(s)];
      if (c < 1 || c > FDim) return false;
    }
  if (!FOrder) FOrder = std::make_unique<TKyIVector>(TKyIVector::CreateFilled(FDim));
  if (FDim == 0) {
    // Nothing to eliminate: the empty order is complete.
    FOrderComplete = true;
    FFillComplete = true;
    FTwinsLinked = false;
    return true;
  }
  if (FDim == 1) {
    FOrder->Put(1, 1);
    FOrderComplete = true;
    LocateDiagonals();
    FFillComplete = true;
    EnsureCompact();
    return true;
  }
  // In automatic mode a matrix of exactly ReferenceOrderingLimit rows still takes the bucket
  // route; one row more switches to the scalable one.
  const bool scalable = OrderingRule == KyOrderingScalable ||
                        (OrderingRule == KyOrderingAuto && FDim > ReferenceOrderingLimit);
  if (scalable) {
    ComputeScalableOrder();
  } else {
    TSparMatOrdering ordering(*this);
    ordering.Run();
  }
  SortRowsByOrder();
  LocateDiagonals();
  FTwinsLinked = false;
  // Fill-in is added while ordering, so the two flags go together. The true return only says that
  // the columns were valid; FOrderComplete tells whether every row got a place.
  FFillComplete = FOrderComplete;
  return true;
}

// The graph is zero-based and leaves out the diagonal: row r becomes node r - 1, whose neighbours
// lie in Adjacent from Start[r - 1] up to, not including, Start[r]. The order comes back
// zero-based too, hence the + 1 wherever it is turned into a column or row number.
void TSparMat::ComputeScalableOrder() {
  const auto dim = static_cast<std::size_t>(FDim);
  TSparseGraph graph;
  graph.Nodes = FDim;
  graph.Start.reserve(dim + 1);
  graph.Start.push_back(0);
  bool anyDeferred = false;
  std::vector<std::uint8_t> group(dim, 0);
  for (std::int32_t r = 1; r <= FDim; ++r) {
    for (std::int32_t s = FFirst[static_cast<std::size_t>(r)]; s != kNone; s = FNext[static_cast<std::size_t>(s)]) {
      const std::int32_t c = FColOf[static_cast<std::size_t>(s)];
      if (c != r) graph.Adjacent.push_back(c - 1);
    }
    graph.Start.push_back(static_cast<std::int32_t>(graph.Adjacent.size()));
    if (FDeferred[static_cast<std::size_t>(r)]) {
      group[static_cast<std::size_t>(r) - 1] = 1;
      anyDeferred = true;
    }
  }
  const std::vector<std::int32_t> order = ApproximateMinimumDegreeOrder(graph, anyDeferred ? &group : nullptr);
  const TSymbolicFactor factor = SymbolicFactorPattern(graph, order);

  // Every position of the filled pattern that the rows lack gets a zero element.
  std::vector<std::int32_t> mark(dim + 1, 0);
  // A column counts as present in row r when its mark equals r. The marks therefore need no
  // clearing between rows, and the initial 0 matches no row.
  for (std::int32_t r = 1; r <= FDim; ++r) {
    for (std::int32_t s = FFirst[static_cast<std::size_t>(r)]; s != kNone; s = FNext[static_cast<std::size_t>(s)])
      mark[static_cast<std::size_t>(FColOf[static_cast<std::size_t>(s)])] = r;
    // The factor speaks in elimination steps, not in row numbers: StepOf leads from the row to its
    // step, and need() leads from a step back to a column through the order.
    const auto step = static_cast<std::size_t>(factor.StepOf[static_cast<std::size_t>(r) - 1]);
    auto need = [&](std::int32_t t) {
      const std::int32_t c = order[static_cast<std::size_t>(t)] + 1;
      if (mark[static_cast<std::size_t>(c)] == r) return;
      mark[static_cast<std::size_t>(c)] = r;
      LinkFirst(r, NewSlot(r, c, 0.0));
    };
    for (std::int32_t k = factor.LowerStart[step]; k < factor.LowerStart[step + 1]; ++k)
      need(factor.Lower[static_cast<std::size_t>(k)]);
    for (std::int32_t k = factor.UpperStart[step]; k < factor.UpperStart[step + 1]; ++k)
      need(factor.Upper[static_cast<std::size_t>(k)]);
  }
  std::int32_t* out = FOrder->Data();
  for (std::size_t p = 0; p < dim; ++p) out[p] = order[p] + 1;
  FOrderComplete = true;
  FTwinsLinked = false;
}

// Every row list re-sorted by the elimination position of its columns (a stable sort: equal
// columns keep their order), and the storage laid out row after row in elimination order.
void TSparMat::SortRowsByOrder() {
  if (!OrderIsComplete()) return;
  const auto dim = static_cast<std::size_t>(FDim);
  const std::int32_t* ord = FOrder->Data();
  std::vector<std::int32_t> pos(dim + 1, 0);
  for (std::size_t p = 0; p < dim; ++p) pos[static_cast<std::size_t>(ord[p])] = static_cast<std::int32_t>(p + 1);
  // A column outside 1..FDim gets the position after all real ones, so its element ends up last in
  // its row.
  auto posOf = [&](std::int32_t c) {
    return c >= 1 && c <= FDim ? pos[static_cast<std::size_t>(c)] : FDim + 1;
  };

  // Elements bucketed by the position of their column, each row's in list order.
  std::vector<std::int32_t> bucketStart(dim + 3, 0);
  std::vector<std::int32_t> rowCount(dim + 1, 0);
  for (std::int32_t r = 1; r <= FDim; ++r)
    for (std::int32_t s = FFirst[static_cast<std::size_t>(r)]; s != kNone; s = FNext[static_cast<std::size_t>(s)]) {
      // Counts go one place up, so that after the running sum bucketStart[b] is the number of
      // elements with a position below b, which is where bucket b begins. Position FDim + 1 is
      // counted at index FDim + 2, hence the dim + 3 entries.
      ++bucketStart[static_cast<std::size_t>(posOf(FColOf[static_cast<std::size_t>(s)])) + 1];
      ++rowCount[static_cast<std::size_t>(r)];
    }
  for (std::size_t b = 1; b < bucketStart.size(); ++b) bucketStart[b] += bucketStart[b - 1];
  const auto total = static_cast<std::size_t>(bucketStart.back());
  std::vector<std::int32_t> bucketRow(total);
  std::vector<std::int32_t> bucketSlot(total);
  for (std::int32_t r = 1; r <= FDim; ++r)
    for (std::int32_t s = FFirst[static_cast<std::size_t>(r)]; s != kNone; s = FNext[static_cast<std::size_t>(s)]) {
      const auto at =
          static_cast<std::size_t>(bucketStart[static_cast<std::size_t>(posOf(FColOf[static_cast<std::size_t>(s)]))]++);
      bucketRow[at] = r;
      bucketSlot[at] = s;
    }

  // Layout: row 0 as it is, then the rows in elimination order.
  std::vector<std::int32_t> rows;
  rows.reserve(dim + 1);
  std::vector<std::int32_t> start;
  start.reserve(dim + 2);
  std::vector<std::int32_t> elements;
  elements.reserve(total);
  rows.push_back(0);
  start.push_back(0);
  for (std::int32_t s = FFirst[0]; s != kNone; s = FNext[static_cast<std::size_t>(s)]) elements.push_back(s);
  std::vector<std::int32_t> nextFree(dim + 1, 0);
  std::int32_t at = static_cast<std::int32_t>(elements.size());
  for (std::size_t p = 0; p < dim; ++p) {
    const std::int32_t r = ord[p];
    rows.push_back(r);
    start.push_back(at);
    nextFree[static_cast<std::size_t>(r)] = at;
    at += rowCount[static_cast<std::size_t>(r)];
  }
  start.push_back(at);
  elements.resize(static_cast<std::size_t>(at));
  // Taking the buckets in position order drops each row's slots into place already sorted, with no
  // comparisons. With the order 2, 3, 1 the columns 1, 2, 3 have positions 3, 1, 2, so a row
  // listing columns 1, 2, 3 comes out as 2, 3, 1.
  for (std::size_t k = 0; k < total; ++k)
    elements[static_cast<std::size_t>(nextFree[static_cast<std::size_t>(bucketRow[k])]++)] = bucketSlot[k];
  Relayout(rows, start, elements);
}

// ---------------------------------------------------------------------------------------
// TSparMatOrdering

TSparMatOrdering::TSparMatOrdering(TSparMat& Mat)
    : FMat(Mat),
      FDim(Mat.FDim),
      FEliminated(static_cast<std::size_t>(Mat.FDim) + 1, 0),
      FMarks(static_cast<std::size_t>(Mat.FDim) + 1, 0),
      FEntries(static_cast<std::size_t>(Mat.FDim) + 1),
      FLive(static_cast<std::size_t>(Mat.FDim) + 1) {
  FCap = Mat.ValenceCap > 0 ? Mat.ValenceCap : std::numeric_limits<std::int32_t>::max();
  // A cap of 75 gives buckets 0 to 75. Without a cap the array starts with 1025 buckets and
  // Prepend enlarges it when a higher valence turns up.
  FBuckets.assign(static_cast<std::size_t>(std::min(FCap, 1024)) + 1, 0);
  for (std::int32_t r = 1; r <= FDim; ++r) {
    auto& live = FLive[static_cast<std::size_t>(r)];
    for (std::int32_t s = Mat.FFirst[static_cast<std::size_t>(r)]; s != TSparMat::kNone;
         s = Mat.FNext[static_cast<std::size_t>(s)])
      live.push_back(Mat.FColOf[static_cast<std::size_t>(s)]);
    // With the head at the back, a push_back here matches a LinkFirst on the matrix list, and both
    // lists stay in the same order.
    std::reverse(live.begin(), live.end());
  }
}

// The stored Valence names the bucket whose head may have to change, so a row must be unlinked
// before its Valence is overwritten.
void TSparMatOrdering::Unlink(std::int32_t R) {
  TValenceClassObject& e = FEntries[static_cast<std::size_t>(R)];
  if (e.Prev != 0)
    FEntries[static_cast<std::size_t>(e.Prev)].Next = e.Next;
  else
    FBuckets[static_cast<std::size_t>(e.Valence)] = e.Next;
  if (e.Next != 0) FEntries[static_cast<std::size_t>(e.Next)].Prev = e.Prev;
  e.Prev = e.Next = 0;
}

void TSparMatOrdering::Prepend(std::int32_t R, std::int32_t Bucket) {
  TValenceClassObject& e = FEntries[static_cast<std::size_t>(R)];
  if (static_cast<std::size_t>(Bucket) >= FBuckets.size()) FBuckets.resize(static_cast<std::size_t>(Bucket) + 1, 0);
  e.Valence = Bucket;
  e.Prev = 0;
  e.Next = FBuckets[static_cast<std::size_t>(Bucket)];
  if (e.Next != 0) FEntries[static_cast<std::size_t>(e.Next)].Prev = R;
  FBuckets[static_cast<std::size_t>(Bucket)] = R;
}

// Eliminated columns are dropped from the working list only; the matrix keeps their elements. The
// survivors keep their order, on which the order of later fill-in depends.
std::int32_t TSparMatOrdering::Recount(std::int32_t R) {
  auto& live = FLive[static_cast<std::size_t>(R)];
  const auto* elim = FEliminated.data();
  live.erase(std::remove_if(live.begin(), live.end(), [elim](std::int32_t c) { return elim[c] != 0; }), live.end());
  return std::min(static_cast<std::int32_t>(live.size()), FCap);
}

// Select asks this only about Deferred rows, so the row's own diagonal column in the list does not
// count against it.
bool TSparMatOrdering::AllNeighboursDone(std::int32_t R) const {
  for (const std::int32_t c : FLive[static_cast<std::size_t>(R)])
    if (!FEliminated[static_cast<std::size_t>(c)] && !FMat.FDeferred[static_cast<std::size_t>(c)]) return false;
  return true;
}

std::int32_t TSparMatOrdering::Select(std::int32_t From) {
  const auto top = static_cast<std::int32_t>(FBuckets.size()) - 1;
  for (std::int32_t b = From; b <= top; ++b)
    for (std::int32_t r = FBuckets[static_cast<std::size_t>(b)]; r != 0;
         r = FEntries[static_cast<std::size_t>(r)].Next)
      if (!FMat.FDeferred[static_cast<std::size_t>(r)] || AllNeighboursDone(r)) {
        FStart = b;
        return r;
      }
  return 0;
}

void TSparMatOrdering::SymbolicEliminate(std::int32_t R) {
  // R's neighbours in list order (the list's head is at the back). The list was recounted
  // just before, so it holds no eliminated column.
  Recount(R);
  // The reference stays valid while lists grow below: R is already eliminated and so not among its
  // own neighbours, and only neighbours' lists are appended to.
  const std::vector<std::int32_t>& nb = FLive[static_cast<std::size_t>(R)];
  auto* marks = FMarks.data();
  for (std::size_t i = nb.size(); i-- > 0;) {
    const std::int32_t k = nb[i];
    for (const std::int32_t c : FLive[static_cast<std::size_t>(k)]) marks[c] = 1;
    // Pairing k only with entries nearer the front visits each pair once: for a list 5, 7, 9 the
    // pairs are 9-7, 9-5 and 7-5. Only k's list is tested for an existing link, so the pattern is
    // taken to be symmetric.
    for (std::size_t j = i; j-- > 0;) {
      const std::int32_t m = nb[j];
      if (marks[m]) continue;
      FMat.LinkFirst(k, FMat.NewSlot(k, m, 0.0));
      FLive[static_cast<std::size_t>(k)].push_back(m);
      marks[m] = 1;
      FMat.LinkFirst(m, FMat.NewSlot(m, k, 0.0));
      FLive[static_cast<std::size_t>(m)].push_back(k);
    }
    for (const std::int32_t c : FLive[static_cast<std::size_t>(k)]) marks[c] = 0;
  }
  FMat.FTwinsLinked = false;
}

void TSparMatOrdering::Run() {
  std::int32_t* order = FMat.FOrder->Data() - 1;  // one-based
  auto* elim = FEliminated.data();
  std::int32_t p = 1;

  // Rows of valence at most 2, in row-number order, without fill-in work.
  for (std::int32_t i = 1; i <= FDim; ++i) {
    // Rows eliminated earlier in this same pass no longer count. In a chain where each row links
    // to the next, row 1 has valence 2 and goes; row 2, with columns 1, 2, 3, then also has 2 and
    // goes, and so on to the end.
    std::int32_t valence = 0;
    for (const std::int32_t c : FLive[static_cast<std::size_t>(i)])
      if (!elim[c] && ++valence == FCap) break;
    TValenceClassObject& e = FEntries[static_cast<std::size_t>(i)];
    e.Row = i;
    e.Valence = valence;
    if (valence <= 2) {
      elim[i] = 1;
      order[p++] = i;
    }
  }
  for (std::int32_t i = 1; i <= FDim; ++i)
    if (!elim[i]) Prepend(i, FEntries[static_cast<std::size_t>(i)].Valence);

  FStart = 1;
  for (; p <= FDim; ++p) {
    // A Deferred row passed over may sit below the search start; when nothing acceptable
    // lies at or above it, the search starts again from the lowest bucket.
    std::int32_t r = Select(FStart);
    if (r == 0) r = Select(0);
    if (r == 0) break;  // cannot happen: some remaining row is always acceptable
    order[p] = r;
    elim[r] = 1;
    Unlink(r);
    SymbolicEliminate(r);
    const auto& nb = FLive[static_cast<std::size_t>(r)];
    for (std::size_t i = nb.size(); i-- > 0;) {
      const std::int32_t f = nb[i];
      if (elim[f]) continue;
      const std::int32_t v = Recount(f);
      // A row whose capped valence is unchanged keeps its place in the bucket; a changed one moves
      // to the head of its new bucket and so is picked before the rows already there.
      if (v != FEntries[static_cast<std::size_t>(f)].Valence) {
        Unlink(f);
        Prepend(f, v);
        // The search start has to drop with the valence, or a row that just became cheaper would
        // lie below it and be passed over.
        FStart = std::min(FStart, v);
      }
    }
    std::vector<std::int32_t>().swap(FLive[static_cast<std::size_t>(r)]);
  }
  FMat.FOrderComplete = p > FDim;
}

}  // namespace ky
