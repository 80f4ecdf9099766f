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
#include "dialogs/forms/CustomFieldsFrame.h"
#include "objects/CustomFieldDescriptions.h"
#include "dialogs/generators/forms/GenRunOptions.h"
#include "network/buses/Gen.h"
#include "network/groups/Zone.h"
#include "support/TestTempPath.h"
#include <QPlainTextEdit>
#include <QSpinBox>

namespace ky {
namespace gen_display_options_test {

// Drives the generator dialogs through their own controls and click handlers, then checks the
// generator itself. Loading copies a generator into the controls, handlers such as the cost
// conversion work on the controls alone, and OK carries the result to the case. Message boxes are
// collected in sink_.boxes, and questions take their reply from sink_.answers, which has to be
// filled before the handler that asks. The model mode belongs to the case, so a test that switches
// it to the base case switches it back.
class GenDisplayOptionsTest : public test::TDialogFormsTest {
 protected:
  // Looks the generator up by key at each call, so after a delete it gives null and not a stale
  // pointer.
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
    // The dialog is not shown here, so isVisible would be false for any child. isVisibleTo tells
    // whether the button would appear once the dialog does.
    EXPECT_FALSE(dialog.findChild<QPushButton*>("Save")->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.Edit("Voltage")->isReadOnly());
    dialog.OKClick();
    // Back to the present mode, without which the edit further down would not be written either.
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
  // 55 MW on a base of 100 is 0.55 per unit.
  EXPECT_FLOAT_EQ(Gen(2)->GetMWMax(), 0.55F);
}

TEST_F(GenDisplayOptionsTest, PageHandlersDriveTheirControls) {
  TGenDisplayOptions dialog;
  dialog.LoadFromGen(Gen(3), ps_);
  // Choosing the constant power factor mode takes the Mvar limits and the capability curve out of
  // use and opens the power factor field.
  dialog.WindMode()->setCurrentIndex(kWindConstantPF);
  EXPECT_FALSE(dialog.Edit("tMinMvr")->isEnabled());
  EXPECT_FALSE(dialog.UseCap()->isEnabled());
  EXPECT_TRUE(dialog.WindPowerFactor()->isEnabled());
  dialog.WindPowerFactor()->setValue(0.01);
  // One step down from 0.01 lands on -0.01 and not on 0.
  dialog.WindStep(false);
  EXPECT_DOUBLE_EQ(dialog.WindPowerFactor()->value(), -0.01);

  // The wind mode has to be cleared first, because it keeps the capability check box disabled.
  dialog.WindMode()->setCurrentIndex(kWindNone);
  dialog.UseCap()->setChecked(true);
  // setChecked gives no clicked signal, so the click handler is called by hand.
  dialog.UseCapClick();  // a curve from the MW and Mvar limits, in the grid only
  EXPECT_TRUE(dialog.CapabilityGrid()->isEnabled());
  EXPECT_EQ(dialog.CapabilityGrid()->item(0, 2)->text().trimmed(), dialog.Edit("tMaxMW")->text().trimmed());
  // The generator still has no curve points, since OK was not pressed.
  EXPECT_EQ(Gen(3)->CapabilityPointCount(), 0);

  const std::string x = dialog.Edit("StepXEdit")->text().toStdString();
  dialog.Edit("StepXEdit")->setText("0.1");
  dialog.Edit("GenMVAEdit")->setText("200");
  // Leaving the MVA field rescales the reactance to the new base: 0.1 becomes 0.2 when the base
  // goes from 100 to 200.
  dialog.MVABaseExit();
  EXPECT_EQ(ReadEntryNumber(dialog.Edit("StepXEdit")->text().toStdString()), 0.2);
  // A base of 0 is turned down with one message box, and the field goes back to the last good
  // value, 200.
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
  // The cost of 2 became the reference for the next change although its question was answered No.
  // Going from 2 to 3 therefore scales by 1.5: the price from 20 to 30 and the fixed cost from 10
  // to 15.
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
  // Typed keys raise textEdited, which setText and clear do not. That is how the dialog can tell a
  // user's entry from a value it filled in itself.
  QTest::keyClicks(dialog.Edit("ZeroXEdit"), "0.07");
  dialog.OKClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_NE(FaultSolverOf(ps_), nullptr);
  const TGenSCRecord* record = FaultSolverOf(ps_)->FindGenSC(Gen(2));
  ASSERT_NE(record, nullptr);
  EXPECT_FLOAT_EQ(record->X0, 0.07F);
  // The grounding was not touched; it comes from what the page showed at load.
  EXPECT_TRUE(record->NeutralGrounded);
}

// The owner page takes owners and a chosen zone with OK; in run mode it is shown only.
TEST_F(GenDisplayOptionsTest, TheOwnerPageWritesWithOKAndIsShownOnlyInRunMode) {
  {
    TGenDisplayOptions dialog;
    dialog.LoadFromGen(Gen(2), ps_);
    EXPECT_EQ(dialog.Edit("Owner1Number")->text().trimmed(), "1");
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("fDefaultOwner")->isChecked());
    EXPECT_TRUE(dialog.Edit("Owner1Name")->isReadOnly());
    // Owner 2 takes the first row with 70 percent and owner 1 moves to the second with 30, so the
    // shares add up to 100.
    dialog.Edit("Owner1Number")->setText("2");
    dialog.Edit("Owner1Percent")->setText("70");
    dialog.Edit("Owner2Number")->setText("1");
    dialog.Edit("Owner2Percent")->setText("30");
    // The chosen zone shows in the page at once, but the generator gets it with OK.
    dialog.ChangeGroup(ps_.GetZoneByNumber(2));
    EXPECT_EQ(dialog.Edit("ZoneNumber")->text(), "2");
    sink_.answers = {KyResultYes};  // a zone other than the bus's is asked about
    dialog.OKClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
  }
  ASSERT_EQ(Gen(2)->OwnerCount(), 2);
  // Owners are counted from 1, in the order of the page's rows.
  EXPECT_EQ(Gen(2)->GetOwnerNumber(1), 2);
  EXPECT_FLOAT_EQ(Gen(2)->GetOwnerPercent(1), 70);
  EXPECT_EQ(Gen(2)->GetZone()->GetNumber(), 2);

