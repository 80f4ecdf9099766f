// The tap dialog offscreen on the 14-bus case: a tap from the to end, a refused number and
// Cancel, compared as auxiliary data before and after; rendered to a PNG.
#include "dialogs/branches/forms/AutoTapLineDialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/branches/BranchEditor.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace auto_tap_line_dialog_test {

class AutoTapLineDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(test::ReadIeee14(ps_));
    line_ = FindBranchOfKey(ps_, {2, 4, " 1"});
    ASSERT_NE(line_, nullptr);
  }
  std::string Aux() { return test::BranchAux(ps_) + std::to_string(ps_.BusCount()); }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  TTRLine* line_ = nullptr;
  test::TScriptedPort port_;
};

TEST_F(AutoTapLineDialogTest, TapFromTheToEndWithTheNearAreaAndASpecifiedZone) {
  const double x = line_->GetX();
  TAutoTapLineDlg dialog(ps_);
  dialog.SetPort(&port_);
  dialog.SetInitial(line_, 50);
  EXPECT_EQ(dialog.BusNumber()->value(), 15);  // buses 2 ... 14 are taken
  // The embedded chooser: bus 4 as near bus, then the line among its lines.
  dialog.Chooser().SelectObjectPair(ps_.GetBusByNumber(4), line_);
  TBus* nearBus = nullptr;
  EXPECT_EQ(dialog.ChosenLine(&nearBus), line_);
  ASSERT_NE(nearBus, nullptr);
  EXPECT_EQ(nearBus->GetBusNum(), 4);
  dialog.Percent()->setValue(30);
  dialog.BusName()->setText("Tap");
  dialog.ZoneChoice(2)->setChecked(true);
  EXPECT_TRUE(dialog.ZoneNumber()->isEnabled());
  EXPECT_FALSE(dialog.AreaNumber()->isEnabled());
  dialog.ZoneNumber()->setValue(7);
  dialog.ShuntModel(0)->setChecked(true);  // the series impedance divided in proportion
  dialog.show();
  dialog.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/AutoTapLineDlg.png")));
  dialog.TapBtnClick();
  EXPECT_TRUE(dialog.TapDone());
  EXPECT_TRUE(port_.messages.empty());
  TBus* tap = ps_.GetBusByNumber(15);
  ASSERT_NE(tap, nullptr);
  EXPECT_EQ(tap->GetName(), "Tap");
  EXPECT_EQ(tap->GetZoneNum(), 7);
  EXPECT_EQ(tap->GetAreaNum(), ps_.GetBusByNumber(4)->GetAreaNum());
  TTRLine* first = FindBranchOfKey(ps_, {2, 15, " 1"});
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->GetX(), 0.7 * x, 1e-6);
  EXPECT_EQ(FindBranchOfKey(ps_, {2, 4, " 1"}), nullptr);
}

TEST_F(AutoTapLineDialogTest, ARefusedNumberAndCancelChangeNothing) {
  const std::string before = Aux();
  {
    TAutoTapLineDlg dialog(ps_);
    dialog.SetPort(&port_);
    dialog.SetInitial(line_, 50);
    dialog.BusNumber()->setValue(9);
    dialog.TapBtnClick();
    EXPECT_FALSE(dialog.TapDone());
    ASSERT_EQ(port_.messages.size(), 1U);
    EXPECT_NE(port_.messages[0].find("Bus 9 already exists"), std::string::npos);
    dialog.reject();
  }
  {
    // A case without lines: the chooser offers none, so none is chosen.
    TOPFSystem empty("empty");
    TAutoTapLineDlg dialog(empty);
    dialog.SetPort(&port_);
    dialog.SetInitial(nullptr, 50);
    EXPECT_EQ(dialog.ChosenLine(), nullptr);
    dialog.TapBtnClick();
    EXPECT_EQ(port_.messages.size(), 2U);
    EXPECT_EQ(empty.BusCount(), 0);
    dialog.reject();
  }
  EXPECT_EQ(Aux(), before);
}

}  // namespace auto_tap_line_dialog_test
}  // namespace ky
