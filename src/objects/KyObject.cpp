/*
 * Implements the field-driven base that data objects share: a class record describes which fields
 * exist, and the object reads, writes, describes and filters itself through that record. Text
 * reads run from SGGetField through SGGetFieldText to the getter in the field definition, then
 * through FinishedFieldText, which masks secrets and settles the digits. Writes run from PutData
 * through PutDataText to the setter; the list writers add authority checks, value references and
 * noted refusals in front. Definitions are found in a sorted index that each class builds once
 * from its parent's. Locks, displays and format lists are made on first use. Custom expressions,
 * the single scale and the message switch are process-wide, while refusal reasons and look-up
 * marks are kept per thread.
 */
#include "objects/KyObject.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <optional>
#include <chrono>
#include <utility>

#include "foundation/CaptionLookup.h"
#include "foundation/FieldNumbers.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/BasicObj.h"
#include "objects/FieldLookUp.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "objects/SecretFieldAccess.h"
#include "objects/StatusText.h"

namespace ky {

namespace {

// Held as a bare pointer that this code neither creates nor deletes, so whoever sets the list must
// keep it alive while fields are read. Null is a normal state: custom expression fields then give
// empty texts and no value.
std::atomic<IKyCustomExpressionList*> gCustomExpressionList{nullptr};
std::atomic<bool> gEnableUnknownValueMessages{true};

// A caption from the caption store, or the stand-in when the store has none (the store's
// stand-in texts start with the kind prefix, for example "FLD::").
std::u16string KyObjectStoredOr(std::u16string stored, std::u16string_view prefix,
                        std::u16string standIn) {
  if (stored.compare(0, prefix.size(), prefix) == 0) return standIn;
  return stored;
}

// The table caption of a field type, with ":" and the location for locations above 0.
std::u16string TableCaption(std::uint16_t fieldType, int location) {
  std::u16string caption = FieldTypeCaption(fieldType);
  if (location != 0) {
    caption += u':';
    caption += UTF8ToWide(std::to_string(location));
  }
  return caption;
}

// A negative location is refused first, even for fields that allow any location. With a
// HighestLocation of 3, locations 0 to 3 pass and 4 passes only when the class allows any location
// for the type.
bool LocationOffered(const TKyFieldDef& def, const TKyObjectClass& cls, int location) {
  if (location < 0) return false;
  return location <= def.HighestLocation || cls.AllowsAnyLocation(def.FieldType);
}

// Strict decimal integer (the whole text).
bool ParseInt(std::string_view text, int& value) {
  // The target is written only on success, so a caller can keep its default in the variable and
  // ignore a failed parse.
  const std::optional<int32_t> number = WholeTextToInt(text);
  if (number) value = *number;
  return number.has_value();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Small helpers

bool KyToggledBoolean(bool value, bool forceOn, bool forceOff) {
  // Both forces together cancel out and leave the value as it is; they do not toggle it. With
  // neither force the value is inverted.
  if (forceOn && forceOff) return value;
  if (forceOn) return true;
  if (forceOff) return false;
  return !value;
}

// Location 0 yields the bare variable name and location 2 the name with ":2" appended. Captions,
// headers and descriptions are looked up under this text, so changing its form would lose the
// stored texts.
std::string KyObjectFieldVariableName(std::uint16_t fieldType, int location) {
  const std::string_view name = KyFieldCapRec(fieldType).VariableName;
  if (location == 0) return std::string(name);
  // Sixteen characters hold the longest int, sign included (11 characters for a 32-bit one), so
  // to_chars cannot run out of room and its error code can be ignored.
  char digits[16];
  auto [ptr, ec] = std::to_chars(digits, digits + sizeof digits, location);
  (void)ec;
  std::string text;
  text.reserve(name.size() + 1 + static_cast<size_t>(ptr - digits));
  text.append(name);
  text += ':';
  text.append(digits, ptr);
  return text;
}

IKyCustomExpressionList* KyCustomExpressionList() { return gCustomExpressionList.load(); }

// Returns the list that was set before, so a caller can install its own for a while and put the
// former one back. Ownership does not change hands.
IKyCustomExpressionList* SetKyCustomExpressionList(IKyCustomExpressionList* list) {
  return gCustomExpressionList.exchange(list);
}

// ---------------------------------------------------------------------------------------
// TKyObjectClass

struct TKyObjectClass::FieldIndex {
  // Declaring is kept beside the definition because captions are stored under the name of the
  // class that declares the field, which may be an ancestor of the class that is asked.
  struct Entry {
    std::uint16_t FieldType;
    const TKyFieldDef* Def;
    const TKyObjectClass* Declaring;
  };
  std::vector<Entry> Entries;  // sorted by field type

  // Bisection, so Entries must stay sorted by field type with one entry per type. Gives null for a
  // type the class does not have.
  const Entry* Find(std::uint16_t fieldType) const {
    auto it = std::lower_bound(Entries.begin(), Entries.end(), fieldType,
                               [](const Entry& e, std::uint16_t ft) { return e.FieldType < ft; });
    return (it != Entries.end() && it->FieldType == fieldType) ? &*it : nullptr;
  }
};

// The parent is kept as a plain pointer and must outlive this class. The fields must not change
// after construction, because the index stores pointers into them.
TKyObjectClass::TKyObjectClass(TKyObjectClassSpec spec)
    : className_(std::move(spec.ClassName)),
      parent_(spec.Parent),
      fields_(std::move(spec.Fields)),
      primaryKeys_(std::move(spec.PrimaryKeyFields)),
      secondaryKeys_(std::move(spec.SecondaryKeyFields)) {}

TKyObjectClass::~TKyObjectClass() = default;

// Builds the index on the first call. Starting from a copy of the parent's entries makes inherited
// fields available, and the class's own fields then replace or join them. With parent types 3 and
// 7 and own types 7 and 5 the result is 3, 5, 7, where 5 and 7 belong to this class. call_once
// lets several threads ask at the same time; the recursion climbs to the parent, which has its own
// flag.
const TKyObjectClass::FieldIndex& TKyObjectClass::Index() const {
  std::call_once(indexOnce_, [this] {
    auto index = std::make_unique<FieldIndex>();
    if (parent_) index->Entries = parent_->Index().Entries;
    for (const TKyFieldDef& def : fields_) {
      auto it = std::lower_bound(
          index->Entries.begin(), index->Entries.end(), def.FieldType,
          [](const FieldIndex::Entry& e, std::uint16_t ft) { return e.FieldType < ft; });
      // A type that is present already is overwritten in place, so a derived class overrides an
      // inherited field and a later definition in the same class overrides an earlier one.
      if (it != index->Entries.end() && it->FieldType == def.FieldType) {
        *it = {def.FieldType, &def, this};
      } else {
        index->Entries.insert(it, {def.FieldType, &def, this});
      }
    }
    index_ = std::move(index);
  });
  return *index_;
}

// Compares class records by address and counts a class as inheriting from itself.
// InheritsFromNamed does the same walk by exact, case-sensitive class name.
bool TKyObjectClass::InheritsFrom(const TKyObjectClass& other) const {
  for (const TKyObjectClass* c = this; c; c = c->parent_)
    if (c == &other) return true;
  return false;
}

bool TKyObjectClass::InheritsFromNamed(std::string_view className) const {
  for (const TKyObjectClass* c = this; c; c = c->parent_)
    if (c->className_ == className) return true;
  return false;
}

// Drops the first character of the class name: "TKyObject" becomes "KyObject". The result is the
// type name used in caption look-ups, key texts and XML tags. The empty test is needed because
// substr(1) throws on an empty string.
std::string TKyObjectClass::objectName() const {
  return className_.empty() ? std::string() : className_.substr(1);
}

std::u16string TKyObjectClass::objectNamePretty() const { return UTF8ToWide(objectName()); }

std::u16string TKyObjectClass::objectPathPretty() const {
  return GetObjectPathCaption(objectName());
}

// Only the root class can be made here. Another class gives null unless it overrides this, so
// callers must test the result.
std::unique_ptr<TKyObject> TKyObjectClass::NewInstance() const {
  if (IsRootClass()) return std::make_unique<TKyObject>();
  return nullptr;
}

std::unique_ptr<TKyObject> TKyObjectClass::CreateCopy(const TKyObject& source) const {
  std::unique_ptr<TKyObject> copy = NewInstance();
  // Only the selected flag is carried over at this level. When NewInstance gives null the copy is
  // null too.
  if (copy) copy->SetSelected(source.GetSelected());
  return copy;
}

const TKyFieldDef* TKyObjectClass::FindFieldDef(std::uint16_t fieldType) const {
  const FieldIndex::Entry* e = Index().Find(fieldType);
  return e ? e->Def : nullptr;
}

const TKyObjectClass* TKyObjectClass::FieldDeclaringClass(std::uint16_t fieldType) const {
  const FieldIndex::Entry* e = Index().Find(fieldType);
  return e ? e->Declaring : nullptr;
}

// An empty caption is how callers learn that a field is not offered. highestLocation is set to 0
// first, so the refused cases leave it at 0. A location above the highest still gets a caption
// here; callers that care compare it with highestLocation, as ParseFieldVariable does.
std::u16string TKyObjectClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                               int& highestLocation,
                                               const IKyObjectDataModel* /*model*/) const {
  highestLocation = 0;
  if (fieldType == KyFieldTypeCustomExpression) {
    IKyCustomExpressionList* list = KyCustomExpressionList();
    return list ? list->FieldCaption(objectName(), location, highestLocation) : std::u16string();
  }
  const FieldIndex::Entry* e = Index().Find(fieldType);
  if (!e || location < 0 || (e->Def->Restricted && !KyOfferRestrictedFields())) return {};
  highestLocation = e->Def->HighestLocation;
  // The caption is asked for under the declaring class, so a derived class shows the inherited
  // field's caption without an entry of its own.
  const std::string variable = KyObjectFieldVariableName(fieldType, location);
  return KyObjectStoredOr(GetFieldCaption(e->Declaring->objectName(), variable), u"FLD::",
                  TableCaption(fieldType, location));
}

std::u16string TKyObjectClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                              const IKyObjectDataModel* /*model*/) const {
  // The field type's general caption is the answer when the class lacks the field or no custom
  // expression list is set, so unlike SGGetFieldAvail this does not signal a missing field by an
  // empty text.
  std::u16string header = FieldTypeCaption(fieldType);
  if (fieldType == KyFieldTypeCustomExpression) {
    if (IKyCustomExpressionList* list = KyCustomExpressionList())
      header = list->FieldHeader(objectName(), location);
    return header;
  }
  const FieldIndex::Entry* e = Index().Find(fieldType);
  if (!e) return header;
  const std::string variable = KyObjectFieldVariableName(fieldType, location);
  return KyObjectStoredOr(GetFieldHeader(e->Declaring->objectName(), variable), u"HDR::",
                  TableCaption(fieldType, location));
}

std::u16string TKyObjectClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                     int location) const {
  if (fieldType == KyFieldTypeNone) return {};
  if (fieldType == KyFieldTypeCustomExpression) {
    // The description is put together from two stored texts, those of locations 0 and 1, with the
    // number between them. The number counts from 1: location 0 is shown as 1.
    std::u16string text =
        GetFieldDescription("KyObject", KyObjectFieldVariableName(KyFieldTypeCustomExpression, 0));
    text += u' ';
    text += UTF8ToWide(std::to_string(location + 1));
    text += u' ';
    text += GetFieldDescription("KyObject",
                                KyObjectFieldVariableName(KyFieldTypeCustomExpression, 1));
    return text;
  }
  int highest = 0;
  std::u16string caption = SGGetFieldAvail(fieldType, location, highest, nullptr);
  const FieldIndex::Entry* e = Index().Find(fieldType);
  // An empty caption means that the field is not offered, and the empty text is passed on.
  // Otherwise the caption stands in for a description the store does not hold.
  if (!e || caption.empty()) return caption;
  return KyObjectStoredOr(GetFieldDescription(e->Declaring->objectName(),
                                      KyObjectFieldVariableName(fieldType, location)),
                  u"DSC::", caption);
}

