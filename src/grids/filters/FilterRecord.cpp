// The filter's SUBDATA block of conditions and its binary record.
#include <algorithm>
#include <memory>

#include "foundation/KyStream.h"
#include "foundation/Windows1252Text.h"
#include "grids/filters/Filter.h"
#include "network/ElementRecordReader.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyObjectText.h"
#include "objects/SubDataLineSource.h"

namespace ky {

namespace {

constexpr std::uint8_t kFlagPreFilter = 0x01;
constexpr std::uint8_t kFlagDisabled = 0x02;

// Measures a text as Windows-1252 bytes, not as the UTF-8 it is held in: "é" is two bytes in
// memory but counts as one here.
std::int64_t FilterRecordEncodedSize(const std::string& text) {
  return static_cast<std::int64_t>(Utf8ToWindows1252(text).size());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// SUBDATA block

std::vector<std::string> TFilter::WriteSubData(const TKyObjectClass& subDataClass,
                                               char delimiter, int indentation) const {
  if (&subDataClass != &TCondition::StaticClass()) return {};
  const std::string indent(static_cast<std::size_t>(std::max(indentation, 0)), ' ');
  std::vector<std::string> lines;
  lines.push_back(indent + "<SUBDATA " + TCondition::StaticClass().objectName() + ">");
  for (const auto& c : conditions_) lines.push_back(indent + "  " + c->SubDataLine(delimiter));
  lines.push_back(indent + "</SUBDATA>");
  return lines;
}

bool TFilter::ReadSubData(const TKyObjectClass& subDataClass, TSubDataLineSource& source,
                          char delimiter, IKyLogSink* log, std::string* refusal) {
  if (&subDataClass != &TCondition::StaticClass()) return false;
  // The block is read whole before the filter takes it.
  TFilter read(objectClass_, name_, logic_);
  const std::string owner = "filter " + GetDescription(0, false);
  int number = 0;
  std::string line;
  while (source.ReadStatement(line)) {
    const std::string trimmed = TrimCopy(line);
    if (IsSubDataEndLine(trimmed)) break;
    ++number;
    std::string why;
    // With refusal given, the first unreadable line ends the read and the filter keeps its old
    // conditions. Without it such a line is passed over but still uses up its number: after a bad
    // second line the next one is passed as 3.
    if (!TCondition::CreateFromSubDataLine(read, number, owner, log, delimiter, trimmed, refusal ? &why : nullptr) &&
        refusal) {
      *refusal = "\"" + trimmed + "\" cannot be read: " + why;
      return false;
    }
  }
  // Reached after the whole block was read. The conditions move out of the scratch filter in the
  // order of their lines.
  conditions_.clear();
  for (auto& condition : read.conditions_) AddCondition(std::move(condition));
  return true;
}

// ---------------------------------------------------------------------------------------
// Binary record

std::int64_t TFilter::StreamSize(int version) const {
  // Each 2 is the length prefix of a text; the 6 is logic (1), flags (1) and condition count (4).
  // A name and a type of 3 bytes each give 3 + 2 + 3 + 2 + 6 = 16 before the conditions. The
  // version changes the order of these fields, not their size.
  std::int64_t size = FilterRecordEncodedSize(name_) + 2 + FilterRecordEncodedSize(ObjectTypeName()) + 2 + 6;
  for (const auto& c : conditions_) size += c->StreamSize(version);
  return size;
}

// Newer records run name, type, logic, flags, count, conditions; before
// KyFilterVersionObjectTypeFirst the logic comes ahead of the type. ReadRecordHead and
// ReadFromStream depend on this order.
bool TFilter::SaveToStream(TKyStream& stream, int version) const {
  TElementRecordWriter w(stream, nullptr, "Filter record");
  const std::string typeName = ObjectTypeName();
  if (!w.PutText16(name_)) return false;
  if (version >= KyFilterVersionObjectTypeFirst && !w.PutText16(typeName)) return false;
  w.PutByte(logic_);
  if (version < KyFilterVersionObjectTypeFirst && !w.PutText16(typeName)) return false;
  std::uint8_t flags = preFilter_ ? kFlagPreFilter : 0;
  // An older version gets no disabled bit, so a disabled filter saved for it reads back as
  // enabled.
  if (version >= KyFilterVersionDisabledFlag && !enabled_) flags |= kFlagDisabled;
  w.PutByte(flags);
  w.Put(static_cast<std::int32_t>(conditions_.size()));
  for (const auto& c : conditions_)
    if (!c->SaveToStream(stream, version)) return false;
  return true;
}

// Reads the first two fields of a newer record on their own, so that the caller can choose the
// filter by name and class before ReadFromStream takes the rest.
bool TFilter::ReadRecordHead(TKyStream& stream, std::string& name, std::string& typeName,
                             std::string* errorText) {
  TElementRecordReader r(stream, errorText, "Filter record", TElementRecordReader::TRealRule::Any);
  if (!r.GetText16(name, "filter name") || !r.GetText16(typeName, "object type name"))
    return false;
  name = TrimCopy(name);
  return true;
}

// Expects the stream just behind the head for newer versions, and at the start of the record for
// older ones. Members change after the last condition was read, so a failure leaves the filter as
// it was, though the stream has moved on.
bool TFilter::ReadFromStream(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader r(stream, errorText, "Filter record " + KyQuoteKeyValue(name_),
                         TElementRecordReader::TRealRule::Any);
  std::string name = name_;
  std::string typeName;
  std::uint8_t logic = 0;
  if (version < KyFilterVersionObjectTypeFirst) {
    if (!r.GetText16(name, "filter name")) return false;
    name = TrimCopy(name);
    r.SetSubject("Filter record " + KyQuoteKeyValue(name));
    if (!r.Get(logic, "logic") || !r.GetText16(typeName, "object type name")) return false;
  } else if (!r.Get(logic, "logic")) {
    return false;
  }
  std::uint8_t flags = 0;
  std::int32_t count = 0;
  if (!r.Get(flags, "flags") || !r.Get(count, "condition count")) return false;
  if (count < 0) return r.Fail("the condition count is negative");
  // Comes before the reserve below, so that a damaged count does not claim memory for records the
  // stream cannot hold.
  if (!r.Room(count, TCondition::MinimumStreamSize(version), "condition count")) return false;

  std::vector<std::unique_ptr<TCondition>> read;
  read.reserve(static_cast<std::size_t>(count));
  for (int number = 1; number <= count; ++number) {
    auto condition = std::make_unique<TCondition>(this, number);
    if (!condition->ReadFromStream(stream, version, errorText)) return false;
    read.push_back(std::move(condition));
  }

  // For newer records the name and class are the caller's task, from the head it read.
  if (version < KyFilterVersionObjectTypeFirst) {
    name_ = name;
    objectClass_ = FindObjectClassInModels(typeName, false);
  }
  logic_ = logic;
  preFilter_ = (flags & kFlagPreFilter) != 0;
  enabled_ = version < KyFilterVersionDisabledFlag || (flags & kFlagDisabled) == 0;
  // The old error belonged to the conditions being replaced.
  inError_ = false;
  errorText_.clear();
  conditions_ = std::move(read);
  return true;
}

}  // namespace ky
