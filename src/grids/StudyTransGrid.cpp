/*
 * Shows a case's area-to-area MW transactions in two forms: a list of the records the areas hold,
 * and a matrix whose columns are tied to area slots. The rows and cells are a view of the case's
 * data, so a change is made in the case and then redrawn. The matrix blanks cells before drawing
 * them again, and the list reaches it through Matrix to do the same on a delete or an automatic
 * insert. Slots count from 1 in the case's area table, while column headers carry area numbers, so
 * the matrix code converts between the two.
 */
#include "grids/StudyTransGrid.h"

#include <charconv>
#include <sstream>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "foundation/SafeFileWrite.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/FieldTypeTable.h"
#include "objects/SGFieldList.h"
#include "case/tools/TieLineTransactions.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseGridLayouts.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "ui/MessageSink.h"

namespace ky {

TKyAreaStudyTransGrid::TKyAreaStudyTransGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TStudyTrans::StaticClass(), ps, nullptr) {
  HelpContext = 2059;
}

// Walks the areas in case order and each area's own list in its stored order, so the result
// follows any sorting of those lists. It is built anew on each call, which lets DeleteRecord use
// it to find out whether a record still exists. Without a case it is empty.
std::vector<TKyObject*> TKyAreaStudyTransGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (const TArea* area : ps->Areas())
      for (TStudyTrans* t : area->StudyTransactions()) list.push_back(t);
  return list;
}

void TKyAreaStudyTransGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"AreaNum", 0, 50}, {"AreaName", 0, 80}, {"AreaNum", 1, 50}, {"AreaName", 1, 80},
                       {"MWTRID", 0, 50}, {"MWTRSched", 0, 80}, {"MWTREnabled"}, {"MWTROPFDispatchable"},
                       {"MWTROPFAutoPrice"}, {"MWTRMinMW"}, {"MWTRMaxMW"}, {"MWTRExportTransmissionCharge"},
                       {"MWTRImportTransmissionCharge"}},
                      defaultColumnWidth_, true);
}

void TKyAreaStudyTransGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  // Comes after the base call so that these three items end up shown whatever the base class chose
  // for them.
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
}

void TKyAreaStudyTransGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  TArea* from = nullptr;
  TArea* to = nullptr;
  // A current row supplies both areas, in its own direction. With records present but no current
  // transaction row, both stay null and the method ends without a dialog.
  if (const auto* row = dynamic_cast<const TStudyTrans*>(GetRecord(CurrentRow()))) {
    from = row->GetExportingArea();
    to = row->GetImportingArea();
  } else if (RecordCount() == 0) {
    if (ps->Areas().size() < 2) {
      KyMessageDlg(GetMsgText("LisStudyTrans", "KYS_Msg_CaseonlyhasoneareaAreaToAreatransactionscanonlybed:1") +
                       GetMsgText("LisStudyTrans", "KYS_Msg_CaseonlyhasoneareaAreaToAreatransactionscanonlybed:2"),
                   KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
      return;
    }
    from = ps->Areas()[0];
    to = ps->Areas()[1];
  }
  if (!from || !to) return;
  // The dialog adds the pair on OK.
  TKyCaseDialogRequest request;
  request.Dialog = "Transaction Dialog";
  request.Case = ps;
  request.Records = {from, to};
  // The proposed identifier depends on the pair and its direction, so it is asked from the
  // exporting area toward the importing one, the same order as in Records.
  request.ID = from->GetNextStudyTransactionName(to);
  if (KyShowCaseDialog(request) == KyResultOK) RefreshDisplay();
}

void TKyAreaStudyTransGrid::DoShowDialog() {
  auto* t = dynamic_cast<TStudyTrans*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  if (!t || !ps) return;
  TKyCaseDialogRequest request;
  request.Dialog = "Transaction Dialog";
  request.Case = ps;
  request.Record = t;
  if (KyShowCaseDialog(request) == KyResultOK) {
    // The sort has to precede the redraw, because Candidates takes the rows in the order of the
    // areas' lists.
    for (TArea* area : ps->Areas()) area->SortStudyTransactions();
    RefreshDisplay();
  }
}

bool TKyAreaStudyTransGrid::DeleteRecord(TKyObject* record) {
  // The mirror of a side deleted before is gone already: only sides the case still holds
  // are looked at.
  bool held = false;
  // Only addresses are compared here. The record may already be destroyed, so it must not be read
  // before it has been found among the present ones; after that the static cast holds, since
  // Candidates returns nothing but TStudyTrans objects.
  for (TKyObject* present : Candidates()) held = held || present == record;
  if (!held) return false;
  auto* t = static_cast<TStudyTrans*>(record);
  if (!t->GetExportingArea()) return false;
  // The identifier is copied and both areas are fetched before the deletion, because the record
  // itself must not be used after it.
  const std::string id = t->GetID();
  TArea* from = t->GetExportingArea();
  TArea* to = t->GetImportingArea();
  from->DeleteStudyTransaction(id, to);
  // Matrix is optional. It works with slots, so the area numbers are turned into table positions
  // first.
  if (Matrix && GetPowerSystem())
    Matrix->BlankPair(GetPowerSystem()->FindAreaIndex(from->GetNumber()), GetPowerSystem()->FindAreaIndex(to->GetNumber()));
  MarkRecordsChanged();
  return false;
}

