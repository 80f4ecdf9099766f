// The edit-mode substation dialog on the offscreen platform over the shared 240-bus case (no
// substations): "Unassigned Buses" lists every bus, two chosen buses moved to a new number make
// the substation after the question, Save writes name and ID, Cancel nothing; the grids'
// "Substation Design" request opens it on the substation.
#include "dialogs/zones/forms/SubstationDesignDialog.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "GroupDialogFixture.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/zones/forms/ZoneDialogRegistration.h"
#include "grids/CaseElementGrids.h"
#include "network/buses/Bus.h"
#include "network/groups/Substation.h"

namespace ky {
namespace substation_design_dialog_test {

class SubstationDesignDialogTest : public test::TGroupDialogTest {
 protected:
  const TSubstation* Sub(int number) {
    int index = 0;
    return ps_.GetSubstationByNumber(number, index);
  }
  std::string Aux() { return TGroupDialogTest::Aux({&TSubstation::StaticClass(), &TBus::StaticClass()}); }
};

TEST_F(SubstationDesignDialogTest, MovingTwoUnassignedBusesMakesTheSubstationAndSaveWritesItsName) {
  TSubstationDesignDialog dialog(ps_);
  dialog.LoadFromSubstation(0);
  ASSERT_EQ(dialog.Buses()->rowCount(), ps_.BusCount());
  EXPECT_EQ(dialog.Edit("cbSubName")->text(), "Unassigned Buses");
  EXPECT_TRUE(dialog.Edit("cbSubName")->isReadOnly());
  const int a = ps_.Buses()[3]->GetBusNum(), b = ps_.Buses()[4]->GetBusNum();
  dialog.Buses()->selectRow(3);
  dialog.Buses()->selectionModel()->select(dialog.Buses()->model()->index(4, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
  dialog.Edit("NewSubNumber")->setText("7");
  dialog.Edit("NewSubName")->setText("Harbor");
  dialog.Edit("NewSubID")->setText("H7");
  sink_.answers = {KyResultYes};
  dialog.MoveClick();
  ASSERT_NE(Sub(7), nullptr);
  EXPECT_EQ(Sub(7)->GetName(), "Harbor");
  EXPECT_EQ(dialog.ShownNumber(), 7);
  ASSERT_EQ(dialog.Buses()->rowCount(), 2);
  EXPECT_EQ(dialog.Buses()->item(0, 0)->text().toInt(), std::min(a, b));
  EXPECT_EQ(dialog.BusCount()->text(), "Substation Buses: Total Number = 2");
  EXPECT_EQ(ps_.GetBusByNumber(a)->GetSubstation(), Sub(7));

  const std::string before = Aux();
  dialog.Edit("cbSubName")->setText("Renamed");
  dialog.findChild<QPushButton*>("cancel")->click();
  EXPECT_EQ(Aux(), before);

  TSubstationDesignDialog again(ps_);
  again.LoadFromSubstation(7);
  again.Edit("cbSubName")->setText("Renamed");
  again.Edit("cbSubID")->setText("R7");
  again.findChild<QPushButton*>("Save")->click();
  EXPECT_EQ(Sub(7)->GetName(), "Renamed");
  EXPECT_EQ(Sub(7)->GetSubID(), "R7");
  again.Edit("cbSubName")->setText("  ");  // a blank name is not written
  EXPECT_FALSE(again.SaveClick());
  EXPECT_EQ(Sub(7)->GetName(), "Renamed");
  EXPECT_TRUE(again.grab().save(QString::fromStdString(::testing::TempDir()) + "/substation_design.png"));
}

TEST_F(SubstationDesignDialogTest, AMoveAnsweredNoChangesNothingAndTheGridsRequestOpensIt) {
  const std::string before = Aux();
  TSubstationDesignDialog dialog(ps_);
  dialog.LoadFromSubstation(0);
  dialog.Buses()->selectRow(0);
  dialog.Edit("NewSubNumber")->setText("3");
  sink_.answers = {KyResultNo};
  dialog.MoveClick();
  EXPECT_EQ(Aux(), before);
  EXPECT_EQ(dialog.ShownNumber(), 0);

  sink_.answers = {KyResultYes};
  dialog.MoveClick();
  ASSERT_NE(Sub(3), nullptr);
  RegisterZoneDialogs();
  int shown = -1;
  const TModalRunner previous = SetModalRunner([&shown](QDialog& d) {
    shown = dynamic_cast<TSubstationDesignDialog&>(d).ShownNumber();
    return static_cast<int>(QDialog::Rejected);
  });
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::SubstationDesign);
  request.Case = &ps_;
  request.Record = const_cast<TSubstation*>(Sub(3));
  EXPECT_EQ(KyShowCaseDialog(request), KyResultCancel);
  SetModalRunner(previous);
  EXPECT_EQ(shown, 3);
}

}  // namespace substation_design_dialog_test
}  // namespace ky
