// The switched shunt dialog on the offscreen platform over the shared 240-bus case: open on
// a shunt, change entries, OK; the shunt records differ from before in what was changed.
// Cancel and the base-case view write nothing; the control mode greys the blocks and the
// regulation; the spin buttons walk the case's shunts; a question the test did not script
// fails it.
#include "dialogs/shunts/forms/SwitchedShuntDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "network/buses/SwitchedShunt.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace switched_shunt_dialog_test {

class SwitchedShuntDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(test::ReadWecc240(ps_));
  }
  void TearDown() override {
    EXPECT_TRUE(sink_.answers.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  std::string Aux() { return test::WriteFullPrecisionSections(ps_, 0, TKyClassList{&TSwitchedSHunt::StaticClass()}); }
  TSwitchedSHunt* Shunt(int bus) { return FindShuntOfKey(ps_, {bus, " 1"}); }

  test::TProgramCaptions captions_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"wecc240"};
};

TEST_F(SwitchedShuntDialogTest, OKWritesTheBlocksAndCancelAndTheBaseCaseViewWriteNothing) {
  const std::string before = Aux();
  {
    TSwitchedShuntDialog dialog(false);
    dialog.LoadFromShunt(Shunt(4001), ps_);
    dialog.Blocks()->item(0, 0)->setText("3");
    dialog.reject();
  }
  EXPECT_EQ(Aux(), before);
  {
    ps_.SetModelMode(KyModelModeBaseCase, false);
    TSwitchedShuntDialog dialog(false);
    dialog.LoadFromShunt(Shunt(4001), ps_);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("Save")->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.Edit("Evhigh")->isReadOnly());
    dialog.Blocks()->item(0, 0)->setText("3");
    dialog.OKClick();
    ps_.SetModelMode(KyModelModePresent, false);
  }
  EXPECT_EQ(Aux(), before);
  TSwitchedShuntDialog dialog(false);
  dialog.LoadFromShunt(Shunt(4001), ps_);
  dialog.Blocks()->item(0, 0)->setText("3");
  dialog.Blocks()->item(0, 9)->setText("2");
  dialog.Blocks()->item(1, 9)->setText("-25");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const auto blocks = Shunt(4001)->GetBlocks();
  ASSERT_EQ(blocks.size(), 2U);  // the tenth column is read, and the negative block goes first
  EXPECT_EQ(blocks[0].Steps, 2);
  EXPECT_FLOAT_EQ(blocks[0].MvarPerStep, -0.25F);
  EXPECT_EQ(blocks[1].Steps, 3);
  EXPECT_EQ(test::ChangedLines(before, Aux()).size(), 2U);  // one record out, one in
}

TEST_F(SwitchedShuntDialogTest, ControlModeGreysAndSpinWalksTheShunts) {
  TSwitchedShuntDialog dialog(false);
  dialog.LoadFromShunt(Shunt(4001), ps_);
  auto* regulation = dialog.findChild<QGroupBox*>("gbRegulation");
  EXPECT_FALSE(dialog.Blocks()->isEnabled());  // the case's shunts are Fixed
  EXPECT_FALSE(regulation->isEnabled());
  dialog.ControlMode()->button(2)->click();
  EXPECT_TRUE(dialog.Blocks()->isEnabled());
  EXPECT_TRUE(regulation->isEnabled());
  dialog.ControlMode()->button(3)->click();
  EXPECT_FALSE(dialog.Blocks()->isEnabled());

  std::vector<int> walked{dialog.ShownKey().Bus};
  for (int k = 0; k < 8; ++k) {
    dialog.SpinUp();
    walked.push_back(dialog.ShownKey().Bus);
  }
  // Seven shunts, and spinning past the last one stays on it.
  EXPECT_EQ(walked, (std::vector<int>{4001, 4005, 6104, 6302, 6304, 6401, 7001, 7001, 7001}));
  dialog.SpinDown();
  EXPECT_EQ(dialog.ShownKey().Bus, 6401);
  dialog.resize(dialog.sizeHint());
  const QString png = QString::fromStdString(std::string(KY_BIN_DIR) + "/../switched-shunt-information.png");
  EXPECT_TRUE(dialog.grab().save(png));
}

TEST_F(SwitchedShuntDialogTest, EditModeRefusesAnIDTakenAtTheEnteredBus) {
  const std::string before = Aux();
  TSwitchedShuntDialog dialog(true);
  dialog.LoadFromShunt(Shunt(4001), ps_);
  dialog.Edit("Number")->setText("4005");
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("already exists"), std::string::npos);
  EXPECT_EQ(Aux(), before);
  dialog.resize(dialog.sizeHint());
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(std::string(KY_BIN_DIR) + "/../switched-shunt-options.png")));
}

}  // namespace switched_shunt_dialog_test
}  // namespace ky
