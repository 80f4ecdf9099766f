// Generator costs: cost and incremental cost, dispatch at a lambda, bid curve building and
// correction, cost-curve shifts, unit commitment values and start-up cost, fuel and unit
// type tables.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace gen_cost_test {

// Sets up a case with one bus and one generator, gives the unit a cubic cost or a list of bid
// points, and compares what the unit computes with figures worked out by hand. Bid points go in
// through SetBids and are read back from the unit's linked list through Points, so a test sees
// what a correction or conversion left there. Power is per unit on a 100 MVA base, while prices
// stay per MWh. The log sink and the convexity option are shared by the whole process, so the
// fixture puts both back after each test.
struct BidPoint {
  float MW;
  float Price;
};

class GenCostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    bus_ = test::AddTestBus(ps_, 1);
    // Limits 0 and 100 MW; IOA 0, IOB 10, IOC 0.01, fuel cost 1 (the constructor's).
    gen_ = test::AddTestGen(ps_, bus_, "1", 1.0F);
    gen_->SetCostModel(KyGenCostCubic);
    gen_->SetIOCoefficient(0, 0);
  }
  void TearDown() override {
    SetKyLogSink(previousLog_);
    TTesSolutionOptions::setEnforceConvex(false);
  }
  std::vector<BidPoint> Points() const {
    std::vector<BidPoint> points;
    for (const TGenBid* p = gen_->GetBidCurve(); p; p = p->Next())
      points.push_back({p->GetMW(), p->GetStoredPrice()});
    return points;
  }
  // Replaces the unit's whole curve. The old list is freed before its head is overwritten, since
  // nothing would point to it afterwards.
  void SetBids(const std::vector<BidPoint>& points) {
    TGenBid::FreeGenBidList(gen_->BidCurve());
    TGenBid* head = nullptr;
    // Going from the last point to the first lets each new node take the previous head as its
    // next, so the list ends up in the order of the vector.
    for (auto it = points.rbegin(); it != points.rend(); ++it)
      head = new TGenBid(gen_, it->MW, it->Price, head);
    gen_->BidCurve() = head;
    // The model is switched after the curve is attached, because switching a unit without a curve
    // creates a point of its own.
    gen_->SetCostModel(KyGenCostPiecewiseLinear);
  }

  test::TCountingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem ps_{"GenCost"};
  TBus* bus_ = nullptr;
  TGen* gen_ = nullptr;
};

TEST_F(GenCostTest, CubicCostAndIncrementalCost) {
  // The expected values below rest on this base: 1.0 per unit is 100 MW.
  ASSERT_FLOAT_EQ(GetSBase(), 100.0F);
  // 10 x 100 + 0.01 x 100² = 1100. The incremental cost is the derivative, 10 + 2 x 0.01 x 100 =
  // 12, and the average is 1100 / 100 = 11.
  EXPECT_NEAR(gen_->GetCost(false, false, 1.0), 1100, 1e-3);
  EXPECT_NEAR(gen_->GetIncrementalCost(false, false, true, false, false, 1.0), 12, 1e-6);
  EXPECT_NEAR(gen_->GetCostOf(0, false), 1100, 1e-3);
  EXPECT_NEAR(gen_->GetSecondDerivative(1.0), 0.02, 1e-9);
  EXPECT_NEAR(gen_->GetAverageHeatRate(1.0), 11, 1e-6);
  EXPECT_NEAR(gen_->GetProfit(false, false, 20, 1.0), 2000 - 1100, 1e-3);

  // Extras: (cost + extra O&M x P) x multiplier.
  gen_->SetExtraOMCost(1);
  gen_->SetCostMultiplier(2);
  EXPECT_NEAR(gen_->GetCost(true, false, 1.0), (1100 + 100) * 2, 1e-3);
  // The extra O&M adds to the incremental cost before the multiplier applies: (12 + 1) x 2 = 26.
  EXPECT_NEAR(gen_->GetIncrementalCost(true, false, true, false, false, 1.0), 26, 1e-6);

  // Off line: nothing unless the status is ignored.
  gen_->SetStatus(0);
  EXPECT_EQ(gen_->GetCost(false, false, 1.0), 0);
  EXPECT_NEAR(gen_->GetCost(false, true, 1.0), 1100, 1e-3);
  EXPECT_EQ(gen_->GetIncrementalCost(false, false, true, false, false, 1.0), 0);
  gen_->SetCostModel(KyGenCostNone);
  EXPECT_EQ(gen_->GetCost(false, true, 1.0), 0);
}

