// The case explorer over the bundled IEEE 14-bus example, opened by the main window's "Model
// Explorer" command: it opens on "Bus" with the case's buses in its embedded grid, its Fields
// pane adds and removes a column of that grid, its filter bar filters the buses by a device,
// and a Ctrl-click opens a second explorer.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <memory>

#include "app/forms/MainWindowTestCase.h"
#include "files/CaseFileDispatch.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/forms/ExplorerFieldPane.h"
#include "grids/forms/ModelExplorerForm.h"
#include "objects/ExplorerHistory.h"
#include "objects/ExplorerNodeTable.h"
#include "objects/FieldChooserTree.h"
#include "ui/forms/ExplorerTree.h"
#include "ui/forms/FieldChooser.h"

namespace ky::case_explorer_test {

class CaseExplorerTest : public test::MainWindowTestCase {
 protected:
  void SetUp() override {
    test::MainWindowTestCase::SetUp();
    KyExplorerSettings().RecentNumber = 10;
    CaseExplorerHistory().Clear();
  }
  void TearDown() override {
    test::MainWindowTestCase::TearDown();
    CaseExplorerHistory().Clear();
  }
};

TEST_F(CaseExplorerTest, OpensOnBusOverTheExampleAndItsFieldPaneChangesTheGridsColumns) {
  window_->OpenCommandLineFile({std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux"});
  ASSERT_NE(GetPowerSystem(), nullptr);
  QAction* command = window_->Command("dxBarLargeButtonModelExplorer");
  ASSERT_TRUE(command);
  command->setEnabled(true);
  command->trigger();
  ASSERT_EQ(CaseExplorerHistory().Explorers().size(), 1u);
  auto* explorer = dynamic_cast<TfrmModelExplorerModel*>(CaseExplorerHistory().Explorers()[0]);
  ASSERT_TRUE(explorer);
  ASSERT_TRUE(explorer->CurrentNode());
  EXPECT_EQ(explorer->CurrentNode()->NodeID, 2);
  // The tab shows the caption of the record window the node opens.
  EXPECT_EQ(explorer->Tabs()->tabText(0).toStdString(), "Bus Records");
  ASSERT_TRUE(explorer->DisplayForm());
  TKyStringGrid* grid = explorer->GetActiveGrid();
  ASSERT_TRUE(grid && grid->Layout());
  EXPECT_EQ(grid->RecordCount(), 14);
  if (const char* folder = std::getenv("KY_FORM_IMAGES"))
    explorer->grab().save(QString::fromUtf8(folder) + "/CaseExplorerIEEE14.png");

  // "Show Number of Objects" from the tree's context menu puts the counts after the names.
  QTreeWidgetItem* buses = explorer->ItemOfNode(FindExplorerNode(2), false);
  ASSERT_TRUE(buses);
  EXPECT_EQ(buses->text(0).toStdString(), "Buses");
  std::unique_ptr<QMenu> menu(explorer->BuildBarsMenu(nullptr));
  QAction* counts = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == "Show Number of Objects") counts = action;
  ASSERT_TRUE(counts);
  counts->trigger();
  EXPECT_EQ(buses->text(0).toStdString(), "Buses (14)");
  counts->trigger();
  EXPECT_EQ(buses->text(0).toStdString(), "Buses");

  // The Fields pane: a field the grid does not show becomes its column and goes again.
  TExplorerFieldPane& pane = *explorer->FieldPane();
  ASSERT_TRUE(pane.Notice()->isHidden());
  QTreeWidgetItem* field = nullptr;
  for (QTreeWidgetItemIterator it(pane.Tree()); *it && !field; ++it)
    if (const auto* node = dynamic_cast<const TSGFieldNodeObject*>(NodeOfItem(*it));
        node && node->FieldType != 0 && node->HasObjects() && IsOutsideKeyGroup(*it) && (*it)->childCount() == 0)
      field = *it;
  ASSERT_TRUE(field);
  const auto fieldType = dynamic_cast<const TSGFieldNodeObject*>(NodeOfItem(field))->FieldType;
  const int columns = grid->Layout()->ColumnCount();
  grid->SetSelection(TKyGridRect{1, 1, 1, 1});
  field->setSelected(true);
  pane.AddClick();
  ASSERT_EQ(grid->Layout()->ColumnCount(), columns + 1);
  const int added = std::max(1, grid->FixedCols());
  EXPECT_EQ(grid->Layout()->GetColumnFieldType(added), fieldType);
  grid->SetSelection(TKyGridRect{added, 1, added, 1});
  pane.RemoveClick();
  EXPECT_EQ(grid->Layout()->ColumnCount(), columns);
  EXPECT_EQ(grid->RecordCount(), 14);

  // The filter bar: a device of a related type (the first with objects) filters the buses.
  ASSERT_TRUE(explorer->FilterKindBox()->isVisibleTo(explorer));
  explorer->FilterKindBox()->setCurrentIndex(1);  // "Device"
  QComboBox* types = explorer->FilterClassBox();
  for (int i = 1; i < types->count() && explorer->FilterObjectsBox()->count() == 0; ++i) {
    types->setCurrentIndex(i);
    explorer->FillFilterObjects();
  }
  ASSERT_GT(explorer->FilterObjectsBox()->count(), 0);
  // Its hint describes the link to the buses, its words wrapped into lines.
  const QString hint = explorer->FilterObjectsBox()->toolTip();
  EXPECT_FALSE(hint.isEmpty());
  if (hint.size() > 90) {
    EXPECT_TRUE(hint.contains('\n')) << hint.toStdString();
  }
  const QString device = explorer->FilterObjectsBox()->itemText(0);
  explorer->ChooseFilterObject(0);
  ASSERT_TRUE(grid->GetFilter());
  EXPECT_GT(grid->RecordCount(), 0);
  EXPECT_EQ(explorer->FilterObjectsBox()->currentText(), device);  // the bar names the device
  explorer->RemoveFilter();
  EXPECT_EQ(grid->RecordCount(), 14);

  // The "Filter" drop-down holds a sub-menu per related type with that type's advanced
  // filters; choosing one filters the buses through it.
  const auto* related = static_cast<const TKyObjectClass*>(types->itemData(types->currentIndex()).value<const void*>());
  ASSERT_TRUE(related);
  TFilter* all = KyFilterList().Add(std::make_unique<TFilter>(related, "All of them"));
  explorer->FillDropDown("Filter");
  QAction* entry = nullptr;
  for (QAction* action : explorer->DropDown("Filter")->menu()->actions())
    if (action->menu() && action->text() == QString::fromStdU16String(related->objectNamePretty()) + " (1)")
      entry = action->menu()->actions().value(0);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->text(), "All of them");
  entry->trigger();
  EXPECT_EQ(grid->GetFilter(), all);
  // The drop-down marks the sub-menu of the present filter's type.
  explorer->FillDropDown("Filter");
  for (QAction* action : explorer->DropDown("Filter")->menu()->actions()) {
    if (!action->menu()) continue;
    EXPECT_EQ(!action->icon().isNull(),
              action->text() == QString::fromStdU16String(related->objectNamePretty()) + " (1)")
        << action->text().toStdString();
  }
  explorer->RemoveFilter();
  KyFilterList().Clear();

  // A Ctrl-click on "Generators" leaves this explorer on "Bus" and opens a second one there.
  QTreeWidgetItem* gens = explorer->ItemOfNode(FindExplorerNode(12), false);
  ASSERT_TRUE(gens);
  explorer->Tree()->scrollToItem(gens);
  QTest::mouseClick(explorer->Tree()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    explorer->Tree()->visualItemRect(gens).center());
  QApplication::processEvents();
  EXPECT_EQ(explorer->CurrentNode()->NodeID, 2);
  ASSERT_EQ(CaseExplorerHistory().Explorers().size(), 2u);
  auto* other = dynamic_cast<TfrmModelExplorerModel*>(CaseExplorerHistory().Explorers()[1]);
  ASSERT_TRUE(other && other->CurrentNode() && other->GetActiveGrid());
  EXPECT_EQ(other->CurrentNode()->NodeID, 12);
  EXPECT_EQ(other->GetActiveGrid()->RecordCount(), 5);
  delete other;
  delete explorer;
}

}  // namespace ky::case_explorer_test
