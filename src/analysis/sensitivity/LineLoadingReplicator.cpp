/*
 * Finds generator and load changes that move the flow of a branch or interface toward a desired
 * value without changing the total injection. RunLineLoadingReplicator checks the request and gets
 * the factor of each bus; CalculateInjectionChanges builds one accounting item per usable device,
 * sorts the items by factor and pairs devices from the two ends, one raised and the other lowered
 * by the same amount. The result only lists the changes: device outputs are set when
 * ImplementInjectionChanges is called with that list.
 */
#include "analysis/sensitivity/LineLoadingReplicator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/TLR.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/interfaces/Interface.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace {

TBus* DeviceBus(const TPSElement* device) {
  if (const auto* gen = dynamic_cast<const TGen*>(device)) return gen->GetBus();
  if (const auto* load = dynamic_cast<const TBusLoad*>(device)) return load->GetBus();
  return nullptr;
}

std::string DeviceID(const TPSElement* device) {
  if (const auto* gen = dynamic_cast<const TGen*>(device)) return TrimCopy(gen->GetID());
  if (const auto* load = dynamic_cast<const TBusLoad*>(device)) return TrimCopy(load->GetID());
  return {};
}

double PresentMWOf(const TPSElement* device) {
  if (const auto* gen = dynamic_cast<const TGen*>(device)) return gen->GetMW(false);
  if (const auto* load = dynamic_cast<const TBusLoad*>(device)) return load->GetMW(TPowerSystem::UseDCApprox());
  return 0;
}

int Sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

}  // namespace

void TInjectionAccountingObject::InitLimits(const TReplicatorLoadLimits& limits) {
  if (const auto* gen = dynamic_cast<const TGen*>(Device)) {
    PresentMW = static_cast<float>(gen->GetMW(false));
    MaxMW = static_cast<float>(gen->GetMWMaxOf(0));
    MinMW = static_cast<float>(gen->GetMWMinOf(0));
    return;
  }
  const auto* load = dynamic_cast<const TBusLoad*>(Device);
  if (!load) return;
  PresentMW = static_cast<float>(load->GetMW(TPowerSystem::UseDCApprox()));
  if (limits.UseMaxMin) {
    MaxMW = load->GetMWMax();
    MinMW = load->GetMWMin();
  } else {
    // The multipliers act on the present load: a load of 50 with multipliers 1.2 and 0.5 may move
    // between 60 and 25.
    MaxMW = static_cast<float>(PresentMW * limits.MaxMultiplier);
    MinMW = static_cast<float>(PresentMW * limits.MinMultiplier);
  }
}

// Room is never negative: a device already beyond a limit has none in that direction. A generator
// at 80 with limits 20 and 100 has 20 to raise and 60 to lower; a load with the same numbers has
// 60 to raise and 20 to lower, since less load is more injection.
double TInjectionAccountingObject::GetRoom() const {
  const double up = MaxMW > PresentMW ? static_cast<double>(MaxMW) - PresentMW : 0.0;
  const double down = PresentMW > MinMW ? static_cast<double>(PresentMW) - MinMW : 0.0;
  // Raising the injection is more generation or less load.
  if (IsGen) return Direction == KyInjectionRaise ? up : down;
  return Direction == KyInjectionRaise ? down : up;
}

void TInjectionAccountingObject::ApplyChange(double amount) {
  TotalChange = static_cast<float>(TotalChange + amount);
  // The equality is true for a raised generator and for a lowered load, the two cases in which the
  // device's own MW goes up. Amount is a size, so it must not be negative.
  const bool raiseMW = (Direction == KyInjectionRaise) == IsGen;
  PresentMW = static_cast<float>(PresentMW + (raiseMW ? amount : -amount));
}

void TInjectionAccountingObject::MoveToLimit() {
  const bool raiseMW = (Direction == KyInjectionRaise) == IsGen;
  PresentMW = raiseMW ? std::max(PresentMW, MaxMW) : std::min(PresentMW, MinMW);
}

