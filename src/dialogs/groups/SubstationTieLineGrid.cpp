/*
 * Gives the tie-line grid a default layout of its own for one substation: SetDefaultData resets
 * the layout, adds an unnamed leading column, then the table's columns in display order.
 */
#include "dialogs/groups/SubstationTieLineGrid.h"

#include "grids/CaseGridPS.h"
#include "network/groups/Substation.h"

namespace ky {

TKySubTieLineStringGrid::TKySubTieLineStringGrid(TPowerSystem* ps, TSubstation* substation, TKyStringGridCust* layout,
                                                 int defaultColumnWidth)
    : TKyTieLineStringGrid(ps, &TSubstation::StaticClass(), false, substation, layout, defaultColumnWidth) {}

void TKySubTieLineStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.SetFontStyles(0);
  const int dw = defaultColumnWidth_;
  struct TColumn {
    const char* Variable;
    int Location, Width, Decimals;
  };
  static const TColumn columns[] = {
      {"BusNum", 0, 62, 1},    {"BusName", 0, 62, 1},    {"SubNum", 1, 62, 1},     {"SubName", 1, 62, 1},
      {"AreaName", 1, 0, 1},   {"ZoneName", 1, 0, 1},    {"BusNum", 1, 62, 1},     {"BusName", 1, 62, 1},
      {"LineCircuit", 0, 30, 1}, {"LineMW", 0, 65, 1},   {"LineMVR", 0, 65, 1},    {"LineStatus", 0, 0, 1},
      {"LineLossMW", 0, 0, 2}, {"LineLossMVR", 0, 0, 2}};
  KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  // Width 0 marks a column that takes this grid's default width, 75 unless the constructor was
  // given another. It is filled in here because the static table is shared by all grids of the
  // class.
  for (const TColumn& c : columns) KyAddLayoutColumn(layout, c.Variable, c.Location, c.Width ? c.Width : dw, c.Decimals, 9);
}

}  // namespace ky
