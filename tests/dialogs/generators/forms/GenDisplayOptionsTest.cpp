// The generator dialog on the offscreen platform over the shared 14-bus case: open on a
// generator, change entries, OK; the generators written as auxiliary data differ from
// before in exactly the changed generator. Cancel and the base-case view write nothing; a
// question the test did not script fails it.
#include "dialogs/generators/forms/GenDisplayOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "analysis/fault/FaultSolver.h"
#include "dialogs/DialogFormsTestSupport.h"
#include "network/buses/Gen.h"

namespace ky {
namespace gen_display_options_test {

class GenDisplayOptionsTest : public test::TDialogFormsTest {
 protected:
  TGen* Gen(int bus) { return FindGenOfKey(ps_, {bus, "1"}); }
  std::string GenAux(TPowerSystem&) { return Aux(TGen::StaticClass()); }
};

TEST_F(GenDisplayOptionsTest, OKWritesTheChangedGeneratorOnlyAndCancelAndTheBaseCaseViewWriteNothing) {
  const std::string before = GenAux(ps_);
  {
    TGenDisplayOptions dialog;
    dialog.LoadFromGen(Gen(2), ps_);
    dialog.Edit("Voltage")->setText("1.0444");
    dialog.reject();
  }
  EXPECT_EQ(GenAux(ps_), before);
  {
    ps_.SetModelMode(KyModelModeBaseCase, false);
    TGenDisplayOptions dialog;
    dialog.LoadFromGen(Gen(2), ps_);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("Save")->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.Edit("Voltage")->isReadOnly());
    dialog.OKClick();
    ps_.SetModelMode(KyModelModePresent, false);
  }
  EXPECT_EQ(GenAux(ps_), before);
  TGenDisplayOptions dialog;
  dialog.LoadFromGen(Gen(2), ps_);
  dialog.Edit("tMaxMW")->setText("55");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const auto changed = test::ChangedLines(before, GenAux(ps_));
  ASSERT_EQ(changed.size(), 2U);  // the one generator's line, new and old
  EXPECT_FLOAT_EQ(Gen(2)->GetMWMax(), 0.55F);
}

TEST_F(GenDisplayOptionsTest, PageHandlersDriveTheirControls) {
  TGenDisplayOptions dialog;
  dialog.LoadFromGen(Gen(3), ps_);
  dialog.WindMode()->setCurrentIndex(kWindConstantPF);
  EXPECT_FALSE(dialog.Edit("tMinMvr")->isEnabled());
  EXPECT_FALSE(dialog.UseCap()->isEnabled());
  EXPECT_TRUE(dialog.WindPowerFactor()->isEnabled());
  dialog.WindPowerFactor()->setValue(0.01);
  dialog.WindStep(false);
  EXPECT_DOUBLE_EQ(dialog.WindPowerFactor()->value(), -0.01);

  dialog.WindMode()->setCurrentIndex(kWindNone);
  dialog.UseCap()->setChecked(true);
  dialog.UseCapClick();  // a curve from the MW and Mvar limits, in the grid only
  EXPECT_TRUE(dialog.CapabilityGrid()->isEnabled());
  EXPECT_EQ(dialog.CapabilityGrid()->item(0, 2)->text().trimmed(), dialog.Edit("tMaxMW")->text().trimmed());
  EXPECT_EQ(Gen(3)->CapabilityPointCount(), 0);

  const std::string x = dialog.Edit("StepXEdit")->text().toStdString();
  dialog.Edit("StepXEdit")->setText("0.1");
  dialog.Edit("GenMVAEdit")->setText("200");
  dialog.MVABaseExit();
  EXPECT_EQ(ReadEntryNumber(dialog.Edit("StepXEdit")->text().toStdString()), 0.2);
  dialog.Edit("GenMVAEdit")->setText("0");
  dialog.MVABaseExit();
  EXPECT_EQ(ReadEntryNumber(dialog.Edit("GenMVAEdit")->text().toStdString()), 200);
  ASSERT_EQ(sink_.boxes.size(), 1U);

  // Fuel cost with the piecewise-linear model: No leaves the prices, Yes scales them.
  dialog.findChild<QWidget*>("CostModel2")->setProperty("checked", true);
  dialog.CostModelClick();
  dialog.BidGrid()->item(1, 1)->setText("20.00");
  dialog.Edit("fFixedCost")->setText("10");
  dialog.Edit("tFuelCost")->setText("2");
  sink_.answers = {KyResultNo};
  dialog.FuelCostExit();
  EXPECT_EQ(dialog.BidGrid()->item(1, 1)->text(), "20.00");
  dialog.Edit("tFuelCost")->setText("3");
  sink_.answers = {KyResultYes};
  dialog.FuelCostExit();
  EXPECT_EQ(ReadEntryNumber(dialog.BidGrid()->item(1, 1)->text().toStdString()), 30);
  EXPECT_EQ(ReadEntryNumber(dialog.Edit("fFixedCost")->text().toStdString()), 15);
}

// Typing into the fault page is what lets its values make a record; OK then writes it.
TEST_F(GenDisplayOptionsTest, ATypedFaultValueMakesTheSequenceRecord) {
  TGenDisplayOptions dialog;
  dialog.LoadFromGen(Gen(2), ps_);
  dialog.Edit("ZeroXEdit")->clear();
  QTest::keyClicks(dialog.Edit("ZeroXEdit"), "0.07");
  dialog.OKClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_NE(FaultSolverOf(ps_), nullptr);
  const TGenSCRecord* record = FaultSolverOf(ps_)->FindGenSC(Gen(2));
  ASSERT_NE(record, nullptr);
  EXPECT_FLOAT_EQ(record->X0, 0.07F);
  EXPECT_TRUE(record->NeutralGrounded);
}

TEST_F(GenDisplayOptionsTest, RendersReadably) {
  TGenDisplayOptions dialog;
  dialog.LoadFromGen(Gen(2), ps_);
  dialog.resize(dialog.sizeHint());
  dialog.show();
  QApplication::processEvents();
  const std::string bin = std::string(KY_BIN_DIR) + "/../";
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(bin + "generator-options.png")));
  dialog.findChild<QWidget*>("CostModel2")->setProperty("checked", true);
  dialog.CostModelClick();
  dialog.Pages()->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(bin + "generator-options-costs.png")));
  dialog.Pages()->setCurrentIndex(2);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(bin + "generator-options-fault.png")));
  dialog.Pages()->setCurrentIndex(dialog.Pages()->count() - 1);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(bin + "generator-options-reserves.png")));
}

}  // namespace gen_display_options_test
}  // namespace ky
