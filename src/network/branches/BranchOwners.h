// The owner shares of an AC branch: which owners hold which percentage of it, kept in the
// branch's TDeviceOwnerList (TTRLine::OwnerList). A branch without shares, with an empty
// list or with exactly one share whose owner number is the from bus's owner number is owned
// wholly by the from bus's owner (the default owner). Share numbers are 1-based.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "network/groups/DeviceOwnerList.h"

namespace ky {

class TOwnerObject;
class TTRLine;

// One share as GetBranchOwnerShare answers it.
struct TBranchOwnerShare {
  // False for the default owner or a missing share; the rest then holds 100 %, no name and
  // number 0, except the default owner's share 1: the from bus's owner number and name.
  bool Found = false;
  float Percent = 100;
  std::string Name;
  std::int32_t Number = 0;
};

bool HasDefaultOwner(const TTRLine& branch);
int GetOwnerCount(const TTRLine& branch);
// The shares the branch holds itself (none when it follows its from bus's owner), by 0-based
// index, without making a list; a share outside them is all zero.
int GetHeldShareCount(const TTRLine& branch);
TDeviceOwner GetHeldShare(const TTRLine& branch, int index);
TBranchOwnerShare GetBranchOwnerShare(const TTRLine& branch, int n);
// The owner object of share n (the from bus's owner for the default owner and n <= 1).
TOwnerObject* GetBranchOwner(const TTRLine& branch, int n);
std::int32_t GetBranchOwnerNumber(const TTRLine& branch, int n);
float GetBranchOwnerPercent(const TTRLine& branch, int n);
// Default owner: 1 for the from bus's owner, else 0; otherwise the list's fraction.
double GetBranchOwnerFraction(const TTRLine& branch, const TOwnerObject* owner);

// Sets share n (0 appends) to the owner of the number; a number <= 0 deletes share n. False
// for a number beyond the share's 16 bits (nothing changes).
bool SetBranchOwner(TTRLine& branch, int n, std::int32_t number);
bool AddBranchOwner(TTRLine& branch, std::int32_t number, float percent);
// A reader's shares (owner number, percent) added as AddBranchOwner adds each, then merged and
// normalised when asked.
void AddBranchOwners(TTRLine& branch, std::span<const std::pair<std::int32_t, float>> shares, bool normalize);
// A name blank after trimming is ignored.
void SetBranchOwnerName(TTRLine& branch, int n, std::string_view name);
void SetBranchOwnerPercent(TTRLine& branch, int n, float percent);
// With exactly one share naming the from bus's owner (or number 0): empties the list.
void DropDefaultOwnerList(TTRLine& branch);
// The share list's merge of shares of one owner number (TDeviceOwnerList::MergeDuplicates).
void MergeDuplicateOwners(TTRLine& branch, bool normalize);
// Adds the branch to (or removes it from) its owners' element lists.
void UpdateOwnerMembership(TTRLine& branch, bool add);

}  // namespace ky
