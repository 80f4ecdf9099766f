/*
 * Checks the helpers behind a hint positions editor: example texts for an item, numbers typed as
 * text, and the grid of rows over a THintObjectList. The editor works directly on the list it is
 * given, so a change made by grid row is checked by reading the list back by item index. The
 * second test is one running sequence whose later steps depend on the rows and prefixes left by
 * earlier ones, so inserting or reordering a step shifts the expected values below it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/FieldTypeTable.h"
#include "oneline/styles/HintEditing.h"

namespace ky {
namespace hint_editing_test {

std::uint16_t Field(std::string_view variable) { return FindFieldTypeByVariableName(variable).value_or(0); }

TEST(HintEditingTest, ExampleTextsAndEditedNumbers) {
  struct Case {
    int width, digits;
    const char* pattern;
  };
  // The width counts digits without the point, and at least one digit stands before the point: 8
  // with 2 decimals leaves 6, giving 123456.21, while 2 with 3 decimals still gives 1.321. The
  // decimals count down to 1.
  for (const Case& c : std::vector<Case>{{4, 1, "123.1"}, {1, 0, "1"}, {8, 2, "123456.21"}, {2, 3, "1.321"}})
    EXPECT_EQ(HintDigitPattern(c.width, c.digits), c.pattern) << c.width << "/" << c.digits;
  EXPECT_EQ(HintExampleText({Field("BusPUVolt"), 0, 4, 1, true, "V ="}), "V = 123.1 Units");
  EXPECT_EQ(HintExampleText({Field("MSLineName"), 0, 4, 1, false, "N ="}), "N = String Here");

  // 0 keeps the width the item had, a text that is no number gives 8 (digits: 2).
  EXPECT_EQ(HintWidthFromText(" 0 ", 5), 5);
  EXPECT_EQ(HintWidthFromText("abc", 5), 8);
  EXPECT_EQ(HintWidthFromText(" 12", 5), 12);
  // Zero is a valid number of digits, unlike a width of zero; a negative number keeps the present
  // 3.
  EXPECT_EQ(HintDigitsFromText("0", 3), 0);
  EXPECT_EQ(HintDigitsFromText("-1", 3), 3);
  EXPECT_EQ(HintDigitsFromText("x", 3), 2);
}

TEST(HintEditingTest, PositionsGridRowsAndCommands) {
  THintObjectList list;
  list.AddHint(Field("BusPUVolt"), 0, 4, 1, true, "V =");
  list.AddHint(Field("BusAngle"), 0, 4, 1, true, "A =");
  THintPositionsEditor editor;
  editor.SetList(&list, nullptr);
  ASSERT_EQ(editor.RowCount(), 5);  // headings, identifier, two items, empty last row
  EXPECT_EQ(editor.Row(1)[0], "Object Identifier");
  EXPECT_EQ(editor.Row(2)[1], "V = 123.1 Units");
  struct Case {
    int row;
    bool modify, up, down;
  };
  for (const Case& c : std::vector<Case>{{0, false, false, false}, {1, false, false, false},
                                         {2, true, false, true},   {3, true, true, false},
                                         {4, false, false, false}}) {
    SCOPED_TRACE(c.row);
    const auto commands = editor.CommandsFor(c.row);
    EXPECT_EQ(commands.Modify, c.modify);
    EXPECT_EQ(commands.Remove, c.modify);
    EXPECT_EQ(commands.Up, c.up);
    EXPECT_EQ(commands.Down, c.down);
    EXPECT_EQ(commands.ToggleCaption, "Remove ID");
  }

  // A field already listed is not added again.
  EXPECT_FALSE(editor.Add({Field("BusAngle"), 0, 6, 2, true, "again"}).has_value());
  EXPECT_EQ(list.Count(), 2);
  // The new item has index 2 and the items start at row 2, so the returned row is 4.
  EXPECT_EQ(editor.Add({Field("GenMW"), 0, 6, 2, true, "P ="}), 4);

  // Modifying row 2 to the field of row 3 rewrites row 3; row 2 keeps its settings.
  EXPECT_EQ(editor.Modify(2, {Field("BusAngle"), 0, 7, 0, false, "new"}), 3);
  EXPECT_EQ(list.GetItem(0)->Prefix, "V =");
  EXPECT_EQ(list.GetItem(1)->Prefix, "new");

  // The returned row follows the moved item: "V =" goes from row 2 to row 3.
  EXPECT_EQ(editor.MoveDown(2), 3);
  EXPECT_EQ(list.GetItem(1)->Prefix, "V =");
  EXPECT_EQ(editor.Remove(2), 2);  // never above the first item row
  EXPECT_EQ(list.Count(), 2);

  EXPECT_EQ(editor.ToggleIdentifier(), 1);
  EXPECT_FALSE(list.ShowObjectID);
  EXPECT_EQ(editor.FirstItemRow(), 1);
  EXPECT_EQ(editor.CommandsFor(1).ToggleCaption, "Add ID");
  EXPECT_TRUE(editor.CommandsFor(1).Modify);  // row 1 is an item row now

  EXPECT_TRUE(HintPositionsEditable(hint_class::Bus));
  EXPECT_FALSE(HintPositionsEditable("TTextObject"));
  EXPECT_TRUE(HintPositionsHavePie(hint_class::ACLine));
  EXPECT_FALSE(HintPositionsHavePie(hint_class::Bus));
}

}  // namespace hint_editing_test
}  // namespace ky
