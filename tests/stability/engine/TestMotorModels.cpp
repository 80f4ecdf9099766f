// The induction motor load models: every motor's fit against its equivalent circuit computed
// here independently (the share is the circuit's power at the motor's slip, the initial
// electrical torque its air-gap power) with every derivative zero at the initial point; the
// slip search's failures; the BPA L rejection rule; and runs of a two-bus system where a
// motor slows down under a bolted fault and settles back, trips on undervoltage TT + TB
// after its voltage drops, and a composite load runs with its two motors.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <functional>

#include "foundation/KyStream.h"
#include "stability/engine/Buses.h"
#include "stability/engine/Integrator.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/MotorModels.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SolutionObject.h"
#include "stability/engine/TxNetworkStreamBuilder.h"

namespace ky {
namespace motor_models_test {
namespace {

using C = std::complex<double>;
using test::TTxLoadModelEntry;
using test::TTxStreamBuilder;

// An int32 field among a record's singles (written by its bit pattern).
float IntField(std::int32_t v) { return std::bit_cast<float>(v); }

// CIM common block: IT, Ra, Xa, Xm, R1, X1, R2, X2, E1, SE1, E2, SE2, MVA, Pmult, H, VT, TT, TB.
std::vector<float> CIMBlock(float r2, float x2, float mva = 0, float vt = 0, float tt = 0, float tb = 0) {
  return {IntField(1), 0.01F, 0.1F, 3.5F, 0.015F, 0.12F, r2, x2, 0, 0, 0, 0, mva, 1.0F, 0.8F, vt, tt, tb};
}

std::vector<float> With(std::vector<float> v, std::initializer_list<float> more) {
  v.insert(v.end(), more);
  return v;
}

struct TMotorCase {
  const char* Name;
  std::int16_t Id;
  std::vector<float> Values;
  double Rs, Xs, Xm, Rr, Xr;  // motor base, single cage
  double MotorShare;          // of P0
  bool BPA;
};

// A power system with bus 10 at 0.98 pu, angle -0.05, for loads to attach to.
struct TMotorFixture {
  TTxPowerSystem Ps{nullptr};
  TTxMessages Log;
  TMotorFixture() {
    auto bus = std::make_unique<TTxBusObject>(&Ps, nullptr);
    bus->Number = 10;
    bus->V0 = ComplexFromPolar(0.98, -0.05);
    bus->V0Mag = 0.98;
    bus->SetEnabled(true);
    bus->SetVoltage(bus->V0);
    Ps.Buses.Add(std::move(bus));
    Ps.Buses.SetIndexes();
  }
  std::unique_ptr<TTxLoadObject> Read(float p0, float q0, const std::vector<TTxLoadModelEntry>& entries) {
    TTxStreamBuilder b;
    test::PutLoad(b, 10, "1", p0, q0, entries);
    TKyMemoryStream s;
    s.Write(b.Bytes.data(), b.Bytes.size());
    s.SetPosition(0);
    TTxReader reader(s);
    auto load = std::make_unique<TTxLoadObject>(&Ps, nullptr);
    if (!load->ReadLoadRecord(reader, 230, Log)) return nullptr;
    load->SetEnabled(true);
    return load;
  }
};

// The single-cage circuit's power and air-gap power at slip s and voltage v (system base).
void Circuit(double rs, double xs, double xm, double rr, double xr, double s, double v, double& p, double& q,
             double& airGap, double r2 = 0.0, double x2 = 0.0) {
  C zr(rr / s, xr);
  if (r2 != 0.0 || x2 != 0.0) zr = zr * C(r2 / s, x2) / (zr + C(r2 / s, x2));
  const C zm(0.0, xm);
  const C z = C(rs, xs) + zm * zr / (zm + zr);
  const C i = v / z;
  p = v * i.real();
  q = -v * i.imag();
  airGap = p - rs * std::norm(i);
}

// A double cage (IT 1: the two cages in parallel) and a deep bar (IT 2: the rotor's first
// reactance in series with its two resistive paths) each draw their circuit's power at the
// fitted slip and start at rest.
TEST(TxMotorModelTest, DoubleCageAndDeepBarCIM5StartInEquilibrium) {
  for (const std::int32_t cage : {1, 2}) {
    SCOPED_TRACE(cage == 1 ? "double cage" : "deep bar");
    TMotorFixture f;
    std::vector<float> block = CIMBlock(0.02F, 0.08F);
    block[0] = IntField(cage);
    auto load = f.Read(0.6F, 0.2F, {{2, 5015, With(block, {1.0F, 0})}, test::ZipEntry(1, 1, 0, 0, 0, 0)});
    ASSERT_NE(load, nullptr);
    TTxGenericInductionMotorModel* m = load->Motor(1);
    ASSERT_TRUE(load->InitializeLoadModels(0.98, 1e-6));
    ASSERT_TRUE(m->IsDoubleCage());
    EXPECT_EQ(m->IT, cage);
    const double a = 100.0 / m->MVABase;
    auto sys = [a](float x) { return static_cast<double>(x) * a; };
    double p = 0.0, q = 0.0, airGap = 0.0;
    if (cage == 1) {
      Circuit(sys(0.01F), sys(0.1F), sys(3.5F), sys(0.015F), sys(0.12F), m->SlipFit, 0.98, p, q, airGap, sys(0.02F),
              sys(0.08F));
    } else {
      const double s = m->SlipFit;
      const C r1(sys(0.015F) / s, 0.0), path2(sys(0.02F) / s, sys(0.08F));
      const C zr = r1 * path2 / (r1 + path2) + C(0.0, sys(0.12F));
      const C zm(0.0, sys(3.5F));
      const C i = 0.98 / (C(sys(0.01F), sys(0.1F)) + zm * zr / (zm + zr));
      p = 0.98 * i.real();
      q = -0.98 * i.imag();
    }
    EXPECT_NEAR(m->PFit, p, 1e-9);
    EXPECT_NEAR(m->QFit, q, 1e-9);
    TTxIntegrationObject integrator(nullptr);
    TTxMessages log;
    ASSERT_TRUE(load->Initialize(&integrator, log, false));
    m->UpdateMotorCurrent(f.Ps.BusByNumber(10)->V);
    TKyDVector dx = TKyDVector::CreateFilled(integrator.StateCount());
    m->ComputeDerivatives(dx);
    // The deep bar's refinement stops once its residual norm is at most 1e-4.
    const double rest = cage == 1 ? 1e-9 : 1e-5;
    for (int k = 1; k <= integrator.StateCount(); ++k) EXPECT_NEAR(dx.Get(k), 0.0, rest) << "state " << k;
  }
}

TEST(TxMotorModelTest, FitMatchesTheEquivalentCircuitAndStartsInEquilibrium) {
  const double p0 = 0.6;
  const TMotorCase cases[] = {
      {"CIM5 single cage (R2 = 0)", 5015, With(CIMBlock(0, 0), {1.0F, 0}), 0.01, 0.1, 3.5, 0.015, 0.12, 1.0, false},
      {"CIM5 on its own 80 MVA", 5015, With(CIMBlock(0, 0, 80), {2.0F, 0}), 0.01, 0.1, 3.5, 0.015, 0.12, 1.0, false},
      {"CIM6", 5020, With(CIMBlock(0, 0), {0.5F, 0.2F, 0.3F, 1.5F, 0.0F, 0}), 0.01, 0.1, 3.5, 0.015, 0.12, 1.0, false},
      {"CIMW", 5025, With(CIMBlock(0, 0), {0.5F, 0.2F, 0.3F, 1.5F}), 0.01, 0.1, 3.5, 0.015, 0.12, 1.0, false},
      // M (MW s), fraction, MVA base, Rs, Xs, Xm, Rr, Xr, VT, TT, A, B, one unused value.
      {"BPA motor I", 5420, {40, 0.5F, 50, 0.013F, 0.067F, 3.8F, 0.009F, 0.17F, 0, 0, 0.85F, 0, 0},
       0.013, 0.067, 3.8, 0.009, 0.17, 0.5, true},
      // flag, M, fraction, MVA ratio, unused, Rs, Xs, Xm, Rr, Xr, VT, TT, A, B, slip, unused.
      {"BPA motor L", 5421, {IntField(0), 2, 0.4F, 0.8F, 0, 0.013F, 0.067F, 3.8F, 0.009F, 0.17F, 0, 0, 0.85F, 0, 0.02F, 0},
       0.013, 0.067, 3.8, 0.009, 0.17, 0.4, true},
  };
  for (const TMotorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMotorFixture f;
    auto load = f.Read(static_cast<float>(p0), 0.2F, {{2, c.Id, c.Values}, test::ZipEntry(1, 1, 0, 0, 0, 0)});
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(f.Log.empty()) << f.Log.front();
    TTxGenericInductionMotorModel* m = load->Motor(1);
    ASSERT_NE(m, nullptr);
    const double tolerance = 1e-6;
    EXPECT_TRUE(load->InitializeLoadModels(0.98, tolerance));
    ASSERT_TRUE(m->Connected);
    // The circuit on the system base, from the values read (a = Sbase / motor base).
    const double a = 100.0 / m->MVABase;
    auto sys = [a](double x) { return static_cast<double>(static_cast<float>(x)) * a; };  // read as singles
    double p = 0.0, q = 0.0, airGap = 0.0;
    Circuit(sys(c.Rs), sys(c.Xs), sys(c.Xm), sys(c.Rr), sys(c.Xr), m->SlipFit, 0.98, p, q, airGap);
    EXPECT_NEAR(m->PFit, p, 1e-9) << "the share drawn is the circuit's power at the slip";
    EXPECT_NEAR(m->QFit, q, 1e-9);
    EXPECT_NEAR(m->PFit, load->P0 * c.MotorShare, c.BPA ? 1e-7 : tolerance);
    // The load as a whole draws its power-flow load.
    EXPECT_NEAR(load->TotalP(), load->P0, 1e-7);
    EXPECT_NEAR(load->TotalQ(), load->Q0, 1e-7);
    TTxIntegrationObject integrator(nullptr);
    TTxMessages log;
    ASSERT_TRUE(load->Initialize(&integrator, log, false));
    ASSERT_EQ(integrator.StateCount(), m->NumberOfStates());
    EXPECT_NEAR(m->ElectricalTorque(), airGap, 1e-9) << "the initial torque is the air-gap power";
    EXPECT_NEAR(1.0 - m->Speed(), m->SlipFit, 1e-15);
    m->UpdateMotorCurrent(f.Ps.BusByNumber(10)->V);
    TKyDVector dx = TKyDVector::CreateFilled(integrator.StateCount());
    m->ComputeDerivatives(dx);
    for (int k = 1; k <= integrator.StateCount(); ++k) EXPECT_NEAR(dx.Get(k), 0.0, 1e-9) << "state " << k;
    EXPECT_NEAR(m->OtherOutputValue(1), m->SlipFit, 1e-12);
    EXPECT_NEAR(m->OtherOutputValue(5), m->PFit, 1e-9);
    EXPECT_NEAR(m->OtherOutputValue(4), m->OtherOutputValue(3), 1e-9) << "Te = Tm";
  }
}

TEST(TxMotorModelTest, SlipSearchAndFitEdgeCases) {
  struct TSearchCase {
    const char* Name;
    std::vector<float> Values;  // CIM5
    double Share;
    int Code;
    double Slip;  // -1: not checked
  };
  // The motor's base is 100 MVA (the system base), so shares are on its own base.
  const TSearchCase cases[] = {
      {"no-load power above the share", With(CIMBlock(0, 0, 100), {1, 0}), 0.0001, 2, 0.0},
      {"a share above the motor's maximum power", With(CIMBlock(0, 0, 100), {1, 0}), 9.0, 1, -1},
      {"a share that needs a slip above 1", {IntField(1), 0.01F, 0.1F, 3.5F, 4.0F, 0.12F, 0, 0, 0, 0, 0, 0, 100, 1, 0.8F, 0, 0, 0, 1, 0},
       0.9, 1, 1.0},
      {"a normal share", With(CIMBlock(0, 0, 100), {1, 0}), 0.5, 0, -1},
  };
  for (const TSearchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMotorFixture f;
    auto load = f.Read(1.0F, 0.3F, {{2, 5015, c.Values}, test::ZipEntry(1, 1, 0, 0, 0, 0)});
    ASSERT_NE(load, nullptr);
    TTxGenericInductionMotorModel* m = load->Motor(1);
    m->SetSystemBase(true, 100.0);
    const TTxSlipSearch r = m->SolveSlipForPower(c.Share, 1e-6, 1.0);
    EXPECT_EQ(r.Code, c.Code);
    if (c.Slip >= 0) {
      EXPECT_NEAR(r.Slip, c.Slip, 1e-12);
    }
    double pd = 1.0, qd = 1.0;
    EXPECT_EQ(m->InitializeShare(pd, qd, 1e-6, c.Share, 0.0, 1.0), c.Code == 0);
    if (c.Code != 0) {
      EXPECT_EQ(pd, 0.0);
      EXPECT_EQ(qd, 0.0);
      EXPECT_FALSE(m->Connected);
    }
  }
  // MOTORW whose reactances give no circuit (X' = 0, or X not above X') fails its fit instead
  // of dividing by zero. Values: fraction, X, X', Rs, T'0, H, D, VT, TT, TB, unused, X'', T''0.
  for (const float xp : {0.0F, 3.5F}) {
    SCOPED_TRACE(xp);
    TMotorFixture g;
    // A constant-power static model: MOTORW takes that fraction of the load.
    auto motorW = g.Read(1.0F, 0.3F, {{2, 5320, {1, 3.2F, xp, 0.01F, 1, 0.4F, 2, 0, 0, 0, 0, xp, 0.02F, 0, 0}},
                                      test::ZipEntry(0, 0, 0, 0, 1, 1)});
    ASSERT_NE(motorW, nullptr);
    EXPECT_FALSE(motorW->InitializeLoadModels(0.98, 1e-6));
    EXPECT_FALSE(motorW->Motor(1)->Connected);
    EXPECT_NEAR(motorW->TotalP(), 1.0, 1e-7) << "the remainder takes the whole load";
  }
  // A zero voltage fails the fit; a failed fit leaves the motor out of service and its share
  // with the remainder.
  TMotorFixture f;
  auto load = f.Read(1.0F, 0.3F, {{2, 5015, With(CIMBlock(0, 0, 10), {1, 0})}, test::ZipEntry(1, 1, 0, 0, 0, 0)});
  TTxGenericInductionMotorModel* m = load->Motor(1);
  double pd = 0.0, qd = 0.0;
  m->SetSystemBase(true, 100.0);
  EXPECT_FALSE(m->InitializeShare(pd, qd, 1e-6, 0.5, 0.0, 0.0));
  EXPECT_FALSE(load->InitializeLoadModels(0.98, 1e-6)) << "1 pu is above a 10 MVA motor's maximum";
  EXPECT_FALSE(m->GetEnabled());
  EXPECT_EQ(load->NumberOfModels(), 1);
  EXPECT_NEAR(load->TotalP(), 1.0, 1e-7);
}

// BPA L rejects a fit with a slip below 0.001, or below 0.2 at a power factor under 0.5.
TEST(TxMotorModelTest, BPAMotorLRejectsLowSlipAtPoorPowerFactor) {
  struct TRejectCase {
    const char* Name;
    float Xm, Rr;
    double Share;
  };
  const TRejectCase cases[] = {
      {"slip 0.12 at power factor 0.35: rejected", 0.7F, 0.2F, 0.5},
      {"slip 0.29 at power factor 0.35: accepted", 0.7F, 0.5F, 0.5},
      {"a normal motor", 3.8F, 0.009F, 0.5},
      {"slip below 0.001", 3.8F, 0.00001F, 0.5},
  };
  for (const TRejectCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMotorFixture f;
    auto load = f.Read(1.0F, 0.3F,
                       {{2, 5421, {IntField(0), 2, 1, 1, 0, 0.013F, 0.067F, c.Xm, c.Rr, 0.17F, 0, 0, 1, 0, 0.02F, 0}},
                        test::ZipEntry(1, 1, 0, 0, 0, 0)});
    TTxGenericInductionMotorModel* m = load->Motor(1);
    m->SetRatedPower(100.0);
    m->SetSystemBase(true, 100.0);
    // The slip and power factor independently: the circuit's power equals the share.
    // From slip 0 up to the first slip whose power passes the share, then bisection.
    double p = 0.0, q = 0.0, airGap = 0.0;
    double lo = 1e-9, hi = 1e-9;
    do {
      lo = hi;
      hi *= 1.05;
      Circuit(0.013F, 0.067F, c.Xm, c.Rr, 0.17F, hi, 1.0, p, q, airGap);
    } while (p <= c.Share && hi < 1.0);
    for (int k = 0; k < 200; ++k) {
      const double mid = 0.5 * (lo + hi);
      Circuit(0.013F, 0.067F, c.Xm, c.Rr, 0.17F, mid, 1.0, p, q, airGap);
      (p > c.Share ? hi : lo) = mid;
    }
    const double slip = 0.5 * (lo + hi);
    Circuit(0.013F, 0.067F, c.Xm, c.Rr, 0.17F, slip, 1.0, p, q, airGap);
    const double pf = p / std::hypot(p, q);
    const bool accepted = !(slip < 0.001 || (slip < 0.2 && pf < 0.5));
    double pd = 0.0, qd = 0.0;
    EXPECT_EQ(m->InitializeShare(pd, qd, 1e-6, c.Share, 0.0, 1.0), accepted) << "slip " << slip << " pf " << pf;
    if (accepted) {
      EXPECT_NEAR(m->SlipFit, slip, 1e-9);
      EXPECT_NEAR(qd, q, 1e-9);
    }
  }
}

// ---- runs of a two-bus system: bus 1 infinite, bus 2 with the load ----

struct TRun {
  TTxSolutionObject Engine{nullptr};
  TTxLoadObject* Load = nullptr;
  TTxBusObject* Bus = nullptr;
  double Now = 0.0;
  void RunTo(double seconds) {
    TTxTime t;
    SecondsToMinuteMicros(t, seconds);
    Engine.RunToTime(false, t, 0);
    Now = seconds;
  }
};

// The load at bus 2 draws what the line brings at V2 = 0.98 / -0.05 rad; bus events as given.
void Prepare(TRun& run, const std::vector<TTxLoadModelEntry>& entries, const std::vector<TTxStreamBuilder::TEvent>& events,
             double end) {
  const C v1(1.0, 0.0);
  const C v2 = std::polar(0.98, -0.05);
  const C z(0.01F, 0.1F);
  const C s = v2 * std::conj((v1 - v2) / z);
  TTxStreamBuilder b;
  b.Header(230).RunOptions(2000, static_cast<std::int32_t>(end * 1e6));
  b.EndOptions();
  b.Section(50, 1).Island(1, 1);
  b.Section(100, 2);
  b.Bus(1, "B1", 1, 0, 0, 230.0F, 1.0, 0.0, 1);
  b.Bus(2, "B2", 1, 0, 0, 230.0F, v2.real(), v2.imag());
  b.Section(250, 1);
  test::PutLoad(b, 2, "1", static_cast<float>(s.real()), static_cast<float>(s.imag()), entries);
  b.Section(500, 1);
  test::TTxLineRecord line{1, 2};
  line.R = 0.01F, line.X = 0.1F;
  test::PutLine(b, line);
  b.EndSections();
  b.Events(events, 230).EndTrailer();
  ASSERT_TRUE(test::ReadStream(run.Engine, b.Bytes));
  run.Engine.PrepareEngine();
  run.Bus = run.Engine.PowerSystemOf().BusByNumber(2);
  run.Load = run.Bus->LoadByIndex(1);
  ASSERT_NE(run.Load, nullptr);
}

TEST(TxMotorModelTest, MotorSlowsDownUnderABoltedFaultAndSettlesBack) {
  TRun run;
  Prepare(run, {{2, 5015, With(CIMBlock(0, 0), {1.0F, 0})}, test::ZipEntry(1, 1, 0, 0, 0, 0)},
          {{100000, 2, 1}, {200000, 2, 4}}, 6.0);
  TTxGenericInductionMotorModel* m = run.Load->Motor(1);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->InUse());
  const double slip0 = m->SlipFit;
  run.RunTo(0.1);
  EXPECT_NEAR(1.0 - m->Speed(), slip0, 1e-9) << "flat before the fault";
  EXPECT_NEAR(ComplexAbs(run.Bus->V), 0.98, 1e-6);
  run.RunTo(0.2);
  const double slipAtClearing = 1.0 - m->Speed();
  EXPECT_GT(slipAtClearing, slip0 + 0.01) << "the motor slows down while its bus is shorted";
  run.RunTo(6.0);
  EXPECT_NEAR(1.0 - m->Speed(), slip0, 1e-5) << "and settles back to its initial slip";
  EXPECT_NEAR(ComplexAbs(run.Bus->V), 0.98, 1e-4);
}

TEST(TxMotorModelTest, UndervoltageTripAfterTTPlusTBTakesTheAdmittanceOut) {
  TRun run;
  // VT 0.7, TT 60 cycles (1 s at 60 Hz), TB 0.05 s; the fault stays on.
  Prepare(run, {{2, 5015, With(CIMBlock(0, 0, 0, 0.7F, 60.0F, 0.05F), {1.0F, 0})}, test::ZipEntry(1, 1, 0, 0, 0, 0)},
          {{100000, 2, 1}}, 2.0);
  TTxGenericInductionMotorModel* m = run.Load->Motor(1);
  ASSERT_TRUE(m->InUse());
  const TComplex ys = m->Ys;
  const TComplex before = run.Bus->LoadConstantAdmittance();
  // The first step below VT ends at 0.102 s: the timer starts then, the trip is due 1.05 s
  // later and applies as the step from 1.152 s starts.
  run.RunTo(1.1);
  EXPECT_FALSE(m->TripScheduled) << "below VT for less than TT";
  run.RunTo(1.152);
  EXPECT_TRUE(m->GetEnabled()) << "not yet at 1.152 s";
  EXPECT_TRUE(m->TripScheduled);
  run.RunTo(1.153);
  EXPECT_FALSE(m->GetEnabled()) << "tripped at 1.152 s";
  const TComplex after = run.Bus->LoadConstantAdmittance();
  EXPECT_NEAR(before.Re - after.Re, ys.Re, 1e-12);
  EXPECT_NEAR(before.Im - after.Im, ys.Im, 1e-12);
  EXPECT_TRUE(ComplexIsZero(run.Load->MotorSourceCurrent()));
  const double speed = m->Speed();
  run.RunTo(1.5);
  EXPECT_EQ(m->Speed(), speed) << "its states stop changing";
  EXPECT_EQ(run.Load->NumberOfModels(), 1);
}

TEST(TxMotorModelTest, CompositeLoadRunsWithItsTwoMotors) {
  TRun run;
  Prepare(run, {{1, 5100, {40, 20, 5, 10, 5, 2, 0, 0}}}, {{100000, 2, 1}, {150000, 2, 4}}, 3.0);
  TTxGenericInductionMotorModel* large = run.Load->Motor(1);
  TTxGenericInductionMotorModel* small = run.Load->Motor(2);
  ASSERT_NE(large, nullptr);
  ASSERT_NE(small, nullptr);
  ASSERT_TRUE(large->InUse());
  ASSERT_TRUE(small->InUse());
  EXPECT_EQ(run.Load->NumberOfModels(), 4);
  EXPECT_EQ(run.Load->ModelNameByIndex(3), "CIM5_SingleCage");
  const double p0 = run.Load->P0;
  EXPECT_NEAR(large->PFit, 0.4 * p0, 1e-4);
  EXPECT_NEAR(small->PFit, 0.2 * p0, 1e-4);
  const double slip1 = large->SlipFit;
  const double slip2 = small->SlipFit;
  run.RunTo(0.1);
  EXPECT_NEAR(1.0 - large->Speed(), slip1, 1e-9);
  EXPECT_NEAR(1.0 - small->Speed(), slip2, 1e-9);
  EXPECT_NEAR(run.Load->TotalP(), p0, 1e-6);
  run.RunTo(0.15);
  EXPECT_GT(1.0 - small->Speed(), slip2) << "the small motor (lower inertia) slows down most";
  EXPECT_GT(1.0 - small->Speed() - slip2, 1.0 - large->Speed() - slip1);
  run.RunTo(3.0);
  EXPECT_NEAR(1.0 - large->Speed(), slip1, 1e-4);
  EXPECT_NEAR(1.0 - small->Speed(), slip2, 1e-4);
  // Field 2803 holds the motors' states and outputs: slip of motor 2 at its output 1.
  EXPECT_NEAR(run.Load->FieldValue(2803, 3 + 6 + 3 + 1), 1.0 - small->Speed(), 1e-12);
}

}  // namespace
}  // namespace motor_models_test
}  // namespace ky
