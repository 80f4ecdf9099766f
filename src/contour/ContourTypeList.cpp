/*
 * Keeps the contour types of a diagram in an ordered list that owns them, and stores that list in
 * a tagged binary stream. Saving writes a version byte, then for each type a class code followed
 * by items of tag, length and data, and closes the list with the code -1. An item is written for
 * the key and for settings that differ from the key's defaults, so loading first makes a type with
 * its defaults and lets the items overwrite them. Filters stay in the program-wide filter list: a
 * type only points into it, loading merges a stored filter into it, and a deletion listener clears
 * the pointers.
 */
#include "contour/ContourTypeList.h"

#include <algorithm>
#include <cstring>

#include "foundation/RecordStream.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Shared by writing and reading: from this case version on, a stored filter begins with a head
// that holds its name and type name, and both sides must agree on the limit.
constexpr int kFilterVersionFrom = 125;
constexpr int kOldFilterVersion = 33;
constexpr int kColorKeyScalarFrom = 152;

// ---- Writing items ----

void Item(TKyRecordWriter& w, std::uint8_t tag, const void* data, std::int32_t length) {
  // An item is one tag byte, a four-byte length and the data, so a boolean takes 1 + 4 + 1 = 6
  // bytes. The length counts the data alone, which is what lets a reader step over a tag it does
  // not know.
  w.Byte(tag);
  w.Int32(length);
  w.Bytes(data, static_cast<std::size_t>(length));
}

// Writes the value's bytes as they lie in memory, so the type fixes the stored width. Callers
// spell the type out, because a different deduced type would change the record format.
template <class V>
void Put(TKyRecordWriter& w, std::uint8_t tag, V value) {
  Item(w, tag, &value, static_cast<std::int32_t>(sizeof value));
}

void PutBool(TKyRecordWriter& w, std::uint8_t tag, bool value) { Put<std::uint8_t>(w, tag, value ? 1 : 0); }

void PutText(TKyRecordWriter& w, std::uint8_t tag, const std::string& text) {
  // The length of an item comes before its data, so the text is first encoded into memory to learn
  // its size.
  TKyMemoryStream bytes;
  TKyRecordWriter inner(bytes, "contour type record");
  inner.WordString(text);
  // An encoding failure is passed on to the outer writer and the item is left out whole, so no tag
  // stands there without its data.
  if (inner.Failed()) {
    w.Fail(inner.ErrorText());
    return;
  }
  Item(w, tag, bytes.Memory(), static_cast<std::int32_t>(bytes.Size()));
}

// ---- Reading items ----

// A fixed-width value: at most its width is read from the stored length, the rest passed over.
template <class V>
V Take(TKyRecordReader& r, std::int32_t length) {
  V value{};
  // A shorter stored value fills the leading bytes and the rest stay zero: on a little-endian
  // machine the two bytes 05 00 taken as a 32-bit integer give 5. An eight-byte item taken the
  // same way reads four bytes and skips four, so the reader ends on the next tag in both cases.
  const std::int32_t k = std::clamp<std::int32_t>(length, 0, static_cast<std::int32_t>(sizeof(V)));
  std::uint8_t bytes[sizeof(V)] = {};
  r.Bytes(bytes, static_cast<std::size_t>(k));
  std::memcpy(&value, bytes, sizeof(V));
  if (length > k) r.Skip(length - k);
  return value;
}

// Any non-zero byte counts as true, and an item of length 0 gives false.
bool TakeBool(TKyRecordReader& r, std::int32_t length) { return Take<std::uint8_t>(r, length) != 0; }

// Adopts the filter read from a record into the program's list, by its name for the element
// class: an equal filter of the name, or any filter whose name ends with "(contour)", is used
// instead; a differing one of the name makes this filter "<name> (contour)".
TFilter* Reconcile(std::unique_ptr<TFilter> read, const TKyObjectClass* elementClass) {
  TFilterList& list = KyFilterList();
  const std::string name = read->GetNameForClass(elementClass);
  TFilter* existing = list.FindByName(elementClass, name);
  // The list takes ownership only on the paths that call Add. Where an existing filter is
  // returned, the one just read is destroyed on return.
  if (!existing) return list.Add(std::move(read));
  if (existing->IsSameAs(*read, false)) return existing;
  const std::string trimmed = TrimCopy(name);
  // "(contour)" has nine characters, so the last nine of the trimmed name are compared in lower
  // case: "Big Buses (Contour)" matches. A shorter name is compared whole.
  std::string tail = trimmed.size() >= 9 ? trimmed.substr(trimmed.size() - 9) : trimmed;
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (tail == "(contour)") return existing;
  // A differing "High kV" becomes "High kV (contour)". The second lookup then finds the filter an
  // earlier load added under that name and uses it without comparing, so loading the same diagram
  // repeatedly does not pile up copies.
  read->SetName(name + " (contour)");
  const std::string renamed = read->GetNameForClass(elementClass);
  if (TFilter* again = list.FindByName(elementClass, renamed)) return again;
  return list.Add(std::move(read));
}

}  // namespace

