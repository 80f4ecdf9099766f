/*
 * Raises a power transfer from a source to a sink injection group step by step and records how the
 * base case and the contingency scenarios respond. Run checks the input, saves the case and
 * options, solves the base case and then loops: StepUp finds the next level that solves,
 * ProcessScenarios handles the scenarios there, and the committed level becomes lastSolvedState_,
 * from which the next step starts. StepUp cuts a failing step down to the minimum, after which
 * RefineNose closes in on the nose. TPVRunGuard undoes the run's changes on the way out. Shifts
 * and steps are per unit and become MW when multiplied by GetSBase().
 */
#include "analysis/pv/PVCurveCalculator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <sstream>

#include "analysis/contingency/CTGApplyAndSolve.h"
#include "analysis/pv/ControlLocks.h"
#include "analysis/pv/PVStatus.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/SystemState.h"
#include "case/contingency/CTGApply.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"
#include "options/CTGOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/PVOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"
#include "ui/ProgressLog.h"

namespace ky {

using O = TTesSolutionOptions;

// What a run changes outside its results, taken before it changes anything: the case, the
// solution options (the whole record) and the environment's ShowBlackouts.
struct TKyPVCurveCalculator::TSaved {
  // RestoreInitialState uses this without a null check, so code that creates a TSaved must fill it
  // at once, as Run and SetCurrentAsInitial do.
  std::unique_ptr<TSystemState> State;
  TTesSolutionDefaults Options;
  bool ShowBlackouts = false;
};

// Puts the options back on every way out of a run, and the case too unless the run ended
// without an error: then the case stays at the last solved nominal level.
class TPVRunGuard {
 public:
  explicit TPVRunGuard(TKyPVCurveCalculator& calculator) : c_(calculator) {}
  ~TPVRunGuard() {
    c_.running_ = false;
    c_.reverseInProgress_ = false;
    c_.previousState_.reset();
    c_.fastMonitoring_.reset();
    // Reaching the nose does not count as a failure here, so such a run also leaves the case at
    // its last solved level.
    if (!c_.RunFailed(c_.status_) && c_.lastSolvedState_) {
      // (As it was solved: a solution now would move the controls the run held.)
      c_.RestoreAndSolve(c_.lastSolvedState_.get(), false, false);
      // Set after the state, because restoring a state brings back the options it was captured
      // with, here the ones the run worked with.
      SetSolutionOptionValues(c_.saved_->Options);
      TTesEnvironmentOptions::setShowBlackouts(c_.saved_->ShowBlackouts);
    } else {
      c_.RestoreInitialState();
    }
    // Ended after the case is back in place; the level is then zeroed so that it cannot be ended
    // twice.
    if (c_.consolidationLevel_ > 0) c_.case_->EndTopologyConsolidation(c_.consolidationLevel_, true);
    c_.consolidationLevel_ = 0;
  }
  TPVRunGuard(const TPVRunGuard&) = delete;
  TPVRunGuard& operator=(const TPVRunGuard&) = delete;

