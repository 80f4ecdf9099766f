// Linear transfer limits on a four-bus ring of two areas (bus 2 of area 1 sells to bus 3 of
// area 2; every line X = 0.1, rating 1 pu): (limit - flow) / PTDF in the base case, (limit -
// post-outage flow) / OTDF under a branch outage, the reactive models and amp limits of one
// branch, the cut-offs, the selection of gathered limiters and the factors of one element
// under one contingency.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "analysis/atc/ATCOptionScopes.h"
#include "analysis/atc/ATCTestCases.h"
#include "analysis/atc/LinearTransferLimiters.h"
#include "analysis/atc/ViolationSensitivities.h"
#include "analysis/sensitivity/PTDF.h"
#include "case/CTGSet.h"
#include "case/Direction.h"
#include "case/LimitSet.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "network/buses/BusLoad.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "options/ATCOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"

namespace ky {
namespace linear_limiters_test {

class LinearLimitersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scope_.Values().DCPFMode = true;
    scope_.Values().ChkPhaseShifters = false;
    atc_test_cases::AddRingCase(ps_, 4);
    b12_ = ps_.FindBranch(1, 2, "1");
    b23_ = ps_.FindBranch(2, 3, "1");
    b34_ = ps_.FindBranch(3, 4, "1");
    b41_ = ps_.FindBranch(4, 1, "1");
    test::AddRegulatingGen(ps_, ps_.GetBusByNumber(2), nullptr, 1.0F, 0.9F);
    test::AddZipLoad(ps_.GetBusByNumber(3), 0.6F, 0, 0, 0, 0, 0);
    test::AddZipLoad(ps_.GetBusByNumber(4), 0.7F, 0, 0, 0, 0, 0);
    ASSERT_EQ(SolveDCPowerFlow(ps_, false), KySolutionSolved);
    TTransactionDistributionFactor tdf(&ps_);
    tdf.SetSeller(ps_.GetBusByNumber(2));
    tdf.SetBuyer(ps_.GetBusByNumber(3));
    ASSERT_EQ(CalculatePTDFForDirection(ps_, tdf, KyLinearMethodDC).Status, KyPTDFComputed);
    outage41_ = ps_.CTGSet().AddBranchOutage("OUT41", *b41_);
  }
  void TearDown() override {
    std::string message;
    TATCOptions::setATCApplyPTDFCutoffWithCTG(true);
    TATCOptions::setReactivePowerModel(0, message);
    TATCOptions::setAllowAmpLimits(false);
  }
  static double From(TTRLine* b) { return b->GetMWFlowAtBus(b->GetFromBus(), true); }
  // The limiters of a run without gathering (generous caps).
  std::unique_ptr<TTransferLimiterList> Run(bool baseCase, bool contingencies) {
    auto list = std::make_unique<TTransferLimiterList>(&ps_, 100, 100, 100, 99999.0);
    TLinearLimiterRequest request;
    request.BaseCase = baseCase;
    request.Contingencies = contingencies;
    FindLinearTransferLimiters(ps_, *list, request);
    return list;
  }
  static const TTransferLimiter* Find(const TTransferLimiterList& list, const TTRLine* b, const TCtgRec* c) {
    const int i = list.IndexOf(b, c);
    return i < 0 ? nullptr : list.Items(i);
  }

  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"Ring"};
  TTRLine* b12_ = nullptr;
  TTRLine* b23_ = nullptr;
  TTRLine* b34_ = nullptr;
  TTRLine* b41_ = nullptr;
  TCtgRec* outage41_ = nullptr;
};

