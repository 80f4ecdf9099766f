// Linear contingency screening against DC power flows of the case with the actions really
// applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/LinearActions.h"
#include "analysis/sensitivity/LinearScreening.h"
#include "analysis/sensitivity/LinearViolationChain.h"
#include "analysis/sensitivity/SensitivityTestCase.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/ContingencyObjectViolList.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"

namespace ky {
namespace linear_screening_test {

std::vector<double> DCFlows(TPowerSystem& ps) {
  TSolutionOptionsScope scope;
  scope.Values().ChkPhaseShifters = false;
  SolveDCPowerFlow(ps, false);
  std::vector<double> flows;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    flows.push_back(b->IsClosed() && b->IsEnergized() ? b->GetMWFlowAtBus(b->GetFromBus(), true) : 0.0);
  return flows;
}

float Exact(double v) { return static_cast<float>(std::round(v * 1024.0) / 1024.0); }

class LinearScreeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ps_ = std::make_unique<TPowerSystem>("mp_case118_v33.raw");
    InstallPowerFlowServices(*ps_);
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case118_v33.raw", nullptr, 0,
                                   *ps_, nullptr, warnings, error));
    // Values exact in single precision, every unit on AGC with its MW limits not enforced (so
    // that no limit cuts a make-up), and two units that share every make-up in halves.
    for (TGen* g : ps_->Gens()) {
      g->SetMW(Exact(g->GetMW(true)));
      g->SetAGC(true);
      g->SetEnforceMWLimits(false);
      g->SetParFac(0, 0);
    }
    for (TGen* g : ps_->Gens())
      if (g->IsOnline(false) && g->GetBus()->GetBusTypeCode() != KyBusTypeSlack && makeUp_.size() < 2 &&
          g->GetBus()->Generators().size() == 1) {
        g->SetParFac(0, 1);
        makeUp_.push_back(g);
      }
    for (int i = 1; i <= ps_->BusCount(); ++i)
      for (TBusLoad* l : ps_->GetBus(i)->Loads())
        l->SetParts(Exact(l->GetPart(KyLoadPartSMW)), l->GetPart(KyLoadPartSMvar), 0, 0, 0, 0);
    base_ = DCFlows(*ps_);
  }

  TCtgRec& Record(const std::vector<std::string>& lines) {
    records_.push_back(std::make_unique<TCtgRec>("c" + std::to_string(records_.size()), ps_.get()));
    for (const std::string& line : lines) {
      std::string message;
      std::unique_ptr<TCTGElement> action;
      EXPECT_TRUE(ParseAction(TCTGElementClassKind::Contingency, *ps_, line, false, message, action)) << line << message;
      if (action) records_.back()->Actions().Append(std::move(action));
    }
    return *records_.back();
  }

  std::vector<TLinearMonitor> AllBranches(double limit = 0) const {
    std::vector<TLinearMonitor> list;
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) list.push_back({b, limit, true});
    return list;
  }

  // Screens the record over every branch: the position of the branch that carries the most
  // after it.
  std::size_t MostLoaded(TCtgRec& record, TLinearScreenOutcome& out) {
    EXPECT_TRUE(ScreenContingencyLinear(*ps_, record, AllBranches(), KyLinearRuleDC, false, true, nullptr, out));
    std::size_t k = 0;
    for (std::size_t i = 0; i < out.Flows.size(); ++i)
      if (std::fabs(out.Flows[i]) > std::fabs(out.Flows[k])) k = i;
    return k;
  }

  // Screens the record and compares every branch with the DC power flow after Apply (Undo
  // puts the case back).
  void Compare(TCtgRec& record, const std::function<void()>& apply, const std::function<void()>& undo,
               double tolerance = 1e-8) {
    const std::vector<TLinearMonitor> monitored = AllBranches();
    TLinearScreenOutcome out;
    ASSERT_TRUE(ScreenContingencyLinear(*ps_, record, monitored, KyLinearRuleDC, false, true, nullptr, out));
    apply();
    const std::vector<double> after = DCFlows(*ps_);
    undo();
    DCFlows(*ps_);
    std::size_t k = 0;
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch(), ++k) {
      const auto sw = std::find(out.Actions.SwitchedBranches.begin(), out.Actions.SwitchedBranches.end(), b);
      double flow = out.Flows[k];
      if (sw != out.Actions.SwitchedBranches.end())
        flow = out.SwitchedFlows[static_cast<std::size_t>(sw - out.Actions.SwitchedBranches.begin())];
      ASSERT_NEAR(flow, after[k], tolerance) << "branch " << k;
    }
  }

  TTRLine* Branch(int from, int to) const {
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch())
      if (b->GetFromBus()->GetBusNum() == from && b->GetToBus()->GetBusNum() == to) return b;
    return nullptr;
  }
  static std::string Text(const TTRLine* b) { return sensitivity_test_case::BranchText(b); }
  TTRLine* MeshBranch(int skip) const { return sensitivity_test_case::MeshBranch(*ps_, skip); }
  // The last unit above 50 MW, alone at its bus, off the slack and not a make-up unit.
  TGen* LostUnit() const {
    TGen* lost = nullptr;
    for (TGen* g : ps_->Gens())
      if (g->IsOnline(false) && g->GetMW(false) > 0.5 && g->GetBus()->GetBusTypeCode() != KyBusTypeSlack &&
          std::find(makeUp_.begin(), makeUp_.end(), g) == makeUp_.end() && g->GetBus()->Generators().size() == 1)
        lost = g;
    return lost;
  }
  // Every make-up unit moves by Amount / their count.
  void MakeUp(double amount) {
    for (TGen* g : makeUp_) g->SetMW(static_cast<float>(g->GetMW(true) + amount / static_cast<double>(makeUp_.size())));
  }

  std::unique_ptr<TPowerSystem> ps_;
  std::vector<std::unique_ptr<TCtgRec>> records_;
  std::vector<TGen*> makeUp_;
  std::vector<double> base_;
};

