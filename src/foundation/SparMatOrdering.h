// Working data of TSparMat::ComputeOrdering: the minimum-degree elimination order on
// valence buckets, with the symbolic elimination that adds the fill-in.
//
// Selection: rows of valence (elements whose column is not yet eliminated, the diagonal
// included) at most 2 are taken first, in row-number order; then, step by step, the head of
// the lowest bucket at or above the search start that holds an acceptable row. Valences are
// capped (TSparMat::ValenceCap, normally 75), so all rows of high valence share one bucket
// and among them the row placed there last goes first. A row marked Deferred
// is acceptable only once each of its remaining neighbours is Deferred too.
//
// Only the columns that are still to be eliminated matter to the choices and the fill, so
// each row keeps a list of those (in the order of its element list, fill-in in front) beside
// the matrix's own lists, which receive the fill-in elements.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

class TSparMat;

// One row's entry in the valence buckets (Prev and Next are rows of the same bucket, 0 for
// none).
struct TValenceClassObject {
  std::int32_t Prev = 0;
  std::int32_t Next = 0;
  std::int32_t Row = 0;
  std::int32_t Valence = 0;
};

class TSparMatOrdering {
 public:
  explicit TSparMatOrdering(TSparMat& Mat);

  // Fills Order and adds the fill-in elements (rows are not yet sorted).
  void Run();

  // Adds the fill-in of eliminating row R (already eliminated): every pair of its remaining
  // neighbours becomes connected both ways.
  void SymbolicEliminate(std::int32_t R);
  // True when every remaining neighbour of R is Deferred.
  bool AllNeighboursDone(std::int32_t R) const;

 private:
  // Number of remaining columns in R's list (eliminated ones dropped), capped.
  std::int32_t Recount(std::int32_t R);
  void Unlink(std::int32_t R);
  void Prepend(std::int32_t R, std::int32_t Bucket);
  // The row chosen from the buckets at or above From, 0 when none is acceptable.
  std::int32_t Select(std::int32_t From);

  TSparMat& FMat;
  std::int32_t FDim;
  std::vector<std::uint8_t> FEliminated;
  std::vector<std::uint8_t> FMarks;
  std::vector<TValenceClassObject> FEntries;
  // Valences are counted up to FCap.
  std::int32_t FCap;
  // Head row of each bucket (0 for none), by valence 0..FCap (grown on demand when the
  // valences are not capped).
  std::vector<std::int32_t> FBuckets;
  std::int32_t FStart = 1;
  // Remaining columns of each row, the list's head at the back.
  std::vector<std::vector<std::int32_t>> FLive;
};

}  // namespace ky
