// The multi-section line's fields for grids, auxiliary files and scripts. Bus fields read the
// end buses (location 0 the from bus, 1 the to bus, 2 the dummy buses joined by ", "), flow
// fields the end sections at their end buses; the line's own fields are its name, status,
// metered end, section count and the mixed-status rule.
#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/ElementFieldText.h"
#include "network/ElementKeyFields.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/buses/Bus.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/StatusText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

using namespace brf;

// Field numbers this file names itself, next to those taken from brf. IsOwnField and the switches
// below mix both sets as case labels, so a number that collides with a brf one used in the same
// switch does not compile.
constexpr std::uint16_t kNSections = 174;
constexpr std::uint16_t kStatus = 175;
constexpr std::uint16_t kName = 315;
constexpr std::uint16_t kAllowMixed = 1747;

constexpr std::string_view kType = "MultiSectionLine";

// Bus fields at the three locations, the two ends, and flow fields of the two ends.
bool IsThreeLocationBusField(std::uint16_t ft) {
  return ft == BusNum || ft == BusName || ft == BusNameNomVolt;
}
// Fields with a from end and a to end only: asked at location 2 they give an empty text and no
// value, where the three-location fields list the dummy buses as text.
bool IsTwoLocationBusField(std::uint16_t ft) {
  switch (ft) {
    case BusPUVolt: case BusKVVolt: case BusNomVolt: case BusAngle: case AreaNum: case AreaName:
    case ZoneNum: case ZoneName: case SubNum: case SubName: case SubID:
      return true;
    default:
      return false;
  }
}
bool IsBusField(std::uint16_t ft) { return IsThreeLocationBusField(ft) || IsTwoLocationBusField(ft); }
bool IsFlowField(std::uint16_t ft) {
  return ft == LineMW || ft == LineMVR || ft == LineMVA || ft == LineAmp;
}
// A field listed here stays with the line even where a method has no case for it: SGGetValue then
// answers "not valid", EnterAuthorityLevel "never" and PutDataText a refusal, instead of passing
// the field to TPSElement.
bool IsOwnField(std::uint16_t ft) {
  switch (ft) {
    case LineCircuit: case kNSections: case kStatus: case kName: case LineMeter: case kAllowMixed:
    case LineLimitType: case LineLimitFlow: case LineLimitPercent: case LineLimitValue:
      return true;
    default:
      return false;
  }
}
// Answered but not offered in the field lists.
bool IsAnsweredOnly(std::uint16_t ft) { return ft == LinePercent || ft == BusPout; }

// The middle argument is the highest location, which FieldText reads back as HighestLocation: 2
// gives locations 0 to 2, 0 a single one. The levels here repeat what EnterAuthorityLevel answers
// at location 0, so a change in one place belongs in the other too.
std::vector<TKyFieldDef> Rows() {
  std::vector<TKyFieldDef> rows;
  constexpr int N = KyAuthorityNever;
  constexpr int E = KyAuthorityEditable;
  for (std::uint16_t ft : {BusNum, BusName, BusNameNomVolt}) rows.push_back(ElementFieldRow(ft, 2, N));
  for (std::uint16_t ft : {BusPUVolt, BusKVVolt, BusNomVolt, BusAngle, AreaNum, AreaName, ZoneNum,
                           ZoneName, SubNum, SubName, SubID})
    rows.push_back(ElementFieldRow(ft, 1, N));
  rows.push_back(ElementFieldRow(LineCircuit, 0, KyAuthorityKeyField));
  for (std::uint16_t ft : {LineMW, LineMVR, LineMVA, LineAmp}) rows.push_back(ElementFieldRow(ft, 1, N));
  for (std::uint16_t ft : {LineLimitType, LineLimitFlow, LineLimitPercent, LineLimitValue, kNSections})
    rows.push_back(ElementFieldRow(ft, 0, N));
  for (std::uint16_t ft : {kStatus, kName, LineMeter, kAllowMixed}) rows.push_back(ElementFieldRow(ft, 0, E));
  return rows;
}

