// The grid windows on the offscreen platform: the toolbar follows the active grid, the zoom
// box applies its text, two windows of one class share their bar layout, a window nested in
// another has no bars and drives the host's (a dialog it owns has its own), and every open window is refreshed by
// NotifyAllForms.
#include "grids/forms/GridContainerForms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QApplication>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

#include "grids/GridTestSupport.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "options/CaseInfoOptions.h"

namespace ky::grid_container_forms_test {

using grid_test_support::TGridEnvironment;
using grid_test_support::TGridOfRecords;
using grid_test_support::TGridRecord;

class TRecordWindow : public TKySingleStringGridContainerForm {
 public:
  explicit TRecordWindow(std::vector<TKyObject*> records, QWidget* owner = nullptr)
      : TKySingleStringGridContainerForm(owner, Make(std::move(records)), "Records") {}
  static std::unique_ptr<TKyStringGrid> Make(std::vector<TKyObject*> records) {
    auto grid = grid_test_support::MakeGrid();
    grid->source = std::move(records);
    return grid;
  }
  TGridOfRecords& Records() const { return static_cast<TGridOfRecords&>(Grid()); }
};

class GridContainerFormsTest : public ::testing::Test {
 protected:
  void SetUp() override { KyContainerFormDefaults().Clear(); }
  void TearDown() override { KyContainerFormDefaults().Clear(); }
  TGridEnvironment environment_;
  TGridRecord a_, b_;
};

TEST_F(GridContainerFormsTest, TheToolbarRunsTheActiveGridsCommandsAndTheZoomBoxAppliesItsText) {
  TRecordWindow window({&a_, &b_});
  window.resize(900, 300);
  window.show();
  if (const char* folder = std::getenv("KY_FORM_IMAGES"))
    window.grab().save(QString::fromUtf8(folder) + "/GridContainerForm.png");
  EXPECT_EQ(window.GetActiveGrid(), &window.Grid());
  ASSERT_TRUE(window.Button("KYS_PMI_RefreshDisplay"));
  EXPECT_TRUE(window.Button("KYS_PMI_RefreshDisplay")->isEnabled());
  EXPECT_TRUE(window.Bar(0)->isVisible());
  EXPECT_FALSE(window.Bar(1)->isVisible());

  // Refresh runs the grid's own command.
  window.Records().source = {&a_};
  window.Button("KYS_PMI_RefreshDisplay")->trigger();
  EXPECT_EQ(window.Grid().RecordCount(), 1);

  struct Case {
    const char* text;
    double zoom;
    const char* shown;
  };
  const Case cases[] = {{"33", 0.33, "33%"}, {"1", 0.02, "2%"}, {"5000%", 16.0, "1600%"}, {"junk", 16.0, "1600%"}};
  for (const Case& c : cases) {
    window.ApplyZoomText(c.text);
    EXPECT_NEAR(window.Grid().Zoom(), c.zoom, 1e-9) << c.text;
    EXPECT_EQ(window.ZoomBox()->currentText().toStdString(), c.shown) << c.text;
  }

  // Every drop-down shows something (at least its "No Options" entry).
  for (const char* caption : {"Records", "Set", "Columns", "Copy/Paste", "Save Auxiliary", "Load Auxiliary", "Filter",
                              "Options"}) {
    window.FillDropDown(caption);
    EXPECT_FALSE(window.DropDown(caption)->menu()->isEmpty()) << caption;
  }

  // Without a grid nothing is bound.
  window.SetActiveGrid(nullptr);
  EXPECT_FALSE(window.Button("KYS_PMI_RefreshDisplay")->isEnabled());
  EXPECT_FALSE(window.ZoomBox()->isEnabled());
}

// The "Options" drop-down shows the case information display options and stores each one
// changed there.
TEST_F(GridContainerFormsTest, TheOptionsDropDownShowsAndStoresTheDisplayOptions) {
  using O = TKyCaseInfoOptions;
  TRecordWindow window({&a_});
  window.show();
  struct Case {
    const char* text;
    bool (*get)();
    bool (*set)(bool);
  };
  const Case cases[] = {{"Show Grid Lines", &O::getCaseInfoShowGridLines, &O::setCaseInfoShowGridLines},
                        {"Highlight Row if Selected Field = YES", &O::getSEOCaseInfoHighlightSelected,
                         &O::setSEOCaseInfoHighlightSelected},
                        {"Show Header Hints", &O::getShowCaseInfoHints, &O::setShowCaseInfoHints},
                        {"Word Wrap Headings", &O::getUseColumnHeadingWordWrap, &O::setUseColumnHeadingWordWrap}};
  window.FillDropDown("Options");
  QMenu* menu = window.DropDown("Options")->menu();
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
    menu->adjustSize();
    menu->grab().save(QString::fromUtf8(folder) + "/GridContainerOptions.png");
  }
  for (const Case& c : cases) {
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
      if (action->text() == c.text) item = action;
    ASSERT_TRUE(item) << c.text;
    const bool before = c.get();
    EXPECT_EQ(item->isChecked(), before) << c.text;
    item->trigger();
    EXPECT_EQ(c.get(), !before) << c.text;
    c.set(before);
  }
  const int height = O::getCaseInfoRowHeight();
  auto* spin = menu->findChild<QSpinBox*>("DefaultRowHeight");
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->value(), height);
  spin->setValue(height + 3);
  EXPECT_EQ(O::getCaseInfoRowHeight(), height + 3);
  std::string message;
  O::setCaseInfoRowHeight(height, message);
}

