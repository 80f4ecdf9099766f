// The grids on one LP variable or one row, over a solved random LP: the reduced cost by
// constraint adds up to the variable's priced column, a basic variable and an unsolved LP show
// their one-row texts, the marginal cost by basic variable adds up to the row's price, the
// sensitivity column is the tableau's, and the segments grid stands on the present segment.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/opf/LPTestSupport.h"
#include "analysis/opf/lp/LPFieldTypes.h"
#include "analysis/opf/lp/LPTabRow.h"
#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariables.h"
#include "analysis/scopf/LPDetailGrids.h"
#include "case/PowerSystem.h"
#include "foundation/KyVector.h"
#include "foundation/StringClass.h"

namespace ky {
namespace lp_detail_grids_test {

using namespace lp_test_support;

class LPDetailGridsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lp_ = Build(RandomLP(21, 8, false));
    ASSERT_EQ(lp_.Tableau->Solve(nullptr, false, true, false), KyLPStatusSolved);
  }
  // The priced column of a variable: the rows' coefficients times their prices.
  double PricedColumn(int j) const {
    double z = 0;
    for (int i = 1; i <= lp_.Tableau->RowCount(); ++i)
      z += lp_.Tableau->GetRow(i)->Coefficient(j) * lp_.Tableau->GetRow(i)->MarginalCost();
    return z;
  }
  static double Sum(const TKyStringGrid& grid, int col) {
    double total = 0;
    for (int r = 1; r <= grid.RecordCount(); ++r) total += grid.GetCellValue(r, col, true, false);
    return total;
  }
  TPowerSystem ps_{"lp"};
  TBuiltLP lp_;
};

TEST_F(LPDetailGridsTest, TheReducedCostByConstraintAndItsOneRowTexts) {
  TLPReducedCostDetailGrid grid(&ps_, lp_.Tableau.get());
  grid.AfterConstruction();
  int nonbasic = 0, basic = 0;
  for (int j = 1; j <= lp_.Variables->Count(); ++j) {
    TLPVariable* v = lp_.Variables->Get(j);
    SCOPED_TRACE(j);
    grid.SetVariable(v, j);
    grid.RefreshData();
    if (v->IsBasic()) {
      ++basic;
      EXPECT_EQ(grid.RecordCount(), 0);
      EXPECT_EQ(grid.CellText(1, 1), "Basic");
      EXPECT_EQ(grid.CellText(1, 2), "Variable");
      continue;
    }
    ++nonbasic;
    ASSERT_EQ(grid.RecordCount(), lp_.Tableau->RowCount());
    // The located columns moved to the variable: its coefficient, and that times the price.
    for (int r = 1; r <= grid.RecordCount(); ++r) {
      const auto* row = static_cast<const TLPTabRow*>(grid.GetRecord(r));
      EXPECT_NEAR(grid.GetCellValue(r, 3, true, false), row->Coefficient(j), 1e-5);
    }
    EXPECT_NEAR(Sum(grid, 4), PricedColumn(j), 1e-4 * grid.RecordCount() + 1e-4 * std::abs(PricedColumn(j)));
  }
  EXPECT_GT(basic, 0);
  EXPECT_GT(nonbasic, 0);

  // An LP without rows has not been solved.
  TBuiltLP empty = Build(TLPSpec{{{{{1, 0, 10}}, 2, "x"}}, {}, false});
  TLPReducedCostDetailGrid unsolved(&ps_, empty.Tableau.get());
  unsolved.AfterConstruction();
  unsolved.SetVariable(empty.Variables->Get(1), 1);
  unsolved.RefreshData();
  EXPECT_EQ(unsolved.RecordCount(), 0);
  EXPECT_EQ(unsolved.CellText(1, 1), "LP has not been solved");
}

TEST_F(LPDetailGridsTest, TheRowsMarginalCostByBasicVariableAndTheSensitivities) {
  TLPRowMCDetailGrid mc(&ps_, lp_.Tableau.get());
  mc.AfterConstruction();
  for (int r = 1; r <= lp_.Tableau->RowCount(); ++r) {
    SCOPED_TRACE(r);
    mc.SetRow(r);
    mc.RefreshData();
    ASSERT_EQ(mc.RecordCount(), lp_.Tableau->RowCount());
    const double price = lp_.Tableau->GetRow(r)->MarginalCost();
    EXPECT_NEAR(Sum(mc, 5), price, 1e-3 * mc.RecordCount() + 1e-4 * std::abs(price));
  }

  // Choosing a variable computes how each basic variable moves with it.
  TLPReducedCostDetailGrid2 moves(&ps_, lp_.Tableau.get());
  moves.AfterConstruction();
  for (int j = 1; j <= lp_.Variables->Count(); ++j) {
    if (lp_.Variables->Get(j)->IsBasic()) continue;
    moves.SetVariable(lp_.Variables->Get(j), j);
    moves.RefreshData();
    const TKyDVector& s = *lp_.Tableau->SensitivityVector();
    for (int r = 1; r <= moves.RecordCount(); ++r) EXPECT_NEAR(moves.GetCellValue(r, 4, true, false), s.Get(r), 1e-3);
    break;
  }

  // The segments grid stands on the row of the variable's present segment.
  TLPCostSegmentsGrid segments(&ps_, nullptr);
  segments.AfterConstruction();
  for (int j = 1; j <= lp_.Variables->Count(); ++j) {
    TLPVariable* v = lp_.Variables->Get(j);
    if (v->SegmentCount() < 2) continue;
    SCOPED_TRACE(j);
    segments.SetVariable(v);
    segments.RefreshData();
    EXPECT_EQ(segments.RecordCount(), v->SegmentCount());
    if (v->GetBreakPoint() >= 0 && v->GetBreakPoint() < v->SegmentCount()) {
      EXPECT_EQ(segments.CurrentRow(), v->GetBreakPoint() + 1);
    }
  }
}

}  // namespace lp_detail_grids_test
}  // namespace ky
