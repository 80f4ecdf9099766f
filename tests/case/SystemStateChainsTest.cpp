// State snapshots of cases without some element kinds, and of a consolidated case whose
// buses merged into another one keep their own records.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Island.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace system_state_chains_test {

// A case without generators, DC lines or super areas: empty records for those kinds, the
// rest comes back.
TEST(SystemStateChainsTest, KindsACaseLacksGiveEmptyRecords) {
  TOPFSystem ps("Bare");
  for (int n : {1, 2}) test::AddTestBus(ps, n, test::TTestBus().AtVoltage(1.0 + 0.01 * n, 0));
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  TSystemState state(ps, true);
  EXPECT_TRUE(state.GenStates().empty());
  state.Capture(true, false);
  ps.GetBusByNumber(2)->SetVoltPolar(0.5, 0.1);
  ps.FirstBranch()->SetStatus(0);
  state.Restore(true, true, true);
  EXPECT_EQ(ps.GetBusByNumber(2)->GetVoltPU(), 1.02);
  EXPECT_EQ(ps.GetBusByNumber(2)->GetAngleRad(), 0.0);
  EXPECT_FALSE(ps.FirstBranch()->IsOpen());
  EXPECT_EQ(ps.GenCount(), 0);
}

// Every restore writes the voltage of the latest capture, its rectangular parts the bus's own
// polar setter's: a capture taken again after a restore, and a restore repeated, put back
// that capture's voltage and no earlier one's.
TEST(SystemStateChainsTest, ARestoreWritesTheLatestCapturesRectangularParts) {
  TOPFSystem ps("Rect");
  for (int n : {1, 2}) test::AddTestBus(ps, n, test::TTestBus().AtVoltage(1.0 + 0.01 * n, 0));
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  TBus* bus = ps.GetBusByNumber(2);
  TSystemState state(ps, true);
  const auto expectRestored = [&](double v, double a) {
    bus->SetVoltRect(0.3, -0.4);
    state.Restore(true, true, true);
    TBus polar(nullptr, "x", 9, 1, 1, KyBusTypeLoad, 1.0, 0.0, 100.0F, 0.0F, 0.0F);
    polar.SetVoltPolar(v, a);
    EXPECT_EQ(bus->GetVoltPU(), v);
    EXPECT_EQ(bus->GetAngleRad(), a);
    EXPECT_EQ(bus->GetBusE(), polar.GetBusE());
    EXPECT_EQ(bus->GetBusF(), polar.GetBusF());
  };
  bus->SetVoltPolar(0.97, 0.3);
  state.Capture(true, false);
  expectRestored(0.97, 0.3);
  expectRestored(0.97, 0.3);
  bus->SetVoltPolar(1.04, -0.7);
  state.Capture(true, false);
  expectRestored(1.04, -0.7);
}

// A restore puts back the marginal costs of the capture whichever of the three an analysis
// moved since, and those of a capture that held some.
TEST(SystemStateChainsTest, ARestorePutsBackEachMarginalCost) {
  TOPFSystem ps("Prices");
  for (int n : {1, 2}) test::AddTestBus(ps, n, test::TTestBus().AtVoltage(1.0, 0));
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  TBus* bus = ps.GetBusByNumber(2);
  TSystemState state(ps, true);
  for (const auto& [mw, mvar, volt] : {std::tuple{0.0, 0.0, 0.0}, std::tuple{21.5, -3.0, 0.25}}) {
    bus->SetMarginalCosts(mw, mvar, volt);
    state.Capture(true, false);
    for (int moved = 0; moved < 3; ++moved) {
      SCOPED_TRACE(moved);
      bus->SetMarginalCosts(mw + (moved == 0 ? 7 : 0), mvar + (moved == 1 ? 7 : 0), volt + (moved == 2 ? 7 : 0));
      state.Restore(true, true, true);
      EXPECT_EQ(bus->GetMCMW(), mw);
      EXPECT_EQ(bus->GetMCMvar(), mvar);
      EXPECT_EQ(bus->GetMCVolt(), volt);
    }
  }
}

// A bus consolidation took out, without an island and captured so, counts as a change of
// the island structure: the restore determines the islands again. Without such a bus the
// islands stay.
TEST(SystemStateChainsTest, AConsolidatedAwayBusWithoutIslandRerunsTheIslandSearch) {
  for (bool consolidate : {false, true}) {
    TTesSolutionOptions::setSEOUseConsolidation(true);
    TOPFSystem ps("Breakers");
    for (int n : {1, 2, 3}) test::AddTestBus(ps, n, test::TTestBus().OfType(n == 1 ? 3 : 0));
    test::AddTestGen(ps, ps.GetBusByNumber(1), "1", 0.5F);
    ps.InsertBranch(new TTRLine(ps.GetBusByNumber(1), ps.GetBusByNumber(2), "1", 1, KyBranchDeviceBreaker));
    test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(3), 0.1);
    ps.RebuildBranchList(false);
    if (consolidate) ps.Consolidate(false);
    ps.DetermineIslands(true, true);
    ASSERT_EQ(ps.RemovedBuses().size(), consolidate ? 1U : 0U);
    if (consolidate) ps.RemovedBuses().front()->SetIsland(nullptr);
    TSystemState state(ps, false);
    state.Capture(false, false);
    TIsland* island = ps.GetBusByNumber(3)->GetIsland();
    ASSERT_TRUE(island);
    island->AGCWarningGiven = true;  // a mark only the present island object carries
    state.Restore(false, false, false);
    ASSERT_TRUE(ps.GetBusByNumber(3)->GetIsland());
    EXPECT_EQ(ps.GetBusByNumber(3)->GetIsland()->AGCWarningGiven, !consolidate) << consolidate;
    if (consolidate) ps.Expand(false);
    TTesSolutionOptions::setSEOUseConsolidation(false);
  }
}

