// Custom field descriptions: per object type and kind (floating point, string, integer)
// the number of custom fields a data object of that type has, with the user's names and
// column headers for them. One entry without an object type is the default for every type
// that has no entry of its own; it always exists, holds all three kinds with 5 fields each,
// and its names cannot be changed.
//
// The descriptions are themselves objects of the case ("CustomFieldDescription") that
// grids and auxiliary files read and write, and they are saved inside the native case file.
// A TCustomFieldTypeDescriptionList is an ordinary object (with its own look-up cache);
// whoever holds the case's descriptions creates it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TKyStream;
class TCustomFieldTypeDescriptionList;

// ---- Kinds ----

inline constexpr std::uint16_t KyFieldTypeCustomString = 1176;
inline constexpr std::uint16_t KyFieldTypeCustomInteger = 2488;
// Fields of the descriptions.
inline constexpr std::uint16_t KyFieldTypeObjectType = 469;
inline constexpr std::uint16_t KyFieldTypeCustomType = 2489;
inline constexpr std::uint16_t KyFieldTypeCustomMaxOfType = 2490;
inline constexpr std::uint16_t KyFieldTypeCustomFieldCaption = 2491;
inline constexpr std::uint16_t KyFieldTypeCustomHeaderCaption = 2492;
inline constexpr std::uint16_t KyFieldTypeObjectMemo = 1115;

struct TKyCustomFieldKind {
  std::uint16_t FieldType;
  std::string_view Name;
};
// In this order; the index is used in streams and as a field location.
inline constexpr int KyCustomFieldKindCount = 3;
inline constexpr std::array<TKyCustomFieldKind, KyCustomFieldKindCount> KyCustomFieldKinds{{
    {351, "Floating Point"},
    {1176, "String"},
    {2488, "Integer"},
}};
// The index of a kind's field type; -1 for any other field type.
int KyCustomFieldKindIndex(std::uint16_t fieldType);
// The count a kind description has when it is made.
inline constexpr int KyDefaultCustomFieldCount = 5;

// ---- Name and header list texts ----

// The entries joined by ","; an entry holding "," has its single quotes doubled and is
// enclosed in single quotes; trailing commas are removed.
std::string KyJoinSeparatorList(const std::vector<std::string>& items);
// At most MaxCount entries: the text is trimmed; each leading "," gives an empty entry;
// the rest is split at "," outside single quotes; items are trimmed and unquoted.
std::vector<std::string> KySplitSeparatorList(std::string_view text, int maxCount);

// ---- One type's description of one kind ----

class TCustomFieldTypeDescription : public TKyObject {
 public:
  // ObjectType null: the default entry's description.
  TCustomFieldTypeDescription(const TKyObjectClass* objectType, std::uint16_t kind);

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // Reads a kind description record; null (and the error) when the stream is short or its
  // counts are impossible.
  static std::unique_ptr<TCustomFieldTypeDescription> CreateFromStream(
      TKyStream& stream, const TKyObjectClass* objectType, std::string& error);
  bool WriteToStream(TKyStream& stream) const;

  const TKyObjectClass* ObjectType() const { return objectType_; }
  std::uint16_t Kind() const { return kind_; }
  int KindIndex() const { return KyCustomFieldKindIndex(kind_); }
  bool IsDefault() const { return objectType_ == nullptr; }

  int Count() const { return count_; }
  // Sets the count (negative counts become 0) and clears the owner list's cache.
  void SetCount(int count);

  // Index 0..Count-1; outside: empty result, no change. Setting pads with empty entries.
  // The default entry reads the kind's data-object caption (header), a blank and Index+1.
  std::u16string GetName(int index) const;
  void SetName(int index, std::u16string_view text);
  std::u16string GetHeader(int index) const;
  void SetHeader(int index, std::u16string_view text);
  // The name, or the header when the name is blank after trimming; and the reverse.
  std::u16string GetNameOrHeader(int index) const;
  std::u16string GetHeaderOrName(int index) const;

