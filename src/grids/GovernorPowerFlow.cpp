/*
 * Decides which controls of the governor window are enabled, converts the island AGC tolerance
 * between per unit and the display power unit, and sets the default columns of the window's two
 * grids. The tolerance functions are inverses of each other and must keep using the same option
 * index and base. The rest works only on its arguments or the layout it is handed.
 */
#include "grids/GovernorPowerFlow.h"

#include <algorithm>

#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

// With AGC off all three stay false; item 1 enables the tolerance alone.
TGovernorControlStates GovernorControlStates(bool agcEnabled, int item) {
  TGovernorControlStates states;
  states.MakeUpGrid = agcEnabled && item == 2;
  states.Tolerance = agcEnabled && item != KyIslandAGCDisabled;
  states.InjectionGroup = agcEnabled && item == KyIslandAGCInjectionGroup;
  return states;
}

// A stored 0.001 with a display base of 100 is shown as 0.1.
double IslandAGCToleranceShown() {
  return static_cast<double>(TTesSolutionOptions::getConvergenceTol(1)) * GetDisplaySBase();
}

bool SetIslandAGCToleranceShown(double shown, std::string& message) {
  const double base = GetDisplaySBase();
  // Keeps a zero or negative base out of the division; message is left untouched in this case.
  if (!(base > 0)) return false;
  return TTesSolutionOptions::setConvergenceTol(1, static_cast<long double>(shown / base), message);
}

// The name must match exactly; items other than the injection group pass through unchanged.
int GovernorShownItem(int item, const std::vector<std::string>& groupNames, const std::string& groupName) {
  if (item == KyIslandAGCInjectionGroup &&
      std::find(groupNames.begin(), groupNames.end(), groupName) == groupNames.end())
    return 1;
  return item;
}

void TGovernorPowerFlowGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, 80, 0, 5},
                       {"BusName", 0, 80, 2, 8},
                       {"BusNomVolt", 0, 50, 2, 5},
                       {"GenID", 0, 30, 4, 8},
                       {"GenUseLDCRCC", 0, 60, 5, 8},
                       {"GenXLDCRCC", 0, 60, 5, 8},
                       {"GenStatus", 0, 60, 2, 8},
                       {"GenAVRAble", 0, 40, 2, 8},
                       {"GenAGCAble", 0, 80, 2, 8},
                       {"GenParFac", 0, 80, 3, 8}},
                      80, true);
}

void TAreaCTGMakeUpGenGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"AreaNum", 0, 80}, {"AreaName", 0, 80}, {"CTGMakeUpGen", 0, 120}}, 80, true);
  layout.SetFrozenColumns(3);
}

void TAreaCTGMakeUpGenGrid::SetLocalMenuOptions() {
  TKyAreaStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ShowDialog", "KYS_PMI_DisplayColumnOptions"}, false);
}

}  // namespace ky
