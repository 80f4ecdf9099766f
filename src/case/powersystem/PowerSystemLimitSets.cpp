// The case's limit sets: the list that buses, branches and interfaces refer to by their
// limit-group numbers, its look-ups, and the deletion of a set with the renumbering of every
// reference.
#include <algorithm>
#include <cstdlib>

#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

// The limit-group number that replaces Group when the set of group Deleted goes: -1 for
// the deleted group itself, one step toward 0 for later groups, unchanged otherwise.
std::int16_t RenumberedGroup(std::int16_t group, int deleted) {
  // With group 3 deleted, 5 becomes 4, -5 becomes -4, 2 stays 2, and both 3 and -3 become -1. The
  // result -1 refers to the first set, which DeleteLimitSet refuses to delete, so the reference
  // stays valid.
  const int magnitude = std::abs(static_cast<int>(group));
  if (magnitude == deleted) return -1;
  if (magnitude > deleted) return static_cast<std::int16_t>(group > 0 ? group - 1 : group + 1);
  return group;
}

// Every AC branch the case holds, those that topology consolidation took out included.
template <class F>
void ForEachBranchOfCase(const TPowerSystem& ps, F f) {
  // Removed branches carry group numbers as well; skipping them in a renumbering would leave them
  // pointing at the wrong set.
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) f(*b);
  for (int list = 1; list <= 2; ++list)
    for (TTRLine* b = ps.FirstRemovedBranch(list); b; b = b->NextBranch()) f(*b);
}

// Every bus the case holds, those that topology consolidation took out included.
template <class F>
void ForEachBusOfCase(const TPowerSystem& ps, F f) {
  for (TBus* bus : ps.Buses()) f(*bus);
  for (TBus* bus : ps.RemovedBuses()) f(*bus);
}

}  // namespace

TLimitSet* TPowerSystem::GetLimitSetByIndex(int index) const {
  // The sign is dropped, so the -1 of a failed name search would yield the second set. Callers
  // have to test for it first.
  const int position = std::abs(index);
  if (position >= LimitSetCount()) return nullptr;
  return limitSets_[static_cast<std::size_t>(position)].get();
}

TLimitSet* TPowerSystem::GetLimitSet(int group) const {
  // Groups count from 1 and may be negative: 3 and -3 both give the set at position 2, while 0
  // means no set.
  if (group == 0) return nullptr;
  return GetLimitSetByIndex(std::abs(group) - 1);
}

std::string TPowerSystem::GetLimitSetName(int group) const {
  const TLimitSet* set = GetLimitSet(group);
  return set ? set->GetName() : std::string();
}

int TPowerSystem::FindLimitSetIndexByName(std::string_view name) const {
  const std::string key = UpperTrim(name);
  // Searching from the end makes the latest set win when two names are equal.
  for (int i = LimitSetCount() - 1; i >= 0; --i)
    if (UpperTrim(limitSets_[static_cast<std::size_t>(i)]->GetName()) == key) return i;
  return -1;
}

TLimitSet* TPowerSystem::FindLimitSetByName(std::string_view name) const {
  const int index = FindLimitSetIndexByName(name);
  return index < 0 ? nullptr : GetLimitSetByIndex(index);
}

int TPowerSystem::LimitGroupFromName(std::string_view name, int current) const {
  const int index = FindLimitSetIndexByName(name);
  // An unknown name keeps the current group. Otherwise the sign of the current group carries over:
  // a set at position 2 gives -3 when current is -1, and 3 when current is 0 or more.
  if (index < 0) return current;
  return current < 0 ? -(index + 1) : index + 1;
}

int TPowerSystem::NextLimitGroup(int group) const {
  // Steps through the groups in a circle and keeps the sign: with three sets, 2 gives 3, 3 gives 1
  // and -3 gives -1.
  int next = std::abs(group) + 1;
  if (next > LimitSetCount()) next = 1;
  return group < 0 ? -next : next;
}

// Zero has no sign to flip, so it becomes group 1.
int TPowerSystem::NegateLimitGroup(int group) { return group == 0 ? 1 : -group; }

