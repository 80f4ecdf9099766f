// The bus dialog on the offscreen platform over the shared 14-bus case: a refused nominal
// voltage keeps the dialog open and the case as it was, OK writes the changed name, Cancel
// writes nothing, a new bus is inserted, a missing substation number is made after the
// question and the position written; a question the test did not script fails it.
#include "dialogs/buses/forms/BusDisplayOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <utility>

#include "analysis/fault/FaultSolver.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/DialogOnelineTestSupport.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/buses/forms/BusDialogRegistration.h"
#include "dialogs/forms/ModalRunner.h"
#include "oneline/caseview/SymbolDialogs.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Substation.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/defaults/DDOptions.h"
#include "options/ApplicationOptions.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace bus_display_options_test {

// Each test reads its own case and takes over the program's message sink. A test puts the answers
// it expects to need into sink_.answers before the action that asks, and reads the texts of the
// boxes from sink_.boxes after it.
class BusDisplayOptionsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // The sink is replaced before the case is read, so a message raised by the reading also lands
    // in the test's own sink.
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(test::ReadIeee14(ps_));
    // Clears the flag after the reading, so that GetModified later reports what the dialog did.
    ps_.SetModified(false);
  }
  void TearDown() override {
    // An answer left over means that an expected question was never asked, which would otherwise
    // pass unnoticed.
    EXPECT_TRUE(sink_.answers.empty());
    // The program holds a plain pointer to sink_, a member of this fixture, so the former sink
    // must return before the fixture is destroyed.
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  // The bus records at full precision. Equal texts before and after prove that a cancelled or
  // refused save left each bus as it was.
  std::string Aux() { return test::WriteFullPrecisionSections(ps_, 0, TKyClassList{&TBus::StaticClass()}); }
  test::TProgramCaptions captions_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"ieee14"};
};

TEST_F(BusDisplayOptionsTest, AMissingSubstationNumberIsMadeAfterTheQuestionAndThePositionIsWritten) {
  // The option belongs to the program. It is put back straight after the OK click and ahead of the
  // fatal checks, which would leave the function early.
  const bool messages = ShowPutDataMessages();
  SetShowPutDataMessages(true);
  TBusDisplayOptions dialog;
  dialog.LoadFromBus(ps_.GetBusByNumber(4), ps_, TBusDialogMode::Existing);
  EXPECT_EQ(dialog.Edit("SubNumber")->text(), "");
  EXPECT_TRUE(dialog.FaultPageShown());  // bus 4 has a load
  for (TBus* bus : ps_.Buses())
    if (bus->Loads().empty()) {
      // The same dialog is loaded again on purpose: the fault page shown for bus 4 has to
      // disappear for a bus without loads.
      dialog.LoadFromBus(bus, ps_, TBusDialogMode::Existing);
      EXPECT_FALSE(dialog.FaultPageShown());
      break;
    }
  dialog.LoadFromBus(ps_.GetBusByNumber(4), ps_, TBusDialogMode::Existing);
  EXPECT_FALSE(dialog.Edit("OwnerNumber")->text().isEmpty());
  // The fault page is the last one, so its index is taken from the count.
  dialog.Pages()->setCurrentIndex(dialog.Pages()->count() - 1);  // "Fault Parameters"
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/bus_display_options_fault.png"));
  dialog.Edit("SubNumber")->setText("9");
  dialog.Pages()->setCurrentIndex(2);  // "Geography"
  dialog.Edit("txtLatitude")->setText("33:30:00 N");
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/bus_display_options_geography.png"));
  // The answer has to be queued before the click, because the click runs the whole save, question
  // included, before it returns.
  sink_.answers = {KyResultYes};  // a substation numbered 9 does not exist: make it
  dialog.findChild<QPushButton*>("ok")->click();
  SetShowPutDataMessages(messages);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("9"), std::string::npos);
  const TBus* bus = ps_.GetBusByNumber(4);
  ASSERT_NE(bus->GetSubstation(), nullptr);
  EXPECT_EQ(bus->GetSubstation()->GetNumber(), 9);
  // 33:30:00 N is 33 + 30/60 = 33.5 degrees.
  EXPECT_DOUBLE_EQ(bus->GetLatitude(), 33.5);
}

