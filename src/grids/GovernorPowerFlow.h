// The rules of the governor power flow window: island-based automatic generation control
// (which generators or which injection group pick up an island's imbalance), its tolerance
// shown in the display power unit, and the two grids the window shows.
#pragma once

#include <string>
#include <vector>

#include "grids/AnalysisElementGrids.h"
#include "grids/GroupGrids.h"
#include "network/groups/Island.h"

namespace ky {

// Island-based AGC choices (the solution option's values).
inline constexpr int KyIslandAGCDisabled = 0;

// Which controls of the window are enabled for AGC on or off and the chosen item.
struct TGovernorControlStates {
  bool MakeUpGrid = false;      // the area make-up power grid (item 2)
  bool Tolerance = false;       // any item but 0
  bool InjectionGroup = false;  // item 3: the group name and the load Mvar choices
};
TGovernorControlStates GovernorControlStates(bool agcEnabled, int item);

// The island AGC tolerance (kept per unit of the system base) in the display power unit, and
// set from it; false with the reason when the option refuses the value.
double IslandAGCToleranceShown();
bool SetIslandAGCToleranceShown(double shown, std::string& message);

// The item the window shows for the option: the injection-group item falls back to item 1
// when the group it names is not among the case's groups.
int GovernorShownItem(int item, const std::vector<std::string>& groupNames, const std::string& groupName);

// The generators with their compensation, AGC and participation settings.
class TGovernorPowerFlowGrid : public TCTGGenLDCRCCGrid {
 public:
  explicit TGovernorPowerFlowGrid(TPowerSystem* ps) : TCTGGenLDCRCCGrid(ps) {}
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// The areas with their contingency make-up power.
class TAreaCTGMakeUpGenGrid : public TKyAreaStringGrid {
 public:
  explicit TAreaCTGMakeUpGenGrid(TPowerSystem* ps) : TKyAreaStringGrid(ps, 80) {}
  void SetDefaultData(TKyStringGridCust& layout) override;
  // Hides Show Dialog and Display/Column Options.
  void SetLocalMenuOptions() override;
  // Every cell is read-only unless the contingency make-up rule (0 the areas' factors, 1
  // the generators of the whole case, 2 as the power flow) takes the areas' factors.
  void FollowMakeUpRule(int useAreaPartsMakeUpPower) { ReadOnly = useAreaPartsMakeUpPower != 0; }
  bool ReadOnly = false;
  int CanEditCells() const override { return ReadOnly ? 0 : TKyAreaStringGrid::CanEditCells(); }
};

}  // namespace ky
