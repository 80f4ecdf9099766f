// The case's injection groups: the list in name order, look-ups, deletion, the circular
// check and relinking of all groups, and the bus injections of linear analyses.
#include <algorithm>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Subsystem.h"
#include "objects/KyObjectText.h"

namespace ky {

// Index is a zero-based position in the name-ordered list, so adding, deleting or sorting groups
// can make a kept index refer to another group. The case keeps ownership of the returned group.
TInjectionGroup* TPowerSystem::GetInjectionGroup(int index) const {
  if (index < 0 || index >= InjectionGroupCount()) return nullptr;
  return injectionGroups_[static_cast<std::size_t>(index)].get();
}

// Takes ownership and returns the new position, or -1 for null. The binary search needs the list
// already sorted by the UpperTrim key; adding another B to A, B, B, C gives 3.
int TPowerSystem::AddInjectionGroup(std::unique_ptr<TInjectionGroup> group) {
  if (!group) return -1;
  group->SetCase(this);
  // After the groups of an equal name.
  const std::string key = UpperTrim(group->GetName());
  const auto at = std::upper_bound(injectionGroups_.begin(), injectionGroups_.end(), key,
                                   [](const std::string& k, const auto& g) {
                                     return k < UpperTrim(g->GetName());
                                   });
  const auto inserted = injectionGroups_.insert(at, std::move(group));
  return static_cast<int>(inserted - injectionGroups_.begin());
}

// Scans from the front instead of using the name order, so a group is found even when the list is
// out of order. Of equal names the first is returned.
TInjectionGroup* TPowerSystem::FindInjectionGroupByName(std::string_view name) const {
  const std::string key = UpperTrim(name);
  for (const auto& group : injectionGroups_)
    if (UpperTrim(group->GetName()) == key) return group.get();
  return nullptr;
}

void TPowerSystem::MarkInjectionGroupLoads(const TInjectionGroup* source, const TInjectionGroup* sink) {
  if (!loadMarking_) return;
  // Clears every load first, so marks of an earlier source and sink don't linger; with both groups
  // null this leaves no load marked.
  for (TBus* bus : buses_)
    for (TBusLoad* load : bus->Loads()) load->SetTransferMark(0);
  const auto mark = [](const TInjectionGroup* group, std::uint8_t value) {
    if (!group) return;
    for (TPSElement* device : group->GetDevices(PointTypes({KyPointLoad})))
      if (auto* load = dynamic_cast<TBusLoad*>(device)) load->SetTransferMark(value);
  };
  mark(source, 1);
  // The sink goes last, so a load that is in both groups ends up with 2.
  mark(sink, 2);
}

void TPowerSystem::SortInjectionGroups() {
  std::stable_sort(injectionGroups_.begin(), injectionGroups_.end(),
                   [](const auto& a, const auto& b) {
                     return UpperTrim(a->GetName()) < UpperTrim(b->GetName());
                   });
}

// Returns true while some group still has unlinked points. The circular check comes after the loop
// because newly linked points can change which groups contain each other.
bool TPowerSystem::RelinkUnlinkedPartPoints(TKyObject* newObject) {
  for (auto it = injectionGroups_.rbegin(); it != injectionGroups_.rend(); ++it)
    (*it)->RelinkUnlinkedPoints(newObject);
  CheckInjectionGroups();
  return std::any_of(injectionGroups_.begin(), injectionGroups_.end(),
                     [](const auto& group) { return group->HasUnlinkedPoints(); });
}

void TPowerSystem::CollectRelatedInjectionGroups(const TInjectionGroup* group,
                                                 std::vector<TInjectionGroup*>* list) const {
  if (!list) return;
  // The circular test comes first, so ContainsGroup is not called on a circular group. Matches are
  // appended; what the list already held stays.
  for (const auto& g : injectionGroups_)
    if (g->IsCircular() || g.get() == group || g->ContainsGroup(group)) list->push_back(g.get());
}

// On success index is the position the group had, and the caller's pointer is dangling afterwards;
// otherwise index is -1 and nothing changes.
bool TPowerSystem::DeleteInjectionGroup(const TInjectionGroup* group, int& index) {
  const auto it = std::find_if(injectionGroups_.begin(), injectionGroups_.end(),
                               [group](const auto& g) { return g.get() == group; });
  if (!group || it == injectionGroups_.end()) {
    index = -1;
    return false;
  }
  RemoveInterfaceReferencesTo(group);
  // Must be computed before the erase, which invalidates the iterator.
  index = static_cast<int>(it - injectionGroups_.begin());
  // Out of the list first: the group's end removes the points naming it from the others,
  // whose circular check then walks the remaining groups only.
  std::unique_ptr<TInjectionGroup> owned = std::move(*it);
  injectionGroups_.erase(it);
  owned.reset();
  SetModified(true);
  return true;
}

// Each group leaves the list before it is destroyed at the end of the pass, so its destructor sees
// only the groups that remain.
void TPowerSystem::FreeInjectionGroups() {
  while (!injectionGroups_.empty()) {
    std::unique_ptr<TInjectionGroup> owned = std::move(injectionGroups_.back());
    injectionGroups_.pop_back();
  }
}

void TPowerSystem::CheckInjectionGroups() {
  for (const auto& group : injectionGroups_) group->CheckCircularReference();
}

void TPowerSystem::LogInjectionGroupProblems(std::vector<std::string>& messages) const {
  for (const auto& group : injectionGroups_) group->ReportProblems(messages);
}

void TPowerSystem::ValidateInjectionGroups(std::vector<std::string>& messages) {
  LogInjectionGroupProblems(messages);
  CheckInjectionGroups();
}

void TPowerSystem::RelinkInjectionGroupPoints(IKyLogSink* log) {
  for (const auto& group : injectionGroups_) group->RelinkGroupPoints(log);
  // Waits until all groups are relinked, since a check inside the loop would judge partly linked
  // groups.
  CheckInjectionGroups();
}

TSubsystem* TPowerSystem::FindSubsystemByName(std::string_view name) const {
  const std::string key = UpperTrim(name);
  for (const auto& group : injectionGroups_)
    if (TSubsystem* set = group->GetElementSet(); set && UpperTrim(set->GetName()) == key)
      return set;
  return nullptr;
}

int TPowerSystem::CountScalingSelectedGroups() const {
  return static_cast<int>(std::count_if(injectionGroups_.begin(), injectionGroups_.end(),
                                        [](const auto& g) { return g && g->GetScalingSelected(); }));
}

// Selected flags 0, 1, 1, 0, 1 become 0, 1, 0, 0, 0: the first in list order wins.
void TPowerSystem::KeepFirstScalingSelectedGroup() {
  bool first = true;
  for (const auto& group : injectionGroups_) {
    if (!group || !group->GetScalingSelected()) continue;
    if (!first) group->SetScalingSelected(false);
    first = false;
  }
}

std::vector<std::string> TPowerSystem::InjectionGroupNames(std::string_view name, int& selected) const {
  std::vector<std::string> names;
  selected = -1;
  const std::string key = UpperTrim(name);
  for (const auto& group : injectionGroups_) {
    if (!group) continue;
    // Counts positions in the returned names, which skip empty entries. With equal names the last
    // one is selected: B in A, B, B gives 2.
    if (UpperTrim(group->GetName()) == key) selected = static_cast<int>(names.size());
    names.push_back(group->GetName());
  }
  return names;
}

std::vector<double>& TPowerSystem::LinearInjections() {
  // Only grows: from 5 to 8 buses the old values stay and three zeros are added. The vector can be
  // longer than the bus list, and growth invalidates pointers to its elements.
  if (linearInjections_.size() < buses_.size()) linearInjections_.resize(buses_.size(), 0.0);
  return linearInjections_;
}

}  // namespace ky
