// The contingency element dialog on the offscreen platform: the action into the controls,
// Delete, and a refused write that keeps the dialog open.
#include "analysis/contingency/forms/CTGElementDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "case/contingency/CTGAction.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "ui/forms/ReturnKyObject.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_element_dialog_test {

using E = TCTGElementEditor;

// Exercises the dialog that edits one contingency action, starting from an action that opens the
// test line. The type button decides which actions are possible, and the action in turn decides
// whether the amount, the unit and the bus to move to are available. The fixture owns the action
// and the dialog edits it by reference, writing to it on a successful accept and not on Delete,
// Cancel or a refused value. The device type and the dialog size outlive a dialog in static state,
// so some tests build several dialogs in a row.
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

// The last constructor flag offers the Delete button; the next test passes false and finds it
// hidden. Delete only reports the wish: the dialog closes as accepted, and the caller has to ask
// Deleted() and remove the action itself.
TEST_F(CTGElementDialogTest, DeleteClosesWithOKAndLeavesTheActionAsItWas) {
  TCTGElementDialog dialog(nullptr, ps_, *action_, true, false, true);
  EXPECT_TRUE(dialog.TypeButton(E::Branch)->isChecked());
  EXPECT_TRUE(dialog.ActionButton(ctg_action::Open)->isChecked());
  EXPECT_FALSE(dialog.ActionButton(ctg_action::Move)->isEnabled());
  EXPECT_FALSE(dialog.Amount()->isEnabled());
  EXPECT_FALSE(dialog.TypeButton(E::Block)->isVisibleTo(&dialog));
  dialog.show();
  // Changes the choice to Close before deleting, so the final check would notice if Delete wrote
  // the controls to the action.
  dialog.ActionButton(ctg_action::Close)->click();
  dialog.DeleteButton()->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.Deleted());
  EXPECT_EQ(action_->Action, ctg_action::Open);
}

TEST_F(CTGElementDialogTest, ABusSetpointTypeChangeAndARefusedAmount) {
  // The element chooser lists only phase shifters for that type.
  line_->SetIsTransformer(true);
  line_->SetXFType(4);
  TCTGElementDialog dialog(nullptr, ps_, *action_, true, false, false);
  EXPECT_FALSE(dialog.DeleteButton()->isVisibleTo(&dialog));
  dialog.show();
  // A phase shifter cannot take the stored Open, so Set becomes checked, and Set needs an amount
  // where Open had none.
  dialog.TypeButton(E::PhaseShifter)->click();
  EXPECT_TRUE(dialog.ActionButton(ctg_action::Set)->isChecked());
  EXPECT_TRUE(dialog.Amount()->isEnabled());
  dialog.Amount()->setText("abc");
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find("invalid amount"), std::string::npos) << WideToUTF8(sink_.boxes[0].Text);
  // The refusal covers the whole write: the kind is still Branch although the phase shifter type
  // was already chosen.
  EXPECT_EQ(action_->ObjectKind, ctg_kind::Branch);
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_element_dialog.png";
  EXPECT_TRUE(dialog.grab().save(png));
}

TEST_F(CTGElementDialogTest, MoveShowsTheBusToMoveToAndStoresIt) {
  TGen* gen = test::AddTestGen(ps_, ps_.GetBusByNumber(1), "1", 50);
  action_->ObjectKind = ctg_kind::Gen;
  action_->TheObject = gen;
  TCTGElementDialog dialog(nullptr, ps_, *action_, true, false, false);
  dialog.show();
  // isVisible needs a shown parent, hence the show() above; before it, this check would pass
  // without proving anything.
  EXPECT_FALSE(dialog.MoveToPanel()->isVisible());
  // Kept to compare widths: Move widens the dialog to make room for the bus chooser, and leaving
  // Move must give back exactly this width.
  const int narrow = dialog.width();
  dialog.ActionButton(ctg_action::Move)->click();
  EXPECT_TRUE(dialog.MoveToPanel()->isVisible());
  EXPECT_GT(dialog.width(), narrow);
  dialog.MoveToChooser()->SelectObject(ps_.GetBusByNumber(2));
  dialog.Amount()->setText("10");
  dialog.UnitButton(E::UnitMW)->click();
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_element_dialog_move.png";
  EXPECT_TRUE(dialog.grab().save(png));
  dialog.ActionButton(ctg_action::Change)->click();
  EXPECT_FALSE(dialog.MoveToPanel()->isVisible());
  EXPECT_EQ(dialog.width(), narrow);
  // Returns to Move without choosing the bus again. Bus 2 must therefore have survived the hidden
  // panel to end up as SecondObject.
  dialog.ActionButton(ctg_action::Move)->click();
  dialog.accept();
  // On failure prints the last message, which tells why the dialog refused the write.
  ASSERT_FALSE(dialog.isVisible()) << (sink_.boxes.empty() ? "" : WideToUTF8(sink_.boxes.back().Text));
  EXPECT_EQ(action_->Action, ctg_action::Move);
  EXPECT_EQ(action_->SecondObject, ps_.GetBusByNumber(2));
}

