/*
 * Stores the owner shares of a device and moves a process-wide stamp when they are edited. Entries
 * are inserted through OpenAt and taken out through EraseAt, and both work on Data(), which is the
 * in-place entry while capacity_ is 1 and the heap array after that. The editing calls raise the
 * stamp before they check their arguments, so it can move although nothing changed. SetOwner is
 * built from Add, GetItem and MergeDuplicates, which leaves one entry per owner number.
 */
#include "network/groups/DeviceOwnerList.h"

#include <algorithm>
#include <atomic>

namespace ky {

namespace {

constexpr int kFieldLocations = 4;
constexpr std::int32_t kHighestOwnerNumber = 65535;

// Relaxed order suffices for a counter that is compared for change; it does not make list entries
// written by another thread visible.
std::atomic<std::uint64_t> kyOwnershipStamp{0};
// How many cases the calling thread is taking apart (TOwnershipTeardownScope).
thread_local int tCasesGoingAway = 0;

}  // namespace

std::uint64_t TDeviceOwnerList::OwnershipStamp() { return kyOwnershipStamp.load(std::memory_order_relaxed); }

// The teardown count belongs to the calling thread, so edits made on other threads still move the
// stamp.
void TDeviceOwnerList::NoteOwnershipChanged() {
  if (tCasesGoingAway == 0) kyOwnershipStamp.fetch_add(1, std::memory_order_relaxed);
}

// A count rather than a flag lets scopes nest: when an inner one ends, the outer one still holds
// the stamp.
TOwnershipTeardownScope::TOwnershipTeardownScope() { ++tCasesGoingAway; }

TOwnershipTeardownScope::~TOwnershipTeardownScope() { --tCasesGoingAway; }

// Starts from the in-place entry with size 0 and capacity 1, so copying three entries grows the
// room from 1 to 2 to 4.
TDeviceOwnerList::TDeviceOwnerList(const TDeviceOwnerList& other) : one_{} {
  for (const TDeviceOwner& entry : other.Entries()) OpenAt(size_) = entry;
}

TDeviceOwnerList& TDeviceOwnerList::operator=(const TDeviceOwnerList& other) {
  // Without this test, setting size_ to 0 would empty the very list about to be read.
  if (&other == this) return *this;
  size_ = 0;
  for (const TDeviceOwner& entry : other.Entries()) OpenAt(size_) = entry;
  return *this;
}

TDeviceOwnerList::~TDeviceOwnerList() {
  if (capacity_ > 1) delete[] many_;
}

TDeviceOwner& TDeviceOwnerList::OpenAt(std::uint32_t index) {
  if (size_ == capacity_) {
    const std::uint32_t capacity = capacity_ * 2;
    auto* grown = new TDeviceOwner[capacity];
    // The copy must come before many_ is written: the two union members share storage, so the
    // pointer would overwrite the single in-place entry. Data() also depends on capacity_, which
    // therefore changes last.
    std::copy(Data(), Data() + size_, grown);
    if (capacity_ > 1) delete[] many_;
    many_ = grown;
    capacity_ = capacity;
  }
  TDeviceOwner* data = Data();
  // Source and destination overlap, so the move runs from the back. The opened slot still holds an
  // old value that the caller overwrites.
  std::copy_backward(data + index, data + size_, data + size_ + 1);
  ++size_;
  return data[index];
}

void TDeviceOwnerList::EraseAt(std::uint32_t index) {
  TDeviceOwner* data = Data();
  std::copy(data + index + 1, data + size_, data + index);
  --size_;
}

// The pointer allows writing, so merely asking for it counts as a change; readers should use the
// const overload. An insertion that grows the array invalidates it.
TDeviceOwner* TDeviceOwnerList::GetItem(int index) {
  NoteOwnershipChanged();
  if (index < 0 || index >= Count()) return nullptr;
  return Data() + index;
}

const TDeviceOwner* TDeviceOwnerList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Data() + index;
}

int TDeviceOwnerList::Add(TOwnerObject* owner, int position, float percent,
                          std::int32_t number) {
  NoteOwnershipChanged();
  const TDeviceOwner entry{percent, number, owner};
  if (position < 0 || position >= Count()) {
    OpenAt(size_) = entry;
    return Count() - 1;
  }
  OpenAt(static_cast<std::uint32_t>(position)) = entry;
  return position;
}

