#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "case/CaseInvariants.h"
#include "case/OPFSystem.h"
#include "case/OnelineRecordsRemoved.h"
#include "case/SolutionData.h"
#include "case/SystemState.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/dc/DCTerminalInjection.h"
#include "network/dc/DCTestCase.h"
#include "network/groups/Area.h"
#include "options/EnvironmentOptions.h"
#include "options/ScalingOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/Equivalencing.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "options/SolutionOptions.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSResults.h"
#include "stability/records/TSSolution.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace equivalencing_test {

// The ring 1-2-3-4-1 (buses 1 and 2 in area 1, 3 and 4 in area 2) with a unit at bus 1 and
// a radial chain 3-10-11-12-13-14 in area 2. The equivalencing options restored after.
class EquivalencingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    saved_ = TEquivOptions::Values();
    Build(ps_);
  }
  static void Build(TPowerSystem& ps) {
    for (int n : {1, 2}) test::AddTestBus(ps, n, test::TTestBus().InArea(1).AtVoltage(1.0, -n));
    for (int n : {3, 4, 10, 11, 12, 13, 14}) test::AddTestBus(ps, n, test::TTestBus().InArea(2).AtVoltage(0.98, -n));
    for (auto [a, b] : std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}, {4, 1}, {3, 10}, {10, 11}, {11, 12},
                                                         {12, 13}, {13, 14}})
      test::AddTestLine(ps, ps.GetBusByNumber(a), ps.GetBusByNumber(b), 0.01, 0.1, 0.02);
    test::AddTestGen(ps, ps.GetBusByNumber(1), "1", 0.5F);
    ps.RelinkAreasAndZones(true, true, true);
    ps.CalculateBranchFlows(false);
  }
  void TearDown() override {
    std::string message;
    TEquivOptions::setLMS_IgnoreRadial(saved_.LMS_IgnoreRadial);
    TEquivOptions::setDeleteAllExtGen(saved_.DeleteAllExtGen);
    TEquivOptions::setEquivRetainGen(saved_.EquivRetainGen, message);
    SetKyLogSink(previousLog_);
  }
  TBus* B(int n) const { return ps_.GetBusByNumber(n); }

  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TEquivDefaults saved_;
  TOPFSystem ps_{"Equivalents"};
};

TEST_F(EquivalencingTest, RadialChainsGoPassByPass) {
  TEquivOptions::setLMS_IgnoreRadial(true);
  // The simulation events and the last run's rows and results go with an equivalent (they
  // may name elements that go); the options stay.
  TTSSolution& ts = ps_.TSSolution();
  auto event = std::make_unique<TTSEventObject>(&ts.Events(), 0, 0, TTSEventAction::ClearFault, B(14), 1.0);
  ASSERT_TRUE(ts.Events().InsertSorted(event));
  AddValidationRow(ts.Warnings(), B(14), "a row naming bus 14");
  AddValidationRow(ts.Errors(), B(13), "a row naming bus 13");
  ts.SetResults(std::make_unique<TTSResults>(&ps_, &ts));
  ts.Options().InfiniteBusModeling = 1;
  std::string error;
  ASSERT_TRUE(BuildEquivalent(ps_, false, error)) << error;
  EXPECT_EQ(ts.Events().Count(), 0);
  EXPECT_TRUE(ts.Warnings().empty());
  EXPECT_TRUE(ts.Errors().empty());
  EXPECT_EQ(ts.Results(), nullptr);
  EXPECT_EQ(ts.Options().InfiniteBusModeling, 1);
  EXPECT_EQ(ps_.BusCount(), 4);
  for (int n : {10, 11, 12, 13, 14}) EXPECT_EQ(B(n), nullptr) << n;
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
  EXPECT_EQ(log_.Count("Equivalent"), 1);
}

// What the onelines heard, through the case's notifier.
std::vector<std::pair<TPowerSystem*, bool>> gRemovalsHeard;

