// The grid of every contingency action (see CTGElementListGrid.h).
#include "analysis/contingency/CTGElementListGrid.h"

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "grids/CaseGridLayouts.h"

namespace ky {

namespace {

// The contingency that holds the action; null for another container's action.
TCtgRec* HoldingContingency(const TKyObject* record) {
  // Two steps lead up from an action: Owner is the list it sits in, and that list's Owner() is the
  // container. A null record or one of another class fails the cast and ends as null too.
  const auto* action = dynamic_cast<const TCTGElement*>(record);
  return action && action->Owner ? dynamic_cast<TCtgRec*>(action->Owner->Owner()) : nullptr;
}

}  // namespace

TCTGElementStringGrid::TCTGElementStringGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyCTGGridBase(76, layout, &TContingencyElement::StaticClass(), ps) {
  SetDataModel(ps);
}

void TCTGElementStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"CTGLabel", 0, 200}, {"WhoAmI", 1, 300}, {"FilterName"}, {"ActionStatus"}},
                      defaultColumnWidth_, true);
}

std::vector<TKyObject*> TCTGElementStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  // Rows come in contingency order, then action order. The pointers are borrowed from the lists
  // that own the actions. Without a case the grid is empty.
  if (TPowerSystem* ps = GetPowerSystem())
    for (const auto& ctg : ps->CTGSet().Records())
      for (const auto& action : ctg->Actions().All())
        if (ObjectMeetsFilter(*action, GetFilter(), UsesAreaZoneFilter(), true)) records.push_back(action.get());
  return records;
}

void TCTGElementStringGrid::RefreshData() {
  // The contingencies' actions change without the grid: gathered afresh every time.
  MarkRecordsChanged();
  ClearInitialLoad();
  ReloadRecords();
  UpdateDisplay();
}

void TCTGElementStringGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  // Null asks the dialog for a new contingency. Its result is not looked at, so the grid is
  // refreshed after a Cancel as well.
  if (ps && KyCTGGridHooks().EditContingency) KyCTGGridHooks().EditContingency(*ps, nullptr);
  RefreshData();
}

void TCTGElementStringGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  TCtgRec* ctg = HoldingContingency(GetRecord(CurrentRow()));
  // The hook is tested first because calling an empty std::function throws.
  if (!ps || !ctg || !KyCTGGridHooks().EditContingency) return;
  KyCTGGridHooks().EditContingency(*ps, ctg);
  RefreshData();
}

bool TCTGElementStringGrid::DeleteRecord(TKyObject* record) {
  auto* action = dynamic_cast<TCTGElement*>(record);
  if (!action || !action->Owner) return false;
  // The action may be gone once this statement ends, so only the flag is used below. The case
  // counts as modified only when something was removed.
  const bool removed = action->Owner->Remove(action) != nullptr;
  if (removed)
    if (TPowerSystem* ps = GetPowerSystem()) ps->SetModified(true);
  return removed;
}

TKyObject* TCTGElementStringGrid::GetSpecialKyObjectForPan(int row) const {
  // A row without a record fails the cast and gives null.
  const auto* action = dynamic_cast<const TCTGElement*>(GetRecord(row));
  return action ? action->TheObject : nullptr;
}

}  // namespace ky
