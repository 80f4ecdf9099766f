// "Transaction Dialog" on the offscreen platform over the 240-bus case (4 areas): a new key
// saved into both areas, the cost grid's points, and Switch Directions.
#include "dialogs/groups/forms/StudyTransDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/groups/StudyTransEditor.h"
#include "network/buses/GenBid.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace study_trans_dialog_test {

// Edits one transaction between two areas and checks that the areas on both ends agree. The tests
// first put a pair into the case with AddStudyTransaction, open the dialog on it, change the key,
// amount, price curve or custom value, and save. The result is then found through the exporting
// area, and the importing side is reached with GetMirror, where the amount has the opposite sign.
// Amounts are per unit in the case and MW in the dialog, so comparisons multiply by
// GetDisplaySBase.
class StudyTransDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(test::ReadWecc240(ps_));
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"wecc240"};
  test::TScriptedPort port_;
};

TEST_F(StudyTransDialogTest, ANewKeySavesThePairAndTheCurveGoesToTheTransaction) {
  TArea* a = ps_.GetArea(1);
  TArea* b = ps_.GetArea(2);
  TArea* c = ps_.GetArea(3);
  // 0.2 is per unit: with a base of 100 the dialog shows 20 MW.
  TStudyTrans* first = a->AddStudyTransaction(b, "1", 0.2, false);
  ASSERT_TRUE(first);
  TStudyTransDlg dialog(nullptr, *first, ps_, port_);
  dialog.show();
  EXPECT_EQ(dialog.eMWAmount->text().toDouble(), 0.2 * GetDisplaySBase());
  EXPECT_FALSE(dialog.exportCurve->isEnabled()) << "auto-priced";

  dialog.ImportingAreaNumber->setCurrentIndex(2);
  // Setting the index in code does not send activated, which a combo box emits only for a user's
  // choice, so the signal is sent by hand. Index 2 is the third area, slot 3.
  emit dialog.ImportingAreaNumber->activated(2);
  EXPECT_EQ(dialog.Editor().ImportingArea(), c);
  // There is no transaction from a to c yet, so the new key starts at 0 and does not carry over
  // the amount of the pair to b.
  EXPECT_EQ(dialog.eMWAmount->text().toDouble(), 0);
  dialog.eMWAmount->setText("30");
  dialog.eOPFDispatchable->setChecked(true);
  // The curve can be edited only once automatic pricing is off, so this must come before the
  // Insert clicks.
  dialog.eOPFAutoPrice->setChecked(false);
  ASSERT_TRUE(dialog.exportCurve->isEnabled());
  QTest::mouseClick(dialog.exportCurve->btnInsert, Qt::LeftButton);
  ASSERT_EQ(dialog.exportCurve->table->rowCount(), 1);
  dialog.exportCurve->table->item(0, 0)->setText("10");
  dialog.exportCurve->table->item(0, 1)->setText("20");
  QTest::mouseClick(dialog.exportCurve->btnInsert, Qt::LeftButton);
  ASSERT_EQ(dialog.exportCurve->table->rowCount(), 2);
  EXPECT_EQ(dialog.exportCurve->table->item(1, 0)->text().toDouble(), 10) << "a copy of the only point";
  // The copied point is overwritten in both cells, so the curve ends with two different points, 10
  // at 20 and 20 at 30.
  dialog.exportCurve->table->item(1, 0)->setText("20");
  dialog.exportCurve->table->item(1, 1)->setText("30");
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/study_trans_dialog.png")));
  QTest::mouseClick(dialog.btnSave, Qt::LeftButton);

  // Changing the importing area kept the ID "1", so the key is now c and "1".
  TStudyTrans* made = a->FindStudyTransactionByKey(c, "1");
  ASSERT_TRUE(made);
  ASSERT_TRUE(made->GetMirror());
  EXPECT_NEAR(made->GetMirror()->GetStoredMW() * GetDisplaySBase(), -30, 1e-6);
  EXPECT_EQ(TGenBid::ChainCount(made->GetBidCurve()), 2);

  // Switching shows the same transaction from the other end: c becomes the exporter, and 30 MW
  // becomes -30.
  QTest::mouseClick(dialog.btnSwitch, Qt::LeftButton);
  EXPECT_EQ(dialog.Editor().ExportingArea(), c);
  EXPECT_EQ(dialog.eMWAmount->text().toDouble(), -30);
}

TEST_F(StudyTransDialogTest, TheCustomPageIsCheckedFirstAndWrittenToBothDirections) {
  const test::TCustomFieldScope customField(TStudyTrans::StaticClass());
  TArea* a = ps_.GetArea(1);
  TArea* b = ps_.GetArea(2);
  TStudyTrans* t = a->AddStudyTransaction(b, "1", 0.2, false);
  ASSERT_TRUE(t && t->GetMirror());
  TStudyTransDlg dialog(nullptr, *t, ps_, port_);
  dialog.show();
  TfrmKyDataObject& custom = *dialog.custom;
  custom.ValueItem(0, 0)->setText("abc");
  dialog.eMWAmount->setText("35");
  EXPECT_FALSE(dialog.Save());
  EXPECT_EQ(port_.messages.size(), 1U);
  EXPECT_EQ(dialog.pages->currentWidget(), &custom);
  // 35 was typed as well, but the bad custom value stops Save before the amount is written.
  EXPECT_NEAR(t->GetStoredMW(), 0.2, 1e-9) << "nothing written";
  custom.ValueItem(0, 0)->setText("3.5");
  EXPECT_TRUE(dialog.Save());
  bool valid = false;
  EXPECT_DOUBLE_EQ(t->GetCustomReal(0, valid, 0), 3.5);
  // A custom value belongs to the transaction as a whole, so Save has to write it to the mirror
  // too.
  EXPECT_DOUBLE_EQ(t->GetMirror()->GetCustomReal(0, valid, 0), 3.5);
  // The 35 typed before the refusal was still in the box; with a base of 100 it is stored as 0.35.
  EXPECT_NEAR(t->GetStoredMW() * GetDisplaySBase(), 35, 1e-6);
  dialog.pages->setCurrentWidget(&custom);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/study_trans_custom.png")));
}

}  // namespace study_trans_dialog_test
}  // namespace ky
