#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "case/Direction.h"
#include "case/OPFSystem.h"
#include "case/TopologyGroups.h"
#include "foundation/CaptionList.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/interfaces/Interface.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace topology_consolidation_test {

// Everything consolidation may change, as plain values.
struct TCaseImage {
  std::vector<std::tuple<int, int, float, float>> buses;  // number, slot, G, B
  std::vector<std::tuple<int, std::string, int>> gens;    // bus, ID, regulated bus
  std::vector<std::vector<std::string>> chains;           // generator IDs per bus
  std::vector<std::vector<std::pair<const TBusLoad*, std::string>>> loads;  // per bus
  std::vector<std::tuple<int, int, std::string, int>> branches;  // from, to, circuit, number
  std::vector<std::vector<std::pair<int, const TPSElement*>>> connections;
  bool operator==(const TCaseImage&) const = default;
};

TCaseImage Image(const TPowerSystem& ps) {
  TCaseImage image;
  for (const TBus* bus : ps.Buses()) {
    image.buses.emplace_back(bus->GetBusNum(), bus->GetTableIndex(), bus->GetShuntG(),
                             bus->GetShuntB());
    std::vector<std::string> chain;
    for (const TGen* gen : bus->Generators()) chain.push_back(gen->GetID());
    image.chains.push_back(chain);
    std::vector<std::pair<const TBusLoad*, std::string>> loads;
    for (const TBusLoad* load : bus->Loads()) loads.emplace_back(load, load->GetID());
    image.loads.push_back(loads);
    std::vector<std::pair<int, const TPSElement*>> connections;
    for (const TConnection& c : bus->Connections())
      connections.emplace_back(c.FarBus->GetBusNum(), c.Element);
    image.connections.push_back(connections);
  }
  for (const TGen* gen : ps.Gens())
    image.gens.emplace_back(gen->GetBusNumber(), gen->GetID(),
                            gen->GetRegBus() ? gen->GetRegBus()->GetBusNum() : 0);
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    image.branches.emplace_back(b->GetFromBus()->GetBusNum(), b->GetToBus()->GetBusNum(),
                                b->GetCircuit(), b->GetListNumber());
  return image;
}

std::vector<int> BusNumbers(const TPowerSystem& ps) {
  std::vector<int> numbers;
  for (const TBus* bus : ps.Buses()) numbers.push_back(bus->GetBusNum());
  return numbers;
}

// A small breaker-level case. Area 1: nodes 1, 2, 3 joined by closed breakers; node 4 (a
// generator regulating node 2) behind an open breaker from 3; node 5, a dead-end node,
// behind an open breaker from 1; lines 3-10 and 2-10 both with circuit 1; node 12 behind a
// ZBR that may not be consolidated. Area 2: node 11, tied to 10 by a closed breaker.
// Generators "1" at 1 and 2 and "2" at 3; loads "1" at 1 and 3 and "2" at 3; fixed shunts
// at 2 and 3.
class TopologyConsolidationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    TTesSolutionOptions::setSEOUseConsolidation(true);
    for (int n : {1, 2, 3, 4, 5, 10, 12}) AddBus(n, 1);
    AddBus(11, 2);
    Bus(2)->SetShuntGValue(0.1F);
    Bus(2)->SetShuntBValue(0.2F);
    Bus(3)->SetShuntBValue(0.3F);
    AddGen(1, "1");
    AddGen(2, "1");
    AddGen(3, "2");
    AddGen(4, "1", 2);
    AddLoad(1, "1");
    AddLoad(3, "1");
    AddLoad(3, "2");
    Branch(1, 2, "1", 1, KyBranchDeviceBreaker);
    Branch(2, 3, "1", 1, KyBranchDeviceBreaker);
    Branch(3, 4, "1", 0, KyBranchDeviceBreaker);
    Branch(5, 1, "1", 0, KyBranchDeviceDisconnector);
    Branch(3, 10, "1", 1, KyBranchDeviceLine);
    Branch(2, 10, "1", 1, KyBranchDeviceLine);
    Branch(10, 11, "1", 1, KyBranchDeviceBreaker);
    Branch(10, 12, "1", 1, KyBranchDeviceZBR)->SetConsolidate(false);
    ps_.RebuildBranchList(false);
  }
  void TearDown() override {
    TTesSolutionOptions::setSEOUseConsolidation(false);
    SetKyLogSink(previousLog_);
  }

  TBus* Bus(int number) const { return ps_.GetBusByNumber(number); }
  void AddBus(int number, int area) {
    std::string name = "N";
    name += std::to_string(number);
    test::AddTestBus(ps_, number, test::TTestBus().InArea(area).Named(name));
  }
  void AddGen(int bus, const std::string& id, int regBus = 0) {
    auto* gen = new TGen(id, Bus(bus), regBus ? Bus(regBus) : nullptr, 1, 0, 1, -1, 1, 1.0F, 0, 0.5F);
    ps_.InsertGen(gen);
    Bus(bus)->GeneratorChain().push_back(gen);
  }
  void AddLoad(int bus, const std::string& id) {
    Bus(bus)->LoadChain().push_back(
        new TBusLoad(id, 1, Bus(bus), 1, 1, 0.1F, 0.05F, 0, 0, 0, 0, 1, 1));
  }
  TTRLine* Branch(int from, int to, const std::string& circuit, int status, std::uint8_t type) {
    auto* branch = new TTRLine(Bus(from), Bus(to), circuit, static_cast<std::uint8_t>(status), type);
    EXPECT_TRUE(ps_.InsertBranch(branch));
    return branch;
  }

  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem ps_{"Simulation"};
};

