// The limits tracked along a PV run: generators' var limits, switched shunts' var limits, LTC
// transformers' tap limits, lines' and interfaces' thermal limits, each recorded by the
// devices at every committed transfer level (the levels are the PV run parameters that the
// devices' track fields read).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis/pv/PVCurveCalculator.h"
#include "case/PowerSystem.h"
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

}  // namespace

void TKyPVCurveCalculator::PrepareTrackedLimits() {
  ClearTrackedLimits();
  for (int k = 0; k < 5; ++k) tracked_[static_cast<std::size_t>(k)] = TPVOptions::getPVTrackLimitsFlag(2 * k);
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
    for (TGen* g : case_->Gens()) g->RecordTrackPoint(KyTrackKindPV, true, x);
  if (tracked_[kShunts])
    for (TBus* bus : case_->Buses())
      for (TSwitchedSHunt* s : bus->SwitchedShunts()) s->RecordTrackPoint(KyTrackKindPV, true, x);
  for (TTRLine* b = case_->FirstBranch(); b; b = b->NextBranch()) {
    if (tracked_[kLTCs] && IsLTC(*b)) b->RecordTrackState(KyTrackPV, KyTrackTap, x, true);
    if (tracked_[kLines]) b->RecordTrackState(KyTrackPV, KyTrackLoading, x, true);
  }
  if (tracked_[kInterfaces])
    for (const auto& f : case_->Interfaces()) f->RecordTrackLimitState(KyTrackKindPV, true, x);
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
