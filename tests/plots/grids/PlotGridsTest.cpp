/*
 * Runs the plot grids as a user would, by typing into cells and pressing insert, over one sub-plot
 * with two axis groups of one series each. The fixture builds that list, Grid() makes a grid for
 * one level, and Type() sends text through the grid's own edit calls. Effects are read back from
 * the plot objects, from the counters in TCountingDisplays and from a replaced designer opener.
 * The counters add up through a test, so the order of its edits decides the expected numbers.
 */
#include <gtest/gtest.h>

#include "case/PowerSystem.h"
#include "grids/EditTestSupport.h"
#include "grids/GridTestSupport.h"
#include "plots/PlotFields.h"
#include "plots/grids/PlotGrids.h"
#include "support/PlotServices.h"

namespace ky {
namespace {

using namespace plot_field;

// Counts what the grids ask of the open windows.
class TCountingDisplays : public IKyPlotDisplays {
 public:
  // Closing and rebuilding are accepted but not counted, so no test here can tell whether they
  // were asked for.
  void ClosePlotDisplays(TKyPlot*) override {}
  void RebuildPlotDisplays(TKyPlot*) override {}
  void RefreshSubPlotCharts(TKySubPlot*) override { ++refreshes; }
  void RefreshPlotLayout(TKyPlot*) override { ++layouts; }
  int refreshes = 0, layouts = 0;
};

class PlotGrids : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ = dynamic_cast<TKySGPlotList*>(ps_.Plots());
    ASSERT_NE(list_, nullptr);
    list_->SetDisplays(&displays_);
    sub_ = list_->GetSubPlot("Volts", "1");
    // One series per group makes the two views differ: the grid of all series has two records, the
    // grid of one group has one.
    list_->AddSeries(sub_->AddAxisGroup(), nullptr, 0, 3);
    list_->AddSeries(sub_->AddAxisGroup(), nullptr, 0, 4);
  }
  std::unique_ptr<TKyPlotLevelGrid> Grid(TKyPlotLevel level) {
    auto grid = std::make_unique<TKyPlotLevelGrid>(nullptr, list_, &ps_, level);
    grid->AfterConstruction();
    grid->RefreshData();
    return grid;
  }
  // Edits the first record, which is row 1. FindColumn answers below zero for a field the grid
  // does not show. The ASSERT then leaves only this helper, and the calling test runs on.
  void Type(TKyStringGrid& grid, std::uint16_t field, int location, const std::string& text) {
    const int col = grid.FindColumn(field, location);
    ASSERT_GT(col, 0) << field;
    grid.SetCurrentCell(col, 1);
    grid.GridSetEditText(col, 1, text);
    grid.CommitEdit();
  }

  // These three are declared ahead of the case, so they exist before it is built and outlive it.
  grid_test_support::TGridEnvironment environment_;
  grid_edit_support::TInstalledFrontEnd installed_;
  test::TPlotServices services_;
  TPowerSystem ps_{"Plots"};
  TKySGPlotList* list_ = nullptr;
  TKySubPlot* sub_ = nullptr;
  TCountingDisplays displays_;
};

TEST_F(PlotGrids, EditsReLayOutOrRefreshByTheirField) {
  auto subPlots = Grid(TKyPlotLevel::SubPlot);
  ASSERT_EQ(subPlots->RecordCount(), 1);
  // Case information sub-plots chart objects of a type in a sort order, not single objects.
  EXPECT_GT(subPlots->FindColumn(plot_field::ObjectType, 0), 0);
  EXPECT_GT(subPlots->FindColumn(ConditionType, 0), 0);
  EXPECT_LT(subPlots->FindColumn(WhoAmI, 0), 0);
  EXPECT_LT(subPlots->FindColumn(WhoAmI, 1), 0);
  // Hiding changes the arrangement, so it costs a layout and no refresh; the colour edit below
  // does the opposite.
  Type(*subPlots, PLVisible, 0, "NO");
  EXPECT_FALSE(sub_->Visible());
  EXPECT_EQ(displays_.layouts, 1);
  EXPECT_EQ(displays_.refreshes, 0);
  Type(*subPlots, PLColor, 0, "255");
  EXPECT_EQ(sub_->BackgroundColor, 255);
  EXPECT_EQ(displays_.layouts, 1);
  EXPECT_EQ(displays_.refreshes, 1);
  auto plots = Grid(TKyPlotLevel::Plot);
  // The typed caption is stored as its number, here 2, and this second layout edit takes the count
  // from 1 to 2.
  Type(*plots, PLAutoShow, 0, "Manual");
  EXPECT_EQ(sub_->Plot()->AutoShow, 2);
  EXPECT_EQ(displays_.layouts, 2);
  auto series = Grid(TKyPlotLevel::Series);
  EXPECT_EQ(series->RecordCount(), 2);
  Type(*series, SODashed, 0, "dot");
  EXPECT_EQ(displays_.refreshes, 2);
}

TEST_F(PlotGrids, InsertOpensTheDesignerOnTheCurrentRecord) {
  std::vector<TKyPlotRelatedObject*> opened;
  TKyPlotDesignerOpener previous = SetKyPlotDesignerOpener(
      [&opened](TKyPlotList&, TKyPlotRelatedObject* selected) { opened.push_back(selected); });
  auto groups = Grid(TKyPlotLevel::AxisGroup);
  ASSERT_EQ(groups->RecordCount(), 2);
  // The arguments are column, then row, so this selects the second axis group. DoInsert and
  // DoShowDialog each call the opener once, giving two entries.
  groups->SetCurrentCell(1, 2);
  groups->DoInsert();
  groups->DoShowDialog();
  ASSERT_EQ(opened.size(), 2U);
  EXPECT_EQ(opened[0], groups->GetRecord(2));
  // An empty grid opens it with nothing selected.
  TKySGPlotList empty(&ps_);
  TKyPlotLevelGrid none(nullptr, &empty, &ps_, TKyPlotLevel::Plot);
  none.AfterConstruction();
  none.DoInsert();
  ASSERT_EQ(opened.size(), 3U);
  EXPECT_EQ(opened[2], nullptr);
  SetKyPlotDesignerOpener(previous);
}

TEST_F(PlotGrids, TheSeriesListOfOneAxisGroupShowsOnlyItsSeries) {
  TKySpecificPlotSeriesGrid grid(nullptr, list_, nullptr);
  grid.AfterConstruction();
  EXPECT_LT(grid.FindColumn(PlotName, 0), 0);  // no owner columns
  grid.SetSeriesList(sub_->AxisGroups()[1].get());
  EXPECT_EQ(grid.RecordCount(), 1);
  EXPECT_EQ(grid.GetRecord(1), sub_->AxisGroups()[1]->Series()[0].get());
  // A group deleted elsewhere shows nothing rather than freed series.
  list_->DeletePlotObject(sub_->AxisGroups()[1].get(), true);
  grid.RefreshData();
  EXPECT_EQ(grid.RecordCount(), 0);
  // A null group is accepted and leaves the grid empty.
  grid.SetSeriesList(nullptr);
  EXPECT_EQ(grid.RecordCount(), 0);
}

}  // namespace
}  // namespace ky