TEST_F(TopologyConsolidationTest, GroupsFollowClosedDevicesAndDeadEnds) {
  ps_.DetermineTopologyGroups(false, false);
  const TSuperbusList& superbuses = ps_.Superbuses();
  auto members = [](const TTopologyGroup* g) {
    std::vector<int> numbers;
    for (const TBus* bus : g->Buses()) numbers.push_back(bus->GetBusNum());
    return numbers;
  };
  ASSERT_EQ(superbuses.Count(), 5);  // {1,2,3,5} {4} {10} {11} {12}
  EXPECT_EQ(members(superbuses.Items(0)), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(superbuses.Items(0)->GetPrimaryBus(), Bus(1));
  for (int n : {2, 3, 5}) EXPECT_EQ(Bus(n)->GetRepresentativeBus(), Bus(1)) << n;
  // The open breaker to node 4 joins the subnet, not the superbus; the area tie and the ZBR
  // that may not be consolidated join neither.
  EXPECT_EQ(ps_.Subnets().Count(), 4);
  EXPECT_EQ(Bus(2)->GetSuperBus(), superbuses.Items(0));
  EXPECT_EQ(Bus(4)->GetSubnet(), ps_.Subnets().GroupOf(Bus(1)));
  EXPECT_EQ(members(ps_.Subnets().GroupOf(Bus(4))), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_NE(superbuses.GroupOf(Bus(10)), superbuses.GroupOf(Bus(11)));
  EXPECT_NE(superbuses.GroupOf(Bus(10)), superbuses.GroupOf(Bus(12)));
  EXPECT_EQ(superbuses.Items(0)->InternalBranches().size(), 3U);

  // A higher priority wins the primary bus.
  Bus(3)->SetPriority(5);
  ps_.DetermineTopologyGroups(false, false);
  EXPECT_EQ(ps_.Superbuses().GroupOf(Bus(1))->GetPrimaryBus(), Bus(3));
}

TEST_F(TopologyConsolidationTest, ConsolidationCollapsesSuperbusesAndExpansionRestoresExactly) {
  const TCaseImage before = Image(ps_);
  TTRLine* areaTie = FindConnectedBranch(Bus(10), Bus(11), "1");
  ASSERT_NE(areaTie, nullptr);

  ps_.Consolidate(false);
  EXPECT_EQ(ps_.GetConsolidationState(), 1);
  EXPECT_EQ(BusNumbers(ps_), (std::vector<int>{1, 4, 10, 11, 12}));
  ASSERT_EQ(ps_.RemovedBuses().size(), 3U);
  for (const TBus* bus : ps_.RemovedBuses()) EXPECT_EQ(bus->GetTableIndex(), -1);
  // Devices and shunts of nodes 2 and 3 sit on node 1 under free IDs.
  std::vector<std::string> ids;
  for (const TGen* gen : Bus(1)->Generators()) ids.push_back(gen->GetID());
  EXPECT_EQ(ids, (std::vector<std::string>{"1", " 2", " 3"}));
  EXPECT_FLOAT_EQ(Bus(1)->GetShuntG(), 0.1F);
  EXPECT_FLOAT_EQ(Bus(1)->GetShuntB(), 0.5F);
  EXPECT_EQ(ps_.GetGenByBusAndID(1, "3")->GetMWSetpoint(), 0.5F);
  EXPECT_EQ(ps_.GetGenByBusAndID(4, "1")->GetRegBus(), Bus(1));
  std::vector<std::string> loadIDs;
  for (const TBusLoad* load : Bus(1)->Loads()) loadIDs.push_back(load->GetID());
  ASSERT_EQ(loadIDs.size(), 3U);
  EXPECT_EQ(loadIDs[0], "1 ");  // node 1's own load; node 3's loads under free IDs
  EXPECT_NE(loadIDs[1], loadIDs[0]);
  EXPECT_NE(loadIDs[2], loadIDs[1]);
  // Breakers inside the superbus are out of the branch list; the lines end at node 1, the
  // second under a new circuit; the area tie stays.
  EXPECT_EQ(ps_.CountRemovedBranches(), 3);
  EXPECT_EQ(ps_.CountRemovedInternalBranches(), 0);
  EXPECT_EQ(ps_.BranchCount(), 5);
  ASSERT_NE(FindConnectedBranch(Bus(1), Bus(10), "1"), nullptr);
  ASSERT_NE(FindConnectedBranch(Bus(1), Bus(10), "2"), nullptr);
  ASSERT_NE(FindConnectedBranch(Bus(1), Bus(4), "1"), nullptr);
  EXPECT_EQ(FindConnectedBranch(Bus(10), Bus(11), "1"), areaTie);
  int number = 0;
  for (const TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch())
    EXPECT_EQ(b->GetListNumber(), ++number);
  ASSERT_FALSE(log_.lines.empty());

  // The log line through the program's caption file.
  auto store = std::make_unique<TKyCaptionList>();
  ASSERT_TRUE(LoadCaptionFile(std::string(KY_BIN_DIR) + "/KyLang_EN.BIN", *store).Ok);
  auto previous = SetCaptionStore(std::move(store));
  ps_.Expand(false);
  EXPECT_EQ(log_.lines.back().rfind("Expanded 5 buses into 8 nodes at ", 0), 0U);
  ps_.Consolidate(false);
  EXPECT_EQ(log_.lines.back().rfind("Consolidated 8 nodes into 5 buses at ", 0), 0U);
  SetCaptionStore(std::move(previous));

  ps_.Expand(false);
  EXPECT_EQ(ps_.GetConsolidationState(), 0);
  EXPECT_TRUE(ps_.RemovedBuses().empty());
  EXPECT_EQ(ps_.CountRemovedBranches(), 0);
  EXPECT_TRUE(Image(ps_) == before);
  for (const TBus* bus : ps_.Buses()) EXPECT_EQ(bus->GetRepresentativeBus(), bus);

  // A second round gives the same result.
  ps_.Consolidate(false);
  ps_.Expand(true);
  EXPECT_TRUE(Image(ps_) == before);
}

// Expanding a case that was never consolidated (or expanding twice) leaves it as it is.
// A fault applied at a node that consolidation takes into its superbus sits on the primary
// bus while consolidated, and each node has its own back afterwards, also where incremental
// processing splits the superbus again.
TEST_F(TopologyConsolidationTest, AnAppliedFaultGoesToThePrimaryBusAndBack) {
  // (A node taken into a superbus is out of the bus table: the nodes are held here.)
  TBus* const nodes[] = {Bus(1), Bus(2), Bus(3)};
  nodes[2]->AddFaultB(-1000);
  const double total = nodes[0]->GetTotalShuntB() + nodes[1]->GetTotalShuntB() + nodes[2]->GetTotalShuntB();
  TTRLine* breaker = FindConnectedBranch(nodes[1], nodes[2], "1");
  ASSERT_NE(breaker, nullptr);
  ps_.Consolidate(false);
  ASSERT_EQ(nodes[2]->GetRepresentativeBus(), nodes[0]);
  EXPECT_EQ(nodes[0]->GetFaultB(), -1000);
  EXPECT_NEAR(nodes[0]->GetTotalShuntB(), total, 1e-6);  // (the fixed shunts are singles)
  breaker->SetStatus(KyBranchStatusOpen);
  breaker->SetStatusChangedMark(true);
  ps_.IncrementalTopologyProcessing(false, true);
  ASSERT_EQ(nodes[2]->GetRepresentativeBus(), nodes[2]);
  EXPECT_EQ(nodes[0]->GetFaultB(), 0);
  EXPECT_EQ(nodes[2]->GetFaultB(), -1000);
  ps_.Expand(false);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(nodes[k]->GetFaultB(), k == 2 ? -1000 : 0) << k;
}

// What a tool adds to a primary bus's shunts while the case is consolidated stays with that
// bus on expansion (whole and incremental); the other nodes get their own values back.
TEST_F(TopologyConsolidationTest, ShuntsAddedToAPrimaryBusStayWithItOnExpansion) {
  for (bool incremental : {false, true}) {
    SCOPED_TRACE(incremental);
    TBus* const nodes[] = {Bus(1), Bus(2), Bus(3)};
    ps_.Consolidate(false);
    ASSERT_EQ(nodes[1]->GetRepresentativeBus(), nodes[0]);
    nodes[0]->SetShuntGValue(nodes[0]->GetShuntG() + 0.25F);
    nodes[0]->SetShuntBValue(nodes[0]->GetShuntB() - 0.5F);
    if (incremental) {
      TTRLine* breaker = FindConnectedBranch(nodes[0], nodes[1], "1");
      ASSERT_NE(breaker, nullptr);
      breaker->SetStatusChangedMark(true);
      ps_.IncrementalTopologyProcessing(false, true);
      breaker->SetStatusChangedMark(false);
    }
    ps_.Expand(false);
    const float g[] = {0.25F, 0.1F, 0};
    const float b[] = {-0.5F, 0.2F, 0.3F};
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(nodes[k]->GetShuntG(), g[k]) << k;
      EXPECT_FLOAT_EQ(nodes[k]->GetShuntB(), b[k]) << k;
    }
    nodes[0]->SetShuntGValue(0);
    nodes[0]->SetShuntBValue(0);
  }
}

TEST_F(TopologyConsolidationTest, ExpandWithoutConsolidationChangesNothing) {
  const TCaseImage before = Image(ps_);
  ps_.Expand(true);
  EXPECT_EQ(ps_.EndTopologyConsolidation(1, true), 0);
  EXPECT_TRUE(Image(ps_) == before);
  EXPECT_EQ(ps_.BusCount(), 8);

  ps_.Consolidate(false);
  ps_.Expand(false);
  ps_.Expand(false);
  EXPECT_TRUE(Image(ps_) == before);
}

// Generators moved by consolidation go through the bus's generator chain like any other move:
// a load bus that takes them becomes a generator bus while consolidated, emptied nodes
// become load buses, and expansion gives every bus its type back.
TEST_F(TopologyConsolidationTest, MovedGeneratorsSwitchTheBusTypesBothWays) {
  // Node 6, a load bus of higher priority, becomes the primary bus of nodes 1, 2 and 3.
  AddBus(6, 1);
  Bus(6)->SetPriority(1);
  Branch(6, 1, "1", 1, KyBranchDeviceBreaker);
  ps_.RebuildBranchList(false);
  for (int n : {1, 2, 3, 4}) Bus(n)->SetBusType(KyBusTypeGenerator);
  const TCaseImage before = Image(ps_);
  auto types = [this] {
    std::vector<std::pair<int, int>> all;
    for (int n : {1, 2, 3, 4, 5, 6, 10, 11, 12}) all.emplace_back(n, Bus(n)->GetBusType());
    return all;
  };
  const std::vector<std::pair<int, int>> typesBefore = types();
  // Nodes 1 to 3 leave the bus table while consolidated.
  const std::vector<TBus*> nodes{Bus(1), Bus(2), Bus(3)};

  ps_.Consolidate(false);
  ASSERT_EQ(ps_.GetConsolidationState(), 1);
  ASSERT_EQ(nodes[0]->GetRepresentativeBus(), Bus(6));
  EXPECT_EQ(Bus(6)->Generators().size(), 3U);
  EXPECT_EQ(Bus(6)->GetBusType(), KyBusTypeGenerator);
  for (const TBus* node : nodes) {
    EXPECT_TRUE(node->Generators().empty()) << node->GetBusNum();
    EXPECT_EQ(node->GetBusType(), KyBusTypeLoad) << node->GetBusNum();
  }
  EXPECT_EQ(Bus(4)->GetBusType(), KyBusTypeGenerator);

  ps_.Expand(false);
  EXPECT_TRUE(Image(ps_) == before);
  EXPECT_EQ(types(), typesBefore);
}

TEST_F(TopologyConsolidationTest, NestedLevelsShareOneConsolidation) {
  struct Step {
    const char* call;
    int level;
    int answer;
    int busCount;
    int heldLevel;
  };
  const Step steps[] = {
      {"begin", 2, 2, 5, 2}, {"begin", 4, 4, 5, 4}, {"begin", 2, 0, 5, 4},
      {"end", 2, 0, 5, 4},   {"end", 4, 4, 8, 0},   {"end", 4, 0, 8, 0},
      {"begin", 2, 2, 5, 2}, {"end", 2, 2, 8, 0},
  };
  const TCaseImage before = Image(ps_);
  for (const Step& s : steps) {
    std::string trace = s.call;
    trace += std::to_string(s.level);
    SCOPED_TRACE(trace);
    const bool begin = std::string(s.call) == "begin";
    // Asking first changes nothing.
    const int asked = begin ? ps_.BeginTopologyConsolidation(s.level, false, false)
                            : ps_.EndTopologyConsolidation(s.level, false);
    EXPECT_EQ(asked, s.answer);
    const int answer = begin ? ps_.BeginTopologyConsolidation(s.level, false, true)
                             : ps_.EndTopologyConsolidation(s.level, true);
    EXPECT_EQ(answer, s.answer);
    EXPECT_EQ(ps_.BusCount(), s.busCount);
    EXPECT_EQ(ps_.GetConsolidationLevel(), s.heldLevel);
  }
  EXPECT_TRUE(Image(ps_) == before);

  TTesSolutionOptions::setSEOUseConsolidation(false);
  EXPECT_EQ(ps_.BeginTopologyConsolidation(3, false, true), 0);
  EXPECT_EQ(ps_.BusCount(), 8);
}

// Opening a breaker inside a consolidated superbus splits it; only that subnet is
// processed again, and a later expansion still gives back the original case.
TEST_F(TopologyConsolidationTest, IncrementalProcessingRedoesOnlyChangedSubnets) {
  const TCaseImage before = Image(ps_);
  TTRLine* breaker = FindConnectedBranch(Bus(2), Bus(3), "1");
  ASSERT_NE(breaker, nullptr);
  ps_.Consolidate(false);
  ps_.IncrementalTopologyProcessing(false, true);  // nothing changed
  EXPECT_EQ(BusNumbers(ps_), (std::vector<int>{1, 4, 10, 11, 12}));

  breaker->SetStatus(KyBranchStatusOpen);
  breaker->SetStatusChangedMark(true);
  log_.lines.clear();
  ps_.IncrementalTopologyProcessing(false, true);
  EXPECT_EQ(ps_.GetConsolidationState(), 1);
  EXPECT_EQ(BusNumbers(ps_), (std::vector<int>{1, 3, 4, 10, 11, 12}));
  EXPECT_EQ(Bus(3)->GetRepresentativeBus(), Bus(3));
  std::vector<std::string> ids;
  for (const TGen* gen : Bus(1)->Generators()) ids.push_back(gen->GetID());
  EXPECT_EQ(ids, (std::vector<std::string>{"1", " 2"}));
  ASSERT_EQ(Bus(3)->Generators().size(), 1U);
  EXPECT_EQ(Bus(3)->Generators()[0]->GetID(), "2");
  EXPECT_FLOAT_EQ(Bus(1)->GetShuntB(), 0.2F);
  EXPECT_FLOAT_EQ(Bus(3)->GetShuntB(), 0.3F);
  EXPECT_NE(FindConnectedBranch(Bus(1), Bus(10), "1"), nullptr);
  EXPECT_NE(FindConnectedBranch(Bus(3), Bus(10), "1"), nullptr);
  // The opened breaker is a branch again (now from node 1); 1-2 and 5-1 stay out.
  EXPECT_NE(FindConnectedBranch(Bus(1), Bus(3), "1"), nullptr);
  EXPECT_EQ(ps_.BranchCount(), 6);
  EXPECT_EQ(ps_.CountRemovedBranches(), 2);
  ASSERT_FALSE(log_.lines.empty());
  EXPECT_EQ(log_.lines.back(),
            "Incremental Topology Processing: 1 Subnet processed; 1 Superbuses added");

  ps_.Expand(false);
  EXPECT_TRUE(Image(ps_) == before);
  EXPECT_TRUE(breaker->IsOpen());
}

// ---- Connection lists and the branch list ----

TEST_F(TopologyConsolidationTest, ConnectionListsAndBranchListAreRebuiltFromEachOther) {
  const TCaseImage before = Image(ps_);
  ps_.ClearBusConnections();
  for (const TBus* bus : ps_.Buses()) EXPECT_TRUE(bus->Connections().empty());
  ps_.CreateBusConnections();
  ps_.RebuildBranchList(true);
  EXPECT_TRUE(Image(ps_) == before);
  // Node 10 sees 2, 3, 11 and 12, ordered by far bus number.
  std::vector<int> far;
  for (const TConnection& c : Bus(10)->Connections()) far.push_back(c.FarBus->GetBusNum());
  EXPECT_EQ(far, (std::vector<int>{2, 3, 11, 12}));

  struct Count {
    int type;
    int expected;
  };
  for (const Count& c : {Count{0, 2}, Count{1, 0}, Count{5, 4}, Count{6, 1}, Count{7, 1},
                         Count{8, 8}}) {
    EXPECT_EQ(ps_.CountBranchesOfType(c.type), c.expected) << c.type;
  }
  EXPECT_TRUE(ps_.HasBreakers());

  // The circuit is compared exactly; the first end's branch is answered.
  EXPECT_EQ(ps_.RemoveBranchConnections(Bus(2), Bus(10), "1 "), nullptr);
  TTRLine* removed = ps_.RemoveBranchConnections(Bus(2), Bus(10), "1");
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->GetFromBus(), Bus(2));
  EXPECT_EQ(FindConnectedBranch(Bus(2), Bus(10), "1"), nullptr);
  EXPECT_EQ(FindConnectedBranch(Bus(10), Bus(2), "1"), nullptr);
  ps_.CreateBusConnections();
  EXPECT_EQ(FindConnectedBranch(Bus(2), Bus(10), "1"), removed);

  TTRLine* breaker = FindConnectedBranch(Bus(1), Bus(2), "1");
  breaker->SetStatusChangedMark(true);
  removed->SetStatusChangedMark(true);
  ps_.ClearBreakerStatusChangeMarks();
  EXPECT_FALSE(breaker->GetStatusChangedMark());
  EXPECT_TRUE(removed->GetStatusChangedMark());  // a line keeps its mark
}

