#include "dialogs/groups/BusHubGrids.h"

#include <initializer_list>
#include <string_view>

#include "case/PowerSystem.h"
#include "grids/CaseGridLayouts.h"
#include "grids/GroupGrids.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

// Points every column of the grid's layout that shows one of the per-corridor fields, and a
// sort by one of them, at the corridor's place in the case's list (-1 when the case does not
// list it: no values).
void PointCorridorColumns(const TKyStringGrid& grid, const TPowerSystem* ps, TCorridorKey corridor,
                          std::initializer_list<std::string_view> fields) {
  TKyStringGridCust* layout = grid.Layout();
  if (!layout) return;
  const int location = ps ? CorridorFieldLocation(*ps, corridor) : -1;
  for (std::string_view field : fields) {
    const std::optional<std::uint16_t> type = FindFieldTypeByVariableName(field);
    if (!type) continue;
    for (int i = 0; i < layout->ColumnCount(); ++i)
      if (layout->GetColumnFieldType(i) == *type) layout->SetColumnLocation(i, location);
    if (layout->GetSortFieldType() == *type) layout->SetSort(*type, location, layout->GetSortDirection());
  }
}

}  // namespace

// ---- A hub's buses ----

TKyBusHubBusGrid::TKyBusHubBusGrid(TPowerSystem* ps, int hubNumber, int columnWidth, TKyStringGridCust* layout)
    : TKyGroupMemberGrid(ps, &TBus::StaticClass(), 0, columnWidth, layout), hubNumber_(hubNumber) {}

std::vector<TKyObject*> TKyBusHubBusGrid::Candidates() const {
  std::vector<TKyObject*> list;
  const TPowerSystem* ps = GetPowerSystem();
  if (const TBusHub* hub = ps ? ps->BusHubs().FindByNumber(hubNumber_) : nullptr)
    for (int i = 1; i <= hub->BusCount(); ++i) list.push_back(hub->GetBus(i));
  return list;
}

void TKyBusHubBusGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum"},
                       {"BusName"},
                       {"AreaName"},
                       {"HubNum"},
                       {"HubName", 0, 130, 0},
                       {"HubWeight", 0},
                       {"HubWeight", 1},
                       {"BusPUVolt", 0, KyDefaultWidth, 5},
                       {"BusKVVolt"},
                       {"BusLoadMW"},
                       {"BusGenMW"}},
                      defaultColumnWidth_, true);
}

void TKyBusHubBusGrid::SetHub(int hubNumber) {
  hubNumber_ = hubNumber;
  MarkRecordsChanged();
  RefreshData();
}

int TKyBusHubBusGrid::BusIndexOfCell(int /*col*/, int row) const {
  return IndexOfBus(dynamic_cast<const TBus*>(GetRecord(row)));
}

void TKyBusHubBusGrid::DoShowDialog() { ShowDialogOfBus(dynamic_cast<TBus*>(GetRecord(CurrentRow()))); }

// ---- A hub's corridors ----

TKyTransmissionCorridorGrid::TKyTransmissionCorridorGrid(TPowerSystem* ps, int hubNumber, int columnWidth,
                                                         TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TTransmissionCorridor::StaticClass(), ps, nullptr),
      hubNumber_(hubNumber) {
  HelpContext = 0;
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
}

std::vector<TKyObject*> TKyTransmissionCorridorGrid::Candidates() const {
  std::vector<TKyObject*> list;
  const TPowerSystem* ps = GetPowerSystem();
  if (!ps) return list;
  const TBusHub* hub = hubNumber_ > 0 ? ps->BusHubs().FindByNumber(hubNumber_) : nullptr;
  if (hubNumber_ > 0 && !hub) return list;
  for (int i = 0; i < ps->Corridors().Count(); ++i) {
    TTransmissionCorridor* c = ps->Corridors().GetCorridor(i);
    if (c && (!hub || c->UsesHub(hub))) list.push_back(c);
  }
  return list;
}

void TKyTransmissionCorridorGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"HubNum", 0, KyDefaultWidth, 0},
                       {"HubName", 0, 120, 0},
                       {"HubNum", 1, KyDefaultWidth, 0},
                       {"HubName", 1, 120, 0},
                       {"TCDirectFlow", 0, KyDefaultWidth, 3},
                       {"NumLinesOwned", 0, KyDefaultWidth, 0},
                       {"TCFlowThruError", 0, KyDefaultWidth, 0}},
                      defaultColumnWidth_, true);
}

void TKyTransmissionCorridorGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert"}, false);
  ShowLocalMenuItems({"KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
}

void TKyTransmissionCorridorGrid::SetHub(int hubNumber) {
  hubNumber_ = hubNumber;
  MarkRecordsChanged();
  RefreshData();
}

void TKyTransmissionCorridorGrid::DoShowDialog() {
  auto* corridor = dynamic_cast<TTransmissionCorridor*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  if (!corridor || !ps || corridor->IsIncomplete() || (MouseDownShift & KyGridShiftKey)) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::TransmissionCorridor);
  request.Case = ps;
  request.Record = corridor;
  request.Position = CorridorFieldLocation(*ps, KeyOfCorridor(*corridor));
  request.Modal = false;  // an open corridor window takes the corridor
  KyShowCaseDialog(request);
  RefreshData();
}

bool TKyTransmissionCorridorGrid::DeleteRecord(TKyObject* record) {
  auto* corridor = dynamic_cast<TTransmissionCorridor*>(record);
  TPowerSystem* ps = GetPowerSystem();
  return corridor && ps && !corridor->IsIncomplete() && DeleteCorridorOfKey(*ps, KeyOfCorridor(*corridor));
}

bool TKyTransmissionCorridorGrid::DeleteConfirmText(int count) {
  const TPowerSystem* ps = GetPowerSystem();
  return ps && DialogWritesCase(*ps) && TKyElementStringGrid::DeleteConfirmText(count);
}

void TKyTransmissionCorridorGrid::CellEdited(int col, int row) {
  TKyElementStringGrid::CellEdited(col, row);
  KyAfterGroupFilterEdit(*this, col);
}

// ---- A corridor's buses ----

TKyTCBusStringGrid::TKyTCBusStringGrid(TPowerSystem* ps, TCorridorKey corridor, int columnWidth,
                                       TKyStringGridCust* layout)
    : TKyBusStringGrid(ps, columnWidth, layout), corridor_(corridor) {
  HelpContext = 0;
}

void TKyTCBusStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum"},
                       {"BusName"},
                       {"AreaName"},
                       {"BusNomVolt"},
                       {"BusTCFlowThruForward", 0, KyDefaultWidth, 3},
                       {"BusTCLevelForward", 0, KyDefaultWidth, 0},
                       {"BusTCFlowThruBackward", 0, KyDefaultWidth, 3},
                       {"BusTCLevelBackward", 0, KyDefaultWidth, 0},
                       {"HubNum"},
                       {"HubName", 0, KyDefaultWidth, 0}},
                      defaultColumnWidth_, true);
}

void TKyTCBusStringGrid::BindCorridor(TCorridorKey corridor) {
  corridor_ = corridor;
  // The list is sorted anew: the layout may sort by a column of the corridor's values.
  MarkRecordsChanged();
  RefreshData();
}

void TKyTCBusStringGrid::RefreshData() {
  PointCorridorColumns(*this, GetPowerSystem(), corridor_,
                       {"BusTCFlowThruForward", "BusTCFlowThruBackward", "BusTCLevelForward", "BusTCLevelBackward"});
  TKyBusStringGrid::RefreshData();
}

// ---- A corridor's lines ----

TKyTCLineStringGrid::TKyTCLineStringGrid(TPowerSystem* ps, TCorridorKey corridor, int columnWidth,
                                         TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TTRLine::StaticClass(), ps, nullptr), corridor_(corridor) {
  HelpContext = 0;
}

std::vector<TKyObject*> TKyTCLineStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  const TPowerSystem* ps = GetPowerSystem();
  if (const TTransmissionCorridor* c = ps ? ps->Corridors().FindByHubs(corridor_.Source, corridor_.Sink) : nullptr)
    for (int i = 1; i <= c->GetLineCount(); ++i) list.push_back(c->GetLine(i));
  return list;
}

void TKyTCLineStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 80, 1, 9},
                       {"BusName", 0, 80},
                       {"BusNum", 1, 80},
                       {"BusName", 1, 80},
                       {"LineCircuit", 0, 47},
                       {"TCLinePercent", 0, KyDefaultWidth, 3},
                       {"TCLineFlowThru", 0, KyDefaultWidth, 3},
                       {"TCLineForwardPTDF", 0, KyDefaultWidth, 3}},
                      defaultColumnWidth_, true);
}

void TKyTCLineStringGrid::BindCorridor(TCorridorKey corridor) {
  corridor_ = corridor;
  MarkRecordsChanged();
  RefreshData();
}

void TKyTCLineStringGrid::RefreshData() {
  PointCorridorColumns(*this, GetPowerSystem(), corridor_,
                       {"TCLinePercent", "TCLineForwardPTDF", "TCLineBackwardPTDF", "TCLineFlowThru"});
  TKyElementStringGrid::RefreshData();
}

}  // namespace ky
