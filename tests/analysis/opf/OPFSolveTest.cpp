// The DC LP OPF run: status texts, and the nine-bus case with cubic costs turned into 1 MW
// segments, whose least-cost dispatch, cost and bus prices are known from a quadratic
// program of the same DC model, unconstrained and with line 5-6 held at 40 MW.

#include <gtest/gtest.h>
#include <optimization.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFSolve.h"
#include "analysis/opf/OPFTestSupport.h"
#include "case/OPFSolutionSummary.h"
#include "case/CaseInvariants.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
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

// A host that asks the run to stop at its N-th question.
class TCancelAt : public IKyOPFProgress {
 public:
  explicit TCancelAt(int n) : n_(n) {}
  void Pump() override { ++pumps; }
  bool CancelRequested() override { return ++asked >= n_; }
  int asked = 0;
  int pumps = 0;

 private:
  int n_;
};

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
  // The run gave the units their cubic curves back, and so does a cancelled one.
  for (TGen* g : gens_) {
    EXPECT_EQ(g->GetCostModel(), KyGenCostCubic);
    EXPECT_EQ(g->GetBidCurve(), nullptr);
  }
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

  // The quadratic program of the same DC model (ALGLIB's minqp, MW): least cubic (here
  // quadratic) cost with the balance and |flow 5-6| <= 40; its bus prices are
  // lambda + mu x shift factor, lambda and mu from the units' incremental costs.
  const std::vector<double> s = test::DenseShiftFactors(ps_, *line, *Bus(5));
  const double loads[] = {0, 0, 0, 0, 90, 0, 100, 0, 125};
  double loadFlow = 0;
  for (int b = 0; b < 9; ++b) loadFlow += s[static_cast<std::size_t>(b)] * loads[b];
  std::vector<double> c1, c2, lower, upper;
  std::vector<std::vector<double>> rows(2);
  for (const Unit& u : units_) {
    c1.push_back(u.C1);
    c2.push_back(u.C2);
    lower.push_back(u.Min * 100.0);
    upper.push_back(u.Max * 100.0);
    rows[0].push_back(1);
    rows[1].push_back(s[static_cast<std::size_t>(u.Bus - 1)]);
  }
  const std::vector<double> x =
      test::SolveDispatchQP(c1, c2, lower, upper, rows, {315, -40 + loadFlow}, {315, 40 + loadFlow});
  ASSERT_EQ(x.size(), 3U);
  double qpCost = 0;
  double ic[3];
  for (int i = 0; i < 3; ++i) {
    const Unit& u = units_[static_cast<std::size_t>(i)];
    qpCost += u.C0 + u.C1 * x[i] + u.C2 * x[i] * x[i];
    ic[i] = u.C1 + 2 * u.C2 * x[i];
    ASSERT_GT(x[i], lower[i] + 1) << "unit " << i + 1 << " must be marginal";
    ASSERT_LT(x[i], upper[i] - 1) << "unit " << i + 1 << " must be marginal";
  }
  EXPECT_NEAR(qpCost, 5375.13, 0.01);
  // Unit 1 stands at the slack (shift factor 0): lambda is its incremental cost.
  const double lambda = ic[0];
  const double mu = (ic[2] - lambda) / rows[1][2];
  EXPECT_NEAR(ic[1], lambda + mu * rows[1][1], 1e-4);
  EXPECT_NEAR(PriceOf(run, 5), lambda + mu * s[4], 0.25);
  EXPECT_NEAR(PriceOf(run, 3), lambda + mu * s[2], 0.25);
  for (int n = 1; n <= 9; ++n)
    EXPECT_NEAR(PriceOf(run, n), lambda + mu * s[static_cast<std::size_t>(n - 1)], 0.25) << "bus " << n;

  // At the optimum no nonbasic control gains by a move: moving up costs, moving down saves
  // nothing (from a refactored basis).
  ASSERT_TRUE(run.Tableau->CalculateReducedCosts(true));
  int nonbasic = 0;
  for (int j = 1; j <= run.Controls->Count(); ++j) {
    const TLPVariable* v = run.Controls->Get(j);
    if (v->IsBasic()) continue;
    ++nonbasic;
    EXPECT_GE(v->ReducedCostUp(), -1e-6) << j;
    EXPECT_LE(v->ReducedCostDown(), 1e-6) << j;
  }
  EXPECT_GT(nonbasic, 0);
}

