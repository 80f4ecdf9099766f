// The main window's side of topology processing: the command "Topology Processing..." that
// opens or toggles its dialog, the switch between the case (data model slot 0) and its
// topology-processed bus/branch model (slot 1), the steps the dialog asks the main window
// to run, and the status field "TP Status" with the commands beside it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ky {

class TKyRibbonModel;
class TPowerSystem;

// The case's real-time status, as the steps leave it.
inline constexpr int KyRTNotRetrieved = 0;
inline constexpr int KyRTPopulated = 3;
inline constexpr int KyRTSolved = 4;
inline constexpr int KyRTFullCaseDone = 5;
inline constexpr int KyRTSaved = 6;

// The caption the status field shows for the status (0 to 6); none for another value.
std::optional<std::u16string> TopologyStatusCaption(int status);

// The steps the topology processing dialog asks for.
inline constexpr int KyTPStepSequence = 0;
inline constexpr int KyTPStepPopulate = 1;
inline constexpr int KyTPStepSolve = 2;
inline constexpr int KyTPStepSaveFullCase = 3;
inline constexpr int KyTPStepSaveConsolidated = 4;
inline constexpr int KyTPStepOpenStudy = 5;
inline constexpr int KyTPStepRestoreReference = 6;
inline constexpr int KyTPStepDiscardReference = 7;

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
  // The program's steps: population with real-time data, the single solution, the save of
  // the model archive, and the reference state's restore (after the user's confirmation)
  // and discard.
  virtual void Populate() = 0;
  virtual void SingleSolution() = 0;
  virtual void SaveModelArchive() = 0;
  virtual void RestoreReferenceState() = 0;
  virtual void DiscardReferenceState() = 0;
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
  // "Populate Now": the case is populated and "Run Mode" reads as the study's run mode.
  void PopulateNow();
  // A step of the dialog (KyTPStep...).
  void RunStep(int step);
  // The status field with the open case's real-time status (empty without a case), and
  // "Archive Now", "Populate Now" and the field enabled.
  void RefreshTopologyStatus();

  // The real-time status of the open case (a new case starts at KyRTNotRetrieved).
  int RealTimeStatus() const;
  void SetRealTimeStatus(int status);

 private:
  // The full case is not saved by this program: the stage says so and leaves the status.
  void FullCaseStage();
  void SetStatusAndRefresh(int status);

  IKyTopologyHost& host_;
  TKyRibbonModel& ribbon_;
  const TPowerSystem* statusCase_ = nullptr;
  int status_ = KyRTNotRetrieved;
};

}  // namespace ky