  const std::vector<std::u16string>& Names() const { return names_; }
  const std::vector<std::u16string>& Headers() const { return headers_; }

  // List texts (UTF-8) of the names and headers.
  std::string GetNamesListText() const;
  std::string GetHeadersListText() const;
  // Replace the names (headers) from a list text; false, leaving them unchanged, when the
  // display names of the fields would repeat (without regard to case). Not for the default.
  bool SetNamesFromListText(std::string_view text);
  bool SetHeadersFromListText(std::string_view text);

  // The list whose cache a change of count clears (set by the list).
  void SetOwnerList(TCustomFieldTypeDescriptionList* list) { owner_ = list; }

  // ---- Field access ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool IsFreeTextField(std::uint16_t fieldType, int location) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location,
                    std::string& reason) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  friend class TCustomFieldDescription;
  std::u16string DefaultText(bool header, int index) const;

  const TKyObjectClass* objectType_;
  std::uint16_t kind_;
  int count_ = KyDefaultCustomFieldCount;
  std::vector<std::u16string> names_;
  std::vector<std::u16string> headers_;
  TCustomFieldTypeDescriptionList* owner_ = nullptr;
};

// ---- One type's entry ----

// Maps an object type name of a stream to a class (including SUBDATA types); null when
// unknown.
using TKyObjectClassResolver = std::function<const TKyObjectClass*(std::string_view typeName)>;

class TCustomFieldDescription : public TKyObject {
 public:
  // A typed entry starts without kind descriptions; the default entry (ObjectType null and
  // WithAllKinds) with all three.
  TCustomFieldDescription(const TKyObjectClass* objectType, bool withAllKinds);
  ~TCustomFieldDescription() override;

  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override;

  // Reads an entry record (the object type by name through the resolver; an empty or
  // unknown name gives a typeless entry). Kind descriptions flagged in bits 3-7 are read and
  // dropped. Null with the error for a short or impossible record.
  static std::unique_ptr<TCustomFieldDescription> CreateFromStream(
      TKyStream& stream, const TKyObjectClassResolver& resolver, std::string& error);
  // Writes the entry record (bits 0-2 only).
  virtual bool WriteToStream(TKyStream& stream) const;
  // Reads an entry record into this entry (its type and kind descriptions are replaced);
  // for derived entries that read their own data after it. False with the error when the
  // record is short or impossible.
  bool ReadEntryRecord(TKyStream& stream, const TKyObjectClassResolver& resolver,
                       std::string& error);

  const TKyObjectClass* ObjectType() const { return objectType_; }
  bool IsDefault() const { return objectType_ == nullptr; }

  // The kind description of kind index 0..2; null when absent or outside.
  TCustomFieldTypeDescription* KindDescription(int kindIndex) const;
  // Made (count 5) when absent; null outside 0..2.
  TCustomFieldTypeDescription* GetOrCreateKindDescription(int kindIndex);
  // Frees the kind description; false when absent.
  bool RemoveKindDescription(int kindIndex);
  bool HasKindDescriptions() const;

  void SetOwnerList(TCustomFieldTypeDescriptionList* list);

  // ---- Field access (2490, 2491, 2492 at location = kind index) ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool IsFreeTextField(std::uint16_t fieldType, int location) const override;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;

 private:
  const TKyObjectClass* objectType_;
  std::array<std::unique_ptr<TCustomFieldTypeDescription>, KyCustomFieldKindCount> kinds_;
  TCustomFieldTypeDescriptionList* owner_ = nullptr;
};

// ---- The list of entries ----

// The custom values an object holds, for choosing the custom fields of a file.
struct TKyCustomFieldUsage {
  std::vector<int> FloatIndices;    // indices whose value-present flag is set
  std::vector<int> IntegerIndices;  // indices whose value-present flag is set
  std::vector<int> StringIndices;   // indices whose text is not empty
  bool HasMemo = false;
};
using TKyCustomFieldUsageFunction = std::function<TKyCustomFieldUsage(const TKyObject&)>;

