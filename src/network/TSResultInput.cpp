/*
 * Maps the result-saving fields of an element to numbered flags and writes the chosen results to a
 * stream. One constant table for each element kind is built on first use and shared by the objects
 * of that kind. An object turns a field into a flag number through its table, then reads or sets
 * that bit in its two words. When the selection is written, the table supplies the order and the
 * result field for each save field. Index 0 and field 0 mean "none" throughout, so an unknown
 * field passes through the lookups without a special case.
 */
#include "network/TSResultInput.h"

#include <algorithm>

#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

// Falls back to the field-type table when the caption store has no text.
std::u16string LookedUpOrTable(std::u16string text, std::uint16_t fieldType) {
  // A missing caption store entry comes back as "FLD::..." / "HDR::...".
  if (text.empty() || text.rfind(u"FLD::", 0) == 0 || text.rfind(u"HDR::", 0) == 0)
    return FieldTypeCaption(fieldType);
  return text;
}

}  // namespace

TTSResultInputClass::TTSResultInputClass(std::string name, TTSResultInputKind kind,
                                         std::vector<TTSSaveFieldRow> flags,
                                         std::vector<std::uint16_t> saveFieldOrder,
                                         std::uint16_t primaryResultField)
    : name_(std::move(name)),
      kind_(kind),
      flags_(std::move(flags)),
      saveFieldOrder_(std::move(saveFieldOrder)),
      primary_(primaryResultField) {}

// Flags are numbered from 1 so that 0 can mean unknown: for generators 2236 is the third row and
// gives 3. Rows past 32 are ignored because the two words have no bit for them.
int TTSResultInputClass::FieldBitIndex(std::uint16_t saveField) const {
  if (saveField == 0) return 0;
  for (std::size_t i = 0; i < flags_.size() && i < 32; ++i)
    if (flags_[i].SaveField == saveField) return static_cast<int>(i) + 1;
  return 0;
}

// Save All also gives 0, since its row selects no result field.
std::uint16_t TTSResultInputClass::SaveFieldToResultField(std::uint16_t saveField) const {
  const int index = FieldBitIndex(saveField);
  return index > 0 ? flags_[static_cast<std::size_t>(index - 1)].ResultField : 0;
}

std::uint16_t TTSResultInputClass::ResultFieldToSaveField(std::uint16_t resultField) const {
  // Without this test a 0 would match the Save All row and return 2241.
  if (resultField == 0) return 0;
  for (const TTSSaveFieldRow& row : flags_)
    if (row.ResultField == resultField) return row.SaveField;
  return 0;
}

// Follows the write order, not the flag order: for generators the list starts 2184, 2832, 2185. A
// flag left out of the write order, such as 2807 for loads, adds nothing.
std::vector<std::uint16_t> TTSResultInputClass::ResultFieldsOfKind() const {
  std::vector<std::uint16_t> out;
  for (std::uint16_t f : saveFieldOrder_)
    if (const std::uint16_t r = SaveFieldToResultField(f); r != 0) out.push_back(r);
  return out;
}

// Only save fields are known here; a result field gives an empty caption.
std::u16string TTSResultInputClass::FieldCaption(std::uint16_t fieldType) const {
  if (!KnowsField(fieldType)) return {};
  return LookedUpOrTable(GetFieldCaption(name_, KyFieldCapRec(fieldType).VariableName),
                         fieldType);
}

std::u16string TTSResultInputClass::FieldHeader(std::uint16_t fieldType) const {
  if (!KnowsField(fieldType)) return {};
  return LookedUpOrTable(GetFieldHeader(name_, KyFieldCapRec(fieldType).VariableName),
                         fieldType);
}

int TTSResultInputClass::AuthorityLevel(std::uint16_t fieldType) const {
  return KnowsField(fieldType) ? 1000 : -1;
}

// Only the addresses are kept, so the class and the owner must outlive the object. The kind tables
// below are function-local statics and last until program exit.
TTSResultInputObject::TTSResultInputObject(const TTSResultInputClass& cls, TKyObject* owner)
    : class_(&cls), owner_(owner) {}

TTSResultInputObject::TTSResultInputObject(const TTSResultInputClass& cls, TKyObject* owner,
                                           const TTSResultInputObject* source)
    : class_(&cls), owner_(owner) {
  // Bits are copied by position, so the source should be of the same class: flag 1 is 2231 for
  // generators but Save All for AC lines.
  if (source != nullptr) SetWords(source->Word1(), source->Word2());
}

bool TTSResultInputObject::GetFlagByIndex(int index) const {
  if (index < 1 || index > 32) return false;
  // Flag 16 is the top bit of word 1 and flag 17 the lowest bit of word 2.
  return index <= 16 ? (word1_ >> (index - 1) & 1U) != 0 : (word2_ >> (index - 17) & 1U) != 0;
}

// Setting flag 3 ors 0x0004 into word 1; flag 20 uses bit 3 of word 2, 0x0008. Index 0, which an
// unknown field gives, changes nothing.
void TTSResultInputObject::SetFlagByIndex(int index, bool value) {
  if (index < 1 || index > 32) return;
  std::uint16_t& word = index <= 16 ? word1_ : word2_;
  const auto bit = static_cast<std::uint16_t>(1U << (index <= 16 ? index - 1 : index - 17));
  word = static_cast<std::uint16_t>(value ? word | bit : word & ~bit);
}

void TTSResultInputObject::WriteFlagWords(TKyStream& stream) const {
  stream.WriteValue(word1_);
  stream.WriteValue(word2_);
}

