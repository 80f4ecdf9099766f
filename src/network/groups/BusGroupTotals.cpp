// Totals and bus statistics of a bus group.
#include <algorithm>
#include <unordered_map>
#include <cmath>
#include <limits>

#include "case/PowerSystem.h"
#include "network/branches/BranchLineShunts.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/groups/Area.h"
#include "network/branches/TRLineFieldIds.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"

namespace ky {

namespace {

// A device without a bus counts as not connected, so callers can go on to read it without a check
// of their own.
bool AtConnectedBus(const TPSShuntObject* device) {
  return device->GetBus() && device->GetBus()->GetBusStatus() == 1;
}

}  // namespace

// Without refresh the sum runs over loadList_ as the last call left it. The DC choice comes from
// the global setting, not from a caller's argument.
double TBusGroup::GetTotalLoad(int kind, bool refresh) {
  if (refresh) RefreshLoadList();
  const bool dc = TPowerSystem::UseDCApprox();
  double total = 0;
  for (const TBusLoad* load : loadList_) {
    if (!AtConnectedBus(load)) continue;
    const double p = load->GetMW(dc);
    // In DC there is no reactive part, so kind 2 gives 0 and kind 0 the magnitude of the MW alone.
    const double q = dc ? 0.0 : load->GetMvar(dc);
    if (kind == 1)
      total += p;
    else if (kind == 2)
      total += q;
    else if (kind == 0)
      total += std::hypot(p, q);
  }
  return total;
}

double TBusGroup::GetTotalGen(int mwOrMvar, bool refresh) {
  // genList_ is shared by the generator methods of this class, each of which refills it with its
  // own filter. A call without refresh therefore sums over whatever filter ran last.
  if (refresh) RefreshGenList(true, true, false);
  double total = 0;
  for (const TGen* gen : genList_) {
    if (!AtConnectedBus(gen)) continue;
    total += mwOrMvar == 2 ? gen->GetMvar(false) : gen->GetMW(false);
  }
  return total;
}

// Groups keep no base-case snapshot: every value kind gives the present value.
double TBusGroup::GetTotalLoadOf(int valueKind, int kind) {
  (void)valueKind;
  return GetTotalLoad(kind, true);
}

double TBusGroup::GetTotalGenOf(int valueKind, int mwOrMvar) {
  (void)valueKind;
  return GetTotalGen(mwOrMvar, true);
}

bool TBusGroup::HasGens(bool onlineOnly, bool allowFastStart) {
  // This leaves genList_ filled with the filter used here, which a following call without refresh
  // will see.
  RefreshGenList(onlineOnly, false, allowFastStart);
  return !genList_.empty();
}

double TBusGroup::GetGenMaxTotal(int valueKind, int mwOrMvar, bool onlineOnly,
                                 bool allowFastStart) {
  (void)valueKind;
  RefreshGenList(onlineOnly, true, allowFastStart);
  double total = 0;
  // Any selector other than 1 means Mvar here, while GetTotalGen takes any selector other than 2
  // as MW.
  for (const TGen* gen : genList_) total += mwOrMvar == 1 ? gen->GetMWMax() : gen->GetMvarMax();
  return total;
}

double TBusGroup::GetGenMinTotal(int valueKind, int mwOrMvar, bool skipFastStartMin,
                                 bool onlineOnly) {
  (void)valueKind;
  RefreshGenList(onlineOnly, true, false);
  double total = 0;
  for (const TGen* gen : genList_) {
    if (mwOrMvar != 1) {
      total += gen->GetMvarMin();
      continue;
    }
    // A fast-start unit with a positive minimum adds nothing: minima of 30 (fast start) and 50
    // give 50. A zero or negative minimum is still added.
    if (onlineOnly && skipFastStartMin && gen->GetOPFFastStart() && gen->GetMWMin() > 0) continue;
    total += gen->GetMWMin();
  }
  return total;
}

double TBusGroup::GetGenMWLimitTotal(bool max, bool agcOnly, bool allowFastStart,
                                     bool onlineOnly) {
  // Fast-start units are asked for only when maxima are summed; for minima the list is built
  // without them.
  RefreshGenList(onlineOnly, true, max && allowFastStart);
  double total = 0;
  for (const TGen* gen : genList_) {
    double limit = max ? gen->GetMWMax() : gen->GetMWMin();
    // With fast start allowed, a running unit's positive minimum is taken as 0, as if it could be
    // shut down. A negative minimum stays, because it lowers the total further.
    if (!max && allowFastStart && gen->GetStatus() && limit > 0) limit = 0;
    bool counts = true;
    if (agcOnly || onlineOnly) {
      counts = (onlineOnly && gen->GetStatus()) || (allowFastStart && gen->GetOPFFastStart());
      if (agcOnly) counts = counts && gen->GetAGC();
    }
    if (counts) total += limit;
  }
  return total;
}

double TBusGroup::GetSpinningReserve(bool positive) {
  RefreshGenList(true, true, false);
  double sum = 0;
  for (const TGen* gen : genList_)
    sum += positive ? gen->GetMWMax() - gen->GetMW(false) : gen->GetMW(false) - gen->GetMWMin();
  // The sums are per unit and scaled to MW here: 0.2 on a base of 100 gives 20. The upward reserve
  // keeps its sign and goes negative when units run above their maxima; the downward one is
  // returned as a magnitude.
  return GetDisplaySBase() * (positive ? sum : std::fabs(sum));
}

TBusGroup::TAGCRange TBusGroup::GetGenAGCRange(bool refresh) {
  if (refresh) RefreshGenList(true, true, false);
  TAGCRange range;
  for (const TGen* gen : genList_) {
    if (!gen->GetStatus() || !gen->GetAGC()) continue;
    // The flags are set before the participation test, so a unit on AGC with a zero factor shows
    // that AGC exists but adds nothing to Up or Down.
    range.NoAGC = false;
    if (gen->GetEnforceMWLimits()) range.AnyFlagged = true;
    if (gen->GetParFac(0) != 0) {
      range.Up += gen->GetMWMax() - gen->GetMW(false);
      range.Down += gen->GetMW(false) - gen->GetMWMin();
    }
  }
  return range;
}

void TBusGroup::GetGenMvarReserves(double& up, double& down) {
  RefreshGenList(true, true, false);
  // Cleared first because the caller's variables may hold old values and the loop only adds.
  up = 0;
  down = 0;
  for (const TGen* gen : genList_) {
    // Only units that regulate voltage count. A unit outside its Mvar limits lowers the sum on
    // that side.
    if (!gen->GetAVR()) continue;
    up += gen->GetMvarMax() - gen->GetMvar(false);
    down += gen->GetMvar(false) - gen->GetMvarMin();
  }
}

double TBusGroup::GetTotalParticipation(bool agcOnly) {
  RefreshGenList(true, true, false);
  double total = 0;
  // Factors are added with their sign, so a negative one lowers this total, unlike in
  // GetAGCParticipation.
  for (const TGen* gen : genList_)
    if (gen->GetStatus() && (!agcOnly || gen->GetAGC())) total += gen->GetParFac(0);
  return total;
}

double TBusGroup::GetAGCParticipation(double change) {
  RefreshGenList(true, true, false);
  double total = 0;
  for (const TGen* gen : genList_) {
    if (!gen->GetStatus() || !gen->GetAGC()) continue;
    const double mw = gen->GetMW(false);
    // A unit already at the limit in the direction of the change cannot follow it and is left out.
    // With a change of 0 neither test applies.
    if (change > 0 && mw >= gen->GetMWMax()) continue;
    if (change < 0 && mw <= gen->GetMWMin()) continue;
    // A negative factor would turn the unit against the change: it takes no share.
    total += std::max(0.0, static_cast<double>(gen->GetParFac(0)));
  }
  return total;
}

TBusGroup::TShuntParts TBusGroup::GetShuntParts(int kind, bool dc, bool lineShunts) {
  TShuntParts parts;
  // A DC solution has no reactive power, so the empty parts are the answer.
  if (dc && kind == 2) return parts;
  // For the same reason the magnitude asked for in DC is the MW part alone.
  const bool mw = kind == 1 || (dc && kind == 0);
  const int which = mw ? 1 : kind;
  // Switched shunts at connected buses.
  std::vector<TSwitchedSHunt*> shunts;
  GetSwitchedShuntList(shunts, false);
  // True as soon as the list has a shunt, even one giving 0; HasBus and HasLine need a nonzero
  // amount.
  parts.HasSwitched = !shunts.empty();
  for (const TSwitchedSHunt* s : shunts)
    parts.Switched += which == 1 ? s->GetActualMW()
                      : which == 2 ? s->GetActualMvar()
                                   : std::hypot(s->GetActualMW(), s->GetActualMvar());
  // The branches at the buses add something in DC (a branch's own conductance) and where the
  // case has line shunts; only then are they walked.
  const bool branches = dc || lineShunts;
  // The group's branch ties with the metered bus of the first tie of each branch (what
  // FindBranchTie answers), looked up once instead of once per connection.
  std::unordered_map<const TPSElement*, TBus*> branchTies;
  if (branches)
    for (const auto& tie : ties_)
      if (tie->GetKind() == KyTieKindACBranch) branchTies.emplace(tie->GetObject(), tie->GetMeteredBus());
  for (TBus* bus : members_) {
    if (bus->GetBusStatus() != 1) continue;
    const double busPart = bus->GetShuntPower(which, false);
    if (busPart != 0) parts.HasBus = true;
    parts.Bus += busPart;
    if (!branches) continue;
    // Line shunts: an internal branch gives the end at this bus (both ends over the two
    // visits); a tie branch gives both ends to the group at its non-metered end.
    for (const TConnection& c : bus->Connections()) {
      if (c.Kind != KyConnectionACBranch) continue;
      auto* branch = c.GetBranch();
      if (!branch || !branch->GetStatus()) continue;
      auto endPower = [&](bool fromEnd) {
        const TBus* endBus = fromEnd ? branch->GetFromBus() : branch->GetToBus();
        // Shunt power follows the square of the voltage: at 0.95 per unit, 0.9025 of the nominal
        // amount. An end without a bus counts at 1.0.
        const double v = endBus ? endBus->GetVoltPU() : 1.0;
        // Half of the branch's conductance is placed at each end, so that the two ends together
        // give it once.
        if (dc) return v * v * branch->GetG() / 2;
        const int totalKind = which == 1 ? KyLineShuntTotalG
                              : which == 2 ? KyLineShuntTotalB
                                           : KyLineShuntTotalMagnitude;
        return v * v * (fromEnd ? GetFromLineShuntTotal(*branch, totalKind, true)
                                : GetToLineShuntTotal(*branch, totalKind, true));
      };
      double add = 0;
      if (const auto tie = branchTies.find(branch); tie != branchTies.end()) {
        // The group at the metered end adds nothing, so a tie seen from both groups is counted
        // once.
        if (tie->second != bus) add = endPower(true) + endPower(false);
      } else {
        add = endPower(branch->GetFromBus() == bus);
      }
      if (add != 0) parts.HasLine = true;
      parts.Line += add;
    }
  }
  // For kind 0 the parts are already magnitudes, so this is a plain sum and not the magnitude of
  // the combined power.
  parts.Total = parts.Switched + parts.Bus;
  parts.Total += parts.Line;
  return parts;
}

double TBusGroup::GetLosses(int kind, bool dc) const {
  // The DC solution is treated as lossless.
  if (dc) return 0;
  double total = 0;
  for (const TBus* bus : members_) {
    const TBusGroup* own = GroupOfSameKind(bus);
    for (const TConnection& c : bus->Connections()) {
      if (c.Kind != KyConnectionACBranch) continue;
      auto* branch = c.GetBranch();
      if (!branch) continue;
      const TBusGroup* far = GroupOfSameKind(c.FarBus);
      const TBus* metered = branch->GetMeteredAtFrom() ? branch->GetFromBus() : branch->GetToBus();
      // A branch inside the group is met from both its buses and counted at the one with the lower
      // number: between buses 5 and 9, at bus 5. A tie counts for the group at its non-metered
      // end, as for the line shunts in GetShuntParts, since the interchange is measured at the
      // other end.
      const bool counted = own == far ? (c.FarBus && bus->GetBusNum() < c.FarBus->GetBusNum())
                                      : metered != bus;
      if (!counted) continue;
      double p = 0;
      double q = 0;
      branch->GetLosses(p, q, dc, false);
      total += kind == 2 ? q : p;
    }
  }
  return total;
}

double TBusGroup::GetNetInjection(int kind, bool dc) {
  if (kind == 3) return GetTieLineInterchange(3, dc);
  const int k = kind == 2 ? 2 : 1;
  double value = GetTotalGen(k, true) - GetLosses(k, dc) - GetTotalLoad(k, true);
  // Shunt MW is consumed and subtracted, while shunt Mvar is supplied and added. Generation 100,
  // losses 2, load 80 and shunts 1 give an injection of 17 MW.
  return k == 2 ? value + GetShuntTotal(k, dc) : value - GetShuntTotal(k, dc);
}

double TBusGroup::GetInterchangeBalance(int kind, bool dc) {
  const int k = kind == 2 ? 2 : 1;
  // The same balance as GetNetInjection with the interchange in place of the losses, so what
  // remains corresponds to the losses: 100 - 17 - 80 - 1 = 2.
  double value = GetTotalGen(k, true) - GetTieLineInterchange(k, dc) - GetTotalLoad(k, true);
  return k == 2 ? value + GetShuntTotal(k, dc) : value - GetShuntTotal(k, dc);
}

double TBusGroup::GetGenQPRatio(bool& valid) {
  const double p = GetTotalGen(1, true);
  const double q = GetTotalGen(2, true);
  // With no MW the ratio is undefined: valid becomes false and 0 is returned.
  valid = p != 0;
  return valid ? q / p : 0;
}

namespace {

double PowerFactor(double p, double q) {
  if (p == 0) return 0;
  const double pf = std::cos(std::atan2(q, p));
  // The result takes the sign of the MW alone: 80 MW and 60 Mvar give 0.8, and -80 MW gives -0.8.
  // The sign of the Mvar is lost, so leading and lagging look the same.
  return p < 0 ? -std::fabs(pf) : std::fabs(pf);
}

}  // namespace

double TBusGroup::GetGenPF(bool dc) {
  const double p = GetTotalGen(1, true);
  // In DC the Mvar counts as 0, so the factor is 1 or -1, or 0 without any MW.
  return PowerFactor(p, dc ? 0.0 : GetTotalGen(2, true));
}

double TBusGroup::GetLoadPF(bool dc) {
  const double p = GetTotalLoad(1, true);
  return PowerFactor(p, dc ? 0.0 : GetTotalLoad(2, true));
}

TBusGroup::TBusStatistic TBusGroup::GetBusStatistic(int which) const {
  TBusStatistic stat;
  std::vector<double> values;
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    const TBus* bus = *it;
    if (bus->GetBusStatus() != 1 || !BusPassesFilter(bus)) continue;
    switch (which) {
      case 0: values.push_back(bus->GetVoltPU()); break;
      case 1: values.push_back(bus->GetAngleRad() * 180.0 / M_PI); break;
      case 2: values.push_back(bus->GetAngleRad()); break;
      case 3: values.push_back(bus->GetNomVolt()); break;
      default: values.push_back(bus->GetMCMW()); break;
    }
  }
  // When no connected bus passes the filter, the default statistic is returned and Valid is not
  // set; this also keeps the divisions below from dividing by zero.
  if (values.empty()) return stat;
  stat.Valid = true;
  stat.Min = *std::min_element(values.begin(), values.end());
  stat.Max = *std::max_element(values.begin(), values.end());
  double sum = 0;
  for (double v : values) sum += v;
  stat.Avg = sum / static_cast<double>(values.size());
  double sq = 0;
  for (double v : values) sq += (v - stat.Avg) * (v - stat.Avg);
  // Divides by the count and not by the count less one: 1.00 and 1.02 give 0.01.
  stat.SD = std::sqrt(sq / static_cast<double>(values.size()));
  return stat;
}

