// Interface flows, limits, percentages, monitoring and OPF answers, and the contingent flows
// of branch-open and branch-close elements checked against dense DC power flows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "foundation/FullMatrix.h"
#include "network/interfaces/InterfaceCase.h"

namespace ky::test {
namespace interface_flows_test {

using InterfaceFlowsTest = InterfaceCaseTest;

TEST_F(InterfaceFlowsTest, WeightsDirectionsAndOffsets) {
  TInterface* i = Add("Flows");
  // The fifth argument is false, so the branch is measured from its to end, and the flow at bus 2
  // is the one to compare with.
  i->AddElement(KyIntElemBranch, l12_, nullptr, false, false, 2.0F);
  const double atTo = l12_->GetMWFlowAtBus(B(2), false);
  EXPECT_NEAR(i->GetFlow(0, false, nullptr, KyFlowMW, false, 2), 2 * atTo, 1e-6);
  i->SetFlowOffset(0.1);
  // Reversing the interface negates the whole sum, offset included. With 0.3 at bus 2 the flow
  // goes from 2 * 0.3 + 0.1 = 0.7 to -0.7.
  i->SetFromToDirection(false);
  EXPECT_NEAR(i->GetFlow(0, false, nullptr, KyFlowMW, false, 2), -(2 * atTo + 0.1), 1e-6);
  // The offset belongs to the MW flow only. Mvar changes sign with the direction but gains no
  // offset, and MVA, being a magnitude, has neither the offset nor the sign.
  EXPECT_NEAR(i->GetFlow(0, false, nullptr, KyFlowMvar, false, 2),
              -2 * l12_->GetMvarFlowAtBus(B(2), false), 1e-6);
  EXPECT_NEAR(i->GetFlow(0, false, nullptr, KyFlowMVA, false, 2),
              2 * l12_->GetMVAFlowAtBus(B(2), false), 1e-6);
}

// A flow in MW, whether both directions are monitored, and the percentage of a 100 MW limit that
// should result.
struct TPercentRow {
  double FlowMW;
  bool BothDirections;
  double Percent;
};

TEST_F(InterfaceFlowsTest, PercentagesAndFlowRanges) {
  // A generator element gives a flow of exactly its output.
  gen_->SetMW(0);
  TInterface* i = Add("Percent");
  i->AddElement(KyIntElemGen, gen_, nullptr, false, false, 1.0F);
  i->SetLimit(1, 1.0);  // 100 MW on a 100 MVA base
  // Monitoring both directions uses the size of the flow, so -120 MW gives 120 percent. With one
  // direction the sign is kept, and the same flow gives -120, far from the limit.
  for (const TPercentRow& row : {TPercentRow{-120, true, 120}, TPercentRow{-120, false, -120},
                                 TPercentRow{50, false, 50}}) {
    i->SetFlowOffset(row.FlowMW / 100.0);
    i->SetMonitorDirection(row.BothDirections);
    EXPECT_NEAR(i->GetPercent(0, 1, false, KyFlowMW), row.Percent, 1e-4);
  }
  i->SetMonitorDirection(true);
  // Both directions allow flows from -1 to 1 per unit, a range of 2. With one direction there is
  // no lower bound, so the range becomes a very large number.
  EXPECT_NEAR(i->GetFlowRange(), 2.0, 1e-9);
  i->SetMonitorDirection(false);
  EXPECT_GT(i->GetFlowRange(), 1e9);
  // No limit, no percentage.
  EXPECT_EQ(i->GetPercent(0, 2, false, KyFlowMW), 0.0);
  // The limits now hold 1.0, 0.4 and -1. Negative limits and those never set must be passed over,
  // or the lowest would not be 0.4.
  i->SetLimit(3, 0.4);
  i->SetLimit(5, -1);
  EXPECT_FLOAT_EQ(static_cast<float>(i->GetLowestPositiveLimit()), 0.4F);
  // Number 9 lies outside the stored limits: the write is dropped and the read gives zero.
  i->SetLimit(9, 7);
  EXPECT_EQ(i->GetLimit(9), 0.0F);
  // Base-case values of the limits.
  const TBCInterfaceValues base{{0.8F}, 0, true, false, ""};
  i->SetBaseCaseValues(&base);
  // Kind 1 gives the base-case value and kind 2 the present value less the base, 1.0 - 0.8 = 0.2.
  // Once the base values are taken away, kind 1 falls back to the present limit.
  EXPECT_FLOAT_EQ(static_cast<float>(i->GetLimitOf(1, 1)), 0.8F);
  EXPECT_FLOAT_EQ(static_cast<float>(i->GetLimitOf(2, 1)), 0.2F);
  i->SetBaseCaseValues(nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(i->GetLimitOf(1, 1)), 1.0F);
}

TEST_F(InterfaceFlowsTest, RatingsLossesAndInServiceElements) {
  // The expected rating sum is 1.5 + 2.0 = 3.5. The weight of 3 on branch 1-2 would give 6.5 if it
  // were applied, and the generator adds nothing.
  l23_->SetRatingMVA(1, 2.0);
  l12_->SetRatingMVA(1, 1.5);
  TInterface* i = Add("Ratings");
  i->AddElement(KyIntElemBranch, l12_, nullptr, false, true, 3.0F);
  i->AddElement(KyIntElemArea, Area(1), Area(2), false, false, 1.0F);
  i->AddElement(KyIntElemGen, gen_, nullptr, false, false, 1.0F);
  // Weights are not applied; the area pair adds its one tie 2-3.
  EXPECT_NEAR(i->SumElementRatings(1), 3.5, 1e-6);
  i->SetLimitsFromRatings();
  EXPECT_NEAR(i->GetLimit(1), 3.5, 1e-6);
  double p12 = 0, q12 = 0, p23 = 0, q23 = 0;
  l12_->GetLossesOf(0, p12, q12);
  l23_->GetLossesOf(0, p23, q23);
  // Unlike ratings, losses do use the weights: three times those of branch 1-2, plus those of the
  // tie 2-3 found through the area pair.
  EXPECT_NEAR(i->GetLosses(KyFlowMW), 3 * p12 + p23, 1e-6);
  EXPECT_NEAR(i->GetLosses(KyFlowMvar), 3 * q12 + q23, 1e-6);
  EXPECT_TRUE(i->HasInServiceElement());
  TInterface* empty = Add("Empty");
  EXPECT_FALSE(empty->HasInServiceElement());
  std::string reason;
  EXPECT_EQ(empty->CheckValidity(0, 0, 0, reason), -1);
  EXPECT_EQ(reason, "There are no in-service elements in the interface");
}

TEST_F(InterfaceFlowsTest, OPFConstraintStatesAndTexts) {
  TInterface* i = Add("OPF");
  // Both flags are set, and the text for the unenforceable one takes precedence over binding.
  i->SetOPFFlags(KyInterfaceOPFBinding | KyInterfaceOPFUnenforceableCtg);
  EXPECT_EQ(i->GetOPFStatusText(), "Unenforceable for contingency");
  i->SetOPFFlags(KyInterfaceOPFBindingCtg);
  EXPECT_EQ(i->GetOPFStatusText(), "Binding for contingency");
  EXPECT_EQ(TInterface::GetConstraintStateText(2), "Always");
  // Without an element in service the state is not in force.
  i->SetStoredConstraintState(1);
  // The stored 1 is kept apart from the state in force, which reads 0 while the interface has no
  // elements. The constraint cannot be active then either.
  EXPECT_EQ(i->GetConstraintState(), 0);
  EXPECT_FALSE(i->IsConstraintActive(5, 1, 100));
}

// ---------------------------------------------------------------------------------------
// Contingent flows under the DC approximation

// Dense DC power flow of the case's in-service branches, bus 1 the slack.
class TDenseDC {
 public:
  // Sums the branch susceptances into a matrix and inverts it once. The slack's row and column are
  // left out, since the full matrix is singular, which is why its size is n - 1. Angles may be
  // used only when Ok answers true.
  TDenseDC(const TPowerSystem& ps, const std::vector<const TTRLine*>& outaged) : ps_(ps) {
    const int n = ps.BusCount();
    b_ = TKyFullMatrix("B", n - 1, n - 1, true);
    b_.Zero();
    for (TTRLine* br = ps.FirstBranch(); br; br = br->NextBranch()) {
      // Branches are compared by identity, so one of two parallel circuits can be left out while
      // the other stays.
      if (std::find(outaged.begin(), outaged.end(), br) != outaged.end()) continue;
      const double y = 1.0 / br->GetDCReactance();
      // Object indexes count from 1. Less one, the slack becomes 0 and the other buses 1 to n - 1,
      // which are the matrix's own row numbers.
      const int f = br->GetFromBus()->GetObjectIndex() - 1;
      const int t = br->GetToBus()->GetObjectIndex() - 1;
      Add(f, f, y);
      Add(t, t, y);
      Add(f, t, -y);
      Add(t, f, -y);
    }
    ok_ = b_.Invert(false, 0);
  }
  bool Ok() const { return ok_; }
  // Angles (slack 0) for injections by slot - 1.
  std::vector<double> Angles(const std::vector<double>& p) const {
    const int n = ps_.BusCount();
    std::vector<double> theta(static_cast<std::size_t>(n), 0.0);
    // Both loops start at 1, so the slack's angle stays 0 and its injection is never read.
    for (int i = 1; i < n; ++i)
      for (int j = 1; j < n; ++j) theta[static_cast<std::size_t>(i)] += b_.GetValue(i, j) * p[static_cast<std::size_t>(j)];
    return theta;
  }
  // Positive from the from bus to the to bus. Angles of 0.02 and -0.01 across a reactance of 0.1
  // give 0.3.
  static double Flow(const TTRLine* br, const std::vector<double>& theta) {
    return (theta[static_cast<std::size_t>(br->GetFromBus()->GetObjectIndex() - 1)] -
            theta[static_cast<std::size_t>(br->GetToBus()->GetObjectIndex() - 1)]) /
           br->GetDCReactance();
  }
  // Outage factor of branch k (per unit of its from-to flow) on branch i.
  double LODF(const TTRLine* i, const TTRLine* k) const {
    // A branch that goes out loses all of its own flow.
    if (i == k) return -1.0;
    std::vector<double> p(static_cast<std::size_t>(ps_.BusCount()), 0.0);
    // A unit transfer between the outaged branch's terminals, with the network still intact, gives
    // the share that each branch carries of it.
    p[static_cast<std::size_t>(k->GetFromBus()->GetObjectIndex() - 1)] += 1;
    p[static_cast<std::size_t>(k->GetToBus()->GetObjectIndex() - 1)] -= 1;
    const std::vector<double> theta = Angles(p);
    // The divisor is the part of the transfer that takes other paths. If the outaged branch
    // carries 0.6 of it and the other 0.2, the factor is 0.2 / 0.4 = 0.5. It requires another path
    // between the terminals, because otherwise the divisor is zero.
    return Flow(i, theta) / (1.0 - Flow(k, theta));
  }

