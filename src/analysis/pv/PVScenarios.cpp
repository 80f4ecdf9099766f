// The scenario work of a PV run at each nominal level: the scenario pass, recording a
// point, the retry of problem scenarios with smaller steps, the critical marks, and the
// reverse transfer that looks for the smallest reverse transfer at which a scenario
// unsolvable at the first level solves.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVStatus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/VoltageToTransfer.h"
#include "case/CTGSet.h"
#include "case/Direction.h"
#include "network/buses/Bus.h"
#include "network/groups/InjectionGroup.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "files/CaseFileDispatch.h"
#include "analysis/pv/PVResultFiles.h"
#include "options/PVOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "ui/CountedLog.h"
#include "ui/ProgressLog.h"

namespace ky {

namespace {

std::string PVScenariosMsg(const char* key) { return WideToUTF8(GetMsgText("PVCurveCalculatorClass", key)); }

// The cast to unsigned char is needed because std::toupper is undefined for a negative char, which
// a byte of a non-ASCII UTF-8 name can be. The conversion goes byte by byte, so it is meant for
// log text and titles; the containers keep their own spelling.
std::string Capitals(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Starts a run with a fresh result set. The scenario without a contingency goes in first, then one
// per contingency that is not skipped, unless the option leaves contingencies out altogether.
// Pointers to containers of an earlier result set are dead after this call.
void TKyPVCurveCalculator::PrepareResults() {
  results_ = std::make_unique<TKyPVResultListContainerSet>(case_, 5);
  results_->IncludeExtraMonitors = true;
  results_->AddScenario(nullptr);
  if (!TPVOptions::getPVCSkipCtg() && case_->HasCTGSet())
    for (const auto& record : case_->CTGSet().Records())
      if (!record->GetSkip()) results_->AddScenario(record.get());
  results_->BuildMonitoredElements(*case_);
  results_->Markers = &markers_;
  results_->FlagInadequate = TPVOptions::getPVCFlagInadequate();
  for (int i = 0; i < results_->Count(); ++i) results_->Container(i)->SetLastStep(stepSize_);
  if (display_) display_->RefreshPlot();
  // The marks are cleared on all records, skipped ones included, so none from an earlier run
  // survives. MarkContingencyCritical comes later, when a scenario reaches its limit.
  if (case_->HasCTGSet())
    for (const auto& record : case_->CTGSet().Records()) record->PVCritical = false;
}

// Gives callers a result set before any run has made one. A set built here has no scenarios, and
// ProcessScenarios then only restores and solves the level state. An existing set is returned
// untouched, and a null case_ just leaves the monitored elements unbuilt.
TKyPVResultListContainerSet& TKyPVCurveCalculator::EnsureResults() {
  if (!results_) {
    results_ = std::make_unique<TKyPVResultListContainerSet>(case_, 5);
    results_->IncludeExtraMonitors = true;
    if (case_) results_->BuildMonitoredElements(*case_);
    results_->Markers = &markers_;
  }
  return *results_;
}

// Reads everything from the case as it stands, so call it right after the scenario solved and
// before any restore. The shift is in per unit and stored in MW: with a base of 100, a shift of
// 0.5 is stored as 50.
void TKyPVCurveCalculator::RecordPoint(TKyPVResultListContainer& container, float shift) {
  const float base = GetSBase();
  // The sensitivities that monitored fields read: the transfer's PTDFs on branches and
  // interfaces (linearized AC at this point), the bus voltages' sensitivity to the transfer.
  if (results_->HasFieldType(149) || results_->HasFieldType(191)) {
    TTransactionDistributionFactor direction(case_);
    direction.SetSeller(source_);
    direction.SetBuyer(sink_);
    CalculatePTDFForDirection(*case_, direction, KyLinearMethodAC);
  }
  if (results_->HasFieldType(1575)) {
    bool pvIncluded = false;
    VoltageToTransferSensitivity(*case_, source_, sink_, true, true, false, pvIncluded);
  }
  const float exportMW = SourceChange() * base;
  const float importMW = SinkChange() * base;
  container.StorePoint(true, exportMW, importMW, shift * base);
  // Keeps the lowest-voltage connected bus of the base case at the highest shift recorded so far.
  // After a point at 0.5, one at 0.4 leaves the bus alone, while another at 0.5 or above searches
  // all buses again. On equal voltages the bus with the lower index stays.
  if (container.IsBaseCase() && (!noseLowBus_ || shift >= noseLowShift_)) {
    noseLowBus_ = nullptr;
    for (int i = 1; i <= case_->BusCount(); ++i) {
      const TBus* bus = case_->GetBus(i);
      if (bus && bus->IsConnected() && (!noseLowBus_ || bus->GetVoltPU() < noseLowVolt_)) {
        noseLowBus_ = bus;
        noseLowVolt_ = static_cast<float>(bus->GetVoltPU());
      }
    }
    noseLowShift_ = shift;
  }
  // The order here is import before export, the reverse of StorePoint above; both are plain
  // floats, so the compiler will not notice a swap.
  container.CheckBusVoltages(true, *case_, shift * base, importMW, exportMW, TPVOptions::getPVCInterpolateInadequate(),
                             fastMonitoring_.get());
  results_->StoreExtraMonitorValues(container, true);
  container.SetSolved(true);
}

// Turns a run status into the reason stored with the scenario; the two are separate sets of codes.
// The bus and mismatch details come from failure_, which RememberFailure fills after an
// unsuccessful solve.
void TKyPVCurveCalculator::MakeCritical(TKyPVResultListContainer& container, std::uint8_t status) {
  const std::uint8_t reason = CriticalReasonFromStatus(container, status);
  container.SetCriticalInfo(reason, failure_.PBus, container.InadequateBusText(), failure_.MW, failure_.Mvar,
                            failure_.QBus);
}

// The notes of a step's scenarios, counted by kind in the message log (the activity log keeps
// every one).
constexpr TKyCountedKind kScenarioProcessed{"PVScenarioProcessed", u"PV scenarios processed"};
constexpr TKyCountedKind kScenarioSkipped{"PVScenarioSkipped", u"PV scenarios skipped as critical"};
constexpr TKyCountedKind kScenarioNotSolved{"PVScenarioNotSolved", u"PV scenarios that did not solve"};

// Solves each scenario once at the nominal shift, starting from the level state every time. A
// scenario that fails does not change the returned status; it is only marked unsolved, for the
// retry to find. Other codes than KyPVSuccess mean that the run was stopped or the base state
// could not be solved again.
std::uint8_t TKyPVCurveCalculator::ProcessScenarios() {
  std::uint8_t status = KyPVSuccess;
  if (results_->Count() == 0) return RestoreAndSolve(levelState_.get(), true, false);
  // Counted once before the loop, so the test below gives the same answer for the whole pass.
  const int critical = CountLimitingCases();
  const TKyCountedLogScope counted(GetSolutionLogLevel() > 2);
  // A step over many contingencies: "n of N, elapsed, left" every few seconds.
  TKyProgressLog progress(u"PV scenarios of the step", results_->Count());
  for (int i = 0; i < results_->Count(); ++i) {
    progress.Step(i);
    TKyPVResultListContainer* c = results_->Container(i);
    if (StopRequested() || !Report(c->ScenarioName())) {
      status = KyPVAborted;
      break;
    }
    // When BaseToCompletion holds, only a base case that is not yet critical gets past this line.
    if (BaseToCompletion(critical) && (!c->IsBaseCase() || c->IsCritical())) continue;
    // Solving a scenario changes the case, so the level state must come back before the next one;
    // otherwise one contingency would be solved on top of another.
    if (RestoreAndSolve(levelState_.get(), true, true) != KyPVSuccess) {
      status = KyPVBaseNotSolved;
      break;
    }
    const std::string name = Capitals(c->ScenarioName());
    if (c->IsCritical()) {
      NoteScenario(kScenarioSkipped, name, PVScenariosMsg("KYS_Msg_SkippingCriticalScenario") + name);
      continue;
    }
    NoteScenario(kScenarioProcessed, name, PVScenariosMsg("KYS_Msg_ProcessingScenario") + name);
    const bool solved = c->SolveScenario(*case_);
    ++solveCount_;
    // Done at once, because the next restore and solve replaces the failed state in the case.
    if (!solved) RememberFailure();
    if (solved) {
      RecordPoint(*c, nominalShift_);
      // Archive setting 2 saves every solved point. Any setting but 0 saves the base state of a
      // scenario that turns critical.
      if (TPVOptions::getPVCArchiveState() == 2) ArchiveState(*c, false, nominalShift_);
    } else {
      NoteScenario(kScenarioNotSolved, name,
                   PVScenariosMsg("KYS_Msg_ScenarioDidNotSolve:1") + name + PVScenariosMsg("KYS_Msg_ScenarioDidNotSolve:2"));
      c->SetSolved(false);
    }
  }
  // Leaves the case at the level state and not in the last contingency's, which the caller would
  // otherwise inherit.
  if (status == KyPVSuccess && RestoreAndSolve(levelState_.get(), true, true) != KyPVSuccess) status = KyPVBaseNotSolved;
  return status;
}

// Makes critical every scenario that NeedsRetry picks, with its limit at its last stored point. No
// smaller steps are tried here; IterateProblemScenarios does that. The result is KyPVSuccess when
// no scenario needed it.
std::uint8_t TKyPVCurveCalculator::RetryProblemScenarios() {
  Note(PVScenariosMsg("KYS_Msg_RetryingProblemScenarios"));
  if (RestoreAndSolve(lastSolvedState_.get(), true, false) != KyPVSuccess) return KyPVLastSolvedNotRestored;
  std::uint8_t s = KyPVSuccess;
  for (int i = 0; i < results_->Count(); ++i) {
    TKyPVResultListContainer* c = results_->Container(i);
    if (!c->NeedsRetry(stopWhenInadequate_)) continue;
    if (StepBelowMinimum(stepSize_)) {
      s = KyPVMinimumStep;
    } else {
      Note(PVScenariosMsg("KYS_Msg_RetryingScenario") + c->ScenarioName() + ".");
      if (RestoreAndSolve(lastSolvedState_.get(), true, false) != KyPVSuccess) return KyPVLastSolvedNotRestored;
      s = KyPVBaseTransferUnsolvable;
    }
    // At this point s holds the cause, either the minimum step or an unsolvable transfer. Further
    // down it is reused for the outcome of the restore, so the reason has to be taken from it
    // first.
    const std::uint8_t reason = CriticalReasonFromStatus(*c, s);
    c->SetCriticalInfo(reason, failure_.PBus, c->InadequateBusText(), failure_.MW, failure_.Mvar, failure_.QBus);
    c->SetMaxShiftFromLastPoint();
    c->MarkContingencyCritical();
    results_->AddNewlyCriticalEntry(c->ScenarioName() + " (" + c->Critical()->ReasonText() + ")");
    // Only a scenario that reached its nose stays unsolved. CollectReverseTransferScenarios reads
    // this flag to choose the scenarios for the reverse transfer.
    c->SetSolved(reason != KyPVReachedNose);
    s = RestoreAndSolve(lastSolvedState_.get(), true, false);
    if (TPVOptions::getPVCArchiveState() != 0) ArchiveState(*c, true, 0);
  }
  return s;
}

// Commits the pending point of each scenario that ended on an inadequate voltage, so that its
// curve includes the point where the voltage was found. The maximum shift is set afterwards
// because it is taken from the last point, which is the one just committed.
void TKyPVCurveCalculator::FinishInadequateScenarios() {
  for (int i = 0; i < results_->Count(); ++i) {
    TKyPVResultListContainer* c = results_->Container(i);
    if (!c->IsCritical() || c->Critical()->Kind != KyPVInadequateVoltage) continue;
    c->CommitPendingValues(false, 0);
    c->CommitPendingStep(false, 0, 0, TPVOptions::getPVCFlagInadequate());
    if (c->IsBaseCase()) {
      // A further base case point needs its own marker, put at the front, and an empty entry in
      // the newly critical texts if that list exists.
      markers_.insert(markers_.begin(), true);
      if (c->NewlyCritical()) c->NewlyCritical()->emplace_back();
    }
    c->SetMaxShiftFromLastPoint();
  }
}

// Ends the base case's curve at its last point. The newly critical text is replaced by the
// scenario name alone, where the other paths add an entry with the reason.
void TKyPVCurveCalculator::MarkBaseCaseCritical(std::uint8_t status) {
  TKyPVResultListContainer* base = results_->BaseCase();
  if (!base) return;
  MakeCritical(*base, status);
  base->SetMaxShiftFromLastPoint();
  base->SetSolved(false);
  if (TPVOptions::getPVCArchiveState() != 0) ArchiveState(*base, true, 0);
  results_->NewlyCriticalText() = base->ScenarioName();
}

// Looks for the limit of each problem scenario between the previous level and the one that failed.
// The step is kept after a success and cut after a failure. If CutStep halves, a previous shift of
// 0.4 and a step of 0.2 first try 0.5; if that solves, 0.6 follows, and if 0.6 fails, the search
// goes back to 0.5 and tries 0.55. Each retried scenario ends with a status other than
// KyPVSuccess, so KyPVSuccess comes back only when none needed a retry.
std::uint8_t TKyPVCurveCalculator::IterateProblemScenarios(float previousShift, float step) {
  Note(PVScenariosMsg("KYS_Msg_RetryingProblemScenarios"));
  std::uint8_t status = KyPVSuccess;
  std::uint8_t last = KyPVSuccess;
  const float base = GetSBase();
  for (int i = 0; i < results_->Count(); ++i) {
    TKyPVResultListContainer* c = results_->Container(i);
    if (!c->NeedsRetry(stopWhenInadequate_)) continue;
    if (RestoreAndSolve(previousState_.get(), true, false) != KyPVSuccess) return KyPVLastSolvedNotRestored;
    // The state that belongs to lastGood. The two must move together: a failed trial goes back to
    // both, since the next step is added to the shift and to the state alike.
    std::unique_ptr<TSystemState> searchStart;
    CaptureState(searchStart);
    float trial = CutStep(step);
    float trialShift = previousShift;
    float lastGood = previousShift;
    bool baseFailed = false;
    bool limitMet = false;
    status = KyPVSuccess;
    while (status == KyPVSuccess) {
      if (StopRequested()) {
        status = KyPVAborted;
        break;
      }
      if (StepBelowMinimum(trial)) break;
      TTransferResult t = ApplyTransferStep(trial, trialShift, false);
      // A source or sink at its maximum still leaves a solved transfer, so the scenario is tested
      // at that point before the search ends.
      const bool transferSolved = t.Status == KyPVSuccess || t.Status == KyPVSourceMaxed || t.Status == KyPVSinkMaxed;
      if (transferSolved) {
        results_->CaptureExtraMonitorValues();
        std::unique_ptr<TSystemState> newBase;
        // Holds the transferred state before the contingency changes it. It is needed below to
        // record the base case at the same shift and to continue the search.
        CaptureState(newBase);
        bool ok = c->SolveScenario(*case_);
        ++solveCount_;
        if (!ok) RememberFailure();
        // Under this option an inadequate voltage counts as a failure and cuts the step like an
        // unsolved scenario. The pending list is emptied first, so that only voltages found at
        // this trial decide.
        if (ok && stopWhenInadequate_) {
          c->FreePendingInadequate();
          c->CheckBusVoltages(true, *case_, trialShift * base, SinkChange() * base, SourceChange() * base, false,
                              fastMonitoring_.get());
          if (c->PendingInadequate() && !c->PendingInadequate()->empty()) ok = false;
        }
        if (ok) {
          lastGood = trialShift;
          RecordPoint(*c, trialShift);
          if (TPVOptions::getPVCArchiveState() == 2) ArchiveState(*c, false, trialShift);
          if (c->IsBaseCase()) {
            c->StoreBaseCasePoint(markers_, Tolerance(), trialShift, base);
          } else {
            c->CommitPendingValues(false, 0);
            c->CommitPendingStep(false, 0, trialShift, TPVOptions::getPVCFlagInadequate());
            // The base case gets a point at this shift too, so the contingency has to be undone
            // first.
            if (RestoreAndSolve(newBase.get(), true, false) != KyPVSuccess) return KyPVLastSolvedNotRestored;
            TKyPVResultListContainer* b = results_->BaseCase();
            int index = 0;
            // A critical base case takes the point only if its curve already reaches beyond this
            // shift. With its last shift at 0.5, a trial at 0.45 is merged, but one at 0.5 or 0.6
            // is not.
            if (b && !(b->IsCritical() && !(results_->LastBaseCaseShift(index, base) > trialShift))) {
              RecordPoint(*b, trialShift);
              b->MergePendingPointIntoBaseCase(markers_, Tolerance(), trialShift, base);
            }
          }
          RecordTrackedLimits(trialShift * base);
          // The case is back on the base state here, so the next trial starts with the transfer in
          // place and no contingency applied.
          CaptureState(searchStart);
          if (t.Status == KyPVSourceMaxed || t.Status == KyPVSinkMaxed) {
            status = t.Status;
            limitMet = true;
          }
          continue;
        }
        if (searchStart) searchStart->Restore(false, true, true);
        if (!SolveCase(KyCallerPV)) return KyPVLastSolvedNotRestored;
        trialShift = lastGood;
        trial = CutStep(trial);
        continue;
      }
      // The transfer itself failed.
      baseFailed = true;
      searchStart->Restore(false, true, true);
      if (!SolveCase(KyCallerPV)) return KyPVLastSolvedNotRestored;
      trialShift = lastGood;
      trial = CutStep(trial);
    }
    if (status == KyPVSuccess && StepBelowMinimum(trial)) {
      limitMet = true;
      status = baseFailed ? KyPVBaseTransferFailedIterating : KyPVMinimumStep;
    }
    // False only after an abort: a stopped search has found no limit, so its scenario is not made
    // critical.
    if (limitMet) {
      MakeCritical(*c, status);
      if (c->IsBaseCase())
        c->SetMaxShiftFromLastBasePoint(markers_);
      else
        c->SetMaxShiftFromLastPoint();
      c->MarkContingencyCritical();
      results_->AddNewlyCriticalEntry(c->ScenarioName() + " (" + c->Critical()->ReasonText() + ")");
      results_->FlushNewlyCritical(Tolerance(), lastGood * base);
    }
    // Must come before the archive below, which writes the case as it stands: the saved critical
    // state is the base state at the last good shift.
    searchStart->Restore(false, true, true);
    if (!SolveCase(KyCallerPV)) return KyPVLastSolvedNotRestored;
    if (limitMet && TPVOptions::getPVCArchiveState() != 0) ArchiveState(*c, true, 0);
    last = status;
    if (status == KyPVAborted) return status;
  }
  return last;
}

// Writes the present case to files; without a folder, or with consolidation in use, it does
// nothing. With prefix "pv_", scenario "L1", a base of 100 and a shift of 0.25 the stem ends in
// "pv_L1_shift25", and for a critical state in "pv_critical_base_state_L1". The shift does not
// matter when critical is true.
void TKyPVCurveCalculator::ArchiveState(TKyPVResultListContainer& c, bool critical, float shift) {
  std::string folder = TPVOptions::getPVCStoreStatesWhere();
  if (folder.empty() || TTesSolutionOptions::getSEOUseConsolidation()) return;
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  // The prefix is made safe like the scenario name: it names files, never folders.
  const std::string stem = folder + MakeFileNameSafe(TPVOptions::getPVCStateArchivePrefix()) +
                           (critical ? "critical_base_state_" + MakeFileNameSafe(c.ScenarioName())
                                     : MakeFileNameSafe(c.ScenarioName()) + "_shift" +
                                           std::to_string(static_cast<long>(std::lround(shift * GetSBase()))));
  const int format = TPVOptions::getPVCArchiveStateFormat();
  const bool areaInt = TTesSolutionOptions::getChkAreaInt();
  // A global option, held off only while the files are written. Any return added before it is put
  // back would leave area interchange control changed for later solves.
  TTesSolutionOptions::setChkAreaInt(false);
  std::string error;
  // Format 0 writes only the .aux file, 1 only the .kyb file, and any other value both.
  if (format != 1) {
    std::uint8_t type = 17;
    SaveCaseFile(type, stem + ".aux", *case_, &error, log_);
  }
  if (format != 0) {
    std::uint8_t type = 0;
    SaveCaseFile(type, stem + ".kyb", *case_, &error, log_);
  }
  TTesSolutionOptions::setChkAreaInt(areaInt);
  // The container remembers the .aux file only, so format 1, which writes none, stores an empty
  // name.
  if (critical) c.SetCriticalStateFile(format == 1 ? std::string() : stem + ".aux");
}

// A file that cannot be written is only noted in the log; the results in memory and the run's
// status stay as they are.
void TKyPVCurveCalculator::WriteRunResultsFile() {
  if (!TPVOptions::getPVCSaveToFile() || !results_) return;
  std::string error;
  if (!WriteResultsFile(TPVOptions::getPVCOutFile(), error)) Note(PVScenariosMsg("KYS_Msg_CannotSaveResultstoFile") + error);
}

bool TKyPVCurveCalculator::WriteResultsFile(const std::string& fileName, std::string& errorText) const {
  if (!results_) {
    errorText = "There are no results.";
    return false;
  }
  return WritePVResultsFile(*results_, fileName, TPVReportFormat::ForPVRun(fileName), errorText,
                            Capitals("Results for PV study \"" + name_ + "\""));
}

// Chooses contingency scenarios that did not solve or that stopped on an inadequate voltage. The
// latter may have solved, so their flag is cleared, because ApplyReverseTransfer tries only
// unsolved ones. The list refers to containers of results_, which must not be replaced while it is
// in use.
TUnsolvableBaseCTGRLCList TKyPVCurveCalculator::CollectReverseTransferScenarios() {
  TUnsolvableBaseCTGRLCList list;
  for (int i = 0; i < results_->Count(); ++i) {
    TKyPVResultListContainer* c = results_->Container(i);
    if (c->IsBaseCase()) continue;
    if (!c->Solved() || (c->IsCritical() && c->Critical()->Kind == KyPVInadequateVoltage)) {
      c->SetSolved(false);
      list.Add(c);
    }
  }
  return list;
}

// Moves the transfer backwards from the last solved state until no listed scenario is open or the
// reverse limit is met. The shift r runs negative: a step of 0.1 gives -0.1, then -0.2. A failed
// restore or solve just ends the search; only an abort changes the returned status, and the
// findings are in the containers.
std::uint8_t TKyPVCurveCalculator::ApplyReverseTransfer(const TUnsolvableBaseCTGRLCList& list) {
  reverseInProgress_ = true;
  std::uint8_t status = KyPVSuccess;
  float r = 0;
  float step = TPVOptions::getPVCIniStep();
  const float base = GetSBase();
  auto open = [&list]() { return list.AnyUnsolvedNoseOrInadequate(); };
  if (RestoreAndSolve(lastSolvedState_.get(), true, false) == KyPVSuccess) {
    std::unique_ptr<TSystemState> reverseBase, previousPoint;
    CaptureState(reverseBase);
    bool ok = true, maxed = false;
    const float maxReverse = std::fabs(TPVOptions::getPVCMaxShift(1));
    // The small tolerance keeps rounding in the summed steps from causing one more, tiny step at
    // the limit.
    while (open() && maxReverse - std::fabs(r) > 1e-4F && ok && !maxed && running_) {
      // Saved together with previousR before the step: the refinement below measures its parts
      // from this point.
      CaptureState(previousPoint);
      const float previousR = r;
      float s = -step;
      TTransferResult t = ApplyTransferStep(s, r, true);
      // ApplyTransferStep may change the step, so the size it leaves is what the refinement and
      // the next pass use.
      step = std::fabs(s);
      ok = t.Status == KyPVSuccess || t.Status == KyPVSourceMaxed || t.Status == KyPVSinkMaxed;
      maxed = t.Status == KyPVSourceMaxed || t.Status == KyPVSinkMaxed;
      if (ok) {
        results_->CaptureExtraMonitorValues();
        CaptureState(reverseBase);
        for (int i = 0; i < list.Count(); ++i) {
          TKyPVResultListContainer* c = list.Items(i);
          if (!ok || !running_) break;
          // A scenario already solved in an earlier pass has the reason KyPVSolvableReverse and is
          // not tried again at a larger reverse transfer.
          const bool candidate = !c->Solved() && c->IsCritical() &&
                                 (c->Critical()->Kind == KyPVReachedNose || c->Critical()->Kind == KyPVInadequateVoltage);
          if (candidate) {
            // SetCriticalInfo replaces the reason, so the original text is saved first and handed
            // on as the detail.
            const std::string remembered = c->Critical()->ReasonText();
            Note(PVScenariosMsg("KYS_Msg_ProcessingScenario") + Capitals(c->ScenarioName()));
            bool solved = c->SolveScenario(*case_);
            ++solveCount_;
            if (solved) {
              RecordPoint(*c, r);
              c->CommitPendingValues(false, 0);
              c->CommitPendingStep(false, 0, r, TPVOptions::getPVCFlagInadequate());
              c->SetMaxShiftLevels(SourceChange() * base, SinkChange() * base, r * base);
              c->SetCriticalInfo(KyPVSolvableReverse, nullptr, remembered, 0, 0, nullptr);
            } else {
              c->SetSolved(false);
              // With the source or sink at its maximum no further reverse step follows, so a
              // scenario still unsolved gets that as its final reason.
              if (maxed) {
                c->SetMaxShiftLevels(SourceChange() * base, SinkChange() * base, r * base);
                c->SetCriticalInfo(t.Status == KyPVSourceMaxed ? KyPVRTSourceMaxed : KyPVRTSinkMaxed, nullptr,
                                   remembered, 0, 0, nullptr);
              }
            }
          } else {
            c->SetSolved(false);
          }
          reverseBase->Restore(false, true, true);
          ok = SolveCase(KyCallerPV);
        }
      }
      // Refine every scenario that this pass made solvable: from the previous reverse point,
      // ever smaller parts of the step look for the smallest reverse transfer that solves it.
      if (ok)
        for (int i = 0; i < list.Count(); ++i) {
          TKyPVResultListContainer* c = list.Items(i);
          if (!c->Solved() || !c->IsCritical() || c->Critical()->Kind != KyPVSolvableReverse) continue;
          Note(PVScenariosMsg("KYS_Msg_ProcessingScenario") + Capitals(c->ScenarioName()));
          // j is the smallest part of the step known to solve, l the current cut and m the part to
          // try. If CutStep halves, a step of 0.2 tries 0.1; success makes 0.05 the next trial,
          // failure 0.15. It ends when l falls below the minimum step.
          float j = step;
          float l = CutStep(j);
          float m = j - l;
          while (l >= TPVOptions::getPVCMinStep() && ok && running_) {
            previousPoint->Restore(false, true, true);
            ok = SolveCase(KyCallerPV);
            if (!ok) break;
            // Every trial starts again from the previous point, so m is the whole distance and not
            // an addition to the last trial: from -0.2 with m at 0.1 it reaches -0.3.
            float trialR = previousR;
            float part = -m;
            const TTransferResult t2 = ApplyTransferStep(part, trialR, true);
            ok = t2.Status == KyPVSuccess || t2.Status == KyPVSourceMaxed || t2.Status == KyPVSinkMaxed;
            if (!ok) break;
            const bool solved = c->SolveScenario(*case_);
            ++solveCount_;
            if (solved) {
              j = m;
              RecordPoint(*c, trialR);
              c->CommitPendingValues(false, 0);
              c->CommitPendingStep(false, 0, trialR, TPVOptions::getPVCFlagInadequate());
              c->SetMaxShiftLevels(SourceChange() * base, SinkChange() * base, trialR * base);
              c->SetCriticalInfo(KyPVSolvableReverse, nullptr, c->Critical()->Detail, 0, 0, nullptr);
            }
            l = CutStep(l);
            m = j - l;
          }
        }
      // The solved flag marks what this pass made solvable. Clearing it keeps the next pass from
      // refining the same scenarios against a different previous point.
      for (int i = 0; i < list.Count(); ++i) list.Items(i)->SetSolved(false);
      // Refining leaves the case at some partial step; the next pass has to go on from the full
      // step that r stands for.
      reverseBase->Restore(false, true, true);
      ok = ok && SolveCase(KyCallerPV);
    }
    // Puts the case back to the forward study's last solved state, whichever way the search ended.
    RestoreAndSolve(lastSolvedState_.get(), true, false);
  }
  reverseShift_ = r;
  if (!running_ || TPowerSystem::IsScriptAbortRequested(6)) status = KyPVAborted;
  reverseInProgress_ = false;
  return status;
}

}  // namespace ky
