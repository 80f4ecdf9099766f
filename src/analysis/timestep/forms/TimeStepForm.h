// The window "Time Step Simulation": the case's time points with their input data and
// results in grids, the start and end time, the run commands (full run, reset, single and
// previous point) over the run control of TimeStepRunControl.h with two Qt timers, the
// time data files, the options, the description, and the unit commitment.
//
// It runs in one of three modes: 0 a test (the time boxes, the file buttons, Reset and
// Single Point are locked; the input, options and description pages are not shown), 10 a
// study and 100 (any other value) full use. The "Results: Constraints" page holds the grids
// of the solved points' results and the summaries over the run (AddResultsPage); the input
// pages end with the schedules and their subscriptions; the "Results" page chooses the custom
// results a run keeps.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/timestep/TimePointGridRules.h"
#include "analysis/timestep/TimeStepRunControl.h"
#include "analysis/timestep/grids/TimePointGrids.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;

namespace ky {

class IKyEventResponder;
class TArea;
class TKyScheduleStringGrid;
class TKySchedSubscriptionStringGrid;
class TKyStringGridPS;
class TKyStringGridView;
class TPowerSystem;

class TTimeOPFForm : public TRootDialogNonKyForm, public IKyRunView, public IKyTimePointGridOwner {
  Q_OBJECT

 public:
  TTimeOPFForm(QWidget* owner, TPowerSystem& ps, std::uint8_t mode);
  ~TTimeOPFForm() override;

  TPowerSystem& Case() const { return ps_; }
  TKyTimeStepRunControl& Control() { return *control_; }
  // Stores the mode on the form and sets the caption for it.
  void SetFormMode(std::uint8_t mode);
  std::uint8_t FormMode() const override { return mode_; }

  // ---- Commands ----
  void DoRunClick() { control_->DoRunClick(); }
  void DoInitRunClick() { control_->DoInitRunClick(); }
  void DoSinglePointClick() { control_->DoSinglePointClick(); }
  void DoPreviousPointClick() { control_->DoPreviousPointClick(); }
  // "Read TSB File" on a chosen file (empty: nothing chosen); the run is reset afterwards
  // whatever happened. False when nothing was read.
  bool ReadTimeData(const std::string& fileName);
  // "Save TSB File" with the filter (1 to 4); false with the reason logged when not written.
  bool SaveTimeData(const std::string& fileName, int filterIndex);
  void ClearOutputClick();
  void DeleteAllClick();
  void ReadLoadFormat(const std::string& fileName);
  void ReadExcelData(const std::string& fileName);
  // "Open Data File" on a chosen file (empty: nothing chosen): the hourly data file read into
  // the case, told in the last-result box.
  void OpenDataFile(const std::string& fileName);
  // The three memory figures of the "System Memory" box.
  void UpdateMemoryDisplay();
  void SetReferenceCaseClick();
  void DoUnitCommitment();
  // The results of a run for its assessment: "Nim Results >" writes them as a .tsb and .tsa
  // pair (Pack: in one archive) or scores them into a new workbook beside the scoring
  // workbook named after the current .tsb; the administrator's page reads a pair or an
  // archive back and shows what its .tsa records. False with the reason logged.
  bool SaveNimResults(const std::string& name, bool pack);
  bool ScoreNimResults();
  // The run's score by the criteria of the scoring workbook, shown in the box "Test Score"
  // (label "lbScore": per criterion and in total, or why there is none) and logged; shown at
  // the end of a test and by the scoring command.
  void ShowRunScore(const std::string& scoringBook);
  // The box "Test Score" shows the score the run keeps, and goes when the run keeps none.
  void ShowKeptScore();
  bool ReadNimResults(const std::string& name, bool fromArchive);
  QMenu* SaveNimResultsMenu() const { return saveNimMenu_; }
  QMenu* ReadNimResultsMenu() const { return readNimMenu_; }
  QWidget* NimAdministratorPage() const { return nimAdminPage_; }
  // The user's choice of a file for the file commands (a dialog unless replaced); Title is
  // the dialog's own title, empty for the standard one.
  using TFileChooser = std::function<std::string(bool save, const std::string& filter, const std::string& start,
                                                 int& filterIndex, const std::string& title)>;
  void SetFileChooser(TFileChooser chooser) { chooser_ = std::move(chooser); }
  // The New Timepoint dialog (a dialog unless replaced).
  using TNewPointsAsker = std::function<bool(double& first, int& count, int& hours, int& minutes, int& seconds)>;
  void SetNewPointsAsker(TNewPointsAsker asker) { asker_ = std::move(asker); }

