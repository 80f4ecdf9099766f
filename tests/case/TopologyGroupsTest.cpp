#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "case/OPFSystem.h"
#include "case/TopologyGroups.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "support/EdgeCases.h"
#include "support/TopologyGroupCase.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace topology_groups_test {

using test::BranchText;
using test::GroupsOf;
using test::OneAndManyBusCase;
using test::TCaseImage;

std::vector<int> Numbers(const TTopologyGroup* g) {
  std::vector<int> numbers;
  for (const TBus* bus : g->Buses()) numbers.push_back(bus->GetBusNum());
  return numbers;
}

// A breaker-level case. Area 1: nodes 1 and 2 joined by a pair of closed breakers, node 3 a
// dead-end node behind an open breaker from 2, a line from 2 to 4, nodes 4, 5 and 6 in a
// loop of closed breakers; generators "1" at 1, 4 and 5 (5's regulating 6), loads at 2 and
// 6. Area 2: node 7 with a load, tied to 6 by a closed breaker (an area tie stays explicit).
class BreakerLevelCase : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetKyLogSink(&log_);
    for (int n = 1; n <= 6; ++n) test::AddTestBus(ps_, n, test::TTestBus().InArea(1));
    test::AddTestBus(ps_, 7, test::TTestBus().InArea(2));
    Gen(1, nullptr, 0.5F);
    Gen(4, nullptr, 0.4F);
    Gen(5, Bus(6), 0.3F);
    Load(2, 0.2F);
    Load(6, 0.3F);
    Load(7, 0.1F);
    Branch(1, 2, "1", 1, KyBranchDeviceBreaker);
    Branch(1, 2, "2", 1, KyBranchDeviceBreaker);
    Branch(2, 3, "1", 0, KyBranchDeviceBreaker);
    Branch(2, 4, "1", 1, KyBranchDeviceLine)->SetX(0.1);
    Branch(4, 5, "1", 1, KyBranchDeviceBreaker);
    Branch(5, 6, "1", 1, KyBranchDeviceBreaker);
    Branch(6, 4, "1", 1, KyBranchDeviceBreaker);
    Branch(6, 7, "1", 1, KyBranchDeviceBreaker);
    ps_.RebuildBranchList(false);
    TTesSolutionOptions::setSEOUseConsolidation(true);
  }
  void TearDown() override {
    TTesSolutionOptions::setSEOUseConsolidation(false);
    SetKyLogSink(previous_);
  }
  TBus* Bus(int n) const { return ps_.GetBusByNumber(n); }
  void Gen(int bus, TBus* regBus, float mw) {
    auto* gen = new TGen("1", Bus(bus), regBus, 1, 0, 1, -1, 1, 1.0F, 0, mw);
    ps_.InsertGen(gen);
    Bus(bus)->GeneratorChain().push_back(gen);
  }
  void Load(int bus, float mw) {
    Bus(bus)->LoadChain().push_back(new TBusLoad("1", 1, Bus(bus), 1, 1, mw, 0.0F, 0, 0, 0, 0, 1, 1));
  }
  TTRLine* Branch(int from, int to, const std::string& circuit, int status, std::uint8_t type) {
    auto* branch = new TTRLine(Bus(from), Bus(to), circuit, static_cast<std::uint8_t>(status), type);
    EXPECT_TRUE(ps_.InsertBranch(branch));
    return branch;
  }

  TOPFSystem ps_{"Breakers"};
  test::TRecordingLog log_;
  IKyLogSink* previous_ = nullptr;
 public:
  void SubnetsAndSuperbusesOfTheBreakerLevelCase();
  void ConsolidationAndExpansionRestoreEveryDevice();
  void ANonRebuildingPassFilesEveryBranchOncePerList();
  void MeasuredVoltagesSpreadOverTheirSuperbus();
  void EveryBusAnswersTheGroupThatHoldsIt();
};

