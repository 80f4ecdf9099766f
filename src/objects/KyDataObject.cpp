/*
 * Keeps the user data of a data object, that is its memo, labels and numbered custom reals,
 * integers and strings, and moves them between memory, case streams and field text. Each object
 * creates its custom value store on first use, while the descriptions of those values sit in one
 * process-wide list that grows as values are read or set. Field requests are answered here for the
 * user data types and passed to the base class for the rest. Saving checks the limits of the file
 * version before writing, and loading fills local values before it changes the object. Writer and
 * reader must branch on the same versions, because the records carry no field names.
 */
#include "objects/KyDataObject.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/TextToNumber.h"
#include "objects/BCKyObject.h"
#include "objects/BasicObj.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kDataObjectCaptions = "KyDataObject";
constexpr std::string_view kMessageSection = "BasicDataObj";

// Not owned here. Until a list is installed the calculated field code meets a null pointer, so its
// users test for that.
std::atomic<IKyBGCalculatedFieldList*> gCalculatedFields{nullptr};

bool KyDataObjectIsCustomKind(std::uint16_t fieldType) {
  return fieldType == KyFieldTypeCustomSingle || fieldType == KyFieldTypeCustomString ||
         fieldType == KyFieldTypeCustomInteger;
}

// A text of the caption store, or the stand-in when the store has none (the store's
// stand-ins start with their kind prefix).
std::u16string StoredOr(std::u16string stored, std::u16string_view prefix, std::u16string standIn) {
  // A stored text shorter than the prefix does not match and is returned as it is, and so is an
  // empty one.
  if (stored.compare(0, prefix.size(), prefix) == 0) return standIn;
  return stored;
}

std::u16string DataObjectFieldCaption(std::string_view variable, std::uint16_t fieldType) {
  return StoredOr(GetFieldCaption(kDataObjectCaptions, variable), u"FLD::",
                  FieldTypeCaption(fieldType));
}

std::u16string DataObjectFieldHeader(std::string_view variable, std::uint16_t fieldType) {
  return StoredOr(GetFieldHeader(kDataObjectCaptions, variable), u"HDR::",
                  FieldTypeCaption(fieldType));
}

std::u16string DataObjectFieldDescription(std::string_view variable, std::uint16_t fieldType) {
  return StoredOr(GetFieldDescription(kDataObjectCaptions, variable), u"DSC::",
                  FieldTypeCaption(fieldType));
}

// Location 0 of a field type as its variable name.
std::string Variable(std::uint16_t fieldType) { return KyObjectFieldVariableName(fieldType, 0); }

// 'BGCalcField:1', the stand-in for calculated fields that are not listed.
std::string CalcFieldStandIn() { return KyObjectFieldVariableName(KyFieldTypeBGCalcField, 1); }

// The calculated field at Location when it applies to the class; null otherwise.
const IKyBGCalculatedField* OfferedCalcField(const TKyObjectClass& cls, int location) {
  // The location indexes the whole list, not just the fields that fit this class, so the valid
  // locations of one class can have gaps. With three fields of which only the second belongs to
  // the class, location 1 gives a field while 0 and 2 give null.
  IKyBGCalculatedFieldList* list = KyBGCalculatedFieldList();
  if (!list || location < 0 || location >= list->Count()) return nullptr;
  const IKyBGCalculatedField* field = list->Items(location);
  if (!field) return nullptr;
  const TKyObjectClass* target = field->GetObjectClass();
  if (target == &cls) return field;
  // The related classes are collected only after the direct comparison failed, so a field of the
  // class itself skips building the vector.
  if (target && cls.HasRelatedClasses()) {
    std::vector<const TKyObjectClass*> related;
    cls.AddRelatedObjects(related);
    if (std::find(related.begin(), related.end(), target) != related.end()) return field;
  }
  return nullptr;
}

// A custom value beyond the count its type describes (any location is accepted, so that
// files and scripts may bring more values than described): the kind's caption and the
// 1-based number.
std::u16string NumberedCustomCaption(std::uint16_t fieldType, int location) {
  return DataObjectFieldCaption(Variable(fieldType), fieldType) + u' ' +
         UTF8ToWide(std::to_string(location + 1));
}

