// The shortest path between two buses as the path window's bus grid lists it.
#include <gtest/gtest.h>

#include <sstream>

#include "grids/BusShortestPath.h"
#include "grids/CaseGridTestSupport.h"
#include "network/branches/TRLine.h"

namespace ky {
namespace bus_shortest_path_test {

using namespace case_grid_test;

// Buses From..To in a chain of branches, each in area 1 and zone 1.
std::string Chain(int from, int to) {
  // The result is case text with two DATA sections, buses first, so that the branch records below
  // refer to buses already read.
  std::ostringstream text;
  text << "DATA (Bus, [BusNum BusName AreaNum ZoneNum BusNomVolt])\n{\n";
  for (int n = from; n <= to; ++n) text << n << " \"C" << n << "\" 1 1 138\n";
  text << "}\nDATA (Branch, [BusNum BusNum:1 LineCircuit LineStatus LineX LineR LineC LineAMVA LineAMVA:1 "
          "LineAMVA:2])\n{\n";
  // The loop stops one short of the last bus, since each branch joins n to n + 1. Chain(1000,
  // 1101) therefore writes 102 buses and 101 branches.
  for (int n = from; n < to; ++n) text << n << ' ' << n + 1 << " \"1\" \"Closed\" 0.1 0 0 100 100 100\n";
  text << "}\n";
  return text.str();
}

// Turns a path into bus numbers, so that a failed comparison prints something readable. A null
// entry becomes 0 and shows up as a mismatch instead of being dereferenced.
std::vector<int> Numbers(const std::vector<TBus*>& path) {
  std::vector<int> list;
  for (const TBus* bus : path) list.push_back(bus ? bus->GetBusNum() : 0);
  return list;
}

TEST_F(CaseGridTest, APathOfAHundredBranchesIsFoundAndOneOfAHundredAndOneIsNot) {
  ASSERT_TRUE(Load(Chain(1000, 1101)));
  const std::vector<TBus*> hundred = KyShortestBusPath(*ps_, Bus(1000), Bus(1100), false);
  // A path holds both of its end buses, so 100 branches give 101 entries and entry 50 is bus 1050.
  // The size is asserted first because front, back and the index below need a filled vector.
  ASSERT_EQ(hundred.size(), 101U);
  EXPECT_EQ(hundred.front(), Bus(1000));
  EXPECT_EQ(hundred[50], Bus(1050));
  EXPECT_EQ(hundred.back(), Bus(1100));
  EXPECT_TRUE(KyShortestBusPath(*ps_, Bus(1000), Bus(1101), false).empty());
  // The grid says so in its empty rows.
  const auto grid = Make<TKyBusShortPathStringGrid>(ps_.get(), nullptr);
  // The two buses are only set here; the rows are checked after RefreshDisplay.
  grid->SetStartBus(Bus(1000));
  grid->SetEndBus(Bus(1101));
  grid->RefreshDisplay();
  EXPECT_EQ(grid->RecordCount(), 0);
  EXPECT_EQ(grid->EmptyText1, "No path");
  EXPECT_EQ(grid->EmptyText2, "between buses");
  // Only the end bus changes, and the start bus 1000 set before still counts. The path is now one
  // branch shorter, so the same grid goes from no row to 101. Rows count from 1, which makes row
  // 101 the end bus.
  grid->SetEndBus(Bus(1100));
  grid->RefreshDisplay();
  EXPECT_EQ(grid->RecordCount(), 101);
  EXPECT_EQ(grid->GetRecord(101), Bus(1100));
}

TEST_F(CaseGridTest, AStartBusThatIsTheEndBusGivesOneRowAndNoEndNone) {
  const auto grid = Make<TKyBusShortPathStringGrid>(ps_.get(), nullptr);
  grid->SetStartBus(Bus(3));
  // With a start bus alone there is nothing to connect, and the refresh leaves the grid without
  // records.
  grid->RefreshDisplay();
  EXPECT_EQ(grid->RecordCount(), 0);
  grid->SetEndBus(Bus(3));
  grid->RefreshDisplay();
  ASSERT_EQ(grid->RecordCount(), 1);
  EXPECT_EQ(grid->GetRecord(1), Bus(3));
}

TEST_F(CaseGridTest, AnOpenBranchBlocksThePathOnlyWithTheClosedOnlyOption) {
  // Bus 9 is added to the fixture's buses and hangs on the open branch from bus 1 alone, so no
  // detour can hide the effect of the option.
  ASSERT_TRUE(Load("DATA (Bus, [BusNum BusName AreaNum ZoneNum BusNomVolt])\n{\n9 \"Nine\" 1 1 138\n}\n"
                   "DATA (Branch, [BusNum BusNum:1 LineCircuit LineStatus LineX LineR LineC LineAMVA LineAMVA:1 "
                   "LineAMVA:2])\n{\n1 9 \"1\" \"Open\" 0.1 0 0 100 100 100\n}\n"));
  EXPECT_EQ(Numbers(KyShortestBusPath(*ps_, Bus(1), Bus(9), false)), (std::vector<int>{1, 9}));
  EXPECT_TRUE(KyShortestBusPath(*ps_, Bus(1), Bus(9), true).empty());
  // The grid reads the option of its window.
  const auto grid = Make<TKyBusShortPathStringGrid>(ps_.get(), nullptr);
  bool closedOnly = true;
  // The callback captures the variable by reference. Changing closedOnly below is enough for the
  // next refresh to see the new value, and the variable has to outlive the refreshes.
  grid->ClosedOnlyOption = [&closedOnly] { return closedOnly; };
  grid->SetStartBus(Bus(1));
  grid->SetEndBus(Bus(9));
  grid->RefreshDisplay();
  EXPECT_EQ(grid->RecordCount(), 0);
  closedOnly = false;
  grid->RefreshDisplay();
  EXPECT_EQ(grid->RecordCount(), 2);
}

TEST_F(CaseGridTest, AmongEqualPathsTheWayBackFollowsTheConnectionOrder) {
  // Two paths of two branches from 10 to 13, through 11 and through 12. A bus keeps its
  // connections in the order of their far buses' numbers, whichever branch was made first, so
  // the way back from 13 takes 11 both times.
  struct TOrder {
    const char* Branches;
    int Middle;
  };
  // Both orders hold the same four branches; only the last two lines, those ending at bus 13, are
  // swapped.
  for (const TOrder& order : {TOrder{"10 11 \"1\" \"Closed\" 0.1 0 0 100 100 100\n10 12 \"1\" \"Closed\" 0.1 0 0 100 100 100\n"
                                     "11 13 \"1\" \"Closed\" 0.1 0 0 100 100 100\n12 13 \"1\" \"Closed\" 0.1 0 0 100 100 100\n",
                                     11},
                              TOrder{"10 11 \"1\" \"Closed\" 0.1 0 0 100 100 100\n10 12 \"1\" \"Closed\" 0.1 0 0 100 100 100\n"
                                     "12 13 \"1\" \"Closed\" 0.1 0 0 100 100 100\n11 13 \"1\" \"Closed\" 0.1 0 0 100 100 100\n",
                                     11}}) {
    // Each order gets a new case, so that the second pass does not start with the branches of the
    // first.
    ps_ = std::make_unique<TOPFSystem>("Diamond");
    ASSERT_TRUE(Load(std::string("DATA (Bus, [BusNum BusName AreaNum ZoneNum BusNomVolt])\n{\n10 \"A\" 1 1 138\n11 \"B\" 1 1 138\n"
                                 "12 \"C\" 1 1 138\n13 \"D\" 1 1 138\n}\nDATA (Branch, [BusNum BusNum:1 LineCircuit LineStatus "
                                 "LineX LineR LineC LineAMVA LineAMVA:1 LineAMVA:2])\n{\n") +
                     order.Branches + "}\n"));
    // This checks the premise before the path: the first connection of bus 13 leads to bus 11. If
    // it failed, the path check below would say nothing about the order of connections.
    ASSERT_EQ(Bus(13)->Connections().front().FarBus, Bus(order.Middle));
    EXPECT_EQ(Numbers(KyShortestBusPath(*ps_, Bus(10), Bus(13), false)), (std::vector<int>{10, order.Middle, 13}));
  }
}

}  // namespace bus_shortest_path_test
}  // namespace ky