int TBusGroup::CountDeadBuses() const {
  return static_cast<int>(std::count_if(members_.begin(), members_.end(),
                                        [](const TBus* b) { return b->GetBusStatus() == 0; }));
}

// ---------------------------------------------------------------------------------------
// Costs

double TBusGroup::GetTotalGenCost(int valueKind, bool scaled, bool refresh) {
  if (refresh) RefreshGenList(true, true, false);
  double total = 0;
  // Unlike GetTotalGen, no check of the bus connection is made here; the list's filter alone
  // decides which units count.
  for (const TGen* gen : genList_) total += gen->GetCostOf(valueKind, scaled);
  return total;
}

double TBusGroup::GetTotalGenProfit(int valueKind, bool scaled, bool refresh) {
  // Generators keep no base-case profit: every kind is the present profit.
  (void)valueKind;
  if (refresh) RefreshGenList(true, true, false);
  double total = 0;
  for (const TGen* gen : genList_) {
    // The marginal price of the unit's own bus is used, so units of one group can be paid
    // differently; a unit without a bus is priced at 0.
    const double price = gen->GetBus() ? gen->GetBus()->GetMCMW() : 0.0;
    total += gen->GetProfit(scaled, false, price, gen->GetMW(false));
  }
  return total;
}

double TBusGroup::GetTotalGenCostAt(bool scaled, bool refresh) {
  if (refresh) RefreshGenList(true, true, false);
  double total = 0;
  // The cost is evaluated at the unit's working MW, not at the output that GetTotalGen adds up.
  for (const TGen* gen : genList_) total += gen->GetCost(scaled, false, gen->GetWorkingMW(1));
  return total;
}