// Writes no count and no end mark. The object's own Save All flag is not consulted, so the caller
// has to pass it as saveAll. A generator with only 2231 and 2234 on writes 2184, 0, 2187, 0.
void TTSResultInputObject::WriteSelectedFields(TKyStream& stream, bool saveAll) const {
  for (std::uint16_t f : class_->SaveFields()) {
    const std::uint16_t r = class_->SaveFieldToResultField(f);
    if (r == 0 || !(saveAll || GetFlag(f))) continue;
    stream.WriteValue(r);
    stream.WriteValue(std::uint16_t{0});
  }
}

// The kind tables: flag n is row n - 1.

const TTSResultInputClass& TTSGenResultInputClass() {
  // The row position is the flag number, so moving a row changes what existing flag words mean.
  // The 16 rows here fill word 1 exactly. The second list is the write order and is independent of
  // the rows.
  static const TTSResultInputClass cls(
      "TSGenResultInput", TTSResultInputKind::Gen,
      {{2231, 2184}, {2235, 2225}, {2236, 2226}, {2237, 2227}, {2238, 2228}, {2234, 2187},
       {2232, 2185}, {KyFieldTypeTSSaveAll, 0}, {2242, 2252}, {2243, 2251}, {2244, 2253},
       {2245, 2254}, {2545, 2544}, {2558, 2557}, {2834, 2832}, {2886, 2657}},
      {2231, 2834, 2232, 2234, 2235, 2236, 2886, 2237, 2238, 2545, 2558}, 2184);
  return cls;
}

// Save All is flag 3 here and flag 8 for generators, so its position has to be looked up by class.
const TTSResultInputClass& TTSBusResultInputClass() {
  static const TTSResultInputClass cls(
      "TSBusResultInput", TTSResultInputKind::Bus,
      {{2239, 2229}, {2240, 2230}, {KyFieldTypeTSSaveAll, 0}, {2559, 1178}, {2599, 2603},
       {2600, 2604}, {2601, 2605}, {2602, 2606}, {2833, 2831}},
      {2239, 2240, 2559, 2599, 2600, 2601, 2602, 2833}, 1178);
  return cls;
}

// Because 2239 selects 2828 here but 2229 for a bus, a save field can be translated only through
// the class of its own kind.
const TTSResultInputClass& TTSLoadResultInputClass() {
  // The load reuses four save fields of the bus for its own values.
  static const TTSResultInputClass cls(
      "TSLoadResultInput", TTSResultInputKind::Load,
      {{2601, 2826}, {2602, 2827}, {2804, 2800}, {2239, 2828}, {2240, 2829}, {2805, 2801},
       {2806, 2802}, {2807, 2803}, {KyFieldTypeTSSaveAll, 0}},
      {2601, 2602, 2804, 2239, 2240, 2805, 2806}, 2828);
  return cls;
}

namespace {

// Save All as flag 1, then Count save fields from FirstSave selecting the result fields
// from FirstResult in the same order.
std::vector<TTSSaveFieldRow> SaveAllThenRun(std::uint16_t firstSave, std::uint16_t firstResult, int count) {
  // With (2887, 2845, 8), flag 2 is 2887 selecting 2845 and flag 9 is 2894 selecting 2852.
  std::vector<TTSSaveFieldRow> rows{{KyFieldTypeTSSaveAll, 0}};
  for (int i = 0; i < count; ++i)
    rows.push_back({static_cast<std::uint16_t>(firstSave + i), static_cast<std::uint16_t>(firstResult + i)});
  return rows;
}

// FieldRun(2963, 4) gives 2963 to 2966.
std::vector<std::uint16_t> FieldRun(std::uint16_t first, int count) {
  std::vector<std::uint16_t> out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint16_t>(first + i));
  return out;
}

}  // namespace

const TTSResultInputClass& TTSACLineResultInputClass() {
  static const TTSResultInputClass cls("TSACLineResultInput", TTSResultInputKind::ACLine,
                                       SaveAllThenRun(2887, 2845, 8), FieldRun(2887, 8), 2845);
  return cls;
}

// The table runs to 2904 as flag 11, while the write order stops at 2903.
const TTSResultInputClass& TTSDCLineResultInputClass() {
  // The states flag (2904) is written apart, so it is not among the plain fields.
  static const TTSResultInputClass cls("TSDCLineResultInput", TTSResultInputKind::DCLine,
                                       SaveAllThenRun(2895, 2853, 10), FieldRun(2895, 9), 2853);
  return cls;
}

const TTSResultInputClass& TTSAreaResultInputClass() {
  static const TTSResultInputClass cls("TSAreaResultInput", TTSResultInputKind::Area,
                                       SaveAllThenRun(2963, 2967, 4), FieldRun(2963, 4), 2967);
  return cls;
}

const TTSResultInputClass& TTSZoneResultInputClass() {
  static const TTSResultInputClass cls("TSZoneResultInput", TTSResultInputKind::Zone,
                                       SaveAllThenRun(2971, 2975, 4), FieldRun(2971, 4), 2975);
  return cls;
}

// Zone leaves the switch and shares the final return, which also answers a value outside the
// enumeration.
const TTSResultInputClass& TTSResultInputClassOf(TTSResultInputKind kind) {
  switch (kind) {
    case TTSResultInputKind::Gen: return TTSGenResultInputClass();
    case TTSResultInputKind::Bus: return TTSBusResultInputClass();
    case TTSResultInputKind::Load: return TTSLoadResultInputClass();
    case TTSResultInputKind::ACLine: return TTSACLineResultInputClass();
    case TTSResultInputKind::DCLine: return TTSDCLineResultInputClass();
    case TTSResultInputKind::Area: return TTSAreaResultInputClass();
    case TTSResultInputKind::Zone: break;
  }
  return TTSZoneResultInputClass();
}

}  // namespace ky
