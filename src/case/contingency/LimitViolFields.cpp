// The fields of limit violation records (see LimitViol.h): every violation grid and every
// auxiliary file that lists violations reads the same columns through them.
#include <cmath>
#include <optional>

#include "case/PowerSystem.h"
#include "case/contingency/LimitViol.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

namespace limit_viol_fields {
// These numbers tie the rows of LimitViolClassSpec to the cases of FieldNumber, SGGetFieldText and
// PutDataText. Several are also passed unchanged to buses, branches and other elements through
// OwnField, so they must agree with the field numbers those classes use.
inline constexpr std::uint16_t BusNum = 1;
inline constexpr std::uint16_t BusName = 2;
inline constexpr std::uint16_t BusNomVolt = 5;
inline constexpr std::uint16_t AreaName = 34;
inline constexpr std::uint16_t ZoneName = 37;
inline constexpr std::uint16_t LineCircuit = 118;
inline constexpr std::uint16_t LinePTDF = 149;
inline constexpr std::uint16_t LimViolID = 247;
inline constexpr std::uint16_t LimViolCat = 248;
inline constexpr std::uint16_t LimViolLimit = 249;
inline constexpr std::uint16_t LimViolValue = 250;
// Not a column of its own here: location 1 of OwnerName reads it from the branch or bus.
inline constexpr std::uint16_t OwnerNum = 304;
inline constexpr std::uint16_t OwnerName = 305;
inline constexpr std::uint16_t LimViolPct = 313;
inline constexpr std::uint16_t LimViolLimitCompare = 429;
inline constexpr std::uint16_t LimViolValueCompare = 430;
inline constexpr std::uint16_t LimViolPctCompare = 431;
inline constexpr std::uint16_t LimViolLimitDiff = 432;
inline constexpr std::uint16_t LimViolValueDiff = 433;
inline constexpr std::uint16_t LimViolPctDiff = 434;
inline constexpr std::uint16_t SubName = 454;
inline constexpr std::uint16_t Selected = 505;
inline constexpr std::uint16_t AllLabels = 865;
}  // namespace limit_viol_fields

using V = TKyFieldValueType;
constexpr int LimitViolFieldsN = KyAuthorityNever;

// For these kinds percentages are taken of the base-case value and not of the limit, see
// CompareBases and LimViolPct.
bool IsVoltageKind(std::uint8_t k) { return k == 2 || k == 3 || k == 7 || k == 8; }
// dV/dQ and disconnected kinds.
bool IsSensitivityKind(std::uint8_t k) { return k >= 10 && k <= 15; }
// A subset of the sensitivity kinds: a field that tests IsSensitivityKind is blank for 10 to 15,
// one that tests only this is blank for 14 and 15 and still shows a number for 10 to 13.
bool IsDisconnectedKind(std::uint8_t k) { return k == 14 || k == 15; }

// Null covers three cases: the kind is not a branch kind, there is no element, or the element is
// of another class. Callers take null as "not a branch" and go on to the bus reading.
const TTRLine* Branch(const TLimitViol& v) {
  return lv_kind::IsBranch(v.Kind) ? dynamic_cast<const TTRLine*>(v.Element) : nullptr;
}
// For a bus kind whose element is not itself a bus, the record's ViolBus stands in; it can be null
// too, so callers must check.
const TBus* BusOf(const TLimitViol& v) {
  if (!lv_kind::IsBus(v.Kind)) return nullptr;
  if (const auto* bus = dynamic_cast<const TBus*>(v.Element)) return bus;
  return v.ViolBus;
}
// The bus a location 1 or 2 field reads: the from (1) or to (2) bus of a branch, the bus of
// a bus kind (1 only).
const TBus* BusAt(const TLimitViol& v, int location) {
  // Locations count from 1 here, since 0 means the whole violation in the voltage, area, zone and
  // substation fields. BusNum and BusName count from 0 and therefore pass location + 1.
  if (const TTRLine* b = Branch(v)) return location == 1 ? b->GetFromBus() : location == 2 ? b->GetToBus() : nullptr;
  return location == 1 ? BusOf(v) : nullptr;
}

std::string LimitViolFieldsReal(double value, int width, int decimals) {
  return FormatRealWithDecimals(width < 0 ? 0 : width, decimals < 0 ? 2 : decimals, value);
}