// "Invalid ... ": a notice with an OK button (no copy for the automation client).
void ShowSkippedEntry(const std::u16string& text) {
  KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

// The message is stored in two halves around the value, under the key with ':1' and with ':2'
// added. Both entries must exist in the section for the sentence to read whole.
std::u16string PiecedMessage(std::string_view key, const std::string& value) {
  const std::string base(key);
  return GetMsgText(kMessageSection, base + ":1") + UTF8ToWide(value) +
         GetMsgText(kMessageSection, base + ":2");
}

// The plain text is tried first, and the thousand separators are removed only when that fails. A
// text like 1,234 therefore gets a second chance where the comma is the separator. On a false
// return the caller should not use value.
bool ParseIntegerText(const std::string& text, std::int32_t& value) {
  const std::string trimmed = TrimCopy(text);
  if (StringClass::TryValToInt(trimmed, value)) return true;
  return StringClass::TryValToInt(RemoveThousandSeparators(trimmed), value);
}

// The flag ok alone tells success: a text that cannot be read gives the default 0.0, which is also
// a legal number.
bool ParseRealText(const std::string& text, double& value) {
  bool ok = false;
  value = DotOrLocaleStrToRealCheck(text, ok, 0.0);
  return ok;
}

// "present|base" when the upper-cased, trimmed texts differ, else the present text.
std::string WithBaseText(const std::string& present, const std::string& base) {
  if (UpperTrim(present) == UpperTrim(base)) return present;
  return present + "|" + base;
}

// ---- Byte buffers for the stream records ----

template <class T>
void Put(std::vector<std::uint8_t>& buffer, T value) {
  // The value is copied byte by byte as it lies in memory, so only types without pointers or own
  // copy logic make sense here. The width in the stream is sizeof(T), which is why callers cast to
  // an exact type first.
  static_assert(std::is_trivially_copyable_v<T>);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
  buffer.insert(buffer.end(), bytes, bytes + sizeof(T));
}

// The length goes into 16 bits, so the caller must have checked it: a text of 65536 bytes would be
// written with length 0 and its bytes would then be read as the next fields. The writers run
// CheckStreamLimits before they get here.
void PutText16(std::vector<std::uint8_t>& buffer, const std::string& text) {
  Put(buffer, static_cast<std::uint16_t>(text.size()));
  buffer.insert(buffer.end(), text.begin(), text.end());
}

void SetError(std::string* errorText, std::string text) {
  if (errorText) *errorText = std::move(text);
}

// An empty buffer counts as success without touching the stream. The error text is optional in all
// these helpers, and SetError drops the reason when the caller passed null.
bool Flush(TKyStream& stream, const std::vector<std::uint8_t>& buffer, std::string* errorText) {
  if (buffer.empty() || stream.WriteExact(buffer.data(), buffer.size())) return true;
  SetError(errorText, "The stream did not take the user data");
  return false;
}

// Compares the bytes left with the size of the type before reading, so a short stream gives a
// message that names the part being read. The type T sets how many bytes are consumed and has to
// match what the writer put there.
template <class T>
bool Get(TKyStream& stream, T& value, std::string_view what, std::string* errorText) {
  if (stream.Remaining() >= static_cast<std::int64_t>(sizeof(T)) && stream.ReadValue(value))
    return true;
  SetError(errorText, "The stream ends inside the " + std::string(what) + " of the user data");
  return false;
}

bool GetText16(TKyStream& stream, std::string& text, std::string_view what,
               std::string* errorText) {
  std::string reason;
  if (ReadString16(stream, text, &reason)) return true;
  SetError(errorText, "The " + std::string(what) + " of the user data is damaged: " + reason);
  return false;
}

// The number of entries to write: all of them while a one-byte count holds them, else up
// to the last one that holds something.
template <class Used>
int StreamCount(int size, Used used) {
  // Up to the limit, trailing unset entries are kept, so the count survives a save and load. Above
  // it they are cut: with one entry more than the limit and that last one unset, the result is the
  // limit or less. A result still above the limit means that a used entry lies beyond it, and
  // CheckStreamLimits reports exactly that.
  if (size <= KyMaxStreamCustomCount) return size;
  int n = size;
  while (n > 0 && !used(n - 1)) --n;
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Process-wide services

TCustomFieldTypeDescriptionList& KyCustomFieldDescriptionList() {
  // Built on the first call and shared by all classes and models of the process, so a count noted
  // while one case loads is also seen by the others.
  static TCustomFieldTypeDescriptionList list;
  return list;
}

IKyBGCalculatedFieldList* KyBGCalculatedFieldList() { return gCalculatedFields.load(); }

// Returns the former list so that the caller can restore it. The exchange is atomic, but a reader
// that already fetched the old pointer goes on using it.
IKyBGCalculatedFieldList* SetKyBGCalculatedFieldList(IKyBGCalculatedFieldList* list) {
  return gCalculatedFields.exchange(list);
}

// ---------------------------------------------------------------------------------------
// TCustomField

std::optional<double> TCustomField::GetReal(int number) const {
  // An empty result covers three cases alike: a negative number, a number past the end, and a slot
  // that exists but holds no value.
  if (!RealIsSet(number)) return std::nullopt;
  return reals_[static_cast<std::size_t>(number)];
}

std::optional<std::int32_t> TCustomField::GetInteger(int number) const {
  if (!IntegerIsSet(number)) return std::nullopt;
  return integers_[static_cast<std::size_t>(number)];
}

// Strings have no set marks. An empty string and a string that was never set look the same to
// callers, and the stream code treats empty as unused too.
std::string TCustomField::GetText(int number) const {
  if (number < 0 || number >= TextCount()) return {};
  return texts_[static_cast<std::size_t>(number)];
}

// Relies on realSet_ being as long as reals_. SetReal and CreateFromStream therefore resize both
// vectors together; the integer pair follows the same rule.
bool TCustomField::RealIsSet(int number) const {
  return number >= 0 && number < RealCount() && realSet_[static_cast<std::size_t>(number)];
}

bool TCustomField::IntegerIsSet(int number) const {
  return number >= 0 && number < IntegerCount() && integerSet_[static_cast<std::size_t>(number)];
}

// Storing at a number past the end fills the gap with unset slots. On an empty object, SetReal(3,
// 1.5) makes four slots, of which 0 to 2 read as unset, and the count becomes 4. A number outside
// the range changes nothing and returns false.
bool TCustomField::SetReal(int number, double value) {
  if (number < 0 || number >= KyMaxCustomValueCount) return false;
  const auto i = static_cast<std::size_t>(number);
  if (i >= reals_.size()) {
    reals_.resize(i + 1, 0.0);
    realSet_.resize(i + 1, false);
  }
  reals_[i] = value;
  realSet_[i] = true;
  return true;
}

bool TCustomField::SetInteger(int number, std::int32_t value) {
  if (number < 0 || number >= KyMaxCustomValueCount) return false;
  const auto i = static_cast<std::size_t>(number);
  if (i >= integers_.size()) {
    integers_.resize(i + 1, 0);
    integerSet_.resize(i + 1, false);
  }
  integers_[i] = value;
  integerSet_[i] = true;
  return true;
}

// An empty text is stored like any other, so it can lengthen the list: writing an empty string to
// number 2 of an empty object gives three strings.
bool TCustomField::SetText(int number, std::string text) {
  if (number < 0 || number >= KyMaxCustomValueCount) return false;
  const auto i = static_cast<std::size_t>(number);
  if (i >= texts_.size()) texts_.resize(i + 1);
  texts_[i] = std::move(text);
  return true;
}

// Only the mark is dropped. The slot stays, so the count does not shrink and the numbers of later
// values do not move.
void TCustomField::ClearReal(int number) {
  if (number >= 0 && number < RealCount()) realSet_[static_cast<std::size_t>(number)] = false;
}

void TCustomField::ClearInteger(int number) {
  if (number >= 0 && number < IntegerCount()) integerSet_[static_cast<std::size_t>(number)] = false;
}

// Returns the reason why the values do not fit the given file version, or an empty string when
// they fit. Versions before the custom block hold none of these lists, so nothing can be too long
// for them. The writers call this before the first byte, which keeps an object that breaks a limit
// from leaving half a record in the stream.
std::string TCustomField::CheckStreamLimits(int version) const {
  if (version < KyVersionCustomBlock) return {};
  auto tooMany = [](int count, std::string_view kind) {
    return "Custom " + std::string(kind) + " value " + std::to_string(count) +
           " is set, but a case file holds at most " + std::to_string(KyMaxStreamCustomCount) +
           " custom " + std::string(kind) + " values per object";
  };
  if (StreamCount(RealCount(), [this](int i) { return RealIsSet(i); }) > KyMaxStreamCustomCount)
    return tooMany(StreamCount(RealCount(), [this](int i) { return RealIsSet(i); }),
                   "floating point");
  const int texts = StreamCount(
      TextCount(), [this](int i) { return !texts_[static_cast<std::size_t>(i)].empty(); });
  if (texts > KyMaxStreamCustomCount) return tooMany(texts, "string");
  // From here on texts is within the limit. The length of each string is checked because PutText16
  // stores it in 16 bits.
  for (int i = 0; i < std::min(texts, TextCount()); ++i) {
    const std::size_t length = texts_[static_cast<std::size_t>(i)].size();
    if (length > KyMaxStreamTextLength)
      return "Custom string " + std::to_string(i) + " is " + std::to_string(length) +
             " bytes long, but a case file holds at most " + std::to_string(KyMaxStreamTextLength) +
             " bytes per custom string";
  }
  // Integers beyond the limit do not stop a save to an older version, since such a file does not
  // store integers at all.
  if (version >= KyVersionCustomIntegers) {
    const int ints = StreamCount(IntegerCount(), [this](int i) { return IntegerIsSet(i); });
    if (ints > KyMaxStreamCustomCount) return tooMany(ints, "integer");
  }
  return {};
}

// Writes three lists in fixed order: reals, strings, and integers where the version has them. Each
// starts with a one-byte count; numbers carry a set byte, strings a 16-bit length. Two reals with
// only the second set take 1 + 1 + 1 + 8 = 11 bytes with doubles and 7 bytes with floats. A
// version without the custom block writes nothing and still succeeds.
bool TCustomField::WriteToStream(TKyStream& stream, int version, std::string* errorText) const {
  if (version < KyVersionCustomBlock) return true;
  if (std::string reason = CheckStreamLimits(version); !reason.empty()) {
    SetError(errorText, std::move(reason));
    return false;
  }
  std::vector<std::uint8_t> buffer;
  const int reals = StreamCount(RealCount(), [this](int i) { return RealIsSet(i); });
  Put(buffer, static_cast<std::uint8_t>(reals));
  for (int i = 0; i < reals; ++i) {
    const bool set = RealIsSet(i);
    Put(buffer, static_cast<std::uint8_t>(set ? 1 : 0));
    // An unset value is its zero byte alone. The reader skips in the same way, so writing a
    // placeholder number here would shift everything behind it.
    if (!set) continue;
    const double value = reals_[static_cast<std::size_t>(i)];
    // Older versions keep single precision, so a value such as 0.1 comes back slightly changed
    // after a save and load.
    if (version < KyVersionDoubleReals)
      Put(buffer, static_cast<float>(value));
    else
      Put(buffer, value);
  }
  const int texts = StreamCount(
      TextCount(), [this](int i) { return !texts_[static_cast<std::size_t>(i)].empty(); });
  Put(buffer, static_cast<std::uint8_t>(texts));
  for (int i = 0; i < texts; ++i) PutText16(buffer, texts_[static_cast<std::size_t>(i)]);
  if (version >= KyVersionCustomIntegers) {
    const int ints = StreamCount(IntegerCount(), [this](int i) { return IntegerIsSet(i); });
    Put(buffer, static_cast<std::uint8_t>(ints));
    for (int i = 0; i < ints; ++i) {
      const bool set = IntegerIsSet(i);
      Put(buffer, static_cast<std::uint8_t>(set ? 1 : 0));
      if (set) Put(buffer, integers_[static_cast<std::size_t>(i)]);
    }
  }
  return Flush(stream, buffer, errorText);
}

// Null means failure and nothing else: a version without the custom block gives an empty object
// and reads no bytes. The checks on the version must mirror WriteToStream. After a failure the
// stream stays where the reading stopped.
std::unique_ptr<TCustomField> TCustomField::CreateFromStream(TKyStream& stream,
                                                             const TKyObjectClass* cls, int version,
                                                             std::string* errorText) {
  auto field = std::make_unique<TCustomField>();
  if (version < KyVersionCustomBlock) return field;

  std::uint8_t count = 0;
  if (!Get(stream, count, "custom floating point count", errorText)) return nullptr;
  // The count is one byte, so at most 255 slots are made even when the stream is damaged. The
  // slots start as unset and get their mark only after their value was read.
  field->reals_.assign(count, 0.0);
  field->realSet_.assign(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t set = 0;
    if (!Get(stream, set, "custom floating point values", errorText)) return nullptr;
    if (set == 0) continue;
    if (version < KyVersionDoubleReals) {
      float value = 0;
      if (!Get(stream, value, "custom floating point values", errorText)) return nullptr;
      field->reals_[i] = value;
    } else {
      if (!Get(stream, field->reals_[i], "custom floating point values", errorText)) return nullptr;
    }
    field->realSet_[i] = true;
  }

  if (!Get(stream, count, "custom string count", errorText)) return nullptr;
  field->texts_.assign(count, std::string());
  for (std::size_t i = 0; i < count; ++i)
    if (!GetText16(stream, field->texts_[i], "custom strings", errorText)) return nullptr;

  if (version >= KyVersionCustomIntegers) {
    if (!Get(stream, count, "custom integer count", errorText)) return nullptr;
    field->integers_.assign(count, 0);
    field->integerSet_.assign(count, false);
    for (std::size_t i = 0; i < count; ++i) {
      std::uint8_t set = 0;
      if (!Get(stream, set, "custom integer values", errorText)) return nullptr;
      if (set == 0) continue;
      if (!Get(stream, field->integers_[i], "custom integer values", errorText)) return nullptr;
      field->integerSet_[i] = true;
    }
  }

  // Makes the class describe at least as many values as the file brought, so that they show up
  // among its fields. A null class skips this step. Empty lists are left out and cause no entry.
  if (cls) {
    TCustomFieldTypeDescriptionList& descriptions = KyCustomFieldDescriptionList();
    if (field->RealCount() > 0)
      descriptions.EnsureCount(cls, KyFieldTypeCustomSingle, field->RealCount());
    if (field->TextCount() > 0)
      descriptions.EnsureCount(cls, KyFieldTypeCustomString, field->TextCount());
    if (field->IntegerCount() > 0)
      descriptions.EnsureCount(cls, KyFieldTypeCustomInteger, field->IntegerCount());
  }
  return field;
}

// ---------------------------------------------------------------------------------------
// TKyDataObjectClass

bool TKyDataObjectClass::SupportsLabels(const TKyStream* /*stream*/, int /*version*/) const {
  return true;
}

// KeepsLabels uses this answer for the versions that store labels of network elements only; with
// false, such a file holds no label record for the object.
bool TKyDataObjectClass::IsNetworkElement() const { return false; }

// Returns the caption of a field at a location, or an empty text when the class does not offer it
// there. The output highestLocation is reset first, so the branches that do not set it report a
// single location.
std::u16string TKyDataObjectClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                   int& highestLocation,
                                                   const IKyObjectDataModel* model) const {
  highestLocation = 0;
  if (KyDataObjectIsCustomKind(fieldType)) {
    if (location < 0) return {};
    std::u16string caption = KyCustomFieldDescriptionList().GetFieldCaption(
        this, fieldType, location, true, highestLocation);
    // Custom values beyond the described ones still get a caption, built from the number: location
    // 4 ends in 5. Only negative locations are refused.
    return caption.empty() ? NumberedCustomCaption(fieldType, location) : caption;
  }
  switch (fieldType) {
    case KyFieldTypeAllLabels:
    case KyFieldTypeLabel:
      if (location != 0 || !SupportsLabels(nullptr, 0)) return {};
      return DataObjectFieldCaption(Variable(fieldType), fieldType);
    case KyFieldTypeObjectMemo:
    case KyFieldTypeContainedInDiffFlowsBC:
      if (location != 0) return {};
      return DataObjectFieldCaption(Variable(fieldType), fieldType);
    case KyFieldTypeBGCalcField: {
      IKyBGCalculatedFieldList* list = KyBGCalculatedFieldList();
      const int n = list ? list->Count() : 0;
      if (n <= 0)
        return location == 0 ? DataObjectFieldCaption(CalcFieldStandIn(), fieldType)
                             : std::u16string();
      // Set before the field is looked up, so a caller that walks the locations learns the full
      // range even when this one does not apply to the class. An empty caption in between does not
      // mean that the list has ended.
      highestLocation = n - 1;
      const IKyBGCalculatedField* field = OfferedCalcField(*this, location);
      if (!field) return {};
      const TKyObjectClass* target = field->GetObjectClass();
      std::u16string caption = DataObjectFieldCaption(Variable(fieldType), fieldType);
      if (target) caption += target->objectNamePretty();
      // The separator depends on the length of the whole list, not on the fields of this class:
      // ten fields give a colon between class name and caption, eleven give a backslash.
      caption += n <= 10 ? u" : " : u"\\";
      caption += field->GetCaption();
      return caption;
    }
    default:
      return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  }
}

std::u16string TKyDataObjectClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                  const IKyObjectDataModel* model) const {
  if (KyDataObjectIsCustomKind(fieldType)) {
    std::u16string header =
        KyCustomFieldDescriptionList().GetColumnHeader(this, fieldType, location);
    // A negative location keeps the empty header, as no number can be formed for it.
    return header.empty() && location >= 0 ? NumberedCustomCaption(fieldType, location) : header;
  }
  switch (fieldType) {
    case KyFieldTypeAllLabels:
    case KyFieldTypeLabel:
    case KyFieldTypeObjectMemo:
    case KyFieldTypeContainedInDiffFlowsBC:
      return DataObjectFieldHeader(Variable(fieldType), fieldType);
    case KyFieldTypeBGCalcField:
      if (const IKyBGCalculatedField* field = OfferedCalcField(*this, location))
        return field->GetCaption();
      return DataObjectFieldHeader(CalcFieldStandIn(), fieldType);
    default:
      return TKyObjectClass::SGGetColHeader(fieldType, location, model);
  }
}

