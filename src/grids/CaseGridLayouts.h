// The saved layouts of the case information grids: their grid ids and names (the names of
// the DataGrid objects in auxiliary files), made once at start-up, and the program's layout
// of a grid id for the windows that show the grids. The default columns of each layout are
// set by its grid (SetDefaultData), which reads the layout's id.
#pragma once

#include <initializer_list>
#include <string_view>

namespace ky {

class TKyObjectClass;
class TKyStringGridCust;

// One default column: the field's variable name and location, width (KyDefaultWidth: the
// grid's default column width), decimals and digits; AC-only columns are left out while the
// case uses the DC approximation.
inline constexpr int KyDefaultWidth = -1;
struct TKyDefaultColumn {
  std::string_view Variable;
  int Location = 0;
  int Width = KyDefaultWidth;
  int Decimals = 2;
  int Digits = 8;
  bool ACOnly = false;
};
// Appends the fixed first column (when asked) and the columns, none checked against the
// record class.
void KyAddDefaultColumns(TKyStringGridCust& layout, std::initializer_list<TKyDefaultColumn> columns,
                         int defaultWidth, bool fixedFirst = false);

inline constexpr int KyGridBus = 2;
inline constexpr int KyGridArea = 4;
inline constexpr int KyGridZone = 5;
inline constexpr int KyGridSuperArea = 16;
inline constexpr int KyGridTransformerCorrection = 17;
inline constexpr int KyGridOwner = 54;
inline constexpr int KyGridBusHub = 333;
inline constexpr int KyGridInjectionGroup = 52;
inline constexpr int KyGridPartPoint = 53;
inline constexpr int KyGridPartPointGen = 262;
inline constexpr int KyGridPartPointLoad = 263;
inline constexpr int KyGridPartPointShunt = 272;
inline constexpr int KyGridPartPointInjectionGroup = 273;
inline constexpr int KyGridSubstation = 96;
inline constexpr int KyGridThreeWindingTransformer = 112;
inline constexpr int KyGridAreaTransactions = 213;
inline constexpr int KyGridAllAreaTransactions = 214;
inline constexpr int KyGridOwnerFilter = 233;
inline constexpr int KyGridAllGenVarLims = 357;
inline constexpr int KyGridAreaFilter = 407;
inline constexpr int KyGridZoneFilter = 408;
inline constexpr int KyGridLoad = 3;
inline constexpr int KyGridGen = 6;
inline constexpr int KyGridShunt = 8;
inline constexpr int KyGridDCLine = 13;
inline constexpr int KyGridContingencyViolation = 39;
inline constexpr int KyGridPowerFlowList = 67;
inline constexpr int KyGridBusShortestPath = 74;
inline constexpr int KyGridEquivBus = 77;
inline constexpr int KyGridScaleBus = 83;
inline constexpr int KyGridSelect = 105;
inline constexpr int KyGridQVBus = 110;
inline constexpr int KyGridMultiTermDC = 120;
inline constexpr int KyGridSingleSelection = 151;
inline constexpr int KyGridTimeDomainBus = 179;
inline constexpr int KyGridTimeDomainGen = 180;
inline constexpr int KyGridLoadLinearBenefit = 195;
inline constexpr int KyGridFacilityBus = 196;
inline constexpr int KyGridBusDCLossMult = 211;
inline constexpr int KyGridBusGroupBus = 234;
inline constexpr int KyGridBusGroupGen = 235;
inline constexpr int KyGridBusGroupLoad = 236;
inline constexpr int KyGridBusGroupShunt = 237;
inline constexpr int KyGridIslandBus = 238;
inline constexpr int KyGridIslandGen = 239;
inline constexpr int KyGridIslandLoad = 240;
inline constexpr int KyGridIslandShunt = 241;
inline constexpr int KyGridGEMotor = 337;
inline constexpr int KyGridAllMTDCBuses = 352;
inline constexpr int KyGridAllMTDCConverters = 353;
inline constexpr int KyGridAllMTDCLines = 354;
inline constexpr int KyGridFaultGenInput = 390;
inline constexpr int KyGridFaultGenOutput = 391;
inline constexpr int KyGridFaultBusInput = 392;
inline constexpr int KyGridFaultBusOutput = 393;
inline constexpr int KyGridFaultLoadOutput = 394;
inline constexpr int KyGridFaultShuntInput = 397;
inline constexpr int KyGridFaultShuntOutput = 398;

// Makes the layouts of the case information grids (once; nothing without a layout factory).
void RegisterCaseGridLayouts();

// The program's layout of a grid id; null when it is not made.
TKyStringGridCust* KyProgramLayout(int gridID);

// An explorer node without a record window of its own lists its records in a generic grid.
// Each such node is a grid type of its own: its layout (grid id KyListingGridIDBase + the
// node's id) is made on first use, so that grids of one record class never share columns.
inline constexpr int KyListingGridIDBase = 1000;
TKyStringGridCust* KyListingLayout(int nodeID, const TKyObjectClass* recordClass);

}  // namespace ky
