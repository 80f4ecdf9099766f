/*
 * Solves the open case, once for a command or step by step for a running animation, and keeps the
 * simulation clock, the area accounts and the saved states that go with it. SetCase comes first;
 * after Start, each Tick normally runs one SolveStep until the end time or a failure stops the
 * run. SolveStep lets the simulation hook act, tries the OPF if requested, runs the power flow
 * where still needed, then updates the restore commands and costs and moves the clock last.
 */
#include "app/shell/SolveStep.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "analysis/opf/OPFEntry.h"
#include "analysis/sensitivity/LossSensitivity.h"
#include "case/LimitSet.h"
#include "case/OPFSolutionSummary.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationClock.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "script/ScriptCommands.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kSolveStepUnit = "MainForm";
// The charge for each MWh an area owes at the end of the simulation.
constexpr double kInadvertentPricePerMWh = 200.0;

std::u16string SolveStepLog(std::string_view key) { return GetLogText(kSolveStepUnit, key); }
std::u16string SolveStepMsg(std::string_view key) { return GetMsgText(kSolveStepUnit, key); }

const char16_t* const kMethodNames[] = {u"Rectangular Newton-Raphson", u"Polar Newton-Raphson", u"Gauss-Seidel",
                                        u"Fast Decoupled Power Flow", u"DC Power Flow"};

// The lines every animation step writes, counted by kind while the animation runs.
const TKyCountedKind kStepStarted[] = {
    {"SolveStepStarted0", u"animation steps started the solution using Rectangular Newton-Raphson"},
    {"SolveStepStarted1", u"animation steps started the solution using Polar Newton-Raphson"},
    {"SolveStepStarted2", u"animation steps started the solution using Gauss-Seidel"},
    {"SolveStepStarted3", u"animation steps started the solution using Fast Decoupled Power Flow"},
    {"SolveStepStarted4", u"animation steps started the solution using DC Power Flow"},
    {"SolveStepStarted", u"animation steps started the solution"}};
constexpr TKyCountedKind kStepFinished{"SolveStepFinished", u"animation step solutions finished"};
constexpr TKyCountedKind kStepSolved{"SolveStepSolved", u"successful power flow solutions of animation steps"};
constexpr TKyCountedKind kStepLowVoltage{"SolveStepLowVoltage",
                                         u"animation step solutions that may have converged to a low voltage solution"};
constexpr TKyCountedKind kStepNoOPFArea{"SolveStepNoOPFArea", u"animation steps with no area set to OPF control"};
constexpr TKyCountedKind kStepOPFSolved{"SolveStepOPFSolved", u"successful OPF solutions of animation steps"};
constexpr TKyCountedKind kStepOPFFailed{"SolveStepOPFFailed", u"OPF solutions of animation steps that did not converge"};
constexpr TKyCountedKind kStepLossSensitivities{"SolveStepLossSensitivities",
                                                u"animation steps that calculated the loss sensitivities"};

// Counting ends at two, since the caller only asks whether more than one bus is energised.
int CountEnergisedBuses(const TPowerSystem& ps) {
  int count = 0;
  for (const TBus* bus : ps.Buses())
    if (bus->IsConnected() && ++count > 1) break;
  return count;
}

}  // namespace

TKySolveStepDriver::TKySolveStepDriver(TKySolveStepHooks hooks) : hooks_(std::move(hooks)) {}

TKySolveStepDriver::~TKySolveStepDriver() = default;

