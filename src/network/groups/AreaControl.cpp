// Interchange, ACE and generation control of areas, and the dispatch engine of super areas
// (economic dispatch by lambda search, participation-factor dispatch) that areas use through
// a temporary one-area super area.
#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/SuperArea.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kAreaControlUnit = "GlobalsGroup";

// GenerationChanged uses this to decide whether a dispatch is worth applying, and EconomicDispatch
// to decide whether its largest change still counts as not converged.
double ConvergenceTolerance() {
  return static_cast<double>(TTesSolutionOptions::getConvergenceTol(0));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Interchange and ACE

double TArea::GetTransactionInterchange() const {
  // The sum is kept in single precision, so it is rounded at each addition, although the method
  // returns a double.
  float sum = static_cast<float>(interchange_);
  for (const auto& t : transactions_) {
    // A transaction counts only while it is enabled and its importing area shares an island with
    // this one; otherwise its MW could not be delivered and would distort the ACE.
    if (!t->GetEnabled() || !SharesIslandWith(t->GetImportingArea())) continue;
    sum += static_cast<float>(t->GetStoredMW());
  }
  return sum;
}

double TArea::GetTotalScheduledInterchange() const {
  return GetTransactionInterchange() + mwTransSchedule_;
}

// Positive when the area exports more than scheduled: 1.2 per unit over the ties against a
// schedule of 1.0 gives 0.2. An island lying in a single area has no neighbour to exchange with
// and gives 0; a null island skips that test.
double TArea::GetTieFlowACE(const TIsland* island, bool dc) const {
  if (island && IslandInSingleArea(island)) return 0;
  return GetTieLineInterchange(1, dc) - GetTotalScheduledInterchange();
}

// Same sign and same single-area rule as GetTieFlowACE, but measured from the area's net injection
// instead of its tie flows.
double TArea::GetInjectionACE(const TIsland* island, bool dc) const {
  if (island && IslandInSingleArea(island)) return 0;
  return const_cast<TArea*>(this)->GetNetInjection(1, dc) - GetTotalScheduledInterchange();
}

// Keeps losses as a fraction of load for GetGenerationTarget to estimate with later. Generation
// 105, no export, load 100 and shunts 1 leave losses of 4 and a ratio of 0.04. Without positive
// load the scheduled interchange is the divisor, and with neither the ratio is 0, which avoids a
// division by zero. With skip set, the earlier ratio stays.
void TArea::UpdateLossRatio(bool skip, bool lineShunts, const std::function<void(const TBus&)>* eachMember) {
  if (skip) return;
  // GetInterchangeBalance(1, false), with the load, generation and shunts of one walk.
  const TMWTotals totals = RefreshMWTotals(lineShunts, eachMember);
  const double load = totals.Load;
  const double losses = totals.Gen - GetTieLineInterchange(1, false) - load - totals.Shunt;
  const double scheduled = GetTotalScheduledInterchange();
  if (load > 0)
    lossRatio_ = losses / load;
  else if (scheduled != 0)
    lossRatio_ = losses / scheduled;
  else
    lossRatio_ = 0;
}

// Gives the generation that covers load, shunts, scheduled interchange and, unless skipLosses is
// set, losses. The losses are either the present interchange balance or, with estimate, taken from
// the stored ratio: load 100, no shunts, a schedule of 20 and a ratio of 0.04 give 100 * 1.04 + 20
// = 124.
double TArea::GetGenerationTarget(bool estimate, bool skipLosses) const {
  TArea& self = const_cast<TArea&>(*this);
  const double load = self.GetTotalLoad(1, true);
  const double shunt = self.GetShuntTotal(1, skipLosses);
  const double scheduled = GetTotalScheduledInterchange();
  // skipLosses wins over estimate: with both set, this branch returns the target without any loss
  // term.
  if (!estimate || skipLosses) {
    double target = load + shunt + scheduled;
    if (!skipLosses) target += self.GetInterchangeBalance(1, false);
    return target;
  }
  double loadTerm = load;
  if (HasLossRatio())
    loadTerm = load > 0 ? load * (1 + lossRatio_) : load + std::abs(scheduled) * lossRatio_;
  return shunt + loadTerm + scheduled;
}

// With all set, AGC units are tested even where their limits are not enforced. A unit exactly at a
// limit counts as inside, since both comparisons are strict.
bool TArea::AnyAGCGenOutsideMWLimits(bool all) const {
  TArea& self = const_cast<TArea&>(*this);
  self.RefreshGenList(true, false, false);
  for (const TGen* gen : GenList()) {
    if (!gen->GetAGC()) continue;
    // A limit is enforced only when the area, the unit and the solution options all ask for it;
    // switching off one of them is enough to leave the unit out.
    const bool enforced = gen->GetBus() && enforceGenMWLimits_ != 0 && gen->MWLimitsEnforced() &&
                          TTesSolutionOptions::getEnforceGenMWLimits();
    if (!all && !enforced) continue;
    const float mw = gen->GetMWSetpoint();
    if (mw > gen->GetMWMax() || mw < gen->GetMWMin()) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Generation control actions through a one-area super area

namespace {

// Places the area alone in a temporary super area for one dispatch call, then gives it back
// to its former super area (at the end of that one's members, with its factor) or clears
// its link.
template <class F>
auto WithOneAreaSuperArea(TArea& area, F action) {
  // The former super area has to be read before AddArea links the area to the temporary one, or
  // there would be nothing to give it back to.
  TSuperArea* former = area.GetSuperArea();
  TSuperArea temporary(area.GetAGCStatus(), area.GetCase(), "");
  temporary.AddArea(&area, true, true, -1);
  auto result = action(temporary);
  // Still linked to the temporary one, the area takes its factor back with it.
  if (former)
    former->AddArea(&area, true, true, -1);
  else
    temporary.RemoveArea(&area);
  return result;
}

}  // namespace

// FindLambda runs without applying, so no set points are blended. The search still overwrites the
// units' working MW and dispatch targets, so a caller must not expect values kept there to
// survive.
double TArea::GetIncrementalCostAt(bool includeNonAGC, bool penaltyAllowed, double tolerance,
                                   double mw) {
  return WithOneAreaSuperArea(*this, [&](TSuperArea& sa) {
    return sa.FindLambda(false, includeNonAGC, penaltyAllowed, tolerance, mw);
  });
}

// The temporary super area knows nothing of this area's settings, so tolerance and penalty choice
// are copied in first. Lambda goes in as the starting guess and comes back as the value found when
// a search was needed.
bool TArea::EconomicDispatch(double& lambda, bool dcApprox, bool penaltyAllowed, bool force,
                             double timeStep, bool log) {
  return WithOneAreaSuperArea(*this, [&](TSuperArea& sa) {
    sa.SetAGCTolerance(agcTolerance_);
    sa.SetEDIncludeLossPF(edPenalty_ != 0);
    const TSuperArea::TEDResult r =
        sa.EconomicDispatch(lambda, true, dcApprox, false, penaltyAllowed, force, timeStep, log);
    return r.Changed;
  });
}

// On return, change holds the part that could not be placed, since the dispatch subtracts what the
// units really moved.
bool TArea::ParticipationDispatch(double& change, bool force, bool log, double timeStep,
                                  bool iterate) {
  return WithOneAreaSuperArea(*this, [&](TSuperArea& sa) {
    sa.SetAGCTolerance(agcTolerance_);
    return sa.ParticipationDispatch(change, force, log, timeStep, iterate);
  });
}

// Returns what was really moved, which is less than the change asked for when the units run out of
// room. A slack bus of the system slack type is left alone and gives 0.
double TArea::SlackBusDispatch(double change) {
  if (!slackBus_ || slackBus_->GetBusType() == KyBusTypeSlack) return 0;
  // The AGC units at the slack bus share the change by their room, in bus order.
  double moved = 0;
  RefreshGenList(true, false, false);
  for (TGen* gen : GenList()) {
    if (gen->GetBus() != slackBus_ || !gen->GetAGC()) continue;
    // Each unit is offered what the ones before it left: of a change of 0.5, a first unit that can
    // take 0.3 leaves 0.2 for the next. The tiny threshold below stops the loop on a rounding
    // remainder.
    const double left = change - moved;
    if (std::abs(left) < 1e-12) break;
    moved += gen->ChangeMW(1, true, -1, left);
  }
  return moved;
}

// ---------------------------------------------------------------------------------------
// Injection-group slack

namespace {

// Bits of igSlackFlags_, which combine freely: 0x09 admits AGC units only and also enforces their
// MW limits.
constexpr std::uint8_t kIGEnforceAGC = 0x01;
constexpr std::uint8_t kIGEnforcePosLoad = 0x02;
constexpr std::uint8_t kIGConstantPF = 0x04;
constexpr std::uint8_t kIGEnforceMWLimits = 0x08;
constexpr int kIGSlackDistributions = 11;

// The group's online generators that the area's AGC setting admits.
std::vector<TGen*> IGSlackGens(const TInjectionGroup& group, bool agcOnly) {
  std::vector<TGen*> gens;
  for (TPSElement* device : group.GetDevices(PointTypes({KyPointGen})))
    if (auto* gen = dynamic_cast<TGen*>(device); gen && gen->IsOnline(false) && (!agcOnly || gen->GetAGC()))
      gens.push_back(gen);
  return gens;
}

// Sets the group's area restriction for the scope.
class TAreaRestriction {
 public:
  // The end of the scope clears the restriction instead of bringing back an earlier one, so two
  // such scopes on the same group must not be nested. Being a scope, it also covers early returns.
  TAreaRestriction(TInjectionGroup& group, TArea* area) : group_(group) {
    group_.SetAreaRestriction(area);
  }
  ~TAreaRestriction() { group_.SetAreaRestriction(nullptr); }
  TAreaRestriction(const TAreaRestriction&) = delete;
  TAreaRestriction& operator=(const TAreaRestriction&) = delete;

 private:
  TInjectionGroup& group_;
};

}  // namespace

// The group is looked up by name at each call, so a renamed or deleted group shows up as null. The
// users below test for that before going on.
TInjectionGroup* TArea::GetIGSlackGroup() const {
  return GetCase() ? GetCase()->FindInjectionGroupByName(igSlackGroup_) : nullptr;
}

// Asks whether a change of this size and sign would find a device to move: the factors are
// prepared under the same AGC, load and limit flags as IGSlackStep uses, but nothing is
// dispatched.
bool TArea::IGSlackCanMove(double change) const {
  TInjectionGroup* group = GetIGSlackGroup();
  if (!group) return false;
  const TAreaRestriction restriction(*group, const_cast<TArea*>(this));
  TFactorFlags flags = TFactorFlags::Default();
  flags.ExcludeNonAGC = (igSlackFlags_ & kIGEnforceAGC) != 0;
  flags.EnforceLoadFloor = (igSlackFlags_ & kIGEnforcePosLoad) != 0;
  flags.EnforceGenLimits = (igSlackFlags_ & kIGEnforceMWLimits) != 0;
  flags.Amount = change;
  group->PrepareFactors(flags);
  return group->HasNonZeroFactor(PointTypes({KyPointGen, KyPointLoad}));
}

double TArea::ClampIGSlackGens() {
  TInjectionGroup* group = GetIGSlackGroup();
  if (!group || (igSlackFlags_ & kIGEnforceMWLimits) == 0) return 0;
  double sum = 0;
  for (TGen* gen : IGSlackGens(*group, (igSlackFlags_ & kIGEnforceAGC) != 0)) {
    const float s = gen->GetGenMW();
    const float limit = s > gen->GetMWMax() ? gen->GetMWMax() : s < gen->GetMWMin() ? gen->GetMWMin() : s;
    if (limit == s) continue;
    gen->SetMW(limit);
    // The stored value has to follow the clamp, because ApplyIGSlackChanges sets units to their
    // stored value and would otherwise undo it in the same step.
    gen->SetStoredValue(limit);
    gen->SetMWDispatchTarget(limit);
    sum += static_cast<double>(limit) - s;
  }
  return sum;
}

bool TArea::IGSlackGenOutsideLimits() const {
  TInjectionGroup* group = GetIGSlackGroup();
  if (!group || (igSlackFlags_ & kIGEnforceMWLimits) == 0) return false;
  for (const TGen* gen : IGSlackGens(*group, (igSlackFlags_ & kIGEnforceAGC) != 0))
    if (gen->GetGenMW() > gen->GetMWMax() || gen->GetGenMW() < gen->GetMWMin()) return true;
  return false;
}

// Puts the group's devices at their stored values and returns the resulting shortfall, for
// IGSlackStep to add to its mismatch. Less generation and more load both count as positive: a unit
// at 1.3 with a stored 1.0 adds 0.3. Devices without a stored value stay as they are.
double TArea::ApplyIGSlackChanges(float powerFactor) {
  TInjectionGroup* group = GetIGSlackGroup();
  if (!group) return 0;
  const bool agcOnly = (igSlackFlags_ & kIGEnforceAGC) != 0;
  double moved = 0;
  for (TGen* gen : IGSlackGens(*group, agcOnly)) {
    if (!gen->HasStoredValue()) continue;
    moved += static_cast<double>(gen->GetGenMW()) - gen->GetStoredValue();
    gen->SetMW(gen->GetStoredValue());
  }
  const bool dc = TPowerSystem::UseDCApprox();
  for (TPSElement* device : group->GetDevices(PointTypes({KyPointLoad}))) {
    auto* load = dynamic_cast<TBusLoad*>(device);
    if (!load || !load->IsInService() || (agcOnly && !load->GetAGC())) continue;
    if (!load->HasStoredValue() || !load->HasStartParts()) continue;
    // The load goes back to its start parts first, so that the difference taken below is measured
    // from there and not on top of parts added before.
    load->RestoreStartParts(true, powerFactor != 0);
    const double p = load->GetMW(dc);
    const double delta = static_cast<double>(load->GetStoredValue()) - p;
    const double kP = load->GetMWScale(true);
    const double kQ = load->GetMvarScale();
    double dQ = 0;
    // A positive power factor sets the Mvar change directly: at 0.8 the tangent is 0.75, so a
    // delta of 0.2 brings 0.15. A negative one means that the load keeps its own stored power
    // factor, and zero leaves the Mvar alone.
    if (powerFactor > 0) {
      dQ = delta * std::tan(std::acos(powerFactor));
    } else if (powerFactor < 0 && p != 0) {
      if (!load->IsPowerFactorStored()) load->StorePowerFactor(dc, true, false);
      const double q = load->GetMvar(dc);
      // The arc cosine drops the direction of the reactive power, so it is taken from the load
      // itself: P of 1 and Q of -0.3 give -1. The test for p != 0 above protects this division.
      const double sign = q / p >= 0 ? 1.0 : -1.0;
      dQ = sign * delta * std::tan(std::acos(load->GetStoredPowerFactor())) * pvcQMult_;
    }
    moved += delta;
    // Parts are held before scaling, so the changes are divided by the scales: a delta of 0.2 at a
    // scale of 2 adds 0.1. A scale of zero adds nothing instead of dividing by zero.
    load->AddParts(static_cast<float>(kP != 0 ? delta / kP : 0), static_cast<float>(kQ != 0 ? dQ / kQ : 0),
                   0, 0, 0, 0);
  }
  return moved;
}

// One step of the group's slack control, in a fixed order: clamp units to their limits, return
// devices to their stored values, then spread the corrected mismatch. The mismatch comes back as
// what is still left. The result tells whether the spreading moved anything; a clamp alone does
// not make it true.
bool TArea::IGSlackStep(double& mismatch, bool clampFirst, bool active) {
  if (!active) return false;
  if (clampFirst) mismatch -= ClampIGSlackGens();
  TInjectionGroup* group = GetIGSlackGroup();
  if (!group) return false;
  float powerFactor = igSlackPF_;
  if ((igSlackFlags_ & kIGConstantPF) != 0) {
    // The constant power factor flag overrides the area's own setting; -1 selects the branch of
    // ApplyIGSlackChanges that uses each load's stored power factor.
    powerFactor = -1;
    group->ResetLoadPowerFactors();
  }
  mismatch += ApplyIGSlackChanges(powerFactor);
  const TAreaRestriction restriction(*group, this);
  TInjectionChange change;
  change.PowerFactor = powerFactor;
  change.ExcludeNonAGC = (igSlackFlags_ & kIGEnforceAGC) != 0;
  change.EnforceLoadFloor = (igSlackFlags_ & kIGEnforcePosLoad) != 0;
  change.EnforceGenLimits = (igSlackFlags_ & kIGEnforceMWLimits) != 0;
  change.QMultiplier = pvcQMult_;
  change.LoadModel = KyLoadModelConstantPower;
  change.Types = PointTypes({KyPointGen, KyPointLoad});
  bool changed = false;
  bool done = false;
  // One round may fall short when devices meet their limits, so the rest is offered again: a
  // mismatch of 0.5 of which 0.3 moves leaves 0.2 for the next. It ends within the AGC tolerance,
  // when the group reports done, or after 11 rounds.
  for (int k = 0; k < kIGSlackDistributions && std::abs(mismatch) > agcTolerance_ && !done; ++k) {
    change.Amount = mismatch;
    const double moved = group->ApplyInjectionChange(change, done);
    group->StoreAppliedValues();
    mismatch -= moved;
    if (moved != 0) changed = true;
  }
  return changed;
}

// Samples the incremental cost at n evenly spaced outputs just inside the area's limits, with a
// lambda search for each. Limits of 100 and 300 give ends of 100.1 and 299.7; with n = 4 the step
// is 49.9 and the points are 100.1, 150, 199.9 and 249.8, so the upper end itself is not sampled.
// For n of zero or less both lists come back empty.
void TArea::BuildCostCurve(int n, std::vector<float>& prices, std::vector<float>& mws) {
  prices.clear();
  mws.clear();
  if (n <= 0) return;
  const double lo = 1.001 * GetGenMWLimitTotal(false, false, false, true);
  const double hi = 0.999 * GetGenMWLimitTotal(true, false, false, true);
  const double step = (hi - lo) / n;
  const double base = GetSBase();
  for (int k = 0; k < n; ++k) {
    const double mw = lo + k * step;
    const double price = GetIncrementalCostAt(true, false, 0.01, mw);
    mws.push_back(static_cast<float>(mw * GetDisplaySBase()));
    // Lambda is per unit of power, so dividing by the base gives the price per MW: 2500 on a base
    // of 100 becomes 25.
    prices.push_back(static_cast<float>(price / base));
  }
}

double TArea::CostCurveSlope(const std::vector<float>& mws, const std::vector<float>& prices) {
  return TSuperArea::SupplyCurveSlope(mws, prices);
}

// Finds the area's output, and with withCosts its cost, at two prices without moving set points.
// Units that cannot be dispatched add their present MW to both totals, so the difference between
// the totals comes from the dispatchable units alone.
TArea::TPriceDispatch TArea::GetGenMWAtPrices(bool withCosts, bool includeNonAGC,
                                              bool penaltyWanted, double price1,
                                              double price2) {
  TPriceDispatch r;
  const bool penalty = penaltyWanted && edPenalty_ != 0 &&
                       TTesSolutionOptions::getIncludePenaltyFactors();
  RefreshGenList(true, false, false);
  for (TGen* gen : GenList()) {
    const bool dispatchable = gen->IsOnline(false) && (gen->GetAGC() || includeNonAGC) &&
                              gen->GetCostModel() != KyGenCostNone;
    if (!dispatchable) {
      const double mw = gen->GetMW(false);
      r.MW1 += mw;
      r.MW2 += mw;
      if (withCosts) {
        const double cost = gen->GetCost(false, false, mw);
        r.Cost1 += cost;
        r.Cost2 += cost;
      }
      continue;
    }
    TGenDispatch at1;
    // The limit flags are handed on from unit to unit: in from the result, through the first and
    // second dispatch, and back. Starting a unit with fresh flags would lose what the units before
    // it reported.
    at1.AtMinimum = r.AllAtMinimum;
    at1.AtMaximum = r.AllAtMaximum;
    gen->DispatchAtLambda(false, penalty, false, price1, true, at1);
    TGenDispatch at2;
    at2.AtMinimum = at1.AtMinimum;
    at2.AtMaximum = at1.AtMaximum;
    gen->DispatchAtLambda(false, penalty, false, price2, true, at2);
    r.AllAtMinimum = at2.AtMinimum;
    r.AllAtMaximum = at2.AtMaximum;
    // The two trial outputs, where the lambda dispatch keeps its low and high outputs.
    gen->SetWorkingMW(1, static_cast<float>(at1.LowMW));
    gen->SetMWDispatchTarget(static_cast<float>(at2.HighMW));
    r.MW1 += at1.LowMW;
    r.MW2 += at2.HighMW;
    if (withCosts) {
      r.Cost1 += gen->GetCost(false, false, at1.LowMW);
      r.Cost2 += gen->GetCost(false, false, at2.HighMW);
    }
  }
  return r;
}

// ---------------------------------------------------------------------------------------
// Super-area dispatch

bool TSuperArea::GenerationChanged() const {
  const double tol = ConvergenceTolerance();
  double sum = 0;
  for (const TSuperAreaArea& m : members_) {
    if (!m.Area) continue;
    m.Area->RefreshGenList(true, false, false);
    for (const TGen* gen : m.Area->GenList()) {
      if (!gen->GetAGC()) continue;
      const double d = static_cast<double>(gen->GetWorkingMW(1)) - gen->GetMWSetpoint();
      if (std::abs(d) > tol) return true;
      sum += d;
    }
  }
  return std::abs(sum) > tol;
}

// Besides the totals, this writes each member's Share, which ParticipationDispatch divides by
// afterwards. Areas without a positive share keep their factor out of the total: with factors 60
// and 40 and no share in the second, the total is 60 and the first area takes the whole change.
bool TSuperArea::GetParticipationSums(double delta, double& total, double& areaFactorTotal) {
  total = 0;
  areaFactorTotal = 0;
  bool any = false;
  for (TSuperAreaArea& m : members_) {
    if (!m.Area) continue;
    m.Share = static_cast<float>(m.Area->GetAGCParticipation(delta));
    if (m.Share <= 0) continue;
    total += m.Share;
    if (useAreaFactors_) {
      areaFactorTotal += m.ParticipationFactor;
      if (m.ParticipationFactor > 0) any = true;
    }
  }
  if (!useAreaFactors_) any = total > 0;
  return any;
}

bool TSuperArea::HasParticipation(double delta) {
  double total = 0;
  double areaFactorTotal = 0;
  return GetParticipationSums(delta, total, areaFactorTotal);
}

// Overwrites the same Share fields as GetParticipationSums, so shares obtained there must not be
// relied on after this call.
double TSuperArea::GetAreaFactorSums() {
  double total = 0;
  for (TSuperAreaArea& m : members_) {
    if (!m.Area) continue;
    m.Share = static_cast<float>(m.Area->GetTotalParticipation(true));
    total += m.Share;
  }
  return total;
}

// Totals the output at a lower and a higher lambda; note that the higher one is the first
// argument. With both equal the totals can still differ, as a unit may have a range of outputs at
// one price. One dispatchable unit below its maximum clears AllAtMax, and one above its minimum
// clears AllAtMin.
TSuperArea::TLambdaDispatch TSuperArea::DispatchAtLambda(double lambdaHigh, double lambdaLow,
                                                         bool includeNonAGC,
                                                         bool penaltyAllowed, bool withCosts) {
  TLambdaDispatch r;
  const bool optionPenalty = TTesSolutionOptions::getIncludePenaltyFactors();
  for (const TSuperAreaArea& m : members_) {
    if (!m.Area) continue;
    m.Area->RefreshGenList(false, false, false);
    const bool penalty = penaltyAllowed && optionPenalty && m.Area->GetEDUsePenaltyFactors();
    for (TGen* gen : m.Area->GenList()) {
      const bool dispatchable = gen->IsOnline(false) && (gen->GetAGC() || includeNonAGC) &&
                                gen->GetCostModel() != KyGenCostNone;
      if (!dispatchable) {
        const double mw = gen->GetMW(false);
        r.GenLow += mw;
        r.GenHigh += mw;
        if (withCosts) {
          const double cost = gen->GetCost(false, false, mw);
          r.CostLow += cost;
          r.CostHigh += cost;
        }
        continue;
      }
      TGenDispatch low;
      TGenDispatch high;
      gen->DispatchAtLambda(false, penalty, false, lambdaLow, true, low);
      gen->DispatchAtLambda(false, penalty, false, lambdaHigh, true, high);
      const double outLow = low.LowMW;
      const double outHigh = high.HighMW;
      // Each call replaces the low and high outputs kept on the units, and BlendDispatch works
      // from them. The last call before a blend must therefore be the one whose range is to be
      // blended.
      gen->SetWorkingMW(1, static_cast<float>(outLow));
      gen->SetMWDispatchTarget(static_cast<float>(outHigh));
      r.GenLow += outLow;
      r.GenHigh += outHigh;
      if (outLow < gen->GetMWMax()) r.AllAtMax = false;
      if (outHigh > gen->GetMWMin()) r.AllAtMin = false;
      if (withCosts) {
        r.CostLow += gen->GetCost(false, false, outLow);
        r.CostHigh += gen->GetCost(false, false, outHigh);
      }
    }
  }
  return r;
}

// Searches for the lambda at which the members' output meets the target: it tests zero, raises the
// upper bound until the target is reached, then halves the interval. With apply set, the units are
// also moved to the matching outputs.
double TSuperArea::FindLambda(bool apply, bool includeNonAGC, bool penaltyAllowed,
                              double tolerance, double target) {
  double lower = 0;
  double upper = 10000;
  TLambdaDispatch d = DispatchAtLambda(0, 0, includeNonAGC, penaltyAllowed, false);
  // Even at a lambda of zero the units give more than the target, so no search can help; status 2
  // is the one EconomicDispatch reports as all units at minimum.
  if (d.GenLow > target) {
    if (apply) {
      BlendDispatch(0);
      SetMemberEDStatus(2);
    }
    return 0;
  }
  // The bound is doubled before each trial, so the first is 20000 and the eighth, the last,
  // 2560000. When all units are at maximum a higher lambda would add nothing.
  for (int i = 0; i < 8; ++i) {
    upper *= 2;
    d = DispatchAtLambda(upper, upper, includeNonAGC, penaltyAllowed, false);
    if (d.GenHigh >= target || d.AllAtMax) break;
  }
  if (d.GenHigh < target) {
    if (apply) {
      BlendDispatch(1);
      SetMemberEDStatus(1);
    }
    return upper;
  }
  // A tolerance of zero or less could keep the halving below from ending. From 20000, a tolerance
  // of 0.01 takes at most 21 halvings.
  if (tolerance <= 0) tolerance = 1e-6;
  while (upper - lower > tolerance) {
    const double mid = (upper + lower) / 2;
    d = DispatchAtLambda(mid, mid, includeNonAGC, penaltyAllowed, false);
    if (d.GenLow > target)
      upper = mid;
    else if (d.GenHigh < target)
      lower = mid;
    else
      lower = upper = mid;
  }
  // The last trial ran at a single lambda, so the units are dispatched once more at both ends to
  // leave matching low and high outputs for the blend. Totals of 480 and 500 with a target of 490
  // give a fraction of 0.5; equal totals take 0, as the division would be by zero.
  d = DispatchAtLambda(upper, lower, includeNonAGC, penaltyAllowed, false);
  if (apply)
    BlendDispatch(d.GenHigh == d.GenLow ? 0 : (target - d.GenLow) / (d.GenHigh - d.GenLow));
  return (lower + upper) / 2;
}

void TSuperArea::BlendDispatch(double fraction) {
  for (const TSuperAreaArea& m : members_)
    if (m.Area) m.Area->MoveGenSetpoints(fraction);
}

void TSuperArea::ResetAGCTargets() {
  for (const TSuperAreaArea& m : members_)
    if (m.Area) m.Area->ResetGenSetpoints();
}

// Tries the given lambda first and searches only if the target lies outside what the units give
// around it. Set points are then ramped by ApplyAGCRamp when apply is set and there is a change or
// force. The result carries the largest changes over all members.
TSuperArea::TEDResult TSuperArea::EconomicDispatch(double& lambda, bool apply, bool dcApprox,
                                                   bool estimateLosses, bool penaltyAllowed,
                                                   bool force, double timeStep, bool log) {
  TEDResult result;
  const double eps = 0.0002 * GetSBase();
  bool allWithoutAGC = true;
  for (const TSuperAreaArea& m : members_) {
    if (!m.Area) continue;
    // Status 3 marks an area with no AGC unit for this dispatch; the log at the end turns it into
    // a message. Clearing it to 0 for the others removes what an earlier dispatch left.
    const TBusGroup::TAGCRange range = m.Area->GetGenAGCRangeFor(true);
    m.Area->SetEDLimitState(range.NoAGC ? 3 : 0);
    if (!range.NoAGC) allWithoutAGC = false;
    m.Area->ResetGenSetpoints();
  }
  const double target = GetGenerationTarget(estimateLosses, dcApprox);
  // The small band, 0.02 on a base of 100, gives the units a range to meet the target in. If it
  // fits, lambda stays unchanged and the search is saved.
  const TLambdaDispatch d = DispatchAtLambda(lambda + eps, lambda - eps, false, penaltyAllowed, false);
  if (d.GenLow - agcTolerance_ <= target && target <= d.GenHigh + agcTolerance_) {
    if (!allWithoutAGC) {
      // The tolerance can admit a target slightly outside the two totals, so the fraction is held
      // between 0 and 1. With equal totals neither branch divides.
      double f = 0;
      if (target >= d.GenHigh)
        f = 1;
      else if (target > d.GenLow)
        f = (target - d.GenLow) / (d.GenHigh - d.GenLow);
      BlendDispatch(f);
    }
  } else if (!allWithoutAGC) {
    lambda = FindLambda(true, false, penaltyAllowed, eps, target);
    edLambda_ = lambda;
  }
  if (apply && (GenerationChanged() || force)) {
    for (const TSuperAreaArea& m : members_) {
      if (!m.Area) continue;
      const TBusGroup::TAGCRampResult r = m.Area->ApplyAGCRamp(log, 1, timeStep);
      result.MaxChange = std::max(result.MaxChange, r.MaxChange);
      result.MaxSlackChange = std::max(result.MaxSlackChange, r.MaxSlackChange);
      if (r.Applied != 0 || r.MaxChange != 0 || r.MaxSlackChange != 0) result.Changed = true;
    }
    result.NotConverged = result.MaxChange > ConvergenceTolerance();
  }
  if (log) {
    for (const TSuperAreaArea& m : members_) {
      if (!m.Area) continue;
      const TSuperArea* owner = m.Area->GetSuperArea();
      // An area whose own super area is another one with AGC on is passed over here. In a dispatch
      // through the temporary super area the owner is that one itself, so the message is written.
      if (owner && owner != this && owner->GetAGCStatus() != KyAGCOff) continue;
      const char* key = nullptr;
      switch (m.Area->GetEDLimitState()) {
        case 3: key = "KYS_Log_NoACEBecauseAllgenswithcostcurvesareoffofAGC"; break;
        case 1: key = "KYS_Log_NoACEBecauseAllAGCgenswithcostcurvesareatmax"; break;
        case 2: key = "KYS_Log_NoACEBecauseAllAGCgenswithcostcurvesareatmin"; break;
        default: break;
      }
      if (key)
        AddColoredMessageToLog(
            UTF8ToWide(m.Area->NoACEControlText(WideToUTF8(GetLogText(kAreaControlUnit, key)))),
            TTesSolutionOptions::getLogColorLogging(0), true);
    }
  }
  return result;
}

// Shares delta among AGC units by participation factor and reduces it by what the ramp really
// applied. With iterate it repeats on the remainder, up to 10 passes. The result is true once a
// unit was given a planned output, even if the ramp then applied nothing.
bool TSuperArea::ParticipationDispatch(double& delta, bool force, bool log, double timeStep,
                                       bool iterate) {
  // With Iterate the AGC units first go back to their set points of the start of this
  // round (their present set points wait in their AGC target MW), so that the moves made
  // earlier in the round are dispatched again from the start together with the new change.
  std::vector<std::pair<TGen*, double>> wound;
  if (iterate) {
    for (const TSuperAreaArea& m : members_) {
      if (!m.Area) continue;
      m.Area->RefreshGenList(true, false, false);
      for (TGen* gen : m.Area->GenList()) {
        float start = 0;
        if (!gen->GetAGC() || !m.Area->GetAGCRoundStart(gen, start)) continue;
        const float present = gen->GetMWSetpoint();
        if (present == start) continue;
        gen->SetMWDispatchTarget(present);
        gen->SetMWSetpoint(start);
        wound.emplace_back(gen, static_cast<double>(present) - start);
        // The move being undone is added to the change: a unit started at 1.0 and now at 1.2, with
        // a delta of 0.1, goes back to 1.0 and delta becomes 0.3.
        delta += static_cast<double>(present) - start;
      }
    }
  }
  // Brings back the present set points and takes the undone moves out of delta again. It runs
  // after the new outputs are planned, so the ramp covers only the difference: planned 1.3 against
  // a set point of 1.2 moves 0.1. Clearing the list makes the calls in later passes harmless.
  auto restoreWound = [&] {
    for (const auto& [gen, removed] : wound) {
      gen->SetMWSetpoint(gen->GetMWDispatchTarget());
      delta -= removed;
    }
    wound.clear();
  };
  double total = 0;
  double areaFactorTotal = 0;
  bool any = GetParticipationSums(delta, total, areaFactorTotal);
  if (!useAreaFactors_ && total <= 0) {
    // Leaving early must also rewind, or the units would stay at their start set points and delta
    // would keep the added moves.
    restoreWound();
    return false;
  }
  bool changed = false;
  int passes = 0;
  do {
    for (const TSuperAreaArea& m : members_) {
      if (!m.Area) continue;
      if (useAreaFactors_ &&
          (m.ParticipationFactor <= 0 || m.Share <= 0 || areaFactorTotal <= 0))
        continue;
      m.Area->RefreshGenList(true, false, false);
      for (TGen* gen : m.Area->GenList()) {
        if (!gen->GetAGC()) continue;
        const double pf = gen->EffectiveParticipation(false, delta);
        if (pf == 0) continue;
        // With area factors the unit takes its part of the area's part: 20 of a share of 40, in an
        // area with 60 of 100, gives 0.3. Without them its factor is set against all members at
        // once, so 20 of 80 gives 0.25.
        const double s = useAreaFactors_
                             ? pf / m.Share * m.ParticipationFactor / areaFactorTotal
                             : pf / total;
        gen->SetWorkingMW(1, static_cast<float>(gen->GetMWSetpoint() + s * delta));
        changed = true;
      }
    }
    restoreWound();
    if (GenerationChanged() || force) {
      force = false;
      for (const TSuperAreaArea& m : members_) {
        if (!m.Area || (useAreaFactors_ && m.ParticipationFactor <= 0)) continue;
        delta -= m.Area->ApplyAGCRamp(log, 1, timeStep).Applied;
        // The dispatch target may still hold the set point parked there by the rewind, so it is
        // brought level with the set point the ramp left.
        for (TGen* gen : m.Area->GenList()) gen->SetMWDispatchTarget(gen->GetMWSetpoint());
      }
    }
    ++passes;
    // Units that reached a limit may no longer take part, so the shares are summed again for the
    // remaining change before another pass.
    if (std::abs(delta) >= agcTolerance_) any = GetParticipationSums(delta, total, areaFactorTotal);
  } while (iterate && std::abs(delta) >= agcTolerance_ && passes < 10 && any);
  return changed;
}

// The super area's counterpart of TArea::BuildCostCurve, with the same margins at the ends and the
// same spacing. The searches do not apply, but they leave their trial outputs on the units.
void TSuperArea::BuildSupplyCurve(int n, std::vector<float>& lambdaPoints,
                                  std::vector<float>& mwPoints) {
  lambdaPoints.clear();
  mwPoints.clear();
  if (n <= 0) return;
  const double b0 = 1.001 * GetGenLimitSum(false, false, true);
  const double step = (0.999 * GetGenLimitSum(true, false, true) - b0) / n;
  for (int k = 0; k < n; ++k) {
    const double b = b0 + k * step;
    const double lambda = FindLambda(false, true, false, 0.01, b);
    mwPoints.push_back(static_cast<float>(b * GetDisplaySBase()));
    lambdaPoints.push_back(static_cast<float>(lambda / GetSBase()));
  }
}

double TSuperArea::SupplyCurveSlope(const std::vector<float>& mw,
                                    const std::vector<float>& lambda) {
  // The slope uses just the first and last points, so these must differ with the MW rising;
  // anything else, including lists of unequal length, gives 0. The curve's prices were divided by
  // the base, hence the multiplication below: 20 to 30 over 100 to 300 MW on a base of 100 gives
  // 10 * 100 / 200 = 5.
  if (mw.size() != lambda.size() || mw.size() < 2 || !(mw.back() > mw.front())) return 0;
  return (static_cast<double>(lambda.back()) - lambda.front()) * GetSBase() /
         (static_cast<double>(mw.back()) - mw.front());
}

}  // namespace ky
