// "Transient Stability Analysis": the window through which a simulation of the case is run,
// paused, continued, stepped and aborted, and the engine's state moved into the power flow
// and back. The window is a thin binding: every command goes to the core's run controller
// (stability/run/TSRunController.h), and the controls show what the controller says.
//
// The engine's loop runs inside a command and lets pending events run after every step, so
// the window's buttons work while a run is active. A close asked during a run is confirmed,
// and the window closes only once the loop has returned.
//
// Its pages, chosen in the step tree at the left (the main page control shows only the tab of
// the chosen page): "Simulation Control" (the time values, the run controls and the events
// list), "Options" ("General", "Power System Model"), "Results to Save", "Results" ("Time
// Values", "Events", "Solution Process") and "Validation". Every option control writes its option of the case's
// TTSSolution at once; LoadOptionsToControls shows them all again
// (stability/run/TSWindowOptions.h computes what the controls show and store).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "stability/run/TSRunCaseServices.h"
#include "stability/run/TSRunController.h"
#include "stability/run/TSRunResults.h"
#include "stability/run/TSRunSetup.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace ky {

class TKyPlot;
class TKyPlotDesigner;
class TKyPlotLevelGrid;
class TKyPlotWindows;
class TKyStringGridView;
class TKyTSYBusGrid;
class TKyTSValidationGrid;
class TfrmReturnObject;
class TKyTSAllStateGrid;
class TKyTSBusMinMaxGrid;
class TKyTSBusStateGrid;
class TKyTSEventInputGrid;
class TKyTSGenEigenAnalysisGrid;
class TKyTSGenMinMaxGrid;
class TKyTSGenStateGrid;
class TKyTSMapRecordGrid;
class TKyTSResultInputGrid;
class TKyTSTimePointResultEventGrid;
class TKyTSTimePointResultGrid;
class TTSEventObject;
class TTSSolution;

// What the window asks of a file dialog: save or open, its title and filter, the last name.
struct TTSFileRequest {
  bool Save = false;
  std::string Title;
  std::string Filter;
  std::string FileName;
};

class TTSMainFrm : public QDialog {
  Q_OBJECT

 public:
  // SaveCase saves the case with the paused engine (the owner's Save As); without one the
  // "Save Time Snapshot" button is hidden. A paused run the case holds is resumed at once.
  TTSMainFrm(TTSSolution& solution, std::function<void()> saveCase, QWidget* owner = nullptr);
  ~TTSMainFrm() override;

  TTSRunSetup& Setup() { return setup_; }
  TTSRunCaseServices& Services() { return services_; }
  TTSRunController& Controller() { return controller_; }
  // Shows what the controller holds: status texts, enabled buttons, captions.
  void RefreshControls();

  // ---- Hooks the owner installs ----
  // The file chosen (empty: cancelled); none: the desktop's file dialog.
  std::function<std::string(const TTSFileRequest&)> ChooseFile;
  // The import (Save false) or export of dynamic model data of a kind (KyTSData...).
  std::function<void(int kind, bool save)> DynamicData;
  // Opens the program's options on the advanced solution options (the minimum voltages).
  std::function<void()> OpenAdvancedSolutionOptions;
  // The event dialog on an event (null: a new one), modal; none: the window's own.
  std::function<void(TTSEventObject* event)> EditEvent;

  // ---- Pages ----
  // Copies every option into its control.
  void LoadOptionsToControls();
  // Selects the step tree's node of the page (which shows it).
  void SelectStep(QWidget* page);
  QWidget* Page(const char* objectName) const;
  QTreeWidget* StepTree() const { return treeViewSteps_; }
  QTabWidget* MainPages() const { return mainPageControl_; }
  void RefreshValidationPage();
  void RefreshEvents();
  TKyTSEventInputGrid& EventGrid() const { return *eventGrid_; }
  // The "Results to Save" grids in the kinds' order, and their three plot buttons.
  const std::vector<std::unique_ptr<TKyTSResultInputGrid>>& ResultGrids() const { return resultGrids_; }
  void RefreshResultInputGrids();
  // The results' "Time Values" and "Events" grids over the case's result store.
  TKyTSTimePointResultGrid& TimeValuesGrid() const { return *timeValuesGrid_; }
  TKyTSTimePointResultEventGrid& ResultEventGrid() const { return *resultEventGrid_; }
  void RefreshResultGrids();
  // The engine's present states ("States/Manual Control"), the run's extremes (the results'
  // "Minimum/Maximum Values") and the generators' SMIB eigenvalues ("SMIB Eigenvalues"),
  // all through the run's map (TSMainFormStatePages.cpp).
  TKyTSAllStateGrid& AllStateGrid() const { return *allStateGrid_; }
  TKyTSGenStateGrid& GenStateGrid() const { return *genStateGrid_; }
  TKyTSBusStateGrid& BusStateGrid() const { return *busStateGrid_; }
  TKyTSGenMinMaxGrid& GenMinMaxGrid() const { return *genMinMaxGrid_; }
  TKyTSBusMinMaxGrid& BusMinMaxGrid() const { return *busMinMaxGrid_; }
  TKyTSGenEigenAnalysisGrid& EigenGrid() const { return *eigenGrid_; }
  // All: every state grid, else only the one shown.
  void RefreshStateGrids(bool all);
  void RefreshMinMaxGrids();
  void RefreshEigenPage();
  // "Run SMIB Eigen Analysis".
  void EigenAnalysisClick();
  // Told of each plot a results-to-save grid made.
  std::function<void(TKyPlot& plot)> PlotMade;
  // The engine network's admittance matrix ("Transient Stability YBus" of the states page)
  // and the three validation grids (errors, warnings, informational messages).
  TKyTSYBusGrid& YBusGrid() const { return *ybusGrid_; }
  TKyTSValidationGrid& ValidationGrid(int index) const { return *validationGrids_[index]; }
  void RefreshYBusGrid();

