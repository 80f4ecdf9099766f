// The grid of all contingencies' violations (see CTGGrids.h).
#include <algorithm>

#include "analysis/contingency/CTGGrids.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseGridLayouts.h"
#include "objects/GridLayoutContainer.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/ViolationGrids.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

// One key serves to add the menu item, to look up its caption and to find it again for enabling.
constexpr std::string_view kCreateInterface = "KYS_PMI_CreateContingentInterfaceForSelection";

}  // namespace

TKyViolationCTGGenericStringGrid::TKyViolationCTGGenericStringGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyStringGridPS(75, layout, &TViolationCTG::StaticClass(), ps) {
  SetDataModel(ps);
}

void TKyViolationCTGGenericStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"CTGLabel", 0, 140},
                       {"LimViolID", 0, 140},
                       {"LimViolCat"},
                       {"LimViolValue"},
                       {"LimViolLimit"},
                       {"LimViolPct"}},
                      defaultColumnWidth_, true);
}

void TKyViolationCTGGenericStringGrid::AddLocalMenuItems() {
  TKyStringGridPS::AddLocalMenuItems();
  AddLocalMenuItem(std::string(kCreateInterface), GetPmiText("Lisviol", kCreateInterface),
                   [this] { CreateContingentInterfaces(); });
}

// Enabled by the current row alone, whose contingency must do nothing but switch branches,
// although the action then works through the whole selection.
void TKyViolationCTGGenericStringGrid::UpdateExtraMenuItems() {
  TKyStringGridPS::UpdateExtraMenuItems();
  const auto* pair = dynamic_cast<const TViolationCTG*>(GetRecord(CurrentRow()));
  if (TKyMenuItem* item = MenuItem(kCreateInterface))
    item->Enabled = pair && pair->Contingency && KyContingencyOnlySwitchesBranches(*pair->Contingency);
}

// Panning needs the violated element, since the row's own record only pairs a contingency with a
// violation.
TKyObject* TKyViolationCTGGenericStringGrid::GetSpecialKyObjectForPan(int row) const {
  const auto* pair = dynamic_cast<const TViolationCTG*>(GetRecord(row));
  return pair ? pair->GetElement() : nullptr;
}

// Accepts a row's record, its contingency or its violation, compared by identity. The loop does
// not stop at the first match, so for a contingency on rows 3 to 5 the current row ends at 5.
bool TKyViolationCTGGenericStringGrid::LocateObject(const TKyObject* object) {
  if (!object) return false;
  // Pending changes are loaded first; otherwise the search would go through outdated rows.
  if (RecordsChanged()) RefreshData();
  bool found = false;
  for (int row = 1; row <= RecordCount(); ++row) {
    const auto* pair = dynamic_cast<const TViolationCTG*>(GetRecord(row));
    if (!pair) continue;
    if (pair == object || pair->Contingency == object || pair->Violation == object) {
      // Keeps the current column, but at least column 1.
      SetCurrentCell(std::max(CurrentCol(), 1), row);
      found = true;
    }
  }
  return found;
}

// Opens the dialog of the violated element, not of the violation. An element that is no branch,
// bus or interface opens nothing.
void TKyViolationCTGGenericStringGrid::DoShowDialog() {
  const auto* pair = dynamic_cast<const TViolationCTG*>(GetRecord(CurrentRow()));
  TKyObject* element = pair ? pair->GetElement() : nullptr;
  if (!element) return;
  TKyCaseDialogRequest request;
  request.Case = GetPowerSystem();
  request.Record = element;
  // Stays true for buses and interfaces, whose dialogs are followed by a reload of the rows; the
  // branch dialog leaves the grid as it is.
  bool refresh = true;
  if (dynamic_cast<const TTRLine*>(element)) {
    request.Dialog = std::string(case_dialog::BranchInformation);
    refresh = false;
  } else if (const auto* bus = dynamic_cast<const TBus*>(element)) {
    request.Dialog = std::string(case_dialog::BusInformation);
    request.Position = bus->GetTableIndex();
  } else if (dynamic_cast<const TInterface*>(element)) {
    request.Dialog = std::string(case_dialog::InterfaceDialog);
  } else {
    return;
  }
  KyShowCaseDialog(request);
  if (refresh) {
    MarkRecordsChanged();
    RefreshData();
  }
}

void TKyViolationCTGGenericStringGrid::CellEdited(int col, int row) {
  // Both field types are looked up on the first edit and kept for all grids of this class.
  static const std::optional<std::uint16_t> skip = FindFieldTypeByVariableName("CTGSkip");
  static const std::optional<std::uint16_t> selected = FindFieldTypeByVariableName("Selected");
  const std::uint16_t field = FieldTypeOfColumn(col);
  // A field name that was not found matches no column, so if both were missing, every edit would
  // take the plain path.
  if ((!skip || field != *skip) && (!selected || field != *selected)) {
    TKyStringGridPS::CellEdited(col, row);
    return;
  }
  {
    // The block ends the busy state before the other forms are refreshed. That wider refresh is
    // for edits of these two fields only.
    const TKyGridBusy busy;
    TKyStringGridPS::CellEdited(col, row);
  }
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
}

// Tries each selected row and returns how many interfaces were made; rows lacking a contingency or
// violation are passed over.
int TKyViolationCTGGenericStringGrid::CreateContingentInterfaces() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return 0;
  int made = 0;
  const TKyGridRect& s = Selection();
  // Row 0 holds no record, so a selection from 0 to 3 visits rows 1, 2 and 3.
  for (int row = std::max(s.Top, 1); row <= s.Bottom; ++row) {
    const auto* pair = dynamic_cast<const TViolationCTG*>(GetRecord(row));
    if (pair && pair->Contingency && pair->Violation &&
        KyCreateContingentInterface(*ps, *pair->Violation, *pair->Contingency))
      ++made;
  }
  // The case is marked modified only if something was made, while the grids are refreshed in
  // either case.
  if (made > 0) ps->SetModified(true);
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
  return made;
}

}  // namespace ky
