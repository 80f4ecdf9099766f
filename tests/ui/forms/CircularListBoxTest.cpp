#include "support/TestTempPath.h"
#include "ui/forms/CircularListBox.h"

#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "ui/forms/CircularListForm.h"

namespace ky {
namespace circular_list_box_test {

namespace fs = std::filesystem;

bool ImageHasColor(const QImage& image, std::int32_t color) {
  const QRgb wanted = qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) return true;
    }
  }
  return false;
}

TEST(CircularListFormTest, ShowsNestedLinesTakesWorkerLinesAndSavesWhenClosed) {
  const fs::path dir = ky::test::UniqueTempPath("ky_log_form_test");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "window.log";
  {
    TCircularListForm form(nullptr, true, true);
    TCircularListBox* box = form.LogBox();
    ASSERT_NE(box, nullptr);
    TCircularListBoxGeneric& log = box->Log();
    form.resize(400, 300);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    EXPECT_FALSE(ImageHasColor(box->viewport()->grab().toImage(), LogBracketColor(1)));
    // Levels 0, 1, 2, 2, 1, 0: the frames of levels 1 (blue) and 2 (green) are drawn.
    const int levels[] = {0, 1, 2, 2, 1, 0};
    for (int level : levels) {
      log.SetNestingLevel(level);
      log.AddLineEx(u"line at level " + UTF8ToWide(std::to_string(level)), 0x0000FF, -1, true);
    }
    log.SetNestingLevel(0);
    const QImage image = box->viewport()->grab().toImage();
    EXPECT_TRUE(ImageHasColor(image, LogBracketColor(1)));
    EXPECT_TRUE(ImageHasColor(image, LogBracketColor(2)));
    EXPECT_GT(box->MaxTextWidth(), 50);

    // A click on a line selects it; a shift-click extends the selection.
    const int rowHeight = box->DefaultRowHeight();
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(20, rowHeight / 2));
    EXPECT_TRUE(log.IsSelected(0));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(20, rowHeight + rowHeight / 2 + rowHeight / 4));
    EXPECT_EQ(log.SelectionBounds(), (std::pair<int, int>{0, 1}));

    // Lines from a worker thread reach the window through its event loop.
    log.SaveFileChosen(file.string());
    std::thread worker([&log] {
      for (int i = 0; i < 200; ++i) log.AddLine(u"from the worker", true);
    });
    worker.join();
    EXPECT_EQ(log.Count(), 206);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->verticalScrollBar()->maximum() > 0; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->verticalScrollBar()->value() == box->verticalScrollBar()->maximum(); }, 30000)) << box->verticalScrollBar()->value();

    // Closing saves what waits for the file and tells the main window.
    EXPECT_EQ(log.UnsavedCount(), 0);  // 200 lines: saved in groups of ten
    log.AddLine(u"last words", false);
    QSignalSpy closed(&form, &TCircularListForm::MainNotifiedOfClose);
    form.close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(log.UnsavedCount(), 0);
  }
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.size(), 201 * std::string("from the worker\r\n").size() -
                             std::string("from the worker\r\n").size() +
                             std::string("last words\r\n").size());
  EXPECT_EQ(text.substr(text.size() - 12), "last words\r\n");
  fs::remove_all(dir);
}

TEST(CircularListBoxTest, MenuFollowsTheLogState) {
  TCircularListBox box(true);
  box.Log().SetShowTimeStamps(true);
  box.Log().SetLoggingEnabled(false);
  box.Log().SaveFileChosen("/data/some.log");
  ASSERT_TRUE(box.PrepareMenu());
  QStringList texts;
  const QList<QAction*> actions = box.PopupMenu()->actions();
  for (QAction* action : actions) texts << action->text();
  ASSERT_EQ(actions.size(), 12);
  EXPECT_TRUE(actions[7]->isSeparator());
  EXPECT_TRUE(texts[9].contains("EnableLogging") || texts[9].contains("Enable Logging"));
  EXPECT_TRUE(texts[10].contains("DisableTimeStamp") || texts[10].contains("Disable Time Stamp"));
  const QList<QAction*> save = actions[11]->menu()->actions();
  ASSERT_EQ(save.size(), 5);
  EXPECT_TRUE(save[0]->text().endsWith(" (/data/some.log)"));
  EXPECT_TRUE(save[1]->isChecked());
  EXPECT_FALSE(save[2]->isChecked());
  EXPECT_TRUE(save[3]->text().endsWith(" (10)"));
  box.Log().SetSaveFileName("");  // nothing written when the box goes
}

}  // namespace circular_list_box_test
}  // namespace ky