// Both operations tell the onelines once, passing whether their objects of removed records
// go; the equivalent also drops the restore snapshot (it names removed buses) and determines
// the islands of what stays.
TEST_F(EquivalencingTest, TheOnelinesHearOfTheRemovalAndTheEquivalentHasItsIslands) {
  SetOnelineRecordsRemovedService(
      [](TPowerSystem& ps, bool deleteObjects) { gRemovalsHeard.emplace_back(&ps, deleteObjects); });
  for (const bool build : {true, false})
    for (const bool removeFromOnelines : {true, false}) {
      SCOPED_TRACE(testing::Message() << "build " << build << ", remove " << removeFromOnelines);
      TOPFSystem ps("Equivalents");
      for (int n : {1, 2, 3}) test::AddTestBus(ps, n, test::TTestBus().AtVoltage(1.0, -n));
      test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.01, 0.1, 0.02);
      test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.01, 0.1, 0.02);
      test::AddTestGen(ps, ps.GetBusByNumber(1), "1", 0.5F);
      ps.CalculateBranchFlows(false);
      ps.SetLastSolutionState(std::make_shared<TSystemState>(ps, false));
      ps.GetBusByNumber(3)->SetExternal(true);
      gRemovalsHeard.clear();
      std::string error;
      if (build)
        ASSERT_TRUE(BuildEquivalent(ps, removeFromOnelines, error)) << error;
      else
        EXPECT_EQ(DeleteExternalSystem(ps, removeFromOnelines), 1);
      EXPECT_EQ(ps.GetBusByNumber(3), nullptr);
      EXPECT_EQ(gRemovalsHeard, (std::vector<std::pair<TPowerSystem*, bool>>{{&ps, removeFromOnelines}}));
      if (!build) continue;
      EXPECT_EQ(ps.GetLastSolutionState(), nullptr);
      ASSERT_NE(ps.GetBusByNumber(2)->GetIsland(), nullptr);
      EXPECT_EQ(ps.GetBusByNumber(2)->GetIsland(), ps.GetBusByNumber(1)->GetIsland());
    }
  SetOnelineRecordsRemovedService(nullptr);
}

// External bus 4 holds a 500 MW unit: with the threshold at 400 MW its bus stays; deleting
// every external unit takes it.
TEST_F(EquivalencingTest, ALargeExternalUnitKeepsItsBus) {
  test::AddTestGen(ps_, B(4), "1", 5.0F)->SetMWMax(5.0F);
  std::string message;
  ASSERT_TRUE(TEquivOptions::setEquivRetainGen(400.0 * GetDisplaySBase() / 100.0, message)) << message;
  TEquivOptions::setDeleteAllExtGen(false);
  B(4)->SetExternal(true);
  B(14)->SetExternal(true);
  std::string error;
  ASSERT_TRUE(BuildEquivalent(ps_, false, error)) << error;
  EXPECT_NE(B(4), nullptr);
  EXPECT_EQ(B(14), nullptr);
  TEquivOptions::setDeleteAllExtGen(true);
  B(4)->SetExternal(true);
  ASSERT_TRUE(BuildEquivalent(ps_, false, error)) << error;
  EXPECT_EQ(B(4), nullptr);
}

