// Generators and their synchronous machines over engine streams: every machine starts in
// equilibrium from a power flow behind any step-up; the classical machine on an infinite
// bus follows the analytic swing under a terminal fault, oscillates at the linearised
// frequency and loses step at the equal-area clearing time; machines with parameters that
// would divide by zero are refused with a message; records of model families the engine
// does not simulate are skipped and counted; element events open, trip and log; events
// made during the run take their place in the list; the governor and stabilizer bases and
// the state displays read the models they need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "stability/engine/GenOtherModels.h"
#include "stability/engine/Generators.h"
#include "stability/engine/Network.h"
#include "stability/engine/SolutionObject.h"
#include "stability/engine/StartCheck.h"
#include "stability/engine/TxNetworkStreamBuilder.h"

namespace ky {
namespace generator_tests {
namespace {

using test::TTxLineRecord;
using test::TTxStreamBuilder;

constexpr double kPi = 3.14159265358979323846;

struct TMachine {
  std::int16_t Id = 1005;
  float H = 3.0F, D = 0.0F, Xdp = 0.3F, Ra = 0.0F;
  float S10 = 0.05F, S12 = 0.2F, Xd = 1.8F, Xdpp = 0.25F, Xq = 1.7F, Tdop = 6.0F, Tdopp = 0.05F, Tqopp = 0.07F,
        Xl = 0.15F;
  float Xqp = 0.55F, Tqop = 0.5F;
};

// A machine record after its id and size.
TTxStreamBuilder MachineRecord(const TMachine& m, std::int32_t bus, int version) {
  TTxStreamBuilder r = test::ModelHeader(bus, "1");
  r.I32(0).Single(m.H).Single(m.D).Single(0.0F).Single(0.0F).Single(m.Xdp).Single(m.Ra);
  if (version > 186) r.I32(0).Text16("MC");
  if (m.Id >= 1010)
    for (float v : {m.S10, m.S12, m.Xd, m.Xdpp, m.Xq, m.Tdop, m.Tdopp, m.Tqopp, m.Xl}) r.Single(v);
  if (m.Id >= 1015) r.Single(m.Xqp).Single(m.Tqop);
  return r;
}

void PutModel(TTxStreamBuilder& b, std::int16_t id, const TTxStreamBuilder& record, int version) {
  b.I16(id);
  if (version < 230)
    b.I16(static_cast<std::int16_t>(record.Bytes.size()));
  else
    b.I32(static_cast<std::int32_t>(record.Bytes.size()));
  b.Bytes.insert(b.Bytes.end(), record.Bytes.begin(), record.Bytes.end());
}

// A further model record (compensator, limiter, load controller) with its parameters.
struct TFurther {
  std::int16_t Id;
  std::vector<std::int32_t> Integers;
  std::vector<float> Reals;
};

struct TGenData {
  std::int32_t Bus = 2;
  float P0 = 0.5F, Q0 = 0.1F, MBase = 100.0F, RT = 0.0F, XT = 0.0F, Tap = 1.0F;
  TMachine Machine;
  bool WithMachine = true;
  std::int16_t ExciterId = 0;  // a record of this id follows when not 0
  bool WithFurther = false;
  std::vector<TFurther> Further;
  bool InfiniteBus = false;  // without a machine: takes its share of the bus's generation
  std::string Id = "1";
};

void PutGen(TTxStreamBuilder& b, const TGenData& g, int version) {
  b.I16(1).I32(g.Bus).Text16(g.Id).Single(g.P0).Single(g.Q0).Single(g.MBase).Single(g.RT).Single(g.XT).Single(g.Tap);
  const bool further = g.WithFurther || !g.Further.empty();
  b.U16(static_cast<std::uint16_t>((g.WithMachine ? 1 : 0) | (g.ExciterId != 0 ? 2 : 0) | (g.WithMachine || g.InfiniteBus ? 0 : 16) |
                                   (further ? 32 : 0) | (g.InfiniteBus ? 64 : 0)));
  if (g.WithMachine) PutModel(b, g.Machine.Id, MachineRecord(g.Machine, g.Bus, version), version);
  if (g.ExciterId != 0) {
    TTxStreamBuilder r = test::ModelHeader(g.Bus, "1");
    for (int i = 0; i < 7; ++i) r.Single(0.5F);
    PutModel(b, g.ExciterId, r, version);
  }
  if (!further) return;
  b.I16(static_cast<std::int16_t>(g.Further.size()));
  for (const TFurther& f : g.Further) {
    TTxStreamBuilder r = test::ModelHeader(g.Bus, "1");
    for (std::int32_t v : f.Integers) r.I32(v);
    for (float v : f.Reals) r.Single(v);
    PutModel(b, f.Id, r, version);
  }
}

struct TEventData {
  std::int32_t Micros;
  std::uint8_t Kind;
  std::int32_t N1, N2;
  std::string Id;
  std::uint8_t Action;
  double Value1 = 0.0;
  double Value2 = 0.0;
  std::int16_t FaultCode = 0;
  std::int32_t FieldIndex = 0;
};

// Bus 1 is an infinite bus at 1 pu; bus 2 holds the generator; lines join them.
struct TCase {
  TComplex V1{1.0, 0.0};
  TComplex V2{1.0, 0.0};
  std::vector<TTxLineRecord> Lines{{1, 2, "1", 0.0F, 0.2F, 0.0F}};
  TGenData Gen;
  std::vector<TGenData> MoreGens;
  std::vector<TEventData> Events;
  std::int32_t StepMicros = 1000;
  std::int32_t EndMicros = 2000000;
  bool PowerSwing = true;
  int Version = 230;
  std::function<void(TTxStreamBuilder&)> Options;
  std::function<void(TTxStreamBuilder&)> Trailer;
};

std::vector<std::uint8_t> Stream(const TCase& c) {
  TTxStreamBuilder b;
  b.Header(c.Version).RunOptions(c.StepMicros, c.EndMicros);
  b.U16(5010).Byte(0);
  b.U16(4017).Byte(c.PowerSwing ? 1 : 0);
  if (c.Options) c.Options(b);
  b.EndOptions();
  b.Section(50, 1).Island(1, 1);
  b.Section(100, 2);
  b.Bus(1, "INF", 1, 0, 0, 230.0F, c.V1.Re, c.V1.Im, 1);
  b.Bus(2, "GEN", 1, 0, 0, 230.0F, c.V2.Re, c.V2.Im, 0);
  b.Section(200, 1 + static_cast<std::int32_t>(c.MoreGens.size()));
  PutGen(b, c.Gen, c.Version);
  for (const TGenData& g : c.MoreGens) PutGen(b, g, c.Version);
  b.Section(500, static_cast<std::int32_t>(c.Lines.size()));
  for (const TTxLineRecord& l : c.Lines) test::PutLine(b, l);
  b.EndSections();
  b.U16(1000).I32(static_cast<std::int32_t>(c.Events.size())).U16(0);
  for (const TEventData& e : c.Events) {
    if (c.Version >= 207) b.U16(1);
    b.Time(e.Micros).Byte(e.Kind).I32(e.N1).I32(e.N2).Text16(e.Id).Byte(e.Action);
    b.Double(e.Value1).Double(e.Value2).Double(0);
    if (c.Version >= 211) b.I16(e.FaultCode).I32(e.FieldIndex);
  }
  if (c.Trailer) c.Trailer(b);
  b.EndTrailer();
  return b.Bytes;
}

// The generator-bus voltage at which the lines to the infinite bus carry P0 + jQ0 exactly.
TComplex FlowVoltage(const TCase& c) {
  TComplex y;
  for (const TTxLineRecord& l : c.Lines) y = ComplexAdd(y, ComplexInvert(TComplex{l.R, l.X}));
  const TComplex s{c.Gen.P0, c.Gen.Q0};
  TComplex v{1.0, 0.0};
  for (int k = 0; k < 500; ++k)
    v = ComplexAdd(TComplex{1.0, 0.0}, ComplexDiv(ComplexConj(ComplexDiv(s, v)), y));
  return v;
}

struct TEngine {
  TTxSolutionObject Engine{nullptr};
  bool Ok = false;
  explicit TEngine(const std::vector<std::uint8_t>& bytes) {
    TKyMemoryStream s;
    s.Write(bytes.data(), bytes.size());
    s.SetPosition(0);
    int status = 0;
    Ok = Engine.ReadTxInputStream(s, status);
    if (Ok) Engine.PrepareEngine();
  }
  TTxGenObject& Gen() { return *Engine.PowerSystemOf().Generators.ByIndex(1); }
  double Angle() { return Gen().RotorAngle(); }
  void RunTo(double seconds) {
    TTxTime t;
    t.Micros = static_cast<std::int32_t>(std::llround(seconds * 1e6));
    Engine.RunToTime(false, t, 0);
  }
  bool Logged(const std::string& part) {
    for (const std::string& m : Engine.Messages())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST(TxGeneratorTest, EveryMachineStartsInEquilibriumBehindAnyStepUp) {
  const std::int16_t models[] = {1005, 1010, 1014, 1015, 1020};
  for (std::int16_t id : models)
    for (float tap : {1.0F, 1.05F})
      for (bool stepUp : {false, true})
        for (float p : {0.2F, 1.5F}) {
          TCase c;
          c.Gen.Machine.Id = id;
          c.Gen.Machine.Ra = 0.003F;
          c.Gen.MBase = 200.0F;
          c.Gen.Tap = tap;
          c.Gen.RT = stepUp ? 0.004F : 0.0F;
          c.Gen.XT = stepUp ? 0.08F : 0.0F;
          c.Gen.P0 = p;
          c.Gen.Q0 = 0.3F * p;
          c.V2 = FlowVoltage(c);
          TEngine e(Stream(c));
          const std::string what = "model " + std::to_string(id) + " tap " + std::to_string(tap) +
                                   (stepUp ? " with step-up" : " without step-up") + " P " + std::to_string(p);
          ASSERT_TRUE(e.Ok) << what;
          TTxIntegrationObject& in = e.Engine.Integrator();
          ASSERT_EQ(in.StateCount(), id == 1005 ? 2 : (id < 1015 ? 5 : 6)) << what;
          TKyDVector dx = in.K1;
          in.EvaluateDerivatives(dx, in.States, in.AlgebraicFlags);
          for (int i = 1; i <= in.StateCount(); ++i) EXPECT_LT(std::fabs(dx.Get(i)), 1e-9) << what << " state " << i;
          EXPECT_NEAR(e.Gen().Pm0, e.Gen().ElectricalPower(), 1e-12) << what;
          // The air-gap power is the scheduled power plus the armature and step-up losses.
          const TComplex i = e.Gen().TerminalCurrentPhasor();
          const double losses = ComplexAbsSqr(i) * (c.Gen.Machine.Ra + c.Gen.RT);
          EXPECT_NEAR(e.Gen().Pm0, p * 100.0 / 200.0 + losses, 1e-9) << what;
          // Nothing moves over a second.
          const double angle = e.Angle();
          e.RunTo(1.0);
          EXPECT_NEAR(e.Angle(), angle, 1e-9) << what;
        }
}

TCase ClassicalOnInfiniteBus() {
  TCase c;
  c.Gen.Machine.Id = 1005;
  c.Gen.P0 = 0.8F;
  c.Gen.Q0 = 0.2F;
  c.StepMicros = 500;
  c.V2 = FlowVoltage(c);
  return c;
}

TEST(TxGeneratorTest, AClassicalMachineFollowsTheAnalyticSwingUnderATerminalFault) {
  TCase c = ClassicalOnInfiniteBus();
  c.Events = {{0, 1, 2, 0, "", 1}};
  TEngine e(Stream(c));
  ASSERT_TRUE(e.Ok);
  const double delta0 = e.Angle();
  const double pm = e.Gen().Pm0;
  for (int k = 1; k <= 200; ++k) {
    const double t = k * 0.0005;
    e.RunTo(t);
    EXPECT_NEAR(e.Angle(), delta0 + kPi * 60.0 * pm * t * t / (2.0 * 3.0), 1e-6) << "t " << t;
  }
}

TEST(TxGeneratorTest, AClassicalMachineOscillatesAtTheLinearisedFrequency) {
  TCase c = ClassicalOnInfiniteBus();
  TEngine e(Stream(c));
  ASSERT_TRUE(e.Ok);
  TTxGenericSynchMachineModel& m = *e.Gen().SynchMachine();
  const double delta0 = e.Angle();
  // Ks = E V cos(delta0) / (X'd + X).
  const double ks = m.Efd0 * 1.0 * std::cos(delta0) / (0.3 + static_cast<double>(0.2F));
  m.SetRotorAngle(delta0 + 1e-3);
  std::vector<double> ups;
  double previous = 0.0;
  double tPrevious = 0.0;
  for (int k = 1; k <= 8000; ++k) {
    const double t = k * 0.0005;
    e.RunTo(t);
    const double w = e.Gen().SpeedDeviation();
    if (k > 1 && previous < 0.0 && w >= 0.0) ups.push_back(tPrevious + (t - tPrevious) * (-previous) / (w - previous));
    previous = w;
    tPrevious = t;
  }
  ASSERT_GE(ups.size(), 3U);
  const double measured = (static_cast<double>(ups.size()) - 1.0) / (ups.back() - ups.front()) * 2.0 * kPi;
  const double expected = std::sqrt(ks * 2.0 * kPi * 60.0 / (2.0 * 3.0));
  EXPECT_NEAR(measured / expected, 1.0, 0.005);
}

TEST(TxGeneratorTest, BisectedClearingTimeMatchesTheEqualAreaValue) {
  const TCase base = ClassicalOnInfiniteBus();
  auto stable = [&](double clearing) {
    TCase c = base;
    c.EndMicros = 1500000;
    c.Events = {{0, 1, 2, 0, "", 1}, {static_cast<std::int32_t>(std::llround(clearing * 1e6)), 1, 2, 0, "", 4}};
    TEngine e(Stream(c));
    double high = -10.0;
    for (int k = 1; k <= 30; ++k) {
      e.RunTo(k * 0.05);
      high = std::max(high, e.Angle());
      if (high > kPi) return false;
    }
    return true;
  };
  TEngine probe(Stream(base));
  const double e0 = probe.Gen().SynchMachine()->Efd0;
  const double pm = probe.Gen().Pm0;
  const double pmax = e0 / (0.3 + static_cast<double>(0.2F));
  const double d0 = std::asin(pm / pmax);
  const double dmax = kPi - d0;
  const double dc = std::acos(pm / pmax * (dmax - d0) + std::cos(dmax));
  const double expected = std::sqrt(4.0 * 3.0 * (dc - d0) / (2.0 * kPi * 60.0 * pm));
  double lo = 0.01;
  double hi = 0.5;
  ASSERT_TRUE(stable(lo));
  ASSERT_FALSE(stable(hi));
  while (hi - lo > 0.0005) {
    const double mid = 0.5 * (lo + hi);
    (stable(mid) ? lo : hi) = mid;
  }
  EXPECT_NEAR(0.5 * (lo + hi), expected, 0.0005);
}

// The synchronism watch: a classical machine whose fault is cleared too late slips against
// the infinite bus, which counts as a machine that holds its angle; one cleared in time keeps
// the largest difference below the limit. Without a limit nothing is judged.
TEST(TxGeneratorTest, TheWatchFindsAMachineThatSlipsAgainstTheInfiniteBus) {
  struct TRow {
    double Clearing;
    double Limit;
    bool Lost;
  };
  for (const TRow& row : {TRow{0.5, 180.0, true}, TRow{0.05, 180.0, false}, TRow{0.5, 0.0, false}}) {
    SCOPED_TRACE(row.Clearing);
    SCOPED_TRACE(row.Limit);
    TCase c = ClassicalOnInfiniteBus();
    c.EndMicros = 1500000;
    c.Events = {{0, 1, 2, 0, "", 1}, {static_cast<std::int32_t>(std::llround(row.Clearing * 1e6)), 1, 2, 0, "", 4}};
    const double limit = row.Limit;
    c.Options = [limit](TTxStreamBuilder& b) { b.U16(7001).Double(limit); };
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok);
    const double start = e.Angle() * 57.29577951308232;
    double first = -1.0;
    double largest = 0.0;
    for (int k = 1; k <= 1500; ++k) {
      e.RunTo(k * 0.001);
      const double apart = e.Angle() * 57.29577951308232;
      largest = std::max(largest, apart);
      if (first < 0 && row.Limit > 0 && apart > row.Limit) first = k * 0.001;
    }
    const TTxSynchronismWatch& watch = e.Engine.Synchronism;
    // The watch sees every 0.5 ms step, the loop every second one.
    EXPECT_EQ(watch.Lost, row.Lost);
    EXPECT_GE(watch.MaxDegrees, largest - 1e-9);
    EXPECT_GT(watch.MaxDegrees, start);
    if (!row.Lost) {
      if (row.Limit > 0) {
        EXPECT_LT(watch.MaxDegrees, row.Limit);
      }
      continue;
    }
    EXPECT_LE(TimeToSeconds(watch.LostTime), first + 1e-9);
    EXPECT_GT(TimeToSeconds(watch.LostTime), first - 0.001 + 1e-9);
    EXPECT_GT(watch.LostDegrees, 180.0);
    EXPECT_EQ(watch.LeadingBus, 2);
    EXPECT_EQ(watch.LeadingId, "1");
    EXPECT_FALSE(watch.LeadingIsInfiniteBus);
    EXPECT_EQ(watch.LaggingBus, 1);
    EXPECT_TRUE(watch.LaggingIsInfiniteBus);
  }
}

TEST(TxGeneratorTest, TheStateMatrixOfAClassicalMachineIsTheAnalyticOne) {
  for (bool powerSwing : {false, true}) {
    TCase c = ClassicalOnInfiniteBus();
    c.PowerSwing = powerSwing;
    c.Gen.Machine.D = 1.5F;
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok);
    TTxIntegrationObject& in = e.Engine.Integrator();
    in.SaveStartStates();
    TKyDVector d1 = in.K1;
    TKyDVector d2 = in.K1;
    TTxMessages labels;
    const double angle = e.Angle();
    const TTxStateMatrix a =
        e.Gen().ComputeStateMatrix(in, TComplex{0.0, static_cast<double>(0.2F)}, &labels, d1, d2, TComplex{1.0, 0.0});
    ASSERT_EQ(a.Size, 2);
    EXPECT_EQ(a.Name, "AMatrix");
    EXPECT_EQ(labels, (TTxMessages{"Machine Angle", "Machine Speed w"}));
    const TTxGenericSynchMachineModel& m = *e.Gen().SynchMachine();
    // Against the infinite bus through X'd and the line: Pe = E V sin(delta) / X.
    const double ks = m.Efd0 * std::cos(angle) / (0.3 + static_cast<double>(0.2F));
    const double pm0 = e.Gen().Pm0;
    EXPECT_NEAR(a.At(0, 0), 0.0, 1e-6);
    EXPECT_NEAR(a.At(0, 1), 2.0 * kPi * 60.0, 1e-6);
    EXPECT_NEAR(a.At(1, 0), -ks / 6.0, 1e-6);
    EXPECT_NEAR(a.At(1, 1), powerSwing ? -1.5 / 6.0 : -(1.5 + pm0) / 6.0, 1e-6) << powerSwing;
    // Everything is put back.
    EXPECT_DOUBLE_EQ(e.Angle(), angle);
    EXPECT_DOUBLE_EQ(e.Gen().RT, 0.0F);
  }
}

TEST(TxGeneratorTest, MachinesThatWouldDivideByZeroAreRefusedWithAMessage) {
  struct TRow {
    std::int16_t Id;
    std::function<void(TMachine&)> Spoil;
    const char* Text;
  };
  const TRow rows[] = {
      {1010, [](TMachine& m) { m.Tdop = 0.0F; }, "T'do is not positive"},
      {1010, [](TMachine& m) { m.Tdopp = -1.0F; }, "T''do is not positive"},
      {1014, [](TMachine& m) { m.Tqopp = 0.0F; }, "T''qo is not positive"},
      {1010, [](TMachine& m) { m.Xl = m.Xdp; }, "X'd equals Xl"},
      {1014, [](TMachine& m) { m.Xl = m.Xd = 0.2F; m.Xdp = 0.3F; }, "Xd equals Xl"},
      {1015, [](TMachine& m) { m.Tqop = 0.0F; }, "T'qo is not positive"},
      {1020, [](TMachine& m) { m.Xl = m.Xqp; }, "X'q equals Xl"},
  };
  for (const TRow& row : rows) {
    TCase c;
    c.Gen.Machine.Id = row.Id;
    row.Spoil(c.Gen.Machine);
    c.V2 = FlowVoltage(c);
    c.Events = {{100000, 1, 2, 0, "", 1}, {200000, 1, 2, 0, "", 4}};
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok) << row.Text;
    EXPECT_TRUE(e.Logged(row.Text)) << row.Text;
    e.RunTo(0.5);
    TTxIntegrationObject& in = e.Engine.Integrator();
    for (int i = 1; i <= in.StateCount(); ++i) EXPECT_TRUE(std::isfinite(in.GetState(i))) << row.Text;
    EXPECT_TRUE(std::isfinite(ComplexAbs(e.Engine.PowerSystemOf().BusByNumber(2)->V))) << row.Text;
  }
}

// The start check of a unit whose machine record this engine skips (an id of no model): the
// unit runs on its scheduled power, not the machine its data give, and the check names it; the
// same unit with a GENROU machine starts clean.
TEST(TxGeneratorTest, AUnitWhoseMachineRecordIsSkippedCannotStart) {
  for (std::int16_t id : {std::int16_t{1099}, std::int16_t{1015}}) {
    TCase c;
    c.Gen.Machine.Id = id;
    c.V2 = FlowVoltage(c);
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok);
    const std::vector<TTxStartFault> faults = TxStartFaults(e.Engine);
    if (id == 1015) {
      EXPECT_TRUE(faults.empty()) << faults.front().Text;
      continue;
    }
    ASSERT_EQ(faults.size(), 1U);
    EXPECT_EQ(faults[0].Model, nullptr);
    EXPECT_EQ(faults[0].Unit, &e.Gen());
    EXPECT_EQ(faults[0].Text, "cannot start: this engine does not simulate its machine record (model id 1099); the "
                              "unit would only inject its scheduled power");
  }
}

TEST(TxGeneratorTest, RecordsAreReadToTheirSizesAcrossVersionsAndSkippedFamiliesCounted) {
  for (int version : {186, 187, 229, 230}) {
    TCase c;
    c.Version = version;
    c.Gen.Machine.Id = 1015;
    c.Gen.ExciterId = 2999;  // an exciter id of no model
    c.V2 = FlowVoltage(c);
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok) << version;
    ASSERT_NE(e.Gen().SynchMachine(), nullptr) << version;
    EXPECT_FALSE(e.Logged("bytes of a record")) << version;
    EXPECT_TRUE(e.Logged("1 generator exciter record(s)")) << version;
    auto* m = dynamic_cast<TTxGENROUMachineModel*>(e.Gen().SynchMachine());
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(m->Tqop), 0.5F) << version;
    // Without an exciter the field voltage stays at its initial value.
    const double efd0 = m->Efd0;
    e.RunTo(0.2);
    EXPECT_DOUBLE_EQ(e.Gen().FieldVoltage(), efd0);
  }
}

