// The field protocol of a post-contingency candidate, the file object "KyLPOPFCTGViol": the
// contingency's name and skip flag, the violated element and its category, the original and
// present values, the scaled limit and the violation amount (per unit times the scale), the
// marks and the candidate's row.

#include <cmath>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/lp/LPFieldTypes.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "objects/SubDataLineSource.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Lets generic field code read, write and toggle the values of a post-contingency OPF candidate
// through numeric field ids. StaticClass registers the fields with their types and levels, and
// SGGetFieldText and PutDataText switch on the same ids, so a new field needs an entry in the
// registration and in each switch that is to handle it. Amounts are held per unit and pass through
// the factor given by Shown, multiplied on the way out and divided on the way in. The monitor flag
// is not held by the candidate: it is forwarded to the violated element under the id that fits the
// element's type.
constexpr std::uint16_t kCTGLabel = 204;
constexpr std::uint16_t kCTGSkip = 205;
constexpr std::uint16_t kLimViolID = 247;
constexpr std::uint16_t kLimViolCat = 248;
constexpr std::uint16_t kLimViolValue = 250;
constexpr std::uint16_t kViolSkip = 763;
constexpr std::uint16_t kNewValue = 764;
constexpr std::uint16_t kError = 765;
constexpr std::uint16_t kIncluded = 767;
constexpr std::uint16_t kMarginalCost = 768;
constexpr std::uint16_t kUnenforceable = 965;
constexpr std::uint16_t kScaledLimit = 1029;
constexpr std::uint16_t kOrgValue = 1076;
constexpr std::uint16_t kMustInclude = 1131;
// The element's monitor flag, answered by the element's own field.
constexpr std::uint16_t kLineMonEle = 450;
// This id and the interface one are not registered as fields of the candidate; they only address
// the flag on the element. Callers always use kLineMonEle, whatever the element is.
constexpr std::uint16_t kBusMonEle = 449;
constexpr std::uint16_t kIntMonEle = 451;

// Rows that name no level get KyAuthorityKeyField. EnterAuthorityLevel hands out the same levels
// from its own tests, so the two have to be changed together.
TKyFieldDef Row(std::uint16_t field, TKyFieldValueType type, int level = KyAuthorityKeyField) {
  return ElementFieldRow(field, type, 0, level);
}

// Callers pass the present value in the units of the text, since they convert the result back
// afterwards. The success flag is not passed on; what the parser returns is what gets stored.
double Number(const std::string& text, double present) {
  bool ok = false;
  return DotOrLocaleStrToRealCheck(TrimCopy(text), ok, present);
}

// The candidate's type: it takes its stored sensitivities as SUBDATA blocks.
class TCTGViolClass : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;
  // SubDataVector has to know each class listed here, as it returns null for a block class it has
  // no vector for.
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    return {&TKyOPFCTGViolation::ControlSenseClass(), &TKyOPFCTGViolation::BusSensePClass(),
            &TKyOPFCTGViolation::BusSenseQClass()};
  }
};

}  // namespace

