/*
 * Finds transformers that run in parallel between the same two primary terminals and handles them
 * as one group. The constructor files each qualifying branch under the table index of its
 * lower-numbered terminal, sorted by the number of the other end, so that parallel ones lie side
 * by side. A caller resets the cursor, then calls NextParallelGroup until the group comes back
 * empty. The item, tap range and averaging methods work on the group found last.
 */
#include "powerflow/ParallelTransformers.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/IndexCast.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"

namespace ky {

namespace {

// The primary terminal with the lower and the higher number.
TBus* NearEnd(const TTRLine* b) {
  // Going by number instead of direction puts a branch from 5 to 9 and one from 9 to 5 in the same
  // list, that of bus 5.
  TBus* f = b->GetFromPrimaryBus();
  TBus* t = b->GetToPrimaryBus();
  return f->GetBusNum() <= t->GetBusNum() ? f : t;
}
// Uses the same comparison as NearEnd with the results swapped, so the two return opposite
// terminals even when the numbers are equal.
TBus* FarEnd(const TTRLine* b) {
  TBus* f = b->GetFromPrimaryBus();
  TBus* t = b->GetToPrimaryBus();
  return f->GetBusNum() <= t->GetBusNum() ? t : f;
}

}  // namespace

TZBRBusConnection::TZBRBusConnection(TPowerSystem& ps, bool phaseShifterMode)
    : TZBRBusConnection(ps, phaseShifterMode, ps.TransformersInListOrder()) {}

// Slot 0 stays unused, as table indexes start at 1. The lists are filled only here, so a later
// change of bus order or control settings does not reach them.
TZBRBusConnection::TZBRBusConnection(TPowerSystem& ps, bool phaseShifterMode,
                                     const std::vector<TTRLine*>& transformers)
    : ps_(ps), lists_(U(ps.BusCount()) + 1) {
  for (TTRLine* b : transformers) {
    TXFormer* xf = b->XFData();
    if (!xf || !b->GetFromBus() || !b->GetToBus()) continue;
    if (phaseShifterMode) {
      const TArea* area = b->GetFromBus()->GetArea();
      if (b->GetXFType() != KyXFTypePhase || !area || area->GetAutoXF() == 0 || !b->IsEnergized() ||
          xf->GetXFAuto() != KyXFAutoOPF)
        continue;
    } else if (b->GetXFType() != KyXFTypeLTC || !xf->CheckAutoControl(true)) {
      continue;
    }
    const int position = NearEnd(b)->GetTableIndex();
    if (position < 1 || position > ps.BusCount()) continue;
    std::vector<TTRLine*>& list = lists_[U(position)];
    const int far = FarEnd(b)->GetBusNum();
    // Among equal far ends, phase shifters keep the order they came in, while tap changers are put
    // in front and end up reversed. This matters because the first of a group sets the direction
    // for IsReversed.
    auto at = phaseShifterMode
                  ? std::upper_bound(list.begin(), list.end(), far,
                                     [](int n, const TTRLine* x) { return n < FarEnd(x)->GetBusNum(); })
                  : std::lower_bound(list.begin(), list.end(), far,
                                     [](const TTRLine* x, int n) { return FarEnd(x)->GetBusNum() < n; });
    list.insert(at, b);
  }
}

const std::vector<TTRLine*>* TZBRBusConnection::ListOf(const TBus* bus) const {
  const int i = bus ? bus->GetTableIndex() : 0;
  return i >= 1 && U(i) < lists_.size() ? &lists_[U(i)] : nullptr;
}

TTRLine* TZBRBusConnection::GetItem(int i) const { return i >= 1 && i <= Count() ? group_[U(i - 1)] : nullptr; }

// Direction is relative to the group's first member, which is therefore never reversed; an index
// out of range answers false.
bool TZBRBusConnection::IsReversed(int i) const {
  const TTRLine* b = GetItem(i);
  return b && b->GetFromPrimaryBus() != group_.front()->GetFromPrimaryBus();
}

double TZBRBusConnection::GetAlignedTap(int i) const {
  const TTRLine* b = GetItem(i);
  return b ? AlignTap(i, b->GetTap()) : 0.0;
}

// Mirrors the tap about 1, so 1.05 becomes 0.95. Applying it twice gives x back, so the same call
// converts in both directions.
double TZBRBusConnection::AlignTap(int i, double x) const { return IsReversed(i) ? 2 - x : x; }

bool TZBRBusConnection::AllHaveControlData() const {
  return !group_.empty() && std::all_of(group_.begin(), group_.end(), [](const TTRLine* b) { return b->XFData(); });
}

// Intersects the members' ranges: 0.9 to 1.1 and 0.95 to 1.15 leave 0.95 to 1.1. Ranges that are
// disjoint or meet in one point answer false, with the limits still filled in.
bool TZBRBusConnection::GetCommonTapRange(double& lower, double& upper) const {
  lower = upper = 0;
  if (!AllHaveControlData()) return false;
  bool first = true;
  for (TTRLine* b : group_) {
    TXFormer* xf = b->XFData();
    xf->ComputeTapGridLimits(true);
    const double lo = xf->GetTapGridMin();
    const double hi = xf->GetTapGridMax();
    lower = first ? lo : std::max(lower, lo);
    upper = first ? hi : std::min(upper, hi);
    first = false;
  }
  return lower < upper;
}

// It is the phase that is averaged; each tap is passed on unchanged. Phases of 4 and 10 give 7, or
// 6 with an upper limit of 6. The upper limit is the first argument, and lower must not exceed it.
void TZBRBusConnection::SetAverageTap(double upper, double lower) {
  if (Count() < 2) return;
  double sum = 0;
  for (const TTRLine* b : group_) sum += b->GetPhase();
  const double phase = std::clamp(sum / Count(), lower, upper);
  for (TTRLine* b : group_)
    b->ChangeLineParameters(ps_.GetYBus(), b->GetNotBypassed(), false, b->GetTap(), phase, b->GetR(), b->GetEnteredX(),
                            b->GetB(), b->GetG(), 1.0);
}

// Answers 1 or 0, not a number of transformers. Comparing neighbours is enough because the list is
// sorted by far end.
int TZBRBusConnection::CountParallelTransformers(const TBus* bus) const {
  const std::vector<TTRLine*>* list = ListOf(bus);
  if (!list) return 0;
  for (std::size_t k = 1; k < list->size(); ++k)
    if (FarEnd((*list)[k]) == FarEnd((*list)[k - 1])) return 1;
  return 0;
}

// Two entries at a bus need not be parallel, since they may lead to different far ends.
std::vector<int> TZBRBusConnection::PositionsWithSeveral() const {
  std::vector<int> positions;
  for (std::size_t i = 1; i < lists_.size(); ++i)
    if (lists_[i].size() >= 2) positions.push_back(static_cast<int>(i));
  return positions;
}

int TZBRBusConnection::GetBusEntryCount(const TBus* bus) const {
  const std::vector<TTRLine*>* list = ListOf(bus);
  return list ? static_cast<int>(list->size()) : 0;
}

// One cursor serves the whole object, so the walks of two buses cannot be interleaved.
void TZBRBusConnection::ResetCursor(const TBus* bus) {
  (void)bus;
  group_.clear();
  cursor_ = 1;
}

void TZBRBusConnection::NextParallelGroup(const TBus* bus, bool includeSingles) {
  group_.clear();
  const std::vector<TTRLine*>* list = ListOf(bus);
  if (!list) return;
  const int n = static_cast<int>(list->size());
  while (cursor_ <= n) {
    // start and end count from 1, so element end of the list is the one after the group so far.
    // Far ends 7, 7, 9 give the first two as a group and move the cursor to 3; the next call skips
    // the 9, unless singles are wanted, and leaves the group empty.
    const int start = cursor_;
    int end = start;
    while (end < n && FarEnd((*list)[U(end)]) == FarEnd((*list)[U(start - 1)])) ++end;
    cursor_ = end + 1;
    if (end > start || includeSingles) {
      group_.assign(list->begin() + (start - 1), list->begin() + end);
      return;
    }
  }
}

}  // namespace ky
