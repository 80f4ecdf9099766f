// Interchange control through the solve driver: two areas with a scheduled transaction end
// within their ACE tolerance, and island-based AGC makes up an island's deviation by
// generator, area or injection-group participation factors. The edge cases of the
// interchange control, the generation change estimate before a solution and the driver:
// groups that cannot act, tolerances, OPF statuses, temporary areas for areas spanning
// islands, ramp limits, the DC method and the notes on reduced loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Island.h"
#include "options/OPFOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/InterchangeControl.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/PowerFlowTestCases.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace interchange_control_test {

constexpr double kTolerance = 0.001;  // 0.1 MW on the 100 MVA base

// Six buses: area 1 holds the slack bus 1, load bus 2 and generator bus 3; area 2 holds
// generator buses 4 and 5 and load bus 6. Two ties (2-4, 3-6) join the areas.
class InterchangeTest : public ::testing::Test {
 public:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    const int area[] = {1, 1, 1, 2, 2, 2};
    const std::int16_t type[] = {KyBusTypeSlack, KyBusTypeLoad, KyBusTypeGenerator, KyBusTypeGenerator, KyBusTypeGenerator, KyBusTypeLoad};
    for (int n = 1; n <= 6; ++n) test::AddTestBus(ps_, n, test::TTestBus().InArea(area[n - 1]).OfType(type[n - 1]));
    slack_ = test::AddRegulatingGen(ps_, Bus(1), nullptr, 1.02F, 0.8F);
    g3_ = Unit(3, 0.4F, 1.0);
    g4_ = Unit(4, 0.3F, 1.0);
    g5_ = Unit(5, 0.3F, 3.0);
    load2_ = test::AddZipLoad(Bus(2), 0.7F, 0.2F, 0, 0, 0, 0);
    load6_ = test::AddZipLoad(Bus(6), 1.2F, 0.3F, 0, 0, 0, 0);
    const int lines[][2] = {{1, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 6}, {4, 5}, {4, 6}, {5, 6}};
    for (const auto& l : lines) test::AddTestLine(ps_, Bus(l[0]), Bus(l[1]), 0.01, 0.08, 0.02);
    ps_.RelinkAreasAndZones(true, true, true);
    ps_.RebuildGroupBusLists();
    ps_.DetermineIslands(true, true);
    for (int a = 1; a <= 2; ++a) {
      Area(a)->SetAGCTolerance(kTolerance);
      Area(a)->SetAGCStatus(KyAGCPart);
    }
    auto& o = scope_.Values();
    o.ChkAreaInt = true;
    o.DisableGenMVRCheck = true;
    o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
    o.ConvergenceTol = 1e-6L;
  }
  void TearDown() override { SetKyLogSink(previousLog_); }

  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }
  TGen* Unit(int bus, float mw, float parFac) {
    TGen* gen = test::AddRegulatingGen(ps_, Bus(bus), nullptr, 1.0F, mw);
    gen->SetAGC(true);
    gen->SetParFac(0, parFac);
    return gen;
  }
  int Solve() {
    bool changed = false;
    return SolvePowerFlow(KyMethodRectangularNR, ps_, changed, false, KyCallerGeneral, false, false, -1);
  }
  // The largest AC mismatch of the solved case.
  double LargestMismatch() {
    CalculateBusMismatches(KyMethodRectangularNR, 1, ps_.BusCount(), false, ps_);
    double largest = 0;
    for (const TBusPQ& m : ps_.Solution().Mismatches)
      largest = std::max({largest, std::fabs(static_cast<double>(m[0])), std::fabs(static_cast<double>(m[1]))});
    return largest;
  }

  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"Interchange"};
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TGen* slack_ = nullptr;
  TGen* g3_ = nullptr;
  TGen* g4_ = nullptr;
  TGen* g5_ = nullptr;
  TBusLoad* load2_ = nullptr;
  TBusLoad* load6_ = nullptr;

  bool Logged(const std::string& key) const { return log_.Has(key); }
  // Area 2's units give 5 MW less than its load (area 2 schedules nothing): the generation
  // change estimate sees a mismatch of 0.005 per unit there.
  void FiveMWShort() {
    g4_->SetMW(0.595F);
    g5_->SetMW(0.6F);
    Area(1)->SetAGCStatus(KyAGCOff);
    Area(2)->SetLossRatio(0);
    auto& o = scope_.Values();
    o.ConvergenceTol = 0.001L;
  }
};