// The filter bar over a record class without related types: only the advanced filters of the
// class, listed by name when "Filter Objects" opens; the entry chosen filters the grid, which
// the bar then names.
TEST_F(GridContainerFormsTest, TheFilterBarListsTheClassFiltersAndTheChosenOneFiltersTheGrid) {
  KyFilterList().Clear();
  for (const char* name : {"Zeta", "Alpha"})
    KyFilterList().Add(std::make_unique<TFilter>(&TGridRecord::StaticClass(), name));
  {
    TRecordWindow window({&a_, &b_});
    window.show();
    window.SetBarStyle(2, 2);
    EXPECT_FALSE(window.FilterKindBox()->isVisibleTo(&window));  // one kind only
    EXPECT_EQ(window.FilterClassBox()->currentText().toStdU16String(), TGridRecord::StaticClass().objectNamePretty());
    window.FillFilterObjects();
    QComboBox* objects = window.FilterObjectsBox();
    ASSERT_EQ(objects->count(), 2);
    EXPECT_EQ(objects->itemText(0), "Alpha");
    window.ChooseFilterObject(0);
    const TKyObject* alpha = KyFilterList().FindByName(&TGridRecord::StaticClass(), "Alpha");
    EXPECT_EQ(window.Grid().GetFilter(), alpha);
    ASSERT_EQ(objects->count(), 1);  // the bar names the grid's filter
    EXPECT_EQ(objects->currentText(), "Alpha");
    window.RemoveFilter();
    EXPECT_EQ(window.Grid().GetFilter(), nullptr);
    EXPECT_EQ(window.FilterObjectsBox()->count(), 0);
    if (const char* folder = std::getenv("KY_FORM_IMAGES"))
      window.grab().save(QString::fromUtf8(folder) + "/GridContainerFilterBar.png");
  }
  KyFilterList().Clear();
}

TEST_F(GridContainerFormsTest, WindowsOfOneClassShareTheirBarsWhileTheProgramRuns) {
  {
    TRecordWindow first({&a_});
    first.show();
    first.SetBarStyle(1, 4);  // the search bar at the bottom
    first.SetBarStyle(0, 1);  // the toolbar at the left
    EXPECT_EQ(first.Bar(0)->orientation(), Qt::Vertical);
    std::unique_ptr<QMenu> menu(first.BuildBarsMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 3);
    // The toolbar cannot be hidden: no "Hide" among its choices.
    for (QAction* choice : menu->actions()[0]->menu()->actions()) EXPECT_NE(choice->text(), "Hide");
  }
  TRecordWindow second({&a_});
  second.ApplySavedLayout();
  EXPECT_EQ(second.BarStyle(0), 1);
  EXPECT_EQ(second.BarStyle(1), 4);
  EXPECT_EQ(second.BarStyle(2), 0);
}