// The text of the caption store for an entry of a type, with a fall-back.
std::u16string Entry(int kind, std::string_view type, std::string_view key,
                     std::u16string_view fallback) {
  return StoredFieldTextOr(kind, type, key, fallback);
}

// Any location but 0 gets the to-bus wording, so a caller that wants the intermediate wording has
// to handle location 2 before it calls this.
std::u16string EndPiece(int kind, int location) {
  if (location == 0) return Entry(kind, "Branch", "AtFromBus", kind == 1 ? u"From " : u" at From Bus");
  return Entry(kind, "Branch", "AtToBus", kind == 1 ? u"To " : u" at To Bus");
}

std::u16string BusText(int kind, std::uint16_t ft, const IKyObjectDataModel* model) {
  return ClassFieldText(kind, TBus::StaticClass(), ft, model);
}

std::u16string BranchText(int kind, std::uint16_t ft, const IKyObjectDataModel* model) {
  return ClassFieldText(kind, TTRLine::StaticClass(), ft, model);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

const TMSLineClass& TMSLine::StaticClass() {
  // Built once, on the first call, and shared from then on. FieldText compares a field's declaring
  // class with this object by address, so a second descriptor would make the line's own fields
  // look inherited.
  static const TMSLineClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TMSLine";
    spec.Parent = &TPSElement::StaticClass();
    spec.Fields = Rows();
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TMSLine::Class() const { return StaticClass(); }

// Serves the three public caption methods, with kind choosing among them. The order of the tests
// matters: inherited fields leave for the parent first, then the answered-only ones, and only then
// is def used, which may be null for an answered-only field.
std::u16string TMSLineClass::FieldText(int kind, std::uint16_t ft, int location, int& highest,
                                       const IKyObjectDataModel* model) const {
  highest = 0;
  const bool answered = IsAnsweredOnly(ft);
  const TKyFieldDef* def = FindFieldDef(ft);
  // A row found in the table is not enough: one declared by another class keeps that class's
  // wording, so it goes to the parent just like an unknown field.
  if (!answered && (!def || FieldDeclaringClass(ft) != this)) {
    switch (kind) {
      case 0: return TPSElementClass::SGGetFieldAvail(ft, location, highest, model);
      case 1: return TPSElementClass::SGGetColHeader(ft, location, model);
      default: return TPSElementClass::sgGetFieldDescription(ft, location);
    }
  }
  // Answered fields are not offered in the caption lists.
  if (answered) return kind == 0 ? std::u16string() : BranchText(kind, ft, model);
  // Set before the range test, so a caller that asks for a location that is too high gets an empty
  // text but still learns how far the locations go.
  highest = def->HighestLocation;
  if (location < 0 || location > highest) return {};
  if (IsBusField(ft)) {
    const std::u16string bus = BusText(kind, ft, model);
    if (kind == 0) {
      if (location == 2)
        return bus + Entry(kind, kType, "AtIntermediateBus", u" at Intermediate Bus");
      return bus + EndPiece(kind, location);
    }
    return bus + (kind == 1 ? u" " : u"") + EndPiece(kind, location == 0 ? 0 : 1);
  }
  if (IsFlowField(ft)) {
    // Only the caption names the end. Column header and description are the plain branch text, the
    // same for locations 0 and 1.
    const std::u16string branch = BranchText(kind, ft, model);
    return kind == 0 ? branch + EndPiece(kind, location) : branch;
  }
  // The line's own fields have one location, so the store is searched by the variable name at
  // location 0. The field type's general caption stands in when the store has no entry.
  return Entry(kind, kType, KyObjectFieldVariableName(ft, 0), FieldTypeCaption(ft));
}

std::u16string TMSLineClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                             int& highestLocation,
                                             const IKyObjectDataModel* model) const {
  return FieldText(0, fieldType, location, highestLocation, model);
}

std::u16string TMSLineClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                            const IKyObjectDataModel* model) const {
  int highest = 0;
  return FieldText(1, fieldType, location, highest, model);
}

