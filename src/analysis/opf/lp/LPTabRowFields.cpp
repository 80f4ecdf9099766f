// The field protocol of tableau rows and their coefficient block "LPBasisMatrix": one line
// per non-zero coefficient of the variable number and the value (8 wide, 6 decimals).
#include <cmath>

#include "analysis/opf/lp/LPFieldTypes.h"
#include "analysis/opf/lp/LPTabRow.h"
#include "analysis/opf/lp/LPTableau.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"

namespace ky {

namespace {

constexpr const char* kLPTabRowFieldsLogSection = "LPBasic";
constexpr const char* kBlockName = "LPBasisMatrix";

// Every row field gets the same key-field authority here; EnterAuthorityLevel decides separately
// which one can be edited. AnyLocation is set for fields whose location carries a number, such as
// a variable or row index.
TKyFieldDef LPTabRowFieldsRow(std::uint16_t field, TKyFieldValueType type, bool anyLocation = false) {
  TKyFieldDef d = ElementFieldRow(field, type, 0, KyAuthorityKeyField);
  d.AllowsAnyLocation = anyLocation;
  return d;
}

}  // namespace

// The function-local static gives one object for the whole run. WriteSubData and ReadSubData
// recognise the block by comparing its address, so a copy of the class object would not match.
const TKyObjectClass& TOPFCNAin::StaticClass() {
  static const TNamedObjectClass cls(TKyObjectClassSpec{"TOPFCNAin", nullptr, {}, {}, {}},
                                     kBlockName, u"LP Basis Matrix", u"OPF");
  return cls;
}

// The specification is built once, on the first call, and later calls return the same object.
const TKyObjectClass& TLPTabRow::StaticClass() {
  static const TNamedObjectClass cls(
      [] {
        using V = TKyFieldValueType;
        TKyObjectClassSpec spec;
        spec.ClassName = "TLPTabRow";
        spec.Parent = &TKyObject::StaticClass();
        spec.Fields = {LPTabRowFieldsRow(KyFieldOPFCNValue, V::Real),
                       LPTabRowFieldsRow(KyFieldOPFCNAin, V::Real, true),
                       LPTabRowFieldsRow(KyFieldOPFCNBasicVar, V::Integer),
                       LPTabRowFieldsRow(KyFieldOPFCNCUp, V::Text),
                       LPTabRowFieldsRow(KyFieldOPFCNLambda, V::Real, true),
                       LPTabRowFieldsRow(KyFieldOPFCNID, V::Text),
                       LPTabRowFieldsRow(KyFieldOPFCNSlackVarPos, V::Integer),
                       LPTabRowFieldsRow(KyFieldLPBasisMatrix, V::Real, true),
                       LPTabRowFieldsRow(KyFieldLPBasisMatrixInverse, V::Real, true),
                       LPTabRowFieldsRow(KyFieldLPLambdaColumn, V::Real, true),
                       LPTabRowFieldsRow(KyFieldLPBasicVarID, V::Text),
                       LPTabRowFieldsRow(KyFieldLPBasicVarDelta, V::Real),
                       LPTabRowFieldsRow(KyFieldLPBasicVarCDeltaProduct, V::Real),
                       LPTabRowFieldsRow(KyFieldLPRowPos, V::Integer),
                       LPTabRowFieldsRow(KyFieldLPSlackVarValue, V::Real),
                       LPTabRowFieldsRow(KyFieldLPBasisMatrixInverseCProduct, V::Real, true)};
        // Rows are identified by their row number at location 0, so that number has to be unique
        // among the rows.
        spec.PrimaryKeyFields = {{KyFieldLPRowPos, 0}};
        return spec;
      }(),
      "LPTabRow", u"LP Tableau Row", u"OPF");
  return cls;
}

const TKyObjectClass& TLPTabRow::Class() const { return StaticClass(); }

// Cases that find a value return at once with Valid true. Those that lack a tableau, vector, slack
// or legal index break out to the end, which reports 0 with Valid false.
long double TLPTabRow::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                  bool& valid) const {
  valid = true;
  const TLPVariable* basic = BasicVariableObject();
  switch (fieldType) {
    case KyFieldOPFCNValue: return rhs_;
    case KyFieldOPFCNBasicVar: return basicVariable_;
    case KyFieldOPFCNSlackVarPos: return slackIndex_;
    case KyFieldLPRowPos: return rowNumber_;
    // Location 1 gives the signed marginal cost, any other its magnitude: -12.5 reads as -12.5 at
    // location 1 and as 12.5 at location 0.
    case KyFieldOPFCNLambda: return location == 1 ? marginalCost_ : std::abs(marginalCost_);
    case KyFieldOPFCNAin:
    // Location is the variable number. The second field scales the coefficient by the marginal
    // cost, so 0.4 at a cost of 25 gives 10. A column without an element is invalid, not zero.
    case KyFieldLPLambdaColumn: {
      bool missing = false;
      const double c = Coefficient(location, missing);
      valid = !missing;
      return fieldType == KyFieldOPFCNAin ? c : c * marginalCost_;
    }
    // Location is the row whose basic variable picks the column. Unlike the coefficient field
    // above, an absent entry reads as a valid 0.
    case KyFieldLPBasisMatrix: return BasisEntry(location);
    case KyFieldLPBasisMatrixInverse:
    case KyFieldLPBasisMatrixInverseCProduct: {
      // Location is checked against the row count before the inverse is asked for the entry.
      if (!tableau_ || location < 1 || location > tableau_->RowCount()) break;
      const double inv = tableau_->BasisInverseEntry(rowNumber_, location);
      if (fieldType == KyFieldLPBasisMatrixInverse) return inv;
      // The inverse entry is weighted with the current cost of this row's basic variable; a row
      // without one gives a valid 0.
      return basic ? inv * basic->CurrentCost() : 0.0;
    }
    case KyFieldLPBasicVarDelta:
    case KyFieldLPBasicVarCDeltaProduct: {
      const TKyDVector* s = tableau_ ? tableau_->SensitivityVector() : nullptr;
      // The sensitivity vector is indexed by row number from 1, so an unnumbered row (0) or a
      // vector shorter than the tableau yields no value.
      if (!s || rowNumber_ < 1 || rowNumber_ > s->Count()) break;
      const double d = s->Get(rowNumber_);
      if (fieldType == KyFieldLPBasicVarDelta) return d;
      // This product uses CostUp, while the inverse product above uses CurrentCost; the two are
      // not interchangeable.
      return basic ? d * basic->CostUp() : 0.0;
    }
    case KyFieldLPSlackVarValue: {
      const TLPVariable* slack = tableau_ ? tableau_->Variable(slackIndex_) : nullptr;
      if (!slack) break;
      return slack->Value();
    }
    default: return TKyObject::SGGetValue(fieldType, location, mode, valid);
  }
  valid = false;
  return 0;
}

