// The iterated full AC transfer capability (solution method 2) of the IEEE 118-bus case
// between two injection groups against a bisection that only shifts the seller's units and
// solves the power flow: in the base case and with each contingency's branch opened, every
// rated branch must stay within its rating at both ends. Two of the branches that carry
// most of the transfer are rated some way above their flows, and the three outages that
// load the first of them most are the contingencies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/atc/ATCDriver.h"
#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/PTDF.h"
#include "case/CTGSet.h"
#include "case/Direction.h"
#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "options/ATCOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {
namespace independent_check_test {

struct TOutcome {
  bool Ok = true;
  const TTRLine* Element = nullptr;
  const TCtgRec* Contingency = nullptr;
};

class IndependentCheckTest : public ::testing::Test {
 public:
  void SetUp() override {
    const std::string file = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/ieee118_v33_gridpack.raw";
    ASSERT_TRUE(test::SharedDataFile(file));
    InstallPowerFlowServices(ps_);
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(file, nullptr, 0, ps_, nullptr, warnings, error)) << error;
    auto& o = scope_.Values();
    o.ConvergenceTol = 0.0001L;
    o.IslandAGCTolerance = 0.0005F;
    o.ChkAreaInt = true;
    o.UseAreaPartsMakeUpPower = static_cast<std::uint8_t>(KyIslandAGCInjectionGroup);
    o.InjGrpName = "BUYERS";
    seller_ = Group("SELLERS", {10, 12, 25, 26});
    buyer_ = Group("BUYERS", {80, 87, 89, 100, 103});
    ASSERT_TRUE(Solve());
    // Every branch practically unlimited, then the transfer's three main paths rated.
    for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) b->SetRatingMVA(1, 99.99);
    TTransactionDistributionFactor tdf(&ps_);
    tdf.SetSeller(seller_);
    tdf.SetBuyer(buyer_);
    ASSERT_EQ(CalculatePTDFForDirection(ps_, tdf, KyLinearMethodDC).Status, KyPTDFComputed);
    std::vector<TTRLine*> ranked;
    for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch())
      if (b->IsClosed()) ranked.push_back(b);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const TTRLine* a, const TTRLine* b) { return std::fabs(a->GetPTDFFrom()) > std::fabs(b->GetPTDFFrom()); });
    // The first of the transfer's main paths that an outage loads heavily (LODF above 0.3)
    // is rated to reach its limit after about 150 MW; the three outages that load it most
    // are the contingencies. The next main path is rated to reach its limit after 250 MW.
    TLODFCalculator lodf;
    ASSERT_TRUE(lodf.Prepare(ps_, false, false));
    std::vector<std::pair<double, TTRLine*>> byLODF;
    for (std::size_t i = 0; i < 10 && rated_.empty(); ++i) {
      TTRLine* watched = ranked[i];
      byLODF.clear();
      for (TTRLine* b : ranked) {
        if (b == watched || !lodf.ComputeOutageAngles(b, KyLODFOutage) || lodf.OutageIslandsSystem()) continue;
        bool ok = true;
        byLODF.emplace_back(-std::fabs(lodf.LODFValue(*watched, ok)), b);
      }
      std::stable_sort(byLODF.begin(), byLODF.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      if (!byLODF.empty() && -byLODF.front().first > 0.3) rated_.push_back(watched);
    }
    ASSERT_EQ(rated_.size(), 1U);
    rated_[0]->SetRatingMVA(1, std::fabs(MWFrom(rated_[0])) + 1.5 * std::fabs(rated_[0]->GetPTDFFrom()));
    for (TTRLine* b : ranked)
      if (b != rated_[0]) {
        rated_.push_back(b);
        b->SetRatingMVA(1, std::fabs(MWFrom(b)) + 2.5 * std::fabs(b->GetPTDFFrom()));
        break;
      }
    for (const auto& [key, b] : byLODF) {
      if (contingencies_.size() == 3) break;
      if (b == rated_[1] || Islands(b)) continue;
      contingencies_.push_back(ps_.CTGSet().AddBranchOutage("OUT " + std::to_string(contingencies_.size() + 1), *b));
    }
    ASSERT_EQ(contingencies_.size(), 3U);
  }
  void TearDown() override {
    std::string message;
    TATCOptions::setATC_SolMethod(0, message);
    TATCOptions::setATCLimitersToIterateOn(1, message);
  }

  TInjectionGroup* Group(const std::string& name, const std::vector<int>& buses) {
    auto* g = ps_.GetInjectionGroup(ps_.AddInjectionGroup(std::make_unique<TInjectionGroup>(name, &ps_)));
    for (int n : buses)
      for (TGen* gen : ps_.GetBusByNumber(n)->Generators()) g->AddOrUpdatePoint(gen, KyPointGen, true, KyPFSpecified, 1);
    return g;
  }
  bool Solve() {
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, ps_, changed, false, KyCallerGeneral, false, true, -1);
    return ps_.GetSolutionStatus() == KySolutionSolved;
  }
  static double MWFrom(TTRLine* b) { return b->GetMWFlowAtBus(b->GetFromBus(), false); }
  bool Islands(TTRLine* b) {
    const int before = ps_.IslandCount();
    b->ChangeLineStatus(ps_.GetYBus(), ps_.IsYBusBuilt(), KyBranchStatusOpen, false);
    ps_.DetermineIslands(true, true);
    const bool split = ps_.IslandCount() != before;
    b->ChangeLineStatus(ps_.GetYBus(), ps_.IsYBusBuilt(), KyBranchStatusClosed, false);
    ps_.DetermineIslands(true, true);
    return split;
  }
  // The first rated branch over its rating at either end; none when all are within.
  const TTRLine* Overloaded() {
    for (TTRLine* b : rated_) {
      const double limit = b->GetRatingMVA(1);
      if (std::fabs(b->GetMWFlowAtBus(b->GetFromBus(), false)) > limit ||
          std::fabs(b->GetMWFlowAtBus(b->GetToBus(), false)) > limit)
        return b;
    }
    return nullptr;
  }
  // T MW more from the seller's units by their equal factors; the buyer group's units take
  // it up through island AGC. The base case and each outage must solve within ratings.
  TOutcome Check(double mw, int only = -2) {
    TSystemState start(ps_, false);
    start.Capture(false, false);
    std::vector<TPSElement*> devices;
    std::vector<double> factors;
    seller_->GetDevicesAndFactors(devices, factors, PointTypes({KyPointGen}));
    for (TPSElement* d : devices) {
      auto* g = static_cast<TGen*>(d);
      g->SetMW(static_cast<float>(g->GetGenMW() + mw / GetSBase() / static_cast<double>(devices.size())));
    }
    TOutcome out;
    if (!Solve() || Overloaded()) {
      out = {false, Overloaded(), nullptr};
    } else {
      TSystemState shifted(ps_, false);
      shifted.Capture(false, false);
      for (std::size_t ci = 0; ci < contingencies_.size(); ++ci) {
        TCtgRec* c = contingencies_[ci];
        if (only != -2 && static_cast<int>(ci) != only) continue;
        TCTGExpandedActions actions;
        c->ExpandActions(actions, &ps_);
        auto* open = static_cast<TTRLine*>(actions.Actions.front()->TheObject);
        open->ChangeLineStatus(ps_.GetYBus(), ps_.IsYBusBuilt(), KyBranchStatusOpen, false);
        ps_.DetermineIslands(true, true);
        const bool solved = Solve();
        const TTRLine* over = solved ? Overloaded() : nullptr;
        shifted.RestoreForContingency();
        ps_.DetermineIslands(true, true);
        if (!solved || over) {
          out = {false, over, c};
          break;
        }
      }
    }
    start.RestoreForContingency();
    ps_.DetermineIslands(true, true);
    Solve();
    return out;
  }

  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"IEEE 118"};
  TInjectionGroup* seller_ = nullptr;
  TInjectionGroup* buyer_ = nullptr;
  std::vector<TTRLine*> rated_;
  std::vector<TCtgRec*> contingencies_;
};

