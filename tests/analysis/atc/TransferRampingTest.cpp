// The transfer ramp between two areas of the four-bus ring: the minimum step, halving a
// step that does not solve, giving up below the minimum with the last solved state back,
// and the cut of a transfer to the sides' generation reserves.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "analysis/atc/ATCTestCases.h"
#include "analysis/atc/SpecialBaseDispatch.h"
#include "analysis/atc/TransferLimiter.h"
#include "analysis/atc/TransferRamping.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/groups/StudyTrans.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {
namespace transfer_ramping_test {

// Answers the scripted outcomes in order (then solves), and records the transfer each
// solve saw.
class TScriptedSolver : public IATCSolver {
 public:
  bool Solve(TPowerSystem& ps, bool estimate) override {
    (void)ps;
    calls.push_back(estimate);
    if (outcomes.empty()) return always;
    const bool next = outcomes.front();
    outcomes.pop_front();
    return next;
  }
  std::deque<bool> outcomes;
  bool always = true;
  std::vector<bool> calls;
};

class RampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    atc_test_cases::AddRingCase(ps_, 4);
    test::AddRegulatingGen(ps_, ps_.GetBusByNumber(3), nullptr, 1.0F, 0.5F);
    for (TGen* g : ps_.Gens()) {
      g->SetAGC(true);
      g->SetParFac(0, 1.0F);
    }
    ps_.RebuildGroupBusLists();
    scope_.Values().ConvergenceTol = 0.0001L;
    run_ = std::make_unique<TATCRun>(ps_, Area(1), Area(2), &solver_, nullptr);
    PrepareATCTransaction(*run_);
    run_->CaptureSnapshot();
  }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }
  // An injection group of one generator.
  TInjectionGroup* GenGroup(const std::string& name, TGen* gen) {
    auto* g = ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>(name, &ps_)));
    g->AddOrUpdatePoint(gen, KyPointGen, true, KyPFSpecified, 1);
    return g;
  }
  double TransactionMW() {
    const TStudyTrans* t = Area(1)->FindStudyTransactionByKey(Area(2), KyATCTransactionName);
    return t ? t->GetStoredMW() * GetSBase() : -1;
  }

  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"Ramp"};
  TScriptedSolver solver_;
  std::unique_ptr<TATCRun> run_;
};

TEST_F(RampTest, MinimumStepFollowsTheToleranceAndTheAreasAGCTolerances) {
  Area(1)->SetAGCTolerance(0.001);
  Area(2)->SetAGCTolerance(0.001);
  EXPECT_NEAR(MinimumRampStep(*run_), 0.1, 1e-9);
  Area(1)->SetAGCTolerance(0.05);
  Area(2)->SetAGCTolerance(0.02);
  EXPECT_NEAR(MinimumRampStep(*run_), 1.0, 1e-9);
}

TEST_F(RampTest, AStepThatDivergesIsHalvedAndTheRestGoesInHalves) {
  solver_.outcomes = {false, true, true, true};
  bool success = false;
  double total = 0;
  double minimum = 0;
  EXPECT_NEAR(RampATCTransfer(*run_, 100, 100, success, total, minimum, nullptr, nullptr), 100, 1e-9);
  EXPECT_TRUE(success);
  EXPECT_NEAR(TransactionMW(), 100, 1e-4);
  EXPECT_NEAR(run_->AccumulatedMW, 100, 1e-9);
  // 100 fails, the restored state is solved without the estimate, 50 and 50 solve.
  EXPECT_EQ(solver_.calls, (std::vector<bool>{true, false, true, true}));
}

