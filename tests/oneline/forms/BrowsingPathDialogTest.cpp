// The browsing path dialog: missing folders grey, "Delete Invalid Paths" keeps the existing
// ones, "Add" only for an existing folder, the first path cannot move up.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>

#include "oneline/forms/BrowsingPathDialog.h"
#include "support/TestCaptions.h"
#include "support/TestTempPath.h"

namespace ky::browsing_path_dialog_test {

// The dialog gets one existing and one missing folder, and the test follows the list through its
// colours, its buttons and the final StorePaths, which writes the remaining paths to the caller's
// vector. The dialog is never shown, so the checks read widget state directly.
TEST(BrowsingPathDialogTest, MissingFoldersShowGreyAndGoWithDeleteInvalidPaths) {
  test::TProgramCaptions captions;
  const std::filesystem::path there = test::UniqueTempPath("there");
  std::filesystem::create_directories(there);
  // This lies inside a folder just made under a unique name and is never created itself, so it is
  // certain to be missing.
  const std::string missing = (there / "missing").string();
  TfrmOnelineBrowsingPath dialog(nullptr, {there.string(), missing});
  dialog.resize(460, 280);
  ASSERT_EQ(dialog.lstPaths->count(), 2);
  EXPECT_NE(dialog.lstPaths->item(0)->foreground().color(), dialog.lstPaths->item(1)->foreground().color());
  EXPECT_TRUE(dialog.btnDeleteInvalid->isEnabled());
  // isHidden is used because isVisible would be false for every child of a dialog that is not
  // shown.
  EXPECT_FALSE(dialog.lblInvalidNote->isHidden());
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) dialog.grab().save(QString::fromUtf8(folder) + "/BrowsingPath.png");

  dialog.edtPath->setText(QString::fromStdString(missing));
  EXPECT_FALSE(dialog.btnAdd->isEnabled());
  dialog.edtPath->setText(QString::fromStdString(there.string()));
  EXPECT_TRUE(dialog.btnAdd->isEnabled());

  dialog.lstPaths->setCurrentRow(0);
  // Row 0 is already at the top, so this click must leave the order alone.
  QTest::mouseClick(dialog.btnUp, Qt::LeftButton);
  QTest::mouseClick(dialog.btnDeleteInvalid, Qt::LeftButton);
  std::vector<std::string> stored;
  dialog.StorePaths(stored);
  EXPECT_EQ(stored, std::vector<std::string>{there.string()});
  EXPECT_FALSE(dialog.btnDeleteInvalid->isEnabled());
}

}  // namespace ky::browsing_path_dialog_test
