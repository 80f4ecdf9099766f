// The LP OPF on a case whose buses are split into nodes joined by breakers: with the solution
// option to consolidate, the run works on the consolidated case and gives the optimum and the
// prices of the same case merged by hand, prices every node as its bus, and leaves the case
// as it was. The security-constrained OPF holds one topology for its whole run, with the
// breakers its contingencies open kept apart.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/contingency/ContingencyRun.h"
#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/scopf/SCOPF.h"
#include "analysis/opf/OPFTestSupport.h"
#include "powerflow/SolutionLoop.h"
#include "script/OPFNineBusCase.h"
#include "case/OPFSolutionSummary.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "powerflow/SolvePowerFlow.h"
#include "options/CTGOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace opf_topology_test {

// Bus Number split: node NodeNumber (tied to it by a closed breaker) takes the end of its
// line to FarBus, and its load when asked.
void SplitBus(TPowerSystem& ps, int number, int nodeNumber, int farBus, bool moveLoad) {
  TBus* bus = ps.GetBusByNumber(number);
  auto* node = new TBus(&ps, "NODE" + std::to_string(nodeNumber), nodeNumber, bus->GetAreaNum(), bus->GetZoneNum(),
                        KyBusTypeLoad, 1.0, 0.0, bus->GetNomVolt(), 0, 0);
  ps.InsertBus(node, true);
  node = ps.GetBusByNumber(nodeNumber);
  ASSERT_TRUE(ps.InsertBranch(new TTRLine(bus, node, "1", 1, KyBranchDeviceBreaker)));
  if (moveLoad) {
    ASSERT_FALSE(bus->LoadChain().empty());
    ASSERT_TRUE(ps.MoveLoad(node, bus->LoadChain().front(), false));
  }
  TTRLine* line = bus->FindBranch(ps.GetBusByNumber(farBus), "1");
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(ps.MoveBranchEnds(line, line->GetFromBus() == bus ? node : line->GetFromBus(),
                                line->GetToBus() == bus ? node : line->GetToBus(), "1"));
  ps.RebuildBranchList(false);
}

// Bus 5 split: node 5005 (tied to bus 5 by a closed breaker) takes its load and the end of
// line 5-6.
void SplitBusFive(TPowerSystem& ps) { SplitBus(ps, 5, 5005, 6, true); }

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
    ASSERT_TRUE(test::SharedDataFile(test::kNineBusCase));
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

// The security-constrained OPF of the nine-bus case (DC) with line 7-8 rated 105 MW and the
// outage of each ring line as its contingencies. In the split case bus 5 is split as above and
// bus 9 into 9 and node 9009, which takes the end of line 8-9: the outage of 8-9 opens the
// breaker 9-9009 instead; or, with bus 8 split into 8 and node 8008 too, an OPENCBS action
// on the line opens both its breakers.
using test::kRingLines;
using test::RingLine;
using test::TRingLine;
using test::WorstExcess;

TTRLine* Branch(TPowerSystem& ps, int from, int to) { return ps.FindBranch(from, to, "1"); }

void AddContingency(TPowerSystem& ps, const std::string& name, const std::vector<std::string>& actions) {
  TCtgRec* record = ps.CTGSet().Add(std::make_unique<TCtgRec>(name, &ps));
  for (const std::string& action : actions) {
    std::string message;
    std::unique_ptr<TCTGElement> parsed;
    ASSERT_TRUE(ParseAction(TCTGElementClassKind::Contingency, ps, action, false, message, parsed))
        << action << ": " << message;
    record->Actions().Append(std::move(parsed));
  }
}

// The contingencies' actions, one text per action.
std::vector<std::string> Actions(TPowerSystem& ps) {
  std::vector<std::string> out;
  for (const auto& r : ps.CTGSet().Records())
    for (const auto& a : r->Actions().All())
      out.push_back(r->GetName() + ": " + (a->TheObject ? a->TheObject->GetDescription(1, false) : std::string()) +
                    (a->HasDerivedFrom() ? " (temporary)" : ""));
  return out;
}

int TemporaryActions(TPowerSystem& ps) {
  int n = 0;
  for (const auto& r : ps.CTGSet().Records())
    for (const auto& a : r->Actions().All()) n += a->HasDerivedFrom() ? 1 : 0;
  return n;
}

