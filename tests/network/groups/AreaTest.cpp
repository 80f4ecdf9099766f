#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "network/branches/LineShunts.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/SuperArea.h"
#include "network/branches/TRLine.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace area_test {

// Islands are only compared by identity here.
TIsland* Island(int n) {
  static int tags[8];
  return reinterpret_cast<TIsland*>(&tags[n]);
}

// Three areas: buses 1, 2 in area 1; 3, 4 in area 2; 5 in area 3; ties 2-3, 4-5 and 5-1.
class AreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    test::AddThreeAreaRingBuses(ps_);
    Add(1, 2);
    Add(2, 3);
    Add(3, 4);
    Add(4, 5);
    Add(5, 1);
    ps_.RelinkAreasAndZones(true, true, true);
    ps_.RebuildGroupBusLists();
    // One island over the whole case.
    for (int n = 1; n <= 3; ++n) Area(n)->AddIsland(Island(0));
  }
  void TearDown() override { SetKyLogSink(previousLog_); }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }
  void Add(int from, int to) { test::AddTestLine(ps_, Bus(from), Bus(to), 0.01, 0.1, 0.02); }
  TGen* AddGen(int bus, const char* id, float mw, float parFac) {
    auto* gen = new TGen(id, Bus(bus), 1, 0, 2, -1, 1, 1.0F, 0, mw);
    ps_.InsertGen(gen);
    Bus(bus)->GeneratorChain().push_back(gen);
    gen->SetAGC(true);
    gen->SetParFac(0, parFac);
    return gen;
  }

  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem ps_{"Simulation"};
};

TEST_F(AreaTest, ACEIsTieExportMinusScheduledInterchange) {
  Area(1)->SetUnspecifiedInterchange(0.1);
  Area(1)->AddStudyTransaction(Area(2), "T1", 0.05, false);
  EXPECT_NEAR(Area(1)->GetTotalScheduledInterchange(), 0.15, 1e-7);
  EXPECT_NEAR(Area(2)->GetTotalScheduledInterchange(), -0.05, 1e-7);
  double sum = 0;
  for (int n = 1; n <= 3; ++n) {
    TArea* area = Area(n);
    const double ace = area->GetTieFlowACE(nullptr, false);
    EXPECT_NEAR(ace, area->GetTieLineInterchange(1, false) - area->GetTotalScheduledInterchange(),
                1e-12);
    EXPECT_NEAR(area->GetInjectionACE(nullptr, false),
                area->GetNetInjection(1, false) - area->GetTotalScheduledInterchange(), 1e-12);
    sum += ace;
  }
  // The tie flows cancel; what is left is the schedule that no area takes.
  EXPECT_NEAR(sum, -0.1, 1e-6);
  EXPECT_NE(Area(1)->GetTieLineInterchange(1, false), 0);

  // An island that lies in one area gives no ACE.
  Area(3)->AddIsland(Island(1));
  EXPECT_EQ(Area(3)->GetTieFlowACE(Island(1), false), 0);
  EXPECT_EQ(Area(3)->GetInjectionACE(Island(1), false), 0);
  EXPECT_NE(Area(3)->GetTieFlowACE(Island(0), false), 0);

  // A transaction whose areas share no island does not count; nor does a disabled one.
  Area(2)->ClearIslands();
  EXPECT_NEAR(Area(1)->GetTotalScheduledInterchange(), 0.1, 1e-7);
  Area(2)->AddIsland(Island(0));
  Area(1)->FindStudyTransaction(Area(2), "T1")->SetEnabled(false);
  EXPECT_NEAR(Area(1)->GetTotalScheduledInterchange(), 0.1, 1e-7);
  Area(1)->SetMWTransactionSchedule(0.02);
  EXPECT_NEAR(Area(1)->GetTotalScheduledInterchange(), 0.12, 1e-7);
}

