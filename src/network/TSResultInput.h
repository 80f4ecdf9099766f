// The selection of transient-stability results that are stored for one element: one flag
// per result-saving field (TSSave...). A result input class names the fields an element
// kind offers; the object holds the flags of one element. Setting TSSaveAll sets every
// flag of the object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

class TKyObject;

// Result-saving field types shared by the element kinds.
inline constexpr std::uint16_t KyFieldTypeTSSaveAll = 2241;
inline constexpr std::uint16_t KyFieldTypeTSSaveBusVPU = 2239;
inline constexpr std::uint16_t KyFieldTypeTSSaveGenDelta = 2231;

class TTSResultInputClass {
 public:
  // Name keys the captions (as an object type name would); Fields are the field types.
  TTSResultInputClass(std::string name, std::vector<std::uint16_t> fields);
  TTSResultInputClass(const TTSResultInputClass&) = delete;
  TTSResultInputClass& operator=(const TTSResultInputClass&) = delete;

  const std::string& Name() const { return name_; }
  const std::vector<std::uint16_t>& Fields() const { return fields_; }
  bool KnowsField(std::uint16_t fieldType) const;
  // The caption and column header of a field it knows (the caption store's text under the
  // class name, else the field-type table's caption); empty for other fields.
  std::u16string FieldCaption(std::uint16_t fieldType) const;
  std::u16string FieldHeader(std::uint16_t fieldType) const;
  // 1000 for a field it knows, -1 otherwise.
  int AuthorityLevel(std::uint16_t fieldType) const;

 private:
  std::string name_;
  std::vector<std::uint16_t> fields_;
};

class TTSResultInputObject {
 public:
  TTSResultInputObject(const TTSResultInputClass& cls, TKyObject* owner);

  const TTSResultInputClass& Class() const { return *class_; }
  TKyObject* Owner() const { return owner_; }
  // False for a field the class does not know.
  bool GetFlag(std::uint16_t fieldType) const;
  // TSSaveAll set true sets every flag; fields the class does not know are ignored.
  void SetFlag(std::uint16_t fieldType, bool value);

 private:
  const TTSResultInputClass* class_;
  TKyObject* owner_;
  std::vector<bool> flags_;
};

// The result input classes of buses and generators.
const TTSResultInputClass& TTSBusResultInputClass();
const TTSResultInputClass& TTSGenResultInputClass();

}  // namespace ky
