/*
 * Builds the descriptors and records that let a stored base-case copy answer the same kind of
 * field queries as a live object. The descriptor side borrows names and keys from the copied
 * element type and says which fields are offered. The record side gives the values and texts. Each
 * level handles its own field types first and passes the rest to its base class, so the order of
 * the tests decides who answers. CopyUserData fills the user data, while values kept by field
 * address are looked up in two public lists. One display-base function is shared by all records
 * and scales kept values when they are read.
 */
#include "objects/BCKyObject.h"

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/CustomFieldDescriptions.h"
#include "objects/KyLabels.h"
#include "objects/FieldTypeTable.h"

#include <cmath>

namespace ky {

namespace {

// For these three field types the location is the number of the custom value, not a position among
// related fields. That is why the callers branch on them before any test for location 0.
bool IsCustomKind(std::uint16_t fieldType) {
  return fieldType == KyFieldTypeCustomSingle || fieldType == KyFieldTypeCustomString ||
         fieldType == KyFieldTypeCustomInteger;
}

constexpr char16_t kLinkStatusCaption[] = u"Link Status";

}  // namespace

// ---------------------------------------------------------------------------------------
// TBCKyObjectClass

TBCKyObjectClass::TBCKyObjectClass(TKyObjectClassSpec spec, const TKyObjectClass* elementClass)
    : TKyObjectClass(std::move(spec)), elementClass_(elementClass) {}

std::string TBCKyObjectClass::objectName() const {
  // GetElementClass is virtual and may answer null, so every borrowed answer falls back to the
  // base class. An element type named "Bus" gives "RemovedBus" here and "Removed Bus" in the
  // pretty form.
  if (const TKyObjectClass* element = GetElementClass()) return "Removed" + element->objectName();
  return TKyObjectClass::objectName();
}

std::u16string TBCKyObjectClass::objectNamePretty() const {
  if (const TKyObjectClass* element = GetElementClass())
    return u"Removed " + element->objectNamePretty();
  return TKyObjectClass::objectNamePretty();
}

std::u16string TBCKyObjectClass::objectPathPretty() const {
  std::u16string path = TKyObjectClass::objectPathPretty();
  // The fallback applies only when the base class yields an empty path, so a path that it supplies
  // wins.
  return path.empty() ? std::u16string(u"Difference Flows") : path;
}

std::vector<TKyFieldAddress> TBCKyObjectClass::GetPrimaryKeyFields() const {
  // Record and element are identified by the same field addresses, which is what allows one to be
  // matched with the other by key.
  if (const TKyObjectClass* element = GetElementClass()) return element->GetPrimaryKeyFields();
  return TKyObjectClass::GetPrimaryKeyFields();
}

std::vector<TKyFieldAddress> TBCKyObjectClass::GetSecondaryKeyFields() const {
  if (const TKyObjectClass* element = GetElementClass()) return element->GetSecondaryKeyFields();
  return TKyObjectClass::GetSecondaryKeyFields();
}

std::optional<TSGFieldList> TBCKyObjectClass::GetExtraKeyFieldList() const {
  if (const TKyObjectClass* element = GetElementClass()) return element->GetExtraKeyFieldList();
  return TKyObjectClass::GetExtraKeyFieldList();
}

std::u16string TBCKyObjectClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                 int& highestLocation,
                                                 const IKyObjectDataModel* /*model*/) const {
  // The base class is not asked here, so its fields are not offered for records. The output is set
  // before any return, so the caller never reads a stale value.
  highestLocation = 0;
  if (fieldType == KyFieldTypeLinkStatus && location == 0) return kLinkStatusCaption;
  return {};
}

std::u16string TBCKyObjectClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                const IKyObjectDataModel* model) const {
  // Unlike the availability test, the header ignores the location.
  if (fieldType == KyFieldTypeLinkStatus) return kLinkStatusCaption;
  return TKyObjectClass::SGGetColHeader(fieldType, location, model);
}

// ---------------------------------------------------------------------------------------
// TBCKyObject

const TBCKyObjectClass& TBCKyObject::StaticClass() {
  // Built on the first call and kept for the rest of the program, so its address can serve as a
  // parent pointer. Asking for the parent's descriptor inside the initializer makes sure that the
  // parent exists first. No element class is passed, so names and keys come from the base class.
  static const TBCKyObjectClass cls([] {
    TKyObjectClassSpec s;
    s.ClassName = "TBCKyObject";
    s.Parent = &TKyObject::StaticClass();
    return s;
  }());
  return cls;
}