TBusGroup::TAGCRange TBusGroup::GetGenAGCRangeFor(bool refresh) {
  const auto* area = dynamic_cast<const TArea*>(this);
  // Only an area on this AGC status is handled by cost curves; any other group falls back to the
  // range by participation factors.
  if (!area || area->GetAGCStatus() != KyAGCED) return GetGenAGCRange(refresh);
  if (refresh) RefreshGenList(true, true, false);
  TAGCRange range;
  for (TGen* gen : genList_) {
    if (!gen->GetStatus() || !gen->GetAGC()) continue;
    // Warns of a negative incremental cost (and may take the unit off AGC).
    gen->CheckCostCurveForAGC();
    // AGC is tested again because the check above may just have switched it off. Participation
    // factors play no part here, so a unit with factor 0 still adds its range.
    if (!gen->GetAGC() || gen->GetCostModel() == KyGenCostNone) continue;
    range.NoAGC = false;
    if (gen->GetEnforceMWLimits()) range.AnyFlagged = true;
    range.Up += gen->GetMWMax() - gen->GetMW(false);
    range.Down += gen->GetMW(false) - gen->GetMWMin();
  }
  return range;
}

// ---------------------------------------------------------------------------------------
// Frequency and overloads

double TBusGroup::GetAverageFrequency(int valueKind) const {
  (void)valueKind;  // buses keep no base-case frequency
  const double system = static_cast<double>(TTesSimulationOptions::getFreqModel());
  double sum = 0;
  int count = 0;
  for (const TBus* bus : members_) {
    if (bus->GetBusStatus() != 1) continue;
    sum += system + bus->GetFrequencyDeviation();
    ++count;
  }
  // Buses hold only deviations, so the system frequency is added to each: 60 with -0.02 gives
  // 59.98. A group without connected buses reports the system frequency itself.
  return count > 0 ? sum / count : system;
}

