// The injection group dialogs on the offscreen platform over the 14-bus case: Insert Points
// opens Add Participation Points, which adds loads by a specified value and removes a point;
// the "Injection Groups" dialog shows the unsaved copy on top of the list, OK stores it and
// Cancel stores nothing. Both dialogs are rendered to PNGs.
#include "dialogs/injection/forms/InjectionGroupDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/injection/InjectionTestPort.h"
#include "dialogs/injection/PartPointGrid.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/groups/InjectionGroup.h"
#include "ui/forms/CaseHold.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace injection_dialogs_test {

// Fixture with the 14-bus case and one stored group, "Area One", whose single point is the
// generator at bus 2. Questions are answered from the script in port_, and messages go to sink_
// while a test runs.
class InjectionGroupDialogsTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // The sink is a member of the fixture, so the previous one is kept and put back in TearDown
    // before sink_ is destroyed. It is installed ahead of the ASSERT below, and gtest still runs
    // TearDown after a fatal failure in SetUp.
    previous_ = SetKyMessageSink(&sink_);
    ASSERT_TRUE(test::ReadIeee14(ps_));
    auto group = std::make_unique<TInjectionGroup>("Area One", &ps_);
    group->AddOrUpdatePoint(ps_.GetGenByBusAndID(2, "1"), KyPointGen, true, KyPFSpecified, 1);
    ps_.AddInjectionGroup(std::move(group));
  }
  void TearDown() override {
    SetModalRunner({});
    // An answer left in the script means that an expected question was not asked. Checking it here
    // covers the tests of this fixture without a line in each.
    EXPECT_TRUE(port_.base.script.empty());
    SetKyMessageSink(previous_);
    FormsTest::TearDown();
  }
  static void Save(QWidget& w, const std::string& name) {
    EXPECT_TRUE(w.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/" + name + ".png")));
  }

  test::TProgramCaptions captions_;
  test::TStrictSink sink_;
  IKyMessageSink* previous_ = nullptr;
  TOPFSystem ps_{"ieee14"};
  test::TGroupPort port_;
};

// Both passes work on the same stored group. Cancel comes first and leaves it at 1 point, so the
// OK pass starts from the same state; in the other order the second pass would open with 2 points
// and fail its first count.
TEST_F(InjectionGroupDialogsTest, InsertPointsThenOkStoresTheCopyAndCancelStoresNothing) {
  TInjectionGroup* stored = ps_.FindInjectionGroupByName("Area One");
  TBusLoad* load3 = ps_.GetLoadByBusAndID(3, "1");
  TBusLoad* load4 = ps_.GetLoadByBusAndID(4, "1");
  ASSERT_TRUE(load3 && load4);
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    TfrmPPoints dialog(nullptr, ps_, port_, stored);
    dialog.show();
    EXPECT_EQ(dialog.PointGrid().RecordCount(), 1);
    // The lambda runs inside the click on btnInsert below, while the locals it captures by
    // reference are still alive.
    SetModalRunner([&](QDialog& opened) {
      auto& add = dynamic_cast<TfrmAddPPoints&>(opened);
      EXPECT_EQ(add.panTop->text(), "Participation points for AREA ONE");
      // Index 1 is used alike for the page and for its entries in rules, values and choosers.
      add.pages->setCurrentIndex(1);
      add.rules[1]->button(static_cast<int>(TFactorRule::Specified))->click();
      add.values[1]->setText("2.5");
      add.choosers[1]->SetSelectedObjects({load3, load4});
      // The loads were selected by code, so the button's state is brought up to date by this call
      // before it is checked and clicked.
      add.UpdateAddButton();
      EXPECT_TRUE(add.btnAdd->isEnabled());
      QTest::mouseClick(add.btnAdd, Qt::LeftButton);
      // The generator of the group plus the two loads just added: 1 + 2 = 3.
      EXPECT_EQ(add.lisExistingPoints->count(), 3);
      // Remove one load: the question names it, Yes removes it.
      const auto loads = add.lisExistingPoints->findItems("LOAD", Qt::MatchStartsWith);
      // An ASSERT returns without a value and cannot be used in a lambda that returns int, so an
      // EXPECT is paired with the isEmpty check on the next line.
      EXPECT_EQ(loads.size(), 2);
      if (!loads.isEmpty()) loads[0]->setSelected(true);
      EXPECT_TRUE(add.btnRemove->isEnabled());
      // The scripted text stops before the bus number, so it fits whichever of the loads at buses
      // 3 and 4 is listed first.
      port_.base.script = {{"Remove load 1 at bus ", 1}};
      QTest::mouseClick(add.btnRemove, Qt::LeftButton);
      EXPECT_EQ(add.lisExistingPoints->count(), 2);
      if (ok) Save(add, "add-participation-points");
      return static_cast<int>(QDialog::Accepted);
    });
    QTest::mouseClick(dialog.btnInsert, Qt::LeftButton);
    // The dialog's copy now has 1 + 2 - 1 = 2 points, while the stored group below still has 1.
    EXPECT_EQ(dialog.PointGrid().RecordCount(), 2);
    ASSERT_EQ(dialog.comboName->count(), 2);
    EXPECT_EQ(dialog.comboName->itemText(0), "Area One") << "the unsaved copy stands on top";
    EXPECT_EQ(dialog.comboName->currentIndex(), 0);
    EXPECT_EQ(dialog.txtNumLoads->text(), "1");
    EXPECT_EQ(stored->PointCount(), 1);
    if (ok) Save(dialog, "injection-groups");
    QTest::mouseClick(ok ? dialog.btnOK : dialog.btnCancel, Qt::LeftButton);
    // The same pointer is read after OK, so the copy's points go into the existing group; the
    // group count stays 1 for both buttons.
    EXPECT_EQ(stored->PointCount(), ok ? 2 : 1);
    EXPECT_EQ(ps_.InjectionGroupCount(), 1);
  }
}

