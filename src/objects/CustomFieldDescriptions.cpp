/*
 * Keeps how many custom fields of each kind an object type has and what they are called, and turns
 * that into column headers, captions and descriptions. A list owns entries, one for an object
 * type, and an entry owns one slot per kind; the entry without a type is the default, which stands
 * in where a type says nothing. Lookups pass through a cache of one entry, which has to be cleared
 * when entries come or go. Streams hold the same nesting: list, entry, kind. Set a kind's count
 * before its names, because a names text is cut to the count.
 */
#include "objects/CustomFieldDescriptions.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataObject.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"

namespace ky {

namespace {

// The object type under which data objects keep the captions of their fields.
constexpr std::string_view kDataObjectType = "KyDataObject";
constexpr std::string_view kDescriptionType = "CustomFieldDescription";
// The most custom fields one kind may describe: counts beyond it come only from damaged
// files or mistyped values.
constexpr int kMaxCustomFieldCount = 100000;
// Longest name or header read from a stream.
constexpr std::int32_t kMaxStreamTextBytes = 1 << 20;

std::u16string StoredOr(std::u16string stored, std::u16string_view prefix,
                        std::u16string_view standIn) {
  if (stored.compare(0, prefix.size(), prefix) == 0) return std::u16string(standIn);
  return stored;
}

std::string VariableName(std::uint16_t fieldType) {
  return std::string(KyFieldCapRec(fieldType).VariableName);
}

// Caption and header of a kind's field of data objects; "Custom" as data objects caption it.
std::u16string DataObjectCaption(std::uint16_t kind) {
  return StoredOr(GetFieldCaption(kDataObjectType, VariableName(kind)), u"FLD::",
                  FieldTypeCaption(kind));
}
std::u16string DataObjectHeader(std::uint16_t kind) {
  return StoredOr(GetFieldHeader(kDataObjectType, VariableName(kind)), u"HDR::",
                  FieldTypeCaption(kind));
}
// Falls back twice: without a stored description the caption is taken, and that in turn falls back
// to the field type's own caption.
std::u16string DataObjectDescription(std::uint16_t kind) {
  return StoredOr(GetFieldDescription(kDataObjectType, VariableName(kind)), u"DSC::",
                  DataObjectCaption(kind));
}
std::u16string CustomCaption() {
  return StoredOr(GetFieldCaption(kDataObjectType, "Custom"), u"FLD::", u"Custom");
}
std::u16string CustomDescription() {
  return StoredOr(GetFieldDescription(kDataObjectType, "Custom"), u"DSC::", u"Custom");
}

std::u16string NumberText(int n) { return UTF8ToWide(std::to_string(n)); }

// Empty for a field type that is not one of the custom field kinds.
std::u16string KindName(std::uint16_t kind) {
  const int k = KyCustomFieldKindIndex(kind);
  return k < 0 ? std::u16string() : UTF8ToWide(KyCustomFieldKinds[static_cast<std::size_t>(k)].Name);
}

bool IsBlank(std::u16string_view text) { return IsBlankOnlyText(text); }

std::u16string WideTrim(std::u16string_view text) { return std::u16string(TrimBlankView(text)); }

std::optional<int> ParseIntegerText(std::string_view text) {
  return WholeTextToInt(TrimBlankView(text));
}

// A set of display names compared without regard to case.
class TDisplayNames {
 public:
  // False when the name is there already; blank names are not tested.
  bool Add(const std::u16string& name) {
    // The key is trimmed and the set ignores case, so "Area " and "area" count as one name.
    const std::string key = WideToUTF8(WideTrim(name));
    // Blank names are accepted any number of times, since several fields may be left unnamed.
    if (key.empty()) return true;
    return names_.insert(key).second;
  }

 private:
  std::set<std::string, TKyCaseInsensitiveLess> names_;
};

std::vector<std::u16string> WideList(const std::vector<std::string>& items) {
  std::vector<std::u16string> list;
  list.reserve(items.size());
  for (const std::string& s : items) list.push_back(UTF8ToWide(s));
  return list;
}

std::vector<std::string> Utf8List(const std::vector<std::u16string>& items) {
  std::vector<std::string> list;
  list.reserve(items.size());
  for (const std::u16string& s : items) list.push_back(WideToUTF8(s));
  return list;
}

// ---- Little-endian stream helpers with bounds ----

template <class T>
bool ReadLE(TKyStream& stream, T& value) {
  return stream.ReadValue(value);
}

// A text is stored as a 4-byte length followed by that many UTF-8 bytes. On failure Error says why
// and the caller has to stop, since the stream position no longer marks the start of a record.
bool ReadText(TKyStream& stream, std::string& text, std::string& error) {
  std::int32_t n = 0;
  if (!ReadLE(stream, n)) {
    error = "The custom field descriptions end early.";
    return false;
  }
  // Tested before the buffer is made: a negative length would turn into a huge size, and a length
  // beyond the rest of the stream would reserve memory for bytes that cannot come.
  if (n < 0 || n > kMaxStreamTextBytes || n > stream.Remaining()) {
    error = "A custom field name has an impossible length.";
    return false;
  }
  text.assign(static_cast<std::size_t>(n), '\0');
  if (n > 0 && !stream.ReadExact(text.data(), static_cast<std::size_t>(n))) {
    error = "The custom field descriptions end early.";
    return false;
  }
  return true;
}

// Reads a 4-byte number of texts and then the texts. With 40 bytes left at most 10 texts are
// believed, which bounds the reserve below by the size of the stream.
bool ReadTextList(TKyStream& stream, std::vector<std::u16string>& list, std::string& error) {
  std::int32_t m = 0;
  if (!ReadLE(stream, m)) {
    error = "The custom field descriptions end early.";
    return false;
  }
  // Every text takes at least its 4-byte length.
  if (m < 0 || m > stream.Remaining() / 4) {
    error = "A custom field description has an impossible number of names.";
    return false;
  }
  list.clear();
  list.reserve(static_cast<std::size_t>(m));
  for (std::int32_t i = 0; i < m; ++i) {
    std::string text;
    if (!ReadText(stream, text, error)) return false;
    list.push_back(UTF8ToWide(text));
  }
  return true;
}

// The counterpart of ReadTextList. Lengths are counted in UTF-8 bytes after conversion, not in
// UTF-16 units, because the reader takes bytes. After the first failed write nothing more is
// written.
bool WriteTextList(TKyStream& stream, const std::vector<std::u16string>& list) {
  bool ok = stream.WriteValue(static_cast<std::int32_t>(list.size()));
  for (const std::u16string& s : list) {
    const std::string text = WideToUTF8(s);
    ok = ok && stream.WriteValue(static_cast<std::int32_t>(text.size()));
    ok = ok && (text.empty() || stream.WriteExact(text.data(), text.size()));
  }
  return ok;
}

}  // namespace

// The answer is more than a search result: it is the slot in an entry, the location of the entry's
// fields and the bit in the stream's flags. Callers pass -1 on to KindDescription, which answers
// null for it.
int KyCustomFieldKindIndex(std::uint16_t fieldType) {
  for (int k = 0; k < KyCustomFieldKindCount; ++k)
    if (KyCustomFieldKinds[static_cast<std::size_t>(k)].FieldType == fieldType) return k;
  return -1;
}

// ---------------------------------------------------------------------------------------
// Separator lists

std::string KyJoinSeparatorList(const std::vector<std::string>& items) {
  // Commas left at the end are stripped after joining, so the text can stand for fewer items than
  // it was made from. Readers of the shorter list treat the missing tail as blank names.
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The comma goes before each item but the first, so an item that adds no text still holds its
    // place between its neighbours.
    if (i > 0) text += ',';
    text += KyQuoteLabelListItem(items[i]);
  }
  while (!text.empty() && text.back() == ',') text.pop_back();
  return text;
}

