// The run-mode bus dialog on the offscreen platform over the shared 240-bus case: OK in Run
// mode writes nothing, in Edit mode the typed voltage; the device buttons ask for the dialog of
// the bus's first device; the grids' "Bus Information" request opens it on the bus.
#include "dialogs/buses/forms/BusRunOptions.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "analysis/fault/FaultSolver.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/DialogFormsTestSupport.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/buses/forms/BusDialogRegistration.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/ModalRunner.h"
#include "grids/CaseElementGrids.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "objects/ModeFlags.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace bus_run_options_test {

// Each test starts in Run mode on a freshly read 240-bus case; a test that needs Edit mode calls
// SetRunMode(false) and then builds a new dialog. The dialog is driven through its child widgets
// and accessors, and the outcome is read from what it shows, from the TBus or from the text of
// Aux(). Run mode and the message sink live outside the fixture, so TearDown puts both back; a
// test that replaces grid hooks or the modal runner restores those itself.
class BusRunOptionsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
    // A failed read leaves SetUp here, and GoogleTest skips the test body but still calls
    // TearDown, so previous_ has to be stored by now.
    ASSERT_TRUE(test::ReadWecc240(ps_));
    // Read before the switch: after SetRunMode(true) the mode found at the start would be lost to
    // TearDown.
    wasRun_ = IsRunMode();
    SetRunMode(true);
  }
  void TearDown() override {
    SetRunMode(wasRun_);
    // An answer still queued means that a question the test prepared for was not asked.
    EXPECT_TRUE(sink_.answers.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  // The class list holds TBus alone, so two equal texts show that the bus records are unchanged
  // and say nothing about objects of other classes.
  std::string Aux() { return test::WriteFullPrecisionSections(ps_, 0, TKyClassList{&TBus::StaticClass()}); }
  // Returns the first match in case order, or null if there is none. With false it asks for a load
  // and does not rule out a generator on the same bus.
  TBus* FirstBus(bool withGen) {
    for (TBus* bus : ps_.Buses())
      if (withGen ? bus->HasGens() : !bus->Loads().empty()) return bus;
    return nullptr;
  }
  test::TProgramCaptions captions_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  // Declared after captions_ and sink_, so both exist before the case is built and are destroyed
  // after it.
  TOPFSystem ps_{"wecc240"};
  bool wasRun_ = false;
};

TEST_F(BusRunOptionsTest, PrintAsksFirst) {
  TBusRunOptions dialog(ps_);
  test::ExpectPrintAsksFirst(dialog, sink_);
}

// The bus lists take the case's buses at their first drop-down only; the bus shown stays.
TEST_F(BusRunOptionsTest, TheBusListsFillAtTheirFirstDropDown) {
  TBusRunOptions dialog(ps_);
  dialog.LoadFromBus(FirstBus(false)->GetBusNum());
  auto* numbers = dialog.findChild<QComboBox*>("BusNumber");
  ASSERT_NE(numbers, nullptr);
  const QString shown = numbers->currentText();
  // The number shown is the text of the edit line, so it is there while the list is still empty.
  EXPECT_EQ(numbers->count(), 0);
  // The popup has to be opened for real, because opening it is what fills the list.
  numbers->showPopup();
  numbers->hidePopup();
  EXPECT_EQ(numbers->count(), static_cast<int>(ps_.Buses().size()));
  EXPECT_EQ(numbers->currentText(), shown);
  // Comparing the text alone would miss a fill that keeps the text but leaves the current index on
  // another row, or on none.
  EXPECT_EQ(numbers->itemText(numbers->currentIndex()), shown);
  EXPECT_EQ(dialog.findChild<QComboBox*>("BusName")->count(), 0);  // each list on its own drop-down
}

TEST_F(BusRunOptionsTest, OKWritesTheVoltageOnlyInEditMode) {
  TBus* bus = FirstBus(false);
  ASSERT_NE(bus, nullptr);
  const std::string before = Aux();
  {
    // The inner scope destroys the Run mode dialog before the mode changes, so the Edit mode
    // checks use a dialog built in that mode.
    TBusRunOptions dialog(ps_);
    dialog.LoadFromBus(bus->GetBusNum());
    EXPECT_TRUE(dialog.Edit("voltpu")->isReadOnly());
    EXPECT_FALSE(dialog.Connected()->isEnabled());
    EXPECT_TRUE(dialog.Edit("NegGEdit")->isReadOnly());
    dialog.Edit("NegGEdit")->setText("0.25");  // a fault edit in Run mode changes nothing
    EXPECT_FALSE(dialog.Edit("ActMW")->text().isEmpty());
    // A read-only QLineEdit blocks typing but not setText, so the new voltage does reach the OK
    // handler. The check is that OK itself drops it in Run mode.
    dialog.Edit("voltpu")->setText("1.2345");
    dialog.findChild<QPushButton*>("ok")->click();
  }
  EXPECT_EQ(Aux(), before);
  // Equal text is not enough: a write of the same values would still mark the case as modified.
  EXPECT_FALSE(ps_.GetModified());

  SetRunMode(false);
  TBusRunOptions dialog(ps_);
  dialog.LoadFromBus(bus->GetBusNum());
  EXPECT_FALSE(dialog.Edit("voltpu")->isReadOnly());
  EXPECT_TRUE(dialog.Connected()->isEnabled());
  EXPECT_TRUE(dialog.Connected()->isChecked());
  dialog.Edit("voltpu")->setText("1.2345");
  dialog.findChild<QPushButton*>("ok")->click();
  EXPECT_DOUBLE_EQ(bus->GetVoltPU(), 1.2345);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(BusRunOptionsTest, ThePositionIsWrittenAndTheCustomPageOpenOnlyInEditMode) {
  TBus* bus = ps_.Buses()[2];
  const std::string before = Aux();
  {
    TBusRunOptions dialog(ps_);
    dialog.LoadFromBus(bus->GetBusNum());
    EXPECT_TRUE(dialog.Edit("txtLatitude")->isReadOnly());
    EXPECT_FALSE(dialog.Custom()->isEnabled());
    EXPECT_EQ(dialog.findChild<QLabel*>("panPrimaryLabel")->text(), "no labels");
    dialog.Edit("txtLatitude")->setText("41");
    dialog.findChild<QPushButton*>("ok")->click();
  }
  EXPECT_EQ(Aux(), before);

  SetRunMode(false);
  TBusRunOptions dialog(ps_);
  dialog.LoadFromBus(bus->GetBusNum());
  EXPECT_TRUE(dialog.Custom()->isEnabled());
  // Counted from the end, so a page appended after the last one would shift this index. The page
  // must be current for grab() to draw it.
  dialog.Pages()->setCurrentIndex(dialog.Pages()->count() - 2);  // "Geography"
  dialog.Edit("txtLatitude")->setText("41.5");
  dialog.Edit("txtDatum")->setText("NAD27");
  // save() returns false when the file cannot be written, so a missing test folder fails the test
  // here.
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/bus_run_options_geography.png"));
  dialog.findChild<QPushButton*>("ok")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(bus->GetLatitude(), 41.5);
  EXPECT_EQ(bus->GetDatum(), "NAD27");
}

TEST_F(BusRunOptionsTest, TheFaultResultPagesComeWithAFaultRun) {
  TBus* bus = FirstBus(false);
  TBusRunOptions dialog(ps_);
  dialog.LoadFromBus(bus->GetBusNum());
  EXPECT_FALSE(dialog.FaultVoltagesShown());
  EXPECT_FALSE(dialog.FaultCurrentsShown());
  TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
  solver.AddLoadSC(bus, false, 0.1F, 0.1F, 0.2F, 0.2F, true);
  // Fatal on failure, because the checks below need a solved fault.
  ASSERT_TRUE(solver.CalculateFault(bus, 0, KyFaultSLG, 0, 0));
  // The same dialog loads the same bus again; the two result pages are checked after this second
  // load.
  dialog.LoadFromBus(bus->GetBusNum());
  EXPECT_TRUE(dialog.FaultVoltagesShown());
  ASSERT_TRUE(dialog.FaultCurrentsShown());
  EXPECT_FALSE(dialog.Edit("CMagLoad")->text().isEmpty());
  dialog.Pages()->setCurrentIndex(4);  // "Fault Currents"
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/bus_run_options_fault_currents.png"));
  dialog.Pages()->setCurrentIndex(3);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/bus_run_options_fault_voltages.png"));
  solver.ClearFault();
}

TEST_F(BusRunOptionsTest, NavigationAndTheDeviceButtons) {
  TBusRunOptions dialog(ps_);
  const int first = ps_.Buses().front()->GetBusNum();
  dialog.LoadFromBus(first);
  // Stepping down from the first bus stays there and does not wrap to the last one.
  dialog.SpinDown();
  EXPECT_EQ(dialog.ShownNumber(), first);
  dialog.SpinUp();
  EXPECT_EQ(dialog.ShownNumber(), ps_.Buses()[1]->GetBusNum());
  dialog.NumberBox()->setEditText("424242");
  // setEditText does not send returnPressed, so the signal is emitted by hand to act as the Enter
  // key.
  emit dialog.NumberBox()->lineEdit()->returnPressed();
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("424242"), std::string::npos);
  // An unknown number costs one message box and leaves the dialog on the bus it was showing.
  EXPECT_EQ(dialog.ShownNumber(), ps_.Buses()[1]->GetBusNum());

  TBus* bus = FirstBus(false);
  TBus* genBus = FirstBus(true);
  ASSERT_NE(genBus, nullptr);
  dialog.NameBox()->setEditText(QString::fromStdString(bus->GetName()));
  dialog.FindByNameClick();
  const int found = dialog.ShownNumber();
  // Compared by name and not by number, since another bus with the same name would be an equally
  // good find.
  EXPECT_EQ(ps_.GetBusByNumber(found)->GetName(), bus->GetName());

  std::vector<std::string> asked;
  const auto previous = KyCaseGridHooks().ShowDialog;
  // The hook records the request and answers Cancel, so no device dialog opens. It holds a
  // reference to asked and must be taken out before that vector goes away.
  KyCaseGridHooks().ShowDialog = [&asked, bus, genBus](const TKyCaseDialogRequest& r) {
    asked.push_back(r.Dialog);
    const TKyObject* load = bus->Loads().front();
    const TKyObject* gen = genBus->Generators().front();
    EXPECT_TRUE(r.Record == load || r.Record == gen) << r.Dialog;
    return KyResultCancel;
  };
  dialog.LoadFromBus(bus->GetBusNum());
  dialog.DeviceButtonClick(0);
  dialog.DeviceButtonClick(1);  // the load bus has no generator: nothing asked
  dialog.LoadFromBus(genBus->GetBusNum());
  dialog.DeviceButtonClick(1);
  KyCaseGridHooks().ShowDialog = previous;
  // Three clicks give two requests: button 0 asks for the load, button 1 for the generator, and
  // the click on the bus without a generator adds nothing.
  EXPECT_EQ(asked, (std::vector<std::string>{"Load Information", "Generator Information"}));
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/bus_run_options.png"));
  EXPECT_FALSE(dialog.FaultPageShown());  // a bus without loads
  dialog.Pages()->setCurrentIndex(2);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/bus_run_options_opf.png"));
  // The same dialog goes back to the load bus, which shows that a load can bring the fault page
  // back after another load hid it.
  dialog.LoadFromBus(bus->GetBusNum());
  EXPECT_TRUE(dialog.FaultPageShown());
  dialog.Pages()->setCurrentIndex(1);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/bus_run_options_fault.png"));
}

TEST_F(BusRunOptionsTest, TheGridsRequestOpensTheDialogOnTheBus) {
  // Needed before the grid's request, which reaches the bus dialog through this registration.
  RegisterBusDialogs();
  int shown = 0;
  // The runner takes the place of the modal loop: it reads the bus number and returns at once. The
  // cast to a reference throws if some other dialog is passed in.
  const TModalRunner previous = SetModalRunner([&shown](QDialog& d) {
    shown = dynamic_cast<TBusRunOptions&>(d).ShownNumber();
    return static_cast<int>(QDialog::Rejected);
  });
  TBus* bus = ps_.Buses()[7];
  TKyBusStringGrid::ShowBusDialog(bus->GetBusNum(), bus->GetTableIndex(), ps_, nullptr);
  SetModalRunner(previous);
  // shown stays 0 if the runner was not called, so a request that goes nowhere fails here too.
  EXPECT_EQ(shown, bus->GetBusNum());
}

TEST_F(BusRunOptionsTest, TheOwnerSubstationAndFlowButtonsAskForTheirWindows) {
  TBus* bus = ps_.Buses()[5];
  // The owner's position in the list, not its number; the request below carries this position. A
  // negative value would mean that the owner is not listed.
  const int owner = ps_.Owners().IndexOfOwner(bus->GetOwnerNum());
  ASSERT_GE(owner, 0);
  TBusRunOptions dialog(ps_);
  dialog.LoadFromBus(bus->GetBusNum());
  auto* subButton = dialog.findChild<QPushButton*>("btnViewSubDialog");
  EXPECT_FALSE(subButton->isEnabled());  // no substation
  EXPECT_TRUE(dialog.findChild<QPushButton*>("btnViewOwnerDialog")->isEnabled());
  TSubstation* sub = ps_.AddSubstation(nullptr, 4, "S4", "Four");
  ps_.SetBusSubstation(bus, sub, TPowerSystem::KyEmptiedSubstationKeep);
  // The bus is loaded again after it got its substation, and the button is then enabled.
  dialog.LoadFromBus(bus->GetBusNum());
  EXPECT_TRUE(subButton->isEnabled());

  std::vector<TKyCaseDialogRequest> asked;
  std::vector<int> listed;
  // The whole set of hooks is copied because two of them are replaced; one assignment restores
  // both.
  const TKyCaseGridHooks previous = KyCaseGridHooks();
  KyCaseGridHooks().ShowDialog = [&asked](const TKyCaseDialogRequest& r) {
    asked.push_back(r);
    return KyResultCancel;
  };
  KyCaseGridHooks().ShowBusInQuickList = [&listed](TPowerSystem&, TBus& b) { listed.push_back(b.GetBusNum()); };
  dialog.GroupButtonClick(0);
  subButton->click();
  dialog.findChild<QPushButton*>("QuickFlows")->click();
  KyCaseGridHooks() = previous;
  ASSERT_EQ(asked.size(), 2U);
  EXPECT_EQ(asked[0].Dialog, "Owner Dialog");
  EXPECT_EQ(asked[0].Position, owner);
  EXPECT_EQ(asked[0].Record, ps_.Owners().GetOwner(owner));
  EXPECT_EQ(asked[1].Dialog, "Substation Information");
  EXPECT_EQ(asked[1].Record, sub);
  EXPECT_FALSE(asked[1].Modal);
  EXPECT_EQ(listed, std::vector<int>{bus->GetBusNum()});
  EXPECT_EQ(dialog.ShownNumber(), bus->GetBusNum());
  // "Find ..." shows the bus chosen.
  const int other = ps_.Buses()[9]->GetBusNum();
  // Set up before the click, because the click does not return until the chooser has closed.
  ky::testing::WhenModal([other](QWidget* modal) {
    auto* chooser = dynamic_cast<TfrmReturnObject*>(modal);
    ASSERT_NE(chooser, nullptr);
    chooser->memoNear->setText(QString::number(other));
    chooser->btnOK->click();
  });
  dialog.findChild<QPushButton*>("btnFind")->click();
  EXPECT_EQ(dialog.ShownNumber(), other);
}

}  // namespace bus_run_options_test
}  // namespace ky
