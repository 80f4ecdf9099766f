// The OPF's LP model as contingency violations read it: a violated branch that the OPF
// enforces keeps, per LP variable, the AC sensitivity of its flow to that control, which
// finite differences of AC power flows confirm.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFTestSupport.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/CTGViolationServices.h"
#include "case/contingency/LimitViol.h"
#include "network/CaseBuilder.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "objects/ModeFlags.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace opf_contingency_model_test {

// Three buses in area 1 on OPF control: the slack unit at 1, a unit at 2, a load at 3.
class OPFContingencyModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    scope_.Values().ChkAreaInt = false;
    scope_.Values().DisableGenMVRCheck = true;
    scope_.Values().DCPFMode = false;
    // A tight tolerance, since the differences below divide by a step of 1e-3: a flow error of
    // 1e-8 grows to 1e-5 there, still far under the 1e-3 allowed.
    scope_.Values().ConvergenceTol = 1e-8L;
    InstallPowerFlowServices(ps_);
    for (int n = 1; n <= 3; ++n)
      test::AddTestBus(ps_, n, test::TTestBus().OfType(n == 1 ? KyBusTypeSlack : (n == 2 ? KyBusTypeGenerator : KyBusTypeLoad)));
    for (auto [from, to] : {std::pair{1, 2}, {1, 3}, {2, 3}}) test::AddTestLine(ps_, Bus(from), Bus(to), 0.01, 0.1, 0.02);
    for (int n = 1; n <= 2; ++n) {
      TGen* g = test::AddTestGen(ps_, Bus(n), "1", 0.6F);
      g->SetMWMax(2.0F);
      // A nonzero mode makes the unit an OPF control; at 0 Build would leave it out.
      g->SetLPMW(2);
      g->BidCurve() = new TGenBid(g, 0.0F, 10.0F * static_cast<float>(n), nullptr);
      g->SetCostModel(KyGenCostPiecewiseLinear);
    }
    auto* load = new TBusLoad("1", 1, Bus(3), 1, 1, 1.2F, 0.3F, 0, 0, 0, 0, 1, 1);
    // With AGC off the load stays out of the controls, so the count of 2 expected below is the two
    // units alone.
    load->SetAGC(false);
    Bus(3)->LoadChain().push_back(load);
    Bus(1)->GetArea()->SetAGCStatus(KyAGCOPF);
    Solve();
  }
  // Runs before the members are destroyed, so the global sink no longer points at log_ when it
  // goes.
  void TearDown() override { SetKyLogSink(previousLog_); }
  TBus* Bus(int n) const { return ps_.GetBusByNumber(n); }
  void Solve() {
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, ps_, changed, false, KyCallerGeneral, false, false, -1);
    // ASSERT_EQ returns from Solve only; after a failure the caller carries on with the test
    // already marked as failed.
    ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  }

  // Members are destroyed in reverse order: ps_ stands last so that it goes first, while the
  // captions, option scopes and log still exist.
  test::TProgramCaptions captions_;
  test::TOPFOptionScope options_;
  TSolutionOptionsScope scope_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem ps_{"OPFContingencyModel"};
};

