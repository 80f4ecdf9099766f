#include "objects/KyDocumentList.h"

#include "objects/FileTypeTable.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"

namespace ky {

TKyDocumentObject::TKyDocumentObject(std::uint8_t kind, std::string path)
    : kind_(kind), path_(std::move(path)) {}

const TKyObjectClass& TKyDocumentObject::StaticClass() {
  static const TKyObjectClass cls([] {
    using T = TKyDocumentObject;
    TKyObjectClassSpec spec;
    spec.ClassName = "TKyDocumentObject";
    spec.Parent = &TKyObject::StaticClass();
    TKyFieldDef path;
    path.FieldType = KyFieldTypeDocLocalPath;
    path.ValueType = TKyFieldValueType::Text;
    path.AuthorityLevel = KyAuthorityNever;
    path.GetText = [](const TKyObject& o, int) { return static_cast<const T&>(o).GetPath(); };
    path.SetText = [](TKyObject& o, int, const std::string& v) { static_cast<T&>(o).SetPath(v); };
    TKyFieldDef description;
    description.FieldType = KyFieldTypeDocDescription;
    description.ValueType = TKyFieldValueType::Text;
    description.AuthorityLevel = KyAuthorityNever;
    description.GetText = [](const TKyObject& o, int) {
      return static_cast<const T&>(o).GetKindText();
    };
    spec.Fields = {path, description};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TKyDocumentObject::Class() const { return StaticClass(); }

std::string TKyDocumentObject::GetKindText() const {
  const TKyFileTypeRec* rec = KyFileTypeRec(kind_);
  return rec ? std::string(rec->FilterText) : std::string();
}

void TKyDocumentObject::SetKindAndPath(std::uint8_t kind, std::string path) {
  kind_ = kind;
  path_ = std::move(path);
}

std::string TKyDocumentObject::GetDisplayText() const { return GetKindText() + ": " + path_; }

int TKyDocumentObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeSelected) return KyAuthorityEditable;
  (void)location;
  return KyAuthorityNever;
}

TKyDocumentObject* TKyDocumentList::FindByPath(std::string_view path) const {
  const std::string trimmed = TrimCopy(path);
  for (const auto& doc : *this)
    if (doc && KyCompareTextNoCase(doc->GetPath(), trimmed) == 0) return doc.get();
  return nullptr;
}

TKyDocumentObject* TKyDocumentList::AddOrUpdate(std::uint8_t kind, std::string_view path) {
  if (TKyDocumentObject* doc = FindByPath(path)) {
    doc->SetKindAndPath(kind, std::string(path));
    return doc;
  }
  const int index = Add(std::make_unique<TKyDocumentObject>(kind, std::string(path)));
  return Items(index);
}

TKyDocumentObject* TKyDocumentList::FindByKind(std::uint8_t kind, int& position) const {
  if (position < 0) return nullptr;
  for (int i = position; i < Count(); ++i)
    if (Items(i) && Items(i)->GetKind() == kind) {
      position = i;
      return Items(i);
    }
  position = Count();
  return nullptr;
}

std::optional<std::vector<std::string>> TKyDocumentList::NewDisplayTexts() const {
  if (Empty()) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& doc : *this) texts.push_back(doc ? doc->GetDisplayText() : std::string());
  return texts;
}

}  // namespace ky