// DC line terminals follow the primary buses and come back; the AC branches at the buses
// of multi-terminal DC converters stay outside superbuses.
TEST_F(TopologyConsolidationTest, DCLineTerminalsMoveWithTheirNodes) {
  auto* line = new TDCLine(Bus(3), '1', Bus(11));
  ASSERT_EQ(ps_.AddDCLine(line, true), 1);
  ps_.Consolidate(false);
  EXPECT_EQ(line->GetRectifierBus(), Bus(1));
  EXPECT_EQ(line->GetInverterBus(), Bus(11));
  EXPECT_EQ(Bus(1)->FindDCLine(Bus(11), "1"), line);
  EXPECT_EQ(Bus(11)->FindDCLine(Bus(1), "1"), line);
  EXPECT_EQ(line->whoAmI(1, 0), "Rec: 3; Inv : 11 CKT 1");  // the original terminals named
  ps_.Expand(false);
  EXPECT_EQ(line->GetRectifierBus(), Bus(3));
  EXPECT_EQ(Bus(3)->FindDCLine(Bus(11), "1"), line);
  EXPECT_EQ(Bus(1)->FindDCLine(Bus(11), ""), nullptr);
  EXPECT_EQ(Bus(11)->FindDCLine(Bus(3), "1"), line);

  // A converter at node 2 keeps the breakers at node 2 explicit.
  auto record = std::make_unique<TMultiTerminalDC>(&ps_, 1, 0, 0, 2, 1, 1);
  TMTDCConverterData d;
  d.ACBus = Bus(2);
  record->AddConverter(std::make_unique<TMTDCConverter>(record.get(), d));
  ps_.AddMTDC(std::move(record));
  ps_.DetermineTopologyGroups(false, false);
  EXPECT_TRUE(FindConnectedBranch(Bus(1), Bus(2), "1")->GetKeepExplicitMark());
  EXPECT_TRUE(FindConnectedBranch(Bus(2), Bus(3), "1")->GetKeepExplicitMark());
  EXPECT_FALSE(FindConnectedBranch(Bus(3), Bus(4), "1")->GetKeepExplicitMark());
  EXPECT_NE(Bus(2)->GetRepresentativeBus(), Bus(1));
}

