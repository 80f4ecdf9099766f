// "Set Generator Participation Factors" on the offscreen platform over the 240-bus case (4
// areas): the preselected scope, the file choice, and Set Factors for the chosen area.
#include "dialogs/generators/forms/GenSetPFDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/generators/GenSetPFEditor.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace gen_set_pf_dialog_test {

// The base set-up runs first, then the case is read into a system that belongs to one test alone,
// so factors written by a test don't reach the next.
class GenSetPFDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(test::ReadWecc240(ps_));
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"wecc240"};
  test::TScriptedPort port_;
};

TEST_F(GenSetPFDialogTest, FromAnAreaDialogTheAreaIsPreselectedAndSetFactorsStaysInIt) {
  TGenSetPFDlg system(nullptr, 0, 0, ps_, port_);
  EXPECT_EQ(system.scope->checkedId(), KyParFacScopeSystem);
  EXPECT_FALSE(system.comboAreas->isEnabled());
  EXPECT_FALSE(system.chkSetPFControl->isEnabled());

  // The combo counts from 0 and the areas from 1, so the preselected index 1 stands for GetArea(2)
  // in all the checks below.
  TGenSetPFDlg dialog(nullptr, 2, 1, ps_, port_);
  dialog.show();
  EXPECT_EQ(dialog.scope->checkedId(), KyParFacScopeArea);
  EXPECT_EQ(dialog.comboAreas->currentIndex(), 1);
  EXPECT_TRUE(dialog.comboAreas->isEnabled());
  EXPECT_FALSE(dialog.comboZones->isEnabled());
  EXPECT_TRUE(dialog.comboAreas->itemText(1).startsWith(QStringLiteral("(%1) ").arg(ps_.GetArea(2)->GetNumber())));

  // isVisible needs the dialog to be on screen, which is why it was shown before the choice of
  // basis is switched to the file and back.
  dialog.basis->button(3)->click();
  EXPECT_FALSE(dialog.scopeBox->isVisible()) << "the file names its generators";
  EXPECT_TRUE(dialog.chkSetPFControl->isEnabled());
  EXPECT_TRUE(dialog.chkSetPFControl->isChecked());
  dialog.basis->button(2)->click();
  EXPECT_TRUE(dialog.scopeBox->isVisible());
  dialog.ConstantPF->setValue(7.5);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/gen_set_pf.png")));

  // The script pairs a piece of the expected question with its answer. An empty script after the
  // click proves that the question was really asked.
  port_.script = {{"participation factors", 1}};
  QTest::mouseClick(dialog.btnSetPF, Qt::LeftButton);
  EXPECT_TRUE(port_.script.empty());
  int inArea = 0;
  // Units outside the area must not have 7.5, so the scope is checked from both sides; the count
  // guards against a pass with no unit in the area.
  for (TGen* g : ps_.Gens()) {
    if (!g) continue;
    if (g->GetBus()->GetArea() == ps_.GetArea(2)) {
      ++inArea;
      EXPECT_FLOAT_EQ(g->GetParFac(0), 7.5F);
    } else {
      EXPECT_NE(g->GetParFac(0), 7.5F);
    }
  }
  EXPECT_GT(inArea, 0);
}

}  // namespace gen_set_pf_dialog_test
}  // namespace ky