TEST(TxGeneratorTest, ElementEventsOpenTripAndLogWhatTheyCannotDo) {
  TCase c;
  c.Lines = {{1, 2, "1", 0.0F, 0.4F, 0.0F}, {1, 2, "2", 0.0F, 0.4F, 0.0F}};
  c.V2 = FlowVoltage(c);
  c.Events = {{100000, 5, 1, 2, "2", 5}, {300000, 2, 2, 0, "1", 6}, {350000, 3, 2, 0, "9", 5},
              {400000, 2, 2, 0, "1", 5}};
  TEngine e(Stream(c));
  ASSERT_TRUE(e.Ok);
  EXPECT_TRUE(e.Logged("1 event(s) name an element"));
  const double angle0 = e.Angle();
  e.RunTo(0.25);
  EXPECT_FALSE(e.Engine.PowerSystemOf().Network->FindLine(1, 2, "2")->GetEnabled());
  // With one line left the machine swings to a larger angle.
  EXPECT_GT(e.Angle() - angle0, 1e-3);
  e.RunTo(0.32);
  EXPECT_TRUE(e.Logged("\"Close\" event of generator"));
  EXPECT_TRUE(e.Gen().GetEnabled());
  e.RunTo(0.5);
  EXPECT_FALSE(e.Gen().GetEnabled());
  EXPECT_DOUBLE_EQ(e.Gen().BusActivePower(), 0.0);
}

