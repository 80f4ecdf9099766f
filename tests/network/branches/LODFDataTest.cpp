#include <gtest/gtest.h>

#include <memory>

#include "network/branches/LODFData.h"

namespace ky {
namespace lodf_data_test {

TEST(LODFDataTest, EntriesFollowTheMonitoredListZerosIncluded) {
  TLODFData record(nullptr, 1);
  record.ClearEntries();  // empty: nothing happens
  EXPECT_EQ(record.Count(), 0);
  const float values[] = {0.25F, 0.0F, -0.5F, 0.0F};
  for (float v : values) record.AddEntry(nullptr, v);
  record.AddEntry(std::unique_ptr<TLODFLineObject>());  // a null entry is ignored
  ASSERT_EQ(record.Count(), 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(record.GetValue(k), values[k]);
  EXPECT_EQ(record.GetValue(4), 0.0F);
  EXPECT_EQ(record.GetEntry(-1), nullptr);
  EXPECT_EQ(record.Tag, 1);
  record.ClearEntries();
  record.ClearEntries();  // twice is harmless
  EXPECT_EQ(record.Count(), 0);
  // Refilled in place for the next calculation.
  record.AddEntry(std::make_unique<TLODFLineObject>(nullptr, 0.75F));
  EXPECT_EQ(record.GetValue(0), 0.75F);
}

}  // namespace lodf_data_test
}  // namespace ky
