// The limits a PV or QV run tracks (see TrackedLimits.h).
#include "analysis/pv/TrackedLimits.h"

#include <algorithm>
#include <cstdlib>

#include "case/PowerSystem.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "network/LimitTrack.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/interfaces/Interface.h"

namespace ky {

const TKyObjectClass& TTrackedLimits::KindClass(int kind) {
  switch (kind) {
    case Gens: return TGen::StaticClass();
    case Shunts: return TSwitchedSHunt::StaticClass();
    case Interfaces: return TInterface::StaticClass();
    default: return TTRLine::StaticClass();
  }
}

bool TTrackedLimits::IsLTC(const TTRLine& branch) {
  // The sign of the type is ignored, so both 2 and -2 count.
  return branch.IsTransformer() && std::abs(branch.GetXFType()) == 2;
}

void TTrackedLimits::Prepare(TPowerSystem& ps, const std::array<bool, 5>& on,
                             const std::array<std::string, 5>& filterNames) {
  on_ = on;
  // Filters are looked up once here and kept as plain pointers, so they must stay alive until the
  // last Record of the run. Kinds switched off get null.
  for (std::size_t k = 0; k < on_.size(); ++k)
    filters_[k] = on_[k] ? KyFilterList().FindByName(&KindClass(static_cast<int>(k)), filterNames[k]) : nullptr;
  const int branchKind = runKind_ == KyTrackKindPV ? KyTrackPV : KyTrackQV;
  if (on_[Gens])
    for (TGen* g : ps.Gens()) g->ResetTrack(runKind_);
  if (on_[Shunts])
    for (TBus* bus : ps.Buses())
      for (TSwitchedSHunt* s : bus->SwitchedShunts()) s->StartTrack(runKind_);
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    // Tap and loading are separate tracks of the same branch, so an LTC transformer can take part
    // in both kinds; hence two tests and no else.
    if (on_[LTCs] && IsLTC(*b)) b->ClearTrack(branchKind, KyTrackTap);
    if (on_[Lines]) b->ClearTrack(branchKind, KyTrackLoading);
  }
  if (on_[Interfaces])
    for (const auto& f : ps.Interfaces()) f->InitTrackLimits(runKind_);
}

bool TTrackedLimits::Any() const { return std::any_of(on_.begin(), on_.end(), [](bool on) { return on; }); }

bool TTrackedLimits::Passes(TKind kind, const TKyObject& element) const {
  const TFilter* filter = filters_[kind];
  // No filter, whether none was named or the name was not found, lets each element of the kind
  // through.
  return !filter || filter->MeetsCriteria(element, true);
}

void TTrackedLimits::Record(TPowerSystem& ps, double x, const TGen* skip) const {
  // Only a PV run asks the devices to keep their points in order of x; a QV run passes false.
  const bool ordered = runKind_ == KyTrackKindPV;
  const int branchKind = ordered ? KyTrackPV : KyTrackQV;
  if (on_[Gens])
    for (TGen* g : ps.Gens())
      if (g != skip && Passes(Gens, *g)) g->RecordTrackPoint(runKind_, ordered, x);
  if (on_[Shunts])
    for (TBus* bus : ps.Buses())
      for (TSwitchedSHunt* s : bus->SwitchedShunts())
        if (Passes(Shunts, *s)) s->RecordTrackPoint(runKind_, ordered, x);
  // Elements are read in their present state, so this belongs after the case has been solved at x.
  // An element that fails its filter records nothing for this x.
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (on_[LTCs] && IsLTC(*b) && Passes(LTCs, *b)) b->RecordTrackState(branchKind, KyTrackTap, x, ordered);
    if (on_[Lines] && Passes(Lines, *b)) b->RecordTrackState(branchKind, KyTrackLoading, x, ordered);
  }
  if (on_[Interfaces])
    for (const auto& f : ps.Interfaces())
      if (Passes(Interfaces, *f)) f->RecordTrackLimitState(runKind_, ordered, x);
}

// Works with the switches of the last Prepare. That is why the PV run clears before it prepares
// again: after a kind has been switched off, its old track would no longer be reached.
void TTrackedLimits::Clear(TPowerSystem& ps) const {
  const int branchKind = runKind_ == KyTrackKindPV ? KyTrackPV : KyTrackQV;
  if (on_[Gens])
    for (TGen* g : ps.Gens()) g->ClearTrack(runKind_);
  if (on_[Shunts])
    for (TBus* bus : ps.Buses())
      for (TSwitchedSHunt* s : bus->SwitchedShunts()) s->ClearTrack(runKind_);
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (on_[LTCs] && IsLTC(*b)) b->ClearTrack(branchKind, KyTrackTap);
    if (on_[Lines]) b->ClearTrack(branchKind, KyTrackLoading);
  }
  if (on_[Interfaces])
    for (const auto& f : ps.Interfaces()) f->ClearTrackLimits(runKind_);
}

}  // namespace ky
