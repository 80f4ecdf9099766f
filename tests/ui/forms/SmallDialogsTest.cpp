/*
 * Drives the small helper dialogs through their accessors and reads the results from their
 * controls, a callback or an output argument. The progress window is tested both as a heap object
 * that frees itself on closing and as a local one without a bar. The JPEG and search dialogs are
 * never shown, while the folder browser runs modally and is cancelled by a timer.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ui/forms/BrowseForFolder.h"
#include "ui/forms/JpegOptions.h"
#include "ui/forms/SearchText.h"
#include "ui/forms/ShowProgress.h"
#include "support/TestTempPath.h"

namespace ky {
namespace small_dialogs_test {

TEST(ShowProgressTest, StepWrapsToTheMinimumAndTheBarCanBeLeftOut) {
  auto* progress = new TfrmShowProgress(nullptr, true, "Working", "Reading the case", 0, 100, 1, 95);
  progress->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(progress));
  EXPECT_EQ(progress->panTop()->text(), QString("Reading the case"));
  EXPECT_TRUE(progress->ProgressBar1()->isVisible());
  // 95 + 10 passes the maximum of 100, so the step starts again from the minimum: 0 + 10 = 10, not
  // the overshoot of 5.
  progress->StepBy(10);
  EXPECT_EQ(progress->Position(), 10);
  progress->SetMessage("Solving");
  EXPECT_EQ(progress->panTop()->text(), QString("Solving"));
  // Becomes null when the window is destroyed. That happens after close() returns, so the wait
  // keeps events running.
  QPointer<TfrmShowProgress> alive(progress);
  progress->close();  // closing frees the window
  ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 30000));

  TfrmShowProgress messageOnly(nullptr, false, "Working", "Only a message", 0, 10, 1, 0);
  messageOnly.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&messageOnly));
  EXPECT_FALSE(messageOnly.ProgressBar1()->isVisible());
  EXPECT_GT(messageOnly.panTop()->height(), 41);
  // This window lives on the stack, so it must not be deleted by a close.
  messageOnly.setAttribute(Qt::WA_DeleteOnClose, false);
}

TEST(SmallDialogsTest, JpegSearchAndFolderDialogs) {
  TfrmJpegOptions jpeg(nullptr, 300, 200, 1.5);
  // The base size is scaled by 1.5, 300 to 450 and 200 to 300, and padded to five characters.
  EXPECT_EQ(jpeg.eWidth()->text(), QString("  450"));
  EXPECT_EQ(jpeg.eHeight()->text(), QString("  300"));
  EXPECT_EQ(jpeg.trkbarQuality()->value(), 80);
  jpeg.HideResolution();
  EXPECT_TRUE(jpeg.groupResolution()->isHidden());
  EXPECT_EQ(jpeg.height(), 175);
  TfrmJpegOptions noBase(nullptr, 0, 200, 1.5);
  EXPECT_TRUE(noBase.eWidth()->text().isEmpty());

  std::string text;
  int direction = -1;
  bool flags[4] = {};
  TfrmSearchText search(nullptr, [&](const std::string& t, int d, bool a, bool b, bool c, bool e) {
    text = t;
    direction = d;
    flags[0] = a, flags[1] = b, flags[2] = c, flags[3] = e;
  });
  EXPECT_FALSE(search.isVisible());
  search.edSearchString()->setText("Bus*");
  search.cbRowsColumns()->setCurrentIndex(1);
  search.cbIgnoreFilters()->setChecked(true);
  QTest::mouseClick(search.btnSearchNext(), Qt::LeftButton);
  EXPECT_EQ(text, "Bus*");
  EXPECT_EQ(direction, 1);
  EXPECT_FALSE(flags[0]);
  EXPECT_TRUE(flags[2]);

  // Cancelling the folder browser answers False with an empty folder.
  QTimer::singleShot(0, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }
  });
  // A non-empty start value shows that cancelling clears the argument.
  std::string folder = "stale";
  EXPECT_FALSE(BrowseFolderDialog(nullptr, ky::test::TestFolder().string() + "/", folder));
  EXPECT_TRUE(folder.empty());
}

}  // namespace small_dialogs_test
}  // namespace ky
