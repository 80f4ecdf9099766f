/*
 * Turns the number code held in ANATYPE into the value, unit, text and click action of a diagram
 * field for an area, zone or super area. Three tables tie each kind's own codes to field types and
 * units; codes above 100 stand for a field type plus 100 and take the general route. LinkObject
 * must first resolve the stored number or name to a record. For areas and zones UpdateValue then
 * fills Value, which FieldTextPlusSuffixText formats, while a super area's text comes straight
 * from its record. A click runs through RunClick to ApplySpinDelta, which writes to the record or
 * to the case load multiplier.
 */
#include "oneline/casegroups/GroupFields.h"

#include <algorithm>
#include <optional>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/LocaleSettings.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/groups/Area.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "oneline/OnelineRecord.h"
#include "oneline/OnelineWindow.h"
#include "oneline/casegroups/GroupFieldSupport.h"
#include "oneline/casesymbols/CaseBusSymbol.h"
#include "oneline/casesymbols/CaseFieldSupport.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/OnelineFileCodes.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"

namespace ky {

namespace {

using U = TGroupFieldUnit;

// Each row is own code, field type and unit. The table is searched both ways, so a code and a
// field type may each stand in one row only; a repeated field type would always come back as the
// first row's code.
constexpr TGroupFieldCode kAreaCodes[] = {
    {-2, 34, U::None},       {-1, 33, U::None},     {0, 40, U::Real},     {1, 41, U::Reactive},
    {2, 42, U::Real},        {3, 43, U::Reactive},  {4, 48, U::Real},     {5, 49, U::Reactive},
    {6, 56, U::Real},        {7, 375, U::CostPerHour}, {8, 385, U::Cost}, {9, 412, U::Real},
    {10, 413, U::Reactive},  {11, 414, U::Real},    {12, 241, U::None},   {13, 53, U::None}};
// The same number means different things per kind: code 8 is field type 412 here but 385 for an
// area, so a code may only be looked up in its own kind's table.
constexpr TGroupFieldCode kZoneCodes[] = {
    {0, 39, U::None},  {1, 38, U::None},      {2, 40, U::Real},  {3, 41, U::Reactive}, {4, 42, U::Real},
    {5, 43, U::Reactive}, {6, 44, U::Real},   {7, 45, U::Reactive}, {8, 412, U::Real}, {9, 413, U::Reactive},
    {10, 48, U::Real}, {11, 49, U::Reactive}, {12, 241, U::None}};
constexpr TGroupFieldCode kSuperAreaCodes[] = {
    {0, 68, U::None},  {1, 40, U::Real},  {2, 41, U::Reactive}, {3, 42, U::Real},
    {4, 43, U::Reactive}, {5, 48, U::Real}, {6, 49, U::Reactive}, {7, 56, U::Real},
    {8, 46, U::Real},  {9, 375, U::CostPerHour}, {10, 53, U::None}, {11, 67, U::Lambda}};

// The two dates are compared with the version of a file being read, the two limits after them with
// the format index being written. The first limit is inclusive (61 still counts), the second
// exclusive (82 does not).
constexpr std::int32_t kOtherZoneFrom = OnelineVersionFromDate(1997, 12, 12);
constexpr std::int32_t kSuperAreaNameInTextFrom = OnelineVersionFromDate(2006, 8, 31);
constexpr int kZoneOwnCodesUpTo = 61;
constexpr int kSuperAreaNameBelow = 82;
// The area schedule as a field type code: 241 + 100 = 341. Unlike code 12 it also uses BUSLOC, to
// choose which schedule value is meant.
constexpr int kAreaScheduleField = 100 + 241;

}  // namespace

// ---- Shared ----

const TGroupFieldCode* TGroupFieldCommon::Find(std::span<const TGroupFieldCode> table, int code) {
  // Null means the code is not one of the kind's own; callers then fall back to the field type
  // coding or give no value.
  for (const TGroupFieldCode& entry : table)
    if (entry.Code == code) return &entry;
  return nullptr;
}

int TGroupFieldCommon::CodeOf(std::span<const TGroupFieldCode> table, std::uint16_t fieldType) {
  for (const TGroupFieldCode& entry : table)
    if (entry.FieldType == fieldType) return entry.Code;
  // Not found cannot be -1 or -2, because those are real area codes; -1000 lies below every code
  // in the tables.
  return -1000;
}

std::string TGroupFieldCommon::UnitText(TGroupFieldUnit unit) {
  // The texts are built at each call, so they follow the current currency and unit captions. With
  // "$" as the currency, CostPerHour gives "$/h".
  switch (unit) {
    case U::Real: return ExpandCaptionPlaceholdersAnsi("ppp");
    case U::Reactive: return ExpandCaptionPlaceholdersAnsi("qqq");
    case U::CostPerHour: return LocaleFormatSettings().CurrencyString + "/h";
    case U::Cost: return LocaleFormatSettings().CurrencyString;
    case U::Lambda: return LocaleFormatSettings().CurrencyString + "/" + ExpandCaptionPlaceholdersAnsi("ppp") + "h";
    case U::Percent: return "%";
    case U::None: break;
  }
  return {};
}

// Sums one field over the areas of the case. Zone fields use it too, so their whole-case figures
// are also added up by area. Empty slots and areas without a valid value add nothing, and a case
// with no valid value gives 0.
double TGroupFieldCommon::CaseTotal(const TPowerSystem& system, std::uint16_t fieldType, int valueKind) {
  double total = 0;
  for (const TArea* area : system.Areas()) {
    if (!area) continue;
    bool valid = false;
    const long double value = area->SGGetValue(fieldType, 0, valueKind, valid);
    if (valid) total += static_cast<double>(value);
  }
  return total;
}

// A missing record and an invalid value both give 0, so the caller cannot tell them from a true
// zero.
double TGroupFieldCommon::RecordValue(const TKyObject* record, std::uint16_t fieldType, int valueKind) {
  if (!record) return 0;
  bool valid = false;
  const long double value = record->SGGetValue(fieldType, 0, valueKind, valid);
  return valid ? static_cast<double>(value) : 0.0;
}

// An own code always means location 0. For any other code the location comes from the field's
// current BUSLOC, even if anaType is not the field's own ANATYPE. A code that stands for no field
// type gives 0.
void TGroupFieldCommon::Decode(std::span<const TGroupFieldCode> table, const TKyAnalogGenericObject& field,
                               int anaType, int& location, int& fieldType) {
  if (const TGroupFieldCode* entry = Find(table, anaType)) {
    fieldType = entry->FieldType;
    location = 0;
    return;
  }
  const int type = AnaTypeToTableFieldType(anaType);
  fieldType = type < 0 ? 0 : type;
  location = field.BUSLOC;
}

bool TGroupFieldCommon::GetFieldType(std::span<const TGroupFieldCode> table, const TKyAnalogGenericObject& field,
                                     std::uint16_t& fieldType, int& location) {
  if (const TGroupFieldCode* entry = Find(table, field.ANATYPE)) {
    fieldType = entry->FieldType;
    location = 0;
    return true;
  }
  // The qualified name keeps this in the base class. The fields' own GetSGFieldTypeAndBusloc calls
  // this helper, so reaching it again from here would recurse without end.
  return field.TKyAnalogGenericObject::GetSGFieldTypeAndBusloc(fieldType, location);
}

void TGroupFieldCommon::SetFieldType(std::span<const TGroupFieldCode> table, TKyAnalogGenericObject& field,
                                     std::uint16_t fieldType, int location) {
  // Own codes exist for location 0 only. On an area field, type 412 at location 0 becomes code 9,
  // while type 241 at location 1 has no own code and is stored by the base.
  const int code = location == 0 ? CodeOf(table, fieldType) : -1000;
  if (code > -1000) {
    field.ANATYPE = static_cast<std::int16_t>(code);
    field.BUSLOC = 0;
  } else {
    field.TKyAnalogGenericObject::SetSGFieldTypeAndBusloc(fieldType, location);
  }
  // Comes last, because the unit is looked up by the ANATYPE just stored. It is called unqualified
  // so that each kind uses its own table.
  field.UpdateUnitSuffix();
}

// Puts the unit into Text and answers whether the code was one of the kind's own.
bool TGroupFieldCommon::Suffix(std::span<const TGroupFieldCode> table, TKyAnalogGenericObject& field) {
  if (const TGroupFieldCode* entry = Find(table, field.ANATYPE)) {
    field.Text = UnitText(entry->Unit);
    return true;
  }
  // Cleared before the base runs, so that the unit of the previous type cannot remain.
  field.Text.clear();
  field.TKyAnalogGenericObject::UpdateUnitSuffix();
  return false;
}

namespace {

double DisplayBase() { return GetDisplaySBase(); }

}  // namespace

// The group fields list their flows to another group and the area's cost besides their
// records' fields.
namespace {
std::optional<std::u16string> GroupFieldsAreaCaption(std::uint16_t fieldType, int /*location*/) {
  switch (fieldType) {
    case 385: return ExpandCaptionPlaceholders(u"Total Cost ($$$)");
    case 412: return ExpandCaptionPlaceholders(u"ppp Flow to Other Area");
    case 413: return ExpandCaptionPlaceholders(u"qqq Flow to Other Area");
    case 414: return u"Sched. Flow to Other Area";
    default: return std::nullopt;
  }
}
std::optional<std::u16string> GroupFieldsZoneCaption(std::uint16_t fieldType, int /*location*/) {
  switch (fieldType) {
    case 412: return ExpandCaptionPlaceholders(u"ppp Flow to Other Zone");
    case 413: return ExpandCaptionPlaceholders(u"qqq Flow to Other Zone");
    default: return std::nullopt;
  }
}
}  // namespace

// ---- Area field ----

const TKyObjectClass& TAreaAnaObject::StaticClass() {
  // The class is given the address of this choice, so it has to be static and live as long as the
  // class does.
  static const TDisplayFieldChoice choice{true, {{385, 0}, {412, 0}, {413, 0}, {414, 0}}, true,
                                          {{385, 0}, {412, 0}, {413, 0}, {414, 0}}, GroupFieldsAreaCaption};
  static const TKyObjectClass& cls =
      GroupFieldClass("TAreaAnaObject", TAreaAnaGenericObject::StaticClass(), TArea::StaticClass(),
                      {KyFieldTypeBGNum, KyFieldTypeMWTRID}, false, &choice);
  return cls;
}
const TKyObjectClass& TAreaAnaObject::Class() const { return StaticClass(); }

// Stores the number only; no area is linked until LinkObject runs. The suffix is set last because
// it depends on ANATYPE, which the base constructor does not receive.
TAreaAnaObject::TAreaAnaObject(TNWin* window, double x, double y, std::int32_t areaNumber, std::int16_t code,
                               std::int16_t digits, std::int16_t decimals, float step)
    : TAreaAnaGenericObject(window, x, y, "", digits, decimals, step) {
  DeviceNumber = areaNumber;
  ANATYPE = code;
  SetAnchored(true);
  SetStep(step);
  UpdateUnitSuffix();
}

std::unique_ptr<TScreenObject> TAreaAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TAreaAnaObject(*this));
}

