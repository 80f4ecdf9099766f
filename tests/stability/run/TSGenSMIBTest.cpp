// A generator against its single-machine-infinite-bus equivalent: the classical machine's
// swing mode, the round-rotor machine with its exciter against differences taken here
// through the engine's own network solution and derivatives, the engine left bitwise as it
// was, and no equivalent without a factorised admittance matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "stability/engine/ExciterHarness.h"
#include "stability/engine/PowerSystem.h"
#include "stability/run/TSGenSMIB.h"

namespace ky {
namespace {

using test::TTxExciterCase;
using test::TTxExciterEngine;

constexpr double kPi = 3.14159265358979323846;

// SEXS: TA/TB, TB, K, TE, EMIN, EMAX.
TTxExciterCase RoundRotorWithExciter() {
  TTxExciterCase c;
  c.ExciterId = 2005;
  c.Values = {0.1F, 10.0F, 50.0F, 0.05F, -5.0F, 5.0F};
  return c;
}

TEST(TSGenSMIBTest, TheClassicalMachinesSwingModeFollowsItsSynchronisingPower) {
  TTxExciterCase c;
  c.ExciterId = 0;
  c.MachineId = 1005;
  TTxExciterEngine e(c);
  ASSERT_TRUE(e.Ok);
  TTSGenSMIBWork work;
  const TTSGenSMIBResult r = ComputeGenSMIB(e.Engine.PowerSystemOf(), e.Integrator(), e.Gen(), work);
  ASSERT_TRUE(r.HasEquivalent);
  // The line to the infinite bus at 1 pu; generator and system base are both 100 MVA.
  EXPECT_NEAR(r.NetworkImpedance.Re, 0.0, 1e-4);
  EXPECT_NEAR(r.NetworkImpedance.Im, 0.2, 1e-4);
  EXPECT_NEAR(r.NetworkImpedanceSystemBase.Im, r.NetworkImpedance.Im, 1e-12);
  EXPECT_NEAR(ComplexAbs(r.InfiniteBusVoltage), 1.0, 1e-4);
  ASSERT_NE(r.Eigen, nullptr);
  ASSERT_EQ(r.Eigen->Size(), 2);
  EXPECT_EQ(r.Eigen->Row(1)->RowName, "Machine Angle");
  EXPECT_EQ(r.Eigen->Row(2)->RowName, "Machine Speed w");

  const TTxGenericSynchMachineModel& m = *e.Gen().SynchMachine();
  const double delta = e.Gen().RotorAngle() - std::atan2(r.InfiniteBusVoltage.Im, r.InfiniteBusVoltage.Re);
  const double ks = m.Efd0 * ComplexAbs(r.InfiniteBusVoltage) * std::cos(delta) / (0.3 + r.NetworkImpedance.Im);
  const double expected = std::sqrt(ks * 2.0 * kPi * 60.0 / (2.0 * 3.0));
  const double im = std::fabs(r.Eigen->Row(1)->EigenImag);
  EXPECT_NEAR(im, expected, 0.01 * expected);
  EXPECT_NEAR(std::fabs(r.Eigen->Row(2)->EigenImag), im, 1e-9);
}

TEST(TSGenSMIBTest, TheRoundRotorMachinesMatrixIsTheEnginesLinearisation) {
  TTxExciterEngine e(RoundRotorWithExciter());
  ASSERT_TRUE(e.Ok);
  TTxIntegrationObject& in = e.Integrator();
  const TKyDVector before = TKyDVector::CreateCopy(in.States);
  const TTxGenObject& g = e.Gen();
  const double et = g.EtMag;
  const TComplex v = g.Bus->V;

  TTSGenSMIBWork work;
  const TTSGenSMIBResult r = ComputeGenSMIB(e.Engine.PowerSystemOf(), in, e.Gen(), work);
  ASSERT_NE(r.Eigen, nullptr);

  // Nothing moved: states bit for bit, terminal and bus voltage.
  ASSERT_EQ(in.States.Count(), before.Count());
  EXPECT_EQ(std::memcmp(in.States.Data(), before.Data(), sizeof(double) * static_cast<std::size_t>(before.Count())), 0);
  EXPECT_EQ(g.EtMag, et);
  EXPECT_EQ(g.Bus->V.Re, v.Re);
  EXPECT_EQ(g.Bus->V.Im, v.Im);
  EXPECT_EQ(r.BusVoltage.Re, v.Re);

  // The machine's states, then the exciter's, as the matrix orders them.
  std::vector<int> states;
  for (const TTxDynamicGenObject* model : {static_cast<const TTxDynamicGenObject*>(g.Machine()),
                                           static_cast<const TTxDynamicGenObject*>(g.Exciter())})
    for (int i = model->FirstStateIndex(); i <= model->LastStateIndex(); ++i) states.push_back(i);
  const int n = static_cast<int>(states.size());
  ASSERT_EQ(r.Eigen->Size(), n);

  // Central differences of 1e-6 through the network solution and the engine's derivatives.
  auto derivatives = [&](int state, double x) {
    in.SetState(state, x);
    e.Engine.SolveNetwork(false);
    in.ComputeOutputDerivatives(false);
    std::vector<double> d;
    for (int s : states) d.push_back(in.OutputDerivative(s));
    return d;
  };
  constexpr double h = 1e-6;
  int coupled = 0;
  for (int j = 0; j < n; ++j) {
    const int s = states[static_cast<std::size_t>(j)];
    const double x = before.Get(s);
    if (in.IsAlgebraic(s)) {
      for (int i = 1; i <= n; ++i) EXPECT_EQ(r.Eigen->Entry(i, j + 1), 0.0) << "ignored column " << j;
      continue;
    }
    const std::vector<double> up = derivatives(s, x + h);
    const std::vector<double> down = derivatives(s, x - h);
    derivatives(s, x);
    for (int i = 0; i < n; ++i) {
      const double expected = (up[static_cast<std::size_t>(i)] - down[static_cast<std::size_t>(i)]) / (2.0 * h);
      if (std::fabs(expected) > 1e-3) ++coupled;
      EXPECT_NEAR(r.Eigen->Entry(i + 1, j + 1), expected, 1e-4 * std::max(1.0, std::fabs(expected)))
          << r.Eigen->Row(i + 1)->RowName << " by " << r.Eigen->Row(j + 1)->RowName;
    }
  }
  // GENROU's six states and SEXS's two, coupled through the network and the field.
  EXPECT_EQ(n, 8);
  EXPECT_GT(coupled, 2 * n);
  // A well-damped operating point: every mode in the left half-plane.
  for (int k = 1; k <= n; ++k) EXPECT_LT(r.Eigen->Row(k)->EigenReal, 1e-6) << k;
}

TEST(TSGenSMIBTest, WithoutAFactorisedNetworkTheEquivalentIsZero) {
  TTxExciterCase c = RoundRotorWithExciter();
  c.IsolatedBus = true;
  TTxExciterEngine e(c);
  ASSERT_TRUE(e.Ok);
  TTxPowerSystem& ps = e.Engine.PowerSystemOf();
  ASSERT_FALSE(ps.EnsureFactorized());
  TTSGenSMIBWork work;
  const TTSGenSMIBResult r = ComputeGenSMIB(ps, e.Integrator(), e.Gen(), work);
  EXPECT_FALSE(r.HasEquivalent);
  for (const TComplex& z : {r.NetworkImpedance, r.NetworkImpedanceSystemBase, r.InfiniteBusVoltage}) {
    EXPECT_EQ(z.Re, 0.0);
    EXPECT_EQ(z.Im, 0.0);
  }
  ASSERT_NE(r.Eigen, nullptr);
  EXPECT_GT(r.Eigen->Size(), 0);
}

}  // namespace
}  // namespace ky
