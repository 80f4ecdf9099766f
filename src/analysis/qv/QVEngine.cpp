/*
 * Traces QV curves: a fictitious generator, the condenser, holds a test bus at stepped voltages,
 * the power flow is solved at each step, and the condenser's Mvar is the curve's Q. RunQVAnalysis
 * prepares and solves the case and hands the scenarios to RunQVScenarios, whose TQVRun does the
 * tracing and puts the case back when destroyed. In a run, RunScenario applies a scenario and
 * picks buses, RunBus records the starting point and steps upward, then downward, and FinishCurve
 * stores and writes the curve. The run state, output text, result set and progress hook are shared
 * process-wide, so the design is for one run at a time.
 */
#include "analysis/qv/QVEngine.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "analysis/contingency/ContingencyRun.h"
#include "analysis/pv/ControlLocks.h"
#include "analysis/pv/PVResultFiles.h"
#include "analysis/pv/TrackedLimits.h"
#include "analysis/qv/QVResultFiles.h"
#include "analysis/qv/QVResults.h"
#include "case/CTGSet.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGApply.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "network/LimitTrack.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"
#include "options/CTGOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/QVOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/ProgressLog.h"

namespace ky {

using O = TTesSolutionOptions;

namespace {

// ---- Process-wide state of the QV tool ----

// The output file of a run: its lines are kept and written (through a temporary file, so
// that a write that fails leaves the old file as it was) when the run ends.
struct TQVOutput {
  std::string Name;
  std::string Text;
};

// State shared by the run and the free functions at the end. RunState is the stop signal:
// StopQVRun or a hook that answers false merely sets it to 0, and the loops of the run poll it
// through Running(). Output is filled from the first saved curve until the run state goes to 0.
struct TQVModule {
  int RunState = 0;  // 1 running; 0 idle or stop asked
  std::optional<TQVOutput> Output;
  // Why the last run's output file could not be written; empty when it was.
  std::string OutputError;
  std::unique_ptr<TKyQVResultListContainerSet> ResultSet;
  TQVProgressHook Hook;
  // Counts the solutions of a run. Run sets it to zero, Solve adds one, and a contingency applied
  // and solved adds one however many iterations it took. The first solution in RunQVAnalysis comes
  // before the reset and is not in it.
  int SolveCount = 0;
};

TQVModule& Module() {
  // Built at first use and kept for the life of the process, so the result set outlives the run
  // that made it.
  static TQVModule module;
  return module;
}

std::string LogText(const char* key) { return WideToUTF8(GetLogText("QVCurves", key)); }
std::string MsgText(const char* key) { return WideToUTF8(GetMsgText("QVCurves", key)); }

std::string NowText() { return StudyTimeStamp(); }

void Log(const std::string& text) { AddMessageToLog(UTF8ToWide(text), false); }

// Setting the state to 0 also closes the output: the closing line is added, the whole text is
// written in one go and then dropped. When no output is held, a call with 0 writes nothing.
void SetQVRunState(int state, TQVDisplay* display) {
  TQVModule& m = Module();
  m.RunState = state;
  if (display) display->RunStateChanged(state == 1);
  if (state == 0 && m.Output) {
    m.Output->Text += "QV analysis terminated at " + NowText() + ".\r\n";
    std::string error;
    if (!WriteFileSafely(m.Output->Name, m.Output->Text, error)) {
      // The failure is kept here because this may run from a destructor, which cannot return it;
      // RunQVAnalysis reads it afterwards and fails the run.
      m.OutputError = MsgText("KYS_Msg_Anerroroccurredwhiletryingtowritetotheoutputfile") + m.Output->Name + ". " + error;
      KyShowMessage(UTF8ToWide(m.OutputError), false);
    }
    m.Output.reset();
  }
}

bool AbortPending() { return TPowerSystem::IsScriptAbortRequested(7); }

// The points of a curve, one counted log line per curve.
constexpr TKyCountedKind kQVPointKind{"QVPoint", u"QV curve points computed"};

// The bus's reactive injection from its generators (online) and shunts, loads excluded;
// per unit.
double BusQInjection(const TBus& bus) {
  if (!bus.IsConnected()) return 0;
  return bus.GetGenMvar(true) + bus.GetShuntPower(2, false) + bus.GetSwitchedShuntTotal(2, false, false, false);
}

std::string DirWithSeparator(std::string dir) {
  // "out" becomes "out/", "out/" stays as it is, and an empty folder stays empty, so that a name
  // appended to it remains relative.
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir;
}

// ---- One run ----

class TQVRun {
 public:
  TQVRun(TPowerSystem& ps, TQVDisplay* display, const TQVRunSettings& settings, TSystemState& reference)
      : ps_(ps), display_(display), settings_(settings), reference_(reference) {}
  // The wrap-up hangs on the destructor, so an early return and an exception put the case back
  // just as a normal end does.
  ~TQVRun() { WrapUp(); }
  // A copy would run the wrap-up a second time on the same case and condenser, so copying is ruled
  // out.
  TQVRun(const TQVRun&) = delete;
  TQVRun& operator=(const TQVRun&) = delete;

  bool Run(const std::vector<TQVScenario>& scenarios, std::string& errorText);

 private:
  // Lets pending work run (the progress hook); a false answer stops the run.
  void Pump(const std::string& text, TBus* bus, float target) {
    TQVModule& m = Module();
    if (!m.Hook) return;
    TQVProgress p{text, bus, scenario_ ? scenario_->Contingency : nullptr, target};
    // This lowers the flag without going through SetQVRunState, so the output is not closed here;
    // WrapUp does that when the run object goes.
    if (!m.Hook(p)) m.RunState = 0;
  }
  bool Running() const { return Module().RunState == 1; }
  void Status(const std::string& text) {
    Log(text);
    if (display_) display_->ShowStatus(text);
  }
  bool Solve() {
    bool changed = false;
    SolvePowerFlow(O::getSolutionMethod(), ps_, changed, false, KyCallerQV, false, true, -1);
    ++Module().SolveCount;
    // Success is read from the case's solution status after the call.
    return ps_.GetSolutionStatus() == KySolutionSolved;
  }
  void SetTolerance(long double value) {
    // The setter's refusal text is dropped.
    std::string m;
    O::setConvergenceTol(0, value, m);
  }
  void WriteSavedSolutionOptions() { SetSolutionOptionValues(savedSolution_); }
  void CheckIslands() {
    // Used after the reference, scenario and working states are restored, since a restored state
    // can leave the islands and their slack buses as they were for a different network.
    if (ps_.ValidateIslandSlacks()) ps_.DetermineIslands(true, true);
  }
  void LoadLimits(TBus* bus) {
    if (bus) {
      // A bus supplies its own limits and step; without a bus the tool's options do.
      bus->GetQVConstraintValues(vMin_, vMax_, vStep_);
    } else {
      vMin_ = TQVOptions::getqvMinVolt();
      vMax_ = TQVOptions::getqvMaxVolt();
      vStep_ = TQVOptions::getqvStepSize();
    }
    // The negated test also catches a value that is not a number. The floor keeps targets above
    // zero, which SetCondenserSetpoint requires: it ignores a value that is not positive.
    if (!(vMin_ > 0.001F)) vMin_ = 0.001F;
  }

