/*
 * Builds a five-bus ring in memory and checks that its areas account correctly for losses, tie
 * flows, members and generation. The base fixture makes the network anew for each test, so a test
 * may open a tie, move its metered end or renumber an area without affecting the next. A derived
 * fixture adds two generators in area 1 for the dispatch tests. Expected values come either from
 * the branches' own flows and losses or from small sums done by hand. The last test needs no
 * network and calls free and static helpers directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyVector.h"
#include "network/Area.h"
#include "network/Bus.h"
#include "network/BusGroup.h"
#include "network/BusGroupReserves.h"
#include "network/BusLoad.h"
#include "network/Gen.h"
#include "network/TRLine.h"

namespace ky {
namespace {

constexpr double kPi = std::numbers::pi;

// Three areas: buses 1, 2 in area 1; 3, 4 in area 2; 5 in area 3. Branches 1-2 and 3-4 are
// internal; 2-3 (metered at its from end), 4-5 (metered at its to end) and 5-1 are ties.
class BusGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const double v[] = {1.04, 0.98, 1.01, 0.96, 1.02};
    const double a[] = {0.0, -0.07, 0.04, -0.12, 0.05};
    const int area[] = {1, 1, 2, 2, 3};
    for (int n = 1; n <= 5; ++n) {
      std::string name = "B";
      name += std::to_string(n);
      // The angles are listed in radians but passed in degrees, so -0.07 goes in as about -4.01.
      ps_.InsertBus(new TBus(&ps_, name, n, area[n - 1], 1, KyBusTypeLoad,
                             v[n - 1], a[n - 1] * 180 / kPi, 138.0F, 0, 0),
                    true);
    }
    l12_ = Add(1, 2, 0.01, 0.1, 0.02);
    t23_ = Add(2, 3, 0.02, 0.15, 0.03);
    l34_ = Add(3, 4, 0.01, 0.08, 0.01);
    t45_ = Add(4, 5, 0.015, 0.12, 0.02);
    t45_->SetMeteredAtFrom(false);
    t51_ = Add(5, 1, 0.02, 0.2, 0.04);
    // Relinking and the list rebuild come after the last bus and branch, so the areas the tests
    // query reflect the complete ring.
    ps_.RelinkAreasAndZones(true, true, true);
    ps_.RebuildGroupBusLists();
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }
  // The impedances are set before the branch goes into the case. The insertion is checked with
  // EXPECT_TRUE because gtest's ASSERT macros cannot be used in a function that returns a value.
  TTRLine* Add(int from, int to, double r, double x, double b) {
    auto* line = new TTRLine(Bus(from), Bus(to), "1", 1, KyBranchDeviceLine);
    line->SetR(r);
    line->SetX(x);
    line->SetB(b);
    EXPECT_TRUE(ps_.InsertBranch(line));
    return line;
  }
  // The generator is put in both the case table and its bus's chain. AGC and MW limit enforcement
  // are switched on, as the dispatch tests expect output to stop at mwMin and mwMax.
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

TEST_F(BusGroupTest, AreaLossesAddUpToSystemLossesAndInterchangesCancel) {
  // Kind 1 compares MW and kind 2 Mvar, as the choice between p and q below shows.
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
      // A tie is seen by two areas with opposite signs, so the sum over the three areas must
      // cancel.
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
  EXPECT_NEAR(Area(2)->GetLosses(1, false), p45 + p34 + p23, 1e-9);
  // DC mode: no losses.
  EXPECT_EQ(Area(2)->GetLosses(1, true), 0);
}

TEST_F(BusGroupTest, TieSignsFollowTheMeteredEnd) {
  const double fromFlow = t23_->GetMWFlowAtBus(Bus(2), false);
  double a1 = 0, a2 = 0;
  ASSERT_TRUE(Area(1)->GetInterchangeWith(Area(2), false, 1, a1));
  ASSERT_TRUE(Area(2)->GetInterchangeWith(Area(1), false, 1, a2));
  // Export counts as positive: the flow leaving bus 2 is area 1's export, and area 2 sees the same
  // figure negated.
  EXPECT_NEAR(a1, fromFlow, 1e-9);
  EXPECT_NEAR(a2, -fromFlow, 1e-9);
  // Switching the metered end takes effect without a rebuild.
  t23_->SetMeteredAtFrom(false);
  const double toFlow = t23_->GetMWFlowAtBus(Bus(3), false);
  ASSERT_TRUE(Area(1)->GetInterchangeWith(Area(2), false, 1, a1));
  ASSERT_TRUE(Area(2)->GetInterchangeWith(Area(1), false, 1, a2));
  // The reading is now taken at bus 3, where flow into the line is area 2's export, so the signs
  // swap sides.
  EXPECT_NEAR(a1, -toFlow, 1e-9);
  EXPECT_NEAR(a2, toFlow, 1e-9);
  TBus* metered = nullptr;
  EXPECT_TRUE(Area(1)->FindBranchTie(t23_, Area(2), &metered));
  EXPECT_EQ(metered, Bus(3));
  // Kind sets and reach.
  EXPECT_EQ(Area(1)->GetBranchTieLines().size(), 2U);
  // Area 1 has ties 2-3 and 5-1, and only 5-1 reaches area 3.
  EXPECT_EQ(Area(1)->GetBranchTieLines(Area(3)).size(), 1U);
  // The argument is a bit mask with one bit per tie kind; no load is assigned across areas here.
  EXPECT_TRUE(Area(1)->GetTieLines(1U << KyTieKindLoad).empty());
  const std::vector<TBusGroup*> neighbours = Area(2)->GetNeighbourGroups();
  EXPECT_EQ(neighbours, (std::vector<TBusGroup*>{Area(1), Area(3)}));
}

TEST_F(BusGroupTest, IsTiedToAndAnOpenTie) {
  auto state = Area(1)->IsTiedTo(Area(2));
  EXPECT_TRUE(state.Tied && state.AnyInService && state.AllInService);
  t23_->SetStatus(KyBranchStatusOpen);
  state = Area(1)->IsTiedTo(Area(2));
  // An open tie still ties the areas, but with 2-3 the only link between them, neither in-service
  // answer holds and no interchange is reported.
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
  gen->SetOwnAreaNum(2);
  // The new area number is followed by a relink before the generator lists and ties are read.
  ps_.RelinkAreasAndZones(true, true, true);
  std::vector<TGen*> list;
  Area(1)->GetGenList(list, true, false, false);
  EXPECT_TRUE(list.empty());
  Area(2)->GetGenList(list, true, false, false);
  EXPECT_EQ(list, (std::vector<TGen*>{gen}));
  const auto ties = Area(2)->GetTieLines(1U << KyTieKindGenerator);
  ASSERT_EQ(ties.size(), 1U);
  EXPECT_EQ(ties[0]->Sign, -1);
  // The flow is +0.5 although the sign is -1, so the sign alone does not tell the direction of the
  // export.
  EXPECT_NEAR(TBusGroup::TieFlow(*ties[0], 1, false), 0.5, 1e-6);
  EXPECT_EQ(Area(1)->GetTieLines(1U << KyTieKindGenerator)[0]->Sign, 1);
}

TEST_F(BusGroupTest, MembersAndTexts) {
  TArea* a1 = Area(1);
  EXPECT_EQ(a1->GetMinBusNumber(), 1);
  EXPECT_EQ(a1->GetMaxBusNumber(), 2);
  EXPECT_FALSE(a1->AllBusesDead());
  a1->SetName("North");
  a1->SetNumber(7);
  EXPECT_EQ(a1->whoAmI(2, 4), "North (   7)");
  EXPECT_EQ(a1->GetChooserText(false), "North    (7)");
  a1->SetName("O'Neil \"X\"");
  // Both kinds of quote inside the name are doubled, whichever one encloses the text.
  EXPECT_EQ(a1->GetQuotedKeyText(true, '\''), "'O''Neil \"\"X\"\"'");
  TArea empty(99, &ps_, 0.01, 0, nullptr, 0, "E");
  EXPECT_EQ(empty.GetMinBusNumber(), 0);
  EXPECT_EQ(empty.GetMaxNomKV(), 0);
  // With no buses at all, the group counts as all dead.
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

// ---- Generation control ----

class BusGroupDispatchTest : public BusGroupTest {
 protected:
  void SetUp() override {
    // The base set-up must run first, because AddGen looks up buses 1 and 2.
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
  // 0.5 is asked for, but the room up is 0.1 + 0.2, so 0.3 is returned and both units end at their
  // maximum.
  const double spread = Area(1)->RedistributeGeneration(false, false, nullptr, false, 0.5);
  EXPECT_NEAR(spread, 0.3, 1e-6);
  EXPECT_NEAR(g1_->GetGenMW(), 0.3, 1e-6);
  EXPECT_NEAR(g2_->GetGenMW(), 0.6, 1e-6);
}

TEST_F(BusGroupDispatchTest, SharesFollowTheRoomWhenLowering) {
  // Room down: g1 0.1, g2 0.3; lowering 0.2 takes 0.05 and 0.15.
  EXPECT_NEAR(Area(1)->RedistributeGeneration(false, false, nullptr, false, -0.2), -0.2, 1e-6);
  // A share is the request times the unit's part of the total room: 0.2 × 0.1 / 0.4 = 0.05 for g1
  // and 0.2 × 0.3 / 0.4 = 0.15 for g2.
  EXPECT_NEAR(g1_->GetGenMW(), 0.15, 1e-6);
  EXPECT_NEAR(g2_->GetGenMW(), 0.25, 1e-6);
}

TEST_F(BusGroupDispatchTest, ByOrderRaisesTheLowestSensitivityFirst) {
  EXPECT_NEAR(Area(1)->RedistributeGeneration(false, false, nullptr, true, 0.25), 0.25, 1e-6);
  // g2 has the lower sensitivity, 0.1 against 0.2, so it takes its full 0.2 of room first; the
  // remaining 0.05 goes to g1.
  EXPECT_NEAR(g2_->GetGenMW(), 0.6, 1e-6);
  EXPECT_NEAR(g1_->GetGenMW(), 0.25, 1e-6);
}

TEST_F(BusGroupDispatchTest, PendingChangesOnlyTheVector) {
  TKySVector pending;
  // The vector is indexed by the generator's place in the case, so it is sized to the whole case
  // and not just to the area.
  pending.SetCount(ps_.GenCount());
  Area(1)->RedistributeGeneration(false, false, &pending, false, 0.15);
  EXPECT_NEAR(g1_->GetGenMW(), 0.2, 1e-6);
  EXPECT_NEAR(g2_->GetGenMW(), 0.4, 1e-6);
  // 0.15 is split by room 0.1 to 0.2, giving 0.05 and 0.10, while the generators' own outputs stay
  // put.
  EXPECT_NEAR(pending.Get(ps_.GetGenIndex(g1_)), 0.05, 1e-6);
  EXPECT_NEAR(pending.Get(ps_.GetGenIndex(g2_)), 0.10, 1e-6);
}

TEST_F(BusGroupDispatchTest, NegativeParticipationFactorsGiveNoShare) {
  g1_->SetParFac(0, 2.0F);
  g2_->SetParFac(0, -1.0F);
  // The factor -1 counts as zero; a plain sum would give 1.
  EXPECT_NEAR(Area(1)->GetAGCParticipation(1.0), 2.0, 1e-6);
  g1_->SetMW(0.3F);  // at its maximum
  // The argument's sign picks the direction: g1 cannot rise any further and drops out, yet it can
  // still be lowered and then counts with its 2.0 again.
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
  Area(1)->ScaleLoads(false, true, 2.0, 3.0);
  EXPECT_FLOAT_EQ(plain->GetSMW(), 0.1F);
  // MW and Mvar have separate factors: 0.2 × 2 = 0.4 and 0.1 × 3 = 0.3.
  EXPECT_FLOAT_EQ(agc->GetSMW(), 0.4F);
  EXPECT_NEAR(agc->GetSMvar(), 0.3F, 1e-6);
}

TEST(BusGroupReservesTest, SpinPercentShortfall) {
  // 40 percent of 30 + 70 is 40, which is 10 more than the 30 at hand. With 50 and 50 the
  // requirement of 40 is covered, and the result stops at zero instead of going negative.
  EXPECT_NEAR(TOPFReserveMarketConstraint::SpinPercentShortfall(0.4, 30, 70), 10, 1e-9);
  EXPECT_EQ(TOPFReserveMarketConstraint::SpinPercentShortfall(0.4, 50, 50), 0);
  EXPECT_EQ(TOPFReserveMarketConstraint::SpinPercentShortfall(0.4, NAN, 50), 0);
  int kind = 1;
  // The leading blank and lower case are accepted; the unknown text "x" further down leaves the
  // earlier value 3 in place.
  ParseMargCostReference(" bus", kind);
  EXPECT_EQ(kind, 3);
  ParseMargCostReference("x", kind);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(MargCostReferenceText(2), "Injection Group");
}

}  // namespace
}  // namespace ky
