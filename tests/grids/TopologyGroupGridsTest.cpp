// The subnet and superbus grids and the content grids of a chosen group: nothing before a
// group is given, the members of the group by kind, the display filter over the members, a
// group freed by a rebuild dropped, and the height of the upper part of the window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/TopologyOptions.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/TopologyGroupGrids.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"

namespace ky::case_grid_test {
namespace {

// Nodes 1 and 2 joined by a closed breaker with a generator at 1 and a load at 2; node 3 behind
// an open breaker from 2 (a subnet holds it, a superbus does not); a line from 2 to node 4,
// which has no devices.
class TopologyGroupGridsTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    ps_ = std::make_unique<TOPFSystem>("Breakers");
    for (int n = 1; n <= 4; ++n) test::AddTestBus(*ps_, n, test::TTestBus().InArea(1));
    auto* gen = new TGen("1", Bus(1), nullptr, 1, 0, 1, -1, 1, 1.0F, 0, 0.5F);
    ps_->InsertGen(gen);
    Bus(1)->GeneratorChain().push_back(gen);
    for (int n : {2}) Bus(n)->LoadChain().push_back(new TBusLoad("1", 1, Bus(n), 1, 1, 0.2F, 0.0F, 0, 0, 0, 0, 1, 1));
    Branch(1, 2, 1, KyBranchDeviceBreaker);
    Branch(2, 3, 0, KyBranchDeviceBreaker);
    Branch(2, 4, 1, KyBranchDeviceLine)->SetX(0.1);
    ps_->RebuildBranchList(false);
    TTesSolutionOptions::setSEOUseConsolidation(true);
    ps_->DetermineTopologyGroups(false, false);
  }
  void TearDown() override {
    TTesSolutionOptions::setSEOUseConsolidation(false);
    CaseGridTest::TearDown();
  }
  TTRLine* Branch(int from, int to, int status, std::uint8_t type) {
    auto* branch = new TTRLine(Bus(from), Bus(to), "1", static_cast<std::uint8_t>(status), type);
    EXPECT_TRUE(ps_->InsertBranch(branch));
    return branch;
  }
  TTopologyGroup* SubnetOf(int bus) { return ps_->Subnets().GroupOf(Bus(bus)); }
};

TEST_F(TopologyGroupGridsTest, ContentGridsShowTheMembersOfTheGivenGroupOnly) {
  auto subnets = Make<TKySubnetStringGrid>(ps_.get());
  auto buses = Make<TKyBusTopologyGroupStringGrid>(ps_.get());
  auto gens = Make<TKyGenTopologyGroupStringGrid>(ps_.get());
  auto loads = Make<TKyLoadTopologyGroupStringGrid>(ps_.get());
  auto shunts = Make<TKySSTopologyGroupStringGrid>(ps_.get());
  auto branches = Make<TKyBranchTopologyGroupStringGrid>(ps_.get());
  ASSERT_EQ(subnets->RecordCount(), ps_->Subnets().Count());
  ASSERT_NE(SubnetOf(1), nullptr);
  ASSERT_EQ(SubnetOf(1), SubnetOf(2));
  ASSERT_EQ(SubnetOf(1), SubnetOf(3));
  ASSERT_NE(SubnetOf(4), nullptr);
  ASSERT_NE(SubnetOf(4), SubnetOf(1));
  struct TContent {
    TKyStringGrid* Grid;
    std::function<void(TTopologyGroup*)> Set;
    int OfTriple;  // rows for the subnet of 1, 2 and 3
    int OfSingle;  // rows for the subnet of bus 4 alone
  };
  const TContent contents[] = {
      {buses.get(), [&](TTopologyGroup* g) { buses->SetGroup(g); }, 3, 1},
      {gens.get(), [&](TTopologyGroup* g) { gens->SetGroup(g); }, 1, 0},
      {loads.get(), [&](TTopologyGroup* g) { loads->SetGroup(g); }, 1, 0},
      {shunts.get(), [&](TTopologyGroup* g) { shunts->SetGroup(g); }, 0, 0},
      {branches.get(), [&](TTopologyGroup* g) { branches->SetGroup(g); }, 2, 0},
  };
  // Before any group every content grid is empty.
  for (const TContent& c : contents) EXPECT_EQ(c.Grid->RecordCount(), 0);
  // The selection in the group grid hands its group over.
  TTopologyGroup* selected = nullptr;
  subnets->GroupSelected = [&](TTopologyGroup* g) { selected = g; };
  subnets->SelectCell(1, subnets->FindRecordRow(SubnetOf(4)));
  EXPECT_EQ(selected, SubnetOf(4));
  for (const auto& [group, single] : {std::pair{SubnetOf(1), false}, std::pair{SubnetOf(4), true}})
    for (const TContent& c : contents) {
      c.Set(group);
      c.Grid->RefreshData();
      EXPECT_EQ(c.Grid->RecordCount(), single ? c.OfSingle : c.OfTriple) << c.Grid->PasteID() << " " << single;
    }
  // The display filter hides members of hidden areas.
  buses->SetGroup(SubnetOf(1));
  buses->SetUseAreaZoneFilter(true, false);
  ps_->GetAreaByNumber(1)->SetDisplayFilter(false);
  buses->MarkRecordsChanged();
  buses->RefreshData();
  EXPECT_EQ(buses->RecordCount(), 0);
  ps_->GetAreaByNumber(1)->SetDisplayFilter(true);
  // A rebuild frees the groups: the grids drop theirs and show nothing.
  loads->SetGroup(SubnetOf(1));
  ps_->Subnets().Clear();
  EXPECT_EQ(loads->Group(), nullptr);
  loads->RefreshData();
  EXPECT_EQ(loads->RecordCount(), 0);
}

