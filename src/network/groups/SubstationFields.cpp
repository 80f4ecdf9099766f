// The fields a substation adds to the bus group's: its number, name and ID, the area and
// zone most of its buses lie in, the voltage at its highest level, its position and datum,
// the generator ranges of the line-correction tool; the fields of the bus group it does not
// offer; and its descriptor with the key and file-format fields.
//
// Substations keep no base-case snapshot: every value kind answers with the present value.
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/Geometry.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupFieldIds.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"
#include "options/ApplicationOptions.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

using namespace groupfield;

namespace {

constexpr std::uint16_t fBusNomVolt = 5;
// This is asked of the member buses, for their limits and formats; AnswerGroupField has no case of
// its own for it.
constexpr std::uint16_t fBusPUVolt = 3;
constexpr std::uint16_t fSubNum = 453;
constexpr std::uint16_t fSubName = 454;
constexpr std::uint16_t fSubID = 455;
constexpr std::uint16_t fMinKVOfHighestNomkV = 1303;
constexpr std::uint16_t fMinPUOfHighestNomkV = 1307;
constexpr std::uint16_t fLatitude = 1526;
constexpr std::uint16_t fLongitude = 1527;
constexpr std::uint16_t fLatitudeString = 1528;
constexpr std::uint16_t fLongitudeString = 1529;
constexpr std::uint16_t fDatum = 1532;
constexpr std::uint16_t fUTMMGRS = 1546;
constexpr std::uint16_t fGenLineCorrectRange = 2484;

constexpr std::string_view kSubstationFieldsUnit = "GlobalsGroup";

// The bus group's fields a substation does not offer.
bool NotOffered(std::uint16_t t) {
  // Captions, headers, descriptions, values, entry levels and writes all consult this list before
  // they turn to the bus group. The check has to come first, or the base class would be asked
  // about fields the substation withholds.
  switch (t) {
    case fBGNum: case fBGName: case fBGIntMW: case fBGIntMVR: case fBGDisplayFilter:
    case fBGEquiv: case fBGReportLimits: case fSchedValue: case fBGReportLimMinKV:
    case fBGReportLimMaxKV: case fBGScale:
      return true;
    default:
      return false;
  }
}

// These fields let a blank entry through to PutDataText, where it clears the coordinate or the
// datum. fUTMMGRS is left out because it is derived from the position and cannot be entered.
bool IsPositionField(std::uint16_t t) {
  return t == fLatitude || t == fLongitude || t == fLatitudeString || t == fLongitudeString ||
         t == fDatum;
}

// Caption (kind 0), header (1) and description (2) of the line-correction locations.
std::u16string LineCorrectText(int kind, int location) {
  static constexpr const char16_t* kCaptions[] = {u"Line Correction\\Gen Range",
                                                  u"Line Correction\\Gen Increase Range",
                                                  u"Line Correction\\Gen Decrease Range"};
  static constexpr const char16_t* kHeaders[] = {u"Line Correction Gen Range",
                                                 u"Gen Increase Range", u"Gen Decrease Range"};
  // Guards the three-entry arrays. Kind 1 alone picks the headers, so a description reads the same
  // as the caption. The order (0 chosen by sensitivity, 1 increase, 2 decrease) must match the
  // fGenLineCorrectRange case in AnswerGroupField.
  if (location < 0 || location > 2) return {};
  return kind == 1 ? kHeaders[location] : kCaptions[location];
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

const TSubstationClass& TSubstation::StaticClass() {
  // Built once, on the first call. Taking the address of the parent's descriptor makes sure that
  // one is built before this one is complete.
  static const TSubstationClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TSubstation";
        spec.Parent = &TBusGroup::StaticClass();
        constexpr int N = KyAuthorityNever;
        constexpr int E = KyAuthorityEditable;
        for (std::uint16_t t : {fBusNomVolt, fAreaNum, fAreaName, fZoneNum, fZoneName,
                                fMinKVOfHighestNomkV, fMinPUOfHighestNomkV, fUTMMGRS})
          spec.Fields.push_back(ElementFieldRow(t, 0, N));
        // Every field marked E here has its own case in PutDataText; a new one without a case
        // would fall through to the bus group's writes.
        for (std::uint16_t t : {fSubNum, fSubName, fSubID, fLatitude, fLongitude,
                                fLatitudeString, fLongitudeString, fDatum})
          spec.Fields.push_back(ElementFieldRow(t, 0, E));
        // The 2 is the highest location and has to agree with highestLocation in SGGetFieldAvail
        // and the range test in LineCorrectText.
        spec.Fields.push_back(ElementFieldRow(fGenLineCorrectRange, 2, N));
        return spec;
      }(),
      "Substation", u"Substation", u"Aggregations", TKyElementKeyKind::Substation,
      {{fSubName, 0}, {fSubNum, 0}, {fSubID, 0}, {fBusNomVolt, 0}, {fBGLoadMW, 0},
       {fBGLoadMVR, 0}, {fBGGenMW, 0}, {fBGGenMVR, 0}});
  return cls;
}