bool TAreaAnaObject::LinkObject() {
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  // Number 0 stands for the whole case and is not looked up, so the linked object is then null.
  TArea* area = system && DeviceNumber > 0 ? system->GetAreaByNumber(DeviceNumber) : nullptr;
  SetLinkedObject(area);
  // The second area is looked up only when the first was found, which also proves that system is
  // not null. In every other case the pointer is reset, so none is left over from an earlier link.
  OtherArea = area && OtherAreaNumber > 0 ? system->GetAreaByNumber(OtherAreaNumber) : nullptr;
  return HasValidLink();
}

// Null when nothing is linked or when the linked record is not an area; callers test for it.
TArea* TAreaAnaObject::LinkedArea() const { return dynamic_cast<TArea*>(GetLinkedObject()); }

void TAreaAnaObject::DecodeAnaType(int anaType, bool& /*flag*/, int& location, int& fieldType) const {
  TGroupFieldCommon::Decode(kAreaCodes, *this, anaType, location, fieldType);
}

void TAreaAnaObject::UpdateUnitSuffix() { TGroupFieldCommon::Suffix(kAreaCodes, *this); }

bool TAreaAnaObject::AllowsIncrement() const {
  // Code 11 can be stepped only with a second area, since the step goes to the transaction between
  // the two. Without one the field shows a total, which has no single value to change.
  return ANATYPE == 12 || (ANATYPE == 11 && OtherArea) || ANATYPE == kAreaScheduleField;
}