void TKyObjectClass::NormalizeFieldType(std::uint16_t& /*fieldType*/, int& /*location*/) const {}

// Goes the other way from SGGetColHeader by trying the header of each offered type and location,
// without regard to case or outer blanks. fieldType and location are written only on a match, so
// they keep the caller's values when the result is false.
bool TKyObjectClass::FieldTypeFromHeader(std::u16string_view text, std::uint16_t& fieldType,
                                         const IKyObjectDataModel* model, int& location) const {
  const std::u16string wanted = WideUpperTrim(text);
  bool found = false;
  for (int ft = 0; ft <= KyMaxFieldType(); ++ft) {
    const auto type = static_cast<std::uint16_t>(ft);
    int highest = 0;
    const std::u16string caption = SGGetFieldAvail(type, 0, highest, model);
    // A type is skipped only when it has neither a caption at location 0 nor any higher location,
    // so a field that starts at location 1 is still searched.
    if (caption.empty() && highest <= 0) continue;
    for (int loc = 0; loc <= highest; ++loc) {
      if (WideUpperTrim(SGGetColHeader(type, loc, model)) == wanted) {
        fieldType = type;
        location = loc;
        found = true;
        // Leaves only the loop over locations. Within one type the lowest matching location is
        // taken; when several types share a header, the highest type number is the one returned.
        break;
      }
    }
  }
  return found;
}

bool TKyObjectClass::AllowsAnyLocation(std::uint16_t fieldType) const {
  const TKyFieldDef* def = FindFieldDef(fieldType);
  return def && def->AllowsAnyLocation;
}

// Replaces the list's content with one entry per offered type and location. Each caption is
// trimmed and put in upper case, so a text to be looked up must be treated the same way. The
// entries carry no width or decimals of their own.
void TKyObjectClass::FillFieldCaptionObjects(const IKyObjectDataModel* model,
                                             TKyFieldCaptionList& list) const {
  list.clear();
  for (int ft = 0; ft <= KyMaxFieldType(); ++ft) {
    const auto type = static_cast<std::uint16_t>(ft);
    int highest = 0;
    std::u16string caption = SGGetFieldAvail(type, 0, highest, model);
    if (caption.empty() && highest <= 0) continue;
    for (int loc = 0; loc <= highest; ++loc) {
      int ignored = 0;
      // Location 0 reuses the caption fetched above; the higher ones are fetched one by one. Their
      // highest location goes to a separate variable so that the loop's limit cannot change under
      // it.
      if (loc > 0) caption = SGGetFieldAvail(type, loc, ignored, model);
      list.push_back({WideUpperTrim(caption),
                      TSGFieldTypeBusLoc(type, loc, KyFieldFormatNotGiven, KyFieldFormatNotGiven)});
    }
  }
}

void TKyObjectClass::GetUniqueKeyFieldList(TSGFieldList& list, std::string& message) const {
  message.clear();
  AddAllAvailableFields(*this, list);
}

void TKyObjectClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const { list.Clear(); }

void TKyObjectClass::addFileFormatFields(TSGFieldList& list) const {
  AddAllAvailableFields(*this, list);
}

// Takes the key list of the nearest class that has one and does not merge it with the lists
// further up. A derived class that declares keys must therefore list the inherited ones it still
// needs.
std::vector<TKyFieldAddress> TKyObjectClass::GetPrimaryKeyFields() const {
  for (const TKyObjectClass* c = this; c; c = c->parent_)
    if (!c->primaryKeys_.empty()) return c->primaryKeys_;
  return {};
}

// Works like GetPrimaryKeyFields. An empty answer means that no class in the chain has secondary
// keys, and the key text builders then fall back to the primary ones.
std::vector<TKyFieldAddress> TKyObjectClass::GetSecondaryKeyFields() const {
  for (const TKyObjectClass* c = this; c; c = c->parent_)
    if (!c->secondaryKeys_.empty()) return c->secondaryKeys_;
  return {};
}

std::optional<TSGFieldList> TKyObjectClass::GetExtraKeyFieldList() const { return std::nullopt; }

TSGFieldList TKyObjectClass::NewRequiredFieldList() const { return {}; }

TSGFieldList TKyObjectClass::NewExtraFieldList() const { return {}; }

bool TKyObjectClass::UsesAreaZoneFilter() const { return false; }

