/*
 * Builds two grids on the generic data model grid, each tied to one record class through its
 * constructor. Default columns are given by variable name and looked up in the field type table,
 * and menu items are shown or hidden by key after the base class has set its own options. Insert
 * on the data grid hands the model to an installable hook and then refreshes from the grid
 * outwards to the onelines.
 */
#include "grids/SupplementalDataGrids.h"

#include <algorithm>

#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/FieldTypeTable.h"
#include "objects/SupplementalData.h"

namespace ky {

namespace {

// A name the field table does not know adds no column and reports nothing.
void AddNamed(TKyStringGridCust& layout, std::string_view variable, int location, int width) {
  if (const std::optional<std::uint16_t> f = FindFieldTypeByVariableName(variable))
    layout.AddColumn(*f, location, false, width, 2, 8);
}

// Keys the menu does not hold are passed over.
void Show(TKyStringGrid& grid, std::initializer_list<std::string_view> keys, bool visible) {
  for (std::string_view key : keys)
    if (TKyMenuItem* item = grid.LocalMenu().Find(key)) item->Visible = visible;
}

}  // namespace

// The hook is built on the first call and returned by reference, so assigning to the result
// installs the dialog for every later caller. Until then it is empty and must be tested before it
// is called.
std::function<void(TKyGenericDataModel*)>& KySupplementalDataDialogHook() {
  static std::function<void(TKyGenericDataModel*)> hook;
  return hook;
}

TKySupplementalDataStringGrid::TKySupplementalDataStringGrid(TKyGenericDataModel* model, int columnWidth,
                                                             TKyStringGridCust* layout)
    : TKyDataModelStringGrid(columnWidth, layout, &TKySupplementalData::StaticClass(), nullptr, model) {
  HelpContext = 2601;
}

void TKySupplementalDataStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  // With the default width of 75 the classification column gets 100 and the others 75; a default
  // of 120 gives 120 throughout.
  const int d = defaultColumnWidth_;
  // The classification's caption is one long word: it gets room for it.
  AddNamed(layout, "SDClassification", 0, std::max(d, 100));
  AddNamed(layout, "SDName", 0, d);
  for (const char* custom : {"CustomSingle", "CustomString"})
    for (int location = 0; location < 3; ++location) AddNamed(layout, custom, location, d);
}

void TKySupplementalDataStringGrid::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  // These calls follow the base class's, so their visibility settings win.
  Show(*this, {"KYS_PMI_Paste", "KYS_PMI_Delete", "KYS_PMI_Insert"}, true);
  Show(*this, {"KYS_PMI_ShowDialog"}, false);
}

void TKySupplementalDataStringGrid::DoInsert() {
  if (!KySupplementalDataDialogHook()) return;
  KySupplementalDataDialogHook()(GetDataModel());
  // The hook returns nothing, so these refreshes run whether or not a record was made.
  MarkRecordsChanged();
  RefreshDisplay();
  RequestRefreshAllDisplays();
  RelinkOnelinesAfterGridChange();
}

TKySupplementalClassificationStringGrid::TKySupplementalClassificationStringGrid(TKyGenericDataModel* model,
                                                                                 int columnWidth,
                                                                                 TKyStringGridCust* layout)
    : TKyDataModelStringGrid(columnWidth, layout, &TKySupplementalClassification::StaticClass(), nullptr, model) {
  HelpContext = 2601;
}

void TKySupplementalClassificationStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  AddNamed(layout, "SDClassification", 0, std::max(defaultColumnWidth_, 100));
}

void TKySupplementalClassificationStringGrid::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  Show(*this, {"KYS_PMI_Paste", "KYS_PMI_Delete"}, true);
  // A classification stands nowhere on a oneline.
  HidePanToObject = true;
}

}  // namespace ky