// The listener captures this list's address, so the destructor has to remove it before the list is
// gone. Without the listener a type would keep a dangling pointer after its filter was deleted.
TContourTypeInfoList::TContourTypeInfoList(const TContourTypeClass& typeClass) : typeClass_(&typeClass) {
  // A filter that leaves the program's list leaves every type that used it.
  filterListener_ = KyFilterList().AddDeletionListener([this](const TFilter& filter) {
    for (const auto& type : items_)
      if (type->Filter == &filter) type->Filter = nullptr;
  });
}

TContourTypeInfoList::~TContourTypeInfoList() { KyFilterList().RemoveDeletionListener(filterListener_); }

// An index outside the list gives null.
TContourTypeInfo* TContourTypeInfoList::Item(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Compares addresses, not keys; null or a type of another list gives -1.
int TContourTypeInfoList::IndexOf(const TContourTypeInfo* type) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].get() == type) return i;
  return -1;
}

// Takes ownership and appends without looking for an equal key. The returned pointer stays valid
// as the list grows or is reordered, because the vector moves the owning pointers and not the
// types. The type must not be null, since the lookups dereference each entry.
TContourTypeInfo* TContourTypeInfoList::Add(std::unique_ptr<TContourTypeInfo> type) {
  items_.push_back(std::move(type));
  return items_.back().get();
}

void TContourTypeInfoList::MoveToFront(const TContourTypeInfo* type) {
  const int i = IndexOf(type);
  // Covers both a type that is not in the list (-1) and one already in front (0).
  if (i <= 0) return;
  // Rotates only the part up to the type, so the others keep their order: moving C in A, B, C, D
  // gives C, A, B, D.
  std::rotate(items_.begin(), items_.begin() + i, items_.begin() + i + 1);
}

// The key is the class, field type and location together. A created type goes to the end of the
// list with the defaults of its key.
TContourTypeInfo* TContourTypeInfoList::Find(const TKyObjectClass* objectClass, std::uint16_t fieldType, int location,
                                             bool createIfMissing) {
  for (const auto& type : items_)
    if (type->SameKey(objectClass, fieldType, location)) return type.get();
  return createIfMissing ? Add(typeClass_->MakeType(objectClass, location, fieldType)) : nullptr;
}

// Returns the first type of the class whatever its field, so the list order, and with it
// MoveToFront, decides which one is found.
TContourTypeInfo* TContourTypeInfoList::FindByClass(const TKyObjectClass* objectClass, bool createIfMissing) {
  for (const auto& type : items_)
    if (type->ObjectClass() == objectClass) return type.get();
  return createIfMissing ? Add(typeClass_->MakeTypeForClass(objectClass)) : nullptr;
}

TContourTypeInfo* TContourTypeInfoList::FindOrCreateByCaption(const TKyObjectClass* objectClass,
                                                              std::u16string_view caption, bool& created) {
  // Set before the early returns, so it is true only when a new type was added.
  created = false;
  const TKyObjectClass* element = typeClass_->GetElementClass(objectClass);
  // The caption is looked up on the element class, so a display class without one gives null and
  // adds nothing.
  if (!element) return nullptr;
  const TKyFieldAddress field = KyFieldTypeFromCaption(*element, caption, nullptr);
  if (TContourTypeInfo* found = Find(objectClass, field.FieldType, field.Location, false)) return found;
  created = true;
  return Add(typeClass_->MakeType(objectClass, field.Location, field.FieldType));
}

// Appends each filter in use once, also leaving out those the caller's vector already holds. The
// pointers remain owned by the filter list.
void TContourTypeInfoList::CollectFilters(std::vector<TKyObject*>& filters) const {
  for (const auto& type : items_)
    if (type->Filter && std::find(filters.begin(), filters.end(), type->Filter) == filters.end())
      filters.push_back(type->Filter);
}

// ---- One record ----

