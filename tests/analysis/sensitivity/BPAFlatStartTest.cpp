// The flat start from a constructed starting point on the public 118-bus case.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/BPAFlatStart.h"
#include "analysis/sensitivity/SensitivityTestCase.h"
#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {
namespace bpa_flat_start_test {

// Gives null when the case cannot be read, so a test has to assert before using it. Islands are
// determined here because the first test asks for connected buses and the main slack without
// running a power flow.
std::unique_ptr<TPowerSystem> ReadCase() {
  std::unique_ptr<TPowerSystem> ps = sensitivity_test_case::ReadCase118("118");
  if (!ps) return nullptr;
  ps->DetermineIslands(true, true);
  return ps;
}

// The countdown stands last in the condition, so only connected buses without generators use it
// up: skip 0 gives the first such bus and skip 1 the second. Null means there are too few.
TBus* BusWithoutGens(TPowerSystem& ps, int skip) {
  for (int i = 1; i <= ps.BusCount(); ++i)
    if (ps.GetBus(i)->Generators().empty() && ps.GetBus(i)->IsConnected() && skip-- == 0) return ps.GetBus(i);
  return nullptr;
}

TEST(BPAFlatStartTest, StartingMagnitudesFollowTheVoltageLevelAndTheSetpoints) {
  std::unique_ptr<TPowerSystem> ps = ReadCase();
  ASSERT_NE(ps, nullptr);
  TBus* high = BusWithoutGens(*ps, 0);
  TBus* low = BusWithoutGens(*ps, 1);
  ASSERT_TRUE(high && low);
  // The level has to be set before the start is constructed: 500 kV gives 1.08 and 345 kV gives
  // 1.0316. Buses without generators are used because a setpoint decides the start at the slack
  // below.
  high->SetNomVolt(500.0F);
  low->SetNomVolt(345.0F);
  ConstructFlatStartVoltages(*ps);
  EXPECT_DOUBLE_EQ(high->GetVoltPU(), 1.08);
  EXPECT_DOUBLE_EQ(low->GetVoltPU(), 1.0316);
  TBus* slack = ps->GetMainSlackBus();
  ASSERT_NE(slack, nullptr);
  EXPECT_DOUBLE_EQ(slack->GetVoltPU(), slack->GetGenVoltSetpoint());
}

// Entries are matched by position, so two snapshots compare only while the case keeps its branches
// and generators in the same order.
struct TSaved {
  std::vector<std::pair<double, double>> RX;
  std::vector<std::pair<TBus*, float>> Regulation;
};

TSaved Save(TPowerSystem& ps) {
  TSaved s;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) s.RX.emplace_back(b->GetR(), b->GetX());
  for (TGen* g : ps.Gens()) s.Regulation.emplace_back(g->GetRegBus(), g->GetVoltSetpoint());
  return s;
}

// Equality is exact because the data must come back as it was, not nearly so. The size checks
// leave this helper before an index can run past the shorter list.
void ExpectSame(const TSaved& a, const TSaved& b) {
  ASSERT_EQ(a.RX.size(), b.RX.size());
  for (std::size_t i = 0; i < a.RX.size(); ++i) {
    EXPECT_EQ(a.RX[i].first, b.RX[i].first) << "branch " << i;
    EXPECT_EQ(a.RX[i].second, b.RX[i].second) << "branch " << i;
  }
  ASSERT_EQ(a.Regulation.size(), b.Regulation.size());
  for (std::size_t i = 0; i < a.Regulation.size(); ++i) {
    EXPECT_EQ(a.Regulation[i].first, b.Regulation[i].first) << "generator " << i;
    EXPECT_EQ(a.Regulation[i].second, b.Regulation[i].second) << "generator " << i;
  }
}

TEST(BPAFlatStartTest, EndsAtTheSolutionOfTheCaseWithItsDataBack) {
  std::unique_ptr<TPowerSystem> ps = ReadCase();
  ASSERT_NE(ps, nullptr);
  TSolutionOptionsScope scope;
  // With reactive limits and automatic controls out of play, both solves face the same equations,
  // which is what allows the 1e-6 comparison of voltages and angles.
  scope.Values().DisableGenMVRCheck = true;
  scope.Values().ChkAreaInt = scope.Values().ChkTaps = scope.Values().ChkShunts = scope.Values().ChkPhaseShifters = false;
  SolvePowerFlow(*ps);
  ASSERT_EQ(ps->GetSolutionStatus(), KySolutionSolved);
  std::vector<std::pair<double, double>> solved;
  for (int i = 1; i <= ps->BusCount(); ++i) solved.emplace_back(ps->GetBus(i)->GetVoltPU(), ps->GetBus(i)->GetAngleRad());
  const TSaved before = Save(*ps);

  std::vector<bool> switches;
  EXPECT_EQ(BPAFlatStart(*ps, [&](bool toEdit) { switches.push_back(toEdit); }), KySolutionSolved);
  // The callback hears true once when editing starts and false once when it ends, in that order.
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));
  ExpectSame(before, Save(*ps));
  for (int i = 1; i <= ps->BusCount(); ++i) {
    EXPECT_NEAR(ps->GetBus(i)->GetVoltPU(), solved[static_cast<std::size_t>(i - 1)].first, 1e-6) << "bus " << i;
    EXPECT_NEAR(ps->GetBus(i)->GetAngleRad(), solved[static_cast<std::size_t>(i - 1)].second, 1e-6) << "bus " << i;
  }

  // A solution that cannot converge still gives the data back.
  scope.Values().MaxItr = {1, 1};
  // One iteration is too few from a flat start, and the empty callback shows that nobody has to
  // listen to the mode switches.
  EXPECT_NE(BPAFlatStart(*ps, {}), KySolutionSolved);
  ExpectSame(before, Save(*ps));
}

}  // namespace bpa_flat_start_test
}  // namespace ky