namespace {

// Branches whose from bus lies in the area of the number add the value in full when the
// to bus does too, else half; a tie entering at its to end adds nothing.
double AggregateOverload(const TPowerSystem* ownerCase, std::int32_t areaNumber,
                         std::uint16_t field) {
  if (!ownerCase) return 0;
  double total = 0;
  // This walks all branches of the case, not the group's ties, so the cost of a call grows with
  // the whole network.
  for (const TTRLine* b = ownerCase->FirstBranch(); b; b = b->NextBranch()) {
    if (!b->GetFromBus() || b->GetFromBus()->GetAreaNum() != areaNumber) continue;
    bool valid = false;
    const double value = static_cast<double>(b->SGGetValue(field, 0, 0, valid));
    // A branch for which the field is not valid is skipped, so a meaningless number does not enter
    // the sum.
    if (!valid) continue;
    const bool inside = b->GetToBus() && b->GetToBus()->GetAreaNum() == areaNumber;
    total += inside ? value : value / 2;
  }
  return total;
}

}  // namespace

double TBusGroup::GetAggrMVAOverload() const {
  return AggregateOverload(case_, number_, brf::AggrMVAOverload);
}

double TBusGroup::GetAggrPercentOverload() const {
  return AggregateOverload(case_, number_, brf::AggrPercentOverload);
}