// A line held at its rating is marked binding; a later run in which the line is just inside
// a slightly higher rating keeps its row through the mark (and holds the new rating), while
// without the mark the row does not come back.
TEST_F(OPFSolveTest, ABindingLineKeepsItsRowInTheNextRun) {
  TTRLine* line = Bus(5)->FindBranch(Bus(6), "1");
  line->SetRatingMVA(1, 0.4);
  TKyOPFRun first = KyRunLPOPFDC(ps_, false);
  ASSERT_EQ(first.Status, 0);
  EXPECT_NE(line->GetOPFFlags() & KyBranchOPFBinding, 0);

  line->SetRatingMVA(1, 0.41);
  TKyOPFRun second = KyRunLPOPFDC(ps_, false);
  ASSERT_EQ(second.Status, 0);
  EXPECT_EQ(second.Tableau->RowCount(), 2);
  EXPECT_NEAR(std::abs(line->GetMWFlowAtBusAnyStatus(Bus(5), true)), 0.41, 1e-5);

  line->SetRatingMVA(1, 0.42);
  line->SetOPFFlags(static_cast<std::uint8_t>(line->GetOPFFlags() & ~KyBranchOPFBinding));
  TKyOPFRun third = KyRunLPOPFDC(ps_, true);
  EXPECT_EQ(third.Tableau->RowCount(), 1);
}

// A cancel from the host stops the run with status 99: in the constraint check of the build
// (asked after each branch row) and before an inner step (asked after the host's pump).
TEST_F(OPFSolveTest, AnInjectedCancelStopsTheRunWithStatus99) {
  Bus(5)->FindBranch(Bus(6), "1")->SetRatingMVA(1, 0.4);
  // The build adds line 5-6 and is asked once at its row.
  {
    TCancelAt cancel(1);
    IKyOPFProgress* previous = SetOPFProgress(&cancel);
    const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
    SetOPFProgress(previous);
    EXPECT_EQ(run.Status, KyOPFStatusAborted);
    EXPECT_EQ(run.InnerSteps, 0);
    EXPECT_EQ(KyOPFErrorText(run.Status), "LP Solution Aborted by User");
    for (TGen* g : gens_) EXPECT_EQ(g->GetCostModel(), KyGenCostCubic);
  }
  // Without a row at the build, the first question comes before the first inner step.
  Bus(5)->FindBranch(Bus(6), "1")->SetRatingMVA(1, 0);
  {
    TCancelAt cancel(1);
    IKyOPFProgress* previous = SetOPFProgress(&cancel);
    const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
    SetOPFProgress(previous);
    EXPECT_EQ(run.Status, KyOPFStatusAborted);
    EXPECT_EQ(run.InnerSteps, 0);
    EXPECT_EQ(cancel.pumps, 1);
    EXPECT_NEAR(gens_[1]->GetMW(false), 1.63, 1e-6);  // nothing was applied
  }
}

// A host whose user pressed Escape once.
class TEscapeOnce : public IKyOPFProgress {
 public:
  bool CancelRequested() override { return false; }
  bool EscapePressed() override { return std::exchange(escape, false); }
  bool escape = true;
};

// The abort prompt: only after Escape (unless asked without the key test), only for the codes
// of the LP OPF (99) and the SCOPF (98), and Yes alone stops; without a user nothing stops.
// In a run, Escape and Yes stop it before its first inner step with status 99.
TEST_F(OPFSolveTest, TheAbortPromptAsksAfterEscapeForItsTwoCodes) {
  const struct {
    bool WithoutKeyTest;
    bool Escape;
    int Code;
    int Answer;
    bool Aborts;
    std::size_t Boxes;
  } rows[] = {
      {false, true, 99, KyResultYes, true, 1},  {false, true, 98, KyResultYes, true, 1},
      {false, true, 99, KyResultNo, false, 1},  {false, false, 99, KyResultYes, false, 0},
      {true, false, 98, KyResultYes, true, 1},  {true, true, 97, KyResultYes, false, 0},
      {false, true, 100, KyResultYes, false, 0},
  };
  for (const auto& row : rows) {
    test::TQueuedAnswerSink user;
    user.answers.push_back(row.Answer);
    IKyMessageSink* previousSink = SetKyMessageSink(&user);
    TEscapeOnce host;
    host.escape = row.Escape;
    IKyOPFProgress* previous = SetOPFProgress(&host);
    int status = 0;
    EXPECT_EQ(AskAbortOPF(row.WithoutKeyTest, row.Code, status), row.Aborts) << row.Code;
    EXPECT_EQ(status, row.Aborts ? row.Code : 0);
    EXPECT_EQ(user.boxes.size(), row.Boxes) << row.Code;
    SetOPFProgress(previous);
    SetKyMessageSink(previousSink);
  }
  // No user: the answer is No.
  TEscapeOnce host;
  IKyOPFProgress* previous = SetOPFProgress(&host);
  int status = 0;
  EXPECT_FALSE(AskAbortOPF(false, 99, status));
  {
    test::TQueuedAnswerSink user;
    user.answers.push_back(KyResultYes);
    IKyMessageSink* previousSink = SetKyMessageSink(&user);
    host.escape = true;
    const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
    SetKyMessageSink(previousSink);
    EXPECT_EQ(run.Status, KyOPFStatusAborted);
    EXPECT_EQ(run.InnerSteps, 0);
    EXPECT_NEAR(gens_[1]->GetMW(false), 1.63, 1e-6);  // nothing was applied
  }
  SetOPFProgress(previous);
}