  bool ApplyScenario();
  bool RestoreStartCase(TBus* bus);
  bool RestoreWorkingCase(bool keepCondenser, float setpoint, float mvar);
  void SelectTestBuses(std::vector<TBus*>* testBuses, std::vector<TBus*>* nodes, bool keepSelection);
  void AutoIdentify();
  void RunScenario(std::string& errorText);
  // The run's line of the log once every scenario ran.
  void LogSummary() const;
  void RunBus(TBus* bus, const std::vector<TBus*>& nodes, std::string& errorText, bool& scenarioError,
              bool scenarioSolved);
  bool MakeScenarioSolvable(TBus* bus);
  void InsertCondenser(TBus* bus, bool keep);
  void RemoveCondenser();
  void SetCondenserSetpoint(float value);
  void SetRegulatingSetpoints(TBus* bus, float target);
  void Pass(TBus* bus, TQVResultListContainer& curve, const std::vector<TBus*>& nodes, bool upward);
  void RecordPoint(TBus* bus, TQVResultListContainer& curve, const std::vector<TBus*>& nodes, float target);
  float ReserveTerm(float v) const;
  void FinishCurve(TBus* bus, TQVResultListContainer& curve, const std::vector<TBus*>& nodes);
  // Adds the curve to the output file and writes its individual file; false (told) when
  // the individual file could not be written.
  bool WriteCurveOutput(TQVResultListContainer& curve);
  void WriteExtraMonitoringFile();
  void StartLimitTracking();
  void RecordTrackedValues(float v);
  void WrapUp();

  TPowerSystem& ps_;
  TQVDisplay* display_;
  TQVRunSettings settings_;
  // Borrowed from the caller and restored in the destructor, so it must outlive this object.
  TSystemState& reference_;
  const TQVScenario* scenario_ = nullptr;

  // Taken at the start, put back at the end.
  TTesSolutionDefaults savedSolution_;
  long double savedTolerance_ = 0;
  bool savedShowBlackouts_ = false;
  bool savedPenaltyFactors_ = false;
  std::vector<TBus*> userSelection_;  // the selection before the run (put back at the end)
  std::vector<TBus*> savedSelection_;  // re-established at the start of every scenario
  int consolidationLevel_ = 0;
  bool started_ = false;
  bool wrapped_ = false;
  bool outputDeclined_ = false;  // the display kept an existing results file
  // As a member it is destroyed after the destructor's body, so the expansion is undone once
  // WrapUp has put the reference state back.
  std::optional<TOpenBreakerExpansion> expansion_;

  // The condenser and the bus it stands at.
  TGen* condenser_ = nullptr;
  TBus* condenserBus_ = nullptr;
  // The bus type from before the condenser came. It has to be set before InsertCondenser, because
  // RemoveCondenser writes it back to the bus.
  std::int16_t savedBusType_ = 0;
  std::vector<std::uint8_t> savedShuntModes_;
  // Set while the bus's shunt modes still have to be put back; WrapUp uses it when a curve was cut
  // short by an exception.
  TBus* shuntBus_ = nullptr;