std::u16string TMSLineClass::sgGetFieldDescription(std::uint16_t fieldType, int location) const {
  int highest = 0;
  return FieldText(2, fieldType, location, highest, nullptr);
}

// Adds to the parent's list the two end-bus numbers and the circuit, which together identify a
// line, along with its name and the mixed-status rule.
void TMSLineClass::GetListOfCommonlyUsedFieldTypes(TSGFieldList& list) const {
  TPSElementClass::GetListOfCommonlyUsedFieldTypes(list);
  list.AddField(BusNum, 0);
  list.AddField(BusNum, 1);
  list.AddField(kName, 0);
  list.AddField(LineCircuit, 0);
  list.AddField(kAllowMixed, 0);
}

std::vector<TKyFieldAddress> TMSLineClass::GetPrimaryKeyFields() const {
  return ElementPrimaryKeyFields(TKyElementKeyKind::MultiSectionLine);
}

std::vector<TKyFieldAddress> TMSLineClass::GetSecondaryKeyFields() const {
  return ElementSecondaryKeyFields(TKyElementKeyKind::MultiSectionLine);
}

void TMSLineClass::addFileFormatFields(TSGFieldList& list) const {
  AddElementFileFormatFields(TKyElementKeyKind::MultiSectionLine, list);
}

// ---------------------------------------------------------------------------------------
// Values

std::string TMSLine::BusFieldText(std::uint16_t ft, int location, std::uint8_t width,
                                  std::uint8_t decimals) const {
  // Each bus's text is trimmed before joining, since the requested width could pad it. A null
  // dummy bus, as left by a record whose bus number the case lacks, is written as "0" so that the
  // later ones keep their position: 101, null, 103 reads "101, 0, 103". Without dummy buses the
  // text is empty.
  if (location == 2) {
    std::string text;
    for (std::size_t k = 0; k < dummyBuses_.size(); ++k) {
      if (k > 0) text += ", ";
      text += dummyBuses_[k] ? TrimCopy(dummyBuses_[k]->SGGetField(ft, 0, width, decimals)) : "0";
    }
    return text;
  }
  const TBus* bus = location == 0 ? fromBus_ : toBus_;
  return bus ? bus->SGGetField(ft, 0, width, decimals) : std::string();
}

// The mode is used as the value kind for flows and limits. A caller must look at valid before
// using the result, because 0 is returned both for "no value" and for a true zero.
long double TMSLine::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                bool& valid) const {
  valid = true;
  const int kind = mode;
  if (IsBusField(fieldType)) {
    const int highest = IsThreeLocationBusField(fieldType) ? 2 : 1;
    // Location 2 is a list of buses and exists only as text, so it has no number even for the
    // three-location fields.
    if (location < 0 || location > highest || location == 2) {
      valid = false;
      return 0;
    }
    const TBus* bus = location == 0 ? fromBus_ : toBus_;
    if (!bus) {
      valid = false;
      return 0;
    }
    // The bus is asked at its own location 0, whichever end it is, and may itself still clear
    // valid.
    return bus->SGGetValue(fieldType, 0, mode, valid);
  }
  if (IsFlowField(fieldType)) {
    if (location < 0 || location > 1) {
      valid = false;
      return 0;
    }
    const TBus* bus = location == 0 ? fromBus_ : toBus_;
    // The flow methods answer 0 without an end section. Testing for the section here keeps a
    // missing one from showing as a real zero flow.
    if (!GetEndSection(bus)) {
      valid = false;
      return 0;
    }
    switch (fieldType) {
      // Flows come in per unit and are scaled to the display base: 1.5 per unit on a base of 100
      // gives 150. Amperes are requested directly and must not be scaled.
      case LineMW: return GetMWAtBus(kind, bus) * GetDisplaySBase();
      case LineMVR: return GetMvarAtBus(kind, bus) * GetDisplaySBase();
      case LineMVA: return GetMVAAtBus(kind, bus) * GetDisplaySBase();
      default: return GetAmpsAtBus(kind, bus, true);
    }
  }
  switch (fieldType) {
    case kNSections: return GetSectionCount();
    case LinePercent: {
      const TLimitingSection s = GetLimitingSection(kind, true);
      valid = s.Valid;
      return s.Percent;
    }
    case LineLimitFlow:
    case LineLimitPercent:
    case LineLimitValue: {
      // Flow, percent and limit are taken from one result of the same search, so for the same kind
      // the three fields describe the same section. LinePercent searches with percentOnly set and
      // may settle on another one.
      const TLimitingSection s = GetLimitingSection(kind, false);
      valid = s.Valid;
      return fieldType == LineLimitFlow ? s.Flow : (fieldType == LineLimitPercent ? s.Percent : s.Limit);
    }
    default:
      break;
  }
  // Name, status, circuit, metered end, mixed-status rule and limit type end here: they have a
  // text but no number.
  if (IsOwnField(fieldType)) {
    valid = false;
    return 0;
  }
  return TPSElement::SGGetValue(fieldType, location, mode, valid);
}