double TLineLoadingChange::InjectionChange() const {
  return Direction == KyInjectionRaise ? ChangeMW : -static_cast<double>(ChangeMW);
}

// A load raised by 10 injects 10 more, so its own MW changes by -10.
double TLineLoadingChange::DeviceMWChange() const { return IsGen ? InjectionChange() : -InjectionChange(); }

double TLineLoadingChange::PresentDeviceMW() const { return PresentMWOf(Device); }

const TLineLoadingChange* TLineLoadingChangeList::GetChange(int i) const {
  return i < 0 || i >= Count() ? nullptr : &items_[static_cast<std::size_t>(i)];
}

double TLineLoadingChangeList::TotalIncrease() const {
  double total = 0;
  for (const TLineLoadingChange& c : items_)
    if (c.Direction == KyInjectionRaise) total += c.ChangeMW;
  return total;
}

bool GetReplicatorPresentFlow(TKyObject* device, const TBus* measuringBus, double& flow) {
  if (auto* branch = dynamic_cast<TTRLine*>(device)) {
    if (!measuringBus) return false;
    flow = branch->GetMWFlowAtBus(measuringBus, TPowerSystem::UseDCApprox());
    return true;
  }
  if (const auto* iface = dynamic_cast<const TInterface*>(device)) {
    flow = iface->GetShownFlow(KyFlowMW, 2);
    return true;
  }
  return false;
}

namespace {

// The pairing state of one calculation.
struct TPairing {
  // Items must be sorted before pairing and keep their places during it, because head and tail are
  // positions in this vector. Head only moves up and tail only down, and pairing ends when they
  // meet, so a device is never both raised and lowered.
  std::vector<TInjectionAccountingObject>& items;
  bool sameSign;
  int head = 0;
  int tail = 0;
  bool stopped = false;
  std::vector<std::string>& problems;

  bool UsedUp() const {
    const int count = static_cast<int>(items.size());
    return head >= count || tail < 0 || head >= tail;
  }

  // Moves the same amount up at r and down at l, and answers the flow change this brings. With
  // rooms 30 and 50 and factors 0.4 and -0.1, e is 30, g is 0.5 and m is 15: a need of 40 uses all
  // 30 and leaves l with 20, while a need of 10 takes only u = 10 / 0.5 = 20.
  double Match(TInjectionAccountingObject& r, TInjectionAccountingObject& l, double x) {
    double result = 0;
    const double e = std::min(r.GetRoom(), l.GetRoom());
    const double g = r.DistributionFactor - l.DistributionFactor;
    if (e > 0 && std::fabs(g) > 0) {
      const double m = e * g;
      if (Sign(x) != Sign(m)) {
        stopped = true;
        problems.emplace_back(
            "The direction of line flow change needed and the change available are in different directions.");
        return 0;
      }
      double u = e;
      result = m;
      if (std::fabs(m) > std::fabs(x)) {
        // x and m have the same sign here, so u is positive, as ApplyChange needs, and smaller
        // than e.
        u = x / g;
        result = x;
      }
      // Both flags are taken before ApplyChange, since the rooms shrink with it. When u equals e
      // at least one device is used up, so the pairing moves on unless the need is met.
      const bool rFull = u == e && r.GetRoom() <= e;
      const bool lFull = u == e && l.GetRoom() <= e;
      r.ApplyChange(u);
      l.ApplyChange(u);
      // A device given all its room is at its limit: the 32-bit MW must not leave a crumb of
      // room that keeps the pairing on it.
      if (rFull) r.MoveToLimit();
      if (lFull) l.MoveToLimit();
    } else if (std::fabs(g) == 0) {
      // Head and tail hold the extreme factors, so when these two are equal the devices between
      // them offer no better pair.
      stopped = true;
      problems.emplace_back("There are no remaining effective distribution factors.");
      return 0;
    }
    // Move past exhausted devices; a device without room from the start is passed over too.
    const bool rEmpty = !r.HasRoom();
    const bool lEmpty = !l.HasRoom();
    // The raised device sits at the head when sameSign is true and at the tail otherwise, so the
    // end to move depends on it.
    if (sameSign) {
      if (rEmpty) ++head;
      if (lEmpty) --tail;
    } else {
      if (rEmpty) --tail;
      if (lEmpty) ++head;
    }
    return result;
  }
};

}  // namespace

