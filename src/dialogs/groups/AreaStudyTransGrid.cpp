/*
 * Shows one area's transactions in a grid, each row pairing the shown area with another one, with
 * or without a transaction between them. A row object holds only an index into the shared row list
 * and answers from the transaction when there is one, otherwise mostly from the two areas.
 * Inserts, deletions and export amounts go through that list, other edits straight to the
 * transaction. After an edited cell or a transaction dialog the records are marked changed, so
 * that the rows are built anew.
 */
#include "dialogs/groups/AreaStudyTransGrid.h"

#include "case/PowerSystem.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridLayouts.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

constexpr std::uint16_t kAreaStudyTransAreaNum = 33, kAreaStudyTransAreaName = 34, kAreaStudyTransSched = 194,
                        kAreaStudyTransID = 1158;

// The row class answers the transaction's field list under its own three headers.
class TTempStudyTransClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  // Forwarded so that the grid offers the transaction's fields, although its rows are not
  // transactions themselves.
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    return TStudyTrans::StaticClass().SGGetFieldAvail(fieldType, location, highestLocation, model);
  }
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location, const IKyObjectDataModel* model) const override {
    switch (fieldType) {
      case kAreaStudyTransAreaNum: return u"Number";
      case kAreaStudyTransAreaName: return u"Name";
      case kAreaStudyTransSched: return ExpandCaptionPlaceholders(u"ppp Export");
      default: return TStudyTrans::StaticClass().SGGetColHeader(fieldType, location, model);
    }
  }
};

}  // namespace

const TKyObjectClass& TTempStudyTransObject::StaticClass() {
  static const TTempStudyTransClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TTempStudyTransObject";
    spec.Parent = &TKyObject::StaticClass();
    return spec;
  }());
  return cls;
}

// The index is checked against the list as it is now, because a refresh may have made it shorter.
// Null also means a pair without a transaction.
TStudyTrans* TTempStudyTransObject::Transaction() const {
  const auto& rows = rows_.Rows();
  return index_ >= 0 && index_ < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(index_)].Transaction
                                                                : nullptr;
}

TArea* TTempStudyTransObject::Other() const {
  const auto& rows = rows_.Rows();
  return index_ >= 0 && index_ < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(index_)].Other : nullptr;
}

int TTempStudyTransObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // The export can be entered without a transaction, since entering it makes one; both areas need
  // members.
  if (fieldType == kAreaStudyTransSched)
    return rows_.Shown() && rows_.Shown()->HasMembers() && Other() && Other()->HasMembers() ? KyAuthorityEditable
                                                                                         : KyAuthorityNever;
  if (const TStudyTrans* t = Transaction()) return t->EnterAuthorityLevel(fieldType, location);
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

bool TTempStudyTransObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                                   std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  TStudyTrans* t = Transaction();
  return t && t->Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

int TTempStudyTransObject::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  // The shown area is tested first, so when both are empty the reason names the exporting one.
  if (rows_.Shown() && !rows_.Shown()->HasMembers()) {
    reason = "Exporting area is empty. It has no buses inside";
    return -1;
  }
  if (Other() && !Other()->HasMembers()) {
    reason = "Area is empty. It has no buses inside";
    return -1;
  }
  return TKyObject::CheckValidity(mode, fieldType, location, reason);
}

std::string TTempStudyTransObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                  std::uint8_t decimals, int reserved) const {
  if (const TStudyTrans* t = Transaction()) return t->SGGetField(fieldType, location, width, decimals, reserved);
  // From here on there is no transaction: the export reads 0 and the ID is blank, while other
  // fields come from an area. Location 1 picks the other area, so AreaNum at location 1 gives that
  // area's number; any other location picks the shown area.
  if (fieldType == kAreaStudyTransSched) return "0";
  if (fieldType == kAreaStudyTransID) return {};
  const TArea* area = location == 1 ? Other() : rows_.Shown();
  return area ? area->SGGetField(fieldType, 0, width, decimals, reserved) : std::string();
}