void TContourTypeInfoList::WriteRecord(const TContourTypeInfo& t, TKyRecordWriter& w, int caseVersion) {
  // The key goes first, field type before location, because reading the location resets every
  // other setting to the defaults of the key.
  Put<std::uint16_t>(w, 1, t.FieldType());
  Put<std::int32_t>(w, 2, t.Location());
  // A fresh type of the same key serves as the yardstick. With all settings at their defaults, a
  // power unit factor of 1 and no filter, the record is 7 + 9 + 1 = 17 bytes: two key items and
  // the end tag. Omitted settings take the defaults in force at loading, so changing a key's
  // defaults also changes what existing records load as.
  const std::unique_ptr<TContourTypeInfo> d = t.TypeClass().MakeType(t.ObjectClass(), t.Location(), t.FieldType());
  if (t.UseAbsValue != d->UseAbsValue) PutBool(w, 4, t.UseAbsValue);
  if (t.KindOfValue != d->KindOfValue) Put<std::uint8_t>(w, 8, t.KindOfValue);
  if (t.OnlyVisible != d->OnlyVisible) PutBool(w, 22, t.OnlyVisible);
  if (t.EditDigits != d->EditDigits) Put<std::int32_t>(w, 30, t.EditDigits);
  if (t.DecimalPlaces != d->DecimalPlaces) Put<std::int32_t>(w, 35, t.DecimalPlaces);
  if (t.EditMin != d->EditMin) Put<float>(w, 40, t.EditMin);
  if (t.EditMax != d->EditMax) Put<float>(w, 41, t.EditMax);
  if (t.EditIncrement != d->EditIncrement) Put<float>(w, 42, t.EditIncrement);
  if (t.DataPointsPerLine != d->DataPointsPerLine) Put<std::uint8_t>(w, 50, t.DataPointsPerLine);
  // The five break values take tags 60 to 64 in array order, so the break high value, index 3, has
  // tag 63.
  for (std::size_t k = 0; k < 5; ++k)
    if (t.Values[k] != d->Values[k]) Put<float>(w, static_cast<std::uint8_t>(60 + k), t.Values[k]);
  if (t.InfluenceRegion != d->InfluenceRegion) Put<std::uint8_t>(w, 70, t.InfluenceRegion);
  if (t.Resolution != d->Resolution) Put<std::int32_t>(w, 80, t.Resolution);
  if (t.ColorMapName != d->ColorMapName) PutText(w, 90, t.ColorMapName);
  if (t.NoDataColor != d->NoDataColor) Put<std::int32_t>(w, 92, t.NoDataColor);
  if (t.Brightness != d->Brightness) Put<float>(w, 93, t.Brightness);
  if (t.ReverseColors != d->ReverseColors) PutBool(w, 94, t.ReverseColors);
  if (t.IgnoreAbove != d->IgnoreAbove) PutBool(w, 100, t.IgnoreAbove);
  if (t.IgnoreBelow != d->IgnoreBelow) PutBool(w, 101, t.IgnoreBelow);
  if (t.ExaggerateViolations != d->ExaggerateViolations) PutBool(w, 110, t.ExaggerateViolations);
  if (t.ExaggerateAmount != d->ExaggerateAmount) Put<std::int32_t>(w, 111, t.ExaggerateAmount);
  if (t.BeginFadePercent != d->BeginFadePercent) Put<float>(w, 120, t.BeginFadePercent);
  if (t.FadeToValue != d->FadeToValue) Put<float>(w, 121, t.FadeToValue);
  if (t.UseDynamicInfluenceRegion != d->UseDynamicInfluenceRegion) PutBool(w, 122, t.UseDynamicInfluenceRegion);
  if (t.DynamicInfluenceRegionPoints != d->DynamicInfluenceRegionPoints)
    Put<std::int32_t>(w, 123, t.DynamicInfluenceRegionPoints);
  if (t.IgnoreZero != d->IgnoreZero) PutBool(w, 124, t.IgnoreZero);
  if (t.ColorKeyTitle != d->ColorKeyTitle) PutText(w, 125, t.ColorKeyTitle);
  if (t.ColorKeyLabel != d->ColorKeyLabel) PutText(w, 126, t.ColorKeyLabel);
  if (t.UseFadeToValue != d->UseFadeToValue) PutBool(w, 127, t.UseFadeToValue);
  if (t.PowerUnitFactor != 1.0) Put<double>(w, 128, t.PowerUnitFactor);
  if (t.EqualSpacingForDiscrete != d->EqualSpacingForDiscrete) PutBool(w, 129, t.EqualSpacingForDiscrete);
  // Case versions before 152 get no such item, and a type loaded from them has the default scalar.
  if (caseVersion >= kColorKeyScalarFrom && t.ColorKeyScalar != d->ColorKeyScalar)
    Put<float>(w, 140, t.ColorKeyScalar);
  if (t.DrawColorKey != d->DrawColorKey) PutBool(w, 141, t.DrawColorKey);
  if (t.UpdateContinuously != d->UpdateContinuously) PutBool(w, 142, t.UpdateContinuously);
  if (t.ValueInterpretation != d->ValueInterpretation) Put<std::uint8_t>(w, 143, t.ValueInterpretation);
  if (t.Filter && t.Filter->ConditionCount() >= 0) {
    // Case version 130 stores the filter in format 130, while 120 falls back to format 33. The
    // number is stored ahead of the filter so that reading does not depend on the case version.
    const int v = caseVersion >= kFilterVersionFrom ? caseVersion : kOldFilterVersion;
    TKyMemoryStream record;
    if (t.Filter->SaveToStream(record, v)) {
      w.Byte(133);
      // The length includes the four bytes of the version number: a filter of 200 bytes is stored
      // with length 204. The filter is built in memory first, so one that fails to save leaves
      // nothing in the record.
      w.Int32(static_cast<std::int32_t>(record.Size() + 4));
      w.Int32(v);
      w.Bytes(record.Memory(), static_cast<std::size_t>(record.Size()));
    }
  }
  // The end tag has no length or data, so 0 cannot serve as the tag of an item.
  w.Byte(0);
}

