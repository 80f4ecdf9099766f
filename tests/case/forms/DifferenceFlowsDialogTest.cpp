// The difference flows dialog on the offscreen platform: storing and clearing the base case,
// the display mode and the reset of present values to base-case values.
#include "case/forms/DifferenceFlowsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "case/basecase/BaseCase.h"
#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace difference_flows_dialog_test {

// One bus with two units, one in service at 0.4 per unit and one out of service at 0.2. The base
// case is shared by the whole program, so TearDown clears it while ps_ still exists.
class DifferenceFlowsDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ps_.AddArea(nullptr, 1, 0, 0, nullptr, 0, "A");
    ps_.InsertBus(new TBus(&ps_, "One", 1, 1, 1, KyBusTypeLoad, 1.02, 0.0, 138, 0, 0), true);
    TBus* bus = ps_.GetBusByNumber(1);
    online_ = ps_.GetGen(ps_.InsertGen(new TGen("1", bus, 1, 0, 100, -50, 50, 1.02F, 0.1F, 0.4F)));
    BusAddGen(*bus, online_);
    offline_ = ps_.GetGen(ps_.InsertGen(new TGen("2", bus, 0, 0, 100, -50, 50, 1.01F, 0.0F, 0.2F)));
    BusAddGen(*bus, offline_);
  }
  void TearDown() override {
    ClearBaseCase(nullptr, false);
    FormsTest::TearDown();
  }
  TOPFSystem ps_{"Dialog"};
  TGen* online_ = nullptr;
  TGen* offline_ = nullptr;
};

TEST_F(DifferenceFlowsDialogTest, ResetLeavesUnitsOfflineInTheBaseCaseUnchanged) {
  TDifferenceFlowsDialog dialog(nullptr, ps_);
  // Brings the controls in line with the case before the first checks.
  dialog.ShowState();
  EXPECT_EQ(dialog.windowTitle(), QString("Difference Flows"));
  EXPECT_FALSE(dialog.ClearBaseButton()->isEnabled());
  EXPECT_FALSE(dialog.ResetCaseButton()->isEnabled());
  dialog.SetAsBaseButton()->click();
  ASSERT_NE(GetBaseCase(), nullptr);
  EXPECT_TRUE(dialog.ClearBaseButton()->isEnabled());
  EXPECT_TRUE(dialog.ResetCaseButton()->isEnabled());
  // This button only opens the group of reset options; the values are reset by ResetToBaseButton
  // further down.
  dialog.ResetCaseButton()->click();
  EXPECT_FALSE(dialog.ResetGroup()->isHidden());
  // Both units change; the second was offline when the base case was stored.
  online_->SetMW(0.9F);
  online_->SetVoltSetpoint(1.05F);
  // The unit is in service by the time of the reset, so only its status in the base case can keep
  // its 0.7 from going back to 0.2.
  offline_->ChangeStatus(1);
  offline_->SetMW(0.7F);
  dialog.TransformerTaps()->setChecked(false);
  dialog.ResetToBaseButton()->click();  // no user: the question answers Yes
  // Output and setpoint are both back at the values the unit was built with.
  EXPECT_FLOAT_EQ(static_cast<float>(online_->GetMW(false)), 0.4F);
  EXPECT_FLOAT_EQ(online_->GetVoltSetpoint(), 1.02F);
  EXPECT_FLOAT_EQ(static_cast<float>(offline_->GetMW(false)), 0.7F);
  // Outside Present mode the reset is not offered.
  dialog.CaseType()->button(2)->click();
  EXPECT_EQ(ps_.GetModelMode(), KyModelModeDifference);
  EXPECT_FALSE(dialog.ResetToBaseButton()->isEnabled());
}

TEST_F(DifferenceFlowsDialogTest, ClearingWhileDifferenceIsShownReturnsToPresentValues) {
  TDifferenceFlowsDialog dialog(nullptr, ps_);
  dialog.SetAsBaseButton()->click();
  online_->SetMW(0.6F);
  dialog.CaseType()->button(2)->click();
  ASSERT_EQ(ps_.GetModelMode(), KyModelModeDifference);
  // Present 0.6 less the stored 0.4.
  EXPECT_NEAR(online_->GetMWOf(ps_.GetModelMode()), 0.2, 1e-6);
  // Cleared with the difference still on display, so the case has to leave that mode as well as
  // lose its base values.
  dialog.ClearBaseButton()->click();
  EXPECT_EQ(GetBaseCase(), nullptr);
  EXPECT_EQ(ps_.GetModelMode(), KyModelModePresent);
  EXPECT_EQ(online_->GetBaseCaseRecord(), nullptr);
  // With no base record there is nothing to subtract, and the difference is the present value
  // itself.
  EXPECT_NEAR(online_->GetMWOf(KyModelModeDifference), 0.6, 1e-6);
  // The dialog's own controls must follow the mode change, not just the case.
  EXPECT_TRUE(dialog.CaseType()->button(0)->isChecked());
  EXPECT_FALSE(dialog.ClearBaseButton()->isEnabled());
  EXPECT_FALSE(dialog.KeyFields()->button(1)->isEnabled());
}

}  // namespace difference_flows_dialog_test
}  // namespace ky
