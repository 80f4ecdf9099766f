#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "case/IslandReachMemo.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCTestCase.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace islands_test {

class IslandsTest : public ::testing::Test {
 protected:
  void SetUp() override { previousLog_ = SetKyLogSink(&log_); }
  void TearDown() override {
    SetKyLogSink(previousLog_);
    TTesSolutionOptions::setAllowMultIslands(true);
  }
  TBus* AddBus(int n, int area = 1) { return test::AddTestBus(ps_, n, test::TTestBus().InArea(area)); }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TTRLine* Line(int a, int b, std::uint8_t status = 1, std::uint8_t device = KyBranchDeviceLine) {
    auto* line = new TTRLine(Bus(a), Bus(b), std::to_string(++circuit_), status, device);
    line->SetX(0.1);
    EXPECT_TRUE(ps_.InsertBranch(line));
    return line;
  }
  TGen* Gen(int bus, float mwMax = 1.0F, TBus* regulated = nullptr) {
    auto* gen = new TGen("1", Bus(bus), regulated, 1, 0.0F, mwMax, -0.5F, 0.5F, 1.0F, 0.0F, 0.2F);
    TGen* inserted = ps_.GetGen(ps_.InsertGen(gen));
    BusAddGen(*Bus(bus), inserted);
    return inserted;
  }
  TBusLoad* Load(int bus, float mw = 0.5F) {
    auto* load = new TBusLoad("1", 1, Bus(bus), 1, 1, mw, 0.1F, 0, 0, 0, 0, 1, 1);
    Bus(bus)->LoadChain().push_back(load);
    return load;
  }
  void Slack(int bus) {
    Bus(bus)->SetBusType(KyBusTypeSlack);
    ps_.AddSlackBus(Bus(bus));
  }
  std::vector<int> Members(const TIsland* island) {
    std::vector<int> out;
    for (const TBus* bus : island->Buses) out.push_back(bus->GetBusNum());
    return out;
  }

  TOPFSystem ps_{"Islands"};
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  int circuit_ = 0;
};

