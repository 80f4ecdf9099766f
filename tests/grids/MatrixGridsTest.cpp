// The matrix grids: which buses become rows and shown columns, the kind of each Jacobian row,
// the values the cells read from the filled matrices, empty cells for zero elements of the
// decoupled matrices, and the DC power flow matrix with its phase-shifter rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "case/OPFSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/SparMat.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/MatrixGrids.h"
#include "network/CaseBuilder.h"
#include "network/branches/XFormer.h"
#include "powerflow/DCMatrices.h"
#include "powerflow/PowerFlowTestCases.h"

namespace ky::case_grid_test {
namespace {

// Slack bus 1 with a generator; buses 2, 3 and 4 energised and joined in a ring with bus 1;
// bus 5 disconnected. Three energised non-slack buses.
class MatrixGridsTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    ps_ = std::make_unique<TOPFSystem>("Matrix");
    test::AddTestBus(*ps_, 1, test::TTestBus().OfType(KyBusTypeSlack).AtVoltage(1.02, 0.0));
    for (int n = 2; n <= 5; ++n) test::AddTestBus(*ps_, n, test::TTestBus().AtVoltage(0.98, -2.0 * n));
    test::AddTestGen(*ps_, Bus(1), "1", 1.0F);
    test::AddZipLoad(Bus(3), 0.6F, 0.2F, 0, 0, 0, 0);
    test::AddTestLine(*ps_, Bus(1), Bus(2), 0.01, 0.1, 0.02);
    test::AddTestLine(*ps_, Bus(2), Bus(3), 0.01, 0.1, 0.02);
    test::AddTestLine(*ps_, Bus(3), Bus(4), 0.01, 0.1, 0.02);
    test::AddTestLine(*ps_, Bus(1), Bus(4), 0.01, 0.1, 0.02);
    Bus(5)->SetDisconnectedState();
    ps_->BuildYBus(true);
    ps_->BuildJacobianStructure();
  }
  void TearDown() override {
    ps_->SetUseDCApprox(false, false);
    CaseGridTest::TearDown();
  }

  // The matrix columns the grid gives a width.
  static int ShownMatrixColumns(const TKyStringGrid& grid) {
    int shown = 0;
    for (int c = grid.FirstMatrixColumn(); c < grid.ColCount(); ++c) shown += grid.ColWidth(c) > 0;
    return shown;
  }
  // The grid column of matrix column K.
  static int MatrixCol(const TKyStringGrid& grid, int k) { return grid.MatrixColumnToGridColumn(grid.FirstMatrixColumn() - 1 + k); }
};

TEST_F(MatrixGridsTest, ACJacobianHasPRowsThenQRowsOfTheEnergisedNonSlackBuses) {
  auto grid = Make<TKyJacobianStringGrid>(ps_.get());
  const int n = ps_->BusCount();
  ASSERT_EQ(grid->RecordCount(), 6);
  EXPECT_EQ(grid->MatrixColCount(), 2 * n);
  EXPECT_EQ(ShownMatrixColumns(*grid), 6);
  const int idCol = grid->FindColumn(568, 0);
  ASSERT_GT(idCol, 0);
  for (int row = 1; row <= 6; ++row) {
    const bool pRow = row <= 3;
    EXPECT_EQ(grid->MatrixRowKind(row), pRow ? 1 : 0) << row;
    EXPECT_EQ(grid->GetRecord(row), Bus(2 + (row - 1) % 3)) << row;
    EXPECT_EQ(grid->GetCellText(row, idCol).rfind(pRow ? "Real Power" : "Reactive Power", 0), 0u) << row;
  }
  // The cells read the polar Jacobian: row bus, column bus, equation and variable.
  BuildPolarJacobian(*ps_, false);
  struct TCell {
    int Row, K, Bus, Equation, Variable;
  };
  const int p2 = Bus(2)->GetTableIndex(), p3 = Bus(3)->GetTableIndex();
  for (const TCell& c : {TCell{1, p2, p2, 0, 0}, TCell{1, p3, p3, 0, 0}, TCell{1, n + p2, p2, 0, 1},
                         TCell{4, p2, p2, 1, 0}, TCell{4, n + p3, p3, 1, 1}, TCell{5, n + p3, p3, 1, 1}}) {
    const int rowBus = Bus(2 + (c.Row - 1) % 3)->GetTableIndex();
    const double value = test::BlockValue(*ps_, rowBus, c.Bus, c.Equation, c.Variable);
    EXPECT_EQ(grid->GetCellText(c.Row, MatrixCol(*grid, c.K)), FormatRealWithDecimalsDot(8, 2, value))
        << "row " << c.Row << " column " << c.K;
  }
  // Both columns of a bus name it.
  for (const int k : {p2, n + p2}) {
    const std::string header = WideToUTF8(grid->GetColHeader(MatrixCol(*grid, k)));
    EXPECT_EQ(header.substr(header.size() - 5), "    2") << k;
  }
  // Show-all lists every bus twice and shows every column.
  grid->ShowAll = true;
  grid->RefreshDisplay();
  EXPECT_EQ(grid->RecordCount(), 2 * n);
  EXPECT_EQ(ShownMatrixColumns(*grid), 2 * n);
}

