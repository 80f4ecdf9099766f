// The custom results selection dialog and the results transfer dialog on the offscreen
// platform: the opening page, the hint of an empty field list, the memory question, and a
// change of the chosen generators alone clearing their stored results.
#include "analysis/timestep/forms/CustomResultsDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QListWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdlib>

#include "analysis/timestep/TimeStepTestCase.h"
#include "foundation/DateTime.h"
#include "objects/FieldTypeTable.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "TimeStepDialogsTest.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace custom_results_dialog_test {

// Drives the selection dialog through its widgets and save method, then compares the case's list
// with what was chosen. A test first puts definitions or points into the list, then makes the
// dialog, edits its pages and calls SaveAndCloseClick. The message sink of the base fixture
// supplies the answers to questions and records the boxes shown.
class CustomResultsDialogTest : public test::TimeStepDialogsTest {
 protected:
  // Adds one point per hour from 1 June 2026; 1000 points reach 41 days and 15 hours further. Each
  // kind holds one value, so cleared results can be told from kept ones.
  void AddPoints(int count) {
    const double day = *TryEncodeDate(2026, 6, 1);
    bool added = false;
    for (int i = 0; i < count; ++i) {
      TKyOPFTimePoint* p = c_.list->AddTimePoint(day + i / 24.0, added);
      for (int k = 0; k < KyCustomResultKinds; ++k) p->CustomResults[k] = {1};
    }
  }
};

TEST_F(CustomResultsDialogTest, OpensOnItsPageAndHintsAtAnEmptyFieldList) {
  // The last argument is the index of the opening page: 9 is the last of the ten.
  TTimeDomainSelectDialog dialog(nullptr, *c_.list, c_.ps, 9);
  EXPECT_EQ(dialog.Pages()->tabText(dialog.Pages()->currentIndex()), "Zones");
  EXPECT_EQ(dialog.Pages()->count(), 10);
  // An assertion that ends the test is needed here, since item(0) of an empty list is null.
  ASSERT_EQ(dialog.FieldLines(9)->count(), 1);
  EXPECT_EQ(dialog.FieldLines(9)->item(0)->text(), "Click on Add / Remove Fields ... to add fields");
  EXPECT_EQ(dialog.Objects(1)->count(), 3);  // the buses
  dialog.Pages()->setCurrentIndex(2);
  Picture(dialog, "CustomResultsSelection");
}

TEST_F(CustomResultsDialogTest, ChangingOnlyTheGeneratorsClearsTheirResults) {
  const int gen = static_cast<int>(TKyCustomResultKind::Gen);
  const int bus = static_cast<int>(TKyCustomResultKind::Bus);
  // Both definitions are set before the dialog is made, because it takes its fields and checked
  // lines from them.
  c_.list->CustomResults[gen] = {{c_.gen}, {*FindFieldTypeByVariableName("GenMW")}, {0}};
  c_.list->CustomResults[bus] = {{c_.buses[0]}, {*FindFieldTypeByVariableName("BusPUVolt")}, {0}};
  AddPoints(2);
  TTimeDomainSelectDialog dialog(nullptr, *c_.list, c_.ps, 0);
  EXPECT_EQ(dialog.Fields(2).Count(), 1);
  ASSERT_EQ(dialog.Objects(2)->count(), 1);
  EXPECT_EQ(dialog.Objects(2)->item(0)->checkState(), Qt::Checked);
  // The field stays chosen; only the object goes. That alone must flag the generators as changed
  // and empty their results, while the bus results keep their one value.
  dialog.Objects(2)->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(dialog.SaveAndCloseClick());
  EXPECT_TRUE(sink_.boxes.empty());  // 0 MB: no question
  for (int k = 0; k < KyCustomResultKinds; ++k) EXPECT_EQ(dialog.Changes()[static_cast<std::size_t>(k)], k == gen) << k;
  EXPECT_TRUE(c_.list->TimePointAt(1)->CustomResults[gen].empty());
  EXPECT_EQ(c_.list->TimePointAt(1)->CustomResults[bus].size(), 1U);
  EXPECT_TRUE(c_.list->CustomResults[gen].Objects.empty());
}

TEST_F(CustomResultsDialogTest, DecliningTheMemoryQuestionKeepsTheDialogAndTheDefinition) {
  AddPoints(1000);
  TTimeDomainSelectDialog dialog(nullptr, *c_.list, c_.ps, 1);
  for (int i = 0; i < dialog.Objects(1)->count(); ++i) dialog.Objects(1)->item(i)->setCheckState(Qt::Checked);
  // The location f differs in each round, which makes a hundred distinct fields out of one
  // variable.
  for (int f = 0; f < 100; ++f) dialog.Fields(1).AddField(*FindFieldTypeByVariableName("BusPUVolt"), f);
  // The need of 1,200,000 bytes exceeds this figure, so the question comes up whatever memory the
  // machine has.
  dialog.FreeMemoryBytes = 1'000'000;  // 1 MB free; 3 x 100 x 4 x 1000 bytes make 1 MB
  // The answer is queued before the click, since the question is asked during the save.
  sink_.answers = {KyResultNo};
  EXPECT_FALSE(dialog.SaveAndCloseClick());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text), "The Memory Required for Custom Results will be about 1 MB. Proceed Anyway?");
  EXPECT_TRUE(c_.list->CustomResults[static_cast<int>(TKyCustomResultKind::Bus)].Objects.empty());
  EXPECT_EQ(dialog.result(), 0);
  // The second try uses the same dialog, whose checked buses and fields have survived the refusal.
  sink_.answers = {KyResultYes};
  EXPECT_TRUE(dialog.SaveAndCloseClick());
  EXPECT_EQ(c_.list->CustomResults[static_cast<int>(TKyCustomResultKind::Bus)].Objects.size(), 3U);
}

TEST_F(CustomResultsDialogTest, TheTransferDialogStartsOnTimesAboveAndSelectedData) {
  TTimeDomainTransferResultsDLG dialog(nullptr);
  EXPECT_EQ(dialog.Kind(), TKyCustomTransferKind::TimesAbove);
  EXPECT_TRUE(dialog.SelectedOnly());
  dialog.DoSelection()->button(1)->setChecked(true);
  EXPECT_FALSE(dialog.SelectedOnly());
  Picture(dialog, "ResultsTransfer");
}

}  // namespace custom_results_dialog_test
}  // namespace ky
