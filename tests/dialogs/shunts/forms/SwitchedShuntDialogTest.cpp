// The switched shunt dialog on the offscreen platform over the shared 240-bus case: open on
// a shunt, change entries, OK; the shunt records differ from before in what was changed.
// Cancel and the base-case view write nothing; the control mode greys the blocks and the
// regulation; the spin buttons walk the case's shunts; the finds and Delete; with a case
// diagram, the symbol's Display page, Link To New Shunt and the unlinking of a deleted shunt's
// symbols; the fault page's zero-sequence blocks and Clear; a question the test did not script
// fails it.
#include "dialogs/shunts/forms/SwitchedShuntDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "analysis/fault/FaultSolver.h"
#include "dialogs/DialogFormsTestSupport.h"
#include "dialogs/DialogOnelineTestSupport.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/Wecc240Case.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "ui/MessageSink.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace switched_shunt_dialog_test {

class SwitchedShuntDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(test::ReadWecc240(ps_));
  }
  void TearDown() override {
    EXPECT_TRUE(sink_.answers.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  std::string Aux() { return test::WriteFullPrecisionSections(ps_, 0, TKyClassList{&TSwitchedSHunt::StaticClass()}); }
  TSwitchedSHunt* Shunt(int bus) { return FindShuntOfKey(ps_, {bus, " 1"}); }

  test::TProgramCaptions captions_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"wecc240"};
};

TEST_F(SwitchedShuntDialogTest, OKWritesTheBlocksAndCancelAndTheBaseCaseViewWriteNothing) {
  const std::string before = Aux();
  {
    TSwitchedShuntDialog dialog(false);
    dialog.LoadFromShunt(Shunt(4001), ps_);
    dialog.Blocks()->item(0, 0)->setText("3");
    dialog.reject();
  }
  EXPECT_EQ(Aux(), before);
  {
    ps_.SetModelMode(KyModelModeBaseCase, false);
    TSwitchedShuntDialog dialog(false);
    dialog.LoadFromShunt(Shunt(4001), ps_);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("Save")->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.Edit("Evhigh")->isReadOnly());
    dialog.Blocks()->item(0, 0)->setText("3");
    dialog.OKClick();
    ps_.SetModelMode(KyModelModePresent, false);
  }
  EXPECT_EQ(Aux(), before);
  TSwitchedShuntDialog dialog(false);
  dialog.LoadFromShunt(Shunt(4001), ps_);
  dialog.Blocks()->item(0, 0)->setText("3");
  dialog.Blocks()->item(0, 9)->setText("2");
  dialog.Blocks()->item(1, 9)->setText("-25");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const auto blocks = Shunt(4001)->GetBlocks();
  ASSERT_EQ(blocks.size(), 2U);  // the tenth column is read, and the negative block goes first
  EXPECT_EQ(blocks[0].Steps, 2);
  EXPECT_FLOAT_EQ(blocks[0].MvarPerStep, -0.25F);
  EXPECT_EQ(blocks[1].Steps, 3);
  EXPECT_EQ(test::ChangedLines(before, Aux()).size(), 2U);  // one record out, one in
}

// The Custom page in both modes: the shunt's custom fields, memo and Selected; a ticked Selected
// is written by OK though nothing else was edited, and the file's fields stay as they were.
TEST_F(SwitchedShuntDialogTest, TheCustomPageWritesSelectedAloneInBothModes) {
  for (const bool editMode : {false, true}) {
    SCOPED_TRACE(editMode);
    TSwitchedSHunt* shunt = Shunt(4001);
    shunt->SetSelected(false);
    const std::string before = Aux();
    TSwitchedShuntDialog dialog(editMode);
    dialog.LoadFromShunt(shunt, ps_);
    auto* custom = dialog.findChild<TfrmKyDataObject*>();
    ASSERT_NE(custom, nullptr);
    custom->SelectedBox()->setChecked(true);
    dialog.OKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Shunt(4001)->GetSelected());
    EXPECT_EQ(Aux(), before);
  }
}

