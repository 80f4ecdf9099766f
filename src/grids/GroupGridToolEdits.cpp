// The area, zone and super area grids inside the equivalencing, scaling and DC loss forms:
// what an edit of the form's column does to the buses and the other groups.
#include <optional>
#include <string_view>

#include "case/PowerSystem.h"
#include "grids/GroupGrids.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "objects/GridLayoutContainer.h"

namespace ky {

namespace {

// A variable name missing from the field table counts as not shown.
bool ColumnShows(const TKyStringGrid& grid, int col, std::string_view variable) {
  const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(variable);
  return field && grid.FieldTypeOfColumn(col) == *field;
}

// A grid without a layout gives an empty name, which matches none of the form layouts compared
// below.
std::string_view LayoutName(TKyStringGrid& grid) {
  const TKyStringGridCust* layout = grid.Layout();
  return layout ? std::string_view(layout->LayoutName()) : std::string_view();
}

void RefreshAllGridForms() {
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
}

// The group flag (0 equivalencing, 1 scale) of every area or zone from its buses.
template <class TList>
void DeriveFromBuses(const TList& groups, int which) {
  for (auto* group : groups)
    if (group) group->UpdateFlagFromBuses(which);
}

// Takes its result from the areas, so their scale flags must be up to date before this is called.
void DeriveSuperAreaScales(TPowerSystem& ps) {
  for (int i = 0; i < ps.SuperAreaCount(); ++i)
    if (TSuperArea* superArea = ps.GetSuperArea(i)) superArea->UpdateScaleFromAreas();
}

}  // namespace

// Carries the edited value of one group down to its buses. Both the layout and the column must
// match, so editing the same column in another layout does not reach the buses from here.
void TKyBusGroupStringGrid::FieldChanged(int col, int /*row*/, TKyObject* record) {
  auto* group = dynamic_cast<TBusGroup*>(record);
  if (!group) return;
  const std::string_view layout = LayoutName(*this);
  if (layout == (zone_ ? "ScaleZone" : "ScaleArea") && ColumnShows(*this, col, "BGScale")) {
    group->PushScaleToBuses();
  } else if (layout == (zone_ ? "ZoneDCLossMult" : "AreaDCLossMult") && ColumnShows(*this, col, "DCLossMultiplier")) {
    group->PushDCLossMultiplierToBuses();
  } else if (layout == (zone_ ? "EquivZone" : "EquivArea") && ColumnShows(*this, col, "BGEquiv")) {
    // Equivalencing is not pushed to the buses here; the form does what it needs through this
    // callback, if one is set.
    if (EquivGroupChanged) EquivGroupChanged(*group);
  }
}

// Buses belong to an area and a zone at once, so an edit in one grouping can outdate the flags of
// the other. Scaling a zone, for example, changes buses of several areas, whose flags are then
// derived anew; an edit in the area grid does the same for the zones.
void TKyBusGroupStringGrid::CellEdited(int col, int row) {
  TKyElementStringGrid::CellEdited(col, row);
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  const std::string_view layout = LayoutName(*this);
  if (layout == (zone_ ? "EquivZone" : "EquivArea") && ColumnShows(*this, col, "BGEquiv")) {
    if (zone_)
      DeriveFromBuses(ps->Areas(), 0);
    else
      DeriveFromBuses(ps->Zones(), 0);
  } else if (layout == (zone_ ? "ScaleZone" : "ScaleArea") && ColumnShows(*this, col, "BGScale")) {
    if (zone_)
      DeriveFromBuses(ps->Areas(), 1);
    else
      DeriveFromBuses(ps->Zones(), 1);
    // Comes after the areas have been derived, since super areas follow from them.
    DeriveSuperAreaScales(*ps);
    if (ScaleTotalsChanged) ScaleTotalsChanged();
  } else if (layout == (zone_ ? "ZoneDCLossMult" : "AreaDCLossMult") && ColumnShows(*this, col, "DCLossMultiplier")) {
    if (DCLossChanged) DCLossChanged();
  }
  // Tested apart from the layouts above: these columns call for a refresh in whatever layout they
  // appear.
  if (ColumnShows(*this, col, "BGDisplayFilter"))
    RequestRefreshAllDisplays();
  else if (ColumnShows(*this, col, "BGEquiv") || ColumnShows(*this, col, "BGScale"))
    RefreshAllGridForms();
}

// Passes the scale down two levels, from super area to areas to buses. Each area is set first
// because it pushes its own flag.
void TKySuperAreaStringGrid::FieldChanged(int col, int /*row*/, TKyObject* record) {
  auto* superArea = dynamic_cast<TSuperArea*>(record);
  if (!superArea || LayoutName(*this) != "ScaleSuperArea" || !ColumnShows(*this, col, "SAScale")) return;
  for (TArea* area : superArea->Areas()) {
    if (!area) continue;
    area->SetScale(superArea->GetScale());
    area->PushScaleToBuses();
  }
}

void TKySuperAreaStringGrid::CellEdited(int col, int row) {
  TKyElementStringGrid::CellEdited(col, row);
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !ColumnShows(*this, col, "SAScale")) return;
  if (LayoutName(*this) == "ScaleSuperArea") {
    // Only the zones need deriving: FieldChanged sets the areas directly.
    DeriveFromBuses(ps->Zones(), 1);
    if (ScaleTotalsChanged) ScaleTotalsChanged();
  }
  // Reached for any layout that shows the column, not just the scaling form's.
  RefreshAllGridForms();
}

}  // namespace ky