void TAreaAnaObject::UpdateValue() {
  // Reset first, so that each early return below leaves 0 and not an old figure. Codes above 100
  // leave this way: they are not in the table, and their text comes from CaseFieldRecordText.
  Value = 0;
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  const int kind = CaseFieldValueKind(*this);
  const TArea* area = LinkedArea();
  const TGroupFieldCode* entry = TGroupFieldCommon::Find(kAreaCodes, ANATYPE);
  if (!entry || !system) return;
  const double sb = DisplayBase();
  double value = 0;
  if (!area) {
    // An unlinked field with a number other than 0 names an area the case does not have. It must
    // not show the totals of the whole case.
    if (DeviceNumber != 0) return;
    switch (ANATYPE) {
      // These codes are summed over all areas. The others, apart from 12, have no whole-case
      // figure here and stay 0.
      case 0: case 1: case 2: case 3: case 4: case 5: case 7: case 8:
        value = TGroupFieldCommon::CaseTotal(*system, entry->FieldType, kind);
        break;
      case 12: value = TTesSimulationOptions::getCaseLoadMult(); break;
      default: break;
    }
    Value = static_cast<float>(value);
    return;
  }
  const bool dc = TPowerSystem::UseDCApprox();
  switch (ANATYPE) {
    case 9:
    case 10:
      // With a second area the flow between the two is asked for, 1 for the real and 2 for the
      // reactive part, and scaled by the display base. Without one the area's own field value is
      // used as it comes, with no scaling.
      value = OtherArea ? area->GetInterchangeWithOf(OtherArea, ANATYPE == 9 ? 1 : 2, dc, kind) * sb
                        : TGroupFieldCommon::RecordValue(area, entry->FieldType, kind);
      break;
    case 11:
      if (OtherArea) {
        // The two areas and the transaction ID together pick the transaction. If there is none the
        // field shows 0; one of 0.5 on a display base of 100 shows 50.
        const TStudyTrans* transaction = area->FindStudyTransactionByKey(OtherArea, TransactionID);
        value = transaction ? transaction->GetScheduledMW() * sb : 0.0;
      } else {
        value = area->GetTotalScheduledInterchange() * sb;
      }
      break;
    case 12: value = area->GetSchedValue(0); break;
    // Names, numbers and the status are written directly by FieldTextPlusSuffixText, so Value
    // stays 0.
    case -2: case -1: case 13: break;
    default: value = TGroupFieldCommon::RecordValue(area, entry->FieldType, kind); break;
  }
  Value = static_cast<float>(value);
}

std::string TAreaAnaObject::FieldTextPlusSuffixText() const {
  const TArea* area = LinkedArea();
  // Tested before the link, so for field type codes CaseFieldRecordText decides what an unlinked
  // field shows.
  if (ANATYPE > 100) return CaseFieldRecordText(*this, area);
  if (!HasValidLink()) return "????";
  // A valid link does not prove that there is an area, so each case tests the pointer again. Code
  // 12 without an area shows the case load multiplier instead of question marks.
  switch (ANATYPE) {
    case -2: return area ? area->GetName() : "????";
    case -1: return area ? std::to_string(area->GetNumber()) : "????";
    case 12:
      return area ? std::string(TrimBlankView(area->SGGetField(241, 0, FieldWidth(*this), FieldDecimals(*this))))
                  : FormatRealWithDecimals(Digits, Decimals, TTesSimulationOptions::getCaseLoadMult());
    case 13: return area ? area->GetAGCStatusName() : "????";
    default: break;
  }
  if (!TGroupFieldCommon::Find(kAreaCodes, ANATYPE)) return "????";
  // Formats the Value left by the last UpdateValue, which therefore has to run before the text is
  // asked for.
  return CaseFieldWithSuffix(*this, FormatRealWithDecimals(Digits, Decimals, Value));
}

