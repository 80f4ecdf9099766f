// The grids of the scenario change lists (see ATCScenarioChangeGrids.h).
#include "analysis/transfer/ATCScenarioChangeGrids.h"

#include <algorithm>

#include "analysis/transfer/ATCResultsCells.h"
#include "analysis/transfer/ATCScenarioChanges.h"
#include "analysis/transfer/TransferAnalysis.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Shows one scenario change list as an editable grid and keeps its scenario columns in step with
// the scenario count of the list's kind. Inserts and deletes go straight to the list, which owns
// the changes, and the grid only reloads its rows from it. A paste passes through PasteGetObject,
// which compares the pasted columns with the count before the base class looks up the row, and
// rebuilds the columns when the count moved. The count belongs to the kind and not to this grid,
// so changing it also pads the other lists of that kind.
const TKyObjectClass& ElementClassOf(TATCChangeListKind kind) {
  switch (kind) {
    case TATCChangeListKind::Generators: return TGen::StaticClass();
    case TATCChangeListKind::Zones: return TZone::StaticClass();
    case TATCChangeListKind::Interfaces: return TInterface::StaticClass();
    default: return TTRLine::StaticClass();
  }
}

// The columns before the scenario columns (the row column counted).
int FixedColumnsOf(TATCChangeListKind kind) {
  // These must match the key columns SetDefaultData adds, plus one for the row column: generators
  // have BusNum, BusName and GenID, so 4, and branches have five keys, so 6.
  switch (kind) {
    case TATCChangeListKind::Generators: return 4;
    case TATCChangeListKind::Zones:
    case TATCChangeListKind::Interfaces: return 3;
    default: return 6;
  }
}

}  // namespace

TATCScenarioChangeListGrid::TATCScenarioChangeListGrid(TPowerSystem* ps, TATCScenarioChangeList& list,
                                                       int fixedColumns, TKyStringGridCust* layout)
    : TKyElementStringGrid(75, layout, &list.ChangeClass(), ps, nullptr), list_(list), fixedColumns_(fixedColumns) {
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
}

std::vector<TKyObject*> TATCScenarioChangeListGrid::Candidates() const {
  std::vector<TKyObject*> out;
  // Walks backwards so the newest change comes first; a grid row is therefore not the index of the
  // change in the list.
  for (int i = list_.Count() - 1; i >= 0; --i) out.push_back(list_.Items(i));
  return out;
}

void TATCScenarioChangeListGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Paste", "KYS_PMI_Insert", "KYS_PMI_Delete"}, true);
  ShowLocalMenuItems({"KYS_PMI_ShowDialog"}, false);
  // The columns stay on the grid.
  ColumnEditMode = 2;
}

bool TATCScenarioChangeListGrid::AnyElementHasALabel() const {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return false;
  const std::optional<std::vector<TKyObject*>> elements = ps->GetObjectList(ElementClassOf(list_.GetKind()));
  // Labels made only of blanks do not count, and a case that gives no object list answers false.
  return elements && std::any_of(elements->begin(), elements->end(),
                                 [](const TKyObject* e) { return !TrimBlank(e->GetLabel()).empty(); });
}

void TATCScenarioChangeListGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  switch (list_.GetKind()) {
    case TATCChangeListKind::Lines:
    case TATCChangeListKind::LinesB:
      KyAddDefaultColumns(layout, {{"BusNum", 0, 85, 1, 9}, {"BusName", 0, 85, 1, 9}, {"BusNum", 1, 85, 1, 9},
                                   {"BusName", 1, 85, 1, 9}, {"LineCircuit", 0, 50, 1, 9}},
                          defaultColumnWidth_, true);
      break;
    case TATCChangeListKind::Generators:
      KyAddDefaultColumns(layout, {{"BusNum", 0, 85, 2, 8}, {"BusName", 0, 85, 2, 8}, {"GenID", 0, 50, 4, 8}},
                          defaultColumnWidth_, true);
      break;
    case TATCChangeListKind::Zones:
      KyAddDefaultColumns(layout, {{"ZoneNum", 0, KyDefaultWidth, 2, 8}, {"ZoneName", 0, KyDefaultWidth, 2, 8}},
                          defaultColumnWidth_, true);
      break;
    case TATCChangeListKind::Interfaces:
      KyAddDefaultColumns(layout, {{"IntNum", 0, KyDefaultWidth, 1, 8}, {"FGName", 0, 200, 1, 30}},
                          defaultColumnWidth_, true);
      break;
  }
  // The kind is tested first, so the scan over the elements is skipped for zones and interfaces,
  // which get no label column.
  const bool labelled = list_.GetKind() != TATCChangeListKind::Zones &&
                        list_.GetKind() != TATCChangeListKind::Interfaces && AnyElementHasALabel();
  if (labelled) KyAddLayoutColumn(layout, "Label", 0, 100, 1, 9);
  const int count = ATCScenarioCount(list_.ScenarioKind());
  // The column's location is the scenario index, which is how a cell finds its value in the
  // change.
  for (int s = 0; s < count; ++s) KyAddLayoutColumn(layout, "ScenarioChange", s, 50, 2, 8);
}

