/*
 * Resolves one end of a transfer into the buses and units that supply it, each with a share, and
 * into the slack bus of the island it lies in. DescribeTransferSide does this by kind of object,
 * passing the buses concerned to a finder that yields no reference once they fall under different
 * slack buses. TransferSideHoldsReference then answers whether a given reference bus belongs to
 * the side, and for injection groups it relies on the shares filled in earlier.
 */
#include "analysis/sensitivity/TransferSide.h"

#include "case/Direction.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"

namespace ky {

// A null bus counts as not being the slack, so a caller that goes on to use the bus must test for
// null itself.
bool IsSlackBus(const TBus* bus) { return bus && bus->GetBusTypeCode() == KyBusTypeSlack; }

namespace {

// The common island slack bus of the buses (none when they lie in two islands).
class TReferenceFinder {
 public:
  explicit TReferenceFinder(const TPowerSystem& ps) : ps_(ps) {}
  void Add(const TBus* bus) {
    // Buses that are out of service or have no island are passed over and do not spoil the result.
    if (!bus || !bus->IsConnected() || !bus->GetIsland()) return;
    TBus* slack = ps_.FindIslandSlackBus(bus->GetIsland());
    // An island without a slack bus cannot be balanced, so it also leaves the side without a
    // reference. Once set, the flag is not cleared by later buses.
    if (!slack) {
      spans_ = true;
      return;
    }
    if (found_ && found_ != slack) spans_ = true;
    found_ = slack;
  }
  TBus* Result() const { return spans_ ? nullptr : found_; }