std::string TMSLine::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                    std::uint8_t decimals, int reserved) const {
  // Bus texts come from the bus itself and not through SGGetValue, which has no value for location
  // 2.
  if (IsBusField(fieldType)) {
    const int highest = IsThreeLocationBusField(fieldType) ? 2 : 1;
    if (location < 0 || location > highest) return {};
    return BusFieldText(fieldType, location, width, decimals);
  }
  const int kind = GetModelMode();
  if (IsFlowField(fieldType) || fieldType == LinePercent || fieldType == LineLimitFlow ||
      fieldType == LineLimitPercent || fieldType == LineLimitValue) {
    bool valid = false;
    const double value = static_cast<double>(SGGetValue(fieldType, location, kind, valid));
    // A value that is not valid becomes an empty text, so a missing section does not read as 0.
    return valid ? FormatRealWithDecimalsDot(width, decimals, value) : std::string();
  }
  switch (fieldType) {
    case LineCircuit: return circuit_;
    case kNSections: return IntToStrWidth(GetSectionCount(), width);
    case kStatus: {
      // Indexed by the status code, so the order has to follow KyMSLineOpen 0, KyMSLineClosed 1
      // and KyMSLineMixed 2.
      static const char* const kNames[] = {"Open", "Closed", "Mixed"};
      return kNames[GetSectionStatus(kind)];
    }
    case kName: return TrimCopy(name_);
    case LineMeter: return meteredAtFrom_ ? "From" : "To";
    // The member holds the opposite of the field: forbidMixed_ true, the default, shows as "No".
    case kAllowMixed: return KyBooleanToYesNo(!forbidMixed_);
    case LineLimitType: return GetLimitingSection(kind, false).LimitType;
    case BusPout: {
      double mw = 0;
      double mvar = 0;
      return FormatBusFlowLine(kind, location, TPowerSystem::UseDCApprox(), mw, mvar);
    }
    default:
      return TPSElement::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

int TMSLine::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case kStatus: case kName: case LineMeter: case kAllowMixed:
      return location == 0 ? KyAuthorityEditable : KyAuthorityNever;
    case LineCircuit:
      return KyAuthorityKeyField;
    default:
      // Refuses the remaining fields of the line, such as the section count and the limits, before
      // TPSElement could give them another level.
      if (IsBusField(fieldType) || IsFlowField(fieldType) || IsOwnField(fieldType) ||
          IsAnsweredOnly(fieldType))
        return KyAuthorityNever;
      return TPSElement::EnterAuthorityLevel(fieldType, location);
  }
}

// ---------------------------------------------------------------------------------------
// Writes

