/*
 * Finds the end of a branch with the larger MVA, turns the flow's sensitivity to each bus
 * injection into rankings for units and substations, and keeps the increase and decrease pairs
 * chosen from them. The sensitivities live in the buses, so ComputeLineCorrectionSensitivities has
 * to succeed before the ranking functions mean anything for this branch. A pair exists first as a
 * proposal in the case, which the units' remaining ranges take into account. ApplyAll then moves
 * the real generation and clears both the proposals and the list. Elements hold per unit MW, while
 * pairs and results are in display units.
 */
#include "analysis/sensitivity/LineOverloadCorrection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/sensitivity/FlowSensitivity.h"
#include "case/PowerSystem.h"
#include "case/ProposedGenChange.h"
#include "foundation/NumberFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Substation.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace {

bool IsOfflineFastStart(const TGen& gen) { return !gen.IsOnline(false) && gen.GetOPFFastStart(); }

// The substation's units that take part: online ones, and offline fast-start ones when asked.
std::vector<TGen*> SubstationGens(const TSubstation& sub, bool includeFastStart) {
  std::vector<TGen*> gens;
  for (const TBus* bus : sub.GetBusList())
    for (TGen* gen : bus->Generators())
      if (gen->IsOnline(false) || (includeFastStart && IsOfflineFastStart(*gen))) gens.push_back(gen);
  return gens;
}

// Per unit MW of the unit as the proposals see it (an offline unit counts as 0).
double ProposedMW(const TGen& gen) { return gen.GetMW(false) + ProposedGenChangeOf(gen); }

// Spreads Amount (per unit, signed) over the units in order, each taking what its limits
// allow; Move(gen, change) makes each share.
template <class Move>
void DistributeGreedy(const std::vector<TGen*>& gens, double amount, bool proposed, Move move) {
  // With an amount of -50 and two units at 40 and 60 whose minimums are 10 and 20, the first gives
  // 30 and the second the remaining 20. An amount beyond the total room stays unplaced, and a unit
  // at or past its limit is passed over.
  double left = std::fabs(amount);
  for (TGen* gen : gens) {
    if (left <= 0) break;
    // While pairs are being collected, earlier proposals have to count as used room. When they are
    // applied only the real MW counts, or the same change would use up the room twice.
    const double mw = proposed ? ProposedMW(*gen) : gen->GetMW(false);
    const double room = amount > 0 ? gen->GetMWMaxOf(0) - mw : mw - gen->GetMWMinOf(0);
    if (room <= 0) continue;
    const double share = std::min(room, left);
    move(gen, amount > 0 ? share : -share);
    left -= share;
  }
}

}  // namespace

TLineCorrectionFlow GetLineCorrectionFlow(TTRLine& branch) {
  TLineCorrectionFlow flow;
  const bool dc = TPowerSystem::UseDCApprox();
  const double base = GetDisplaySBase();
  flow.FromMVA = branch.GetMVAFlowAtBus(branch.GetFromBus(), dc) * base;
  flow.ToMVA = branch.GetMVAFlowAtBus(branch.GetToBus(), dc) * base;
  const bool fromEnd = flow.FromMVA >= flow.ToMVA;
  flow.MaxMVA = fromEnd ? flow.FromMVA : flow.ToMVA;
  flow.MeasuringBus = fromEnd ? branch.GetFromBus() : branch.GetToBus();
  flow.Limit = branch.GetRatingMVAForMode(0, branch.GetLimitRatingIndex()) * base;
  return flow;
}

// A failed calculation returns before any sign is turned. Only the P sensitivity is negated; the
// QV part is written back as it was.
bool ComputeLineCorrectionSensitivities(TPowerSystem& ps, TTRLine& branch, const TBus* measuringBus) {
  if (!CalculateSensitivities(ps, &branch, measuringBus == branch.GetFromBus(), KyFlowSenseMVA, false)) return false;
  // The DC model gives the sensitivity of the MW flow leaving the measuring end; the MVA
  // flow is its magnitude, which falls where that flow rises when the flow enters there.
  if (TPowerSystem::UseDCApprox() && branch.GetMWFlowAtBus(measuringBus, true) < 0)
    for (TBus* bus : ps.Buses()) bus->SetGenericSens(-bus->GetGenericSensP(), bus->GetGenericSensQV());
  return true;
}

double GenActualPlusProposedMW(const TGen& gen) { return ProposedMW(gen) * GetDisplaySBase(); }

double GenBusSensitivity(const TGen& gen) { return gen.GetBus() ? gen.GetBus()->GetGenericSensP() : 0.0; }

