/*
 * Checks the minimum cut between external and selected buses on small networks. Build turns roles
 * and bus pairs into a power system, FindMinimumCut runs on it, and the answer is held against
 * fixed results or, for random networks, against BruteForceCut, which tries sets of lines with
 * Separated as the judge. Build inserts lines in list order, which the random test needs to map
 * cut branches back to list positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "oneline/layout/MinimumCut.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"

namespace ky {
namespace minimum_cut_test {

// E is external, F selected, S neither and X both. X stays last so that a random value from 0 to 2
// cannot pick it.
enum class TRole { E, F, S, X };

struct TNet {
  std::vector<TRole> Roles;  // bus n + 1
  std::vector<std::pair<int, int>> Lines;
};

void Build(TPowerSystem& ps, const TNet& net) {
  for (std::size_t i = 0; i < net.Roles.size(); ++i) {
    TBus* bus = test::AddTestBus(ps, static_cast<int>(i) + 1);
    bus->SetExternal(net.Roles[i] == TRole::E || net.Roles[i] == TRole::X);
    bus->SetSelected(net.Roles[i] == TRole::F || net.Roles[i] == TRole::X);
  }
  std::set<std::pair<int, int>> seen;
  for (auto [a, b] : net.Lines) {
    int circuit = 1;
    while (!seen.insert({std::min(a, b) * 1000 + circuit, std::max(a, b)}).second) ++circuit;
    auto* line = new TTRLine(ps.GetBusByNumber(a), ps.GetBusByNumber(b), std::to_string(circuit), 1, KyBranchDeviceLine);
    line->SetX(0.1);
    EXPECT_TRUE(ps.InsertBranch(line));
  }
}

// True when no external bus reaches a facility bus over the lines not removed.
bool Separated(const TNet& net, const std::vector<bool>& removed) {
  const std::size_t n = net.Roles.size();
  std::vector<bool> reached(n, false);
  std::vector<std::size_t> stack;
  for (std::size_t i = 0; i < n; ++i)
    if (net.Roles[i] == TRole::E) reached[i] = true, stack.push_back(i);
  while (!stack.empty()) {
    const std::size_t v = stack.back();
    stack.pop_back();
    for (std::size_t k = 0; k < net.Lines.size(); ++k) {
      if (removed[k]) continue;
      const auto [a, b] = net.Lines[k];
      const std::size_t from = static_cast<std::size_t>(a - 1), to = static_cast<std::size_t>(b - 1);
      // Lines are walked both ways; n, which is no bus index, marks a line that does not touch v.
      const std::size_t w = from == v ? to : to == v ? from : n;
      if (w == n || reached[w]) continue;
      reached[w] = true;
      stack.push_back(w);
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    if (reached[i] && net.Roles[i] == TRole::F) return false;
  return true;
}

std::size_t BruteForceCut(const TNet& net) {
  const std::size_t m = net.Lines.size();
  // Removing all lines separates any external bus from a different facility bus, so m is a valid
  // starting bound.
  std::size_t best = m;
  for (std::uint32_t mask = 0; mask < (1U << m); ++mask) {
    std::vector<bool> removed(m);
    std::size_t count = 0;
    for (std::size_t k = 0; k < m; ++k) count += (removed[k] = (mask >> k) & 1U) ? 1 : 0;
    if (count < best && Separated(net, removed)) best = count;
  }
  return best;
}

TEST(MinimumCutTest, ParallelLinesAreBothCut) {
  TOPFSystem ps("Cut");
  // Two lines join buses 1 and 2 and three join 2 and 3, so the smaller cut is the first pair.
  Build(ps, {{TRole::E, TRole::S, TRole::F}, {{1, 2}, {1, 2}, {2, 3}, {2, 3}, {2, 3}}});
  const TMinimumCutResult r = FindMinimumCut(ps);
  ASSERT_TRUE(r.Ready);
  EXPECT_EQ(r.Paths.size(), 2U);
  EXPECT_EQ(r.Cut, (std::vector<TCutBranch>{{1, 2, "1"}, {1, 2, "2"}}));
  EXPECT_EQ(r.Status, "Min Cut Found");
}

TEST(MinimumCutTest, IncompleteGraphsAndMissingPaths) {
  struct TRow {
    const char* Name;
    TNet Net;
    bool Ready;
    std::string Status;
  };
  // A missing path still counts as ready, with an empty cut; a missing facility or a bus in both
  // roles does not.
  const TRow rows[] = {
      {"no path between the regions", {{TRole::E, TRole::E, TRole::F, TRole::S}, {{1, 2}, {3, 4}}}, true, "No path exists"},
      {"an external bus that is selected", {{TRole::E, TRole::X, TRole::F}, {{1, 2}, {2, 3}}}, false,
       "Graph structure incomplete"},
      {"no facility bus", {{TRole::E, TRole::S}, {{1, 2}}}, false, "Graph structure incomplete"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TOPFSystem ps("Cut");
    Build(ps, row.Net);
    const TMinimumCutResult r = FindMinimumCut(ps);
    EXPECT_EQ(r.Ready, row.Ready);
    EXPECT_EQ(r.Status, row.Status);
    EXPECT_TRUE(r.Cut.empty());
  }
}

// On random small networks the cut is as small as the smallest separating set found by
// trying every set, and it separates.
TEST(MinimumCutTest, RandomNetworksMatchBruteForce) {
  // The fixed seed repeats the same networks on each run.
  std::mt19937 random(50);
  for (int trial = 0; trial < 300; ++trial) {
    TNet net;
    const int buses = 3 + static_cast<int>(random() % 5);
    for (int i = 0; i < buses; ++i) net.Roles.push_back(static_cast<TRole>(random() % 3));
    // Fixing one bus of each kind keeps the graph complete, so Ready must hold in each trial.
    net.Roles[0] = TRole::E;
    net.Roles[1] = TRole::F;
    const int lines = 2 + static_cast<int>(random() % 9);
    for (int k = 0; k < lines; ++k) {
      const int a = 1 + static_cast<int>(random() % static_cast<unsigned>(buses));
      int b = 1 + static_cast<int>(random() % static_cast<unsigned>(buses));
      // Avoids a line from a bus to itself: with 5 buses, 2 becomes 3 and 5 wraps to 1.
      if (b == a) b = a % buses + 1;
      net.Lines.push_back({a, b});
    }
    SCOPED_TRACE("trial " + std::to_string(trial));
    TOPFSystem ps("Cut");
    Build(ps, net);
    const TMinimumCutResult r = FindMinimumCut(ps);
    ASSERT_TRUE(r.Ready);
    EXPECT_EQ(r.Cut.size(), BruteForceCut(net));
    EXPECT_EQ(r.Paths.size(), r.Cut.size());
    std::vector<bool> removed(net.Lines.size(), false);
    for (const TCutBranch& c : r.Cut) {
      const TTRLine* line = ps.FindBranch(c.FromBus, c.ToBus, c.Circuit);
      ASSERT_NE(line, nullptr);
      // The line's place in the list is its place in the network's lines.
      int k = 0;
      for (const TTRLine* b = ps.FirstBranch(); b != line; b = b->NextBranch()) ++k;
      removed[static_cast<std::size_t>(k)] = true;
    }
    EXPECT_TRUE(Separated(net, removed));
  }
}

}  // namespace minimum_cut_test
}  // namespace ky
