/*
 * Checks what a branch reports about its own loading on a four-bus ring: flows, losses, ratings,
 * overloads, voltage and DC sensitivities, the report line and monitoring. The shared fixture
 * builds the ring afresh for each test, and the tests then alter voltages, status or ratings in
 * place. Expected values come from an independent route where there is one, such as Y-bus rows,
 * finite differences or closed formulas, and otherwise from ComputeFlowAtBus, which works from the
 * present voltages. Several tests turn on stored flows: who writes them, when they may be reused
 * and what makes them stale. Output variables often start at a value the call must overwrite, so
 * an untouched output fails.
 */
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/branches/LineShunts.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/groups/Zone.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace tr_line_flows_test {

using Cx = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// Four buses at distinct voltages; a line 1-2 with line shunts, a phase-shifting
// transformer 2-3 with magnetizing admittance, a line 3-4 and a line 4-1 (100 MVA base).
class BranchFlowTest : public ::testing::Test {
 protected:
  // Buses go in before branches because Add looks its ends up by number. The angles in a are
  // radians, as the solved state uses, while the bus constructor is handed degrees: -0.07 becomes
  // about -4.01.
  void SetUp() override {
    const double v[] = {1.04, 0.98, 1.01, 0.96};
    const double a[] = {0.0, -0.07, 0.04, -0.12};
    for (int n = 1; n <= 4; ++n) {
      std::string name = "Bus";
      name += std::to_string(n);
      ps_.InsertBus(new TBus(&ps_, name, n, 1, 1, KyBusTypeLoad, v[n - 1],
                             a[n - 1] * 180 / kPi, 138.0F, 0, 0),
                    true);
    }
    // The sensitivity tests depend on bus 1 being the slack bus. The shunt on bus 4 gives the
    // Y-bus test a bus whose own consumption is not zero.
    Bus(1)->SetBusType(KyBusTypeSlack);
    Bus(4)->SetShuntGValue(0.01F);
    Bus(4)->SetShuntBValue(0.15F);
    l12_ = Add(1, 2, 0.01, 0.1, 0.02);
    // Both line shunts have G 0.1, but B is 0.2 at one end and -0.1 at the other, so mixing up the
    // ends or the signs shows in the reactive results.
    l12_->LineShunts().push_back(std::make_unique<TLineShunts>(l12_, 0.1F, 0.2F, true, 1, "1"));
    l12_->LineShunts().push_back(std::make_unique<TLineShunts>(l12_, 0.1F, -0.1F, false, 1, "1"));
    // An off-nominal tap together with a phase shift makes the two mutual admittances differ, so a
    // swap of from and to end cannot cancel out.
    xf23_ = Add(2, 3, 0.002, 0.05, 0);
    xf23_->SetIsTransformer(true);
    xf23_->SetXFType(KyXFTypePhase);
    xf23_->SetTap(1.02);
    xf23_->SetPhase(-8);
    xf23_->SetMagnetizingAdmittance(0.003, -0.02);
    l34_ = Add(3, 4, 0.02, 0.2, 0.05);
    l41_ = Add(4, 1, 0.015, 0.12, 0.03);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  // The new branch is handed to ps_ and the fixture never deletes it. A refused insertion is
  // recorded as a failure, yet the pointer is still returned.
  TTRLine* Add(int from, int to, double r, double x, double b) {
    auto* line = new TTRLine(Bus(from), Bus(to), "1", 1, KyBranchDeviceLine);
    line->SetR(r);
    line->SetX(x);
    line->SetB(b);
    EXPECT_TRUE(ps_.InsertBranch(line));
    return line;
  }
  // The order matters: tests use position 0 for l12_ and position 1 for xf23_. Each call returns a
  // new vector, so iterators from two calls must not be mixed.
  std::vector<TTRLine*> All() const { return {l12_, xf23_, l34_, l41_}; }

  TOPFSystem ps_{"flows"};
  TTRLine* l12_ = nullptr;
  TTRLine* xf23_ = nullptr;
  TTRLine* l34_ = nullptr;
  TTRLine* l41_ = nullptr;
};

// Power balance at a bus: what the Y-bus row says is injected must equal the branch flows leaving
// the bus plus the bus shunt's consumption.
TEST_F(BranchFlowTest, FlowsAgreeWithTheYBusRowsAndLossesAreTheSumOfBothEnds) {
  auto yBus = TYBus::BuildFromCase(ps_);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const TBus* bus = Bus(i);
    const Cx vi(bus->GetBusE(), bus->GetBusF());
    Cx current;
    // Row i times the voltage vector gives the current injected at bus i. Rows and columns are
    // looked up by table position but buses by number; the two agree because buses 1 to 4 were
    // inserted in that order.
    for (const TYBusEntry* e : yBus->Entries(i)) {
      const TBus* other = ps_.GetBus(e->Column);
      current += Cx(e->G, e->B) * Cx(other->GetBusE(), other->GetBusF());
    }
    const Cx injected = vi * std::conj(current);
    // Branch flows leaving the bus plus what the bus's own shunt consumes.
    Cx sum = std::norm(vi) * Cx(bus->GetShuntG(), -bus->GetShuntB());
    // The two branches that do not touch this bus are asked as well and must add nothing, so p and
    // q start from zero for each branch.
    for (TTRLine* line : All()) {
      double p = 0;
      double q = 0;
      line->GetFlowAtBus(bus, p, false, false, q);
      sum += Cx(p, q);
    }
    EXPECT_NEAR(sum.real(), injected.real(), 1e-12);
    EXPECT_NEAR(sum.imag(), injected.imag(), 1e-12);
  }
  for (TTRLine* line : All()) {
    double pl = 0;
    double ql = 0;
    // The last argument includes the line shunts. It has to be set here, because the end flows on
    // the other side of the comparison contain them.
    line->GetLosses(pl, ql, false, true);
    EXPECT_NEAR(pl, line->GetMWFlowAtBus(line->GetFromBus(), false) +
                        line->GetMWFlowAtBus(line->GetToBus(), false),
                1e-14);
    EXPECT_NEAR(ql, line->GetMvarFlowAtBus(line->GetFromBus(), false) +
                        line->GetMvarFlowAtBus(line->GetToBus(), false),
                1e-14);
    // Each branch has a positive R and carries a flow, so a loss of zero or less would mean a sign
    // error at one end.
    EXPECT_GT(pl, 0);
  }
}

TEST_F(BranchFlowTest, LossesLeaveOutLineShuntsUnlessAsked) {
  // With both magnitudes at 1.0 the shunt powers equal their G and B directly. The angle of 0.05
  // keeps a series loss in both results, which the subtraction removes.
  for (int n = 1; n <= 2; ++n) Bus(n)->SetVoltPolar(1.0, n == 1 ? 0.05 : 0.0);
  double withShunts = 0;
  double q1 = 0;
  double without = 0;
  double q2 = 0;
  l12_->GetLosses(withShunts, q1, false, true);
  l12_->GetLosses(without, q2, false, false);
  // 10 MW of line shunt at each end at 1.0 per unit.
  EXPECT_NEAR(withShunts - without, 0.2, 1e-7);
  // The order is reversed against the MW check because positive B produces Mvar: including the
  // shunts lowers the reactive loss by the net B, 0.2 - 0.1 = 0.1.
  EXPECT_NEAR(q2 - q1, 0.2 - 0.1, 1e-7);
  // Starts at 1 so that the zero below proves the DC case writes its result.
  double dcLoss = 1;
  l12_->GetLosses(dcLoss, q1, true, true);
  EXPECT_EQ(dcLoss, 0);
}

// The stored flows, the larger end flow and the limiting flows, which take both ends at once,
// equal the flow computed at each end on its own, to the last bit: for every branch closed,
// and closed at its from or its to end only.
TEST_F(BranchFlowTest, BothEndsTakenAtOnceEqualEachEndOnItsOwn) {
  for (const std::uint8_t status : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}})
    for (TTRLine* line : All()) {
      line->SetStatus(status);
      line->SetStateFlag(KyBranchStateStatusSwitched, false);
      // The KyFlow constants index this array. The literal indices below rely on the from end
      // holding 0 (MW) and 2 (Mvar), and the to end 1 and 3.
      std::array<double, 4> each{};
      line->ComputeFlowAtBus(line->GetFromBus(), each[KyFlowMWFrom], false, each[KyFlowMvarFrom]);
      line->ComputeFlowAtBus(line->GetToBus(), each[KyFlowMWTo], false, each[KyFlowMvarTo]);
      // Written as the root of a sum of squares on purpose: the checks ask for equality to the
      // last bit, and std::hypot may round differently.
      const double mvaFrom = std::sqrt(each[0] * each[0] + each[2] * each[2]);
      const double mvaTo = std::sqrt(each[1] * each[1] + each[3] * each[3]);
      const std::string where = line->GetFromBus()->GetName() + " status " + std::to_string(status);
      line->UpdateStoredFlows(false);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(line->GetStoredFlow(k), each[static_cast<std::size_t>(k)]) << where << " " << k;
      // Wiping the stored flows shows that GetMaxMVAFlow fills them again itself and does not
      // merely return the larger end.
      line->StoredFlows() = {};
      EXPECT_EQ(line->GetMaxMVAFlow(false), std::max(mvaFrom, mvaTo)) << where;
      for (int k = 0; k < 4; ++k) EXPECT_EQ(line->GetStoredFlow(k), each[static_cast<std::size_t>(k)]) << where << " " << k;
      bool inMVA = false;
      double limit = 0;
      double atTo = 0;
      double atFrom = 0;
      line->GetLimitingFlow(false, false, inMVA, limit, atTo, atFrom, 1, 1);
      // Limiting flows come back in display units, so the per-unit values are scaled by the
      // display base before the exact comparison.
      EXPECT_EQ(atFrom, mvaFrom * GetDisplaySBase()) << where;
      EXPECT_EQ(atTo, mvaTo * GetDisplaySBase()) << where;
      line->SetStatus(1);
    }
}

