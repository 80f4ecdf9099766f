#include "foundation/SparMat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "foundation/SmallContainers.h"

using namespace ky;

namespace spar_mat_test {

using Dense = std::vector<std::vector<double>>;  // 0-based

std::vector<int> OrderOf(const TSparMat& m) {
  std::vector<int> o;
  for (int p = 1; p <= m.Dim(); ++p) o.push_back(m.Order()->Get(p));
  return o;
}

// Columns of row r in list order.
std::vector<int> RowCols(TSparMat& m, int r) {
  std::vector<int> cols;
  for (TMatEle e = m.Row(r).First(); e; e = e.Next()) cols.push_back(e.Col());
  return cols;
}

TKyDVector Vec(const std::vector<double>& v) {
  TKyDVector out;
  for (double x : v) out.Add(x);
  return out;
}

// Builds a matrix from adjacency: row i holds its diagonal and its neighbours in ascending
// column order (inserted by column), with the given values (diagonal dominant by default).
void BuildPattern(TSparMat& m, int n, const std::vector<std::pair<int, int>>& edges) {
  m.SetDim(n);
  for (int i = 1; i <= n; ++i) m.SetElement(i, i, 4.0, false, true, true);
  for (auto [i, j] : edges) m.SetSymmetric(i, j, -1.0, true, true, true);
}

// A random structurally symmetric, diagonally dominant system, elements inserted in a
// random order, sometimes sorted and sometimes in front. Returns the dense matrix.
Dense RandomSystem(TSparMat& m, int n, double density, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::bernoulli_distribution pick(density);
  std::vector<std::pair<int, int>> pairs;
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j)
      if (pick(rng)) pairs.emplace_back(i, j);
  std::shuffle(pairs.begin(), pairs.end(), rng);
  Dense a(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n), 0.0));
  m.SetDim(n);
  std::bernoulli_distribution sorted(0.5);
  for (auto [i, j] : pairs) {
    const double vij = u(rng), vji = u(rng);
    m.SetElement(i, j, vij, false, sorted(rng), true);
    m.SetElement(j, i, vji, false, sorted(rng), true);
    a[i - 1][j - 1] = vij;
    a[j - 1][i - 1] = vji;
  }
  for (int i = 1; i <= n; ++i) {
    double s = 1.0;
    for (int j = 1; j <= n; ++j) s += std::fabs(a[i - 1][j - 1]);
    const double d = (u(rng) < 0 ? -1.0 : 1.0) * s;
    m.SetElement(i, i, d, false, sorted(rng), true);
    a[i - 1][i - 1] = d;
  }
  return a;
}

// Dense LU without pivoting of the matrix taken in the order perm (0-based positions of
// 1-based rows): returns the combined factors F (unit L below, U on and above).
Dense DenseLU(const Dense& a, const std::vector<int>& perm) {
  const size_t n = a.size();
  Dense f(n, std::vector<double>(n));
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) f[i][j] = a[static_cast<size_t>(perm[i] - 1)][static_cast<size_t>(perm[j] - 1)];
  for (size_t k = 0; k < n; ++k)
    for (size_t i = k + 1; i < n; ++i) {
      f[i][k] /= f[k][k];
      for (size_t j = k + 1; j < n; ++j) f[i][j] -= f[i][k] * f[k][j];
    }
  return f;
}

// x solving a x = b by the dense factors (natural order).
std::vector<double> DenseSolve(const Dense& a, std::vector<double> b) {
  const size_t n = a.size();
  std::vector<int> id(n);
  for (size_t i = 0; i < n; ++i) id[i] = static_cast<int>(i + 1);
  const Dense f = DenseLU(a, id);
  for (size_t i = 0; i < n; ++i)
    for (size_t k = 0; k < i; ++k) b[i] -= f[i][k] * b[k];
  for (size_t i = n; i-- > 0;) {
    for (size_t k = i + 1; k < n; ++k) b[i] -= f[i][k] * b[k];
    b[i] /= f[i][i];
  }
  return b;
}

Dense Transposed(const Dense& a) {
  Dense t(a.size(), std::vector<double>(a.size()));
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < a.size(); ++j) t[j][i] = a[i][j];
  return t;
}

double MaxRelDiff(const std::vector<double>& x, const std::vector<double>& y) {
  double scale = 1.0, d = 0.0;
  for (size_t i = 0; i < x.size(); ++i) scale = std::max(scale, std::fabs(y[i]));
  for (size_t i = 0; i < x.size(); ++i) d = std::max(d, std::fabs(x[i] - y[i]));
  return d / scale;
}

std::vector<double> Solve(TSparMat& m, const std::vector<double>& b) {
  TKyDVector v = Vec(b);
  EXPECT_TRUE(m.ForwardSubstitute(v));
  EXPECT_TRUE(m.BackwardSubstitute(v));
  return std::vector<double>(v.Data(), v.Data() + v.Count());
}

// The ordering rules written out plainly on row lists of columns (head first), as a model
// to compare the matrix's ordering and fill-in with.
struct ReferenceOrdering {
  std::vector<int> order;
  std::vector<std::vector<int>> rows;  // final row lists (columns, head first)