  // ---- Results summary and plots (TSMainFormPlotPages.cpp) ----
  // The summary's run texts; after an abort "Solution aborted" and no result values.
  void RefreshResultSummary();
  // The summary, the time values, extremes, plot list and events as the store holds them.
  void RefreshResultDisplays();
  // The plot designer of the case's stability plots (null without a plot list) and its
  // choosers: the device type, the objects of the type, the result fields.
  TKyPlotDesigner* Designer() const { return designer_; }
  QComboBox* DeviceTypeChooser() const { return cbDeviceType_; }
  TfrmReturnObject* ObjectChooser() const { return objectChooser_; }
  QListWidget* FieldChooser() const { return lbFieldChooser_; }
  // The "Plots", "Sub Plots", "Axis Groups", "Plot Series" grids, then the results' "Plot List".
  TKyPlotLevelGrid& PlotGrid(int index) const { return *plotGrids_[static_cast<std::size_t>(index)]; }
  TKyPlotWindows* PlotWindows() const { return plotWindows_.get(); }
  void DeviceTypeChange();
  void UpdateAddToPlotButtons();
  // The three add buttons: mode 0 "Add >>", 1 "Add >> Group Fields", 2 "Add >> Group Objects".
  void AddToPlotClick(int mode);
  // Opens the Plot Designer on the plot: its device type, objects and fields chosen, the
  // plot current in the designer on its series list.
  void ShowInPlotDesigner(TKyPlot* plot);
  // "Generate Selected Plots": from the designer (0), the "Plots" grid (1), the "Plot List" (2).
  void GenerateSelectedPlots(int source);
  // "Save Plot Definitions to Auxiliary File".
  void SavePlotDefinitionsClick();
  // The Plots page's shown grid, or the designer's tree, as the plot list is now.
  void RefreshPlotPages();

  // The page commands.
  void ValidationClick();
  void AutoCorrectClick();
  void InsertEventClick();
  void ClearEventsClick();
  void SaveKYXClick();
  void LoadKYZClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  // "Save All Results" chosen with nothing chosen to save: every element saves all its
  // fields, as choosing the item does (a case whose selections were never set).
  void SaveAllResultsAsShown();
  QPushButton* AddButton(const char* name, const char* caption, void (TTSMainFrm::*handler)());
  // Runs a command of the controller, then shows its result; closes the window when a close
  // asked during the command's run is due.
  void Command(const std::function<void()>& command);
  void RunClick();
  void PauseContinueClick();
  void AbortClick();
  void DoNTimeStepsClick();
  void RunUntilTimeClick();
  void ResetToStartClick();
  void TransferClick();
  void RestorePowerFlowClick();
  void SaveSnapshotClick();
  void CancelClick();

  // The pages and their option controls (TSMainFormPages.cpp).
  void BuildPages(QWidget* runControls);
  void ApplyOptionHints(QWidget* runControls);
  QWidget* BuildSimulationControlPage(QWidget* runControls);
  QWidget* BuildGeneralPage();
  QWidget* BuildPowerSystemPage();
  QWidget* BuildResultsToSavePage();
  QWidget* BuildResultsPage();
  QWidget* BuildValidationPage();
  QWidget* BuildStatesPage();
  QWidget* BuildMinMaxPage(QWidget* parent);
  QWidget* BuildEigenPage();
  QWidget* BuildSummaryPage(QWidget* parent);
  QWidget* BuildPlotsPage();
  QWidget* BuildPlotListPage(QWidget* parent);
  QWidget* BuildYBusPage(QWidget* parent);
  void SetUpPlotChoosers(QWidget* parent);
  // "Generate Selected Plots" (of the source) and "Save Plot Definitions to Auxiliary File".
  QHBoxLayout* GenerateAndSaveButtons(QWidget* parent, const char* generateName, const char* saveName, int source);
  // A plot-level grid of the case's plot list on a page.
  TKyStringGridView* AddPlotGrid(QWidget* parent, int level);
  // A grid view on a tab of Pages, named Name.
  void AddGridTab(QTabWidget* pages, TKyTSMapRecordGrid& grid, const char* name, const char* caption);
  // The page shown was chosen: states and eigenvalue pages initialise the engine first.
  void StatePageShown();
  void AddPagesToStepTree(QTabWidget* pages, QTreeWidgetItem* parent);
  void TreeViewStepsChange();
  void UpdateAngleReferenceControls();
  void UpdateMinMaxTimeControls();
  void TimeStepUnitsClick(int id);
  std::string AskFile(const TTSFileRequest& request);
  // A control of an option: how it is shown from the options (run by LoadOptionsToControls,
  // with the control's signals held back).
  void Loader(std::function<void()> load) { loaders_.push_back(std::move(load)); }
  QDoubleSpinBox* RealEdit(QWidget* parent, const char* name, int decimals, double minimum, double maximum,
                           double step = 1);
  QSpinBox* IntEdit(QWidget* parent, const char* name, int minimum, int maximum);
  QButtonGroup* RadioGroup(QGroupBox* box, const char* name, const std::vector<const char*>& items, int columns = 1);
  QCheckBox* CheckBox(QWidget* parent, const char* name, const char* caption, bool& option);

