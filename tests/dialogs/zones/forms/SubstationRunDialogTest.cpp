// The run-mode substation dialog on the offscreen platform over the shared 240-bus case with
// three substations made for the test: the grids' "Substation Information" request opens it on
// the substation; its grids follow the substation shown; the spin stops at the ends; a find
// keeps the typed text; Save writes name, ID and position, a blank name is refused and Cancel
// and the stored base case view write nothing.
#include "dialogs/zones/forms/SubstationRunDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

#include "GroupDialogFixture.h"
#include "case/forms/ChooseKyObject.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/zones/forms/ZoneDialogRegistration.h"
#include "grids/CaseElementGrids.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"
#include "network/groups/TieLine.h"
#include "support/TestTempPath.h"

namespace ky {
namespace substation_run_dialog_test {

class SubstationRunDialogTest : public test::TGroupDialogTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TGroupDialogTest::SetUp());
    // Substation 10: three neighbouring buses; 20 and 30 one bus each.
    TSubstation* north = ps_.AddSubstation(nullptr, 10, "N10", "North");
    for (std::size_t k = 10; k < 13; ++k)
      ps_.SetBusSubstation(ps_.Buses()[k], north, TPowerSystem::KyEmptiedSubstationKeep);
    ps_.SetBusSubstation(ps_.Buses()[0], ps_.AddSubstation(nullptr, 20, "M20", "Middle"),
                         TPowerSystem::KyEmptiedSubstationKeep);
    ps_.SetBusSubstation(ps_.Buses()[1], ps_.AddSubstation(nullptr, 30, "S30", "South"),
                         TPowerSystem::KyEmptiedSubstationKeep);
  }
  TSubstation* Sub(int number) {
    int index = 0;
    return ps_.GetSubstationByNumber(number, index);
  }
  std::string Aux() { return TGroupDialogTest::Aux({&TSubstation::StaticClass()}); }
  static std::vector<const TKyObject*> Records(TSubstationRunOptions& dialog, int page) {
    return test::PageRecords(dialog, page);
  }
  static void Png(TSubstationRunOptions& dialog, const char* name) {
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string()) + "/" + name + ".png"));
  }
};

TEST_F(SubstationRunDialogTest, TheRequestOpensItAndItsGridsFollowTheSubstationShown) {
  RegisterZoneDialogs();
  bool checked = false;
  const TModalRunner previous = SetModalRunner([&](QDialog& d) -> int {
    auto& dialog = dynamic_cast<TSubstationRunOptions&>(d);
    EXPECT_EQ(dialog.ShownNumber(), 10);
    EXPECT_EQ(dialog.Edit("NBuses")->text(), "3");
    EXPECT_EQ(dialog.Edit("cbSubName")->text(), "North");
    Png(dialog, "substation_run_information");
    const std::vector<const TKyObject*> buses = Records(dialog, 0);
    EXPECT_EQ(buses, (std::vector<const TKyObject*>{ps_.Buses()[10], ps_.Buses()[11], ps_.Buses()[12]}));
    // Every tie line leaves the substation: one end inside, the other outside.
    test::ExpectTiesLeaveTheGroup(Records(dialog, 4), [this](const TBus& bus) { return bus.GetSubstation() == Sub(10); });
    Png(dialog, "substation_run_tielines");
    dialog.SpinDown();  // the first substation: a beep, the same substation
    EXPECT_EQ(dialog.ShownNumber(), 10);
    dialog.SpinUp();
    EXPECT_EQ(dialog.ShownNumber(), 20);
    EXPECT_EQ(Records(dialog, 0), (std::vector<const TKyObject*>{ps_.Buses()[0]}));
    dialog.SpinUp();
    dialog.SpinUp();  // the last: stays
    EXPECT_EQ(dialog.ShownNumber(), 30);
    checked = true;
    return static_cast<int>(QDialog::Rejected);
  });
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::SubstationInformation);
  request.Case = &ps_;
  request.Record = Sub(10);
  EXPECT_EQ(KyShowCaseDialog(request), KyResultCancel);
  SetModalRunner(previous);
  EXPECT_TRUE(checked);
}

