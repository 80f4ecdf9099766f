/*
 * Factors a sparse square basis matrix into row operations and a permuted upper triangle, and
 * solves with it in both directions. Factor picks pivots that keep fill-in low while holding a
 * floor on their size, and stores each step as ranges into shared entry pools. AddEta and
 * AddBorderRow then append updates to the same factor without refactoring. Ftran runs the steps
 * first and the updates in order; Btran undoes that sequence from the back, transposed. Ftran
 * takes values by row and returns them by basis position, Btran the reverse. Both solves write the
 * scratch vector work_, so two of them on one object must not overlap.
 */
#include "analysis/opf/lp/LPBasisFactor.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ky {

namespace {

// A pivot keeps at least this share of its column's largest magnitude.
constexpr double kThreshold = 0.1;
// A column whose largest active magnitude is below this makes the basis singular.
constexpr double kSingular = 1e-7;
// Candidate columns and rows looked at before the best pivot so far is taken.
constexpr int kSearchLimit = 4;

// Doubly linked lists of the active rows (or columns) by their count of active entries.
class TCountBuckets {
 public:
  // Items run from 0 to n - 1 and counts from 0 to n. In head_, next_ and prev_ a -1 ends a list;
  // in count_ it marks an item that is in no list.
  explicit TCountBuckets(int n)
      : head_(static_cast<std::size_t>(n) + 2, -1), next_(static_cast<std::size_t>(n), -1),
        prev_(static_cast<std::size_t>(n), -1), count_(static_cast<std::size_t>(n), -1) {}

  // The item goes to the front of its list and must not be in another one, since nothing is
  // unlinked here; Move does both.
  void Insert(int i, int count) {
    const auto c = static_cast<std::size_t>(count);
    const auto k = static_cast<std::size_t>(i);
    count_[k] = count;
    prev_[k] = -1;
    next_[k] = head_[c];
    if (head_[c] >= 0) prev_[static_cast<std::size_t>(head_[c])] = i;
    head_[c] = i;
  }
  void Remove(int i) {
    const auto k = static_cast<std::size_t>(i);
    if (count_[k] < 0) return;
    if (prev_[k] >= 0) {
      next_[static_cast<std::size_t>(prev_[k])] = next_[k];
    } else {
      head_[static_cast<std::size_t>(count_[k])] = next_[k];
    }
    if (next_[k] >= 0) prev_[static_cast<std::size_t>(next_[k])] = prev_[k];
    count_[k] = -1;
  }
  void Move(int i, int count) {
    Remove(i);
    Insert(i, count);
  }
  int Head(int count) const { return head_[static_cast<std::size_t>(count)]; }
  int Next(int i) const { return next_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<int> head_;
  std::vector<int> next_;
  std::vector<int> prev_;
  std::vector<int> count_;
};

using TEntry = TLPBasisFactor::TEntry;

// Rows are unsorted, so this is a linear search; an absent column reads as 0.
double ValueIn(const std::vector<TEntry>& row, int col) {
  for (const TEntry& e : row)
    if (e.Index == col) return e.Value;
  return 0.0;
}

// Fills the gap with the last element, so the pattern's order is not kept. A value that is absent
// changes nothing.
void RemoveFrom(std::vector<int>& pattern, int value) {
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    if (pattern[k] == value) {
      pattern[k] = pattern.back();
      pattern.pop_back();
      return;
    }
  }
}

}  // namespace