// Transfer direction factors live on every AC branch, those consolidation took out too, and
// on every interface: a reset leaves empty lists everywhere, a replaced direction and the
// freeing of all directions leave no record behind.
TEST_F(TopologyConsolidationTest, DirectionResultsAreResetAndFreedOnEveryBranch) {
  ps_.Consolidate(false);
  std::vector<TTRLine*> branches;
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) branches.push_back(b);
  for (int list = 1; list <= 2; ++list)
    for (TTRLine* b = ps_.FirstRemovedBranch(list); b; b = b->NextBranch()) branches.push_back(b);
  ASSERT_EQ(branches.size(), 8U);
  TInterface* iface = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Tie"));
  // Record counts per list (-1 for an absent list): both ends of each branch, then the interface.
  auto counts = [&] {
    std::vector<int> c;
    for (const TTRLine* b : branches)
      for (const bool fromEnd : {true, false})
        c.push_back(b->DirectionResults(fromEnd) ? b->DirectionResults(fromEnd)->Count() : -1);
    c.push_back(iface->DirectionResults() ? iface->DirectionResults()->Count() : -1);
    return c;
  };
  auto everywhere = [&](int n) { return std::vector<int>(2 * branches.size() + 1, n); };
  auto fill = [&](TDirection* d) {
    for (TTRLine* b : branches) b->SetDirectionPTDF(d, 0.25F, -0.5F);
    iface->SetDirectionPTDF(d, 0.75);
  };
  TDirection* d = ps_.AddDirection(std::make_unique<TDirection>("To 4", &ps_, true, nullptr, Bus(4), 1));
  EXPECT_EQ(counts(), everywhere(-1));
  ps_.ResetDirectionResults();
  EXPECT_EQ(counts(), everywhere(0));
  fill(d);
  fill(d);  // a second value for the same direction replaces the first
  EXPECT_EQ(counts(), everywhere(1));
  float value = 0;
  ASSERT_TRUE(ps_.FirstRemovedBranch(1)->GetDirectionPTDF(d, false, value));
  EXPECT_EQ(value, -0.5F);
  d->SetProcessed(true);
  ps_.ResetDirectionResults();
  EXPECT_EQ(counts(), everywhere(0));
  EXPECT_FALSE(d->GetProcessed());
  EXPECT_FALSE(ps_.FirstRemovedBranch(1)->GetDirectionPTDF(d, false, value));

  fill(d);
  TDirection* reverse = ps_.AddDirection(std::make_unique<TDirection>("From 4", &ps_, true, Bus(4), nullptr, 2));
  ASSERT_EQ(ps_.DirectionCount(), 1);
  EXPECT_EQ(counts(), everywhere(0));
  fill(reverse);
  ps_.FreeDirections();
  EXPECT_EQ(counts(), everywhere(0));
}

