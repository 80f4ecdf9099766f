// OPF controls: which elements become controls, their cost segments under both objectives,
// the temporary bid curves of cubic units, keys, descriptions and scales, and the control
// list's stream.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/opf/OPFControl.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/opf/OPFTestSupport.h"
#include "analysis/opf/lp/LPVariableKey.h"
#include "case/OPFSolutionSummary.h"
#include "case/OPFSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace opf_control_test {

struct Seg {
  double Min, Max, Cost;
  bool Artificial;
};

std::vector<Seg> Segments(const TLPVariable& v) {
  std::vector<Seg> out;
  for (int k = 0; k < v.SegmentCount(); ++k) {
    const TLPVariableCostSegment* s = v.GetSegment(k);
    out.push_back({s->Minimum(), s->Maximum(), s->Cost(), s->Artificial()});
  }
  return out;
}

void ExpectSegments(const TLPVariable& v, const std::vector<Seg>& want, const std::string& what) {
  const std::vector<Seg> got = Segments(v);
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_NEAR(got[k].Min, want[k].Min, 1e-6) << what << " segment " << k;
    EXPECT_NEAR(got[k].Max, want[k].Max, 1e-6) << what << " segment " << k;
    EXPECT_NEAR(got[k].Cost, want[k].Cost, 1e-4) << what << " segment " << k;
    EXPECT_EQ(got[k].Artificial, want[k].Artificial) << what << " segment " << k;
  }
}

// Two buses in area 1 (on OPF control), one generator each (0 to 100 MW, IOB 10, IOC 0.01
// through the constructor's defaults) and a load at bus 2.
class OPFControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    b1_ = test::AddTestBus(ps_, 1, test::TTestBus().OfType(KyBusTypeSlack));
    b2_ = test::AddTestBus(ps_, 2);
    test::AddTestLine(ps_, b1_, b2_, 0.1);
    g1_ = test::AddTestGen(ps_, b1_, "1", 0.5F);
    g2_ = test::AddTestGen(ps_, b2_, "2", 0.3F);
    for (TGen* g : {g1_, g2_}) {
      g->SetLPMW(2);
      g->SetCostModel(KyGenCostCubic);
      g->SetIOCoefficient(0, 0);
      g->SetIOCoefficient(1, 10);
      g->SetIOCoefficient(2, 0.01F);
    }
    b1_->GetArea()->SetAGCStatus(KyAGCOPF);
    std::string m;
    TOPFOptions::setOPF_LineMaxViolCost(1000, m);
    TOPFOptions::setOPF_IntMaxViolCost(1000, m);
  }
  void SetBids(TGen* gen, const std::vector<std::pair<float, float>>& points) {
    TGenBid::FreeGenBidList(gen->BidCurve());
    TGenBid* head = nullptr;
    for (auto it = points.rbegin(); it != points.rend(); ++it)
      head = new TGenBid(gen, it->first, it->second, head);
    gen->BidCurve() = head;
    gen->SetCostModel(KyGenCostPiecewiseLinear);
  }
  // The AC case of the pass tests: a load of 100 MW and 30 Mvar at bus 2 over line 1-2,
  // rated 40 MVA; unit 1 at 10 $/MWh, unit 2 (bus 2, up to Unit2Max, no Mvar) at 20 $/MWh.
  TTRLine* LoadOverLineOneTwo(TSolutionOptionsScope& scope, float unit2Max) {
    scope.Values().DCPFMode = false;
    scope.Values().ConvergenceTol = 1e-9L;
    b2_->LoadChain().push_back(new TBusLoad("1", 1, b2_, 1, 1, 1.0F, 0.3F, 0, 0, 0, 0, 1, 1));
    SetBids(g1_, {{-2.0F, 10}});
    SetBids(g2_, {{0.0F, 20}});
    g1_->SetMWMin(-2.0F);
    g1_->SetMWMax(2.0F);
    g2_->SetMWMax(unit2Max);
    g2_->SetMW(0.0F);
    g2_->SetMvarMax(0.0F);
    g2_->SetMvarMin(0.0F);
    TTRLine* branch = b1_->FindBranch(b2_, "1");
    branch->SetRatingMVA(1, 0.4);
    return branch;
  }
  // The primal LP OPF with its log lines kept.
  bool SolveLogged(test::TRecordingLog& log) {
    IKyLogSink* previous = SetKyLogSink(&log);
    const bool solved = SolveLPOPF(ps_, KyOPFMethodPrimal, false, false);
    SetKyLogSink(previous);
    return solved;
  }
  TKyLPControl* ControlOf(const TKyLPControlArray& list, const TKyObject* element) const {
    for (int i = 1; i <= list.Count(); ++i)
      if (list.Control(i)->Element() == element) return list.Control(i);
    return nullptr;
  }

  test::TOPFOptionScope options_;
  TOPFSystem ps_{"OPFControl"};
  TBus* b1_ = nullptr;
  TBus* b2_ = nullptr;
  TGen* g1_ = nullptr;
  TGen* g2_ = nullptr;
};

