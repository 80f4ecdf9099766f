/*
 * Exercises AddOrUpdateBranch, which appends a branch built from a TBranchValues or, when its
 * second argument asks for merging, updates a matching one already in the case. The fixture gives
 * each test a fresh case with buses 1 to 3, so other bus numbers count as missing. Results are
 * checked through the returned pointer, the case's branch list and the recorded log.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "formats/BranchMerge.h"
#include "foundation/CaptionList.h"
#include "network/CaseBuilder.h"
#include "network/branches/XFormer.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace branch_merge_test {

class BranchMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = std::make_unique<TKyCaptionList>();
    ASSERT_TRUE(LoadCaptionFile(std::string(KY_BIN_DIR) + "/KyLang_EN.BIN", *store).Ok);
    // The replaced store is kept so that TearDown can put it back for later tests in the process.
    previous_ = SetCaptionStore(std::move(store));
    for (int n = 1; n <= 3; ++n) test::AddTestBus(ps_, n);
  }
  void TearDown() override { SetCaptionStore(std::move(previous_)); }

  static TBranchValues Values(double r, std::uint8_t status = 1) {
    TBranchValues values;
    values.R = r;
    values.X = 0.1;
    values.B = 0.02;
    values.Ratings[0] = 1.5F;
    values.Status = status;
    return values;
  }

  TOPFSystem ps_{"Merge"};
  test::TRecordingLog log_;
  std::unique_ptr<TKyCaptionList> previous_;
};

TEST_F(BranchMergeTest, NewBranchesGoToTheEndOfTheList) {
  TTRLine* first = AddOrUpdateBranch(ps_, false, 1, 2, " 1", Values(0.01), -1, &log_);
  TTRLine* second = AddOrUpdateBranch(ps_, false, 1, 2, " 1", Values(0.02), 3, &log_);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);  // without merging, a record of the same key makes a new branch
  EXPECT_EQ(ps_.FirstBranch(), first);
  EXPECT_EQ(first->NextBranch(), second);
  EXPECT_EQ(second->GetSectionNumber(), 3);
  EXPECT_FLOAT_EQ(second->GetR(), 0.02F);
  // Rating numbers start at 1 here, so this reads Ratings[0].
  EXPECT_FLOAT_EQ(second->GetRatingMVA(1), 1.5F);
  TBranchValues tapped = Values(0.01);
  tapped.TapRatio = 1.05;
  EXPECT_NE(AddOrUpdateBranch(ps_, false, 2, 3, "AB", tapped)->XFData(), nullptr);
}

// Merging finds the branch in either direction and by section; it loses its transformer
// control data.
TEST_F(BranchMergeTest, MergingUpdatesTheBranchOfTheCircuit) {
  // Stored as 2 to 1 with circuit "1", while the merged record says 1 to 2 with " 1": the match
  // must also ignore the circuit's padding.
  TTRLine* branch = AddOrUpdateBranch(ps_, false, 2, 1, "1", Values(0.01));
  branch->SetXFData(std::make_unique<TXFormer>(KyXFTypeLTC, branch, nullptr, 0.9, 1.1, 0.95,
                                               1.05, 0.01, 0.0F, 0.0F));
  EXPECT_EQ(AddOrUpdateBranch(ps_, true, 1, 2, " 1", Values(0.03, 0)), branch);
  EXPECT_EQ(ps_.BranchCount(), 1);
  EXPECT_FLOAT_EQ(branch->GetR(), 0.03F);
  EXPECT_FALSE(branch->GetStatus());
  EXPECT_EQ(branch->XFData(), nullptr);
  EXPECT_EQ(branch->GetXFType(), 0);
  // Another section, or another circuit, is a new branch.
  EXPECT_NE(AddOrUpdateBranch(ps_, true, 1, 2, " 1", Values(0.04), 2), branch);
  EXPECT_NE(AddOrUpdateBranch(ps_, true, 1, 2, " 2", Values(0.04)), branch);
  // The original branch plus section 2 and circuit 2; the matching merge added none.
  EXPECT_EQ(ps_.BranchCount(), 3);
}

TEST_F(BranchMergeTest, AMissingBusMakesNothingAndIsLoggedForAClosedBranch) {
  EXPECT_EQ(AddOrUpdateBranch(ps_, false, 1, 77, " 1", Values(0.01), -1, &log_), nullptr);
  ASSERT_EQ(log_.lines.size(), 1u);
  // rfind from position 0 matches only at the start of the line.
  EXPECT_EQ(log_.lines[0].rfind("Merge: ", 0), 0u) << log_.lines[0];
  // Bus numbers are padded to five characters: four blanks before 1, three before 77.
  EXPECT_NE(log_.lines[0].find("    1"), std::string::npos);
  EXPECT_NE(log_.lines[0].find("   77"), std::string::npos);
  // Status 0 makes the branch open: it is still refused, but the log stays at one line.
  EXPECT_EQ(AddOrUpdateBranch(ps_, true, 88, 1, " 1", Values(0.01, 0), -1, &log_), nullptr);
  EXPECT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(ps_.BranchCount(), 0);
}

}  // namespace branch_merge_test
}  // namespace ky