// The tie 4-1 goes with bus 4 and an equivalent takes its place: each area's ACE is as it
// was, and every area reads Study after.
TEST_F(EquivalencingTest, AreaACEsStayAndGroupsReadStudy) {
  std::map<int, double> before;
  for (TArea* a : ps_.Areas()) before[a->GetNumber()] = a->GetTieFlowACE(nullptr, false);
  ASSERT_GT(std::abs(before[1]), 1e-3);
  B(4)->SetExternal(true);
  ps_.GetAreaByNumber(2)->SetExternal(true);
  std::string error;
  ASSERT_TRUE(BuildEquivalent(ps_, false, error)) << error;
  ASSERT_EQ(B(4), nullptr);
  for (TArea* a : ps_.Areas()) {
    EXPECT_NEAR(a->GetTieFlowACE(nullptr, false), before[a->GetNumber()], 1e-6) << a->GetNumber();
    EXPECT_FALSE(a->GetExternal());
  }
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

// A DC line from study bus 2 to external bus 4 goes with the external system; what it took
// at bus 2 stays there as load, so the study buses' mismatches at the present voltages are
// as they were.
TEST_F(EquivalencingTest, ADCLineAcrossTheBoundaryKeepsItsStudyTerminalFlow) {
  test::AddTestDCLine(ps_, B(2), B(4), '1', 40);
  const auto mismatches = [this] {
    ps_.FreeSolutionStructures(false, false);
    EXPECT_TRUE(ps_.BuildJacobianStructure());
    CalculateBusMismatches(KyMethodRectangularNR, 1, ps_.BusCount(), false, ps_);
    std::map<int, TBusPQ> m;
    for (int n : {1, 2}) m[n] = ps_.Solution().Mismatches[static_cast<std::size_t>(B(n)->GetTableIndex())];
    return m;
  };
  const std::map<int, TBusPQ> before = mismatches();
  ASSERT_GT(std::abs(GetDCTerminalInjection(*B(2), false).P), 0.1);
  for (int n : {3, 4, 10, 11, 12, 13, 14}) B(n)->SetExternal(true);
  ReduceExternalSystem(ps_, false, 1e6, "EQ");
  ASSERT_EQ(ps_.DCLineCount(), 0);
  const std::map<int, TBusPQ> after = mismatches();
  for (int n : {1, 2}) {
    EXPECT_NEAR(after.at(n)[0], before.at(n)[0], 1e-5) << n;
    EXPECT_NEAR(after.at(n)[1], before.at(n)[1], 1e-5) << n;
  }
}

// The external loads go into the equivalent's admittances: the boundary buses get the same
// equivalent injections as the same case whose external loads were made fixed shunts by
// hand (G + P/V^2, B - Q/V^2), and the study buses see exactly what they saw before (their
// mismatches at the present voltages stay).
TEST_F(EquivalencingTest, ExternalLoadsBecomeAdmittancesOfTheEquivalent) {
  TOPFSystem plain{"External loads as shunts"};
  Build(plain);
  for (int n : {4, 10, 12}) {
    B(n)->LoadChain().push_back(new TBusLoad("1", 1, B(n), 2, 1, 0.3F, 0.1F, 0.05F, 0.02F, 0, 0, 1, 1));
    TBus* twin = plain.GetBusByNumber(n);
    const double v2 = twin->GetVoltPU() * twin->GetVoltPU();
    const double p = B(n)->Loads()[0]->GetMW(false), q = B(n)->Loads()[0]->GetMvar(false);
    twin->SetShuntGValue(static_cast<float>(twin->GetShuntG() + p / v2));
    twin->SetShuntBValue(static_cast<float>(twin->GetShuntB() - q / v2));
  }
  const auto mismatches = [this] {
    ps_.FreeSolutionStructures(false, false);
    EXPECT_TRUE(ps_.BuildJacobianStructure());
    CalculateBusMismatches(KyMethodRectangularNR, 1, ps_.BusCount(), false, ps_);
    std::map<int, TBusPQ> m;
    for (int n : {1, 2, 3}) m[n] = ps_.Solution().Mismatches[static_cast<std::size_t>(B(n)->GetTableIndex())];
    return m;
  };
  const std::map<int, TBusPQ> before = mismatches();
  for (int n : {4, 10, 11, 12, 13, 14}) {
    B(n)->SetExternal(true);
    plain.GetBusByNumber(n)->SetExternal(true);
  }
  const TEquivalentSummary summary = ReduceExternalSystem(ps_, false, 1e6, "EQ");
  // The same matrices as the case's (built for its mismatches).
  plain.FreeSolutionStructures(false, false);
  ASSERT_TRUE(plain.BuildJacobianStructure());
  ReduceExternalSystem(plain, false, 1e6, "EQ");
  EXPECT_EQ(summary.BusesRemoved, 6);
  EXPECT_GT(summary.ShuntsChanged, 0);
  for (int n : {1, 2, 3}) {
    const auto injection = [](const TBus* bus) {
      const TBusLoad* load = bus->FindLoadWithID("EQ");
      return load ? std::complex<double>(load->GetSMW(), load->GetSMvar()) : std::complex<double>();
    };
    const std::complex<double> mine = injection(B(n)), theirs = injection(plain.GetBusByNumber(n));
    EXPECT_NEAR(mine.real(), theirs.real(), 1e-5) << n;
    EXPECT_NEAR(mine.imag(), theirs.imag(), 1e-5) << n;
  }
  const std::map<int, TBusPQ> after = mismatches();
  for (int n : {1, 2, 3}) {
    EXPECT_NEAR(after.at(n)[0], before.at(n)[0], 1e-5) << n;
    EXPECT_NEAR(after.at(n)[1], before.at(n)[1], 1e-5) << n;
  }
}

}  // namespace equivalencing_test
}  // namespace ky