TEST_F(IslandsTest, WithoutUserSlackAndOneIslandOnlyTheFirstBusSetFormsIt) {
  TTesSolutionOptions::setAllowMultIslands(false);
  for (int n = 1; n <= 5; ++n) AddBus(n);
  Line(1, 2);
  Line(2, 3);
  Line(4, 5);
  ps_.DetermineIslands(false, false);
  ASSERT_EQ(ps_.IslandCount(), 1);
  const TIsland* island = ps_.FirstIsland();
  EXPECT_EQ(Members(island), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(island->SlackBus, nullptr);
  EXPECT_FALSE(island->Energized);
  EXPECT_EQ(Bus(4)->GetIsland(), nullptr);
  EXPECT_EQ(Bus(5)->GetIsland(), nullptr);
}

TEST_F(IslandsTest, TwoUserSlacksOfEqualCapacityKeepTheFirstListed) {
  for (int n = 1; n <= 3; ++n) AddBus(n);
  Line(1, 2);
  Line(2, 3);
  Gen(3);
  Gen(1);
  Load(2);
  Slack(3);
  Slack(1);
  ps_.DetermineIslands(true, true);
  ASSERT_EQ(ps_.IslandCount(), 1);
  EXPECT_EQ(ps_.FirstIsland()->SlackBus, Bus(3));
  EXPECT_EQ(Bus(3)->GetBusType(), KyBusTypeSlack);
  EXPECT_EQ(Bus(1)->GetBusType(), KyBusTypeGenerator);
  EXPECT_EQ(log_.lines.size(), 3u);
  // A larger capacity wins: the present slack goes back to a generator bus.
  ps_.ClearIslands();
  Slack(1);
  Bus(1)->Generators().front()->SetMWMax(5.0F);
  log_.lines.clear();
  ps_.DetermineIslands(true, true);
  EXPECT_EQ(ps_.FirstIsland()->SlackBus, Bus(1));
  EXPECT_EQ(Bus(3)->GetBusType(), KyBusTypeGenerator);
  EXPECT_EQ(log_.lines.size(), 3u);
}

TEST_F(IslandsTest, SlackChoiceForIslandsWithoutOne) {
  struct Row {
    const char* name;
    bool load;           // bus 2 carries a load above 0.001
    float bigMWMax;      // the generator at bus 1 (pu)
    bool remoteSmall;    // the small unit at bus 3 regulates bus 2
    bool energised;
    int slack;           // expected slack bus (0 none)
  };
  const Row rows[] = {
      {"no load: no slack", false, 1.0F, false, false, 0},
      {"6000 MW loses to a small unit holding its own bus", true, 60.0F, false, true, 3},
      {"6000 MW loses to a small unit regulating elsewhere", true, 60.0F, true, true, 3},
      {"equal ranks: the larger capacity, the first on ties", true, 1.0F, false, true, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TOPFSystem ps{"Choice"};
    for (int n = 1; n <= 3; ++n) test::AddTestBus(ps, n);
    auto line = [&ps](int a, int b) {
      auto* l = new TTRLine(ps.GetBusByNumber(a), ps.GetBusByNumber(b), "1", 1, KyBranchDeviceLine);
      l->SetX(0.1);
      ps.InsertBranch(l);
    };
    line(1, 2);
    line(2, 3);
    auto gen = [&ps](int bus, float mwMax, TBus* regulated) {
      auto* g = new TGen("1", ps.GetBusByNumber(bus), regulated, 1, 0.0F, mwMax, -0.5F, 0.5F, 1.0F, 0.0F, 0.1F);
      BusAddGen(*ps.GetBusByNumber(bus), ps.GetGen(ps.InsertGen(g)));
    };
    gen(1, row.bigMWMax, nullptr);
    gen(3, row.bigMWMax == 1.0F ? 2.0F : 1.0F, row.remoteSmall ? ps.GetBusByNumber(2) : nullptr);
    if (row.load)
      ps.GetBusByNumber(2)->LoadChain().push_back(
          new TBusLoad("1", 1, ps.GetBusByNumber(2), 1, 1, 0.5F, 0.1F, 0, 0, 0, 0, 1, 1));
    ps.GetBusByNumber(3)->SetBusType(KyBusTypeGenerator);
    ps.DetermineIslands(true, true);
    ASSERT_EQ(ps.IslandCount(), 1);
    const TIsland* island = ps.FirstIsland();
    EXPECT_EQ(island->Energized, row.energised);
    EXPECT_EQ(island->SlackBus, row.slack ? ps.GetBusByNumber(row.slack) : nullptr);
    if (row.slack) {
      EXPECT_EQ(ps.GetBusByNumber(row.slack)->GetBusType(), KyBusTypeSlack);
      // Clearing the islands gives the chosen bus back the type it had, also when the
      // islands were determined without energising.
      for (const bool energise : {false, true}) {
        ps.ClearIslands();
        EXPECT_EQ(ps.GetBusByNumber(row.slack)->GetBusType(), KyBusTypeGenerator);
        ps.DetermineIslands(energise, true);
      }
    }
    // Buses of an island without a slack are disconnected.
    EXPECT_EQ(ps.GetBusByNumber(2)->IsConnected(), row.energised);
  }
}

TEST_F(IslandsTest, OneBusIslandsStayDeadUnlessTheCaseHasOneBus) {
  AddBus(1);
  Gen(1);
  Load(1);
  ps_.DetermineIslands(true, true);
  EXPECT_TRUE(ps_.FirstIsland()->Energized);
  EXPECT_EQ(Bus(1)->GetBusType(), KyBusTypeSlack);
  AddBus(2);
  Gen(2);
  Load(2);
  ps_.ClearIslands();
  ps_.DetermineIslands(true, true);
  ASSERT_EQ(ps_.IslandCount(), 2);
  for (const TIsland* island = ps_.FirstIsland(); island; island = island->NextIsland) EXPECT_FALSE(island->Energized);
  EXPECT_FALSE(Bus(1)->IsConnected());
  EXPECT_EQ(Bus(1)->GetBusType(), KyBusTypeDisconnected);
  // Neither island counts for the island numbers: one is answered.
  EXPECT_EQ(ps_.CountIslands(), 1);
  EXPECT_EQ(ps_.GetIslandNumber(ps_.FirstIsland()), 0);
  constexpr std::uint16_t kIslandNumber = 435;
  EXPECT_EQ(Bus(1)->SGGetField(kIslandNumber, 0, 0, 0), "");
}

TEST_F(IslandsTest, EnergisedIslandsAreListedNumberedAndGrouped) {
  for (int n = 1; n <= 6; ++n) AddBus(n, n <= 3 ? 1 : 2);
  Line(1, 2);
  Line(2, 3);
  Line(4, 5);
  Gen(1);
  Gen(4);
  Load(2);
  Load(5);
  Slack(1);
  Slack(4);
  ps_.DetermineIslands(true, true);
  ASSERT_EQ(ps_.IslandCount(), 3);  // 1-2-3, 4-5, and bus 6 alone
  const TIsland* first = Bus(1)->GetIsland();
  const TIsland* second = Bus(4)->GetIsland();
  EXPECT_EQ(first->DCGroup, 0);
  EXPECT_EQ(second->DCGroup, 1);
  EXPECT_EQ(Bus(6)->GetIsland()->DCGroup, -1);
  EXPECT_EQ(first->ClosedLoadCount, 1);
  EXPECT_TRUE(first->SingleArea);
  EXPECT_EQ(ps_.CountIslands(), 2);
  constexpr std::uint16_t kIslandNumber = 435;
  EXPECT_EQ(Bus(5)->SGGetField(kIslandNumber, 0, 0, 0), " 2");
  EXPECT_EQ(Bus(6)->SGGetField(kIslandNumber, 0, 0, 0), "");
  const auto list = ps_.GetFilteredObjectList(TIsland::StaticClass(), 0, nullptr);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 3u);
  EXPECT_TRUE(ps_.IsIslandOfCase(first));
  EXPECT_FALSE(ps_.IsIslandOfCase(Bus(1)));
  EXPECT_EQ(ps_.FindIslandByLabel(first->IslandKey), first);
  EXPECT_EQ(ps_.FindIslandSlackBus(second), Bus(4));
  // The areas know the islands they span.
  EXPECT_EQ(Bus(1)->GetArea()->GetIslands().size(), 1u);
  EXPECT_TRUE(Bus(1)->GetArea()->GetIslandsKnown());
  // The area's slack pickup marks its islands.
  Bus(4)->GetArea()->MarkIslandsForSlackPickup();
  EXPECT_TRUE(second->SlackPickup);
  EXPECT_FALSE(first->SlackPickup);
  // Angles of an island move together, the slack's excepted.
  const double before = Bus(5)->GetAngleRad();
  ps_.ShiftIslandAngles(Bus(4)->GetIsland(), 0.1);
  EXPECT_DOUBLE_EQ(Bus(5)->GetAngleRad(), before + 0.1);
  EXPECT_DOUBLE_EQ(Bus(4)->GetAngleRad(), 0.0);
}

TEST_F(IslandsTest, IslandsJoinedByDCLinksShareADCGroup) {
  // Islands 1-2, 3-4 and 5-6; a DC line from 2 to 4, a record with converters at 3 and 6.
  for (int n = 1; n <= 6; ++n) AddBus(n);
  for (const int n : {1, 3, 5}) {
    Line(n, n + 1);
    Gen(n);
    Slack(n);
  }
  TDCLine* line = test::AddTestDCLine(ps_, Bus(2), Bus(4));
  TMultiTerminalDC* record = test::AddRecord(ps_, KyMTDCModePower, 3);
  test::AddConverter(*record, test::ConverterData(Bus(3), KyMTDCInverter, 500));
  TMTDCConverter* at6 = test::AddConverter(*record, test::ConverterData(Bus(6), KyMTDCRectifier, 100));
  // Groups: islands with the same letter share a DC group.
  struct Row {
    bool lineClosed;
    std::uint8_t converterAt6;
    std::uint8_t recordStatus;
    const char* groups;
    bool linked[3];
  } rows[] = {
      {true, 0, 1, "aab", {true, true, false}},
      {false, 1, 1, "abb", {false, true, true}},
      {true, 1, 1, "aaa", {true, true, true}},
      {true, 1, 0, "aab", {true, true, false}},
      {false, 0, 1, "abc", {false, false, false}},
  };
  for (const Row& row : rows) {
    row.lineClosed ? line->SetClosed() : line->SetOpen();
    at6->SetStatusValue(row.converterAt6);
    record->SetStatusValue(row.recordStatus);
    ps_.DetermineIslands(true, true);
    ASSERT_EQ(ps_.IslandCount(), 3);
    const std::string where = std::string(", row ") + row.groups;
    for (int k = 0; k < 3; ++k) {
      const TIsland* island = Bus(2 * k + 1)->GetIsland();
      EXPECT_EQ(ps_.IsIslandDCLinked(island), row.linked[k]) << "island " << k << where;
      EXPECT_GE(island->DCGroup, 0);
      for (int j = 0; j < k; ++j)
        EXPECT_EQ(Bus(2 * j + 1)->GetIsland()->DCGroup == island->DCGroup, row.groups[j] == row.groups[k])
            << "islands " << j << " and " << k << where;
    }
  }
}

TEST_F(IslandsTest, ValidationAsksAgainWhenTheTopologyChanged) {
  for (int n = 1; n <= 4; ++n) AddBus(n, n <= 2 ? 1 : 2);
  Line(1, 2);
  Line(3, 4);
  Gen(1);
  Gen(3);
  Load(2);
  Load(4);
  Slack(1);
  Slack(3);
  ps_.DetermineIslands(true, true);
  EXPECT_FALSE(ps_.ValidateIslandSlacks());
  // A branch that joins the two islands.
  Line(2, 3);
  EXPECT_TRUE(ps_.ValidateIslandSlacks());
  ps_.DetermineIslands(true, true);
  EXPECT_EQ(ps_.IslandCount(), 1);
  // A slack bus whose generators went off.
  Bus(3)->Generators().front()->SetStatus(0);
  ps_.DetermineIslands(true, true);
  EXPECT_FALSE(ps_.ValidateIslandSlacks());
  Bus(1)->Generators().front()->SetStatus(0);
  EXPECT_TRUE(ps_.ValidateIslandSlacks());
  EXPECT_EQ(Bus(1)->GetBusType(), KyBusTypeLoad);
  EXPECT_EQ(ps_.FirstIsland()->SlackBus, nullptr);
  // The generation comes back: the user's slack is slack again.
  Bus(1)->Generators().front()->SetStatus(1);
  EXPECT_TRUE(ps_.ValidateIslandSlacks());
  EXPECT_EQ(Bus(1)->GetBusType(), KyBusTypeSlack);
}

// The check takes the marks of its last walk from the slacks only where the network cannot
// have changed what each slack reaches: every row's verdict equals a fresh walk's.
TEST_F(IslandsTest, TheLastWalksMarksGiveTheVerdictOfAFreshWalk) {
  for (int n = 1; n <= 6; ++n) AddBus(n);
  AddBus(8, 2);
  AddBus(9, 2);
  // A ring 1-2-3-4, a bridge 4-5, two parallel branches 5-6; a second island 8-9.
  std::map<std::string, TTRLine*> lines = {{"12", Line(1, 2)},  {"23", Line(2, 3)},  {"34", Line(3, 4)},
                                           {"41", Line(4, 1)},  {"45", Line(4, 5)},  {"56a", Line(5, 6)},
                                           {"56b", Line(5, 6)}, {"89", Line(8, 9)}};
  Gen(1);
  Gen(8);
  Load(3);
  Load(6);
  Load(9);
  Slack(1);
  Slack(8);
  ps_.DetermineIslands(true, true);
  ASSERT_EQ(ps_.IslandCount(), 2);
  struct Row {
    std::vector<std::string> openWhenWalked;
    std::vector<std::string> openWhenChecked;
    bool redo;
    bool marksTaken;
  };
  const std::vector<Row> rows = {
      {{}, {}, false, true},
      {{}, {"23"}, false, true},             // a ring branch
      {{}, {"56a"}, false, true},            // one of two parallel branches
      {{}, {"45"}, true, false},             // a bridge
      {{}, {"89"}, true, false},             // the bridge of the second island
      {{}, {"56a", "56b"}, true, false},     // both parallel branches
      {{}, {"12", "34"}, true, false},       // two ring branches: the ring in two
      {{"23"}, {}, false, true},             // closed again inside the walked part
      {{"23"}, {"12"}, false, true},         // a bridge of the walked network, joined again by 2-3
      {{"56a"}, {"56b"}, false, true},       // the same with the parallel branches
      {{"23"}, {"45"}, true, false},         // a bridge that 2-3 does not join again
      {{"23", "56a"}, {"12", "56b"}, false, false},  // two bridges of the walked network opened
      {{"23", "12"}, {"23"}, true, false},   // closed again to a bus of another island
  };
  auto setOpen = [&](const std::vector<std::string>& open) {
    for (auto& [name, line] : lines)
      std::find(open.begin(), open.end(), name) == open.end() ? line->SetClosed() : line->SetOpen();
  };
  TIslandReachMemo& memo = ThreadIslandReachMemo();
  for (const Row& row : rows) {
    const std::string where = "row " + std::to_string(&row - rows.data());
    memo.Clear();
    setOpen(row.openWhenWalked);
    const bool bus2Alone = std::find(row.openWhenWalked.begin(), row.openWhenWalked.end(), "12") != row.openWhenWalked.end();
    ASSERT_EQ(ps_.ValidateIslandSlacks(), bus2Alone) << where;
    if (bus2Alone) {
      // Walked with bus 2 in an island of its own, and walked again to keep the marks.
      ps_.DetermineIslands(true, true);
      ASSERT_FALSE(ps_.ValidateIslandSlacks()) << where;
    }
    setOpen(row.openWhenChecked);
    const std::uint64_t uses = memo.Uses();
    EXPECT_EQ(ps_.ValidateIslandSlacks(), row.redo) << where;
    EXPECT_EQ(memo.Uses() - uses, row.marksTaken ? 1U : 0U) << where;
    memo.Clear();
    EXPECT_EQ(ps_.ValidateIslandSlacks(), row.redo) << where << ", walked afresh";
    if (bus2Alone) {
      setOpen({});
      ps_.DetermineIslands(true, true);
    }
  }
}

// A ring 1-2-3-4, a bridge 4-5, two parallel branches 5-6 and a spur 6-7, with its slack
// at 1; a second island 8-9 with its slack at 8. Islands determined.
struct TReachCase {
  TReachCase() {
    for (int n = 1; n <= 9; ++n) test::AddTestBus(ps, n, test::TTestBus().InArea(n <= 7 ? 1 : 2));
    for (const auto& [name, from, to] : std::vector<std::tuple<std::string, int, int>>{
             {"12", 1, 2}, {"23", 2, 3}, {"34", 3, 4}, {"41", 4, 1}, {"45", 4, 5},
             {"56a", 5, 6}, {"56b", 5, 6}, {"67", 6, 7}, {"89", 8, 9}}) {
      auto* line = new TTRLine(Bus(from), Bus(to), name, 1, KyBranchDeviceLine);
      line->SetX(0.1);
      EXPECT_TRUE(ps.InsertBranch(line));
      lines[name] = line;
    }
    for (const int slack : {1, 8}) {
      test::AddTestGen(ps, Bus(slack), "1", 0.5F);
      Bus(slack)->SetBusType(KyBusTypeSlack);
      ps.AddSlackBus(Bus(slack));
    }
    for (const int load : {3, 7, 9})
      Bus(load)->LoadChain().push_back(new TBusLoad("1", 1, Bus(load), 1, 1, 0.3F, 0.1F, 0, 0, 0, 0, 1, 1));
    ps.DetermineIslands(true, true);
  }
  TBus* Bus(int n) const { return ps.GetBusByNumber(n); }
  TIsland* IslandOf(int n) const { return Bus(n)->GetIsland(); }

  TOPFSystem ps{"Reach"};
  std::map<std::string, TTRLine*> lines;
};

// Between the check that walked and the next one the case changes in each way a network
// can; the next check's verdict is a fresh walk's, and the walk's marks are taken only where
// nothing that decides what a slack reaches changed.
TEST_F(IslandsTest, EveryChangeBetweenTwoChecksGivesTheVerdictOfAFreshWalk) {
  enum class TWalked { Here, InAnotherCase, OnAnotherThread };
  struct Row {
    const char* change;
    std::function<void(TReachCase&)> beforeWalk;
    std::function<void(TReachCase&)> apply;
    bool redo;
    bool marksTaken;
    TWalked walked = TWalked::Here;
  };
  const auto none = [](TReachCase&) {};
  const std::vector<Row> rows = {
      {"nothing", none, none, false, true},
      {"a spur's end moved along the parallel branches", none,
       [](TReachCase& c) { c.ps.MoveBranchEnds(c.lines["67"], c.Bus(5), c.Bus(7), "67"); }, false, false},
      {"the bridge's end moved into the ring", none,
       [](TReachCase& c) { c.ps.MoveBranchEnds(c.lines["45"], c.Bus(2), c.Bus(4), "45"); }, true, false},
      {"a bus added", none, [](TReachCase& c) { test::AddTestBus(c.ps, 10); }, true, false},
      {"the spur's bus removed", none, [](TReachCase& c) { c.ps.DeleteBus(c.Bus(7)); }, false, false},
      {"a load bus given the slack type", none, [](TReachCase& c) { c.Bus(5)->SetBusType(KyBusTypeSlack); }, false,
       true},
      {"the slack's generator off", none,
       [](TReachCase& c) { c.Bus(1)->Generators().front()->SetStatus(0); }, true, false},
      {"the slack renumbered", none, [](TReachCase& c) { c.Bus(1)->SetBusNum(11); }, false, false},
      {"the slack moved to another bus of its island", none,
       [](TReachCase& c) {
         test::AddTestGen(c.ps, c.Bus(2), "1", 0.5F);
         c.Bus(2)->SetBusType(KyBusTypeSlack);
         c.IslandOf(1)->SlackBus = c.Bus(2);
       },
       false, false},
      {"the second island no longer energised", none, [](TReachCase& c) { c.IslandOf(8)->Energized = false; }, false,
       true},
      {"the second island energised again", [](TReachCase& c) { c.IslandOf(8)->Energized = false; },
       [](TReachCase& c) { c.IslandOf(8)->Energized = true; }, false, false},
      {"an energised island's slack out of the bus table", none,
       [](TReachCase& c) { c.Bus(1)->SetTableIndex(1 << 28); }, true, false},
      {"a ring branch opened, the walk in another case", none,
       [](TReachCase& c) { c.lines["23"]->SetOpen(); }, false, false, TWalked::InAnotherCase},
      {"a ring branch opened, the walk on another thread", none,
       [](TReachCase& c) { c.lines["23"]->SetOpen(); }, false, false, TWalked::OnAnotherThread},
  };
  TIslandReachMemo& memo = ThreadIslandReachMemo();
  for (const Row& row : rows) {
    TReachCase c;
    memo.Clear();
    row.beforeWalk(c);
    if (row.walked == TWalked::InAnotherCase) {
      TReachCase other;
      other.lines["23"]->SetOpen();
      ASSERT_FALSE(other.ps.ValidateIslandSlacks()) << row.change;
    } else if (row.walked == TWalked::OnAnotherThread) {
      bool redo = true;
      std::thread([&] { redo = c.ps.ValidateIslandSlacks(); }).join();
      ASSERT_FALSE(redo) << row.change;
    } else {
      ASSERT_FALSE(c.ps.ValidateIslandSlacks()) << row.change;
    }
    TBus* slack = c.Bus(1);
    row.apply(c);
    const std::uint64_t uses = memo.Uses();
    EXPECT_EQ(c.ps.ValidateIslandSlacks(), row.redo) << row.change;
    EXPECT_EQ(memo.Uses() - uses, row.marksTaken ? 1U : 0U) << row.change;
    memo.Clear();
    EXPECT_EQ(c.ps.ValidateIslandSlacks(), row.redo) << row.change << ", walked afresh";
    slack->SetTableIndex(1);
  }
}

// Right after the islands are formed over freshly built connection lists the check answers
// from the islands themselves; each row's verdict is the one a walk gives on the same case
// whose connection lists were written since (so that the check walks).
TEST_F(IslandsTest, IslandsStandingAsFormedGiveTheVerdictOfAWalk) {
  struct Row {
    const char* change;
    std::function<void(TReachCase&)> beforeForming;
    std::function<void(TReachCase&)> apply;
    bool redo;
    bool stands;
  };
  const auto none = [](TReachCase&) {};
  const std::vector<Row> rows = {
      {"nothing", none, none, false, true},
      {"the slack's generator off", none, [](TReachCase& c) { c.Bus(1)->Generators().front()->SetStatus(0); }, true,
       true},
      {"the second island's slack given the load type", none,
       [](TReachCase& c) { c.Bus(8)->SetBusType(KyBusTypeLoad); }, true, true},
      {"an energised island's slack out of the bus table", none,
       [](TReachCase& c) { c.Bus(1)->SetTableIndex(1 << 28); }, true, true},
      {"an area's islands not known", none, [](TReachCase& c) { c.Bus(1)->GetArea()->SetIslandsKnown(false); }, true,
       true},
      {"a bus in no island (one island allowed)",
       [](TReachCase& c) {
         TTesSolutionOptions::setAllowMultIslands(false);
         test::AddTestBus(c.ps, 10);
       },
       none, true, true},
      {"the first island's slack moved into the second", none,
       [](TReachCase& c) { c.IslandOf(1)->SlackBus = c.Bus(9); }, true, false},
      {"a branch added between the islands", none,
       [](TReachCase& c) {
         auto* line = new TTRLine(c.Bus(7), c.Bus(8), "78", 1, KyBranchDeviceLine);
         line->SetX(0.1);
         ASSERT_TRUE(c.ps.InsertBranch(line));
       },
       true, false},
      {"a ring branch opened", none, [](TReachCase& c) { c.lines["23"]->SetOpen(); }, false, false},
      {"the bridge opened", none, [](TReachCase& c) { c.lines["45"]->SetOpen(); }, true, false},
      {"a spur's end moved along the parallel branches", none,
       [](TReachCase& c) { c.ps.MoveBranchEnds(c.lines["67"], c.Bus(5), c.Bus(7), "67"); }, false, false},
  };
  // The same connection lists, written again.
  const auto rewrite = [](TReachCase& c) {
    ASSERT_TRUE(c.Bus(2)->RemoveConnection(c.lines["23"]));
    c.Bus(2)->AddConnection(KyConnectionACBranch, c.Bus(3), c.lines["23"]);
  };
  TIslandReachMemo& memo = ThreadIslandReachMemo();
  for (const Row& row : rows) {
    for (const bool walked : {false, true}) {
      SCOPED_TRACE(std::string(row.change) + (walked ? ", walked" : ", as formed"));
      TReachCase c;
      row.beforeForming(c);
      c.ps.CreateBusConnections();
      c.ps.DetermineIslands(true, true);
      ASSERT_TRUE(c.ps.IslandsStandAsFormed());
      TBus* slack = c.Bus(1);
      row.apply(c);
      if (walked) rewrite(c);
      EXPECT_EQ(c.ps.IslandsStandAsFormed(), row.stands && !walked);
      memo.Clear();
      EXPECT_EQ(c.ps.ValidateIslandSlacks(), row.redo);
      slack->SetTableIndex(1);
      TTesSolutionOptions::setAllowMultIslands(true);
    }
  }
}

// Branch statuses switched one after another as a contingency and its restore switch them,
// with a check after each and the islands formed again whenever a check asks: each verdict is
// the one the same check gives on a twin case whose statuses were written past the journal
// (so that it walks), and the expected one.
TEST_F(IslandsTest, SwitchedBranchStatusesGiveTheVerdictOfAWalk) {
  using TStep = std::pair<const char*, std::uint8_t>;
  struct Row {
    const char* change;
    std::vector<TStep> steps;
    std::vector<bool> redo;
  };
  const std::uint8_t open = KyBranchStatusOpen;
  const std::uint8_t closed = KyBranchStatusClosed;
  std::vector<TStep> toggles;
  for (int k = 0; k < 40; ++k) {
    toggles.emplace_back("23", open);
    toggles.emplace_back("23", closed);
  }
  std::vector<bool> togglesRedo(toggles.size(), false);
  auto withLast = [](std::vector<TStep> steps, std::vector<bool> redo, TStep step, bool last) {
    steps.push_back(step);
    redo.push_back(last);
    return Row{"", std::move(steps), std::move(redo)};
  };
  std::vector<Row> rows = {
      {"a ring branch opened and closed again", {{"23", open}, {"23", closed}}, {false, false}},
      {"the ring opened at two places", {{"23", open}, {"41", open}}, {false, true}},
      {"the two parallel branches opened in turn", {{"56a", open}, {"56b", open}}, {false, true}},
      {"the bridge opened and closed again", {{"45", open}, {"45", closed}}, {true, true}},
      {"the dead pocket beyond the bridge cut in two", {{"45", open}, {"67", open}, {"56a", open}},
       {true, false, false}},
      {"a ring branch opened twice over", {{"23", open}, {"23", closed}, {"12", open}, {"12", closed}},
       {false, false, false, false}},
  };
  rows.push_back(withLast(toggles, togglesRedo, {"45", open}, true));
  rows.back().change = "more switching than the journal holds, then the bridge opened";
  const auto run = [](const Row& row, bool journaled) {
    TReachCase c;
    c.ps.CreateBusConnections();
    c.ps.DetermineIslands(true, true);
    std::vector<bool> verdicts;
    for (const auto& [name, status] : row.steps) {
      TTRLine* line = c.lines.at(name);
      if (journaled) {
        line->ChangeLineStatus(nullptr, false, status, false);
      } else {
        line->SetStatus(status);
        ThreadIslandReachMemo().Clear();
      }
      verdicts.push_back(c.ps.ValidateIslandSlacks());
      if (verdicts.back()) c.ps.DetermineIslands(true, true);
    }
    return verdicts;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    const std::vector<bool> journaled = run(row, true);
    EXPECT_EQ(journaled, run(row, false));
    EXPECT_EQ(journaled, row.redo);
  }
}

// A chain 1-2-3-4 with its one generator at the slack: opening a branch of it cuts off the
// side away from the slack, whichever end of the chain the slack is at. Every check's verdict
// is a fresh walk's, both before the islands are formed again and after, when the side cut
// off is dead and the memo still holds the walk of the whole chain.
TEST_F(IslandsTest, AnOpenedBridgeCutsOffTheSideAwayFromTheSlack) {
  TIslandReachMemo& memo = ThreadIslandReachMemo();
  for (const int slack : {1, 4})
    for (const int opened : {1, 2, 3}) {
      const std::string where = "slack " + std::to_string(slack) + ", branch " + std::to_string(opened) + " opened";
      TOPFSystem ps{"Chain"};
      for (int n = 1; n <= 4; ++n) test::AddTestBus(ps, n);
      std::vector<TTRLine*> chain;
      for (int n = 1; n <= 3; ++n) {
        auto* line = new TTRLine(ps.GetBusByNumber(n), ps.GetBusByNumber(n + 1), "1", 1, KyBranchDeviceLine);
        line->SetX(0.1);
        ASSERT_TRUE(ps.InsertBranch(line));
        chain.push_back(line);
      }
      TBus* slackBus = ps.GetBusByNumber(slack);
      test::AddTestGen(ps, slackBus, "1", 0.5F);
      slackBus->SetBusType(KyBusTypeSlack);
      ps.AddSlackBus(slackBus);
      for (int n = 1; n <= 4; ++n)
        if (n != slack)
          ps.GetBusByNumber(n)->LoadChain().push_back(
              new TBusLoad("1", 1, ps.GetBusByNumber(n), 1, 1, 0.1F, 0.05F, 0, 0, 0, 0, 1, 1));
      ps.DetermineIslands(true, true);
      memo.Clear();
      ASSERT_FALSE(ps.ValidateIslandSlacks()) << where;
      chain[static_cast<std::size_t>(opened - 1)]->SetOpen();
      EXPECT_TRUE(ps.ValidateIslandSlacks()) << where;
      ps.DetermineIslands(true, true);
      const bool redo = ps.ValidateIslandSlacks();
      memo.Clear();
      EXPECT_EQ(ps.ValidateIslandSlacks(), redo) << where << ", islands formed again";
    }
  memo.Clear();
}

TEST_F(IslandsTest, ClosedLoadsAreCountedAsTheyOpenAndClose) {
  for (int n = 1; n <= 2; ++n) AddBus(n);
  Line(1, 2);
  Gen(1);
  Slack(1);
  TBusLoad* a = Load(2);
  TBusLoad* b = Load(1);
  ps_.DetermineIslands(true, true);
  TIsland* island = ps_.FirstIsland();
  ASSERT_EQ(island->ClosedLoadCount, 2);
  ps_.SetIslandRecheckNeeded(false);
  a->SetStatus(0);
  EXPECT_EQ(island->ClosedLoadCount, 1);
  EXPECT_FALSE(ps_.GetIslandRecheckNeeded());
  b->SetStatus(0);
  EXPECT_EQ(island->ClosedLoadCount, 0);
  EXPECT_TRUE(ps_.GetIslandRecheckNeeded());
  ps_.SetIslandRecheckNeeded(false);
  a->SetStatus(1);
  EXPECT_EQ(island->ClosedLoadCount, 1);
  EXPECT_FALSE(ps_.GetIslandRecheckNeeded());
  // Without islands a closing load asks for a check.
  ps_.ClearIslands();
  b->SetStatus(1);
  EXPECT_TRUE(ps_.GetIslandRecheckNeeded());
}

// The energisation and the island's load count and area flags read each bus as the
// energisation leaves it: a bus that was off with no voltage comes back at 1 pu as a load bus
// and its in-service load counts; an island with no unit stays dead; without energising the
// statuses stand and only connected buses count. Buses 1-4 (bus 4 in area 2) form the live
// island, 5-6 the dead one; bus 3 starts disconnected.
TEST_F(IslandsTest, EnergisingAndCountingSeeEachBusAsTheEnergisationLeftIt) {
  struct TRow {
    const char* Name;
    bool Energise;
    std::vector<int> Status;  // buses 1-6
    std::vector<int> Types;
    std::vector<bool> Newly;
    int LiveLoads;
  };
  const std::vector<TRow> rows = {
      {"energised", true, {1, 1, 1, 1, 0, 0},
       {KyBusTypeSlack, KyBusTypeLoad, KyBusTypeLoad, KyBusTypeLoad, KyBusTypeDisconnected, KyBusTypeDisconnected},
       {false, false, true, false, false, false}, 3},
      {"statuses kept", false, {1, 1, 0, 1, 1, 1},
       {KyBusTypeSlack, KyBusTypeLoad, KyBusTypeDisconnected, KyBusTypeLoad, KyBusTypeLoad, KyBusTypeLoad},
       {false, false, false, false, false, false}, 2},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TOPFSystem ps("Energise");
    for (int n = 1; n <= 6; ++n) test::AddTestBus(ps, n, test::TTestBus().InArea(n == 4 ? 2 : 1));
    TBus* bus[7] = {nullptr};
    for (int n = 1; n <= 6; ++n) bus[n] = ps.GetBusByNumber(n);
    for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {5, 6}}) {
      auto* line = new TTRLine(bus[a], bus[b], "1", 1, KyBranchDeviceLine);
      line->SetX(0.1);
      ASSERT_TRUE(ps.InsertBranch(line));
    }
    auto* gen = new TGen("1", bus[1], nullptr, 1, 0.0F, 1.0F, -0.5F, 0.5F, 1.0F, 0.0F, 0.2F);
    BusAddGen(*bus[1], ps.GetGen(ps.InsertGen(gen)));
    bus[1]->SetBusType(KyBusTypeSlack);
    ps.AddSlackBus(bus[1]);
    for (const int n : {2, 3, 4, 5})
      bus[n]->LoadChain().push_back(new TBusLoad("1", 1, bus[n], 1, 1, 0.3F, 0.1F, 0, 0, 0, 0, 1, 1));
    auto* open = new TBusLoad("2", 0, bus[2], 1, 1, 0.3F, 0.1F, 0, 0, 0, 0, 1, 1);
    bus[2]->LoadChain().push_back(open);
    bus[3]->SetDisconnectedState();
    ps.RelinkAreasAndZones(true, true, true);
    ps.RebuildGroupBusLists();
    ps.DetermineIslands(row.Energise, true);
    const TIsland* live = bus[1]->GetIsland();
    ASSERT_NE(live, nullptr);
    for (int n = 1; n <= 6; ++n) {
      SCOPED_TRACE("bus " + std::to_string(n));
      EXPECT_EQ(bus[n]->GetIsland(), n <= 4 ? live : bus[5]->GetIsland());
      EXPECT_EQ(bus[n]->GetBusStatus(), row.Status[static_cast<std::size_t>(n - 1)]);
      EXPECT_EQ(bus[n]->GetBusType(), row.Types[static_cast<std::size_t>(n - 1)]);
      EXPECT_EQ(bus[n]->GetNewlyEnergized(), row.Newly[static_cast<std::size_t>(n - 1)]);
    }
    EXPECT_EQ(bus[3]->GetVoltPU(), row.Energise ? 1.0 : 0.0);
    EXPECT_TRUE(live->Energized);
    EXPECT_FALSE(bus[5]->GetIsland()->Energized);
    EXPECT_EQ(live->ClosedLoadCount, row.LiveLoads);
    EXPECT_FALSE(live->SingleArea);
    EXPECT_EQ(bus[4]->GetArea()->GetIslands(), (std::vector<TIsland*>{const_cast<TIsland*>(live)}));
    EXPECT_EQ(bus[1]->GetArea()->GetIslands(), (std::vector<TIsland*>{const_cast<TIsland*>(live)}));
  }
}