// P = 4 S with S = 5000 (both maximum violation costs 1000).
constexpr double kP = 20000;

TEST_F(OPFControlTest, BidCurveSegmentsAreRelativeToThePresentOutput) {
  struct Row {
    const char* Name;
    std::vector<std::pair<float, float>> Points;
    float MW;
    std::vector<Seg> Want;
  };
  const Row rows[] = {
      {"walk, the last point runs to the maximum",
       {{0.0F, 10}, {0.4F, 20}, {0.8F, 30}},
       0.5F,
       {{-1e10, -0.5, -kP, true}, {-0.5, -0.1, 10, false}, {-0.1, 0.3, 20, false},
        {0.3, 0.5, 30, false}, {0.5, 1e10, kP, true}}},
      {"the first point starts at the minimum; points past the maximum are ignored",
       {{0.2F, 15}, {0.6F, 25}, {1.5F, 99}},
       0.5F,
       {{-1e10, -0.5, -kP, true}, {-0.5, 0.1, 15, false}, {0.1, 0.5, 25, false},
        {0.5, 1e10, kP, true}}},
      {"a curve whose first point lies above the maximum gives one segment at its price",
       {{1.2F, 40}},
       0.5F,
       {{-1e10, -0.5, -kP, true}, {-0.5, 0.5, 40, false}, {0.5, 1e10, kP, true}}},
  };
  for (const Row& row : rows) {
    SetBids(g1_, row.Points);
    g1_->SetMW(row.MW);
    TKyLPOPFControlArray list(10, &ps_);
    list.Build(true);
    TKyLPControl* c = ControlOf(list, g1_);
    ASSERT_NE(c, nullptr) << row.Name;
    ExpectSegments(*c, row.Want, row.Name);
    EXPECT_DOUBLE_EQ(c->Value(), 0) << row.Name;
    EXPECT_NEAR(c->BaseValue(), row.MW, 1e-7) << row.Name;
  }
}

// In DC a unit placed onto a nearby breakpoint moves with its control; the island's slack unit
// takes the difference back at once, so the case stays balanced and the slack unit's control
// starts from its new output (no power flow needed before the OPF's first LP step).
TEST_F(OPFControlTest, APlacementOntoABreakpointIsTakenUpByTheSlack) {
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = true;
  SetBids(g2_, {{0.0F, 10}, {0.4F, 20}, {0.8F, 30}});
  g2_->SetMW(0.3995F);
  bool changed = false;
  SolvePowerFlow(KyMethodDC, ps_, changed, true, KyCallerOPF, false, false, -1);
  ASSERT_NE(b1_->GetIsland(), nullptr);
  const double slackBefore = g1_->GetMW(false);
  const double netBefore = g1_->GetMW(false) + g2_->GetMW(false);
  TKyLPOPFControlArray list(10, &ps_);
  list.Build(true);
  EXPECT_NEAR(g2_->GetMW(false), 0.4, 1e-7);
  EXPECT_NEAR(g1_->GetMW(false), slackBefore - 0.0005, 1e-7);
  EXPECT_NEAR(g1_->GetMW(false) + g2_->GetMW(false), netBefore, 1e-7);
  const TKyLPControl* slack = ControlOf(list, g1_);
  ASSERT_NE(slack, nullptr);
  EXPECT_NEAR(slack->BaseValue() + slack->Value(), g1_->GetMW(false), 1e-7);
}