TEST_F(BusDisplayOptionsTest, FindsReportWhatTheyMissAndTheLoadButtonAsksForTheLoadDialog) {
  TBusDisplayOptions dialog;
  dialog.LoadFromBus(ps_.GetBusByNumber(4), ps_, TBusDialogMode::Existing);
  dialog.Edit("Number")->setText("9");
  dialog.findChild<QPushButton*>("FindByNumber")->click();
  EXPECT_EQ(dialog.ShownNumber(), 9);
  dialog.Edit("Number")->setText("424242");
  // The argument chooses the field: false finds by the number text, true by the name text.
  dialog.FindClick(false);
  // The blanks around the name show that the find trims what was typed.
  dialog.Edit("BusName")->setText(QString::fromStdString(" " + ps_.GetBusByNumber(7)->GetName() + " "));
  dialog.FindClick(true);
  EXPECT_EQ(dialog.ShownNumber(), 7);
  // The two finds that succeed stay silent, so the one box belongs to 424242.
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("Bus number 424242 does not exist."), std::string::npos) << sink_.boxes[0];

  std::vector<TKyCaseDialogRequest> asked;
  const auto previous = KyCaseGridHooks().ShowDialog;
  // The hook is shared by the program. This one notes the request and answers Cancel, so no load
  // dialog opens and the case keeps its loads.
  KyCaseGridHooks().ShowDialog = [&asked](const TKyCaseDialogRequest& r) {
    asked.push_back(r);
    return KyResultCancel;
  };
  const TBus* withLoad = ps_.GetBusByNumber(4);
  const TBus* without = nullptr;
  for (const TBus* bus : ps_.Buses())
    if (!without && bus->Loads().empty()) without = bus;
  ASSERT_NE(without, nullptr);
  for (const TBus* bus : {withLoad, without}) {
    // The loop holds pointers to const, but the dialog takes a bus it may write to.
    dialog.LoadFromBus(const_cast<TBus*>(bus), ps_, TBusDialogMode::Existing);
    dialog.findChild<QPushButton*>("ViewLoad")->click();
  }
  KyCaseGridHooks().ShowDialog = previous;
  ASSERT_EQ(asked.size(), 2U);
  // A bus with loads passes its first load as the record. A bus without any passes no record and
  // names the new load by bus number and ID instead.
  EXPECT_EQ(asked[0].Dialog, "Load Options");
  EXPECT_EQ(asked[0].Record, withLoad->Loads().front());
  EXPECT_EQ(asked[1].Record, nullptr);  // a new load "1 " at the bus
  EXPECT_EQ(asked[1].BusNumber, without->GetBusNum());
  EXPECT_EQ(asked[1].ID, "1 ");

  // A typed area number shows its area's name read-only; Change copies the chosen zone.
  dialog.Edit("AreaNumber")->setText("77");
  // Qt emits textEdited for typing but not for setText, so the signal is sent by hand to make the
  // dialog look the area up.
  emit dialog.Edit("AreaNumber")->textEdited("77");
  // No area has the number 77, so the name stays open for typing. Area 1 exists, and its name is
  // then filled in and locked.
  EXPECT_FALSE(dialog.Edit("AreaName")->isReadOnly());
  dialog.Edit("AreaNumber")->setText("1");
  emit dialog.Edit("AreaNumber")->textEdited("1");
  EXPECT_TRUE(dialog.Edit("AreaName")->isReadOnly());
  EXPECT_EQ(dialog.Edit("AreaName")->text().trimmed().toStdString(), TrimBlank(ps_.GetAreaByNumber(1)->GetName()));
  // The handler is set up before the click, since the click does not return until the chooser is
  // closed.
  ky::testing::WhenModal([](QWidget* modal) {
    auto* chooser = dynamic_cast<TfrmReturnObject*>(modal);
    ASSERT_NE(chooser, nullptr);
    chooser->memoNear->setText("1");
    chooser->btnOK->click();
  });
  dialog.findChild<QPushButton*>("btnChangeZone")->click();
  EXPECT_EQ(dialog.Edit("ZoneNumber")->text(), "1");
  EXPECT_TRUE(dialog.Edit("ZoneName")->isReadOnly());

  // A new bus has no finds; a number that a bus has is reported.
  TBusDisplayOptions insert;
  insert.LoadFromBus(nullptr, ps_, TBusDialogMode::Insert);
  EXPECT_TRUE(insert.findChild<QPushButton*>("FindByNumber")->isHidden());
  EXPECT_TRUE(insert.findChild<QPushButton*>("ViewLoad")->isHidden());
  insert.Edit("Number")->setText("4");
  insert.FindClick(false);
  // In insert mode a find does not switch to the bus it meets: the number is reported as taken and
  // the dialog stays on the new bus.
  EXPECT_EQ(insert.ShownNumber(), 0);
  // Both dialogs report to the same sink, so the message for the new bus is the second box.
  ASSERT_EQ(sink_.boxes.size(), 2U);
  EXPECT_NE(sink_.boxes[1].find("Bus number 4 already exists."), std::string::npos) << sink_.boxes[1];
}