bool TAreaAnaObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  return TGroupFieldCommon::GetFieldType(kAreaCodes, *this, fieldType, location);
}

void TAreaAnaObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  TGroupFieldCommon::SetFieldType(kAreaCodes, *this, fieldType, location);
}

namespace {

// The codes of the flow and schedule types that use a second group (own codes and field
// types + 100).
bool UsesOtherArea(int code) { return (code >= 9 && code <= 11) || (code >= 512 && code <= 514); }
// Codes 8 and 9 are field types 412 and 413 in the zone table, so their general forms are 512 and
// 513. Zones have no scheduled flow, hence no counterpart to the area's 514.
bool UsesOtherZone(int code) { return code == 8 || code == 9 || code == 512 || code == 513; }

}  // namespace

// Answers 0 with a reason when the second area number is asked of a type that has no second area;
// every other field is left to the base.
int TAreaAnaObject::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  if (fieldType == KyFieldTypeBGNum && !UsesOtherArea(ANATYPE)) {
    reason = "Field type does not require Other Area Number";
    return 0;
  }
  return TAreaAnaGenericObject::CheckValidity(mode, fieldType, location, reason);
}

std::string TAreaAnaObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                           std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    // The number is the field's own and can be given without a link; the name in the next case
    // needs the record and is empty without it.
    case 33: return IntToStrWidth(DeviceNumber, width);
    case 34: {
      const TArea* area = LinkedArea();
      return area ? area->SGGetField(34, 0, width, decimals) : std::string();
    }
    case KyFieldTypeBGNum: return IntToStrWidth(OtherAreaNumber, width);
    case KyFieldTypeMWTRID: return TransactionID;
    // No second area gives empty text here, while KyFieldTypeBGNum writes the number 0.
    case KyFieldTypeSOID2: return OtherAreaNumber > 0 ? std::to_string(OtherAreaNumber) : std::string();
    default: break;
  }
  return TAreaAnaGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TAreaAnaObject::RunModeRightClick(std::uint32_t /*shift*/) {
  ShowFieldRunModeMenu(*this, "PowerOb2", "KYS_PMI_AreaFieldDialog", "KYS_PMI_AreaInformationDialog", true);
  return true;
}

int TAreaAnaObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == 33) return -1;
  if (fieldType == KyFieldTypeBGNum || fieldType == KyFieldTypeMWTRID) return 1000;
  return TAreaAnaGenericObject::EnterAuthorityLevel(fieldType, location);
}

// For the three fields handled here the answer is true even when the value is refused or ignored,
// so a caller cannot learn from it whether anything changed.
bool TAreaAnaObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                 int location) {
  if (fieldType != 33 && fieldType != KyFieldTypeBGNum && fieldType != KyFieldTypeMWTRID)
    return TAreaAnaGenericObject::PutDataText(fieldType, value, extraText, location);
  if (Window) Window->ClearUndo();
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  if (fieldType == 33) {
    // 0 is the whole case; a negative number or a text that is none keeps the old one.
    const std::int32_t number = ShortStrToLongIntDef(value, -1);
    // Only the number changes here. LinkedArea keeps answering the earlier record until LinkObject
    // runs again.
    if (number >= 0)
      DeviceNumber = number;
    else
      TellGroupFieldInput("KYS_Msg_AnareamusthaveapositiveareanumberTryagain");
    return true;
  }
  // Looked up by number and not taken from the link, so the writes below also work on a field that
  // is not linked yet.
  TArea* area = system && DeviceNumber > 0 ? system->GetAreaByNumber(DeviceNumber) : nullptr;
  if (fieldType == KyFieldTypeBGNum) {
    const std::int32_t number = ShortStrToLongIntDef(value, -1);
    TArea* other = system && number > 0 ? system->GetAreaByNumber(number) : nullptr;
    // A type without a second area, or a number the case does not have, is ignored without a
    // message and the old number stays.
    if (!UsesOtherArea(ANATYPE) || !other) return true;
    OtherAreaNumber = number;
    // Codes 11 and 514 are the two forms of the scheduled flow. A transaction ID belongs to a pair
    // of areas, so it is dropped when the new pair has no transaction of that ID.
    if ((ANATYPE == 11 || ANATYPE == 514) && !(area && area->FindStudyTransactionByKey(other, TransactionID)))
      TransactionID.clear();
    LinkObject();
    return true;
  }
  TArea* other = system && OtherAreaNumber > 0 ? system->GetAreaByNumber(OtherAreaNumber) : nullptr;
  // The second area must already be known, so its number has to be written before the transaction
  // ID, as the order of the extra fields in StaticClass has it.
  if ((ANATYPE != 11 && ANATYPE != 514) || !area || !other) return true;
  // Only an ID that finds a transaction is taken, and then the transaction's own ID is stored, not
  // the text as it was written.
  if (const TStudyTrans* transaction = area->FindStudyTransactionByKey(other, value))
    TransactionID = TrimBlank(transaction->GetID());
  return true;
}

