// The LP OPF on a case whose buses are split into nodes joined by breakers: with the solution
// option to consolidate, the run works on the consolidated case and gives the optimum and the
// prices of the same case merged by hand, prices every node as its bus, and leaves the case
// as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFTestSupport.h"
#include "script/OPFNineBusCase.h"
#include "case/OPFSolutionSummary.h"
#include "case/OPFSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace opf_topology_test {

// Bus 5 split: node 5005 (tied to bus 5 by a closed breaker) takes its load and the end of
// line 5-6.
void SplitBusFive(TPowerSystem& ps) {
  TBus* five = ps.GetBusByNumber(5);
  auto* node = new TBus(&ps, "NODE5005", 5005, five->GetAreaNum(), five->GetZoneNum(), KyBusTypeLoad, 1.0, 0.0,
                        five->GetNomVolt(), 0, 0);
  ps.InsertBus(node, true);
  node = ps.GetBusByNumber(5005);
  ASSERT_TRUE(ps.InsertBranch(new TTRLine(five, node, "1", 1, KyBranchDeviceBreaker)));
  ASSERT_FALSE(five->LoadChain().empty());
  ASSERT_TRUE(ps.MoveLoad(node, five->LoadChain().front(), false));
  TTRLine* line = five->FindBranch(ps.GetBusByNumber(6), "1");
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(ps.MoveBranchEnds(line, line->GetFromBus() == five ? node : line->GetFromBus(),
                                line->GetToBus() == five ? node : line->GetToBus(), "1"));
  ps.RebuildBranchList(false);
}

// What the case is made of: buses by table order, branches with their ends, loads and units
// with their buses.
std::vector<std::string> Topology(TPowerSystem& ps) {
  std::vector<std::string> out;
  for (TBus* bus : ps.Buses()) {
    out.push_back("bus " + std::to_string(bus->GetBusNum()));
    for (const TBusLoad* load : bus->LoadChain()) out.push_back(" load " + load->GetID());
    for (const TGen* gen : bus->Generators()) out.push_back(" gen " + gen->GetID());
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    out.push_back("branch " + std::to_string(b->GetFromBus()->GetBusNum()) + "-" +
                  std::to_string(b->GetToBus()->GetBusNum()) + " " + b->GetCircuit() +
                  (b->IsClosed() ? " closed" : " open"));
  return out;
}

class OPFTopologyTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(test::kNineBusCase)) GTEST_SKIP() << "no shared case data";
    std::string m;
    TOPFOptions::setOPF_GenCostModel(2, m);
    TOPFOptions::setOPF_MWPerSegment(1, m);
    TTesSolutionDefaults& o = scope_.Values();
    o.DCPFMode = DC();
    o.SEOUseConsolidation = true;
  }
  bool DC() const { return GetParam(); }

  test::TOPFOptionScope options_;
  TSolutionOptionsScope scope_;
};

TEST_P(OPFTopologyTest, ASplitBusGivesTheOptimumAndPricesOfTheMergedCase) {
  TOPFSystem merged("Merged");
  TOPFSystem split("Split");
  ASSERT_TRUE(test::ReadNineBusOPFCase(merged, !DC()));
  ASSERT_TRUE(test::ReadNineBusOPFCase(split, !DC()));
  SplitBusFive(split);
  const std::vector<std::string> before = Topology(split);
  ASSERT_TRUE(SolveLPOPF(merged, KyOPFMethodPrimal, false, false)) << merged.OPFSummary().Status;
  ASSERT_TRUE(SolveLPOPF(split, KyOPFMethodPrimal, false, false)) << split.OPFSummary().Status;

  // The optimum of the merged case, with line 5-6 (5005-6) binding.
  const double tolerance = DC() ? 1e-6 : 1e-3;
  EXPECT_NEAR(split.OPFSummary().CostFunction[1], merged.OPFSummary().CostFunction[1], tolerance);
  for (const int bus : {1, 2, 3}) {
    const TGen* a = merged.GetGenByBusAndID(bus, "1");
    const TGen* b = split.GetGenByBusAndID(bus, "1");
    EXPECT_NEAR(b->GetMW(false), a->GetMW(false), tolerance) << "unit at bus " << bus;
  }
  TTRLine* line = split.GetBusByNumber(5005)->FindBranch(split.GetBusByNumber(6), "1");
  ASSERT_NE(line, nullptr);
  EXPECT_NE(line->GetOPFFlags() & KyBranchOPFBinding, 0);
  EXPECT_GT(line->GetMVAMarginalCost(), 1);

  // Every bus priced as in the merged case; the node as its bus.
  double spread = 0;
  for (const TBus* bus : merged.Buses()) {
    const TBus* same = split.GetBusByNumber(bus->GetBusNum());
    ASSERT_NE(same, nullptr);
    EXPECT_NEAR(same->GetMCMW(), bus->GetMCMW(), DC() ? 1e-6 : 1e-2) << "bus " << bus->GetBusNum();
    EXPECT_NEAR(same->GetMWMCCongestion(), bus->GetMWMCCongestion(), DC() ? 1e-5 : 1e-2) << "bus " << bus->GetBusNum();
    EXPECT_EQ(same->GetMarginalCostFlags(), bus->GetMarginalCostFlags()) << "bus " << bus->GetBusNum();
    spread = std::max(spread, std::abs(bus->GetMCMW() - merged.GetBusByNumber(1)->GetMCMW()));
  }
  EXPECT_GT(spread, 1);
  const TBus* node = split.GetBusByNumber(5005);
  const TBus* five = split.GetBusByNumber(5);
  EXPECT_DOUBLE_EQ(node->GetMCMW(), five->GetMCMW());
  EXPECT_FLOAT_EQ(node->GetMWMCEnergy(), five->GetMWMCEnergy());
  EXPECT_FLOAT_EQ(node->GetMWMCCongestion(), five->GetMWMCCongestion());
  EXPECT_FLOAT_EQ(node->GetMWMCLosses(), five->GetMWMCLosses());
  EXPECT_EQ(node->GetMarginalCostFlags(), five->GetMarginalCostFlags());
  EXPECT_TRUE(node->HasMarginalCost());

  // The case is as it was: expanded, every node, branch, load and unit where it stood.
  EXPECT_EQ(split.GetConsolidationState(), 0);
  EXPECT_EQ(split.GetConsolidationLevel(), 0);
  EXPECT_EQ(Topology(split), before);
  EXPECT_EQ(split.GetBusByNumber(5005)->LoadChain().size(), 1U);

  // Prices asked for again afterwards (as the price grids do) come from the same
  // consolidated rows, and the case is expanded again.
  const double price = node->GetMCMW();
  ASSERT_TRUE(KyOPFCalculateMarginalCosts(split, true, true));
  EXPECT_NEAR(split.GetBusByNumber(5005)->GetMCMW(), price, 1e-9);
  EXPECT_EQ(split.GetConsolidationState(), 0);
  EXPECT_EQ(Topology(split), before);
}

INSTANTIATE_TEST_SUITE_P(DCAndAC, OPFTopologyTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "DC" : "AC"; });

}  // namespace opf_topology_test
}  // namespace ky
