// The window "Contingency Analysis": the contingency list of the open case with each
// contingency's definition and violations, the option pages (the areas' make-up power and the
// monitoring exceptions), the run summary, and the commands that start, pause, continue and
// abort a run of the whole list. What the controls show is worked out by
// analysis/contingency/CTGRunControl.h; the run itself is the contingency run of the case.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QWidget>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/CTGOptionPages.h"
#include "analysis/contingency/CTGRunControl.h"
#include "case/CTGSet.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace ky {

class IKyEventResponder;
class TAreaCTGMakeUpGenGrid;
class TCTGOptionPagesPanel;
class TfrmCTGViolCompare;
class TCTGSpecialMonitoringGrid;
class TKyCTGDefinitionGrid;
class TKyCTGStringGrid;
class TKyStringGridView;
class TKyViolWithCTGStringGrid;
class TPowerSystem;

class TCircularListBox;
struct TLogFont;

// The font and colour of the window's message list: a window starts with it (when set) and
// leaves its own for the next.
TLogFont& CTGMessageFont();

class TfrmContingencyAnalysis : public QWidget, public IKyCTGProgressSink, public IKyCTGListOwner {
  Q_OBJECT

 public:
  // ReferenceMode: the program's reference-case mode (0-3) the Miscellaneous page shows; a
  // change made on the page is announced by ReferenceModeChanged when the options are applied.
  TfrmContingencyAnalysis(QWidget* owner, TPowerSystem& ps, int referenceMode);
  ~TfrmContingencyAnalysis() override;

  TPowerSystem& Case() const { return ps_; }
  int ReferenceMode() const { return referenceMode_; }

  // Loads the controls from the options, empties the definitions unless Has, refreshes the
  // lists and shows the Contingencies page.
  void ReloadForm(bool has);
  // Refreshes the grids and the summary; Has becomes false for an empty list.
  void RefreshLists(bool has);
  void RefreshContingencyGrid();
  // A change of the case's data (on the main thread): the window reloads when the list
  // became empty or got contingencies, then refreshes its page.
  void CaseDataChanged();
  void UpdateRunControls();
  void UpdateSummary(int total, int processed, int withViolations, int unsolvable);
  void ApplyOptionsFromForm();
  bool HasContingencies() const { return hasContingencies_; }

  // The Start/Pause command (the list pages' run button and the Summary page's first button).
  void StartOrPauseRun();
  void Abort();
  void ButtonOneClick();
  void ButtonTwoClick();
  void ShowPage(TCTGFormPage page);
  TCTGFormPage CurrentPage() const;

  // Brings what a record relates to into view. A contingency as Object: the Contingencies
  // page on it, its violations grid on Record. A violated bus, branch or interface: the
  // "Lines, Buses, Interfaces" page on the element, its contingencies grid on Record (a
  // contingency). No Object: the Contingencies page on Record.
  void ShowRelated(TKyObject* record, TKyObject* object);
  // "Show related contingencies" (the Violations page): the selected violation's element with
  // the contingency shown.
  void ShowRelatedContingencies();
  // The browser's "Show Other Violations": the selected row's contingency with its violation.
  void ShowOtherViolations();
  QPushButton* ShowRelatedButton() const { return btnShowRelated_; }
  QPushButton* CombinedTablesButton() const { return btnCombined_; }
  QPushButton* DefinitionsButton() const { return btnDefinitions_; }
  // The definitions pane shown or hidden; with AlsoBrowser the browser's follows.
  void SetDefinitionsShown(bool shown, bool alsoBrowser);
  bool DefinitionsShown() const;
  // "Combined Tables >": the combined tables menu, enabled by the list's state, below the
  // button.
  void PopUpCombinedTables(QWidget* button);

  // The commands of the "Other" menu, enabled by the list's state and run.
  void UpdateOtherMenu();
  void ShowViolationMatrices();
  void ShowWhatOccurred();
  void CompareContingencyLists();

  // ---- IKyCTGListOwner: what the contingency list grid asks of the window ----
  void RunAll() override { StartOrPauseRun(); }
  void CopyOptionControls() override { ApplyOptionsFromForm(); }
  void AutoInsert() override;
  void CompareLists() override { CompareContingencyLists(); }
  void SaveContingencies(bool onlySelected) override { SaveContingencyFile(onlySelected); }
  void ContingenciesChanged(bool has) override;

  // ---- IKyCTGProgressSink: the run's messages, on the main thread ----
  void Notify(std::uint32_t message) override;
  void Idle() override;