 private:
  void Add(int i, int j, double v) {
    // Index 0 is the slack, whose entries are dropped here so that the constructor can treat all
    // branches alike.
    if (i > 0 && j > 0) b_.SetValueGrow(i, j, b_.GetValue(i, j) + v);
  }
  const TPowerSystem& ps_;
  TKyFullMatrix b_;
  bool ok_ = false;
};

// Puts the case into an exact DC state and answers outage factor requests from the dense solution,
// so that contingent flows can be compared with a separate full calculation.
class InterfaceContingencyTest : public InterfaceCaseTest {
 protected:
  void SetUp() override {
    InterfaceCaseTest::SetUp();
    ps_.SetUseDCApprox(true, false);
    // Injections of a DC state: bus 1 exports, 3 and 4 take.
    injections_ = {0.0, 0.3, -0.5, -0.6, 0.2};
    // Bus 1 balances the others: 0.3 - 0.5 - 0.6 + 0.2 = -0.6, so it injects 0.6.
    injections_[0] = -(injections_[1] + injections_[2] + injections_[3] + injections_[4]);
    const TDenseDC dc(ps_, {});
    ASSERT_TRUE(dc.Ok());
    const std::vector<double> theta = dc.Angles(injections_);
    // Voltages of 1.0 with the dense angles make the case's DC flows equal those of TDenseDC,
    // which the comparisons in the tests rely on.
    for (int n = 1; n <= 5; ++n) B(n)->SetVoltPolar(1.0, theta[static_cast<std::size_t>(n - 1)]);
    // The factors are handed back through the monitored branches themselves, negated when the
    // request measures the outaged branch in reverse. The lambda captures this fixture, so
    // TearDown must put the earlier function back before the fixture is destroyed.
    previous_ = SetOutageFactorFunction([this](const TOutageFactorRequest& r) {
      ++calls_;
      const TDenseDC dense(ps_, {});
      for (TTRLine* monitored : *r.Monitored) {
        const double f = dense.LODF(monitored, r.Branch);
        monitored->SetLODF(r.Reverse ? -f : f);
      }
      return true;
    });
  }
  void TearDown() override {
    SetOutageFactorFunction(previous_);
    ps_.SetUseDCApprox(false, false);
    InterfaceCaseTest::TearDown();
  }