  ReferenceOrdering(int n, std::vector<std::vector<int>> lists, const std::vector<bool>& deferred,
                    int cap = 75) {
    rows = std::move(lists);
    std::vector<bool> elim(static_cast<size_t>(n) + 1), marks(static_cast<size_t>(n) + 1);
    std::vector<int> val(static_cast<size_t>(n) + 1);
    auto count = [&](int r) {
      int c = 0;
      for (int col : rows[static_cast<size_t>(r)])
        if (!elim[static_cast<size_t>(col)] && ++c == cap) break;
      return c;
    };
    for (int i = 1; i <= n; ++i) {
      val[static_cast<size_t>(i)] = count(i);
      if (val[static_cast<size_t>(i)] <= 2) {
        elim[static_cast<size_t>(i)] = true;
        order.push_back(i);
      }
    }
    std::vector<std::vector<int>> buckets(static_cast<size_t>(std::min(cap, n + 1)) + 1);  // head first
    for (int i = 1; i <= n; ++i)
      if (!elim[static_cast<size_t>(i)]) buckets[static_cast<size_t>(val[static_cast<size_t>(i)])].insert(buckets[static_cast<size_t>(val[static_cast<size_t>(i)])].begin(), i);
    auto acceptable = [&](int r) {
      if (!deferred[static_cast<size_t>(r)]) return true;
      for (int c : rows[static_cast<size_t>(r)])
        if (!elim[static_cast<size_t>(c)] && !deferred[static_cast<size_t>(c)]) return false;
      return true;
    };
    int s = 1;
    while (static_cast<int>(order.size()) < n) {
      int pick = 0;
      for (int from : {s, 0}) {
        for (int b = from; b <= cap && !pick; ++b)
          for (int r : buckets[static_cast<size_t>(b)])
            if (acceptable(r)) {
              pick = r;
              s = b;
              break;
            }
        if (pick) break;
      }
      order.push_back(pick);
      elim[static_cast<size_t>(pick)] = true;
      auto& bk = buckets[static_cast<size_t>(s)];
      bk.erase(std::find(bk.begin(), bk.end(), pick));
      const std::vector<int> lst = rows[static_cast<size_t>(pick)];
      for (size_t e = 0; e < lst.size(); ++e) {
        const int k = lst[e];
        if (elim[static_cast<size_t>(k)]) continue;
        auto& rk = rows[static_cast<size_t>(k)];
        for (int c : rk) marks[static_cast<size_t>(c)] = true;
        for (size_t f = e + 1; f < lst.size(); ++f) {
          const int mm = lst[f];
          if (marks[static_cast<size_t>(mm)] || elim[static_cast<size_t>(mm)]) continue;
          rk.insert(rk.begin(), mm);
          marks[static_cast<size_t>(mm)] = true;
          auto& rm = rows[static_cast<size_t>(mm)];
          rm.insert(rm.begin(), k);
        }
        for (int c : rk) marks[static_cast<size_t>(c)] = false;
      }
      for (int f : lst) {
        if (elim[static_cast<size_t>(f)]) continue;
        const int v = count(f);
        if (v != val[static_cast<size_t>(f)]) {
          auto& old = buckets[static_cast<size_t>(val[static_cast<size_t>(f)])];
          old.erase(std::find(old.begin(), old.end(), f));
          val[static_cast<size_t>(f)] = v;
          buckets[static_cast<size_t>(v)].insert(buckets[static_cast<size_t>(v)].begin(), f);
          s = std::min(s, v);
        }
      }
    }
  }
};


// ---------------------------------------------------------------------------------------
// Building

TEST(SparMatBuild, SetElementAccumulatesStoresAndRefuses) {
  TSparMat m(5);
  m.SetElement(3, 4, 0.0, false, true, true);
  m.SetElement(3, 4, 2.5, true, true, false);
  m.SetElement(3, 4, 2.5, true, true, false);
  EXPECT_EQ(m.GetValue(3, 4), 5.0);
  m.SetElement(3, 4, 2.5, false, true, false);
  EXPECT_EQ(m.GetValue(3, 4), 2.5);
  EXPECT_FALSE(m.SetElement(3, 5, 2.5, true, true, false));
  EXPECT_FALSE(m.FindElement(3, 5));
  // Outside the rows: refused, nothing stored, no failure.
  EXPECT_FALSE(m.SetElement(9, 1, 1.0, false, true, false));
  EXPECT_FALSE(m.SetElement(0, 1, 1.0, false, true, true));
  EXPECT_EQ(m.GetValue(-1, 1), 0.0);
  EXPECT_FALSE(m.Row(6));
  EXPECT_EQ(m.Dim(), 5);
  // With Create a row beyond Dim grows the matrix.
  EXPECT_TRUE(m.SetElement(8, 2, 1.0, false, true, true));
  EXPECT_EQ(m.Dim(), 8);
}

TEST(SparMatBuild, SetSymmetricLinksTwinsAndTreatsBoth) {
  TSparMat m(6);
  const TMatEle e = m.SetSymmetric(2, 5, -1.0, true, true, true);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.Row(), 5);
  EXPECT_EQ(e.Col(), 2);
  const TMatEle f = m.FindElement(2, 5);
  EXPECT_EQ(e.Twin(), f);
  EXPECT_EQ(f.Twin(), e);
  EXPECT_FALSE(m.SetSymmetric(2, 5, -1.0, true, true, true));  // through the twin: null
  EXPECT_EQ(m.GetValue(2, 5), -2.0);
  EXPECT_EQ(m.GetValue(5, 2), -2.0);
}

