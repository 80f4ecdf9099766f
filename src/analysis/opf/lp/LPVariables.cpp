// The variable list. Its stream record:
//   byte flags (1: a trace list follows); int32 dump width; int32 dump decimals; int32
//   number of variables written; per variable int32 type code and, when not 0, its record;
//   version >= 2: byte trace mode and, with flag 1, the trace list.
#include "analysis/opf/lp/LPVariables.h"

#include <algorithm>
#include <cmath>

#include "analysis/opf/lp/LPTabRow.h"
#include "foundation/DateTime.h"
#include "foundation/KyStream.h"
#include "network/ElementRecordReader.h"

namespace ky {

namespace {

// The fewest bytes a variable record of the version takes (used to bound counts).
std::int64_t MinVariableRecordBytes(int version) {
  // This must stay a lower bound, because a figure above the true minimum would make
  // LoadFromStream refuse good records. It gives 22 bytes for version 0, 60 for versions 1 to 5
  // and 61 from version 6.
  std::int64_t bytes = 2 + 1 + 8 + 4 + 1 + 4 + 1 + 1;
  if (version > 5) bytes += 1;
  if (version > 0) bytes += 38;
  return bytes;
}

}  // namespace

TLPVariables::TLPVariables(bool touchNow) {
  if (touchNow) Build(false);
}

TLPVariables::~TLPVariables() = default;

void TLPVariables::Clear() { Build(true); }

void TLPVariables::Build(bool alsoClear) {
  Touch();
  // Clearing frees the variables, so pointers got from Add or Get end here. Trace, dump format and
  // pricing period stay as they are.
  if (alsoClear) {
    items_.clear();
    candidates_.clear();
    isCandidate_.clear();
    candidatesActive_ = false;
  }
}

void TLPVariables::Touch() { changedAt_ = NowAsDateTime(); }

bool TLPVariables::ReadVariable(TKyStream& stream, int version, std::int32_t typeCode,
                                IKyObjectDataModel* model, std::string* errorText) {
  Touch();
  if (typeCode != KyLPVariableTypeCode) {
    if (errorText) *errorText = "LP variable list: unknown variable type code " + std::to_string(typeCode);
    return false;
  }
  // The constructor arguments are placeholders that the record replaces. The variable joins the
  // list only after a complete read, so a failed one adds nothing.
  auto variable = std::make_unique<TLPVariable>(this, 0, 0, nullptr, 0, 0.0);
  if (!variable->LoadFromStream(stream, version, model, errorText)) return false;
  Add(std::move(variable));
  return true;
}

bool TLPVariables::SaveToStream(TKyStream& stream, int version, int extra,
                                bool includeSlacks) const {
  TElementRecordWriter out(stream, nullptr, "LP variable list");
  // The list always has its trace list.
  out.PutByte(1);
  out.Put(static_cast<std::int32_t>(dumpWidth_));
  out.Put(static_cast<std::int32_t>(dumpDecimals_));
  std::int32_t written = 0;
  // This filter must agree with the one in the writing loop below, or the count written ahead of
  // the records would not match them.
  for (const auto& v : items_)
    if (includeSlacks || v->Kind() != KyLPKindSlack) ++written;
  out.Put(written);
  for (const auto& v : items_) {
    if (!includeSlacks && v->Kind() == KyLPKindSlack) continue;
    std::int32_t typeCode = 0;
    ItemTypeOf(stream, version, extra, typeCode, *v);
  }
  if (version >= 2) {
    out.PutByte(traceMode_);
    trace_.SaveToStream(stream);
  }
  return true;
}

void TLPVariables::ItemTypeOf(TKyStream& stream, int version, int extra, std::int32_t& typeCode,
                              const TLPVariable& variable) const {
  typeCode = KyLPVariableTypeCode;
  stream.WriteValue(typeCode);
  // A type code of 0 stands alone without a record, and LoadFromStream skips it in the same way.
  if (typeCode != 0) variable.SaveToStream(stream, version, extra);
}

double TLPVariables::ComputeSensitivities(int /*kind*/, TKyObject* /*element*/,
                                          TLPVariable* /*variable*/, int /*flags*/,
                                          bool& found) const {
  // Callers must test found: the 0 returned here means no answer, not a sensitivity of zero.
  found = false;
  return 0.0;
}

bool TLPVariables::LoadFromStream(TKyStream& stream, int version, IKyObjectDataModel* model,
                                  std::string* errorText) {
  // Only emptied: a derived list's own build (the OPF's builds its controls from the case)
  // has no place in reading one.
  TLPVariables::Build(true);
  // Build leaves the trace alone, so it is emptied separately; otherwise old entries could outlast
  // a record that carries none.
  trace_.Clear();
  TElementRecordReader in(stream, errorText, "LP variable list", TElementRecordReader::TRealRule::Any);
  std::uint8_t flags = 0;
  std::int32_t width = 0;
  std::int32_t decimals = 0;
  std::int32_t count = 0;
  if (!in.Get(flags, "flags") || !in.Get(width, "dump width") ||
      !in.Get(decimals, "dump decimals") || !in.Get(count, "variable count"))
    return false;
  // Each variable is reckoned with 4 bytes of type code plus its smallest record, so version 6
  // asks for 4 + 61 = 65 bytes apiece.
  if (count < 0 || !in.Room(count, 4 + MinVariableRecordBytes(version), "variable count"))
    return in.Fail("the variable count is damaged");
  dumpWidth_ = width;
  dumpDecimals_ = decimals;
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t typeCode = 0;
    if (!in.Get(typeCode, "type code")) return false;
    if (typeCode == 0) continue;
    if (!ReadVariable(stream, version, typeCode, model, errorText)) {
      TLPVariables::Build(true);
      return false;
    }
  }
  if (version >= 2) {
    if (!in.Get(traceMode_, "trace mode")) return false;
    if ((flags & 1U) != 0 && !trace_.LoadFromStream(stream, errorText)) {
      TLPVariables::Build(true);
      return false;
    }
  }
  // Links wait until the whole list is read, because a master may stand behind its slave.
  RelinkSlaves();
  return true;
}