void TContourTypeInfoList::ReadRecord(TContourTypeInfo& t, TKyRecordReader& r, TKyGenericDataModel* model) {
  while (!r.Failed()) {
    const std::uint8_t tag = r.Byte();
    if (tag == 0 || r.Failed()) return;
    const std::int32_t length = r.Int32();
    if (r.Failed()) return;
    // The next tag is found by means of the length, so a negative one leaves no way to go on and
    // the whole record fails.
    if (length < 0) {
      r.Fail("A contour type record holds item " + std::to_string(tag) + " of negative length " +
             std::to_string(length));
      return;
    }
    switch (tag) {
      case 1: t.SetFieldType(Take<std::uint16_t>(r, length)); break;
      case 2:
        t.SetLocation(Take<std::int32_t>(r, length));
        // Applies the defaults of the key just read, since the type may have been made with
        // another field and location. It also drops the filter and overwrites settings read
        // earlier, so items other than the key must follow this one.
        t.ResetToDefaults();
        break;
      case 4: t.UseAbsValue = TakeBool(r, length); break;
      case 7: r.Skip(4); break;
      case 8: t.KindOfValue = Take<std::uint8_t>(r, length); break;
      case 22: t.OnlyVisible = TakeBool(r, length); break;
      case 30: t.EditDigits = Take<std::int32_t>(r, length); break;
      case 35: t.DecimalPlaces = Take<std::int32_t>(r, length); break;
      case 40: t.EditMin = Take<float>(r, length); break;
      case 41: t.EditMax = Take<float>(r, length); break;
      case 42: t.EditIncrement = Take<float>(r, length); break;
      case 50: t.DataPointsPerLine = Take<std::uint8_t>(r, length); break;
      case 60: case 61: case 62: case 63: case 64:
        t.Values[static_cast<std::size_t>(tag - 60)] = Take<float>(r, length);
        break;
      case 70: t.InfluenceRegion = Take<std::uint8_t>(r, length); break;
      case 80: t.Resolution = Take<std::int32_t>(r, length); break;
      case 90: t.ColorMapName = r.WordString(); break;
      case 92: t.NoDataColor = Take<std::int32_t>(r, length); break;
      case 93: t.Brightness = Take<float>(r, length); break;
      case 94: t.ReverseColors = TakeBool(r, length); break;
      case 100: t.IgnoreAbove = TakeBool(r, length); break;
      case 101: t.IgnoreBelow = TakeBool(r, length); break;
      case 110: t.ExaggerateViolations = TakeBool(r, length); break;
      case 111: t.ExaggerateAmount = Take<std::int32_t>(r, length); break;
      case 120: t.BeginFadePercent = Take<float>(r, length); break;
      case 121: t.FadeToValue = Take<float>(r, length); break;
      case 122: t.UseDynamicInfluenceRegion = r.Byte() != 0; break;
      case 123: t.DynamicInfluenceRegionPoints = r.Int32(); break;
      case 124: t.IgnoreZero = r.Byte() != 0; break;
      case 125: t.ColorKeyTitle = r.WordString(); break;
      case 126: t.ColorKeyLabel = r.WordString(); break;
      case 127: t.UseFadeToValue = TakeBool(r, length); break;
      case 128: t.PowerUnitFactor = Take<double>(r, length); break;
      case 129: t.EqualSpacingForDiscrete = TakeBool(r, length); break;
      case 140: t.ColorKeyScalar = Take<float>(r, length); break;
      case 141: t.DrawColorKey = TakeBool(r, length); break;
      case 142: t.UpdateContinuously = TakeBool(r, length); break;
      case 143: t.ValueInterpretation = Take<std::uint8_t>(r, length); break;
      case 133: {
        TKyStream& stream = r.Stream();
        // Taken before the version number is read, because the item's length counts that number
        // too.
        const std::int64_t start = stream.Position();
        // Checked before anything is read, so that the later jump to the end of the item stays
        // within the stream.
        if (length > r.Remaining()) {
          r.Fail("A contour type record's filter claims " + std::to_string(length) + " bytes where " +
                 std::to_string(r.Remaining()) + " are left");
          return;
        }
        const std::int32_t v = r.Int32();
        if (r.Failed()) return;
        auto filter = std::make_unique<TFilter>();
        std::string error;
        bool ok = true;
        // From this version on the head comes first and must be consumed before the filter's body.
        // Older formats go straight to the body.
        if (v >= kFilterVersionFrom) {
          std::string name, typeName;
          ok = TFilter::ReadRecordHead(stream, name, typeName, &error);
          filter->SetName(TrimCopy(name));
          if (ok && model) filter->SetObjectClass(model->FindObjectClass(typeName, false));
        }
        ok = ok && filter->ReadFromStream(stream, v, &error);
        // The item's length bounds the filter whichever way its record read.
        stream.SetPosition(start + length);
        // The type keeps a pointer to whichever filter the list ends up with. A filter that could
        // not be read is dropped, and the type's remaining items are still read.
        if (ok) t.Filter = Reconcile(std::move(filter), t.TypeClass().GetElementClass(t.ObjectClass()));
        break;
      }
      // Skipping by length lets a record with unknown tags load with the rest of its settings.
      default: r.Skip(length); break;
    }
  }
}

