// The machines with saliency in their Norton equivalent (GENTRA, MMG2 to MMG6, GenTPF) and
// the induction machines over engine streams: one table of steady states at two operating
// points (every derivative zero, the network voltage the power flow's, the exact current
// from the terminal voltage), the saliency and saturation edge cases, and the induction
// machines' bare stator admittance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "foundation/KyStream.h"
#include "stability/engine/ExciterHarness.h"
#include "stability/engine/InductionMachines.h"
#include "stability/engine/Network.h"
#include "stability/engine/SaliencyMachines.h"
#include "stability/engine/SolutionObject.h"
#include "stability/engine/TxNetworkStreamBuilder.h"

namespace ky {
namespace saliency_machine_tests {

using test::TTxStreamBuilder;

// Defaults shared by every model's record; a record takes just the fields its layout has. The d
// and q reactances differ in each pair (Xdp 0.3 against Xq 1.7, Xdpp 0.25 against Xqpp 0.22), so a
// case is salient unless a test makes them equal. Hmw 600 over the default MBase of 200 gives 3,
// the same figure as H.
struct TValues {
  float Ra = 0.003F, Xd = 1.8F, Xq = 1.7F, Xdp = 0.3F, Xqp = 0.55F, Xdpp = 0.25F, Xqpp = 0.22F;
  float Tdop = 6.0F, Tqop = 0.5F, Tdopp = 0.05F, Tqopp = 0.07F;
  float N = 8.73F, A = 0.95F, B = 0.05F, Hmw = 600.0F, H = 3.0F, S10 = 0.05F, S12 = 0.2F;
  float Rs = 0.01F, E1 = 1.0F, SE1 = 0.01F, E2 = 1.2F, SE2 = 0.1F;
};

// The machine record of a model id after the model header.
TTxStreamBuilder MachineRecord(std::int16_t id, const TValues& v) {
  TTxStreamBuilder r = test::ModelHeader(2, "1");
  auto put = [&r](std::initializer_list<float> values) {
    for (float x : values) r.Single(x);
  };
  // The records carry no field names, so the order of the values is the layout itself; a value
  // moved or left out shifts all that follow it.
  switch (id) {
    case 1060: put({v.Ra, v.Tdop, v.H, 0.0F, v.Xd, v.Xq, v.Xdp, v.S10, v.S12, 0.25F}); break;
    case 1025:
      r.I32(0);
      put({v.H, 0.0F, 0.0F, 0.0F, v.Xdp, v.Ra});
      r.I32(0).Text16("MC");
      put({v.S10, v.S12, v.Xd, v.Xdpp, v.Xq, v.Tdop, v.Tdopp, v.Tqopp, 0.15F, v.Xqp, v.Tqop, v.Xqpp, 0.4F});
      break;
    case 1075:
    case 1076:
      put({v.Hmw, v.Ra, v.Xd, v.Xq, v.Xdp, v.Xqp, v.Xdpp, v.Xqpp, v.Tdop, v.Tqop, v.Tdopp, v.Tqopp, v.N, v.A, v.B});
      break;
    case 1045:
      r.I32(0);
      put({1.83F, 0.02F, 1.0F, 3.5F, 0.19F, 0.165F, 0.12F, v.E1, v.E2, v.SE1, v.SE2, 0.0F, v.Rs});
      break;
    // Here each saturation value follows its voltage (E1, SE1, E2, SE2), while 1045 puts both
    // voltages first.
    case 1046: put({1.83F, 0.02F, 1.0F, 3.5F, 0.19F, 0.165F, 0.12F, v.E1, v.SE1, v.E2, v.SE2, 0.0F}); break;
    case 1090:
      for (int k = 0; k < 17; ++k) r.Single(0.5F);
      break;
    default:
      // 1072 to 1074 build on one another: 1072 writes these 5 values, 1073 adds 4 for 9, and 1074
      // adds 2 more for 11.
      put({v.Hmw, v.Ra, v.Xd, v.Xq, v.Xdp});
      if (id >= 1073) put({v.Tdop, v.N, v.A, v.B});
      if (id == 1074) put({v.Xqp, v.Tqop});
      break;
  }
  return r;
}

struct TCase {
  std::int16_t Id = 1060;
  TValues Values;
  float P = 0.5F, Q = 0.1F, MBase = 200.0F, RT = 0.0F, XT = 0.0F, Tap = 1.0F;
  float LineX = 0.2F;
  // A bolted fault at the generator's bus from 0 to this time (0: none).
  double ClearAt = 0.0;
};

// Bus 1 infinite at 1 pu, bus 2 with the generator at the power-flow voltage of its output.
struct TEngine {
  TTxSolutionObject Engine{nullptr};
  bool Ok = false;
  TComplex V0;
  // Builds the whole stream in memory, reads it and prepares the engine. The result is left in Ok,
  // so a test has to assert Ok before it touches Gen() or Machine().
  explicit TEngine(const TCase& c) {
    V0 = test::TxFlowVoltage(c.P, c.Q, c.LineX);
    TTxStreamBuilder b;
    b.Header(230).RunOptions(1000, 20000000);
    // Byte 0 picks the direct network solution; 1 would pick Newton.
    b.U16(5010).Byte(0);
    b.U16(4017).Byte(1);
    b.EndOptions();
    b.Section(50, 1).Island(1, 1);
    b.Section(100, 2);
    b.Bus(1, "INF", 1, 0, 0, 230.0F, 1.0, 0.0, 1);
    b.Bus(2, "GEN", 1, 0, 0, 230.0F, V0.Re, V0.Im, 0);
    b.Section(200, 1);
    b.I16(1).I32(2).Text16("1").Single(c.P).Single(c.Q).Single(c.MBase).Single(c.RT).Single(c.XT).Single(c.Tap);
    b.U16(1);
    test::PutTxModel(b, c.Id, MachineRecord(c.Id, c.Values));
    b.Section(500, 1);
    test::PutLine(b, test::TTxLineRecord{1, 2, "1", 0.0F, c.LineX, 0.0F});
    b.EndSections();
    // A fault needs two events, action 1 at time 0 and action 4 at ClearAt, and the count written
    // ahead of them must agree with the number the loop writes. The time is rounded to whole
    // microseconds, 0.08 s giving 80000, and cast to int so that both pairs have one type.
    const bool fault = c.ClearAt > 0.0;
    b.U16(1000).I32(fault ? 2 : 0).U16(0);
    if (fault)
      for (const auto& [micros, action] : {std::pair{0, 1}, std::pair{static_cast<int>(std::lround(c.ClearAt * 1e6)), 4}}) {
        b.U16(1).Time(micros).Byte(1).I32(2).I32(0).Text16("").Byte(static_cast<std::uint8_t>(action));
        b.Double(0).Double(0).Double(0).I16(0).I32(0);
      }
    b.EndTrailer();
    TKyMemoryStream s;
    s.Write(b.Bytes.data(), b.Bytes.size());
    // Writing leaves the position at the end of the stream; reading has to start from the
    // beginning.
    s.SetPosition(0);
    int status = 0;
    Ok = Engine.ReadTxInputStream(s, status);
    if (Ok) Engine.PrepareEngine();
  }
  TTxGenObject& Gen() { return *Engine.PowerSystemOf().Generators.ByIndex(1); }
  TTxGenericMachineModel* Machine() { return Gen().Machine(); }
  // Algebraic states are skipped, since they are not integrated and need not settle to a zero
  // derivative. With no states at all the result is 0, so a small value proves something only when
  // the state count is known.
  double LargestDerivative() {
    TTxIntegrationObject& in = Engine.Integrator();
    in.ComputeOutputDerivatives(false);
    double worst = 0.0;
    for (int i = 1; i <= in.StateCount(); ++i)
      if (!in.IsAlgebraic(i)) worst = std::max(worst, std::fabs(in.OutputDerivative(i)));
    return worst;
  }
  // The time is absolute, counted from the start of the run, not a step from the present time.
  void RunTo(double seconds) { Engine.RunToTime(false, TimeFromSeconds(seconds), 0); }
};

TEST(TxSaliencyMachineTest, EveryMachineStartsInItsSteadyStateAtTwoOperatingPoints) {
  struct TModel {
    std::int16_t Id;
    const char* Name;
    int States;
  };
  // States is the exact number of integrator states expected, which also keeps the derivative
  // check from passing on an empty state vector.
  const TModel models[] = {{1060, "GENTRA", 3},   {1072, "BPA_MMG2", 2}, {1073, "BPA_MMG3", 3}, {1074, "BPA_MMG4", 4},
                           {1075, "BPA_MMG5", 5}, {1076, "BPA_MMG6", 6}, {1025, "GenTPF", 5}};
  struct TPoint {
    float P, Q, RT, XT, Tap;
  };
  // The second point adds a transformer impedance and an off-nominal tap, so that base and tap
  // conversions that cancel at the first point are exercised too.
  const TPoint points[] = {{0.5F, 0.1F, 0.0F, 0.0F, 1.0F}, {1.5F, 0.45F, 0.004F, 0.08F, 1.05F}};
  for (const TModel& model : models)
    for (const TPoint& point : points) {
      TCase c;
      c.Id = model.Id;
      c.P = point.P;
      c.Q = point.Q;
      c.RT = point.RT;
      c.XT = point.XT;
      c.Tap = point.Tap;
      TEngine e(c);
      SCOPED_TRACE(std::string(model.Name) + " at P " + std::to_string(point.P));
      ASSERT_TRUE(e.Ok);
      ASSERT_NE(e.Machine(), nullptr);
      EXPECT_EQ(e.Machine()->ModelName(), model.Name);
      ASSERT_EQ(e.Engine.Integrator().StateCount(), model.States);
      EXPECT_LT(e.LargestDerivative(), 1e-9);
      // The network sees the power flow's voltage: the salient source reproduces it.
      const TComplex v = e.Gen().Bus->V;
      EXPECT_NEAR(v.Re, e.V0.Re, 1e-9);
      EXPECT_NEAR(v.Im, e.V0.Im, 1e-9);
      // The current from the initial terminal voltage is the initial current, exactly.
      const TComplex im = ComplexScale(ComplexConj(ComplexDiv(TComplex{c.P, c.Q}, e.V0)), 100.0 / c.MBase * c.Tap);
      double id = 0.0;
      double iq = 0.0;
      TxToMachineFrame(im, e.Machine()->RotorAngle(), id, iq);
      // The currents are recomputed from the voltage before they are compared, so the check covers
      // that calculation and not merely values the machine already held.
      e.Machine()->UpdateCurrentFromVoltage(e.V0);
      EXPECT_NEAR(e.Machine()->CurrentD(), id, 1e-12);
      EXPECT_NEAR(e.Machine()->CurrentQ(), iq, 1e-12);
      // Mechanical and electrical power must balance, or the rotor would start to accelerate
      // without any disturbance.
      EXPECT_NEAR(e.Gen().Pm0, e.Machine()->ElectricalPower(), 1e-12);
      const double angle = e.Machine()->RotorAngle();
      e.RunTo(1.0);
      EXPECT_NEAR(e.Machine()->RotorAngle(), angle, 1e-9);
    }
}

TEST(TxSaliencyMachineTest, MachinesSpeedUpUnderABoltedFaultAndHoldSynchronismAfterClearing) {
  for (std::int16_t id : {std::int16_t{1060}, std::int16_t{1075}, std::int16_t{1076}, std::int16_t{1025}}) {
    SCOPED_TRACE(id);
    TCase c;
    c.Id = id;
    c.P = 0.8F;
    c.Q = 0.2F;
    c.ClearAt = 0.08;
    TEngine e(c);
    ASSERT_TRUE(e.Ok);
    const double angle = e.Machine()->RotorAngle();
    // Stops at the moment of clearing: with the terminal voltage held at zero the machine delivers
    // almost nothing while its mechanical power still drives it, so the speed must have risen.
    e.RunTo(0.08);
    EXPECT_GT(e.Machine()->RotorSpeedDeviation(), 1e-3);
    double widest = 0.0;
    // Samples the swing every 0.1 s up to 3.08 s. The lower bound below shows that the rotor
    // really moved; the upper one, about pi from the starting angle, that it did not slip a pole.
    for (int k = 1; k <= 30; ++k) {
      e.RunTo(0.08 + 0.1 * k);
      widest = std::max(widest, std::fabs(e.Machine()->RotorAngle() - angle));
    }
    EXPECT_GT(widest, 0.05);
    EXPECT_LT(widest, 3.14159);
  }
}

TEST(TxSaliencyMachineTest, SaliencyAndSaturationEdgeCases) {
  // Equal network reactances: not salient, C = 0, and a source that ignores the voltage.
  struct TRow {
    std::int16_t Id;
    bool Salient;
  };
  const TRow rows[] = {{1060, true}, {1060, false}, {1072, false}, {1074, true}, {1074, false},
                       {1075, true}, {1075, false}, {1025, false}};
  for (const TRow& r : rows) {
    TCase c;
    c.Id = r.Id;
    if (!r.Salient) {
      // All three pairs are made equal whatever the model, as each model compares only its own
      // pair.
      c.Values.Xq = c.Values.Xdp;  // GENTRA, MMG2: X'd against Xq
      c.Values.Xqp = c.Values.Xdp;  // MMG4: X'd against X'q
      c.Values.Xqpp = c.Values.Xdpp;
    }
    TEngine e(c);
    SCOPED_TRACE(std::to_string(r.Id) + (r.Salient ? " salient" : " not salient"));
    ASSERT_TRUE(e.Ok);
    // The cast is unchecked, so an id added to the rows must belong to a model derived from this
    // class.
    auto& m = static_cast<TTxGenericSynchWithSaliencyModel&>(*e.Machine());
    EXPECT_EQ(m.IsSalient(), r.Salient);
    EXPECT_EQ(m.C == 0.0, !r.Salient);
    // The source is evaluated at V0 and at 70 % of it with the machine's states untouched, so any
    // difference comes from the voltage alone. Without saliency it must be exactly zero, not just
    // small.
    const TComplex a = m.NortonSourceCurrent(e.V0);
    const TComplex b = m.NortonSourceCurrent(ComplexScale(e.V0, 0.7));
    EXPECT_EQ(ComplexAbs(ComplexSub(a, b)) == 0.0, !r.Salient);
    EXPECT_LT(e.LargestDerivative(), 1e-9);
  }
  // MMG3 without A: no saturation, and the field current output B E'q^(N-1).
  TCase noA;
  noA.Id = 1073;
  noA.Values.A = 0.0F;
  TEngine three(noA);
  ASSERT_TRUE(three.Ok);
  auto& mmg3 = static_cast<TTxBPA_MMGMachineModel&>(*three.Machine());
  EXPECT_EQ(mmg3.BpaSaturationFactor(1.3), 1.0);
  const double eqp = mmg3.TransientVoltageQ();
  // The literals repeat the B and N of TValues and must change with them. They stay floats because
  // the record stores floats: 0.05 as a double differs from 0.05F by more than the tolerance can
  // absorb in general.
  EXPECT_NEAR(mmg3.FieldCurrentOutput(), 0.05F * std::pow(eqp, 8.73F - 1.0), 1e-12);
  EXPECT_LT(three.LargestDerivative(), 1e-9);
  // Zero T'do: E'q stays whatever the field voltage does.
  for (std::int16_t id : {std::int16_t{1060}, std::int16_t{1073}}) {
    TCase zero;
    zero.Id = id;
    zero.Values.Tdop = 0.0F;
    TEngine e(zero);
    ASSERT_TRUE(e.Ok);
    // A field voltage of 3 would move E'q if its derivative were anything but zero, hence the
    // exact comparison after the run.
    e.Gen().ImposedFieldVoltage = [](double) { return 3.0; };
    const double before = static_cast<TTxGenericSynchWithSaliencyModel&>(*e.Machine()).TransientVoltageQ();
    e.RunTo(0.2);
    EXPECT_EQ(static_cast<TTxGenericSynchWithSaliencyModel&>(*e.Machine()).TransientVoltageQ(), before) << id;
  }
  // MMG2: H = Hmw / Mbase.
  TCase two;
  two.Id = 1072;
  // 500 / 100 = 5, unlike the 3 the default values would give, so the division by this case's own
  // MBase is what is seen.
  two.Values.Hmw = 500.0F;
  two.MBase = 100.0F;
  TEngine e2(two);
  ASSERT_TRUE(e2.Ok);
  EXPECT_DOUBLE_EQ(static_cast<TTxBPA_MMGMachineModel&>(*e2.Machine()).H, 5.0);
}

TEST(TxSaliencyMachineTest, InductionMachinesPresentOnlyTheirStatorAdmittance) {
  for (float tap : {1.0F, 1.05F}) {
    TCase c;
    c.Id = 1045;
    c.Tap = tap;
    c.XT = 0.05F;
    TEngine e(c);
    ASSERT_TRUE(e.Ok);
    ASSERT_NE(dynamic_cast<TTxCIMTR1Model*>(e.Machine()), nullptr);
    // Stator resistance in series with the sixth value of the 1045 record and the transformer's
    // reactance. Each float is widened before the sum, as the engine's result is compared to 1e-9.
    const TComplex y = ComplexInvert(TComplex{0.01F, static_cast<double>(0.165F) + static_cast<double>(0.05F)});
    // From the machine's base to the system's the admittance grows by 200 / 100 = 2, and the tap
    // divides it by its square: at 1.05 the factor is 2 / 1.1025, about 1.814.
    const TComplex expected = ComplexScale(y, 200.0 / 100.0 / (static_cast<double>(tap) * tap));
    const TComplex got = e.Gen().NetworkAdmittance();
    EXPECT_NEAR(got.Re, expected.Re, 1e-9);
    EXPECT_NEAR(got.Im, expected.Im, 1e-9);
    EXPECT_EQ(ComplexAbs(e.Gen().SourceCurrent()), 0.0);
    EXPECT_EQ(e.Engine.Integrator().StateCount(), 0);
  }
  TCase wtg;
  wtg.Id = 1090;
  TEngine w(wtg);
  ASSERT_TRUE(w.Ok);
  EXPECT_EQ(w.Machine()->ModelName(), "GEWTG");
  // Unlike 1045, this model adds no admittance either, so the network sees nothing of it.
  EXPECT_EQ(ComplexAbs(w.Gen().NetworkAdmittance()), 0.0);
  EXPECT_EQ(ComplexAbs(w.Gen().SourceCurrent()), 0.0);
  // CIMTR2 with S(E1) = 0: A = E1 and B = E2 S(E2) / (E2 - E1)^2.
  TCase cim2;
  cim2.Id = 1046;
  cim2.Values.SE1 = 0.0F;
  TEngine c2(cim2);
  ASSERT_TRUE(c2.Ok);
  const auto& m = static_cast<const TTxGenericInductionMachineModel&>(*c2.Machine());
  EXPECT_FLOAT_EQ(m.SatA, 1.0F);
  // 1.2 * 0.1 / 0.2^2 = 3. Put back into B (E - A)^2 / E at E2 this gives 3 * 0.04 / 1.2 = 0.1,
  // the SE2 of the record.
  EXPECT_FLOAT_EQ(m.SatB, static_cast<float>(1.2F * 0.1F / ((1.2F - 1.0F) * (1.2F - 1.0F))));
}

}  // namespace saliency_machine_tests
}  // namespace ky
