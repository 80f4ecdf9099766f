// The OPF options dialog on the offscreen platform: its controls show the case's OPF
// parameters and OK writes them back to the case.
#include "case/forms/OPFOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "case/OPFSystem.h"
#include "options/SolutionOptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace opf_options_dialog_test {

class OPFOptionsDialogTest : public ky::testing::FormsTest {
 protected:
  void TearDown() override {
    std::string m;
    TTesSolutionOptions::setConvergenceTol(0, TesSolutionFactory.ConvergenceTol, m);
    FormsTest::TearDown();
  }
  TOPFSystem ps_{"OPF"};
};

TEST_F(OPFOptionsDialogTest, ShowsTheCasesParameters) {
  ps_.OPFParameters().MaxIterations = 40;
  ps_.OPFParameters().ObjectiveFunction = 2;
  ps_.OPFParameters().LTCControls = 1;
  TOPFOptionsDialog dialog(nullptr, ps_);
  EXPECT_EQ(dialog.windowTitle(), QString("Optimal Power Flow Options"));
  EXPECT_EQ(dialog.OPFMxItr()->text(), "40");
  EXPECT_EQ(dialog.OPFObFunc()->currentText(), "Maximize Social Welfare P only");
  EXPECT_TRUE(dialog.EnableXFTaps()->isChecked());
  EXPECT_TRUE(dialog.OnOPFFail()->isChecked());  // the default: a power flow on failure
  // Per unit of the 100 MVA base: the price shown per MWh, the tolerance in MVA.
  EXPECT_EQ(dialog.LoadNominalPrice()->text().toDouble(), 20.0);
  EXPECT_EQ(dialog.OPFPFTol()->text().toDouble(), 0.1);
  EXPECT_TRUE(dialog.opfcostvalue()->isReadOnly());
}

TEST_F(OPFOptionsDialogTest, OKWritesTheControlsIntoTheCase) {
  TOPFOptionsDialog dialog(nullptr, ps_);
  dialog.OPFMxItr()->setText("12");
  dialog.MVASK()->setText("not a number");  // keeps the present value
  dialog.OPFFlatStart()->setChecked(true);
  dialog.LinConType()->setCurrentIndex(2);
  dialog.LoadNominalPrice()->setText("30");
  dialog.LoadLambdaScaler()->setText("20");
  dialog.OPFPFTol()->setText("0.5");
  dialog.OKButton()->click();
  const TOPFParameters& p = ps_.OPFParameters();
  EXPECT_EQ(p.MaxIterations, 12);
  EXPECT_EQ(p.SoftLineMultiplier, 100.0F);
  EXPECT_EQ(p.FlatStart, 1);
  EXPECT_EQ(p.BranchConstraintType, 2);
  EXPECT_FLOAT_EQ(p.NominalLoadPrice, 3000.0F);
  EXPECT_FLOAT_EQ(p.LoadPriceSlope, 20.0F / 10000.0F);
  EXPECT_NEAR(static_cast<double>(TTesSolutionOptions::getConvergenceTol(0)), 0.005, 1e-12);
  // A tolerance not above 0 is refused by its setter: the old one stays.
  TOPFOptionsDialog again(nullptr, ps_);
  again.OPFPFTol()->setText("-1");
  again.Apply();
  EXPECT_NEAR(static_cast<double>(TTesSolutionOptions::getConvergenceTol(0)), 0.005, 1e-12);
}

}  // namespace opf_options_dialog_test
}  // namespace ky
