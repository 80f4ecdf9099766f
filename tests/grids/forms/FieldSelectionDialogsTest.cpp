// The export dialogs on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>

#include "grids/GridTestSupport.h"
#include "grids/forms/RenderSupport.h"
#include "grids/forms/FieldSelectionDialogs.h"

namespace ky {
namespace field_selection_dialogs_test {

using namespace grid_test_support;

using grid_forms_test::Render;

class FieldSelectionDialogsTest : public ::testing::Test {
 protected:
  TGridEnvironment environment_;
};

TEST_F(FieldSelectionDialogsTest, SelectFieldsEditsTheListAndCancelGoesBackToTheSave) {
  TSGFieldList fields;
  fields.AddFieldWithFormat(kInteger, 0, 6, 2);
  fields.AddFieldWithFormat(kText, 0, -1, 2);
  TKySelectFields dialog(nullptr, nullptr, fields, TGridRecord::StaticClass());
  dialog.show();
  ASSERT_EQ(dialog.lbSelectedFields->count(), 2);
  dialog.SelectLines(0, 2);
  EXPECT_TRUE(dialog.editDigits->text().isEmpty());
  EXPECT_EQ(dialog.editDigits->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
  QTest::keyClicks(dialog.editDigits, "8");
  EXPECT_EQ(fields.GetField(0)->Width, 8);
  EXPECT_EQ(fields.GetField(1)->Width, 8);
  QTest::mouseClick(dialog.Save, Qt::LeftButton);
  dialog.SelectLines(0, 1);
  QTest::mouseClick(dialog.btnRemove, Qt::LeftButton);
  EXPECT_EQ(fields.Count(), 1);
  // Every field of the tree added once, then Cancel: the state at Save.
  dialog.TreeViewAvailFields->selectAll();
  dialog.AddFromTree();
  EXPECT_GT(fields.Count(), 2);
  dialog.cbHighlightKeys->setChecked(true);
  Render(dialog, "select_fields");
  QTest::mouseClick(dialog.Cancel, Qt::LeftButton);
  ASSERT_EQ(fields.Count(), 2);
  EXPECT_EQ(fields.GetField(0)->FieldType, kInteger);
}

TEST_F(FieldSelectionDialogsTest, FilterObjectGivesTheCallersChoice) {
  TfrmFilterObject dialog(nullptr, {"Low", "High"}, "", 2, [] {}, {});
  EXPECT_TRUE(dialog.rbUseAreaZone->isChecked());
  EXPECT_EQ(dialog.cbFilter->itemText(0), QStringLiteral("High"));
  dialog.rbUseFilter->setChecked(true);
  dialog.cbFilter->setCurrentText(QString());
  std::string name;
  EXPECT_EQ(dialog.Choice(name), 0);
  dialog.cbFilter->setCurrentText(QStringLiteral("Low"));
  EXPECT_EQ(dialog.Choice(name), 2);
  EXPECT_EQ(name, "Low");
  Render(dialog, "filter_object");
  std::vector<std::string> chosen;
  TKySelectSubData subData(nullptr, chosen, {"Owner", "BidCurve"});
  subData.lbAvailSubData->item(0)->setSelected(true);
  QTest::mouseClick(subData.btnAdd, Qt::LeftButton);
  EXPECT_EQ(chosen, (std::vector<std::string>{"BidCurve"}));
  EXPECT_EQ(subData.lbAvailSubData->count(), 1);
}

}  // namespace field_selection_dialogs_test
}  // namespace ky
