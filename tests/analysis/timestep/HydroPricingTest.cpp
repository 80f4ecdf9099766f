// Hydro pricing of the time point list on the three-bus case: bid limits for a hydro unit
// running high, pricing at the bus's marginal cost and putting the unit's own costs back;
// other fuels are left alone, and a unit deleted while its costs are kept aside goes cleanly.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"

namespace ky {
namespace hydro_pricing_test {

std::vector<std::pair<float, float>> Points(const TGen& gen) {
  std::vector<std::pair<float, float>> out;
  for (const TGenBid* b = gen.GetBidCurve(); b; b = b->Next()) out.emplace_back(b->GetMW(), b->GetStoredPrice());
  return out;
}

TEST(HydroPricingTest, BidLimitsMarginalPricingAndRestore) {
  test::TTimeStepCase c;
  TGen& gen = *c.gen;
  gen.SetFuelType(4);
  gen.SetMW(1.9F);
  gen.SetMWMin(0.1F);
  gen.SetAGC(false);
  gen.SetIOCoefficient(1, 12);
  gen.SetIOCoefficient(2, 0.5F);
  gen.SetVariableOM(3);
  c.list->HydroBidLimits(nullptr, 1000, 0.9);
  EXPECT_TRUE(gen.GetAGC());
  const std::vector<std::pair<float, float>> limits = {{0.1F, -1000.0F}, {1.8F, 1000.0F}};
  EXPECT_EQ(Points(gen), limits);

  c.buses[1]->SetMarginalCosts(20, 0, 0);
  c.list->HydroMarginalPricing(nullptr, 0.01, 0.01);
  EXPECT_TRUE(c.list->HoldsHydroPricing());
  EXPECT_EQ(gen.GetIOCoefficient(1), 20);
  EXPECT_EQ(gen.GetIOCoefficient(2), 0);
  EXPECT_EQ(gen.GetVariableOM(), 0);
  EXPECT_EQ(gen.GetFuelCost(), 1);
  EXPECT_FALSE(Points(gen).empty());
  EXPECT_NE(Points(gen), limits);

  c.list->RestoreHydroPricing(nullptr);
  EXPECT_FALSE(c.list->HoldsHydroPricing());
  EXPECT_EQ(Points(gen), limits);
  EXPECT_EQ(gen.GetIOCoefficient(1), 12);
  EXPECT_EQ(gen.GetIOCoefficient(2), 0.5F);
  EXPECT_EQ(gen.GetVariableOM(), 3);

  // Another fuel is left alone; a unit deleted while priced leaves nothing behind.
  gen.SetFuelType(1);
  c.list->HydroMarginalPricing(nullptr, 0.01, 0.01);
  EXPECT_FALSE(c.list->HoldsHydroPricing());
  gen.SetFuelType(3);
  c.list->HydroMarginalPricing(nullptr, 0.01, 0.01);
  ASSERT_TRUE(c.ps.DeleteGen(c.gen));
  EXPECT_FALSE(c.list->HoldsHydroPricing());
}

}  // namespace hydro_pricing_test
}  // namespace ky
