// The DC LP OPF run: status texts, and the nine-bus case with cubic costs turned into 1 MW
// segments, whose least-cost dispatch, cost and bus prices are known from a quadratic
// program of the same DC model, unconstrained and with line 5-6 held at 40 MW.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/opf/OPFSolve.h"
#include "analysis/opf/OPFTestSupport.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace opf_solve_test {

TEST(OPFStatusTextTest, TextsOfTheStatusCodes) {
  struct Row {
    int Code;
    const char* Text;
  };
  const Row rows[] = {
      {101, "Initial Power Flow Did Not Converge"},
      {12, "No area/superarea constraints set"},
      {80, "Too many constraints (max = 50000 for the LP Tableau.  Please relax some limits."},
      {99, "LP Solution Aborted by User"},
      {1, "LP Reached Maximum Number of Iterations"},
      {0, "Unknown Error"},
      {13, "Unknown Error"},
  };
  for (const Row& row : rows) EXPECT_EQ(KyOPFErrorText(row.Code), row.Text) << row.Code;
}

struct Unit {
  int Bus;
  float MW, Min, Max;
  float C0, C1, C2;
};

// The nine-bus case as its RAW file has it (reactances, loads, unit limits), in DC.
class OPFSolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    scope_.Values().DCPFMode = true;
    scope_.Values().ChkAreaInt = false;
    InstallPowerFlowServices(ps_);
    for (int n = 1; n <= 9; ++n)
      test::AddTestBus(ps_, n, test::TTestBus().OfType(n == 1 ? KyBusTypeSlack : (n <= 3 ? KyBusTypeGenerator : KyBusTypeLoad)));
    const struct {
      int From, To;
      double X;
    } lines[] = {{1, 4, 0.0576}, {4, 5, 0.092}, {5, 6, 0.17},  {3, 6, 0.0586}, {6, 7, 0.1008},
                 {7, 8, 0.072},  {8, 2, 0.0625}, {8, 9, 0.161}, {9, 4, 0.085}};
    for (const auto& l : lines) test::AddTestLine(ps_, Bus(l.From), Bus(l.To), 0.0, l.X, 0.0);
    const Unit units[] = {{1, 0.723F, 0.1F, 2.5F, 150, 5, 0.11F},
                          {2, 1.63F, 0.1F, 3.0F, 600, 1.2F, 0.085F},
                          {3, 0.85F, 0.1F, 2.7F, 335, 1, 0.1225F}};
    for (const Unit& u : units) {
      TGen* g = test::AddTestGen(ps_, Bus(u.Bus), "1", u.MW);
      g->SetMWMin(u.Min);
      g->SetMWMax(u.Max);
      g->SetLPMW(2);
      g->SetCostModel(KyGenCostCubic);
      g->SetFuelCost(false, 1);
      g->SetIOCoefficient(0, u.C0);
      g->SetIOCoefficient(1, u.C1);
      g->SetIOCoefficient(2, u.C2);
      g->SetIOCoefficient(3, 0);
      gens_.push_back(g);
      units_.push_back(u);
    }
    for (const auto& [bus, mw] : {std::pair{5, 0.9F}, {7, 1.0F}, {9, 1.25F}}) {
      auto* load = new TBusLoad("1", 1, Bus(bus), 1, 1, mw, 0, 0, 0, 0, 0, 1, 1);
      load->SetAGC(false);
      Bus(bus)->LoadChain().push_back(load);
    }
    Bus(1)->GetArea()->SetAGCStatus(KyAGCOPF);
    std::string m;
    TOPFOptions::setOPF_ObjFunc(0, m);
    TOPFOptions::setOPF_GenCostModel(2, m);
    TOPFOptions::setOPF_MWPerSegment(1, m);
    bool changed = false;
    SolvePowerFlow(KyMethodDC, ps_, changed, false, KyCallerGeneral, false, false, -1);
    ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  }
  void TearDown() override { SetKyLogSink(previousLog_); }
  TBus* Bus(int n) const { return ps_.GetBusByNumber(n); }
  // The hourly cost of the units at their outputs.
  double Cost() const {
    double total = 0;
    for (std::size_t k = 0; k < gens_.size(); ++k) {
      const double p = gens_[k]->GetMW(false) * 100;
      total += units_[k].C0 + units_[k].C1 * p + units_[k].C2 * p * p;
    }
    return total;
  }
  // The cost bound of 1 MW segments: a chord lies at most c2 h^2 / 4 above the curve.
  double SegmentBound() const {
    double bound = 0;
    for (const Unit& u : units_) bound += u.C2 / 4.0;
    return bound + 0.01;
  }
  double PriceOf(const TKyOPFRun& run, int bus) const {
    return run.BusLMP[static_cast<std::size_t>(Bus(bus)->GetTableIndex() - 1)];
  }

  test::TOPFOptionScope options_;
  TSolutionOptionsScope scope_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem ps_{"case9"};
  std::vector<TGen*> gens_;
  std::vector<Unit> units_;
};

TEST_F(OPFSolveTest, WithoutCongestionEveryBusPaysTheSystemLambda) {
  const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
  ASSERT_EQ(run.Status, 0) << KyOPFErrorText(run.Status);
  const double cStar = 5216.03;
  EXPECT_GE(Cost(), cStar - 0.01);
  EXPECT_LE(Cost(), cStar + SegmentBound());
  double load = 0;
  for (TGen* g : gens_) load += g->GetMW(false);
  EXPECT_NEAR(load, 3.15, 1e-6);
  for (int n = 1; n <= 9; ++n) EXPECT_NEAR(PriceOf(run, n), 24.044, 0.1225) << "bus " << n;
  run.Controls->RestoreAllGenBids();
  for (TGen* g : gens_) EXPECT_EQ(g->GetCostModel(), KyGenCostCubic);
}

TEST_F(OPFSolveTest, ALineAtItsRatingSeparatesThePrices) {
  TTRLine* line = Bus(5)->FindBranch(Bus(6), "1");
  ASSERT_NE(line, nullptr);
  line->SetRatingMVA(1, 0.4);
  const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
  ASSERT_EQ(run.Status, 0) << KyOPFErrorText(run.Status);
  EXPECT_NEAR(std::abs(line->GetMWFlowAtBusAnyStatus(Bus(5), true)), 0.4, 1e-5);
  EXPECT_GE(Cost(), 5375.13 - 0.01);
  EXPECT_LE(Cost(), 5375.13 + SegmentBound());
  EXPECT_NEAR(PriceOf(run, 5), 32.94, 0.25);
  EXPECT_NEAR(PriceOf(run, 3), 18.26, 0.25);
  run.Controls->RestoreAllGenBids();
}

}  // namespace opf_solve_test
}  // namespace ky