std::u16string TSubstationClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                 int& highestLocation,
                                                 const IKyObjectDataModel* model) const {
  // The highest location is set on this path too, so the caller is not left with an old value
  // beside the empty caption.
  if (NotOffered(fieldType)) {
    highestLocation = 0;
    return {};
  }
  if (fieldType == fGenLineCorrectRange) {
    highestLocation = 2;
    return LineCorrectText(0, location);
  }
  return TGroupElementClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
}

std::u16string TSubstationClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                const IKyObjectDataModel* model) const {
  if (NotOffered(fieldType)) return {};
  if (fieldType == fGenLineCorrectRange) return LineCorrectText(1, location);
  return TGroupElementClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TSubstationClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                       int location) const {
  if (NotOffered(fieldType)) return {};
  if (fieldType == fGenLineCorrectRange) return LineCorrectText(2, location);
  return TGroupElementClass::sgGetFieldDescription(fieldType, location);
}

// ---------------------------------------------------------------------------------------
// Values

bool TSubstation::AnswerGroupField(std::uint16_t t, int loc, int kind,
                                   TGroupFieldAnswer& a) const {
  using A = TGroupFieldAnswer;
  // GetBusCountOf and the generator range methods are not const although answering a field is; the
  // cast exists for those calls alone.
  auto& self = const_cast<TSubstation&>(*this);
  switch (t) {
    case fBusNomVolt: a = A::Number(GetMaxNomKV()); return true;
    case fAreaNum: case fZoneNum: {
      // The casts bring both branches to one type, since the conditional finds no common type for
      // a TArea and a TZone pointer.
      const TBusGroup* group = t == fAreaNum ? static_cast<const TBusGroup*>(GetMainArea())
                                             : static_cast<const TBusGroup*>(GetMainZone());
      // A substation without members has no main area or zone. The number then has no result,
      // while the name fields below answer with empty text.
      if (!group) {
        a = A::NoResult();
        return true;
      }
      a = A::Integer(group->GetNumber());
      return true;
    }
    case fAreaName: case fZoneName: {
      const TBusGroup* group = t == fAreaName ? static_cast<const TBusGroup*>(GetMainArea())
                                              : static_cast<const TBusGroup*>(GetMainZone());
      a = A::TextOnly(group ? group->GetName() : std::string());
      return true;
    }
    case fBGNumBuses: a = A::Integer(self.GetBusCountOf(kind)); return true;
    case fSubNum: a = A::Integer(GetNumber()); return true;
    case fSubName: a = A::TextOnly(GetName()); return true;
    case fSubID: a = A::TextOnly(GetSubID()); return true;
    case fMinKVOfHighestNomkV: case fMinPUOfHighestNomkV: {
      double kV = 0;
      bool any = false;
      double lowest = 0;
      // The buses listed share the nominal kV that the call stores in kV, so the lowest per-unit
      // voltage is also the lowest in kV. With 1.02 and 0.98 at 138 kV, the per-unit field answers
      // 0.98 and the kV field 0.98 * 138 = 135.24.
      for (const TBus* bus : EnergizedHighestVoltageBuses(kV)) {
        const double pu = bus->GetVoltPUOf(kind);
        if (!any || pu < lowest) lowest = pu;
        any = true;
      }
      // Without an energized bus at that level there is no result, because a plain 0 would read as
      // a voltage.
      if (!any) {
        a = A::NoResult();
        return true;
      }
      a = A::Number(t == fMinKVOfHighestNomkV ? lowest * kV : lowest);
      return true;
    }
    // An unknown latitude is held as the marker 100, so HasLatitude goes out with the number to
    // keep the marker from passing as a position.
    case fLatitude: a = A::Number(latitude_, HasLatitude()); return true;
    case fLongitude: a = A::Number(longitude_, HasLongitude()); return true;
    case fLatitudeString: case fLongitudeString: {
      std::string text;
      if (t == fLatitudeString && HasLatitude()) LatitudeToText(true, text, 0, 0, latitude_);
      if (t == fLongitudeString && HasLongitude()) LongitudeToText(true, text, 0, 0, longitude_);
      a = A::TextOnly(TrimCopy(text));
      return true;
    }
    case fDatum: a = A::TextOnly(datum_); return true;
    case fUTMMGRS: {
      std::string text;
      if (HasPosition()) {
        const std::string zone = UTMZoneText(longitude_);
        const std::string band = UTMBandLetter(latitude_);
        // Both parts must be present, so half a label is never shown: zone 16 and band T give 16T,
        // while a zone without a band gives empty text.
        if (!zone.empty() && !band.empty()) text = zone + band;
      }
      a = A::TextOnly(std::move(text));
      return true;
    }
    case fGenLineCorrectRange: {
      if (loc < 0 || loc > 2) {
        a = A::NoResult();
        return true;
      }
      bool increase = loc == 1;
      // Location 0 picks the range by the sign of the sensitivity: -0.3 selects the increase
      // range, 0.3 the decrease range. Zero, or a sensitivity that is missing or not valid, also
      // selects the decrease range.
      if (loc == 0) {
        TGroupFieldAnswer sens;
        increase = TBusGroup::AnswerGroupField(fBGMaxMagGenericSensP, 0, kind, sens) &&
                   sens.Valid && sens.Value < 0;
      }
      a = A::Number(increase ? self.GetGenIncreaseRange() : self.GetGenDecreaseRange());
      return true;
    }
    default:
      if (NotOffered(t)) return false;
      return TBusGroup::AnswerGroupField(t, loc, kind, a);
  }
}

