// One step of the training simulation, in its fixed order: the clock, overheating, the
// events handed in through the step event file, the due events, the cost of the step, the
// random outages, the topology and the solution, the recordings, and the advance of the
// simulated time. The front end supplies what belongs to it (the event executor, the clock
// display, the next time step) as callables, so the step runs without any window.
#pragma once

#include <filesystem>
#include <functional>

#include "analysis/simulation/LineOutages.h"
#include "analysis/simulation/SimulationEvents.h"

namespace ky {

class TPowerSystem;

// The run's own state.
struct TSimulationState {
  bool EventsEnabled = false;
  // 1-based index into the case's areas (from the home area number of the case file).
  int HomeAreaIndex = 1;
  // Random outages per 0.015 an hour; 0 (off) until an event sets it.
  int UnexpectedFrequency = 0;
  bool CheckHeating = false;
  long double Now = 0;
  double Dt = 1;
  // The simulation file: its folder holds the step event and recording files; none: no
  // companion files.
  std::filesystem::path SimulationFile;
};

struct TSimulationStepHooks {
  TEventExecutor Executor;
  TSimulationHooks Outages;
  std::function<void(const TSimulationState&)> UpdateClock;
  // Reads the text of the step event file into the case's chain.
  std::function<void(const std::string& text)> ReadEventScript;
  // Re-checks island slacks and energised buses after a topology change.
  std::function<void(TPowerSystem&)> TopologyChanged;
  // Solves the power flow; true when it solved (the default: the case's power flow).
  std::function<bool(TPowerSystem&)> Solve;
  // The next time step of a running simulation (the default: the present one).
  std::function<double(const TSimulationState&)> NextDt;
};

struct TSimulationStepResult {
  bool Solved = false;
  double Cost = 0;
  int Tripped = 0;
  TDueEventRun Events;
  TRecordingResult Recordings;
};

// The 1-based index of the area with that number in the case's area table; 0 for none.
int HomeAreaIndexOfNumber(const TPowerSystem& ownerCase, int areaNumber);
// A run's state from the options that travel with the case: the home area (its number in
// the simulation options) and the heating check.
TSimulationState NewSimulationState(const TPowerSystem& ownerCase);

// A running step (not a single solution) checks heating and random outages and advances
// the time.
TSimulationStepResult RunSimulationStep(TPowerSystem& ownerCase, TSimulationState& state, bool running,
                                        const TSimulationStepHooks& hooks);
// The two halves of a step around its solution, for a driver that solves and keeps the
// simulated time itself: the clock, overheating, the step event file, the due events, the
// cost and the random outages, then the topology hook when the network changed (answers
// whether it did); after a solution that converged, the recordings.
bool RunSimulationStepBeforeSolve(TPowerSystem& ownerCase, TSimulationState& state, bool running,
                                  const TSimulationStepHooks& hooks, TSimulationStepResult& result);
void RunSimulationStepAfterSolve(TPowerSystem& ownerCase, const TSimulationState& state,
                                 const TSimulationStepHooks& hooks, TSimulationStepResult& result);
// After a network change: the islands determined again when their slacks no longer hold,
// start voltages for the newly energised buses. True when some voltage was given.
bool RecheckTopologyAfterChange(TPowerSystem& ownerCase);

}  // namespace ky