TEST_F(LinearScreeningTest, SwitchedBranchesEqualTheDCPowerFlow) {
  TTRLine* a = MeshBranch(3);
  TTRLine* b = MeshBranch(40);
  ASSERT_TRUE(a && b);
  Compare(Record({Text(a) + "OPEN"}), [&] { a->SetStatus(0); }, [&] { a->SetStatus(1); });
  Compare(Record({Text(a) + "OPEN", Text(b) + "OPEN"}), [&] { a->SetStatus(0); b->SetStatus(0); },
          [&] { a->SetStatus(1); b->SetStatus(1); });
  // One preparation serves a run of contingencies.
  TLinearScreening run;
  ASSERT_TRUE(run.Prepare(*ps_, false));
  for (TCtgRec* rec : {records_[0].get(), records_[1].get(), records_[0].get()}) {
    TLinearScreenOutcome shared;
    TLinearScreenOutcome own;
    ASSERT_TRUE(run.Screen(*rec, AllBranches(), KyLinearRuleDC, true, nullptr, shared));
    ASSERT_TRUE(ScreenContingencyLinear(*ps_, *rec, AllBranches(), KyLinearRuleDC, false, true, nullptr, own));
    EXPECT_EQ(shared.Flows, own.Flows);
  }
  // A closure of a branch open in the base case, with an outage beside it.
  a->SetStatus(0);
  DCFlows(*ps_);
  Compare(Record({Text(a) + "CLOSE"}), [&] { a->SetStatus(1); }, [&] { a->SetStatus(0); });
  Compare(Record({Text(a) + "CLOSE", Text(b) + "OPEN"}), [&] { a->SetStatus(1); b->SetStatus(0); },
          [&] { a->SetStatus(0); b->SetStatus(1); });
}

TEST_F(LinearScreeningTest, DeviceActionsWithTheirMakeUpEqualTheDCPowerFlow) {
  ASSERT_EQ(makeUp_.size(), 2U);
  TGen* lost = LostUnit();
  ASSERT_NE(lost, nullptr);
  const std::string genText = "GEN " + std::to_string(lost->GetBus()->GetBusNum()) + " " + lost->GetID() + " OPEN";
  const double p = lost->GetMW(false);
  // Generator lost, its area's participating units make it up.
  Compare(Record({genText}), [&] { lost->SetStatus(0); MakeUp(p); }, [&] { lost->SetStatus(1); MakeUp(-p); });

  // The same with a list of make-up sources (the buses of the two units, equal parts).
  TCtgRec& listed = Record({genText});
  auto sources = std::make_unique<TCtgDispatchList>();
  for (TGen* g : makeUp_) sources->Add(g->GetBus()->GetBusNum(), 1.0F);
  listed.Actions().Items(0)->MakeUpSources = std::move(sources);
  for (TGen* g : makeUp_) g->SetParFac(0, 0);
  Compare(listed, [&] { lost->SetStatus(0); MakeUp(p); }, [&] { lost->SetStatus(1); MakeUp(-p); });
  for (TGen* g : makeUp_) g->SetParFac(0, 1);

  // An injection group raised by 25 MW: its two units share it, the make-up units take it
  // back.
  std::vector<TGen*> members;
  for (TGen* g : ps_->Gens())
    if (g->IsOnline(false) && g != lost && g->GetBus()->GetBusTypeCode() != KyBusTypeSlack &&
        std::find(makeUp_.begin(), makeUp_.end(), g) == makeUp_.end() && members.size() < 2)
      members.push_back(g);
  ASSERT_EQ(members.size(), 2U);
  auto* group = ps_->GetInjectionGroup(ps_->AddInjectionGroup(std::make_unique<TInjectionGroup>("IG", ps_.get())));
  ASSERT_NE(group, nullptr);
  for (TGen* g : members) group->AddOrUpdatePoint(g, KyPointGen, true, KyPFSpecified, 1);
  auto raise = [&](double amount) {
    for (TGen* g : members) g->SetMW(static_cast<float>(g->GetMW(true) + amount / 2));
    MakeUp(-amount);
  };
  Compare(Record({"INJECTIONGROUP 'IG' CHANGE_P_BY 25 MW"}), [&] { raise(0.25); }, [&] { raise(-0.25); });

  // A load set to 12.5 MW.
  TBusLoad* load = nullptr;
  for (int i = 1; i <= ps_->BusCount() && !load; ++i)
    if (ps_->GetBus(i)->GetBusTypeCode() == KyBusTypeLoad && ps_->GetBus(i)->Loads().size() == 1 &&
        ps_->GetBus(i)->Loads().front()->GetPart(KyLoadPartSMW) > 0.3F)
      load = ps_->GetBus(i)->Loads().front();
  ASSERT_NE(load, nullptr);
  const float before = load->GetPart(KyLoadPartSMW);
  const double change = 0.125 - before;
  Compare(Record({"LOAD " + std::to_string(load->GetBus()->GetBusNum()) + " SET_P_TO 12.5 MW"}),
          [&] { load->SetPart(KyLoadPartSMW, 0.125F); MakeUp(change); },
          [&] { load->SetPart(KyLoadPartSMW, before); MakeUp(-change); });
}

