// The element side of the injection group definitions: the generators, loads and switched
// shunts (optionally only those that are a direct point of some injection group; a member
// only through a nested group does not count), and below them the injection groups that
// hold the selected element as one of their own points.
#pragma once

#include <unordered_set>
#include <vector>

#include "grids/CaseElementGrids.h"

namespace ky {

class TInjectionGroup;

// "Only show elements that belong to at least one injection group".
bool& KyIGDefOnlyMembers();

// The injection groups of the case, in list order, that hold the element as one of their
// own points; none for an element that cannot be a point.
std::vector<TInjectionGroup*> KyInjectionGroupsHolding(const TPowerSystem& ps, const TKyObject* element);

// Every participation point of the case with its group; Show Dialog and Insert open the
// injection group dialog on the row's group, or for a new group when no point is current.
class TKyAllPartPointStringGrid : public TKyElementStringGrid {
 public:
  explicit TKyAllPartPointStringGrid(TPowerSystem* ps, int columnWidth = 80, TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoShowDialog() override;
  void DoInsert() override { DoShowDialog(); }
  // The element of the row's point.
  TKyObject* GetSpecialKyObjectForPan(int row) const override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

// The groups that hold one element.
class TKyIGPPointDefStringGrid : public TKyElementStringGrid {
 public:
  explicit TKyIGPPointDefStringGrid(TPowerSystem* ps, int columnWidth = 85, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Injection Group Records"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // Fills the list for the element (none: empty) and refreshes quietly.
  void FillFor(const TKyObject* element);
  const TKyObject* Element() const { return element_; }

 protected:
  std::vector<TKyObject*> Candidates() const override;

 private:
  std::vector<TKyObject*> groups_;
  const TKyObject* element_ = nullptr;
};

// An element grid of the definitions: the base grid's records, with the option only the
// direct points of some group; Insert, Delete and Paste are hidden. The groups grid follows
// the current row's element.
template <class TBase>
class TKyIGDefElementGrid : public TBase {
 public:
  using TBase::TBase;
  TKyIGPPointDefStringGrid* Groups = nullptr;

  bool AcceptsRecord(const TKyObject& record) const override {
    return TBase::AcceptsRecord(record) && (!KyIGDefOnlyMembers() || members_.count(&record) > 0);
  }
  void RefreshData() override {
    members_.clear();
    if (KyIGDefOnlyMembers())
      if (const TPowerSystem* ps = this->GetPowerSystem()) members_ = DirectPointDevices(*ps);
    this->MarkRecordsChanged();
    TBase::RefreshData();
    UpdateDetail();
  }
  void SetLocalMenuOptions() override {
    TBase::SetLocalMenuOptions();
    this->ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, false);
    if (TKyMenuItem* paste = this->MenuItem("KYS_PMI_Paste")) paste->Enabled = false;
  }
  // A cell became current (the window's view tells): the groups grid follows, the form
  // hears of the change, then the cell's own selection handling runs.
  void SelectCell(int col, int row) {
    this->SetCurrentCell(col, row);
    UpdateDetail();
    this->NotifyGridChanged();
    this->GridSelectCell(col, row);
  }
  // The groups grid shows the groups of the current row's element (none without records).
  void UpdateDetail() {
    if (!Groups) return;
    if (this->RecordCount() == 0) {
      Groups->FillFor(nullptr);
    } else if (const TKyObject* record = this->GetRecord(this->CurrentRow())) {
      Groups->FillFor(record);
    }
  }

 private:
  static std::unordered_set<const TKyObject*> DirectPointDevices(const TPowerSystem& ps);
  std::unordered_set<const TKyObject*> members_;
};

using TKyGenIGDefStringGrid = TKyIGDefElementGrid<TKyGenStringGrid>;
using TKyLoadIGDefStringGrid = TKyIGDefElementGrid<TKyLoadStringGrid>;
using TKySShuntIGDefStringGrid = TKyIGDefElementGrid<TKySSStringGrid>;

// The devices that are a direct point of some injection group of the case.
std::unordered_set<const TKyObject*> KyDirectPointDevices(const TPowerSystem& ps);

template <class TBase>
std::unordered_set<const TKyObject*> TKyIGDefElementGrid<TBase>::DirectPointDevices(const TPowerSystem& ps) {
  return KyDirectPointDevices(ps);
}

}  // namespace ky