void TKyAreaStudyTransGrid::AddLocalMenuItems() {
  TKyElementStringGrid::AddLocalMenuItems();
  AddLocalMenuItem("ClearAndAutoInsertTieLineTransactions", u"Clear Transactions and auto-insert tieline transactions",
                   [this] { ClearAndAutoInsert(); });
}

void TKyAreaStudyTransGrid::ClearAndAutoInsert() {
  // The blanking covers the pairs of all areas, not just those with a transaction, so it needs no
  // knowledge of what is about to be removed.
  if (Matrix) Matrix->BlankAllCells();
  if (TPowerSystem* ps = GetPowerSystem()) AutoInsertTieLineTransactions(*ps);
  RefreshDisplay();
}

// ---------------------------------------------------------------------------------------
// The matrix

namespace {

// Looks the field up by name on the first call and keeps the result for later ones; an unknown
// name gives 0.
std::uint16_t ScheduledField() {
  static const std::uint16_t field = FindFieldTypeByVariableName("MWTRSched").value_or(0);
  return field;
}

}  // namespace

TKyAreaStudyTransMatrix::TKyAreaStudyTransMatrix(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyAreaStringGrid(ps, columnWidth, layout) {
  HelpContext = 2059;
  SetMatrixField(false, ScheduledField());
  ColumnEditMode = 2;
}

void TKyAreaStudyTransMatrix::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"AreaNum", 0, 80}, {"AreaName", 0, 80}, {"BGACE", 0, 80}, {"MWTRSched", 1, 80}},
                      defaultColumnWidth_, true);
  layout.SetColumnWidth(0, 50);
}

// The field and the column count must be set before the base class applies the layout. The count
// is read from the case each time, so a changed number of areas is picked up here; without a case
// it is 0.
void TKyAreaStudyTransMatrix::ApplyLayout(bool fillHeaders) {
  SetMatrixField(false, ScheduledField());
  const TPowerSystem* ps = GetPowerSystem();
  SetLvMatrixCols(ps ? ps->AreaCount() : 0);
  TKyAreaStringGrid::ApplyLayout(fillHeaders);
}

void TKyAreaStudyTransMatrix::AddLocalMenuItems() {
  TKyAreaStringGrid::AddLocalMenuItems();
  AddLocalMenuItem("KYS_PMI_ClearTransactionsandautoinserttielinetransactions",
                   GetPmiText("lisStudyTrans", "KYS_PMI_ClearTransactionsandautoinserttielinetransactions"),
                   [this] { ClearAndAutoInsert(); });
}

void TKyAreaStudyTransMatrix::SetLocalMenuOptions() {
  TKyAreaStringGrid::SetLocalMenuOptions();
  // The rows here are areas, not transactions, so the items that act on row records are hidden
  // after the base class has set its own choice.
  ShowLocalMenuItems({KyPmiQuickPowerFlowList, "KYS_PMI_Insert", "Auxiliary File (only selected records)...",
                      "KYS_PMI_AuxiliaryFileonlyselectedrecordscolumns"},
                     false);
}

// Searches by the location each column carries instead of computing first + slot - 1, so the
// answer does not depend on the columns standing in slot order.
int TKyAreaStudyTransMatrix::ColumnOfArea(int slot) const {
  const int first = FirstMatrixColumn();
  if (first < 0 || slot < 1) return -1;
  for (int col = first; col < ColCount(); ++col)
    if (GetColumnLocation(col) == slot) return col;
  return -1;
}

void TKyAreaStudyTransMatrix::BlankPair(int slotA, int slotB) {
  const TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  // Row 0 is excluded as the header, and an area without a row or column in the grid is passed
  // over. For slots 2 and 5 the two calls clear area 2's row in the column of slot 5, then area
  // 5's row in the column of slot 2.
  const auto blank = [this, ps](int rowSlot, int colSlot) {
    const int row = FindRecordRow(ps->GetArea(rowSlot));
    const int col = ColumnOfArea(colSlot);
    if (row >= 1 && row < RowCount() && col >= 0 && col < ColCount()) SetCell(row, col, "");
  };
  blank(slotA, slotB);
  blank(slotB, slotA);
}

void TKyAreaStudyTransMatrix::BlankAllCells() {
  const TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  // Each unordered pair is visited once, since BlankPair clears both directions. Three areas give
  // (1,2), (1,3) and (2,3), six cells in all; the diagonal is not touched.
  for (int a = 1; a <= ps->AreaCount(); ++a)
    for (int b = a + 1; b <= ps->AreaCount(); ++b) BlankPair(a, b);
}

