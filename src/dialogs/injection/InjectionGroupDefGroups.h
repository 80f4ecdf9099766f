// The group side of the injection group definitions: the list of the case's groups whose
// current row drives the point grids below it (all points, and the points of each kind),
// and the injection groups as elements that can be a point of another group.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dialogs/injection/InjectionGroupRecordsGrid.h"
#include "dialogs/injection/PartPointGrid.h"
#include "grids/InjectionGroupDefGrids.h"

namespace ky {

// The groups of the case; its point grids show the points of the current row's group (none
// without records; nothing changes while records exist but no row is current).
class TKyDefInjectionGroupStringGrid : public TKyParticipationGroupGrid {
 public:
  using TKyParticipationGroupGrid::TKyParticipationGroupGrid;
  std::vector<TKyPPointGrid*> Details;

  void RefreshData() override;
  // A cell became current (the window's view tells): the point grids follow, the form hears
  // of the change, then the cell's own selection handling runs.
  void SelectCell(int col, int row);
  void UpdateDetail();
};

// The injection groups on the element side (with the option, only those that are a direct
// point of another group); the groups grid lists the groups holding the current one.
using TKyInjectionGroupIGDefStringGrid = TKyIGDefElementGrid<TKyParticipationGroupGrid>;

// The text the point grids of one kind answer a paste that would make points:
// "KYS_Msg_ParticipationPointsCanOnlyBeCreatedBy" around the caption of the all-points tab.
std::u16string KyPointsCreatedOnlyByMessage(std::u16string_view allPointsCaption);

}  // namespace ky
