/*
 * Moves generation so that areas, super areas and islands return to their scheduled interchange,
 * and reports through adjusted whether anything moved. The area pass first takes back what the
 * island slacks picked up and books it in makeUp, then serves super areas, areas without an island
 * slack and areas with one, in that order. TAreaPass carries the state these steps share. The
 * island pass keeps its memory on the islands instead, where the last move and deviation wait for
 * the next call. Both passes measure a slack's pickup against its units' previous MW, so that
 * value must be current when they start.
 */
#include "powerflow/InterchangeControl.h"

#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/ElementUnitHelpers.h"
#include "objects/KyObjectText.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/AreaAGCLog.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/groups/SuperArea.h"
#include "options/EnvironmentOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

using O = TTesSolutionOptions;
constexpr int kAGCMessages = 0;

std::string InterchangeControlText(std::string_view key) { return WideToUTF8(GetLogText("AreaUnit", key)); }

bool AGCMessagesOn() { return !O::getLogDisableLogging(kAGCMessages); }

void AGCLog(const std::string& text) {
  if (AGCMessagesOn()) AddColoredMessageToLog(UTF8ToWide(text), O::getLogColorLogging(kAGCMessages), false);
}

double Tolerance() { return static_cast<double>(O::getConvergenceTol(0)); }

// Under the DC approximation the include option alone is not enough; the DC loss sensitivity
// function has to be set as well.
bool PenaltyFactors() { return O::getIncludePenaltyFactors() && (!TPowerSystem::UseDCApprox() || O::getLossSenseFuncDC()); }

// What the slack bus's online generators moved away from their previous MW.
double SlackDeviation(const TBus* slack) {
  // Units at 105 and 48 MW with previous values of 100 and 50 give 5 - 2 = 3. Offline units add
  // nothing, whatever their previous MW.
  double s = 0;
  for (const TGen* gen : slack->Generators())
    if (gen->IsOnline(false)) s += static_cast<double>(gen->GetGenMW()) - gen->GetPreviousMW();
  return static_cast<double>(static_cast<float>(s));
}

// The slack bus's regulating generator takes Change.
void MoveSlack(TBus* slack, double change, double rampMinutes) {
  // Without a regulating generator the first online one takes the change; with neither, the call
  // does nothing.
  TGen* gen = slack->GetRegulatingGen();
  if (!gen) gen = slack->FirstOnlineGen(false);
  if (gen) gen->ChangeMW(0, true, rampMinutes, change);
}

// Takes the present MW of the area's AGC units as their previous MW, the base that SlackDeviation
// subtracts. The list is refreshed first because the loop reads it; units without AGC keep the
// value they had.
void RememberAGCGens(TArea& area) {
  area.RefreshGenList(true, false, false);
  for (TGen* gen : area.GenList())
    if (gen->GetAGC()) gen->SetPreviousMW(gen->GetGenMW());
}

// The islands of the area's buses.
std::set<TIsland*> IslandsOf(const TArea& area) {
  std::set<TIsland*> islands;
  for (const TBus* bus : area.GetBusList())
    if (bus->GetIsland()) islands.insert(bus->GetIsland());
  return islands;
}

// The area's slack bus (not its island's slack) has AGC units in service and every one is at
// the MW limit a change of the sign of Change runs into.
bool SlackUnitsAtLimit(TArea& area, double change) {
  const TBus* slack = area.GetSlackBus();
  if (!slack || slack->GetBusType() == KyBusTypeSlack) return false;
  bool any = false;
  for (const TGen* gen : slack->Generators()) {
    if (!gen->IsOnline(false) || !gen->GetAGC()) continue;
    any = true;
    // The test is exact: a unit at 99.9 MW with a maximum of 100 still counts as free, and one
    // free unit is enough to answer false.
    const float limit = change > 0 ? gen->GetMWMaxOf(0) : gen->GetMWMinOf(0);
    if (gen->GetGenMW() != limit) return false;
  }
  // Stays false when no AGC unit is online, so a slack bus without such units is not reported as
  // being at its limits.
  return any;
}

