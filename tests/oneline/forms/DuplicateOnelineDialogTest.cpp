// "Open a copy?": Yes stores the shown choices (borderless only inside the existing oneline),
// No stores nothing; a minimised oneline leaves only the check boxes; the placement form.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "oneline/caseview/DuplicateOneline.h"
#include "oneline/forms/DuplicateOnelineDialog.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky::duplicate_oneline_dialog_test {

// Yes, No and the later readers meet in the one options object that DuplicateOneLineOptions()
// returns. A dialog keeps edits in its own widgets until Yes writes them there, so the tests set
// widgets, click a button and then read the shared object. It outlives a single test, so it is
// reset both before and after each one.
class DuplicateOnelineDialogTest : public testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    DuplicateOneLineOptions() = {};
  }
  void TearDown() override {
    DuplicateOneLineOptions() = {};
    FormsTest::TearDown();
  }
  test::TProgramCaptions captions_;
};

TEST_F(DuplicateOnelineDialogTest, YesStoresTheChoicesAndBorderlessNeedsPlacingWithin) {
  TDuplicateOneLineDialog dialog(nullptr, false);
  // isHidden() is asked instead of isVisible() because the dialog is never shown: a child of an
  // unshown window is not visible, whatever its own state.
  EXPECT_FALSE(!dialog.Options->isHidden());
  EXPECT_TRUE(dialog.Explanation->text().contains(QStringLiteral("already open")));
  EXPECT_EQ(dialog.btnYes->text(), QStringLiteral("Yes"));
  dialog.btnOptions->click();
  ASSERT_TRUE(!dialog.Options->isHidden());
  EXPECT_EQ(dialog.SizeTo->value(), 25);
  EXPECT_EQ(dialog.Alignment->checkedId(), 2);
  EXPECT_TRUE(dialog.PlaceWithin->isChecked());
  dialog.Borderless->setChecked(true);
  // Unticking this disables Borderless but leaves its tick in place, so the stored false below
  // comes from the rule applied on Yes.
  dialog.PlaceWithin->setChecked(false);
  EXPECT_FALSE(dialog.Borderless->isEnabled());
  // The spin box clamps to its range: 5 becomes the minimum, 10, and that is what gets stored.
  dialog.SizeTo->setValue(5);  // below the smallest size
  dialog.Alignment->button(4)->setChecked(true);
  dialog.btnYes->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const TDuplicateOneLineOptions& stored = DuplicateOneLineOptions();
  EXPECT_EQ(stored.Size, 10);
  EXPECT_EQ(stored.Alignment, 4);
  EXPECT_FALSE(stored.PlaceWithinExisting);
  EXPECT_FALSE(stored.Borderless);  // the box was ticked, but the copy is not placed within

  // No stores nothing.
  TDuplicateOneLineDialog again(nullptr, false);
  // 60 differs from the stored 10, so a No that stored anyway would show.
  again.SizeTo->setValue(60);
  again.btnNo->click();
  EXPECT_EQ(again.result(), QDialog::Rejected);
  EXPECT_EQ(DuplicateOneLineOptions().Size, 10);
}

TEST_F(DuplicateOnelineDialogTest, AMinimisedOnelineAndThePlacementFormLimitTheChoices) {
  TDuplicateOneLineDialog minimised(nullptr, true);
  EXPECT_FALSE(minimised.SizeTo->isEnabled());
  EXPECT_FALSE(minimised.Alignment->button(0)->isEnabled());
  EXPECT_TRUE(minimised.PlaceWithin->isEnabled());
  EXPECT_TRUE(minimised.Borderless->isEnabled());

  // Stored as false on purpose: the ticked, locked box below then comes from the placement form
  // itself, and Yes must turn the stored value back to true.
  DuplicateOneLineOptions().PlaceWithinExisting = false;
  TDuplicateOneLineDialog placement(nullptr, false, true);
  EXPECT_TRUE(!placement.Options->isHidden());
  EXPECT_TRUE(placement.btnOptions->isHidden());
  EXPECT_TRUE(placement.PlaceWithin->isChecked());
  EXPECT_FALSE(placement.PlaceWithin->isEnabled());
  EXPECT_EQ(placement.btnNo->text(), QStringLiteral("Cancel"));
  // Placing within is fixed on here, so this tick survives Yes, unlike in the first test.
  placement.Borderless->setChecked(true);
  placement.btnYes->click();
  EXPECT_TRUE(DuplicateOneLineOptions().PlaceWithinExisting);
  EXPECT_TRUE(DuplicateOneLineOptions().Borderless);
}

}  // namespace ky::duplicate_oneline_dialog_test