namespace ky {
namespace equivalencing_consolidation_test {

// A breaker-level case: study buses 1 (the slack unit), 2 and the superbus 3 + 30 (closed
// breaker 3-30, a load at node 30); external buses 4, 6 and the superbus 5 + 50 (closed
// breaker 5-50, loads at 50 and 6, a small unit at 6). Lines 1-2, 2-3, 1-30, 30-4, 3-5,
// 4-50, 50-6, 5-6 and 4-6. Every case of the test is its own; the consolidation option
// and the equivalencing options are restored after.
class EquivalencingConsolidationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    saved_ = TEquivOptions::Values();
    savedConsolidation_ = TTesSolutionOptions::getSEOUseConsolidation();
  }
  void TearDown() override {
    TTesSolutionOptions::setSEOUseConsolidation(savedConsolidation_);
    std::string message;
    TEquivOptions::setDeleteAllExtGen(saved_.DeleteAllExtGen);
    TEquivOptions::setEquivRetainGen(saved_.EquivRetainGen, message);
    SetKyLogSink(previousLog_);
  }

  static std::unique_ptr<TOPFSystem> MakeCase() {
    auto ps = std::make_unique<TOPFSystem>("Breakers");
    for (int n : {1, 2, 3, 30, 4, 5, 50, 6})
      test::AddTestBus(*ps, n, test::TTestBus().OfType(n == 1 ? KyBusTypeSlack : KyBusTypeLoad));
    TPowerSystem& c = *ps;
    auto bus = [&c](int n) { return c.GetBusByNumber(n); };
    for (auto [a, b] : std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {1, 30}, {30, 4}, {3, 5}, {4, 50}, {50, 6},
                                                         {5, 6}, {4, 6}})
      test::AddTestLine(c, bus(a), bus(b), 0.01, 0.08 + 0.01 * a, 0.02);
    for (auto [a, b] : std::vector<std::pair<int, int>>{{3, 30}, {5, 50}})
      EXPECT_TRUE(c.InsertBranch(new TTRLine(bus(a), bus(b), "1", 1, KyBranchDeviceBreaker)));
    test::AddTestGen(c, bus(1), "1", 0.8F);
    test::AddTestGen(c, bus(6), "1", 0.2F);
    for (auto [n, p] : std::vector<std::pair<int, float>>{{2, 0.2F}, {30, 0.3F}, {50, 0.25F}, {6, 0.35F}})
      bus(n)->LoadChain().push_back(new TBusLoad("1", 1, bus(n), 1, 1, p, p / 4, 0, 0, 0, 0, 1, 1));
    c.RebuildBranchList(false);
    c.RelinkAreasAndZones(true, true, true);
    return ps;
  }
  static int Solve(TPowerSystem& ps) {
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
    return ps.GetSolutionStatus();
  }
  static void MarkExternal(TPowerSystem& ps) {
    for (int n : {4, 5, 50, 6}) ps.GetBusByNumber(n)->SetExternal(true);
  }
  // Voltage and angle of the study buses.
  static std::vector<std::pair<double, double>> StudyVoltages(const TPowerSystem& ps) {
    std::vector<std::pair<double, double>> v;
    for (int n : {1, 2, 3, 30}) {
      const TBus* bus = ps.GetBusByNumber(n);
      v.emplace_back(bus ? bus->GetVoltPU() : -1, bus ? bus->GetAngleRad() : -1);
    }
    return v;
  }
  // What is left is the study system with its breaker, and its load back at node 30.
  static void ExpectStudySystemBack(const TPowerSystem& ps) {
    EXPECT_EQ(ps.BusCount(), 4);
    for (int n : {4, 5, 50, 6}) EXPECT_EQ(ps.GetBusByNumber(n), nullptr) << n;
    EXPECT_EQ(ps.GetConsolidationState(), 0);
    EXPECT_EQ(ps.FirstRemovedBranch(0), nullptr);
    EXPECT_EQ(ps.FirstRemovedBranch(1), nullptr);
    int breakers = 0;
    for (const TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
      const int from = b->GetFromBus()->GetBusNum();
      const int to = b->GetToBus()->GetBusNum();
      EXPECT_TRUE(ps.GetBus(b->GetFromBus()->GetTableIndex()) == b->GetFromBus() &&
                  ps.GetBus(b->GetToBus()->GetTableIndex()) == b->GetToBus())
          << from << "-" << to;
      if (b->GetStoredDeviceType() == KyBranchDeviceBreaker) {
        ++breakers;
        EXPECT_EQ(std::make_pair(from, to), std::make_pair(3, 30));
      }
    }
    EXPECT_EQ(breakers, 1);
    const TBus* node = ps.GetBusByNumber(30);
    ASSERT_NE(node, nullptr);
    const auto own = std::find_if(node->Loads().begin(), node->Loads().end(),
                                  [](const TBusLoad* load) { return load->GetID().front() == '1'; });
    ASSERT_NE(own, node->Loads().end());
    EXPECT_EQ((*own)->GetBus(), node);
    for (const TBus* bus : ps.Buses())
      for (const TConnection& c : bus->Connections())
        EXPECT_EQ(ps.GetBus(c.FarBus->GetTableIndex()), c.FarBus) << bus->GetBusNum();
  }

  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TEquivDefaults saved_;
  bool savedConsolidation_ = false;
};