  // The solved scenario, to which the case returns before each pass. Empty when the scenario did
  // not solve or the snapshot was dropped with its condenser.
  std::unique_ptr<TSystemState> working_;
  bool workingHoldsCondenser_ = false;
  float vMin_ = 0, vMax_ = 0, vStep_ = 0;
  int busStatus_ = 0;  // 0 in progress, 1 the working case was not restored, 3 diverged
  // Set when the condenser misses its target even at the tightest tolerance. Unlike busStatus_ it
  // is not cleared between the passes, so it ends the whole curve.
  bool toleranceExhausted_ = false;
  float target_ = 0, lastTarget_ = 0;
  float v0_ = 0;
  // Reactive reserve at the bus: r is the generators' part, independent of voltage, and s the
  // switched shunts' part, which grows with the square of the voltage.
  double rUp_ = 0, rDown_ = 0, sUp_ = 0, sDown_ = 0;  // per unit
  TTrackedLimits tracks_{KyTrackKindQV};
  bool succeeded_ = true;
  std::optional<TKyProgressLog> progress_;  // curves of the run, "n of N" every few seconds
  std::vector<TQVResultListContainer*> runCurves_;  // the curves this run traced
  int curvesDone_ = 0;
};

// ---- Scenarios and restores ----

bool TQVRun::ApplyScenario() {
  // The old snapshot goes first, so that a scenario that fails leaves none and RestoreWorkingCase
  // answers false.
  working_.reset();
  workingHoldsCondenser_ = false;
  // Takes back the option changes and control locks of the scenario before this one.
  WriteSavedSolutionOptions();
  bool solved = false;
  try {
    if (scenario_->State) {
      scenario_->State->Restore(false, true, true);
      CheckIslands();
    }
    if (scenario_->Contingency) {
      // The controls the scenario locks stay fixed through its contingency and its curves;
      // the saved options put them back.
      LockControls(static_cast<std::uint8_t>(scenario_->LockMask));
      int iterations = 0;
      solved = scenario_->Contingency->ApplyAndSolve(KyCallerQV, &ps_, false, true, iterations);
      ++Module().SolveCount;
    } else {
      solved = Solve();
    }
    if (solved) {
      // The option texts are laid over the present values in order: first those for all
      // contingencies, then those of this contingency, so the latter win where both name an
      // option.
      TTesSolutionDefaults values = O::Values();
      if (scenario_->Contingency) {
        PutSolutionOptionTexts(values, StringClass::SplitQuoted(TrimCopy(TCTGOptions::getSolutionOptionNames()), " ", '"'),
                               StringClass::SplitQuoted(TrimCopy(TCTGOptions::getSolutionOptionValues()), " ", '"'));
        PutSolutionOptionTexts(values, StringClass::SplitQuoted(TrimCopy(scenario_->Contingency->SolutionOptionNames), " ", '"'),
                               StringClass::SplitQuoted(TrimCopy(scenario_->Contingency->SolutionOptionValues), " ", '"'));
      }
      // Set after the texts, so that no text can bring other values back for the curve solutions.
      // RunQVAnalysis does the same with its own texts.
      values.MinVoltSLoad = 0;
      values.MinVoltILoad = 0;
      SetSolutionOptionValues(values);
      working_ = std::make_unique<TSystemState>(ps_, false);
      working_->Capture(false, false);
      // Remembers whether the snapshot includes the condenser; RemoveCondenser must discard it in
      // that case.
      workingHoldsCondenser_ = condenser_ != nullptr;
    }
  } catch (const std::exception& e) {
    // An exception here counts as an unsolved scenario: it is logged and the run goes on.
    Log(e.what());
    solved = false;
  }
  return solved;
}

// Returns the case to the reference state with the saved options and clears the status of the last
// bus, so the next scenario starts afresh.
bool TQVRun::RestoreStartCase(TBus* bus) {
  busStatus_ = 0;
  toleranceExhausted_ = false;
  SetTolerance(savedTolerance_);
  LoadLimits(bus);
  // Removal happens here when a bus is given. The calls in this run pass null, so a condenser must
  // be gone before them, as RunScenario and MakeScenarioSolvable see to.
  if (bus && condenser_) RemoveCondenser();
  WriteSavedSolutionOptions();
  reference_.Restore(false, true, true);
  CheckIslands();
  // When the user goes on from an unsolved base case, no solution is tried and the restore counts
  // as good.
  const bool ok = settings_.ContinueUnsolved || Solve();
  if (ok) Status(LogText("KYS_Log_SystemStateRestores"));
  return ok;
}

// Brings back the solved scenario and solves it again. With keepCondenser the snapshot was taken
// with the condenser in place, so it stays and gets back the set point and output that made the
// scenario solvable.
bool TQVRun::RestoreWorkingCase(bool keepCondenser, float setpoint, float mvar) {
  if (!working_) return false;
  if (keepCondenser && condenser_) {
    if (setpoint > 0) SetCondenserSetpoint(setpoint);
    condenser_->SetMvar(mvar);
  } else {
    RemoveCondenser();
    // Removing the condenser drops a snapshot that contains it, so the snapshot has to be tested a
    // second time.
    if (!working_) return false;
  }
  working_->Restore(false, true, true);
  O::setChkAreaInt(false);
  CheckIslands();
  return Solve();
}

// ---- Test buses ----

void TQVRun::SelectTestBuses(std::vector<TBus*>* testBuses, std::vector<TBus*>* nodes, bool keepSelection) {
  Log(LogText("KYS_Log_SelectingTestBuses"));
  // The selection is rebuilt from the saved one each time, so buses identified automatically for
  // one scenario do not carry over to the next.
  for (TBus* b : ps_.Buses()) b->SetSelected(false);
  for (TBus* b : ps_.RemovedBuses()) b->SetSelected(false);
  for (TBus* b : savedSelection_) b->SetSelected(true);
  if (!keepSelection && TQVOptions::IsAutoIDRequested()) AutoIdentify();
  if (!testBuses) return;
  // Keeps a bus from being studied twice. If bus 10 and the removed buses 11 and 12 it represents
  // are all selected, testBuses gets 10 once and nodes gets 11 and 12, which later receive copies
  // of its curve.
  std::set<TBus*> taken;
  for (TBus* b : ps_.Buses())
    if (b->GetSelected() && taken.insert(b).second) testBuses->push_back(b);
  for (TBus* b : ps_.RemovedBuses()) {
    if (!b->GetSelected()) continue;
    if (nodes) nodes->push_back(b);
    TBus* rep = b->GetRepresentativeBus();
    if (rep && rep != b && taken.insert(rep).second) testBuses->push_back(rep);
  }
}

// Ranks buses by the case as it stands, which is after the scenario was applied, so different
// scenarios can pick different buses.
void TQVRun::AutoIdentify() {
  const TLimitSet* group = ps_.FindLimitSetByName(TQVOptions::getqvAutoIDLimGroup());
  // An unknown limit group matches no bus, so nothing is added then.
  auto inGroup = [group](const TBus* b) { return group && b->GetEffectiveLimitSet() == group; };
  // First criterion: the n lowest voltages among connected buses that are not slack and that no
  // generator, transformer or shunt regulates.
  if (const int n = TQVOptions::getqvAutoIDBusV(); n > 0) {
    std::vector<std::pair<float, TBus*>> keys;
    for (TBus* b : ps_.Buses())
      if (inGroup(b) && b->IsConnected() && b->GetBusType() != KyBusTypeSlack && b->GetRegulatingGens().empty() &&
          b->GetRegulatingXFormers().empty() && b->GetRegulatingShunts().empty())
        keys.emplace_back(static_cast<float>(b->GetVoltPU()), b);
    // The stable sort leaves buses of equal voltage in case order, so the choice is repeatable.
    // With n = 2 and voltages 0.98, 0.95 and 0.97, the buses at 0.95 and 0.97 are selected.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keys.size() && i < static_cast<std::size_t>(n); ++i) keys[i].second->SetSelected(true);
  }
  // Second criterion: the m largest sizes of dV/dQ, whatever their sign; buses with exactly zero
  // are left out. A bus chosen by both criteria is simply selected, so the total can be below n +
  // m.
  if (const int m = TQVOptions::getqvAutoIDdVdQ(); m > 0) {
    std::vector<std::pair<double, TBus*>> keys;
    for (TBus* b : ps_.Buses())
      if (inGroup(b) && b->IsConnected())
        if (const double k = std::fabs(b->GetSelfdVdQ()); k != 0) keys.emplace_back(k, b);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < keys.size() && i < static_cast<std::size_t>(m); ++i) keys[i].second->SetSelected(true);
  }
}

// ---- The condenser ----

void TQVRun::InsertCondenser(TBus* bus, bool keep) {
  // Generators at the bus and those elsewhere that regulate it give up voltage control, so that
  // the condenser alone holds the voltage and its Mvar shows the full need.
  for (TGen* g : bus->Generators())
    if (g != condenser_) g->SetAVR(false);
  for (TGen* g : ps_.Gens())
    if (g != condenser_ && g->GetRegBus() == bus) g->SetAVR(false);
  if (keep && condenser_) {
    condenser_->SetAVR(true);
    return;
  }
  // There is one condenser at a time; the former one goes, and its bus gets its type back, before
  // a new one is added.
  if (condenser_) RemoveCondenser();
  // Read before the generator is added, as adding it can change the bus type.
  const std::int16_t type = bus->GetBusType();
  TGen* gen = bus->AddQVFictitiousGen();
  if (!gen) return;
  condenser_ = gen;
  condenserBus_ = bus;
  condenser_->SetRegBus(bus);
  condenser_->SetAVR(true);
  // Starting at the present voltage, the condenser does not ask for a jump in the first solution.
  condenser_->SetVoltSetpoint(static_cast<float>(bus->GetVoltPU()));
  // The slack bus stays the slack bus of its island.
  if (type == KyBusTypeSlack) bus->SetBusType(KyBusTypeSlack);
  ps_.SetTopologyChanged(true);
}

void TQVRun::RemoveCondenser() {
  if (!condenser_) return;
  TBus* bus = condenserBus_;
  // A snapshot taken with the condenser would name a generator that is gone.
  if (workingHoldsCondenser_) {
    working_.reset();
    workingHoldsCondenser_ = false;
  }
  ps_.DeleteGen(condenser_);
  condenser_ = nullptr;
  condenserBus_ = nullptr;
  // The type returns after the generator is gone, since the condenser's presence was the reason
  // for the changed type.
  if (bus) bus->SetBusType(savedBusType_);
}

void TQVRun::SetCondenserSetpoint(float value) {
  // Zero, negative and not-a-number values are ignored and the former set point stays.
  if (!condenser_ || !(value > 0)) return;
  condenser_->SetVoltSetpoint(value);
  // The solution does not change the voltage of a slack bus, so the target is written straight
  // into the bus, with its angle kept.
  if (condenserBus_ && condenserBus_->GetBusType() == KyBusTypeSlack) condenserBus_->SetVoltPolar(value, condenserBus_->GetAngleRad());
}

void TQVRun::SetRegulatingSetpoints(TBus* bus, float target) {
  // Generators still regulating this bus get the same target, because two set points for one bus
  // would work against each other.
  for (TGen* g : ps_.Gens())
    if (g->GetRegBus() == bus && (g == condenser_ || g->GetAVR())) g->SetVoltSetpoint(target);
  SetCondenserSetpoint(target);
}

// ---- Points ----

float TQVRun::ReserveTerm(float v) const {
  // Above v0 the result is the room to absorb, positive; at v0 and below it is the room to
  // produce, negative. With rUp 0.3, sUp 0.2 and a base of 100, v = 0.9 gives -(0.3 + 0.81 * 0.2)
  // = -0.462 per unit, or -46.2 Mvar.
  const double v2 = static_cast<double>(v) * v;
  const double q = v > v0_ ? rDown_ + v2 * sDown_ : -(rUp_ + v2 * sUp_);
  return static_cast<float>(q * GetSBase());
}

void TQVRun::RecordPoint(TBus* bus, TQVResultListContainer& curve, const std::vector<TBus*>& nodes, float target) {
  const double base = GetSBase();
  // The point carries the voltage that was solved, while the tracked limits below are recorded
  // under the target that was asked for.
  const auto v = static_cast<float>(bus->GetVoltPU());
  const float qSync = condenser_ ? static_cast<float>(condenser_->GetMvar() * base) : 0.0F;
  curve.AddPoint(true, qSync, static_cast<float>(BusQInjection(*bus) * base), v, ReserveTerm(v));
  TKyQVResultListContainerSet* set = Module().ResultSet.get();
  if (set) {
    // The bus's container, and those of the nodes it represents, belong to this scenario; RunBus
    // creates them before the first point is stored.
    if (TKyQVResultListContainer* c = set->FindContainer(scenario_->Contingency, bus)) c->StorePoint(false, v, v, v);
    for (TBus* node : nodes)
      if (node->GetRepresentativeBus() == bus)
        if (TKyQVResultListContainer* c = set->FindContainer(scenario_->Contingency, node)) c->StorePoint(false, v, v, v);
  }
  RecordTrackedValues(target);
}

// Steps the target toward one end of the range and records a point for each solution that holds
// it. It ends at the limit, on divergence, when the tolerance cannot be tightened further, or when
// the run is stopped.
void TQVRun::Pass(TBus* bus, TQVResultListContainer& curve, const std::vector<TBus*>& nodes, bool upward) {
  const float end = upward ? vMax_ : vMin_;
  while (std::fabs(end - target_) > 1e-5F && busStatus_ == 0 && !toleranceExhausted_ && Running() && !AbortPending()) {
    Pump(std::string(), bus, target_);
    if (!Running()) break;
    lastTarget_ = target_;
    if (upward) {
      target_ = target_ + vStep_;
      // The last step is shortened to land on the limit: from 1.095 with a step of 0.01 the target
      // is 1.1, not 1.105, for a limit of 1.1, and the loop then ends.
      if (target_ > vMax_) target_ = vMax_;
    } else {
      // Downward steps count from the solved voltage and not from the last target, which is why a
      // retry has to put the bus voltage back as well.
      target_ = static_cast<float>(bus->GetVoltPU()) - vStep_;
      if (target_ < vMin_) target_ = vMin_;
    }
    if (condenser_) condenser_->SetAVR(true);
    // Shunts that switched during a pass would share the work with the condenser. RunBus saved
    // their modes and restores them after both passes.
    bus->FixSwitchedShunts();
    SetRegulatingSetpoints(bus, target_);
    std::string text = "V = " + FormatRealStr(6, 4, condenser_ ? condenser_->GetVoltSetpoint() : target_) + " " +
                       LogText("KYS_Log_ComputingQForBus") + TrimCopy(bus->GetName());
    if (scenario_->Contingency) text += ", " + scenario_->Contingency->objectName() + " " + scenario_->Contingency->GetName();
    // Shown as it comes; the log counts the points of the curve in one line.
    if (display_) display_->ShowStatus(text);
    AddCountedMessageToLog(kQVPointKind, u"", UTF8ToWide(text), KyCountedLogDefaultColor);
    if (!Solve()) {
      // Divergence ends this pass without a point; the points found so far are kept.
      busStatus_ = 3;
    } else if (std::fabs(bus->GetVoltPU() - target_) * 100 > vStep_) {
      // The condenser did not hold the target: the same step again with a tighter tolerance.
      if (O::getConvergenceTol(0) <= 1e-6L * (1 + 1e-9L)) {
        toleranceExhausted_ = true;
      } else {
        SetTolerance(O::getConvergenceTol(0) / 10);
        // Going back to the former target makes the next turn of the loop compute this step again.
        target_ = lastTarget_;
        bus->SetVoltPolar(lastTarget_, bus->GetAngleRad());
      }
    } else {
      RecordPoint(bus, curve, nodes, target_);
    }
    if (AbortPending()) SetQVRunState(0, display_);
  }
}

// ---- Making an unsolved scenario solvable ----

bool TQVRun::MakeScenarioSolvable(TBus* bus) {
  // Looks for a condenser voltage at which the scenario solves. It starts from the voltage of the
  // reference case, tries the scenario there, then walks down to 0.001 and, failing that, up to a
  // ceiling. On success the condenser is left in place and is part of the working snapshot.
  RemoveCondenser();
  RestoreStartCase(nullptr);
  float v = static_cast<float>(bus->GetVoltPU());
  if (v < 0.001F) v = 0.001F;
  savedBusType_ = bus->GetBusType();
  InsertCondenser(bus, false);
  SetCondenserSetpoint(v);
  // Holds the reference case with the condenser in it. Every further try starts from it, since a
  // failed solution leaves voltages that would spoil the next.
  TSystemState snapshot(ps_, false);
  snapshot.Capture(false, false);
  const float vMin = 0.001F;
  bool ok = ApplyScenario();
  // A condenser cannot help at a bus that the scenario disconnects.
  if (!ok && !bus->IsConnected()) return false;
  if (!ok) {
    do {
      Pump(std::string(), bus, v);
      v -= vStep_;
      if (v < vMin) v = vMin;
      snapshot.Restore(false, true, true);
      SetCondenserSetpoint(v);
      ok = ApplyScenario();
      if (AbortPending()) SetQVRunState(0, display_);
    } while (!ok && v > vMin && Running());
  }
  if (!ok && Running()) {
    // The upward search begins again from the starting voltage, not from where the downward search
    // ended.
    snapshot.Restore(false, true, true);
    v = static_cast<float>(bus->GetVoltPU());
    // At least 1.2, or twenty steps above the start if that is higher: from 1.1 with a step of
    // 0.01 the ceiling is 1.3.
    const float ceiling = std::max(1.2F, v + 20 * vStep_);
    do {
      Pump(std::string(), bus, v);
      v += vStep_;
      if (v > ceiling) v = ceiling;
      snapshot.Restore(false, true, true);
      SetCondenserSetpoint(v);
      ok = ApplyScenario();
      if (AbortPending()) SetQVRunState(0, display_);
    } while (!ok && v < ceiling && Running());
  }
  return ok;
}

// ---- One bus ----

void TQVRun::FinishCurve(TBus* bus, TQVResultListContainer& curve, const std::vector<TBus*>& nodes) {
  // The vitals are computed before the copies are made, so that the curves of the represented
  // nodes carry them too.
  curve.ComputeVitals();
  // A curve whose pass ended in divergence still counts as traced; the mark is for curves that
  // could not be started.
  curve.SetDiverged(false);
  const bool save = TQVOptions::getqvSave();
  for (TBus* node : nodes) {
    if (node->GetRepresentativeBus() != bus) continue;
    TQVResultListContainer* copy = AddQVResult(*node, scenario_->Contingency);
    copy->Assign(curve);
    if (save) WriteCurveOutput(*copy);
  }
  // A plotted curve keeps its points even when they have been written out, and the nodes' copies
  // were assigned before the points can be freed.
  const bool plotted = display_ && TQVOptions::getqvPlot() && curve.AutoPlotQualifies();
  if (plotted) display_->PlotCurve(curve, settings_.PlotField, settings_.PlotLocation);
  // The points go only once their individual file holds them.
  if (save && WriteCurveOutput(curve) && !plotted) curve.FreePoints();
}

bool TQVRun::WriteCurveOutput(TQVResultListContainer& curve) {
  TQVModule& m = Module();
  // The question about an existing file is put once: a refusal is remembered for the rest of the
  // run, and consent opens the output, which ends the asking. Without a display the file is
  // replaced unasked.
  if (!m.Output && !outputDeclined_) {
    const std::string name = QVResultsFileName();
    std::error_code ec;
    outputDeclined_ = display_ && std::filesystem::exists(name, ec) && !display_->ConfirmReplaceFile(name);
  }
  if (!m.Output && !outputDeclined_) {
    // Opened with the first curve to be saved, so a run that traces none leaves an existing
    // results file alone.
    m.Output = TQVOutput{QVResultsFileName(), "QV analysis launched at " + NowText() + ".\r\n"};
  }
  if (m.Output)
    for (const std::string& line : QVCurveResultLines(curve)) m.Output->Text += line + "\r\n";
  // The individual file is written even when the common results file was declined.
  std::string dir, error;
  if (EnsureQVIndividualFilesDir(error, dir) && WriteQVIndividualFile(curve, dir, error)) return true;
  KyShowMessage(UTF8ToWide(error), false);
  return false;
}

void TQVRun::RunBus(TBus* bus, const std::vector<TBus*>& nodes, std::string& errorText, bool& scenarioError,
                    bool scenarioSolved) {
  TCtgRec* ctg = scenario_->Contingency;
  // These hold what MakeScenarioSolvable found. Restoring the working case needs them again before
  // each pass, or the scenario would be solved from another condenser setting.
  bool keepCondenser = false;
  float keptSetpoint = 1.0F, keptMvar = 0.0F;
  bool solvable = scenarioSolved;
  if (!scenarioSolved && TQVOptions::getQVMakeSolvable()) {
    solvable = MakeScenarioSolvable(bus);
    keepCondenser = true;
    if (condenser_) {
      keptSetpoint = condenser_->GetVoltSetpoint();
      keptMvar = condenser_->GetMvar();
    }
  }
  // An empty curve marked as diverged is stored for the bus and its nodes, so the results show
  // that it was tried.
  auto divergedCurve = [&]() {
    TQVResultListContainer* c = AddQVResult(*bus, ctg);
    c->SetDiverged(true);
    for (TBus* node : nodes)
      if (node->GetRepresentativeBus() == bus) AddQVResult(*node, ctg)->Assign(*c);
  };
  if (!solvable || !Running()) {
    divergedCurve();
    return;
  }
  Pump(std::string(), bus, 0);
  // An offset below zero means not given. With the bus at 1.02 and offsets of 0.1 and -1, the
  // minimum becomes 0.92 and the maximum comes from the options. This must precede LoadLimits,
  // which reads the limits set here.
  if (settings_.ApplyRelativeLimits && (settings_.RelMinOffset >= 0 || settings_.RelMaxOffset >= 0)) {
    const double v = bus->GetVoltPU();
    bus->SetQVConstraint(0, settings_.RelMinOffset >= 0 ? v - settings_.RelMinOffset : TQVOptions::getqvMinVolt());
    bus->SetQVConstraint(1, settings_.RelMaxOffset >= 0 ? settings_.RelMaxOffset + v : TQVOptions::getqvMaxVolt());
  }
  LoadLimits(bus);

  TQVResultListContainer& curve = *AddQVResult(*bus, ctg);
  if (TKyQVResultListContainerSet* set = Module().ResultSet.get()) {
    set->AddCurve(ctg, bus)->CreateResultObjects();
    for (TBus* node : nodes)
      if (node->GetRepresentativeBus() == bus) set->AddCurve(ctg, node)->CreateResultObjects();
  }
  Log(LogText("KYS_Log_RestoringWorkingCase"));
  const bool restored = RestoreWorkingCase(keepCondenser, keptSetpoint, keptMvar);
  // Taken after the working case is restored, so the limit is the scenario's own starting voltage
  // and the upward pass has nothing to do.
  if (settings_.UseInitialVAsVMax) vMax_ = static_cast<float>(bus->GetVoltPU());
  if (!restored) {
    errorText = MsgText("KYS_Msg_ThePowerFlowSolutionCanNotBeRestored");
    scenarioError = true;
    // Status 1 outlasts this bus: RunScenario skips the scenario's remaining buses, as there is no
    // working case for them to start from.
    busStatus_ = 1;
    curve.SetDiverged(true);
    for (TBus* node : nodes)
      if (node->GetRepresentativeBus() == bus) AddQVResult(*node, ctg)->Assign(curve);
    return;
  }
  Log(LogText("KYS_Log_Workingstaterestored"));
  Log(std::string());
  Log(LogText("KYS_Log_BeginningQVcurveforbusnumber") + std::to_string(bus->GetBusNum()) + " (" + bus->GetName() + ") ...");
  Status(LogText("KYS_Log_BeginningQVcurveforbus") + bus->GetName() + " (# " + std::to_string(bus->GetBusNum()) + ")");

  // Base quantities at the solved working case.
  const double base = GetSBase();
  v0_ = static_cast<float>(bus->GetVoltPU());
  const double qTot0 = BusQInjection(*bus);
  // The reserves must be summed before InsertCondenser switches the generators' voltage control
  // off, because only units that regulate count. A unit at 20 Mvar with limits -10 and 50 adds 30
  // each way; one beyond a limit adds 0 on that side.
  rUp_ = rDown_ = sUp_ = sDown_ = 0;
  for (const TGen* g : bus->Generators())
    if (g != condenser_ && g->IsOnline(false) && g->GetAVR()) {
      rUp_ += std::max<double>(g->GetMvarMax() - g->GetMvar(), 0.0);
      rDown_ += std::max<double>(g->GetMvar() - g->GetMvarMin(), 0.0);
    }
  for (const TSwitchedSHunt* s : bus->SwitchedShunts())
    if (s->GetStatus() && s->GetControlMode() != KySSModeFixed) {
      // Nominal values, taken at a voltage of 1 per unit; they are multiplied by the square of the
      // voltage wherever they are used.
      sUp_ += s->GetMaxMvar(false) - s->GetNominalMvar();
      sDown_ += s->GetNominalMvar() - s->GetMinMvar(false);
    }
  // When MakeScenarioSolvable left the condenser at this bus, the present type may already be its
  // doing, so the type saved there is kept.
  savedBusType_ = condenser_ && condenserBus_ == bus ? savedBusType_ : bus->GetBusType();

  const float qSync0 = condenser_ ? static_cast<float>(condenser_->GetMvar() * base) : 0.0F;
  const auto qTot0Mvar = static_cast<float>(qTot0 * base);
  // Three points share the starting voltage because the reserve changes sign there: minus the room
  // to produce, zero, then the room to absorb. The upward points follow on from the last, and
  // after ReversePoints the downward points follow on from the first.
  curve.AddPoint(true, qSync0, qTot0Mvar, v0_, static_cast<float>(-(rUp_ + v0_ * v0_ * sUp_) * base));
  curve.AddPoint(true, qSync0, qTot0Mvar, v0_, 0.0F);
  curve.AddPoint(true, qSync0, qTot0Mvar, v0_, static_cast<float>((rDown_ + v0_ * v0_ * sDown_) * base));
  if (TKyQVResultListContainerSet* set = Module().ResultSet.get()) {
    if (TKyQVResultListContainer* c = set->FindContainer(ctg, bus)) c->StorePoint(false, v0_, v0_, v0_);
    for (TBus* node : nodes)
      if (node->GetRepresentativeBus() == bus)
        if (TKyQVResultListContainer* c = set->FindContainer(ctg, node)) c->StorePoint(false, v0_, v0_, v0_);
  }
  RecordTrackedValues(v0_);
  curve.SetBaseValues(qSync0, qTot0Mvar, v0_, static_cast<float>(rUp_ * base), static_cast<float>(rDown_ * base),
                      static_cast<float>(sUp_ * base), static_cast<float>(sDown_ * base));

  InsertCondenser(bus, keepCondenser);
  // Saved before Pass fixes the shunts.
  savedShuntModes_ = bus->SaveSwitchedShuntModes();
  shuntBus_ = bus;

  // A disconnected bus gets the starting points alone.
  if (bus->IsConnected()) {
    // Upward.
    if (Running()) {
      target_ = v0_;
      if (target_ > vMax_) target_ = vMax_;
      Pass(bus, curve, nodes, true);
    }
    // Turns the curve so that it runs from the highest voltage down to the start, ready for the
    // downward points to be appended.
    curve.ReversePoints();
    if (condenser_) condenser_->SetAVR(true);
    if (RestoreWorkingCase(keepCondenser, keptSetpoint, keptMvar)) {
      // Divergence on the way up does not keep the downward pass from running.
      busStatus_ = 0;
    } else {
      errorText = MsgText("KYS_Msg_ThePowerFlowSolutionCanNotBeRestored");
      scenarioError = true;
      busStatus_ = 1;
    }
    // Downward (a target the condenser could not hold upward skips it too).
    if (busStatus_ == 0 && Running()) {
      InsertCondenser(bus, keepCondenser);
      // The downward pass starts again from the restored case, not from where the upward pass
      // ended.
      target_ = static_cast<float>(bus->GetVoltPU());
      if (target_ > vMax_) {
        target_ = vMax_;
        // Steps down are counted from the bus voltage, so it must be moved along with the target:
        // starting at 1.12 with a limit of 1.10 and a step of 0.01, the first solution is for
        // 1.09.
        bus->SetVoltPolar(vMax_, bus->GetAngleRad());
      }
      Pass(bus, curve, nodes, false);
    }
  }
  if (shuntBus_) {
    shuntBus_->RestoreSwitchedShuntModes(savedShuntModes_);
    shuntBus_ = nullptr;
  }
  // Status 1 leaves no usable curve, whereas a pass that diverged is finished with the points it
  // has.
  if (busStatus_ != 1) FinishCurve(bus, curve, nodes);
}

// ---- One scenario ----

void TQVRun::RunScenario(std::string& errorText) {
  const bool isBase = scenario_->Contingency == nullptr;
  // The base case runs unless the options skip it, and a contingency runs when the options ask for
  // contingencies.
  if (!((isBase && !TQVOptions::getQVSkipBaseCase()) || (!isBase && TQVOptions::getqvDoCTGs()))) return;
  bool scenarioError = false;
  std::vector<TBus*> testBuses, nodes;
  try {
    const bool solved = ApplyScenario();
    // Follows ApplyScenario because the automatic identification ranks the buses by the scenario's
    // voltages and sensitivities.
    SelectTestBuses(&testBuses, &nodes, false);
    // Read after the scenario was applied, since its option texts may have changed it. Each bus
    // starts from this value, whatever the passes of the one before tightened it to.
    const long double scenarioTolerance = O::getConvergenceTol(0);
    for (TBus* bus : testBuses) {
      SetTolerance(scenarioTolerance);
      if (busStatus_ != 1) busStatus_ = 0;
      toleranceExhausted_ = false;
      if (AbortPending()) SetQVRunState(0, display_);
      // A stop or an unrestored working case skips the remaining buses one by one, so the clean-up
      // below still runs.
      if (!Running() || busStatus_ != 0) continue;
      {
        // The control messages of the curve's many solutions: one counted line per kind.
        const TKyCountedLogScope counted(GetSolutionLogLevel() > 2);
        RunBus(bus, nodes, errorText, scenarioError, solved);
      }
      if (TQVResultListContainer* curve = FindQVResult(*bus, scenario_->Contingency)) runCurves_.push_back(curve);
      if (progress_) progress_->Step(++curvesDone_);
      if (display_ && Running()) display_->RefreshResults();
    }
    // Comes before RestoreStartCase, which is called without a bus and then removes no condenser
    // itself.
    RemoveCondenser();
    if (scenarioError) succeeded_ = false;
  } catch (...) {
    // The monitoring gathered so far is still shown and written before the exception goes on; the
    // case itself is put back by the destructor.
    if (display_ && Running()) display_->RefreshResults();
    WriteExtraMonitoringFile();
    throw;
  }
  if (display_ && Running()) display_->RefreshResults();
  WriteExtraMonitoringFile();
  RestoreStartCase(nullptr);
}

// ---- Extra monitoring and tracked limits ----

void TQVRun::WriteExtraMonitoringFile() {
  TKyQVResultListContainerSet* set = Module().ResultSet.get();
  // Files are written only when the options ask for them.
  if (!set || !TQVOptions::getqvSave()) return;
  std::string error;
  TPVReportFormat f;
  f.Width = 9;
  f.Transposed = false;
  f.CommaSeparated = true;
  f.SingleHeader = true;
  f.CellWidth = 50;
  f.Decimals = 4;
  // A file that could not be written fails the run as its results file does.
  if (!WritePVResultsFile(*set, QVExtraMonitoringFileName(), f, error) && Module().OutputError.empty())
    Module().OutputError = MsgText("KYS_Msg_Anerroroccurredwhiletryingtowritetotheoutputfile") +
                           QVExtraMonitoringFileName() + ". " + error;
}

void TQVRun::StartLimitTracking() {
  // The tracked-limit grids size their state columns by this list, so points of an earlier run
  // must not remain in it.
  QVRunParameters().clear();
  std::array<bool, 5> on{};
  std::array<std::string, 5> filters;
  for (std::size_t k = 0; k < on.size(); ++k) {
    on[k] = TQVOptions::getQVTrackLimitsFlag(static_cast<int>(2 * k));
    filters[k] = TQVOptions::getQVTrackLimitsFilter(static_cast<int>(2 * k + 1));
  }
  tracks_.Prepare(ps_, on, filters);
}

void TQVRun::RecordTrackedValues(float v) {
  if (!tracks_.Any()) return;
  // One entry goes in for each recorded state, so that column and state share a position; with no
  // tracking the list stays empty.
  QVRunParameters().push_back(v);
  tracks_.Record(ps_, v, condenser_);
}

// ---- The run ----

bool TQVRun::Run(const std::vector<TQVScenario>& scenarios, std::string& errorText) {
  TQVModule& m = Module();
  m.SolveCount = 0;
  // From here on the destructor has something to put back, so this is set before the first change
  // to the case.
  started_ = true;
  // OPENCBS actions are expanded for the run (an expanded case only) and removed after it.
  if (ps_.GetConsolidationState() == 0 && ps_.HasCTGSet() && CTGsHaveOpenCBS(ps_)) expansion_.emplace(ps_, false);
  // Follows the expansion, which is made only while the case is not consolidated.
  consolidationLevel_ = ps_.BeginTopologyConsolidation(4, false, O::getSEOUseConsolidation());
  savedSolution_ = O::Values();
  savedPenaltyFactors_ = O::getIncludePenaltyFactors();
  savedShowBlackouts_ = TTesEnvironmentOptions::getShowBlackouts();
  savedTolerance_ = O::getConvergenceTol(0);
  // Collected after consolidation, so selected buses that were merged away are found among the
  // removed ones.
  for (TBus* b : ps_.Buses())
    if (b->GetSelected()) userSelection_.push_back(b);
  for (TBus* b : ps_.RemovedBuses())
    if (b->GetSelected()) userSelection_.push_back(b);
  SetQVRunState(1, display_);
  TTesEnvironmentOptions::setShowBlackouts(true);
  StartLimitTracking();

  Log(LogText("KYS_Log_Solvingthebasecase"));
  // A plain return is enough here: the destructor restores the case, options and selection.
  if (!RestoreStartCase(nullptr)) {
    errorText = MsgText("KYS_Msg_PreContingencyBaseCaseCouldNotBeSolved");
    return false;
  }
  if (!settings_.ContinueUnsolved) Log(LogText("KYS_Log_Basecasesolvedsuccessfully"));
  savedSelection_ = userSelection_;
  for (TBus* b : ps_.Buses())
    if (b->GetSelected()) b->FreeQVResults();
  // With null lists this only re-establishes the saved selection, without automatic
  // identification.
  SelectTestBuses(nullptr, nullptr, true);
  m.ResultSet = std::make_unique<TKyQVResultListContainerSet>(&ps_);
  m.ResultSet->BuildMonitoredElements(ps_);

  // Without a list the base case is still studied.
  const std::vector<TQVScenario> baseOnly(1);
  const std::vector<TQVScenario>& list = scenarios.empty() ? baseOnly : scenarios;
  // An unsolved base case limits the run to the first scenario, which in the list from
  // BuildQVScenarioList is the base case.
  const std::size_t count = settings_.ContinueUnsolved ? 1 : list.size();
  int selected = 0;
  for (TBus* b : ps_.Buses())
    if (b->GetSelected()) ++selected;
  // An estimate made before the scenarios choose their buses: 3 scenarios and 4 selected buses
  // announce 12 curves.
  progress_.emplace(u"QV analysis curves", static_cast<int>(count) * selected);
  for (std::size_t i = 0; i < count; ++i) {
    scenario_ = &list[i];
    RunScenario(errorText);
  }
  scenario_ = nullptr;
  LogSummary();
  return succeeded_;
}

void TQVRun::LogSummary() const {
  // One line for the run: the curves traced, those that diverged, and the curve with the
  // least reactive margin (its lowest Q, with the voltage there).
  int diverged = 0;
  const TQVResultListContainer* least = nullptr;
  float leastQ = 0;
  for (const TQVResultListContainer* curve : runCurves_) {
    // Diverged curves are counted but not compared, as their vitals were never computed.
    if (curve->Diverged()) {
      ++diverged;
      continue;
    }
    bool missing = false;
    const float q = curve->GetVital(qvfield::Qmin, missing);
    if (missing || curve->PointCount() == 0) continue;
    if (!least || q < leastQ) {
      least = curve;
      leastQ = q;
    }
  }
  std::string line = "QV analysis: " + std::to_string(runCurves_.size()) +
                     (runCurves_.size() == 1 ? " curve, " : " curves, ") + std::to_string(diverged) + " diverged";
  if (least)
    line += "; least reactive margin: bus " + std::to_string(least->Bus()->GetBusNum()) + " in " +
            least->GetCaseName() + " (Qmin " + TrimCopy(least->FieldText(qvfield::Qmin, 0, 0, 2)) + " at " +
            TrimCopy(least->FieldText(qvfield::VQmin, 0, 0, 4)) + " pu, " + std::to_string(least->PointCount()) +
            " points)";
  Log(line);
}

void TQVRun::WrapUp() {
  // Runs once, and does nothing for an object whose Run was never called.
  if (wrapped_ || !started_) return;
  wrapped_ = true;
  // Whatever happened: no condenser, the reference state, the options and the selection as
  // before.
  if (shuntBus_) shuntBus_->RestoreSwitchedShuntModes(savedShuntModes_);
  shuntBus_ = nullptr;
  // The condenser goes before the reference state is restored, because that state was captured
  // without it.
  RemoveCondenser();
  working_.reset();
  reference_.Restore(false, true, true);
  CheckIslands();
  TTesEnvironmentOptions::setShowBlackouts(savedShowBlackouts_);
  SetSolutionOptionValues(savedSolution_);
  SetTolerance(savedTolerance_);
  O::setIncludePenaltyFactors(savedPenaltyFactors_);
  for (TBus* b : ps_.Buses()) b->SetSelected(false);
  for (TBus* b : ps_.RemovedBuses()) b->SetSelected(false);
  // The selection is put back while the case is still consolidated, the condition under which it
  // was collected.
  for (TBus* b : userSelection_) b->SetSelected(true);
  // Closes the output, so a failed write is recorded during this call.
  SetQVRunState(0, display_);
  if (consolidationLevel_ > 0) ps_.EndTopologyConsolidation(consolidationLevel_, true);
  consolidationLevel_ = 0;
}

}  // namespace

