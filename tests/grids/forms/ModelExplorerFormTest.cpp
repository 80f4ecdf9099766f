// The case explorer on the offscreen platform: it opens at "Bus" for node ID 0 and embeds the
// display's grid, its bars drive the embedded grid, the recent history follows the recent
// number in every explorer, and a Ctrl-click opens a second explorer at that node.
#include "grids/forms/ModelExplorerForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <tuple>

#include "grids/GridTestSupport.h"
#include "grids/forms/ExplorerFieldPane.h"
#include "grids/forms/KyStringGridView.h"
#include "objects/FieldChooserTree.h"
#include "ui/forms/ExplorerTree.h"
#include "ui/forms/FieldChooser.h"
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include "objects/GridLayoutContainer.h"
#include "objects/ExplorerNodeTable.h"
#include "objects/ExplorerNodes.h"
#include "objects/KyGenericDataModel.h"
#include "ui/MessageSink.h"
#include "support/TestMessageSinks.h"

namespace ky::model_explorer_form_test {

using grid_test_support::TGridEnvironment;
using grid_test_support::TGridRecord;

// A model that knows the test's record type.
class TRecordModel : public TKyGenericDataModel {
 public:
  void GetObjectClasses(TKyClassList& list) const override {
    TKyGenericDataModel::GetObjectClasses(list);
    list.push_back(&TGridRecord::StaticClass());
  }
};

class ModelExplorerFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KyExplorerSettings().RecentNumber = 10;
    CaseExplorerHistory().Clear();
    RegisterExplorerFolders();
    auto open = [this](void* owner, TKyGenericDataModel*, void*, TGUINodeObject* node) -> void* {
      ++opened;
      auto grid = grid_test_support::MakeGrid();
      grid->source = {&a_, &b_};
      return new TKySingleStringGridContainerForm(static_cast<QWidget*>(owner), std::move(grid),
                                                  QString::fromStdU16String(node->GetText()));
    };
    for (std::uint8_t id : {2, 3, 4, 5, 6}) RegisterCaseExplorerNode(id, open, &TGridRecord::StaticClass());
  }
  void TearDown() override {
    CaseExplorerHistory().Clear();
    KyExplorerSettings().RecentNumber = 10;
    KyExplorerSettings() = TKyExplorerSettings();
    FreeExplorerRegistries();
  }
  QTreeWidgetItem* ItemOf(TfrmModelExplorerModel& explorer, int id) {
    return explorer.ItemOfNode(FindExplorerNode(static_cast<std::uint8_t>(id)), false);
  }
  TGridEnvironment environment_;
  TGridRecord a_, b_;
  int opened = 0;
  TRecordModel modelObject_;
  TKyGenericDataModel* model_ = &modelObject_;
};

TEST_F(ModelExplorerFormTest, OpensAtBusEmbedsTheGridAndKeepsTheRecentHistory) {
  TfrmModelExplorerModel* explorer = OpenModelExplorer(0, nullptr, model_, nullptr);
  ASSERT_TRUE(explorer);
  ASSERT_TRUE(explorer->DisplayForm());
  EXPECT_EQ(explorer->CurrentNode()->NodeID, 2);
  EXPECT_EQ(explorer->Tabs()->tabText(0).toStdString(), "Buses");
  auto* display = dynamic_cast<TKySingleStringGridContainerForm*>(explorer->DisplayForm());
  ASSERT_TRUE(display);
  EXPECT_EQ(explorer->GetActiveGrid(), &display->Grid());
  EXPECT_FALSE(display->Bar(0)->isVisible());  // the explorer's bars serve it
  EXPECT_EQ(display->Grid().RecordCount(), 2);
  if (const char* folder = std::getenv("KY_FORM_IMAGES"))
    explorer->grab().save(QString::fromUtf8(folder) + "/ModelExplorer.png");

  // Opening again for a node it shows brings the same explorer.
  EXPECT_EQ(OpenModelExplorer(2, nullptr, model_, nullptr), explorer);

  for (int id : {3, 4, 5, 6}) explorer->ShowNode(ItemOf(*explorer, id));
  EXPECT_EQ(CaseExplorerHistory().Count(), 5);
  EXPECT_EQ(explorer->Tabs()->count(), 5);  // the display and four other recent ones
  QTreeWidgetItem* recent = explorer->Tree()->topLevelItem(0);
  EXPECT_EQ(recent->childCount(), 5);

  // Lowering the recent number to 3 rebuilds the branch and the tabs.
  explorer->ChangeRecentNumber("junk");
  EXPECT_EQ(CaseExplorerHistory().Count(), 5);
  explorer->ChangeRecentNumber("3");
  EXPECT_EQ(CaseExplorerHistory().Count(), 3);
  EXPECT_EQ(recent->childCount(), 3);
  EXPECT_EQ(explorer->Tabs()->count(), 3);

  // A recent tab shows its display.
  const QString second = explorer->Tabs()->tabText(1);
  emit explorer->Tabs()->tabBarClicked(1);
  EXPECT_EQ(explorer->Tabs()->tabText(0), second);

  // A Ctrl-click opens a second explorer at that node; this one keeps its display.
  const TGUINodeObject* before = explorer->CurrentNode();
  QTreeWidgetItem* item = ItemOf(*explorer, 3);
  explorer->Tree()->scrollToItem(item);
  const QRect rect = explorer->Tree()->visualItemRect(item);
  QTest::mouseClick(explorer->Tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
  QApplication::processEvents();
  EXPECT_EQ(explorer->CurrentNode(), before);
  ASSERT_EQ(CaseExplorerHistory().Explorers().size(), 2u);
  auto* other = dynamic_cast<TfrmModelExplorerModel*>(CaseExplorerHistory().Explorers()[1]);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->CurrentNode()->NodeID, 3);
  delete other;
  delete explorer;
  EXPECT_TRUE(CaseExplorerHistory().Explorers().empty());
}

