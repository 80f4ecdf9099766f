// The zone dialog on the offscreen platform over the shared 240-bus case: in Run mode the
// typed number or name finds the zone and rewrites only the other field, the grids follow the
// zone shown and OK writes the memo; in Edit mode the
// chosen rows' buses move into another zone (a missing one is made), and only the name is
// saved, on Save or OK; Cancel and the base-case view write nothing; both modes keep the
// zone's reserve requirements and check the custom page first. Edit mode shows no grid bars.
#include "dialogs/zones/forms/ZoneDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>

#include <algorithm>

#include "GroupDialogFixture.h"
#include "dialogs/DialogFormsTestSupport.h"
#include "dialogs/zones/forms/SubstationRunDialog.h"
#include "dialogs/zones/forms/SuperAreaDialog.h"
#include "analysis/economics/forms/ReservePageForms.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/TieLine.h"
#include "network/groups/Zone.h"
#include "support/TestTempPath.h"

namespace ky {
namespace zone_dialog_test {

class ZoneDialogTest : public test::TGroupDialogTest {
 protected:
  std::string Aux() { return TGroupDialogTest::Aux({&TZone::StaticClass(), &TBus::StaticClass()}); }
};

TEST_F(ZoneDialogTest, RunModeGridsFollowTheZoneShownAndOKWritesTheMemo) {
  TZoneDialog dialog(false, ps_);
  dialog.LoadFromZone(3);
  const auto records = [&dialog](int page) { return test::PageRecords(dialog, page); };
  std::vector<const TKyObject*> members;
  for (const TBus* bus : ps_.Buses())
    if (bus->GetZoneNum() == 3) members.push_back(bus);
  std::vector<const TKyObject*> shown = records(1);
  std::sort(shown.begin(), shown.end());
  std::sort(members.begin(), members.end());
  EXPECT_EQ(shown, members);
  // Every tie line has exactly one end in the zone.
  test::ExpectTiesLeaveTheGroup(records(0), [](const TBus& bus) { return bus.GetZoneNum() == 3; });
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/zone_run_tielines.png"));
  dialog.SpinUp();
  EXPECT_EQ(dialog.ShownZone(), ps_.GetZone(ps_.FindZoneIndex(3) + 1)->GetNumber());
  for (const TKyObject* record : records(1))
    EXPECT_EQ(dynamic_cast<const TBus*>(record)->GetZoneNum(), dialog.ShownZone());

  dialog.Custom()->Memo()->setPlainText("zone note");
  dialog.findChild<QPushButton*>("ok")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ps_.GetZoneByNumber(dialog.ShownZone())->GetMemo(), "zone note");
}

TEST_F(ZoneDialogTest, RunModeFollowsTheTypedNumberOrName) {
  TZoneDialog dialog(false, ps_);
  dialog.LoadFromZone(3);
  const std::string name3 = ps_.GetZoneByNumber(3)->GetName();
  const std::string name12 = ps_.GetZoneByNumber(12)->GetName();
  EXPECT_EQ(dialog.NameBox()->currentText().toStdString(), name3);
  EXPECT_EQ(dialog.NumberBox()->currentText(), "   3");
  EXPECT_FALSE(dialog.Edit("LoadMW")->text().isEmpty());

  dialog.NumberBox()->setEditText("12");
  EXPECT_EQ(dialog.ShownZone(), 12);
  EXPECT_EQ(dialog.NameBox()->currentText().toStdString(), name12);
  EXPECT_EQ(dialog.NumberBox()->currentText(), "12");  // the typed text stays
  dialog.NumberBox()->setEditText("4999");             // no such zone: nothing happens
  EXPECT_EQ(dialog.ShownZone(), 12);

  dialog.NameBox()->setEditText(QString::fromStdString(" " + name3 + " "));
  EXPECT_EQ(dialog.ShownZone(), 3);
  EXPECT_EQ(dialog.NumberBox()->currentText(), "   3");
  const std::string loss = dialog.Edit("LossMW")->text().toStdString();
  EXPECT_EQ(loss.size() - loss.find('.'), 3U);  // losses with two decimals

  const int first = ps_.GetZone(1)->GetNumber();
  dialog.LoadFromZone(first);
  dialog.SpinDown();  // a beep at the first zone
  EXPECT_EQ(dialog.ShownZone(), first);
  dialog.SpinUp();
  EXPECT_EQ(dialog.ShownZone(), ps_.GetZone(2)->GetNumber());
}

TEST_F(ZoneDialogTest, EditModeMovesTheChosenBusesAndSavesOnlyTheName) {
  const std::string before = Aux();
  {
    TZoneDialog dialog(true, ps_);
    dialog.LoadFromZone(3);
    dialog.Edit("zonename")->setText("RENAMED");
    dialog.reject();
  }
  ps_.SetModelMode(KyModelModeBaseCase, false);
  {
    TZoneDialog dialog(true, ps_);
    dialog.LoadFromZone(3);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("save")->isVisibleTo(&dialog));
    dialog.Edit("zonename")->setText("RENAMED");
    dialog.OKClick();
  }
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_EQ(Aux(), before);

  TZoneDialog dialog(true, ps_);
  dialog.LoadFromZone(3);
  // Edit mode has no grid page: none of the grid bars shows.
  dialog.show();
  for (int bar = 0; bar < 3; ++bar) EXPECT_FALSE(dialog.Bar(bar)->isVisible()) << bar;
  QTableWidget* buses = dialog.Buses();
  ASSERT_GE(buses->rowCount(), 2);
  EXPECT_EQ(buses->item(0, 0)->text(), "1001");
  const int count = buses->rowCount();

