// The contingency element dialog on the offscreen platform: the action into the controls,
// Delete, and a refused write that keeps the dialog open.
#include "analysis/contingency/forms/CTGElementDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "case/contingency/CTGAction.h"
#include "network/branches/TRLine.h"

namespace ky {
namespace ctg_element_dialog_test {

using E = TCTGElementEditor;

class CTGElementDialogTest : public test::CTGFormsTest {
 protected:
  void SetUp() override {
    CTGFormsTest::SetUp();
    action_ = TCTGElement::New(TCTGElementClassKind::Contingency, &ps_);
    action_->ObjectKind = ctg_kind::Branch;
    action_->Action = ctg_action::Open;
    action_->TheObject = line_;
  }
  std::unique_ptr<TCTGElement> action_;
};

TEST_F(CTGElementDialogTest, DeleteClosesWithOKAndLeavesTheActionAsItWas) {
  TCTGElementDialog dialog(nullptr, ps_, *action_, true, false, true);
  EXPECT_TRUE(dialog.TypeButton(E::Branch)->isChecked());
  EXPECT_TRUE(dialog.ActionButton(ctg_action::Open)->isChecked());
  EXPECT_FALSE(dialog.ActionButton(ctg_action::Move)->isEnabled());
  EXPECT_FALSE(dialog.Amount()->isEnabled());
  EXPECT_FALSE(dialog.TypeButton(E::Block)->isVisibleTo(&dialog));
  dialog.show();
  dialog.ActionButton(ctg_action::Close)->click();
  dialog.DeleteButton()->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.Deleted());
  EXPECT_EQ(action_->Action, ctg_action::Open);
}

TEST_F(CTGElementDialogTest, ABusSetpointTypeChangeAndARefusedAmount) {
  TCTGElementDialog dialog(nullptr, ps_, *action_, true, false, false);
  EXPECT_FALSE(dialog.DeleteButton()->isVisibleTo(&dialog));
  dialog.show();
  dialog.TypeButton(E::PhaseShifter)->click();
  EXPECT_TRUE(dialog.ActionButton(ctg_action::Set)->isChecked());
  EXPECT_TRUE(dialog.Amount()->isEnabled());
  dialog.Amount()->setText("abc");
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find("invalid amount"), std::string::npos);
  EXPECT_EQ(action_->ObjectKind, ctg_kind::Branch);
  const QString png = QString::fromStdString(::testing::TempDir()) + "/ctg_element_dialog.png";
  EXPECT_TRUE(dialog.grab().save(png));
}

}  // namespace ctg_element_dialog_test
}  // namespace ky