TEST_F(RampTest, HalvingBelowTheMinimumRestoresTheLastSolvedStateAndFails) {
  Area(1)->SetAGCTolerance(0.05);
  Area(2)->SetAGCTolerance(0.1);
  // The minimum step is 2.5 MW: 40 solves, 40 fails, then 20, 10, 5 and 2.5 fail.
  solver_.outcomes = {true, false, true, false, true, false, true, false, true, false, true};
  bool success = true;
  double total = 0;
  double minimum = 0;
  EXPECT_NEAR(RampATCTransfer(*run_, 80, 40, success, total, minimum, nullptr, nullptr), 40, 1e-9);
  EXPECT_FALSE(success);
  EXPECT_NEAR(minimum, 2.5, 1e-9);
  EXPECT_NEAR(TransactionMW(), 40, 1e-4);
  EXPECT_NEAR(run_->AccumulatedMW, 40, 1e-9);
}

TEST_F(RampTest, AnAbortStopsTheRampBeforeAnyStep) {
  run_->SetState(KyATCCalcAbortRequested);
  bool success = true;
  double total = 0;
  double minimum = 0;
  EXPECT_EQ(RampATCTransfer(*run_, 50, 50, success, total, minimum, nullptr, nullptr), 0);
  EXPECT_FALSE(success);
  EXPECT_TRUE(solver_.calls.empty());
}

TEST_F(RampTest, ReservesCutTheTransferAndNameTheLimitingSide) {
  TTransferLimiterList list(&ps_, 20, 5, 5, 99999);
  double allowed = 0;
  double excess = 0;
  // Neither area enforces its units' limits: anything fits.
  Area(1)->SetEnforceGenMWLimits(0);
  Area(2)->SetEnforceGenMWLimits(0);
  EXPECT_TRUE(CheckATCReserveLimits(*run_, allowed, excess, 500, &list, 0, false));
  Area(1)->SetEnforceGenMWLimits(1);
  Area(2)->SetEnforceGenMWLimits(1);
  // The seller's unit can rise by 100 MW, the buyer's fall by 50 MW.
  EXPECT_FALSE(CheckATCReserveLimits(*run_, allowed, excess, 80, &list, 30, true));
  EXPECT_NEAR(allowed, 50, 1e-4);
  EXPECT_NEAR(excess, 30, 1e-4);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->GetElement(), Area(2));
  EXPECT_NEAR(list.Items(0)->GetTransLim(), 0.8, 1e-6);
  // The reverse direction: the seller falls by at most 100, the buyer rises by 150.
  EXPECT_FALSE(CheckATCReserveLimits(*run_, allowed, excess, -120, nullptr, 0, false));
  EXPECT_NEAR(allowed, -100, 1e-4);

  // A seller without AGC units: nothing may move, and the seller limits at 0.
  ps_.GetBusByNumber(1)->Generators().front()->SetAGC(false);
  list.Clear();
  EXPECT_FALSE(CheckATCReserveLimits(*run_, allowed, excess, 40, &list, 0, false));
  EXPECT_EQ(allowed, 0);
  EXPECT_EQ(excess, 40);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->GetElement(), Area(1));
  EXPECT_EQ(list.Items(0)->GetTransLim(), 0);
}

TEST_F(RampTest, TheTemporaryTransactionKeepsAnEnabledAmountAndRestartsADisabledOne) {
  Area(1)->AddStudyTransaction(Area(2), KyATCTransactionName, 0.5, false);
  TATCRun second(ps_, Area(1), Area(2), &solver_, nullptr);
  PrepareATCTransaction(second);
  EXPECT_NEAR(second.InitialTransaction, 0.5, 1e-7);
  EXPECT_NEAR(ApplyTransferStep(second, 0.2), 20, 1e-6);
  EXPECT_NEAR(TransactionMW(), 70, 1e-4);
  TStudyTrans* t = Area(1)->FindStudyTransactionByKey(Area(2), KyATCTransactionName);
  t->SetEnabled(false);
  TATCRun third(ps_, Area(1), Area(2), &solver_, nullptr);
  PrepareATCTransaction(third);
  EXPECT_TRUE(t->GetEnabled());
  EXPECT_EQ(third.InitialTransaction, 0);
  EXPECT_NEAR(TransactionMW(), 0, 1e-6);
}