void TDeviceOwnerList::Delete(int index) {
  NoteOwnershipChanged();
  if (index < 0 || index >= Count()) return;
  EraseAt(static_cast<std::uint32_t>(index));
}

void TDeviceOwnerList::AssignFrom(const TDeviceOwnerList& source) {
  NoteOwnershipChanged();
  // Appending a list to itself could reallocate the array under the span being read.
  if (&source == this) return;
  for (const TDeviceOwner& entry : source.Entries()) OpenAt(size_) = TDeviceOwner{entry.Percent, entry.Number, nullptr};
}

void TDeviceOwnerList::MergeDuplicates(bool normalize) {
  NoteOwnershipChanged();
  const int count = Count();
  // Duplicates are set to number 0 here and deleted afterwards, so indexes and references hold
  // throughout the loops. With 7: 60 %, 7: 30 % and 9: 40 % the sum is 130, so owner 7 gets 100 -
  // 40 = 60 rather than 90.
  for (int i = 0; i < count; ++i) {
    TDeviceOwner& a = Data()[i];
    for (int j = i + 1; j < count; ++j) {
      TDeviceOwner& b = Data()[j];
      if (a.Number != b.Number) continue;
      // With more than 100 % in all, the merged entry takes what the others leave.
      float sum = 0;
      for (const TDeviceOwner& e : Entries()) sum += e.Percent;
      if (sum > 100.0F) {
        float others = 0;
        for (int k = 0; k < count; ++k)
          if (k != i && k != j) others += Data()[k].Percent;
        a.Percent = 100.0F - others;
      } else {
        a.Percent += b.Percent;
      }
      b.Number = 0;
      b.Percent = 0;
    }
  }
  for (int i = count - 1; i >= 0; --i)
    if (Data()[i].Number == 0) Delete(i);
  if (normalize) NormalizePercents();
}

void TDeviceOwnerList::NormalizePercents() {
  NoteOwnershipChanged();
  if (Empty()) return;
  const std::span<TDeviceOwner> entries(Data(), size_);
  float sum = 0;
  for (TDeviceOwner& e : entries) {
    if (e.Percent < 0) e.Percent = 0;
    sum += e.Percent;
  }
  if (sum == 100.0F) return;
  // Shares of 50 and 30 become 62.5 and 37.5.
  for (TDeviceOwner& e : entries)
    e.Percent = sum != 0 ? e.Percent * 100.0F / sum : 100.0F / static_cast<float>(Count());
}

double TDeviceOwnerList::GetShareOf(const TOwnerObject* owner) const {
  // Entries not yet linked have a null owner, and a null argument would match them.
  if (!owner) return 0;
  for (std::uint32_t k = size_; k > 0; --k)
    if (Data()[k - 1].Owner == owner) return Data()[k - 1].GetShare();
  return 0.0;
}

void TDeviceOwnerList::SetOwner(TOwnerObject* owner, int position, bool merge, float percent,
                                std::int32_t number) {
  NoteOwnershipChanged();
  if (number >= 0 && number <= kHighestOwnerNumber) {
    // Position 3 in a list of one entry appends as the second, and position 0 appends too. Number
    // 0 combined with merge removes the entry again below.
    TDeviceOwner* entry = Count() < position ? nullptr : GetItem(position - 1);
    if (!entry) entry = GetItem(Add(owner, -1, percent, number));
    entry->Number = number;
    entry->Percent = percent;
    entry->Owner = owner;
  }
  if (merge) MergeDuplicates(false);
}

std::string TDeviceOwnerList::GetOwnerFieldLocationText(int location, int& highestLocation) {
  highestLocation = kFieldLocations - 1;
  if (location < 0 || location >= kFieldLocations) return {};
  return std::string{' ', static_cast<char>('1' + location)};
}

void CopyOwnerList(const TDeviceOwnerList& source, TDeviceOwnerList& target) {
  if (&source == &target) return;
  target.Clear();
  target.AssignFrom(source);
  // The clear before the append makes the indexes of both lists agree, which this loop relies on.
  for (int i = 0; i < source.Count(); ++i) target.GetItem(i)->Owner = source.GetItem(i)->Owner;
}

}  // namespace ky