std::string TLPTabRow::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                      std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case KyFieldOPFCNID: return GetName();
    case KyFieldLPBasicVarID: {
      const TLPVariable* basic = BasicVariableObject();
      return basic ? basic->GetName() : std::string();
    }
    case KyFieldOPFCNCUp: {
      const TLPVariable* basic = BasicVariableObject();
      // The text comes from the basic variable's own field, so it follows that class's formatting.
      return basic ? basic->SGGetField(KyFieldOPFCNCUp, 0, width, decimals) : std::string();
    }
    case KyFieldOPFCNBasicVar:
    case KyFieldOPFCNSlackVarPos:
    case KyFieldLPRowPos: {
      bool valid = false;
      // Valid can be ignored, because these three fields are plain members that SGGetValue always
      // reports as valid.
      return IntToStrWidth(static_cast<std::int32_t>(SGGetValue(fieldType, location, 0, valid)), width);
    }
    default: {
      if (!StaticClass().FindFieldDef(fieldType)) break;
      bool valid = false;
      const long double v = SGGetValue(fieldType, location, 0, valid);
      // An invalid value becomes empty text, which keeps a missing coefficient distinct from a
      // zero one.
      return valid ? FormatRealWithDecimalsDot(width, decimals, static_cast<double>(v)) : std::string();
    }
  }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TLPTabRow::PutDataText(std::uint16_t fieldType, const std::string& value,
                            const std::string& extraText, int location) {
  // The trimmed copy serves the numeric cases only; the base class receives the value as it came.
  const std::string text = TrimCopy(value);
  bool ok = false;
  switch (fieldType) {
    case KyFieldOPFCNValue: rhs_ = DotOrLocaleStrToRealCheck(text, ok, rhs_); return true;
    case KyFieldOPFCNAin: {
      const double v = DotOrLocaleStrToRealCheck(text, ok, 0.0);
      // Text that is not a number, or a location below 1, changes nothing, yet the field still
      // counts as handled. A zero is stored as an explicit element, unlike in ReadSubData.
      if (ok && location >= 1) InsertSorted(location, v);
      return true;
    }
    case KyFieldOPFCNBasicVar:
      // The number is parsed as a real and cut toward zero, so 3.9 becomes 3; the slack index and
      // row number below work the same way.
      basicVariable_ = static_cast<int>(DotOrLocaleStrToRealCheck(text, ok, basicVariable_));
      return true;
    case KyFieldOPFCNLambda: marginalCost_ = DotOrLocaleStrToRealCheck(text, ok, marginalCost_); return true;
    case KyFieldOPFCNSlackVarPos:
      slackIndex_ = static_cast<int>(DotOrLocaleStrToRealCheck(text, ok, slackIndex_));
      return true;
    case KyFieldLPRowPos:
      rowNumber_ = static_cast<int>(DotOrLocaleStrToRealCheck(text, ok, rowNumber_));
      return true;
    default: break;
  }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

int TLPTabRow::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (!StaticClass().FindFieldDef(fieldType)) return TKyObject::EnterAuthorityLevel(fieldType, location);
  // Only the right-hand side is editable; the row's other fields have key-field authority.
  return fieldType == KyFieldOPFCNValue ? KyAuthorityEditable : KyAuthorityKeyField;
}

