// The must-include list of the security-constrained OPF.

#include "analysis/opf/OPFMustInclude.h"

#include <algorithm>

#include "analysis/opf/OPFContingency.h"
#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"

namespace ky {

namespace {

// The name no contingency carries: nothing was asked since the list was made or cleared.
constexpr const char* kNoName = "EMPTY456382323azxx";
// No list holds more entries than this (a damaged count is refused).
constexpr std::int32_t kMaxEntries = 10'000'000;

// A missing terminal counts as bus number 0 both when an entry is built and when a branch is
// matched, so the two sides agree.
int OPFMustIncludeBusNumber(const TBus* bus) { return bus ? bus->GetBusNum() : 0; }

}  // namespace

// The key is looked up in ps on each call; an entry holds no pointer into a case, so it can be
// resolved in a case other than the one it was built from.
TKyObject* TSCOPFMustInclude::FindElement(TPowerSystem& ps) const {
  if (Category <= 1) {
    TTRLine* branch = ps.FindBranch(Key1, Key2, TrimBlankView(KeyText));
    // If the stored order finds nothing, the ends are swapped: an entry 5-7 is asked for again as
    // 7-5.
    return branch ? branch : ps.FindBranch(Key2, Key1, TrimBlankView(KeyText));
  }
  if (Category == 4) return ps.FindInterfaceByName(KeyText);
  // A bus by its number (low and high voltage).
  if (Category == 2 || Category == 3) return ps.GetBusByNumber(Key1);
  return nullptr;
}

// index_ holds positions in entries_, so the two are emptied together, and resetting the name
// makes the next IsMustInclude scan afresh.
void TSCOPFMustIncludeList::Clear() {
  entries_.clear();
  index_.clear();
  lastName_ = kNoName;
}

void TSCOPFMustIncludeList::BuildFromViolations(const std::vector<std::unique_ptr<TKyOPFCTGViolation>>& list,
                                                bool onlyPriced) {
  Clear();
  for (const auto& v : list) {
    // The price test is for exactly zero, so a negative marginal cost also counts as priced.
    if (!v || !v->InTableau || !v->Element || (onlyPriced && v->MarginalCost == 0)) continue;
    auto entry = std::make_unique<TSCOPFMustInclude>();
    entry->ContingencyName = v->ContingencyName;
    entry->Category = static_cast<std::uint8_t>(v->Category);
    if (const auto* branch = dynamic_cast<const TTRLine*>(v->Element)) {
      entry->Key1 = OPFMustIncludeBusNumber(branch->GetFromBus());
      entry->Key2 = OPFMustIncludeBusNumber(branch->GetToBus());
      entry->KeyText = branch->GetCircuit();
      // Only the sign of the flow is kept: 120 gives 1, -80 gives -1 and 0 gives 0.
      entry->Direction = static_cast<std::int8_t>(v->Value > 0 ? 1 : (v->Value < 0 ? -1 : 0));
    } else if (const auto* face = dynamic_cast<const TInterface*>(v->Element)) {
      entry->KeyText = face->GetName();
    }
    entries_.push_back(std::move(entry));
  }
}

// Not const, because it caches the positions found for the last name. direction is written only
// when a branch matches; for an interface or no match it keeps the caller's value, so set it
// before the call.
bool TSCOPFMustIncludeList::IsMustInclude(const std::string& contingencyName, const TKyObject* element,
                                          int& direction) {
  if (entries_.empty() || !element) return false;
  // The cached positions hold only while entries_ is unchanged; a method that changes the entries
  // must also reset lastName_, or old positions would be used.
  if (contingencyName != lastName_) {
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i]->ContingencyName == contingencyName) index_.push_back(static_cast<std::int32_t>(i));
    lastName_ = contingencyName;
  }
  const auto* branch = dynamic_cast<const TTRLine*>(element);
  const auto* face = dynamic_cast<const TInterface*>(element);
  bool found = false;
  for (const std::int32_t i : index_) {
    const TSCOPFMustInclude& e = *entries_[static_cast<std::size_t>(i)];
    if (branch) {
      const int from = OPFMustIncludeBusNumber(branch->GetFromBus());
      const int to = OPFMustIncludeBusNumber(branch->GetToBus());
      if (((e.Key1 == from && e.Key2 == to) || (e.Key1 == to && e.Key2 == from)) &&
          TrimBlankView(e.KeyText) == TrimBlankView(branch->GetCircuit())) {
        // The loop runs on after a match, so among duplicate entries the last one decides the
        // direction.
        direction = e.Direction;
        found = true;
      }
    } else if (face && e.KeyText == face->GetName()) {
      found = true;
    }
  }
  return found;
}