  std::vector<double> injections_;
  TOutageFactorFunction previous_;
  int calls_ = 0;
};

TEST_F(InterfaceContingencyTest, TwoParallelOutagesGiveTheFlowWithBothBranchesOut) {
  // Measuring the outaged branches the other way reverses both their flow and their factors, so
  // the result must be the same in both passes.
  for (const bool openFromTo : {true, false}) {
    SCOPED_TRACE(openFromTo ? "outaged branches measured from-to" : "measured to-from");
    // Clears the interface of the previous pass so that each orientation starts from new elements.
    ps_.FreeInterfaceData();
    TInterface* i = Add("Path");
    i->AddElement(KyIntElemBranch, l23_, nullptr, false, true, 1.0F);
    i->AddElement(KyIntElemBranch, l45_, nullptr, false, false, 0.5F);
    i->AddElement(KyIntElemBranchOpen, l12_, nullptr, false, openFromTo, 1.0F);
    i->AddElement(KyIntElemBranchOpen, l12b_, nullptr, false, openFromTo, 1.0F);
    bool first = true;
    // Returns the total change of the interface flow and clears the flag passed in.
    const double change = i->ComputeContingentFlows(first, false);
    ASSERT_TRUE(i->GetMatricesBuilt());
    EXPECT_FALSE(first);
    // The compensation matrix is not the identity: each outage shifts flow onto the other.
    EXPECT_NE(i->CompensationMatrix()->GetValue(1, 2), 0.0);

    const TDenseDC after(ps_, {l12_, l12b_});
    ASSERT_TRUE(after.Ok());
    const std::vector<double> theta = after.Angles(injections_);
    // Branch 4-5 is measured to-from with weight 0.5, so its from-to flow enters as -0.5.
    const double expected = TDenseDC::Flow(l23_, theta) - 0.5 * TDenseDC::Flow(l45_, theta);
    // Interface sums and contingent flows are kept in single precision.
    EXPECT_NEAR(i->GetFlow(0, true, nullptr, KyFlowMW, true, 2), expected, 1e-6);
    // The last argument 2 includes the contingent flows and 0 leaves them out, so the returned
    // change has to make up the difference between them.
    EXPECT_NEAR(i->GetFlow(0, true, nullptr, KyFlowMW, true, 0) + change, expected, 1e-6);
    // Each outage alone would have moved less than its share of the pair.
    const TDenseDC dense(ps_, {});
    const double f12 = l12_->GetMWFlowAtBus(B(1), true);
    // Opening only one circuit pushes part of its flow onto its parallel partner, which is also
    // lost in the pair. Element 2 must therefore differ from this single-outage value, or the
    // coupling was ignored.
    const double single = dense.LODF(l23_, l12_) * f12 - 0.5 * dense.LODF(l45_, l12_) * f12;
    EXPECT_GT(std::fabs(i->GetElement(2)->GetContingentFlow() - single), 1e-6);
  }
}

TEST_F(InterfaceContingencyTest, ElementsNotInForceAddNothing) {
  TInterface* i = Add("Close");
  i->AddElement(KyIntElemBranch, l23_, nullptr, false, true, 1.0F);
  TInterfaceElement* close = i->AddElement(KyIntElemBranchClose, l34_, nullptr, false, true, 1.0F);
  // With true only the elements in force are counted, and with false the close element is counted
  // as well.
  EXPECT_EQ(i->CountContingencyElements(true), 0);
  EXPECT_EQ(i->CountContingencyElements(false), 1);
  bool first = true;
  // With nothing in force the method ends early: no change, no matrices, no column given to the
  // element and no request for factors.
  EXPECT_EQ(i->ComputeContingentFlows(first, false), 0.0);
  EXPECT_FALSE(i->GetMatricesBuilt());
  EXPECT_EQ(close->GetContingentFlow(), 0.0F);
  EXPECT_EQ(close->GetContingencyColumn(), 0);
  EXPECT_EQ(calls_, 0);
  // The flows still count as computed, and the contingent flow is simply that of branch 2-3.
  i->UpdateContingentFlows(first);
  EXPECT_TRUE(i->GetContingentFlowsComputed());
  EXPECT_NEAR(i->GetFlow(0, true, nullptr, KyFlowMW, true, 2), l23_->GetMWFlowAtBus(B(2), true),
              1e-6);
}

TEST_F(InterfaceContingencyTest, MonitoredBranchesAndTheirCodes) {
  TInterface* i = Add("Codes");
  // Measured at the far end and to-from, which gives weight -1 here and code 3 below.
  i->AddElement(KyIntElemBranch, l12_, nullptr, true, false, 1.0F);
  i->AddElement(KyIntElemArea, Area(2), Area(3), false, false, 2.0F);
  i->AddElement(KyIntElemBranchOpen, l23_, nullptr, false, false, 1.0F);
  i->BuildMonitoredBranchList(true);
  // Contingent branches come after the others, so this count marks where they begin. Branch 2-3 is
  // at index 2, just past it.
  ASSERT_EQ(i->NonContingentMonitoredCount(), 2);
  EXPECT_EQ(i->MonitoredBranches()[0], l12_);
  EXPECT_EQ(i->MonitoredWeights()[0], -1.0F);
  // The tie 4-5 leaves area 2 at its from bus.
  EXPECT_EQ(i->MonitoredBranches()[1], l45_);
  // The area element's weight of 2 passes to its tie, positive because the tie runs from area 2 to
  // area 3.
  EXPECT_EQ(i->MonitoredWeights()[1], 2.0F);
  EXPECT_EQ(i->MonitoredBranches()[2], l23_);
  std::vector<int> codes;
  const std::vector<TTRLine*> branches = i->GetMonitoredBranchesWithCodes(true, &codes);
  ASSERT_EQ(branches.size(), 2U);
  EXPECT_EQ(codes[0], 3);  // far end, against its orientation
  // A code adds 2 for measuring at the far end and 1 for going against the branch's orientation.
  // The tie is measured at its metered end, so it gets 0 or 2.
  EXPECT_EQ(codes[1], l45_->GetMeteredAtFrom() ? 0 : 2);
  i->SetFromToDirection(false);
  EXPECT_EQ(i->GetMonitoredBranchesWithCodes(true, &codes).size(), 2U);
  // Reversing the interface cancels the to-from measurement of branch 1-2: code 3 loses its 1,
  // while the far end still counts 2.
  EXPECT_EQ(codes[0], 2);
}

}  // namespace interface_flows_test
}  // namespace ky::test
