// The solution option overrides dialog on the offscreen platform: the texts into the boxes and
// edits and back, and the check of the edits on every close.
#include "analysis/contingency/forms/CTGSolutionOptionsDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_solution_options_dialog_test {

using O = TCTGSolutionOverrides;

// Checks the translation between the dialog's controls and two texts, one with option names and
// one with their values in the same order. A switch has three states, where partly checked means
// that the option is not overridden and is left out of the texts. The fixture installs its own
// message sink, so a test can read an error box instead of having it shown.
class CTGSolutionOptionsDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previousSink_ = SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    // The sink is a member of the fixture, so the previous one must be back in place before this
    // object is destroyed.
    SetKyMessageSink(previousSink_);
    FormsTest::TearDown();
  }
  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
};

TEST_F(CTGSolutionOptionsDialogTest, TheControlsWriteOnlyWhatTheyOverride) {
  TCTGSolutionOptionsDialog dialog(nullptr, nullptr, 100.0);
  // The dialog is not shown yet, so isVisible() would be false for any control; isVisibleTo tells
  // whether the button would appear with it. Without power flow options, passed as null, it would
  // not.
  EXPECT_FALSE(dialog.SameAsPowerFlowButton()->isVisibleTo(&dialog));
  // Starting from "old" shows that storing empties both texts when nothing is overridden.
  std::string names = "old", values = "old";
  dialog.StoreOverrides(names, values);
  EXPECT_EQ(names, "");
  EXPECT_EQ(values, "");

  dialog.Box(O::DisableSwitchedShunts)->setCheckState(Qt::Checked);
  dialog.Edit(O::Tolerance)->setText("0.1");
  dialog.StoreOverrides(names, values);
  EXPECT_EQ(names, "ConvergenceTol ChkShunts");
  // The edit's 0.1 is divided by the 100.0 given to the constructor and stored as 0.001000;
  // loading multiplies it back to 0.100000. The checked box says disable while the option says
  // check, so it is stored as NO.
  EXPECT_EQ(values, " 0.001000 NO ");

  dialog.ClearAllSettings();
  dialog.LoadOverrides(names, values);
  EXPECT_EQ(dialog.Edit(O::Tolerance)->text(), "0.100000");
  EXPECT_EQ(dialog.Box(O::DisableSwitchedShunts)->checkState(), Qt::Checked);
  EXPECT_EQ(dialog.Box(O::FlatStart)->checkState(), Qt::PartiallyChecked);

  // Names and values are paired by position: MaxItr:1 takes 7 for the control loop, and plain
  // MaxItr takes 33.
  dialog.LoadOverrides("MaxItr:1 MaxItr", "7 33");
  EXPECT_EQ(dialog.Edit(O::ControlLoopIterations)->text(), "7");
  EXPECT_EQ(dialog.Edit(O::MaxIterations)->text(), "33");

  // Disabling the var limit checks disables checking them at once.
  dialog.Box(O::DisableGenMVRCheck)->setCheckState(Qt::Checked);
  EXPECT_FALSE(dialog.Box(O::ChkVars)->isEnabled());
  dialog.Box(O::DisableGenMVRCheck)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(dialog.Box(O::ChkVars)->isEnabled());
}

TEST_F(CTGSolutionOptionsDialogTest, AnEditThatDoesNotReadKeepsTheDialogOpenEvenOnCancel) {
  TCTGSolutionOptionsDialog dialog(nullptr, nullptr, 100.0);
  dialog.show();
  dialog.Edit(O::MaxIterations)->setText("abc");
  // Cancel runs the same check of the edits as OK, so "abc" must be corrected before the dialog
  // closes at all.
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  const std::string text = WideToUTF8(sink_.boxes[0].Text);
  EXPECT_EQ(text, "Error in the maximum number of iterations: abc is not a number.");
  dialog.Edit(O::MaxIterations)->setText("12");
  dialog.reject();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(CTGSolutionOptionsDialogTest, SameAsPowerFlowOverridesEveryOptionWithThePowerFlowValues) {
  TTesSolutionDefaults options;
  // The first number goes to the maximum iterations and the second to the control loop iterations.
  options.MaxItr = {40, 9};
  options.ChkShunts = false;
  TCTGSolutionOptionsDialog dialog(nullptr, &options, 100.0);
  EXPECT_TRUE(dialog.SameAsPowerFlowButton()->isVisibleTo(&dialog));
  dialog.SetSameAsPowerFlow();
  EXPECT_EQ(dialog.Edit(O::MaxIterations)->text(), "40");
  EXPECT_EQ(dialog.Edit(O::ControlLoopIterations)->text(), "9");
  EXPECT_EQ(dialog.Box(O::DisableSwitchedShunts)->checkState(), Qt::Checked);
  for (int s = 0; s < O::SwitchCount; ++s)
    EXPECT_NE(dialog.Box(static_cast<O::TSwitch>(s))->checkState(), Qt::PartiallyChecked) << s;
  dialog.SetFactoryDefaults();
  dialog.show();
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_solution_options.png";
  EXPECT_TRUE(dialog.grab().save(png));
}

}  // namespace ctg_solution_options_dialog_test
}  // namespace ky