TEST_F(GenCostTest, FuelCostRescalesBidPricesOnlyFromANonZeroValue) {
  gen_->SetFuelCost(false, 2);
  SetBids({{0, 10}, {0.5F, 20}});
  // With true, stored prices follow the ratio of new to old fuel cost: 10 x 3 / 2 = 15 and 20 x 3
  // / 2 = 30.
  gen_->SetFuelCost(true, 3);
  EXPECT_FLOAT_EQ(Points()[0].Price, 15);
  EXPECT_FLOAT_EQ(Points()[1].Price, 30);
  gen_->SetFuelCost(false, 0);
  // From a fuel cost of 0 there is no ratio to scale by, so the prices stay as they were.
  gen_->SetFuelCost(true, 4);
  EXPECT_FLOAT_EQ(Points()[1].Price, 30);
}

TEST_F(GenCostTest, LinearUnitDispatchesToALimitOrItsWholeRange) {
  gen_->SetIOCoefficient(2, 0);  // incremental cost 10 everywhere
  gen_->SetMWMin(0.2F);
  struct Row {
    double Lambda;  // per MWh
    double Low, High;
  } rows[] = {{11, 1.0, 1.0}, {9, 0.2, 0.2}, {10, 0.2, 1.0}};
  for (const Row& row : rows) {
    TGenDispatch d;
    d.AtMinimum = d.AtMaximum = true;
    // The lambda goes in per per-unit hour, hence the factor SBase: 11 per MWh becomes 1100. Above
    // the flat cost of 10 the unit goes to its maximum, below it to its minimum, and at exactly 10
    // any output is equally good, so low and high span the range.
    gen_->DispatchAtLambda(false, false, false, row.Lambda * GetSBase(), false, d);
    EXPECT_NEAR(d.LowMW, row.Low, 1e-6) << row.Lambda;
    EXPECT_NEAR(d.HighMW, row.High, 1e-6) << row.Lambda;
  }
}

TEST_F(GenCostTest, CubicDispatchMeetsTheLambda) {
  TGenDispatch d;
  gen_->DispatchAtLambda(false, false, false, 12 * GetSBase(), false, d);
  EXPECT_NEAR(d.LowMW, 1.0, 1e-6);  // incremental cost 12 at 100 MW
  gen_->DispatchAtLambda(false, false, false, 13 * GetSBase(), true, d);
  EXPECT_NEAR(d.LowMW, 1.0, 1e-6);  // 150 MW clamped to the maximum

  gen_->SetIOCoefficient(3, 0.0001F);
  // With the cubic term, 10 + 0.02 P + 0.0003 P² = 20 is met near 152 MW, so the maximum must be
  // above 100 MW or the clamp would hide the solution.
  gen_->SetMWMax(2.0F);
  gen_->DispatchAtLambda(false, false, false, 20 * GetSBase(), false, d);
  EXPECT_NEAR(gen_->GetIncrementalCost(false, false, true, false, false, d.LowMW), 20, 1e-3);

  // A loss penalty raises the effective cost.
  gen_->SetIOCoefficient(3, 0);
  gen_->SetMWMax(1.0F);
  gen_->SetLossSensitivity(0.5F);
  gen_->DispatchAtLambda(false, true, false, 24 * GetSBase(), false, d);
  EXPECT_NEAR(d.LowMW, 1.0, 1e-6);  // 24 / 2 = 12
}

TEST_F(GenCostTest, CubicBecomesABidCurveOfFiveSegments) {
  gen_->BuildBidCurveFromCubic(5);
  EXPECT_EQ(gen_->GetCostModel(), KyGenCostPiecewiseLinear);
  const std::vector<BidPoint> points = Points();
  ASSERT_EQ(points.size(), 5U);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(points[static_cast<std::size_t>(i)].MW, 0.2 * i, 1e-6);
    // Each price is the incremental cost at the middle of its 20 MW segment: 10 + 0.02 x 10 = 10.2
    // for the first, 10 + 0.02 x 90 = 11.8 for the last.
    EXPECT_NEAR(points[static_cast<std::size_t>(i)].Price, 10 + 0.02 * (20 * i + 10), 1e-4);
  }
  // Switching a curveless unit to Piecewise Linear makes a single point.
  TGenBid::FreeGenBidList(gen_->BidCurve());
  gen_->SetCostModel(KyGenCostCubic);
  gen_->SetCostModel(KyGenCostPiecewiseLinear);
  ASSERT_EQ(Points().size(), 1U);
  EXPECT_FLOAT_EQ(Points()[0].Price, 10);
}