// State of one EnforceAreaInterchange call. makeUp holds, by area, the MW taken back from island
// slacks; looking up an area that has none inserts 0. noIslandAGC collects islands in which areas
// with a slack bus must not be dispatched later. adjusted only ever goes from false to true, so
// one area's move marks the whole pass.
struct TAreaPass {
  TPowerSystem& ps;
  double rampMinutes;
  bool adjusted = false;
  std::unordered_map<const TArea*, double> makeUp;
  std::set<const TIsland*> noIslandAGC;

  void SetNoIslandAGC(const TArea& area) {
    for (TIsland* island : IslandsOf(area)) noIslandAGC.insert(island);
  }

  void OneArea(TArea& area, bool hasSlack);
};

// Off and OPF areas do nothing. Economic dispatch decides for itself whether to run, while the
// other statuses first pass a common check of ACE, make-up and limits. hasSlack tells that the
// area holds an island slack bus; only then can a blocked island stop its dispatch.
void TAreaPass::OneArea(TArea& area, bool hasSlack) {
  const bool dc = TPowerSystem::UseDCApprox();
  const double tol = area.GetAGCTolerance();
  const std::uint8_t status = area.GetAGCStatus();
  const std::string prefix = area.NoACEControlText("");
  if (status == KyAGCOff || status == KyAGCOPF) return;
  const double ace = area.GetTieFlowACE(nullptr, dc);
  const double made = makeUp[&area];
  if (!area.HasMembers()) LogAreaWithoutACE(area, TAreaWithoutACE::Empty);
  if (status == KyAGCED) {
    const bool outside = area.AnyAGCGenOutsideMWLimits(true);
    // Economic dispatch also runs with the ACE inside the tolerance when a run was requested, the
    // area is at its dispatch start or a unit is outside its limits. The make-up is not consulted
    // here.
    if (std::fabs(ace) > tol || ps.GetInterchangeControlRun() || area.GetEDStart() || outside) {
      double lambda = area.GetLambda();
      if (area.EconomicDispatch(lambda, dc, PenaltyFactors(), outside, rampMinutes, AGCMessagesOn())) adjusted = true;
      area.SetLambda(lambda);
      // The flag belongs to the whole pass, so a move by an earlier area skips this refresh too.
      // EnforceAreaInterchange refreshes all buses at its end in any case.
      if (!adjusted) ps.UpdateBusGeneration(1, ps.BusCount(), 3);
    }
    return;
  }
  const bool outside = status == KyAGCIGSlack ? area.IGSlackGenOutsideLimits() : area.AnyAGCGenOutsideMWLimits(false);
  // One of the three reasons is enough. With a tolerance of 5, an ACE of 3 and a make-up of 0, the
  // area is left alone unless a unit is outside its limits.
  if (!(std::fabs(ace) > tol || std::fabs(made) > tol || outside)) return;
  // What was taken from the slack has to be replaced and the ACE cancelled: a make-up of 12 and an
  // ACE of -5 ask the units for 17 MW more.
  double delta = made - ace;
  // True when the area's slack bus lies in an island that an earlier step blocked. This relies on
  // areas without an island slack being run first, so that the set is filled by then.
  auto slackIslandBlocked = [&] {
    const TBus* slack = area.GetSlackBus();
    return hasSlack && slack && slack->GetIsland() && noIslandAGC.count(slack->GetIsland()) != 0;
  };
  if (status == KyAGCPart) {
    RememberAGCGens(area);
    // No unit takes part in a change of this sign. The islands are blocked, so that areas holding
    // a slack there do not dispatch afterwards, and are marked for slack pickup.
    if (area.GetAGCParticipation(delta) == 0) {
      LogAreaWithoutACE(area, TAreaWithoutACE::NoParticipation);
      SetNoIslandAGC(area);
      area.MarkIslandsForSlackPickup();
    } else if (slackIslandBlocked()) {
      LogAreaWithoutACE(area, TAreaWithoutACE::SlackIsland);
      ps.UpdateBusGeneration(1, ps.BusCount(), 3);
    } else if (area.ParticipationDispatch(delta, outside, AGCMessagesOn(), rampMinutes, true)) {
      adjusted = true;
    }
    return;
  }
  if (status == KyAGCIGSlack) {
    // The status stays off after this pass too; only an area recorded in opfAreas has its status
    // set again at the end.
    if (!area.GetIGSlackGroup()) {
      LogAreaWithoutACE(area, TAreaWithoutACE::NoGroup);
      area.SetAGCStatus(KyAGCOff);
      return;
    }
    if (area.IGSlackCanMove(delta)) {
      if (slackIslandBlocked()) {
        LogAreaWithoutACE(area, TAreaWithoutACE::SlackIsland);
        ps.UpdateBusGeneration(1, ps.BusCount(), 3);
        return;
      }
      RememberAGCGens(area);
      if (area.IGSlackStep(delta, outside, true)) adjusted = true;
      return;
    }
    LogAreaWithoutACE(area, TAreaWithoutACE::NoElements);
    SetNoIslandAGC(area);
    return;
  }
  if (status == KyAGCAreaSlack) {
    // As long as nothing has moved in this pass, a delta within the convergence tolerance is
    // ignored. After a move even a smaller one goes to the area's slack bus.
    if (!adjusted && std::fabs(delta) <= Tolerance()) return;
    // With a delta of 40 and 25 MW moved, 15 MW remain. They are logged only when they exceed the
    // area's tolerance and the slack bus's units stand at their limit.
    const double moved = area.SlackBusDispatch(delta);
    if (std::fabs(moved) > tol) {
      LogAreaSlackMoved(area, moved);
      adjusted = true;
    }
    // What the slack bus's units could not take for their MW limits stays with the island
    // slack: the area is left off its schedule, and the log says so.
    if (std::fabs(delta - moved) > tol && SlackUnitsAtLimit(area, delta - moved))
      LogAreaWithoutACE(area, TAreaWithoutACE::SlackAtLimits);
  }
}