  TGenRunOptions run;
  run.LoadFromGen(Gen(2), ps_);
  EXPECT_EQ(run.Edit("Owner2Number")->text().trimmed(), "1");
  for (const char* name : {"Owner1Number", "Owner1Percent", "AreaNumber", "ZoneNumber"})
    EXPECT_TRUE(run.Edit(name)->isReadOnly()) << name;
  EXPECT_FALSE(run.findChild<QPushButton*>("btnChangeZone")->isVisibleTo(&run));
  EXPECT_FALSE(run.DeleteButton()->isVisibleTo(&run));
}

// The arrows walk one generator at a time; the finds fall back to the bus's first unit only
// from the bus field; Delete steps to the unit now in the slot.
TEST_F(GenDisplayOptionsTest, NavigationFindsAndDelete) {
  TGenDisplayOptions dialog;
  dialog.LoadFromGen(ps_.GetGen(1), ps_);
  dialog.SpinDown();
  // Generators are counted from 1, so stepping down from the first one stays there.
  EXPECT_EQ(FindGenOfKey(ps_, dialog.ShownKey()), ps_.GetGen(1));
  dialog.SpinUp();
  EXPECT_EQ(FindGenOfKey(ps_, dialog.ShownKey()), ps_.GetGen(2));
  dialog.SpinDown();
  EXPECT_EQ(FindGenOfKey(ps_, dialog.ShownKey()), ps_.GetGen(1));

  dialog.Edit("Number")->setText("3");
  dialog.Edit("tGenID")->setText("7");
  dialog.FindByNumberClick();
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("No generator at bus 3 with ID 7"), std::string::npos) << sink_.boxes[0];
  // The failed find leaves the dialog on the generator it showed, although the fields now read bus
  // 3 and ID 7.
  EXPECT_EQ(FindGenOfKey(ps_, dialog.ShownKey()), ps_.GetGen(1));
  QTest::keyClick(dialog.Edit("Number"), Qt::Key_Return);
  EXPECT_EQ(dialog.ShownKey(), (TGenKey{3, "1"}));
  EXPECT_NE(dialog.result(), QDialog::Accepted);  // Enter found, it did not press OK
  dialog.Edit("BusName")->setText("bus6");
  dialog.FindByNameClick(true);
  EXPECT_EQ(dialog.ShownKey(), (TGenKey{6, "1"}));

