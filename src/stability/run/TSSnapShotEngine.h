// The engine's side of a paused run's snapshot (stability/records/TSSnapShot.h): what a
// live engine holds taken into a snapshot, and a snapshot applied to a fresh engine.
#pragma once

#include "stability/records/TSSnapShot.h"

namespace ky {

class TKyStream;
class TTxSolutionObject;

// The engine's present state: the clock and counters, the total angle shift, the
// integration states, the bus voltages, the buses and AC lines whose status differs from the start or that carry a
// fault, the generators and loads whose status differs, and every delay block's points.
void CaptureTSSnapShot(const TTxSolutionObject& engine, TTSSnapShot& snapshot);
// The snapshot stream of the engine's present state.
bool WriteTSSnapShotFromEngine(TKyStream& stream, int version, const TTxSolutionObject& engine);
// Writes the snapshot into a freshly initialised engine, then clears it. False (nothing
// done) without an engine, or when the snapshot's count of states or of buses is not the
// engine's.
bool ApplyTSSnapShotToEngine(TTSSnapShot& snapshot, TTxSolutionObject* engine);

}  // namespace ky
