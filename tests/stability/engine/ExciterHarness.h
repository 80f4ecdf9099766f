// Test harness of the exciter models: one GENROU machine behind a line from an infinite bus,
// at a chosen operating point, with an exciter record of given parameters (and optionally
// further models), read into an engine and prepared as a run starts it.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <memory>
#include <vector>

#include "foundation/KyStream.h"
#include "stability/engine/ExciterModels.h"
#include "stability/engine/GenOtherModels.h"
#include "stability/engine/SolutionObject.h"
#include "stability/engine/TxNetworkStreamBuilder.h"

namespace ky::test {

struct TTxExciterCase {
  std::int16_t ExciterId = 2005;
  std::vector<std::int32_t> Integers{};
  std::vector<float> Values{};
  float P = 0.5F, Q = 0.1F;
  float LineX = 0.2F;
  // Further models (compensators ...): id and reals.
  std::vector<std::pair<std::int16_t, std::vector<float>>> Further{};
  std::int32_t StepMicros = 1000;
  // A stabilizer (0: none): id, integers and reals.
  std::int16_t StabilizerId = 0;
  std::vector<std::int32_t> StabilizerIntegers{};
  std::vector<float> StabilizerValues{};
  // The machine: GENROU (1015) or the classical GENCLS (1005).
  std::int16_t MachineId = 1015;
  // A third bus that nothing connects to (the admittance matrix cannot be factorised).
  bool IsolatedBus = false;
};

// The generator-bus voltage at which a line of reactance x from 1 pu carries P + jQ.
inline TComplex TxFlowVoltage(float p, float q, float x) {
  const TComplex y = ComplexInvert(TComplex{0.0, x});
  const TComplex s{p, q};
  TComplex v{1.0, 0.0};
  for (int k = 0; k < 500; ++k) v = ComplexAdd(TComplex{1.0, 0.0}, ComplexDiv(ComplexConj(ComplexDiv(s, v)), y));
  return v;
}

inline void PutTxModel(TTxStreamBuilder& b, std::int16_t id, const TTxStreamBuilder& record) {
  b.I16(id).I32(static_cast<std::int32_t>(record.Bytes.size()));
  b.Bytes.insert(b.Bytes.end(), record.Bytes.begin(), record.Bytes.end());
}

inline std::vector<std::uint8_t> TxExciterStream(const TTxExciterCase& c) {
  const TComplex v2 = TxFlowVoltage(c.P, c.Q, c.LineX);
  TTxStreamBuilder b;
  b.Header(230).RunOptions(c.StepMicros, 20000000);
  b.U16(5010).Byte(0);
  b.U16(4017).Byte(1);
  b.EndOptions();
  b.Section(50, 1).Island(1, 1);
  b.Section(100, c.IsolatedBus ? 3 : 2);
  b.Bus(1, "INF", 1, 0, 0, 230.0F, 1.0, 0.0, 1);
  b.Bus(2, "GEN", 1, 0, 0, 230.0F, v2.Re, v2.Im, 0);
  if (c.IsolatedBus) b.Bus(3, "ALONE", 1, 0, 0, 230.0F, 1.0, 0.0, 0);
  b.Section(200, 1);
  b.I16(1).I32(2).Text16("1").Single(c.P).Single(c.Q).Single(100.0F).Single(0.0F).Single(0.0F).Single(1.0F);
  const bool further = !c.Further.empty();
  b.U16(static_cast<std::uint16_t>(1 | (c.ExciterId != 0 ? 2 : 0) | (c.StabilizerId != 0 ? 8 : 0) |
                                   (further ? 32 : 0)));
  // GENROU, or the classical machine with the same H and X'd.
  TTxStreamBuilder m = ModelHeader(2, "1");
  m.I32(0).Single(3.0F).Single(0.0F).Single(0.0F).Single(0.0F).Single(0.3F).Single(0.0F);
  m.I32(0).Text16("MC");
  if (c.MachineId != 1005)
    for (float x : {0.05F, 0.2F, 1.8F, 0.25F, 1.7F, 6.0F, 0.05F, 0.07F, 0.15F, 0.55F, 0.5F}) m.Single(x);
  PutTxModel(b, c.MachineId, m);
  if (c.ExciterId != 0) {
    TTxStreamBuilder r = ModelHeader(2, "1");
    for (std::int32_t i : c.Integers) r.I32(i);
    for (float x : c.Values) r.Single(x);
    PutTxModel(b, c.ExciterId, r);
  }
  if (c.StabilizerId != 0) {
    TTxStreamBuilder r = ModelHeader(2, "1");
    for (std::int32_t i : c.StabilizerIntegers) r.I32(i);
    for (float x : c.StabilizerValues) r.Single(x);
    PutTxModel(b, c.StabilizerId, r);
  }
  if (further) {
    b.I16(static_cast<std::int16_t>(c.Further.size()));
    for (const auto& [id, reals] : c.Further) {
      TTxStreamBuilder r = ModelHeader(2, "1");
      for (float x : reals) r.Single(x);
      PutTxModel(b, id, r);
    }
  }
  b.Section(500, 1);
  PutLine(b, TTxLineRecord{1, 2, "1", 0.0F, c.LineX, 0.0F});
  b.EndSections();
  b.U16(1000).I32(0).U16(0);
  b.EndTrailer();
  return b.Bytes;
}

// An engine of one exciter case, prepared.
struct TTxExciterEngine {
  TTxSolutionObject Engine{nullptr};
  bool Ok = false;
  explicit TTxExciterEngine(const TTxExciterCase& c) {
    const std::vector<std::uint8_t> bytes = TxExciterStream(c);
    TKyMemoryStream s;
    s.Write(bytes.data(), bytes.size());
    s.SetPosition(0);
    int status = 0;
    Ok = Engine.ReadTxInputStream(s, status);
    if (Ok) Engine.PrepareEngine();
  }
  TTxGenObject& Gen() { return *Engine.PowerSystemOf().Generators.ByIndex(1); }
  TTxGenericExciterModel* Exciter() { return Gen().ExciterModel(); }
  TTxIntegrationObject& Integrator() { return Engine.Integrator(); }
  double Efd0() { return Gen().InitialFieldVoltage(); }
  // The exciter's state K (0-based) in the integrator's vector.
  double State(int k) { return Integrator().GetState(Exciter()->FirstStateIndex() + k); }
  void SetState(int k, double value) { Integrator().SetState(Exciter()->FirstStateIndex() + k, value); }
  void RunTo(double seconds) { Engine.RunToTime(false, TimeFromSeconds(seconds), 0); }
  bool Logged(const std::string& part) {
    for (const std::string& m : Engine.Messages())
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  // The largest derivative of every state, evaluated at the present states.
  double LargestDerivative() {
    TTxIntegrationObject& in = Integrator();
    in.ComputeOutputDerivatives(false);
    double worst = 0.0;
    for (int i = 1; i <= in.StateCount(); ++i)
      if (!in.IsAlgebraic(i)) worst = std::max(worst, std::fabs(in.OutputDerivative(i)));
    return worst;
  }
};

// An exciter on a generator without machine or network whose terminal voltage the test
// holds (the field voltage it starts from is then that voltage), on an integrator of its
// own: the model runs open loop.
struct TTxHeldExciter {
  TTxGenObject Gen{nullptr, nullptr};
  TTxIntegrationObject Integrator{nullptr};
  TTxGenericExciterModel* Exciter = nullptr;
  TTxMessages Messages;
  TTxTime Time;
  bool Initialized = false;

