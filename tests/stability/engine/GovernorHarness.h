// Test harness of the governor models: a classical machine behind a line from an infinite
// bus at a chosen operating point, with a governor record of given values (and optionally a
// second machine behind its own line, with or without a governor of its own, named as the
// governor's second shaft), read into an engine and prepared as a run starts it. A machine
// of a very large inertia holds the speed deviation the test gives it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/KyStream.h"
#include "stability/engine/GovernorModels.h"
#include "stability/engine/SolutionObject.h"
#include "stability/engine/TxNetworkStreamBuilder.h"

namespace ky::test {

struct TTxGovernorRecord {
  std::int16_t Id = 0;  // 0: none
  std::vector<std::int32_t> Integers{};
  std::vector<float> Values{};
  // The second machine the record names (bus 0: none).
  std::int32_t RemoteBus = 0;
  std::string RemoteId{};
};

struct TTxGovernorCase {
  TTxGovernorRecord Governor{};
  float P = 0.5F, Q = 0.1F, MBase = 100.0F, LineX = 0.2F;
  float H = 3.0F;
  // A second machine at bus 3 when its MBase is not 0.
  float SecondP = 0.3F, SecondMBase = 0.0F;
  TTxGovernorRecord SecondGovernor{};
  std::int32_t StepMicros = 10000;
  int Version = 230;
  std::uint8_t TriggerMode = 0;
  double TriggerThreshold = 0.1;
};

// The generator-bus voltage at which a line of reactance x from 1 pu carries P + jQ.
inline TComplex TxGovernorFlowVoltage(float p, float q, float x) {
  const TComplex y = ComplexInvert(TComplex{0.0, x});
  const TComplex s{p, q};
  TComplex v{1.0, 0.0};
  for (int k = 0; k < 500; ++k) v = ComplexAdd(TComplex{1.0, 0.0}, ComplexDiv(ComplexConj(ComplexDiv(s, v)), y));
  return v;
}

inline void PutTxGovernorModel(TTxStreamBuilder& b, std::int16_t id, const TTxStreamBuilder& record, int version) {
  b.I16(id);
  if (version < 230)
    b.I16(static_cast<std::int16_t>(record.Bytes.size()));
  else
    b.I32(static_cast<std::int32_t>(record.Bytes.size()));
  b.Bytes.insert(b.Bytes.end(), record.Bytes.begin(), record.Bytes.end());
}

// A governor record after its id and size, in the layout of the version: up to 180 each
// non-empty part is preceded by its count; from 181 the flags, the second machine and the
// counts follow the owner.
inline TTxStreamBuilder TxGovernorRecordBytes(const TTxGovernorRecord& g, std::int32_t bus, int version) {
  TTxStreamBuilder r;
  r.I16(1).I32(bus).TextI16("1");
  const auto ni = static_cast<std::int32_t>(g.Integers.size());
  const auto ns = static_cast<std::int32_t>(g.Values.size());
  if (version > 180) {
    r.I16(g.RemoteBus != 0 ? 1 : 0);
    if (g.RemoteBus != 0) r.I32(g.RemoteBus).Utf8(g.RemoteId);
    r.I32(ni).I32(ns);
  }
  if (version <= 180 && ni > 0) r.I32(ni);
  for (std::int32_t v : g.Integers) r.I32(v);
  if (version <= 180 && ns > 0) r.I32(ns);
  for (float v : g.Values) r.Single(v);
  return r;
}

inline void PutTxGovernedGen(TTxStreamBuilder& b, std::int32_t bus, float p, float q, float mbase, float h,
                             const TTxGovernorRecord& g, int version) {
  b.I16(1).I32(bus).Text16("1").Single(p).Single(q).Single(mbase).Single(0.0F).Single(0.0F).Single(1.0F);
  b.U16(static_cast<std::uint16_t>(1 | (g.Id != 0 ? 4 : 0)));
  TTxStreamBuilder m = ModelHeader(bus, "1");
  if (version <= 180) m = TTxStreamBuilder().I16(1).I32(bus).TextI16("1");
  m.I32(0).Single(h).Single(0.0F).Single(0.0F).Single(0.0F).Single(0.3F).Single(0.0F);
  if (version > 186) m.I32(0).Text16("MC");
  PutTxGovernorModel(b, 1005, m, version);
  if (g.Id != 0) PutTxGovernorModel(b, g.Id, TxGovernorRecordBytes(g, bus, version), version);
}

inline std::vector<std::uint8_t> TxGovernorStream(const TTxGovernorCase& c) {
  const bool second = c.SecondMBase != 0.0F;
  TTxStreamBuilder b;
  b.Header(c.Version).RunOptions(c.StepMicros, 2000000000);
  b.U16(5010).Byte(0);
  b.U16(4017).Byte(1);
  b.U16(5008).Byte(c.TriggerMode);
  b.U16(7004).Double(c.TriggerThreshold);
  b.EndOptions();
  b.Section(50, 1).Island(1, 1);
  b.Section(100, second ? 3 : 2);
  const TComplex v2 = TxGovernorFlowVoltage(c.P, c.Q, c.LineX);
  b.Bus(1, "INF", 1, 0, 0, 230.0F, 1.0, 0.0, 1);
  b.Bus(2, "GEN", 1, 0, 0, 230.0F, v2.Re, v2.Im, 0);
  if (second) {
    const TComplex v3 = TxGovernorFlowVoltage(c.SecondP, 0.0F, c.LineX);
    b.Bus(3, "GEN2", 1, 0, 0, 230.0F, v3.Re, v3.Im, 0);
  }
  b.Section(200, second ? 2 : 1);
  PutTxGovernedGen(b, 2, c.P, c.Q, c.MBase, c.H, c.Governor, c.Version);
  if (second) PutTxGovernedGen(b, 3, c.SecondP, 0.0F, c.SecondMBase, c.H, c.SecondGovernor, c.Version);
  b.Section(500, second ? 2 : 1);
  PutLine(b, TTxLineRecord{1, 2, "1", 0.0F, c.LineX, 0.0F});
  if (second) PutLine(b, TTxLineRecord{1, 3, "1", 0.0F, c.LineX, 0.0F});
  b.EndSections();
  b.U16(1000).I32(0).U16(0);
  b.EndTrailer();
  return b.Bytes;
}

inline TTxGovernorRecord Record(std::int16_t id, std::vector<float> values, std::vector<std::int32_t> integers = {}) {
  TTxGovernorRecord r;
  r.Id = id;
  r.Values = std::move(values);
  r.Integers = std::move(integers);
  return r;
}

// The record with value index (1-based, after the integers) replaced.
inline TTxGovernorRecord With(TTxGovernorRecord r, std::initializer_list<std::pair<int, float>> changes) {
  for (const auto& [index, value] : changes) r.Values[static_cast<std::size_t>(index - 1)] = value;
  return r;
}

inline TTxGovernorCase CaseOf(const TTxGovernorRecord& g) {
  TTxGovernorCase c;
  c.Governor = g;
  return c;
}

// A case whose machine holds the speed deviation given to it.
inline TTxGovernorCase HeldSpeedCase(const TTxGovernorRecord& g, std::int32_t stepMicros = 10000) {
  TTxGovernorCase c = CaseOf(g);
  c.H = 1e12F;
  c.StepMicros = stepMicros;
  return c;
}

// An engine of one governor case, prepared with the integration method given.
struct TTxGovernorEngine {
  TTxSolutionObject Engine{nullptr};
  bool Ok = false;
  explicit TTxGovernorEngine(const TTxGovernorCase& c, std::uint8_t method = 2, bool reportLimits = false) {
    const std::vector<std::uint8_t> bytes = TxGovernorStream(c);
    TKyMemoryStream s;
    s.Write(bytes.data(), bytes.size());
    s.SetPosition(0);
    int status = 0;
    Ok = Engine.ReadTxInputStream(s, status);
    Engine.Integrator().Method = method;
    Engine.Integrator().LogLimitViolations = reportLimits;
    if (Ok) Engine.PrepareEngine();
  }
  TTxGenObject& Gen(int i = 1) { return *Engine.PowerSystemOf().Generators.ByIndex(i); }
  TTxGovernorModel* Governor(int i = 1) { return dynamic_cast<TTxGovernorModel*>(Gen(i).Governor()); }
  template <class T>
  T& As(int i = 1) {
    return dynamic_cast<T&>(*Gen(i).Governor());
  }
  TTxIntegrationObject& Integrator() { return Engine.Integrator(); }
  // The governor's state K (0-based).
  double State(int k, int gen = 1) { return Integrator().GetState(Gen(gen).Governor()->FirstStateIndex() + k); }
  void SetState(int k, double value, int gen = 1) {
    Integrator().SetState(Gen(gen).Governor()->FirstStateIndex() + k, value);
  }
  std::uint8_t LimitStatus(int k, int gen = 1) {
    return Integrator().GetLimitStatus(Gen(gen).Governor()->FirstStateIndex() + k);
  }
  bool IsAlgebraic(int k, int gen = 1) {
    return Integrator().IsAlgebraic(Gen(gen).Governor()->FirstStateIndex() + k);
  }
  // Holds the machine's speed deviation (its inertia must be large).
  void HoldSpeed(double dw, int gen = 1) { Integrator().SetState(Gen(gen).Machine()->FirstStateIndex() + 1, dw); }
  void RunTo(double seconds) { Engine.RunToTime(false, TimeFromSeconds(seconds), 0); }
  double Pm(int gen = 1) { return Gen(gen).MechanicalPower(); }
  double Pm0(int gen = 1) { return Gen(gen).Pm0; }
  bool Logged(const std::string& part) {
    for (const std::string& m : Engine.Messages())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  int LimitRecords(const std::string& text) {
    int n = 0;
    for (const TTxLimitViolObject& v : Integrator().LimitViolations())
      if (v.Text == text) ++n;
    return n;
  }
  // The largest derivative of every state, evaluated at the present states; with the
  // limits applied first, a state held at a limit that its derivative pushes against counts
  // as at rest.
  double LargestDerivative(bool applyLimits = false) {
    TTxIntegrationObject& in = Integrator();
    in.ComputeOutputDerivatives(applyLimits);
    double worst = 0.0;
    for (int i = 1; i <= in.StateCount(); ++i)
      if (!in.IsAlgebraic(i)) worst = std::max(worst, std::fabs(in.OutputDerivative(i)));
    return worst;
  }
  // The derivative of the governor's state K at the present states.
  double Derivative(int k, int gen = 1) {
    Integrator().ComputeOutputDerivatives(false);
    return Integrator().OutputDerivative(Gen(gen).Governor()->FirstStateIndex() + k);
  }
};

// The governor starts with every derivative 0 and the initial mechanical power, and keeps
// both for 10 s with the speed at rest and no limit notice, under the integration method.
inline void ExpectSteadyStateFor10Seconds(const TTxGovernorRecord& governor, std::uint8_t method) {
  TTxGovernorEngine e(CaseOf(governor), method);
  ASSERT_TRUE(e.Ok);
  ASSERT_NE(e.Governor(), nullptr);
  EXPECT_EQ(e.Governor()->ModelID(), governor.Id);
  EXPECT_FALSE(e.Governor()->IsRefused());
  EXPECT_LE(e.LargestDerivative(true), 1e-12);
  EXPECT_NEAR(e.Pm(), e.Pm0(), 1e-12);
  e.RunTo(10.0);
  EXPECT_LE(e.LargestDerivative(true), 1e-10);
  EXPECT_NEAR(e.Pm(), e.Pm0(), 1e-10);
  EXPECT_NEAR(e.Gen().SpeedDeviation(), 0.0, 1e-10);
  EXPECT_FALSE(e.Logged("outside its limits"));
  EXPECT_FALSE(e.Logged("off balance"));
}

// Reads the records, in the layouts of versions 180 and 181 with a sentinel after each, one
// by one with the models of their ids: each must consume exactly its bytes.
template <class Records>
void ExpectGovernorRecordsReadToTheirLastByte(const Records& records) {
  constexpr std::int32_t kSentinel = 0x5EEDF00D;
  for (const int version : {180, 181}) {
    TTxStreamBuilder b;
    for (const TTxGovernorRecord& r : records) {
      TTxGovernorRecord g = r;
      g.RemoteBus = version > 180 ? 7 : 0;
      g.RemoteId = "2";
      const TTxStreamBuilder bytes = TxGovernorRecordBytes(g, 2, version);
      b.Bytes.insert(b.Bytes.end(), bytes.Bytes.begin(), bytes.Bytes.end());
      b.I32(kSentinel);
    }
    TKyMemoryStream stream;
    stream.Write(b.Bytes.data(), b.Bytes.size());
    stream.SetPosition(0);
    TTxReader reader(stream);
    TTxGenObject gen(nullptr, nullptr);
    gen.MBase = 100.0F;
    for (const TTxGovernorRecord& r : records) {
      SCOPED_TRACE(std::to_string(r.Id) + " version " + std::to_string(version));
      std::unique_ptr<TTxDynamicGenObject> model = MakeGovernorModel(r.Id, nullptr, &gen);
      ASSERT_NE(model, nullptr);
      EXPECT_TRUE(model->ReadRecord(reader, version)) << reader.FailureText();
      EXPECT_EQ(reader.I32("the sentinel"), kSentinel);
      if (version > 180) {
        EXPECT_EQ(model->SecondBusNumber(), 7);
      }
    }
    EXPECT_EQ(reader.Left(), 0);
  }
}

// A set point of the power that a second start of the case (at 0.8 times its power) begins
// at moves the model's load reference to the one that start computes: a set point's reference
// is the inverse of the model's own start. A model that refuses the set point has a start
// whose reference does not depend on the power (an isochronous one); one not simulated takes
// any set point (its generator runs at it).
inline void ExpectSetpointGivesTheStartsReference(const TTxGovernorRecord& g) {
  TTxGovernorCase a = CaseOf(g);
  TTxGovernorCase b = a;
  b.P = a.P * 0.8F;
  TTxGovernorEngine ea(a);
  TTxGovernorEngine eb(b);
  ASSERT_TRUE(ea.Ok && eb.Ok);
  TTxGovernorModel* moved = ea.Governor();
  const TTxGovernorModel* started = eb.Governor();
  ASSERT_NE(moved, nullptr);
  ASSERT_NE(started, nullptr);
  const double pm = eb.Pm0();
  if (moved->IsRefused()) {
    EXPECT_TRUE(moved->MoveSetpoint(pm));
    return;
  }
  const double before = moved->PowerReference;
  if (!moved->MoveSetpoint(pm)) {
    EXPECT_EQ(started->PowerReference, before) << "refused, though its start's reference depends on the power";
    EXPECT_EQ(moved->PowerReference, before);
    return;
  }
  EXPECT_NEAR(moved->PowerReference, started->PowerReference, 1e-9 * std::max(1.0, std::fabs(started->PowerReference)));
  if (const auto* general = dynamic_cast<const TTxGGOV1Governor*>(started)) {
    EXPECT_NEAR(static_cast<const TTxGGOV1Governor*>(moved)->Pe0, general->Pe0, 1e-6);
  }
  if (const auto* shafts = dynamic_cast<const TTxCRCMGVGovernor*>(started)) {
    EXPECT_NEAR(static_cast<const TTxCRCMGVGovernor*>(moved)->Shafts[0].Reference, shafts->Shafts[0].Reference, 1e-9);
  }
}

}  // namespace ky::test
