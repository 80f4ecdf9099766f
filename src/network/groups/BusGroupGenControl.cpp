// Routines that move the generation and scale the loads of a bus group.
#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/KyVector.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Room below which a unit counts as at its limit, per unit.
constexpr double kRoomTolerance = 1e-4;

// An offline unit passes when allowFastStart is set and the unit has its fast-start flag. That
// flag stands in for the status only: with agcOnly set, a fast-start unit off AGC is still
// refused.
bool Qualifies(const TGen* gen, bool agcOnly, bool allowFastStart) {
  const bool statusOK = gen->GetStatus() || (allowFastStart && gen->GetOPFFastStart());
  return statusOK && (!agcOnly || gen->GetAGC());
}

// The generator's place in the pending vector (its 1-based slot in the case's table); 0
// when it has none.
int PendingSlot(const TGen* gen, const TKySVector* pending) {
  // A null vector means moves are applied directly, so slot 0 makes PendingOf answer 0 and
  // AddPending do nothing.
  if (!pending) return 0;
  const TPowerSystem* ownerCase = gen->GetCase();
  const int slot = ownerCase ? ownerCase->GetGenIndex(gen) : 0;
  // An index past the end of the vector counts as no slot: with 10 entries, index 11 gives 0 and
  // the vector is not touched.
  return slot >= 1 && slot <= pending->Count() ? slot : 0;
}

double PendingOf(const TGen* gen, const TKySVector* pending) {
  const int slot = PendingSlot(gen, pending);
  return slot ? pending->Get(slot) : 0.0;
}

// Moves add up over repeated picks of the same unit. The sum is taken in double and stored as
// float.
void AddPending(const TGen* gen, TKySVector* pending, double change) {
  if (const int slot = PendingSlot(gen, pending))
    pending->Put(slot, static_cast<float>(pending->Get(slot) + change));
}

// An offline fast-start unit picked for dispatch is closed first at 0 MW.
void StartFastStartUnit(TGen* gen) {
  // A unit already closed is left alone, so it keeps its present output; the reset to 0 MW is for
  // units being started.
  if (gen->GetStatus()) return;
  gen->ChangeStatus(1);
  gen->SetMW(0);
}

}  // namespace

TGen* TBusGroup::PickDispatchUnit(bool agcOnly, bool allowFastStart, const TKySVector* pending,
                                  double change) const {
  TGen* best = nullptr;
  double bestSens = 0;
  for (TGen* gen : genList_) {
    if (!Qualifies(gen, agcOnly, allowFastStart)) continue;
    // Planned moves count as output already given. A unit at 0.8 with 0.2 pending and a maximum of
    // 1.0 has no room and is passed over.
    const double mw = gen->GetGenMW() + PendingOf(gen, pending);
    const double room = change > 0 ? gen->GetMWMax() - mw : mw - gen->GetMWMin();
    if (room <= kRoomTolerance) continue;
    const double sens = gen->GetBus() ? gen->GetBus()->GetGenericSensP() : 0.0;
    if (!best || (change > 0 ? sens < bestSens : sens > bestSens)) {
      best = gen;
      bestSens = sens;
    }
  }
  return best;
}