// Column k holds the entries from colStart[k] up to but not including colStart[k + 1], so colStart
// needs m + 1 values. Earlier factors and updates are dropped first, and valid_ turns true only on
// success. False means a singular basis or a row index out of range.
bool TLPBasisFactor::Factor(int m, const std::vector<int>& colStart, const std::vector<int>& rows,
                            const std::vector<double>& values) {
  valid_ = false;
  ++factorCount_;
  steps_.clear();
  lPool_.clear();
  uPool_.clear();
  ops_.clear();
  opPool_.clear();
  updateEntries_ = 0;
  factorEntries_ = 0;
  // baseDim_ stays the size of the factored matrix, while dim_ grows with each border row. An
  // empty basis counts as valid, so border rows can build on it from nothing.
  dim_ = baseDim_ = m;
  if (m <= 0) {
    dim_ = baseDim_ = 0;
    valid_ = true;
    return true;
  }
  const auto n = static_cast<std::size_t>(m);

  // The active submatrix: rows with values, columns as patterns.
  std::vector<std::vector<TEntry>> rowEntries(n);
  std::vector<std::vector<int>> colPattern(n);
  for (int k = 0; k < m; ++k) {
    for (int e = colStart[static_cast<std::size_t>(k)]; e < colStart[static_cast<std::size_t>(k) + 1]; ++e) {
      const double v = values[static_cast<std::size_t>(e)];
      if (v == 0.0) continue;
      const int i = rows[static_cast<std::size_t>(e)];
      if (i < 0 || i >= m) return false;
      std::vector<TEntry>& row = rowEntries[static_cast<std::size_t>(i)];
      bool merged = false;
      // Duplicates are summed: 2 and 3 at the same row and column become one entry of 5. The
      // column pattern must list a row once, or the elimination would treat it twice.
      for (TEntry& x : row) {
        if (x.Index == k) {
          x.Value += v;
          merged = true;
          break;
        }
      }
      if (!merged) {
        row.push_back({k, v});
        colPattern[static_cast<std::size_t>(k)].push_back(i);
      }
    }
  }

  TCountBuckets rowBuckets(m);
  TCountBuckets colBuckets(m);
  for (int i = 0; i < m; ++i) {
    rowBuckets.Insert(i, static_cast<int>(rowEntries[static_cast<std::size_t>(i)].size()));
    colBuckets.Insert(i, static_cast<int>(colPattern[static_cast<std::size_t>(i)].size()));
  }
  // For the row being eliminated, maps a column to its place in that row. It is all -1 between
  // rows, which the fill-in test relies on.
  std::vector<int> position(n, -1);
  steps_.reserve(n);

  // Column patterns carry no values, so each magnitude is looked up in its row.
  auto columnMax = [&](int j) {
    double big = 0;
    for (int i : colPattern[static_cast<std::size_t>(j)])
      big = std::max(big, std::abs(ValueIn(rowEntries[static_cast<std::size_t>(i)], j)));
    return big;
  };

  for (int step = 0; step < m; ++step) {
    // An empty active row or column: singular.
    if (rowBuckets.Head(0) >= 0 || colBuckets.Head(0) >= 0) return false;

    int bestRow = -1;
    int bestCol = -1;
    long long bestCost = LLONG_MAX;
    double bestAbs = 0;
    int searched = 0;
    bool done = false;
    // The cost (row count - 1) * (column count - 1) bounds the new entries a pivot can create: a
    // row of 3 and a column of 2 give 2. Equal costs go to the larger magnitude.
    auto consider = [&](int i, int j, double a, long long cost) {
      if (cost < bestCost || (cost == bestCost && std::abs(a) > bestAbs)) {
        bestRow = i;
        bestCol = j;
        bestCost = cost;
        bestAbs = std::abs(a);
      }
    };
    // Searches the shortest columns and rows first. A singleton costs 0, so an acceptable one is
    // taken at once.
    for (int k = 1; k <= m && !done; ++k) {
      const long long km1 = k - 1;
      for (int j = colBuckets.Head(k); j >= 0 && !done; j = colBuckets.Next(j)) {
        const double big = columnMax(j);
        if (big < kSingular) return false;
        for (int i : colPattern[static_cast<std::size_t>(j)]) {
          const double a = ValueIn(rowEntries[static_cast<std::size_t>(i)], j);
          if (std::abs(a) < kThreshold * big) continue;
          const long long rowCount =
              static_cast<long long>(rowEntries[static_cast<std::size_t>(i)].size());
          consider(i, j, a, (rowCount - 1) * km1);
        }
        ++searched;
        // Entries not yet looked at lie in rows and columns of at least k entries, so none can
        // cost less than (k - 1) squared. With k = 3, a cost of 4 ends the search.
        if (bestRow >= 0 && (searched >= kSearchLimit || bestCost <= km1 * km1)) done = true;
      }
      for (int i = rowBuckets.Head(k); i >= 0 && !done; i = rowBuckets.Next(i)) {
        for (const TEntry& e : rowEntries[static_cast<std::size_t>(i)]) {
          const double big = columnMax(e.Index);
          if (big < kSingular) return false;
          // The entry is measured against its own column, not its row, as in the column search:
          // with a column maximum of 8, anything below 0.8 is passed over. This keeps every
          // multiplier at about 10 or less.
          if (std::abs(e.Value) < kThreshold * big) continue;
          const long long colCount =
              static_cast<long long>(colPattern[static_cast<std::size_t>(e.Index)].size());
          consider(i, e.Index, e.Value, km1 * (colCount - 1));
        }
        ++searched;
        if (bestRow >= 0 && (searched >= kSearchLimit || bestCost <= km1 * km1)) done = true;
      }
    }
    if (bestRow < 0) return false;

    const int p = bestRow;
    const int q = bestCol;
    std::vector<TEntry>& pivotRow = rowEntries[static_cast<std::size_t>(p)];
    double pivot = 0;
    const int uStart = static_cast<int>(uPool_.size());
    for (const TEntry& e : pivotRow) {
      if (e.Index == q) {
        pivot = e.Value;
      } else {
        uPool_.push_back(e);
      }
    }
    const int uEnd = static_cast<int>(uPool_.size());

    // The pivot row leaves the active submatrix.
    rowBuckets.Remove(p);
    for (const TEntry& e : pivotRow) {
      std::vector<int>& pattern = colPattern[static_cast<std::size_t>(e.Index)];
      // The pivot row must leave the patterns before column q's pattern is taken below, or the row
      // would be eliminated against itself.
      RemoveFrom(pattern, p);
      if (e.Index != q) colBuckets.Move(e.Index, static_cast<int>(pattern.size()));
    }
    colBuckets.Remove(q);

    // Eliminate the pivot column from the other rows.
    const int lStart = static_cast<int>(lPool_.size());
    std::vector<int> column = std::move(colPattern[static_cast<std::size_t>(q)]);
    colPattern[static_cast<std::size_t>(q)].clear();
    for (int i : column) {
      std::vector<TEntry>& row = rowEntries[static_cast<std::size_t>(i)];
      double aiq = 0;
      for (std::size_t k = 0; k < row.size(); ++k) {
        if (row[k].Index == q) {
          aiq = row[k].Value;
          row[k] = row.back();
          row.pop_back();
          break;
        }
      }
      // With a pivot of 2 and an entry of 6 the multiplier is 3. A pivot-row value of 5 then takes
      // 15 off the same column in this row, or creates an entry of -15 there.
      const double l = aiq / pivot;
      lPool_.push_back({i, l});
      // Without other entries in the pivot row, or with a zero multiplier, the rest of the row
      // stays as it is.
      if (uEnd > uStart && l != 0.0) {
        for (std::size_t k = 0; k < row.size(); ++k) position[static_cast<std::size_t>(row[k].Index)] = static_cast<int>(k);
        for (int u = uStart; u < uEnd; ++u) {
          const TEntry& e = uPool_[static_cast<std::size_t>(u)];
          const int at = position[static_cast<std::size_t>(e.Index)];
          if (at >= 0) {
            row[static_cast<std::size_t>(at)].Value -= l * e.Value;
          } else {
            row.push_back({e.Index, -l * e.Value});
            std::vector<int>& pattern = colPattern[static_cast<std::size_t>(e.Index)];
            pattern.push_back(i);
            colBuckets.Move(e.Index, static_cast<int>(pattern.size()));
          }
        }
        // Covers the fill-in as well, so the next row starts with a clean map.
        for (const TEntry& e : row) position[static_cast<std::size_t>(e.Index)] = -1;
      }
      rowBuckets.Move(i, static_cast<int>(row.size()));
    }
    const int lEnd = static_cast<int>(lPool_.size());
    pivotRow.clear();
    steps_.push_back({p, q, pivot, lStart, lEnd, uStart, uEnd});
  }

  // The pivots are kept in the steps, not in the pools, hence the added m.
  factorEntries_ = static_cast<long long>(lPool_.size() + uPool_.size()) + m;
  valid_ = true;
  return true;
}

