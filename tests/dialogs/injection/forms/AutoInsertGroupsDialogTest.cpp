// "Auto Insertion of Injection Groups" on the offscreen platform over the 14-bus case: the
// enabling rules of its choices, a run that stores the options and makes the groups, and
// "Save To Aux".
#include "dialogs/injection/forms/AutoInsertGroupsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/economics/EconomicsServices.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/forms/ModalRunner.h"
#include "files/AuxFileLoader.h"
#include "network/buses/BusLoad.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "options/ApplicationOptions.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace auto_insert_dialog_test {

// Fixture for the dialog tests. Rules written by Store are read back through the static
// FromOptions, so they outlive the dialog and the test that stored them. TearDown therefore stores
// default rules again, and the next test starts from known options.
class AutoInsertGroupsDialogTest : public ky::testing::FormsTest {
 protected:
  void TearDown() override {
    // The runner is kept outside the fixture, so it is emptied here; otherwise a later test could
    // have its dialog driven by this test's lambda.
    SetModalRunner({});
    TAutoInsertGroupsRules{}.Store();
    FormsTest::TearDown();
  }
  test::TProgramCaptions captions_;
};

// One dialog serves the whole test, so each step starts from the choices the step before it left.
// When a new element type disables the chosen button, the dialog moves the choice to one that is
// still allowed.
TEST_F(AutoInsertGroupsDialogTest, ChoicesEnableWhatTheyNeedAndShowTheNames) {
  TAutoInsertGroupsRules rules;
  rules.GroupBy = KyAutoGroupByOwner;
  TFrmAutoInsertIGs dialog(nullptr, rules);
  dialog.show();
  EXPECT_EQ(dialog.lblPreview->text(), "Injection groups will be named as follows: INJGRP:0_Owner #");
  EXPECT_EQ(dialog.chkOnlySelected->text(), "Only Selected Owners");

  // Switched shunts: no owners and no present value.
  dialog.elementType->button(KyAutoElementShunts)->click();
  // Owner was the grouping on opening; shunts disable it and the choice falls back to Area.
  EXPECT_EQ(dialog.groupBy->checkedId(), KyAutoGroupByArea);
  EXPECT_FALSE(dialog.groupBy->button(KyAutoGroupByOwner)->isEnabled());
  EXPECT_EQ(dialog.factorChoice->checkedId(), KyAutoFactorPositive);
  // Loads: by size, not by reserve.
  dialog.elementType->button(KyAutoElementLoads)->click();
  // Positive, left by the shunts step, gives way to Present once loads are chosen.
  EXPECT_EQ(dialog.factorChoice->checkedId(), KyAutoFactorPresent);
  EXPECT_FALSE(dialog.factorChoice->button(KyAutoFactorNegative)->isEnabled());

  dialog.factorChoice->button(KyAutoFactorSpecified)->click();
  EXPECT_FALSE(dialog.btnInsert->isEnabled()) << "a specified value needs its text";
  EXPECT_FALSE(dialog.chkRecalculate->isEnabled());
  QTest::keyClicks(dialog.edValue, "10");
  EXPECT_TRUE(dialog.btnInsert->isEnabled());

  dialog.identifyBy->button(2)->click();
  dialog.edPrefix->setText("G-");
  // The name is the prefix "G-", then "0_", then a pattern from the grouping and the identifier.
  // The grouping is still the Area of the shunts step, and button 2 gives "name (#)".
  EXPECT_EQ(dialog.lblPreview->text(), "Injection groups will be named as follows: G-0_Area name (#)");
  dialog.groupBy->button(KyAutoGroupByCustom)->click();
  EXPECT_FALSE(dialog.chkOnlySelected->isEnabled());
  EXPECT_FALSE(dialog.identifyBox->isEnabled());
  EXPECT_TRUE(dialog.lblPreview->text().endsWith("G-0_CustFloat 1.20"));
  dialog.groupBy->button(KyAutoGroupByZone)->click();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/auto_insert_groups.png")));
}