void TKyObjectClass::AddRelatedObjects(std::vector<const TKyObjectClass*>& /*classes*/) const {}

bool TKyObjectClass::HasRelatedClasses() const { return false; }

std::u16string TKyObjectClass::DescribeAdvancedFilterLink(const TKyObjectClass& filterClass) const {
  return GetAdvancedFilterLinkCaption(filterClass.objectName(), objectName());
}

std::u16string TKyObjectClass::DescribeDeviceFilterLink(const TKyObjectClass& filterClass) const {
  return GetDeviceFilterLinkCaption(filterClass.objectName(), objectName());
}

std::vector<const TKyObjectClass*> TKyObjectClass::GetSubDataClasses() const { return {}; }

bool TKyObjectClass::NotifyDisplaysOnDestroy() const { return true; }

bool TKyObjectClass::ExcludedFromLabels() const { return false; }

// ---------------------------------------------------------------------------------------
// TKyObject: life cycle and interfaces

TKyObject::TKyObject() = default;

// Made on first demand, so an object without subscribers or displays carries only a null pointer.
// Code that merely removes or reads should test attachments_ instead of calling this, which would
// create them.
TKyObject::TAttachments& TKyObject::Attachments() {
  if (!attachments_) attachments_ = std::make_unique<TAttachments>(this);
  return *attachments_;
}

// While this destructor runs, GetDataModel is TKyObject's own version and gives null. A data model
// is therefore told of the deletion only if BeforeDestruction has run earlier, while the derived
// part still existed. The lock is deleted after the notifications, so code called by them can
// still use it.
TKyObject::~TKyObject() {
  BeforeDestruction();
  delete lock_.exchange(nullptr);
  FreeAttachedLists();
}

// A function-local static is built once, on first use, even when threads compete for it. The inner
// lambda is called on the spot and fills in the single field of the root class.
const TKyObjectClass& TKyObject::StaticClass() {
  static const TKyObjectClass cls(TKyObjectClassSpec{
      "TKyObject",
      nullptr,
      {[] {
        TKyFieldDef d;
        d.FieldType = KyFieldTypeSelected;
        d.ValueType = TKyFieldValueType::Boolean;
        d.AuthorityLevel = KyAuthorityAlways;
        d.GetBoolean = [](const TKyObject& o, int) { return o.GetSelected(); };
        d.SetBoolean = [](TKyObject& o, int, bool v) { o.SetSelected(v); };
        return d;
      }()},
      {},
      {}});
  return cls;
}

const TKyObjectClass& TKyObject::Class() const { return StaticClass(); }

void TKyObject::BeforeDestruction() {
  if (beforeDestructionDone_) return;
  // Set before anything is notified, so a callback that leads back here returns at once and the
  // destructor's own call does nothing when the work is done already.
  beforeDestructionDone_ = true;
  if (Class().NotifyDisplaysOnDestroy() && attachments_ && attachments_->LinkedDisplays) {
    // The displays may unlink themselves while they are told: work on a detached copy.
    std::vector<IKyLinkedDisplay*> displays = std::move(*attachments_->LinkedDisplays);
    attachments_->LinkedDisplays->clear();
    for (IKyLinkedDisplay* display : displays) {
      display->MarkElementLost();
      display->SetLinkedObject(nullptr);
    }
  }
  if (IKyObjectDataModel* model = GetDataModel()) {
    if (model->NotifyObjectDeleted()) model->ObjectDeleted(this);
  }
}

// Makes the mutex on first use without a lock of its own. Threads that race each build one, but
// only the first exchange succeeds. In the others the failed exchange loads the winner's pointer
// into lock, and their own mutex is freed by the unique_ptr.
std::recursive_timed_mutex& TKyObject::Lock() {
  std::recursive_timed_mutex* lock = lock_.load(std::memory_order_acquire);
  if (lock) return *lock;
  auto created = std::make_unique<std::recursive_timed_mutex>();
  if (lock_.compare_exchange_strong(lock, created.get(), std::memory_order_acq_rel))
    return *created.release();
  return *lock;  // another thread made it first
}

void TKyObject::LockAcquire() { Lock().lock(); }

void TKyObject::LockRelease() { Lock().unlock(); }

// A negative timeout waits without limit and returns true. Zero tries once, and a positive value
// waits that many milliseconds; false means that the lock was not obtained. After true the caller
// owes one LockRelease, and since the mutex is recursive each acquisition needs its own.
bool TKyObject::LockWait(int timeoutMilliseconds) {
  if (timeoutMilliseconds < 0) {
    Lock().lock();
    return true;
  }
  return Lock().try_lock_for(std::chrono::milliseconds(timeoutMilliseconds));
}

void TKyObject::Subscribe(IReferenceNotificationSubscriber* subscriber) {
  if (subscriber) Attachments().Publisher.Subscribe(subscriber);
}

void TKyObject::Unsubscribe(IReferenceNotificationSubscriber* subscriber) {
  if (attachments_) attachments_->Publisher.Unsubscribe(subscriber);
}

IKyObjectDataModel* TKyObject::GetDataModel() const { return nullptr; }

int TKyObject::GetModelMode() const {
  const IKyObjectDataModel* model = GetDataModel();
  return model ? model->ModelMode() : 0;
}

// ---------------------------------------------------------------------------------------
// Values

namespace {

std::atomic<double (*)()> gSingleFieldScale{nullptr};

// The round-trip text of a single field: its number again as the shortest text of the
// single it was shown from, padded as it was; any other text (blank, a word) as it is. Known:
// the number is the single, the single times the display base or a percentage of it.
std::string SingleFieldText(std::string text, std::uint8_t width, bool known) {
  // A text that is not a finite number, such as a blank or a word, goes back as it came, padding
  // included.
  const std::optional<double> shown = StrictRealText(TrimBlankView(text));
  if (!shown || !std::isfinite(*shown)) return text;
  double (*const scale)() = gSingleFieldScale.load(std::memory_order_relaxed);
  if (!known) return BlankPadLeft(FormatShownSingleRoundTrip(*shown, 0.0), width);
  return BlankPadLeft(FormatShownSingleOrPercentRoundTrip(*shown, scale ? scale() : 1.0), width);
}

// The text as a field's reader wants it: a secret masked, a single at its own precision.
std::string FinishedFieldText(const TKyObject& object, std::uint16_t fieldType, int location, std::string text,
                              std::uint8_t width, std::uint8_t decimals) {
  // The mask comes before the decimals test so that a secret is hidden at every precision. A blank
  // secret stays blank, which lets a reader see that none is set.
  const TSGFieldCapRec& rec = KyFieldCapRec(fieldType);
  if (rec.Secret && !TrimCopy(text).empty()) return std::string(KySecretFieldMask);
  // Only the round-trip setting asks for the number to be reshaped; with other settings the text
  // keeps the width and decimals it was formatted with.
  if (decimals != KyRoundTripDecimals) return text;
  if (rec.Single != KyFieldSingleNone)
    return SingleFieldText(std::move(text), width,
                           rec.Single == KyFieldSingleKnownScale ||
                               (rec.Single == KyFieldSingleKnownAtLocation0 && location == 0));
  // A result worked out from singles that is a single (a total over one load, a flow held as
  // a single times the MVA base) is written as that single's shortest text, never with the
  // binary digits of the single widened. A field a user writes keeps its double's digits: the
  // text reads back to the very double held. (The text is read first: the field's authority
  // is the dearer question, asked only of a number that is a single.)
  if (rec.Kind == KyFieldKindReal)
    if (const std::optional<double> shown = StrictRealText(TrimBlankView(text)))
      if (const std::optional<TNearSingle> single = NearSingle(*shown, KySingleFieldScale());
          single && object.EnterAuthorityLevel(fieldType, location) == KyAuthorityNever)
        return BlankPadLeft(FormatScaledSingleRoundTrip(single->Single, single->Scale), width);
  return text;
}

}  // namespace

// Stores a function and not a number, so the scale is asked for each time it is needed. Null
// counts as a scale of 1.0.
void SetKySingleFieldScale(double (*scale)()) { gSingleFieldScale.store(scale, std::memory_order_relaxed); }