// The explorer's bars, which serve its display, dock where their grips are dragged on the
// display's page: the toolbar at the page's bottom, the filter bar at the top or the bottom
// only; the explorer's window class keeps the places while the program runs.
TEST_F(ModelExplorerFormTest, TheBarsOfTheExplorerDockWhereTheirGripsAreDragged) {
  KyContainerFormDefaults().Clear();
  TfrmModelExplorerModel* explorer = OpenModelExplorer(0, nullptr, model_, nullptr);
  ASSERT_TRUE(explorer && explorer->DisplayForm());
  explorer->show();
  QApplication::processEvents();
  QWidget* page = explorer->DisplayForm()->parentWidget();
  ASSERT_NE(page, nullptr);
  const auto drag = [&](int bar, QPoint onPage) {
    QWidget* grip = explorer->Bar(bar)->findChild<QWidget*>(QStringLiteral("BarGrip"));
    ASSERT_NE(grip, nullptr);
    ASSERT_TRUE(grip->isVisible()) << bar;
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, grip->mapFromGlobal(page->mapToGlobal(onPage)));
    QApplication::processEvents();
  };
  drag(0, QPoint(page->width() / 2, page->height() - 3));
  EXPECT_EQ(explorer->BarStyle(0), 4);
  drag(2, QPoint(3, page->height() - 12));  // let go at the left edge, low down: the bottom
  EXPECT_EQ(explorer->BarStyle(2), 4);
  EXPECT_FALSE(explorer->Bar(0)->isWindow());
  if (const char* folder = std::getenv("KY_FORM_IMAGES"))
    explorer->grab().save(QString::fromUtf8(folder) + "/ModelExplorerBarsDragged.png");
  const std::string key = explorer->LayoutKey();
  delete explorer;
  EXPECT_EQ(KyContainerFormDefaults().StylesAtCreation(key, {2, 4, 2}).Toolbar, 4);
  KyContainerFormDefaults().Clear();
}

// A display freed by something other than the explorer takes the explorer's active grid
// with it: the bars and the Fields pane never reach a freed grid.
TEST_F(ModelExplorerFormTest, ADisplayThatGoesByItselfLeavesNoActiveGridBehind) {
  TfrmModelExplorerModel explorer(nullptr, model_, nullptr, 2, nullptr, false);
  ASSERT_TRUE(explorer.DisplayForm());
  ASSERT_TRUE(explorer.GetActiveGrid());
  delete explorer.DisplayForm();
  EXPECT_EQ(explorer.DisplayForm(), nullptr);
  EXPECT_EQ(explorer.GetActiveGrid(), nullptr);
  explorer.UpdateToolbar();
  // Its entry opens it again.
  explorer.ShowNode(ItemOf(explorer, 2));
  ASSERT_TRUE(explorer.DisplayForm());
  EXPECT_TRUE(explorer.GetActiveGrid());
}

TEST_F(ModelExplorerFormTest, TheFieldPaneAddsAndRemovesColumnsAndGreysTheShownFields) {
  TfrmModelExplorerModel explorer(nullptr, model_, nullptr, 2, nullptr, false);
  explorer.show();
  auto* display = dynamic_cast<TKySingleStringGridContainerForm*>(explorer.DisplayForm());
  ASSERT_TRUE(display);
  TKyStringGrid& grid = display->Grid();
  TExplorerFieldPane& pane = *explorer.FieldPane();
  EXPECT_TRUE(pane.Notice()->isHidden());
  auto itemOf = [&](std::uint16_t fieldType) -> QTreeWidgetItem* {
    for (QTreeWidgetItemIterator it(pane.Tree()); *it; ++it)
      if (const auto* node = dynamic_cast<const TSGFieldNodeObject*>(NodeOfItem(*it));
          node && node->FieldType == fieldType && IsOutsideKeyGroup(*it))
        return *it;
    return nullptr;
  };
  auto shown = [](const QTreeWidgetItem* item) { return !NodeOfItem(item)->HasObjects(); };
  QTreeWidgetItem* kv = itemOf(grid_test_support::kKV);
  QTreeWidgetItem* text = itemOf(grid_test_support::kText);
  ASSERT_TRUE(kv && text);
  EXPECT_FALSE(shown(kv));
  EXPECT_TRUE(shown(text));

  const int columns = grid.Layout()->ColumnCount();
  grid.SetSelection(TKyGridRect{1, 1, 1, 1});
  kv->setSelected(true);
  pane.AddClick();
  ASSERT_EQ(grid.Layout()->ColumnCount(), columns + 1);
  EXPECT_EQ(grid.Layout()->GetColumnFieldType(1), grid_test_support::kKV);
  EXPECT_TRUE(shown(itemOf(grid_test_support::kKV)));
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
    explorer.Panes()->setCurrentIndex(1);
    explorer.grab().save(QString::fromUtf8(folder) + "/ExplorerFieldPane.png");
  }

  grid.SetSelection(TKyGridRect{1, 1, 1, 1});
  pane.RemoveClick();
  EXPECT_EQ(grid.Layout()->ColumnCount(), columns);
  QTreeWidgetItem* removed = itemOf(grid_test_support::kKV);
  EXPECT_FALSE(shown(removed));
  EXPECT_TRUE(removed->isSelected());  // the removed field is selected in the tree

  // Dragged from the tree onto the grid's header, the selected field becomes a column where
  // it drops.
  const QModelIndexList picked = pane.Tree()->selectionModel()->selectedIndexes();
  std::unique_ptr<QMimeData> dragged(pane.Tree()->model()->mimeData(picked));
  ASSERT_NE(dragged, nullptr);
  auto* header = static_cast<TKyGridHeaderView*>(display->View().horizontalHeader());
  header->DropFields(header->sectionViewportPosition(1) + 3, *dragged);
  ASSERT_EQ(grid.Layout()->ColumnCount(), columns + 1);
  EXPECT_EQ(grid.Layout()->GetColumnFieldType(1), grid_test_support::kKV);
  grid.SetSelection(TKyGridRect{1, 1, 1, 1});
  pane.RemoveClick();

  // Without a grid the notice shows.
  explorer.SetActiveGrid(nullptr);
  EXPECT_FALSE(pane.Notice()->isHidden());
  EXPECT_EQ(pane.Tree()->topLevelItemCount(), 0);
}