TEST(SparMatBuild, RowListOrderOfTheInsertions) {
  TSparMat m(3);
  m.AddElement(1, 3, true, 0);
  m.AddElement(1, 1, true, 0);
  m.AddElement(1, 2, true, 0);
  m.AddElement(1, 2, true, 7);  // an equal column goes before the existing one
  EXPECT_EQ(RowCols(m, 1), (std::vector<int>{1, 2, 2, 3}));
  EXPECT_EQ(m.GetValue(1, 2), 7.0);
  EXPECT_EQ(m.Row(1).Last().Col(), 3);
  m.AddElement(2, 3, false, 0);
  m.AddElement(2, 1, false, 0);
  const TMatEle last = m.CreateElement(2, 2, 0);
  m.Row(2).AddLast(last);
  m.Row(3).AddFirst(last);  // already linked: refused, the lists stay apart
  EXPECT_EQ(RowCols(m, 2), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(m.Row(2).Last(), last);
  EXPECT_TRUE(RowCols(m, 3).empty());
  EXPECT_EQ(m.AddElement(5, 1, false, 0).Row(), 5);  // grows Dim to the row
  EXPECT_EQ(m.Dim(), 5);
}

TEST(SparMatBuild, RowOperationsOnVectors) {
  TSparMat m(3);
  m.AddElement(2, 1, true, 1.5);
  m.AddElement(2, 3, true, -4.0);
  TKyDVector v = TKyDVector::CreateFilled(3);
  m.Row(2).ScatterTo(v);
  EXPECT_EQ(v.Get(1), 1.5);
  EXPECT_EQ(v.Get(3), -4.0);
  v.Put(1, 10.0);
  m.Row(2).GatherFrom(v);
  EXPECT_EQ(m.GetValue(2, 1), 10.0);
  EXPECT_EQ(v.Get(1), 0.0);
  EXPECT_EQ(v.Get(3), 0.0);
  EXPECT_EQ(m.Row(2).SumValues(), 6.0);
  TKyBVector b = TKyBVector::CreateFilled(3);
  m.Row(2).MarkColumns(b);
  EXPECT_TRUE(b.Get(1) && !b.Get(2) && b.Get(3));
  m.Row(2).UnmarkColumns(b);
  EXPECT_FALSE(b.Get(1) || b.Get(3));
  m.ZeroValues();
  EXPECT_EQ(m.Row(2).SumValues(), 0.0);
  EXPECT_EQ(m.ElementCount(), 2);
}

// ---------------------------------------------------------------------------------------
// Ordering

TEST(SparMatOrdering, SmallShapesFollowTheRules) {
  struct Case {
    const char* name;
    int n;
    std::vector<std::pair<int, int>> edges;
    std::vector<int> deferred;
    std::vector<int> order;
    std::set<std::pair<int, int>> fill;
  };
  const std::vector<Case> cases = {
      {"single", 1, {}, {}, {1}, {}},
      {"chain", 3, {{1, 2}, {2, 3}}, {}, {1, 2, 3}, {}},
      {"star", 4, {{1, 2}, {1, 3}, {1, 4}}, {}, {2, 3, 4, 1}, {}},
      {"ring", 4, {{1, 2}, {2, 3}, {3, 4}, {1, 4}}, {}, {4, 3, 2, 1}, {{1, 3}, {3, 1}}},
      // The head of the bucket (row 4) is Deferred with non-Deferred neighbours: passed
      // over until only Deferred or eliminated neighbours remain.
      {"ring, row 4 deferred", 4, {{1, 2}, {2, 3}, {3, 4}, {1, 4}}, {4}, {3, 2, 1, 4}, {{2, 4}, {4, 2}}},
      // A Deferred row of valence 2 or less is still taken in the first pass.
      {"chain, row 1 deferred", 3, {{1, 2}, {2, 3}}, {1}, {1, 2, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSparMat m(c.n);
    BuildPattern(m, c.n, c.edges);
    for (int r : c.deferred) m.Row(r).SetDeferred(true);
    const auto before = m.ElementCount();
    ASSERT_TRUE(m.ComputeOrdering());
    EXPECT_EQ(OrderOf(m), c.order);
    EXPECT_EQ(m.ElementCount() - before, static_cast<std::int64_t>(c.fill.size()));
    for (auto [i, j] : c.fill) {
      ASSERT_TRUE(m.FindElement(i, j));
      EXPECT_EQ(m.GetValue(i, j), 0.0);
    }
  }
}

TEST(SparMatOrdering, ValenceIsCappedAt75) {
  // Row 1 has 74 neighbours (valence 75), row 2 has 80 (81, counted as 75); all the
  // neighbours are leaves taken in the first pass. Both rows share bucket 75, whose head is
  // row 2 (placed last), so row 2 goes first although row 1 has fewer neighbours.
  const int n = 2 + 74 + 80;
  TSparMat m(n);
  std::vector<std::pair<int, int>> edges;
  for (int k = 3; k <= 76; ++k) edges.emplace_back(1, k);
  for (int k = 77; k <= n; ++k) edges.emplace_back(2, k);
  BuildPattern(m, n, edges);
  ASSERT_TRUE(m.ComputeOrdering());
  const auto order = OrderOf(m);
  EXPECT_EQ(order[static_cast<size_t>(n - 2)], 2);
  EXPECT_EQ(order[static_cast<size_t>(n - 1)], 1);
  // Without the cap the row with fewer neighbours goes first.
  TSparMat uncapped(n);
  uncapped.ValenceCap = 0;
  BuildPattern(uncapped, n, edges);
  ASSERT_TRUE(uncapped.ComputeOrdering());
  EXPECT_EQ(OrderOf(uncapped)[static_cast<size_t>(n - 2)], 1);
}

TEST(SparMatOrdering, SearchDoesNotRunPastTheLastBucket) {
  // Rows 2, 3 and 4 are Deferred. After row 1 goes (from bucket 4), the Deferred rows keep
  // valence 3 (each loses row 1 and gains a fill-in neighbour), so nothing acceptable lies
  // at or above the search start: the search starts again from the lowest bucket.
  TSparMat m(5);
  BuildPattern(m, 5, {{1, 2}, {1, 3}, {1, 4}, {2, 5}, {3, 4}});
  for (int r : {2, 3, 4}) m.Row(r).SetDeferred(true);
  ASSERT_TRUE(m.ComputeOrdering());
  EXPECT_EQ(OrderOf(m), (std::vector<int>{5, 1, 4, 3, 2}));
  EXPECT_EQ(m.Factorize(), 0);
}

TEST(SparMatOrdering, RowsSortedByEliminationPositionAndDiagonalsLocated) {
  std::mt19937 rng(7);
  TSparMat m;
  RandomSystem(m, 40, 0.08, rng);
  ASSERT_TRUE(m.ComputeOrdering());
  std::vector<int> pos(41);
  for (int p = 1; p <= 40; ++p) pos[static_cast<size_t>(m.Order()->Get(p))] = p;
  for (int r = 1; r <= 40; ++r) {
    const auto cols = RowCols(m, r);
    for (size_t k = 1; k < cols.size(); ++k)
      EXPECT_LT(pos[static_cast<size_t>(cols[k - 1])], pos[static_cast<size_t>(cols[k])]);
    ASSERT_TRUE(m.Row(r).Diag());
    EXPECT_EQ(m.Row(r).Diag().Col(), r);
    // Structural symmetry is kept by the fill-in.
    for (int c : cols) EXPECT_TRUE(m.FindElement(c, r)) << r << "," << c;
  }
}

TEST(SparMatOrdering, MatchesThePlainRulesOnRandomPatterns) {
  // Random patterns, lists in random order, random Deferred rows: the order and the final
  // row lists equal those of the rules applied literally.
  std::mt19937 rng(11);
  for (int trial = 0; trial < 150; ++trial) {
    SCOPED_TRACE(trial);
    std::uniform_int_distribution<int> size(2, 30);
    const int n = size(rng);
    const double density = std::uniform_real_distribution<double>(0.05, 0.5)(rng);
    TSparMat m;
    RandomSystem(m, n, density, rng);
    std::vector<bool> deferred(static_cast<size_t>(n) + 1);
    std::bernoulli_distribution def(trial % 3 == 0 ? 0.0 : 0.3);
    for (int r = 1; r <= n; ++r) {
      deferred[static_cast<size_t>(r)] = def(rng);
      m.Row(r).SetDeferred(deferred[static_cast<size_t>(r)]);
    }
    std::vector<std::vector<int>> lists(static_cast<size_t>(n) + 1);
    for (int r = 1; r <= n; ++r) lists[static_cast<size_t>(r)] = RowCols(m, r);
    const ReferenceOrdering ref(n, lists, deferred);
    ASSERT_TRUE(m.ComputeOrdering());
    ASSERT_EQ(OrderOf(m), ref.order);
    std::vector<int> pos(static_cast<size_t>(n) + 1);
    for (int p = 1; p <= n; ++p) pos[static_cast<size_t>(ref.order[static_cast<size_t>(p - 1)])] = p;
    for (int r = 1; r <= n; ++r) {
      auto expected = ref.rows[static_cast<size_t>(r)];
      std::stable_sort(expected.begin(), expected.end(),
                       [&](int a, int b) { return pos[static_cast<size_t>(a)] < pos[static_cast<size_t>(b)]; });
      EXPECT_EQ(RowCols(m, r), expected) << "row " << r;
    }
  }
}

TEST(SparMatOrdering, MatchesThePlainRulesOnAJacobianPattern) {
  // Two rows per node of a 32 x 32 lattice with a few chords, 2x2 blocks: late in the
  // ordering the valences pass the cap, where all rows share the top bucket.
  const int side = 32, nodes = side * side, n = 2 * nodes;
  std::vector<std::pair<int, int>> branches;
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      const int id = r * side + c + 1;
      if (c + 1 < side) branches.emplace_back(id, id + 1);
      if (r + 1 < side) branches.emplace_back(id, id + side);
    }
  branches.insert(branches.end(), {{1, 200}, {37, 450}, {90, 528}});
  for (const int cap : {75, 0}) {
    SCOPED_TRACE(cap);
    TSparMat m(n);
    m.ValenceCap = cap;
    m.OrderingRule = TSparMat::KyOrderingReference;  // above the size where the rules switch
    for (int k = 1; k <= nodes; ++k)
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) m.SetElement(2 * k - 1 + i, 2 * k - 1 + j, i == j ? 20.0 : 1.0, false, false, true);
    for (auto [a, b] : branches)
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) m.SetSymmetric(2 * a - 1 + i, 2 * b - 1 + j, -1.0, true, false, true);
    std::vector<std::vector<int>> lists(static_cast<size_t>(n) + 1);
    for (int r = 1; r <= n; ++r) lists[static_cast<size_t>(r)] = RowCols(m, r);
    const ReferenceOrdering ref(n, lists, std::vector<bool>(static_cast<size_t>(n) + 1), cap == 0 ? n + 1 : cap);
    ASSERT_TRUE(m.ComputeOrdering());
    ASSERT_EQ(OrderOf(m), ref.order);
    std::int64_t refCount = 0;
    for (int r = 1; r <= n; ++r) refCount += static_cast<std::int64_t>(ref.rows[static_cast<size_t>(r)].size());
    EXPECT_EQ(m.ElementCount(), refCount);
    size_t widest = 0;  // the cap was reached: some row eliminated with more than 75 neighbours
    for (int r = 1; r <= n; ++r) {
      size_t upper = 0;
      for (TMatEle e = m.Row(r).Diag().Next(); e; e = e.Next()) ++upper;
      widest = std::max(widest, upper);
    }
    if (cap == 75) {
      EXPECT_GT(widest, 75u);
    }
    EXPECT_EQ(m.Factorize(), 0);
  }
}

