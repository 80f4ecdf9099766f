#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "foundation/MinimumDegreeOrdering.h"
#include "foundation/SparMat.h"

namespace ky {
namespace minimum_degree_ordering_test {

using Edges = std::vector<std::pair<int, int>>;

// One-sided lists, as a caller may give them.
TSparseGraph GraphOf(int n, const Edges& edges) {
  TSparseGraph g;
  g.Nodes = n;
  std::vector<std::vector<int>> lists(static_cast<size_t>(n));
  for (auto [a, b] : edges) lists[static_cast<size_t>(a)].push_back(b);
  g.Start.push_back(0);
  for (const auto& l : lists) {
    g.Adjacent.insert(g.Adjacent.end(), l.begin(), l.end());
    g.Start.push_back(static_cast<std::int32_t>(g.Adjacent.size()));
  }
  return g;
}

Edges RandomEdges(int n, double density, std::mt19937& rng) {
  Edges e;
  std::bernoulli_distribution pick(density);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (pick(rng)) e.emplace_back(i, j);
  return e;
}

Edges Lattice(int rows, int cols) {
  Edges e;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (c + 1 < cols) e.emplace_back(r * cols + c, r * cols + c + 1);
      if (r + 1 < rows) e.emplace_back(r * cols + c, (r + 1) * cols + c);
    }
  return e;
}

bool IsPermutation(const std::vector<std::int32_t>& order, int n) {
  if (static_cast<int>(order.size()) != n) return false;
  std::vector<std::int32_t> sorted(order);
  std::sort(sorted.begin(), sorted.end());
  for (int k = 0; k < n; ++k)
    if (sorted[static_cast<size_t>(k)] != k) return false;
  return true;
}

// The filled pattern by plain elimination on a boolean matrix: the upper neighbours (steps)
// of every step.
std::vector<std::set<int>> EliminateLiterally(int n, const Edges& edges, const std::vector<std::int32_t>& order) {
  std::vector<int> step(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) step[static_cast<size_t>(order[static_cast<size_t>(k)])] = k;
  std::vector<std::set<int>> adj(static_cast<size_t>(n));
  for (auto [a, b] : edges) {
    if (a == b) continue;
    adj[static_cast<size_t>(step[static_cast<size_t>(a)])].insert(step[static_cast<size_t>(b)]);
    adj[static_cast<size_t>(step[static_cast<size_t>(b)])].insert(step[static_cast<size_t>(a)]);
  }
  std::vector<std::set<int>> upper(static_cast<size_t>(n));
  for (int s = 0; s < n; ++s) {
    for (int t : adj[static_cast<size_t>(s)])
      if (t > s) upper[static_cast<size_t>(s)].insert(t);
    for (int a : upper[static_cast<size_t>(s)])
      for (int b : upper[static_cast<size_t>(s)])
        if (a != b) adj[static_cast<size_t>(a)].insert(b);
  }
  return upper;
}

std::int64_t FillOf(const TSymbolicFactor& f) { return static_cast<std::int64_t>(f.Upper.size()); }

TEST(MinimumDegreeOrdering, SmallShapes) {
  struct Row {
    const char* name;
    int n;
    Edges edges;
  };
  const std::vector<Row> rows = {
      {"no node", 0, {}},
      {"one node", 1, {}},
      {"isolated nodes", 4, {}},
      {"star", 6, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}},
      {"chain", 5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
      {"two components", 6, {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {5, 3}}},
      {"self loops and repeats", 3, {{0, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 2}}},
      {"clique", 5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TSparseGraph g = GraphOf(row.n, row.edges);
    const auto order = ApproximateMinimumDegreeOrder(g);
    ASSERT_TRUE(IsPermutation(order, row.n));
    // Trees and separate chains eliminate without any fill: the factor holds the edges.
    const TSymbolicFactor f = SymbolicFactorPattern(g, order);
    if (std::string(row.name) != "clique") {
      std::int64_t edges = 0;
      for (int s = 0; s < row.n; ++s)
        edges += static_cast<std::int64_t>(EliminateLiterally(row.n, row.edges, order)[static_cast<size_t>(s)].size());
      EXPECT_EQ(FillOf(f), edges);
    }
  }
}

TEST(MinimumDegreeOrdering, SymbolicPatternEqualsPlainEliminationForAnyOrder) {
  std::mt19937 rng(3);
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    const int n = std::uniform_int_distribution<int>(1, 40)(rng);
    const Edges edges = RandomEdges(n, std::uniform_real_distribution<double>(0.02, 0.4)(rng), rng);
    const TSparseGraph g = GraphOf(n, edges);
    std::vector<std::int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (trial % 2 == 0)
      std::shuffle(order.begin(), order.end(), rng);
    else
      order = ApproximateMinimumDegreeOrder(g);
    const TSymbolicFactor f = SymbolicFactorPattern(g, order);
    const auto expected = EliminateLiterally(n, edges, order);
    for (int s = 0; s < n; ++s) {
      const std::vector<int> upper(f.Upper.begin() + f.UpperStart[static_cast<size_t>(s)],
                                   f.Upper.begin() + f.UpperStart[static_cast<size_t>(s) + 1]);
      EXPECT_EQ(upper, std::vector<int>(expected[static_cast<size_t>(s)].begin(), expected[static_cast<size_t>(s)].end()))
          << "step " << s;
      // The parent in the elimination tree is the first later neighbour.
      EXPECT_EQ(f.Parent[static_cast<size_t>(s)], upper.empty() ? -1 : upper.front());
      // The lower rows are the transposed upper rows, ascending.
      for (int k = f.LowerStart[static_cast<size_t>(s)]; k < f.LowerStart[static_cast<size_t>(s) + 1]; ++k) {
        const int t = f.Lower[static_cast<size_t>(k)];
        EXPECT_LT(t, s);
        EXPECT_TRUE(expected[static_cast<size_t>(t)].count(s));
        if (k > f.LowerStart[static_cast<size_t>(s)]) {
          EXPECT_LT(f.Lower[static_cast<size_t>(k) - 1], t);
        }
      }
      EXPECT_EQ(f.StepOf[static_cast<size_t>(order[static_cast<size_t>(s)])], s);
    }
  }
}

TEST(MinimumDegreeOrdering, GroupOneWaitsForEveryNodeOfGroupZero) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 30; ++trial) {
    const int n = std::uniform_int_distribution<int>(2, 50)(rng);
    const TSparseGraph g = GraphOf(n, RandomEdges(n, 0.15, rng));
    std::vector<std::uint8_t> group(static_cast<size_t>(n));
    std::bernoulli_distribution late(0.3);
    for (auto& x : group) x = late(rng) ? 1 : 0;
    const auto order = ApproximateMinimumDegreeOrder(g, &group);
    ASSERT_TRUE(IsPermutation(order, n));
    bool seenLate = false;
    for (const int node : order) {
      if (group[static_cast<size_t>(node)]) seenLate = true;
      else EXPECT_FALSE(seenLate) << "trial " << trial;
    }
  }
}

