// The field protocol of LP variables and their cost segments, and the variable's SUBDATA
// block "LPVariableCostSegment": one line per segment of cost, minimum, maximum (each 8
// wide with 4 decimals) and YES/NO for artificial.
#include <cmath>

#include "analysis/opf/lp/LPFieldTypes.h"
#include "analysis/opf/lp/LPSolutionTrace.h"
#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariables.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"

namespace ky {

namespace {

// Turns the state of a variable or cost segment into numbers and display text by field number, and
// stores edited text back into it. Each type has a field table built once in StaticClass;
// SGGetValue gives the number behind a field, and SGGetFieldText adds words such as "At Max" or
// "Infinity" before it formats. A variable's values are shown in display units and converted back
// on entry, while the SUBDATA block carries segments in LP units. Reading that block replaces the
// segment list and then derives the lower-side flags from the whole list. Trace columns take their
// values from the owning list's trace, but their headers from a callback set once for the process.
constexpr const char* kLPVariableFieldsLogSection = "LPBasic";
constexpr const char* kVariableTypeName = "LPVariable";
constexpr const char* kSegmentTypeName = "LPVariableCostSegment";

// The separator is a dot whatever the locale, which keeps the text apart from the delimiter when
// that is a comma.
std::string Number(std::uint8_t width, std::uint8_t decimals, double value) {
  return FormatRealWithDecimalsDot(width, decimals, value);
}

// A segment's number in its block: 8 wide with 4 decimals, or every digit it needs when 4
// decimals would not read back as the same value (a file gives back the LP it was written of).
std::string SegmentNumber(double value) {
  // The short form is tried first and kept only if it parses back to exactly the same double. 12.5
  // gives 12.5000 and stays; 0.12345 loses its last digit at 4 decimals, so the round-trip form is
  // written instead.
  const std::string text = Number(8, 4, value);
  bool ok = false;
  // The parse has to stand left of the && because it sets ok, which is read after it. Without the
  // ok test, text that fails to parse would pass for a value of 0, the fallback given here.
  if (DotOrLocaleStrToRealCheck(TrimCopy(text), ok, 0) == value && ok) return text;
  return FormatRealRoundTripInWidth(value, 8);
}

// The level defaults to that of a key field, so the field tables below name a level only where it
// differs.
TKyFieldDef Real(std::uint16_t field, int level = KyAuthorityKeyField) {
  return ElementFieldRow(field, TKyFieldValueType::Real, 0, level);
}
TKyFieldDef Text(std::uint16_t field, int level = KyAuthorityKeyField) {
  return ElementFieldRow(field, TKyFieldValueType::Text, 0, level);
}

// The variable's type: its cost segments are its one SUBDATA block.
TLPTraceHeaderSource traceHeaderSource = nullptr;

// The variable's type: its cost segments are its one SUBDATA block; its trace value columns
// are headed by the steps of the trace they show.
class TLPVariableClass : public TNamedObjectClass {
 public:
  using TNamedObjectClass::TNamedObjectClass;
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    return {&TLPVariableCostSegment::StaticClass()};
  }
  // The base header is asked for at location 0 because LPTraceValueHeader appends the location
  // itself. The source is called anew for each header, so the header follows whatever trace the
  // model shows at that moment.
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override {
    if (fieldType != KyFieldLPTraceValue) return TNamedObjectClass::SGGetColHeader(fieldType, location, model);
    return LPTraceValueHeader(TNamedObjectClass::SGGetColHeader(fieldType, 0, model), location,
                              traceHeaderSource ? traceHeaderSource(model) : nullptr);
  }
};

}  // namespace

