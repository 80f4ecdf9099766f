// Filters, linked objects, geography and member texts of a bus group, and the old schedule
// block of area and zone records.
#include <algorithm>
#include <cstdlib>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "foundation/KyStream.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroup.h"
#include "network/groups/BusGroupFieldIds.h"
#include "network/groups/GroupMemberFormats.h"
#include "network/buses/BusLoad.h"
#include "network/ElementRecordReader.h"
#include "network/buses/Gen.h"
#include "network/groups/Island.h"
#include "network/groups/Substation.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectHooks.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

bool BusGroupLinksIsOfClassNamed(const TKyObjectClass& cls, std::string_view name) {
  return cls.InheritsFromNamed(name);
}

// The kinds of object a group can be asked about.
enum class TLinkKind { Bus, Branch, Gen, Load, SwitchedShunt, Area, Zone, Substation, Superbus, Other };

// Descendants of a listed class count as that kind, and the first match wins. A class that matches
// none gives Other, which MeetsFilter hands to its base and CollectLinkedObjects answers with
// nothing.
TLinkKind KindOfClass(const TKyObjectClass& cls) {
  if (BusGroupLinksIsOfClassNamed(cls, "TBus")) return TLinkKind::Bus;
  if (BusGroupLinksIsOfClassNamed(cls, "TTRLine")) return TLinkKind::Branch;
  if (BusGroupLinksIsOfClassNamed(cls, "TGen")) return TLinkKind::Gen;
  if (BusGroupLinksIsOfClassNamed(cls, "TBusLoad")) return TLinkKind::Load;
  // The odd capital is part of the class name and has to match it letter for letter.
  if (BusGroupLinksIsOfClassNamed(cls, "TSwitchedSHunt")) return TLinkKind::SwitchedShunt;
  if (BusGroupLinksIsOfClassNamed(cls, "TArea")) return TLinkKind::Area;
  if (BusGroupLinksIsOfClassNamed(cls, "TZone")) return TLinkKind::Zone;
  if (BusGroupLinksIsOfClassNamed(cls, "TSubstation")) return TLinkKind::Substation;
  if (BusGroupLinksIsOfClassNamed(cls, "TSuperbus")) return TLinkKind::Superbus;
  return TLinkKind::Other;
}

// Lets MeetsFilter tell when a filter is of the group's own kind, such as an area tested against
// an area; that case goes to the base class instead of the member buses.
TLinkKind OwnKind(const TBusGroup& group) {
  if (dynamic_cast<const TArea*>(&group)) return TLinkKind::Area;
  if (dynamic_cast<const TZone*>(&group)) return TLinkKind::Zone;
  if (dynamic_cast<const TSubstation*>(&group)) return TLinkKind::Substation;
  return TLinkKind::Other;
}

// The result can be null, for a kind that is not a grouping or for a bus without such a group;
// both callers skip null.
TKyObject* GroupOfBus(const TBus* bus, TLinkKind kind) {
  switch (kind) {
    case TLinkKind::Area: return bus->GetArea();
    case TLinkKind::Zone: return bus->GetZone();
    case TLinkKind::Substation: return bus->GetSubstation();
    case TLinkKind::Superbus: return bus->GetSuperBus();
    default: return nullptr;
  }
}

