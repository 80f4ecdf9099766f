/*
 * Finds the buses on one side of a cut and sets flags on them and on the equipment attached.
 * FindBusesInsideCut walks from the start bus without crossing the cut elements, then widens the
 * result by the asked number of tiers. Both setters call it first and apply the area, zone and
 * voltage filters only afterwards, so a filtered bus still lets the walk pass through. What lies
 * outside keeps its flags.
 */
#include "case/tools/NetworkCut.h"

#include <algorithm>
#include <unordered_set>

#include "case/PowerSystem.h"
#include "foundation/IndexCast.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/interfaces/Interface.h"

namespace ky {

namespace {

// Both limits are included.
bool InKV(double kv, double min, double max) { return kv >= min && kv <= max; }

bool PassesFilter(const TKyObject& object, const TCutOptions& o) {
  return !o.UseAreaZoneFilters || object.MeetsAreaZoneFilter();
}

}  // namespace

std::vector<bool> FindBusesInsideCut(const TPowerSystem& ps, const TBus* start, const std::vector<TKyObject*>& cut,
                                     int tiers, bool requireEnergized) {
  // Matched by address against a connection's element. An interface stands for its branches, and
  // objects of other kinds are ignored.
  std::unordered_set<const TPSElement*> stops;
  for (TKyObject* object : cut) {
    if (auto* branch = dynamic_cast<TTRLine*>(object)) {
      stops.insert(branch);
    } else if (auto* line = dynamic_cast<TDCLine*>(object)) {
      stops.insert(line);
    } else if (auto* itf = dynamic_cast<TInterface*>(object)) {
      std::vector<TTRLine*> branches;
      itf->GetBranches(branches);
      stops.insert(branches.begin(), branches.end());
    }
  }
  // Indexed by bus slot, with slot 0 unused. A missing start bus gives a result with nothing
  // inside.
  std::vector<bool> inside(U(ps.BusCount()) + 1, false);
  if (!start || start->GetTableIndex() < 1 || start->GetTableIndex() > ps.BusCount()) return inside;
  auto passable = [&](const TConnection& c) {
    if (!c.FarBus) return false;
    if (requireEnergized && !c.IsClosed(true)) return false;
    return true;
  };
  std::vector<const TBus*> stack{start};
  inside[U(start->GetTableIndex())] = true;
  while (!stack.empty()) {
    const TBus* bus = stack.back();
    stack.pop_back();
    for (const TConnection& c : bus->Connections()) {
      if (!passable(c) || stops.count(c.Element) || inside[U(c.FarBus->GetTableIndex())]) continue;
      // Marked when pushed, not when popped, so a bus enters the stack only once even in a loop of
      // branches.
      inside[U(c.FarBus->GetTableIndex())] = true;
      stack.push_back(c.FarBus);
    }
  }
  // Tiers: every inside bus widens the set by branch steps, the cut no longer stopping it.
  for (int t = 0; t < tiers; ++t) {
    // The copy limits a tier to one step: with slots 1, 2 and 3 in a chain and only 1 inside, one
    // tier adds 2. Writing into inside directly would add 3 in the same pass.
    std::vector<bool> next = inside;
    for (int slot = 1; slot <= ps.BusCount(); ++slot) {
      if (!inside[U(slot)]) continue;
      for (const TConnection& c : ps.GetBus(slot)->Connections())
        if (passable(c)) next[U(c.FarBus->GetTableIndex())] = true;
    }
    inside.swap(next);
  }
  return inside;
}

void SetSelectedInsideCut(TPowerSystem& ps, bool value, const TCutTypes& types, const TCutOptions& o,
                          const std::vector<TKyObject*>& cut, const TBus* start) {
  const std::vector<bool> inside = FindBusesInsideCut(ps, start, cut, o.Tiers, o.RequireEnergized);
  if (types.Buses || types.Loads || types.Shunts || types.Gens)
    for (int slot = 1; slot <= ps.BusCount(); ++slot) {
      TBus* bus = ps.GetBus(slot);
      // Loads, shunts and generators follow their bus: its filter and voltage decide for them, and
      // their own are not asked.
      if (!inside[U(slot)] || !PassesFilter(*bus, o) || !InKV(bus->GetNomVolt(), o.MinKV, o.MaxKV)) continue;
      if (types.Buses) bus->SetSelected(value);
      if (types.Loads)
        for (TBusLoad* load : bus->Loads()) load->SetSelected(value);
      if (types.Shunts)
        for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) shunt->SetSelected(value);
      if (types.Gens)
        for (TGen* gen : bus->Generators()) gen->SetSelected(value);
    }
  if (types.Branches)
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
      const TBus* from = b->GetFromBus();
      const TBus* to = b->GetToBus();
      // One end inside is enough, so a cut branch with an end inside is included as well.
      if (!inside[U(from->GetTableIndex())] && !inside[U(to->GetTableIndex())]) continue;
      const double high = std::max(from->GetNomVolt(), to->GetNomVolt());
      const double low = std::min(from->GetNomVolt(), to->GetNomVolt());
      // The higher voltage is held against the main range and the lower against the second: a
      // 230/115 branch passes with 200 to 300 and 100 to 150, whichever end is the from bus.
      if (PassesFilter(*b, o) && InKV(high, o.MinKV, o.MaxKV) && InKV(low, o.LowerMinKV, o.LowerMaxKV))
        b->SetSelected(value);
    }
  if (types.DCLines)
    for (int slot = 1; slot <= ps.DCLineCount(); ++slot) {
      TDCLine* line = ps.GetDCLine(slot);
      const TBus* r = line->GetRectifierBus();
      const TBus* i = line->GetInverterBus();
      // Either end inside is enough and a missing end counts as outside. The voltage limits do not
      // apply to DC lines.
      if (((r && inside[U(r->GetTableIndex())]) || (i && inside[U(i->GetTableIndex())])) && PassesFilter(*line, o))
        line->SetSelected(value);
    }
}

void SetBusFieldInsideCut(TPowerSystem& ps, TCutField field, bool value, const TCutOptions& o,
                          const std::vector<TKyObject*>& cut, const TBus* start) {
  const std::vector<bool> inside = FindBusesInsideCut(ps, start, cut, o.Tiers, o.RequireEnergized);
  for (int slot = 1; slot <= ps.BusCount(); ++slot) {
    TBus* bus = ps.GetBus(slot);
    if (!inside[U(slot)] || !PassesFilter(*bus, o) || !InKV(bus->GetNomVolt(), o.MinKV, o.MaxKV)) continue;
    if (field == TCutField::Equivalencing) bus->SetExternal(value);
    else if (field == TCutField::Scaling) bus->SetBusScale(value);
    else bus->SetSelected(value);
  }
}

}  // namespace ky