// Area 1 sells 30 MW to area 2. Area 2 starts 30 MW short of its schedule (its units give
// 60 MW against a 120 MW load), so both areas' ACE start far outside tolerance; area
// interchange control moves area 2's units by their factors (1:3) and area 1's unit takes
// back what the slack picked up.
TEST_F(InterchangeTest, TwoAreasMeetTheirScheduleWithinTheirACETolerance) {
  ASSERT_NE(Area(1)->AddStudyTransaction(Area(2), "1", 0.3, false), nullptr);
  ASSERT_EQ(ps_.IslandCount(), 1);
  const float start3 = g3_->GetGenMW();
  const float start4 = g4_->GetGenMW();
  const float start5 = g5_->GetGenMW();
  const float startSlack = slack_->GetGenMW();
  EXPECT_GT(std::fabs(Area(2)->GetTieFlowACE(nullptr, false)), 0.2);
  Solve();
  ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  EXPECT_LT(LargestMismatch(), 1e-5);
  for (int a = 1; a <= 2; ++a) {
    const double ace = Area(a)->GetTieFlowACE(nullptr, false);
    EXPECT_LE(std::fabs(ace), kTolerance) << "area " << a << " ACE " << ace;
  }
  // Area 2's units moved by their factors and made up the shortfall plus area 2's losses.
  const double moved4 = g4_->GetGenMW() - start4;
  const double moved5 = g5_->GetGenMW() - start5;
  EXPECT_GT(moved4 + moved5, 0.29);
  EXPECT_NEAR(moved5, 3 * moved4, 1e-4);
  // The slack is back near its own output; area 1's unit covered the rest.
  EXPECT_NEAR(slack_->GetGenMW(), startSlack, 2 * kTolerance);
  EXPECT_NE(g3_->GetGenMW(), start3);
}

// Island-based AGC: the island's slack deviation (load and losses beyond the units' 180 MW)
// goes to the units by the mode's factors, and the slack returns to its output within the
// island AGC tolerance.
struct TIslandRow {
  const char* Name;
  int Mode;
  // The expected shares of the change of the units at buses 3, 4 and 5.
  double Share3, Share4, Share5;
};

void PrintTo(const TIslandRow& row, std::ostream* out) { *out << row.Name; }

const TIslandRow kIslandRows[] = {
    // Generator factors 1, 1, 3.
    {"GenFactors", KyIslandAGCParticipationAlt, 0.2, 0.2, 0.6},
    // Area factors 1 (area 1: bus 3 alone) and 3 (area 2: buses 4 and 5 by 1:3).
    {"AreaFactors", KyIslandAGCAreaMakeUp, 0.25, 0.75 * 0.25, 0.75 * 0.75},
    // The group holds bus 3 at factor 2 and bus 5 at factor 1; bus 4 stays.
    {"InjectionGroupFactors", KyIslandAGCInjectionGroup, 2.0 / 3, 0, 1.0 / 3},
};

class IslandAGCTable : public InterchangeTest, public ::testing::WithParamInterface<TIslandRow> {};

TEST_P(IslandAGCTable, MakesUpTheIslandDeviationByItsFactors) {
  const TIslandRow& row = GetParam();
  auto& o = scope_.Values();
  o.UseAreaPartsMakeUpPower = static_cast<std::uint8_t>(row.Mode);
  o.IslandAGCTolerance = static_cast<float>(kTolerance);
  g4_->SetParFac(0, 1.0);
  Area(1)->SetCTGMakeUpGen(1);
  Area(2)->SetCTGMakeUpGen(3);
  auto* group = ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Make-up", &ps_)));
  group->AddOrUpdatePoint(g3_, KyPointGen, true, KyPFSpecified, 2);
  group->AddOrUpdatePoint(g5_, KyPointGen, true, KyPFSpecified, 1);
  o.InjGrpName = "Make-up";
  const double start[] = {g3_->GetGenMW(), g4_->GetGenMW(), g5_->GetGenMW()};
  const double startSlack = slack_->GetGenMW();
  Solve();
  ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  EXPECT_LT(LargestMismatch(), 1e-5);
  const double moved[] = {g3_->GetGenMW() - start[0], g4_->GetGenMW() - start[1], g5_->GetGenMW() - start[2]};
  const double total = moved[0] + moved[1] + moved[2];
  // 10 MW of load beyond the units plus the losses.
  EXPECT_GT(total, 0.1);
  const double shares[] = {row.Share3, row.Share4, row.Share5};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(moved[k], shares[k] * total, 1e-5) << "unit at bus " << k + 3;
  EXPECT_NEAR(slack_->GetGenMW(), startSlack, TIsland::GetAGCTolerance());
}