// ---- The list ----

void TContourTypeInfoList::SaveToStream(TKyRecordWriter& w, int caseVersion) const {
  w.Byte(KyContourTypeListVersion);
  if (Count() > KyContourTypesStored)
    if (IKyLogSink* log = GetKyLogSink())
      log->AddLine(UTF8ToWide("The diagram holds " + std::to_string(Count()) + " contour types; the first " +
                              std::to_string(KyContourTypesStored) + " are saved, the others are lost."),
                   false);
  // List order decides which types are stored when there are more than the limit; those at the end
  // are dropped.
  for (int i = 0; i < std::min(Count(), KyContourTypesStored); ++i) {
    const TContourTypeInfo& type = *items_[static_cast<std::size_t>(i)];
    const std::int32_t old = typeClass_->ClassAndFieldToCode(type.ObjectClass(), type.FieldType());
    // A code that stands for class and field together is preferred, with the plain class code as
    // fallback. The exact field is kept either way, because the record carries it under tag 1.
    w.Int32(old >= 0 ? old : typeClass_->ClassToCode(type.ObjectClass()));
    WriteRecord(type, w, caseVersion);
  }
  // Any negative code ends the list for the reader.
  w.Int32(-1);
}

void TContourTypeInfoList::LoadFromStream(TKyRecordReader& r, TKyGenericDataModel* model) {
  Clear();
  // The list is already cleared here, so another version byte leaves it empty and the rest of the
  // stream unread.
  if (r.Byte() != KyContourTypeListVersion || r.Failed()) return;
  std::int32_t code = r.Int32();
  while (!r.Failed() && code >= 0) {
    const TKyObjectClass* cls = typeClass_->CodeToClass(code);
    std::uint16_t fieldType = 0;
    // The code is tried as a plain class first, then as a combined class and field code.
    if (!cls) typeClass_->CodeToClassAndField(code, cls, fieldType);
    if (!cls) {
      // The base class stands in for an unknown code so that the record can still be read through
      // to its end; otherwise the next code would be taken from the middle of it.
      cls = &TKyObject::StaticClass();
      fieldType = 0;
    }
    std::unique_ptr<TContourTypeInfo> type = typeClass_->MakeType(cls, 0, fieldType);
    ReadRecord(*type, r, model);
    // Types completed before the failure stay in the list, and the one being read is discarded.
    if (r.Failed()) return;
    // Tested after the record is read, since tag 1 may have replaced the field type. A type with
    // field 0 is dropped, but its bytes are consumed and the next code follows correctly.
    if (type->FieldType() != 0) Add(std::move(type));
    code = r.Int32();
  }
}

}  // namespace ky