// A header column dragged out of the grid with Ctrl: dropped on the field pane the grid's
// selected columns go (the dragged one alone when the selection does not hold it) and their
// fields lose the grey; dropped back on the header the column moves; a fixed column set, a
// row-header column and a header that is gone drag nothing.
TEST_F(ModelExplorerFormTest, ColumnsDraggedOutOfTheHeaderOntoTheFieldPaneAreRemoved) {
  TfrmModelExplorerModel explorer(nullptr, model_, nullptr, 2, nullptr, false);
  explorer.show();
  auto* display = dynamic_cast<TKySingleStringGridContainerForm*>(explorer.DisplayForm());
  ASSERT_TRUE(display);
  TKyStringGrid& grid = display->Grid();
  TExplorerFieldPane& pane = *explorer.FieldPane();
  auto* header = static_cast<TKyGridHeaderView*>(display->View().horizontalHeader());
  auto fields = [&] {
    std::vector<std::uint16_t> shown;
    for (int col = 1; col < grid.Layout()->ColumnCount(); ++col) shown.push_back(grid.Layout()->GetColumnFieldType(col));
    return shown;
  };
  // As a drag does: the target takes the drag when it enters, then the drop.
  auto dropOn = [](QWidget* target, const QMimeData& data, QPoint at = QPoint(10, 10)) {
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  };
  auto ctrlPress = [&](int col) {
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, 5);
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
  };
  using grid_test_support::kInteger;
  using grid_test_support::kReal;
  using grid_test_support::kText;
  ASSERT_EQ(fields(), (std::vector<std::uint16_t>{kInteger, kText, kReal}));

  // The press selects the column it is on; the drop on the tree removes it.
  grid.SetSelection(TKyGridRect{1, 1, 1, 1});
  ctrlPress(2);
  EXPECT_EQ(grid.Selection().Left, 2);
  EXPECT_EQ(grid.Selection().Right, 2);
  std::unique_ptr<QMimeData> dragged(header->StartColumnDrag(2));
  ASSERT_NE(dragged, nullptr);
  EXPECT_TRUE(dropOn(pane.Tree()->viewport(), *dragged));
  EXPECT_EQ(fields(), (std::vector<std::uint16_t>{kInteger, kReal}));
  EXPECT_TRUE(grid.Layout()->Customized());
  EXPECT_EQ(grid.DragColumn, -1);

  // Dropped back on its own header the column moves to where it drops: here past the end.
  dragged.reset(header->StartColumnDrag(1));
  EXPECT_TRUE(dropOn(header->viewport(), *dragged,
                     QPoint(header->sectionViewportPosition(2) + header->sectionSize(2) + 4, 5)));
  EXPECT_EQ(fields(), (std::vector<std::uint16_t>{kReal, kInteger}));

  // A selection of two columns holding the dragged one goes as a whole; one not holding it
  // stays and only the dragged column goes.
  grid.AddFieldsAtColumn({{kText, 0}}, 3);
  grid.RefreshDisplay();
  grid.SetSelection(TKyGridRect{1, 1, 2, 1});
  dragged.reset(header->StartColumnDrag(2));
  EXPECT_TRUE(pane.DropGridColumns(*dragged));
  EXPECT_EQ(fields(), (std::vector<std::uint16_t>{kText}));
  grid.AddFieldsAtColumn({{kReal, 0}}, 2);
  grid.RefreshDisplay();
  grid.SetSelection(TKyGridRect{1, 1, 1, 1});
  dragged.reset(header->StartColumnDrag(2));
  EXPECT_TRUE(pane.DropGridColumns(*dragged));
  EXPECT_EQ(fields(), (std::vector<std::uint16_t>{kText}));

  // Nothing to drag: the row-header column, a fixed column set; and data naming no header.
  EXPECT_EQ(header->StartColumnDrag(0), nullptr);
  grid.ColumnEditMode = 2;
  EXPECT_EQ(header->StartColumnDrag(1), nullptr);
  grid.ColumnEditMode = 0;
  QMimeData stale;
  stale.setData(QString::fromLatin1(KyGridColumnDragMimeType), "12345");
  EXPECT_FALSE(pane.DropGridColumns(stale));
  EXPECT_FALSE(dropOn(pane.Tree()->viewport(), stale));
  EXPECT_EQ(fields(), (std::vector<std::uint16_t>{kText}));
}