TEST(MinimumDegreeOrdering, FillIsCloseToExactMinimumDegreeOnMeshes) {
  // A lattice with chords, as a transmission network: the fill of the approximate rule
  // stays within a third of the exact minimum-degree rule's (uncapped reference ordering).
  std::mt19937 rng(9);
  for (const int side : {12, 24, 40}) {
    SCOPED_TRACE(side);
    const int n = side * side;
    Edges edges = Lattice(side, side);
    std::uniform_int_distribution<int> pick(0, n - 1);
    for (int k = 0; k < n / 50; ++k) edges.emplace_back(pick(rng), pick(rng));
    const TSparseGraph g = GraphOf(n, edges);
    const auto order = ApproximateMinimumDegreeOrder(g);
    ASSERT_TRUE(IsPermutation(order, n));
    const std::int64_t fill = FillOf(SymbolicFactorPattern(g, order));

    TSparMat m(n);
    m.ValenceCap = 0;
    m.OrderingRule = TSparMat::KyOrderingReference;
    for (int r = 1; r <= n; ++r) m.SetElement(r, r, 1.0, false, false, true);
    for (auto [a, b] : edges)
      if (a != b) m.SetSymmetric(a + 1, b + 1, 1.0, false, false, true);
    ASSERT_TRUE(m.ComputeOrdering());
    std::vector<std::int32_t> exact(static_cast<size_t>(n));
    for (int p = 1; p <= n; ++p) exact[static_cast<size_t>(p - 1)] = m.Order()->Get(p) - 1;
    const std::int64_t exactFill = FillOf(SymbolicFactorPattern(g, exact));
    EXPECT_LE(static_cast<double>(fill), 1.34 * static_cast<double>(exactFill));
  }
}

