// The export dialogs on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <filesystem>

#include "grids/GridTestSupport.h"
#include "grids/forms/RenderSupport.h"
#include "grids/forms/FieldSelectionDialogs.h"

namespace ky {
namespace field_selection_dialogs_test {

using namespace grid_test_support;

using grid_forms_test::Render;

// Each test gets its own fixture object from googletest, so environment_ is built anew every time
// and is alive before a dialog or field list is made and until after they are gone.
class FieldSelectionDialogsTest : public ::testing::Test {
 protected:
  TGridEnvironment environment_;
};

TEST_F(FieldSelectionDialogsTest, SelectFieldsEditsTheListAndCancelGoesBackToTheSave) {
  TSGFieldList fields;
  fields.AddFieldWithFormat(kInteger, 0, 6, 2);
  fields.AddFieldWithFormat(kText, 0, -1, 2);
  // The dialog edits this list in place, which is why the checks can read fields straight after a
  // click or key without closing the dialog. The list must outlive the dialog, so it is declared
  // first.
  TKySelectFields dialog(nullptr, nullptr, fields, TGridRecord::StaticClass());
  dialog.show();
  ASSERT_EQ(dialog.lbSelectedFields->count(), 2);
  dialog.SelectLines(0, 2);
  // The two lines were added with 6 and -1, so there is no common value to show: the box stays
  // empty and grey, yet typing in it writes to both lines.
  EXPECT_TRUE(dialog.editDigits->text().isEmpty());
  EXPECT_EQ(dialog.editDigits->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
  QTest::keyClicks(dialog.editDigits, "8");
  EXPECT_EQ(fields.GetField(0)->Width, 8);
  EXPECT_EQ(fields.GetField(1)->Width, 8);
  // Save sets the state that Cancel goes back to, here two fields of width 8, and the dialog can
  // still be used afterwards.
  QTest::mouseClick(dialog.Save, Qt::LeftButton);
  dialog.SelectLines(0, 1);
  QTest::mouseClick(dialog.btnRemove, Qt::LeftButton);
  EXPECT_EQ(fields.Count(), 1);
  // Every field of the tree added once, then Cancel: the state at Save.
  dialog.TreeViewAvailFields->selectAll();
  dialog.AddFromTree();
  // One field was left after the removal, so Cancel has to drop the added fields as well as bring
  // the removed one back.
  EXPECT_GT(fields.Count(), 2);
  dialog.cbHighlightKeys->setChecked(true);
  Render(dialog, "select_fields");
  QTest::mouseClick(dialog.Cancel, Qt::LeftButton);
  ASSERT_EQ(fields.Count(), 2);
  EXPECT_EQ(fields.GetField(0)->FieldType, kInteger);
}

// Lines dragged inside the list, tree nodes dropped on it, lines dropped back on the tree or
// deleted with the key, and the node Find Field gives selected.
TEST_F(FieldSelectionDialogsTest, SelectFieldsTakesDropsTheDeleteKeyAndFindField) {
  TSGFieldList fields;
  for (const std::uint16_t f : {kInteger, kText, kReal, kKV}) fields.AddFieldWithFormat(f, 0, -1, -1);
  TKySelectFields dialog(nullptr, nullptr, fields, TGridRecord::StaticClass());
  dialog.resize(640, 420);
  dialog.show();
  // The item rectangles and the marker position used below depend on the layout, so pending events
  // are handled first.
  QApplication::processEvents();
  // Read before the drag moves this line; it later finds the same field in the tree.
  const QString textCaption = dialog.lbSelectedFields->item(1)->text();
  // Lines 3-4 dragged onto line 1: 3, 4, 1, 2, the block still selected.
  dialog.SelectLines(2, 2);
  const QRect first = dialog.lbSelectedFields->visualItemRect(dialog.lbSelectedFields->item(0));
  // The second argument tells where the drag comes from: false for lines of the list itself, true
  // for nodes of the tree.
  const int onFirst = dialog.DropIndexAt(first.topLeft() + QPoint(2, 0), false);
  EXPECT_EQ(onFirst, 0);
  dialog.ShowDropMarker(onFirst, false);
  ASSERT_TRUE(dialog.DropMarker()->isVisible());
  EXPECT_EQ(dialog.DropMarker()->geometry().top(), first.top());
  EXPECT_EQ(dialog.DropMarker()->height(), 2);
  const QImage marked = dialog.lbSelectedFields->viewport()->grab().toImage();
  EXPECT_EQ(marked.pixelColor(first.left() + 20, first.top()), QColor(Qt::blue));
  EXPECT_TRUE(dialog.DropOnList(onFirst, false));
  EXPECT_EQ(FieldTypesOf(fields), (std::vector<std::uint16_t>{kReal, kKV, kInteger, kText}));
  EXPECT_EQ(dialog.SelectedLines(), (std::vector<int>{0, 1}));
  // A drop inside the block or just below it does nothing.
  const QRect second = dialog.lbSelectedFields->visualItemRect(dialog.lbSelectedFields->item(1));
  // The block is now rows 0 and 1, so the middle of row 1 can only mean gap 1 inside it or gap 2
  // just below it, and both are refused.
  EXPECT_EQ(dialog.DropIndexAt(second.center(), false), -1);
  EXPECT_FALSE(dialog.DropOnList(1, false));
  // Lines that are no block do not move.
  dialog.lbSelectedFields->clearSelection();
  dialog.lbSelectedFields->item(0)->setSelected(true);
  dialog.lbSelectedFields->item(2)->setSelected(true);
  EXPECT_FALSE(dialog.DropOnList(4, false));
  // The Delete key removes the selected lines.
  dialog.SelectLines(3, 1);
  QTest::keyClick(dialog.lbSelectedFields, Qt::Key_Delete);
  EXPECT_EQ(FieldTypesOf(fields), (std::vector<std::uint16_t>{kReal, kKV, kInteger}));
  // Find Field selects the node the search gives; dropped, its field is added once.
  QTreeWidgetItem* text = nullptr;
  int at = 0;
  int textIndex = -1;
  // The counter takes in parent nodes too, because FindField reads the answer as a position in
  // this walk over the whole tree; only the first matching leaf is kept.
  for (QTreeWidgetItemIterator it(dialog.TreeViewAvailFields); *it; ++it, ++at)
    if ((*it)->childCount() == 0 && (*it)->text(0).startsWith(textCaption) && !text) {
      text = *it;
      textIndex = at;
    }
  ASSERT_NE(text, nullptr);
  dialog.SearchField = [textIndex] { return textIndex; };
  dialog.FindField();
  ASSERT_EQ(dialog.TreeViewAvailFields->selectedItems().size(), 1);
  EXPECT_EQ(dialog.TreeViewAvailFields->selectedItems().front(), text);
  EXPECT_TRUE(dialog.DropOnList(1, true));
  // The field from the tree lands at the end, after kInteger, although the gap given was 1; that
  // row becomes the current one instead.
  EXPECT_EQ(FieldTypesOf(fields), (std::vector<std::uint16_t>{kReal, kKV, kInteger, kText}));
  EXPECT_EQ(dialog.lbSelectedFields->currentRow(), 1);
  Render(dialog, "select_fields_legend");
}

TEST_F(FieldSelectionDialogsTest, FilterObjectGivesTheCallersChoice) {
  TfrmFilterObject dialog(nullptr, {"Low", "High"}, "", 2, [] {}, {});
  EXPECT_TRUE(dialog.rbUseAreaZone->isChecked());
  // The names went in as Low, High, so the box sorts them.
  EXPECT_EQ(dialog.cbFilter->itemText(0), QStringLiteral("High"));
  dialog.rbUseFilter->setChecked(true);
  dialog.cbFilter->setCurrentText(QString());
  std::string name;
  // Choosing to use a filter without naming one counts as no choice and gives 0.
  EXPECT_EQ(dialog.Choice(name), 0);
  dialog.cbFilter->setCurrentText(QStringLiteral("Low"));
  EXPECT_EQ(dialog.Choice(name), 2);
  EXPECT_EQ(name, "Low");
  Render(dialog, "filter_object");
  std::vector<std::string> chosen;
  TKySelectSubData subData(nullptr, chosen, {"Owner", "BidCurve"});
  // Item 0 is BidCurve although Owner was passed first. Adding it writes to the caller's vector at
  // once and takes it off the available list.
  subData.lbAvailSubData->item(0)->setSelected(true);
  QTest::mouseClick(subData.btnAdd, Qt::LeftButton);
  EXPECT_EQ(chosen, (std::vector<std::string>{"BidCurve"}));
  EXPECT_EQ(subData.lbAvailSubData->count(), 1);
}

}  // namespace field_selection_dialogs_test
}  // namespace ky
