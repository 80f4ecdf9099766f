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

}  // namespace

template <class TBase, bool Taps>
bool TKyBranchTrackLimitsGrid<TBase, Taps>::IncludeRecord(TTRLine& branch) const {
  return TBase::IncludeRecord(branch) &&
         branch.HasTrackStates(pv_ ? KyTrackPV : KyTrackQV, Taps ? KyTrackTap : KyTrackLoading, showChangingOnly_ != 0);
}

template <class TBase, bool Taps>
void TKyBranchTrackLimitsGrid<TBase, Taps>::ApplyLayout(bool fillHeaders) {
  // One matrix column per point of the run; none before a run.
  const std::size_t points = pv_ ? PVRunParameters().size() : QVRunParameters().size();
  if (points == 0) {
    this->SetLvMatrixCols(0);
  } else {
    this->SetMatrixField(true, TrackField(pv_, Taps));
    this->SetLvMatrixCols(static_cast<int>(points));
  }
  TBase::ApplyLayout(fillHeaders);
}

template <class TBase, bool Taps>
void TKyBranchTrackLimitsGrid<TBase, Taps>::SetDefaultData(TKyStringGridCust& layout) {
  this->InitCustDefaults(layout);
  KyAddTransformerKeyColumns(layout, Taps);
  this->SetMatrixField(true, TrackField(pv_, Taps));
  layout.AddColumn(TrackField(pv_, Taps), 1, TKyStringGridPS::CheckDefaultFields(), this->defaultColumnWidth_, 3, 8);
}

template class TKyBranchTrackLimitsGrid<TKyBasicLineStringGrid, false>;
template class TKyBranchTrackLimitsGrid<TKyXFStringGrid, true>;

}  // namespace ky