TEST_F(SubstationRunDialogTest, SaveWritesNameIDAndPositionAndCancelAndTheBaseCaseViewNothing) {
  const std::string before = Aux();
  {
    TSubstationRunOptions dialog(ps_);
    dialog.LoadFromSubstation(10);
    dialog.Edit("cbSubName")->setText("Harbor");
    dialog.findChild<QPushButton*>("cancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  EXPECT_EQ(Aux(), before);

  TSubstationRunOptions dialog(ps_);
  dialog.LoadFromSubstation(10);
  dialog.Edit("cbSubName")->setText(" south ");
  dialog.FindClick(TSubstationKey::Name);
  EXPECT_EQ(dialog.ShownNumber(), 30);
  EXPECT_EQ(dialog.Edit("cbSubName")->text(), " south ");  // the box searched by keeps the typed text
  EXPECT_EQ(dialog.Edit("cbSubNumber")->text(), "  30");
  dialog.Edit("cbSubID")->setText("nothing");
  dialog.FindClick(TSubstationKey::ID);  // found nothing: nothing changes
  EXPECT_EQ(dialog.ShownNumber(), 30);
  // "Find ..." shows the substation chosen; Cancel changes nothing.
  ky::testing::WhenModal([](QWidget* modal) {
    auto* chooser = dynamic_cast<TfrmReturnObject*>(modal);
    ASSERT_NE(chooser, nullptr);
    chooser->memoNear->setText("20");
    chooser->btnOK->click();
  });
  dialog.findChild<QPushButton*>("btnFind")->click();
  EXPECT_EQ(dialog.ShownNumber(), 20);
  ky::testing::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  dialog.findChild<QPushButton*>("btnFind")->click();
  EXPECT_EQ(dialog.ShownNumber(), 20);

  dialog.LoadFromSubstation(10);
  dialog.Edit("cbSubName")->setText("Harbor");
  dialog.Edit("cbSubID")->setText("H1");
  dialog.Pages()->setCurrentIndex(dialog.Pages()->count() - 1);
  dialog.Edit("txtLatitude")->setText("45.5");
  dialog.Edit("txtLongitude")->setText("-120.25");
  Png(dialog, "substation_run_geography");
  dialog.findChild<QPushButton*>("Save")->click();
  EXPECT_EQ(Sub(10)->GetName(), "Harbor");
  EXPECT_EQ(Sub(10)->GetSubID(), "H1");
  EXPECT_DOUBLE_EQ(Sub(10)->GetLatitude(), 45.5);
  EXPECT_DOUBLE_EQ(Sub(10)->GetLongitude(), -120.25);

  const std::string saved = Aux();
  dialog.Edit("cbSubName")->setText("   ");
  dialog.Edit("txtDatum")->setText("WGS84");
  dialog.findChild<QPushButton*>("ok")->click();  // refused: open, the stored name back in the box
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_EQ(dialog.Edit("cbSubName")->text(), "Harbor");
  EXPECT_EQ(Aux(), saved);
  dialog.findChild<QPushButton*>("ok")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Sub(10)->GetDatum(), "WGS84");

  ps_.SetModelMode(KyModelModeBaseCase, false);
  const std::string stored = Aux();
  TSubstationRunOptions view(ps_);
  view.LoadFromSubstation(10);
  EXPECT_TRUE(view.findChild<QPushButton*>("Save")->isHidden());
  view.Edit("cbSubName")->setText("Other");
  view.OKClick();
  ps_.SetModelMode(KyModelModePresent, false);
  EXPECT_EQ(Aux(), stored);
}

}  // namespace substation_run_dialog_test
}  // namespace ky