// Inside a flow-reuse scope the MVA questions answer the flows first computed there; stored
// flows written any other way (a DC question here) are computed afresh, and after the scope
// every question follows the voltages again.
TEST_F(BranchFlowTest, AReuseScopeAnswersTheFlowsComputedInItAndNothingElse) {
  // The reference answer: ComputeFlowAtBus must follow the present voltages even while a reuse
  // scope is open, otherwise these comparisons would prove nothing.
  auto afresh = [](TTRLine* line) {
    double p = 0;
    double q = 0;
    double mva = 0;
    for (const TBus* end : {line->GetFromBus(), line->GetToBus()}) {
      line->ComputeFlowAtBus(end, p, false, q);
      mva = std::max(mva, std::sqrt(p * p + q * q));
    }
    return mva;
  };
  std::vector<double> before;
  for (TTRLine* line : All()) before.push_back(line->GetMaxMVAFlow(false));
  const double v2 = Bus(2)->GetVoltPU();
  {
    const TBranchFlowReuseScope scope(ps_);
    // The first round of questions inside the scope fixes the answers. The second round, after bus
    // 2 has been raised by 0.05, must still return the old ones.
    for (std::size_t k = 0; k < All().size(); ++k) EXPECT_EQ(All()[k]->GetMaxMVAFlow(false), before[k]) << k;
    Bus(2)->SetVoltPolar(v2 + 0.05, Bus(2)->GetAngleRad());
    for (std::size_t k = 0; k < All().size(); ++k) EXPECT_EQ(All()[k]->GetMaxMVAFlow(false), before[k]) << k;
    // The result is ignored; the call matters because its DC answer replaces the stored flows of
    // l12_. The next MVA question may then neither return DC values nor the earlier MVA.
    l12_->GetMWFlowAtBus(Bus(1), true);
    EXPECT_EQ(l12_->GetMaxMVAFlow(false), afresh(l12_));
    // Guards the check before it: had the voltage change not moved this flow, a reused answer and
    // a fresh one would look alike.
    EXPECT_NE(l12_->GetMaxMVAFlow(false), before[0]);
  }
  for (TTRLine* line : All()) EXPECT_EQ(line->GetMaxMVAFlow(false), afresh(line)) << line->GetFromBus()->GetName();
  // xf23_ ends at bus 2, so its flow must have moved with the voltage once the scope closed.
  EXPECT_NE(xf23_->GetMaxMVAFlow(false), before[1]);
  Bus(2)->SetVoltPolar(v2, Bus(2)->GetAngleRad());
}