std::u16string TKyDataObjectClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                         int location) const {
  if (KyDataObjectIsCustomKind(fieldType))
    return KyCustomFieldDescriptionList().GetFieldDescription(this, fieldType, location);
  switch (fieldType) {
    case KyFieldTypeAllLabels:
    case KyFieldTypeLabel:
      if (!SupportsLabels(nullptr, 0)) return {};
      return DataObjectFieldDescription(Variable(fieldType), fieldType);
    case KyFieldTypeObjectMemo:
    case KyFieldTypeContainedInDiffFlowsBC:
      return DataObjectFieldDescription(Variable(fieldType), fieldType);
    case KyFieldTypeBGCalcField:
      if (const IKyBGCalculatedField* field = OfferedCalcField(*this, location))
        return field->GetCaption();
      return DataObjectFieldDescription(CalcFieldStandIn(), fieldType);
    default:
      return TKyObjectClass::sgGetFieldDescription(fieldType, location);
  }
}

// Custom types accept a location past the described count, because the setters grow the lists on
// demand.
bool TKyDataObjectClass::AllowsAnyLocation(std::uint16_t fieldType) const {
  return KyDataObjectIsCustomKind(fieldType) || TKyObjectClass::AllowsAnyLocation(fieldType);
}

// ---------------------------------------------------------------------------------------
// TKyDataObject: life cycle

