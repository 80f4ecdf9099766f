// The edit-mode load dialog on the offscreen platform over the shared 14-bus case: OK on a
// new load at a bus, a refused OK that keeps the input, a move asked through the sink, the
// walk and the find, and a rendering to look at.
#include "dialogs/loads/forms/LoadDisplayOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "dialogs/DialogFormsTestSupport.h"
#include "dialogs/forms/CustomFieldsFrame.h"
#include "dialogs/loads/forms/LoadRunTimeOptions.h"
#include "objects/CustomFieldDescriptions.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Zone.h"
#include "support/TestTempPath.h"

namespace ky {
namespace load_display_options_test {

class LoadDisplayOptionsTest : public test::TDialogFormsTest {
 protected:
  std::string LoadAux() { return Aux(TBusLoad::StaticClass()); }
};

TEST_F(LoadDisplayOptionsTest, ANewLoadIsAddedAndARefusalKeepsTheDialogOpen) {
  const std::string before = LoadAux();
  TLoadDisplayOptions dialog;
  dialog.LoadFromLoad(nullptr, "2", 5, ps_);
  dialog.show();
  EXPECT_FALSE(dialog.findChild<QPushButton*>("Delete")->isEnabled());
  dialog.Edit("smw")->setText("");
  dialog.OKClick();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(LoadAux(), before);
  dialog.Edit("smw")->setText("10");
  dialog.OKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const TBusLoad* load = FindLoadOfKey(ps_, {5, "2"});
  ASSERT_NE(load, nullptr);
  EXPECT_FLOAT_EQ(load->GetPart(KyLoadPartSMW), 0.1F);
  EXPECT_EQ(dialog.Edit("tLoadID")->text(), "2 ");
}

TEST_F(LoadDisplayOptionsTest, AMovedLoadIsAskedThroughTheSinkAndTheWalkFollowsIt) {
  TLoadDisplayOptions dialog;
  dialog.LoadFromLoad(FindLoadOfKey(ps_, {2, "1"}), "1", 2, ps_);
  dialog.Edit("Number")->setText("1");
  sink_.choices.push_back(1);  // Move Existing Object
  EXPECT_TRUE(dialog.SaveToLoad());
  EXPECT_EQ(dialog.ShownKey(), (TLoadKey{1, "1"}));
  EXPECT_EQ(FindLoadOfKey(ps_, {2, "1"}), nullptr);
  dialog.SpinClick(false);  // bus 1 has the first load now: a beep, nothing else
  EXPECT_EQ(dialog.ShownKey(), (TLoadKey{1, "1"}));
  dialog.SpinClick(true);
  EXPECT_EQ(dialog.ShownKey(), (TLoadKey{3, "1"}));
  dialog.Edit("Number")->setText("9");
  dialog.FindByNumberClick();
  EXPECT_EQ(dialog.ShownKey(), (TLoadKey{9, "1"}));
  dialog.Edit("Number")->setText("7");
  dialog.FindByNumberClick();
  EXPECT_EQ(dialog.ShownKey(), (TLoadKey{9, "1"}));
  ASSERT_EQ(sink_.boxes.size(), 2U);
  EXPECT_NE(sink_.boxes[1].find("No load at bus 7"), std::string::npos) << sink_.boxes[1];
}

// Both load dialogs carry the custom page: a value that is no number refuses the save with
// nothing written; an accepted one is written with the load.
TEST_F(LoadDisplayOptionsTest, BothLoadDialogsCheckAndSaveTheCustomPage) {
  KyCustomFieldDescriptionList().EnsureCount(&TBusLoad::StaticClass(), KyCustomFieldKinds[2].FieldType, 1);
  struct TRestore {
    ~TRestore() { KyCustomFieldDescriptionList().RemoveTypedEntries(); }
  } restore;
  TBusLoad* load = FindLoadOfKey(ps_, {2, "1"});
  ASSERT_NE(load, nullptr);
  for (int mode = 0; mode < 2; ++mode) {
    TLoadDisplayOptions edit;
    TLoadRunTimeOptions run;
    QDialog& dialog = mode == 0 ? static_cast<QDialog&>(edit) : static_cast<QDialog&>(run);
    if (mode == 0)
      edit.LoadFromLoad(load, load->GetID(), 2, ps_);
    else
      run.LoadFromLoad(load, ps_);
    TfrmKyDataObject& custom = mode == 0 ? *edit.CustomPage() : *run.CustomPage();
    const std::string before = LoadAux();
    custom.ValueItem(2, 0)->setText("abc");
    custom.Memo()->setPlainText("memo " + QString::number(mode));
    mode == 0 ? edit.OKClick() : run.OKClick();
    ASSERT_EQ(sink_.boxes.size(), 1U) << mode;
    EXPECT_NE(sink_.boxes[0].find("Invalid"), std::string::npos) << sink_.boxes[0];
    EXPECT_NE(dialog.result(), QDialog::Accepted) << mode;
    EXPECT_EQ(LoadAux(), before) << mode;
    sink_.boxes.clear();
    custom.ValueItem(2, 0)->setText(QString::number(7 + mode));
    mode == 0 ? edit.OKClick() : run.OKClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << mode;
    bool valid = false;
    EXPECT_EQ(load->GetCustomInteger(0, valid, 0), 7 + mode);
    EXPECT_EQ(load->GetMemo(), "memo " + std::to_string(mode));
  }
}

// Change beside the zone fills its fields; ticking "Same Owner as Terminal Bus" brings the
// bus's owner back and can't be unticked; OK writes the choices.
TEST_F(LoadDisplayOptionsTest, ThePlaceChoicesAreWrittenWithOK) {
  TBusLoad* load = FindLoadOfKey(ps_, {2, "1"});
  TLoadDisplayOptions dialog;
  dialog.LoadFromLoad(load, load->GetID(), 2, ps_);
  dialog.ChangePlace(ps_.GetZoneByNumber(2));
  EXPECT_EQ(dialog.Edit("ZoneNumber")->text().trimmed(), "2");
  EXPECT_EQ(dialog.Edit("ZoneName")->text(), "ZONE2");
  dialog.Edit("OwnerNumber")->setText("2");
  dialog.DefaultOwner()->setChecked(true);
  dialog.DefaultOwnerClick();
  EXPECT_EQ(dialog.Edit("OwnerNumber")->text().trimmed(), "1");  // bus 2's owner
  EXPECT_FALSE(dialog.DefaultOwner()->isEnabled());
  sink_.answers = {KyResultYes};  // a zone other than the bus's is asked about
  dialog.OKClick();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(load->GetZoneNum(), 2);
  EXPECT_EQ(load->GetOwnerNumber(), 1);
}

TEST_F(LoadDisplayOptionsTest, RendersReadably) {
  TLoadDisplayOptions dialog;
  dialog.LoadFromLoad(FindLoadOfKey(ps_, {4, "1"}), "1", 4, ps_);
  dialog.resize(dialog.sizeHint());
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/load-edit-options.png")));
  dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/load-edit-benefit.png")));
  dialog.findChild<QTabWidget*>()->setCurrentIndex(2);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.grab().save(QString::fromStdString(ky::test::TestFolder().string() + "/load-edit-reserves.png")));
}

}  // namespace load_display_options_test
}  // namespace ky
