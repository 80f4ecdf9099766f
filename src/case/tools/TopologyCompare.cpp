// The topology comparison with the base case (see TopologyCompare.h).
#include "case/tools/TopologyCompare.h"

#include <charconv>
#include <functional>

#include "case/basecase/BaseCase.h"
#include "case/tools/BusNumberSwap.h"
#include "case/PowerSystem.h"
#include "network/BCKeptValues.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// Indexed by the TKyTopologyKind value, so the order must follow the enum: position 4 is Branches
// and 9 is Transformers. A new kind needs its text at the matching place in both tables; a missing
// entry would compile and give an empty caption.
constexpr std::array<std::string_view, KyTopologyKindCount> kCaptions = {
    "Buses",      "Loads",        "Switched Shunts", "Generators",       "Branches",
    "DC Lines",   "Areas",        "Zones",           "SuperAreas",       "Transformers",
    "Interfaces", "Injection Groups", "Substations", "Nomograms",        "MT DC Records"};
// Singular forms in the same enum order as kCaptions.
constexpr std::array<std::string_view, KyTopologyKindCount> kRowCaptions = {
    "Bus",       "Load",      "Switched Shunt",  "Generator",  "Branch",
    "DC Line",   "Area",      "Zone",            "SuperArea",  "Transformer",
    "Interface", "Injection Group", "Substation", "Nomogram", "MT DC Record"};

// An object that is not a TKyDataObject can hold no record, so it yields false and counts as
// added.
bool HasRecord(const TKyObject& element) {
  const auto* data = dynamic_cast<const TKyDataObject*>(&element);
  return data && data->GetBaseCaseRecord() != nullptr;
}

// Nomograms are matched by name instead of through a record pointer. Case and outer blanks are
// ignored, so " Path A" matches "PATH A", and base-case records with a nonzero link status are
// passed over. The lookup scans the stored base case anew for each nomogram.
bool NomogramInBoth(const TNomogram& nomogram) {
  const TPSBaseCase* bc = GetBaseCase();
  if (!bc) return false;
  for (const auto& r : bc->Nomograms())
    if (r->GetLinkStatus() == 0 && UpperTrim(r->Name) == UpperTrim(nomogram.GetName())) return true;
  return false;
}

// Calls Visit for every present element of the kind, in the case's order.
void ForEachPresent(TPowerSystem& ps, int kind, const std::function<void(TKyObject*)>& visit) {
  // The one place that knows how to walk each kind, shared by the lists and the counts. An unknown
  // kind visits nothing. The callback runs inside loops over the live tables, so it must not
  // insert or delete elements.
  switch (kind) {
    case KyTopoBuses:
      for (TBus* bus : ps.Buses()) visit(bus);
      break;
    case KyTopoLoads:
      for (TBus* bus : ps.Buses())
        for (TBusLoad* load : bus->Loads()) visit(load);
      break;
    case KyTopoSwitchedShunts:
      for (TBus* bus : ps.Buses())
        for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) visit(shunt);
      break;
    case KyTopoGenerators:
      for (TGen* gen : ps.Gens()) visit(gen);
      break;
    case KyTopoBranches:
      for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) visit(b);
      break;
    case KyTopoTransformers:
      // Transformers are a subset of the branch list, so a transformer is visited under
      // KyTopoBranches as well as here.
      for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
        if (b->IsTransformer()) visit(b);
      break;
    case KyTopoDCLines:
      for (TDCLine* line : ps.DCLines()) visit(line);
      break;
    case KyTopoAreas:
      for (TArea* a : ps.Areas()) visit(a);
      break;
    case KyTopoZones:
      for (TZone* z : ps.Zones()) visit(z);
      break;
    case KyTopoSuperAreas:
      for (int i = 0; i < ps.SuperAreaCount(); ++i) visit(ps.GetSuperArea(i));
      break;
    case KyTopoInterfaces:
      for (const auto& i : ps.Interfaces()) visit(i.get());
      break;
    case KyTopoInjectionGroups:
      for (int i = 0; i < ps.InjectionGroupCount(); ++i) visit(ps.GetInjectionGroup(i));
      break;
    case KyTopoSubstations:
      for (int i = 0; i < ps.SubstationCount(); ++i) visit(ps.GetSubstation(i));
      break;
    case KyTopoNomograms:
      for (const auto& n : ps.Nomograms()) visit(n.get());
      break;
    case KyTopoMTDCRecords:
      for (int i = 0; i < ps.MTDCRecords().Count(); ++i) visit(ps.MTDCRecords().GetItem(i));
      break;
    default: break;
  }
}