  const int count = ps_.GenCount();
  const TGen* next = ps_.GetGen(ps_.GetGenIndex(Gen(6)) + 1);
  ASSERT_NE(next, nullptr);
  // The key of the following unit is taken before the delete, because its index moves down by one
  // when the unit before it goes. That unit is the one the dialog must show afterwards.
  const TGenKey nextKey{next->GetBusNumber(), TrimBlank(next->GetID())};
  ASSERT_TRUE(dialog.DeleteButton()->isVisibleTo(&dialog));
  // No to the question keeps the generator. The reply is set anew before the second try.
  sink_.answers = {KyResultNo};
  dialog.DeleteClick();
  EXPECT_EQ(ps_.GenCount(), count);
  sink_.answers = {KyResultYes};
  dialog.DeleteClick();
  EXPECT_EQ(ps_.GenCount(), count - 1);
  EXPECT_EQ(Gen(6), nullptr);
  EXPECT_EQ(dialog.ShownKey(), nextKey);
}

// Convert builds the bid grid from the coefficients as typed; OK stores it.
TEST_F(GenDisplayOptionsTest, ConvertFillsTheBidGridFromTheTypedCubicModel) {
  TGenDisplayOptions dialog;
  dialog.LoadFromGen(Gen(2), ps_);
  // The control is set through its Qt property, which needs no knowledge of its class. The handler
  // is then called directly to switch the page to the chosen model.
  dialog.findChild<QWidget*>("CostModel1")->setProperty("checked", true);
  dialog.CostModelClick();
  dialog.Edit("tMinMW")->setText("0");
  dialog.Edit("tMaxMW")->setText("100");
  // With just the linear coefficient set, fuel cost 1 and no variable cost, the marginal cost is
  // 10 at any output, so the price in the last row is 10 as well.
  dialog.Edit("tEdB")->setText("10");
  dialog.Edit("tEdC")->setText("0");
  dialog.Edit("tEdD")->setText("0");
  dialog.Edit("tFuelCost")->setText("1");
  dialog.Edit("tVariableOM")->setText("0");
  dialog.BreakPoints()->setValue(4);
  dialog.ConvertClick();
  // Four points take five rows because row 0 is not a point. From 0 to 100 MW they are 25 apart,
  // at 0, 25, 50 and 75, so row 4 holds 75.
  ASSERT_EQ(dialog.BidGrid()->rowCount(), 5);
  EXPECT_EQ(ReadEntryNumber(dialog.BidGrid()->item(4, 0)->text().toStdString()), 75);
  EXPECT_EQ(ReadEntryNumber(dialog.BidGrid()->item(4, 1)->text().toStdString()), 10);
  // Converting also switches the dialog to the piecewise-linear model, which is why OK stores that
  // model.
  EXPECT_TRUE(dialog.findChild<QWidget*>("CostModel2")->property("checked").toBool());
  EXPECT_EQ(Gen(2)->GetBidCurve(), nullptr);  // nothing before OK
  dialog.OKClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Gen(2)->GetCostModel(), KyGenCostPiecewiseLinear);
  ASSERT_NE(Gen(2)->GetBidCurve(), nullptr);
}