// In AC the power flow of the first LP step gives the slack the difference of a placement (a
// step that moves nothing else solves it too, below the difference), so the case never ends
// out of balance by it.
TEST_F(OPFControlTest, InACThePowerFlowTakesUpAPlacementWhenTheLPMovesNothing) {
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = false;
  b2_->LoadChain().push_back(new TBusLoad("1", 1, b2_, 1, 1, 0.9F, 0.1F, 0, 0, 0, 0, 1, 1));
  // Unit 2 sits on its breakpoint at 40 MW: above it costs more than unit 1, below less.
  SetBids(g1_, {{0.0F, 25}});
  SetBids(g2_, {{0.0F, 10}, {0.4F, 30}});
  g2_->SetMW(0.3995F);
  ASSERT_TRUE(SolveLPOPF(ps_, KyOPFMethodPrimal, false, false)) << ps_.OPFSummary().Status;
  EXPECT_NEAR(g2_->GetMW(false), 0.4, 1e-7);
  EXPECT_EQ(KyOPFCaseState(ps_).InnerSteps, 1);
  // The 0.05 MW lies within the power flow's usual tolerance: a tightly solved one finds the
  // slack where the OPF left it.
  const double slack = g1_->GetMW(false);
  scope.Values().ConvergenceTol = 1e-10L;
  bool changed = false;
  SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps_, changed, false, KyCallerGeneral, false, false, -1);
  ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  EXPECT_NEAR(g1_->GetMW(false), slack, 1e-6);
  EXPECT_NEAR(g1_->GetMW(false) + g2_->GetMW(false), 0.9, 1e-6);
}

// In AC the passes go on until the units stop moving, though the cost rises: unit 2 (dearer)
// takes over from unit 1 to bring line 1-2, which carries the load's Mvar, within 40 MVA, the
// rows re-linearised at each pass. The run ends with the line at its rating and the last pass
// moving nothing (earlier loops ended four passes after the cheapest one, the move unmade).
TEST_F(OPFControlTest, InACThePassesGoOnUntilTheUnitsStopMoving) {
  TSolutionOptionsScope scope;
  TTRLine* branch = LoadOverLineOneTwo(scope, 2.0F);
  test::TRecordingLog log;
  const bool solved = SolveLogged(log);
  ASSERT_TRUE(solved) << ps_.OPFSummary().Status;
  // The numbers of the log lines of a key (captions are not loaded here: the key stands).
  const auto values = [&log](const std::string& key) {
    std::vector<double> out;
    for (const std::string& line : log.lines)
      if (const std::size_t at = line.find(key); at != std::string::npos) out.push_back(std::stod(line.substr(at + key.size())));
    return out;
  };
  const std::vector<double> costs = values("KYS_Log_LPCostFunction");
  const std::vector<double> moves = values("KYS_Log_InnerLPLoopCompleteTotalGenMWChanges");
  // One LP step a pass, then the result's own cost line, told apart from the passes'.
  const int passes = KyOPFCaseState(ps_).InnerSteps;
  EXPECT_EQ(KyOPFCaseState(ps_).OuterPasses, passes);
  ASSERT_GT(passes, 5);
  ASSERT_EQ(costs.size(), static_cast<std::size_t>(passes));
  EXPECT_EQ(values("KYS_Log_OPFResultCost").size(), 1u);
  ASSERT_EQ(moves.size(), static_cast<std::size_t>(passes));
  for (int pass = 1; pass < passes; ++pass) EXPECT_GE(costs[static_cast<std::size_t>(pass)], costs[0]) << "pass " << pass + 1;
  EXPECT_LE(moves.back(), 0.1);
  EXPECT_LE(std::max(branch->GetMVAFlowAtBus(b1_, false), branch->GetMVAFlowAtBus(b2_, false)), 0.4 + 1e-3);
  EXPECT_GT(g2_->GetMW(false), 0.1);
}

