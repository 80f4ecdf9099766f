// Linearized AC sensitivities against central finite differences of full AC power flows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/sensitivity/FlowSensitivity.h"
#include "analysis/sensitivity/LossSensitivity.h"
#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/SensitivityServices.h"
#include "analysis/sensitivity/TLR.h"
#include "analysis/sensitivity/VoltageToTransfer.h"
#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "options/SensitivityOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestCaptions.h"

namespace ky {
namespace ac_sensitivity_test {

// What a solution shows: per branch the flows at both ends, per bus the voltage, and the
// power the slack bus sends into the network.
struct TState {
  std::vector<double> PFrom, PTo, QFrom, QTo, V, Angle;
  double Slack = 0;
  double Losses = 0;
};

// Per unit of injection; small and exact in single precision.
constexpr double kStep = 1.0 / 64.0;

class ACSensitivityTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ps_ = new TPowerSystem("mp_case118_v33.raw");
    InstallPowerFlowServices(*ps_);
    int warnings = 0;
    std::string error;
    ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case118_v33.raw",
                                   nullptr, 0, *ps_, nullptr, warnings, error))
        << error;
    // Loads of constant power with values exact in single precision, so that a step
    // applied and taken back leaves them as they were.
    for (int i = 1; i <= ps_->BusCount(); ++i)
      for (TBusLoad* load : ps_->GetBus(i)->Loads()) {
      load->SetPart(KyLoadPartSMW, static_cast<float>(std::round(load->GetPart(KyLoadPartSMW) * 1024.0) / 1024.0));
      load->SetPart(KyLoadPartSMvar, static_cast<float>(std::round(load->GetPart(KyLoadPartSMvar) * 1024.0) / 1024.0));
    }
    ASSERT_TRUE(Solve());
  }
  static void TearDownTestSuite() {
    delete ps_;
    ps_ = nullptr;
  }

  // A Newton solution with every control off and a tight tolerance.
  static void SetOptions(TSolutionOptionsScope& scope) {
    auto& o = scope.Values();
    o.DisableGenMVRCheck = true;
    o.ChkAreaInt = o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
    o.DCPFMode = false;
    o.SolutionMethod = 0;
    o.ConvergenceTol = 1e-7L;
  }
  static bool Solve() {
    TSolutionOptionsScope scope;
    SetOptions(scope);
    SolvePowerFlow(*ps_);
    return ps_->GetSolutionStatus() == 0;
  }

  static TBus* SlackBus() {
    for (int i = 1; i <= ps_->BusCount(); ++i)
      if (ps_->GetBus(i)->GetBusTypeCode() == KyBusTypeSlack) return ps_->GetBus(i);
    return nullptr;
  }

  static TState Measure() {
    TState s;
    TBus* slack = SlackBus();
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) {
      double p = 0, q = 0;
      // From the branch's present parameters (the stored flows may predate a tap change).
      if (b->IsClosed()) b->ComputeFlowAtBus(b->GetFromBus(), p, false, q);
      else p = q = 0;
      s.PFrom.push_back(p);
      s.QFrom.push_back(q);
      if (b->IsClosed()) b->ComputeFlowAtBus(b->GetToBus(), p, false, q);
      else p = q = 0;
      s.PTo.push_back(p);
      s.QTo.push_back(q);
      if (b->GetFromBus() == slack) s.Slack += s.PFrom.back();
      if (b->GetToBus() == slack) s.Slack += s.PTo.back();
      s.Losses += s.PFrom.back() + s.PTo.back();
    }
    for (int i = 1; i <= ps_->BusCount(); ++i) {
      s.V.push_back(ps_->GetBus(i)->GetVoltPU());
      s.Angle.push_back(ps_->GetBus(i)->GetAngleRad());
    }
    return s;
  }

  // The load of a load bus whose constant-power part takes the steps.
  static TBusLoad* LoadOf(TBus* bus) {
    for (TBusLoad* load : bus->Loads())
      if (load->IsInService()) return load;
    return nullptr;
  }

  // d(state) / d(injection at the bus) by central differences: real (P) or reactive (Q)
  // injection, the slack taking up the balance.
  static TState Response(TBus* bus, bool real) {
    TBusLoad* load = LoadOf(bus);
    EXPECT_NE(load, nullptr);
    const int part = real ? KyLoadPartSMW : KyLoadPartSMvar;
    const float base = load->GetPart(part);
    load->SetPart(part, static_cast<float>(base - kStep));
    EXPECT_TRUE(Solve());
    const TState up = Measure();
    load->SetPart(part, static_cast<float>(base + kStep));
    EXPECT_TRUE(Solve());
    const TState down = Measure();
    load->SetPart(part, base);
    EXPECT_TRUE(Solve());
    return Difference(up, down, 2 * kStep);
  }

  // (Up - Down) / Step of every quantity of the two states.
  static TState Difference(const TState& up, const TState& down, double step) {
    auto diff = [step](const std::vector<double>& a, const std::vector<double>& b) {
      std::vector<double> d(a.size());
      for (std::size_t i = 0; i < a.size(); ++i) d[i] = (a[i] - b[i]) / step;
      return d;
    };
    TState d;
    d.PFrom = diff(up.PFrom, down.PFrom);
    d.PTo = diff(up.PTo, down.PTo);
    d.QFrom = diff(up.QFrom, down.QFrom);
    d.QTo = diff(up.QTo, down.QTo);
    d.V = diff(up.V, down.V);
    d.Angle = diff(up.Angle, down.Angle);
    d.Slack = (up.Slack - down.Slack) / step;
    d.Losses = (up.Losses - down.Losses) / step;
    return d;
  }

  // Response, kept per bus and kind for the suite.
  static const TState& Cached(TBus* bus, bool real) {
    static std::map<std::pair<const TBus*, bool>, TState> cache;
    const auto key = std::make_pair(static_cast<const TBus*>(bus), real);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, Response(bus, real)).first;
    return it->second;
  }

  // Every sixth load bus: a spread of injection points for the flow and voltage checks.
  static std::vector<TBus*> SampleBuses() {
    std::vector<TBus*> all = LoadBuses();
    std::vector<TBus*> some;
    for (std::size_t i = 0; i < all.size(); i += 6) some.push_back(all[i]);
    return some;
  }

  // Load buses with a load, by table position.
  static std::vector<TBus*> LoadBuses() {
    std::vector<TBus*> buses;
    for (int i = 1; i <= ps_->BusCount(); ++i) {
      TBus* bus = ps_->GetBus(i);
      if (bus->GetBusTypeCode() == KyBusTypeLoad && LoadOf(bus)) buses.push_back(bus);
    }
    return buses;
  }

  // The buses whose real injection a flowgate's checks step: its terminals that have a load
  // and are no slack, and a spread of load buses.
  static std::vector<TBus*> InjectionBuses(const TTRLine* gate) {
    std::vector<TBus*> buses = SampleBuses();
    for (TBus* bus : {gate->GetFromBus(), gate->GetToBus()})
      if (bus->GetBusTypeCode() != KyBusTypeSlack && LoadOf(bus) &&
          std::find(buses.begin(), buses.end(), bus) == buses.end())
        buses.push_back(bus);
    return buses;
  }

  // What Measure gives on the states solved with the voltage set point of the bus's units a
  // step above and below its own (the set points are singles: the step is what they take),
  // and that step: central differences.
  template <class TValue>
  static std::tuple<TValue, TValue, double> AroundSetPoint(TBus* bus, const std::function<TValue()>& measure) {
    std::vector<TGen*> units;
    for (TGen* g : bus->Generators())
      if (g->IsOnline(false)) units.push_back(g);
    EXPECT_FALSE(units.empty());
    if (units.empty()) return {};
    const float base = units.front()->GetVoltSetpoint();
    const float up = base + 1.0F / 2048;
    const float down = base - 1.0F / 2048;
    auto at = [&](float v) {
      for (TGen* g : units) g->SetVoltSetpoint(v);
      EXPECT_TRUE(Solve());
      return measure();
    };
    TValue a = at(up);
    TValue b = at(down);
    at(base);
    return {std::move(a), std::move(b), static_cast<double>(up) - static_cast<double>(down)};
  }
  // d(state) / d(voltage set point of the bus's units).
  static TState SetPointResponse(TBus* bus) {
    const auto [a, b, step] = AroundSetPoint<TState>(bus, Measure);
    return Difference(a, b, step);
  }
  // d(quantity) / d(voltage set point of the bus's units), the quantity measured by Measure on
  // each solved state.
  static double SetPointDerivative(TBus* bus, const std::function<double()>& measure) {
    const auto [a, b, step] = AroundSetPoint<double>(bus, measure);
    return (a - b) / step;
  }
  static const TState& CachedSetPoint(TBus* bus) {
    static std::map<const TBus*, TState> cache;
    auto it = cache.find(bus);
    if (it == cache.end()) it = cache.emplace(bus, SetPointResponse(bus)).first;
    return it->second;
  }

  static TPowerSystem* ps_;
};
TPowerSystem* ACSensitivityTest::ps_ = nullptr;