TEST(SparMatOrdering, ElementReferencesSurviveTheOrdering) {
  TSparMat m(4);
  BuildPattern(m, 4, {{1, 2}, {2, 3}, {3, 4}, {1, 4}});
  const TMatEle e = m.FindElement(3, 4);
  const TMatEle twin = e.Twin();
  ASSERT_TRUE(m.ComputeOrdering());
  EXPECT_EQ(e.Row(), 3);
  EXPECT_EQ(e.Col(), 4);
  EXPECT_EQ(e.Twin(), twin);
  e.SetValue(-2.5);
  EXPECT_EQ(m.GetValue(3, 4), -2.5);
  EXPECT_EQ(m.FindElement(3, 4), e);
}

TEST(SparMatOrdering, ColumnOutsideTheMatrixIsRefused) {
  TSparMat m(2);
  m.SetElement(1, 1, 1, false, true, true);
  m.SetElement(2, 2, 1, false, true, true);
  m.SetElement(2, 3, 1, false, true, true);  // column 3 of a 2x2 matrix
  EXPECT_FALSE(m.ComputeOrdering());
  EXPECT_EQ(m.Factorize(), -1);
}

// ---------------------------------------------------------------------------------------
// Factorisation and substitution

// Every stored factor entry of a factorised matrix equals the dense factor of the matrix
// reordered by its elimination order.
void ExpectFactorsOfDenseLU(TSparMat& m, const Dense& a) {
  const auto order = OrderOf(m);
  const int n = m.Dim();
  std::vector<size_t> pos(static_cast<size_t>(n) + 1);
  for (size_t p = 0; p < order.size(); ++p) pos[static_cast<size_t>(order[p])] = p;
  const Dense f = DenseLU(a, order);
  for (int r = 1; r <= n; ++r)
    for (TMatEle e = m.Row(r).First(); e; e = e.Next()) {
      const double want = f[pos[static_cast<size_t>(r)]][pos[static_cast<size_t>(e.Col())]];
      EXPECT_NEAR(e.Value(), want, 1e-12 * std::max(1.0, std::fabs(want))) << r << "," << e.Col();
    }
}

