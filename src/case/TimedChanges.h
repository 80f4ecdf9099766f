// Timed case changes: load-scale ramps at buses, areas and zones, load steps at buses, a
// generator added at a bus, area interchange steps and branch regulation steps, each
// within a window of simulated time. An event script's EVENTS part builds the chain of
// changes; while simulated time steps, ApplyTimedChanges applies every change whose window
// holds the present time, a ramped value taking its linearly interpolated value.
#pragma once

#include <memory>

namespace ky {

class TPowerSystem;
class TTRLine;

// Change kinds.
inline constexpr int KyTimedBusLoadMWScale = 1;
inline constexpr int KyTimedBusLoadMvarScale = 2;
inline constexpr int KyTimedBusLoadScale = 3;
inline constexpr int KyTimedBusAddGen = 4;
inline constexpr int KyTimedBusLoadMWStep = 11;
inline constexpr int KyTimedBusLoadMvarStep = 12;
inline constexpr int KyTimedBranchNone = 20;
inline constexpr int KyTimedBranchTapStep = 22;
inline constexpr int KyTimedBranchPhaseStep = 23;
inline constexpr int KyTimedAreaLoadMWScale = 41;
inline constexpr int KyTimedAreaLoadMvarScale = 42;
inline constexpr int KyTimedAreaLoadScale = 43;
inline constexpr int KyTimedAreaInterchange = 50;
inline constexpr int KyTimedAreaInterchange2 = 51;
inline constexpr int KyTimedZoneLoadMWScale = 61;
inline constexpr int KyTimedZoneLoadMvarScale = 62;
inline constexpr int KyTimedZoneLoadScale = 63;

// One change, a node of a singly linked chain.
struct TTimedValueChange {
  // The branch of kinds 20 to 23 (not owned).
  TTRLine* Target = nullptr;
  // 1-based position of the bus, area or zone in the case's table of that kind.
  int Index = 0;
  long double StartTime = 0;
  long double EndTime = 0;
  long double StartValue = 0;
  long double EndValue = 0;
  int Kind = 0;
  std::unique_ptr<TTimedValueChange> Next;
};

// Whether timed changes are applied at all (true from start-up; an event script's initial
// script sets it again).
bool TimedChangesEnabled();
void SetTimedChangesEnabled(bool enabled);

// StartValue before the window, EndValue after it, the linear ramp inside it (StartValue
// for a window of no length).
long double TimedChangeValueAt(const TTimedValueChange& change, long double time);

// Applies every change of the chain whose window (of some length) holds Time. A change of
// a target the case does not have is passed over; a generator that does not fit the case's
// table is refused with the case's message.
void ApplyTimedChanges(TPowerSystem& ps, const TTimedValueChange* first, float time);

}  // namespace ky
