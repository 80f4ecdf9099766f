// Totals and bus statistics of a bus group.
#include <algorithm>
#include <cmath>
#include <limits>

#include "case/PowerSystem.h"
#include "network/BranchLineShunts.h"
#include "network/Bus.h"
#include "network/BusGroup.h"
#include "network/BusLoad.h"
#include "network/Gen.h"
#include "network/SwitchedShunt.h"
#include "network/TRLine.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// Load and generation totals skip devices that have no bus or whose bus has a status other than 1.
bool AtConnectedBus(const TPSShuntObject* device) {
  return device->GetBus() && device->GetBus()->GetBusStatus() == 1;
}

}  // namespace

// Kind 1 sums MW, 2 Mvar and 0 the magnitude of each load; another kind gives 0. Magnitudes are
// added load by load, so 3 MW with 4 Mvar and 3 MW with -4 Mvar give 5 + 5 = 10, not 6.
double TBusGroup::GetTotalLoad(int kind, bool refresh) {
  // Without a refresh the sum runs over the list as an earlier call left it, so pass false only
  // when the loads have not changed since.
  if (refresh) RefreshLoadList();
  const bool dc = TPowerSystem::UseDCApprox();
  double total = 0;
  for (const TBusLoad* load : loadList_) {
    if (!AtConnectedBus(load)) continue;
    const double p = load->GetMW(dc);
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
  // genList_ is shared by the generator totals, and each refresh rebuilds it with its own filter.
  // A later call with refresh false sums whatever the last filter left in it.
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
  RefreshGenList(onlineOnly, false, allowFastStart);
  return !genList_.empty();
}

double TBusGroup::GetGenMaxTotal(int valueKind, int mwOrMvar, bool onlineOnly,
                                 bool allowFastStart) {
  (void)valueKind;
  RefreshGenList(onlineOnly, true, allowFastStart);
  double total = 0;
  // Here 1 selects MW and any other value Mvar, whereas GetTotalGen takes 2 for Mvar and anything
  // else for MW.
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
    // Only a positive minimum is left out: a fast-start unit with a minimum of 20 is skipped, one
    // with -5 still lowers the total.
    if (onlineOnly && skipFastStartMin && gen->GetOPFFastStart() && gen->GetMWMin() > 0) continue;
    total += gen->GetMWMin();
  }
  return total;
}