TEST_F(GenCostTest, ShiftedCurveEqualsTheOldOneShifted) {
  gen_->SetIOCoefficient(0, 50);
  gen_->SetIOCoefficient(1, 8);
  gen_->SetIOCoefficient(2, 0.02F);
  gen_->SetIOCoefficient(3, 0.0003F);
  // Reads the coefficients at each call, so the same lambda gives the old curve before the shift
  // and the new one after it.
  auto io = [&](double p) {
    return gen_->GetIOCoefficient(0) + gen_->GetIOCoefficient(1) * p +
           gen_->GetIOCoefficient(2) * p * p + gen_->GetIOCoefficient(3) * p * p * p;
  };
  std::vector<double> before;
  for (double p : {0.0, 10.0, 40.0}) before.push_back(io(p));
  // The old cost at P must now be found at P + 5: the 132.3 of 10 MW moves to 15 MW.
  gen_->ShiftCostCurve(5);
  int k = 0;
  for (double p : {5.0, 15.0, 45.0}) EXPECT_NEAR(io(p), before[static_cast<std::size_t>(k++)], 1e-2);
}

TEST_F(GenCostTest, BidCurveCorrectionDropsFallingAndNonPositivePrices) {
  SetBids({{0, -1}, {0.2F, 5}, {0.4F, 3}, {0.6F, 8}});
  EXPECT_FALSE(gen_->IsBidCurveConvex());
  // The result is 1 when the curve was changed, 0 when it needed nothing and -1 when it cannot be
  // corrected. Here -1 and 3 are dropped, 5 and 8 stay.
  EXPECT_EQ(gen_->CorrectCostCurve(), 1);
  const std::vector<BidPoint> points = Points();
  ASSERT_EQ(points.size(), 3U);
  // The leading gap is filled by a point at the minimum priced below the first kept one.
  EXPECT_FLOAT_EQ(points[0].MW, 0);
  EXPECT_NEAR(points[0].Price, 5 - 0.2 * 0.1, 1e-5);
  EXPECT_FLOAT_EQ(points[1].Price, 5);
  EXPECT_FLOAT_EQ(points[2].Price, 8);
  EXPECT_TRUE(gen_->IsBidCurveConvex());
  EXPECT_EQ(gen_->CorrectCostCurve(), 0);

  // No point has a positive price, so nothing is left to build a curve from, and the failure is
  // logged once.
  SetBids({{0, -1}, {0.5F, 0}});
  log_.lines = 0;
  EXPECT_EQ(gen_->CorrectCostCurve(), -1);
  EXPECT_EQ(log_.lines, 1);
}

TEST_F(GenCostTest, CubicCorrectionRaisesTheMinimumPastNegativeIncrementalCost) {
  gen_->SetIOCoefficient(1, -2);  // ic = -2 + 0.02 P: negative below 100 MW
  gen_->SetMWMax(2.0F);
  gen_->SetAGC(true);
  EXPECT_EQ(gen_->CorrectCostCurve(), 1);
  EXPECT_EQ(gen_->GetCostModel(), KyGenCostPiecewiseLinear);
  EXPECT_FLOAT_EQ(gen_->GetMWMin(), 0.0F);  // restored
  EXPECT_FLOAT_EQ(gen_->GetMWMax(), 2.0F);
  const std::vector<BidPoint> points = Points();
  // Five segments over the part with positive incremental cost, plus the point added in front.
  ASSERT_EQ(points.size(), 6U);
  EXPECT_FLOAT_EQ(points[0].MW, 0.0F);  // the added point at the old minimum
  for (std::size_t i = 1; i < points.size(); ++i) EXPECT_GT(points[i].Price, 0);
  EXPECT_TRUE(gen_->GetAGC());

  // A unit whose incremental cost is negative everywhere cannot be corrected.
  gen_->SetCostModel(KyGenCostCubic);
  gen_->SetIOCoefficient(1, -10);
  // Even at 200 MW the incremental cost is -10 + 0.002 x 200 = -9.6. The failed correction also
  // takes the unit off AGC, unlike the successful one above.
  gen_->SetIOCoefficient(2, 0.001F);
  EXPECT_EQ(gen_->CorrectCostCurve(), -1);
  EXPECT_FALSE(gen_->GetAGC());
}