TEST(SparMatSolve, FactorsAndSolutionsMatchDenseLU) {
  std::mt19937 rng(3);
  struct Shape {
    int n;
    double density;
  };
  for (const Shape s : {Shape{2, 1.0}, Shape{8, 0.4}, Shape{30, 0.1}, Shape{60, 0.05}, Shape{120, 0.03}}) {
    for (int trial = 0; trial < 4; ++trial) {
      SCOPED_TRACE(::testing::Message() << "n=" << s.n << " trial " << trial);
      TSparMat m;
      const Dense a = RandomSystem(m, s.n, s.density, rng);
      ASSERT_TRUE(m.ComputeOrdering());
      ASSERT_EQ(m.Factorize(), 0);
      EXPECT_TRUE(m.Factored());
      ExpectFactorsOfDenseLU(m, a);
      std::vector<double> b(static_cast<size_t>(s.n));
      for (auto& x : b) x = std::uniform_real_distribution<double>(-5, 5)(rng);
      EXPECT_LT(MaxRelDiff(Solve(m, b), DenseSolve(a, b)), 1e-12);
      // New values with the same structure need only the values and a new factorisation.
      m.ZeroValues();
      Dense a2 = a;
      for (int i = 1; i <= s.n; ++i)
        for (int j = 1; j <= s.n; ++j)
          if (a[i - 1][j - 1] != 0.0) {
            a2[i - 1][j - 1] = a[i - 1][j - 1] * (i == j ? 2.0 : -1.0);
            m.SetElement(i, j, a2[i - 1][j - 1], true, false, false);
          }
      ASSERT_EQ(m.Factorize(), 0);
      EXPECT_LT(MaxRelDiff(Solve(m, b), DenseSolve(a2, b)), 1e-12);
    }
  }
}