void TKyAreaStudyTransMatrix::RefreshDisplay() {
  BlankAllCells();
  TKyAreaStringGrid::RefreshDisplay();
}

void TKyAreaStudyTransMatrix::FieldChanged(int col, int row, TKyObject* record) {
  TPowerSystem* ps = GetPowerSystem();
  const auto* from = dynamic_cast<const TArea*>(record);
  if (!ps || !from) return;
  // Columns outside the matrix give slot 0, which is no area's slot. If either area cannot be
  // resolved, the whole grid is redrawn instead of two rows.
  const int toSlot = IsMatrixColumn(col) || col == FirstMatrixColumn() ? GetColumnLocation(col) : 0;
  const TArea* to = ps->GetArea(toSlot);
  const int fromSlot = ps->FindAreaIndex(from->GetNumber());
  if (!to || fromSlot < 1) {
    RefreshDisplay();
    return;
  }
  // Blanking comes before the two row updates, otherwise a direction left without a transaction
  // would keep showing its old number.
  BlankPair(fromSlot, toSlot);
  // Both rows are drawn whole: the other direction of the pair changed as well.
  UpdateRow(row, -1, 0, ColCount() - 1, true);
  UpdateRow(FindRecordRow(to), -1, 0, ColCount() - 1, true);
}

// MatrixCellSource reads this text back, so the number has to stay in front of the first bracket.
std::u16string TKyAreaStudyTransMatrix::GetColHeader(int col) const {
  const int first = FirstMatrixColumn();
  if (first < 0 || col < first) return TKyAreaStringGrid::GetColHeader(col);
  const TPowerSystem* ps = GetPowerSystem();
  const TArea* area = ps ? ps->GetArea(GetColumnLocation(col)) : nullptr;
  if (!area) return {};
  return UTF8ToWide(std::to_string(area->GetNumber()) + " (" + std::string(TrimBlankView(area->GetName())) + ")");
}

TArea* TKyAreaStudyTransMatrix::MatrixCellSource(std::string_view header) const {
  const TPowerSystem* ps = GetPowerSystem();
  if (!ps) return nullptr;
  // Without a bracket the whole header is taken. "12 (North)" becomes "12", and brackets inside
  // the name do no harm because the first one ends the number.
  const std::string_view text = TrimBlankView(header.substr(0, header.find('(')));
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must use up the whole text: "12a" stops at the "a" and is rejected, as is an empty
  // header.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return nullptr;
  return ps->GetAreaByNumber(number);
}

bool TKyAreaStudyTransMatrix::MatrixCellSource(std::string_view heading, std::uint16_t& fieldType,
                                               int& location) const {
  const TArea* area = MatrixCellSource(heading);
  // When the heading names no area, both outputs are set to 0 along with the false result, so no
  // earlier values remain in them.
  fieldType = area ? GetMatrixFieldType() : 0;
  location = area ? GetPowerSystem()->FindAreaIndex(area->GetNumber()) : 0;
  return area != nullptr;
}

void TKyAreaStudyTransMatrix::ClearAndAutoInsert() {
  BlankAllCells();
  if (TPowerSystem* ps = GetPowerSystem()) AutoInsertTieLineTransactions(*ps);
  RefreshDisplay();
}

void TKyAreaStudyTransMatrix::SaveAsAuxFile() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  const std::optional<TKyGridSaveChoice> choice =
      KyGridFrontEnd().ChooseGridSaveFile("Auxiliary Files (*.aux)|*.aux", "aux", 1, false);
  if (!choice || choice->FileName.empty()) return;
  std::vector<TKyObject*> transactions;
  // The records are collected from the case, not from the grid's rows, which are areas.
  for (const TArea* area : ps->Areas())
    for (TStudyTrans* t : area->StudyTransactions()) transactions.push_back(t);
  TSGFieldList fields;
  for (const auto& [name, location] :
       {std::pair<std::string_view, int>{"AreaNum", 0}, {"AreaName", 0}, {"AreaNum", 1}, {"AreaName", 1}, {"MWTRSched", 0}})
    if (const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(name)) fields.AddField(*field, location);
  std::ostringstream text;
  std::string error;
  TAuxWriteOptions options;
  options.OnlyKeyFields = true;
  options.WithSubData = false;
  // The section is first composed in memory, and the file is written only if that succeeded, so a
  // failure there leaves an existing file as it was. Either step puts its reason into error for
  // the message.
  const bool ok =
      TCustomAuxFileData::WriteDataSection(text, *ps, error, options, transactions, &fields, TStudyTrans::StaticClass()) &&
      WriteFileSafely(choice->FileName, text.str(), error);
  if (!ok) KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
}

}  // namespace ky
