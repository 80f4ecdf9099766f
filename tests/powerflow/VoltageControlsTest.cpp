#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/OPFSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/SparMat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/DCMatrices.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/PowerFlowTestCases.h"
#include "powerflow/SolutionSupport.h"
#include "powerflow/VoltageControls.h"
#include "support/EdgeCases.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace voltage_controls_test {

constexpr double kPi = std::numbers::pi;

inline std::size_t U(int i) { return static_cast<std::size_t>(i); }

// Keeps the log lines of one test.
class LoggedTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetKyLogSink(&log_); }
  void TearDown() override { SetKyLogSink(previous_); }
  test::TRecordingLog log_;
  IKyLogSink* previous_ = nullptr;
};

// A generator with its own var limits.
TGen* AddGen(TPowerSystem& ps, TBus* bus, float vset, float mvarMin, float mvarMax, float mw) {
  auto* gen = new TGen("1", bus, nullptr, 1, 0.0F, 5.0F, mvarMin, mvarMax, vset, 0.0F, mw);
  TGen* inserted = ps.GetGen(ps.InsertGen(gen));
  BusAddGen(*bus, inserted);
  return inserted;
}

std::vector<std::array<double, 4>> Voltages(const TPowerSystem& ps) {
  std::vector<std::array<double, 4>> v;
  for (const TBus* bus : ps.Buses()) v.push_back({bus->GetVoltPU(), bus->GetAngleRad(), bus->GetBusE(), bus->GetBusF()});
  return v;
}

// ---------------------------------------------------------------------------------------
// Sensitivities from the Jacobian

class SensitivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::AddControlCase(ps_);
    InstallPowerFlowServices(ps_);
    ASSERT_TRUE(ps_.BuildJacobianStructure());
    BuildJacobian(ps_);
    dense_ = test::DenseOf(ps_.Jacobian());
  }
  // (E dE + F dF) / |V| at the observed bus for a unit right-hand side at the injecting
  // bus's equation (0 P, 1 second), from the dense matrix.
  double Dense(int injecting, int equation, int observed) {
    std::vector<double> b(dense_.size(), 0.0);
    b[U(2 * (injecting - 1) + equation)] = 1;
    const std::vector<double> x = test::DenseSolve(dense_, b);
    const TBus* bus = ps_.GetBus(observed);
    return (bus->GetBusE() * x[U(2 * (observed - 1))] + bus->GetBusF() * x[U(2 * (observed - 1) + 1)]) / bus->GetVoltPU();
  }
  TOPFSystem ps_{"Control"};
  test::Dense dense_;
};

TEST_F(SensitivityTest, VoltageSensitivitiesAreEntriesOfTheInverseJacobian) {
  // Pairs (injecting, observed) by bus number: self, neighbours, across the case.
  const std::array<std::array<int, 2>, 5> pairs{{{3, 3}, {5, 3}, {8, 5}, {9, 3}, {3, 8}}};
  for (const auto& [injecting, observed] : pairs) {
    SCOPED_TRACE(std::to_string(injecting) + " -> " + std::to_string(observed));
    const int i = ps_.GetBusByNumber(injecting)->GetTableIndex();
    const int o = ps_.GetBusByNumber(observed)->GetTableIndex();
    const double q = Dense(i, 1, o);
    const double p = Dense(i, 0, o);
    // The case's hook (the Jacobian factored at the present point on first use).
    const double hook = ps_.GetVoltageSensitivity(ps_.GetBus(o), ps_.GetBus(i));
    EXPECT_NEAR(hook, q, 2e-4 * std::max(1.0, std::fabs(q)));
    float angle = 0;
    EXPECT_NEAR(VoltageSensitivityToP(ps_, KyMethodRectangularNR, i, angle, false, o), p, 2e-4 * std::max(1.0, std::fabs(p)));
    EXPECT_NEAR(VoltageSensitivityToQ(ps_, KyMethodRectangularNR, i, angle, true, o),
                2 * q * ps_.GetBus(o)->GetVoltPU(), 4e-4 * std::max(1.0, std::fabs(q)));
  }
  // A load bus's own dV/dQ: the voltage rises with a reactive injection.
  for (TBus* bus : {ps_.GetBusByNumber(5), ps_.GetBusByNumber(9)}) {
    ASSERT_FALSE(bus->IsVoltageControlled()) << bus->GetBusNum();
    EXPECT_GT(bus->GetSelfdVdQ(), 0.0) << bus->GetBusNum();
  }
  float angle = 0;
  EXPECT_EQ(VoltageSensitivityToQ(ps_, 4, 3, angle, false, 3), 0.0F);  // the DC approximation
}