TEST_F(AreaTest, SuperAreaACEIsTheMemberSumAndAFailedSumIsNotZero) {
  TSuperArea* sa = ps_.AddSuperArea(new TSuperArea(&ps_, "S"));
  sa->AddArea(Area(1));
  sa->AddArea(Area(2));
  const auto ace = sa->GetTieFlowACE(false);
  ASSERT_TRUE(ace.has_value());
  EXPECT_NEAR(*ace, Area(1)->GetTieFlowACE(nullptr, false) + Area(2)->GetTieFlowACE(nullptr, false),
              1e-12);
  ASSERT_TRUE(sa->GetInjectionACE(false).has_value());
  Area(2)->SetUnspecifiedInterchange(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(sa->GetTieFlowACE(false).has_value());
  EXPECT_FALSE(sa->GetInjectionACE(false).has_value());
}

TEST_F(AreaTest, AGCStatusSteps) {
  struct Row {
    std::uint8_t from;
    bool slack;
    std::uint8_t to;
  };
  const Row rows[] = {{KyAGCOff, false, KyAGCPart},      {KyAGCPart, false, KyAGCED},
                      {KyAGCED, true, KyAGCAreaSlack},   {KyAGCED, false, KyAGCOPF},
                      {KyAGCAreaSlack, true, KyAGCOPF}, {KyAGCIGSlack, false, KyAGCOPF},
                      {KyAGCOPF, false, KyAGCOff}};
  for (const Row& r : rows) {
    TArea* area = Area(1);
    area->SetSlackBus(r.slack ? Bus(1) : nullptr);
    area->SetAGCStatus(r.from);
    area->StepAGCStatus(false);
    EXPECT_EQ(area->GetAGCStatus(), r.to) << int(r.from);
  }
  Area(2)->SetAGCStatus(KyAGCPart);
  EXPECT_FALSE(Area(2)->GetEDStart());
  Area(2)->StepAGCStatus(false);
  EXPECT_TRUE(Area(2)->GetEDStart());

  // Unknown codes read Off; Area Slack needs a slack bus and ends with it.
  Area(3)->SetAGCStatusCode(9);
  EXPECT_EQ(Area(3)->GetAGCStatus(), KyAGCOff);
  Area(3)->SetAGCStatusCode(KyAGCAreaSlack);
  EXPECT_EQ(Area(3)->GetAGCStatus(), KyAGCOff);
  Area(3)->SetSlackBus(Bus(5));
  Area(3)->SetAGCStatusCode(KyAGCAreaSlack);
  EXPECT_EQ(Area(3)->GetAGCStatusName(), "Area Slack");
  Area(3)->RemoveBus(Bus(5));
  EXPECT_EQ(Area(3)->GetSlackBus(), nullptr);
  EXPECT_EQ(Area(3)->GetAGCStatus(), KyAGCOff);
}

TEST_F(AreaTest, ControllingGroupFollowsTheSuperAreaStatus) {
  TArea* area = Area(1);
  area->SetAGCStatus(KyAGCOPF);
  EXPECT_EQ(area->GetOPFControllingGroup(), area);
  EXPECT_TRUE(area->OPFEnforcesBranchLimits());
  EXPECT_FALSE(area->OPFEnforcesVoltageLimits());
  TSuperArea* sa = ps_.AddSuperArea(new TSuperArea(&ps_, "S"));
  sa->AddArea(area);
  EXPECT_EQ(area->GetControllingGroup(), area);  // super area Off
  sa->SetAGCStatus(KyAGCED);
  EXPECT_EQ(area->GetControllingGroup(), sa);
  EXPECT_EQ(area->GetOPFControllingGroup(), nullptr);
  EXPECT_TRUE(area->UsesEDLossPenalties());
  sa->SetAGCStatus(KyAGCOPF);
  EXPECT_EQ(area->GetOPFControllingGroup(), sa);
}

TEST_F(AreaTest, IslandSpanSwitchesAGCOffAndRestoresIt) {
  TArea* area = Area(1);
  area->SetAGCStatus(KyAGCED);
  area->ClearIslands();
  area->SetIslandHasAGC(area->AddIsland(Island(2)), true);
  area->SetIslandHasAGC(area->AddIsland(Island(3)), true);
  Area(2)->AddIsland(Island(2));
  Area(3)->AddIsland(Island(3));
  for (int pass = 0; pass < 2; ++pass) {
    log_.lines.clear();
    area->CheckIslandSpan(false);
    EXPECT_EQ(area->GetAGCStatus(), KyAGCOff);
    EXPECT_TRUE(area->GetAGCAutoOff());
    EXPECT_EQ(area->GetSavedAGCStatus(), KyAGCED);
    EXPECT_EQ(log_.lines.size(), 2U);
  }
  // Island 3 now lies in area 1 alone: the restored status stays.
  Area(3)->ClearIslands();
  log_.lines.clear();
  area->CheckIslandSpan(false);
  EXPECT_EQ(area->GetAGCStatus(), KyAGCED);
  EXPECT_FALSE(area->GetAGCAutoOff());
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(AreaTest, DispatchThroughAOneAreaSuperAreaGivesTheAreaBack) {
  TGen* g1 = AddGen(1, "1", 0.5F, 1);
  TGen* g2 = AddGen(2, "1", 0.5F, 3);
  TSuperArea* home = ps_.AddSuperArea(new TSuperArea(&ps_, "Home"));
  home->AddArea(Area(1), true, true, 2.5);
  home->AddArea(Area(2));
  double change = 0.4;
  EXPECT_TRUE(Area(1)->ParticipationDispatch(change, true, false, -1, false));
  EXPECT_NEAR(g1->GetMWSetpoint(), 0.6, 1e-6);
  EXPECT_NEAR(g2->GetMWSetpoint(), 0.8, 1e-6);
  EXPECT_NEAR(change, 0, 1e-6);
  EXPECT_EQ(Area(1)->GetSuperArea(), home);
  EXPECT_EQ(home->Areas(), (std::vector<TArea*>{Area(2), Area(1)}));
  EXPECT_FLOAT_EQ(home->GetAreaPartFactor(1), 2.5F);

  // Without a super area before, none after.
  double lower = -0.2;
  Area(3)->SetAGCStatus(KyAGCPart);
  Area(3)->ParticipationDispatch(lower, true, false, -1, false);
  EXPECT_EQ(Area(3)->GetSuperArea(), nullptr);
  double lambda = 0;
  Area(3)->EconomicDispatch(lambda, false, false, false, -1, false);
  EXPECT_EQ(Area(3)->GetSuperArea(), nullptr);
}

TEST_F(AreaTest, EconomicDispatchFindsTheLambdaThenOnlyBlendsAndStopsAtMaximum) {
  TGen* g1 = AddGen(1, "1", 0.5F, 1);
  TGen* g2 = AddGen(3, "1", 0.5F, 1);
  for (TGen* g : {g1, g2}) {
    g->SetCostModel(KyGenCostCubic);
    g->SetFuelCost(false, 1);
    g->SetIOCoefficient(1, 10);
  }
  g1->SetIOCoefficient(2, 0.01F);
  g2->SetIOCoefficient(2, 0.02F);
  TSuperArea* sa = ps_.AddSuperArea(new TSuperArea(KyAGCED, &ps_, "Pool"));
  sa->AddArea(Area(1));
  sa->AddArea(Area(2));
  Area(1)->SetUnspecifiedInterchange(1.2);
  const double target = sa->GetGenerationTarget(false, true);
  double lambda = 0;
  sa->EconomicDispatch(lambda, true, true, false, false, true, -1, false);
  EXPECT_GT(lambda, 0);
  EXPECT_NEAR(g1->GetMWSetpoint() + g2->GetMWSetpoint(), target, 2e-3);
  // Equal incremental cost: the cheaper slope carries twice the output.
  EXPECT_NEAR(g1->GetMWSetpoint(), 2 * g2->GetMWSetpoint(), 1e-2);
  // The same target again lies inside the band: the lambda stays.
  const double kept = lambda;
  sa->EconomicDispatch(lambda, true, true, false, false, false, -1, false);
  EXPECT_EQ(lambda, kept);
  // Beyond the reach of every unit: all at maximum, members marked at maximum.
  Area(1)->SetUnspecifiedInterchange(10);
  sa->EconomicDispatch(lambda, true, true, false, false, true, -1, false);
  EXPECT_FLOAT_EQ(g1->GetMWSetpoint(), 2);
  EXPECT_FLOAT_EQ(g2->GetMWSetpoint(), 2);
  EXPECT_EQ(Area(1)->GetEDLimitState(), 1);
  EXPECT_EQ(Area(2)->GetEDLimitState(), 1);
}

TEST_F(AreaTest, ParticipationWithAreaFactorsMovesOnlyFactoredMembers) {
  TGen* g1 = AddGen(1, "1", 0.5F, 1);
  TGen* g2 = AddGen(3, "1", 0.5F, 1);
  TSuperArea sa(KyAGCPart, &ps_, "Pool");
  sa.SetUseAreaFactors(true);
  sa.AddArea(Area(1), true, true, 0);
  sa.AddArea(Area(2), true, true, 2);
  EXPECT_TRUE(sa.HasParticipation(0.2));
  double delta = 0.2;
  EXPECT_TRUE(sa.ParticipationDispatch(delta, true, false, -1, false));
  EXPECT_FLOAT_EQ(g1->GetMWSetpoint(), 0.5F);
  EXPECT_NEAR(g2->GetMWSetpoint(), 0.7, 1e-6);
  EXPECT_NEAR(delta, 0, 1e-6);
  sa.ClearAreas(true);
}

TEST_F(AreaTest, SlackBusDispatchSkipsTheIslandSlack) {
  TGen* g = AddGen(2, "1", 0.5F, 1);
  Area(1)->SetSlackBus(Bus(2));
  EXPECT_NEAR(Area(1)->SlackBusDispatch(0.25), 0.25, 1e-6);
  EXPECT_NEAR(g->GetMWSetpoint(), 0.75, 1e-6);
  Bus(2)->SetBusType(KyBusTypeSlack);
  EXPECT_EQ(Area(1)->SlackBusDispatch(0.25), 0);
  Area(1)->SetSlackBus(nullptr);
  EXPECT_EQ(Area(1)->SlackBusDispatch(0.25), 0);
}

TEST_F(AreaTest, LossRatioAndGenerationTarget) {
  TArea* area = Area(3);  // no load, no schedule
  area->UpdateLossRatio(false);
  // No load and no schedule: the ratio is 0, whatever the losses.
  EXPECT_EQ(area->GetLossRatio(), 0);
  area->SetLossRatio(-1);
  area->UpdateLossRatio(true);
  EXPECT_EQ(area->GetLossRatio(), -1);
  area->SetUnspecifiedInterchange(0.5);
  // Unknown ratio: the schedule alone; known ratio with no load: load + |schedule| x ratio.
  EXPECT_NEAR(area->GetGenerationTarget(true, false), 0.5, 1e-6);
  area->SetLossRatio(0.1);
  EXPECT_NEAR(area->GetGenerationTarget(true, false), 0.55, 1e-6);

  // With load, generation, ties and a bus shunt: the interchange balance over the load, to the
  // last bit.
  TArea* loaded = Area(1);
  AddGen(1, "1", 1.3F, 1);
  auto* load = new TBusLoad("1", 1, Bus(2), 1, 1, 0.7F, 0.2F, 0.1F, 0.0F, 0.05F, 0.0F, 1, 1);
  Bus(2)->LoadChain().push_back(load);
  Bus(1)->SetShuntGValue(0.04F);
  ps_.RebuildGroupBusLists();
  loaded->UpdateLossRatio(false);
  const double balance = loaded->GetInterchangeBalance(1, false);
  ASSERT_GT(loaded->GetTotalLoad(1, true), 0);
  ASSERT_NE(loaded->GetShuntTotal(1, false), 0);
  ASSERT_NE(balance, 0);
  EXPECT_EQ(loaded->GetLossRatio(), balance / loaded->GetTotalLoad(1, true));
}

// Told that no branch of the case carries line shunts, an area skips the branches at its buses:
// its shunt parts and loss ratio stay those of the full walk, bit for bit, in AC and in DC (where
// a branch's own conductance counts), with no line shunt, one inside an area and one on a tie.
TEST_F(AreaTest, TheCasesLineShuntAnswerLeavesTheShuntPartsAndLossRatiosOfTheFullWalk) {
  AddGen(1, "1", 1.3F, 1);
  auto* load = new TBusLoad("1", 1, Bus(2), 1, 1, 0.7F, 0.2F, 0.1F, 0.0F, 0.05F, 0.0F, 1, 1);
  Bus(2)->LoadChain().push_back(load);
  Bus(4)->SetShuntGValue(0.03F);
  ps_.FindBranch(3, 4, "1")->SetG(0.01);  // counted in DC
  ps_.RebuildGroupBusLists();
  const auto addLineShunt = [&](int from, int to, bool atFrom) {
    TTRLine* line = ps_.FindBranch(from, to, "1");
    ASSERT_NE(line, nullptr);
    line->LineShunts().push_back(std::make_unique<TLineShunts>(line, 0.02F, 0.1F, atFrom, 1, "1"));
  };
  const struct {
    const char* Name;
    std::function<void()> Set;
  } states[] = {
      {"no line shunt", [] {}},
      {"a line shunt inside area 1", [&] { addLineShunt(1, 2, true); }},
      {"a line shunt on the tie 2-3", [&] { addLineShunt(2, 3, false); }},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.Name);
    state.Set();
    const bool lineShunts = CaseHasLineShunts(&ps_);
    for (const int n : {1, 2, 3})
      for (const int kind : {0, 1, 2})
        for (const bool dc : {false, true}) {
          const TBusGroup::TShuntParts told = Area(n)->GetShuntParts(kind, dc, lineShunts);
          const TBusGroup::TShuntParts walked = Area(n)->GetShuntParts(kind, dc);
          EXPECT_EQ(told.Total, walked.Total) << "area " << n << ", kind " << kind << (dc ? ", DC" : ", AC");
          EXPECT_EQ(told.Line, walked.Line) << "area " << n << ", kind " << kind << (dc ? ", DC" : ", AC");
          EXPECT_EQ(told.HasLine, walked.HasLine) << "area " << n << ", kind " << kind << (dc ? ", DC" : ", AC");
        }
    ps_.UpdateLossFractions();
    for (const int n : {1, 2, 3}) {
      const double ratio = Area(n)->GetLossRatio();
      Area(n)->UpdateLossRatio(false);
      EXPECT_EQ(ratio, Area(n)->GetLossRatio()) << "area " << n;
    }
  }
  EXPECT_NE(Area(1)->GetShuntParts(1, false).Line, 0);
  EXPECT_NE(Area(2)->GetShuntParts(1, true).Line, 0);
}

// The load, generation and shunt totals an area takes in one walk of its buses equal those of
// the walks taken apart, bit for bit, and leave the same load and unit lists behind: with loads,
// a unit and a switched shunt whose own area differs from their bus's (tie records), a unit
// offline, a disconnected bus, a frozen unit list and a line shunt.
TEST_F(AreaTest, OneWalksTotalsAndListsEqualTheWalksTakenApart) {
  const auto addLoad = [&](int bus, const char* id, float mw) {
    auto* load = new TBusLoad(id, 1, Bus(bus), 1, 1, mw, 0.02F, 0.0F, 0.0F, 0.0F, 0.0F, 1, 1);
    Bus(bus)->LoadChain().push_back(load);
    return load;
  };
  // Two more buses in area 1, so that the order of each sum shows in its last bit.
  for (const int n : {6, 7}) {
    test::AddTestBus(ps_, n, test::TTestBus().InArea(1));
    Add(1, n);
  }
  AddGen(1, "1", 1.3F, 1);
  AddGen(2, "1", 0.1F, 1);
  AddGen(6, "1", 0.77F, 1);
  AddGen(7, "1", 0.31F, 1);
  AddGen(3, "1", 0.3F, 1)->SetArea(Area(1), false);
  AddGen(4, "1", 0.6F, 1)->SetStatus(0);
  AddGen(5, "1", 0.2F, 1);
  addLoad(1, "1", 0.1F);
  addLoad(2, "1", 0.2F);
  addLoad(2, "2", 0.3F);
  addLoad(6, "1", 0.72F);
  addLoad(7, "1", 0.38F);
  addLoad(4, "1", 0.7F)->SetArea(Area(1), false);
  addLoad(5, "1", 0.45F)->SetArea(Area(2), false);
  std::array<float, 10> mvar{0.1F};
  std::array<std::int16_t, 10> steps{2};
  auto* shunt = new TSwitchedSHunt(Bus(3), Bus(3), 1, KySSModeDiscrete, 1, 1.05F, 0.95F, 0.1F, mvar, steps, true, "9",
                                   KySSRegulatesVolt, 0, 0, 0);
  TSwitchedShuntList(*Bus(3)).AddShunt(shunt);
  shunt->SetArea(Area(1), false);
  const std::pair<int, float> shuntG[] = {{1, 0.04F}, {2, 0.23F}, {6, 0.72F}, {7, 0.38F}, {4, 0.07F}};
  for (const auto& [n, g] : shuntG) Bus(n)->SetShuntGValue(g);
  ps_.RelinkAreasAndZones(true, true, true);
  ps_.RebuildGroupBusLists();
  const struct {
    const char* Name;
    std::function<void()> Set;
  } states[] = {
      {"as built", [] {}},
      {"bus 2 disconnected", [&] { Bus(2)->SetBusStatus(0); }},
      {"the unit list of area 1 frozen", [&] {
         Bus(2)->SetBusStatus(1);
         Area(1)->RefreshGenList(false, false, false);
         Area(1)->SetGenListFrozen(true);
       }},
      {"a line shunt", [&] {
         TTRLine* line = ps_.FindBranch(1, 2, "1");
         line->LineShunts().push_back(std::make_unique<TLineShunts>(line, 0.02F, 0.1F, true, 1, "1"));
       }},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.Name);
    state.Set();
    for (const bool lineShunts : {CaseHasLineShunts(&ps_), true})
      for (const int n : {1, 2, 3}) {
        SCOPED_TRACE("area " + std::to_string(n) + (lineShunts ? ", line shunts looked at" : ""));
        TArea& area = *Area(n);
        const TBusGroup::TMWTotals one = area.RefreshMWTotals(lineShunts);
        const std::vector<TBusLoad*> loads = area.LoadList();
        const std::vector<TGen*> gens = area.GenList();
        EXPECT_EQ(one.Load, area.GetTotalLoad(1, true));
        EXPECT_EQ(loads, area.LoadList());
        EXPECT_EQ(one.Gen, area.GetTotalGen(1, true));
        EXPECT_EQ(gens, area.GenList());
        EXPECT_EQ(one.Shunt, area.GetShuntParts(1, false, lineShunts).Total);
      }
  }
  // The ties took part: area 1 lists the foreign load and unit, area 2 does not.
  EXPECT_EQ(Area(1)->LoadList().size(), 6U);
  EXPECT_EQ(Area(2)->LoadList().size(), 1U);
  EXPECT_NE(Area(1)->GetShuntParts(1, false).Line, 0);
}

