/*
 * Puts values of an owner or a substation on a oneline diagram as text fields. DeviceNumber holds
 * the key of the record and ANATYPE the code of the quantity; a code table per field kind ties
 * that code to a record field type and a unit. LinkObject must find the record first, UpdateValue
 * then reads a numeric quantity into Value, and FieldTextPlusSuffixText formats that stored Value
 * or reads number and name straight from the record. Editing goes through SGGetFieldText and
 * PutDataText, which handle the key themselves and pass other fields to the base class. The
 * registration at the end makes both kinds known with a factory that builds blank fields.
 */
#include "oneline/casegroups/OwnerSubstationFields.h"


#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casegroups/GroupFieldSupport.h"
#include "oneline/casegroups/GroupFields.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/fields/FieldFieldTypes.h"
#include "oneline/symbols/KyFormGeneric.h"

namespace ky {

namespace {

using U = TGroupFieldUnit;

// Rows are code, record field type and unit. ANATYPE 3, for example, selects field type 72 with
// the reactive unit. The range checks in UpdateValue and FieldTextPlusSuffixText repeat the
// numeric codes 2 to 5, so a new row needs those checks changed too.
constexpr TGroupFieldCode kOwnerCodes[] = {{0, 304, U::None}, {1, 305, U::None},    {2, 71, U::Real},
                                           {3, 72, U::Reactive}, {4, 93, U::Real}, {5, 96, U::Reactive}};
// Codes 0 to 2 are shown as record text and 3 to 7 as numbers, a split that the methods below test
// with literal bounds. Code 3 has no unit here because its suffix depends on the window;
// UpdateUnitSuffix supplies it.
constexpr TGroupFieldCode kSubstationCodes[] = {{0, 454, U::None}, {1, 453, U::None},    {2, 455, U::None},
                                                {3, 5, U::None},   {4, 40, U::Real},     {5, 41, U::Reactive},
                                                {6, 42, U::Real},  {7, 43, U::Reactive}};

// A code without a table row arrives as a null entry and gives 0 instead of being dereferenced.
double ValueOf(const TKyObject* record, const TGroupFieldCode* entry, int kind) {
  return entry ? TGroupFieldCommon::RecordValue(record, entry->FieldType, kind) : 0.0;
}

// A field without a window, or in a window of another class, counts as not showing kV, so its
// voltage suffix becomes "pu".
bool ShowsKV(const TScreenObject& field) {
  const auto* window = dynamic_cast<const TKyFormGeneric*>(field.Window);
  return window && window->Display.VoltsInKV != 0;
}

}  // namespace

// Zero and negative keys return null without a search, so a blank field with number 0 stays
// unlinked.
TOwnerObject* FindOwnerOfKey(TPowerSystem* system, std::int32_t key) {
  // The owner list keys by 16-bit numbers: a larger key would name another owner there.
  if (!system || key <= 0 || key > KyHighestOwnerNumber) return nullptr;
  return system->Owners().FindOwner(key);
}

// ---- Subsystem field base ----

const TKyObjectClass& TPSSubsystemAnaObject::StaticClass() {
  static const TKyObjectClass& cls =
      ElementFieldKindClass("TPSSubsystemAnaObject", TKyAnalogGenericObject::StaticClass());
  return cls;
}
const TKyObjectClass& TPSSubsystemAnaObject::Class() const { return StaticClass(); }
std::unique_ptr<TScreenObject> TPSSubsystemAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TPSSubsystemAnaObject(*this));
}

// ---- Owner field ----

const TKyObjectClass& TOwnerAnaObject::StaticClass() {
  // The static reference is set once, on the first call, and asking for the parent's class here
  // makes sure the parent exists before it.
  static const TKyObjectClass& cls = GroupFieldClass("TOwnerAnaObject", TPSSubsystemAnaObject::StaticClass(),
                                                     TOwnerObject::StaticClass(), {}, true);
  return cls;
}
const TKyObjectClass& TOwnerAnaObject::Class() const { return StaticClass(); }

TOwnerAnaObject::TOwnerAnaObject(TNWin* window, double x, double y, std::int32_t ownerNumber, std::int16_t code,
                                 std::int16_t digits, std::int16_t decimals)
    : TPSSubsystemAnaObject(window, x, y, "", digits, decimals, 0) {
  DeviceNumber = ownerNumber;
  ANATYPE = code;
  // The suffix is looked up by ANATYPE, so this call has to come after the code is stored. The
  // record is not linked here; that waits for LinkObject.
  UpdateUnitSuffix();
}

std::unique_ptr<TScreenObject> TOwnerAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TOwnerAnaObject(*this));
}

bool TOwnerAnaObject::LinkObject() {
  TOwnerObject* owner = FindOwnerOfKey(CaseOfSymbolWindow(*this), DeviceNumber);
  // The result is stored even when it is null, so a failed search drops an earlier link instead of
  // leaving the field on the old owner. DeviceNumber is kept and a later call can try again.
  SetLinkedObject(owner);
  return owner != nullptr;
}