struct TMakeUpRow {
  const char* Name;
  std::function<void(TGen& first, TGen& second)> Set;
  // The share of the lost MW the first make-up unit takes (a fixed MW when Fixed).
  double FirstShare;
  bool Fixed;
};

TEST_F(LinearScreeningTest, TheMakeUpFollowsThePostContingencySettingsAndResponses) {
  ASSERT_EQ(makeUp_.size(), 2U);
  TGen* lost = LostUnit();
  ASSERT_NE(lost, nullptr);
  const std::string genText = "GEN " + std::to_string(lost->GetBus()->GetBusNum()) + " " + lost->GetID() + " OPEN";
  const double p = lost->GetMW(false);
  TGen& first = *makeUp_[0];
  TGen& second = *makeUp_[1];
  // Their limits enforced, far from the outputs they reach.
  for (TGen* g : makeUp_) {
    g->SetMWMax(static_cast<float>(g->GetMW(false) + 10));
    g->SetEnforceMWLimits(true);
    g->GetBus()->GetArea()->SetEnforceGenMWLimits(1);
  }
  const std::vector<TMakeUpRow> rows{
      {"post-contingency AGC off", [](TGen& a, TGen&) { a.SetPostCTGPreventAGC(1); }, 0.0, false},
      {"post-contingency factor 3 to 1", [](TGen& a, TGen&) { a.SetParFac(1, 3); }, 0.75, false},
      {"maximum response 0.0625", [](TGen& a, TGen&) { a.SetCTGMakeUpGen(0.0625F); }, 0.0625, true},
      {"maximum output 0.125 above",
       [](TGen& a, TGen&) { a.SetMWMax(static_cast<float>(a.GetMW(false) + 0.125)); }, 0.125, true},
      {"off AGC, back on after the contingency",
       [](TGen& a, TGen&) { a.SetAGC(false); a.SetPostCTGPreventAGC(2); }, 0.5, false},
  };
  for (const TMakeUpRow& row : rows) {
    row.Set(first, second);
    const double a = row.Fixed ? row.FirstShare : p * row.FirstShare;
    auto move = [&](double sign) {
      first.SetMW(static_cast<float>(first.GetMW(true) + sign * a));
      second.SetMW(static_cast<float>(second.GetMW(true) + sign * (p - a)));
    };
    SCOPED_TRACE(row.Name);
    Compare(Record({genText}), [&] { lost->SetStatus(0); move(1); }, [&] { lost->SetStatus(1); move(-1); });
    first.SetPostCTGPreventAGC(0);
    first.SetParFac(1, -1);
    first.SetCTGMakeUpGen(-1);
    first.SetAGC(true);
    first.SetMWMax(static_cast<float>(first.GetMW(false) + 10));
  }
}

