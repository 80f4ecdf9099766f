/*
 * Keeps the member buses of a group and derives its device lists, MW totals, counts and record
 * from them. Buses are stored in the order they were added, but the bus and device lists are built
 * from the newest back to the oldest, and tie records then add devices that the members did not
 * supply. Areas and zones further restrict devices to those whose own area or zone is the group.
 * The load and generator lists are also cached, so code that reads the caches depends on an
 * earlier refresh, and a frozen generator list is neither rebuilt nor filtered again. Settings
 * such as scale and the external flag are held by the group and copied to the buses only by the
 * push methods.
 */
#include "network/groups/BusGroup.h"
#include "network/groups/BusGroupFields.h"

#include <algorithm>
#include <cstring>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "network/ElementRecordReader.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/groups/BusGroupReserves.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Substation.h"
#include "network/buses/SwitchedShunt.h"
#include "network/branches/TRLine.h"
#include "network/groups/Zone.h"
#include "objects/Criteria.h"
#include "objects/KyObjectText.h"

namespace ky {

IKyObjectDataModel* TBusGroup::GetDataModel() const { return case_; }

namespace {

// The number right-aligned in Width characters (never cut).
std::string RightAlignedNumber(std::int32_t number, int width) {
  // Number 42 in width 5 becomes three spaces and "42"; a width of 0 or less adds no padding.
  std::string text = std::to_string(number);
  if (width > static_cast<int>(text.size()))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// File versions of the group part.
constexpr int kVersionElementPart = 17;
constexpr int kBusGroupVersionLegacyReserve = 182;
// Versions 182 to 188 hold the legacy reserve and 189 onwards this record, never both; files
// before 182 hold neither.
constexpr int kVersionReserveRecord = 189;
constexpr int kVersionDCLossMultiplier = 231;

}  // namespace

// The reserve object is created with the group, which is why the record methods use it without a
// null check.
TBusGroup::TBusGroup(TPowerSystem* ownerCase, std::int32_t number, std::string_view name)
    : number_(number), case_(ownerCase), reserve_(std::make_unique<TOPFReserveMarketConstraint>()) {
  SetName(name);
}

// By the time this runs the derived part of an area, zone or substation is already gone, so the
// cleanup can reach only the group level. The group's own fields are still alive during the call.
TBusGroup::~TBusGroup() { BeforeDestruction(); }

const TPSElementClass& TBusGroup::StaticClass() {
  // The description is built once, on the first call, and asking for the parent's class inside it
  // makes sure the parent exists first.
  static const TPSElementClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TBusGroup";
    spec.Parent = &TPSElement::StaticClass();
    spec.Fields = BusGroupFieldRows();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TBusGroup::Class() const { return StaticClass(); }

void TBusGroup::SetName(std::string_view name) { name_ = LeadingCharacters(name, 255); }

// For name North, number 12 and width 4, style 1 gives "  12", style 2 "North (  12)", style 3 "
// 12 (North)" and any other style "North". Width pads only the number.
std::string TBusGroup::whoAmI(int style, int width) const {
  switch (style) {
    case 1:
      return RightAlignedNumber(number_, width);
    case 2:
      return TrimCopy(name_) + " (" + RightAlignedNumber(number_, width) + ")";
    case 3:
      return RightAlignedNumber(number_, width) + " (" + TrimCopy(name_) + ")";
    default:
      return TrimCopy(name_);
  }
}

std::string TBusGroup::GetChooserText(bool numberFirst) const {
  if (numberFirst) return std::to_string(number_) + " (" + name_ + ")";
  // The name takes exactly 8 characters so that the numbers line up: "Northeast" is cut to
  // "Northeas" and "East" gets four spaces.
  std::string shortName = name_.substr(0, 8);
  shortName.resize(8, ' ');
  return shortName + " (" + std::to_string(number_) + ")";
}

std::string TBusGroup::GetQuotedKeyText(bool byName, char quote) const {
  if (!byName) return std::to_string(number_);
  std::string text;
  text += quote;
  for (char c : TrimCopy(name_)) {
    text += c;
    // A quote inside the name is doubled so that it does not end the text: O'Hare in single quotes
    // becomes 'O''Hare'. In single quotes a double quote is doubled as well.
    if (c == quote || (quote == '\'' && c == '"')) text += c;
  }
  text += quote;
  return text;
}

// ---------------------------------------------------------------------------------------
// Native record

bool TBusGroup::ReadGroupPart(TKyStream& stream, int version, std::string* errorText) {
  // The stream is read in sequence, so the order of base part, reserve and multiplier must stay
  // the one SaveGroupPart writes. A failure returns at once, and parts read before it stay
  // changed.
  if (version >= kVersionElementPart && !ReadBaseRecord(stream, version, errorText)) return false;
  if (version >= kVersionReserveRecord) {
    if (!reserve_->ReadFromStream(stream, version, this, errorText)) return false;
  } else if (version >= kBusGroupVersionLegacyReserve && !reserve_->ReadLegacy(stream, this, errorText)) {
    return false;
  }
  if (version >= kVersionDCLossMultiplier) {
    TElementRecordReader in(stream, errorText, "Group record of " + whoAmI(2, 0));
    float multiplier = 1;
    if (!in.Get(multiplier, "DC loss multiplier")) return false;
    // Both bounds are excluded. The test is written as a negated range so that a NaN, which fails
    // every comparison, is rejected too. The field is set only after this check, so a bad value
    // leaves the old multiplier in place.
    if (!(multiplier > 0 && multiplier < 2)) return in.Fail("the DC loss multiplier is not between 0 and 2");
    dcLossMultiplier_ = multiplier;
  }
  return true;
}

bool TBusGroup::SaveGroupPart(TKyStream& stream, int version, std::string* errorText) const {
  if (!TPSElement::SaveToStream(stream, version, errorText)) return false;
  bool ok = true;
  if (version >= kVersionReserveRecord)
    ok = reserve_->SaveToStream(stream, version);
  else if (version >= kBusGroupVersionLegacyReserve)
    ok = reserve_->SaveLegacy(stream);
  // After a failed reserve the multiplier is not written, since a reader could no longer find it
  // at its place in the stream.
  if (!ok && errorText) *errorText = "The reserve data of " + whoAmI(2, 0) + " could not be written.";
  if (ok && version >= kVersionDCLossMultiplier) {
    TElementRecordWriter w(stream, errorText, "Group record of " + whoAmI(2, 0));
    w.Put(dcLossMultiplier_);
  }
  return ok;
}

// ---------------------------------------------------------------------------------------
// Members

void TBusGroup::AddBus(TBus* bus) {
  // Null is ignored, but a bus already in the list is added again; RemoveBus then takes out one
  // entry per call.
  if (bus) members_.push_back(bus);
}

bool TBusGroup::RemoveBus(TBus* bus) {
  // The chain starts with the most recently added entry, the back of the vector.
  auto it = std::find(members_.rbegin(), members_.rend(), bus);
  if (it == members_.rend()) return false;
  // The base of a reverse iterator points one element past the one it refers to, hence the step
  // before converting. For members A, B, A, removing A erases index 2 and leaves A, B.
  members_.erase(std::next(it).base());
  return true;
}

bool TBusGroup::ContainsBus(const TBus* bus) const {
  return std::find(members_.begin(), members_.end(), bus) != members_.end();
}

bool TBusGroup::ContainsBusNumber(std::int32_t number) const {
  return std::any_of(members_.begin(), members_.end(),
                     [number](const TBus* b) { return b->GetBusNum() == number; });
}

std::vector<TBus*> TBusGroup::GetBusList() const {
  return std::vector<TBus*>(members_.rbegin(), members_.rend());
}

void TBusGroup::GetBusList(std::vector<TBus*>& list, const TIsland* island, bool primaryOnly,
                           bool clear) const {
  if (clear) list.clear();
  // The primaryOnly request has an effect only while the case is consolidated; otherwise every bus
  // passes. A bus without a superbus is kept in both cases.
  const bool consolidated = primaryOnly && case_ && case_->GetConsolidationState() != 0;
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    TBus* bus = *it;
    if (island && bus->GetIsland() != island) continue;
    if (consolidated) {
      const TSuperbus* superBus = bus->GetSuperBus();
      if (superBus && superBus->GetPrimaryBus() != bus) continue;
    }
    list.push_back(bus);
  }
}

// A group without buses still has members when a tie record of a device kind refers to it, so an
// empty bus list alone does not make the group empty.
bool TBusGroup::HasMembers() const {
  if (!members_.empty()) return true;
  return std::any_of(ties_.begin(), ties_.end(), [](const auto& tie) {
    return TieKindInSet(tie->GetKind(), KyTieSetDevices);
  });
}

// A group without buses counts as dead, as none of its buses has status 1.
bool TBusGroup::AllBusesDead() const {
  return std::none_of(members_.begin(), members_.end(),
                      [](const TBus* b) { return b->GetBusStatus() == 1; });
}

// The result is also stored in busCount_, so after a call with externalOnly that field holds the
// external count and not the number of members.
int TBusGroup::CountBuses(bool externalOnly) {
  int count = 0;
  for (const TBus* bus : members_)
    if (!externalOnly || bus->IsExternal()) ++count;
  busCount_ = count;
  return count;
}

// An empty group gives 0. Otherwise the search starts from a real member, because starting from 0
// would hide every positive number.
std::int32_t TBusGroup::GetMinBusNumber() const {
  if (members_.empty()) return 0;
  std::int32_t n = members_.front()->GetBusNum();
  for (const TBus* bus : members_) n = std::min(n, bus->GetBusNum());
  return n;
}

std::int32_t TBusGroup::GetMaxBusNumber() const {
  if (members_.empty()) return 0;
  std::int32_t n = members_.front()->GetBusNum();
  for (const TBus* bus : members_) n = std::max(n, bus->GetBusNum());
  return n;
}

double TBusGroup::GetMaxNomKV() const {
  double kv = 0;
  for (const TBus* bus : members_) kv = std::max(kv, static_cast<double>(bus->GetNomVolt()));
  return kv;
}

// With several buses of type 3, the most recently added one is returned.
TBus* TBusGroup::GetSlackBus() const {
  for (auto it = members_.rbegin(); it != members_.rend(); ++it)
    if ((*it)->GetBusType() == 3) return *it;
  return nullptr;
}

// Connections are added up bus by bus, so an element listed at two member buses is counted twice.
int TBusGroup::CountConnections() const {
  int count = 0;
  for (const TBus* bus : members_) count += static_cast<int>(bus->Connections().size());
  return count;
}

// This sorts the caller's list and leaves the group's own order alone. Buses with equal numbers
// keep their relative order.
void TBusGroup::SortBusesByNumber(std::vector<TBus*>& list) {
  std::stable_sort(list.begin(), list.end(), [](const TBus* a, const TBus* b) {
    return a->GetBusNum() < b->GetBusNum();
  });
}

// The kind of this group decides which group of the bus is returned. A null bus or a group of
// another kind gives null.
TBusGroup* TBusGroup::GroupOfSameKind(const TBus* bus) const {
  if (!bus) return nullptr;
  if (dynamic_cast<const TArea*>(this)) return bus->GetArea();
  if (dynamic_cast<const TZone*>(this)) return bus->GetZone();
  if (dynamic_cast<const TSubstation*>(this)) return bus->GetSubstation();
  return nullptr;
}

// Callers pass both numbers and the group's kind picks the one that counts; a substation, having
// neither, gets null.
TBusGroup* TBusGroup::GroupOfSameKindByNumbers(std::int32_t areaNumber,
                                               std::int32_t zoneNumber) const {
  if (!case_) return nullptr;
  if (dynamic_cast<const TArea*>(this)) return case_->GetAreaByNumber(areaNumber);
  if (dynamic_cast<const TZone*>(this)) return case_->GetZoneByNumber(zoneNumber);
  return nullptr;
}

// A device carries its own area and zone, which can differ from those of its bus, so these are
// asked of the device itself. Other kinds go by the bus, and an element that is not a shunt object
// gives null.
TBusGroup* TBusGroup::DeviceGroupOfSameKind(const TPSElement* device) const {
  const auto* shunt = dynamic_cast<const TPSShuntObject*>(device);
  if (!shunt) return nullptr;
  if (dynamic_cast<const TArea*>(this)) return shunt->GetArea();
  if (dynamic_cast<const TZone*>(this)) return shunt->GetZone();
  return GroupOfSameKind(shunt->GetBus());
}

// ---------------------------------------------------------------------------------------
// Element lists

namespace {

// The area and zone checks of the element lists: an area lists only devices whose own area
// is the area, a zone only those whose own zone is the zone. The group's kind is asked once
// per list.
enum class TGroupCheck { Area, Zone, None };

TGroupCheck GroupCheckOf(const TBusGroup* group) {
  if (dynamic_cast<const TArea*>(group)) return TGroupCheck::Area;
  if (dynamic_cast<const TZone*>(group)) return TGroupCheck::Zone;
  return TGroupCheck::None;
}

// A load at a member bus of area 1 that is itself assigned to area 2 is left out of area 1 here;
// it can reach area 2's list through a tie record. Groups that are neither area nor zone accept
// every device.
bool PassesGroupCheck(const TBusGroup* group, TGroupCheck check, const TPSShuntObject* device) {
  if (check == TGroupCheck::Area) return device->GetArea() == group;
  if (check == TGroupCheck::Zone) return device->GetZone() == group;
  return true;
}

// What one member bus adds to each element list, and what the tie records add after the
// members (each device once).
void AppendMemberGens(const TBusGroup& group, TGroupCheck check, const TBus& bus, std::vector<TGen*>& list,
                      bool onlineOnly, bool useFilter, bool allowFastStart) {
  for (TGen* gen : bus.Generators()) {
    // The fast start flag matters only when onlineOnly is set: it lets in an offline unit that is
    // marked for fast start.
    const bool statusOK = !onlineOnly || gen->GetStatus() || (allowFastStart && gen->GetOPFFastStart());
    if (!statusOK) continue;
    if (useFilter && !group.GenPassesFilter(gen)) continue;
    if (!PassesGroupCheck(&group, check, gen)) continue;
    list.push_back(gen);
  }
}

void AppendTieGens(const TBusGroup& group, TGroupCheck check, std::vector<TGen*>& list, bool onlineOnly,
                   bool useFilter) {
  for (const auto& tie : group.TieLines()) {
    if (tie->GetKind() != KyTieKindGenerator) continue;
    auto* gen = dynamic_cast<TGen*>(tie->GetObject());
    if (!gen || (onlineOnly && !gen->GetStatus())) continue;
    if (useFilter && !group.GenPassesFilter(gen)) continue;
    if (!PassesGroupCheck(&group, check, gen)) continue;
    // A unit at a member bus is listed already.
    if (std::find(list.begin(), list.end(), gen) == list.end()) list.push_back(gen);
  }
}

// No search for duplicates is made while walking members; only the tie step compares with what is
// already listed.
void AppendMemberLoads(const TBusGroup& group, TGroupCheck check, const TBus& bus, std::vector<TBusLoad*>& list) {
  for (TBusLoad* load : bus.Loads())
    if (PassesGroupCheck(&group, check, load)) list.push_back(load);
}

void AppendTieLoads(const TBusGroup& group, TGroupCheck check, std::vector<TBusLoad*>& list) {
  for (const auto& tie : group.TieLines()) {
    if (tie->GetKind() != KyTieKindLoad) continue;
    auto* load = dynamic_cast<TBusLoad*>(tie->GetObject());
    if (load && PassesGroupCheck(&group, check, load) && std::find(list.begin(), list.end(), load) == list.end())
      list.push_back(load);
  }
}

void AppendMemberSwitchedShunts(const TBusGroup& group, TGroupCheck check, const TBus& bus,
                                std::vector<TSwitchedSHunt*>& list, bool includeDeadBuses) {
  if (!includeDeadBuses && bus.GetBusStatus() != 1) return;
  for (TSwitchedSHunt* shunt : bus.SwitchedShunts())
    if (PassesGroupCheck(&group, check, shunt)) list.push_back(shunt);
}

void AppendTieSwitchedShunts(const TBusGroup& group, TGroupCheck check, std::vector<TSwitchedSHunt*>& list,
                             bool includeDeadBuses) {
  for (const auto& tie : group.TieLines()) {
    if (tie->GetKind() != KyTieKindSwitchedShunt) continue;
    auto* shunt = dynamic_cast<TSwitchedSHunt*>(tie->GetObject());
    if (!shunt || !PassesGroupCheck(&group, check, shunt)) continue;
    // A shunt from a tie record may have no bus, and is then treated like one at a dead bus.
    if (!includeDeadBuses && (!shunt->GetBus() || shunt->GetBus()->GetBusStatus() != 1)) continue;
    if (std::find(list.begin(), list.end(), shunt) == list.end()) list.push_back(shunt);
  }
}

}  // namespace

void TBusGroup::GetGenList(std::vector<TGen*>& list, bool onlineOnly, bool useFilter,
                           bool allowFastStart) const {
  // The list is cleared before the frozen copy is taken, so the caller must not pass genList_
  // itself: it would be emptied first.
  list.clear();
  // While the list is frozen the three options have no effect, and the caller gets the stored
  // units as they are.
  if (genListFrozen_) {
    list = genList_;
    return;
  }
  const TGroupCheck check = GroupCheckOf(this);
  for (auto it = members_.rbegin(); it != members_.rend(); ++it)
    AppendMemberGens(*this, check, **it, list, onlineOnly, useFilter, allowFastStart);
  AppendTieGens(*this, check, list, onlineOnly, useFilter);
}

// A frozen list is left untouched; otherwise the new list is built on the side and replaces the
// cache in one step.
void TBusGroup::RefreshGenList(bool onlineOnly, bool useFilter, bool allowFastStart) {
  if (genListFrozen_) return;
  std::vector<TGen*> list;
  GetGenList(list, onlineOnly, useFilter, allowFastStart);
  genList_ = std::move(list);
}

void TBusGroup::GetLoadList(std::vector<TBusLoad*>& list) const {
  list.clear();
  const TGroupCheck check = GroupCheckOf(this);
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) AppendMemberLoads(*this, check, **it, list);
  AppendTieLoads(*this, check, list);
}

void TBusGroup::RefreshLoadList() {
  std::vector<TBusLoad*> list;
  GetLoadList(list);
  loadList_ = std::move(list);
}

void TBusGroup::GetSwitchedShuntList(std::vector<TSwitchedSHunt*>& list,
                                     bool includeDeadBuses) const {
  list.clear();
  const TGroupCheck check = GroupCheckOf(this);
  for (auto it = members_.rbegin(); it != members_.rend(); ++it)
    AppendMemberSwitchedShunts(*this, check, **it, list, includeDeadBuses);
  AppendTieSwitchedShunts(*this, check, list, includeDeadBuses);
}

TBusGroup::TMWTotals TBusGroup::RefreshMWTotals(bool lineShunts, const std::function<void(const TBus&)>* eachMember) {
  // The three lists are built as RefreshLoadList, RefreshGenList(true, true, false) and
  // GetSwitchedShuntList(false) build them, in one walk of the members; each sum takes its
  // terms in its own list's order, and the bus shunts in member order (as GetShuntParts),
  // so every total is the one of the walks taken apart.
  const TGroupCheck check = GroupCheckOf(this);
  const bool dc = TPowerSystem::UseDCApprox();
  // A frozen generator list is not rebuilt, but it still counts: it is summed whole after the walk
  // of the members.
  const bool gens = !genListFrozen_;
  // Loads and units count towards the totals only when their bus exists and has status 1, though
  // they are listed regardless.
  auto atConnectedBus = [](const TPSShuntObject* device) {
    return device->GetBus() && device->GetBus()->GetBusStatus() == 1;
  };
  TMWTotals totals;
  double switched = 0;
  std::vector<TSwitchedSHunt*> shunts;
  // Floating-point sums depend on the order of their terms. The walk runs from the last member to
  // the first, so the bus shunts are kept here and added in reverse at the end.
  std::vector<double> busParts;  // last member first
  // The index marks where the newest entries start. If the list holds 3 loads and a bus appends 2,
  // from is 3 and only entries 3 and 4 are added, so no load is summed twice.
  auto addLoads = [&](std::size_t from) {
    for (std::size_t k = from; k < loadList_.size(); ++k)
      if (atConnectedBus(loadList_[k])) totals.Load += loadList_[k]->GetMW(dc);
  };
  auto addGens = [&](std::size_t from) {
    for (std::size_t k = from; k < genList_.size(); ++k)
      if (atConnectedBus(genList_[k])) totals.Gen += genList_[k]->GetMW(false);
  };
  auto addShunts = [&](std::size_t from) {
    for (std::size_t k = from; k < shunts.size(); ++k) switched += shunts[k]->GetActualMW();
  };
  loadList_.clear();
  if (gens) genList_.clear();
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    const TBus& bus = **it;
    // The callback runs before the devices of this bus are collected. It must not add or remove
    // members, as that would invalidate the iterator of this loop.
    if (eachMember) (*eachMember)(bus);
    std::size_t from = loadList_.size();
    AppendMemberLoads(*this, check, bus, loadList_);
    addLoads(from);
    if (gens) {
      from = genList_.size();
      AppendMemberGens(*this, check, bus, genList_, true, true, false);
      addGens(from);
    }
    // With lineShunts set, the whole shunt total comes from GetShuntParts after the walk, so
    // nothing is gathered for it here.
    if (lineShunts) continue;
    from = shunts.size();
    AppendMemberSwitchedShunts(*this, check, bus, shunts, false);
    addShunts(from);
    if (bus.GetBusStatus() == 1) busParts.push_back(bus.GetShuntPower(1, false));
  }
  // Tie devices follow once all members are done, because their duplicate check needs the complete
  // list of member devices.
  std::size_t from = loadList_.size();
  AppendTieLoads(*this, check, loadList_);
  addLoads(from);
  if (gens) {
    from = genList_.size();
    AppendTieGens(*this, check, genList_, true, true);
    addGens(from);
  } else {
    // Starting at 0 adds the whole frozen list, since no part of it was summed during the walk.
    addGens(0);
  }
  if (lineShunts) {
    totals.Shunt = GetShuntParts(1, false, true).Total;
    return totals;
  }
  from = shunts.size();
  AppendTieSwitchedShunts(*this, check, shunts, false);
  addShunts(from);
  double bus = 0;
  for (auto it = busParts.rbegin(); it != busParts.rend(); ++it) bus += *it;
  const double line = 0;  // no branch of the case carries line shunts
  totals.Shunt = switched + bus;
  totals.Shunt += line;
  return totals;
}