TEST_F(AutoInsertGroupsDialogTest, DoInsertStoresTheOptionsAndMakesTheGroups) {
  TOPFSystem ps("ieee14");
  ASSERT_TRUE(test::ReadIeee14(ps));
  test::TScriptedPort port;
  port.script = {{"Insert 2 new injection groups", 1}};
  // The runner stands in for the user: it gets the opened dialog, works its controls and hands
  // back the result. The cast to a reference throws std::bad_cast if a different dialog is opened.
  SetModalRunner([](QDialog& opened) {
    auto& d = dynamic_cast<TFrmAutoInsertIGs&>(opened);
    d.elementType->button(KyAutoElementLoads)->click();
    d.factorChoice->button(KyAutoFactorSpecified)->click();
    d.edValue->setText("2.5");
    QTest::mouseClick(d.btnInsert, Qt::LeftButton);
    return d.result();
  });
  // The return value is the number of groups made: 2, the same as in the question and in the case
  // afterwards.
  EXPECT_EQ(RunAutoInsertInjectionGroups(nullptr, ps, port), 2);
  EXPECT_EQ(TAutoInsertGroupsRules::FromOptions().ElementKind, KyAutoElementLoads);
  EXPECT_DOUBLE_EQ(TAutoInsertGroupsRules::FromOptions().SpecifiedFactor, 2.5);
  ASSERT_EQ(ps.InjectionGroupCount(), 2);
  const TInjectionGroup* group = ps.GetInjectionGroup(0);
  ASSERT_GT(group->PointCount(), 0);
  EXPECT_TRUE(dynamic_cast<TBusLoad*>(group->Point(0)->GetDevice()));
  EXPECT_DOUBLE_EQ(group->Point(0)->GetFactor(), 2.5);
  // An empty script shows that the question was asked and took its scripted answer.
  EXPECT_TRUE(port.script.empty());

  // Cancel stores nothing and makes nothing.
  SetModalRunner([](QDialog& opened) {
    auto& d = dynamic_cast<TFrmAutoInsertIGs&>(opened);
    d.elementType->button(KyAutoElementGens)->click();
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    return d.result();
  });
  EXPECT_EQ(RunAutoInsertInjectionGroups(nullptr, ps, port), 0);
  // Generators were clicked before Cancel, yet the options still hold the Loads of the first run.
  EXPECT_EQ(TAutoInsertGroupsRules::FromOptions().ElementKind, KyAutoElementLoads);
}

TEST_F(AutoInsertGroupsDialogTest, SaveToAuxStoresTheOptionsAndWritesThemBack) {
  RegisterAllOptionClasses();
  RegisterEconomicsServices();  // the option type's field protocol
  // No case data is read in: saving the options needs a model to write through, not buses or
  // loads.
  TOPFSystem ps("ieee14");
  TFrmAutoInsertIGs without(nullptr);
  // isHidden reports an explicit hide, so it can be asked of a button in a dialog that was not
  // shown; isVisible would be false there in either case.
  EXPECT_TRUE(without.btnSaveToAux->isHidden()) << "no case, nothing to write through";

  TFrmAutoInsertIGs dialog(nullptr, TAutoInsertGroupsRules{}, &ps);
  dialog.show();
  EXPECT_FALSE(dialog.btnSaveToAux->isHidden());
  dialog.elementType->button(KyAutoElementLoads)->click();
  dialog.edPrefix->setText("LOADS:");
  const std::filesystem::path file = test::UniqueTempPath("ig_auto_insert") += ".aux";
  std::string error;
  ASSERT_TRUE(dialog.SaveToAux(file.string(), error)) << error;
  EXPECT_EQ(TAutoInsertGroupsRules::FromOptions().Prefix, "LOADS:") << "stored before writing";
  EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/auto_insert_groups_save.png")));

  // Reading the file back brings the saved options over other ones.
  TAutoInsertGroupsRules{}.Store();
  TKyGenericDataModel* model = &ps;
  ASSERT_TRUE(LoadAuxFile(file.string(), model, KyAuxFileKindAux, nullptr, error)) << error;
  EXPECT_EQ(TAutoInsertGroupsRules::FromOptions().Prefix, "LOADS:");
  EXPECT_EQ(TAutoInsertGroupsRules::FromOptions().ElementKind, KyAutoElementLoads);
  std::error_code ec;
  // The error_code overload does not throw, so a file that cannot be deleted does not fail the
  // test.
  std::filesystem::remove(file, ec);
}

}  // namespace auto_insert_dialog_test
}  // namespace ky
