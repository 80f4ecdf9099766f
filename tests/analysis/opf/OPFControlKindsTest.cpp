// The OPF's controls besides generators and loads (phase shifters, area transactions, DC
// lines) and its interface rows, on a six-bus case of two areas: every control kind's
// coefficient in every row type against finite differences of power flows, the building of
// the controls and their cost segments, and an OPF run that holds an interface.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFControl.h"
#include "analysis/opf/OPFControlKeys.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFSolve.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/opf/lp/LPFieldTypes.h"
#include "analysis/opf/OPFTestSupport.h"
#include "case/OPFSolutionSummary.h"
#include "case/CTGSet.h"
#include "foundation/FullMatrix.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/DCTestCase.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/Island.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "options/EnvironmentOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace opf_control_kinds_test {

// Area 1: buses 1 (slack), 2, 3; area 2: buses 4, 5, 6. Ties 3-4 and the phase shifter 2-5;
// a 50 MW DC line from bus 3 to bus 6; a 20 MW transaction from area 1 to area 2; the
// interface "Tie" over both AC ties. Generators at 2, 4 and 5 and the loads at 5 and 6 are
// OPF controls (minimum control change, so that no cost curves are needed).
class OPFControlKindsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    scope_.Values().DCPFMode = GetParam();
    scope_.Values().ChkAreaInt = false;
    scope_.Values().ConvergenceTol = 1e-10L;
    InstallPowerFlowServices(ps_);
    for (int n = 1; n <= 6; ++n) {
      TBus* bus = test::AddTestBus(ps_, n, test::TTestBus().InArea(n <= 3 ? 1 : 2).OfType(
                                              n == 1 ? KyBusTypeSlack : (n == 2 || n == 4 || n == 5 ? KyBusTypeGenerator : KyBusTypeLoad)));
      bus->SetNomVolt(230.0F);
    }
    const struct {
      int From, To;
      double X;
    } lines[] = {{1, 2, 0.05}, {2, 3, 0.06}, {1, 3, 0.08}, {3, 4, 0.07}, {2, 5, 0.09},
                 {4, 5, 0.05}, {5, 6, 0.06}, {4, 6, 0.08}};
    for (const auto& l : lines) test::AddTestLine(ps_, Bus(l.From), Bus(l.To), 0.01, l.X, 0.02);
    shifter_ = Bus(2)->FindBranch(Bus(5), "1");
    shifter_->SetIsTransformer(true);
    shifter_->SetXFType(KyXFTypePhase);
    ASSERT_NE(shifter_->XFData(), nullptr);
    shifter_->XFData()->SetXFAuto(KyXFAutoOPF);
    shifter_->XFData()->SetTapMin(-30.0F);
    shifter_->XFData()->SetTapMax(30.0F);
    shifter_->SetPhase(3.0);
    // A regulation range its flow stays in (the tests that need one narrow it).
    shifter_->XFData()->SetRegMin(-10.0F);
    shifter_->XFData()->SetRegMax(10.0F);
    for (const auto& [bus, mw] : {std::pair{1, 1.0F}, {2, 0.8F}, {4, 0.6F}, {5, 0.7F}}) {
      TGen* g = test::AddTestGen(ps_, Bus(bus), "1", mw);
      g->SetMWMin(0.0F);
      g->SetMWMax(3.0F);
      g->SetLPMW(bus == 1 ? 0 : 2);
    }
    for (const auto& [bus, mw] : {std::pair{3, 0.9F}, {5, 0.8F}, {6, 1.1F}}) {
      auto* load = new TBusLoad("1", 1, Bus(bus), bus <= 3 ? 1 : 2, 1, mw, 0.2F, 0, 0, 0, 0, 1, 1);
      load->SetAGC(bus != 3);
      load->SetMWMin(0.0F);
      load->SetMWMax(2.0F);
      Bus(bus)->LoadChain().push_back(load);
    }
    for (int a = 1; a <= 2; ++a) {
      TArea* area = ps_.GetAreaByNumber(a);
      area->SetAGCStatus(KyAGCOPF);
      area->SetOPFLoadDispatch(1);
      area->SetOPFDCLineMW(1);
      area->SetOPFOption(TArea::OPFXFPhase, 1);
    }
    dcLine_ = test::AddTestDCLine(ps_, Bus(3), Bus(6), '1', 50);
    dcLine_->SetLPControl(true);
    // Taps held: their steps would keep the power flow's outer loop busy around the set point.
    for (int end : {KyDCRectifier, KyDCInverter}) {
      dcLine_->SetTapMin(end, 1.0);
      dcLine_->SetTapMax(end, 1.0);
    }
    dcLine_->SetMinSetpoint(-100);
    dcLine_->SetMaxSetpoint(100);
    dcLine_->SetTransmissionCharge(1.5);
    transaction_ = ps_.GetAreaByNumber(1)->AddStudyTransaction(ps_.GetAreaByNumber(2), "1", 0.2, false);
    transaction_->SetOPFDispatchable(true);
    transaction_->SetOPFAutoPrice(true);
    transaction_->SetMinMW(-0.5);
    transaction_->SetMaxMW(0.5);
    tie_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Tie"));
    tie_->AddElement(KyIntElemBranch, Bus(3)->FindBranch(Bus(4), "1"), nullptr, false, true, 1.0F);
    tie_->AddElement(KyIntElemBranch, shifter_, nullptr, false, true, 1.0F);
    ps_.EnsureGroupsLinked();
    std::string m;
    TOPFOptions::setOPF_ObjFunc(KyOPFMinimumControlChange, m);
    TOPFOptions::setOPF_DisGenMW(1, false);
    ASSERT_TRUE(Solve());
  }
  void TearDown() override { SetKyLogSink(previousLog_); }

  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  bool DC() const { return GetParam(); }
  bool Solve() {
    bool changed = false;
    SolvePowerFlow(DC() ? KyMethodDC : TTesSolutionOptions::getSolutionMethod(), ps_, changed, false,
                   KyCallerGeneral, false, false, -1);
    return ps_.GetSolutionStatus() == KySolutionSolved;
  }

  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TSolutionOptionsScope scope_;
  test::TOPFOptionScope opfScope_;
  TOPFSystem ps_{"ControlKinds"};
  TTRLine* shifter_ = nullptr;
  TDCLine* dcLine_ = nullptr;
  TStudyTrans* transaction_ = nullptr;
  TInterface* tie_ = nullptr;
};

// Moves a control's element by Delta in the control's unit.
void Move(TPowerSystem& ps, TKyLPControl& c, double delta) {
  if (auto* gen = dynamic_cast<TGen*>(c.Element())) gen->SetMW(static_cast<float>(gen->GetMW(false) + delta));
  if (auto* load = dynamic_cast<TBusLoad*>(c.Element())) load->SetMW(false, (load->GetMW(false) + delta) * GetDisplaySBase());
  if (auto* branch = dynamic_cast<TTRLine*>(c.Element())) branch->ChangePhaseInYBus(ps.GetYBus(), branch->GetPhase() + delta);
  if (auto* t = dynamic_cast<TStudyTrans*>(c.Element())) t->SetScheduledMW(t->GetStoredMW() + delta);
  if (auto* line = dynamic_cast<TDCLine*>(c.Element()))
    line->SetSignedSetpoint(line->GetSignedSetpoint() + delta * DCLineControlBase(*line));
}

TEST_P(OPFControlKindsTest, BuildTakesEveryKindOfControl) {
  TKyLPOPFControlArray controls(10, &ps_);
  controls.Build(true);
  std::vector<int> kinds;
  for (int j = 1; j <= controls.Count(); ++j) kinds.push_back(controls.Get(j)->Kind());
  ASSERT_EQ(kinds, (std::vector<int>{17, 17, 17, 18, 18, 20, 26, 27}));
  EXPECT_TRUE(transaction_->GetIsOPFControl());
  EXPECT_FALSE(transaction_->GetMirror()->GetIsOPFControl());
  EXPECT_TRUE(dcLine_->GetIsOPFControl());
  EXPECT_FLOAT_EQ(shifter_->XFData()->GetLPInitialPhase(), 3.0F);
  // Every control starts at 0 on its present quantity.
  const double bases[] = {3.0, 0.2, 50.0 / 100.0};
  for (int j = 6; j <= 8; ++j) {
    const auto* c = controls.Control(j);
    EXPECT_EQ(c->Value(), 0.0);
    EXPECT_NEAR(c->BaseValue(), bases[j - 6], 1e-6) << c->Kind();
  }
  // Switched off by their options.
  TOPFOptions::setOPF_DisPhaseShift(true);
  TOPFOptions::setOPF_DisAreaTrans(true);
  TOPFOptions::setOPF_DisDCLineMW(true);
  controls.Build(true);
  EXPECT_EQ(controls.Count(), 5);
  EXPECT_FALSE(transaction_->GetIsOPFControl());
  EXPECT_FALSE(dcLine_->GetIsOPFControl());
  TOPFOptions::setOPF_DisPhaseShift(false);
  TOPFOptions::setOPF_DisAreaTrans(false);
  TOPFOptions::setOPF_DisDCLineMW(false);
}

