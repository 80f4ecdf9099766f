// The QV tool window: the buses to study (the case's selected buses, added by number ranges or
// by name, or chosen automatically by low voltage and high dV/dQ), the quantities to track,
// the QV options with their checks, the run (its Run button stops it while it goes on), the
// curves' plots, and the save and load of the tool's settings and results.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "analysis/pv/forms/QVOptionEntries.h"
#include "analysis/pv/forms/ToolSettingsWriter.h"
#include "analysis/qv/QVEngine.h"
#include "foundation/SeriesPlotterInfo.h"
#include "grids/CaseElementGrids.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace ky {

class TfrmPVQVDataPlot;
struct TPVQVHandOff;
class TfrmPVQVMonitoring;
class TKyStringGridView;
class TQVResultsStringGrid;
class TPVQVTrackLimitsPage;

// The plotted quantity of a plot-Q mode: (15,0), (1145,0), (1145,1), (2962,0) for 0 to 3.
std::pair<std::uint16_t, int> QVPlotQuantityOfMode(int mode);

// The buses of a QV run: the case's selected buses.
class TKyQVBusStringGrid : public TKyStringGridPS {
 public:
  explicit TKyQVBusStringGrid(TPowerSystem* ps);

 protected:
  std::vector<TKyObject*> SourceRecords() override;
};

class TfrmQVCurves : public TRootDialogNonKyForm, public TQVDisplay {
  Q_OBJECT

 public:
  TfrmQVCurves(QWidget* owner, TPowerSystem& ps);
  ~TfrmQVCurves() override;

  TPowerSystem& Case() const { return ps_; }
  // The controls into the QV options; false with the first refusal's text.
  bool ValidateAndStoreOptions(std::string& errorText) override;
  void LoadControlsFromOptions();
  // Run, or Stop while a run goes on.
  void RunCommand();
  // The QV run of the scenarios a PV study hands on (Stop works as for RunCommand); false with
  // the reason.
  bool RunHandOff(TPVQVHandOff& handOff, std::string& errorText);
  // "Set Options": a refusal is shown in a message box. True when stored.
  bool SetOptionsCommand();
  void RestoreDefaults();
  // Selects the buses whose numbers lie in the ranges; the number of buses added.
  int AddBusRange(const std::string& text);
  // Selects the first bus of the name (blanks around it and case ignored); false when none.
  bool AddBusByName(const std::string& name);
  void SelectSingleBusPerSuperBusCommand();
  // "Save ...": the file, the parts to save, then SaveTo.
  void SaveCommand();
  // Writes the chosen parts (an existing file is asked about); false with the error shown.
  bool SaveTo(const std::string& fileName, const TToolSettingsChoices& choices);
  // Mode 0 all content, 1 settings only, 2 results only ("QVCurve" records). Except for results
  // only every bus is deselected first.
  bool LoadFrom(const std::string& fileName, int mode);
  // The plotted Q measure of the radio buttons and the reserves box (0 to 3).
  int PlotQMode() const;

  // ---- TQVDisplay ----
  void ShowStatus(const std::string& text) override;
  void RunStateChanged(bool running) override;
  bool AskContinueUnsolved(const std::string& question) override;
  void ShowError(const std::string& text) override;
  void RefreshResults() override;
  void PlotCurve(const TQVResultListContainer& curve, std::uint16_t field, int location) override;

  // ---- Controls (tests reach them) ----
  QLineEdit* StepEdit() const { return step_; }
  QLineEdit* MinEdit() const { return minV_; }
  QLineEdit* MaxEdit() const { return maxV_; }
  QCheckBox* SaveBox() const { return save_; }
  QLineEdit* FileEdit() const { return file_; }
  QCheckBox* AutoIDBox() const { return autoID_; }
  QSpinBox* LowVoltageCount() const { return countV_; }
  QSpinBox* DVDQCount() const { return countDVDQ_; }
  QComboBox* LimitGroup() const { return limitGroup_; }
  QRadioButton* QSyncRadio() const { return qSync_; }
  QRadioButton* QTotalRadio() const { return qTotal_; }
  QCheckBox* ReservesBox() const { return reserves_; }
  QPushButton* RunButton() const { return run_; }
  QPushButton* CloseButton() const { return close_; }
  QLabel* Status() const { return status_; }
  TKyQVBusStringGrid* BusGrid() const { return busGrid_.get(); }
  TfrmPVQVDataPlot* DataPlot() const { return plot_; }
  TQVResultsStringGrid* ResultsGrid() const { return resultsGrid_.get(); }
  TPVQVTrackLimitsPage* TrackLimits() const { return trackLimits_; }
  TfrmPVQVMonitoring* Monitoring() const { return monitoring_; }
  int AutoPlotCount() const { return autoPlots_.Count(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildBusesPage();
  QWidget* BuildOptionsPage();
  QWidget* BuildResultsPage();
  TQVOptionEntries EntriesFromControls() const;
  void UpdateEnabling();
  // Before a run: the last results and plots gone, the tracked-limit grids given the
  // monitoring page's filters, the progress hook that lets the window's events through.
  void PrepareRun();

  TPowerSystem& ps_;
  bool running_ = false;
  QTabWidget* pages_ = nullptr;
  std::unique_ptr<TKyQVBusStringGrid> busGrid_;
  TKyStringGridView* busView_ = nullptr;
  QLineEdit* range_ = nullptr;
  QLineEdit* name_ = nullptr;
  QCheckBox* autoID_ = nullptr;
  QSpinBox* countV_ = nullptr;
  QSpinBox* countDVDQ_ = nullptr;
  QComboBox* limitGroup_ = nullptr;
  QLineEdit* step_ = nullptr;
  QLineEdit* minV_ = nullptr;
  QLineEdit* maxV_ = nullptr;
  QCheckBox* initialAsMax_ = nullptr;
  QCheckBox* doCTGs_ = nullptr;
  QCheckBox* skipBase_ = nullptr;
  QCheckBox* makeSolvable_ = nullptr;
  QCheckBox* save_ = nullptr;
  QLineEdit* file_ = nullptr;
  QPushButton* browse_ = nullptr;
  QCheckBox* plotCurves_ = nullptr;
  QRadioButton* qSync_ = nullptr;
  QRadioButton* qTotal_ = nullptr;
  QCheckBox* reserves_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* close_ = nullptr;
  TfrmPVQVMonitoring* monitoring_ = nullptr;
  TfrmPVQVDataPlot* plot_ = nullptr;
  std::unique_ptr<TQVResultsStringGrid> resultsGrid_;
  TKyStringGridView* resultsView_ = nullptr;
  TKySeriesPlotterInfoList autoPlots_;
  TPVQVTrackLimitsPage* trackLimits_ = nullptr;
};

// Opens the QV tool window of the case (owned by the main window given to InstallPVQVForms).
TfrmQVCurves* ShowQVCurvesForm(TPowerSystem& ps);

// Makes the PV tool's hand-off open a QV window (owned by the PV window) and run the handed
// scenarios in it. The main window calls it once, after InstallPVQVForms.
void InstallQVForms();

}  // namespace ky