// ---------------------------------------------------------------------------------------
// Items

TLPVariable* TLPVariables::Add(std::unique_ptr<TLPVariable> variable) {
  variable->owner_ = this;
  items_.push_back(std::move(variable));
  TLPVariable* added = items_.back().get();
  // Taken after the append, so the first variable gets index 1. The returned pointer survives
  // later growth, since the vector moves only the owning pointers and not the variables.
  added->index_ = Count();
  Touch();
  return added;
}

int TLPVariables::NonSlackCount() const {
  int n = 0;
  for (const auto& v : items_)
    if (v->Kind() != KyLPKindSlack) ++n;
  return n;
}

// Works in three passes: ask the predicate once per variable while the list is still whole, cut
// the links of those that go, then pack and renumber. With no hits it returns early and leaves
// candidates and change time untouched.
int TLPVariables::RemoveIf(const std::function<bool(const TLPVariable&)>& remove) {
  std::vector<char> gone(items_.size(), 0);
  int removed = 0;
  for (std::size_t k = 0; k < items_.size(); ++k) {
    if (remove(*items_[k])) {
      gone[k] = 1;
      ++removed;
    }
  }
  if (removed == 0) return 0;
  // Links to a variable that goes are dropped first.
  for (std::size_t k = 0; k < items_.size(); ++k) {
    TLPVariable& v = *items_[k];
    if (gone[k]) {
      // Links are cut on both sides while all variables still exist, so no remaining master or
      // slave points to a freed one.
      if (v.master_) {
        auto& s = v.master_->slaves_;
        s.erase(std::remove(s.begin(), s.end(), &v), s.end());
      }
      for (TLPVariable* slave : v.slaves_) slave->master_ = nullptr;
    }
  }
  std::vector<std::unique_ptr<TLPVariable>> kept;
  kept.reserve(items_.size() - static_cast<std::size_t>(removed));
  for (std::size_t k = 0; k < items_.size(); ++k)
    if (!gone[k]) kept.push_back(std::move(items_[k]));
  items_ = std::move(kept);
  // Removing variable 2 of 4 turns 3 and 4 into 2 and 3. The candidate list holds the old numbers,
  // which is why it is dropped next.
  for (std::size_t k = 0; k < items_.size(); ++k) items_[k]->index_ = static_cast<int>(k) + 1;
  ClearCandidates(true);
  Touch();
  return removed;
}

// ---------------------------------------------------------------------------------------
// Partial pricing

void TLPVariables::ClearCandidates(bool deactivate) {
  // Only the flags of listed variables are reset, which spares a pass over the whole array. It has
  // to happen before the list itself is emptied.
  for (int j : candidates_)
    if (j >= 1 && static_cast<std::size_t>(j) <= isCandidate_.size()) isCandidate_[static_cast<std::size_t>(j - 1)] = 0;
  candidates_.clear();
  if (deactivate) candidatesActive_ = false;
}

bool TLPVariables::IsFullPricingDue(int iteration) const {
  // With period 5 and start 12, full passes fall on iterations 12, 17 and 22. A period of 0 or
  // less makes every iteration due, and testing it first avoids a division by zero.
  return period_ <= 0 || (iteration - startIteration_) % period_ == 0;
}