TEST(SparMatSolve, ScalableOrderingFactorsLikeDenseLUInItsOrder) {
  // The rule for large matrices, forced on small ones: its fill makes the in-place factors
  // equal those of dense LU in its order, Deferred rows go last, and the solution equals
  // the one of the reference order up to rounding.
  std::mt19937 rng(17);
  struct Shape {
    int n;
    double density;
    double deferred;
  };
  for (const Shape s : {Shape{1, 1.0, 0}, Shape{12, 0.3, 0}, Shape{40, 0.08, 0.2}, Shape{90, 0.04, 0.1}}) {
    SCOPED_TRACE(::testing::Message() << "n=" << s.n);
    TSparMat m;
    m.OrderingRule = TSparMat::KyOrderingScalable;
    const Dense a = RandomSystem(m, s.n, s.density, rng);
    std::vector<bool> deferred(static_cast<size_t>(s.n) + 1, false);
    std::bernoulli_distribution def(s.deferred);
    for (int r = 1; r <= s.n; ++r) {
      deferred[static_cast<size_t>(r)] = def(rng);
      m.Row(r).SetDeferred(deferred[static_cast<size_t>(r)]);
    }
    ASSERT_TRUE(m.ComputeOrdering());
    const auto order = OrderOf(m);
    bool late = false;
    for (const int r : order) {
      if (deferred[static_cast<size_t>(r)]) late = true;
      else EXPECT_FALSE(late) << "row " << r << " after a deferred row";
    }
    ASSERT_EQ(m.Factorize(), 0);
    ExpectFactorsOfDenseLU(m, a);
    std::vector<double> b(static_cast<size_t>(s.n));
    for (auto& x : b) x = std::uniform_real_distribution<double>(-5, 5)(rng);
    EXPECT_LT(MaxRelDiff(Solve(m, b), DenseSolve(a, b)), 1e-12);
  }
}

TEST(SparMatSolve, OneByOne) {
  TSparMat m(1);
  m.SetElement(1, 1, 4.0, false, true, true);
  ASSERT_TRUE(m.ComputeOrdering());
  EXPECT_EQ(OrderOf(m), std::vector<int>{1});
  EXPECT_EQ(m.Factorize(), 0);
  EXPECT_EQ(m.GetValue(1, 1), 4.0);
  TKyDVector b = Vec({2.0});
  m.ForwardSubstitute(b);
  EXPECT_EQ(b.Get(1), 2.0);
  m.BackwardSubstitute(b);
  EXPECT_EQ(b.Get(1), 0.5);
}

// The matrix of a network without rows (a case with no energised bus): every step is a
// no-op that succeeds, without touching the empty vectors' storage.
TEST(SparMatSolve, EmptyMatrixOrdersFactorsAndSolves) {
  for (const std::int32_t rule : {TSparMat::KyOrderingReference, TSparMat::KyOrderingScalable}) {
    TSparMat m(0);
    m.OrderingRule = rule;
    ASSERT_TRUE(m.ComputeOrdering()) << rule;
    EXPECT_EQ(m.Factorize(), 0) << rule;
    TKyDVector b;
    EXPECT_TRUE(m.ForwardSubstitute(b)) << rule;
    EXPECT_TRUE(m.BackwardSubstitute(b)) << rule;
  }
}

TEST(SparMatSolve, SmallPivotsAreReplacedAndCounted) {
  {
    // The second pivot becomes exactly 0: counted once, used as +1e-7.
    TSparMat m(2);
    for (auto [i, j] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}}) m.SetElement(i, j, 1.0, false, true, true);
    ASSERT_TRUE(m.ComputeOrdering());
    EXPECT_EQ(m.Factorize(), 1);
    const std::vector<double> x = Solve(m, {1.0, 2.0});
    EXPECT_NEAR(x[1], 1e7, 1.0);
    EXPECT_NEAR(x[0], 1.0 - 1e7, 1.0);
    EXPECT_EQ(m.GetDiagonal(2), 1e-7);  // replaced where it was used
  }
  {
    // A pivot of -1e-9 is counted, left as it is by Factorize and used as +1e-7.
    TSparMat m(1);
    m.SetElement(1, 1, -1e-9, false, true, true);
    ASSERT_TRUE(m.ComputeOrdering());
    EXPECT_EQ(m.Factorize(), 1);
    EXPECT_EQ(m.GetDiagonal(1), -1e-9);
    EXPECT_NEAR(Solve(m, {1.0})[0], 1e7, 1e-6);
  }
  {
    // A zero pivot used by a later row is stored as +1e-7; the count is of final
    // diagonals, so it is 1.
    TSparMat m(3);
    BuildPattern(m, 3, {{1, 2}, {2, 3}});
    m.SetElement(1, 1, 0.0, false, true, false);
    ASSERT_TRUE(m.ComputeOrdering());
    EXPECT_EQ(OrderOf(m), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.Factorize(), 1);
    EXPECT_EQ(m.GetDiagonal(1), 1e-7);
    EXPECT_EQ(m.GetValue(2, 1), -1e7);
  }
}