INSTANTIATE_TEST_SUITE_P(Modes, IslandAGCTable, ::testing::ValuesIn(kIslandRows),
                         [](const ::testing::TestParamInfo<TIslandRow>& row) { return std::string(row.param.Name); });

// The loads of the injection groups a transfer or the island AGC uses carry the side they
// belong to: the solve marks the make-up group's loads (source) when the island AGC works
// through a group, and leaves the marks alone in every other mode and while marking is off.
struct TLoadMarkRow {
  const char* Name;
  int Mode;
  bool Marking;
  // The marks of the loads at buses 2 (in the group) and 6 (not) after the solve; both
  // start at 2.
  int Mark2, Mark6;
};

void PrintTo(const TLoadMarkRow& row, std::ostream* out) { *out << row.Name; }

const TLoadMarkRow kLoadMarkRows[] = {
    {"InjectionGroupMode", KyIslandAGCInjectionGroup, true, 1, 0},
    {"GenFactorMode", KyIslandAGCParticipationAlt, true, 2, 2},
    {"MarkingOff", KyIslandAGCInjectionGroup, false, 2, 2},
};

class LoadMarkTable : public InterchangeTest, public ::testing::WithParamInterface<TLoadMarkRow> {};

TEST_P(LoadMarkTable, TheSolveMarksTheLoadsOfTheMakeUpGroup) {
  const TLoadMarkRow& row = GetParam();
  auto& o = scope_.Values();
  o.UseAreaPartsMakeUpPower = static_cast<std::uint8_t>(row.Mode);
  auto* group = ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Make-up", &ps_)));
  group->AddOrUpdatePoint(g3_, KyPointGen, true, KyPFSpecified, 1);
  group->AddOrUpdatePoint(load2_, KyPointLoad, true, KyPFSpecified, 1);
  o.InjGrpName = "make-up ";
  load2_->SetTransferMark(2);
  load6_->SetTransferMark(2);
  ps_.SetLoadMarking(row.Marking);
  Solve();
  EXPECT_EQ(load2_->GetTransferMark(), row.Mark2);
  EXPECT_EQ(load6_->GetTransferMark(), row.Mark6);
}

INSTANTIATE_TEST_SUITE_P(Modes, LoadMarkTable, ::testing::ValuesIn(kLoadMarkRows),
                         [](const ::testing::TestParamInfo<TLoadMarkRow>& row) { return std::string(row.param.Name); });

TArea* Area(InterchangeTest& t, int n) { return t.Area(n); }

// The edge cases of the interchange control, the generation change estimate and the solve
// driver on the two-area case.
struct TEdgeRow {
  const char* Name;
  void (*Check)(InterchangeTest& t);
};

void PrintTo(const TEdgeRow& row, std::ostream* out) { *out << row.Name; }

class InterchangeEdges : public InterchangeTest, public ::testing::WithParamInterface<TEdgeRow> {};