TEST(TxGeneratorTest, SaturationFitsGiveBackTheirPoints) {
  struct TRow {
    bool Exponential;
    double S10, S12;
    double A, B;  // fitted SatA (or the exponent) and SatB
  };
  const TRow rows[] = {
      {false, 0.0, 0.2, 1.0, 6.0},
      {false, 0.05, 0.2, 0.83206, 1.77277},
      {true, 0.05, 0.2, 7.60357, 0.0},
      {true, 0.1, 0.3, std::log(3.0) / std::log(1.2), 0.0},
  };
  for (const TRow& row : rows) {
    std::unique_ptr<TTxGENSALMachineModel> m;
    if (row.Exponential)
      m = std::make_unique<TTxGENSAEMachineModel>(nullptr, nullptr);
    else
      m = std::make_unique<TTxGENSALMachineModel>(nullptr, nullptr);
    m->SetupMachineSaturation(row.S10, row.S12);
    EXPECT_NEAR(m->SatA, row.A, 1e-5) << row.S10 << " " << row.Exponential;
    EXPECT_NEAR(m->SatB, row.B, 1e-5) << row.S10 << " " << row.Exponential;
    EXPECT_NEAR(m->MachineSaturation(1.2), row.S12, 1e-6);
    if (row.S10 > 0.0) {
      EXPECT_NEAR(m->MachineSaturation(1.0), row.S10, 1e-6);
    } else {
      for (double x : {0.0, 0.5, 1.0}) EXPECT_EQ(m->MachineSaturation(x), 0.0) << x;
    }
  }
}

// The saturation as each machine applies it: at a flux of 1.0 and 1.2 pu (E'q for GENSAL,
// psi'' for the others) the field current carries flux x S(flux) with the record's S(1.0)
// and S(1.2), once and not divided by the flux again.
TEST(TxGeneratorTest, EveryMachinesSaturationGivesTheRecordsPoints) {
  struct TRow {
    std::int16_t Id;
    double Flux;
    double Increment;  // flux x S(flux), by hand from S(1.0) = 0.09, S(1.2) = 0.38
  };
  const TRow rows[] = {{1010, 1.0, 0.09}, {1010, 1.2, 0.456}, {1014, 1.0, 0.09}, {1014, 1.2, 0.456},
                       {1015, 1.0, 0.09}, {1015, 1.2, 0.456}, {1020, 1.0, 0.09}, {1020, 1.2, 0.456}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.Id) + " at " + std::to_string(row.Flux));
    TCase c;
    c.Gen.Machine.Id = row.Id;
    c.Gen.Machine.S10 = 0.09F;
    c.Gen.Machine.S12 = 0.38F;
    c.V2 = FlowVoltage(c);
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok);
    auto& m = dynamic_cast<TTxGENSALMachineModel&>(*e.Gen().SynchMachine());
    TTxIntegrationObject& in = e.Engine.Integrator();
    const int first = m.FirstStateIndex();
    // E'q = psi'd = flux gives psi''d = flux; psi''q = 0.
    in.SetState(first + 2, row.Flux);
    in.SetState(first + 3, row.Flux);
    in.SetState(first + 4, 0.0);
    if (row.Id >= 1015) in.SetState(first + 5, 0.0);
    const double x = m.Xdp - m.Xl;
    const double k = (m.Xdp - m.Xdpp) / (x * x);
    const double plain = row.Flux + (m.Xd - m.Xdp) * (m.CurrentD() + k * (row.Flux - row.Flux - x * m.CurrentD()));
    // The fits are made in single precision.
    EXPECT_NEAR(m.FieldCurrent() - plain, row.Increment, 2e-6);
  }
}

// The subtransient fluxes, the electrical power and the field current are taken once for
// the states and the current they were asked at: changing any one of E'q, psi'd, the q-axis
// states or the machine's current, alone, gives the new values at once.
TEST(TxGeneratorTest, FluxesAndFieldCurrentFollowEachStateAndTheCurrent) {
  struct TChange {
    int State;  // 2-5 a state, -1 the d-axis current, -2 the q-axis current
    double Value;
  };
  const TChange changes[] = {{2, 1.05}, {3, 0.93}, {4, -0.21}, {5, 0.17}, {-1, 0.61}, {-2, -0.44}, {2, 1.05}};
  for (std::int16_t id : {1010, 1015, 1020}) {
    SCOPED_TRACE(id);
    TCase c;
    c.Gen.Machine.Id = id;
    c.Gen.Machine.S10 = 0.09F;
    c.Gen.Machine.S12 = 0.38F;
    c.V2 = FlowVoltage(c);
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok);
    auto& m = dynamic_cast<TTxGENSALMachineModel&>(*e.Gen().SynchMachine());
    TTxIntegrationObject& in = e.Engine.Integrator();
    const int first = m.FirstStateIndex();
    const bool round = id >= 1015;
    const double xqp = round ? dynamic_cast<TTxGENROUMachineModel&>(m).Xqp : 0.0;
    for (const TChange& change : changes) {
      if (change.State == 5 && !round) continue;
      if (change.State >= 2) in.SetState(first + change.State, change.Value);
      if (change.State == -1) m.Id = change.Value;
      if (change.State == -2) m.Iq = change.Value;
      SCOPED_TRACE(change.State);
      const double eqp = in.GetState(first + 2);
      const double psidp = in.GetState(first + 3);
      const double x = m.Xdp - m.Xl;
      const double d = eqp * (m.Xdpp - m.Xl) / x + psidp * (m.Xdp - m.Xdpp) / x;
      const double q = round ? (-in.GetState(first + 5) * (m.Xdpp - m.Xl) - in.GetState(first + 4) * (xqp - m.Xdpp)) /
                                   (xqp - m.Xl)
                             : in.GetState(first + 4);
      EXPECT_NEAR(m.PsiDpp(), d, 1e-12);
      EXPECT_NEAR(m.PsiQpp(), q, 1e-12);
      EXPECT_NEAR(m.ElectricalPower(), d * m.CurrentQ() - q * m.CurrentD(), 1e-12);
      EXPECT_NEAR(m.InternalVoltageQ(), d * (1.0 + in.GetState(first + 1)), 1e-12);
      if (!round) continue;
      const double k = (m.Xdp - m.Xdpp) / (x * x);
      const double saturation = m.MachineSaturation(std::hypot(d, q));
      EXPECT_NEAR(m.FieldCurrent(),
                  eqp + d * saturation + (m.Xd - m.Xdp) * (m.CurrentD() + k * (eqp - psidp - x * m.CurrentD())),
                  1e-12);
    }
  }
}