// Earlier proposals shrink the range: a unit at 60 MW with 15 proposed and a maximum of 100 has 25
// left to increase. The result is not clipped at 0.
double GenCorrectionRange(const TGen& gen, int location) {
  const double base = GetDisplaySBase();
  if (location == 0) return gen.GetMWMaxOf(0) * base - GenActualPlusProposedMW(gen);
  return GenActualPlusProposedMW(gen) - gen.GetMWMinOf(0) * base;
}

// A range of 40 at sensitivity -0.3 relieves 12 by increasing, and a range of 25 at 0.4 relieves
// 10 by decreasing. A negative result means that the move would load the branch further.
double GenCorrectionAmount(const TGen& gen, int location) {
  const double sens = GenBusSensitivity(gen);
  return location == 0 ? GenCorrectionRange(gen, 0) * -sens : GenCorrectionRange(gen, 1) * sens;
}

bool CountsAsGenBus(const TBus& bus, bool includeFastStart) {
  for (const TGen* gen : bus.Generators())
    if (gen->IsOnline(false) || (includeFastStart && IsOfflineFastStart(*gen))) return true;
  return false;
}

namespace {

// The smallest or largest sensitivity among the substation's generator buses.
bool SubstationSensitivity(const TSubstation& sub, bool includeFastStart, bool smallest, double& value) {
  // The flag marks the first bus found, so no starting number is needed and the caller's value
  // stays untouched when no bus counts.
  bool any = false;
  for (const TBus* bus : sub.GetBusList()) {
    if (!CountsAsGenBus(*bus, includeFastStart)) continue;
    const double s = bus->GetGenericSensP();
    if (!any || (smallest ? s < value : s > value)) value = s;
    any = true;
  }
  return any;
}

}  // namespace

double SubstationIncreaseSensitivity(const TSubstation& sub, bool includeFastStart) {
  double value = 0;
  return SubstationSensitivity(sub, includeFastStart, true, value) ? -value : 0.0;
}

double SubstationDecreaseSensitivity(const TSubstation& sub, bool includeFastStart) {
  double value = 0;
  return SubstationSensitivity(sub, includeFastStart, false, value) ? value : 0.0;
}

bool SubstationHasGeneration(const TSubstation& sub, bool includeFastStart) {
  return !SubstationGens(sub, includeFastStart).empty();
}

TGDVSubstationPair ChooseGDVSubstationPair(const std::vector<TSubstation*>& selected) {
  TGDVSubstationPair pair;
  // The start values lie outside the sensitivities expected, so the first substation with
  // generation fills both places. With smallest values of -0.4, -0.1 and 0.2 the first becomes
  // Increase and the third Decrease; on a tie the one selected earlier stays.
  double lowest = 99999, highest = -99999;
  for (TSubstation* sub : selected) {
    double smallest = 0;
    if (!sub || !SubstationSensitivity(*sub, true, true, smallest)) continue;
    if (smallest < lowest) {
      lowest = smallest;
      pair.Increase = sub;
    }
    if (smallest > highest) {
      highest = smallest;
      pair.Decrease = sub;
    }
  }
  return pair;
}

// A correction of 30 MVA with sensitivities of 0.3 and 0.2 needs 30 / 0.5 = 60 MW moved.
double RecommendedGenChange(double correction, double increaseSensitivity, double decreaseSensitivity) {
  const double combined = increaseSensitivity + decreaseSensitivity;
  return combined > 0 ? correction / combined : 0.0;
}

TKyLineSenseChangeVector::TKyLineSenseChangeVector(TPowerSystem& ps) : ps_(ps) { PrepareProposedGenChange(ps); }

// The pointer goes into the vector itself, so adding or deleting a pair can leave it dangling.
const TKyLineSenseChange* TKyLineSenseChangeVector::GetChange(int index) const {
  return index < 1 || index > Count() ? nullptr : &items_[static_cast<std::size_t>(index - 1)];
}

void TKyLineSenseChangeVector::Propose(const TKyLineSenseChange& change, double sign) {
  TProposedGenChange* proposed = FindProposedGenChange(ps_);
  if (!proposed) proposed = &PrepareProposedGenChange(ps_);
  // Pairs hold display MW and proposals per unit, so the amount is converted here once for both
  // members of the pair.
  const double amount = sign * change.MWChange / GetDisplaySBase();
  if (change.PairKind == KyLineSensePairGen) {
    proposed->Add(dynamic_cast<const TGen*>(change.IncreaseElement), amount);
    proposed->Add(dynamic_cast<const TGen*>(change.DecreaseElement), -amount);
    return;
  }
  // A substation pair spreads over the units; taking it back spreads the opposite amount,
  // which the same greedy order returns to the same units while their limits hold.
  const auto* up = dynamic_cast<const TSubstation*>(change.IncreaseElement);
  const auto* down = dynamic_cast<const TSubstation*>(change.DecreaseElement);
  auto move = [proposed](TGen* gen, double share) { proposed->Add(gen, share); };
  if (up) DistributeGreedy(SubstationGens(*up, sign > 0), amount, true, move);
  if (down) DistributeGreedy(SubstationGens(*down, false), -amount, true, move);
}