void TLPVariables::RebuildCandidates(int iteration) {
  // The start iteration is set only on activation, so later rebuilds keep the rhythm of the full
  // passes.
  if (!candidatesActive_) {
    candidatesActive_ = true;
    startIteration_ = iteration;
  }
  ClearCandidates(false);
  for (const auto& v : items_) {
    if (v->BasisPosition() != 0 || v->IsSlave()) continue;
    // A move up helps when its reduced cost is negative, a move down when it is positive; a
    // reduced cost of exactly 0 does not qualify.
    if ((v->CanMoveUp() && v->ReducedCostUp() < 0) || (v->CanMoveDown() && v->ReducedCostDown() > 0))
      AddCandidate(v->Index());
  }
}

void TLPVariables::SetCandidates(const std::vector<int>& indices, int iteration) {
  if (!candidatesActive_) {
    candidatesActive_ = true;
    startIteration_ = iteration;
  }
  ClearCandidates(false);
  for (int j : indices) AddCandidate(j);
}

void TLPVariables::AddCandidate(int index) {
  if (index < 1 || index > Count()) return;
  // Add doesn't extend the flags, so they grow here on demand. This must precede taking the
  // reference below, because a resize may move the array.
  if (isCandidate_.size() < items_.size()) isCandidate_.resize(items_.size(), 0);
  char& flag = isCandidate_[static_cast<std::size_t>(index - 1)];
  if (flag) return;
  flag = 1;
  candidates_.push_back(index);
}

// ---------------------------------------------------------------------------------------
// Column preparation

void TLPVariables::PrepareColumns(int rowCount, double fraction) {
  // The product is cut, not rounded: 50 rows at 0.25 give 12. When it comes to 0, as for 3 rows,
  // every column gets a dense copy.
  const int threshold = static_cast<int>(std::trunc(rowCount * fraction));
  // The filtered columns are built by appending, so leftovers of an earlier solve must go first.
  ReleaseColumns();
  for (const auto& v : items_) {
    int elements = 0;
    for (TLPTabEle* e = v->ColumnHead(); e; e = e->NextInColumn) {
      // Elements that the filter drops count too, so the choice of a dense copy depends on the
      // full column.
      ++elements;
      const TLPConstraint* constraint = e->Row ? e->Row->Constraint() : nullptr;
      // A row without a constraint keeps every coefficient.
      const double limit = constraint ? constraint->CoefficientThreshold(v->Kind()) : 0.0;
      if (std::abs(e->Value) > limit) v->filtered_.emplace_back(e->Row ? e->Row->RowNumber() : 0, e->Value);
    }
    if (elements >= threshold && rowCount > 0) {
      v->denseColumn_.assign(static_cast<std::size_t>(rowCount), 0.0);
      for (TLPTabEle* e = v->ColumnHead(); e; e = e->NextInColumn) {
        const int row = e->Row ? e->Row->RowNumber() : 0;
        // The dense copy takes unfiltered values, with row 1 in slot 0.
        if (row >= 1 && row <= rowCount) v->denseColumn_[static_cast<std::size_t>(row - 1)] = e->Value;
      }
    }
  }
}

void TLPVariables::ReleaseColumns() {
  for (const auto& v : items_) {
    v->denseColumn_.clear();
    // Clearing alone would keep the capacity; this asks for the memory back.
    v->denseColumn_.shrink_to_fit();
    v->filtered_.clear();
    v->filtered_.shrink_to_fit();
  }
}

void TLPVariables::ComputeAllRooms() {
  for (const auto& v : items_) v->ComputeRooms();
}

void TLPVariables::InitTimesInBasis() {
  for (const auto& v : items_) v->timesInBasis_ = v->BasisPosition() != 0 ? 1 : 0;
}

void TLPVariables::StoreStartValues() {
  for (const auto& v : items_) v->startValue_ = static_cast<float>(v->Value());
}

// ---------------------------------------------------------------------------------------
// Slaves

void TLPVariables::ClearSlaveLinks() {
  for (const auto& v : items_) {
    v->master_ = nullptr;
    v->slaves_.clear();
  }
}

void TLPVariables::RelinkSlaves() {
  ClearSlaveLinks();
  for (const auto& v : items_) {
    // The master index is zero-based, unlike Index: 2 means variable 3. Negative or too large
    // values and a variable naming itself leave it unlinked.
    const int m = v->masterIndex_;
    if (m < 0 || m >= Count() || items_[static_cast<std::size_t>(m)].get() == v.get()) continue;
    items_[static_cast<std::size_t>(m)]->AddSlave(v.get());
  }
}

void TLPVariables::SlavesFollowMasters() {
  for (const auto& v : items_) {
    // Values are handed down from variables that are not slaves themselves, and only to their
    // direct slaves.
    if (v->IsSlave()) continue;
    for (TLPVariable* slave : v->slaves_) slave->SetValue(v->Value());
  }
}

}  // namespace ky