// In AC a row held at its penalty (line 1-2 carries the load, and unit 2 at bus 2 can make
// only 30 of the 60 MW it would take) is told in the log with what it violates, once though
// the passes re-evaluate it again and again; the re-evaluation answers a change for it
// without a changed value, and in DC it is no change.
TEST_F(OPFControlTest, InACARowAtItsPenaltyIsLoggedWithItsViolationAndAsksForAnotherLook) {
  TSolutionOptionsScope scope;
  TTRLine* branch = LoadOverLineOneTwo(scope, 0.3F);
  test::TRecordingLog log;
  SolveLogged(log);
  const std::string violation = branch->GetDescription(false) + WideToUTF8(GetLogText("LPPrimal", "KYS_Log_MVAViol"));
  int told = 0;
  for (const std::string& line : log.lines) told += line.rfind(violation, 0) == 0 ? 1 : 0;
  EXPECT_EQ(told, 1);
  ASSERT_GT(KyOPFCaseState(ps_).OuterPasses, 1);

  TKyLPOPFTableau* tableau = KyOPFCaseState(ps_).Tableau.get();
  ASSERT_NE(tableau, nullptr);
  bool changed = true;
  bool rowAdded = true;
  EXPECT_TRUE(tableau->CheckConstraints(true, false, changed, rowAdded, false, nullptr));
  EXPECT_FALSE(changed);
  EXPECT_FALSE(rowAdded);
  EXPECT_FALSE(tableau->CheckConstraints(true, false, changed, rowAdded, true, nullptr));
}

TEST_F(OPFControlTest, OutputsAtAndBeyondTheLimits) {
  SetBids(g1_, {{0.0F, 10}});
  g1_->SetMWMin(0.2F);
  struct Row {
    const char* Name;
    float MW, Min, Max;
    bool Control;
    float MWAfter;
    int Beyond;
  };
  const Row rows[] = {
      {"fixed range, output elsewhere: a zero-width segment", 0.3F, 0.5F, 0.5F, true, 0.3F, 1},
      {"fixed range, output on it within 2e-4", 0.5001F, 0.5F, 0.5F, false, 0.5001F, 0},
      {"just below the minimum: snapped onto it", 0.1995F, 0.2F, 1.0F, true, 0.2F, 0},
      {"further below: on the lower artificial segment", 0.15F, 0.2F, 1.0F, true, 0.15F, 1},
      {"just above the maximum: snapped onto it", 1.0005F, 0.2F, 1.0F, true, 1.0F, 0},
  };
  for (const Row& row : rows) {
    g1_->SetMWMin(row.Min);
    g1_->SetMWMax(row.Max);
    g1_->SetMW(row.MW);
    TKyLPOPFControlArray list(10, &ps_);
    list.Build(true);
    TKyLPControl* c = ControlOf(list, g1_);
    EXPECT_EQ(c != nullptr, row.Control) << row.Name;
    EXPECT_NEAR(g1_->GetMW(false), row.MWAfter, 1e-6) << row.Name;
    EXPECT_EQ(list.Summary().GensBeyondLimits, row.Beyond) << row.Name;
    if (!c) continue;
    if (row.Min == row.Max) {
      ExpectSegments(*c, {{-1e10, 0.2, -kP, true}, {0.2, 0.2, 10, false}, {0.2, 1e10, kP, true}},
                     row.Name);
    }
    if (row.Beyond == 1 && row.Min != row.Max) {
      EXPECT_NEAR(list.Summary().MWBeyondLimits, (row.Min - row.MW) * GetSBase(), 1e-3) << row.Name;
      EXPECT_TRUE(c->IsViolating()) << row.Name;
    }
  }
}

