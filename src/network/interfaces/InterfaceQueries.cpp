// What other tools ask of an interface about its elements: which objects it involves,
// filters and related objects, the buses on either side, external-system membership, the
// switching of its measured branches, the weights of devices, the PV and QV track-limit
// records, the list of measured AC branches and the scaling of DC converters at them.
//
// Every walk skips the nested interfaces of a flagged (circular) interface.
#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/PSShuntObject.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroup.h"
#include "network/groups/InjectionGroup.h"
#include "network/branches/MSLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceLinks.h"
#include "objects/KyObjectHooks.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// The object is the branch, one of its terminal buses or a device at one of them.
bool InvolvesTerminals(const TKyObject* object, const TKyObject* element, const TBus* a,
                       const TBus* b) {
  if (object == element || object == a || object == b) return true;
  // A device without a bus must not match: the multi-section line walk passes null as b, and a
  // null bus would compare equal to it.
  if (const auto* device = dynamic_cast<const TPSShuntObject*>(object))
    return device->GetBus() && (device->GetBus() == a || device->GetBus() == b);
  return false;
}

// Ties without a branch are dropped, so callers can use each entry without a null test. A null
// other is handed on to GetBranchTieLines as it is.
std::vector<TTRLine*> TieBranches(TBusGroup& group, const TBusGroup* other) {
  std::vector<TTRLine*> list;
  for (TTieLine* tie : group.GetBranchTieLines(other))
    if (auto* branch = tie->GetBranch()) list.push_back(branch);
  return list;
}