TEST_F(RampTest, AStandAloneIncreaseIsCutToTheReservesAndKeepsItsTransfer) {
  Area(1)->SetEnforceGenMWLimits(1);
  Area(2)->SetEnforceGenMWLimits(1);
  bool success = false;
  EXPECT_NEAR(IncreaseATCTransferBy(ps_, Area(2), Area(1), 30, success, nullptr, &solver_), 30, 1e-9);
  EXPECT_TRUE(success);
  EXPECT_NEAR(TransactionMW(), 30, 1e-4);
  // The buyer's unit can fall by 50 MW only.
  EXPECT_NEAR(IncreaseATCTransferBy(ps_, Area(2), Area(1), 80, success, nullptr, &solver_), 50, 1e-9);
  EXPECT_NEAR(TransactionMW(), 80, 1e-4);
  // Not two areas or two groups: nothing moves.
  EXPECT_EQ(IncreaseATCTransferBy(ps_, ps_.GetBusByNumber(3), Area(1), 10, success, nullptr, &solver_), 0);
  EXPECT_FALSE(success);
}

// With the base dispatch every step starts from the sides' reference dispatch: what the
// solutions moved in between is taken back first, so a level does not depend on the steps.
TEST_F(RampTest, TheBaseDispatchStartsEveryStepFromTheReferenceDispatch) {
  TGen* seller = ps_.GetBusByNumber(1)->Generators().front();
  TGen* buyer = ps_.GetBusByNumber(3)->Generators().front();
  const float sellerStart = seller->GetGenMW();
  const float buyerStart = buyer->GetGenMW();
  {
    const TBaseDispatchScope dispatch(*run_);
    ASSERT_NE(run_->Dispatch(), nullptr);
    EXPECT_EQ(seller->GetReferenceMW(), sellerStart);
    // Two areas: the units go back to the reference and the transaction is set whole.
    run_->AccumulatedMW = 30;
    seller->SetMW(sellerStart + 0.3F);
    buyer->SetMW(buyerStart - 0.3F);
    EXPECT_NEAR(ApplyTransferStep(*run_, 0.1), 10, 1e-9);
    EXPECT_EQ(seller->GetGenMW(), sellerStart);
    EXPECT_EQ(buyer->GetGenMW(), buyerStart);
    EXPECT_NEAR(TransactionMW(), 40, 1e-4);
    // A snapshot restore keeps the references the dispatch holds.
    run_->CaptureSnapshot();
    seller->SetReferenceMW(9.0F);
    run_->RestoreSnapshot();
    EXPECT_EQ(seller->GetReferenceMW(), sellerStart);
    EXPECT_NEAR(run_->Dispatch()->ResetToReference(), 0, 1e-9);
  }
  EXPECT_EQ(run_->Dispatch(), nullptr);

  // Two injection groups: the seller group gets the accumulated transfer plus the step
  // from its reference, and the step alone is answered.
  TATCRun groups(ps_, GenGroup("S", seller), GenGroup("B", buyer), &solver_, nullptr);
  const TBaseDispatchScope dispatch(groups);
  groups.AccumulatedMW = 30;
  seller->SetMW(sellerStart + 0.5F);
  EXPECT_NEAR(ApplyTransferStep(groups, 0.1), 10, 1e-4);
  EXPECT_NEAR(seller->GetGenMW(), sellerStart + 0.4F, 1e-6);
  EXPECT_FALSE(groups.Dispatch()->LoadParticipation());
  // A group with a load point: its loads take part and go back to their reference MW too.
  auto* withLoad = GenGroup("L", buyer);
  TBusLoad* load = test::AddZipLoad(ps_.GetBusByNumber(4), 0.3F, 0.1F, 0, 0, 0, 0);
  withLoad->AddOrUpdatePoint(load, KyPointLoad, true, KyPFSpecified, 1);
  TATCRun loads(ps_, groups.Seller(), withLoad, &solver_, nullptr);
  {
    const TBaseDispatchScope loadDispatch(loads);
    EXPECT_TRUE(loads.Dispatch()->LoadParticipation());
    load->SetPart(KyLoadPartSMW, 0.5F);
    // The load drew 20 MW more than its reference: that comes off the injection again.
    EXPECT_NEAR(loads.Dispatch()->ResetToReference(), -0.2, 1e-6);
    EXPECT_NEAR(load->GetMW(false), 0.3, 1e-6);
  }
  // Without the dispatch a step goes on from the present dispatch.
  TATCRun plain(ps_, groups.Seller(), groups.Buyer(), &solver_, nullptr);
  EXPECT_NEAR(ApplyTransferStep(plain, 0.1), 10, 1e-4);
  EXPECT_NEAR(seller->GetGenMW(), sellerStart + 0.5F, 1e-6);
}