TEST_F(LinearScreeningTest, AnIsolatedBusLosesItsLoadOrThrowsItOver) {
  // A radial load bus without generation or shunts.
  TBus* radial = nullptr;
  TTRLine* feeder = nullptr;
  for (int i = 1; i <= ps_->BusCount() && !radial; ++i) {
    TBus* bus = ps_->GetBus(i);
    std::vector<TTRLine*> at;
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch())
      if (b->IsClosed() && (b->GetFromBus() == bus || b->GetToBus() == bus)) at.push_back(b);
    if (at.size() == 1 && bus->Generators().empty() && bus->GetTotalShuntG() == 0 && bus->GetLoadMW(true) > 0) {
      radial = bus;
      feeder = at.front();
    }
  }
  ASSERT_NE(radial, nullptr);
  const double load = radial->GetLoadMW(true);
  TCtgRec& lost = Record({Text(feeder) + "OPEN"});
  Compare(lost, [&] { feeder->SetStatus(0); MakeUp(-load); }, [&] { feeder->SetStatus(1); MakeUp(load); });
  TLinearScreenOutcome out;
  ASSERT_TRUE(ScreenContingencyLinear(*ps_, lost, AllBranches(), KyLinearRuleDC, false, true, nullptr, out));
  ASSERT_EQ(out.Actions.IsolatedBuses.size(), 1U);
  EXPECT_EQ(out.Actions.IsolatedBuses.front(), radial);
  EXPECT_NEAR(out.Actions.LoadMW, load, 1e-12);
  // The record keeps its linear model.
  EXPECT_EQ(lost.IsolatedBuses, out.Actions.IsolatedBuses);
  EXPECT_EQ(SwitchedBranchCount(lost), 1);
  EXPECT_EQ(SwitchedBranch(lost, 0), feeder);
  EXPECT_EQ(SwitchedBranchIndex(lost, feeder), 0);
  EXPECT_EQ(SwitchedBranchIndex(lost, nullptr), -1);
  EXPECT_EQ(SwitchedBranch(lost, 1), nullptr);
  EXPECT_NE(std::find(lost.StatusChangedBranches.begin(), lost.StatusChangedBranches.end(), feeder),
            lost.StatusChangedBranches.end());
  EXPECT_NEAR(lost.LoadMWLost, load, 1e-6);
  MarkIsolatedBusesDead(lost);
  EXPECT_EQ(radial->GetVoltPU(), 0.0);
  radial->SetVoltPolar(1.0, 0.0);

  // Thrown over to a neighbour of the feeder's other end: the load is served there.
  TBus* other = feeder->GetOtherBus(radial);
  radial->SetThrowOverBus(other);
  TBusLoad* target = other->Loads().empty() ? nullptr : other->Loads().front();
  ASSERT_NE(target, nullptr);
  const float was = target->GetPart(KyLoadPartSMW);
  Compare(Record({Text(feeder) + "OPEN"}),
          [&] { feeder->SetStatus(0); target->SetPart(KyLoadPartSMW, static_cast<float>(was + load)); },
          [&] { feeder->SetStatus(1); target->SetPart(KyLoadPartSMW, was); });
}

// A contingency found not to cut buses off skips the search on later evaluations while the
// topology stays; once the topology changes it searches again.
TEST_F(LinearScreeningTest, TheIslandingStateHoldsForTheTopologyItWasFoundIn) {
  // Two branches into one bus: opening one leaves it fed, opening both cuts it off.
  TBus* bus = nullptr;
  std::vector<TTRLine*> feeders;
  for (int i = 1; i <= ps_->BusCount() && !bus; ++i) {
    TBus* candidate = ps_->GetBus(i);
    std::vector<TTRLine*> at;
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch())
      if (b->IsClosed() && (b->GetFromBus() == candidate || b->GetToBus() == candidate)) at.push_back(b);
    if (at.size() == 2 && candidate->GetBusTypeCode() != KyBusTypeSlack) {
      bus = candidate;
      feeders = at;
    }
  }
  ASSERT_NE(bus, nullptr);
  TCtgRec& one = Record({Text(feeders[0]) + "OPEN"});
  TLinearContingency out;
  BuildLinearActions(*ps_, one, out, 1.0);
  EXPECT_TRUE(out.IsolatedBuses.empty());
  EXPECT_EQ(one.IslandingState, 2);
  // Under the same key the search is skipped, so a changed topology must come with a new key.
  feeders[1]->SetStatus(KyBranchStatusOpen);
  BuildLinearActions(*ps_, one, out, 1.0);
  EXPECT_TRUE(out.IsolatedBuses.empty());
  BuildLinearActions(*ps_, one, out, 2.0);
  EXPECT_EQ(out.IsolatedBuses, std::vector<TBus*>{bus});
  EXPECT_EQ(one.IslandingState, 1);
  feeders[1]->SetStatus(KyBranchStatusClosed);
  // Without a key the state is neither used nor kept.
  one.IslandingState = 0;
  BuildLinearActions(*ps_, one, out);
  EXPECT_EQ(one.IslandingState, 0);
}