TEST(DCAngleSensitivityTest, AngleOfAUnitWithdrawalFromTheBMatrix) {
  TOPFSystem ps("DC");
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  test::AddTestBus(ps, 2);
  test::AddTestGen(ps, ps.GetBusByNumber(1), "1", 0.0F);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  ps.BuildYBus(true);
  EXPECT_NEAR(DCAngleSensitivity(ps, ps.GetBusByNumber(2)->GetTableIndex()), 0.1, 1e-6);
  // The DC flow change of a branch, and of the outaged branch without its own term.
  TTRLine* line = ps.FirstBranch();
  const std::vector<double> angles{0, 0.02, -0.03};
  EXPECT_NEAR(BranchFlowChangeDC(ps, *line, nullptr, angles, false, nullptr), 0.5, 1e-5);
  EXPECT_NEAR(BranchFlowChangeDC(ps, *line, line, angles, false, nullptr), 0.3, 1e-5);
}

// ---------------------------------------------------------------------------------------
// Generator limits

// Slack bus 1 and 25 generator buses, each tied to the slack and holding 1.05 pu with a
// narrow var range, so that every one of them reaches its maximum.
class GeneratorLimitsTest : public LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    test::AddTestBus(ps_, 1, test::TTestBus().OfType(KyBusTypeSlack));
    AddGen(ps_, ps_.GetBusByNumber(1), 1.0F, -9, 9, 0);
    for (int n = 2; n <= 26; ++n) {
      TBus* bus = test::AddTestBus(ps_, n, test::TTestBus().OfType(KyBusTypeGenerator).AtVoltage(1.05));
      AddGen(ps_, bus, 1.05F, -0.01F, 0.01F, 0.1F);
      test::AddTestLine(ps_, ps_.GetBusByNumber(1), bus, 0.01, 0.1, 0.0);
    }
    InstallPowerFlowServices(ps_);
    ps_.BuildYBus(true);
  }
  TOPFSystem ps_{"Limits"};
 public:
  void TwentyFiveLimitMessagesUpdateTheDisplayAtTheTwentiethAndOnceAtTheEnd();
  void OnlySwitchedShuntsAreCheckedWithTheGeneratorCheckOff();
};

void GeneratorLimitsTest::TwentyFiveLimitMessagesUpdateTheDisplayAtTheTwentiethAndOnceAtTheEnd() {
  EXPECT_TRUE(CheckVoltageControls(ps_, KyMethodRectangularNR, false, 0.001F));
  ASSERT_EQ(log_.lines.size(), 25U);
  for (std::size_t k = 0; k < log_.lines.size(); ++k) {
    EXPECT_NE(log_.lines[k].find("at max vars"), std::string::npos) << log_.lines[k];
    EXPECT_EQ(log_.updates[k], k == 19) << k;
    EXPECT_EQ(log_.colors[k], TTesSolutionOptions::getLogColorLogging(1));
  }
  EXPECT_EQ(log_.refreshes, 1);
  for (int n = 2; n <= 26; ++n) EXPECT_FLOAT_EQ(ps_.GetBusByNumber(n)->GetGenMvar(false), 0.01F) << n;
}

void GeneratorLimitsTest::OnlySwitchedShuntsAreCheckedWithTheGeneratorCheckOff() {
  TTesSolutionOptions::setDisableGenMVRCheck(true);
  EXPECT_FALSE(CheckVoltageControls(ps_, KyMethodRectangularNR, false, 0.001F));
  TTesSolutionOptions::setDisableGenMVRCheck(false);
  EXPECT_TRUE(log_.lines.empty());
  EXPECT_EQ(ps_.GetBusByNumber(2)->GetBusType(), KyBusTypeGenerator);
  EXPECT_FALSE(ps_.GetBusByNumber(2)->Generators().front()->GetAtVarLimit());
}

class GeneratorLimitsEdgeCases : public GeneratorLimitsTest, public ::testing::WithParamInterface<test::TEdgeCase<GeneratorLimitsTest>> {};

TEST_P(GeneratorLimitsEdgeCases, Holds) { (this->*GetParam().Check)(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, GeneratorLimitsEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCase<GeneratorLimitsTest>{"TwentyFiveLimitMessagesUpdateTheDisplayAtTheTwentiethAndOnceAtTheEnd", &GeneratorLimitsTest::TwentyFiveLimitMessagesUpdateTheDisplayAtTheTwentiethAndOnceAtTheEnd},
                                           test::TEdgeCase<GeneratorLimitsTest>{"OnlySwitchedShuntsAreCheckedWithTheGeneratorCheckOff", &GeneratorLimitsTest::OnlySwitchedShuntsAreCheckedWithTheGeneratorCheckOff}),
                         test::EdgeCaseName<test::TEdgeCase<GeneratorLimitsTest>>);

