// The selection of transient-stability results that are stored for one element: up to 32
// on/off flags, each naming one save field (TSSave...). A result input class is the table
// of one element kind (generators, buses, loads, AC lines, DC lines, areas, zones): which
// save field is which flag, which result field each selects, the order in which the plain
// save fields are written, and the result field shown first. The object holds the flags of
// one element in two 16-bit words (flag n of 1..16 is bit n-1 of word 1, flag n of 17..32
// bit n-17 of word 2). Save All is a flag of its own: it leaves the other flags as they are
// and overrides them when the selection is written for a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TKyObject;
class TKyStream;

// Result-saving field types shared by the element kinds.
inline constexpr std::uint16_t KyFieldTypeTSSaveAll = 2241;
inline constexpr std::uint16_t KyFieldTypeTSSaveBusVPU = 2239;
inline constexpr std::uint16_t KyFieldTypeTSSaveGenDelta = 2231;

// The element kinds, in the order of their blocks.
enum class TTSResultInputKind : std::uint8_t { Gen = 0, Bus, Load, ACLine, DCLine, Area, Zone };
inline constexpr int KyTSResultInputKindCount = 7;

// One flag of a kind: its save field and the result field it selects (0 for Save All).
struct TTSSaveFieldRow {
  std::uint16_t SaveField;
  std::uint16_t ResultField;
};

class TTSResultInputClass {
 public:
  // Name keys the captions (as an object type name would); Flags[n - 1] is flag n;
  // SaveFieldOrder lists the plain save fields in the order they are written.
  TTSResultInputClass(std::string name, TTSResultInputKind kind, std::vector<TTSSaveFieldRow> flags,
                      std::vector<std::uint16_t> saveFieldOrder, std::uint16_t primaryResultField);
  TTSResultInputClass(const TTSResultInputClass&) = delete;
  TTSResultInputClass& operator=(const TTSResultInputClass&) = delete;

  const std::string& Name() const { return name_; }
  TTSResultInputKind Kind() const { return kind_; }
  // The flag index (1 to 32) of a save field of this kind, 0 for any other field.
  int FieldBitIndex(std::uint16_t saveField) const;
  bool KnowsField(std::uint16_t fieldType) const { return FieldBitIndex(fieldType) > 0; }
  // The result field a save field selects and its inverse; 0 when none.
  std::uint16_t SaveFieldToResultField(std::uint16_t saveField) const;
  std::uint16_t ResultFieldToSaveField(std::uint16_t resultField) const;
  bool IsResultField(std::uint16_t resultField) const { return ResultFieldToSaveField(resultField) != 0; }
  // The plain save fields in their fixed order.
  const std::vector<std::uint16_t>& SaveFields() const { return saveFieldOrder_; }
  // The result fields of SaveFields that map to one, in that order (the plottable fields).
  std::vector<std::uint16_t> ResultFieldsOfKind() const;
  std::uint16_t PrimaryResultField() const { return primary_; }
  // The flags in flag order.
  const std::vector<TTSSaveFieldRow>& Flags() const { return flags_; }

  // The caption and column header of a field it knows (the caption store's text under the
  // class name, else the field-type table's caption); empty for other fields.
  std::u16string FieldCaption(std::uint16_t fieldType) const;
  std::u16string FieldHeader(std::uint16_t fieldType) const;
  // 1000 for a field it knows, -1 otherwise.
  int AuthorityLevel(std::uint16_t fieldType) const;

 private:
  std::string name_;
  TTSResultInputKind kind_;
  std::vector<TTSSaveFieldRow> flags_;
  std::vector<std::uint16_t> saveFieldOrder_;
  std::uint16_t primary_;
};

class TTSResultInputObject {
 public:
  TTSResultInputObject(const TTSResultInputClass& cls, TKyObject* owner);
  // A copy of Source's flags (none when Source is null) for Owner.
  TTSResultInputObject(const TTSResultInputClass& cls, TKyObject* owner, const TTSResultInputObject* source);

  const TTSResultInputClass& Class() const { return *class_; }
  TKyObject* Owner() const { return owner_; }
  // False for a field the class does not know.
  bool GetFlag(std::uint16_t fieldType) const { return GetFlagByIndex(class_->FieldBitIndex(fieldType)); }
  // Fields the class does not know are ignored.
  void SetFlag(std::uint16_t fieldType, bool value) { SetFlagByIndex(class_->FieldBitIndex(fieldType), value); }
  // Flag 1 to 32; any other index reads off and sets nothing.
  bool GetFlagByIndex(int index) const;
  void SetFlagByIndex(int index, bool value);
  bool HasAnyFlag() const { return word1_ != 0 || word2_ != 0; }
  std::uint16_t Word1() const { return word1_; }
  std::uint16_t Word2() const { return word2_; }
  void SetWords(std::uint16_t word1, std::uint16_t word2) {
    word1_ = word1;
    word2_ = word2;
  }
  // Word 1 then word 2, two bytes each.
  void WriteFlagWords(TKyStream& stream) const;
  // For each plain save field in order whose flag is on (every one with SaveAll) and that
  // selects a result field: the pair (result field, 0) as two 16-bit words.
  void WriteSelectedFields(TKyStream& stream, bool saveAll) const;

 private:
  const TTSResultInputClass* class_;
  TKyObject* owner_;
  std::uint16_t word1_ = 0;
  std::uint16_t word2_ = 0;
};

// The result input classes of the kinds.
const TTSResultInputClass& TTSGenResultInputClass();
const TTSResultInputClass& TTSBusResultInputClass();
const TTSResultInputClass& TTSLoadResultInputClass();
const TTSResultInputClass& TTSACLineResultInputClass();
const TTSResultInputClass& TTSDCLineResultInputClass();
const TTSResultInputClass& TTSAreaResultInputClass();
const TTSResultInputClass& TTSZoneResultInputClass();
const TTSResultInputClass& TTSResultInputClassOf(TTSResultInputKind kind);

}  // namespace ky
