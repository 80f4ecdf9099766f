// The grid of the make-up sources of one contingency action (see CTGGrids.h).
#include "analysis/contingency/CTGGrids.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "ui/MessageSink.h"

namespace ky {

// ---- The sources of an action ----

TKyCtgMakeUpGrid::TKyCtgMakeUpGrid(TPowerSystem* ps, TCTGElement* action, TKyStringGridCust* layout)
    : TKyCTGGridBase(75, layout, &TCtgDispatchRecord::StaticClass(), ps), action_(action) {
  // The question of ConfirmDelete names the bus; the framework's general one is not asked.
  ConfirmDeletes = false;
}

// Null for a row without a record or with one of another type, so callers test the answer before
// they use it.
TCtgDispatchRecord* TKyCtgMakeUpGrid::Source(int row) const {
  return dynamic_cast<TCtgDispatchRecord*>(GetRecord(row));
}

void TKyCtgMakeUpGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"CtgDispNum", 0, 80}, {"CtgDispParFac", 0, 100}}, defaultColumnWidth_, true);
}

void TKyCtgMakeUpGrid::SetLocalMenuOptions() {
  TKyCTGGridBase::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete"}, true);
}

// The rows point at the records inside the action's list and are not copies, so an edit through a
// row changes the action itself. An action whose list has not been made yet gives no rows.
std::vector<TKyObject*> TKyCtgMakeUpGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (!action_ || !action_->MakeUpSources) return records;
  const TKyObject* filter = GetFilter();
  const TCtgDispatchList& list = *action_->MakeUpSources;
  for (int k = 0; k < list.Count(); ++k)
    if (ObjectMeetsFilter(list.Get(k), filter, false, true)) records.push_back(&list.Get(k));
  return records;
}

// Records are gathered again only when a reload is due, which is why the editing methods call
// MarkRecordsChanged first.
void TKyCtgMakeUpGrid::RefreshData() {
  ClearInitialLoad();
  if (NeedsReload()) ReloadRecords();
  UpdateDisplay();
}

void TKyCtgMakeUpGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !action_ || !KyCTGGridHooks().EditMakeUpSource) return;
  std::unique_ptr<TCtgDispatchRecord> made;
  // A null source asks the dialog for a new record, handed over in made. An OK that hands over
  // none adds nothing.
  if (KyCTGGridHooks().EditMakeUpSource(*ps, nullptr, made) == KyResultOK && made) {
    // The list is made with the first source, so MakeUpSources may be null until then and the
    // other methods test for it.
    if (!action_->MakeUpSources) action_->MakeUpSources = std::make_unique<TCtgDispatchList>();
    action_->MakeUpSources->Append(std::move(made));
  }
  MarkRecordsChanged();
  RefreshData();
}

void TKyCtgMakeUpGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  TCtgDispatchRecord* source = Source(CurrentRow());
  if (!ps || !source || !KyCTGGridHooks().EditMakeUpSource) return;
  std::unique_ptr<TCtgDispatchRecord> made;
  // An existing source is passed for editing in place, so the answer is not looked at and whatever
  // made holds is dropped on return.
  KyCTGGridHooks().EditMakeUpSource(*ps, source, made);
  MarkRecordsChanged();
  RefreshData();
}

// Refuses without asking when the current row's source is not in the action's list. Otherwise the
// bus number is set between the two halves of the question, and only Yes lets the deletion go on.
bool TKyCtgMakeUpGrid::ConfirmDelete() {
  const TCtgDispatchRecord* source = Source(CurrentRow());
  if (!source || !action_ || !action_->MakeUpSources || action_->MakeUpSources->IndexOf(source) < 0) return false;
  constexpr std::string_view kSection = "CTGMakeUpSources";
  const std::u16string text = GetMsgText(kSection, "KYS_Msg_Areyousureyouwanttodeletebusfromthelistofmakeupsou:1") +
                              UTF8ToWide(std::to_string(source->BusNumber)) +
                              GetMsgText(kSection, "KYS_Msg_Areyousureyouwanttodeletebusfromthelistofmakeupsou:2");
  return KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes;
}

// Works on the current row and not on the records passed in, because that row's bus is the one
// ConfirmDelete named. The action's list is tested again, as the row alone does not prove that the
// list exists.
bool TKyCtgMakeUpGrid::DeleteRecords(std::vector<TKyObject*>& /*records*/) {
  const TCtgDispatchRecord* source = Source(CurrentRow());
  return source && action_ && action_->MakeUpSources && action_->MakeUpSources->Remove(source);
}

}  // namespace ky
