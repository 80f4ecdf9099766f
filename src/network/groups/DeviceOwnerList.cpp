#include "network/groups/DeviceOwnerList.h"

#include <algorithm>
#include <atomic>

namespace ky {

namespace {

constexpr int kFieldLocations = 4;
constexpr std::int32_t kHighestOwnerNumber = 65535;

std::atomic<std::uint64_t> kyOwnershipStamp{0};
// How many cases the calling thread is taking apart (TOwnershipTeardownScope).
thread_local int tCasesGoingAway = 0;

}  // namespace

std::uint64_t TDeviceOwnerList::OwnershipStamp() { return kyOwnershipStamp.load(std::memory_order_relaxed); }

void TDeviceOwnerList::NoteOwnershipChanged() {
  if (tCasesGoingAway == 0) kyOwnershipStamp.fetch_add(1, std::memory_order_relaxed);
}

TOwnershipTeardownScope::TOwnershipTeardownScope() { ++tCasesGoingAway; }

TOwnershipTeardownScope::~TOwnershipTeardownScope() { --tCasesGoingAway; }

TDeviceOwner* TDeviceOwnerList::GetItem(int index) {
  NoteOwnershipChanged();
  if (index < 0 || index >= Count()) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}

const TDeviceOwner* TDeviceOwnerList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}

int TDeviceOwnerList::Add(TOwnerObject* owner, int position, float percent,
                          std::int32_t number) {
  NoteOwnershipChanged();
  const TDeviceOwner entry{percent, number, owner};
  if (position < 0 || position >= Count()) {
    entries_.push_back(entry);
    return Count() - 1;
  }
  entries_.insert(entries_.begin() + position, entry);
  return position;
}

void TDeviceOwnerList::Delete(int index) {
  NoteOwnershipChanged();
  if (index < 0 || index >= Count()) return;
  entries_.erase(entries_.begin() + index);
}

void TDeviceOwnerList::AssignFrom(const TDeviceOwnerList& source) {
  NoteOwnershipChanged();
  if (&source == this) return;
  for (const TDeviceOwner& entry : source.entries_)
    entries_.push_back(TDeviceOwner{entry.Percent, entry.Number, nullptr});
}

void TDeviceOwnerList::MergeDuplicates(bool normalize) {
  NoteOwnershipChanged();
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    TDeviceOwner& a = entries_[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < count; ++j) {
      TDeviceOwner& b = entries_[static_cast<std::size_t>(j)];
      if (a.Number != b.Number) continue;
      // With more than 100 % in all, the merged entry takes what the others leave.
      float sum = 0;
      for (const TDeviceOwner& e : entries_) sum += e.Percent;
      if (sum > 100.0F) {
        float others = 0;
        for (int k = 0; k < count; ++k)
          if (k != i && k != j) others += entries_[static_cast<std::size_t>(k)].Percent;
        a.Percent = 100.0F - others;
      } else {
        a.Percent += b.Percent;
      }
      b.Number = 0;
      b.Percent = 0;
    }
  }
  for (int i = count - 1; i >= 0; --i)
    if (entries_[static_cast<std::size_t>(i)].Number == 0) Delete(i);
  if (normalize) NormalizePercents();
}

void TDeviceOwnerList::NormalizePercents() {
  NoteOwnershipChanged();
  if (entries_.empty()) return;
  float sum = 0;
  for (TDeviceOwner& e : entries_) {
    if (e.Percent < 0) e.Percent = 0;
    sum += e.Percent;
  }
  if (sum == 100.0F) return;
  for (TDeviceOwner& e : entries_)
    e.Percent = sum != 0 ? e.Percent * 100.0F / sum : 100.0F / static_cast<float>(Count());
}

double TDeviceOwnerList::GetShareOf(const TOwnerObject* owner) const {
  if (!owner) return 0;
  const auto it = std::find_if(entries_.rbegin(), entries_.rend(),
                               [owner](const TDeviceOwner& e) { return e.Owner == owner; });
  return it == entries_.rend() ? 0.0 : it->GetShare();
}

void TDeviceOwnerList::SetOwner(TOwnerObject* owner, int position, bool merge, float percent,
                                std::int32_t number) {
  NoteOwnershipChanged();
  if (number >= 0 && number <= kHighestOwnerNumber) {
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
  for (int i = 0; i < source.Count(); ++i) target.GetItem(i)->Owner = source.GetItem(i)->Owner;
}

}  // namespace ky