TEST_F(BusDisplayOptionsTest, RefusedVoltageKeepsTheDialogOpenAndOKWritesTheName) {
  const std::string before = Aux();
  {
    // This dialog lives in its own block and is gone before the next one opens, so the cancelled
    // name cannot reach the later save.
    TBusDisplayOptions dialog;
    dialog.LoadFromBus(ps_.GetBusByNumber(4), ps_, TBusDialogMode::Existing);
    dialog.Edit("BusName")->setText("Changed");
    dialog.reject();
  }
  EXPECT_EQ(Aux(), before);
  TBusDisplayOptions dialog;
  dialog.LoadFromBus(ps_.GetBusByNumber(4), ps_, TBusDialogMode::Existing);
  // The load's megawatts can be typed for a new bus alone, as the test of a new bus shows. Here
  // they are for reading.
  EXPECT_TRUE(dialog.Edit("basemw")->isReadOnly());
  dialog.Edit("BusName")->setText("Changed");
  dialog.Edit("Voltage")->setText("abc");
  // The valid new name is held back together with the refused voltage: the save takes all the
  // fields or none.
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(Aux(), before);
  EXPECT_FALSE(ps_.GetModified());
  // The dialog stayed open with its texts, so correcting the voltage is enough for the next OK to
  // write the name too.
  dialog.Edit("Voltage")->setText("69");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ps_.GetBusByNumber(4)->GetName(), "Changed");
  EXPECT_FLOAT_EQ(ps_.GetBusByNumber(4)->GetNomVolt(), 69.0F);
  EXPECT_EQ(test::ChangedLines(before, Aux()).size(), 2U);  // one bus record out, one in
  dialog.resize(dialog.sizeHint());
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/bus-options.png")));
}

TEST_F(BusDisplayOptionsTest, ANewBusWithItsLoad) {
  TBusDisplayOptions dialog;
  dialog.LoadFromBus(nullptr, ps_, TBusDialogMode::Insert);
  // The buses run from 1 to 14, so the number offered for a new one is 15.
  EXPECT_EQ(dialog.Edit("Number")->text().trimmed(), "15");
  EXPECT_FALSE(dialog.Edit("basemw")->isReadOnly());
  // Typing megawatts is what gives the new bus its load.
  dialog.Edit("basemw")->setText("12");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const TBus* bus = ps_.GetBusByNumber(15);
  ASSERT_NE(bus, nullptr);
  ASSERT_EQ(bus->Loads().size(), 1U);
  // The ID is padded with a blank to two characters.
  EXPECT_EQ(bus->Loads()[0]->GetID(), "1 ");
  // The dialog still works after the save: it shows the new bus 15, and a step down reaches 14.
  dialog.SpinDown();
  EXPECT_EQ(dialog.ShownNumber(), 14);
}