// A null object reads as empty text, so the result of BusAt or BusOf can be passed in unchecked.
std::string OwnField(const TKyObject* object, std::uint16_t fieldType, int location, std::uint8_t width,
                     std::uint8_t decimals) {
  return object ? object->SGGetField(fieldType, location, width, decimals) : std::string();
}

// Empty without a system, a label manager or an object as well as for an object without label;
// LimViolID takes empty as the sign to fall back to its next choice.
std::string LabelOf(const TLimitViol& v, const TKyObject* object) {
  TKyLabelObjectManager* labels = v.System ? v.System->LabelManager() : nullptr;
  return labels && object ? labels->GetLabelText(object, std::nullopt, false) : std::string();
}

// Own and partner bases of the comparison percentages: voltage kinds their base-case
// values, other kinds their limits (0 without partner).
void CompareBases(const TLimitViol& v, double& own, double& partner) {
  // The kind of v alone decides which figure is read from the partner too. Both results are used
  // as divisors, so callers must test them for 0 first. Example: a line with limit 100 whose
  // partner has limit 120 gives own 100 and partner 120.
  const TLimitViol* p = v.ComparePartner;
  if (IsVoltageKind(v.Kind)) {
    own = v.BaseCaseValue;
    partner = p ? p->BaseCaseValue : 0;
  } else {
    own = v.GetLimit();
    partner = p ? p->GetLimit() : 0;
  }
}

// A real read from the text in display units, or the value kept.
double ReadReal(const std::string& text, double keep) {
  // Callers divide whatever comes back by the power unit multiplier for power kinds, so the
  // fallback must be in display units just as the typed number is.
  bool ok = false;
  const double v = DotOrLocaleStrToRealCheck(TrimCopy(text), ok, 0);
  return ok ? v : keep;
}

}  // namespace

TKyObjectClassSpec LimitViolClassSpec() {
  TKyObjectClassSpec spec;
  spec.ClassName = "TLimitViol";
  spec.Parent = &TKyObject::StaticClass();
  // The third argument matches the highest location the readers below handle: 3 for LimViolValue,
  // which has locations 0 to 3. The value type matters as well: columns marked Real get their
  // number from FieldNumber, in SGGetValue and in the text alike, so a new Real column needs a
  // case there.
  spec.Fields = {ElementFieldRow(limit_viol_fields::BusNum, V::Real, 1, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::BusName, V::Text, 1, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::BusNomVolt, V::Text, 2, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::AreaName, V::Text, 2, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::ZoneName, V::Text, 2, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::SubName, V::Text, 2, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::LineCircuit, V::Text, 0, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::LinePTDF, V::Real, 1, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::LimViolID, V::Text, 2, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::LimViolCat, V::Text, 0, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::LimViolLimit, V::Real, 0, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::LimViolValue, V::Real, 3, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::LimViolPct, V::Real, 1, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::OwnerName, V::Text, 1, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::LimViolLimitCompare, V::Real, 0, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::LimViolValueCompare, V::Real, 0, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::LimViolPctCompare, V::Real, 0, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::LimViolLimitDiff, V::Real, 0, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::LimViolValueDiff, V::Real, 0, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::LimViolPctDiff, V::Real, 0, LimitViolFieldsN),
                 ElementFieldRow(limit_viol_fields::AllLabels, V::Text, 0, LimitViolFieldsN)};
  return spec;
}