  TTSRunSetup setup_;
  TTSRunCaseServices services_;
  TTSRunResults results_;
  TTSRunController controller_;
  bool shutDown_ = false;

  QLineEdit* status_ = nullptr;
  QLineEdit* solutionTime_ = nullptr;
  QSpinBox* steps_ = nullptr;
  QDoubleSpinBox* runUntil_ = nullptr;
  QPushButton* run_ = nullptr;
  QPushButton* pauseContinue_ = nullptr;
  QPushButton* abort_ = nullptr;
  QPushButton* doNSteps_ = nullptr;
  QPushButton* runUntilButton_ = nullptr;
  QPushButton* resetToStart_ = nullptr;
  QPushButton* transfer_ = nullptr;
  QPushButton* restorePowerFlow_ = nullptr;
  QPushButton* saveSnapshot_ = nullptr;

  bool loading_ = false;
  std::vector<std::function<void()>> loaders_;
  std::string lastFileName_;
  QTreeWidget* treeViewSteps_ = nullptr;
  QTabWidget* mainPageControl_ = nullptr;
  std::unique_ptr<TKyTSEventInputGrid> eventGrid_;
  TKyStringGridView* eventView_ = nullptr;
  std::vector<std::unique_ptr<TKyTSResultInputGrid>> resultGrids_;
  std::vector<TKyStringGridView*> resultViews_;
  std::unique_ptr<TKyTSTimePointResultGrid> timeValuesGrid_;
  std::unique_ptr<TKyTSTimePointResultEventGrid> resultEventGrid_;
  TKyStringGridView* timeValuesView_ = nullptr;
  TKyStringGridView* resultEventsView_ = nullptr;
  std::unique_ptr<TKyTSAllStateGrid> allStateGrid_;
  std::unique_ptr<TKyTSGenStateGrid> genStateGrid_;
  std::unique_ptr<TKyTSBusStateGrid> busStateGrid_;
  std::unique_ptr<TKyTSGenMinMaxGrid> genMinMaxGrid_;
  std::unique_ptr<TKyTSBusMinMaxGrid> busMinMaxGrid_;
  std::unique_ptr<TKyTSGenEigenAnalysisGrid> eigenGrid_;
  std::unique_ptr<TKyTSYBusGrid> ybusGrid_;
  std::unique_ptr<TKyTSValidationGrid> validationGrids_[3];
  QTabWidget* presentStatesPages_ = nullptr;
  QTabWidget* resultPages_ = nullptr;
  QTabWidget* plotPages_ = nullptr;
  QTabWidget* plotDefinitionPages_ = nullptr;
  std::unique_ptr<TKyPlotWindows> plotWindows_;
  std::vector<std::unique_ptr<TKyPlotLevelGrid>> plotGrids_;
  TKyPlotDesigner* designer_ = nullptr;
  QComboBox* cbDeviceType_ = nullptr;
  TfrmReturnObject* objectChooser_ = nullptr;
  QListWidget* lbFieldChooser_ = nullptr;
  QPushButton* addToPlot_[3] = {};
  QLineEdit* summaryEdits_[7] = {};
  QLineEdit* verdictEdit_ = nullptr;  // the last run's stability verdict
  QTabWidget* stateTabs_ = nullptr;
  QTabWidget* minMaxTabs_ = nullptr;
  QLineEdit* eigenStamp_ = nullptr;
  QLabel* labelTimeStep_ = nullptr;
  QDoubleSpinBox* eTimeStep_ = nullptr;
  QButtonGroup* timeStepUnits_ = nullptr;
  QButtonGroup* infiniteBuses_ = nullptr;
  QGroupBox* angleReference_ = nullptr;
  QComboBox* comboAngleRefGen_ = nullptr;
  QLabel* labelAngleRefGen_ = nullptr;
  QLabel* labelSaveMinMaxValuesTime_ = nullptr;
  QDoubleSpinBox* editSaveMinMaxValuesTime_ = nullptr;
  QButtonGroup* saveOption_ = nullptr;
  QLineEdit* eValidationError_ = nullptr;
  QLineEdit* eValidationWarning_ = nullptr;
  QLineEdit* eValidationTime_ = nullptr;
  QTabWidget* validationPages_ = nullptr;
  TKyStringGridView* validationViews_[3] = {};
};

}  // namespace ky
