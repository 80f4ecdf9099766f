#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "plots/PlotList.h"

namespace ky {
namespace {

// The order is left, right, top, bottom, the same as the arguments of SetRectangle. Exact float
// comparison works here because the expected edges are whole numbers.
struct TRect {
  float Left, Right, Top, Bottom;
  bool operator==(const TRect&) const = default;
};

TRect RectOf(TKySubPlot& s) { return {s.GetLeft(), s.GetRight(), s.GetTop(), s.GetBottom()}; }

TEST(PlotModel, NumbersTakeTheLowestFreeOneAndNewEqualNumbersGoFirst) {
  TKyPlotList list(nullptr);
  // NewPlot gives a plot without sub-plots, while AddPlot, used in later tests, also brings a
  // first sub-plot with an axis group.
  TKyPlot* plot = list.NewPlot("P");
  EXPECT_EQ(plot->AddSubPlot()->Number, 1);  // empty list: 1
  plot->AddSubPlotNumbered(2);
  plot->AddSubPlotNumbered(4);
  // The numbers 1, 2 and 4 are taken, so the gap at 3 is filled before 5 is used.
  EXPECT_EQ(KyLowestFreeNumber(plot->SubPlots()), 3);
  // Equal numbers are allowed. The order becomes 1, new 2, old 2, 4, so a position in the vector
  // cannot be derived from the number.
  TKySubPlot* twin = plot->AddSubPlotNumbered(2);
  ASSERT_EQ(plot->SubPlotCount(), 4);
  EXPECT_EQ(plot->SubPlots()[1].get(), twin);  // before the existing 2
  EXPECT_EQ(plot->SubPlots()[2]->Number, 2);
}

TEST(PlotModel, AMovedSubPlotGivesUpItsNumberToTheOneAlreadyThere) {
  TKyPlotList list(nullptr);
  TKyPlot* a = list.NewPlot("A");
  TKyPlot* b = list.NewPlot("B");
  TKySubPlot* stays = a->AddSubPlotNumbered(1);
  a->AddSubPlotNumbered(2);
  TKySubPlot* moving = b->AddSubPlotNumbered(1);
  // The moving sub-plot arrives with number 1, which is taken. With 1 and 2 in use it gets 3 and
  // goes to the end, and the resident keeps its number.
  EXPECT_TRUE(a->MoveChildrenHere({moving}));
  EXPECT_EQ(b->SubPlotCount(), 0);
  EXPECT_EQ(stays->Number, 1);
  EXPECT_EQ(moving->Number, 3);
  EXPECT_EQ(moving->Plot(), a);
  EXPECT_EQ(a->SubPlots().back().get(), moving);
  // Nothing to move: an object already here.
  EXPECT_FALSE(a->MoveChildrenHere({stays}));
}

TEST(PlotModel, TilingLaysOutTheVisibleSubPlots) {
  struct TCase {
    int Count;
    std::uint8_t Mode;
    std::vector<TRect> Expected;
  };
  // Mode 0 fills row by row, mode 1 stacks downwards. Earlier rows take the surplus, and a shorter
  // row still spans the full width: five sub-plots give a row of three, then two of 50 each.
  // Thirds are rounded to 33 and 67, and neighbours share the rounded edge, so no gap appears.
  const std::vector<TCase> cases = {
      {1, 0, {{0, 100, 0, 100}}},
      {2, 0, {{0, 50, 0, 100}, {50, 100, 0, 100}}},
      {2, 1, {{0, 100, 0, 50}, {0, 100, 50, 100}}},
      {3, 0, {{0, 50, 0, 50}, {50, 100, 0, 50}, {0, 100, 50, 100}}},
      {5, 0, {{0, 33, 0, 50}, {33, 67, 0, 50}, {67, 100, 0, 50}, {0, 50, 50, 100},
              {50, 100, 50, 100}}},
      {7, 0, {{0, 33, 0, 33}, {33, 67, 0, 33}, {67, 100, 0, 33}, {0, 50, 33, 67},
              {50, 100, 33, 67}, {0, 50, 67, 100}, {50, 100, 67, 100}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Count << " sub-plots, mode " << int(c.Mode));
    TKyPlotList list(nullptr);
    TKyPlot* plot = list.NewPlot("P");
    for (int i = 0; i < c.Count; ++i) plot->AddSubPlot();
    plot->SetTileMode(c.Mode);
    // As many different top left corners as sub-plots means that no two were put into the same
    // cell.
    std::set<std::pair<float, float>> cells;
    for (int i = 0; i < c.Count; ++i) {
      TKySubPlot& s = *plot->SubPlots()[static_cast<std::size_t>(i)];
      EXPECT_EQ(RectOf(s), c.Expected[static_cast<std::size_t>(i)]) << "sub-plot " << i;
      cells.insert({s.GetLeft(), s.GetTop()});
    }
    EXPECT_EQ(cells.size(), static_cast<std::size_t>(c.Count));
  }
}

TEST(PlotModel, HiddenSubPlotsKeepTheirPlaceAndTakeNoTile) {
  TKyPlotList list(nullptr);
  TKyPlot* plot = list.NewPlot("P");
  TKySubPlot* first = plot->AddSubPlot();
  TKySubPlot* hidden = plot->AddSubPlot();
  TKySubPlot* last = plot->AddSubPlot();
  hidden->SetVisible(false);
  hidden->SetRectangle(10, 20, 30, 40);
  // Three sub-plots exist but just two are visible, so these get the halves 0 to 50 and 50 to 100,
  // as if the hidden one between them were absent.
  EXPECT_EQ(RectOf(*first), (TRect{0, 50, 0, 100}));
  EXPECT_EQ(RectOf(*last), (TRect{50, 100, 0, 100}));
  EXPECT_EQ(RectOf(*hidden), (TRect{10, 20, 30, 40}));
  // Mode 2 leaves every rectangle as it is.
  plot->SetTileMode(2);
  last->SetRectangle(1, 2, 3, 4);
  EXPECT_EQ(RectOf(*last), (TRect{1, 2, 3, 4}));
}

TEST(PlotModel, NewSeriesTakeTheFirstUnusedPaletteColour) {
  TKyPlotList list(nullptr);
  TKyVertAxisGroup* group = list.AddPlot("P")->SubPlots()[0]->AxisGroups()[0].get();
  std::vector<TKyPlotSeries*> series;
  // Each series gets its own field number, so none counts as a twin of another.
  for (int i = 1; i <= 15; ++i)
    series.push_back(group->AddSeries(nullptr, static_cast<std::uint16_t>(i), nullptr, 0));
  // Colours keep blue in the high byte and red in the low one, so 0xFF0000 is blue. The palette
  // has 13 entries, and index 12 holds the last of them.
  EXPECT_EQ(series[0]->Color, 0xFF0000);
  EXPECT_EQ(series[12]->Color, 0xC0C0C0);
  EXPECT_EQ(series[13]->Color, 0xFF0000);  // the 14th of a full palette: blue
  EXPECT_EQ(series[14]->Color, 0x0000FF);  // the 15th: red
  // A freed colour is taken again first.
  series[4]->Color = 0x123456;
  // Recolouring the fifth series frees 0x800000. That colour now comes before any reuse of colours
  // still in the sub-plot.
  EXPECT_EQ(group->SubPlot()->NextSeriesColor(), 0x800000);
}

TEST(PlotModel, ASeriesMovedOntoItsTwinIsDeleted) {
  TKyPlotList list(nullptr);
  TKySubPlot* sub = list.AddPlot("P")->SubPlots()[0].get();
  TKyVertAxisGroup* target = sub->AxisGroups()[0].get();
  TKyVertAxisGroup* source = sub->AddAxisGroup();
  // A series is identified by object, field and location together. The twin below matches in all
  // three; the other one differs in its location, 1 instead of 0, and so survives the move.
  target->AddSeries(nullptr, 10, nullptr, 0);
  TKyPlotSeries* twin = source->AddSeries(nullptr, 10, nullptr, 0);
  TKyPlotSeries* other = source->AddSeries(nullptr, 10, nullptr, 1);
  // The call succeeds although one of the two is deleted and not moved. The twin pointer dangles
  // from here on and must not be used.
  EXPECT_TRUE(target->MoveChildrenHere({twin, other}));
  EXPECT_EQ(source->SeriesCount(), 0);
  ASSERT_EQ(target->SeriesCount(), 2);
  EXPECT_EQ(target->Series()[1].get(), other);
  EXPECT_EQ(other->AxisGroup(), target);
}

TEST(PlotModel, AxisGroupLookupsAndDropRules) {
  TKyPlotList list(nullptr);
  TKyPlot* plot = list.AddPlot("P");
  TKySubPlot* sub = plot->SubPlots()[0].get();
  TKyVertAxisGroup* first = sub->AxisGroups()[0].get();
  first->AddSeries(nullptr, 5, nullptr, 0);
  TKyVertAxisGroup* empty = sub->AddAxisGroup();
  // A group that already has the field wins over the empty one. The empty group is the fallback
  // when no group has it, as for field 99.
  EXPECT_EQ(sub->FindAxisGroupWithField(5, 0), first);
  EXPECT_EQ(sub->FindAxisGroupWithField(99, 2), empty);  // an empty group takes any field
  TKyPlotSeries* series = first->Series()[0].get();
  // The argument is the level of the dragged objects. The answer is the ancestor one level above
  // it, since that is what can hold them: sub-plots go to the plot, groups to the sub-plot, series
  // to the group. A plot has no such holder here, hence null.
  EXPECT_EQ(series->DropTargetFor(TKyPlotLevel::Plot), nullptr);
  EXPECT_EQ(series->DropTargetFor(TKyPlotLevel::SubPlot), plot);
  EXPECT_EQ(series->DropTargetFor(TKyPlotLevel::AxisGroup), sub);
  EXPECT_EQ(series->DropTargetFor(TKyPlotLevel::Series), first);
  // Sub-plots that chart different object types refuse each other's objects.
  TKySubPlot* other = plot->AddSubPlot();
  EXPECT_TRUE(other->CanReceiveFrom(*series));
  other->SetObjectType(&TKyObject::StaticClass(), nullptr);
  EXPECT_FALSE(other->CanReceiveFrom(*series));
  EXPECT_TRUE(plot->CanReceiveFrom(*series));
  // Navigation through single children.
  EXPECT_EQ(plot->GetSubPlot(), nullptr);
  EXPECT_EQ(sub->GetVertAxisGroup(), nullptr);
  EXPECT_EQ(first->GetPlotSeries(), series);
}

TEST(PlotList, NamesAndFindOrCreateByTexts) {
  TKyPlotList list(nullptr);
  EXPECT_EQ(list.UniquePlotName({}, {}), "Initial Plot");
  // Names are compared without regard to case, so this lower-case plot blocks "Initial Plot". With
  // the suffix 2 taken as well, the next free name ends in 3.
  list.NewPlot("initial plot");
  list.NewPlot("Initial Plot 2");
  EXPECT_EQ(list.UniquePlotName({}, {}), "Initial Plot 3");

  // The group text "x" is no number. The call fails before it creates anything, so no plot "New"
  // is left behind.
  EXPECT_EQ(list.GetAxisGroup("New", "2", "x"), nullptr);
  EXPECT_EQ(list.FindPlotByName("New"), nullptr);
  // Creates the missing plot and the sub-plot numbered 2, but no axis group.
  TKySubPlot* sub = list.GetSubPlot("New", "2");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(list.FindPlotByName("NEW")->SubPlotCount(), 1);
  EXPECT_EQ(sub->AxisGroupCount(), 0);
  TKyPlotSeries* s = list.GetSeries("new", "2", 1, 7, nullptr, "3");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->AxisGroup()->Number, 3);
  // Get returns the existing series when all keys match and creates one otherwise; Find never
  // creates, so group "4" gives null.
  EXPECT_EQ(list.GetSeries("new", "2", 1, 7, nullptr, "3"), s);
  EXPECT_EQ(list.FindSeries("New", "2", 1, 7, nullptr, "3"), s);
  EXPECT_EQ(list.FindSeries("New", "2", 1, 7, nullptr, "4"), nullptr);
  EXPECT_EQ(list.FindSubPlot("New", "2.5"), nullptr);
  EXPECT_EQ(s->GetChartTitle(), s->FieldCaption() + ", 3");
}

TEST(PlotList, TheDataModelHooksFindMakeListAndRemoveRecords) {
  TKyPlotList list(nullptr);
  // The calls go through the interface, whose hooks take numbers where the list's own lookups take
  // texts.
  IKyPlotList& hooks = list;
  EXPECT_EQ(hooks.FindSeries("P", 1, 2, 9, 0), nullptr);
  TKyObject* series = hooks.MakeSeries("P", 1, 2, 9, 0);
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(hooks.FindSeries("p", 1, 2, 9, 0), series);
  EXPECT_EQ(hooks.MakeSeries("P", 1, 2, 9, 0), series);  // found, not doubled
  EXPECT_EQ(hooks.MakeSeries("P", 1, 2, 0, 0), nullptr);  // field 0 cannot be plotted
  EXPECT_EQ(hooks.MakePlot("p"), hooks.FindPlot("P"));
  // Sub-plot 3 does not exist yet and is made along with its group, which explains the two records
  // of each kind below.
  hooks.MakeAxisGroup("P", 3, 1);
  EXPECT_EQ(hooks.Records(TKyPlotRecordKind::SubPlot).size(), 2u);
  EXPECT_EQ(hooks.Records(TKyPlotRecordKind::VertAxisGroup).size(), 2u);
  EXPECT_EQ(hooks.Records(TKyPlotRecordKind::Series), (std::vector<TKyObject*>{series}));
  EXPECT_TRUE(hooks.Remove(series));
  EXPECT_TRUE(hooks.Records(TKyPlotRecordKind::Series).empty());
  TKyObject stranger;
  // An object that is not in the list is refused. This one lives on the stack, so deleting it
  // would be fatal.
  EXPECT_FALSE(hooks.Remove(&stranger));
}

TEST(PlotList, TheDesignerTreeHidesSingleLevelsAndSummarisesLongGroups) {
  TKyPlotList list(nullptr);
  std::vector<TKyPlotTreeNode> empty = list.FillTreeNodes();
  ASSERT_EQ(empty.size(), 1u);
  // An empty list still gives two nested hint nodes, so that the designer has something to drop
  // on.
  EXPECT_EQ(empty[0].Text, "Add plots here");
  ASSERT_EQ(empty[0].Children.size(), 1u);
  EXPECT_EQ(empty[0].Children[0].Text, "Add objects/field combinations here");

  TKyPlot* plot = list.AddPlot("P");
  plot->Expanded = true;
  TKySubPlot* one = plot->SubPlots()[0].get();
  TKyVertAxisGroup* big = one->AxisGroups()[0].get();
  for (int i = 1; i <= 101; ++i) big->AddSeries(nullptr, static_cast<std::uint16_t>(i), nullptr, 0);
  TKySubPlot* two = plot->AddSubPlot();
  two->SetObjectType(&TKyObject::StaticClass(), nullptr);
  // AddSubPlot already brought one axis group, so this is the second and the group level becomes
  // visible in the tree.
  two->AddAxisGroup();
  std::vector<TKyPlotTreeNode> nodes = list.FillTreeNodes();
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_TRUE(nodes[0].Expanded);
  ASSERT_EQ(nodes[0].Children.size(), 2u);
  // One axis group: its series hang under the sub-plot; 101 give one summary node.
  const TKyPlotTreeNode& first = nodes[0].Children[0];
  EXPECT_EQ(first.Text, "SubPlot 1");
  ASSERT_EQ(first.Children.size(), 1u);
  EXPECT_EQ(first.Children[0].Text, "... (101)PlotSeries");
  // The summary node points to the group, as it stands for all 101 series.
  EXPECT_EQ(first.Children[0].Data, big);
  // Two empty axis groups: a node each with a place to drop series.
  const TKyPlotTreeNode& second = nodes[0].Children[1];
  EXPECT_EQ(second.Text, "SubPlot 2 (" + TKyObject::StaticClass().objectName() + ")");
  ASSERT_EQ(second.Children.size(), 2u);
  EXPECT_EQ(second.Children[1].Text, "PlotVertAxisGroup 2");
  // The drop place stands for no object, so code that handles nodes must expect null data.
  EXPECT_EQ(second.Children[1].Children[0].Data, nullptr);
}

// Records which plots and sub-plots the list reports. The tests compare the stored plot pointers
// but never follow them, since a closed plot may already be deleted.
class TCountingDisplays : public IKyPlotDisplays {
 public:
  void ClosePlotDisplays(TKyPlot* plot) override { closed.push_back(plot); }
  void RebuildPlotDisplays(TKyPlot* plot) override { rebuilt.push_back(plot); }
  void RefreshSubPlotCharts(TKySubPlot* subPlot) override {
    // Each sub-plot refreshed must still be whole.
    refreshed.push_back({subPlot, subPlot->SeriesCount()});
  }
  std::vector<TKyPlot*> closed;
  std::vector<TKyPlot*> rebuilt;
  std::vector<std::pair<TKySubPlot*, int>> refreshed;
};

TEST(PlotList, DeletingSeveralObjectsRefreshesEveryTouchedSubPlotOnce) {
  TKyPlotList list(nullptr);
  TCountingDisplays displays;
  list.SetDisplays(&displays);
  TKyPlot* plot = list.AddPlot("P");
  TKySubPlot* one = plot->SubPlots()[0].get();
  TKySubPlot* two = plot->AddSubPlot();
  TKyVertAxisGroup* g1 = one->AxisGroups()[0].get();
  TKyVertAxisGroup* g2 = two->AxisGroups()[0].get();
  // Both series of the first sub-plot go, but just one of the second, which keeps the series with
  // field 4 added below.
  std::vector<TKyPlotRelatedObject*> doomed = {g1->AddSeries(nullptr, 1, nullptr, 0),
                                               g1->AddSeries(nullptr, 2, nullptr, 0),
                                               g2->AddSeries(nullptr, 3, nullptr, 0)};
  g2->AddSeries(nullptr, 4, nullptr, 0);
  list.DeletePlotObjects(doomed);
  using TRefresh = std::pair<TKySubPlot*, int>;
  // The counts are taken at the moment of each refresh. Refreshing after every single deletion
  // would list the first sub-plot twice, with 1 and then 0.
  EXPECT_EQ(displays.refreshed, (std::vector<TRefresh>{{one, 0}, {two, 1}}));
  EXPECT_TRUE(displays.rebuilt.empty());

  // A sub-plot together with its own series: the plot is rebuilt once, nothing refreshed.
  displays.refreshed.clear();
  // The series is a child of the sub-plot deleted with it, so its pointer must not be used once
  // the sub-plot is gone.
  list.DeletePlotObjects({g2->Series()[0].get(), two});
  EXPECT_EQ(displays.rebuilt, (std::vector<TKyPlot*>{plot}));
  EXPECT_TRUE(displays.refreshed.empty());
  EXPECT_EQ(plot->SubPlotCount(), 1);

  // A plot of another list is refused.
  TKyPlotList otherList(nullptr);
  TKyPlot* stranger = otherList.AddPlot("X");
  // Deletion checks that the plot belongs to this list, so the other list keeps its plot.
  EXPECT_FALSE(list.DeletePlotObject(stranger, true));
  EXPECT_EQ(otherList.Count(), 1);
  EXPECT_TRUE(list.DeletePlotObject(plot, true));
  EXPECT_EQ(displays.closed, (std::vector<TKyPlot*>{plot}));
  EXPECT_EQ(list.Count(), 0);
}

TEST(PlotList, SelectionAndCollections) {
  TKyPlotList list(nullptr);
  EXPECT_EQ(list.GetSelectedObject(), nullptr);
  TKyPlot* a = list.AddPlot("A");
  TKyPlot* b = list.AddPlot("B");
  // Without an explicit selection the first plot is reported.
  EXPECT_EQ(list.GetSelectedObject(), a);
  TKyVertAxisGroup* bg = b->SubPlots()[0]->AxisGroups()[0].get();
  TKyPlotSeries* s1 = bg->AddSeries(nullptr, 1, nullptr, 0);
  // Created after s1 but under the first plot. Collection follows the tree, not the order of
  // creation, so s0 comes first below.
  TKyPlotSeries* s0 = a->SubPlots()[0]->AxisGroups()[0]->AddSeries(nullptr, 1, nullptr, 0);
  list.SetSelectedObject(s1);
  EXPECT_EQ(list.GetSelectedObject(), s1);
  EXPECT_FALSE(a->Focused);

  std::vector<TKyPlotRelatedObject*> groups;
  // The second argument serves as a sample of the wanted kind: given one axis group, the call
  // collects the groups of both plots.
  list.CollectObjectsOfKind(groups, *bg);
  EXPECT_EQ(groups.size(), 2u);
  std::vector<TKyPlotSeries*> all;
  std::vector<int> indexes;
  list.CollectAllSeries(all, &indexes);
  EXPECT_EQ(all, (std::vector<TKyPlotSeries*>{s0, s1}));
  // The indexes start at 1, so they cannot be used directly as positions in the vector.
  EXPECT_EQ(indexes, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace ky
