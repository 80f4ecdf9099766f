// The contour types of one diagram, one per key (display class, field type, location), made
// through the list's contour-type class, and their stored form in the diagram's contour record:
// a version byte 1, then per type its code (the old numeric code when it has one, else the class
// code) and its tagged record, ended by -1.
//
// A tagged record is a run of items (a tag byte, an int32 length, the value) ended by a byte 0;
// it holds tags 1 (field type) and 2 (location) and then only what differs from the defaults of
// that key. Tags a reader does not know are passed over by their length; a fixed-width tag whose
// length differs from its field's width is read as far as the field holds and the rest passed
// over. A stored filter is reconciled with the program's filter list by its name (a differing
// filter of the same name is kept as "<name> (contour)").
//
// Only 20 types are stored; a list of more says so once in the log when it is saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "contour/ContourType.h"

namespace ky {

class TKyRecordReader;
class TKyRecordWriter;
class TKyGenericDataModel;

inline constexpr int KyContourTypeListVersion = 1;
inline constexpr int KyContourTypesStored = 20;

class TContourTypeInfoList {
 public:
  explicit TContourTypeInfoList(const TContourTypeClass& typeClass);
  ~TContourTypeInfoList();
  TContourTypeInfoList(const TContourTypeInfoList&) = delete;
  TContourTypeInfoList& operator=(const TContourTypeInfoList&) = delete;

  const TContourTypeClass& TypeClass() const { return *typeClass_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0..Count-1.
  TContourTypeInfo* Item(int index) const;
  int IndexOf(const TContourTypeInfo* type) const;
  const std::vector<std::unique_ptr<TContourTypeInfo>>& Items() const { return items_; }
  TContourTypeInfo* Add(std::unique_ptr<TContourTypeInfo> type);
  // Moves the type to the front (most recently used first).
  void MoveToFront(const TContourTypeInfo* type);
  void Clear() { items_.clear(); }

  // The first type of the key; with CreateIfMissing one new type of the key is made and added.
  TContourTypeInfo* Find(const TKyObjectClass* objectClass, std::uint16_t fieldType, int location,
                         bool createIfMissing);
  // The first type of the display class; with CreateIfMissing a new one on the class's default
  // field.
  TContourTypeInfo* FindByClass(const TKyObjectClass* objectClass, bool createIfMissing);
  // The type of the field whose caption on the class's element is the text (made and added when
  // missing); null without an element class.
  TContourTypeInfo* FindOrCreateByCaption(const TKyObjectClass* objectClass, std::u16string_view caption,
                                          bool& created);
  // Appends every type's filter once.
  void CollectFilters(std::vector<TKyObject*>& filters) const;

  // The stored list (at most 20 types). CaseVersion is the version of the case file the
  // diagram belongs to: filters are stored for it, the colour key scalar from 152 on.
  void SaveToStream(TKyRecordWriter& writer, int caseVersion) const;
  // Clears the list and reads it: types whose field type stays 0 are dropped; a version other
  // than 1 leaves the list empty. Model finds the class of a stored filter.
  void LoadFromStream(TKyRecordReader& reader, TKyGenericDataModel* model);

  // One type's tagged record.
  static void WriteRecord(const TContourTypeInfo& type, TKyRecordWriter& writer, int caseVersion);
  static void ReadRecord(TContourTypeInfo& type, TKyRecordReader& reader, TKyGenericDataModel* model);

 private:
  const TContourTypeClass* typeClass_;
  std::vector<std::unique_ptr<TContourTypeInfo>> items_;
  int filterListener_ = 0;
};

}  // namespace ky