  dialog.Edit("NewZoneNumber")->setText("1000");
  buses->selectRow(0);
  dialog.MoveClick();
  EXPECT_NE(sink_.boxes.back().find("between 1 and 999"), std::string::npos) << sink_.boxes.back();
  EXPECT_EQ(Aux(), before);

  dialog.Edit("NewZoneNumber")->setText("77");
  dialog.Edit("NewZoneName")->setText("NEWZONE");
  buses->clearSelection();
  buses->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 4), true);
  sink_.answers = {KyResultYes};
  dialog.MoveClick();
  EXPECT_NE(sink_.boxes.back().find("Move the 2 selected buses to a new zone numbered 77"), std::string::npos)
      << sink_.boxes.back();
  ASSERT_NE(ps_.GetZoneByNumber(77), nullptr);
  EXPECT_EQ(ps_.GetZoneByNumber(77)->GetName(), "NEWZONE");
  EXPECT_EQ(ps_.GetBusByNumber(1001)->GetZoneNum(), 77);
  EXPECT_EQ(dialog.ShownZone(), 77);  // the destination is shown
  EXPECT_EQ(buses->rowCount(), 2);
  EXPECT_EQ(ps_.GetZoneByNumber(3)->GetBusList().size(), static_cast<std::size_t>(count - 2));

  // The destination's name comes in when its number is left.
  dialog.Edit("NewZoneNumber")->setText("3");
  dialog.NewZoneNumberExit();
  EXPECT_EQ(dialog.Edit("NewZoneName")->text().toStdString(), ps_.GetZoneByNumber(3)->GetName());

  const std::string moved = Aux();
  dialog.Edit("zonenum")->setText("5");  // the number is no key to write
  dialog.Edit("zonename")->setText("RENAMED");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ps_.GetZoneByNumber(77)->GetName(), "RENAMED");
  EXPECT_EQ(test::ChangedLines(moved, Aux()).size(), 2U);  // one zone record out, one in
}

TEST_F(ZoneDialogTest, BothModesKeepTheReserveRequirementsAndCheckTheCustomPageFirst) {
  const test::TCustomFieldScope customField(TZone::StaticClass());
  for (const bool editMode : {true, false}) {
    SCOPED_TRACE(editMode);
    TZone* zone = ps_.GetZoneByNumber(3);
    zone->ReserveConstraint().EnforceOperating = false;
    TZoneDialog dialog(editMode, ps_);
    dialog.LoadFromZone(3);
    EXPECT_EQ(dialog.Pages()->tabText(dialog.Pages()->indexOf(dialog.Reserves())), "OPF");
    TfrmKyDataObject& custom = *dialog.Custom();
    dialog.Reserves()->EnforceOperating()->setChecked(true);
    custom.ValueItem(0, 0)->setText("abc");
    dialog.OKClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "a bad custom number keeps the window";
    EXPECT_EQ(dialog.Pages()->currentWidget(), custom.parentWidget());
    EXPECT_FALSE(zone->ReserveConstraint().EnforceOperating) << "nothing written";
    custom.ValueItem(0, 0)->setText("2.5");
    EXPECT_TRUE(dialog.SaveClick());
    EXPECT_TRUE(zone->ReserveConstraint().EnforceOperating);
    bool valid = false;
    EXPECT_DOUBLE_EQ(zone->GetCustomReal(0, valid, 0), 2.5);
    // Another zone shows its own requirements.
    dialog.LoadFromZone(12);
    EXPECT_FALSE(dialog.Reserves()->EnforceOperating()->isChecked());
    if (!editMode) {
      dialog.Pages()->setCurrentWidget(dialog.Reserves());
      EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/zone_dialog_opf.png")));
    }
  }
}

TEST_F(ZoneDialogTest, ARisingReserveCurveRefusesTheSaveBeforeTheNameIsWritten) {
  const std::string before = Aux();
  ps_.SetModified(false);
  TZoneDialog dialog(true, ps_);
  dialog.LoadFromZone(3);
  dialog.Edit("zonename")->setText("RENAMED");
  dialog.Reserves()->EnforceOperating()->setChecked(true);
  test::TypeRisingOperatingCurve(*dialog.Reserves());
  dialog.OKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_FALSE(sink_.boxes.empty());
  EXPECT_NE(sink_.boxes.back().find("operating reserve requirement curve was not stored"), std::string::npos)
      << sink_.boxes.back();
  EXPECT_EQ(Aux(), before);
  EXPECT_FALSE(ps_.GetZoneByNumber(3)->ReserveConstraint().EnforceOperating);
  EXPECT_FALSE(ps_.GetModified());

  // A falling curve is taken with the name.
  dialog.Reserves()->CurveGrid(0)->item(1, 1)->setText("2");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ps_.GetZoneByNumber(3)->GetName(), "RENAMED");
  EXPECT_TRUE(ps_.GetZoneByNumber(3)->ReserveConstraint().EnforceOperating);
  EXPECT_NE(ps_.GetZoneByNumber(3)->ReserveConstraint().OperatingCurve, nullptr);
}

// Print is offered by the run-mode group dialogs (not by the edit-mode zone dialog).
TEST_F(ZoneDialogTest, PrintAsksFirstInTheRunModeGroupDialogs) {
  TZoneDialog zone(false, ps_), zoneEdit(true, ps_);
  TSubstationRunOptions substation(ps_);
  TSuperAreaDialog superArea(ps_, -1);
  EXPECT_EQ(zoneEdit.findChild<QPushButton*>("print"), nullptr);
  for (QDialog* dialog : std::initializer_list<QDialog*>{&zone, &substation, &superArea}) {
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    test::ExpectPrintAsksFirst(*dialog, sink_);
  }
}

}  // namespace zone_dialog_test
}  // namespace ky