  TTxHeldExciter(std::int16_t id, const std::vector<float>& values, double vt = 1.0,
                 const std::vector<std::int32_t>& integers = {}) {
    Gen.SetEnabled(true);
    Gen.EtMag = vt;
    std::unique_ptr<TTxDynamicGenObject> model = MakeGenModel(id, nullptr, &Gen);
    if (model == nullptr) return;
    TTxStreamBuilder r = ModelHeader(2, "1");
    for (std::int32_t i : integers) r.I32(i);
    for (float x : values) r.Single(x);
    TKyMemoryStream s;
    s.Write(r.Bytes.data(), r.Bytes.size());
    s.SetPosition(0);
    TTxReader reader(s);
    if (!model->ReadRecord(reader, 230) || reader.Left() != 0) return;
    Exciter = dynamic_cast<TTxGenericExciterModel*>(model.get());
    Gen.SetModel(TTxGenModelPlace::Exciter, std::move(model));
    Initialized = Exciter != nullptr && Exciter->Initialize(&Integrator, Messages, false);
    Integrator.Initialize(Messages);
  }
  double State(int k) const { return Integrator.GetState(Exciter->FirstStateIndex() + k); }
  void SetState(int k, double value) { Integrator.SetState(Exciter->FirstStateIndex() + k, value); }
  // The model's own passes at the present states, as one stage of a step runs them.
  void Update() { Exciter->UpdateAlgebraicStates(Integrator.States, Integrator.AlgebraicFlags); }
  double Derivative(int k) {
    Update();
    Exciter->ComputeDerivatives(Integrator.K1);
    return Integrator.K1.Get(Exciter->FirstStateIndex() + k);
  }
  // State K after the integrator's limits (the status answered).
  std::uint8_t Limit(int k) { return Exciter->ApplyLimit(Exciter->FirstStateIndex() + k, Integrator.States); }
  void Step(std::int32_t micros) {
    int code = 0;
    Integrator.IntegrateStep(Time, micros, code);
  }
  void RunFor(double seconds, std::int32_t micros) {
    const auto steps = static_cast<int>(std::llround(seconds * 1e6 / micros));
    for (int k = 0; k < steps; ++k) Step(micros);
  }
};

}  // namespace ky::test
