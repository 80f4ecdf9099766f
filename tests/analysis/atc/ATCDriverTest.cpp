// The iterated ATC driver between the two areas of the four-bus ring solved by the DC
// power flow (area 1 sells from its unit at bus 1 to area 2's unit at bus 3; every line
// rated 1 pu): the direction check, a base-case limiter, the full solution of a branch
// contingency, a contingency that never solves, forced pre-contingency ramping with its
// bisection, the tolerance set-up and the clean-up after a normal end, an abort, an
// unsolvable start and an error.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/atc/ATCDriver.h"
#include "analysis/atc/ATCTestCases.h"
#include "analysis/contingency/ContingencyEngine.h"
#include "case/CTGSet.h"
#include "case/Direction.h"
#include "case/LimitSet.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "network/buses/BusLoad.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/SuperArea.h"
#include "options/ATCOptions.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace atc_driver_test {

// The power flow, optionally throwing, aborting or failing at a given call.
class TProbeSolver : public IATCSolver {
 public:
  bool Solve(TPowerSystem& ps, bool estimate) override {
    ++calls;
    convergence.push_back(static_cast<double>(TTesSolutionOptions::getConvergenceTol()));
    if (calls == throwAt) throw std::runtime_error("solver broke");
    if (calls == abortAt) RequestATCAbort();
    if (calls >= failFrom) return false;
    return inner.Solve(ps, estimate);
  }
  TPowerFlowATCSolver inner;
  int calls = 0;
  int throwAt = -1;
  int abortAt = -1;
  int failFrom = 1000000;
  std::vector<double> convergence;
};

class TNeverSolves : public IATCContingencySolver {
 public:
  bool ApplyAndSolve(TPowerSystem&, TCtgRec&, IATCSolver&) override {
    ++calls;
    return false;
  }
  int calls = 0;
};

// What a run must leave as it found it (besides what it keeps on purpose).
struct TLeftovers {
  float OTDF, PTDF, IgnoreBelow;
  bool Reserves, Filter;
  double Tol1, Tol2;
  bool RealTimeContingencies;
  bool operator==(const TLeftovers&) const = default;
};

// Opens line 4-1, takes the unit at bus 3 off AGC and raises the load at bus 4 by 10 MW, then
// solves without area control: the slack in area 1 takes the load, so both areas leave their
// schedules.
class TShiftingContingency : public IATCContingencySolver {
 public:
  bool ApplyAndSolve(TPowerSystem& ps, TCtgRec&, IATCSolver& solver) override {
    ps.FindBranch(4, 1, "1")->SetStatus(KyBranchStatusOpen);
    ps.GetBusByNumber(3)->Generators().front()->SetAGC(false);
    TBusLoad* load = ps.GetBusByNumber(4)->Loads().front();
    load->SetPart(KyLoadPartSMW, load->GetPart(KyLoadPartSMW) + 0.1F);
    TSolutionOptionsScope scope;
    scope.Values().ChkAreaInt = false;
    return solver.Solve(ps, false);
  }
};

class ATCDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& o = scope_.Values();
    o.SolutionMethod = 4;
    o.DCPFMode = true;
    o.ChkAreaInt = true;
    o.ChkPhaseShifters = false;
    o.ConvergenceTol = 0.0001L;
    atc_test_cases::AddRingCase(ps_, 4);
    test::AddRegulatingGen(ps_, ps_.GetBusByNumber(3), nullptr, 1.0F, 0.8F);
    test::AddZipLoad(ps_.GetBusByNumber(2), 0.5F, 0, 0, 0, 0, 0);
    test::AddZipLoad(ps_.GetBusByNumber(4), 1.3F, 0, 0, 0, 0, 0);
    for (TGen* g : ps_.Gens()) {
      g->SetAGC(true);
      g->SetParFac(0, 1.0F);
    }
    for (int a = 1; a <= 2; ++a) {
      Area(a)->SetAGCStatus(KyAGCPart);
      Area(a)->SetAGCTolerance(0.001);
      Area(a)->SetEnforceGenMWLimits(0);
    }
    b12_ = ps_.FindBranch(1, 2, "1");
    b41_ = ps_.FindBranch(4, 1, "1");
    tdf_.SetSeller(Area(1));
    tdf_.SetBuyer(Area(2));
    request_.Solver = &solver_;
  }
  void TearDown() override {
    std::string message;
    TATCOptions::setATC_TransferTol(10, message);
    TATCOptions::setATCIterateOnFailedContingency(false);
    TATCOptions::setATCLimitersToIterateOn(1, message);
  }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }
  double TransactionMW() {
    const TStudyTrans* t = Area(1)->FindStudyTransactionByKey(Area(2), KyATCTransactionName);
    return t ? t->GetStoredMW() * GetSBase() : 0.0;
  }
  TLeftovers Leftovers() {
    return {TATCOptions::getATC_IgnorePTDFBelow(0), TATCOptions::getATC_IgnorePTDFBelow(1),
            TATCOptions::getATCIgnoreLimitersBelow(), TATCOptions::getGenEnforceMWLimits(),
            GetATCExtraMonitors().GetFilter(), Area(1)->GetAGCTolerance(), Area(2)->GetAGCTolerance(),
            TCTGOptions::getRTCTGAnaMode()};
  }
  bool Run(double& atc) { return DetermineIteratedATC(ps_, tdf_, list_, request_, atc); }

  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"Driver"};
  TTRLine* b12_ = nullptr;
  TTRLine* b41_ = nullptr;
  TTransactionDistributionFactor tdf_{&ps_};
  TTransferLimiterList list_{&ps_, 20, 5, 5, 99999};
  TProbeSolver solver_;
  TIteratedATCRequest request_;
};

TEST_F(ATCDriverTest, DirectionsThatCannotBeIteratedAreRefusedBeforeAnySolve) {
  const test::TProgramCaptions captions;
  test::TRecordingLog log;
  std::vector<std::string> errors;
  TTransactionDistributionFactor busToArea(&ps_);
  busToArea.SetSeller(ps_.GetBusByNumber(2));
  busToArea.SetBuyer(Area(2));
  EXPECT_FALSE(CheckIteratedATCDirection(ps_, busToArea, &log, false, &errors));
  ASSERT_EQ(errors.size(), 2U);
  EXPECT_EQ(errors[0].rfind("Error: Calculation of ATC using the iterated method", 0), 0U) << errors[0];
  EXPECT_EQ(errors[1], "Change the buyer or seller, or use the single linear step method.");
  EXPECT_EQ(log.lines.size(), 2U);
  TTransactionDistributionFactor same(&ps_);
  same.SetSeller(Area(1));
  same.SetBuyer(Area(1));
  EXPECT_FALSE(CheckIteratedATCDirection(ps_, same, nullptr, false, &errors));
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0], "Error: Buyer and seller cannot be the same");
  // An area selling to the super area that holds it.
  TSuperArea* pool = ps_.AddSuperArea(new TSuperArea(&ps_, "Pool"));
  pool->AddArea(Area(1));
  pool->AddArea(Area(2));
  TTransactionDistributionFactor inside(&ps_);
  inside.SetSeller(Area(1));
  inside.SetBuyer(pool);
  EXPECT_FALSE(CheckIteratedATCDirection(ps_, inside, nullptr, false, &errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0], "Error: Seller area cannot be inside the buyer");
  double atc = -1;
  request_.Log = &log;
  EXPECT_FALSE(DetermineIteratedATC(ps_, busToArea, list_, request_, atc));
  EXPECT_EQ(atc, 0);
  EXPECT_EQ(solver_.calls, 0);
}

TEST_F(ATCDriverTest, ABaseCaseLimiterIsRefinedLinearlyAndMarkedYes) {
  request_.IncludeContingencies = true;
  request_.FullAC = true;
  const TLeftovers before = Leftovers();
  ASSERT_TRUE(solver_.Solve(ps_, false));
  TTransferLimiterList linear(&ps_, 20, 5, 5, 99999);
  ASSERT_TRUE(RunLinearATC(ps_, tdf_, linear, true, false, nullptr, false));
  ASSERT_GT(linear.Count(), 0);
  const double expected = linear.Items(0)->GetTransLim() * GetSBase();
  double atc = 0;
  ASSERT_TRUE(Run(atc));
  const TTransferLimiter* most = list_.MostLimiting();
  ASSERT_NE(most, nullptr);
  EXPECT_EQ(most->GetContingency(), nullptr);
  EXPECT_EQ(most->GetElement(), linear.Items(0)->GetElement());
  EXPECT_EQ(most->GetState(), KyATCStateYes);
  // The DC power flow is linear: the iteration reaches the first linear limit.
  EXPECT_NEAR(atc, expected, 0.01);
  EXPECT_NEAR(TransactionMW(), expected, 0.01);
  EXPECT_EQ(Leftovers(), before);
}

