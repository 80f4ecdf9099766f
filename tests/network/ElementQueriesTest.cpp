/*
 * Checks answers that branches, buses and generators work out from their present state: step-up
 * impedance and status, isolated stubs, neighbours, and the shape of a cost curve. Each test
 * builds what it needs on three fresh buses, then changes one setting at a time and asks again, so
 * the order of the statements matters.
 */
#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace element_queries_test {

class ElementQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 3; ++n) test::AddTestBus(ps_, n);
  }
  TBus* Bus(int number) const { return ps_.GetBusByNumber(number); }
  TOPFSystem ps_{"Queries"};
};

TEST_F(ElementQueriesTest, StepUpGeneratorsDecideTheStepUpStatus) {
  TTRLine* line = test::AddTestLine(ps_, Bus(1), Bus(2), 0.1);
  TGen* a = test::AddTestGen(ps_, Bus(1), "1", 0.1F);
  TGen* b = test::AddTestGen(ps_, Bus(2), "1", 0.1F);
  a->SetImpedanceValue(2, 0.01F);
  a->SetImpedanceValue(3, 0.1F);
  b->SetImpedanceValue(2, 0.02F);
  b->SetImpedanceValue(3, 0.2F);
  // Starting at 1 shows that the call writes zero itself when there are no generators.
  double r = 1, x = 1;
  line->GetStepUpImpedance(r, x);
  EXPECT_EQ(r, 0.0);  // no lists yet
  line->StepUpGenerators(0).push_back(a);
  line->StepUpGenerators(1).push_back(b);
  line->GetStepUpImpedance(r, x);
  // Value 2 of each unit goes into the resistance and value 3 into the reactance, summed over both
  // ends: 0.01 + 0.02 = 0.03 and 0.1 + 0.2 = 0.3.
  EXPECT_NEAR(r, 0.03, 1e-7);
  EXPECT_NEAR(x, 0.3, 1e-7);
  // The branch's impedance takes them in only when asked to add the step-up transformers.
  EXPECT_NEAR(line->GetEffectiveR(true), line->GetEffectiveR(false) + 0.03, 1e-7);
  EXPECT_NEAR(line->GetEffectiveX(true), line->GetEffectiveX(false) + 0.3, 1e-7);
  EXPECT_NEAR(line->GetEffectiveX(false), 0.1, 1e-7);
  // With the line closed, 1 means units on at both ends, 3 none on at the from end, 2 none on at
  // the to end, and 0 none at either.
  EXPECT_EQ(line->GetStepUpStatus(), 1);
  a->SetStatus(0);
  EXPECT_EQ(line->GetStepUpStatus(), 3);
  b->SetStatus(0);
  EXPECT_EQ(line->GetStepUpStatus(), 0);  // closed, yet both ends' units are open
  a->SetStatus(1);
  EXPECT_EQ(line->GetStepUpStatus(), 2);
  line->SetOpen();
  // Once the line is open the units no longer matter and its own status is returned.
  EXPECT_EQ(line->GetStepUpStatus(), line->GetStatusByte());
  EXPECT_EQ(line->GetFromPrimaryBus(), Bus(1));
}

TEST_F(ElementQueriesTest, IsolatedStubsAndNeighbours) {
  TTRLine* line = test::AddTestLine(ps_, Bus(1), Bus(2), 0.1);
  EXPECT_FALSE(Bus(2)->IsIsolatedStub());
  line->SetOpen();
  EXPECT_TRUE(Bus(2)->IsIsolatedStub());
  test::AddTestGen(ps_, Bus(2), "1", 0.1F);
  EXPECT_FALSE(Bus(2)->IsIsolatedStub());
  EXPECT_TRUE(Bus(1)->IsNeighbourOf(Bus(2)));
  EXPECT_FALSE(Bus(1)->IsNeighbourOf(Bus(1)));
  EXPECT_FALSE(Bus(1)->IsNeighbourOf(Bus(3)));
}

TEST_F(ElementQueriesTest, CostCurveShape) {
  TGen* gen = test::AddTestGen(ps_, Bus(1), "1", 0.5F);
  gen->SetMWMin(0.2F);
  // The limits are only 0.00005 apart, which still counts as a fixed output.
  gen->SetMWMax(0.20005F);
  EXPECT_TRUE(gen->HasFixedMW());
  gen->SetMWMin(0.0F);
  gen->SetMWMax(1.0F);
  EXPECT_FALSE(gen->HasFixedMW());
  double low = 0, high = 0;
  EXPECT_TRUE(gen->IsCostCurveConvex());  // the default coefficients are not negative
  EXPECT_DOUBLE_EQ(gen->GetPositiveCostRange(low, high), 1.0);
  // The limits are per unit while high is scaled by GetSBase(), so a maximum of 1.0 gives
  // GetSBase() itself.
  EXPECT_DOUBLE_EQ(high, GetSBase());
  gen->SetAGC(true);
  // A falling cubic term: the slope turns negative at the maximum.
  gen->SetIOCoefficient(3, -0.0001F);
  EXPECT_FALSE(gen->IsCostCurveConvex());
  gen->SetAGC(true);
  const double width = gen->GetPositiveCostRange(low, high);
  EXPECT_GT(width, 0.0);
  EXPECT_LT(width, 1.0);
  EXPECT_DOUBLE_EQ(low, 0.0);
  EXPECT_NEAR(high, 0.3 * GetSBase(), 1e-3);  // where the slope turns negative
  // Working out the range must not leave the unit's AGC setting changed.
  EXPECT_TRUE(gen->GetAGC());
  EXPECT_EQ(gen->SGGetField(653, 0, 0, 0), "NO ");  // Convex
}

}  // namespace element_queries_test
}  // namespace ky
