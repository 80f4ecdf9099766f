// The grids of the contingency blocks and of the actions of all blocks (see CTGGrids.h).
#include "analysis/contingency/CTGGrids.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The definition dialog on a block (null: a new one), then the grid shows the list again.
void EditBlock(TKyCTGGridBase& grid, TCTGElementBlock* block) {
  // The dialog comes in through the EditBlock hook, which may be unset; then, or without a case,
  // inserting and showing the dialog do nothing here.
  TPowerSystem* ps = grid.GetPowerSystem();
  if (!ps || !KyCTGGridHooks().EditBlock) return;
  KyCTGGridHooks().EditBlock(*ps, block);
  // RefreshData reloads the block list only when a reload is due, so the mark has to come before
  // it or an added block would stay out of sight.
  grid.MarkRecordsChanged();
  grid.RefreshData();
}

}  // namespace

// One state for the whole program, built on the first call and returned by reference, so a change
// made through one caller is seen by the next.
TCTGBlocksPanelState& KyCTGBlocksPanelState() {
  static TCTGBlocksPanelState state;
  return state;
}

TCTGElementBlockListGrid::TCTGElementBlockListGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyCTGGridBase(75, layout, &TCTGElementBlock::StaticClass(), ps) {
  SetDataModel(ps);
}

void TCTGElementBlockListGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"CTGLabel", 0, 250}, {"CTGSkip"}}, defaultColumnWidth_, true);
}

// Returns plain pointers to blocks that the contingency set keeps, in list order; without a case
// the result is empty.
std::vector<TKyObject*> TCTGElementBlockListGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (TPowerSystem* ps = GetPowerSystem()) {
    const TCTGElementBlockList& blocks = ps->CTGSet().Blocks();
    for (int k = 0; k < blocks.Count(); ++k)
      if (ObjectMeetsFilter(*blocks.Get(k), GetFilter(), UsesAreaZoneFilter(), true)) records.push_back(blocks.Get(k));
  }
  return records;
}

void TCTGElementBlockListGrid::RefreshData() {
  ClearInitialLoad();
  if (NeedsReload()) ReloadRecords();
  UpdateDisplay();
}

void TCTGElementBlockListGrid::DoInsert() { EditBlock(*this, nullptr); }

void TCTGElementBlockListGrid::DoShowDialog() {
  if (auto* block = dynamic_cast<TCTGElementBlock*>(GetRecord(CurrentRow()))) EditBlock(*this, block);
}

// A record of another class, or a grid without a case, deletes nothing and gives false. The case
// is marked modified only after a block has been taken out.
bool TCTGElementBlockListGrid::DeleteRecord(TKyObject* record) {
  TPowerSystem* ps = GetPowerSystem();
  auto* block = dynamic_cast<TCTGElementBlock*>(record);
  if (!ps || !block) return false;
  ps->CTGSet().Blocks().RemoveBlock(block);
  ps->SetModified(true);
  return true;
}

TCTGAllBlockElementGrid::TCTGAllBlockElementGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyCTGGridBase(75, layout, &TCTGElementBlockElement::StaticClass(), ps) {
  SetDataModel(ps);
}

void TCTGAllBlockElementGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"CTGLabel", 0, 200}, {"WhoAmI", 1, 300}, {"FilterName"}, {"ActionStatus"}},
                      defaultColumnWidth_, true);
}

// Flattens the blocks into one list, block by block, leaving out actions that derive from another.
// Two blocks with 3 and 2 actions, one of them derived, give 4 rows when the filter passes them
// all.
std::vector<TKyObject*> TCTGAllBlockElementGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (TPowerSystem* ps = GetPowerSystem()) {
    const TCTGElementBlockList& blocks = ps->CTGSet().Blocks();
    for (int k = 0; k < blocks.Count(); ++k)
      for (const auto& action : blocks.Get(k)->Actions().All())
        if (!action->HasDerivedFrom() && ObjectMeetsFilter(*action, GetFilter(), UsesAreaZoneFilter(), true))
          records.push_back(action.get());
  }
  return records;
}

void TCTGAllBlockElementGrid::RefreshData() {
  // The actions of the blocks change without the grid: gathered afresh every time.
  MarkRecordsChanged();
  ClearInitialLoad();
  ReloadRecords();
  UpdateDisplay();
}

// Inserting here starts a new block, not a single action, since an action exists only within a
// block.
void TCTGAllBlockElementGrid::DoInsert() { EditBlock(*this, nullptr); }

// An action is edited through its block: Owner is the list that holds the action, and that list's
// owner is the block. Nothing opens when either link is missing or the owner is no block.
void TCTGAllBlockElementGrid::DoShowDialog() {
  const auto* action = dynamic_cast<const TCTGElement*>(GetRecord(CurrentRow()));
  if (!action || !action->Owner) return;
  if (auto* block = dynamic_cast<TCTGElementBlock*>(action->Owner->Owner())) EditBlock(*this, block);
}

}  // namespace ky
