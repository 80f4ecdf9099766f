// Island-based AGC: spreading an island's MW mismatch over the island's generators, by their
// participation factors or by the make-up shares of the areas inside the island, or through
// the injection group the solution options name, and taking those changes back.
//
// The settings of the injection-group mode are the solution options' (the PV curve tool's
// solution kinds read the same options until that tool has its own).
#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/BusWalkHints.h"
#include "network/ElementUnitHelpers.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Island.h"
#include "network/groups/IslandBusWalk.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/CountedLog.h"

namespace ky {

namespace {

// The mode is read from the options anew at each use, so it must stay the same while one
// distribution runs: outside area make-up mode SumParticipationFactors leaves AreaSums empty, and
// area shares worked out from it would all be 0.
int AGCMode() { return TTesSolutionOptions::getUseAreaPartsMakeUpPower(); }

double IslandAGCConvergenceTolerance() {
  return static_cast<double>(TTesSolutionOptions::getConvergenceTol(0));
}

// The make-up value of the area of the generator's bus (the area factor); 0 without one.
const TArea* BusAreaOf(const TGen* gen) {
  const TBus* bus = gen->GetBus();
  // Null for a unit without a bus or a bus without an area; in area make-up mode such a unit gets
  // no share.
  return bus ? bus->GetArea() : nullptr;
}

}  // namespace

double TIsland::GetAGCTolerance() {
  // The factor 4 keeps this above the tolerance of AGCTargetsDiffer. With a convergence tolerance
  // of 0.005 and an option of 0.01 the answer is 0.02, so at a response of 1 a mismatch still
  // worth spreading also passes that method's test on the summed differences.
  return std::max(static_cast<double>(TTesSolutionOptions::getConvergenceTol(1)),
                  4 * IslandAGCConvergenceTolerance());
}

namespace {

// The bus's AGC units (online, AGC flag set) in its chain's order.
void AppendAGCGensOf(const TBus& bus, std::vector<TGen*>& gens) {
  for (TGen* gen : bus.Generators())
    if (gen && gen->IsOnline(false) && gen->GetAGC()) gens.push_back(gen);
}

}  // namespace

std::vector<TGen*> TIsland::GetAGCGens() const {
  std::vector<TGen*> gens;
  if (!System) return gens;
  // (ForEachBus's walk, without a call through a function object at each of the buses, most
  // of which have no unit.)
  const std::vector<TBus*>& buses = System->Buses();
  for (std::size_t place = 0; place < buses.size(); ++place) {
    AskForUnitsAhead(buses, place, false);
    const TBus* bus = buses[place];
    // The bus table can hold null entries.
    if (!bus || bus->GetIsland() != this) continue;
    AppendAGCGensOf(*bus, gens);
  }
  return gens;
}

std::vector<std::vector<TGen*>> TIsland::AGCGensOfIslands(const TIsland* head, const TPowerSystem& ps) {
  // An island of another case (or of none) answers its own walk.
  std::vector<std::vector<TGen*>> gens;
  // Each island needs its entry before the walk starts, an empty one too, because the walk appends
  // by the island's position in the list.
  for (const TIsland* island = head; island; island = island->NextIsland)
    gens.push_back(island->System == &ps ? std::vector<TGen*>() : island->GetAGCGens());
  ForEachBusOfListedIslands(head, ps, false,
                            [&gens](const TBus& bus, std::size_t, std::size_t at) { AppendAGCGensOf(bus, gens[at]); });
  return gens;
}

namespace {

// The settings of an injection-group change.
struct TIslandGroupSettings {
  bool ConstantPF = false;
  float PowerFactor = 1.0F;
  float QMultiplier = 1.0F;
  bool EnforceAGC = false;
  bool EnforceGenMWLimits = false;
  bool EnforcePosLoad = false;
};

TIslandGroupSettings GroupSettings(int /*solutionKind*/) {
  TIslandGroupSettings s;
  s.ConstantPF = TTesSolutionOptions::getPVCUseConstantPF();
  s.PowerFactor = TTesSolutionOptions::getPVCPowerFac();
  s.QMultiplier = TTesSolutionOptions::getPVCQPowerFactMult();
  s.EnforceAGC = TTesSolutionOptions::getPVCEnforceAGC();
  s.EnforceGenMWLimits = TTesSolutionOptions::getPVCEnforceGenMWLimits();
  s.EnforcePosLoad = TTesSolutionOptions::getPVCEnforcePosLoad();
  return s;
}

}  // namespace

// The answer tells whether the mode is on, not whether a group was found: true with a null group
// means that nothing in the island may take part, and callers must not fall back to participation
// factors.
bool TIsland::GetAGCInjectionGroup(TInjectionGroup*& group) const {
  group = nullptr;
  if (AGCMode() != KyIslandAGCInjectionGroup) return false;
  TInjectionGroup* named =
      System ? System->FindInjectionGroupByName(TTesSolutionOptions::getInjGrpName()) : nullptr;
  // Only a group whose energized devices all lie in this island fits.
  TBus* slack = nullptr;
  // The test for a null slack matters for an island without one: there SlackBus is null as well,
  // and two nulls would otherwise count as a match.
  if (named && named->GetCommonIslandSlackBus(slack) && slack && slack == SlackBus) group = named;
  return true;
}

namespace {

// The group's generators that the AGC limit checks look at.
std::vector<const TGen*> GroupGens(const TInjectionGroup& group, bool agcOnly) {
  std::vector<const TGen*> gens;
  for (const TPSElement* device : group.GetDevices(PointTypes({KyPointGen})))
    if (const auto* gen = dynamic_cast<const TGen*>(device);
        gen && gen->IsOnline(false) && (!agcOnly || gen->GetAGC()))
      gens.push_back(gen);
  return gens;
}

TFactorFlags GroupFlags(const TIslandGroupSettings& s, double change) {
  TFactorFlags flags = TFactorFlags::Default();
  flags.ExcludeNonAGC = s.EnforceAGC;
  flags.EnforceLoadFloor = s.EnforcePosLoad;
  flags.EnforceGenLimits = s.EnforceGenMWLimits;
  flags.Amount = change;
  return flags;
}

}  // namespace

void TIsland::PrepareAGC() { PrepareAGC(GetAGCGens()); }

// Has to run before DistributeMismatch, which sets targets only for units that get a share.
// ApplyAGCTargets moves every AGC unit to its target, so a unit without a share would otherwise be
// driven to a target left from earlier.
void TIsland::PrepareAGC(const std::vector<TGen*>& agcGens) {
  for (TGen* gen : agcGens) gen->SetAGCTargetMW(gen->GetGenMW());
}

TIslandParticipationSums TIsland::SumParticipationFactors(double change) const {
  return SumParticipationFactors(change, GetAGCGens());
}

// Example for area mode: area A has factors 1 and 3 and a make-up value of 60, area B one factor
// of 2 and a make-up value of 20. AreaSums becomes A 4 and B 2, FactorSum 6 and AreaFactorSum 80.
TIslandParticipationSums TIsland::SumParticipationFactors(double change, const std::vector<TGen*>& agcGens) const {
  TIslandParticipationSums sums;
  const bool byArea = AGCMode() == KyIslandAGCAreaMakeUp;
  for (const TGen* gen : agcGens) {
    // Rounded to float just as DistributeMismatch rounds it, so that the shares it divides by
    // these sums add up to one.
    const double f = static_cast<float>(gen->EffectiveParticipation(false, change));
    if (!(f > 0)) continue;
    if (byArea) {
      const TArea* area = BusAreaOf(gen);
      // A unit in an area without positive make-up is left out before Any is set; if all units are
      // like that, the island counts as having no participation.
      if (!area || !(area->GetCTGMakeUpGen() > 0)) continue;
      sums.AreaSums[area] += f;
    }
    sums.Any = true;
    sums.FactorSum += f;
  }
  for (const auto& [area, sum] : sums.AreaSums)
    if (sum > 0) sums.AreaFactorSum += area->GetCTGMakeUpGen();
  return sums;
}

bool TIsland::HasAGCParticipation(double change, const std::vector<TGen*>* agcGens) const {
  TInjectionGroup* group = nullptr;
  if (GetAGCInjectionGroup(group)) {
    if (!group) return false;
    // The factors depend on the amount and the flags, so they are prepared for this change before
    // the group is asked about them.
    group->PrepareFactors(GroupFlags(GroupSettings(0), change));
    return group->HasNonZeroFactor(PointTypes({KyPointGen, KyPointLoad}));
  }
  return (agcGens ? SumParticipationFactors(change, *agcGens) : SumParticipationFactors(change)).Any;
}

bool TIsland::AGCGenOutsideLimits(int solutionKind, const std::vector<TGen*>* agcGens) const {
  TInjectionGroup* group = nullptr;
  if (GetAGCInjectionGroup(group)) {
    const TIslandGroupSettings settings = GroupSettings(solutionKind);
    // With a group, the option alone decides whether limits count; the unit's own MWLimitsEnforced
    // is asked only in the other modes.
    if (!group || !settings.EnforceGenMWLimits) return false;
    for (const TGen* gen : GroupGens(*group, settings.EnforceAGC))
      if (gen->GetGenMW() > gen->GetMWMax() || gen->GetGenMW() < gen->GetMWMin()) return true;
    return false;
  }
  // The island is walked only when the caller brings no list.
  const std::vector<TGen*> own = agcGens ? std::vector<TGen*>() : GetAGCGens();
  for (const TGen* gen : agcGens ? *agcGens : own) {
    if (!gen->MWLimitsEnforced()) continue;
    if (gen->GetGenMW() > gen->GetMWMax() || gen->GetGenMW() < gen->GetMWMin()) return true;
  }
  return false;
}

bool TIsland::AGCTargetsDiffer() const {
  const double tolerance = IslandAGCConvergenceTolerance();
  double sum = 0;
  for (const TGen* gen : GetAGCGens()) {
    const double d = static_cast<double>(gen->GetAGCTargetMW()) - gen->GetGenMW();
    if (std::fabs(d) > tolerance) return true;
    sum += d;
  }
  // Small differences can add up: with a tolerance of 0.001, three units each 0.0005 short pass
  // the test above but sum to 0.0015, which counts. Differences of opposite sign cancel here.
  return std::fabs(sum) > tolerance;
}

double TIsland::ApplyAGCTargets(bool log, double& largestChange, double timeSpan) {
  largestChange = 0;
  double sum = 0;
  const bool suppressed = TTesSolutionOptions::getLogDisableLogging(0);
  const std::int32_t colour = TTesSolutionOptions::getLogColorLogging(0);
  const int style = getBusIdentifierStyle();
  for (TGen* gen : GetAGCGens()) {
    // Clamped to the unit's limits when they are enforced, at the slack bus too.
    const double change =
        gen->ChangeMW(2, true, timeSpan, static_cast<double>(gen->GetAGCTargetMW()) - gen->GetGenMW());
    // Sums what ChangeMW reports, not what was asked for, so the part a limit held back stays in
    // the caller's mismatch. Slack units count in this sum, though they are skipped for the
    // largest change and the log.
    sum += change;
    const TBus* bus = gen->GetBus();
    if (bus == SlackBus || (bus && bus->GetBusTypeCode() == KyBusTypeSlack)) continue;
    largestChange = std::max(largestChange, std::fabs(change));
    // The threshold is per unit: on a 100 MVA base, changes up to 0.5 MW are not logged.
    if (!log || suppressed || !(std::fabs(change) > 0.005)) continue;
    const std::string text =
        "AGC in island changed gen " + gen->GetID() + " at bus " +
        (bus ? bus->whoAmI(style, 0) : std::string()) + " by " +
        FormatRealWithDecimals(7, 2, change * GetDisplaySBase()) + " " +
        (PowerUnitMultiplier() == 1000 ? "kW" : "MW") + " to " +
        FormatRealWithDecimals(7, 1, gen->GetGenMW() * GetDisplaySBase());
    static constexpr TKyCountedKind kMoved{"AGCIslandUnitMoved", u"units whose MW their island's AGC changed"};
    AddCountedMessageToLog(kMoved, UTF8ToWide("gen " + gen->GetID() + " at bus " + (bus ? bus->whoAmI(style, 0) : std::string())),
                           UTF8ToWide(text), colour);
  }
  return sum;
}

void TIsland::RememberSetpoints() {
  for (TGen* gen : GetAGCGens()) gen->SetRememberedSetpoint(gen->GetGenMW());
}

double TIsland::ReapplyRememberedSetpoints() {
  double sum = 0;
  for (TGen* gen : GetAGCGens()) {
    const float previous = gen->GetGenMW();
    gen->SetMW(gen->GetRememberedSetpoint());
    sum += static_cast<double>(gen->GetRememberedSetpoint()) - previous;
  }
  return sum;
}

// Positive when AGC had raised the units: one started at 1.0 and now at 1.2 gives 0.2, which the
// caller adds to its mismatch. The present output is remembered first, so that
// ReapplyRememberedSetpoints can bring it back.
float TIsland::UndoAGCChanges(int /*solutionKind*/) {
  const bool injectionGroup = AGCMode() == KyIslandAGCInjectionGroup;
  // Unless the option restricts the group to AGC units, it may have moved units without the AGC
  // flag, so every online unit goes back.
  const bool allOnline = injectionGroup && !TTesSolutionOptions::getPVCEnforceAGC();
  double result = 0;
  ForEachBus([&](const TBus& bus) {
    for (TGen* gen : bus.Generators()) {
      if (!gen || !gen->IsOnline(false) || !(gen->GetAGC() || allOnline)) continue;
      const float setpoint = gen->GetGenMW();
      result += static_cast<double>(setpoint) - gen->GetStartSetpoint();
      gen->SetRememberedSetpoint(setpoint);
      gen->SetMW(gen->GetStartSetpoint());
    }
  });
  return static_cast<float>(result);
}

bool TIsland::DistributeMismatch(double& mismatch, bool forceApply, int solutionKind,
                                 double timeSpan, bool log, bool undoFirst, double response) {
  bool changed = false;
  TInjectionGroup* group = nullptr;
  const bool injectionGroup = GetAGCInjectionGroup(group);
  const TIslandGroupSettings settings = GroupSettings(solutionKind);
  float powerFactor = settings.PowerFactor;
  if (group && settings.ConstantPF) {
    // Each load keeps the power factor it has now.
    const bool dc = TPowerSystem::UseDCApprox();
    for (TPSElement* device : group->GetDevices(PointTypes({KyPointLoad})))
      if (auto* load = dynamic_cast<TBusLoad*>(device)) load->StorePowerFactor(dc, false, false);
    powerFactor = -1;
  }

  if (undoFirst) {
    const float taken = UndoAGCChanges(solutionKind);
    // Counts as a change only here, since this mode leaves the units at their start values; in the
    // other modes the loop below puts the outputs back.
    if (injectionGroup && taken != 0) changed = true;
    mismatch += taken;
  }
  if (injectionGroup) {
    // Without a fitting group only the changes are taken back.
    if (!group) return changed;
    TInjectionChange change;
    change.PowerFactor = powerFactor;
    change.QMultiplier = settings.QMultiplier;
    change.LoadModel = KyLoadModelConstantPower;
    change.ExcludeNonAGC = settings.EnforceAGC;
    change.EnforceGenLimits = settings.EnforceGenMWLimits;
    change.EnforceLoadFloor = settings.EnforcePosLoad;
    bool exhausted = false;
    // Response turns the tolerance at the slack into one on placed MW: a tolerance of 0.01 and a
    // response of 0.5 allow 0.02 to stay unplaced. It must be above zero.
    const double tolerance = GetAGCTolerance() / response;
    while (std::fabs(mismatch) > tolerance && !exhausted) {
      change.Amount = mismatch;
      const double moved = group->ApplyInjectionChange(change, exhausted);
      group->StoreAppliedValues();
      if (moved != 0) changed = true;
      mismatch -= moved;
      // A change that moves nothing cannot take the rest either.
      if (moved == 0) break;
    }
    return changed;
  }

  const bool byArea = AGCMode() == KyIslandAGCAreaMakeUp;
  const double tolerance = GetAGCTolerance() / response;
  // Summed after the undo and for the same mismatch the loop passes to EffectiveParticipation;
  // sums for another amount could give shares that don't add up to one.
  TIslandParticipationSums sums = SumParticipationFactors(mismatch);
  int iterations = 0;
  do {
    ++iterations;
    for (TGen* gen : GetAGCGens()) {
      const double f = static_cast<float>(gen->EffectiveParticipation(false, mismatch));
      if (f == 0) continue;
      double share = 0;
      if (byArea) {
        const TArea* area = BusAreaOf(gen);
        const auto it = area ? sums.AreaSums.find(area) : sums.AreaSums.end();
        // With the figures given at SumParticipationFactors, the units of area A get 1/4 * 60/80 =
        // 0.1875 and 0.5625 and the unit of B 0.25, together 1.
        if (it != sums.AreaSums.end() && it->second > 0 && sums.AreaFactorSum > 0)
          share = f / it->second * area->GetCTGMakeUpGen() / sums.AreaFactorSum;
      } else if (sums.FactorSum > 0) {
        // Without a positive factor in the island nothing can be shared out.
        share = f / sums.FactorSum;
      }
      if (share == 0) continue;
      // After an undo the target builds on the start output, with a mismatch that includes what
      // was taken back. Start 1.0, present 1.2 and mismatch 0.3 give 1.0 + 0.5 = 1.5 for a single
      // unit.
      gen->SetAGCTargetMW(static_cast<float>(gen->GetMW(false) + share * mismatch));
      changed = true;
    }
    // Restores the outputs held before the undo and takes their MW out of the mismatch again, so
    // the units move from where they stood. In the example the unit returns to 1.2, the mismatch
    // to 0.3, and the move to 1.5 uses it up. In later passes the remembered values equal the
    // present ones and this adds nothing.
    if (undoFirst) mismatch -= ReapplyRememberedSetpoints();
    if (AGCTargetsDiffer() || forceApply) {
      double largest = 0;
      mismatch -= ApplyAGCTargets(log, largest, timeSpan);
    }
    // Must follow the move: the next pass reapplies these values, and older ones would cancel what
    // this pass placed.
    RememberSetpoints();
    // What limits held back is shared out again with fresh sums. Further passes run only with
    // undoFirst; otherwise one pass is made and the rest stays in mismatch for the caller.
    if (std::fabs(mismatch) >= tolerance) sums = SumParticipationFactors(mismatch);
  } while (std::fabs(mismatch) >= tolerance && iterations < KyIslandAGCMaxIterations && sums.Any &&
           undoFirst);
  return changed;
}

}  // namespace ky