bool TTempStudyTransObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                        int location) {
  // The export makes the pair when there is none and removes a pair it leaves empty.
  if (fieldType == kAreaStudyTransSched && location == 0) return rows_.PutAmount(index_, value);
  TStudyTrans* t = Transaction();
  return t && t->PutData(fieldType, value, extraText, location);
}

// The case pointer is dereferenced for the row list, so it must not be null.
TKyAreaStudyTransactionStringGrid::TKyAreaStudyTransactionStringGrid(TPowerSystem* ps, IObjectDialogPort& port,
                                                                     int columnWidth)
    : TKyStringGridPS(columnWidth, nullptr, &TTempStudyTransObject::StaticClass(), ps), rows_(*ps, port) {
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
  HelpContext = 1915;
}

void TKyAreaStudyTransactionStringGrid::SetArea(TArea* area) {
  // Only the pointer is kept; the rows follow when SourceRecords next runs.
  area_ = area;
  MarkRecordsChanged();
}

void TKyAreaStudyTransactionStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // The two area columns use location 1, the other area; the rest use location 0, where
  // PutDataText accepts the export.
  KyAddDefaultColumns(layout,
                      {{"AreaNum", 1, KyDefaultWidth, 2, 8},
                       {"AreaName", 1, KyDefaultWidth, 2, 8},
                       {"MWTRSched", 0, KyDefaultWidth, 1, 8},
                       {"MWTREnabled", 0, KyDefaultWidth, 2, 8},
                       {"MWTRID", 0, 50, 2, 8}},
                      defaultColumnWidth_, true);
}

void TKyAreaStudyTransactionStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ShowDialog", "KYS_PMI_Insert", "KYS_PMI_Delete"}, true);
  ShowLocalMenuItems({"KYS_PMI_Paste"}, false);
}

// The returned pointers are good only until the next call, which clears records_, their owner.
// Each record refers to its row by position, so list and records are rebuilt together.
std::vector<TKyObject*> TKyAreaStudyTransactionStringGrid::SourceRecords() {
  records_.clear();
  rows_.Refresh(area_, TTesEnvironmentOptions::getMWTRAreaShowAll(), true);
  std::vector<TKyObject*> out;
  for (int i = 0; i < static_cast<int>(rows_.Rows().size()); ++i) {
    records_.push_back(std::make_unique<TTempStudyTransObject>(rows_, i));
    out.push_back(records_.back().get());
  }
  return out;
}

void TKyAreaStudyTransactionStringGrid::ShowTransactionDialog(TStudyTrans& transaction) {
  TKyCaseDialogRequest request;
  request.Dialog = "Transaction Dialog";
  request.Case = GetPowerSystem();
  request.Record = &transaction;
  KyShowCaseDialog(request);
  MarkRecordsChanged();
  RefreshDisplay();
}

void TKyAreaStudyTransactionStringGrid::DoShowDialog() {
  const auto* row = dynamic_cast<const TTempStudyTransObject*>(GetRecord(CurrentRow()));
  if (!row) return;
  // A pair without a transaction has nothing to open, so it goes to the insert instead.
  if (TStudyTrans* t = row->Transaction())
    ShowTransactionDialog(*t);
  else
    DoInsert();
}

void TKyAreaStudyTransactionStringGrid::DoInsert() {
  const auto* row = dynamic_cast<const TTempStudyTransObject*>(GetRecord(CurrentRow()));
  // No current row is passed as -1. A null answer means there is no transaction to show, and no
  // dialog opens.
  if (TStudyTrans* t = rows_.Insert(row ? row->Index() : -1)) ShowTransactionDialog(*t);
}

bool TKyAreaStudyTransactionStringGrid::DeleteRecord(TKyObject* record) {
  const auto* row = dynamic_cast<const TTempStudyTransObject*>(record);
  return row && rows_.Delete(row->Index());
}

void TKyAreaStudyTransactionStringGrid::CellEdited(int col, int row) {
  // The base handles the edit first; the rebuild follows because a new export can create a
  // transaction and an emptied one can remove it.
  TKyStringGridPS::CellEdited(col, row);
  MarkRecordsChanged();
  RefreshDisplay();
}

}  // namespace ky