int TSubstation::EnterAuthorityLevel(std::uint16_t t, int loc) const {
  if (NotOffered(t)) return KyAuthorityNever;
  return TBusGroup::EnterAuthorityLevel(t, loc);
}

int TSubstation::CheckValidity(int mode, std::uint16_t t, int loc, std::string& reason) const {
  // An empty substation is refused for every field and mode, before the bus group's own checks
  // run.
  if (GetBusList().empty()) {
    reason = "Substation is empty. It has no buses inside.";
    return -1;
  }
  return TBusGroup::CheckValidity(mode, t, loc, reason);
}

bool TSubstation::GetFieldFlag(std::uint16_t t, int loc) const {
  return IsPositionField(t) || TBusGroup::GetFieldFlag(t, loc);
}

bool TSubstation::AcceptsBlankEntry(std::uint16_t t, int loc) const {
  return IsPositionField(t) || TBusGroup::AcceptsBlankEntry(t, loc);
}

void TSubstation::GetFormattingTargets(std::vector<IKyFormattingSource*>& list, std::uint16_t t, int loc) const {
  // The bus group's formats go in first and the bus formats are appended after them; the order of
  // the list depends on this call staying on top.
  TBusGroup::GetFormattingTargets(list, t, loc);
  if (t == fBusNomVolt) {
    AddBusFormats(list, GetBusList(), fBusNomVolt, loc);
  } else if (t == fMinKVOfHighestNomkV || t == fMinPUOfHighestNomkV) {
    double kV = 0;
    AddBusFormats(list, EnergizedHighestVoltageBuses(kV), fBusPUVolt, loc);
  }
}

bool TSubstation::IsFieldAtLimit(std::uint16_t t, int loc) const {
  // Both fields come from bus voltages, so one bus at its per-unit limit is enough. The buses
  // examined are the same energized ones AnswerGroupField takes the minimum from; with none of
  // them the answer is false.
  if (t == fMinKVOfHighestNomkV || t == fMinPUOfHighestNomkV) {
    double kV = 0;
    for (const TBus* bus : EnergizedHighestVoltageBuses(kV))
      if (bus->IsFieldAtLimit(fBusPUVolt, 0)) return true;
    return false;
  }
  return TBusGroup::IsFieldAtLimit(t, loc);
}

// ---------------------------------------------------------------------------------------
// Writes