// The nine-bus case with 7-8 rated 105 MW and 5-6 at its own rating again, its ring outages.
void ReadRingCase(TPowerSystem& ps, bool split, bool openCBS) {
  ASSERT_TRUE(test::ReadNineBusOPFCase(ps, false));
  Branch(ps, 5, 6)->SetRatingMVA(1, 2.5F);
  Branch(ps, 7, 8)->SetRatingMVA(1, 1.05F);
  if (split) {
    SplitBusFive(ps);
    SplitBus(ps, 9, 9009, 8, false);
    if (openCBS) SplitBus(ps, 8, 8008, 9009, false);
  }
  for (const TRingLine& r : kRingLines) {
    std::string action = "BRANCH " + std::to_string(r.From) + " " + std::to_string(r.To) + " 1 OPEN";
    if (split && r.From == 5) action = "BRANCH 5005 6 1 OPEN";
    if (split && r.From == 8) action = openCBS ? "BRANCH 8008 9009 1 OPENCBS" : "BRANCH 9 9009 1 OPEN";
    AddContingency(ps, "L" + std::to_string(r.From) + "_" + std::to_string(r.To), {action});
  }
}

struct TSCOPFTopologyRow {
  const char* Name;
  bool Consolidate;
  bool OpenCBS;  // the outage of 8-9 by an OPENCBS action on the line (else opening 9-9009)
  bool CompareOptimum;  // with the merged case's cost, dispatch, prices and limits held
  bool Parallel = false;  // contingency steps on the parallel set
};

const TSCOPFTopologyRow kSCOPFTopologyRows[] = {
    {"OpeningABreaker", true, false, true},
    {"OpeningABreakerOnTheParallelSet", true, false, true, true},
    {"OpenCBS", true, true, true},
    {"OpenCBSWithoutConsolidation", false, true, true},
};

class SCOPFTopologyTest : public ::testing::TestWithParam<TSCOPFTopologyRow> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::SharedDataFile(test::kNineBusCase));
    RegisterContingencyEngine();
    std::string m;
    TOPFOptions::setOPF_GenCostModel(2, m);
    TOPFOptions::setOPF_MWPerSegment(1, m);
    outerLoops_ = TOPFOptions::getSCOPFMaxOuterLoopItr();
    TOPFOptions::setSCOPFMaxOuterLoopItr(3, m);
    realTime_ = TCTGOptions::getRTCTGAnaMode();
    TTesSolutionDefaults& o = scope_.Values();
    o.DCPFMode = true;
    o.SEOUseConsolidation = GetParam().Consolidate;
  }
  void TearDown() override {
    std::string m;
    TOPFOptions::setSCOPFMaxOuterLoopItr(outerLoops_, m);
    TCTGOptions::setRTCTGAnaMode(realTime_);
  }

  test::TOPFOptionScope options_;
  TSolutionOptionsScope scope_;
  int outerLoops_ = 0;
  bool realTime_ = false;
};

