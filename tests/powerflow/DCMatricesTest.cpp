#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/SparMat.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusFieldTypes.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/DCMatrices.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/PowerFlowTestCases.h"
#include "support/EdgeCases.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace dc_matrices_test {

constexpr double kDeg = std::numbers::pi / 180.0;

// Solves M theta = -r with the first solution matrix and DCPVector as r.
std::vector<double> SolveDC(TPowerSystem& ps) {
  TSparMat& bp = *ps.GetBPMatrix();
  const std::vector<double>& r = ps.Solution().DCPVector;
  TKyDVector x = TKyDVector::CreateFilled(bp.Dim());
  for (int i = 1; i <= bp.Dim(); ++i) x.Put(i, -r[static_cast<std::size_t>(i)]);
  if (!bp.Factored()) bp.Factorize();
  bp.ForwardSubstitute(x);
  bp.BackwardSubstitute(x);
  std::vector<double> theta(static_cast<std::size_t>(bp.Dim()) + 1);
  for (int i = 1; i <= bp.Dim(); ++i) theta[static_cast<std::size_t>(i)] = x.Get(i);
  return theta;
}

// A radial two-bus case: slack bus 1 at 10 degrees with a generator, a 1.0 pu load at bus 2
// through x = 0.1; bus 3 stands alone (not energised).
class DCMatricesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::AddTestBus(ps_, 1, test::TTestBus().OfType(KyBusTypeSlack).AtVoltage(1.0, 10.0));
    test::AddTestBus(ps_, 2);
    test::AddTestBus(ps_, 3);
    test::AddTestGen(ps_, Bus(1), "1", 1.0F);
    test::AddZipLoad(Bus(2), 1.0F, 0.2F, 0, 0, 0, 0);
    test::AddTestLine(ps_, Bus(1), Bus(2), 0.1);
    ps_.BuildYBus(true);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  int Pos(int n) { return Bus(n)->GetTableIndex(); }
  TOPFSystem ps_{"DC"};
 public:
  void TwoBusExampleGivesTheAnglesOfItsFlow();
  void UnenergisedBusHasAFixedRowInBothMatrices();
  void RemotelyRegulatingRowOfBPPHoldsTheRegulatedColumn();
};

void DCMatricesTest::TwoBusExampleGivesTheAnglesOfItsFlow() {
  BuildDCBMatrix(ps_, 1, true, 0);
  BuildDCInjectionVector(1, ps_.BusCount(), ps_, KyDCSolveForm);
  const TSparMat& bp = *ps_.GetBPMatrix();
  EXPECT_TRUE(bp.Built);
  EXPECT_DOUBLE_EQ(bp.GetDiagonal(Pos(1)), 1.0);
  EXPECT_NEAR(bp.GetDiagonal(Pos(2)), -10.0, 1e-6);
  EXPECT_EQ(bp.GetValue(Pos(2), Pos(1)), 0.0);  // the slack's column moves to the right-hand side
  const std::vector<double>& r = ps_.Solution().DCPVector;
  EXPECT_NEAR(r[Pos(1)], -0.1745, 1e-4);
  EXPECT_NEAR(r[Pos(2)], 0.745, 1e-3);
  const std::vector<double> theta = SolveDC(ps_);
  EXPECT_NEAR(theta[Pos(1)], 0.1745, 1e-4);
  EXPECT_NEAR(theta[Pos(2)], 0.0745, 1e-4);
  EXPECT_NEAR((theta[Pos(1)] - theta[Pos(2)]) / kDeg, 5.73, 0.01);
}

void DCMatricesTest::UnenergisedBusHasAFixedRowInBothMatrices() {
  ASSERT_FALSE(Bus(3)->IsConnected());
  BuildDCBMatrix(ps_, 1, true, 0);
  BuildBPPMatrix(ps_, 0);
  BuildDCInjectionVector(1, ps_.BusCount(), ps_, KyDCSolveForm);
  EXPECT_EQ(ps_.GetBPMatrix()->GetDiagonal(Pos(3)), 1.0);
  EXPECT_EQ(ps_.GetBPPMatrix()->GetDiagonal(Pos(3)), 1.0);
  EXPECT_EQ(ps_.Solution().DCPVector[Pos(3)], 0.0);
  // The slack bus's B'' row is fixed too; the load bus's holds -b (no shunts).
  EXPECT_EQ(ps_.GetBPPMatrix()->GetDiagonal(Pos(1)), 1.0);
  EXPECT_NEAR(ps_.GetBPPMatrix()->GetDiagonal(Pos(2)), -10.0, 1e-6);
}