double KySingleFieldScale() {
  double (*const scale)() = gSingleFieldScale.load(std::memory_order_relaxed);
  return scale ? scale() : 1.0;
}

std::string TKyObject::SGGetField(std::uint16_t fieldType, int location, std::uint8_t width,
                                  std::uint8_t decimals, int reserved) const {
  return FinishedFieldText(*this, fieldType, location, SGGetFieldText(fieldType, location, width, decimals, reserved),
                           width, decimals);
}

std::string TKyObject::SGGetFieldExtended(std::uint16_t fieldType, int location,
                                          std::uint8_t width, std::uint8_t decimals,
                                          int reserved) const {
  return FinishedFieldText(*this, fieldType, location,
                           SGGetFieldExtendedText(fieldType, location, width, decimals, reserved), width, decimals);
}

// Gives the field's text as its getter supplies it, before the masking and digit handling of
// FinishedFieldText. An unknown type, a location not offered and a missing getter all give an
// empty text, so an empty answer alone does not tell them apart. Numbers are padded on the left
// and texts on the right; a yes/no value ignores the width.
std::string TKyObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                      std::uint8_t decimals, int /*reserved*/) const {
  if (fieldType == KyFieldTypeCustomExpression) {
    IKyCustomExpressionList* list = KyCustomExpressionList();
    return list ? list->FieldText(*this, location, width, decimals) : std::string();
  }
  const TKyObjectClass& cls = Class();
  const TKyFieldDef* def = cls.FindFieldDef(fieldType);
  if (!def || !LocationOffered(*def, cls, location)) return {};
  switch (def->ValueType) {
    case TKyFieldValueType::Real:
      // Field texts go to files, scripts and the automation interface: always '.'.
      return def->GetReal
                 ? FormatRealWithDecimalsDot(width, decimals, def->GetReal(*this, location))
                 : std::string();
    case TKyFieldValueType::Integer:
      return def->GetInteger ? BlankPadLeft(std::to_string(def->GetInteger(*this, location)), width)
                             : std::string();
    case TKyFieldValueType::Text:
      return def->GetText ? BlankPadRight(def->GetText(*this, location), width) : std::string();
    case TKyFieldValueType::Boolean:
      return def->GetBoolean ? KyBooleanToYesNo(def->GetBoolean(*this, location)) : std::string();
  }
  return {};
}

std::string TKyObject::SGGetFieldExtendedText(std::uint16_t fieldType, int location,
                                              std::uint8_t width, std::uint8_t decimals,
                                              int reserved) const {
  return SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// Only real and integer fields and custom expressions have a numeric value. In the other cases the
// result is 0 with valid false, so callers must look at valid before they take 0 as a value.
long double TKyObject::SGGetValue(std::uint16_t fieldType, int location, int /*mode*/,
                                  bool& valid) const {
  valid = false;
  if (fieldType == KyFieldTypeCustomExpression) {
    IKyCustomExpressionList* list = KyCustomExpressionList();
    return list ? list->FieldValue(*this, location, valid) : 0.0L;
  }
  const TKyObjectClass& cls = Class();
  const TKyFieldDef* def = cls.FindFieldDef(fieldType);
  if (!def || !LocationOffered(*def, cls, location)) return 0;
  if (def->ValueType == TKyFieldValueType::Real && def->GetReal) {
    valid = true;
    return def->GetReal(*this, location);
  }
  if (def->ValueType == TKyFieldValueType::Integer && def->GetInteger) {
    valid = true;
    return static_cast<long double>(def->GetInteger(*this, location));
  }
  return 0;
}

bool TKyObject::PutData(std::uint16_t fieldType, const std::string& value,
                        const std::string& extraText, int location) {
  // A secret is read out as its mask, so a record that is read and written back brings the mask in
  // again. It is accepted without a change; storing it would replace the secret by the mask text.
  if (KyFieldCapRec(fieldType).Secret && TrimCopy(value) == KySecretFieldMask) return true;
  // No field takes a control character (a NUL would cut the text short in every file and
  // peer that reads it); tabs and line breaks belong to texts of several lines.
  if (std::any_of(value.begin(), value.end(), [](char c) {
        // The cast matters where char is signed: the bytes of UTF-8 letters would be negative
        // there and count as below 32. Code 127 is refused as well.
        const auto u = static_cast<unsigned char>(c);
        return (u < 32 && c != '\t' && c != '\n' && c != '\r') || u == 127;
      }))
    return false;
  return PutDataText(fieldType, value, extraText, location);
}

bool TKyObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                            const std::string& /*extraText*/, int location) {
  // The result tells whether a setter was called, not whether the text was a proper number. False
  // means an unknown field, a location not offered, a missing setter or a word that a yes/no field
  // does not take.
  const TKyObjectClass& cls = Class();
  const TKyFieldDef* def = cls.FindFieldDef(fieldType);
  if (!def || !LocationOffered(*def, cls, location)) return false;
  switch (def->ValueType) {
    case TKyFieldValueType::Real:
      if (!def->SetReal) return false;
      // The present value is handed to the conversion as its default; a field that has a setter
      // but no getter uses 0.0 instead.
      def->SetReal(*this, location,
                   DotOrLocaleStrToRealDef(value, def->GetReal ? def->GetReal(*this, location) : 0.0));
      return true;
    case TKyFieldValueType::Integer: {
      if (!def->SetInteger) return false;
      const std::int64_t current = def->GetInteger ? def->GetInteger(*this, location) : 0;
      // The conversion takes a 32-bit default, while the getter may give a wider number. Clamping
      // keeps it from wrapping: a held 3000000000 becomes 2147483647.
      const auto fallback = static_cast<std::int32_t>(
          std::clamp<std::int64_t>(current, INT32_MIN, INT32_MAX));
      // Only notes a reason when the text has a fraction. The setter still runs and the result is
      // still true, so a caller learns of it through TakeKyValueRefusal.
      NoteKyFractionRefusal(value);
      def->SetInteger(*this, location, ShortStrToIntDef(value, fallback));
      return true;
    }
    case TKyFieldValueType::Text:
      if (!def->SetText) return false;
      def->SetText(*this, location, value);
      return true;
    case TKyFieldValueType::Boolean:
      if (!def->SetBoolean) return false;
      // A blank is no; another word than yes or no is no value of the field.
      if (!IsBlankFieldText(value) && !TakesYesNoText(value)) return false;
      def->SetBoolean(*this, location, TextToBoolean(value));
      return true;
  }
  return false;
}

// A field the class lacks, or a location it does not offer, is reported as never writable. The
// list writers pass over such fields silently on that ground.
int TKyObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  const TKyObjectClass& cls = Class();
  const TKyFieldDef* def = cls.FindFieldDef(fieldType);
  if (!def || !LocationOffered(*def, cls, location)) return KyAuthorityNever;
  return def->AuthorityLevel;
}

// Works only for a boolean field with both a getter and a setter; false means that there is
// nothing to toggle. When the two forces form a query the value is left alone and true merely says
// that the field can be toggled. The captions are filled in even when the result is false.
bool TKyObject::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                       bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                       const std::string& /*text*/) {
  ask = false;
  yesCaption = u"&Yes";
  noCaption = u"&No";
  const TKyObjectClass& cls = Class();
  const TKyFieldDef* def = cls.FindFieldDef(fieldType);
  if (!def || def->ValueType != TKyFieldValueType::Boolean || !def->GetBoolean ||
      !def->SetBoolean || !LocationOffered(*def, cls, location))
    return false;
  if (!KyToggleIsQuery(forceOn, forceOff))
    def->SetBoolean(*this, location, KyToggledBoolean(def->GetBoolean(*this, location), forceOn, forceOff));
  return true;
}

// A result above 0 means valid, which is what EnableControlByValidity tests. An override that
// reports a problem should give 0 or less and put its explanation in reason, which becomes the
// control's hint.
int TKyObject::CheckValidity(int /*mode*/, std::uint16_t /*fieldType*/, int /*location*/,
                             std::string& reason) const {
  reason.clear();
  return 1;
}

bool TKyObject::IsFreeTextField(std::uint16_t, int) const { return false; }

bool TKyObject::GetFieldFlag(std::uint16_t, int) const { return false; }

int TKyObject::FieldLocationKind(std::uint16_t) const { return -1; }