TEST_F(BusDisplayOptionsTest, AFaultPageThatALoadBringsShowsTheBusRecordAndOKKeepsIt) {
  TBus* bus = nullptr;
  for (TBus* b : ps_.Buses())
    if (!bus && b->Loads().empty()) bus = b;
  ASSERT_NE(bus, nullptr);
  // The record exists although the bus has no load, so the dialog starts with a record behind a
  // hidden page. Four different values make a mixed-up field visible.
  GetOrCreateFaultSolver(ps_).AddLoadSC(bus, false, 0.1F, 0.2F, 0.3F, 0.4F, true);
  TBusDisplayOptions dialog;
  dialog.LoadFromBus(bus, ps_, TBusDialogMode::Existing);
  ASSERT_FALSE(dialog.FaultPageShown());
  const auto previous = KyCaseGridHooks().ShowDialog;
  // Stands for the load dialog: it adds a load to the bus and answers OK, after which the bus
  // dialog has to look at the loads again and bring up the fault page.
  KyCaseGridHooks().ShowDialog = [bus](const TKyCaseDialogRequest&) {
    bus->AddLoad(new TBusLoad("1", 1, bus, bus->GetAreaNum(), bus->GetZoneNum(), 0.1F, 0, 0, 0, 0, 0, 1, 1), false);
    return KyResultOK;
  };
  dialog.findChild<QPushButton*>("ViewLoad")->click();
  KyCaseGridHooks().ShowDialog = previous;
  ASSERT_TRUE(dialog.FaultPageShown());
  // ZerBEdit is the last of the four fields, so 0.4 shows that the page was filled from the record
  // and not with the default zeros.
  EXPECT_DOUBLE_EQ(dialog.Edit("ZerBEdit")->text().toDouble(), 0.4);
  dialog.findChild<QPushButton*>("ok")->click();
  const TLoadSC* record = FaultSolverOf(ps_)->FindLoadSC(bus);
  ASSERT_NE(record, nullptr);
  // The floats are compared exactly: passing through the texts and back must not change them.
  EXPECT_EQ((std::array<float, 4>{record->G2, record->B2, record->G0, record->B0}),
            (std::array<float, 4>{0.1F, 0.2F, 0.3F, 0.4F}));
}

// With an open case diagram: Delete takes the bus with its generator and leaves their
// symbols unlinked; a double-clicked bus symbol opens "Bus Options", whose saves it follows.
class BusSymbolTest : public test::TDialogOnelineTest {
 protected:
  // The window takes ownership of the symbol, and the returned pointer is for use while the window
  // lives. LinkObject then looks for the bus with this number; a number that no bus has leaves the
  // symbol unlinked.
  TBusObject* AddBusSymbol(int number) {
    auto* symbol = window_->AddObject(std::make_unique<TBusObject>(window_.get(), KyObjectModeIdle, number, 10.0,
                                                                   10.0, 2.0, 1.0, std::int16_t{1}, std::int16_t{1},
                                                                   std::uint8_t{0}));
    symbol->LinkObject();
    return symbol;
  }
};