void BreakerLevelCase::SubnetsAndSuperbusesOfTheBreakerLevelCase() {
  ps_.DetermineTopologyGroups(false, false);
  const TSubnetList& subnets = ps_.Subnets();
  const TSuperbusList& superbuses = ps_.Superbuses();
  ASSERT_EQ(subnets.Count(), 3);
  ASSERT_EQ(superbuses.Count(), 3);
  EXPECT_EQ(Numbers(subnets.Items(0)), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Numbers(subnets.Items(1)), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(Numbers(subnets.Items(2)), (std::vector<int>{7}));
  // The dead-end node joins the superbus over its open breaker but is not its primary bus.
  EXPECT_EQ(Numbers(superbuses.Items(0)), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(superbuses.Items(0)->GetPrimaryBus(), Bus(1));
  EXPECT_EQ(Numbers(superbuses.Items(1)), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(superbuses.GroupOf(Bus(7))->Buses().size(), 1U);  // the area tie joins nothing
  // Internal and boundary branches.
  EXPECT_EQ(superbuses.Items(0)->InternalBranches().size(), 3U);
  EXPECT_EQ(superbuses.Items(1)->InternalBranches().size(), 3U);
  EXPECT_EQ(superbuses.Items(1)->BoundaryBranches().size(), 2U);  // the line to 2 and the tie

  // The fields of the first subnet: three breakers, one open.
  const TSubnet* s = subnets.Items(0);
  EXPECT_EQ(s->SGGetField(KyFieldTGNumOCBs, 0, 0, 0, 0), "1");
  bool valid = false;
  EXPECT_EQ(s->SGGetValue(KyFieldTGNumOCBs, 0, 0, valid), 2);
  EXPECT_EQ(s->SGGetField(KyFieldTGNumCBs, 0, 0, 0, 0), "3");
  EXPECT_EQ(s->SGGetField(KyFieldTGNumNodes, 0, 0, 0, 0), "3");
  EXPECT_EQ(s->SGGetField(KyFieldTGNumNodes, 1, 0, 0, 0), "1");
  EXPECT_EQ(s->SGGetField(KyFieldTGNodes, 0, 0, 0, 0), "1-3");
  EXPECT_EQ(s->SGGetField(KyFieldTGNodes, 1, 0, 0, 0), "1");
  EXPECT_EQ(s->SGGetField(KyFieldTGPrimaryNode, 0, 0, 0, 0), "1");
  EXPECT_EQ(s->SGGetField(KyFieldTGTopologyStatus, 0, 0, 0, 0), "Not Processed");
  EXPECT_EQ(s->SGGetField(KyFieldTGPUVolt, 0, 0, 0, 0), "  1.0000");
  // Bus fields: the summed loads (MW in the display base) and the most common area.
  EXPECT_NEAR(static_cast<double>(superbuses.Items(1)->SGGetValue(12, 0, 0, valid)), 30.0, 1e-4);
  EXPECT_TRUE(valid);
  EXPECT_EQ(s->SGGetField(33, 0, 0, 0, 0), "1");
  EXPECT_EQ(s->whoAmI(1, 0), Bus(1)->whoAmI(1, 0));
  // Captions: subnets offer location 1 of the count and member fields, superbuses do not.
  int highest = 0;
  EXPECT_EQ(TSubnet::StaticClass().SGGetFieldAvail(KyFieldTGNumNodes, 1, highest, nullptr), u"Number of SuperBuses");
  EXPECT_EQ(TSuperbus::StaticClass().SGGetFieldAvail(KyFieldTGNumNodes, 1, highest, nullptr), u"");
  EXPECT_EQ(TSuperbus::StaticClass().SGGetColHeader(KyFieldTGNumOCBs, 0, nullptr), u"# Open CBs ");
  EXPECT_EQ(TSuperbus::StaticClass().sgGetFieldDescription(33, 0), u"Most Common Area Number in the Superbus");
  EXPECT_EQ(TSuperbus::StaticClass().objectPathPretty(), u"Topology");
}

// Everything consolidation may change, as plain values.
using TImage = std::tuple<std::vector<std::tuple<int, int>>,                     // bus, slot
                          std::vector<std::tuple<int, std::string, int>>,       // gen: bus, ID, regulated bus
                          std::vector<std::vector<std::string>>,                // gen IDs per bus
                          std::vector<std::vector<const TBusLoad*>>,            // loads per bus
                          std::vector<std::tuple<int, int, std::string>>>;      // branches

TImage Image(const TPowerSystem& ps) {
  TImage image;
  for (const TBus* bus : ps.Buses()) {
    std::get<0>(image).emplace_back(bus->GetBusNum(), bus->GetTableIndex());
    std::vector<std::string> ids;
    for (const TGen* gen : bus->Generators()) ids.push_back(gen->GetID());
    std::get<2>(image).push_back(ids);
    std::get<3>(image).emplace_back(bus->Loads().begin(), bus->Loads().end());
  }
  for (const TGen* gen : ps.Gens())
    std::get<1>(image).emplace_back(gen->GetBusNumber(), gen->GetID(), gen->GetRegBus() ? gen->GetRegBus()->GetBusNum() : 0);
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    std::get<4>(image).emplace_back(b->GetFromBus()->GetBusNum(), b->GetToBus()->GetBusNum(), b->GetCircuit());
  return image;
}

void BreakerLevelCase::ConsolidationAndExpansionRestoreEveryDevice() {
  const TImage before = Image(ps_);
  ps_.Consolidate(false);
  std::vector<int> buses;
  for (const TBus* bus : ps_.Buses()) buses.push_back(bus->GetBusNum());
  EXPECT_EQ(buses, (std::vector<int>{1, 4, 7}));
  // Node 5's generator "1" clashes with node 4's and takes another ID; it regulates the
  // primary bus of node 6.
  ASSERT_EQ(Bus(4)->Generators().size(), 2U);
  EXPECT_NE(Bus(4)->Generators()[0]->GetID(), Bus(4)->Generators()[1]->GetID());
  for (const TGen* gen : Bus(4)->Generators()) EXPECT_TRUE(!gen->GetRegBus() || gen->GetRegBus() == Bus(4));
  EXPECT_EQ(ps_.Subnets().Items(0)->SGGetField(KyFieldTGConsolidated, 0, 0, 0, 0), "YES");
  // A subnet that incremental processing expanded again reads "NO ".
  ps_.Subnets().Items(1)->SetConsolidationState(KyTopologyExpanded);
  EXPECT_EQ(ps_.Subnets().Items(1)->SGGetField(KyFieldTGConsolidated, 0, 0, 0, 0), "NO ");
  ps_.Subnets().Items(1)->SetConsolidationState(KyTopologyConsolidated);
  ps_.Expand(false);
  EXPECT_TRUE(Image(ps_) == before);
  EXPECT_EQ(ps_.Subnets().Items(0)->SGGetField(KyFieldTGConsolidated, 0, 0, 0, 0), "NO ");
}

void BreakerLevelCase::ANonRebuildingPassFilesEveryBranchOncePerList() {
  ps_.Consolidate(false);
  // One of the breaker pair opens: its subnet is processed again.
  TTRLine* breaker = ps_.Subnets().Items(0)->InternalBranches().front();
  breaker->SetOpen();
  breaker->SetStatusChangedMark(true);
  ps_.IncrementalTopologyProcessing(false, true);
  const TSuperbusList& superbuses = ps_.Superbuses();
  for (int i = 0; i < superbuses.Count(); ++i) {
    const TSuperbus* g = superbuses.Items(i);
    for (const std::span<TTRLine* const> list : {g->InternalBranches(), g->BoundaryBranches()})
      for (const TTRLine* b : list) EXPECT_EQ(std::count(list.begin(), list.end(), b), 1) << g->whoAmI(1, 0);
  }
  EXPECT_EQ(superbuses.GroupOf(Bus(1))->InternalBranches().size(), 3U);
  ps_.Expand(false);
}

void BreakerLevelCase::MeasuredVoltagesSpreadOverTheirSuperbus() {
  ps_.DetermineTopologyGroups(false, false);
  Bus(5)->SetVoltPolar(1.02, 0.1);
  Bus(5)->SetVoltageEntered(true);
  Bus(6)->SetVoltPolar(0.99, 0.05);
  Bus(6)->SetVoltageEntered(true);
  PropagateMeasuredVoltages(ps_, true, false);
  const TSuperbus* g = ps_.Superbuses().GroupOf(Bus(4));
  EXPECT_DOUBLE_EQ(g->GetVoltage(), 1.02);
  EXPECT_NEAR(g->GetAngleDeg(), 0.1 * 180 / 3.141592653589793, 1e-12);
  EXPECT_DOUBLE_EQ(Bus(4)->GetVoltPU(), 1.02);
  EXPECT_DOUBLE_EQ(Bus(4)->GetAngleRad(), 0.0);  // angles stay with the angle option off
  EXPECT_DOUBLE_EQ(Bus(6)->GetVoltPU(), 0.99);   // a measured member keeps its own
  PropagateMeasuredVoltages(ps_, false, true);
  EXPECT_DOUBLE_EQ(Bus(4)->GetAngleRad(), 0.1);
}

// A list answers a bus's group from the bus's own link: after a removal, a new pass and a
// clearing every bus answers the group of the list that holds it, or none.
void BreakerLevelCase::EveryBusAnswersTheGroupThatHoldsIt() {
  const auto heldAsAnswered = [this](const auto& list) {
    int held = 0;
    for (int n = 1; n <= 7; ++n) {
      const auto* group = list.GroupOf(Bus(n));
      bool inList = false;
      for (int k = 0; k < list.Count(); ++k) {
        const auto& members = list.Items(k)->Buses();
        if (std::find(members.begin(), members.end(), Bus(n)) == members.end()) continue;
        EXPECT_EQ(group, list.Items(k)) << "bus " << n;
        inList = true;
      }
      if (!inList) {
        EXPECT_EQ(group, nullptr) << "bus " << n;
      }
      held += inList ? 1 : 0;
    }
    return held;
  };
  ps_.DetermineTopologyGroups(false, false);
  EXPECT_EQ(heldAsAnswered(ps_.Subnets()), 7);
  EXPECT_EQ(heldAsAnswered(ps_.Superbuses()), 7);
  ps_.Superbuses().Remove(ps_.Superbuses().GroupOf(Bus(4)));
  ps_.Subnets().Remove(ps_.Subnets().GroupOf(Bus(1)));
  EXPECT_EQ(heldAsAnswered(ps_.Superbuses()), 4);
  EXPECT_EQ(heldAsAnswered(ps_.Subnets()), 4);
  ps_.DetermineTopologyGroups(false, false);
  EXPECT_EQ(heldAsAnswered(ps_.Subnets()), 7);
  EXPECT_EQ(heldAsAnswered(ps_.Superbuses()), 7);
  ps_.Subnets().Clear();
  EXPECT_EQ(heldAsAnswered(ps_.Subnets()), 0);
  EXPECT_EQ(heldAsAnswered(ps_.Superbuses()), 7);
}

class BreakerLevelEdgeCases : public BreakerLevelCase, public ::testing::WithParamInterface<test::TEdgeCase<BreakerLevelCase>> {};

TEST_P(BreakerLevelEdgeCases, Holds) { (this->*GetParam().Check)(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, BreakerLevelEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCase<BreakerLevelCase>{"SubnetsAndSuperbusesOfTheBreakerLevelCase", &BreakerLevelCase::SubnetsAndSuperbusesOfTheBreakerLevelCase},
                                           test::TEdgeCase<BreakerLevelCase>{"ConsolidationAndExpansionRestoreEveryDevice", &BreakerLevelCase::ConsolidationAndExpansionRestoreEveryDevice},
                                           test::TEdgeCase<BreakerLevelCase>{"ANonRebuildingPassFilesEveryBranchOncePerList", &BreakerLevelCase::ANonRebuildingPassFilesEveryBranchOncePerList},
                                           test::TEdgeCase<BreakerLevelCase>{"MeasuredVoltagesSpreadOverTheirSuperbus", &BreakerLevelCase::MeasuredVoltagesSpreadOverTheirSuperbus},
                                           test::TEdgeCase<BreakerLevelCase>{"EveryBusAnswersTheGroupThatHoldsIt", &BreakerLevelCase::EveryBusAnswersTheGroupThatHoldsIt}),
                         test::EdgeCaseName<test::TEdgeCase<BreakerLevelCase>>);

// A square of closed breakers 11 - 12 - 13 - 14 - 11: 1 pu generated at 11 and consumed at
// 13 splits over the two equal paths.
void LoopFlowsSplitEquallyAndBalanceTheInjections() {
  TOPFSystem ps("Loop");
  for (int n = 11; n <= 15; ++n) test::AddTestBus(ps, n);
  auto bus = [&ps](int n) { return ps.GetBusByNumber(n); };
  auto* gen = new TGen("1", bus(11), nullptr, 1, 0, 2, -1, 1, 1.0F, 0, 1.0F);
  ps.InsertGen(gen);
  bus(11)->GeneratorChain().push_back(gen);
  bus(13)->LoadChain().push_back(new TBusLoad("1", 1, bus(13), 1, 1, 1.0F, 0.0F, 0, 0, 0, 0, 1, 1));
  std::map<std::pair<int, int>, TTRLine*> breakers;
  for (const auto& [from, to] : {std::pair{11, 12}, std::pair{12, 13}, std::pair{14, 13}, std::pair{11, 14}}) {
    auto* b = new TTRLine(bus(from), bus(to), "1", 1, KyBranchDeviceBreaker);
    ASSERT_TRUE(ps.InsertBranch(b));
    breakers[{from, to}] = b;
  }
  ps.DetermineTopologyGroups(false, false);
  ASSERT_EQ(ps.Superbuses().Count(), 2);  // the square, and bus 15 alone without devices
  ps.Superbuses().CalculateBreakerFlows(false);
  EXPECT_TRUE(ps.Superbuses().GroupOf(bus(15))->InternalBranches().empty());
  for (const auto& [ends, b] : breakers) {
    EXPECT_NEAR(b->GetStoredFlow(KyFlowMWFrom), 0.5, 1e-9) << ends.first << "-" << ends.second;
    EXPECT_NEAR(b->GetStoredFlow(KyFlowMWTo), -0.5, 1e-9);
  }
  // Each node's devices balance with its breakers.
  const double out11 = breakers[{11, 12}]->GetStoredFlow(KyFlowMWFrom) + breakers[{11, 14}]->GetStoredFlow(KyFlowMWFrom);
  EXPECT_NEAR(out11, 1.0, 1e-9);
  const double in13 = breakers[{12, 13}]->GetStoredFlow(KyFlowMWFrom) + breakers[{14, 13}]->GetStoredFlow(KyFlowMWFrom);
  EXPECT_NEAR(in13, 1.0, 1e-9);
  // An open breaker carries nothing, and the rest carry it all.
  breakers[{11, 14}]->SetOpen();
  ps.DetermineTopologyGroups(false, false);
  ps.Superbuses().CalculateBreakerFlows(false);
  TTRLine* open = breakers[{11, 14}];
  TTRLine* direct = breakers[{11, 12}];
  EXPECT_EQ(open->GetStoredFlow(KyFlowMWFrom), 0.0);
  EXPECT_NEAR(direct->GetStoredFlow(KyFlowMWFrom), 1.0, 1e-9);
}

void AHundredThousandNodeChainGrowsWithoutRecursion() {
  TOPFSystem ps("Chain");
  constexpr int n = 100000;
  for (int k = 1; k <= n; ++k) test::AddTestBus(ps, k);
  for (int k = 1; k < n; ++k)
    ASSERT_TRUE(ps.InsertBranch(new TTRLine(ps.GetBusByNumber(k), ps.GetBusByNumber(k + 1), "1", 1, KyBranchDeviceBreaker)));
  ps.DetermineTopologyGroups(false, false);
  ASSERT_EQ(ps.Superbuses().Count(), 1);
  ASSERT_EQ(ps.Subnets().Count(), 1);
  EXPECT_EQ(ps.Superbuses().Items(0)->Buses().size(), static_cast<std::size_t>(n));
  EXPECT_EQ(ps.Superbuses().Items(0)->GetBusListText(), "1-100000");
  EXPECT_EQ(ps.GetBusByNumber(n)->GetRepresentativeBus(), ps.GetBusByNumber(1));
}

class TopologyEdgeChecks : public test::EdgeCheckTable {};

TEST_P(TopologyEdgeChecks, Holds) { GetParam().Check(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, TopologyEdgeChecks,
                         ::testing::Values(
                                           test::TEdgeCheck{"LoopFlowsSplitEquallyAndBalanceTheInjections", &LoopFlowsSplitEquallyAndBalanceTheInjections},
                                           test::TEdgeCheck{"AHundredThousandNodeChainGrowsWithoutRecursion", &AHundredThousandNodeChainGrowsWithoutRecursion}),
                         test::EdgeCaseName<test::TEdgeCheck>);

// A topology change that joins a bus to a group: the groups then read as those of a case
// built joined, and after the change is undone as before it, in every field of both types.
struct TJoinSplitCase {
  const char* Name;
  bool Closed34;  // the joined case
  int Area6;
  void (*Change)(TPowerSystem& ps, bool join);
};

const TJoinSplitCase kJoinSplitCases[] = {
    {"TheBreakerToALoneLoadCloses", true, 2,
     [](TPowerSystem& ps, bool join) {
       TTRLine* b = ps.FirstBranch();
       while (BranchText(b) != "3-4") b = b->NextBranch();
       if (join) b->SetClosed(); else b->SetOpen();
     }},
    {"AnAreaTieBecomesAnInnerBreaker", false, 1,
     [](TPowerSystem& ps, bool join) { ps.GetBusByNumber(6)->SetAreaNum(join ? 1 : 2); }},
};

void PrintTo(const TJoinSplitCase& c, std::ostream* os) { *os << c.Name; }

class JoinSplitTest : public ::testing::TestWithParam<TJoinSplitCase> {};

TEST_P(JoinSplitTest, EveryFieldReadsAsTheCaseBuiltSo) {
  const TJoinSplitCase& c = GetParam();
  const auto ps = OneAndManyBusCase(false, 2);
  const auto joinedCase = OneAndManyBusCase(c.Closed34, c.Area6);
  const TCaseImage before = GroupsOf(*ps);
  const TCaseImage joined = GroupsOf(*joinedCase);
  ASSERT_NE(joined, before);
  // The caption lists offer the groups' own fields: the members of the first groups, say
  // (node 4 behind its open breaker is in the subnet, not the superbus).
  const auto offers = [](const std::vector<std::string>& image, const std::string& members) {
    return std::find(image.begin(), image.end(), "0 " + std::to_string(KyFieldTGNodes) + ":0 " + members) != image.end();
  };
  EXPECT_TRUE(offers(before.first, "1-4"));
  EXPECT_TRUE(offers(before.second, "1-3"));
  c.Change(*ps, true);
  EXPECT_EQ(GroupsOf(*ps), joined);
  c.Change(*ps, false);
  EXPECT_EQ(GroupsOf(*ps), before);
}

INSTANTIATE_TEST_SUITE_P(Changes, JoinSplitTest, ::testing::ValuesIn(kJoinSplitCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// Which branches join nodes into groups: (device type, consolidate flag, status, marks,
// whether the far node is a dead-end node) -> the subnets and superbuses of two nodes.
struct TJoinCase {
  const char* Name;
  std::uint8_t Device;
  bool Consolidate;
  int Status;
  bool KeepExplicit;
  bool ContingencyElement;
  bool AppliedContingency;
  bool DeadEnd;  // node 2 has nothing attached (else a load)
  bool SameSubnet;
  bool SameSuperbus;
};

class JoinTest : public ::testing::TestWithParam<TJoinCase> {};

TEST_P(JoinTest, BranchesThatJoinGroups) {
  const TJoinCase c = GetParam();
  TOPFSystem ps("Join");
  test::AddTestBus(ps, 1);
  test::AddTestBus(ps, 2);
  ps.GetBusByNumber(1)->LoadChain().push_back(new TBusLoad("1", 1, ps.GetBusByNumber(1), 1, 1, 0.1F, 0, 0, 0, 0, 0, 1, 1));
  if (!c.DeadEnd)
    ps.GetBusByNumber(2)->LoadChain().push_back(new TBusLoad("1", 1, ps.GetBusByNumber(2), 1, 1, 0.1F, 0, 0, 0, 0, 0, 1, 1));
  auto* b = new TTRLine(ps.GetBusByNumber(1), ps.GetBusByNumber(2), "1", static_cast<std::uint8_t>(c.Status), c.Device);
  b->SetConsolidate(c.Consolidate);
  b->SetR(0);
  b->SetX(0);
  ASSERT_TRUE(ps.InsertBranch(b));
  b->SetKeepExplicitMark(c.KeepExplicit);
  b->SetContingencyElementMark(c.ContingencyElement);
  b->SetAppliedContingencyMark(c.AppliedContingency);
  ps.Subnets().Build(ps, true, true);
  ps.Superbuses().Build(ps, true, true, false);
  EXPECT_EQ(ps.Subnets().GroupOf(ps.GetBusByNumber(1)) == ps.Subnets().GroupOf(ps.GetBusByNumber(2)), c.SameSubnet);
  EXPECT_EQ(ps.Superbuses().GroupOf(ps.GetBusByNumber(1)) == ps.Superbuses().GroupOf(ps.GetBusByNumber(2)),
            c.SameSuperbus);
}

constexpr std::uint8_t kBreaker = KyBranchDeviceBreaker;

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, JoinTest,
    ::testing::Values(TJoinCase{"ClosedBreaker", kBreaker, true, 1, false, false, false, false, true, true},
                      TJoinCase{"OpenBreaker", kBreaker, true, 0, false, false, false, false, true, false},
                      TJoinCase{"OpenBreakerToADeadEnd", kBreaker, true, 0, false, false, false, true, true, true},
                      TJoinCase{"KeptExplicitClosed", kBreaker, true, 1, true, false, false, false, false, false},
                      TJoinCase{"KeptExplicitOpenToADeadEnd", kBreaker, true, 0, true, false, false, true, false, false},
                      TJoinCase{"NamedByAContingency", kBreaker, true, 1, false, true, false, false, false, false},
                      TJoinCase{"HeldByAnAppliedContingency", kBreaker, true, 1, false, false, true, false, false, false},
                      TJoinCase{"ZeroImpedanceLine", KyBranchDeviceLine, true, 1, false, false, false, false, false, false},
                      TJoinCase{"ZBRToConsolidate", KyBranchDeviceZBR, true, 1, false, false, false, false, true, true},
                      TJoinCase{"ZBRKeptApart", KyBranchDeviceZBR, false, 1, false, false, false, false, false, false}),
    [](const ::testing::TestParamInfo<TJoinCase>& p) { return std::string(p.param.Name); });

// Member texts and the primary bus of groups made by hand.
class GroupRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n : {1, 2, 3, 5, 7, 8, 10, 11, 12}) test::AddTestBus(ps_, n);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TOPFSystem ps_{"Rules"};
 public:
  void BusListTextsWriteRunsAsRanges();
  void PrimaryBusByPriorityThenRankThenNumber();
  void MembersKeepTheirOrderAsTheyGrow();
};

void GroupRulesTest::BusListTextsWriteRunsAsRanges() {
  const std::vector<std::pair<std::vector<int>, std::string>> cases{
      {{10, 11, 12}, "10-12"}, {{7}, "7"}, {{8, 7, 5, 3, 2, 1}, "1-3,5,7-8"}};
  for (const auto& [members, text] : cases) {
    TSubnet g(Bus(members.front()));
    for (std::size_t k = 1; k < members.size(); ++k) g.AddBus(Bus(members[k]));
    EXPECT_EQ(g.GetBusListText(), text);
  }
}

// One member is held in place and more in an array that doubles: every count up to past
// three doublings keeps the members in the order added, and sorts them.
void GroupRulesTest::MembersKeepTheirOrderAsTheyGrow() {
  const std::vector<int> order{12, 1, 11, 2, 10, 3, 8, 5, 7};
  for (std::size_t n = 1; n <= order.size(); ++n) {
    const std::vector<int> added(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n));
    TSuperbus g(Bus(added.front()));
    for (std::size_t k = 1; k < n; ++k) g.AddBus(Bus(added[k]));
    EXPECT_EQ(Numbers(&g), added) << n;
    g.SortBusesByNumber();
    std::vector<int> sorted = added;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Numbers(&g), sorted) << n;
  }
}

void GroupRulesTest::PrimaryBusByPriorityThenRankThenNumber() {
  auto primary = [this](std::vector<int> members, bool superbus) {
    std::unique_ptr<TTopologyGroup> g;
    if (superbus)
      g = std::make_unique<TSuperbus>(Bus(members.front()));
    else
      g = std::make_unique<TSubnet>(Bus(members.front()));
    for (std::size_t k = 1; k < members.size(); ++k) g->AddBus(Bus(members[k]));
    const TBus* bus = g->ChoosePrimaryBus();
    return bus ? bus->GetBusNum() : 0;
  };
  EXPECT_EQ(primary({5, 2, 3}, false), 2);  // equal: the lowest number
  Bus(5)->SetNodeRank(3);
  EXPECT_EQ(primary({5, 2, 3}, false), 5);  // a higher rank
  Bus(3)->SetPriority(1);
  EXPECT_EQ(primary({5, 2, 3}, false), 3);  // a higher priority beats any rank
  // Dead-end nodes (one open breaker each, nothing attached): a superbus takes one only
  // when every member is one.
  ps_.InsertBranch(new TTRLine(Bus(10), Bus(1), "1", 0, KyBranchDeviceBreaker));
  ps_.InsertBranch(new TTRLine(Bus(11), Bus(2), "1", 0, KyBranchDeviceBreaker));
  ps_.InsertBranch(new TTRLine(Bus(12), Bus(7), "1", 1, KyBranchDeviceBreaker));
  ASSERT_TRUE(IsDeadEndNode(Bus(10)));
  EXPECT_EQ(primary({10, 12}, true), 12);
  EXPECT_EQ(primary({10, 12}, false), 10);
  EXPECT_EQ(primary({10, 11}, true), 11);
}

class GroupRulesEdgeCases : public GroupRulesTest, public ::testing::WithParamInterface<test::TEdgeCase<GroupRulesTest>> {};

TEST_P(GroupRulesEdgeCases, Holds) { (this->*GetParam().Check)(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, GroupRulesEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCase<GroupRulesTest>{"BusListTextsWriteRunsAsRanges", &GroupRulesTest::BusListTextsWriteRunsAsRanges},
                                           test::TEdgeCase<GroupRulesTest>{"PrimaryBusByPriorityThenRankThenNumber", &GroupRulesTest::PrimaryBusByPriorityThenRankThenNumber},
                                           test::TEdgeCase<GroupRulesTest>{"MembersKeepTheirOrderAsTheyGrow", &GroupRulesTest::MembersKeepTheirOrderAsTheyGrow}),
                         test::EdgeCaseName<test::TEdgeCase<GroupRulesTest>>);

// What a case may do between forming its groups and their first reading; the groups of one
// bus alone are made at that reading, and every field and branch list of both types reads
// as when the groups were read at once (before the change), whichever reader comes first.
struct TBeforeReading {
  const char* Name;
  void (*Change)(TPowerSystem& ps);
};

TTRLine* BranchNamed(TPowerSystem& ps, const std::string& text) {
  TTRLine* b = ps.FirstBranch();
  while (b && BranchText(b) != text) b = b->NextBranch();
  return b;
}

const TBeforeReading kBeforeReading[] = {
    {"EveryBusVoltageMoves",
     [](TPowerSystem& ps) {
       for (TBus* bus : ps.Buses()) bus->SetVoltPolar(0.95, 0.2);
     }},
    {"TheLineToALoneBusOpens", [](TPowerSystem& ps) { BranchNamed(ps, "6-7")->SetOpen(); }},
    {"ALoneBusAndAGroupedOneAreRenumbered",
     [](TPowerSystem& ps) {
       ps.RenumberBus(ps.GetBusByNumber(4), 10, nullptr);
       ps.RenumberBus(ps.GetBusByNumber(1), 11, nullptr);
     }},
    {"ALineIsAddedAtALoneBus",
     [](TPowerSystem& ps) {
       auto* b = new TTRLine(ps.GetBusByNumber(7), ps.GetBusByNumber(5), "1", 1, KyBranchDeviceLine);
       ASSERT_TRUE(ps.InsertBranch(b));
       b->SetX(0.1);
       ps.RebuildBranchList(false);
     }},
    {"TheLineOfALoneBusIsDeleted", [](TPowerSystem& ps) { ASSERT_TRUE(ps.DeleteBranch(BranchNamed(ps, "6-7"))); }},
    {"ALoneBusIsDeleted", [](TPowerSystem& ps) { ps.DeleteBus(ps.GetBusByNumber(7)); }},
};

void PrintTo(const TBeforeReading& c, std::ostream* os) { *os << c.Name; }

class LoneGroupsTest : public ::testing::TestWithParam<TBeforeReading> {};

TEST_P(LoneGroupsTest, ReadLaterAsReadAtOnce) {
  const TBeforeReading& c = GetParam();
  const auto image = [](TPowerSystem& ps) {
    return TCaseImage{test::GroupImage(ps.Subnets(), TSubnet::StaticClass()),
                      test::GroupImage(ps.Superbuses(), TSuperbus::StaticClass())};
  };
  // Area 2 at node 6 leaves nodes 5, 6 and 7 alone, and node 4 a superbus of its own.
  const auto atOnce = OneAndManyBusCase(false, 2);
  atOnce->DetermineTopologyGroups(false, false);
  ASSERT_NE(image(*atOnce), TCaseImage{});
  c.Change(*atOnce);
  const TCaseImage expected = image(*atOnce);

  using TReader = void (*)(TPowerSystem&);
  const std::pair<const char*, TReader> readers[] = {
      {"the list's count", [](TPowerSystem& ps) { EXPECT_GE(ps.Superbuses().Count(), 1); }},
      {"a bus's own link",
       [](TPowerSystem& ps) {
         for (TBus* bus : ps.Buses()) EXPECT_NE(bus->GetSubnet(), nullptr) << bus->GetBusNum();
       }},
      {"the group of a bus",
       [](TPowerSystem& ps) { EXPECT_NE(ps.Superbuses().GroupOf(ps.GetBusByNumber(5)), nullptr); }},
  };
  for (const auto& [name, read] : readers) {
    SCOPED_TRACE(name);
    const auto later = OneAndManyBusCase(false, 2);
    later->DetermineTopologyGroups(false, false);
    // (Kept as records until read: nothing links the lone buses yet.)
    EXPECT_EQ(later->GetBusByNumber(6)->LinkedSuperbus(), nullptr);
    EXPECT_EQ(later->GetBusByNumber(6)->LinkedSubnet(), nullptr);
    EXPECT_TRUE(later->HoldsTopologyGroups());
    c.Change(*later);
    read(*later);
    EXPECT_EQ(image(*later), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, LoneGroupsTest, ::testing::ValuesIn(kBeforeReading),
                         [](const auto& row) { return std::string(row.param.Name); });

// Readers on several threads that come while the groups of lone buses are first made (one of
// them makes them, the others wait for it) each see every bus in its own group, through the
// bus's link and through the list, and the list holds each group once.
TEST(LoneGroupsFirstReading, ReadersOnSeveralThreadsSeeEveryGroup) {
  constexpr int kBuses = 3000;
  constexpr int kReaders = 4;
  for (int round = 0; round < 20; ++round) {
    TOPFSystem ps("Chain");
    for (int n = 1; n <= kBuses; ++n) test::AddTestBus(ps, n, test::TTestBus());
    for (int n = 1; n < kBuses; ++n) {
      auto* b = new TTRLine(ps.GetBusByNumber(n), ps.GetBusByNumber(n + 1), "1", 1, KyBranchDeviceLine);
      ASSERT_TRUE(ps.InsertBranch(b));
      b->SetX(0.1);
    }
    ps.RebuildBranchList(false);
    ps.DetermineTopologyGroups(false, false);
    ASSERT_EQ(ps.GetBusByNumber(kBuses)->LinkedSuperbus(), nullptr);
    std::vector<TBus*> buses(ps.Buses().begin(), ps.Buses().end());
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r)
      readers.emplace_back([&, r] {
        ready.fetch_add(1);
        while (ready.load() < kReaders) {
        }
        // Half the readers start from the last bus, whose group is made last.
        for (int k = 0; k < kBuses; ++k) {
          TBus* bus = buses[static_cast<std::size_t>(r % 2 ? kBuses - 1 - k : k)];
          const TSuperbus* viaBus = bus->GetSuperBus();
          const TSubnet* viaList = ps.Subnets().GroupOf(bus);
          if (!viaBus || viaBus->GetPrimaryBus() != bus || !viaList || viaList->GetPrimaryBus() != bus) wrong.fetch_add(1);
        }
      });
    for (std::thread& t : readers) t.join();
    ASSERT_EQ(wrong.load(), 0) << "round " << round;
    EXPECT_EQ(ps.Superbuses().Count(), kBuses);
    EXPECT_EQ(ps.Subnets().Count(), kBuses);
  }
}

}  // namespace topology_groups_test
}  // namespace ky