// No value means a blank cell, which is not the same as 0: SGGetValue reports it as invalid and
// SGGetFieldText as empty text. A record from the compare list leaves its own limit, value and
// percent columns blank and shows its figures in the Compare columns instead.
std::optional<double> TLimitViol::FieldNumber(std::uint16_t fieldType, int location) const {
  const bool compareList = FromCompareList();
  const TLimitViol* partner = ComparePartner;
  switch (fieldType) {
    case limit_viol_fields::BusNum: {
      // A branch gives its from bus at location 0 and its to bus at 1; a bus kind has a number at
      // location 0 only.
      const TBus* bus = Branch(*this) ? BusAt(*this, location + 1) : location == 0 ? BusOf(*this) : nullptr;
      if (!bus) return std::nullopt;
      return bus->GetBusNum();
    }
    case limit_viol_fields::LinePTDF:
      if (!HasPTDF()) return std::nullopt;
      return location == 0 ? PTDF : OTDF;
    case limit_viol_fields::LimViolLimit:
      if (IsSensitivityKind(Kind) || compareList) return std::nullopt;
      return GetLimit();
    case limit_viol_fields::LimViolValue:
      // Location 0 is the violation value, 1 the present value in the case, 2 the base-case value
      // and 3 the change from it: value 105 with base case 98 gives 7.
      switch (location) {
        case 0:
          if (IsDisconnectedKind(Kind) || compareList) return std::nullopt;
          return GetValue();
        case 1:
          if (IsSensitivityKind(Kind)) return std::nullopt;
          return GetPresentValue(TPowerSystem::UseDCApprox());
        case 2:
          if (IsDisconnectedKind(Kind)) return std::nullopt;
          return BaseCaseValue;
        case 3:
          if (compareList) return std::nullopt;
          return GetValue() - BaseCaseValue;
        default: return std::nullopt;
      }
    // Location 0 is the value and location 1 its change from the base case, both as a percentage
    // of the base. With value 110, base case 90 and limit 100 they give 110 and 20. Voltage kinds
    // have a percentage only when the record is a change, taken of the base-case value.
    case limit_viol_fields::LimViolPct: {
      if (compareList || IsSensitivityKind(Kind)) return std::nullopt;
      double base = 0;
      if (IsVoltageKind(Kind)) {
        if (!IsChange()) return std::nullopt;
        base = BaseCaseValue;
      } else {
        base = GetLimit();
      }
      // A zero base would divide by zero, so the cell stays blank.
      if (base == 0) return std::nullopt;
      const double v = location == 0 ? GetValue() : GetValue() - BaseCaseValue;
      return std::fabs(v / base * 100.0);
    }
    case limit_viol_fields::LimViolLimitCompare:
      if (IsSensitivityKind(Kind)) return std::nullopt;
      // In the compare list the record is itself the other side of the comparison; elsewhere the
      // partner supplies the figure, and without one the cell is blank.
      if (compareList) return GetLimit();
      if (!partner) return std::nullopt;
      return partner->GetLimit();
    case limit_viol_fields::LimViolValueCompare:
      if (IsDisconnectedKind(Kind)) return std::nullopt;
      if (compareList) return GetValue();
      if (!partner) return std::nullopt;
      return partner->GetValue();
    case limit_viol_fields::LimViolPctCompare: {
      if (IsSensitivityKind(Kind)) return std::nullopt;
      double c = 0, m = 0;
      // Own base c serves a record of the compare list, partner base m any other. Only the base
      // actually divided by is tested for 0.
      CompareBases(*this, c, m);
      if (compareList) {
        if (c == 0) return std::nullopt;
        return std::fabs(GetValue() / c * 100.0);
      }
      if (!partner || m == 0) return std::nullopt;
      return std::fabs(partner->GetValue() / m * 100.0);
    }
    case limit_viol_fields::LimViolLimitDiff:
      if (compareList || IsSensitivityKind(Kind) || !partner) return std::nullopt;
      return GetLimit() - partner->GetLimit();
    case limit_viol_fields::LimViolValueDiff:
      if (IsDisconnectedKind(Kind) || compareList || !partner) return std::nullopt;
      return GetValue() - partner->GetValue();
    // Own percentage minus the partner's, where a missing side counts as 0. Value 110 of limit 100
    // against a partner at 102 of 120 gives 110 - 85 = 25. A compare-list record has only the
    // other side, hence the minus sign: 95 of 100 gives -95. Without a partner the own percentage
    // stands alone.
    case limit_viol_fields::LimViolPctDiff: {
      if (IsSensitivityKind(Kind)) return std::nullopt;
      double c = 0, m = 0;
      CompareBases(*this, c, m);
      if (c == 0) return std::nullopt;
      if (compareList) return -std::fabs(GetValue()) / c * 100.0;
      if (!partner) return std::fabs(GetValue()) / c * 100.0;
      if (m == 0) return std::nullopt;
      return (std::fabs(GetValue() / c) - std::fabs(partner->GetValue()) / m) * 100.0;
    }
    default: return std::nullopt;
  }
}

long double TLimitViol::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  const TKyFieldDef* def = Class().FindFieldDef(fieldType);
  if (def && def->ValueType == TKyFieldValueType::Real && fieldType != limit_viol_fields::AllLabels) {
    const std::optional<double> v = FieldNumber(fieldType, location);
    // A missing number comes back as 0 with valid false, so a caller that ignores valid can't tell
    // it from a real zero.
    valid = v.has_value();
    return v.value_or(0.0);
  }
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

