// The window "Limit Violations and Limit Monitoring Settings": the values of one limit group
// at a time (with the option that leaves radial elements unmonitored), which elements the
// lists show, the five violation counts, the loading and saving of the settings file (or of
// the monitored elements file, the dialogs' second file type), and
// seven grid pages below (buses, branches, interfaces, nomograms, area and zone reporting,
// the limit groups). Every change goes to the case at once. What the window shows between
// openings is kept beside the case.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "analysis/limitmonitoring/LimitMonitoringGrids.h"
#include "grids/stringgrid/GridContainers.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QTabWidget;

namespace ky {

class IKyEventResponder;
class TKyGenericDataModel;
class TKyStringGrid;
class TKyStringGridView;
class TLimitSet;
class TPowerSystem;

class TMonEleForm : public QWidget, public IKyGridContainer {
  Q_OBJECT

 public:
  // The grid pages in their order.
  enum TPage { Buses, Lines, Interfaces, Nomograms, AreaReporting, ZoneReporting, LimitGroups, PageCount };

  TMonEleForm(QWidget* owner, TPowerSystem& ps);
  ~TMonEleForm() override;

  TPowerSystem& Case() const { return *ps_; }
  TLimitSet* CurrentGroup() const;
  // The panel from the current group.
  void ShowLimitGroup();
  // The group of the element (its limit group's absolute value) becomes current; the first
  // when the case has no such group.
  void SelectLimitGroup(int group);
  // The case's lists rebuilt and checked, the counts shown, the active page's grid refreshed.
  void UpdateViolationCounts();
  void SetElementsShown(TLimitElementsShown shown);
  void ShowPage(TPage page);
  TPage CurrentPage() const;
  TKyStringGrid& Grid(TPage page) const { return *grids_[page]; }
  const TLimitViolationCounts& Counts() const { return counts_; }

  // The settings as an auxiliary file keyed by the identifier choice (0 numbers, 1 names, 2
  // labels); a failure is shown and answered false.
  bool SaveSettings(const std::string& fileName, int keyIdentifier);
  // An auxiliary file read into the case; the window then shows what it holds.
  bool LoadSettings(const std::string& fileName);
  // The monitored elements as a monitored elements file (what the import reads back); a
  // failure is shown and answered false. The save dialog's second file type.
  bool SaveMonitoredElements(const std::string& fileName);
  // The grids' "Import Monitored Elements": a monitored elements file chosen, then imported.
  void ImportMonitoredElements();
  // The chosen file imported (the question first); then the counts and every grid window
  // shown again, whatever the answer. True when the file was read.
  bool ImportMonitoredElementsFile(const std::string& fileName);

  // ---- Controls (the tests work them) ----
  QComboBox* LimitGroupName() const { return groupName_; }
  QCheckBox* Disabled() const { return disabled_; }
  QDoubleSpinBox* LinePercent() const { return linePercent_; }
  QDoubleSpinBox* InterfacePercent() const { return interfacePercent_; }
  QDoubleSpinBox* BusLowPU() const { return pu_[0]; }
  QCheckBox* IgnoreRadial() const { return ignoreRadial_; }
  QRadioButton* ElementsShownButton(TLimitElementsShown shown) const { return shownButtons_[static_cast<int>(shown)]; }
  QLabel* CountLabel(int index) const { return countLabels_[static_cast<std::size_t>(index)]; }

  // ---- IKyGridContainer ----
  std::vector<TKyStringGrid*> ContainedGrids() const override;
  void RefreshGrids() override;

  // A change of the case's data or a solution (on the main thread).
  void CaseChanged();
  // A case read anew under this case's name takes its place: the window shows the new
  // case's first group, keeps its elements-to-show mode in it and its grids list the new
  // case's records. Any other model changes nothing.
  void DataModelReplaced(TKyGenericDataModel* model, bool flag);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildSettingsPanel();
  void BuildGridPages();
  // The numeric edit's value into the current group when it differs (step of every edit).
  void CommitEdit(QDoubleSpinBox* edit);
  void CommitFocusedEdit();
  // A change of the current group that makes the monitored lists be built again.
  void GroupChanged();
  void SaveSettingsClick();
  void LoadSettingsClick();

  TPowerSystem* ps_;
  bool loading_ = true;
  TLimitMonitoringGridHooksPtr hooks_;
  std::array<std::unique_ptr<TKyStringGrid>, PageCount> grids_;
  std::array<TKyStringGridView*, PageCount> views_{};
  QTabWidget* gridPages_ = nullptr;
  QTabWidget* settingsPages_ = nullptr;
  QComboBox* groupName_ = nullptr;
  QCheckBox* disabled_ = nullptr;
  QDoubleSpinBox* linePercent_ = nullptr;
  QDoubleSpinBox* interfacePercent_ = nullptr;
  // Normal low, normal high, contingency low, contingency high.
  std::array<QDoubleSpinBox*, 4> pu_{};
  QComboBox* lineRateSet_[2] = {nullptr, nullptr};
  QComboBox* interfaceRateSet_[2] = {nullptr, nullptr};
  std::array<QComboBox*, 4> busRateSet_{};
  QCheckBox* lineEquivAmps_ = nullptr;
  QCheckBox* ignoreRadial_ = nullptr;
  std::array<QRadioButton*, 3> shownButtons_{};
  std::array<QLabel*, 5> countLabels_{};
  TLimitViolationCounts counts_;
  std::shared_ptr<IKyEventResponder> responder_;
};

// The window of the case, made when there is none and brought forward.
TMonEleForm* ShowLimitMonitoringForm(QWidget* owner, TPowerSystem& ps);

}  // namespace ky
