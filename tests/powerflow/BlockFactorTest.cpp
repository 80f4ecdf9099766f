/*
 * Checks the block LU factorisation of the bus Jacobian, and the full, transposed and path solves
 * on its factors, mostly against a dense solve of the same matrix. Most tests build a TBlockCase
 * with seeded random blocks, factor it in place, then substitute forward and backward in that
 * order. Factoring overwrites the blocks, so a case must be restored before it is factored again.
 * Vectors are indexed by bus number from 1, which is why they are one longer than the bus count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/OPFSystem.h"
#include "powerflow/BlockFactor.h"
#include "powerflow/PowerFlowTestCases.h"
#include "powerflow/SolutionSupport.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace block_factor_test {

// Entry 0 stays zero because buses count from 1. The braces draw the two values of a bus in a
// fixed order, so one seed gives the same vector each time with the same standard library.
std::vector<TBusPQ> RandomRhs(int n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-2.0F, 2.0F);
  std::vector<TBusPQ> rhs(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) rhs[static_cast<std::size_t>(i)] = {u(rng), u(rng)};
  return rhs;
}

// A meshed case with random blocks in its Jacobian structure, and the blocks as they were.
struct TBlockCase {
  // The ordering rule is set before the structure is built from it. Both copies, the blocks and
  // the dense matrix, are taken before any factoring, while the blocks still hold the matrix
  // itself. EXPECT is used since ASSERT cannot return from a constructor.
  TBlockCase(int n, int extra, std::int32_t rule, std::uint32_t seed) {
    test::AddMeshCase(ps, n, extra, seed);
    ps.Jacobian().OrderingRule = rule;
    EXPECT_TRUE(ps.BuildJacobianStructure());
    test::RandomBlocks(Jac(), seed + 1);
    original = Jac().Blocks();
    dense = test::DenseOf(Jac());
  }
  TBusJacobianMatrix& Jac() { return ps.Jacobian(); }
  // Putting the values back is not enough: the state must be reset too, or the matrix would still
  // count as factored.
  void Restore() {
    Jac().Blocks() = original;
    Jac().SetState(false, false, 0);
  }
  // Factor, forward and backward.
  std::vector<TBusPQ> Solve(std::vector<TBusPQ> rhs) {
    EXPECT_TRUE(BlockLUFactor(Jac(), work));
    BlockForward(Jac(), rhs);
    BlockBackward(Jac(), rhs);
    return rhs;
  }

  TOPFSystem ps{"Blocks"};
  std::vector<TJacobianBlock> original;
  test::Dense dense;
  TBlockWorkspace work;
};

struct TShape {
  const char* name;
  int buses;
  int extra;
  std::int32_t rule;
};
const TShape kShapes[] = {
    {"one bus", 1, 0, TBusJacobianMatrix::KyOrderingAuto},
    {"radial", 30, 0, TBusJacobianMatrix::KyOrderingAuto},
    {"meshed, established order", 60, 50, TBusJacobianMatrix::KyOrderingReference},
    {"meshed, large-case order", 60, 50, TBusJacobianMatrix::KyOrderingScalable},
};

TEST(BlockFactor, SubstitutionsEqualTheFusedPathAndADenseSolve) {
  std::uint32_t seed = 11;
  for (const TShape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    // The seed moves on before it is used: the first shape gets 21 for its network and right-hand
    // side and 22 for its blocks, the second 31 and 32.
    TBlockCase c(shape.buses, shape.extra, shape.rule, seed += 10);
    const std::vector<TBusPQ> rhs = RandomRhs(shape.buses, seed);
    const std::vector<TBusPQ> x = c.Solve(rhs);
    EXPECT_TRUE(c.Jac().Factored());
    // Fused factorisation and forward substitution.
    c.Restore();
    std::vector<TBusPQ> fused = rhs;
    ASSERT_TRUE(BlockLUFactorForward(c.Jac(), c.work, fused));
    BlockBackward(c.Jac(), fused);
    // Two paths through the same factorisation are held to a tighter limit than the comparison
    // with the dense double solve below.
    EXPECT_LT(test::MaxRelativeDifference(test::Flatten(fused), test::Flatten(x)), 2e-6);
    // A dense double solve of the original blocks.
    const std::vector<double> exact = test::DenseSolve(c.dense, test::Flatten(rhs));
    EXPECT_LT(test::MaxRelativeDifference(test::Flatten(x), exact), 1e-5);
    // No pivot was patched, so the agreement does not rest on an altered matrix.
    EXPECT_EQ(c.Jac().GetPatchedPivots(), 0);
  }
}

TEST(BlockFactor, TransposedFactorsSolveTheTranspose) {
  std::uint32_t seed = 101;
  for (const TShape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    TBlockCase c(shape.buses, shape.extra, shape.rule, seed += 10);
    const std::vector<TBusPQ> rhs = RandomRhs(shape.buses, seed);
    ASSERT_TRUE(BlockLUFactor(c.Jac(), c.work));
    // True because the blocks hold factors now; the test of plain values passes false. With A = LU
    // the transpose is the product of U transposed and L transposed, again a lower and an upper
    // factor, so the same two substitutions solve it.
    c.Jac().Transpose(true);
    EXPECT_TRUE(c.Jac().IsTransposed());
    std::vector<TBusPQ> x = rhs;
    BlockForward(c.Jac(), x);
    BlockBackward(c.Jac(), x);
    const std::vector<double> exact = test::DenseSolve(test::Transposed(c.dense), test::Flatten(rhs));
    EXPECT_LT(test::MaxRelativeDifference(test::Flatten(x), exact), 1e-5);
    // Back again: the factors solve the matrix itself.
    c.Jac().Transpose(true);
    EXPECT_FALSE(c.Jac().IsTransposed());
    x = rhs;
    BlockForward(c.Jac(), x);
    BlockBackward(c.Jac(), x);
    EXPECT_LT(test::MaxRelativeDifference(test::Flatten(x), test::DenseSolve(c.dense, test::Flatten(rhs))), 1e-5);
  }
}

TEST(BlockFactor, TransposingValuesTwiceRestoresEveryBlock) {
  TBlockCase c(40, 30, TBusJacobianMatrix::KyOrderingAuto, 7);
  c.Jac().Transpose(false);
  // Transposing moves numbers without computing any, so the comparison is exact.
  EXPECT_EQ(test::DenseOf(c.Jac()), test::Transposed(c.dense));
  c.Jac().Transpose(false);
  for (std::size_t k = 0; k < c.original.size(); ++k) {
    EXPECT_EQ(c.Jac().Blocks()[k].A, c.original[k].A);
    EXPECT_EQ(c.Jac().Blocks()[k].B, c.original[k].B);
    EXPECT_EQ(c.Jac().Blocks()[k].C, c.original[k].C);
    EXPECT_EQ(c.Jac().Blocks()[k].D, c.original[k].D);
  }
}

// A factorisation left pending is done by the first user of the factors (here the solution's
// own request, which would otherwise refill the blocks from the case): the same factors as
// an eager one, bit for bit; a new state drops it and leaves the values unfactored.
TEST(BlockFactor, PendingFactorisationGivesTheEagerFactorsOrNoneAfterANewState) {
  TBlockCase c(60, 50, TBusJacobianMatrix::KyOrderingScalable, 29);
  ASSERT_TRUE(BlockLUFactor(c.Jac(), c.work));
  const std::vector<TJacobianBlock> eager = c.Jac().Blocks();
  // Compares bits rather than values, so even a zero of the other sign counts as a difference. The
  // sizes are checked first because the loop indexes both vectors by one count.
  auto sameBlocks = [&c](const std::vector<TJacobianBlock>& expected) {
    const std::vector<TJacobianBlock>& blocks = c.Jac().Blocks();
    if (blocks.size() != expected.size()) return false;
    for (std::size_t k = 0; k < blocks.size(); ++k)
      if (std::memcmp(&blocks[k], &expected[k], sizeof blocks[k]) != 0) return false;
    return true;
  };
  // Restoring has to come before the pending mark, since the state reset inside it would drop that
  // mark, as the second half of this test shows.
  c.Restore();
  c.Jac().SetFactorPending();
  EXPECT_FALSE(c.Jac().Factored());
  ASSERT_TRUE(ReadyJacobian(c.ps, false));
  EXPECT_TRUE(c.Jac().Factored());
  EXPECT_FALSE(c.Jac().FactorPending());
  EXPECT_TRUE(sameBlocks(eager));
  c.Restore();
  c.Jac().SetFactorPending();
  c.Jac().SetState(false, false, 0);
  // False means there was nothing pending to factor, and the blocks must then be untouched to the
  // bit.
  EXPECT_FALSE(FactorIfPending(c.Jac()));
  EXPECT_TRUE(sameBlocks(c.original));
}

TEST(BlockFactor, ZeroDeterminantInBackSubstitutionIsLoggedAndPatched) {
  // A one-bus matrix whose block is singular: its factored pivot is singular too.
  TBlockCase c(1, 0, TBusJacobianMatrix::KyOrderingAuto, 5);
  // The determinant is 1*4 - 2*2 = 0, and with a single bus no elimination step alters the block
  // before it becomes the pivot.
  c.Jac().Block(c.Jac().DiagonalOfStep(1)) = {1, 2, 2, 4};
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  std::vector<TBusPQ> rhs = RandomRhs(1, 3);
  // A singular pivot does not fail the factorisation: it is patched and counted, and the call
  // still answers true. The one log line comes from the backward substitution.
  ASSERT_TRUE(BlockLUFactor(c.Jac(), c.work));
  BlockForward(c.Jac(), rhs);
  BlockBackward(c.Jac(), rhs);
  SetKyLogSink(previous);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "Zero determinant in back substitution in row     1");
  // Counted once by the factorisation (5e-6) and once by the backward substitution (5e-7).
  EXPECT_EQ(c.Jac().GetPatchedPivots(), 2);
  for (std::size_t i = 1; i < rhs.size(); ++i) {
    EXPECT_TRUE(std::isfinite(rhs[i][0]));
    EXPECT_TRUE(std::isfinite(rhs[i][1]));
  }
}

TEST(BlockFactor, InverseElementOverPathsEqualsTheDenseInverse) {
  TBlockCase c(25, 15, TBusJacobianMatrix::KyOrderingAuto, 21);
  ASSERT_TRUE(BlockLUFactor(c.Jac(), c.work));
  std::vector<TBusPQ> scratch(26);
  for (const auto& [i, k] : {std::pair{1, 2}, std::pair{7, 19}, std::pair{25, 3}, std::pair{12, 12}}) {
    SCOPED_TRACE(::testing::Message() << i << "," << k);
    std::vector<double> unit(50, 0.0);
    // Each bus owns two neighbouring unknowns. For i = 7 and k = 19 the unit goes in at index 12
    // and the answer is read at index 37: the second unknown of bus k in response to the first of
    // bus i.
    unit[static_cast<std::size_t>(2 * (i - 1))] = 1;
    const double expected = test::DenseSolve(c.dense, unit)[static_cast<std::size_t>(2 * (k - 1) + 1)];
    // The limit is absolute for small elements and grows with large ones, so an element near zero
    // does not demand impossible relative accuracy.
    EXPECT_NEAR(BlockInverseElement(c.Jac(), c.work, i, k, scratch), expected, 1e-5 * (1 + std::fabs(expected)));
  }
}

TEST(BlockFactor, InverseElementIsZeroBetweenSeparateIslands) {
  TOPFSystem ps{"Islands"};
  for (int n = 1; n <= 4; ++n) test::AddTestBus(ps, n);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  test::AddTestLine(ps, ps.GetBusByNumber(3), ps.GetBusByNumber(4), 0.1);
  ASSERT_TRUE(ps.BuildJacobianStructure());
  test::RandomBlocks(ps.Jacobian(), 9);
  TBlockWorkspace work;
  ASSERT_TRUE(BlockLUFactor(ps.Jacobian(), work));
  std::vector<TBusPQ> scratch(5);
  // Nothing couples buses 1 and 4, so the element is exactly zero and needs no tolerance. The pair
  // 1 and 2 shows that zero is not simply the answer for every pair.
  EXPECT_EQ(BlockInverseElement(ps.Jacobian(), work, 1, 4, scratch), 0.0);
  EXPECT_NE(BlockInverseElement(ps.Jacobian(), work, 1, 2, scratch), 0.0);
}

TEST(BlockFactor, PathSolvesEqualFullSolves) {
  TBlockCase c(40, 25, TBusJacobianMatrix::KyOrderingAuto, 33);
  ASSERT_TRUE(BlockLUFactor(c.Jac(), c.work));
  // One bus's right-hand side along its path, then the full backward substitution.
  std::vector<TBusPQ> full(41);
  // With a single nonzero bus, forward substitution can change only the buses on its elimination
  // path. Skipping the others must therefore give the full result.
  full[17] = {0.5F, -1.5F};
  std::vector<TBusPQ> path = full;
  BlockForward(c.Jac(), full);
  BlockBackward(c.Jac(), full);
  BlockPathForwardFullBackward(c.Jac(), c.work, 17, path);
  EXPECT_LT(test::MaxRelativeDifference(test::Flatten(path), test::Flatten(full)), 1e-6);

  // Several right-hand side buses, values wanted at a few others only.
  std::vector<TBusPQ> rhs(41);
  // The buses are deliberately out of numeric order, and bus 22 appears both here and among the
  // wanted values. These items carry input; the P and Q of the backward items start at zero and
  // receive the results.
  std::vector<TSparseSolveItem> forward = {{30, 1.0F, 0.2F}, {4, -0.5F, 0.0F}, {22, 0.0F, 2.0F}};
  for (const TSparseSolveItem& item : forward) rhs[static_cast<std::size_t>(item.Bus)] = {item.P, item.Q};
  std::vector<TBusPQ> expected = rhs;
  BlockForward(c.Jac(), expected);
  BlockBackward(c.Jac(), expected);
  std::vector<TSparseSolveItem> backward = {{2, 0, 0}, {40, 0, 0}, {22, 0, 0}};
  // The work vector starts at zero and must come back that way, so that values of one solve cannot
  // leak into the next.
  std::vector<TBusPQ> work(41);
  BlockSparseSolve(c.Jac(), c.work, forward, backward, true, work);
  for (const TSparseSolveItem& item : backward) {
    SCOPED_TRACE(item.Bus);
    EXPECT_NEAR(item.P, expected[static_cast<std::size_t>(item.Bus)][0], 1e-5);
    EXPECT_NEAR(item.Q, expected[static_cast<std::size_t>(item.Bus)][1], 1e-5);
  }
  // With Clear every touched pair is zero again.
  for (const TBusPQ& pq : work) {
    EXPECT_EQ(pq[0], 0.0F);
    EXPECT_EQ(pq[1], 0.0F);
  }
}

}  // namespace block_factor_test
}  // namespace ky
