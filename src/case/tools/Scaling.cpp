/*
 * Scales load, generation and fixed bus shunts of whatever carries a Scale flag, and moves marked
 * injection groups to a new net injection. The flags come first: SetScaleByNumbers and
 * SetAllScaleFlags set them on buses, areas and zones and bring super areas in line, while the
 * counting, total and scaling functions only read them. ScaleSelection runs one step and passes
 * generators to ScaleGeneratorList and injection groups to ScaleInjectionGroups. After a load step
 * it can also call ScaleGenerationForConstantACE, which uses ScaleGeneratorList area by area. The
 * scaling functions share the static settings of TScaleOptions, so these must be set before a step
 * starts.
 */
#include "case/tools/Scaling.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/IntegerRangeList.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "options/ScalingOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Is the bus selected by the group kind?
bool BusSelected(const TBus* bus, TScaleGroupKind kind) {
  // A bus without an area, zone or owner is not selected by that kind. InjectionGroup selects no
  // bus, because those groups are scaled through their devices.
  switch (kind) {
    case TScaleGroupKind::Bus: return bus->GetBusScale();
    case TScaleGroupKind::Area: return bus->GetArea() && bus->GetArea()->GetScale();
    case TScaleGroupKind::Zone: return bus->GetZone() && bus->GetZone()->GetScale();
    case TScaleGroupKind::Owner: return bus->GetOwner() && bus->GetOwner()->GetScale();
    case TScaleGroupKind::InjectionGroup: return false;
  }
  return false;
}

// Area, zone and owner are asked of the load itself, not of its bus; only the Bus kind goes
// through the bus.
bool LoadSelected(const TBusLoad* load, TScaleGroupKind kind) {
  switch (kind) {
    case TScaleGroupKind::Bus: return load->GetBus() && load->GetBus()->GetBusScale();
    case TScaleGroupKind::Area: return load->GetArea() && load->GetArea()->GetScale();
    case TScaleGroupKind::Zone: return load->GetZone() && load->GetZone()->GetScale();
    case TScaleGroupKind::Owner: return load->GetOwner() && load->GetOwner()->GetScale();
    case TScaleGroupKind::InjectionGroup: return false;
  }
  return false;
}

// The sign of B decides the total, since a shunt step scales the two signs by different factors.
// ReactorB is kept positive: a B of -0.3 adds 0.3 to it.
void AddShunts(const TBus* bus, TScaleTotals& t) {
  t.ShuntG += bus->GetShuntG();
  if (bus->GetShuntB() > 0) t.CapacitorB += bus->GetShuntB();
  if (bus->GetShuntB() < 0) t.ReactorB -= bus->GetShuntB();
}

double GenOutput(const TGen* gen) { return gen->GetMW(true); }

// Applies one change of a group's net MW (or Mvar) with the scaling options.
void ApplyGroupChange(TInjectionGroup& group, double amount, bool mvar) {
  // The amount is a difference in net injection, not a target, so zero means there is nothing to
  // do.
  if (amount == 0) return;
  const bool modeled = TScaleOptions::getScaleUseModeledMW();
  TInjectionChange c;
  c.Amount = amount;
  // A power factor of 1 makes the change pure MW and 0 makes it pure Mvar. MW goes to generators
  // and loads, Mvar to loads and shunts.
  c.PowerFactor = mvar ? 0.0F : 1.0F;
  c.Types = mvar ? PointTypes({KyPointLoad, KyPointShunt}) : PointTypes({KyPointGen, KyPointLoad});
  c.DropNonAGCShare = TScaleOptions::getGenAGCAble(1);
  c.ExcludeNonAGC = TScaleOptions::getGenAGCAble(0);
  // With the modeled option both filters fall away, so open loads and offline generators take part
  // too. ScaleInjectionGroup sets its flags the same way, and the two must agree.
  c.ClosedLoadsOnly = !modeled;
  c.OnlineGensOnly = !modeled;
  c.UseMeritOrder = TScaleOptions::getUseMeritOrder() && !mvar;
  c.EnforceGenLimits = TScaleOptions::getEnforceGenMWLimits();
  bool nothing = false;
  group.ApplyInjectionChange(c, nothing);
}

