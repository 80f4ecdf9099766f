// The custom field description dialog on the offscreen platform: captions that repeat in
// another letter case are refused, no fields leave one disabled row and save no captions, a
// type and kind that have a description load it after a warning, and a built-in description
// opens read-only but still saves its number of fields. With KY_RENDER_DIR set, the dialog
// is also drawn into a PNG file there.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "grids/CaseGridTestSupport.h"
#include "grids/CustomFieldDescriptionGrid.h"
#include "grids/forms/CustomFieldDescriptionForm.h"
#include "grids/forms/RenderSupport.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyDataObject.h"

namespace ky {
namespace custom_field_description_form_test {

using namespace case_grid_test;
using grid_forms_test::Render;

class CustomFieldDescriptionFormTest : public CaseGridTest {
 protected:
  void TearDown() override {
    for (const TKyObjectClass* cls : classes_)
      for (const TKyCustomFieldKind& kind : KyCustomFieldKinds)
        if (TCustomFieldTypeDescription* d = KyCustomFieldDescriptionList().FindTypeDescription(cls, kind.FieldType);
            d && !d->IsDefault())
          KyCustomFieldDescriptionList().RemoveTypeDescription(d);
    CaseGridTest::TearDown();
  }
  static void Type(QTableWidget& table, int row, int col, const char* text) {
    table.setItem(row, col, new QTableWidgetItem(QString::fromUtf8(text)));
  }
  TKyClassList classes_{&TBus::StaticClass(), &TGen::StaticClass()};
};

TEST_F(CustomFieldDescriptionFormTest, RepeatedCaptionsAreRefusedAndTheRestIsSaved) {
  TCustomFieldTypeDescriptionForm dialog(nullptr, &classes_, nullptr);
  EXPECT_TRUE(dialog.FindButton()->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.Validate());  // no object type chosen
  dialog.cbKyObjectClass()->setCurrentIndex(dialog.cbKyObjectClass()->findText(QStringLiteral("Bus")));
  dialog.cbSGFieldType()->setCurrentIndex(1);
  dialog.seMaxNumberOf()->setValue(3);
  ASSERT_EQ(dialog.sgCaptions()->rowCount(), 3);
  Type(*dialog.sgCaptions(), 0, 1, "Cost");
  Type(*dialog.sgCaptions(), 2, 1, "cost");
  const std::size_t boxes = answers_.boxes.size();
  EXPECT_FALSE(dialog.Validate());
  EXPECT_EQ(answers_.boxes.size(), boxes + 1);
  Type(*dialog.sgCaptions(), 2, 0, "Price");
  EXPECT_TRUE(dialog.Validate());
  dialog.resize(420, 330);
  Render(dialog, "custom_field_description");
  TCustomFieldTypeDescription* saved = dialog.Save();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved, KyCustomFieldDescriptionList().FindTypeDescription(&TBus::StaticClass(), KyFieldTypeCustomString));
  EXPECT_EQ(saved->Count(), 3);
  EXPECT_EQ(saved->GetHeader(0), u"Cost");
  EXPECT_EQ(saved->GetName(2), u"Price");

  // The same type and kind chosen again: the warning, then the saved description.
  TCustomFieldTypeDescriptionForm again(nullptr, &classes_, nullptr);
  again.cbSGFieldType()->setCurrentIndex(1);
  const std::size_t before = answers_.boxes.size();
  again.cbKyObjectClass()->setCurrentIndex(again.cbKyObjectClass()->findText(QStringLiteral("Bus")));
  EXPECT_EQ(answers_.boxes.size(), before + 1);
  EXPECT_EQ(again.Description(), saved);
  EXPECT_EQ(again.seMaxNumberOf()->value(), 3);
  EXPECT_EQ(again.sgCaptions()->item(2, 0)->text(), QStringLiteral("Price"));
}

TEST_F(CustomFieldDescriptionFormTest, NoFieldsSaveNoCaptionsAndBuiltInsStayReadOnly) {
  TCustomFieldTypeDescriptionForm dialog(nullptr, &classes_, nullptr);
  dialog.cbKyObjectClass()->setCurrentIndex(dialog.cbKyObjectClass()->findText(QStringLiteral("Gen")));
  dialog.seMaxNumberOf()->setValue(0);
  EXPECT_EQ(dialog.sgCaptions()->rowCount(), 1);
  EXPECT_FALSE(dialog.sgCaptions()->isEnabled());
  TCustomFieldTypeDescription* saved = dialog.Save();
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->Count(), 0);
  EXPECT_TRUE(saved->Names().empty());

  TCustomFieldTypeDescription* builtIn =
      KyCustomFieldDescriptionList().FindTypeDescription(nullptr, KyCustomFieldKinds[0].FieldType);
  ASSERT_NE(builtIn, nullptr);
  ASSERT_TRUE(builtIn->IsDefault());
  const int count = builtIn->Count();
  TCustomFieldTypeDescriptionForm edit(nullptr, nullptr, builtIn);
  EXPECT_TRUE(edit.ReadOnly());
  EXPECT_FALSE(edit.FindButton()->isVisibleTo(&edit));
  EXPECT_FALSE(edit.sgCaptions()->isEnabled());
  EXPECT_FALSE(edit.panExplainBlanks()->isVisibleTo(&edit));
  EXPECT_FALSE(edit.sgCaptions()->item(0, 0)->text().isEmpty());
  edit.seMaxNumberOf()->setValue(count + 1);
  EXPECT_EQ(edit.Save(), builtIn);
  EXPECT_EQ(builtIn->Count(), count + 1);
  builtIn->SetCount(count);
}

}  // namespace custom_field_description_form_test
}  // namespace ky
