/*
 * Builds the window listing a case's multi-section lines and registers it as a case information
 * display. The display factory checks that the model is a power system, and the window's
 * constructor then creates the grid and hands its ownership to the base form.
 */
#include "dialogs/mslines/forms/MSLineRecList.h"

#include <memory>

#include "case/PowerSystem.h"
#include "dialogs/mslines/MSLineRecordsGrid.h"
#include "grids/CaseGridLayouts.h"
#include "grids/CaseInfoDisplays.h"
#include "network/branches/MSLine.h"

namespace ky {

namespace {

std::unique_ptr<TKyStringGrid> MakeGrid(TPowerSystem& ps) {
  auto grid = std::make_unique<TKyMSLineStringGrid>(&ps, 85, KyProgramLayout(KyGridMSLine));
  // Called by hand once the object is complete, before the form receives the grid.
  grid->AfterConstruction();
  return grid;
}

}  // namespace

TMSLineRecList::TMSLineRecList(QWidget* owner, TPowerSystem& ps)
    : TKyStringGridContainerForm(owner, MakeGrid(ps), QStringLiteral("Multi-Section Lines")) {
  setObjectName(QStringLiteral("MSLineRecList"));
}

// The unchecked cast holds because the constructor passes the form no other grid than the one from
// MakeGrid.
TKyMSLineStringGrid& TMSLineRecList::LineGrid() const { return static_cast<TKyMSLineStringGrid&>(Grid()); }

void RegisterMSLineRecList() {
  RegisterCaseInfoDisplay(37, "MSLine", &TMSLine::StaticClass(),
                          [](void* owner, TKyGenericDataModel* model, void*, TGUINodeObject*) -> void* {
                            auto* ps = dynamic_cast<TPowerSystem*>(model);
                            return ps ? new TMSLineRecList(static_cast<QWidget*>(owner), *ps) : nullptr;
                          });
}

}  // namespace ky
