// The grid of what the contingencies' actions did (see CTGGrids.h).
#include "analysis/contingency/CTGGrids.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGApply.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"

namespace ky {

// A null layout is not handled here but passed on to the base class, as is the record class that
// the rows must have.
TKyWhatOccurredDuringCTGRecStringGrid::TKyWhatOccurredDuringCTGRecStringGrid(TPowerSystem* ps,
                                                                             TKyStringGridCust* layout)
    : TKyStringGridPS(75, layout, &TWhatOccurredDuringCTGRec::StaticClass(), ps) {
  SetDataModel(ps);
}

void TKyWhatOccurredDuringCTGRecStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // CTGWhatOccurred appears twice on purpose: location 1 comes before location 0, and the location
  // is what tells the two columns apart.
  KyAddDefaultColumns(layout,
                      {{"CTGLabel", 0, 100},
                       {"CTGSkip", 0, 50},
                       {"WhoAmI", 0, 200},
                       {"FilterName", 0, 80},
                       {"ActionStatus", 0, 50},
                       {"Comment", 0, 150},
                       {"CTGWhatOccurred", 1, 140},
                       {"CTGWhatOccurred", 0, 300}},
                      defaultColumnWidth_, true);
}

// The base class sets its options first, so that its choices cannot bring back the three items
// hidden here: these rows are not inserted, deleted or opened from the menu.
void TKyWhatOccurredDuringCTGRecStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_ShowDialog", "KYS_PMI_Delete"}, false);
}

}  // namespace ky
