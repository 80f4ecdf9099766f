// The contingency definition dialog on the offscreen platform: OK on a new record asks for a
// name and a cancelled question saves nothing; a record's actions fill the definition grid and
// a saved name reaches the case.
#include "analysis/contingency/forms/CTGDefinitionDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "analysis/contingency/CTGGrids.h"
#include "case/CTGSet.h"
#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "network/buses/Bus.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_definition_dialog_test {

// Checks how the definition dialog moves a contingency between the case and its controls.
// ShowRecord or FindRecord loads a record into a working copy held by the editor, the pages change
// that copy or their own cells, and accept writes everything back in one go. A refused accept
// leaves the dialog open and the stored record untouched. Names asked for and messages shown go
// through the fixture's sink, which lets the tests queue answers and count questions.
class CTGDefinitionDialogTest : public test::CTGFormsTest {
 protected:
};

TEST_F(CTGDefinitionDialogTest, OKOnANewRecordAsksANameAndCancellingItSavesNothing) {
  TCTGDefinitionDialog dialog(nullptr, ps_, false);
  // A null record means a new contingency, shown under a placeholder label that OK does not take
  // as a name.
  dialog.ShowRecord(nullptr);
  EXPECT_EQ(dialog.LabelEdit()->text(), "New Contingency");
  dialog.show();
  // No answer is queued in the sink yet, so the name question counts as cancelled: one question
  // asked, the dialog still open and no record added.
  dialog.accept();
  EXPECT_EQ(sink_.asked, 1);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(ps_.CTGSet().Count(), 0);

  // With an answer queued, the same dialog can finish. The action added to the working copy below
  // must arrive in the case together with the name.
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
  // Option names and values are two separate strings. Having them filled is what checks the
  // specific options box and makes the button read Modify.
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
  // Ignoring all options overrides the specific ones, so both of their controls go disabled
  // although the record still holds options.
  dialog.IgnoreAllOptions()->setChecked(true);
  EXPECT_FALSE(dialog.UseSpecificOptions()->isEnabled());
  EXPECT_FALSE(dialog.SolutionOptionsButton()->isEnabled());
  // Nothing reaches the record before a save.
  dialog.AuxFileEdit()->setText("other.aux");
  dialog.reject();
  EXPECT_EQ(record->CtgFileName, "after.aux");
  dialog.show();
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_definition_dialog.png";
  EXPECT_TRUE(dialog.grab().save(png));
}