// Every control's coefficient in every row (branches from either end, MVA and MW in AC; the
// interface; area 2's balance in DC, the area without the slack) equals the central
// difference of power flows: exact in DC, within 1e-4 in AC.
TEST_P(OPFControlKindsTest, EveryKindInEveryRowEqualsFiniteDifferences) {
  TKyLPOPFControlArray controls(10, &ps_);
  controls.Build(true);
  const int count = controls.Count();
  const bool dc = DC();
  struct TRow {
    std::string Name;
    int Type;
    TKyObject* Element;
    TBus* Terminal;
    std::function<double()> Value;
    std::vector<double> Coefficients;
  };
  std::vector<TRow> rows;
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch())
    for (TBus* at : {b->GetFromBus(), b->GetToBus()})
      for (const int type : {KyOPFRowBranchMVA, KyOPFRowBranchMW}) {
        if (dc && type == KyOPFRowBranchMW) continue;
        rows.push_back({b->GetDescription(false) + " at " + std::to_string(at->GetBusNum()) + (type == 3 ? " MVA" : " MW"),
                        type, b, at, [b, at, type, dc] {
                          return dc || type == KyOPFRowBranchMW ? b->GetMWFlowAtBusAnyStatus(at, dc)
                                                                : b->GetMVAFlowAtBus(at, false);
                        }, {}});
      }
  rows.push_back({"interface", KyOPFRowInterface, tie_, nullptr,
                  [this, dc] { return tie_->GetFlow(0, false, nullptr, KyFlowMW, dc, 0); }, {}});
  for (TRow& row : rows) {
    ASSERT_TRUE(KyOPFComputeSensitivities(controls, ps_, row.Type, row.Element, row.Terminal, dc)) << row.Name;
    for (int j = 1; j <= count; ++j) row.Coefficients.push_back(controls.Get(j)->RowCoefficient());
  }
  // Area 2's balance row in DC.
  TArea* area2 = ps_.GetAreaByNumber(2);
  std::vector<double> balance;
  if (dc) {
    TKyLPOPFTableau tableau(100, &controls, &ps_);
    for (int i = 1; i <= tableau.RowCount(); ++i) {
      const auto* row = dynamic_cast<TKyLPTabRow*>(tableau.GetRow(i));
      if (row->OPFConstraint()->Element() != area2) continue;
      for (int j = 1; j <= count; ++j) {
        double a = 0;
        for (const TLPTabEle* e = controls.Get(j)->ColumnHead(); e; e = e->NextInColumn)
          if (e->Row == row) a = e->Value;
        balance.push_back(a);
      }
    }
    ASSERT_EQ(balance.size(), static_cast<std::size_t>(count));
  }
  int checked = 0;
  for (int j = 1; j <= count; ++j) {
    TKyLPControl& c = *controls.Control(j);
    const double delta = c.Kind() == KyOPFControlPhaseShifter ? 0.1 : 0.005;
    std::vector<double> up, down;
    double aceUp = 0, aceDown = 0;
    Move(ps_, c, delta);
    ASSERT_TRUE(Solve()) << int(c.Kind());
    for (TRow& row : rows) up.push_back(row.Value());
    aceUp = area2->GetTieFlowACE(nullptr, dc);
    Move(ps_, c, -2 * delta);
    ASSERT_TRUE(Solve());
    for (TRow& row : rows) down.push_back(row.Value());
    aceDown = area2->GetTieFlowACE(nullptr, dc);
    Move(ps_, c, delta);
    ASSERT_TRUE(Solve());
    const double tolerance = dc ? 1e-6 : 1e-4;
    for (std::size_t r = 0; r < rows.size(); ++r, ++checked)
      EXPECT_NEAR(rows[r].Coefficients[static_cast<std::size_t>(j - 1)], (up[r] - down[r]) / (2 * delta), tolerance)
          << rows[r].Name << ", control kind " << int(c.Kind());
    if (dc) {
      EXPECT_NEAR(balance[static_cast<std::size_t>(j - 1)], (aceUp - aceDown) / (2 * delta), 1e-6)
          << "balance, control kind " << int(c.Kind());
      ++checked;
    }
  }
  EXPECT_EQ(checked, count * (static_cast<int>(rows.size()) + (dc ? 1 : 0)));
  // In AC each row's sensitivity to the Mvar injected at the load buses 3 and 6 (the reactive
  // prices' factors) equals the difference of power flows with their loads' Mvar moved.
  if (!dc) {
    for (const int at : {3, 6}) {
      TBusLoad* load = Bus(at)->LoadChain().front();
      const double q = load->GetMvar(false);
      std::vector<double> up, down;
      load->SetMvar(false, (q - 0.005) * GetDisplaySBase());  // injection up
      ASSERT_TRUE(Solve());
      for (TRow& row : rows) up.push_back(row.Value());
      load->SetMvar(false, (q + 0.005) * GetDisplaySBase());
      ASSERT_TRUE(Solve());
      for (TRow& row : rows) down.push_back(row.Value());
      load->SetMvar(false, q * GetDisplaySBase());
      ASSERT_TRUE(Solve());
      for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<double> byBus;
        const TKyLPConstraint c(rows[r].Type, rows[r].Element, rows[r].Terminal, nullptr);
        ASSERT_TRUE(KyOPFFlowSensitivitiesQ(ps_, c, byBus)) << rows[r].Name;
        EXPECT_NEAR(byBus[static_cast<std::size_t>(Bus(at)->GetTableIndex())], (up[r] - down[r]) / 0.01, 1e-4)
            << rows[r].Name << ", Mvar at bus " << at;
      }
    }
  }
  // The DC line's MW leaves the AC cut (all of it in DC); the phase shifter only moves flow
  // between the cut's branches; the transaction moves no flow.
  const std::vector<double>& cut = rows.back().Coefficients;
  EXPECT_NEAR(cut[7], -1.0, dc ? 1e-6 : 0.02);
  EXPECT_NEAR(cut[5], 0.0, dc ? 1e-6 : 0.01);
  EXPECT_EQ(cut[6], 0.0);
  EXPECT_GT(std::abs(rows[static_cast<std::size_t>(dc ? 8 : 16)].Coefficients[5]), 0.01) << rows[dc ? 8 : 16].Name;
}

// An interface within its limit enters the LP by its own constraint setting: Always enters;
// Yes enters while the flow is above the release percentage of the limit and falls back to
// No below it. (Other controls may still drive a flow up to its limit, where it enters as
// violated: No is not asked to stay out.)
TEST_P(OPFControlKindsTest, AnInterfaceWithinItsLimitEntersByItsConstraintSetting) {
  if (!DC()) GTEST_SKIP() << "the DC run";
  const double before = tie_->GetFlow(0, false, nullptr, KyFlowMW, DC(), 0);
  ASSERT_GT(before, 0.05);
  tie_->SetLimitGroup(1);
  const auto entered = [this](const TKyOPFRun& run) {
    for (int i = 1; i <= run.Tableau->RowCount(); ++i)
      if (const auto* row = dynamic_cast<const TKyLPTabRow*>(run.Tableau->GetRow(i));
          row && row->OPFConstraint() && row->OPFConstraint()->Element() == tie_)
        return true;
    return false;
  };
  const double release = TOPFOptions::getOPF_IntMWRelease() / 100.0;
  const struct {
    const char* What;
    std::uint8_t State;
    double Limit;  // above the flow: no violation at the start
    bool Enters;
    std::uint8_t StateAfter;
  } rows[] = {
      {"Always", 2, before * 1.5, true, 2},
      {"Yes, the flow near the limit", 1, before / release * 0.999, true, 1},
      {"Yes, the flow far below the limit", 1, before / release * 1.5, false, 0},
      {"No", 0, before * 1.5, false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.What);
    for (int k = 1; k <= 8; ++k) tie_->SetLimit(k, row.Limit);
    tie_->SetStoredConstraintState(row.State);
    tie_->SetOPFFlag(KyInterfaceOPFBinding, false);
    const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
    ASSERT_EQ(run.Status, 0) << KyOPFErrorText(run.Status);
    if (row.Enters) {
      EXPECT_TRUE(entered(run));
    }
    EXPECT_EQ(tie_->GetStoredConstraintState(), row.StateAfter);
  }
}

// The interface over both ties limited below its flow: the LP holds it with the controls it
// has (the DC line can take the whole overload off the AC cut at no extra cost), and the
// row's price shows; moved controls keep value 0 on their new base.
TEST_P(OPFControlKindsTest, AnInterfaceLimitIsHeldByTheControls) {
  if (!DC()) GTEST_SKIP() << "the DC run";
  const double before = tie_->GetFlow(0, false, nullptr, KyFlowMW, DC(), 0);
  ASSERT_GT(before, 0.05);
  tie_->SetLimitGroup(1);
  for (int k = 1; k <= 8; ++k) tie_->SetLimit(k, before / 2);
  const double limit = tie_->GetLimit(tie_->GetLimitGroupRatingSet()) * tie_->GetLimitGroupPercent() / 100.0;
  ASSERT_NEAR(limit, before / 2, 1e-6);
  CountInitialViolations(ps_);
  EXPECT_EQ(ps_.OPFSummary().InitialViolations[1], 1);
  EXPECT_NEAR(ps_.OPFSummary().Sums[2], (before - limit) * 100, 1e-3);
  const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
  ASSERT_EQ(run.Status, 0) << KyOPFErrorText(run.Status);
  EXPECT_NEAR(tie_->GetFlow(0, false, nullptr, KyFlowMW, true, 0), limit, 1e-6);
  bool found = false;
  for (int i = 1; i <= run.Tableau->RowCount(); ++i)
    if (const auto* row = dynamic_cast<const TKyLPTabRow*>(run.Tableau->GetRow(i));
        row && row->OPFConstraint() && row->OPFConstraint()->Element() == tie_)
      found = true;
  EXPECT_TRUE(found);
  EXPECT_NE(tie_->GetOPFFlags() & KyInterfaceOPFBinding, 0);
  // No reactive price in DC, whatever the option says.
  TOPFOptions::setOPFCalculateBusReactiveLMP(true);
  for (const double price : KyOPFBusMvarPrices(*run.Tableau, true, nullptr)) EXPECT_EQ(price, 0.0);
  TOPFOptions::setOPFCalculateBusReactiveLMP(false);
  for (int j = 1; j <= run.Controls->Count(); ++j) EXPECT_EQ(run.Controls->Get(j)->Value(), 0.0);
  // With area 2 off OPF control its buses end with no prices and no validity, though the
  // interface row gave them a congestion part.
  ps_.GetAreaByNumber(2)->SetAGCStatus(KyAGCOff);
  ASSERT_GT(std::abs(run.BusLMP[static_cast<std::size_t>(
                std::find(ps_.Buses().begin(), ps_.Buses().end(), Bus(6)) - ps_.Buses().begin())] -
            run.BusLMP[0]),
            1e-6);
  KyOPFStoreMarginalCosts(*run.Tableau, run.BusLMP, {});
  for (const int n : {4, 5, 6}) {
    EXPECT_EQ(Bus(n)->GetMCMW(), 0.0) << n;
    EXPECT_EQ(Bus(n)->GetMWMCCongestion(), 0.0F) << n;
    EXPECT_FALSE(Bus(n)->HasMarginalCost()) << n;
  }
  EXPECT_TRUE(Bus(2)->HasMarginalCost());
  ps_.GetAreaByNumber(2)->SetAGCStatus(KyAGCOPF);
}

