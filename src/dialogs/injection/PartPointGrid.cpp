#include "dialogs/injection/PartPointGrid.h"

#include "grids/CaseGridLayouts.h"
#include "grids/KyStringGridCust.h"
#include "network/buses/PSShuntObject.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"

namespace ky {

TKyPPointGrid::TKyPPointGrid(TPowerSystem* ps, TInjectionGroup* group, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TPartPoint::StaticClass(), ps, nullptr), group_(group) {
  AllowDeleteWithRecords = true;
}

void TKyPPointGrid::SetGroup(TInjectionGroup* group) {
  group_ = group;
  MarkRecordsChanged();
  RefreshData();
}

std::vector<TKyObject*> TKyPPointGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (group_)
    for (const auto& point : group_->Points()) list.push_back(point.get());
  return list;
}

void TKyPPointGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"PPntType", 0, 90}, {"BusNum"}, {"BusName"}, {"PPntID", 0, 30}, {"PPntUseFixedParFac"},
                       {"PPntPFInit"}, {"PPntParFac"}},
                      defaultColumnWidth_, true);
}

void TKyPPointGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
  ShowLocalMenuItems({"KYS_PMI_ShowDialog"}, false);
}

void TKyPPointGrid::DoInsert() {
  if (!group_ || !OnInsert) return;
  if (OnInsert(*group_) && OnPointsChanged) OnPointsChanged();
  MarkRecordsChanged();
  RefreshData();
}

bool TKyPPointGrid::DeleteRecord(TKyObject* record) {
  auto* point = dynamic_cast<TPartPoint*>(record);
  return group_ && point && group_->RemovePoint(point, true, true);
}

void TKyPPointGrid::AfterDelete() {
  if (OnPointsChanged) OnPointsChanged();
}

void TKyPPointGrid::DoShowDialog() {
  const auto* point = dynamic_cast<const TPartPoint*>(GetRecord(CurrentRow()));
  if (!point) return;
  auto* device = dynamic_cast<TPSShuntObject*>(point->GetDevice());
  if (!device) return;
  if (point->GetType() == KyPointGen)
    ShowElementDialog(case_dialog::GenOptions, case_dialog::GenInformation, device, 0, device->GetID(),
                      device->GetBusNumber());
  else if (point->GetType() == KyPointLoad)
    ShowElementDialog(case_dialog::LoadOptions, case_dialog::LoadInformation, device, 0, device->GetID(),
                      device->GetBusNumber());
}

TKyObject* TKyPPointGrid::GetSpecialKyObjectForPan(int row) const {
  const auto* point = dynamic_cast<const TPartPoint*>(GetRecord(row));
  return point ? point->GetDevice() : nullptr;
}

}  // namespace ky
