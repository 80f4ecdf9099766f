/*
 * Keeps the factors as an owned list read by position, where a position outside the list gives
 * null or 0 instead of failing.
 */
#include "network/branches/LODFData.h"

namespace ky {

void TLODFData::ClearEntries() {
  while (!entries_.empty()) entries_.pop_back();
}

// A null entry takes no position, so whatever is added next moves up by one against the monitored
// list.
void TLODFData::AddEntry(std::unique_ptr<TLODFLineObject> entry) {
  if (entry) entries_.push_back(std::move(entry));
}

void TLODFData::AddEntry(TKyObject* monitoredBranch, float value) {
  entries_.push_back(std::make_unique<TLODFLineObject>(monitoredBranch, value));
}

const TLODFLineObject* TLODFData::GetEntry(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return entries_[static_cast<std::size_t>(index)].get();
}

// A stored factor of 0 and a position outside the list look the same here; compare with Count to
// tell them apart.
float TLODFData::GetValue(int index) const {
  const TLODFLineObject* entry = GetEntry(index);
  return entry ? entry->LODFValue : 0.0F;
}

}  // namespace ky