  QTabWidget* Pages() const { return pages_; }
  QTabWidget* OptionPages() const { return optionPages_; }
  QPushButton* ButtonOne() const { return btnOne_; }
  QPushButton* ButtonTwo() const { return btnTwo_; }
  QPushButton* OtherActions() const { return btnOther_; }
  QPushButton* SaveButton() const { return btnSave_; }
  QPushButton* ControlRun() const { return btnControlRun_; }
  QPushButton* CloseButton() const { return btnClose_; }
  QWidget* AbortPanel() const { return abortPanel_; }
  QLabel* Status() const { return status_; }
  QCheckBox* RefreshDisplays() const { return refreshDisplays_; }
  QCheckBox* AlwaysSaveResults() const { return alwaysSaveResults_; }
  QCheckBox* SaveInCaseFile() const { return saveInCaseFile_; }
  QMenu* OtherMenu() const { return otherMenu_; }
  QMenu* CombinedTablesMenu() const { return combinedMenu_; }
  TCircularListBox* Messages() const { return messages_; }
  // The Summary page's values: 0 total, 1 processed, 2 unsolvable, 3 violations, 4 start
  // time, 5 end time, 6 run time, 7 average time per contingency.
  QLabel* SummaryValue(int index) const { return summary_[index]; }
  TKyCTGStringGrid* ContingencyGrid() const { return ctgGrid_.get(); }
  TKyViolWithCTGStringGrid* ViolationGrid() const { return violGrid_.get(); }
  TKyCTGDefinitionGrid& DefinitionGrid() const { return *definitionGrid_; }
  TAreaCTGMakeUpGenGrid& MakeUpGrid() const { return *makeUpGrid_; }
  TCTGOptionPagesPanel& OptionPanel() const { return *optionPanel_; }
  TfrmCTGViolCompare& ViolationBrowser() const { return *violCompare_; }
  TCTGSpecialMonitoringGrid& MonitoringGrid() const { return *monitoringGrid_; }

 signals:
  void ReferenceModeChanged(int mode);
  // A contingency of the run was processed (after the status line followed).
  void Progressed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildListPage();
  void BuildOptionsPage();
  void BuildSummaryPage();
  void FollowContingencyRow();
  void ShowOtherMenu();
  // Every branch and interface violation of the list gets the present transfer's OTDF and
  // PTDF (a progress window meanwhile); the lists are shown again.
  void CalculateViolationOTDFs();
  void LoadContingencyFile();
  void SaveContingencyFile(bool onlySelected = false);
  void ProduceReport();

  TPowerSystem& ps_;
  bool hasContingencies_ = true;
  bool inRun_ = false;
  TCTGFormPage lastPage_ = TCTGFormPage::Contingencies;
  QTabWidget* pages_ = nullptr;
  QTabWidget* optionPages_ = nullptr;
  QTabWidget* lowerPages_ = nullptr;
  QSplitter* listSplitter_ = nullptr;
  QWidget* gridPanel_ = nullptr;
  QPushButton* btnOne_ = nullptr;
  QPushButton* btnTwo_ = nullptr;
  QPushButton* btnOther_ = nullptr;
  QPushButton* btnSave_ = nullptr;
  QPushButton* btnControlRun_ = nullptr;
  QPushButton* btnClose_ = nullptr;
  QPushButton* btnShowRelated_ = nullptr;
  QPushButton* btnCombined_ = nullptr;
  QPushButton* btnDefinitions_ = nullptr;
  QWidget* abortPanel_ = nullptr;
  QLabel* status_ = nullptr;
  QCheckBox* refreshDisplays_ = nullptr;
  QCheckBox* alwaysSaveResults_ = nullptr;
  QCheckBox* saveInCaseFile_ = nullptr;
  QMenu* otherMenu_ = nullptr;
  QAction* menuDeleteAll_ = nullptr;
  QAction* menuClearResults_ = nullptr;
  QAction* menuSetReference_ = nullptr;
  QAction* menuRestoreReference_ = nullptr;
  QAction* menuFilterResults_ = nullptr;
  QAction* menuReport_ = nullptr;
  QAction* menuViolationMatrices_ = nullptr;
  QAction* menuWhatOccurred_ = nullptr;
  QAction* menuFillComments_ = nullptr;
  QMenu* combinedMenu_ = nullptr;
  TCTGOptionPagesPanel* optionPanel_ = nullptr;
  TfrmCTGViolCompare* violCompare_ = nullptr;
  TCTGOptionControls optionControls_;
  int referenceMode_;
  TCircularListBox* messages_ = nullptr;
  QLabel* summary_[8] = {};
  std::unique_ptr<TKyCTGStringGrid> ctgGrid_;
  std::unique_ptr<TKyViolWithCTGStringGrid> violGrid_;
  std::unique_ptr<TKyCTGDefinitionGrid> definitionGrid_;
  std::unique_ptr<TAreaCTGMakeUpGenGrid> makeUpGrid_;
  std::unique_ptr<TCTGSpecialMonitoringGrid> monitoringGrid_;
  std::shared_ptr<IKyEventResponder> responder_;
  TKyStringGridView* ctgView_ = nullptr;
  TKyStringGridView* violView_ = nullptr;
  TKyStringGridView* definitionView_ = nullptr;
  TKyStringGridView* makeUpView_ = nullptr;
  TKyStringGridView* monitoringView_ = nullptr;
};

// The reference-case question put when the window opens on a case that already has a
// contingency reference state: the chosen item (0 set the present case, 1 keep the existing
// reference) and whether it is always done; none when cancelled. By default the dialog
// "Contingency Analysis Set Reference Case Dialog"; tests put their own answer here.
using TCTGReferenceQuestion = std::function<std::optional<std::pair<int, bool>>(QWidget* owner, int mode)>;
TCTGReferenceQuestion& CTGReferenceQuestion();

// Opens the window on the case or brings the open one forward (restored when minimised).
// ReferenceMode is the program's reference-case mode (0-3), changed by the dialog. Null
// without a case; else the window shown.
TfrmContingencyAnalysis* ShowContingencyAnalysisForm(QWidget* owner, TPowerSystem* ps, int& referenceMode);

}  // namespace ky