TEST_F(OPFControlTest, WhichElementsBecomeControls) {
  std::string m;
  struct Row {
    const char* Name;
    void (*Change)(TGen& gen, TArea& area);
    bool Control;
  };
  const Row rows[] = {
      {"the unit as set up", [](TGen&, TArea&) {}, true},
      {"area not on OPF control", [](TGen&, TArea& a) { a.SetAGCStatus(KyAGCOff); }, false},
      {"MW control No", [](TGen& g, TArea&) { g.SetLPMW(0); }, false},
      {"If Agcable without AGC", [](TGen& g, TArea&) { g.SetLPMW(1); g.SetAGC(false); }, false},
      {"If Agcable with AGC", [](TGen& g, TArea&) { g.SetLPMW(1); g.SetAGC(true); }, true},
      {"offline", [](TGen& g, TArea&) { g.SetStatus(0); }, false},
      {"no cost model", [](TGen& g, TArea&) { g.SetCostModel(KyGenCostNone); }, false},
  };
  for (const Row& row : rows) {
    g1_->SetStatus(1);
    g1_->SetLPMW(2);
    g1_->SetCostModel(KyGenCostCubic);
    b1_->GetArea()->SetAGCStatus(KyAGCOPF);
    row.Change(*g1_, *b1_->GetArea());
    TKyLPOPFControlArray list(10, &ps_);
    list.Build(true);
    EXPECT_EQ(ControlOf(list, g1_) != nullptr, row.Control) << row.Name;
    EXPECT_EQ(g1_->GetOPFStateBit(KyGenOPFBitOPFControl), row.Control) << row.Name;
    EXPECT_FLOAT_EQ(g1_->GetLPOrgMW(), g1_->GetMW(false)) << row.Name;
    list.RestoreAllGenBids();
  }
  // Cubic units need a cubic cost model other than 0 under the minimum-cost objective.
  TOPFOptions::setOPF_GenCostModel(0, m);
  TKyLPOPFControlArray list(10, &ps_);
  list.Build(true);
  EXPECT_EQ(list.Count(), 0);
  TOPFOptions::setOPF_DisGenMW(0, true);
  TOPFOptions::setOPF_GenCostModel(1, m);
  list.Build(true);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(OPFControlTest, CubicUnitsGetATemporaryCurveOfMidpointPricesAndKeepTheirOwn) {
  std::string m;
  TOPFOptions::setOPF_GenCostModel(2, m);
  TOPFOptions::setOPF_SaveLinCurve(false);
  // The unit's own (unused) bid curve must come back whatever OPF_SaveLinCurve says.
  TGenBid* own = new TGenBid(g1_, 0.1F, 7, nullptr);
  g1_->BidCurve() = own;
  struct Row {
    float Min, Max, MWPerSegment;
    int Points;
  };
  // (max - min) x 100 / MW per segment: 2.0 -> 2 points (2.5 to even), 3.0 -> 4 (3.5).
  const Row rows[] = {{0.0F, 0.02F, 1.0F, 2}, {0.0F, 0.03F, 1.0F, 4}, {0.2F, 1.0F, 10.0F, 8}};
  for (const Row& row : rows) {
    g1_->SetMWMin(row.Min);
    g1_->SetMWMax(row.Max);
    g1_->SetMW(row.Min);
    TOPFOptions::setOPF_MWPerSegment(row.MWPerSegment, m);
    TKyLPOPFControlArray list(10, &ps_);
    list.Build(true);
    TKyLPControl* c = ControlOf(list, g1_);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->HoldsTemporaryBids());
    EXPECT_EQ(g1_->GetCostModel(), KyGenCostPiecewiseLinear);
    ASSERT_EQ(c->SegmentCount(), row.Points + 2) << row.Points;
    const double h = (row.Max - row.Min) / row.Points;
    for (int i = 0; i < row.Points; ++i) {
      const double mid = (row.Min + (i + 0.5) * h) * 100;  // MW
      EXPECT_NEAR(c->GetSegment(i + 1)->Cost(), 10 + 0.02 * mid, 1e-4) << i;
      EXPECT_NEAR(c->GetSegment(i + 1)->Width(), h, 1e-6) << i;
    }
    list.RestoreAllGenBids();
    EXPECT_EQ(g1_->GetCostModel(), KyGenCostCubic);
    EXPECT_EQ(g1_->GetBidCurve(), own);
    EXPECT_EQ(g1_->ParkedBidCurve(0), nullptr);
  }
  // A rebuild first gives the units their curves back.
  TKyLPOPFControlArray list(10, &ps_);
  list.Build(true);
  list.Build(true);
  list.RestoreAllGenBids();
  EXPECT_EQ(g1_->GetBidCurve(), own);
}