// Which branches enter the tableau without a violation: one with the MVA equality flag (its
// slack then has no free band), and one that was binding while its flow stays above the
// release percentage of its limit; at or below it the binding mark goes.
TEST_F(OPFSolveTest, BranchesThatEnterWithoutAViolation) {
  TTRLine* line = Bus(5)->FindBranch(Bus(6), "1");
  const double flow = std::abs(line->GetMWFlowAtBusAnyStatus(Bus(5), true));
  std::string m;
  TOPFOptions::setOPF_LineMVARelease(60, m);
  const struct {
    std::uint8_t Flags;
    double Loading;  // flow / limit
    bool Enters;
    bool StaysBinding;
  } rows[] = {{KyBranchOPFEnforceMVAEquality, 0.3, true, false},
              {KyBranchOPFBinding, 0.65, true, true},
              {KyBranchOPFBinding, 0.55, false, false},
              {0, 0.65, false, false}};
  for (const auto& row : rows) {
    line->SetRatingMVA(1, static_cast<float>(flow / row.Loading));
    line->SetOPFFlags(row.Flags);
    TKyLPOPFControlArray controls(10, &ps_);
    controls.Build(true);
    TKyLPOPFTableau tableau(100, &controls, &ps_);
    const int r = tableau.FindRow(1ULL << KyOPFRowBranchMVA, line, nullptr, true, true);
    EXPECT_EQ(r != 0, row.Enters) << int(row.Flags) << " " << row.Loading;
    EXPECT_EQ((line->GetOPFFlags() & KyBranchOPFBinding) != 0, row.StaysBinding) << row.Loading;
    if (r != 0 && row.Flags == KyBranchOPFEnforceMVAEquality) {
      // Every segment of positive width costs something: no free band.
      const TLPVariable* slack = controls.Get(tableau.GetRow(r)->SlackIndex());
      for (int k = 0; k < slack->SegmentCount(); ++k)
        EXPECT_TRUE(slack->GetSegment(k)->Width() == 0 || slack->GetSegment(k)->Cost() != 0) << k;
    }
  }
  line->SetOPFFlags(0);
  line->SetRatingMVA(1, 0);
  TOPFOptions::setOPF_LineMVARelease(TOPFDefaults().OPF_LineMVARelease, m);
}

// AC passes whose cost stops improving end after the fourth such pass in a row; a fast-start
// rounding allows one more, after which the next pass that does not improve ends them.
TEST_F(OPFSolveTest, AnACRunWhoseCostStopsImprovingEnds) {
  const struct {
    std::vector<double> Costs;
    int RoundAfter;  // the pass after which fast start changes a unit (0: none)
    int EndsAfter;
  } rows[] = {{{10, 11, 12, 13, 14, 15}, 0, 5},
              {{10, 9, 9, 9, 9, 8, 9, 9, 9, 9}, 0, 10},
              {{10, 11, 12, 13, 14, 15, 16}, 5, 6}};
  for (const auto& row : rows) {
    TKyOPFStallCounter stall;
    int ended = 0;
    for (std::size_t k = 0; k < row.Costs.size() && ended == 0; ++k) {
      stall.Record(row.Costs[k]);
      bool done = stall.Stalled();
      if (done && static_cast<int>(k) + 1 == row.RoundAfter) {
        stall.AllowOneMore();
        done = false;
      }
      if (done) ended = static_cast<int>(k) + 1;
    }
    EXPECT_EQ(ended, row.EndsAfter) << row.RoundAfter;
  }
}