TEST_F(ATCDriverTest, AContingencyThatNeverSolvesKeepsItsIteratedLinearLimit) {
  ps_.CTGSet().AddBranchOutage("OUT12", *b12_);
  ps_.CTGSet().AddBranchOutage("OUT41", *b41_);
  TNeverSolves never;
  request_.IncludeContingencies = true;
  request_.FullAC = true;
  request_.ReportBaseCase = false;
  request_.ContingencySolver = &never;
  double atc = 0;
  ASSERT_TRUE(Run(atc));
  const TTransferLimiter* most = list_.MostLimiting();
  ASSERT_NE(most, nullptr);
  ASSERT_NE(most->GetContingency(), nullptr);
  EXPECT_EQ(most->GetStateText(), "CTG_FAIL_IN_FULL");
  EXPECT_EQ(never.calls, 1);
  EXPECT_GT(atc, 0);
}

TEST_F(ATCDriverTest, ABisectionThatNeverSolvesEndsFailedInTheBaseAtTheFirstFailure) {
  ps_.CTGSet().AddBranchOutage("OUT41", *b41_);
  TNeverSolves never;
  TATCOptions::setATCIterateOnFailedContingency(true);
  request_.IncludeContingencies = true;
  request_.FullAC = true;
  request_.ReportBaseCase = false;
  request_.ForcePreContingencyRamping = true;
  request_.ContingencySolver = &never;
  double atc = 0;
  ASSERT_TRUE(Run(atc));
  const TTransferLimiter* most = list_.MostLimiting();
  ASSERT_NE(most, nullptr);
  EXPECT_EQ(most->GetStateText(), "CTG_FAIL_IN_BASE");
  // The first full solution and then the halved levels down to the transfer tolerance.
  EXPECT_GT(never.calls, 2);
  // The limit is the level where the contingency first failed, where the case is left.
  EXPECT_GT(TransactionMW(), 0);
  EXPECT_NEAR(most->GetTransLim() * GetSBase(), TransactionMW(), 1e-3);
  EXPECT_NEAR(atc, TransactionMW(), 1e-3);
}

TEST_F(ATCDriverTest, ForcedPreContingencyRampingEndsWhereItBegan) {
  TCtgRec* outage = ps_.CTGSet().AddBranchOutage("OUT41", *b41_);
  TTransferLimiterList scratch(&ps_, 20, 5, 5, 99999);
  TATCRun run(ps_, Area(1), Area(2), &solver_, nullptr);
  run.Direction = &tdf_;
  ASSERT_TRUE(solver_.Solve(ps_, false));
  PrepareATCTransaction(run);
  run.CaptureSnapshot();
  ASSERT_TRUE(DetermineLinearATC(run, scratch, false, false, true, false, false));
  const int i = scratch.IndexOf(b12_, outage) >= 0 ? scratch.IndexOf(b12_, outage) : 0;
  ASSERT_GT(scratch.Count(), 0);
  TTransferLimiter& x = *scratch.Items(i);
  TBranchContingencySolver branches;
  double level = 40;
  double total = 0;
  double minimum = 0;
  bool ok = false;
  ASSERT_NEAR(RampATCTransfer(run, 40, 40, ok, total, minimum, nullptr, nullptr), 40, 1e-6);
  const std::vector<double> before{TransactionMW(), ps_.GetBusByNumber(3)->Generators().front()->GetGenMW()};
  const TLimiterRefinement r = ForceRampInPreContingentStates(run, x, *outage, list_, level, branches);
  EXPECT_TRUE(r.FullSolutionDone || r.Vanished);
  EXPECT_EQ(level, 40);
  EXPECT_NEAR(run.AccumulatedMW, 40, 1e-9);
  EXPECT_NEAR(TransactionMW(), before[0], 1e-4);
  EXPECT_NEAR(ps_.GetBusByNumber(3)->Generators().front()->GetGenMW(), before[1], 1e-5);
  EXPECT_TRUE(b41_->IsClosed());
  // The limiter holds the post-contingency limit found by ramping before the outage.
  EXPECT_GT(x.GetTransLim() * GetSBase(), 40);
}

