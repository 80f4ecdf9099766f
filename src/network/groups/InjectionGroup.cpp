// Injection groups: points, gathering, membership, copies, relinking and the circular
// check. See InjectionGroup.h; the sharing of changes is in InjectionChange.cpp.
#include "network/groups/InjectionGroup.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "network/ElementFieldRow.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/Island.h"
#include "network/groups/Subsystem.h"
#include "network/groups/Zone.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Group points are left out, yet devices inside nested groups are still found, because
// CollectPoints goes into a nested group whatever types are asked for.
constexpr TPointTypeSet kInjectionGroupBusDevices = PointTypes({KyPointGen, KyPointLoad, KyPointShunt});

// The device of a generator, load or shunt point as a bus device; null otherwise.
const TPSShuntObject* BusDevice(const TPartPoint* point) {
  const std::uint8_t t = point->GetType();
  if (t != KyPointGen && t != KyPointLoad && t != KyPointShunt) return nullptr;
  return dynamic_cast<const TPSShuntObject*>(point->GetDevice());
}

// Only a linked group point counts. A KyPointUnlinkedGroup point gives null, so the walks that
// rely on this do not try to enter it.
const TInjectionGroup* NestedGroup(const TPartPoint* point) {
  return point->GetType() == KyPointGroup ? dynamic_cast<const TInjectionGroup*>(point->GetDevice())
                                          : nullptr;
}

