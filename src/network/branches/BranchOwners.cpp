/*
 * Reads and changes the owner shares of a branch, which come in three forms: none held, so that
 * the from bus's owner has it all; a single owner number kept by the branch itself; or a share
 * list. Queries test HasDefaultOwner first and only then look at the number or the list.
 * SetBranchOwner makes the list when needed and marks the case modified, and AddBranchOwner builds
 * on it. The owners' own device lists are a separate matter, brought in line by
 * UpdateOwnerMembership.
 */
#include "network/branches/BranchOwners.h"

#include <limits>
#include <span>
#include <utility>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/groups/DeviceOwnerList.h"
#include "network/groups/OwnerObject.h"
#include "network/branches/TRLine.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

std::int32_t FromOwnerNumber(const TTRLine& branch) {
  const TBus* bus = branch.GetFromBus();
  return bus ? bus->GetOwnerNum() : 0;
}

TOwnerObject* FromOwner(const TTRLine& branch) {
  const TBus* bus = branch.GetFromBus();
  return bus ? bus->GetOwner() : nullptr;
}

// The owner object of a number among the owners the branch can reach (its terminals'
// owners); null while the case has not resolved it.
TOwnerObject* ResolveOwner(const TTRLine& branch, std::int32_t number) {
  for (const TBus* bus : {branch.GetFromBus(), branch.GetToBus()}) {
    if (!bus) continue;
    TOwnerObject* owner = bus->GetOwner();
    if (owner && owner->GetNumber() == number) return owner;
  }
  return nullptr;
}

// The case is reached through the from bus, so a branch without one marks nothing.
void MarkOwnersChanged(const TTRLine& branch) {
  const TBus* bus = branch.GetFromBus();
  if (TPowerSystem* c = bus ? bus->GetCase() : nullptr) c->MarkCaseModified();
}

}  // namespace

// A sole number of 0 means that none is kept. Only the owner number of a single share is compared,
// not its percentage: with from bus owner 7, a list holding just 7 is the default, while 7 and 9
// together are not.
bool HasDefaultOwner(const TTRLine& branch) {
  if (const std::int16_t sole = branch.SoleOwnerNumber()) return sole == FromOwnerNumber(branch);
  const TDeviceOwnerList* list = branch.MadeOwnerList();
  if (!list || list->Empty()) return true;
  return list->Count() == 1 && list->GetItem(0)->Number == FromOwnerNumber(branch);
}

int GetOwnerCount(const TTRLine& branch) {
  // The list can be used without a null check because HasDefaultOwner has already answered true
  // for a missing one.
  return HasDefaultOwner(branch) || branch.SoleOwnerNumber() ? 1 : branch.MadeOwnerList()->Count();
}

int GetHeldShareCount(const TTRLine& branch) {
  if (branch.SoleOwnerNumber()) return 1;
  const TDeviceOwnerList* list = branch.MadeOwnerList();
  return list ? list->Count() : 0;
}

TDeviceOwner GetHeldShare(const TTRLine& branch, int index) {
  if (const std::int16_t sole = branch.SoleOwnerNumber()) return index == 0 ? TDeviceOwner{100.0F, sole, nullptr} : TDeviceOwner{};
  const TDeviceOwnerList* list = branch.MadeOwnerList();
  const TDeviceOwner* entry = list ? list->GetItem(index) : nullptr;
  return entry ? *entry : TDeviceOwner{};
}

TBranchOwnerShare GetBranchOwnerShare(const TTRLine& branch, int n) {
  TBranchOwnerShare share;
  if (HasDefaultOwner(branch)) {
    if (n == 1) {
      share.Number = FromOwnerNumber(branch);
      if (const TOwnerObject* owner = FromOwner(branch)) share.Name = owner->GetName();
    }
    return share;
  }
  // The list is used unchecked, so OwnerList must yield one whenever the branch does not follow
  // the default, also when its share was kept as a sole number.
  TDeviceOwnerList* list = branch.OwnerList();
  TDeviceOwner* entry = list->GetItem(n - 1);
  if (!entry) return share;
  // The owner found is stored in the entry, so this query writes to the share list although the
  // branch is const. GetBranchOwner resolves the same way without storing.
  if (!entry->Owner) entry->Owner = ResolveOwner(branch, entry->Number);
  share.Found = true;
  share.Percent = entry->Percent;
  share.Number = entry->Number;
  if (entry->Owner) share.Name = entry->Owner->GetName();
  return share;
}