// "Frozen Columns" runs from one past the row-header column to the last but one column and
// fixes that many columns in the grid and its layout; "Reset to Factory Defaults" brings the
// default columns back only after a Yes.
TEST_F(ModelExplorerFormTest, TheFieldPaneFreezesColumnsAndResetsToTheDefaultsAfterAYes) {
  test::TQueuedAnswerSink sink;
  IKyMessageSink* former = SetKyMessageSink(&sink);
  TfrmModelExplorerModel explorer(nullptr, model_, nullptr, 2, nullptr, false);
  explorer.show();
  TKyStringGrid* grid = explorer.GetActiveGrid();
  ASSERT_TRUE(grid && grid->Layout());
  TExplorerFieldPane& pane = *explorer.FieldPane();
  const int columns = grid->Layout()->ColumnCount();
  ASSERT_GE(grid->ColCount(), 3);
  EXPECT_EQ(pane.FrozenColumns()->minimum(), 1);
  EXPECT_EQ(pane.FrozenColumns()->maximum(), grid->ColCount() - 1);
  EXPECT_EQ(pane.FrozenColumns()->value(), grid->FixedCols());
  pane.FrozenColumns()->setValue(2);
  EXPECT_EQ(grid->FixedCols(), 2);
  EXPECT_EQ(grid->Layout()->FrozenColumns(), 2);

  grid->SetSelection(TKyGridRect{1, 1, 2, 1});
  pane.RemoveClick();
  ASSERT_LT(grid->Layout()->ColumnCount(), columns);
  EXPECT_TRUE(grid->Layout()->Customized());
  const int removed = grid->Layout()->ColumnCount();
  for (const int answer : {KyResultNo, KyResultCancel}) {
    sink.answers = {answer};
    pane.ResetFactoryClick();
    EXPECT_EQ(grid->Layout()->ColumnCount(), removed);
  }
  sink.answers = {KyResultYes};
  pane.ResetFactoryClick();
  EXPECT_EQ(sink.boxes.size(), 3u);
  EXPECT_EQ(grid->Layout()->ColumnCount(), columns);
  EXPECT_FALSE(grid->Layout()->Customized());
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(pane.FrozenColumns()->value(), 1);
  SetKyMessageSink(former);
}

// The explorer's items of the bars' context menu, by text.
QAction* MenuItem(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions())
    if (action->text() == text || (text.endsWith('(') && action->text().endsWith(")") &&
                                   action->text().contains(text.chopped(1))))
      return action;
  return nullptr;
}

// A user who answers the input boxes from a queue.
class TInputAnswers : public test::TQueuedAnswerSink {
 public:
  std::optional<std::string> InputString(const WideString&, const WideString&, const std::string& initial) override {
    initials.push_back(initial);
    if (inputs.empty()) return std::nullopt;
    std::string text = inputs.front();
    inputs.pop_front();
    return text;
  }
  std::deque<std::string> inputs;
  std::vector<std::string> initials;
};

TEST_F(ModelExplorerFormTest, TheContextMenuChangesTheRecentNumberFromItsPresentValue) {
  TInputAnswers sink;
  IKyMessageSink* former = SetKyMessageSink(&sink);
  TfrmModelExplorerModel explorer(nullptr, model_, nullptr, 2, nullptr, false);
  for (int id : {3, 4, 5}) explorer.ShowNode(ItemOf(explorer, id));
  std::unique_ptr<QMenu> menu(explorer.BuildBarsMenu(nullptr));
  QAction* recent = nullptr;
  for (QAction* action : menu->actions())
    if (action->text().endsWith("10)")) recent = action;
  ASSERT_TRUE(recent);
  sink.inputs = {"x2"};
  recent->trigger();  // no whole number: nothing changes
  EXPECT_EQ(KyExplorerSettings().RecentNumber, 10);
  sink.inputs = {" 2 "};
  recent->trigger();
  EXPECT_EQ(sink.initials, (std::vector<std::string>{"10", "10"}));
  EXPECT_EQ(KyExplorerSettings().RecentNumber, 2);
  EXPECT_EQ(CaseExplorerHistory().Count(), 2);
  EXPECT_EQ(explorer.Tree()->topLevelItem(0)->childCount(), 2);
  recent->trigger();  // cancelled: the present number stays
  EXPECT_EQ(KyExplorerSettings().RecentNumber, 2);
  SetKyMessageSink(former);
}

