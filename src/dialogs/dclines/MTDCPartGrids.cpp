/*
 * Shows the buses, converters or lines of one multi-terminal DC record in a grid, with the part
 * kind fixed at construction. The kind selects the object class, the paste tag, the default
 * columns, the dialog and the delete routine, while the rows come from the record's own lists.
 * Edits and inserts run through a case dialog, after which the owning form is notified or the grid
 * refreshes itself. SetRecordList has to supply a record first; without one the grid is empty, and
 * insert, edit and delete do nothing.
 */
#include "dialogs/dclines/MTDCPartGrids.h"

#include "case/PowerSystem.h"
#include "grids/CaseGridLayouts.h"
#include "network/dc/MultiTerminalDC.h"

namespace ky {

namespace {

// The Bus case leaves the switch for the return at the end, so every path yields a class.
const TKyObjectClass& PartClass(TMTDCPartKind kind) {
  switch (kind) {
    case TMTDCPartKind::Converter: return TMTDCConverter::StaticClass();
    case TMTDCPartKind::Line: return TMTDCLine::StaticClass();
    case TMTDCPartKind::Bus: break;
  }
  return TMTDCBus::StaticClass();
}

}  // namespace

// The base class is constructed before kind_ is set, so the object class is chosen from the
// parameter and not from the member.
TKyMTDCPartGrid::TKyMTDCPartGrid(TPowerSystem* ps, TMTDCPartKind kind, int defaultColumnWidth,
                                 TKyStringGridCust* layout)
    : TKyElementStringGrid(defaultColumnWidth, layout, &PartClass(kind), ps, nullptr), kind_(kind) {
  HelpContext = 0;
}

// A null record is accepted and empties the grid, as Candidates then gives no rows.
void TKyMTDCPartGrid::SetRecordList(TMultiTerminalDC* record) {
  record_ = record;
  MarkRecordsChanged();
}

std::string TKyMTDCPartGrid::PasteID() const {
  switch (kind_) {
    case TMTDCPartKind::Converter: return "MTDC Converter Data";
    case TMTDCPartKind::Line: return "MTDC Line Data";
    case TMTDCPartKind::Bus: break;
  }
  return "MTDC Bus Data";
}

// Keeps the order of the record's list, which DoShowDialog relies on to work out a part's
// position. The pointers are borrowed, so they hold only while the record keeps those parts.
std::vector<TKyObject*> TKyMTDCPartGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (!record_) return list;
  switch (kind_) {
    case TMTDCPartKind::Bus:
      for (const auto& bus : record_->Buses()) list.push_back(bus.get());
      break;
    case TMTDCPartKind::Converter:
      for (const auto& converter : record_->Converters()) list.push_back(converter.get());
      break;
    case TMTDCPartKind::Line:
      for (const auto& line : record_->Lines()) list.push_back(line.get());
      break;
  }
  return list;
}

// The mark has to come before the base refresh, or that refresh could work from the rows read
// earlier.
void TKyMTDCPartGrid::RefreshData() {
  // The record's lists change under the grid through the part dialogs: read them anew.
  MarkRecordsChanged();
  TKyElementStringGrid::RefreshData();
}

void TKyMTDCPartGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  switch (kind_) {
    case TMTDCPartKind::Bus:
      KyAddDefaultColumns(layout,
                          {{"BusNum", 0, d, 2, 8},
                           {"BusName", 0, d, 2, 8},
                           {"MTDCBusVolt", 0, d, 2, 0},
                           {"BusNum", 1, d, 2, 8},
                           {"BusName", 1, d, 2, 8},
                           {"AreaNum", 0, d, 2, 8},
                           {"ZoneNum", 0, d, 2, 8},
                           {"AreaName", 0, d, 0, 8},
                           {"ZoneName", 0, d, 0, 8}},
                          d, true);
      break;
    case TMTDCPartKind::Converter:
      // The list is empty because the converter columns are added by the call that follows.
      KyAddDefaultColumns(layout, {}, d, true);
      KyAddMTDCConverterColumns(layout, d);
      break;
    case TMTDCPartKind::Line:
      KyAddDefaultColumns(layout,
                          {{"BusNum", 0, d},
                           {"BusName", 0, d},
                           {"BusNum", 1, d},
                           {"BusName", 1, d},
                           {"MTDCLineCkt", 0, d},
                           {"DCLMeter", 0, d},
                           {"MTDCLineRL", 0, d},
                           {"MTDCLineP", 0, d},
                           {"MTDCLineP", 1, d},
                           {"MTDCConvIDC", 0, d}},
                          d, true);
      break;
  }
}

void TKyMTDCPartGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Delete", "KYS_PMI_Insert", "KYS_PMI_Paste"}, true);
}

// Can only narrow what the base class decided: an Insert item it disabled stays disabled. For
// converters and lines the item also needs a record that allows the insert.
bool TKyMTDCPartGrid::PrepareLocalMenu() {
  const bool shown = TKyElementStringGrid::PrepareLocalMenu();
  if (kind_ != TMTDCPartKind::Bus)
    if (TKyMenuItem* item = MenuItem("KYS_PMI_Insert"))
      item->Enabled = item->Enabled && record_ && MTDCInsertAllowed(*record_, kind_);
  return shown;
}

// Index is the part's position in the record's list, or -1 for an insert, where shown is the
// record itself because there is no part yet.
void TKyMTDCPartGrid::ShowPartDialog(TKyObject* shown, int index) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !shown) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(kind_ == TMTDCPartKind::Bus         ? case_dialog::MTDCBusRecord
                               : kind_ == TMTDCPartKind::Converter ? case_dialog::MTDCConverterRecord
                                                                   : case_dialog::MTDCLineRecord);
  request.Case = ps;
  request.Record = shown;
  request.Position = index;
  KyShowCaseDialog(request);
  // The owning form reloads the record and refreshes its shown grid; alone the grid does.
  if (OnPartsChanged)
    OnPartsChanged();
  else
    RefreshData();
}

// The position is counted through the record's list and not taken from the grid row. For the third
// converter of the record it is 2.
void TKyMTDCPartGrid::DoShowDialog() {
  TKyObject* part = GetRecord(CurrentRow());
  if (!part || !record_) return;
  int index = 0;
  for (TKyObject* candidate : Candidates()) {
    if (candidate == part) break;
    ++index;
  }
  ShowPartDialog(part, index);
}

// Tests the permission itself, so an insert that does not come through the menu is held to the
// same rule.
void TKyMTDCPartGrid::DoInsert() {
  if (!record_ || !MTDCInsertAllowed(*record_, kind_)) return;
  ShowPartDialog(record_, -1);
}

// Each cast gives null when the object is not of the grid's kind. The answer of the delete routine
// is passed on to the caller.
bool TKyMTDCPartGrid::DeleteRecord(TKyObject* record) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !record_) return false;
  switch (kind_) {
    case TMTDCPartKind::Bus: return DeleteMTDCBus(*ps, *record_, dynamic_cast<TMTDCBus*>(record));
    case TMTDCPartKind::Converter:
      return DeleteMTDCConverter(*ps, *record_, dynamic_cast<TMTDCConverter*>(record));
    case TMTDCPartKind::Line: return DeleteMTDCLine(*ps, *record_, dynamic_cast<TMTDCLine*>(record));
  }
  return false;
}

// Raises the same notice as a closed part dialog, so the owning form handles deletions and edits
// alike.
void TKyMTDCPartGrid::AfterDelete() {
  if (OnPartsChanged) OnPartsChanged();
}

}  // namespace ky
