#include "grids/forms/BranchGridForms.h"

#include <memory>

#include "grids/BranchGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/KyStringGrid.h"
#include "network/branches/TRLine.h"

namespace ky {

namespace {

std::unique_ptr<TKyStringGrid> MakeBranchGrid(TPowerSystem& ps, TBranchRecList::TKind kind, std::uint8_t type) {
  std::unique_ptr<TKyStringGrid> grid;
  switch (kind) {
    case TBranchRecList::TKind::State:
      grid = std::make_unique<TKyLineStringGrid>(&ps, 75, KyProgramLayout(KyGridBranchEdit));
      break;
    case TBranchRecList::TKind::Input:
      grid = std::make_unique<TKyLineInputStringGrid>(&ps, 75, KyProgramLayout(KyGridBranchRun));
      break;
    case TBranchRecList::TKind::DeviceType:
      grid = std::make_unique<TKySpecificBranchDeviceTypeStringGrid>(&ps, type,
                                                                     KyProgramLayout(KyBranchDeviceTypeGridID(type)));
      break;
  }
  grid->AfterConstruction();
  return grid;
}

QString Caption(TBranchRecList::TKind kind, std::uint8_t type) {
  if (kind == TBranchRecList::TKind::State) return QStringLiteral("Branches State");
  if (kind == TBranchRecList::TKind::Input) return QStringLiteral("Branches Input");
  return QStringLiteral("Branches: ") + QString::fromStdString(BranchDeviceTypeName(type));
}

}  // namespace

TBranchRecList::TBranchRecList(QWidget* owner, TPowerSystem& ps, TKind kind, std::uint8_t deviceType)
    : TKyStringGridContainerForm(owner, MakeBranchGrid(ps, kind, deviceType), Caption(kind, deviceType)) {
  setObjectName(QStringLiteral("BranchRecList"));
}

}  // namespace ky
