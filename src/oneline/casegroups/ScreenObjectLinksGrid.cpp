#include "oneline/casegroups/ScreenObjectLinksGrid.h"

#include <initializer_list>
#include <utility>

#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObject.h"
#include "oneline/DisplayFieldTypes.h"
#include "oneline/OpenWindows.h"
#include "oneline/ScreenObject.h"
#include "oneline/casegroups/AreaZoneSymbols.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "oneline/casegroups/OwnerSubstationFields.h"
#include "oneline/casegroups/SubstationSymbol.h"
#include "oneline/casegroups/SubsystemSymbols.h"
#include "oneline/casesymbols/CaseBranchSymbols.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseDeviceSymbols.h"
#include "oneline/casesymbols/CaseMultiLineFields.h"
#include "oneline/casesymbols/CaseMultiLineSymbols.h"
#include "oneline/caseview/OnelineBrowser.h"
#include "oneline/fields/FieldFieldTypes.h"

namespace ky {
namespace {

struct TKindColumn {
  std::uint16_t FieldType;
  int Location = 0;
  int Width = 0;  // 0: the grid's default width
  int Digits = 0;
};

int KindIndex(TKyBrowseKind kind) { return static_cast<int>(kind); }

// The columns of a kind after "Main Oneline" and "Type".
std::vector<TKindColumn> KindColumns(TKyBrowseKind kind) {
  switch (kind) {
    case TKyBrowseKind::Buses: return {{KyFieldTypeBusNum}};
    case TKyBrowseKind::Generators: return {{KyFieldTypeBusNum}, {KyFieldTypeGenID, 0, 50}};
    case TKyBrowseKind::Loads: return {{KyFieldTypeBusNum}, {KyFieldTypeLoadID}};
    case TKyBrowseKind::SwitchedShunts: return {{KyFieldTypeBusNum}, {KyFieldTypeShuntID}};
    case TKyBrowseKind::Branches:
      return {{KyFieldTypeBusNum, 0, 80}, {KyFieldTypeBusNum, 1, 80}, {KyFieldTypeLineCircuit, 0, 47}};
    case TKyBrowseKind::DCLines: return {{KyFieldTypeDCLID}, {KyFieldTypeBusNum, 0, 80}, {KyFieldTypeBusNum, 1, 80}};
    case TKyBrowseKind::Substations: return {{KyFieldTypeSubNum}};
    case TKyBrowseKind::InjectionGroups: return {{KyFieldTypeInjGrpName}};
    case TKyBrowseKind::Interfaces: return {{KyFieldTypeFGName, 0, 200, 30}};
    case TKyBrowseKind::Areas: return {{KyFieldTypeAreaNum}, {KyFieldTypeAreaName}};
    case TKyBrowseKind::Zones: return {{KyFieldTypeZoneNum}};
    case TKyBrowseKind::SuperAreas: return {{KyFieldTypeSAName, 0, 130}};
    case TKyBrowseKind::Others:
    case TKyBrowseKind::All: break;
  }
  std::vector<TKindColumn> columns;
  for (std::uint16_t field : {KyFieldTypeSOX, KyFieldTypeSOY, KyFieldTypeSLName, KyFieldTypeSLShown,
                              KyFieldTypeSelectableInEditMode, KyFieldTypeSOZoomCond, KyFieldTypeSOZoomLow,
                              KyFieldTypeSOZoomHigh, KyFieldTypeSOAnchored, KyFieldTypeSOFontSize})
    columns.push_back({field});
  return columns;
}

}  // namespace

TKyScreenObjectLinksGrid::TKyScreenObjectLinksGrid() : TKyStringGrid(80, nullptr) { HelpContext = 618; }

// The layouts go with this grid, before the base grid's own end: it lets go of the one it
// shows first (keeping its view in it), so that nothing reaches a freed layout.
TKyScreenObjectLinksGrid::~TKyScreenObjectLinksGrid() { ReplaceLayout(nullptr); }

namespace {

struct TKindClasses {
  const TKyObjectClass* Link;     // null: every object
  const TKyObjectClass* Display;  // the class reported for the kind's rows
};

TKindClasses ClassesOf(TKyBrowseKind kind) {
  switch (kind) {
    case TKyBrowseKind::Buses: return {&TBus::StaticClass(), &TBusObject::StaticClass()};
    case TKyBrowseKind::Generators: return {&TGen::StaticClass(), &TGenObject::StaticClass()};
    case TKyBrowseKind::Loads: return {&TBusLoad::StaticClass(), &TLoadObject::StaticClass()};
    case TKyBrowseKind::SwitchedShunts: return {&TSwitchedSHunt::StaticClass(), &TSwitchedShuntObject::StaticClass()};
    case TKyBrowseKind::Branches: return {&TTRLine::StaticClass(), &TACTransmissionLineObject::StaticClass()};
    case TKyBrowseKind::DCLines: return {&TDCLine::StaticClass(), &TDCLineObject::StaticClass()};
    case TKyBrowseKind::Substations: return {&TSubstation::StaticClass(), &TSubstationObject::StaticClass()};
    case TKyBrowseKind::InjectionGroups: return {&TInjectionGroup::StaticClass(), &TInjectionGroupObject::StaticClass()};
    case TKyBrowseKind::Interfaces: return {&TInterface::StaticClass(), &TInterfaceObject::StaticClass()};
    case TKyBrowseKind::Areas: return {&TArea::StaticClass(), &TAreaAnaObject::StaticClass()};
    case TKyBrowseKind::Zones: return {&TZone::StaticClass(), &TZoneAnaObject::StaticClass()};
    case TKyBrowseKind::SuperAreas: return {&TSuperArea::StaticClass(), &TSuperAreaAnaObject::StaticClass()};
    case TKyBrowseKind::Others: return {&TKyObject::StaticClass(), &TScreenObject::StaticClass()};
    case TKyBrowseKind::All: break;
  }
  return {nullptr, &TScreenObject::StaticClass()};
}

}  // namespace

const TKyObjectClass* TKyScreenObjectLinksGrid::LinkClassOf(TKyBrowseKind kind) { return ClassesOf(kind).Link; }

const TKyObjectClass* TKyScreenObjectLinksGrid::DisplayClassOf(TKyBrowseKind kind) { return ClassesOf(kind).Display; }

const TKyObjectClass* TKyScreenObjectLinksGrid::GetRecordClass() const { return &TScreenObject::StaticClass(); }

void TKyScreenObjectLinksGrid::SetKind(TKyBrowseKind kind) {
  kind_ = kind;
  auto& layout = layouts_[static_cast<std::size_t>(KindIndex(kind))];
  if (!layout) layout = TKyStringGridCust::CreateForClass(&TScreenObject::StaticClass());
  if (layout->ColumnCount() == 0) SetDefaultData(*layout);
  ReplaceLayout(layout.get());
  RefreshDisplay();
}

void TKyScreenObjectLinksGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(KyFieldTypeMainOneLineFile, 0, false, DefaultColWidth(), 0, 0);
  layout.AddColumn(KyFieldTypeSOType, 0, false, DefaultColWidth(), 0, 0);
  for (const TKindColumn& column : KindColumns(kind_))
    layout.AddColumn(column.FieldType, column.Location, false, column.Width ? column.Width : DefaultColWidth(), 0,
                     column.Digits);
}

std::vector<TKyObject*> TKyScreenObjectLinksGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  for (TScreenObject* object : BrowseOnelineObjects(LinkClassOf(kind_))) records.push_back(object);
  return records;
}

TScreenObject* TKyScreenObjectLinksGrid::GetRowObject(int row, const TKyObjectClass** displayClass) {
  if (displayClass) *displayClass = OnBrowseDialog ? DisplayClassOf(kind_) : &TScreenObject::StaticClass();
  if (row < 1 || row > RecordCount()) return nullptr;
  if (!GetRecord(row)) {
    MarkRecordsChanged();
    RefreshData();
  }
  return dynamic_cast<TScreenObject*>(GetRecord(row));
}

void TKyScreenObjectLinksGrid::SetLocalMenuOptions() {
  TKyStringGrid::SetLocalMenuOptions();
  if (TKyMenuItem* del = MenuItem("KYS_PMI_Delete")) del->Visible = false;
}

bool TKyScreenObjectLinksGrid::DoPanToObject() {
  TScreenObject* object = GetRowObject(CurrentRow());
  if (!object || !PanToScreenObject(object)) return false;
  if (OnBrowseDialog && AfterPan) AfterPan();
  return true;
}

}  // namespace ky