// A row added to the solved tableau borders the inverse at once: no refactoring, and the
// bordered inverse times the grown basis is the identity.
TEST_P(OPFControlKindsTest, ARowAddedAfterASolveBordersTheInverse) {
  if (!DC()) GTEST_SKIP() << "the DC run";
  const double before = tie_->GetFlow(0, false, nullptr, KyFlowMW, DC(), 0);
  tie_->SetLimitGroup(1);
  for (int k = 1; k <= 8; ++k) tie_->SetLimit(k, before / 2);
  const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
  ASSERT_EQ(run.Status, 0) << KyOPFErrorText(run.Status);
  TKyLPOPFTableau& tableau = *run.Tableau;
  ASSERT_TRUE(tableau.InverseValid());
  const int refactors = tableau.RefactorCount();
  const int m = tableau.RowCount() + 1;
  TKyRowSpec spec;
  spec.Type = KyOPFRowInterface;
  spec.Element = tie_;
  spec.BandUpper = tie_->GetFlowRange();
  spec.LimitCostScale = before / 2;
  spec.Incremental = true;
  spec.DC = true;
  spec.InitialSlack = before / 2 - tie_->GetFlow(0, false, nullptr, KyFlowMW, true, 0);
  ASSERT_NE(tableau.AddConstraintRow(spec), nullptr);
  ASSERT_EQ(tableau.RowCount(), m);
  EXPECT_TRUE(tableau.InverseValid());
  TKyFullMatrix basis("B", m, m, false);
  TKyFullMatrix inverse("Binv", m, m, false);
  tableau.FillBasisMatrix(basis);
  ASSERT_TRUE(tableau.FillBasisInverse(inverse));
  EXPECT_EQ(tableau.RefactorCount(), refactors);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= m; ++j) {
      double product = 0;
      for (int k = 1; k <= m; ++k) product += basis.GetValue(i, k) * inverse.GetValue(k, j);
      EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-9) << i << ", " << j;
    }
}

// A step whose AC power flow fails is tried again at half length from the operating point it
// started at: whatever the failed power flow did on its way (generators put at their Mvar
// limits, shunts switched, DC line taps moved) is undone, so the step that succeeds ends
// where the same step taken directly ends.
TEST_P(OPFControlKindsTest, AFailedACStepLeavesNothingOfItsPowerFlowBehind) {
  if (DC()) GTEST_SKIP() << "AC steps only";
  const std::array<float, 10> mvar{0.1F};
  const std::array<std::int16_t, 10> steps{3};
  // A wide band, switched inside the Newton loop: the shunt moves only while the voltage
  // collapses in a failing power flow.
  auto* shunt = new TSwitchedSHunt(Bus(6), nullptr, 1, KySSModeDiscrete, 1, 1.1F, 0.9F, 0.0F, mvar, steps, true,
                                   "1", KySSRegulatesVolt, 0, 0, 0);
  Bus(6)->SwitchedShuntList().push_back(shunt);
  for (TGen* g : ps_.Gens()) {
    g->SetMvarMax(0.3F);
    g->SetMvarMin(-0.3F);
  }
  ASSERT_TRUE(Solve());
  ASSERT_EQ(shunt->GetNominalMvar(), 0.0F);
  TSystemState start(ps_, true);
  start.Capture(false, false);
  const auto state = [this] {
    std::vector<double> out;
    for (const TBus* b : ps_.Buses()) {
      out.push_back(b->GetVoltPU());
      out.push_back(b->GetAngleRad());
    }
    for (const TGen* g : ps_.Gens()) {
      out.push_back(g->GetMW(false));
      out.push_back(g->GetMvar());
    }
    out.push_back(Bus(6)->SwitchedShuntList().front()->GetNominalMvar());
    return out;
  };
  TKyLPOPFControlArray controls(10, &ps_);
  controls.Build(true);
  TKyLPOPFTableau tableau(100, &controls, &ps_);
  TGen* unit = dynamic_cast<TGen*>(controls.Control(2)->Element());
  ASSERT_NE(unit, nullptr);
  // 2500 MW at bus 4: the power flow fails twice (generators at their limits on the way).
  controls.Control(2)->SetValue(25.0);
  bool failed = false;
  const TKyOPFChangeTotals totals = KyOPFApplySolution(tableau, false, failed, 1e6);
  ASSERT_FALSE(failed);
  ASSERT_LT(totals.GenMW, 2500.0 / 2 + 1e-6);
  ASSERT_GT(totals.GenMW, 0.0);
  const std::vector<double> stepped = state();

  start.Restore(false, true, false);
  unit->SetMW(static_cast<float>(unit->GetMW(false) + totals.GenMW / GetSBase()));
  ASSERT_TRUE(Solve());
  const std::vector<double> direct = state();
  ASSERT_EQ(stepped.size(), direct.size());
  for (std::size_t k = 0; k < stepped.size(); ++k) EXPECT_NEAR(stepped[k], direct[k], 1e-6) << "entry " << k;
}

// Reserves: area 2 enforces operating and contingency reserve; its units at buses 4 and 5
// offer 20 MW of spinning reserve each, at 4 and 6 per MWh. The area buys operating reserve
// worth 5 per MWh (contingency reserve worth nothing): the LP clears the cheaper offer only,
// and both purchases equal the cleared reserve. Nothing moves a unit's MW for it. With the
// cheap unit 10 MW below its maximum, its MW and reserve would exceed the maximum: a row
// holds it, and (moving MW costing more than the reserve is worth) only 10 MW clear.
TEST_P(OPFControlKindsTest, ReservesClearAtTheAreasPriceWithinTheUnitsMaximum) {
  if (!DC()) GTEST_SKIP() << "the DC run";
  TOPFOptions::setOPFIncludeReserveRequirements(true);
  TArea* area = ps_.GetAreaByNumber(2);
  TGen* cheap = ps_.GetGenByBusAndID(4, "1");
  TGen* dear = ps_.GetGenByBusAndID(5, "1");
  const struct {
    float CheapMax;
    double Cleared;
    int LimitRows;
  } rows[] = {{3.0F, 0.2, 0}, {0.7F, 0.1, 1}};
  for (const auto& row : rows) {
    area->ReserveConstraint().EnforceOperating = true;
    area->ReserveConstraint().EnforceContingency = true;
    area->ReserveConstraint().OperatingPrice = 5;
    area->ReserveConstraint().OperatingRequirement = 0;
    area->ReserveConstraint().ContingencyRequirement = 0;
    cheap->SetMWMax(row.CheapMax);
    for (const auto& [gen, price] : {std::pair{cheap, 4.0F}, {dear, 6.0F}}) {
      gen->SetReserveAvailable(KyReserveSpinning, true);
      gen->SetReservePrice(KyReserveSpinning, price);
      gen->SetReserveMax(KyReserveSpinning, 0.2F);
      gen->SetReserveMW(KyReserveSpinning, 0);
    }
    const double mw[2] = {cheap->GetMW(false), dear->GetMW(false)};
    const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
    ASSERT_EQ(run.Status, 0) << KyOPFErrorText(run.Status);
    std::vector<int> kinds;
    for (int j = 1; j <= run.Controls->Count(); ++j)
      if (run.Controls->Get(j)->Kind() != KyOPFControlSlack) kinds.push_back(run.Controls->Get(j)->Kind());
    EXPECT_EQ(kinds, (std::vector<int>{17, 17, 47, 17, 47, 18, 18, 20, 26, 26, 26, 27}));
    int reserveRows = 0;
    int limitRows = 0;
    for (int i = 1; i <= run.Tableau->RowCount(); ++i) {
      const int type = dynamic_cast<const TKyLPTabRow*>(run.Tableau->GetRow(i))->OPFConstraint()->Kind();
      if (type == KyOPFRowAreaOPR || type == KyOPFRowAreaOPR + 3) ++reserveRows;
      if (type == KyOPFRowGenMax) ++limitRows;
    }
    EXPECT_EQ(reserveRows, 2);
    EXPECT_EQ(limitRows, row.LimitRows);
    EXPECT_NEAR(cheap->GetReserveMW(KyReserveSpinning), row.Cleared, 1e-6) << row.CheapMax;
    EXPECT_NEAR(dear->GetReserveMW(KyReserveSpinning), 0.0, 1e-6);
    EXPECT_NEAR(area->ReserveConstraint().OperatingRequirement, row.Cleared, 1e-6);
    EXPECT_NEAR(area->ReserveConstraint().ContingencyRequirement, row.Cleared, 1e-6);
    EXPECT_NEAR(cheap->GetMW(false), mw[0], 1e-6);
    EXPECT_NEAR(dear->GetMW(false), mw[1], 1e-6);
    // The buses of area 2 carry the prices of its reserve rows: the operating purchase's 5
    // (the cheap offer does not reach it), the contingency purchase's 0; area 1 enforces none.
    KyOPFStoreMarginalCosts(*run.Tableau, run.BusLMP, {});
    for (const int n : {1, 5}) {
      EXPECT_NEAR(std::abs(Bus(n)->GetReservePrice(0)), n == 5 ? 5.0 : 0.0, 1e-6) << n;
      EXPECT_NEAR(Bus(n)->GetReservePrice(3), 0.0, 1e-6) << n;
      EXPECT_EQ(Bus(n)->GetReservePrice(1), 0.0F);
    }
    EXPECT_NEAR(std::abs(area->ReserveConstraint().OPFRowPrices[0]), 5.0, 1e-6);
  }
  TOPFOptions::setOPFIncludeReserveRequirements(false);
}