// The equivalent built on the consolidated case and expanded after answers as the one
// built on the expanded case: the reduced cases solve to the same study voltages, which
// are those of the full case.
TEST_F(EquivalencingConsolidationTest, TheEquivalentOfTheConsolidatedCaseIsTheExpandedOne) {
  std::vector<std::pair<double, double>> full;
  std::vector<std::vector<std::pair<double, double>>> reduced;
  for (bool consolidation : {false, true}) {
    SCOPED_TRACE(consolidation);
    TTesSolutionOptions::setSEOUseConsolidation(consolidation);
    auto ps = MakeCase();
    ASSERT_EQ(Solve(*ps), KySolutionSolved);
    full = StudyVoltages(*ps);
    MarkExternal(*ps);
    std::string error;
    ASSERT_TRUE(BuildEquivalent(*ps, false, error)) << error;
    ExpectStudySystemBack(*ps);
    ASSERT_EQ(Solve(*ps), KySolutionSolved);
    reduced.push_back(StudyVoltages(*ps));
  }
  // The equivalent's values go through single-precision fields: the two reduced cases
  // agree with each other and with the full case to well below what the fields carry.
  for (std::size_t i = 0; i < full.size(); ++i)
    for (const auto& v : reduced) {
      EXPECT_NEAR(v[i].first, full[i].first, 2e-6) << i;
      EXPECT_NEAR(v[i].second, full[i].second, 2e-6) << i;
    }
}

// Deleting the external system of a case held consolidated takes the nodes and breakers
// of external superbuses too (counted with the buses), so expanding it gives back only
// the study system.
TEST_F(EquivalencingConsolidationTest, DeletingTheExternalSystemOfAConsolidatedCaseTakesItsNodes) {
  TTesSolutionOptions::setSEOUseConsolidation(true);
  auto ps = MakeCase();
  MarkExternal(*ps);
  TBus* nodes[4] = {ps->GetBusByNumber(3), ps->GetBusByNumber(30), ps->GetBusByNumber(5), ps->GetBusByNumber(50)};
  ps->Consolidate(false);
  ASSERT_EQ(ps->BusCount(), 6);
  // A node takes the mark of its primary bus: a stray mark on the study superbus's node is
  // dropped, the unmarked node of the external superbus goes with its primary.
  const auto setAside = [](TBus* a, TBus* b) { return a->GetRepresentativeBus() == a ? b : a; };
  setAside(nodes[0], nodes[1])->SetExternal(true);
  setAside(nodes[2], nodes[3])->SetExternal(false);
  EXPECT_EQ(DeleteExternalSystem(*ps, false), 4);
  ps->Expand(true);
  ExpectStudySystemBack(*ps);
}

}  // namespace equivalencing_consolidation_test
}  // namespace ky
