// The run controller's services over a case: the case's TTSSolution and its run set-up,
// with a real engine made from the case's engine input stream.
#pragma once

#include <functional>
#include <memory>

#include "stability/run/TSRunController.h"
#include "stability/run/TSRunSetup.h"

namespace ky {

class TTSSnapShot;

class TTSRunCaseServices : public TTSRunServices {
 public:
  // A paused run resumes from the snapshot; null: the one read with the case.
  explicit TTSRunCaseServices(TTSRunSetup& setup, TTSSnapShot* snapshot = nullptr);

  // Solves the case's power flow (the window's owner installs it; nothing without).
  std::function<void()> PowerFlowSolver;

  TTSOptionValues& Options() override;
  void SolvePowerFlow() override;
  bool Validate() override { return setup_.Validate(false, false); }
  bool NewEngine(bool initialiseOnly, TTxEngineHost& host, std::string& errorText) override;
  bool HasEngine() const override { return setup_.Engine() != nullptr; }
  std::uint8_t EngineState() const override { return setup_.EngineState(); }
  double PresentTimeSeconds() const override { return setup_.GetPresentTimeSeconds(); }
  bool HasNoSteps() const override;
  int RunToTime(bool first, double toSeconds, std::int32_t steps) override;
  std::string StatusText() const override { return setup_.EngineStatusText(-9, 3); }
  bool FetchResults(bool eventsOnly, TTSRunResultStore& store) override;
  bool FetchInitialStates() override { return true; }
  void FreeEngine(bool resetMap) override { setup_.ResetEngine(resetMap); }
  bool SavePowerFlowState() override { return setup_.SaveStateForRun(); }
  bool RestorePowerFlow() override { return setup_.RestoreStateAfterRun(); }
  bool CanRestorePowerFlow() const override { return setup_.HasSavedStateForRun(); }
  bool HoldsTransferredValues() const override { return setup_.HoldsTransferredValues(); }
  bool TransferStateToPowerFlow() override { return setup_.TransferToPowerFlow(true); }
  bool HasNewStateToTransfer() const override { return setup_.HasNewResultsSinceTransfer(); }
  bool HasPausedSnapshot() const override;
  bool ApplySnapshot() override;
  std::vector<std::string> TakeEngineMessages() override;
  std::string RecordVerdict() override;
  void ClearVerdict() override {
    setup_.Solution().SetRunVerdict({});
    setup_.Solution().ClearLastRunState();
  }
  void StoreLastState() override;
  // The events of the engine's run that changed nothing (as its log says them).
  std::vector<std::string> RefusedEvents() const {
    return setup_.Engine() != nullptr ? setup_.Engine()->RefusedEvents : std::vector<std::string>{};
  }

 private:
  TTSRunSetup& setup_;
  TTSSnapShot* snapshot_;
  // The engine's messages handed out so far.
  std::size_t messagesTaken_ = 0;
};

// The memory the stored results of a run may take: the options' TSOResultsMemoryLimitMB, or
// half of the machine's memory when it is 0.
double TSResultsMemoryLimitBytes(const TTSOptionValues& options);
// About the memory that Rows stored rows of ValuesPerRow values take while a run holds them.
double TSStoredResultsBytes(double rows, double valuesPerRow);
// Whether what the engine's run will store fits the limit; false with the estimate and how to
// store less in errorText. A run of more than 256 MB logs its estimate.
bool StoredResultsFit(const TTxSolutionObject& engine, const TTSOptionValues& options, std::string& errorText);

// The engine network's admittance matrix into the case's Y-bus rows (none without an
// engine). False with the reason when the engine's output does not read.
bool TSFetchYBus(TTSRunSetup& setup, std::string& errorText);

}  // namespace ky