TOwnerObject* GetBranchOwner(const TTRLine& branch, int n) {
  if (HasDefaultOwner(branch)) return n <= 1 ? FromOwner(branch) : nullptr;
  const TDeviceOwner entry = GetHeldShare(branch, n - 1);
  if (entry.Number == 0) return nullptr;
  return entry.Owner ? entry.Owner : ResolveOwner(branch, entry.Number);
}

std::int32_t GetBranchOwnerNumber(const TTRLine& branch, int n) {
  if (HasDefaultOwner(branch)) return n == 1 ? FromOwnerNumber(branch) : 0;
  return GetHeldShare(branch, n - 1).Number;
}

float GetBranchOwnerPercent(const TTRLine& branch, int n) {
  if (HasDefaultOwner(branch)) return n == 1 ? 100.0F : 0.0F;
  return GetHeldShare(branch, n - 1).Percent;
}

double GetBranchOwnerFraction(const TTRLine& branch, const TOwnerObject* owner) {
  if (HasDefaultOwner(branch)) return owner && owner == FromOwner(branch) ? 1.0 : 0.0;
  // The sole share kept as a number has no owner object linked.
  if (branch.SoleOwnerNumber()) return 0.0;
  return branch.MadeOwnerList()->GetShareOf(owner);
}

bool SetBranchOwner(TTRLine& branch, int n, std::int32_t number) {
  // Tested before EnsureOwnerList, so a refused number leaves the branch as it was, without a new
  // list.
  if (number > std::numeric_limits<std::int16_t>::max()) return false;
  TDeviceOwnerList& list = branch.EnsureOwnerList();
  if (number <= 0) {
    if (list.GetItem(n - 1)) {
      list.Delete(n - 1);
      // The deletion may leave just the from bus's owner, which is the default again and needs no
      // list.
      DropDefaultOwnerList(branch);
    }
    MarkOwnersChanged(branch);
    return true;
  }
  TOwnerObject* owner = ResolveOwner(branch, number);
  const auto number16 = static_cast<std::int16_t>(number);
  // Any n past the end appends directly after the last share: n = 7 on a list of two makes share
  // 3.
  if (n <= 0) n = list.Count() + 1;
  if (n > list.Count()) {
    if (n == 1) {
      list.Add(owner, -1, 100, number16);
    } else {
      // Adding a second share to an empty list first writes down the default owner, who would
      // otherwise lose the branch. With from bus owner 5, setting share 2 to owner 9 gives 5 at
      // 100 % and 9 at 0 %.
      const std::int32_t fromNumber = FromOwnerNumber(branch);
      if (list.Empty() && fromNumber > 0 && fromNumber <= std::numeric_limits<std::int16_t>::max())
        list.Add(FromOwner(branch), -1, 100, static_cast<std::int16_t>(fromNumber));
      list.Add(owner, -1, 0, number16);
    }
  } else {
    TDeviceOwner* entry = list.GetItem(n - 1);
    // A change of owner keeps the percentage of the share, and the linked object must change along
    // with the number.
    if (entry->Number != number16) {
      entry->Number = number16;
      entry->Owner = owner;
    }
  }
  MarkOwnersChanged(branch);
  return true;
}