 private:
  TKyPVCurveCalculator& c_;
};

namespace {

std::string NowText() { return StudyTimeStamp(); }

std::string Msg(const char* key) { return WideToUTF8(GetMsgText("PVCurveCalculatorClass", key)); }

std::int64_t StepUnits(double delta, double base) {
  return static_cast<std::int64_t>(delta * 10.0 * base * base);
}

}  // namespace

TKyPVCurveCalculator::TKyPVCurveCalculator(std::string name, TPowerSystem* ps)
    : name_(std::move(name)), case_(ps), status_(ps ? KyPVSuccess : KyPVNoCase), stepSize_(TPVOptions::getPVCIniStep()) {
  // Creating a calculator changes a shared PV option: the enforcement of generator MW limits
  // starts from the solution option's present value.
  TPVOptions::setPVCEnforceGenMWLimits(O::getEnforceGenMWLimits());
}

// Defaulted here rather than in the header because the unique_ptr to TSaved needs the complete
// type, which only this file defines.
TKyPVCurveCalculator::~TKyPVCurveCalculator() = default;

void TKyPVCurveCalculator::Note(const std::string& text) {
  activity_.push_back(text);
  // The name is taken only while the log is closed, so a change of the PV options during a run
  // does not move the log to another file.
  if (!activityLog_.IsOpen()) activityLog_.SetFileName(GetActivityLogFileName());
  activityLog_.Add(text);
  // The run's log when the caller gave one (a script's), else the program's message log.
  if (IKyLogSink* sink = log_ ? log_ : GetKyLogSink()) sink->AddLine(UTF8ToWide(text), true);
  if (display_) display_->ShowStatus(text);
}

void TKyPVCurveCalculator::NoteScenario(const TKyCountedKind& kind, const std::string& scenario,
                                        const std::string& text) {
  // Counted, the lines go to the program's message log as every counted line does (the
  // activity log keeps each).
  if (!CountedLogCollecting()) {
    Note(text);
    return;
  }
  activity_.push_back(text);
  if (!activityLog_.IsOpen()) activityLog_.SetFileName(GetActivityLogFileName());
  activityLog_.Add(text);
  AddCountedMessageToLog(kind, UTF8ToWide(scenario), UTF8ToWide(text), KyCountedLogDefaultColor);
  if (display_) display_->ShowStatus(text);
}

void TKyPVCurveCalculator::NoteRunSummary(std::uint8_t status) {
  if (!results_) return;
  const TKyPVResultListContainer* base = results_->BaseCase();
  // Without a base case container the summary still comes out, with 0 points.
  const int points = base ? base->PointCount() : 0;
  std::ostringstream line;
  line.setf(std::ios::fixed);
  line.precision(2);
  line << "PV analysis: " << points << (points == 1 ? " point" : " points") << " on the base case curve";
  if (points > 0) {
    // The nominal column is kept ascending in the base case: its last point is the highest
    // transfer, the nose where the power flow failed there, else where the run stopped.
    const int last = points - 1;
    // (+ 0.0: a zero that came out negative is written as 0.)
    const auto mw = [&](int column) { return static_cast<double>(base->PointValue(column, last)) + 0.0; };
    line << (reachedNose_ ? ", nose at " : ", last point at ") << mw(KyPVColNominal) << " MW nominal transfer (export "
         << mw(KyPVColExport) << " MW, import " << mw(KyPVColImport) << " MW)";
  }
  if (points > 0 && noseLowBus_)
    line << ", lowest voltage " << FormatRealWithDecimalsDot(0, 4, noseLowVolt_) << " pu at bus "
         << noseLowBus_->GetBusNum();
  if (reachedNose_)
    line << "; stopped by: power flow failed (the nose)";
  else {
    line << "; stopped by: " << PVCStatusText(status);
    if (base && base->IsCritical()) line << " (" << base->Critical()->ReasonText() << ")";
  }
  const int scenarios = results_->Count() - (base ? 1 : 0);
  if (scenarios > 0) {
    // The two counts are independent: a critical scenario that has curve points is counted in
    // both, so they need not add up to the number of scenarios.
    int critical = 0, withPoints = 0;
    for (int i = 0; i < results_->Count(); ++i) {
      const TKyPVResultListContainer* c = results_->Container(i);
      if (c == base) continue;
      if (c->IsCritical()) ++critical;
      if (c->PointCount() > 0) ++withPoints;
    }
    line << "; " << scenarios << " contingency scenarios, " << withPoints << " with curve points, " << critical
         << " critical";
  }
  Note(line.str());
}

// An error status is no failed run once the nose was reached, as a power flow that stops solving
// is then the expected end of the curve.
bool TKyPVCurveCalculator::RunFailed(int status) const { return PVCStatusIsError(status) && !reachedNose_; }

// A refusal text has priority over the status. KyPVBaseNotSolved is worded as the nose when the
// nose was reached, though the status itself stays unchanged.
std::string TKyPVCurveCalculator::RunEndText(int status) const {
  if (!refusal_.empty()) return refusal_;
  return PVCStatusText(reachedNose_ && status == KyPVBaseNotSolved ? KyPVNoseReached : status);
}

// Hands the caller's callback the present level in MW (a shift of 1.5 on a base of 100 is 150 MW).
// A callback that returns false ends the run, and the result tells the loop to leave; without a
// callback the run goes on.
bool TKyPVCurveCalculator::Report(const std::string& scenario) {
  if (!progress_) return true;
  TPVProgress p;
  p.NominalShiftMW = nominalShift_ * GetSBase();
  p.StepMW = stepSize_ * GetSBase();
  p.Scenario = scenario;
  if (progress_(p)) return true;
  AbortRun();
  return false;
}

bool TKyPVCurveCalculator::StopRequested() const {
  return !running_ || TPowerSystem::IsScriptAbortRequested(6);
}

// Clearing running_ is what stops the loops. The status set here is overwritten when Run returns,
// so Run also sets KyPVAborted in its own status.
void TKyPVCurveCalculator::AbortRun() {
  EndRun();
  status_ = KyPVAborted;
}

void TKyPVCurveCalculator::EndRun() { running_ = false; }

// Asking can change status_: ShouldStop replaces a success by the reason for stopping, and that
// reason is written back.
bool TKyPVCurveCalculator::IsRunOver() {
  std::uint8_t s = status_;
  const bool over = ShouldStop(s);
  status_ = s;
  return over;
}

int TKyPVCurveCalculator::CountLimitingCases() const {
  return results_ ? results_->CountCriticalScenarios(TPVOptions::getPVCStopWhenInadequate()) : 0;
}

void TKyPVCurveCalculator::ClearActivityLog() {
  activity_.clear();
  activityLog_.Clear();
}

void TKyPVCurveCalculator::ResetStepSize() { stepSize_ = TPVOptions::getPVCIniStep(); }

// The results object is kept and only emptied, so pointers to it stay valid, while the containers'
// contents are gone.
void TKyPVCurveCalculator::ClearResults() {
  if (results_) results_->Clear();
  markers_.clear();
  ClearTrackedLimits();
}

void TKyPVCurveCalculator::RestoreInitialState() {
  // Nothing was saved before a first run: the options stay as they are.
  if (!saved_) return;
  saved_->State->Restore(false, true, true);
  SetSolutionOptionValues(saved_->Options);
  TTesEnvironmentOptions::setShowBlackouts(saved_->ShowBlackouts);
  // The transfer went away with the restored case, so the shift has to return to zero with it.
  nominalShift_ = 0;
}

// Refused during a run, which moves lastSolvedState_ and the case itself. The state is restored
// even when the solution then fails; the return value tells only whether it solved.
bool TKyPVCurveCalculator::RestoreLastSolvedState() {
  if (!lastSolvedState_ || running_) return false;
  const bool solved = RestoreAndSolve(lastSolvedState_.get(), true, false) == KyPVSuccess;
  Note(Msg(solved ? "KYS_Msg_LastSolvedReferenceWasRestoredAndSolved" : "KYS_Msg_LastSolvedReferenceWasRestoredButCouldNot"));
  return solved;
}

void TKyPVCurveCalculator::SetCurrentAsInitial() {
  if (!case_ || running_) return;
  // The options are taken only when nothing was saved yet. A later call replaces the state alone,
  // and RestoreInitialState goes on putting back the options saved first.
  if (!saved_) {
    saved_ = std::make_unique<TSaved>();
    saved_->Options = O::Values();
    saved_->ShowBlackouts = TTesEnvironmentOptions::getShowBlackouts();
  }
  saved_->State = std::make_unique<TSystemState>(*case_, false);
  saved_->State->Capture(true, false);
  CaptureState(initialState_);
  Note("Set current state to be the Initial State");
}

void TKyPVCurveCalculator::StartOver() {
  ClearActivityLog();
  ClearResults();
  RestoreInitialState();
  ResetStepSize();
}

// ---- Step control ----

bool TKyPVCurveCalculator::StepAtMinimum(float step) const {
  // At the minimum means less than one unit of StepUnits away on either side, as repeated
  // divisions of a float seldom hit the minimum exactly.
  return std::llabs(StepUnits(static_cast<double>(step) - TPVOptions::getPVCMinStep(), GetSBase())) == 0;
}

// Less than the minimum by at least one whole unit. A step that is short by a rounding error
// counts as at the minimum, so the two tests do not overlap.
bool TKyPVCurveCalculator::StepBelowMinimum(float step) const {
  return StepUnits(static_cast<double>(step) - TPVOptions::getPVCMinStep(), GetSBase()) < 0;
}

// RefineNose starts at half the minimum step and halves down to this, so it tries three sizes: for
// a minimum of 0.08 these are 0.04, 0.02 and 0.01.
float TKyPVCurveCalculator::NoseResolution() const { return TPVOptions::getPVCMinStep() / 8; }

// A cut first lands on the minimum and only a step already there goes below it. With a minimum of
// 0.05 and a factor of 2, 0.2 becomes 0.1, 0.08 becomes 0.05 instead of 0.04, and 0.05 becomes
// 0.025, which ShouldStop reports as KyPVMinimumStep.
float TKyPVCurveCalculator::CutStep(float step) const {
  const bool atMinimum = StepAtMinimum(step);
  float s = step / TPVOptions::getPVCReduceFactor();
  if (!atMinimum && s < TPVOptions::getPVCMinStep()) s = TPVOptions::getPVCMinStep();
  return s;
}

bool TKyPVCurveCalculator::MaxShiftReached(float shift) const {
  if (!TPVOptions::getPVCCapped()) return false;
  const float m = std::fabs(TPVOptions::getPVCMaxShift(0));
  // The shift is a sum of floats and may end just short of the cap, so anything within 0.00001 per
  // unit of it counts as reached, as does a shift beyond it. Only magnitudes are compared.
  return std::fabs(m - std::fabs(shift)) <= 1e-5F || m - std::fabs(shift) <= 0;
}

// Lets the base case go on after enough scenarios are critical. Once the base case is critical
// itself this is false, and ShouldStop ends the run on the scenario count.
bool TKyPVCurveCalculator::BaseToCompletion(int criticalCount) const {
  const TKyPVResultListContainer* base = results_ ? results_->BaseCase() : nullptr;
  return TPVOptions::getPVCRunBaseToCompletion() && criticalCount >= TPVOptions::getPVCNumLimitCases() && base &&
         !base->IsCritical();
}

// The order of the tests decides which reason is reported. With enough limiting cases and the
// maximum shift reached at once, the status becomes KyPVNoMoreLimitingCases. The status passed in
// is overwritten, so callers that must keep theirs pass a copy.
bool TKyPVCurveCalculator::ShouldStop(std::uint8_t& status) {
  if (PVCStatusIsError(status) || !running_) return true;
  // During a reverse transfer the count, the cap and the minimum step do not end the run; only an
  // error status or a cleared running_ does.
  if (reverseInProgress_) return false;
  const int n = CountLimitingCases();
  if (n >= TPVOptions::getPVCNumLimitCases() && !BaseToCompletion(n)) {
    status = KyPVNoMoreLimitingCases;
    return true;
  }
  if (MaxShiftReached(nominalShift_)) {
    status = KyPVMaxShiftReached;
    return true;
  }
  if (status == KyPVSourceMaxed || status == KyPVSinkMaxed || status == KyPVBaseCritical) return true;
  if (StepBelowMinimum(stepSize_)) {
    status = KyPVMinimumStep;
    return true;
  }
  return false;
}

// The smaller of a share of the flow and a fixed ceiling. The percent is multiplied in as it
// stands, so 0.5 means half: a flow of 40 and a maximum of 1500 MW on a base of 100 give min(20,
// 15) = 15.
float TKyPVCurveCalculator::COIPDCITarget(float coiFlowPU, float percent, float maxMW, float base) {
  return std::min(coiFlowPU * percent, maxMW / base);
}

float TKyPVCurveCalculator::Tolerance() const {
  // Levels of the nose search lie closer than the minimum step: half its smallest step tells them.
  if (refiningNose_) return GetSBase() * NoseResolution() / 2;
  // The result is in MW. With a base of 100, a minimum step of 0.05 and a factor of 2 it is 2.5
  // MW, and 0.3125 MW while the nose is refined.
  return GetSBase() * TPVOptions::getPVCMinStep() / TPVOptions::getPVCReduceFactor();
}

// ---- Solving ----

bool TKyPVCurveCalculator::SolveCase(int callerKind) {
  if (nearNose_) ApplyNoseTolerances();
  bool changed = false;
  SolvePowerFlow(O::getSolutionMethod(), *case_, changed, false, callerKind, false, true, -1);
  ++solveCount_;
  // The case's own solution status decides, not the changed flag. A failure is noted at once
  // because callers restore a state and solve again before anyone reports it.
  const bool solved = case_->GetSolutionStatus() == KySolutionSolved;
  if (!solved) RememberFailure();
  return solved;
}

void TKyPVCurveCalculator::RememberFailure() {
  // Emptied first, so that a failure without solution data does not show the buses of an earlier
  // one. The P and Q mismatches may belong to different buses.
  failure_ = {};
  const TSolutionData* d = case_->GetSolutionData();
  if (!d) return;
  const double base = GetSBase();
  failure_.PBus = case_->GetBus(d->MaxPMismatchBus);
  failure_.QBus = case_->GetBus(d->MaxQMismatchBus);
  failure_.MW = static_cast<float>(d->MaxPMismatch * base);
  failure_.Mvar = static_cast<float>(d->MaxQMismatch * base);
}

bool TKyPVCurveCalculator::HasCOIAndPDCI() const {
  return case_->FindInterfaceByName("COI") && case_->FindInterfaceByName("PDCI") && case_->MTDCCount() > 0;
}

// True means that the DC converters were rescaled and the case has to be solved again; false means
// there was nothing to adjust.
bool TKyPVCurveCalculator::AdjustPDCIFlow() {
  TInterface* coi = case_->FindInterfaceByName("COI");
  TInterface* pdci = case_->FindInterfaceByName("PDCI");
  if (!coi || !pdci) return false;
  const double c = coi->GetFlow(0, true, nullptr, 0, false, 2);
  const double p = pdci->GetFlow(0, true, nullptr, 0, false, 2);
  const double target = COIPDCITarget(static_cast<float>(c), TPVOptions::getPVCOIPercent(),
                                      TPVOptions::getPVCOIPDCIMaxMW(), GetSBase());
  // No change within half a percent of the COI flow: with a flow of 40, a target of 15 and a PDCI
  // flow of 14.9 the gap of 0.1 is under 0.2. At 12 the converters are scaled by 15 / 12 = 1.25. A
  // zero flow would divide by zero, and a zero target would scale them to nothing. The negated
  // comparison also ends here for a NaN.
  if (!(std::fabs(target - p) > 0.005 * c) || target == 0 || p == 0) return false;
  pdci->ScaleDCConverters("dc", target / p);
  return true;
}

bool TKyPVCurveCalculator::SolveWithCOISplit(TKyPVResultListContainer* container, int callerKind) {
  std::string m;
  // Both minimum voltages are zero just for the solutions in this method and are put back whether
  // or not they succeed.
  const double sLoad = O::getMinVoltSLoad(), iLoad = O::getMinVoltILoad();
  O::setMinVoltSLoad(0, m);
  O::setMinVoltILoad(0, m);
  bool solved = SolveCase(callerKind);
  if (TPVOptions::getPVDoCOISplit() && (!container || container->IsBaseCase()) && HasCOIAndPDCI())
    for (int pass = 0; pass < 11 && solved; ++pass) {
      // Each solution can move the flow the target is derived from, so adjusting and solving
      // alternate until the flow is within its band; eleven rounds bound the loop, and a failed
      // solution ends it.
      if (!AdjustPDCIFlow()) break;
      solved = SolveCase(callerKind);
    }
  O::setMinVoltSLoad(sLoad, m);
  O::setMinVoltILoad(iLoad, m);
  return solved;
}

std::uint8_t TKyPVCurveCalculator::SolveBaseCase() {
  return SolveWithCOISplit(nullptr, KyCallerGeneral) ? KyPVSuccess : KyPVBaseNotSolved;
}

void TKyPVCurveCalculator::CaptureState(std::unique_ptr<TSystemState>& state) {
  // The state object is created once and overwritten by later captures, so a pointer to it refers
  // to the newest level.
  if (!state) state = std::make_unique<TSystemState>(*case_, false);
  state->Capture(false, false);
}

// Without a state nothing is touched. A failed solution leaves the restored but unsolved case
// behind, and the caller has to decide what comes next.
std::uint8_t TKyPVCurveCalculator::RestoreAndSolve(TSystemState* state, bool solve, bool restoreChecks) {
  if (!state) return KyPVNilReference;
  state->Restore(false, true, true);
  // The checks come after the state, so that neither the restored options nor an earlier lock
  // decides them.
  if (restoreChecks) RestoreControlChecks();
  if (!solve) return KyPVSuccess;
  return SolveCase(KyCallerPV) ? KyPVSuccess : KyPVReferenceNotRestored;
}

void TKyPVCurveCalculator::TightenToleranceNearNose() {
  // The flag stays set for the rest of the run and is cleared when the next one starts, so the
  // displayed option is refreshed at most once here.
  if (nearNose_) return;
  nearNose_ = true;
  constexpr std::uint16_t kConvergenceTolField = 600;
  if (ApplyNoseTolerances() && display_) display_->RefreshOptionControl(kConvergenceTolField);
}

bool TKyPVCurveCalculator::ApplyNoseTolerances() {
  // Close to the nose the Jacobian is nearly singular: a mismatch of a tenth of the minimum
  // step leaves the voltages far off the solution, a thousandth keeps them within about 1e-5.
  // (A state restored brings back the options it was captured with: every solve near the
  // nose sets the tolerance again.)
  std::string m;
  // With a minimum step of 0.05 and a second tolerance of 0.001 this is min(0.00005, 0.0002) =
  // 0.00005. The first tolerance is only ever lowered to it; a tighter one stays.
  const long double mva =
      std::min(static_cast<long double>(TPVOptions::getPVCMinStep()) / 1000, 0.2L * O::getConvergenceTol(1));
  if (!(O::getConvergenceTol(0) > mva)) return false;
  O::setConvergenceTol(0, mva, m);
  return true;
}

void TKyPVCurveCalculator::SaveControlChecks() { savedChecks_ = ControlChecksOffMask(); }

void TKyPVCurveCalculator::RestoreControlChecks() { SetControlChecksOffMask(savedChecks_); }

void TKyPVCurveCalculator::ApplyPVSolutionOptions() {
  std::string m;
  O::setUseAreaPartsMakeUpPower(3, m);
  // With the sink named here, the power flow itself makes the sink follow: ApplyTransferStep ramps
  // only the source, and the next solution draws the sink down to match. RefineNose exchanges this
  // name for the source's and puts it back.
  O::setInjGrpName(sink_->GetName());
  O::setPVCUseConstantPF(TPVOptions::getPVCUseConstantPF());
  O::setPVCPowerFac(TPVOptions::getPVCPowerFac(), m);
  O::setPVCQPowerFactMult(TPVOptions::getPVCQPowerFactMult(), m);
  O::setPVCEnforceAGC(TPVOptions::getPVCEnforceAGC());
  O::setPVCEnforceGenMWLimits(TPVOptions::getPVCEnforceGenMWLimits());
  O::setPVCEnforcePosLoad(TPVOptions::getPVCEnforcePosLoad());
  const long double minStep = TPVOptions::getPVCMinStep();
  // The tolerances are only tightened. For a minimum step of 0.05 the first is at most 0.005 and
  // the second at most 0.025; the last test then holds the first to a fifth of the second, so a
  // second tolerance of 0.001 brings it down to 0.0002.
  if (O::getConvergenceTol(0) > minStep / 10) O::setConvergenceTol(0, minStep / 10, m);
  constexpr std::uint16_t kConvergenceTolField = 600;
  if (O::getConvergenceTol(1) > minStep / 2) {
    O::setConvergenceTol(1, minStep / 2, m);
    if (display_) display_->RefreshOptionControl(kConvergenceTolField);
  }
  if (O::getConvergenceTol(0) > 0.2L * O::getConvergenceTol(1)) {
    O::setConvergenceTol(0, 0.2L * O::getConvergenceTol(1), m);
    if (display_) display_->RefreshOptionControl(kConvergenceTolField);
  }
}

// ---- Transfer ----

float TKyPVCurveCalculator::SourceChange() const { return static_cast<float>(source_->GetNetInjectionChange()); }

// The sign is turned so that a growing import counts as positive: an injection that fell by 2
// gives 2, comparable with the source's export.
float TKyPVCurveCalculator::SinkChange() const { return static_cast<float>(-sink_->GetNetInjectionChange()); }

namespace {

// The injection change of the transfer's source (Sink false) or sink by the PV options: the
// load power factor, the part factors of the seller and the buyer, the limits and the order.
TInjectionChange TransferChange(bool sink) {
  TInjectionChange change;
  // The value -1 takes the place of a power factor when the option for a constant one is on.
  change.PowerFactor = TPVOptions::getPVCUseConstantPF() ? -1.0F : TPVOptions::getPVCPowerFac();
  change.QMultiplier = TPVOptions::getPVCQPowerFactMult();
  change.ExcludeNonAGC = TPVOptions::getPVCEnforceAGC();
  change.UseMeritOrder = TPVOptions::getPVCUseGenMeritOrder(sink ? 1 : 0);
  // Merit order switches the generator limits on even when their own option is off.
  change.EnforceGenLimits = TPVOptions::getPVCEnforceGenMWLimits() || change.UseMeritOrder;
  change.EnforceLoadFloor = TPVOptions::getPVCEnforcePosLoad();
  // Both sets of factors are filled below in either case; this flag picks the seller's for the
  // source and the buyer's for the sink.
  change.UseFirstFractions = !sink;
  for (int k = 0; k < 6; ++k) {
    change.FirstFractions[static_cast<std::size_t>(k)] = TPVOptions::getPVCSellerPartFact(k);
    change.SecondFractions[static_cast<std::size_t>(k)] = TPVOptions::getPVCBuyerPartFact(k);
  }
  return change;
}

}  // namespace

// One application may deliver less than asked, so the rest is asked for again. For an amount of
// 1.0, passes of 0.7 and 0.3 return 1.0; if the second pass moves nothing, maxed is set and 0.7 is
// returned. A rest under 0.0001 per unit counts as done.
double TKyPVCurveCalculator::RampSource(double amount, bool& maxed) {
  TInjectionChange change = TransferChange(false);
  double applied = 0;
  double remaining = amount;
  for (int pass = 0; pass < 50 && std::fabs(remaining) > 1e-4 && !maxed; ++pass) {
    change.Amount = remaining;
    bool nothing = false;
    const double a = source_->ApplyInjectionChange(change, nothing);
    applied += a;
    remaining -= a;
    if (nothing || std::fabs(a) < 1e-9) maxed = true;
  }
  return applied;
}

void TKyPVCurveCalculator::BuildSlackGeneratorsInSink() {
  slackGensInSink_.clear();
  // An empty list is a valid outcome: ApplyTransferStep then measures the slack by the total
  // output of the reference slack bus.
  if (!sinkHoldsSlack_ || !referenceSlack_) return;
  bool any = false;
  std::vector<TPSElement*> devices;
  std::vector<double> factors;
  sink_->GetDevicesAndFactors(devices, factors, PointTypes({KyPointGen}));
  for (TGen* gen : referenceSlack_->Generators()) {
    if (!gen->IsOnline(false)) continue;
    TSlackGeneratorsInSink r;
    r.Gen = gen;
    r.MWAtStepStart = gen->GetMW(false);
    // A slack unit takes part only if it is one of the sink's generator points with a factor other
    // than zero.
    for (std::size_t i = 0; i < devices.size(); ++i)
      if (devices[i] == gen && factors[i] != 0) r.Participates = true;
    any = any || r.Participates;
    slackGensInSink_.push_back(r);
  }
  // If no slack unit takes part in the sink, the single records are dropped and the total output
  // is used.
  if (!any) slackGensInSink_.clear();
}

// Ramps the source, solves, and checks whether the sink could follow; if it ran out of room, the
// ramp is undone and repeated with a smaller amount. Both references are results too: step is
// trimmed to the cap and becomes the applied amount at a limit, while shift changes only if the
// transfer succeeded.
TKyPVCurveCalculator::TTransferResult TKyPVCurveCalculator::ApplyTransferStep(float& step, float& shift,
                                                                              bool reverse) {
  TTransferResult result;
  requestedSteps_.push_back(step);
  const float sign = step < 0 ? -1.0F : 1.0F;
  if (reverse) {
    const float m = std::fabs(TPVOptions::getPVCMaxShift(1)), x = std::fabs(shift);
    if (x + std::fabs(step) > m) step = (m - x) * sign;
  } else if (TPVOptions::getPVCCapped()) {
    // The step may not pass the cap: with a maximum of 5 and a shift of 4.8, a step of 0.5 is
    // trimmed to about 0.2.
    const float m = std::fabs(TPVOptions::getPVCMaxShift(0)), x = std::fabs(nominalShift_);
    if (x + std::fabs(step) > m) step = (m - x) * sign;
  }
  double requested = step;
  double applied = 0;
  // Read before the ramp, as TransferInPlace compares the sink's import before and after the whole
  // step.
  const double sinkAtStart = SinkChange();
  // Holds the case before the source moves, so that a retry takes back the full ramp and not just
  // its last part.
  TSystemState temporary(*case_, false);
  temporary.Capture(false, false);
  bool sourceMaxed = false;
  applied += RampSource(step, sourceMaxed);
  const bool limits = TPVOptions::getPVCEnforceGenMWLimits() || TPVOptions::getPVCUseGenMeritOrder(1);
  bool sinkEverAtLimit = false;
  bool sinkAtLimit = false;
  bool tooMuch = false;
  // The rescaled step converges in a few passes; the bound keeps a sink that never settles
  // from holding the run.
  int passes = 0;
  while (passes == 0 || (sinkAtLimit && tooMuch && result.Status == KyPVSuccess && passes < 20)) {
    ++passes;
    std::vector<double> slackBefore;
    double slackMW = 0;
    auto slackNow = [&]() {
      double sum = 0;
      if (referenceSlack_)
        for (TGen* g : referenceSlack_->Generators())
          if (g->IsOnline(false)) sum += g->GetMW(false);
      return sum;
    };
    for (TSlackGeneratorsInSink& g : slackGensInSink_) g.MWAtStepStart = g.Gen->GetMW(false);
    slackMW = slackNow();
    const double sinkBefore = sink_->GetNetInjectionChange();
    const bool solved = SolveCase(KyCallerPV);
    case_->CollectSlackErrors();
    if (!solved) {
      result.Status = KyPVBaseNotSolved;
      break;
    }
    // Without limits to enforce the sink has no bound to run into, and the first solution settles
    // the step.
    if (!limits) break;
    const TInjectionGroup::TInjectionRange range = sink_->GetInjectionRange(
        false, TPVOptions::getPVCEnforceAGC(), false, TPVOptions::getPVCEnforcePosLoad(), true);
    // A forward transfer lowers the sink's injection, so the room left is downward; a reverse one
    // raises it.
    const double remaining = reverse ? range.Up : range.Down;
    sinkAtLimit = !(remaining > 0);
    if (!sinkAtLimit) break;
    sinkEverAtLimit = true;
    const double dSink = sink_->GetNetInjectionChange() - sinkBefore;
    double dSlack = slackNow() - slackMW;
    if (!slackGensInSink_.empty()) {
      // A slack unit outside the sink counts with its whole movement. One that takes part is
      // measured from its MW limit in the direction of the transfer: forward, with a minimum of
      // 1.0, a start of 1.2 and an output of 0.9, it counts 0.9 - 1.0 = -0.1. If it started beyond
      // that limit, it is measured from its start.
      dSlack = 0;
      for (const TSlackGeneratorsInSink& g : slackGensInSink_) {
        const double mw = g.Gen->GetMW(false);
        if (!g.Participates)
          dSlack += mw - g.MWAtStepStart;
        else if (!reverse)
          dSlack += g.Gen->GetMWMin() <= g.MWAtStepStart ? mw - g.Gen->GetMWMin() : mw - g.MWAtStepStart;
        else
          dSlack += g.Gen->GetMWMax() >= g.MWAtStepStart ? mw - g.Gen->GetMWMax() : mw - g.MWAtStepStart;
      }
    }
    // With tolerances of 0.005 and 0.025, t is max(0.025, 0.02) = 0.025, so slack movement up to
    // 0.05 passes as solution noise.
    const double t = std::max<double>(O::getConvergenceTol(1), 4 * static_cast<double>(O::getConvergenceTol(0)));
    tooMuch = std::fabs(dSlack) > 2 * t;
    if (!tooMuch) break;
    const double denominator = std::fabs(dSlack + dSink);
    // Keeps the share of the ramp that the sink took. If the sink moved by -0.6 and the slack by
    // -0.2 for 0.8 applied, the next ramp is 0.6 * 0.8 / 0.8 = 0.6. A zero denominator gives no
    // ramp at all instead of a division by zero.
    double r = denominator > 0 ? std::fabs(dSink) * applied / denominator : 0;
    // A retry may not ask for more than the one before, and it keeps that one's direction.
    if (std::fabs(r) > std::fabs(requested)) r = std::fabs(requested);
    r = std::copysign(r, requested);
    requested = r;
    temporary.Restore(false, true, true);
    if (!SolveCase(KyCallerPV)) {
      result.Status = KyPVReferenceNotRestored;
      break;
    }
    applied = RampSource(r, sourceMaxed);
  }
  // A power flow that converged still fails here if the transfer did not take hold, and StepUp
  // then treats it like one that did not solve.
  if (result.Status == KyPVSuccess && !TransferInPlace(sinkAtStart, applied)) result.Status = KyPVBaseNotSolved;
  if (result.Status == KyPVSuccess) {
    if (sourceMaxed || sinkEverAtLimit) {
      result.Status = sourceMaxed ? KyPVSourceMaxed : KyPVSinkMaxed;
      result.LimitMet = true;
      // The caller sees what was really moved. LimitMet keeps StepUp from cutting the step, as a
      // smaller one would say nothing new about a source or sink at its limit.
      step = static_cast<float>(applied);
    }
    shift += static_cast<float>(applied);
  }
  return result;
}

bool TKyPVCurveCalculator::TransferInPlace(double sinkAtStart, double applied) {
  const double tolerance = TIsland::GetAGCTolerance();
  const double base = GetSBase();
  // The island's slack back on its schedule: the sink took what the source gave (a sink
  // that holds the slack takes it with the slack).
  if (referenceSlack_ && !sinkHoldsSlack_ && O::getChkAreaInt()) {
    double deviation = 0;
    double output = 0;
    for (const TGen* g : referenceSlack_->Generators())
      if (g->IsOnline(false)) {
        deviation += static_cast<double>(g->GetGenMW()) - g->GetPreviousMW();
        output += std::fabs(g->GetGenMW());
      }
    // (Outputs are singles: a few units of their last place are no deviation.)
    const double resolution = 4 * std::numeric_limits<float>::epsilon() * std::max(1.0, output);
    if (std::fabs(deviation) > tolerance + resolution) {
      // The same record that RememberFailure fills, here with the slack bus and the deviation in
      // MW, so that a converged but rejected step also has a place and a size.
      failure_ = {referenceSlack_, nullptr, static_cast<float>(deviation * base), 0};
      return false;
    }
  }
  // The sink's import moved with the transfer: a solution in which the sink takes less than
  // before for more from the source lies past the nose (the losses grew by more than the step).
  const double taken = SinkChange() - sinkAtStart;
  // Opposite signs are the mark: 0.5 from the source with -0.1 into the sink is rejected, while a
  // reverse step with both negative passes. Changes within the tolerance are ignored.
  if (applied * taken < 0 && std::fabs(taken) > tolerance) {
    failure_ = {referenceSlack_, nullptr, static_cast<float>(taken * base), 0};
    return false;
  }
  return true;
}

// True only when a step solved without meeting a limit. Otherwise status says why, and step and
// shift hold the values of the last attempt, which the caller has to set right.
bool TKyPVCurveCalculator::StepUp(float& step, float& shift, std::uint8_t& status) {
  if (RestoreAndSolve(lastSolvedState_.get(), true, false) != KyPVSuccess) {
    status = KyPVLastSolvedNotRestored;
    return false;
  }
  // ApplyTransferStep may already have added to the shift when the split solution after it fails,
  // so each retry starts again from this value.
  const float previous = shift;
  TTransferResult t = ApplyTransferStep(step, shift, false);
  status = t.Status;
  bool limitMet = t.LimitMet;
  const bool split = TPVOptions::getPVDoCOISplit() && HasCOIAndPDCI();
  // Gives true when there is nothing to split, even if the transfer itself failed. That is why the
  // loop below tests both solved and the status.
  auto splitSolve = [&](TTransferResult& r) {
    return !(split && (r.Status == KyPVSuccess || r.Status == KyPVSourceMaxed || r.Status == KyPVSinkMaxed)) ||
           SolveWithCOISplit(results_ ? results_->BaseCase() : nullptr, KyCallerPV);
  };
  bool solved = splitSolve(t);
  int cuts = 0;
  while (!limitMet && !(solved && status == KyPVSuccess)) {
    // The base case's power flow did not solve the step: the nose is near.
    if (status == KyPVBaseNotSolved || (status == KyPVSuccess && !solved)) TightenToleranceNearNose();
    // At the minimum there is nothing left to cut. limitMet then means the smallest step failed,
    // not that a source or sink ran out.
    if (StepAtMinimum(step) || StepBelowMinimum(step)) {
      limitMet = true;
      break;
    }
    // With a step of 0.4, a factor of 2 and a minimum of 0.05 the attempts are 0.4, 0.2, 0.1 and
    // 0.05, each from the last solved level.
    step = CutStep(step);
    shift = previous;
    if (RestoreAndSolve(lastSolvedState_.get(), true, false) != KyPVSuccess) {
      status = KyPVLastSolvedNotRestored;
      return false;
    }
    t = ApplyTransferStep(step, shift, false);
    status = t.Status;
    limitMet = t.LimitMet;
    solved = splitSolve(t);
    ++cuts;
  }
  // Covers a transfer that succeeded but whose split solution failed at the minimum step; a
  // success must not leave this method for an unsolved case.
  if (!solved && status == KyPVSuccess) status = KyPVBaseNotSolved;
  const bool success = !limitMet && status == KyPVSuccess;
  if (TKyPVResultListContainer* base = results_ ? results_->BaseCase() : nullptr)
    if ((success && cuts > 0) || status == KyPVSourceMaxed || status == KyPVSinkMaxed) base->SetLastStep(step);
  return success;
}

// The nose lies within the minimum step of the last solved level. From there the sink takes
// more by a step halved from the minimum step down to the nose resolution, the island's slack
// held on its schedule by the source's units (the source makes up what the transfer needs,
// as the run's own solutions have the sink do): a step that solves is a level of the curve
// and is taken again, one that does not is halved. The sink's import, what the nose is
// measured in, so moves by the steps themselves where the transfer's export hardly moves it.
void TKyPVCurveCalculator::RefineNose(TKyPVResultListContainer& base) {
  // The group name is put back after the loop, which is left only through its condition or a
  // break; a return from inside it would leave the source's name in the options.
  const std::string sinkGroup = O::getInjGrpName();
  O::setInjGrpName(source_->GetName());
  refiningNose_ = true;
  TInjectionChange change = TransferChange(true);
  float step = TPVOptions::getPVCMinStep() / 2;
  // The factor 0.999 lets the last size through when rounding put it a hair under the resolution.
  while (step >= NoseResolution() * 0.999F && !StopRequested()) {
    // Each trial starts from the last solved level, which also undoes a failed one. After the last
    // trial the case may be unsolved, and Run restores the level itself.
    if (RestoreAndSolve(lastSolvedState_.get(), true, false) != KyPVSuccess) break;
    const double exportBefore = SourceChange();
    const double importBefore = SinkChange();
    // (The sink's injection goes down: it takes the step.)
    change.Amount = -static_cast<double>(step);
    bool nothing = false;
    const double applied = sink_->ApplyInjectionChange(change, nothing);
    // The trial counts only if the sink took the whole step; a sink that stops short says nothing
    // about the nose.
    const bool taken = !nothing && std::fabs(applied + step) < 1e-6;
    if (taken && SolveCase(KyCallerPV) && SinkChange() - importBefore > 0) {
      // The shift grows by what the source's export really moved, which near the nose can differ
      // from the sink's step.
      nominalShift_ += static_cast<float>(SourceChange() - exportBefore);
      results_->CaptureExtraMonitorValues();
      RecordPoint(base, nominalShift_);
      results_->CommitStep(false, Tolerance(), nominalShift_, GetSBase());
      // The level just recorded is the new starting point, and the same step size is tried again
      // from there.
      CaptureState(lastSolvedState_);
      continue;
    }
    step /= 2;
  }
  O::setInjGrpName(sinkGroup);
}

// ---- The run ----

int TKyPVCurveCalculator::Run() {
  refusal_.clear();
  reachedNose_ = false;
  refiningNose_ = false;
  nearNose_ = false;
  noseLowBus_ = nullptr;
  noseLowVolt_ = 0;
  noseLowShift_ = 0;
  if (!case_) return status_ = KyPVNoCase;
  // The refusals from here down to the missing system slack return before the guard exists, so
  // they have nothing to put back.
  if (O::getDCPFMode()) return KyPVDCMode;
  if (TPVOptions::getPVCSaveToFile()) {
    std::u16string error;
    if (!TPVOptions::CheckOutputFolder(error)) return KyPVBadResultsFolder;
  }
  if (!TPVOptions::getPVCSkipCtg() && case_->HasCTGSet()) {
    bool missing = false;
    for (const auto& record : case_->CTGSet().Records()) {
      if (record->GetSkip()) continue;
      const std::string own = TrimCopy(record->CtgFileName);
      // A contingency's own file name goes before the one from the contingency options. If both
      // are blank there is no file to look for.
      const std::string name = own.empty() ? TrimCopy(TCTGOptions::getCtgFileName(1)) : own;
      bool fromCaseFolder = false;
      if (name.empty() || !FindPostContingencyFile(*case_, name, fromCaseFolder).empty()) continue;
      Note("The post-contingency auxiliary file " + name + " of contingency " + record->GetName() +
           " does not exist.");
      // The search goes on, so that the log names every missing file and not just the first.
      missing = true;
    }
    if (missing) return KyPVMissingPostCtgFile;
  }
  if (!source_ || !sink_) return 14;
  if (source_ == sink_) return 15;
  // A side without a point that names an element of the case moves no power: the transfer
  // would end at once as if that side were at its limit. It is as good as not given.
  for (const auto& [group, side] : {std::pair{source_, "source"}, std::pair{sink_, "sink"}}) {
    const auto& points = group->Points();
    if (std::any_of(points.begin(), points.end(),
                    [](const auto& point) { return point && !IsUnlinkedPointType(point->GetType()); }))
      continue;
    refusal_ = std::string("The ") + side + " injection group \"" + group->GetName() +
               "\" has no participation point that names an element of the case: the transfer has nothing to " +
               (group == source_ ? "take power from." : "give power to.");
    Note(refusal_);
    return status_ = 14;
  }
  TBus* sourceSlack = nullptr;
  TBus* sinkSlack = nullptr;
  sourceHoldsSlack_ = source_->FindSlackBusDevice(sourceSlack) && sourceSlack;
  sinkHoldsSlack_ = sink_->FindSlackBusDevice(sinkSlack) && sinkSlack;
  if (sourceHoldsSlack_ && sinkHoldsSlack_) return KyPVSlackInBoth;
  // The slack bus comes from the group that holds it; if neither does, the source's first island
  // supplies it. Both holding one was refused above, since the slack cannot be on both sides of
  // the transfer.
  referenceSlack_ = sourceHoldsSlack_ ? sourceSlack : sinkHoldsSlack_ ? sinkSlack : source_->GetFirstIslandSlackBus();
  if (!referenceSlack_) return KyPVNoSystemSlack;

  // From here on every way out puts the case and the options back (the temporary breaker
  // actions of OPENCBS contingencies and the slack error list last of all).
  struct TSlackErrors {
    explicit TSlackErrors(TPowerSystem& ps) : ps_(ps) { ps_.NewSlackErrorList(); }
    ~TSlackErrors() { ps_.FreeSlackErrorList(); }
    TSlackErrors(const TSlackErrors&) = delete;
    TSlackErrors& operator=(const TSlackErrors&) = delete;
    TPowerSystem& ps_;
  } slackErrors(*case_);
  std::optional<TOpenBreakerExpansion> openBreakers;
  if (case_->GetConsolidationState() == 0 && CTGsHaveOpenCBS(*case_)) openBreakers.emplace(*case_, true);
  saved_ = std::make_unique<TSaved>();
  saved_->State = std::make_unique<TSystemState>(*case_, false);
  saved_->State->Capture(true, false);
  saved_->Options = O::Values();
  saved_->ShowBlackouts = TTesEnvironmentOptions::getShowBlackouts();
  // Created only after saved_ is complete, because its destructor reads it. Locals are destroyed
  // in reverse order, so the case is restored before the breaker expansion and the slack error
  // list go.
  TPVRunGuard guard(*this);
  solveCount_ = 0;
  requestedSteps_.clear();
  markers_.clear();
  BuildSlackGeneratorsInSink();
  // The contingencies' own breakers stay apart unless real-time contingency mode processes them.
  consolidationLevel_ =
      case_->BeginTopologyConsolidation(5, !TCTGOptions::getRTCTGAnaMode(), O::getSEOUseConsolidation());

  Note("PV analysis launched at " + NowText() + ".");
  running_ = true;
  // The base case is solved three times: as given, under the PV options, and with the minimum
  // voltages at zero. Each has its own failure status, which shows the change that broke the
  // solution.
  std::uint8_t status = SolveBaseCase();
  if (status != KyPVSuccess) {
    Note(PVCStatusText(status));
    return status_ = status;
  }
  CaptureState(initialState_);
  O::setChkAreaInt(true);
  ApplyPVSolutionOptions();
  PrepareTrackedLimits();
  if (SolveBaseCase() != KyPVSuccess) {
    Note(PVCStatusText(KyPVBaseNotSolvedIslandAGC));
    return status_ = KyPVBaseNotSolvedIslandAGC;
  }
  CaptureState(levelState_);
  CaptureState(lastSolvedState_);
  std::string m;
  // SolveCase leaves these two options alone, unlike SolveWithCOISplit, so they are zeroed for the
  // rest of the run. The guard puts them back with the saved options.
  O::setMinVoltSLoad(0, m);
  O::setMinVoltILoad(0, m);
  if (SolveBaseCase() != KyPVSuccess) {
    Note(PVCStatusText(KyPVBaseNotSolvedPVOptions));
    return status_ = KyPVBaseNotSolvedPVOptions;
  }
  // Both states are captured again because a restored state brings its options along; the earlier
  // captures would bring back the old minimum voltages.
  CaptureState(levelState_);
  CaptureState(lastSolvedState_);
  ResetStepSize();
  nominalShift_ = 0;
  Note(Msg("KYS_Msg_NominalShiftSetTo") + FormatRealStr(0, 3, 0.0) + ".");
  if (display_) display_->ShowNominalShift(0);
  stopWhenInadequate_ = TPVOptions::getPVCStopWhenInadequate();
  source_->StoreTotals();
  sink_->StoreTotals();
  // Taken before any scenario is processed, so this mask holds the checks as the run itself uses
  // them.
  SaveControlChecks();
  TTesEnvironmentOptions::setShowBlackouts(true);
  PrepareResults();
  // The contingencies of the case are scenarios of the study: it says so, as their number
  // decides what a run costs.
  if (results_->Count() > 1)
    Note("PV analysis: the base case and " + std::to_string(results_->Count() - 1) +
         " contingencies of the contingency list are the scenarios of this study (the PV option PVCSkipCtg "
         "leaves the contingencies out).");
  fastMonitoring_ = std::make_unique<TPVFastMonitoring>(*case_);
  if (display_) display_->RefreshAllResults();
  Note(Msg("KYS_Msg_FinishedInitialPreparations"));

  std::uint8_t s = status;
  {
    // The first level's lines, one counted line per kind as at every step.
    const TKyCountedLogScope counted(GetSolutionLogLevel() > 2);
    results_->CaptureExtraMonitorValues();
    results_->NewlyCriticalText().clear();
    status = ProcessScenarios();
    RecordTrackedLimits(0);
    if (status == KyPVSuccess) {
      status = RetryProblemScenarios();
      FinishInadequateScenarios();
      if (status == KyPVSuccess && TPVOptions::getPVCApplyReverseTransfer()) {
        const TUnsolvableBaseCTGRLCList list = CollectReverseTransferScenarios();
        if (!list.Empty()) {
          // The step size is put back after the reverse transfer, so that the forward steps start
          // from their own size.
          const float keep = stepSize_;
          status = ApplyReverseTransfer(list);
          stepSize_ = keep;
        }
      }
    }
    // A copy is tested, so that the stop reason does not replace the status before the loop looks
    // at it.
    s = status;
    if (!ShouldStop(s)) {
      results_->CommitStep(stopWhenInadequate_, Tolerance(), nominalShift_, GetSBase());
      results_->FlushNewlyCritical(Tolerance(), nominalShift_ * GetSBase());
    }
    // The scenarios were worked on in the same case, so the base level has to be brought back
    // before the first step.
    if (status == KyPVSuccess && RestoreAndSolve(lastSolvedState_.get(), true, false) != KyPVSuccess)
      status = KyPVLastSolvedNotRestored;
  }

  float previousShift = 0;
  TKyProgressLog progress(u"PV analysis steps", 0);
  int steps = 0;
  while (true) {
    // The control messages of the step's solutions: one counted line per kind.
    const TKyCountedLogScope counted(GetSolutionLogLevel() > 2);
    progress.Step(steps++);
    s = status;
    // This is the loop's one normal exit: a source or sink at its limit, or a critical base case,
    // set in the status further down, takes effect on the next pass.
    if (ShouldStop(s)) {
      status = s;
      break;
    }
    if (TPowerSystem::IsScriptAbortRequested(6) || !Report(std::string())) {
      status = KyPVAborted;
      break;
    }
    previousShift = nominalShift_;
    TKyPVResultListContainer* base = results_->BaseCase();
    if (!StepUp(stepSize_, nominalShift_, status)) {
      // The step's power flow failed down to the minimum step: the base case's nose, found
      // to within the nose resolution from the last solved level.
      reachedNose_ = status == KyPVBaseNotSolved;
      if (reachedNose_ && base && !base->IsCritical()) {
        // A failed step may have left its amount in the shift. RefineNose adds to the shift, so it
        // must start at the level that lastSolvedState_ holds.
        nominalShift_ = previousShift;
        RefineNose(*base);
        // Moved along with the refined levels; otherwise the reset below would take the shift back
        // to before the refinement.
        previousShift = nominalShift_;
        // A curve of its start alone has no nose: no transfer above the start solved, and
        // nothing tells a nose from another failure of the power flow.
        if (base->PointCount() <= 1) {
          reachedNose_ = false;
          status = KyPVBaseNotTraced;
        }
      }
      // At a source or sink limit the case is solved at its final level, so that level becomes a
      // curve point before the base case is marked critical.
      if ((status == KyPVSourceMaxed || status == KyPVSinkMaxed) && base && !base->IsCritical()) {
        results_->CaptureExtraMonitorValues();
        RecordPoint(*base, nominalShift_);
        results_->CommitStep(false, Tolerance(), nominalShift_, GetSBase());
        MarkBaseCaseCritical(status);
        results_->FlushNewlyCritical(Tolerance(), nominalShift_ * GetSBase());
        RecordTrackedLimits(nominalShift_ * GetSBase());
      } else if (base && !base->IsCritical()) {
        MarkBaseCaseCritical(status);
        int index = 0;
        // Here the step was not solved, so the newly critical lines are written for the last shift
        // the base case recorded.
        results_->FlushNewlyCritical(Tolerance(), results_->LastBaseCaseShift(index, GetSBase()) * GetSBase());
      }
      // A limit leaves the case where it is; with any other reason the shift and the case go back
      // together to the last solved level.
      if (status != KyPVSourceMaxed && status != KyPVSinkMaxed) {
        nominalShift_ = previousShift;
        RestoreAndSolve(lastSolvedState_.get(), true, false);
      }
    }
    if (status == KyPVSuccess) {
      if (display_) {
        display_->ShowNominalShift(nominalShift_ * GetSBase());
        display_->ShowStepSize(stepSize_ * GetSBase());
      }
      // Kept because processing the scenarios works on the case, and the new level may be needed
      // again below.
      CaptureState(levelState_);
      results_->CaptureExtraMonitorValues();
      status = ProcessScenarios();
    }
    if (status == KyPVSuccess) {
      // With no scenario left open the whole step is accepted, and its level becomes the start of
      // the next one.
      if (results_->CountOpenScenarios(stopWhenInadequate_) == 0) {
        results_->CommitStep(stopWhenInadequate_, Tolerance(), nominalShift_, GetSBase());
        RecordTrackedLimits(nominalShift_ * GetSBase());
        CaptureState(lastSolvedState_);
      } else if (RestoreAndSolve(lastSolvedState_.get(), true, false) != KyPVSuccess) {
        status = KyPVLastSolvedNotRestored;
      } else {
        // The level below the step is kept here before lastSolvedState_ moves up to the step's own
        // level, so both ends are at hand when IterateProblemScenarios gets the lower shift and
        // the step size.
        CaptureState(previousState_);
        if (RestoreAndSolve(levelState_.get(), true, false) != KyPVSuccess) {
          status = KyPVLastSolvedNotRestored;
        } else {
          results_->CommitStep(stopWhenInadequate_, Tolerance(), nominalShift_, GetSBase());
          RecordTrackedLimits(nominalShift_ * GetSBase());
          CaptureState(lastSolvedState_);
          status = IterateProblemScenarios(previousShift, stepSize_);
        }
      }
    }
  }
  Note(Msg("KYS_Msg_StudyAt:1") + (status == KyPVSuccess ? "finished" : "terminated") + Msg("KYS_Msg_StudyAt:2") + NowText() + ".");
  if (display_) display_->RunFinished();
  RestoreControlChecks();
  results_->FlushNewlyCritical(Tolerance(), previousShift * GetSBase());
  // Freed only after the last newly critical lines have been written.
  if (TPVOptions::getPVCInterpolateInadequate())
    for (int i = 0; i < results_->Count(); ++i) results_->Container(i)->FreeInterpolationLists();
  WriteRunResultsFile();
  NoteRunSummary(status);
  Note(RunEndText(status));
  // The assignment is done before the guard's destructor runs, so the guard sees the final status
  // when it chooses between the last solved level and the starting case.
  return status_ = status;
}

std::uint8_t TKyPVCurveCalculator::CriticalReasonFromStatus(const TKyPVResultListContainer& container,
                                                            int status) const {
  switch (status) {
    case KyPVSinkMaxed: return KyPVReasonSinkMaxed;
    case KyPVSourceMaxed: return KyPVReasonSourceMaxed;
    case KyPVBaseTransferFailedIterating: return KyPVNoseInBaseCase;
    // Zero means no reason: a success makes nothing critical.
    case KyPVSuccess: return 0;
    default: break;
  }
  auto& c = const_cast<TKyPVResultListContainer&>(container);
  // The pending list counts only if the run stops on inadequate voltage and the list has entries;
  // any other status is put down to the nose.
  if (TPVOptions::getPVCStopWhenInadequate() && c.PendingInadequate() && !c.PendingInadequate()->empty())
    return KyPVInadequateVoltage;
  return KyPVReachedNose;
}

}  // namespace ky