const TKyObjectClass& TBCKyObject::Class() const { return StaticClass(); }

std::string TBCKyObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                        std::uint8_t decimals, int reserved) const {
  // The text comes from the concrete record, because the numeric status alone has no wording at
  // this level.
  if (fieldType == KyFieldTypeLinkStatus && location == 0) return GetLinkStatusText();
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// ---------------------------------------------------------------------------------------
// TBCKyDataObjectClass

std::u16string TBCKyDataObjectClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                     int& highestLocation,
                                                     const IKyObjectDataModel* model) const {
  // Set before the negative-location return below, which would otherwise leave the caller's
  // variable untouched.
  highestLocation = 0;
  if (IsCustomKind(fieldType)) {
    if (location < 0) return {};
    // Passing this descriptor selects the captions of the record's own type, not those of the
    // element type.
    return KyCustomFieldDescriptionList().GetFieldCaption(this, fieldType, location, true,
                                                          highestLocation);
  }
  // A label or memo asked for at any other location falls through to the base, which offers only
  // the link status and so returns an empty caption.
  if (location == 0) {
    if (fieldType == KyFieldTypeLabel) return u"Label";
    if (fieldType == KyFieldTypeObjectMemo) return u"Memo";
  }
  return TBCKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
}

std::u16string TBCKyDataObjectClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                    const IKyObjectDataModel* model) const {
  if (IsCustomKind(fieldType))
    return KyCustomFieldDescriptionList().GetColumnHeader(this, fieldType, location);
  if (fieldType == KyFieldTypeLabel) return u"Label";
  if (fieldType == KyFieldTypeObjectMemo) return u"Memo";
  return TBCKyObjectClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TBCKyDataObjectClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                           int location) const {
  if (IsCustomKind(fieldType))
    return KyCustomFieldDescriptionList().GetFieldDescription(this, fieldType, location);
  if (fieldType == KyFieldTypeLabel)
    return u"Label (only the primary label is stored with the base case)";
  return TBCKyObjectClass::sgGetFieldDescription(fieldType, location);
}

bool TBCKyDataObjectClass::AllowsAnyLocation(std::uint16_t fieldType) const {
  // A custom value's number is not checked against a fixed set of locations, so all numbers are
  // let through.
  return IsCustomKind(fieldType) || TBCKyObjectClass::AllowsAnyLocation(fieldType);
}

// ---------------------------------------------------------------------------------------
// TBCKyDataObject

TBCKyDataObject::~TBCKyDataObject() = default;

const TBCKyDataObjectClass& TBCKyDataObject::StaticClass() {
  static const TBCKyDataObjectClass cls([] {
    TKyObjectClassSpec s;
    s.ClassName = "TBCKyDataObject";
    // Parent is the record root, so the descriptor chain follows the C++ inheritance.
    s.Parent = &TBCKyObject::StaticClass();
    return s;
  }());
  return cls;
}

const TKyObjectClass& TBCKyDataObject::Class() const { return StaticClass(); }

void TBCKyDataObject::CopyUserData(const TKyDataObject& element,
                                   TKyLabelObjectManager* labelManager) {
  // Every member is overwritten, including with empty values, so filling a record again leaves
  // nothing of the earlier element. The custom values are copied into an object that the record
  // owns.
  label_ = labelManager ? labelManager->GetLabelText(&element, std::nullopt, false) : std::string();
  memo_ = element.GetMemo();
  if (const TCustomField* custom = element.CustomFields())
    custom_ = std::make_unique<TCustomField>(*custom);
  else
    custom_.reset();
}

double TBCKyDataObject::GetCustomReal(int number, bool& valid) const {
  // An absent value and a stored zero both return 0.0, so callers must look at valid to tell them
  // apart.
  const std::optional<double> value = custom_ ? custom_->GetReal(number) : std::nullopt;
  valid = value.has_value();
  return value.value_or(0.0);
}

std::int32_t TBCKyDataObject::GetCustomInteger(int number, bool& valid) const {
  const std::optional<std::int32_t> value = custom_ ? custom_->GetInteger(number) : std::nullopt;
  valid = value.has_value();
  return value.value_or(0);
}