// A transfer between two injection groups marks the loads of both sides when it is
// prepared, with load marking switched on: the seller's loads 1, the buyer's 2 (a load in
// both takes the buyer's mark), every other load 0.
TEST_F(ATCDriverTest, ATransferBetweenGroupsMarksTheSellerAndBuyerLoads) {
  TBusLoad* load2 = ps_.GetBusByNumber(2)->Loads().front();
  TBusLoad* load4 = ps_.GetBusByNumber(4)->Loads().front();
  TBusLoad* load3 = test::AddZipLoad(ps_.GetBusByNumber(3), 0.1F, 0, 0, 0, 0, 0);
  auto* seller = ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Seller", &ps_)));
  auto* buyer = ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>("Buyer", &ps_)));
  seller->AddOrUpdatePoint(load2, KyPointLoad, true, KyPFSpecified, 1);
  seller->AddOrUpdatePoint(load3, KyPointLoad, true, KyPFSpecified, 1);
  buyer->AddOrUpdatePoint(load3, KyPointLoad, true, KyPFSpecified, 1);
  load4->SetTransferMark(1);
  ps_.SetLoadMarking(false);
  TATCRun run(ps_, seller, buyer, &solver_, nullptr);
  PrepareATCTransaction(run);
  EXPECT_TRUE(ps_.GetLoadMarking());
  EXPECT_EQ(load2->GetTransferMark(), 1);
  EXPECT_EQ(load3->GetTransferMark(), 2);
  EXPECT_EQ(load4->GetTransferMark(), 0);
}

// The full solution of a limiter's contingency is the record's own: a contingency with a
// load action besides its outage solves there, where opening and closing branches alone
// would refuse it.
TEST_F(ATCDriverTest, FullSolutionsAreTheContingencyRecordsOwnSolution) {
  RegisterContingencyEngine();
  TCtgRec* ctg = ps_.CTGSet().AddBranchOutage("OUT41LOAD", *b41_);
  std::string message;
  std::unique_ptr<TCTGElement> action;
  ASSERT_TRUE(ParseAction(TCTGElementClassKind::Contingency, ps_, "LOAD 2 SET_P_TO 30 MW", false, message, action))
      << message;
  ctg->Actions().Append(std::move(action));
  TBusLoad* load = ps_.GetBusByNumber(2)->Loads().front();
  TBranchContingencySolver branches;
  EXPECT_FALSE(branches.ApplyAndSolve(ps_, *ctg, solver_));
  EXPECT_TRUE(b41_->IsClosed());
  TRecordContingencySolver record;
  EXPECT_TRUE(record.ApplyAndSolve(ps_, *ctg, solver_));
  EXPECT_FALSE(b41_->IsClosed());
  EXPECT_NEAR(load->GetMW(true) * GetSBase(), 30, 1e-4);
  EXPECT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
}