// Zero is the one link status that means the record is still tied to a present element.
bool Removed(const TBCKyObject& record) { return record.GetLinkStatus() != 0; }

// std::to_chars gives the shortest text that reads back as the same value and ignores the locale:
// 138.0 becomes "138" and 13.8 becomes "13.8".
std::string KVText(double kv) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, kv);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

// A kind outside 0 to 14 gives an empty caption instead of indexing past the table.
std::string_view TopologyKindCaption(int kind) {
  return kind >= 0 && kind < KyTopologyKindCount ? kCaptions[static_cast<std::size_t>(kind)] : "";
}

std::string_view TopologyKindRowCaption(int kind) {
  return kind >= 0 && kind < KyTopologyKindCount ? kRowCaptions[static_cast<std::size_t>(kind)] : "";
}

// Buses have no case of their own: KyTopoBuses and any unknown kind both end in the default.
const TKyObjectClass& TopologyKindClass(int kind) {
  switch (kind) {
    case KyTopoLoads: return TBusLoad::StaticClass();
    case KyTopoSwitchedShunts: return TSwitchedSHunt::StaticClass();
    case KyTopoGenerators: return TGen::StaticClass();
    case KyTopoBranches: return TTRLine::StaticClass();
    case KyTopoDCLines: return TDCLine::StaticClass();
    case KyTopoAreas: return TArea::StaticClass();
    case KyTopoZones: return TZone::StaticClass();
    case KyTopoSuperAreas: return TSuperArea::StaticClass();
    case KyTopoTransformers: return TXFormer::StaticClass();
    case KyTopoInterfaces: return TInterface::StaticClass();
    case KyTopoInjectionGroups: return TInjectionGroup::StaticClass();
    case KyTopoSubstations: return TSubstation::StaticClass();
    case KyTopoNomograms: return TNomogram::StaticClass();
    case KyTopoMTDCRecords: return TMultiTerminalDC::StaticClass();
    default: return TBus::StaticClass();
  }
}

// Most kinds are decided by the element's own record pointer. Transformers, interfaces and
// nomograms keep their base-case tie elsewhere and have their own tests, each of which returns
// true when the cast fails.
bool TopologyIsAdded(const TKyObject& element, int kind) {
  switch (kind) {
    // Both the branch record and the transformer record are needed. A branch that was a plain line
    // in the base case and is a transformer now is therefore in both under Branches but added
    // under Transformers.
    case KyTopoTransformers: {
      const auto* branch = dynamic_cast<const TTRLine*>(&element);
      return !(branch && branch->GetBaseCaseRecord() && branch->XFData() &&
               branch->XFData()->GetBCRecord());
    }
    case KyTopoInterfaces: {
      const auto* i = dynamic_cast<const TInterface*>(&element);
      return !(i && i->GetBaseCaseValues());
    }
    case KyTopoNomograms: {
      const auto* n = dynamic_cast<const TNomogram*>(&element);
      return !(n && NomogramInBoth(*n));
    }
    default: return !HasRecord(element);
  }
}

// Calling this with added true and then false splits the present elements of a kind into two lists
// without overlap.
std::vector<TKyObject*> TopologyPresentElements(TPowerSystem& ps, int kind, bool added) {
  std::vector<TKyObject*> out;
  ForEachPresent(ps, kind, [&](TKyObject* e) {
    if (TopologyIsAdded(*e, kind) == added) out.push_back(e);
  });
  return out;
}

