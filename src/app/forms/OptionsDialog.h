// The main options dialog: a tree of option categories beside pages whose own tabs are hidden.
// "Power Flow Solution" holds the common, advanced, island-based AGC and DC options; then the
// environment, file management (with the tie-line load transactions of RAW cases), the
// embedded case information page, the simulation clock, the message log and the limits.
// "Use Topology Processing", "Change System Base..." and the transaction buttons act at once. The values are read when the dialog is built
// (app/shell/OptionsDialogValues.h) and applied by the caller on OK (result 1) or "Save to
// Aux" (result 8). An MVA base of 0 keeps the dialog open.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/shell/OptionsDialogValues.h"
#include "ui/forms/RootDialogForm.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QDialog;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace ky {

class TPowerSystem;
class TTfrmKyStringGridOptions;

inline constexpr int KyOptionsSaveToAux = 8;

class TKySolEnvOpt : public TRootDialogForm {
  Q_OBJECT

 public:
  TKySolEnvOpt(QWidget* owner, TPowerSystem* ps);

  // Selects the first tree node of that caption; false when there is none.
  bool SelectCategory(const QString& caption);
  QString CurrentCategory() const;
  // The values the controls show now.
  TKySolEnvValues Values() const;
  // Stays open (with the message) for an MVA base of 0 on OK and "Save to Aux"; otherwise
  // takes the archive delimiter of the chosen button.
  void done(int result) override;
  // Writes the embedded case information page (the caller's apply step).
  void ApplyCaseInformationPage();
  // Asked by "Change System Base..." for the new base in the display unit (none: cancelled);
  // an input box unless set.
  void SetBaseAsker(std::function<std::optional<double>(double present)> asker) { baseAsker_ = std::move(asker); }
  void ChangeSystemBase();
  // The colour dialog of the message colours (none: cancelled); the standard one unless set.
  void SetColourChooser(std::function<std::optional<std::int32_t>(std::int32_t present)> chooser) {
    colourChooser_ = std::move(chooser);
  }
  // A click on the colour of a message kind (0 AGC to 5 LP variables): a new colour is kept and
  // the kind's messages are no longer suppressed.
  void ChooseMessageColour(int kind);
  QAbstractButton* MessageColour(int kind) const { return colours_[static_cast<std::size_t>(kind)]; }
  // "Restore Defaults" of the power-flow pages (the controls only).
  void RestoreSolutionDefaults();