TEST_F(CTGElementDialogTest, TheDeviceTypeIsOfferedForBranchesOfACaseWithSwitchingDevicesAndRemembered) {
  // The remembered type is shared by all element dialogs, so it is put back at the end to keep
  // other tests independent of this one.
  const int saved = E::RememberedDeviceType();
  {
    // The case has no switching device yet. The panel's visibility is settled for the case at
    // hand, so a new dialog is built after the breaker is added.
    TCTGElementDialog plain(nullptr, ps_, *action_, true, false, false);
    EXPECT_FALSE(plain.DeviceTypePanel()->isVisibleTo(&plain));
  }
  test::AddTestBus(ps_, 3);
  TTRLine* breaker = test::AddTestLine(ps_, ps_.GetBusByNumber(2), ps_.GetBusByNumber(3), 0.0001);
  breaker->SetDeviceType(KyBranchDeviceBreaker);
  {
    TCTGElementDialog dialog(nullptr, ps_, *action_, true, false, false);
    EXPECT_TRUE(dialog.DeviceTypePanel()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.DeviceType()->count(), E::DeviceTypeCount);
    EXPECT_EQ(dialog.DeviceType()->itemText(1), "Line, Transformer, Series Cap");
    dialog.DeviceType()->setCurrentIndex(5);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand to reach the dialog's handler.
    emit dialog.DeviceType()->activated(5);
    EXPECT_EQ(dialog.Editor().ChooserSubKind(), 5);
    dialog.TypeButton(E::Generator)->click();
    EXPECT_FALSE(dialog.DeviceTypePanel()->isVisibleTo(&dialog));
  }
  EXPECT_EQ(E::RememberedDeviceType(), 5);
  // A fresh dialog must start from the remembered index 5, which its list shows as Breaker.
  TCTGElementDialog next(nullptr, ps_, *action_, true, false, false);
  EXPECT_EQ(next.DeviceType()->currentText(), "Breaker");
  E::RememberedDeviceType() = saved;
}

// The criteria text is read only, so the button is the way to change it. Its caption Add goes with
// an empty text, and it is disabled for a power flow solution.
TEST_F(CTGElementDialogTest, TheModelCriteriaRowReadsAddWithoutCriteriaAndIsOffForSolvePowerFlow) {
  TCTGElementDialog dialog(nullptr, ps_, *action_, true, false, false);
  EXPECT_TRUE(dialog.Criteria()->text().isEmpty());
  EXPECT_TRUE(dialog.Criteria()->isReadOnly());
  EXPECT_EQ(dialog.CriteriaButton()->text(), "Add");
  EXPECT_TRUE(dialog.CriteriaButton()->isEnabled());
  dialog.TypeButton(E::SolvePowerFlow)->click();
  EXPECT_FALSE(dialog.CriteriaButton()->isEnabled());
}

TEST_F(CTGElementDialogTest, TheNextDialogOpensAtTheLastClosedSizeWithoutTheMoveToBus) {
  TGen* gen = test::AddTestGen(ps_, ps_.GetBusByNumber(1), "1", 50);
  action_->ObjectKind = ctg_kind::Gen;
  action_->TheObject = gen;
  QSize closed;
  {
    TCTGElementDialog dialog(nullptr, ps_, *action_, true, false, false);
    // expandedTo takes the larger value in each direction: a remembered 420 by 480 with a minimum
    // of 450 by 400 opens at 450 by 480.
    dialog.show();
    // The first dialog of the run opens at 420 by 480 unless its controls need more.
    EXPECT_EQ(dialog.size(), TCTGElementDialog::RememberedDialogSize().expandedTo(dialog.minimumSize()));
    // Writes a picture only when the environment variable names a folder; the checks do not depend
    // on it.
    if (const char* folder = std::getenv("KY_WINDOW_PICTURES"))
      dialog.grab().save(QString::fromLatin1(folder) + "/ctg-element-dialog.png");
    // The size is noted before Move is chosen. Opened at 420 by 480, the dialog would be
    // remembered as 460 by 510, without the extra width that Move adds.
    dialog.resize(dialog.width() + 40, dialog.height() + 30);
    closed = dialog.size();
    dialog.ActionButton(ctg_action::Move)->click();
    ASSERT_GT(dialog.width(), closed.width());
    // Cancelling is enough to have the size remembered, and it leaves the action unwritten.
    dialog.reject();
  }
  EXPECT_EQ(TCTGElementDialog::RememberedDialogSize(), closed);
  action_->ObjectKind = ctg_kind::Branch;
  action_->TheObject = line_;
  TCTGElementDialog again(nullptr, ps_, *action_, true, false, false);
  // Compared without show(), so the remembered size has to be applied already during construction.
  EXPECT_EQ(again.size(), closed);
}