TEST(SparMatSolve, FactorizeRefusesWhatItCannotFactorise) {
  TSparMat m(3);
  BuildPattern(m, 3, {{1, 2}, {2, 3}});
  EXPECT_EQ(m.Factorize(), -1);  // no ordering yet
  TKyDVector b = Vec({1, 2, 3});
  EXPECT_FALSE(m.ForwardSubstitute(b));
  ASSERT_TRUE(m.ComputeOrdering());
  EXPECT_EQ(m.Factorize(), 0);
  m.SetElement(1, 3, 1.0, false, true, true);  // structure changed after the ordering
  EXPECT_EQ(m.Factorize(), -1);
  ASSERT_TRUE(m.ComputeOrdering());
  EXPECT_EQ(m.Factorize(), 0);

  TSparMat noDiag(2);
  noDiag.SetSymmetric(1, 2, 1.0, false, true, true);
  noDiag.SetElement(1, 1, 1.0, false, true, true);
  ASSERT_TRUE(noDiag.ComputeOrdering());
  EXPECT_FALSE(noDiag.LocateDiagonals());
  EXPECT_EQ(noDiag.Factorize(), -1);
}

TEST(SparMatSolve, ShortRightHandSideReadsZerosAndIgnoresWrites) {
  TSparMat m(3);
  BuildPattern(m, 3, {{1, 2}, {2, 3}});
  ASSERT_TRUE(m.ComputeOrdering());
  ASSERT_EQ(m.Factorize(), 0);
  TKyDVector b = Vec({1.0, 1.0});  // one item short
  EXPECT_TRUE(m.ForwardSubstitute(b));
  EXPECT_TRUE(m.BackwardSubstitute(b));
  EXPECT_EQ(b.Count(), 2);
  EXPECT_TRUE(std::isfinite(b.Get(1)) && std::isfinite(b.Get(2)));
}