// The pointers still belong to the base case and are valid only as long as its records are.
// Constness is cast away so that the list has the same type as the present elements; the records
// should be treated as read only.
std::vector<TKyObject*> TopologyRemovedRecords(const TPSBaseCase* bc, int kind) {
  std::vector<TKyObject*> out;
  if (!bc) return out;
  // Null records are skipped because a branch entry without a transformer has no XFormer record.
  auto offer = [&out](const TBCKyObject* r) {
    if (r && Removed(*r)) out.push_back(const_cast<TBCKyObject*>(r));
  };
  switch (kind) {
    case KyTopoBuses: for (const auto& r : bc->Buses()) offer(r.get()); break;
    case KyTopoLoads: for (const auto& e : bc->Loads()) offer(e.Rec.get()); break;
    case KyTopoSwitchedShunts: for (const auto& e : bc->Shunts()) offer(e.Rec.get()); break;
    case KyTopoGenerators: for (const auto& e : bc->Gens()) offer(e.Rec.get()); break;
    case KyTopoBranches: for (const auto& e : bc->Branches()) offer(e.Rec.get()); break;
    // Transformer records hang on the branch entries, so the branch table is read again with the
    // other pointer.
    case KyTopoTransformers: for (const auto& e : bc->Branches()) offer(e.XFormer.get()); break;
    case KyTopoDCLines: for (const auto& e : bc->DCLines()) offer(e.Rec.get()); break;
    case KyTopoAreas: for (const auto& r : bc->Areas()) offer(r.get()); break;
    case KyTopoZones: for (const auto& r : bc->Zones()) offer(r.get()); break;
    case KyTopoSuperAreas: for (const auto& r : bc->SuperAreas()) offer(r.get()); break;
    case KyTopoInterfaces: for (const auto& e : bc->Interfaces()) offer(e.Record.get()); break;
    case KyTopoInjectionGroups: for (const auto& r : bc->InjectionGroups()) offer(r.get()); break;
    case KyTopoSubstations: for (const auto& r : bc->Substations()) offer(r.get()); break;
    case KyTopoNomograms: for (const auto& r : bc->Nomograms()) offer(r.get()); break;
    case KyTopoMTDCRecords: for (const auto& r : bc->MTDCRecords()) offer(r.get()); break;
    default: break;
  }
  return out;
}

// Added and Both come from the links of the present elements, and for nomograms from
// GetBaseCase(), while Removed comes from bc. The three numbers belong together only when bc is
// that same stored base case. With a null bc, Removed is 0 for each kind.
std::array<TTopologyCounts, KyTopologyKindCount> CountTopologyDifferences(TPowerSystem& ps,
                                                                         const TPSBaseCase* bc) {
  std::array<TTopologyCounts, KyTopologyKindCount> counts{};
  for (int kind = 0; kind < KyTopologyKindCount; ++kind) {
    TTopologyCounts& c = counts[static_cast<std::size_t>(kind)];
    // The conditional picks the counter to increment, so each visited element lands in exactly one
    // of the two.
    ForEachPresent(ps, kind, [&](TKyObject* e) { ++(TopologyIsAdded(*e, kind) ? c.Added : c.Both); });
    c.Removed = static_cast<int>(TopologyRemovedRecords(bc, kind).size());
  }
  return counts;
}

// ---------------------------------------------------------------------------------------
// Keys of removed records

std::vector<std::string> TopologyRemovedKeyFields(int kind, bool byName) {
  // The order of the names must match the order of the values that TopologyRemovedKeys writes for
  // the same kind. Two-terminal kinds repeat the bus field with ":1" for the second bus, as in
  // BusNum, BusNum:1, LineCircuit.
  const std::string bus = byName ? "BusName_NomVolt" : "BusNum";
  switch (kind) {
    case KyTopoBuses: return {bus};
    case KyTopoLoads: return {bus, "LoadID"};
    case KyTopoSwitchedShunts: return {bus, "ShuntID"};
    case KyTopoGenerators: return {bus, "GenID"};
    case KyTopoBranches:
    case KyTopoTransformers: return {bus, bus + ":1", "LineCircuit"};
    case KyTopoDCLines: return {bus, bus + ":1", "DCLID"};
    case KyTopoAreas: return {byName ? "AreaName" : "AreaNum"};
    case KyTopoZones: return {byName ? "ZoneName" : "ZoneNum"};
    // From here on the choice between name and number is fixed by the kind, and byName has no
    // effect.
    case KyTopoSuperAreas: return {"SAName"};
    case KyTopoInterfaces:
    case KyTopoNomograms: return {"FGName"};
    case KyTopoInjectionGroups: return {"InjGrpName"};
    case KyTopoSubstations: return {"SubNum"};
    case KyTopoMTDCRecords: return {"MTDCNum"};
    default: return {};
  }
}

