// The grids of the limit monitoring window: the buses, branches, interfaces and nomograms
// with their Monitor flags and limit groups, the areas' and zones' limit reporting, and the
// case's limit groups. The element grids list every element, the monitored ones or the
// violating ones, as the window's "Elements to Show" says; the window hears of the edits
// that change what is monitored through the grids' shared hooks.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "case/tools/LimitMonitoringSettings.h"
#include "dialogs/interfaces/InterfaceRecordGrids.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/filters/DisplayFilterGrids.h"

namespace ky {

// What the grids tell the window.
struct TLimitMonitoringGridHooks {
  // An edit changed what is monitored: the counts are made again (and the active grid shown).
  std::function<void()> CountsChanged;
  // The case's limit groups changed (added, deleted, renamed or given other values): the
  // window's group list and panel are shown again, then the counts made again.
  std::function<void()> GroupsChanged;
  // The panel shows the group of the number (the limit group grid's current row, at each
  // refresh).
  std::function<void(int group)> SelectLimitGroup;
  // The limit group dialog on the group (the limit group grid's "Show Dialog").
  std::function<void(TLimitSet&)> ShowLimitGroupDialog;
  // The import of a monitored elements file (the item of the bus, branch and limit group
  // grids' "Load" submenu).
  std::function<void()> ImportMonitoredElements;
};
using TLimitMonitoringGridHooksPtr = std::shared_ptr<TLimitMonitoringGridHooks>;

// The signed limit group of a grid row's element (bus, branch, interface or nomogram); 0 for
// other records.
int LimitGroupOfRecord(const TKyObject* record);

// The item that imports a monitored elements file, added to the grid's "Load" submenu.
void AddImportMonitoredElementsItem(TKyStringGrid& grid, const TLimitMonitoringGridHooksPtr& hooks);

// The elements a grid lists in the case's present mode, taken anew with each refresh.
class TLimitMonitoringRecordSet {
 public:
  using TLister = std::vector<TKyObject*> (*)(TPowerSystem&, TLimitElementsShown);
  explicit TLimitMonitoringRecordSet(TLister lister) : lister_(lister) {}
  // The case's mode and the entries of its monitored list (nothing without a case).
  void Update(TPowerSystem* ps);
  // The grid's refresh: the entries taken anew and the records reloaded through BaseRefresh,
  // sorted by the field in the monitored modes when the layout has no sort of its own (a
  // refresh the reload itself starts only runs BaseRefresh).
  void Refresh(TKyStringGrid& grid, TPowerSystem* ps, std::string_view sortField,
               const std::function<void()>& baseRefresh);
  // Every record in the mode "All Elements"; otherwise the entries of the list, which in
  // "Monitored Elements" must also pass the test.
  template <class T>
  bool Shows(const T& record, bool (*monitored)(const T&)) const {
    if (shown_ == TLimitElementsShown::All) return true;
    return entries_.contains(&record) && (shown_ != TLimitElementsShown::Monitored || monitored(record));
  }

 private:
  TLister lister_;
  bool refreshing_ = false;
  TLimitElementsShown shown_ = TLimitElementsShown::All;
  std::unordered_set<const TKyObject*> entries_;
};

class TKyBusMonStringGrid : public TKyBusStringGrid {
 public:
  TKyBusMonStringGrid(TPowerSystem* ps, TLimitMonitoringGridHooksPtr hooks);
  bool AcceptsRecord(const TKyObject& record) const override;
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void AddLocalMenuItems() override;
  void CellEdited(int col, int row) override;

 private:
  TLimitMonitoringGridHooksPtr hooks_;
  TLimitMonitoringRecordSet shown_{&LimitMonitoredBuses};
};

class TKyLineMonStringGrid : public TKyBasicLineStringGrid {
 public:
  TKyLineMonStringGrid(TPowerSystem* ps, TLimitMonitoringGridHooksPtr hooks);
  bool IncludeRecord(TTRLine& branch) const override;
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void AddLocalMenuItems() override;
  void CellEdited(int col, int row) override;

 private:
  TLimitMonitoringGridHooksPtr hooks_;
  TLimitMonitoringRecordSet shown_{&LimitMonitoredBranches};
};

class TKyInterfaceMonStringGrid : public TKyFGStringGrid {
 public:
  TKyInterfaceMonStringGrid(TPowerSystem* ps, TLimitMonitoringGridHooksPtr hooks);
  bool IncludeRecord(const TInterface& interface) const override;
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void CellEdited(int col, int row) override;

 private:
  TLimitMonitoringGridHooksPtr hooks_;
  TLimitMonitoringRecordSet shown_{&LimitMonitoredInterfaces};
};

// Every nomogram in every mode.
class TKyNomogramMonStringGrid : public TNomoGramStringGrid {
 public:
  explicit TKyNomogramMonStringGrid(TPowerSystem* ps);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void CellEdited(int col, int row) override;
};

// Every area (or zone) with its limit reporting; two commands copy between the display
// filters and the reporting.
class TKyBGMonElemStringGrid : public TKyBGFilterStringGrid {
 public:
  TKyBGMonElemStringGrid(TPowerSystem* ps, bool zone, TLimitMonitoringGridHooksPtr hooks);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void AddLocalMenuItems() override;
  void CellEdited(int col, int row) override;
  // Each asks first (Yes/No/Cancel); Yes copies for every area and zone, then the grid is
  // shown again.
  void ReportingFromFilters();
  void FiltersFromReporting();

 private:
  bool zone_;
  TLimitMonitoringGridHooksPtr hooks_;
};

// The case's limit groups in list order.
class TKyLimitSetStringGrid : public TKyStringGridPS {
 public:
  TKyLimitSetStringGrid(TPowerSystem* ps, TLimitMonitoringGridHooksPtr hooks);
  std::string PasteID() const override { return "Limit Set Records"; }
  // The window first shows the current row's group.
  void RefreshData() override;
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void AddLocalMenuItems() override;
  // A group named NewN with the values of the current row's group (of the last row's
  // without one).
  void DoInsert() override;
  void DoShowDialog() override;
  // Refused, with a message, when the selection begins at the first group.
  bool ConfirmDelete() override;
  void AfterDelete() override;
  void CellEdited(int col, int row) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  bool DeleteRecord(TKyObject* record) override;

 private:
  TLimitMonitoringGridHooksPtr hooks_;
};

}  // namespace ky
