/*
 * Answers which interfaces hold an element and which elements interfaces use, and keeps the
 * browser's grids in step with those answers. The grids work by filtering: a set of pointers is
 * collected first, the records are marked changed, and the base class's refresh then tests each
 * record against the set. Selection flows downwards, from an interface to its element grids and
 * from an element to the grid of its interfaces. The sets hold plain pointers into the case, so
 * they must be rebuilt after the case changes. The element grids read the shared settings at each
 * refresh, not while filtering.
 */
#include "dialogs/interfaces/InterfaceDefinitions.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "dialogs/interfaces/InterfaceElementGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/NomogramInterface.h"

namespace ky {

namespace {

// Whether the interface measures the branch, through nested interfaces too (Depth guards
// a cycle).
bool ContainsBranch(const TInterface& interface, const TTRLine* branch, int depth) {
  // The top interface is depth 0, so nesting is followed 32 levels down. A chain that returns to
  // its start ends here with false instead of recursing without end.
  if (depth > 32) return false;
  std::vector<TKyObject*> branches;
  interface.GetElementObjectsOfClass(TTRLine::StaticClass(), branches);
  if (std::find(branches.begin(), branches.end(), branch) != branches.end()) return true;
  for (const auto& e : interface.Elements()) {
    // Sections are compared by address, so one section is enough for the whole multi-section line
    // to count as containing the branch.
    if (const TMSLine* line = e->GetMSLine())
      for (int k = 0; k < line->GetSectionCount(); ++k)
        if (line->GetSection(k) == branch) return true;
    // An interface that reports itself circular is not followed into its nested interfaces; its
    // own elements have still been tested.
    if (const TInterface* nested = e->GetNestedInterface(); nested && !interface.IsCircular())
      if (ContainsBranch(*nested, branch, depth + 1)) return true;
  }
  return false;
}

}  // namespace

// Handed out by reference: a change made by the browser is what TUsedElementTest::Prepare reads at
// the next refresh.
TInterfaceDefinitionsSettings& InterfaceDefinitionsSettings() {
  static TInterfaceDefinitionsSettings settings;
  return settings;
}

std::vector<TInterface*> InterfacesContaining(const TPowerSystem& ps, const TKyObject* element) {
  std::vector<TInterface*> list;
  if (!element) return list;
  // A branch can be reached in several indirect ways and needs the recursive search. Anything else
  // is looked up directly, without descending into nested interfaces.
  const auto* branch = dynamic_cast<const TTRLine*>(element);
  for (const auto& i : ps.Interfaces()) {
    bool contains = false;
    if (branch) {
      contains = ContainsBranch(*i, branch, 0);
    } else {
      // Walks the element kinds by number, both ends included, and stops at the first match. It
      // depends on the kinds from DC line to interface being consecutive; a kind numbered outside
      // that range would not be searched.
      for (std::uint8_t type = KyIntElemDCLine; type <= KyIntElemInterface && !contains; ++type)
        contains = i->FindElement(type, element, nullptr) != nullptr;
    }
    // Added once per interface, however many of its elements match.
    if (contains) list.push_back(i.get());
  }
  return list;
}

std::unordered_set<const TKyObject*> ObjectsUsedByInterfaces(const TPowerSystem& ps, const TKyObjectClass& cls) {
  std::unordered_set<const TKyObject*> used;
  std::vector<TKyObject*> objects;
  for (const auto& i : ps.Interfaces()) {
    // One vector serves all interfaces. The set absorbs repeats, so an element used by several
    // interfaces is stored once.
    i->GetElementObjectsOfClass(cls, objects);
    used.insert(objects.begin(), objects.end());
  }
  return used;
}

// ---- The interface grid ----

void TKyFGDefStringGrid::RefreshData() {
  // The base refresh comes first, so the current row is looked up in the new list and not in the
  // old one.
  TKyFGStringGrid::RefreshData();
  ShowElementsOfSelected();
}

// An empty list passes null on, which clears the element grids of the last interface. A current
// row that holds no interface returns early, and they keep what they show.
void TKyFGDefStringGrid::ShowElementsOfSelected() {
  TInterface* shown = nullptr;
  if (RecordCount() > 0) {
    shown = dynamic_cast<TInterface*>(GetRecord(CurrentRow()));
    if (!shown) return;
  }
  for (TElementStringGrid* grid : elementGrids_) {
    grid->SetInterface(shown);
    grid->RefreshData();
  }
}

// ---- The interfaces of an element ----

void TKyFGEleDefStringGrid::SetElement(const TKyObject* element) {
  // The search runs once per element here, which leaves IncludeRecord a plain set lookup for each
  // record. A null element finds nothing and so empties the grid.
  candidates_.clear();
  if (TPowerSystem* ps = GetPowerSystem())
    for (TInterface* i : InterfacesContaining(*ps, element)) candidates_.insert(i);
  // The case itself has not changed, only the answer of IncludeRecord, so the records must be
  // marked for the refresh to filter them again.
  MarkRecordsChanged();
  RefreshData();
}

bool TKyFGEleDefStringGrid::IncludeRecord(const TInterface& interface) const {
  return candidates_.count(&interface) != 0;
}

// ---- The element-type grids ----

void TUsedElementTest::Prepare(const TPowerSystem* ps) {
  // A snapshot: switching the setting has no effect on Accepts until the next Prepare. With the
  // setting off the set stays empty, as Accepts then lets everything through; with it on and no
  // case, nothing passes.
  only_ = InterfaceDefinitionsSettings().OnlyUsedElements;
  used_.clear();
  if (only_ && ps) used_ = ObjectsUsedByInterfaces(*ps, cls_);
}

bool TUsedElementTest::Accepts(const TKyObject& object) const { return !only_ || used_.count(&object) != 0; }

TKyLineFGDefStringGrid::TKyLineFGDefStringGrid(TPowerSystem* ps)
    : TKyLineStringGrid(ps), TUsedElementTest(TTRLine::StaticClass()) {}

bool TKyLineFGDefStringGrid::IncludeRecord(TTRLine& branch) const { return Accepts(branch); }

void TKyLineFGDefStringGrid::RefreshData() {
  // The set must be ready before the base refresh, which filters the branches through
  // IncludeRecord.
  Prepare(GetPowerSystem());
  MarkRecordsChanged();
  TKyLineStringGrid::RefreshData();
}

// A current row without a record, on a grid that has rows, leaves the target as it was.
void ShowInterfacesOfCurrentRow(TKyStringGrid& grid, TKyFGEleDefStringGrid* target) {
  if (!target) return;
  if (grid.RecordCount() == 0)
    target->SetElement(nullptr);
  else if (TKyObject* record = grid.GetRecord(grid.CurrentRow()))
    target->SetElement(record);
}

// ---- Every interface/element pair ----

TKyAllInterfaceElementGrid::TKyAllInterfaceElementGrid(TPowerSystem* ps)
    : TKyStringGridPS(75, nullptr, &TInterfaceElement::StaticClass(), ps, nullptr) {
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
}

// The grid gets plain pointers to elements the interfaces own, grouped by interface in case order.
// They go stale when an element is removed or replaced.
std::vector<TKyObject*> TKyAllInterfaceElementGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (TPowerSystem* ps = GetPowerSystem())
    for (const auto& i : ps->Interfaces())
      for (const auto& e : i->Elements()) records.push_back(e.get());
  return records;
}

void TKyAllInterfaceElementGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"FGName", 0, 200, 2, 8}, {"IntElementDesc", 1, 200, 2, 8}, {"LineMeter", 0, 100, 2, 8},
                       {"LPConWeight", 0, 100, 2, 8}},
                      defaultColumnWidth_, true);
}

void TKyAllInterfaceElementGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog", "KYS_PMI_Paste"}, true);
}

void TKyAllInterfaceElementGrid::DoShowDialog() {
  const auto* element = dynamic_cast<const TInterfaceElement*>(GetRecord(CurrentRow()));
  if (!element || !element->GetInterface() || !GetPowerSystem()) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::InterfaceDialog);
  request.Case = GetPowerSystem();
  // The dialog is asked for the interface that owns the element, not for the element itself.
  request.Record = element->GetInterface();
  KyShowCaseDialog(request);
  // The dialog may have replaced the interface's elements, so the collected pointers are dropped
  // and gathered again.
  MarkRecordsChanged();
  RefreshData();
}

// Removal goes through the owning interface. A record that is no element, or an element without an
// interface, is reported as not deleted.
bool TKyAllInterfaceElementGrid::DeleteRecord(TKyObject* record) {
  auto* element = dynamic_cast<TInterfaceElement*>(record);
  return element && element->GetInterface() && element->GetInterface()->RemoveElement(element);
}

}  // namespace ky
