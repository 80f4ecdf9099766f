/*
 * Fills the shared hook table through which the select-by-criteria sets ask about case elements
 * without knowing the network types. The helpers find an element's type by dynamic_cast and answer
 * nullopt when it does not fit, which differs from an empty list or a zero number.
 * RegisterCriteriaElementHooks assigns the named helpers and a few lambdas to the table once, so
 * it has to run before the sets put their questions.
 */
#include "oneline/caseview/CriteriaElementHooks.h"

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "case/PowerSystem.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/PSShuntObject.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "oneline/ScreenObject.h"
#include "oneline/options/CriteriaSets.h"

namespace ky {

namespace {

using TBuses = std::optional<std::vector<const TKyObject*>>;

// Returns the two end buses if the element is a T. The DC line names its ends rectifier and
// inverter, so that call is chosen at compile time.
template <class T>
TBuses EndsOf(const TKyObject& element) {
  const auto* e = dynamic_cast<const T*>(&element);
  if (!e) return std::nullopt;
  if constexpr (std::is_same_v<T, TDCLine>)
    return std::vector<const TKyObject*>{e->GetRectifierBus(), e->GetInverterBus()};
  else
    return std::vector<const TKyObject*>{e->GetFromBus(), e->GetToBus()};
}

// The kind decides which element types are acceptable, so the same element can have buses under
// one kind and nullopt under another. A multi-section line answers for Branch and MSLineField but
// not for LineField.
TBuses BusesOf(const TKyObject& element, TCriteriaGroupKind kind) {
  using K = TCriteriaGroupKind;
  switch (kind) {
    case K::Substation: {
      const auto* sub = dynamic_cast<const TSubstation*>(&element);
      if (!sub) return std::nullopt;
      const std::vector<TBus*> buses = sub->GetBusList();
      // Built from iterators because each pointer must be converted to the base type. A substation
      // without buses gives an empty list, not nullopt.
      return std::vector<const TKyObject*>(buses.begin(), buses.end());
    }
    case K::Branch:
      // Types are tried in turn, and the first that fits ends the search.
      if (TBuses b = EndsOf<TTRLine>(element)) return b;
      if (TBuses b = EndsOf<TDCLine>(element)) return b;
      return EndsOf<TMSLine>(element);
    case K::ThreeWinding: {
      const auto* xf = dynamic_cast<const T3WXFormer*>(&element);
      if (!xf) return std::nullopt;
      return std::vector<const TKyObject*>{xf->GetTerminalBus(0), xf->GetTerminalBus(1), xf->GetTerminalBus(2)};
    }
    case K::LineField:
      if (TBuses b = EndsOf<TTRLine>(element)) return b;
      return EndsOf<TDCLine>(element);
    case K::MSLineField:
      return EndsOf<TMSLine>(element);
    case K::DCLineField:
      return EndsOf<TDCLine>(element);
    case K::LineGauge:
      return EndsOf<TTRLine>(element);
    default:
      return std::nullopt;
  }
}

std::optional<TCriteriaElementLocation> LocationOf(const TKyObject& element) {
  if (const auto* bus = dynamic_cast<const TBus*>(&element))
    return TCriteriaElementLocation{bus->GetAreaNum(), bus->GetZoneNum(), bus->GetNomVolt()};
  const auto* injection = dynamic_cast<const TPSShuntObject*>(&element);
  if (!injection) return std::nullopt;
  const TBus* bus = injection->GetBus();
  TCriteriaElementLocation at;
  const TArea* area = injection->GetArea();
  const TZone* zone = injection->GetZone();
  // The injection's own area comes first, then its bus's, then 0. A load assigned to area 5 at a
  // bus in area 2 lies in area 5. The zone below follows the same order, while the voltage comes
  // from the bus alone.
  at.Area = area ? area->GetNumber() : bus ? bus->GetAreaNum() : 0;
  at.Zone = zone ? zone->GetNumber() : bus ? bus->GetZoneNum() : 0;
  at.NominalKV = bus ? bus->GetNomVolt() : 0;
  return at;
}

template <class T>
std::optional<std::int32_t> NumberOf(const TKyObject& object) {
  const auto* group = dynamic_cast<const T*>(&object);
  return group ? std::optional<std::int32_t>(group->GetNumber()) : std::nullopt;
}

// Pairs number and name in the order of the case's list, passing over null entries. Serves both
// areas and zones.
template <class T>
std::vector<std::pair<std::int32_t, std::string>> Listed(const std::vector<T*>& groups) {
  std::vector<std::pair<std::int32_t, std::string>> out;
  for (const T* g : groups)
    if (g) out.emplace_back(g->GetNumber(), g->GetName());
  return out;
}

}  // namespace

void RegisterCriteriaElementHooks() {
  // A second call returns before touching the table, so hooks that were replaced after the first
  // call stay as they are.
  static bool registered = false;
  if (registered) return;
  registered = true;
  TCriteriaElementHooks& hooks = KyCriteriaElementHooks();
  hooks.Location = LocationOf;
  hooks.Buses = BusesOf;
  hooks.AreaNumber = NumberOf<TArea>;
  hooks.ZoneNumber = NumberOf<TZone>;
  hooks.SuperAreaMembers = [](const TKyObject& object) -> std::optional<std::vector<std::int32_t>> {
    const auto* super = dynamic_cast<const TSuperArea*>(&object);
    // Something other than a super area gives nullopt, while a super area without members gives an
    // empty list.
    if (!super) return std::nullopt;
    std::vector<std::int32_t> numbers;
    for (const TArea* area : super->Areas())
      if (area) numbers.push_back(area->GetNumber());
    return numbers;
  };
  hooks.AreasOrZones = [](TKyGenericDataModel* model,
                          bool zones) -> std::optional<std::vector<std::pair<std::int32_t, std::string>>> {
    // The model arrives as its generic base. A null model or one that is not a power system gives
    // nullopt.
    const auto* ps = dynamic_cast<const TPowerSystem*>(model);
    if (!ps) return std::nullopt;
    return zones ? Listed(ps->Zones()) : Listed(ps->Areas());
  };
  hooks.FindFilter = [](const TKyObjectClass& displayClass, const std::string& name) -> TKyObject* {
    // A filter stored for the display class wins. Only when there is none is the name looked up
    // under the class the display objects link to, so a name present in both finds the display
    // one.
    if (TFilter* filter = KyFilterList().FindByName(&displayClass, name)) return filter;
    const auto* screen = dynamic_cast<const TScreenObjectClass*>(&displayClass);
    return screen && screen->LinkClass() ? KyFilterList().FindByName(screen->LinkClass(), name) : nullptr;
  };
  hooks.FilterName = [](const TKyObject& filter, const TKyObjectClass& displayClass) {
    const auto* f = dynamic_cast<const TFilter*>(&filter);
    if (!f) return std::string();
    // A filter of the linked class goes by its own name.
    const std::string name = f->GetNameForClass(&displayClass);
    return name.empty() ? f->GetName() : name;
  };
}

}  // namespace ky
