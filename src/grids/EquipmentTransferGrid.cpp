/*
 * Shows the equipment transfer records of a list it is given and lets pasted text update them.
 * Pasted lines are matched to existing records by description and none are created, so Paste is
 * offered while Insert and Delete are hidden. A null list gives an empty grid.
 */
#include "grids/EquipmentTransferGrid.h"

#include "case/PowerSystem.h"
#include "case/tools/CaseInformation.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/EquipmentTransfer.h"

namespace ky {

namespace {

constexpr int kTransferGridColumnWidth = 75;

// Returns an owned string, so the result stays valid after a temporary argument is gone.
std::string TrimmedText(std::string_view text) { return std::string(TrimBlankView(text)); }

}  // namespace

TKyEquipmentTransferGrid::TKyEquipmentTransferGrid(TPowerSystem* ps, TKyEquipmentTransferList* list)
    : TKyStringGridPS(kTransferGridColumnWidth, nullptr, &TKyEquipmentTransferRecord::StaticClass(), ps), list_(list) {}

// The pointer is replaced first, so that the refresh collects its records from the new list.
void TKyEquipmentTransferGrid::SetList(TKyEquipmentTransferList* list) {
  list_ = list;
  MarkRecordsChanged();
  RefreshDisplay();
}

std::string TKyEquipmentTransferGrid::PasteID() const { return "Equipment Transfer Records"; }

void TKyEquipmentTransferGrid::RefreshData() {
  // The caption is rebuilt at each refresh from the current case and the PasteID text, so changing
  // that text changes the caption too. Without a case the previous title stays.
  if (const TPowerSystem* ps = GetPowerSystem()) {
    title_ = CaseRecordsCaption(*ps, UTF8ToWide(PasteID()));
    SetHolderCaption(title_);
  }
  TKyStringGridPS::RefreshData();
}

void TKyEquipmentTransferGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  layout.AddColumn(KyFieldTypeObjDesc, 0, false, 3 * kTransferGridColumnWidth, 0, 8);
  layout.AddColumn(KyFieldTypeMoveObject, 0, false, kTransferGridColumnWidth, 0, 8);
  layout.AddColumn(KyFieldTypeMovePct, 0, false, kTransferGridColumnWidth, 2, 8);
}

void TKyEquipmentTransferGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Paste"}, true);
  ShowLocalMenuItems({"KYS_PMI_ShowDialog", "KYS_PMI_Insert", "KYS_PMI_Delete"}, false);
}

std::vector<TKyObject*> TKyEquipmentTransferGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (!list_) return records;
  for (int i = 0; i < list_->Count(); ++i) records.push_back(list_->GetRecord(i));
  return records;
}

// Here found reports whether the text has a Description column, not whether a record matched. With
// null values only that column is checked: the result is null, found is true and reason is empty.
TKyObject* TKyEquipmentTransferGrid::PasteGetObject(const std::vector<std::string>* values, int& keyKind,
                                                    std::string& reason, bool& created, bool& found) {
  keyKind = 0;
  created = false;
  reason.clear();
  const int column = PasteFieldIndex(KyFieldTypeObjDesc, 0);
  found = column >= 0;
  if (!found) {
    reason = "the text has no Description column to find each line's device by";
    return nullptr;
  }
  if (!values || !list_) return nullptr;
  // A line too short to reach the Description column is treated as having an empty description.
  const std::string description =
      static_cast<std::size_t>(column) < values->size() ? TrimmedText((*values)[static_cast<std::size_t>(column)]) : "";
  // Both sides are trimmed before an exact, case-sensitive comparison. If two records share a
  // description, the first in list order is returned.
  for (int i = 0; i < list_->Count(); ++i) {
    TKyEquipmentTransferRecord* record = list_->GetRecord(i);
    if (record && TrimmedText(record->SGGetField(KyFieldTypeObjDesc, 0, 0, 0)) == description) return record;
  }
  reason = "the origin bus has no device \"" + description + "\"";
  return nullptr;
}

}  // namespace ky
