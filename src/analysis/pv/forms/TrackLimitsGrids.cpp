// The tracked-limit grids of the PV and QV tools (see TrackLimitsGrids.h).
#include "analysis/pv/forms/TrackLimitsGrids.h"

#include "analysis/pv/TrackedLimits.h"
#include "case/PowerSystem.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/LimitTrack.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/interfaces/Interface.h"

namespace ky {

TKyTrackLimitsGrid::TKyTrackLimitsGrid(TPowerSystem* ps, int kind, bool pv)
    : TKyStringGridPS(75, nullptr, &TTrackedLimits::KindClass(kind), ps), kind_(kind), pv_(pv) {}

std::uint16_t TKyTrackLimitsGrid::StateField() const {
  // Branches and interfaces keep their thermal states in the second track field.
  const bool thermal = kind_ == KyTrackGridLines || kind_ == KyTrackGridInterfaces;
  if (pv_) return thermal ? 1625 : 1617;
  return thermal ? 1626 : 1618;
}

// Rebuilds the layout from its defaults: a leading column, the columns that identify the device,
// then one state column per point. Branch kinds repeat their two identifying fields for both ends,
// locations 0 and 1.
void TKyTrackLimitsGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 40, 0, 0);
  if (kind_ == KyTrackGridInterfaces) {
    layout.AddColumn(183, 0, false, 150, 0, 8);
  } else if (kind_ == KyTrackGridLTCs || kind_ == KyTrackGridLines) {
    for (int end = 0; end < 2; ++end) {
      layout.AddColumn(1, end, false, 60, 0, 8);
      layout.AddColumn(2, end, false, 80, 0, 8);
    }
  } else {
    layout.AddColumn(1, 0, false, 60, 0, 8);
    layout.AddColumn(2, 0, false, 80, 0, 8);
  }
  const int points = static_cast<int>(pv_ ? PVRunParameters().size() : QVRunParameters().size());
  // Locations of the state columns count from 1, so a run with 12 points gives locations 1 to 12,
  // and no run gives no state column.
  for (int location = 1; location <= points; ++location) layout.AddColumn(StateField(), location, false, 80, 2, 8);
}

void TKyTrackLimitsGrid::RefreshData() {
  const int points = static_cast<int>(pv_ ? PVRunParameters().size() : QVRunParameters().size());
  // The columns are rebuilt when the number of points differs from the one they were made for;
  // otherwise the layout is left as it is. The count starts at -1, so the first refresh with a
  // layout builds them even for zero points.
  if (points != columnsFor_ && Layout()) {
    columnsFor_ = points;
    TKyStringGridCust& layout = *Layout();
    SetDefaultData(layout);
    ApplyLayout(true);
  }
  TKyStringGridPS::RefreshData();
}

// Collects the devices to show by walking the case for the grid's kind. A device needs a recorded
// track, with a change in it when the switch asks for that, and must then pass the filter if one
// was found.
std::vector<TKyObject*> TKyTrackLimitsGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return records;
  const TFilter* filter =
      filterName_.empty() ? nullptr : KyFilterList().FindByName(&TTrackedLimits::KindClass(kind_), filterName_);
  const auto take = [&](TKyObject* o, bool tracked) {
    if (tracked && (!filter || filter->MeetsCriteria(*o, true))) records.push_back(o);
  };
  const int kind = pv_ ? KyTrackKindPV : KyTrackKindQV;
  switch (kind_) {
    case KyTrackGridGens:
      for (TGen* g : ps->Gens()) take(g, g->TrackHasPoints(kind, onlyChanging_));
      break;
    case KyTrackGridShunts:
      for (TBus* bus : ps->Buses())
        for (TSwitchedSHunt* s : bus->SwitchedShunts()) take(s, s->HasTrack(kind, onlyChanging_));
      break;
    case KyTrackGridLTCs:
    case KyTrackGridLines: {
      // Branch tracks are asked for by run and by state, with constants of their own, while the
      // other devices take the kind constant above. The line grid considers all branches, LTC
      // transformers included; the LTC grid keeps to those IsLTC accepts.
      const int branchKind = pv_ ? KyTrackPV : KyTrackQV;
      const int state = kind_ == KyTrackGridLTCs ? KyTrackTap : KyTrackLoading;
      for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch())
        if (kind_ == KyTrackGridLines || TTrackedLimits::IsLTC(*b))
          take(b, b->HasTrackStates(branchKind, state, onlyChanging_));
      break;
    }
    default:
      for (const auto& f : ps->Interfaces()) {
        // An interface may have no track at all, hence the null test before its points are asked
        // for.
        const TLimitTrack* track = f->GetTrackLimitStates(kind);
        take(f.get(), track && track->HasPoints(onlyChanging_));
      }
      break;
  }
  return records;
}

}  // namespace ky