// Each area appears once, in the order met from the newest member back. Buses without an area are
// skipped, so the result can be empty even when there are members.
std::vector<TArea*> TBusGroup::GetMemberAreas() const {
  std::vector<TArea*> areas;
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    TArea* area = (*it)->GetArea();
    if (area && std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
  }
  return areas;
}

std::vector<TZone*> TBusGroup::GetMemberZones() const {
  std::vector<TZone*> zones;
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    TZone* zone = (*it)->GetZone();
    if (zone && std::find(zones.begin(), zones.end(), zone) == zones.end()) zones.push_back(zone);
  }
  return zones;
}

// Kinds 1 and 2 read the cached lists, so those must have been refreshed beforehand; a group never
// refreshed reports none. Kind 3 and the default look at the member buses directly and are always
// current.
bool TBusGroup::HasEnergizedDevices(int kind) const {
  switch (kind) {
    case 1:
      return std::any_of(genList_.begin(), genList_.end(),
                         [](const TGen* g) { return g->GetStatus(); });
    case 2:
      return std::any_of(loadList_.begin(), loadList_.end(), [](const TBusLoad* l) {
        return l->GetStatus() && l->GetBus() && l->GetBus()->GetBusStatus() == 1;
      });
    case 3:
      return std::any_of(members_.begin(), members_.end(), [](const TBus* b) {
        if (b->GetBusStatus() != 1) return false;
        const auto& shunts = b->SwitchedShunts();
        return std::any_of(shunts.begin(), shunts.end(),
                           [](const TSwitchedSHunt* s) { return s->GetStatus(); });
      });
    default:
      return !AllBusesDead();
  }
}