// For location 3 and a step named S with leaving index 5 and entering index 7, the result is the
// header followed directly by "3 S 5 7". With no leaving index it ends in "3 S 7".
std::u16string LPTraceValueHeader(const std::u16string& header, int location, const TLPSolutionTraceList* trace) {
  std::string text = std::to_string(location);
  // A null trace and a location without a recorded step both end up here as a null step, which
  // leaves the number alone after the header.
  if (const TLPSolutionTraceObject* step = trace ? trace->Get(location) : nullptr) {
    text += ' ' + step->Name();
    // The leaving index is looked at only inside this test, so a step without an entering index
    // shows just its name.
    if (step->Entering() > 0) {
      if (step->Leaving() > 0) text += ' ' + std::to_string(step->Leaving());
      text += ' ' + std::to_string(step->Entering());
    }
  }
  return header + UTF8ToWide(text);
}

// One pointer serves all variables: the last call wins, and null brings back headers with the
// number only.
void SetLPTraceHeaderSource(TLPTraceHeaderSource source) { traceHeaderSource = source; }

// ---------------------------------------------------------------------------------------
// Cost segments

const TKyObjectClass& TLPVariableCostSegment::StaticClass() {
  // Built on the first call and kept for the life of the program. The SUBDATA methods recognise
  // this class by comparing addresses, so there must be just this one object.
  static const TNamedObjectClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TLPVariableCostSegment";
        spec.Parent = &TKyObject::StaticClass();
        spec.Fields = {Real(KyFieldOPFCNCUp, KyAuthorityEditable),
                       Real(KyFieldOPFCNMIN, KyAuthorityEditable),
                       Real(KyFieldOPFCNMAX, KyAuthorityEditable),
                       Text(KyFieldOPFCNArtificial, KyAuthorityNever)};
        return spec;
      }(),
      kSegmentTypeName, u"LP Variable Cost Segment", u"OPF");
  return cls;
}

const TKyObjectClass& TLPVariableCostSegment::Class() const { return StaticClass(); }

