// The contingency definition dialog on the offscreen platform: OK on a new record asks for a
// name and a cancelled question saves nothing; a record's actions fill the definition grid and
// a saved name reaches the case.
#include "analysis/contingency/forms/CTGDefinitionDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "analysis/contingency/CTGGrids.h"
#include "case/CTGSet.h"
#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "case/contingency/CTGRecords.h"

namespace ky {
namespace ctg_definition_dialog_test {

class CTGDefinitionDialogTest : public test::CTGFormsTest {
 protected:
};

TEST_F(CTGDefinitionDialogTest, OKOnANewRecordAsksANameAndCancellingItSavesNothing) {
  TCTGDefinitionDialog dialog(nullptr, ps_, false);
  dialog.ShowRecord(nullptr);
  EXPECT_EQ(dialog.LabelEdit()->text(), "New Contingency");
  dialog.show();
  dialog.accept();
  EXPECT_EQ(sink_.asked, 1);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(ps_.CTGSet().Count(), 0);

  sink_.inputs = {"Line out"};
  dialog.Editor().WorkingCopy().Actions().AddSimpleAction(ctg_kind::Branch, line_, ctg_action::Open);
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  ASSERT_EQ(ps_.CTGSet().Count(), 1);
  EXPECT_EQ(ps_.CTGSet().Get(0)->GetName(), "Line out");
  EXPECT_EQ(ps_.CTGSet().Get(0)->Actions().Count(), 1);
}

TEST_F(CTGDefinitionDialogTest, ARecordFillsTheControlsAndTheGrid) {
  TCtgRec* record = ps_.CTGSet().AddBranchOutage("Outage", *line_);
  record->SolutionOptionNames = "MaxItr";
  record->SolutionOptionValues = " 12";
  record->CtgFileName = "after.aux";
  TCTGDefinitionDialog dialog(nullptr, ps_, false);
  dialog.ShowRecord(record);
  EXPECT_EQ(dialog.LabelEdit()->text(), "Outage");
  EXPECT_EQ(dialog.AuxFileEdit()->text(), "after.aux");
  EXPECT_TRUE(dialog.UseSpecificOptions()->isChecked());
  EXPECT_EQ(dialog.SolutionOptionsButton()->text(), "Modify Solution Options");
  EXPECT_EQ(dialog.Grid().RecordCount(), 1);
  dialog.IgnoreAllOptions()->setChecked(true);
  EXPECT_FALSE(dialog.UseSpecificOptions()->isEnabled());
  EXPECT_FALSE(dialog.SolutionOptionsButton()->isEnabled());
  // Nothing reaches the record before a save.
  dialog.AuxFileEdit()->setText("other.aux");
  dialog.reject();
  EXPECT_EQ(record->CtgFileName, "after.aux");
  dialog.show();
  const QString png = QString::fromStdString(::testing::TempDir()) + "/ctg_definition_dialog.png";
  EXPECT_TRUE(dialog.grab().save(png));
}

}  // namespace ctg_definition_dialog_test
}  // namespace ky