TEST_F(GenCostTest, NegativeCostUnitOnEconomicDispatchIsTakenOffAGCWhenConvexityIsEnforced) {
  bus_->GetArea()->SetAGCStatus(KyAGCED);
  gen_->SetIOCoefficient(1, -20);  // ic at 100 MW: -18
  gen_->SetAGC(true);
  log_.lines = 0;
  gen_->CheckCostCurveForAGC();
  EXPECT_EQ(log_.lines, 1);
  EXPECT_TRUE(gen_->GetAGC());
  TTesSolutionOptions::setEnforceConvex(true);
  gen_->CheckCostCurveForAGC();
  // The count runs on from the first check: one warning while convexity is not enforced, then two
  // more lines when the unit is taken off AGC.
  EXPECT_EQ(log_.lines, 3);
  EXPECT_FALSE(gen_->GetAGC());
}

TEST_F(GenCostTest, StartUpCostRisesFromWarmToCold) {
  EXPECT_EQ(gen_->GetUCValue(3), 0);
  EXPECT_EQ(gen_->GetUC(), nullptr);
  gen_->SetUCValue(3, 0);  // zero makes no record
  EXPECT_EQ(gen_->GetUC(), nullptr);
  gen_->SetUCValue(3, 100);
  gen_->SetUCValue(4, 40);
  gen_->SetUCValue(1, 60);
  gen_->SetUCValue(0, 180);
  ASSERT_TRUE(gen_->HasUCData());
  struct Row {
    double Off, Cost;
  } rows[] = {{30, 40}, {60, 40}, {120, 70}, {200, 100}};
  // Up to 60 minutes off the cost is the warm 40, from 180 minutes the cold 100, and linear in
  // between: 40 + 60 x (120 - 60) / (180 - 60) = 70.
  for (const Row& row : rows) EXPECT_DOUBLE_EQ(gen_->GetStartUpCost(row.Off), row.Cost) << row.Off;

  gen_->SetUCValue(2, 45);
  const auto counts = gen_->UCStepCounts(3, 30);
  EXPECT_EQ(counts[0], 2);  // 45 minutes up
  // An exact multiple of the step counts one more than its quotient: 60 / 30 is 2, yet the count
  // is 3.
  EXPECT_EQ(counts[1], 3);  // 60 minutes down
  EXPECT_EQ(counts[2], 3);  // 180 capped at 3
  // A step length of 0 gives a count of 1 instead of a division by zero.
  EXPECT_EQ(gen_->UCStepCounts(3, 0)[2], 1);

  gen_->SetUCFlag(3, true);
  EXPECT_TRUE(gen_->GetUCFlag(3));
  EXPECT_FALSE(gen_->IsUCCandidate(false));  // the area is not on control
}

TEST_F(GenCostTest, FuelAndUnitTypeTables) {
  // Indices start at 0, so 14 is the last of 15 fuel types and 19 the last of 20 unit types; the
  // next one wraps to 0.
  EXPECT_EQ(TGen::NextFuelType(14), 0);
  EXPECT_EQ(TGen::NextUnitType(19), 0);
  EXPECT_EQ(TGen::FuelTypeList().size(), 15U);
  EXPECT_EQ(TGen::UnitTypeList().size(), 20U);
  // An index outside the table is answered with a text, and the two tables differ in it.
  EXPECT_EQ(TGen::FuelTypeText(99), "Unknown");
  EXPECT_EQ(TGen::UnitTypeText(99), "");
  EXPECT_EQ(TGen::NextCostModel(KyGenCostNone), KyGenCostCubic);
  EXPECT_EQ(TGen::CostModelText(KyGenCostPiecewiseLinear), "Piecewise Linear");
  struct Row {
    const char* Text;
    int Fuel;
  } fuels[] = {{"Hydro", 4},       {"hydro pumped", 5}, {"HydroPS", 5}, {"geothermal", 3},
               {"Gas", 7},         {"Wood", 13},        {"Wind", 12},   {" waste heat ", 11},
               {"nuclear", 8},     {"", 0},             {"xyz", 0},     {"petroleum", 2}};
  // Case and surrounding blanks do not matter, several spellings may share a type, and empty or
  // unknown text falls back to 0.
  for (const Row& row : fuels) EXPECT_EQ(TGen::FuelTypeFromText(row.Text), row.Fuel) << row.Text;
  struct URow {
    const char* Text;
    int Unit;
  } units[] = {{"CA", 1}, {"cc", 2}, {"CT", 5}, {"NB", 11}, {"np", 14}, {"PV", 17},
               {"PS", 16}, {"WT", 19}, {"", 0}, {"zz", 0}};
  for (const URow& row : units) EXPECT_EQ(TGen::UnitTypeFromText(row.Text), row.Unit) << row.Text;
}

}  // namespace gen_cost_test
}  // namespace ky