// A graph listed both ways is ordered the same with the promise as without it (which merges
// each list with its transpose), repeats and self entries included.
TEST(MinimumDegreeOrdering, ThePromiseOfSymmetryKeepsTheOrder) {
  std::mt19937 rng(5);
  struct Row {
    const char* name;
    int n;
    Edges edges;
  };
  Edges mesh = Lattice(30, 30);
  std::uniform_int_distribution<int> pick(0, 899);
  for (int k = 0; k < 40; ++k) mesh.emplace_back(pick(rng), pick(rng));
  const std::vector<Row> rows = {
      {"star", 6, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}},
      {"self loops and repeats", 4, {{0, 0}, {0, 1}, {0, 1}, {1, 2}, {2, 3}, {3, 3}}},
      {"random", 80, RandomEdges(80, 0.06, rng)},
      {"mesh with chords", 900, mesh},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Edges both = row.edges;
    for (auto [a, b] : row.edges) both.emplace_back(b, a);
    // (Shuffled, so that no list is sorted.)
    std::shuffle(both.begin(), both.end(), rng);
    const TSparseGraph g = GraphOf(row.n, both);
    const auto order = ApproximateMinimumDegreeOrder(g);
    ASSERT_TRUE(IsPermutation(order, row.n));
    EXPECT_EQ(ApproximateMinimumDegreeOrder(g, nullptr, true), order);
  }
}

// Graphs of the kinds a network's buses make, from a raw generator (no distribution, so the
// same on every standard library).
struct TPinnedShape {
  const char* Name;
  TSparseGraph Graph;
  std::vector<std::uint8_t> Group;
  bool Symmetric;
};