// With a single control for regulating up and down no regulating-down rows come in, and a
// unit's room above its minimum counts its regulating up reserve as the down reserve.
TEST_P(OPFControlKindsTest, ASingleRegulatingControlForUpAndDown) {
  if (!DC()) GTEST_SKIP() << "no power flow involved";
  TOPFOptions::setOPFIncludeReserveRequirements(true);
  TArea* area = ps_.GetAreaByNumber(2);
  area->ReserveConstraint().EnforceRegulating = true;
  TGen* unit = ps_.GetGenByBusAndID(4, "1");
  unit->SetReserveAvailable(KyReserveRegulating, true);
  unit->SetReserveMax(KyReserveRegulating, 0.2F);
  unit->SetReserveMW(KyReserveRegulating, 0.2F);
  unit->SetRegReserveMWDown(0.05F);
  unit->SetMWMin(0.1F);
  for (const bool single : {false, true}) {
    TOPFOptions::setUseSameRRControlForUpDown(single);
    TKyLPOPFControlArray controls(10, &ps_);
    controls.Build(true);
    TKyLPOPFTableau tableau(100, &controls, &ps_);
    EXPECT_NE(tableau.FindRow(1ULL << (KyOPFRowAreaOPR + 1), area, nullptr, true, true), 0) << single;
    EXPECT_EQ(tableau.FindRow(1ULL << (KyOPFRowAreaOPR + 2), area, nullptr, true, true) != 0, !single) << single;
    EXPECT_NEAR(KyOPFGenReserveHeadroom(*unit, false), unit->GetMW(false) - (single ? 0.2 : 0.05) - 0.1, 1e-6);
  }
  TOPFOptions::setUseSameRRControlForUpDown(false);
  area->ReserveConstraint().EnforceRegulating = false;
  unit->SetMWMin(0.0F);
  TOPFOptions::setOPFIncludeReserveRequirements(false);
}

// A unit's reserve-limit row comes in when MW and reserves pass its limit, or, once a row of
// it ended at its penalty (mark 1), while the unit stays above 75 percent of its maximum, or
// its MW less its down reserve stays below 75 percent of its minimum (a minimum near zero:
// within 0.05 of it); otherwise the mark clears. Mark 2 always keeps the row. The unit at bus
// 4 runs at 60 MW offering regulating and spinning reserve.
TEST_P(OPFControlKindsTest, AReserveLimitRowThatWasBindingStaysNearTheLimit) {
  if (!DC()) GTEST_SKIP() << "no power flow involved";
  TOPFOptions::setOPFIncludeReserveRequirements(true);
  TArea* area = ps_.GetAreaByNumber(2);
  area->ReserveConstraint().EnforceRegulating = true;
  area->ReserveConstraint().EnforceContingency = true;
  TGen* unit = ps_.GetGenByBusAndID(4, "1");
  unit->SetReserveAvailable(KyReserveRegulating, true);
  unit->SetReserveAvailable(KyReserveSpinning, true);
  unit->SetReserveMW(KyReserveSpinning, 0);
  const struct {
    bool Maximum;
    std::uint8_t Mark;
    float Limit;  // the unit's MW maximum or minimum
    float RegDown;
    bool Row;
    std::uint8_t MarkAfter;
  } rows[] = {
      {true, 0, 0.7F, 0, false, 0},     {true, 1, 0.7F, 0, true, 1},  {true, 1, 1.0F, 0, false, 0},
      {true, 2, 3.0F, 0, true, 2},      {true, 0, 0.59F, 0, true, 0}, {false, 1, 0.0F, 0.58F, true, 1},
      {false, 1, 0.0F, 0, false, 0},    {false, 1, 0.5F, 0, false, 0}, {false, 2, 0.0F, 0, true, 2},
      {false, 0, 0.61F, 0, true, 0},
  };
  for (const auto& row : rows) {
    unit->SetRegReserveMWDown(row.RegDown);
    unit->SetMWMax(row.Maximum ? row.Limit : 3.0F);
    unit->SetMWMin(row.Maximum ? 0.0F : row.Limit);
    unit->SetReserveMaxMark(row.Maximum ? row.Mark : 0);
    unit->SetReserveMinMark(row.Maximum ? 0 : row.Mark);
    TKyLPOPFControlArray controls(10, &ps_);
    controls.Build(true);
    TKyLPOPFTableau tableau(100, &controls, &ps_);
    const int type = row.Maximum ? KyOPFRowGenMax : KyOPFRowGenMin;
    EXPECT_EQ(tableau.FindRow(1ULL << type, unit, nullptr, true, true) != 0, row.Row)
        << row.Maximum << " " << int(row.Mark) << " " << row.Limit;
    EXPECT_EQ(row.Maximum ? unit->GetReserveMaxMark() : unit->GetReserveMinMark(), row.MarkAfter)
        << row.Maximum << " " << int(row.Mark) << " " << row.Limit;
  }
  unit->SetReserveMaxMark(0);
  unit->SetReserveMinMark(0);
  unit->SetRegReserveMWDown(0);
  unit->SetMWMax(3.0F);
  unit->SetMWMin(0.0F);
  area->ReserveConstraint().EnforceRegulating = false;
  area->ReserveConstraint().EnforceContingency = false;
  TOPFOptions::setOPFIncludeReserveRequirements(false);
}

// The small-ACE correction of a balance row (area 2's ACE set through the transaction): only
// while a correction runs, and only for a row at its penalty with an ACE inside the area's
// tolerance or a row marked before; the value then turns to take the slack back, between
// 0.0001 and 0.005 in magnitude. A marked row whose slack is back in its band keeps its value.
TEST_P(OPFControlKindsTest, SmallACECorrectionOfABalanceRow) {
  if (!DC()) GTEST_SKIP() << "DC rows suffice";
  TArea* area = ps_.GetAreaByNumber(2);
  area->SetAGCTolerance(0.001);
  TKyLPOPFControlArray controls(10, &ps_);
  controls.Build(true);
  TKyLPOPFTableau tableau(100, &controls, &ps_);
  TKyLPTabRow* row = nullptr;
  for (int i = 1; i <= tableau.RowCount(); ++i)
    if (auto* r = dynamic_cast<TKyLPTabRow*>(tableau.GetRow(i)); r->OPFConstraint()->Element() == area) row = r;
  ASSERT_NE(row, nullptr);
  TLPVariable* slack = controls.Get(row->SlackIndex());
  ASSERT_TRUE(slack->IsBasic());
  const struct {
    double R;       // the row's value before the correction (minus the ACE)
    double Slack;   // where the slack sits: above or below its band, or in it
    bool Running, Marked;
    double Expected;
    bool Requested;
  } rows[] = {
      {0.00004, 0.01, true, false, -0.0001, true}, {0.00004, -0.01, true, false, 0.0001, true},
      {0.02, 0.01, true, true, -0.005, false},     {0.02, 0.0, true, true, 0.02, false},
      {0.02, 0.01, true, false, 0.02, false},      {0.00004, 0.01, false, false, 0.00004, false},
  };
  for (const auto& r : rows) {
    const double ace = area->GetTieFlowACE(nullptr, true);
    transaction_->SetScheduledMW(transaction_->GetStoredMW() + (-r.R - ace));
    ASSERT_NEAR(-area->GetTieFlowACE(nullptr, true), r.R, 1e-7);  // amounts are single precision
    slack->SetValue(r.Slack);
    slack->LocateBreakPoint(r.Slack, 1e-9);
    tableau.SetSmallACECorrectionRunning(r.Running);
    tableau.SetSmallACECorrectionRequested(false);
    row->SetACECorrectionMark(r.Marked);
    EXPECT_NEAR(row->Evaluate(), r.Expected, 1e-7) << r.R << " " << r.Slack << " " << r.Marked;
    EXPECT_EQ(tableau.SmallACECorrectionRequested(), r.Requested) << r.R << " " << r.Slack;
  }
  tableau.SetSmallACECorrectionRunning(false);
}

// Refreshing a row's coefficients after the operating point moved: the fresh sensitivities
// blended with the old ones by the damping factor, the fresh ones alone at 1; the slack keeps
// its 1.
TEST_P(OPFControlKindsTest, RefreshingRowsBlendsTheFreshSensitivities) {
  TTRLine* line = Bus(1)->FindBranch(Bus(2), "1");
  const double flow = std::abs(DC() ? line->GetMWFlowAtBusAnyStatus(Bus(1), true) : line->GetMVAFlowAtBus(Bus(1), false));
  ASSERT_GT(flow, 0.05);
  line->SetRatingMVA(1, flow / 2);
  TKyLPOPFControlArray controls(10, &ps_);
  controls.Build(true);
  const int count = controls.Count();
  TKyLPOPFTableau tableau(100, &controls, &ps_);
  const int i = tableau.FindRow((1ULL << KyOPFRowBranchMVA) | (1ULL << KyOPFRowBranchMW), line, nullptr, true, true);
  ASSERT_GT(i, 0);
  const auto entries = [&] {
    std::vector<double> out(static_cast<std::size_t>(controls.Count()) + 1, 0.0);
    for (const TLPTabEle* e = tableau.GetRow(i)->FirstElement(); e; e = e->NextInRow)
      out[static_cast<std::size_t>(e->Column)] = e->Value;
    return out;
  };
  const std::vector<double> before = entries();
  // A new operating point: 60 MW more at bus 5, 60 MW less at bus 2.
  ps_.GetGenByBusAndID(5, "1")->SetMW(static_cast<float>(ps_.GetGenByBusAndID(5, "1")->GetMW(false) + 0.6));
  ps_.GetGenByBusAndID(2, "1")->SetMW(static_cast<float>(ps_.GetGenByBusAndID(2, "1")->GetMW(false) - 0.6));
  ASSERT_TRUE(Solve());
  const auto* c = dynamic_cast<const TKyLPTabRow*>(tableau.GetRow(i))->OPFConstraint();
  ASSERT_TRUE(KyOPFComputeSensitivities(controls, ps_, c->Kind(), c->Element(), c->ReferenceElement(), DC()));
  std::vector<double> fresh(static_cast<std::size_t>(controls.Count()) + 1, 0.0);
  for (int j = 1; j <= count; ++j) fresh[static_cast<std::size_t>(j)] = controls.Get(j)->RowCoefficient();
  ASSERT_TRUE(tableau.RefreshSensitivities(DC(), 0.5));
  const std::vector<double> half = entries();
  ASSERT_TRUE(tableau.RefreshSensitivities(DC(), 1.0));
  const std::vector<double> full = entries();
  bool moved = false;
  for (int j = 1; j <= count; ++j) {
    const auto k = static_cast<std::size_t>(j);
    if (before[k] == 0) continue;
    EXPECT_NEAR(half[k], 0.5 * fresh[k] + 0.5 * before[k], 1e-6) << j;
    EXPECT_NEAR(full[k], fresh[k], 1e-6) << j;
    if (std::abs(fresh[k] - before[k]) > 1e-4) moved = true;
  }
  // The DC coefficients do not depend on the operating point; the AC ones do.
  EXPECT_EQ(moved, !DC());
  const int slack = tableau.GetRow(i)->SlackIndex();
  EXPECT_EQ(full[static_cast<std::size_t>(slack)], 1.0);
}