// The limits come back in LP units, without the owner's offset and scale that SGGetFieldText
// applies. The artificial flag has no number here and goes to the base class.
long double TLPVariableCostSegment::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                               bool& valid) const {
  valid = true;
  switch (fieldType) {
    case KyFieldOPFCNCUp: return cost_;
    case KyFieldOPFCNMIN: return minimum_;
    case KyFieldOPFCNMAX: return maximum_;
    default: break;
  }
  valid = false;
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

// These levels repeat those of the field table in StaticClass; a change to one has to be made in
// the other.
int TLPVariableCostSegment::EnterAuthorityLevel(std::uint16_t fieldType, int /*location*/) const {
  if (fieldType == KyFieldOPFCNCUp || fieldType == KyFieldOPFCNMIN || fieldType == KyFieldOPFCNMAX)
    return KyAuthorityEditable;
  return KyAuthorityNever;
}

std::string TLPVariableCostSegment::SGGetFieldText(std::uint16_t fieldType, int location,
                                                   std::uint8_t width, std::uint8_t decimals,
                                                   int reserved) const {
  // A segment without an owner has no offset or scale to apply and shows its limits as stored.
  auto shown = [this](double x) { return owner_ ? owner_->DisplayValue(x) : x; };
  switch (fieldType) {
    case KyFieldOPFCNCUp: return Number(width, decimals, cost_);
    case KyFieldOPFCNMIN:
      // Infinity is recognised within half a percent, so a limit that has drifted a little still
      // shows as a word: -9.96e9 divided by 1e10 plus 1 is 0.004, which passes. The stored value
      // is tested, before offset and scale could move it away from 1e10.
      if (std::abs(minimum_ / KyLPInfinity + 1) <= 0.005) return "-Infinity";
      if (std::abs(minimum_ / KyLPInfinity - 1) <= 0.005) return "Infinity";
      return Number(width, decimals, shown(minimum_));
    case KyFieldOPFCNMAX:
      if (std::abs(maximum_ / KyLPInfinity - 1) <= 0.005) return "Infinity";
      return Number(width, decimals, shown(maximum_));
    case KyFieldOPFCNArtificial: return KyBooleanToYesNo(artificial_);
    default: break;
  }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TLPVariableCostSegment::PutDataText(std::uint16_t fieldType, const std::string& value,
                                         const std::string& extraText, int location) {
  // The switch only picks the member to write; other fields leave for the base class before any
  // text is parsed.
  double* target = nullptr;
  switch (fieldType) {
    case KyFieldOPFCNCUp: target = &cost_; break;
    case KyFieldOPFCNMIN: target = &minimum_; break;
    case KyFieldOPFCNMAX: target = &maximum_; break;
    default: return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
  bool ok = false;
  *target = DotOrLocaleStrToRealCheck(TrimCopy(value), ok, *target);
  // True means the field is handled here, not that the text converted: the member's present value
  // is the fallback of the parse.
  return true;
}

// ---------------------------------------------------------------------------------------
// Variables

const TKyObjectClass& TLPVariable::StaticClass() {
  // Fields whose text can be a word, such as "At Max", "-Infinity" or YES, are declared Text even
  // where SGGetValue also has a number for them.
  static const TLPVariableClass cls(
      [] {
        TKyObjectClassSpec spec;
        spec.ClassName = "TLPVariable";
        spec.Parent = &TKyObject::StaticClass();
        spec.Fields = {
            Real(KyFieldOPFCNValue),         Real(KyFieldOPFCNAcculValue),
            Real(KyFieldOPFCNAin),           Real(KyFieldOPFCNBasicVar),
            Real(KyFieldOPFCNNonBasicVar),   Real(KyFieldOPFCNDualS),
            Text(KyFieldOPFCNCUp),           Text(KyFieldOPFCNEligible, KyAuthorityEditable),
            Text(KyFieldOPFCNID),            Text(KyFieldOPFCNUpRange),
            Text(KyFieldOPFCNDownRange),     Text(KyFieldOPFCNMIN),
            Text(KyFieldOPFCNMAX),           Real(KyFieldOPFCNBreakPoint),
            Real(KyFieldOPFCNMaxBreakPoint), Text(KyFieldOPFCNCDown),
            Text(KyFieldOPFCNAtBreakPoint),  Real(KyFieldOPFCNReducedCostUp),
            Real(KyFieldOPFCNReducedCostDown), Real(KyFieldOPFCNValueDelta),
            Real(KyFieldLPTraceValue),       Real(KyFieldOPFCNBaseOffsetValue),
            Real(KyFieldLPNumberOfTimesInBasis), Text(KyFieldLPVarIsSlave),
            Real(KyFieldLPVarSlaveCount)};
        // Entry 20, counted from 0, is KyFieldLPTraceValue, whose location is the number of a
        // trace step. A field inserted before it shifts the position, and this index must move
        // along.
        spec.Fields[20].AllowsAnyLocation = true;
        spec.PrimaryKeyFields = {{KyFieldOPFCNID, 0}, {KyFieldOPFCNBasicVar, 0},
                                 {KyFieldOPFCNNonBasicVar, 0}};
        return spec;
      }(),
      kVariableTypeName, u"LP Variable", u"OPF");
  return cls;
}

const TKyObjectClass& TLPVariable::Class() const { return StaticClass(); }

// Holds for every field, including those PutDataText has no case for, such as the costs and limits
// that come from the segments.
bool TLPVariable::PassesOverRefusedFileValue(std::uint16_t, int, std::string_view) const { return true; }

long double TLPVariable::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                    bool& valid) const {
  valid = true;
  const double scale = DisplayScale();
  switch (fieldType) {
    case KyFieldOPFCNValue: return DisplayValue(value_);
    case KyFieldOPFCNAcculValue: return DisplayValue(startValue_);
    case KyFieldOPFCNAin: return rowCoefficient_;
    case KyFieldOPFCNBasicVar: return basisPosition_;
    case KyFieldOPFCNNonBasicVar: return nonBasicPosition_;
    case KyFieldOPFCNDualS: return dualSense_;
    case KyFieldOPFCNCUp: return CostUp();
    case KyFieldOPFCNCDown: return CostDown();
    // Ranges and the value delta are differences, so they take the scale but not the offset, which
    // cancels out. With scale 100 and offset 0.5, a value of 1.2 and a start value of 1.0 show as
    // 170 and 150, and the delta as 20.
    case KyFieldOPFCNUpRange: return scale * roomUp_;
    case KyFieldOPFCNDownRange: return scale * roomDown_;
    case KyFieldOPFCNMIN: return DisplayValue(RealMinimum(true));
    case KyFieldOPFCNMAX: return DisplayValue(RealMaximum(true));
    case KyFieldOPFCNBreakPoint: return breakPoint_;
    case KyFieldOPFCNMaxBreakPoint: return SegmentCount();
    case KyFieldOPFCNReducedCostUp: return reducedCostUp_;
    case KyFieldOPFCNReducedCostDown: return reducedCostDown_;
    case KyFieldOPFCNValueDelta: return scale * (value_ - startValue_);
    case KyFieldOPFCNBaseOffsetValue: return offset_;
    case KyFieldLPNumberOfTimesInBasis: return timesInBasis_;
    case KyFieldLPVarSlaveCount: return SlaveCount();
    // The trace is looked up by step and by this variable's index. Without an owner or a recorded
    // value the field is invalid, which SGGetFieldText turns into empty text rather than a 0.
    case KyFieldLPTraceValue: {
      double value = 0;
      if (owner_ && owner_->Trace().TraceValueAt(location, index_, value)) return value;
      valid = false;
      return 0;
    }
    default: break;
  }
  valid = false;
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

std::string TLPVariable::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                        std::uint8_t decimals, int reserved) const {
  const double scale = DisplayScale();
  switch (fieldType) {
    case KyFieldOPFCNCUp: {
      // The limit is tested before the cost, since a variable at its maximum has no upward move
      // for a slope to describe.
      if (AtMax(true)) return "At Max";
      const double c = CostUp();
      return c > 9e9 ? "Infinity" : Number(width, decimals, c);
    }
    case KyFieldOPFCNCDown: {
      if (AtMin(true)) return "At Min";
      const double c = CostDown();
      return c < -9e9 ? "-Infinity" : Number(width, decimals, c);
    }
    case KyFieldOPFCNUpRange:
      if (AtMax(true)) return "At Max";
      // The scaled range is compared, so the cut-off is in display units: with scale 100 a room of
      // 1e8 becomes 1e10 and shows as Infinity. The downward range is tested against -9e9 in the
      // same way.
      return scale * roomUp_ > 9e9 ? "Infinity" : Number(width, decimals, scale * roomUp_);
    case KyFieldOPFCNDownRange:
      if (AtMin(true)) return "At Min";
      return scale * roomDown_ < -9e9 ? "-Infinity" : Number(width, decimals, scale * roomDown_);
    case KyFieldOPFCNMIN: {
      const double m = RealMinimum(true);
      // Compared before DisplayValue, because offset and scale would turn the marker -1e10 into an
      // ordinary-looking number.
      return m == -KyLPInfinity ? "-Infinity" : Number(width, decimals, DisplayValue(m));
    }
    case KyFieldOPFCNMAX: {
      const double m = RealMaximum(true);
      return m == KyLPInfinity ? "Infinity" : Number(width, decimals, DisplayValue(m));
    }
    case KyFieldOPFCNEligible: return KyBooleanToYesNo(eligible_);
    case KyFieldOPFCNAtBreakPoint: return KyBooleanToYesNo(atBreakPoint_);
    case KyFieldOPFCNID: return GetName();
    case KyFieldLPVarIsSlave: return KyBooleanToYesNo(IsSlave());
    case KyFieldOPFCNBasicVar:
    case KyFieldOPFCNNonBasicVar:
    case KyFieldOPFCNBreakPoint:
    case KyFieldOPFCNMaxBreakPoint:
    case KyFieldLPNumberOfTimesInBasis:
    case KyFieldLPVarSlaveCount: {
      // The flag needs no check, as each field listed above has its own case in SGGetValue. The
      // cast gives counts and positions without decimals.
      bool valid = false;
      return IntToStrWidth(static_cast<std::int32_t>(SGGetValue(fieldType, location, 0, valid)), width);
    }
    case KyFieldLPTraceValue: {
      bool valid = false;
      const long double v = SGGetValue(fieldType, location, 0, valid);
      return valid ? Number(width, decimals, static_cast<double>(v)) : std::string();
    }
    // Fields with a number but no special wording, such as the value or the dual sense, are
    // formatted here; the base class gets only what SGGetValue does not know.
    default: {
      bool valid = false;
      const long double v = SGGetValue(fieldType, location, 0, valid);
      if (valid) return Number(width, decimals, static_cast<double>(v));
      break;
    }
  }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

std::string TLPVariable::SGGetFieldExtendedText(std::uint16_t fieldType, int location,
                                                std::uint8_t width, std::uint8_t decimals,
                                                int reserved) const {
  if (fieldType == KyFieldOPFCNReducedCostUp && AtMax(true)) return "Variable is at its maximum limit";
  if (fieldType == KyFieldOPFCNReducedCostDown && AtMin(true)) return "Variable is at its minimum limit";
  return TKyObject::SGGetFieldExtendedText(fieldType, location, width, decimals, reserved);
}

bool TLPVariable::PutDataText(std::uint16_t fieldType, const std::string& value,
                              const std::string& extraText, int location) {
  const std::string text = TrimCopy(value);
  // The current content is the fallback for text that does not convert, and ok is dropped, so the
  // cases below return true either way. Integer fields cut off decimals: 3.7 is stored as 3.
  auto number = [&text](double current) {
    bool ok = false;
    return DotOrLocaleStrToRealCheck(text, ok, current);
  };
  switch (fieldType) {
    // The stored value passes through FromDisplay even when the text does not convert.
    case KyFieldOPFCNValue: SetValue(FromDisplay(number(value_))); return true;
    case KyFieldOPFCNAcculValue:
      startValue_ = static_cast<float>(FromDisplay(number(startValue_)));
      return true;
    case KyFieldOPFCNAin: rowCoefficient_ = static_cast<float>(number(rowCoefficient_)); return true;
    case KyFieldOPFCNBasicVar: basisPosition_ = static_cast<int>(number(basisPosition_)); return true;
    case KyFieldOPFCNNonBasicVar:
      nonBasicPosition_ = static_cast<int>(number(nonBasicPosition_));
      return true;
    case KyFieldOPFCNDualS: dualSense_ = number(dualSense_); return true;
    case KyFieldOPFCNEligible: eligible_ = TextToBoolean(text); return true;
    case KyFieldOPFCNBreakPoint: SetBreakPoint(static_cast<int>(number(breakPoint_))); return true;
    case KyFieldOPFCNAtBreakPoint: atBreakPoint_ = TextToBoolean(text); return true;
    case KyFieldOPFCNReducedCostUp: reducedCostUp_ = number(reducedCostUp_); return true;
    case KyFieldOPFCNReducedCostDown: reducedCostDown_ = number(reducedCostDown_); return true;
    case KyFieldOPFCNBaseOffsetValue: offset_ = static_cast<float>(number(offset_)); return true;
    default: break;
  }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

int TLPVariable::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // Fields outside the table keep the base class's level; of those in it, only the eligible flag
  // can be edited.
  if (!StaticClass().FindFieldDef(fieldType)) return TKyObject::EnterAuthorityLevel(fieldType, location);
  return fieldType == KyFieldOPFCNEligible ? KyAuthorityEditable : KyAuthorityKeyField;
}

bool TLPVariable::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                         bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                         const std::string& text) {
  if (fieldType != KyFieldOPFCNEligible)
    return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  // The flag changes within this call, so the caller is told not to ask first. The text argument
  // plays no part for this field.
  ask = false;
  yesCaption = u"YES";
  noCaption = u"NO";
  eligible_ = KyToggledBoolean(eligible_, forceOn, forceOff);
  return true;
}

bool TLPVariable::IsFieldAtLimit(std::uint16_t fieldType, int location) const {
  // The same strict tests decide the words "At Max" and "At Min" in SGGetFieldText, so the mark
  // and the text of a cost field agree.
  if (fieldType == KyFieldOPFCNCUp || fieldType == KyFieldOPFCNMAX) return AtMax(true);
  if (fieldType == KyFieldOPFCNMIN || fieldType == KyFieldOPFCNCDown) return AtMin(true);
  return TKyObject::IsFieldAtLimit(fieldType, location);
}

bool TLPVariable::AcceptsSubData(const TKyObjectClass& cls) const {
  return &cls != &TLPVariableCostSegment::StaticClass();
}

std::vector<std::string> TLPVariable::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                                   int indent) const {
  std::vector<std::string> lines;
  // Another class yields no lines at all, not even the tags, whereas a variable without segments
  // yields an empty block.
  if (&cls != &TLPVariableCostSegment::StaticClass()) return lines;
  // A negative indent counts as 0; converted to size_t unchanged, it would ask for an enormous
  // string.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  lines.push_back(pad + "<SUBDATA " + kSegmentTypeName + ">");
  for (const auto& s : segments_) {
    // Costs and limits go out in LP units and infinite limits as plain numbers, so ReadSubData can
    // take them back without offset or scale. The lower-side flag is not written, as it follows
    // from the order of the segments.
    lines.push_back(pad + "  " + SegmentNumber(s->Cost()) + delimiter + SegmentNumber(s->Minimum()) +
                    delimiter + SegmentNumber(s->Maximum()) + delimiter +
                    KyBooleanToYesNo(s->Artificial()));
  }
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

bool TLPVariable::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                              char delimiter, IKyLogSink* log) {
  if (&cls != &TLPVariableCostSegment::StaticClass()) return false;
  // The old segments go before the first line is read, so a source that ends early leaves the
  // variable with just the lines read up to then.
  ClearSegments();
  const std::string description = GetName();
  std::string raw;
  bool closed = false;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) {
      closed = true;
      break;
    }
    const auto values = KyParseDelimitedValues(cls, line, delimiter);
    // A failed parse gives no list, hence the test before size(). Values after the fourth are
    // ignored.
    if (!values || values->size() < 4) {
      LogSubDataLineWarning(log, kLPVariableFieldsLogSection, "KYS_Log_WarningInLPVariablesubdatathelinedoesnothaveenough",
                            description, kVariableTypeName, line);
      continue;
    }
    double cost = 0;
    double minimum = 0;
    double maximum = 0;
    // A segment is added only when all three numbers convert, so one bad number drops the whole
    // line and reading goes on with the next.
    if (!StringClass::TryValToDouble(TrimCopy((*values)[0]), cost) ||
        !StringClass::TryValToDouble(TrimCopy((*values)[1]), minimum) ||
        !StringClass::TryValToDouble(TrimCopy((*values)[2]), maximum)) {
      LogSubDataLineWarning(log, kLPVariableFieldsLogSection, "KYS_Log_WarningInLPVariablesubdatathelinehasaninvalidsynta",
                            description, kVariableTypeName, line);
      continue;
    }
    // The lower-side flag starts as false because one line cannot tell: whether an artificial
    // segment lies below the real range depends on the lines after it.
    AddSegment(TextToBoolean(TrimCopy((*values)[3])), false, cost, minimum, maximum);
  }
  // Has to follow the loop, when all segments are known. For lines marked YES, NO, YES the first
  // becomes a lower-side segment and the last does not. It also runs when the end tag never came.
  DeriveLowerSideFlags();
  return closed;
}

}  // namespace ky