bool HasSlackMember(const TArea& area) {
  for (const TBus* bus : area.GetBusList())
    if (bus->GetBusType() == KyBusTypeSlack) return true;
  return false;
}

// Any status but off counts, so with opfCaller the members of an OPF super area are dispatched
// neither by the super area step nor on their own.
bool ControlledBySuperArea(const TArea& area) { return area.GetSuperAreaAGCStatus() != KyAGCOff; }

}  // namespace

// adjusted is output only: it is written at the end, whatever it held on entry.
void EnforceAreaInterchange(bool& adjusted, TPowerSystem& ps, bool opfCaller, double rampMinutes) {
  const bool dc = TPowerSystem::UseDCApprox();
  // 1. OPF statuses take their stand-alone status for the call.
  std::vector<TArea*> opfAreas;
  std::vector<TSuperArea*> opfSuperAreas;
  // With opfCaller the OPF statuses stay and those areas are passed over. Otherwise the swapped
  // ones are recorded, because the last step must restore them; an early return in between would
  // leave the stand-alone statuses in the case.
  if (!opfCaller) {
    for (TArea* area : ps.Areas())
      if (area->GetAGCStatus() == KyAGCOPF) {
        opfAreas.push_back(area);
        area->SetAGCStatus(static_cast<std::uint8_t>(TOPFOptions::getOPFAreaStandAlonePFControl()));
      }
    for (int k = 0; k < ps.SuperAreaCount(); ++k)
      if (TSuperArea* sa = ps.GetSuperArea(k); sa && sa->GetAGCStatus() == KyAGCOPF) {
        opfSuperAreas.push_back(sa);
        sa->SetAGCStatus(KyAGCPart);
      }
  }
  TAreaPass pass{ps, rampMinutes, false, {}, {}};

  // 3. What the island slacks picked up goes back to the areas that should carry it.
  for (TIsland* island = ps.FirstIsland(); island; island = island->NextIsland) {
    TBus* slack = island->SlackBus;
    TArea* area = slack ? slack->GetArea() : nullptr;
    if (!area) continue;
    TSuperArea* sa = area->GetSuperArea();
    const bool saPart = sa && sa->GetAGCStatus() == KyAGCPart;
    if (!(area->GetAGCStatus() == KyAGCPart || saPart)) continue;
    const double s = SlackDeviation(slack);
    // The slack is relieved only if something else can carry s: participating units of the super
    // area or area, or an area slack bus other than the island's slack.
    bool takesPart = false;
    if (saPart)
      takesPart = sa->HasParticipation(s);
    else
      takesPart = area->GetAGCParticipation(s) > 0 || (area->GetSlackBus() && area->GetSlackBus() != slack);
    const double tol = sa ? sa->GetAGCTolerance() : area->GetAGCTolerance();
    if (!takesPart || !(std::fabs(s) > tol)) continue;
    // The same s is booked for the area and taken from the slack: with s = 30 makeUp grows by 30
    // and the slack drops 30 MW, which the later dispatch adds back. It is a sum because one area
    // can hold the slacks of several islands.
    pass.makeUp[area] += s;
    MoveSlack(slack, -s, rampMinutes);
  }

  // 4. Super areas.
  for (int k = 0; k < ps.SuperAreaCount(); ++k) {
    TSuperArea* sa = ps.GetSuperArea(k);
    if (!sa) continue;
    const std::vector<TArea*> members = sa->Areas();
    bool anyMembers = false;
    for (const TArea* a : members) anyMembers = anyMembers || a->HasMembers();
    if (sa->GetAGCStatus() == KyAGCPart) {
      // A super area that yields no ACE counts as being on schedule.
      const double ace = sa->GetTieFlowACE(dc).value_or(0.0);
      const bool outside = sa->AnyAGCGenOutsideMWLimits(true);
      if (!anyMembers)
        AGCLog(InterchangeControlText("KYS_Log_WarningSuperAreaAllareassettoparticipateareempty:1") + sa->GetName() +
               InterchangeControlText("KYS_Log_WarningSuperAreaAllareassettoparticipateareempty:2"));
      // The members' make-ups are pooled, so 20 MW in one area and -20 in another cancel and ask
      // for no move.
      double made = 0;
      for (const TArea* a : members) made += pass.makeUp[a];
      if (std::fabs(ace) <= sa->GetAGCTolerance() && std::fabs(made) <= sa->GetAGCTolerance() && !outside) continue;
      double delta = made - ace;
      for (TArea* a : members) RememberAGCGens(*a);
      if (sa->HasParticipation(delta)) {
        if (sa->ParticipationDispatch(delta, outside, AGCMessagesOn(), rampMinutes, true)) pass.adjusted = true;
      } else {
        if (sa->GetUseAreaFactors())
          AGCLog(InterchangeControlText("KYS_Log_WarningSuperAreaInareassettoparticipatetherearenoc:1") + sa->GetName() +
                 InterchangeControlText("KYS_Log_WarningSuperAreaInareassettoparticipatetherearenoc:2"));
        else
          AGCLog(InterchangeControlText("KYS_Log_WarningSuperAreatherearenocontrollableAGCYESPartFa:1") + sa->GetName() +
                 InterchangeControlText("KYS_Log_WarningSuperAreatherearenocontrollableAGCYESPartFa:2"));
        AGCLog(InterchangeControlText("KYS_Log_Allchangeingenerationloadandlossesinthissuperareaw"));
        // Blocking these islands also stops areas outside the super area that hold a slack there,
        // if they work by participation or injection group.
        for (const TArea* a : members) pass.SetNoIslandAGC(*a);
      }
    } else if (sa->GetAGCStatus() == KyAGCED) {
      const bool outside = sa->AnyAGCGenOutsideMWLimits(false);
      if (!anyMembers)
        AGCLog(InterchangeControlText("KYS_Log_WarningSuperAreaAllareassettoparticipateareempty:1") + sa->GetName() +
               InterchangeControlText("KYS_Log_WarningSuperAreaAllareassettoparticipateareempty:2"));
      double lambda = sa->GetEDLambda();
      const TSuperArea::TEDResult r =
          sa->EconomicDispatch(lambda, true, dc, true, PenaltyFactors(), outside, rampMinutes, AGCMessagesOn());
      sa->SetEDLambda(lambda);
      // The dispatch itself has no ACE test in front of it, so this threshold keeps a run that
      // hardly moves anything from calling for another solution.
      if (r.MaxChange > Tolerance()) pass.adjusted = true;
      if (!pass.adjusted) ps.UpdateBusGeneration(1, ps.BusCount(), 3);
      for (TArea* a : members) a->SetLambda(lambda);
    }
  }

  // 5. Areas without a slack bus, then 6. those with one (their changes reach the slacks).
  for (TArea* area : ps.Areas()) {
    if (HasSlackMember(*area)) continue;
    // A member of a controlling super area is not dispatched here, but its islands are blocked for
    // step 6.
    if (!ControlledBySuperArea(*area))
      pass.OneArea(*area, false);
    else
      pass.SetNoIslandAGC(*area);
  }
  for (TArea* area : ps.Areas())
    if (HasSlackMember(*area) && !ControlledBySuperArea(*area)) pass.OneArea(*area, true);

  // 7.
  ps.UpdateBusGeneration(1, ps.BusCount(), 3);
  // Cleared only now, because OneArea reads this request for each area under economic dispatch.
  ps.SetInterchangeControlRun(false);
  for (TArea* area : opfAreas) area->SetAGCStatus(KyAGCOPF);
  for (TSuperArea* sa : opfSuperAreas) sa->SetAGCStatus(KyAGCOPF);
  adjusted = pass.adjusted;
}