// After the full solution of a limiter's contingency the make-up's AGC changes are undone and
// every area schedules the interchange it has then, so that the steps in the post-contingency
// state start from it; afterwards the case and the schedules are back.
TEST_F(ATCDriverTest, PostContingencyStepsKeepTheInterchangeAndTheAGCOfTheUnits) {
  TCtgRec* outage = ps_.CTGSet().AddBranchOutage("OUT41", *b41_);
  TATCRun run(ps_, Area(1), Area(2), &solver_, nullptr);
  run.Direction = &tdf_;
  ASSERT_TRUE(solver_.Solve(ps_, false));
  PrepareATCTransaction(run);
  run.CaptureSnapshot();
  TTransferLimiterList scratch(&ps_, 20, 5, 5, 99999);
  ASSERT_TRUE(DetermineLinearATC(run, scratch, false, false, true, false, false));
  const int i = scratch.IndexOf(b12_, outage);
  ASSERT_GE(i, 0);
  TTransferLimiter& x = *scratch.Items(i);
  const std::vector<double> schedules{Area(1)->GetUnspecifiedInterchange(), Area(2)->GetUnspecifiedInterchange()};
  TGen* unit = ps_.GetBusByNumber(3)->Generators().front();
  int postSteps = 0;
  run.LinearStep = [&](TATCRun&, TTransferLimiterList& list, bool, bool, bool) {
    list.Clear();
    if (b41_->IsClosed()) return true;
    ++postSteps;
    for (int a = 1; a <= 2; ++a) {
      EXPECT_NEAR(Area(a)->GetTieFlowACE(nullptr, true), 0, 1e-9) << a;
      EXPECT_GT(std::fabs(Area(a)->GetUnspecifiedInterchange() - schedules[static_cast<std::size_t>(a - 1)]), 0.05);
    }
    EXPECT_TRUE(unit->GetAGC());
    return true;
  };
  TShiftingContingency shifting;
  double level = 0;
  const TLimiterRefinement r = IterateOnLimiter(run, x, true, false, list_, level, shifting);
  EXPECT_TRUE(r.FullSolutionDone);
  EXPECT_EQ(postSteps, 1);
  EXPECT_TRUE(b41_->IsClosed());
  EXPECT_TRUE(unit->GetAGC());
  EXPECT_EQ(Area(1)->GetUnspecifiedInterchange(), schedules[0]);
  EXPECT_EQ(Area(2)->GetUnspecifiedInterchange(), schedules[1]);
}

TEST_F(ATCDriverTest, TolerancesFollowTheTransferToleranceAndOnlyTheConvergenceToleranceStays) {
  Area(1)->SetAGCTolerance(0.1);
  Area(2)->SetAGCTolerance(0.08);
  const TLeftovers before = Leftovers();
  double atc = 0;
  {
    TSolutionOptionsScope inner;
    inner.Values().ConvergenceTol = 0.05L;
    ASSERT_TRUE(Run(atc));
  }
  // 10 MW on 100 MVA: ConvergenceTol at most 0.01, each area at most 0.05, then
  // ConvergenceTol at most 0.2 x 0.05.
  ASSERT_GE(solver_.convergence.size(), 2U);
  EXPECT_NEAR(solver_.convergence[0], 0.05, 1e-9);
  EXPECT_NEAR(solver_.convergence[1], 0.01, 1e-9);
  EXPECT_EQ(Leftovers(), before);
}

TEST_F(ATCDriverTest, AbortUnsolvableStartAndErrorsUndoEveryTemporaryChange) {
  request_.IncludeContingencies = true;
  request_.FullAC = true;
  ps_.CTGSet().AddBranchOutage("OUT41", *b41_);
  TLimitSet* set = ps_.AddDefaultLimitSet("Default");
  set->SetLineRateSet(1, 2);
  // With consolidation a run switches the incremental contingency topology off for itself.
  scope_.Values().SEOUseConsolidation = true;
  TCTGOptions::setRTCTGAnaMode(true);
  const TLeftovers before = Leftovers();
  struct TRow {
    const char* Name;
    int ThrowAt, AbortAt, FailFrom;
    bool Result;
  };
  const TRow rows[] = {{"Abort", -1, 4, 1000000, true}, {"Unsolvable", -1, -1, 1, true}, {"Error", 6, -1, 1000000, false}};
  for (const TRow& row : rows) {
    solver_ = TProbeSolver();
    solver_.throwAt = row.ThrowAt;
    solver_.abortAt = row.AbortAt;
    solver_.failFrom = row.FailFrom;
    double atc = -1;
    EXPECT_EQ(Run(atc), row.Result) << row.Name;
    EXPECT_EQ(Leftovers(), before) << row.Name;
    EXPECT_EQ(set->GetLineRateSet(0), 1) << row.Name;
    EXPECT_EQ(set->GetLineRateSet(1), 2) << row.Name;
    EXPECT_TRUE(b41_->IsClosed()) << row.Name;
    EXPECT_FALSE(RequestATCAbort()) << row.Name;
  }
  TCTGOptions::setRTCTGAnaMode(false);
}

}  // namespace atc_driver_test
}  // namespace ky