// ---- Entries ----

bool RunQVScenarios(TPowerSystem& ps, TQVDisplay* display, const TQVRunSettings& settings,
                    const std::vector<TQVScenario>& scenarios, TSystemState& referenceState, std::string& errorText) {
  // The run object is destroyed before this function returns, so by then the case is restored, the
  // output file is written and the caller can read OutputError.
  TQVRun run(ps, display, settings, referenceState);
  return run.Run(scenarios, errorText);
}

std::vector<TQVScenario> BuildQVScenarioList(TPowerSystem& ps) {
  // The first entry, with no contingency, stands for the base case. Contingencies marked to be
  // skipped are left out: of three records with one skipped, the list has three entries.
  std::vector<TQVScenario> list(1);
  if (TQVOptions::getqvDoCTGs() && ps.HasCTGSet())
    for (const auto& r : ps.CTGSet().Records())
      if (!r->GetSkip()) list.push_back(TQVScenario{r.get(), 0, nullptr});
  return list;
}

// Returns an empty text on success and the reason otherwise. A call made while a run is going on
// asks that run to stop and also returns empty.
std::string RunQVAnalysis(TPowerSystem& ps, TQVDisplay* display, bool continueIfBaseUnsolved) {
  TQVModule& m = Module();
  if (O::getDCPFMode()) {
    const std::string text = LogText("KYS_Log_CannotRunQVAnalysisInDCMode");
    Log(text);
    if (display) display->ShowStatus(text);
    return text;
  }
  if (m.RunState == 1) {
    StopQVRun();
    return {};
  }
  if (TQVOptions::getqvDoCTGs() && ps.HasCTGSet() && !CheckPostContingencyAuxFiles(ps)) {
    const std::string text = LogText("KYS_Log_AtLeastOnePostCTGAuxFileDoesNotExist");
    Log(text);
    if (display) display->ShowStatus(text);
    return text;
  }
  std::string errorText;
  const TTesSolutionDefaults saved = O::Values();
  // Captured before consolidation and before the first solution, so it gives back the case exactly
  // as the caller had it; the reference taken further down is the state the scenarios start from.
  TSystemState initial(ps, false);
  initial.Capture(false, false);
  const int level = ps.BeginTopologyConsolidation(5, false, O::getSEOUseConsolidation());
  // The wrap-up on every way out: the case as it was before the run, the options too.
  struct TWrapUp {
    // The references name locals declared earlier, which are destroyed later, so they are still
    // valid when this destructor runs. Consolidation ends last, after the state and islands are
    // back.
    TPowerSystem& Case;
    TSystemState& Initial;
    const TTesSolutionDefaults& Saved;
    int Level;
    ~TWrapUp() {
      Initial.Restore(false, true, true);
      if (Case.ValidateIslandSlacks()) Case.DetermineIslands(true, true);
      SetSolutionOptionValues(Saved);
      if (Level > 0) Case.EndTopologyConsolidation(Level, true);
    }
  } wrapUp{ps, initial, saved, level};

  // The tool's own solution options are laid over the user's. TQVRun saves these combined values
  // as its starting options, so they hold between scenarios too, and the wrap-up puts the user's
  // back.
  TTesSolutionDefaults values = O::Values();
  PutSolutionOptionTexts(values, StringClass::SplitQuoted(TrimCopy(TQVOptions::getSolutionOptionNames()), " ", '"'),
                         StringClass::SplitQuoted(TrimCopy(TQVOptions::getSolutionOptionValues()), " ", '"'));
  values.MinVoltSLoad = 0;
  values.MinVoltILoad = 0;
  SetSolutionOptionValues(values);
  bool changed = false;
  SolvePowerFlow(O::getSolutionMethod(), ps, changed, false, KyCallerQV, false, true, -1);
  bool continueUnsolved = false;
  if (ps.GetSolutionStatus() != KySolutionSolved) {
    if (display)
      continueUnsolved = display->AskContinueUnsolved(
          MsgText("KYS_Msg_TheprecontingencybasecasecouldnotbesolvedThustheQV:1") +
          MsgText("KYS_Msg_TheprecontingencybasecasecouldnotbesolvedThustheQV:2") + "\r\n" +
          MsgText("KYS_Msg_TheprecontingencybasecasecouldnotbesolvedThustheQV:3"));
    else
      continueUnsolved = continueIfBaseUnsolved;
    // Going on from an unsolved case needs the user's consent or, without a display, the caller's
    // flag.
    if (!continueUnsolved) return MsgText("KYS_Msg_PreContingencyBaseCaseCouldNotBeSolved");
  }
  // The display's entries become the options here. The file names, the scenario list and the
  // settings are read from the options afterwards, so this must stay ahead of them.
  if (display) {
    std::string reason;
    if (!display->ValidateAndStoreOptions(reason)) {
      display->ShowError(reason + "\r\n" + MsgText("KYS_Msg_Youmustfixthisproblembeforeyoucancontinue:1") +
                         MsgText("KYS_Msg_Youmustfixthisproblembeforeyoucancontinue:2"));
      return reason;
    }
  } else if (TQVOptions::getqvSave() && TrimCopy(TQVOptions::getQVOutputFileName()).empty()) {
    return MsgText("KYS_Msg_YouHaveSpecifiedTheNameOfTheOutputFile");
  }
  // The results go into a folder that exists: a run makes no folders but its own.
  if (TQVOptions::getqvSave()) {
    const std::filesystem::path folder = std::filesystem::path(QVResultsFileName()).parent_path();
    std::error_code ec;
    // A bare file name has no folder part and passes, as it goes into the current folder.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
      return "The folder \"" + folder.string() + "\" of the QV results file \"" + QVResultsFileName() +
             "\" does not exist; nothing was run.";
  }
  // What a run that fails to write its results leaves: only what was there before it.
  std::error_code ec;
  // Noted before the run, so that the clean-up after a failed write can tell this run's files from
  // older ones.
  const std::string pointsFolder = QVIndividualFilesDir();
  const bool pointsFolderBefore = std::filesystem::is_directory(pointsFolder, ec);
  const std::string extraFile = QVExtraMonitoringFileName();
  const bool extraFileBefore = std::filesystem::exists(extraFile, ec);
  const std::vector<TQVScenario> scenarios = BuildQVScenarioList(ps);
  TSystemState reference(ps, false);
  reference.Capture(false, false);
  TQVRunSettings settings;
  settings.UseInitialVAsVMax = TQVOptions::getQVUseInitialVAsVMax();
  settings.ContinueUnsolved = continueUnsolved;
  switch (TQVOptions::getQVPlotQAsQSync()) {
    case 1: settings.PlotField = 1145; settings.PlotLocation = 0; break;
    case 2: settings.PlotField = 1145; settings.PlotLocation = 1; break;
    case 3: settings.PlotField = 2962; settings.PlotLocation = 0; break;
    default: settings.PlotField = 15; settings.PlotLocation = 0; break;
  }
  // The module outlives a run, so an error from an earlier one would otherwise fail this one.
  m.OutputError.clear();
  try {
    std::string runError;
    if (!RunQVScenarios(ps, display, settings, scenarios, reference, runError)) errorText = runError;
    // Results that could not be written fail the run, and what it made for them goes.
    if (errorText.empty()) errorText = m.OutputError;
    if (!m.OutputError.empty() && TQVOptions::getqvSave()) {
      // Folder and file are removed only if they were not there before the run; earlier results in
      // them stay.
      if (!pointsFolderBefore) std::filesystem::remove_all(pointsFolder, ec);
      if (!extraFileBefore) std::filesystem::remove(extraFile, ec);
    }
  } catch (const std::exception& e) {
    // By the time an exception is caught here, the run object is gone and has restored the case.
    if (display)
      display->ShowError(MsgText("KYS_Msg_QVanalysiscannotbeperformedbecausethefollowingerro:1") +
                         MsgText("KYS_Msg_QVanalysiscannotbeperformedbecausethefollowingerro:2") + "\r\n\t" + e.what());
    errorText = MsgText("KYS_Msg_QVAnalysisError") + e.what();
  }
  if (display) display->RefreshResults();
  return errorText;
}

