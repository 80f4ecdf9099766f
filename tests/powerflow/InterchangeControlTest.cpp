// Interchange control through the solve driver: two areas with a scheduled transaction end
// within their ACE tolerance, and island-based AGC makes up an island's deviation by
// generator, area or injection-group participation factors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "options/SolutionOptions.h"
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
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    const int area[] = {1, 1, 1, 2, 2, 2};
    const std::int16_t type[] = {KyBusTypeSlack, KyBusTypeLoad, KyBusTypeGenerator, KyBusTypeGenerator, KyBusTypeGenerator, KyBusTypeLoad};
    for (int n = 1; n <= 6; ++n) test::AddTestBus(ps_, n, test::TTestBus().InArea(area[n - 1]).OfType(type[n - 1]));
    slack_ = test::AddRegulatingGen(ps_, Bus(1), nullptr, 1.02F, 0.8F);
    g3_ = Unit(3, 0.4F, 1.0);
    g4_ = Unit(4, 0.3F, 1.0);
    g5_ = Unit(5, 0.3F, 3.0);
    test::AddZipLoad(Bus(2), 0.7F, 0.2F, 0, 0, 0, 0);
    test::AddZipLoad(Bus(6), 1.2F, 0.3F, 0, 0, 0, 0);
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

}  // namespace interchange_control_test
}  // namespace ky