std::vector<TPinnedShape> PinnedShapes() {
  std::vector<TPinnedShape> shapes;
  std::mt19937 rng(7);
  auto build = [](int n, const std::vector<std::pair<int, int>>& edges, bool bothWays) {
    std::vector<std::vector<int>> lists(static_cast<size_t>(n));
    for (auto [a, b] : edges) {
      lists[static_cast<size_t>(a)].push_back(b);
      if (bothWays) lists[static_cast<size_t>(b)].push_back(a);
    }
    TSparseGraph g;
    g.Nodes = n;
    g.Start.push_back(0);
    for (const auto& l : lists) {
      g.Adjacent.insert(g.Adjacent.end(), l.begin(), l.end());
      g.Start.push_back(static_cast<std::int32_t>(g.Adjacent.size()));
    }
    return g;
  };
  // A 30 x 30 mesh with 40 chords, listed one way and both ways.
  std::vector<std::pair<int, int>> mesh;
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 30; ++c) {
      if (c + 1 < 30) mesh.emplace_back(r * 30 + c, r * 30 + c + 1);
      if (r + 1 < 30) mesh.emplace_back(r * 30 + c, (r + 1) * 30 + c);
    }
  for (int k = 0; k < 40; ++k) mesh.emplace_back(static_cast<int>(rng() % 900), static_cast<int>(rng() % 900));
  shapes.push_back({"mesh listed one way", build(900, mesh, false), {}, false});
  shapes.push_back({"mesh listed both ways", build(900, mesh, true), {}, true});
  // A random sparse graph of 300 nodes with repeats and self entries, every fifth node late.
  std::vector<std::pair<int, int>> random;
  for (int k = 0; k < 700; ++k) random.emplace_back(static_cast<int>(rng() % 300), static_cast<int>(rng() % 300));
  std::vector<std::uint8_t> late(300);
  for (size_t i = 0; i < late.size(); i += 5) late[i] = 1;
  shapes.push_back({"random with late nodes", build(300, random, false), late, false});
  // Twenty cliques of six nodes, each node joined to a hub: identical neighbourhoods merge.
  std::vector<std::pair<int, int>> cliques;
  for (int q = 0; q < 20; ++q)
    for (int a = 0; a < 6; ++a) {
      cliques.emplace_back(0, 1 + q * 6 + a);
      for (int b = a + 1; b < 6; ++b) cliques.emplace_back(1 + q * 6 + a, 1 + q * 6 + b);
    }
  shapes.push_back({"cliques on a hub", build(121, cliques, true), {}, true});
  return shapes;
}

std::uint64_t Fingerprint(const std::vector<std::int32_t>& values) {
  std::uint64_t h = 1469598103934665603ULL;
  for (const std::int32_t v : values) {
    h ^= static_cast<std::uint32_t>(v);
    h *= 1099511628211ULL;
  }
  return h;
}

// The order is part of every result: the factors' rounding, and so every solution and every
// saved case, follows it. These orders and patterns are the rule's on four shapes that reach
// its merging of supervariables, its absorption of elements and its late group; a faster
// implementation of the rule gives them unchanged.
TEST(MinimumDegreeOrdering, OrdersAndPatternsOfTheRuleStayTheSame) {
  struct Pinned {
    std::uint64_t Order;
    std::size_t Fill;
    std::uint64_t Parent;
  };
  const std::vector<Pinned> pinned = {
      {0x8f906e9cde20b055ULL, 12065, 0x648813c976860656ULL},
      {0x0c9504309e93ad37ULL, 12165, 0x7af3d2c4b64caa46ULL},
      {0x710ed733a57a0b11ULL, 7152, 0x8e226152b78080f4ULL},
      {0x445421db7ebc2945ULL, 420, 0xa3f5a270b0896e7aULL},
  };
  const std::vector<TPinnedShape> shapes = PinnedShapes();
  ASSERT_EQ(shapes.size(), pinned.size());
  for (std::size_t k = 0; k < shapes.size(); ++k) {
    const TPinnedShape& shape = shapes[k];
    SCOPED_TRACE(shape.Name);
    const auto order =
        ApproximateMinimumDegreeOrder(shape.Graph, shape.Group.empty() ? nullptr : &shape.Group, shape.Symmetric);
    ASSERT_TRUE(IsPermutation(order, shape.Graph.Nodes));
    EXPECT_EQ(Fingerprint(order), pinned[k].Order);
    const TSymbolicFactor f = SymbolicFactorPattern(shape.Graph, order, shape.Symmetric);
    EXPECT_EQ(f.Upper.size(), pinned[k].Fill);
    EXPECT_EQ(Fingerprint(f.Parent), pinned[k].Parent);
    // The pattern given the promise of symmetry is the one without it.
    if (shape.Symmetric) {
      const TSymbolicFactor plain = SymbolicFactorPattern(shape.Graph, order, false);
      EXPECT_EQ(f.Upper, plain.Upper);
      EXPECT_EQ(f.Lower, plain.Lower);
    }
  }
}

}  // namespace minimum_degree_ordering_test
}  // namespace ky
