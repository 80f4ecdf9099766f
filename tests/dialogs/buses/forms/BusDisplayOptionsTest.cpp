// The bus dialog on the offscreen platform over the shared 14-bus case: a refused nominal
// voltage keeps the dialog open and the case as it was, OK writes the changed name, Cancel
// writes nothing, a new bus is inserted, a missing substation number is made after the
// question and the position written; a question the test did not script fails it.
#include "dialogs/buses/forms/BusDisplayOptions.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "analysis/fault/FaultSolver.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/DialogTestSupport.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Substation.h"
#include "options/ApplicationOptions.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace bus_display_options_test {

class BusDisplayOptionsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(test::ReadIeee14(ps_));
    ps_.SetModified(false);
  }
  void TearDown() override {
    EXPECT_TRUE(sink_.answers.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  std::string Aux() { return test::WriteFullPrecisionSections(ps_, 0, TKyClassList{&TBus::StaticClass()}); }
  test::TProgramCaptions captions_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"ieee14"};
};

TEST_F(BusDisplayOptionsTest, AMissingSubstationNumberIsMadeAfterTheQuestionAndThePositionIsWritten) {
  const bool messages = ShowPutDataMessages();
  SetShowPutDataMessages(true);
  TBusDisplayOptions dialog;
  dialog.LoadFromBus(ps_.GetBusByNumber(4), ps_, TBusDialogMode::Existing);
  EXPECT_EQ(dialog.Edit("SubNumber")->text(), "");
  EXPECT_TRUE(dialog.FaultPageShown());  // bus 4 has a load
  for (TBus* bus : ps_.Buses())
    if (bus->Loads().empty()) {
      dialog.LoadFromBus(bus, ps_, TBusDialogMode::Existing);
      EXPECT_FALSE(dialog.FaultPageShown());
      break;
    }
  dialog.LoadFromBus(ps_.GetBusByNumber(4), ps_, TBusDialogMode::Existing);
  EXPECT_FALSE(dialog.Edit("OwnerNumber")->text().isEmpty());
  dialog.Pages()->setCurrentIndex(dialog.Pages()->count() - 1);  // "Fault Parameters"
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(::testing::TempDir()) + "/bus_display_options_fault.png"));
  dialog.Edit("SubNumber")->setText("9");
  dialog.Pages()->setCurrentIndex(2);  // "Geography"
  dialog.Edit("txtLatitude")->setText("33:30:00 N");
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(::testing::TempDir()) + "/bus_display_options_geography.png"));
  sink_.answers = {KyResultYes};  // a substation numbered 9 does not exist: make it
  dialog.findChild<QPushButton*>("ok")->click();
  SetShowPutDataMessages(messages);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("9"), std::string::npos);
  const TBus* bus = ps_.GetBusByNumber(4);
  ASSERT_NE(bus->GetSubstation(), nullptr);
  EXPECT_EQ(bus->GetSubstation()->GetNumber(), 9);
  EXPECT_DOUBLE_EQ(bus->GetLatitude(), 33.5);
}

TEST_F(BusDisplayOptionsTest, FindsReportWhatTheyMissAndTheLoadButtonAsksForTheLoadDialog) {
  TBusDisplayOptions dialog;
  dialog.LoadFromBus(ps_.GetBusByNumber(4), ps_, TBusDialogMode::Existing);
  dialog.Edit("Number")->setText("9");
  dialog.findChild<QPushButton*>("FindByNumber")->click();
  EXPECT_EQ(dialog.ShownNumber(), 9);
  dialog.Edit("Number")->setText("424242");
  dialog.FindClick(false);
  dialog.Edit("BusName")->setText(QString::fromStdString(" " + ps_.GetBusByNumber(7)->GetName() + " "));
  dialog.FindClick(true);
  EXPECT_EQ(dialog.ShownNumber(), 7);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("Bus number 424242 does not exist."), std::string::npos) << sink_.boxes[0];

  std::vector<TKyCaseDialogRequest> asked;
  const auto previous = KyCaseGridHooks().ShowDialog;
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
    dialog.LoadFromBus(const_cast<TBus*>(bus), ps_, TBusDialogMode::Existing);
    dialog.findChild<QPushButton*>("ViewLoad")->click();
  }
  KyCaseGridHooks().ShowDialog = previous;
  ASSERT_EQ(asked.size(), 2U);
  EXPECT_EQ(asked[0].Dialog, "Load Options");
  EXPECT_EQ(asked[0].Record, withLoad->Loads().front());
  EXPECT_EQ(asked[1].Record, nullptr);  // a new load "1 " at the bus
  EXPECT_EQ(asked[1].BusNumber, without->GetBusNum());
  EXPECT_EQ(asked[1].ID, "1 ");

  // A typed area number shows its area's name read-only; Change copies the chosen zone.
  dialog.Edit("AreaNumber")->setText("77");
  emit dialog.Edit("AreaNumber")->textEdited("77");
  EXPECT_FALSE(dialog.Edit("AreaName")->isReadOnly());
  dialog.Edit("AreaNumber")->setText("1");
  emit dialog.Edit("AreaNumber")->textEdited("1");
  EXPECT_TRUE(dialog.Edit("AreaName")->isReadOnly());
  EXPECT_EQ(dialog.Edit("AreaName")->text().trimmed().toStdString(), TrimBlank(ps_.GetAreaByNumber(1)->GetName()));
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
  EXPECT_EQ(insert.ShownNumber(), 0);
  ASSERT_EQ(sink_.boxes.size(), 2U);
  EXPECT_NE(sink_.boxes[1].find("Bus number 4 already exists."), std::string::npos) << sink_.boxes[1];
}