// The segments (relative to the present quantity) of a control built on its own.
std::vector<std::array<double, 3>> RealSegments(TKyLPOPFControlArray& controls, TPowerSystem& ps, std::uint8_t kind,
                                                TKyObject* element) {
  TKyLPControl* c = controls.AddOrFindControl(false, kind, 0, element, KyOPFSubtypePlain);
  TKyLPControl::BuildCostSegments(*c, ps, TKyOPFCostSettings{});
  std::vector<std::array<double, 3>> out;
  for (int k = 0; k < c->SegmentCount(); ++k)
    if (const TLPVariableCostSegment* g = c->GetSegment(k); !g->Artificial()) out.push_back({g->Minimum(), g->Maximum(), g->Cost()});
  return out;
}

// Cost segments of DC lines (per unit of the line's base, at its transmission charge, both
// directions priced outward from 0) and of transactions (at their charges between two OPF
// areas, else along their bid curve with the charges added), relative to where each stands.
TEST_P(OPFControlKindsTest, CostSegmentsOfDCLinesAndTransactions) {
  if (!DC()) GTEST_SKIP() << "no power flow involved";
  using Segs = std::vector<std::array<double, 3>>;
  TKyLPOPFControlArray controls(10, &ps_);
  const struct {
    double Setpoint, Min, Max;
    Segs Expected;
  } lines[] = {
      {50, -100, 100, {{-1.5, -0.5, -1.5}, {-0.5, 0.5, 1.5}}},
      {50, 0, 100, {{-0.5, 0.5, 1.5}}},
      {-50, -100, -20, {{-0.5, 0.3, -1.5}}},
  };
  for (const auto& row : lines) {
    dcLine_->SetSignedSetpoint(row.Setpoint);
    dcLine_->SetMinSetpoint(row.Min);
    dcLine_->SetMaxSetpoint(row.Max);
    const Segs got = RealSegments(controls, ps_, KyOPFControlDCLine, dcLine_);
    ASSERT_EQ(got.size(), row.Expected.size()) << row.Min;
    for (std::size_t k = 0; k < got.size(); ++k)
      for (std::size_t e = 0; e < 3; ++e) EXPECT_NEAR(got[k][e], row.Expected[k][e], 1e-6) << row.Min << " segment " << k;
  }
  transaction_->SetExportCharge(3);
  transaction_->SetImportCharge(2);
  TGenBid* curve = new TGenBid(transaction_, -0.5F, 10.0F, new TGenBid(transaction_, 0.0F, 12.0F, new TGenBid(transaction_, 0.3F, 15.0F, nullptr)));
  transaction_->SetBidCurve(curve);
  const struct {
    bool AutoPrice;
    Segs Expected;
  } deals[] = {
      // Between two OPF areas at the charges: the mirror's below 0, its own above.
      {true, {{-0.7, -0.2, -2}, {-0.2, 0.3, 3}}},
      // Along the bid curve: the preceding point's price less the mirror's charge below 0,
      // plus its own above; the last point's price on to the maximum.
      {false, {{-0.7, -0.2, 8}, {-0.2, 0.1, 15}, {0.1, 0.3, 18}}},
  };
  for (const auto& row : deals) {
    transaction_->SetOPFAutoPrice(row.AutoPrice);
    const Segs got = RealSegments(controls, ps_, KyOPFControlAreaPurchase, transaction_);
    ASSERT_EQ(got.size(), row.Expected.size()) << row.AutoPrice;
    for (std::size_t k = 0; k < got.size(); ++k)
      for (std::size_t e = 0; e < 3; ++e) EXPECT_NEAR(got[k][e], row.Expected[k][e], 1e-6) << row.AutoPrice << " segment " << k;
  }
}

// Parallel phase shifters move as one between their common limits; a group without a
// common range gets no control, and no group after it at the same regulated bus.
TEST_P(OPFControlKindsTest, ParallelPhaseShiftersMoveAsOne) {
  if (!DC()) GTEST_SKIP() << "no power flow involved";
  auto* second = new TTRLine(Bus(2), Bus(5), "2", 1, KyBranchDeviceLine);
  second->SetX(0.09);
  ASSERT_TRUE(ps_.InsertBranch(second));
  second->SetIsTransformer(true);
  second->SetXFType(KyXFTypePhase);
  second->XFData()->SetXFAuto(KyXFAutoOPF);
  const struct {
    float Min, Max;
    int Controls;
    double Lower, Upper;
  } rows[] = {{-10.0F, 40.0F, 2, -10, 30}, {-40.0F, -35.0F, 0, 0, 0}};
  for (const auto& row : rows) {
    second->XFData()->SetTapMin(row.Min);
    second->XFData()->SetTapMax(row.Max);
    TKyLPOPFControlArray controls(10, &ps_);
    controls.Build(true);
    std::vector<TKyLPControl*> shifters;
    for (int j = 1; j <= controls.Count(); ++j)
      if (controls.Get(j)->Kind() == KyOPFControlPhaseShifter) shifters.push_back(controls.Control(j));
    ASSERT_EQ(static_cast<int>(shifters.size()), row.Controls) << row.Min;
    if (row.Controls == 0) continue;
    EXPECT_EQ(shifters[0]->SlaveCount(), 1);
    EXPECT_EQ(shifters[1]->Master(), shifters[0]);
    // The real range is the common one, relative to the present angle of 3 degrees.
    const TLPVariableCostSegment* first = shifters[0]->GetSegment(1);
    const TLPVariableCostSegment* last = shifters[0]->GetSegment(shifters[0]->SegmentCount() - 2);
    EXPECT_NEAR(first->Minimum(), row.Lower - 3, 1e-5);
    EXPECT_NEAR(last->Maximum(), row.Upper - 3, 1e-5);
  }
  // Units between buses that zero-impedance branches join are parallel too: the second unit
  // moved to node 20, tied to bus 2 by a branch without impedance, stays the first one's
  // slave once the OPF's initialisation has built the zero-impedance groups.
  TBus* node = test::AddTestBus(ps_, 20, test::TTestBus().InArea(1));
  ASSERT_TRUE(ps_.InsertBranch(new TTRLine(Bus(2), node, "1", 1, KyBranchDeviceLine)));
  ASSERT_TRUE(ps_.MoveBranchEnds(second, node, Bus(5), "2"));
  second->XFData()->SetTapMin(-10.0F);
  second->XFData()->SetTapMax(40.0F);
  for (const bool zeroImpedanceGroups : {false, true}) {
    if (zeroImpedanceGroups) BuildZeroImpedanceGroups(ps_);
    TKyLPOPFControlArray controls(10, &ps_);
    controls.Build(true);
    std::vector<TKyLPControl*> shifters;
    for (int j = 1; j <= controls.Count(); ++j)
      if (controls.Get(j)->Kind() == KyOPFControlPhaseShifter) shifters.push_back(controls.Control(j));
    ASSERT_EQ(shifters.size(), 2U);
    EXPECT_EQ(shifters[1]->Master() == shifters[0], zeroImpedanceGroups);
  }
}

