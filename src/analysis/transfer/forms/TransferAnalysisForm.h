// The transfer analysis window: the seller and the buyer, the transfer capability options, the
// scenario changes with their counts, the run (Start, Abort, Increase Transfer, Restore
// Initial State), the analysis log, the direction's limiters and the scenario results grid
// with its axis orders and cell marks; Save and Load Settings. Also the scenario names dialog
// and the injection group options dialog.
#pragma once

#include <QDialog>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "analysis/transfer/ATCAuxTypes.h"
#include "analysis/transfer/ATCResultsCells.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTabWidget;
class QTableWidget;

namespace ky {

class IKyLogSink;
class TKyObject;
class TPowerSystem;
class TATCScenario;
class TfrmTransferLimiters;
class TATCScenarioChangeList;
class TATCScenarioChangeListGrid;
class TKyStringGridView;

// Kinds of the seller and buyer buttons.
inline constexpr int KyATCSideArea = 0;
inline constexpr int KyATCSideZone = 1;
inline constexpr int KyATCSideSuperArea = 2;
inline constexpr int KyATCSideSlack = 3;
inline constexpr int KyATCSideInjectionGroup = 4;
inline constexpr int KyATCSideBus = 5;

class TfrmTransferAnalysis : public QWidget {
 public:
  explicit TfrmTransferAnalysis(TPowerSystem& ps, QWidget* parent = nullptr);
  ~TfrmTransferAnalysis() override;

  TPowerSystem& Case() const { return ps_; }

  // ---- Direction ----
  void SetSolutionMethod(int method);
  int SolutionMethod() const;
  // Clicks the kind button of a side (0 seller, 1 buyer) and fills its list; with an iterated
  // method the other side follows.
  void SetSideKind(int side, int kind);
  int SideKind(int side) const;
  // Inspection, for tests and diagnostics: whether the side offers the kind.
  bool SideKindEnabled(int side, int kind) const;
  QComboBox* SideList(int side) const { return lists_[static_cast<std::size_t>(side)]; }
  // The sides' lists into the case's direction; false with the message shown.
  bool CheckDirection(bool forRun, bool showMessages);

  // ---- Commands ----
  void StartAnalysis();
  void AbortCalculation();
  void IncreaseTransfer(double mw);
  void RestoreInitialState();
  void SetRunningState(bool running);
  bool IsRunning() const { return running_; }
  // Writes the parts (the key style for the save only); false with the error shown.
  bool SaveSettingsTo(const std::string& fileName, const TATCSettingsChoice& choice, int keyStyle);
  bool LoadSettingsFrom(const std::string& fileName);
  void ShowSettings();

