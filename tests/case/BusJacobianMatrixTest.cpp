/*
 * Checks the elimination order, block layout and fill of the bus Jacobian structure that a case
 * builds from its Y-bus. Small hand-worked cases pin the order, and random meshes are compared
 * with TLiteralOrdering, a slow simulation fed with the same Y-bus rows. The fixture adds buses
 * and lines to one case and then builds, with the ordering rule set before the build because the
 * build reads it. Buses and elimination steps both count from 1, and the tests translate between
 * the two before comparing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <set>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"

namespace ky {
namespace bus_jacobian_matrix_test {

using Edges = std::vector<std::pair<int, int>>;

// The established ordering rule applied literally: row chains as double-ended queues with
// new couplings pushed at the front, degrees recounted over the whole chain, buckets as
// lists with the newest row in front.
struct TLiteralOrdering {
  // Bus indices in the order they are eliminated; element 0 is step 1.
  std::vector<int> order;
  // Columns of each bus's row once elimination is over, fill included. Element 0 is unused.
  std::vector<std::set<int>> rows;

  // The chains are taken by value because elimination adds couplings to them. Each must hold its
  // own diagonal, which the degree counts below rely on.
  TLiteralOrdering(int n, std::vector<std::deque<int>> chains) {
    std::vector<bool> eliminated(static_cast<size_t>(n) + 1, false);
    // Counts the entries of a row not yet eliminated, its diagonal among them, and stops at the
    // cap.
    auto live = [&](int i, int cap) {
      int count = 0;
      for (int c : chains[static_cast<size_t>(i)])
        if (!eliminated[static_cast<size_t>(c)] && ++count == cap) break;
      return count;
    };
    // A count of at most 2 is the diagonal plus one neighbour, so these eliminations create no
    // fill. The single pass sees earlier removals: in the chain 1-2-3-4, removing 1 leaves bus 2
    // with itself and 3, so it goes next. A bus already passed over is not looked at again here.
    for (int i = 1; i <= n; ++i)
      if (live(i, 3) <= 2) {
        eliminated[static_cast<size_t>(i)] = true;
        order.push_back(i);
      }
    // Degrees 0 to 200 are valid indices; the cap of 200 in the counts keeps larger rows inside
    // the last bucket.
    std::vector<std::deque<int>> buckets(201);
    std::vector<int> degree(static_cast<size_t>(n) + 1, -1);
    auto push = [&](int i, int d) {
      degree[static_cast<size_t>(i)] = d;
      buckets[static_cast<size_t>(d)].push_front(i);
    };
    // The row must be in the bucket its degree names, since erasing a missing entry is undefined.
    // Push and pull therefore keep degree and buckets in step.
    auto pull = [&](int i) {
      auto& b = buckets[static_cast<size_t>(degree[static_cast<size_t>(i)])];
      b.erase(std::find(b.begin(), b.end(), i));
    };
    // The first count leaves out the diagonal, while the recount after an elimination includes it.
    // A touched row thus lands one bucket above an untouched row with as many neighbours, which is
    // what lets bus 2 of the ring case go before 1 and 3.
    for (int i = 1; i <= n; ++i)
      if (!eliminated[static_cast<size_t>(i)]) push(i, live(i, 200) - 1);
    while (static_cast<int>(order.size()) < n) {
      int r = 0;
      // Takes the newest row of the lowest filled bucket. Every bus not yet ordered is in a
      // bucket, so r cannot stay 0.
      for (int d = 0; d <= 200 && !r; ++d)
        if (!buckets[static_cast<size_t>(d)].empty()) r = buckets[static_cast<size_t>(d)].front();
      pull(r);
      eliminated[static_cast<size_t>(r)] = true;
      order.push_back(r);
      const std::deque<int> chain = chains[static_cast<size_t>(r)];
      for (auto e = chain.begin(); e != chain.end(); ++e) {
        const int a = *e;
        if (eliminated[static_cast<size_t>(a)]) continue;
        // The set holds the row's present columns, itself included, so a pair that is already
        // coupled gains no second entry.
        std::set<int> marked(chains[static_cast<size_t>(a)].begin(), chains[static_cast<size_t>(a)].end());
        for (auto f = std::next(e); f != chain.end(); ++f) {
          const int b = *f;
          if (marked.count(b) || eliminated[static_cast<size_t>(b)]) continue;
          // Both directions are added to keep the pattern symmetric. Pushing at the front also
          // changes the order of later walks over these chains, and with it the ties.
          chains[static_cast<size_t>(a)].push_front(b);
          chains[static_cast<size_t>(b)].push_front(a);
          marked.insert(b);
        }
      }
      // Neighbours are moved even if their count is unchanged. The last one in the chain ends up
      // in front of its bucket, so chain order decides the next tie.
      for (const int a : chain)
        if (!eliminated[static_cast<size_t>(a)]) {
          pull(a);
          push(a, live(a, 200));
        }
    }
    // Chains never lose entries, so a row keeps the columns eliminated before it as well as those
    // after it.
    rows.resize(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) rows[static_cast<size_t>(i)] = std::set<int>(chains[static_cast<size_t>(i)].begin(), chains[static_cast<size_t>(i)].end());
  }
};

class BusJacobianMatrixTest : public ::testing::Test {
 protected:
  void Case(int n, const Edges& edges) {
    for (int k = 1; k <= n; ++k) test::AddTestBus(ps_, k);
    for (auto [a, b] : edges) Line(a, b);
  }
  // The running circuit number keeps parallel lines between the same two buses distinct, which the
  // random pairs below can produce.
  TTRLine* Line(int a, int b) {
    auto* line = new TTRLine(Bus(a), Bus(b), std::to_string(++circuit_), 1, KyBranchDeviceLine);
    line->SetX(0.1);
    // An ASSERT macro needs a function returning void, so the helpers that return a value use
    // EXPECT.
    EXPECT_TRUE(ps_.InsertBranch(line));
    return line;
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TBusJacobianMatrix& Build(std::int32_t rule = TBusJacobianMatrix::KyOrderingAuto) {
    ps_.Jacobian().OrderingRule = rule;
    EXPECT_TRUE(ps_.BuildJacobianStructure());
    return ps_.Jacobian();
  }
  TOPFSystem ps_{"Jacobian"};
  int circuit_ = 0;
};

TEST_F(BusJacobianMatrixTest, EstablishedOrderOnSmallCases) {
  struct Row {
    const char* name;
    int n;
    Edges edges;
    std::vector<int> order;
    // Counts both positions of an added coupling: the ring case joins 1 and 3 once and has a fill
    // of 2.
    std::int64_t fill;
  };
  const std::vector<Row> rows = {
      // Leaves and isolated buses first, in index order, before any meshed bus.
      {"leaves and an isolated bus first", 6, {{1, 2}, {2, 3}, {3, 1}, {4, 2}}, {4, 5, 6, 3, 2, 1}, 0},
      // The ring's rows share a bucket: the one pushed last (4) goes first; after it 1 and
      // 3 are coupled (fill) and recounted into the next bucket, 2 stays and goes next.
      {"last in, first out among equal degrees", 5, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 5}}, {5, 4, 2, 3, 1}, 2},
      {"a chain goes in index order", 4, {{1, 2}, {2, 3}, {3, 4}}, {1, 2, 3, 4}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new system for each row lets bus numbers start again at 1. Its ordering rule is left at
    // the default, which has to choose the reference order at this size.
    TOPFSystem fresh{"Row"};
    for (int k = 1; k <= row.n; ++k) test::AddTestBus(fresh, k);
    int circuit = 0;
    for (auto [a, b] : row.edges) {
      auto* line = new TTRLine(fresh.GetBusByNumber(a), fresh.GetBusByNumber(b), std::to_string(++circuit), 1,
                               KyBranchDeviceLine);
      line->SetX(0.1);
      ASSERT_TRUE(fresh.InsertBranch(line));
    }
    ASSERT_TRUE(fresh.BuildJacobianStructure());
    const TBusJacobianMatrix& jac = fresh.Jacobian();
    EXPECT_TRUE(jac.UsedReferenceOrdering());
    std::vector<int> order;
    // A step yields a table index, which is turned into the bus number the expected rows are
    // written in.
    for (int s = 1; s <= jac.GetSize(); ++s) order.push_back(fresh.GetBus(jac.BusOfStep(s))->GetBusNum());
    EXPECT_EQ(order, row.order);
    EXPECT_EQ(jac.TotalFill(), row.fill);
  }
}

TEST_F(BusJacobianMatrixTest, EstablishedOrderFollowsTheRulesLiterally) {
  // Random meshes, each the rule applied literally to the Y-bus rows.
  std::mt19937 rng(41);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    TOPFSystem ps{"Random"};
    const int n = std::uniform_int_distribution<int>(2, 60)(rng);
    for (int k = 1; k <= n; ++k) test::AddTestBus(ps, k);
    std::bernoulli_distribution pick(std::uniform_real_distribution<double>(0.03, 0.2)(rng));
    int circuit = 0;
    for (int a = 1; a <= n; ++a)
      for (int b = a + 1; b <= n; ++b)
        if (pick(rng)) {
          // The identifier wraps after 90 lines, so the 90th is "0". Repeats do not clash because
          // a pair of buses gets at most one line here.
          auto* line = new TTRLine(ps.GetBusByNumber(a), ps.GetBusByNumber(b), std::to_string(++circuit % 90), 1,
                                   KyBranchDeviceLine);
          line->SetX(0.1);
          ASSERT_TRUE(ps.InsertBranch(line));
        }
    ps.Jacobian().OrderingRule = TBusJacobianMatrix::KyOrderingReference;
    ASSERT_TRUE(ps.BuildJacobianStructure());
    // The entries keep their Y-bus order, since that order settles ties in the simulation.
    std::vector<std::deque<int>> chains(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i)
      for (const TYBusEntry* e : ps.GetYBus()->Entries(i)) chains[static_cast<size_t>(i)].push_back(e->Column);
    const TLiteralOrdering literal(n, chains);
    const TBusJacobianMatrix& jac = ps.Jacobian();
    std::vector<int> order;
    for (int s = 1; s <= n; ++s) order.push_back(jac.BusOfStep(s));
    ASSERT_EQ(order, literal.order);
    for (int i = 1; i <= n; ++i) {
      std::set<int> cols;
      const int s = jac.StepOfBus(i);
      // A row is the half-open range from RowBegin to RowEnd, addressed by step; its columns are
      // turned back into buses for the comparison.
      for (std::int32_t k = jac.RowBegin(s); k < jac.RowEnd(s); ++k) cols.insert(jac.ColumnBus(k));
      EXPECT_EQ(cols, literal.rows[static_cast<size_t>(i)]) << "row " << i;
    }
  }
}

TEST_F(BusJacobianMatrixTest, LayoutLinksAndFillOfBothRules) {
  std::mt19937 rng(5);
  Case(80, {});
  // Linking every bus to an earlier one makes a connected tree, and the 60 draws after it add
  // loops, which cause fill.
  for (int k = 2; k <= 80; ++k) Line(std::uniform_int_distribution<int>(1, k - 1)(rng), k);
  for (int e = 0; e < 60; ++e) {
    const int a = std::uniform_int_distribution<int>(1, 80)(rng);
    const int b = std::uniform_int_distribution<int>(1, 80)(rng);
    if (a != b) Line(a, b);
  }
  // The second pass rebuilds the same case under the other rule, so block numbers left from the
  // first build would be noticed.
  for (const std::int32_t rule : {TBusJacobianMatrix::KyOrderingReference, TBusJacobianMatrix::KyOrderingScalable}) {
    SCOPED_TRACE(rule);
    TBusJacobianMatrix& jac = Build(rule);
    EXPECT_EQ(jac.UsedReferenceOrdering(), rule == TBusJacobianMatrix::KyOrderingReference);
    std::int64_t fill = 0;
    for (int i = 1; i <= 80; ++i) {
      const int s = jac.StepOfBus(i);
      EXPECT_EQ(jac.BusOfStep(s), i);
      // Columns ascend by elimination step; the diagonal lies between the two factors.
      for (std::int32_t k = jac.RowBegin(s) + 1; k < jac.RowEnd(s); ++k) EXPECT_LT(jac.ColumnStep(k - 1), jac.ColumnStep(k));
      EXPECT_EQ(jac.ColumnStep(jac.DiagonalOfStep(s)), s);
      EXPECT_EQ(jac.GetDiagonal(i), jac.DiagonalOfStep(s));
      // Mirrors sit at the transposed positions.
      for (std::int32_t k = jac.RowBegin(s); k < jac.RowEnd(s); ++k) {
        // The mirror of row i, column j is row j, column i, and mirroring twice returns to the
        // start.
        const std::int32_t m = jac.Mirror(k);
        EXPECT_EQ(jac.Mirror(m), k);
        EXPECT_EQ(jac.ColumnBus(m), i);
        EXPECT_EQ(jac.FindBlock(jac.ColumnBus(k), i), m);
      }
      // Every Y-bus entry knows its block.
      int ybus = 0;
      for (const TYBusEntry* e : ps_.GetYBus()->Entries(i)) {
        EXPECT_EQ(e->JacobianBlock, jac.FindBlock(i, e->Column));
        ++ybus;
      }
      // What a row holds beyond its Y-bus entries is fill. This holds here because the case has no
      // generators and so no regulation couplings.
      EXPECT_EQ(jac.RowEnd(s) - jac.RowBegin(s) - ybus, jac.FillOfBus(i));
      fill += jac.FillOfBus(i);
    }
    EXPECT_EQ(fill, jac.TotalFill());
    EXPECT_EQ(jac.FindBlock(0, 1), -1);
    EXPECT_EQ(jac.FindBlock(1, 81), -1);
  }
}

TEST_F(BusJacobianMatrixTest, RemoteRegulationGetsItsCouplingAndSelfRegulationNone) {
  Case(4, {{1, 2}, {2, 3}, {3, 4}});
  test::AddTestGen(ps_, Bus(4), "1", 0.5F);  // regulates itself
  // Bus 1 regulates bus 3, two lines away, so the Y-bus has no entry for the pair and the block
  // must come from the regulation.
  auto* remote = new TGen("1", Bus(1), Bus(3), 1, 0.0F, 1.0F, -0.5F, 0.5F, 1.0F, 0.0F, 0.2F);
  BusAddGen(*Bus(1), ps_.GetGen(ps_.InsertGen(remote)));
  TBusJacobianMatrix& jac = Build();
  const std::int32_t coupling = jac.FindBlock(Bus(1)->GetTableIndex(), Bus(3)->GetTableIndex());
  EXPECT_GE(coupling, 0);
  EXPECT_GE(jac.FindBlock(Bus(3)->GetTableIndex(), Bus(1)->GetTableIndex()), 0);
  EXPECT_EQ(Bus(1)->GetRemoteRegJacobianBlock(), coupling);
  EXPECT_EQ(Bus(4)->GetRemoteRegJacobianBlock(), -1);
  // Y-bus pattern (4 diagonals, 3 branch pairs) plus the coupling pair; a chain has no fill.
  EXPECT_EQ(jac.BlockCount(), 4 + 6 + 2);
  EXPECT_EQ(ps_.FindJacobianEntry(1, 3), coupling);
  EXPECT_EQ(ps_.FindJacobianEntry(0, 1), -1);
  EXPECT_EQ(ps_.FindJacobianEntry(5, 1), -1);
}

TEST_F(BusJacobianMatrixTest, SizeZeroHasNoRowsAndLargeCasesSwitchRules) {
  TBusJacobianMatrix empty(nullptr, 0);
  EXPECT_FALSE(empty.HasRows());
  EXPECT_EQ(empty.GetRowHead(1), -1);
  EXPECT_FALSE(empty.Build());
  // This has to come before the buses are added below, while the fixture's case is still empty.
  EXPECT_FALSE(ps_.BuildJacobianStructure());  // a case without buses

  // One bus above the limit is the smallest size at which the automatic rule must leave the
  // reference order.
  const int n = TBusJacobianMatrix::ReferenceOrderingLimit + 1;
  Case(n, {});
  for (int k = 2; k <= n; ++k) Line(k - 1, k);
  EXPECT_FALSE(Build().UsedReferenceOrdering());
  EXPECT_EQ(ps_.Jacobian().TotalFill(), 0);  // a chain needs none either way
}

}  // namespace bus_jacobian_matrix_test
}  // namespace ky
