/*
 * Drives scripted changes into a power system case as simulated time moves. ApplyTimedChanges
 * walks the chain, picks the changes whose window holds the time, and hands each one with its
 * interpolated value to ApplyOne, which chooses the target by kind. Scale kinds pass the
 * interpolated value on as it stands, while step kinds start from the case's present value, so for
 * them the number of calls inside a window matters.
 */
#include "case/TimedChanges.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Atomic, so another thread may switch it. ApplyTimedChanges reads it once on entry, so a switch
// made during a walk counts from the next call.
std::atomic<bool> gTimedChangesEnabled{true};

// The MVA base, 100 when the option holds none.
double SystemBase() {
  const double base = GetSBase();
  // Zero, negative and NaN bases all fail this test, which keeps the divisions by the base finite.
  return base > 0 ? base : 100.0;
}

void ScaleGroupLoads(TBusGroup* group, int kind, int mwKind, int mvarKind, float value) {
  if (!group) return;
  // Two exclusions cover three kinds: kind 41 sets slot 0, kind 42 sets slot 1, and kind 43
  // matches neither exclusion and sets both.
  if (kind != mvarKind) group->SetSchedValue(0, value);
  if (kind != mwKind) group->SetSchedValue(1, value);
}

// A generator "1" at a load bus (which becomes a generator bus); nothing at any other bus
// and nothing, beyond the case's message, when the generator table is full.
void AddGenAtLoadBus(TPowerSystem& ps, TBus* bus) {
  if (!bus || bus->GetBusType() != KyBusTypeLoad) return;
  auto* gen = new TGen("1", bus, 1, -99.0F, 99.0F, -99.0F, 99.0F,
                       static_cast<float>(bus->GetVoltPU()), 0.0F, 0.0F);
  // At the capacity the table shows its message and frees the generator.
  if (ps.InsertGen(gen) == 0) return;
  // Reached only when the table took the generator; after a refusal the pointer is already freed
  // and must not reach the bus.
  bus->AddGen(gen);
}

// Kinds 22 and 23: the tap or the phase of the branch moves by the change's start value; a
// regulating transformer keeps the value its control moves within its limits (when both
// are positive).
void StepBranchRegulation(TPowerSystem& ps, TTRLine* branch, int kind, double step) {
  if (!branch) return;
  double tap = branch->GetTap();
  double phase = branch->GetPhase();
  if (kind == KyTimedBranchTapStep)
    tap += step;
  else
    phase += step;
  if (const TXFormer* xf = branch->IsTransformer() ? branch->XFData() : nullptr) {
    const double lo = xf->GetTapMin();
    const double hi = xf->GetTapMax();
    const int type = std::abs(static_cast<int>(branch->GetXFType()));
    // std::clamp needs lo <= hi, hence the last test. With limits 0.9 and 1.1, a tap of 1.09
    // stepped by 0.02 becomes 1.11 and is held at 1.1.
    if (lo > 0 && hi > 0 && lo <= hi) {
      if (type == KyXFTypeLTC) tap = std::clamp(tap, lo, hi);
      if (type == KyXFTypePhase) phase = std::clamp(phase, lo, hi);
    }
  }
  // The call takes the full parameter set, so the values that do not change are read back from the
  // branch.
  branch->ChangeLineParameters(ps.GetYBus(), branch->GetNotBypassed(), false, tap, phase,
                               branch->GetR(), branch->GetX(), branch->GetB(), branch->GetG(),
                               1.0);
}

void ApplyOne(TPowerSystem& ps, const TTimedValueChange& change, float value) {
  switch (change.Kind) {
    case KyTimedBusLoadMWScale:
    case KyTimedBusLoadMvarScale:
    case KyTimedBusLoadScale:
      if (TBus* bus = ps.GetBus(change.Index)) {
        if (change.Kind != KyTimedBusLoadMvarScale) bus->SetLoadsMWScale(value);
        if (change.Kind != KyTimedBusLoadMWScale) bus->SetLoadsMvarScale(value);
      }
      break;
    case KyTimedBusAddGen:
      AddGenAtLoadBus(ps, ps.GetBus(change.Index));
      break;
    case KyTimedBusLoadMWStep:
      // The step is StartValue in MW, not the interpolated value: 50 MW on a base of 100 adds 0.5
      // per unit.
      if (TBus* bus = ps.GetBus(change.Index))
        bus->SetFirstLoadMW(static_cast<float>(bus->SumLoadMWAtVoltage(false, true, true) +
                                               static_cast<double>(change.StartValue) / SystemBase()));
      break;
    case KyTimedBusLoadMvarStep:
      if (TBus* bus = ps.GetBus(change.Index))
        bus->SetFirstLoadMvar(static_cast<float>(bus->SumLoadMvarAtVoltage(false, true, true) +
                                                 static_cast<double>(change.StartValue) / SystemBase()));
      break;
    case KyTimedBranchTapStep:
    case KyTimedBranchPhaseStep:
      StepBranchRegulation(ps, change.Target, change.Kind, static_cast<double>(change.StartValue));
      break;
    case KyTimedAreaLoadMWScale:
    case KyTimedAreaLoadMvarScale:
    case KyTimedAreaLoadScale:
      ScaleGroupLoads(ps.GetArea(change.Index), change.Kind, KyTimedAreaLoadMWScale,
                      KyTimedAreaLoadMvarScale, value);
      break;
    case KyTimedAreaInterchange:
    case KyTimedAreaInterchange2:
      // The value is in MW; the area keeps its interchange per unit.
      if (TArea* area = ps.GetArea(change.Index); area && area->GetAGCStatus() != KyAGCOff)
        area->SetUnspecifiedInterchange(area->GetUnspecifiedInterchange() + value / SystemBase());
      break;
    case KyTimedZoneLoadMWScale:
    case KyTimedZoneLoadMvarScale:
    case KyTimedZoneLoadScale:
      ScaleGroupLoads(ps.GetZone(change.Index), change.Kind, KyTimedZoneLoadMWScale,
                      KyTimedZoneLoadMvarScale, value);
      break;
    // Kind 20 and unknown kinds change nothing.
    default:
      break;
  }
}

}  // namespace

bool TimedChangesEnabled() { return gTimedChangesEnabled.load(); }

void SetTimedChangesEnabled(bool enabled) { gTimedChangesEnabled.store(enabled); }

long double TimedChangeValueAt(const TTimedValueChange& change, long double time) {
  if (time < change.StartTime) return change.StartValue;
  if (time > change.EndTime) return change.EndValue;
  // Equal ends would divide by zero, so they fall through to StartValue. For a window of 10 to 20
  // with values 1.0 to 1.5, time 14 gives 1.0 + 0.4 * 0.5 = 1.2.
  if (change.StartTime != change.EndTime)
    return change.StartValue + (time - change.StartTime) / (change.EndTime - change.StartTime) *
                                   (change.EndValue - change.StartValue);
  return change.StartValue;
}

void ApplyTimedChanges(TPowerSystem& ps, const TTimedValueChange* first, float time) {
  if (!TimedChangesEnabled()) return;
  const long double t = time;
  for (const TTimedValueChange* change = first; change; change = change->Next.get()) {
    // Both ends belong to the window, so of two windows that meet at the present time both apply,
    // in chain order.
    if (!(change->StartTime <= t && t <= change->EndTime && change->StartTime < change->EndTime))
      continue;
    ApplyOne(ps, *change, static_cast<float>(TimedChangeValueAt(*change, t)));
  }
}

}  // namespace ky
