// Documents linked to the case: each a file path with the file-type code of its format,
// and the list that holds them (found again by path without regard to case).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DataList.h"
#include "objects/KyObject.h"

namespace ky {

inline constexpr std::uint16_t KyFieldTypeDocLocalPath = 996;
inline constexpr std::uint16_t KyFieldTypeDocDescription = 1000;

class TKyDocumentObject : public TKyObject {
 public:
  TKyDocumentObject(std::uint8_t kind, std::string path);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  std::uint8_t GetKind() const { return kind_; }
  const std::string& GetPath() const { return path_; }
  // The filter text of the kind in the file-type table; empty for an unknown code.
  std::string GetKindText() const;
  void SetKindAndPath(std::uint8_t kind, std::string path);
  void SetPath(std::string path) { path_ = std::move(path); }
  // The kind's filter text, ": " and the path.
  virtual std::string GetDisplayText() const;

  // Only the Selected flag is editable by authority; the path is written by PutData.
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;

 private:
  std::uint8_t kind_;
  std::string path_;
};

// Owns its documents.
class TKyDocumentList : public TDataList<TKyDocumentObject> {
 public:
  // The document at Index; null outside 0..Count-1.
  TKyDocumentObject* GetItem(int index) const { return Items(index); }
  // The first document whose path equals the trimmed path without regard to case.
  TKyDocumentObject* FindByPath(std::string_view path) const;
  // The document of that path gets the kind and path; otherwise a new one is appended.
  TKyDocumentObject* AddOrUpdate(std::uint8_t kind, std::string_view path);
  // From Position on, the first document of the kind (Position set to its index); null with
  // Position at the count when there is none; null and Position unchanged when negative.
  virtual TKyDocumentObject* FindByKind(std::uint8_t kind, int& position) const;
  // Every document's display text in list order; none for an empty list.
  virtual std::optional<std::vector<std::string>> NewDisplayTexts() const;
};

}  // namespace ky
