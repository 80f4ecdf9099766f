// The grid of the contingencies' monitoring exceptions (see CTGGrids.h).
#include "analysis/contingency/CTGGrids.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "ui/MessageSink.h"

namespace ky {

// Lists the monitoring exceptions of one contingency, or of all contingencies when none is set,
// and passes inserts, edits and deletions on to the exception lists that the contingencies hold.
// The field contingency_ selects between the two: it decides where SourceRecords gathers, whether
// each refresh reloads, and whether the dialog may choose the contingency. The rows point into
// those lists, so the insert and edit paths end with MarkRecordsChanged and then RefreshData,
// which gathers the rows again.
TCTGSpecialMonitoringGrid::TCTGSpecialMonitoringGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyCTGGridBase(75, layout, &TCTGSpecialLimitMonitoring::StaticClass(), ps) {
  SetDataModel(ps);
}

// Null switches to the exceptions of all contingencies. The flag newList_ makes the refresh below
// reload, since otherwise the rows of the previous contingency could stay.
void TCTGSpecialMonitoringGrid::SetContingency(TCtgRec* contingency) {
  contingency_ = contingency;
  newList_ = true;
  RefreshData();
}

void TCTGSpecialMonitoringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"CTGLabel", 0, 140}, {"CTGUseMonExcept"}, {"LimViolID", 0, 140}, {"CTGMonExceptStatus"}},
                      defaultColumnWidth_, true);
}

std::vector<TKyObject*> TCTGSpecialMonitoringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  std::vector<TCTGSpecialLimitMonitoring*> exceptions;
  if (contingency_) {
    const TCTGSpecialLimitMonitoringList& list = contingency_->MonitoringExceptions();
    for (int k = 0; k < list.Count(); ++k) exceptions.push_back(list.Items(k));
  } else if (TPowerSystem* ps = GetPowerSystem()) {
    CollectAllExceptions(exceptions, *ps);
  }
  const TKyObject* filter = GetFilter();
  // The area and zone test is applied only when the grid is set to follow those filters; the
  // grid's own filter is passed in either case.
  const bool prefilter = UsesAreaZoneFilter();
  for (TCTGSpecialLimitMonitoring* e : exceptions)
    if (e && ObjectMeetsFilter(*e, filter, prefilter, true)) records.push_back(e);
  return records;
}

void TCTGSpecialMonitoringGrid::RefreshData() {
  // The exceptions of all contingencies are gathered afresh every time.
  if (newList_ || !contingency_) MarkRecordsChanged();
  // The flag serves one refresh. After that, the rows of a single contingency are gathered again
  // only when they have been marked as changed.
  newList_ = false;
  ClearInitialLoad();
  if (NeedsReload()) ReloadRecords();
  UpdateDisplay();
}

void TCTGSpecialMonitoringGrid::UpdateExtraMenuItems() {
  TKyCTGGridBase::UpdateExtraMenuItems();
  // Inserting needs no row and so stays available in an empty grid; the dialog and the deletion
  // work on the current record and are hidden without one.
  const bool onRow = GetRecord(CurrentRow()) != nullptr;
  if (TKyMenuItem* insert = MenuItem("KYS_PMI_Insert")) insert->Visible = insert->Enabled = true;
  for (std::string_view key : {"KYS_PMI_ShowDialog", "KYS_PMI_Delete"})
    if (TKyMenuItem* item = MenuItem(key)) item->Visible = item->Enabled = onRow;
}

void TCTGSpecialMonitoringGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !KyCTGGridHooks().EditException) return;
  TKyCTGExceptionRequest request;
  request.Contingency = contingency_;
  // With all contingencies shown, the current row's contingency is proposed for the new exception.
  // In an empty grid the proposal stays null and the dialog has to supply one.
  if (!request.Contingency)
    if (const auto* current = dynamic_cast<const TCTGSpecialLimitMonitoring*>(GetRecord(CurrentRow())))
      request.Contingency = current->Contingency;
  request.ContingencySelectable = contingency_ == nullptr;
  // An OK that lacks the element or the contingency adds nothing and does not mark the case as
  // modified.
  if (KyCTGGridHooks().EditException(*ps, request) == KyResultOK && request.Element && request.Contingency) {
    request.Contingency->MonitoringExceptions().SetException(request.Contingency, request.Element, "", request.Status);
    ps->SetModified(true);
  }
  MarkRecordsChanged();
  RefreshData();
}

void TCTGSpecialMonitoringGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  auto* exception = dynamic_cast<TCTGSpecialLimitMonitoring*>(GetRecord(CurrentRow()));
  if (!ps || !exception || !KyCTGGridHooks().EditException) return;
  // The dialog works on this copy of the values, so Cancel leaves the exception as it was.
  TKyCTGExceptionRequest request;
  request.Contingency = exception->Contingency;
  request.Element = exception->Element;
  request.Status = exception->Status;
  request.ContingencySelectable = contingency_ == nullptr;
  if (KyCTGGridHooks().EditException(*ps, request) == KyResultOK) {
    // Status and element are written before the move below, so an exception that also changes its
    // contingency takes the new values along. A null element keeps the old one.
    exception->Status = request.Status;
    if (request.Element) exception->Element = request.Element;
    // A contingency chosen anew takes the exception into its own list.
    if (request.ContingencySelectable && request.Contingency && request.Contingency != exception->Contingency) {
      // What the move needs is read out before RemoveException, so that nothing is read through
      // exception once it has left its list. The target list then gets the same element and status
      // under the new contingency.
      TCtgRec* from = exception->Contingency;
      TKyObject* element = exception->Element;
      const std::uint8_t status = exception->Status;
      if (from) from->MonitoringExceptions().RemoveException(exception);
      request.Contingency->MonitoringExceptions().SetException(request.Contingency, element, "", status);
    }
    ps->SetModified(true);
  }
  MarkRecordsChanged();
  RefreshData();
}

// The exception is removed from the list of its own contingency, not of contingency_, which is
// null while all are shown. False when the record is no exception or names no contingency.
bool TCTGSpecialMonitoringGrid::DeleteRecord(TKyObject* record) {
  auto* exception = dynamic_cast<TCTGSpecialLimitMonitoring*>(record);
  if (!exception || !exception->Contingency) return false;
  exception->Contingency->MonitoringExceptions().RemoveException(exception);
  if (TPowerSystem* ps = GetPowerSystem()) ps->SetModified(true);
  return true;
}

}  // namespace ky