// A phase shifter on OPF control whose MW flow leaves its regulation range gets a row that
// brings the flow back into the range (where in it, the costs decide: the shifter's own
// segments reward a move towards the middle of its angle range).
TEST_P(OPFControlKindsTest, APhaseShifterIsHeldInItsRegulationRange) {
  if (!DC()) GTEST_SKIP() << "the DC run";
  const double flow = shifter_->XFData()->GetRegulatedValue(true);
  shifter_->XFData()->SetRegMin(static_cast<float>(flow + 0.05));
  shifter_->XFData()->SetRegMax(static_cast<float>(flow + 0.15));
  const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
  ASSERT_EQ(run.Status, 0) << KyOPFErrorText(run.Status);
  EXPECT_GT(run.Tableau->FindRow(1ULL << KyOPFRowRegulation, shifter_, nullptr, true, true), 0);
  const double after = shifter_->XFData()->GetRegulatedValue(true);
  EXPECT_GE(after, flow + 0.05 - 1e-5);
  EXPECT_LE(after, flow + 0.15 + 1e-5);
  EXPECT_EQ(ps_.OPFSummary().PhaseShifterLimitChanges, 0);
  // Limit changes of phase shifters in DC steps: counted and logged; beyond the allowed
  // number the status becomes 25.
  log_.lines.clear();
  int status = 0;
  for (int k = 1; k <= 2; ++k) EXPECT_FALSE(CountPhaseShifterLimitChange(ps_, 2, k == 1, status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(CountPhaseShifterLimitChange(ps_, 2, false, status));
  EXPECT_EQ(status, KyOPFStatusPhaseShifterOscillation);
  EXPECT_EQ(ps_.OPFSummary().PhaseShifterLimitChanges, 3);
  EXPECT_EQ(log_.lines.size(), 1U);
  EXPECT_EQ(KyOPFErrorText(status).substr(0, 44), "Phase shifting transformers oscillating on/o");
}

// A post-contingency violation: with the tie 3-4 open, the other tie (the phase shifter 2-5)
// would carry 5 MW more than its limit. Its row (the branch's sensitivities after the
// outage) makes the LP hold the post-contingency flow at the limit (the DC line takes the
// rest), as a DC power flow with the tie open confirms. A violation without element, or one
// already in the tableau, makes no row.
TEST_P(OPFControlKindsTest, APostContingencyLimitIsHeld) {
  if (!DC()) GTEST_SKIP() << "post-contingency rows are DC here";
  TTRLine* opened = Bus(3)->FindBranch(Bus(4), "1");
  TTRLine* watched = shifter_;
  const auto postContingencyFlow = [&] {
    opened->SetStatus(0);
    EXPECT_TRUE(Solve());
    const double flow = watched->GetMWFlowAtBusAnyStatus(Bus(2), true);
    opened->SetStatus(1);
    EXPECT_TRUE(Solve());
    return flow;
  };
  const double before = postContingencyFlow();
  ASSERT_GT(std::abs(before), 0.08);
  // The contingency's solution left the violation on the tie and one on a branch the case
  // no longer knows (a record read from a file).
  TCtgRec* record = ps_.CTGSet().AddBranchOutage("Open 3-4", *opened);
  ASSERT_NE(record, nullptr);
  const auto limitMW = static_cast<float>((std::abs(before) - 0.05) * 100);
  new TLimitViol(&ps_, watched, Bus(2), 1, 0, static_cast<float>(std::abs(before) * 100), limitMW,
                 record->ViolationChain.Tail());
  new TLimitViol(&ps_, nullptr, nullptr, 1, 0, 90.0F, 80.0F, record->ViolationChain.Tail());
  record->ViolationIndex = record->ViolationChain.Items();
  auto violations = KyOPFContingencyViolations(ps_);
  ASSERT_EQ(violations.size(), 2U);
  // Sorted by element: the one without comes first.
  TKyOPFCTGViolation& orphan = *violations[0];
  TKyOPFCTGViolation& violation = *violations[1];
  EXPECT_EQ(violation.Element, watched);
  EXPECT_EQ(violation.ContingencyName, "Open 3-4");
  EXPECT_NEAR(violation.Limit, limitMW / 100.0, 1e-6);
  EXPECT_EQ(orphan.Element, nullptr);

  TKyLPOPFControlArray controls(10, &ps_);
  controls.Build(true);
  TKyLPOPFTableau tableau(100, &controls, &ps_);
  const int rows = tableau.RowCount();
  EXPECT_EQ(tableau.AddContingencyRow(orphan, true), nullptr);
  EXPECT_EQ(tableau.RowCount(), rows);
  TKyLPTabRow* row = tableau.AddContingencyRow(violation, true);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(violation.InTableau);
  EXPECT_EQ(violation.RowNumber, row->RowNumber());
  EXPECT_EQ(row->Constraint()->ContingencyViolation(), &violation);
  EXPECT_NEAR(row->RightHandSide(), -0.05, 1e-6);
  // The row names its contingency: in its description, its key and its file key field; a
  // row of the base case reads "Base Case".
  EXPECT_EQ(row->GetName(), "Open 3-4 | " + watched->GetDescription(false));
  EXPECT_EQ(row->SGGetField(KyFieldLPOPFCTGID, 0, 0, 0), "Open 3-4");
  EXPECT_EQ(tableau.GetRow(1)->SGGetField(KyFieldLPOPFCTGID, 0, 0, 0), "Base Case");
  int kind = 0, first = 0, second = 0;
  std::string circuit, contingency;
  row->Constraint()->GetKey(kind, first, second, circuit, contingency);
  EXPECT_EQ(contingency, "Open 3-4");
  EXPECT_EQ(row->objectName(), "KyLPTabRow");
  EXPECT_EQ(row->Class().GetPrimaryKeyFields().size(), 3U);
  EXPECT_EQ(tableau.AddContingencyRow(violation, true), nullptr);
  tableau.InitialBasis();
  tableau.RebuildColumns();
  int steps = 0;
  ASSERT_EQ(KyOPFRunInnerSteps(tableau, false, steps), 0);
  EXPECT_NEAR(std::abs(postContingencyFlow()), violation.Limit, 1e-5);
  // The buses' prices take the row by the flow's sensitivities after the contingency: those
  // of a DC power flow with the tie open, for an injection at bus 5 or 6 (the slack takes it).
  std::vector<double> byBus;
  ASSERT_TRUE(KyOPFContingentBusSensitivitiesDC(ps_, violation, byBus));
  const double direction = postContingencyFlow() < 0 ? -1.0 : 1.0;
  for (TBusLoad* load : {Bus(5)->LoadChain().front(), Bus(6)->LoadChain().front()}) {
    const double mw = load->GetMW(true) * GetSBase();
    load->SetMW(false, mw - 1);  // one MW injected
    const double up = postContingencyFlow();
    load->SetMW(false, mw);
    const double down = postContingencyFlow();
    EXPECT_NEAR(byBus[static_cast<std::size_t>(load->GetBus()->GetTableIndex())], direction * (up - down) / 0.01, 1e-6)
        << load->GetBus()->GetBusNum();
  }
  // A bus of area 2 takes its area's balance price and the row's price times its
  // sensitivity (after the outage every MW of area 2 crosses on the shifter).
  const std::vector<double> prices = KyOPFBusMarginalPricesDC(tableau);
  const int balance = tableau.FindRow(1ULL << KyOPFRowArea, ps_.GetAreaByNumber(2), nullptr, true, true);
  ASSERT_NE(balance, 0);
  for (const int n : {5, 6}) {
    const auto k = static_cast<std::size_t>(std::find(ps_.Buses().begin(), ps_.Buses().end(), Bus(n)) - ps_.Buses().begin());
    const double s = byBus[static_cast<std::size_t>(Bus(n)->GetTableIndex())];
    EXPECT_GT(std::abs(s), 0.5);
    EXPECT_NEAR(prices[k], tableau.GetRow(balance)->MarginalCost() + row->MarginalCost() * s, 1e-6) << n;
  }
  EXPECT_GT(std::abs(row->MarginalCost()), 1e-6);
  // A run's caches give the same row and bus sensitivities as computing them afresh: filled
  // beforehand (controls of the row's branches, buses of the included candidates) or on first
  // use, and kept until freed.
  std::vector<double> coefficients;
  const auto rowOf = [&](TKyLPOPFControlArray& array) {
    coefficients.clear();
    TKyLPOPFTableau fresh(100, &array, &ps_);
    violation.InTableau = false;
    if (!fresh.AddContingencyRow(violation, true)) return false;
    // The controls (each fresh tableau appends slacks of its own).
    for (int j = 1; j <= array.Count(); ++j)
      if (array.Get(j)->Kind() != KyOPFControlSlack) coefficients.push_back(array.Get(j)->RowCoefficient());
    return true;
  };
  TKyLPOPFControlArray again(10, &ps_);
  again.Build(true);
  ASSERT_TRUE(rowOf(again));
  const std::vector<double> uncached = coefficients;
  TKySCOPFSensitivityCache& cache = KyOPFCaseState(ps_).SCOPF.Sensitivities;
  cache.Active = true;
  for (const bool prefill : {true, false}) {
    KyOPFFreeSensitivityCaches(cache, true, true);
    cache.Hits = cache.Misses = 0;
    if (prefill) {
      KyOPFCacheControlSensitivitiesDC(ps_, again, violations, cache);
      KyOPFCacheBusSensitivities(ps_, violations, true, cache);
      EXPECT_EQ(cache.ControlSense.size(), 2U);  // the shifter and the opened tie
      EXPECT_EQ(cache.BusSense.size(), 2U);
    }
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(rowOf(again));
      EXPECT_EQ(coefficients, uncached) << prefill << pass;
      std::vector<double> cachedByBus;
      ASSERT_TRUE(KyOPFContingentBusSensitivitiesDC(ps_, violation, cachedByBus));
      EXPECT_EQ(cachedByBus, byBus) << prefill << pass;
    }
    EXPECT_GT(cache.Hits, 0);
  }
  KyOPFFreeSensitivityCaches(cache, true, true);
  cache.Active = false;
  again.RestoreAllGenBids();
}

// A post-contingency interface limit: with line 1-3 open the interface "Tie" would carry 5 MW
// more than its limit. Its row (each tie branch's sensitivities after the outage, summed as
// the interface sums them, and the direct share of a unit or load that is an element) holds
// the interface at the limit after the outage, as a DC power flow with the line open confirms.
TEST_P(OPFControlKindsTest, APostContingencyInterfaceLimitIsHeld) {
  if (!DC()) GTEST_SKIP() << "the DC run";
  struct TRow {
    const char* What;
    std::uint8_t Type;  // the extra element's (KyIntElemBranch: none)
    TKyObject* Element;
    float Weight;
  };
  // A load counts its MW negative: weighted -0.5 it adds half of it.
  const TRow rows[] = {{"branches only", KyIntElemBranch, nullptr, 0},
                       {"with a unit of area 2", KyIntElemGen, ps_.GetGenByBusAndID(5, "1"), 0.5F},
                       {"with a load of area 2", KyIntElemLoad, Bus(6)->LoadChain().front(), -0.5F}};
  TTRLine* opened = Bus(1)->FindBranch(Bus(3), "1");
  const auto postContingencyFlow = [&] {
    opened->SetStatus(0);
    EXPECT_TRUE(Solve());
    const double flow = tie_->GetFlow(0, false, nullptr, KyFlowMW, true, 0);
    opened->SetStatus(1);
    EXPECT_TRUE(Solve());
    return flow;
  };
  TSystemState start(ps_, true);
  start.Capture(false, false);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    start.Restore(false, true, false);
    ASSERT_TRUE(Solve());
    TInterfaceElement* extra = row.Element ? tie_->AddElement(row.Type, row.Element, nullptr, false, true, row.Weight) : nullptr;
    const double before = postContingencyFlow();
    ASSERT_GT(before, 0.08);
    ps_.CTGSet().Clear();
    TCtgRec* record = ps_.CTGSet().AddBranchOutage("Open 1-3", *opened);
    const auto limitMW = static_cast<float>((before - 0.05) * 100);
    new TLimitViol(&ps_, tie_, nullptr, 1, 4, static_cast<float>(before * 100), limitMW, record->ViolationChain.Tail());
    record->ViolationIndex = record->ViolationChain.Items();
    auto violations = KyOPFContingencyViolations(ps_);
    ASSERT_EQ(violations.size(), 1U);
    TKyOPFCTGViolation& violation = *violations[0];
    EXPECT_EQ(violation.Element, tie_);
    EXPECT_EQ(violation.Category, 4);
    EXPECT_FALSE(violation.Signed);
    double estimate = 0;
    ASSERT_TRUE(KyOPFContingentFlow(ps_, violation, true, estimate));
    EXPECT_NEAR(estimate, before, 1e-6);
    TKyLPOPFControlArray controls(10, &ps_);
    controls.Build(true);
    TKyLPOPFTableau tableau(100, &controls, &ps_);
    TKyLPTabRow* row0 = tableau.AddContingencyRow(violation, true);
    ASSERT_NE(row0, nullptr);
    EXPECT_EQ(row0->OPFConstraint()->Kind(), KyOPFRowInterface);
    EXPECT_NEAR(row0->RightHandSide(), -0.05, 1e-5);
    tableau.InitialBasis();
    tableau.RebuildColumns();
    int steps = 0;
    ASSERT_EQ(KyOPFRunInnerSteps(tableau, false, steps), 0);
    EXPECT_NEAR(postContingencyFlow(), violation.Limit, 1e-5);
    if (extra) tie_->RemoveElement(extra);
  }
}