// The single-precision Jacobian and finite differences agree to about 1e-6.
constexpr double kTol = 1e-5;

TEST_F(ACSensitivityTest, LinearizedPTDFMatchesFiniteDifferencesWithTheBuyerAbsorbingLosses) {
  test::TProgramCaptions captions;
  const std::vector<TBus*> buses = LoadBuses();
  ASSERT_GE(buses.size(), 2U);
  TBus* seller = buses.front();
  TBus* buyer = buses.back();
  const TState ds = Response(seller, true);
  const TState db = Response(buyer, true);
  TTransactionDistributionFactor tdf(ps_);
  tdf.SetSeller(seller);

  // Bus to slack: the slack takes the transfer less the losses it causes.
  tdf.SetBuyer(nullptr);
  TPTDFOutcome r = CalculatePTDFForDirection(*ps_, tdf, KyLinearMethodAC);
  ASSERT_EQ(r.Status, KyPTDFComputed) << r.ErrorText;
  int k = 0;
  for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch(), ++k) {
    const auto i = static_cast<std::size_t>(k);
    ASSERT_NEAR(b->GetFromEndPTDF(true), ds.PFrom[i], kTol) << "branch " << k;
    ASSERT_NEAR(b->GetToEndPTDF(true), ds.PTo[i], kTol) << "branch " << k;
  }
  EXPECT_NEAR(r.SlackChange, ds.Slack, kTol);
  EXPECT_NEAR(r.TransferLossFraction, ds.Losses, kTol);
  TGen* slackGen = nullptr;
  for (TGen* g : SlackBus()->Generators())
    if (g->IsOnline(false)) slackGen = g;
  ASSERT_NE(slackGen, nullptr);
  EXPECT_NEAR(slackGen->GetPTDF(), ds.Slack, kTol);

  // Slack to bus: the slack gives what the buyer takes and the losses it causes.
  tdf.SetSeller(nullptr);
  tdf.SetBuyer(buyer);
  r = CalculatePTDFForDirection(*ps_, tdf, KyLinearMethodAC);
  ASSERT_EQ(r.Status, KyPTDFComputed) << r.ErrorText;
  EXPECT_NEAR(r.SlackChange, -db.Slack, kTol);
  EXPECT_NEAR(r.TransferLossFraction, -db.Losses, kTol);
  tdf.SetSeller(seller);

  // Bus to bus: the buyer takes G per unit sold so that the slack's output stays.
  tdf.SetBuyer(buyer);
  r = CalculatePTDFForDirection(*ps_, tdf, KyLinearMethodAC);
  ASSERT_EQ(r.Status, KyPTDFComputed) << r.ErrorText;
  const double g = -ds.Slack / -db.Slack;
  k = 0;
  for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch(), ++k) {
    const auto i = static_cast<std::size_t>(k);
    ASSERT_NEAR(b->GetFromEndPTDF(true), ds.PFrom[i] - g * db.PFrom[i], kTol) << "branch " << k;
    ASSERT_NEAR(b->GetToEndPTDF(true), ds.PTo[i] - g * db.PTo[i], kTol) << "branch " << k;
  }
  EXPECT_NEAR(r.TransferLossFraction, 1 - g, kTol);
  EXPECT_NEAR(r.TransferLossFraction, ds.Losses - g * db.Losses, kTol);
  EXPECT_NEAR(slackGen->GetPTDF(), 0.0, kTol);
}