// Splits at commas outside quotes and gives at most MaxCount items, the rest being dropped.
// ",A,,B" gives a blank, "A", a blank and "B". Nothing is reported about dropped items, so callers
// that care have to compare counts themselves.
std::vector<std::string> KySplitSeparatorList(std::string_view text, int maxCount) {
  std::vector<std::string> result;
  if (maxCount <= 0) return result;
  std::string rest = TrimCopy(text);
  std::size_t p = 0;
  // Leading commas are taken off first, one blank item for each, so that names can start at a
  // later field. They count towards MaxCount, but all of them are erased even when the limit is
  // reached.
  while (p < rest.size() && rest[p] == ',') {
    if (static_cast<int>(result.size()) < maxCount) result.emplace_back();
    ++p;
  }
  rest.erase(0, p);
  // Empty items between commas keep their place (a blank name between two names).
  std::string item;
  bool inQuote = false;
  std::vector<std::string> items;
  // Finishes one item: trims it, takes off one pair of enclosing quotes and halves doubled quotes.
  // The quoted item 'A, ''B''' becomes A, 'B'.
  auto flush = [&]() {
    std::string t = TrimCopy(item);
    // The size test keeps a lone quote, which is first and last character at once, from being cut
    // as if it were a pair.
    if (t.size() > 1 && t.front() == '\'' && t.back() == '\'') t = t.substr(1, t.size() - 2);
    // The search goes on behind the quote that was kept, so four quotes in a row become two and
    // not one.
    for (std::size_t q = t.find("''"); q != std::string::npos; q = t.find("''", q + 1)) t.erase(q, 1);
    items.push_back(std::move(t));
    item.clear();
  };
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    // Inside quotes a comma is ordinary text; the quotes themselves are kept in the item for flush
    // to remove.
    if (inQuote) {
      item += c;
      if (c == '\'') {
        // A doubled quote does not close the item. Both characters are kept and the second is
        // stepped over, so it is not taken for a closing quote on the next turn.
        if (i + 1 < rest.size() && rest[i + 1] == '\'') {
          item += '\'';
          ++i;
        } else {
          inQuote = false;
        }
      }
      continue;
    }
    if (c == ',') {
      flush();
      continue;
    }
    // A quote opens a quoted item only when nothing but blanks stands before it, so the apostrophe
    // in O'Neil is plain text and a following comma still separates.
    if (c == '\'' && TrimCopy(item).empty()) inQuote = true;
    item += c;
  }
  // The last item has no comma after it and is finished here. Empty text must give no item at all,
  // because the setters take an empty list as the order to clear.
  if (!rest.empty()) flush();
  // The limit covers the leading blanks and these items together: with MaxCount 2, ",A,B" gives a
  // blank and "A".
  for (std::string& s : items) {
    if (static_cast<int>(result.size()) >= maxCount) break;
    result.push_back(std::move(s));
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// TCustomFieldTypeDescription

namespace {

// Replaces the name, the readable name and the path under which descriptions of a single kind
// appear, and offers the count as an extra field.
class TCustomFieldTypeDescriptionClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return std::string(kDescriptionType); }
  std::u16string objectNamePretty() const override { return u"Custom Field Description"; }
  std::u16string objectPathPretty() const override {
    std::u16string path = GetObjectPathCaption(kDescriptionType);
    return path.empty() ? u"Case Information" : path;
  }
  TSGFieldList NewExtraFieldList() const override {
    TSGFieldList list;
    list.AddField(KyFieldTypeCustomMaxOfType, 0);
    return list;
  }
};

}  // namespace

// Kind is the field type number of the custom field kind, not its slot index; KindIndex makes the
// step from one to the other. A null object type makes a default description.
TCustomFieldTypeDescription::TCustomFieldTypeDescription(const TKyObjectClass* objectType,
                                                         std::uint16_t kind)
    : objectType_(objectType), kind_(kind) {}