// A null object fails whatever the filter, while a null filter lets any real object through.
bool Meets(const TKyObject* object, const TKyObject* filter, bool flag) {
  return object && (!filter || object->MeetsFilter(filter, flag));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Filters and linked objects

bool TBusGroup::AddFieldValuesToVector(std::uint16_t fieldType, int location,
                                       std::vector<double>& values) const {
  // The nominal kV range is answered with the distinct voltages of the member buses; other fields
  // go to the base class.
  if (fieldType != groupfield::fBGNominalkvRange)
    return TPSElement::AddFieldValuesToVector(fieldType, location, values);
  // Duplicates are looked for from this position on, so entries the caller already had are left
  // out of the comparison. With 138 already held and buses at 138, 69 and 138, the vector ends as
  // 138, 138, 69.
  const std::size_t first = values.size();
  for (const TBus* bus : GetBusList()) {
    const double kv = bus->GetNomVolt();
    // The match is exact: 138 and 138.001 are kept as two values.
    if (std::find(values.begin() + static_cast<std::ptrdiff_t>(first), values.end(), kv) ==
        values.end())
      values.push_back(kv);
  }
  return true;
}

namespace {

// One hook shared by all groups. While it is null, AddBusFormats adds nothing.
TGroupMemberFormatCollector gMemberFormats = nullptr;

// The bus field a group field is taken from; 0 for the other fields.
std::uint16_t MemberBusField(std::uint16_t groupField) {
  // Several group fields can share one bus field, since a minimum, maximum or average comes from
  // the same bus value. Load and generation shift by a fixed offset: group field 41 gives bus
  // field 13. The 0 for other fields is what makes GetFormattingTargets skip the member buses.
  switch (groupField) {
    case 40: case 41: case 42: case 43: return static_cast<std::uint16_t>(groupField - 28);  // load and generation
    case 94: case 95: case 97: case 98: return groupField;                                  // generator limits
    case 395: case 396: case 397: case 398: return 29;                                      // lambdas
    case 1276: case 1277: return 5;                                                         // nominal kV
    case 1278: case 1279: case 1280: return 3;                                              // per-unit voltage
    case 1281: case 1282: case 1283: return 6;                                              // angle in degrees
    case 1284: case 1285: case 1286: return 7;                                              // angle in radians
    case 1289: case 1290: case 1291: case 2493: return 270;                                 // sensitivity to P
    case 1292: case 1293: case 1294: return 271;                                            // sensitivity to Q
    default: return 0;
  }
}

}  // namespace

// Replaces any collector set before; null turns the member formats off again.
void SetGroupMemberFormatCollector(TGroupMemberFormatCollector collector) { gMemberFormats = collector; }

// The object's own data model comes first and the case is the fallback. Null when there is
// neither, so callers must test the result.
const IKyConditionalFormatList* TBusGroup::CaseFormats() const {
  const IKyObjectDataModel* model = GetDataModel();
  if (!model) model = case_;
  return model ? model->ConditionalFormats() : nullptr;
}

void TBusGroup::GetFormattingTargets(std::vector<IKyFormattingSource*>& list, std::uint16_t fieldType,
                                     int location) const {
  // Targets are added in a fixed order: those of the base class, then the case's formats for the
  // group, then those for its member buses.
  TPSElement::GetFormattingTargets(list, fieldType, location);
  // A group answers no data model of its own: its case's formats are asked here.
  if (!GetDataModel())
    if (const IKyConditionalFormatList* formats = CaseFormats())
      formats->AddApplicableFormats(list, *this, fieldType, location);
  // (Which formats apply does not hang on the buses' order: the members are passed as held.)
  if (const std::uint16_t busField = MemberBusField(fieldType)) AddBusFormats(list, members_, busField, location);
}

void TBusGroup::AddBusFormats(std::vector<IKyFormattingSource*>& list, const std::vector<TBus*>& buses,
                              std::uint16_t busField, int location) const {
  const IKyConditionalFormatList* formats = CaseFormats();
  // Without formats, buses or a collector, the list is left as it was.
  if (!formats || buses.empty() || !gMemberFormats) return;
  // A vector of TBus pointers does not convert to a vector of base pointers, so the pointers are
  // copied one by one; the objects are not.
  const std::vector<const TKyObject*> members(buses.begin(), buses.end());
  gMemberFormats(*formats, list, members, TBus::StaticClass(), busField, location);
}

// A group meets a filter object of another kind when at least one linked member meets it, and the
// search stops at the first. An area tested against a zone passes if the zone of one of its buses
// meets the filter. A null filter, an advanced filter, an unlisted class and the group's own kind
// are left to the base class.
bool TBusGroup::MeetsFilter(const TKyObject* filter, bool flag) const {
  if (!filter || dynamic_cast<const IKyAdvancedFilter*>(filter))
    return TPSElement::MeetsFilter(filter, flag);
  const TLinkKind kind = KindOfClass(filter->Class());
  if (kind == TLinkKind::Other || kind == OwnKind(*this)) return TPSElement::MeetsFilter(filter, flag);
  const std::vector<TBus*> buses = GetBusList();
  switch (kind) {
    case TLinkKind::Bus:
      return std::any_of(buses.begin(), buses.end(),
                         [&](const TBus* b) { return b->MeetsFilter(filter, flag); });
    case TLinkKind::Branch:
      for (const TBus* bus : buses)
        for (const TConnection& c : bus->Connections()) {
          const TTRLine* branch = c.GetBranch();
          if (!branch) continue;
          // Each branch once: from its from bus when that is a member, else from its member end.
          if (branch->GetFromBus() != bus && ContainsBus(branch->GetFromBus())) continue;
          if (branch->MeetsFilter(filter, flag)) return true;
        }
      return false;
    case TLinkKind::Gen: {
      // The method is const but refreshes genList_, hence the cast. Code that is looping over
      // genList_ should therefore not call this from inside the loop; the load case does the same
      // with loadList_.
      auto& self = const_cast<TBusGroup&>(*this);
      self.RefreshGenList(false, false, false);
      return std::any_of(genList_.begin(), genList_.end(),
                         [&](const TGen* g) { return g->MeetsFilter(filter, flag); });
    }
    case TLinkKind::Load: {
      auto& self = const_cast<TBusGroup&>(*this);
      self.RefreshLoadList();
      return std::any_of(loadList_.begin(), loadList_.end(),
                         [&](const TBusLoad* l) { return l->MeetsFilter(filter, flag); });
    }
    case TLinkKind::SwitchedShunt: {
      std::vector<TSwitchedSHunt*> shunts;
      GetSwitchedShuntList(shunts, true);
      return std::any_of(shunts.begin(), shunts.end(),
                         [&](const TSwitchedSHunt* s) { return s->MeetsFilter(filter, flag); });
    }
    // Area, zone, substation and superbus land here. Many buses share one group, so each distinct
    // group is tested once: a thousand buses in two areas cost at most two filter tests.
    default: {
      std::vector<const TKyObject*> seen;
      for (const TBus* bus : buses) {
        const TKyObject* group = GroupOfBus(bus, kind);
        if (!group || std::find(seen.begin(), seen.end(), group) != seen.end()) continue;
        seen.push_back(group);
        if (group->MeetsFilter(filter, flag)) return true;
      }
      return false;
    }
  }
}

// Starting the count at 0 makes the collector write over whatever the vector held.
int TBusGroup::GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                       std::vector<TKyObject*>& objects) const {
  int count = 0;
  CollectLinkedObjects(cls, filter, count, objects);
  // Cuts off old entries past the last one written: a vector of 5 with 3 objects found ends with
  // 3.
  objects.resize(static_cast<std::size_t>(count));
  return count;
}