// A closed branch between two load buses.
TTRLine* MonitoredBranch(TPowerSystem& ps, int& index) {
  index = 0;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch(), ++index)
    if (b->IsClosed() && b->GetFromBus()->GetBusTypeCode() == KyBusTypeLoad &&
        b->GetToBus()->GetBusTypeCode() == KyBusTypeLoad && index > 20)
      return b;
  return nullptr;
}

struct TFlowCase {
  bool FromTo;
  int Kind;
};
// Each end and each flow kind.
constexpr TFlowCase kFlowCases[] = {{true, KyFlowSenseMW},  {false, KyFlowSenseMW},  {true, KyFlowSenseMvar},
                                    {false, KyFlowSenseMvar}, {true, KyFlowSenseMVA}, {false, KyFlowSenseMVA}};

// The change of branch I's flow of the case's kind and end for the state change D, the state
// being Base.
double FlowChange(const TFlowCase& c, const TState& base, const TState& d, std::size_t i) {
  const double p = c.FromTo ? base.PFrom[i] : base.PTo[i];
  const double q = c.FromTo ? base.QFrom[i] : base.QTo[i];
  const double dp = c.FromTo ? d.PFrom[i] : d.PTo[i];
  const double dq = c.FromTo ? d.QFrom[i] : d.QTo[i];
  if (c.Kind == KyFlowSenseMW) return dp;
  if (c.Kind == KyFlowSenseMvar) return dq;
  return (p * dp + q * dq) / std::hypot(p, q);
}

TEST_F(ACSensitivityTest, FlowSensitivitiesAtBothEndsMatchFiniteDifferences) {
  int k = 0;
  TTRLine* branch = MonitoredBranch(*ps_, k);
  ASSERT_NE(branch, nullptr);
  const auto i = static_cast<std::size_t>(k);
  const TState base = Measure();
  for (const TFlowCase& c : kFlowCases) {
    ASSERT_TRUE(CalculateSensitivities(*ps_, branch, c.FromTo, c.Kind, false));
    EXPECT_EQ(SlackBus()->GetGenericSensP(), 0.0F);
    auto expected = [&](const TState& d) { return FlowChange(c, base, d, i); };
    for (TBus* bus : SampleBuses()) {
      EXPECT_NEAR(bus->GetGenericSensP(), expected(Cached(bus, true)), kTol)
          << "bus " << bus->GetBusNum() << " kind " << c.Kind << " from " << c.FromTo;
      EXPECT_NEAR(bus->GetGenericSensQV(), expected(Cached(bus, false)), kTol)
          << "bus " << bus->GetBusNum() << " kind " << c.Kind << " from " << c.FromTo;
    }
  }
}