TEST_F(BusSymbolTest, DeleteAsksThenUnlinksTheSymbolsAndShowsTheBusInTheSlot) {
  TBusObject* busSymbol = AddBusSymbol(1);
  ASSERT_NE(busSymbol->LinkedObject, nullptr);
  TGenObject* genSymbol = AddDeviceSymbol<TGenObject>(1, "1");
  ASSERT_NE(genSymbol->LinkedObject, nullptr);
  const std::string before = Aux(TBus::StaticClass());
  const int count = ps_.BusCount();

  TBusDisplayOptions dialog;
  dialog.LoadFromBus(ps_.GetBusByNumber(1), ps_, TBusDialogMode::Existing);
  // No symbol was handed to this dialog, so Delete is offered. Opened from a symbol, the dialog
  // hides it, as a later test checks.
  ASSERT_TRUE(dialog.DeleteButton()->isVisibleTo(&dialog));
  // No comes first, while the bus, the record text and the links are still there to compare with.
  sink_.answers = {KyResultNo};
  dialog.DeleteClick();
  EXPECT_EQ(sink_.boxes.back(), "Do you wish to delete bus number 1 ?");
  EXPECT_EQ(Aux(TBus::StaticClass()), before);
  EXPECT_NE(busSymbol->LinkedObject, nullptr);

  sink_.answers = {KyResultYes};
  dialog.DeleteClick();
  EXPECT_EQ(ps_.GetBusByNumber(1), nullptr);
  EXPECT_EQ(ps_.BusCount(), count - 1);
  EXPECT_EQ(busSymbol->LinkedObject, nullptr);
  EXPECT_EQ(genSymbol->LinkedObject, nullptr);
  // GetBus counts positions from 1. With bus 1 gone, the next bus has moved into position 1, and
  // that is the one shown.
  EXPECT_EQ(dialog.ShownNumber(), ps_.GetBus(1)->GetBusNum());
  EXPECT_TRUE(dialog.Applied);

  // Both numbers are read before the deletion, because the positions shift with it. Nothing moves
  // into the slot of the last bus, so the dialog falls back to the one before it.
  const int last = ps_.GetBus(ps_.BusCount())->GetBusNum();
  const int beforeLast = ps_.GetBus(ps_.BusCount() - 1)->GetBusNum();
  dialog.LoadFromBus(ps_.GetBusByNumber(last), ps_, TBusDialogMode::Existing);
  sink_.answers = {KyResultYes};
  dialog.DeleteClick();
  EXPECT_EQ(dialog.ShownNumber(), beforeLast);

  // A new bus has nothing to delete.
  dialog.LoadFromBus(nullptr, ps_, TBusDialogMode::Insert);
  EXPECT_FALSE(dialog.DeleteButton()->isVisibleTo(&dialog));
}

// Without a user the delete, renumber and relink questions take their default, No: the
// case and the symbol stay as they were.
TEST_F(BusSymbolTest, WithoutAUserDeleteRenumberAndRelinkAreAnsweredNo) {
  TBusObject* symbol = AddBusSymbol(3);
  const std::string before = Aux(TBus::StaticClass());
  TBusDisplayOptions dialog;
  dialog.SetSymbol(symbol);
  dialog.LoadFromBus(ps_.GetBusByNumber(3), ps_, TBusDialogMode::Existing);
  // A flag of the whole program, switched on after the dialog is loaded and off again before the
  // last check.
  RemotixServerMode = true;
  // The steps share one dialog without a reload in between, so each of them must leave it on bus 3
  // for the next.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"delete", [&] { dialog.DeleteClick(); }},
      {"renumber",
       [&] {
         // The number 99 must not stay in the field after the refusal: the check after the step
         // expects 3 again.
         dialog.Edit("Number")->setText("99");
         dialog.ApplyChanges();
       }},
      {"relink", [&] { dialog.LinkToNewBusClick(ps_.GetBusByNumber(4)); }},
  };
  for (const auto& [step, run] : steps) {
    run();
    EXPECT_EQ(Aux(TBus::StaticClass()), before) << step;
    EXPECT_EQ(symbol->DeviceNumber, 3) << step;
    EXPECT_EQ(symbol->LinkedObject, ps_.GetBusByNumber(3)) << step;
    EXPECT_EQ(dialog.ShownNumber(), 3) << step;
  }
  RemotixServerMode = false;
  // The strict sink saw no box at all, so the default answers were given without asking through
  // it.
  EXPECT_TRUE(sink_.boxes.empty());
}

