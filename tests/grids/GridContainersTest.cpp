// The rules of the grid windows without widgets: the zoom box, heading kinds, the filter
// drop-down's grouping, the toolbar layouts of window classes, and the refreshes that reach
// every open grid window.
#include "grids/stringgrid/GridContainers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "GridTestSupport.h"
#include "grids/stringgrid/KyGridMenu.h"

namespace ky::grid_containers_test {

using grid_test_support::TGridEnvironment;
using grid_test_support::TGridOfRecords;
using grid_test_support::TGridRecord;

// Checks the window rules first as plain functions and a layout store fed with literal inputs,
// then as notices travelling through real grids. For the latter, a fake window enters itself in
// the shared list of open containers, and a notice or a layout reset goes through that list to the
// window's grids. The list and the installed notices object outlive a single test, so windows must
// leave the list when they end and the former notices object must be put back.
TEST(GridContainerRulesTest, TheZoomBoxReadsPercentagesWithinItsBounds) {
  struct Case {
    const char* text;
    double current;
    std::optional<double> applied;
  };
  // The text is read as a percentage, held between 0.02 and 16 and rounded to four decimals: "1"
  // gives 0.01 and is raised to 0.02, "5000%" gives 50 and is lowered to 16, and 12.34567 becomes
  // 0.1235. No value comes back for unreadable text.
  const Case cases[] = {
      {"33", 1.0, 0.33},        {"1", 1.0, 0.02},       {"5000%", 1.0, 16.0},   {" 75 % ", 1.0, 0.75},
      {"12.34567", 1.0, 0.1235}, {"abc", 1.0, std::nullopt}, {"", 1.0, std::nullopt},
      {"100%", 1.0, std::nullopt},  // no change
      {"50x", 1.0, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> got = KyZoomChange(c.text, c.current);
    // Stops the test on a mismatch, so the expected value read below is known to exist whenever
    // there is a result.
    ASSERT_EQ(got.has_value(), c.applied.has_value()) << c.text;
    if (got) {
      EXPECT_NEAR(*got, *c.applied, 1e-12) << c.text;
    }
  }
  EXPECT_EQ(KyZoomText(0.33), "33%");
  EXPECT_EQ(KyZoomText(0.02), "2%");
  EXPECT_EQ(KyZoomText(16.0), "1600%");
  // The shown text has at most two decimals, and whole percentages have none: 0.123456 is 12.3456
  // percent and shows as 12.35%.
  EXPECT_EQ(KyZoomText(0.123456), "12.35%");
}

// The expected kinds fit a sum of two independent parts: 1 for variable-name headings and 2 for
// highlighted key fields. Changing one part must keep the other, so kind 3 without key fields is
// 1, and kind 3 with heading 0 is 2.
TEST(GridContainerRulesTest, KeyFieldHighlightingAndHeadingsShareOneKind) {
  // Variable-name headings (1): pressing the key fields gives 3, releasing gives 1 again.
  EXPECT_EQ(KyHeadingKindAfterKeyFields(1, true), 3);
  EXPECT_EQ(KyHeadingKindAfterKeyFields(3, false), 1);
  EXPECT_EQ(KyHeadingKindAfterKeyFields(3, true), 3);
  EXPECT_EQ(KyHeadingKindAfterKeyFields(0, false), 0);
  EXPECT_EQ(KyHeadingKindAfterHeading(2, 1), 3);
  EXPECT_EQ(KyHeadingKindAfterHeading(3, 0), 2);
  EXPECT_EQ(KyHeadingKindAfterHeading(1, 0), 0);
}

TEST(GridContainerRulesTest, TenFiltersAreListedDirectlyElevenGetASubMenu) {
  // An empty list is not listed directly either, so the direct range is 1 to 10.
  EXPECT_FALSE(KyListFiltersDirectly(0));
  EXPECT_TRUE(KyListFiltersDirectly(1));
  EXPECT_TRUE(KyListFiltersDirectly(10));
  EXPECT_FALSE(KyListFiltersDirectly(11));
  EXPECT_EQ(KyFilterNameForType("Big", "Gen", true), "<Gen>Big");
  EXPECT_EQ(KyFilterNameForType("Big", "Gen", false), "Big");
}

// The filter bar's device list: the objects by description, sorted; none past 1000 objects.
TEST(GridContainerRulesTest, TheDeviceListTakesAThousandObjectsSortedAndNoneBeyond) {
  std::vector<std::unique_ptr<grid_test_support::TGridRecord>> records;
  std::vector<TKyObject*> objects;
  // Counting down makes 1001 records in falling order, one more than the limit, and leaves real
  // work for the sort. The records vector owns them; objects holds plain pointers.
  for (int i = 1000; i >= 0; --i) {
    records.push_back(std::make_unique<grid_test_support::TGridRecord>(i));
    objects.push_back(records.back().get());
  }
  EXPECT_TRUE(KyFilterBarDeviceEntries(objects).empty());  // 1001 objects
  // Drops the record made with 0, which leaves exactly 1000, the largest count that is still
  // listed.
  objects.pop_back();
  const auto entries = KyFilterBarDeviceEntries(objects);
  ASSERT_EQ(entries.size(), 1000u);
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));
  for (const auto& [text, object] : entries) EXPECT_EQ(text, object->GetDescription(0, false));
}

