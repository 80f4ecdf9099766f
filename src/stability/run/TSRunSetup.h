// The case side of a transient-stability run: the checks before a run (validation with
// automatic correction of parameters), the power-flow state saved before a run and put back
// after it, the engine object of the run, the moves of the engine's present state into the
// power-flow case, and the status questions the window asks.
//
// One object per case's TTSSolution; it owns the engine while one exists and the map
// between the case's elements and the engine's objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "stability/engine/SolutionObject.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSMapPowerSystem.h"

namespace ky {

class TKyMemoryStream;

class TBus;
class TGen;
class TKyObject;
class TPowerSystem;
class TSystemState;
class TTSSolution;

// Who a validation row is about: as the validation grids name it (ValidationObjectText).
std::string TSValidationSubjectText(const TKyObject& object);

// The summary line of a validation: Prefix, then for each non-empty vector its count and
// " Errors, ", " Warnings, " or " Others", or "No Messages" when all are empty.
std::string TSValidationSummaryText(bool autoCorrect, std::size_t errors, std::size_t warnings,
                                    std::size_t others);

// "Not Initialized", "Initialized at " + time, the time alone while running or paused,
// "Finished at " + time, or "Aborted with error " + text + " at " + time. The time is the
// present time in seconds, fixed-point with Width (negative: left-aligned) and Decimals.
std::string TSEngineStatusText(const TTxSolutionObject* engine, int width, int decimals);

class TTSRunSetup : private ITSCaseElementWatcher, public ITSPowerFlowHolder {
 public:
  explicit TTSRunSetup(TTSSolution& solution);
  ~TTSRunSetup();
  TTSRunSetup(const TTSRunSetup&) = delete;
  TTSRunSetup& operator=(const TTSRunSetup&) = delete;

  TTSSolution& Solution() const { return solution_; }
  TPowerSystem& Case() const;
  TTSMapPowerSystem& Map() { return map_; }
  // Without an engine, the map made from the summaries the case's stored results carry (a
  // case read again shows its stored run's minima and maxima); false when there are none or
  // they do not read (logged).
  bool MapStoredSummaries();

  // The case's report of its last power flow; a run needs a converged one (the default
  // answer is converged).
  std::function<bool()> InitialPowerFlowConverged;

  // ---- Validation ----
  // Clears the three validation vectors and fills them; true when there is no error.
  bool Validate(bool autoCorrect, bool logAlways);
  bool ValidateAndCorrect() { return Validate(true, true); }
  // When the time step is what the models' parameter checks refuse: the largest of the round
  // steps below the present one at which those checks find no more errors than at any
  // shorter step; 0 when a shorter step would not help.
  double LargestPassingTimeStep() const;
  // The sentence a refused run adds about that step ("... change <what> from 0.02 s to
  // 0.01 s or less."), in the unit the step is given in; empty when a shorter step would not
  // help.
  std::string TimeStepAdvice(const std::string& what) const;
  // The models the last validation set off (a generator's models without an active machine,
  // a machine at a bus without voltage); each kind is logged in one counted line.
  int ModelsSetOffByValidation() const { return modelsSetOff_; }
  // Wall-clock days of the last validation.
  double LastValidationDays() const { return lastValidationDays_; }

  // ---- The power flow around a run ----
  bool SaveStateForRun();
  bool HasSavedStateForRun() const;
  bool RestoreStateAfterRun();
  // Copies the engine's present state into the case; needs an engine, and saves the case's
  // state first when none is saved.
  bool TransferToPowerFlow(bool solve);
  bool HasNewResultsSinceTransfer() const;
  // The case holds transferred values (the run flag).
  bool HoldsTransferredValues() const { return runFlag_; }
  // The case's save confirmation asks these.
  bool PowerFlowHoldsTransferredValues() const override { return runFlag_; }
  bool HasSavedPowerFlow() const override { return HasSavedStateForRun(); }
  bool RestoreSavedPowerFlow() override { return RestoreStateAfterRun(); }

  // ---- The engine ----
  TTxSolutionObject* Engine() const { return engine_.get(); }
  // Takes the engine of a new run (the map drops its links to the old one first).
  void SetEngine(std::unique_ptr<TTxSolutionObject> engine);
  void ResetEngine(bool clearMap);
  // The engine the latest validation built and initialised for its start check, when the run's
  // stream is the one it was read from (the initialise-only flag aside) and the check found
  // the start sound: a run then takes it instead of reading the same stream again. Null
  // otherwise; either way the kept engine goes.
  std::unique_ptr<TTxSolutionObject> TakeCheckedEngine(const TKyMemoryStream& runStream);
  // The state code: 0 without an engine.
  std::uint8_t EngineState() const { return engine_ ? engine_->EngineState : std::uint8_t{TxEngineCreated}; }
  bool IsEngineRunning() const { return EngineState() == TxEngineRunning; }
  bool HasEngineState() const { return engine_ && engine_->EngineState != TxEngineCreated; }
  bool IsEngineFinished() const { return EngineState() == TxEngineFinished; }
  // The same test as running.
  bool IsEngineStarted() const { return IsEngineRunning(); }
  bool CanChangeSetUp() const { return !engine_ || EngineState() <= TxEngineInitialized; }
  // The start time, or the engine's present time while an engine exists.
  double GetPresentTimeSeconds() const;
  std::string EngineStatusText(int width, int decimals) const {
    return TSEngineStatusText(engine_.get(), width, decimals);
  }

  // ---- Options ----
  // From the save-confirmation option: "Always" true, "Save" the negation of Asked, "Never"
  // false.
  bool KeepResultsDecision(bool asked) const;
  bool IsInfiniteBusModelingOn() const;
  bool IsInfiniteBus(const TBus* bus) const;
  bool IsNegativeLoadGenerator(const TGen& gen) const;
  bool IsDynamicGenerator(const TGen& gen, bool countInfinite) const;

 private:
  // An element of the case is about to be freed: the map lets go of it, and the power flow
  // saved before the run, which names every element, goes (as the case's own saved states
  // go with a deletion): the case's present values are then its own.
  void CaseElementDeleted(const TKyObject* element) override;
  // Refuses the run for every model that cannot start in equilibrium and warns of every
  // exciter that holds its machine's initial field voltage (logging each warning with Log).
  void CheckInitialEquilibrium(TKyTSValidationObjectVector& errors, TKyTSValidationObjectVector& warnings, bool log);

  TTSSolution& solution_;
  TTSMapPowerSystem map_;
  std::unique_ptr<TTxSolutionObject> engine_;
  // What the start check built (see TakeCheckedEngine): its engine, the stream it read and the
  // messages of its initialisation.
  std::unique_ptr<TTxSolutionObject> checkedEngine_;
  std::vector<std::uint8_t> checkedStream_;
  TTxMessages checkedMessages_;
  std::shared_ptr<TSystemState> savedState_;
  bool runFlag_ = false;
  bool restoring_ = false;
  double lastValidationDays_ = 0;
  int modelsSetOff_ = 0;
  double lastTransferSeconds_ = 0;
  bool transferred_ = false;
};

}  // namespace ky