TEST(TxGeneratorTest, GeneratorEdgeCases) {
  TCase c;
  c.Gen.WithMachine = false;
  c.Gen.P0 = 0.3F;
  c.Gen.Q0 = 0.4F;
  c.Gen.Tap = 0.0F;
  c.V2 = FlowVoltage(c);
  TEngine e(Stream(c));
  ASSERT_TRUE(e.Ok);
  TTxGenObject& g = e.Gen();
  // A tap that is not positive reads as 1.
  EXPECT_EQ(g.Tap, 1.0F);
  EXPECT_EQ(g.InvTap, 1.0F);
  // No machine: no reference angle and the scheduled power as a negative load.
  EXPECT_EQ(e.Engine.PowerSystemOf().Generators.AverageRotorAngle(true), 0.0);
  EXPECT_NEAR(g.BusActivePower(), 0.3, 1e-6);
  EXPECT_DOUBLE_EQ(g.Pm0, 0.3F * 1.0);
  // A field change of |S| to 50 MVA keeps the power factor; 50 percent halves both.
  g.ApplyFieldChange(2763, 0, false, 50.0);
  EXPECT_NEAR(g.P0, 0.3F, 1e-7);
  EXPECT_NEAR(g.Q0, 0.4F, 1e-7);
  g.ApplyFieldChange(2763, 0, true, 50.0);
  EXPECT_NEAR(g.P0, 0.15F, 1e-7);
  EXPECT_NEAR(g.Q0, 0.2F, 1e-7);
  // The governor trigger by seconds since the event.
  TTxPowerSystem& ps = e.Engine.PowerSystemOf();
  ps.GovernorTriggerMode = 1;
  ps.GovernorTriggerThreshold = 0.5;
  EXPECT_FALSE(g.GovernorTriggerReached(-1.0));
  EXPECT_FALSE(g.GovernorTriggerReached(0.4));
  EXPECT_TRUE(g.GovernorTriggerReached(0.5));
  // A disabled generator draws nothing.
  g.Trip();
  EXPECT_EQ(g.BusActivePower(), 0.0);
}

TEST(TxGeneratorTest, TwoGeneratorsWithoutMachinesShareTheInfiniteBusGeneration) {
  TCase c;
  TGenData slack;
  slack.Bus = 1;
  slack.WithMachine = false;
  slack.InfiniteBus = true;
  TGenData other = slack;
  other.InfiniteBus = false;
  other.Id = "2";
  c.MoreGens = {slack, other};
  c.V2 = FlowVoltage(c);
  TEngine e(Stream(c));
  ASSERT_TRUE(e.Ok);
  TTxPowerSystem& ps = e.Engine.PowerSystemOf();
  TTxGenObject* inf = ps.Generators.Find(1, "1");
  ASSERT_NE(inf, nullptr);
  const double generation = ps.BusByNumber(1)->GenerationP();
  // The machine at bus 2 sends its power over the line to bus 1, which takes it in.
  EXPECT_NEAR(generation, -0.5, 1e-6);
  EXPECT_NEAR(inf->BusActivePower(), generation / 2.0, 1e-12);
  ps.Generators.Find(1, "2")->Trip();
  EXPECT_NEAR(inf->BusActivePower(), generation, 1e-12);
}

TEST(TxGeneratorTest, EventsAcrossVersionsInListOrderAndAlongALine) {
  for (int version : {206, 210, 230}) {
    TCase c;
    c.Version = version;
    c.Lines = {{1, 2, "1", 0.0F, 0.4F, 0.0F}, {1, 2, "2", 0.0F, 0.4F, 0.0F}};
    c.V2 = FlowVoltage(c);
    // A fault at 30 % from the far end, and at the same time the other line opened.
    c.Events = {{100000, 5, 1, -2, "1", 1, 30.0}, {100000, 5, 1, 2, "2", 5}, {200000, 5, 1, -2, "1", 4}};
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok) << version;
    ASSERT_EQ(e.Engine.Events().size(), 3U) << version;
    EXPECT_TRUE(e.Engine.Events()[0].FromFarEnd);
    e.RunTo(0.15);
    const TTxNetwork& net = *e.Engine.PowerSystemOf().Network;
    EXPECT_TRUE(net.FindLine(1, 2, "1")->Faulted) << version;
    EXPECT_NEAR(net.FindLine(1, 2, "1")->FaultLocation, 0.7, 1e-12) << version;
    EXPECT_FALSE(net.FindLine(1, 2, "2")->GetEnabled()) << version;
    // Both events of 0.1 s were applied within one step, in list order.
    ASSERT_GE(e.Engine.ResultEvents().size(), 2U);
    EXPECT_EQ(e.Engine.ResultEvents()[0].ActionText, "Apply Solid Fault");
    EXPECT_EQ(e.Engine.ResultEvents()[1].ActionText, "Open");
    e.RunTo(0.25);
    EXPECT_FALSE(net.FindLine(1, 2, "1")->Faulted) << version;
  }
}

// The results stream of a steady run, byte for byte: a generator selection (angle in degrees,
// terminal voltage), a selection of a bus the engine does not hold (zeros), one applied event
// (whose time stores two rows).
TEST(TxGeneratorTest, ResultsMatchTheirGoldenBytesWithAndWithoutTimePoints) {
  TCase c = ClassicalOnInfiniteBus();
  c.StepMicros = 1000;
  c.Events = {{0, 1, 2, 0, "", 4}};
  // Extremes tracking from 100 s on: never within this run.
  c.Options = [](TTxStreamBuilder& b) { b.U16(5012).Byte(2).U16(9004).Time(0, 100); };
  c.Trailer = [](TTxStreamBuilder& b) {
    b.U16(1200).I32(1).U16(0).I32(2).Text16("1").U16(2184).U16(0).U16(2227).U16(0).U16(0);
    b.U16(1202).I32(1).U16(0).I32(9).U16(7).U16(1).U16(0);
  };
  const TComplex v2 = c.V2;
  const TComplex e = ComplexAdd(v2, ComplexMul(TComplex{0.0, static_cast<double>(0.3F)},
                                               ComplexConj(ComplexDiv(TComplex{0.8F, 0.2F}, v2))));
  const auto angle = static_cast<float>(ComplexArg(e) * 57.29577951308232);
  const auto vt = static_cast<float>(ComplexAbs(v2));
  for (bool omit : {false, true}) {
    TEngine run(Stream(c));
    ASSERT_TRUE(run.Ok);
    run.RunTo(0.002);
    TTxSolutionObject& engine = run.Engine;
    const TTxPowerSystem& ps = engine.PowerSystemOf();
    TTxStreamBuilder x;
    x.Byte(1).I32(230).I32(0).Double(engine.RunStartWallClock).Single(engine.RunSeconds);
    // The spread between the machine and the infinite bus.
    EXPECT_NEAR(engine.MaxAngleSpread, ComplexArg(e), 1e-12);
    x.Double(engine.MaxAngleSpread).Time(engine.MaxAngleSpreadTime.Micros);
    x.I32(ps.JacobianFactorizations).I32(ps.NewtonIterations1).I32(ps.NewtonIterations2).I32(ps.NetworkSolutions);
    x.U16(3);
    x.I32(2);
    x.Byte(0).Single(1.0F).Single(0.0F).Single(0.0F).Time(0).Time(0);
    x.Byte(0).Single(vt).Single(0.0F).Single(0.0F).Time(0).Time(0);
    // The generator's extremes start from the rotor angle it started with.
    const float start = ps.GeneratorByIndex(1)->StartAngle;
    EXPECT_NEAR(start, ComplexArg(e), 1e-6);
    x.I32(1).Byte(0).Single(start).Single(0).Single(0).Single(0).Single(0).Time(0).Time(0).Time(0).Time(0);
    x.I32(1).I32(2).Text16("1").U16(2184).U16(0).U16(2227).U16(0).U16(0);
    x.I32(1).I32(0).U16(7).U16(1).U16(0);
    for (int n = 0; n < 5; ++n) x.I32(0);
    if (omit) {
      x.I32(0);
    } else {
      // Two rows at the event's time 0: the state just before it and just after.
      x.I32(4);
      for (std::int32_t t : {0, 0, 1000, 2000}) x.Time(t).I32(3).Single(angle).Single(vt).Single(0.0F);
    }
    x.I32(1).U16(0).Time(0).Byte(1).Byte(4).Byte(1).I32(2).I32(0).Text16("");
    x.Utf8("TXBusObject").Utf8("TXBusObject").Utf8("Clear Fault");
    TKyMemoryStream out;
    ASSERT_TRUE(engine.WriteResults(out, 230, true, true, omit));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(out.Size()));
    out.SetPosition(0);
    out.ReadExact(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, x.Bytes) << omit;
    // Clearing afterwards frees the events, and the points unless they were omitted.
    EXPECT_TRUE(engine.ResultEvents().empty());
    EXPECT_EQ(engine.TimePoints().size(), omit ? 4U : 0U);
  }
}

