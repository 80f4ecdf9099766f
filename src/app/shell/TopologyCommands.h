// The main window's side of topology processing: the command "Topology Processing..." that
// opens or toggles its dialog, the switch between the case (data model slot 0) and its
// topology-processed bus/branch model (slot 1), the steps the dialog asks the main window
// to run, and the status field "TP Status" with the commands beside it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "powerflow/RealTimePopulation.h"  // the steps: KyTPRequest...

namespace ky {

class TKyRibbonModel;

// The case's real-time status (TPowerSystem::GetRealTimeStep), as the steps leave it.
inline constexpr int KyRTNotRetrieved = 0;
inline constexpr int KyRTPopulated = 3;
inline constexpr int KyRTSolved = 4;
inline constexpr int KyRTFullCaseDone = 5;
inline constexpr int KyRTSaved = 6;

// The caption the status field shows for the status (0 to 6); none for another value.
std::optional<std::u16string> TopologyStatusCaption(int status);

// What the commands need of the main window.
class IKyTopologyHost {
 public:
  virtual ~IKyTopologyHost() = default;
  // The open topology processing dialog.
  virtual bool DialogOpen() const = 0;
  virtual bool DialogMinimised() const = 0;
  virtual void SetDialogMinimised(bool minimised) = 0;
  // Makes the dialog for the open case (nothing without one).
  virtual void CreateDialog() = 0;
  // Shows the dialog and brings it to the front.
  virtual void ShowDialog() = 0;
  // The program's steps: the population with real-time data, the single solution, the saves
  // of the full case and of the consolidated case (each under a name the user confirms; true
  // only when the file was written), and the reference state's restore (after the user's
  // confirmation) and release.
  virtual void Populate() = 0;
  virtual void SingleSolution() = 0;
  virtual bool SaveFullCase() = 0;
  virtual bool SaveConsolidatedCase() = 0;
  virtual void RestoreReferenceState() = 0;
  virtual void ClearReferenceState() = 0;
  // The displays follow a change of the active data model.
  virtual void ActiveModelChanged() = 0;
};

class TKyTopologyCommands {
 public:
  TKyTopologyCommands(IKyTopologyHost& host, TKyRibbonModel& ribbon);

  // "Topology Processing...": an open dialog comes to the front and is minimised, or
  // restored when it is minimised; otherwise a new one is made. Then shown.
  void TopologyProcessingCommand();
  // "Toggle to View Bus/Branch Case": the other data model becomes active (the bus/branch
  // model only when there is one).
  void ToggleActiveModel();
  // "TP Act On": item 0 the case, item 1 the bus/branch model.
  void ActOn(int item);
  // "Populate Now": the case is populated (the population leaves its status) and "Run Mode"
  // reads as the study's run mode.
  void PopulateNow();
  // A step of the dialog (KyTPRequest...) on the open case; the case's real-time status
  // follows the steps that succeed.
  void RunStep(int step);
  // The status field with the open case's real-time status (empty without a case), and
  // "Archive Now", "Populate Now" and the field enabled.
  void RefreshTopologyStatus();

 private:
  // The open case's real-time status becomes Status and the field shows it.
  void SetStatus(int status);

  IKyTopologyHost& host_;
  TKyRibbonModel& ribbon_;
};

}  // namespace ky