// ---------------------------------------------------------------------------------------
// Voltage moves for a change of a generator's Mvar

class ShiftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::AddTestBus(ps_, 1, test::TTestBus().OfType(KyBusTypeSlack).AtVoltage(1.02));
    test::AddTestBus(ps_, 2, test::TTestBus().OfType(KyBusTypeGenerator).AtVoltage(1.01));
    test::AddTestBus(ps_, 3);
    // Bus 4 hangs off bus 3: not in the row of bus 2.
    test::AddTestBus(ps_, 4);
    AddGen(ps_, Bus(1), 1.02F, -9, 9, 0);
    AddGen(ps_, Bus(2), 1.01F, -9, 9, 0.4F);
    test::AddZipLoad(Bus(3), 0.6F, 0.2F, 0, 0, 0, 0);
    test::AddZipLoad(Bus(4), 0.1F, 0.05F, 0, 0, 0, 0);
    test::AddTestLine(ps_, Bus(1), Bus(2), 0.01, 0.08, 0.02);
    test::AddTestLine(ps_, Bus(2), Bus(3), 0.02, 0.1, 0.02);
    test::AddTestLine(ps_, Bus(1), Bus(3), 0.02, 0.12, 0.02);
    test::AddTestLine(ps_, Bus(3), Bus(4), 0.02, 0.1, 0.01);
    ps_.BuildYBus(true);
    ASSERT_TRUE(test::SolveNewton(ps_));
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TOPFSystem ps_{"Shift"};
 public:
  void ARequestWithinReachMovesTheVoltagesAndAMissedOneChangesNothing();
};

void ShiftTest::ARequestWithinReachMovesTheVoltagesAndAMissedOneChangesNothing() {
  const int i = Bus(2)->GetTableIndex();
  const double q0 = RequiredMvar(ps_, i);
  const double far = Bus(4)->GetVoltPU();
  ASSERT_TRUE(ShiftGenVoltageForMvar(ps_, i, false, 0.05F, static_cast<float>(q0)));
  EXPECT_NEAR(RequiredMvar(ps_, i) - q0, 0.05, 0.01);
  EXPECT_GT(Bus(2)->GetVoltPU(), 1.01);  // more Mvar from the generator: a higher voltage
  EXPECT_GT(Bus(4)->GetVoltPU(), far);   // the move reaches the buses beyond the row too

  // A request far beyond what the linear estimate can reach: every bus as it was, those
  // beyond the row too.
  const auto before = Voltages(ps_);
  const double q1 = RequiredMvar(ps_, i);
  EXPECT_FALSE(ShiftGenVoltageForMvar(ps_, i, false, -40.0F, static_cast<float>(q1)));
  EXPECT_EQ(Voltages(ps_), before);
}

class ShiftEdgeCases : public ShiftTest, public ::testing::WithParamInterface<test::TEdgeCase<ShiftTest>> {};

TEST_P(ShiftEdgeCases, Holds) { (this->*GetParam().Check)(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, ShiftEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCase<ShiftTest>{"ARequestWithinReachMovesTheVoltagesAndAMissedOneChangesNothing", &ShiftTest::ARequestWithinReachMovesTheVoltagesAndAMissedOneChangesNothing}),
                         test::EdgeCaseName<test::TEdgeCase<ShiftTest>>);

// ---------------------------------------------------------------------------------------
// Switched shunts moved by their sensitivity

