/*
 * Sets up a data-model grid whose default columns come from the fields its record class offers.
 * The constructor passes the class, model and layout to the base grid. SetDefaultData and
 * SetLocalMenuOptions both let the base version run first and then replace part of its result, so
 * the order within them matters.
 */
#include "grids/RelatedObjectGrid.h"

#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/SGFieldList.h"

namespace ky {

namespace {

// Field types the default columns leave out: "Cust Expr" and "Selected?".
constexpr std::uint16_t kRelatedGridCustomExpressionField = 436;
constexpr std::uint16_t kRelatedGridSelectedField = 505;

}  // namespace

TKyFormRelatedObjectGrid::TKyFormRelatedObjectGrid(const TKyObjectClass& recordClass, TKyGenericDataModel* model,
                                                   TKyStringGridCust* layout, int defaultColumnWidth)
    : TKyGenericDataModelStringGrid(defaultColumnWidth, layout, &recordClass, nullptr, model) {
  AllowDeleteWithRecords = true;
}

void TKyFormRelatedObjectGrid::SetDefaultData(TKyStringGridCust& layout) {
  TKyGenericDataModelStringGrid::SetDefaultData(layout);
  // The base defaults are dropped here, so the class's own field list alone decides the columns,
  // in the order AddAllAvailableFields gives them, at the width from the constructor.
  layout.ClearColumns();
  TSGFieldList fields;
  AddAllAvailableFields(*GetRecordClass(), fields);
  for (const TSGFieldTypeBusLoc& field : fields)
    if (field.FieldType != kRelatedGridCustomExpressionField && field.FieldType != kRelatedGridSelectedField)
      layout.AddColumn(field.FieldType, field.Location, false, defaultColumnWidth_, 2, 4);
}

void TKyFormRelatedObjectGrid::SetLocalMenuOptions() {
  TKyGenericDataModelStringGrid::SetLocalMenuOptions();
  TKyMenuItem& menu = LocalMenu();
  for (const char* key : {"KYS_PMI_ShowDialog", "KYS_PMI_DisplayColumnOptions", "KYS_PMI_PantoObjectonOpenOnelines"})
    if (TKyMenuItem* item = menu.Find(key)) item->Visible = false;
  if (TKyMenuItem* item = menu.Find("KYS_PMI_Delete")) item->Visible = true;
  HidePanToObject = true;
}

}  // namespace ky
