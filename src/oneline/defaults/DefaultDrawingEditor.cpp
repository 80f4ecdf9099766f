/*
 * Runs the editing of default drawing sets: the names of the kinds, the grid over one kind's list,
 * and saving to an auxiliary file. The grid works on the live list, so an edit changes the
 * program's sets at once. Two grids can share a list as partners; a change in one marks the
 * other's records as changed and refreshes it, and moving the current row in one moves it in the
 * other. Records must be marked as changed before a refresh, since the rows refer to sets that the
 * list may have moved or destroyed.
 */
#include "oneline/defaults/DefaultDrawingEditor.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/SGFieldList.h"
#include "oneline/defaults/DefaultDrawingAux.h"
#include "oneline/defaults/DefaultDrawingValues.h"

namespace ky {

namespace {

struct TDDEditorKindName {
  TDDKind Kind;
  const char* Name;
};
// The names are shown and also read back by DDEditorKindOfName, so they must stay distinct when
// compared in capitals.
constexpr TDDEditorKindName kDDEditorKindNames[] = {
    {TDDKind::Area, "Area"},
    {TDDKind::Zone, "Zone"},
    {TDDKind::SuperArea, "Super Area"},
    {TDDKind::Background, "Background Line"},
    {TDDKind::Bus, "Bus"},
    {TDDKind::Generator, "Generator"},
    {TDDKind::Interface, "Interface"},
    {TDDKind::LineXFMR, "Line/Transformer"},
    {TDDKind::Load, "Load"},
    {TDDKind::Shunt, "Switched Shunt"},
    {TDDKind::Substation, "Substation"},
    {TDDKind::MSLine, "Multi-Section Line"},
};

// Sizes shown as "none" when not above 0.
bool DDEditorIsOptionalSize(std::uint16_t fieldType) {
  return fieldType == KyDDFieldCBSize || fieldType == KyDDFieldPieSize || fieldType == KyDDFieldStubSize;
}

}  // namespace

std::vector<TDDEditorKind> DDEditorKinds() {
  std::vector<TDDEditorKind> out;
  for (const TDDEditorKindName& k : kDDEditorKindNames) out.push_back({k.Kind, k.Name});
  // A plain character comparison, so the result starts with Area, Background Line, Bus and does
  // not follow the order of TDDKind.
  std::sort(out.begin(), out.end(), [](const TDDEditorKind& a, const TDDEditorKind& b) { return a.Name < b.Name; });
  return out;
}

// Letter case is ignored but blanks are not: "super area" finds the kind, "SuperArea" does not.
std::optional<TDDKind> DDEditorKindOfName(const std::string& name) {
  const std::string wanted = AsciiUpperText(name);
  for (const TDDEditorKindName& k : kDDEditorKindNames)
    if (AsciiUpperText(k.Name) == wanted) return k.Kind;
  return std::nullopt;
}

// KindOfObjectClass maps each of these names back to the same kind. Background has several symbol
// classes there, and TLine stands for them here.
std::string DDEditorSymbolClassName(TDDKind kind) {
  switch (kind) {
    case TDDKind::Area: return "TAreaObject";
    case TDDKind::Zone: return "TZoneObject";
    case TDDKind::SuperArea: return "TSuperAreaObject";
    case TDDKind::Background: return "TLine";
    case TDDKind::Bus: return "TBusObject";
    case TDDKind::Generator: return "TGenObject";
    case TDDKind::Interface: return "TInterfaceObject";
    case TDDKind::LineXFMR: return "TACTransmissionLineObject";
    case TDDKind::Load: return "TLoadObject";
    case TDDKind::Shunt: return "TSwitchedShuntObject";
    case TDDKind::Substation: return "TSubstationObject";
    case TDDKind::MSLine: return "TMSLineObject";
  }
  return {};
}

// Items: "Name (Number)", "Number (Name)", "Name", "Number".
int HintIdentifierCodeOfItem(int item) {
  // Item 0, "Name (Number)", is stored as code 2, and item 2, "Name", as code 0. An item outside 0
  // to 3 gives 2, the code of item 0.
  static constexpr int codes[] = {2, 3, 0, 1};
  return item >= 0 && item < 4 ? codes[item] : 2;
}

int HintIdentifierItemOfCode(int code) {
  // The same numbers as in the other table, because the mapping swaps 0 with 2 and 1 with 3 and so
  // undoes itself. Change one table and the other must follow.
  static constexpr int items[] = {2, 3, 0, 1};
  return code >= 0 && code < 4 ? items[code] : 0;
}

// ---- The grid ----

TKyDDObjectOptionListGrid::TKyDDObjectOptionListGrid(TDDObjectOptionList& list, TPowerSystem* ps, bool secondary)
    : TKyStringGridPS(75, nullptr, &DDOptionClass(list.Kind()), ps), list_(list), secondary_(secondary) {
  HelpContext = 613;
}

std::unique_ptr<TKyDDObjectOptionListGrid> TKyDDObjectOptionListGrid::Make(TDDObjectOptionList& list, TPowerSystem* ps,
                                                                           bool secondary) {
  auto grid = std::make_unique<TKyDDObjectOptionListGrid>(list, ps, secondary);
  // Called on the finished object, since in C++ a virtual call made from a base constructor does
  // not reach overrides of this class such as SetDefaultData.
  grid->AfterConstruction();
  return grid;
}

void TKyDDObjectOptionListGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.ClearColumns();
  layout.AddColumn(0, 0, false, 0, 0, 0);
  TSGFieldList fields;
  // The columns come from the field list that auxiliary files use, so a field added to the class's
  // file fields appears in the grid as well.
  DDOptionClass(list_.Kind()).addFileFormatFields(fields);
  for (const TSGFieldTypeBusLoc& f : fields) {
    // Position columns are left to AddFieldColumns, which adds them on request.
    if (f.FieldType == KyDDFieldPosition) continue;
    layout.AddColumn(f.FieldType, f.Location, false, defaultColumnWidth_, 2, 4);
  }
  // ClearColumns has dropped the position columns too, so the count returns to 0 and
  // AddFieldColumns can add them again.
  fieldColumns_ = 0;
}