// Answers the field chooser with a set name and notes the class it was asked for.
class TFieldChooserFrontEnd : public TKyHeadlessGridFrontEnd {
 public:
  std::string ChooseFieldVariableName(const TKyObjectClass& cls, TKyGenericDataModel*) override {
    // Stores the address of the class object, which the test compares with TGen::StaticClass(), so
    // identity counts and not the name.
    asked.push_back(&cls);
    return answer;
  }
  std::vector<const TKyObjectClass*> asked;
  // An empty answer stands for a cancelled chooser.
  std::string answer = "GenMW";
};

TEST_F(CTGElementDialogTest, FindFillsAFieldOfTheElementsTypeAndNothingForAConstant) {
  test::AddTestGen(ps_, ps_.GetBusByNumber(1), "1", 50);
  // Declared before the dialog so that it outlives it. It is also a local object, so the previous
  // front end must be installed again before the test ends.
  TFieldChooserFrontEnd frontEnd;
  IKyGridFrontEnd* previous = SetKyGridFrontEnd(&frontEnd);
  TCTGElementDialog dialog(nullptr, ps_, *action_, true, false, false);
  dialog.show();
  EXPECT_FALSE(dialog.FindButton()->isEnabled());  // an opening has no amount
  dialog.TypeButton(E::Generator)->click();
  dialog.ActionButton(ctg_action::Set)->click();
  ASSERT_TRUE(dialog.FindButton()->isEnabled());
  // A constant has no field to choose, so Find must neither call the chooser nor touch the 12.
  dialog.ValueType()->setCurrentIndex(E::Constant);
  dialog.Amount()->setText("12");
  dialog.FindButton()->click();
  EXPECT_TRUE(frontEnd.asked.empty());
  EXPECT_EQ(dialog.Amount()->text(), "12");
  dialog.ValueType()->setCurrentIndex(E::Field);
  dialog.FindButton()->click();
  ASSERT_EQ(frontEnd.asked.size(), 1U);
  EXPECT_EQ(frontEnd.asked[0], &TGen::StaticClass());
  EXPECT_EQ(dialog.Amount()->text(), "GenMW");
  // A cancelled chooser keeps the text.
  frontEnd.answer.clear();
  dialog.FindButton()->click();
  EXPECT_EQ(dialog.Amount()->text(), "GenMW");
  SetKyGridFrontEnd(previous);
}

// Each value type keeps its own typed text. The trace is 75 under Constant, the prompt and then
// GenMW under Field, 75 again under Constant, and GenMW once more under Field.
TEST_F(CTGElementDialogTest, TheAmountListFollowsTheValueTypeAndRemembersWhatWasTyped) {
  test::AddTestGen(ps_, ps_.GetBusByNumber(1), "1", 50);
  TCTGElementDialog dialog(nullptr, ps_, *action_, true, false, false);
  dialog.show();
  dialog.TypeButton(E::Generator)->click();
  dialog.ActionButton(ctg_action::Set)->click();
  // No model expressions in the case: only Constant and Field are offered.
  EXPECT_EQ(dialog.ValueType()->count(), 2);
  // The amount is the line edit inside an editable combo box, so its parent widget is the list of
  // suggestions.
  auto* list = qobject_cast<QComboBox*>(dialog.Amount()->parentWidget());
  ASSERT_NE(list, nullptr);
  dialog.Amount()->setText("7");
  // A real key press is used because setText does not emit textEdited as typing does. The cursor
  // stands behind the 7, so the key gives 75.
  QTest::keyClick(dialog.Amount(), Qt::Key_5);  // typed: "75"
  dialog.ValueType()->setCurrentIndex(E::Field);
  EXPECT_EQ(dialog.Amount()->text(), "Choose a Field");
  EXPECT_GE(list->findText("GenMW"), 0);
  // Removes the prompt first; otherwise the typed keys would be added to its text.
  dialog.Amount()->clear();
  QTest::keyClicks(dialog.Amount(), "GenMW");
  dialog.ValueType()->setCurrentIndex(E::Constant);
  EXPECT_EQ(dialog.Amount()->text(), "75");
  // The field names must leave the list along with the Field type, since a constant has no
  // suggestions.
  EXPECT_EQ(list->count(), 0);
  dialog.ValueType()->setCurrentIndex(E::Field);
  EXPECT_EQ(dialog.Amount()->text(), "GenMW");
  dialog.resize(dialog.sizeHint());
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_element_field.png"));
}

}  // namespace ctg_element_dialog_test
}  // namespace ky
