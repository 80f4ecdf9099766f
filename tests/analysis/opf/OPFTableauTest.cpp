// The OPF tableau: its cycle limit and slack prices, the constraints' keys and texts, the
// DC sensitivities of branch rows against finite differences of DC power flows, and the
// DC dispatch that one LP of the built tableau finds, with and without a binding line.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/opf/OPFTestSupport.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "foundation/StringClass.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace opf_tableau_test {

// Five buses in area 1 (on OPF control) joined by six lines; the slack unit at bus 1 and
// units at buses 2 and 3 (0 to 2 pu each, flat bids of 10, 20 and 15), loads at 3, 4, 5.
class OPFTableauTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    scope_.Values().ChkAreaInt = false;
    scope_.Values().DisableGenMVRCheck = true;
    scope_.Values().DCPFMode = true;
    InstallPowerFlowServices(ps_);
    for (int n = 1; n <= 5; ++n)
      test::AddTestBus(ps_, n, test::TTestBus().OfType(n == 1 ? KyBusTypeSlack : (n <= 3 ? KyBusTypeGenerator : KyBusTypeLoad)));
    const struct {
      int From, To;
      double X;
    } lines[] = {{1, 2, 0.1}, {1, 3, 0.2}, {2, 3, 0.15}, {2, 4, 0.1}, {3, 4, 0.25}, {4, 5, 0.05}};
    for (const auto& l : lines) test::AddTestLine(ps_, Bus(l.From), Bus(l.To), 0.0, l.X, 0.0);
    const float price[] = {10, 20, 15};
    const float mw[] = {1.0F, 0.5F, 0.3F};
    for (int n = 1; n <= 3; ++n) {
      TGen* g = test::AddTestGen(ps_, Bus(n), "1", mw[n - 1]);
      g->SetMWMax(2.0F);
      g->SetLPMW(2);
      g->BidCurve() = new TGenBid(g, 0.0F, price[n - 1], nullptr);
      g->SetCostModel(KyGenCostPiecewiseLinear);
      gens_.push_back(g);
    }
    AddLoad(3, 0.8F);
    AddLoad(4, 0.6F);
    AddLoad(5, 0.4F);
    Bus(1)->GetArea()->SetAGCStatus(KyAGCOPF);
    std::string m;
    TOPFOptions::setOPF_LineMaxViolCost(1000, m);
    TOPFOptions::setOPF_IntMaxViolCost(1000, m);
    SolveDC();
  }
  void TearDown() override {
    SetKyLogSink(previousLog_);
  }
  TBus* Bus(int n) const { return ps_.GetBusByNumber(n); }
  void AddLoad(int bus, float mw) {
    auto* load = new TBusLoad("1", 1, Bus(bus), 1, 1, mw, 0, 0, 0, 0, 0, 1, 1);
    Bus(bus)->LoadChain().push_back(load);
  }
  void SolveDC() {
    bool changed = false;
    SolvePowerFlow(KyMethodDC, ps_, changed, false, KyCallerGeneral, false, false, -1);
    ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  }
  TTRLine* Line(int from, int to) const { return Bus(from)->FindBranch(Bus(to), "1"); }
  double Flow(TTRLine* line) const { return line->GetMWFlowAtBusAnyStatus(line->GetFromBus(), true); }

  test::TOPFOptionScope options_;
  TSolutionOptionsScope scope_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem ps_{"OPFTableau"};
  std::vector<TGen*> gens_;
};

TEST_F(OPFTableauTest, CycleLimitAndSlackPrices) {
  std::string m;
  TOPFOptions::setOPFCyclingMinItr(50, m);
  TOPFOptions::setOPFCyclingRowMult(3, m);
  TKyLPOPFControlArray controls(10, &ps_);
  TKyLPTableau tableau(100, &controls, &ps_);
  for (int rows = 1; rows <= 40; ++rows) {
    ASSERT_TRUE(tableau.AddRow(std::make_unique<TKyLPTabRow>(&tableau, false, 0.0, nullptr), false));
    if (rows == 10) {
      EXPECT_EQ(tableau.CycleLimit(), 50);
    }
  }
  EXPECT_EQ(tableau.CycleLimit(), 120);

  TArea* area = Bus(1)->GetArea();
  TZone* zone = ps_.GetZoneByNumber(1);
  struct Row {
    double LineCost;
    int Type;
    const TKyObject* Element;
    const TKyObject* Reference;
    double Cost;
  };
  const Row rows[] = {
      {100, KyOPFRowArea, area, nullptr, 5000},           {4000, KyOPFRowAreaOPR, area, nullptr, 80000},
      {4000, KyOPFRowAreaSPN, area, nullptr, 1000},       {100, KyOPFRowBranchMVA, Line(1, 2), nullptr, 100},
      {100, KyOPFRowGenMax, gens_[0], nullptr, 10000},    {100, KyOPFRowZoneOPR, zone, nullptr, 10000},
      {100, KyOPFRowIsland, Bus(1), Bus(1), 7500},        {100, 0, Bus(2), nullptr, 5000},
  };
  for (const Row& row : rows) {
    TOPFOptions::setOPF_LineMaxViolCost(row.LineCost, m);
    TOPFOptions::setOPF_IntMaxViolCost(100, m);
    EXPECT_DOUBLE_EQ(TKyLPTableau::SlackPenaltyCost(row.Type, row.Element, row.Reference), row.Cost) << row.Type;
  }
}