// Slack bus 1 and load bus 2 with a switched shunt that regulates bus 2 outside the inner
// loop: two blocks of 0.25 pu, a band and targets the test sets.
class ShuntMoveTest : public LoggedTest {
 protected:
  void SetUp() override {
    LoggedTest::SetUp();
    TTesSolutionOptions::setSSContPFInnerLoop(false);
    MakeCase();
  }
  void TearDown() override {
    TTesSolutionOptions::setSSContPFInnerLoop(true);
    LoggedTest::TearDown();
  }
  void MakeCase() {
    ps_ = std::make_unique<TOPFSystem>("Shunts");
    TPowerSystem& ps = *ps_;
    test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
    test::AddTestBus(ps, 2);
    AddGen(ps, ps.GetBusByNumber(1), 1.0F, -9, 9, 0);
    test::AddZipLoad(ps.GetBusByNumber(2), 0.5F, 0.3F, 0, 0, 0, 0);
    test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.01, 0.1, 0.0);
    std::array<float, 10> mvar{0.25F, 0.25F};
    std::array<std::int16_t, 10> steps{1, 1};
    shunt_ = new TSwitchedSHunt(ps.GetBusByNumber(2), nullptr, 1, KySSModeContinuous, 2, 1.0F, 0.99F, 0.1F, mvar, steps,
                                false, "1", KySSRegulatesVolt, 0.0F, 0.0F, 0.0F);
    ps.GetBusByNumber(2)->SwitchedShuntList().push_back(shunt_);
    ps.BuildYBus(true);
    ASSERT_TRUE(test::SolveNewton(ps));
  }
  void Target(double value) {
    shunt_->SetDesiredValue(0, static_cast<float>(value));
    shunt_->SetVLow(static_cast<float>(value));
    shunt_->SetVHigh(static_cast<float>(value));
  }
  std::unique_ptr<TOPFSystem> ps_;
  TSwitchedSHunt* shunt_ = nullptr;
 public:
  void SmallMovesChangeVoltagesSilentlyAndLargeOnesAreLogged();
  void ShuntAtItsMaximumDoesNotMoveFurtherNorLog();
};

void ShuntMoveTest::SmallMovesChangeVoltagesSilentlyAndLargeOnesAreLogged() {
  // The sensitivity of a first move gives the target of a move of 0.005 and of 0.05 pu.
  const double v = ps_->GetBusByNumber(2)->GetVoltPU();
  Target(v + 0.01);
  ASSERT_TRUE(MoveSwitchedShuntsBySensitivity(*ps_));
  const double s = shunt_->GetSensitivity();
  ASSERT_GT(s, 0);
  for (const double move : {0.005, 0.05}) {
    SCOPED_TRACE(move);
    MakeCase();
    log_.Clear();
    Target(v + move * s);
    const double nominal = shunt_->GetNominalMvar();
    const auto before = Voltages(*ps_);
    ASSERT_TRUE(MoveSwitchedShuntsBySensitivity(*ps_));
    EXPECT_NEAR(shunt_->GetNominalMvar() - nominal, move, 1e-4);
    EXPECT_GT(ps_->GetBusByNumber(2)->GetVoltPU(), before[1][0]);
    EXPECT_EQ(log_.Count("Switched shunt at bus "), move > 0.01 ? 1 : 0);
    EXPECT_EQ(log_.refreshes, 1);
  }
}

void ShuntMoveTest::ShuntAtItsMaximumDoesNotMoveFurtherNorLog() {
  shunt_->SetNominalMvar(0.4995F);  // 0.0005 below its maximum
  ps_->BuildYBus(false);
  Target(ps_->GetBusByNumber(2)->GetVoltPU() + 0.05);
  const auto before = Voltages(*ps_);
  EXPECT_FALSE(MoveSwitchedShuntsBySensitivity(*ps_));
  EXPECT_FLOAT_EQ(shunt_->GetNominalMvar(), 0.4995F);
  EXPECT_EQ(Voltages(*ps_), before);
  EXPECT_TRUE(log_.lines.empty());
}

// A continuous shunt that the inner loop moves toward the bus's required injection leaves the
// Y-bus as a build of the changed case: the next required injection sees the move.
TEST_F(ShuntMoveTest, AContinuousShuntMovedInTheInnerLoopReachesTheYBus) {
  TTesSolutionOptions::setSSContPFInnerLoop(true);
  TTesSolutionOptions::setChkShunts(true);
  TBus* bus = ps_->GetBusByNumber(2);
  bus->SetVoltPolar(bus->GetVoltPU() + 0.02, bus->GetAngleRad());
  const double nominal = shunt_->GetNominalMvar();
  CheckVoltageControls(*ps_, KyMethodRectangularNR, false, 0.001F);
  ASSERT_NE(shunt_->GetNominalMvar(), nominal);
  const std::unique_ptr<TYBus> built = TYBus::BuildFromCase(*ps_, false);
  EXPECT_NEAR(ps_->GetYBus()->DiagonalOf(bus)->B, built->DiagonalOf(bus)->B, 1e-12);
  EXPECT_NEAR(ps_->GetYBus()->DiagonalOf(bus)->G, built->DiagonalOf(bus)->G, 1e-12);
}

class ShuntMoveEdgeCases : public ShuntMoveTest, public ::testing::WithParamInterface<test::TEdgeCase<ShuntMoveTest>> {};