TEST_F(DCMatricesTest, DCMismatchesVanishAtTheDCSolution) {
  ps_.SetUseDCApprox(true, false);
  BuildDCBMatrix(ps_, 1, true, 0);
  BuildDCInjectionVector(1, ps_.BusCount(), ps_, KyDCSolveForm);
  const std::vector<double> theta = SolveDC(ps_);
  for (int i = 1; i <= ps_.BusCount(); ++i) {
    TBus* bus = ps_.GetBus(i);
    if (bus->IsConnected()) bus->SetVoltPolar(bus->GetVoltPU(), theta[static_cast<std::size_t>(i)]);
  }
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) b->UpdateStoredFlows(true);
  CalculateDCPMismatches(1, ps_.BusCount(), ps_);
  EXPECT_NEAR(ps_.Solution().DCMismatches[Pos(2)], 0.0, 1e-9);
  EXPECT_NEAR(ps_.Solution().MaxPMismatch, 0.0, 1e-9);
  ps_.SetUseDCApprox(false, false);
}

// The vectors only the DC and decoupled calculations use are made by their first use, at the
// bus count, and follow the bus count from then on; those no calculation used stay unmade.
TEST_F(DCMatricesTest, TheDCVectorsAreMadeByTheirFirstUse) {
  const auto buses = [&] { return static_cast<std::size_t>(ps_.BusCount()) + 1; };
  TSolutionData& data = ps_.Solution();
  EXPECT_EQ(data.Mismatches.size(), buses());
  EXPECT_TRUE(data.DCMismatches.empty());
  EXPECT_TRUE(data.DCQVector.empty());
  ps_.SetUseDCApprox(true, false);
  CalculateDCPMismatches(1, ps_.BusCount(), ps_);
  CalculateFDPFQMismatches(1, ps_.BusCount(), ps_);
  ps_.SetUseDCApprox(false, false);
  EXPECT_EQ(data.DCMismatches.size(), buses());
  EXPECT_EQ(data.DCQVector.size(), buses());
  test::AddTestBus(ps_, 99, test::TTestBus());
  ASSERT_EQ(&ps_.Solution(), &data);
  EXPECT_EQ(data.DCMismatches.size(), buses());
  EXPECT_EQ(data.DCQVector.size(), buses());
  EXPECT_TRUE(data.SensitivityA.empty());
  EXPECT_TRUE(data.JacobianWork.empty());
}

TEST_F(DCMatricesTest, DecoupledPMismatchesAreTheNewtonMismatchesOverV) {
  TOPFSystem ps("Control");
  test::AddControlCase(ps);
  ps.BuildJacobianStructure();
  CalculateBusMismatches(KyMethodPolarNR, 1, ps.BusCount(), false, ps);
  CalculateFDPFPMismatches(1, ps.BusCount(), ps);
  for (int i = 1; i <= ps.BusCount(); ++i) {
    const TBus* bus = ps.GetBus(i);
    if (bus->GetBusType() == KyBusTypeSlack) continue;
    SCOPED_TRACE(bus->GetBusNum());
    EXPECT_NEAR(ps.Solution().DCPVector[static_cast<std::size_t>(i)],
                -ps.Solution().Mismatches[static_cast<std::size_t>(i)][0] / bus->GetVoltPU(), 2e-6);
  }
}

