/*
 * Copies the display values of LP variables into snapshots, finds them again by variable number
 * and moves them to and from a stream. A record takes its values in the constructor and keeps no
 * pointer to the variable list, so later simplex steps cannot change it. The mode fixed there
 * decides how the two vectors are laid out, and lookup, saving and loading all follow it. The list
 * owns its records and stores a count followed by the records, so each load must read in exactly
 * the order of its save.
 */
#include "analysis/opf/lp/LPSolutionTrace.h"

#include "analysis/opf/lp/LPVariables.h"
#include "foundation/KyStream.h"
#include "network/ElementRecordReader.h"

namespace ky {

TLPSolutionTraceObject::TLPSolutionTraceObject(std::string name, std::uint8_t mode, int entering,
                                               int leaving, const TLPVariables* variables)
    : name_(std::move(name)), mode_(variables ? mode : 0), entering_(entering), leaving_(leaving) {
  if (!variables) return;
  if (mode_ == 1) {
    for (int i = 1; i <= variables->Count(); ++i) {
      const TLPVariable* v = variables->Get(i);
      // Basis position 0 marks a nonbasic variable. The entering and leaving ones are kept
      // regardless, so with 5 and 7 basic, 3 entering and 5 leaving, the indices become 3, 5, 7.
      if (v->BasisPosition() == 0 && i != entering && i != leaving) continue;
      indices_.push_back(i);
      // Narrowing to float keeps about seven significant digits: 16777217 is stored as 16777216.
      values_.push_back(static_cast<float>(v->DisplayValue(v->Value())));
    }
  } else if (mode_ == 2) {
    values_.reserve(static_cast<std::size_t>(variables->Count()));
    for (int i = 1; i <= variables->Count(); ++i) {
      const TLPVariable* v = variables->Get(i);
      values_.push_back(static_cast<float>(v->DisplayValue(v->Value())));
    }
  }
}

bool TLPSolutionTraceObject::TraceValue(int variable, double& value) const {
  if (mode_ == 1) {
    // Entry k of both vectors belongs together. Loading reads their counts separately, so the scan
    // stops at the shorter one.
    for (std::size_t k = 0; k < indices_.size() && k < values_.size(); ++k) {
      if (indices_[k] == variable) {
        value = values_[k];
        return true;
      }
    }
    return false;
  }
  if (mode_ == 2 && variable >= 1 && static_cast<std::size_t>(variable) <= values_.size()) {
    // Mode 2 stores no indices, since the position alone identifies the variable: variable 1 is at
    // offset 0.
    value = values_[static_cast<std::size_t>(variable - 1)];
    return true;
  }
  return false;
}

void TLPSolutionTraceObject::SaveToStream(TKyStream& stream) const {
  TElementRecordWriter out(stream, nullptr, "LP trace record");
  out.PutText16(name_);
  out.PutByte(mode_);
  out.Put(entering_);
  out.Put(leaving_);
  // Mode 0 ends here without any counts, and loading returns at the same point; otherwise the next
  // record would be read from the wrong place.
  if (mode_ == 0) return;
  out.Put(static_cast<std::int32_t>(indices_.size()));
  for (std::int32_t i : indices_) out.Put(i);
  out.Put(static_cast<std::int32_t>(values_.size()));
  for (float v : values_) out.Put(v);
}

bool TLPSolutionTraceObject::LoadFromStream(TKyStream& stream, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "LP trace record", TElementRecordReader::TRealRule::Any);
  if (!in.GetText16(name_, "name") || !in.Get(mode_, "mode") || !in.Get(entering_, "entering") ||
      !in.Get(leaving_, "leaving"))
    return false;
  indices_.clear();
  values_.clear();
  if (mode_ == 0) return true;
  std::int32_t count = 0;
  if (!in.Get(count, "index count")) return false;
  // The count is checked against the remaining bytes before the resize, so a damaged one cannot
  // cause a huge allocation.
  if (count < 0 || !in.Room(count, 4, "index count")) return in.Fail("the index count is damaged");
  indices_.resize(static_cast<std::size_t>(count));
  for (std::int32_t& i : indices_)
    if (!in.Get(i, "indices")) return false;
  if (!in.Get(count, "value count")) return false;
  if (count < 0 || !in.Room(count, 4, "value count")) return in.Fail("the value count is damaged");
  values_.resize(static_cast<std::size_t>(count));
  for (float& v : values_)
    if (!in.Get(v, "values")) return false;
  return true;
}

const TLPSolutionTraceObject* TLPSolutionTraceList::Get(int number) const {
  if (number < 1 || number > Count()) return nullptr;
  return items_[static_cast<std::size_t>(number - 1)].get();
}

bool TLPSolutionTraceList::TraceValueAt(int recordNumber, int variable, double& value) const {
  const TLPSolutionTraceObject* record = Get(recordNumber);
  return record && record->TraceValue(variable, value);
}

void TLPSolutionTraceList::SaveToStream(TKyStream& stream) const {
  stream.WriteValue(static_cast<std::int32_t>(items_.size()));
  for (const auto& record : items_) record->SaveToStream(stream);
}

bool TLPSolutionTraceList::LoadFromStream(TKyStream& stream, std::string* errorText) {
  // Old records go first, so a failed load leaves the list empty and never a mix of old and new.
  items_.clear();
  TElementRecordReader in(stream, errorText, "LP trace", TElementRecordReader::TRealRule::Any);
  // The minimum record size used below is 2 bytes of name length, 1 of mode and 4 each for
  // entering and leaving.
  std::int32_t count = 0;
  if (!in.Get(count, "record count")) return false;
  // A record takes at least 11 bytes.
  if (count < 0 || !in.Room(count, 11, "record count")) return in.Fail("the record count is damaged");
  for (std::int32_t k = 0; k < count; ++k) {
    auto record = std::make_unique<TLPSolutionTraceObject>();
    if (!record->LoadFromStream(stream, errorText)) {
      items_.clear();
      return false;
    }
    items_.push_back(std::move(record));
  }
  return true;
}

}  // namespace ky