bool TKyObject::AcceptsBlankEntry(std::uint16_t, int) const { return false; }

bool TKyObject::IsFieldAtLimit(std::uint16_t, int) const { return false; }

void TKyObject::AfterValuesApplied() {}

std::string TKyObject::AppliedValuesProblem(std::uint16_t& /*fieldType*/, int& /*location*/) const { return {}; }

std::vector<std::string> TKyObject::NamesFindingNothing() const { return {}; }

bool TKyObject::PassesOverRefusedFileValue(std::uint16_t, int, std::string_view) const { return false; }

bool TKyObject::ShowsTakenValueOtherwise(std::uint16_t, int, std::string_view) const { return false; }

TKyObject* TKyObject::GetFieldObjectInstance(std::uint16_t /*fieldType*/, int /*location*/) const {
  return nullptr;
}

void TKyObject::FillGridColumns(
    std::uint16_t /*fieldType*/, int /*firstColumn*/, bool /*blank*/, int /*width*/,
    int /*decimals*/, const std::function<void(int column, const std::string& text)>& /*setCell*/) const {}

const TKyObjectClass* TKyObject::GetFieldObject(std::uint16_t, int) const {
  return &StaticClass();
}

TKyObject* TKyObject::GetFieldBus(std::uint16_t, int) const { return nullptr; }

// ---------------------------------------------------------------------------------------
// Identification

namespace {

// Keys are read at a fixed width and number of decimals and then trimmed, so tagged and quoted key
// texts of one object carry the same values.
std::string KeyValue(const TKyObject& object, const TKyFieldAddress& key) {
  return TrimCopy(object.SGGetField(key.FieldType, key.Location, 6, 4));
}

// Appends the class's extra keys without the last dropLast of them. With three extra keys, 0 keeps
// all three, 1 keeps two and 5 keeps none, since the count is held at 0 or above. A negative
// number leaves the extra keys out altogether.
std::vector<TKyFieldAddress> KeysWithExtra(const TKyObjectClass& cls,
                                           std::vector<TKyFieldAddress> keys, int dropLast) {
  if (dropLast < 0) return keys;
  if (std::optional<TSGFieldList> extra = cls.GetExtraKeyFieldList()) {
    const int keep = std::max(0, extra->Count() - dropLast);
    for (int i = 0; i < keep; ++i) keys.push_back(extra->GetField(i)->Address());
  }
  return keys;
}

// Tags are numbered from 1 in key order: KEY1, KEY2 and so on. KyTaggedKeyTextToIdentifier reads
// them in the same numbering, so the two must change together.
std::string TaggedKeys(const TKyObject& object, const std::vector<TKyFieldAddress>& keys,
                       bool withTypeName) {
  std::string text = withTypeName ? object.objectName() : std::string();
  int n = 0;
  for (const TKyFieldAddress& key : keys)
    text += StringClass::TaggedText(KeyValue(object, key), "KEY" + std::to_string(++n));
  return text;
}

std::string QuotedKeys(const TKyObject& object, const std::vector<TKyFieldAddress>& keys) {
  std::string text = object.objectName();
  for (const TKyFieldAddress& key : keys) {
    text += ' ';
    text += KyQuoteKeyValue(KeyValue(object, key));
  }
  return text;
}

}  // namespace

std::string TKyObject::BuildTaggedKeyText(bool withTypeName) const {
  const TKyObjectClass& cls = Class();
  return TaggedKeys(*this, KeysWithExtra(cls, cls.GetPrimaryKeyFields(), 0), withTypeName);
}

std::string TKyObject::BuildTaggedSecondaryKeyText(bool withTypeName) const {
  const TKyObjectClass& cls = Class();
  // Falls back to the primary keys when the class chain has no secondary ones, so the text still
  // identifies the object. GetKeyText follows the same rule.
  std::vector<TKyFieldAddress> keys = cls.GetSecondaryKeyFields();
  if (keys.empty()) keys = cls.GetPrimaryKeyFields();
  return TaggedKeys(*this, KeysWithExtra(cls, std::move(keys), 0), withTypeName);
}

std::string TKyObject::GetIdentifierText() const {
  const TKyObjectClass& cls = Class();
  return QuotedKeys(*this, KeysWithExtra(cls, cls.GetPrimaryKeyFields(), 0));
}

std::string TKyObject::GetKeyText() const {
  const TKyObjectClass& cls = Class();
  std::vector<TKyFieldAddress> keys = cls.GetSecondaryKeyFields();
  if (keys.empty()) keys = cls.GetPrimaryKeyFields();
  return QuotedKeys(*this, KeysWithExtra(cls, std::move(keys), 0));
}

std::string TKyObject::GetIdentifierTextDroppingExtraKeys(int count) const {
  const TKyObjectClass& cls = Class();
  return QuotedKeys(*this, KeysWithExtra(cls, cls.GetPrimaryKeyFields(), count));
}

// Type name in upper case, a blank and the quoted primary label. Empty when the object has no data
// model or the model supplies no label, so callers need another identifier for that case.
std::string TKyObject::GetLabelIdentifier() const {
  const IKyObjectDataModel* model = GetDataModel();
  std::string quoted;
  if (!model || !model->PrimaryLabelQuoted(*this, quoted)) return {};
  return UpperTrim(objectName()) + " " + quoted;
}

std::string TKyObject::GetDescription(int style, bool withTypeName) const {
  std::string text = whoAmI(style, 0);
  if (withTypeName) text.insert(0, objectName() + " ");
  return text;
}

std::string TKyObject::DescribeForMessage(bool withTypeName, int style) const {
  return GetDescription(style, withTypeName);
}

// The base version ignores style and width and gives the tagged primary keys. GetDescription,
// GetCompactDescription and CompareTo all build on it, so an override changes their results too.
std::string TKyObject::whoAmI(int /*style*/, int /*width*/) const {
  return BuildTaggedKeyText(false);
}

std::string TKyObject::whoAmIDirected(bool /*fromEnd*/, int style, int width) const {
  return whoAmI(style, width);
}

std::string TKyObject::GetLabel() const { return {}; }

TKyObject* TKyObject::FindByDescription(std::string& text, TKyObject*& found,
                                        IKyObjectDataModel* /*model*/) const {
  // The caller's text is changed even though nothing is found: the letters a to z become upper
  // case in place, while other bytes, such as those of UTF-8 letters, stay.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  found = nullptr;
  return nullptr;
}

std::string TKyObject::GetCompactDescription(int style, bool withTypeName) const {
  return RemoveBlankCharacters(GetDescription(style, withTypeName));
}

// Orders by type name first, then by the style 1 description read as a whole number, so 9 comes
// before 12. When either description is not an integer the result is 0, which here means that no
// order is known and not that the objects are the same.
int TKyObject::CompareTo(const TKyObject& other) const {
  const int byName = objectName().compare(other.objectName());
  if (byName != 0) return byName < 0 ? -1 : 1;
  int a = 0;
  int b = 0;
  if (!ParseInt(TrimCopy(GetDescription(1, false)), a) ||
      !ParseInt(TrimCopy(other.GetDescription(1, false)), b))
    return 0;
  return a < b ? -1 : (a > b ? 1 : 0);
}

// ---------------------------------------------------------------------------------------
// Filters, geography, transfer, XML

bool TKyObject::MeetsAreaZoneFilter() const { return true; }

void TKyObject::IncludeInDisplayFilter(bool) {}

// No filter leaves only the area and zone test. An advanced filter that asks for that test has it
// applied first, so an object outside the area never reaches the filter's own conditions.
bool TKyObject::MeetsFilter(const TKyObject* filter, bool flag) const {
  if (!filter) return MeetsAreaZoneFilter();
  if (const auto* advanced = dynamic_cast<const IKyAdvancedFilter*>(filter)) {
    if (advanced->PrefilterByAreaZone() && !MeetsAreaZoneFilter()) return false;
    return advanced->Test(*this, flag);
  }
  // Another object: identity, by full address.
  return filter == this;
}

void TKyObject::SetFilter(TKyObject*) {}

TKyObject* TKyObject::GetFilter() const { return nullptr; }

bool TKyObject::AddFieldValuesToVector(std::uint16_t, int, std::vector<double>&) const {
  return false;
}