TEST(TxGeneratorTest, EveryNthStepIsStoredFromTheStart) {
  for (std::uint16_t every : {1, 5}) {
    TCase c = ClassicalOnInfiniteBus();
    c.StepMicros = 1000;
    c.Options = [every](TTxStreamBuilder& b) { b.U16(8000).U16(every); };
    TEngine run(Stream(c));
    run.RunTo(0.012);
    std::vector<std::int32_t> times;
    for (const TTxTime& t : run.Engine.TimePoints()) times.push_back(t.Micros);
    if (every == 1)
      EXPECT_EQ(times.size(), 13U);
    else
      EXPECT_EQ(times, (std::vector<std::int32_t>{0, 5000, 10000}));
  }
}

// A selection whose element the engine does not hold keeps its fields and samples zeros at
// every stored point; the same selection of an element it holds samples its values.
TEST(TxGeneratorTest, ASelectionOfAnElementTheEngineDoesNotHoldSamplesZeros) {
  struct TRow {
    const char* What;
    std::uint16_t Tag;
    std::int32_t N1, N2;
    const char* Id;
    bool Held;
  };
  const TRow rows[] = {
      {"the generator", 1200, 2, 0, "1", true},
      {"a generator of another id", 1200, 2, 0, "7", false},
      {"a generator at another bus", 1200, 9, 0, "1", false},
      {"a load", 1204, 2, 0, "1", false},
      {"the line", 1206, 1, 2, "1", true},
      {"a line of another circuit", 1206, 1, 2, "5", false},
      {"a DC line", 1208, 1, 2, "1", false},
  };
  for (const TRow& row : rows) {
    TCase c = ClassicalOnInfiniteBus();
    c.Trailer = [&row](TTxStreamBuilder& b) {
      b.U16(row.Tag).I32(1).U16(0).I32(row.N1);
      if (row.Tag == 1206 || row.Tag == 1208) b.I32(row.N2);
      // A generator's angle and terminal voltage; a line's flows.
      b.Text16(row.Id).U16(row.Tag == 1200 ? 2184 : 2845).U16(0).U16(row.Tag == 1200 ? 2227 : 2846).U16(1).U16(0);
    };
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok) << row.What;
    ASSERT_EQ(e.Engine.ResultSelections().size(), 1U) << row.What;
    EXPECT_EQ(e.Engine.ResultSelections()[0].Element != nullptr, row.Held) << row.What;
    e.RunTo(0.0015);
    ASSERT_EQ(e.Engine.TimePointValues().size(), 4U) << row.What;
    for (const std::vector<float>& values : e.Engine.TimePointValues()) {
      ASSERT_EQ(values.size(), 2U) << row.What;
      if (row.Held) {
        EXPECT_NE(values[0], 0.0F) << row.What;
      } else {
        EXPECT_EQ(values, (std::vector<float>{0.0F, 0.0F})) << row.What;
      }
    }
  }
}

TEST(TxGeneratorTest, CompensatorsGiveTheVoltageTheGeneratorRegulatesOn) {
  struct TRow {
    TFurther Model;
    const char* Name;
    double AtUnitVoltageAndCurrent;  // Vt = It = 1 at angle 0
    TComplex Zc;                     // with the sign it is applied with; 0: no compensation
  };
  const double xe = 0.1F;
  const TRow rows[] = {
      {{1805, {}, {0.1F}}, "COMP", std::hypot(1.0, xe), {0.0, -xe}},
      {{1805, {}, {0.0F}}, "COMP", 1.0, {}},
      {{1815, {}, {0.0F, 0.0F}}, "IEEEVC", 1.0, {}},
      {{1815, {}, {0.02F, 0.1F}}, "IEEEVC", std::hypot(1.0 + static_cast<double>(0.02F), xe), {0.02F, xe}},
      {{1810, {}, {0.1F, 0.2F, 0.1F, 0.2F}}, "COMPCC", 1.0, {}},
      {{1820, {7}, {}}, "REMCMP", 1.0, {}},
  };
  for (const TRow& row : rows) {
    TCase c;
    c.Gen.Further = {row.Model};
    c.V2 = FlowVoltage(c);
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok) << row.Name;
    EXPECT_FALSE(e.Logged("record(s) of models")) << row.Name;
    EXPECT_FALSE(e.Logged("bytes of a record")) << row.Name;
    const TTxGenericCompensatorModel* comp = e.Gen().Compensator();
    ASSERT_NE(comp, nullptr) << row.Name;
    EXPECT_EQ(comp->ModelName(), row.Name);
    EXPECT_EQ(comp->FamilyName(), "Gen Compensator");
    EXPECT_NEAR(comp->CompensatedVoltage({1.0, 0.0}, {1.0, 0.0}), row.AtUnitVoltageAndCurrent, 1e-12) << row.Name;
    // In the run it compensates with the generator's own terminal phasors.
    const TComplex vt = e.Gen().TerminalVoltagePhasor();
    const TComplex it = e.Gen().TerminalCurrentPhasor();
    const double expected = ComplexAbs(ComplexAdd(vt, ComplexMul(row.Zc, it)));
    EXPECT_NEAR(e.Gen().RegulatedVoltage(), expected, 1e-12) << row.Name;
    if (row.Zc.Re != 0.0 || row.Zc.Im != 0.0) {
      EXPECT_GT(std::fabs(expected - e.Gen().TerminalVoltage()), 1e-3) << row.Name;
    }
  }
}

TEST(TxGeneratorTest, LimitersAndTheLoadControllerChangeNoResultAndTheLastOfAFamilyIsKept) {
  const std::vector<float> six(6, 0.5F);
  const std::vector<float> seven(7, 0.5F);
  const std::vector<float> ten(10, 1.5F);
  const std::vector<TFurther> all = {{1805, {}, {0.1F}},    {1815, {}, {0.0F, 0.05F}}, {1855, {}, six},
                                     {1860, {}, seven},     {1865, {}, seven},         {1885, {}, ten},
                                     {1890, {1}, ten},      {1900, {1}, seven},        {1920, {1, 2, 3}, seven}};
  for (std::int16_t id : {1005, 1015}) {
    TCase plain;
    plain.Gen.Machine.Id = id;
    plain.Events = {{100000, 1, 2, 0, "", 1}, {200000, 1, 2, 0, "", 4}};
    plain.V2 = FlowVoltage(plain);
    TCase with = plain;
    with.Gen.Further = all;
    TEngine a(Stream(plain));
    TEngine b(Stream(with));
    ASSERT_TRUE(a.Ok && b.Ok) << id;
    EXPECT_FALSE(b.Logged("record(s) of models")) << id;
    EXPECT_FALSE(b.Logged("bytes of a record")) << id;
    TTxGenObject& g = b.Gen();
    EXPECT_NE(dynamic_cast<TTxGenOther_IEEEVC*>(g.Compensator()), nullptr) << id;
    EXPECT_EQ(g.Model(TTxGenModelPlace::UnderExcitationLimiter)->ModelName(), "MNLEX3");
    EXPECT_EQ(g.Model(TTxGenModelPlace::OverExcitationLimiter)->ModelName(), "OEL1");
    const auto* lcfb = dynamic_cast<TTxGenOther_LCFB1*>(g.Model(TTxGenModelPlace::TurbineLoadController));
    ASSERT_NE(lcfb, nullptr);
    EXPECT_EQ(lcfb->Integers, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(lcfb->Reals, seven);
    // No states of their own, and the start is still an equilibrium.
    TTxIntegrationObject& in = b.Engine.Integrator();
    ASSERT_EQ(in.StateCount(), a.Engine.Integrator().StateCount()) << id;
    TKyDVector dx = in.K1;
    in.EvaluateDerivatives(dx, in.States, in.AlgebraicFlags);
    for (int i = 1; i <= in.StateCount(); ++i) EXPECT_LT(std::fabs(dx.Get(i)), 1e-9) << id << " state " << i;
    for (int k = 1; k <= 10; ++k) {
      a.RunTo(k * 0.05);
      b.RunTo(k * 0.05);
      ASSERT_EQ(a.Angle(), b.Angle()) << id << " at " << k * 0.05;
      ASSERT_EQ(a.Gen().SpeedDeviation(), g.SpeedDeviation()) << id;
    }
    // A trip deactivates them with the generator.
    const TTxGenModelPlace places[] = {TTxGenModelPlace::Compensator, TTxGenModelPlace::UnderExcitationLimiter,
                                       TTxGenModelPlace::OverExcitationLimiter,
                                       TTxGenModelPlace::TurbineLoadController};
    for (TTxGenModelPlace p : places) EXPECT_TRUE(g.Model(p)->GetEnabled());
    g.Trip();
    for (TTxGenModelPlace p : places) EXPECT_FALSE(g.Model(p)->GetEnabled());
    EXPECT_DOUBLE_EQ(g.RegulatedVoltage(), g.TerminalVoltage());
  }
}

TEST(TxGeneratorTest, FurtherModelListEdgeCases) {
  struct TRow {
    const char* What;
    std::int16_t ExciterId;
    std::vector<TFurther> Further;
    const char* Logged;  // null: nothing skipped
  };
  const TRow rows[] = {
      {"a further-model list of count 0", 0, {}, nullptr},
      {"a compensator id in the exciter's place", 1805, {}, "1 generator exciter record(s)"},
      {"an id of no further family in the list", 0, {{1830, {}, {0.1F, 0.2F}}}, "1 generator compensator record(s)"},
  };
  for (const TRow& row : rows) {
    TCase c;
    c.Gen.ExciterId = row.ExciterId;
    c.Gen.WithFurther = true;
    c.Gen.Further = row.Further;
    c.V2 = FlowVoltage(c);
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok) << row.What;
    for (auto p : {TTxGenModelPlace::Exciter, TTxGenModelPlace::Compensator, TTxGenModelPlace::UnderExcitationLimiter,
                   TTxGenModelPlace::OverExcitationLimiter, TTxGenModelPlace::TurbineLoadController})
      EXPECT_EQ(e.Gen().Model(p), nullptr) << row.What;
    EXPECT_EQ(e.Logged("record(s) of models"), row.Logged != nullptr) << row.What;
    if (row.Logged != nullptr) {
      EXPECT_TRUE(e.Logged(row.Logged)) << row.What;
    }
    EXPECT_DOUBLE_EQ(e.Gen().RegulatedVoltage(), e.Gen().TerminalVoltage()) << row.What;
  }
}