// Scales one marked group from its present injection or from zero.
void ScaleInjectionGroup(TInjectionGroup& group, const TInjectionGroupTotals& t, bool absolute, double mvarValue,
                         double mwValue) {
  const bool onlyAGC = TScaleOptions::getGenAGCAble(0);
  const bool agcForScalingOnly = TScaleOptions::getGenAGCAble(1);
  TFactorFlags flags = TFactorFlags::Default();
  if (TScaleOptions::getScaleUseModeledMW()) flags.ClosedLoadsOnly = flags.OnlineGensOnly = false;
  // Starting point 0 works from the present injections and applies only the difference. With a net
  // of 2.0, a factor of 1.5 gives a change of 1.0 and an absolute target of 3.0 gives the same. A
  // value of zero is done by zeroing the devices instead.
  if (TScaleOptions::getScaleStartingPoint() == 0) {
    const bool zeroMW = mwValue == 0;
    const bool zeroMvar = mvarValue == 0;
    if (zeroMW || zeroMvar) group.ZeroDevices(zeroMW, zeroMvar, onlyAGC, flags, agcForScalingOnly);
    if (!zeroMW) ApplyGroupChange(group, absolute ? mwValue - t.NetMW : (mwValue - 1) * t.NetMW, false);
    if (!zeroMvar) ApplyGroupChange(group, absolute ? mvarValue - t.NetMvar : (mvarValue - 1) * t.NetMvar, true);
    return;
  }
  const bool constantPF = TScaleOptions::getVaryLoadConstantPF();
  std::vector<TPSElement*> devices;
  std::vector<double> ratios;
  std::vector<int> marks;
  // The ratios must be saved before ZeroDevices runs, because they come from the loads' present MW
  // and Mvar.
  if (constantPF) group.SaveLoadRatios(devices, ratios, marks, flags, agcForScalingOnly);
  double targetMW = absolute ? mwValue : mwValue * t.NetMW;
  double targetMvar = absolute ? mvarValue : mvarValue * t.NetMvar;
  // What devices without the AGC flag inject is taken off the targets, as it counts towards the
  // result. With a net of 5, of which 3 is AGC, and a target of 6, the change applied is 6 - (5 -
  // 3) = 4.
  if (!agcForScalingOnly && onlyAGC) {
    targetMW -= t.NetMW - t.AGCNetMW;
    targetMvar -= t.NetMvar - t.AGCNetMvar;
  }
  // Mvar is zeroed only when a Mvar target of its own is applied below. With constant power factor
  // the saved ratios set it after the MW change.
  group.ZeroDevices(true, !constantPF, onlyAGC, flags, agcForScalingOnly);
  ApplyGroupChange(group, targetMW, false);
  if (constantPF)
    TInjectionGroup::RestoreLoadRatios(devices, ratios, marks);
  else
    ApplyGroupChange(group, targetMvar, true);
}

void ScaleInjectionGroups(TPowerSystem& ps, bool absolute, bool quiet, double mvarValue, double mwValue) {
  const auto& groups = ps.InjectionGroups();
  const auto marked = std::count_if(groups.begin(), groups.end(), [](const auto& g) { return g->GetScale(); });
  // One target value cannot serve several groups, so this is refused before any device changes, in
  // quiet mode without a message. Factors have no such restriction.
  if (absolute && marked > 1) {
    if (!quiet)
      KyMessageDlg(GetMsgText("Scale", "KYS_Msg_Attemptingtoscaleinjectiongroupstonewvaluewithmore:1") +
                       GetMsgText("Scale", "KYS_Msg_Attemptingtoscaleinjectiongroupstonewvaluewithmore:2"),
                   KyDlgWarning, KyBtnOK, 0, KyResultOK, true);
    return;
  }
  double netMW = 0, netMvar = 0;
  // The totals of all marked groups are taken before the first one changes, so each group starts
  // from its net at the beginning of the step.
  const std::vector<TInjectionGroupTotals> totals =
      GetInjectionGroupScaleTotals(ps, netMW, netMvar, TScaleOptions::getScaleUseModeledMW());
  for (std::size_t i = 0; i < groups.size() && i < totals.size(); ++i)
    if (groups[i]->GetScale()) ScaleInjectionGroup(*groups[i], totals[i], absolute, mvarValue, mwValue);
}