const TKyObjectClass& TCustomFieldTypeDescription::StaticClass() {
  // The record is built once, on first use, by the lambda. The accessors cast the object without a
  // test, so they may be called only for objects of this class.
  static const TCustomFieldTypeDescriptionClass cls([] {
    using T = TCustomFieldTypeDescription;
    TKyObjectClassSpec spec;
    spec.ClassName = "TCustomFieldTypeDescription";
    spec.Parent = &TKyObject::StaticClass();
    // Object type and kind form the primary key set below, and both carry the authority level that
    // is never enterable: changing either would turn the record into a different one.
    TKyFieldDef type;
    type.FieldType = KyFieldTypeObjectType;
    type.ValueType = TKyFieldValueType::Text;
    type.AuthorityLevel = KyAuthorityNever;
    type.GetText = [](const TKyObject& o, int) {
      const auto& d = static_cast<const T&>(o);
      // The default has no type, so its key text is the fixed word "Default".
      return d.ObjectType() ? d.ObjectType()->objectName() : std::string("Default");
    };
    TKyFieldDef kind;
    kind.FieldType = KyFieldTypeCustomType;
    kind.ValueType = TKyFieldValueType::Text;
    kind.AuthorityLevel = KyAuthorityNever;
    kind.GetText = [](const TKyObject& o, int) {
      const int k = static_cast<const T&>(o).KindIndex();
      return k < 0 ? std::string()
                   : std::string(KyCustomFieldKinds[static_cast<std::size_t>(k)].Name);
    };
    TKyFieldDef count;
    count.FieldType = KyFieldTypeCustomMaxOfType;
    count.ValueType = TKyFieldValueType::Integer;
    count.GetInteger = [](const TKyObject& o, int) {
      return static_cast<std::int64_t>(static_cast<const T&>(o).Count());
    };
    // Clamped while still 64 bits wide. A value such as 5000000000 becomes 100000 instead of being
    // wrapped by the narrowing to int.
    count.SetInteger = [](TKyObject& o, int, std::int64_t v) {
      static_cast<T&>(o).SetCount(static_cast<int>(std::clamp<std::int64_t>(v, 0, kMaxCustomFieldCount)));
    };
    TKyFieldDef names;
    names.FieldType = KyFieldTypeCustomFieldCaption;
    names.ValueType = TKyFieldValueType::Text;
    names.GetText = [](const TKyObject& o, int) { return static_cast<const T&>(o).GetNamesListText(); };
    names.SetText = [](TKyObject& o, int, const std::string& v) {
      static_cast<T&>(o).SetNamesFromListText(v);
    };
    // Starts as a copy of the names field, so the text value type is inherited; field type and
    // both accessors are replaced, because the copied ones would still work on the names.
    TKyFieldDef headers = names;
    headers.FieldType = KyFieldTypeCustomHeaderCaption;
    headers.GetText = [](const TKyObject& o, int) {
      return static_cast<const T&>(o).GetHeadersListText();
    };
    headers.SetText = [](TKyObject& o, int, const std::string& v) {
      static_cast<T&>(o).SetHeadersFromListText(v);
    };
    spec.Fields = {type, kind, count, names, headers};
    spec.PrimaryKeyFields = {{KyFieldTypeObjectType, 0}, {KyFieldTypeCustomType, 0}};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TCustomFieldTypeDescription::Class() const { return StaticClass(); }

// Names and headers are not touched. After a drop from 5 to 3 the last two are merely out of reach
// of GetName and GetHeader, and raising the count brings them back.
void TCustomFieldTypeDescription::SetCount(int count) {
  count = std::clamp(count, 0, kMaxCustomFieldCount);
  if (count == count_) return;
  count_ = count;
  if (owner_) owner_->ClearCache();
}

// Index counts from 0 but the text from 1, so index 2 gives the caption followed by " 3".
std::u16string TCustomFieldTypeDescription::DefaultText(bool header, int index) const {
  std::u16string text = header ? DataObjectHeader(kind_) : DataObjectCaption(kind_);
  text += u' ';
  text += NumberText(index + 1);
  return text;
}

// An index outside the count gives an empty text, even when a name is still stored there. The
// stored list may also be shorter than the count, and the missing names then read as empty.
std::u16string TCustomFieldTypeDescription::GetName(int index) const {
  if (index < 0 || index >= count_) return {};
  if (IsDefault()) return DefaultText(false, index);
  return index < static_cast<int>(names_.size()) ? names_[static_cast<std::size_t>(index)]
                                                 : std::u16string();
}

std::u16string TCustomFieldTypeDescription::GetHeader(int index) const {
  if (index < 0 || index >= count_) return {};
  if (IsDefault()) return DefaultText(true, index);
  return index < static_cast<int>(headers_.size()) ? headers_[static_cast<std::size_t>(index)]
                                                   : std::u16string();
}

// Does nothing outside the count or for the default, whose names are generated. Naming index 4 in
// an empty list adds four blank names before it. Unlike SetNamesFromListText, it does not look for
// repeated names.
void TCustomFieldTypeDescription::SetName(int index, std::u16string_view text) {
  if (index < 0 || index >= count_ || IsDefault()) return;
  if (static_cast<int>(names_.size()) <= index) names_.resize(static_cast<std::size_t>(index) + 1);
  names_[static_cast<std::size_t>(index)] = std::u16string(text);
}

void TCustomFieldTypeDescription::SetHeader(int index, std::u16string_view text) {
  if (index < 0 || index >= count_ || IsDefault()) return;
  if (static_cast<int>(headers_.size()) <= index)
    headers_.resize(static_cast<std::size_t>(index) + 1);
  headers_[static_cast<std::size_t>(index)] = std::u16string(text);
}

// A name of blanks alone counts as missing here. When the header is blank too the result is blank,
// and callers then turn to the default's text.
std::u16string TCustomFieldTypeDescription::GetNameOrHeader(int index) const {
  std::u16string name = GetName(index);
  return IsBlank(name) ? GetHeader(index) : name;
}

std::u16string TCustomFieldTypeDescription::GetHeaderOrName(int index) const {
  std::u16string header = GetHeader(index);
  return IsBlank(header) ? GetName(index) : header;
}

// Generated names have no list to join, so the default shows the pattern they follow, with X in
// place of the number.
std::string TCustomFieldTypeDescription::GetNamesListText() const {
  if (IsDefault()) return WideToUTF8(DataObjectCaption(kind_)) + " X";
  return KyJoinSeparatorList(Utf8List(names_));
}

std::string TCustomFieldTypeDescription::GetHeadersListText() const {
  if (IsDefault()) return WideToUTF8(DataObjectHeader(kind_)) + " X";
  return KyJoinSeparatorList(Utf8List(headers_));
}

// All or nothing: the new names are tested first and stored only if no two fields would show the
// same name. Names beyond the count are cut off, so the count has to be set before; with a count
// of 0 any text yields an empty list and clears the names.
bool TCustomFieldTypeDescription::SetNamesFromListText(std::string_view text) {
  if (IsDefault()) return false;
  std::vector<std::u16string> names = WideList(KySplitSeparatorList(text, count_));
  if (names.empty()) {
    names_.clear();
    return true;
  }
  TDisplayNames seen;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // What is compared is the name a user sees: a field without a name shows its header, so the
    // header takes part in the test in its place.
    const std::u16string display =
        IsBlank(names[i]) ? (i < headers_.size() ? WideTrim(headers_[i]) : std::u16string())
                          : names[i];
    if (!seen.Add(display)) return false;
  }
  // Fields past the end of the new names also show their headers. With headers P and Q, the text
  // "Q" is refused because field 0 would be called Q and field 1 still shows Q.
  for (std::size_t i = names.size(); i < headers_.size(); ++i)
    if (!seen.Add(headers_[i])) return false;
  names_ = std::move(names);
  return true;
}

// Mirrors SetNamesFromListText, but a header matters for uniqueness only where the field has no
// name. Refused texts leave the old headers in place.
bool TCustomFieldTypeDescription::SetHeadersFromListText(std::string_view text) {
  if (IsDefault()) return false;
  std::vector<std::u16string> headers = WideList(KySplitSeparatorList(text, count_));
  if (headers.empty()) {
    headers_.clear();
    return true;
  }
  TDisplayNames seen;
  // Names that are present count as display names; a repeat among them is not this
  // write's doing and is not tested here.
  for (const std::u16string& name : names_) seen.Add(name);
  // With the single name "A", the headers "A,B" pass: the first is hidden behind its name and not
  // tested, and B is new.
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const bool nameBlank = i >= names_.size() || IsBlank(names_[i]);
    if (nameBlank && !seen.Add(headers[i])) return false;
  }
  headers_ = std::move(headers);
  return true;
}

// Reads the kind (2 bytes), the count (4 bytes), the names and the headers. Returns null with
// Error set when the data ends early or has impossible lengths. The result has no owner yet;
// whoever stores it has to set one.
std::unique_ptr<TCustomFieldTypeDescription> TCustomFieldTypeDescription::CreateFromStream(
    TKyStream& stream, const TKyObjectClass* objectType, std::string& error) {
  std::int16_t kind = 0;
  std::int32_t count = 0;
  if (!ReadLE(stream, kind) || !ReadLE(stream, count)) {
    error = "The custom field descriptions end early.";
    return nullptr;
  }
  // The kind is stored signed; the cast back to unsigned restores field types above 32767.
  auto d = std::make_unique<TCustomFieldTypeDescription>(objectType,
                                                         static_cast<std::uint16_t>(kind));
  // An impossible count is brought into range rather than refused. The two lists carry their own
  // lengths, so the count does not affect how far the stream is read.
  d->count_ = std::clamp(count, 0, kMaxCustomFieldCount);
  if (!ReadTextList(stream, d->names_, error) || !ReadTextList(stream, d->headers_, error))
    return nullptr;
  return d;
}

// The order of the four parts has to match CreateFromStream, since nothing in the stream labels
// them.
bool TCustomFieldTypeDescription::WriteToStream(TKyStream& stream) const {
  bool ok = stream.WriteValue(static_cast<std::int16_t>(kind_));
  ok = ok && stream.WriteValue(static_cast<std::int32_t>(count_));
  ok = ok && WriteTextList(stream, names_);
  ok = ok && WriteTextList(stream, headers_);
  return ok;
}

long double TCustomFieldTypeDescription::SGGetValue(std::uint16_t fieldType, int location,
                                                    int mode, bool& valid) const {
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

// Names and headers of the default are generated and cannot be entered. Its count is left to the
// base class's answer, so it is not locked here.
int TCustomFieldTypeDescription::EnterAuthorityLevel(std::uint16_t fieldType,
                                                     int location) const {
  if (IsDefault() &&
      (fieldType == KyFieldTypeCustomFieldCaption || fieldType == KyFieldTypeCustomHeaderCaption))
    return KyAuthorityNever;
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

bool TCustomFieldTypeDescription::IsFreeTextField(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeCustomFieldCaption || fieldType == KyFieldTypeCustomHeaderCaption)
    return true;
  return TKyObject::IsFreeTextField(fieldType, location);
}

// Gives the reason in words for the same fields that EnterAuthorityLevel locks; the two conditions
// have to stay alike.
int TCustomFieldTypeDescription::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                               std::string& reason) const {
  if (IsDefault() &&
      (fieldType == KyFieldTypeCustomFieldCaption || fieldType == KyFieldTypeCustomHeaderCaption)) {
    reason = "This entry represents the default which can not be changed.";
    return -1;
  }
  return TKyObject::CheckValidity(mode, fieldType, location, reason);
}

std::string TCustomFieldTypeDescription::SGGetFieldText(std::uint16_t fieldType, int location,
                                                        std::uint8_t width,
                                                        std::uint8_t decimals,
                                                        int reserved) const {
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// A description has a single value per field, so any location but 0 is refused. A false answer
// from the name or header setter means a repeated name or a default description.
bool TCustomFieldTypeDescription::PutDataText(std::uint16_t fieldType, const std::string& value,
                                              const std::string& extraText, int location) {
  if (location != 0) return false;
  switch (fieldType) {
    case KyFieldTypeCustomMaxOfType:
      // Any other text is accepted and changes nothing.
      if (const std::optional<int> n = ParseIntegerText(value)) {
        // Out-of-range numbers leave a note but the call still succeeds: -3 keeps the present
        // count, while 200000 goes on to SetCount, which clamps it to 100000.
        if (*n < 0 || *n > kMaxCustomFieldCount)
          NoteKyValueRefusal("the number of fields of a type is a whole number from 0 to " +
                             std::to_string(kMaxCustomFieldCount) + "; a negative one keeps the count, a larger one "
                             "is taken as " + std::to_string(kMaxCustomFieldCount));
        if (*n >= 0) SetCount(*n);
      }
      return true;
    case KyFieldTypeCustomFieldCaption:
      return SetNamesFromListText(value);
    case KyFieldTypeCustomHeaderCaption:
      return SetHeadersFromListText(value);
    default:
      return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
}

// ---------------------------------------------------------------------------------------
// TCustomFieldDescription

namespace {

// For an entry the location picks the kind. The texts of the base class are therefore asked for at
// location 0 and the kind's name is put in front, which tells apart columns that would otherwise
// read the same.
class TCustomFieldDescriptionClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    std::u16string text = TKyObjectClass::SGGetFieldAvail(fieldType, 0, highestLocation, model);
    return Prefixed(text, fieldType, location);
  }
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override {
    return Prefixed(TKyObjectClass::SGGetColHeader(fieldType, 0, model), fieldType, location);
  }
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    return Prefixed(TKyObjectClass::sgGetFieldDescription(fieldType, 0), fieldType, location);
  }
  TSGFieldList NewExtraFieldList() const override {
    TSGFieldList list;
    for (int k = 0; k < KyCustomFieldKindCount; ++k) list.AddField(KyFieldTypeCustomMaxOfType, k);
    return list;
  }

 private:
  static std::u16string Prefixed(const std::u16string& text, std::uint16_t fieldType,
                                 int location) {
    // An empty text stays empty: a prefix alone would make a field without a caption look as if it
    // had one. Locations without a kind and other fields pass through unchanged.
    if (text.empty() || location < 0 || location >= KyCustomFieldKindCount) return text;
    if (fieldType != KyFieldTypeCustomMaxOfType && fieldType != KyFieldTypeCustomFieldCaption &&
        fieldType != KyFieldTypeCustomHeaderCaption)
      return text;
    return UTF8ToWide(KyCustomFieldKinds[static_cast<std::size_t>(location)].Name) + u" : " +
           text;
  }
};

}  // namespace