  QTreeWidget* Categories() const { return tree_; }
  QLineEdit* MVABase() const { return mvaBase_; }
  QLineEdit* Tolerance() const { return tolerance_; }
  QLineEdit* IslandTolerance() const { return islandTolerance_; }
  QCheckBox* CheckImmediately() const { return checkImmediately_; }
  QCheckBox* DisableGenVarLims() const { return disableGenVarLims_; }
  QCheckBox* DisableAGC() const { return disableAGC_; }
  QRadioButton* IslandAGC(int choice) const { return islandAGC_[static_cast<std::size_t>(choice)]; }
  int IslandAGCChoice() const;
  QCheckBox* UseTopologyProcessing() const { return topology_; }
  QAbstractButton* Delimiter(int index) const { return delimiters_[static_cast<std::size_t>(index)]; }
  QLineEdit* OtherDelimiter() const { return otherDelimiter_; }
  // The unexpected-events level the simulation page shows (0 "Never", 1 "Occasionally", 5
  // "Often"; another level shows no choice) and the level chosen (none: no choice).
  void SetUnexpectedEventsLevel(int level);
  std::optional<int> UnexpectedEventsLevel() const;
  QRadioButton* UnexpectedEvents(int choice) const { return unexpected_[static_cast<std::size_t>(choice)]; }
  // The modal forms the dialog's buttons open are run by the runner when one is set.
  void SetModalRunner(std::function<int(QDialog&)> runner) { modalRunner_ = std::move(runner); }
  // "Edit Oneline Browsing Path": the path dialog; on OK the program's browsing path is
  // replaced at once and listed.
  void EditBrowsingPath();
  // "DC Loss Setup" (with "Use DC Approximation in Power Flow" only): the loss estimate form.
  void OpenDCLossSetup();
  QAbstractButton* DCLossSetup() const { return dcLossSetup_; }
  // "Define Post Power Flow Solution Actions" and "Specify Area Make Up Power Values" (with AGC
  // on and the areas' make-up power chosen only): the case's modal forms, changed at once.
  void OpenPostPowerFlowActions();
  void OpenAreaMakeUpPower();
  QAbstractButton* PostPowerFlowActions() const { return postActions_; }
  QAbstractButton* AreaMakeUpPower() const { return makeUpPower_; }
  // "Play Animation/Solution Method": the animation's solution (0 the power flow, 1 the optimal
  // power flow) shown from `opf` and changed at once through `change`; choosing the optimal
  // power flow while no area is on OPF control warns that the dispatch will not change.
  void SetAnimationSolution(bool opf, std::function<void(bool)> change);
  QComboBox* AnimationSolution() const { return animationSolution_; }
  // "Reset Default Positions and Styles for all Dialogs": every form class forgets where and
  // how it was last shown, with the message that says so.
  void ResetDialogPositions();
  QRadioButton* ConsiderReactiveFlow() const { return dcReactive_; }
  // The GE EPC data of the case: "Load Additional Data from ECF" reads the file the chooser
  // gives (an open dialog unless set; empty: cancelled) and tells a failure with its reason;
  // "Remove Additional Data from Case" drops it; "GE EPC Motor Data Table" shows the motor
  // records.
  void SetFileChooser(std::function<std::string()> chooser) { fileChooser_ = std::move(chooser); }
  void LoadAdditionalEPCData();
  void RemoveAdditionalEPCData();
  void ShowGEMotorTable();
  // The regulated sides of the voltage-regulating transformers, found at once: by the
  // closest bus, or (in Run mode only) from tap sensitivities of a solved power flow.
  void SetInRunMode(bool runMode) { runMode_ = runMode; }
  void RecalculateByClosestBus();
  void RecalculateBySensitivities();
  QListWidget* BrowsingPath() const { return browsingPath_; }
  // A custom colour cell (slot 1 to 16) chosen with the colour chooser: the slot takes the
  // colour at once; the grid shows every slot in its colour.
  void EditCustomColour(int slot);
  QAbstractButton* CustomColourCell(int slot) const { return customColours_[static_cast<std::size_t>(slot - 1)]; }
  QComboBox* MainOneline() const { return mainOneline_; }
  QComboBox* StartDay() const { return startDay_; }
  QLineEdit* StartTime() const { return startTime_; }

 private:
  void AddCategory(QWidget* page, const QString& caption, QTabWidget* inner);
  QWidget* BuildUnexpectedEvents();
  QWidget* BuildBrowsingPath();
  QWidget* BuildCustomColours();
  QWidget* BuildRegulatedSides();
  QWidget* BuildDCLossSetup();
  QWidget* BuildGEData();
  int RunModal(QDialog& dialog);
  void ShowBrowsingPath();
  void ShowCustomColours();
  void Fill(const TKySolEnvValues& v);
  void UpdateEnabled();
  void IslandChoiceClicked(int choice);