// The largest level (to 0.5 MW) at which the base case and the chosen outages hold, and
// what fails just above it.
double Bisect(IndependentCheckTest& t, int only, TOutcome& failure);

TEST_F(IndependentCheckTest, FullACTransferCapabilityMatchesABisectionOfSolvedTransfers) {
  // Each outage on its own (the base case must hold too): the smallest limit is the
  // transfer capability, its outage the limiting contingency.
  TOutcome limit;
  double good = Bisect(*this, -1, limit);
  for (int c = 0; c < static_cast<int>(contingencies_.size()); ++c) {
    TOutcome failure;
    const double level = Bisect(*this, c, failure);
    if (level < good - 0.5) {
      good = level;
      limit = failure;
    }
  }

  TTransactionDistributionFactor tdf(&ps_);
  tdf.SetSeller(seller_);
  tdf.SetBuyer(buyer_);
  TTransferLimiterList list(&ps_, 20, 5, 5, 99999);
  std::string message;
  ASSERT_TRUE(TATCOptions::setATCLimitersToIterateOn(3, message));
  TIteratedATCRequest request;
  request.IncludeContingencies = true;
  request.FullAC = true;
  TSystemState initial(ps_, false);
  initial.Capture(false, false);
  request.InitialState = &initial;
  double atc = 0;
  ASSERT_TRUE(DetermineIteratedATC(ps_, tdf, list, request, atc));
  const TTransferLimiter* most = list.MostLimiting();
  ASSERT_NE(most, nullptr);
  EXPECT_NEAR(atc, good, TATCOptions::getATC_TransferTol());
  EXPECT_EQ(most->GetElement(), limit.Element) << most->GetElementText();
  EXPECT_EQ(most->GetContingency(), limit.Contingency) << most->GetContingencyName();
  EXPECT_NE(most->GetState(), KyATCStateNo);
}

double Bisect(IndependentCheckTest& t, int only, TOutcome& failure) {
  double good = 0;
  double bad = 50;
  EXPECT_TRUE(t.Check(0, only).Ok);
  while (t.Check(bad, only).Ok) {
    good = bad;
    bad *= 2;
    if (bad > 5000) return good;
  }
  while (bad - good > 0.5) {
    const double mid = (good + bad) / 2;
    (t.Check(mid, only).Ok ? good : bad) = mid;
  }
  failure = t.Check(bad, only);
  return good;
}

}  // namespace independent_check_test
}  // namespace ky