// With the solution option to consolidate the base case, every contingency step and every
// pass run on the consolidated case with the contingencies' breakers kept apart (real-time
// contingency mode is off meanwhile), and the split case gives the optimum, dispatch and prices
// of the merged case and holds its post-contingency limits. The breakers that an OPENCBS action
// stands for are found once, before the run, and stay for all of it, consolidated or not. Every
// run leaves the case as it was.
TEST_P(SCOPFTopologyTest, ASplitCaseGivesTheOptimumOfTheMergedCase) {
  const TSCOPFTopologyRow& row = GetParam();
  TOPFSystem merged("Merged");
  TOPFSystem split("Split");
  ASSERT_NO_FATAL_FAILURE(ReadRingCase(merged, false, row.OpenCBS));
  ASSERT_NO_FATAL_FAILURE(ReadRingCase(split, true, row.OpenCBS));
  const std::vector<std::string> topology = Topology(split);
  const std::vector<std::string> actions = Actions(split);
  TCTGOptions::setRTCTGAnaMode(true);

  // What the run holds after each contingency step and before each pass.
  struct THost : IKySCOPFHost {
    TPowerSystem* Case = nullptr;
    std::vector<int> Levels;
    std::vector<bool> RealTime;
    std::vector<bool> BreakerApart;
    std::vector<int> Temporary;
    void Notify(TKySCOPFEvent e) override {
      if (e != TKySCOPFEvent::ContingencyStepDone && e != TKySCOPFEvent::PassStarting) return;
      Levels.push_back(Case->GetConsolidationLevel());
      RealTime.push_back(TCTGOptions::getRTCTGAnaMode());
      BreakerApart.push_back(Branch(*Case, 9, 9009) != nullptr);
      Temporary.push_back(TemporaryActions(*Case));
    }
  } host;
  host.Case = &split;
  ASSERT_TRUE(RunFullSCOPF(merged, nullptr, 0, false, true, true, false)) << merged.OPFSummary().Status;
  ASSERT_TRUE(RunFullSCOPF(split, &host, 0, row.Parallel, true, true, false)) << split.OPFSummary().Status;

  ASSERT_FALSE(host.Levels.empty());
  for (std::size_t k = 0; k < host.Levels.size(); ++k) {
    EXPECT_EQ(host.Levels[k], row.Consolidate ? 6 : 0) << k;
    EXPECT_EQ(host.RealTime[k], !row.Consolidate) << k;
    EXPECT_TRUE(host.BreakerApart[k]) << k;
    EXPECT_EQ(host.Temporary[k], row.OpenCBS ? 2 : 0) << k;
  }

  // The merged case's optimum, dispatch and prices, the node inside bus 5 priced as its bus,
  // the post-contingency limits held.
  EXPECT_EQ(KyOPFCaseState(split).SCOPF.State, 6);
  EXPECT_GT(KyOPFCaseState(merged).SCOPF.Candidates.size(), 0U);
  EXPECT_LE(WorstExcess(merged), 0.01);
  if (row.CompareOptimum) {
    EXPECT_NEAR(split.OPFSummary().CostFunction[1], merged.OPFSummary().CostFunction[1], 1e-6);
    for (const int bus : {1, 2, 3})
      EXPECT_NEAR(split.GetGenByBusAndID(bus, "1")->GetMW(false), merged.GetGenByBusAndID(bus, "1")->GetMW(false), 1e-6)
          << "unit at bus " << bus;
    double spread = 0;
    for (const TBus* bus : merged.Buses()) {
      EXPECT_NEAR(split.GetBusByNumber(bus->GetBusNum())->GetMCMW(), bus->GetMCMW(), 1e-6) << "bus " << bus->GetBusNum();
      spread = std::max(spread, std::abs(bus->GetMCMW() - merged.GetBusByNumber(1)->GetMCMW()));
    }
    EXPECT_GT(spread, 1);
    EXPECT_DOUBLE_EQ(split.GetBusByNumber(5005)->GetMCMW(), split.GetBusByNumber(5)->GetMCMW());
    EXPECT_LE(WorstExcess(split), 0.01);
  }

  // The case is as it was: expanded, every node, branch, load, unit and action where it stood,
  // real-time contingency mode back on.
  EXPECT_EQ(split.GetConsolidationState(), 0);
  EXPECT_EQ(split.GetConsolidationLevel(), 0);
  EXPECT_EQ(Topology(split), topology);
  EXPECT_EQ(Actions(split), actions);
  EXPECT_TRUE(TCTGOptions::getRTCTGAnaMode());
}

// A contingency run on its own with the solution option to consolidate keeps the breaker its
// contingency opens apart (real-time contingency mode off): the outage of 8-9 by the breaker
// 9-9009 leaves 7-8 above its rating as the outage of the line does in the merged case.
TEST(SCOPFTopologyContingencyTest, AConsolidatingRunOpensTheBreakerItsContingencyNames) {
  ASSERT_TRUE(test::SharedDataFile(test::kNineBusCase));
  RegisterContingencyEngine();
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = true;
  scope.Values().SEOUseConsolidation = true;
  std::vector<int> violations;
  for (const bool split : {false, true}) {
    TOPFSystem ps(split ? "Split" : "Merged");
    ASSERT_NO_FATAL_FAILURE(ReadRingCase(ps, split, false));
    ps.CTGSet().SetContinueRun(false);
    ps.CTGSet().SetRunState(KyCTGRunRunning);
    ASSERT_EQ(RunContingencyAnalysis(ps, nullptr, false), TCTGRunOutcome::Ran);
    for (const auto& r : ps.CTGSet().Records()) {
      EXPECT_TRUE(r->GetSolved()) << r->GetName();
      violations.push_back(r->NBranchViol);
    }
    EXPECT_EQ(ps.GetConsolidationState(), 0);
  }
  ASSERT_EQ(violations.size(), 12U);
  EXPECT_GT(violations[4], 0);  // L8_9
  EXPECT_EQ(std::vector<int>(violations.begin() + 6, violations.end()),
            std::vector<int>(violations.begin(), violations.begin() + 6));
}

