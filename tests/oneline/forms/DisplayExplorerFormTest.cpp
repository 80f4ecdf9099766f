// The display explorer over a diagram window: "All Objects" lists the window's objects (only
// the selection when asked) and deletes selected rows after one question naming their count;
// it saves the complete display (or its selection) to a display file that reads back; it
// closes itself when its window goes.
#include "oneline/forms/DisplayExplorerForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "grids/stringgrid/GridContainers.h"
#include "objects/ExplorerHistory.h"
#include "objects/ExplorerNodeTable.h"
#include "objects/ExplorerNodes.h"
#include "oneline/OnelineTestSupport.h"
#include "oneline/Shapes.h"
#include "oneline/io/DisplayAuxFile.h"
#include "oneline/io/OnelineObjectGrids.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"
#include "ui/forms/ExplorerTree.h"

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

// "Save Complete Display to AXD" writes every object of the window, or only the selected
// ones while "Show Only Objects Selected" is checked; a window without objects writes no file.
TEST(DisplayExplorerFormTest, SavesTheCompleteDisplayOrItsSelectionToAFileThatReadsBack) {
  test::TProgramCaptions captions;
  RegisterExplorerFolders();
  RegisterDisplayExplorerGrids();
  auto window = NewWindow();
  std::vector<TScreenObject*> added;
  // Positions that no short decimal text holds: the file keeps them exactly.
  const std::vector<double> xs = {10.0 + 1.0 / 3.0, 30.123456789012345, 50.0};
  for (double x : xs)
    added.push_back(window->AddObject(std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, x, x, 10, 10, 1, 6)));
  window->Selection().Add(added[1], true);
  const std::string file = test::UniqueTempPath("complete.axd").string();
  {
    TfrmModelExplorerDisplay explorer(nullptr, window.get(), 149, false);
    EXPECT_TRUE(explorer.SaveCompleteButton());
    for (const auto& [onlySelected, objects] : {std::pair{false, 3}, std::pair{true, 1}}) {
      explorer.OnlySelected()->setChecked(onlySelected);
      std::string error;
      ASSERT_TRUE(explorer.SaveCompleteDisplay(file, error)) << error;
      auto other = NewWindow();
      ASSERT_TRUE(LoadDisplayAuxFile(file, *other, 1));
      EXPECT_EQ(other->Objects().Count(), objects) << onlySelected;
      std::vector<double> read;
      for (const TScreenLListRec* r = other->Objects().First(); r; r = r->Next) read.push_back(r->Item->GetX());
      std::sort(read.begin(), read.end());
      EXPECT_EQ(read, onlySelected ? std::vector<double>{xs[1]} : xs);
    }
  }
  auto empty = NewWindow();
  const std::string none = test::UniqueTempPath("empty.axd").string();
  {
    TfrmModelExplorerDisplay explorer(nullptr, empty.get(), 149, false);
    std::string error;
    EXPECT_FALSE(explorer.SaveCompleteDisplay(none, error));
    EXPECT_EQ(error, "The oneline is empty: nothing was saved.");
  }
  EXPECT_FALSE(std::filesystem::exists(none));
  std::filesystem::remove(file);
  FreeExplorerRegistries();
  DisplayExplorerHistory().Clear();
}

// "Show Number of Objects" is one setting: switched in a case explorer, an open display
// explorer's tree shows its counts too, and drops them again.
TEST(DisplayExplorerFormTest, TheNumberOfObjectsSwitchedInACaseExplorerReachesTheDisplayExplorer) {
  test::TProgramCaptions captions;
  RegisterExplorerFolders();
  RegisterDisplayExplorerGrids();
  // An entry of the rectangles' own type, which counts them.
  ASSERT_TRUE(RegisterDisplayExplorerNode(
      150, [](void*, TKyGenericDataModel*, void*, TGUINodeObject*) -> void* { return nullptr; },
      &TRectangleObject::StaticClass()));
  auto window = NewWindow();
  window->AddObject(std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, 10, 10, 10, 10, 1, 6));
  {
    TfrmModelExplorerDisplay display(nullptr, window.get(), 149, false);
    TfrmModelExplorerModel cases(nullptr, window->GetDisplayModel(), nullptr, 0, nullptr, false);
    // The rectangles' entry, the one with a count.
    QTreeWidgetItem* counted = nullptr;
    for (QTreeWidgetItemIterator it(display.Tree()); *it && !counted; ++it)
      if (const auto* node = dynamic_cast<const TGUINodeObject*>(NodeOfItem(*it)); node && !node->CountText().empty())
        counted = *it;
    ASSERT_TRUE(counted);
    const QString plain = counted->text(0);
    cases.ShowNumberOfObjectsClick();
    EXPECT_EQ(counted->text(0), plain + " (1)");
    cases.ShowNumberOfObjectsClick();
    EXPECT_EQ(counted->text(0), plain);
  }
  FreeExplorerRegistries();
  DisplayExplorerHistory().Clear();
  CaseExplorerHistory().Clear();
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
