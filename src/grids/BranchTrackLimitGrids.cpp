// The branch grids of the PV and QV tools (see BranchTrackLimitGrids.h).
#include "grids/BranchTrackLimitGrids.h"

#include "grids/AnalysisElementGrids.h"

#include "grids/CaseGridPS.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/LimitTrack.h"
#include "network/branches/TRLine.h"
#include "objects/FieldTypeTable.h"

namespace ky {

template <class TBase, bool Taps>
bool TKyBranchTrackLimitsGrid<TBase, Taps>::IncludeRecord(TTRLine& branch) const {
  // The base test runs first and short-circuits, so an LTC-only transformer grid refuses other
  // transformers before their tap tracks are queried.
  return TBase::IncludeRecord(branch) &&
         branch.HasTrackStates(pv_ ? KyTrackPV : KyTrackQV, Taps ? KyTrackTap : KyTrackLoading, showChangingOnly_ != 0);
}

template <class TBase, bool Taps>
void TKyBranchTrackLimitsGrid<TBase, Taps>::ApplyLayout(bool fillHeaders) {
  // The matrix is set before the base lays out the columns; both calls must name the same field as
  // SetDefaultData.
  KyApplyTrackMatrix(*this, pv_, KyTrackLimitField(pv_, !Taps));
  TBase::ApplyLayout(fillHeaders);
}

template <class TBase, bool Taps>
void TKyBranchTrackLimitsGrid<TBase, Taps>::SetDefaultData(TKyStringGridCust& layout) {
  this->InitCustDefaults(layout);
  // Only the tap grid (Taps true) also gets the transformer type column (45).
  KyAddTransformerKeyColumns(layout, Taps);
  this->SetMatrixField(true, KyTrackLimitField(pv_, !Taps));
  layout.AddColumn(KyTrackLimitField(pv_, !Taps), 1, TKyStringGridPS::CheckDefaultFields(), this->defaultColumnWidth_, 3, 8);
}

// The member templates are defined only here, so another TBase/Taps pair needs its own
// instantiation or fails to link.
template class TKyBranchTrackLimitsGrid<TKyBasicLineStringGrid, false>;
template class TKyBranchTrackLimitsGrid<TKyXFStringGrid, true>;

}  // namespace ky