// Cuts the change down to the room the group has, then hands it out unit by unit in sensitivity
// order (byOrder) or in proportion to each unit's room. With a pending vector the moves are only
// noted there and the units stay as they are; without one the units themselves are changed. The
// result carries the sign of the change.
double TBusGroup::RedistributeGeneration(bool agcOnly, bool allowFastStart, TKySVector* pending,
                                         bool byOrder, double change) {
  if (change == 0) return 0;
  const bool raising = change > 0;
  double present = GetTotalGenOf(KyValuePresent, 1);
  if (pending) {
    RefreshGenList(true, false, raising && allowFastStart);
    for (const TGen* gen : genList_) present += PendingOf(gen, pending);
  }
  // Room is positive in both directions. With present 4.2, a maximum of 5.0 and a change of 1.5,
  // the room is 0.8 and the amount 0.8; with a minimum of 4.0 and a change of -1.5, the room is
  // 0.2 and the amount -0.2.
  const double room = raising ? GetGenMWLimitTotal(true, agcOnly, allowFastStart, true) - present
                              : present - GetGenMWLimitTotal(false, agcOnly, false, true);
  // This also keeps the proportional shares below from dividing by zero.
  if (room <= 0) return 0;
  const double amount = raising ? std::min(change, room) : std::max(change, -room);

  if (byOrder) {
    double left = amount;
    while (std::fabs(left) >= kRoomTolerance) {
      // The remainder is passed, not the original change; its sign gives the direction of the
      // pick.
      TGen* gen = PickDispatchUnit(agcOnly, allowFastStart, pending, left);
      if (!gen) break;
      if (pending) {
        const double mw = gen->GetGenMW() + PendingOf(gen, pending);
        // The step has the sign of the remainder and stops at the unit's limit. With 0.5 left and
        // 0.3 of room, the step is 0.3 and 0.2 goes on to the next pick. A picked unit has more
        // room than the tolerance, so the remainder shrinks on each pass.
        const double step = raising ? std::min(left, gen->GetMWMax() - mw)
                                    : std::max(left, gen->GetMWMin() - mw);
        AddPending(gen, pending, step);
        left -= step;
      } else {
        StartFastStartUnit(gen);
        const double applied = gen->ChangeMW(2, false, -1, left);
        // A unit that cannot move (limits not enforced and already beyond them) ends the
        // loop rather than spin.
        if (applied == 0) break;
        left -= applied;
      }
    }
    return amount;
  }

  for (TGen* gen : genList_) {
    if (!Qualifies(gen, agcOnly, allowFastStart)) continue;
    const double mw = gen->GetGenMW() + PendingOf(gen, pending);
    // Shares follow the room: for an amount of 1.0 and a total room of 2.0, units with 0.5 and 1.5
    // of room get 0.25 and 0.75.
    const double unitRoom = raising ? gen->GetMWMax() - mw : mw - gen->GetMWMin();
    // A unit outside its limits has no room and takes no share.
    const double share = amount * std::max(0.0, unitRoom) / room;
    if (pending) {
      AddPending(gen, pending, share);
    } else {
      StartFastStartUnit(gen);
      // The direct path takes the unit off AGC; the pending path leaves that setting alone.
      gen->SetAGC(false);
      // The output is read again because StartFastStartUnit may just have set it to 0.
      gen->SetMW(static_cast<float>(gen->GetGenMW() + share));
    }
  }
  return amount;
}