TEST_P(ShuntMoveEdgeCases, Holds) { (this->*GetParam().Check)(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, ShuntMoveEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCase<ShuntMoveTest>{"SmallMovesChangeVoltagesSilentlyAndLargeOnesAreLogged", &ShuntMoveTest::SmallMovesChangeVoltagesSilentlyAndLargeOnesAreLogged},
                                           test::TEdgeCase<ShuntMoveTest>{"ShuntAtItsMaximumDoesNotMoveFurtherNorLog", &ShuntMoveTest::ShuntAtItsMaximumDoesNotMoveFurtherNorLog}),
                         test::EdgeCaseName<test::TEdgeCase<ShuntMoveTest>>);

// ---------------------------------------------------------------------------------------
// Voltages across a closing path

// Slack bus 1 feeding buses 2 and 3 (x 0.1 each); an open phase-shifting branch from 2 to 3
// is about to close; bus 4 hangs on bus 3 through a zero-impedance branch.
struct TClosingCase {
  const char* Name;
  double Angle2;  // degrees
  double Angle3;
  double Phase;   // the closing branch's shift
  double X;       // the path's reactance
  // The wrapped angle difference 2 - 3 before, and the expectations.
  bool Unchanged;
  bool ZeroImpedance;
};

class ClosingPathTest : public ::testing::TestWithParam<TClosingCase> {};

TEST_P(ClosingPathTest, VoltagesFollowTheClosingPath) {
  const TClosingCase c = GetParam();
  TOPFSystem ps("Closing");
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  test::AddTestBus(ps, 2, test::TTestBus().AtVoltage(1.0, c.Angle2));
  test::AddTestBus(ps, 3, test::TTestBus().AtVoltage(0.98, c.Angle3));
  test::AddTestBus(ps, 4, test::TTestBus().AtVoltage(0.97, c.Angle3 + 1));
  AddGen(ps, ps.GetBusByNumber(1), 1.0F, -9, 9, 0);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.0, 0.1, 0.0);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(3), 0.0, 0.1, 0.0);
  test::AddTestLine(ps, ps.GetBusByNumber(3), ps.GetBusByNumber(4), 0.0, 0.0, 0.0);
  auto* closing = new TTRLine(ps.GetBusByNumber(2), ps.GetBusByNumber(3), "1", 0, KyBranchDeviceTransformer);
  closing->SetX(std::max(c.X, 1e-5));
  closing->SetPhase(c.Phase);
  ASSERT_TRUE(ps.InsertBranch(closing));
  ps.BuildYBus(true);
  const auto before = Voltages(ps);
  const double wrappedBefore = std::remainder((c.Angle2 - c.Angle3) * kPi / 180, 2 * kPi);
  EstimateClosingPathVoltages(ps, closing, ps.GetBusByNumber(2), c.Phase, c.X, 0.0, ps.GetBusByNumber(3));
  const TBus* b2 = ps.GetBusByNumber(2);
  const TBus* b3 = ps.GetBusByNumber(3);
  const TBus* b4 = ps.GetBusByNumber(4);
  if (c.Unchanged) {
    const auto after = Voltages(ps);
    for (std::size_t k = 0; k < after.size(); ++k)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(after[k][U(j)], before[k][U(j)], 1e-12) << k;
  } else if (c.ZeroImpedance) {
    for (const TBus* b : {b3, b4}) {
      EXPECT_NEAR(b->GetVoltPU(), b2->GetVoltPU(), 1e-12);
      EXPECT_NEAR(b->GetAngleRad(), b2->GetAngleRad(), 1e-12);
    }
  } else {
    // The wrapped difference moves towards what the path can carry: smaller, same sign.
    const double after = std::remainder(b2->GetAngleRad() - b3->GetAngleRad(), 2 * kPi);
    EXPECT_LT(std::fabs(after), std::fabs(wrappedBefore));
    EXPECT_GT(after * wrappedBefore, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ClosingPathTest,
    ::testing::Values(TClosingCase{"ShiftEqualsTheDifference", -5.0, -12.0, 7.0, 0.1, true, false},
                      TClosingCase{"ThreeHundredDegreesIsMinusSixty", 150.0, -150.0, 0.0, 0.1, false, false},
                      TClosingCase{"MinusSixtyDegrees", -40.0, 20.0, 0.0, 0.1, false, false},
                      TClosingCase{"ZeroImpedance", -5.0, -9.0, 0.0, 0.0, false, true}),
    [](const ::testing::TestParamInfo<TClosingCase>& p) { return std::string(p.param.Name); });

}  // namespace voltage_controls_test
}  // namespace ky