// At most SCOPFMaxElementCTGViol candidates per branch: with 2 and three contingencies taking
// a branch to 105, 110 and 120 percent, the 110 and 120 percent ones stay. The worst goes into
// the tableau first; the branch's other candidates follow by how far they are over.
TEST_P(OPFControlKindsTest, ThePostContingencyCandidatesOfABranch) {
  if (!DC()) GTEST_SKIP() << "no power flow involved";
  std::string m;
  const int saved = TOPFOptions::getSCOPFMaxElementCTGViol();
  TOPFOptions::setSCOPFMaxElementCTGViol(2, m);
  TTRLine* line = Bus(4)->FindBranch(Bus(5), "1");
  TTRLine* other = Bus(5)->FindBranch(Bus(6), "1");
  const struct {
    const char* Name;
    TTRLine* Opened;
    TTRLine* Watched;
    float Percent;
  } rows[] = {{"A", Bus(1)->FindBranch(Bus(2), "1"), line, 105},
              {"B", Bus(2)->FindBranch(Bus(3), "1"), line, 120},
              {"C", Bus(1)->FindBranch(Bus(3), "1"), line, 110},
              {"D", Bus(1)->FindBranch(Bus(3), "1"), other, 101}};
  for (const auto& row : rows) {
    TCtgRec* record = ps_.CTGSet().AddBranchOutage(row.Name, *row.Opened);
    new TLimitViol(&ps_, row.Watched, row.Watched->GetFromBus(), 1, 0, row.Percent, 100.0F, record->ViolationChain.Tail());
    record->ViolationIndex = record->ViolationChain.Items();
  }
  auto list = KyOPFContingencyViolations(ps_);
  std::vector<std::string> kept;
  for (const auto& v : list) kept.push_back(v->ContingencyName);
  EXPECT_EQ(kept, (std::vector<std::string>{"B", "C", "D"}));
  // A rebuild without clearing adds no second candidate for a branch and contingency.
  EXPECT_FALSE(KyOPFRebuildContingencyViolations(ps_, list, false));
  EXPECT_EQ(list.size(), 3U);
  // A candidate with a row stays when a worse one comes for its branch.
  list[1]->RowNumber = 7;  // C, 110 %
  TCtgRec* e = ps_.CTGSet().AddBranchOutage("E", *Bus(2)->FindBranch(Bus(3), "1"));
  new TLimitViol(&ps_, line, line->GetFromBus(), 1, 0, 130.0F, 100.0F, e->ViolationChain.Tail());
  e->ViolationIndex = e->ViolationChain.Items();
  EXPECT_TRUE(KyOPFRebuildContingencyViolations(ps_, list, false));
  kept.clear();
  for (const auto& v : list) kept.push_back(v->ContingencyName);
  // Sorted by element, then by contingency: E joins its branch's candidates.
  EXPECT_EQ(kept, (std::vector<std::string>{"B", "C", "E", "D"}));
  list.erase(list.begin() + 2);
  list[1]->RowNumber = 0;
  TOPFOptions::setSCOPFMaxElementCTGViol(saved, m);
  TKyOPFCTGViolation* worst = KyOPFPickWorstViolation(list);
  ASSERT_NE(worst, nullptr);
  EXPECT_EQ(worst->ContingencyName, "B");
  worst->InTableau = true;
  // B's row does not hold C (another contingency moves the branch's flow another way): C,
  // the worse of the others, comes next and is not passed over; then D.
  worst = KyOPFPickWorstViolation(list);
  ASSERT_NE(worst, nullptr);
  EXPECT_EQ(worst->ContingencyName, "C");
  worst->InTableau = true;
  worst = KyOPFPickWorstViolation(list);
  ASSERT_NE(worst, nullptr);
  EXPECT_EQ(worst->ContingencyName, "D");
}

// Values stored one per control key reach the controls of another array by key: the unit at
// bus 4 is a control of the second array only, so it keeps its own coefficient and, re-keyed,
// gets 0; the others take the values their equals had.
TEST_P(OPFControlKindsTest, StoredValuesReachTheirControlsByKey) {
  if (!DC()) GTEST_SKIP() << "no power flow involved";
  TGen* four = Bus(4)->FirstOnlineGen(false);
  ASSERT_NE(four, nullptr);
  four->SetLPMW(0);
  TKyLPOPFControlArray first(10, &ps_);
  first.Build(true);
  four->SetLPMW(2);
  TKyLPOPFControlArray second(10, &ps_);
  second.Build(true);
  ASSERT_EQ(second.Count(), first.Count() + 1);
  const TKyLPVariableKeyList firstKeys(&ps_, &first);
  const TKyLPVariableKeyList secondKeys(&ps_, &second);
  ASSERT_EQ(firstKeys.Count(), first.Count());
  EXPECT_FALSE(firstKeys.SameKeys(secondKeys));
  std::vector<double> byPosition;
  for (int j = 1; j <= first.Count(); ++j) byPosition.push_back(0.5 + j);
  const std::vector<double> stored = firstKeys.ByKey(byPosition);
  EXPECT_EQ(stored, byPosition);
  const auto valueOf = [&](const TLPVariable& c) {
    for (int j = 1; j <= first.Count(); ++j)
      if (first.Get(j)->Element() == c.Element() && first.Get(j)->Kind() == c.Kind()) return byPosition[static_cast<std::size_t>(j - 1)];
    return -1.0;
  };
  for (int j = 1; j <= second.Count(); ++j) second.Get(j)->SetRowCoefficient(99);
  firstKeys.ApplyValues(second, stored);
  const std::vector<double> rekeyed = secondKeys.Remap(firstKeys, stored);
  std::vector<double> amounts(static_cast<std::size_t>(second.Count()), 0.0);
  double expectedSum = 0;
  for (int j = 1; j <= second.Count(); ++j) {
    const TLPVariable& c = *second.Get(j);
    const double expected = c.Element() == four && c.Kind() == KyOPFControlGenMW ? -1.0 : valueOf(c);
    EXPECT_EQ(c.RowCoefficient(), expected < 0 ? 99.0F : static_cast<float>(expected)) << c.GetName();
    EXPECT_EQ(rekeyed[static_cast<std::size_t>(j - 1)], expected < 0 ? 0.0 : expected) << c.GetName();
    amounts[static_cast<std::size_t>(j - 1)] = 0.01 * j;
    if (expected >= 0) expectedSum += expected * 0.01 * j;
  }
  EXPECT_NEAR(TKyLPVariableKeyList::WeightedSum(firstKeys.Positions(second), stored, amounts), expectedSum, 1e-12);
  EXPECT_NEAR(firstKeys.WeightedSum(second, stored, &amounts), expectedSum, 1e-12);
  std::string text;
  EXPECT_TRUE(secondKeys.DescribeKey(0, text));
  EXPECT_FALSE(text.empty());
  EXPECT_FALSE(secondKeys.DescribeKey(secondKeys.Count(), text));
  first.RestoreAllGenBids();
  second.RestoreAllGenBids();
}

// An area enforcing a spinning share of 40 % of its contingency reserve: the cheap
// supplemental offer clears alone until the share falls short; then a spinning-percent row
// holds spinning at 0.4 / 0.6 of supplemental, bought at a loss for the supplemental's sake.
TEST_P(OPFControlKindsTest, ASpinningShareHoldsSpinningBesideSupplemental) {
  if (!DC()) GTEST_SKIP() << "the DC run";
  TOPFOptions::setOPFIncludeReserveRequirements(true);
  TArea* area = ps_.GetAreaByNumber(2);
  TGen* supplier = ps_.GetGenByBusAndID(4, "1");
  TGen* spinner = ps_.GetGenByBusAndID(5, "1");
  const struct {
    bool Enforce;
    double Spinning;
    int SpinRows;
  } rows[] = {{false, 0.0, 0}, {true, 0.2 * 0.4 / 0.6, 1}};
  for (const auto& row : rows) {
    TOPFReserveMarketConstraint& r = area->ReserveConstraint();
    r.EnforceOperating = true;
    r.EnforceContingency = true;
    r.ContingencyRequirement = 0;
    r.EnforceSpinPercent = row.Enforce;
    r.SpinFraction = 0.4F;
    r.OperatingPrice = 5;
    r.OperatingRequirement = 0;
    supplier->SetReserveAvailable(KyReserveSupplemental, true);
    supplier->SetReservePrice(KyReserveSupplemental, 4.0F);
    supplier->SetReserveMax(KyReserveSupplemental, 0.2F);
    supplier->SetReserveMW(KyReserveSupplemental, 0);
    spinner->SetReserveAvailable(KyReserveSpinning, true);
    spinner->SetReservePrice(KyReserveSpinning, 5.5F);
    spinner->SetReserveMax(KyReserveSpinning, 0.2F);
    spinner->SetReserveMW(KyReserveSpinning, 0);
    const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
    ASSERT_EQ(run.Status, 0) << KyOPFErrorText(run.Status) << " " << row.Enforce;
    int spinRows = 0;
    for (int i = 1; i <= run.Tableau->RowCount(); ++i)
      if (dynamic_cast<const TKyLPTabRow*>(run.Tableau->GetRow(i))->OPFConstraint()->Kind() == KyOPFRowAreaSPN) {
        ++spinRows;
        EXPECT_EQ(run.Tableau->GetRow(i)->Constraint()->Element(), area);
      }
    EXPECT_EQ(spinRows, row.SpinRows);
    EXPECT_NEAR(supplier->GetReserveMW(KyReserveSupplemental), 0.2, 1e-6) << row.Enforce;
    EXPECT_NEAR(spinner->GetReserveMW(KyReserveSpinning), row.Spinning, 1e-5) << row.Enforce;
    EXPECT_NEAR(r.GetSpinPercentShortfall(*area), row.Enforce ? 0.0 : 0.4 * 0.2, 1e-5);
  }
  area->ReserveConstraint().EnforceSpinPercent = false;
  TOPFOptions::setOPFIncludeReserveRequirements(false);
}