  // A page of the results tabs for grids made elsewhere; the form owns the widget.
  void AddResultsPage(QWidget* page, const QString& caption);
  // The run summaries and the schedule grids by their grid id (null for another id).
  TKyStringGridPS* ResultGrid(int gridID) const;
  // "View/Modify" of the "Results" page: the custom results chosen on its page in view.
  void ViewModifyCustomResults();
  // "Save" of the "Results" page: the custom result definition as a .tsc file; false with the
  // reason logged when not written.
  bool SaveCustomResults(const std::string& fileName);
  QTabWidget* CustomResultTabs() const { return crPages_; }
  // Every grid (All) or only the summary grid, then the time boxes and the buttons.
  void RefreshTimeGrids(bool all);
  // The change event of the case (any thread): the pages refresh on the GUI thread.
  void CaseChanged(int kind);

  // ---- For tests and the main window ----
  QTabWidget* MainPages() const { return mainPages_; }
  QTabWidget* InputPages() const { return inputPages_; }
  QTabWidget* ResultsPages() const { return resultsPages_; }
  QPushButton* Button(const char* name) const;
  QComboBox* StartTimeBox() const { return startTime_; }
  QComboBox* EndTimeBox() const { return endTime_; }
  QLineEdit* LastResultBox() const { return lastResult_; }
  QSpinBox* ScaleEdit() const { return scale_; }
  QRadioButton* TimedButton() const { return timed_; }
  QLineEdit* UCStatus() const { return ucStatus_; }
  QLineEdit* UCGap() const { return ucGap_; }
  QLineEdit* UCIterations() const { return ucItr_; }
  // Inspection, for tests and diagnostics: a grid of the Unit Commitment tab by its layout id
  // (null: none).
  TKyStringGridPS* UCGrid(int gridID) const;
  QTimer* StepTimer() const { return stepTimer_; }
  TKyOPFTimePointGrid& Grid(TKyTimePointPage page) const { return *grids_[static_cast<std::size_t>(page)]; }
  int SummaryRefreshes() const { return summaryRefreshes_; }
  int AllRefreshes() const { return allRefreshes_; }
  bool MayClose() const { return control_->MayClose(); }
  // The responder to the case's change events (called on the dispatcher's threads).
  const std::shared_ptr<IKyEventResponder>& Responder() const { return responder_; }

  // ---- IKyRunView ----
  void RunCaption(const std::string& key) override;
  void SinglePointCaption(bool abort) override;
  void ResultChanged() override;
  void ProgressChanged(int percent) override;
  void PresentTimeChanged() override;
  void IntervalShown(long long value, const std::string& finishedKey) override;
  void PointShown(int index) override;
  void RefreshSummaryGrid() override;
  void RefreshAllGrids() override;
  void TellMainWindow(int what) override;
  void RefreshDisplays() override;
  void ProcessPending() override;
  void UpdateRunButtons(bool enable, bool runButton, bool previous) override;
  void EnableSinglePoint(bool enabled) override;
  void EnableReset(bool enabled) override;
  void SelectStartPoint(int index) override;
  void TimeScaleShown(int secondsPerHour) override;
  void WaitCursor(bool on) override;
  void SaveDefaultTimeData() override;
  void KeepTestRun() override;
  void StopContingencies() override;

