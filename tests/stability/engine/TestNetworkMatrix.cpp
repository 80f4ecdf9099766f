// The sparse LU of the network solutions against dense solves: random meshes and radial
// chains with fixed seeds, for complex admittances and for 2 x 2 blocks, and the floored
// pivot of an isolated bus.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "stability/engine/NetworkMatrix.h"

namespace ky {
namespace {

struct TMeshCase {
  const char* Name;
  int Buses;
  int ExtraBranches;  // beyond the spanning chain or tree
  bool Radial;
  unsigned Seed;
};

// A connected pattern: a random tree (or a chain when radial) plus extra branches.
std::vector<std::pair<int, int>> Branches(const TMeshCase& c, std::mt19937& rng) {
  std::vector<std::pair<int, int>> b;
  for (int i = 1; i < c.Buses; ++i) {
    const int parent = c.Radial ? i - 1 : std::uniform_int_distribution<int>(0, i - 1)(rng);
    b.emplace_back(parent, i);
  }
  for (int k = 0; k < c.ExtraBranches; ++k) {
    const int a = std::uniform_int_distribution<int>(0, c.Buses - 1)(rng);
    const int d = std::uniform_int_distribution<int>(0, c.Buses - 1)(rng);
    if (a != d) b.emplace_back(a, d);
  }
  return b;
}

TSparseGraph Graph(int n, const std::vector<std::pair<int, int>>& branches) {
  std::vector<std::vector<std::int32_t>> adj(static_cast<std::size_t>(n));
  for (auto [a, b] : branches) {
    adj[static_cast<std::size_t>(a)].push_back(b);
    adj[static_cast<std::size_t>(b)].push_back(a);
  }
  TSparseGraph g;
  g.Nodes = n;
  g.Start.push_back(0);
  for (auto& a : adj) {
    g.Adjacent.insert(g.Adjacent.end(), a.begin(), a.end());
    g.Start.push_back(static_cast<std::int32_t>(g.Adjacent.size()));
  }
  return g;
}

// Dense complex solve with partial pivoting.
std::vector<TComplex> DenseSolve(std::vector<std::vector<TComplex>> a, std::vector<TComplex> b) {
  const std::size_t n = b.size();
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t p = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (ComplexAbs(a[i][k]) > ComplexAbs(a[p][k])) p = i;
    std::swap(a[k], a[p]);
    std::swap(b[k], b[p]);
    for (std::size_t i = k + 1; i < n; ++i) {
      const TComplex l = ComplexDiv(a[i][k], a[k][k]);
      for (std::size_t j = k; j < n; ++j) a[i][j] = ComplexSub(a[i][j], ComplexMul(l, a[k][j]));
      b[i] = ComplexSub(b[i], ComplexMul(l, b[k]));
    }
  }
  std::vector<TComplex> x(n);
  for (std::size_t k = n; k-- > 0;) {
    TComplex s = b[k];
    for (std::size_t j = k + 1; j < n; ++j) s = ComplexSub(s, ComplexMul(a[k][j], x[j]));
    x[k] = ComplexDiv(s, a[k][k]);
  }
  return x;
}

// A Y-bus of random line admittances with shunts, as dense rows.
std::vector<std::vector<TComplex>> RandomYBus(const TMeshCase& c, const std::vector<std::pair<int, int>>& branches,
                                              std::mt19937& rng) {
  std::uniform_real_distribution<double> r(0.01, 0.1);
  std::uniform_real_distribution<double> x(0.05, 0.5);
  const auto n = static_cast<std::size_t>(c.Buses);
  std::vector<std::vector<TComplex>> y(n, std::vector<TComplex>(n));
  for (auto [a, b] : branches) {
    const TComplex yl = ComplexInvert({r(rng), x(rng)});
    const auto i = static_cast<std::size_t>(a);
    const auto j = static_cast<std::size_t>(b);
    y[i][i] = ComplexAdd(y[i][i], yl);
    y[j][j] = ComplexAdd(y[j][j], yl);
    y[i][j] = ComplexSub(y[i][j], yl);
    y[j][i] = ComplexSub(y[j][i], yl);
  }
  for (std::size_t i = 0; i < n; ++i) y[i][i] = ComplexAddParts(y[i][i], r(rng), -0.2 * x(rng));
  return y;
}

// The dense matrix's non-zeros into the factors' slots (every one must have a slot).
template <class LU, class Convert>
void Fill(LU& lu, const std::vector<std::vector<TComplex>>& y, Convert convert) {
  const auto n = static_cast<std::int32_t>(y.size());
  for (std::int32_t i = 0; i < n; ++i)
    for (std::int32_t j = 0; j < n; ++j) {
      const TComplex v = y[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      if (ComplexIsZero(v)) continue;
      const std::int32_t slot = lu.Slot(i, j);
      ASSERT_GE(slot, 0) << i << "," << j;
      lu.Value(slot) = convert(v);
    }
}

const TMeshCase kMeshCases[] = {
    {"mesh 30", 30, 25, false, 11},   {"mesh 200", 200, 300, false, 12}, {"dense mesh 40", 40, 400, false, 13},
    {"chain 50", 50, 0, true, 14},    {"tree 120", 120, 0, false, 15},   {"two buses", 2, 0, true, 16},
};

TEST(TxSparseLUTest, ComplexSolvesAgreeWithDenseSolves) {
  for (const TMeshCase& c : kMeshCases) {
    SCOPED_TRACE(c.Name);
    std::mt19937 rng(c.Seed);
    const auto branches = Branches(c, rng);
    const auto y = RandomYBus(c, branches, rng);
    TTxComplexLU lu;
    lu.Analyse(Graph(c.Buses, branches));
    Fill(lu, y, [](const TComplex& v) { return v; });
    ASSERT_TRUE(lu.Factorize(1e-9, 0.0));
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<TComplex> b(static_cast<std::size_t>(c.Buses));
    for (auto& z : b) z = {u(rng), u(rng)};
    const auto expected = DenseSolve(y, b);
    lu.Solve(b, 0.0);
    for (std::size_t i = 0; i < b.size(); ++i) {
      EXPECT_NEAR(b[i].Re, expected[i].Re, 1e-9 * (1.0 + ComplexAbs(expected[i])));
      EXPECT_NEAR(b[i].Im, expected[i].Im, 1e-9 * (1.0 + ComplexAbs(expected[i])));
    }
    // The fused forward substitution gives the same solution.
    std::vector<TComplex> b2(static_cast<std::size_t>(c.Buses));
    std::mt19937 again(c.Seed + 1000);
    for (auto& z : b2) z = {u(again), u(again)};
    const auto expected2 = DenseSolve(y, b2);
    TTxComplexLU lu2;
    lu2.Analyse(Graph(c.Buses, branches), &lu.Order());
    Fill(lu2, y, [](const TComplex& v) { return v; });
    lu2.FactorizeForward(1e-9, 0.0, b2);
    lu2.Backward(b2, 0.0);
    for (std::size_t i = 0; i < b2.size(); ++i) EXPECT_NEAR(ComplexAbs(ComplexSub(b2[i], expected2[i])), 0.0, 1e-9);
    // The driving point of a bus along its path alone is the diagonal of the dense inverse,
    // and the work vector is left zero for the next bus.
    std::vector<TComplex> work;
    for (std::int32_t bus : {0, c.Buses / 2, c.Buses - 1}) {
      std::vector<TComplex> unit(static_cast<std::size_t>(c.Buses));
      unit[static_cast<std::size_t>(bus)] = {1.0, 0.0};
      const TComplex expected3 = DenseSolve(y, unit)[static_cast<std::size_t>(bus)];
      EXPECT_NEAR(ComplexAbs(ComplexSub(lu.DiagonalOfInverse(bus, work, 0.0), expected3)), 0.0,
                  1e-9 * ComplexAbs(expected3)) << bus;
      for (const TComplex& w : work) ASSERT_TRUE(ComplexIsZero(w));
    }
  }
}

TEST(TxSparseLUTest, BlockSolvesOfAdmittanceBlocksMatchTheComplexSolve) {
  // The block of G + jB maps (re, im) as the complex product does: a block LU of the same
  // matrix solves the same system (its factors kept in single precision).
  for (const TMeshCase& c : kMeshCases) {
    SCOPED_TRACE(c.Name);
    std::mt19937 rng(c.Seed);
    const auto branches = Branches(c, rng);
    const auto y = RandomYBus(c, branches, rng);
    TTxBlockLU lu;
    lu.Analyse(Graph(c.Buses, branches));
    Fill(lu, y, BlockOfComplex);
    lu.Factorize(0.0, 5e-6);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<TComplex> b(static_cast<std::size_t>(c.Buses));
    for (auto& z : b) z = {u(rng), u(rng)};
    const auto expected = DenseSolve(y, b);
    double scale = 0.0;
    for (const auto& z : expected) scale = std::max(scale, ComplexAbs(z));
    std::vector<TComplex> split = b;
    std::vector<TComplex> fused = b;
    lu.Solve(b, 5e-7);
    for (std::size_t i = 0; i < b.size(); ++i)
      EXPECT_NEAR(ComplexAbs(ComplexSub(b[i], expected[i])), 0.0, 1e-4 * scale);
    // The substitutions one at a time, and after the factorisation's own forward one, give
    // the whole solve's values bit for bit.
    lu.Forward(split);
    lu.Backward(split, 5e-7);
    TTxBlockLU again;
    again.Analyse(Graph(c.Buses, branches));
    Fill(again, y, BlockOfComplex);
    again.FactorizeForward(0.0, 5e-6, fused);
    again.Backward(fused, 5e-7);
    for (std::size_t i = 0; i < b.size(); ++i) {
      EXPECT_EQ(std::memcmp(&split[i], &b[i], sizeof(TComplex)), 0) << i;
      EXPECT_EQ(std::memcmp(&fused[i], &b[i], sizeof(TComplex)), 0) << i;
    }
  }
}

TEST(TxSparseLUTest, AnIsolatedBusFloorsItsPivotAndIsListed) {
  // Buses 0-1 joined by a line, bus 2 without branch or shunt.
  TSparseGraph g = Graph(3, {{0, 1}});
  TTxComplexLU lu;
  lu.Analyse(g);
  lu.Value(lu.Slot(0, 0)) = {1.0, -10.0};
  lu.Value(lu.Slot(1, 1)) = {1.0, -10.0};
  lu.Value(lu.Slot(0, 1)) = {-1.0, 9.0};
  lu.Value(lu.Slot(1, 0)) = {-1.0, 9.0};
  EXPECT_EQ(lu.Slot(0, 2), -1);
  EXPECT_FALSE(lu.Factorize(1e-9, 0.0));
  EXPECT_EQ(lu.FlooredRows(), std::vector<std::int32_t>{2});
  std::vector<TComplex> b{{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
  lu.Solve(b, 0.0);
  EXPECT_TRUE(std::isfinite(b[0].Re) && std::isfinite(b[1].Re));
  EXPECT_EQ(b[2].Re, 0.0);
  // A singular block uses the stand-in determinant instead of dividing by zero.
  TTxBlockLU blocks;
  blocks.Analyse(Graph(1, {}));
  blocks.Value(0) = {};
  EXPECT_TRUE(blocks.Factorize(0.0, 5e-6));
  std::vector<TComplex> one{{1e-6, 0.0}};
  blocks.Solve(one, 5e-7);
  EXPECT_TRUE(std::isfinite(one[0].Re));
}

TEST(TxSparseLUTest, ASingularPivotTakesTheStandInOfEachSolve) {
  // The factorisation keeps the pivots' inverses; a singular block's inverse depends on the
  // stand-in determinant, which each substitution names for itself.
  TTxBlockLU lu;
  lu.Analyse(Graph(1, {}));
  lu.Value(0) = {1.0, 1.0, 1.0, 1.0};
  ASSERT_TRUE(lu.Factorize(0.0, 5e-6));
  for (double standIn : {5e-6, 5e-7}) {
    SCOPED_TRACE(standIn);
    std::vector<TComplex> b{{1.0, 0.0}};
    lu.Solve(b, standIn);
    EXPECT_DOUBLE_EQ(b[0].Re, 1.0 / standIn);
    EXPECT_DOUBLE_EQ(b[0].Im, -1.0 / standIn);
  }
}

}  // namespace
}  // namespace ky