TKyDataObject::TKyDataObject() = default;

TKyDataObject::~TKyDataObject() = default;

const std::string& TKyDataObject::GetMemo() const {
  // The method returns a reference, so the empty case needs a string that outlives the call. The
  // reference to a real memo is valid only until the next SetMemo.
  static const std::string none;
  return memo_ ? *memo_ : none;
}

// An empty memo frees the string, so memo_ is null exactly when there is no memo and objects
// without one pay for a pointer only.
void TKyDataObject::SetMemo(std::string memo) {
  if (memo.empty())
    memo_.reset();
  else if (memo_)
    *memo_ = std::move(memo);
  else
    memo_ = std::make_unique<std::string>(std::move(memo));
}

const TKyDataObjectClass& TKyDataObject::StaticClass() {
  // Built on the first call and kept until the program ends, so its address can serve as the
  // identity of the class. Fetching the parent inside the initializer makes sure that the parent
  // class exists first.
  static const TKyDataObjectClass cls([] {
    TKyObjectClassSpec s;
    s.ClassName = "TKyDataObject";
    s.Parent = &TKyObject::StaticClass();
    return s;
  }());
  return cls;
}

const TKyObjectClass& TKyDataObject::Class() const { return StaticClass(); }

const TKyDataObjectClass& TKyDataObject::DataClass() const {
  // A derived object may return a class record that is not a TKyDataObjectClass. The rules of the
  // plain data object then apply, and callers get a usable reference in either case.
  if (const auto* cls = dynamic_cast<const TKyDataObjectClass*>(&Class())) return *cls;
  return StaticClass();
}