TEST_F(BusSymbolTest, ADoubleClickedSymbolOpensBusOptionsAndLinksToTheBusTheSaveLeaves) {
  // Opening by symbol goes through the registered dialogs, so this must come before
  // OpenObjectDialog.
  RegisterBusDialogs();
  TBusObject* symbol = AddBusSymbol(2);
  TBusObject* other = AddBusSymbol(2);  // a second symbol of the bus on the same diagram
  // The call that opens the dialog passes just the symbol's class, so the selection decides which
  // of the two symbols it is for.
  window_->Selection().SelectOnlyNoRedraw(symbol);
  // The dialog renumbers bus 2 to 99: answered No, then Yes.
  std::vector<int> answers = {KyResultNo, KyResultYes};
  bool deleteShown = true;
  // Takes the place of the modal loop: it types the new number, queues the next answer, presses OK
  // and returns the dialog's result. It runs once per opening, and each run uses up one answer.
  const TModalRunner previous = SetModalRunner([&](QDialog& shown) {
    auto& dialog = dynamic_cast<TBusDisplayOptions&>(shown);
    deleteShown = dialog.DeleteButton()->isVisibleTo(&dialog);
    EXPECT_EQ(dialog.ShownNumber(), 2);
    dialog.Edit("Number")->setText("99");
    sink_.answers = {answers.front()};
    answers.erase(answers.begin());
    dialog.OKClick();
    return dialog.result();
  });
  window_->OpenObjectDialog(&symbol->Class());
  EXPECT_FALSE(deleteShown) << "a bus with a symbol is deleted from its diagram";
  EXPECT_NE(sink_.boxes.back().find("renumber bus"), std::string::npos) << sink_.boxes.back();
  // After No the bus keeps its number, so the symbol still points to 2 and the second opening
  // starts from the same state.
  EXPECT_EQ(symbol->DeviceNumber, 2);
  EXPECT_EQ(symbol->LinkedObject, ps_.GetBusByNumber(2));

  window_->OpenObjectDialog(&symbol->Class());
  SetModalRunner(previous);
  ASSERT_NE(ps_.GetBusByNumber(99), nullptr);
  EXPECT_EQ(ps_.GetBusByNumber(2), nullptr);
  // The symbol that was not opened has to follow as well, or it would keep the number 2, which no
  // bus has any more.
  for (TBusObject* s : {symbol, other}) {
    EXPECT_EQ(s->DeviceNumber, 99);
    EXPECT_EQ(s->LinkedObject, ps_.GetBusByNumber(99));
  }
}

// A symbol placed without its dialog shown gets the dialog's save as it would open: no
// modal run, no window left, the bus and the symbol's look as they were.
TEST_F(BusSymbolTest, TheDialogAppliedWithoutShowingSavesWhatItWouldOpenWith) {
  RegisterBusDialogs();
  TBusObject* symbol = AddBusSymbol(3);
  const std::string bus = Aux(TBus::StaticClass());
  const double size = symbol->GetExtentAlong(), width = symbol->GetExtentAcross();
  int modal = 0;
  // Counts the modal runs. The count must stay at zero, since the save is meant to happen without
  // one.
  const TModalRunner previous = SetModalRunner([&modal](QDialog& shown) {
    ++modal;
    return shown.result();
  });
  // Drops the boxes of the setup, so the empty list below speaks for the save alone.
  sink_.boxes.clear();
  EXPECT_TRUE(ApplySymbolDialogWithoutShowing(*symbol));
  SetModalRunner(previous);
  EXPECT_EQ(modal, 0);
  EXPECT_TRUE(sink_.boxes.empty());
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(dynamic_cast<TBusDisplayOptions*>(top) && top->isVisible());
  EXPECT_EQ(Aux(TBus::StaticClass()), bus);
  // Exact comparison is intended: a size that went through a rounded text and came back changed
  // would fail here.
  EXPECT_EQ(symbol->GetExtentAlong(), size);
  EXPECT_EQ(symbol->GetExtentAcross(), width);
  EXPECT_EQ(symbol->LinkedObject, ps_.GetBusByNumber(3));
}