// Every kind of voltage-controlled terminal (a bus holding its own voltage, a slack bus) at
// the from and at the to end of a branch, found from the buses' own equations: the flow of
// the branch, of an interface of such branches and of an interface with such a branch as its
// outage, by its sensitivity to each terminal's voltage set point (the flow's own dependence
// on the terminal's voltage included) and to real injection, and the relief factors of the
// branch and the interface, against central differences of the power flow.
TEST_F(ACSensitivityTest, SensitivitiesAtAFlowgatesOwnVoltageControlledTerminalsMatchFiniteDifferences) {
  using T = TPowerFlowEquationType;
  struct TTerminal {
    T Equation;
    bool AtFrom;
  };
  std::vector<TTRLine*> gates;
  std::vector<int> indexes;
  for (const TTerminal kind : {TTerminal{T::pfetV, true}, TTerminal{T::pfetV, false}, TTerminal{T::pfetS, true},
                               TTerminal{T::pfetS, false}}) {
    int k = 0;
    TTRLine* found = nullptr;
    for (TTRLine* b = ps_->FirstBranch(); b && !found; b = b->NextBranch(), ++k) {
      const TBus* end = kind.AtFrom ? b->GetFromBus() : b->GetToBus();
      const TBus* other = kind.AtFrom ? b->GetToBus() : b->GetFromBus();
      // (The far end of another kind, so that each case tells one terminal.)
      if (b->IsClosed() && end->GetPowerFlowEquationType() == kind.Equation &&
          other->GetPowerFlowEquationType() != kind.Equation && std::find(gates.begin(), gates.end(), b) == gates.end()) {
        found = b;
        indexes.push_back(k);
      }
    }
    ASSERT_NE(found, nullptr) << "equation " << static_cast<int>(kind.Equation) << " from " << kind.AtFrom;
    gates.push_back(found);
  }
  // And the branches 26 - 30 (a bus holding its voltage at its from end) and 69 - 70 (the
  // slack at its from end, a bus holding its voltage at its to end).
  for (const auto& [from, to] : {std::pair{26, 30}, std::pair{69, 70}}) {
    int k = 0;
    TTRLine* found = nullptr;
    for (TTRLine* b = ps_->FirstBranch(); b && !found; b = b->NextBranch(), ++k)
      if (b->GetFromBus()->GetBusNum() == from && b->GetToBus()->GetBusNum() == to) found = b;
    ASSERT_NE(found, nullptr) << from << " - " << to;
    if (std::find(gates.begin(), gates.end(), found) != gates.end()) continue;
    gates.push_back(found);
    indexes.push_back(k - 1);
  }
  // The interface of the first four branches, the third one measured at its far end (its to
  // end, negated) at half weight.
  TInterface* iface = ps_->AddInterface(std::make_unique<TInterface>(ps_, 951, "Voltage-controlled terminals"));
  for (std::size_t g = 0; g < 4; ++g)
    iface->AddElement(KyIntElemBranch, gates[g], nullptr, g == 2, true, g == 2 ? 0.5F : 1.0F);
  auto interfaceMW = [&](const TState& d) {
    double sum = 0;
    for (std::size_t g = 0; g < 4; ++g) {
      const auto i = static_cast<std::size_t>(indexes[g]);
      sum += g == 2 ? -0.5 * d.PTo[i] : d.PFrom[i];
    }
    return sum;
  };

  // The voltage-controlled buses of the case.
  std::vector<TBus*> controlled;
  for (int i = 1; i <= ps_->BusCount(); ++i) {
    TBus* bus = ps_->GetBus(i);
    const T e = bus->GetPowerFlowEquationType();
    if (e == T::pfetV || e == T::pfetS) controlled.push_back(bus);
  }

  const TState base = Measure();
  for (std::size_t g = 0; g < gates.size(); ++g) {
    TTRLine* gate = gates[g];
    const auto i = static_cast<std::size_t>(indexes[g]);
    for (const TFlowCase& c : kFlowCases) {
      SCOPED_TRACE("branch " + std::to_string(gate->GetFromBus()->GetBusNum()) + "-" +
                   std::to_string(gate->GetToBus()->GetBusNum()) + " kind " + std::to_string(c.Kind) +
                   (c.FromTo ? " from-to" : " to-from"));
      ASSERT_TRUE(CalculateSensitivities(*ps_, gate, c.FromTo, c.Kind, false));
      auto expected = [&](const TState& d) { return FlowChange(c, base, d, i); };
      double largest = 0;
      for (TBus* bus : controlled) largest = std::max(largest, std::fabs(expected(CachedSetPoint(bus))));
      ASSERT_GT(largest, 0.1);
      for (TBus* bus : controlled)
        EXPECT_NEAR(bus->GetGenericSensQV(), expected(CachedSetPoint(bus)), 1e-5 * largest) << "bus " << bus->GetBusNum();
      // The real injection (a slack's is 0: it takes the balance), at the terminals with a
      // load and at a spread of load buses.
      for (TBus* bus : {gate->GetFromBus(), gate->GetToBus()}) {
        if (bus->GetPowerFlowEquationType() == T::pfetS) {
          EXPECT_EQ(bus->GetGenericSensP(), 0.0F);
        }
      }
      for (TBus* bus : InjectionBuses(gate))
        EXPECT_NEAR(bus->GetGenericSensP(), expected(Cached(bus, true)), kTol) << "injection at bus " << bus->GetBusNum();
    }
    // The transposed solve of the relief factors takes the same gradient: a transfer from
    // each bus to the slack.
    std::string error;
    for (const bool fromTo : {true, false}) {
      ASSERT_TRUE(CalculateTLR(*ps_, false, nullptr, nullptr, false, error, fromTo, gate, KyLinearMethodAC)) << error;
      for (TBus* bus : InjectionBuses(gate))
        EXPECT_NEAR(bus->GetGenericSensP(), (fromTo ? -1.0 : 1.0) * Cached(bus, true).PFrom[i], kTol)
            << "relief, branch " << gate->GetFromBus()->GetBusNum() << "-" << gate->GetToBus()->GetBusNum()
            << ", bus " << bus->GetBusNum() << (fromTo ? " from-to" : " to-from");
    }
  }
  ASSERT_TRUE(CalculateSensitivities(*ps_, iface, true, KyFlowSenseMW, false));
  double largest = 0;
  for (TBus* bus : controlled) largest = std::max(largest, std::fabs(interfaceMW(CachedSetPoint(bus))));
  for (TBus* bus : controlled)
    EXPECT_NEAR(bus->GetGenericSensQV(), interfaceMW(CachedSetPoint(bus)), 1e-5 * largest)
        << "interface, bus " << bus->GetBusNum();
  std::vector<TBus*> injections;
  for (std::size_t g = 0; g < 4; ++g)
    for (TBus* bus : InjectionBuses(gates[g]))
      if (std::find(injections.begin(), injections.end(), bus) == injections.end()) injections.push_back(bus);
  for (TBus* bus : injections)
    EXPECT_NEAR(bus->GetGenericSensP(), interfaceMW(Cached(bus, true)), kTol) << "interface, injection at bus " << bus->GetBusNum();
  std::string error;
  ASSERT_TRUE(CalculateTLR(*ps_, false, nullptr, nullptr, false, error, true, iface, KyLinearMethodAC)) << error;
  for (TBus* bus : injections)
    EXPECT_NEAR(bus->GetGenericSensP(), -interfaceMW(Cached(bus, true)), kTol) << "interface relief, bus " << bus->GetBusNum();
  ps_->DeleteInterface(iface, false);

  // An interface whose contingent element is such a branch: the branch with a bus holding its
  // voltage at its to end monitored, the one with it at its from end out, against the
  // interface's own post-contingency flow (the monitored flow and what the outage would move
  // onto it) on each solved state.
  RegisterSensitivityServices();
  TInterface* outage = ps_->AddInterface(std::make_unique<TInterface>(ps_, 952, "Out at a voltage-controlled terminal"));
  outage->AddElement(KyIntElemBranch, gates[1], nullptr, false, true, 1.0F);
  outage->AddElement(KyIntElemBranchOpen, gates[0], nullptr, false, true, 1.0F);
  const auto monitored = static_cast<std::size_t>(indexes[1]);
  auto postContingency = [&] {
    bool firstCall = true;
    double p = 0;
    double q = 0;
    gates[1]->ComputeFlowAtBus(gates[1]->GetFromBus(), p, false, q);
    return p + outage->ComputeContingentFlows(firstCall, false);
  };
  ASSERT_TRUE(CalculateSensitivities(*ps_, outage, true, KyFlowSenseMW, false));
  std::vector<std::pair<TBus*, double>> expected;
  largest = 0;
  for (TBus* bus : controlled) {
    expected.emplace_back(bus, SetPointDerivative(bus, postContingency));
    largest = std::max(largest, std::fabs(expected.back().second));
  }
  ASSERT_GT(largest, 0.1);
  // (Without the outage it is the monitored branch's own flow.)
  double moved = 0;
  for (const auto& [bus, value] : expected) {
    EXPECT_NEAR(bus->GetGenericSensQV(), value, 1e-5 * largest) << "interface with an outage, bus " << bus->GetBusNum();
    moved = std::max(moved, std::fabs(value - CachedSetPoint(bus).PFrom[monitored]));
  }
  EXPECT_GT(moved, 0.01);
  ps_->DeleteInterface(outage, false);
}