// ---------------------------------------------------------------------------------------
// Filter

bool TBusGroup::SetGroupFilter(TKyObject* filter) {
  // Only a TCriteria is accepted. Null or any other object removes the current filter, and the
  // method then returns false.
  filter_ = dynamic_cast<TCriteria*>(filter) ? filter : nullptr;
  return filter_ != nullptr;
}

// Without a filter everything passes, and so does a null bus; a generator that has no bus is
// therefore not filtered out.
bool TBusGroup::BusPassesFilter(const TBus* bus) const {
  if (!filter_ || !bus) return true;
  return bus->MeetsFilter(filter_, true);
}

bool TBusGroup::GenPassesFilter(const TGen* gen) const {
  return !gen || BusPassesFilter(gen->GetBus());
}

// ---------------------------------------------------------------------------------------
// Settings pushed to and read from the buses

void TBusGroup::PushScaleToBuses() {
  // Changing the group's scale flag does not reach the buses by itself; they keep their own value
  // until this is called.
  for (TBus* bus : members_) bus->SetBusScale(scale_);
}

void TBusGroup::PushExternalToBuses() {
  for (TBus* bus : members_) bus->SetExternal(external_);
}

void TBusGroup::PushDCLossMultiplierToBuses() {
  for (TBus* bus : members_) bus->SetDCLossMultiplier(dcLossMultiplier_);
}