void TKyDDObjectOptionListGrid::AddFieldColumns() {
  TKyStringGridCust* layout = Layout();
  // A count above 0 means the columns are already there; without this test a second call would
  // double them.
  if (!layout || fieldColumns_ > 0) return;
  const auto& cls = DDOptionClass(list_.Kind());
  int highest = 0;
  // Location 0 is asked for the sake of highest. An empty answer means the kind has no positions;
  // with 5 positions highest is 4 and the loop adds locations 0 to 4.
  if (cls.SGGetFieldAvail(KyDDFieldPosition, 0, highest, nullptr).empty()) return;
  for (int location = 0; location <= highest; ++location) layout->AddColumn(KyDDFieldPosition, location, false, 40, 0, 0);
  fieldColumns_ = highest + 1;
  ApplyLayout(true);
}

void TKyDDObjectOptionListGrid::ReduceToLevelColumn() {
  TKyStringGridCust* layout = Layout();
  if (!layout) return;
  // Runs from the right so that a deletion does not shift columns still to be looked at. Column 0
  // is not touched.
  for (int c = layout->ColumnCount() - 1; c >= 1; --c)
    if (layout->GetColumnFieldType(c) != KyDDFieldNomKV) layout->DeleteColumn(c);
  fieldColumns_ = 0;
  ApplyLayout(true);
}

std::vector<TKyObject*> TKyDDObjectOptionListGrid::SourceRecords() {
  // The list is kept by level ascending; the rows go from the last, the highest level first.
  list_.KeyChanged();
  std::vector<TKyObject*> out;
  // Row 1 is the last set of the list: with three sets, rows 1, 2 and 3 show indexes 2, 1 and 0.
  for (int i = list_.Count() - 1; i >= 0; --i) out.push_back(list_.GetOption(i));
  return out;
}

void TKyDDObjectOptionListGrid::RefreshData() {
  TKyStringGridPS::RefreshData();
  // Comes after the base refresh so that the current row is looked up among the new records. The
  // set passed on may be null when the row has no record.
  if (ShowEntry) ShowEntry(OptionOfRow(CurrentRow()));
}

TDDBaseOption* TKyDDObjectOptionListGrid::OptionOfRow(int row) const {
  // The plain cast holds because SourceRecords supplies nothing but sets of the list.
  return static_cast<TDDBaseOption*>(GetRecord(row));
}

std::string TKyDDObjectOptionListGrid::GetCellText(int row, int col) const {
  std::string text = TKyStringGridPS::GetCellText(row, col);
  if (row < 1 || !GetRecord(row)) return text;
  const std::uint16_t fieldType = FieldTypeOfColumn(col);
  // The mark is added for display alone; the stored level is the bare number, shown as for example
  // ">100".
  if (fieldType == KyDDFieldNomKV) return ">" + text;
  if (DDEditorIsOptionalSize(fieldType)) {
    const std::string trimmed = TrimBlank(text);
    // Text that strtod cannot read counts as 0, so it is shown as "none" just like "0.0" or "-1".
    if (trimmed.empty() || std::strtod(trimmed.c_str(), nullptr) <= 0) return "none";
  }
  return text;
}

void TKyDDObjectOptionListGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
  ShowLocalMenuItems({"KYS_PMI_AdvancedFilter", "KYS_PMI_AdvancedSort", "KYS_PMI_ShowDialog"}, false);
}

bool TKyDDObjectOptionListGrid::PrepareLocalMenu() {
  const bool shown = TKyStringGridPS::PrepareLocalMenu();
  TKyMenuItem& m = LocalMenu();
  // Set after the base call so that these states are the last word for the menu about to be shown.
  // The secondary grid offers neither insert nor delete.
  if (TKyMenuItem* insert = m.Find("KYS_PMI_Insert")) insert->Enabled = list_.AllowsSeveral() && !secondary_;
  if (TKyMenuItem* remove = m.Find("KYS_PMI_Delete")) remove->Enabled = list_.CanRemove() && !secondary_;
  ShowLocalMenuItems({"KYS_PMI_AllYes", "KYS_PMI_AllNo"}, false);
  return shown;
}

void TKyDDObjectOptionListGrid::DoInsert() {
  // The menu's condition is tested again, so a call that does not come through the menu item is
  // held to the same rule.
  if (!list_.AllowsSeveral() || secondary_) return;
  TDDBaseOption* from = OptionOfRow(CurrentRow());
  // Without a current set the highest level, last in the list, serves as the model for the new
  // one.
  if (!from && list_.Count() > 0) from = list_.GetOption(list_.Count() - 1);
  if (!list_.AddNewOption(from)) return;
  Changed();
}

bool TKyDDObjectOptionListGrid::DeleteRecord(TKyObject* record) {
  auto* option = dynamic_cast<TDDBaseOption*>(record);
  // Only a set of this grid's own list may be removed; a record owned by another list is refused.
  if (!option || option->Owner() != &list_) return false;
  const bool removed = list_.RemoveOption(option);
  // The partner's rows still refer to the set just destroyed, so they are renewed at once.
  if (removed && partner_) {
    partner_->MarkRecordsChanged();
    partner_->RefreshData();
  }
  return removed;
}

bool TKyDDObjectOptionListGrid::DeleteKeyOnCell(int col, int row) {
  if (secondary_ || FieldTypeOfColumn(col) != KyDDFieldPosition) return false;
  auto* option = dynamic_cast<TDDBaseAnaTypesOption*>(OptionOfRow(row));
  if (!option) return true;
  // Column locations count from 0 and RemovePosition is given the number counted from 1: location
  // 2 is passed as 3.
  option->RemovePosition(true, GetColumnLocation(col) + 1);
  Changed();
  return true;
}

void TKyDDObjectOptionListGrid::CellEdited(int col, int row) {
  TKyStringGridPS::CellEdited(col, row);
  // A level edited moves its row; the partner shows the change.
  Changed();
}

void TKyDDObjectOptionListGrid::CurrentCellChanged(int col, int row) {
  TKyStringGridPS::CurrentCellChanged(col, row);
  // Set while the partner moves this grid's row. Without it two grids that are each other's
  // partner would keep answering one another.
  if (following_) return;
  if (ShowEntry) ShowEntry(OptionOfRow(row));
  if (partner_ && partner_->CurrentRow() != row && row >= 1 && row <= partner_->RecordCount()) {
    partner_->following_ = true;
    // The partner keeps its column, but not one inside its fixed columns, and takes over the row.
    partner_->SetCurrentCell(std::max(partner_->CurrentCol(), partner_->FixedCols()), row);
    partner_->following_ = false;
  }
}

// The partner is refreshed directly and not through its own Changed, which would call back here
// without end when the two grids point at each other.
void TKyDDObjectOptionListGrid::Changed() {
  MarkRecordsChanged();
  RefreshData();
  if (partner_) {
    partner_->MarkRecordsChanged();
    partner_->RefreshData();
  }
}

bool SaveDefaultDrawingAuxFile(TKyGenericDataModel& model, const std::string& fileName, std::string& errorText) {
  // The whole text is built in memory first, so a section that fails leaves an existing file
  // untouched.
  std::ostringstream out;
  if (!WriteDefaultDrawingAux(model, out, errorText)) return false;
  return WriteFileSafely(fileName, out.str(), errorText);
}

}  // namespace ky