TEST(GridContainerRulesTest, WindowsOfOneClassShareTheirToolbarLayout) {
  TKyContainerLayouts layouts;
  const TKyContainerBarStyles defaults{2, 0, 0};
  // A class with nothing stored gets the defaults it passes in.
  EXPECT_EQ(layouts.StylesAtCreation("BusList", defaults), defaults);
  // The first window moves its toolbar to the left and shows the search bar at the bottom.
  layouts.Store("BusList", {1, 4, 0}, 2);
  EXPECT_EQ(layouts.StylesAtCreation("BusList", defaults), (TKyContainerBarStyles{1, 4, 0}));
  EXPECT_EQ(layouts.StylesAtCreation("GenList", defaults), defaults);
  // The toolbar cannot be hidden: it keeps its saved style when it comes out hidden.
  layouts.Store("BusList", {0, 0, 2}, 2);
  // The toolbar came in as 0 but 1 was stored before, so 1 stays. The filter bar has no such rule
  // and takes its new value 2.
  EXPECT_EQ(layouts.Find("BusList")->Toolbar, 1);
  EXPECT_EQ(layouts.Find("BusList")->FilterBar, 2);
  layouts.Store("LoadList", {0, 0, 0}, 3);
  // LoadList has no earlier layout to fall back on, so the toolbar style comes from the last
  // argument, 3.
  EXPECT_EQ(layouts.Find("LoadList")->Toolbar, 3);
  // A new run starts from the defaults again (nothing is written anywhere).
  layouts.Clear();
  EXPECT_FALSE(layouts.Find("BusList"));
}

TEST(GridContainerRulesTest, DropDownsMirrorTheVisibleItemsOfAGridMenu) {
  TKyMenuItem menu("", u"", nullptr);
  int ran = 0;
  TKyMenuItem* set = menu.Add("KYS_PMI_SetToggleColumns", u"Set", nullptr);
  set->Add("KYS_PMI_AllYes", u"All Yes", [&] { ++ran; });
  set->Add("KYS_PMI_AllNo", u"All No", [&] { ++ran; })->Enabled = false;
  // A separator does not become an item of its own in the mirror; it marks the next visible item
  // as the start of a group.
  set->AddSeparator();
  set->Add("KYS_PMI_SelectColumns", u"Select Columns", [&] { ++ran; });
  set->Add("KYS_PMI_Hidden", u"Hidden", [&] { ++ran; })->Visible = false;
  TKyMenuItem* plot = set->Add("KYS_PMI_PlotColumns", u"Plot Columns", nullptr);
  plot->Add("KYS_PMI_PlotColumnsTop", u"Top", [&] { ++ran; });

  // Writes the items as one line to compare: "|" before a group start, ">" after a sub menu and
  // "(off)" after a disabled item.
  auto captions = [](const std::vector<TKyMirroredItem>& items) {
    std::u16string text;
    for (const TKyMirroredItem& i : items)
      text += (i.BeginGroup ? u"|" : u"") + i.Caption + (i.SubMenu ? u">" : u"") + (i.Enabled ? u"" : u"(off)") + u" ";
    return text;
  };
  std::vector<TKyMirroredItem> flat;
  KyMirrorMenuItems(*set, flat, {});
  // Without nesting, the Plot Columns sub menu gives way to its own item Top, and the invisible
  // item is left out.
  EXPECT_EQ(captions(flat), u"|All Yes All No(off) |Select Columns Top ");
  std::vector<TKyMirroredItem> nested;
  KyMirrorMenuItems(*set, nested, {true, {}, {}});
  // With nesting, four entries remain: All Yes, All No, Select Columns and the Plot Columns sub
  // menu.
  ASSERT_EQ(nested.size(), 4u);
  EXPECT_TRUE(nested[3].SubMenu);
  ASSERT_EQ(nested[3].Items.size(), 1u);
  std::vector<TKyMirroredItem> only;
  // The last list names the only commands to keep, whereas the middle list, used below, names
  // those to leave out.
  KyMirrorMenuItems(*set, only, {false, {}, {"KYS_PMI_AllYes", "KYS_PMI_AllNo"}});
  EXPECT_EQ(captions(only), u"|All Yes All No(off) ");
  std::vector<TKyMirroredItem> rest;
  KyMirrorMenuItems(*set, rest, {true, {"KYS_PMI_AllYes", "KYS_PMI_AllNo"}, {}});
  EXPECT_EQ(captions(rest), u"|Select Columns Plot Columns> ");
  // A mirrored item points back to its source in the grid menu, so running it runs the original
  // command once.
  only[0].Source->Command();
  EXPECT_EQ(ran, 1);
}