// A group's flag from its members' flags: all Yes, none (or no members) No, a mix keeps it.
template <class TGroup>
void FlagFromBuses(TGroup* group) {
  const std::vector<TBus*> buses = group->GetBusList();
  const auto marked = std::count_if(buses.begin(), buses.end(), [](const TBus* b) { return b->GetBusScale(); });
  // Zero is tested first because an empty group also has as many marked buses as buses, and it
  // must become No.
  if (marked == 0)
    group->SetScale(false);
  else if (marked == static_cast<std::ptrdiff_t>(buses.size()))
    group->SetScale(true);
}

void SuperAreasFromAreas(TPowerSystem& ps) {
  // Super areas are indexed from 0, unlike bus slots, which start at 1. Area flags must be final
  // before this runs.
  for (int i = 0; i < ps.SuperAreaCount(); ++i)
    if (TSuperArea* sa = ps.GetSuperArea(i)) sa->UpdateScaleFromAreas();
}

}  // namespace

void SetScaleByNumbers(TPowerSystem& ps, TScaleGroupKind kind, const TIntegerRangeList& numbers, bool value) {
  const auto listed = [&numbers](int number) { return numbers.IndexOfValue(number) >= 0; };
  switch (kind) {
    case TScaleGroupKind::Bus:
      for (int slot = 1; slot <= ps.BusCount(); ++slot)
        if (TBus* bus = ps.GetBus(slot); listed(bus->GetBusNum())) bus->SetBusScale(value);
      // Areas and zones are derived from the bus flags, so both loops must follow the one that
      // sets them.
      for (TArea* a : ps.Areas()) FlagFromBuses(a);
      for (TZone* z : ps.Zones()) FlagFromBuses(z);
      break;
    case TScaleGroupKind::Area:
      for (TArea* a : ps.Areas())
        if (listed(a->GetNumber())) a->SetScale(value);
      // Every bus with an area takes that area's flag, also where the area was not listed, so
      // earlier marks on single buses are overwritten. Buses without an area keep theirs. The
      // zones must wait for this loop.
      for (int slot = 1; slot <= ps.BusCount(); ++slot)
        if (TBus* bus = ps.GetBus(slot); bus->GetArea()) bus->SetBusScale(bus->GetArea()->GetScale());
      for (TZone* z : ps.Zones()) FlagFromBuses(z);
      break;
    case TScaleGroupKind::Zone:
      for (TZone* z : ps.Zones())
        if (listed(z->GetNumber())) z->SetScale(value);
      // The mirror of the area case: buses follow their zones first, then areas are derived from
      // the buses.
      for (int slot = 1; slot <= ps.BusCount(); ++slot)
        if (TBus* bus = ps.GetBus(slot); bus->GetZone()) bus->SetBusScale(bus->GetZone()->GetScale());
      for (TArea* a : ps.Areas()) FlagFromBuses(a);
      break;
    // Owners and injection groups are not set by number; nothing has changed, so the super areas
    // need no update.
    default: return;
  }
  // This comes last, because all three cases above may have changed area flags.
  SuperAreasFromAreas(ps);
}