// Contingencies that open branches which interact: the post-contingency flow of 7-8 that its
// row estimates, and the sensitivities of that flow to the loads' buses, are those of DC power
// flows with all of them open. Lines 4-5 and 7-8 get a second circuit each; the contingencies
// open the pair 4-5, one of it and line 6-7, or one circuit of each pair (the ring stays
// closed).
struct TInteractingOutageRow {
  const char* Name;
  std::vector<std::string> Actions;
};

const TInteractingOutageRow kInteractingOutageRows[] = {
    {"ParallelPair", {"BRANCH 4 5 1 OPEN", "BRANCH 4 5 2 OPEN"}},
    {"OneOfThePairAndAnotherLine", {"BRANCH 4 5 2 OPEN", "BRANCH 6 7 1 OPEN"}},
    {"OneOfEachPair", {"BRANCH 4 5 2 OPEN", "BRANCH 7 8 2 OPEN"}},
};

TEST(OPFInteractingOutagesTest, ARowTakesTheOutagesTogether) {
  ASSERT_TRUE(test::SharedDataFile(test::kNineBusCase));
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = true;
  TOPFSystem ps("Parallel");
  ASSERT_TRUE(test::ReadNineBusOPFCase(ps, false));
  for (const TRingLine& r : {kRingLines[0], kRingLines[3]}) {
    TTRLine* first = Branch(ps, r.From, r.To);
    auto* second = new TTRLine(first->GetFromBus(), first->GetToBus(), "2", 1, KyBranchDeviceLine);
    second->SetR(first->GetR());
    second->SetX(first->GetX() * 1.5);
    ASSERT_TRUE(ps.InsertBranch(second));
  }
  ps.RebuildBranchList(false);
  TTRLine* watched = Branch(ps, 7, 8);
  const auto solve = [&ps] {
    bool changed = false;
    SolvePowerFlow(KyMethodDC, ps, changed, true, KyCallerOPF, false, false, -1);
  };
  const auto flowWith = [&](const std::vector<TTRLine*>& opened) {
    for (TTRLine* b : opened) b->SetStatus(0);
    solve();
    const double flow = watched->GetMWFlowAtBus(watched->GetFromBus(), true);
    for (TTRLine* b : opened) b->SetStatus(1);
    solve();
    return flow;
  };
  for (const TInteractingOutageRow& row : kInteractingOutageRows) {
    SCOPED_TRACE(row.Name);
    ps.CTGSet().Clear();
    AddContingency(ps, row.Name, row.Actions);
    TCtgRec* record = ps.CTGSet().Records().front().get();
    std::vector<TTRLine*> opened;
    for (const auto& a : record->Actions().All()) opened.push_back(dynamic_cast<TTRLine*>(a->TheObject));
    ASSERT_EQ(opened.size(), row.Actions.size());
    for (TTRLine* b : opened) ASSERT_NE(b, nullptr);
    solve();
    TKyOPFCTGViolation violation;
    violation.Element = watched;
    violation.Contingency = record;
    double estimate = 0;
    ASSERT_TRUE(KyOPFContingentFlow(ps, violation, true, estimate));
    const double exact = flowWith(opened);
    EXPECT_NEAR(estimate, exact, 1e-9);
    EXPECT_GT(std::abs(exact - watched->GetMWFlowAtBus(watched->GetFromBus(), true)), 0.05);
    std::vector<double> byBus;
    ASSERT_TRUE(KyOPFContingentBusSensitivitiesDC(ps, violation, byBus));
    const double direction = exact < 0 ? -1.0 : 1.0;
    for (const int n : {5, 7, 9}) {
      TBusLoad* load = ps.GetBusByNumber(n)->LoadChain().front();
      const double mw = load->GetMW(true) * GetSBase();
      load->SetMW(false, mw - 1);  // one MW injected, the slack takes it
      const double up = flowWith(opened);
      load->SetMW(false, mw);
      solve();
      EXPECT_NEAR(byBus[static_cast<std::size_t>(load->GetBus()->GetTableIndex())], direction * (up - exact) / 0.01, 1e-6)
          << "bus " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, SCOPFTopologyTest, ::testing::ValuesIn(kSCOPFTopologyRows),
                         [](const ::testing::TestParamInfo<TSCOPFTopologyRow>& p) { return p.param.Name; });

}  // namespace opf_topology_test
}  // namespace ky