// Asks each AGC unit to move from its setpoint to its working value, which MoveGenSetpoints
// prepares, and adds up what ChangeMW reports as applied. With a working value of 1.20 and a
// setpoint of 1.05, 0.15 is asked for; if 0.10 is applied, 0.10 is counted.
TBusGroup::TAGCRampResult TBusGroup::ApplyAGCRamp(bool log, int clampMode, double timeSpan) {
  TAGCRampResult result;
  const int style = getBusIdentifierStyle();
  const bool suppressed = TTesSolutionOptions::getLogDisableLogging(0);
  const std::int32_t colour = TTesSolutionOptions::getLogColorLogging(0);
  RefreshGenList(true, false, false);
  for (TGen* gen : genList_) {
    if (!gen->GetAGC()) continue;
    const double applied =
        gen->ChangeMW(clampMode, true, timeSpan, gen->GetWorkingMW(1) - gen->GetMWSetpoint());
    result.Applied += applied;
    const bool atSlack = gen->GetBus() && gen->GetBus()->GetBusType() == 3;
    // Units at a slack bus have a maximum of their own, so their moves do not hide the largest
    // change elsewhere. Sizes are compared, so -0.3 outranks 0.2.
    double& largest = atSlack ? result.MaxSlackChange : result.MaxChange;
    largest = std::max(largest, std::fabs(applied));
    // The threshold is per unit: on a 100 MVA base, moves up to 0.5 MW stay out of the log.
    if (log && !suppressed && !atSlack && std::fabs(applied) > 0.005) {
      const TArea* area = gen->GetArea();
      const std::string text =
          "AGC in area " + (area ? area->GetName() : std::string()) + " changed gen " +
          gen->GetID() + " at bus " + (gen->GetBus() ? gen->GetBus()->whoAmI(style, 0) : "") +
          " by " + FormatRealWithDecimals(7, 2, applied * GetDisplaySBase()) + " " +
          (PowerUnitMultiplier() == 1000 ? "kW" : "MW") + " to " +
          FormatRealWithDecimals(7, 1, gen->GetMWSetpoint() * GetDisplaySBase());
      // A solve of many areas moves hundreds of units: one counted line for them all.
      static constexpr TKyCountedKind kMoved{"AGCAreaUnitMoved", u"units whose MW their area's AGC changed"};
      AddCountedMessageToLog(kMoved, UTF8ToWide("gen " + gen->GetID() + " at bus " +
                                                (gen->GetBus() ? gen->GetBus()->whoAmI(style, 0) : "")),
                             UTF8ToWide(text), colour);
    }
  }
  return result;
}

// Moves the working values a fraction of the way to the dispatch target; the units' real output
// waits for ApplyAGCRamp. A fraction of 0 moves nothing towards the target and 1 lands on it,
// before limits. Units off AGC or without a cost model are skipped.
void TBusGroup::MoveGenSetpoints(double fraction) {
  RefreshGenList(true, false, false);
  for (TGen* gen : genList_) {
    if (!gen->GetAGC() || gen->GetCostModel() == KyGenCostNone) continue;
    double working = gen->GetWorkingMW(1);
    // With working 1.0, target 1.4 and fraction 0.25, the new value is 1.1.
    working += fraction * (gen->GetMWDispatchTarget() - working);
    // std::clamp needs its lower bound not to exceed the upper one, hence the inner min: limits of
    // 0.5 and 0.3 give the range 0.3 to 0.3. An open unit's value is not clamped.
    if (gen->GetStatus())
      working = std::clamp(working, static_cast<double>(std::min(gen->GetMWMin(), gen->GetMWMax())),
                           static_cast<double>(gen->GetMWMax()));
    gen->SetWorkingMW(1, static_cast<float>(working));
  }
}

// With the working value back at the setpoint, ApplyAGCRamp would ask for a move of zero.
void TBusGroup::ResetGenSetpoints() {
  RefreshGenList(true, false, false);
  for (TGen* gen : genList_)
    if (gen->GetAGC()) gen->SetWorkingMW(1, gen->GetMWSetpoint());
}

// The factors are multipliers: 1 leaves a part as it is and 0 removes it. MW and Mvar scale
// separately, so unequal factors change the power factor.
void TBusGroup::ScaleLoads(bool includeOpen, bool agcOnly, double mwFactor, double mvarFactor) {
  RefreshLoadList();
  for (TBusLoad* load : loadList_) {
    if (agcOnly && !load->GetAGC()) continue;
    if (!includeOpen && !load->GetStatus()) continue;
    const auto mw = static_cast<float>(mwFactor);
    const auto mvar = static_cast<float>(mvarFactor);
    // The constant power, current and impedance parts get the same factor, which keeps their mix.
    // MW parts of 80, 15 and 5 with a factor of 1.1 become 88, 16.5 and 5.5.
    load->SetParts(load->GetSMW() * mw, load->GetSMvar() * mvar, load->GetIMW() * mw,
                   load->GetIMvar() * mvar, load->GetZMW() * mw, load->GetZMvar() * mvar);
  }
}

}  // namespace ky