TEST_F(LinearLimitersTest, BaseCaseLimitIsLimitMinusFlowOverPTDF) {
  // Three quarters of the transfer take the direct line, a quarter goes round the ring.
  EXPECT_FLOAT_EQ(b23_->GetPTDFFrom(), 0.75F);
  EXPECT_FLOAT_EQ(b12_->GetPTDFFrom(), -0.25F);
  EXPECT_FLOAT_EQ(b41_->GetPTDFFrom(), -0.25F);
  const auto list = Run(true, false);
  ASSERT_EQ(list->Count(), 4);
  const TTransferLimiter* direct = Find(*list, b23_, nullptr);
  ASSERT_NE(direct, nullptr);
  EXPECT_NEAR(direct->GetTransLim(), (1.0 - From(b23_)) / 0.75, 1e-6);
  EXPECT_NEAR(direct->GetPreTransEst(), From(b23_), 1e-6);
  EXPECT_FLOAT_EQ(direct->GetPTDF(), 0.75F);
  EXPECT_FLOAT_EQ(direct->GetOTDF(), 0.75F);
  EXPECT_FLOAT_EQ(direct->GetLimitUsed(), 1.0F);
  // Against the direction of its flow a line limits at minus its rating.
  const TTransferLimiter* around = Find(*list, b12_, nullptr);
  ASSERT_NE(around, nullptr);
  EXPECT_NEAR(around->GetTransLim(), (-1.0 - From(b12_)) / -0.25, 1e-5);
  // Sorted by the transfer level.
  for (int i = 1; i < list->Count(); ++i) EXPECT_LE(list->Items(i - 1)->GetTransLim(), list->Items(i)->GetTransLim());
}

TEST_F(LinearLimitersTest, ContingencyLimitIsLimitMinusPostOutageFlowOverOTDF) {
  const auto list = Run(false, true);
  // With the 4-1 line out the whole transfer takes the direct line; the flow of 4-1 goes
  // round the other way (through 3-2 against 2-3's direction).
  const TTransferLimiter* direct = Find(*list, b23_, outage41_);
  ASSERT_NE(direct, nullptr);
  const double post = From(b23_) - From(b41_);
  EXPECT_NEAR(direct->GetOTDF(), 1.0, 1e-6);
  EXPECT_FLOAT_EQ(direct->GetPTDF(), 0.75F);
  EXPECT_NEAR(direct->GetPreTransEst(), post, 1e-6);
  EXPECT_NEAR(direct->GetTransLim(), (1.0 - post) / 1.0, 1e-6);
  // 1-2 and 3-4 carry nothing of the transfer then: left out by the OTDF cut-off.
  EXPECT_EQ(Find(*list, b12_, outage41_), nullptr);
  EXPECT_EQ(Find(*list, b34_, outage41_), nullptr);
  EXPECT_EQ(Find(*list, b41_, outage41_), nullptr);

  double ptdf = 0;
  double otdf = 0;
  ContingencyElementTransferFactors(ps_, outage41_, b23_, ptdf, otdf);
  EXPECT_NEAR(ptdf, 0.75, 1e-7);
  EXPECT_NEAR(otdf, 1.0, 1e-6);
  ContingencyElementTransferFactors(ps_, outage41_, b12_, ptdf, otdf);
  EXPECT_NEAR(ptdf, -0.25, 1e-7);
  EXPECT_NEAR(otdf, 0.0, 1e-6);
}