// For a generator IsOnline alone decides. Other devices need their own status, a bus, and that bus
// connected. Null is accepted and counts as out of service.
bool InService(const TPSShuntObject* device) {
  if (const auto* gen = dynamic_cast<const TGen*>(device)) return gen->IsOnline(false);
  return device && device->GetStatus() && device->GetBus() && device->GetBus()->IsConnected();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Life

TInjectionGroup::TInjectionGroup(std::string_view name, TPowerSystem* ownerCase)
    : TPSSubsystem(ownerCase, 0, name),
      elementSet_(std::make_unique<TSubsystem>(ownerCase, this, name, 0)) {}

// Points carry a pointer back to this group and must be unregistered before they die, so they are
// cleared here and not left to the vector's own destruction.
TInjectionGroup::~TInjectionGroup() {
  elementSet_.reset();
  ClearPoints();
}

// Takes ownership and destroys the set held before. Null is allowed and leaves the group without a
// set; otherwise the new set is pointed back at this group.
void TInjectionGroup::SetElementSet(std::unique_ptr<TSubsystem> set) {
  elementSet_ = std::move(set);
  if (elementSet_) elementSet_->SetGroup(this);
}

// ---------------------------------------------------------------------------------------
// Points

TPartPoint* TInjectionGroup::Point(int index) const {
  if (index < 0 || index >= PointCount()) return nullptr;
  return points_[static_cast<std::size_t>(index)].get();
}

// Only builds the point; it joins the group when AppendPoint takes it. The base class in the
// default branch takes its arguments in another order than the derived point classes, with the
// factor before type, kind and fixed.
std::unique_ptr<TPartPoint> TInjectionGroup::NewPoint(TPSElement* device, std::uint8_t type,
                                                      bool fixed, std::uint8_t kind,
                                                      double factor) {
  switch (type) {
    case KyPointGen: return std::make_unique<TGenPartPoint>(device, this, fixed, kind, factor);
    case KyPointLoad: return std::make_unique<TLoadPartPoint>(device, this, fixed, kind, factor);
    case KyPointShunt: return std::make_unique<TSShuntPartPoint>(device, this, fixed, kind, factor);
    case KyPointGroup:
      return std::make_unique<TInjectionGroupPartPoint>(device, this, fixed, kind, factor);
    default: return std::make_unique<TPartPoint>(device, factor, type, kind, fixed, this);
  }
}

TPartPoint* TInjectionGroup::AddOrUpdatePoint(TPSElement* device, std::uint8_t type, bool fixed,
                                              std::uint8_t kind, double factor) {
  // KyPointUnlinkedGroup is the highest type accepted; callers get null for anything above it.
  if (type > KyPointUnlinkedGroup) return nullptr;
  // A device has one point here: adding it again with factor 2 after factor 1 changes the existing
  // point to 2, and the type passed in is then ignored. A null device never matches, so each call
  // with null adds a new point.
  if (const int index = FindPointIndex(device); index >= 0) {
    TPartPoint* point = Point(index);
    point->SetFactor(factor);
    point->SetKind(kind);
    point->SetFixed(fixed);
    return point;
  }
  return AppendPoint(NewPoint(device, type, fixed, kind, factor));
}

// Makes no check for duplicates, unlike AddOrUpdatePoint. The returned pointer stays good when the
// vector grows, since the vector moves the owning pointers and not the points.
TPartPoint* TInjectionGroup::AppendPoint(std::unique_ptr<TPartPoint> point) {
  if (!point) return nullptr;
  points_.push_back(std::move(point));
  return points_.back().get();
}

int TInjectionGroup::FindPointIndex(const TKyObject* object) const {
  // Several unlinked points may hold a null device, so a search for null must not match the first
  // of them.
  if (!object) return -1;
  for (int i = 0; i < PointCount(); ++i)
    if (points_[static_cast<std::size_t>(i)]->GetDevice() == object) return i;
  return -1;
}

// On success the caller's pointer is set to null, as the point it named is destroyed. A point that
// is not in this group is left alone and gives false.
bool TInjectionGroup::RemovePoint(TPartPoint*& point, bool unregister, bool recheck) {
  // Read now, because after the removal the point is gone and its type can no longer be asked.
  const bool groupPoint = point && point->GetType() == KyPointGroup;
  const auto it = std::find_if(points_.begin(), points_.end(),
                               [point](const auto& p) { return p.get() == point; });
  const bool found = point && it != points_.end();
  if (found) {
    // Ownership is taken out before the erase so the point is already off the list but still alive
    // when Unregister runs; it is destroyed at the end of this block.
    std::unique_ptr<TPartPoint> owned = std::move(*it);
    points_.erase(it);
    if (unregister) owned->Unregister();
    point = nullptr;
  }
  // Only a group point can close or open a loop, so removing other points needs no new check.
  if (recheck && groupPoint) RecheckCircularity();
  return found;
}

// Each point is unregistered while it still exists and then dropped, from the back. The circular
// flag is not worked out again here.
void TInjectionGroup::ClearPoints() {
  while (!points_.empty()) {
    points_.back()->Unregister();
    points_.pop_back();
  }
}

// A changed link can alter the state of other groups that reach this one, so with a case the check
// is handed to the case; without one only this group is checked.
void TInjectionGroup::RecheckCircularity() {
  if (TPowerSystem* ps = GetCase())
    ps->CheckInjectionGroups();
  else
    CheckCircularReference();
}

// ---------------------------------------------------------------------------------------
// Gathering

void TInjectionGroup::CollectPoints(std::vector<TPartPoint*>& list, TPointTypeSet types,
                                    TInjectionGroup* normalizing, bool recurse) const {
  // A nested group's points follow its group point.
  WalkPoints([&](const TInjectionGroup* group, TPartPoint* point) {
    // The type filter decides what is listed, not where the walk goes.
    if (PointTypeInSet(point->GetType(), types)) {
      // Set before the area test, so points that the area restriction then keeps out of the list
      // get the normalizing group too.
      if (normalizing) point->SetNormalizingGroup(normalizing);
      const TPSShuntObject* device = BusDevice(point);
      // The restriction is that of the group directly holding the point, not of the group the walk
      // began at. Points without a bus device, such as group points, pass it.
      if (!group->areaRestriction_ || !device || device->GetArea() == group->areaRestriction_)
        list.push_back(point);
    }
    // The flag tested belongs to the group holding the point. If A holds B and B holds itself, B's
    // points are listed once but B is not entered again from within, which ends the walk.
    return recurse && !group->circular_ ? 1 : 0;
  });
}

// A circular group gives an empty list. A device reached through two nested groups appears twice,
// and unlinked types, if asked for, can bring null entries.
std::vector<TPSElement*> TInjectionGroup::GetDevices(TPointTypeSet types) const {
  std::vector<TPSElement*> devices;
  if (circular_) return devices;
  std::vector<TPartPoint*> points;
  CollectPoints(points, types, nullptr, true);
  devices.reserve(points.size());
  for (const TPartPoint* point : points) devices.push_back(point->GetDevice());
  return devices;
}

// The two lists run in parallel: factors[i] belongs to devices[i]. Both are emptied first, so a
// circular group leaves no old entries behind.
void TInjectionGroup::GetDevicesAndFactors(std::vector<TPSElement*>& devices,
                                           std::vector<double>& factors,
                                           TPointTypeSet types) const {
  devices.clear();
  factors.clear();
  if (circular_) return;
  std::vector<TPartPoint*> points;
  CollectPoints(points, types, nullptr, true);
  for (TPartPoint* point : points) {
    devices.push_back(point->GetDevice());
    factors.push_back(point->GetParFac(false));
  }
}

// Classes are compared by identity, so a derived class is not recognised. Looks at this group's
// own points only, without nested groups, the area restriction or the circular flag.
std::vector<TPSElement*> TInjectionGroup::GetDevicesOfClass(const TKyObjectClass& cls) const {
  std::uint8_t type = 255;
  if (&cls == &TGen::StaticClass()) type = KyPointGen;
  else if (&cls == &TBusLoad::StaticClass()) type = KyPointLoad;
  else if (&cls == &TSwitchedSHunt::StaticClass()) type = KyPointShunt;
  else if (&cls == &TInjectionGroup::StaticClass()) type = KyPointGroup;
  std::vector<TPSElement*> list;
  for (const auto& point : points_)
    if (point->GetType() == type) list.push_back(point->GetDevice());
  return list;
}

// Gives one entry per device, so a bus with a generator and a load is listed twice.
std::vector<TBus*> TInjectionGroup::GetDeviceBuses() const {
  std::vector<TBus*> buses;
  for (TPSElement* device : GetDevices(kInjectionGroupBusDevices))
    if (const auto* d = dynamic_cast<const TPSShuntObject*>(device)) buses.push_back(d->GetBus());
  return buses;
}

// ---------------------------------------------------------------------------------------
// Membership

bool TInjectionGroup::ContainsGroup(const TInjectionGroup* group) const {
  // A circular group answers false even for a group it does hold, so callers that care must look
  // at the circular state as well.
  if (circular_ || !group) return false;
  std::vector<TPartPoint*> points;
  CollectPoints(points, PointTypes({KyPointGroup, KyPointUnlinkedGroup}), nullptr, true);
  return std::any_of(points.begin(), points.end(),
                     [group](const TPartPoint* p) { return p->GetDevice() == group; });
}

// A bus is contained when one of the gathered devices sits on it. Other objects must be bus
// devices; a nested group gives false here and is the business of ContainsGroup.
bool TInjectionGroup::ContainsElement(const TKyObject* object) const {
  if (const auto* bus = dynamic_cast<const TBus*>(object)) {
    for (TPSElement* device : GetDevices(kInjectionGroupBusDevices))
      if (const auto* d = dynamic_cast<const TPSShuntObject*>(device); d && d->GetBus() == bus)
        return true;
    return false;
  }
  if (!dynamic_cast<const TPSShuntObject*>(object)) return false;
  const std::vector<TPSElement*> devices = GetDevices(kInjectionGroupBusDevices);
  return std::find(devices.begin(), devices.end(), object) != devices.end();
}

// Stops at the first match. Area and zone are compared with the device's own, not asked through
// the bus; other bus groups are asked about the bus. The area restriction used by CollectPoints
// plays no part.
bool TInjectionGroup::HasDeviceInBusGroup(const TBusGroup* busGroup) const {
  if (circular_ || !busGroup) return false;
  const auto* area = dynamic_cast<const TArea*>(busGroup);
  const auto* zone = dynamic_cast<const TZone*>(busGroup);
  bool found = false;
  WalkPoints([&](const TInjectionGroup*, const TPartPoint* point) {
    if (const TPSShuntObject* device = BusDevice(point)) {
      found = area   ? device->GetArea() == area
              : zone ? device->GetZone() == zone
                     : busGroup->ContainsBus(device->GetBus());
      return found ? -1 : 0;
    }
    // A circular nested group ends the whole walk.
    if (const TInjectionGroup* nested = NestedGroup(point)) return nested->circular_ ? -1 : 1;
    return 0;
  });
  return found;
}

bool TInjectionGroup::HasLoads() const { return !GetDevices(PointTypes({KyPointLoad})).empty(); }

// Looks at this group's own points only; unlinked points inside nested groups do not count.
bool TInjectionGroup::HasUnlinkedPoints() const {
  return std::any_of(points_.begin(), points_.end(),
                     [](const auto& p) { return IsUnlinkedPointType(p->GetType()); });
}

bool TInjectionGroup::HasActiveMembers(bool gens, bool loads, bool shunts) const {
  for (TPSElement* device : GetDevices(kInjectionGroupBusDevices)) {
    const auto* d = dynamic_cast<const TPSShuntObject*>(device);
    if (!d || !InService(d)) continue;
    // A set flag shuts out the other two types: with only gens set, an in-service load does not
    // count. With no flag set, a device of any of the three types does.
    if (dynamic_cast<const TGen*>(d) && !loads && !shunts) return true;
    if (dynamic_cast<const TBusLoad*>(d) && !gens && !shunts) return true;
    if (dynamic_cast<const TSwitchedSHunt*>(d) && !gens && !loads) return true;
  }
  return false;
}

// The first match in gathering order wins. On false, bus is null whatever the caller passed in.
bool TInjectionGroup::FindSlackBusDevice(TBus*& bus) const {
  bus = nullptr;
  for (TPSElement* device : GetDevices(kInjectionGroupBusDevices))
    if (const auto* d = dynamic_cast<const TPSShuntObject*>(device);
        d && d->GetBus() && d->GetBus()->GetBusType() == KyBusTypeSlack) {
      bus = d->GetBus();
      return true;
    }
  return false;
}

// Devices whose slack buses are S1 and S1 give true with S1; S1 and S2 give false with null. True
// with null is also possible, when none of the connected devices has an island slack bus. No
// connected device gives false.
bool TInjectionGroup::GetCommonIslandSlackBus(TBus*& slackBus) const {
  slackBus = nullptr;
  bool result = false;
  for (TPSElement* device : GetDevices(kInjectionGroupBusDevices)) {
    const auto* d = dynamic_cast<const TPSShuntObject*>(device);
    const TBus* bus = d ? d->GetBus() : nullptr;
    // Disconnected devices are passed over, so they cannot spoil the agreement of the others.
    if (!bus || !bus->IsConnected()) continue;
    TBus* slack = bus->GetIsland() ? bus->GetIsland()->SlackBus : nullptr;
    if (!result) {
      result = true;
      slackBus = slack;
    } else if (slack != slackBus) {
      slackBus = nullptr;
      return false;
    }
  }
  return result;
}

// Uses this group's own points only and, unlike GetCommonIslandSlackBus, neither compares islands
// nor asks whether the bus is connected.
TBus* TInjectionGroup::GetFirstIslandSlackBus() const {
  for (const auto& point : points_)
    if (const TPSShuntObject* device = BusDevice(point.get()))
      if (const TBus* bus = device->GetBus(); bus && bus->GetIsland() && bus->GetIsland()->SlackBus)
        return bus->GetIsland()->SlackBus;
  return nullptr;
}

bool TInjectionGroup::LastDeviceMonitored(int mode) const {
  bool result = false;
  // Each device overwrites the result, so the last generator or load in gathering order decides;
  // with none it is false.
  for (TPSElement* device : GetDevices(PointTypes({KyPointGen, KyPointLoad})))
    if (const auto* d = dynamic_cast<const TPSShuntObject*>(device)) result = d->ReportsLimits(mode);
  return result;
}

std::string TInjectionGroup::GetQuotedName(char quote) const {
  std::string text(1, quote);
  for (const char c : TrimCopy(GetName())) {
    text += c;
    // A quote character inside the name is doubled: A"B quoted with " becomes "A""B". Inside
    // single quotes a double quote is doubled as well.
    if (c == quote || (quote == '\'' && c == '"')) text += c;
  }
  text += quote;
  return text;
}

TInjectionGroup* TInjectionGroup::FindSameGroupInCase(const TPowerSystem& otherCase) const {
  return otherCase.FindInjectionGroupByName(GetName());
}

// ---------------------------------------------------------------------------------------
// Copies, links, checks

void TInjectionGroup::Assign(const TInjectionGroup& source) {
  // Without this, ClearPoints below would destroy the very points about to be copied.
  if (&source == this) return;
  AssignSubsystem(source);
  ClearPoints();
  for (const auto& p : source.points_) {
    // The device pointers are taken over as they are, so both groups refer to the same devices.
    // AssignData looks them up anew instead.
    TPartPoint* point = AddOrUpdatePoint(p->GetDevice(), p->GetType(), p->GetFixed(),
                                         p->GetKind(), p->GetFactor());
    if (!point) continue;
    // Slot 4 matters most: it holds the group name by which RelinkGroupPoints later finds the
    // group of an unlinked point.
    for (int k = 0; k < 5; ++k) point->SetText(k, p->GetText(k));
  }
}

// Finds each device again in this group's own case, by bus number and ID or by group name, so the
// source may belong to another case. Generators, loads and shunts not found there are dropped.
void TInjectionGroup::AssignData(const TKyObject& source) {
  const auto* from = dynamic_cast<const TInjectionGroup*>(&source);
  if (!from || from == this) return;
  TPSSubsystem::AssignSubsystem(*from);
  ClearPoints();
  TPowerSystem* ps = GetCase();
  for (const auto& p : from->points_) {
    const auto* device = dynamic_cast<const TPSShuntObject*>(p->GetDevice());
    const TBus* bus = device ? device->GetBus() : nullptr;
    const std::int32_t busNumber = bus ? bus->GetBusNum() : 0;
    TPSElement* found = nullptr;
    std::uint8_t type = p->GetType();
    switch (p->GetType()) {
      case KyPointGen: found = ps && device ? ps->GetGenByBusAndID(busNumber, device->GetID()) : nullptr; break;
      case KyPointLoad:
        found = ps && device ? ps->GetLoadByBusAndID(busNumber, device->GetID()) : nullptr;
        break;
      case KyPointShunt:
        found = ps && device ? ps->GetSwitchedShuntByBusAndID(busNumber, device->GetID()) : nullptr;
        break;
      case KyPointGroup:
      case KyPointUnlinkedGroup: {
        // An unlinked group point knows its group only by the name it keeps.
        const auto* nested = dynamic_cast<const TInjectionGroup*>(p->GetDevice());
        const std::string name = nested ? nested->GetName() : p->GetText(4);
        found = ps ? ps->FindInjectionGroupByName(name) : nullptr;
        // The link state is decided afresh: a linked group point becomes unlinked if this case has
        // no group of that name, and an unlinked one becomes linked if it has.
        type = found ? KyPointGroup : KyPointUnlinkedGroup;
        if (!found) {
          // A null device always appends and this type is within the accepted range, so the result
          // is not null. The name is kept in slot 4 for a later relink.
          TPartPoint* kept = AddOrUpdatePoint(nullptr, type, p->GetFixed(), p->GetKind(), p->GetFactor());
          kept->SetText(4, name);
        }
        break;
      }
      default: break;  // unlinked devices are not copied
    }
    if (found) AddOrUpdatePoint(found, type, p->GetFixed(), p->GetKind(), p->GetFactor());
  }
}

void TInjectionGroup::RelinkGroupPoints(IKyLogSink* log) {
  TPowerSystem* ps = GetCase();
  if (!ps) return;
  // The points are looked at as they stand now; relinked ones move to the end.
  std::vector<TPartPoint*> unlinked;
  // Gathered first because the loop below removes from and appends to points_, which would break
  // an iteration over it.
  for (const auto& p : points_)
    if (p->GetType() == KyPointUnlinkedGroup) unlinked.push_back(p.get());
  for (TPartPoint* point : unlinked) {
    // The name is tried first as a group name and, failing that, as a label.
    const std::string name = point->GetText(4);
    TInjectionGroup* group = ps->FindInjectionGroupByName(name);
    if (!group)
      if (TKyLabelObjectManager* labels = ps->LabelManager())
        group = dynamic_cast<TInjectionGroup*>(labels->FindObjectByLabel(name, "InjectionGroup"));
    if (group) {
      // Copied out because RemovePoint destroys the point they come from.
      const bool fixed = point->GetFixed();
      const std::uint8_t kind = point->GetKind();
      const double factor = point->GetFactor();
      RemovePoint(point, true, false);
      // If the group already has a point here, that point is updated with these values and no
      // second one is added.
      AddOrUpdatePoint(group, KyPointGroup, fixed, kind, factor);
    } else if (log) {
      const std::string key = "KYS_Log_WarningInInjectionGrouptheelementisnotknown";
      // The message comes in three pieces, with this group's description after the first and the
      // unknown name after the second.
      WideString text = GetLogText("GlobalsSubsystem", key + ":1");
      text += UTF8ToWide(GetDescription(2, false));
      text += GetLogText("GlobalsSubsystem", key + ":2");
      text += UTF8ToWide(name);
      text += GetLogText("GlobalsSubsystem", key + ":3");
      log->AddLine(text, false);
    }
  }
}

// True only if a path leads back to this group. With A holding B, and B and C holding each other,
// the check from A gives false and the check from B gives true.
bool TInjectionGroup::CheckCircularReference() {
  circular_ = false;
  // Every group of the case starts not visited, this one as the start.
  if (TPowerSystem* ps = GetCase()) {
    // The marks live in the groups and are shared by all checks, so those left by an earlier one
    // must be wiped first.
    for (const auto& group : ps->InjectionGroups()) group->visitMark_ = -1;
  } else {
    // Without a case: every group reached.
    std::vector<TInjectionGroup*> todo{this};
    // The seen set keeps this gathering from running forever when the groups do form a loop.
    std::unordered_set<TInjectionGroup*> seen{this};
    while (!todo.empty()) {
      TInjectionGroup* g = todo.back();
      todo.pop_back();
      g->visitMark_ = -1;
      for (const auto& p : g->points_)
        if (auto* n = p->GetType() == KyPointGroup ? dynamic_cast<TInjectionGroup*>(p->GetDevice()) : nullptr;
            n && seen.insert(n).second)
          todo.push_back(n);
    }
  }
  // Must follow the reset, which marks this group -1 too. From here -1 means not reached, 0 the
  // start and 1 reached.
  visitMark_ = 0;
  // A depth-first search with its own stack; each entry holds a group and the index of its next
  // point to look at.
  std::vector<std::pair<TInjectionGroup*, std::size_t>> stack{{this, 0}};
  while (!stack.empty() && !circular_) {
    auto& [group, next] = stack.back();
    if (next >= group->points_.size()) {
      stack.pop_back();
      continue;
    }
    // The index is advanced before anything is pushed, because emplace_back below may move the
    // stack and leave the references group and next dangling.
    const TPartPoint* point = group->points_[next++].get();
    auto* nested = point->GetType() == KyPointGroup
                       ? dynamic_cast<TInjectionGroup*>(point->GetDevice())
                       : nullptr;
    if (!nested) continue;
    // Only the start mark means a loop. If A holds B and C, and both hold D, D has mark 1 the
    // second time and is simply skipped.
    if (nested->visitMark_ == 0) {
      circular_ = true;
    } else if (nested->visitMark_ < 0) {
      nested->visitMark_ = 1;
      stack.emplace_back(nested, 0);
    }
  }
  return circular_;
}

void TInjectionGroup::ReportProblems(std::vector<std::string>& messages) const {
  const std::string name = "Injection group \"" + TrimCopy(GetName()) + "\"";
  // ContainsGroup answers false once the circular flag is set, so it cannot replace the first
  // test.
  if (IsCircular() || ContainsGroup(this)) messages.push_back(name + " holds itself through its groups.");
  for (const auto& point : Points())
    if (point && !point->GetDevice())
      messages.push_back(name + ": the participation point " + TrimCopy(point->GetText(0)) +
                         " names nothing the case holds.");
}

// A circular group fails at once with -1 and its reason; the base class checks run only for the
// others.
int TInjectionGroup::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                   std::string& reason) const {
  if (circular_) {
    reason = "A circular reference has been found in the injection group definition.";
    return -1;
  }
  return TPSSubsystem::CheckValidity(mode, fieldType, location, reason);
}

}  // namespace ky
