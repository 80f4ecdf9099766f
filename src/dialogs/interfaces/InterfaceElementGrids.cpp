/*
 * Shows the elements of one interface as grid rows and turns grid commands into changes of that
 * interface. The kind selects, through TraitsOf, which type codes are listed, which class the
 * records have and, in SetDefaultData, which columns follow the common ones. Candidates supplies
 * the rows from the interface set by SetInterface, a borrowed pointer that must be replaced before
 * its interface is destroyed. Inserting or editing marks the records changed, refreshes and then
 * tells the owner through ElementsChanged; reversing directions leaves the row list alone and only
 * redraws.
 */
#include "dialogs/interfaces/InterfaceElementGrids.h"

#include <initializer_list>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "network/interfaces/NomogramInterface.h"

namespace ky {

namespace {

constexpr const char* kSwitchKey = "KYS_PMI_SwitchElementDirection";
constexpr const char* kRelinkKey = "KYS_PMI_RelinkUnlinkedElements";

// The type codes a kind lists (a bit per code; 0 lists every code) and the type whose class
// its records have (255: the general element class).
struct TKindTraits {
  std::uint32_t Types;
  std::uint8_t ClassType;
};

// The shift is defined for codes below 32 only, as the mask has 32 bits; ListsType tests the range
// before it calls this. Code 3, for example, gives 8.
constexpr std::uint32_t Bit(std::uint8_t type) { return 1U << type; }

// Types and ClassType are separate because one kind can list several codes: Branch accepts three
// of them, yet its records are described by the branch class alone. A new kind needs an entry here
// and in SetDefaultData.
TKindTraits TraitsOf(TInterfaceElementGridKind kind) {
  switch (kind) {
    case TInterfaceElementGridKind::All: return {0, 255};
    case TInterfaceElementGridKind::Branch:
      return {Bit(KyIntElemBranch) | Bit(KyIntElemArea) | Bit(KyIntElemZone), KyIntElemBranch};
    case TInterfaceElementGridKind::BranchOpen: return {Bit(KyIntElemBranchOpen), KyIntElemBranchOpen};
    case TInterfaceElementGridKind::BranchClose: return {Bit(KyIntElemBranchClose), KyIntElemBranchClose};
    case TInterfaceElementGridKind::DCLine: return {Bit(KyIntElemDCLine), KyIntElemDCLine};
    case TInterfaceElementGridKind::InjGroup: return {Bit(KyIntElemInjGroup), KyIntElemInjGroup};
    case TInterfaceElementGridKind::Gen: return {Bit(KyIntElemGen), KyIntElemGen};
    case TInterfaceElementGridKind::Load: return {Bit(KyIntElemLoad), KyIntElemLoad};
    case TInterfaceElementGridKind::MSLine: return {Bit(KyIntElemMSLine), KyIntElemMSLine};
    case TInterfaceElementGridKind::Interface: return {Bit(KyIntElemInterface), KyIntElemInterface};
  }
  // Reached for a value that is none of the enumerators; it is then treated like All.
  return {0, 255};
}

// Takes the kind as an argument because the constructor calls it for the base class, at which time
// kind_ has not been initialized yet.
const TKyObjectClass* RecordClassOf(TInterfaceElementGridKind kind) {
  const std::uint8_t type = TraitsOf(kind).ClassType;
  return type == 255 ? &TInterfaceElement::StaticClass() : &TInterfaceElement::ClassOfType(type);
}

}  // namespace

TElementStringGrid::TElementStringGrid(TPowerSystem* ps, TInterfaceElementGridKind kind, int columnWidth,
                                       TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, RecordClassOf(kind), ps, nullptr), kind_(kind) {
  HelpContext = 0;
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
}

bool TElementStringGrid::ListsType(std::uint8_t type) const {
  const std::uint32_t types = TraitsOf(kind_).Types;
  // A mask of 0 accepts any code. Otherwise the range test must come before Bit: code 40 on the
  // Load grid is refused without the shift being made.
  return types == 0 || (type < 32 && (types & Bit(type)) != 0);
}

void TElementStringGrid::SetInterface(TInterface* interface) {
  // Null is allowed: Candidates then gives no rows and the insert, edit and switch commands return
  // at once.
  interface_ = interface;
  MarkRecordsChanged();
}

bool TElementStringGrid::ShowsNomogramInterface() const {
  // The cast of a null interface_ gives null, so an empty grid answers false here and callers test
  // interface_ separately.
  return dynamic_cast<const TNomogramInterface*>(interface_) != nullptr;
}

// The rows are plain pointers to elements the interface owns, in its order. They are valid only
// while it keeps those elements, so the list has to be collected again after elements come or go.
std::vector<TKyObject*> TElementStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (!interface_) return list;
  for (const auto& element : interface_->Elements())
    if (ListsType(element->GetElementType())) list.push_back(element.get());
  return list;
}

void TElementStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // IntElementFlow appears twice and is told apart by its second value, 0 and 1; LineMW below
  // works the same way.
  KyAddDefaultColumns(layout,
                      {{"IntElementDesc", 0, 320, 2, 8},
                       {"IntElementFlow", 0, KyDefaultWidth, 2, 8},
                       {"LPConWeight", 0, 60, 2, 5},
                       {"IntElementFlow", 1, 60, 2, 8}},
                      defaultColumnWidth_, true);
  // The kinds name little more than the field, as in {"LineStatus"}; width and the other settings
  // then come from the defaults of TKyDefaultColumn.
  auto add = [&](std::initializer_list<TKyDefaultColumn> columns) {
    KyAddDefaultColumns(layout, columns, defaultColumnWidth_, false);
  };
  switch (kind_) {
    // Rows of this kind can be of different types, so it stays with the common columns.
    case TInterfaceElementGridKind::All: break;
    case TInterfaceElementGridKind::Branch: add({{"LineStatus"}, {"LineLossMW"}, {"LineLimMVA"}}); break;
    case TInterfaceElementGridKind::BranchOpen:
    case TInterfaceElementGridKind::BranchClose: add({{"LineLossMW"}, {"LineLimMVA"}}); break;
    case TInterfaceElementGridKind::DCLine: add({{"DCLSetPointSpecifiedEnd"}, {"DCLSetPointMag"}}); break;
    case TInterfaceElementGridKind::InjGroup:
      add({{"InjGrpNumGens"}, {"PVInjGrpGenMW"}, {"InjGrpPctGenPF"}, {"InjGrpNumLoads"}, {"PVInjGrpLoadMW"},
           {"InjGrpPctLoadPF"}});
      break;
    case TInterfaceElementGridKind::Gen:
      add({{"GenStatus"}, {"GenMW"}, {"GenMWMin"}, {"GenMWMax"}, {"GenAGCAble"}, {"GenParFac"}});
      break;
    case TInterfaceElementGridKind::Load:
      add({{"LoadStatus"}, {"LoadMW"}, {"LoadSMW"}, {"LoadIMW"}, {"LoadZMW"}});
      break;
    case TInterfaceElementGridKind::MSLine:
      add({{"MSLineStatus"}, {"MSLineNSections"}, {"LineMW", 0}, {"LineMW", 1}});
      break;
    case TInterfaceElementGridKind::Interface: add({{"FGLim"}, {"FGPercent"}}); break;
  }
}

void TElementStringGrid::AddLocalMenuItems() {
  TKyElementStringGrid::AddLocalMenuItems();
  // The commands capture this, so the menu items must not be run after the grid is destroyed.
  AddLocalMenuItem(kSwitchKey, GetPmiText("Interopt", kSwitchKey), [this] { SwitchElementDirection(); });
  AddLocalMenuItem(kRelinkKey, GetPmiText("Interopt", kRelinkKey), [this] { RelinkUnlinkedElements(); });
}

void TElementStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete"}, true);
}

// The base class decides whether the menu opens; this only adjusts items afterwards. Hiding them
// is not the only guard for a nomogram's segment interface: the insert, dialog, delete and switch
// methods test for it again, since they can be called without the menu.
bool TElementStringGrid::PrepareLocalMenu() {
  const bool show = TKyElementStringGrid::PrepareLocalMenu();
  TPowerSystem* ps = GetPowerSystem();
  // The item is useful only while the case has unlinked elements, whichever interface they belong
  // to.
  if (TKyMenuItem* relink = MenuItem(kRelinkKey)) relink->Visible = ps && ps->HasUnlinkedInterfaceElements();
  if (ShowsNomogramInterface())
    ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog", kSwitchKey}, false);
  return show;
}

