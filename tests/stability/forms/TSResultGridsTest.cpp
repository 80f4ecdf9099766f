// The results' time-values and event grids over a short run of the shared nine-bus pair
// (generators 1 and 2 store their angle and speed, bus 1 its voltage): the column orders,
// a rebuild at each grouping change, the cells against the store, the plots made of a
// selection, and the events in store order.
#include "stability/forms/TSResultGrids.h"

#include <gtest/gtest.h>

#include "network/TSResultInput.h"
#include "network/groups/Area.h"
#include "plots/PlotModel.h"
#include "stability/plots/TSPlots.h"
#include "stability/records/TSResults.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSEngineClassRegistry.h"
#include "stability/run/TSResultColumns.h"
#include "stability/run/TSStudy.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace ts_result_grids_test {

constexpr std::uint16_t kAngle = 2184, kSpeed = 2185, kVolt = 2229;

class TSResultGridsTest : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Case9RunFixture::SetUp());
    RegisterTSPlots();
    RegisterTxEngineModelClasses();
    answers_ = std::make_unique<test::TQueuedAnswerSinkScope>();
    TTSSolution& solution = Ps.TSSolution();
    solution.Options().EndTime = SecondsToMinuteMicros(0.3);
    ASSERT_NE(solution.Events().FindOrAddByText(Ps, "0.1", "Bus 8", "FAULT 3PB SOLID"), nullptr);
    ASSERT_NE(solution.Events().FindOrAddByText(Ps, "0.18", "Bus 8", "CLEARFAULT"), nullptr);
    for (int slot : {1, 2})
      for (std::uint16_t field : {KyFieldTypeTSSaveGenDelta, std::uint16_t{2232}})
        Ps.GetGen(slot)->SetResultSavingFlag(field, true);
    Ps.Buses().front()->SetResultSavingFlag(KyFieldTypeTSSaveBusVPU, true);
    std::string error;
    ASSERT_TRUE(RunTransientStabilityStudy(solution, -1, {}, error)) << error;
    ASSERT_NE(solution.Results(), nullptr);
  }
  void TearDown() override {
    answers_.reset();
    Case9RunFixture::TearDown();
  }
  const TTSResults& Store() const { return *Ps.TSSolution().Results(); }
  // The grid's (element, field) columns after the time.
  static std::vector<std::pair<const TKyObject*, std::uint16_t>> Shown(const TKyTSTimePointResultGrid& grid,
                                                                      const TTSResults& store) {
    std::vector<std::pair<const TKyObject*, std::uint16_t>> shown;
    for (int col = 2; col < grid.ColCount(); ++col)
      shown.emplace_back(store.ColumnElement(grid.GetColumnLocation(col)), grid.FieldTypeOfColumn(col));
    return shown;
  }
  std::unique_ptr<test::TQueuedAnswerSinkScope> answers_;
};

TEST_F(TSResultGridsTest, TheGroupingOrdersTheValueColumnsAndARebuildDropsAddedColumns) {
  const TKyObject* g1 = Ps.GetGen(1);
  const TKyObject* g2 = Ps.GetGen(2);
  const TKyObject* b1 = Ps.Buses().front();
  using C = std::vector<std::pair<const TKyObject*, std::uint16_t>>;
  const struct {
    int GroupBy;
    C Columns;
  } cases[] = {
      {0, {{g1, kAngle}, {g1, kSpeed}, {g2, kAngle}, {g2, kSpeed}, {b1, kVolt}}},
      {1, {{g1, kAngle}, {g2, kAngle}, {g1, kSpeed}, {g2, kSpeed}, {b1, kVolt}}},
  };
  TKyTSTimePointResultGrid grid(&Ps, false, 0);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  for (const auto& c : cases) {
    grid.GroupBy = c.GroupBy;
    grid.RefreshData();
    EXPECT_EQ(grid.FieldTypeOfColumn(1), 2222);
    EXPECT_EQ(Shown(grid, Store()), c.Columns) << c.GroupBy;
    EXPECT_EQ(grid.RowCount() - 1, Store().TimePointCount());
  }
  // Back to "Object then Field": the same columns; one added by hand goes at the switch.
  grid.Layout()->AddColumn(kAngle, 1, false, 90, 3, 8);
  grid.GroupBy = 0;
  grid.RefreshData();
  EXPECT_EQ(Shown(grid, Store()), cases[0].Columns);
  // The area/zone test: an element that does not pass loses its columns, the rows stay.
  const auto kept = TSTimePointColumns(Store(), 0, [g2](const TKyObject& e) { return &e != g2; });
  ASSERT_EQ(kept.size(), 3U);
  for (const TTSResultColumn& c : kept) EXPECT_NE(c.Element, g2);
}