TEST_F(OPFControlTest, MinimumControlChangeCostsTheChangeCostEitherWay) {
  std::string m;
  TOPFOptions::setOPF_ObjFunc(KyOPFMinimumControlChange, m);
  g1_->SetMWMin(0.2F);
  struct Row {
    float MW;
    std::vector<Seg> Want;
  };
  const Row rows[] = {
      {0.5F, {{-1e10, -0.3, -kP, true}, {-0.3, 0, -2, false}, {0, 0.5, 2, false}, {0.5, 1e10, kP, true}}},
      // Below the minimum the move up to it is free of the change cost's sign change.
      {0.1F, {{-1e10, 0.1, -kP, true}, {0.1, 0.9, 2, false}, {0.9, 1e10, kP, true}}},
  };
  for (const Row& row : rows) {
    g1_->SetMW(row.MW);
    TKyLPOPFControlArray list(10, &ps_);
    list.Build(true);
    TKyLPControl* c = ControlOf(list, g1_);
    ASSERT_NE(c, nullptr);
    ExpectSegments(*c, row.Want, std::to_string(row.MW));
    EXPECT_FALSE(c->HoldsTemporaryBids());  // no cost curve under this objective
  }
}

TEST_F(OPFControlTest, DispatchableLoadsAreBenefitsWithTheSignTurned) {
  TOPFOptions::setOPF_DisGenMW(1, false);
  TBusLoad* load = new TBusLoad("1", 1, b2_, 1, 1, 0.4F, 0.1F, 0, 0, 0, 0, 1, 1);
  b2_->LoadChain().push_back(load);
  load->SetAGC(true);
  load->SetMWMin(0.1F);
  load->SetMWMax(0.6F);
  load->BenefitCurve() = new TGenBid(load, 0.1F, 50, new TGenBid(load, 0.3F, 30, nullptr));
  load->SetBenefitModel(KyLoadBenefitPiecewiseLinear);
  b2_->GetArea()->SetOPFLoadDispatch(1);
  TKyLPOPFControlArray list(10, &ps_);
  list.Build(true);
  TKyLPControl* c = ControlOf(list, load);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Kind(), KyOPFControlLoadMW);
  ExpectSegments(*c, {{-1e10, -0.3, -kP, true}, {-0.3, -0.1, -50, false}, {-0.1, 0.2, -30, false},
                      {0.2, 1e10, kP, true}},
                 "load");
  EXPECT_TRUE(load->GetOPFControl());
  b2_->GetArea()->SetOPFLoadDispatch(0);
  list.Build(true);
  EXPECT_EQ(ControlOf(list, load), nullptr);
}

TEST_F(OPFControlTest, ThePenaltyFollowsTheViolationCostScale) {
  std::string m;
  struct Row {
    double Line, Interface, Scale;
  };
  const Row rows[] = {{100, 100, 5000}, {4000, 100, 8000}, {100, 3000, 6000}};
  for (const Row& row : rows) {
    TOPFOptions::setOPF_LineMaxViolCost(row.Line, m);
    TOPFOptions::setOPF_IntMaxViolCost(row.Interface, m);
    EXPECT_DOUBLE_EQ(KyOPFViolationCostScale(), row.Scale);
    TKyLPOPFControlArray list(10, &ps_);
    list.Build(true);
    ASSERT_GE(list.Count(), 1);
    EXPECT_DOUBLE_EQ(list.Control(1)->GetSegment(0)->Cost(), -4 * row.Scale);
  }
}