void DCMatricesTest::RemotelyRegulatingRowOfBPPHoldsTheRegulatedColumn() {
  TOPFSystem ps("Control");
  test::AddControlCase(ps);
  ps.BuildJacobianStructure();
  BuildBPPMatrix(ps, 0);
  const TBus* regulating = ps.GetBusByNumber(4);
  ASSERT_EQ(regulating->GetPowerFlowEquationType(), TPowerFlowEquationType::pfetR);
  const int i = regulating->GetTableIndex();
  EXPECT_DOUBLE_EQ(ps.GetBPPMatrix()->GetDiagonal(i), 0.01);
  EXPECT_DOUBLE_EQ(ps.GetBPPMatrix()->GetValue(i, ps.GetBusByNumber(5)->GetTableIndex()), 1.0);
  // A Q bus's row is the imaginary part of its Y-bus row with its load's voltage derivative
  // (without the slack's column, and the phase shift to bus 9 left out).
  const TBus* q = ps.GetBusByNumber(3);
  const int k = q->GetTableIndex();
  for (const TYBusEntry* e : ps.GetYBus()->Entries(k)) {
    if (e->Column == ps.GetBusByNumber(1)->GetTableIndex() || e->Column == ps.GetBusByNumber(9)->GetTableIndex())
      continue;
    const double expected = e->Column == k ? e->B + q->SumLoadVoltageDerivative(5) : e->B;
    EXPECT_NEAR(ps.GetBPPMatrix()->GetValue(k, e->Column), expected, 1e-9) << e->Column;
  }
  // The bus fields show the two matrices (the field named BPMatEle the Q-V one).
  TBus* bus = ps.GetBusByNumber(3);
  bool valid = false;
  EXPECT_NEAR(static_cast<double>(bus->SGGetValue(busfield::BPMatEle, k, 0, valid)),
              ps.GetBPPMatrix()->GetValue(k, k), 1e-12);
  EXPECT_TRUE(valid);
}

class DCMatricesEdgeCases : public DCMatricesTest, public ::testing::WithParamInterface<test::TEdgeCase<DCMatricesTest>> {};

TEST_P(DCMatricesEdgeCases, Holds) { (this->*GetParam().Check)(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, DCMatricesEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCase<DCMatricesTest>{"TwoBusExampleGivesTheAnglesOfItsFlow", &DCMatricesTest::TwoBusExampleGivesTheAnglesOfItsFlow},
                                           test::TEdgeCase<DCMatricesTest>{"UnenergisedBusHasAFixedRowInBothMatrices", &DCMatricesTest::UnenergisedBusHasAFixedRowInBothMatrices},
                                           test::TEdgeCase<DCMatricesTest>{"RemotelyRegulatingRowOfBPPHoldsTheRegulatedColumn", &DCMatricesTest::RemotelyRegulatingRowOfBPPHoldsTheRegulatedColumn}),
                         test::EdgeCaseName<test::TEdgeCase<DCMatricesTest>>);

// Phase shifters held at a limit after a decoupled solve: at the maximum with the flow below
// the target, at the minimum with the flow above it; both go to the middle of their range.
struct TBackOffCase {
  const char* Name;
  double Phase;
  double RegMin;
  double RegMax;
  const char* Piece;
};

class PhaseShifterBackOffTest : public ::testing::TestWithParam<TBackOffCase> {};