double TBusGroup::GetGenMWLimitTotal(bool max, bool agcOnly, bool allowFastStart,
                                     bool onlineOnly) {
  // Fast-start units are asked for only when maximums are summed; for minimums the flag acts in
  // the loop instead.
  RefreshGenList(onlineOnly, true, max && allowFastStart);
  double total = 0;
  for (const TGen* gen : genList_) {
    double limit = max ? gen->GetMWMax() : gen->GetMWMin();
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
  // The sum is scaled by the display base: with a base of 100, units 0.3 and 0.2 below their
  // maximum give 50. The downward reserve loses its sign after summing, so a unit below its
  // minimum still offsets the others.
  return GetDisplaySBase() * (positive ? sum : std::fabs(sum));
}

TBusGroup::TAGCRange TBusGroup::GetGenAGCRange(bool refresh) {
  if (refresh) RefreshGenList(true, true, false);
  TAGCRange range;
  for (const TGen* gen : genList_) {
    if (!gen->GetStatus() || !gen->GetAGC()) continue;
    // One online AGC unit is enough to clear this, even if its participation factor is 0 and it
    // adds nothing to the range below.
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
  up = 0;
  down = 0;
  for (const TGen* gen : genList_) {
    // Only units with AVR on count. A unit outside its limits adds a negative amount to one side,
    // as nothing is clamped.
    if (!gen->GetAVR()) continue;
    up += gen->GetMvarMax() - gen->GetMvar(false);
    down += gen->GetMvar(false) - gen->GetMvarMin();
  }
}

double TBusGroup::GetTotalParticipation(bool agcOnly) {
  RefreshGenList(true, true, false);
  double total = 0;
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
    // A unit already at the limit in the direction of the change cannot follow it, so its factor
    // is left out. With change 0 neither test applies and AGC units count at any output.
    if (change > 0 && mw >= gen->GetMWMax()) continue;
    if (change < 0 && mw <= gen->GetMWMin()) continue;
    // A negative factor would turn the unit against the change: it takes no share.
    total += std::max(0.0, static_cast<double>(gen->GetParFac(0)));
  }
  return total;
}

TBusGroup::TShuntParts TBusGroup::GetShuntParts(int kind, bool dc) {
  TShuntParts parts;
  // The DC approximation has no reactive power, so Mvar gives empty parts, and the magnitude kind
  // is treated as MW below.
  if (dc && kind == 2) return parts;
  const bool mw = kind == 1 || (dc && kind == 0);
  const int which = mw ? 1 : kind;
  // Switched shunts at connected buses.
  std::vector<TSwitchedSHunt*> shunts;
  GetSwitchedShuntList(shunts, false);
  // Set by the presence of a shunt, even if the sum is 0; HasBus and HasLine need a part that is
  // not zero.
  parts.HasSwitched = !shunts.empty();
  for (const TSwitchedSHunt* s : shunts)
    parts.Switched += which == 1 ? s->GetActualMW()
                      : which == 2 ? s->GetActualMvar()
                                   : std::hypot(s->GetActualMW(), s->GetActualMvar());
  for (TBus* bus : members_) {
    if (bus->GetBusStatus() != 1) continue;
    const double busPart = bus->GetShuntPower(which, false);
    if (busPart != 0) parts.HasBus = true;
    parts.Bus += busPart;
    // Line shunts: an internal branch gives the end at this bus (both ends over the two
    // visits); a tie branch gives both ends to the group at its non-metered end.
    for (const TConnection& c : bus->Connections()) {
      if (c.Kind != KyConnectionACBranch) continue;
      auto* branch = dynamic_cast<TTRLine*>(c.Element);
      if (!branch || !branch->GetStatus()) continue;
      // Power of a line shunt at one end, growing with the square of that end's voltage (1.0
      // without a bus). In DC each end takes half the branch's G: at 1.05 and G 0.02 that is
      // 1.1025 * 0.02 / 2 = 0.011025.
      auto endPower = [&](bool fromEnd) {
        const TBus* endBus = fromEnd ? branch->GetFromBus() : branch->GetToBus();
        const double v = endBus ? endBus->GetVoltPU() : 1.0;
        if (dc) return v * v * branch->GetG() / 2;
        const int totalKind = which == 1 ? KyLineShuntTotalG
                              : which == 2 ? KyLineShuntTotalB
                                           : KyLineShuntTotalMagnitude;
        return v * v * (fromEnd ? GetFromLineShuntTotal(*branch, totalKind, true)
                                : GetToLineShuntTotal(*branch, totalKind, true));
      };
      double add = 0;
      TBus* metered = nullptr;
      if (FindBranchTie(branch, nullptr, &metered)) {
        // The group at the metered end adds nothing, so a tie's shunts enter one group's total and
        // not both.
        if (metered != bus) add = endPower(true) + endPower(false);
      } else {
        add = endPower(branch->GetFromBus() == bus);
      }
      if (add != 0) parts.HasLine = true;
      parts.Line += add;
    }
  }
  parts.Total = parts.Switched + parts.Bus;
  parts.Total += parts.Line;
  return parts;
}

double TBusGroup::GetLosses(int kind, bool dc) const {
  if (dc) return 0;
  double total = 0;
  for (const TBus* bus : members_) {
    const TBusGroup* own = GroupOfSameKind(bus);
    for (const TConnection& c : bus->Connections()) {
      if (c.Kind != KyConnectionACBranch) continue;
      auto* branch = dynamic_cast<TTRLine*>(c.Element);
      if (!branch) continue;
      const TBusGroup* far = GroupOfSameKind(c.FarBus);
      const TBus* metered = branch->GetMeteredAtFrom() ? branch->GetFromBus() : branch->GetToBus();
      // A branch inside the group is met from both its buses, so it counts only at the lower
      // number: branch 10-20 counts at bus 10. A tie counts in the group away from the metered
      // end, the same split as for line shunts in GetShuntParts.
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
  // MW shunts consume and are subtracted, Mvar shunts supply and are added. Generation 500, losses
  // 10, load 400 and shunts 5 give 85 MW; for Mvar, 100 - 30 - 80 + 20 gives 10.
  return k == 2 ? value + GetShuntTotal(k, dc) : value - GetShuntTotal(k, dc);
}

double TBusGroup::GetInterchangeBalance(int kind, bool dc) {
  const int k = kind == 2 ? 2 : 1;
  // The same sum as GetNetInjection, but with the tie-line interchange in place of the losses.
  double value = GetTotalGen(k, true) - GetTieLineInterchange(k, dc) - GetTotalLoad(k, true);
  return k == 2 ? value + GetShuntTotal(k, dc) : value - GetShuntTotal(k, dc);
}

double TBusGroup::GetGenQPRatio(bool& valid) {
  const double p = GetTotalGen(1, true);
  const double q = GetTotalGen(2, true);
  // Without MW output the ratio is undefined: valid turns false and 0 is returned instead of
  // dividing.
  valid = p != 0;
  return valid ? q / p : 0;
}

namespace {

double PowerFactor(double p, double q) {
  if (p == 0) return 0;
  // The result takes the sign of P, and the sign of Q is lost: P 3 with Q 4 gives 0.6, P -3 with Q
  // 4 gives -0.6. In DC, where Q is passed as 0, it is 1, -1 or 0.
  const double pf = std::cos(std::atan2(q, p));
  return p < 0 ? -std::fabs(pf) : std::fabs(pf);
}

}  // namespace

double TBusGroup::GetGenPF(bool dc) {
  const double p = GetTotalGen(1, true);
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
    // Only connected buses that pass the filter enter the statistics, so they may cover fewer
    // buses than the group has.
    if (bus->GetBusStatus() != 1 || !BusPassesFilter(bus)) continue;
    switch (which) {
      case 0: values.push_back(bus->GetVoltPU()); break;
      case 1: values.push_back(bus->GetAngleRad() * 180.0 / M_PI); break;
      case 2: values.push_back(bus->GetAngleRad()); break;
      case 3: values.push_back(bus->GetNomVolt()); break;
      default: values.push_back(bus->GetMCMW()); break;
    }
  }
  // Must come before the minimum and maximum are read and the average is divided: with no values
  // there is nothing to point to and the count is 0.
  if (values.empty()) return stat;
  stat.Valid = true;
  stat.Min = *std::min_element(values.begin(), values.end());
  stat.Max = *std::max_element(values.begin(), values.end());
  double sum = 0;
  for (double v : values) sum += v;
  stat.Avg = sum / static_cast<double>(values.size());
  double sq = 0;
  for (double v : values) sq += (v - stat.Avg) * (v - stat.Avg);
  // Divides by the count, not the count less one: 0.98, 1.00 and 1.02 give about 0.0163, and a
  // single bus gives 0.
  stat.SD = std::sqrt(sq / static_cast<double>(values.size()));
  return stat;
}

int TBusGroup::CountDeadBuses() const {
  // Counts members with status 0 whether or not they pass the filter, unlike GetBusStatistic.
  return static_cast<int>(std::count_if(members_.begin(), members_.end(),
                                        [](const TBus* b) { return b->GetBusStatus() == 0; }));
}

}  // namespace ky