bool TAreaAnaObject::RunClick(int arrow) {
  if (!GroupFieldClicksAllowed(*this)) return false;
  // Without an area only code 12 can react, since it changes the load multiplier of the whole
  // case. The check also lets the status branch below use LinkedArea without testing it.
  if (!LinkedArea() && ANATYPE != 12) return false;
  CaseFieldMarkModified(*this);
  if (ANATYPE == 11 || ANATYPE == 12 || ANATYPE == kAreaScheduleField) {
    // An arrow of 0 means the click hit no arrow: it counts as handled but moves nothing.
    // Otherwise the sign of arrow gives the direction of the step.
    if (arrow != 0) ApplySpinDelta(arrow * static_cast<double>(IncrementValue));
  } else if (ANATYPE == 13) {
    LinkedArea()->StepAGCStatus(true);
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  }
  return true;
}

void TAreaAnaObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  int arrow = 0;
  // The answer of RunClick is not used: once a click is taken as a Run-mode click, the base does
  // not see it, even if it is refused.
  if (CaseFieldRunArrow(*this, button, px, py, arrow))
    RunClick(arrow);
  else
    TAreaAnaGenericObject::MouseDown(button, shift, px, py);
}

void TAreaAnaObject::ApplySpinDelta(double delta) {
  // RunClick has already tested this; it is repeated so that a direct call cannot change base case
  // values either.
  if (CaseFieldValueKind(*this) == KyModelModeBaseCase) return;
  // The schedule value moves by the step as the dialog shows it.
  const double entered = delta * DisplayBase();
  TArea* area = LinkedArea();
  switch (ANATYPE) {
    case 11: {
      // The schedule needs two different areas. These exits still reach the refresh at the end,
      // unlike a code that has no step.
      if (!area || !OtherArea || OtherArea == area) break;
      TStudyTrans* transaction = area->FindStudyTransactionByKey(OtherArea, TransactionID);
      // Not scaled, unlike entered, because UpdateValue multiplies the scheduled amount by the
      // display base when it shows it. On a base of 100 a delta of 0.05 adds 0.05 here but 5 to
      // the schedule of code 12.
      const double step = delta;
      // A transaction that already imports into the second area is increased in place. If there is
      // none, or it runs the other way, the step is handed to AddStudyTransaction.
      if (transaction && transaction->GetImportingArea() == OtherArea)
        transaction->SetScheduledMW(transaction->GetStoredMW() + step);
      else
        area->AddStudyTransaction(OtherArea, TransactionID, step, false);
      break;
    }
    case 12:
      if (area) {
        area->SetSchedValue(0, area->GetSchedValue(0) + entered);
      } else {
        std::string message;
        TTesSimulationOptions::setCaseLoadMult(TTesSimulationOptions::getCaseLoadMult() + entered, message);
      }
      break;
    case kAreaScheduleField:
      if (!area) break;
      // Locations 0 and 1 each move their own schedule value. Location 2 moves both, starting from
      // the first: with 50 and 60 and a step of 5, both become 55.
      if (BUSLOC == 0 || BUSLOC == 1) {
        area->SetSchedValue(BUSLOC, area->GetSchedValue(BUSLOC) + entered);
      } else if (BUSLOC == 2) {
        const double value = area->GetSchedValue(0) + entered;
        area->SetSchedValue(0, value);
        area->SetSchedValue(1, value);
      }
      break;
    default: return;
  }
  // Sent after the change, so that displays are redrawn with the new figures.
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 1, 0);
}

// ---- Zone field ----

const TKyObjectClass& TZoneAnaObject::StaticClass() {
  static const TDisplayFieldChoice choice{true, {{412, 0}, {413, 0}}, true, {}, GroupFieldsZoneCaption};
  static const TKyObjectClass& cls =
      GroupFieldClass("TZoneAnaObject", TKyAnalogGenericObject::StaticClass(), TZone::StaticClass(),
                      {KyFieldTypeBGNum}, false, &choice);
  return cls;
}
const TKyObjectClass& TZoneAnaObject::Class() const { return StaticClass(); }

TZoneAnaObject::TZoneAnaObject(TNWin* window, double x, double y, std::int32_t zoneNumber, std::int16_t code,
                               std::int16_t digits, std::int16_t decimals, float step)
    : TKyAnalogGenericObject(window, x, y, "", digits, decimals, step) {
  DeviceNumber = zoneNumber;
  ANATYPE = code;
  SetAnchored(true);
  SetStep(step);
  UpdateUnitSuffix();
}

std::unique_ptr<TScreenObject> TZoneAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TZoneAnaObject(*this));
}

bool TZoneAnaObject::LinkObject() {
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  // As with areas, number 0 is the whole case and links nothing, and the second zone is looked up
  // only when the first was found.
  TZone* zone = system && DeviceNumber > 0 ? system->GetZoneByNumber(DeviceNumber) : nullptr;
  SetLinkedObject(zone);
  OtherZone = zone && OtherZoneNumber > 0 ? system->GetZoneByNumber(OtherZoneNumber) : nullptr;
  return HasValidLink();
}

TZone* TZoneAnaObject::LinkedZone() const { return dynamic_cast<TZone*>(GetLinkedObject()); }

