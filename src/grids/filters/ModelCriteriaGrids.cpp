/*
 * Two record grids, one for model conditions and one for model filters, share a base that handles
 * the menu, inserting, showing the dialog and saving to an auxiliary file. Each derived grid
 * supplies its record class, default columns, sub-record class and dialog call. Editing is
 * delegated to callbacks in one table shared by both grids, and the base refreshes data and then
 * display once the callback returns.
 */
#include "grids/filters/ModelCriteriaGrids.h"

#include <initializer_list>
#include <string_view>

#include "grids/filters/Condition.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/filters/ModelCriteria.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

// A name that the field table doesn't know is skipped without an error, so a misspelt variable
// shows up only as an absent column.
void AddColumns(TKyStringGridCust& layout, std::initializer_list<std::pair<std::string_view, int>> columns) {
  layout.AddColumn(0, 0, false, 0, 0, 0);
  for (const auto& [variable, width] : columns)
    if (const std::optional<std::uint16_t> f = FindFieldTypeByVariableName(variable))
      layout.AddColumn(*f, 0, false, width, 2, 8);
}

}  // namespace

// The table is built on the first call and lives until the program ends; callers get a reference,
// so a callback set through it takes effect in existing grids too.
TKyModelCriteriaGridHooks& KyModelCriteriaGridHooks() {
  static TKyModelCriteriaGridHooks hooks;
  return hooks;
}

TModelCriteriaGridBase::TModelCriteriaGridBase(const TKyObjectClass* recordClass, TKyGenericDataModel* model,
                                               int helpContext)
    : TKyDataModelStringGrid(80, nullptr, recordClass, nullptr, model) {
  HelpContext = helpContext;
  EmptyText1 = "None";
  EmptyText2 = "Defined";
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
}

void TModelCriteriaGridBase::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  for (std::string_view key : {"KYS_PMI_Insert", "KYS_PMI_Delete"})
    if (TKyMenuItem* item = LocalMenu().Find(key)) item->Visible = true;
}

// Null stands for no existing record; the refresh runs even when no callback is set.
void TModelCriteriaGridBase::DoInsert() {
  OpenDialog(nullptr);
  RefreshData();
  RefreshDisplay();
}

// Below row 1 no record is looked up, so the dialog call is then the same as for an insert.
void TModelCriteriaGridBase::DoShowDialog() {
  OpenDialog(CurrentRow() >= 1 ? GetRecord(CurrentRow()) : nullptr);
  RefreshData();
  RefreshDisplay();
}

// The base save finds the sub-record classes through this pointer, which is set only for the
// duration of the call.
void TModelCriteriaGridBase::SaveAsAuxFile() {
  AuxSubDataClasses = &subData_;
  TKyDataModelStringGrid::SaveAsAuxFile();
  AuxSubDataClasses = nullptr;
}

TModelConditionGrid::TModelConditionGrid(TKyGenericDataModel* model)
    : TModelCriteriaGridBase(&TModelCondition::StaticClass(), model, 2014) {
  subData_.push_back(&TCondition::StaticClass());
}

void TModelConditionGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout, {{"MeetsCriteria", 50}, {"FilterName", 400}, {"WhoAmI", 200}, {"ObjectType", 50},
                      {"FilterLogic", 50}, {"FilterPre", 50}});
}

// The cast gives the callback null for a null record and also for one of another type.
void TModelConditionGrid::OpenDialog(TKyObject* record) {
  if (KyModelCriteriaGridHooks().EditModelCondition)
    KyModelCriteriaGridHooks().EditModelCondition(GetDataModel(), dynamic_cast<TModelCondition*>(record));
}

TModelFilterGrid::TModelFilterGrid(TKyGenericDataModel* model)
    : TModelCriteriaGridBase(&TModelFilter::StaticClass(), model, 2015) {
  // A filter's sub-records are its entries, which are held as model conditions even where they
  // stand for another filter.
  subData_.push_back(&TModelCondition::StaticClass());
}

void TModelFilterGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout, {{"MeetsCriteria", 50}, {"FilterName", 400}, {"FilterLogic", 50}});
}

void TModelFilterGrid::OpenDialog(TKyObject* record) {
  if (KyModelCriteriaGridHooks().EditModelFilter)
    KyModelCriteriaGridHooks().EditModelFilter(GetDataModel(), dynamic_cast<TModelFilter*>(record));
}

}  // namespace ky