// The flows a solution's walk stored answer a later reuse scope only while what they were
// worked out from stands: after each change below, every answer is the flow computed afresh.
TEST_F(BranchFlowTest, ASolutionWalksFlowsAnswerNoScopeAfterTheirInputsChange) {
  auto afresh = [](TTRLine* line) {
    double mva = 0;
    for (const TBus* end : {line->GetFromBus(), line->GetToBus()}) {
      double p = 0;
      double q = 0;
      line->ComputeFlowAtBus(end, p, false, q);
      mva = std::max(mva, std::sqrt(p * p + q * q));
    }
    return mva;
  };
  struct Row {
    const char* change;
    std::function<TTRLine*()> apply;  // the branch whose flows it changes
  };
  // The changes are not undone between rows. Each row walks the branches again first, so it starts
  // from flows that match the state left by the row before.
  const std::vector<Row> rows = {
      {"a bus voltage written",
       [this] {
         Bus(2)->SetVoltPolar(Bus(2)->GetVoltPU() + 0.05, Bus(2)->GetAngleRad());
         return l12_;
       }},
      {"a branch's Y-bus values changed",
       [this] {
         // Writing R is followed by an explicit notice that Y-bus values changed; the row covers
         // the two together.
         l34_->SetR(0.05);
         NoteYBusEntriesChanged();
         return l34_;
       }},
      {"a branch's end moved",
       [this] {
         // The branch now runs from bus 2 to bus 1 beside l12_, which joins the same buses as
         // circuit 1, hence the circuit id 2.
         EXPECT_TRUE(ps_.MoveBranchEnds(l41_, Bus(2), Bus(1), "2"));
         return l41_;
       }},
  };
  for (const Row& row : rows) {
    std::vector<double> walked;
    {
      // The walk lives in its own block so that it has ended before the change is applied and
      // before the reuse scope opens.
      const TSolvedFlowWalk walk(ps_);
      for (TTRLine* line : All()) {
        line->UpdateStoredFlows(false, walk);
        // Keeps the flow as it was during the walk, which is the answer a wrongly reused value
        // would give later.
        walked.push_back(afresh(line));
      }
    }
    TTRLine* changed = row.apply();
    const TBranchFlowReuseScope scope(ps_);
    for (TTRLine* line : All()) EXPECT_EQ(line->GetMaxMVAFlow(false), afresh(line)) << row.change;
    // One copy is kept because begin and end must belong to the same vector. The position found
    // links the changed branch to its entry in walked.
    const std::vector<TTRLine*> all = All();
    const auto at = static_cast<std::size_t>(std::find(all.begin(), all.end(), changed) - all.begin());
    // Shows that the change had an effect; without it the loop above could pass on stale flows.
    EXPECT_NE(changed->GetMaxMVAFlow(false), walked[at]) << row.change;
  }
}