// The group takes over a flag only when its buses agree: all set gives true and all clear gives
// false. For set, set, clear the loop returns at the third bus and the group's flag stays as it
// was.
void TBusGroup::UpdateFlagFromBuses(int which) {
  bool any = false;
  bool all = true;
  for (const TBus* bus : members_) {
    const bool flag = which == 0 ? bus->IsExternal() : bus->GetBusScale();
    any = any || flag;
    all = all && flag;
    if (any && !all) return;  // mixed: the group keeps its flag
  }
  // The flag all stays true when there is nothing to loop over, so the member check makes an empty
  // group false.
  const bool value = !members_.empty() && all;
  if (which == 0)
    external_ = value;
  else
    scale_ = value;
}

// Both ends of the range are included, and the high limit comes first in the arguments.
void TBusGroup::AssignLimitGroupInKVRange(std::int16_t limitGroup, double highKV, double lowKV) {
  for (TBus* bus : members_) {
    const double kv = bus->GetNomVolt();
    if (kv < lowKV || kv > highKV) continue;
    bus->SetLimitGroup(limitGroup);
    // A branch follows either of its ends. With a range of 100 to 200 kV, a transformer between
    // 138 and 345 kV is set from its 138 kV bus, and a later call for the 345 kV range sets it
    // again, so the last call wins.
    for (const TConnection& c : bus->Connections())
      if (c.Kind == KyConnectionACBranch)
        if (auto* branch = dynamic_cast<TTRLine*>(c.Element)) branch->SetLimitGroup(limitGroup);
  }
}

void TBusGroup::ZeroLoads() {
  // The cache may be stale, so it is rebuilt first. The loads cleared are then exactly those of
  // GetLoadList, including tie loads away from the member buses.
  RefreshLoadList();
  for (TBusLoad* load : loadList_) load->ClearParts();
}

}  // namespace ky
