#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/OPFSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/SparMat.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/BlockFactor.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/PowerFlowTestCases.h"

namespace ky {
namespace power_flow_services_test {

int gBuilds = 0;

// A stand-in for the DC solution's B matrix: the Y-bus susceptances, made positive
// definite.
void FillB(TPowerSystem& ps) {
  ++gBuilds;
  TSparMat& b = *ps.GetBPMatrix();
  b.ZeroValues();
  for (int i = 1; i <= ps.BusCount(); ++i)
    for (const TYBusEntry* e : ps.GetYBus()->Entries(i))
      b.SetElement(i, e->Column, -e->B + (e->Column == i ? 1.0 : 0.0), false, false, false);
}

class PowerFlowServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::AddControlCase(ps_);
    InstallPowerFlowServices(ps_);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TOPFSystem ps_{"Services"};
  TBlockWorkspace work_;
};

TEST_F(PowerFlowServicesTest, DCMatrixIsBuiltOrderedAndFactoredOnce) {
  bool acReady = false;
  TDCMatrixBuilder previous = SetDCMatrixBuilder(nullptr);
  EXPECT_FALSE(PrepareSensitivityMatrix(ps_, true, acReady, false, work_));  // no builder
  SetDCMatrixBuilder(&FillB);
  gBuilds = 0;
  ASSERT_TRUE(PrepareSensitivityMatrix(ps_, true, acReady, false, work_));
  TSparMat* b = ps_.GetBPMatrix();
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->Factored());
  const double pivot = b->GetDiagonal(5);
  // Again: nothing is built or factored a second time (the factors would change).
  ASSERT_TRUE(PrepareSensitivityMatrix(ps_, true, acReady, false, work_));
  EXPECT_EQ(gBuilds, 1);
  EXPECT_EQ(ps_.GetBPMatrix(), b);
  EXPECT_EQ(b->GetDiagonal(5), pivot);
  EXPECT_FALSE(acReady);
  SetDCMatrixBuilder(previous);
}

TEST_F(PowerFlowServicesTest, ACMatrixIsFilledFactoredAndTransposedWhenMissing) {
  bool acReady = false;
  ASSERT_TRUE(PrepareSensitivityMatrix(ps_, false, acReady, false, work_));
  EXPECT_TRUE(acReady);
  TBusJacobianMatrix& jac = ps_.Jacobian();
  EXPECT_TRUE(jac.Factored());
  EXPECT_TRUE(jac.IsTransposed());
  const std::vector<TJacobianBlock> factors = jac.Blocks();
  // Nothing changed: nothing is done again.
  ASSERT_TRUE(PrepareSensitivityMatrix(ps_, false, acReady, false, work_));
  EXPECT_EQ(jac.Blocks()[0].A, factors[0].A);
  EXPECT_TRUE(jac.IsTransposed());
  // The transposed factors solve J^T x = e: compare with the dense transpose of a fresh fill.
  TOPFSystem fresh{"Fresh"};
  test::AddControlCase(fresh);
  ASSERT_TRUE(fresh.BuildJacobianStructure());
  BuildJacobian(fresh);
  const test::Dense dense = test::DenseOf(fresh.Jacobian());
  std::vector<TBusPQ> rhs(10);
  rhs[3] = {1, 0};
  std::vector<double> unit = test::Flatten(rhs);
  BlockForward(jac, rhs);
  BlockBackward(jac, rhs);
  EXPECT_LT(test::MaxRelativeDifference(test::Flatten(rhs), test::DenseSolve(test::Transposed(dense), unit)), 1e-4);
  // New voltages: the values are filled again.
  Bus(3)->SetVoltPolar(0.9, Bus(3)->GetAngleRad());
  ASSERT_TRUE(PrepareSensitivityMatrix(ps_, false, acReady, false, work_));
  const std::int32_t d3 = jac.GetDiagonal(Bus(3)->GetTableIndex());
  EXPECT_NE(jac.Block(d3).A, factors[static_cast<std::size_t>(d3)].A);
  EXPECT_TRUE(jac.IsTransposed());
}

TEST_F(PowerFlowServicesTest, BusFieldsShowTheSolutionValues) {
  constexpr std::uint16_t kMismatchP = 26, kMismatchQ = 27, kMismatchS = 28, kJacElement = 569,
                          kInternalOrder = 1366, kFillsAdded = 1367;
  TBus* bus3 = Bus(3);
  const int p3 = bus3->GetTableIndex();
  bool valid = true;
  bus3->SGGetValue(kMismatchP, 0, 0, valid);
  EXPECT_FALSE(valid);  // nothing calculated yet
  ASSERT_TRUE(ps_.BuildJacobianStructure());
  BuildJacobian(ps_);
  CalculateBusMismatches(KyMethodRectangularNR, 1, 9, false, ps_);
  const TBusPQ m = ps_.Solution().Mismatches[static_cast<std::size_t>(p3)];
  const double base = GetDisplaySBase();
  EXPECT_NEAR(static_cast<double>(bus3->SGGetValue(kMismatchP, 0, 0, valid)), m[0] * base, 1e-9);
  EXPECT_TRUE(valid);
  EXPECT_NEAR(static_cast<double>(bus3->SGGetValue(kMismatchQ, 0, 0, valid)), m[1] * base, 1e-9);
  EXPECT_NEAR(static_cast<double>(bus3->SGGetValue(kMismatchS, 0, 0, valid)), std::hypot(static_cast<double>(m[0]), static_cast<double>(m[1])) * base, 1e-9);
  // Jacobian elements by column and partial.
  const int p2 = Bus(2)->GetTableIndex();
  const TJacobianBlock& b = ps_.Jacobian().Block(ps_.FindJacobianEntry(p3, p2));
  const float parts[] = {b.A, b.C, b.B, b.D};
  for (int part = 0; part < 4; ++part)
    EXPECT_FLOAT_EQ(static_cast<float>(bus3->SGGetValue(kJacElement, part * 1000000 + p2, 0, valid)), parts[part]);
  bus3->SGGetValue(kJacElement, 4000000 + p2, 0, valid);
  EXPECT_FALSE(valid);
  EXPECT_EQ(static_cast<int>(bus3->SGGetValue(kInternalOrder, 0, 0, valid)), ps_.Jacobian().StepOfBus(p3));
  EXPECT_EQ(static_cast<int>(bus3->SGGetValue(kFillsAdded, 0, 0, valid)), ps_.Jacobian().FillOfBus(p3));
}

TEST_F(PowerFlowServicesTest, BranchKnowsWhetherItsTerminalsConverged) {
  TTRLine* line = Bus(1)->Connections().front().GetBranch();
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->TerminalBusesConverged());  // no solution structures yet
  ps_.BuildYBus();
  EXPECT_FALSE(line->TerminalBusesConverged());  // the control case is no solution
  // Two buses with nothing but a line between them at equal voltages are converged.
  TOPFSystem flat{"Flat"};
  test::AddTestBus(flat, 1);
  test::AddTestBus(flat, 2);
  TTRLine* tie = test::AddTestLine(flat, flat.GetBusByNumber(1), flat.GetBusByNumber(2), 0.1);
  flat.BuildYBus();
  EXPECT_FALSE(tie->TerminalBusesConverged());  // no mismatch calculation installed
  InstallPowerFlowServices(flat);
  EXPECT_TRUE(tie->TerminalBusesConverged());
}

}  // namespace power_flow_services_test
}  // namespace ky