// True for cls itself and for classes derived from it, but not the other way round: a base-class
// object does not pass for a derived cls.
bool SameClass(const TKyObject& object, const TKyObjectClass& cls) {
  return &object.Class() == &cls || object.Class().InheritsFrom(cls);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Membership and filters

bool TInterface::InvolvesObject(const TKyObject* object) const {
  // InvolvesTerminals depends on this test, because it compares the object directly with terminal
  // buses that may be null.
  if (!object) return false;
  for (const auto& e : elements_) {
    switch (e->GetElementType()) {
      case KyIntElemBranch:
      case KyIntElemBranchOpen:
      case KyIntElemBranchClose:
        if (const TTRLine* branch = e->GetBranch();
            branch && InvolvesTerminals(object, branch, branch->GetFromBus(), branch->GetToBus()))
          return true;
        break;
      case KyIntElemArea:
      case KyIntElemZone:
        // The element is resolved to its tie lines, so an object counts as a tie branch, a
        // terminal bus of one or a device at such a bus. The area or zone object itself is not
        // compared here; TouchesBusGroup does that.
        if (TBusGroup* group = e->GetGroup())
          for (const TTRLine* branch : TieBranches(*group, e->GetOtherGroup()))
            if (InvolvesTerminals(object, branch, branch->GetFromBus(), branch->GetToBus()))
              return true;
        break;
      case KyIntElemDCLine:
        if (const TDCLine* line = e->GetDCLine();
            line && InvolvesTerminals(object, line, line->GetRectifierBus(), line->GetInverterBus()))
          return true;
        break;
      case KyIntElemInjGroup:
        // An injection group matches only if it is the element itself. Other objects are looked up
        // inside the element's group, nested groups included.
        if (dynamic_cast<const TInjectionGroup*>(object)) {
          if (object == e->GetElement()) return true;
        } else if (interfacelinks::InjectionGroupContains(e->GetInjectionGroup(), object)) {
          return true;
        }
        break;
      case KyIntElemGen:
      case KyIntElemLoad: {
        const auto* device = dynamic_cast<const TPSShuntObject*>(e->GetElement());
        if (!device) break;
        // From here the test widens step by step: the device or its bus, then a branch ending at
        // that bus, then an injection group that contains the device.
        if (object == device || object == device->GetBus()) return true;
        if (const auto* branch = dynamic_cast<const TTRLine*>(object);
            branch && device->GetBus() &&
            (branch->GetFromBus() == device->GetBus() || branch->GetToBus() == device->GetBus()))
          return true;
        if (const auto* group = dynamic_cast<const TInjectionGroup*>(object);
            group && interfacelinks::InjectionGroupContains(group, device))
          return true;
        break;
      }
      case KyIntElemInterface:
        if (!WalksNested()) break;
        if (const TInterface* nested = e->GetNestedInterface(); nested && nested->InvolvesObject(object))
          return true;
        break;
      case KyIntElemMSLine:
        // The line, one of its buses (ends and intermediate buses) or a device at one.
        if (const TMSLine* line = e->GetMSLine()) {
          if (object == line) return true;
          // Positions run from 0 to the number of intermediate buses plus 1. A line with 2 of them
          // is tested at 0, 1, 2 and 3, which is both ends and the two between.
          for (int k = 0; k <= line->GetDummyBusCount() + 1; ++k)
            if (InvolvesTerminals(object, line, line->GetSequenceBus(k), nullptr)) return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

// Branches and devices count through the area or zone of their buses, area and zone elements
// through the identity of either side. Other element types, nested interfaces among them, do not
// contribute.
bool TInterface::TouchesBusGroup(const TBusGroup* group) const {
  if (!group) return false;
  auto inGroup = [group](const TBus* bus) { return bus && bus->IsRelatedGroup(group); };
  for (const auto& e : elements_) {
    switch (e->GetElementType()) {
      case KyIntElemBranch:
      case KyIntElemBranchOpen:
      case KyIntElemBranchClose:
        if (const TTRLine* b = e->GetBranch(); b && (inGroup(b->GetFromBus()) || inGroup(b->GetToBus())))
          return true;
        break;
      case KyIntElemArea:
      case KyIntElemZone:
        if (e->GetElement() == group || e->GetOtherGroup() == group) return true;
        break;
      case KyIntElemGen:
      case KyIntElemLoad:
        if (const auto* d = dynamic_cast<const TPSShuntObject*>(e->GetElement()); d && inGroup(d->GetBus()))
          return true;
        break;
      default:
        break;
    }
  }
  return false;
}

// The filter is a sample object whose class decides which elements are asked. No filter, an
// advanced filter or an interface as filter concerns the interface as a whole and goes to the base
// class; otherwise one passing element is enough.
bool TInterface::MeetsFilter(const TKyObject* filter, bool flag) const {
  if (!filter || dynamic_cast<const IKyAdvancedFilter*>(filter) ||
      SameClass(*filter, TInterface::StaticClass()))
    return TPSElement::MeetsFilter(filter, flag);
  const TKyObjectClass& cls = filter->Class();
  const bool branchClass = SameClass(*filter, TTRLine::StaticClass());
  for (const auto& e : elements_) {
    switch (e->GetElementType()) {
      case KyIntElemArea:
      case KyIntElemZone:
        // Area and zone elements answer only to a branch filter, through their tie lines. An area
        // used as filter therefore finds no match in an area element.
        if (!branchClass) break;
        if (TBusGroup* group = e->GetGroup())
          for (const TTRLine* branch : TieBranches(*group, e->GetOtherGroup()))
            if (branch->MeetsFilter(filter, flag)) return true;
        break;
      case KyIntElemInterface:
        if (!WalksNested()) break;
        if (const TInterface* nested = e->GetNestedInterface(); nested && nested->MeetsFilter(filter, flag))
          return true;
        break;
      default:
        // The element's object must be of the filter's class or derived from it before it is
        // asked, so a generator filter never reaches a branch element.
        if (const TKyObject* object = e->GetElement();
            object && SameClass(*object, cls) && object->MeetsFilter(filter, flag))
          return true;
        break;
    }
  }
  return false;
}

// One passing element is enough, and an interface without elements passes, so a newly made one is
// not hidden by the area and zone filters.
bool TInterface::MeetsAreaZoneFilter() const {
  if (elements_.empty()) return true;
  bool any = false;
  for (const auto& e : elements_) {
    bool passes = false;
    switch (e->GetElementType()) {
      case KyIntElemArea:
      case KyIntElemZone: {
        const TBusGroup* group = e->GetGroup();
        // Either side will do: a tie between an included and an excluded area passes.
        passes = (group && group->GetFilterIncluded()) ||
                 (e->GetOtherGroup() && e->GetOtherGroup()->GetFilterIncluded());
        break;
      }
      case KyIntElemUnlinked:
        passes = true;
        break;
      case KyIntElemInterface:
        if (!WalksNested()) {
          // A circular interface cannot be searched, so its nested elements pass rather than
          // recurse without end.
          passes = true;
        } else if (const TInterface* nested = e->GetNestedInterface()) {
          passes = nested->MeetsAreaZoneFilter();
        }
        break;
      default:
        // A null filter asks the object for its own area and zone test. An element without an
        // object fails.
        passes = e->GetElement() && e->GetElement()->MeetsFilter(nullptr, false);
        break;
    }
    any = any || passes;
  }
  return any;
}

void TInterface::MarkAreaZoneMembership(bool value) {
  for (const auto& e : elements_) {
    // The skip comes before the call because the element would otherwise carry the mark on into
    // the circular nesting.
    if (e->GetElementType() == KyIntElemInterface && !WalksNested()) continue;
    e->MarkAreaZoneMembership(value);
  }
}

// Starts the list and the counter afresh, then leaves the work to AddLinkedObjectsOfClass, which
// must not clear them since it also calls itself for nested interfaces.
int TInterface::GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                        std::vector<TKyObject*>& objects) const {
  int count = 0;
  objects.clear();
  AddLinkedObjectsOfClass(cls, filter, count, objects);
  return count;
}

// Appends at position count, which the nested calls share by reference, so their objects follow on
// instead of overwriting earlier ones. An object reached through two elements is listed twice.
void TInterface::AddLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                         int& count, std::vector<TKyObject*>& objects) const {
  auto add = [&](TKyObject* object) {
    if (!object || !SameClass(*object, cls)) return;
    if (filter && !object->MeetsFilter(filter, true)) return;
    // The list grows by one only when count has reached its end. With count 3 and three entries it
    // becomes four long, the object goes to index 3 and count becomes 4.
    if (static_cast<std::size_t>(count) >= objects.size())
      objects.resize(static_cast<std::size_t>(count) + 1);
    objects[static_cast<std::size_t>(count++)] = object;
  };
  // Tie lines are added only when cls is exactly the branch class; a class derived from it gets
  // just the elements' own objects.
  const bool branchClass = &cls == &TTRLine::StaticClass();
  for (const auto& e : elements_) {
    switch (e->GetElementType()) {
      case KyIntElemArea:
      case KyIntElemZone:
        if (branchClass)
          if (TBusGroup* group = e->GetGroup())
            for (TTRLine* branch : TieBranches(*group, e->GetOtherGroup())) add(branch);
        break;
      case KyIntElemInterface:
        if (!WalksNested()) break;
        if (const TInterface* nested = e->GetNestedInterface())
          nested->AddLinkedObjectsOfClass(cls, filter, count, objects);
        break;
      default:
        add(e->GetElement());
        break;
    }
  }
}

// Lists the objects the elements name directly, without going into nested interfaces: asked for
// interfaces, it returns the nested interface objects themselves. Duplicates stay, and classes are
// compared by identity, so a derived class is not recognised.
void TInterface::GetElementObjectsOfClass(const TKyObjectClass& cls,
                                          std::vector<TKyObject*>& list) const {
  list.clear();
  const bool branchClass = &cls == &TTRLine::StaticClass();
  // The unlinked type is the fallback for a class that has no element type of its own.
  std::uint8_t wanted = KyIntElemUnlinked;
  if (&cls == &TDCLine::StaticClass()) wanted = KyIntElemDCLine;
  if (&cls == &TInjectionGroup::StaticClass()) wanted = KyIntElemInjGroup;
  if (&cls == &TGen::StaticClass()) wanted = KyIntElemGen;
  if (&cls == &TBusLoad::StaticClass()) wanted = KyIntElemLoad;
  if (&cls == &TInterface::StaticClass()) wanted = KyIntElemInterface;
  if (&cls == &TMSLine::StaticClass()) wanted = KyIntElemMSLine;
  for (const auto& e : elements_) {
    const std::uint8_t type = e->GetElementType();
    if (type == KyIntElemInterface && !WalksNested()) continue;
    if (branchClass) {
      // Branches are taken without looking at the element type, so branches to be opened or closed
      // are listed along with the measured ones, followed by tie lines.
      if (TTRLine* branch = e->GetBranch()) list.push_back(branch);
      if (TBusGroup* group = e->GetGroup())
        for (TTRLine* branch : TieBranches(*group, e->GetOtherGroup())) list.push_back(branch);
    } else if (type == wanted && e->GetElement()) {
      list.push_back(e->GetElement());
    }
  }
}

// The order of the two groups does not matter. A null argument matches an element whose side is
// absent, which is how an area without a partner is found.
bool TInterface::HasGroupPair(const TKyObject* groupA, const TKyObject* groupB) const {
  return std::any_of(elements_.begin(), elements_.end(), [&](const auto& e) {
    return (e->GetElement() == groupA && e->GetOtherGroup() == groupB) ||
           (e->GetElement() == groupB && e->GetOtherGroup() == groupA);
  });
}

// The walk does not stop at the first match, so with several the last one decides the bus. If none
// matches, the caller's bus is left untouched; a null bus pointer asks only for the yes or no.
bool TInterface::FindBranchEnd(const TTRLine* branch, TBus** bus) const {
  bool found = false;
  for (const auto& e : elements_) {
    if (e->GetElementType() == KyIntElemInterface && !WalksNested()) continue;
    TBus* at = nullptr;
    if (e->MonitorsBranch(branch, &at)) {
      found = true;
      if (bus) *bus = at;
    }
  }
  return found;
}

bool TInterface::HasLinkedElement() const {
  return std::any_of(elements_.begin(), elements_.end(),
                     [](const auto& e) { return e->GetElement() != nullptr; });
}

// Both lists are added to, not cleared, so a caller can collect from several interfaces. The
// search before each insert keeps a branch from entering the same list twice, and measured
// branches fit neither list.
void TInterface::GetContingencyBranches(std::vector<TTRLine*>& openList,
                                        std::vector<TTRLine*>& closeList) const {
  for (const auto& e : elements_) {
    TTRLine* branch = e->GetBranch();
    if (!branch) continue;
    std::vector<TTRLine*>* list = e->GetElementType() == KyIntElemBranchOpen    ? &openList
                                  : e->GetElementType() == KyIntElemBranchClose ? &closeList
                                                                                : nullptr;
    if (list && std::find(list->begin(), list->end(), branch) == list->end())
      list->push_back(branch);
  }
}

// ---------------------------------------------------------------------------------------
// Terminals and sides

std::set<int> TInterface::GetElementBusNumbers() const {
  // The set removes repeats: two lines from bus 1 to buses 2 and 3 give 1, 2 and 3.
  std::set<int> numbers;
  auto add = [&numbers](const TBus* bus) {
    if (bus) numbers.insert(bus->GetBusNum());
  };
  for (const auto& e : elements_) {
    switch (e->GetElementType()) {
      case KyIntElemBranch:
      case KyIntElemBranchOpen:
      case KyIntElemBranchClose:
      case KyIntElemDCLine:
        add(e->GetNearBus());
        add(e->GetFarBus());
        break;
      case KyIntElemMSLine:
        // Only the section where the flow is measured gives its buses, not the whole line.
        if (const TTRLine* section = e->GetMeasuredMSLineSection(nullptr)) {
          add(section->GetFromBus());
          add(section->GetToBus());
        }
        break;
      case KyIntElemArea:
      case KyIntElemZone:
        if (TBusGroup* group = e->GetGroup())
          for (TTieLine* tie : group->GetBranchTieLines(e->GetOtherGroup())) {
            const auto* branch = tie->GetBranch();
            // Ties out of service are left out here, unlike in TieBranches, which does not look at
            // the status.
            if (!branch || !tie->IsInService()) continue;
            add(branch->GetFromBus());
            add(branch->GetToBus());
          }
        break;
      case KyIntElemInjGroup:
        for (const TBus* bus : interfacelinks::InjectionGroupDeviceBuses(e->GetInjectionGroup()))
          add(bus);
        break;
      case KyIntElemGen:
      case KyIntElemLoad:
        if (const auto* d = dynamic_cast<const TPSShuntObject*>(e->GetElement())) add(d->GetBus());
        break;
      case KyIntElemInterface:
        if (!WalksNested()) break;
        if (const TInterface* nested = e->GetNestedInterface())
          for (const int n : nested->GetElementBusNumbers()) numbers.insert(n);
        break;
      default:
        break;
    }
  }
  return numbers;
}

// The lists match index by index only while the elements are branches, DC lines or multi-section
// lines. Group elements add whole bus lists of differing lengths, and buses can repeat.
bool TInterface::GetSideBuses(std::vector<TBus*>& nearList, std::vector<TBus*>& farList) const {
  nearList.clear();
  farList.clear();
  bool any = false;
  for (const auto& e : elements_) {
    const std::uint8_t type = e->GetElementType();
    if (type == KyIntElemBranch || type == KyIntElemDCLine || type == KyIntElemMSLine) {
      // Both ends must be known, or neither is added; a single one would shift the pairing of all
      // later entries.
      if (e->GetNearBus() && e->GetFarBus()) {
        nearList.push_back(e->GetNearBus());
        farList.push_back(e->GetFarBus());
        any = true;
      }
    } else if (const TBusGroup* group = e->GetGroup()) {
      for (TBus* bus : group->GetBusList()) nearList.push_back(bus);
      if (const TBusGroup* other = e->GetOtherGroup())
        for (TBus* bus : other->GetBusList()) farList.push_back(bus);
      // Set for any element with a group, so true does not promise that the far list has entries.
      any = true;
    }
  }
  return any;
}

// The three outputs are written only on success. Even then either group can be null, so callers
// test them before use.
bool TInterface::GetSingleGroupPair(std::uint8_t& type, TBusGroup*& first,
                                    TBusGroup*& second) const {
  if (elements_.size() != 1) return false;
  const TInterfaceElement& e = *elements_[0];
  if (e.GetElementType() != KyIntElemArea && e.GetElementType() != KyIntElemZone) return false;
  type = e.GetElementType();
  first = e.GetGroup();
  second = e.GetOtherGroup();
  return true;
}

// Text of the form first-second for an interface made of a single area element. A missing group
// leaves its side blank, so an area North without a partner reads "North-".
std::string TInterface::GetAreaPairText() const {
  if (elements_.size() != 1 || elements_[0]->GetElementType() != KyIntElemArea) return "N/A";
  const TBusGroup* first = elements_[0]->GetGroup();
  const TBusGroup* second = elements_[0]->GetOtherGroup();
  return (first ? TrimCopy(first->GetName()) : std::string()) + "-" +
         (second ? second->GetName() : std::string());
}

bool TInterface::AllElementsAreBranches() const {
  return std::all_of(elements_.begin(), elements_.end(),
                     [](const auto& e) { return e->GetElementType() == KyIntElemBranch; });
}

double TInterface::GetMaxTerminalKV() const {
  // The empty test has to come first, since AllElementsAreBranches is true for an interface
  // without elements. The result -9999.9 means there is no voltage to report, also when none of
  // the elements has its branch.
  if (elements_.empty() || !AllElementsAreBranches()) return -9999.9;
  double highest = -9999.9;
  for (const auto& e : elements_)
    if (const TTRLine* branch = e->GetBranch()) highest = std::max(highest, branch->GetMaxNominalKV());
  return highest;
}

// ---------------------------------------------------------------------------------------
// Equivalencing and switching

bool TInterface::IsInExternalSystem(int mode) const {
  if (mode == 0) return true;
  // Mode 1 asks that all contributions hold and starts from true; other nonzero modes ask for at
  // least one and start from false. With contributions true and false, mode 1 gives false and mode
  // 2 gives true. If no element contributes, the starting value is the answer.
  bool result = mode == 1;
  auto combine = [&](bool contribution) {
    result = mode == 1 ? (result && contribution) : (result || contribution);
  };
  for (const auto& e : elements_) {
    switch (e->GetElementType()) {
      case KyIntElemBranch:
      case KyIntElemBranchOpen:
      case KyIntElemBranchClose:
        // An element whose branch is absent contributes nothing, rather than counting as false and
        // failing mode 1. The line cases below do the same.
        if (const TTRLine* branch = e->GetBranch()) combine(branch->IsInExternalSystem(mode));
        break;
      case KyIntElemDCLine:
        if (const TDCLine* line = e->GetDCLine()) combine(line->MeetsExternalRule(mode));
        break;
      case KyIntElemMSLine:
        if (const TTRLine* section = e->GetMeasuredMSLineSection(nullptr))
          combine(section->IsInExternalSystem(mode));
        break;
      case KyIntElemArea:
      case KyIntElemZone:
      case KyIntElemInjGroup:
      case KyIntElemGen:
      case KyIntElemLoad:
        // These types have no single branch to ask. Contributing true leaves a mode 1 result as it
        // was but settles the other modes.
        combine(true);
        break;
      case KyIntElemInterface:
        if (!WalksNested()) break;
        if (const TInterface* nested = e->GetNestedInterface()) combine(nested->IsInExternalSystem(mode));
        break;
      default:
        break;
    }
  }
  return result;
}

// The changed flag is only ever set, never reset, so the caller clears it beforehand and can
// gather the outcome of several interfaces, as the nested calls do.
void TInterface::SwitchMeasuredBranches(std::uint8_t newStatus, bool updateYBus, bool& changed) {
  // An interface with contingency elements is left alone entirely. Each nested interface makes
  // this test again for itself.
  if (CountContingencyElements(false) > 0) return;
  // Without a case the matrix pointer is null and is passed on as such.
  TYBus* yBus = case_ ? case_->GetYBus() : nullptr;
  auto change = [&](TTRLine* branch) {
    if (branch && branch->ChangeLineStatus(yBus, updateYBus, newStatus, false) != 0) changed = true;
  };
  for (const auto& e : elements_) {
    switch (e->GetElementType()) {
      case KyIntElemBranch:
        change(e->GetBranch());
        break;
      case KyIntElemArea:
      case KyIntElemZone:
        // Both groups must be present. Without the partner, the tie lines to all neighbours would
        // be switched, not just those of one pair.
        if (TBusGroup* group = e->GetGroup(); group && e->GetOtherGroup())
          for (TTRLine* branch : TieBranches(*group, e->GetOtherGroup())) change(branch);
        break;
      case KyIntElemInterface:
        if (!WalksNested()) break;
        if (TInterface* nested = e->GetNestedInterface())
          nested->SwitchMeasuredBranches(newStatus, updateYBus, changed);
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Weights of devices

bool TInterface::GetGenWeight(const TGen* gen, const TInjectionGroup* group,
                              double& weight) const {
  // The weight adds up over all matching elements, and the result tells a device with a total
  // weight of 0 from one that is not there.
  weight = 0;
  bool matched = false;
  for (const auto& e : elements_) {
    if (const TInjectionGroup* g = e->GetInjectionGroup()) {
      // With no group given, direct generator elements count too. A generator with a direct
      // element of weight 1 that is also listed in a group of weight 0.5 gets 1.5; asked for that
      // group alone, it gets 0.5.
      if ((!group || g == group) && interfacelinks::InjectionGroupListsDevice(g, gen, true)) {
        weight += e->GetWeight();
        matched = true;
      }
    } else if (!group && e->GetGen() == gen && gen) {
      weight += e->GetWeight();
      matched = true;
    }
  }
  return matched;
}

// Works as GetGenWeight does, with load points and direct load elements in place of the generator
// ones. The null test on the load keeps an element without a load from matching a null argument.
bool TInterface::GetLoadWeight(const TBusLoad* load, const TInjectionGroup* group,
                               double& weight) const {
  weight = 0;
  bool matched = false;
  for (const auto& e : elements_) {
    if (const TInjectionGroup* g = e->GetInjectionGroup()) {
      if ((!group || g == group) && interfacelinks::InjectionGroupListsDevice(g, load, false)) {
        weight += e->GetWeight();
        matched = true;
      }
    } else if (!group && e->GetLoad() == load && load) {
      weight += e->GetWeight();
      matched = true;
    }
  }
  return matched;
}

// ---------------------------------------------------------------------------------------
// PV and QV track limits

TLimitTrack* TInterface::TrackRecord(int kind) { return tracks_.Get(kind); }

const TLimitTrack* TInterface::TrackRecord(int kind) const { return tracks_.Get(kind); }

// This is the call that makes the record of a kind, and it empties one that exists. It has to come
// before RecordTrackLimitState, which does nothing without a record.
void TInterface::InitTrackLimits(int kind) {
  if (TLimitTrack* track = tracks_.Make(kind)) track->Clear();
}

// Empties the points but keeps the record, so recording can go on without another InitTrackLimits.
void TInterface::ClearTrackLimits(int kind) {
  if (TLimitTrack* track = TrackRecord(kind)) track->Clear();
}

const TLimitTrack* TInterface::GetTrackLimitStates(int kind) const { return TrackRecord(kind); }

void TInterface::RecordTrackLimitState(int kind, bool ordered, double x) {
  TLimitTrack* track = TrackRecord(kind);
  if (!track) return;
  const int rating = GetLimitGroupRatingSet();
  // Without a positive limit there is no percentage to judge, so no point is recorded.
  if (GetLimitOf(0, rating) <= 0) return;
  const double percent = GetPercent(0, rating, TPowerSystem::UseDCApprox(), KyFlowMW);
  // The limit itself counts as reached: 100 percent gives 1.0 and is at the maximum, 99 percent
  // gives 0.99 and is within range.
  track->Record(percent / 100.0 >= 1.0 ? KyTrackAtMax : KyTrackWithinRange, ordered, x);
}

// Returns 0 both when there is no record and when the record itself answers 0; GetTrackLimitText
// turns that into an empty text.
int TInterface::GetTrackLimitStateAt(int kind, double x) const {
  const TLimitTrack* track = TrackRecord(kind);
  return track ? track->StateAt(x) : 0;
}

std::string TInterface::GetTrackLimitText(int kind, double x) const {
  switch (GetTrackLimitStateAt(kind, x)) {
    case 1:
    case 2: return "Within Range";
    case 3: return "At Max";
    default: return {};
  }
}

bool TInterface::HasTrackLimitStates(int kind, bool changes) const {
  const TLimitTrack* track = TrackRecord(kind);
  return track && track->HasPoints(changes);
}

// ---------------------------------------------------------------------------------------
// Measured branches and DC converter scaling

double TInterface::GetDrawingKV() const {
  // Takes the highest nominal voltage among the ends of the branches from GetBranches, so mixed
  // element types are accepted, unlike in GetMaxTerminalKV. A 138 to 345 kV transformer gives 345,
  // and -9999.9 remains when no bus is found.
  double kv = -9999.9;
  std::vector<TTRLine*> branches;
  GetBranches(branches);
  for (const TTRLine* branch : branches)
    for (const TBus* bus : {branch->GetFromBus(), branch->GetToBus()})
      if (bus && bus->GetNomVolt() > kv) kv = bus->GetNomVolt();
  return kv;
}

// Appends without clearing, which the nested call depends on, so callers start with an empty list.
// Contingency branches are left out, and a branch reached through two elements appears twice.
void TInterface::GetBranches(std::vector<TTRLine*>& list) const {
  for (const auto& e : elements_) {
    switch (e->GetElementType()) {
      case KyIntElemBranch:
        if (TTRLine* branch = e->GetBranch()) list.push_back(branch);
        break;
      case KyIntElemArea:
      case KyIntElemZone:
        if (TBusGroup* group = e->GetGroup())
          for (TTRLine* branch : TieBranches(*group, e->GetOtherGroup())) list.push_back(branch);
        break;
      case KyIntElemMSLine: {
        TBus* bus = nullptr;
        // The section where the flow is measured stands for the whole line; the bus is required by
        // the call but not used.
        if (TTRLine* section = e->GetMeasuredMSLineSection(&bus)) list.push_back(section);
        break;
      }
      case KyIntElemInterface:
        if (!WalksNested()) break;
        if (const TInterface* nested = e->GetNestedInterface()) nested->GetBranches(list);
        break;
      default:
        break;
    }
  }
}

void TInterface::ScaleDCConverters(std::string_view kindText, double factor) {
  if (UpperTrim(kindText) != "DC" || !case_) return;
  TMTDCList& records = case_->MTDCRecords();
  // The modes must be saved before the loop below overwrites them, since the last step restores
  // from these copies.
  records.SaveModes();
  std::vector<TMTDCConverter*> converters;
  for (const auto& e : elements_) {
    if (e->GetElementType() != KyIntElemBranch) continue;
    const TTRLine* branch = e->GetBranch();
    if (!branch) continue;
    for (int r = 0; r < records.Count(); ++r) {
      TMultiTerminalDC* record = records.GetItem(r);
      // The from bus is tried first and the to bus only if it has no converter, so a branch brings
      // in at most one converter from each record.
      TMTDCConverter* converter = record->Converters().FindByACBus(branch->GetFromBus());
      if (!converter) converter = record->Converters().FindByACBus(branch->GetToBus());
      // A converter shared by several measured branches may be scaled only once; with a factor of
      // 1.1, two passes would give 1.21.
      if (converter && std::find(converters.begin(), converters.end(), converter) == converters.end())
        converters.push_back(converter);
    }
  }
  // All setpoints are changed before anything is solved, so the first solve of a record with two
  // affected converters already sees both new values.
  for (TMTDCConverter* converter : converters) {
    converter->GetRecord()->SetMode(1);
    converter->SetSetpoint(factor * converter->GetSetpoint(false));
  }
  for (TMTDCConverter* converter : converters) {
    TMultiTerminalDC* record = converter->GetRecord();
    record->Solve(true, false);
    // The saved mode goes back only after the solve, which has to run in the mode set above.
    record->SetMode(record->GetSavedMode());
  }
}

}  // namespace ky