// Null both when nothing is linked and when the linked record is of another class; callers have to
// allow for it.
TOwnerObject* TOwnerAnaObject::LinkedOwner() const { return dynamic_cast<TOwnerObject*>(GetLinkedObject()); }

void TOwnerAnaObject::DecodeAnaType(int anaType, bool& /*flag*/, int& location, int& fieldType) const {
  TGroupFieldCommon::Decode(kOwnerCodes, *this, anaType, location, fieldType);
}

void TOwnerAnaObject::UpdateUnitSuffix() { TGroupFieldCommon::Suffix(kOwnerCodes, *this); }

void TOwnerAnaObject::UpdateValue() {
  // Cleared first, so that switching from a numeric code to number or name leaves no old figure
  // behind.
  Value = 0;
  if (ANATYPE < 2 || ANATYPE > 5) return;
  Value = static_cast<float>(
      ValueOf(LinkedOwner(), TGroupFieldCommon::Find(kOwnerCodes, ANATYPE), CaseFieldValueKind(*this)));
}

std::string TOwnerAnaObject::FieldTextPlusSuffixText() const {
  const TOwnerObject* owner = LinkedOwner();
  if (ANATYPE == 0 || ANATYPE == 1) {
    if (!owner) return "????";
    return std::string(TrimBlankView(owner->SGGetField(ANATYPE == 0 ? KyFieldTypeOwnerNum : KyFieldTypeOwnerName, 0,
                                                       FieldWidth(*this), FieldDecimals(*this))));
  }
  if (ANATYPE >= 2 && ANATYPE <= 5)
    return owner ? CaseFieldWithSuffix(*this, FormatRealWithDecimals(Digits, Decimals, Value)) : "????";
  if (ANATYPE > 100) return CaseFieldRecordText(*this, owner);
  return "????";
}

bool TOwnerAnaObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  return TGroupFieldCommon::GetFieldType(kOwnerCodes, *this, fieldType, location);
}

void TOwnerAnaObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  TGroupFieldCommon::SetFieldType(kOwnerCodes, *this, fieldType, location);
}

std::string TOwnerAnaObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                            std::uint8_t decimals, int reserved) const {
  // The number comes from the field's own key, not from the linked record, so it can be read while
  // the field is unlinked.
  if (fieldType == KyFieldTypeOwnerNum) return IntToStrWidth(DeviceNumber, width);
  if (fieldType == KyFieldTypeIncrementValue) return {};
  return TPSSubsystemAnaObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

int TOwnerAnaObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeOwnerNum || fieldType == KyFieldTypeIncrementValue) return -1;
  return TPSSubsystemAnaObject::EnterAuthorityLevel(fieldType, location);
}

bool TOwnerAnaObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                  int location) {
  // Reported as handled but changes nothing, matching the empty text SGGetFieldText gives for this
  // field type.
  if (fieldType == KyFieldTypeIncrementValue) return true;
  if (fieldType != KyFieldTypeOwnerNum)
    return TPSSubsystemAnaObject::PutDataText(fieldType, value, extraText, location);
  // Undo is cleared before the value is checked, so a rejected number clears it as well.
  if (Window) Window->ClearUndo();
  const std::int32_t number = ShortStrToLongIntDef(value, 0);
  // Text that is no number reads as 0 and fails this test, as does a number above the highest; the
  // old key then stays, and the method still returns true. A new key does not move the link by
  // itself: LinkObject has to run again.
  if (number > 0 && number <= KyHighestOwnerNumber) DeviceNumber = number;
  return true;
}

// ---- Substation field ----

const TKyObjectClass& TSubstationAnaObject::StaticClass() {
  static const TKyObjectClass& cls = GroupFieldClass(
      "TSubstationAnaObject", TSubstationAnaGenericObject::StaticClass(), TSubstation::StaticClass(), {}, true);
  return cls;
}
const TKyObjectClass& TSubstationAnaObject::Class() const { return StaticClass(); }

TSubstationAnaObject::TSubstationAnaObject(TNWin* window, double x, double y, std::int32_t substationNumber,
                                           std::int16_t code, std::int16_t digits, std::int16_t decimals)
    : TSubstationAnaGenericObject(window, x, y, "", digits, decimals, 0) {
  DeviceNumber = substationNumber;
  ANATYPE = code;
  UpdateUnitSuffix();
}

std::unique_ptr<TScreenObject> TSubstationAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TSubstationAnaObject(*this));
}

bool TSubstationAnaObject::LinkObject() {
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  int index = 0;
  // The search is by number within the case of the field's window; without a case the link is
  // cleared and the result is false.
  TSubstation* substation = system ? system->GetSubstationByNumber(DeviceNumber, index) : nullptr;
  SetLinkedObject(substation);
  return substation != nullptr;
}