class TCustomFieldTypeDescriptionList {
 public:
  // Made with the default entry.
  TCustomFieldTypeDescriptionList();
  ~TCustomFieldTypeDescriptionList();
  TCustomFieldTypeDescriptionList(const TCustomFieldTypeDescriptionList&) = delete;
  TCustomFieldTypeDescriptionList& operator=(const TCustomFieldTypeDescriptionList&) = delete;

  int Count() const { return static_cast<int>(entries_.size()); }
  // Entry at Index; null outside 0..Count-1.
  TCustomFieldDescription* Entry(int index) const;
  // The first typeless entry (the default); null only after a read that brought none.
  TCustomFieldDescription* DefaultEntry() const;

  TCustomFieldDescription* GetOrCreateEntry(const TKyObjectClass* objectType);
  // The entry of exactly that type; else, with FallBack, the first typeless entry.
  TCustomFieldDescription* FindEntry(const TKyObjectClass* objectType, bool fallBack) const;
  TCustomFieldTypeDescription* FindTypeDescription(const TKyObjectClass* objectType,
                                                   std::uint16_t kindFieldType) const;
  TCustomFieldTypeDescription* GetOrCreateTypeDescription(const TKyObjectClass* objectType,
                                                          std::uint16_t kindFieldType);
  void ListTypeDescriptions(std::vector<TCustomFieldTypeDescription*>& list) const;
  bool RemoveTypeDescription(TCustomFieldTypeDescription* description);
  // The entries of object types go; the default entry stays as it is (a new case).
  void RemoveTypedEntries();
  // Back to the list of a new start: a fresh default entry only.
  void Clear();

  std::u16string GetColumnHeader(const TKyObjectClass* objectType, std::uint16_t kindFieldType,
                                 int index) const;
  // The caption of custom field Index with the highest index (count - 1).
  std::u16string GetFieldCaption(const TKyObjectClass* objectType, std::uint16_t kindFieldType,
                                 int index, bool withPrefix, int& highestIndex) const;
  std::u16string GetFieldDescription(const TKyObjectClass* objectType,
                                     std::uint16_t kindFieldType, int index) const;
  // Makes sure the type describes at least Minimum fields of the kind.
  void EnsureCount(const TKyObjectClass* objectType, std::uint16_t kindFieldType, int minimum);

  // Without Merge the list is cleared first; with Merge typeless entries and entries of a
  // type that has one already are dropped. False with the error for a damaged block (the
  // entries read before it are kept).
  bool ReadFromStream(TKyStream& stream, int fileVersion, bool merge,
                      const TKyObjectClassResolver& resolver, std::string& error);
  bool WriteToStream(TKyStream& stream, int fileVersion) const;

  void ClearCache() const;

 private:
  TCustomFieldDescription* CachedEntry(const TKyObjectClass* objectType, bool fallBack) const;

  std::vector<std::unique_ptr<TCustomFieldDescription>> entries_;
  mutable const TKyObjectClass* cacheType_ = nullptr;
  mutable TCustomFieldDescription* cacheEntry_ = nullptr;
  mutable bool cacheValid_ = false;
};

// The custom values and the memo a data object holds (nothing for other objects).
TKyCustomFieldUsage KyCustomFieldUsageOf(const TKyObject& object);

// Adds the type's file-format fields, then the custom fields and the memo that at least one
// of the objects uses (floating point with width 12 and 6 decimals, then integer, then
// string, then the memo). Usage tells what an object holds.
void AddFileFormatFieldsWithCustomFields(const TCustomFieldTypeDescriptionList& descriptions,
                                         const TKyObjectClass& objectType, TSGFieldList& list,
                                         const std::vector<const TKyObject*>& objects,
                                         const TKyCustomFieldUsageFunction& usage);

}  // namespace ky