// "Remove User-Defined Case Info" acts only over a user-defined display; it goes from every
// explorer, and an explorer showing it closes that display (its grid works on the display's
// layout) and shows the most recent remaining entry.
TEST_F(ModelExplorerFormTest, RemovingAShownUserDefinedDisplayClosesItAndShowsTheMostRecentEntry) {
  IKyDisplayNotices* former = KyDisplayNotices();
  InstallGridContainerNotices();
  KyUserDefinedDisplays().SetOpenProc([](void* owner, TKyGenericDataModel*, void*, TGUINodeObject* node) -> void* {
    auto grid = grid_test_support::MakeGrid(std::vector<std::pair<std::uint16_t, int>>{{grid_test_support::kText, 0}},
                                            dynamic_cast<TKyStringGridCust*>(node->LinkedObject));
    return new TKySingleStringGridContainerForm(static_cast<QWidget*>(owner), std::move(grid), "Heavy");
  });
  TKyStringGridCustUserDefined* display = grid_test_support::UserDefinedDisplay("Heavy", &TGridRecord::StaticClass());
  ASSERT_TRUE(display);
  TfrmModelExplorerModel second(nullptr, model_, nullptr, 3, nullptr, false);
  TfrmModelExplorerModel first(nullptr, model_, nullptr, 2, nullptr, false);
  KyDisplayNotices()->RebuildUserDefinedBranches();
  auto userDefinedItem = [](TfrmModelExplorerModel& explorer) -> QTreeWidgetItem* {
    QTreeWidgetItem* root = explorer.Tree()->topLevelItem(explorer.Tree()->topLevelItemCount() - 1);
    for (QTreeWidgetItemIterator it(root); *it; ++it)
      if (const auto* node = dynamic_cast<const TGUINodeObject*>(NodeOfItem(*it)); node && node->NodeID == 248)
        return *it;
    return nullptr;
  };
  QTreeWidgetItem* item = userDefinedItem(first);
  ASSERT_TRUE(item);
  first.ShowNode(item);
  ASSERT_TRUE(first.DisplayForm());
  EXPECT_EQ(first.CurrentNode()->NodeID, 248);

  first.SetPopupItem(ItemOf(first, 2));
  std::unique_ptr<QMenu> menu(first.BuildBarsMenu(nullptr));
  QAction* remove = MenuItem(*menu, "Remove User-Defined Case Info");
  ASSERT_TRUE(remove);
  EXPECT_FALSE(remove->isEnabled());
  // A bar's own context menu stands over no entry, whatever the tree's last one was over.
  first.SetPopupItem(userDefinedItem(first));
  first.show();
  QContextMenuEvent onBar(QContextMenuEvent::Mouse, QPoint(2, 2), first.Bar(0)->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(first.Bar(0), &onBar);
  auto* popped = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(popped);
  remove = MenuItem(*popped, "Remove User-Defined Case Info");
  ASSERT_TRUE(remove);
  EXPECT_FALSE(remove->isEnabled());
  popped->close();
  first.SetPopupItem(userDefinedItem(first));
  menu.reset(first.BuildBarsMenu(nullptr));
  remove = MenuItem(*menu, "Remove User-Defined Case Info");
  ASSERT_TRUE(remove && remove->isEnabled());
  remove->trigger();
  EXPECT_FALSE(userDefinedItem(first));
  EXPECT_FALSE(userDefinedItem(second));
  EXPECT_EQ(KyUserDefinedDisplays().UserDefinedCount(), 0);
  ASSERT_TRUE(first.CurrentNode());
  EXPECT_EQ(first.CurrentNode()->NodeID, 2);  // the most recent entry left
  EXPECT_EQ(second.CurrentNode()->NodeID, 2);
  auto* shown = dynamic_cast<TKySingleStringGridContainerForm*>(first.DisplayForm());
  ASSERT_TRUE(shown);
  // (The removed display is freed: a new layout may take its address, so its name tells it.)
  ASSERT_TRUE(shown->Grid().Layout());
  EXPECT_NE(shown->Grid().Layout()->Name(), "Heavy");

  // A display shown while a folder is current goes too, even with no entry left to show.
  ASSERT_TRUE(grid_test_support::UserDefinedDisplay("Light", &TGridRecord::StaticClass()));
  KyDisplayNotices()->RebuildUserDefinedBranches();
  first.ShowNode(userDefinedItem(first));
  first.ChangeRecentNumber("1");
  first.ShowNode(ItemOf(first, 1));  // the "Network" folder: the display stays
  ASSERT_TRUE(first.DisplayForm());
  ASSERT_EQ(first.CurrentNode()->NodeID, 1);
  first.SetPopupItem(userDefinedItem(first));
  menu.reset(first.BuildBarsMenu(nullptr));
  MenuItem(*menu, "Remove User-Defined Case Info")->trigger();
  EXPECT_EQ(CaseExplorerHistory().Count(), 0);
  EXPECT_FALSE(first.DisplayForm());
  EXPECT_EQ(first.CurrentNode()->NodeID, 1);
  KyUserDefinedDisplays().SetOpenProc({});
  SetKyDisplayNotices(former);
}

// "Fields Pane Location" puts the Fields pane beside Explore as a tab, at the window's right
// side or at its left beside Explore; the next explorer opens with the pane where it was put.
TEST_F(ModelExplorerFormTest, TheFieldsPaneStandsWhereItWasPutAndTheNextExplorerOpensSo) {
  {
    TfrmModelExplorerModel explorer(nullptr, model_, nullptr, 2, nullptr, false);
    explorer.show();
    std::unique_ptr<QMenu> menu(explorer.BuildBarsMenu(nullptr));
    QAction* location = MenuItem(*menu, "Fields Pane Location");
    ASSERT_TRUE(location && location->menu());
    QSplitter* splitter = explorer.Splitter();
    for (const auto& [text, at, index] : {std::tuple{"Right Side", 1, -1}, std::tuple{"Left Side", 2, 1}}) {
      QAction* choice = MenuItem(*location->menu(), text);
      ASSERT_TRUE(choice) << text;
      choice->trigger();
      EXPECT_EQ(explorer.GetFieldsPaneLocation(), at) << text;
      EXPECT_EQ(explorer.Panes()->count(), 1) << text;  // Explore alone
      EXPECT_EQ(splitter->indexOf(explorer.FieldsBox()), index < 0 ? splitter->count() - 1 : index) << text;
      EXPECT_TRUE(explorer.FieldPane()->isVisible()) << text;
    }
    if (const char* folder = std::getenv("KY_FORM_IMAGES"))
      explorer.grab().save(QString::fromUtf8(folder) + "/ExplorerFieldsLeftSide.png");
  }
  TfrmModelExplorerModel next(nullptr, model_, nullptr, 2, nullptr, false);
  EXPECT_EQ(next.GetFieldsPaneLocation(), 2);
  EXPECT_EQ(next.Splitter()->indexOf(next.FieldsBox()), 1);
  next.SetFieldsPaneLocation(0);
  EXPECT_EQ(next.Panes()->count(), 2);
  EXPECT_EQ(KyExplorerSettings().FieldsPaneLocation, 0);
}

// A pane auto-hidden as the settings say (at location 0 either flag hides the container of
// both) leaves a tab of its name at the edge where it stood: the tab slides the pane out over
// the display with the focus in it, the focus leaving slides it back, and its Auto Hide
// button docks it; the locations move docked panes only, and the settings follow what the
// user does.
TEST_F(ModelExplorerFormTest, AutoHiddenPanesSlideOutFromTheirTabsAndBackWhenTheFocusLeaves) {
  const struct {
    int location;
    bool hideExplore, hideFields;
    bool exploreHidden, fieldsHidden;
    const char* fieldsEdge;
  } rows[] = {{0, false, true, true, true, "LeftPaneButtons"},
              {1, true, false, true, false, "RightPaneButtons"},
              {1, false, true, false, true, "RightPaneButtons"},
              {2, false, true, false, true, "LeftPaneButtons"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.location * 10 + row.hideExplore * 2 + row.hideFields);
    TKyExplorerSettings& settings = KyExplorerSettings();
    settings.FieldsPaneLocation = row.location;
    settings.HideExplorePane = row.hideExplore;
    settings.HideFieldsPane = row.hideFields;
    TfrmModelExplorerModel explorer(nullptr, model_, nullptr, 2, nullptr, false);
    explorer.show();
    QApplication::processEvents();
    EXPECT_EQ(explorer.PaneHidden(0), row.exploreHidden);
    EXPECT_EQ(explorer.PaneHidden(1), row.fieldsHidden);
    EXPECT_EQ(explorer.PaneBackButton(0)->isVisible(), row.exploreHidden);
    EXPECT_EQ(explorer.PaneBackButton(1)->isVisible(), row.fieldsHidden);
    EXPECT_EQ(explorer.PaneBackButton(1)->parentWidget()->objectName(), row.fieldsEdge);
    const auto movable = [&explorer] {
      std::unique_ptr<QMenu> menu(explorer.BuildBarsMenu(nullptr));
      QAction* location = MenuItem(*menu, "Fields Pane Location");
      return location && location->menu() && MenuItem(*location->menu(), "Right Side")->isEnabled();
    };
    EXPECT_FALSE(movable());
    if (row.location == 2 && std::getenv("KY_FORM_IMAGES"))
      explorer.grab().save(QString::fromUtf8(std::getenv("KY_FORM_IMAGES")) + "/ExplorerFieldsPaneHidden.png");
    explorer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&explorer));
    for (int pane : {0, 1}) {
      if (!explorer.PaneBackButton(pane)->isVisible()) continue;
      // Out over the display, the display keeping its width.
      const int displayWidth = explorer.Splitter()->widget(explorer.Splitter()->count() - 1)->width();
      explorer.PaneBackButton(pane)->click();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer.Sliding(); }, 2000));
      EXPECT_TRUE(explorer.PaneSlidOut(pane));
      EXPECT_TRUE(explorer.PaneHidden(pane)) << "still auto-hidden";
      QTabWidget* box = pane == 0 ? explorer.Panes() : (row.location == 0 ? explorer.Panes() : explorer.FieldsBox());
      EXPECT_GT(box->width(), 100);
      EXPECT_TRUE(box->isAncestorOf(QApplication::focusWidget())) << "the focus goes in";
      EXPECT_EQ(explorer.Splitter()->indexOf(box), -1) << "over the display, not beside it";
      EXPECT_EQ(explorer.Splitter()->widget(explorer.Splitter()->count() - 1)->width(), displayWidth);
      if (row.location == 1 && std::getenv("KY_FORM_IMAGES"))
        explorer.grab().save(QString::fromUtf8(std::getenv("KY_FORM_IMAGES")) + "/ExplorerPaneSlidOut.png");
      // The focus elsewhere in the window: back at the edge.
      explorer.Tabs()->setFocus(Qt::MouseFocusReason);
      EXPECT_FALSE(explorer.PaneSlidOut(pane));
      EXPECT_TRUE(box->isHidden());
      // Out again, and docked by its Auto Hide button.
      explorer.PaneBackButton(pane)->click();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer.Sliding(); }, 2000));
      explorer.AutoHideButton(pane)->click();
      EXPECT_FALSE(explorer.PaneHidden(pane));
      EXPECT_NE(explorer.Splitter()->indexOf(box), -1);
    }
    EXPECT_FALSE(explorer.PaneHidden(0));
    EXPECT_FALSE(explorer.PaneHidden(1));
    EXPECT_FALSE(explorer.PaneBackButton(0)->parentWidget()->isVisible());
    EXPECT_FALSE(settings.HideExplorePane || settings.HideFieldsPane);
    EXPECT_TRUE(movable());
    // The pane's own Auto Hide button: the next explorer opens with the pane auto-hidden.
    explorer.AutoHideButton(0)->click();
    EXPECT_TRUE(settings.HideExplorePane);
    EXPECT_EQ(settings.HideFieldsPane, row.location == 0);
  }
}