void TLPBasisFactor::Ftran(std::vector<double>& x) const {
  if (x.size() < static_cast<std::size_t>(dim_)) x.resize(static_cast<std::size_t>(dim_), 0.0);
  if (baseDim_ > 0) {
    for (const TPivotStep& s : steps_) {
      const double xp = x[static_cast<std::size_t>(s.Row)];
      if (xp == 0.0) continue;
      for (int e = s.LStart; e < s.LEnd; ++e) {
        const TEntry& l = lPool_[static_cast<std::size_t>(e)];
        x[static_cast<std::size_t>(l.Index)] -= l.Value * xp;
      }
    }
    // Back substitution needs a second vector: a step reads x at its pivot row but yields the
    // value of its pivot column, and writing that into x could destroy a row not yet read. Running
    // backwards makes the columns a step refers to known already.
    work_.assign(static_cast<std::size_t>(baseDim_), 0.0);
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
      double sum = x[static_cast<std::size_t>(it->Row)];
      for (int e = it->UStart; e < it->UEnd; ++e) {
        const TEntry& u = uPool_[static_cast<std::size_t>(e)];
        sum -= u.Value * work_[static_cast<std::size_t>(u.Index)];
      }
      work_[static_cast<std::size_t>(it->Col)] = sum / it->Pivot;
    }
    std::copy(work_.begin(), work_.end(), x.begin());
  }
  // Updates work on basis positions, so they follow the copy back into x. Their order matters, as
  // each was made against the factor including those before it.
  for (const TUpdate& op : ops_) {
    const auto at = static_cast<std::size_t>(op.Position);
    if (op.Border) {
      double sum = x[at];
      for (int e = op.Start; e < op.End; ++e) {
        const TEntry& r = opPool_[static_cast<std::size_t>(e)];
        sum -= r.Value * x[static_cast<std::size_t>(r.Index)];
      }
      x[at] = sum * op.Diagonal;
    } else {
      const double xr = x[at];
      if (xr == 0.0) continue;
      for (int e = op.Start; e < op.End; ++e) {
        const TEntry& eta = opPool_[static_cast<std::size_t>(e)];
        x[static_cast<std::size_t>(eta.Index)] += eta.Value * xr;
      }
      x[at] = op.Diagonal * xr;
    }
  }
}

