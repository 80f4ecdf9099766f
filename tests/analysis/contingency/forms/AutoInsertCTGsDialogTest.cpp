// The auto-insertion dialog on the offscreen platform: the options in its controls and back,
// the controls each element type uses, the breaker action on a case without breakers, and
// the checks of "Do Insert Contingencies".
#include "analysis/contingency/forms/AutoInsertCTGsDialog.h"

#include "case/forms/ChooseKyObject.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "case/OPFSystem.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "network/CaseBuilder.h"
#include "options/ApplicationOptions.h"
#include "options/CtgAutoInsertOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace auto_insert_ctgs_dialog_test {

using O = TCtgAutoInsertOptions;

// Builds three buses in a row joined by two lines, which is enough for the dialog to offer
// elements, and a branch filter named Mine. Options, filter list and message sink are shared by
// the whole program, so TearDown has to put back what SetUp changed.
class AutoInsertCTGsDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterAllOptionClasses();
    // Starts each test from the factory options. The dialog reads them when it is constructed and
    // writes them in StoreOptions, so values from an earlier test would otherwise appear in its
    // controls.
    OptionClassRegistry(TCtgAutoInsertOptions::SubMode)->initFieldsFromFactory();
    // Messages go to a sink that records them, so a check that fails in the dialog can be read by
    // the test and does not wait for an answer.
    previousSink_ = SetKyMessageSink(&sink_);
    for (int n : {1, 2, 3}) test::AddTestBus(ps_, n);
    line_ = test::AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.1);
    test::AddTestLine(ps_, ps_.GetBusByNumber(2), ps_.GetBusByNumber(3), 0.1);
    filter_ = KyFilterList().Add(std::make_unique<TFilter>(&TTRLine::StaticClass(), "Mine"));
  }
  void TearDown() override {
    // The global list outlives this test, so the filter is taken out by the pointer kept in SetUp.
    // The base class is torn down last, in the reverse of the order used in SetUp.
    KyFilterList().RemoveFilter(filter_);
    OptionClassRegistry(TCtgAutoInsertOptions::SubMode)->initFieldsFromFactory();
    SetKyMessageSink(previousSink_);
    FormsTest::TearDown();
  }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  TOPFSystem ps_{"Dialog"};
  TTRLine* line_ = nullptr;
  TFilter* filter_ = nullptr;
};

