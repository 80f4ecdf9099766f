/*
 * Lists the custom field descriptions of a data model and lets the user add, edit and delete them.
 * Adding and editing go through one shared callback that returns true after a save; while it is
 * empty, both do nothing. Deletion is left to the base class, after a notice when default
 * descriptions are among the records.
 */
#include "grids/CustomFieldDescriptionGrid.h"

#include "foundation/CaptionLookup.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/CustomFieldDescriptions.h"
#include "ui/MessageSink.h"

namespace ky {

// Returns a reference to a function-local static, so the dialog is installed by assigning to the
// result. It starts empty, and calling an empty std::function throws, so test it before each call
// as the two users below do.
std::function<bool(TKyGenericDataModel*, TCustomFieldTypeDescription*)>& KyCustomFieldDescriptionDialogHook() {
  static std::function<bool(TKyGenericDataModel*, TCustomFieldTypeDescription*)> hook;
  return hook;
}

TCustomFieldTypeDescriptionStringGrid::TCustomFieldTypeDescriptionStringGrid(TKyGenericDataModel* model,
                                                                             int columnWidth,
                                                                             TKyStringGridCust* layout)
    : TKyDataModelStringGrid(columnWidth, layout, &TCustomFieldTypeDescription::StaticClass(), nullptr, model) {
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
}

void TCustomFieldTypeDescriptionStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  for (const auto& [field, width] :
       {std::pair<std::uint16_t, int>{KyFieldTypeObjectType, 100}, {KyFieldTypeCustomType, 60},
        {KyFieldTypeCustomMaxOfType, 40}, {KyFieldTypeCustomFieldCaption, 250}, {KyFieldTypeCustomHeaderCaption, 250}})
    layout.AddColumn(field, 0, false, width, 0, 8);
}

void TCustomFieldTypeDescriptionStringGrid::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  for (std::string_view key : {"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_DisplayColumnOptions", "KYS_PMI_ShowDialog"})
    if (TKyMenuItem* item = LocalMenu().Find(key)) item->Visible = true;
}

void TCustomFieldTypeDescriptionStringGrid::DoInsert() {
  if (KyCustomFieldDescriptionDialogHook() && KyCustomFieldDescriptionDialogHook()(GetDataModel(), nullptr)) {
    MarkRecordsChanged();
    RefreshDisplay();
  }
}

void TCustomFieldTypeDescriptionStringGrid::DoShowDialog() {
  // The cast gives null both for no record and for a record of another class, so one test covers
  // both.
  auto* description = dynamic_cast<TCustomFieldTypeDescription*>(GetRecord(CurrentRow()));
  if (!description || !KyCustomFieldDescriptionDialogHook()) return;
  // The edited record is already in the grid, so a redraw is enough; DoInsert also has to mark the
  // records changed.
  if (KyCustomFieldDescriptionDialogHook()(GetDataModel(), description)) RefreshDisplay();
}

bool TCustomFieldTypeDescriptionStringGrid::DeleteRecords(std::vector<TKyObject*>& records) {
  for (const TKyObject* record : records)
    if (const auto* description = dynamic_cast<const TCustomFieldTypeDescription*>(record);
        description && description->IsDefault()) {
      KyMessageDlg(GetMsgText("CustomFieldTypeDescriptionGrid", "KYS_Msg_NoteYouareattemptingtodeletesomeoftheDefaultsettin"),
                   KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
      // One notice covers the whole selection: with three default descriptions among five records,
      // the user still sees a single message.
      break;
    }
  return TKyDataModelStringGrid::DeleteRecords(records);
}

}  // namespace ky
