/*
 * Routes the lookup of a generator's stability results to a running engine: a callback matches the
 * machine by bus number and generator ID and copies out angle, speed and field voltage. The
 * callback holds a plain pointer, so the engine must outlive the source object.
 */
#include "stability/link/EngineResultSource.h"

#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/engine/Generators.h"
#include "stability/engine/SolutionObject.h"

namespace ky {

TTSGenEngineResultSource::TTSGenEngineResultSource(const TTxSolutionObject& engine) {
  const TTxSolutionObject* run = &engine;
  SetTSGenResultSource([run](const TGen& generator, TTSGenResult& result) {
    const TBus* bus = generator.GetBus();
    if (bus == nullptr) return false;
    const TTxGenObject* machine = run->PowerSystemOf().Generators.Find(bus->GetBusNum(), generator.GetID());
    if (machine == nullptr) return false;
    result.RotorAngle = machine->ReferencedRotorAngle();
    result.Speed = machine->SpeedDeviationRadPerSecond();
    result.FieldVoltage = machine->FieldVoltage();
    return true;
  });
}

TTSGenEngineResultSource::~TTSGenEngineResultSource() { SetTSGenResultSource(nullptr); }

}  // namespace ky
