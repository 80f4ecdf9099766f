// The PTDF window's rules without a screen: the seller and buyer check and the memory
// estimate of a multiple-direction calculation (64 bits, the warning when less than a tenth
// of the memory would stay free).
#include "analysis/sensitivity/PTDFResultRules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ky {
namespace {

TEST(PTDFResultRulesTest, SellerBuyerCheckAndMemoryEstimate) {
  struct TRow {
    bool SellerFound;
    int SellerKind;
    bool BuyerFound;
    int BuyerKind;
    const char* Refusal;
  } rows[] = {
      {true, KyTransferEndArea, true, KyTransferEndBus, ""},
      {false, KyTransferEndSlack, true, KyTransferEndZone, ""},
      {false, KyTransferEndArea, true, KyTransferEndBus, "KYS_Msg_SellerBuyerNotFound"},
      {true, KyTransferEndInjectionGroup, false, KyTransferEndSuperArea, "KYS_Msg_SellerBuyerNotFound"},
      {false, KyTransferEndSlack, false, KyTransferEndSlack, "KYS_Msg_BuyerSellerCanNotBeSlack"},
  };
  for (const TRow& row : rows)
    EXPECT_EQ(CheckPTDFSellerAndBuyer(row.SellerFound, row.SellerKind, row.BuyerFound, row.BuyerKind), row.Refusal)
        << row.SellerKind << " to " << row.BuyerKind;

  // 1000 directions over 100000 branches and 20000 interfaces pass 32 bits.
  EXPECT_EQ(PTDFDirectionsMemoryBytes(1000, 100000, 20000), 4'400'000'000LL);
  EXPECT_EQ(PTDFDirectionsMemoryBytes(0, 100000, 20000), 0);
  const std::int64_t total = 16'000'000'000LL;
  EXPECT_FALSE(PTDFDirectionsMemoryWarns(0, total, 8'000'000'000LL));
  EXPECT_FALSE(PTDFDirectionsMemoryWarns(6'400'000'000LL, total, 8'000'000'000LL));  // a tenth stays
  EXPECT_TRUE(PTDFDirectionsMemoryWarns(6'400'000'001LL, total, 8'000'000'000LL));
  EXPECT_TRUE(PTDFDirectionsMemoryWarns(9'000'000'000LL, total, 8'000'000'000LL));  // above what is free
  std::int64_t machineTotal = 0, machineAvailable = 0;
  ASSERT_TRUE(ReadPhysicalMemory(machineTotal, machineAvailable));
  EXPECT_GT(machineTotal, 0);
  EXPECT_LE(machineAvailable, machineTotal);
}

}  // namespace
}  // namespace ky
