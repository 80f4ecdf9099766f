/*
 * Sets up three record grids, for custom expressions, model expressions and calculated fields:
 * their default columns, their local menu items and the dialogs they open. Each grid hands its
 * base class a record class and the data model, and the overrides here mostly call the base
 * version first and then adjust the result. The dialogs are reached through one shared set of
 * hooks, and each hook is tested before it is called, so a grid also works where none is
 * installed. After a dialog call the grid refreshes itself.
 */
#include "grids/expressions/ExpressionGrids.h"

#include <initializer_list>
#include <string_view>

#include "grids/expressions/BGCalculatedField.h"
#include "grids/filters/Condition.h"
#include "grids/expressions/CustomExpression.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/expressions/ModelExpression.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"

namespace ky {

namespace {

// Looks the field type up by its variable name and passes the rest on in AddColumn's order. A name
// that is not found adds no column and raises no error, so a misspelt name shows only as a missing
// column.
void ExpressionGridsAddNamedColumn(TKyStringGridCust& layout, std::string_view variable, int location, int width, int decimals = 0,
                    int digits = 0) {
  if (const std::optional<std::uint16_t> f = FindFieldTypeByVariableName(variable))
    layout.AddColumn(*f, location, false, width, decimals, digits);
}

// A key the menu does not have is skipped. The define item is hidden whatever the list holds, even
// when it is empty.
void ShowItems(TKyStringGrid& grid, std::initializer_list<std::string_view> shown) {
  for (std::string_view key : shown)
    if (TKyMenuItem* item = grid.LocalMenu().Find(key)) item->Visible = true;
  if (TKyMenuItem* item = grid.LocalMenu().Find("KYS_PMI_DefineExpression")) item->Visible = false;
}

// Rows below 1 hold no record and give null, which callers must expect.
TKyObject* FocusedRecord(const TKyStringGrid& grid) {
  return grid.CurrentRow() >= 1 ? grid.GetRecord(grid.CurrentRow()) : nullptr;
}

}  // namespace

// Returned by reference to a single static object, so a hook assigned once is seen by every grid.
TKyExpressionGridHooks& KyExpressionGridHooks() {
  static TKyExpressionGridHooks hooks;
  return hooks;
}

// ---- Custom expressions ----

TCustomExpressionGrid::TCustomExpressionGrid(TKyGenericDataModel* model)
    : TKyDataModelStringGrid(80, nullptr, &TCustomExpression::StaticClass(), nullptr, model) {
  HelpContext = 2010;
}

void TCustomExpressionGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  ExpressionGridsAddNamedColumn(layout, "ObjectType", 0, 80);
  ExpressionGridsAddNamedColumn(layout, "ObjectType", 1, 80);
  ExpressionGridsAddNamedColumn(layout, "CustomExpressionString", 0, 200);
  for (int i = 0; i < 8; ++i) ExpressionGridsAddNamedColumn(layout, "VariableName", i, 60);
}

void TCustomExpressionGrid::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  // The empty list makes no further item visible; the call serves only to hide the define item.
  ShowItems(*this, {});
}

void TCustomExpressionGrid::DoShowDialog() {
  // The cast passes null through, so having no focused record ends at the test below, as a record
  // of another class does.
  auto* expression = dynamic_cast<TCustomExpression*>(FocusedRecord(*this));
  TKyGenericDataModel* model = GetDataModel();
  if (!expression || !model || !KyExpressionGridHooks().EditCustomExpression) return;
  // The dialog needs the class of the objects the formula applies to; when the model finds none
  // for the stored type name, nothing opens.
  const TKyObjectClass* cls = model->FindObjectClass(expression->ObjectType(), true);
  if (!cls) return;
  KyExpressionGridHooks().EditCustomExpression(model, *cls, expression, this);
  RefreshDisplay();
}

// ---- Model expressions ----

TCustomExpressionObjectGrid::TCustomExpressionObjectGrid(TKyGenericDataModel* model)
    : TKyDataModelStringGrid(80, nullptr, &TCustomExpressionObject::StaticClass(), nullptr, model) {
  HelpContext = 2010;
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
  EmptyText1 = "None";
  EmptyText2 = "Defined";
}

void TCustomExpressionObjectGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  // Here 80 is the width, 4 the decimals and 10 the digits; the columns below leave the last two
  // at 0.
  ExpressionGridsAddNamedColumn(layout, "CustomExpression", 0, 80, 4, 10);
  ExpressionGridsAddNamedColumn(layout, "ObjectType", 0, 80);
  ExpressionGridsAddNamedColumn(layout, "CustomExpressionStyle", 0, 50);
  ExpressionGridsAddNamedColumn(layout, "CustomExpressionString", 0, 200);
  // The two fields alternate by location (WhoAmI 0, VariableName 0, WhoAmI 1 and so on), giving up
  // to 16 columns that keep each variable's pair side by side.
  for (int i = 0; i < 8; ++i) {
    ExpressionGridsAddNamedColumn(layout, "WhoAmI", i, 100);
    ExpressionGridsAddNamedColumn(layout, "VariableName", i, 60);
  }
}

void TCustomExpressionObjectGrid::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  ShowItems(*this, {"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"});
}

void TCustomExpressionObjectGrid::DoInsert() {
  // Null stands in for the record, as there is no existing expression to edit.
  if (KyExpressionGridHooks().EditModelExpression) KyExpressionGridHooks().EditModelExpression(GetDataModel(), nullptr);
  RefreshData();
  RefreshDisplay();
}

void TCustomExpressionObjectGrid::DoShowDialog() {
  // Without a focused model expression the cast gives null, and the hook then receives the same
  // arguments as from DoInsert.
  if (KyExpressionGridHooks().EditModelExpression)
    KyExpressionGridHooks().EditModelExpression(GetDataModel(),
                                                dynamic_cast<TCustomExpressionObject*>(FocusedRecord(*this)));
  RefreshData();
  RefreshDisplay();
}

// ---- Calculated fields ----

TBGCalculatedFieldGrid::TBGCalculatedFieldGrid(TKyGenericDataModel* model)
    : TKyDataModelStringGrid(80, nullptr, &TBGCalculatedField::StaticClass(), nullptr, model) {
  HelpContext = 2602;
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
  EmptyText1 = "None";
  EmptyText2 = "Defined";
  // Filled once here and kept as a member, because SaveAsAuxFile lends out its address.
  subData_.push_back(&TCondition::StaticClass());
}

void TBGCalculatedFieldGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  ExpressionGridsAddNamedColumn(layout, "WhoAmI", 0, 100, 2, 8);
  ExpressionGridsAddNamedColumn(layout, "ObjectType", 0, 50, 2, 8);
  ExpressionGridsAddNamedColumn(layout, "VariableName", 0, 80, 2, 8);
  ExpressionGridsAddNamedColumn(layout, "BGCalcFieldOperation", 0, 50, 2, 8);
  ExpressionGridsAddNamedColumn(layout, "BGCalcFieldUseAbsolute", 0, 50, 2, 8);
  ExpressionGridsAddNamedColumn(layout, "BGCalcFieldBlankEntries", 0, 50, 2, 8);
  ExpressionGridsAddNamedColumn(layout, "ObjectType", 1, 50, 2, 8);
  ExpressionGridsAddNamedColumn(layout, "FilterName", 0, 50, 2, 8);
  ExpressionGridsAddNamedColumn(layout, "FilterLogic", 0, 50, 2, 8);
  ExpressionGridsAddNamedColumn(layout, "FilterPre", 0, 50, 2, 8);
}

// Sets the two items itself instead of using ShowItems, so the define item keeps the state the
// base class gave it.
void TBGCalculatedFieldGrid::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  for (std::string_view key : {"KYS_PMI_Insert", "KYS_PMI_Delete"})
    if (TKyMenuItem* item = LocalMenu().Find(key)) item->Visible = true;
}

void TBGCalculatedFieldGrid::DoInsert() {
  if (KyExpressionGridHooks().EditCalculatedField) KyExpressionGridHooks().EditCalculatedField(GetDataModel(), nullptr);
  RefreshData();
  RefreshDisplay();
}

void TBGCalculatedFieldGrid::DoShowDialog() {
  if (KyExpressionGridHooks().EditCalculatedField)
    KyExpressionGridHooks().EditCalculatedField(GetDataModel(), dynamic_cast<TBGCalculatedField*>(FocusedRecord(*this)));
  RefreshData();
  RefreshDisplay();
}

void TBGCalculatedFieldGrid::SaveAsAuxFile() {
  // The pointer is set just for the base call, which takes no argument for it, and is null again
  // afterwards.
  AuxSubDataClasses = &subData_;
  TKyDataModelStringGrid::SaveAsAuxFile();
  AuxSubDataClasses = nullptr;
}

}  // namespace ky