TEST_F(BranchFlowTest, OpenBranchReportsZeroUnlessForced) {
  // Status 0 opens the line. Both outputs start at 1, so the zeros must have been written by the
  // call.
  l34_->SetStatus(0);
  double p = 1;
  double q = 1;
  l34_->GetFlowAtBus(Bus(3), p, false, false, q);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(q, 0);
  // The third argument forces the flow the line would carry if closed, so it must match the flow
  // computed after closing it for real.
  l34_->GetFlowAtBus(Bus(3), p, true, false, q);
  l34_->SetStatus(1);
  double pc = 0;
  double qc = 0;
  l34_->ComputeFlowAtBus(Bus(3), pc, false, qc);
  EXPECT_DOUBLE_EQ(p, pc);
  EXPECT_DOUBLE_EQ(q, qc);
  EXPECT_NE(p, 0);
  // Open flow from the angles alone.
  l34_->SetStatus(0);
  // Lossless formula from bus 3 to bus 4, with R and charging ignored: sin(0.04 + 0.12) * 1.01 *
  // 0.96 / 0.2 is about 0.772.
  const double expect = std::sin(Bus(3)->GetAngleRad() - Bus(4)->GetAngleRad()) *
                        Bus(4)->GetVoltPU() * Bus(3)->GetVoltPU() / l34_->GetX();
  EXPECT_DOUBLE_EQ(l34_->GetMWFlowAtBusAnyStatus(Bus(3), false), expect);
  l34_->UpdateStoredFlows(false);
  EXPECT_EQ(l34_->GetStoredFlow(KyFlowMWFrom), 0);
  EXPECT_EQ(l34_->GetCurrentPU(Bus(3), false), 0);
}

TEST_F(BranchFlowTest, DCFlowWrapsTheAngleDifferenceIntoOneTurn) {
  // A non-zero G gives the DC flow its constant part: half of G is added at each end. The variable
  // b below holds this G.
  l34_->SetG(0.004);
  const double x = l34_->GetDCReactance();
  const double b = l34_->GetG();
  struct Row {
    double diff;
    double expect;
  };
  // An angle difference beyond one turn must give the same flow as its remainder: 2 pi + 0.1
  // counts as 0.1, while -0.3 stays as it is.
  for (const Row& row : {Row{0.1, 0.1}, Row{2 * kPi + 0.1, 0.1}, Row{-(2 * kPi + 0.1), -0.1},
                         Row{-0.3, -0.3}}) {
    Bus(3)->SetVoltPolar(1.0, row.diff);
    Bus(4)->SetVoltPolar(1.0, 0.0);
    double p = 0;
    double q = 1;
    l34_->ComputeFlowAtBus(Bus(3), p, true, q);
    // With x at 0.2 and a difference of 0.1 the from end reads 0.5 + 0.002. At the other end the
    // angle term changes sign but the G term does not, so the two ends add up to G.
    EXPECT_NEAR(p, row.expect / x + b / 2, 1e-9) << row.diff;
    EXPECT_EQ(q, 0);
    l34_->ComputeFlowAtBus(Bus(4), p, true, q);
    EXPECT_NEAR(p, -row.expect / x + b / 2, 1e-9) << row.diff;
  }
}