  // ---- IKyTimePointGridOwner ----
  bool AskNewTimePoints(double& first, int& count, int& hours, int& minutes, int& seconds) override;
  void TimePointsChanged(bool reset) override;
  void SolveTimePointAt(int index) override;
  bool AskColumnScaling(TKyTimePointPage page, TKyColumnScaling& scaling) override;
  bool AskPointTime(double& time) override;
  TKyObject* AskLine(TKyObject* branch) override;
  int ShowBindingDialog(int position) override;
  bool AskCustomTransfer(TKyCustomTransferKind& kind, bool& selectedOnly, double& threshold) override;
  // The Choose a Line dialog's answer (a dialog unless replaced).
  void SetLineAsker(std::function<TKyObject*(TKyObject*)> asker) { lineAsker_ = std::move(asker); }
  // The least size of the window's controls (below it they scroll).
  QSize ContentLeastSize() const;
  // The controls in one column (the window beside a diagram on a screen too narrow for their
  // rows: the time boxes over the buttons, two abreast, over the run's fields), or in rows.
  void SetColumnLayout(bool column);
  bool ColumnLayout() const { return column_; }
  // The time point grid in view (null: none); moving between pages keeps its row.
  TKyOPFTimePointGrid* GridInView() const;
  // The Insert/Scale Column dialog's answer (a dialog unless replaced).
  using TScalingAsker = std::function<bool(TKyTimePointPage, TKyColumnScaling&)>;
  void SetScalingAsker(TScalingAsker asker) { scalingAsker_ = std::move(asker); }

  // Told to the main window: 8 its time-step commands, 9 their texts.
  std::function<void(int)> MainWindowMessage;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  class TQtTimer;
  class TWallClock;
  QWidget* BuildTopPanel();
  QWidget* BuildStatusPanel();
  QWidget* BuildOptionsPage();
  QWidget* BuildUnitCommitmentPage();
  QWidget* GridPage(TKyTimePointPage page);
  QWidget* ResultGridPage(int gridID);
  // A page holding the grid (none: an empty page) in a view kept in Views.
  QWidget* HostGrid(TKyStringGridPS* grid, std::vector<TKyStringGridView*>& views);
  QWidget* UnitCommitmentGridPage(int gridID, std::unique_ptr<TKyStringGridPS> grid);
  void RefreshUnitCommitmentGrids();
  QWidget* BuildCustomResultsPage();
  QWidget* BuildNimAdministratorPage();
  // Opens Menu under Button (10 pixels in from its left edge).
  void PopupUnder(QMenu* menu, QPushButton* button);
  void SaveNimResultsTo(bool pack);
  bool WriteNimResults(const std::string& name, bool pack);
  std::string DefaultTimeDataFile() const;
  void ReadNimResultsFrom(bool fromArchive);
  // After a .tsb was read (or not): the controls and the time scale history, or the reason
  // logged; then every grid.
  void TimeDataRead(bool read, const std::string& error);
  void LoadOptionsToControls();
  void LoadUnitCommitmentOptions();
  // Item 0 "  None  ", item K the K-th area of the case.
  void HomeAreaChosen(int item);
  void RefreshTimeCombos();
  void ApplyModeToControls();
  std::string ChooseFile(bool save, const std::string& filter, const std::string& start, int& filterIndex,
                         const std::string& title = {});
  // The default .tsb file chosen in the hourly data dialog, titled for the choice.
  void ChooseDefaultFile();
  bool eventFilter(QObject* watched, QEvent* event) override;

