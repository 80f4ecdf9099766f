// Captions of a custom field description must differ ignoring case; supplemental data and
// classifications need names that are not blank.
#include <gtest/gtest.h>

#include "grids/CaptionAndSupplementalRules.h"
#include "grids/CaseGridTestSupport.h"

namespace ky::case_grid_test {
namespace {

// Each row is a pair whose first text, if not blank, is taken in place of the second. The result
// is the row, counted from 1, that repeats an earlier caption. In the third case " a " is trimmed
// and meets "A" of row 2, giving 4, while the empty rows 1 and 3 do not match each other.
TEST(CustomCaptionRowsTest, DuplicatesIgnoringCaseAreFoundBlankRowsSkipped) {
  using TRows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(KyDuplicateCaptionRow(TRows{{"", "Cost"}, {" ", "cost"}}), 2);
  EXPECT_EQ(KyDuplicateCaptionRow(TRows{{"Price", "Cost"}, {"", "cost"}}), std::nullopt);
  EXPECT_EQ(KyDuplicateCaptionRow(TRows{{"", ""}, {"A", ""}, {"", ""}, {" a ", "x"}}), 4);
  EXPECT_EQ(KyDuplicateCaptionRow(TRows{}), std::nullopt);
}

using SupplementalRulesTest = CaseGridTest;

TEST_F(SupplementalRulesTest, BlankNamesAreRefusedWithTheirWarnings) {
  const std::size_t classes = ps_->ClassificationNames().size();
  EXPECT_EQ(KyNewSupplementalClassification("  "), nullptr);
  EXPECT_EQ(ps_->ClassificationNames().size(), classes);
  ASSERT_EQ(answers_.boxes.size(), 1U);

  // Emptied so that the next count covers this call alone: with both names blank, two boxes
  // appear.
  answers_.boxes.clear();
  EXPECT_EQ(KySaveSupplementalData(*ps_, " ", ""), nullptr);
  EXPECT_EQ(answers_.boxes.size(), 2U);
  EXPECT_TRUE(ps_->SupplementalDataNames(" ").empty());

  ASSERT_NE(KyNewSupplementalClassification(" Fuel "), nullptr);
  TKySupplementalData* first = KySaveSupplementalData(*ps_, "Fuel", "Coal");
  ASSERT_NE(first, nullptr);
  // Saving the same pair again returns the existing object, so the list of names stays at one.
  EXPECT_EQ(KySaveSupplementalData(*ps_, "Fuel", "Coal"), first);
  EXPECT_EQ(ps_->SupplementalDataNames("Fuel").size(), 1U);
}

}  // namespace
}  // namespace ky::case_grid_test