TEST_F(ACSensitivityTest, TapAndPhaseSensitivitiesMatchFiniteDifferences) {
  int k = 0;
  TTRLine* monitored = MonitoredBranch(*ps_, k);
  TTRLine* xf = nullptr;
  int x = 0;
  for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch(), ++x)
    if (b->IsClosed() && b->XFData() && b->GetFromBus()->GetBusTypeCode() != KyBusTypeSlack &&
        b->GetToBus()->GetBusTypeCode() != KyBusTypeSlack) {
      xf = b;
      break;
    }
  ASSERT_TRUE(monitored && xf);
  const std::int16_t type = xf->GetXFType();
  const double tap = xf->GetTap();
  const double phase = xf->GetPhase();
  auto set = [&](double t, double p) {
    xf->ChangeLineParameters(ps_->GetYBus(), xf->GetNotBypassed(), false, t, p, xf->GetR(), xf->GetEnteredX(),
                             xf->GetB(), xf->GetG(), 1.0);
    EXPECT_TRUE(Solve());
    return Measure();
  };
  // The monitored branch's flow, and the transformer's own (its direct change counts too).
  for (const auto& [element, index] : {std::pair{monitored, k}, std::pair{xf, x}}) {
    const auto i = static_cast<std::size_t>(index);
    xf->SetXFType(KyXFTypeLTC);
    ASSERT_TRUE(CalculateSensitivities(*ps_, element, true, KyFlowSenseMW, false));
    const double ltc = xf->XFData()->GetLTCGenericSens();
    const double h = 1.0 / 1024;
    const double byTap = (set(tap + h, phase).PFrom[i] - set(tap - h, phase).PFrom[i]) / (2 * h);
    set(tap, phase);
    EXPECT_NEAR(ltc, byTap, kTol);
    xf->SetXFType(KyXFTypePhase);
    ASSERT_TRUE(CalculateSensitivities(*ps_, element, true, KyFlowSenseMW, false));
    const double ps = xf->XFData()->GetPSGenericSens();
    const double byPhase = (set(tap, phase + 0.25).PFrom[i] - set(tap, phase - 0.25).PFrom[i]) / 0.5;
    set(tap, phase);
    EXPECT_NEAR(ps, byPhase, kTol);
    EXPECT_GT(std::fabs(byPhase), 1e-3);
  }
  xf->SetXFType(type);
}