// With anyContingency the name is ignored and entries without a contingency name stay. The index
// is dropped because erasing shifts positions: removing A from A, B, A moves B from 1 to 0.
void TSCOPFMustIncludeList::RemoveContingency(const std::string& contingencyName, bool anyContingency) {
  index_.clear();
  lastName_ = kNoName;
  std::erase_if(entries_, [&](const std::unique_ptr<TSCOPFMustInclude>& e) {
    return anyContingency ? !e->ContingencyName.empty() : e->ContingencyName == contingencyName;
  });
}

// lastName_ is not written, so the saved positions carry no name. A failed write returns at once
// and leaves what was already written in the stream.
bool TSCOPFMustIncludeList::SaveToStream(TKyStream& stream) const {
  if (!stream.WriteValue<std::int32_t>(static_cast<std::int32_t>(index_.size()))) return false;
  for (const std::int32_t i : index_)
    if (!stream.WriteValue(i)) return false;
  if (!stream.WriteValue<std::int32_t>(static_cast<std::int32_t>(entries_.size()))) return false;
  for (const auto& e : entries_) {
    if (!WriteString16(e->ContingencyName, stream) || !stream.WriteValue(e->Category) ||
        !stream.WriteValue(e->Key1) || !stream.WriteValue(e->Key2) || !stream.WriteValue(e->Key3) ||
        !WriteString16(e->KeyText, stream) || !stream.WriteValue(e->Direction) ||
        !stream.WriteValue(e->Reserved[0]) || !stream.WriteValue(e->Reserved[1]))
      return false;
  }
  return true;
}

// Replaces the current contents. On failure the list ends up empty, never partly filled; errorText
// may be null and is left untouched on success.
bool TSCOPFMustIncludeList::LoadFromStream(TKyStream& stream, std::string* errorText) {
  Clear();
  const auto fail = [&](const char* why) {
    if (errorText) *errorText = why;
    Clear();
    return false;
  };
  std::int32_t count = 0;
  // Each index takes four bytes, each entry at least 34: counts beyond the data are refused.
  if (!stream.ReadValue(count) || count < 0 || count > stream.Remaining() / 4)
    return fail("The must-include list's index count is out of range");
  // Read to bring the stream to the entry count; the values go no further than this local vector.
  // The check above bounds its size by the bytes left.
  std::vector<std::int32_t> index(static_cast<std::size_t>(count));
  for (std::int32_t& i : index)
    if (!stream.ReadValue(i)) return fail("The must-include list ends early");
  // The 34 bytes are 30 of fixed fields (1 + 3 x 4 + 1 + 2 x 8) and at least 2 for each of the two
  // strings. With 100 bytes left, a count of 2 passes and 3 is refused.
  if (!stream.ReadValue(count) || count < 0 || count > kMaxEntries || count > stream.Remaining() / 34)
    return fail("The must-include list's entry count is out of range");
  for (std::int32_t k = 0; k < count; ++k) {
    auto e = std::make_unique<TSCOPFMustInclude>();
    // The order and widths of these reads must mirror SaveToStream, since the data has no field
    // tags; change both together.
    if (!ReadString16(stream, e->ContingencyName) || !stream.ReadValue(e->Category) || !stream.ReadValue(e->Key1) ||
        !stream.ReadValue(e->Key2) || !stream.ReadValue(e->Key3) || !ReadString16(stream, e->KeyText) ||
        !stream.ReadValue(e->Direction) || !stream.ReadValue(e->Reserved[0]) || !stream.ReadValue(e->Reserved[1]))
      return fail("The must-include list ends early");
    entries_.push_back(std::move(e));
  }
  // Indices that name no entry are dropped; the name they belonged to is not kept, so the
  // next question rebuilds them.
  return true;
}

}  // namespace ky