TEST_F(BusDisplayOptionsTest, RefusedVoltageKeepsTheDialogOpenAndOKWritesTheName) {
  const std::string before = Aux();
  {
    TBusDisplayOptions dialog;
    dialog.LoadFromBus(ps_.GetBusByNumber(4), ps_, TBusDialogMode::Existing);
    dialog.Edit("BusName")->setText("Changed");
    dialog.reject();
  }
  EXPECT_EQ(Aux(), before);
  TBusDisplayOptions dialog;
  dialog.LoadFromBus(ps_.GetBusByNumber(4), ps_, TBusDialogMode::Existing);
  EXPECT_TRUE(dialog.Edit("basemw")->isReadOnly());
  dialog.Edit("BusName")->setText("Changed");
  dialog.Edit("Voltage")->setText("abc");
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(Aux(), before);
  EXPECT_FALSE(ps_.GetModified());
  dialog.Edit("Voltage")->setText("69");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ps_.GetBusByNumber(4)->GetName(), "Changed");
  EXPECT_FLOAT_EQ(ps_.GetBusByNumber(4)->GetNomVolt(), 69.0F);
  EXPECT_EQ(test::ChangedLines(before, Aux()).size(), 2U);  // one bus record out, one in
  dialog.resize(dialog.sizeHint());
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(std::string(KY_BIN_DIR) + "/../bus-options.png")));
}

TEST_F(BusDisplayOptionsTest, ANewBusWithItsLoad) {
  TBusDisplayOptions dialog;
  dialog.LoadFromBus(nullptr, ps_, TBusDialogMode::Insert);
  EXPECT_EQ(dialog.Edit("Number")->text().trimmed(), "15");
  EXPECT_FALSE(dialog.Edit("basemw")->isReadOnly());
  dialog.Edit("basemw")->setText("12");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const TBus* bus = ps_.GetBusByNumber(15);
  ASSERT_NE(bus, nullptr);
  ASSERT_EQ(bus->Loads().size(), 1U);
  EXPECT_EQ(bus->Loads()[0]->GetID(), "1 ");
  dialog.SpinDown();
  EXPECT_EQ(dialog.ShownNumber(), 14);
}

TEST_F(BusDisplayOptionsTest, AFaultPageThatALoadBringsShowsTheBusRecordAndOKKeepsIt) {
  TBus* bus = nullptr;
  for (TBus* b : ps_.Buses())
    if (!bus && b->Loads().empty()) bus = b;
  ASSERT_NE(bus, nullptr);
  GetOrCreateFaultSolver(ps_).AddLoadSC(bus, false, 0.1F, 0.2F, 0.3F, 0.4F, true);
  TBusDisplayOptions dialog;
  dialog.LoadFromBus(bus, ps_, TBusDialogMode::Existing);
  ASSERT_FALSE(dialog.FaultPageShown());
  const auto previous = KyCaseGridHooks().ShowDialog;
  KyCaseGridHooks().ShowDialog = [bus](const TKyCaseDialogRequest&) {
    bus->AddLoad(new TBusLoad("1", 1, bus, bus->GetAreaNum(), bus->GetZoneNum(), 0.1F, 0, 0, 0, 0, 0, 1, 1), false);
    return KyResultOK;
  };
  dialog.findChild<QPushButton*>("ViewLoad")->click();
  KyCaseGridHooks().ShowDialog = previous;
  ASSERT_TRUE(dialog.FaultPageShown());
  EXPECT_DOUBLE_EQ(dialog.Edit("ZerBEdit")->text().toDouble(), 0.4);
  dialog.findChild<QPushButton*>("ok")->click();
  const TLoadSC* record = FaultSolverOf(ps_)->FindLoadSC(bus);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ((std::array<float, 4>{record->G2, record->B2, record->G0, record->B0}),
            (std::array<float, 4>{0.1F, 0.2F, 0.3F, 0.4F}));
}

}  // namespace bus_display_options_test
}  // namespace ky
