// "Inserting Three Winding Transformer" offscreen on the 14-bus case: the defaults of a new
// transformer, the typed control data reaching the primary winding through a set, the same
// values shown again on the winding's base, the regulated bus that is not found, and Cancel
// setting nothing; rendered to a PNG.
#include "dialogs/branches/forms/Insert3WXFDialog.h"

#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

#include "case/PowerSystem.h"
#include "dialogs/DialogFormsTestSupport.h"
#include "dialogs/ObjectDialogKit.h"
#include "dialogs/branches/forms/ThreeWindingDialog.h"
#include "dialogs/forms/BranchLimitArrayGrid.h"
#include "dialogs/forms/ModalRunner.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "support/TestTempPath.h"

namespace ky {
namespace insert_3wxf_dialog_test {

class Insert3WXFDialogTest : public test::TDialogFormsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TDialogFormsTest::SetUp());
    previousRunner_ = SetModalRunner([this](QDialog& d) {
      auto& insert = dynamic_cast<TInsert3WXFDlg&>(d);
      ++opened_;
      return drive_ ? drive_(insert) : int(QDialog::Accepted);
    });
  }
  void TearDown() override {
    SetModalRunner(previousRunner_);
    TDialogFormsTest::TearDown();
  }
  // A transformer 5 - 6 - 12 typed into the three-winding dialog with a primary fixed tap
  // of 1.05, so that the winding base differs from the system base.
  void Type(TXF3WindDlg& dialog) {
    dialog.LoadTransformer(-1);
    for (auto [name, text] : {std::pair{"PriNumEdit", "5"}, {"SecNumEdit", "6"}, {"TerNumEdit", "12"},
                              {"PriFTap", "1.05"}, {"PriX", "0.1"}, {"SecX", "0.3"}, {"TerX", "0.2"}})
      dialog.Edit(name)->setText(text);
  }
  static void Enter(TInsert3WXFDlg& d, int control, const char* tapMax, const char* tapMin, const char* regMax,
                    const char* regMin, const char* regBus) {
    d.ControlButton(control)->setChecked(true);
    d.TapMaxEdit()->setText(tapMax);
    d.TapMinEdit()->setText(tapMin);
    d.VoltMaxEdit()->setText(regMax);
    d.VoltMinEdit()->setText(regMin);
    d.RegNumEdit()->setText(regBus);
  }
  TMessageSinkDialogPort port_;
  TModalRunner previousRunner_;
  std::function<int(TInsert3WXFDlg&)> drive_;
  int opened_ = 0;
};

TEST_F(Insert3WXFDialogTest, ANewTransformerOpensWithTheDefaults) {
  TInsert3WXFDlg dialog(nullptr, nullptr, ps_);
  EXPECT_TRUE(dialog.ControlButton(0)->isChecked());
  EXPECT_EQ(dialog.TapMaxEdit()->text(), "1.5000");
  EXPECT_EQ(dialog.TapMinEdit()->text(), "0.5100");
  EXPECT_EQ(dialog.StepSizeEdit()->text(), "0.00625");
  EXPECT_EQ(dialog.VoltMaxEdit()->text(), "1.1000");
  EXPECT_EQ(dialog.VoltMinEdit()->text(), "0.9000");
  EXPECT_EQ(dialog.RegNumEdit()->text(), "0");
  EXPECT_EQ(dialog.PhaseEdit()->text(), "0.00");
  const TInsert3WXFValues v = dialog.ReadValues(port_);
  EXPECT_NEAR(v.Limits[0], 10.0, 1e-6);  // 1000 MVA on the 100 MVA base
  EXPECT_EQ(v.Limits[1], 0.0F);
  EXPECT_EQ(v.RegBus, nullptr);
  EXPECT_TRUE(sink_.boxes.empty());  // "Fixed" with no regulated bus says nothing
  dialog.show();
  dialog.adjustSize();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/TInsert3WXFDlg.png")));
}