bool TKyObject::AcceptsSubData(const TKyObjectClass&) const { return false; }

TKyObject::TGeographicPosition TKyObject::GetGeographicPosition(int, const TKyObject*) const {
  return {};
}

TKyObject::TGeographicPosition TKyObject::GetCentroidPosition(int, const TKyObject*) const {
  return {};
}

void TKyObject::ExpandToElements() {}

void TKyObject::MoveToBus(TKyObject*, TKyObject*, int, double) {}

bool TKyObject::CanMovePartially() const { return false; }

int TKyObject::CheckTransfer(TKyObject*, TKyObject*) const { return 0; }

void TKyObject::TransferEquipment(int, TKyEquipmentTransferList&) {}

int TKyObject::GetTerminalIndex(const TKyObject*) const { return 0; }

// Appends to lines without clearing them: the declaration if wanted, the version and build date
// when not blank, then the object's element. AddXMLLines is the hook for the content between the
// opening and closing tags; at this level it adds nothing.
void TKyObject::WriteXML(std::vector<std::string>& lines, std::string_view version,
                         std::string_view buildDate, bool withDeclaration,
                         std::string_view xmlVersion, std::string_view encoding) const {
  if (withDeclaration) {
    std::string line = "<?xml version=\"";
    line += xmlVersion;
    line += "\" encoding=\"";
    line += encoding;
    line += "\"?>";
    lines.push_back(std::move(line));
  }
  const std::string v = TrimCopy(version);
  if (!v.empty()) lines.push_back(StringClass::TaggedText(v, "VERSION"));
  const std::string d = TrimCopy(buildDate);
  if (!d.empty()) lines.push_back(StringClass::TaggedText(d, "BUILDDATE"));
  const std::string name = objectName();
  lines.push_back(StringClass::TagName(name, true));
  AddXMLLines(lines);
  lines.push_back(StringClass::TagName(name, false));
}

void TKyObject::AddXMLLines(std::vector<std::string>&) const {}

// ---------------------------------------------------------------------------------------
// Displays and conditional formats

namespace {
template <class T>
void AddUnique(std::unique_ptr<std::vector<T*>>& list, T* item) {
  // A null item is ignored, and an item that is present already is not added again. That keeps a
  // display from being told twice, and the order of first insertion is preserved.
  if (!item) return;
  if (!list) list = std::make_unique<std::vector<T*>>();
  if (std::find(list->begin(), list->end(), item) == list->end()) list->push_back(item);
}
template <class T>
void RemoveItem(std::unique_ptr<std::vector<T*>>& list, T* item) {
  if (list) list->erase(std::remove(list->begin(), list->end(), item), list->end());
}
}  // namespace

void TKyObject::AddLinkedDisplay(IKyLinkedDisplay* display) {
  if (display) AddUnique(Attachments().LinkedDisplays, display);
}

void TKyObject::RemoveLinkedDisplay(IKyLinkedDisplay* display) {
  if (attachments_) RemoveItem(attachments_->LinkedDisplays, display);
}

void TKyObject::AddAttachedDisplay(IKyFormattingSource* display) {
  if (display) AddUnique(Attachments().AttachedDisplays, display);
}

void TKyObject::RemoveAttachedDisplay(IKyFormattingSource* display) {
  if (attachments_) RemoveItem(attachments_->AttachedDisplays, display);
}

void TKyObject::FreeAttachedLists() {
  if (!attachments_) return;
  attachments_->LinkedDisplays.reset();
  attachments_->AttachedDisplays.reset();
  attachments_->ApplicableFormats.reset();
}

// Appends to the caller's list without clearing it. Attached displays go in before the model's
// formats, and this order decides which one wins in ConditionalFormatAttribute.
void TKyObject::GetFormattingTargets(std::vector<IKyFormattingSource*>& list,
                                     std::uint16_t fieldType, int location) const {
  if (const std::vector<IKyFormattingSource*>* attached = AttachedDisplays())
    list.insert(list.end(), attached->begin(), attached->end());
  if (const IKyObjectDataModel* model = GetDataModel())
    if (const IKyConditionalFormatList* formats = model->ConditionalFormats())
      formats->AddApplicableFormats(list, *this, fieldType, location);
}

// The list is emptied first because the targets are appended; otherwise each rebuild would repeat
// them. Without fill the object keeps an empty list, whereas FreeConditionalFormats removes the
// list itself.
void TKyObject::RebuildConditionalFormats(bool fill) {
  std::unique_ptr<std::vector<IKyFormattingSource*>>& formats = Attachments().ApplicableFormats;
  if (formats)
    formats->clear();
  else
    formats = std::make_unique<std::vector<IKyFormattingSource*>>();
  if (fill) GetFormattingTargets(*formats, 0, 0);
}

void TKyObject::FreeConditionalFormats() {
  if (attachments_) attachments_->ApplicableFormats.reset();
}