namespace {

// Joins the message from the texts key:1, the value, key:2 and, with three pieces, key:3. The line
// break goes in front of the third piece, so lineBreakAfterValue has no effect with two.
void ShowPieces(std::string_view key, std::string_view value, bool lineBreakAfterValue,
                int pieces) {
  const std::string k(key);
  std::u16string text = GetMsgText(kSubstationFieldsUnit, k + ":1") + UTF8ToWide(std::string(value)) +
                        GetMsgText(kSubstationFieldsUnit, k + ":2");
  if (pieces > 2) {
    if (lineBreakAfterValue) text += u"\r\n";
    text += GetMsgText(kSubstationFieldsUnit, k + ":3");
  }
  KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
}

}  // namespace

bool TSubstation::PutNumber(const std::string& value) {
  const std::string trimmed = TrimCopy(value);
  // Text that cannot be read as a number yields the present number, which the equality test below
  // then accepts without a change.
  const double parsed = DotOrLocaleStrToRealDef(trimmed, GetNumber());
  // The range is tested before rounding so that the result fits 32 bits. 12.6 becomes 13; 3e9
  // becomes 0 and is refused as not valid.
  const std::int32_t n = std::isfinite(parsed) && std::fabs(parsed) < 2.0e9
                             ? static_cast<std::int32_t>(std::lround(parsed))
                             : 0;
  if (n < 1) {
    if (ShowPutDataMessages())
      ShowPieces("KYS_Msg_SubstationnumberisnotavalidsubstationnumberPleasee", trimmed, true, 3);
    return false;
  }
  // This must come before the search of the case, which would find this very substation and report
  // its number as taken.
  if (n == GetNumber()) return true;
  TPowerSystem* ps = GetCase();
  int index = 0;
  if (ps && ps->GetSubstationByNumber(n, index)) {
    if (ShowPutDataMessages())
      ShowPieces("KYS_Msg_Numbercannotbechangedsinceasubstationnumberedalrea", trimmed, false, 2);
    return false;
  }
  // The new number is set before the case is told, because the case's list is kept in number order
  // and has to place the substation by its new number.
  SetNumber(n);
  if (ps) ps->SubstationNumberChanged(this);
  GroupMarkModified(ps);
  return true;
}

bool TSubstation::PutDataText(std::uint16_t t, const std::string& value,
                              const std::string& extraText, int loc) {
  TPowerSystem* ps = GetCase();
  // Ends the writes handled here that succeed: marks the change and reports the entry as taken.
  auto accept = [ps] {
    GroupMarkModified(ps);
    return true;
  };
  const std::string trimmed = TrimCopy(value);
  switch (t) {
    case fSubNum:
      return PutNumber(value);
    case fSubName:
      // A blank name counts as accepted but changes nothing and does not mark the case modified.
      if (trimmed.empty()) return true;
      // Inside a case the rename goes through the case; the name is set directly just for a
      // substation without one.
      if (ps) ps->RenameSubstation(this, trimmed);
      else SetName(trimmed);
      return accept();
    case fSubID:
      // Trimming serves the blank test alone; the ID is stored as entered, outer spaces included.
      if (trimmed.empty()) return true;
      SetSubID(value);
      return accept();
    case fLatitude: case fLongitude: {
      const bool lat = t == fLatitude;
      if (trimmed.empty()) {
        if (lat) latitude_ = KySubstationNoLatitude;
        else longitude_ = KySubstationNoLongitude;
        return accept();
      }
      const double present = lat ? latitude_ : longitude_;
      // Unreadable text keeps the present coordinate and is still accepted. A number out of range
      // makes the position unknown: 95 does so as a latitude but is kept as a longitude.
      const double v = DotOrLocaleStrToRealDef(trimmed, present);
      if (lat) SetLatitude(v);
      else SetLongitude(v);
      return accept();
    }
    case fLatitudeString: case fLongitudeString: {
      const bool lat = t == fLatitudeString;
      if (trimmed.empty()) {
        if (lat) latitude_ = KySubstationNoLatitude;
        else longitude_ = KySubstationNoLongitude;
        return accept();
      }
      double v = 0;
      const bool ok = lat ? ParseLatitudeText(trimmed, false, v) : ParseLongitudeText(trimmed, false, v);
      // Unlike the numeric fields above, text that cannot be parsed is refused and the coordinate
      // stays.
      if (!ok) return false;
      if (lat) SetLatitude(v);
      else SetLongitude(v);
      return accept();
    }
    case fDatum:
      // There is no blank test here: an empty entry clears the datum.
      SetDatum(value);
      return accept();
    default:
      if (NotOffered(t)) return false;
      return TBusGroup::PutDataText(t, value, extraText, loc);
  }
}

}  // namespace ky