TEST_F(AutoInsertCTGsDialogTest, TheOptionsGoIntoTheControlsAndBack) {
  std::string m;
  // All these options must be set before the dialog is made. Type 5 is the combination of element
  // types, whose counts decide which controls are usable: a count of 2 at index 0 asks for two
  // lines per contingency.
  O::setCtgAutoInsElementType(5);
  O::setCtgAutoInsCombinationVal(0, 2, m);
  // Prefixes and filters are numbered differently: buses have prefix 3 but filter 2.
  O::setCtgAutoInsPrefix(3, "BUS_", m);
  O::setBusIdentifier(0);
  O::setCtgAutoInsUseElementFilter(0, true, m);
  O::setCtgAutoInsElementFilter(0, "Mine", m);
  TAutoInsertCTGs dialog(nullptr, ps_);
  EXPECT_EQ(dialog.windowTitle(), QString("Auto Insertion of Contingencies"));
  EXPECT_EQ(dialog.GetElementTypeCode(), 5);
  EXPECT_EQ(dialog.CombinationCount(0)->value(), 2);
  EXPECT_TRUE(dialog.CombinationCount(0)->isEnabled());
  EXPECT_EQ(dialog.Prefix(3)->text(), QString("BUS_"));
  EXPECT_TRUE(dialog.BusIdentifier(0)->isChecked());
  EXPECT_TRUE(dialog.UseFilter(0)->isChecked());
  EXPECT_EQ(dialog.FilterChoice(0)->currentText(), QString("Mine"));
  // Lines are wanted (two per contingency), transformers and units not, buses never.
  EXPECT_TRUE(dialog.Prefix(0)->isEnabled());
  EXPECT_FALSE(dialog.Prefix(1)->isEnabled());
  EXPECT_FALSE(dialog.Prefix(3)->isEnabled());
  EXPECT_FALSE(dialog.WithinCount()->isEnabled());

  // Type 4 makes contingencies of single buses, so the line count and line filter go grey and the
  // bus prefix opens, the reverse of the state before.
  dialog.ElementType(4)->setChecked(true);
  EXPECT_FALSE(dialog.CombinationCount(0)->isEnabled());
  EXPECT_TRUE(dialog.Prefix(3)->isEnabled());
  EXPECT_FALSE(dialog.UseFilter(0)->isEnabled());
  dialog.BusIdentifier(2)->setChecked(true);
  dialog.IncludeNomVolt()->setChecked(true);
  // Setting a Qt check box from code works even while it is disabled, as this one now is.
  dialog.UseFilter(0)->setChecked(false);
  // The bus chooser is made when the box is first checked.
  EXPECT_EQ(dialog.WithinBusChooser(), nullptr);
  dialog.OnlyIncludeWithin()->setChecked(true);
  EXPECT_TRUE(dialog.WithinCount()->isEnabled());
  ASSERT_NE(dialog.WithinBusChooser(), nullptr);
  EXPECT_TRUE(dialog.WithinBusChooser()->Embedded());
  dialog.WithinCount()->setValue(3);
  dialog.WithinBusChooser()->SelectObject(ps_.GetBusByNumber(2));
  EXPECT_EQ(dialog.GetOnlyIncludeBus(), ps_.GetBusByNumber(2));
  dialog.StoreOptions();
  EXPECT_EQ(O::getCtgAutoInsElementType(), 4);
  EXPECT_EQ(O::getBusIdentifier(), 2);
  EXPECT_TRUE(O::getIncludeNomVolt());
  EXPECT_FALSE(O::getCtgAutoInsUseElementFilter(0));
  EXPECT_EQ(O::getCtgAutoInsElementFilter(0), "");  // no use flag: no reference stored
  EXPECT_TRUE(O::getCtgAutoInsOnlyIncludeWithin());
  EXPECT_EQ(O::getCtgAutoInsOnlyIncludeWithinNum(), 3);
  // The option holds the bus number and not a pointer, so a dialog opened later can look the bus
  // up in the case.
  EXPECT_EQ(O::getCtgAutoInsOnlyIncludeWithinBus(), 2);
  // Opened again, the chooser is there with the stored bus chosen.
  TAutoInsertCTGs again(nullptr, ps_);
  ASSERT_NE(again.WithinBusChooser(), nullptr);
  EXPECT_EQ(again.GetOnlyIncludeBus(), ps_.GetBusByNumber(2));
}

TEST_F(AutoInsertCTGsDialogTest, TheAreaZoneButtonOpensTheCasesFilterWindow) {
  TAutoInsertCTGs dialog(nullptr, ps_);
  dialog.show();
  ASSERT_NE(dialog.AreaZoneFiltersButton(), nullptr);
  QString opened;
  // The timer has to be set before the click, because the click returns only once the modal window
  // has closed. The timer then fires inside that window's event loop, notes the title and rejects
  // it. If no dialog is active the title stays empty and the expectation fails.
  QTimer::singleShot(0, [&opened] {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened = modal->windowTitle();
      modal->reject();
    }
  });
  dialog.AreaZoneFiltersButton()->click();
  EXPECT_EQ(opened, "Area/Zone/Owner Filters");
  dialog.resize(dialog.sizeHint());
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_auto_insert.png"));
}

