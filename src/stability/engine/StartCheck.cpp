#include "stability/engine/StartCheck.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "stability/engine/Generators.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/MotorModels.h"
#include "stability/engine/Network.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SolutionObject.h"

namespace ky {

namespace {

// The scheduled power a machine's equivalent may miss at the start (system base): the rounding
// of the stream's singles lies far below it.
constexpr double kInjectionTolerance = 1e-6;

// Four significant digits.
std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

}  // namespace

std::vector<TTxStartFault> TxStartFaults(TTxSolutionObject& engine, double tolerance) {
  std::vector<TTxStartFault> faults;
  TTxPowerSystem& system = engine.PowerSystemOf();
  TTxIntegrationObject& integrator = engine.Integrator();
  system.Network->HoldStartVoltages();

  // The models in their order: the integrator's, then the generators' models that hold no
  // states there.
  std::vector<const TTxDynamicModelObject*> models;
  std::unordered_map<const TTxDynamicModelObject*, std::size_t> place;
  const auto add = [&](const TTxIObject* object) {
    const auto* model = dynamic_cast<const TTxDynamicModelObject*>(object);
    if (model != nullptr && place.emplace(model, models.size()).second) models.push_back(model);
  };
  for (int k = 1; k <= integrator.ModelCount(); ++k) add(integrator.ModelByIndex(k));
  for (int g = 1; g <= system.GeneratorCount(); ++g) {
    const TTxGenObject* gen = system.GeneratorByIndex(g);
    if (gen == nullptr || !gen->GetEnabled()) continue;
    add(gen->Machine());
    for (TTxGenModelPlace where : {TTxGenModelPlace::Exciter, TTxGenModelPlace::Governor,
                                   TTxGenModelPlace::Stabilizer})
      add(gen->Model(where));
  }
  // The loads' models, those whose fit to the power flow failed (out of service) among them.
  for (const auto& load : system.Network->Loads) {
    if (load == nullptr || !load->GetEnabled()) continue;
    for (int slot = 1; slot <= 2; ++slot) add(load->Motor(slot));
    for (int slot = 1; slot <= load->StaticCount; ++slot) add(load->StaticModel(slot));
  }

  // What each state's equations do at the start.
  const int n = integrator.StateCount();
  std::vector<double> before(static_cast<std::size_t>(n) + 1, 0.0);
  for (int i = 1; i <= n; ++i) before[static_cast<std::size_t>(i)] = integrator.GetState(i);
  integrator.ComputeOutputDerivatives(true);
  struct TWorst {
    int State = 0;
    double Value = 0.0;
  };
  std::vector<TWorst> worst(models.size());
  for (int i = 1; i <= n; ++i) {
    const auto* owner = dynamic_cast<const TTxDynamicModelObject*>(integrator.StateOwner(i));
    if (owner == nullptr || !owner->IsActive()) continue;
    // An algebraic state its first evaluation changes, a state the limits put back inside
    // them, else its derivative.
    const double jump = integrator.GetState(i) - before[static_cast<std::size_t>(i)];
    const double moved = integrator.IsAlgebraic(i) || std::fabs(jump) > tolerance ? jump : integrator.OutputDerivative(i);
    if (!(std::fabs(moved) > tolerance)) continue;
    const auto at = place.find(owner);
    if (at == place.end()) continue;
    TWorst& w = worst[at->second];
    if (!(std::fabs(moved) <= std::fabs(w.Value))) w = {i, moved};
  }

  // A machine whose Norton equivalent at its bus's power-flow voltage does not give its unit's
  // scheduled power (a compensator's susceptance gives no real power, a machine without a
  // source) leaves the network off the power flow it starts from.
  std::unordered_map<const TTxDynamicModelObject*, std::string> injection;
  for (int g = 1; g <= system.GeneratorCount(); ++g) {
    const TTxGenObject* gen = system.GeneratorByIndex(g);
    const TTxGenericMachineModel* machine = gen != nullptr && gen->GetEnabled() ? gen->Machine() : nullptr;
    if (machine == nullptr || !machine->IsActive() || gen->Bus == nullptr || gen->Bus->InfiniteBus) continue;
    const TComplex v = gen->Bus->V0;
    const TComplex current =
        ComplexSub(machine->NortonSourceCurrent(v), ComplexMul(machine->NortonAdmittanceOnSystemBase(), v));
    const TComplex given = ComplexMul(v, ComplexConj(current));
    if (!(ComplexAbs(ComplexSub(given, TComplex{gen->P0, gen->Q0})) > kInjectionTolerance)) continue;
    const double base = system.SBase;
    injection[machine] = machine->ModelName() + " cannot start in equilibrium: at its bus's power-flow voltage it gives " +
                         Shown(given.Re * base) + " MW and " + Shown(given.Im * base) + " Mvar, not its unit's " +
                         Shown(gen->P0 * base) + " MW and " + Shown(gen->Q0 * base) + " Mvar";
  }

  // A unit whose machine record the engine skipped runs on its scheduled power: not the model
  // its data give.
  for (int g = 1; g <= system.GeneratorCount(); ++g) {
    const TTxGenObject* gen = system.GeneratorByIndex(g);
    if (gen != nullptr && gen->GetEnabled() && gen->SkippedMachineId != 0)
      faults.push_back({nullptr, gen,
                        "cannot start: this engine does not simulate its machine record (model id " +
                            std::to_string(gen->SkippedMachineId) + "); the unit would only inject its scheduled power"});
  }

  for (std::size_t m = 0; m < models.size(); ++m) {
    const TTxDynamicModelObject& model = *models[m];
    std::string text = model.StartFault();
    if (!model.IsActive() && text.empty()) continue;
    if (const auto at = injection.find(&model); text.empty() && at != injection.end()) text = at->second;
    if (text.empty() && worst[m].State > 0) {
      const int i = worst[m].State;
      const std::string state = model.ClassInfo().StateNameAt(i - model.FirstStateIndex());
      const double from = before[static_cast<std::size_t>(i)];
      const bool jumps = integrator.IsAlgebraic(i) || std::fabs(integrator.GetState(i) - from) > tolerance;
      text = model.ModelName() + " cannot start in equilibrium: its state " + state +
             (jumps ? " moves at the start from " + Shown(from) + " to " + Shown(integrator.GetState(i))
                    : " changes at " + Shown(worst[m].Value) + " per second at the start");
    }
    if (!text.empty()) faults.push_back({&model, nullptr, text});
  }
  return faults;
}

}  // namespace ky
