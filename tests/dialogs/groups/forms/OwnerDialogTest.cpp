// "Owner Dialog" on the offscreen platform over the 14-bus case (2 owners): the steps, the
// rename an unknown name offers, the grids following a rebuild of the ownership links, and
// the General Info and Custom pages.
#include "dialogs/groups/forms/OwnerDialog.h"

#include <QComboBox>
#include <QTableWidget>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/groups/OwnerEditor.h"
#include "dialogs/groups/OwnerObjectGrids.h"
#include "network/buses/Gen.h"
#include "network/groups/OwnerObject.h"
#include "support/TestCaptions.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace owner_dialog_test {

// Steps, renames and saves in the owner dialog and compares the result with the owners of the
// 14-bus case. TYesPort answers the dialog's questions without a window: it confirms, says Yes
// where Yes, No or All is offered, cancels a choice between adding and moving, and keeps messages
// as UTF-8. The fixture owns the case and the port, so a test begins with unchanged owners and
// empty counters. Changes made outside the dialog reach its grids when the case rebuilds its
// ownership links.
class TYesPort : public IObjectDialogPort {
 public:
  void ShowMessage(const std::u16string& text) override { messages.push_back(WideToUTF8(text)); }
  bool Confirm(const std::u16string&) override { return true; }
  TKeyChoice ChooseAddOrMove(const std::u16string&, const std::u16string&, const std::u16string&) override {
    return TKeyChoice::Cancel;
  }
  TYesNoAll ConfirmYesNoAll(const std::u16string&) override {
    // Only this kind of question is counted; a plain Confirm leaves asked as it is.
    ++asked;
    return TYesNoAll::Yes;
  }
  std::vector<std::string> messages;
  int asked = 0;
};

class OwnerDialogTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(test::ReadIeee14(ps_));
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ieee14"};
  TYesPort port_;
};

TEST_F(OwnerDialogTest, StepsRenameAndTheGridsFollowTheLinks) {
  // Owners are opened by a position counted from 0, unlike area slots, which start at 1.
  TOwnerDialog dialog(nullptr, 0, ps_, port_);
  dialog.show();
  TOwnerObject* first = ps_.Owners().GetOwner(0);
  TOwnerObject* second = ps_.Owners().GetOwner(1);
  EXPECT_EQ(dialog.OwnerNum->currentText(), QString::number(first->GetNumber()));
  // Here SpinUp goes to the next owner and SpinDown back, so SpinDown on the first owner changes
  // nothing.
  QTest::mouseClick(dialog.SpinDown, Qt::LeftButton);
  EXPECT_EQ(dialog.Editor().Owner(), first);
  QTest::mouseClick(dialog.SpinUp, Qt::LeftButton);
  EXPECT_EQ(dialog.Editor().Owner(), second);
  EXPECT_EQ(dialog.OwnerName->currentText(), QString::fromStdString(second->GetName()).trimmed());

  // No owner has this name, so the search asks once whether to rename. The Yes from the port
  // writes the name at once, without Save.
  dialog.OwnerName->setEditText("RENAMED");
  QTest::mouseClick(dialog.FindByName, Qt::LeftButton);
  EXPECT_EQ(port_.asked, 1);
  EXPECT_EQ(second->GetName(), "RENAMED");

  // A generator given to the shown owner appears once the case rebuilds its links.
  dialog.PageControl1->setCurrentIndex(3);
  const int before = dialog.Grid(2).RecordCount();
  TGen* gen = nullptr;
  // The loop does not stop at a match, so the last generator that fits is used; which one does not
  // matter, since only the count is compared.
  for (TGen* g : ps_.Gens())
    if (g && second->GetNumber() != g->GetOwnerNumber(1)) gen = g;
  ASSERT_TRUE(gen);
  // The old owners are cleared first, which leaves the shown owner with the full 100 percent.
  gen->ClearOwners();
  gen->AddOwner(second->GetNumber(), 100);
  // AddOwner changes the generator alone. The owner's list of elements is rebuilt here, and the
  // open grid and the generator count must follow without a step or a reopening.
  ps_.Owners().LinkOwnedElements(false);
  EXPECT_EQ(dialog.Grid(2).RecordCount(), before + 1);
  EXPECT_EQ(dialog.fnGens->text().toDouble(), before + 1);
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/owner_dialog.png")));
}

TEST_F(OwnerDialogTest, GeneralInfoShowsTheTotalsAndTheCustomPageIsCheckedFirst) {
  const test::TCustomFieldScope customField(TOwnerObject::StaticClass());
  TOwnerDialog dialog(nullptr, 0, ps_, port_);
  dialog.show();
  TOwnerObject* owner = ps_.Owners().GetOwner(0);
  EXPECT_GT(dialog.totals[1][0]->text().toDouble(), 0) << "the owner's generation";
  EXPECT_EQ(dialog.fnBuses->text(), QString::number(owner->BusCount()));
  EXPECT_TRUE(dialog.lmp[0]->text().isEmpty()) << "no OPF control";
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/owner_dialog_general.png")));

  // A bad custom number refuses the save and OK keeps the window; the name stays.
  const std::string name = owner->GetName();
  TfrmKyDataObject& custom = *dialog.custom;
  custom.ValueItem(0, 0)->setText("abc");
  dialog.OwnerName->setEditText("OTHER");
  // OK saves before it closes, so a refused save must leave the dialog unaccepted, with the Custom
  // page in front.
  QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  EXPECT_EQ(port_.messages.size(), 1U);
  EXPECT_EQ(dialog.PageControl1->currentWidget(), &custom);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(owner->GetName(), name);
  custom.ValueItem(0, 0)->setText("7");
  // The name is typed again, so this check does not depend on what the refused save left in the
  // box.
  dialog.OwnerName->setEditText("OTHER");
  EXPECT_TRUE(dialog.Save());
  bool valid = false;
  EXPECT_DOUBLE_EQ(owner->GetCustomReal(0, valid, 0), 7);
  EXPECT_EQ(owner->GetName(), "OTHER");
}

}  // namespace owner_dialog_test
}  // namespace ky