// The dual method's worst overload: of two equal ones the one met first; the passes go on
// at an overload of exactly 0.005 per unit and stop below it.
TEST_F(OPFSolveTest, TheDualMethodsWorstOverloadAndItsThreshold) {
  TTRLine* second = test::AddTestLine(ps_, Bus(7), Bus(8), 0.0, 0.5, 0.0);
  TTRLine* third = test::AddTestLine(ps_, Bus(7), Bus(8), 0.0, 0.5, 0.0);
  ASSERT_NE(second, third);
  bool changed = false;
  SolvePowerFlow(KyMethodDC, ps_, changed, false, KyCallerGeneral, false, false, -1);
  const double flow = std::abs(second->GetMWFlowAtBusAnyStatus(Bus(7), true));
  ASSERT_GT(flow, 0.01);
  for (TTRLine* line : {second, third}) line->SetRatingMVA(1, static_cast<float>(flow * 0.5));
  for (const bool byExcess : {false, true}) {
    double excess = 0;
    EXPECT_EQ(FindWorstLimitViolation(ps_, byExcess, excess), second) << byExcess;
    EXPECT_NEAR(excess, flow - static_cast<float>(flow * 0.5), 1e-6);
  }
  third->SetRatingMVA(1, static_cast<float>(flow * 0.49));
  double excess = 0;
  EXPECT_EQ(FindWorstLimitViolation(ps_, false, excess), third);
  EXPECT_TRUE(KyOPFDualPassesContinue(0.005));
  EXPECT_TRUE(KyOPFDualPassesContinue(-0.005));
  EXPECT_FALSE(KyOPFDualPassesContinue(0.0049999));
}

// The 50 001st row is not made: status 80 with its text.
TEST_F(OPFSolveTest, TheRowBeyondTheLimitIsStatus80) {
  TKyLPOPFControlArray controls(10, &ps_);
  controls.Build(true);
  TKyLPOPFTableau tableau(100, &controls, &ps_);
  ASSERT_EQ(tableau.Status(), 0);
  while (tableau.RowCount() < KyLPMaxRows)
    ASSERT_TRUE(tableau.AddRow(std::make_unique<TKyLPTabRow>(&tableau, false, 0.0, nullptr), false));
  TKyRowSpec spec;
  spec.Type = KyOPFRowBranchMVA;
  spec.Element = Bus(5)->FindBranch(Bus(6), "1");
  spec.Reference = Bus(5);
  spec.Incremental = true;
  EXPECT_EQ(tableau.AddConstraintRow(spec), nullptr);
  EXPECT_EQ(tableau.Status(), KyOPFStatusRowLimit);
  EXPECT_EQ(tableau.RowCount(), KyLPMaxRows);
  EXPECT_EQ(KyOPFErrorText(tableau.Status()),
            "Too many constraints (max = 50000 for the LP Tableau.  Please relax some limits.");
  controls.RestoreAllGenBids();
}

// A step limit applies the LP solution in part: every control moves by the same fraction of
// its solved change, the largest by the limit, and the controls are rebased where they stand.
TEST_F(OPFSolveTest, AStepLimitMovesEveryControlByTheSameFraction) {
  TKyLPOPFControlArray controls(10, &ps_);
  controls.Build(true);
  TKyLPOPFTableau tableau(100, &controls, &ps_);
  ASSERT_EQ(tableau.Solve(nullptr, false, true, true), 0);
  std::vector<double> before, change;
  double largest = 0;
  for (TGen* g : gens_) before.push_back(g->GetMW(false));
  for (int j = 1; j <= controls.Count(); ++j)
    if (const TKyLPControl* c = controls.Control(j); c && c->Kind() == KyOPFControlGenMW) {
      change.push_back(c->Value());
      largest = std::max(largest, std::abs(c->Value()) * 100);
    }
  ASSERT_EQ(change.size(), gens_.size());
  ASSERT_GT(largest, 20.0);  // the file's dispatch is far from the optimum
  bool failed = true;
  const TKyOPFChangeTotals totals = KyOPFApplySolution(tableau, true, failed, 20.0);
  EXPECT_FALSE(failed);
  const double fraction = 20.0 / largest;
  double moved = 0;
  for (std::size_t k = 1; k < gens_.size(); ++k) {  // unit 1 is at the slack bus
    EXPECT_NEAR(gens_[k]->GetMW(false) - before[k], change[k] * fraction, 1e-6) << k;
    moved += std::abs(change[k] * fraction) * 100;
  }
  EXPECT_NEAR(totals.GenMW, moved, 1e-4);
  for (int j = 1; j <= controls.Count(); ++j)
    if (const TKyLPControl* c = controls.Control(j); c && c->Kind() == KyOPFControlGenMW) {
      EXPECT_EQ(c->Value(), 0.0);
      EXPECT_NEAR(c->BaseValue(), dynamic_cast<const TGen*>(c->Element())->GetMW(false), 1e-6);
    }
  controls.RestoreAllGenBids();
}