const TEdgeRow kEdgeRows[] = {
    // Area 2 on Part. AGC whose units all have zero participation: the no-ACE-control line
    // with its reason and the note that the slack takes it all; nothing moves.
    {"NoParticipationInTheArea",
     [](InterchangeTest& t) {
       t.g4_->SetParFac(0, 0);
       t.g5_->SetParFac(0, 0);
       Area(t, 1)->SetAGCStatus(KyAGCOff);
       Area(t, 1)->AddStudyTransaction(Area(t, 2), "1", 0.3, false);
       t.Solve();
       EXPECT_TRUE(t.Logged("KYS_Log_NoACEBecauseTherearenocontrollableAGCYESPart"));
       EXPECT_TRUE(t.Logged("KYS_Log_Allchangeingenerationloadandlossesinthisareawillbe"));
       EXPECT_FALSE(t.Logged("KYS_Log_GenerationAdjustmentCompleted"));
       EXPECT_FLOAT_EQ(t.g4_->GetGenMW(), 0.3F);
       EXPECT_FLOAT_EQ(t.g5_->GetGenMW(), 0.3F);
     }},
    // An Area Slack area whose ACE is below the convergence tolerance, with nothing
    // adjusted before it in the pass: no change, no message.
    {"AreaSlackWithinTolerance",
     [](InterchangeTest& t) {
       t.scope_.Values().ChkAreaInt = false;
       t.Solve();
       t.ps_.SetTransactionsFromTieFlows();
       Area(t, 1)->SetAGCStatus(KyAGCOff);
       Area(t, 2)->SetSlackBus(t.Bus(4));
       Area(t, 2)->SetAGCStatus(KyAGCAreaSlack);
       t.log_.Clear();
       bool adjusted = true;
       EnforceAreaInterchange(adjusted, t.ps_, false, -1);
       EXPECT_FALSE(adjusted);
       EXPECT_FLOAT_EQ(t.g4_->GetGenMW(), 0.3F);
       EXPECT_TRUE(t.log_.lines.empty());
     }},
    // Island-based AGC: a deviation of 3 x the convergence tolerance stays with the slack
    // even when the island AGC tolerance is below it (the tolerance is at least 4 x); 5 x
    // is made up.
    {"IslandDeviationWithinFourTolerances",
     [](InterchangeTest& t) {
       auto& o = t.scope_.Values();
       o.UseAreaPartsMakeUpPower = KyIslandAGCParticipationAlt;
       o.ConvergenceTol = 0.001L;
       o.IslandAGCTolerance = 0.0005F;
       const float slack = t.slack_->GetGenMW();
       auto units = [&t] { return t.g3_->GetGenMW() + t.g4_->GetGenMW() + t.g5_->GetGenMW(); };
       const double start = units();
       bool adjusted = true;
       t.slack_->SetPreviousMW(slack - 0.003F);
       EnforceIslandInterchange(adjusted, t.ps_, KyCallerGeneral, -1);
       EXPECT_FALSE(adjusted);
       EXPECT_EQ(units(), start);
       t.slack_->SetPreviousMW(slack - 0.005F);
       EnforceIslandInterchange(adjusted, t.ps_, KyCallerGeneral, -1);
       EXPECT_TRUE(adjusted);
       // The units make up what the slack gave beyond its previous output.
       EXPECT_NEAR(units() - start, 0.005, 1e-6);
     }},
    // Island-based AGC over two islands (a second one of buses 7 and 8 apart from the rest):
    // each island prepares its own units, and its deviation goes to them only, whichever
    // island the list holds first; the other island's units stay.
    {"EachIslandMakesUpItsOwnDeviation",
     [](InterchangeTest& t) {
       auto& o = t.scope_.Values();
       o.UseAreaPartsMakeUpPower = KyIslandAGCParticipationAlt;
       o.ConvergenceTol = 0.001L;
       o.IslandAGCTolerance = 0.0005F;
       test::AddTestBus(t.ps_, 7, test::TTestBus().InArea(2).OfType(KyBusTypeSlack));
       test::AddTestBus(t.ps_, 8, test::TTestBus().InArea(2).OfType(KyBusTypeGenerator));
       test::AddTestLine(t.ps_, t.Bus(7), t.Bus(8), 0.01, 0.08, 0.02);
       TGen* slack7 = test::AddRegulatingGen(t.ps_, t.Bus(7), nullptr, 1.0F, 0.5F);
       TGen* g8 = t.Unit(8, 0.2F, 1.0);
       t.ps_.RelinkAreasAndZones(true, true, true);
       t.ps_.RebuildGroupBusLists();
       t.ps_.DetermineIslands(true, true);
       ASSERT_EQ(t.ps_.IslandCount(), 2);
       ASSERT_NE(t.Bus(7)->GetIsland(), t.Bus(1)->GetIsland());
       auto units = [&t] { return t.g3_->GetGenMW() + t.g4_->GetGenMW() + t.g5_->GetGenMW(); };
       for (TGen* slack : {t.slack_, slack7}) slack->SetPreviousMW(slack->GetGenMW());
       const double start = units();
       const float start8 = g8->GetGenMW();
       // Both within tolerance: every island's units take their output as their target, and
       // nothing moves.
       for (TGen* gen : {t.g3_, t.g4_, t.g5_, g8}) gen->SetAGCTargetMW(-1);
       bool adjusted = true;
       EnforceIslandInterchange(adjusted, t.ps_, KyCallerGeneral, -1);
       EXPECT_FALSE(adjusted);
       for (TGen* gen : {t.g3_, t.g4_, t.g5_, g8}) EXPECT_EQ(gen->GetAGCTargetMW(), gen->GetGenMW());
       EXPECT_EQ(units(), start);
       slack7->SetPreviousMW(slack7->GetGenMW() - 0.005F);
       EnforceIslandInterchange(adjusted, t.ps_, KyCallerGeneral, -1);
       EXPECT_TRUE(adjusted);
       EXPECT_NEAR(g8->GetGenMW() - start8, 0.005, 1e-6);
       EXPECT_EQ(units(), start);
       const float moved8 = g8->GetGenMW();
       t.slack_->SetPreviousMW(t.slack_->GetGenMW() - 0.005F);
       slack7->SetPreviousMW(slack7->GetGenMW());
       EnforceIslandInterchange(adjusted, t.ps_, KyCallerGeneral, -1);
       EXPECT_TRUE(adjusted);
       EXPECT_NEAR(units() - start, 0.005, 1e-6);
       EXPECT_EQ(g8->GetGenMW(), moved8);
     }},
    // An area on OPF control, the OPF not asking: it works by its stand-alone status for
    // the call and shows OPF again afterwards.
    {"OPFStatusOutsideTheOPF",
     [](InterchangeTest& t) {
       Area(t, 1)->AddStudyTransaction(Area(t, 2), "1", 0.3, false);
       Area(t, 2)->SetAGCStatus(KyAGCOPF);
       ASSERT_EQ(TOPFOptions::getOPFAreaStandAlonePFControl(), KyAGCPart);
       t.Solve();
       EXPECT_EQ(Area(t, 2)->GetAGCStatus(), KyAGCOPF);
       EXPECT_LE(std::fabs(Area(t, 2)->GetTieFlowACE(nullptr, false)), kTolerance);
     }},
    // An AGC area with a zero tolerance is set off control before solving, with a warning.
    {"ZeroToleranceSetsTheAreaOff",
     [](InterchangeTest& t) {
       Area(t, 2)->SetAGCTolerance(0);
       t.Solve();
       EXPECT_EQ(Area(t, 2)->GetAGCStatus(), KyAGCOff);
       EXPECT_TRUE(t.Logged("KYS_Log_WarningAreahaszeroMWtolerancesetoffofcontrol"));
     }},
    // The DC power flow: one iteration counted, no interchange loop, no load notes even
    // when every load is below its minimum voltage.
    {"DCMethod",
     [](InterchangeTest& t) {
       Area(t, 1)->AddStudyTransaction(Area(t, 2), "1", 0.3, false);
       t.scope_.Values().MinVoltSLoad = 1.5F;
       bool changed = false;
       EXPECT_EQ(SolvePowerFlow(KyMethodDC, t.ps_, changed, false, KyCallerGeneral, false, false, -1), 1);
       EXPECT_FALSE(t.Logged("KYS_Log_GenerationAdjustmentCompleted"));
       EXPECT_FALSE(t.Logged("KYS_Log_NoteLoadHasBeenReducedAtTheFollowingBuses"));
     }},
    // With ramp limits enforced at most one adjustment and one extra solution run.
    {"RampLimitsAllowOneAdjustment",
     [](InterchangeTest& t) {
       Area(t, 1)->AddStudyTransaction(Area(t, 2), "1", 0.3, false);
       const bool before = TTesMiscOptions::getEnforceRampLimits();
       TTesMiscOptions::setEnforceRampLimits(true);
       t.Solve();
       TTesMiscOptions::setEnforceRampLimits(before);
       EXPECT_EQ(t.log_.Count("KYS_Log_GenerationAdjustmentCompleted"), 1);
     }},
    // The estimate before a solution: 5 MW short with a 0.1 MW tolerance lies within 8
    // tolerances and is not dispatched in an AC solution ...
    {"EstimateWithinEightTolerancesAC",
     [](InterchangeTest& t) {
       t.FiveMWShort();
       EXPECT_FALSE(t.ps_.AreaInterchangeControlStep(true, -1));
       EXPECT_FLOAT_EQ(t.g4_->GetGenMW(), 0.595F);
     }},
    // ... but is under the DC approximation.
    {"EstimateDispatchedUnderDC",
     [](InterchangeTest& t) {
       t.FiveMWShort();
       t.scope_.Values().DCPFMode = true;
       EXPECT_TRUE(t.ps_.AreaInterchangeControlStep(true, -1));
       EXPECT_NEAR(t.g4_->GetGenMW() + t.g5_->GetGenMW(), 1.2, 1e-6);
     }},
    // An area on OPF control in an AC power flow is dispatched by the fallback status and
    // shows OPF again.
    {"EstimateOPFAreaByItsFallback",
     [](InterchangeTest& t) {
       t.FiveMWShort();
       t.g4_->SetMW(0.4F);
       Area(t, 2)->SetAGCStatus(KyAGCOPF);
       EXPECT_TRUE(t.ps_.AreaInterchangeControlStep(true, -1));
       EXPECT_EQ(Area(t, 2)->GetAGCStatus(), KyAGCOPF);
       EXPECT_NEAR(t.g4_->GetGenMW() + t.g5_->GetGenMW(), 1.2, 1e-6);
     }},
    // An IG Slack area whose injection group is gone is set off AGC with one pair of lines.
    {"EstimateIGSlackWithoutItsGroup",
     [](InterchangeTest& t) {
       t.FiveMWShort();
       t.g4_->SetMW(0.4F);
       Area(t, 2)->SetAGCStatus(KyAGCIGSlack);
       Area(t, 2)->SetIGSlackGroupName("Gone");
       EXPECT_FALSE(t.ps_.AreaInterchangeControlStep(true, -1));
       EXPECT_EQ(Area(t, 2)->GetAGCStatus(), KyAGCOff);
       EXPECT_EQ(t.log_.Count("KYS_Log_NoACEBecauseTheselectedinjectiongroupdoesnot"), 1);
       EXPECT_EQ(t.log_.Count("KYS_Log_Allchangeingenerationloadandlossesinthisareawillbe"), 1);
     }},
    // A slack unit that moved by less than 1e-7 per unit leaves no slack error record.
    {"SlackErrorBelowItsThreshold",
     [](InterchangeTest& t) {
       t.slack_->SetMW(0.1F);
       t.ps_.StoreSolutionStartValues();
       t.ps_.NewSlackErrorList();
       t.slack_->SetMW(0.1F + 5e-8F);
       t.ps_.CollectSlackErrors();
       EXPECT_TRUE(t.ps_.SlackErrors()->empty());
       t.slack_->SetMW(0.1F + 1e-6F);
       t.ps_.CollectSlackErrors();
       ASSERT_EQ(t.ps_.SlackErrors()->size(), 1U);
       EXPECT_NEAR((*t.ps_.SlackErrors())[0].Error, 1e-6, 1e-8);
       t.ps_.FreeSlackErrorList();
     }},
};

