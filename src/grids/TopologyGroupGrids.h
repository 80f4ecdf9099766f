// The grids of the subnets and superbuses window: the case's subnets or superbuses in a group
// grid, and for the group chosen there its buses, generators, loads, switched shunts and
// internal branches in five content grids. A content grid follows the destruction of its
// group (a rebuild of the topology groups frees them): it then drops the group and shows
// nothing until another one is given.
#pragma once

#include <functional>
#include <vector>

#include "case/TopologyGroups.h"
#include "grids/BranchGrids.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/branches/TRLine.h"

namespace ky {

// The case's subnets (Superbus false) or superbuses, in list order.
class TKyTopologyGroupStringGrid : public TKyStringGridPS {
 public:
  TKyTopologyGroupStringGrid(TPowerSystem* ps, bool superbus, TKyStringGridCust* layout = nullptr);
  bool IsSuperbus() const { return superbus_; }
  std::string PasteID() const override { return superbus_ ? "Superbuses" : "Subnets"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // The group of a row (null outside the records).
  TTopologyGroup* GroupOfRow(int row) const;
  // A cell chosen: its row is remembered and its group handed to GroupSelected.
  void SelectCell(int col, int row);
  int SelectedRow() const { return selectedRow_; }
  std::function<void(TTopologyGroup*)> GroupSelected;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  bool superbus_;
  int selectedRow_ = 1;
};

class TKySuperBusStringGrid : public TKyTopologyGroupStringGrid {
 public:
  explicit TKySuperBusStringGrid(TPowerSystem* ps) : TKyTopologyGroupStringGrid(ps, true) {}
};
class TKySubnetStringGrid : public TKyTopologyGroupStringGrid {
 public:
  explicit TKySubnetStringGrid(TPowerSystem* ps) : TKyTopologyGroupStringGrid(ps, false) {}
};

// The part every content grid shares: the group it shows (none: empty), held weakly.
template <class TBase>
class TKyTopologyContentGrid : public TBase {
 public:
  template <class... TArgs>
  explicit TKyTopologyContentGrid(TArgs&&... args) : TBase(std::forward<TArgs>(args)...) {}
  ~TKyTopologyContentGrid() override {
    if (group_) group_->Unsubscribe(this);
  }
  TTopologyGroup* Group() const { return group_; }
  void SetGroup(TTopologyGroup* group) {
    if (group_ == group) return;
    if (group_) group_->Unsubscribe(this);
    group_ = group;
    if (group_) group_->Subscribe(this);
    this->MarkRecordsChanged();
  }
  void ElementFreed(TKyPersistentObject* controller) override {
    if (group_ && controller == static_cast<TKyPersistentObject*>(group_)) {
      group_ = nullptr;
      this->MarkRecordsChanged();
      return;
    }
    TBase::ElementFreed(controller);
  }
  void SetLocalMenuOptions() override {
    TBase::SetLocalMenuOptions();
    this->ShowLocalMenuItems({"KYS_PMI_ShowDialog", "KYS_PMI_Insert", "KYS_PMI_Delete"}, false);
  }

 protected:
  // The group's rows before the filters.
  virtual std::vector<TKyObject*> Members(const TTopologyGroup& group) const = 0;
  // The group's rows that pass the area/zone/owner filter and the display filter.
  std::vector<TKyObject*> SourceRecords() override {
    std::vector<TKyObject*> rows;
    if (!group_) return rows;
    const TKyObject* filter = this->GetFilter();
    const bool prefilter = this->UsesAreaZoneFilter() && this->UsesDisplayFilter();
    for (TKyObject* row : Members(*group_)) {
      if (!row || (prefilter && !row->MeetsAreaZoneFilter())) continue;
      if (filter && !row->MeetsFilter(filter, true)) continue;
      rows.push_back(row);
    }
    return rows;
  }

 private:
  TTopologyGroup* group_ = nullptr;
};

class TKyBusTopologyGroupStringGrid : public TKyTopologyContentGrid<TKyBusStringGrid> {
 public:
  explicit TKyBusTopologyGroupStringGrid(TPowerSystem* ps) : TKyTopologyContentGrid(ps, 75, nullptr, false) {}

 protected:
  std::vector<TKyObject*> Members(const TTopologyGroup& group) const override;
};

class TKyGenTopologyGroupStringGrid : public TKyTopologyContentGrid<TKyGenStringGrid> {
 public:
  explicit TKyGenTopologyGroupStringGrid(TPowerSystem* ps) : TKyTopologyContentGrid(ps, 75) {}

 protected:
  std::vector<TKyObject*> Members(const TTopologyGroup& group) const override;
};

class TKyLoadTopologyGroupStringGrid : public TKyTopologyContentGrid<TKyLoadStringGrid> {
 public:
  explicit TKyLoadTopologyGroupStringGrid(TPowerSystem* ps) : TKyTopologyContentGrid(ps, 75) {}

 protected:
  std::vector<TKyObject*> Members(const TTopologyGroup& group) const override;
};

class TKySSTopologyGroupStringGrid : public TKyTopologyContentGrid<TKySSStringGrid> {
 public:
  explicit TKySSTopologyGroupStringGrid(TPowerSystem* ps) : TKyTopologyContentGrid(ps, 75) {}

 protected:
  std::vector<TKyObject*> Members(const TTopologyGroup& group) const override;
};

// The group's internal branches, breakers and other switching devices included.
class TKyBranchTopologyGroupStringGrid : public TKyTopologyContentGrid<TKySpecificBranchDeviceTypeStringGrid> {
 public:
  explicit TKyBranchTopologyGroupStringGrid(TPowerSystem* ps)
      : TKyTopologyContentGrid(ps, KyBranchDeviceBreaker, nullptr) {}

 protected:
  std::vector<TKyObject*> Members(const TTopologyGroup& group) const override;
};

// The buses with their primary bus and, for a primary bus, the nodes of its superbus.
class TKyBusMappingStringGrid : public TKyBusStringGrid {
 public:
  explicit TKyBusMappingStringGrid(TPowerSystem* ps) : TKyBusStringGrid(ps, 85, nullptr, false) {}
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// The mapping views of the topology processing dialog.
inline constexpr int KyMappingPowerFlow = 0;
inline constexpr int KyMappingContingency = 1;
inline constexpr int KyMappingSavedCase = 2;
// Rebuilds the case's topology groups as the view sees them: the contingency view preserves
// the switching devices of contingencies unless incremental topology processing is used; the
// saved consolidated case preserves those of every contingency (skipped ones too, their skip
// flags given back) when the save keeps contingencies.
void KyRebuildTopologyForMappingView(TPowerSystem& ps, int view);

// The height of the upper part of the window: the share the splitter last set (the two
// heights remembered, Upper 0 before any), else 40 % of the client height.
int KyTopologyUpperHeight(int clientHeight, int upper, int lower, int splitterHeight);

}  // namespace ky