  TPowerSystem& ps_;
  std::uint8_t mode_;
  std::unique_ptr<TWallClock> clock_;
  std::unique_ptr<TQtTimer> step_;
  std::unique_ptr<TQtTimer> actual_;
  std::unique_ptr<TKyTimeStepRunControl> control_;
  std::shared_ptr<IKyEventResponder> responder_;
  TFileChooser chooser_;
  TNewPointsAsker asker_;
  TScalingAsker scalingAsker_;
  std::function<TKyObject*(TKyObject*)> lineAsker_;
  QTimer* stepTimer_ = nullptr;
  QTimer* actualTimer_ = nullptr;
  std::array<std::unique_ptr<TKyOPFTimePointGrid>, KyTimePointPageCount> grids_;
  std::array<TKyStringGridView*, KyTimePointPageCount> views_{};
  QTabWidget* mainPages_ = nullptr;
  QTabWidget* inputPages_ = nullptr;
  QTabWidget* resultsPages_ = nullptr;
  QTabWidget* valuesPages_ = nullptr;
  QTabWidget* crPages_ = nullptr;
  QWidget* customResultsPage_ = nullptr;
  // The grids of ResultGrid with their views (the views go first).
  std::map<int, std::unique_ptr<TKyStringGridPS>> resultGrids_;
  std::vector<TKyStringGridView*> resultViews_;
  // The grids of the Unit Commitment tab, refreshed after each run, with their views.
  std::map<int, std::unique_ptr<TKyStringGridPS>> ucGrids_;
  std::vector<TKyStringGridView*> ucViews_;
  std::vector<std::pair<QButtonGroup*, std::uint8_t TKyOPFTimePointList::*>> crRadios_;
  QWidget* summaryPage_ = nullptr;
  QWidget* inputPage_ = nullptr;
  QWidget* optionsPage_ = nullptr;
  QWidget* descriptionPage_ = nullptr;
  QWidget* resultsPage_ = nullptr;
  QWidget* valuesPage_ = nullptr;
  QWidget* ucPage_ = nullptr;
  QWidget* nimAdminPage_ = nullptr;
  QMenu* saveNimMenu_ = nullptr;
  QMenu* readNimMenu_ = nullptr;
  // The administrator's fields: validation, user, kind of test, paused, time scales.
  std::array<QLineEdit*, 5> nimFields_{};
  // The scoring workbook of the last scoring run.
  std::string scoringBook_;
  QWidget* content_ = nullptr;
  // The rows the column arrangement turns: the time boxes beside the buttons, the buttons'
  // grid, the run's fields beside the step control and the time scale.
  QWidget* topPanel_ = nullptr;
  QWidget* statusPanel_ = nullptr;
  QBoxLayout* topRow_ = nullptr;
  QGridLayout* buttonGrid_ = nullptr;
  QBoxLayout* statusRow_ = nullptr;
  bool column_ = false;
  QGroupBox* scoreBox_ = nullptr;
  QLabel* score_ = nullptr;
  QWidget* timePanel_ = nullptr;
  QComboBox* startTime_ = nullptr;
  QComboBox* endTime_ = nullptr;
  QLineEdit* lastResult_ = nullptr;
  QLineEdit* presentTime_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QCheckBox* refreshAll_ = nullptr;
  QGroupBox* timedOptions_ = nullptr;
  QSpinBox* scale_ = nullptr;
  QRadioButton* continuous_ = nullptr;
  QRadioButton* timed_ = nullptr;
  QLabel* interval_ = nullptr;
  QLabel* progressLabel_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QLineEdit* ucStatus_ = nullptr;
  QLineEdit* ucGap_ = nullptr;
  QLineEdit* ucItr_ = nullptr;
  // The step (minutes) and iteration edits, the gap tolerance, the profit and output boxes.
  std::array<QSpinBox*, 2> ucSpins_{};
  QDoubleSpinBox* ucGapTolerance_ = nullptr;
  std::array<QCheckBox*, 2> ucStores_{};
  std::vector<std::pair<QCheckBox*, bool TKyOPFTimePointList::*>> checks_;
  std::vector<std::pair<QWidget*, std::uint8_t TKyOPFTimePointList::*>> radios_;
  QLineEdit* defaultFile_ = nullptr;
  // Automatic load, default set to current, run after loading.
  std::array<QCheckBox*, 3> simulationBoxes_{};
  QSpinBox* tieBreakPoints_ = nullptr;
  QDoubleSpinBox* tieMW_ = nullptr;
  QSpinBox* maxIterations_ = nullptr;
  QSpinBox* intermediate_ = nullptr;
  QComboBox* homeArea_ = nullptr;
  std::vector<TArea*> homeAreas_;
  QLineEdit* contourFormat_ = nullptr;
  std::array<QLineEdit*, 3> memory_{};
  void PageChanged();
  std::map<QWidget*, TKyTimePointPage> gridPages_;
  TKyOPFTimePointGrid* inView_ = nullptr;
  int summaryRefreshes_ = 0;
  int allRefreshes_ = 0;
  bool loading_ = false;
};

}  // namespace ky