void SetAllScaleFlags(TPowerSystem& ps, bool value) {
  // Owners and injection groups keep their flags; only buses, areas, zones and, through the areas,
  // super areas change.
  for (int slot = 1; slot <= ps.BusCount(); ++slot) ps.GetBus(slot)->SetBusScale(value);
  for (TArea* a : ps.Areas()) a->SetScale(value);
  for (TZone* z : ps.Zones()) z->SetScale(value);
  SuperAreasFromAreas(ps);
}

int CountMarkedToScale(const TPowerSystem& ps, TScaleGroupKind kind) {
  int marked = 0;
  switch (kind) {
    case TScaleGroupKind::Bus:
      for (int slot = 1; slot <= ps.BusCount(); ++slot) marked += ps.GetBus(slot)->GetBusScale() ? 1 : 0;
      break;
    case TScaleGroupKind::Area:
      for (const TArea* a : ps.Areas()) marked += a->GetScale() ? 1 : 0;
      break;
    case TScaleGroupKind::Zone:
      for (const TZone* z : ps.Zones()) marked += z->GetScale() ? 1 : 0;
      break;
    case TScaleGroupKind::Owner:
      for (int i = 0; i < ps.Owners().Count(); ++i) marked += ps.Owners().GetOwner(i)->GetScale() ? 1 : 0;
      break;
    case TScaleGroupKind::InjectionGroup:
      for (const auto& group : ps.InjectionGroups()) marked += group->GetScale() ? 1 : 0;
      break;
  }
  return marked;
}

TScaleTotals GetScaleTotals(TPowerSystem& ps, TScaleGroupKind kind) {
  TScaleTotals t;
  if (kind == TScaleGroupKind::InjectionGroup) return t;
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    const TBus* bus = ps.GetBus(slot);
    // Disconnected buses add neither shunts nor, for the Bus kind, load and generation.
    if (!bus->IsConnected() || !BusSelected(bus, kind)) continue;
    AddShunts(bus, t);
    // Only the shunts are summed from buses for every kind. Areas and zones take load and
    // generation from their group totals below, and owners go by each load's and generator's own
    // owner.
    if (kind != TScaleGroupKind::Bus) continue;
    for (const TBusLoad* load : bus->Loads()) {
      t.LoadMW += load->GetMW(false);
      t.LoadMvar += load->GetMvar(false);
    }
    for (const TGen* gen : bus->Generators())
      if (gen->IsOnline(false)) t.GenMW += GenOutput(gen);
  }
  if (kind == TScaleGroupKind::Area || kind == TScaleGroupKind::Zone) {
    // Argument 1 asks for MW and 2 for Mvar.
    auto add = [&t](TBusGroup* group) {
      if (!group->GetScale()) return;
      t.LoadMW += group->GetTotalLoad(1, true);
      t.LoadMvar += group->GetTotalLoad(2, true);
      t.GenMW += group->GetTotalGen(1, true);
    };
    if (kind == TScaleGroupKind::Area)
      for (TArea* a : ps.Areas()) add(a);
    else
      for (TZone* z : ps.Zones()) add(z);
  }
  if (kind == TScaleGroupKind::Owner) {
    // All buses are walked, because a load may belong to a marked owner while its bus does not.
    for (int slot = 1; slot <= ps.BusCount(); ++slot)
      for (const TBusLoad* load : ps.GetBus(slot)->Loads())
        if (load->GetBus()->IsConnected() && LoadSelected(load, kind)) {
          t.LoadMW += load->GetMW(false);
          t.LoadMvar += load->GetMvar(false);
        }
    for (const TGen* gen : GetOwnerScaleGenerators(ps)) t.GenMW += gen->GetMWSetpoint();
  }
  return t;
}