bool TKyObject::ConditionalFormatAttribute(TKyFormatAttribute attribute, int& value) const {
  // The fill color is preset to -1 even when the result is false. For other attributes the
  // caller's value stays as it was unless a format sets it.
  if (attribute == TKyFormatAttribute::FillColor) value = -1;
  const std::vector<IKyFormattingSource*>* formats = ApplicableFormats();
  if (!formats) return false;
  for (const IKyFormattingSource* format : *formats)
    if (format->FormatAttribute(attribute, *this, value)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------
// Unit flag

bool TKyObject::EnableUnknownValueMessages() { return gEnableUnknownValueMessages.load(); }

void TKyObject::SetEnableUnknownValueMessages(bool value) { gEnableUnknownValueMessages = value; }

std::atomic<bool> ShowPutDataErrors{true};

// Switches the messages off for the lifetime of this object and puts the earlier state back at its
// end, so nested uses work when they end in reverse order. The switch belongs to the whole
// process, so other threads are affected meanwhile.
TKyUnknownValueMessagesOff::TKyUnknownValueMessagesOff()
    : saved_(TKyObject::EnableUnknownValueMessages()) {
  TKyObject::SetEnableUnknownValueMessages(false);
}

TKyUnknownValueMessagesOff::~TKyUnknownValueMessagesOff() {
  TKyObject::SetEnableUnknownValueMessages(saved_);
}

// ---------------------------------------------------------------------------------------
// Field variables

namespace {
// A count and not a flag, so that the end of an inner look-up does not end the outer one. Being
// thread-local, it does not show look-ups of other threads.
thread_local int tLookUpsByName = 0;
}  // namespace

TKyFieldLookUpByName::TKyFieldLookUpByName() { ++tLookUpsByName; }

TKyFieldLookUpByName::~TKyFieldLookUpByName() { --tLookUpsByName; }

bool KyFieldLookUpByName() { return tLookUpsByName > 0; }

// Turns a field text into type, location, width and decimals, in that order of items. The items
// "name", "2", "10", "3" give location 2, width 10 and 3 decimals. Width counts only after a valid
// location, and decimals only after a valid width. A name that is not found gives a result that is
// not Ok.
TKyParsedFieldVariable TKyObject::ParseFieldVariable(const TKyObjectClass& cls,
                                                     std::string_view text) {
  // Lives until the function returns, so KyFieldLookUpByName is true for the class methods called
  // below.
  const TKyFieldLookUpByName byName;
  TKyParsedFieldVariable r;
  const std::vector<std::string> items = SplitFieldVariableItems(text);
  if (items.empty()) return r;
  const std::string& name = items[0];
  std::optional<std::uint16_t> found = FindFieldTypeByVariableName(name);
  // The prefix "Ky", in either case, is dropped only after the full name has failed, so a field
  // whose own name starts with these letters is still found.
  if (!found && name.size() >= 2 && (name[0] == 'K' || name[0] == 'k') &&
      (name[1] == 'Y' || name[1] == 'y'))
    found = FindFieldTypeByVariableName(std::string_view(name).substr(2));
  if (!found || *found == 0) return r;

  std::uint16_t fieldType = *found;
  int location = 0;
  if (items.size() > 1) {
    int value = 0;
    if (ParseInt(items[1], value) && value >= 0) {
      location = value;
      if (items.size() > 2 && ParseInt(items[2], value)) {
        r.Width = value;
        if (items.size() > 3 && ParseInt(items[3], value)) r.Decimals = value;
      }
    }
  }
  // Runs before the availability test, so a class may replace the type and location that were
  // written by the ones it really uses.
  cls.NormalizeFieldType(fieldType, location);
  // The root class skips the test for availability, since it declares next to no fields itself.
  // Any known field name is accepted there with its location unchecked.
  if (!cls.IsRootClass()) {
    int highest = 0;
    if (cls.SGGetFieldAvail(fieldType, location, highest, nullptr).empty()) return {false, 0, 0, 0, 0};
    // A location beyond the highest leaves the result Ok but with field type 0. Callers must
    // therefore test both, as ExpandValueReference does.
    if (location > highest && !cls.AllowsAnyLocation(fieldType)) {
      fieldType = 0;
      location = 0;
    }
  }
  r.Ok = true;
  r.FieldType = fieldType;
  r.Location = location;
  return r;
}

TKyParsedFieldVariable TKyObject::VariableNameToFieldType(const TKyObjectClass& cls,
                                                          std::string_view text) {
  // Width and decimals are set to -1, the mark for not given, whatever the text said.
  TKyParsedFieldVariable r = ParseFieldVariable(cls, text);
  r.Width = -1;
  r.Decimals = -1;
  return r;
}

bool TKyObject::IsFieldCommonlyUsed(const TKyObjectClass& cls, std::uint16_t fieldType,
                                    int location) {
  TSGFieldList list;
  cls.GetListOfCommonlyUsedFieldTypes(list);
  return list.IndexOfField(fieldType, location) >= 0;
}

// True for an empty requirement, which is the default of a class. A field counts only when both
// its type and its location match.
bool TKyObject::HasRequiredFields(const TKyObjectClass& cls, const TSGFieldList& list) {
  const TSGFieldList required = cls.NewRequiredFieldList();
  return std::all_of(required.begin(), required.end(), [&](const TSGFieldTypeBusLoc& f) {
    return list.IndexOfField(f.FieldType, f.Location) >= 0;
  });
}

// Appends the variable names of the missing fields and does not clear the caller's vector, so
// several checks can be collected in one.
void TKyObject::ListMissingRequiredFields(const TKyObjectClass& cls, const TSGFieldList& list,
                                          std::vector<std::string>& missing) {
  const TSGFieldList required = cls.NewRequiredFieldList();
  for (const TSGFieldTypeBusLoc& f : required)
    if (list.IndexOfField(f.FieldType, f.Location) < 0)
      missing.push_back(KyObjectFieldVariableName(f.FieldType, f.Location));
}

const TKyObjectClass* TKyObject::FindSubDataClassByName(const TKyObjectClass& cls,
                                                        std::string_view name) {
  const std::string wanted = UpperTrim(name);
  for (const TKyObjectClass* sub : cls.GetSubDataClasses())
    if (sub && UpperTrim(sub->objectName()) == wanted) return sub;
  return nullptr;
}

// Gives an order in which the class's extra fields come first, for use as the order argument of
// PutDataFromLists; without extra fields there is none. It also blanks key or label fields in the
// caller's list, depending on mode. Blanked fields keep their places, so the list still lines up
// with its values, and the writer skips them.
std::optional<std::vector<int>> TKyObject::MapFieldListToExtraFields(const TKyObjectClass& cls,
                                                                     TSGFieldList& list,
                                                                     int mode) {
  std::optional<std::vector<int>> order;
  const TSGFieldList extra = cls.NewExtraFieldList();
  if (!extra.Empty()) {
    // 1-based vector: element k+1 holds k; element 0 is unused.
    std::vector<int> v(static_cast<size_t>(list.Count()) + 1, 0);
    for (int k = 0; k < list.Count(); ++k) v[static_cast<size_t>(k) + 1] = k;
    int front = 1;
    for (const TSGFieldTypeBusLoc& e : extra) {
      for (int pos = front; pos <= list.Count(); ++pos) {
        const TSGFieldTypeBusLoc* f = list.GetField(v[static_cast<size_t>(pos)]);
        if (f && f->Matches(e.FieldType, e.Location)) {
          const int moved = v[static_cast<size_t>(pos)];
          // Shifts the indexes between front and pos by one and puts the match in front, which
          // leaves the rest in their former order. For a list A, B, C, D with extra fields C, A
          // the vector goes from 0,0,1,2,3 to 0,2,0,1,3, that is C, A, B, D after the unused
          // element.
          for (int q = pos; q > front; --q) v[static_cast<size_t>(q)] = v[static_cast<size_t>(q) - 1];
          v[static_cast<size_t>(front)] = moved;
          ++front;
          break;
        }
      }
    }
    order = std::move(v);
  }

  // Must run after the order is worked out: a blanked field has type 0 and would no longer match
  // its extra field.
  auto clear = [&list](std::uint16_t fieldType, int location) {
    for (TSGFieldTypeBusLoc& f : list)
      if (f.Matches(fieldType, location)) {
        f.FieldType = 0;
        f.Location = 0;
      }
  };
  const std::vector<TKyFieldAddress> primary = cls.GetPrimaryKeyFields();
  switch (mode) {
    case 0:
      clear(KyFieldTypeLabel, 0);
      break;
    case 1: {
      clear(KyFieldTypeLabel, 0);
      // Primary keys that are secondary keys as well stay in the list; only those that are primary
      // alone are blanked.
      const std::vector<TKyFieldAddress> secondary = cls.GetSecondaryKeyFields();
      for (const TKyFieldAddress& k : primary)
        if (std::find(secondary.begin(), secondary.end(), k) == secondary.end())
          clear(k.FieldType, k.Location);
      break;
    }
    case 2:
    case 3:
      for (const TKyFieldAddress& k : primary) clear(k.FieldType, k.Location);
      if (std::optional<TSGFieldList> extraKeys = cls.GetExtraKeyFieldList())
        for (const TSGFieldTypeBusLoc& k : *extraKeys) clear(k.FieldType, k.Location);
      if (mode == 3) clear(KyFieldTypeLabel, 0);
      break;
    default:
      break;
  }
  return order;
}

// ---------------------------------------------------------------------------------------
// Dialog helpers

void TKyObject::EnableControlByValidity(const TKyObject& object, IKyValidityControl& control,
                                        int mode, std::uint16_t fieldType, int location) {
  // The hint holds the reason only while the control is disabled and is emptied again once the
  // field is valid, so no old reason is left standing.
  std::string reason;
  if (object.CheckValidity(mode, fieldType, location, reason) > 0) {
    control.SetEnabled(true);
    control.SetHint(std::string());
    control.SetShowHint(false);
  } else {
    control.SetEnabled(false);
    control.SetHint(reason);
    control.SetShowHint(true);
  }
}

void TKyObject::EnableControlPairByValidity(const TKyObject& object, IKyValidityControl& label,
                                            IKyValidityControl& control, int mode,
                                            std::uint16_t fieldType, int location) {
  EnableControlByValidity(object, label, mode, fieldType, location);
  EnableControlByValidity(object, control, mode, fieldType, location);
}

// ---------------------------------------------------------------------------------------
// Applying values

std::string TKyObject::ExpandValueReference(const TKyObject& object, const std::string& text) {
  // "@" refers to a field of the same object and "&" to an expression of its data model; other
  // texts are plain values. A reference that cannot be resolved comes back unchanged, with its
  // sign, and is then treated as an ordinary value.
  if (text.empty()) return text;
  if (text[0] == '@') {
    const TKyParsedFieldVariable v = ParseFieldVariable(object.Class(), text.substr(1));
    if (!v.Ok || v.FieldType == 0) return text;
    // Capped at 255 because the number is cast to eight bits: 300 would otherwise turn into 44.
    // Negative means not given and selects width 32 and 16 decimals.
    const int width = v.Width < 0 ? 32 : std::min(v.Width, 255);
    const int decimals = v.Decimals < 0 ? 16 : std::min(v.Decimals, 255);
    // Trimmed: the width pads the text, and the padding is not part of the value.
    return TrimCopy(object.SGGetField(v.FieldType, v.Location, static_cast<std::uint8_t>(width),
                                      static_cast<std::uint8_t>(decimals)));
  }
  if (text[0] == '&') {
    const IKyObjectDataModel* model = object.GetDataModel();
    if (!model) return text;
    const std::string rest = text.substr(1);
    std::string name = rest;
    int width = 16;
    int decimals = 8;
    // Width and decimals are looked for from the end, so the name itself may contain ":".
    // "&X:12:3" gives X with width 12 and 3 decimals. "&X:3" has a single ":" and "&A:B:3" has no
    // number in the middle; in both the whole rest is the name, with width 16 and 8 decimals.
    const size_t last = rest.rfind(':');
    const size_t before = (last == std::string::npos || last == 0) ? std::string::npos
                                                                    : rest.rfind(':', last - 1);
    if (before != std::string::npos) {
      int w = 0;
      int d = 0;
      if (ParseInt(TrimCopy(rest.substr(before + 1, last - before - 1)), w) &&
          ParseInt(TrimCopy(rest.substr(last + 1)), d)) {
        name = rest.substr(0, before);
        width = w;
        decimals = d;
      }
    }
    std::string value = model->ModelExpressionText(name, width, decimals);
    return value.empty() ? text : value;
  }
  return text;
}

bool TKyObject::PutDataFromLists(TKyObject& object, const TSGFieldList& list,
                                 const std::vector<std::string>& values,
                                 const std::vector<std::string>* extraTexts, int minimumLevel,
                                 bool allowKeyFields, const std::vector<int>* order) {
  return KyPutDataFromListsNotingRefusals(object, list, values, extraTexts, minimumLevel, allowKeyFields, order,
                                          nullptr);
}

namespace {
// Kept per thread, so the reason a setter notes can only be picked up by the thread that made the
// write.
thread_local std::string tValueRefusal;
}  // namespace

void NoteKyValueRefusal(std::string reason) { tValueRefusal = std::move(reason); }

// Hands out the reason and leaves an empty one behind, so a reason is reported only once.
std::string TakeKyValueRefusal() { return std::exchange(tValueRefusal, std::string()); }

std::string KyNoBusNumberedReason(std::int64_t number) {
  if (number <= 0) return "a bus number is a whole number of 1 or more; the element keeps the bus it has";
  return "the case has no bus " + std::to_string(number) + "; the element keeps the bus it has";
}

std::uint8_t KyByteFieldValue(std::int64_t number) {
  // Notes a reason for a number outside 0 to 255 but still returns its low eight bits: 300 gives
  // 44 and -1 gives 255. Callers that must not store such a number have to test the range
  // themselves.
  if (number < 0 || number > 255) NoteKyValueRefusal("the field holds a whole number from 0 to 255");
  return static_cast<std::uint8_t>(number & 0xFF);
}

void NoteKyFractionRefusal(std::string_view text) {
  // "2.5" is noted, while "2.0" and a text that is no number are not.
  const std::optional<double> x = StrictRealText(TrimBlankView(text));
  if (x && std::isfinite(*x) && *x != std::trunc(*x)) NoteKyValueRefusal("the field holds whole numbers");
}

// Applies the values one by one in the given order; since each reference is expanded just before
// its write, it sees what earlier fields have stored. The result is true when at least one value
// was taken. Fields that are skipped for their type, index or authority appear neither in refused
// nor with a reason.
bool KyPutDataFromListsNotingRefusals(TKyObject& object, const TSGFieldList& list,
                                      const std::vector<std::string>& values,
                                      const std::vector<std::string>* extraTexts, int minimumLevel,
                                      bool allowKeyFields, const std::vector<int>* order,
                                      std::vector<int>* refused, std::vector<std::string>* reasons) {
  bool written = false;
  // One entry per value, not per field, so reasons are found by the same index as the values. The
  // range test below keeps that index valid.
  if (reasons) reasons->assign(values.size(), std::string());
  for (int p = 0; p < list.Count(); ++p) {
    int index = p;
    if (order) {
      const size_t at = static_cast<size_t>(p) + 1;
      // The order vector counts from 1 and may be shorter than the list; positions it does not
      // cover are not written.
      if (at >= order->size()) continue;
      index = (*order)[at];
    }
    const TSGFieldTypeBusLoc* field = list.GetField(index);
    if (!field || field->FieldType == 0) continue;
    if (index < 0 || static_cast<size_t>(index) >= values.size()) continue;
    const int level = object.EnterAuthorityLevel(field->FieldType, field->Location);
    if (level == KyAuthorityNever) continue;
    // Key fields sit outside the ordinary level comparison: with allowKeyFields they pass even
    // when their level is below the minimum.
    if (!(level >= minimumLevel || (allowKeyFields && level == KyAuthorityKeyField))) continue;
    const std::string extra = (extraTexts && static_cast<size_t>(index) < extraTexts->size())
                                  ? (*extraTexts)[static_cast<size_t>(index)]
                                  : std::string();
    const std::string value = TKyObject::ExpandValueReference(object, values[static_cast<size_t>(index)]);
    // Throws away a reason left over from earlier work on this thread, which would otherwise be
    // reported for this field.
    TakeKyValueRefusal();
    if (object.PutData(field->FieldType, value, extra, field->Location))
      written = true;
    else if (refused)
      refused->push_back(index);
    // Picked up after a successful write too, because a setter may take a value and still note
    // something, as whole-number fields do for a fraction.
    if (reasons) (*reasons)[static_cast<size_t>(index)] = TakeKyValueRefusal();
  }
  return written;
}

bool TKyObject::PutDataFromListsAll(TKyObject& object, const TSGFieldList& list,
                                    const std::vector<std::string>& values, int minimumLevel) {
  return PutDataFromLists(object, list, values, nullptr, minimumLevel, false, nullptr);
}

bool TKyObject::PutDataFromListsWithExtra(TKyObject& object, const TSGFieldList& list,
                                          const std::vector<std::string>& values,
                                          int minimumLevel,
                                          const std::vector<std::string>& extraTexts) {
  return PutDataFromLists(object, list, values, &extraTexts, minimumLevel, false, nullptr);
}

// ---------------------------------------------------------------------------------------
// Free helpers

const TKyObjectClass* KyRelatedFilterClass(const TKyObject& object, const TKyObject* filter) {
  if (!filter) return nullptr;
  const auto* advanced = dynamic_cast<const IKyAdvancedFilter*>(filter);
  if (!advanced) return &filter->Class();
  const TKyObjectClass* cls = advanced->FilterObjectClass();
  if (!cls || object.Class().InheritsFrom(*cls)) return nullptr;
  return cls;
}

bool ObjectMeetsFilter(const TKyObject& object, const TKyObject* filter, bool useAreaZoneFilter,
                       bool flag) {
  // Without a filter the area and zone test runs only on request. With a filter, useAreaZoneFilter
  // has no effect here, and MeetsFilter decides.
  if (!filter && !useAreaZoneFilter) return true;
  return object.MeetsFilter(filter, flag);
}

std::string KyTaggedKeyTextToIdentifier(std::string_view taggedText) {
  const size_t lt = taggedText.find('<');
  // The type name is what stands before the first "<"; without any tag, find gives npos and the
  // whole text is taken.
  std::string text = TrimCopy(taggedText.substr(0, lt));
  // Reads KEY1, KEY2 and so on until a number or its closing tag is missing. A text with KEY1 and
  // KEY3 therefore yields only the first key.
  for (int n = 1;; ++n) {
    const std::string tag = "KEY" + std::to_string(n);
    const std::string open = StringClass::TagName(tag, true);
    const std::string close = StringClass::TagName(tag, false);
    const size_t start = taggedText.find(open);
    if (start == std::string_view::npos) break;
    const size_t from = start + open.size();
    const size_t end = taggedText.find(close, from);
    if (end == std::string_view::npos) break;
    text += ' ';
    text += KyQuoteKeyValue(TrimCopy(taggedText.substr(from, end - from)));
  }
  return text;
}

// Reads through SGGetFieldText and so bypasses the masking in SGGetField. The result is the text
// as held, trimmed, and callers should use SGGetField for anything that is shown or exported.
std::string KyReadSecretFieldText(const TKyObject& object, std::uint16_t fieldType,
                                  int location) {
  return TrimCopy(object.SGGetFieldText(fieldType, location, 0, 0, 0));
}

}  // namespace ky