TEST(TxGeneratorTest, OnlyTheSpeedFormOfTheSwingEquationDividesPmBySpeed) {
  for (bool powerSwing : {false, true}) {
    TCase c = ClassicalOnInfiniteBus();
    c.PowerSwing = powerSwing;
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok);
    TTxGenericSynchMachineModel& m = *e.Gen().SynchMachine();
    e.Engine.Integrator().SetState(m.FirstStateIndex() + 1, 0.01);
    ASSERT_DOUBLE_EQ(m.RotorSpeedDeviation(), 0.01);
    const double pm = m.MechanicalPowerInput();
    const double pe = m.ElectricalPower();
    EXPECT_NEAR(m.RotorAcceleration(), ((powerSwing ? pm : pm / 1.01) - pe) / (2.0 * 3.0), 1e-12) << powerSwing;
  }
}

// The widest angle spread is taken from the first stored point on, even when the spread
// falls afterwards; a start time of zero counts as unset, so the next point replaces it.
TEST(TxGeneratorTest, TheFirstStoredPointSetsTheWidestSpreadUnlessTheStartIsZero) {
  struct TRow {
    std::int32_t StartMicros;
    std::int32_t SpreadTimeMicros;
  };
  for (const TRow& row : {TRow{0, 1000}, TRow{500000, 500000}}) {
    TCase c = ClassicalOnInfiniteBus();
    c.StepMicros = 1000;
    c.Options = [&row](TTxStreamBuilder& b) { b.U16(9000).Time(row.StartMicros); };
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok);
    const double delta0 = e.Angle();
    // A machine slowing down: the spread falls from the start.
    e.Engine.Integrator().SetState(e.Gen().SynchMachine()->FirstStateIndex() + 1, -0.001);
    e.RunTo(row.StartMicros * 1e-6 + 0.003);
    EXPECT_EQ(e.Engine.MaxAngleSpreadTime.Micros, row.SpreadTimeMicros) << row.StartMicros;
    if (row.StartMicros == 0) {
      EXPECT_LT(e.Engine.MaxAngleSpread, delta0 - 1e-4);
    } else {
      EXPECT_NEAR(e.Engine.MaxAngleSpread, delta0, 1e-12);
    }
  }
}

// A ramp of a generator's apparent power (MVA, at its power factor) from its value at the
// event to the target at EventValue2 seconds, then held; one result event for the ramp.
TEST(TxGeneratorTest, RampEventsMoveAGeneratorQuantityLinearlyToTheirTarget) {
  struct TRow {
    std::uint8_t Action;
    double Value;
    double Middle, End;  // MVA at 0.3 s and from 0.5 s on
    float P0 = 0.6F, Q0 = 0.8F;
  };
  const TRow rows[] = {{8, 50.0, 75.0, 50.0}, {7, 20.0, 60.0, 20.0}, {8, 50.0, 60.0, 40.0, 0.48F, 0.64F}};
  for (const TRow& row : rows) {
    TCase c;
    c.Gen.WithMachine = false;
    c.Gen.P0 = row.P0;
    c.Gen.Q0 = row.Q0;
    c.V2 = FlowVoltage(c);
    c.Events = {{100000, 2, 2, 0, "1", row.Action, row.Value, 0.5, 2763, 1}};
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok) << int{row.Action};
    TTxGenObject& g = e.Gen();
    auto mva = [&g] { return std::hypot(static_cast<double>(g.P0), static_cast<double>(g.Q0)) * 100.0; };
    e.RunTo(0.3);
    ASSERT_EQ(e.Engine.Ramps().size(), 1U);
    EXPECT_NEAR(mva(), row.Middle, 1e-3) << int{row.Action};
    EXPECT_NEAR(g.P0 / g.Q0, 0.75, 1e-4);
    e.RunTo(0.5);
    EXPECT_NEAR(mva(), row.End, 1e-3) << int{row.Action};
    e.RunTo(0.7);
    EXPECT_NEAR(mva(), row.End, 1e-3) << int{row.Action};
    ASSERT_EQ(e.Engine.ResultEvents().size(), 1U);
    EXPECT_EQ(e.Engine.ResultEvents()[0].ActionText, row.Action == 8 ? "Ramp Percent" : "Ramp Value");
  }
}

// The generators by position and key, at their buses, switched from a saved state, and their
// extremes at the end of the state record.
TEST(TxGeneratorTest, GeneratorsAreFoundByKeySwitchedAndWrittenWithTheState) {
  TCase c = ClassicalOnInfiniteBus();
  TGenData second = c.Gen;
  second.Id = "b2";
  second.P0 = 0.2F;
  second.Q0 = 0.0F;
  c.MoreGens = {second};
  // The flow of both together (0.8 + j0.2), then the first one's share.
  c.V2 = FlowVoltage(c);
  c.Gen.P0 = 0.6F;
  TEngine e(Stream(c));
  ASSERT_TRUE(e.Ok);
  TTxPowerSystem& ps = e.Engine.PowerSystemOf();
  ASSERT_EQ(ps.GeneratorCount(), 2);
  EXPECT_EQ(ps.GeneratorByIndex(3), nullptr);
  TTxGenObject* b2 = ps.GeneratorByIndex(2);
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(b2->Id, "b2");
  // Trimmed, upper-cased, the first two characters.
  struct TKey {
    std::int32_t Bus;
    const char* Id;
    TTxGenObject* Found;
  };
  for (const TKey& k : {TKey{2, " B2 ", b2}, TKey{2, "b2x", b2}, TKey{2, "1", ps.GeneratorByIndex(1)},
                        TKey{2, "3", nullptr}, TKey{1, "1", nullptr}, TKey{9, "1", nullptr}})
    EXPECT_EQ(ps.FindGenerator(k.Bus, k.Id), k.Found) << k.Bus << " '" << k.Id << "'";
  const TTxBusObject& bus = *ps.BusByNumber(2);
  EXPECT_EQ(bus.GeneratorCount(), 2);
  EXPECT_EQ(bus.EnabledGeneratorCount(), 2);
  // A bus that is not infinite generates what its generators put in.
  EXPECT_NEAR(bus.GenerationP(), ps.GeneratorByIndex(1)->BusActivePower() + b2->BusActivePower(), 1e-12);
  EXPECT_NEAR(bus.FieldValue(2603, 1), 80.0, 1e-3);
  // Restoring a saved state: unknown keys are ignored.
  ps.SetGenEnabled(2, "9", false);
  EXPECT_EQ(ps.DisabledGeneratorCount(), 0);
  ps.SetGenEnabled(2, "B2", false);
  EXPECT_FALSE(b2->GetEnabled());
  EXPECT_EQ(ps.DisabledGeneratorCount(), 1);
  EXPECT_EQ(bus.EnabledGeneratorCount(), 1);
  EXPECT_TRUE(ps.MatrixChanged);
  ps.SetGenEnabled(2, "b2", true);
  EXPECT_EQ(ps.DisabledGeneratorCount(), 0);
  // The state record ends with the generators' extremes.
  e.RunTo(0.01);
  TKyMemoryStream record;
  ps.WriteStateRecord(record);
  TKyMemoryStream extremes;
  ps.Generators.WriteExtremes(extremes);
  ASSERT_GT(record.Size(), extremes.Size());
  const auto tail = static_cast<std::size_t>(record.Size() - extremes.Size());
  EXPECT_EQ(std::memcmp(record.Memory() + tail, extremes.Memory(), static_cast<std::size_t>(extremes.Size())), 0);
  std::int32_t count = 0;
  std::memcpy(&count, record.Memory() + tail, sizeof(count));
  EXPECT_EQ(count, 2);
}


// A governor and a stabilizer of fixed outputs, attached by hand: the engine has no
// concrete governor or stabilizer of its own to read from a stream.
class TFixedGovernor : public TTxGenericGovernorModel {
 public:
  TFixedGovernor(TTxGenObject* gen, double own, double linked)
      : TTxGenericGovernorModel(gen->PowerSystem(), gen), own_(own), linked_(linked) {}
  double MechanicalPower() const override { return own_; }
  double LinkedMechanicalPower() const override { return linked_; }

 private:
  double own_, linked_;
};

class TFixedStabilizer : public TTxGenericStabilizerModel {
 public:
  explicit TFixedStabilizer(TTxGenObject* gen) : TTxGenericStabilizerModel(gen->PowerSystem(), gen) {}
  double StabilizerSignal() const override { return 0.25; }
};