TSubstation* TSubstationAnaObject::LinkedSubstation() const {
  return dynamic_cast<TSubstation*>(GetLinkedObject());
}

void TSubstationAnaObject::DecodeAnaType(int anaType, bool& /*flag*/, int& location, int& fieldType) const {
  TGroupFieldCommon::Decode(kSubstationCodes, *this, anaType, location, fieldType);
}

void TSubstationAnaObject::UpdateUnitSuffix() {
  TGroupFieldCommon::Suffix(kSubstationCodes, *this);
  // Must follow the table lookup, which knows no unit for code 3. It depends on the window's
  // display setting, so the suffix has to be updated again when that setting changes.
  if (ANATYPE == 3) Text = ShowsKV(*this) ? "kV" : "pu";
}

void TSubstationAnaObject::UpdateValue() {
  Value = 0;
  if (ANATYPE < 3 || ANATYPE > 7) return;
  Value = static_cast<float>(
      ValueOf(LinkedSubstation(), TGroupFieldCommon::Find(kSubstationCodes, ANATYPE), CaseFieldValueKind(*this)));
}

std::string TSubstationAnaObject::FieldTextPlusSuffixText() const {
  const TSubstation* substation = LinkedSubstation();
  if (!substation) return {};
  std::string text;
  if (ANATYPE >= 3 && ANATYPE <= 7) {
    // Uses the stored Value, so UpdateValue has to run first. With Value formatted as "1.02", code
    // 3 and a window not showing kV, the suffix step below makes it "1.02 pu".
    text = FormatRealWithDecimals(Digits, Decimals, Value);
  } else {
    int location = 0;
    int fieldType = 0;
    bool flag = false;
    DecodeAnaType(ANATYPE, flag, location, fieldType);
    // Codes 3 to 7 were taken above, so this catches 8 to 100, which have no table row: whatever
    // was decoded is replaced by field type 0 at location 0. Codes 0 to 2 keep their table field,
    // so 1 reads field type 453, and codes above 100 keep what DecodeAnaType gave.
    if (ANATYPE > 2 && ANATYPE < 101) {
      fieldType = 0;
      location = 0;
    }
    text = std::string(TrimBlankView(substation->SGGetField(static_cast<std::uint16_t>(fieldType), location,
                                                            FieldWidth(*this), FieldDecimals(*this))));
  }
  // A blank goes before the suffix even when the suffix is empty.
  if (IncludeSuffix) text += " " + Text;
  return text;
}

bool TSubstationAnaObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  return TGroupFieldCommon::GetFieldType(kSubstationCodes, *this, fieldType, location);
}

void TSubstationAnaObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  TGroupFieldCommon::SetFieldType(kSubstationCodes, *this, fieldType, location);
}

std::string TSubstationAnaObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                 std::uint8_t decimals, int reserved) const {
  // Answers from the stored key, so it works without a linked substation.
  if (fieldType == KyFieldTypeSubNum) return IntToStrWidth(DeviceNumber, width);
  if (fieldType == KyFieldTypeIncrementValue) return {};
  return TSubstationAnaGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TSubstationAnaObject::RunModeRightClick(std::uint32_t /*shift*/) {
  ShowFieldRunModeMenu(*this, "PowerOb2", "KYS_PMI_SubstationFieldDialog", "KYS_PMI_SubstationInformationDialog",
                       true);
  return true;
}

int TSubstationAnaObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeSubNum || fieldType == KyFieldTypeIncrementValue) return -1;
  return TSubstationAnaGenericObject::EnterAuthorityLevel(fieldType, location);
}

bool TSubstationAnaObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                       const std::string& extraText, int location) {
  if (fieldType == KyFieldTypeIncrementValue) return true;
  if (fieldType != KyFieldTypeSubNum)
    return TSubstationAnaGenericObject::PutDataText(fieldType, value, extraText, location);
  if (Window) Window->ClearUndo();
  const std::int32_t number = ShortStrToLongIntDef(value, 0);
  // Only positive numbers are taken, with no upper limit as for owners; zero or unreadable text
  // keeps the old key. The link follows at the next LinkObject.
  if (number > 0) DeviceNumber = number;
  return true;
}

// ---- Registration ----

void RegisterOwnerSubstationFieldClasses() {
  static bool registered = false;
  // Later calls return at once, so the classes are registered a single time however often start-up
  // code calls this.
  if (registered) return;
  registered = true;
  // The factory gives number 0, code 0 and no digits; the real values have to be filled in
  // afterwards, before the field is linked.
  RegisterCaseDisplayClass(TOwnerAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TOwnerAnaObject>(&window, 0.0, 0.0, 0, 0, 0, 0);
  });
  RegisterCaseDisplayClass(TSubstationAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TSubstationAnaObject>(&window, 0.0, 0.0, 0, 0, 0, 0);
  });
  // Its record in the Java-compatible oneline is the text record it inherits.
  RegisterTextJavaRecord(TSubstationAnaObject::StaticClass());
}

}  // namespace ky
