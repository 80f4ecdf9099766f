// The grids of the economics tools without widgets: the generators each cost model grid
// lists, the clearing and approximation commands, the curve point grid and the two market
// power grids.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/economics/EconomicsGrids.h"
#include "analysis/economics/EconomicsTestCase.h"
#include "analysis/economics/MarketPower.h"
#include "case/OPFSystem.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/SpecificObjectBid.h"
#include "objects/FieldTypeTable.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace economics_grids_test {

// Three units: cubic, piecewise linear with a two-point bid curve, and one of no cost model.
struct TCostCase {
  TCostCase() {
    cubic = test::AddCubicUnit(ps, 1, 0.1F, 1.0F, 20, 0.05F);
    linear = test::AddCubicUnit(ps, 2, 0.1F, 1.0F, 20, 0.05F);
    linear->SetCostModel(KyGenCostPiecewiseLinear);
    test::SetBidCurve(*linear, new TGenBid(linear, 0.1F, 15, new TGenBid(linear, 0.5F, 25, nullptr)));
    none = test::AddCubicUnit(ps, 3, 0.1F, 1.0F, 20, 0.05F);
    none->SetCostModel(KyGenCostNone);
  }
  TOPFSystem ps{"CostGrids"};
  TGen* cubic = nullptr;
  TGen* linear = nullptr;
  TGen* none = nullptr;
};

std::vector<TKyObject*> Rows(TKyStringGrid& grid) {
  grid.RefreshDisplay();
  std::vector<TKyObject*> rows;
  for (int r = 1; r <= grid.RecordCount(); ++r) rows.push_back(grid.GetRecord(r));
  return rows;
}

std::string Header(const TKyStringGrid& grid, int col) {
  const std::uint16_t field = grid.FieldTypeOfColumn(col);
  return field ? std::string(KyFieldCapRec(field).VariableName) : std::string();
}

class TSaveFileFrontEnd : public TKyHeadlessGridFrontEnd {
 public:
  std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&) override { return File; }
  std::string File;
};

TEST(EconomicsGridsTest, CostModelGridsListTheirGeneratorsWithTheirColumns) {
  TCostCase c;
  struct TRow {
    int Model;
    std::vector<TKyObject*> Gens;
    int Columns;  // with the key column
    const char* Tenth;
  };
  const TRow rows[] = {
      {0, {c.cubic}, 26, "GenIOB"},
      {1, {c.linear}, 57, "GenFuelCost"},
      {-1, {c.cubic, c.linear, c.none}, 62, "GenCostModel"},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Model);
    std::unique_ptr<TKyGenCostStringGrid> grid = KyMakeCostModelGrid(&c.ps, r.Model);
    EXPECT_EQ(Rows(*grid), r.Gens);
    EXPECT_EQ(grid->ColCount(), r.Columns);
    EXPECT_EQ(Header(*grid, 1), "BusNum");
    EXPECT_EQ(Header(*grid, 10), r.Tenth);
    EXPECT_EQ(grid->ColWidth(3), 75);
    // Only the cubic grid approximates; the others clear linear curves.
    EXPECT_EQ(grid->MenuItem("KYS_PMI_ApproximateNonConvexCurves") != nullptr, r.Model == 0);
    EXPECT_EQ(grid->MenuItem("KYS_PMI_ClearLinearCostCurve") != nullptr, r.Model != 0);
  }
  // A unit that changes its model changes grids.
  c.cubic->SetCostModel(KyGenCostPiecewiseLinear);
  EXPECT_EQ(Rows(*KyMakeCostModelGrid(&c.ps, 1)), (std::vector<TKyObject*>{c.cubic, c.linear}));
}

TEST(EconomicsGridsTest, SavedCostGridCarriesTheBidCurvePoints) {
  TCostCase c;
  const std::string file =
      (ky::test::TestFolder() / ("ky_cost_grid_" + std::to_string(::getpid()) + ".aux")).string();
  TSaveFileFrontEnd frontEnd;
  frontEnd.File = file;
  IKyGridFrontEnd* previous = SetKyGridFrontEnd(&frontEnd);
  std::unique_ptr<TKyGenCostStringGrid> grid = KyMakeCostModelGrid(&c.ps, 1);
  grid->RefreshDisplay();
  grid->SaveAsAuxFile();
  SetKyGridFrontEnd(previous);
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(file);
  EXPECT_NE(text.str().find("<SUBDATA BidCurve>"), std::string::npos) << text.str();
}

TEST(EconomicsGridsTest, ClearingTakesOnlySelectionsWithinTheRows) {
  TCostCase c;
  c.none->SetCostModel(KyGenCostPiecewiseLinear);
  test::SetBidCurve(*c.none, new TGenBid(c.none, 0.2F, 10, nullptr));
  struct TRow {
    TKyGridRect Selection;
    int Cleared;
  };
  const TRow rows[] = {
      {{1, 0, 3, 1}, 0},  // the header row is taken in: nothing
      {{1, 1, 3, 3}, 0},  // beyond the last row: nothing
      {{1, 2, 1, 2}, 1},  // the second row only
  };
  std::unique_ptr<TKyGenCostStringGrid> grid = KyMakeCostModelGrid(&c.ps, 1);
  auto& clearing = dynamic_cast<TKyGenLinearCostStringGridBase&>(*grid);
  grid->RefreshDisplay();
  ASSERT_EQ(grid->RecordCount(), 2);
  for (const TRow& r : rows) {
    grid->SetSelection(r.Selection);
    EXPECT_EQ(clearing.ClearLinearCostCurves(), r.Cleared);
  }
  auto* second = dynamic_cast<TGen*>(grid->GetRecord(2));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(TGenBid::ChainCount(second->GetBidCurve()), 1);
  EXPECT_EQ(second->GetBidCurve()->GetMW(), 0.0F);
  TGen* first = second == c.linear ? c.none : c.linear;
  EXPECT_NE(first->GetBidCurve()->GetMW(), 0.0F);
  // The command is offered on a row holding a record.
  grid->SetCurrentCell(1, 1);
  grid->PrepareLocalMenu();
  EXPECT_TRUE(grid->MenuItem("KYS_PMI_ClearLinearCostCurve")->Enabled);
}

