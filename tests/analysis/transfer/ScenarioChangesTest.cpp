// Scenario changes and the scenario grid on small hand-made cases: counts raised by a value
// written past them (and capped), generator and zone changes as applied to the case, the
// solutions between generation changes, the grid's order and its spare scenarios, and the
// scenario run (questions, failures, abort) leaving the case as it began.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/atc/ATCTestCases.h"
#include "analysis/transfer/ATCScenarios.h"
#include "analysis/transfer/TransferTestCases.h"
#include "analysis/transfer/TransferAnalysis.h"
#include "case/OPFSystem.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/ATCOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace scenario_changes_test {

using atc_test_cases::AddRingCase;

class ScenarioChangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPowerFlowServices(ps_);
    ResetATCScenarioCounts();
  }
  void TearDown() override {
    ResetATCScenarioCounts();
    SetKyMessageSink(nullptr);
  }
  // Buses 2 and 3 in zone 7 with 60 + 40 MW of AGC load and 50 MW of other load.
  TZone* ZoneWithLoads() {
    AddRingCase(ps_, 4);
    for (int n : {2, 3}) ps_.GetBusByNumber(n)->SetZoneNum(7);
    ps_.RelinkAreasAndZones(true, true, true);
    ps_.RebuildGroupBusLists();
    TBusLoad* a = test::AddZipLoad(ps_.GetBusByNumber(2), 0.6F, 0.2F, 0, 0, 0, 0);
    TBusLoad* b = test::AddZipLoad(ps_.GetBusByNumber(3), 0.4F, 0.1F, 0, 0, 0, 0);
    test::AddZipLoad(ps_.GetBusByNumber(3), 0.5F, 0.1F, 0, 0, 0, 0)->SetAGC(false);
    a->SetAGC(true);
    b->SetAGC(true);
    TZone* zone = ps_.GetZoneByNumber(7);
    zone->RefreshLoadList();
    return zone;
  }

  transfer_test_cases::TSolutionOptionsRestore restore_;
  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"scenarios"};
};

TEST_F(ScenarioChangesTest, AValuePastTheCountRaisesItAndEveryChangeOfTheKindReadsItsDefault) {
  AddRingCase(ps_, 4);
  TATCScenarioList list(&ps_);
  TTRLine* first = ps_.FirstBranch();
  TATCScenarioChange* a = list.Lines().AddChange(first);
  TATCScenarioChange* b = list.Zones().AddChange(ps_.GetZoneByNumber(1));
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(SetATCScenarioCount(TATCScenarioKind::RL, 2));
  // Reading past the count gives 0 and leaves the values as they were.
  EXPECT_EQ(a->GetValue(4), 0);
  EXPECT_EQ(a->ValueCount(), 0);
  ASSERT_TRUE(a->PutData(KyFieldScenarioChange, "123.5", 5));
  EXPECT_EQ(ATCScenarioCount(TATCScenarioKind::RL), 6);
  EXPECT_DOUBLE_EQ(a->GetValue(5), 123.5);
  EXPECT_DOUBLE_EQ(a->GetValue(3), a->GetDefaultValue());
  EXPECT_DOUBLE_EQ(b->GetValue(5), b->GetDefaultValue());
  EXPECT_DOUBLE_EQ(a->GetDefaultValue(), first->GetRatingMVA(1) * GetSBase());
  // A text that is no number keeps the value; generators take "-" and "O" as 0.
  ASSERT_TRUE(a->PutData(KyFieldScenarioChange, "abc", 5));
  EXPECT_DOUBLE_EQ(a->GetValue(5), 123.5);
  TATCScenarioChange* g = list.Generators().AddChange(ps_.Gens().front());
  for (const char* text : {"-", " o ", ""}) {
    ASSERT_TRUE(g->PutData(KyFieldScenarioChange, text, 0)) << text;
    EXPECT_EQ(g->GetValue(0), 0) << text;
    EXPECT_EQ(g->SGGetField(KyFieldScenarioChange, 0, 8, 2), "    -");
  }
}

// Three kinds of 1024 scenarios would be a billion transfer runs: counts that would span more
// than the cap are refused and leave the counts as they were.
TEST_F(ScenarioChangesTest, CountsThatWouldSpanTooManyScenariosAreRefused) {
  AddRingCase(ps_, 4);
  TATCScenarioList list(&ps_);
  TATCScenarioChange* a = list.Lines().AddChange(ps_.FirstBranch());
  ASSERT_TRUE(a->PutData(KyFieldScenarioChange, "1", 1023));
  EXPECT_EQ(ATCScenarioCount(TATCScenarioKind::RL), 1024);
  std::string reason;
  EXPECT_TRUE(SetATCScenarioCount(TATCScenarioKind::G, 9));
  EXPECT_FALSE(SetATCScenarioCount(TATCScenarioKind::G, 10, &reason));
  EXPECT_NE(reason.find("10240"), std::string::npos) << reason;
  EXPECT_EQ(ATCScenarioCount(TATCScenarioKind::G), 9);
  EXPECT_FALSE(a->PutData(KyFieldScenarioChange, "1", 1024));
  EXPECT_FALSE(SetATCScenarioCount(TATCScenarioKind::I, 1025));
}

