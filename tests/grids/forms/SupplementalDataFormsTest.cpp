// The supplemental data windows on the offscreen platform: the dialog warns once per blank
// text and stays open, saving twice makes one record, a blank new classification is
// refused, and the list window shows the records and the classifications on two tabs.
// With KY_RENDER_DIR set, the windows are also drawn into PNG files there.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "grids/CaseGridTestSupport.h"
#include "grids/SupplementalDataGrids.h"
#include "grids/forms/RenderSupport.h"
#include "grids/forms/SupplementalDataForms.h"
#include "objects/SupplementalData.h"

namespace ky {
namespace supplemental_data_forms_test {

using namespace case_grid_test;
using grid_forms_test::Render;

class SupplementalDataFormsTest : public CaseGridTest {
 protected:
  void TearDown() override {
    ps_->SupplementalData().Clear();
    for (const char* name : {"Plant", "Site"}) {
      int index = 0;
      if (TKySupplementalClassification* c = KySupplementalClassifications().Find(name, index))
        KySupplementalClassifications().Remove(c);
    }
    CaseGridTest::TearDown();
  }
};

TEST_F(SupplementalDataFormsTest, TheDialogRefusesBlankTextsAndSavesARecordOnce) {
  TKySupplementalDataForm dialog(nullptr, *ps_);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Define Supplemental Data"));
  // OK with both blank: two warnings, the dialog stays open.
  dialog.show();
  QTest::mouseClick(dialog.OKButton(), Qt::LeftButton);
  EXPECT_EQ(answers_.boxes.size(), 2U);
  EXPECT_TRUE(dialog.isVisible());
  // "New..." with a blank name is refused and the list is unchanged.
  const int classes = dialog.cbClassification()->count();
  answers_.inputs.push_back("  ");
  QTest::mouseClick(dialog.NewButton(), Qt::LeftButton);
  EXPECT_EQ(answers_.boxes.size(), 3U);
  EXPECT_EQ(dialog.cbClassification()->count(), classes);
  answers_.inputs.push_back("Site");
  dialog.NewClassification();
  answers_.inputs.push_back("Plant");
  dialog.NewClassification();
  ASSERT_EQ(dialog.cbClassification()->count(), classes + 2);
  EXPECT_EQ(dialog.cbClassification()->currentText(), QStringLiteral("Plant"));
  EXPECT_LT(dialog.cbClassification()->findText(QStringLiteral("Plant")),
            dialog.cbClassification()->findText(QStringLiteral("Site")));
  dialog.eName()->setText(QStringLiteral("North Yard"));
  Render(dialog, "define_supplemental_data");
  QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
  QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(ps_->SupplementalData().Count(), 1);

  TfrmSupplementalDataList list(nullptr, *ps_);
  EXPECT_EQ(list.Pages()->tabText(0), QStringLiteral("Supplemental Data"));
  EXPECT_EQ(list.DataGrid().RecordCount(), 1);
  list.resize(640, 240);
  Render(list, "supplemental_data");
  list.Pages()->setCurrentIndex(1);
  EXPECT_GE(list.ClassificationGrid().RecordCount(), 2);
}

}  // namespace supplemental_data_forms_test
}  // namespace ky