TCustomField& TKyDataObject::EnsureCustom() {
  if (!custom_) custom_ = std::make_unique<TCustomField>();
  return *custom_;
}

// Changes the shared description list and not the object, which is why it can be const. The count
// is a number of values, so callers pass the location plus one.
void TKyDataObject::NoteCount(std::uint16_t kindFieldType, int count) const {
  KyCustomFieldDescriptionList().EnsureCount(&Class(), kindFieldType, count);
}

// ---------------------------------------------------------------------------------------
// Case stream

std::string TKyDataObject::CheckStreamLimits(int version) const {
  // Versions before the memo flags do not store a memo, so its length does not matter there. The
  // custom values are checked only when the memo fits, so one reason is reported at a time.
  if (version >= KyVersionOldMemoFlags && GetMemo().size() > KyMaxStreamTextLength)
    return "The memo is " + std::to_string(GetMemo().size()) +
           " bytes long, but a case file holds at most " + std::to_string(KyMaxStreamTextLength) +
           " bytes per memo";
  return custom_ ? custom_->CheckStreamLimits(version) : std::string();
}

namespace {

// The reason with the object named in front, for the case writer's message.
std::string ForObject(const TKyObject& object, const std::string& reason) {
  // The description may be blank for an object without key values; the class name keeps the
  // message meaningful then.
  std::string name = TrimCopy(object.GetDescription(2, true));
  if (name.empty()) name = object.objectName();
  return "Cannot save the user data of " + name + ": " + reason + ".";
}

}  // namespace

// Writes one flag byte, 1 for a memo plus 2 for custom values, followed by the parts it announces
// in that order. An object with both writes 3. Older versions are left to WriteOldUserData, so for
// any version only one of the two methods writes something and both can be called.
bool TKyDataObject::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  if (version < KyVersionUserDataBlock) return true;
  if (std::string reason = CheckStreamLimits(version); !reason.empty()) {
    SetError(errorText, ForObject(*this, reason));
    return false;
  }
  std::vector<std::uint8_t> buffer;
  const std::uint8_t flags = static_cast<std::uint8_t>((GetMemo().empty() ? 0 : 1) | (custom_ ? 2 : 0));
  Put(buffer, flags);
  if (!GetMemo().empty()) PutText16(buffer, GetMemo());
  // The flags and the memo have to be in the stream before the custom block, which writes through
  // its own buffer.
  if (!Flush(stream, buffer, errorText)) return false;
  return custom_ ? custom_->WriteToStream(stream, version, errorText) : true;
}

// Reads into locals and changes the object only when everything has been read, so a damaged record
// leaves the former memo and values in place. On success the data is replaced as a whole: a record
// without a memo clears the old one.
bool TKyDataObject::CreateFromStream(TKyStream& stream, int version, std::string* errorText) {
  if (version < KyVersionUserDataBlock) return true;
  std::uint8_t flags = 0;
  if (!Get(stream, flags, "flags", errorText)) return false;
  std::string memo;
  if ((flags & 1) != 0 && !GetText16(stream, memo, "memo", errorText)) return false;
  std::unique_ptr<TCustomField> custom;
  if ((flags & 2) != 0) {
    custom = TCustomField::CreateFromStream(stream, &Class(), version, errorText);
    if (!custom) return false;
  }
  SetMemo(std::move(memo));
  custom_ = std::move(custom);
  return true;
}

// Serves the versions before the user data block, which come in three layouts. The newest has
// flags, memo and the full custom block. The next has the same flags but only real 0 as a float.
// The oldest starts with a presence byte for real 0, and some of its versions add a memo flag and
// memo. A value 2.5 without a memo takes 1 + 4 + 1 = 6 bytes in the last form.
bool TKyDataObject::WriteOldUserData(TKyStream& stream, int version, std::string* errorText) const {
  if (version >= KyVersionUserDataBlock) return true;
  if (std::string reason = CheckStreamLimits(version); !reason.empty()) {
    SetError(errorText, ForObject(*this, reason));
    return false;
  }
  const std::optional<double> real0 = custom_ ? custom_->GetReal(0) : std::nullopt;
  std::vector<std::uint8_t> buffer;
  if (version >= KyVersionOldFlags) {
    // Before the custom block a file has room for real 0 only. An object that holds just other
    // values must not set the flag, or the reader would expect a number that is not there.
    const bool withCustom =
        version >= KyVersionCustomBlock ? custom_ != nullptr : real0.has_value();
    Put(buffer, static_cast<std::uint8_t>((GetMemo().empty() ? 0 : 1) | (withCustom ? 2 : 0)));
    if (!GetMemo().empty()) PutText16(buffer, GetMemo());
    if (withCustom && version < KyVersionCustomBlock) {
      // Here withCustom says real0 holds a value.
      Put(buffer, static_cast<std::uint8_t>(1));
      Put(buffer, static_cast<float>(real0.value_or(0.0)));
    }
    if (!Flush(stream, buffer, errorText)) return false;
    if (withCustom && version >= KyVersionCustomBlock)
      return custom_->WriteToStream(stream, version, errorText);
    return true;
  }
  Put(buffer, static_cast<std::uint8_t>(real0 ? 1 : 0));
  if (real0) Put(buffer, static_cast<float>(*real0));
  if (version >= KyVersionOldMemoFlags) {
    Put(buffer, static_cast<std::uint8_t>(GetMemo().empty() ? 0 : 1));
    if (!GetMemo().empty()) PutText16(buffer, GetMemo());
  }
  return Flush(stream, buffer, errorText);
}