TEST_F(BranchFlowTest, AmpsRatingAndLoading) {
  // A rating of 1.0 per unit makes the expected numbers plain: percent loading is the per-unit MVA
  // times 100.
  l34_->SetRatingMVA(1, 1.0);
  EXPECT_TRUE(l34_->UsesAmpsRating(0));
  EXPECT_FALSE(l34_->UsesAmpsRating(1));
  EXPECT_FALSE(xf23_->UsesAmpsRating(0));
  // 100 MVA at 138 kV: 100000 / (sqrt(3) * 138) is 418.37 A.
  EXPECT_NEAR(l34_->GetRatingInDisplayUnits(1, 0), 418.37, 0.005);
  EXPECT_NEAR(l34_->GetAmpsPerUnit(Bus(3)), 100 / (std::sqrt(3.0) * 138) * 1000, 1e-9);
  const double mva = l34_->GetMVAFlowAtBus(Bus(3), false);
  EXPECT_NEAR(l34_->GetPercentLoadingAtBus(Bus(3), 1, false), mva * 100, 1e-9);
  // Rating 2 has not been set by this test; the loading must then be 0 and not a division by zero.
  EXPECT_EQ(l34_->GetPercentLoadingAtBus(Bus(3), 2, false), 0);
  // Amps follow MVA divided by voltage, so at 1.01 per unit the current is about 1 % lower than
  // the MVA alone suggests.
  EXPECT_NEAR(l34_->GetAmps(Bus(3), false),
              l34_->GetAmpsPerUnit(Bus(3)) * mva / Bus(3)->GetVoltPU(), 1e-9);
  EXPECT_NEAR(l34_->GetMaxMVAFlow(false),
              std::max(mva, l34_->GetMVAFlowAtBus(Bus(4), false)), 1e-15);
}

TEST_F(BranchFlowTest, FlowLimitCheckByEndRule) {
  // 0.001 per unit is 0.1 MVA on the 100 MVA base, the limit expected back below. The two end
  // flows are scaled by 100 for the same reason.
  xf23_->SetRatingMVA(1, 0.001);  // far below the flow
  const double from = xf23_->GetMVAFlowAtBus(Bus(2), false) * 100;
  const double to = xf23_->GetMVAFlowAtBus(Bus(3), false) * 100;
  TBus* bus = nullptr;
  double limit = 0;
  double flow = 0;
  bool amps = true;
  EXPECT_TRUE(xf23_->CheckFlowLimit(0, false, bus, limit, flow, amps, 1.0, 1, 0, 0));
  EXPECT_FALSE(amps);
  EXPECT_NEAR(limit, 0.1, 1e-6);
  // On a tie the from bus is expected, hence >= in place of >.
  EXPECT_EQ(bus, from >= to ? Bus(2) : Bus(3));
  EXPECT_DOUBLE_EQ(flow, std::max(from, to));
  // The argument after the rating number is the end rule: 0 judges the larger end flow and 1 the
  // smaller.
  EXPECT_TRUE(xf23_->CheckFlowLimit(0, false, bus, limit, flow, amps, 1.0, 1, 1, 0));
  EXPECT_DOUBLE_EQ(flow, std::min(from, to));
  // Rule 2 reports no violation although even the smaller end is above the limit. The next call
  // returns to rule 0 but asks for rating 3, which has no limit set here.
  EXPECT_FALSE(xf23_->CheckFlowLimit(0, false, bus, limit, flow, amps, 1.0, 1, 2, 0));
  EXPECT_FALSE(xf23_->CheckFlowLimit(0, false, bus, limit, flow, amps, 1.0, 3, 0, 0));
}

TEST_F(BranchFlowTest, OverloadAccumulatesAndResets) {
  // Rating so that the from end is loaded to 150 %.
  const double mva = l12_->GetMVAFlowAtBus(Bus(1), false);
  // At 150 % the excess is 0.5 of the rating, and each step adds excess times duration: ten steps
  // of 1.0 give 5.0, not yet enough to trip.
  l12_->SetRatingMVA(1, mva / 1.5);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(l12_->AccumulateOverload(1, false, 1.0));
  EXPECT_NEAR(l12_->GetOverloadAccumulator(), 5.0, 1e-4);
  // One long step adds about 0.5 * 2000 = 1000, which carries the total past the trip level.
  EXPECT_TRUE(l12_->AccumulateOverload(1, false, 2000.0));
  l12_->SetRatingMVA(1, mva);  // exactly 100 %
  // Without an excess the accumulator goes back to zero at once; it does not keep or slowly lose
  // the earlier sum.
  EXPECT_FALSE(l12_->AccumulateOverload(1, false, 1.0));
  EXPECT_EQ(l12_->GetOverloadAccumulator(), 0);
}