TEST_P(InterchangeEdges, Row) { GetParam().Check(*this); }

INSTANTIATE_TEST_SUITE_P(Edges, InterchangeEdges, ::testing::ValuesIn(kEdgeRows),
                         [](const ::testing::TestParamInfo<TEdgeRow>& row) { return std::string(row.param.Name); });

// An area on AGC spanning two islands: the part in the island it holds alone becomes a
// temporary area numbered after the next power of ten above the largest area number (45:
// area 101), with a transaction "1" of its present interchange to its parent; the solve
// removes it again.
TEST(TemporaryAreaTest, AreaSpanningTwoIslandsIsSplitForTheSolve) {
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  TSolutionOptionsScope scope;
  scope.Values().ChkAreaInt = true;
  scope.Values().DisableGenMVRCheck = true;
  TOPFSystem ps("Islands");
  const int area[] = {45, 45, 45, 7};
  for (int n = 1; n <= 4; ++n)
    test::AddTestBus(ps, n, test::TTestBus().InArea(area[n - 1]).OfType(n % 2 == 1 ? KyBusTypeSlack : KyBusTypeLoad));
  auto bus = [&ps](int n) { return ps.GetBusByNumber(n); };
  test::AddRegulatingGen(ps, bus(1), nullptr, 1.0F, 0.2F);
  test::AddRegulatingGen(ps, bus(3), nullptr, 1.0F, 0.2F);
  test::AddZipLoad(bus(2), 0.2F, 0.05F, 0, 0, 0, 0);
  test::AddZipLoad(bus(4), 0.3F, 0.05F, 0, 0, 0, 0);
  test::AddTestLine(ps, bus(1), bus(2), 0.01, 0.1, 0.0);
  test::AddTestLine(ps, bus(3), bus(4), 0.01, 0.1, 0.0);
  ps.RelinkAreasAndZones(true, true, true);
  ps.RebuildGroupBusLists();
  ps.DetermineIslands(true, true);
  ASSERT_EQ(ps.IslandCount(), 2);
  TArea* parent = ps.GetAreaByNumber(45);
  parent->SetAGCTolerance(0.002);
  parent->SetAGCStatus(KyAGCPart);

  std::vector<TArea*> created;
  ASSERT_TRUE(CreateNewAreasIfSpanningIslands(ps, &created));
  ASSERT_EQ(created.size(), 1U);
  TArea* part = created[0];
  EXPECT_EQ(part->GetNumber(), 101);
  EXPECT_EQ(bus(1)->GetArea(), part);
  EXPECT_EQ(bus(2)->GetArea(), part);
  EXPECT_EQ(bus(3)->GetArea(), parent);
  EXPECT_EQ(part->GetAGCStatus(), KyAGCPart);
  EXPECT_DOUBLE_EQ(part->GetAGCTolerance(), 0.002);
  ASSERT_NE(part->FindStudyTransaction(parent, "1"), nullptr);
  EXPECT_NEAR(part->FindStudyTransaction(parent, "1")->GetStoredMW(), part->GetTieLineInterchange(1, false), 1e-12);
  EXPECT_TRUE(log.Has("KYS_Log_Creatingnewareasfortheportionsofexistingareasthats"));
  // Back as it was; the solve makes and removes its own.
  ps.MoveBusToArea(bus(1), parent, true, true, false);
  ps.MoveBusToArea(bus(2), parent, true, true, false);
  part->DeleteAllStudyTransactions(true);
  ps.DeleteArea(part);
  log.Clear();
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
  SetKyLogSink(previous);
  EXPECT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
  EXPECT_TRUE(log.Has("KYS_Log_Creatingnewareasfortheportionsofexistingareasthats"));
  EXPECT_TRUE(log.Has("KYS_Log_Removingnewareasfortheportionsofexistingareasthats"));
  EXPECT_EQ(ps.GetAreaByNumber(101), nullptr);
  EXPECT_EQ(bus(1)->GetArea(), parent);
  EXPECT_DOUBLE_EQ(parent->GetAGCTolerance(), 0.002);
}