// Memo edits follow the same rule as points: they stay in the dialog until OK. The first half
// edits an existing group, the second makes a new one.
TEST_F(InjectionGroupDialogsTest, TheCustomTabShowsTheStoredGroupAndIsWrittenWithEveryStore) {
  TInjectionGroup* stored = ps_.FindInjectionGroupByName("Area One");
  stored->SetMemo("first note");
  {
    TfrmPPoints dialog(nullptr, ps_, port_, stored);
    TfrmKyDataObject& custom = *dialog.CustomFrame();
    EXPECT_EQ(dialog.Pages()->tabText(dialog.Pages()->indexOf(custom.parentWidget())), "Custom");
    EXPECT_EQ(custom.Memo()->toPlainText(), "first note");
    custom.Memo()->setPlainText("second note");
    dialog.ShowState();  // as after a point insert: the tab keeps its edit
    EXPECT_EQ(custom.Memo()->toPlainText(), "second note");
    EXPECT_EQ(stored->GetMemo(), "first note");  // nothing before the store
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  }
  EXPECT_EQ(stored->GetMemo(), "second note");
  // A new group: the tab starts empty and its entries go into the group OK makes.
  TfrmPPoints dialog(nullptr, ps_, port_, nullptr, {ps_.GetGenByBusAndID(1, "1")});
  dialog.Pages()->setCurrentWidget(dialog.CustomFrame()->parentWidget());
  EXPECT_TRUE(dialog.CustomFrame()->Memo()->toPlainText().isEmpty());
  dialog.CustomFrame()->Memo()->setPlainText("made here");
  Save(dialog, "injection-groups-custom");
  QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  const TInjectionGroup* made = ps_.FindInjectionGroupByName("DefaultIG1");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetMemo(), "made here");
  // The memo of the new group went to that group alone; the one edited earlier keeps its text.
  EXPECT_EQ(stored->GetMemo(), "second note");
}

TEST_F(InjectionGroupDialogsTest, TheGridsRequestShowsTheDialogAsHoldingTheCase) {
  // Registration fills the ShowDialog hook that the test asserts and calls further down.
  RegisterInjectionGroupDialogs();
  // A dialog shown past the runner would wait for a user: closed here so that the test fails
  // instead of hanging.
  QTimer guard;
  // The timer repeats every 50 ms and also fires inside the event loop of a modal dialog, where
  // rejecting the active one lets the blocked call return.
  QObject::connect(&guard, &QTimer::timeout, &guard, [] {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
  });
  guard.start(50);
  bool ran = false;
  SetModalRunner([&](QDialog& opened) {
    ran = true;
    EXPECT_NE(dynamic_cast<TfrmPPoints*>(&opened), nullptr);
    EXPECT_EQ(CaseHoldOf(opened), TKyCaseHold::Holds);
    return static_cast<int>(QDialog::Rejected);
  });
  TKyCaseDialogRequest request;
  request.Dialog = case_dialog::InjectionGroups;
  request.Case = &ps_;
  request.Record = ps_.FindInjectionGroupByName("Area One");
  ASSERT_TRUE(KyCaseGridHooks().ShowDialog);
  EXPECT_EQ(KyCaseGridHooks().ShowDialog(request), KyResultCancel);
  // The return value alone would not tell: a dialog rejected by the guard would also give Cancel,
  // so the flag shows that the runner was reached.
  EXPECT_TRUE(ran) << "the dialog was not shown through the case dialogs' runner";
}

// The maintenance dialog acts on the stored group directly. With the generator's status at 0, the
// button takes its factor from 1 to 0 in the case at once, before the dialog is closed.
TEST_F(InjectionGroupDialogsTest, MaintenanceZeroesOfflineUnitsAndStaysOpen) {
  TInjectionGroup* group = ps_.FindInjectionGroupByName("Area One");
  ps_.GetGenByBusAndID(2, "1")->SetStatus(0);
  TfrmInjectionGroupMaintenance dialog(nullptr, ps_, port_, group);
  dialog.show();
  port_.base.script = {{"points in group Area One", 1}};
  QTest::mouseClick(dialog.btnZeroOffline, Qt::LeftButton);
  EXPECT_EQ(group->Point(0)->GetFactor(), 0.0);
  EXPECT_TRUE(dialog.isVisible());
  Save(dialog, "injection-group-maintenance");
  QTest::mouseClick(dialog.btnClose, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace injection_dialogs_test
}  // namespace ky