TEST(SparMatSolve, MultiplyGivesTheProduct) {
  std::mt19937 rng(5);
  TSparMat m;
  const Dense a = RandomSystem(m, 25, 0.15, rng);
  std::vector<double> x(25);
  for (auto& v : x) v = std::uniform_real_distribution<double>(-1, 1)(rng);
  for (bool ordered : {false, true}) {
    if (ordered) {
      ASSERT_TRUE(m.ComputeOrdering());
    }
    const TKyDVector xv = Vec(x);
    TKyDVector y = TKyDVector::CreateFilled(25);
    m.Multiply(xv, y);
    for (size_t i = 0; i < 25; ++i) {
      double want = 0;
      for (size_t j = 0; j < 25; ++j) want += a[i][j] * x[j];
      EXPECT_NEAR(y.Get(static_cast<int>(i + 1)), want, 1e-12);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Factorisation path

TEST(SparMatPath, PathSolvesEqualFullSolvesOnTheirRows) {
  std::mt19937 rng(17);
  TSparMat m;
  const int n = 50;
  RandomSystem(m, n, 0.06, rng);
  ASSERT_TRUE(m.ComputeOrdering());
  ASSERT_EQ(m.Factorize(), 0);
  std::vector<int> pos(n + 1);
  for (int p = 1; p <= n; ++p) pos[static_cast<size_t>(m.Order()->Get(p))] = p;

  auto check = [&](const std::vector<int>& rhsRows) {
    TKyDVector full = TKyDVector::CreateFilled(n);
    for (int r : rhsRows) full.Put(r, 1.0 + r);
    TKyDVector path = TKyDVector::CreateCopy(full);
    TMathUnitIntegerList list;
    for (int r : rhsRows) list.Add(r);
    m.BuildPathFromList(list);
    m.ForwardSubstitute(full);
    // The forward solution is non-zero only on the path.
    for (int r = 1; r <= n; ++r) {
      if (!m.InPath(r) && full.Get(r) != 0.0) ADD_FAILURE() << "row " << r << " should be on the path";
    }
    m.BackwardSubstitute(full);
    m.AddToPath(rhsRows[0], true);  // rebuilt below from the list
    EXPECT_TRUE(m.PathForwardSubstitute(path, true, &list));
    EXPECT_TRUE(m.PathBackwardSubstitute(path));
    int onPath = 0;
    for (int r = m.PathHead(); r != 0; r = m.PathNext(r)) {
      ++onPath;
      EXPECT_DOUBLE_EQ(path.Get(r), full.Get(r)) << "row " << r;
      // A row comes before its ancestors: the tree parent is later in the path.
      const TMatEle up = m.Row(r).Diag().Next();
      if (up) {
        EXPECT_TRUE(m.InPath(up.Col()));
        EXPECT_GT(pos[static_cast<size_t>(up.Col())], pos[static_cast<size_t>(r)]);
      }
    }
    // The backward links mirror the forward ones.
    int back = 0;
    for (int r = m.PathTail(); r != 0; r = m.PathPrev(r)) ++back;
    EXPECT_EQ(back, onPath);
  };
  for (int r = 1; r <= n; r += 7) check({r});
  check({3, 17, 40});
  m.ClearPath();
  EXPECT_EQ(m.PathHead(), 0);
  for (int r = 1; r <= n; ++r) EXPECT_FALSE(m.InPath(r));
}

// ---------------------------------------------------------------------------------------
// Twins and transposition

TEST(SparMatTranspose, TransposedFactorsSolveTheTransposeAndTwiceRestores) {
  std::mt19937 rng(23);
  TSparMat m;
  const int n = 40;
  const Dense a = RandomSystem(m, n, 0.1, rng);
  ASSERT_TRUE(m.ComputeOrdering());
  ASSERT_EQ(m.Factorize(), 0);
  std::vector<double> before;
  for (int r = 1; r <= n; ++r)
    for (TMatEle e = m.Row(r).First(); e; e = e.Next()) before.push_back(e.Value());

  std::vector<double> b(n);
  for (auto& x : b) x = std::uniform_real_distribution<double>(-3, 3)(rng);
  ASSERT_TRUE(m.Transpose(true));
  EXPECT_TRUE(m.Transposed());
  EXPECT_TRUE(m.TwinsLinked());
  EXPECT_LT(MaxRelDiff(Solve(m, b), DenseSolve(Transposed(a), b)), 1e-12);
  ASSERT_TRUE(m.Transpose(true));
  EXPECT_FALSE(m.Transposed());
  size_t k = 0;
  for (int r = 1; r <= n; ++r)
    for (TMatEle e = m.Row(r).First(); e; e = e.Next(), ++k)
      EXPECT_NEAR(e.Value(), before[k], 4e-16 * std::fabs(before[k]) + 1e-300);
  EXPECT_LT(MaxRelDiff(Solve(m, b), DenseSolve(a, b)), 1e-12);
}

TEST(SparMatTranspose, UnfactoredTransposeSwapsValuesWithTwins) {
  std::mt19937 rng(29);
  TSparMat m;
  const Dense a = RandomSystem(m, 12, 0.3, rng);
  m.LinkTwins();
  for (int r = 1; r <= 12; ++r)
    for (TMatEle e = m.Row(r).First(); e; e = e.Next()) {
      ASSERT_TRUE(e.Twin());
      EXPECT_EQ(e.Twin().Row(), e.Col());
      EXPECT_EQ(e.Twin().Col(), e.Row());
    }
  ASSERT_TRUE(m.Transpose(false));
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(m.GetValue(i, j), a[static_cast<size_t>(j - 1)][static_cast<size_t>(i - 1)]);
  ASSERT_TRUE(m.Transpose(false));
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(m.GetValue(i, j), a[static_cast<size_t>(i - 1)][static_cast<size_t>(j - 1)]);
}

TEST(SparMatTranspose, FactoredTransposeNeedsTwins) {
  // (2,1) has no partner (1,2): refused instead of touching a missing twin.
  TSparMat m(2);
  m.SetElement(1, 1, 2, false, true, true);
  m.SetElement(2, 2, 2, false, true, true);
  m.SetElement(2, 1, 1, false, true, true);
  ASSERT_TRUE(m.ComputeOrdering());
  // The ordering treats the pattern as given; the lone (2,1) lies before row 2's diagonal.
  ASSERT_EQ(OrderOf(m), (std::vector<int>{1, 2}));
  m.Factorize();
  EXPECT_FALSE(m.Transpose(true));
  EXPECT_FALSE(m.Transposed());
}

// ---------------------------------------------------------------------------------------
// Text

TEST(SparMatText, MatlabAndPlainColumns) {
  TSparMat m(3);
  m.SetElement(3, 3, 0.25, false, true, true);
  m.AddElement(3, 1, true, 4e-7);                   // skipped: at most the tolerance
  m.AddElement(3, 2, true, 5e-7);                   // skipped: equal to the tolerance
  m.AddElement(1, 2, true, -12.5);
  m.AddElement(1, 3, true, 6e-7);
  std::ostringstream mat;
  m.WriteToText(mat, "Jac", 12, 6, true, 5e-7);
  EXPECT_EQ(mat.str(),
            "Jac = sparse(3);\n"
            "Jac(1,2)=  -12.500000;\n"
            "Jac(1,3)=    0.000001;\n"
            "Jac(3,3)=    0.250000;\n");
  std::ostringstream plain;
  m.WriteToText(plain, "", 12, 6, true, 5e-7);
  EXPECT_EQ(plain.str(),
            "    1     2   -12.500000\n"
            "    1     3     0.000001\n"
            "    3     3     0.250000\n");
  std::ostringstream all;
  m.WriteToText(all, "A", 10, 4, false, 0);
  EXPECT_EQ(all.str(),
            "A = sparse(3);\n"
            "A(1,2)=  -12.5000;\n"
            "A(1,3)=    0.0000;\n"
            "A(3,1)=    0.0000;\n"
            "A(3,2)=    0.0000;\n"
            "A(3,3)=    0.2500;\n");
  std::ostringstream narrow;  // a value longer than the width is never cut
  TSparMat one(1);
  one.SetElement(1, 1, -1234.5, false, true, true);
  one.WriteToText(narrow, "x", 3, 2, false, 0);
  EXPECT_EQ(narrow.str(), "x = sparse(1);\nx(1,1)=-1234.50;\n");
}

TEST(SparMatText, SparseExampleLine) {
  TSparMat m(7);
  m.SetElement(3, 7, -12.5, false, true, true);
  std::ostringstream os;
  m.WriteToText(os, "Jac", 10, 4, false, 0);
  EXPECT_EQ(os.str(), "Jac = sparse(7);\nJac(3,7)=  -12.5000;\n");
}
}  // namespace spar_mat_test
