// The "Custom Fields and Memo" frame on the offscreen platform: the layout chosen for the
// room it has (a table of sizes), the grid and memo sharing a room that is large enough, and
// what was typed kept when a resize changes the layout.
#include "dialogs/forms/CustomFieldsFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "dialogs/DialogTestSupport.h"
#include "network/buses/Bus.h"
#include "objects/CustomFieldDescriptions.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace custom_fields_frame_test {

using P = TCustomFieldsPlacement;

// Room, the vertical and the horizontal grid's totals, and the layout they give.
struct TLayoutCase {
  const char* name;
  QSize room, vertical, horizontal;
  TCustomFieldsLayout expected;
};

TEST(CustomFieldsLayoutTest, TheLayoutThatFillsTheRoomBetterIsChosen) {
  const TLayoutCase cases[] = {
      // No fields: three empty headings, a narrow vertical grid left of the memo.
      {"no fields", {500, 350}, {128, 90}, {384, 30}, {false, P::Beside, 133}},
      // The vertical grid takes more than half the width: tabs.
      {"narrow room", {250, 350}, {128, 90}, {384, 30}, {false, P::Tabs, 0}},
      // Three of each kind in a wide room: side by side, above the memo at its own height.
      {"wide room", {800, 400}, {200, 360}, {600, 120}, {true, P::Above, 125}},
      // Twenty numbers: the horizontal grid is too tall to share the room.
      {"many rows", {500, 350}, {200, 690}, {400, 630}, {true, P::Tabs, 0}},
      // Equal ratios keep the vertical grid; a height ratio of exactly 1.5 keeps the tabs.
      {"equal ratios", {400, 300}, {150, 300}, {400, 100}, {false, P::Beside, 155}},
      {"height ratio 1.5", {800, 300}, {200, 600}, {400, 200}, {true, P::Tabs, 0}},
  };
  for (const TLayoutCase& c : cases)
    EXPECT_EQ(ChooseCustomFieldsLayout(c.room, c.vertical, c.horizontal), c.expected) << c.name;
}

class CustomFieldsFrameTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(test::ReadIeee14(ps_));
  }
  void TearDown() override {
    KyCustomFieldDescriptionList().RemoveTypedEntries();
    FormsTest::TearDown();
  }
  static void Fields(int reals, int texts, int integers) {
    TCustomFieldTypeDescriptionList& list = KyCustomFieldDescriptionList();
    const int counts[] = {reals, texts, integers};
    for (int kind = 0; kind < KyCustomFieldKindCount; ++kind)
      list.GetOrCreateTypeDescription(&TBus::StaticClass(), KyCustomFieldKinds[kind].FieldType)->SetCount(counts[kind]);
  }
  static void Show(TfrmKyDataObject& frame, int width, int height) {
    frame.resize(width, height);
    frame.show();
    QApplication::processEvents();
  }
  // Every row and column of the grid lies inside its viewport.
  static bool WholeGridShown(const QTableWidget& grid) {
    const int lastRow = grid.rowCount() - 1, lastColumn = grid.columnCount() - 1;
    return grid.rowViewportPosition(lastRow) + grid.rowHeight(lastRow) <= grid.viewport()->height() &&
           grid.columnViewportPosition(lastColumn) + grid.columnWidth(lastColumn) <= grid.viewport()->width() &&
           !grid.verticalScrollBar()->isVisible() && !grid.horizontalScrollBar()->isVisible();
  }
  static void Save(QWidget& widget, const char* name) {
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/" + name)));
  }
  TBus* Bus(int number) { return ps_.GetBusByNumber(number); }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
};