std::vector<TInjectionGroupTotals> GetInjectionGroupScaleTotals(const TPowerSystem& ps, double& netMW,
                                                                double& netMvar, bool modeled) {
  std::vector<TInjectionGroupTotals> totals(ps.InjectionGroups().size());
  netMW = netMvar = 0;
  for (std::size_t i = 0; i < totals.size(); ++i) {
    const TInjectionGroup& group = *ps.InjectionGroups()[i];
    // A skipped group keeps its zero entry, so totals[i] still belongs to group i, which
    // ScaleInjectionGroups relies on.
    if (!group.GetScale()) continue;
    TInjectionGroupTotals& t = totals[i];
    for (TPSElement* device : group.GetDevices(PointTypes({KyPointGen, KyPointLoad, KyPointShunt}))) {
      if (const auto* gen = dynamic_cast<const TGen*>(device)) {
        // An offline generator counts as zero, even with modeled set. Generation is positive and
        // load negative: an AGC generator at 3 and a load of 1 without AGC give a NetMW of 2 and
        // an AGCNetMW of 3.
        const float mw = gen->IsOnline(false) ? gen->GetMWSetpoint() : 0.0F;
        t.NetMW += mw;
        if (gen->GetAGC()) t.AGCNetMW += mw;
      } else if (const auto* load = dynamic_cast<const TBusLoad*>(device)) {
        const auto mw = static_cast<float>(load->GetNominalMW(modeled));
        const auto mvar = static_cast<float>(load->GetNominalMvar(modeled, false));
        t.NetMW -= mw;
        t.NetMvar -= mvar;
        if (load->GetAGC()) {
          t.AGCNetMW -= mw;
          t.AGCNetMvar -= mvar;
        }
      } else if (const auto* shunt = dynamic_cast<const TSwitchedSHunt*>(device)) {
        t.NetMvar += shunt->GetNominalMvar();
      }
    }
    netMW += t.NetMW;
    netMvar += t.NetMvar;
  }
  return totals;
}

std::vector<TGen*> GetOwnerScaleGenerators(const TPowerSystem& ps) {
  std::vector<TGen*> list;
  for (TGen* gen : ps.Gens())
    for (int i = 1; i <= gen->OwnerCount(); ++i)
      if (const TOwnerObject* owner = gen->GetOwner(i); owner && owner->GetScale()) {
        list.push_back(gen);
        // One marked owner is enough. Without the break, a generator with two marked owners would
        // be listed, summed and scaled twice.
        break;
      }
  return list;
}

