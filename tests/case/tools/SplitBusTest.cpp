/*
 * Checks the bus number proposed for a split and the split itself, which adds a copy of a bus and
 * a tie between the two. Refused splits must leave the case as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/CaseInvariants.h"
#include "case/OPFSystem.h"
#include "case/tools/SplitBus.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"

namespace ky {
namespace split_bus_test {

TEST(SplitBusTest, ProposedNumbersFillTheGapOfTheExistingBusesRun) {
  TOPFSystem ps("Split");
  for (int n : {1, 5, 6, 7}) test::AddTestBus(ps, n);
  struct TRow {
    int Existing;
    int Expected;
  };
  // From 6, inside the run 5 to 7, the next free number is 8; from 5, the number below is free and
  // the proposal is 2, the start of that gap. No bus has number 0, and the answer then is one
  // above the highest.
  for (const TRow& row : {TRow{6, 8}, TRow{5, 2}, TRow{1, 2}, TRow{0, 8}}) {
    SCOPED_TRACE(row.Existing);
    EXPECT_EQ(ProposeSplitBusNumber(ps, ps.GetBusByNumber(row.Existing)), row.Expected);
  }
  TOPFSystem full("Top");
  test::AddTestBus(full, 999998);
  test::AddTestBus(full, 999999);
  // The run already ends at 999999, and 0 stands for no proposal.
  EXPECT_EQ(ProposeSplitBusNumber(full, full.GetBusByNumber(999999)), 0);
}

TEST(SplitBusTest, TheNewBusCopiesTheExistingOneAndTheTieMayBeOpen) {
  TOPFSystem ps("Split");
  TBus* existing = test::AddTestBus(ps, 6, test::TTestBus().InArea(3).InZone(4).AtVoltage(1.02, -5.0));
  TSplitBusResult result;
  std::string error;
  ASSERT_TRUE(CreateSplitBus(ps, existing, 8, "", true, true, result, error)) << error;
  ASSERT_NE(result.NewBus, nullptr);
  EXPECT_EQ(result.NewBus->GetName(), "8");
  EXPECT_EQ(result.NewBus->GetAreaNum(), 3);
  EXPECT_EQ(result.NewBus->GetZoneNum(), 4);
  EXPECT_NEAR(result.NewBus->GetVoltPU(), 1.02, 1e-6);
  EXPECT_NEAR(result.NewBus->GetAngleRad(), existing->GetAngleRad(), 1e-9);
  EXPECT_EQ(result.NewBus->GetNomVolt(), existing->GetNomVolt());
  ASSERT_NE(result.BusTie, nullptr);
  EXPECT_FALSE(result.BusTie->IsClosed());
  EXPECT_NEAR(result.BusTie->GetX(), 0.0001, 1e-9);
  EXPECT_EQ(CheckCaseInvariants(ps), std::vector<std::string>{});
  // Refused: a number a bus has, 0 and negatives (nothing made).
  for (int number : {6, 0, -3}) {
    // The same result object held the new bus until now, so a refused call has to clear it.
    EXPECT_FALSE(CreateSplitBus(ps, existing, number, "x", false, false, result, error)) << number;
    EXPECT_EQ(result.NewBus, nullptr);
  }
  EXPECT_EQ(ps.BusCount(), 2);
}

}  // namespace split_bus_test
}  // namespace ky