TEST_F(OPFContingencyModelTest, AnEnforcedViolationKeepsTheACSensitivitiesOfItsFlow) {
  EXPECT_EQ(CTGOPFModel(ps_), nullptr);  // no OPF state yet
  TKyOPFCaseState& state = KyOPFCaseState(ps_);
  EXPECT_FALSE(state.HasLPVariables());
  state.Controls = std::make_unique<TKyLPOPFControlArray>(10, &ps_);
  state.Controls->Build(true);
  ASSERT_EQ(state.Controls->Count(), 2);
  // The model handed to the contingency code is the case state itself, seen through its interface,
  // and it is there only once the controls are built.
  ASSERT_EQ(CTGOPFModel(ps_), static_cast<IKyCTGOPFModel*>(&state));
  EXPECT_EQ(state.ControlIndices(), (std::vector<int>{1, 2}));

  TTRLine* line = Bus(2)->FindBranch(Bus(3), "1");
  ASSERT_NE(line, nullptr);
  TCtgRec* record = ps_.CTGSet().Add(std::make_unique<TCtgRec>("C", &ps_));
  TLimitViolChain chain;
  // The violation links itself into the chain through its tail, so the pointer is not kept here. A
  // value of 120 against a limit of 100 makes it violated.
  new TLimitViol(&ps_, line, Bus(2), 1, lv_kind::BranchMVA, 120, 100, chain.Tail());
  {
    // Run mode is global, so the former value is read first and put back right after the
    // violations are taken.
    const bool run = IsRunMode();
    SetRunMode(true);
    record->TakeViolations(ps_, chain);
    SetRunMode(run);
  }
  const TViolationCTG& entry = *line->ViolationList()->Items(0);
  ASSERT_TRUE(entry.OPFCandidate);
  ASSERT_TRUE(entry.LPValues);
  ASSERT_EQ(entry.LPValues->Count(), 2);
  EXPECT_TRUE(entry.HasSensitivities);

  // Moving each unit by a small step: the MVA flow at bus 2 changes by the stored value
  // times the step (the slack unit's own step goes back to the slack: 0).
  const double delta = 1e-3;
  // One base flow serves both controls because each pass puts its unit back and solves again
  // before the next one starts.
  const double before = line->GetMVAFlowAtBus(Bus(2), false);
  for (int j = 1; j <= 2; ++j) {
    auto* gen = dynamic_cast<TGen*>(state.Controls->Get(j)->Element());
    ASSERT_NE(gen, nullptr);
    // Kept in single precision so that exactly this value can be set again. Near 0.6 the rounding
    // is about 3e-8, or 0.003 percent of the step.
    const float base = static_cast<float>(gen->GetMW(false));
    gen->SetMW(base + static_cast<float>(delta));
    Solve();
    const double after = line->GetMVAFlowAtBus(Bus(2), false);
    gen->SetMW(base);
    Solve();
    EXPECT_NEAR(entry.LPValues->Get(j), (after - before) / delta, 1e-3) << "control " << j;
    // Checks both directions: the slack unit's value must be zero, and the other unit's must not
    // be.
    EXPECT_EQ(gen->GetBus()->GetBusType() == KyBusTypeSlack, std::fabs(entry.LPValues->Get(j)) < 1e-9) << j;
  }

  // An interface of that branch (from bus 2): its MW flow's sensitivities.
  TInterface* face = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Cut"));
  ASSERT_NE(face, nullptr);
  ASSERT_NE(face->AddElement(KyIntElemBranch, line, nullptr, false, true, 1.0F), nullptr);
  TLimitViolChain faceChain;
  new TLimitViol(&ps_, face, nullptr, 0, lv_kind::Interface, 120, 100, faceChain.Tail());
  {
    const bool run = IsRunMode();
    SetRunMode(true);
    record->TakeViolations(ps_, faceChain);
    SetRunMode(run);
  }
  const TViolationCTG& faceEntry = *face->GetViolationList().Items(0);
  ASSERT_TRUE(faceEntry.OPFCandidate);
  ASSERT_TRUE(faceEntry.LPValues);
  // The line is the interface's only element, so its MW flow at bus 2 stands for the interface
  // flow.
  const double mwBefore = line->GetMWFlowAtBus(Bus(2), false);
  auto* unit = dynamic_cast<TGen*>(state.Controls->Get(2)->Element());
  ASSERT_NE(unit, nullptr);
  // The slack unit's sensitivity is zero, so comparing it would prove nothing.
  ASSERT_NE(unit->GetBus()->GetBusType(), KyBusTypeSlack);
  const float base = static_cast<float>(unit->GetMW(false));
  unit->SetMW(base + static_cast<float>(delta));
  Solve();
  const double mwAfter = line->GetMWFlowAtBus(Bus(2), false);
  unit->SetMW(base);
  Solve();
  EXPECT_NEAR(faceEntry.LPValues->Get(2), (mwAfter - mwBefore) / delta, 1e-3);
  // Keeps the comparison above from passing on two zeros. The three lines have equal impedance, so
  // of 1 MW injected at bus 2 and absorbed at bus 1, about a third takes the longer way over bus
  // 3: roughly 0.33.
  EXPECT_GT(std::fabs(faceEntry.LPValues->Get(2)), 0.1);
}

}  // namespace opf_contingency_model_test
}  // namespace ky
