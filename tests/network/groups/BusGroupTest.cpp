/*
 * Checks bus groups on a five-bus ring split into three areas: tie flows, losses, membership,
 * filters, texts and generation dispatch. The base fixture creates buses, then branches, then
 * relinks the groups and rebuilds their bus lists, and the tests query the groups only after that.
 * The dispatch fixture adds two generators to area 1, and their room to move up and down
 * determines most of its expected numbers. Generator outputs are in per unit, so prices and
 * megawatts are converted with GetSBase(). Super areas and islands built on the stack are detached
 * from the case before they go out of scope. Tests of static or free functions use no fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "foundation/KyVector.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "network/groups/BusGroupReserves.h"
#include "network/buses/BusLoad.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "network/groups/Island.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/SuperArea.h"
#include "network/branches/TRLine.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace bus_group_test {

// Three areas: buses 1, 2 in area 1; 3, 4 in area 2; 5 in area 3. Branches 1-2 and 3-4 are
// internal; 2-3 (metered at its from end), 4-5 (metered at its to end) and 5-1 are ties.
class BusGroupTest : public ::testing::Test {
 protected:
  // Buses come first because Add looks up both ends by number. Relinking and rebuilding the lists
  // come last, when all five branches and the metered end of 4-5 are in place.
  void SetUp() override {
    test::AddThreeAreaRingBuses(ps_);
    l12_ = Add(1, 2, 0.01, 0.1, 0.02);
    t23_ = Add(2, 3, 0.02, 0.15, 0.03);
    l34_ = Add(3, 4, 0.01, 0.08, 0.01);
    t45_ = Add(4, 5, 0.015, 0.12, 0.02);
    t45_->SetMeteredAtFrom(false);
    t51_ = Add(5, 1, 0.02, 0.2, 0.04);
    ps_.RelinkAreasAndZones(true, true, true);
    ps_.RebuildGroupBusLists();
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }
  TTRLine* Add(int from, int to, double r, double x, double b) {
    return test::AddTestLine(ps_, Bus(from), Bus(to), r, x, b);
  }
  // The unit is registered twice, in the case and in its bus's generator chain. AGC and limit
  // enforcement are switched on so that the dispatch tests may move it, and only between mwMin and
  // mwMax. Tests that want a unit left out clear the flag afterwards.
  TGen* AddGen(int bus, const char* id, float mw, float mwMin, float mwMax) {
    auto* gen = new TGen(id, Bus(bus), 1, mwMin, mwMax, -1, 1, 1.0F, 0, mw);
    ps_.InsertGen(gen);
    Bus(bus)->GeneratorChain().push_back(gen);
    gen->SetAGC(true);
    gen->SetEnforceMWLimits(true);
    return gen;
  }

  TOPFSystem ps_{"Simulation"};
  TTRLine* l12_ = nullptr;
  TTRLine* t23_ = nullptr;
  TTRLine* l34_ = nullptr;
  TTRLine* t45_ = nullptr;
  TTRLine* t51_ = nullptr;
};

// Two balances must hold for real power (kind 1) and reactive power (kind 2). The loss of a tie
// belongs to one area only, so area losses add up to the system's. A tie is seen by its two areas
// with opposite signs, so the interchanges sum to zero.
TEST_F(BusGroupTest, AreaLossesAddUpToSystemLossesAndInterchangesCancel) {
  for (int kind : {1, 2}) {
    double system = 0;
    for (TTRLine* b : {l12_, t23_, l34_, t45_, t51_}) {
      double p = 0, q = 0;
      b->GetLosses(p, q, false, false);
      system += kind == 1 ? p : q;
    }
    double areas = 0;
    double interchange = 0;
    for (int n = 1; n <= 3; ++n) {
      areas += Area(n)->GetLosses(kind, false);
      interchange += Area(n)->GetTieLineInterchange(kind, false);
    }
    EXPECT_NEAR(areas, system, 1e-9) << "kind " << kind;
    EXPECT_NEAR(interchange, 0, 1e-9) << "kind " << kind;
  }
  // The tie 4-5 is metered at bus 5 (area 3): its loss belongs to area 2.
  double p45 = 0, q45 = 0;
  t45_->GetLosses(p45, q45, false, false);
  double p34 = 0, q34 = 0;
  l34_->GetLosses(p34, q34, false, false);
  double p23 = 0, q23 = 0;
  t23_->GetLosses(p23, q23, false, false);
  // The area at the unmetered end bears the loss of a tie. Area 2 therefore carries 4-5, metered
  // at bus 5, and also 2-3, metered at bus 2, besides its internal branch 3-4.
  EXPECT_NEAR(Area(2)->GetLosses(1, false), p45 + p34 + p23, 1e-9);
  // DC mode: no losses.
  EXPECT_EQ(Area(2)->GetLosses(1, true), 0);
}

TEST_F(BusGroupTest, TieSignsFollowTheMeteredEnd) {
  // Interchange counts as positive when it leaves the area, and both areas use the flow at the
  // metered end. Here that is bus 2, so area 1 sees the flow as it is and area 2 sees it negated.
  const double fromFlow = t23_->GetMWFlowAtBus(Bus(2), false);
  double a1 = 0, a2 = 0;
  ASSERT_TRUE(Area(1)->GetInterchangeWith(Area(2), false, 1, a1));
  ASSERT_TRUE(Area(2)->GetInterchangeWith(Area(1), false, 1, a2));
  EXPECT_NEAR(a1, fromFlow, 1e-9);
  EXPECT_NEAR(a2, -fromFlow, 1e-9);
  // Switching the metered end takes effect without a rebuild.
  t23_->SetMeteredAtFrom(false);
  // The metered bus is now in area 2, so the roles swap: area 2 takes the flow at bus 3 unchanged
  // and area 1 negates it. The two end flows differ by the branch loss, so reading the wrong end
  // would show.
  const double toFlow = t23_->GetMWFlowAtBus(Bus(3), false);
  ASSERT_TRUE(Area(1)->GetInterchangeWith(Area(2), false, 1, a1));
  ASSERT_TRUE(Area(2)->GetInterchangeWith(Area(1), false, 1, a2));
  EXPECT_NEAR(a1, -toFlow, 1e-9);
  EXPECT_NEAR(a2, toFlow, 1e-9);
  TBus* metered = nullptr;
  EXPECT_TRUE(Area(1)->FindBranchTie(t23_, Area(2), &metered));
  EXPECT_EQ(metered, Bus(3));
  // Kind sets and reach.
  EXPECT_EQ(Area(1)->GetBranchTieLines().size(), 2U);
  EXPECT_EQ(Area(1)->GetBranchTieLines(Area(3)).size(), 1U);
  // The argument is a bit mask with one bit per tie kind, so several kinds can be asked for at
  // once.
  EXPECT_TRUE(Area(1)->GetTieLines(1U << KyTieKindLoad).empty());
  const std::vector<TBusGroup*> neighbours = Area(2)->GetNeighbourGroups();
  // The comparison includes order: area 1 comes before area 3.
  EXPECT_EQ(neighbours, (std::vector<TBusGroup*>{Area(1), Area(3)}));
}

TEST_F(BusGroupTest, IsTiedToAndAnOpenTie) {
  auto state = Area(1)->IsTiedTo(Area(2));
  EXPECT_TRUE(state.Tied && state.AnyInService && state.AllInService);
  // Opening the branch leaves the areas tied but takes their only connection out of service. Any
  // and all therefore turn false together, and the interchange query below reports failure
  // although the tie still exists.
  t23_->SetStatus(KyBranchStatusOpen);
  state = Area(1)->IsTiedTo(Area(2));
  EXPECT_TRUE(state.Tied);
  EXPECT_FALSE(state.AnyInService);
  EXPECT_FALSE(state.AllInService);
  double value = 7;
  EXPECT_FALSE(Area(1)->GetInterchangeWith(Area(2), false, 1, value));
  auto* lone = ps_.GetAreaByNumber(3);
  ASSERT_NE(lone, nullptr);
}

TEST_F(BusGroupTest, DeviceTieAssignedToAnotherArea) {
  // A generator at bus 1 (area 1) assigned to area 2: it exports its output from area 2.
  TGen* gen = AddGen(1, "1", 0.5F, 0, 1);
  // Setting the number changes only the assignment on the generator; the relink comes before the
  // queries so that the areas' lists and ties can follow it.
  gen->SetOwnAreaNum(2);
  ps_.RelinkAreasAndZones(true, true, true);
  std::vector<TGen*> list;
  Area(1)->GetGenList(list, true, false, false);
  EXPECT_TRUE(list.empty());
  Area(2)->GetGenList(list, true, false, false);
  EXPECT_EQ(list, (std::vector<TGen*>{gen}));
  const auto ties = Area(2)->GetTieLines(1U << KyTieKindGenerator);
  ASSERT_EQ(ties.size(), 1U);
  // The flow of 0.5 is read without regard to the side that asks. The side is carried by the sign,
  // -1 in area 2's list and 1 in area 1's, so the same tie cancels when the areas are summed.
  EXPECT_EQ(ties[0]->GetSign(), -1);
  EXPECT_NEAR(ties[0]->GetFlow(1, false), 0.5, 1e-6);
  EXPECT_EQ(Area(1)->GetTieLines(1U << KyTieKindGenerator)[0]->GetSign(), 1);
}

TEST_F(BusGroupTest, MembersAndTexts) {
  TArea* a1 = Area(1);
  EXPECT_EQ(a1->GetMinBusNumber(), 1);
  EXPECT_EQ(a1->GetMaxBusNumber(), 2);
  EXPECT_FALSE(a1->AllBusesDead());
  a1->SetName("North");
  a1->SetNumber(7);
  // Here the number is padded to four places, whereas the chooser text pads the name and leaves
  // the number short.
  EXPECT_EQ(a1->whoAmI(2, 4), "North (   7)");
  EXPECT_EQ(a1->GetChooserText(false), "North    (7)");
  a1->SetName("O'Neil \"X\"");
  // The enclosing quote is doubled inside the text, and so are the double quotes, although the
  // text is enclosed in single ones.
  EXPECT_EQ(a1->GetQuotedKeyText(true, '\''), "'O''Neil \"\"X\"\"'");
  // A group without buses must still answer: numbers and voltage are 0, the slack bus is null, and
  // "all buses dead" is true because no live bus contradicts it.
  TArea empty(99, &ps_, 0.01, 0, nullptr, 0, "E");
  EXPECT_EQ(empty.GetMinBusNumber(), 0);
  EXPECT_EQ(empty.GetMaxNomKV(), 0);
  EXPECT_TRUE(empty.AllBusesDead());
  EXPECT_EQ(empty.GetSlackBus(), nullptr);
  EXPECT_FALSE(empty.HasMembers());
  // Duplicated entries are removed one per call.
  empty.AddBus(Bus(1));
  empty.AddBus(Bus(1));
  EXPECT_TRUE(empty.RemoveBus(Bus(1)));
  EXPECT_TRUE(empty.ContainsBus(Bus(1)));
  EXPECT_TRUE(empty.RemoveBus(Bus(1)));
  EXPECT_FALSE(empty.RemoveBus(Bus(1)));
}


// ---- Filters, linked objects, texts, old schedule block ----

TEST_F(BusGroupTest, LinkedBranchesComeOnceAndFiltersTestTheMembers) {
  std::vector<TKyObject*> found;
  // Branch 1-2 has both ends in area 1 and would be met twice on a walk over the buses, yet it
  // must be listed once. With the ties 2-3 and 5-1 that makes three.
  EXPECT_EQ(Area(1)->GetLinkedObjectsOfClass(TTRLine::StaticClass(), nullptr, found), 3);
  for (TTRLine* b : {l12_, t23_, t51_})
    EXPECT_EQ(std::count(found.begin(), found.end(), b), 1);
  // Appending after entries already held skips the branches held.
  std::vector<TKyObject*> more{l12_, t23_};
  // The count goes in as the number of entries already held and comes out as the new total: 2 plus
  // the one branch not yet in the list.
  int count = 2;
  Area(1)->CollectLinkedObjects(TTRLine::StaticClass(), nullptr, count, more);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(more[2], t51_);
  // The vector still holds the branches found earlier, but the result is 2, the buses of area 2
  // alone.
  EXPECT_EQ(Area(2)->GetLinkedObjectsOfClass(TBus::StaticClass(), nullptr, found), 2);
  // Another object given as the filter: the group meets it through its members.
  EXPECT_TRUE(Area(1)->MeetsFilter(t23_, true));
  EXPECT_TRUE(Area(3)->MeetsFilter(t51_, true));
  EXPECT_FALSE(Area(3)->MeetsFilter(t23_, true));
  EXPECT_TRUE(Area(2)->MeetsFilter(Bus(3), true));
  EXPECT_FALSE(Area(1)->MeetsFilter(Bus(3), true));
  // Its own kind: only the group itself.
  EXPECT_TRUE(Area(1)->MeetsFilter(Area(1), true));
  EXPECT_FALSE(Area(1)->MeetsFilter(Area(2), true));
  // A zone holding every bus lists the areas of its buses and meets each of them.
  TZone* zone = ps_.GetZoneByNumber(1);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->GetLinkedObjectsOfClass(TArea::StaticClass(), nullptr, found), 3);
  EXPECT_TRUE(zone->MeetsFilter(Area(3), true));
}

TEST_F(BusGroupTest, MemberAreasTextIsSortedTrimmedAndQuoted) {
  Area(1)->SetName("North");
  Area(2)->SetName("East");
  // The trailing blank must disappear from the result. The names are also chosen so that
  // alphabetical order, Central, East, North, is the reverse of the area numbers and a list left
  // in number order would fail.
  Area(3)->SetName("Central ");
  TZone* zone = ps_.GetZoneByNumber(1);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->GetMemberAreasText(0, ", ", "\""), "\"Central\", \"East\", \"North\"");
  EXPECT_EQ(Area(2)->GetMemberAreasText(0, ";", ""), "East");
}

TEST(BusGroupLegacyScheduleTest, ReadsSortsAndChecksTheBlock) {
  // Builds a block in its stored order: presence byte, place, signed count, then pairs of key and
  // value. The number of pairs written is separate from the count so that a block can claim more
  // than it holds. An absent block is the single byte 0.
  auto bytes = [](std::uint8_t present, std::int16_t count, int pointsWritten) {
    TKyMemoryStream s;
    s.WriteValue(present);
    if (present) {
      s.WriteValue(static_cast<std::int16_t>(7));
      s.WriteValue(count);
      const float keys[] = {3.0F, 1.0F, 3.0F};
      for (int i = 0; i < pointsWritten; ++i) {
        s.WriteValue(keys[i % 3]);
        s.WriteValue(static_cast<float>(i + 1));
      }
    }
    // Writing leaves the position at the end, so the stream is rewound for the reader.
    s.SetPosition(0);
    return s;
  };
  std::optional<TBusGroup::TLegacyLoadChangeList> list;
  std::string error;
  auto none = bytes(0, 0, 0);
  ASSERT_TRUE(TBusGroup::ReadLegacySchedule(none, list, &error));
  EXPECT_FALSE(list.has_value());
  // A negative count marks the schedule; points keep their order among equal keys.
  auto three = bytes(1, -3, 3);
  // The count -3 means three points with Flag set. They are stored as (3,1), (1,2), (3,3) and
  // sorted by key to (1,2), (3,1), (3,3), so the two points with key 3 keep their stored order.
  ASSERT_TRUE(TBusGroup::ReadLegacySchedule(three, list, &error)) << error;
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->Place, 7);
  EXPECT_TRUE(list->Flag);
  ASSERT_EQ(list->Points.size(), 3U);
  EXPECT_EQ(list->Points[0], std::make_pair(1.0F, 2.0F));
  EXPECT_EQ(list->Points[1], std::make_pair(3.0F, 1.0F));
  EXPECT_EQ(list->Points[2], std::make_pair(3.0F, 3.0F));
  // Nothing may be left over, since whatever follows the block in a stream would otherwise be read
  // from the wrong place.
  EXPECT_EQ(three.Remaining(), 0);
  // A count beyond the bytes left is refused before anything is read.
  auto cut = bytes(1, 30000, 2);
  // The count asks for 30000 pairs of 8 bytes, but only two pairs follow. The list still holds
  // three points from the previous call, so the empty result also proves that a failure clears it.
  EXPECT_FALSE(TBusGroup::ReadLegacySchedule(cut, list, &error));
  EXPECT_FALSE(list.has_value());
  EXPECT_NE(error.find("30000"), std::string::npos);
}

TEST_F(BusGroupTest, TieFlowSensitivitiesTakeTheTiesToTheOtherGroup) {
  std::vector<std::array<double, 2>> acc;
  // The accumulator starts empty and is indexed by bus table index. It grows as needed, which is
  // why its size is checked before elements are read.
  Area(1)->AddTieFlowSensitivities(0, false, 1.0, false, acc, Area(2));
  std::array<double, 2> to{0, 0};
  std::array<double, 2> from{0, 0};
  // Branch 2-3 is metered at bus 2, area 1's end.
  t23_->AddFlowSensitivityTerms(0, true, 1.0, false, to, from, false, Bus(2));
  ASSERT_GT(acc.size(), static_cast<std::size_t>(Bus(3)->GetTableIndex()));
  EXPECT_EQ(acc[static_cast<std::size_t>(Bus(3)->GetTableIndex())], to);
  EXPECT_EQ(acc[static_cast<std::size_t>(Bus(2)->GetTableIndex())], from);
  // Without this the two comparisons above could pass with nothing but zeros.
  EXPECT_TRUE(to[0] != 0 || from[0] != 0);
  // The tie 5-1 reaches area 3, not area 2: bus 5 is untouched.
  if (acc.size() > static_cast<std::size_t>(Bus(5)->GetTableIndex())) {
    EXPECT_EQ(acc[static_cast<std::size_t>(Bus(5)->GetTableIndex())],
              (std::array<double, 2>{0, 0}));
  }
}

TEST_F(BusGroupTest, FrequencySensitivityStatisticsAndFieldKinds) {
  const double system = static_cast<double>(TTesSimulationOptions::getFreqModel());
  Bus(1)->SetFrequencyDeviation(0.2F);
  Bus(2)->SetFrequencyDeviation(-0.1F);
  // The deviations 0.2 and -0.1 average to 0.05, which is added to the system frequency.
  EXPECT_NEAR(Area(1)->GetAverageFrequency(0), system + 0.05, 1e-6);
  // Bus 5 is the only bus of area 3. Once it is dead there is nothing to average, and the plain
  // system frequency is returned.
  Bus(5)->SetBusStatus(0);
  EXPECT_NEAR(Area(3)->GetAverageFrequency(0), system, 1e-9);
  Bus(3)->SetGenericSens(0.3F, -0.2F);
  Bus(4)->SetGenericSens(-0.5F, 0.4F);
  // The first argument selects the sensitivity set by the first or the second value. For the
  // first, (0.3 - 0.5) / 2 gives -0.1. MaxMagnitude picks the entry with the largest size but
  // keeps its sign, hence -0.5 and not 0.5.
  TBusGroup::TSensitivityStatistic p = Area(2)->GetSensitivityStatistic(0, 0);
  ASSERT_TRUE(p.Valid);
  EXPECT_NEAR(p.Min, -0.5, 1e-6);
  EXPECT_NEAR(p.Max, 0.3, 1e-6);
  EXPECT_NEAR(p.Avg, -0.1, 1e-6);
  EXPECT_NEAR(p.MaxMagnitude, -0.5, 1e-6);
  EXPECT_NEAR(Area(2)->GetSensitivityStatistic(1, 0).Avg, 0.1, 1e-6);
  // Location 1: only buses with an online generator (none here).
  EXPECT_FALSE(Area(2)->GetSensitivityStatistic(0, 1).Valid);
  // The kind can depend on the location: field 44 gives 3 at location 1 and 0 at location 0. Field
  // 60 gives 0 as well.
  const struct {
    std::uint16_t field;
    int location;
    int kind;
  } rows[] = {{42, 0, 1}, {2538, 0, 1}, {40, 0, 2}, {283, 0, 3}, {44, 1, 3}, {44, 0, 0}, {60, 0, 0}};
  for (const auto& r : rows)
    EXPECT_EQ(TBusGroup::GroupFieldTypeKind(r.field, r.location), r.kind) << r.field;
}

// ---- Generation control ----

class BusGroupDispatchTest : public BusGroupTest {
 protected:
  // The base set-up must run first because AddGen needs the buses. Room downwards is 0.1 for g1
  // and 0.3 for g2. The bus sensitivities, 0.2 and 0.1, decide the order when units are raised one
  // after another.
  void SetUp() override {
    BusGroupTest::SetUp();
    g1_ = AddGen(1, "1", 0.2F, 0.1F, 0.3F);  // room 0.1
    g2_ = AddGen(2, "1", 0.4F, 0.1F, 0.6F);  // room 0.2
    Bus(1)->SetGenericSens(0.2F, 0);
    Bus(2)->SetGenericSens(0.1F, 0);
  }
  TGen* g1_ = nullptr;
  TGen* g2_ = nullptr;
};

TEST_F(BusGroupDispatchTest, ProportionalSpreadIsLimitedByTheRoom) {
  // The request of 0.5 exceeds the total room of 0.3. Both units stop at their maximum, and the
  // return value is the amount actually placed, which a caller must compare with what it asked
  // for.
  const double spread = Area(1)->RedistributeGeneration(false, false, nullptr, false, 0.5);
  EXPECT_NEAR(spread, 0.3, 1e-6);
  EXPECT_NEAR(g1_->GetGenMW(), 0.3, 1e-6);
  EXPECT_NEAR(g2_->GetGenMW(), 0.6, 1e-6);
}

// The return value keeps the sign of the request. The total room down is 0.4, so the whole 0.2 can
// be placed.
TEST_F(BusGroupDispatchTest, SharesFollowTheRoomWhenLowering) {
  // Room down: g1 0.1, g2 0.3; lowering 0.2 takes 0.05 and 0.15.
  EXPECT_NEAR(Area(1)->RedistributeGeneration(false, false, nullptr, false, -0.2), -0.2, 1e-6);
  EXPECT_NEAR(g1_->GetGenMW(), 0.15, 1e-6);
  EXPECT_NEAR(g2_->GetGenMW(), 0.25, 1e-6);
}

TEST_F(BusGroupDispatchTest, ByOrderRaisesTheLowestSensitivityFirst) {
  // In ordered mode a unit is filled before the next one starts. g2 has the lower sensitivity and
  // takes its full room of 0.2, leaving 0.05 for g1.
  EXPECT_NEAR(Area(1)->RedistributeGeneration(false, false, nullptr, true, 0.25), 0.25, 1e-6);
  EXPECT_NEAR(g2_->GetGenMW(), 0.6, 1e-6);
  EXPECT_NEAR(g1_->GetGenMW(), 0.25, 1e-6);
}

TEST_F(BusGroupDispatchTest, PendingChangesOnlyTheVector) {
  TKySVector pending;
  // The vector needs one slot per generator of the case, as it is addressed by the case's
  // generator index and not by position within the area.
  pending.SetCount(ps_.GenCount());
  Area(1)->RedistributeGeneration(false, false, &pending, false, 0.15);
  EXPECT_NEAR(g1_->GetGenMW(), 0.2, 1e-6);
  EXPECT_NEAR(g2_->GetGenMW(), 0.4, 1e-6);
  // The changes are recorded instead of applied. They follow the room, 0.1 to 0.2, so 0.15 splits
  // into 0.05 and 0.10 while the outputs stay put.
  EXPECT_NEAR(pending.Get(ps_.GetGenIndex(g1_)), 0.05, 1e-6);
  EXPECT_NEAR(pending.Get(ps_.GetGenIndex(g2_)), 0.10, 1e-6);
}

TEST_F(BusGroupDispatchTest, NegativeParticipationFactorsGiveNoShare) {
  g1_->SetParFac(0, 2.0F);
  g2_->SetParFac(0, -1.0F);
  // The factor -1 counts as zero; adding it as it stands would give 1. The argument's sign is the
  // direction of the change, so a unit at its maximum drops out when raising but counts again when
  // lowering.
  EXPECT_NEAR(Area(1)->GetAGCParticipation(1.0), 2.0, 1e-6);
  g1_->SetMW(0.3F);  // at its maximum
  EXPECT_NEAR(Area(1)->GetAGCParticipation(1.0), 0.0, 1e-6);
  EXPECT_NEAR(Area(1)->GetAGCParticipation(-1.0), 2.0, 1e-6);
}

TEST_F(BusGroupDispatchTest, ScaleLoadsHonoursTheAGCFlag) {
  auto* plain = new TBusLoad("1", 1, Bus(1), 0, 0, 0.1F, 0.05F, 0, 0, 0, 0, 1, 1);
  plain->SetAGC(false);
  Bus(1)->LoadChain().push_back(plain);
  auto* agc = new TBusLoad("2", 1, Bus(1), 0, 0, 0.2F, 0.1F, 0, 0, 0, 0, 1, 1);
  agc->SetAGC(true);
  Bus(1)->LoadChain().push_back(agc);
  // The two factors apply separately: real power doubles from 0.2 to 0.4 and reactive power
  // triples from 0.1 to 0.3. Both loads sit on the same bus, so only the AGC flag can explain why
  // the first one stays unchanged.
  Area(1)->ScaleLoads(false, true, 2.0, 3.0);
  EXPECT_FLOAT_EQ(plain->GetSMW(), 0.1F);
  EXPECT_FLOAT_EQ(agc->GetSMW(), 0.4F);
  EXPECT_NEAR(agc->GetSMvar(), 0.3F, 1e-6);
}

TEST_F(BusGroupDispatchTest, CostsAndTheEconomicDispatchRange) {
  for (TGen* g : {g1_, g2_}) {
    g->SetCostModel(KyGenCostCubic);
    g->SetIOCoefficient(1, 10.0F);
    g->SetIOCoefficient(2, 0.1F);
  }
  // Working output 1 differs from the present output only for g1, 0.25 against 0.2. That
  // difference shows which of the two outputs each cost total is based on.
  g1_->SetWorkingMW(1, 0.25F);
  g2_->SetWorkingMW(1, 0.4F);
  const double atWorking = g1_->GetCost(false, false, 0.25) + g2_->GetCost(false, false, 0.4);
  EXPECT_NEAR(Area(1)->GetTotalGenCostAt(false, true), atWorking, 1e-3);
  EXPECT_NEAR(Area(1)->GetTotalGenCost(0, false, true),
              g1_->GetCost(false, false, 0.2) + g2_->GetCost(false, false, 0.4), 1e-3);
  // Participation: only units with a factor count; on ED every unit with a cost model.
  g1_->SetParFac(0, 1.0F);
  g2_->SetParFac(0, 0.0F);
  // Under participation only g1 has a factor, so the range up is its 0.1. On ED the factors no
  // longer matter and g2 adds 0.2, until it loses its cost model further down.
  EXPECT_NEAR(Area(1)->GetGenAGCRangeFor(true).Up, 0.1, 1e-6);
  Area(1)->SetAGCStatus(KyAGCED);
  EXPECT_NEAR(Area(1)->GetGenAGCRangeFor(true).Up, 0.3, 1e-6);
  g2_->SetCostModel(KyGenCostNone);
  EXPECT_NEAR(Area(1)->GetGenAGCRangeFor(true).Up, 0.1, 1e-6);
}

TEST_F(BusGroupDispatchTest, GenerationAtTwoPricesKeepsTheTrialOutputs) {
  g2_->SetCostModel(KyGenCostCubic);
  g2_->SetIOCoefficient(1, 10.0F);
  g2_->SetIOCoefficient(2, 0.1F);  // incremental cost 10 + 0.2 P ($/MWh, P in MW)
  g1_->SetAGC(false);               // counts its present 0.2 at both prices
  const double base = GetSBase();
  // Setting 10 + 0.2 P equal to the price gives 30 MW at 16 and 50 MW at 20; dividing by the base
  // turns them into per unit. The prices passed below are multiplied by the base for the same
  // reason.
  const double mw1 = (16 - 10) / 0.2 / base;
  const double mw2 = (20 - 10) / 0.2 / base;
  const TArea::TPriceDispatch r =
      Area(1)->GetGenMWAtPrices(true, false, false, 16 * base, 20 * base);
  EXPECT_NEAR(r.MW1, 0.2 + mw1, 1e-5);
  EXPECT_NEAR(r.MW2, 0.2 + mw2, 1e-5);
  // The two trial outputs are kept in different places: the first price's in working output 1, the
  // second price's in the dispatch target.
  EXPECT_NEAR(g2_->GetWorkingMW(1), mw1, 1e-5);
  EXPECT_NEAR(g2_->GetMWDispatchTarget(), mw2, 1e-5);
  // g1 has the same output at both prices, so its cost cancels and only g2 contributes to the
  // difference.
  EXPECT_NEAR(r.Cost2 - r.Cost1,
              g2_->GetCost(false, false, mw2) - g2_->GetCost(false, false, mw1), 1e-3);
  EXPECT_FALSE(r.AllAtMinimum);
  EXPECT_FALSE(r.AllAtMaximum);
  // The set point is left alone.
  EXPECT_NEAR(g2_->GetMWSetpoint(), 0.4, 1e-6);
}

TEST_F(BusGroupDispatchTest, IteratingParticipationStartsFromTheRoundsSetPoints) {
  g1_->SetParFac(0, 1.0F);
  g2_->SetParFac(0, 1.0F);
  Area(1)->SetAGCTolerance(0.001);
  struct Row {
    bool iterate;
    double g1;
    double g2;
  } rows[] = {{false, 0.2, 0.3}, {true, 0.15, 0.35}};
  for (const Row& row : rows) {
    g1_->SetMW(0.2F);
    g2_->SetMW(0.4F);
    // Records the starting set points, so it has to run after the outputs are reset and before g1
    // is raised.
    Area(1)->BeginAGCRound();
    g1_->SetMW(0.3F);  // raised earlier in this round
    double change = -0.2;
    EXPECT_TRUE(Area(1)->ParticipationDispatch(change, true, false, -1, row.iterate));
    EXPECT_NEAR(g1_->GetMWSetpoint(), row.g1, 1e-5) << row.iterate;
    EXPECT_NEAR(g2_->GetMWSetpoint(), row.g2, 1e-5) << row.iterate;
    // The change is passed by reference and comes back as the part still to be placed.
    EXPECT_NEAR(change, 0, 1e-5);
  }
  EXPECT_EQ(Area(1)->GetSuperArea(), nullptr);
}

TEST_F(BusGroupDispatchTest, SuperAreaRangesAndMemberOrder) {
  TSuperArea sa(&ps_, "SA");
  // Area 2 is added before area 1 on purpose, so that the member comparison below meets them out
  // of number order.
  sa.AddArea(Area(2));
  sa.AddArea(Area(1));
  g1_->SetParFac(0, 1.0F);
  g2_->SetParFac(0, 0.0F);
  const TSuperArea::TRangeSum agc = sa.GetAGCRange();
  EXPECT_FALSE(agc.NoAGC);
  EXPECT_TRUE(agc.AnyLimitsEnforced);
  EXPECT_NEAR(agc.Up, 0.1, 1e-6);  // area 1 is not on ED: the participation rule
  EXPECT_NEAR(sa.GetParticipationRange().Down, 0.1, 1e-6);
  // The comparison works by area number in the manner of a sort callback: 1 when the first is
  // higher, -1 when it is lower. A null argument gives 0.
  EXPECT_EQ(CompareSuperAreaMembers(&sa.Members()[0], &sa.Members()[1]), 1);
  EXPECT_EQ(CompareSuperAreaMembers(&sa.Members()[1], &sa.Members()[0]), -1);
  EXPECT_EQ(CompareSuperAreaMembers(&sa.Members()[0], nullptr), 0);
  EXPECT_EQ(sa.GetFieldTypeKind(42), 1);
  EXPECT_FALSE(sa.HasExternalOPFTransaction());
  // The areas belong to the case and outlive this stack object, so they are released before it is
  // destroyed.
  sa.ClearAreas(true);
}

TEST_F(BusGroupDispatchTest, CommonIslandOfTheMembersGeneration) {
  TIsland one(&ps_, 2, Bus(1), 3, true, 1);
  TIsland two(&ps_, 2, Bus(3), 2, true, 2);
  // Buses hold plain pointers to islands on the stack, so the pointers must be reset to null
  // before the test returns.
  for (int n : {1, 2, 5}) Bus(n)->SetIsland(&one);
  for (int n : {3, 4}) Bus(n)->SetIsland(&two);
  TGen* g3 = AddGen(3, "1", 0.1F, 0, 0.5F);
  TSuperArea sa(&ps_, "SA");
  sa.AddArea(Area(1));
  sa.AddArea(Area(3));  // no generation: skipped
  TBus* slack = nullptr;
  EXPECT_EQ(sa.GetCommonIsland(&slack), &one);
  EXPECT_EQ(slack, Bus(1));
  // Area 2 brings a generator in the other island, so there is no common one. The slack pointer is
  // cleared too, so no bus is left over from the call before.
  sa.AddArea(Area(2));
  EXPECT_EQ(sa.GetCommonIsland(&slack), nullptr);
  EXPECT_EQ(slack, nullptr);
  // An offline generator does not count, so area 2 is skipped like area 3 and the first island is
  // common again.
  g3->SetStatus(0);
  EXPECT_EQ(sa.GetCommonIsland(&slack), &one);
  // Generators of one area in two islands: no island.
  Bus(2)->SetIsland(&two);
  EXPECT_EQ(Area(1)->GetGenIsland(), nullptr);
  // The plain query returns null here because the units disagree. The extended result separates
  // that from having no online generator at all.
  EXPECT_FALSE(Area(1)->GetGenIslandEx().NoOnlineGen);
  for (int n = 1; n <= 5; ++n) Bus(n)->SetIsland(nullptr);
  sa.ClearAreas(true);
}

TEST_F(BusGroupTest, AreaLookUpLoadsAtDeadBusesAndTransactions) {
  Area(1)->SetName("North");
  Area(2)->SetName("East");
  Area(3)->SetName("West");
  // The style goes in as the expected form and comes out as the one that matched: 0 name, 1
  // number, 2 name with number, 3 number with name. "3" asked for as a name falls back to the
  // number and returns style 1. In "East (3)" the number wins over the name, giving area 3.
  // Without a match the style stays as given.
  const struct {
    const char* text;
    int style;
    int number;
    int styleAfter;
  } rows[] = {{"East", 0, 2, 0},   {"2", 1, 2, 1},   {"East (3)", 2, 3, 2}, {"1 (East)", 3, 1, 3},
              {"3", 0, 3, 1},      {"East", 1, 2, 0}, {"x (9)", 2, 0, 2}};
  for (const auto& r : rows) {
    int style = r.style;
    TArea* found = TArea::FindByDescription(r.text, style, &ps_);
    EXPECT_EQ(found ? found->GetNumber() : 0, r.number) << r.text;
    EXPECT_EQ(style, r.styleAfter) << r.text;
  }
  EXPECT_TRUE(Area(1)->MeetsFilter(nullptr, true));
  auto* load = new TBusLoad("1", 1, Bus(4), 0, 0, 0.3F, 0.1F, 0, 0, 0, 0, 1, 1);
  Bus(4)->LoadChain().push_back(load);
  // The load is connected, so nothing counts as disconnected until its bus is dead.
  EXPECT_EQ(Area(2)->GetDisconnectedLoadMW(0), 0);
  Bus(4)->SetBusStatus(0);
  EXPECT_NEAR(Area(2)->GetDisconnectedLoadMW(0), load->GetPowerOf(0, 1, false), 1e-9);
  // An OPF-priced transaction to an area under another OPF controlling group.
  TStudyTrans* t = Area(1)->AddStudyTransaction(Area(2), "1", 0.1, false);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(Area(1)->HasExternalOPFTransaction());
  // The transaction becomes external once it is priced by the OPF and the other area is under OPF
  // control. The final case puts both areas in one OPF super area, and being in the same
  // controlling group ends that.
  t->SetOPFAutoPrice(true);
  Area(2)->SetAGCStatus(KyAGCOPF);
  EXPECT_TRUE(Area(1)->HasExternalOPFTransaction());
  Area(1)->SetAGCStatus(KyAGCOPF);
  EXPECT_TRUE(Area(1)->HasExternalOPFTransaction());  // each area is its own group
  TSuperArea sa(KyAGCOPF, &ps_, "Both");
  sa.AddArea(Area(1));
  sa.AddArea(Area(2));
  EXPECT_FALSE(Area(1)->HasExternalOPFTransaction());
  sa.ClearAreas(true);
}

// A message sink that answers every question with a fixed button and counts the boxes.
class TAnsweringSink : public test::TBoxOnlySink {
 public:
  explicit TAnsweringSink(int answer) : answer_(answer) {}
  // The fixed answer is used only if Yes is among the buttons; a mere notice gets OK. Boxes of
  // both sorts are counted, so a test can tell a silent decision from one that involved the user.
  int ShowMessageBox(const TKyMessageBoxRequest& request) override {
    ++boxes;
    lastButtons = request.Buttons;
    return (request.Buttons & KyBtnYes) ? answer_ : KyResultOK;
  }
  int boxes = 0;
  int lastButtons = 0;

 private:
  int answer_;
};

TEST_F(BusGroupTest, MarginalCostReferenceTextIsCheckedWhenInteractive) {
  // An interactive entry that is accepted stores this full bus text and not the "2" that was
  // typed.
  const std::string busText = TrimCopy(Bus(2)->GetDescription(2, false));
  const struct {
    const char* text;
    int kind;
    bool interactive;
    int answer;
    bool accepted;
    int kindAfter;
    int boxes;
  } rows[] = {
      {"  anything  ", 1, false, KyResultNo, true, 1, 0},  // taken as it is
      {"2", 3, true, KyResultNo, true, 3, 0},              // a bus for a bus reference
      {"2", 1, true, KyResultYes, true, 3, 1},             // asked, the kind follows
      {"2", 2, true, KyResultNo, false, 2, 1},             // asked, refused
      {"nowhere", 3, true, KyResultYes, false, 3, 1},      // not found: a warning
  };
  for (const auto& r : rows) {
    TAnsweringSink sink(r.answer);
    // The sink lives on the stack, so the previous one is restored right after the call, before
    // the checks run.
    IKyMessageSink* previous = SetKyMessageSink(&sink);
    int kind = r.kind;
    std::string name = "old";
    const bool accepted = ResolveMargCostReference(&ps_, r.text, kind, name, r.interactive);
    SetKyMessageSink(previous);
    EXPECT_EQ(accepted, r.accepted) << r.text << " " << r.kind;
    EXPECT_EQ(kind, r.kindAfter) << r.text << " " << r.kind;
    EXPECT_EQ(sink.boxes, r.boxes) << r.text << " " << r.kind;
    // A refusal must leave the old name in place. A non-interactive entry is only trimmed, not
    // looked up.
    const std::string expected = !r.accepted ? "old" : r.interactive ? busText : "anything";
    EXPECT_EQ(name, expected) << r.text;
  }
}

TEST(BusGroupReservesTest, SpinPercentShortfall) {
  // The required share is 40 percent of 30 + 70, which is 40, so 30 falls short by 10. With 50 and
  // 50 the requirement is exceeded, and the result is 0, not -10. An input that is not a number
  // also gives 0.
  EXPECT_NEAR(TOPFReserveMarketConstraint::SpinPercentShortfall(0.4, 30, 70), 10, 1e-9);
  EXPECT_EQ(TOPFReserveMarketConstraint::SpinPercentShortfall(0.4, 50, 50), 0);
  EXPECT_EQ(TOPFReserveMarketConstraint::SpinPercentShortfall(0.4, NAN, 50), 0);
  int kind = 1;
  // Leading blanks and lower case are accepted. An unknown text leaves the kind as it was, so the
  // caller's value must already be meaningful.
  ParseMargCostReference(" bus", kind);
  EXPECT_EQ(kind, 3);
  ParseMargCostReference("x", kind);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(MargCostReferenceText(2), "Injection Group");
}

}  // namespace bus_group_test
}  // namespace ky