double CalculateInjectionChanges(const std::vector<double>& factors, double present,
                                 double desiredChange, double tolerance, const TReplicatorLoadLimits& limits,
                                 bool onlyAGC, const TInjectionGroup& group, TLineLoadingChangeList& changes,
                                 std::vector<std::string>& problems, bool& stopped) {
  stopped = false;
  if (!(std::fabs(desiredChange) > 0)) return 0;
  const std::vector<TPSElement*> devices = group.GetDevices(PointTypes({KyPointGen, KyPointLoad}));
  std::vector<TInjectionAccountingObject> items;
  bool anyDevice = false;
  for (TPSElement* device : devices) {
    auto* gen = dynamic_cast<TGen*>(device);
    auto* load = dynamic_cast<TBusLoad*>(device);
    if (!gen && !load) continue;
    anyDevice = true;
    // Devices out of service are skipped but have already set anyDevice, so a group of only such
    // devices reaches the message about missing injection changes, while a group without
    // generators and loads returns 0 with no message.
    if (gen ? !gen->IsOnline(false) : !load->IsInService()) continue;
    if (onlyAGC && !(gen ? gen->GetAGC() : load->GetAGC())) continue;
    TInjectionAccountingObject item;
    item.Device = device;
    item.IsGen = gen != nullptr;
    const TBus* bus = DeviceBus(device);
    const int slot = bus ? bus->GetTableIndex() : 0;
    // Table slots start at 1 and the factor vector at 0, so slot 5 reads entry 4; the test also
    // keeps out a device without a bus, whose slot is 0.
    if (slot >= 1 && static_cast<std::size_t>(slot) <= factors.size())
      item.DistributionFactor = factors[static_cast<std::size_t>(slot - 1)];
    item.InitLimits(limits);
    items.push_back(item);
  }
  if (!anyDevice) return 0;

  // Highest factor first for a positive flow; equal factors (as stored, 32 bits) by kind,
  // bus number and ID.
  const bool descending = present > 0;
  std::stable_sort(items.begin(), items.end(),
                   [descending](const TInjectionAccountingObject& a, const TInjectionAccountingObject& b) {
                     const auto fa = static_cast<float>(a.DistributionFactor);
                     const auto fb = static_cast<float>(b.DistributionFactor);
                     if (fa != fb) return descending ? fa > fb : fa < fb;
                     const TBus* ba = DeviceBus(a.Device);
                     const TBus* bb = DeviceBus(b.Device);
                     return std::make_tuple(a.IsGen ? 0 : 1, ba ? ba->GetBusNum() : 0, DeviceID(a.Device)) <
                            std::make_tuple(b.IsGen ? 0 : 1, bb ? bb->GetBusNum() : 0, DeviceID(b.Device));
                   });

  // With a present flow of 100 and a change of +20, the head has the highest factor and is raised
  // while the tail is lowered; for -20 the roles swap. With a flow of -100 the order is ascending,
  // and a change of -20 raises the head, which is then the lowest factor.
  const bool sameSign = (present > 0 && desiredChange > 0) || (present < 0 && desiredChange < 0);
  TPairing pairing{items, sameSign, 0, static_cast<int>(items.size()) - 1, false, problems};
  double achieved = 0;
  while (!pairing.UsedUp() && std::fabs(desiredChange - achieved) > tolerance && !pairing.stopped) {
    auto& first = items[static_cast<std::size_t>(pairing.head)];
    auto& last = items[static_cast<std::size_t>(pairing.tail)];
    TInjectionAccountingObject& raise = sameSign ? first : last;
    TInjectionAccountingObject& lower = sameSign ? last : first;
    // The directions must be set before Match, since GetRoom and ApplyChange read them.
    raise.Direction = KyInjectionRaise;
    lower.Direction = KyInjectionLower;
    achieved += pairing.Match(raise, lower, desiredChange - achieved);
  }
  stopped = pairing.stopped;
  if (!stopped && std::fabs(desiredChange - achieved) > tolerance && pairing.UsedUp())
    problems.emplace_back("There are not enough injection changes available for desired flow change.");
  for (const TInjectionAccountingObject& item : items) {
    if (!(item.TotalChange > 0)) continue;
    changes.Add({item.Device, item.IsGen, item.TotalChange, item.DistributionFactor, item.Direction});
  }
  return achieved;
}