TEST_F(BranchFlowTest, ExternalSystemByMode) {
  Bus(1)->SetExternal(true);
  struct Row {
    int mode;
    bool oneEnd;
    bool bothEnds;
  };
  // Bus 1, the from end, stays external throughout and bus 2 is switched. Mode 1 needs both ends,
  // modes 0 and 2 accept bus 1 alone, and mode 3 never matches.
  for (const Row& r : {Row{0, true, true}, Row{1, false, true}, Row{2, true, true},
                       Row{3, false, false}}) {
    Bus(2)->SetExternal(false);
    EXPECT_EQ(l12_->IsInExternalSystem(r.mode), r.oneEnd) << r.mode;
    Bus(2)->SetExternal(true);
    EXPECT_EQ(l12_->IsInExternalSystem(r.mode), r.bothEnds) << r.mode;
  }
}

// Compares the analytic derivatives with central differences for each pairing of flow end, varied
// end and kind of voltage change, on a plain line and on the phase shifter.
TEST_F(BranchFlowTest, VoltageSensitivitiesMatchFiniteDifferences) {
  const double h = 1e-6;
  for (TTRLine* line : {l12_, xf23_}) {
    for (TBus* flowBus : {line->GetFromBus(), line->GetToBus()}) {
      for (TBus* varBus : {line->GetFromBus(), line->GetToBus()}) {
        for (int kind : {TTRLine::KyFlowSensMagnitude, TTRLine::KyFlowSensAngle}) {
          double dP = 0;
          double dQ = 0;
          // The reactive result comes before the active one in this call, unlike ComputeFlowAtBus,
          // which fills p first.
          line->GetFlowVoltageSensitivity(flowBus, varBus, false, dQ, dP, false, kind);
          const double v = varBus->GetVoltPU();
          const double a = varBus->GetAngleRad();
          // Evaluates the flow with one terminal voltage shifted and leaves the shift in place.
          // The caller must restore v and a before it reads anything else.
          auto at = [&](double delta) {
            if (kind == TTRLine::KyFlowSensMagnitude)
              varBus->SetVoltPolar(v + delta, a);
            else
              varBus->SetVoltPolar(v, a + delta);
            double p = 0;
            double q = 0;
            line->ComputeFlowAtBus(flowBus, p, false, q);
            return std::array<double, 2>{p, q};
          };
          const auto up = at(h);
          const auto down = at(-h);
          varBus->SetVoltPolar(v, a);
          EXPECT_NEAR(dP, (up[0] - down[0]) / (2 * h), 1e-6);
          EXPECT_NEAR(dQ, (up[1] - down[1]) / (2 * h), 1e-6);
          // MVA sensitivity from the chain rule.
          double p = 0;
          double q = 0;
          line->ComputeFlowAtBus(flowBus, p, false, q);
          // S = sqrt(P^2 + Q^2) gives dS = (P dP + Q dQ) / S: with P = 3, Q = 4, dP = 1 and dQ = 0
          // the result is 0.6.
          EXPECT_NEAR(line->GetMVAFlowSensitivity(flowBus, varBus, false, false, kind),
                      (p * dP + q * dQ) / std::hypot(p, q), 1e-9);
        }
      }
    }
  }
  // Rectangular and polar vector forms against a small step of every terminal voltage.
  TTRLine::TBusChangeVector rect(5);
  // Both vectors are indexed by the bus's table position, which starts at 1, so entry 0 stays
  // unused.
  TTRLine::TBusChangeVector polar(5);
  // Steps near 1e-7 keep the neglected second-order terms, about 1e-13 times the admittance, below
  // the tolerance of 1e-11.
  const double de[] = {0, 2e-7, -1e-7, 3e-7, 0};
  const double df[] = {0, -1e-7, 2e-7, 1e-7, 0};
  for (int n = 1; n <= 3; ++n) {
    rect[static_cast<std::size_t>(n)] = {de[n], df[n]};
    const TBus* b = Bus(n);
    const Cx v0(b->GetBusE(), b->GetBusF());
    const Cx v1 = v0 + Cx(de[n], df[n]);
    // The polar form holds the angle change first and the magnitude change second; the rectangular
    // form holds e and then f.
    polar[static_cast<std::size_t>(n)] = {std::arg(v1) - std::arg(v0), std::abs(v1) - std::abs(v0)};
  }
  for (TTRLine* line : {l12_, xf23_}) {
    TBus* bus = line->GetFromBus();
    double p0 = 0;
    double q0 = 0;
    line->ComputeFlowAtBus(bus, p0, false, q0);
    std::vector<std::pair<TBus*, Cx>> saved;
    for (TBus* b : {line->GetFromBus(), line->GetToBus()}) {
      saved.emplace_back(b, Cx(b->GetBusE(), b->GetBusF()));
      const auto& c = rect[static_cast<std::size_t>(b->GetTableIndex())];
      b->SetVoltRect(b->GetBusE() + c[0], b->GetBusF() + c[1]);
    }
    double p1 = 0;
    double q1 = 0;
    line->ComputeFlowAtBus(bus, p1, false, q1);
    // The voltages are put back before the sensitivities are asked for, because those must be
    // taken at the point where the step began.
    for (auto& [b, v] : saved) b->SetVoltRect(v.real(), v.imag());
    double dP = 0;
    double dQ = 0;
    line->GetFlowSensitivityFromVector(true, bus, rect, dP, dQ);
    EXPECT_NEAR(dP, p1 - p0, 1e-11);
    EXPECT_NEAR(dQ, q1 - q0, 1e-11);
    line->GetFlowSensitivityFromVectorAlt(true, bus, polar, dP, dQ);
    EXPECT_NEAR(dP, p1 - p0, 1e-11);
    EXPECT_NEAR(dQ, q1 - q0, 1e-11);
    // With the first argument cleared the active change must come back as 0 and not keep the value
    // of the previous call.
    line->GetFlowSensitivityFromVector(false, bus, rect, dP, dQ);
    EXPECT_EQ(dP, 0);
  }
}

