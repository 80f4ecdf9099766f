// The dialog "Contingency Settings" on the offscreen platform: the choices the save offers,
// the coupling of the inactive violations to the results, and the answers after OK.
#include "analysis/contingency/forms/CTGSettingsConfirmDialog.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_settings_confirm_test {

// Hands a set of offered choices to the dialog with SetChoices, works its boxes and buttons, and
// compares what Choices returns. Besides the values, an offer says whether certain boxes, such as
// those for results and interfaces, are shown at all. Visibility is checked after show(), since a
// widget in a hidden dialog never counts as visible.
class CTGSettingsConfirmDialogTest : public test::CTGFormsTest {
 protected:
  // The boxes are listed from top to bottom, because the spacing check subtracts the positions of
  // neighbours in this list.
  static std::vector<QCheckBox*> Panel(const TfrmCTGSettingsConfirm& d) {
    return {d.SaveResults(),         d.SaveInactiveViolations(), d.SaveListDisplay(),    d.SaveLimitMonitoring(),
            d.SaveContingencies(),   d.SaveSolutionOptions(),    d.SaveUnlinked(),       d.SaveInterfaces(),
            d.SaveInjectionGroups(), d.SaveContingencyOptions()};
  }
};

TEST_F(CTGSettingsConfirmDialogTest, WithoutResultsTheResultBoxesAreHiddenAndTheRestCloseUp) {
  TfrmCTGSettingsConfirm dialog(nullptr);
  TCTGSaveRelatedChoices offer;  // no results, no unlinked actions, interfaces or groups
  dialog.SetChoices(offer);
  dialog.show();
  EXPECT_FALSE(dialog.SaveResults()->isVisible());
  EXPECT_FALSE(dialog.SaveInactiveViolations()->isVisible());
  EXPECT_FALSE(dialog.SaveUnlinked()->isVisible());
  EXPECT_TRUE(dialog.SaveContingencies()->isChecked());
  // Contingencies are saved in any case: the box is checked and the user cannot clear it.
  EXPECT_FALSE(dialog.SaveContingencies()->isEnabled());
  // The visible boxes stand one step apart, without gaps where hidden ones would be.
  std::vector<int> tops;
  for (QCheckBox* box : Panel(dialog))
    if (box->isVisible()) tops.push_back(box->geometry().top());
  // Of the ten boxes in the panel, results, inactive violations, unlinked actions, interfaces and
  // injection groups are hidden, which leaves 5.
  ASSERT_EQ(tops.size(), 5U);
  // The first step is the yardstick, so the loop starts at 2 and compares the other three of the
  // four steps with it.
  for (std::size_t k = 2; k < tops.size(); ++k) EXPECT_EQ(tops[k] - tops[k - 1], tops[1] - tops[0]);
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_settings_confirm.png";
  EXPECT_TRUE(dialog.grab().save(png));

  const TCTGSaveRelatedChoices answer = dialog.Choices();
  EXPECT_FALSE(answer.Results || answer.InactiveViolations || answer.Unlinked || answer.Interfaces);
  EXPECT_TRUE(answer.ListDisplaySettings && answer.LimitMonitoring && answer.ContingencyOptions);
}

// "Save Data Using" opens on the key choice offered and answers the one clicked.
TEST_F(CTGSettingsConfirmDialogTest, SaveDataUsingShowsAndAnswersTheKeyChoice) {
  TfrmCTGSettingsConfirm dialog(nullptr);
  TCTGSaveRelatedChoices offer;
  offer.KeyIdentifier = 1;
  dialog.SetChoices(offer);
  dialog.show();
  EXPECT_TRUE(dialog.SaveDataUsing(1)->isChecked());
  // A disabled button ignores the click, so this stops the test here before the answer below fails
  // for a less obvious reason.
  ASSERT_TRUE(dialog.SaveDataUsing(2)->isEnabled());
  QTest::mouseClick(dialog.SaveDataUsing(2), Qt::LeftButton);
  EXPECT_EQ(dialog.Choices().KeyIdentifier, 2);
  // "Replace SUBDATA with DATA" is offered and answered.
  ASSERT_TRUE(dialog.ReplaceSubDataWithData()->isEnabled());
  // Read before the click, so that true afterwards can only come from the click.
  EXPECT_FALSE(dialog.Choices().ActionsAsRows);
  QTest::mouseClick(dialog.ReplaceSubDataWithData(), Qt::LeftButton);
  EXPECT_TRUE(dialog.Choices().ActionsAsRows);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_settings_keys.png"));
}

TEST_F(CTGSettingsConfirmDialogTest, InactiveViolationsFollowTheResultsBox) {
  TfrmCTGSettingsConfirm dialog(nullptr);
  TCTGSaveRelatedChoices offer;
  offer.ResultsShown = true;
  offer.Results = true;
  offer.InactiveViolations = true;
  // Showing a box and ticking it are separate fields, so both are set here.
  offer.InterfacesShown = offer.Interfaces = true;
  // This choice is true in an untouched offer, as the first test shows, so setting it to false
  // proves that the dialog takes over the offered value.
  offer.LimitMonitoring = false;
  dialog.SetChoices(offer);
  dialog.show();
  EXPECT_TRUE(dialog.SaveInactiveViolations()->isVisible());
  EXPECT_TRUE(dialog.SaveInactiveViolations()->isEnabled());
  EXPECT_TRUE(dialog.SaveInterfaces()->isVisible());
  TCTGSaveRelatedChoices answer = dialog.Choices();
  EXPECT_TRUE(answer.Results && answer.InactiveViolations && answer.Interfaces);
  EXPECT_FALSE(answer.LimitMonitoring);

  QTest::mouseClick(dialog.SaveResults(), Qt::LeftButton);
  EXPECT_FALSE(dialog.SaveResults()->isChecked());
  EXPECT_FALSE(dialog.SaveInactiveViolations()->isEnabled());
  answer = dialog.Choices();
  // Only the results box was clicked, yet the inactive violations are answered as false too, since
  // they are not saved without results.
  EXPECT_FALSE(answer.Results || answer.InactiveViolations);
  QTest::mouseClick(dialog.SaveResults(), Qt::LeftButton);
  EXPECT_TRUE(dialog.SaveInactiveViolations()->isEnabled());
}

}  // namespace ctg_settings_confirm_test
}  // namespace ky