// A group of loads makes up its island's deviation near the nose of its curve: a slack bus
// feeding one load through a resistive line, its schedule raised step by step while the load
// follows by island-based AGC. Near the nose the slack answers each MW of load with more than
// two (the losses grow faster than the load), where moving the load by the whole deviation
// swings past the schedule further at each adjustment; scaled by the slack's answer to the
// last move, the adjustments close in on the schedule up to the nose.
TEST(IslandAGCNearTheNose, TheLoadFollowsTheScheduleWhereTheSlackAnswersWithMoreThanTwice) {
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  TSolutionOptionsScope scope;
  auto& o = scope.Values();
  o.ChkAreaInt = true;
  o.DisableGenMVRCheck = true;
  o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
  o.ConvergenceTol = 1e-6L;
  o.IslandAGCTolerance = static_cast<float>(kTolerance);
  o.UseAreaPartsMakeUpPower = static_cast<std::uint8_t>(KyIslandAGCInjectionGroup);
  o.InjGrpName = "LOADS";
  TOPFSystem ps("Nose");
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  test::AddTestBus(ps, 2);
  TGen* slack = test::AddRegulatingGen(ps, ps.GetBusByNumber(1), nullptr, 1.0F, 0.5F);
  TBusLoad* load = test::AddZipLoad(ps.GetBusByNumber(2), 0.5F, 0.1F, 0, 0, 0, 0);
  TTRLine* line = test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1, 0.3, 0.0);
  ps.RelinkAreasAndZones(true, true, true);
  ps.RebuildGroupBusLists();
  ps.DetermineIslands(true, true);
  auto* group = ps.GetInjectionGroup(ps.AddInjectionGroup(std::make_unique<TInjectionGroup>("LOADS", &ps)));
  group->AddOrUpdatePoint(load, KyPointLoad, true, KyPFSpecified, 1);
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
  ASSERT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
  // The slack's answer to the load between held steps, at its steepest.
  double steepest = 0;
  double lastOutput = slack->GetGenMW();
  double lastLoad = load->GetMW(false);
  float schedule = slack->GetGenMW();
  int held = 0;
  for (; held < 100; ++held) {
    schedule += 0.02F;
    slack->SetMW(schedule);
    SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
    if (ps.GetSolutionStatus() != KySolutionSolved ||
        std::fabs(slack->GetGenMW() - schedule) > TIsland::GetAGCTolerance() + 1e-6)
      break;
    const double losses = line->GetMWFlowAtBus(line->GetFromBus(), false) + line->GetMWFlowAtBus(line->GetToBus(), false);
    EXPECT_NEAR(slack->GetGenMW() - load->GetMW(false), losses, 1e-5) << "step " << held;
    steepest = std::max(steepest, (slack->GetGenMW() - lastOutput) / (load->GetMW(false) - lastLoad));
    lastOutput = slack->GetGenMW();
    lastLoad = load->GetMW(false);
  }
  SetKyLogSink(previous);
  EXPECT_GT(steepest, 4.0);
  // The nose: past it no schedule is held.
  EXPECT_LT(held, 100);
}