TEST_F(ScenarioChangesTest, AGeneratorValueOfZeroTurnsTheUnitOffAndRestoreBringsItsOutputBack) {
  AddRingCase(ps_, 4);
  TATCScenarioList list(&ps_);
  TGen* gen = ps_.Gens().front();
  const double before = gen->GetMWSetpoint();
  TATCScenarioChange* g = list.Generators().AddChange(gen);
  ASSERT_TRUE(g->PutData(KyFieldScenarioChange, "0", 0));
  EXPECT_DOUBLE_EQ(g->Apply(0), -before);
  EXPECT_FALSE(gen->IsOnline(false));
  EXPECT_FALSE(gen->GetAGC());
  g->Restore();
  EXPECT_FLOAT_EQ(gen->GetGenMW(), static_cast<float>(before));
}

// 100 MW of AGC load and 50 MW of other load asked for 180 MW: only the AGC loads change, by
// 30 / 100 + 1 = 1.3 (to 130 MW); restoring puts every load back.
TEST_F(ScenarioChangesTest, AZoneScalesItsAGCLoadsAloneAndRestoresEveryLoad) {
  TZone* zone = ZoneWithLoads();
  TATCScenarioList list(&ps_);
  TATCScenarioChange* z = list.Zones().AddChange(zone);
  EXPECT_NEAR(z->GetDefaultValue(), 150, 1e-3);
  ASSERT_TRUE(z->PutData(KyFieldScenarioChange, "180", 0));
  EXPECT_NEAR(z->Apply(0) * GetSBase(), 30, 1e-3);
  const auto& loads = static_cast<TATCZoneChange*>(z)->SavedLoads();
  ASSERT_EQ(loads.size(), 3U);
  double agc = 0;
  double other = 0;
  for (const TATCLoadValueMWMvar& v : loads) (v.AGC ? agc : other) += v.Load->GetMW(false) * GetSBase();
  EXPECT_NEAR(agc, 130, 1e-3);
  EXPECT_NEAR(other, 50, 1e-3);
  const TBusLoad* first = loads.front().Load;
  z->Restore();
  EXPECT_NEAR(first->GetMW(false) * GetSBase(), 60, 1e-3);
  EXPECT_NEAR(zone->GetTotalLoad(1, true) * GetSBase(), 150, 1e-3);
}

// Generation changes are solved whenever 500 MW or more have built up, and after the last
// change. The case has no slack, so every solution fails and the list stops there: with 300
// MW steps after the second change, with 200 MW steps only after the third.
TEST_F(ScenarioChangesTest, GenerationChangesAreSolvedEveryFiveHundredMWAndAfterTheLast) {
  struct TRow {
    float StepMW;
    int ChangedBeforeFailure;
  };
  for (const TRow row : {TRow{300, 2}, TRow{200, 3}}) {
    TOPFSystem ps("no slack");
    InstallPowerFlowServices(ps);
    std::vector<TGen*> gens;
    for (int n = 1; n <= 3; ++n) {
      TBus* bus = test::AddTestBus(ps, n, test::TTestBus().OfType(KyBusTypeLoad));
      gens.push_back(test::AddTestGen(ps, bus, "1", 0.1F));
      if (n > 1) test::AddTestLine(ps, ps.GetBusByNumber(n - 1), bus, 0.1);
    }
    ps.DetermineIslands(true, true);
    TATCScenarioChangeList changes(&ps, TATCChangeListKind::Generators);
    for (TGen* g : gens) changes.AddChange(g)->SetValue(0, 0.1 * GetSBase() + row.StepMW);
    EXPECT_FALSE(changes.ApplyScenario(0));
    int changed = 0;
    for (TGen* g : gens) changed += std::fabs(g->GetGenMW() - 0.1F) > 1e-6F ? 1 : 0;
    EXPECT_EQ(changed, row.ChangedBeforeFailure) << row.StepMW;
  }
}

TEST_F(ScenarioChangesTest, TheGridFollowsTheCountsAndKeepsDroppedScenariosWithTheirResults) {
  AddRingCase(ps_, 4);
  TATCScenarioList list(&ps_);
  ASSERT_TRUE(SetATCScenarioCount(TATCScenarioKind::RL, 2));
  ASSERT_TRUE(SetATCScenarioCount(TATCScenarioKind::G, 3));
  EXPECT_FALSE(list.ResultsComplete(false));
  list.Rebuild();
  ASSERT_EQ(list.Count(), 6);
  const int order[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(list.Items(i)->RL(), order[i][0]);
    EXPECT_EQ(list.Items(i)->G(), order[i][1]);
  }
  EXPECT_EQ(list.ScenarioAt(1, 2, 0), list.Items(5));
  EXPECT_EQ(list.ScenarioAt(2, 0, 0), nullptr);
  EXPECT_TRUE(list.ResultsComplete(false));
  TATCScenario* kept = list.ScenarioAt(1, 2, 0);
  kept->GetOrCreateLimiterList();
  kept->SetState(KyATCScenarioCalculated);
  ASSERT_TRUE(SetATCScenarioCount(TATCScenarioKind::G, 1));
  std::string message;
  EXPECT_FALSE(list.ResultsComplete(false, &message));
  EXPECT_FALSE(message.empty());
  list.Rebuild();
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.SpareCount(), 4);
  ASSERT_TRUE(SetATCScenarioCount(TATCScenarioKind::G, 3));
  list.Rebuild();
  EXPECT_EQ(list.ScenarioAt(1, 2, 0), kept);
  EXPECT_NE(kept->GetLimiterList(), nullptr);
  EXPECT_EQ(list.SpareCount(), 0);
}

}  // namespace scenario_changes_test
}  // namespace ky