TReplicatorResult RunLineLoadingReplicator(TPowerSystem& ps, const TReplicatorRequest& request) {
  TReplicatorResult result;
  std::vector<std::string>& problems = result.Problems;
  double present = 0;
  const bool havePresent = GetReplicatorPresentFlow(request.Device, request.MeasuringBus, present);
  // The checks do not return one by one, so the result can list several problems at once.
  if (!havePresent) problems.emplace_back("There is a problem determining the present flow on the selected device.");
  result.PresentFlow = present;
  const double desiredChange = request.DesiredFlow - present;
  if (!std::isfinite(request.DesiredFlow))
    problems.emplace_back("There is a problem determining the desired flow change.");

  bool fromTo = true;
  if (const auto* branch = dynamic_cast<const TTRLine*>(request.Device))
    fromTo = branch->GetFromBus() == request.MeasuringBus;
  else if (!dynamic_cast<const TInterface*>(request.Device))
    problems.emplace_back("Device not found.");

  TBus* slack = nullptr;
  if (!request.Group)
    problems.emplace_back("Injection group not found.");
  else if (!request.Group->GetCommonIslandSlackBus(slack) || !slack)
    problems.emplace_back("All buses in the injection group are not in the same island.");

  // This 0.01 % of the present flow serves both as the smallest change accepted and as the
  // stopping distance of the pairing: for a flow of 2 it is 0.0002.
  const double tolerance = std::fabs(present) * 0.0001;
  if (havePresent && std::fabs(desiredChange) <= tolerance)
    problems.push_back("Desired flow change is less than " +
                       TrimCopy(FormatRealWithDecimals(8, 3, tolerance * GetDisplaySBase())) + " " +
                       WideToUTF8(RealPowerUnitText()) + " (" + TrimCopy(FormatRealWithDecimals(8, 2, 0.01)) +
                       "% of the present flow).");
  if (!problems.empty()) return result;

  std::vector<double> factors;
  std::string error;
  if (!CalculateTLR(ps, true, slack, &factors, true, error, fromTo, request.Device,
                    request.PhaseShifters ? KyLinearMethodDCPhaseShifters : KyLinearMethodDC)) {
    problems.push_back("Error in distribution factor calculation: " + error);
    return result;
  }
  bool stopped = false;
  result.AchievedChange = CalculateInjectionChanges(factors, present, desiredChange, tolerance, request.Limits,
                                                    request.OnlyAGC, *request.Group, result.Changes, problems, stopped);
  // Also set when the pairing stopped early or ran out of devices; Problems and AchievedChange
  // then show how far it got.
  result.Calculated = true;
  return result;
}

void ImplementInjectionChanges(const TLineLoadingChangeList& changes) {
  // These are shared options and stay off after the call, so later readers of them see them off
  // too.
  TTesSolutionOptions::setChkAreaInt(false);
  TTesSolutionOptions::setChkPhaseShifters(false);
  for (int i = 0; i < changes.Count(); ++i) {
    const TLineLoadingChange* c = changes.GetChange(i);
    if (c->ChangeMW == 0) continue;
    const double mw = c->NewDeviceMW();
    if (auto* gen = dynamic_cast<TGen*>(c->Device))
      gen->SetMW(static_cast<float>(mw));
    else if (auto* load = dynamic_cast<TBusLoad*>(c->Device))
      load->SetMW(false, mw * GetDisplaySBase());
  }
}

}  // namespace ky
