// Scaling of an area's load with and without the generation follow-up that keeps each
// area's ACE, checked on solved power flows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>

#include "case/OPFSystem.h"
#include "case/tools/Scaling.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "options/ScalingOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowTestCases.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace scaling_solve_test {

// Six buses: area 1 holds the slack bus 1, load bus 2 and generator bus 3; area 2 holds
// generator buses 4 and 5 and load bus 6; two ties (2-4, 3-6). No interchange control: the
// slack bus takes every change.
void BuildTwoAreas(TPowerSystem& ps) {
  const int area[] = {1, 1, 1, 2, 2, 2};
  const std::int16_t type[] = {KyBusTypeSlack,     KyBusTypeLoad,      KyBusTypeGenerator,
                               KyBusTypeGenerator, KyBusTypeGenerator, KyBusTypeLoad};
  for (int n = 1; n <= 6; ++n) test::AddTestBus(ps, n, test::TTestBus().InArea(area[n - 1]).OfType(type[n - 1]));
  test::AddRegulatingGen(ps, ps.GetBusByNumber(1), nullptr, 1.02F, 0.8F);
  for (int n : {3, 4, 5}) test::AddRegulatingGen(ps, ps.GetBusByNumber(n), nullptr, 1.0F, n == 3 ? 0.4F : 0.3F);
  test::AddZipLoad(ps.GetBusByNumber(2), 0.7F, 0.2F, 0, 0, 0, 0);
  test::AddZipLoad(ps.GetBusByNumber(6), 1.2F, 0.3F, 0, 0, 0, 0);
  const int lines[][2] = {{1, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 6}, {4, 5}, {4, 6}, {5, 6}};
  for (const auto& l : lines) test::AddTestLine(ps, ps.GetBusByNumber(l[0]), ps.GetBusByNumber(l[1]), 0.01, 0.08, 0.02);
  ps.RelinkAreasAndZones(true, true, true);
  ps.RebuildGroupBusLists();
  ps.DetermineIslands(true, true);
}

std::map<int, double> SolvedACE(TPowerSystem& ps) {
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
  EXPECT_EQ(ps.GetSolutionStatus(), KySolutionSolved);
  std::map<int, double> ace;
  for (TArea* a : ps.Areas()) ace[a->GetNumber()] = a->GetTieFlowACE(nullptr, false);
  return ace;
}

// Area 2's load goes up by 20 % (24 MW). Keeping the ACE constant, area 2's units take the
// increase and every area's solved ACE stays within the change of area 2's losses (about
// 0.2 MW, which the slack bus in area 1 supplies); without it the slack bus takes the whole
// increase and the ACEs move by about 24 MW.
TEST(ScalingSolveTest, ConstantACEKeepsEachAreasSolvedACE) {
  const TScaleDefaults saved = TScaleOptions::Values();
  test::TRecordingLog log;
  IKyLogSink* previousLog = SetKyLogSink(&log);
  for (const bool constantACE : {true, false}) {
    SCOPED_TRACE(constantACE ? "constant ACE" : "load only");
    TSolutionOptionsScope scope;
    scope.Values().ChkAreaInt = false;
    scope.Values().ConvergenceTol = 1e-7L;
    TOPFSystem ps{"ScaleACE"};
    BuildTwoAreas(ps);
    const std::map<int, double> before = SolvedACE(ps);
    ps.GetAreaByNumber(2)->SetScale(true);
    TScaleOptions::setBGAGC(constantACE);
    TScaleOptions::setGenAGCAble(0, false);
    TScaleOptions::setEnforceGenMWLimits(true);
    ScaleSelection(ps, TScaleElementKind::Load, TScaleGroupKind::Area, false, true, 1.0, 1.2, 1.2);
    const std::map<int, double> after = SolvedACE(ps);
    for (const auto& [area, ace] : after) {
      if (constantACE)
        EXPECT_NEAR(ace, before.at(area), 0.005) << "area " << area;
      else
        EXPECT_GT(std::fabs(ace - before.at(area)), 0.2) << "area " << area;
    }
  }
  SetKyLogSink(previousLog);
  TScaleOptions::setBGAGC(saved.BGAGC);
  TScaleOptions::setGenAGCAble(0, saved.GenAGCAble[0]);
  TScaleOptions::setEnforceGenMWLimits(saved.EnforceGenMWLimits);
}

}  // namespace scaling_solve_test
}  // namespace ky