// Count is the number of entries in use and may be less than the vector's size. New objects go in
// from that position, so several groups can be gathered into one vector by passing the same count
// on. The vector is not shortened here; GetLinkedObjectsOfClass does that for its own callers.
void TBusGroup::CollectLinkedObjects(const TKyObjectClass& cls, const TKyObject* filter,
                                     int& count, std::vector<TKyObject*>& objects) const {
  // A count below zero or past the end is pulled into range, so the searches and writes below stay
  // inside the vector.
  if (count < 0) count = 0;
  if (static_cast<std::size_t>(count) > objects.size()) count = static_cast<int>(objects.size());
  // Marks where the entries of earlier calls end; the branch case compares against these.
  const int startCount = count;
  // Reuses the slots after count before it grows the vector. With count 2 and size 5, three
  // objects fill slots 2 to 4 and a fourth is appended. An object that fails the filter uses no
  // slot.
  auto put = [&](TKyObject* object) {
    if (!Meets(object, filter, true)) return;
    if (static_cast<std::size_t>(count) < objects.size())
      objects[static_cast<std::size_t>(count)] = object;
    else
      objects.push_back(object);
    ++count;
  };
  // Searches the first upTo entries only, since slots beyond the count may hold leftovers.
  auto held = [&](const TKyObject* object, int upTo) {
    return std::find(objects.begin(), objects.begin() + upTo, object) != objects.begin() + upTo;
  };
  const std::vector<TBus*> buses = GetBusList();
  const TLinkKind kind = KindOfClass(cls);
  switch (kind) {
    case TLinkKind::Bus:
      for (TBus* bus : buses) put(bus);
      break;
    case TLinkKind::Branch:
      for (const TBus* bus : buses)
        for (const TConnection& c : bus->Connections()) {
          TTRLine* branch = c.GetBranch();
          if (!branch) continue;
          // Within one call this keeps a branch between two members from being listed at both of
          // its ends.
          if (branch->GetFromBus() != bus && ContainsBus(branch->GetFromBus())) continue;
          // A tie between two groups is reached from both, so a branch that an earlier call stored
          // is skipped. With nothing stored before, the search is saved.
          if (startCount > 0 && held(branch, startCount)) continue;
          put(branch);
        }
      break;
    case TLinkKind::Gen: {
      std::vector<TGen*> gens;
      GetGenList(gens, false, false, false);
      for (TGen* gen : gens) put(gen);
      break;
    }
    case TLinkKind::Load: {
      std::vector<TBusLoad*> loads;
      GetLoadList(loads);
      for (TBusLoad* load : loads) put(load);
      break;
    }
    case TLinkKind::SwitchedShunt: {
      std::vector<TSwitchedSHunt*> shunts;
      GetSwitchedShuntList(shunts, true);
      for (TSwitchedSHunt* shunt : shunts) put(shunt);
      break;
    }
    case TLinkKind::Area:
    case TLinkKind::Zone:
    case TLinkKind::Substation:
    case TLinkKind::Superbus: {
      std::vector<const TKyObject*> seen;
      for (const TBus* bus : buses) {
        TKyObject* group = GroupOfBus(bus, kind);
        if (!group || std::find(seen.begin(), seen.end(), group) != seen.end()) continue;
        // Noted before the filter is applied, so a group that fails it is not tested again for the
        // next bus.
        seen.push_back(group);
        put(group);
      }
      break;
    }
    case TLinkKind::Other:
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Geography

namespace {

// A plain mean without weights, over the buses that have a position. Buses at (0, 0) and (4, 2)
// and a third without a position give (2, 1).
template <class F>
TKyObject::TGeographicPosition AverageOfBuses(const std::vector<TBus*>& buses, F ask) {
  TKyObject::TGeographicPosition result;
  int found = 0;
  double x = 0;
  double y = 0;
  for (const TBus* bus : buses) {
    const TKyObject::TGeographicPosition p = ask(bus);
    if (!p.Found) continue;
    ++found;
    x += p.X;
    y += p.Y;
  }
  // With no position found, the default result is returned and the division by zero is avoided.
  if (found > 0) {
    result.Found = true;
    result.X = x / found;
    result.Y = y / found;
  }
  return result;
}

}  // namespace

TKyObject::TGeographicPosition TBusGroup::GetGeographicPosition(int projectionKind,
                                                                const TKyObject* asking) const {
  TGeographicPosition own = TPSElement::GetGeographicPosition(projectionKind, asking);
  // A position of the group's own wins; the buses are averaged only when there is none.
  if (own.Found) return own;
  return AverageOfBuses(GetBusList(), [&](const TBus* bus) {
    return bus->GetGeographicPosition(projectionKind, this);
  });
}

// Works as GetGeographicPosition does, but asks the buses for their centroid, so the two answers
// can differ for the same group.
TKyObject::TGeographicPosition TBusGroup::GetCentroidPosition(int projectionKind,
                                                              const TKyObject* asking) const {
  TGeographicPosition own = TPSElement::GetCentroidPosition(projectionKind, asking);
  if (own.Found) return own;
  return AverageOfBuses(GetBusList(), [&](const TBus* bus) {
    return bus->GetCentroidPosition(projectionKind, this);
  });
}

// ---------------------------------------------------------------------------------------
// Member texts

namespace {

// Sorts the descriptions as text and joins them, each between quotes and with the separator
// between entries only. For style 1, groups 10 and 2 with a comma and a single quote give
// '2','10'. No groups give an empty string.
std::string JoinDescriptions(const std::vector<const TKyObject*>& groups, int style,
                             std::string_view separator, std::string_view quote) {
  std::vector<std::string> texts;
  for (const TKyObject* group : groups) {
    std::string text = group->GetDescription(style, false);
    if (style == 1) {
      text = TrimCopy(text);
      // Left padding to 20 characters makes numbers sort by value: unpadded, "10" would come
      // before "2". Longer texts stay as they are.
      if (text.size() < 20) text.insert(0, 20 - text.size(), ' ');
    }
    texts.push_back(std::move(text));
  }
  std::sort(texts.begin(), texts.end());
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined += separator;
    joined += quote;
    // Takes the sort padding off again, and outer blanks in the other styles too.
    joined += TrimCopy(texts[i]);
    joined += quote;
  }
  return joined;
}

}  // namespace

std::string TBusGroup::GetMemberZonesText(int style, std::string_view separator,
                                          std::string_view quote) const {
  // JoinDescriptions takes base pointers so that zones and areas can share it, hence the copied
  // vector in this method and the next.
  const std::vector<TZone*> zones = GetMemberZones();
  return JoinDescriptions(std::vector<const TKyObject*>(zones.begin(), zones.end()), style,
                          separator, quote);
}

std::string TBusGroup::GetMemberAreasText(int style, std::string_view separator,
                                          std::string_view quote) const {
  const std::vector<TArea*> areas = GetMemberAreas();
  return JoinDescriptions(std::vector<const TKyObject*>(areas.begin(), areas.end()), style,
                          separator, quote);
}

// ---------------------------------------------------------------------------------------
// Old schedule block

bool TBusGroup::ReadLegacySchedule(TKyStream& stream, std::optional<TLegacyLoadChangeList>& list,
                                   std::string* errorText) {
  // The list is emptied first and filled only at the very end, so a failed read leaves it empty,
  // not half filled. The return value tells a failure from a record without a schedule.
  list.reset();
  TElementRecordReader in(stream, errorText, "Load schedule");
  std::uint8_t present = 0;
  if (!in.Get(present, "load schedule")) return false;
  // No schedule in the record is a success with an empty list.
  if (present == 0) return true;
  TLegacyLoadChangeList read;
  std::int16_t count = 0;
  if (!in.Get(read.Place, "load schedule") || !in.Get(count, "load schedule")) return false;
  // The sign of the count carries the flag and its size the number of points: -3 means flag set
  // and three points.
  read.Flag = count < 0;
  // Widening to int first matters for -32768, whose positive value does not fit in 16 bits.
  const int points = std::abs(static_cast<int>(count));
  // A point takes 8 bytes, two 4-byte floats. The count is checked before the reserve, so a
  // damaged one is refused before memory is set aside for it.
  if (!in.Room(points, 8, "load schedule point count")) return false;
  read.Points.reserve(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) {
    float key = 0;
    float value = 0;
    if (!in.Get(key, "load schedule") || !in.Get(value, "load schedule")) return false;
    read.Points.emplace_back(key, value);
  }
  // Points are put in order of their key; the stable sort keeps points with equal keys in stream
  // order.
  std::stable_sort(read.Points.begin(), read.Points.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  list = std::move(read);
  return true;
}

void TBusGroup::KeepLegacySchedule(const TLegacyLoadChangeList& list,
                                   std::string_view prefix) const {
  // A group outside a case has nowhere to keep the schedule, so nothing happens.
  if (case_) case_->AddLegacySchedule(prefix, GetName(), list.Place, list.Points);
}

// ---------------------------------------------------------------------------------------
// Island of the generation

TBusGroup::TGenIsland TBusGroup::GetGenIslandEx() {
  // Gives the island that the online generators share. If they lie in different islands, such as
  // two units in one and a third in another, Island is null while NoOnlineGen is false; that flag
  // tells this case from a group with no unit running.
  TGenIsland result;
  RefreshGenList(true, false, false);
  bool several = false;
  for (const TGen* gen : genList_) {
    // Open units do not count, neither for the flag nor for the island.
    if (!gen->GetStatus()) continue;
    result.NoOnlineGen = false;
    TIsland* island = gen->GetBus() ? gen->GetBus()->GetIsland() : nullptr;
    if (!result.Island)
      result.Island = island;
    else if (island != result.Island)
      several = true;
  }
  // Cleared after the loop, not inside it: a null Island there would let the next unit set it
  // again.
  if (several) result.Island = nullptr;
  if (result.Island) result.SlackBus = result.Island->SlackBus;
  return result;
}

}  // namespace ky
