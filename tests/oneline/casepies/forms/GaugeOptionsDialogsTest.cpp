// The options dialogs of the bus voltage gauge and the branch gauge, offscreen: filled from a
// gauge, OK refused with the check's message while the input is wrong (the dialog stays open),
// the levels put in order on OK, and the spin buttons (saved as pictures when KY_FORM_IMAGES
// names a folder).
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QToolButton>

#include <cstdlib>
#include <memory>

#include "case/PowerSystem.h"
#include "oneline/casepies/CaseGauges.h"
#include "oneline/casepies/CaseLinePies.h"
#include "oneline/casepies/CasePiesTestSupport.h"
#include "oneline/casepies/forms/GaugeOptionsDialogs.h"
#include "oneline/casesymbols/CaseSymbolsTestSupport.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace {

using casesymbols_test::TCaseWindow;

// Writes nothing unless KY_FORM_IMAGES is set. QImage::save does not create the folder and its
// result is dropped, so a missing folder loses the picture without failing the test.
void SaveDialogImage(const QImage& image, const char* name) {
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) image.save(QString::fromUtf8(folder) + "/" + name);
}

class GaugeOptionsDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCasePieClasses();
    // A fatal failure in SetUp skips the test body. The tests reach North as bus 1 and South as
    // bus 2.
    ASSERT_NE(casepies_test::AddTwoBusLine(ps_, {"North", "South"}).Line, nullptr);
    window_ = std::make_unique<TCaseWindow>(&ps_);
  }

  test::TProgramCaptions captions_;
  TPowerSystem ps_{"Gauge dialogs"};
  // Built from the address of ps_, so it is declared after it and destroyed before it.
  std::unique_ptr<TCaseWindow> window_;
};

TEST_F(GaugeOptionsDialogs, VoltageGaugeDialogRefusesAMissingBusAndOrdersItsLevels) {
  TBusGauge gauge(window_.get(), 1, 0, 0, 4, 1);
  // With the device's limits off the minimum can be edited, which the isEnabled check after Fill
  // relies on.
  gauge.UseDeviceLimits = false;
  gauge.SetLowLimit(0.9);
  gauge.SetHighLimit(1.1);
  gauge.SetTarget(1.0);
  ASSERT_TRUE(gauge.LinkObject());
  TfrmVoltageGaugeOptions dialog(nullptr, &ps_);
  dialog.Fill(VoltageGaugeDialogValues(gauge));
  dialog.show();
  SaveDialogImage(dialog.grab().toImage(), "VoltageGaugeOptions.png");
  EXPECT_EQ(dialog.BusName->text(), "North");
  EXPECT_TRUE(dialog.Minimum->isEnabled());

  test::TQueuedAnswerSinkScope user;
  dialog.BusNumber->setText("77");
  // With the name cleared too, only the unknown number 77 is left to name a bus.
  dialog.BusName->clear();
  EXPECT_FALSE(dialog.TryAccept());
  ASSERT_EQ(user.sink.boxes.size(), 1u);
  EXPECT_EQ(user.sink.boxes[0].Text, u"You have not chosen a valid bus.");
  EXPECT_TRUE(dialog.isVisible());

  dialog.BusNumber->setText("2");
  // The three levels go in out of order: 1.05, 0.95, 1.00. Sorted they are 0.95, 1.00, 1.05, so
  // the minimum gets the typed target and the maximum the typed minimum.
  dialog.Minimum->setText("1.05");
  dialog.Target->setText("0.95");
  dialog.Maximum->setText("1.00");
  ASSERT_TRUE(dialog.TryAccept());
  EXPECT_EQ(dialog.BusName->text(), "South");
  EXPECT_EQ(dialog.Minimum->text(), "0.95");
  EXPECT_EQ(dialog.Maximum->text(), "1.05");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  // Limit monitoring fixes minimum and maximum; the spin buttons step within 0..2.
  dialog.UseLimitMonitoring->setChecked(true);
  EXPECT_FALSE(dialog.Minimum->isEnabled());
  EXPECT_TRUE(dialog.Target->isEnabled());
  dialog.UseLimitMonitoring->setChecked(false);
  // Only 0.005 below the upper end, so a larger step has to stop at 2.00 instead of passing it.
  dialog.Minimum->setText("1.995");
  dialog.MinimumUp->click();
  EXPECT_EQ(dialog.Minimum->text(), "2.00");
}

TEST_F(GaugeOptionsDialogs, LineGaugeDialogRefusesAMissingBranchAndAppliesTheStyle) {
  TLineGaugeObject gauge(window_.get(), 0, 0, 4, 1, 1, 2, "1");
  gauge.Style = KyPieStyleMVA;
  ASSERT_TRUE(gauge.LinkObject());
  TfrmLineGaugeOptions dialog(nullptr, &ps_);
  dialog.Fill(LineGaugeDialogValues(gauge));
  dialog.show();
  SaveDialogImage(dialog.grab().toImage(), "LineGaugeOptions.png");
  EXPECT_EQ(dialog.FromName->text(), "North");
  // Button ids are the style plus one, which leaves id 0 for the default style that button(0)
  // selects further down.
  EXPECT_EQ(dialog.Style->checkedId(), KyPieStyleMVA + 1);

  test::TQueuedAnswerSinkScope user;
  // The buses stay 1 and 2, so the circuit alone makes the key match no branch.
  dialog.Circuit->setText("9");
  EXPECT_FALSE(dialog.TryAccept());
  ASSERT_EQ(user.sink.boxes.size(), 1u);
  EXPECT_EQ(user.sink.boxes[0].Text, u"You have not chosen a valid transmission line.");

  dialog.Circuit->setText("1");
  dialog.UseLimitMonitoring->setChecked(false);
  // Typed the wrong way round: OK swaps them, so 10.00 shows as the minimum and the 20 typed here
  // ends up as gauge.HighLimit.
  dialog.Minimum->setText("20");
  dialog.Maximum->setText("10");
  dialog.Style->button(0)->setChecked(true);
  ASSERT_TRUE(dialog.TryAccept());
  EXPECT_EQ(dialog.Minimum->text(), "10.00");
  ApplyLineGaugeDialogValues(gauge, dialog.Values());
  EXPECT_EQ(gauge.Style, KyPieStyleDefault);
  EXPECT_FALSE(gauge.UseDeviceLimits);
  EXPECT_FLOAT_EQ(gauge.HighLimit, 20);
}

}  // namespace
}  // namespace ky