// A phase shifter holding its flow, set to 20 MW more: the rest of the network carries what
// it would with the shifter opened and its new flow taken out at its from bus and put in at
// its to bus.
TEST_F(LinearScreeningTest, APhaseShifterSetToANewFlowMovesTheRestAsItsFixedTransfer) {
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = true;
  scope.Values().ChkPhaseShifters = true;
  TLODFCalculator calc;
  ASSERT_TRUE(calc.Prepare(*ps_, false, false));
  TTRLine* shifter = nullptr;
  for (TTRLine* b = ps_->FirstBranch(); b && !shifter; b = b->NextBranch())
    if (b->IsTransformer() && b->IsClosed() && calc.ComputeOutageAngles(b, KyLODFOutage) && !calc.OutageIslandsSystem())
      shifter = b;
  ASSERT_NE(shifter, nullptr);
  shifter->SetXFType(KyXFTypePhase);
  shifter->XFData()->SetXFAuto(KyXFAutoYes);
  shifter->XFData()->SetTapMin(-30.0F);
  shifter->XFData()->SetTapMax(30.0F);
  DCFlows(*ps_);
  TBus* from = shifter->GetFromBus();
  TBus* to = shifter->GetToBus();
  const double held = (shifter->GetMWFlowAtBus(from, true) - shifter->GetMWFlowAtBus(to, true)) / 2.0;
  const double target = held + 0.2;
  std::string text = "PHASESHIFTER " + std::to_string(from->GetBusNum()) + " " + std::to_string(to->GetBusNum()) +
                     " " + shifter->GetCircuit() + " SET_P_TO " + std::to_string(target * GetSBase()) + " MW";
  TCtgRec& set = Record({text});
  TLinearScreenOutcome out;
  ASSERT_TRUE(ScreenContingencyLinear(*ps_, set, AllBranches(), KyLinearRuleDC, true, true, nullptr, out));
  // The shifter opened, its new flow a fixed transfer between its buses.
  shifter->SetStatus(KyBranchStatusOpen);
  auto* take = new TBusLoad("99", 1, from, from->GetAreaNum(), from->GetZoneNum(), static_cast<float>(target), 0, 0,
                            0, 0, 0, 1, 1);
  from->LoadChain().push_back(take);
  auto* give = new TBusLoad("99", 1, to, to->GetAreaNum(), to->GetZoneNum(), static_cast<float>(-target), 0, 0, 0,
                            0, 0, 1, 1);
  to->LoadChain().push_back(give);
  const std::vector<double> after = DCFlows(*ps_);
  std::size_t k = 0;
  for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch(), ++k) {
    if (b == shifter) continue;
    ASSERT_NEAR(out.Flows[k], after[k], 1e-5) << "branch " << k;
  }
}

TEST_F(LinearScreeningTest, DCLinesAndExpressionAmountsEqualTheDCPowerFlow) {
  // A 50 MW DC line between two buses of the one island, in power control; its present MW are
  // those of the DC approximation.
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = true;
  TBus* rectifier = ps_->GetBusByNumber(12);
  TBus* inverter = ps_->GetBusByNumber(80);
  ASSERT_TRUE(rectifier && inverter);
  auto* line = new TDCLine(rectifier, '1', inverter);
  line->SetMode(KyDCLineModePower);
  line->SetSignedSetpoint(50);
  line->SetScheduledVoltage(500);
  ASSERT_GT(ps_->AddDCLine(line, true), 0);
  DCFlows(*ps_);
  const std::string text = "DCLINE 12 80 1 ";
  // Opened: what it carried stays at its ends (one island: no make-up).
  Compare(Record({text + "OPEN"}), [&] { line->SetStatus(0); }, [&] { line->SetStatus(1); });
  // Its setpoint set and changed in MW and percent.
  for (const auto& [action, mw] : std::vector<std::pair<std::string, double>>{
           {"SET_P_TO 80 MW", 80}, {"CHANGE_P_BY -20 MW", 30}, {"CHANGE_P_BY 50 PERCENT", 75}}) {
    Compare(Record({text + action}), [&, mw = mw] { line->SetSignedSetpoint(mw); },
            [&] { line->SetSignedSetpoint(50); });
  }

  // A unit raised by its bus's load through the model expression of its amount.
  TGen* unit = nullptr;
  for (TGen* g : ps_->Gens())
    if (g->IsOnline(false) && g->GetBus()->GetBusTypeCode() != KyBusTypeSlack && g->GetBus()->Generators().size() == 1 &&
        std::find(makeUp_.begin(), makeUp_.end(), g) == makeUp_.end() && g->GetBus()->GetLoadMW(true) > 0.1)
      unit = g;
  ASSERT_NE(unit, nullptr);
  const float p = unit->GetGenMW();
  const double rise = unit->GetBus()->GetLoadMW(true);
  TCtgRec& expression = Record({"GEN " + std::to_string(unit->GetBus()->GetBusNum()) + " CHANGE_P_BY BusLoadMW MW"});
  EXPECT_EQ(expression.Actions().Items(0)->AmountField, "BusLoadMW");
  Compare(expression, [&] { unit->SetMW(static_cast<float>(p + rise)); MakeUp(-rise); },
          [&] { unit->SetMW(p); MakeUp(rise); });
}