void TZoneAnaObject::DecodeAnaType(int anaType, bool& /*flag*/, int& location, int& fieldType) const {
  TGroupFieldCommon::Decode(kZoneCodes, *this, anaType, location, fieldType);
}

void TZoneAnaObject::UpdateUnitSuffix() { TGroupFieldCommon::Suffix(kZoneCodes, *this); }

void TZoneAnaObject::UpdateValue() {
  Value = 0;
  const TPowerSystem* system = CaseOfSymbolWindow(*this);
  const TGroupFieldCode* entry = TGroupFieldCommon::Find(kZoneCodes, ANATYPE);
  if (!entry || !system) return;
  const int kind = CaseFieldValueKind(*this);
  const TZone* zone = LinkedZone();
  double value = 0;
  if (!zone) {
    // Only number 0 shows whole-case figures; the number of a zone that is missing leaves 0.
    if (DeviceNumber != 0) return;
    // Codes 2 to 7 here and 10 and 11 below are plain sums over the areas. The flows to another
    // zone, 8 and 9, have no whole-case figure and stay 0.
    if (ANATYPE >= 2 && ANATYPE <= 7) value = TGroupFieldCommon::CaseTotal(*system, entry->FieldType, kind);
    if (ANATYPE == 10 || ANATYPE == 11) value = TGroupFieldCommon::CaseTotal(*system, entry->FieldType, kind);
    if (ANATYPE == 12) value = TTesSimulationOptions::getCaseLoadMult();
  } else if ((ANATYPE == 8 || ANATYPE == 9) && OtherZone) {
    value = zone->GetInterchangeWithOf(OtherZone, ANATYPE == 8 ? 1 : 2, TPowerSystem::UseDCApprox(), kind) *
            DisplayBase();
  } else if (ANATYPE == 12) {
    value = zone->GetSchedValue(0);
  } else if (ANATYPE >= 2) {
    // Codes 8 and 9 also arrive here when no second zone is set, and then show the zone's own
    // field value without scaling. Codes 0 and 1 are texts and leave Value at 0.
    value = TGroupFieldCommon::RecordValue(zone, entry->FieldType, kind);
  }
  Value = static_cast<float>(value);
}

std::string TZoneAnaObject::FieldTextPlusSuffixText() const {
  const TZone* zone = LinkedZone();
  // The same order as for an area field: field type codes first, then the link, then the codes
  // with a text of their own, and last the formatted Value.
  if (ANATYPE > 100) return CaseFieldRecordText(*this, zone);
  if (!HasValidLink()) return "????";
  switch (ANATYPE) {
    case 0: return zone ? zone->GetName() : "????";
    case 1: return zone ? std::to_string(zone->GetNumber()) : "????";
    case 12:
      return zone ? std::string(TrimBlankView(zone->SGGetField(241, 0, FieldWidth(*this), FieldDecimals(*this))))
                  : FormatRealWithDecimals(Digits, Decimals, TTesSimulationOptions::getCaseLoadMult());
    default: break;
  }
  if (!TGroupFieldCommon::Find(kZoneCodes, ANATYPE)) return "????";
  return CaseFieldWithSuffix(*this, FormatRealWithDecimals(Digits, Decimals, Value));
}

bool TZoneAnaObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  return TGroupFieldCommon::GetFieldType(kZoneCodes, *this, fieldType, location);
}

void TZoneAnaObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  TGroupFieldCommon::SetFieldType(kZoneCodes, *this, fieldType, location);
}

int TZoneAnaObject::CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const {
  if (fieldType == KyFieldTypeBGNum && !UsesOtherZone(ANATYPE)) {
    reason = "Field type does not require Other Zone Number";
    return 0;
  }
  return TKyAnalogGenericObject::CheckValidity(mode, fieldType, location, reason);
}

std::string TZoneAnaObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                           std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    // The key fields answer under 36 and 37, while the zone's name and number as shown values are
    // types 39 and 38 in the code table.
    case 36: return IntToStrWidth(DeviceNumber, width);
    case 37: {
      const TZone* zone = LinkedZone();
      return zone ? zone->SGGetField(37, 0, width, decimals) : std::string();
    }
    case KyFieldTypeBGNum: return IntToStrWidth(OtherZoneNumber, width);
    case KyFieldTypeSOID2: return OtherZoneNumber > 0 ? std::to_string(OtherZoneNumber) : std::string();
    default: break;
  }
  return TKyAnalogGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TZoneAnaObject::RunModeRightClick(std::uint32_t /*shift*/) {
  ShowFieldRunModeMenu(*this, "PowerOb2", "KYS_PMI_ZoneFieldDialog", "KYS_PMI_ZoneInformationDialog", true);
  return true;
}

int TZoneAnaObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == 36) return -1;
  if (fieldType == KyFieldTypeBGNum) return 1000;
  return TKyAnalogGenericObject::EnterAuthorityLevel(fieldType, location);
}

