// The monitoring exception dialog on the offscreen platform.
#include "analysis/contingency/forms/CTGSpecialMonitorDialog.h"

#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "case/CTGSet.h"
#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "case/contingency/CTGRecords.h"
#include "network/interfaces/Interface.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_special_monitor_dialog_test {

// Opens the monitoring exception dialog for a line or an interface and checks what it preselects
// and what OK demands. The fixture adds one interface to the shared case, and messages are read
// from the shared sink.
class CTGSpecialMonitorDialogTest : public test::CTGFormsTest {
 protected:
  void SetUp() override {
    CTGFormsTest::SetUp();
    // The case takes over the interface; face_ only points to it.
    face_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 0, "Face"));
  }
  TInterface* face_ = nullptr;
};

TEST_F(CTGSpecialMonitorDialogTest, OKWithoutARequiredContingencyNamesTheLabelAndStaysOpen) {
  TCTGSpecialMonitorDialog dialog(nullptr, ps_, 1, line_, nullptr);
  dialog.SetContingencySelectable(true, "");
  dialog.show();
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text), "Contingency Label must be specified");
  TCtgRec* record = ps_.CTGSet().AddBranchOutage("Out", *line_);
  // The same open dialog is given the missing contingency, so the next OK succeeds and Status
  // still returns the 1 passed to the constructor.
  dialog.SetContingency(record);
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.SelectedContingency(), record);
  EXPECT_EQ(dialog.Status(), 1);
}

TEST_F(CTGSpecialMonitorDialogTest, AnInterfaceExceptionOpensWithInterfaceChosen) {
  TCtgRec* record = ps_.CTGSet().AddBranchOutage("Out", *line_);
  TCTGSpecialMonitorDialog dialog(nullptr, ps_, 0, face_, record);
  // No type is passed in: the dialog derives type 2 from the object being an interface.
  EXPECT_TRUE(dialog.TypeButton(2)->isChecked());
  EXPECT_EQ(dialog.MonitorType(), 2);
  EXPECT_EQ(dialog.SelectedObject(), face_);
  EXPECT_EQ(dialog.ContingencyEdit()->text(), "Out");
  // A contingency was given and SetContingencySelectable was not called, so the edit only displays
  // its label.
  EXPECT_FALSE(dialog.ContingencyEdit()->isEnabled());
  EXPECT_TRUE(dialog.StatusButton(0)->isChecked());
  dialog.show();
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_special_monitor.png";
  EXPECT_TRUE(dialog.grab().save(png));
}

}  // namespace ctg_special_monitor_dialog_test
}  // namespace ky
