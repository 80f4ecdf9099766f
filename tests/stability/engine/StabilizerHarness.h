// Test harnesses of the stabilizer models: the exciter harness's GENROU machine behind a line
// from an infinite bus with a stabilizer record (and optionally an exciter) read into an
// engine and prepared as a run starts it; and a stabilizer on a generator without network whose machine the test
// drives (speed, electrical and mechanical power, terminal voltage), on an integrator of its
// own, so that the model's chain runs open loop on the inputs the test gives it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KyStream.h"
#include "stability/engine/ExciterHarness.h"
#include "stability/engine/StabilizerModels.h"

namespace ky::test {

struct TTxStabilizerCase {
  std::int16_t StabilizerId = 4010;
  std::vector<std::int32_t> Integers{};
  std::vector<float> Values{};
  // An exciter of the machine (0: none); SEXS_PTI by default.
  std::int16_t ExciterId = 0;
  std::vector<float> ExciterValues{0.1F, 10.0F, 100.0F, 0.05F, -5.0F, 5.0F};
  std::int32_t StepMicros = 1000;
};

// An engine of one stabilizer case (on the exciter harness's machine), prepared.
struct TTxStabilizerEngine : TTxExciterEngine {
  explicit TTxStabilizerEngine(const TTxStabilizerCase& c) : TTxExciterEngine(ExciterCase(c)) {}
  TTxGenericStabilizerModel* Stabilizer() { return Gen().Stabilizer(); }

 private:
  static TTxExciterCase ExciterCase(const TTxStabilizerCase& c) {
    TTxExciterCase e;
    e.ExciterId = c.ExciterId;
    e.Values = c.ExciterValues;
    e.StepMicros = c.StepMicros;
    e.StabilizerId = c.StabilizerId;
    e.StabilizerIntegers = c.Integers;
    e.StabilizerValues = c.Values;
    return e;
  }
};

// A machine whose speed deviation, electrical and mechanical power the test sets.
class TTxDrivenMachine : public TTxGenericMachineModel {
 public:
  using TTxGenericMachineModel::TTxGenericMachineModel;
  double RotorSpeedDeviation() const override { return Speed; }
  double ElectricalPower() const override { return Pe; }
  double MechanicalPowerInput() const override { return Pm; }
  double Speed = 0.0, Pe = 0.0, Pm = 0.0;
};

// A stabilizer whose inputs the test drives: the generator's terminal voltage (EtMag), its
// terminal power (Pt, against P0OnGenBase) and its machine's speed and powers.
struct TTxDrivenStabilizer {
  TTxGenObject Gen{nullptr, nullptr};
  TTxDrivenMachine* Machine = nullptr;
  TTxIntegrationObject Integrator{nullptr};
  TTxGenericStabilizerModel* Stabilizer = nullptr;
  TTxMessages Messages;
  TTxTime Time;
  bool Read = false;

  TTxDrivenStabilizer(std::int16_t id, const std::vector<std::int32_t>& integers, const std::vector<float>& values,
                      double vt = 1.0) {
    Gen.SetEnabled(true);
    Gen.EtMag = vt;
    auto machine = std::make_unique<TTxDrivenMachine>(nullptr, &Gen);
    Machine = machine.get();
    Gen.SetModel(TTxGenModelPlace::Machine, std::move(machine));
    std::unique_ptr<TTxDynamicGenObject> model = MakeGenModel(id, nullptr, &Gen);
    if (model == nullptr) return;
    TTxStreamBuilder r = ModelHeader(2, "1");
    for (std::int32_t i : integers) r.I32(i);
    for (float x : values) r.Single(x);
    TKyMemoryStream s;
    s.Write(r.Bytes.data(), r.Bytes.size());
    s.SetPosition(0);
    TTxReader reader(s);
    Read = model->ReadRecord(reader, 230) && reader.Left() == 0;
    Stabilizer = dynamic_cast<TTxGenericStabilizerModel*>(model.get());
    Gen.SetModel(TTxGenModelPlace::Stabilizer, std::move(model));
  }
  // Initialises the model at the present inputs (Integrator's RK4, steps of the test's).
  bool Start() {
    if (Stabilizer == nullptr || !Stabilizer->Initialize(&Integrator, Messages, false)) return false;
    Integrator.Initialize(Messages);
    Integrator.ComputeOutputDerivatives(false);
    return true;
  }
  double State(int k) const { return Integrator.GetState(Stabilizer->FirstStateIndex() + k); }
  double Output() const { return Gen.StabilizerSignal(); }
  // The model's own passes at the present states, as one stage of a step runs them.
  void Update() { Stabilizer->UpdateAlgebraicStates(Integrator.States, Integrator.AlgebraicFlags); }
  double Derivative(int k) {
    Integrator.ComputeOutputDerivatives(false);
    return Integrator.OutputDerivative(Stabilizer->FirstStateIndex() + k);
  }
  void Step(std::int32_t micros) {
    int code = 0;
    Integrator.IntegrateStep(Time, micros, code);
  }
  // Steps of the given length for the time, noting the output's extremes.
  void RunFor(double seconds, std::int32_t micros = 1000) {
    const auto steps = static_cast<int>(std::llround(seconds * 1e6 / micros));
    for (int k = 0; k < steps; ++k) {
      Step(micros);
      Highest = std::max(Highest, Output());
      Lowest = std::min(Lowest, Output());
    }
  }
  double Highest = 0.0, Lowest = 0.0;
};

}  // namespace ky::test