// Two machines at bus 2; the first one's governor may name the second as its second shaft.
TEST(TxGeneratorTest, GovernorAndStabilizerBaseEdgeCases) {
  struct TRow {
    const char* What;
    std::int32_t SecondBus;
    const char* SecondId;
    bool SecondHasGovernor;
    bool Bound;
    double SecondPm;  // < 0: the second machine's own Pm0
  };
  const TRow rows[] = {
      {"a second shaft with a governor of its own", 2, "2", true, true, 0.9},
      {"a second shaft without a governor", 2, " 2 ", false, true, 0.3},
      {"a second bus that does not exist", 9, "2", false, false, -1.0},
      {"a blank second device id", 2, "  ", false, false, -1.0},
  };
  for (const TRow& row : rows) {
    TCase c;
    TGenData second = c.Gen;
    second.Id = "2";
    c.MoreGens = {second};
    c.V2 = FlowVoltage(c);
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok) << row.What;
    TTxPowerSystem& ps = e.Engine.PowerSystemOf();
    TTxGenObject& first = *ps.Generators.Find(2, "1");
    TTxGenObject& other = *ps.Generators.Find(2, "2");
    auto governor = std::make_unique<TFixedGovernor>(&first, 0.7, 0.3);
    governor->SetSecondDevice(row.SecondBus, row.SecondId);
    first.SetModel(TTxGenModelPlace::Governor, std::move(governor));
    if (row.SecondHasGovernor) other.SetModel(TTxGenModelPlace::Governor, std::make_unique<TFixedGovernor>(&other, 0.9, 0.0));
    ps.Generators.BindReferences();
    EXPECT_EQ(first.Governor()->SecondGenerator != nullptr, row.Bound) << row.What;
    EXPECT_EQ(other.PartnerGovernor != nullptr, row.Bound) << row.What;
    EXPECT_DOUBLE_EQ(first.MechanicalPower(), 0.7) << row.What;
    EXPECT_DOUBLE_EQ(other.MechanicalPower(), row.SecondPm < 0.0 ? other.Pm0 : row.SecondPm) << row.What;
  }

  TCase c;
  c.V2 = FlowVoltage(c);
  TEngine e(Stream(c));
  ASSERT_TRUE(e.Ok);
  TTxGenObject& g = e.Gen();
  g.SetModel(TTxGenModelPlace::Stabilizer, std::make_unique<TFixedStabilizer>(&g));
  TTxGenericStabilizerModel& pss = *g.Stabilizer();
  // Not attached to the integrator: the exciter would get nothing.
  EXPECT_EQ(g.StabilizerSignal(), 0.0);
  TTxMessages log;
  ASSERT_TRUE(pss.Initialize(&e.Engine.Integrator(), log, false));
  EXPECT_EQ(g.StabilizerSignal(), 0.25);
  EXPECT_EQ(pss.FieldValue(2557, 0), 0.25);
  // The published input codes 1-5 are the kinds 0-4; any other code is a constant 0.
  e.Engine.Integrator().SetState(g.Machine()->FirstStateIndex() + 1, 0.01);
  EXPECT_DOUBLE_EQ(pss.StabilizerInputByCode(1), 0.01);
  for (int code : {0, 6, 7, -1}) EXPECT_EQ(pss.StabilizerInputByCode(code), 0.0) << code;

  // Without a machine the speed is exactly synchronous.
  TCase plain;
  plain.Gen.WithMachine = false;
  plain.V2 = FlowVoltage(plain);
  TEngine n(Stream(plain));
  ASSERT_TRUE(n.Ok);
  TTxGenObject& noMachine = n.Gen();
  noMachine.SetModel(TTxGenModelPlace::Governor, std::make_unique<TFixedGovernor>(&noMachine, 0.5, 0.0));
  EXPECT_EQ(noMachine.SpeedPerUnit(), 1.0);
  EXPECT_EQ(noMachine.Governor()->SpeedPerUnit(), 1.0);
  EXPECT_EQ(noMachine.Governor()->SpeedDeviation(), 0.0);
}

// A model that trips during the run makes an event for now plus its breaker delay: it goes
// after the events already applied and before any later one, and when applied it deactivates
// the model and is logged under the device the model belongs to.
// A model opened during the run changes the network at once: the network is solved again at
// the event, as after any other event that changes it; a disabled event changes nothing.
TEST(TxGeneratorTest, AModelOpenedByAnEventIsSolvedIntoTheNetworkAtTheEvent) {
  std::int32_t solutions[2] = {};
  for (const bool enabled : {false, true}) {
    TEngine e(Stream(ClassicalOnInfiniteBus()));
    ASSERT_TRUE(e.Ok);
    e.RunTo(0.2);
    e.Engine.InsertEventSorted(TTxEventObject::Create(7, 0.3, e.Gen().Machine(), 11, enabled));
    const std::int32_t before = e.Engine.PowerSystemOf().NetworkSolutions;
    e.RunTo(0.35);
    solutions[enabled ? 1 : 0] = e.Engine.PowerSystemOf().NetworkSolutions - before;
  }
  EXPECT_EQ(solutions[1], solutions[0] + 1);
}

TEST(TxGeneratorTest, AnEventMadeDuringTheRunLandsAfterTheAppliedOnesAndBeforeLaterOnes) {
  TCase c = ClassicalOnInfiniteBus();
  c.Events = {{100000, 1, 2, 0, "", 4}, {500000, 1, 2, 0, "", 4}};
  TEngine e(Stream(c));
  ASSERT_TRUE(e.Ok);
  e.RunTo(0.2);
  ASSERT_EQ(e.Engine.AppliedEventCount(), 1);
  TTxGenericMachineModel* machine = e.Gen().Machine();
  e.Engine.InsertEventSorted(TTxEventObject::Create(7, 0.3, machine, 11, true));
  e.Engine.InsertEventSorted(TTxEventObject::Create(7, 0.5, machine, 11, true));
  // Earlier than the applied event: still after it, applied at the next step if enabled.
  e.Engine.InsertEventSorted(TTxEventObject::Create(7, 0.05, machine, 11, false));
  std::vector<std::pair<std::int32_t, std::uint8_t>> order;
  for (const TTxEventObject& ev : e.Engine.Events()) order.emplace_back(ev.Time.Micros, ev.EventObjectKind);
  EXPECT_EQ(order, (std::vector<std::pair<std::int32_t, std::uint8_t>>{
                       {100000, 1}, {50000, 7}, {300000, 7}, {500000, 1}, {500000, 7}}));
  e.RunTo(0.25);
  EXPECT_TRUE(machine->GetEnabled());
  ASSERT_EQ(e.Engine.ResultEvents().size(), 1U);
  e.RunTo(0.35);
  EXPECT_FALSE(machine->GetEnabled());
  ASSERT_EQ(e.Engine.ResultEvents().size(), 2U);
  const TTxTimePointResultEvent& trip = e.Engine.ResultEvents()[1];
  EXPECT_EQ(trip.Time.Micros, 300000);
  EXPECT_EQ(trip.ActionText, "Opened for UnderVoltage");
  EXPECT_EQ(trip.Object, &e.Gen());
  EXPECT_EQ(trip.ModelName, "TXGenericGen");
  EXPECT_EQ(trip.ObjectKind, 2);
  EXPECT_EQ(trip.Number1, 2);
  EXPECT_EQ(trip.Id, "1");
  // Once inactive it cannot open again: the second one is logged under the model itself.
  e.RunTo(0.6);
  ASSERT_EQ(e.Engine.ResultEvents().size(), 4U);
  EXPECT_EQ(e.Engine.ResultEvents()[3].ModelName, "TXGENCLS");
  EXPECT_EQ(e.Engine.ResultEvents()[3].ObjectKind, 0);
}

// Switched shunts reach the engine only inside their bus's shunt admittance: an event that
// opens one finds nothing, is counted with the events whose element is missing, and changes
// nothing.
TEST(TxGeneratorTest, ASwitchedShuntEventFindsNothingAndIsCounted) {
  TCase c = ClassicalOnInfiniteBus();
  c.Events = {{100000, 4, 2, 0, "1", 5}};
  TEngine e(Stream(c));
  ASSERT_TRUE(e.Ok);
  ASSERT_EQ(e.Engine.Events().size(), 1U);
  EXPECT_EQ(e.Engine.Events()[0].EventObject, nullptr);
  EXPECT_TRUE(e.Logged("1 event(s) name an element that this engine does not hold"));
  const double angle = e.Angle();
  e.RunTo(0.2);
  EXPECT_NEAR(e.Angle(), angle, 1e-9);
  EXPECT_TRUE(e.Engine.ResultEvents().empty());
}

// The state displays read a generator's models by kind; a state marked algebraic is ignored
// there and by the state matrix (its column is zero).
TEST(TxGeneratorTest, TheStateDisplaysReadTheModelsByKind) {
  TCase c;
  c.Gen.Machine.Id = 1015;
  c.V2 = FlowVoltage(c);
  TEngine e(Stream(c));
  ASSERT_TRUE(e.Ok);
  TTxGenObject& g = e.Gen();
  g.SetModel(TTxGenModelPlace::Stabilizer, std::make_unique<TFixedStabilizer>(&g));
  struct TRow {
    std::uint8_t Kind;
    const char* Name;
    int States;
  };
  for (const TRow& row : {TRow{0, "", 0}, TRow{1, "GENROU", 6}, TRow{2, "No Active Model", 0},
                          TRow{3, "No Active Model", 0}, TRow{4, "TXGenericStabilzer", 0}, TRow{5, "", 0}}) {
    EXPECT_EQ(g.ModelNameOfKind(row.Kind), row.Name) << int{row.Kind};
    EXPECT_EQ(g.NumberOfStatesOfKind(row.Kind), row.States) << int{row.Kind};
    EXPECT_EQ(g.NumberOfOtherOutputsOfKind(row.Kind), 0) << int{row.Kind};
    if (row.States == 0) {
      EXPECT_EQ(g.StateNameOfKind(row.Kind, 1), "") << int{row.Kind};
      EXPECT_EQ(g.StateValueOfKind(row.Kind, 1), 0.0) << int{row.Kind};
      EXPECT_EQ(g.OtherOutputNameOfKind(row.Kind, 1), "") << int{row.Kind};
      EXPECT_EQ(g.OtherOutputValueOfKind(row.Kind, 1), 0.0) << int{row.Kind};
    }
  }
  EXPECT_EQ(g.StateDerivativeTextOfKind(2, 1, 4, 8), "");
  const char* const names[] = {"Angle", "Speed w", "Eqp", "PsiDp", "PsiQp", "Edp"};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(g.StateNameOfKind(1, i), names[i - 1]) << i;
  EXPECT_EQ(g.StateValueOfKind(1, 1), g.RotorAngle());
  EXPECT_EQ(g.StateValueOfKind(1, 7), 0.0);
  EXPECT_EQ(g.StateValueOfKind(1, 0), 0.0);

  // A speed off synchronous: the angle moves at 2 pi f0 times the deviation.
  TTxIntegrationObject& in = e.Engine.Integrator();
  const int first = g.Machine()->FirstStateIndex();
  in.SetState(first + 1, 0.001);
  in.ComputeOutputDerivatives(true);
  bool algebraic = true;
  EXPECT_NEAR(g.StateDerivativeOfKind(1, 1, algebraic), 2.0 * kPi * 60.0 * 0.001, 1e-9);
  EXPECT_FALSE(algebraic);
  EXPECT_EQ(g.StateDerivativeTextOfKind(1, 1, 4, 9), FormatRealWithDecimals(9, 4, 2.0 * kPi * 60.0 * 0.001));
  in.MarkAlgebraic(first + 1);
  EXPECT_EQ(g.StateDerivativeOfKind(1, 2, algebraic), 0.0);
  EXPECT_TRUE(algebraic);
  EXPECT_EQ(g.StateDerivativeTextOfKind(1, 2, 4, 9), "Ignored");

  in.SaveStartStates();
  TKyDVector d1 = in.K1;
  TKyDVector d2 = in.K1;
  TTxMessages labels;
  const TTxStateMatrix a = g.ComputeStateMatrix(in, TComplex{0.0, 0.2}, &labels, d1, d2, TComplex{1.0, 0.0});
  ASSERT_EQ(a.Size, 6);
  EXPECT_EQ(labels[1], "Machine Speed w (Ignored)");
  for (int r = 0; r < 6; ++r) EXPECT_EQ(a.At(r, 1), 0.0) << r;
  EXPECT_NE(a.At(2, 0), 0.0);
}