// More than 30 buses with reduced load: 30 lines, then one line for the rest.
TEST(ReducedLoadNotesTest, ThirtyLinesAndTheRest) {
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  TSolutionOptionsScope scope;
  scope.Values().ChkAreaInt = false;
  scope.Values().DisableGenMVRCheck = true;
  // Every constant-power load lies below this minimum.
  scope.Values().MinVoltSLoad = 1.5F;
  TOPFSystem ps("Reduced");
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  test::AddRegulatingGen(ps, ps.GetBusByNumber(1), nullptr, 1.0F, 0.5F);
  for (int n = 2; n <= 36; ++n) {
    test::AddTestBus(ps, n);
    test::AddZipLoad(ps.GetBusByNumber(n), 0.01F, 0.002F, 0, 0, 0, 0);
    test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(n), 0.001, 0.01, 0.0);
  }
  ps.DetermineIslands(true, true);
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
  SetKyLogSink(previous);
  EXPECT_EQ(log.Count("KYS_Log_NoteLoadHasBeenReducedAtTheFollowingBuses"), 1);
  EXPECT_EQ(log.Count("<--"), 30);
  EXPECT_EQ(log.Count("KYS_Log_Etc"), 1);
  const auto etc = std::find_if(log.lines.begin(), log.lines.end(),
                                [](const std::string& line) { return line.find("KYS_Log_Etc") != std::string::npos; });
  ASSERT_NE(etc, log.lines.end());
  EXPECT_NE(etc->find("Etc5"), std::string::npos) << *etc;
  EXPECT_EQ(etc + 1, log.lines.end());
}

}  // namespace interchange_control_test
}  // namespace ky