struct TSink : ILinearViolationSink {
  bool ListedNearLimit(const TCTGRecNaked&, const TTRLine& b) override { return &b == listed; }
  void BranchViolation(TCTGRecNaked&, TTRLine& b, double, double, const TBus*, double, bool violating) override {
    reported.push_back(&b);
    flags.push_back(violating);
  }
  const TTRLine* listed = nullptr;
  std::vector<const TTRLine*> reported;
  std::vector<bool> flags;
};

TEST_F(LinearScreeningTest, AFlowExactlyAtItsLimitViolatesUnderTheDCRuleOnly) {
  TTRLine* a = MeshBranch(3);
  TCtgRec& record = Record({Text(a) + "OPEN"});
  TLinearScreenOutcome out;
  // The monitored branch that carries the most after the outage, its limit its flow.
  const std::size_t k = MostLoaded(record, out);
  std::vector<TLinearMonitor> one{AllBranches()[k]};
  one.front().Limit = std::fabs(out.Flows[k]);
  TSink dc;
  ASSERT_TRUE(ScreenContingencyLinear(*ps_, record, one, KyLinearRuleDC, false, true, &dc, out));
  EXPECT_EQ(out.BranchViolations, 1);
  TSink fast;
  ASSERT_TRUE(ScreenContingencyLinear(*ps_, record, one, KyLinearRuleFast, false, true, &fast, out));
  EXPECT_EQ(out.BranchViolations, 0);
  EXPECT_TRUE(fast.reported.empty());
  // Below its limit, a listed element is reported near it under the DC rule only.
  one.front().Limit = std::fabs(out.Flows[0]) * 1.0001;
  TSink listedDC;
  listedDC.listed = one.front().Branch;
  ASSERT_TRUE(ScreenContingencyLinear(*ps_, record, one, KyLinearRuleDC, false, true, &listedDC, out));
  EXPECT_EQ(out.BranchViolations, 0);
  ASSERT_EQ(listedDC.reported.size(), 1U);
  EXPECT_FALSE(listedDC.flags.front());
  TSink listedFast;
  listedFast.listed = one.front().Branch;
  ASSERT_TRUE(ScreenContingencyLinear(*ps_, record, one, KyLinearRuleFast, false, true, &listedFast, out));
  EXPECT_TRUE(listedFast.reported.empty());
}

TEST_F(LinearScreeningTest, InterfaceFlowsAreTheirElementsWeightedFlows) {
  TTRLine* a = MeshBranch(3);
  TTRLine* b = MeshBranch(10);
  TTRLine* c = MeshBranch(20);
  ASSERT_TRUE(a && b && c);
  TInterface* iface = ps_->AddInterface(std::make_unique<TInterface>(ps_.get(), 1, "Cut"));
  ASSERT_NE(iface, nullptr);
  iface->AddElement(KyIntElemBranch, b, nullptr, false, true, 1.0F);
  iface->AddElement(KyIntElemBranch, c, nullptr, false, false, 2.0F);
  iface->AddElement(KyIntElemBranch, a, nullptr, false, true, 1.0F);
  TCtgRec& record = Record({Text(a) + "OPEN"});
  std::vector<TLinearInterfaceMonitor> interfaces{{iface, 1000.0, true}};
  TLinearScreening run;
  ASSERT_TRUE(run.Prepare(*ps_, false));
  TLinearScreenOutcome out;
  ASSERT_TRUE(run.Screen(record, {}, KyLinearRuleDC, true, nullptr, out, interfaces));
  ASSERT_EQ(out.InterfaceFlows.size(), 1U);
  a->SetStatus(0);
  DCFlows(*ps_);
  const double after = b->GetMWFlowAtBus(b->GetFromBus(), true) - 2 * c->GetMWFlowAtBus(c->GetFromBus(), true);
  a->SetStatus(1);
  DCFlows(*ps_);
  EXPECT_NEAR(out.InterfaceFlows[0], after, 1e-8);
  EXPECT_EQ(out.InterfaceViolations, 0);
  // An action on the interface opens its branch elements.
  TInterface* pair = ps_->AddInterface(std::make_unique<TInterface>(ps_.get(), 2, "Pair"));
  pair->AddElement(KyIntElemBranch, a, nullptr, false, true, 1.0F);
  pair->AddElement(KyIntElemBranch, b, nullptr, false, true, 1.0F);
  Compare(Record({"INTERFACE 'Pair' OPEN"}), [&] { a->SetStatus(0); b->SetStatus(0); },
          [&] { a->SetStatus(1); b->SetStatus(1); });
  // At its limit: a violation under the DC rule, none under the fast one.
  interfaces.front().Limit = out.InterfaceFlows[0];
  ASSERT_TRUE(run.Screen(record, {}, KyLinearRuleDC, true, nullptr, out, interfaces));
  EXPECT_EQ(out.InterfaceViolations, 1);
  ASSERT_TRUE(run.Screen(record, {}, KyLinearRuleFast, true, nullptr, out, interfaces));
  EXPECT_EQ(out.InterfaceViolations, 0);
}

