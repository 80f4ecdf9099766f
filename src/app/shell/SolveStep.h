// The main window's solution driver: one solve step, for a single solution or for one step of
// Solve and Animate, and the simulated clock around it.
//
// An animation advances the simulation time by a time step after each solution (TimeSpeedUp
// seconds with a fixed step, else TimeSpeedUp times the wall-clock seconds the step took);
// after each converged step the areas' costs are accumulated by the trapezoid rule (a step
// that passes EndTime counts only its share before it) and their inadvertent interchange
// energy grows by (tie-line interchange - scheduled interchange) x the step. At the end time
// negative inadvertent energy is charged at 200 per MWh. A failed solution stops the
// animation; a blackout (a failed solution, or at most one energised bus) greys the windows
// while the user is told. Snapshots of the state before the attempt and of the last good
// solution feed the two restore commands.
//
// The clock, the solution and the window reactions are hooks, so that the driver is tested
// without widgets and with a clock of its own; questions go through the message sink.
#pragma once

#include <functional>
#include <map>
#include <memory>

namespace ky {

class TArea;
class TPowerSystem;
class TSystemState;

struct TKySolveStepHooks {
  // Wall-clock seconds (a steady clock when none).
  std::function<double()> WallSeconds;
  // Solves the case with the method and purpose; answers the result code (0 converged, 1 to
  // 9 failed, 20 errors found before running). SolvePowerFlow when none. Changed is raised
  // when the controls changed the generation.
  std::function<int(TPowerSystem& ps, int method, bool& changed, int purpose)> Solve;
  // Runs the LP OPF (a full primal LP when none); answers whether it solved and the count
  // of its iterations.
  std::function<bool(TPowerSystem& ps, bool single, int& iterations)> RunOPF;
  // The area's present cost per hour (its generators' and transactions' cost when none).
  std::function<double(TArea& area)> HourlyCost;
  // Window reactions: redraw the case's diagrams, a new simulation status, the two restore
  // commands, the ribbon after a change of the animation state, the windows greyed (true)
  // and back (false) around the blackout message.
  std::function<void()> RefreshDiagrams;
  std::function<void(int status)> StatusChanged;
  std::function<void(bool restoreState, bool restoreSolution)> RestoreCommands;
  std::function<void()> AnimationChanged;
  std::function<void(bool dark)> BlackoutWindows;
  // While Display Only applies, whether a visible diagram or chart window asks for the
  // animation (none: no window does, and the idle steps do nothing).
  std::function<bool()> AnimationWanted;
  // The training simulation's part of a step (analysis/simulation/SimulationRun.h; none:
  // the steps only solve): before the solution, at the simulated time and with the present
  // step (Single: a command's solution), answering whether the network changed; after it,
  // with whether it converged; the length of the next step from the one measured.
  std::function<bool(TPowerSystem& ps, bool single, long double now, long double step)> SimulationBefore;
  std::function<void(TPowerSystem& ps, bool solved)> SimulationAfter;
  std::function<long double(long double measured)> NextTimeStep;
};

class TKyCountedLogScope;

class TKySolveStepDriver {
 public:
  explicit TKySolveStepDriver(TKySolveStepHooks hooks = {});
  // The hooks, for the parts of the program that add theirs after the driver is made.
  TKySolveStepHooks& Hooks() { return hooks_; }
  ~TKySolveStepDriver();
  TKySolveStepDriver(const TKySolveStepDriver&) = delete;
  TKySolveStepDriver& operator=(const TKySolveStepDriver&) = delete;

  // The case the steps solve (null: none): the clock goes back to StartTime, the snapshots
  // and the areas' accounts are dropped, and Play is enabled again.
  void SetCase(TPowerSystem* ps);
  TPowerSystem* Case() const { return case_; }

  // One solution; Single for a command's solution, false for an animation step. Purpose 1 a
  // power flow, 3 an OPF-driven solution. Answers the result code (-1 without a case).
  int SolveStep(bool single, int purpose);
  // Play: the animation runs from the next tick on (a flat start first when the solution
  // options ask for one). Stop: it stops (status "Paused"). The lines its steps write each
  // time are counted while it runs and written once per kind when it stops.
  void Start();
  void Stop();
  // The idle handler's work: nothing unless the animation runs; past EndTime (NeverEnds
  // clear) the end; otherwise one animation step, which under Display Only runs only while a
  // window asks for it. False when the animation does not run.
  bool Tick();
  // Display Only applies: it is chosen and the simulation has not passed its end time.
  bool DisplayOnlyApplies() const;
  void SimulationEndReached();
  void BlackoutOccurred();

  // The steps solve with the OPF while this is set (a power flow follows a failed OPF when
  // the case's OPF parameters ask for one).
  void SetOPFRequested(bool requested) { opfRequested_ = requested; }
  bool OPFRequested() const { return opfRequested_; }

  bool Running() const { return animationState_ == 1; }
  bool Stopped() const { return animationStopped_; }
  long double SimulationTime() const { return simulationTime_; }
  void SetSimulationTime(long double seconds);
  long double TimeStep() const { return timeStep_; }
  int SimulationStatus() const { return simulationStatus_; }
  void SetSimulationStatus(int status);
  unsigned SolutionCount() const { return solutionCount_; }
  bool PlayEnabled() const { return playEnabled_; }

  // Per area: the accumulated cost, the present cost remembered for the next step, and the
  // inadvertent interchange energy in MWh.
  struct TAreaAccount {
    double PreviousHourlyCost = 0;
    double AccumulatedCost = 0;
    double InadvertentMWh = 0;
  };
  const TAreaAccount& Account(const TArea* area);
  double CaseTotalCost() const { return caseTotalCost_; }

  // The snapshots of the state before the last attempt and of the last good solution, and
  // whether their restore commands are enabled after the last step.
  bool HasStateSnapshot() const { return stateBeforeAttempt_ != nullptr; }
  bool HasSolutionSnapshot() const { return lastSolution_ != nullptr; }
  bool RestoreStateEnabled() const { return restoreStateEnabled_; }
  bool RestoreSolutionEnabled() const { return restoreSolutionEnabled_; }
  // The two restore commands: put the snapshot back (false when there is none).
  bool RestoreStateBeforeAttempt();
  bool RestoreLastSolution();

 private:
  double Now() const;
  void AccountAreaCosts();
  void UpdateRestoreCommands(int result);
  void AdvanceClock();
  TKySolveStepHooks hooks_;
  TPowerSystem* case_ = nullptr;
  int animationState_ = 0;
  bool animationStopped_ = true;
  bool playEnabled_ = true;
  long double simulationTime_ = 0;
  long double timeStep_ = 0;
  int simulationStatus_ = 0;
  unsigned solutionCount_ = 0;
  bool refreshSensitivities_ = false;
  bool opfRequested_ = false;
  double caseTotalCost_ = 0;
  bool restoreStateEnabled_ = false;
  bool restoreSolutionEnabled_ = false;
  std::map<const TArea*, TAreaAccount> accounts_;
  std::unique_ptr<TSystemState> stateBeforeAttempt_;
  std::unique_ptr<TSystemState> lastSolution_;
  // Open while the animation runs: its steps' lines counted by kind.
  std::unique_ptr<TKyCountedLogScope> animationLog_;
};


}  // namespace ky