// A contingency with a device action besides the outage: its injection change and make-up
// enter the post-contingency flows, which equal a DC power flow with both actions applied;
// the contingency's own monitoring exceptions decide what is checked under it.
TEST_F(LinearLimitersTest, DeviceActionsAndMonitoringExceptionsOfTheContingencyEnterItsLimits) {
  for (TGen* g : ps_.Gens()) g->SetAGC(false);
  std::string message;
  std::unique_ptr<TCTGElement> action;
  ASSERT_TRUE(ParseAction(TCTGElementClassKind::Contingency, ps_, "LOAD 4 SET_P_TO 40 MW", false, message, action))
      << message;
  outage41_->Actions().Append(std::move(action));
  // The DC power flow with the line out and the load at 40 MW (the slack makes it up).
  TBusLoad* load = ps_.GetBusByNumber(4)->Loads().front();
  const double baseB23 = From(b23_);
  b41_->SetStatus(KyBranchStatusOpen);
  load->SetParts(0.4F, 0, 0, 0, 0, 0);
  ASSERT_EQ(SolveDCPowerFlow(ps_, false), KySolutionSolved);
  const double post = From(b23_);
  b41_->SetStatus(KyBranchStatusClosed);
  load->SetParts(0.7F, 0, 0, 0, 0, 0);
  ASSERT_EQ(SolveDCPowerFlow(ps_, false), KySolutionSolved);
  ASSERT_NEAR(From(b23_), baseB23, 1e-9);
  ASSERT_GT(std::fabs(post - (From(b23_) - From(b41_))), 0.05);
  {
    const auto list = Run(false, true);
    const TTransferLimiter* direct = Find(*list, b23_, outage41_);
    ASSERT_NE(direct, nullptr);
    EXPECT_NEAR(direct->GetPreTransEst(), post, 1e-6);
    EXPECT_NEAR(direct->GetTransLim(), 1.0 - post, 1e-6);
  }
  // Excluded under this contingency: no limiter of 2-3 under it.
  TCTGSpecialLimitMonitoringList& exceptions = outage41_->MonitoringExceptions();
  exceptions.SetException(outage41_, b23_, "", ctg_monitor::Exclude);
  EXPECT_EQ(Find(*Run(false, true), b23_, outage41_), nullptr);
  // "Only" the listed elements: 2-3 included comes back; included 1-2 alone leaves it out.
  outage41_->UseMonitoringExceptions = 2;
  exceptions.SetException(outage41_, b23_, "", ctg_monitor::Include);
  EXPECT_NE(Find(*Run(false, true), b23_, outage41_), nullptr);
  exceptions.SetException(outage41_, b23_, "", ctg_monitor::Default);
  exceptions.SetException(outage41_, b12_, "", ctg_monitor::Include);
  EXPECT_EQ(Find(*Run(false, true), b23_, outage41_), nullptr);
  // Ignored exceptions: monitored as without them.
  outage41_->UseMonitoringExceptions = 1;
  EXPECT_NE(Find(*Run(false, true), b23_, outage41_), nullptr);
}

// A contingency that cuts off a radial load bus: its load leaves the system (the slack takes
// the rest), and an interface over the lost line counts it at nothing after the contingency.
TEST_F(LinearLimitersTest, AContingencyThatCutsOffALoadBusLosesItsLoad) {
  test::AddTestBus(ps_, 5, test::TTestBus().InArea(2));
  TTRLine* b45 = test::AddTestLine(ps_, ps_.GetBusByNumber(4), ps_.GetBusByNumber(5), 0.1);
  b45->SetRatingMVA(1, 1.0);
  TBusLoad* load = test::AddZipLoad(ps_.GetBusByNumber(5), 0.2F, 0, 0, 0, 0, 0);
  ps_.RelinkAreasAndZones(true, true, true);
  ps_.RebuildGroupBusLists();
  ps_.DetermineIslands(true, true);
  ASSERT_EQ(SolveDCPowerFlow(ps_, false), KySolutionSolved);
  TTransactionDistributionFactor tdf(&ps_);
  tdf.SetSeller(ps_.GetBusByNumber(2));
  tdf.SetBuyer(ps_.GetBusByNumber(3));
  ASSERT_EQ(CalculatePTDFForDirection(ps_, tdf, KyLinearMethodDC).Status, KyPTDFComputed);
  TCtgRec* lost = ps_.CTGSet().AddBranchOutage("OUT45", *b45);
  TInterface* path = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Path and feeder"));
  path->AddElement(KyIntElemBranch, b23_, nullptr, false, true, 1);
  path->AddElement(KyIntElemBranch, b45, nullptr, false, true, 1);
  path->SetLimit(1, 0.9);
  // The same network without the load: what 2-3 carries after the contingency.
  load->SetParts(0, 0, 0, 0, 0, 0);
  ASSERT_EQ(SolveDCPowerFlow(ps_, false), KySolutionSolved);
  const double post = From(b23_);
  load->SetParts(0.2F, 0, 0, 0, 0, 0);
  ASSERT_EQ(SolveDCPowerFlow(ps_, false), KySolutionSolved);
  ASSERT_GT(std::fabs(post - From(b23_)), 0.01);
  const auto list = Run(false, true);
  const TTransferLimiter* direct = Find(*list, b23_, lost);
  ASSERT_NE(direct, nullptr);
  EXPECT_NEAR(direct->GetPreTransEst(), post, 1e-6);
  const int at = list->IndexOf(path, lost);
  ASSERT_GE(at, 0);
  EXPECT_NEAR(list->Items(at)->GetPreTransEst(), post, 1e-6);
  EXPECT_EQ(Find(*list, b45, lost), nullptr);
}

