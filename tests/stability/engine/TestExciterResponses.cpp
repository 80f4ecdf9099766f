// Voltage-reference steps through the simplified exciter and IEEET1 (without saturation)
// with the terminal voltage held, against their closed-form responses: inside the limits,
// against a non-windup limit released by the first inward derivative, and a block output
// held by the block limit and released by the sign of the block's input. Fourth-order
// Runge-Kutta with a step of 1 ms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "stability/engine/ExciterHarness.h"

namespace ky {
namespace exciter_response_test {

using test::TTxHeldExciter;

constexpr std::int32_t kStep = 1000;  // 1 ms

double F(double x) { return static_cast<float>(x); }

// Runs the held exciter from 0 to the end in steps, calls Change at the step times it names
// and compares the field voltage with Expected at every step.
double WorstDeviation(TTxHeldExciter& h, double end, const std::function<void(double)>& change,
                      const std::function<double(double)>& expected) {
  double worst = 0.0;
  const auto steps = static_cast<int>(std::llround(end * 1e6 / kStep));
  for (int k = 0; k < steps; ++k) {
    change(k * kStep / 1e6);
    h.Step(kStep);
    const double t = (k + 1) * kStep / 1e6;
    h.Update();
    worst = std::max(worst, std::fabs(h.Exciter->FieldVoltage() - expected(t)));
  }
  return worst;
}

// ---- SEXS ----

TEST(TxExciterResponseTest, SimplifiedExciterFollowsItsClosedFormThroughAVoltageReferenceStep) {
  // K (1 + TA s) / ((1 + TB s)(1 + TE s)), TA = 0.1 TB.
  const double taTb = F(0.1), tb = F(2.0), k = F(50.0), te = F(0.25);
  const double ta = taTb * tb;
  const double d = 0.01;
  TTxHeldExciter h(2005, {0.1F, 2.0F, 50.0F, 0.25F, 0.0F, 6.0F});
  ASSERT_TRUE(h.Initialized);
  const double efd0 = h.Exciter->FieldVoltage();
  EXPECT_DOUBLE_EQ(efd0, 1.0);
  h.Exciter->Vref += d;
  const auto closed = [&](double t) {
    return efd0 + k * d * (1.0 - (tb - ta) / (tb - te) * std::exp(-t / tb) - (te - ta) / (te - tb) * std::exp(-t / te));
  };
  EXPECT_LT(WorstDeviation(h, 3.0, [](double) {}, closed), 1e-6);
}

TEST(TxExciterResponseTest, SimplifiedExciterHeldAtItsCeilingIsReleasedByTheFirstInwardDerivative) {
  // TB = 0: K/(1 + TE s). A step of 0.04 drives EFD towards 3 against EMAX = 2; at 1 s the
  // reference falls by 0.06 and EFD leaves the ceiling at once towards 1 - 1.
  const double k = F(50.0), te = F(0.25), emax = F(2.0);
  TTxHeldExciter h(2005, {0.1F, 0.0F, 50.0F, 0.25F, 0.0F, 2.0F});
  ASSERT_TRUE(h.Initialized);
  const double efd0 = h.Exciter->FieldVoltage();
  const double vref0 = h.Exciter->Vref;
  const double up = 0.04, down = -0.02;
  const double t1 = -te * std::log(1.0 - (emax - efd0) / (k * up));
  const auto closed = [&](double t) {
    if (t <= t1) return efd0 + k * up * (1.0 - std::exp(-t / te));
    if (t <= 1.0) return emax;
    const double target = efd0 + k * down;
    return target + (emax - target) * std::exp(-(t - 1.0) / te);
  };
  const auto change = [&](double t) {
    if (t == 0.0) h.Exciter->Vref = vref0 + up;
    if (std::fabs(t - 1.0) < 1e-9) h.Exciter->Vref = vref0 + down;
  };
  EXPECT_LT(WorstDeviation(h, 2.0, change, closed), 1e-6);
}

// ---- IEEET1 ----

using TMatrix = std::array<std::array<long double, 4>, 4>;

TMatrix Multiply(const TMatrix& a, const TMatrix& b) {
  TMatrix c{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

// exp(A t) by scaling and squaring of its Taylor series.
TMatrix Exponential(TMatrix a, double t) {
  int squarings = 0;
  long double norm = 0;
  for (auto& row : a)
    for (auto& x : row) {
      x *= t;
      norm = std::max(norm, std::fabs(x));
    }
  while (norm > 0.01L) {
    norm /= 2;
    ++squarings;
  }
  for (auto& row : a)
    for (auto& x : row) x = std::ldexp(x, -squarings);
  TMatrix sum{}, term{};
  for (int i = 0; i < 4; ++i) sum[i][i] = term[i][i] = 1;
  for (int n = 1; n < 20; ++n) {
    term = Multiply(term, a);
    for (auto& row : term)
      for (auto& x : row) x /= n;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) sum[i][j] += term[i][j];
  }
  for (int s = 0; s < squarings; ++s) sum = Multiply(sum, sum);
  return sum;
}

TEST(TxExciterResponseTest, IEEET1WithoutSaturationFollowsItsLinearResponseInsideItsLimits) {
  // States: the field voltage, the regulator and the rate feedback's state, as deviations;
  // the error step d enters the regulator. TR = 0: the sensed voltage is the terminal voltage.
  const double ka = F(50), ta = F(0.05), ke = F(1), te = F(0.5), kf = F(0.06), tf = F(1);
  const double d = 0.01;
  TTxHeldExciter h(2010, {0, 50, 0.05F, 10, -10, 1, 0.5F, 0.06F, 1, 0, 0, 0, 1, 1});
  ASSERT_TRUE(h.Initialized);
  const double efd0 = h.Exciter->FieldVoltage();
  h.Exciter->Vref += d;
  // e' = (r - KE e)/TE; r' = (KA (d - VF) - r)/TA with VF = KF/TF e + x; x' = -VF/TF. The
  // step enters through a fourth row held at 1: exp of the whole matrix gives the response.
  const TMatrix a = {{{-ke / te, 1 / te, 0, 0},
                      {-ka * kf / (tf * ta), -1 / ta, -ka / ta, ka * d / ta},
                      {-kf / (tf * tf), 0, -1 / tf, 0},
                      {0, 0, 0, 0}}};
  const auto closed = [&](double t) { return efd0 + static_cast<double>(Exponential(a, t)[0][3]); };
  double worst = 0.0;
  for (int k = 1; k <= 2000; ++k) {
    h.Step(kStep);
    if (k % 50 == 0) {
      h.Update();
      worst = std::max(worst, std::fabs(h.Exciter->FieldVoltage() - closed(k * kStep / 1e6)));
    }
  }
  EXPECT_LT(worst, 1e-6);
}

TEST(TxExciterResponseTest, IEEET1RegulatorHeldAtItsCeilingIsReleasedByTheFirstInwardDerivative) {
  // KF = 0: VR = VR0 + KA d (1 - exp(-t/TA)) until VRMAX, EFD its first-order lag; at 1 s the
  // reference falls and VR leaves VRMAX at once.
  const double ka = F(50), ta = F(0.05), te = F(0.5), vrmax = F(1.5);
  TTxHeldExciter h(2010, {0, 50, 0.05F, 1.5F, -10, 1, 0.5F, 0, 1, 0, 0, 0, 1, 1});
  ASSERT_TRUE(h.Initialized);
  const double efd0 = h.Exciter->FieldVoltage();
  const double vr0 = efd0;  // KE = 1, no saturation
  const double vref0 = h.Exciter->Vref;
  const double up = 0.02, down = -0.01;
  const double b = ka * up;
  const double t1 = -ta * std::log(1.0 - (vrmax - vr0) / b);
  // EFD driven by VR0 + b (1 - exp(-t/TA)) from EFD0 (KE = 1).
  const auto rising = [&](double t) {
    return efd0 + b * (1.0 - (te * std::exp(-t / te) - ta * std::exp(-t / ta)) / (te - ta));
  };
  const double e1 = rising(t1);
  const double e2 = vrmax + (e1 - vrmax) * std::exp(-(1.0 - t1) / te);
  // After 1 s: VR = c + g exp(-tau/TA), EFD = c + G exp(-tau/TA) + (e2 - c - G) exp(-tau/TE).
  const double c = vr0 + ka * down;
  const double g = vrmax - c;
  const double bigG = g * ta / (ta - te);
  const auto closed = [&](double t) {
    if (t <= t1) return rising(t);
    if (t <= 1.0) return vrmax + (e1 - vrmax) * std::exp(-(t - t1) / te);
    const double tau = t - 1.0;
    return c + bigG * std::exp(-tau / ta) + (e2 - c - bigG) * std::exp(-tau / te);
  };
  const auto change = [&](double t) {
    if (t == 0.0) h.Exciter->Vref = vref0 + up;
    if (std::fabs(t - 1.0) < 1e-9) h.Exciter->Vref = vref0 + down;
  };
  EXPECT_LT(WorstDeviation(h, 2.0, change, closed), 1e-6);
  EXPECT_LT(h.State(2), vrmax);
}

// ---- the block limit ----

// One block whose output the block limit holds, fed by a set input.
class TLimitedBlock : public TTxGenericExciterModel {
 public:
  TLimitedBlock(TTxGenObject* gen, const TTxPolyIntegrationObject& block, double max, double min)
      : TTxGenericExciterModel(nullptr, gen), max_(max), min_(min), block_(block) {
    Flags = 1;
  }
  KY_TX_EXCITER_CLASS(2999, "Limited block", "Block")
  double Input = 0.0;
  double Output() const { return block_.BlockOutput(); }
  std::uint8_t Limit(TKyDVector& x) { return ApplyBlockLimit(block_, x, max_, min_); }

 protected:
  bool InitializeModel(TTxMessages&) override {
    SetUpBlock(block_, 0, 0.0, 0.0, false);
    MarkLimited(0);
    return true;
  }
  void UpdateModel() override { block_.BlockInput = Input; }
  void ModelDerivatives(TKyDVector& dx) override { block_.WriteDerivatives(dx); }
  std::uint8_t LimitState(int k, TKyDVector& x) override { return k == 0 ? Limit(x) : 0; }

 private:
  double max_, min_;
  TTxPolyIntegrationObject block_;
};

struct TLimitedRun {
  TTxGenObject Gen{nullptr, nullptr};
  TTxIntegrationObject In{nullptr};
  TLimitedBlock Model;
  TTxTime Time;
  explicit TLimitedRun(const TTxPolyIntegrationObject& block) : Model(&Gen, block, 1.0, -1.0) {
    Gen.SetEnabled(true);
    TTxMessages messages;
    EXPECT_TRUE(Model.Initialize(&In, messages, false));
    In.Initialize(messages);
  }
  // From 0 to End with the input of each time; the largest deviation from Expected.
  double Run(double end, const std::function<double(double)>& input, const std::function<double(double)>& expected) {
    double worst = 0.0;
    for (int k = 0; k < static_cast<int>(std::llround(end * 1e6 / kStep)); ++k) {
      Model.Input = input(k * kStep / 1e6);
      int code = 0;
      In.IntegrateStep(Time, kStep, code);
      Model.UpdateAlgebraicStates(In.States, In.AlgebraicFlags);
      worst = std::max(worst, std::fabs(Model.Output() - expected((k + 1) * kStep / 1e6)));
    }
    return worst;
  }
};

TEST(TxExciterResponseTest, BlockLimitHoldsTheOutputUntilItsInputTurnsInward) {
  // An integrator 2/s: input 1 drives it to its limit 1 at 0.5 s; an input of 0.25 still
  // points up and keeps it held; an input of -0.5 releases it at once.
  TLimitedRun integrator(TxPIBlock("Integrator", nullptr, 2, 0));
  const auto integratorInput = [](double t) { return t < 1.0 ? 1.0 : (t < 2.0 ? 0.25 : -0.5); };
  const auto integratorOutput = [](double t) { return t <= 0.5 ? 2.0 * t : (t <= 2.0 ? 1.0 : 1.0 - (t - 2.0)); };
  EXPECT_LT(integrator.Run(3.0, integratorInput, integratorOutput), 1e-9);
  // A lag 1/(1 + 0.5 s): held while its input 2 lies beyond the limit, released as soon as
  // its derivative turns inward (input 0.5), the input still positive.
  const double t = 0.5;
  TLimitedRun lag(TxBlock("Lag", nullptr, 1, 1, 0, 0, 1, t, 0));
  const auto lagInput = [](double now) { return now < 1.0 ? 2.0 : 0.5; };
  const auto lagOutput = [t](double now) {
    if (now <= t * std::log(2.0)) return 2.0 * (1.0 - std::exp(-now / t));
    return now <= 1.0 ? 1.0 : 0.5 + 0.5 * std::exp(-(now - 1.0) / t);
  };
  EXPECT_LT(lag.Run(2.0, lagInput, lagOutput), 1e-6);
  TTxIntegrationObject& in = lag.In;
  TLimitedBlock& block = lag.Model;

  // The 1e-9 band: an output just inside a limit counts as at it.
  struct TRow {
    double Output, Input;
    std::uint8_t Status;
    double After;
  };
  const TRow rows[] = {{1.0 - 0.5e-9, 0.3, 1, 1.0},  {1.0 - 2e-9, 0.3, 0, 1.0 - 2e-9},
                       {1.0 + 1e-3, -0.3, 1, 1.0},   {1.0, -0.3, 0, 1.0},
                       {-1.0 + 0.5e-9, -0.3, 2, -1.0}, {-1.0 + 0.5e-9, 0.3, 0, -1.0 + 0.5e-9},
                       {-1.0 - 1e-3, 0.3, 2, -1.0}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.Output) + " at input " + std::to_string(row.Input));
    in.SetState(block.FirstStateIndex(), row.Output);
    block.Input = row.Input;
    block.UpdateAlgebraicStates(in.States, in.AlgebraicFlags);
    EXPECT_EQ(block.Limit(in.States), row.Status);
    EXPECT_NEAR(block.Output(), row.After, 1e-15);
  }
  // Limits are left alone while the integrator ignores them.
  in.IgnoreLimits = true;
  in.SetState(block.FirstStateIndex(), 1.5);
  EXPECT_EQ(block.Limit(in.States), 0);
  EXPECT_EQ(block.Output(), 1.5);
}

}  // namespace exciter_response_test
}  // namespace ky