bool IsQVRunning() { return Module().RunState == 1; }

// Merely lowers the flag. The run notices at its next check, then closes its output and puts the
// case back by itself.
void StopQVRun() { Module().RunState = 0; }

void SetQVProgressHook(TQVProgressHook hook) { Module().Hook = std::move(hook); }

int QVSolveCount() { return Module().SolveCount; }

// The module keeps ownership; the pointer is good until FreeQVResultSet or until the next run
// replaces the set.
TKyQVResultListContainerSet* QVResultSet() { return Module().ResultSet.get(); }

void FreeQVResultSet() { Module().ResultSet.reset(); }

// ---- Files ----

std::string QVResultsFileName() {
  // A name in the options is used as it stands. Otherwise the name is put together: folder "out",
  // prefix "a_" and extension ".csv" give "out/a_qvOutput.csv".
  const std::string name = TrimCopy(TQVOptions::getQVOutputFileName());
  if (!name.empty()) return name;
  return DirWithSeparator(TQVOptions::getqvOutputDir()) + TQVOptions::getqvFilePrefix() + "qvOutput" +
         TQVOptions::getqvFileExt();
}

std::string QVExtraMonitoringFileName() {
  const std::string name = TrimCopy(TQVOptions::getQVOutputFileName());
  if (name.empty()) return "ExtraMonitoring.csv";
  const std::filesystem::path p(name);
  // "res/run.txt" gives "res/run_ExtraMonitoring.txt", beside the results file and with its
  // extension.
  return (p.parent_path() / (p.stem().string() + "_ExtraMonitoring" + p.extension().string())).string();
}