TEST_F(AutoInsertCTGsDialogTest, TheFilterButtonsDefineOrModifyAndACancelledDialogKeepsTheChoice) {
  TAutoInsertCTGs dialog(nullptr, ps_);
  dialog.show();
  EXPECT_EQ(dialog.FilterButton(0)->text(), "Define Branch Filter");
  EXPECT_EQ(dialog.FilterButton(2)->text(), "Define Bus Filter");
  // findText gives -1 for a missing name, which would clear the choice, and the button would then
  // not change from Define to Modify.
  dialog.FilterChoice(0)->setCurrentIndex(dialog.FilterChoice(0)->findText("Mine"));
  EXPECT_EQ(dialog.FilterButton(0)->text(), "Modify Branch Filter");
  QString opened;
  QTimer::singleShot(0, [&opened] {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened = modal->windowTitle();
      modal->reject();
    }
  });
  dialog.FilterButton(0)->click();
  EXPECT_FALSE(opened.isEmpty());
  EXPECT_EQ(dialog.FilterChoice(0)->currentText(), "Mine");
}

TEST_F(AutoInsertCTGsDialogTest, WithoutBreakersTheActionIsOpenAndCannotChange) {
  O::setCtgAutoInsOpenBreakers(true);
  {
    TAutoInsertCTGs dialog(nullptr, ps_);
    EXPECT_TRUE(dialog.OpenAction()->isChecked());
    EXPECT_FALSE(dialog.OpenBreakers()->isEnabled());
    dialog.StoreOptions();
    EXPECT_FALSE(O::getCtgAutoInsOpenBreakers());
  }
  // Set again because StoreOptions in the block above wrote false. Without this the second dialog
  // would start from Open whatever the case holds.
  O::setCtgAutoInsOpenBreakers(true);
  // One line turned into a breaker is enough to make the breaker action available in a dialog made
  // afterwards.
  line_->SetDeviceType(KyBranchDeviceBreaker);
  TAutoInsertCTGs dialog(nullptr, ps_);
  EXPECT_TRUE(dialog.OpenBreakers()->isChecked());
  EXPECT_TRUE(dialog.OpenBreakers()->isEnabled());
}

TEST_F(AutoInsertCTGsDialogTest, InsertingChecksTheCombinationAndTheFirstChosenFilter) {
  TAutoInsertCTGs dialog(nullptr, ps_);
  dialog.ElementType(5)->setChecked(true);
  // With the combination type chosen and the factory counts in place nothing is asked for, so the
  // insertion is refused with a message.
  EXPECT_FALSE(dialog.AutoInsertClick());
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text), "You have not selected any element types for the combination.");
  dialog.CombinationCount(2)->setValue(1);
  // The count is now valid, so the check moves on to the filters and stops at the generators,
  // where a filter is asked for but none is chosen. Clearing the box lets the third attempt
  // through.
  dialog.UseFilter(1)->setChecked(true);  // generators: no filter chosen
  EXPECT_FALSE(dialog.AutoInsertClick());
  ASSERT_EQ(sink_.boxes.size(), 2u);
  EXPECT_NE(WideToUTF8(sink_.boxes[1].Text).find("Define Generator Filter"), std::string::npos);
  dialog.UseFilter(1)->setChecked(false);
  EXPECT_TRUE(dialog.AutoInsertClick());
  // "Save To Aux" stores the options and writes their section.
  const std::filesystem::path file = ky::test::UniqueTempPath("ky_auto_insert_dialog.aux");
  std::string error;
  ASSERT_TRUE(dialog.SaveToAux(file.string(), error)) << error;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("THE FOLLOWING ARE THE CONTINGENCY AUTO INSERT OPTIONS"), std::string::npos);
  EXPECT_NE(text.str().find("Ctg_AutoInsert_Options"), std::string::npos);
  // Saving must also have updated the options in memory, where the count of 1 entered above is
  // found.
  EXPECT_EQ(O::getCtgAutoInsCombinationVal(2), 1);
  std::filesystem::remove(file);
}

}  // namespace auto_insert_ctgs_dialog_test
}  // namespace ky