TEST_F(BranchFlowTest, SensitivityTermsAreBothPartialsAtBothTerminals) {
  // The accumulators start at zero because the call adds to what they hold.
  std::array<double, 2> toAcc{};
  std::array<double, 2> fromAcc{};
  // From bus 1 is the slack bus: its partials are added too (a solve leaves its angle out
  // and takes its magnitude for the set point).
  l12_->AddFlowSensitivityTerms(0, true, 2.0, false, toAcc, fromAcc, false, Bus(1));
  // In each accumulator entry 0 is the angle partial and entry 1 the magnitude partial, both
  // multiplied by the weight of 2.0.
  for (const auto& [bus, acc] : {std::pair{Bus(1), fromAcc}, std::pair{Bus(2), toAcc}}) {
    double dP = 0;
    double dQ = 0;
    l12_->GetFlowVoltageSensitivity(Bus(1), bus, false, dQ, dP, false, TTRLine::KyFlowSensAngle);
    EXPECT_DOUBLE_EQ(acc[0], 2 * dP);
    l12_->GetFlowVoltageSensitivity(Bus(1), bus, false, dQ, dP, false, TTRLine::KyFlowSensMagnitude);
    EXPECT_DOUBLE_EQ(acc[1], 2 * dP);
    EXPECT_NE(acc[1], 0);
  }
  // A cleared sign flag subtracts.
  l12_->AddFlowSensitivityTerms(0, false, 2.0, false, toAcc, fromAcc, false, Bus(1));
  EXPECT_NEAR(toAcc[0], 0, 1e-12);
  EXPECT_NEAR(fromAcc[1], 0, 1e-12);
}

TEST_F(BranchFlowTest, StoredFlowsAndReportLine) {
  // Reactive power is the first argument and active power the second. The to end receives the
  // negated values, as on a lossless branch.
  l12_->SetStoredFlows(0.3, 0.5);
  EXPECT_EQ(l12_->GetStoredFlow(KyFlowMWTo), -0.5);
  EXPECT_EQ(l12_->GetStoredFlow(KyFlowMvarTo), -0.3);
  l12_->UpdateStoredFlowsIfStale(false);
  EXPECT_TRUE(l12_->GetFlowsCurrent());
  const double pf = l12_->GetStoredFlow(KyFlowMWFrom);
  double p = 0;
  double q = 0;
  l12_->ComputeFlowAtBus(Bus(1), p, false, q);
  EXPECT_DOUBLE_EQ(pf, p);
  // Writing flows by hand does not mark them stale, so the conditional update that follows must
  // leave the zeros alone.
  l12_->SetStoredFlows(0, 0);
  l12_->UpdateStoredFlowsIfStale(false);  // current: left alone
  EXPECT_EQ(l12_->GetStoredFlow(KyFlowMWFrom), 0);

  l12_->SetRatingMVA(1, 2.0);
  double rp = 0;
  double rq = 0;
  const std::string line = l12_->GetFlowReportLine(0, true, rp, rq, false);
  // Fixed columns: the tag takes 4 characters, the bus number 6 right-aligned, then a blank and
  // the name padded to 12.
  EXPECT_EQ(line.substr(0, 4), " TO ");
  EXPECT_EQ(line.substr(4, 6), "     2");
  EXPECT_EQ(line.substr(11, 12), "Bus2        ");
  EXPECT_EQ(line.size(), 4u + 6 + 1 + 12 + 1 + 2 + 8 + 8 + 8 + 4);
  // The stored flows are still zero and flagged current here, so this shows that the report takes
  // its flow from the voltages.
  EXPECT_DOUBLE_EQ(rp, p);
  const std::string xfLine = xf23_->GetFlowReportLine(0, false, rp, rq, false);
  EXPECT_NE(xfLine.find("NT "), std::string::npos);
  xf23_->SetStatus(3);
  const std::string openLine = xf23_->GetFlowReportLine(0, false, rp, rq, false);
  EXPECT_NE(openLine.find("         (Other End Open)"), std::string::npos);
}