// Looks only at elements this grid lists, so a weighted generator adds no column to the Load grid.
// The comparison with 1 is exact: a weight of 1.001 counts as weighted. A layout that already has
// the column is left as it is, which keeps repeated reloads from adding a second one.
bool TElementStringGrid::AddWeightColumnWhenNeeded() {
  TKyStringGridCust* layout = Layout();
  if (!interface_ || !layout || layout->IndexOfFieldType(interfacefield::fLPConWeight) >= 0) return false;
  bool weighted = false;
  for (const auto& element : interface_->Elements())
    if (ListsType(element->GetElementType()) && element->GetWeight() != 1.0F) weighted = true;
  if (!weighted) return false;
  const int description = layout->IndexOfFieldType(interfacefield::fIntElementDesc);
  // With the description in column 2 the weight goes into column 3; without a description (index
  // -1) it goes into column 1.
  layout->InsertColumn(description >= 0 ? description + 1 : 1, interfacefield::fLPConWeight, 60, 5, 7, 0);
  return true;
}

void TElementStringGrid::RefreshData() {
  // Asked before the base refresh, while the reload is still pending, so the new column is in the
  // layout when the rows are loaded. Without a pending reload the elements are not scanned at all.
  const bool added = NeedsReload() && AddWeightColumnWhenNeeded();
  TKyElementStringGrid::RefreshData();
  if (added) RefreshDisplay();
}

void TElementStringGrid::ElementsChanged() {
  // The hook is optional, and calling an empty std::function would throw.
  if (OnElementsChanged) OnElementsChanged();
}

void TElementStringGrid::DoInsert() {
  if (!interface_ || ShowsNomogramInterface() || !OnElementDialog) return;
  // A null element asks the dialog for a new one. The dialog works on the interface itself, so
  // after OK the rows are collected again before the owner is told.
  if (OnElementDialog(*interface_, nullptr)) {
    MarkRecordsChanged();
    RefreshData();
  }
  ElementsChanged();
}

void TElementStringGrid::DoShowDialog() {
  if (!interface_ || ShowsNomogramInterface() || !OnElementDialog) return;
  // The cast gives null for a row without an element, and the method stops there: passing null on
  // would ask the dialog for a new element.
  auto* element = dynamic_cast<TInterfaceElement*>(GetRecord(CurrentRow()));
  if (!element) return;
  if (OnElementDialog(*interface_, element)) {
    MarkRecordsChanged();
    RefreshData();
    ElementsChanged();
  }
}

bool TElementStringGrid::DeleteRecord(TKyObject* record) {
  if (ShowsNomogramInterface()) return true;
  auto* element = dynamic_cast<TInterfaceElement*>(record);
  const bool removed = interface_ && element && interface_->RemoveElement(element);
  ElementsChanged();
  return removed;
}

void TElementStringGrid::FieldChanged(int col, int row, TKyObject* record) {
  // The base class handles the edit first, so the owner's callback runs after it.
  TKyElementStringGrid::FieldChanged(col, row, record);
  ElementsChanged();
}

void TElementStringGrid::SwitchElementDirection() {
  if (!interface_ || ShowsNomogramInterface()) return;
  // Both ends of the selection are included, and rows whose record is no element are skipped.
  // Since no row comes or goes, redrawing is enough and the records are not marked changed.
  const TKyGridRect& range = Selection();
  for (int row = range.Top; row <= range.Bottom; ++row)
    if (auto* element = dynamic_cast<TInterfaceElement*>(GetRecord(row))) element->ReverseDirection();
  RefreshDisplay();
  ElementsChanged();
}

void TElementStringGrid::RelinkUnlinkedElements() {
  // Works on the whole case and not just on the interface shown, hence no test of interface_. The
  // rows are then collected again.
  if (TPowerSystem* ps = GetPowerSystem()) ps->RelinkInterfaceElements(nullptr);
  MarkRecordsChanged();
  RefreshData();
}

}  // namespace ky
