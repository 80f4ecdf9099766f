// The PV curve tool window: it edits every option of the PV tool, checks the entries into the
// status codes of the calculator's status table, starts and stops a run (the run lets the
// window's events through between its steps, so Stop ends it at the next step), shows the
// nominal shift, the step size and the limiting cases found, plots the results and opens the
// report in the desktop's text editor.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "analysis/pv/PVCurveCalculator.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace ky {

class TfrmPVQVDataPlot;
class TfrmPVQVMonitoring;
class TKyPVScenariosGrid;
struct TToolSettingsChoices;
class TPVQVTrackLimitsPage;

// Opens the file in the desktop's text editor (no shell is involved).
void OpenInEditor(const std::string& fileName);

class TfrmPVCurve : public TRootDialogNonKyForm, public TPVDisplay {
  Q_OBJECT

 public:
  // The window of the calculator (not owned; it learns of the window and forgets it when the
  // window goes).
  TfrmPVCurve(QWidget* owner, TKyPVCurveCalculator& calculator);
  ~TfrmPVCurve() override;

  TKyPVCurveCalculator& Calculator() const { return calc_; }

  // Every option into the controls; 40.
  int LoadOptions();
  // Checks the entries (with Validate) and writes them into the options; the status of the
  // first refusal, else 40. With AskOverwrite an existing output file needs the user's Yes.
  int ApplyEntries(bool validate, bool askOverwrite);
  // The QV hand-off settings of the "QV setup" page; 40 when they are usable.
  int ValidateQVSettings();
  // The display's run: ApplyEntries (validate, ask), then the calculator's run.
  int Run();
  // The Run command: the run, its status shown, the results refreshed.
  void RunCommand();
  // "Launch QV curve tool ...": the hand-off settings checked, then the QV run of the
  // critical scenarios.
  void LaunchQV();
  // Stops a run that is going on at its next step.
  void Stop();
  void StopAndClose();
  void RefreshResults();
  void ReloadGroups();
  // Writes the report and opens it in the text editor; the file written (empty: none).
  std::string ViewDetailedResults();
  // The greatest number of critical scenarios a run can find: 1 + the contingencies not
  // skipped (1 when contingencies are skipped).
  int MaxCriticalScenarios() const;
  // A change of a load-composition entry (side 0 source, 1 sink; quantity 0 P, 1 Q; which 0 S,
  // 1 I): the constant-impedance share follows.
  void CompositionEdited(int side, int quantity, int which);
  bool OptionsApplied() const { return optionsApplied_; }
  // Applies the entries, then writes the chosen parts of the tool's settings to the file (an
  // existing file is asked about); false with the error in the status line.
  bool SaveSettingsTo(const std::string& fileName, const TToolSettingsChoices& choices);
  // The contingencies of the critical scenarios as contingency records in an auxiliary file;
  // false with the reason in the status line.
  bool SaveCriticalContingencies(const std::string& fileName);
  // Loads an auxiliary file into the case and shows its options.
  bool LoadSettingsFrom(const std::string& fileName);

  // ---- TPVDisplay ----
  void ShowStatus(const std::string& text) override;
  void ShowNominalShift(double mw) override;
  void ShowStepSize(double mw) override;
  void RefreshAllResults() override { RefreshResults(); }
  void RefreshOptionControl(std::uint16_t field) override;
  void RefreshPlot() override;
  void RunFinished() override;