// The bus field of the last single outage's angle change, in degrees.
double LODFAngleField(const TBus& bus) {
  bool valid = false;
  return static_cast<double>(bus.SGGetValue(471, 0, 0, valid));
}

TEST_F(LinearScreeningTest, TheBusesShowTheAngleChangeOfTheLastSingleOutage) {
  TTRLine* a = MeshBranch(3);
  ASSERT_NE(a, nullptr);
  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  for (const bool outage : {true, false}) {
    std::vector<double> before;
    for (int i = 1; i <= ps_->BusCount(); ++i) before.push_back(ps_->GetBus(i)->GetAngleRad());
    CalculateLODF(*ps_, *a, false, KyLinearMethodDC);
    std::vector<double> shown;
    for (int i = 1; i <= ps_->BusCount(); ++i) shown.push_back(LODFAngleField(*ps_->GetBus(i)));
    a->SetStatus(outage ? 0 : 1);
    DCFlows(*ps_);
    double largest = 0;
    for (int i = 1; i <= ps_->BusCount(); ++i) {
      const double change = (ps_->GetBus(i)->GetAngleRad() - before[static_cast<std::size_t>(i - 1)]) * kDegrees;
      largest = std::max(largest, std::fabs(change));
      EXPECT_NEAR(shown[static_cast<std::size_t>(i - 1)], change, 1e-6) << i << (outage ? " outage" : " closure");
    }
    EXPECT_GT(largest, 0.1);
  }
}

// An OPF whose must-include list names one branch for one contingency.
struct TListingOPF : IKyCaseOPFState, IKyCTGOPFModel {
  bool HasLPVariables() const override { return true; }
  bool PrepareSensitivities(TPowerSystem&) override { return true; }
  bool ComputeFlowCoefficients(TPowerSystem&, TKyObject&, const TBus*, bool) override { return false; }
  std::vector<double> LPCoefficients() const override { return {}; }
  std::vector<int> ControlIndices() const override { return {}; }
  std::vector<TCTGMustInclude> MustIncludeEntries(TPowerSystem&) const override { return Listed; }
  std::vector<TCTGMustInclude> Listed;
};