// ---- The branch list's array beside the list ----

class BranchListWriterTable;

// One writer of the branch list: Prepare brings the case to where the writer applies, Write
// changes the list (and answers the case whose list it changed).
struct TBranchListWriterRow {
  const char* Name;
  void (*Prepare)(BranchListWriterTable& t);
  TPowerSystem& (*Write)(BranchListWriterTable& t);
};

void PrintTo(const TBranchListWriterRow& row, std::ostream* out) { *out << row.Name; }

class BranchListWriterTable : public TopologyConsolidationTest,
                              public ::testing::WithParamInterface<TBranchListWriterRow> {
 public:
  using TopologyConsolidationTest::Branch;
  using TopologyConsolidationTest::Bus;
  using TopologyConsolidationTest::ps_;
  TTRLine* Find(int from, int to) const { return FindConnectedBranch(Bus(from), Bus(to), "1"); }
  TOPFSystem copy_{"Copy"};
};

void NoPreparation(BranchListWriterTable&) {}

const TBranchListWriterRow kBranchListWriterRows[] = {
    {"BranchAppended", NoPreparation,
     [](BranchListWriterTable& t) -> TPowerSystem& {
       t.Branch(4, 10, "1", 1, KyBranchDeviceLine);
       return t.ps_;
     }},
    {"FirstBranchRemoved", NoPreparation,
     [](BranchListWriterTable& t) -> TPowerSystem& {
       EXPECT_TRUE(t.ps_.RemoveBranch(t.ps_.FirstBranch()));
       return t.ps_;
     }},
    {"InnerBranchRemoved", NoPreparation,
     [](BranchListWriterTable& t) -> TPowerSystem& {
       EXPECT_TRUE(t.ps_.RemoveBranch(t.Find(2, 10)));
       return t.ps_;
     }},
    {"ListRebuiltInBusOrder", [](BranchListWriterTable& t) { t.Branch(12, 1, "2", 1, KyBranchDeviceLine); },
     [](BranchListWriterTable& t) -> TPowerSystem& {
       t.ps_.RebuildBranchList(false);
       return t.ps_;
     }},
    {"Consolidated", NoPreparation,
     [](BranchListWriterTable& t) -> TPowerSystem& {
       t.ps_.Consolidate(false);
       return t.ps_;
     }},
    {"Expanded", [](BranchListWriterTable& t) { t.ps_.Consolidate(false); },
     [](BranchListWriterTable& t) -> TPowerSystem& {
       t.ps_.Expand(false);
       return t.ps_;
     }},
    {"OpenedBreakerReturnsByIncrementalProcessing",
     [](BranchListWriterTable& t) {
       TTRLine* breaker = t.Find(2, 3);
       t.ps_.Consolidate(false);
       breaker->SetStatus(KyBranchStatusOpen);
       breaker->SetStatusChangedMark(true);
     },
     [](BranchListWriterTable& t) -> TPowerSystem& {
       t.ps_.IncrementalTopologyProcessing(false, true);
       return t.ps_;
     }},
    {"EveryBranchFreed", NoPreparation,
     [](BranchListWriterTable& t) -> TPowerSystem& {
       t.ps_.FreeBranches();
       return t.ps_;
     }},
    {"CaseCopied", NoPreparation,
     [](BranchListWriterTable& t) -> TPowerSystem& {
       t.ps_.CopyCaseTo(t.copy_, false, false, false);
       return t.copy_;
     }},
};

