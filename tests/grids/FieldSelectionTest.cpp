// The export dialogs' choices without widgets: fields added from a folder, Save and Cancel,
// the mixed number panel, block moves, SUBDATA lists and the filter object choice.
#include <gtest/gtest.h>

#include "grids/stringgrid/FieldSelection.h"
#include "grids/GridTestSupport.h"
#include "objects/FieldChooserTree.h"

namespace ky {
namespace field_selection_test {

using namespace grid_test_support;

// The tree holds three fields under the folder Limits and the list starts with one of them, kText,
// so the cases "already there" and "missing" are both covered by one add.
TEST(FieldSelectionTest, AFolderAddsOnlyItsMissingFieldsLastTreeFieldFirst) {
  TSGFieldNodeObjectList tree;
  AddFieldNode(tree, u"Limits\\A", 0, kInteger, 0);
  AddFieldNode(tree, u"Limits\\B", 1, kText, 0);
  AddFieldNode(tree, u"Limits\\C", 2, kReal, 0);
  TSGFieldList fields;
  fields.AddField(kText, 0);
  // The selection edits the caller's list in place, which is why the checks below read fields
  // directly and fields must outlive the selection.
  TKyFieldSelection selection(fields);
  MarkFieldNodes(tree, &fields, 0, 0, false);
  const auto* folder = dynamic_cast<const TSGFieldNodeObject*>(tree.FindByText(u"Limits"));
  ASSERT_NE(folder, nullptr);
  TSGFieldList collected;
  CollectGroupFields(*folder, collected, true);
  // The result counts the lines really added: the folder has three fields, kText is already in the
  // list, so 2.
  EXPECT_EQ(selection.Add(collected), 2);
  // The existing line keeps its place; C (kReal) then comes before A (kInteger), the reverse of
  // their order in the tree.
  EXPECT_EQ(FieldTypesOf(fields), (std::vector<std::uint16_t>{kText, kReal, kInteger}));
  // Adding a field that is there already adds nothing.
  EXPECT_EQ(selection.Add(collected), 0);
  EXPECT_EQ(fields.Count(), 3);
}

TEST(FieldSelectionTest, CancelRestoresTheStateOfTheLastSave) {
  TSGFieldList fields;
  for (std::uint16_t f : {kInteger, kText, kReal, kKV}) fields.AddField(f, 0);
  TKyFieldSelection selection(fields);
  selection.Remove({0});
  selection.Save();
  selection.Remove({0});
  std::vector<int> selected{1};
  EXPECT_TRUE(selection.MoveUp(selected));
  selection.Cancel();
  EXPECT_EQ(FieldTypesOf(fields), (std::vector<std::uint16_t>{kText, kReal, kKV}));
}

TEST(FieldSelectionTest, MixedDigitsShowEmptyAndATypedValueSetsThemAll) {
  TSGFieldList fields;
  fields.AddFieldWithFormat(kInteger, 0, 6, 2);
  fields.AddFieldWithFormat(kText, 0, -1, 2);
  TKyFieldSelection selection(fields);
  // The widths 6 and -1 differ, so the panel flags them as mixed and shows no text; both lines
  // have 2 decimals, so that value is shown.
  TKyFieldSelection::TPanel panel = selection.Panel({0, 1});
  EXPECT_TRUE(panel.DigitsMixed);
  EXPECT_EQ(panel.Digits, "");
  EXPECT_FALSE(panel.DecimalsMixed);
  EXPECT_EQ(panel.Decimals, "2");
  // An empty text over mixed lines changes nothing; 8 sets both; a non-number is the default.
  selection.SetDigitsText({0, 1}, "");
  EXPECT_EQ(fields.GetField(0)->Width, 6);
  selection.SetDigitsText({0, 1}, "8");
  EXPECT_EQ(fields.GetField(0)->Width, 8);
  EXPECT_EQ(fields.GetField(1)->Width, 8);
  EXPECT_FALSE(selection.Panel({0, 1}).DigitsMixed);
  selection.SetDecimalsText({1}, "x");
  EXPECT_EQ(fields.GetField(1)->Decimals, -1);
  EXPECT_TRUE(selection.Panel({}).Digits.empty());
}

TEST(FieldSelectionTest, BlocksMoveAboveOrBelowAndNotIntoThemselves) {
  TSGFieldList fields;
  for (std::uint16_t f : {1, 2, 3, 4}) fields.AddField(f, 0);
  TKyFieldSelection selection(fields);
  // Lines 3-4 dropped on line 1.
  EXPECT_EQ(selection.MoveBlock(2, 3, 0), 0);
  EXPECT_EQ(FieldTypesOf(fields), (std::vector<std::uint16_t>{3, 4, 1, 2}));
  EXPECT_EQ(selection.MoveBlock(0, 1, 2), -1);
  EXPECT_EQ(selection.MoveBlock(0, 1, 1), -1);
  // Below: the block ends just above the drop line.
  EXPECT_EQ(selection.MoveBlock(0, 0, 4), 3);
  EXPECT_EQ(FieldTypesOf(fields), (std::vector<std::uint16_t>{4, 1, 2, 3}));
  std::vector<int> broken{0, 2};
  EXPECT_FALSE(selection.MoveDown(broken));
}

TEST(FieldSelectionTest, SubDataListsAndFilterChoices) {
  std::vector<std::string> chosen{"BidCurve"};
  TKySubDataSelection subData(chosen, {"ReactiveCapability", "BidCurve", "Owner"});
  // The argument true leaves out names already chosen. The result is in alphabetical order,
  // although ReactiveCapability was given before Owner.
  EXPECT_EQ(subData.Available(true), (std::vector<std::string>{"Owner", "ReactiveCapability"}));
  EXPECT_EQ(subData.Available(false).size(), 3u);
  // BidCurve is chosen already and is not added twice; only Owner is new.
  subData.Add({"Owner", "BidCurve"});
  EXPECT_EQ(subData.Chosen(), (std::vector<std::string>{"BidCurve", "Owner"}));
  subData.Cancel();
  EXPECT_EQ(chosen, (std::vector<std::string>{"BidCurve"}));
  std::string name;
  // Choice 2 serves both the area/zone button and a named filter, and only the name tells them
  // apart. The same name variable is reused for each row, so the last row also shows that "High"
  // from the row before is cleared when a blank combo text falls back to choice 0.
  const struct {
    TKyFilterObjectButton button;
    const char* combo;
    int choice;
    const char* name;
  } cases[] = {{TKyFilterObjectButton::All, "High", 0, ""},
               {TKyFilterObjectButton::UseSelected, "", 1, ""},
               {TKyFilterObjectButton::UseAreaZone, "High", 2, ""},
               {TKyFilterObjectButton::UseFilter, "High", 2, "High"},
               {TKyFilterObjectButton::UseFilter, "  ", 0, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(KyFilterObjectChoice(c.button, c.combo, name), c.choice) << c.combo;
    EXPECT_EQ(name, c.name);
  }
  // The way back from a stored choice: 2 with a name is a filter, 2 without one is area/zone, and
  // an unknown number such as 7 falls back to All.
  EXPECT_EQ(KyFilterObjectButtonOf(2, "High"), TKyFilterObjectButton::UseFilter);
  EXPECT_EQ(KyFilterObjectButtonOf(2, ""), TKyFilterObjectButton::UseAreaZone);
  EXPECT_EQ(KyFilterObjectButtonOf(7, ""), TKyFilterObjectButton::All);
}

}  // namespace field_selection_test
}  // namespace ky