bool TMSLine::PutDataText(std::uint16_t fieldType, const std::string& value,
                          const std::string& extraText, int location) {
  // A case that breaks marks the line modified below; one that returns has kept the line as it was
  // or left the write to the parent.
  switch (fieldType) {
    case kStatus:
      // "Mixed", as the field shows sections of both statuses, leaves each section's own.
      if (UpperTrim(value) == "MIXED") break;
      // Text that is no status is refused before a section is touched.
      if (!TakesStatusText(value)) return false;
      // The result is not used, because ChangeStatus also answers false when the sections already
      // have the wanted status, and that is no failed write.
      ChangeStatus(TextToBoolean(TrimCopy(value)) ? KyBranchStatusClosed : KyBranchStatusOpen);
      break;
    case kName: {
      const std::string trimmed = TrimCopy(value);
      // A blank name counts as accepted and keeps the present one, so an empty column does not
      // erase it.
      if (trimmed.empty()) return true;
      SetName(trimmed);
      break;
    }
    case LineMeter: {
      const std::string upper = UpperTrim(value);
      if (upper.empty()) return true;
      // Only the first letter counts, in either case: "To" and "t" meter the line at the to bus,
      // other text at the from bus.
      meteredAtFrom_ = upper[0] != 'T';
      break;
    }
    case kAllowMixed:
      forbidMixed_ = !TextToBoolean(TrimCopy(value));
      break;
    case LineCircuit:
      // The key: the record found the line by it.
      return true;
    default:
      if (IsBusField(fieldType) || IsFlowField(fieldType) || IsOwnField(fieldType) ||
          IsAnsweredOnly(fieldType))
        return false;
      return TPSElement::PutDataText(fieldType, value, extraText, location);
  }
  MarkModified();
  return true;
}

bool TMSLine::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                     bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                     const std::string& text) {
  // These fields belong to the parent entirely, so they leave before ask is overwritten.
  if (TPSElement::IsResultSavingField(fieldType))
    return TPSElement::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption,
                              text);
  ask = false;
  switch (fieldType) {
    case kStatus:
      yesCaption = u"&Closed";
      noCaption = u"&Open";
      // A query wants only the captions. It has to return here, before ChangeStatus switches
      // sections.
      if (KyToggleIsQuery(forceOn, forceOff)) return true;
      // Only a line with all sections closed goes in as on. A mixed line counts as off here,
      // although GetStatus reports it as in service.
      ChangeStatus(KyToggledBoolean(GetStatusCode() == KyMSLineClosed, forceOn, forceOff) ? KyBranchStatusClosed
                                                                                         : KyBranchStatusOpen);
      break;
    case LineMeter:
      yesCaption = u"From";
      noCaption = u"To";
      meteredAtFrom_ = KyToggledBoolean(meteredAtFrom_, forceOn, forceOff);
      break;
    case kAllowMixed:
      yesCaption = u"&Yes";
      noCaption = u"&No";
      // Negated going in and coming out, so that the toggle works on the value the field shows:
      // forced on, the field reads "Yes" and forbidMixed_ becomes false.
      forbidMixed_ = !KyToggledBoolean(!forbidMixed_, forceOn, forceOff);
      break;
    default:
      return TPSElement::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption,
                                text);
  }
  if (!KyToggleIsQuery(forceOn, forceOff)) MarkModified();
  return true;
}

int TMSLine::CheckValidity(int mode, std::uint16_t fieldType, int location,
                           std::string& reason) const {
  reason.clear();
  // Mode 1 tests the statuses of value kind 1, any other mode those of kind 0.
  const int status = GetSectionStatus(mode == 1 ? 1 : 0);
  if (status == KyMSLineOpen) {
    reason = "Multi-section line is not in-service";
    return 0;
  }
  // Mixed sections fail the check even when the line allows mixed statuses, as forbidMixed_ is not
  // consulted. The parent's own checks run only for a line that is closed throughout.
  if (status == KyMSLineMixed) {
    reason = "Multi-section line has mixed section statuses";
    return 0;
  }
  return TPSElement::CheckValidity(mode, fieldType, location, reason);
}

}  // namespace ky