// A state captured again holds the blocks of its last capture, however many the shunt had at
// the one before, and its restore gives back exactly those.
TEST(SystemStateChainsTest, ARecaptureHoldsTheShuntBlocksOfTheLastCapture) {
  TOPFSystem ps("Shunt");
  TBus* bus = test::AddTestBus(ps, 1, test::TTestBus().OfType(3));
  test::AddTestGen(ps, bus, "1", 0.5F);
  auto* shunt = new TSwitchedSHunt(bus, bus, 1, 0, 1, 1.1F, 0.9F, 0, {}, {}, false, "1", 0, 0, 0, 0);
  TSwitchedShuntList(*bus).AddShunt(shunt);
  const std::vector<TSwitchedShuntBlock> three{{1, 0.1F}, {2, 0.2F}, {3, 0.3F}};
  const std::vector<TSwitchedShuntBlock> one{{4, 0.5F}};
  const std::vector<TSwitchedShuntBlock> two{{1, -0.1F}, {2, 0.25F}};
  TSystemState state(ps, false);
  for (const auto& [captured, after] : {std::pair{three, one}, std::pair{one, two}, std::pair{two, three}}) {
    shunt->SetBlocks(captured);
    state.Capture(false, false);
    shunt->SetBlocks(after);
    state.Restore(false, false, false);
    EXPECT_EQ(shunt->GetBlocks(), captured) << captured.size();
  }
}

// The marginal costs come back from the latest capture: a bus that held analysis values gets
// its own bit for bit, a bus that held none gets the default 0 and is left without a record;
// the branch's tap and phase come back as the branch held them.
TEST(SystemStateChainsTest, MarginalCostsAndBranchValuesComeBackFromTheLatestCapture) {
  TOPFSystem ps("Costs");
  for (int n : {1, 2, 3}) test::AddTestBus(ps, n, test::TTestBus().AtVoltage(1.0, 0));
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.1);
  TBus* priced = ps.GetBusByNumber(2);
  TBus* plain = ps.GetBusByNumber(3);
  TTRLine* line = ps.FirstBranch();
  using TCosts = std::array<double, 3>;
  const auto costs = [](const TBus* bus) { return TCosts{bus->GetMCMW(), bus->GetMCMvar(), bus->GetMCVolt()}; };
  const TCosts own{1.0 / 3.0, -2.5e-7, -0.0};
  priced->SetMarginalCosts(own[0], own[1], own[2]);
  line->SetTap(1.0 / 3.0 + 1.0);
  line->SetPhase(-0.1);
  const double tap = line->GetTap(), phase = line->GetPhase();
  TSystemState state(ps, true);
  state.Capture(true, false);
  priced->SetMarginalCosts(9, 9, 9);
  plain->SetMarginalCosts(4, 5, 6);
  line->SetTap(0.9);
  line->SetPhase(0.2);
  state.Restore(true, true, true);
  EXPECT_EQ(costs(priced), own);
  EXPECT_TRUE(std::signbit(priced->GetMCVolt()));
  EXPECT_EQ(costs(plain), (TCosts{0, 0, 0}));
  EXPECT_EQ(line->GetTap(), tap);
  EXPECT_EQ(line->GetPhase(), phase);
  // Captured again with the costs moved to the other bus: each restore gives this capture's.
  ps.GetBusByNumber(1)->SetMarginalCosts(0, 0, 0);
  EXPECT_FALSE(ps.GetBusByNumber(1)->HoldsAnalysisValues());
  plain->SetMarginalCosts(2.0 / 3.0, 1e300, 5);
  priced->SetMarginalCosts(0, 0, 0);
  state.Capture(true, false);
  plain->SetMarginalCosts(1, 1, 1);
  priced->SetMarginalCosts(1, 1, 1);
  ps.GetBusByNumber(1)->SetMarginalCosts(1, 1, 1);
  state.Restore(true, true, true);
  EXPECT_EQ(costs(plain), (TCosts{2.0 / 3.0, 1e300, 5}));
  EXPECT_EQ(costs(priced), (TCosts{0, 0, 0}));
  EXPECT_EQ(costs(ps.GetBusByNumber(1)), (TCosts{0, 0, 0}));
}

}  // namespace system_state_chains_test
}  // namespace ky