TEST_F(Insert3WXFDialogTest, TheSetTakesTheTypedControlAndShowsItAgainOnTheWindingBase) {
  TXF3WindDlg dialog(ps_);
  Type(dialog);
  drive_ = [](TInsert3WXFDlg& d) {
    Enter(d, 1, "1.1", "0.9", "1.04", "0.96", "4");
    d.PhaseEdit()->setText("0");
    return int(QDialog::Accepted);
  };
  sink_.answers.push_back(KyResultYes);
  dialog.SetXFsClick();
  ASSERT_EQ(opened_, 1);
  ASSERT_EQ(ps_.ThreeWindingXFCount(), 1);
  const TTRLine* primary = ps_.GetThreeWindingXF(0)->GetPrimary();
  ASSERT_NE(primary, nullptr);
  ASSERT_NE(primary->XFData(), nullptr);
  EXPECT_EQ(primary->GetXFType(), 2);
  EXPECT_EQ(primary->XFData()->GetRegBus(), ps_.GetBusByNumber(4));
  EXPECT_NEAR(primary->XFData()->GetRegMax(), 1.04, 1e-6);
  // On the system base: the typed value times the fixed tap (both kV are the bus's).
  EXPECT_NEAR(primary->XFData()->GetTapMax(), 1.1 * 1.05, 1e-5);

  TInsert3WXFDlg again(nullptr, ps_.GetThreeWindingXF(0), ps_);
  EXPECT_TRUE(again.ControlButton(1)->isChecked());
  EXPECT_EQ(again.TapMaxEdit()->text(), "1.1000");
  EXPECT_EQ(again.TapMinEdit()->text(), "0.9000");
  EXPECT_EQ(again.VoltMaxEdit()->text(), "1.0400");
  EXPECT_EQ(again.RegNumEdit()->text(), "4");
}

TEST_F(Insert3WXFDialogTest, AnUnknownRegulatedBusIsToldAndThePrimaryBusIsRegulated) {
  struct TCase {
    int Control;
    const char* RegMax;
    const char* RegMin;
    double WantMax, WantMin;
  };
  // LTC limits out of range are corrected; Mvar limits in MW are per unit on 100 MVA.
  for (const TCase c : {TCase{1, "2.0", "0.4", 1.1, 0.9}, TCase{2, "50", "-50", 0.5, -0.5}}) {
    TInsert3WXFDlg dialog(nullptr, nullptr, ps_);
    Enter(dialog, c.Control, "1.1", "1.2", c.RegMax, c.RegMin, "999");
    const std::size_t boxes = sink_.boxes.size();
    const TInsert3WXFValues v = dialog.ReadValues(port_);
    EXPECT_EQ(v.RegBus, nullptr);
    ASSERT_EQ(sink_.boxes.size(), boxes + 1);
    EXPECT_NE(sink_.boxes.back().find("999"), std::string::npos) << sink_.boxes.back();
    EXPECT_NEAR(v.TapMax, 1.2, 1e-9);
    EXPECT_NEAR(v.TapMin, 1.2, 1e-9);
    EXPECT_NEAR(v.RegMax, c.WantMax, 1e-9);
    EXPECT_NEAR(v.RegMin, c.WantMin, 1e-9);
  }
}

TEST_F(Insert3WXFDialogTest, CancelSetsNothing) {
  const std::string before = test::BranchAux(ps_) + std::to_string(ps_.BusCount());
  TXF3WindDlg dialog(ps_);
  Type(dialog);
  drive_ = [](TInsert3WXFDlg&) { return int(QDialog::Rejected); };
  dialog.SetXFsClick();
  EXPECT_EQ(opened_, 1);
  EXPECT_EQ(ps_.ThreeWindingXFCount(), 0);
  EXPECT_EQ(test::BranchAux(ps_) + std::to_string(ps_.BusCount()), before);
}

}  // namespace insert_3wxf_dialog_test
}  // namespace ky
