// One step of the training simulation (see SimulationStep.h).
#include "analysis/simulation/SimulationStep.h"

#include "analysis/simulation/SimulationFiles.h"
#include "case/PowerSystem.h"
#include "network/groups/Area.h"
#include "options/SimulationOptions.h"
#include "powerflow/AngleSmoothing.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {

// A step is run as two halves around a solution, both working on one state and one result.
// RunSimulationStep calls both halves and moves the time itself; a driver that solves on its own
// calls the halves and must set Solved in the result between them. The order matters: overheating
// yields the cost that the home area is then charged, and the topology hook runs before the
// solution.
int HomeAreaIndexOfNumber(const TPowerSystem& ps, int areaNumber) {
  const auto& areas = ps.Areas();
  // Empty slots are skipped but still counted: with an empty first slot and area 7 in the second,
  // the answer for 7 is 2.
  for (std::size_t k = 0; k < areas.size(); ++k)
    if (areas[k] && areas[k]->GetNumber() == areaNumber) return static_cast<int>(k) + 1;
  return 0;
}

TSimulationState NewSimulationState(const TPowerSystem& ps) {
  // Events stay disabled and the file path empty until the caller sets them, so a fresh state
  // touches no companion file.
  TSimulationState state;
  state.HomeAreaIndex = HomeAreaIndexOfNumber(ps, TTesSimulationOptions::getHomeAreaNum());
  state.CheckHeating = TTesMiscOptions::getChkHeating();
  return state;
}

bool RunSimulationStepBeforeSolve(TPowerSystem& ps, TSimulationState& state, bool running,
                                  const TSimulationStepHooks& hooks, TSimulationStepResult& result) {
  if (hooks.UpdateClock) hooks.UpdateClock(state);
  bool topologyChanged = false;
  // A single solution skips this, leaving Cost at the 0 of a fresh result.
  if (running && state.CheckHeating) {
    const TOverheatStep heat = CheckLineOverheats(ps, state.Dt, state.Now, hooks.Outages);
    result.Cost = heat.Cost;
    result.Tripped += heat.Tripped;
    topologyChanged = heat.TopologyChanged;
  }
  // Read before the due events run, so an event handed in with a time already reached can be
  // carried out in this same step.
  if (!state.SimulationFile.empty() && hooks.ReadEventScript)
    ReadStepEventFile(state.SimulationFile, hooks.ReadEventScript);
  result.Events = RunDueEvents(ps.EventChain(), state.EventsEnabled, false, state.Now, hooks.Executor, &ps);
  ChargeHomeArea(ps, state.HomeAreaIndex, result.Cost);
  if (running) {
    const TOutageStep outage =
        CheckRandomLineOutages(ps, state.Dt, state.Now, state.HomeAreaIndex, state.UnexpectedFrequency, hooks.Outages);
    result.Tripped += outage.Tripped ? 1 : 0;
    topologyChanged = topologyChanged || outage.TopologyChanged;
  }
  // Heating trips and a random outage share one flag, so the hook runs at most once a step.
  if (topologyChanged && hooks.TopologyChanged) hooks.TopologyChanged(ps);
  return topologyChanged;
}

void RunSimulationStepAfterSolve(TPowerSystem& ps, const TSimulationState& state, const TSimulationStepHooks& hooks,
                                 TSimulationStepResult& result) {
  if (!result.Solved || state.SimulationFile.empty()) return;
  TRecordingContext context = DefaultRecordingContext(state.SimulationFile.parent_path());
  context.DC = hooks.Outages.DC;
  result.Recordings =
      AppendRecordingEvents(state.SimulationFile, ps.EventChain(), state.EventsEnabled, state.Now, ps, context);
}

bool RecheckTopologyAfterChange(TPowerSystem& ps) {
  // Islands are settled before voltages are estimated. The answer speaks only of voltages: islands
  // determined again without a new voltage still give false.
  if (ps.ValidateIslandSlacks()) ps.DetermineIslands(true, true);
  return EstimateNewlyEnergizedBusVoltages(ps);
}

TSimulationStepResult RunSimulationStep(TPowerSystem& ps, TSimulationState& state, bool running,
                                        const TSimulationStepHooks& hooks) {
  TSimulationStepResult result;
  RunSimulationStepBeforeSolve(ps, state, running, hooks, result);
  if (hooks.Solve) {
    result.Solved = hooks.Solve(ps);
  } else {
    SolvePowerFlow(ps);
    result.Solved = ps.GetSolutionStatus() == KySolutionSolved;
  }
  // A failed solution records nothing and leaves Now and Dt as they are, so the simulated time
  // does not advance.
  if (!result.Solved) return result;
  RunSimulationStepAfterSolve(ps, state, hooks, result);
  if (running) {
    // Dt is replaced before it is added: with Now at 100 and a hook answering 5, the next step is
    // at 105. The new Dt stays in the state for that step's heating and outage checks unless the
    // driver sets another.
    if (hooks.NextDt) state.Dt = hooks.NextDt(state);
    state.Now += state.Dt;
  }
  return result;
}

}  // namespace ky