TEST(EconomicsGridsTest, ApproximationFollowsTheDialogsChoice) {
  TCostCase c;
  c.linear->SetAGC(false);
  test::TQueuedAnswerSink sink;
  SetKyMessageSink(&sink);
  auto grid = std::unique_ptr<TKyGenCostStringGrid>(KyMakeCostModelGrid(&c.ps, 0));
  auto& cubic = dynamic_cast<TKyGenCubicCostStringGrid&>(*grid);
  std::optional<bool> choice;
  cubic.ApproximationDialog = [&choice] { return choice; };
  // Cancel: no report, no message, the grid reloads.
  EXPECT_EQ(cubic.ApproximateNonConvexCurves(), "");
  EXPECT_TRUE(sink.boxes.empty());
  // All units on AGC (the cubic and the no-model unit), then only those of an empty filter.
  choice = false;
  EXPECT_NE(cubic.ApproximateNonConvexCurves().find("2 curves were analyzed."), std::string::npos);
  choice = true;
  EXPECT_NE(cubic.ApproximateNonConvexCurves().find("2 curves were analyzed."), std::string::npos);
  EXPECT_EQ(sink.boxes.size(), 2U);
  SetKyMessageSink(nullptr);
}

TEST(EconomicsGridsTest, PointGridListsEveryPointOfItsClass) {
  TCostCase c;
  test::SetBidCurve(*c.cubic, new TGenBid(c.cubic, 0.3F, 22, nullptr));
  TSpecificObjectBidStringGrid grid(TGeneratorBid::StaticClass(), &c.ps);
  grid.AfterConstruction();
  EXPECT_EQ(Rows(grid).size(), 3U);
  EXPECT_EQ(grid.ColCount(), 1 + TGeneratorBid::StaticClass().FieldList().Count());
  EXPECT_EQ(Header(grid, 1), "GenericMW");
  EXPECT_EQ(Header(grid, 2), "GenericCostMWh");
  EXPECT_EQ(grid.ColWidth(1), 80);
  EXPECT_TRUE(grid.MenuItem("KYS_PMI_Paste")->Visible);
  EXPECT_FALSE(grid.MenuItem("KYS_PMI_ShowDialog")->Visible);
}

TEST(EconomicsGridsTest, MarketPowerGridsShowTheMarksAndOneColumnPerValueColumn) {
  TOPFSystem ps{"mp14"};
  ASSERT_EQ(test::ReadIEEE14OnAGC(ps), "");
  TKyMPALineStringGrid lines(&ps);
  lines.AfterConstruction();
  lines.RefreshDisplay();
  ASSERT_GE(lines.RecordCount(), 3);
  EXPECT_EQ(lines.PasteID(), "Line Market Power Analysis Input");
  const int markColumn = lines.ColCount() - 1;
  EXPECT_EQ(Header(lines, markColumn), "MarketPowerSelected");
  EXPECT_FALSE(lines.MenuItem("KYS_PMI_Insert")->Visible);
  // Marks are set through the grid's cells.
  for (int row : {1, 3}) {
    lines.ToggleCell(markColumn, row);
    EXPECT_TRUE(dynamic_cast<TTRLine*>(lines.GetRecord(row))->GetMarketPowerSelected());
  }

  TKyMarketPowerAnalysisObject& mpa = KyCaseMarketPower(ps);
  TKyMPAGenStringGrid gens(mpa, &ps);
  gens.AfterConstruction();
  mpa.SetValues();
  gens.ResetToDefaultLayout();
  int included = 0;
  for (const TKyMPAObject& r : mpa.Records()) included += r.Included ? 1 : 0;
  EXPECT_EQ(gens.RecordCount(), included);
  // After Set Values: one column per marked line and the balance column.
  EXPECT_EQ(gens.ColCount(), 6 + 3);
  EXPECT_EQ(gens.GetColumnLocation(gens.ColCount() - 1), 3);
  EXPECT_EQ(gens.GetCellText(1, gens.ColCount() - 1).find("1.000") != std::string::npos, true);
  // After Do Analysis at least as many columns as there are sign patterns.
  mpa.DoAnalysis();
  gens.ResetToDefaultLayout();
  EXPECT_EQ(gens.ColCount(), 6 + mpa.ColumnCount());
  EXPECT_GE(mpa.ColumnCount(), 1);
  // A changed generator set reloads the rows on a plain refresh.
  TGen* added = test::AddTestGen(ps, mpa.Records().front().Gen->GetBus(), "9", 0.1F);
  added->SetAGC(true);
  mpa.SetValues();
  gens.RefreshData();
  EXPECT_EQ(gens.RecordCount(), included + 1);
}

}  // namespace economics_grids_test
}  // namespace ky