TEST_F(SwitchedShuntDialogTest, ControlModeGreysAndSpinWalksTheShunts) {
  TSwitchedShuntDialog dialog(false);
  dialog.LoadFromShunt(Shunt(4001), ps_);
  // The MW panel: only for a shunt with a nominal MW.
  auto* mwPanel = dialog.findChild<QWidget*>("panShuntMW");
  ASSERT_NE(mwPanel, nullptr);
  EXPECT_FALSE(mwPanel->isVisibleTo(&dialog));
  Shunt(4005)->SetNominalMW(0.1F);
  dialog.SpinUp();
  EXPECT_TRUE(mwPanel->isVisibleTo(&dialog));
  dialog.SpinDown();
  auto* regulation = dialog.findChild<QGroupBox*>("gbRegulation");
  EXPECT_FALSE(dialog.Blocks()->isEnabled());  // the case's shunts are Fixed
  EXPECT_FALSE(regulation->isEnabled());
  dialog.ControlMode()->button(2)->click();
  EXPECT_TRUE(dialog.Blocks()->isEnabled());
  EXPECT_TRUE(regulation->isEnabled());
  dialog.ControlMode()->button(3)->click();
  EXPECT_FALSE(dialog.Blocks()->isEnabled());

  std::vector<int> walked{dialog.ShownKey().Bus};
  for (int k = 0; k < 8; ++k) {
    dialog.SpinUp();
    walked.push_back(dialog.ShownKey().Bus);
  }
  // Seven shunts, and spinning past the last one stays on it.
  EXPECT_EQ(walked, (std::vector<int>{4001, 4005, 6104, 6302, 6304, 6401, 7001, 7001, 7001}));
  dialog.SpinDown();
  EXPECT_EQ(dialog.ShownKey().Bus, 6401);
  dialog.resize(dialog.sizeHint());
  const QString png = QString::fromStdString(ky::test::TestFolder().string() + "/switched-shunt-information.png");
  EXPECT_TRUE(dialog.grab().save(png));
}

// Run mode: the bus lists fill with every bus when first dropped down (the typed texts stay),
// and an item chosen finds the shunt at that bus, or reports a bus without one.
TEST_F(SwitchedShuntDialogTest, TheRunModeBusListsFillOnDropDownAndAChosenItemFinds) {
  TSwitchedShuntDialog dialog(false);
  dialog.LoadFromShunt(Shunt(4001), ps_);
  QComboBox* numbers = dialog.BusNumberList();
  QComboBox* names = dialog.BusNameList();
  ASSERT_TRUE(numbers && names);
  EXPECT_EQ(numbers->count(), 0);
  numbers->showPopup();
  numbers->hidePopup();
  ASSERT_EQ(numbers->count(), static_cast<int>(ps_.Buses().size()));
  EXPECT_EQ(names->count(), numbers->count());
  EXPECT_EQ(dialog.Edit("BusNumber")->text(), "4001");
  EXPECT_LE(names->itemText(0).compare(names->itemText(1), Qt::CaseInsensitive), 0);  // sorted
  const struct {
    QComboBox* List;
    QString Item;
    int Shown;
    bool Message;
  } picks[] = {{numbers, "6104", 6104, false}, {numbers, "1001", 6104, true}, {names, "MALIN", 4001, false}};
  for (const auto& p : picks) {
    SCOPED_TRACE(p.Item.toStdString());
    sink_.boxes.clear();
    p.List->showPopup();
    p.List->hidePopup();
    const int item = p.List->findText(p.Item);
    ASSERT_GE(item, 0);
    p.List->setCurrentIndex(item);
    emit p.List->activated(item);
    EXPECT_EQ(dialog.ShownKey().Bus, p.Shown);
    EXPECT_EQ(sink_.boxes.size(), p.Message ? 1U : 0U);
  }
  EXPECT_EQ(TSwitchedShuntDialog(true).BusNumberList(), nullptr);  // Edit mode: plain boxes
}