TEST_P(PhaseShifterBackOffTest, HeldAtALimitAgainstItsTargetGoesToMidRange) {
  const TBackOffCase c = GetParam();
  TOPFSystem ps("PS");
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  test::AddTestBus(ps, 2, test::TTestBus().AtVoltage(1.0, -3.0));
  test::AddTestGen(ps, ps.GetBusByNumber(1), "1", 0.5F);
  test::AddZipLoad(ps.GetBusByNumber(2), 0.5F, 0.0F, 0, 0, 0, 0);
  TTRLine* ps1 = test::AddControlledTransformer(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), KyXFTypePhase, nullptr,
                                                -30, 30, c.RegMin, c.RegMax, 1.0, 0.0, 0.1);
  ps1->SetPhase(c.Phase);
  // A parallel line: a phase shifter on a radial branch is frozen.
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.2);
  ps.BuildYBus(true);
  ps.BuildSolutionMatrices(true, false, true);
  ClearDCInjectionVector(ps);
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  EXPECT_FALSE(BackOffPhaseShiftersFDPF(ps, true));
  SetKyLogSink(previous);
  EXPECT_DOUBLE_EQ(ps1->GetPhase(), 0.0);
  ASSERT_GE(log.lines.size(), 2U);
  EXPECT_NE(log.lines[0].find(std::string(c.Piece) + ":1"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find(std::string(c.Piece) + ":2"), std::string::npos);
  EXPECT_TRUE(log.lines.back().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PhaseShifterBackOffTest,
    ::testing::Values(TBackOffCase{"AtMax", 30.0, 5.0, 6.0, "KYS_Log_PhaseShifterforBackingOffMaxLimit"},
                      TBackOffCase{"AtMin", -30.0, -6.0, -5.0, "KYS_Log_PhaseShifterforBackingOffMinLimit"}),
    [](const ::testing::TestParamInfo<TBackOffCase>& p) { return std::string(p.param.Name); });

TEST_F(DCMatricesTest, ControllingPhaseShifterHasAnAngleRow) {
  TTRLine* shifter = test::AddControlledTransformer(ps_, Bus(2), Bus(3), KyXFTypePhase, nullptr, -30, 30, 0.1, 0.3,
                                                    1.0, 0.0, 0.2);
  test::AddTestLine(ps_, Bus(1), Bus(3), 0.1);
  ps_.BuildYBus(true);
  ps_.BuildSolutionMatrices(true, false, true);
  BuildDCBMatrix(ps_, 1, true, 0);
  BuildDCInjectionVector(1, ps_.BusCount(), ps_, KyDCSolveForm);
  const int row = shifter->XFData()->GetAngleRow();
  ASSERT_EQ(row, ps_.BusCount() + 1);
  const TSparMat& bp = *ps_.GetBPMatrix();
  EXPECT_NEAR(bp.GetValue(row, row), -5.0, 1e-6);
  EXPECT_NEAR(bp.GetValue(row, Pos(2)), 5.0, 1e-6);
  EXPECT_NEAR(bp.GetValue(Pos(3), row), -5.0, 1e-6);
  // The row's right-hand side: phase / x plus the target (the middle of 0.1 .. 0.3).
  EXPECT_NEAR(ps_.Solution().DCPVector[static_cast<std::size_t>(row)], 0.2, 1e-6);
  // A shifter on manual control keeps a fixed row.
  shifter->XFData()->SetXFAuto(KyXFAutoNo);
  BuildDCBMatrix(ps_, 1, true, 0);
  EXPECT_EQ(bp.GetValue(row, row), 1.0);
  EXPECT_EQ(bp.GetValue(row, Pos(2)), 0.0);
}

// A matrix built with or without angle rows is reused while its size fits that choice: a
// case with phase shifters solved without their rows must not rebuild it on every call.
TEST_F(DCMatricesTest, AMatrixWithOrWithoutAngleRowsIsReused) {
  test::AddControlledTransformer(ps_, Bus(2), Bus(3), KyXFTypePhase, nullptr, -30, 30, 0.1, 0.3, 1.0, 0.0, 0.2);
  test::AddTestLine(ps_, Bus(1), Bus(3), 0.1);
  ps_.BuildYBus(true);
  for (const bool rows : {false, true}) {
    ps_.BuildSolutionMatrices(true, false, rows);
    ASSERT_EQ(ps_.GetBPMatrix()->Dim(), ps_.BusCount() + (rows ? 1 : 0));
    BuildDCBMatrix(ps_, 1, true, 0);
    // A rebuilt matrix is made while the old one still exists, so it has another address.
    const TSparMat* filled = ps_.GetBPMatrix();
    BuildDCBMatrix(ps_, 1, true, 0);
    EXPECT_EQ(ps_.GetBPMatrix(), filled) << (rows ? "with" : "without") << " angle rows";
  }
}

TEST_F(DCMatricesTest, InstalledServicesFillTheDCMatrixForSensitivities) {
  const TDCMatrixBuilder previous = SetDCMatrixBuilder(nullptr);
  InstallPowerFlowServices(ps_);
  bool acReady = false;
  TBlockWorkspace work;
  ASSERT_TRUE(PrepareSensitivityMatrix(ps_, true, acReady, false, work));
  EXPECT_TRUE(ps_.GetBPMatrix()->Factored());
  SetDCMatrixBuilder(previous);
}

}  // namespace dc_matrices_test
}  // namespace ky