std::string TBCKyDataObject::GetCustomText(int number) const {
  return custom_ ? custom_->GetText(number) : std::string();
}

std::string TBCKyDataObject::CustomRealText(int number, int width, int decimals) const {
  // A missing value becomes an empty text instead of a formatted zero.
  bool valid = false;
  const double value = GetCustomReal(number, valid);
  return valid ? FormatRealWithDecimalsDot(width, decimals, value) : std::string();
}

std::string TBCKyDataObject::CustomIntegerText(int number) const {
  bool valid = false;
  const std::int32_t value = GetCustomInteger(number, valid);
  return valid ? std::to_string(value) : std::string();
}

namespace {
// Holds a function rather than a number, so the base is asked for again at each use and a changed
// base shows without refilling the records.
double (*gKeptDisplayBase)() = nullptr;
}  // namespace

void TBCKyDataObject::SetKeptDisplayBase(double (*displayBase)()) { gKeptDisplayBase = displayBase; }

// With a base of 100, a scaled kept value of 0.5 reads as 50. With no function installed it reads
// as 0.5.
double TBCKyDataObject::KeptDisplayBase() { return gKeptDisplayBase ? gKeptDisplayBase() : 1.0; }

// The first match wins if an address was added twice. The result points into KeptValues, so adding
// or removing entries can invalidate it.
const TBCKeptField* TBCKyDataObject::FindKept(std::uint16_t field, int location) const {
  for (const TBCKeptField& kept : KeptValues)
    if (kept.Field == field && kept.Location == location) return &kept;
  return nullptr;
}

const TBCKeptText* TBCKyDataObject::FindKeptText(std::uint16_t field, int location) const {
  for (const TBCKeptText& kept : KeptTexts)
    if (kept.Field == field && kept.Location == location) return &kept;
  return nullptr;
}

long double TBCKyDataObject::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                        bool& valid) const {
  // Custom types are answered before the kept list, so a kept entry with one of those field types
  // would never be seen here.
  if (fieldType == KyFieldTypeCustomSingle) return GetCustomReal(location, valid);
  if (fieldType == KyFieldTypeCustomInteger) return GetCustomInteger(location, valid);
  if (const TBCKeptField* kept = FindKept(fieldType, location)) {
    valid = true;
    return kept->Value * (kept->Scaled ? KeptDisplayBase() : 1.0);
  }
  // Also reached for a field kept only as text or only at another location, since the lookup above
  // needs both field and location to match.
  return TBCKyObject::SGGetValue(fieldType, location, mode, valid);
}

std::string TBCKyDataObject::SGGetFieldText(std::uint16_t fieldType, int location,
                                            std::uint8_t width, std::uint8_t decimals,
                                            int reserved) const {
  // These types return straight away, so they take precedence over kept entries. Label and memo
  // ignore the location.
  switch (fieldType) {
    case KyFieldTypeCustomSingle:
      return CustomRealText(location, width, decimals);
    case KyFieldTypeCustomInteger:
      return CustomIntegerText(location);
    case KyFieldTypeCustomString:
      return GetCustomText(location);
    case KyFieldTypeLabel:
      return label_;
    case KyFieldTypeObjectMemo:
      return EncodeLineBreaks(memo_);
    default:
      break;
  }
  if (const TBCKeptField* kept = FindKept(fieldType, location)) {
    const double value = kept->Value * (kept->Scaled ? KeptDisplayBase() : 1.0);
    // Scaling comes before rounding, so 0.126 with a base of 100 becomes 12.6 and shows as 13.
    // Halves round away from zero.
    if (KyFieldCapRec(fieldType).Kind == KyFieldKindInteger)
      return IntToStrWidth(static_cast<std::int32_t>(std::lround(value)), width);
    return FormatRealWithDecimalsDot(width, decimals, value);
  }
  if (const TBCKeptText* kept = FindKeptText(fieldType, location)) return kept->Text;
  // Reached when the exact address was not found. If a field is kept at locations 0 and 2, asking
  // for location 1 gives an empty text here instead of whatever the base class would answer for
  // that field.
  for (const TBCKeptField& kept : KeptValues)
    if (kept.Field == fieldType) return {};
  for (const TBCKeptText& kept : KeptTexts)
    if (kept.Field == fieldType) return {};
  return TBCKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

}  // namespace ky