// A bar's grip dragged to a side docks the bar there when let go: the toolbar at any side,
// the search bar only at the top or the bottom, never floating; the next window of the
// class opens with the bars where they were dragged.
TEST_F(GridContainerFormsTest, ABarDraggedByItsGripDocksAtTheNearestSideItMayTake) {
  {
    TRecordWindow window({&a_, &b_});
    window.resize(700, 420);
    window.show();
    QApplication::processEvents();
    window.SetBarStyle(1, 2);
    const auto drag = [&](int bar, QPoint inWindow) {
      QWidget* grip = window.Bar(bar)->findChild<QWidget*>(QStringLiteral("BarGrip"));
      ASSERT_NE(grip, nullptr);
      ASSERT_TRUE(grip->isVisible());
      QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(2, 2));
      QTest::mouseRelease(grip, Qt::LeftButton, {}, grip->mapFromGlobal(window.mapToGlobal(inWindow)));
      QApplication::processEvents();
    };
    const int w = window.width(), h = window.height();
    drag(0, QPoint(w / 2, h - 4));
    EXPECT_EQ(window.BarStyle(0), 4);
    drag(0, QPoint(w - 4, h / 2));
    EXPECT_EQ(window.BarStyle(0), 3);
    EXPECT_EQ(window.Bar(0)->orientation(), Qt::Vertical);
    EXPECT_FALSE(window.Bar(0)->isWindow());
    // Let go at the left edge, low down: the search bar takes the bottom.
    drag(1, QPoint(4, h - 60));
    EXPECT_EQ(window.BarStyle(1), 4);
    drag(0, QPoint(4, h / 2));
    EXPECT_EQ(window.BarStyle(0), 1);
    if (const char* folder = std::getenv("KY_FORM_IMAGES"))
      window.grab().save(QString::fromUtf8(folder) + "/GridContainerBarsDragged.png");
  }
  TRecordWindow next({&a_});
  next.ApplySavedLayout();
  EXPECT_EQ(next.BarStyle(0), 1);
  EXPECT_EQ(next.BarStyle(1), 4);
}

TEST_F(GridContainerFormsTest, ANestedWindowHasNoBarsAndDrivesTheHostsToolbar) {
  TKyMultipleStringGridContainerForm host(nullptr);
  auto* layout = new QVBoxLayout(host.Content());
  auto* nested = new TRecordWindow({&a_, &b_});
  nested->setParent(host.Content());
  nested->setWindowFlags(Qt::Widget);
  layout->addWidget(nested);
  host.show();
  nested->show();
  nested->SetActiveGrid(&nested->Grid());
  EXPECT_FALSE(nested->Bar(0)->isVisible());
  EXPECT_TRUE(host.Bar(0)->isVisible());
  EXPECT_EQ(host.GetActiveGrid(), &nested->Grid());
  EXPECT_TRUE(host.Button("KYS_PMI_RefreshDisplay")->isEnabled());
  // Each window lists only its own grids: the walks over the open windows reach the
  // nested grid once, through the nested window.
  EXPECT_TRUE(host.ContainedGrids().empty());
  EXPECT_EQ(nested->ContainedGrids(), std::vector<TKyStringGrid*>{&nested->Grid()});
  // A dialog the host owns is a window of its own, not nested: it shows its bars, which
  // serve its own grid, and leaves the host's active grid alone.
  TRecordWindow owned({&b_}, &host);
  owned.show();
  owned.SetActiveGrid(&owned.Grid());
  EXPECT_TRUE(owned.Bar(0)->isVisible());
  EXPECT_EQ(owned.GetActiveGrid(), &owned.Grid());
  EXPECT_EQ(host.GetActiveGrid(), &nested->Grid());
}

TEST_F(GridContainerFormsTest, NotifyAllFormsRefreshesEveryOpenWindowAndKeyFieldsShareTheHeadingKind) {
  TRecordWindow one({&a_}), two({&a_});
  one.Records().source = {&a_, &b_};
  two.Records().source = {&a_, &b_};
  NotifyAllForms();
  EXPECT_EQ(one.Grid().RecordCount(), 2);
  EXPECT_EQ(two.Grid().RecordCount(), 2);

  std::string message;
  const int former = TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes();
  TKyCaseInfoOptions::setCaseInfoColumnHeadingTypes(1, message);  // variable names
  one.SetKeyFieldHighlight(true);
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes(), 3);
  one.SetKeyFieldHighlight(false);
  EXPECT_EQ(TKyCaseInfoOptions::getCaseInfoColumnHeadingTypes(), 1);
  TKyCaseInfoOptions::setCaseInfoColumnHeadingTypes(former, message);
}

}  // namespace ky::grid_container_forms_test