TEST_F(OPFTableauTest, ConstraintsKeyAndDescribeThemselves) {
  TArea* area = Bus(1)->GetArea();
  area->SetName("North");
  struct Row {
    int Type;
    TKyObject* Element;
    TKyObject* Reference;
    int KeyKind, First, Second;
    std::string Text, Description;
    bool ReadsBack;  // the key finds the element again
  };
  const Row rows[] = {
      {KyOPFRowBranchMVA, Line(2, 4), Bus(4), 1, 4, 2, "1", Line(2, 4)->GetDescription(false), true},
      {KyOPFRowBranchMW, Line(2, 4), Bus(2), 2, 2, 4, "1", Line(2, 4)->GetDescription(false), true},
      {KyOPFRowArea, area, nullptr, 4, 1, 0, "", area->GetDescription(1, true) + " MW Constraint", true},
      {KyOPFRowAreaOPR + 3, area, nullptr, 10, 1, 0, "", area->GetDescription(1, true) + " Area CTG ResMW Constraint", true},
      {KyOPFRowGenMin, gens_[1], nullptr, 18, 2, 0, "1", gens_[1]->GetDescription(1, true) + " Gen Min Limit", true},
      // An island row comes back without its element.
      {KyOPFRowIsland, Bus(3), nullptr, 21, 3, 0, "", "Island " + Bus(3)->whoAmI(1, 0) + " MW Constraint", false},
  };
  TKyLPOPFControlArray controls(10, &ps_);
  TKyLPTableau tableau(100, &controls, &ps_);
  TKyLPTabRow reader(&tableau, false, 0, nullptr);
  for (const Row& row : rows) {
    TKyLPConstraint c(row.Type, row.Element, row.Reference, nullptr);
    int kind = 0, first = 0, second = 0;
    std::string text, name;
    c.GetKey(kind, first, second, text, name);
    EXPECT_EQ(kind, row.KeyKind) << row.Type;
    EXPECT_EQ(first, row.First) << row.Type;
    EXPECT_EQ(second, row.Second) << row.Type;
    EXPECT_EQ(text, row.Text) << row.Type;
    std::string description;
    c.Describe(description);
    EXPECT_EQ(description, row.Description) << row.Type;
    EXPECT_EQ(TKyLPConstraint::KeyKindToType(TKyLPConstraint::TypeToKeyKind(row.Type)), row.Type);
    const std::unique_ptr<TLPConstraint> back = reader.CreateConstraint(kind, first, second, text);
    EXPECT_EQ(back->Kind(), row.Type) << row.Type;
    EXPECT_EQ(back->Element(), row.ReadsBack ? row.Element : nullptr) << row.Type;
  }
  // Descriptions read back: a branch MW row as a branch row (type 3), an area reserve row by
  // its pattern, an area row without one as a balance row.
  struct Parse {
    int Type;
    TKyObject* Element;
    int ReadType;
  };
  const Parse parses[] = {{KyOPFRowBranchMW, Line(2, 4), KyOPFRowBranchMVA},
                          {KyOPFRowArea, area, KyOPFRowArea},
                          {KyOPFRowAreaOPR + 3, area, KyOPFRowAreaOPR + 3},
                          {KyOPFRowAreaOPR + 1, area, KyOPFRowAreaOPR + 1},
                          {KyOPFRowZoneOPR, ps_.GetZoneByNumber(1), KyOPFRowZoneOPR},
                          {KyOPFRowGenMax, gens_[1], KyOPFRowGenMax},
                          {KyOPFRowGenMin, gens_[2], KyOPFRowGenMin}};
  for (const Parse& p : parses) {
    const std::string text = TKyLPConstraint(p.Type, p.Element, nullptr, nullptr).Description(false);
    TKyObject* reference = nullptr;
    int type = -1;
    EXPECT_EQ(TKyLPConstraint::ParseDescription(text, &ps_, reference, type), p.Element) << text;
    EXPECT_EQ(type, p.ReadType) << text;
  }
  TKyObject* reference = nullptr;
  int type = 77;
  EXPECT_EQ(TKyLPConstraint::ParseDescription("Bus 4 Angle", &ps_, reference, type), nullptr);
  EXPECT_EQ(type, 77);

  EXPECT_EQ(TKyLPConstraint::KeyKindToType(0), KyOPFRowBranchMVA);
  EXPECT_EQ(TKyLPConstraint::KeyKindToType(99), KyOPFRowBranchMVA);
  TKyLPConstraint c(KyOPFRowArea, area, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(c.CoefficientThreshold(KyOPFControlPhaseShifter), 0.05);
  EXPECT_DOUBLE_EQ(c.CoefficientThreshold(KyOPFControlGenMW), 0.001);
}

// A reserve-limit row at its penalty marks its unit's or load's limit (a mark of 2 stays);
// clearing every binding flag clears the marks, clearing only the branches' keeps them.
TEST_F(OPFTableauTest, ReserveLimitRowsAtTheirPenaltyMarkTheirDevice) {
  TGen* unit = gens_[1];
  TBusLoad* load = Bus(4)->LoadChain().front();
  const auto mark = [&](int type) {
    if (type == KyOPFRowGenMax) return unit->GetReserveMaxMark();
    if (type == KyOPFRowGenMin) return unit->GetReserveMinMark();
    return type == KyOPFRowLoadMax ? load->GetReserveMaxMark() : load->GetReserveMinMark();
  };
  const struct {
    int Type;
    TKyObject* Element;
  } rows[] = {{KyOPFRowGenMax, unit}, {KyOPFRowGenMin, unit}, {KyOPFRowLoadMax, load}, {KyOPFRowLoadMin, load}};
  for (const auto& row : rows) {
    TKyLPConstraint(row.Type, row.Element, nullptr, nullptr).MarkUnenforceable();
    EXPECT_EQ(mark(row.Type), 1) << row.Type;
  }
  ClearOPFBindingFlags(ps_, false, false);
  for (const auto& row : rows) EXPECT_EQ(mark(row.Type), 1) << row.Type;
  ClearOPFBindingFlags(ps_, true, false);
  for (const auto& row : rows) EXPECT_EQ(mark(row.Type), 0) << row.Type;
  load->SetReserveMaxMark(2);
  TKyLPConstraint(KyOPFRowLoadMax, load, nullptr, nullptr).MarkUnenforceable();
  EXPECT_EQ(load->GetReserveMaxMark(), 2);
  EXPECT_EQ(load->GetReserveMinMark(), 0);
}

// Every branch row's coefficient of every generator and load control is the change of the
// DC flow per unit of the control, as DC power flows show it.
TEST_F(OPFTableauTest, DCBranchCoefficientsEqualFiniteDifferences) {
  TOPFOptions::setOPF_DisGenMW(1, false);
  TBusLoad* load = Bus(4)->LoadChain().front();
  load->SetAGC(true);
  load->SetMWMax(1.0F);
  load->BenefitCurve() = new TGenBid(load, 0.0F, 50, nullptr);
  Bus(4)->GetArea()->SetOPFLoadDispatch(1);
  for (int n : {3, 5}) Bus(n)->LoadChain().front()->SetAGC(false);
  TKyLPOPFControlArray controls(10, &ps_);
  controls.Build(true);
  ASSERT_EQ(controls.Count(), 4);
  TOPFOptions::setOPF_DisGenMW(1, true);
  const double delta = 0.01;
  for (TTRLine* line = ps_.FirstBranch(); line; line = line->NextBranch()) {
    for (TBus* reference : {line->GetFromBus(), line->GetToBus()}) {
      ASSERT_TRUE(KyOPFComputeSensitivities(controls, ps_, KyOPFRowBranchMVA, line, reference, true));
      std::vector<double> coefficients;
      for (int j = 1; j <= controls.Count(); ++j) coefficients.push_back(controls.Get(j)->RowCoefficient());
      for (int j = 1; j <= controls.Count(); ++j) {
        const double before = line->GetMWFlowAtBusAnyStatus(reference, true);
        auto* gen = dynamic_cast<TGen*>(controls.Get(j)->Element());
        const double base = gen ? gen->GetMW(false) : load->GetMW(true);
        auto set = [&](double x) {
          if (gen) gen->SetMW(static_cast<float>(x));
          else load->SetMW(false, x * GetDisplaySBase());
        };
        set(base + delta);
        SolveDC();
        const double after = line->GetMWFlowAtBusAnyStatus(reference, true);
        set(base);
        SolveDC();
        EXPECT_NEAR(coefficients[static_cast<std::size_t>(j - 1)], (after - before) / delta, 1e-6)
            << line->GetDescription(1, true) << " from " << reference->GetBusNum() << ", control " << j;
      }
    }
  }
}

// One LP of the built tableau: the balance row alone moves every MW to the cheapest unit;
// a line rated below its flow enters the tableau and the dispatch holds it at its rating at
// the least cost, which a vertex search over the two dearer units finds independently
// (their shift factors on the line from DC power flows).
TEST_F(OPFTableauTest, OneLPDispatchesAtLeastCostInsideTheLineLimits) {
  const double price[] = {10, 20, 15};
  auto reset = [&] {
    gens_[0]->SetMW(1.0F);
    gens_[1]->SetMW(0.5F);
    gens_[2]->SetMW(0.3F);
    SolveDC();
  };
  auto runLP = [&](TKyLPOPFTableau& tableau, TKyLPOPFControlArray& controls) {
    EXPECT_EQ(tableau.Solve(nullptr, false, true, true), 0);
    for (int j = 1; j <= controls.Count(); ++j)
      if (auto* gen = dynamic_cast<TGen*>(controls.Get(j)->Element()))
        gen->SetMW(static_cast<float>(gen->GetMW(false) + controls.Get(j)->Value()));
    SolveDC();
  };
  {
    reset();
    TKyLPOPFControlArray controls(10, &ps_);
    controls.Build(true);
    TKyLPOPFTableau tableau(1000, &controls, &ps_);
    ASSERT_EQ(tableau.Status(), 0);
    ASSERT_EQ(tableau.RowCount(), 1);
    runLP(tableau, controls);
    EXPECT_NEAR(gens_[1]->GetMW(false), 0.0, 1e-6);
    EXPECT_NEAR(gens_[2]->GetMW(false), 0.0, 1e-6);
    EXPECT_NEAR(std::abs(tableau.GetRow(1)->MarginalCost()), price[0], 1e-6);
  }

  // Shift factors of units 2 and 3 on line 1-2 (the slack at bus 1 balances).
  reset();
  TTRLine* line = Line(1, 2);
  const double f0 = Flow(line);
  double shift[3] = {0, 0, 0};
  for (int k = 1; k <= 2; ++k) {
    gens_[static_cast<std::size_t>(k)]->SetMW(gens_[static_cast<std::size_t>(k)]->GetMW(false) + 0.1F);
    SolveDC();
    shift[k] = (Flow(line) - f0) / (0.1F);
    reset();
  }
  const double limit = 0.8 * f0;
  // The cheapest (d2, d3) with f0 + s2 d2 + s3 d3 <= limit, units 2 and 3 within [0, 2].
  const double g2 = 0.5, g3 = 0.3;
  double bestCost = 1e100, best2 = 0, best3 = 0;
  auto consider = [&](double d2, double d3) {
    if (g2 + d2 < -1e-9 || g2 + d2 > 2 + 1e-9 || g3 + d3 < -1e-9 || g3 + d3 > 2 + 1e-9) return;
    if (f0 + shift[1] * d2 + shift[2] * d3 > limit + 1e-9) return;
    const double cost = (price[1] - price[0]) * d2 + (price[2] - price[0]) * d3;
    if (cost < bestCost) {
      bestCost = cost;
      best2 = g2 + d2;
      best3 = g3 + d3;
    }
  };
  for (double n2 : {0.0, 2.0})
    for (double n3 : {0.0, 2.0}) consider(n2 - g2, n3 - g3);
  for (double n2 : {0.0, 2.0}) consider(n2 - g2, (limit - f0 - shift[1] * (n2 - g2)) / shift[2]);
  for (double n3 : {0.0, 2.0}) consider((limit - f0 - shift[2] * (n3 - g3)) / shift[1], n3 - g3);
  ASSERT_LT(bestCost, 1e99);

  line->SetRatingMVA(1, limit);  // per unit
  TKyLPOPFControlArray controls(10, &ps_);
  controls.Build(true);
  TKyLPOPFTableau tableau(1000, &controls, &ps_);
  ASSERT_EQ(tableau.RowCount(), 2);
  runLP(tableau, controls);
  EXPECT_NEAR(gens_[1]->GetMW(false), best2, 1e-5);
  EXPECT_NEAR(gens_[2]->GetMW(false), best3, 1e-5);
  EXPECT_NEAR(Flow(line), limit, 1e-5);
  EXPECT_GT(std::abs(tableau.GetRow(2)->MarginalCost()), 1e-3);
}

// The log text of a row at its penalty: what is violated and the row's value, with the sign
// turned for balance and limit rows, in the row's power unit.
TEST_F(OPFTableauTest, ViolationTextsOfRows) {
  test::TProgramCaptions captions;
  TArea* area = Bus(1)->GetArea();
  area->SetName("North");
  TKyLPOPFControlArray controls(10, &ps_);
  TKyLPTableau tableau(100, &controls, &ps_);
  struct Row {
    int Type;
    TKyObject* Element;
    double Value;
    std::string Text;
  };
  const Row rows[] = {
      {KyOPFRowBranchMVA, Line(2, 4), -0.1234, Line(2, 4)->GetDescription(false) + " MVA violation:   -12.3 MVA"},
      {KyOPFRowBranchMW, Line(2, 4), 0.5, Line(2, 4)->GetDescription(false) + " MW violation:    50.0 MW"},
      {KyOPFRowArea, area, 0.02, "Area North ACE violation:    -2.0 MW"},
      {KyOPFRowAreaOPR, area, -0.3, "Area North operating reserve violation:    30.0 MW"},
      {KyOPFRowGenMax, gens_[1], 0.05, "Gen " + gens_[1]->GetDescription(1, false) + " maximum reserve limit violation:    -5.0 MW"},
  };
  for (const Row& row : rows) {
    TKyLPTabRow r(&tableau, false, row.Value,
                  std::make_unique<TKyLPConstraint>(row.Type, row.Element, nullptr, nullptr));
    EXPECT_EQ(WideToUTF8(r.ViolationText(u"> ")), "> " + row.Text) << row.Type;
  }
  TKyLPTabRow plain(&tableau, false, 1.0, nullptr);
  EXPECT_TRUE(plain.ViolationText(u"> ").empty());
}

// A super area on OPF control takes the balance of its areas; holding every area of the case
// it has no ACE to correct (initial slack 0). The dispatch is the area's.
TEST_F(OPFTableauTest, ASuperAreaOnOPFControlBalancesItsAreas) {
  TArea* area = Bus(1)->GetArea();
  auto* superArea = ps_.AddSuperArea(new TSuperArea(KyAGCOPF, &ps_, "SA"));
  superArea->AddArea(area);
  TKyLPOPFControlArray controls(10, &ps_);
  controls.Build(true);
  ASSERT_EQ(controls.Count(), 3);
  TKyLPOPFTableau tableau(1000, &controls, &ps_);
  ASSERT_EQ(tableau.Status(), 0);
  const int superRows = tableau.FindRow(1ULL << KyOPFRowSuperArea, superArea, nullptr, true, true);
  ASSERT_NE(superRows, 0);
  EXPECT_DOUBLE_EQ(tableau.GetRow(superRows)->RightHandSide(), 0.0);
  EXPECT_EQ(tableau.GetRow(superRows)->ElementCount(), 4);  // three units and the slack
  EXPECT_EQ(tableau.RowCount(), 1);  // the area is controlled by its super area
  ASSERT_EQ(tableau.Solve(nullptr, false, true, true), 0);
  EXPECT_NEAR(std::abs(tableau.GetRow(superRows)->MarginalCost()), 10, 1e-6);
  EXPECT_NEAR(controls.Get(2)->Value(), -0.5, 1e-9);
  TKyLPTabRow* row = static_cast<TKyLPTabRow*>(tableau.GetRow(superRows));
  EXPECT_DOUBLE_EQ(row->Evaluate(), 0.0);
}

TEST_F(OPFTableauTest, NoAreaOnOPFControlIsStatus12) {
  Bus(1)->GetArea()->SetAGCStatus(KyAGCOff);
  TKyLPOPFControlArray controls(10, &ps_);
  controls.Build(true);
  TKyLPOPFTableau tableau(1000, &controls, &ps_);
  EXPECT_EQ(tableau.Status(), KyOPFStatusNoBalanceRows);
  EXPECT_EQ(tableau.RowCount(), 0);
  EXPECT_GE(log_.lines.size(), 4U);
}

}  // namespace opf_tableau_test
}  // namespace ky