void AddBranchOwners(TTRLine& branch, std::span<const std::pair<std::int32_t, float>> shares, bool normalize) {
  if (branch.MadeOwnerList() || branch.SoleOwnerNumber()) {
    for (const auto& [number, percent] : shares) AddBranchOwner(branch, number, percent);
    if (!shares.empty() && normalize) MergeDuplicateOwners(branch, true);
    return;
  }
  // A branch holding no shares takes the list made apart, so that one whole share makes none.
  TDeviceOwnerList list;
  // Numbers outside 1 to 32767 are skipped, the same ones that AddBranchOwner refuses.
  for (const auto& [number, percent] : shares)
    if (number > 0 && number <= std::numeric_limits<std::int16_t>::max())
      list.Add(ResolveOwner(branch, number), -1, percent, number);
  if (list.Empty()) return;
  if (normalize) list.MergeDuplicates(true);
  branch.TakeOwnerList(list);
  MarkOwnersChanged(branch);
}

bool AddBranchOwner(TTRLine& branch, std::int32_t number, float percent) {
  if (number <= 0 || !SetBranchOwner(branch, 0, number)) return false;
  if (TDeviceOwnerList* list = branch.OwnerList()) {
    // Appending puts the new share last, so the last entry is the one to receive the percentage,
    // in place of the 100 or 0 that SetBranchOwner gave it.
    if (TDeviceOwner* entry = list->GetItem(list->Count() - 1)) entry->Percent = percent;
  }
  return true;
}

void SetBranchOwnerName(TTRLine& branch, int n, std::string_view name) {
  const std::string trimmed = TrimCopy(name);
  if (trimmed.empty()) return;
  // This renames the owner object itself, not just the share, so everything else that refers to
  // that owner shows the new name.
  if (TOwnerObject* owner = GetBranchOwner(branch, n)) owner->SetName(trimmed);
}

void SetBranchOwnerPercent(TTRLine& branch, int n, float percent) {
  if (TDeviceOwnerList* list = branch.OwnerList()) {
    if (TDeviceOwner* entry = list->GetItem(n - 1)) entry->Percent = percent;
  }
  // The first pass takes the branch off its owners' lists, and the second puts it back only for
  // shares above 0 %, so a share set to 0 drops out.
  UpdateOwnerMembership(branch, false);
  UpdateOwnerMembership(branch, true);
}

void DropDefaultOwnerList(TTRLine& branch) {
  if (const std::int16_t sole = branch.SoleOwnerNumber()) {
    if (sole == FromOwnerNumber(branch)) branch.ClearOwnerList();
    return;
  }
  TDeviceOwnerList* list = branch.OwnerList();
  if (!list || list->Count() != 1) return;
  const std::int32_t number = list->GetItem(0)->Number;
  // A single share with number 0 names no owner, so it is cleared as well.
  if (number == FromOwnerNumber(branch) || number == 0) list->Clear();
}

void MergeDuplicateOwners(TTRLine& branch, bool normalize) {
  // One whole share merges and normalises to itself.
  if (branch.SoleOwnerNumber()) {
    TDeviceOwnerList::NoteOwnershipChanged();
    return;
  }
  if (TDeviceOwnerList* list = branch.OwnerList()) list->MergeDuplicates(normalize);
}

// Works from the shares as they are at the time of the call. To move a branch between owners, call
// it with add false before the shares change and with add true afterwards, or the old owner keeps
// the branch.
void UpdateOwnerMembership(TTRLine& branch, bool add) {
  if (HasDefaultOwner(branch)) {
    if (TOwnerObject* owner = FromOwner(branch)) {
      if (add)
        owner->AddDevice(&branch);
      else
        owner->RemoveDevice(&branch);
    }
    return;
  }
  TDeviceOwnerList* list = branch.OwnerList();
  for (int i = 0; i < list->Count(); ++i) {
    TDeviceOwner* entry = list->GetItem(i);
    // An owner that is neither linked nor found at a terminal bus is skipped, so its device list
    // stays unchanged.
    TOwnerObject* owner = entry->Owner ? entry->Owner : ResolveOwner(branch, entry->Number);
    if (!owner) continue;
    // Adding with a share of 0 % or less removes the branch instead: shares of 100 and 0 leave it
    // with the first owner only.
    if (add && entry->Percent > 0)
      owner->AddDevice(&branch);
    else
      owner->RemoveDevice(&branch);
  }
}

}  // namespace ky