TEST_F(MatrixGridsTest, DCJacobianIsTheBMatrixWithPRowsOnly) {
  ps_->SetUseDCApprox(true, false);
  auto grid = Make<TKyJacobianStringGrid>(ps_.get());
  ASSERT_EQ(grid->RecordCount(), 3);
  EXPECT_EQ(grid->MatrixColCount(), ps_->BusCount());
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(grid->MatrixRowKind(row), 1);
  const int p2 = Bus(2)->GetTableIndex();
  EXPECT_EQ(grid->GetCellText(1, MatrixCol(*grid, p2)),
            FormatRealWithDecimalsDot(8, 2, ps_->GetBPMatrix()->GetValue(p2, p2)));
}

TEST_F(MatrixGridsTest, DecoupledMatricesLeaveZeroElementsEmpty) {
  auto bpp = Make<TKyBPPMatrixStringGrid>(ps_.get());
  auto bp = Make<TKyBPMatrixStringGrid>(ps_.get());
  const int p2 = Bus(2)->GetTableIndex(), p3 = Bus(3)->GetTableIndex(), p4 = Bus(4)->GetTableIndex();
  struct TGrid {
    TKyStringGrid* Grid;
    const TSparMat* Matrix;
  };
  for (const TGrid& g : {TGrid{bpp.get(), ps_->GetBPPMatrix()}, TGrid{bp.get(), ps_->GetBPMatrix()}}) {
    ASSERT_NE(g.Matrix, nullptr);
    ASSERT_EQ(g.Grid->RecordCount(), 3);
    EXPECT_EQ(g.Grid->MatrixColCount(), ps_->BusCount());
    // Bus 2 (row 1) is joined to 3 but not to 4.
    EXPECT_NE(g.Matrix->GetValue(p2, p3), 0.0);
    EXPECT_EQ(g.Grid->GetCellText(1, MatrixCol(*g.Grid, p3)), FormatRealWithDecimalsDot(8, 2, g.Matrix->GetValue(p2, p3)));
    EXPECT_EQ(g.Matrix->GetValue(p2, p4), 0.0);
    EXPECT_EQ(g.Grid->GetCellText(1, MatrixCol(*g.Grid, p4)), "");
  }
  // The equation column: Q-V rows in the BPP grid, P rows in the BP grid.
  EXPECT_EQ(bpp->GetCellText(1, bpp->FindColumn(568, 0)).rfind("Real Power", 0), std::string::npos);
  EXPECT_EQ(bp->GetCellText(1, bp->FindColumn(568, 1)).rfind("Real Power", 0), 0u);
}