bool TLPTabRow::AcceptsSubData(const TKyObjectClass& cls) const {
  return &cls != &TOPFCNAin::StaticClass();
}

std::vector<std::string> TLPTabRow::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                                 int indent) const {
  std::vector<std::string> lines;
  // Nothing at all is returned here, not even the tags, so a caller can tell this from a row whose
  // coefficients are all zero, which still gets an empty block.
  if (&cls != &TOPFCNAin::StaticClass() || !tableau_ || tableau_->VariableCount() == 0) return lines;
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  lines.push_back(pad + "<SUBDATA " + kBlockName + ">");
  lines.push_back(pad + "  //Var" + delimiter + "Value");
  // Walking the variable numbers gives ascending lines whatever the order of the elements. Each
  // step searches the row again, so the cost grows with variables times elements.
  for (int k = 1; k <= tableau_->VariableCount(); ++k) {
    const double c = Coefficient(k);
    if (c == 0.0) continue;
    const std::string text = FormatRealWithDecimalsDot(8, 6, c);
    double back = 0;
    // A small coefficient can round to zero in the text: 0.0000004 is written as 0.000000. Such a
    // line is dropped, since ReadSubData would ignore it anyway.
    if (StringClass::TryValToDouble(TrimCopy(text), back) && back == 0.0) continue;
    // With a comma as delimiter, variable 12 at 0.5 becomes "12,0.500000,".
    lines.push_back(pad + "  " + std::to_string(k) + delimiter + text + delimiter);
  }
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// Coefficients are merged into the row, which is not emptied first; when a column occurs twice,
// the later non-zero value wins through InsertSorted.
bool TLPTabRow::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source, char delimiter,
                            IKyLogSink* log) {
  // A foreign class is refused before any line is taken from the source.
  if (&cls != &TOPFCNAin::StaticClass()) return false;
  const std::string description = GetName() + ",";
  std::string raw;
  while (source.ReadStatement(raw)) {
    const std::string line = TrimCopy(raw);
    // The end tag is tested before parsing, or it would be logged as a line with too few values.
    if (IsSubDataEndLine(line)) return true;
    const auto values = KyParseDelimitedValues(cls, line, delimiter);
    if (!values || values->size() < 2) {
      LogSubDataLineWarning(log, kLPTabRowFieldsLogSection, "KYS_Log_WarningInKyLPTabRowsubdatathelinedoesnothaveenough",
                            description, kBlockName, line);
      // A bad line costs only its own coefficient; reading goes on, and the result can still be
      // True.
      continue;
    }
    double column = 0;
    double value = 0;
    if (!StringClass::TryValToDouble(TrimCopy((*values)[0]), column) ||
        !StringClass::TryValToDouble(TrimCopy((*values)[1]), value)) {
      LogSubDataLineWarning(log, kLPTabRowFieldsLogSection, "KYS_Log_WarningInKyLPTabRowsubdatathelinehasaninvalidsynta",
                            description, kBlockName, line);
      continue;
    }
    // The column is compared as a real before it is cut to an integer, so 0.5 is rejected. A zero
    // value is skipped, so it does not clear a coefficient the row already has.
    if (value != 0.0 && column >= 1) InsertSorted(static_cast<int>(column), value);
  }
  // Reached only when the source runs out before the end tag; coefficients read so far stay in the
  // row.
  return false;
}

}  // namespace ky