// The building of the controls stores the dispatch from before the OPF; restoring it gives
// the online units and the loads their stored MW back, an offline unit keeps its own.
TEST_F(OPFSolveTest, TheLastDispatchComesBackOnRestore) {
  auto* load = Bus(7)->LoadChain().front();
  std::vector<float> before;  // the solved dispatch (the slack unit's from the power flow)
  for (TGen* g : gens_) before.push_back(g->GetMW(false));
  const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
  ASSERT_EQ(run.Status, 0);
  ASSERT_GT(std::abs(gens_[1]->GetMW(false) - before[1]), 0.1);
  for (std::size_t k = 0; k < gens_.size(); ++k) {
    EXPECT_FLOAT_EQ(gens_[k]->GetLPOrgMW(), before[k]) << k;
    const double p = before[k] * 100.0;
    EXPECT_NEAR(gens_[k]->GetLPOrgCost(true), units_[k].C0 + units_[k].C1 * p + units_[k].C2 * p * p,
                0.05) << k;
  }
  EXPECT_FLOAT_EQ(load->GetLPOrgMW(), 1.0F);
  load->SetMW(false, 80.0);
  gens_[2]->SetStatus(0);
  gens_[2]->SetMW(0.5F);
  KyOPFRestoreLastLPDispatch(ps_);
  EXPECT_FLOAT_EQ(gens_[0]->GetMW(false), before[0]);
  EXPECT_FLOAT_EQ(gens_[1]->GetMW(false), before[1]);
  EXPECT_FLOAT_EQ(gens_[2]->GetMW(true), 0.5F);
  EXPECT_NEAR(load->GetMW(false), 1.0, 1e-6);
}

// Fast start: an offline fast-start unit that the LP moves is switched on and logged, and
// the marks keep its commitment before and after the OPF.
TEST_F(OPFSolveTest, TheLPCommitsAnOfflineFastStartUnit) {
  TGen* unit = gens_[2];  // the cheapest
  unit->SetOPFFastStart(true);
  unit->SetStatus(0);
  TOPFOptions::setOPFGenAllowCommitment(true);
  ASSERT_TRUE(InitializeLPOPF(ps_, true, true));
  EXPECT_TRUE(KyOPFCaseState(ps_).FastStartPending);
  const int level = GetSolutionLogLevel();
  SetSolutionLogLevel(1);
  RunLPOPFOuterLoop(ps_, false, false);
  SetSolutionLogLevel(level);
  ASSERT_EQ(KyOPFCaseState(ps_).Status, 0) << KyOPFErrorText(KyOPFCaseState(ps_).Status);
  EXPECT_TRUE(unit->IsOnline(false));
  EXPECT_GT(unit->GetMW(false), unit->GetMWMin());
  EXPECT_FALSE(unit->GetOPFStateBit(KyGenOPFBitStatusBefore));
  EXPECT_TRUE(unit->GetOPFStateBit(KyGenOPFBitStatusAfter));
  EXPECT_EQ(ps_.OPFSummary().FastStartTurnedOn, 1);
  EXPECT_EQ(ps_.OPFSummary().FastStartTurnedOff, 0);
  bool logged = false;
  for (const std::string& line : log_.lines)
    logged = logged || (line.find("FastStartGeneratorTurnedOn:1Gen 3 #1") != std::string::npos &&
                        line.find("FastStartGeneratorTurnedOn:2") != std::string::npos);
  EXPECT_TRUE(logged);
  EXPECT_FALSE(KyOPFCaseState(ps_).FastStartPending);
  KyOPFCaseState(ps_).Controls->RestoreAllGenBids();
}

