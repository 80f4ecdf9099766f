// TDeviceOwnerList, the owners of one generator or branch with their shares: each entry
// holds the owner's number, its percentage and the owner object once the device links it.
// The device shows the list as its owner fields (locations 0 to 3 are owners 1 to 4) and the
// owners weigh the device by its share in their totals.
//
// A device without a list (or with an empty one) belongs wholly to its bus's owner; the
// device decides what that means for it. The list owns its entries, not the owners.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ky {

class TOwnerObject;

struct TDeviceOwner {
  // Percent of the device; the list keeps the shares summing to 100 when it normalises.
  float Percent = 0;
  // 1 to 65535 when set through SetOwner; 0 marks an entry to be removed.
  std::int32_t Number = 0;
  // Null until the device links it.
  TOwnerObject* Owner = nullptr;

  double GetShare() const { return Percent / 100.0; }
};

class TDeviceOwnerList {
 public:
  TDeviceOwnerList() : one_{} {}
  // A list of that one entry (made without noting an ownership change).
  explicit TDeviceOwnerList(const TDeviceOwner& entry) : one_{entry}, size_(1) {}
  TDeviceOwnerList(const TDeviceOwnerList& other);
  TDeviceOwnerList& operator=(const TDeviceOwnerList& other);
  ~TDeviceOwnerList();

  int Count() const { return static_cast<int>(size_); }
  bool Empty() const { return size_ == 0; }
  // The entry at a 0-based index; null outside the list.
  TDeviceOwner* GetItem(int index);
  const TDeviceOwner* GetItem(int index) const;
  std::span<const TDeviceOwner> Entries() const { return {Data(), size_}; }

  // Inserts an entry at the 0-based position (appended for a position outside the list);
  // answers its index.
  int Add(TOwnerObject* owner, int position, float percent, std::int32_t number);
  // Removes the entry at the 0-based index; nothing outside the list.
  void Delete(int index);
  void Clear() {
    NoteOwnershipChanged();
    size_ = 0;
  }
  // Appends an entry of the same number and percent for every entry of the source; their
  // owners stay null (the device links them after copying).
  void AssignFrom(const TDeviceOwnerList& source);

  // Merges the entries of one owner number and removes the entries of number 0, then, when
  // asked, normalises.
  void MergeDuplicates(bool normalize);
  // Negative percentages become 0 and the percentages are scaled to a sum of 100 (shared
  // equally when they sum to 0).
  void NormalizePercents();
  // The fraction (percent / 100) of the entry whose owner is that object (the last one
  // when several are); 0 when none.
  double GetShareOf(const TOwnerObject* owner) const;
  // For a number from 0 to 65535: entry N (1-based) takes the number, the percentage and
  // the owner, or a new entry is appended when the list has fewer than N entries. Then,
  // when asked (whatever the number), the duplicates are merged without normalising.
  void SetOwner(TOwnerObject* owner, int position, bool merge, float percent,
                std::int32_t number);

  // The text the owner fields append to their captions at a location: " 1" to " 4" for
  // locations 0 to 3, empty otherwise; the highest location is always 3.
  static std::string GetOwnerFieldLocationText(int location, int& highestLocation);

  // A number that moves on whenever any element of the process may have changed whom it
  // belongs to: a share list written (every access that can write an entry counts), made or
  // freed, a bus's or load's owner number, an owner's element lists or the owners of a case.
  static std::uint64_t OwnershipStamp();
  static void NoteOwnershipChanged();

 private:
  TDeviceOwner* Data() { return capacity_ > 1 ? many_ : &one_; }
  const TDeviceOwner* Data() const { return capacity_ > 1 ? many_ : &one_; }
  // Room for one more entry at the index (the entries from it on move up one place).
  TDeviceOwner& OpenAt(std::uint32_t index);
  void EraseAt(std::uint32_t index);

  // Most devices have one owner: its entry is held in place, more in an array of their own
  // (of Capacity entries; one entry's room is the list itself).
  union {
    TDeviceOwner one_;
    TDeviceOwner* many_;
  };
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 1;
};

// A case being taken apart on this thread: while a scope of it is alive there, what its
// elements, share lists and owners give up leaves the ownership stamp where it stands. Whom
// an element belongs to lies in its own case only, so a case taken apart changes no other
// case's ownership, and a case read before the one it replaces is destroyed keeps the links
// its open made.
class TOwnershipTeardownScope {
 public:
  TOwnershipTeardownScope();
  ~TOwnershipTeardownScope();
  TOwnershipTeardownScope(const TOwnershipTeardownScope&) = delete;
  TOwnershipTeardownScope& operator=(const TOwnershipTeardownScope&) = delete;
};

// Target takes the source's entries with their linked owners (a copy within one case).
void CopyOwnerList(const TDeviceOwnerList& source, TDeviceOwnerList& target);

}  // namespace ky
