// The dialog that chooses the two contingency lists to compare, on the offscreen platform.
#include "analysis/contingency/forms/CTGCompareListsDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "analysis/contingency/forms/CTGFormsTestCase.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ctg_compare_lists_dialog_test {

// Drives the dialog that picks a controlling list (index 0) and a comparison list (index 1), each
// either the open list or a file. SetUp of the dialog sets the starting choices, the buttons and
// edits change them, and Choice returns the result after OK. The file browser is a replaceable
// static function, so the fixture saves it, lets a test substitute its own, and restores it in
// TearDown. Each test also gets a small list file on disk that is removed at the end.
class CTGCompareListsDialogTest : public test::CTGFormsTest {
 protected:
  void SetUp() override {
    CTGFormsTest::SetUp();
    saved_ = TfrmComparisonContingencyLists::BrowseForListFile();
    // One file per test: the tests may run side by side.
    file_ = ky::test::TestFolder().string() + "/ky_compare_dialog_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ctg";
    std::ofstream(file_) << "CONTINGENCY Out\nEND\n";
  }
  void TearDown() override {
    TfrmComparisonContingencyLists::BrowseForListFile() = saved_;
    std::filesystem::remove(file_);
    CTGFormsTest::TearDown();
  }
  TfrmComparisonContingencyLists::TBrowse saved_;
  std::string file_;
};

TEST_F(CTGCompareListsDialogTest, WithoutAnOpenListBothListsComeFromFiles) {
  TfrmComparisonContingencyLists dialog(nullptr);
  // One dialog is set up twice, so the second pass also shows that nothing remains from the first.
  // With no open list both sides start on files; with one, side 0 starts on the open list and side
  // 1 stays on a file.
  for (const bool open : {false, true}) {
    dialog.FileEdit(0)->setText("left over");
    dialog.SetUp(open);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(dialog.OpenListButton(k)->isEnabled(), open);
      EXPECT_TRUE(dialog.FileEdit(k)->text().isEmpty());
    }
    EXPECT_EQ(dialog.OpenListButton(0)->isChecked(), open);
    EXPECT_EQ(dialog.BrowseButton(0)->isEnabled(), !open);
    EXPECT_TRUE(dialog.FileButton(1)->isChecked());
    EXPECT_TRUE(dialog.BrowseButton(1)->isEnabled());
  }
  // Choosing the open list for the comparison disables its Browse button.
  dialog.OpenListButton(1)->click();
  EXPECT_FALSE(dialog.BrowseButton(1)->isEnabled());
}

TEST_F(CTGCompareListsDialogTest, OKStaysOpenUntilTheComparisonFileExists) {
  // The lambda captures the fixture, and TearDown replaces it while the fixture still exists.
  // Filter 2 is followed through to Choice().Comparison.FilterIndex.
  TfrmComparisonContingencyLists::BrowseForListFile() = [this](QWidget*, std::string& name, int& filter) {
    name = file_;
    filter = 2;
    return true;
  };
  TfrmComparisonContingencyLists dialog(nullptr);
  dialog.SetUp(true);
  dialog.show();
  // Two blanks count as no file name, so OK must give one message and leave the dialog open.
  dialog.FileEdit(1)->setText("  ");
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  // Stops the test here if no message came, since the next check indexes the first box.
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text),
            WideToUTF8(GetMsgText("CTGCompare", "KYS_Msg_NoComparisonlistfilehasbeenspecifiedComparisonList:1")));

  dialog.BrowseButton(1)->click();
  EXPECT_EQ(dialog.FileEdit(1)->text().toStdString(), file_);
  const QString png = QString::fromStdString(ky::test::TestFolder().string()) + "/ctg_compare_lists.png";
  EXPECT_TRUE(dialog.grab().save(png));
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  const TCTGComparisonChoice choice = dialog.Choice();
  EXPECT_TRUE(choice.Controlling.FromOpenList);
  EXPECT_FALSE(choice.Comparison.FromOpenList);
  EXPECT_EQ(choice.Comparison.FileName, file_);
  EXPECT_EQ(choice.Comparison.FilterIndex, 2);
}

}  // namespace ctg_compare_lists_dialog_test
}  // namespace ky
