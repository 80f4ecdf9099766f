/*
 * Tests the tables of areas, zones, substations and super areas that a TOPFSystem holds, and the
 * links between those groups and the buses, loads, generators and branches in them. The tests
 * build a small case in memory, change group numbers or membership through the system, then read
 * back table order, pointers, transactions and tie lists. Changing a bus's group and bringing the
 * tie lists up to date are separate steps: a move marks the lists invalid, and a relink fills them
 * again. Messages the system raises go to a queued sink, so a test can count the dialogs and
 * supply the answers in advance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/branches/TRLine.h"
#include "network/groups/Zone.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace power_system_groups_test {

// Each test gets its own fixture object, so ps_ starts without the groups of an earlier test. The
// message sink, however, is global to the program, which is why it is swapped in and put back
// around each test.
class PowerSystemGroupsTest : public ::testing::Test {
 protected:
  // The sink that was active is kept so that TearDown can restore it; otherwise the global pointer
  // would still refer to sink_ after the fixture is gone.
  void SetUp() override { previous_ = SetKyMessageSink(&sink_); }
  void TearDown() override { SetKyMessageSink(previous_); }

  // Inserting the bus also provides its area and zone: later code fetches area 1 by number right
  // after AddBus(n, 1). An empty name becomes "B" plus the number, so bus 10 is "B10".
  TBus* AddBus(int number, int area, int zone = 1, const std::string& name = "") {
    std::string busName = name;
    if (busName.empty()) {
      busName = "B";
      busName += std::to_string(number);
    }
    // The value returned by InsertBus is the key that GetBus takes, so callers get the bus as the
    // table holds it.
    auto* bus = new TBus(&ps_, busName, number, area, zone, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
    return ps_.GetBus(ps_.InsertBus(bus, true));
  }
  // Keeps table order, so comparing the result with a literal list checks both which groups exist
  // and how they are sorted.
  template <class TGroup>
  static std::vector<int> Numbers(const std::vector<TGroup*>& groups) {
    std::vector<int> numbers;
    for (const TGroup* g : groups) numbers.push_back(g->GetNumber());
    return numbers;
  }
  // Table indexes count from 1. A result of 1, 2, 3 means that every group knows its current
  // position, which must still hold after an insert, a sort or a delete has moved entries.
  template <class TGroup>
  static std::vector<int> Slots(const std::vector<TGroup*>& groups) {
    std::vector<int> slots;
    for (const TGroup* g : groups) slots.push_back(g->GetTableIndex());
    return slots;
  }

  // Declared before ps_, so it is destroyed after it. TearDown has already restored the previous
  // sink by then.
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"Simulation"};
};

// ---- Areas and zones on demand ----

TEST_F(PowerSystemGroupsTest, ZonesStayInNumberOrderAndAreasAreAppendedUntilSorted) {
  // A null bus makes the group without giving it a member. The order 5, 2, 9 tells the two tables
  // apart: zones are inserted in place, while areas are appended.
  for (int n : {5, 2, 9}) {
    ps_.SetBusZone(nullptr, n, false, "");
    ps_.SetBusArea(nullptr, n, false, false, "");
  }
  EXPECT_EQ(Numbers(ps_.Zones()), (std::vector<int>{2, 5, 9}));
  EXPECT_EQ(Slots(ps_.Zones()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Numbers(ps_.Areas()), (std::vector<int>{5, 2, 9}));
  EXPECT_EQ(Slots(ps_.Areas()), (std::vector<int>{1, 2, 3}));
  // The number look-up copes with the unsorted table.
  for (int n : {5, 2, 9}) {
    ASSERT_NE(ps_.GetAreaByNumber(n), nullptr) << n;
    EXPECT_EQ(ps_.GetAreaByNumber(n)->GetNumber(), n);
    EXPECT_EQ(ps_.GetZoneByNumber(n)->GetNumber(), n);
    // A group made with an empty name is named after its number, so area 5 is called "5".
    EXPECT_EQ(ps_.GetAreaByNumber(n)->GetName(), std::to_string(n));
  }
  EXPECT_EQ(ps_.GetAreaByNumber(4), nullptr);
  // 0 means not found, which cannot clash with a real slot because slots start at 1.
  EXPECT_EQ(ps_.FindZoneIndex(4), 0);
  // The result tells whether the order changed: true for 5, 2, 9, then false once the table reads
  // 2, 5, 9. Zones are in order from the start, so SortZones has nothing to do.
  EXPECT_TRUE(ps_.SortAreas());
  EXPECT_EQ(Numbers(ps_.Areas()), (std::vector<int>{2, 5, 9}));
  EXPECT_EQ(Slots(ps_.Areas()), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(ps_.SortAreas());
  EXPECT_FALSE(ps_.SortZones());
}

TEST_F(PowerSystemGroupsTest, AddingAnExistingGroupReturnsItUnchanged) {
  TArea* area = ps_.AddArea(nullptr, 3, 0.5, 0.25, nullptr, 1, "East");
  // Every argument except the number differs from the first call, so a value that leaked into the
  // existing area would show up in the checks below.
  TArea* again = ps_.AddArea(nullptr, 3, 0.01, 0, nullptr, 0, "Other");
  EXPECT_EQ(again, area);
  EXPECT_EQ(area->GetName(), "East");
  EXPECT_DOUBLE_EQ(area->GetACETolerance(), 0.5);
  EXPECT_EQ(area->GetAGCStatus(), 1);

  TZone* zone = ps_.AddZone(nullptr, 4, false, "Old");
  EXPECT_EQ(ps_.AddZone(nullptr, 4, false, "New"), zone);
  EXPECT_EQ(zone->GetName(), "Old");
  ps_.BuildSortedZoneNameList();
  // With true as the third argument the existing zone takes the new name. The sorted name list
  // already exists here, so the rename has to reach it too: "new" must be found and "old" must
  // not.
  EXPECT_EQ(ps_.AddZone(nullptr, 4, true, "New"), zone);
  EXPECT_EQ(zone->GetName(), "New");
  EXPECT_EQ(ps_.GetZoneByName("new"), zone);
  EXPECT_EQ(ps_.GetZoneByName("old"), nullptr);
}

TEST_F(PowerSystemGroupsTest, NameLookUpsIgnoreCaseAndBlanksWithAndWithoutNameLists) {
  ps_.AddArea(nullptr, 1, 0.01, 0, nullptr, 0, "North");
  ps_.AddArea(nullptr, 2, 0.01, 0, nullptr, 0, "  South ");
  ps_.AddZone(nullptr, 7, false, "Coast");
  // The same look-ups run first by scanning the tables and then through the sorted lists, since
  // both routes have to agree. The lists are built only in the second round, and they stay for the
  // checks after the loop.
  for (bool sorted : {false, true}) {
    if (sorted) {
      ps_.BuildSortedAreaNameList();
      ps_.BuildSortedZoneNameList();
    }
    SCOPED_TRACE(sorted ? "sorted lists" : "table scan");
    EXPECT_EQ(ps_.GetAreaNumberByName(" north"), 1);
    EXPECT_EQ(ps_.GetAreaNumberByName("SOUTH"), 2);
    // The "not found" values differ: -1 for an area number, 0 for a zone number. A caller cannot
    // use one test for both.
    EXPECT_EQ(ps_.GetAreaNumberByName("West"), -1);
    // A name of blanks only matches nothing, although blanks around a real name are ignored.
    EXPECT_EQ(ps_.GetAreaByName("   "), nullptr);
    EXPECT_EQ(ps_.GetZoneNumberByName("coast "), 7);
    EXPECT_EQ(ps_.GetZoneNumberByName("Inland"), 0);
  }
  // A rename after the list was built is found under the new name.
  ps_.GetAreaByNumber(1)->SetName("Zulu");
  EXPECT_EQ(ps_.GetAreaNumberByName("zulu"), 1);
  // An area added while the list exists is found through it.
  ps_.AddArea(nullptr, 3, 0.01, 0, nullptr, 0, "Alpha");
  EXPECT_EQ(ps_.GetAreaNumberByName("ALPHA"), 3);
}

// Reaching a table's capacity is reported and refused; the program and the case go on.
TEST_F(PowerSystemGroupsTest, FullAreaAndZoneTablesReportAndRefuse) {
  struct Case {
    const char* what;
    int capacity;
  };
  for (const Case& c : {Case{"areas", KyMaxAreas}, Case{"zones", KyMaxZones}}) {
    SCOPED_TRACE(c.what);
    const bool areas = std::string(c.what) == "areas";
    TOPFSystem ps("Full");
    // Descending numbers: every zone insert shifts the table.
    for (int n = c.capacity; n >= 1; --n) {
      // Both branches are cast to void* because a conditional expression needs one common type,
      // and TArea* and TZone* do not share one directly.
      void* group = areas ? static_cast<void*>(ps.AddArea(nullptr, n, 0.01, 0, nullptr, 0, ""))
                          : static_cast<void*>(ps.AddZone(nullptr, n, false, ""));
      ASSERT_NE(group, nullptr) << n;
    }
    EXPECT_TRUE(sink_.boxes.empty());
    const int count = areas ? ps.AreaCount() : ps.ZoneCount();
    EXPECT_EQ(count, c.capacity);

    // Area 1 and zone 1 are already in the full table, so this bus goes in without needing a new
    // group.
    auto* bus = new TBus(&ps, "X", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
    ps.InsertBus(bus, true);
    // One number above the capacity names a group that does not exist, so the call would have to
    // add one. It must return null and raise exactly one error box.
    const void* refused =
        areas ? static_cast<void*>(ps.SetBusArea(bus, c.capacity + 1, false, false, ""))
              : static_cast<void*>(ps.SetBusZone(bus, c.capacity + 1, false, ""));
    EXPECT_EQ(refused, nullptr);
    ASSERT_EQ(sink_.boxes.size(), 1U);
    EXPECT_EQ(sink_.boxes[0].DialogType, KyDlgError);
    EXPECT_EQ((areas ? ps.AreaCount() : ps.ZoneCount()), c.capacity);
    // The bus stays where it was and every group is still found.
    EXPECT_EQ(areas ? bus->GetAreaNum() : bus->GetZoneNum(), 1);
    for (int n = 1; n <= c.capacity; ++n) {
      const int slot = areas ? ps.FindAreaIndex(n) : ps.FindZoneIndex(n);
      ASSERT_GT(slot, 0) << n;
    }
    // Zones only: they are in number order, so the last slot holds the highest number. Areas were
    // appended from the highest number down and have not been sorted.
    if (!areas) {
      EXPECT_EQ(ps.GetZone(c.capacity)->GetNumber(), c.capacity);
    }
    // The sink is shared by both rounds, and the next one expects no boxes while it fills its
    // table.
    sink_.boxes.clear();
  }
}

// ---- Moving buses, merging interchange, deleting groups ----

TEST_F(PowerSystemGroupsTest, MovingTheLastBusMergesTransactionsAndInterchange) {
  TBus* bus = AddBus(10, 1);
  AddBus(20, 3);
  // Area 2 has no bus yet; it is the destination. Area 3 is the common partner of the two
  // transactions named "T".
  ps_.SetBusArea(nullptr, 2, false, false, "");
  TArea* a1 = ps_.GetAreaByNumber(1);
  TArea* a2 = ps_.GetAreaByNumber(2);
  TArea* a3 = ps_.GetAreaByNumber(3);
  a1->SetUnspecifiedInterchange(0.2);
  a2->SetUnspecifiedInterchange(0.1);
  ASSERT_NE(a1->AddStudyTransaction(a3, "T", 0.5, false), nullptr);
  a2->AddStudyTransaction(a3, "T", 0.25, false);
  ASSERT_NE(ps_.FindStudyTransactionByNumbers(3, 1, "t"), nullptr);
  // Adding a transaction also enters its mirror in the partner area with the opposite sign: 0.5
  // from area 1 to 3 is stored as -0.5 from 3 to 1. The name look-up ignores case.
  EXPECT_DOUBLE_EQ(ps_.FindStudyTransactionByNumbers(3, 1, "t")->GetStoredMW(), -0.5);

  // Bus 10 is the only bus in area 1, so the move empties that area and its commitments pass to
  // area 2. Area 1 itself stays in the case, as a1 is still read below.
  EXPECT_EQ(ps_.SetBusArea(bus, 2, true, true, ""), a2);
  EXPECT_EQ(bus->GetArea(), a2);
  EXPECT_EQ(bus->GetAreaNum(), 2);
  EXPECT_FALSE(a1->ContainsBus(bus));
  EXPECT_TRUE(a2->ContainsBus(bus));
  EXPECT_EQ(a1->StudyTransactionCount(), 0);
  EXPECT_DOUBLE_EQ(a1->GetUnspecifiedInterchange(), 0);
  // 0.2 from area 1 is added to the 0.1 already there. The sum is not exact in binary floating
  // point, hence the tolerance.
  EXPECT_NEAR(a2->GetUnspecifiedInterchange(), 0.3, 1e-12);
  // Accumulated onto area 2's own transaction; the mirror in area 3 follows.
  ASSERT_NE(ps_.FindStudyTransaction(a2, a3, "T"), nullptr);
  // 0.25 of its own plus 0.5 taken over gives 0.75, and the mirror becomes -0.75. The old mirror
  // towards area 1 must be gone, or area 3 would count the exchange twice.
  EXPECT_DOUBLE_EQ(ps_.FindStudyTransaction(a2, a3, "T")->GetStoredMW(), 0.75);
  EXPECT_DOUBLE_EQ(ps_.FindStudyTransaction(a3, a2, "T")->GetStoredMW(), -0.75);
  EXPECT_EQ(ps_.FindStudyTransaction(a3, a1, "T"), nullptr);
  EXPECT_FALSE(ps_.GroupTieListsValid());
}

TEST_F(PowerSystemGroupsTest, GroupsWithMembersAreNotDeleted) {
  TBus* bus = AddBus(10, 1, 4);
  ps_.SetBusArea(nullptr, 2, false, false, "");
  ps_.SetBusZone(nullptr, 5, false, "");
  TArea* a1 = ps_.GetAreaByNumber(1);
  TArea* a2 = ps_.GetAreaByNumber(2);
  a2->AddStudyTransaction(a1, "X", 0.1, false);
  EXPECT_FALSE(ps_.DeleteArea(a1));
  EXPECT_FALSE(ps_.DeleteZone(ps_.GetZoneByNumber(4)));
  // A study transaction alone does not keep an area; only members do. The pointer a2 must not be
  // used after this.
  EXPECT_TRUE(ps_.DeleteArea(a2));
  EXPECT_EQ(a1->StudyTransactionCount(), 0);  // the mirror went with it
  EXPECT_EQ(Slots(ps_.Areas()), (std::vector<int>{1}));
  EXPECT_TRUE(ps_.DeleteZone(ps_.GetZoneByNumber(5)));

  ps_.SetBusArea(nullptr, 7, false, false, "");
  ps_.SetBusZone(nullptr, 8, false, "");
  // Empty zones 8 and 9 sit in neighbouring slots, so a deletion loop that skipped an entry after
  // removing one would leave zone 9 behind.
  ps_.SetBusZone(nullptr, 9, false, "");
  EXPECT_TRUE(ps_.DeleteEmptyAreas());
  EXPECT_TRUE(ps_.DeleteEmptyZones());
  // The result says whether anything was deleted, so a second call with nothing left to remove
  // returns false.
  EXPECT_FALSE(ps_.DeleteEmptyAreas());
  EXPECT_EQ(Numbers(ps_.Areas()), (std::vector<int>{1}));
  EXPECT_EQ(Numbers(ps_.Zones()), (std::vector<int>{4}));
  EXPECT_EQ(bus->GetArea(), ps_.GetAreaByNumber(1));
}

// ---- Relinking and tie lists ----

TEST_F(PowerSystemGroupsTest, RelinkCreatesMissingGroupsAndFillsTieLists) {
  TBus* b1 = AddBus(1, 3);
  TBus* b2 = AddBus(2, 3);
  TBus* b3 = AddBus(3, 4, 2);
  // A load whose own area 7 does not exist yet, and a generator whose own zone is 5.
  auto* load = new TBusLoad("1", 1, b1, 7, 0, 0.1F, 0, 0, 0, 0, 0, 1, 1);
  b1->LoadChain().push_back(load);
  // The generator is entered both in the case and in its bus's chain, while the load above goes
  // into the chain only. Its own zone 5 differs from zone 1 of the bus, which is what makes it a
  // zone tie.
  auto* gen = new TGen("1", b1, 1, 0, 1, -1, 1, 1.0F, 0, 0.5F);
  gen->SetZoneNum(5);
  ps_.InsertGen(gen);
  b1->GeneratorChain().push_back(gen);
  auto* inside = new TTRLine(b1, b2, "1", 1, KyBranchDeviceLine);
  auto* tie = new TTRLine(b2, b3, "1", 1, KyBranchDeviceLine);
  ASSERT_TRUE(ps_.InsertBranch(inside));
  ASSERT_TRUE(ps_.InsertBranch(tie));

  // Area 7 and zone 5 are named only by the load and the generator, so the relink has to create
  // them before it can enter the ties.
  ps_.RelinkAreasAndZones(true, true, true);
  EXPECT_TRUE(ps_.GroupTieListsValid());
  TArea* a7 = ps_.GetAreaByNumber(7);
  ASSERT_NE(a7, nullptr);
  EXPECT_EQ(a7->GetAGCStatus(), 2);
  EXPECT_EQ(a7->GetName(), "7");
  // Reduces each tie to its kind and element but keeps the list order, so the comparisons below
  // also check the sorting.
  auto kinds = [](const TBusGroup* g) {
    std::vector<std::pair<int, const TPSElement*>> list;
    for (const auto& t : g->TieLines()) list.emplace_back(t->GetKind(), t->GetObject());
    return list;
  };
  using Ties = std::vector<std::pair<int, const TPSElement*>>;
  EXPECT_EQ(load->GetOwnArea(), a7);
  EXPECT_EQ(gen->GetArea(), ps_.GetAreaByNumber(3));  // no own area: the bus's
  ASSERT_NE(ps_.GetZoneByNumber(5), nullptr);
  // The higher kind first.
  EXPECT_EQ(kinds(ps_.GetAreaByNumber(3)), (Ties{{KyTieKindLoad, load}, {KyTieKindACBranch, tie}}));
  // A load whose own area differs from its bus's area is listed on both sides, here in areas 3 and
  // 7. The load has no own zone, so it is in no zone list.
  EXPECT_EQ(kinds(a7), (Ties{{KyTieKindLoad, load}}));
  EXPECT_EQ(kinds(ps_.GetAreaByNumber(4)), (Ties{{KyTieKindACBranch, tie}}));
  EXPECT_EQ(kinds(ps_.GetZoneByNumber(1)), (Ties{{KyTieKindGenerator, gen}, {KyTieKindACBranch, tie}}));
  // The second branch joins areas 3 and 4 and zones 1 and 2, so all four lists hold it. The first
  // has both ends in area 3 and zone 1 and is in none.
  EXPECT_EQ(kinds(ps_.GetZoneByNumber(2)), (Ties{{KyTieKindACBranch, tie}}));
  EXPECT_EQ(kinds(ps_.GetZoneByNumber(5)), (Ties{{KyTieKindGenerator, gen}}));
  // A load tied into area 7 makes it a group with members.
  EXPECT_TRUE(a7->HasMembers());
  EXPECT_FALSE(ps_.DeleteArea(a7));

  // Moving a bus invalidates the lists; EnsureGroupsLinked relinks them.
  ps_.SetBusArea(b2, 4, true, false, "");
  EXPECT_FALSE(ps_.GroupTieListsValid());
  ps_.EnsureGroupsLinked();
  EXPECT_TRUE(ps_.GroupTieListsValid());
  // With b2 in area 4 the two branches change roles: b1 to b2 now crosses from area 3 to 4, while
  // b2 to b3 lies inside area 4. A list that was only added to would still hold the old tie.
  EXPECT_EQ(kinds(ps_.GetAreaByNumber(4)), (Ties{{KyTieKindACBranch, inside}}));
}

// A relink links each bus and its devices and enters their ties in one walk of the buses. It
// leaves every link, group table and tie list that linking every bus first and entering the
// ties after leaves, also when the numbers changed since the last relink (the links it
// finds are stale) and when a group is made during the walk.
TEST_F(PowerSystemGroupsTest, RelinkingInOneWalkEqualsLinkingEveryBusBeforeItsTies) {
  // One set of numbers for the four buses and their loads. A 0 for a load means that it has no
  // area or zone of its own.
  struct TRow {
    const char* Name;
    std::vector<std::pair<int, int>> BusNumbers;   // area and zone of buses 1..4 after the first relink
    std::vector<std::pair<int, int>> LoadNumbers;  // own area and zone of the load at each bus
  };
  // The first row doubles as the starting state of every case. In the third row, areas 6 and 8 and
  // zones 7 and 8 are new: bus 1 causes area 6 to be made and bus 2 must find it. In the last row,
  // the load at bus 2 has own area 1, the same as its bus, so its former area tie must disappear.
  const TRow rows[] = {
      {"nothing changed", {{1, 1}, {1, 2}, {2, 2}, {2, 1}}, {{0, 0}, {2, 0}, {0, 1}, {0, 0}}},
      {"buses moved to groups the tables hold", {{2, 2}, {1, 1}, {1, 1}, {2, 2}}, {{0, 0}, {2, 0}, {0, 1}, {0, 0}}},
      {"buses moved to groups made during the walk", {{6, 1}, {6, 7}, {2, 7}, {8, 8}}, {{0, 0}, {2, 0}, {0, 1}, {0, 0}}},
      {"loads given groups of their own, one made during the walk", {{1, 1}, {1, 2}, {2, 2}, {2, 1}}, {{2, 9}, {1, 0}, {9, 2}, {2, 1}}},
      {"a load's own group becomes its bus's", {{1, 1}, {1, 2}, {2, 1}, {2, 1}}, {{0, 0}, {1, 0}, {0, 1}, {0, 0}}},
  };
  // Four buses in a ring, a load and a unit at each; what a relink leaves, by numbers and
  // by each element's place in the case.
  struct TCase {
    TOPFSystem Ps{"Relink"};
    std::vector<TBus*> Buses;
    std::vector<TBusLoad*> Loads;
    std::vector<TTRLine*> Branches;
  };
  // Made with the numbers of the first row and relinked, then given the row's numbers.
  const auto build = [&rows](TCase& c, const TRow& row) {
    for (std::size_t k = 0; k < 4; ++k) {
      const int number = static_cast<int>(k) + 1;
      const auto [area, zone] = rows[0].BusNumbers[k];
      auto* bus = new TBus(&c.Ps, "B" + std::to_string(number), number, area, zone, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
      TBus* held = c.Ps.GetBus(c.Ps.InsertBus(bus, true));
      c.Buses.push_back(held);
      const auto [loadArea, loadZone] = rows[0].LoadNumbers[k];
      auto* load = new TBusLoad("1", 1, held, loadArea, loadZone, 0.1F, 0, 0, 0, 0, 0, 1, 1);
      held->LoadChain().push_back(load);
      c.Loads.push_back(load);
      auto* gen = new TGen("1", held, 1, 0, 1, -1, 1, 1.0F, 0, 0.5F);
      c.Ps.InsertGen(gen);
      held->GeneratorChain().push_back(gen);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // The modulus closes the ring, joining bus 4 to bus 1. With the first row's numbers each
      // branch crosses either an area or a zone boundary: bus 1 to 2 changes zone only, bus 2 to 3
      // changes area only.
      auto* branch = new TTRLine(c.Buses[k], c.Buses[(k + 1) % 4], "1", 1, KyBranchDeviceLine);
      EXPECT_TRUE(c.Ps.InsertBranch(branch));
      c.Branches.push_back(branch);
    }
    // This relink has to come before the new numbers are set. It fills the links and tables from
    // the first row, so the relink under test starts from links that no longer match.
    c.Ps.RelinkAreasAndZones(true, true, true);
    for (std::size_t k = 0; k < 4; ++k) {
      c.Buses[k]->SetAreaNum(row.BusNumbers[k].first);
      c.Buses[k]->SetZoneNum(row.BusNumbers[k].second);
      c.Loads[k]->SetAreaNum(row.LoadNumbers[k].first);
      c.Loads[k]->SetZoneNum(row.LoadNumbers[k].second);
    }
  };
  // Turns the state of a case into text, because the two cases being compared hold different
  // objects and their pointers can't be equal. Groups and ties are written in the order found, so
  // a difference in order counts as a difference.
  const auto described = [](const TCase& c) {
    // Names an element by its position, counted from 0, so bus number 1 is "bus0". A null pointer
    // and an unknown object get different words and can't be mistaken for each other.
    const auto place = [&c](const TKyObject* object) -> std::string {
      for (std::size_t k = 0; k < 4; ++k) {
        if (object == c.Buses[k]) return "bus" + std::to_string(k);
        if (object == c.Loads[k]) return "load" + std::to_string(k);
        if (object == c.Buses[k]->Generators().front()) return "gen" + std::to_string(k);
        if (object == c.Branches[k]) return "branch" + std::to_string(k);
      }
      return object ? "other" : "none";
    };
    // -1 stands for a missing link, so an unlinked element shows up in the comparison instead of
    // causing a null access.
    const auto number = [](const TBusGroup* group) { return group ? group->GetNumber() : -1; };
    std::vector<std::string> lines;
    const auto groups = [&](const char* kind, const auto& table) {
      for (const TBusGroup* group : table) {
        std::string line = std::string(kind) + " " + std::to_string(group->GetNumber()) + ":";
        for (const auto& tie : group->TieLines())
          line += " " + std::to_string(tie->GetKind()) + "/" + place(tie->GetObject()) + "/" +
                  std::to_string(tie->GetSign()) + "/" + place(tie->GetNearBus());
        lines.push_back(line);
      }
    };
    groups("area", c.Ps.Areas());
    groups("zone", c.Ps.Zones());
    for (std::size_t k = 0; k < 4; ++k) {
      const TPSShuntObject* load = c.Loads[k];
      const TPSShuntObject* gen = c.Buses[k]->Generators().front();
      lines.push_back(place(c.Buses[k]) + " " + std::to_string(number(c.Buses[k]->GetArea())) + " " +
                      std::to_string(number(c.Buses[k]->GetZone())) + " load " + std::to_string(number(load->GetArea())) +
                      " " + std::to_string(number(load->GetZone())) + " gen " + std::to_string(number(gen->GetArea())) +
                      " " + std::to_string(number(gen->GetZone())));
    }
    return lines;
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TCase walked;
    build(walked, row);
    walked.Ps.RelinkAreasAndZones(true, true, true);
    // A second case is built from the same row because a relink changes the links it finds;
    // running both ways on one case would hide a difference.
    TCase linkedFirst;
    build(linkedFirst, row);
    // These two calls link all buses first, so the full relink after them finds current links. In
    // the other case it meets stale ones and must reach the same result.
    linkedFirst.Ps.RelinkBusAreas(true);
    linkedFirst.Ps.RelinkBusZones(true);
    linkedFirst.Ps.RelinkAreasAndZones(true, true, true);
    EXPECT_TRUE(walked.Ps.GroupTieListsValid());
    EXPECT_EQ(described(walked), described(linkedFirst));
  }
}

// However the numbers of neighbouring buses run, a relink gives every bus the area and zone
// its numbers name, and a group missing from the tables is made once.
TEST_F(PowerSystemGroupsTest, RelinkGivesEveryBusTheGroupsItsNumbersName) {
  // Area and zone numbers for each bus in turn; the length of the lists decides how many buses are
  // made.
  struct TRow {
    const char* Name;
    std::vector<int> Areas;  // in slot order
    std::vector<int> Zones;
  };
  // The patterns return to a number after others have come between. In the second row, area 3 is
  // needed by buses 1 and 2 and again by bus 5, after area 8, so a walk that remembers only the
  // last group must still look the number up before making one.
  const TRow rows[] = {
      {"alternating", {1, 2, 1, 2, 1}, {1, 1, 2, 2, 1}},
      {"runs with missing groups", {3, 3, 8, 8, 3, 9, 9}, {4, 6, 6, 4, 4, 4, 6}},
      {"a missing group between runs of a known one", {1, 1, 5, 1, 1, 5}, {2, 7, 2, 2, 7, 7}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TOPFSystem ps("Relink");
    std::vector<TBus*> buses;
    for (std::size_t k = 0; k < row.Areas.size(); ++k) {
      const int number = static_cast<int>(k) + 1;
      auto* bus = new TBus(&ps, "B" + std::to_string(number), number, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
      buses.push_back(ps.GetBus(ps.InsertBus(bus, true)));
    }
    // The numbers change only after every bus has been inserted in area 1 and zone 1, which leaves
    // creating the missing groups to the relink.
    for (std::size_t k = 0; k < buses.size(); ++k) {
      buses[k]->SetAreaNum(row.Areas[k]);
      buses[k]->SetZoneNum(row.Zones[k]);
    }
    ps.RelinkAreasAndZones(true, true, true);
    for (const TBus* bus : buses) {
      ASSERT_NE(bus->GetArea(), nullptr);
      ASSERT_NE(bus->GetZone(), nullptr);
      EXPECT_EQ(bus->GetArea()->GetNumber(), bus->GetAreaNum()) << bus->GetBusNum();
      EXPECT_EQ(bus->GetZone()->GetNumber(), bus->GetZoneNum()) << bus->GetBusNum();
    }
    const std::vector<int> areas = Numbers(ps.Areas());
    const std::vector<int> zones = Numbers(ps.Zones());
    // A count of 0 would mean that a group was not made, and 2 that it was made again when its
    // number came back later.
    for (const int n : row.Areas) EXPECT_EQ(std::count(areas.begin(), areas.end(), n), 1) << "area " << n;
    for (const int n : row.Zones) EXPECT_EQ(std::count(zones.begin(), zones.end(), n), 1) << "zone " << n;
  }
}

TEST_F(PowerSystemGroupsTest, RebuiltBusListsRunInSlotOrder) {
  // The buses are added out of number order. The bus table is kept by number, so walking its slots
  // gives 10, 20, 30 whatever the order of insertion.
  for (int n : {30, 10, 20}) AddBus(n, 1);
  TArea* area = ps_.GetAreaByNumber(1);
  ps_.RebuildGroupBusLists();
  std::vector<int> numbers;
  for (const TBus* bus : area->GetBusList()) numbers.push_back(bus->GetBusNum());
  EXPECT_EQ(numbers, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(ps_.GetZoneByNumber(1)->MemberCount(), 3);
}

// ---- Substations ----

TEST_F(PowerSystemGroupsTest, SubstationsAreKeptInNumberOrderAndFoundByKey) {
  TBus* b1 = AddBus(1, 1, 1, "Alpha");
  TBus* b2 = AddBus(2, 1);
  TBus* b3 = AddBus(3, 1);
  TBus* b4 = AddBus(4, 1);
  // With an empty name, the third argument decides the fallback: true takes the bus's name, false
  // gives "Sub" plus the number, as for substation 4 below.
  TSubstation* s9 = ps_.SetBusSubstationByNumber(b1, 9, true, 0, "ID9", "");
  TSubstation* s4 = ps_.SetBusSubstationByNumber(b2, 4, false, 0, "", "");
  EXPECT_EQ(s9->GetName(), "Alpha");  // the bus's name
  EXPECT_EQ(s4->GetName(), "Sub4");
  // Number 0 asks for a free one. The highest so far is 9, so this substation gets 10. The empty
  // ID is filled from the name; in the call by ID below it works the other way round.
  TSubstation* byName = ps_.SetBusSubstationByName(b3, 0, 0, "", "Plant");
  EXPECT_EQ(byName->GetNumber(), 10);  // highest number plus one
  EXPECT_EQ(byName->GetSubID(), "Plant");
  TSubstation* byID = ps_.SetBusSubstationByID(b4, 6, 0, "K6", "");
  EXPECT_EQ(byID->GetName(), "K6");

  ASSERT_EQ(ps_.SubstationCount(), 4);
  std::vector<int> numbers;
  // Substation positions count from 0, unlike the slots of areas and zones. Number 9 is therefore
  // at index 2 in 4, 6, 9, 10.
  for (int i = 0; i < ps_.SubstationCount(); ++i) numbers.push_back(ps_.GetSubstation(i)->GetNumber());
  EXPECT_EQ(numbers, (std::vector<int>{4, 6, 9, 10}));
  int index = -1;
  EXPECT_EQ(ps_.GetSubstationByNumber(9, index), s9);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(ps_.GetSubstationByNumber(5, index), nullptr);
  EXPECT_EQ(ps_.FindSubstationByName(" plant "), byName);
  EXPECT_EQ(ps_.FindSubstationByName(""), nullptr);
  EXPECT_EQ(ps_.FindSubstationByID("id9"), s9);
  // The same answers through the name list of a bulk update.
  ps_.SetNameListsEnabled(true);
  EXPECT_EQ(ps_.FindSubstationByName("ALPHA"), s9);
  ps_.SetNameListsEnabled(false);

  EXPECT_EQ(b1->GetSubstation(), s9);
  EXPECT_TRUE(s9->ContainsBus(b1));
  // Unlike an area or a zone, a substation can be deleted while it still has a bus. The bus must
  // lose its link, or it would point to a deleted object.
  ps_.DeleteSubstation(s9);
  EXPECT_EQ(b1->GetSubstation(), nullptr);
  EXPECT_EQ(ps_.SubstationCount(), 3);
}

TEST_F(PowerSystemGroupsTest, EmptiedSubstationsFollowTheRuleAndTheRememberedAnswer) {
  struct Case {
    const char* name;
    // The rule passed with each move: 0 keeps an emptied substation, 1 deletes it, 2 asks.
    int whenEmptied;
    std::deque<int> answers;
    int questions;
    int remaining;  // of the three emptied substations
    bool noUser = false;
  };
  // In the third row each move asks again: Yes, No, Yes deletes two of the three and leaves one.
  // An answer "to all" is remembered, so one question settles all three moves.
  const Case cases[] = {
      {"keep", 0, {}, 0, 3},
      {"delete", 1, {}, 0, 0},
      {"ask, yes then no", 2, {KyResultYes, KyResultNo, KyResultYes}, 3, 1},
      {"yes to all", 2, {KyResultYesToAll}, 1, 0},
      {"no to all", 2, {KyResultNoToAll}, 1, 3},
      // Without a user (automation) the default answer Yes deletes.
      {"no user", 2, {}, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for every row, since the last row removes the sink; TearDown later restores the one
    // from before the test.
    SetKyMessageSink(c.noUser ? nullptr : &sink_);
    // A new system for each row keeps a remembered "to all" answer from deciding the next row.
    TOPFSystem ps("Subs");
    sink_.boxes.clear();
    sink_.answers = c.answers;
    std::vector<TBus*> buses;
    for (int n = 1; n <= 3; ++n) {
      auto* bus = new TBus(&ps, "B", n, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
      ps.InsertBus(bus, true);
      ps.SetBusSubstationByNumber(bus, n, false, 0, "", "");
      buses.push_back(bus);
    }
    ps.AddSubstation(nullptr, 100, "", "Target");
    int index = 0;
    TSubstation* target = ps.GetSubstationByNumber(100, index);
    // Every bus is alone in its substation, so each move empties one and applies the rule once.
    for (TBus* bus : buses) ps.SetBusSubstation(bus, target, c.whenEmptied);
    EXPECT_EQ(static_cast<int>(sink_.boxes.size()), c.questions);
    // The target is counted as well, hence the plus one.
    EXPECT_EQ(ps.SubstationCount(), c.remaining + 1);
    EXPECT_EQ(target->MemberCount(), 3);
    if (!sink_.boxes.empty()) {
      EXPECT_EQ(sink_.boxes[0].DialogType, KyDlgConfirmation);
    }
    // Clears what the rule left behind, so it returns true only where some emptied substations
    // remained. The target has three buses and survives in every row.
    EXPECT_EQ(ps.DeleteEmptySubstations(), c.remaining > 0);
    EXPECT_EQ(ps.SubstationCount(), 1);
  }
}

// ---- Super areas ----

TEST_F(PowerSystemGroupsTest, SuperAreasAreFoundRelinkedAndDeleted) {
  ps_.SetBusArea(nullptr, 1, false, false, "");
  ps_.SetBusArea(nullptr, 2, false, false, "");
  TArea* a1 = ps_.GetAreaByNumber(1);
  TArea* a2 = ps_.GetAreaByNumber(2);
  TSuperArea* east = ps_.AddSuperArea(new TSuperArea(&ps_, "East"));
  TSuperArea* west = ps_.AddSuperArea(new TSuperArea(&ps_, "West"));
  east->AddArea(a1);
  east->AddArea(a2);
  // An area belongs to one super area at a time, so adding it to the second must also remove it
  // from the first one's list.
  west->AddArea(a2);  // moves from East
  EXPECT_EQ(a2->GetSuperArea(), west);
  EXPECT_EQ(east->Areas(), (std::vector<TArea*>{a1}));

  int index = -1;
  EXPECT_EQ(ps_.FindSuperAreaByName(" west", index), west);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(ps_.FindSuperAreaByName("North", index), nullptr);
  // When the name is not found, the index ends at the number of super areas, here 2, which is not
  // a valid position: GetSuperArea returns null for it.
  EXPECT_EQ(index, 2);
  EXPECT_EQ(ps_.GetSuperArea(2), nullptr);
  EXPECT_EQ(ps_.GetSuperArea(-1), nullptr);

  EXPECT_FALSE(ps_.DeleteSuperArea(nullptr));
  EXPECT_TRUE(ps_.DeleteSuperArea(east));
  // Deleting a super area leaves its areas in the case and clears their link to it. The remaining
  // entry moves down, so West goes from index 1 to 0 and must have its own index updated.
  EXPECT_EQ(a1->GetSuperArea(), nullptr);
  EXPECT_EQ(ps_.GetSuperArea(0), west);
  EXPECT_EQ(west->GetIndex(), 0);
  // Deleting an area takes it out of its super area.
  ps_.DeleteArea(a2);
  EXPECT_TRUE(west->Areas().empty());
  ps_.DeleteAllSuperAreas();
  EXPECT_EQ(ps_.SuperAreaCount(), 0);
}

}  // namespace power_system_groups_test
}  // namespace ky
