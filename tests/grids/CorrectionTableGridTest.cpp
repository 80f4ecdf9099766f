// The correction table grid lays out as many point pairs as the longest table has, from 11
// up to 49.
#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/CorrectionTableGrid.h"
#include "network/branches/XFCorrection.h"

namespace ky::case_grid_test {
namespace {

using CorrectionTableGridTest = CaseGridTest;

// Counts the point pairs a grid lays out for a short table and, after a longer one is added and
// the display refreshed, again: 3 points give 11 pairs, 60 give 49.
TEST_F(CorrectionTableGridTest, PointPairsFollowTheLongestTableBetweenElevenAndFortyNine) {
  const auto add = [this](int number, int points) {
    auto table = std::make_unique<TXFCorrection>(ps_.get(), "T" + std::to_string(number), number);
    std::vector<float> positions;
    std::vector<float> factors;
    for (int k = 0; k < points; ++k) {
      positions.push_back(0.9F + 0.001F * static_cast<float>(k));
      factors.push_back(1.0F);
    }
    table->SetPoints(&positions, &factors);
    // A failed assert leaves just the lambda, and the test goes on.
    ASSERT_NE(ps_->XFCorrections().Add(std::move(table)), nullptr);
  };
  add(1, 3);
  auto grid = Make<TKyXFCorStringGrid>(ps_.get());
  EXPECT_EQ(grid->RecordCount(), 1);
  EXPECT_EQ(grid->PointPairs(), 11);
  add(2, 60);
  grid->RefreshDisplay();
  EXPECT_EQ(grid->RecordCount(), 2);
  EXPECT_EQ(grid->PointPairs(), 49);
  // The limit belongs to the grid alone: the table keeps its 60 points.
  EXPECT_EQ(ps_->XFCorrections().Get(1)->PointCount(), 60);
}

}  // namespace
}  // namespace ky::case_grid_test