// A window that shows grids and counts its refreshes.
class TFakeContainer : public IKyGridContainer {
 public:
  // The list of open containers holds this raw pointer, so the destructor must take it out again.
  TFakeContainer() { RegisterGridContainer(this); }
  ~TFakeContainer() override { UnregisterGridContainer(this); }
  std::vector<TKyStringGrid*> ContainedGrids() const override { return grids; }
  void RefreshGrids() override {
    ++refreshes;
    // The base class does the actual refresh of the contained grids; without this call only the
    // counter would move.
    IKyGridContainer::RefreshGrids();
  }
  std::vector<TKyStringGrid*> grids;
  int refreshes = 0;
};

TEST(GridContainersTest, CaseWideNoticesReachEveryOpenWindow) {
  TGridEnvironment environment;
  TGridRecord a, b;
  auto first = grid_test_support::MakeGrid();
  auto second = grid_test_support::MakeGrid();
  first->source = {&a};
  second->source = {&a};
  TKyGridContainerNotices notices;
  IKyDisplayNotices* former = SetKyDisplayNotices(&notices);
  int explorers = 0;
  notices.ExplorersChanged = [&] { ++explorers; };
  {
    // The inner block ends the windows' lives before the list is checked for being empty.
    TFakeContainer one, two;
    one.grids = {first.get()};
    two.grids = {second.get()};
    EXPECT_EQ(OpenGridContainers().size(), 2u);
    // Both grids load one record here. Their sources then grow without the grids being told, so a
    // count of 2 proves that the notice reached them.
    first->RefreshDisplay();
    second->RefreshDisplay();
    first->source = {&a, &b};
    second->source = {&a, &b};
    KyDisplayNotices()->RefreshAllGridForms();
    EXPECT_EQ(one.refreshes, 1);
    EXPECT_EQ(two.refreshes, 1);
    EXPECT_EQ(first->RecordCount(), 2);
    EXPECT_EQ(second->RecordCount(), 2);

    // Reinitialising marks the records only; the next refresh reloads them.
    first->source = {&a};
    ReinitializeAllGrids();
    EXPECT_TRUE(first->RecordsChanged());
    EXPECT_EQ(first->RecordCount(), 2);
    first->RefreshData();
    EXPECT_EQ(first->RecordCount(), 1);

    KyDisplayNotices()->UserDefinedDisplaysLoaded();
    KyDisplayNotices()->RebuildUserDefinedBranches();
    // The two notices together run the hook twice, although neither changes a grid.
    EXPECT_EQ(explorers, 2);
  }
  EXPECT_TRUE(OpenGridContainers().empty());
  NotifyAllForms();  // no window, nothing to do
  SetKyDisplayNotices(former);
}

TEST(GridContainersTest, OnlyTheGridsOfTheResetLayoutGetTheirDefaultColumnsBack) {
  TGridEnvironment environment;
  // Both layouts describe the same record class, so only the layout itself can tell their grids
  // apart.
  TKyStringGridCust* shared = grid_test_support::RegisteredLayout("Test Records", 9301, &TGridRecord::StaticClass());
  TKyStringGridCust* other = grid_test_support::RegisteredLayout("Other Records", 9302, &TGridRecord::StaticClass());
  ASSERT_TRUE(shared && other);
  auto onShared = grid_test_support::MakeGrid(std::vector<std::pair<std::uint16_t, int>>{
      {grid_test_support::kInteger, 0}, {grid_test_support::kText, 0}}, shared);
  auto onOther = grid_test_support::MakeGrid(std::vector<std::pair<std::uint16_t, int>>{
      {grid_test_support::kInteger, 0}, {grid_test_support::kText, 0}}, other);
  onShared->RefreshDisplay();
  onOther->RefreshDisplay();
  const int columns = shared->ColumnCount();
  ASSERT_EQ(other->ColumnCount(), columns);
  shared->DeleteColumn(columns - 1);
  other->DeleteColumn(columns - 1);
  // Declared after the grids it points to, so it leaves the open list before they are destroyed.
  TFakeContainer window;
  window.grids = {onShared.get(), onOther.get()};
  RefreshGridsWithLayout(shared);
  EXPECT_EQ(shared->ColumnCount(), columns);
  EXPECT_EQ(other->ColumnCount(), columns - 1);
  RefreshGridsWithLayout(nullptr);  // nothing happens
}

}  // namespace ky::grid_containers_test
