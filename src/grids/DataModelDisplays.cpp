/*
 * Sets up the default columns and local menus of four grids over data-model objects. The two
 * layout grids share one column builder and one menu routine, and take their record class from a
 * factory that may be absent. The select grid derives its columns from the key fields of its
 * class. The user-defined display derives them from a field list computed for its class and the
 * objects now in the model.
 */
#include "grids/DataModelDisplays.h"

#include <string_view>

#include "objects/CustomFieldDescriptions.h"
#include "objects/KyDataObject.h"
#include "objects/FieldTypeTable.h"
#include "objects/GridLayoutContainer.h"

namespace ky {

namespace {

// Fields are looked up by variable name at run time. An unknown name adds no column and raises no
// error, so a misspelt name shows up only as a missing column.
void AddNamedColumn(TKyStringGridCust& layout, std::string_view variable, int width, int decimals) {
  if (const std::optional<std::uint16_t> f = FindFieldTypeByVariableName(variable))
    layout.AddColumn(*f, 0, false, width, decimals, 6);
}

// The columns of both layout grids; the user-defined one adds the object type after the name
// and the trailing-zeros column at the end.
void LayoutColumns(TKyStringGridCust& layout, bool userDefined) {
  layout.AddColumn(0, 0, false, 0, 0, 0);
  AddNamedColumn(layout, "DataGridName", 80, 0);
  if (userDefined) AddNamedColumn(layout, "ObjectType", 80, 0);
  for (std::string_view v : {"BGDisplayFilter", "FilterName", "NonDefaultFont", "CaseInfoRowHeight", "FontName",
                             "FontStyles", "SOFontSize", "FontColor", "VariableName", "ConditionType"})
    AddNamedColumn(layout, v, 80, 0);
  AddNamedColumn(layout, "ViewZoomLevel", 80, 2);
  AddNamedColumn(layout, "FrozenColumns", 40, 2);
  if (userDefined) AddNamedColumn(layout, "RemoveTrailingZeros", 40, 2);
}

// Call this after the inherited SetLocalMenuOptions, as both layout grids do, so that these
// visibility settings are applied last. Items the menu does not have are skipped.
void ShowLayoutMenu(TKyStringGrid& grid) {
  for (std::string_view key : {"KYS_PMI_ShowDialog", "KYS_PMI_DisplayColumnOptions", "KYS_PMI_PantoObjectonOpenOnelines"})
    if (TKyMenuItem* item = grid.MenuItem(key)) item->Visible = false;
  if (TKyMenuItem* item = grid.MenuItem("KYS_PMI_Delete")) item->Visible = true;
  grid.AllowDeleteWithRecords = true;
  grid.HidePanToObject = true;
}

// Used while a grid is being constructed, so the factory has to be in place by then. Without one
// the grid is built with a null record class.
const TKyObjectClass* LayoutClass() {
  IKyGridLayoutFactory* factory = KyGridLayoutFactory();
  return factory ? &factory->LayoutClass() : nullptr;
}

const TKyObjectClass* UserDefinedClass() {
  IKyGridLayoutFactory* factory = KyGridLayoutFactory();
  return factory ? &factory->UserDefinedLayoutClass() : nullptr;
}

}  // namespace

TKyObjectSelectGrid::TKyObjectSelectGrid(const TKyObjectClass* recordClass, TKyGenericDataModel* model)
    : TKyDataModelStringGrid(80, nullptr, recordClass, nullptr, model) {}

void TKyObjectSelectGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  layout.AddColumn(KyFieldTypeSelected, 0, false, 80, 0, 6);
  const TKyObjectClass* cls = GetRecordClass();
  // Without a class there are no keys to ask for, and the layout keeps just the row header and the
  // Selected column.
  if (!cls) return;
  for (const TKyFieldAddress& k : cls->GetPrimaryKeyFields()) layout.AddColumn(k.FieldType, k.Location, false, 80, 0, 6);
  for (const TKyFieldAddress& k : cls->GetSecondaryKeyFields()) layout.AddColumn(k.FieldType, k.Location, false, 80, 0, 6);
  if (const std::optional<TSGFieldList> extra = cls->GetExtraKeyFieldList())
    for (const TSGFieldTypeBusLoc& f : *extra) layout.AddColumn(f.FieldType, f.Location, false, 80, 0, 6);
}