double TKySolveStepDriver::Now() const {
  if (hooks_.WallSeconds) return hooks_.WallSeconds();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Everything tied to the previous case is dropped: the snapshots, and the accounts, whose keys are
// pointers to its areas. The status is written directly, so StatusChanged is not called here.
void TKySolveStepDriver::SetCase(TPowerSystem* ps) {
  case_ = ps;
  animationLog_.reset();
  stateBeforeAttempt_.reset();
  lastSolution_.reset();
  accounts_.clear();
  animationState_ = 0;
  animationStopped_ = true;
  playEnabled_ = true;
  timeStep_ = 0;
  restoreStateEnabled_ = restoreSolutionEnabled_ = false;
  SetSimulationTime(TTesSimulationOptions::getStartTime());
  simulationStatus_ = ps ? 1 : 0;
}

void TKySolveStepDriver::SetSimulationTime(long double seconds) {
  simulationTime_ = seconds;
  SetSimulationClock(static_cast<double>(seconds));
  // The day and the time of day follow, whole days wrapping from the start day.
  const long double days = std::floor(seconds / 86400.0L);
  std::string message;
  TTesSimulationOptions::setCurrentTime(seconds - days * 86400.0L, message);
  // Adding 7 after the first remainder keeps the day in 0 to 6 for negative times too. 90000 s is
  // one whole day and 3600 s, so a start on day 6 gives day 0; -3600 s is day -1 at 82800 s, which
  // from day 0 gives day 6.
  const int day = static_cast<int>((TTesSimulationOptions::getStartDay() + static_cast<long long>(days)) % 7 + 7) % 7;
  TTesSimulationOptions::setCurrentDay(day, message);
}

void TKySolveStepDriver::SetSimulationStatus(int status) {
  simulationStatus_ = status;
  if (hooks_.StatusChanged) hooks_.StatusChanged(status);
}

const TKySolveStepDriver::TAreaAccount& TKySolveStepDriver::Account(const TArea* area) { return accounts_[area]; }

// A command passes single as true; an animation step passes false, and only then are costs
// accounted and the clock moved. Returns -1 without a case, otherwise a status where 0 means
// solved. A display-only step returns the status the case already had.
int TKySolveStepDriver::SolveStep(bool single, int purpose) {
  if (!case_) return -1;
  TPowerSystem& ps = *case_;
  caseTotalCost_ = 0;
  ++solutionCount_;
  const double started = Now();
  int result = ps.GetSolutionStatus();
  // A single solution outside the animation runs under "Running (PF)" and gives back the
  // status it found once it is done.
  const int statusBefore = simulationStatus_ == 2 || simulationStatus_ == 3 ? 1 : simulationStatus_;
  // Display Only: an animation step only redraws and moves the clock.
  const bool displayOnly = DisplayOnlyApplies() && !single;
  // A command's solution writes its lines; an animation step's are counted while it runs.
  const auto log = [single](const TKyCountedKind& kind, const std::u16string& text) {
    if (single)
      AddMessageToLog(text, true);
    else
      AddCountedMessageToLog(kind, WideString(), text, KyCountedLogDefaultColor);
  };
  if (!displayOnly) {
    // Taken before the hook and any flat start touch the case, so a failed command can go back to
    // this point. An animation step drops it instead, since the state would belong to an older
    // command.
    if (single && !TTesSolutionOptions::getRestoreState()) {
      if (!stateBeforeAttempt_) stateBeforeAttempt_ = std::make_unique<TSystemState>(ps, false);
      stateBeforeAttempt_->Capture(false, false);
    } else if (!single) {
      stateBeforeAttempt_.reset();
    }
    // The training simulation's part before the solution: its events, overheated lines and
    // random outages at the simulated time; a changed network went through its topology hook.
    if (hooks_.SimulationBefore && hooks_.SimulationBefore(ps, single, simulationTime_, timeStep_))
      refreshSensitivities_ = true;
    // The DC approximation resets at each solution, the flat-start option only for a command; an
    // animation takes that reset once, in Start.
    if (TPowerSystem::UseDCApprox())
      ps.ResetToFlatStart(false, true, true, false, false, false);
    else if (single && TTesSolutionOptions::getFlatStart())
      ps.ResetToFlatStart(false, false, true, false, false, false);

    const std::u16string prefix = UTF8ToWide(ps.GetModelName().empty() ? std::string() : ps.GetModelName() + ": ");
    bool opfSolved = false;
    if (opfRequested_) {
      bool anyOPFArea = false;
      for (int i = 1; i <= ps.AreaCount() && !anyOPFArea; ++i) anyOPFArea = ps.GetArea(i)->GetAGCStatus() == KyAGCOPF;
      if (!anyOPFArea) log(kStepNoOPFArea, SolveStepLog("KYS_Log_WarningNoAreasSetToOPF"));
      // The state the OPF starts from (made on the first OPF of a Run-mode session).
      if (TSystemState* snapshot = ps.OPFSnapshot()) snapshot->Capture(false, false);
      int iterations = 0;
      if (hooks_.RunOPF) {
        opfSolved = hooks_.RunOPF(ps, single, iterations);
      } else {
        opfSolved = SolveLPOPF(ps, KyOPFMethodPrimal, false, true);
        iterations = ps.OPFSummary().Iterations;
      }
      char count[16];
      std::snprintf(count, sizeof count, "%3d", iterations);
      const char* key = opfSolved ? "KYS_Log_SuccessfulOPFSol" : "KYS_Log_OPFDidNotConverge";
      log(opfSolved ? kStepOPFSolved : kStepOPFFailed,
          prefix + SolveStepLog(std::string(key) + ":1") + UTF8ToWide(count) + SolveStepLog(std::string(key) + ":2"));
      if (opfSolved) {
        refreshSensitivities_ = true;
        result = ps.GetSolutionStatus();
      }
    }
    // The power flow runs when no OPF was requested, or after a failed one if the case's OPF
    // parameters ask for it.
    if (!opfSolved && (!opfRequested_ || ps.OPFParameters().PowerFlowOnFailure != 0)) {
      if (simulationStatus_ != 2) SetSimulationStatus(2);
      const int method = TTesSolutionOptions::getSolutionMethod();
      const bool named = method >= 0 && method <= 4;
      log(kStepStarted[named ? method : 5], SolveStepLog("KYS_Log_StartingSolutionUsing") + (named ? kMethodNames[method] : u""));
      const double solveStarted = Now();
      bool changed = false;
      int iterations = 0;
      if (hooks_.Solve) {
        result = hooks_.Solve(ps, method, changed, purpose);
        iterations = ps.GetSolutionIterations();
      } else {
        iterations = SolvePowerFlow(method, ps, changed, purpose == 3, purpose, true, false, -1);
        result = ps.GetSolutionStatus();
      }
      if (changed) refreshSensitivities_ = true;
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.3f", Now() - solveStarted);
      log(kStepFinished,
          SolveStepLog("KYS_Log_SolutionFinishedIn:1") + UTF8ToWide(seconds) + SolveStepLog("KYS_Log_SolutionFinishedIn:2"));
      if (result == 0) {
        log(kStepSolved, prefix + SolveStepLog("KYS_Log_SuccessfulPowerFlowSol"));
        // A low-voltage solution is suspected at the buses monitored for the solution's purpose.
        if (ps.AnyBusBelowLowVoltageCutoff(purpose)) log(kStepLowVoltage, SolveStepLog("KYS_Log_ButMayHaveConvergedLowVolt"));
        // A command's solution reports what a script's does (an animation step stays short).
        if (single)
          for (const std::string& line : SolutionSummaryLines(ps, iterations)) AddMessageToLog(UTF8ToWide(line), true);
      } else if (result == KySolutionInterrupted) {
        // Aborted by the user: an abort, not a failure, and the animation pauses.
        AddMessageToLog(prefix + SolveStepLog("KYS_Log_PowerFlowAborted"), true);
        if (Running() || simulationStatus_ == 2) Stop();
      } else if (result == 20) {
        Stop();
        KyMessageDlg(SolveStepMsg("KYS_Msg_PowerSysHasErrorsBeforeRunning"), KyDlgError, KyBtnOK, 0, KyResultOK, false);
      } else {
        AddMessageToLog(prefix + SolveStepLog("KYS_Log_PFDidNotConverge"), true);
      }
      // Inadvertent interchange of the step, in MWh.
      const bool dc = TPowerSystem::UseDCApprox();
      const double base = TTesSolutionOptions::getSBase();
      // timeStep_ still holds the length of the previous step here; it is recomputed at the end of
      // the method. An interchange 0.1 per unit above schedule on a base of 100 is 10 MW, and over
      // 360 s it adds 10 * 360 / 3600 = 1 MWh.
      for (int i = 1; i <= ps.AreaCount(); ++i) {
        TArea* area = ps.GetArea(i);
        accounts_[area].InadvertentMWh += (area->GetTieLineInterchange(1, dc) - area->GetTotalScheduledInterchange()) *
                                          base * static_cast<double>(timeStep_) / 3600.0;
      }
    }
    if (hooks_.SimulationAfter) hooks_.SimulationAfter(ps, result == 0);
    // With at most one energised bus even a converged solution becomes 5 and takes the failure
    // path below.
    if (CountEnergisedBuses(ps) <= 1) result = 5;
    // This has to come before a success discards stateBeforeAttempt_, and before the blackout
    // message, so that the commands are already up to date while it is shown.
    UpdateRestoreCommands(result);
    // Stop leaves status 4, which BlackoutOccurred then changes to 6. The one-iteration option
    // holds back only the blackout handling, not the stop.
    if (result >= 1 && result <= 9) {
      Stop();
      playEnabled_ = false;
      if (TTesEnvironmentOptions::getShowBlackouts() && !TTesSolutionOptions::getDoOneIteration()) BlackoutOccurred();
    }
    if (result == 0) {
      // The generation or the energised network changed: the chosen loss sensitivities follow
      // (a solved OPF left its own).
      const int lossFunction = TTesSolutionOptions::getLossSenseFunc() & 0x7F;
      if (refreshSensitivities_ && !opfSolved && lossFunction != KyLossSenseNone) {
        log(kStepLossSensitivities, prefix + SolveStepLog("KYS_Log_CalculatingLossSensWait"));
        CalculateLossSensitivities(ps, lossFunction, true, false);
      }
      if (!single) AccountAreaCosts();
      if (!TTesSolutionOptions::getRestoreSolution()) {
        if (!lastSolution_) lastSolution_ = std::make_unique<TSystemState>(ps, false);
        lastSolution_->Capture(false, false);
      }
      stateBeforeAttempt_.reset();
      // The flag is cleared only after a solved step, so a network change seen in a failed one is
      // still pending at the next.
      refreshSensitivities_ = false;
    }
  }
  // Stop or BlackoutOccurred may have set 4 or 6 meanwhile; only a status still at 2 or 3 is put
  // back.
  if (single && !Running() && (simulationStatus_ == 2 || simulationStatus_ == 3)) SetSimulationStatus(statusBefore);
  if (hooks_.RefreshDiagrams) hooks_.RefreshDiagrams();
  if (!single) {
    const long double speedUp = TTesSimulationOptions::getTimeSpeedUp();
    // The step is in simulated seconds. With a speed-up of 60, a solution that took 0.5 s advances
    // 30 s, while the fixed option advances 60 s however long it took. The measured time starts at
    // the top of this method, so hooks and redrawing count too.
    timeStep_ = TTesSimulationOptions::getUseFixedTimeStep() ? speedUp
                                                            : speedUp * static_cast<long double>(Now() - started);
    if (hooks_.NextTimeStep) timeStep_ = hooks_.NextTimeStep(timeStep_);
    // A step that stopped the animation leaves the clock at the time it was solved for.
    if (Running()) AdvanceClock();
  }
  return result;
}

// Charges each area for the last step as the area under a straight line from the previous hourly
// cost to the present one, and sums the accounts into caseTotalCost_.
void TKySolveStepDriver::AccountAreaCosts() {
  TPowerSystem& ps = *case_;
  const long double start = TTesSimulationOptions::getStartTime();
  const long double end = TTesSimulationOptions::getEndTime();
  // At the start there is no previous cost to draw the line from, so the present one is only
  // stored.
  const bool first = simulationTime_ == start || timeStep_ == 0;
  const double hours = static_cast<double>(timeStep_) / 3600.0;
  for (int i = 1; i <= ps.AreaCount(); ++i) {
    TArea* area = ps.GetArea(i);
    TAreaAccount& account = accounts_[area];
    const double present = hooks_.HourlyCost ? hooks_.HourlyCost(*area) : area->GetTotalHourlyCost();
    if (!first) {
      if (Running() && simulationTime_ <= end) {
        // Going from 100 to 140 per hour over 1800 s adds 240 * 0.5 / 2 = 60.
        account.AccumulatedCost += (present + account.PreviousHourlyCost) * hours / 2.0;
      } else {
        // The share of the step before the end time, with the cost line interpolated there.
        const double f = static_cast<double>((end - (simulationTime_ - timeStep_)) / timeStep_);
        // f is the part of the step that lies before the end. With end 3600, time 4000 and step
        // 1000, the step began at 3000 and f = 0.6. For costs 100 and 200 the line reaches 160 at
        // the end, so the mean is 130 = (0.6 * 200 + 1.4 * 100) / 2, charged for 0.6 of the hours.
        account.AccumulatedCost += f * hours * (f * present + (2.0 - f) * account.PreviousHourlyCost) / 2.0;
      }
      caseTotalCost_ += account.AccumulatedCost;
    }
    account.PreviousHourlyCost = present;
  }
}

// Each command is offered only after a failure, with its snapshot present and its option off. The
// hook is called after a success too, which withdraws both.
void TKySolveStepDriver::UpdateRestoreCommands(int result) {
  const bool failed = result >= 1 && result <= 10;
  restoreStateEnabled_ = failed && stateBeforeAttempt_ && !TTesSolutionOptions::getRestoreState();
  restoreSolutionEnabled_ = failed && lastSolution_ && !TTesSolutionOptions::getRestoreSolution();
  if (hooks_.RestoreCommands) hooks_.RestoreCommands(restoreStateEnabled_, restoreSolutionEnabled_);
}

void TKySolveStepDriver::AdvanceClock() {
  long double time = simulationTime_ + timeStep_;
  const long double end = TTesSimulationOptions::getEndTime();
  // With an end of 3600, a time of 3500 and a step of 200, a simulation that never ends is held at
  // 3600; otherwise the clock reaches 3700 and the next Tick sees the end passed.
  if (time > end && TTesSimulationOptions::getNeverEnds()) time = end;
  SetSimulationTime(time);
}

// Only prepares the run; solving is left to Tick. A second Start keeps the log scope already open,
// so the counting goes on.
void TKySolveStepDriver::Start() {
  animationStopped_ = false;
  animationState_ = 1;
  if (!animationLog_) animationLog_ = std::make_unique<TKyCountedLogScope>();
  if (case_ && TTesSolutionOptions::getFlatStart() && !DisplayOnlyApplies())
    case_->ResetToFlatStart(true, false, false, false, false, true);
  if (hooks_.AnimationChanged) hooks_.AnimationChanged();
}

// The status ends at 4, so a caller that wants another one has to set it afterwards.
void TKySolveStepDriver::Stop() {
  animationStopped_ = true;
  animationState_ = 0;
  animationLog_.reset();
  if (hooks_.AnimationChanged) hooks_.AnimationChanged();
  SetSimulationStatus(4);
}

// Past the end time this is false, so the closing step is really solved even with Display Only
// set.
bool TKySolveStepDriver::DisplayOnlyApplies() const {
  return TTesEnvironmentOptions::getDisplayOnly() && simulationTime_ <= TTesSimulationOptions::getEndTime();
}

// False only when there is nothing to animate; a tick that skips its work still returns true.
bool TKySolveStepDriver::Tick() {
  if (!Running() || !case_) return false;
  if (DisplayOnlyApplies() && !(hooks_.AnimationWanted && hooks_.AnimationWanted())) return true;
  if (!TTesSimulationOptions::getNeverEnds() && simulationTime_ > TTesSimulationOptions::getEndTime()) {
    SimulationEndReached();
    return true;
  }
  SolveStep(false, 1);
  return true;
}

// The running state is cleared before the last step, so SolveStep does not move the clock and
// AccountAreaCosts charges only the share up to the end time. The log scope closes after that
// step, so its lines are still counted.
void TKySolveStepDriver::SimulationEndReached() {
  animationState_ = 0;
  animationStopped_ = true;
  SolveStep(false, 1);
  animationLog_.reset();
  if (hooks_.AnimationChanged) hooks_.AnimationChanged();
  caseTotalCost_ = 0;
  if (case_)
    for (int i = 1; i <= case_->AreaCount(); ++i) {
      TAreaAccount& account = accounts_[case_->GetArea(i)];
      // A balance of -2.5 MWh adds 2.5 * 200 = 500; a positive one earns nothing.
      if (account.InadvertentMWh < 0) account.AccumulatedCost += -account.InadvertentMWh * kInadvertentPricePerMWh;
      caseTotalCost_ += account.AccumulatedCost;
    }
  SetSimulationStatus(5);
  if (hooks_.RefreshDiagrams) hooks_.RefreshDiagrams();
  KyMessageDlg(SolveStepMsg("KYS_Msg_EnditimeReachedVozCompleted"), KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

// The hook gets true before the message and false once the message call returns.
void TKySolveStepDriver::BlackoutOccurred() {
  SetSimulationStatus(6);
  if (hooks_.BlackoutWindows) hooks_.BlackoutWindows(true);
  playEnabled_ = false;
  KyMessageDlg(SolveStepMsg("KYS_Msg_SystemCanNoLongerSupplyLoad") + SolveStepMsg("KYS_Msg_BlackoutSimulationMustBeRestarted"),
               KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
  if (hooks_.BlackoutWindows) hooks_.BlackoutWindows(false);
}

// The snapshot is kept, so the same state can be restored again until a later step replaces or
// drops it. The clock and the accounts are not set back.
bool TKySolveStepDriver::RestoreStateBeforeAttempt() {
  if (!stateBeforeAttempt_) return false;
  stateBeforeAttempt_->Restore(false, true, true);
  return true;
}

bool TKySolveStepDriver::RestoreLastSolution() {
  if (!lastSolution_) return false;
  lastSolution_->Restore(false, true, true);
  return true;
}

}  // namespace ky