TEST_F(LinearLimitersTest, ReactiveModelsAmpLimitsAndZeroFactorsOfOneBranch) {
  const double f = From(b23_);
  TBranchLimitInput in{f, -f, 0.75, -0.75, 0.75, -0.75, 1.0, 0.6, 0.8};
  std::string message;
  struct TRow {
    const char* Name;
    int Model;
    bool Amps;
    double Limit;
  };
  // Model 1 on a lossless line at 1 pu: the circle of centre (0, 10) and radius 10 meets
  // |S| = 1 at Q = 0.05, P = sqrt(0.9975). Model 2: sqrt(1 - 0.6^2) at the from end and
  // sqrt(1 - 0.8^2) at the to end, which limits first. Amps: the from bus at 0.95 pu.
  const TRow rows[] = {{"Rating", 0, false, 1.0},
                       {"ConstantVoltage", 1, false, std::sqrt(0.9975)},
                       {"ReactiveUnchanged", 2, false, 0.6},
                       {"AmpsAtTheFromBusVoltage", 0, true, 0.95}};
  ps_.AddDefaultLimitSet("Default");
  ASSERT_NE(ps_.GetLimitSet(1), nullptr);
  ps_.GetLimitSet(1)->SetAmpMVA(KyLimitAmpMVA);
  TBus* from = b23_->GetFromBus();
  for (const TRow& row : rows) {
    TATCOptions::setReactivePowerModel(row.Model, message);
    TATCOptions::setAllowAmpLimits(row.Amps);
    from->SetVoltPolar(row.Amps ? 0.95 : 1.0, 0.0);
    const TBranchLimitResult r = BranchTransferLimit(*b23_, in);
    EXPECT_NEAR(r.Limit, row.Limit, 1e-6) << row.Name;
    EXPECT_NEAR(r.Transfer, (row.Limit - f) / 0.75, 1e-6) << row.Name;
    EXPECT_NEAR(r.PTDFUsed, 0.75, 1e-9) << row.Name;
  }
  TATCOptions::setReactivePowerModel(0, message);
  TATCOptions::setAllowAmpLimits(false);
  TBranchLimitInput none{f, -f, 0.0, 0.0, 0.0, 0.0, 1.0, 0, 0};
  EXPECT_EQ(std::fabs(BranchTransferLimit(*b23_, none).Transfer), 1e30);
}