// The fault page shows the shunt's steps over the zero-sequence B of its bus's record; typed
// values make the record and Clear followed by OK removes it (Edit mode).
TEST_F(SwitchedShuntDialogTest, TheFaultPageWritesAndClearRemovesTheZeroSequenceRecord) {
  const TBus* bus = Shunt(6104)->GetBus();
  const auto record = [&]() -> const TSShuntSC* {
    const TPowerSystemSC* solver = FaultSolverOf(ps_);
    return solver ? solver->FindShuntSC(bus) : nullptr;
  };
  {
    TSwitchedShuntDialog dialog(false);
    dialog.LoadFromShunt(Shunt(6104), ps_);
    ASSERT_NE(dialog.ZeroSeq(), nullptr);
    EXPECT_EQ(dialog.ZeroSeq()->item(0, 0)->text().trimmed().toStdString(),
              std::to_string(Shunt(6104)->GetBlock(0).Steps));
    EXPECT_FALSE(dialog.ZeroSeq()->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(dialog.FaultCurrents()->isVisibleTo(&dialog));  // no fault results
    dialog.Edit("ZerSeqMW")->setText("2");
    dialog.ZeroSeq()->item(1, 0)->setText("30");
    dialog.OKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  ASSERT_NE(record(), nullptr);
  EXPECT_FLOAT_EQ(record()->G0, 0.02F);
  EXPECT_FLOAT_EQ(record()->BlockB0[0], 0.3F);

  TSwitchedShuntDialog dialog(true);
  dialog.LoadFromShunt(Shunt(6104), ps_);
  EXPECT_EQ(dialog.ZeroSeq()->item(1, 0)->text().trimmed(), "30.0");
  EXPECT_EQ(dialog.FaultCurrents(), nullptr);  // Edit mode shows no fault results
  dialog.Pages()->setCurrentIndex(dialog.Pages()->indexOf(dialog.ZeroSeq()->parentWidget()->parentWidget()));
  dialog.resize(dialog.sizeHint());
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/switched-shunt-fault.png")));
  dialog.findChild<QPushButton*>("ClearZerSeqBtn")->click();
  EXPECT_EQ(dialog.ZeroSeq()->item(1, 0)->text(), "");
  dialog.OKClick();
  EXPECT_EQ(record(), nullptr);
}

TEST_F(SwitchedShuntDialogTest, PrintAsksFirstInRunModeAndIsNotOfferedInEditMode) {
  TSwitchedShuntDialog run(false), edit(true);
  test::ExpectPrintAsksFirst(run, sink_);
  EXPECT_EQ(edit.findChild<QPushButton*>("print"), nullptr);
}

TEST_F(SwitchedShuntDialogTest, EditModesChangeButtonsGiveTheShuntAnotherAreaAndZone) {
  TSwitchedShuntDialog run(false), dialog(true);
  EXPECT_EQ(run.findChild<QPushButton*>("btnChangeArea"), nullptr);
  ASSERT_NE(dialog.findChild<QPushButton*>("btnChangeZone"), nullptr);
  dialog.LoadFromShunt(Shunt(4001), ps_);
  dialog.ChangePlace(ps_.GetAreaByNumber(2));
  dialog.ChangePlace(ps_.GetZoneByNumber(10));
  test::TabShown(*dialog.Pages(), "Owners, Area, Zone", true);
  dialog.resize(dialog.sizeHint());
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/switched-shunt-place.png")));
  EXPECT_EQ(dialog.Edit("AreaName2")->text().toStdString(), ps_.GetAreaByNumber(2)->GetName());
  // The shunt's field writes ask before they part it from its bus's area and zone.
  sink_.answers = {KyResultYes, KyResultYes};
  dialog.OKClick();
  ASSERT_GE(sink_.boxes.size(), 2U);
  EXPECT_NE(sink_.boxes[0].find("different than the area of its terminal bus"), std::string::npos);
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Shunt(4001)->GetArea(), ps_.GetAreaByNumber(2));
  EXPECT_EQ(Shunt(4001)->GetZone(), ps_.GetZoneByNumber(10));
}

TEST_F(SwitchedShuntDialogTest, EditModeRefusesAnIDTakenAtTheEnteredBus) {
  const std::string before = Aux();
  TSwitchedShuntDialog dialog(true);
  dialog.LoadFromShunt(Shunt(4001), ps_);
  dialog.Edit("Number")->setText("4005");
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(sink_.boxes[0].find("already exists"), std::string::npos);
  EXPECT_EQ(Aux(), before);
  dialog.resize(dialog.sizeHint());
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/switched-shunt-options.png")));
}

TEST_F(SwitchedShuntDialogTest, FindsShowTheShuntOfTheBusOrReportAndKeepTheShownOne) {
  for (const bool editMode : {false, true}) {
    SCOPED_TRACE(editMode);
    TSwitchedShuntDialog dialog(editMode);
    dialog.LoadFromShunt(Shunt(4001), ps_);
    const char* number = editMode ? "Number" : "BusNumber";
    const char* name = editMode ? "BusName" : "busname";
    struct TFind {
      const char* edit;
      const char* text;
      int shown;             // the bus of the shunt shown afterwards
      const char* message;   // empty: none
    } finds[] = {
        {number, "4005", 4005, ""},
        {number, "1001", 4005, "Bus 1001 has no switched shunt with this ID."},
        {number, "abc", 4005, "does not exist."},
        {name, "MALIN", 4001, ""},
        {name, "NOWHERE", 4001, "NOWHERE does not exist."},
    };
    for (const TFind& f : finds) {
      SCOPED_TRACE(f.text);
      sink_.boxes.clear();
      dialog.Edit(f.edit)->setText(f.text);
      if (f.edit == number)
        dialog.FindByNumberClick();
      else
        dialog.FindByNameClick();
      EXPECT_EQ(dialog.ShownKey().Bus, f.shown);
      EXPECT_EQ(sink_.boxes.size(), *f.message ? 1U : 0U);
      if (*f.message && !sink_.boxes.empty()) {
        EXPECT_NE(sink_.boxes[0].find(f.message), std::string::npos) << sink_.boxes[0];
      }
    }
    dialog.MoveToObject(Shunt(7001));  // the object chooser's answer
    EXPECT_EQ(dialog.ShownKey().Bus, 7001);
  }
}

// The dialogs with a case diagram over the 240-bus case.
class ShuntSymbolDialogTest : public SwitchedShuntDialogTest {
 protected:
  void SetUp() override {
    SwitchedShuntDialogTest::SetUp();
    RegisterCaseBoundSymbolClasses();
    InstallCaseOnelineNotifier();
    window_ = std::make_unique<test::TTestOneline>(&ps_);
    RegisterOpenOnelineWindow(*window_, {});
  }
  void TearDown() override {
    UnregisterOpenOnelineWindow(*window_);
    window_.reset();
    TPowerSystem::SetOnelineNotifier({});
    SwitchedShuntDialogTest::TearDown();
  }
  TSwitchedShuntObject* AddSymbol(int bus) {
    auto* symbol = window_->AddObject(std::make_unique<TSwitchedShuntObject>(
        window_.get(), KyObjectModeIdle, bus, "1", 10.0, 10.0, 2.0, 1.0, std::int16_t{1}, std::int16_t{4}));
    symbol->LinkObject();
    return symbol;
  }
  std::unique_ptr<test::TTestOneline> window_;
};

TEST_F(ShuntSymbolDialogTest, DeleteUnlinksTheShuntsSymbolsShowsTheNextAndClosesAfterTheLast) {
  TSwitchedShuntObject* symbol = AddSymbol(4001);
  ASSERT_EQ(symbol->LinkedRecord(), Shunt(4001));
  const std::string before = Aux();
  TSwitchedShuntDialog dialog(true);
  dialog.LoadFromShunt(Shunt(4001), ps_);
  ASSERT_TRUE(dialog.DeleteButton()->isVisibleTo(&dialog));
  sink_.answers = {KyResultNo};
  dialog.DeleteClick();
  EXPECT_EQ(Aux(), before);
  EXPECT_EQ(symbol->LinkedRecord(), Shunt(4001));
  sink_.answers = {KyResultYes};
  dialog.DeleteClick();
  EXPECT_EQ(Shunt(4001), nullptr);
  EXPECT_EQ(symbol->LinkedRecord(), nullptr);
  EXPECT_EQ(test::ChangedLines(before, Aux()).size(), 1U);
  EXPECT_EQ(dialog.ShownKey().Bus, 4005);
  EXPECT_TRUE(dialog.Applied);
  // The last shunt left: the dialog closes.
  while (ps_.CountSwitchedShunts() > 1) {
    sink_.answers = {KyResultYes};
    dialog.DeleteClick();
  }
  EXPECT_EQ(dialog.ShownKey().Bus, 7001);
  sink_.answers = {KyResultYes};
  dialog.DeleteClick();
  EXPECT_EQ(ps_.CountSwitchedShunts(), 0);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ShuntSymbolDialogTest, FromASymbolTheDisplayPageWritesItsLookAndLinkToNewShuntRelinksIt) {
  TSwitchedShuntObject* symbol = AddSymbol(4001);
  TSwitchedShuntDialog dialog(true);
  dialog.LoadFromShunt(Shunt(4001), ps_, 0, {symbol, window_.get(), false});
  EXPECT_FALSE(dialog.DeleteButton()->isVisibleTo(&dialog));  // the symbol deletes its shunt itself
  EXPECT_EQ(dialog.Pages()->tabText(dialog.Pages()->currentIndex()), "Parameters");
  EXPECT_TRUE(test::TabShown(*dialog.Pages(), "Display", true));
  EXPECT_EQ(dialog.Edit("size")->text(), "2");
  const std::string before = Aux();
  dialog.Edit("size")->setText("abc");
  dialog.ApplyChanges();
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0], "Invalid Display Size specified.");
  EXPECT_DOUBLE_EQ(symbol->GetSize(), 2.0);
  dialog.Edit("size")->setText("4");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(symbol->GetSize(), 4.0);
  EXPECT_DOUBLE_EQ(symbol->GetWidth(), 2.0);  // the width follows the size
  EXPECT_EQ(Aux(), before);                   // the shunt's values were shown unchanged

  sink_.boxes.clear();
  sink_.answers = {KyResultNo, KyResultYes};
  dialog.LinkToShunt(Shunt(4005));
  EXPECT_EQ(symbol->DeviceNumber, 4001);
  EXPECT_EQ(symbol->LinkedRecord(), Shunt(4001));
  dialog.LinkToShunt(Shunt(4005));
  EXPECT_EQ(symbol->DeviceNumber, 4005);
  EXPECT_EQ(symbol->LinkedRecord(), Shunt(4005));
  EXPECT_EQ(dialog.ShownKey().Bus, 4005);
  ASSERT_EQ(sink_.boxes.size(), 2U);
  EXPECT_EQ(sink_.boxes[0].rfind("Change the symbol's link from the switched shunt at bus 4001, ID 1\r\nto ", 0), 0U)
      << sink_.boxes[0];
  // Walking to another shunt leaves the symbol: its page goes.
  dialog.SpinUp();
  EXPECT_FALSE(test::TabShown(*dialog.Pages(), "Display"));
  EXPECT_FALSE(dialog.DeleteButton()->isVisibleTo(&dialog));
  dialog.SpinDown();
  dialog.LoadFromShunt(Shunt(4005), ps_, 0, {symbol, window_.get(), false});
  EXPECT_TRUE(test::TabShown(*dialog.Pages(), "Display", true));
  dialog.resize(dialog.sizeHint());
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/switched-shunt-display.png")));
}

TEST_F(ShuntSymbolDialogTest, WithoutAUserDeleteAndRelinkAreAnsweredNo) {
  TSwitchedShuntObject* symbol = AddSymbol(4001);
  const std::string before = Aux();
  TSwitchedShuntDialog fromGrid(true), fromSymbol(true);
  fromGrid.LoadFromShunt(Shunt(4001), ps_);
  fromSymbol.LoadFromShunt(Shunt(4001), ps_, 0, {symbol, window_.get(), false});
  RemotixServerMode = true;
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"delete", [&] { fromGrid.DeleteClick(); }},
      {"relink", [&] { fromSymbol.LinkToShunt(Shunt(4005)); }},
  };
  for (const auto& [step, run] : steps) {
    run();
    EXPECT_EQ(Aux(), before) << step;
    EXPECT_EQ(symbol->DeviceNumber, 4001) << step;
    EXPECT_EQ(symbol->LinkedRecord(), Shunt(4001)) << step;
  }
  RemotixServerMode = false;
  EXPECT_EQ(fromGrid.ShownKey().Bus, 4001);
  EXPECT_TRUE(sink_.boxes.empty());
}

}  // namespace switched_shunt_dialog_test
}  // namespace ky