TEST_F(OPFControlTest, KeysFindTheirElementsAgain) {
  TArea* area = b1_->GetArea();
  TKyLPControlArray list(10, &ps_);
  TTRLine* line = b1_->FindBranch(b2_, "1");
  ASSERT_NE(line, nullptr);
  struct Row {
    TKyObject* Element;
    TKyObject* Sub;
    int Code, First, Second;
    std::string Text;
  };
  const Row rows[] = {
      {g2_, nullptr, KyOPFKeyGen, 2, 0, "2"},
      {area, nullptr, KyOPFKeyArea, 1, 0, ""},
      {area, b2_, KyOPFKeyAreaIsland, 1, 2, ""},
      {line, nullptr, KyOPFKeyBranch, 1, 2, "1"},
      {ps_.GetZoneByNumber(1), nullptr, KyOPFKeyZone, 1, 0, ""},
  };
  for (const Row& row : rows) {
    TKyLPControl* c = list.AddOrFindControl(false, KyOPFControlSlack, 0, row.Element, KyOPFSubtypePlain);
    c->SetElement(row.Element, row.Sub);
    int code = 0, first = 0, second = 0;
    std::string text;
    c->GetKey(code, first, second, text);
    EXPECT_EQ(code, row.Code);
    EXPECT_EQ(first, row.First) << row.Code;
    EXPECT_EQ(second, row.Second) << row.Code;
    EXPECT_EQ(text, row.Text) << row.Code;
    TKyObject* sub = nullptr;
    EXPECT_EQ(TKyLPControl::FindKeyedElement(&ps_, code, first, second, text, sub), row.Element) << row.Code;
    EXPECT_EQ(sub, row.Sub) << row.Code;
  }
  TKyObject* sub = nullptr;
  EXPECT_EQ(TKyLPControl::FindKeyedElement(&ps_, KyOPFKeyGen, 2, 0, "9", sub), nullptr);
  EXPECT_EQ(TKyLPControl::FindKeyedElement(&ps_, 77, 1, 0, "", sub), nullptr);
  // Searching finds the first control of an element instead of adding one.
  const int count = list.Count();
  EXPECT_EQ(list.AddOrFindControl(true, KyOPFControlGenMW, 0, g2_, KyOPFSubtypePlain), list.Control(1));
  EXPECT_EQ(list.Count(), count);
}

TEST_F(OPFControlTest, DescriptionsScalesAndTolerances) {
  TArea* area = b1_->GetArea();
  area->SetName("North");
  TZone* zone = ps_.GetZoneByNumber(1);
  ASSERT_NE(zone, nullptr);
  const std::string gen = g1_->whoAmI(1, 0);
  const std::string zoneName = zone->GetName();
  struct Row {
    int Kind, Subtype;
    TKyObject* Element;
    TKyObject* Sub;
    std::string Text;
    double Scale, Tolerance;
  };
  const double s = GetSBase();
  const Row rows[] = {
      {17, 29, g1_, nullptr, "Gen " + gen + " MW Control", s, 0.01},
      {17, 41, g1_, nullptr, "Gen " + gen + " Max Reserve Limit", s, 0.01},
      {26, 35, area, nullptr, "Area North SPN % MW Control", s, 0.04},
      {30, 40, zone, nullptr, "Zone " + zoneName + " SPN  % Control", s, 0.04},
      {30, 37, zone, nullptr, "Zone " + zoneName + " REG MW Up Control", s, 0.04},
      {47, 39, g1_, nullptr, "Gen " + gen + " SPN MW Control", s, 0.01},
      {21, 32, area, b2_, "Slack-Area North REG Up: " + b2_->whoAmI(1, 0), s, 0.04},
      {21, 29, b1_, b2_, "Slack-Island " + b1_->whoAmI(1, 0), s, 0.04},
      {21, 29, b1_, nullptr, "Slack-Bus " + b1_->GetDescription(1, true) + " Angle", 1, 0.04},
      {21, 42, g1_, nullptr, "Slack-Gen " + g1_->GetDescription(1, false) + " Min", s, 0.04},
      {99, 29, g1_, nullptr, "", 1, 0.04},
  };
  TKyLPControlArray list(10, &ps_);
  for (const Row& row : rows) {
    TKyLPControl* c = list.AddOrFindControl(false, static_cast<std::uint8_t>(row.Kind), 0, row.Element,
                                            static_cast<std::uint8_t>(row.Subtype));
    c->SetElement(row.Element, row.Sub);
    EXPECT_EQ(TKyLPControl::DescribeControl(row.Kind, row.Element, row.Sub, row.Subtype), row.Text);
    EXPECT_DOUBLE_EQ(c->DisplayScale(), row.Scale) << row.Text;
    // The coarse steps of the AC passes; every other LP stops at the exact tolerance.
    list.SetCoarseOptimality(true);
    EXPECT_DOUBLE_EQ(c->OptimalityTolerance(0), row.Tolerance) << row.Text;
    list.SetCoarseOptimality(false);
    EXPECT_DOUBLE_EQ(c->OptimalityTolerance(0), kKyOPFOptimalityTolerance) << row.Text;
  }
  EXPECT_EQ(TKyLPControl::DescribeControl(17, nullptr, nullptr, 29), "");
}

