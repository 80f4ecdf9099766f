// The limits tracked along a PV run: generators' var limits, switched shunts' var limits, LTC
// transformers' tap limits, lines' and interfaces' thermal limits, each recorded by the
// devices at every committed transfer level (the levels are the PV run parameters that the
// devices' track fields read). Each kind may name an advanced filter: only the devices that
// pass it record.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis/pv/PVCurveCalculator.h"
#include "case/PowerSystem.h"
#include "grids/Filter.h"
#include "grids/FilterList.h"
#include "network/LimitTrack.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/interfaces/Interface.h"
#include "options/PVOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

enum { kGens, kShunts, kLTCs, kLines, kInterfaces };

bool IsLTC(const TTRLine& b) { return b.IsTransformer() && std::abs(b.GetXFType()) == 2; }

// The element class each kind's filter is looked up for.
const TKyObjectClass& KindClass(int kind) {
  switch (kind) {
    case kGens: return TGen::StaticClass();
    case kShunts: return TSwitchedSHunt::StaticClass();
    case kInterfaces: return TInterface::StaticClass();
    default: return TTRLine::StaticClass();
  }
}

}  // namespace

bool TKyPVCurveCalculator::PassesTrackFilter(int kind, const TKyObject& element) const {
  const TFilter* filter = trackFilters_[static_cast<std::size_t>(kind)];
  return !filter || filter->MeetsCriteria(element, true);
}

void TKyPVCurveCalculator::PrepareTrackedLimits() {
  ClearTrackedLimits();
  for (int k = 0; k < 5; ++k) {
    const auto i = static_cast<std::size_t>(k);
    tracked_[i] = TPVOptions::getPVTrackLimitsFlag(2 * k);
    // A filter name that names no filter of the kind tracks every element of the kind.
    const std::string name = TPVOptions::getPVTrackLimitsFilter(2 * k + 1);
    trackFilters_[i] = tracked_[i] ? KyFilterList().FindByName(&KindClass(k), name) : nullptr;
  }
  if (tracked_[kGens])
    for (TGen* g : case_->Gens()) g->ResetTrack(KyTrackKindPV);
  if (tracked_[kShunts])
    for (TBus* bus : case_->Buses())
      for (TSwitchedSHunt* s : bus->SwitchedShunts()) s->StartTrack(KyTrackKindPV);
  for (TTRLine* b = case_->FirstBranch(); b; b = b->NextBranch()) {
    if (tracked_[kLTCs] && IsLTC(*b)) b->ClearTrack(KyTrackPV, KyTrackTap);
    if (tracked_[kLines]) b->ClearTrack(KyTrackPV, KyTrackLoading);
  }
  if (tracked_[kInterfaces])
    for (const auto& f : case_->Interfaces()) f->InitTrackLimits(KyTrackKindPV);
}

void TKyPVCurveCalculator::RecordTrackedLimits(float levelMW) {
  if (std::none_of(tracked_.begin(), tracked_.end(), [](bool on) { return on; })) return;
  std::vector<float>& levels = PVRunParameters();
  const float tolerance = Tolerance();
  const auto at = std::lower_bound(levels.begin(), levels.end(), levelMW);
  if ((at != levels.end() && std::fabs(*at - levelMW) < tolerance) ||
      (at != levels.begin() && std::fabs(*(at - 1) - levelMW) < tolerance))
    return;
  levels.insert(at, levelMW);
  const double x = levelMW;
  if (tracked_[kGens])
    for (TGen* g : case_->Gens())
      if (PassesTrackFilter(kGens, *g)) g->RecordTrackPoint(KyTrackKindPV, true, x);
  if (tracked_[kShunts])
    for (TBus* bus : case_->Buses())
      for (TSwitchedSHunt* s : bus->SwitchedShunts())
        if (PassesTrackFilter(kShunts, *s)) s->RecordTrackPoint(KyTrackKindPV, true, x);
  for (TTRLine* b = case_->FirstBranch(); b; b = b->NextBranch()) {
    if (tracked_[kLTCs] && IsLTC(*b) && PassesTrackFilter(kLTCs, *b)) b->RecordTrackState(KyTrackPV, KyTrackTap, x, true);
    if (tracked_[kLines] && PassesTrackFilter(kLines, *b)) b->RecordTrackState(KyTrackPV, KyTrackLoading, x, true);
  }
  if (tracked_[kInterfaces])
    for (const auto& f : case_->Interfaces())
      if (PassesTrackFilter(kInterfaces, *f)) f->RecordTrackLimitState(KyTrackKindPV, true, x);
}

void TKyPVCurveCalculator::ClearTrackedLimits() {
  PVRunParameters().clear();
  if (!case_) return;
  if (tracked_[kGens])
    for (TGen* g : case_->Gens()) g->ClearTrack(KyTrackKindPV);
  if (tracked_[kShunts])
    for (TBus* bus : case_->Buses())
      for (TSwitchedSHunt* s : bus->SwitchedShunts()) s->ClearTrack(KyTrackKindPV);
  for (TTRLine* b = case_->FirstBranch(); b; b = b->NextBranch()) {
    if (tracked_[kLTCs] && IsLTC(*b)) b->ClearTrack(KyTrackPV, KyTrackTap);
    if (tracked_[kLines]) b->ClearTrack(KyTrackPV, KyTrackLoading);
  }
  if (tracked_[kInterfaces])
    for (const auto& f : case_->Interfaces()) f->ClearTrackLimits(KyTrackKindPV);
}

}  // namespace ky