// The fields in the units their descriptions state, for a branch's MW flow and for a bus's
// voltage: XFPSGenericSens MW (or per-unit voltage) per degree, XFLTCGenericSens per unit of
// the flow (the MW divided by the MVA base, or per-unit voltage) per unit of tap, and
// BusgenericSensP MW per MW (or per-unit voltage per MW).
TEST_F(ACSensitivityTest, TheFieldsShowTheUnitsTheirDescriptionsState) {
  const double sb = GetSBase();
  int k = 0;
  TTRLine* monitored = MonitoredBranch(*ps_, k);
  TTRLine* xf = nullptr;
  for (TTRLine* b = ps_->FirstBranch(); b && !xf; b = b->NextBranch())
    if (b->IsClosed() && b->XFData() && b->GetFromBus()->GetBusTypeCode() == KyBusTypeLoad &&
        b->GetToBus()->GetBusTypeCode() != KyBusTypeSlack)
      xf = b;
  ASSERT_TRUE(monitored && xf);
  TBus* watched = xf->GetFromBus();
  const auto w = static_cast<std::size_t>(watched->GetTableIndex() - 1);
  const auto field = [](const TKyObject& object, std::uint16_t type) {
    bool valid = false;
    const double value = static_cast<double>(object.SGGetValue(type, 0, 0, valid));
    EXPECT_TRUE(valid) << type;
    return value;
  };
  constexpr std::uint16_t kBusgenericSensP = 270, kXFPSGenericSens = 273, kXFLTCGenericSens = 281;
  const std::int16_t type = xf->GetXFType();
  const double tap = xf->GetTap();
  const double phase = xf->GetPhase();
  // The MW of the monitored branch, or the per-unit voltage of the watched bus, at a tap and
  // a phase (degrees).
  const auto quantity = [&](bool flow, double t, double p) {
    xf->ChangeLineParameters(ps_->GetYBus(), xf->GetNotBypassed(), false, t, p, xf->GetR(), xf->GetEnteredX(),
                             xf->GetB(), xf->GetG(), 1.0);
    EXPECT_TRUE(Solve());
    const TState s = Measure();
    return flow ? s.PFrom[static_cast<std::size_t>(k)] * sb : s.V[w];
  };
  for (const bool flow : {true, false}) {
    SCOPED_TRACE(flow ? "the MW flow of a branch" : "the voltage of a bus");
    TKyObject* element = flow ? static_cast<TKyObject*>(monitored) : static_cast<TKyObject*>(watched);
    xf->SetXFType(KyXFTypeLTC);
    ASSERT_TRUE(CalculateSensitivities(*ps_, element, true, KyFlowSenseMW, false));
    const double h = 1.0 / 1024;
    const double perTap = (quantity(flow, tap + h, phase) - quantity(flow, tap - h, phase)) / (2 * h);
    quantity(flow, tap, phase);
    EXPECT_NEAR(field(*xf, kXFLTCGenericSens), flow ? perTap / sb : perTap, kTol);
    EXPECT_GT(std::fabs(perTap), 1e-3);
    xf->SetXFType(KyXFTypePhase);
    ASSERT_TRUE(CalculateSensitivities(*ps_, element, true, KyFlowSenseMW, false));
    const double perDegree = (quantity(flow, tap, phase + 0.25) - quantity(flow, tap, phase - 0.25)) / 0.5;
    quantity(flow, tap, phase);
    EXPECT_NEAR(field(*xf, kXFPSGenericSens), perDegree, flow ? kTol * sb : kTol);
    EXPECT_GT(std::fabs(perDegree), 1e-4);
    xf->SetXFType(type);
    for (TBus* bus : SampleBuses()) {
      const TState& dp = Cached(bus, true);
      // Cached is per unit of injection: per MW divides by the base.
      const double perMW = flow ? dp.PFrom[static_cast<std::size_t>(k)] : dp.V[w] / sb;
      EXPECT_NEAR(field(*bus, kBusgenericSensP), perMW, flow ? kTol : kTol / sb) << bus->GetBusNum();
    }
  }
}

// A switched shunt's sensitivity is per Mvar of its nominal output (what it gives at 1 per
// unit): a flow's change when the nominal output moves, the voltage squared taken in.
TEST_F(ACSensitivityTest, ASwitchedShuntsSensitivityIsPerMvarOfItsNominalOutput) {
  TPowerSystem ps("ieee14");
  InstallPowerFlowServices(ps);
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/ieee14_v32_andes.raw", nullptr, 0,
                                 ps, nullptr, warnings, error))
      << error;
  TSolutionOptionsScope scope;
  SetOptions(scope);
  SolvePowerFlow(ps);
  ASSERT_EQ(ps.GetSolutionStatus(), 0);
  TBus* bus = ps.GetBusByNumber(14);
  ASSERT_TRUE(bus && !bus->SwitchedShunts().empty());
  TSwitchedSHunt* shunt = bus->SwitchedShunts().front();
  TTRLine* branch = ps.FindBranch(13, 14, "1");
  ASSERT_NE(branch, nullptr);
  ASSERT_TRUE(CalculateSensitivities(ps, branch, true, KyFlowSenseMW, false));
  bool valid = false;
  const double field = static_cast<double>(shunt->SGGetValue(285, 0, 0, valid));
  ASSERT_TRUE(valid);
  const float nominal = shunt->GetNominalMvar();
  const float h = 1.0F / 256;
  const auto flowAt = [&](float mvar) {
    shunt->SetNominalMvar(mvar, &ps.SwitchedShuntTotals(), ps.GetKeepShuntTotals());
    ps.RefillYBusValues();
    SolvePowerFlow(ps);
    EXPECT_EQ(ps.GetSolutionStatus(), 0);
    double p = 0, q = 0;
    branch->ComputeFlowAtBus(branch->GetFromBus(), p, false, q);
    return p;
  };
  const double perMvar = (flowAt(nominal + h) - flowAt(nominal - h)) / (2.0 * h);
  flowAt(nominal);
  EXPECT_GT(std::fabs(perMvar), 1e-3);
  EXPECT_NEAR(field, perMvar, 1e-5);
}