bool TZoneAnaObject::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                 int location) {
  if (fieldType != 36 && fieldType != KyFieldTypeBGNum)
    return TKyAnalogGenericObject::PutDataText(fieldType, value, extraText, location);
  if (Window) Window->ClearUndo();
  // Text that is not a number becomes 0, which both branches below refuse.
  const std::int32_t number = ShortStrToLongIntDef(value, 0);
  if (fieldType == 36) {
    // Unlike the options dialog, a written zone number of 0 (the whole case) is refused.
    if (number > 0)
      DeviceNumber = number;
    else
      TellGroupFieldInput("KYS_Msg_AzonemusthaveazonenumbergreaterthanzeroTryagain");
    return true;
  }
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  // The second number is kept in 16 bits, in the field and in the file. Without the upper limit
  // 40000 would be stored as -25536. A refused number is ignored without a message.
  if (!UsesOtherZone(ANATYPE) || number <= 0 || number > 32767 || !system || !system->GetZoneByNumber(number))
    return true;
  OtherZoneNumber = static_cast<std::int16_t>(number);
  // Renews OtherZone, so that the next UpdateValue uses the new number.
  LinkObject();
  return true;
}

bool TZoneAnaObject::ReadRecord(TOnelineReader& reader) {
  if (!TKyAnalogGenericObject::ReadRecord(reader)) return false;
  // Files from before this version hold no second zone number. Reading one anyway would take bytes
  // that belong to whatever follows in the file.
  OtherZoneNumber = VersionCode >= kOtherZoneFrom ? reader.Int16() : 0;
  // A pointer from before the read would not match the number just read; LinkObject sets it again.
  OtherZone = nullptr;
  return !reader.Failed();
}

void TZoneAnaObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  // The base writes ANATYPE, so the code is swapped only for that call and put back after it, and
  // the field on the diagram keeps its type. Format 61 gets 0 for a field of code 341, format 62
  // gets 341; a negative index never swaps.
  const std::int16_t code = ANATYPE;
  // Older formats know only the zone's own codes: a field type becomes the zone name there.
  if (formatIndex >= 0 && formatIndex <= kZoneOwnCodesUpTo && ANATYPE > 100) ANATYPE = 0;
  TKyAnalogGenericObject::WriteToStream(writer, formatIndex);
  ANATYPE = code;
  writer.Int16(OtherZoneNumber);
}

bool TZoneAnaObject::RunClick(int arrow) {
  // Code 12 is the only zone type a click can change. No zone is needed for it: ApplySpinDelta
  // moves the case load multiplier when none is linked.
  if (!GroupFieldClicksAllowed(*this) || ANATYPE != 12) return false;
  CaseFieldMarkModified(*this);
  if (arrow != 0) ApplySpinDelta(arrow * static_cast<double>(IncrementValue));
  return true;
}

void TZoneAnaObject::MouseDown(TKyMouseButton button, std::uint32_t shift, int px, int py) {
  int arrow = 0;
  if (CaseFieldRunArrow(*this, button, px, py, arrow))
    RunClick(arrow);
  else
    TKyAnalogGenericObject::MouseDown(button, shift, px, py);
}

void TZoneAnaObject::ApplySpinDelta(double delta) {
  if (CaseFieldValueKind(*this) == KyModelModeBaseCase || ANATYPE != 12) return;
  const double entered = delta * DisplayBase();
  if (TZone* zone = LinkedZone()) {
    zone->SetSchedValue(0, zone->GetSchedValue(0) + entered);
  } else {
    std::string message;
    TTesSimulationOptions::setCaseLoadMult(TTesSimulationOptions::getCaseLoadMult() + entered, message);
  }
}

// ---- Super area field ----

const TKyObjectClass& TSuperAreaAnaObject::StaticClass() {
  // Made without GroupFieldClass, because this field adds neither a step nor extra fields to the
  // file format; its constructor passes a step of 0.
  static const TKyObjectClass& cls =
      CaseBoundClass("TSuperAreaAnaObject", TKyAnalogGenericObject::StaticClass(), TSuperArea::StaticClass());
  return cls;
}
const TKyObjectClass& TSuperAreaAnaObject::Class() const { return StaticClass(); }

TSuperAreaAnaObject::TSuperAreaAnaObject(TNWin* window, double x, double y, const std::string& name,
                                         std::int16_t code, std::int16_t digits, std::int16_t decimals)
    : TKyAnalogGenericObject(window, x, y, "", digits, decimals, 0) {
  LinkName = name;
  ANATYPE = code;
  SetAnchored(true);
  UpdateUnitSuffix();
}

std::unique_ptr<TScreenObject> TSuperAreaAnaObject::CreateCopy() const {
  return std::unique_ptr<TScreenObject>(new TSuperAreaAnaObject(*this));
}

bool TSuperAreaAnaObject::LinkObject() {
  // Cleared first, because the lookup below is skipped when there is no case or the second name is
  // blank.
  OtherSuperArea = nullptr;
  TPowerSystem* system = CaseOfSymbolWindow(*this);
  int index = 0;
  TSuperArea* own = system ? system->FindSuperAreaByName(TrimBlank(LinkName), index) : nullptr;
  SetLinkedObject(own);
  // Unlike the second area or zone, this one is looked up even when the field's own super area was
  // not found.
  if (system && !TrimBlankView(OtherSuperAreaName).empty())
    OtherSuperArea = system->FindSuperAreaByName(TrimBlank(OtherSuperAreaName), index);
  // There is no whole-case form here: a name that finds no super area is simply not linked.
  return own != nullptr;
}

TSuperArea* TSuperAreaAnaObject::LinkedSuperArea() const { return dynamic_cast<TSuperArea*>(GetLinkedObject()); }

void TSuperAreaAnaObject::DecodeAnaType(int anaType, bool& /*flag*/, int& location, int& fieldType) const {
  TGroupFieldCommon::Decode(kSuperAreaCodes, *this, anaType, location, fieldType);
}