  // ---- Controls (tests reach them) ----
  QComboBox* Source() const { return source_; }
  QComboBox* Sink() const { return sink_; }
  QLineEdit* IniStep() const { return iniStep_; }
  QLineEdit* MinStep() const { return minStep_; }
  QLineEdit* ReduceFactor() const { return reduce_; }
  QCheckBox* Capped() const { return capped_; }
  QLineEdit* MaxShift() const { return maxShift_; }
  QRadioButton* ConstantPF() const { return constPF_; }
  QRadioButton* ChangePF() const { return changePF_; }
  QLineEdit* PowerFactor() const { return powerFac_; }
  QLineEdit* Composition(int side, int index) const { return composition_[static_cast<std::size_t>(side * 6 + index)]; }
  QRadioButton* ZipSpecify() const { return zip_[0]; }
  QCheckBox* SkipCtg() const { return skipCtg_; }
  QSpinBox* NumLimitCases() const { return numLimit_; }
  QCheckBox* SaveToFile() const { return saveToFile_; }
  QLineEdit* OutFile() const { return outFile_; }
  QCheckBox* Transpose() const { return transpose_; }
  QCheckBox* SingleHeader() const { return singleHeader_; }
  QRadioButton* Archive(int kind) const { return archive_[static_cast<std::size_t>(kind)]; }
  QLineEdit* StatesWhere() const { return statesWhere_; }
  QCheckBox* AutoLaunchQV() const { return autoQV_; }
  QLineEdit* QVOptionsFile() const { return qvFile_; }
  QRadioButton* QVAccelerator() const { return qvAccel_; }
  QLineEdit* QVMaxIncrease() const { return qvInc_; }
  QLineEdit* QVMaxDecrease() const { return qvDec_; }
  QPushButton* RunButton() const { return run_; }
  QPushButton* StopButton() const { return stop_; }
  QPushButton* PauseButton() const { return pause_; }
  QLabel* StatusLine() const { return status_; }
  QLabel* LimitingCases() const { return limitingCases_; }
  QLabel* NominalShiftBox() const { return nominalShift_; }
  QTabWidget* Pages() const { return pages_; }
  TfrmPVQVDataPlot* DataPlot() const { return plot_; }
  TKyPVScenariosGrid* ScenariosGrid() const { return scenarios_.get(); }
  TPVQVTrackLimitsPage* TrackLimits() const { return trackLimits_; }
  TfrmPVQVMonitoring* Monitoring() const { return monitoring_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildSetupPage(QWidget* page);
  void BuildCommonOptions(QWidget* page);
  void BuildAdvancedOptions(QWidget* page);
  void BuildContingencyPage(QWidget* page);
  void BuildViolationPage(QWidget* page);
  void BuildOutputPage(QWidget* page);
  void BuildQVPage(QWidget* page);
  void BuildResultsPage(QWidget* page);
  void BuildOtherActions();
  void UpdateEnabling();
  void UpdateGroupBoxes();
  void SelectGroup(QComboBox* box, const std::string& name);
  TInjectionGroup* SelectedGroup(QComboBox* box) const;
  void SaveSettings();
  void LoadSettings();
  void CloseCommand();

  TKyPVCurveCalculator& calc_;
  bool optionsApplied_ = false;
  bool closing_ = false;
  bool runActive_ = false;
  bool singleHeaderRemembered_ = false;

  QTabWidget* pages_ = nullptr;
  QComboBox* source_ = nullptr;
  QComboBox* sink_ = nullptr;
  QLabel* sourceInfo_ = nullptr;
  QLabel* sinkInfo_ = nullptr;
  QCheckBox* maintainPDCI_ = nullptr;
  QLineEdit* coiPercent_ = nullptr;
  QLineEdit* coiMax_ = nullptr;
  QWidget* coiLine_ = nullptr;
  QLineEdit* agcTol_ = nullptr;
  QLineEdit* iniStep_ = nullptr;
  QLineEdit* minStep_ = nullptr;
  QLineEdit* reduce_ = nullptr;
  QCheckBox* capped_ = nullptr;
  QLineEdit* maxShift_ = nullptr;
  QCheckBox* reverse_ = nullptr;
  QLabel* maxReverseLabel_ = nullptr;
  QLineEdit* maxReverse_ = nullptr;
  QRadioButton* constPF_ = nullptr;
  QRadioButton* changePF_ = nullptr;
  QLineEdit* qMult_ = nullptr;
  QLineEdit* powerFac_ = nullptr;
  std::array<QRadioButton*, 3> zip_{};  // by PVCUseZIPFactors value
  QWidget* compositionPanel_ = nullptr;
  std::array<QLineEdit*, 12> composition_{};  // source S I Z (P), S I Z (Q), then the sink's
  QCheckBox* enforceAGC_ = nullptr;
  QCheckBox* enforceMW_ = nullptr;
  QCheckBox* posLoad_ = nullptr;
  QCheckBox* meritSource_ = nullptr;
  QCheckBox* meritSink_ = nullptr;
  QCheckBox* skipCtg_ = nullptr;
  QCheckBox* baseToCompletion_ = nullptr;
  QSpinBox* numLimit_ = nullptr;
  std::array<QCheckBox*, 3> lock_{};
  QPushButton* manageCtgs_ = nullptr;
  QCheckBox* flagLow_ = nullptr;
  QCheckBox* lowest_ = nullptr;
  QCheckBox* flagHigh_ = nullptr;
  QCheckBox* stopInadequate_ = nullptr;
  QCheckBox* storeInadequate_ = nullptr;
  QCheckBox* interpolate_ = nullptr;
  QCheckBox* radial_ = nullptr;
  std::array<QRadioButton*, 3> inadType_{};
  QLineEdit* inadVolt_ = nullptr;
  QComboBox* limitSet_ = nullptr;
  std::array<QRadioButton*, 3> archive_{};
  QComboBox* archiveFormat_ = nullptr;
  QLineEdit* statesWhere_ = nullptr;
  QPushButton* statesBrowse_ = nullptr;
  QLineEdit* prefix_ = nullptr;
  QCheckBox* saveToFile_ = nullptr;
  QLineEdit* outFile_ = nullptr;
  QPushButton* outBrowse_ = nullptr;
  QCheckBox* singleHeader_ = nullptr;
  QCheckBox* transpose_ = nullptr;
  QCheckBox* includeExtra_ = nullptr;
  QCheckBox* autoQV_ = nullptr;
  QLineEdit* qvFile_ = nullptr;
  QRadioButton* qvUnsolved_ = nullptr;
  QRadioButton* qvAll_ = nullptr;
  QRadioButton* qvAccel_ = nullptr;
  QRadioButton* qvNoAccel_ = nullptr;
  QLineEdit* qvInc_ = nullptr;
  QLineEdit* qvDec_ = nullptr;
  QWidget* qvPage_ = nullptr;
  QLabel* nominalShift_ = nullptr;
  QLabel* stepSize_ = nullptr;
  QLabel* limitingCases_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* pause_ = nullptr;
  QPushButton* view_ = nullptr;
  QPushButton* viewDetailed_ = nullptr;
  QMenu* otherActions_ = nullptr;
  QAction* launchQV_ = nullptr;
  TfrmPVQVMonitoring* monitoring_ = nullptr;
  TfrmPVQVDataPlot* plot_ = nullptr;
  std::unique_ptr<TKyPVScenariosGrid> scenarios_;
  QWidget* scenariosView_ = nullptr;
  TPVQVTrackLimitsPage* trackLimits_ = nullptr;
};

}  // namespace ky