TEST_F(MatrixGridsTest, YBusGridListsEveryBusWithOneColumnPerBus) {
  auto grid = Make<TKyYBusStringGrid>(ps_.get());
  EXPECT_EQ(grid->RecordCount(), ps_->BusCount());
  EXPECT_EQ(grid->MatrixColCount(), ps_->BusCount());
  const int p1 = Bus(1)->GetTableIndex(), p2 = Bus(2)->GetTableIndex(), p3 = Bus(3)->GetTableIndex();
  EXPECT_FALSE(grid->GetCellText(grid->FindRecordRow(Bus(1)), MatrixCol(*grid, p2)).empty());
  EXPECT_NE(grid->GetCellText(grid->FindRecordRow(Bus(1)), MatrixCol(*grid, p1)),
            grid->GetCellText(grid->FindRecordRow(Bus(1)), MatrixCol(*grid, p3)));
}

TEST_F(MatrixGridsTest, DCPowerFlowMatrixHasARowPerPhaseShifter) {
  // Two angle-controlled phase shifters in parallel with lines: 2-4 and 3-4.
  for (int from : {2, 3}) {
    test::AddControlledTransformer(*ps_, Bus(from), Bus(4), KyXFTypePhase, nullptr, -30, 30, 0.1, 0.3, 1.0, 0.0, 0.2);
  }
  ps_->BuildYBus(true);
  ps_->BuildSolutionMatrices(true, false, true);
  TDCPFMatrixData data = KyComputeDCPFMatrix(*ps_);
  const int n = ps_->BusCount();
  ASSERT_NE(data.Matrix, nullptr);
  ASSERT_EQ(data.Matrix->Dim(), n + 2);
  TDCPFBMatrixStringGrid grid(ps_.get(), data.Matrix, &data.X, &data.RHS);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  ASSERT_EQ(grid.RecordCount(), n + 2);
  EXPECT_EQ(grid.MatrixColCount(), n + 2);
  const int idCol = grid.FindColumn(KySparMatRowID, 0);
  EXPECT_EQ(grid.GetCellText(1, idCol), ps_->GetBus(1)->whoAmI(2, 0));
  EXPECT_EQ(grid.GetCellText(n + 1, idCol), IntToStrWidth(n + 1, 6));
  EXPECT_EQ(grid.GetCellText(n + 2, idCol), IntToStrWidth(n + 2, 6));
  EXPECT_EQ(WideToUTF8(grid.GetColHeader(MatrixCol(grid, n + 2))), IntToStrWidth(n + 2, 5));
  // RHS = B X row by row, and the row sums.
  const int rhsCol = grid.FindColumn(KySparMatRowB, 0), sumCol = grid.FindColumn(KySparMatRowSum, 0);
  for (int row = 1; row <= n + 2; ++row) {
    double rhs = 0, sum = 0;
    for (int k = 1; k <= n + 2; ++k) {
      rhs += data.Matrix->GetValue(row, k) * data.X.Get(k);
      sum += data.Matrix->GetValue(row, k);
    }
    EXPECT_EQ(grid.GetCellText(row, rhsCol), FormatRealWithDecimalsDot(8, 3, rhs)) << row;
    EXPECT_EQ(grid.GetCellText(row, sumCol), FormatRealWithDecimalsDot(8, 3, sum)) << row;
  }
}

TEST_F(MatrixGridsTest, SparseMatrixWithoutVectorsShowsZerosAndNumberedRows) {
  TSparMat m(3);
  m.SetElement(1, 1, 2.0, false, true, true);
  m.SetElement(3, 1, -1.5, false, true, true);
  TKySparMatStringGrid grid(&m, nullptr, nullptr);
  grid.AfterConstruction();
  grid.RefreshDisplay();
  ASSERT_EQ(grid.RecordCount(), 3);
  EXPECT_EQ(grid.GetCellText(2, grid.FindColumn(KySparMatRowID, 0)), "     2");
  EXPECT_EQ(grid.GetCellText(3, grid.FindColumn(KySparMatRowX, 0)), FormatRealWithDecimalsDot(8, 3, 0.0));
  EXPECT_EQ(grid.GetCellText(3, MatrixCol(grid, 1)), FormatRealWithDecimalsDot(8, 2, -1.5));
  EXPECT_EQ(grid.Display().GetRow(0), nullptr);
  EXPECT_EQ(grid.Display().GetRow(4), nullptr);
}

}  // namespace
}  // namespace ky::case_grid_test
