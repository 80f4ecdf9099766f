// The PV run on the IEEE 14-bus case against plain power flows: the generators are the
// source, the loads the sink; for the base case and every line outage that keeps the case in
// one island, the critical transfer the run finds lies within the minimum step of the
// largest transfer at which a bisection of single power-flow solutions still converges.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVStatus.h"
#include "analysis/pv/PVTestCases.h"
#include "case/CTGSet.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"
#include "options/CTGOptions.h"

namespace ky {
namespace pv_ieee14_test {

// Whether every connected bus is still reached from bus 1 without the branch.
bool KeepsOneIsland(TPowerSystem& ps, const TTRLine* without) {
  std::map<TBus*, std::vector<TBus*>> next;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b != without && !b->IsOpen()) {
      next[b->GetFromBus()].push_back(b->GetToBus());
      next[b->GetToBus()].push_back(b->GetFromBus());
    }
  std::set<TBus*> seen{ps.Buses().front()};
  std::vector<TBus*> stack{ps.Buses().front()};
  while (!stack.empty()) {
    TBus* bus = stack.back();
    stack.pop_back();
    for (TBus* n : next[bus])
      if (seen.insert(n).second) stack.push_back(n);
  }
  return seen.size() == ps.Buses().size();
}

class Ieee14PV : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLog_ = SetKyLogSink(&quiet_);
    RegisterContingencyEngine();
    pv_test_cases::PlainSolutionOptions();
    std::string m;
    TTesSolutionOptions::setEnforceGenMWLimits(false);
    TCTGOptions::setUseAreaPartsMakeUpPower(2, m);
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/ieee14_v32_andes.raw", nullptr, 0, ps_,
                                   nullptr, warnings, error))
        << error;
    ASSERT_TRUE(pv_test_cases::Solve(ps_));
    source_ = pv_test_cases::AddGroup(ps_, "GENS");
    sink_ = pv_test_cases::AddGroup(ps_, "LOADS");
    for (TGen* g : ps_.Gens()) source_->AddOrUpdatePoint(g, KyPointGen, false, KyPFSpecified, 1.0);
    for (TBus* bus : ps_.Buses())
      for (TBusLoad* load : bus->LoadChain()) sink_->AddOrUpdatePoint(load, KyPointLoad, false, KyPFSpecified, 1.0);
    ps_.GetBusByNumber(14)->PutData(331, "YES");
    for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch())
      if (!b->IsOpen() && KeepsOneIsland(ps_, b)) {
        TCtgRec* record = ps_.CTGSet().Add(std::make_unique<TCtgRec>("Out" + std::to_string(outages_.size() + 1), &ps_));
        record->AddBranchAction(*b, true);
        outages_.push_back(b);
      }
  }
  void TearDown() override {
    std::string m;
    TCTGOptions::setUseAreaPartsMakeUpPower(ctgMakeUp_, m);
    SetKyLogSink(savedLog_);
  }

  // The largest transfer (MW), within 0.5 MW, at which the scenario converges: the base
  // case is solved at the transfer, starting from its solution at the largest transfer that
  // converged so far, and the outage (when given) is then applied and solved.
  double BisectNose(TSystemState& initial, TCtgRec* outage) {
    initial.Restore(false, true, true);
    source_->StoreTotals();
    TSystemState good(ps_, false), trial(ps_, false);
    good.Capture(false, false);
    double lo = 0, hi = 1500;
    while (hi - lo > 0.5) {
      const double mid = (lo + hi) / 2;
      good.Restore(false, true, true);
      TInjectionChange change;
      change.Amount = (mid - lo) / GetSBase();
      bool nothing = false;
      source_->ApplyInjectionChange(change, nothing);
      bool solved = pv_test_cases::Solve(ps_);
      if (solved) trial.Capture(false, false);
      int iterations = 0;
      if (solved && outage) solved = outage->ApplyAndSolve(KyCallerPV, &ps_, false, true, iterations);
      if (solved) {
        lo = mid;
        good.Restore(false, true, true);
        good.Capture(false, false);
        trial.Restore(false, true, true);
        good.Capture(false, false);
      } else {
        hi = mid;
      }
    }
    return lo;
  }

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
  pv_test_cases::TOptionsGuard options_;
  int ctgMakeUp_ = TCTGOptions::getUseAreaPartsMakeUpPower();
  TOPFSystem ps_{"ieee14"};
  TInjectionGroup* source_ = nullptr;
  TInjectionGroup* sink_ = nullptr;
  std::vector<TTRLine*> outages_;
};