TEST_F(ACSensitivityTest, VoltageMagnitudeAngleAndSelfSensitivitiesMatchFiniteDifferences) {
  const double sb = GetSBase();
  const std::vector<TBus*> buses = SampleBuses();
  TBus* watched = buses[buses.size() / 2];
  const auto w = static_cast<std::size_t>(watched->GetTableIndex() - 1);
  ASSERT_TRUE(CalculateSensitivities(*ps_, watched, true, KyFlowSenseMW, false));
  for (TBus* bus : buses) {
    const TState& dp = Cached(bus, true);
    const TState& dq = Cached(bus, false);
    EXPECT_NEAR(bus->GetGenericSensP() * sb, dp.V[w], kTol) << bus->GetBusNum();
    EXPECT_NEAR(bus->GetGenericSensQV() * sb, dq.V[w], kTol) << bus->GetBusNum();
    EXPECT_NEAR(bus->GetVoltSens(5) * sb, dp.Angle[w], kTol) << bus->GetBusNum();
    EXPECT_NEAR(bus->GetVoltSens(6) * sb, dq.Angle[w], kTol) << bus->GetBusNum();
  }
  // The ten most sensitive load buses are the ten largest self dV/dP, in order.
  std::vector<TBus*> loads;
  for (int i = 1; i <= ps_->BusCount(); ++i)
    if (ps_->GetBus(i)->GetBusTypeCode() == KyBusTypeLoad) loads.push_back(ps_->GetBus(i));
  ASSERT_TRUE(CalculateVoltageSelfSensitivitiesP(*ps_, loads, true));
  std::vector<float> all;
  for (TBus* bus : loads) all.push_back(bus->GetVoltSens(3));
  std::sort(all.begin(), all.end(), std::greater<float>());
  const auto top = TopVoltageSensitiveBuses(*ps_);
  ASSERT_EQ(top.size(), 10U);
  for (std::size_t i = 0; i < top.size(); ++i) {
    EXPECT_NEAR(top[i].second / sb, all[i], 1e-9);
    EXPECT_FLOAT_EQ(ps_->GetBus(top[i].first)->GetVoltSens(3), all[i]);
  }
  ASSERT_TRUE(CalculateVoltageSelfSensitivitiesQ(*ps_, buses, true));
  ASSERT_TRUE(CalculateVoltageSelfSensitivitiesP(*ps_, buses, true));
  for (TBus* bus : buses) {
    const auto b = static_cast<std::size_t>(bus->GetTableIndex() - 1);
    EXPECT_NEAR(bus->GetVoltSens(4) * sb, Cached(bus, false).V[b], kTol) << bus->GetBusNum();
    EXPECT_NEAR(bus->GetVoltSens(10) * sb, Cached(bus, false).Angle[b], kTol) << bus->GetBusNum();
    EXPECT_NEAR(bus->GetVoltSens(3) * sb, Cached(bus, true).V[b], kTol) << bus->GetBusNum();
    EXPECT_NEAR(bus->GetVoltSens(9) * sb, Cached(bus, true).Angle[b], kTol) << bus->GetBusNum();
  }
}

TEST_F(ACSensitivityTest, LossSensitivitiesAreTheSlackChangeOfAnInjection) {
  ASSERT_EQ(ps_->Areas().size(), 1U);
  // The island and the one area (without tie lines) give the same values.
  for (const int function : {KyLossSenseIsland, KyLossSenseArea, KyLossSenseSelectedAreas}) {
    ps_->Areas().front()->SetSelected(true);
    ASSERT_TRUE(CalculateLossSensitivities(*ps_, function, true, false));
    EXPECT_EQ(SlackBus()->GetLossSensMW(), 0.0F);
    for (TBus* bus : SampleBuses()) {
      EXPECT_NEAR(bus->GetLossSensMW(), 1 + Cached(bus, true).Slack, kTol) << bus->GetBusNum();
      EXPECT_NEAR(bus->GetLossSensMvar(), Cached(bus, false).Slack, kTol) << bus->GetBusNum();
    }
  }
  // Selected areas with none selected: every bus 0.
  ps_->Areas().front()->SetSelected(false);
  ASSERT_TRUE(CalculateLossSensitivities(*ps_, KyLossSenseSelectedAreas, true, false));
  for (TBus* bus : SampleBuses()) EXPECT_EQ(bus->GetLossSensMW(), 0.0F);
  // User-specified values stay.
  SampleBuses().front()->SetLossSens(0.25F, 0.5F);
  ASSERT_TRUE(CalculateLossSensitivities(*ps_, KyLossSenseUserSpecified, true, false));
  EXPECT_EQ(SampleBuses().front()->GetLossSensMW(), 0.25F);
}

TEST_F(ACSensitivityTest, PenaltyFactorsTakeTheBusValueThenDampByHalf) {
  TArea* area = ps_->Areas().front();
  const std::uint8_t agc = area->GetAGCStatus();
  area->SetAGCStatus(KyAGCED);
  area->SetEDUsePenaltyFactors(true);
  TGen* gen = nullptr;
  for (TGen* g : ps_->Gens())
    if (g->IsOnline(false) && g->GetBus()->GetBusTypeCode() != KyBusTypeSlack) gen = g;
  ASSERT_NE(gen, nullptr);
  TSolutionOptionsScope scope;
  scope.Values().IncludePenaltyFactors = true;
  scope.Values().LossSenseFunc = KyLossSenseArea;
  gen->SetLossSensitivity(0);
  ASSERT_TRUE(UpdatePenaltyFactors(*ps_));
  const float bus = gen->GetBus()->GetLossSensMW();
  EXPECT_NE(bus, 0.0F);
  EXPECT_EQ(gen->GetLossSensitivity(), bus);
  gen->SetLossSensitivity(0.5F);
  ASSERT_TRUE(UpdatePenaltyFactors(*ps_));
  EXPECT_FLOAT_EQ(gen->GetLossSensitivity(), (0.5F + bus) * 0.5F);
  scope.Values().IncludePenaltyFactors = false;
  ASSERT_TRUE(UpdatePenaltyFactors(*ps_));
  EXPECT_EQ(gen->GetLossSensitivity(), 0.0F);
  area->SetAGCStatus(agc);
  EXPECT_FALSE(UpdatePenaltyFactors(*ps_));
}

