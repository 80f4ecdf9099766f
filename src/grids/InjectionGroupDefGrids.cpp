/*
 * Answers two questions about the case's injection groups, which devices are points and which
 * groups hold a given element, and feeds two grids from the same group lists. The grid of all
 * points walks each group at every call for its candidates and sends editing to the injection
 * group dialog. The groups grid instead keeps a list that FillFor sets for one element and that
 * Candidates merely hands on. The grids hold plain pointers to points and groups that the case
 * owns.
 */
#include "grids/InjectionGroupDefGrids.h"

#include <tuple>

#include "case/PowerSystem.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/CaseGridLayouts.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"

namespace ky {

bool& KyIGDefOnlyMembers() {
  static bool only = false;
  return only;
}

// One pass collects the devices into a set, so a grid can test each of its rows by a lookup
// instead of searching all groups again. A device that is a point of several groups enters once,
// and a point without a device adds nothing.
std::unordered_set<const TKyObject*> KyDirectPointDevices(const TPowerSystem& ps) {
  std::unordered_set<const TKyObject*> devices;
  for (const auto& group : ps.InjectionGroups())
    for (const auto& point : group->Points())
      if (point && point->GetDevice()) devices.insert(point->GetDevice());
  return devices;
}

// The type test comes first, so a null element or one of another type gives an empty list before
// any group is searched. A group itself can be asked about, since it may be a point of another
// group.
std::vector<TInjectionGroup*> KyInjectionGroupsHolding(const TPowerSystem& ps, const TKyObject* element) {
  std::vector<TInjectionGroup*> groups;
  const bool point = dynamic_cast<const TGen*>(element) || dynamic_cast<const TBusLoad*>(element) ||
                     dynamic_cast<const TSwitchedSHunt*>(element) || dynamic_cast<const TInjectionGroup*>(element);
  if (!point) return groups;
  for (const auto& group : ps.InjectionGroups())
    if (group->FindPointIndex(element) != -1) groups.push_back(group.get());
  return groups;
}

TKyAllPartPointStringGrid::TKyAllPartPointStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TPartPoint::StaticClass(), ps, nullptr) {
  EmptyText1 = "None";
  EmptyText2 = "Defined";
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
}

std::vector<TKyObject*> TKyAllPartPointStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (const auto& group : ps->InjectionGroups())
      for (const auto& point : group->Points())
        if (point) list.push_back(point.get());
  return list;
}

void TKyAllPartPointStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"PPntType"}, {"BusNum"}, {"PPntID", 0, 50}, {"PPntType", 1, 100}, {"PPntPFInit"},
                       {"PPntParFac"}, {"PPntUseFixedParFac"}},
                      defaultColumnWidth_, true);
}

void TKyAllPartPointStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog", "KYS_PMI_Paste"}, true);
}

void TKyAllPartPointStringGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  // With no point on the current row the cast gives null and the request goes out without a
  // record. The reload follows whatever the dialog did, because the points listed may have
  // changed.
  const auto* point = dynamic_cast<const TPartPoint*>(GetRecord(CurrentRow()));
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::InjectionGroups);
  request.Case = ps;
  request.Record = point ? point->GetGroup() : nullptr;
  KyShowCaseDialog(request);
  RefreshData();
}

TKyObject* TKyAllPartPointStringGrid::GetSpecialKyObjectForPan(int row) const {
  const auto* point = dynamic_cast<const TPartPoint*>(GetRecord(row));
  return point ? point->GetDevice() : nullptr;
}

TKyIGPPointDefStringGrid::TKyIGPPointDefStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TInjectionGroup::StaticClass(), ps, nullptr) {}

std::vector<TKyObject*> TKyIGPPointDefStringGrid::Candidates() const { return groups_; }

void TKyIGPPointDefStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // The name, then the numbers of generators and loads.
  layout.AddColumn(0, 0, false, 0, 0, 0);
  for (const auto& [field, width, decimals] :
       {std::tuple<std::uint16_t, int, int>{289, 150, 2}, {290, defaultColumnWidth_, 0}, {291, defaultColumnWidth_, 0}})
    layout.AddColumn(field, 0, false, width, decimals, 8);
}

void TKyIGPPointDefStringGrid::FillFor(const TKyObject* element) {
  element_ = element;
  // Clearing before the lookup means that a missing case or a null element leaves the list empty
  // instead of showing the last element's groups. The records are marked as changed before the
  // redisplay, which has to work from the new list.
  groups_.clear();
  if (const TPowerSystem* ps = GetPowerSystem())
    for (TInjectionGroup* group : KyInjectionGroupsHolding(*ps, element)) groups_.push_back(group);
  MarkRecordsChanged();
  RefreshDisplayQuiet();
}

}  // namespace ky