TEST_F(BusSymbolTest, TheDisplayPageWritesTheLookOnlyWithASaveThatWasTaken) {
  TBusObject* symbol = AddBusSymbol(3);
  // The display size runs along the bar, the width across it.
  const double size = symbol->GetExtentAlong(), width = symbol->GetExtentAcross();
  TBusDisplayOptions dialog;
  // The symbol is set before the bus is loaded, as in the other tests with a symbol. It is what
  // makes the display page appear.
  dialog.SetSymbol(symbol);
  dialog.LoadFromBus(ps_.GetBusByNumber(3), ps_, TBusDialogMode::Existing);
  ASSERT_TRUE(dialog.DisplayPageShown());
  test::TabShown(*dialog.Pages(), "Display", true);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/bus_options_display.png"));
  EXPECT_EQ(dialog.Look().Size->text().toDouble(), size);
  dialog.Look().Size->setText("6");
  dialog.Look().ScaleWidth->setChecked(false);
  dialog.Look().Width->setText("0.5");
  dialog.Look().Orientation->setCurrentIndex(1);  // Up
  dialog.Shape()->setCurrentIndex(1);             // Ellipse

  // The look has already been edited at this point, so the refusal shows that the symbol waits
  // until the bus part of the save is taken.
  dialog.Edit("Voltage")->setText("0");  // refused: the symbol keeps its look
  EXPECT_FALSE(dialog.ApplyChanges());
  EXPECT_EQ(symbol->GetExtentAlong(), size);
  EXPECT_EQ(symbol->GetExtentAcross(), width);
  EXPECT_EQ(symbol->Style, 0);

  // A width that is no number is refused, naming it, before the bus or the symbol is written.
  dialog.Edit("Voltage")->setText("138");
  const QString name = dialog.Edit("BusName")->text();
  // A valid change of the bus next to the bad width: if the bus were written first, the new name
  // would show in the records.
  dialog.Edit("BusName")->setText("Renamed");
  dialog.Look().Width->setText("abc");
  const std::string unchanged = Aux(TBus::StaticClass());
  // Removes the box of the refused voltage, so that the count and index 0 below belong to the
  // width.
  sink_.boxes.clear();
  EXPECT_FALSE(dialog.ApplyChanges());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("Invalid Display Width"), std::string::npos) << sink_.boxes[0];
  EXPECT_EQ(Aux(TBus::StaticClass()), unchanged);
  EXPECT_EQ(symbol->GetExtentAlong(), size);
  dialog.Look().Width->setText("0.5");
  // The old name is put back, so the save that succeeds does not rename the bus.
  dialog.Edit("BusName")->setText(name);

  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(symbol->GetSize(), 6);
  EXPECT_DOUBLE_EQ(symbol->GetWidth(), 0.5);
  // The combo index is not the stored code: index 1, Up, is stored as orientation 2, while shape
  // index 1 is stored as style 1.
  EXPECT_EQ(symbol->Orientation, 2);
  EXPECT_EQ(symbol->Style, 1);
  EXPECT_EQ(symbol->LinkedObject, ps_.GetBusByNumber(3));

  // Link to New Bus: the bus shown is refused with the message, another asks first.
  dialog.LinkToNewBusClick(ps_.GetBusByNumber(3));
  EXPECT_NE(sink_.boxes.back().find("already linked to bus"), std::string::npos) << sink_.boxes.back();
  // The answer is queued just for the second call, because linking to the bus already shown gives
  // a message and asks nothing.
  sink_.answers = {KyResultNo};
  dialog.LinkToNewBusClick(ps_.GetBusByNumber(4));
  EXPECT_NE(sink_.boxes.back().find("link from bus 3 to bus"), std::string::npos) << sink_.boxes.back();
  EXPECT_EQ(symbol->DeviceNumber, 3);
  sink_.answers = {KyResultYes};
  dialog.LinkToNewBusClick(ps_.GetBusByNumber(4));
  EXPECT_EQ(symbol->DeviceNumber, 4);
  EXPECT_EQ(symbol->LinkedObject, ps_.GetBusByNumber(4));
  EXPECT_EQ(dialog.ShownNumber(), 4);

  // Opened without a symbol, the page is hidden.
  TBusDisplayOptions plain;
  plain.LoadFromBus(ps_.GetBusByNumber(3), ps_, TBusDialogMode::Existing);
  EXPECT_FALSE(plain.DisplayPageShown());
}

