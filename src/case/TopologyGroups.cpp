#include "case/TopologyGroups.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/branches/TRLine.h"

namespace ky {

bool IsDeadEndNode(const TBus* bus) {
  if (!bus || !bus->Generators().empty() || !bus->Loads().empty() ||
      !bus->SwitchedShunts().empty())
    return false;
  const std::vector<TConnection>& connections = bus->Connections();
  if (connections.size() != 1 || connections.front().Kind != 0) return false;
  const auto* branch = dynamic_cast<const TTRLine*>(connections.front().Element);
  return branch && branch->IsOpen();
}

// ---------------------------------------------------------------------------------------
// Groups

TTopologyGroup::TTopologyGroup(TBus* firstBus) : primaryBus_(firstBus) {
  if (firstBus) buses_.push_back(firstBus);
}

TTopologyGroup::~TTopologyGroup() { BeforeDestruction(); }

const TKyDataObjectClass& TTopologyGroup::StaticClass() {
  static const TKyDataObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TTopologyGroup";
    spec.Parent = &TKyDataObject::StaticClass();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TTopologyGroup::Class() const { return StaticClass(); }

TBus* TTopologyGroup::ChoosePrimaryBus() const {
  TBus* result = nullptr;
  bool fixed = false;
  for (TBus* bus : buses_) {
    if (!fixed) {
      result = bus;
      fixed = AcceptsDeadEndPrimary() || !IsDeadEndNode(bus);
      continue;
    }
    if (bus->IsBetterPrimary(result)) result = bus;
  }
  return result;
}

bool TTopologyGroup::HasStatusChangedBranch() const {
  return std::any_of(internal_.begin(), internal_.end(),
                     [](const TTRLine* b) { return b->GetStatusChangedMark(); });
}

void TTopologyGroup::SortBusesByNumber() {
  std::stable_sort(buses_.begin(), buses_.end(),
                   [](const TBus* a, const TBus* b) { return a->GetBusNum() < b->GetBusNum(); });
}

const TKyDataObjectClass& TSubnet::StaticClass() {
  static const TKyDataObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TSubnet";
    spec.Parent = &TTopologyGroup::StaticClass();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TSubnet::Class() const { return StaticClass(); }

const TKyDataObjectClass& TSuperbus::StaticClass() {
  static const TKyDataObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TSuperbus";
    spec.Parent = &TTopologyGroup::StaticClass();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TSuperbus::Class() const { return StaticClass(); }

void TSuperbus::SetPrimaryBus(TBus* bus) {
  SetPrimaryBusOnly(bus);
  for (TBus* member : Buses()) member->SetRepresentativeBus(bus ? bus : member);
}

namespace {

// Keeps the bus's own reference to its group in step with the list.
void LinkBus(TBus* bus, TSubnet* group) { bus->SetSubnet(group); }
void LinkBus(TBus* bus, TSuperbus* group) { bus->SetSuperBus(group); }
void UnlinkBus(TBus* bus, const TSubnet* group) {
  if (bus->GetSubnet() == group) bus->SetSubnet(nullptr);
}
void UnlinkBus(TBus* bus, const TSuperbus* group) {
  if (bus->GetSuperBus() == group) bus->SetSuperBus(nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Lists

template <class TGroup>
void TTopologyGroupList<TGroup>::Remove(TGroup* group) {
  auto it = std::find_if(groups_.begin(), groups_.end(),
                         [group](const auto& g) { return g.get() == group; });
  if (it == groups_.end()) return;
  for (TBus* bus : group->Buses()) {
    auto at = groupOf_.find(bus);
    if (at != groupOf_.end() && at->second == group) groupOf_.erase(at);
    UnlinkBus(bus, group);
  }
  groups_.erase(it);
}

template <class TGroup>
void TTopologyGroupList<TGroup>::SortByPrimaryBus() {
  std::stable_sort(groups_.begin(), groups_.end(), [](const auto& a, const auto& b) {
    const std::int32_t na = a->GetPrimaryBus() ? a->GetPrimaryBus()->GetBusNum() : 0;
    const std::int32_t nb = b->GetPrimaryBus() ? b->GetPrimaryBus()->GetBusNum() : 0;
    return na < nb;
  });
}

template class TTopologyGroupList<TSubnet>;
template class TTopologyGroupList<TSuperbus>;

namespace {

// Whether the branch may join two nodes into one group.
bool MayJoin(const TTRLine* branch, bool skipContingencyElements, bool superbusMode) {
  if (!branch->GetConsolidateBranch() || branch->GetKeepExplicitMark()) return false;
  if (skipContingencyElements && branch->GetContingencyElementMark()) return false;
  if (superbusMode && !branch->IsClosed())
    return IsDeadEndNode(branch->GetFromBus()) || IsDeadEndNode(branch->GetToBus());
  return true;
}

// Adds to the group every node reached from Start over branches that may join them, depth
// first in connection-list order (an explicit stack keeps long chains off the call stack).
template <class TGroup>
void AddConnectedNodes(TBus* start, TGroup* group, std::unordered_map<const TBus*, TGroup*>& groupOf,
                       std::unordered_set<const TBus*>& visited, bool skipContingencyElements,
                       bool superbusMode) {
  std::vector<std::pair<TBus*, std::size_t>> stack;
  visited.insert(start);
  stack.emplace_back(start, 0);
  while (!stack.empty()) {
    auto& [bus, next] = stack.back();
    const std::vector<TConnection>& connections = bus->Connections();
    if (next >= connections.size()) {
      stack.pop_back();
      continue;
    }
    const TConnection& c = connections[next++];
    if (c.Kind != 0 || !c.FarBus || visited.count(c.FarBus)) continue;
    auto* branch = dynamic_cast<TTRLine*>(c.Element);
    if (!branch || !MayJoin(branch, skipContingencyElements, superbusMode)) continue;
    TBus* other = c.FarBus;
    group->AddBus(other);
    groupOf[other] = group;
    visited.insert(other);
    stack.emplace_back(other, 0);
  }
}

}  // namespace

void TSubnetList::Build(TPowerSystem& ownerCase, bool skipContingencyElements, bool rebuild) {
  std::unordered_set<const TBus*> visited;
  if (rebuild) {
    Clear();
    for (TBus* bus : ownerCase.Buses()) UnlinkBus(bus, bus->GetSubnet());
  } else {
    for (const auto& [bus, group] : groupOf_) visited.insert(bus);
  }
  for (TBus* bus : ownerCase.Buses()) {
    if (visited.count(bus)) continue;
    groups_.push_back(std::make_unique<TSubnet>(bus));
    TSubnet* group = groups_.back().get();
    groupOf_[bus] = group;
    AddConnectedNodes(bus, group, groupOf_, visited, skipContingencyElements, false);
    group->SetPrimaryBus(group->ChoosePrimaryBus());
    for (TBus* member : group->Buses()) LinkBus(member, group);
  }
  for (const auto& group : groups_) {
    group->InternalBranches().clear();
    group->BoundaryBranches().clear();
  }
  for (TTRLine* branch = ownerCase.FirstBranch(); branch; branch = branch->NextBranch()) {
    TSubnet* from = GroupOf(branch->GetFromBus());
    TSubnet* to = GroupOf(branch->GetToBus());
    if (!from || !to) continue;
    if (from->GetPrimaryBus() == to->GetPrimaryBus()) {
      from->InternalBranches().push_back(branch);
    } else {
      from->BoundaryBranches().push_back(branch);
      to->BoundaryBranches().push_back(branch);
    }
  }
  SortByPrimaryBus();
  for (const auto& group : groups_) group->SortBusesByNumber();
}

void TSuperbusList::Build(TPowerSystem& ownerCase, bool skipContingencyElements, bool rebuild,
                          bool markInternal) {
  std::unordered_set<const TBus*> visited;
  if (rebuild) {
    Clear();
    for (TBus* bus : ownerCase.Buses()) {
      bus->SetRepresentativeBus(bus);
      UnlinkBus(bus, bus->GetSuperBus());
    }
  } else {
    for (const auto& [bus, group] : groupOf_) visited.insert(bus);
  }
  std::unordered_set<const TSuperbus*> made;
  for (TBus* bus : ownerCase.Buses()) {
    if (visited.count(bus)) continue;
    groups_.push_back(std::make_unique<TSuperbus>(bus));
    TSuperbus* group = groups_.back().get();
    made.insert(group);
    groupOf_[bus] = group;
    if (!rebuild) group->SetIncrementalMark(1);
    AddConnectedNodes(bus, group, groupOf_, visited, skipContingencyElements, true);
    group->SetPrimaryBus(group->ChoosePrimaryBus());
    for (TBus* member : group->Buses()) LinkBus(member, group);
  }
  // The branches are filed with the superbuses made by this pass; superbuses kept from an
  // earlier pass keep their lists.
  for (TTRLine* branch = ownerCase.FirstBranch(); branch; branch = branch->NextBranch()) {
    TBus* fromBus = branch->GetFromBus();
    TBus* toBus = branch->GetToBus();
    TSuperbus* from = GroupOf(fromBus);
    TSuperbus* to = GroupOf(toBus);
    if (!from || !to || (!made.count(from) && !made.count(to))) continue;
    if (fromBus->GetRepresentativeBus() == toBus->GetRepresentativeBus()) {
      from->InternalBranches().push_back(branch);
      branch->SetInsideSuperbus(markInternal);
      if (markInternal) branch->SetConsolidationMark(KyConsolidationMarkRemoved);
    } else {
      branch->SetInsideSuperbus(false);
      if (made.count(from)) from->BoundaryBranches().push_back(branch);
      if (made.count(to)) to->BoundaryBranches().push_back(branch);
    }
  }
  SortByPrimaryBus();
  for (const auto& group : groups_)
    if (made.count(group.get())) group->SortBusesByNumber();
}

}  // namespace ky