// Mirrors the layouts of WriteOldUserData branch by branch; a change in one needs the same change
// in the other, or all later data of the case is read from the wrong position.
bool TKyDataObject::ReadOldUserData(TKyStream& stream, int version, std::string* errorText) {
  if (version >= KyVersionUserDataBlock) return true;
  std::string memo;
  std::unique_ptr<TCustomField> custom;
  std::optional<float> real0;
  if (version >= KyVersionOldFlags) {
    std::uint8_t flags = 0;
    if (!Get(stream, flags, "flags", errorText)) return false;
    if ((flags & 1) != 0 && !GetText16(stream, memo, "memo", errorText)) return false;
    if ((flags & 2) != 0) {
      if (version >= KyVersionCustomBlock) {
        custom = TCustomField::CreateFromStream(stream, &Class(), version, errorText);
        if (!custom) return false;
      } else {
        std::uint8_t set = 0;
        float value = 0;
        // In this layout the number is present even when its set byte is 0, so it is always read
        // to keep the stream in step and only then dropped.
        if (!Get(stream, set, "custom value", errorText) ||
            !Get(stream, value, "custom value", errorText))
          return false;
        if (set != 0) real0 = value;
      }
    }
  } else {
    std::uint8_t present = 0;
    if (!Get(stream, present, "custom value flag", errorText)) return false;
    if (present != 0) {
      float value = 0;
      if (!Get(stream, value, "custom value", errorText)) return false;
      real0 = value;
    }
    if (version >= KyVersionOldMemoFlags) {
      std::uint8_t flags = 0;
      if (!Get(stream, flags, "flags", errorText)) return false;
      if ((flags & 1) != 0 && !GetText16(stream, memo, "memo", errorText)) return false;
    }
  }
  SetMemo(std::move(memo));
  custom_ = std::move(custom);
  // Has to come after custom_ is replaced: in the layouts that fill real0 the local custom is
  // null, so the assignment would wipe a value set earlier. Going through SetCustomReal also notes
  // the count for the class.
  if (real0) SetCustomReal(0, *real0);
  return true;
}

// Decides whether a label record exists in the stream at all. WriteLabels and ReadLabels both ask
// it, and they stay in step only while it gives the same answer for the same class and version.
bool TKyDataObject::KeepsLabels(const TKyStream* stream, int version) const {
  const TKyDataObjectClass& cls = DataClass();
  if (version >= KyVersionAllLabels) return cls.SupportsLabels(stream, version);
  return version >= KyVersionNetworkLabels && cls.IsNetworkElement();
}

// Where the version keeps labels a record is written even if there is no label manager, because
// the reader expects a length in every case. The record is a 32-bit length followed by the bytes.
bool TKyDataObject::WriteLabels(TKyStream& stream, int version, std::string* errorText) const {
  if (!KeepsLabels(&stream, version)) return true;
  std::string text;
  if (TKyLabelObjectManager* labels = GetLabelManager())
    text = TrimCopy(labels->GetLabelListText(this, true));
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    SetError(errorText, ForObject(*this, "the labels are too long"));
    return false;
  }
  if (text.empty()) {
    // Most objects have no labels: the empty record is one value.
    if (stream.WriteValue(std::int32_t{0})) return true;
    SetError(errorText, "The stream did not take the user data");
    return false;
  }
  std::vector<std::uint8_t> buffer;
  Put(buffer, static_cast<std::int32_t>(text.size()));
  buffer.insert(buffer.end(), text.begin(), text.end());
  return Flush(stream, buffer, errorText);
}