TEST_F(TSResultGridsTest, AnAreasColumnsComeFirstYetShowTheAreasOwnValues) {
  TArea* area = Ps.Areas().front();
  area->SetResultSavingFlag(2963, true);
  std::string error;
  ASSERT_TRUE(RunTransientStabilityStudy(Ps.TSSolution(), -1, {}, error)) << error;
  const TTSResults& store = Store();
  for (const int groupBy : {0, 1}) {
    const auto columns = TSTimePointColumns(store, groupBy);
    ASSERT_EQ(columns.size(), 6U);
    EXPECT_EQ(columns.front().Element, area) << groupBy;
    // The store keeps the area's values after every other kind's.
    for (std::size_t i = 1; i < columns.size(); ++i) EXPECT_LT(columns[i].Position, columns.front().Position);
    EXPECT_EQ(store.ColumnElement(columns.front().Position), area);
  }
}

TEST_F(TSResultGridsTest, CellsShowTheStoredValuesAndHeadersNameElementAndField) {
  TKyTSTimePointResultGrid grid(&Ps, false, 0);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  const TTSResultDisplay display = Store().DisplayOptions();
  for (int col = 2; col < grid.ColCount(); ++col) {
    const int position = grid.GetColumnLocation(col);
    for (int row : {1, grid.RowCount() - 1})
      EXPECT_DOUBLE_EQ(grid.GetCellValue(row, col, true, false), Store().DisplayValue(row, position, display));
    const std::string header = WideToUTF8(grid.GetColHeader(col));
    EXPECT_EQ(header.rfind(Store().ColumnElement(position)->whoAmI(0, 0), 0), 0U) << header;
  }
  EXPECT_DOUBLE_EQ(grid.GetCellValue(grid.RowCount() - 1, 1, true, false), Store().TimePoints().back().TimeSeconds());
}

TEST_F(TSResultGridsTest, APlotOfTheSelectedColumnsHasOneAxisGroupPerField) {
  TKyTSTimePointResultGrid grid(&Ps, false, 0);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  std::vector<TKyPlot*> made;
  grid.PlotMade = [&made](TKyPlot& plot) { made.push_back(&plot); };
  // The time column alone: nothing, and nothing is said.
  grid.SetSelection({1, 1, 1, 3});
  grid.CreatePlotFromSelection();
  EXPECT_TRUE(made.empty());
  EXPECT_TRUE(answers_->sink.boxes.empty());
  // Angle and speed of both generators ("Object then Field": columns 2 to 5), twice.
  grid.SetSelection({1, 1, 5, 3});
  grid.CreatePlotFromSelection();
  grid.CreatePlotFromSelection();
  ASSERT_EQ(made.size(), 2U);
  EXPECT_EQ(made[1]->Name, made[0]->Name + " 2");
  ASSERT_EQ(made[0]->SubPlotCount(), 1);
  const TKySubPlot& sub = *made[0]->SubPlots().front();
  ASSERT_EQ(sub.AxisGroupCount(), 2);
  for (const auto& group : sub.AxisGroups()) {
    ASSERT_EQ(group->Series().size(), 2U);
    EXPECT_EQ(group->Series()[0]->FieldType, group->Series()[1]->FieldType);
  }
  EXPECT_LT(KyObjectFieldVariableName(sub.AxisGroups()[0]->Series()[0]->FieldType, 0),
            KyObjectFieldVariableName(sub.AxisGroups()[1]->Series()[0]->FieldType, 0));
  EXPECT_TRUE(answers_->sink.boxes.empty());
}

TEST_F(TSResultGridsTest, TheEventGridListsTheRunsEventsInStoreOrder) {
  TKyTSTimePointResultEventGrid grid(&Ps);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  ASSERT_GE(Store().EventCount(), 2);
  ASSERT_EQ(grid.RowCount() - 1, Store().EventCount());
  int busEvents = 0;
  for (int row = 1; row < grid.RowCount(); ++row) {
    const TTSTimePointResultEvent& event = *Store().Event(row);
    EXPECT_EQ(grid.GetCellText(row, 4), TTSResults::EventText(event)) << row;
    EXPECT_EQ(grid.GetCellText(row, 5), event.Level == 0 ? "Error" : "Info");
    // The fault and its clearing at bus 8 are events of a bus, so named; the engine's own
    // name of its bus object stays in the file.
    if (event.ModelName != "TXBusObject") continue;
    ++busEvents;
    EXPECT_EQ(grid.GetCellText(row, 3), "Bus") << row;
  }
  EXPECT_EQ(busEvents, 2);
  EXPECT_EQ(grid.GetCellText(1, 1), "0.1000");
}

}  // namespace ts_result_grids_test
}  // namespace ky