 private:
  const TPowerSystem& ps_;
  TBus* found_ = nullptr;
  bool spans_ = false;
};

bool GenInGroup(const TGen* gen, int kind, const TKyObject* object) {
  if (kind == KyTransferKindArea) return gen->GetArea() == object;
  if (kind == KyTransferKindZone) return gen->GetZone() == object;
  return false;
}

double AreaAGCTotal(const TPowerSystem& ps, const TArea* area, bool requireAGC) {
  double total = 0;
  for (const TGen* gen : ps.Gens())
    if (gen->GetArea() == area) total += gen->AGCParticipation(requireAGC);
  return total;
}

}  // namespace

// The side must come in with no shares and a zero total, because shares are appended and totals
// added to what is there.
void DescribeTransferSide(TPowerSystem& ps, TTransferSide& side, const std::string& slackName,
                          bool requireAGC) {
  side.Kind = TransferEndKind(side.Object);
  // The slack has no shares and no reference bus of its own; the caller has to choose the island.
  if (side.Kind == KyTransferKindSlack) {
    side.Object = nullptr;
    side.HasParticipation = true;
    side.Name = slackName;
    return;
  }
  side.Name = side.Object->GetDescription(0, true);
  TReferenceFinder reference(ps);
  switch (side.Kind) {
    case KyTransferKindArea:
    case KyTransferKindZone: {
      for (TGen* gen : ps.Gens()) {
        if (!GenInGroup(gen, side.Kind, side.Object)) continue;
        const double f = gen->AGCParticipation(requireAGC);
        if (f == 0) continue;
        side.Total += f;
        // The share first holds the raw factor, since the total is not known until all units have
        // been seen. Factors 30 and 10 become 0.75 and 0.25 in the pass below.
        side.Shares.push_back({gen->GetBus(), f, gen});
      }
      // All buses of the area or zone count here, not just those with units, so a group with
      // connected buses in two islands gets no reference even when its units sit in one.
      for (int i = 1; i <= ps.BusCount(); ++i) {
        const TBus* bus = ps.GetBus(i);
        if ((side.Kind == KyTransferKindArea ? static_cast<const TKyObject*>(bus->GetArea())
                                            : static_cast<const TKyObject*>(bus->GetZone())) == side.Object)
          reference.Add(bus);
      }
      for (TTransferShare& s : side.Shares) s.Share = side.Total != 0 ? s.Share / side.Total : 0;
      side.HasParticipation = side.Total > 0;
      break;
    }
    case KyTransferKindSuperArea: {
      auto* superArea = static_cast<TSuperArea*>(side.Object);
      const bool useFactors = superArea->GetUseAreaFactors();
      double factorSum = 0;
      // Summed over all areas beforehand, because each unit's share below is divided by it.
      for (int k = 0; k < superArea->GetAreaCount(); ++k) factorSum += superArea->GetAreaPartFactor(k);
      bool someFactor = false;
      for (int k = 0; k < superArea->GetAreaCount(); ++k) {
        TArea* area = superArea->GetArea(k);
        if (!area) continue;
        const double areaTotal = AreaAGCTotal(ps, area, requireAGC);
        const double areaFactor = superArea->GetAreaPartFactor(k);
        someFactor = someFactor || areaFactor != 0;
        side.Total += areaTotal;
        for (TGen* gen : ps.Gens()) {
          if (gen->GetArea() != area) continue;
          const double f = gen->AGCParticipation(requireAGC);
          if (f == 0) continue;
          double s = f;
          if (useFactors)
            s = areaTotal == 0 || factorSum == 0 ? 0.0 : f / areaTotal * (areaFactor / factorSum);
          side.Shares.push_back({gen->GetBus(), s, gen});
        }
        for (int i = 1; i <= ps.BusCount(); ++i)
          if (ps.GetBus(i)->GetArea() == area) reference.Add(ps.GetBus(i));
      }
      // Without area factors the shares are still raw, and they can be divided only now that the
      // total covers all areas. With area factors they are already final.
      if (!useFactors)
        for (TTransferShare& s : side.Shares) s.Share = side.Total != 0 ? s.Share / side.Total : 0;
      side.HasParticipation = useFactors ? someFactor : side.Total != 0;
      break;
    }
    case KyTransferKindInjectionGroup: {
      auto* group = static_cast<TInjectionGroup*>(side.Object);
      std::vector<TPSElement*> devices;
      std::vector<double> factors;
      group->ComputeDeviceFactors(devices, factors, PointTypes({KyPointGen, KyPointLoad}),
                                  TFactorFlags::Default(), false);
      for (std::size_t i = 0; i < devices.size(); ++i) {
        TPSElement* device = devices[i];
        if (!device || factors[i] == 0) continue;
        if (auto* gen = dynamic_cast<TGen*>(device)) {
          // Units that are off add neither a share nor a bus for the reference search.
          if (!gen->IsOnline(false)) continue;
          side.Shares.push_back({gen->GetBus(), factors[i], gen});
          reference.Add(gen->GetBus());
        } else if (auto* load = dynamic_cast<TBusLoad*>(device)) {
          TBus* bus = load->GetBus();
          if (!load->IsInService() || !bus || !bus->IsConnected()) continue;
          // The null generator marks a load, which lets CalculateTLR leave it out when it adds the
          // units' own output to an interface.
          side.Shares.push_back({bus, factors[i], nullptr});
          reference.Add(bus);
        }
      }
      side.Total = 1;
      side.HasParticipation = !side.Shares.empty();
      break;
    }
    case KyTransferKindBusHub: {
      // The hub's injection pattern (its weights, or its buses alike); slack buses inject
      // nothing of their own.
      const auto* hub = static_cast<const TBusHub*>(side.Object);
      std::vector<double> pattern(static_cast<std::size_t>(ps.BusCount()), 0.0);
      hub->AddInjectionPattern(false, pattern, hub->GetTotalWeight());
      for (int i = 1; i <= ps.BusCount(); ++i)
        if (pattern[static_cast<std::size_t>(i - 1)] != 0)
          side.Shares.push_back({ps.GetBus(i), pattern[static_cast<std::size_t>(i - 1)], nullptr});
      // All hub buses are checked, including those with no injection in the pattern, so a hub
      // across two islands gets no reference.
      for (int i = 1; i <= hub->BusCount(); ++i) reference.Add(hub->GetBus(i));
      side.Total = 1;
      // A hub whose pattern is empty still takes part when it holds the slack bus, which can
      // absorb the transfer without a share.
      side.HasParticipation = !side.Shares.empty() || hub->HasSlackBus();
      break;
    }
    case KyTransferKindBus: {
      auto* bus = static_cast<TBus*>(side.Object);
      side.Total = 1;
      side.HasParticipation = true;
      side.Shares.push_back({bus, 1.0, nullptr});
      reference.Add(bus);
      break;
    }
    default:
      break;
  }
  // Null when the buses span islands or none of them was connected; callers must test for it.
  side.Reference = reference.Result();
}

bool TransferSideHoldsReference(const TTransferSide& side, const TBus* reference) {
  if (!reference) return false;
  switch (side.Kind) {
    case KyTransferKindArea: return reference->GetArea() == side.Object;
    case KyTransferKindZone: return reference->GetZone() == side.Object;
    case KyTransferKindSuperArea: {
      const TArea* area = reference->GetArea();
      return area && static_cast<const TKyObject*>(area->GetSuperArea()) == side.Object;
    }
    case KyTransferKindSlack: return true;
    // Reads the shares, so DescribeTransferSide must have run on this side first; the other kinds
    // need just the object and its kind.
    case KyTransferKindInjectionGroup:
      for (const TTransferShare& s : side.Shares)
        if (IsSlackBus(s.Bus)) return true;
      return false;
    case KyTransferKindBus: return side.Object == reference;
    case KyTransferKindBusHub: return reference->GetHub() == side.Object;
    default: return false;
  }
}

}  // namespace ky