// ---------------------------------------------------------------------------------------
// Generic sensitivity statistics

TBusGroup::TSensitivityStatistic TBusGroup::GetSensitivityStatistic(int which,
                                                                    int location) const {
  TSensitivityStatistic stat;
  double sum = 0;
  int count = 0;
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    const TBus* bus = *it;
    if (bus->GetBusStatus() != 1 || !BusPassesFilter(bus)) continue;
    // Location 1 keeps buses with a running generator, and 2 also those with a fast-start unit
    // that is off. Other locations keep every bus.
    if (location == 1 || location == 2) {
      const auto& gens = bus->Generators();
      const bool takes = std::any_of(gens.begin(), gens.end(), [&](const TGen* g) {
        return g->GetStatus() || (location == 2 && g->GetOPFFastStart());
      });
      if (!takes) continue;
    }
    const double v = which == 0 ? bus->GetGenericSensP() : bus->GetGenericSensQV();
    if (count == 0) {
      // The first value seeds the extremes. Starting from 0 would give a wrong minimum when all
      // values are positive.
      stat.Min = stat.Max = stat.MaxMagnitude = v;
    } else {
      stat.Min = std::min(stat.Min, v);
      stat.Max = std::max(stat.Max, v);
      // The value farthest from zero is kept with its sign: -0.8 and 0.5 give -0.8.
      if (std::fabs(v) > std::fabs(stat.MaxMagnitude)) stat.MaxMagnitude = v;
    }
    sum += v;
    ++count;
  }
  if (count > 0) {
    stat.Valid = true;
    stat.Avg = sum / count;
  }
  return stat;
}