// An area that enforces operating reserve while none of its offers counts for it (the
// supplemental offer takes part only with contingency reserve): its purchase has nothing to
// meet it and stays where it is, the LP solves.
TEST_P(OPFControlKindsTest, AReservePurchaseWithoutOffersStaysPut) {
  if (!DC()) GTEST_SKIP() << "the DC run";
  TOPFOptions::setOPFIncludeReserveRequirements(true);
  TArea* area = ps_.GetAreaByNumber(2);
  TGen* supplier = ps_.GetGenByBusAndID(4, "1");
  TOPFReserveMarketConstraint& r = area->ReserveConstraint();
  r.EnforceOperating = true;
  r.OperatingPrice = 5;
  r.OperatingRequirement = 0;
  supplier->SetReserveAvailable(KyReserveSupplemental, true);
  supplier->SetReservePrice(KyReserveSupplemental, 4.0F);
  supplier->SetReserveMax(KyReserveSupplemental, 0.2F);
  const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
  EXPECT_EQ(run.Status, 0) << KyOPFErrorText(run.Status);
  EXPECT_NEAR(r.OperatingRequirement, 0.0, 1e-9);
  EXPECT_NEAR(supplier->GetReserveMW(KyReserveSupplemental), 0.0, 1e-9);
  r.EnforceOperating = false;
  TOPFOptions::setOPFIncludeReserveRequirements(false);
}

// The mark each kind of row sets on its element when the OPF cannot hold it, and the reset of
// the binding flags that takes the reserve and reserve-limit marks away again.
TEST_P(OPFControlKindsTest, UnenforceableRowsMarkTheirElements) {
  if (!DC()) GTEST_SKIP() << "no power flow involved";
  TArea* area = ps_.GetAreaByNumber(2);
  TZone* zone = Bus(4)->GetZone();
  ASSERT_NE(zone, nullptr);
  TGen* gen = ps_.GetGenByBusAndID(4, "1");
  TTRLine* tie = Bus(3)->FindBranch(Bus(4), "1");
  const auto mark = [](int type, TKyObject* element) { TKyLPConstraint(type, element, nullptr, nullptr).MarkUnenforceable(); };
  mark(KyOPFRowBranchMW, tie);
  EXPECT_NE(tie->GetOPFFlags() & KyBranchOPFUnenforceable, 0);
  EXPECT_EQ(tie->GetOPFFlags() & KyBranchOPFUnenforceableCtg, 0);
  mark(KyOPFRowInterface, tie_);
  EXPECT_NE(tie_->GetOPFFlags() & KyInterfaceOPFUnenforceable, 0);
  mark(KyOPFRowRegulation, shifter_);
  EXPECT_TRUE(shifter_->XFData()->GetOPFFlag(KyXFOPFBitUnenforceable));
  const struct {
    int Type;
    TBusGroup* Group;
    int Reserve;
  } reserves[] = {{31, area, 0}, {33, area, 2}, {35, area, 4}, {37, zone, 1}, {39, zone, 3}};
  for (const auto& r : reserves) {
    mark(r.Type, r.Group);
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(r.Group->ReserveConstraint().GetOPFUnenforceable(k), k == r.Reserve) << r.Type << " " << k;
    r.Group->ReserveConstraint().SetOPFUnenforceable(r.Reserve, false);
  }
  mark(KyOPFRowGenMax, gen);
  EXPECT_EQ(gen->GetReserveMaxMark(), 1);
  EXPECT_EQ(gen->GetReserveMinMark(), 0);
  mark(KyOPFRowGenMin, gen);
  EXPECT_EQ(gen->GetReserveMinMark(), 1);
  // Balance rows mark nothing.
  mark(KyOPFRowArea, area);
  EXPECT_EQ(area->GetOPFOption(TArea::OPFUnenforceable), 0);
  area->ReserveConstraint().SetOPFUnenforceable(3, true);
  zone->ReserveConstraint().SetOPFBinding(4, true);
  ClearOPFBindingFlags(ps_, false, false);
  EXPECT_TRUE(area->ReserveConstraint().GetOPFUnenforceable(3));
  ClearOPFBindingFlags(ps_, true, false);
  EXPECT_FALSE(area->ReserveConstraint().GetOPFUnenforceable(3));
  EXPECT_FALSE(zone->ReserveConstraint().GetOPFBinding(4));
  EXPECT_EQ(gen->GetReserveMaxMark(), 0);
  EXPECT_EQ(gen->GetReserveMinMark(), 0);
}

// With both AC ties open the DC line is the only link of the two areas' islands: each area
// balances in its own island, the first island gets an exchange row (the last one never
// does) and the run holds its DC export at its scheduled export. A super area over both
// areas spans the two islands with controls in each: one row per island, each named by it.
TEST_P(OPFControlKindsTest, IslandsJoinedByADCLine) {
  if (!DC()) GTEST_SKIP() << "the DC run";
  Bus(3)->FindBranch(Bus(4), "1")->SetStatus(0);
  shifter_->SetStatus(0);
  ps_.DetermineIslands(true, true);
  ASSERT_TRUE(Solve());
  TIsland* first = Bus(1)->GetIsland();
  TIsland* second = Bus(6)->GetIsland();
  ASSERT_NE(first, second);
  ASSERT_NE(first->SlackBus, nullptr);
  ASSERT_NE(second->SlackBus, nullptr);
  const auto rowsOf = [](const TKyLPOPFTableau& tableau, int type) {
    std::vector<const TKyLPConstraint*> rows;
    for (int i = 1; i <= tableau.RowCount(); ++i)
      if (const auto* c = dynamic_cast<const TKyLPTabRow*>(tableau.GetRow(i))->OPFConstraint(); c->Kind() == type)
        rows.push_back(c);
    return rows;
  };
  {
    TKyLPOPFControlArray controls(10, &ps_);
    controls.Build(true);
    TKyLPOPFTableau tableau(100, &controls, &ps_);
    ASSERT_EQ(tableau.Status(), 0);
    const auto areaRows = rowsOf(tableau, KyOPFRowArea);
    ASSERT_EQ(areaRows.size(), 2U);
    for (const auto* c : areaRows) EXPECT_EQ(c->ReferenceElement(), nullptr);
    const auto islandRows = rowsOf(tableau, KyOPFRowIsland);
    ASSERT_EQ(islandRows.size(), 1U);
    EXPECT_EQ(islandRows[0]->Element(), first->SlackBus);
    EXPECT_EQ(islandRows[0]->Description(false), "Island " + first->SlackBus->whoAmI(1, 0) + " MW Constraint");
    // Its value: 20 MW scheduled out of the first island less what the line sends.
    const int row = tableau.FindRow(1ULL << KyOPFRowIsland, first->SlackBus, nullptr, true, true);
    EXPECT_NEAR(tableau.GetRow(row)->RightHandSide(), 0.2 - first->GetDCExports(0, true), 1e-6);
    EXPECT_GT(std::abs(tableau.GetRow(row)->RightHandSide()), 0.05);
  }
  const TKyOPFRun run = KyRunLPOPFDC(ps_, false);
  ASSERT_EQ(run.Status, 0) << KyOPFErrorText(run.Status);
  EXPECT_NEAR(first->GetDCExports(0, true), transaction_->GetStoredMW(), 1e-5);

  auto* superArea = ps_.AddSuperArea(new TSuperArea(KyAGCOPF, &ps_, "Both"));
  superArea->AddArea(ps_.GetAreaByNumber(1));
  superArea->AddArea(ps_.GetAreaByNumber(2));
  TKyLPOPFControlArray controls(10, &ps_);
  controls.Build(true);
  TKyLPOPFTableau tableau(100, &controls, &ps_);
  const auto superRows = rowsOf(tableau, KyOPFRowSuperArea);
  ASSERT_EQ(superRows.size(), 2U);
  EXPECT_EQ(superRows[0]->ReferenceElement(), first->SlackBus);
  EXPECT_EQ(superRows[1]->ReferenceElement(), second->SlackBus);
  EXPECT_EQ(superRows[0]->Description(true), "Both MW Constraint: " + first->SlackBus->whoAmI(1, 0));
  EXPECT_TRUE(rowsOf(tableau, KyOPFRowArea).empty());
}

// A power flow that starts converged takes no iteration and leaves the Jacobian unfactored
// with the factors of its last point inside: the sensitivities after it are those of a fresh
// Jacobian all the same.
TEST_P(OPFControlKindsTest, SensitivitiesAfterAPowerFlowWithoutIterations) {
  if (DC()) GTEST_SKIP() << "the AC Jacobian";
  const std::vector<TBus*> buses{Bus(2), Bus(3), Bus(5)};
  const auto fresh = KyOPFLossPenaltyFactorsAC(ps_, buses);
  ASSERT_EQ(fresh.size(), buses.size());
  ASSERT_TRUE(Solve());
  ASSERT_EQ(ps_.GetSolutionIterations(), 0);
  const auto again = KyOPFLossPenaltyFactorsAC(ps_, buses);
  for (TBus* bus : buses) EXPECT_NEAR(again.at(bus), fresh.at(bus), 1e-9) << "bus " << bus->GetBusNum();
}

INSTANTIATE_TEST_SUITE_P(DCAndAC, OPFControlKindsTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "DC" : "AC"; });

}  // namespace opf_control_kinds_test
}  // namespace ky