// The rounding of a fast-start unit the LP left below its minimum (10 MW, turn-on at 2 %):
// committed from 0.2 MW up, else switched off (the next LP takes its output away); a unit
// at or above its minimum is not rounded.
TEST_F(OPFSolveTest, FastStartRoundingByTheTurnOnPercentage) {
  const struct {
    float MW;
    bool Rounded, Online;
    float After;
  } rows[] = {{0.05F, true, true, 0.05F}, {0.003F, true, true, 0.003F},
              {0.001F, true, false, 0.001F}, {0.15F, false, true, 0.15F}};
  TGen* unit = gens_[2];
  unit->SetOPFFastStart(true);
  for (const auto& row : rows) {
    unit->SetStatus(1);
    unit->SetMW(row.MW);
    ASSERT_TRUE(InitializeLPOPF(ps_, true, false));
    EXPECT_EQ(KyOPFRoundFastStart(ps_), row.Rounded) << row.MW;
    EXPECT_EQ(unit->IsOnline(false), row.Online) << row.MW;
    EXPECT_FLOAT_EQ(static_cast<float>(unit->GetMW(true)), row.After) << row.MW;
    EXPECT_EQ(unit->GetOPFStateBit(KyGenOPFBitRounded), row.Rounded) << row.MW;
    EXPECT_EQ(unit->GetOPFStateBit(KyGenOPFBitStatusAfter), row.Online) << row.MW;
    EXPECT_FALSE(KyOPFCaseState(ps_).FastStartPending);
  }
  KyOPFCaseState(ps_).Controls->RestoreAllGenBids();
}

// Clearing the binding marks: every mark with All, else only where no marginal cost is kept;
// the marginal costs themselves only when asked; an interface's contingent mark stays.
TEST_F(OPFSolveTest, ClearingTheBindingMarksOfBranchesAndInterfaces) {
  TTRLine* line = Bus(5)->FindBranch(Bus(6), "1");
  TInterface* path = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Path"));
  const auto mark = [&](double cost) {
    line->SetMVAMarginalCost(cost);
    line->SetOPFFlags(KyBranchOPFBinding);
    path->SetStoredMarginalCost(cost);
    path->SetOPFFlags(KyInterfaceOPFBinding | KyInterfaceOPFBindingCtg);
  };
  const struct {
    double Cost;
    bool All, ClearCosts, Cleared;
    double CostAfter;
  } rows[] = {{4.0, false, false, false, 4.0}, {4.0, true, false, true, 4.0},
              {0.0, false, false, true, 0.0},  {4.0, false, true, true, 0.0}};
  for (const auto& row : rows) {
    mark(row.Cost);
    ClearOPFBindingFlags(ps_, row.All, row.ClearCosts);
    EXPECT_EQ((line->GetOPFFlags() & KyBranchOPFBinding) == 0, row.Cleared) << row.All;
    EXPECT_EQ((path->GetOPFFlags() & KyInterfaceOPFBinding) == 0, row.Cleared) << row.All;
    EXPECT_NE(path->GetOPFFlags() & KyInterfaceOPFBindingCtg, 0);
    EXPECT_DOUBLE_EQ(line->GetMVAMarginalCost(), row.CostAfter);
    EXPECT_DOUBLE_EQ(path->GetStoredMarginalCost(), row.CostAfter);
  }
}

// What the OPF keeps between runs lets go of a deleted object: a load that no control or
// row names leaves the controls as they are; a unit with a control takes the controls with
// it (the other units get their cubic curves back), and the next outer loop builds them
// again from the units that are left.
TEST_F(OPFSolveTest, ADeletedUnitTakesTheKeptControlsWithIt) {
  ASSERT_TRUE(InitializeLPOPF(ps_, false, false));
  TKyOPFCaseState& state = KyOPFCaseState(ps_);
  ASSERT_NE(state.Controls, nullptr);
  ASSERT_NE(gens_[0]->GetBidCurve(), nullptr);  // a temporary curve from the cubic costs
  ps_.DeleteLoad(Bus(5)->Loads().front());
  EXPECT_NE(state.Controls, nullptr);
  EXPECT_TRUE(state.Initialised);

  ps_.DeleteGen(gens_[2], false);
  EXPECT_EQ(state.Controls, nullptr);
  EXPECT_EQ(state.Tableau, nullptr);
  EXPECT_FALSE(state.Initialised);
  for (TGen* g : {gens_[0], gens_[1]}) {
    EXPECT_EQ(g->GetCostModel(), KyGenCostCubic);
    EXPECT_EQ(g->GetBidCurve(), nullptr);
  }
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});

  RunLPOPFOuterLoop(ps_, false, false);
  EXPECT_EQ(state.Status, 0) << KyOPFErrorText(state.Status);
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
  EXPECT_NEAR(gens_[0]->GetMW(false) + gens_[1]->GetMW(false), 2.25, 1e-4);
  InitializeLPOPF(ps_, false, false);  // gives the units their curves back
}

}  // namespace opf_solve_test
}  // namespace ky
