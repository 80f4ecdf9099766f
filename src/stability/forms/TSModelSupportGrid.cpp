/*
 * Lists every model class with its support status, one row per class, in a window opened from a
 * registered display. The grid builds the catalogue once, when it is constructed, and keeps it as
 * its own rows, so refreshing reuses the same objects.
 */
#include "stability/forms/TSModelSupportGrid.h"

#include <QWidget>

#include "case/PowerSystem.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CaseInfoDisplays.h"
#include "grids/forms/KyGridContainerForm.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "stability/records/TSGenericObject.h"

namespace ky {

TTSGenericObjectClassContainerStringGrid::TTSGenericObjectClassContainerStringGrid(TPowerSystem* ps, int columnWidth)
    : TKyElementStringGrid(columnWidth, nullptr, &TTSGenericObjectClassContainer::StaticClass(), ps, nullptr),
      rows_(BuildModelCatalogue(ListTSModelClasses())) {}

// Hands out plain pointers into the grid's own rows, which stay valid only while the grid keeps
// them.
std::vector<TKyObject*> TTSGenericObjectClassContainerStringGrid::Candidates() const {
  std::vector<TKyObject*> rows;
  for (const auto& row : rows_) rows.push_back(row.get());
  return rows;
}

void TTSGenericObjectClassContainerStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {}, defaultColumnWidth_, true);
  // Wide enough for the longest class and type names at the grid's font.
  layout.AddColumn(tsfield::ModelGeneralClass, 0, CheckDefaultFields(), 150, 2, 8);
  layout.AddColumn(tsfield::ObjectType, 0, CheckDefaultFields(), 150, 2, 8);
  // The support field is added once for each of its locations 0 to 3, giving four columns after
  // the two name columns.
  for (int location = 0; location < 4; ++location)
    layout.AddColumn(tsfield::FullSupport, location, CheckDefaultFields(), 80, 2, 8);
}

void TTSGenericObjectClassContainerStringGrid::SetLocalMenuOptions() {
  // The base sets up the menu first; hiding these items before it ran could be undone.
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ShowDialog", "KYS_PMI_DisplayColumnOptions", "KYS_PMI_ContourColumn",
                      "KYS_PMI_PantoObjectonOpenOnelines"},
                     false);
}

void RegisterTSModelSupportStatusDisplay() {
  RegisterCaseInfoDisplay(148, "TSModelSupportStatus", &TTSGenericObjectClassContainer::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto grid = std::make_unique<TTSGenericObjectClassContainerStringGrid>(
                                dynamic_cast<TPowerSystem*>(model));
                            grid->AfterConstruction();
                            // Taken before the grid is moved into the form, because the unique_ptr
                            // is empty afterwards. The form owns the grid from then on, and this
                            // pointer serves only for the first fill.
                            TKyStringGrid* shown = grid.get();
                            auto* form = new TKyStringGridContainerForm(static_cast<QWidget*>(owner), std::move(grid),
                                                                        QStringLiteral("Model Support Status"));
                            shown->RefreshDisplay();
                            return form;
                          });
}

}  // namespace ky