// FlowDecrease is worked out here from the amount and the sensitivities; whatever the caller put
// there is overwritten.
void TKyLineSenseChangeVector::AddChange(const TKyLineSenseChange& change) {
  TKyLineSenseChange item = change;
  item.FlowDecrease = item.MWChange * (item.IncreaseSensitivity + item.DecreaseSensitivity);
  items_.push_back(item);
  Propose(item, 1.0);
}

void TKyLineSenseChangeVector::DeleteChange(int index) {
  if (!GetChange(index)) return;
  items_.erase(items_.begin() + (index - 1));
  // The proposed changes again from the pairs left: taking a pair back by subtraction would
  // leave float residues, so that deleting every pair would not return them to 0.
  TProposedGenChange* proposed = FindProposedGenChange(ps_);
  if (!proposed) proposed = &PrepareProposedGenChange(ps_);
  proposed->Zero();
  // The replay follows list order, because each substation pair is spread over the room that the
  // earlier pairs left. After a deletion the remaining pairs may therefore fall on other units
  // than before.
  for (const TKyLineSenseChange& item : items_) Propose(item, 1.0);
}

void TKyLineSenseChangeVector::ReplaceAmount(int index, double mw) {
  if (!GetChange(index)) return;
  TKyLineSenseChange& item = items_[static_cast<std::size_t>(index - 1)];
  // The old amount has to be taken back before MWChange is overwritten, since Propose reads it
  // from the item.
  Propose(item, -1.0);
  item.MWChange = mw;
  item.FlowDecrease = mw * (item.IncreaseSensitivity + item.DecreaseSensitivity);
  Propose(item, 1.0);
}

double TKyLineSenseChangeVector::TotalFlowDecrease() const {
  double total = 0;
  for (const TKyLineSenseChange& c : items_) total += c.FlowDecrease;
  return total;
}

std::string TKyLineSenseChangeVector::Describe(int index) const {
  const TKyLineSenseChange* c = GetChange(index);
  if (!c) return {};
  auto who = [](const TKyObject* o) { return o ? o->whoAmI(0, 0) : std::string(); };
  return "Increase " + who(c->IncreaseElement) + " and decrease " + who(c->DecreaseElement) + " by " +
         TrimCopy(FormatRealWithDecimals(6, 1, c->MWChange)) + " MW";
}

void TKyLineSenseChangeVector::ApplyAll() {
  const double base = GetDisplaySBase();
  for (const TKyLineSenseChange& c : items_) {
    const double amount = c.MWChange / base;
    if (c.PairKind == KyLineSensePairGen) {
      auto* up = dynamic_cast<TGen*>(c.IncreaseElement);
      auto* down = dynamic_cast<TGen*>(c.DecreaseElement);
      // An offline fast-start unit is switched on before its MW is changed.
      for (TGen* gen : {up, down})
        if (gen && IsOfflineFastStart(*gen)) gen->ChangeStatus(1);
      if (up) up->ChangeMW(2, false, -1, amount);
      if (down) down->ChangeMW(2, false, -1, -amount);
      continue;
    }
    auto apply = [](TGen* gen, double share) {
      if (IsOfflineFastStart(*gen)) gen->ChangeStatus(1);
      gen->ChangeMW(2, false, -1, share);
    };
    // Offline fast-start units may join the increase, but the decrease uses online units only,
    // since an offline one has no output to give up.
    if (const auto* up = dynamic_cast<const TSubstation*>(c.IncreaseElement))
      DistributeGreedy(SubstationGens(*up, true), amount, false, apply);
    if (const auto* down = dynamic_cast<const TSubstation*>(c.DecreaseElement))
      DistributeGreedy(SubstationGens(*down, false), -amount, false, apply);
  }
  // The generation now contains these changes; proposals left standing would be counted on top of
  // it by every later range.
  if (TProposedGenChange* proposed = FindProposedGenChange(ps_)) proposed->Zero();
  items_.clear();
}

}  // namespace ky