std::vector<const TTRLine*> ListWalk(const TPowerSystem& ps) {
  std::vector<const TTRLine*> list;
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) list.push_back(b);
  return list;
}

std::vector<const TTRLine*> TransformersOfListWalk(const TPowerSystem& ps) {
  std::vector<const TTRLine*> list;
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->XFData()) list.push_back(b);
  return list;
}

std::unique_ptr<TXFormer> FixedTransformerData(TTRLine* branch) {
  return std::make_unique<TXFormer>(KyXFTypeFixed, branch, nullptr, 0.9, 1.1, 0.9, 1.1, 0.00625, 0.0F, 0.0F);
}

// Each branch of the list as the islands join it now: the table positions of its ends (0
// outside the table) and its status.
std::vector<std::tuple<int, int, int>> EndsOfListWalk(const TPowerSystem& ps) {
  auto position = [&ps](const TBus* bus) {
    return bus && bus->GetTableIndex() >= 1 && ps.GetBus(bus->GetTableIndex()) == bus ? bus->GetTableIndex() : 0;
  };
  std::vector<std::tuple<int, int, int>> ends;
  for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    ends.emplace_back(position(b->GetFromBus()), position(b->GetToBus()), b->GetStatusByte());
  return ends;
}

std::vector<std::tuple<int, int, int>> EndsOfArray(const std::vector<TPowerSystem::TBranchEnds>& array) {
  std::vector<std::tuple<int, int, int>> ends;
  for (const TPowerSystem::TBranchEnds& e : array) ends.emplace_back(e.From, e.To, e.Status);
  return ends;
}