void TATCScenarioChangeListGrid::RefreshData() {
  // Taken before the base refresh runs, so the callback depends on whether a reload was due on
  // entry.
  const bool reload = NeedsReload();
  TKyElementStringGrid::RefreshData();
  if (reload && OnRecordsReloaded) OnRecordsReloaded();
  // A No to the question about lowering the count holds only until the next refresh; after that a
  // paste may ask again.
  askOnPaste_ = true;
}

std::string TATCScenarioChangeListGrid::PasteID() const {
  switch (list_.GetKind()) {
    case TATCChangeListKind::Generators: return "Generator Scenario Change Records";
    case TATCChangeListKind::Zones: return "Zone Load Scenario Change Records";
    case TATCChangeListKind::Interfaces: return "Interface Scenario Change Records";
    // Both branch rating lists end here and share one identifier.
    default: return "Line Scenario Change Records";
  }
}

void TATCScenarioChangeListGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  const std::optional<std::vector<TKyObject*>> elements = ps->GetObjectList(ElementClassOf(list_.GetKind()));
  if (!elements || elements->empty()) return;
  TKyObject* element = KyGridFrontEnd().ChooseObject(*elements);
  if (!element || !list_.AcceptsElement(element)) return;
  // AddChange does not look for duplicates itself, so this test is what keeps an element to one
  // row when inserting.
  if (list_.IndexOfElement(element) >= 0) {
    KyMessageDlg(GetMsgText("TransferAnalysis", "KYS_Msg_Thisrecordisalreadyinthelist"), KyDlgInformation, KyBtnOK, 0,
                 KyResultOK, false);
    return;
  }
  // A new change holds no values yet; padding fills one per scenario with the element's value at
  // the time of insertion.
  if (TATCScenarioChange* change = list_.AddChange(element)) change->PadValues(ATCScenarioCount(list_.ScenarioKind()));
  MarkRecordsChanged();
  RefreshData();
}

bool TATCScenarioChangeListGrid::DeleteRecord(TKyObject* record) {
  // An object that is no scenario change casts to null, which Remove does not find, so the answer
  // is false. A change that is found is freed here, and the pointer must not be used afterwards.
  return list_.Remove(dynamic_cast<const TATCScenarioChange*>(record));
}

void TATCScenarioChangeListGrid::SetScenarioColumns(int count) {
  // Columns are dropped from the end down to the fixed ones and then added again, so the locations
  // run from 0 without gaps. A generator grid with 4 fixed columns and a count of 3 ends with 7.
  TKyStringGridCust* layout = Layout();
  if (!layout) return;
  while (layout->ColumnCount() > fixedColumns_) layout->DeleteColumn(layout->ColumnCount() - 1);
  for (int s = 0; s < count; ++s) KyAddLayoutColumn(*layout, "ScenarioChange", s, 50, 2, 8);
  ApplyLayout(true);
  const TATCScenarioKind kind = list_.ScenarioKind();
  std::string reason;
  if (SetATCScenarioCount(kind, count, &reason)) {
    // The loop covers the whole case because several lists can share a kind: both branch rating
    // lists and the zone list all follow RL.
    if (TPowerSystem* ps = GetPowerSystem())
      for (TATCScenarioChangeList* list : ATCCaseState(*ps).Scenarios.ChangeLists())
        if (list->ScenarioKind() == kind) list->PadValues(ATCScenarioCount(kind));
  } else {
    KyShowMessage(UTF8ToWide(reason), false);
  }
}

void TATCScenarioChangeListGrid::CheckPastedScenarioCount() {
  // Counts consecutive locations from 0 and stops at the first gap: pasted scenarios 0, 1 and 3
  // count as 2.
  int n = 0;
  while (PasteFieldIndex(KyFieldScenarioChange, n) >= 0) ++n;
  const TATCScenarioKind kind = list_.ScenarioKind();
  const int count = ATCScenarioCount(kind);
  // A paste without scenario columns, such as one of keys only, must not touch the count.
  if (n == 0 || n == count) return;
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  std::string reason;
  if (!ApplyPastedScenarioCount(ATCCaseState(*ps).Scenarios, kind, n, askOnPaste_, &reason)) {
    KyShowMessage(UTF8ToWide(reason), false);
    return;
  }
  // The count differs only after a raise or an accepted lowering. With 3 scenarios and 5 pasted
  // columns it is now 5 and the grid is rebuilt; after a No it is still 3 and the columns stay.
  if (ATCScenarioCount(kind) != count) SetScenarioColumns(ATCScenarioCount(kind));
}

TKyObject* TATCScenarioChangeListGrid::PasteGetObject(const std::vector<std::string>* values, int& keyKind,
                                                      std::string& reason, bool& created, bool& found) {
  // Rows come with values only while a paste is carried out.
  if (values) CheckPastedScenarioCount();
  // The count is settled before this lookup. The check repeats for later rows but has no further
  // effect once the counts agree or the user has said No.
  return TKyElementStringGrid::PasteGetObject(values, keyKind, reason, created, found);
}

std::unique_ptr<TATCScenarioChangeListGrid> MakeATCScenarioChangeListGrid(TPowerSystem& ps,
                                                                         TATCScenarioChangeList& list) {
  auto grid = std::make_unique<TATCScenarioChangeListGrid>(&ps, list, FixedColumnsOf(list.GetKind()));
  // Called on the finished object, when virtual calls reach this class's overrides.
  grid->AfterConstruction();
  return grid;
}

}  // namespace ky