TEST_F(LinearScreeningTest, TheViolationChainHoldsWhatTheBaseCaseRuleKeepsForTheRecord) {
  TTRLine* a = MeshBranch(3);
  TCtgRec& record = Record({Text(a) + "OPEN"});
  TLinearScreenOutcome out;
  const std::size_t k = MostLoaded(record, out);
  std::vector<TLinearMonitor> one{AllBranches()[k]};
  TTRLine* loaded = one.front().Branch;
  const double flow = out.Flows[k];
  one.front().Limit = std::fabs(flow) * 0.9;
  const double sb = GetSBase();

  TLinearViolationChain chain(*ps_, TBaseCaseRule{}, TBaseCaseRule{});
  ASSERT_TRUE(ScreenContingencyLinear(*ps_, record, one, KyLinearRuleDC, false, true, &chain, out));
  ASSERT_EQ(chain.Chain().Count(), 1);
  const TLimitViol& v = *chain.Chain().Head();
  EXPECT_NE(dynamic_cast<const TDCCALimitViol*>(&v), nullptr);
  EXPECT_EQ(v.Element, loaded);
  EXPECT_EQ(v.Kind, lv_kind::BranchMVA);
  EXPECT_EQ(v.Direction, flow >= 0 ? 1 : -1);
  EXPECT_EQ(v.ViolBus, flow >= 0 ? loaded->GetFromBus() : loaded->GetToBus());
  EXPECT_NEAR(v.Value, std::fabs(flow) * sb, 1e-3);
  EXPECT_NEAR(v.Limit, std::fabs(flow) * 0.9 * sb, 1e-3);
  EXPECT_TRUE(v.HasBaseCaseValue());
  EXPECT_FALSE(v.IncludeAlways());
  // The record takes the chain over and enters the violation in the branch's list.
  record.TakeViolations(*ps_, chain.Chain());
  EXPECT_TRUE(chain.Chain().Empty());
  EXPECT_EQ(record.NBranchViol, 1);
  EXPECT_EQ(loaded->ViolationList()->FindByContingency(&record)->Violation, record.ViolationChain.Head());

  // Ignoring what the base case violates already: kept only where the base flow is within
  // the limit; measured at the end given, with the base-case magnitude.
  TInterface* face = ps_->AddInterface(std::make_unique<TInterface>(ps_.get(), 7, "F"));
  ASSERT_NE(face, nullptr);
  TBaseCaseRule ignore;
  ignore.Mode = 0;
  TLinearViolationChain dropped(*ps_, ignore, ignore);
  dropped.BranchViolation(record, *loaded, 120, 100, loaded->GetFromBus(), -110, true);
  dropped.BranchViolation(record, *loaded, 120, 100, loaded->GetToBus(), -90, true);
  dropped.InterfaceViolation(record, *face, 50, 40, 45, true);
  dropped.InterfaceViolation(record, *face, 50, 40, 30, true);
  const std::vector<TLimitViol*> kept = dropped.Chain().Items();
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_EQ(kept[0]->Direction, -1);
  EXPECT_EQ(kept[0]->ViolBus, loaded->GetToBus());
  EXPECT_FLOAT_EQ(kept[0]->BaseCaseValue, 90.0F);
  EXPECT_EQ(kept[1]->Kind, lv_kind::Interface);
  EXPECT_EQ(kept[1]->Direction, 0);
  EXPECT_EQ(kept[1]->ViolBus, nullptr);
  EXPECT_FLOAT_EQ(kept[1]->BaseCaseValue, 30.0F);

  // While the security-constrained OPF uses its must-include list, a branch it lists for
  // the record is reported near its limit and kept always.
  auto opf = std::make_unique<TListingOPF>();
  opf->Listed = {{record.GetName(), loaded, lv_kind::BranchMVA, 1}};
  ps_->OPFState() = std::move(opf);
  ps_->SetSCOPFActive(true);
  TLinearViolationChain listed(*ps_, TBaseCaseRule{}, TBaseCaseRule{});
  EXPECT_TRUE(listed.ListedNearLimit(record, *loaded));
  EXPECT_FALSE(listed.ListedNearLimit(record, *a));
  listed.BranchViolation(record, *loaded, 99.99, 100, loaded->GetFromBus(), 50, false);
  ASSERT_EQ(listed.Chain().Count(), 1);
  EXPECT_TRUE(listed.Chain().Head()->IncludeAlways());
  ps_->SetSCOPFActive(false);
  TLinearViolationChain inactive(*ps_, TBaseCaseRule{}, TBaseCaseRule{});
  EXPECT_FALSE(inactive.ListedNearLimit(record, *loaded));
}

// The run's gathered topology (with its bridges) gives every single outage the linear form
// found by searching the case: the radial chains and parallel circuits of the 118-bus case,
// in the case as read and with a tie of two parts opened in the base case.
TEST_F(LinearScreeningTest, TheRunsTopologyGivesEveryOutageTheFormOfASearch) {
  auto compareAll = [&](int& islanding) {
    TLinearTopology topology;
    topology.Build(*ps_);
    const double key = 1.0;
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) {
      TCtgRec& record = Record({Text(b) + "OPEN"});
      TLinearContingency searched;
      TLinearContingency gathered;
      BuildLinearActions(*ps_, record, searched);
      BuildLinearActions(*ps_, record, gathered, key, &topology);
      SCOPED_TRACE(Text(b));
      EXPECT_EQ(gathered.SwitchedBranches, searched.SwitchedBranches);
      EXPECT_EQ(gathered.IsolatedBuses, searched.IsolatedBuses);
      EXPECT_EQ(gathered.StatusChangedBranches, searched.StatusChangedBranches);
      EXPECT_EQ(gathered.InjectionChange, searched.InjectionChange);
      EXPECT_EQ(gathered.LoadMW, searched.LoadMW);
      EXPECT_EQ(gathered.GenMW, searched.GenMW);
      EXPECT_EQ(gathered.HasEffect, searched.HasEffect);
      if (!searched.IsolatedBuses.empty()) ++islanding;
    }
  };
  int islanding = 0;
  compareAll(islanding);
  EXPECT_GT(islanding, 5);
  // Buses 9 and 10 hang on 8-9; with 8-30 open in the base case, the transformer from bus 5
  // alone carries 8, 9 and 10.
  TTRLine* tie = Branch(8, 30);
  ASSERT_NE(tie, nullptr);
  tie->SetStatus(0);
  DCFlows(*ps_);
  islanding = 0;
  compareAll(islanding);
  EXPECT_GT(islanding, 5);
}

}  // namespace linear_screening_test
}  // namespace ky