// Produces one row of key values per removed record, in base-case order. Bus-based records are
// stored with bus indexes, which are turned into numbers or names through the bus key table, since
// the present case may no longer hold those buses.
std::vector<std::vector<std::string>> TopologyRemovedKeys(const TPSBaseCase& bc,
                                                          const TPowerSystem& ps, int kind,
                                                          bool byName, bool useFilters) {
  std::vector<std::vector<std::string>> out;
  const auto& keys = bc.BusKeys();
  // An index outside the table gives an empty text, so the row keeps its number of columns. By
  // name, a bus "North" at 138 kV becomes "North_138".
  auto busKey = [&](int index) -> std::string {
    if (index < 0 || index >= static_cast<int>(keys.size())) return {};
    const TPSBaseCase::TBusKey& k = keys[static_cast<std::size_t>(index)];
    if (!byName) return std::to_string(k.Number);
    // A bus without a nominal kV is named alone.
    return k.NomKV > 0 ? TrimCopy(k.Name) + "_" + KVText(k.NomKV) : TrimCopy(k.Name);
  };
  // A record whose bus index is out of range passes, so the filter does not drop it for lack of a
  // bus to test.
  auto busPasses = [&](int index) {
    if (!useFilters || index < 0 || index >= static_cast<int>(bc.Buses().size())) return true;
    return BaseCaseBusMeetsFilter(*bc.Buses()[static_cast<std::size_t>(index)], &ps);
  };
  // The filter looks at the area or zone that carries the record's number in the present case, not
  // at the record itself.
  auto groupPasses = [&](const TBusGroup* group) {
    if (!useFilters) return true;
    return BaseCaseGroupMeetsFilter(group);
  };
  switch (kind) {
    case KyTopoBuses:
      // The position in Buses() also serves as the index into BusKeys(), so the two tables must
      // stay parallel.
      for (std::size_t i = 0; i < bc.Buses().size(); ++i)
        if (Removed(*bc.Buses()[i]) && busPasses(static_cast<int>(i)))
          out.push_back({busKey(static_cast<int>(i))});
      break;
    case KyTopoLoads:
      for (const auto& e : bc.Loads())
        if (Removed(*e.Rec) && busPasses(e.BusIndex)) out.push_back({busKey(e.BusIndex), e.ID});
      break;
    case KyTopoSwitchedShunts:
      for (const auto& e : bc.Shunts())
        if (Removed(*e.Rec) && busPasses(e.BusIndex)) out.push_back({busKey(e.BusIndex), e.ID});
      break;
    case KyTopoGenerators:
      for (const auto& e : bc.Gens())
        if (Removed(*e.Rec) && busPasses(e.BusIndex)) out.push_back({busKey(e.BusIndex), e.ID});
      break;
    case KyTopoBranches:
    case KyTopoTransformers:
      // One loop serves lines and transformers, and r is null for a branch without a transformer
      // record. With filters on, one passing terminal is enough, so a tie out of the filtered
      // region is still listed.
      for (const auto& e : bc.Branches()) {
        const TBCKyObject* r = kind == KyTopoBranches ? static_cast<const TBCKyObject*>(e.Rec.get())
                                                      : e.XFormer.get();
        if (r && Removed(*r) && (busPasses(e.FromIndex) || busPasses(e.ToIndex)))
          out.push_back({busKey(e.FromIndex), busKey(e.ToIndex), e.Circuit});
      }
      break;
    case KyTopoDCLines:
      for (const auto& e : bc.DCLines())
        if (Removed(*e.Rec) && (busPasses(e.RectifierIndex) || busPasses(e.InverterIndex)))
          out.push_back({busKey(e.RectifierIndex), busKey(e.InverterIndex), std::string(1, e.ID)});
      break;
    case KyTopoAreas:
      for (const auto& r : bc.Areas())
        if (Removed(*r) && groupPasses(ps.GetAreaByNumber(r->Number)))
          out.push_back({byName ? r->Name : std::to_string(r->Number)});
      break;
    case KyTopoZones:
      for (const auto& r : bc.Zones())
        if (Removed(*r) && groupPasses(ps.GetZoneByNumber(r->Number)))
          out.push_back({byName ? r->Name : std::to_string(r->Number)});
      break;
    // This kind and those below it are listed without regard to useFilters.
    case KyTopoSubstations:
      for (const auto& r : bc.Substations())
        if (Removed(*r)) out.push_back({std::to_string(r->Number)});
      break;
    case KyTopoSuperAreas:
    case KyTopoNomograms:
      for (const auto& r : kind == KyTopoSuperAreas ? bc.SuperAreas() : bc.Nomograms())
        if (Removed(*r)) out.push_back({r->Name});
      break;
    case KyTopoInterfaces:
      for (const auto& e : bc.Interfaces())
        if (Removed(*e.Record)) out.push_back({e.Name});
      break;
    case KyTopoInjectionGroups:
      for (const auto& r : bc.InjectionGroups())
        if (Removed(*r)) out.push_back({r->Name});
      break;
    case KyTopoMTDCRecords:
      // The record's number is kept in MTDCNumbers() at the same position, hence the loop by
      // index.
      for (std::size_t n = 0; n < bc.MTDCRecords().size(); ++n)
        if (Removed(*bc.MTDCRecords()[n])) out.push_back({std::to_string(bc.MTDCNumbers()[n])});
      break;
    default: break;
  }
  return out;
}

}  // namespace ky