// The case's transformer array as the list's branches with transformer data now stand.
void ExpectTransformersOfTheList(TPowerSystem& ps) {
  const std::vector<TTRLine*>& array = ps.TransformersInListOrder();
  EXPECT_EQ(std::vector<const TTRLine*>(array.begin(), array.end()), TransformersOfListWalk(ps));
}

// After each writer the array holds the list as it now stands, though it was made before
// the change (so a writer that leaves it as it was fails here).
TEST_P(BranchListWriterTable, TheArrayFollowsEveryChangeOfTheList) {
  for (TTRLine* line : {Find(3, 10), Find(2, 10)}) line->SetXFData(FixedTransformerData(line));
  GetParam().Prepare(*this);
  (void)ps_.BranchesInListOrder();
  (void)copy_.BranchesInListOrder();
  // The islands number the branches in list order; numbers given before the change are
  // not the ones after it.
  ps_.DetermineIslands(false, false);
  (void)ps_.TransformersInListOrder();
  (void)copy_.TransformersInListOrder();
  (void)ps_.BranchEndsInListOrder();
  (void)copy_.BranchEndsInListOrder();
  const std::vector<const TTRLine*> before = ListWalk(ps_);
  TPowerSystem& changed = GetParam().Write(*this);
  const std::vector<const TTRLine*> after = ListWalk(changed);
  EXPECT_NE(after, before);
  const std::vector<TTRLine*>& array = changed.BranchesInListOrder();
  EXPECT_EQ(std::vector<const TTRLine*>(array.begin(), array.end()), after);
  ExpectTransformersOfTheList(changed);
  EXPECT_EQ(EndsOfArray(changed.BranchEndsInListOrder()), EndsOfListWalk(changed));
  changed.DetermineIslands(false, false);
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k]->GetListNumber(), static_cast<int>(k) + 1);
}

INSTANTIATE_TEST_SUITE_P(Writers, BranchListWriterTable, ::testing::ValuesIn(kBranchListWriterRows),
                         [](const ::testing::TestParamInfo<TBranchListWriterRow>& row) {
                           return std::string(row.param.Name);
                         });

// Each writer of a branch's transformer data, on the lines 3-10 (none) and 2-10 (fixed
// transformer data): the case's transformer array, made before, follows it.
TEST_F(TopologyConsolidationTest, TheTransformerArrayFollowsEveryWriterOfTransformerData) {
  using TWrite = void (*)(TTRLine& line, TTRLine& transformer);
  const std::pair<const char*, TWrite> rows[] = {
      {"data given", [](TTRLine& line, TTRLine&) { line.SetXFData(FixedTransformerData(&line)); }},
      {"data freed", [](TTRLine&, TTRLine& transformer) { transformer.SetXFData(nullptr); }},
      {"no longer a transformer", [](TTRLine&, TTRLine& transformer) { transformer.SetIsTransformer(false); }},
      {"made a transformer", [](TTRLine& line, TTRLine&) { line.SetIsTransformer(true); }},
      {"a tap off 1", [](TTRLine& line, TTRLine&) { line.SetTap(1.05); }},
      {"a transformer's data assigned", [](TTRLine& line, TTRLine& transformer) { line.AssignData(transformer); }},
      {"a line's data assigned", [](TTRLine& line, TTRLine& transformer) { transformer.AssignData(line); }},
  };
  for (const auto& [name, write] : rows) {
    SCOPED_TRACE(name);
    TTRLine* line = FindConnectedBranch(Bus(3), Bus(10), "1");
    TTRLine* transformer = FindConnectedBranch(Bus(2), Bus(10), "1");
    line->SetXFData(nullptr);
    transformer->SetXFData(FixedTransformerData(transformer));
    const std::vector<TTRLine*> before = ps_.TransformersInListOrder();
    ASSERT_EQ(before, std::vector<TTRLine*>{transformer});
    write(*line, *transformer);
    EXPECT_NE(TransformersOfListWalk(ps_), std::vector<const TTRLine*>(before.begin(), before.end()));
    ExpectTransformersOfTheList(ps_);
  }
}

