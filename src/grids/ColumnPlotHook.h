// The grids' Plot Columns command: the front end installs the window that plots a grid's
// columns; without one the grid's own DoPlotColumns runs (nothing in the base).
#pragma once

#include <functional>

namespace ky {

class TKyStringGrid;

std::function<void(TKyStringGrid&)>& KyColumnPlotOpener();
// The installed window for the grid, else the grid's own command.
void OpenColumnPlot(TKyStringGrid& grid);

}  // namespace ky