// While a run holds its base dispatch the case says so, and a solution keeps the start values
// the dispatch put in place: a step's solve measures generation control from where the step
// moved a seller group (its references come back after), and the solve of a restored state
// has the flag off, the references written back after it.
class TFlagRecordingSolver : public IATCSolver {
 public:
  explicit TFlagRecordingSolver(TGen& seller) : seller_(seller) {}
  bool Solve(TPowerSystem& ps, bool estimate) override {
    calls.push_back({estimate, ps.GetATCSpecialBaseDispatchActive(), seller_.GetPreviousMW(), seller_.GetGenMW()});
    if (outcomes.empty()) return true;
    const bool next = outcomes.front();
    outcomes.pop_front();
    return next;
  }
  struct TCall {
    bool Estimate;
    bool Flag;
    float SellerStart;
    float SellerMW;
  };
  std::deque<bool> outcomes;
  std::vector<TCall> calls;

 private:
  TGen& seller_;
};

TEST_F(RampTest, TheBaseDispatchHoldsTheCaseFlagAndTheSellerGroupsStartValues) {
  TGen* seller = ps_.GetBusByNumber(1)->Generators().front();
  TGen* buyer = ps_.GetBusByNumber(3)->Generators().front();
  TFlagRecordingSolver solver(*seller);
  TATCRun groups(ps_, GenGroup("S", seller), GenGroup("B", buyer), &solver, nullptr);
  groups.CaptureSnapshot();
  const float sellerStart = seller->GetGenMW();
  EXPECT_FALSE(ps_.GetATCSpecialBaseDispatchActive());
  {
    const TBaseDispatchScope dispatch(groups);
    EXPECT_TRUE(ps_.GetATCSpecialBaseDispatchActive());
    // 40 MW fails, the restored state is solved, 20 and 20 solve.
    solver.outcomes = {false, true, true, true};
    bool success = false;
    double total = 0;
    double minimum = 0;
    EXPECT_NEAR(RampATCTransfer(groups, 40, 40, success, total, minimum, nullptr, nullptr), 40, 1e-4);
    EXPECT_TRUE(success);
    ASSERT_EQ(solver.calls.size(), 4U);
    const float steps[] = {0.4F, 0.0F, 0.2F, 0.4F};
    for (std::size_t k = 0; k < solver.calls.size(); ++k) {
      SCOPED_TRACE(k);
      const TFlagRecordingSolver::TCall& call = solver.calls[k];
      EXPECT_NEAR(call.SellerMW, sellerStart + steps[k], 1e-5);
      // A step: the flag on and the seller measured from its moved dispatch; the restored
      // state: the flag off.
      EXPECT_EQ(call.Flag, k != 1);
      if (k != 1) {
        EXPECT_EQ(call.SellerStart, call.SellerMW);
      }
    }
    // The seller's fixed reference is back in the case after each step.
    EXPECT_EQ(seller->GetPreviousMW(), sellerStart);
    EXPECT_EQ(seller->GetReferenceMW(), sellerStart);
    EXPECT_TRUE(ps_.GetATCSpecialBaseDispatchActive());
  }
  EXPECT_FALSE(ps_.GetATCSpecialBaseDispatchActive());
}