TEST_F(Ieee14PV, EveryScenarioBecomesCriticalWhereRepeatedPowerFlowsStopConverging) {
  ASSERT_GE(outages_.size(), 15U);
  TKyPVCurveCalculator calc("ieee14", &ps_);
  calc.SetSource(source_);
  calc.SetSink(sink_);
  TPVOptions::setPVCEnforceGenMWLimits(false);
  TPVOptions::setPVCNumLimitCases(static_cast<int>(outages_.size()) + 1);
  const int status = calc.Run();
  EXPECT_FALSE(PVCStatusIsError(status) && status != KyPVBaseNotSolved) << PVCStatusText(status);
  const TKyPVResultListContainerSet* results = calc.GetResults();
  ASSERT_EQ(results->Count(), static_cast<int>(outages_.size()) + 1);
  // The run leaves the case at its last level: the bisection starts where the run started.
  calc.RestoreInitialState();

  // The bisection solves with the options the run used.
  std::string m;
  TTesSolutionOptions::setChkAreaInt(true);
  TTesSolutionOptions::setUseAreaPartsMakeUpPower(3, m);
  TTesSolutionOptions::setInjGrpName("LOADS");
  TTesSolutionOptions::setConvergenceTol(0, 1e-9L, m);
  TTesSolutionOptions::setMinVoltSLoad(0, m);
  TTesSolutionOptions::setMinVoltILoad(0, m);
  TSystemState initial(ps_, false);
  initial.Capture(true, false);
  const double minStepMW = TPVOptions::getPVCMinStep() * GetSBase();
  const TKyPVResultListContainer* base = results->BaseCase();
  ASSERT_TRUE(base->IsCritical());
  int critical = 0;
  for (int i = 0; i < results->Count(); ++i) critical += results->Container(i)->IsCritical() ? 1 : 0;
  EXPECT_GE(critical, results->Count() - 2);
  for (int i = 0; i < results->Count(); ++i) {
    const TKyPVResultListContainer* c = results->Container(i);
    // Every stored point has its inadequate-bus entry and its monitored values.
    EXPECT_EQ(static_cast<int>(c->InadequatePerPoint().size()), c->PointCount()) << c->ScenarioName();
    for (int r = 0; r < c->Count(); ++r)
      EXPECT_EQ(static_cast<const TKyPVResultObject*>(c->ResultAt(r))->ValueCount(), c->PointCount()) << c->ScenarioName();
    const double nose = BisectNose(initial, c->Contingency());
    if (!c->IsCritical()) {
      // A scenario that outlives the base case ends at the run's last nominal level: the base
      // case's nose lies within a minimum step beyond it (the nose search is the base case's).
      EXPECT_GE(nose, base->MaxShift()->Nominal - minStepMW) << c->ScenarioName();
      const double last = c->PointValue(KyPVColNominal, c->PointCount() - 1);
      EXPECT_LE(last, base->MaxShift()->Nominal + 1e-3) << c->ScenarioName();
      EXPECT_GT(last, base->MaxShift()->Nominal - minStepMW) << c->ScenarioName();
      continue;
    }
    ASSERT_TRUE(c->MaxShift().has_value()) << c->ScenarioName();
    EXPECT_LE(c->MaxShift()->Nominal, nose + 0.5) << c->ScenarioName();
    EXPECT_GE(c->MaxShift()->Nominal, nose - minStepMW - 0.5) << c->ScenarioName();
  }
  initial.Restore(false, true, true);
}

}  // namespace pv_ieee14_test
}  // namespace ky