namespace ky {
namespace exciter_response_test {

// ---- ESST4B's field-voltage regulator: VM = KPM (VA - KG EFD) + its integral, EFD = VB VM ----

// An algebraic loop of gain KPM KG VB, solved as one equation: after one pass the field
// voltage is VB (x + KPM VA) / (1 + KPM KG VB), x the regulator's integral (0 without KIM),
// whatever the loop gain; the model also holds its start exactly.
TEST(TxExciterResponseTest, ESST4BSolvesItsFieldRegulatorLoopAsOneEquation) {
  struct TRow {
    const char* What;
    float Kim, Kg;
  };
  const TRow rows[] = {{"proportional, loop gain 6.5", 0.0F, 1.0F},
                       {"proportional, loop gain 1.3", 0.0F, 0.2F},
                       {"PI, loop gain 6.5", 0.5F, 1.0F}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    // TR KPR KIR VRMAX VRMIN TA KPM KIM VMMAX VMMIN KG KP KI VBMAX KC XL THETAP VGMAX
    const std::vector<float> values = {0, 3.15F, 3.15F, 10, -10, 0.02F, 1, row.Kim, 99, -99, row.Kg, 6.5F, 0, 10,
                                       0, 0, 0, 999};
    TTxHeldExciter h(2375, values);
    ASSERT_TRUE(h.Initialized);
    h.Update();
    const double efd0 = h.Exciter->FieldVoltage();
    EXPECT_NEAR(efd0, 1.0, 1e-12);
    for (int k : {0, 1, 2, 3}) EXPECT_NEAR(h.Derivative(k), 0.0, 1e-9) << k;
    // VA moved by 0.1: one pass gives the loop's solution.
    const double vb = 6.5;  // KP VT with VT = 1 and no current
    const double va = h.State(2) + 0.1;
    h.SetState(2, va);
    const double x = row.Kim != 0.0F ? h.State(0) : 0.0;
    h.Update();
    EXPECT_NEAR(h.Exciter->FieldVoltage(), vb * (x + 1.0 * va) / (1.0 + 1.0 * row.Kg * vb), 1e-9);
  }
}

// The same model on a machine behind a line from an infinite bus, with the loop gain of 6.5
// and a proportional regulator: a run without any event stays at its start.
TEST(TxExciterResponseTest, ESST4BWithAHighLoopGainHoldsItsStart) {
  test::TTxExciterCase c;
  c.ExciterId = 2375;
  c.Values = {0, 3.15F, 3.15F, 10, -10, 0.02F, 1, 0, 99, -99, 1, 6.5F, 0, 10, 0, 0, 0, 999};
  test::TTxExciterEngine e(c);
  ASSERT_TRUE(e.Ok);
  const double efd0 = e.Efd0();
  e.RunTo(1.0);
  EXPECT_NEAR(e.Gen().FieldVoltage(), efd0, 1e-6);
  EXPECT_NEAR(e.Gen().SpeedDeviation(), 0.0, 1e-8);
}

// ---- The potential-source IEEET3 and IEEEX3 ----

// Where the field current's demand 0.78 IFD exceeds the source voltage VE (here the terminal
// voltage dips to 0.05 pu with KP = 5), the source term VB is 0 and the regulator's VR alone
// drives the exciter: dEFD/dt = (VR - KE EFD) / TE, for both types alike (VR inside VBMAX).
TEST(TxExciterResponseTest, PotentialSourceTypesKeepTheRegulatorWhenTheSourceGivesNothing) {
  // TR KA TA VRMAX VRMIN TE KF TF KP KI VBMAX KE
  const std::vector<float> values = {0, 200, 0.1F, 10, -10, 0.5F, 0.05F, 1, 5, 0, 8, 1};
  for (const std::int16_t id : {std::int16_t{2030}, std::int16_t{2130}}) {
    SCOPED_TRACE(id == 2030 ? "IEEET3" : "IEEEX3");
    test::TTxExciterCase c;
    c.ExciterId = id;
    c.Values = values;
    test::TTxExciterEngine e(c);
    ASSERT_TRUE(e.Ok);
    TTxGenericExciterModel& x = *e.Exciter();
    ASSERT_GT(0.78 * x.FieldCurrent(), 0.05 * 5.0);
    e.Gen().EtMag = 0.05;
    for (const double vr : {2.0, 5.0}) {
      e.SetState(2, vr);
      TTxIntegrationObject& in = e.Integrator();
      x.UpdateAlgebraicStates(in.States, in.AlgebraicFlags);
      x.ComputeDerivatives(in.K1);
      const double efd = e.State(0);
      EXPECT_NEAR(in.K1.Get(x.FirstStateIndex()), (vr - 1.0 * efd) / 0.5, 1e-9) << vr;
    }
  }
}

}  // namespace exciter_response_test
}  // namespace ky