// ---------------------------------------------------------------------------------------
// Field kinds

int TBusGroup::GroupFieldTypeKind(std::uint16_t fieldType, int location) {
  // Sorts a field by the devices it is computed from: 1 generators, 2 loads, 3 switched shunts, 0
  // none of these. A new field number not listed here falls to 0.
  switch (fieldType) {
    case 42: case 43:       // BGGenMW, BGGenMVR
    case 50:                // BGGenPart
    case 61: case 62:       // BGGenAGCRangeUp, BGGenAGCRangeDown
    case 94: case 95:       // GenMWMin, GenMWMax
    case 97: case 98:       // GenMVRMin, GenMVRMax
    case 108: case 1253:    // GenProdCost, GenProdCostUnscaled
    case 418: case 419:     // BGPosSpinReserve, BGNegSpinReserve
    case 649: case 1397:    // GenLMPProfitUnscaled, GenLMPProfitScaled
    case 1296: case 1297:   // BGGenMVRRangeUp, BGGenMVRRangeDown
    case 2538:              // GenQPRatio
      return 1;
    case 40: case 41:       // BGLoadMW, BGLoadMVR
      return 2;
    case 283: case 284:     // SSMaxMVR, SSMinMVR
      return 3;
    case 44: case 45:       // BGShuntMW, BGShuntMVR: the switched part
      return location == 1 ? 3 : 0;
    default:
      return 0;
  }
}

int TBusGroup::GetFieldTypeKind(std::uint16_t fieldType) const {
  // With location 0 the two shunt fields count as kind 0; a caller after their switched part must
  // use GroupFieldTypeKind with location 1.
  return GroupFieldTypeKind(fieldType, 0);
}

}  // namespace ky