TLimitSet* TPowerSystem::AddOrUpdateLimitSet(std::string_view name,
                                             const TLimitSetValues& values) {
  // An existing set is changed in place and enabled again; its position and number stay, so
  // references to it remain valid.
  if (TLimitSet* set = FindLimitSetByName(name)) {
    set->SetValues(values);
    set->SetDisabled(false);
    return set;
  }
  return AppendLimitSet(std::make_unique<TLimitSet>(0, this, name, values));
}

TLimitSet* TPowerSystem::AddDefaultLimitSet(std::string_view name) {
  // An existing set of this name has its values overwritten with the defaults.
  return AddOrUpdateLimitSet(name, TLimitSetValues{});
}

TLimitSet* TPowerSystem::AppendLimitSet(std::unique_ptr<TLimitSet> set) {
  if (!set) return nullptr;
  set->SetCase(this);
  limitSets_.push_back(std::move(set));
  // Numbering follows the push so that the count includes the new set, giving position + 1. Names
  // are not checked for duplicates here.
  limitSets_.back()->SetNumber(LimitSetCount());
  return limitSets_.back().get();
}

bool TPowerSystem::DeleteLimitSet(TLimitSet* set) {
  const auto it = std::find_if(limitSets_.begin(), limitSets_.end(),
                               [set](const auto& s) { return s.get() == set; });
  // Null, a set not in the list and the first set are refused before anything changes. The first
  // set must remain because users of a deleted group are moved to it.
  if (!set || it == limitSets_.end() || it == limitSets_.begin()) return false;
  const int deleted = static_cast<int>(it - limitSets_.begin()) + 1;
  ForEachBusOfCase(*this, [deleted](TBus& bus) {
    bus.SetLimitGroup(RenumberedGroup(bus.GetLimitGroup(), deleted));
  });
  ForEachBranchOfCase(*this, [deleted](TTRLine& branch) {
    branch.SetLimitGroup(RenumberedGroup(branch.GetLimitGroup(), deleted));
  });
  for (const auto& i : Interfaces()) i->SetLimitGroup(RenumberedGroup(i->GetLimitGroup(), deleted));
  for (const auto& n : Nomograms()) n->SetLimitGroup(RenumberedGroup(n->GetLimitGroup(), deleted));
  // Erasing destroys the set, so the caller's pointer is invalid from here on.
  limitSets_.erase(it);
  // Each set keeps its number equal to its position + 1.
  for (int i = deleted - 1; i < LimitSetCount(); ++i)
    limitSets_[static_cast<std::size_t>(i)]->SetNumber(i + 1);
  SetLimitSettingsChanged(true);
  SetModified(true);
  return true;
}

TPowerSystem::TLimitGroupUsers TPowerSystem::CountLimitGroupUsers(int group) const {
  TLimitGroupUsers users;
  ForEachBusOfCase(*this, [&](TBus& bus) {
    // The sign of the user's group is ignored but that of the argument is not: a negative group
    // matches nothing.
    if (std::abs(static_cast<int>(bus.GetLimitGroup())) == group) ++users.Buses;
  });
  ForEachBranchOfCase(*this, [&](TTRLine& branch) {
    if (std::abs(static_cast<int>(branch.GetLimitGroup())) == group) ++users.Branches;
  });
  for (const auto& i : Interfaces())
    if (std::abs(static_cast<int>(i->GetLimitGroup())) == group) ++users.Interfaces;
  return users;
}

std::vector<std::string> TPowerSystem::GetLimitSetNames() const {
  std::vector<std::string> names;
  names.reserve(limitSets_.size());
  // Names keep the list order, so the name at index i belongs to group i + 1.
  for (const auto& set : limitSets_) names.push_back(set->GetName());
  return names;
}

// Group numbers held by buses and branches are not touched; their look-ups give null until sets
// are added again.
void TPowerSystem::FreeLimitSets() { limitSets_.clear(); }

}  // namespace ky