// The Norton admittance on the system base is divided by the square of the tap, the terminal
// current by the tap (the machine base equals the system base here).
TEST(TxGeneratorTest, TheNortonEquivalentOnTheSystemBaseFollowsTheTap) {
  struct TRow {
    float Tap;
    double AdmittanceDivisor, CurrentDivisor;
  };
  for (const TRow& row : {TRow{1.0F, 1.0, 1.0}, TRow{1.05F, 1.1025, 1.05}}) {
    TCase c;
    c.Gen.Tap = row.Tap;
    c.V2 = FlowVoltage(c);
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok);
    const TTxGenericMachineModel& m = *e.Gen().Machine();
    const TComplex y = m.NortonAdmittanceOnSystemBase();
    EXPECT_NEAR(y.Re * row.AdmittanceDivisor, m.G, 1e-6 * std::fabs(m.G) + 1e-15) << row.Tap;
    EXPECT_NEAR(y.Im * row.AdmittanceDivisor, m.B, 1e-6 * std::fabs(m.B)) << row.Tap;
    const TComplex i = m.TerminalCurrentOnSystemBase();
    const TComplex it = m.TerminalCurrent();
    EXPECT_NEAR(i.Re * row.CurrentDivisor, it.Re, 1e-6) << row.Tap;
    EXPECT_NEAR(i.Im * row.CurrentDivisor, it.Im, 1e-6) << row.Tap;
    if (row.Tap == 1.0F) {
      EXPECT_EQ(y.Re, m.G);
      EXPECT_EQ(y.Im, m.B);
    }
  }
}

// The classical and the round-rotor machine at P0 = 0.8, Q0 = 0.2 at a bus the power flow
// holds at 1 pu: E = 1 + j0.3 (0.8 - j0.2) = 1.06 + j0.24 behind X'd = 0.3.
TEST(TxGeneratorTest, MachinesStartFromThePowerFlowsTerminalPoint) {
  for (std::int16_t id : {1005, 1015}) {
    TCase c;
    c.Gen.Machine.Id = id;
    c.Gen.P0 = 0.8F;
    c.Gen.Q0 = 0.2F;
    // The infinite bus sits where the line delivers 0.8 + j0.2 from a bus at 1 pu.
    const TComplex i{0.8F, -0.2F};
    c.V1 = ComplexSub(TComplex{1.0, 0.0}, ComplexMul(TComplex{0.0, static_cast<double>(0.2F)}, i));
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok) << id;
    TTxIntegrationObject& in = e.Engine.Integrator();
    TKyDVector dx = in.K1;
    in.EvaluateDerivatives(dx, in.States, in.AlgebraicFlags);
    for (int k = 1; k <= in.StateCount(); ++k) EXPECT_LT(std::fabs(dx.Get(k)), 1e-9) << id << " state " << k;
    EXPECT_NEAR(e.Gen().Pm0, 0.8, 1e-6) << id;
    const auto& m = *e.Gen().SynchMachine();
    if (id == 1005) {
      const TComplex emf = ComplexAdd(TComplex{1.0, 0.0}, ComplexMul(TComplex{0.0, static_cast<double>(0.3F)}, i));
      EXPECT_NEAR(emf.Re, 1.06, 1e-7);
      EXPECT_NEAR(emf.Im, 0.24, 1e-7);
      EXPECT_NEAR(e.Angle(), std::atan(emf.Im / emf.Re), 1e-12);
      EXPECT_NEAR(m.Efd0, ComplexAbs(emf), 1e-12);
    } else {
      // psi'q - E'd = (X'q - Xl) Iq holds with or without the q-axis saturation, which E'd holds.
      const auto& r = dynamic_cast<const TTxGENROUMachineModel&>(m);
      EXPECT_NEAR(in.GetState(r.FirstStateIndex() + 4) - in.GetState(r.FirstStateIndex() + 5),
                  (r.Xqp - r.Xl) * r.CurrentQ(), 1e-12);
    }
  }
}

// Without S(1.0) the salient-pole machine's quadratic curve starts at 1: no saturation in its
// field current up to E'q = 1; the round-rotor machines then differ in nothing.
TEST(TxGeneratorTest, WithoutSaturationAtOnePerUnitTheCurvesStayOut) {
  TCase c;
  c.Gen.Machine.Id = 1010;
  c.Gen.Machine.S10 = 0.0F;
  c.V2 = FlowVoltage(c);
  TEngine e(Stream(c));
  ASSERT_TRUE(e.Ok);
  auto& m = dynamic_cast<TTxGENSALMachineModel&>(*e.Gen().SynchMachine());
  EXPECT_EQ(m.SatA, 1.0F);
  EXPECT_NEAR(m.SatB, 30.0 * static_cast<double>(0.2F), 1e-6);
  TTxIntegrationObject& in = e.Engine.Integrator();
  const double x = m.Xdp - m.Xl;
  const double k = (m.Xdp - m.Xdpp) / (x * x);
  for (double eqp : {0.9, 1.0, 1.1}) {
    in.SetState(m.FirstStateIndex() + 2, eqp);
    const double psiDp = in.GetState(m.FirstStateIndex() + 3);
    const double plain = eqp + (m.Xd - m.Xdp) * (m.CurrentD() + k * (eqp - psiDp - x * m.CurrentD()));
    const double saturation = eqp > 1.0 ? m.SatB * (eqp - 1.0) * (eqp - 1.0) : 0.0;
    EXPECT_NEAR(m.FieldCurrent(), plain + saturation, 1e-12) << eqp;
  }

  std::vector<double> angles[2];
  for (int n = 0; n < 2; ++n) {
    TCase r;
    r.Gen.Machine.Id = n == 0 ? 1015 : 1020;
    r.Gen.Machine.S10 = r.Gen.Machine.S12 = 0.0F;
    r.Events = {{100000, 1, 2, 0, "", 1}, {200000, 1, 2, 0, "", 4}};
    r.V2 = FlowVoltage(r);
    TEngine run(Stream(r));
    ASSERT_TRUE(run.Ok);
    for (int s = 1; s <= 50; ++s) {
      run.RunTo(s * 0.01);
      angles[n].push_back(run.Angle());
    }
  }
  EXPECT_EQ(angles[0], angles[1]);
}

// The network's source currents and the units' terminal conditions walk the machines'
// data gathered once; a unit tripped, its step-up changed or its machine model switched off
// mid-run reaches them: after each the current the lines take from the bus is the sum of the
// currents of the units in service there, and a tripped unit gives no power.
TEST(TxGeneratorTest, TheNetworkFollowsUnitsSwitchedOrChangedMidRun) {
  enum class TChange { Trip, StepUp, ModelOff };
  for (const TChange change : {TChange::Trip, TChange::StepUp, TChange::ModelOff}) {
    TCase c;
    c.Gen.Machine.Id = 1015;
    c.Gen.P0 = 0.6F;
    c.V2 = FlowVoltage(c);
    c.Gen.P0 = 0.3F;
    TGenData second = c.Gen;
    second.Id = "2";
    second.Machine.Xdpp = 0.2F;
    c.MoreGens = {second};
    c.StepMicros = 500;
    if (change == TChange::Trip) c.Events = {{300000, 2, 2, 0, "2", 5}};
    TEngine e(Stream(c));
    ASSERT_TRUE(e.Ok);
    TTxPowerSystem& ps = e.Engine.PowerSystemOf();
    TTxGenObject* unit = ps.Generators.Find(2, "2");
    ASSERT_NE(unit, nullptr);
    e.RunTo(0.25);
    if (change == TChange::StepUp) {
      unit->XT = 0.1F;
      unit->Machine()->UpdateNortonAdmittance();
      ps.MarkMatrixChanged();
    }
    if (change == TChange::ModelOff)
      e.Engine.InsertEventSorted(TTxEventObject::Create(7, 0.3, unit->Machine(), 11, true));
    const std::int32_t builds = ps.Network->MachineTableBuilds;
    e.RunTo(0.4);
    const char* what = change == TChange::Trip ? "trip" : change == TChange::StepUp ? "step-up" : "model off";
    EXPECT_GT(ps.Network->MachineTableBuilds, builds) << what;
    const TComplex v1 = ps.BusByNumber(1)->V;
    const TComplex v2 = ps.BusByNumber(2)->V;
    TComplex lines;
    for (const TTxLineRecord& l : c.Lines)
      lines = ComplexAdd(lines, ComplexDiv(ComplexSub(v2, v1), TComplex{l.R, l.X}));
    TComplex units;
    for (const auto& g : ps.Generators)
      if (g->GetEnabled()) units = ComplexAdd(units, ComplexScale(g->DeviceCurrent(), g->GenToSystemBase()));
    EXPECT_NEAR(units.Re, lines.Re, 1e-9) << what;
    EXPECT_NEAR(units.Im, lines.Im, 1e-9) << what;
    EXPECT_GT(std::abs(lines.Re), 0.1) << what;
    if (change == TChange::Trip) {
      EXPECT_FALSE(unit->GetEnabled());
      EXPECT_EQ(unit->Pt, 0.0);
      EXPECT_EQ(unit->Qt, 0.0);
    }
  }
}
}  // namespace
}  // namespace generator_tests
}  // namespace ky