TEST_F(LinearLimitersTest, CutOffsDropWhatCarriesTooLittleOfTheTransfer) {
  TCtgRec* outage23 = ps_.CTGSet().AddBranchOutage("OUT23", *b23_);
  outage41_->SetSkip(true);
  {
    // PTDF cut-off 30 %: only the direct line in the base case. With the direct line out
    // the others carry all the transfer (OTDF 1) but only a quarter before it.
    const TATCThresholdOverride cutoffs(0.005, 0.3);
    const auto list = Run(true, true);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_NE(Find(*list, b23_, nullptr), nullptr);
    TATCOptions::setATCApplyPTDFCutoffWithCTG(false);
    const auto kept = Run(true, true);
    EXPECT_EQ(kept->Count(), 4);
    const TTransferLimiter* around = Find(*kept, b12_, outage23);
    ASSERT_NE(around, nullptr);
    EXPECT_NEAR(std::fabs(around->GetOTDF()), 1.0, 1e-6);
  }
  {
    // An OTDF cut-off above 1 leaves nothing under the outage.
    const TATCThresholdOverride cutoffs(1.5, 0.005);
    EXPECT_EQ(Run(false, true)->Count(), 0);
  }
  EXPECT_FLOAT_EQ(TATCOptions::getATC_IgnorePTDFBelow(0), 0.005F);
}

TEST_F(LinearLimitersTest, GatheringSelectsByElementContingencyAndMWCaps) {
  TCtgRec* outage12 = ps_.CTGSet().AddBranchOutage("OUT12", *b12_);
  TTransferLimiterList list(&ps_, 3, 1, 1, 0.0);
  TLinearLimiterRequest request;
  request.Contingencies = true;
  request.GatherPerElement = true;
  FindLinearTransferLimiters(ps_, list, request);
  // The MW cut-off of 0 lets only the first (lowest) limiter in; a single limiter per
  // element and per contingency.
  ASSERT_EQ(list.Count(), 1);
  const auto all = Run(true, true);
  double lowest = 1e30;
  for (int i = 0; i < all->Count(); ++i) lowest = std::min(lowest, all->Items(i)->GetTransLim());
  EXPECT_FLOAT_EQ(list.Items(0)->GetTransLim(), static_cast<float>(lowest));
  EXPECT_EQ(list.Items(0)->GetOwner(), &list);

  list.SetLimits(20, 1, 1, 99999.0);
  FindLinearTransferLimiters(ps_, list, request);
  std::set<const TKyObject*> elements;
  std::set<const TCtgRec*> contingencies;
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_TRUE(elements.insert(list.Items(i)->GetElement()).second);
    EXPECT_TRUE(contingencies.insert(list.Items(i)->GetContingency()).second);
    if (i > 0) {
      EXPECT_LE(list.Items(i - 1)->GetTransLim(), list.Items(i)->GetTransLim());
    }
  }
  EXPECT_GE(list.Count(), 2);
  (void)outage12;
}

TEST_F(LinearLimitersTest, AnInterfaceLimitsByItsFlowAndFactorBeforeAndAfterAnOutage) {
  TInterface* path = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Path"));
  ASSERT_NE(path->AddElement(KyIntElemBranch, b23_, nullptr, false, true, 1), nullptr);
  path->SetLimit(1, 0.9);
  const auto list = Run(true, false);
  const int at = list->IndexOf(path, nullptr);
  ASSERT_GE(at, 0);
  const TTransferLimiter* limiter = list->Items(at);
  EXPECT_EQ(limiter->GetKind(), TTransferLimiterKind::Interface);
  EXPECT_NEAR(limiter->GetOTDF(), 0.75, 1e-6);
  EXPECT_NEAR(limiter->GetTransLim(), (0.9 - From(b23_)) / 0.75, 1e-5);
  EXPECT_TRUE(limiter->IsFlowLimiter());

  // Under the outage of 4-1 the interface takes 2-3's post-outage flow and the whole
  // transfer; an interface of the opened line itself carries nothing any more.
  TInterface* opened = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 2, "Opened"));
  ASSERT_NE(opened->AddElement(KyIntElemBranch, b41_, nullptr, false, true, 1), nullptr);
  opened->SetLimit(1, 0.9);
  const auto under = Run(false, true);
  const int path41 = under->IndexOf(path, outage41_);
  ASSERT_GE(path41, 0);
  const double post = From(b23_) - From(b41_);
  EXPECT_NEAR(under->Items(path41)->GetOTDF(), 1.0, 1e-6);
  EXPECT_NEAR(under->Items(path41)->GetPreTransEst(), post, 1e-6);
  EXPECT_NEAR(under->Items(path41)->GetTransLim(), 0.9 - post, 1e-5);
  EXPECT_EQ(under->IndexOf(opened, outage41_), -1);

  // The interchange of area 1 with area 2 takes the whole transfer before and after the
  // outage; its flow does not change with it.
  TInterface* areas = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 3, "Areas"));
  ASSERT_NE(areas->AddElement(KyIntElemArea, ps_.GetAreaByNumber(1), ps_.GetAreaByNumber(2), false, true, 1), nullptr);
  areas->SetLimit(1, 2.0);
  const double interchange = From(b23_) - From(b41_);
  const auto both = Run(true, true);
  for (TCtgRec* c : {static_cast<TCtgRec*>(nullptr), outage41_}) {
    const int at2 = both->IndexOf(areas, c);
    ASSERT_GE(at2, 0);
    EXPECT_NEAR(both->Items(at2)->GetOTDF(), 1.0, 1e-6);
    EXPECT_NEAR(both->Items(at2)->GetPreTransEst(), interchange, 1e-6);
    EXPECT_NEAR(both->Items(at2)->GetTransLim(), 2.0 - interchange, 1e-5);
  }
}