// A type with three numbers and nothing else, not shown yet: the vertical grid of six rows,
// the string and integer headings empty.
TEST_F(CustomFieldsFrameTest, ThreeNumbersGiveSixRowsWithEmptyHeadingsForTheOtherKinds) {
  Fields(3, 0, 0);
  TfrmKyDataObject frame(TBus::StaticClass(), nullptr);
  EXPECT_FALSE(frame.Layout().Horizontal);
  ASSERT_EQ(frame.Grid()->rowCount(), 6);
  EXPECT_EQ(frame.Grid()->item(0, 0)->text(), "Floating Points");
  EXPECT_EQ(frame.Grid()->item(4, 0)->text(), "");
  EXPECT_EQ(frame.Grid()->item(5, 0)->text(), "");
  EXPECT_EQ(frame.ValueItem(0, 2), frame.Grid()->item(3, 1));
  EXPECT_EQ(frame.ValueItem(1, 0), nullptr);
}

// A wide, low room puts the kinds side by side above the memo, the whole grid in sight; a
// tall, narrow one stacks them on a tab of their own. What was typed survives the change and
// is saved.
TEST_F(CustomFieldsFrameTest, TheRoomChoosesTheLayoutAndTypedValuesSurviveTheChange) {
  Fields(3, 3, 3);
  TfrmKyDataObject frame(TBus::StaticClass(), nullptr);
  frame.LoadFromObject(Bus(1));
  Show(frame, 1100, 330);
  EXPECT_EQ(frame.Layout().Placement, P::Above) << frame.Layout().GridExtent;
  ASSERT_TRUE(frame.Layout().Horizontal);
  EXPECT_EQ(frame.Grid()->columnCount(), 6);
  EXPECT_EQ(frame.Grid()->horizontalHeaderItem(2)->text(), "Strings");
  EXPECT_TRUE(frame.Memo()->isVisible());
  EXPECT_TRUE(frame.Grid()->isVisible());
  EXPECT_TRUE(WholeGridShown(*frame.Grid()));
  Save(frame, "custom-fields-above.png");
  frame.ValueItem(0, 1)->setText("2.5");
  frame.ValueItem(1, 2)->setText("note");
  frame.Memo()->setPlainText("memo");

  Show(frame, 300, 700);
  EXPECT_FALSE(frame.Layout().Horizontal);
  EXPECT_EQ(frame.Layout().Placement, P::Tabs);
  EXPECT_TRUE(frame.Grid()->isVisible());
  EXPECT_FALSE(frame.Memo()->isVisible());  // on its own tab
  Save(frame, "custom-fields-tabs.png");
  EXPECT_EQ(frame.ValueItem(0, 1)->text(), "2.5");
  EXPECT_EQ(frame.ValueItem(1, 2)->text(), "note");
  frame.SelectedBox()->setChecked(true);
  EXPECT_TRUE(frame.Edited());
  EXPECT_EQ(frame.SaveToObject(*Bus(1)), u"");
  bool valid = false;
  EXPECT_DOUBLE_EQ(Bus(1)->GetCustomReal(1, valid, 0), 2.5);
  EXPECT_EQ(Bus(1)->GetCustomText(2), "note");
  EXPECT_EQ(Bus(1)->GetMemo(), "memo");
  EXPECT_TRUE(Bus(1)->GetSelected());
}

// Without custom fields the three empty headings need little room: the grid stands left of
// the memo at its own width.
TEST_F(CustomFieldsFrameTest, WithoutFieldsTheGridStandsLeftOfTheMemo) {
  Fields(0, 0, 0);
  TfrmKyDataObject frame(TBus::StaticClass(), nullptr);
  frame.LoadFromObject(Bus(2));
  Show(frame, 560, 360);
  EXPECT_FALSE(frame.Layout().Horizontal);
  EXPECT_EQ(frame.Layout().Placement, P::Beside);
  EXPECT_EQ(frame.Grid()->width(), frame.Layout().GridExtent);
  EXPECT_TRUE(frame.Memo()->isVisible());
  EXPECT_TRUE(frame.SelectedBox()->isVisible());
  EXPECT_TRUE(WholeGridShown(*frame.Grid()));
  Save(frame, "custom-fields-beside.png");
}

}  // namespace custom_fields_frame_test
}  // namespace ky