TEST_F(AreaTest, SuperAreaByName) {
  Area(1)->SetSuperAreaByName("  North", false);
  ASSERT_EQ(ps_.SuperAreaCount(), 1);
  TSuperArea* north = ps_.GetSuperArea(0);
  EXPECT_EQ(north->GetName(), "North");
  EXPECT_EQ(Area(1)->GetSuperArea(), north);
  Area(2)->SetSuperAreaByName("north", false);
  EXPECT_EQ(north->GetAreaCount(), 2);
  Area(1)->SetSuperAreaByName("", false);
  EXPECT_EQ(Area(1)->GetSuperArea(), nullptr);
  EXPECT_EQ(north->Areas(), (std::vector<TArea*>{Area(2)}));
}

TEST_F(AreaTest, BaseChangeRescalesEachTransactionPairOnce) {
  Area(1)->AddStudyTransaction(Area(2), "T", 0.4, false);
  Area(1)->SetUnspecifiedInterchange(0.2);
  Area(1)->SetLambda(10);
  for (int n = 1; n <= 3; ++n) Area(n)->ChangeMVABase(200, 100);
  EXPECT_NEAR(Area(1)->FindStudyTransaction(Area(2), "T")->GetStoredMW(), 0.2, 1e-12);
  EXPECT_NEAR(Area(2)->FindStudyTransaction(Area(1), "T")->GetStoredMW(), -0.2, 1e-12);
  EXPECT_NEAR(Area(1)->GetUnspecifiedInterchange(), 0.1, 1e-12);
  EXPECT_NEAR(Area(1)->GetLambda(), 20, 1e-12);
}

}  // namespace area_test
}  // namespace ky