// Both generator dialogs carry the custom page: checked before anything is written, saved
// with the generator.
TEST_F(GenDisplayOptionsTest, TheCustomPageIsCheckedFirstAndSavedWithTheGenerator) {
  TCustomFieldTypeDescriptionList& descriptions = KyCustomFieldDescriptionList();
  // The two fields are a real number, at index 0, and an integer, at index 2. The same indexes
  // pick the page's value items below.
  descriptions.EnsureCount(&TGen::StaticClass(), KyCustomFieldKinds[0].FieldType, 1);
  descriptions.EnsureCount(&TGen::StaticClass(), KyCustomFieldKinds[2].FieldType, 1);
  // The descriptions are shared by the whole program. The destructor removes them even when an
  // ASSERT leaves the test early, and it runs after the dialogs declared later are gone.
  struct TRestore {
    ~TRestore() { KyCustomFieldDescriptionList().RemoveTypedEntries(); }
  } restore;
  const float max = Gen(2)->GetMWMax();
  {
    TGenDisplayOptions dialog;
    dialog.LoadFromGen(Gen(2), ps_);
    TfrmKyDataObject& custom = *dialog.CustomPage();
    // "abc" is no integer, while the other two entries are valid. The refusal must hold those back
    // as well.
    custom.ValueItem(2, 0)->setText("abc");
    custom.ValueItem(0, 0)->setText("2.5");
    dialog.Edit("tMaxMW")->setText("55");
    dialog.OKClick();
    ASSERT_EQ(sink_.boxes.size(), 1U);
    EXPECT_NE(sink_.boxes[0].find("Invalid"), std::string::npos) << sink_.boxes[0];
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Gen(2)->GetMWMax(), max);  // nothing was written
    // The dialog stayed open with its entries, so correcting this one value is enough for 2.5 and
    // 55 to be saved too.
    custom.ValueItem(2, 0)->setText("7");
    dialog.OKClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
  }
  bool valid = false;
  EXPECT_DOUBLE_EQ(Gen(2)->GetCustomReal(0, valid, 0), 2.5);
  EXPECT_EQ(Gen(2)->GetCustomInteger(0, valid, 0), 7);
  EXPECT_FLOAT_EQ(Gen(2)->GetMWMax(), 0.55F);

  TGenRunOptions run;
  // This sender returns true and does nothing else, so the save runs without real case events. The
  // memo still reaches the generator, as it is not sent as an event.
  run.SetEventSender([](TPowerSystem&, TEvent&) { return true; });
  run.LoadFromGen(Gen(2), ps_);
  run.CustomPage()->Memo()->setPlainText("checked in run mode");
  run.OKClick();
  ASSERT_EQ(run.result(), QDialog::Accepted);
  EXPECT_EQ(Gen(2)->GetMemo(), "checked in run mode");
  ps_.SetModelMode(KyModelModeBaseCase, false);
  // Loading again lets the dialog take up the new mode; the custom page is then disabled.
  run.LoadFromGen(Gen(2), ps_);
  EXPECT_FALSE(run.CustomPage()->isEnabled());
  ps_.SetModelMode(KyModelModePresent, false);
}

TEST_F(GenDisplayOptionsTest, RendersReadably) {
  TGenDisplayOptions dialog;
  dialog.LoadFromGen(Gen(2), ps_);
  dialog.resize(dialog.sizeHint());
  dialog.show();
  // Pending layout and paint events have to run before grab, or the picture could show an
  // unfinished dialog.
  QApplication::processEvents();
  const std::string bin = ky::test::TestFolder().string() + "/";
  // The test checks that the picture can be saved; whether it reads well is for a person to judge
  // from the files.
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(bin + "generator-options.png")));
  dialog.findChild<QWidget*>("CostModel2")->setProperty("checked", true);
  dialog.CostModelClick();
  dialog.Pages()->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(bin + "generator-options-costs.png")));
  dialog.Pages()->setCurrentIndex(2);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(bin + "generator-options-fault.png")));
  // The last page is reached through the page count, so this still finds it when pages are added
  // before it.
  dialog.Pages()->setCurrentIndex(dialog.Pages()->count() - 1);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(bin + "generator-options-reserves.png")));
  auto render = [&](int page, const char* file) {
    dialog.Pages()->setCurrentIndex(page);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(bin + file)));
  };
  render(3, "generator-options-owners.png");
  // The cost page was first pictured with the piecewise-linear model; switching to the cubic one
  // before rendering page 1 again shows its other layout.
  dialog.findChild<QWidget*>("CostModel1")->setProperty("checked", true);
  dialog.CostModelClick();
  render(1, "generator-options-cubic.png");
}

}  // namespace gen_display_options_test
}  // namespace ky