void ScaleGeneratorList(const std::vector<TGen*>& list, bool enforceLimits, bool onlyAGC, bool quiet, double x) {
  if (x == 1.0) return;
  std::vector<TGen*> eligible;
  double load = 0, gmax = 0, gmin = 0, held = 0;
  for (TGen* gen : list) {
    // The previous output is stored for every unit in the list, including those that are offline
    // or held, before any output changes.
    gen->SetPreviousMW(gen->GetMWSetpoint());
    if (!gen->IsOnline(false)) continue;
    if (onlyAGC && !gen->GetAGC()) {
      held += gen->GetMWSetpoint();
      continue;
    }
    eligible.push_back(gen);
    load += gen->GetMWSetpoint();
    gmax += gen->GetMWMax();
    gmin += gen->GetMWMin();
  }
  // A total of zero or less cannot be scaled in proportion, and the divisions below need it
  // positive.
  if (load <= 0) return;
  // The factor is meant for the whole list, so the eligible units must also make up the held
  // units' share. With 80 eligible, 20 held and a factor of 1.1, x becomes (110 - 20) / 80 = 1.125
  // and the target 90.
  if (onlyAGC) x = ((load + held) * x - held) / load;
  const double target = load * x;
  if (enforceLimits && (target > gmax || target < gmin)) {
    int answer = KyResultNo;
    if (!quiet)
      answer = KyMessageDlg(GetMsgText("Scale", "KYS_Msg_Desirednewgenerationvalueexceedsalimitforselectedu"),
                            KyDlgWarning, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes, false);
    // Cancel leaves all outputs as they were.
    if (answer == KyResultCancel) return;
    // No, which is also the quiet answer, takes every eligible unit to its maximum when the target
    // is too high and to its minimum when it is too low.
    if (answer != KyResultYes) {
      for (TGen* gen : eligible) gen->SetMW(target > gmax ? gen->GetMWMax() : gen->GetMWMin());
      return;
    }
    enforceLimits = false;
  }
  // A unit stopped at its limit misses part of its share, so further passes spread the rest over
  // the others. Take two units at 50 with maxima 60 and 200 and a target of 150. The first pass
  // uses 1.5 and gives 60 and 75. The second counts the 60 as fixed, uses (150 - 60) / 75 = 1.2
  // and gives 60 and 90.
  for (int pass = 0; pass < 51; ++pass) {
    double sum = 0, fixed = 0;
    for (const TGen* gen : eligible) {
      const double mw = gen->GetMWSetpoint();
      sum += mw;
      // Here x is still the factor of the pass before, or the requested one on the first pass. Its
      // side of 1 tells which limit matters.
      if ((enforceLimits && x > 1 && gen->GetMWMax() <= mw) || (x < 1 && gen->GetMWMin() >= mw)) fixed += mw;
    }
    // With nothing left to move, the division below would have no valid divisor.
    if (sum - fixed <= 0) break;
    x = (target - fixed) / (sum - fixed);
    for (auto it = eligible.rbegin(); it != eligible.rend(); ++it) {
      TGen* gen = *it;
      float mw = static_cast<float>(gen->GetMWSetpoint() * x);
      // std::clamp needs its lower bound not above the upper one. A unit whose minimum exceeds its
      // maximum therefore ends at its maximum.
      if (enforceLimits) mw = std::clamp(mw, std::min(gen->GetMWMin(), gen->GetMWMax()), gen->GetMWMax());
      gen->SetMW(mw);
    }
    double now = 0;
    for (const TGen* gen : eligible) now += gen->GetMWSetpoint();
    // The sum is read back from the units and accepted within 0.01 of the target; otherwise the
    // pass count ends the loop.
    if (std::fabs(now - target) <= 0.01) break;
  }
}

void ScaleGenerationForConstantACE(TPowerSystem& ps, bool busMode, bool enforceLimits, bool onlyAGC,
                                   const std::vector<double>& loadBefore) {
  const std::vector<TArea*>& areas = ps.Areas();
  // Entry i of loadBefore must be the load of area i, taken before the load step.
  for (std::size_t i = 0; i < areas.size() && i < loadBefore.size(); ++i) {
    TArea* area = areas[i];
    const double generation = area->GetTotalGen(1, true);
    // Generation moves by the load change: with load going from 100 to 110 and generation at 200,
    // the factor is 1 - (100 - 110) / 200 = 1.05, giving 210. An area without positive generation
    // gets 1 and is skipped.
    const double factor = generation > 0 ? 1 - (loadBefore[i] - area->GetTotalLoad(1, true)) / generation : 1;
    if (factor == 1) continue;
    std::vector<TGen*> gens;
    area->GetGenList(gens, true, false, false);
    if (busMode) std::erase_if(gens, [](const TGen* gen) { return !gen->GetBus()->GetBusScale(); });
    // Quiet, so no question comes up for each area; with limits enforced, a target out of reach
    // takes the units to their limits.
    ScaleGeneratorList(gens, enforceLimits, onlyAGC, true, factor);
  }
}