std::string QVIndividualFilesDir() {
  const std::string name = TrimCopy(TQVOptions::getQVOutputFileName());
  std::string dir;
  std::string stem;
  if (!name.empty()) {
    const std::filesystem::path p(name);
    dir = p.parent_path().string();
    stem = p.stem().string();
  } else {
    dir = TQVOptions::getqvOutputDir();
  }
  // With neither a file name nor an output folder, the current folder is used. A results file
  // "res/run.txt" gives "res/run_QV_INDIVIDUAL_FILES_OUTPUT_DIR/", so runs with different file
  // names keep their curves apart.
  if (dir.empty()) dir = std::filesystem::current_path().string();
  return DirWithSeparator(dir) + stem + "_QV_INDIVIDUAL_FILES_OUTPUT_DIR/";
}

bool EnsureQVIndividualFilesDir(std::string& errorText, std::string& dir) {
  dir = QVIndividualFilesDir();
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  // Only the run's own folder is made: one beside a results file whose folder is missing is
  // no place for it.
  std::filesystem::create_directory(dir, ec);
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  errorText = "Cannot create the temporary output file directory \"" + dir + ".\"";
  return false;
}

// ---- Selection ----

std::string SelectSingleBusPerSuperBus(TPowerSystem& ps, IKyLogSink* log) {
  // The selection can be changed on the full topology only; in a consolidated case the request is
  // refused with the text returned.
  if (ps.GetConsolidationState() != 0 || ps.GetConsolidationLevel() > 0) {
    const std::string text = LogText("KYS_Log_CaseCannotBeConsolidatedWhenModifyingQVCurveSelection");
    if (log) log->AddLineEx(UTF8ToWide(text), 0x0000FF, -1, false);
    return text;
  }
  ps.DetermineTopologyGroups(false, true);
  TPNodeMonitorObjectList monitors(false);
  std::map<std::uint32_t, TBus*> primaries;
  // Clears a selected bus and notes its representative under the representative's number, so
  // several buses of one group leave a single entry.
  auto visit = [&](TBus* bus) {
    if (!bus->GetSelected()) return;
    bus->SetSelected(false);
    TBus* rep = bus->GetRepresentativeBus() ? bus->GetRepresentativeBus() : bus;
    const auto key = static_cast<std::uint32_t>(rep->GetBusNum());
    monitors.FindOrAdd(key);
    primaries[key] = rep;
  };
  for (TBus* bus : ps.Buses()) visit(bus);
  for (TBus* bus : ps.RemovedBuses()) visit(bus);
  // Selecting waits until both walks are over, because a representative selected earlier could
  // still be visited and cleared. With 5 and 6 selected and 4 representing both, 4 alone ends up
  // selected.
  for (int i = 0; i < monitors.Count(); ++i) primaries[monitors.At(i)->Key]->SetSelected(true);
  return {};
}

}  // namespace ky