TEST_F(ACSensitivityTest, TLRIsTheFlowgateChangeOfATransferFromTheBusToTheReference) {
  int k = 0;
  TTRLine* branch = MonitoredBranch(*ps_, k);
  ASSERT_NE(branch, nullptr);
  const auto i = static_cast<std::size_t>(k);
  const std::vector<TBus*> buses = SampleBuses();
  TBus* reference = buses.back();
  std::string error;
  // The voltage controls read the case's factored Jacobian: what the relief leaves must not
  // pass for it.
  const double selfBefore = reference->GetSelfdVdQ();
  ASSERT_NE(selfBefore, 0.0);
  ASSERT_TRUE(CalculateTLR(*ps_, false, nullptr, nullptr, false, error, true, branch, KyLinearMethodAC)) << error;
  EXPECT_NEAR(reference->GetSelfdVdQ(), selfBefore, 1e-6);
  // The slack as reference: minus the flowgate's sensitivity; a bus reference: the
  // sensitivity there less that at the bus; the to-from direction negates.
  for (const bool fromTo : {true, false}) {
    for (TBus* ref : {static_cast<TBus*>(nullptr), reference}) {
      ASSERT_TRUE(CalculateTLR(*ps_, false, ref, nullptr, false, error, fromTo, branch, KyLinearMethodAC)) << error;
      const double atRef = ref ? Cached(ref, true).PFrom[i] : 0.0;
      const double sign = fromTo ? 1.0 : -1.0;
      for (TBus* bus : buses)
        EXPECT_NEAR(bus->GetGenericSensP(), sign * (atRef - Cached(bus, true).PFrom[i]), kTol) << bus->GetBusNum();
      EXPECT_NEAR(SlackBus()->GetGenericSensP(), sign * atRef, kTol);
    }
  }
}

TEST_F(ACSensitivityTest, VoltageToTransferMatchesFiniteDifferences) {
  test::TProgramCaptions captions;
  const double sb = GetSBase();
  const std::vector<TBus*> buses = LoadBuses();
  TBus* seller = buses.front();
  TBus* buyer = buses.back();
  const TState& ds = Cached(seller, true);
  const TState& db = Cached(buyer, true);
  bool pv = true;
  // Real power, bus to bus: the buyer takes G per unit sold, the slack's output unchanged.
  ASSERT_EQ(VoltageToTransferSensitivity(*ps_, seller, buyer, true, true, false, pv), KyVoltTransferComputed);
  EXPECT_FALSE(pv);
  const double g = ds.Slack / db.Slack;
  for (int i = 1; i <= ps_->BusCount(); ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    TBus* bus = ps_->GetBus(i);
    ASSERT_NEAR(bus->GetVoltSens(1) * sb, ds.V[k] - g * db.V[k], kTol) << i;
    ASSERT_NEAR(bus->GetVoltSens(7) * sb, ds.Angle[k] - g * db.Angle[k], kTol) << i;
  }
  // Reactive power to the slack: only the seller's step.
  const TState& dq = Cached(seller, false);
  ASSERT_EQ(VoltageToTransferSensitivity(*ps_, seller, nullptr, false, true, false, pv), KyVoltTransferComputed);
  for (int i = 1; i <= ps_->BusCount(); ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    ASSERT_NEAR(ps_->GetBus(i)->GetVoltSens(2) * sb, dq.V[k], kTol) << i;
    ASSERT_NEAR(ps_->GetBus(i)->GetVoltSens(8) * sb, dq.Angle[k], kTol) << i;
  }
  EXPECT_EQ(VoltageToTransferSensitivity(*ps_, seller, seller, true, true, false, pv), KyVoltTransferSameObject);
}

// A generator that holds its own bus's voltage.
TGen* RegulatingGen(TPowerSystem& ps) {
  for (TGen* g : ps.Gens())
    if (g->IsOnline(false) && g->GetAVR() && g->GetBus()->GetBusTypeCode() == KyBusTypeGenerator &&
        g->GetBus()->Generators().size() == 1)
      return g;
  return nullptr;
}

TEST_F(ACSensitivityTest, VoltageToTransferWithTheRegulationOffLetsTheSellersVoltageMove) {
  test::TProgramCaptions captions;
  const double sb = GetSBase();
  TGen* gen = RegulatingGen(*ps_);
  ASSERT_NE(gen, nullptr);
  TBus* bus = gen->GetBus();
  const std::vector<double> before = Measure().V;
  // The solutions of the calculation with the options of the test's own.
  TSolutionOptionsScope scope;
  SetOptions(scope);
  bool pv = false;
  // With the regulation on the seller's voltage is held, and the flag says so.
  ASSERT_EQ(VoltageToTransferSensitivity(*ps_, bus, nullptr, true, true, false, pv), KyVoltTransferComputed);
  EXPECT_TRUE(pv);
  EXPECT_EQ(bus->GetVoltSens(1), 0.0F);
  ASSERT_EQ(VoltageToTransferSensitivity(*ps_, bus, nullptr, true, true, true, pv), KyVoltTransferComputed);
  EXPECT_FALSE(pv);
  std::vector<float> computed;
  for (int i = 1; i <= ps_->BusCount(); ++i) computed.push_back(ps_->GetBus(i)->GetVoltSens(1));
  // The case is back as it was: regulation on, the same voltages.
  EXPECT_TRUE(gen->GetAVR());
  const std::vector<double> after = Measure().V;
  for (std::size_t k = 0; k < after.size(); ++k) ASSERT_NEAR(after[k], before[k], 1e-6);
  // Finite differences of the generator's output with its regulation off.
  gen->SetAVR(false);
  gen->SetMW(static_cast<float>(std::round(gen->GetMW(true) * 1024.0) / 1024.0));
  const float mw = static_cast<float>(gen->GetMW(true));
  gen->SetMW(static_cast<float>(mw + kStep));
  ASSERT_TRUE(Solve());
  const std::vector<double> up = Measure().V;
  gen->SetMW(static_cast<float>(mw - kStep));
  ASSERT_TRUE(Solve());
  const std::vector<double> down = Measure().V;
  gen->SetMW(mw);
  gen->SetAVR(true);
  ASSERT_TRUE(Solve());
  double largest = 0;
  for (std::size_t k = 0; k < up.size(); ++k) {
    const double expected = (up[k] - down[k]) / (2 * kStep);
    largest = std::max(largest, std::fabs(expected));
    ASSERT_NEAR(computed[k] * sb, expected, kTol) << k;
  }
  EXPECT_GT(largest, 1e-3);
}

}  // namespace ac_sensitivity_test
}  // namespace ky
