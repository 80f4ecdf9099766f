// Island-based AGC: spreading an island's MW mismatch over the island's generators, by their
// participation factors or by the make-up shares of the areas inside the island, and taking
// those changes back.
//
// The injection-group mode needs the case's injection groups and their injection change,
// which the case does not hold yet: in that mode no group fits, so the island only takes
// back its earlier changes and reports no participation.
#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/ElementUnitHelpers.h"
#include "network/buses/Gen.h"
#include "network/groups/Island.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

int AGCMode() { return TTesSolutionOptions::getUseAreaPartsMakeUpPower(); }

double ConvergenceTolerance() {
  return static_cast<double>(TTesSolutionOptions::getConvergenceTol(0));
}

// The make-up value of the area of the generator's bus (the area factor); 0 without one.
const TArea* BusAreaOf(const TGen* gen) {
  const TBus* bus = gen->GetBus();
  return bus ? bus->GetArea() : nullptr;
}

}  // namespace

double TIsland::GetAGCTolerance() {
  return std::max(static_cast<double>(TTesSolutionOptions::getConvergenceTol(1)),
                  4 * ConvergenceTolerance());
}

std::vector<TGen*> TIsland::GetAGCGens() const {
  std::vector<TGen*> gens;
  ForEachBus([&](const TBus& bus) {
    for (TGen* gen : bus.Generators())
      if (gen && gen->IsOnline(false) && gen->GetAGC()) gens.push_back(gen);
  });
  return gens;
}

bool TIsland::GetAGCInjectionGroup(TKyObject*& group) const {
  group = nullptr;
  // The case keeps no injection groups yet: none can fit.
  return AGCMode() == KyIslandAGCInjectionGroup;
}

void TIsland::PrepareAGC() {
  for (TGen* gen : GetAGCGens()) gen->SetAGCTargetMW(gen->GetGenMW());
}

TIslandParticipationSums TIsland::SumParticipationFactors(double change) const {
  TIslandParticipationSums sums;
  const bool byArea = AGCMode() == KyIslandAGCAreaMakeUp;
  for (const TGen* gen : GetAGCGens()) {
    const double f = static_cast<float>(gen->EffectiveParticipation(false, change));
    if (!(f > 0)) continue;
    if (byArea) {
      const TArea* area = BusAreaOf(gen);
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

bool TIsland::HasAGCParticipation(double change) const {
  TKyObject* group = nullptr;
  if (GetAGCInjectionGroup(group)) return false;  // no group fits (see the file head)
  return SumParticipationFactors(change).Any;
}

bool TIsland::AGCGenOutsideLimits(int /*solutionKind*/) const {
  TKyObject* group = nullptr;
  if (GetAGCInjectionGroup(group)) return false;
  for (const TGen* gen : GetAGCGens()) {
    if (!gen->MWLimitsEnforced()) continue;
    if (gen->GetGenMW() > gen->GetMWMax() || gen->GetGenMW() < gen->GetMWMin()) return true;
  }
  return false;
}

bool TIsland::AGCTargetsDiffer() const {
  const double tolerance = ConvergenceTolerance();
  double sum = 0;
  for (const TGen* gen : GetAGCGens()) {
    const double d = static_cast<double>(gen->GetAGCTargetMW()) - gen->GetGenMW();
    if (std::fabs(d) > tolerance) return true;
    sum += d;
  }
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
    sum += change;
    const TBus* bus = gen->GetBus();
    if (bus == SlackBus || (bus && bus->GetBusTypeCode() == KyBusTypeSlack)) continue;
    largestChange = std::max(largestChange, std::fabs(change));
    if (!log || suppressed || !(std::fabs(change) > 0.005)) continue;
    const std::string text =
        "AGC in island changed gen " + gen->GetID() + " at bus " +
        (bus ? bus->whoAmI(style, 0) : std::string()) + " by " +
        FormatRealWithDecimals(7, 2, change * GetDisplaySBase()) + " " +
        (PowerUnitMultiplier() == 1000 ? "kW" : "MW") + " to " +
        FormatRealWithDecimals(7, 1, gen->GetGenMW() * GetDisplaySBase());
    AddColoredMessageToLog(text, colour, false);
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

float TIsland::UndoAGCChanges(int /*solutionKind*/) {
  const bool injectionGroup = AGCMode() == KyIslandAGCInjectionGroup;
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
                                 double timeSpan, bool log, bool undoFirst) {
  bool changed = false;
  TKyObject* group = nullptr;
  const bool injectionGroup = GetAGCInjectionGroup(group);

  if (undoFirst) {
    const float taken = UndoAGCChanges(solutionKind);
    if (injectionGroup && taken != 0) changed = true;
    mismatch += taken;
  }
  // Without a fitting injection group only the changes are taken back.
  if (injectionGroup) return changed;

  const bool byArea = AGCMode() == KyIslandAGCAreaMakeUp;
  const double tolerance = GetAGCTolerance();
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
        if (it != sums.AreaSums.end() && it->second > 0 && sums.AreaFactorSum > 0)
          share = f / it->second * area->GetCTGMakeUpGen() / sums.AreaFactorSum;
      } else if (sums.FactorSum > 0) {
        // Without a positive factor in the island nothing can be shared out.
        share = f / sums.FactorSum;
      }
      if (share == 0) continue;
      gen->SetAGCTargetMW(static_cast<float>(gen->GetMW(false) + share * mismatch));
      changed = true;
    }
    if (undoFirst) mismatch -= ReapplyRememberedSetpoints();
    if (AGCTargetsDiffer() || forceApply) {
      double largest = 0;
      mismatch -= ApplyAGCTargets(log, largest, timeSpan);
    }
    RememberSetpoints();
    if (std::fabs(mismatch) >= tolerance) sums = SumParticipationFactors(mismatch);
  } while (std::fabs(mismatch) >= tolerance && iterations < KyIslandAGCMaxIterations && sums.Any &&
           undoFirst);
  return changed;
}

}  // namespace ky