// The function-local static gives one class object for the whole run. SubDataVector recognises the
// block by that object's address, so it must be handed out by reference and not copied.
const TKyObjectClass& TKyOPFCTGViolation::ControlSenseClass() {
  static const TKySubDataBlockClass cls(TKyObjectClassSpec{"TOPFControlSense", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}

const TKyObjectClass& TKyOPFCTGViolation::BusSensePClass() {
  static const TKySubDataBlockClass cls(TKyObjectClassSpec{"TOPFBusSenseP", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}

const TKyObjectClass& TKyOPFCTGViolation::BusSenseQClass() {
  static const TKySubDataBlockClass cls(TKyObjectClassSpec{"TOPFBusSenseQ", &TKyObject::StaticClass(), {}, {}, {}});
  return cls;
}

// Compares addresses, not names. The pointer leads to a member of this candidate, so it is valid
// only while the candidate lives.
std::vector<double>* TKyOPFCTGViolation::SubDataVector(const TKyObjectClass& cls) {
  if (&cls == &ControlSenseClass()) return &ControlSense;
  if (&cls == &BusSensePClass()) return &BusSenseP;
  if (&cls == &BusSenseQClass()) return &BusSenseQ;
  return nullptr;
}

// Picks the id by the run-time type of the element. The result is 0 both for another type and for
// no element at all, since a dynamic_cast of null gives null; callers test for 0 before they use
// Element.
std::uint16_t TKyOPFCTGViolation::ElementMonitorField() const {
  if (dynamic_cast<const TTRLine*>(Element)) return kLineMonEle;
  if (dynamic_cast<const TBus*>(Element)) return kBusMonEle;
  if (dynamic_cast<const TInterface*>(Element)) return kIntMonEle;
  return 0;
}

const TKyObjectClass& TKyOPFCTGViolation::StaticClass() {
  static const TCTGViolClass cls(
      [] {
        using V = TKyFieldValueType;
        TKyObjectClassSpec spec;
        spec.ClassName = "TKyLPOPFCTGViol";
        spec.Parent = &TKyObject::StaticClass();
        spec.Fields = {Row(kCTGLabel, V::Text),       Row(kCTGSkip, V::Boolean, KyAuthorityEditable),
                       Row(kLimViolID, V::Text),      Row(kLimViolCat, V::Text),
                       Row(kLimViolValue, V::Real),   Row(kViolSkip, V::Boolean, KyAuthorityEditable),
                       Row(kNewValue, V::Real),       Row(kError, V::Real, KyAuthorityNever),
                       Row(kIncluded, V::Boolean),    Row(kMarginalCost, V::Real),
                       Row(kUnenforceable, V::Boolean), Row(KyFieldLPRowPos, V::Integer),
                       Row(kScaledLimit, V::Real), Row(kOrgValue, V::Real),
                       Row(kMustInclude, V::Boolean), Row(kLineMonEle, V::Boolean, KyAuthorityEditable)};
        // All three parts are needed: one contingency can violate several elements, and one
        // element can be violated under several contingencies or in more than one category.
        spec.PrimaryKeyFields = {{kCTGLabel, 0}, {kLimViolCat, 0}, {kLimViolID, 0}};
        return spec;
      }(),
      "KyLPOPFCTGViol", u"LP OPF CTG Violation", u"OPF");
  return cls;
}

const TKyObjectClass& TKyOPFCTGViolation::Class() const { return StaticClass(); }

// Falls back to the system base when no positive Scale is set. With a Scale of 100, a value of
// 1.25 per unit is shown as 125.
double TKyOPFCTGViolation::Shown(double perUnit) const { return perUnit * (Scale > 0 ? Scale : GetSBase()); }

std::string TKyOPFCTGViolation::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                               std::uint8_t decimals, int reserved) const {
  const auto real = [&](double v) { return FormatRealWithDecimalsDot(width, decimals, v); };
  switch (fieldType) {
    case kCTGLabel: return ContingencyName;
    case kCTGSkip: return KyBooleanToYesNo(Contingency && Contingency->GetSkip());
    // Empty for a candidate without element, which is how the stream loader keeps one whose
    // element the case does not hold.
    case kLimViolID: return Element ? Element->GetDescription(1, false) : std::string();
    case kLimViolCat: return TLimitViol::GetCategoryText(Element, static_cast<std::uint8_t>(Category));
    case kLimViolValue:
    // Two ids show the same original value, and PutDataText stores it through either.
    case kOrgValue: return real(Shown(OriginalValue));
    case kNewValue: return real(Shown(Value));
    case kError: return real(Shown(KyOPFViolationAmount(*this)));
    case kScaledLimit: return real(Shown(Limit));
    // The price with the sign of the value (+1 for 0).
    case kMarginalCost: return real(MarginalCost * (Value < 0 ? -1.0 : 1.0));
    case kViolSkip: return KyBooleanToYesNo(Skip);
    case kIncluded: return KyBooleanToYesNo(InTableau);
    case kUnenforceable: return KyBooleanToYesNo(Unenforceable);
    case kMustInclude: return KyBooleanToYesNo(MustInclude);
    case KyFieldLPRowPos: return IntToStrWidth(RowNumber, width);
    case kLineMonEle: {
      const std::uint16_t own = ElementMonitorField();
      // Element needs no null test of its own here, because a non-zero id means that one of the
      // casts succeeded.
      return own ? Element->SGGetField(own, 0, width, decimals) : std::string();
    }
    default: break;
  }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TKyOPFCTGViolation::PutDataText(std::uint16_t fieldType, const std::string& value,
                                     const std::string& extraText, int location) {
  // Shown(1.0) is the bare factor, so reading back uses the same one as display: with a factor of
  // 100, the text "130" is stored as 1.3.
  const double scale = Shown(1.0);
  switch (fieldType) {
    case kCTGLabel: ContingencyName = TrimCopy(value); return true;
    case kCTGSkip:
      // The flag belongs to the contingency, so the change is seen by every candidate linked to
      // the same one. Without a contingency the text is accepted and nothing is stored.
      if (Contingency) Contingency->SetSkip(TextToBoolean(TrimCopy(value)));
      return true;
    case kLimViolValue:
    case kOrgValue: OriginalValue = Number(value, OriginalValue * scale) / scale; return true;
    case kNewValue: Value = Number(value, Value * scale) / scale; return true;
    case kScaledLimit: Limit = Number(value, Limit * scale) / scale; return true;
    case kViolSkip: Skip = TextToBoolean(TrimCopy(value)); return true;
    case kIncluded: InTableau = TextToBoolean(TrimCopy(value)); return true;
    case kMarginalCost: {
      const double sign = Value < 0 ? -1.0 : 1.0;
      // The sign is 1 or -1, so multiplying by it again takes it off: with a negative Value and a
      // price of 12 the field shows -12, and entering -15 stores 15. The result depends on Value
      // at this moment, so where both are read, Value has to be set before the price.
      MarginalCost = Number(value, MarginalCost * sign) * sign;
      return true;
    }
    case kUnenforceable: Unenforceable = TextToBoolean(TrimCopy(value)); return true;
    case kMustInclude: MustInclude = TextToBoolean(TrimCopy(value)); return true;
    // The number is parsed as a real and the cast drops its fraction, so "7.9" gives row 7.
    case KyFieldLPRowPos: RowNumber = static_cast<int>(Number(value, RowNumber)); return true;
    case kLineMonEle: {
      const std::uint16_t own = ElementMonitorField();
      return own && Element->PutData(own, value, extraText, 0);
    }
    default: break;
  }
  // The element's text, the category and the violation amount have no case above, so they end up
  // here too.
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

int TKyOPFCTGViolation::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (!StaticClass().FindFieldDef(fieldType)) return TKyObject::EnterAuthorityLevel(fieldType, location);
  // The amount over the limit follows from the value and the limit: shown, written to files,
  // never entered. The limit is the candidate's own (its contingency's results may no longer
  // hold the violation it was found with): a file gives it back as it does the values.
  if (fieldType == kError) return KyAuthorityNever;
  return fieldType == kCTGSkip || fieldType == kViolSkip || fieldType == kLineMonEle ? KyAuthorityEditable
                                                                                   : KyAuthorityKeyField;
}

// Flips a flag by reading its shown text and writing the new one through PutDataText, so the
// change reaches the contingency or the element by the same path as entered text.
bool TKyOPFCTGViolation::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                                std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType != kCTGSkip && fieldType != kViolSkip && fieldType != kLineMonEle)
    return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  ask = false;
  yesCaption = u"&Yes";
  noCaption = u"&No";
  // Tested before the query below, so that asking about an element without a monitor flag is
  // answered with false as well.
  if (fieldType == kLineMonEle && !ElementMonitorField()) return false;
  // Both forces only ask whether the field toggles: nothing is written, the element's flag
  // and the case's modified mark included.
  if (KyToggleIsQuery(forceOn, forceOff)) return true;
  const bool now = TextToBoolean(TrimCopy(SGGetFieldText(fieldType, 0, 0, 0, 0)));
  return PutDataText(fieldType, KyBooleanToYesNo(KyToggledBoolean(now, forceOn, forceOff)), std::string(), 0);
}

}  // namespace ky