bool TKyDataObject::ReadLabels(TKyStream& stream, int version, IKyObjectDataModel* model,
                               std::string* errorText) {
  if (!KeepsLabels(&stream, version)) return true;
  std::int32_t length = 0;
  if (!Get(stream, length, "label length", errorText)) return false;
  // The length is checked against the bytes left before the string is made, so a damaged record
  // does not lead to a huge allocation. It also catches negative lengths, which would turn into
  // very large sizes in the cast below.
  if (length < 0 || length > stream.Remaining()) {
    SetError(errorText, "The labels of the user data are damaged: length " +
                            std::to_string(length) + " with " + std::to_string(stream.Remaining()) +
                            " bytes left");
    return false;
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  if (length > 0 && !stream.ReadExact(text.data(), text.size())) {
    SetError(errorText, "The stream ends inside the labels of the user data");
    return false;
  }
  text = TrimCopy(text);
  // Labels the object already has stay untouched when the record is empty.
  if (text.empty()) return true;
  TKyLabelObjectManager* labels = nullptr;
  // A model passed in decides alone: if it is not a TKyGenericDataModel, the labels are read and
  // dropped. The object's own model is asked only when no model was given.
  if (auto* generic = dynamic_cast<TKyGenericDataModel*>(model))
    labels = generic->LabelManager();
  else if (!model)
    labels = GetLabelManager();
  if (labels) labels->SetLabels(this, text, false);
  return true;
}

// ---------------------------------------------------------------------------------------
// Copies

void TKyDataObject::AssignData(const TKyObject& source) {
  // Copies the custom values only. A source of another kind, the object itself, or a source
  // without custom values leaves the target as it is, so its own values are not cleared by such a
  // source. The copy is deep, and later changes to one object do not reach the other.
  const auto* data = dynamic_cast<const TKyDataObject*>(&source);
  if (!data || data == this || !data->custom_) return;
  custom_ = std::make_unique<TCustomField>(*data->custom_);
}

// ---------------------------------------------------------------------------------------
// Custom values

namespace {

// The mode rule shared by reals and integers. Present and Base are the values with their
// validity; HasBase whether the object has a base-case record.
template <class T>
T ValueByMode(int mode, bool hasBase, std::optional<T> present, bool baseValid, T base,
              bool& valid) {
  valid = true;
  // Without a base-case record each mode falls back to the present value. With one, mode 0 gives
  // the present value, 1 the base value and 2 the difference: present 12 and base 10 give 12, 10
  // and 2.
  if (!hasBase) mode = 0;
  switch (mode) {
    case 1:
      valid = baseValid;
      return baseValid ? base : T{};
    case 0:
    case 2:
      if (!present) {
        valid = false;
        return T{};
      }
      if (mode == 2) {
        // A difference needs both sides. A missing base value makes the result invalid instead of
        // counting as zero.
        if (!baseValid) {
          valid = false;
          return T{};
        }
        return *present - base;
      }
      return *present;
    default:
      return T{};
  }
}

}  // namespace

double TKyDataObject::GetCustomReal(int number, bool& valid, int mode) const {
  const TBCKyDataObject* record = GetBaseCaseRecord();
  bool baseValid = false;
  const double base = record ? record->GetCustomReal(number, baseValid) : 0.0;
  const std::optional<double> present = custom_ ? custom_->GetReal(number) : std::nullopt;
  return ValueByMode<double>(mode, record != nullptr, present, baseValid, base, valid);
}

// Works in 64 bits although the values are stored in 32, because a difference can leave the 32-bit
// range: 2147483647 minus -1 is 2147483648.
std::int64_t TKyDataObject::GetCustomInteger(int number, bool& valid, int mode) const {
  const TBCKyDataObject* record = GetBaseCaseRecord();
  bool baseValid = false;
  const std::int64_t base = record ? record->GetCustomInteger(number, baseValid) : 0;
  std::optional<std::int64_t> present;
  if (custom_)
    if (std::optional<std::int32_t> v = custom_->GetInteger(number)) present = *v;
  return ValueByMode<std::int64_t>(mode, record != nullptr, present, baseValid, base, valid);
}

// An invalid value becomes an empty text, so a reader can tell it from a real zero.
std::string TKyDataObject::CustomRealText(int number, int width, int mode, int decimals) const {
  bool valid = false;
  const double value = GetCustomReal(number, valid, mode);
  return valid ? FormatRealWithDecimalsDot(width, decimals, value) : std::string();
}

std::string TKyDataObject::CustomIntegerText(int number, int mode) const {
  bool valid = false;
  const std::int64_t value = GetCustomInteger(number, valid, mode);
  return valid ? std::to_string(value) : std::string();
}

std::string TKyDataObject::GetCustomText(int number) const {
  return custom_ ? custom_->GetText(number) : std::string();
}

// The shared descriptions are touched only when the value lies beyond the object's present count,
// which keeps repeated writes to existing slots cheap. The range is tested first, so a refused
// number neither creates the custom store nor adds descriptions.
bool TKyDataObject::SetCustomReal(int number, double value) {
  if (number < 0 || number >= KyMaxCustomValueCount) return false;
  if (number >= (custom_ ? custom_->RealCount() : 0))
    NoteCount(KyFieldTypeCustomSingle, number + 1);
  return EnsureCustom().SetReal(number, value);
}

bool TKyDataObject::SetCustomInteger(int number, std::int32_t value) {
  if (number < 0 || number >= KyMaxCustomValueCount) return false;
  if (number >= (custom_ ? custom_->IntegerCount() : 0))
    NoteCount(KyFieldTypeCustomInteger, number + 1);
  return EnsureCustom().SetInteger(number, value);
}

bool TKyDataObject::SetCustomText(int number, const std::string& text) {
  if (number < 0 || number >= KyMaxCustomValueCount) return false;
  if (number >= (custom_ ? custom_->TextCount() : 0))
    NoteCount(KyFieldTypeCustomString, number + 1);
  return EnsureCustom().SetText(number, text);
}

// Clearing does not create the store: an object without custom values has nothing to clear.
void TKyDataObject::ClearCustomReal(int number) {
  if (custom_) custom_->ClearReal(number);
}

void TKyDataObject::ClearCustomInteger(int number) {
  if (custom_) custom_->ClearInteger(number);
}

// ---------------------------------------------------------------------------------------
// Labels and base case

TKyLabelObjectManager* TKyDataObject::GetLabelManager() const {
  // The cast gives null for an object without a model as well as for a model of another type, so
  // callers have one case to test.
  auto* model = dynamic_cast<TKyGenericDataModel*>(GetDataModel());
  return model ? model->LabelManager() : nullptr;
}

std::string TKyDataObject::GetLabel() const {
  TKyLabelObjectManager* labels = GetLabelManager();
  return labels ? labels->GetLabelListText(this, false) : std::string();
}

std::string TKyDataObject::GetLabelKeyText() const { return {}; }

// A plain data object has no base case, so the mode rules end up at the present value. A class
// with base-case records has to supply its own answer.
const TBCKyDataObject* TKyDataObject::GetBaseCaseRecord() const { return nullptr; }

// ---------------------------------------------------------------------------------------
// Protocol

long double TKyDataObject::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                      bool& valid) const {
  switch (fieldType) {
    case KyFieldTypeBGCalcField: {
      // Starts as invalid, so a missing list, a location out of range and a field that cannot
      // compute all end in 0 with valid false. The class is not compared here; whether the field
      // can handle the object is left to its GetValue.
      valid = false;
      IKyBGCalculatedFieldList* list = KyBGCalculatedFieldList();
      const IKyBGCalculatedField* field =
          list && location >= 0 && location < list->Count() ? list->Items(location) : nullptr;
      double value = 0;
      if (field && field->GetValue(*this, value)) {
        valid = true;
        return value;
      }
      return 0;
    }
    case KyFieldTypeCustomSingle:
      return GetCustomReal(location, valid, mode);
    case KyFieldTypeCustomInteger:
      return static_cast<long double>(GetCustomInteger(location, valid, mode));
    default:
      return TKyObject::SGGetValue(fieldType, location, mode, valid);
  }
}

int TKyDataObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case KyFieldTypeCustomSingle:
    case KyFieldTypeAllLabels:
    case KyFieldTypeObjectMemo:
    case KyFieldTypeCustomString:
    case KyFieldTypeCustomInteger:
      return KyAuthorityEditable;
    // Calculated fields and the base-case mark are derived from other data, so there is nothing an
    // entry could be stored in.
    case KyFieldTypeBGCalcField:
    case KyFieldTypeContainedInDiffFlowsBC:
      return KyAuthorityNever;
    default:
      return TKyObject::EnterAuthorityLevel(fieldType, location);
  }
}

bool TKyDataObject::IsFreeTextField(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case KyFieldTypeCustomSingle:
    case KyFieldTypeAllLabels:
    case KyFieldTypeObjectMemo:
    case KyFieldTypeCustomString:
    case KyFieldTypeCustomInteger:
      return true;
    default:
      return TKyObject::IsFreeTextField(fieldType, location);
  }
}

bool TKyDataObject::GetFieldFlag(std::uint16_t fieldType, int location) const {
  return fieldType == KyFieldTypeBGCalcField || TKyObject::GetFieldFlag(fieldType, location);
}