void TLPBasisFactor::Btran(std::vector<double>& c) const {
  if (c.size() < static_cast<std::size_t>(dim_)) c.resize(static_cast<std::size_t>(dim_), 0.0);
  // The transposed updates come first and newest first. An eta changes only its own position here,
  // while a border row changes the positions it refers to.
  for (auto it = ops_.rbegin(); it != ops_.rend(); ++it) {
    const auto at = static_cast<std::size_t>(it->Position);
    if (it->Border) {
      const double cp = c[at] * it->Diagonal;
      if (cp != 0.0) {
        for (int e = it->Start; e < it->End; ++e) {
          const TEntry& r = opPool_[static_cast<std::size_t>(e)];
          c[static_cast<std::size_t>(r.Index)] -= r.Value * cp;
        }
      }
      c[at] = cp;
    } else {
      double sum = c[at] * it->Diagonal;
      for (int e = it->Start; e < it->End; ++e) {
        const TEntry& eta = opPool_[static_cast<std::size_t>(e)];
        sum += eta.Value * c[static_cast<std::size_t>(eta.Index)];
      }
      c[at] = sum;
    }
  }
  if (baseDim_ <= 0) return;
  // Columns to rows: solve w^T U' = c^T, then apply the row operations transposed.
  work_.assign(c.begin(), c.begin() + baseDim_);
  for (const TPivotStep& s : steps_) {
    const double wp = work_[static_cast<std::size_t>(s.Col)] / s.Pivot;
    c[static_cast<std::size_t>(s.Row)] = wp;
    if (wp == 0.0) continue;
    for (int e = s.UStart; e < s.UEnd; ++e) {
      const TEntry& u = uPool_[static_cast<std::size_t>(e)];
      work_[static_cast<std::size_t>(u.Index)] -= wp * u.Value;
    }
  }
  // The rows a step refers to were pivoted later, so going backwards finds their values final.
  for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
    double sum = 0;
    for (int e = it->LStart; e < it->LEnd; ++e) {
      const TEntry& l = lPool_[static_cast<std::size_t>(e)];
      sum += l.Value * c[static_cast<std::size_t>(l.Index)];
    }
    c[static_cast<std::size_t>(it->Row)] -= sum;
  }
}

void TLPBasisFactor::AddEta(const std::vector<double>& alpha, int r) {
  const double pivot = alpha[static_cast<std::size_t>(r)];
  TUpdate op{false, r, 1.0 / pivot, static_cast<int>(opPool_.size()), 0};
  for (int i = 0; i < dim_; ++i) {
    const double a = alpha[static_cast<std::size_t>(i)];
    if (i == r || a == 0.0) continue;
    opPool_.push_back({i, -a / pivot});
  }
  op.End = static_cast<int>(opPool_.size());
  updateEntries_ += op.End - op.Start + 1;
  ops_.push_back(op);
}

// Adds a row at the end together with a column whose only entry is beta, which must not be zero.
// Entries are indexed by basis position; those outside the present dimension are dropped. With 2
// at position 0 and beta 4, x = (3, 10) gives (10 - 6) / 4 = 1 in the new position.
void TLPBasisFactor::AddBorderRow(const std::vector<TEntry>& entries, double beta) {
  TUpdate op{true, dim_, 1.0 / beta, static_cast<int>(opPool_.size()), 0};
  for (const TEntry& e : entries)
    if (e.Value != 0.0 && e.Index >= 0 && e.Index < dim_) opPool_.push_back(e);
  op.End = static_cast<int>(opPool_.size());
  updateEntries_ += op.End - op.Start + 1;
  ops_.push_back(op);
  // Grows only now, because the position and the range test above use the old dimension.
  ++dim_;
}

}  // namespace ky
