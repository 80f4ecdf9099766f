// The branch grids of the PV and QV tools (see BranchTrackLimitGrids.h).
#include "grids/BranchTrackLimitGrids.h"

#include "grids/CaseGridPS.h"
#include "grids/KyStringGridCust.h"
#include "network/LimitTrack.h"
#include "network/branches/TRLine.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

// The track fields: tap states (PVTrackLimits, QVTrackLimits) or thermal states
// (PVTrackLimits2, QVTrackLimits2).
std::uint16_t TrackField(bool pv, bool taps) {
  static const std::uint16_t fields[2][2] = {
      {FindFieldTypeByVariableName("QVTrackLimits2").value_or(0), FindFieldTypeByVariableName("QVTrackLimits").value_or(0)},
      {FindFieldTypeByVariableName("PVTrackLimits2").value_or(0), FindFieldTypeByVariableName("PVTrackLimits").value_or(0)}};
  return fields[pv ? 1 : 0][taps ? 1 : 0];
}

std::size_t RunPoints(bool pv) { return pv ? PVRunParameters().size() : QVRunParameters().size(); }

bool HasTrack(const TTRLine& branch, bool pv, bool taps, bool changingOnly) {
  return branch.HasTrackStates(pv ? KyTrackPV : KyTrackQV, taps ? KyTrackTap : KyTrackLoading, changingOnly);
}

// One matrix column per point of the run; none before a run.
void ApplyTrackMatrix(TKyStringGrid& grid, bool pv, bool taps) {
  const std::size_t points = RunPoints(pv);
  if (points == 0) {
    grid.SetLvMatrixCols(0);
    return;
  }
  grid.SetMatrixField(true, TrackField(pv, taps));
  grid.SetLvMatrixCols(static_cast<int>(points));
}

}  // namespace

TKyBranchTrackLimitsGrid::TKyBranchTrackLimitsGrid(TPowerSystem* ps, bool pv, TKyStringGridCust* layout,
                                                   int defaultColumnWidth)
    : TKyBasicLineStringGrid(ps, defaultColumnWidth, layout), pv_(pv) {}

bool TKyBranchTrackLimitsGrid::IncludeRecord(TTRLine& branch) const {
  return HasTrack(branch, pv_, false, showChangingOnly_ != 0);
}

void TKyBranchTrackLimitsGrid::ApplyLayout(bool fillHeaders) {
  ApplyTrackMatrix(*this, pv_, false);
  TKyBasicLineStringGrid::ApplyLayout(fillHeaders);
}

void TKyBranchTrackLimitsGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  for (int end = 0; end <= 1; ++end) {
    KyAddLayoutColumn(layout, "BusNum", end, 65, 1, 9);
    KyAddLayoutColumn(layout, "BusName", end, 70, 1, 9);
  }
  KyAddLayoutColumn(layout, "LineCircuit", 0, 40, 1, 9);
  SetMatrixField(true, TrackField(pv_, false));
  layout.AddColumn(TrackField(pv_, false), 1, CheckDefaultFields(), defaultColumnWidth_, 3, 8);
}

TKyXFTrackLimitsGrid::TKyXFTrackLimitsGrid(TPowerSystem* ps, bool pv, TKyStringGridCust* layout,
                                           int defaultColumnWidth)
    : TKyXFStringGrid(ps, false, true, layout, defaultColumnWidth), pv_(pv) {}

bool TKyXFTrackLimitsGrid::IncludeRecord(TTRLine& branch) const {
  return TKyXFStringGrid::IncludeRecord(branch) && HasTrack(branch, pv_, true, showChangingOnly_ != 0);
}

void TKyXFTrackLimitsGrid::ApplyLayout(bool fillHeaders) {
  ApplyTrackMatrix(*this, pv_, true);
  TKyXFStringGrid::ApplyLayout(fillHeaders);
}

void TKyXFTrackLimitsGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  for (int end = 0; end <= 1; ++end) {
    KyAddLayoutColumn(layout, "BusNum", end, 65, 1, 9);
    KyAddLayoutColumn(layout, "BusName", end, 70, 1, 9);
  }
  KyAddLayoutColumn(layout, "LineCircuit", 0, 40, 1, 9);
  KyAddLayoutColumn(layout, "LineXFType", 0, 45, 1, 9);
  SetMatrixField(true, TrackField(pv_, true));
  layout.AddColumn(TrackField(pv_, true), 1, CheckDefaultFields(), defaultColumnWidth_, 3, 8);
}

}  // namespace ky
