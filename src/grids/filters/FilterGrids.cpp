/*
 * Builds the two record grids over the program's filter list and routes their row actions back to
 * it. The base class narrows the source rows, deletes records and finds the filter behind the
 * focused row; the derived grids add default columns and their own insert behaviour. Filter rows
 * and condition rows are both reduced to a filter by FilterOf, so the row test and the dialog work
 * alike for either grid. Dialogs are reached through one shared hook structure, which has to be
 * filled before an insert or dialog action can show anything.
 */
#include "grids/filters/FilterGrids.h"

#include <initializer_list>
#include <string_view>

#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"

namespace ky {

namespace {

// The field is looked up by name at run time. A name the field table does not know adds no column
// and raises nothing, so a misspelt name shows only as a missing column.
void FilterGridsAddNamedColumn(TKyStringGridCust& layout, std::string_view variable, int location, int width) {
  if (const std::optional<std::uint16_t> f = FindFieldTypeByVariableName(variable))
    layout.AddColumn(*f, location, false, width, 2, 8);
}

// Gives null for a null record, for a record of another type and for a condition without an owner,
// so callers test one result.
TFilter* FilterOf(TKyObject* record) {
  if (auto* filter = dynamic_cast<TFilter*>(record)) return filter;
  if (auto* condition = dynamic_cast<TCondition*>(record)) return condition->OwnerFilter();
  return nullptr;
}

}  // namespace

TKyFilterGridHooks& KyFilterGridHooks() {
  static TKyFilterGridHooks hooks;
  return hooks;
}

TKyFilterGridBase::TKyFilterGridBase(const TKyObjectClass* recordClass, TKyGenericDataModel* model)
    : TKyDataModelStringGrid(80, nullptr, recordClass, nullptr, model) {}

std::vector<TKyObject*> TKyFilterGridBase::SourceRecords() {
  std::vector<TKyObject*> records = TKyDataModelStringGrid::SourceRecords();
  TKyGenericDataModel* model = GetDataModel();
  // Without a model no row is kept.
  std::erase_if(records, [model](TKyObject* record) {
    const TFilter* filter = FilterOf(record);
    return !filter || !model || !model->FindObjectClass(filter->ObjectTypeName(), false);
  });
  return records;
}

void TKyFilterGridBase::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  // Runs after the inherited setup, so these settings win over it.
  for (std::string_view key : {"KYS_PMI_Paste", "KYS_PMI_Delete"})
    if (TKyMenuItem* item = LocalMenu().Find(key)) item->Visible = true;
  AllowDeleteWithRecords = true;
}

bool TKyFilterGridBase::DeleteRecord(TKyObject* record) {
  if (auto* filter = dynamic_cast<TFilter*>(record)) {
    // A filter outside the program's list is refused. RemoveFilter frees the filter, so the record
    // pointer must not be used after true is returned.
    if (KyFilterList().IndexOf(filter) < 0) return false;
    KyFilterList().RemoveFilter(filter);
    return true;
  }
  if (auto* condition = dynamic_cast<TCondition*>(record)) return KyFilterList().RemoveCondition(condition);
  return false;
}

bool TKyFilterGridBase::FocusedFilter(TFilter*& filter, const TKyObjectClass*& cls) {
  // Only rows from 1 up are asked for a record. On a false result the filter may still be set
  // while the class is null, when the model does not know its object type.
  filter = FilterOf(CurrentRow() >= 1 ? GetRecord(CurrentRow()) : nullptr);
  cls = filter && GetDataModel() ? GetDataModel()->FindObjectClass(filter->ObjectTypeName(), false) : nullptr;
  return filter && cls;
}

void TKyFilterGridBase::OpenDialog(const TKyObjectClass& cls, TFilter* filter) {
  if (KyFilterGridHooks().EditFilter) KyFilterGridHooks().EditFilter(GetDataModel(), cls, filter);
  RefreshDisplay();
}

void TKyFilterGridBase::DoShowDialog() {
  TFilter* filter = nullptr;
  const TKyObjectClass* cls = nullptr;
  if (FocusedFilter(filter, cls)) OpenDialog(*cls, filter);
}

TKyFilterListGrid::TKyFilterListGrid(TKyGenericDataModel* model)
    : TKyFilterGridBase(&TFilter::StaticClass(), model) {
  HelpContext = 2006;
}

void TKyFilterListGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  FilterGridsAddNamedColumn(layout, "ObjectType", 0, 100);
  FilterGridsAddNamedColumn(layout, "FilterName", 0, 250);
  FilterGridsAddNamedColumn(layout, "FilterLogic", 0, 80);
  FilterGridsAddNamedColumn(layout, "FilterPre", 0, 80);
  FilterGridsAddNamedColumn(layout, "Enabled", 0, 80);
}

void TKyFilterListGrid::SetLocalMenuOptions() {
  TKyFilterGridBase::SetLocalMenuOptions();
  if (TKyMenuItem* item = LocalMenu().Find("KYS_PMI_Insert")) item->Visible = true;
}

void TKyFilterListGrid::DoInsert() {
  // Calling an empty std::function throws, so the hook is tested first.
  if (!KyFilterGridHooks().ChooseObjectType) return;
  if (const TKyObjectClass* cls = KyFilterGridHooks().ChooseObjectType(GetDataModel())) OpenDialog(*cls, nullptr);
}

TKyFilterConditionListGrid::TKyFilterConditionListGrid(TKyGenericDataModel* model)
    : TKyFilterGridBase(&TCondition::StaticClass(), model) {}

void TKyFilterConditionListGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  FilterGridsAddNamedColumn(layout, "ObjectType", 0, 100);
  FilterGridsAddNamedColumn(layout, "FilterName", 0, 250);
  FilterGridsAddNamedColumn(layout, "ConditionNumber", 0, 80);
  FilterGridsAddNamedColumn(layout, "VariableName", 0, 80);
  FilterGridsAddNamedColumn(layout, "ConditionType", 0, 80);
  // The same variable fills two columns, told apart by location 0 and 1.
  FilterGridsAddNamedColumn(layout, "ConditionValue", 0, 80);
  FilterGridsAddNamedColumn(layout, "ConditionValue", 1, 80);
  FilterGridsAddNamedColumn(layout, "ConditionCaseAbs", 0, 80);
}

void TKyFilterConditionListGrid::DoInsert() {
  TFilter* filter = nullptr;
  const TKyObjectClass* cls = nullptr;
  // This also fails when the model lacks the filter's object type; the type is then asked for as
  // if no row were focused.
  if (FocusedFilter(filter, cls)) {
    OpenDialog(*cls, filter);
    return;
  }
  if (!KyFilterGridHooks().ChooseObjectType) return;
  if (const TKyObjectClass* chosen = KyFilterGridHooks().ChooseObjectType(GetDataModel())) OpenDialog(*chosen, nullptr);
}

}  // namespace ky