// Descriptions read back to their element and kind (generator and load reserve controls
// too); a text of no known form names nothing.
TEST_F(OPFControlTest, DescriptionsReadBackToTheirElementsAndKinds) {
  TBusLoad* load = new TBusLoad("1", 1, b2_, 1, 1, 0.4F, 0.1F, 0, 0, 0, 0, 1, 1);
  b2_->LoadChain().push_back(load);
  struct Row {
    int Kind;
    TKyObject* Element;
  };
  const Row rows[] = {{KyOPFControlGenMW, g1_},      {KyOPFControlGenMW, g2_},      {KyOPFControlGenRegDown, g2_},
                      {KyOPFControlGenSupp, g1_},    {KyOPFControlLoadMW, load},    {KyOPFControlLoadSpin, load},
                      {KyOPFControlLoadRegUp, load}};
  for (const Row& row : rows) {
    const std::string text = TKyLPControl::DescribeControl(row.Kind, row.Element, nullptr, KyOPFSubtypePlain);
    TKyObject* sub = nullptr;
    int kind = -1;
    EXPECT_EQ(TKyLPControl::ParseDescription(text, &ps_, sub, kind), row.Element) << text;
    EXPECT_EQ(kind, row.Kind) << text;
  }
  TKyObject* sub = nullptr;
  int kind = -1;
  EXPECT_EQ(TKyLPControl::ParseDescription("Generator 1 MW Control", &ps_, sub, kind), nullptr);
  EXPECT_EQ(TKyLPControl::ParseDescription("Zone 1 OPR MW Control", &ps_, sub, kind), nullptr);
  EXPECT_EQ(kind, 0);
}

TEST_F(OPFControlTest, AControlListTravelsThroughAStreamWithItsElements) {
  SetBids(g1_, {{0.0F, 10}, {0.5F, 20}});
  SetBids(g2_, {{0.0F, 12}});
  TKyLPOPFControlArray list(10, &ps_);
  list.Build(true);
  ASSERT_EQ(list.Count(), 2);
  TKyMemoryStream stream;
  ASSERT_TRUE(list.SaveToStream(stream, KyLPStreamVersion, 0, true));
  stream.SetPosition(0);
  TKyLPControlArray read(10, &ps_);
  std::string error;
  ASSERT_TRUE(read.LoadFromStream(stream, KyLPStreamVersion, &ps_, &error)) << error;
  ASSERT_EQ(read.Count(), 2);
  for (int i = 1; i <= 2; ++i) {
    ASSERT_NE(read.Control(i), nullptr);
    EXPECT_EQ(read.Control(i)->Element(), list.Control(i)->Element());
    EXPECT_EQ(read.Control(i)->Kind(), KyOPFControlGenMW);
    ExpectSegments(*read.Control(i), Segments(*list.Control(i)), "read back");
  }
}

// An area control of one island keeps its island bus through a stream from version 7 on;
// a version-6 stream has no room for it and reads back the area alone, as before.
TEST_F(OPFControlTest, AnAreaKeyKeepsItsIslandBusFromStreamVersion7) {
  TArea* area = b1_->GetArea();
  ASSERT_NE(area, nullptr);
  for (const int version : {6, 7}) {
    SCOPED_TRACE(version);
    TKyLPControlArray list(10, &ps_);
    TKyLPControl* control = list.AddOrFindControl(false, KyOPFControlAreaPurchase, 0, area, 0);
    ASSERT_NE(control, nullptr);
    control->SetElement(area, b1_);
    TKyMemoryStream stream;
    ASSERT_TRUE(list.SaveToStream(stream, version, 0, true));
    stream.SetPosition(0);
    TKyLPControlArray read(10, &ps_);
    std::string error;
    ASSERT_TRUE(read.LoadFromStream(stream, version, &ps_, &error)) << error;
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.Get(1)->Element(), area);
    EXPECT_EQ(read.Get(1)->SubElement(), version >= 7 ? b1_ : nullptr);
  }
}

}  // namespace opf_control_test
}  // namespace ky