TEST_F(IslandsTest, EachDeterminationGivesEveryBusTheLabelAndIslandOfItsOwnWalk) {
  // Buses 1-2 and 3-4 each hold a user slack (1 listed first); the tie 2-3 joins them; 5-6
  // hold no unit. The rows run one after the other on the same case, so every determination
  // starts from the labels and islands of the one before.
  for (int n = 1; n <= 6; ++n) AddBus(n);
  Line(1, 2);
  TTRLine* tie = Line(2, 3, 0);
  Line(3, 4);
  Line(5, 6);
  Gen(1);
  Gen(4);
  Load(2);
  Load(3);
  Slack(1);
  Slack(4);
  ps_.RelinkAreasAndZones(true, true, true);
  constexpr int kNone = -1;  // no island
  struct TRow {
    const char* Name;
    std::uint8_t Tie;
    bool Multiple;
    int Islands;
    std::vector<int> Labels;  // buses 1-6
    std::vector<int> Slacks;  // the island's slack bus (0: an island without one)
  };
  const std::vector<TRow> rows = {
      {"apart", 0, true, 3, {0, 0, 1, 1, 6, 6}, {1, 1, 4, 4, 0, 0}},
      {"joined: the second slack is a unit bus of the first's island", 1, true, 2, {0, 0, 0, 0, 6, 6},
       {1, 1, 1, 1, 0, 0}},
      {"apart again: the second slack roots its own island", 0, true, 3, {0, 0, 1, 1, 6, 6}, {1, 1, 4, 4, 0, 0}},
      {"one island without a slack at most: 5-6 lose theirs", 0, false, 2, {0, 0, 1, 1, 6, 6},
       {1, 1, 4, 4, kNone, kNone}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    tie->SetStatus(row.Tie);
    TTesSolutionOptions::setAllowMultIslands(row.Multiple);
    ps_.DetermineIslands(true, true);
    EXPECT_EQ(ps_.IslandCount(), row.Islands);
    for (int n = 1; n <= 6; ++n) {
      SCOPED_TRACE("bus " + std::to_string(n));
      const std::size_t k = static_cast<std::size_t>(n - 1);
      const TIsland* island = Bus(n)->GetIsland();
      EXPECT_EQ(Bus(n)->GetIslandLabel(), row.Labels[k]);
      if (row.Slacks[k] == kNone) {
        EXPECT_EQ(island, nullptr);
        continue;
      }
      ASSERT_TRUE(ps_.IsIslandOfCase(island));
      EXPECT_EQ(island->IslandKey, row.Labels[k]);
      EXPECT_EQ(island->SlackBus, row.Slacks[k] ? Bus(row.Slacks[k]) : nullptr);
      EXPECT_EQ(island->Energized, row.Slacks[k] != 0);
      EXPECT_NE(std::find(island->Buses.begin(), island->Buses.end(), Bus(n)), island->Buses.end());
    }
  }
}

TEST_F(IslandsTest, RadialPhaseShiftersAreFrozenAndStatusesRestored) {
  for (int n = 1; n <= 4; ++n) AddBus(n);
  Line(1, 2);
  TTRLine* shifter = Line(2, 3);
  shifter->SetXFType(KyXFTypePhase);
  shifter->SetIsTransformer(true);
  shifter->SetXFType(KyXFTypePhase);
  TTRLine* ltc = Line(3, 4);
  ltc->SetIsTransformer(true);
  // The search writes no status: the ends stamp stays where it was, so that the case's
  // array of branch ends made before it still holds.
  std::uint64_t stamp = TKyBranchDataObject::EndsStamp();
  ps_.MarkRadialPhaseShifters();
  EXPECT_TRUE(shifter->XFData()->IsControlFrozen());
  EXPECT_FALSE(ltc->XFData()->IsControlFrozen());
  EXPECT_TRUE(shifter->IsClosed());
  EXPECT_EQ(TKyBranchDataObject::EndsStamp(), stamp);
  // In a loop it can steer flow.
  Line(4, 1);
  stamp = TKyBranchDataObject::EndsStamp();
  ps_.MarkRadialPhaseShifters();
  EXPECT_FALSE(shifter->XFData()->IsControlFrozen());
  EXPECT_TRUE(shifter->IsClosed());
  EXPECT_EQ(TKyBranchDataObject::EndsStamp(), stamp);
  // The slack choice leaves a disconnected bus disconnected when nothing is energised.
  Gen(2);
  Load(2);
  Bus(3)->SetBusStatus(0);
  ps_.DetermineIslands(false, true);
  EXPECT_FALSE(Bus(3)->IsConnected());
}

TEST_F(IslandsTest, ALongChainNeedsNoRecursion) {
  const int n = 100000;
  for (int k = 1; k <= n; ++k) AddBus(k);
  for (int k = 2; k <= n; ++k) Line(k - 1, k);
  TTRLine* shifter = Line(n, 1, 0);  // open: the chain stays a chain
  shifter->SetIsTransformer(true);
  shifter->SetXFType(KyXFTypePhase);
  Gen(1);
  Load(n);
  Slack(1);
  ps_.DetermineIslands(true, true);
  ASSERT_EQ(ps_.IslandCount(), 1);
  EXPECT_EQ(ps_.FirstIsland()->BusCount, n);
  EXPECT_FALSE(ps_.ValidateIslandSlacks());
  // Closed, the shifter closes a ring of 100000 buses: it is not radial.
  shifter->SetStatus(1);
  ps_.MarkRadialPhaseShifters();
  EXPECT_FALSE(shifter->XFData()->IsControlFrozen());
}

}  // namespace islands_test
}  // namespace ky