TEST_F(BranchFlowTest, DCFlowSensitivityAndAngleChange) {
  std::int32_t index = -1;
  std::array<double, 3> c{};
  const double x = l34_->GetDCReactance();
  l34_->GetDCFlowSensitivity(Bus(3), index, 2.0, false, c);
  EXPECT_EQ(index, 0);
  // c[0] belongs to the from bus and c[1] to the to bus. The sign is opposite to the derivative of
  // the flow leaving the bus asked about, scaled by the weight of 2.
  EXPECT_NEAR(c[0], -2 / x, 1e-9);
  EXPECT_NEAR(c[1], 2 / x, 1e-9);
  // Bus 1 is the slack bus: no coefficient for its angle.
  l12_->GetDCFlowSensitivity(Bus(2), index, 1.0, false, c);
  EXPECT_EQ(c[0], 0);
  EXPECT_NEAR(c[1], -1 / l12_->GetDCReactance(), 1e-9);
  // Angle changes are indexed by bus, with entry 0 unused: 0.02 at bus 3 and -0.01 at bus 4. Less
  // the shift of 0.005 this leaves 0.025 / x, negated when seen from bus 4.
  std::vector<double> angles{0, 0, 0, 0.02, -0.01};
  EXPECT_NEAR(l34_->GetDCAngleFlowChange(1, true, 0.005, angles, Bus(3)),
              (0.02 + 0.01 - 0.005) / x, 1e-9);
  EXPECT_NEAR(l34_->GetDCAngleFlowChange(1, true, 0.005, angles, Bus(4)),
              (-0.01 - 0.02 + 0.005) / x, 1e-9);
  EXPECT_EQ(l34_->GetDCAngleFlowChange(1, false, 0.005, angles, Bus(4)), 0);
}

// Which branches are monitored: area and zone reporting, their kV ranges, status,
// bypass, the limit group and the OPF's enforcement of branch limits.
TEST_F(BranchFlowTest, MonitoringFollowsGroupsStatusAndOPFEnforcement) {
  TArea* area = Bus(1)->GetArea();
  TZone* zone = Bus(1)->GetZone();
  ASSERT_TRUE(area && zone);
  // Starting point in which the line is monitored. Each condition below is broken alone and then
  // restored, so a false result has one cause.
  EXPECT_TRUE(l12_->IsMonitored(0, false, false, false));
  EXPECT_TRUE(l12_->IsMonitored(0, false, false, true));  // limit group 1 by default

  zone->SetReportLimits(false);  // every terminal fails through its zone
  EXPECT_FALSE(l12_->IsMonitored(0, false, false, false));
  zone->SetReportLimits(true);
  area->SetReportMinKV(200);  // 138 kV lies outside the area's range
  EXPECT_FALSE(l12_->IsMonitored(0, false, false, false));
  area->SetReportMinKV(0);

  l12_->SetOpen();
  EXPECT_FALSE(l12_->IsMonitored(0, false, false, false));
  EXPECT_TRUE(l12_->IsMonitored(0, false, true, false));  // skip the energized test
  l12_->SetStatus(1);
  // The branch itself is closed here; a terminal bus out of service is enough to end monitoring.
  Bus(2)->SetBusStatus(0);
  EXPECT_FALSE(l12_->IsMonitored(0, false, false, false));
  Bus(2)->SetBusStatus(1);

  l12_->SetNotBypassed(false);
  // The energized test is skipped here, so the bypass must be ruling the branch out on its own.
  EXPECT_FALSE(l12_->IsMonitored(0, false, true, false));
  l12_->SetNotBypassed(true);

  // Modes 2 and 3 also need an area that enforces branch limits in the OPF.
  EXPECT_FALSE(l12_->IsMonitored(2, false, false, false));
  area->SetAGCStatus(KyAGCOPF);
  EXPECT_EQ(area->OPFEnforcesBranchLimits(), true);
  EXPECT_TRUE(l12_->IsMonitored(3, false, false, false));
}

}  // namespace tr_line_flows_test
}  // namespace ky
