// The drop-down lists of areas and substations that dialogs fill from the case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "oneline/caseview/ElementChoices.h"

namespace ky {
namespace {

std::vector<std::string> Texts(const TKyChoiceBox& box) {
  std::vector<std::string> texts;
  for (const TKyChoiceItem& item : box.Items) texts.push_back(item.Text);
  return texts;
}

TEST(ElementChoices, AreasOneNorthAndTwelveEastFillTheFourBoxes) {
  TPowerSystem ps("Choices");
  TArea* north = ps.AddArea(nullptr, 1, 0, 0, nullptr, 0, "North");
  TArea* east = ps.AddArea(nullptr, 12, 0, 0, nullptr, 0, "East");
  ASSERT_NE(north, nullptr);
  ASSERT_NE(east, nullptr);
  TKyChoiceBox names, numbers, numberNames, nameNumbers;
  names.Items.push_back({"left over", nullptr});  // every box is cleared first
  FillAreaComboBoxes(ps, true, nullptr, &names, &numbers, &numberNames, &nameNumbers, true);
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"Entire Case", "North", "East"}));
  EXPECT_EQ(Texts(numbers), (std::vector<std::string>{"  0", "  1", " 12"}));
  EXPECT_EQ(Texts(numberNames), (std::vector<std::string>{"  0 (Entire Case)", "1 (North)", "12 (East)"}));
  EXPECT_EQ(Texts(nameNumbers), (std::vector<std::string>{"Entire Case (0)", "North    (1)", "East     (12)"}));
  EXPECT_EQ(numbers.Items[0].Object, nullptr);
  EXPECT_EQ(numbers.Items[2].Object, east);
  // Without records attached the numbers are not padded and the items carry nothing; a
  // missing box is skipped.
  FillAreaComboBoxes(ps, false, nullptr, nullptr, &numbers, nullptr, nullptr, false);
  EXPECT_EQ(Texts(numbers), (std::vector<std::string>{"1", "12"}));
  EXPECT_EQ(numbers.Items[1].Object, nullptr);
  // Only the areas a tie line joins to North: none here.
  FillAreaComboBoxes(ps, false, north, &names, nullptr, nullptr, nullptr, true);
  EXPECT_TRUE(names.Items.empty());
}

TEST(ElementChoices, SubstationsListTheirNumberNameAndIDAndSelectTheOneGiven) {
  TPowerSystem ps("Choices");
  ps.AddSubstation(nullptr, 4, "S4", "Harbour");
  TSubstation* hill = ps.AddSubstation(nullptr, 7, "S7", "Hill");
  TKyChoiceBox numbers, names, ids;
  FillSubstationChoices(ps, 7, &numbers, &names, &ids, true);
  EXPECT_EQ(Texts(numbers), (std::vector<std::string>{"     4", "     7"}));
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"Harbour", "Hill"}));
  EXPECT_EQ(Texts(ids), (std::vector<std::string>{"S4", "S7"}));
  for (const TKyChoiceBox* box : {&numbers, &names, &ids}) {
    EXPECT_EQ(box->Selected, 1);
    EXPECT_EQ(box->Items[1].Object, hill);
  }
  FillSubstationChoices(ps, 99, nullptr, &names, nullptr, false);
  EXPECT_EQ(names.Selected, -1);
}

}  // namespace
}  // namespace ky
