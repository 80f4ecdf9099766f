// The style combo box: every style in the vector's order, the named one selected.
#include <gtest/gtest.h>

#include <QComboBox>

#include "oneline/ScreenObjectStyle.h"
#include "oneline/forms/StyleComboBox.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky::style_combo_box_test {

// Checks that filling a combo box replaces its old items with the styles in vector order and
// selects by name regardless of case.
class StyleComboBoxTest : public testing::FormsTest {};

TEST_F(StyleComboBoxTest, ListsTheStylesInOrderAndSelectsByName) {
  TScreenObjectStyleVector styles;
  for (const char* name : {"Zeta", "Alpha", "Mid"}) styles.Add(styles.CreateStyle(name, false));
  QComboBox box;
  box.addItem("left over");
  struct Row {
    const char* select;
    int index;
  };
  for (const Row& row : {Row{"Mid", 1}, Row{"mid", 1}, Row{"None", -1}, Row{"", -1}}) {
    FillStyleComboBox(&box, styles, row.select);
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0), "Alpha");
    EXPECT_EQ(box.itemText(2), "Zeta");
    // An unknown name leaves nothing selected (-1), but an empty name selects the first item, 0.
    EXPECT_EQ(box.currentIndex(), row.index == -1 && std::string_view(row.select).empty() ? 0 : row.index) << row.select;
    // Items count from 0 and styles from 1, so item 2 is style 3, "Zeta".
    EXPECT_EQ(StyleOfComboItem(&box, 2), styles.GetStyle(3));
  }
  EXPECT_EQ(StyleOfComboItem(&box, 3), nullptr);
}

}  // namespace ky::style_combo_box_test