// Each writer of a branch's ends or status, and of the bus table's places, on the line 3-10
// (closed) and the breaker 3-4 (open): the case's array of branch ends, made before, follows
// it, and the islands joined from it keep the buses of every closed branch together.
TEST_F(TopologyConsolidationTest, TheBranchEndsArrayFollowsEveryWriterOfEndsAndStatus) {
  using TStep = void (*)(TPowerSystem& ps, TTRLine& line, TTRLine& breaker);
  struct TRow {
    const char* Name;
    TStep Write;
    // Run before the array is made (none: null).
    TStep Prepare = nullptr;
  };
  // Consolidation's superbus {1, 2, 3, 5}, whose primary is 1, for the terminal moves.
  const TStep grouped = [](TPowerSystem& ps, TTRLine&, TTRLine&) { ps.DetermineTopologyGroups(false, false); };
  const TRow rows[] = {
      {"status set open", [](TPowerSystem&, TTRLine& line, TTRLine&) { line.SetStatus(0); }},
      {"opened", [](TPowerSystem&, TTRLine& line, TTRLine&) { line.SetOpen(); }},
      {"closed", [](TPowerSystem&, TTRLine&, TTRLine& breaker) { breaker.SetClosed(); }},
      {"status changed as a switching does",
       [](TPowerSystem&, TTRLine& line, TTRLine&) { line.ChangeLineStatus(nullptr, false, 0, false); }},
      {"electrical data set",
       [](TPowerSystem&, TTRLine& line, TTRLine&) { line.SetElectricalData({}, 0, 0.01, 0.1, 0, 1, 0); }},
      {"an open branch's data assigned",
       [](TPowerSystem&, TTRLine& line, TTRLine& breaker) { line.AssignData(breaker); }},
      {"from bus moved", [](TPowerSystem& ps, TTRLine& line, TTRLine&) { line.SetFromBus(ps.GetBusByNumber(4)); }},
      {"to bus moved", [](TPowerSystem& ps, TTRLine& line, TTRLine&) { line.SetToBus(ps.GetBusByNumber(12)); }},
      {"ends swapped", [](TPowerSystem&, TTRLine& line, TTRLine&) { line.SwapEnds(); }},
      {"from bus moved onto its primary",
       [](TPowerSystem&, TTRLine& line, TTRLine&) { EXPECT_TRUE(line.MoveToConsolidatedBuses(true, 0)); }, grouped},
      {"saved from bus given back",
       [](TPowerSystem&, TTRLine& line, TTRLine&) { EXPECT_TRUE(line.RestoreSavedBuses(0)); },
       [](TPowerSystem& ps, TTRLine& line, TTRLine&) {
         ps.DetermineTopologyGroups(false, false);
         line.MoveToConsolidatedBuses(true, 0);
       }},
      {"a bus renumbered to another place",
       [](TPowerSystem& ps, TTRLine&, TTRLine&) { ps.RenumberBus(ps.GetBusByNumber(3), 20, nullptr); }},
      {"a bus inserted among the others",
       [](TPowerSystem& ps, TTRLine&, TTRLine&) { test::AddTestBus(ps, 6, test::TTestBus().InArea(1)); }},
  };
  TBus* three = Bus(3);
  TBus* ten = Bus(10);
  TTRLine* line = FindConnectedBranch(three, ten, "1");
  TTRLine* breaker = FindConnectedBranch(three, Bus(4), "1");
  ASSERT_TRUE(line && breaker);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    line->SetFromBus(three);
    line->SetToBus(ten);
    line->SetStatus(1);
    breaker->SetStatus(0);
    if (row.Prepare) row.Prepare(ps_, *line, *breaker);
    const std::vector<std::tuple<int, int, int>> before = EndsOfArray(ps_.BranchEndsInListOrder());
    ASSERT_EQ(before, EndsOfListWalk(ps_));
    row.Write(ps_, *line, *breaker);
    EXPECT_NE(EndsOfListWalk(ps_), before);
    EXPECT_EQ(EndsOfArray(ps_.BranchEndsInListOrder()), EndsOfListWalk(ps_));
    // The islands over the array: a bus and its neighbours over closed branches share one.
    ps_.DetermineIslands(false, false);
    for (const TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) {
      if (!b->IsClosed() || b->GetFromBus()->GetTableIndex() <= 0 || b->GetToBus()->GetTableIndex() <= 0) continue;
      EXPECT_EQ(b->GetFromBus()->GetIsland(), b->GetToBus()->GetIsland())
          << b->GetFromBus()->GetBusNum() << "-" << b->GetToBus()->GetBusNum();
    }
  }
}

// Runs of status changes after the array of branch ends is made, through the switching writer
// (which notes each change in the thread's journal, so the array takes the statuses in place)
// and through writers the journal does not see: after every step the array is the one a walk
// of the list makes now.
TEST_F(TopologyConsolidationTest, TheBranchEndsArrayFollowsRunsOfStatusChanges) {
  TTRLine* line = FindConnectedBranch(Bus(3), Bus(10), "1");
  TTRLine* breaker = FindConnectedBranch(Bus(3), Bus(4), "1");
  ASSERT_TRUE(line && breaker);
  auto switched = [](TTRLine* b, std::uint8_t status) {
    return [b, status] { b->ChangeLineStatus(nullptr, false, status, false); };
  };
  struct TRow {
    const char* Name;
    std::vector<std::function<void()>> Steps;
  };
  std::vector<std::function<void()>> many;
  for (int k = 0; k < 70; ++k) many.push_back(switched(k % 2 == 0 ? line : breaker, k % 4 < 2 ? 0 : 1));
  const TRow rows[] = {
      {"one opened, another closed", {switched(line, 0), switched(breaker, 1)}},
      {"opened and closed back at once", {[&] {
         line->ChangeLineStatus(nullptr, false, 0, false);
         line->ChangeLineStatus(nullptr, false, 1, false);
       }}},
      {"switched, then set without the journal", {switched(line, 0), [&] { breaker->SetStatus(1); }, switched(line, 1)}},
      {"switched between two uses of the array", {[&] {
         line->ChangeLineStatus(nullptr, false, 0, false);
         breaker->SetStatus(1);
         breaker->ChangeLineStatus(nullptr, false, 0, false);
       }}},
      {"switched on another thread", {[&] { std::thread([&] { switched(line, 0)(); }).join(); }, switched(breaker, 1)}},
      {"more changes than the journal holds", {[&] {
         for (const auto& step : many) step();
       }}},
      {"a terminal moved after a switching", {[&] {
         line->ChangeLineStatus(nullptr, false, 0, false);
         line->SetToBus(Bus(12));
       }}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    line->SetToBus(Bus(10));
    line->SetStatus(1);
    breaker->SetStatus(0);
    ASSERT_EQ(EndsOfArray(ps_.BranchEndsInListOrder()), EndsOfListWalk(ps_));
    for (const auto& step : row.Steps) {
      step();
      EXPECT_EQ(EndsOfArray(ps_.BranchEndsInListOrder()), EndsOfListWalk(ps_));
    }
  }
}

}  // namespace topology_consolidation_test
}  // namespace ky