void TKyObjectSelectGrid::SetLocalMenuOptions() {
  // Not the inherited one: this grid keeps the base items as they were built.
  for (std::string_view key : {"KYS_PMI_ShowDialog", "KYS_PMI_Delete"})
    if (TKyMenuItem* item = LocalMenu().Find(key)) item->Visible = false;
  AllowDeleteWithRecords = true;
}

TKyStringGridCustStringGrid::TKyStringGridCustStringGrid(TKyGenericDataModel* model)
    : TKyDataModelStringGrid(80, nullptr, LayoutClass(), nullptr, model) {
  // While the base constructor runs, virtual calls do not reach this override, so the captions are
  // set here once the base part is complete.
  InitFilterCaptions();
  HidePanToObject = true;
}

void TKyStringGridCustStringGrid::InitFilterCaptions() {
  EmptyText1 = "No Grids";
  EmptyText2 = "Customized";
  EmptyText3.clear();
}

void TKyStringGridCustStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  LayoutColumns(layout, false);
}

void TKyStringGridCustStringGrid::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  ShowLayoutMenu(*this);
}

TKyStringGridCustUserDefinedStringGrid::TKyStringGridCustUserDefinedStringGrid(TKyGenericDataModel* model)
    : TKyGenericDataModelStringGrid(80, nullptr, UserDefinedClass(), nullptr, model) {
  HidePanToObject = true;
}

void TKyStringGridCustUserDefinedStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  LayoutColumns(layout, true);
}

void TKyStringGridCustUserDefinedStringGrid::SetLocalMenuOptions() {
  TKyGenericDataModelStringGrid::SetLocalMenuOptions();
  ShowLayoutMenu(*this);
}

// The model's objects are handed over so that custom fields can be chosen by actual use. With a
// null model, or no object list for the class, the object vector stays empty and the field list is
// still built. The pointers are copied because a vector of TKyObject* does not convert to a vector
// of const TKyObject*.
TSGFieldList KyUserDefinedDisplayFields(const TKyObjectClass& recordClass, TKyGenericDataModel* model) {
  TSGFieldList fields;
  std::vector<const TKyObject*> objects;
  if (model)
    if (std::optional<std::vector<TKyObject*>> list = model->GetObjectList(recordClass))
      objects.assign(list->begin(), list->end());
  AddFileFormatFieldsWithCustomFields(KyCustomFieldDescriptionList(), recordClass, fields, objects,
                                      &KyCustomFieldUsageOf);
  return fields;
}

// The class is settled before the base is built: the layout's own class, or TKyObject when the
// layout or its class is null. SetDefaultData relies on this when it dereferences the record
// class.
TKyUserDefinedStringGrid::TKyUserDefinedStringGrid(TKyStringGridCust* layout, TKyGenericDataModel* model,
                                                   int columnWidth)
    : TKyGenericDataModelStringGrid(columnWidth, layout,
                                    layout && layout->RecordClass() ? layout->RecordClass() : &TKyObject::StaticClass(),
                                    nullptr, model) {}

void TKyUserDefinedStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  // The constructor always gives the grid a class.
  const TKyObjectClass& cls = *GetRecordClass();
  constexpr int kUnset = 7;
  // A negative Decimals or Width means the field gives none. A field with Decimals -1 and Width 10
  // is added with 7 decimals and 10 digits, while a Decimals of 0 stays 0. Field type 0 is skipped
  // because the row header added above already uses it.
  for (const TSGFieldTypeBusLoc& f : KyUserDefinedDisplayFields(cls, GetDataModel()))
    if (f.FieldType != 0)
      layout.AddColumn(f.FieldType, f.Location, false, defaultColumnWidth_, f.Decimals < 0 ? kUnset : f.Decimals,
                       f.Width < 0 ? kUnset : f.Width);
}

void TKyUserDefinedStringGrid::SetLocalMenuOptions() {
  TKyGenericDataModelStringGrid::SetLocalMenuOptions();
  // Hidden after the inherited call, so that the base setup cannot show it again.
  if (TKyMenuItem* item = MenuItem("KYS_PMI_ShowDialog")) item->Visible = false;
}

}  // namespace ky
