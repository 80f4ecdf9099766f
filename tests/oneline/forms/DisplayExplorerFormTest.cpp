// The display explorer over a diagram window: "All Objects" lists the window's objects (only
// the selection when asked) and deletes selected rows after one question naming their count;
// it closes itself when its window goes.
#include "oneline/forms/DisplayExplorerForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>

#include <cstdlib>

#include "grids/GridContainers.h"
#include "objects/ExplorerHistory.h"
#include "objects/ExplorerNodeTable.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/Shapes.h"
#include "oneline/io/OnelineObjectGrids.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky::display_explorer_form_test {

using namespace ky::oneline_test;

TEST(DisplayExplorerFormTest, AllObjectsListsTheWindowOrItsSelectionAndDeletesAfterOneQuestion) {
  test::TProgramCaptions captions;
  test::TQueuedAnswerSink sink;
  IKyMessageSink* former = SetKyMessageSink(&sink);
  RegisterExplorerFolders();
  RegisterDisplayExplorerGrids();
  auto window = NewWindow();
  TScreenObject* picked = nullptr;
  for (double x : {10.0, 30.0, 50.0, 70.0}) {
    auto rect = std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, x, x, 10, 10, 1, 6);
    TScreenObject* added = window->AddObject(std::move(rect));
    if (!picked) picked = added;
  }
  window->Selection().Add(picked, true);
  {
    TfrmModelExplorerDisplay* explorer = OpenDisplayExplorer(149, nullptr, window.get(), false);
    ASSERT_TRUE(explorer);
    auto* form = dynamic_cast<TDisplayObjectSimpleGridForm*>(explorer->DisplayForm());
    ASSERT_TRUE(form);
    TScreenObjectStringGrid& grid = form->ObjectGrid();
    EXPECT_EQ(grid.RecordCount(), 4);
    if (const char* folder = std::getenv("KY_FORM_IMAGES"))
      explorer->grab().save(QString::fromUtf8(folder) + "/DisplayExplorer.png");

    explorer->OnlySelected()->setChecked(true);
    explorer->OnlySelectedClick();
    EXPECT_EQ(grid.RecordCount(), 1);
    explorer->OnlySelected()->setChecked(false);
    explorer->OnlySelectedClick();
    ASSERT_EQ(grid.RecordCount(), 4);

    grid.ConfirmDeletes = true;
    grid.SetSelection(TKyGridRect{1, 2, 1, 4});
    sink.answers = {KyResultYes};
    grid.DoDelete();
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(WideToUTF8(sink.boxes[0].Text), "Delete 3 display object(s)?");
    EXPECT_EQ(window->Objects().Count(), 1);
    EXPECT_EQ(grid.RecordCount(), 1);
    delete explorer;
  }
  SetKyMessageSink(former);
  FreeExplorerRegistries();
  DisplayExplorerHistory().Clear();  // its entries were the registry's nodes
}

TEST(DisplayExplorerFormTest, ClosesWithItsWindowAndRefreshesNoLongerReachIt) {
  test::TProgramCaptions captions;
  RegisterExplorerFolders();
  RegisterDisplayExplorerGrids();
  auto window = NewWindow();
  window->AddObject(std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, 10, 10, 10, 10, 1, 6));
  QPointer<TfrmModelExplorerDisplay> explorer = OpenDisplayExplorer(149, nullptr, window.get(), false);
  ASSERT_TRUE(explorer);
  ASSERT_TRUE(explorer->DisplayForm());
  window.reset();
  // Whatever runs before the deferred delete finds nothing over the freed window.
  ASSERT_TRUE(explorer);
  EXPECT_FALSE(explorer->DisplayForm());
  EXPECT_FALSE(explorer->DiagramWindow());
  EXPECT_FALSE(explorer->Window());
  NotifyAllForms();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(explorer);
  EXPECT_TRUE(DisplayExplorerHistory().Explorers().empty());
  NotifyAllForms();
  FreeExplorerRegistries();
  DisplayExplorerHistory().Clear();
}

}  // namespace ky::display_explorer_form_test