  // ---- Scenarios ----
  bool MultipleScenarios() const;
  void SetMultipleScenarios(bool value);
  QSpinBox* CountBox(TATCScenarioKind kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  TATCScenarioChangeListGrid* ChangeGrid(int list) const { return changeGrids_[static_cast<std::size_t>(list)].get(); }
  TKyStringGridView* ChangeView(int list) const { return changeViews_[static_cast<std::size_t>(list)]; }
  void RefreshChangeGrids();
  // Driving, for tests and journeys. Tab-separated rows of the list's key columns and scenario values; the number of value
  // columns sets the kind's scenario count as a paste does. Answers the rows read.
  int PasteChanges(int list, const std::string& text);

  // ---- Results ----
  QComboBox* AxisOrderBox() const { return axisOrder_; }
  QTabBar* ResultTabs() const { return tabs_; }
  QTableWidget* ResultsGrid() const { return results_; }
  void BuildResultsGrid();
  TATCScenario* ScenarioAtCell(int column, int row) const;
  void PressCell(int column, int row, bool leftButton, Qt::KeyboardModifiers modifiers);
  const TATCResultsMarks& Marks() const { return marks_; }

  QPushButton* AbortButton() const { return abort_; }
  QPushButton* StartButton() const { return start_; }
  QPushButton* CloseButton() const { return close_; }
  QListWidget* Log() const { return log_; }
  QTabWidget* Pages() const { return pages_; }
  TfrmTransferLimiters* SingleResults() const { return limiters_; }
  TfrmTransferLimiters* CombinedResults() const { return combined_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildOptionsPage();
  QWidget* BuildScenariosPage();
  QWidget* BuildResultsPage();
  void FillSide(int side);
  void ApplyKindLimits();
  TKyObject* SideObject(int side) const;
  void ShowSides();
  void ShowTotals();
  void RefreshResultsCells();
  void ShowDirectionLimiters(bool determined = false);
  TATCScenarioChangeList* ChangeList(int list) const;

  TPowerSystem& ps_;
  std::unique_ptr<IKyLogSink> logSink_;
  bool running_ = false;
  bool updating_ = false;
  QTabWidget* pages_ = nullptr;
  QComboBox* method_ = nullptr;
  std::array<QButtonGroup*, 2> kinds_{};
  std::array<QComboBox*, 2> lists_{};
  std::array<std::vector<TKyObject*>, 2> objects_;
  QLabel* iteratedNote_ = nullptr;
  QCheckBox* includeCTGs_ = nullptr;
  QCheckBox* reportBase_ = nullptr;
  QCheckBox* multiple_ = nullptr;
  QDoubleSpinBox* tolerance_ = nullptr;
  std::array<QSpinBox*, 3> counts_{};
  QLabel* total_ = nullptr;
  std::array<std::unique_ptr<TATCScenarioChangeListGrid>, 5> changeGrids_;
  std::array<TKyStringGridView*, 5> changeViews_{};
  QListWidget* log_ = nullptr;
  TfrmTransferLimiters* limiters_ = nullptr;
  TfrmTransferLimiters* combined_ = nullptr;
  QComboBox* axisOrder_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QTableWidget* results_ = nullptr;
  TATCResultsMarks marks_;
  QPushButton* start_ = nullptr;
  QPushButton* abort_ = nullptr;
  QPushButton* increase_ = nullptr;
  QPushButton* restore_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* load_ = nullptr;
  QPushButton* close_ = nullptr;
};

// What an ATC settings file holds: the parts (the transfer capability settings always) and
// the key style of the records. Hidden boxes leave no gap.
class TfrmATCSettingsConfirm : public QDialog {
 public:
  enum TBox { Contingency, LimitMonitoring, ListDisplay, ATCSettings, Results, Interfaces, InjectionGroups, BoxCount };
  explicit TfrmATCSettingsConfirm(QWidget* owner);
  QCheckBox* Box(TBox box) const { return boxes_[static_cast<std::size_t>(box)]; }
  void SetBox(TBox box, bool checked, bool visible);
  int KeyStyle() const;
  void SetKeyStyle(int style);
  TATCSettingsChoice Choice() const;

 private:
  std::array<QCheckBox*, BoxCount> boxes_{};
  QButtonGroup* keys_ = nullptr;
};

// The names of the scenarios of a kind: one row per scenario of its count; OK stores them
// (a blank name or the default name clears the stored one).
class TfrmScenarioNames : public QDialog {
 public:
  TfrmScenarioNames(QWidget* owner, TATCScenarioKind kind);
  QTableWidget* Names() const { return names_; }
  void StoreNames();

 private:
  TATCScenarioKind kind_;
  QTableWidget* names_ = nullptr;
};

// The island-based AGC options of injection group transfers.
class TfrmInjectionGroupOpt : public QDialog {
 public:
  explicit TfrmInjectionGroupOpt(QWidget* owner);
  QDoubleSpinBox* Tolerance() const { return tolerance_; }
  void StoreOptions();

 private:
  QCheckBox* constantPF_ = nullptr;
  QDoubleSpinBox* qMult_ = nullptr;
  QDoubleSpinBox* powerFactor_ = nullptr;
  QCheckBox* enforceAGC_ = nullptr;
  QCheckBox* enforceLimits_ = nullptr;
  QCheckBox* positiveLoad_ = nullptr;
  QDoubleSpinBox* tolerance_ = nullptr;
};

}  // namespace ky