// The panes open at the stored widths, a moved splitter stores them, and the next explorer
// opens with them; the bars and panes take the explorer style, which a colour scheme resets.
TEST_F(ModelExplorerFormTest, ThePanesOpenAtTheirStoredWidthsAndTheStyleFollowsTheScheme) {
  TKyExplorerSettings& settings = KyExplorerSettings();
  settings.FieldsPaneLocation = 1;
  settings.WidthExplorePane = 200;
  settings.WidthFieldsPane = 300;
  settings.ExplorerStyle = 0;
  {
    TfrmModelExplorerModel explorer(nullptr, model_, nullptr, 2, nullptr, false);
    explorer.show();  // at the class's remembered place
    explorer.resize(1300, 600);
    QApplication::processEvents();
    EXPECT_EQ(explorer.Panes()->width(), 200);
    EXPECT_EQ(explorer.FieldsBox()->width(), 300);
    QSplitter* splitter = explorer.Splitter();
    QList<int> sizes = splitter->sizes();
    sizes[0] += 40;
    sizes[1] -= 40;
    splitter->setSizes(sizes);
    emit splitter->splitterMoved(sizes[0], 1);
    EXPECT_EQ(settings.WidthExplorePane, 240);
    EXPECT_EQ(settings.WidthFieldsPane, 300);
    EXPECT_FALSE(explorer.Panes()->documentMode());
    SetAllExplorersStyle();
    EXPECT_EQ(settings.ExplorerStyle, 4);
    EXPECT_TRUE(explorer.Panes()->documentMode());
    QApplication::processEvents();
    EXPECT_EQ(explorer.Panes()->width(), 240);  // the panes keep their widths
  }
  TfrmModelExplorerModel next(nullptr, model_, nullptr, 2, nullptr, false);
  next.show();
  next.resize(1300, 600);
  QApplication::processEvents();
  EXPECT_EQ(next.Panes()->width(), 240);
  EXPECT_EQ(next.FieldsBox()->width(), 300);
}