// Find shows the chosen contingency; its exceptions and custom values are edited on copies
// that reach the stored record on OK only.
TEST_F(CTGDefinitionDialogTest, FindExceptionsAndCustomValuesWorkOnCopiesUntilOK) {
  TCtgRec* first = ps_.CTGSet().AddBranchOutage("Alpha", *line_);
  TCtgRec* second = ps_.CTGSet().AddBranchOutage("Beta", *line_);
  ASSERT_TRUE(first && second);
  // Only Beta gets an exception, a custom text and a memo, so finding it from Alpha has to change
  // every page.
  second->MonitoringExceptions().SetException(second, ps_.GetBusByNumber(1), "", 1);
  second->SetCustomText(0, "kept");
  // The record keeps CR LF line ends while the editor shows plain LF; the last checks of this test
  // expect CR LF again after OK.
  second->SetMemo("line one\r\nline two");
  TCTGDefinitionDialog dialog(nullptr, ps_, false);
  dialog.ShowRecord(first);
  ASSERT_NE(dialog.ExceptionsGrid(), nullptr);
  EXPECT_EQ(dialog.ExceptionsGrid()->RecordCount(), 0);
  QStringList pages;
  for (int k = 0; k < dialog.Pages()->count(); ++k) pages << dialog.Pages()->tabText(k);
  EXPECT_EQ(pages, (QStringList{"Definition", "Monitoring Exceptions", "Custom"}));

  // Must be set before FindRecord, which blocks in the modal chooser until this callback has
  // filled in the name and pressed OK. A failed ASSERT inside leaves the lambda, not the test.
  ky::testing::WhenModal([](QWidget* modal) {
    auto* chooser = dynamic_cast<TfrmReturnObject*>(modal);
    ASSERT_NE(chooser, nullptr);
    chooser->memoNear->setText("Beta");
    chooser->btnOK->click();
  });
  dialog.FindRecord();
  EXPECT_EQ(dialog.LabelEdit()->text(), "Beta");
  ASSERT_EQ(dialog.ExceptionsGrid()->RecordCount(), 1);
  TfrmKyDataObject& custom = *dialog.CustomFields();
  // The value cell of a custom field (kind 0 floating point, 1 string).
  const auto value = [&custom](int kind, int index) { return custom.ValueItem(kind, index); };
  ASSERT_NE(custom.ValueItem(1, 0), nullptr);
  EXPECT_EQ(value(1, 0)->text(), "kept");
  EXPECT_EQ(custom.Memo()->toPlainText(), "line one\nline two");

  // A second exception and new values stay in the dialog until OK.
  auto& working = static_cast<TCtgRec&>(dialog.Editor().WorkingCopy());
  // The new exception names the working copy as its contingency, which matters for the owner check
  // after OK.
  working.MonitoringExceptions().SetException(&working, ps_.GetBusByNumber(2), "", 0);
  value(1, 0)->setText("changed");
  ASSERT_NE(custom.ValueItem(0, 0), nullptr);
  value(0, 0)->setText("2.5");
  EXPECT_EQ(second->MonitoringExceptions().Count(), 1);
  EXPECT_EQ(second->GetCustomText(0), "kept");
  dialog.show();
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_definition_custom.png";
  dialog.Pages()->setCurrentIndex(2);
  EXPECT_TRUE(dialog.grab().save(png));
  dialog.Pages()->setCurrentIndex(1);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_definition_exceptions.png"));
  // A garbled number keeps the dialog open on the custom page with its message, and nothing
  // of the record is written.
  value(0, 0)->setText("2,5x");
  // Empties earlier messages so that the count of 1 belongs to this accept. The page was left at
  // 1, so finding 2 afterwards shows that the dialog itself switched to Custom.
  sink_.boxes.clear();
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(dialog.Pages()->currentIndex(), 2);
  EXPECT_EQ(second->GetCustomText(0), "kept");
  EXPECT_EQ(second->MonitoringExceptions().Count(), 1);
  value(0, 0)->setText("2.5");
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  ASSERT_EQ(second->MonitoringExceptions().Count(), 2);
  // Both exceptions must point at the stored record. One still pointing at the working copy would
  // dangle once the dialog is gone.
  for (int k = 0; k < 2; ++k) EXPECT_EQ(second->MonitoringExceptions().Items(k)->Contingency, second);
  EXPECT_EQ(second->GetCustomText(0), "changed");
  bool valid = false;
  EXPECT_DOUBLE_EQ(second->GetCustomReal(0, valid, 0), 2.5);
  EXPECT_TRUE(valid);
  EXPECT_EQ(second->GetMemo(), "line one\r\nline two");
  // Alpha was shown first, so this catches a save that went to the record displayed before Find.
  EXPECT_EQ(first->MonitoringExceptions().Count(), 0);
}

// Passing true makes the dialog edit blocks. The exceptions grid is then null, so callers must
// test it before use, and Custom moves from page index 2 to 1.
TEST_F(CTGDefinitionDialogTest, BlocksHaveNoExceptionsPage) {
  TCTGDefinitionDialog dialog(nullptr, ps_, true);
  EXPECT_EQ(dialog.ExceptionsGrid(), nullptr);
  QStringList pages;
  for (int k = 0; k < dialog.Pages()->count(); ++k) pages << dialog.Pages()->tabText(k);
  EXPECT_EQ(pages, (QStringList{"Definition", "Custom"}));
  EXPECT_EQ(dialog.property("helpContext").toInt(), 333);
}

}  // namespace ctg_definition_dialog_test
}  // namespace ky