// The stand-alone increase between two injection groups solved by the power flow, the seller
// group holding the island's slack unit: the buyer's unit takes the transfer through the
// island's generation control and the seller's unit keeps it (a lossless ring: the two
// changes cancel).
TEST_F(RampTest, AnIncreaseBetweenGroupsMovesTheSellersSlackUnitAndTheBuyersUnitByTheTransfer) {
  InstallPowerFlowServices(ps_);
  TGen* seller = ps_.GetBusByNumber(1)->Generators().front();
  TGen* buyer = ps_.GetBusByNumber(3)->Generators().front();
  TInjectionGroup* s = GenGroup("S", seller);
  TInjectionGroup* b = GenGroup("B", buyer);
  scope_.Values().ChkAreaInt = true;
  scope_.Values().IslandAGCTolerance = 0.0001F;
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps_, changed, false, KyCallerGeneral, false, false, -1);
  ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  const double sellerStart = seller->GetGenMW();
  const double buyerStart = buyer->GetGenMW();
  bool success = false;
  EXPECT_NEAR(IncreaseATCTransferBy(ps_, b, s, 30, success, nullptr), 30, 1e-3);
  EXPECT_TRUE(success);
  EXPECT_FALSE(ps_.GetATCSpecialBaseDispatchActive());
  EXPECT_NEAR((seller->GetGenMW() - sellerStart) * GetSBase(), 30, 0.05);
  EXPECT_NEAR((buyer->GetGenMW() - buyerStart) * GetSBase(), -30, 0.05);
}

// The power flow under a fixed base dispatch: the island's mismatch goes to the buyer group,
// measured from the slack unit's reference (20 MW above where it stands). With the base
// dispatch in force the slack unit returns to its reference and the buyer's unit gives up the
// difference (a lossless ring); without it the solution takes the present dispatch as its base
// and nothing moves.
TEST_F(RampTest, UnderTheBaseDispatchTheSolutionMeasuresGenerationControlFromTheReferences) {
  InstallPowerFlowServices(ps_);
  TGen* slack = ps_.GetBusByNumber(1)->Generators().front();
  TGen* buyer = ps_.GetBusByNumber(3)->Generators().front();
  GenGroup("B", buyer);
  scope_.Values().ChkAreaInt = true;
  scope_.Values().IslandAGCTolerance = 0.0001F;
  scope_.Values().UseAreaPartsMakeUpPower = 3;
  scope_.Values().InjGrpName = "B";
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps_, changed, false, KyCallerGeneral, false, false, -1);
  ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  const double slackStart = slack->GetGenMW();
  const double buyerStart = buyer->GetGenMW();
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed);
    slack->SetMW(static_cast<float>(slackStart));
    buyer->SetMW(static_cast<float>(buyerStart));
    slack->SetPreviousMW(static_cast<float>(slackStart + 0.2));
    buyer->SetPreviousMW(static_cast<float>(buyerStart));
    ps_.SetATCSpecialBaseDispatchActive(fixed);
    SolvePowerFlow(KyMethodRectangularNR, ps_, changed, false, KyCallerGeneral, false, false, -1);
    ps_.SetATCSpecialBaseDispatchActive(false);
    ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
    const double moved = fixed ? 20 : 0;
    EXPECT_NEAR((slack->GetGenMW() - slackStart) * GetSBase(), moved, 0.05);
    EXPECT_NEAR((buyer->GetGenMW() - buyerStart) * GetSBase(), -moved, 0.05);
  }
}

}  // namespace transfer_ramping_test
}  // namespace ky