// Asking for a display an open explorer shows: the open one comes to the front (the start
// value), another explorer always opens, or the user is asked.
TEST_F(ModelExplorerFormTest, TheSecondExplorerChoiceDecidesWhetherAShownDisplayOpensAnother) {
  test::TQueuedAnswerSink sink;
  IKyMessageSink* former = SetKyMessageSink(&sink);
  EXPECT_EQ(KyExplorerSettings().OpenSecondExplorer, 1);
  const struct {
    int choice;
    int answer;
    bool another;
  } rows[] = {{1, KyResultYes, false}, {0, KyResultNo, true}, {2, KyResultYes, true}, {2, KyResultNo, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.choice * 10 + row.answer);
    KyExplorerSettings().OpenSecondExplorer = 1;
    TfrmModelExplorerModel* first = OpenModelExplorer(3, nullptr, model_, nullptr);
    ASSERT_NE(first, nullptr);
    KyExplorerSettings().OpenSecondExplorer = row.choice;
    sink.boxes.clear();
    sink.answers = {row.answer};
    TfrmModelExplorerModel* second = OpenModelExplorer(3, nullptr, model_, nullptr);
    EXPECT_EQ(second != first, row.another);
    EXPECT_EQ(sink.boxes.size(), row.choice == 2 ? 1u : 0u);
    EXPECT_EQ(second->CurrentNode(), first->CurrentNode());
    if (second != first) delete second;
    delete first;
  }
  KyExplorerSettings().OpenSecondExplorer = 1;
  SetKyMessageSink(former);
}

// A recent tab's close button drops its entry; the first tab's drops the shown display's
// entry and shows the entry that was second; a single page has no close button.
TEST_F(ModelExplorerFormTest, ClosingARecentTabDropsItsEntryAndTheFirstShowsTheNextOne) {
  TfrmModelExplorerModel explorer(nullptr, model_, nullptr, 2, nullptr, false);
  explorer.show();
  for (int id : {3, 4, 5}) explorer.ShowNode(ItemOf(explorer, id));
  auto ids = [] {
    std::vector<int> out;
    for (const TGUINodeObject* entry : CaseExplorerHistory().Entries()) out.push_back(entry->NodeID);
    return out;
  };
  ASSERT_EQ(ids(), (std::vector<int>{5, 4, 3, 2}));
  ASSERT_EQ(explorer.Tabs()->count(), 4);
  explorer.CloseRecentTab(2);  // the page of node 3
  EXPECT_EQ(ids(), (std::vector<int>{5, 4, 2}));
  EXPECT_EQ(explorer.Tabs()->count(), 3);
  explorer.CloseRecentTab(0);
  EXPECT_EQ(ids(), (std::vector<int>{4, 2}));
  EXPECT_EQ(explorer.CurrentNode()->NodeID, 4);
  EXPECT_EQ(explorer.Tabs()->count(), 2);
  explorer.CloseRecentTab(1);
  EXPECT_EQ(ids(), (std::vector<int>{4}));
  ASSERT_EQ(explorer.Tabs()->count(), 1);
  for (const auto side : {QTabBar::LeftSide, QTabBar::RightSide}) {
    if (QWidget* button = explorer.Tabs()->tabButton(0, side)) {
      EXPECT_FALSE(button->isVisible());
    }
  }
  explorer.CloseRecentTab(0);  // nothing to close
  EXPECT_EQ(ids(), (std::vector<int>{4}));
  // The shown display's entry already gone (closed in another explorer): the first tab's
  // close drops no other entry and shows the most recent one.
  for (int id : {3, 5}) explorer.ShowNode(ItemOf(explorer, id));
  ASSERT_EQ(ids(), (std::vector<int>{5, 3, 4}));
  CaseExplorerHistory().DeleteEntry(explorer.CurrentNode());
  explorer.RebuildRecent();
  explorer.CloseRecentTab(0);
  EXPECT_EQ(ids(), (std::vector<int>{3, 4}));
  EXPECT_EQ(explorer.CurrentNode()->NodeID, 3);
}

