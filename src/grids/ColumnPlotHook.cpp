// The grids' Plot Columns command (see ColumnPlotHook.h).
#include "grids/ColumnPlotHook.h"

#include "grids/stringgrid/KyStringGrid.h"

namespace ky {

std::function<void(TKyStringGrid&)>& KyColumnPlotOpener() {
  static std::function<void(TKyStringGrid&)> opener;
  return opener;
}

void OpenColumnPlot(TKyStringGrid& grid) {
  if (const auto& opener = KyColumnPlotOpener())
    opener(grid);
  else
    grid.DoPlotColumns();
}

}  // namespace ky