TEST_F(BusSymbolTest, ANewSymbolShowsTheDrawingDefaultsOfTheNominalVoltageAsItIsTyped) {
  TDefaultDrawingValues& defaults = KyDefaultDrawingValues();
  const std::pair<std::uint16_t, TDDValue> high[] = {{KyDDFieldThickness, std::int64_t{6}},
                                                     {KyDDFieldSize, 9.0},
                                                     {KyDDFieldWidth, 3.0},
                                                     {KyDDFieldOrientation, std::string("Up")},
                                                     {KyDDFieldStyle, std::string("Ellipse")}};
  // These defaults apply to bus symbols at a nominal voltage of 345, and all five differ from what
  // the test expects at 138.
  for (const auto& [field, value] : high) ASSERT_TRUE(defaults.SetDefaultValue("TBusObject", field, value, 345));
  // Selects the old text so that the keys replace it. Real key strokes matter: they send
  // textEdited after every character, which setText does not.
  const auto type = [](QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  };
  // Gathers the look as the dialog shows it, so that one comparison covers all five fields.
  struct TLook {
    QString Size, Width, Thickness;
    int Orientation, Shape;
    bool operator==(const TLook&) const = default;
  };
  TBusObject* drawn = AddBusSymbol(99);  // drawn where no bus is yet
  TBusObject* linked = AddBusSymbol(3);
  for (TBusObject* symbol : {drawn, linked}) {
    SCOPED_TRACE(symbol == drawn ? "drawn" : "linked");
    TBusDisplayOptions dialog;
    dialog.SetSymbol(symbol);
    // The drawn symbol has no bus to load, so it passes null with the Drawn mode. The linked one
    // opens its existing bus.
    dialog.LoadFromBus(symbol == drawn ? nullptr : ps_.GetBusByNumber(3), ps_,
                       symbol == drawn ? TBusDialogMode::Drawn : TBusDialogMode::Existing);
    const auto look = [&dialog] {
      return TLook{dialog.Look().Size->text(), dialog.Look().Width->text(), dialog.Look().Thickness->text(),
                   dialog.Look().Orientation->currentIndex(), dialog.Shape()->currentIndex()};
    };
    // Kept to tell later whether typing a voltage changed the look, and whether going back to 138
    // restores it.
    const TLook opened = look();
    type(dialog.Edit("Voltage"), "345");
    // The defaults as the dialog shows them: the numbers as plain texts, Up and Ellipse as index 1
    // of their lists.
    const TLook at345{"9", "3", "6", 1, 1};
    // Both sides are flags: the drawn symbol must take over the look for 345, and the linked one
    // must not, because its look is already its own.
    EXPECT_EQ(look() == at345, symbol == drawn);
    EXPECT_EQ(look() == opened, symbol == linked);
    type(dialog.Edit("Voltage"), "13");  // on the way to 138
    type(dialog.Edit("Voltage"), "138");
    // Back at 138 the look is the one it opened with, so nothing from 345 or from the half-typed
    // 13 remains.
    EXPECT_EQ(look(), opened);
    if (symbol == drawn) {
      type(dialog.Edit("Voltage"), "345");
      // The typed number creates bus 99, the number the symbol was drawn with, and the save then
      // links the symbol to it and writes the look for 345.
      dialog.Edit("Number")->setText("99");
      dialog.OKClick();
      ASSERT_EQ(dialog.result(), QDialog::Accepted);
      ASSERT_NE(ps_.GetBusByNumber(99), nullptr);
      EXPECT_EQ(symbol->LinkedObject, ps_.GetBusByNumber(99));
      EXPECT_DOUBLE_EQ(symbol->GetSize(), 9);
      EXPECT_DOUBLE_EQ(symbol->GetWidth(), 3);
      EXPECT_EQ(symbol->Thickness, 6);
      EXPECT_EQ(symbol->Orientation, 2);
      EXPECT_EQ(symbol->Style, 1);
    }
  }
}

}  // namespace bus_display_options_test
}  // namespace ky