// The recent history is one for every explorer of the kind: a tab closed in one explorer
// leaves the others' tabs and "Recent" branches too.
TEST_F(ModelExplorerFormTest, ARecentTabClosedInOneExplorerLeavesEveryExplorer) {
  TfrmModelExplorerModel first(nullptr, model_, nullptr, 2, nullptr, false);
  for (int id : {3, 4}) first.ShowNode(ItemOf(first, id));
  TfrmModelExplorerModel second(nullptr, model_, nullptr, 5, nullptr, false);
  ASSERT_EQ(CaseExplorerHistory().Count(), 4);
  ASSERT_EQ(second.Tabs()->count(), 4);
  for (const int tab : {1, 0}) {
    const int entries = CaseExplorerHistory().Count();
    first.CloseRecentTab(tab);
    ASSERT_EQ(CaseExplorerHistory().Count(), entries - 1) << tab;
    EXPECT_EQ(second.Tree()->topLevelItem(0)->childCount(), entries - 1) << tab;
    const std::vector<TGUINodeObject*> now = CaseExplorerHistory().Entries();
    const auto others = std::count_if(now.begin(), now.end(), [&](const auto* e) { return e != second.CurrentNode(); });
    EXPECT_EQ(second.Tabs()->count(), 1 + others) << tab;  // its display, then the other entries
  }
}

TEST_F(ModelExplorerFormTest, InAutomationModeNoExplorerAppears) {
  RemotixServerMode.store(true);
  EXPECT_EQ(OpenModelExplorer(0, nullptr, model_, nullptr), nullptr);
  RemotixServerMode.store(false);
  EXPECT_TRUE(CaseExplorerHistory().Explorers().empty());
}

// The session's first explorer opens at 80 % by 70 % of the desktop (at most 1000 by 700);
// the next one at the size the last one was closed with.
TEST_F(ModelExplorerFormTest, AnExplorerOpensAtTheDesktopShareThenAtTheLastClosedSize) {
  const TKyExplorerSettings kept = KyExplorerSettings();
  KyExplorerSettings().Width = KyExplorerSettings().Height = 0;
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  {
    TfrmModelExplorerModel first(nullptr, model_, nullptr, 2, nullptr, false);
    EXPECT_EQ(first.width(), std::min(qRound(0.8 * desktop.width()), 1000));
    EXPECT_EQ(first.height(), std::min(qRound(0.7 * desktop.height()), 700));
    first.resize(520, 380);
  }
  TfrmModelExplorerModel next(nullptr, model_, nullptr, 2, nullptr, false);
  EXPECT_EQ(next.size(), QSize(520, 380));
  KyExplorerSettings() = kept;
}

TEST_F(ModelExplorerFormTest, WithRecentNumberZeroTheHistoryStaysEmpty) {
  KyExplorerSettings().RecentNumber = 0;
  TfrmModelExplorerModel explorer(nullptr, model_, nullptr, 2, nullptr, false);
  explorer.ShowNode(ItemOf(explorer, 3));
  EXPECT_EQ(CaseExplorerHistory().Count(), 0);
  EXPECT_EQ(explorer.Tabs()->count(), 1);
  EXPECT_EQ(explorer.Tree()->topLevelItem(0)->childCount(), 0);
  ASSERT_TRUE(explorer.CurrentNode());
  EXPECT_EQ(explorer.CurrentNode()->NodeID, 3);
}

TEST_F(ModelExplorerFormTest, AUserDefinedDisplayAddedOrRemovedShowsInEveryExplorer) {
  IKyDisplayNotices* former = KyDisplayNotices();
  InstallGridContainerNotices();
  TfrmModelExplorerModel first(nullptr, model_, nullptr, 2, nullptr, false);
  TfrmModelExplorerModel second(nullptr, model_, nullptr, 3, nullptr, false);
  auto userDefinedCount = [](TfrmModelExplorerModel& explorer) {
    QTreeWidgetItem* root = explorer.Tree()->topLevelItem(explorer.Tree()->topLevelItemCount() - 1);
    int count = 0;
    for (QTreeWidgetItemIterator it(root); *it; ++it) count += (*it != root && (*it)->childCount() == 0) ? 1 : 0;
    return count;
  };
  EXPECT_EQ(userDefinedCount(first), 0);
  TKyStringGridCustUserDefined* display = grid_test_support::UserDefinedDisplay("Heavy", &TGridRecord::StaticClass());
  ASSERT_TRUE(display);
  KyDisplayNotices()->RebuildUserDefinedBranches();
  EXPECT_EQ(userDefinedCount(first), 1);
  EXPECT_EQ(userDefinedCount(second), 1);
  ASSERT_TRUE(KyUserDefinedDisplays().RemoveUserDefinedDisplay(display));
  EXPECT_EQ(userDefinedCount(first), 0);
  EXPECT_EQ(userDefinedCount(second), 0);
  SetKyDisplayNotices(former);
}

}  // namespace ky::model_explorer_form_test