void EnforceIslandInterchange(bool& adjusted, TPowerSystem& ps, int callerKind, double rampMinutes) {
  adjusted = false;
  const int kind = callerKind == 26 ? 5 : callerKind;
  // Every island's AGC units from one walk of the buses; what the islands do before one of
  // them goes on past its checks (setting the units' targets, reading) leaves every list as it
  // is, and from there the islands after it are listed again from the case as it then is.
  std::vector<std::vector<TGen*>> agcGens;
  bool agcGensHeld = false;
  // Advances in the loop header, so islands skipped by continue are counted too. It must stay in
  // step with agcGens, whose lists start from the same first island.
  std::size_t place = 0;
  for (TIsland* island = ps.FirstIsland(); island; island = island->NextIsland, ++place) {
    TBus* slack = island->SlackBus;
    // Cleared before the slack check, so that an island without a slack bus does not keep a mark
    // from an earlier call.
    island->SlackPickup = false;
    if (!slack) continue;
    if (!agcGensHeld) {
      agcGens = TIsland::AGCGensOfIslands(ps.FirstIsland(), ps);
      agcGensHeld = true;
    }
    const std::vector<TGen*>& units = agcGens[place];
    island->PrepareAGC(units);
    const double s = SlackDeviation(slack);
    const double tolerance = TIsland::GetAGCTolerance();
    const bool need = island->AGCGenOutsideLimits(kind, &units);
    if (std::fabs(s) <= tolerance && !need) continue;
    const bool participates = island->HasAGCParticipation(s, &units);
    agcGensHeld = false;
    if (!participates) {
      // Getting here with s inside the tolerance means only a unit's limits called for action; the
      // slack carries nothing worth a message.
      if (std::fabs(s) <= tolerance) continue;
      LogIslandWithoutAGC(*island);
      island->SlackPickup = true;
      continue;
    }
    // The slack's response to the island's last move in this solution: a move that the
    // slack answered with more than the move itself (a group of loads near the nose of its
    // curve, where the losses grow faster than the load) is scaled down by that response,
    // so that the adjustments close in on the schedule instead of swinging past it.
    double response = 1;
    if (island->AGCLastMove != 0) {
      // With a last deviation and move of 40 each and s now -20, r is (40 + 20) / 40 = 1.5, and
      // the new move is -20 / 1.5, about -13.3 MW. A ratio of 1 or less is not used, so a move is
      // never enlarged.
      const double r = (island->AGCLastDeviation - s) / island->AGCLastMove;
      if (std::isfinite(r) && r > 1) response = r;
    }
    const double move = s / response;
    // The slack gives back all of s, while the units are asked only for the scaled move; the next
    // solution shows what is left.
    MoveSlack(slack, -s, rampMinutes);
    // Comes after MoveSlack, so a slack unit that is also in this list is remembered at its
    // corrected MW.
    for (TGen* gen : island->GetAGCGens()) gen->SetPreviousMW(gen->GetGenMW());
    double mismatch = move;
    if (island->DistributeMismatch(mismatch, need, kind, rampMinutes, AGCMessagesOn(), false, response))
      adjusted = true;
    island->AGCLastDeviation = s;
    // What the dispatch leaves in mismatch was not placed: 30 MW asked with 4 left counts as a
    // move of 26. The next call divides by this value.
    island->AGCLastMove = move - mismatch;
    ps.UpdateBusGeneration(slack->GetTableIndex(), slack->GetTableIndex(), 3);
  }
}

}  // namespace ky