// The default entry is made with all kinds, because it is the one the lookups fall back on.
// Entries of a type start empty and get a kind when something is set for it.
TCustomFieldDescription::TCustomFieldDescription(const TKyObjectClass* objectType,
                                                 bool withAllKinds)
    : objectType_(objectType) {
  if (withAllKinds)
    for (int k = 0; k < KyCustomFieldKindCount; ++k) GetOrCreateKindDescription(k);
}

TCustomFieldDescription::~TCustomFieldDescription() = default;

const TKyObjectClass& TCustomFieldDescription::StaticClass() {
  // Defines the same three fields as a single kind's description, but with one location for each
  // kind, so one row shows them side by side.
  static const TCustomFieldDescriptionClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TCustomFieldDescription";
    spec.Parent = &TKyObject::StaticClass();
    for (std::uint16_t ft : {KyFieldTypeCustomMaxOfType, KyFieldTypeCustomFieldCaption,
                             KyFieldTypeCustomHeaderCaption}) {
      TKyFieldDef def;
      def.FieldType = ft;
      def.ValueType = ft == KyFieldTypeCustomMaxOfType ? TKyFieldValueType::Integer
                                                        : TKyFieldValueType::Text;
      def.HighestLocation = KyCustomFieldKindCount - 1;
      // Values go through the kind descriptions (SGGetFieldText, PutDataText below).
      def.GetText = [ft](const TKyObject& o, int location) {
        // A kind without a description shows as empty text. The slot is asked at location 0, the
        // only one a kind's description has.
        const auto* d = static_cast<const TCustomFieldDescription&>(o).KindDescription(location);
        return d ? d->SGGetField(ft, 0, 0, 0) : std::string();
      };
      if (ft == KyFieldTypeCustomMaxOfType) {
        def.GetInteger = [](const TKyObject& o, int location) -> std::int64_t {
          const auto* d = static_cast<const TCustomFieldDescription&>(o).KindDescription(location);
          return d ? d->Count() : 0;
        };
        // Stores nothing. Writing runs through PutDataText, which can create the kind's
        // description before it sets the value.
        def.SetInteger = [](TKyObject&, int, std::int64_t) {};
      } else {
        def.SetText = [](TKyObject&, int, const std::string&) {};
      }
      spec.Fields.push_back(std::move(def));
    }
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TCustomFieldDescription::Class() const { return StaticClass(); }

// Answers null for an index out of range as well as for an empty slot. The entry keeps ownership
// of what it returns.
TCustomFieldTypeDescription* TCustomFieldDescription::KindDescription(int kindIndex) const {
  if (kindIndex < 0 || kindIndex >= KyCustomFieldKindCount) return nullptr;
  return kinds_[static_cast<std::size_t>(kindIndex)].get();
}

// The pointer stays valid until the kind is removed or the entry is read anew or freed. Null comes
// back only for an index out of range.
TCustomFieldTypeDescription* TCustomFieldDescription::GetOrCreateKindDescription(int kindIndex) {
  if (kindIndex < 0 || kindIndex >= KyCustomFieldKindCount) return nullptr;
  auto& slot = kinds_[static_cast<std::size_t>(kindIndex)];
  if (!slot) {
    slot = std::make_unique<TCustomFieldTypeDescription>(
        objectType_, KyCustomFieldKinds[static_cast<std::size_t>(kindIndex)].FieldType);
    // Without the owner, a later SetCount could not clear the list's cache.
    slot->SetOwnerList(owner_);
    if (owner_) owner_->ClearCache();
  }
  return slot.get();
}

// Frees the description, so pointers to it must not be used afterwards. An entry left without
// kinds is not removed here; RemoveTypeDescription of the list does that.
bool TCustomFieldDescription::RemoveKindDescription(int kindIndex) {
  if (kindIndex < 0 || kindIndex >= KyCustomFieldKindCount) return false;
  auto& slot = kinds_[static_cast<std::size_t>(kindIndex)];
  if (!slot) return false;
  slot.reset();
  if (owner_) owner_->ClearCache();
  return true;
}

bool TCustomFieldDescription::HasKindDescriptions() const {
  return std::any_of(kinds_.begin(), kinds_.end(), [](const auto& d) { return d != nullptr; });
}

// The owner is a plain back pointer. It is passed on to the kinds present now; those created later
// take it from the entry.
void TCustomFieldDescription::SetOwnerList(TCustomFieldTypeDescriptionList* list) {
  owner_ = list;
  for (auto& d : kinds_)
    if (d) d->SetOwnerList(list);
}

std::unique_ptr<TCustomFieldDescription> TCustomFieldDescription::CreateFromStream(
    TKyStream& stream, const TKyObjectClassResolver& resolver, std::string& error) {
  auto entry = std::make_unique<TCustomFieldDescription>(nullptr, false);
  if (!entry->ReadEntryRecord(stream, resolver, error)) return nullptr;
  return entry;
}

// Reads a 2-byte length, the type name, a flags byte and one record for each flag set. Everything
// goes into locals first, so an entry that fails to read keeps its old type and kinds.
bool TCustomFieldDescription::ReadEntryRecord(TKyStream& stream,
                                              const TKyObjectClassResolver& resolver,
                                              std::string& error) {
  std::int16_t n = 0;
  if (!ReadLE(stream, n)) {
    error = "The custom field descriptions end early.";
    return false;
  }
  // Tested before the name is allocated, as a negative length would become a huge size.
  if (n < 0 || n > stream.Remaining()) {
    error = "A custom field description has an impossible type name length.";
    return false;
  }
  std::string typeName(static_cast<std::size_t>(n), '\0');
  std::uint8_t flags = 0;
  if ((n > 0 && !stream.ReadExact(typeName.data(), typeName.size())) || !ReadLE(stream, flags)) {
    error = "The custom field descriptions end early.";
    return false;
  }
  // An empty name is how the default entry is written, so it resolves to no type without asking
  // the resolver.
  const TKyObjectClass* type = (!typeName.empty() && resolver) ? resolver(typeName) : nullptr;
  std::array<std::unique_ptr<TCustomFieldTypeDescription>, KyCustomFieldKindCount> kinds;
  // All eight bits are walked, not just the known kinds, because each set bit has a record in the
  // stream that must be consumed before the next entry begins. Flags of 3 mean two records, for
  // slots 0 and 1.
  for (int bit = 0; bit < 8; ++bit) {
    if ((flags & (1u << bit)) == 0) continue;
    std::unique_ptr<TCustomFieldTypeDescription> d =
        TCustomFieldTypeDescription::CreateFromStream(stream, type, error);
    if (!d) return false;
    // Kinds this program does not know are read past and dropped; a known slot takes the
    // kind of its bit.
    if (bit < KyCustomFieldKindCount) {
      d->kind_ = KyCustomFieldKinds[static_cast<std::size_t>(bit)].FieldType;
      kinds[static_cast<std::size_t>(bit)] = std::move(d);
    }
  }
  // Reading has succeeded, so the new state replaces the old in one go. The descriptions just read
  // have no owner until SetOwnerList passes it to them.
  objectType_ = type;
  kinds_ = std::move(kinds);
  SetOwnerList(owner_);
  if (owner_) owner_->ClearCache();
  return true;
}

bool TCustomFieldDescription::WriteToStream(TKyStream& stream) const {
  const std::string name = objectType_ ? objectType_->objectName() : std::string();
  // The length field has 2 signed bytes. A longer name is refused before anything is written, so
  // the stream gets no partial entry for it.
  if (name.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
    return false;
  bool ok = stream.WriteValue(static_cast<std::int16_t>(name.size()));
  ok = ok && (name.empty() || stream.WriteExact(name.data(), name.size()));
  std::uint8_t flags = 0;
  // Bit k stands for slot k: slots 0 and 1 filled give 1 + 2 = 3.
  for (int k = 0; k < KyCustomFieldKindCount; ++k)
    if (kinds_[static_cast<std::size_t>(k)]) flags = static_cast<std::uint8_t>(flags | (1u << k));
  ok = ok && stream.WriteValue(flags);
  // The records follow in slot order, the order in which the reader walks the bits.
  for (const auto& d : kinds_)
    if (d) ok = ok && d->WriteToStream(stream);
  return ok;
}

long double TCustomFieldDescription::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                                bool& valid) const {
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

int TCustomFieldDescription::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

bool TCustomFieldDescription::IsFreeTextField(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeCustomFieldCaption || fieldType == KyFieldTypeCustomHeaderCaption)
    return true;
  return TKyObject::IsFreeTextField(fieldType, location);
}

// The location chooses the kind and the question goes on to its description. Reading creates
// nothing: a kind without a description answers with empty text.
std::string TCustomFieldDescription::SGGetFieldText(std::uint16_t fieldType, int location,
                                                    std::uint8_t width, std::uint8_t decimals,
                                                    int reserved) const {
  if (fieldType == KyFieldTypeCustomMaxOfType || fieldType == KyFieldTypeCustomFieldCaption ||
      fieldType == KyFieldTypeCustomHeaderCaption) {
    const TCustomFieldTypeDescription* d = KindDescription(location);
    return d ? d->SGGetField(fieldType, 0, width, decimals, reserved) : std::string();
  }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// Writing creates the kind's description when it is absent, unlike reading. The location is used
// up by choosing the kind, and 0 is passed on because the description refuses any other.
bool TCustomFieldDescription::PutDataText(std::uint16_t fieldType, const std::string& value,
                                          const std::string& extraText, int location) {
  if (fieldType == KyFieldTypeCustomMaxOfType || fieldType == KyFieldTypeCustomFieldCaption ||
      fieldType == KyFieldTypeCustomHeaderCaption) {
    TCustomFieldTypeDescription* d = GetOrCreateKindDescription(location);
    return d ? d->PutData(fieldType, value, extraText, 0) : false;
  }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

// ---------------------------------------------------------------------------------------
// TCustomFieldTypeDescriptionList

TCustomFieldTypeDescriptionList::TCustomFieldTypeDescriptionList() { Clear(); }

// The order matters: the cache may point at an entry just freed, and GetOrCreateEntry asks the
// cache first. Cleared in between, it finds nothing and makes a new default entry with all kinds.
void TCustomFieldTypeDescriptionList::Clear() {
  entries_.clear();
  ClearCache();
  GetOrCreateEntry(nullptr);
}

TCustomFieldTypeDescriptionList::~TCustomFieldTypeDescriptionList() = default;

TCustomFieldDescription* TCustomFieldTypeDescriptionList::Entry(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return entries_[static_cast<std::size_t>(index)].get();
}

TCustomFieldDescription* TCustomFieldTypeDescriptionList::DefaultEntry() const {
  for (const auto& e : entries_)
    if (e->IsDefault()) return e.get();
  return nullptr;
}

// Has to follow every change to the entries, since the cache holds a bare pointer into them and
// also remembers misses.
void TCustomFieldTypeDescriptionList::ClearCache() const {
  cacheValid_ = false;
  cacheType_ = nullptr;
  cacheEntry_ = nullptr;
}

// Remembers the last type looked up, found or not, so repeated questions about one type cost a
// single search.
TCustomFieldDescription* TCustomFieldTypeDescriptionList::CachedEntry(
    const TKyObjectClass* objectType, bool fallBack) const {
  // A null type is a real question, the one for the default entry, so the type alone cannot tell
  // an empty cache from a filled one; the separate flag does.
  if (!cacheValid_ || cacheType_ != objectType) {
    cacheEntry_ = nullptr;
    for (const auto& e : entries_)
      if (e->ObjectType() == objectType) {
        cacheEntry_ = e.get();
        break;
      }
    cacheType_ = objectType;
    cacheValid_ = true;
  }
  // The fallback is applied after the cache and not stored in it. One cached miss can thus serve
  // callers that want the default and callers that need to know the type has no entry.
  if (cacheEntry_ == nullptr && fallBack) return DefaultEntry();
  return cacheEntry_;
}

// Entries are held by pointer, so an entry returned here stays where it is when the list grows.
TCustomFieldDescription* TCustomFieldTypeDescriptionList::GetOrCreateEntry(
    const TKyObjectClass* objectType) {
  if (TCustomFieldDescription* e = CachedEntry(objectType, false)) return e;
  auto entry = std::make_unique<TCustomFieldDescription>(objectType, objectType == nullptr);
  entry->SetOwnerList(this);
  entries_.push_back(std::move(entry));
  // The search above has just cached a miss for this very type; left in place, it would hide the
  // new entry and the next call would add a second one.
  ClearCache();
  return entries_.back().get();
}

TCustomFieldDescription* TCustomFieldTypeDescriptionList::FindEntry(
    const TKyObjectClass* objectType, bool fallBack) const {
  return CachedEntry(objectType, fallBack);
}

// Looks at the type's own entry alone and never answers with the default's description. An unknown
// kind gives null.
TCustomFieldTypeDescription* TCustomFieldTypeDescriptionList::FindTypeDescription(
    const TKyObjectClass* objectType, std::uint16_t kindFieldType) const {
  const TCustomFieldDescription* e = FindEntry(objectType, false);
  return e ? e->KindDescription(KyCustomFieldKindIndex(kindFieldType)) : nullptr;
}

TCustomFieldTypeDescription* TCustomFieldTypeDescriptionList::GetOrCreateTypeDescription(
    const TKyObjectClass* objectType, std::uint16_t kindFieldType) {
  const int k = KyCustomFieldKindIndex(kindFieldType);
  // Tested before the entry is fetched, so an unknown kind does not leave an empty entry behind.
  if (k < 0) return nullptr;
  return GetOrCreateEntry(objectType)->GetOrCreateKindDescription(k);
}

// Appends to the caller's list without clearing it, in entry order and within an entry in kind
// order. The pointers remain owned by the entries.
void TCustomFieldTypeDescriptionList::ListTypeDescriptions(
    std::vector<TCustomFieldTypeDescription*>& list) const {
  for (const auto& e : entries_)
    for (int k = 0; k < KyCustomFieldKindCount; ++k)
      if (TCustomFieldTypeDescription* d = e->KindDescription(k)) list.push_back(d);
}

// Finds the description by its address and frees it, so the caller's pointer is dead after a true
// answer. Default descriptions are refused because the lookups rely on them.
bool TCustomFieldTypeDescriptionList::RemoveTypeDescription(
    TCustomFieldTypeDescription* description) {
  if (description == nullptr || description->IsDefault()) return false;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    TCustomFieldDescription& e = **it;
    const int k = description->KindIndex();
    if (e.KindDescription(k) != description) continue;
    e.RemoveKindDescription(k);
    // An entry without kinds describes nothing and goes too. The erase invalidates the iterator,
    // which is why the loop is left at once.
    if (!e.HasKindDescriptions()) entries_.erase(it);
    ClearCache();
    return true;
  }
  return false;
}

// Leaves the default entry in place, so lookups for any type then end there.
void TCustomFieldTypeDescriptionList::RemoveTypedEntries() {
  std::erase_if(entries_, [](const auto& e) { return !e->IsDefault(); });
  ClearCache();
}

// Tries the type's header, then its name, then the same pair from the default. A field the type
// left unnamed thus still gets a numbered text if its index lies within the default's count;
// otherwise the result is empty.
std::u16string TCustomFieldTypeDescriptionList::GetColumnHeader(const TKyObjectClass* objectType,
                                                                std::uint16_t kindFieldType,
                                                                int index) const {
  const int k = KyCustomFieldKindIndex(kindFieldType);
  const TCustomFieldDescription* e = FindEntry(objectType, true);
  const TCustomFieldTypeDescription* d = e ? e->KindDescription(k) : nullptr;
  std::u16string text = d ? d->GetHeaderOrName(index) : std::u16string();
  if (text.empty()) {
    const TCustomFieldDescription* def = DefaultEntry();
    if (const TCustomFieldTypeDescription* dd = def ? def->KindDescription(k) : nullptr)
      text = dd->GetHeaderOrName(index);
  }
  return text;
}

// HighestIndex is the last field index the type has, -1 when there is none: a count of 3 gives 2.
// It is set even when the text comes back empty, so callers can use it to learn the range alone.
std::u16string TCustomFieldTypeDescriptionList::GetFieldCaption(const TKyObjectClass* objectType,
                                                                std::uint16_t kindFieldType,
                                                                int index, bool withPrefix,
                                                                int& highestIndex) const {
  highestIndex = -1;
  const int k = KyCustomFieldKindIndex(kindFieldType);
  if (k < 0) return {};
  const TCustomFieldDescription* e = FindEntry(objectType, true);
  const TCustomFieldTypeDescription* d = e ? e->KindDescription(k) : nullptr;
  std::u16string text;
  if (d) {
    highestIndex = d->Count() - 1;
    text = d->GetNameOrHeader(index);
  }
  if (text.empty()) {
    const TCustomFieldDescription* def = DefaultEntry();
    if (const TCustomFieldTypeDescription* dd = def ? def->KindDescription(k) : nullptr) {
      text = dd->GetNameOrHeader(index);
      // The default's count is used only when the type has no description of this kind. Otherwise
      // the type's own count holds, although the text is borrowed from the default.
      if (!d) highestIndex = dd->Count() - 1;
    }
    // Borrowed texts go out without the prefix, which marks names given for the type itself.
    return text;
  }
  // Reached only with a text from d, so d is not null here. The result has the form caption,
  // backslash, kind name, " : " and field name.
  if (withPrefix && !d->IsDefault())
    text = CustomCaption() + u"\\" + KindName(kindFieldType) + u" : " + text;
  return text;
}

// Without a name of the type's own, the description is the data object's text and the number, so
// index 2 ends in " 3". The index is not compared with a count in that case.
std::u16string TCustomFieldTypeDescriptionList::GetFieldDescription(
    const TKyObjectClass* objectType, std::uint16_t kindFieldType, int index) const {
  const int k = KyCustomFieldKindIndex(kindFieldType);
  if (k < 0) return {};
  const TCustomFieldDescription* e = FindEntry(objectType, false);
  const TCustomFieldTypeDescription* d = e ? e->KindDescription(k) : nullptr;
  const std::u16string text = d ? d->GetNameOrHeader(index) : std::u16string();
  if (!text.empty()) {
    std::u16string prefix = CustomDescription();
    // The stored text may or may not end in a blank; this leaves at least one before the kind's
    // name.
    if (!prefix.empty() && prefix.back() != u' ') prefix += u' ';
    return prefix + KindName(kindFieldType) + u" : " + text;
  }
  return DataObjectDescription(kindFieldType) + u" " + NumberText(index + 1);
}

// Makes sure that fields up to Minimum - 1 are within the type's count. It never lowers a count
// and never changes the default's, which would affect other types too.
void TCustomFieldTypeDescriptionList::EnsureCount(const TKyObjectClass* objectType,
                                                  std::uint16_t kindFieldType, int minimum) {
  const int k = KyCustomFieldKindIndex(kindFieldType);
  if (k < 0 || objectType == nullptr) return;
  // No count can pass the limit, so a larger minimum could never be met; capped, a count already
  // at the limit is enough and no new description is made.
  minimum = std::min(minimum, kMaxCustomFieldCount);
  TCustomFieldDescription* e = FindEntry(objectType, true);
  if (e == nullptr) e = GetOrCreateEntry(objectType);
  TCustomFieldTypeDescription* d = e->KindDescription(k);
  // A typed entry without this kind is described by the default's kind; it too must not
  // hide values beyond the default's count.
  if (d == nullptr && !e->IsDefault()) {
    const TCustomFieldDescription* def = DefaultEntry();
    d = def ? def->KindDescription(k) : nullptr;
  }
  if (d == nullptr || d->Count() >= minimum) return;
  if (!d->IsDefault()) {
    d->SetCount(minimum);
    return;
  }
  // The default is what describes this type and it is too small, so the type gets a description of
  // its own. With a default of 5 and a minimum of 8, the new one has 8 fields and the default
  // keeps its 5. The result cannot be null, as the kind was tested above.
  GetOrCreateTypeDescription(objectType, kindFieldType)->SetCount(minimum);
  ClearCache();
}

// Without Merge the stream replaces the list; with it, present entries win and only new types are
// added. On failure Error is set and the entries read up to then stay, together with a default
// entry.
bool TCustomFieldTypeDescriptionList::ReadFromStream(TKyStream& stream, int /*fileVersion*/,
                                                     bool merge,
                                                     const TKyObjectClassResolver& resolver,
                                                     std::string& error) {
  if (!merge) entries_.clear();
  // Needed before the first lookup below, since the entries the cache may point at have just been
  // freed.
  ClearCache();
  bool ok = true;
  // The least entry is 3 bytes, 2 for the name length and 1 for the flags, so 30 bytes left allow
  // a count of at most 10.
  std::int32_t count = 0;
  if (!ReadLE(stream, count)) {
    error = "The custom field descriptions end early.";
    ok = false;
  } else if (count < 0 || count > stream.Remaining() / 3) {
    // Every entry takes at least its name length and its flags.
    error = "The custom field descriptions have an impossible number of entries.";
    ok = false;
  }
  for (std::int32_t i = 0; ok && i < count; ++i) {
    // An entry is read in full even if it is dropped below, because the next one starts right
    // behind it.
    std::unique_ptr<TCustomFieldDescription> entry =
        TCustomFieldDescription::CreateFromStream(stream, resolver, error);
    if (!entry) {
      ok = false;
      break;
    }
    if (merge && (entry->IsDefault() || CachedEntry(entry->ObjectType(), false) != nullptr))
      continue;
    entry->SetOwnerList(this);
    entries_.push_back(std::move(entry));
    // Drops the miss cached by the merge test, so a type that appears twice in the stream is found
    // the second time and skipped.
    ClearCache();
  }
  // The default entry always exists, also after a file that brought none.
  if (DefaultEntry() == nullptr) {
    // Made with all kinds and put in front, where DefaultEntry finds it first.
    auto def = std::make_unique<TCustomFieldDescription>(nullptr, true);
    def->SetOwnerList(this);
    entries_.insert(entries_.begin(), std::move(def));
  }
  ClearCache();
  return ok;
}

// The number written includes the default entry, which is stored like the others but with an empty
// type name.
bool TCustomFieldTypeDescriptionList::WriteToStream(TKyStream& stream, int /*fileVersion*/) const {
  bool ok = stream.WriteValue(static_cast<std::int32_t>(entries_.size()));
  for (const auto& e : entries_) ok = ok && e->WriteToStream(stream);
  return ok;
}

// ---------------------------------------------------------------------------------------
// Custom fields of file formats

TKyCustomFieldUsage KyCustomFieldUsageOf(const TKyObject& object) {
  // Stays empty for objects that are not data objects.
  TKyCustomFieldUsage usage;
  const auto* data = dynamic_cast<const TKyDataObject*>(&object);
  if (!data) return usage;
  // Taken before the custom fields are looked at, so an object without any still reports its memo.
  usage.HasMemo = !data->GetMemo().empty();
  const TCustomField* custom = data->CustomFields();
  if (!custom) return usage;
  for (int i = 0; i < custom->RealCount(); ++i)
    if (custom->RealIsSet(i)) usage.FloatIndices.push_back(i);
  for (int i = 0; i < custom->IntegerCount(); ++i)
    if (custom->IntegerIsSet(i)) usage.IntegerIndices.push_back(i);
  // Texts have no separate mark for being set; an empty one counts as unused.
  for (int i = 0; i < custom->TextCount(); ++i)
    if (!custom->GetText(i).empty()) usage.StringIndices.push_back(i);
  return usage;
}

void AddFileFormatFieldsWithCustomFields(const TCustomFieldTypeDescriptionList& descriptions,
                                         const TKyObjectClass& objectType, TSGFieldList& list,
                                         const std::vector<const TKyObject*>& objects,
                                         const TKyCustomFieldUsageFunction& usage) {
  // The regular fields come first in the list, and without a usage function they are the whole
  // result.
  objectType.addFileFormatFields(list);
  if (!usage) return;
  int highFloat = -1;
  int highInteger = -1;
  int highString = -1;
  // The three calls are made for the highest index they report; the captions are ignored.
  descriptions.GetFieldCaption(&objectType, KyFieldTypeCustomSingle, 0, false, highFloat);
  descriptions.GetFieldCaption(&objectType, KyFieldTypeCustomInteger, 0, false, highInteger);
  descriptions.GetFieldCaption(&objectType, KyFieldTypeCustomString, 0, false, highString);
  // One mark per described field: a highest index of 4 gives 5 marks, and -1 gives none.
  std::vector<bool> usedFloat(static_cast<std::size_t>(std::max(highFloat + 1, 0)));
  std::vector<bool> usedInteger(static_cast<std::size_t>(std::max(highInteger + 1, 0)));
  std::vector<bool> usedString(static_cast<std::size_t>(std::max(highString + 1, 0)));
  bool memo = false;
  auto mark = [](std::vector<bool>& used, int index) {
    // Indices out of range are ignored, which also bounds the growth below. With 5 marks, index 7
    // enlarges the list to 8, leaving 5 and 6 unmarked.
    if (index < 0 || index >= kMaxCustomFieldCount) return;
    // A value beyond the described count is still written, never dropped.
    if (static_cast<std::size_t>(index) >= used.size()) used.resize(static_cast<std::size_t>(index) + 1);
    used[static_cast<std::size_t>(index)] = true;
  };
  auto all = [](const std::vector<bool>& used) {
    return std::all_of(used.begin(), used.end(), [](bool b) { return b; });
  };
  for (const TKyObject* object : objects) {
    if (object == nullptr) continue;
    const TKyCustomFieldUsage u = usage(*object);
    for (int i : u.FloatIndices) mark(usedFloat, i);
    for (int i : u.IntegerIndices) mark(usedInteger, i);
    for (int i : u.StringIndices) mark(usedString, i);
    memo = memo || u.HasMemo;
    if (memo && all(usedFloat) && all(usedInteger) && all(usedString)) break;
  }
  // Only marked indices become fields, in rising order, so use of 0 and 2 adds those two locations
  // and skips 1. Single values come first, then integers, then texts.
  for (std::size_t i = 0; i < usedFloat.size(); ++i)
    if (usedFloat[i]) list.AddFieldWithFormat(KyFieldTypeCustomSingle, static_cast<int>(i), 12, 6);
  for (std::size_t i = 0; i < usedInteger.size(); ++i)
    if (usedInteger[i]) list.AddField(KyFieldTypeCustomInteger, static_cast<int>(i));
  for (std::size_t i = 0; i < usedString.size(); ++i)
    if (usedString[i]) list.AddField(KyFieldTypeCustomString, static_cast<int>(i));
  // Added once, at the end, however many objects have a memo.
  if (memo) list.AddField(KyFieldTypeObjectMemo, 0);
}

}  // namespace ky