  TPowerSystem* case_;
  std::function<std::optional<double>(double)> baseAsker_;
  std::function<std::optional<std::int32_t>(std::int32_t)> colourChooser_;
  TTfrmKyStringGridOptions* caseInfo_ = nullptr;
  TKySolEnvValues shown_;
  QString savedMVABase_ = QStringLiteral("100");
  QTreeWidget* tree_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  // Common options
  QCheckBox* flatStart_;
  QCheckBox* allowIslands_;
  QCheckBox* disableOptMult_;
  QCheckBox* singleIteration_;
  QLineEdit* tolerance_;
  QSpinBox* maxIterations_;
  QSpinBox* maxLoopIterations_;
  QLineEdit* mvaBase_;
  QCheckBox* disableGenVarLims_;
  QCheckBox* checkImmediately_;
  QCheckBox* disableShunts_;
  QCheckBox* disableShuntInnerLoop_;
  QCheckBox* disableLTC_;
  QCheckBox* disableTapBalance_;
  QCheckBox* disablePhaseShifters_;
  QCheckBox* disableAGC_;
  QCheckBox* enforceMWLimits_;
  QCheckBox* penaltyFactors_;
  QCheckBox* topology_;
  // Advanced options
  QDoubleSpinBox* minVoltS_;
  QDoubleSpinBox* minVoltI_;
  QDoubleSpinBox* minLTCSense_;
  QComboBox* remoteAllocation_;
  QComboBox* stepping_;
  QCheckBox* discretePS_;
  QCheckBox* preventOscillations_;
  QCheckBox* disableRestoreSolution_;
  QCheckBox* disableRestoreState_;
  QCheckBox* disableAngleRotation_;
  QComboBox* contingentInterfaces_;
  QComboBox* busLossSens_;
  QCheckBox* convexCosts_;
  // Island-based AGC
  std::array<QRadioButton*, 4> islandAGC_{};
  QComboBox* injectionGroup_;
  QRadioButton* constantPF_;
  QRadioButton* constantRatio_;
  QDoubleSpinBox* powerFactor_;
  QDoubleSpinBox* mvarFactor_;
  QCheckBox* islandEnforceAGC_;
  QCheckBox* islandMWLimits_;
  QCheckBox* islandPositiveLoad_;
  QLineEdit* islandTolerance_;
  // DC options
  QCheckBox* useDC_;
  QCheckBox* dcIgnoreXF_;
  QCheckBox* dcIgnorePS_;
  QComboBox* dcLineModel_;
  QRadioButton* dcConstV_;
  QRadioButton* dcReactive_;
  QCheckBox* dcUserLoss_;
  // Simulation
  std::array<QRadioButton*, 3> unexpected_{};
  // Oneline browsing path and custom colours
  QListWidget* browsingPath_ = nullptr;
  std::function<int(QDialog&)> modalRunner_;
  std::function<std::string()> fileChooser_;
  QAbstractButton* dcLossSetup_ = nullptr;
  QAbstractButton* postActions_ = nullptr;
  QComboBox* animationSolution_ = nullptr;
  std::function<void(bool)> animationChange_;
  QAbstractButton* makeUpPower_ = nullptr;
  bool runMode_ = false;
  std::array<QAbstractButton*, 16> customColours_{};
  QCheckBox* neverEnds_;
  QComboBox* startDay_;
  QLineEdit* startTime_;
  QComboBox* endDay_;
  QLineEdit* endTime_;
  QComboBox* currentDay_;
  QLineEdit* currentTime_;
  QDoubleSpinBox* speedUp_;
  QCheckBox* fixedStep_;
  QDoubleSpinBox* blockSize_;
  QDoubleSpinBox* rampTime_;
  QLineEdit* unservedCost_;
  QCheckBox* tapDelays_;
  QDoubleSpinBox* tapDelay_;
  QDoubleSpinBox* loadScale_;
  // Environment and file management
  QCheckBox* autoStart_;
  QCheckBox* autoSolve_;
  QCheckBox* showLog_;
  QCheckBox* showHints_;
  QCheckBox* saveContour_;
  QCheckBox* disableAGCOnChange_;
  QCheckBox* showBlackouts_;
  QComboBox* measurementUnits_;
  QComboBox* clockStyle_;
  QComboBox* transformerSymbol_;
  QCheckBox* archive_;
  QSpinBox* maxArchive_;
  std::array<QAbstractButton*, 5> delimiters_{};
  QLineEdit* otherDelimiter_;
  QCheckBox* saveUnlinked_;
  QSpinBox* autoSave_;
  QCheckBox* showGEData_;
  // Oneline
  QComboBox* saveOnelines_;
  QCheckBox* useDefaultOneline_;
  QComboBox* defaultOneline_;
  QComboBox* mainOneline_;
  QDoubleSpinBox* minScreenFont_;
  QDoubleSpinBox* minMetaFont_;
  QCheckBox* outagedDashes_;
  QCheckBox* outagedHighlight_;
  QCheckBox* showFull_;
  QCheckBox* genToMin_;
  QCheckBox* displayUnlinked_;
  QCheckBox* wheelZoom_;
  // Limits
  QCheckBox* checkHeating_;
  QCheckBox* highlightLimits_;
  QCheckBox* limitsMWLimits_;
  // Message log
  std::array<QCheckBox*, 6> suppress_{};
  std::array<QAbstractButton*, 6> colours_{};
  QComboBox* busIdentifiers_;
  QComboBox* solutionLogLevel_ = nullptr;
  QCheckBox* nominalVoltages_;
};

}  // namespace ky
