// The curve grids on screen: a table widget shows and returns the cells of a TCurveCells.
#pragma once

#include "dialogs/generators/CurveGrids.h"

class QTableWidget;

namespace ky {

// The bid grid: row 0 is the header row, one point per row below.
void ShowCurveCells(QTableWidget& table, const TCurveCells& cells);
TCurveCells CurveCellsOf(const QTableWidget& table);

// Enabled grids take the window colour, disabled ones the button face.
void SetCurveGridEnabled(bool enabled, QTableWidget& table);

}  // namespace ky