void TSuperAreaAnaObject::UpdateUnitSuffix() {
  TGroupFieldCommon::Suffix(kSuperAreaCodes, *this);
  // The lambda is a price only where the super area dispatches economically.
  if (ANATYPE == 11) {
    const TSuperArea* superArea = LinkedSuperArea();
    // An unlinked field counts as status 0 and shows no unit. The constructor calls this before
    // any link exists, so a field of code 11 gets its unit only from a later call made once it is
    // linked.
    const int status = superArea ? superArea->GetAGCStatus() : 0;
    if (status != 2 && status != 4) Text.clear();
  }
}

std::string TSuperAreaAnaObject::FieldTextPlusSuffixText() const {
  const TSuperArea* superArea = LinkedSuperArea();
  if (ANATYPE > 100) return CaseFieldRecordText(*this, superArea);
  // Unlike area and zone fields, the text needs the record itself, since it is read from the
  // record and not from Value.
  if (!superArea) return "????";
  const TGroupFieldCode* entry = TGroupFieldCommon::Find(kSuperAreaCodes, ANATYPE);
  if (!entry) return "????";
  // A name takes no suffix, so it leaves before the formatting below. Type 53 does pass through
  // it, with an empty unit.
  if (ANATYPE == 0) return superArea->GetName();
  return CaseFieldWithSuffix(
      *this, std::string(TrimBlankView(superArea->SGGetField(entry->FieldType, 0, FieldWidth(*this),
                                                              FieldDecimals(*this)))));
}

bool TSuperAreaAnaObject::GetSGFieldTypeAndBusloc(std::uint16_t& fieldType, int& location) const {
  return TGroupFieldCommon::GetFieldType(kSuperAreaCodes, *this, fieldType, location);
}

void TSuperAreaAnaObject::SetSGFieldTypeAndBusloc(std::uint16_t fieldType, int location) {
  TGroupFieldCommon::SetFieldType(kSuperAreaCodes, *this, fieldType, location);
}

std::string TSuperAreaAnaObject::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                std::uint8_t decimals, int reserved) const {
  // Both field types answer the stored name, so it can be read while nothing is linked.
  if (fieldType == 68 || fieldType == 233) return LinkName;
  if (fieldType == KyFieldTypeSOID2) return OtherSuperAreaName;
  return TKyAnalogGenericObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TSuperAreaAnaObject::RunModeRightClick(std::uint32_t /*shift*/) {
  ShowFieldRunModeMenu(*this, "PowerOb2", "KYS_PMI_SuperAreaFieldDialog", "KYS_PMI_SuperAreaInformationDialog",
                       true);
  return true;
}

int TSuperAreaAnaObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == 68 || fieldType == 233) return -1;
  return TKyAnalogGenericObject::EnterAuthorityLevel(fieldType, location);
}

bool TSuperAreaAnaObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                      const std::string& extraText, int location) {
  if (fieldType != 68 && fieldType != 233)
    return TKyAnalogGenericObject::PutDataText(fieldType, value, extraText, location);
  if (Window) Window->ClearUndo();
  // Any text is accepted, even a blank one, and is not looked up here. The linked record stays the
  // old one until LinkObject runs.
  LinkName = TrimBlank(value);
  return true;
}

bool TSuperAreaAnaObject::ReadRecord(TOnelineReader& reader) {
  if (!TKyAnalogGenericObject::ReadRecord(reader)) return false;
  // Older files carry the name as a string of its own between the base record and the second name.
  // In later files LinkName keeps what the base read left in it.
  if (VersionCode < kSuperAreaNameInTextFrom) LinkName = TrimBlank(reader.ShortString());
  OtherSuperAreaName = reader.ShortString();
  OtherSuperArea = nullptr;
  return !reader.Failed();
}

void TSuperAreaAnaObject::WriteToStream(TOnelineWriter& writer, int formatIndex) {
  TKyAnalogGenericObject::WriteToStream(writer, formatIndex);
  // Must match the order in ReadRecord: the own name first, for format indexes 0 to 81 only, then
  // the second name for every format. A negative index writes no separate own name.
  if (formatIndex >= 0 && formatIndex < kSuperAreaNameBelow) writer.ShortString(LinkName);
  writer.ShortString(OtherSuperAreaName);
}

// ---- Registration ----

void RegisterGroupFieldClasses() {
  // A second call does nothing, so the classes and writers are registered only once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The factories make fields with number 0 or an empty name and code 0; the real keys have to be
  // set afterwards, before linking.
  RegisterCaseDisplayClass(TAreaAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TAreaAnaObject>(&window, 0.0, 0.0, 0, 0, 0, 0, 0.0F);
  });
  RegisterCaseDisplayClass(TZoneAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TZoneAnaObject>(&window, 0.0, 0.0, 0, 0, 0, 0, 0.0F);
  });
  RegisterCaseDisplayClass(TSuperAreaAnaObject::StaticClass(), [](TNWin& window) {
    return std::make_unique<TSuperAreaAnaObject>(&window, 0.0, 0.0, "", 0, 0, 0);
  });
  for (const TKyObjectClass* c :
       {&TAreaAnaObject::StaticClass(), &TZoneAnaObject::StaticClass(), &TSuperAreaAnaObject::StaticClass()})
    RegisterTextJavaRecord(*c);
}

}  // namespace ky