std::string TKyDataObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                          std::uint8_t decimals, int reserved) const {
  const TBCKyDataObject* record = nullptr;
  int mode = 0;
  switch (fieldType) {
    case KyFieldTypeCustomSingle:
      return CustomRealText(location, width, GetModelMode(), decimals);
    case KyFieldTypeCustomInteger:
      return CustomIntegerText(location, GetModelMode());
    case KyFieldTypeCustomString:
    case KyFieldTypeObjectMemo:
    case KyFieldTypeAllLabels: {
      record = GetBaseCaseRecord();
      // Reading the model mode only when a base record exists makes texts follow the same fallback
      // as the numbers: no record, present value.
      mode = record ? GetModelMode() : 0;
      std::string present;
      std::string base;
      if (fieldType == KyFieldTypeCustomString) {
        present = GetCustomText(location);
        if (record) base = record->GetCustomText(location);
      } else if (fieldType == KyFieldTypeObjectMemo) {
        // The memo leaves with its line breaks encoded, and PutDataText decodes them on the way
        // back in. Both memo texts are encoded, so that they can be compared in mode 2.
        present = EncodeLineBreaks(GetMemo());
        if (record) base = EncodeLineBreaks(record->GetMemo());
      } else {
        present = GetLabel();
        if (record) base = record->GetLabelText();
      }
      if (mode == 1) return base;
      // Texts have no difference, so both are shown where they differ: north against south gives
      // north|south, while North against north gives North alone.
      if (mode == 2) return WithBaseText(present, base);
      return present;
    }
    case KyFieldTypeLabel: {
      TKyLabelObjectManager* labels = GetLabelManager();
      return labels ? labels->GetLabelText(this, std::nullopt, false) : std::string();
    }
    case KyFieldTypeBGCalcField: {
      IKyBGCalculatedFieldList* list = KyBGCalculatedFieldList();
      const IKyBGCalculatedField* field =
          list && location >= 0 && location < list->Count() ? list->Items(location) : nullptr;
      return field ? field->GetText(*this, width, decimals) : std::string();
    }
    case KyFieldTypeContainedInDiffFlowsBC:
      // The answer depends only on whether a base-case record exists, not on whether any value
      // differs.
      return KyBooleanToYesNo(GetBaseCaseRecord() != nullptr);
    default:
      return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TKyDataObject::PutDataText(std::uint16_t fieldType, const std::string& rawValue,
                                const std::string& extraText, int location) {
  // The first switch sorts out types and locations before anything changes. Types not handled here
  // go to the base class with the raw text, untrimmed, and a custom location out of range is
  // refused before any description is added.
  switch (fieldType) {
    case KyFieldTypeCustomSingle:
    case KyFieldTypeCustomInteger:
    case KyFieldTypeCustomString:
      if (location < 0 || location >= KyMaxCustomValueCount) return false;
      break;
    case KyFieldTypeAllLabels:
    case KyFieldTypeObjectMemo:
      break;
    default:
      return TKyObject::PutDataText(fieldType, rawValue, extraText, location);
  }

  const std::string value = TrimCopy(rawValue);
  // For numbers, a blank entry or any text that begins with n or N removes the value, so n, N/A
  // and none all clear it. Strings, labels and the memo do not use this flag: a custom string none
  // is stored as text.
  const bool clears = value.empty() || value[0] == 'n' || value[0] == 'N';
  switch (fieldType) {
    case KyFieldTypeCustomSingle: {
      // Runs even when the entry clears or is invalid, so that the class describes this location
      // from now on. The range test above keeps location + 1 small.
      NoteCount(fieldType, location + 1);
      double number = 0;
      if (clears)
        ClearCustomReal(location);
      else if (ParseRealText(value, number))
        SetCustomReal(location, number);
      else if (EnableUnknownValueMessages())
        ShowSkippedEntry(
            PiecedMessage("KYS_Msg_InvalidcustomfloatingpointnumberEntryskipped", value));
      // Handled, even if the entry could not be read: the old value then stays, and a message
      // appears only while unknown value messages are enabled.
      return true;
    }
    case KyFieldTypeCustomInteger: {
      NoteCount(fieldType, location + 1);
      std::int32_t number = 0;
      if (clears)
        ClearCustomInteger(location);
      else if (ParseIntegerText(value, number))
        SetCustomInteger(location, number);
      else if (EnableUnknownValueMessages())
        ShowSkippedEntry(PiecedMessage("KYS_Msg_InvalidcustomintegerEntryskipped", value));
      return true;
    }
    case KyFieldTypeCustomString:
      NoteCount(fieldType, location + 1);
      if (!SetCustomText(location, value) && EnableUnknownValueMessages())
        ShowSkippedEntry(UTF8ToWide("Invalid custom string \"" + value + "\". Entry skipped."));
      return true;
    case KyFieldTypeAllLabels:
      // Without a label manager the text is dropped, yet the field still counts as handled.
      if (TKyLabelObjectManager* labels = GetLabelManager()) labels->SetLabels(this, value, false);
      return true;
    case KyFieldTypeObjectMemo:
      // The text was trimmed before decoding, so blanks at either end are lost, and an empty entry
      // removes the memo.
      SetMemo(DecodeLineBreaks(value));
      // The caller is not told that the field was handled.
      return false;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------
// Presence marks

bool KyNoteCustomFieldPresence(const TKyDataObject& object, std::vector<bool>& realMarks,
                               std::vector<bool>& integerMarks, bool& memoMark,
                               std::vector<bool>& textMarks) {
  bool complete = true;
  if (!object.GetMemo().empty())
    memoMark = true;
  else if (!memoMark)
    complete = false;

  const TCustomField* custom = object.CustomFields();
  // With one mark and an object that has four slots of which number 2 is the last in use, last
  // falls from 4 to 3 and the vector grows to three marks. Mark 2 is then set. Mark 1 stays open
  // if that slot is unset, which makes the result false.
  auto note = [&complete](std::vector<bool>& marks, int count, auto holds) {
    if (static_cast<int>(marks.size()) < count) {
      // Grow only to the last value the object holds.
      int last = count;
      while (last > static_cast<int>(marks.size()) && !holds(last - 1)) --last;
      if (last > static_cast<int>(marks.size()))
        marks.resize(static_cast<std::size_t>(last), false);
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
      if (marks[i]) continue;
      // The test against count comes first, since the marks may be longer than this object's list.
      // It also keeps the lambdas from using a null custom pointer, because the counts are 0 then.
      if (static_cast<int>(i) < count && holds(static_cast<int>(i)))
        marks[i] = true;
      else
        complete = false;
    }
  };
  const int reals = custom ? custom->RealCount() : 0;
  const int ints = custom ? custom->IntegerCount() : 0;
  const int texts = custom ? custom->TextCount() : 0;
  note(realMarks, reals, [custom](int i) { return custom->RealIsSet(i); });
  note(integerMarks, ints, [custom](int i) { return custom->IntegerIsSet(i); });
  note(textMarks, texts, [custom](int i) { return !custom->GetText(i).empty(); });
  return complete;
}

}  // namespace ky