TEST_F(LinearLimitersTest, ContingencyViolationsGetTheFactorsComputedForTheirBranch) {
  TCtgViolation direct{0, 2, 3, "1", 120, 1};
  direct.Direction = 1;
  TCtgViolation reversed{0, 1, 2, "1", 110, 1};
  reversed.Direction = -1;
  const TCtgViolation unknown{0, 3, 4, "1", 105, 1};
  const TCtgViolation voltage{1, 3, 0, "", 0.85, 0.9};
  outage41_->SetViolations({direct, reversed, unknown, voltage});
  EXPECT_EQ(DetermineViolationSensitivities(ps_), 2);
  const std::vector<TCtgViolation>& v = outage41_->Violations();
  EXPECT_TRUE(v[0].HasPTDF);
  EXPECT_NEAR(v[0].PTDF, 0.75, 1e-6);
  EXPECT_NEAR(v[0].OTDF, 1.0, 1e-6);
  EXPECT_NEAR(v[1].PTDF, 0.25, 1e-6);
  EXPECT_NEAR(v[1].OTDF, 0.0, 1e-6);
  EXPECT_FALSE(v[2].HasPTDF);
  EXPECT_EQ(v[2].PTDF, 0);
  EXPECT_FALSE(v[3].HasPTDF);

  // The contingency's stored limit violations get the same factors through the same run,
  // with the progress heard up to the total.
  TLimitViolChain chain;
  new TLimitViol(&ps_, b23_, b23_->GetFromBus(), 1, 0, 120, 100, chain.Tail());
  new TLimitViol(&ps_, b12_, b12_->GetFromBus(), -1, 0, 110, 100, chain.Tail());
  outage41_->TakeViolations(ps_, chain);
  int lastDone = -1, lastTotal = -1;
  DetermineViolationSensitivities(ps_, [&](int done, int total) {
    lastDone = done;
    lastTotal = total;
  });
  EXPECT_EQ(lastDone, 2);
  EXPECT_EQ(lastTotal, 2);
  const TLimitViol* first = outage41_->ViolationChain.Head();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->Next, nullptr);
  EXPECT_TRUE(first->HasPTDF());
  EXPECT_NEAR(first->PTDF, 0.75, 1e-6);
  EXPECT_NEAR(first->OTDF, 1.0, 1e-6);
  EXPECT_NEAR(first->Next->PTDF, 0.25, 1e-6);
  EXPECT_NEAR(first->Next->OTDF, 0.0, 1e-6);
}

}  // namespace linear_limiters_test
}  // namespace ky