// The mapping views of the topology dialog: the contingency view keeps the breaker that a
// contingency opens apart unless incremental processing is used; the saved consolidated case
// with its contingencies keeps the devices of skipped contingencies too and gives the skip
// flags back.
TEST_F(TopologyGroupGridsTest, MappingViewsPreserveTheDevicesTheirContingenciesNeed) {
  std::string message;
  std::unique_ptr<TCTGElement> action;
  ASSERT_TRUE(ParseAction(TCTGElementClassKind::Contingency, *ps_, "BRANCH 1 2 1 OPEN", false, message, action)) << message;
  TCtgRec* ctg = ps_->CTGSet().Add(std::make_unique<TCtgRec>("C1", ps_.get()));
  ctg->Actions().Append(std::move(action));
  struct TRow {
    int View;
    bool Incremental;
    bool SaveContingencies;
    bool Skipped;
    bool Apart;  // nodes 1 and 2 in superbuses of their own
  };
  for (const TRow& row : {TRow{KyMappingPowerFlow, false, false, false, false},
                          TRow{KyMappingContingency, false, false, false, true},
                          TRow{KyMappingContingency, true, false, false, false},
                          TRow{KyMappingContingency, false, false, true, false},
                          TRow{KyMappingSavedCase, false, true, true, true},
                          TRow{KyMappingSavedCase, false, false, false, false}}) {
    SCOPED_TRACE(row.View * 100 + row.Incremental * 10 + row.Skipped);
    TCTGOptions::setRTCTGAnaMode(row.Incremental);
    TopologyProcessingOptions().SetSavePreservesCB(row.SaveContingencies);
    ctg->SetSkip(row.Skipped);
    KyRebuildTopologyForMappingView(*ps_, row.View);
    EXPECT_EQ(ps_->Superbuses().GroupOf(Bus(1)) != ps_->Superbuses().GroupOf(Bus(2)), row.Apart);
    EXPECT_EQ(ctg->GetSkip(), row.Skipped);
  }
  TCTGOptions::setRTCTGAnaMode(false);
  TopologyProcessingOptions().Reset();
}

TEST(TopologyUpperHeightTest, FortyPercentUntilTheSplitterSetsAShare) {
  struct TCase {
    int Client, Upper, Lower, Splitter, Expected;
  };
  for (const TCase& c : {TCase{500, 0, 0, 4, 200}, TCase{501, 0, 300, 4, 200}, TCase{1000, 96, 400, 4, 192},
                         TCase{250, 300, 196, 4, 150}})
    EXPECT_EQ(KyTopologyUpperHeight(c.Client, c.Upper, c.Lower, c.Splitter), c.Expected) << c.Client << " " << c.Upper;
}

}  // namespace
}  // namespace ky::case_grid_test