void ScaleSelection(TPowerSystem& ps, TScaleElementKind element, TScaleGroupKind kind, bool absolute, bool quiet,
                    double reactorFactor, double mvarValue, double mwValue) {
  const bool onlyAGC = TScaleOptions::getGenAGCAble(0);
  const bool enforce = TScaleOptions::getEnforceGenMWLimits();
  switch (element) {
    case TScaleElementKind::Load: {
      if (kind == TScaleGroupKind::InjectionGroup) return;
      if (kind == TScaleGroupKind::Owner && mwValue == 1 && mvarValue == 1) return;
      const bool constantACE = TScaleOptions::getBGAGC();
      std::vector<double> before;
      // The area loads must be recorded now, since the loop below overwrites the loads they are
      // summed from.
      if (constantACE)
        for (TArea* a : ps.Areas()) before.push_back(a->GetTotalLoad(1, true));
      const bool includeOpen = TScaleOptions::getIncludeOutOfServiceLoads();
      for (int slot = 1; slot <= ps.BusCount(); ++slot)
        for (TBusLoad* load : ps.GetBus(slot)->Loads()) {
          if (!LoadSelected(load, kind)) continue;
          if ((onlyAGC && !load->GetAGC()) || (!includeOpen && load->GetLoadStatus() != 1)) continue;
          const auto mw = [&](float v) { return static_cast<float>(v * mwValue); };
          const auto mvar = [&](float v) { return static_cast<float>(v * mvarValue); };
          load->SetParts(mw(load->GetSMW()), mvar(load->GetSMvar()), mw(load->GetIMW()), mvar(load->GetIMvar()),
                         mw(load->GetZMW()), mvar(load->GetZMvar()));
        }
      // This must follow the loop, as it compares the new area loads with the recorded ones.
      if (constantACE) ScaleGenerationForConstantACE(ps, kind == TScaleGroupKind::Bus, enforce, onlyAGC, before);
      break;
    }
    case TScaleElementKind::Gen: {
      if (mwValue == 1 || kind == TScaleGroupKind::InjectionGroup) return;
      if (kind == TScaleGroupKind::Bus) {
        std::vector<TGen*> gens;
        for (int slot = 1; slot <= ps.BusCount(); ++slot)
          if (TBus* bus = ps.GetBus(slot); bus->GetBusScale())
            for (TGen* gen : bus->Generators())
              if (gen->IsOnline(false)) gens.push_back(gen);
        // Units at all marked buses form one list with one target, so a unit at its limit is made
        // up for by units at other marked buses.
        ScaleGeneratorList(gens, enforce, onlyAGC, quiet, mwValue);
      } else if (kind == TScaleGroupKind::Owner) {
        ScaleGeneratorList(GetOwnerScaleGenerators(ps), enforce, onlyAGC, quiet, mwValue);
      } else {
        // Each marked area or zone is a list of its own, with its own target. Only units of the
        // same group make up for one at its limit, and the limit question can come once per group.
        auto scale = [&](TBusGroup* group) {
          if (!group->GetScale()) return;
          std::vector<TGen*> gens;
          group->GetGenList(gens, true, false, false);
          ScaleGeneratorList(gens, enforce, onlyAGC, quiet, mwValue);
        };
        if (kind == TScaleGroupKind::Area)
          for (TArea* a : ps.Areas()) scale(a);
        else
          for (TZone* z : ps.Zones()) scale(z);
      }
      break;
    }
    case TScaleElementKind::BusShunt:
      for (int slot = 1; slot <= ps.BusCount(); ++slot) {
        TBus* bus = ps.GetBus(slot);
        if (!BusSelected(bus, kind)) continue;
        const double b = bus->GetShuntB();
        // With an Mvar factor of 1.2 and a reactor factor of 0.5, a B of 0.4 becomes 0.48 and a B
        // of -0.4 becomes -0.2.
        const double newB = b > 0 ? mvarValue * b : b < 0 ? reactorFactor * b : 0.0;
        bus->SetShuntGValue(static_cast<float>(mwValue * bus->GetShuntG()));
        bus->SetShuntBValue(static_cast<float>(newB));
      }
      // Fixed shunts are part of the bus admittances, so solution structures built with the old
      // values must go.
      ps.FreeSolutionStructures(false, false);
      break;
    case TScaleElementKind::InjectionGroup:
      if (kind == TScaleGroupKind::InjectionGroup) ScaleInjectionGroups(ps, absolute, quiet, mvarValue, mwValue);
      break;
  }
  // The early returns above skip this, so a step they turn away does not mark the case as
  // modified.
  ps.SetModified(true);
}

}  // namespace ky