// The switch serves the text columns and those with a format of their own. Real columns without a
// case fall through to the end, where FieldNumber supplies the number, so the text is blank
// exactly when SGGetValue is invalid.
std::string TLimitViol::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                       std::uint8_t decimals, int reserved) const {
  const TTRLine* branch = Branch(*this);
  const bool interface = lv_kind::IsInterface(Kind);
  switch (fieldType) {
    case limit_viol_fields::BusNum: {
      const std::optional<double> v = FieldNumber(fieldType, location);
      // Printed as a whole number, without the requested width and decimals.
      return v ? std::to_string(static_cast<long long>(*v)) : std::string();
    }
    case limit_viol_fields::BusName:
      if (interface) {
        if (location != 0 || !Element) return {};
        std::string name = Element->whoAmI(1, 0);
        if (const auto* i = dynamic_cast<const TInterface*>(Element)) name = i->GetName();
        // Short names are padded with blanks to 12 characters and longer ones are not cut: a name
        // of 7 characters gets 5 blanks.
        if (name.size() < 12) name.append(12 - name.size(), ' ');
        return name;
      }
      if (const TBus* bus = branch ? BusAt(*this, location + 1) : location == 0 ? BusOf(*this) : nullptr)
        return bus->GetName();
      return {};
    case limit_viol_fields::BusNomVolt:
    case limit_viol_fields::AreaName:
    case limit_viol_fields::SubName:
      // Location 0 describes the violation as a whole; 1 and 2 read the field from the single bus
      // that BusAt finds, and are empty where there is none.
      if (location == 0) {
        if (fieldType == limit_viol_fields::BusNomVolt) return GetNomKVText();
        return fieldType == limit_viol_fields::AreaName ? GetAreaText() : GetSubstationText();
      }
      return OwnField(BusAt(*this, location), fieldType, 0, width, decimals);
    case limit_viol_fields::ZoneName:
      if (location != 0) return OwnField(BusAt(*this, location), fieldType, 0, width, decimals);
      // Both zones are written even when they are equal, as in "North-North". Each side is trimmed
      // so that padding doesn't end up around the dash.
      if (branch)
        return TrimCopy(OwnField(branch->GetFromBus(), fieldType, 0, 0, 0)) + "-" +
               TrimCopy(OwnField(branch->GetToBus(), fieldType, 0, 0, 0));
      return TrimCopy(OwnField(BusOf(*this), fieldType, 0, 0, 0));
    case limit_viol_fields::LineCircuit: return branch ? branch->GetCircuit() : std::string();
    case limit_viol_fields::LimViolID: {
      // The key form, a kind keyword followed by the element key. It is also the one location of
      // this field that PutDataText accepts.
      if (location == 1) {
        const std::string keyword = GetKindKeyword(true);
        if (keyword.empty()) return {};
        return keyword + " " + GetElementKeyText(GetSubDataKeyIdentifier(), false);
      }
      if (location == 2) {
        // A nomogram segment is named after its nomogram's label and its segment number: label
        // "NG" and segment 2 give "NG_2". If the nomogram has no label, the element's own label is
        // tried, and after that the readable text below.
        if (const auto* segment = dynamic_cast<const TNomogramInterface*>(Element))
          if (const TNomogram* nomogram = segment->GetNomogram())
            if (std::string label = LabelOf(*this, nomogram); !label.empty())
              return label + "_" + std::to_string(segment->GetSegmentNumber());
        if (std::string label = LabelOf(*this, Element); !label.empty()) return label;
      }
      return GetReadableElementText(Kind, Element, ViolBus, Direction);
    }
    case limit_viol_fields::LimViolCat: {
      const std::string category = GetCategoryText(Element, Kind);
      return IsChange() ? "Change " + category : category;
    }
    case limit_viol_fields::OwnerName: {
      const std::uint16_t wanted = location == 1 ? limit_viol_fields::OwnerNum : limit_viol_fields::OwnerName;
      if (branch) {
        std::string joined;
        // A branch is read for four owner slots. Blank slots and "0" are left out, so "5", "0",
        // "12" and blank give "5,12".
        for (int k = 0; k < 4; ++k) {
          const std::string owner = TrimCopy(branch->SGGetField(wanted, k, 0, 0));
          if (owner.empty() || owner == "0") continue;
          if (!joined.empty()) joined += ",";
          joined += owner;
        }
        return joined;
      }
      return OwnField(BusOf(*this), wanted, 0, width, decimals);
    }
    case limit_viol_fields::Selected:
      // "NO " carries a blank to be as wide as "YES".
      return Element && Element->GetSelected() ? "YES" : "NO ";
    case limit_viol_fields::AllLabels: return OwnField(Element, fieldType, location, width, decimals);
    default: break;
  }
  const TKyFieldDef* def = Class().FindFieldDef(fieldType);
  if (def && def->ValueType == TKyFieldValueType::Real) {
    const std::optional<double> v = FieldNumber(fieldType, location);
    return v ? LimitViolFieldsReal(*v, width, decimals) : std::string();
  }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// True means that the field was dealt with, not that the record changed: text that can't be read
// also returns true and leaves the factors and the identity as they were. False is returned here
// for a location that can't be written.
bool TLimitViol::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                             int location) {
  bool ok = false;
  switch (fieldType) {
    case limit_viol_fields::LinePTDF: {
      if (location != 0 && location != 1) return false;
      float& target = location == 0 ? PTDF : OTDF;
      float& other = location == 0 ? OTDF : PTDF;
      const double v = DotOrLocaleStrToRealCheck(TrimCopy(value), ok, 0);
      if (!ok) return true;
      // The flag covers both factors, so setting one makes the other visible as well. The other is
      // zeroed first so that no stale number shows: "0.25" at location 0 of a record without
      // factors gives PTDF 0.25 and OTDF 0.
      if (!HasPTDF()) {
        SetFlag(kHasPTDF, true);
        other = 0;
      }
      target = static_cast<float>(v);
      return true;
    }
    case limit_viol_fields::LimViolID: {
      if (location != 1) return false;
      if (!System) return true;
      // The parser works on copies. The record takes them over only after it has succeeded, so a
      // bad identifier can't leave a kind that doesn't fit its element.
      std::uint8_t kind = Kind;
      TKyObject* element = Element;
      TBus* violBus = ViolBus;
      std::int8_t direction = Direction;
      bool change = false;
      const std::string error = ParseIDText(*System, value, kind, element, violBus, direction, change);
      if (!error.empty()) {
        // The message appears only when ShowPutDataErrors is set; otherwise the bad text is passed
        // over silently.
        if (ShowPutDataErrors.load())
          KyShowMessage(GetMsgText("Globals2", "KYS_Msg_Invalidelementdescription") + UTF8ToWide(error), true);
        return true;
      }
      Kind = kind;
      SetFlag(kIsChange, change);
      Direction = direction;
      Element = element;
      ViolBus = violBus;
      return true;
    }
    case limit_viol_fields::LimViolLimit: {
      double v = ReadReal(value, GetLimit());
      // Power limits are typed in display units: with a multiplier of 1000, "250000" is stored as
      // 250. The kind at the time of writing decides this, so an identifier that changes the kind
      // has to be written before the limit and the value.
      if (lv_kind::IsPower(Kind)) v /= static_cast<double>(PowerUnitMultiplier());
      SetLimit(static_cast<float>(v));
      return true;
    }
    case limit_viol_fields::LimViolValue:
      // Locations 0 and 2 can be written. The present value (1) and the change (3) are derived, so
      // text for them is accepted and ignored.
      if (location == 0) {
        double v = ReadReal(value, GetValue());
        if (lv_kind::IsPower(Kind)) v /= static_cast<double>(PowerUnitMultiplier());
        SetValue(static_cast<float>(v));
      } else if (location == 2) {
        const double v = DotOrLocaleStrToRealCheck(TrimCopy(value), ok, 0);
        if (ok) {
          // Set only once the text has been read as a number, so that unreadable text doesn't mark
          // a base-case value as present.
          SetFlag(kHasBaseCaseValue, true);
          BaseCaseValue = static_cast<float>(v);
        }
      }
      return true;
    case limit_viol_fields::Selected:
      // The selection belongs to the element, not to the violation, so every violation of that
      // element changes with it.
      if (Element) Element->SetSelected(TextToBoolean(TrimCopy(value)));
      return true;
    default: return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
}

bool TLimitViol::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                        std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  // Passed on to the element at location 0 whatever column location was clicked; without an
  // element the general handling applies.
  if (fieldType == limit_viol_fields::Selected && Element)
    return Element->Toggle(fieldType, 0, forceOn, forceOff, ask, yesCaption, noCaption, text);
  return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

}  // namespace ky
