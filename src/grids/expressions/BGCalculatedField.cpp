/*
 * Reduces one field of the elements tied to a group object, such as a bus, line or interface, to a
 * single number. Calculate drives this: it collects the elements, reads the field from each as
 * text, turns the texts into numbers and aggregates them; FormatValue and ValueOf present its
 * result. The record is also a data object of its own, answering a few fields itself and passing
 * the others to the filter it owns, and the class description follows the same split. Records and
 * their list are saved and loaded in a version-dependent layout, so writer and reader must change
 * together.
 */
#include "grids/expressions/BGCalculatedField.h"

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/expressions/CustomExpression.h"
#include "grids/filters/Filter.h"
#include "network/ElementRecordReader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/PSShuntObject.h"
#include "network/dc/DCLine.h"
#include "network/groups/BusGroup.h"
#include "network/interfaces/Interface.h"
#include "objects/PutDataRefusals.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataObject.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

constexpr std::string_view kTypeName = "BGCalculatedField";
constexpr std::uint16_t kFilterLogic = 660;
constexpr std::uint16_t kFilterPre = 661;

// Indexed by the numeric value of TBGCalcOperation, so the order must match that enum. The same
// number is written to the stream, so reordering would also change the meaning of saved records.
constexpr std::string_view kOperationNames[] = {"Minimum", "Maximum", "Sum",    "Average",
                                                "Median",  "Variance", "StdDev", "Count"};

// The fields the record answers itself; every other one is its filter's.
bool IsOwnField(std::uint16_t fieldType) {
  switch (fieldType) {
    case KyFieldTypeObjectType:
    case KyFieldTypeWhoAmI:
    case KyFieldTypeVariableName:
    case KyFieldTypeFilterName:
    case KyFieldTypeBGCalcFieldOperation:
    case KyFieldTypeBGCalcFieldUseAbsolute:
    case KyFieldTypeBGCalcFieldBlankEntries:
      return true;
    default:
      return false;
  }
}

// Describes a record that is half its own and half its filter. Own fields get their captions from
// TKyObjectClass and the others from TFilter's class. The split must stay the same as in
// SGGetValue, SGGetFieldText and PutDataText, or a column's caption would describe one object and
// its value another.
class TBGCalculatedFieldClass : public TKyObjectClass {
 public:
  using TKyObjectClass::TKyObjectClass;
  std::string objectName() const override { return std::string(kTypeName); }
  std::u16string objectNamePretty() const override {
    // The built-in English text stands in when the caption lookup comes back empty.
    const std::u16string c = GetObjectNameCaption(kTypeName);
    return c.empty() ? u"Bus Group Calculated Field" : c;
  }
  std::u16string objectPathPretty() const override {
    const std::u16string c = GetObjectPathCaption(kTypeName);
    return c.empty() ? u"Case Information" : c;
  }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    if (!IsOwnField(fieldType))
      return TFilter::StaticClass().SGGetFieldAvail(fieldType, location, highestLocation, model);
    std::u16string caption = TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
    // The object type field has two locations: 0 is the type of the elements and 1 the type of the
    // filter, and the suffix tells them apart. An empty caption is left empty here, so the suffix
    // alone never appears as a caption.
    if (fieldType == KyFieldTypeObjectType && location == 1 && !caption.empty()) caption += u" Filter";
    return caption;
  }
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override {
    if (!IsOwnField(fieldType)) return TFilter::StaticClass().SGGetColHeader(fieldType, location, model);
    std::u16string header = TKyObjectClass::SGGetColHeader(fieldType, location, model);
    if (fieldType == KyFieldTypeObjectType && location == 1) header += u" Filter";
    return header;
  }
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    if (!IsOwnField(fieldType)) return TFilter::StaticClass().sgGetFieldDescription(fieldType, location);
    std::u16string text = TKyObjectClass::sgGetFieldDescription(fieldType, location);
    if (fieldType == KyFieldTypeObjectType && location == 1) text += u" Filter";
    return text;
  }
  TSGFieldList NewRequiredFieldList() const override {
    TSGFieldList list = TKyObjectClass::NewRequiredFieldList();
    list.AddField(kFilterLogic, 0);
    list.AddField(kFilterPre, 0);
    return list;
  }
  // The record has no conditions of its own to nest, so the filter's class supplies the sub-data
  // classes.
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    return TFilter::StaticClass().GetSubDataClasses();
  }
};

bool IsNumericValueKind(std::uint16_t fieldType) { return KyIsNumericField(fieldType); }

// The objects of the class linked to the group (through its filter when one is given).
std::vector<TKyObject*> LinkedObjects(const TKyObject& group, const TKyObjectClass& cls,
                                      const TKyObject* filter) {
  std::vector<TKyObject*> objects;
  // The first matching cast decides. A group of a type not handled here yields an empty list, for
  // which Calculate reports a valid 0 under Count and no value under the other operations.
  if (const auto* g = dynamic_cast<const TBusGroup*>(&group)) {
    // The call fills the vector and returns a count, and the resize makes that count decide how
    // many entries remain. The call finishes before the resize starts.
    objects.resize(static_cast<std::size_t>(g->GetLinkedObjectsOfClass(cls, filter, objects)));
  } else if (const auto* b = dynamic_cast<const TBus*>(&group)) {
    objects.resize(static_cast<std::size_t>(b->GetLinkedObjectsOfClass(cls, filter, objects)));
  } else if (const auto* d = dynamic_cast<const TPSShuntObject*>(&group)) {
    d->GetLinkedObjectsOfClass(cls, filter, objects);
  } else if (const auto* l = dynamic_cast<const TTRLine*>(&group)) {
    l->GetLinkedObjectsOfClass(cls, filter, objects);
  } else if (const auto* dc = dynamic_cast<const TDCLine*>(&group)) {
    dc->GetLinkedObjectsOfClass(cls, filter, objects);
  } else if (const auto* i = dynamic_cast<const TInterface*>(&group)) {
    i->GetLinkedObjectsOfClass(cls, filter, objects);
  }
  return objects;
}

// Needs at least one value, since it reads v.front() and divides by the size; Calculate returns
// early on an empty list. The vector is taken by reference and Median leaves it sorted, so callers
// must not count on its order afterwards.
double Aggregate(TBGCalcOperation operation, std::vector<double>& v) {
  const double n = static_cast<double>(v.size());
  double sum = 0;
  for (double x : v) sum += x;
  switch (operation) {
    case TBGCalcOperation::Minimum: {
      double m = v.front();
      for (double x : v)
        if (!(m <= x)) m = x;
      return m;
    }
    case TBGCalcOperation::Maximum: {
      double m = v.front();
      for (double x : v)
        if (m < x) m = x;
      return m;
    }
    case TBGCalcOperation::Sum:
      return sum;
    case TBGCalcOperation::Average:
      return sum / n;
    case TBGCalcOperation::Median: {
      std::sort(v.begin(), v.end());
      // An odd count takes the middle value and an even one the mean of the middle two: 1, 3, 5, 9
      // gives (3 + 5) / 2 = 4.
      const std::size_t k = v.size();
      return k % 2 ? v[k / 2] : (v[k / 2 - 1] + v[k / 2]) / 2;
    }
    case TBGCalcOperation::Variance:
    case TBGCalcOperation::StdDev: {
      // Divides by n, not n - 1, so this is the population variance. For 2, 4, 4, 4, 5, 5, 7, 9
      // the mean is 5, the squares add up to 32, the variance is 4 and the standard deviation 2. A
      // single value gives 0.
      const double mean = sum / n;
      double squares = 0;
      for (double x : v) squares += (x - mean) * (x - mean);
      const double variance = squares / n;
      return operation == TBGCalcOperation::Variance ? variance : std::sqrt(variance);
    }
    case TBGCalcOperation::Count:
      return n;
  }
  return 0;
}

}  // namespace

// The order matters: loading a list gives new fields the first class as their starting type. The
// default class is appended last, and only if the related classes do not already contain it.
std::vector<const TKyObjectClass*> KyLinkableObjectClasses(const TKyGenericDataModel& model) {
  std::vector<const TKyObjectClass*> classes = model.GetAllRelatedClasses();
  if (const TKyObjectClass* d = model.GetDefaultObjectClass())
    if (std::find(classes.begin(), classes.end(), d) == classes.end()) classes.push_back(d);
  return classes;
}

// ---------------------------------------------------------------------------------------
// TBGCalculatedField

TBGCalculatedField::TBGCalculatedField(std::string_view name, TKyGenericDataModel* model,
                                       const TKyObjectClass* elementClass)
    : name_(TrimCopy(name)),
      model_(model),
      elementClass_(elementClass),
      filter_(std::make_unique<TFilter>(elementClass, "")) {}

// Defined here, where TFilter is a complete type, as destroying the owned filter requires.
TBGCalculatedField::~TBGCalculatedField() = default;

const TKyObjectClass& TBGCalculatedField::StaticClass() {
  // Built once, on the first call, and shared by all records of this type. The row for WhoAmI is
  // marked as never enterable, in agreement with EnterAuthorityLevel and with the refusal in
  // PutDataText.
  static const TBGCalculatedFieldClass cls(TKyObjectClassSpec{
      "TBGCalculatedField",
      &TKyObject::StaticClass(),
      {KyExpressionTextRow(KyFieldTypeObjectType, 1, KyAuthorityKeyField),
       KyExpressionTextRow(KyFieldTypeWhoAmI, 0, KyAuthorityNever),
       KyExpressionTextRow(KyFieldTypeVariableName, 0, KyAuthorityKeyField),
       KyExpressionTextRow(KyFieldTypeFilterName, 0, KyAuthorityKeyField),
       KyExpressionTextRow(KyFieldTypeBGCalcFieldOperation, 0, KyAuthorityKeyField),
       KyExpressionTextRow(KyFieldTypeBGCalcFieldUseAbsolute, 0, KyAuthorityKeyField),
       KyExpressionTextRow(KyFieldTypeBGCalcFieldBlankEntries, 0, KyAuthorityKeyField)},
      {{KyFieldTypeWhoAmI, 0}},
      {}});
  return cls;
}

const TKyObjectClass& TBGCalculatedField::Class() const { return StaticClass(); }

IKyObjectDataModel* TBGCalculatedField::GetDataModel() const { return model_; }

// A blank name is ignored and the old one kept. Loading assigns the name directly, so a blank can
// still arrive from a stream.
void TBGCalculatedField::SetName(std::string_view name) {
  if (!TrimCopy(name).empty()) name_ = TrimCopy(name);
}

std::u16string TBGCalculatedField::GetCaption() const { return UTF8ToWide(name_); }

// Uses model_ and elementClass_ without testing them, so callers must check both first, as
// Calculate does.
std::vector<TKyObject*> TBGCalculatedField::Elements(const TKyObject& group) const {
  const TKyObject* filter = useFilter_ ? filter_.get() : nullptr;
  // When the group is itself of the element type, the elements are the model's whole list of that
  // type, cut down by the filter if one is in use, and not the objects linked to the group.
  if (group.Class().InheritsFrom(*elementClass_)) {
    auto all = model_->GetFilteredObjectList(*elementClass_,
                                             filter ? KyFilterKindFilter : KyFilterKindAll, filter);
    return all ? std::move(*all) : std::vector<TKyObject*>();
  }
  return LinkedObjects(group, *elementClass_, filter);
}

// Returns a result that is not valid, instead of throwing, when there is no model, type, numeric
// field or usable value. Count needs no field, since it counts elements and never reads them; with
// no elements it is a valid 0.
TBGCalcResult TBGCalculatedField::Calculate(const TKyObject& group) const {
  TBGCalcResult result;
  const bool count = operation_ == TBGCalcOperation::Count;
  if (!model_ || !elementClass_) return result;
  if (!count && (fieldType_ == 0 || !IsNumericValueKind(fieldType_))) return result;
  const std::uint16_t kind = KyFieldCapRec(fieldType_).Kind;
  // Minimum, Maximum and Sum of an integer field stay integers. The other operations can leave
  // them, as the average of 1 and 2 is 1.5, so they are reported as real even for an integer
  // field.
  result.IsInteger = count || (kind == KyFieldKindInteger && (operation_ == TBGCalcOperation::Minimum ||
                                                              operation_ == TBGCalcOperation::Maximum ||
                                                              operation_ == TBGCalcOperation::Sum));
  try {
    const std::vector<TKyObject*> elements = Elements(group);
    if (count) {
      result.Value = static_cast<double>(elements.size());
      result.Valid = true;
      return result;
    }
    std::vector<double> values;
    values.reserve(elements.size());
    for (const TKyObject* e : elements) {
      // Read as text, which lets a blank be told from a zero.
      const std::string text = TrimCopy(e->SGGetField(fieldType_, fieldLocation_, 32, 16));
      // Skipping changes the divisor as well as the sum. The texts "10", "" and "20" average 15
      // with blanks ignored and 10 with blanks as zeros.
      if (blankEntries_ == KyBlankEntriesIgnore && text.empty()) continue;
      bool ok = false;
      double v = DotOrLocaleStrToRealCheck(text, ok, 0);
      // Text that is not a number counts as 0 under both blank rules; only truly blank text can be
      // skipped.
      if (!ok) v = 0;
      // The absolute value is taken per element, before aggregating: -3 and 2 sum to 5, not to 1.
      values.push_back(useAbsolute_ ? std::fabs(v) : v);
    }
    if (values.empty()) return result;
    result.Value = Aggregate(operation_, values);
    // An infinite or NaN aggregate is reported as having no value.
    result.Valid = std::isfinite(result.Value);
  } catch (...) {
    // A calculation that fails partway has no value.
    result = {};
  }
  return result;
}

// A result that is not valid becomes an empty string, so it can be told from a calculated 0. The
// decimals apply to real results only.
std::string TBGCalculatedField::FormatValue(const TKyObject& group, int width, int decimals) const {
  const TBGCalcResult r = Calculate(group);
  if (!r.Valid) return {};
  if (r.IsInteger) return IntToStrWidth(static_cast<std::int32_t>(std::llround(r.Value)), width);
  return FormatRealWithDecimalsDot(width, decimals, r.Value);
}

// Leaves value untouched when it returns false, so the caller must test the return before using
// it.
bool TBGCalculatedField::ValueOf(const TKyObject& group, double& value) const {
  const TBGCalcResult r = Calculate(group);
  if (!r.Valid) return false;
  value = r.IsInteger ? std::round(r.Value) : r.Value;
  return true;
}

long double TBGCalculatedField::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                           bool& valid) const {
  if (IsOwnField(fieldType)) return TKyObject::SGGetValue(fieldType, location, mode, valid);
  return filter_->SGGetValue(fieldType, location, mode, valid);
}

int TBGCalculatedField::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (!IsOwnField(fieldType)) return filter_->EnterAuthorityLevel(fieldType, location);
  if (fieldType == KyFieldTypeWhoAmI) return KyAuthorityNever;
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

std::string TBGCalculatedField::whoAmI(int /*style*/, int /*width*/) const { return name_; }

// Own fields answer at location 0 and are blank elsewhere, except the object type, which also has
// location 1 for the filter's type. The filter name field shows whether the filter is used, as yes
// or no, and not a name.
std::string TBGCalculatedField::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                               std::uint8_t decimals, int /*reserved*/) const {
  switch (fieldType) {
    case KyFieldTypeObjectType:
      if (location == 0) return elementClass_ ? elementClass_->objectName() : std::string();
      return location == 1 ? filter_->ObjectTypeName() : std::string();
    case KyFieldTypeWhoAmI:
      return location == 0 ? name_ : std::string();
    case KyFieldTypeVariableName:
      return location == 0 ? KyObjectFieldVariableName(fieldType_, fieldLocation_) : std::string();
    case KyFieldTypeFilterName:
      return location == 0 ? KyBooleanToYesNo(useFilter_) : std::string();
    case KyFieldTypeBGCalcFieldOperation:
      return location == 0 ? std::string(kOperationNames[static_cast<int>(operation_)]) : std::string();
    case KyFieldTypeBGCalcFieldUseAbsolute:
      return location == 0 ? KyBooleanToYesNo(useAbsolute_) : std::string();
    case KyFieldTypeBGCalcFieldBlankEntries:
      return location == 0 ? (blankEntries_ == KyBlankEntriesAsZeros ? "As Zeros" : "Ignore") : std::string();
    default:
      return filter_->SGGetField(fieldType, location, width, decimals);
  }
}

// A true return means the text was accepted, not that something changed: blank text for the
// variable, flags or blank rule returns true and keeps the current setting. Refused types and
// variables leave a note through NoteKyValueRefusal.
bool TBGCalculatedField::PutDataText(std::uint16_t fieldType, const std::string& value,
                                     const std::string& extraText, int location) {
  if (!IsOwnField(fieldType)) return filter_->PutData(fieldType, value, extraText, location);
  const std::string text = TrimCopy(value);
  const std::string upper = AsciiUpperText(text);
  switch (fieldType) {
    case KyFieldTypeObjectType:
      if (location == 0) {
        // The old type is kept aside because the search starts from null to detect a miss. A
        // refused word puts it back, so a failed entry does not disturb a working field.
        const TKyObjectClass* before = elementClass_;
        elementClass_ = nullptr;
        if (model_)
          for (const TKyObjectClass* cls : KyLinkableObjectClasses(*model_))
            if (AsciiUpperText(cls->objectName()) == upper) elementClass_ = cls;
        // A calculated field is of one type: a word that names none leaves it without one.
        if (!elementClass_) {
          elementClass_ = before;
          NoteKyValueRefusal(text.empty() ? std::string("a calculated field is of an object type; a blank names none")
                                          : "no object type of the case is named \"" + text + "\"");
          return false;
        }
        // A filter without a type of its own tests the elements.
        if (!filter_->GetObjectClass()) filter_->SetObjectClass(elementClass_);
        return true;
      }
      if (location == 1) {
        // Unlike the element type, the filter's type may end up as null: a record without a model
        // clears it.
        filter_->SetObjectClass(model_ ? model_->FindObjectClass(text, true) : nullptr);
        return true;
      }
      return false;
    case KyFieldTypeWhoAmI:
      return false;
    case KyFieldTypeVariableName: {
      if (text.empty()) return true;
      // The variable name is resolved against the element type, so the type has to be entered
      // before the variable. With no element type nothing can be resolved and the field becomes 0,
      // which Calculate takes as no field.
      const TKyParsedFieldVariable parsed =
          elementClass_ ? TKyObject::VariableNameToFieldType(*elementClass_, text) : TKyParsedFieldVariable{};
      if (elementClass_ && !parsed.Ok) {
        NoteKyValueRefusal(elementClass_->objectName() + " has no field named \"" + text + "\"");
        return false;
      }
      fieldType_ = parsed.Ok ? parsed.FieldType : 0;
      fieldLocation_ = parsed.Ok ? parsed.Location : 0;
      return true;
    }
    case KyFieldTypeFilterName:
      if (!text.empty()) useFilter_ = TextToBoolean(text);
      return true;
    case KyFieldTypeBGCalcFieldOperation: {
      // One letter settles A, C and V, while M and S need a second one: "med" selects Median and
      // "su" Sum. A lone "S" or an unknown word matches nothing, keeps the current operation and
      // still returns true. The padding blanks spare the tests a length check.
      const char a = upper.empty() ? ' ' : upper[0];
      const char b = upper.size() > 1 ? upper[1] : ' ';
      if (a == 'A') operation_ = TBGCalcOperation::Average;
      if (a == 'C') operation_ = TBGCalcOperation::Count;
      if (a == 'V') operation_ = TBGCalcOperation::Variance;
      if (a == 'M' && b == 'A') operation_ = TBGCalcOperation::Maximum;
      if (a == 'M' && b == 'E') operation_ = TBGCalcOperation::Median;
      if (a == 'M' && b == 'I') operation_ = TBGCalcOperation::Minimum;
      if (a == 'S' && b == 'T') operation_ = TBGCalcOperation::StdDev;
      if (a == 'S' && b == 'U') operation_ = TBGCalcOperation::Sum;
      return true;
    }
    case KyFieldTypeBGCalcFieldUseAbsolute:
      if (!text.empty()) useAbsolute_ = TextToBoolean(text);
      return true;
    case KyFieldTypeBGCalcFieldBlankEntries:
      // A word starting with A means as zeros and any other word means ignore. The blank test
      // before it also guarantees that there is a first character to read.
      if (!text.empty()) blankEntries_ = upper[0] == 'A' ? KyBlankEntriesAsZeros : KyBlankEntriesIgnore;
      return true;
    default:
      return false;
  }
}

// LoadFromStream reads these values back in this order and with these widths. The element type and
// the filter flag exist only from certain versions on, so both methods must test the same version
// constants.
bool TBGCalculatedField::SaveToStream(TKyStream& stream, int version) const {
  TElementRecordWriter out(stream, nullptr, "Calculated field");
  if (!out.PutText16(name_)) return false;
  if (version >= KyVersionCalcFieldElementType &&
      !out.PutText16(elementClass_ ? elementClass_->objectName() : std::string()))
    return false;
  // The field code is unsigned in memory and signed in the stream, and the casts on both sides
  // undo each other: 40000 is stored as -25536 and loads as 40000 again.
  out.Put(static_cast<std::int16_t>(fieldType_));
  out.Put(static_cast<std::int32_t>(fieldLocation_));
  out.PutByte(useAbsolute_ ? 1U : 0U);
  out.PutByte(static_cast<unsigned>(operation_));
  out.PutByte(blankEntries_);
  if (version >= KyVersionCalcFieldUseFilter) out.PutByte(useFilter_ ? 1U : 0U);
  return filter_->SaveToStream(stream, version);
}

bool TBGCalculatedField::LoadFromStream(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Calculated field", TElementRecordReader::TRealRule::Any);
  std::string name;
  if (!in.GetText16(name, "name")) return false;
  // Set ahead of the remaining reads so that their error texts can name the record.
  name_ = TrimCopy(name);
  in.SetSubject("Calculated field \"" + name_ + "\"");
  if (version >= KyVersionCalcFieldElementType) {
    std::string type;
    if (!in.GetText16(type, "element type")) return false;
    // A type the model does not offer is no load error: the class stays null and Calculate then
    // gives no value. Versions without a stored type keep the class given to the constructor.
    elementClass_ = nullptr;
    if (model_)
      for (const TKyObjectClass* cls : KyLinkableObjectClasses(*model_))
        if (AsciiUpperText(cls->objectName()) == AsciiUpperText(TrimCopy(type))) elementClass_ = cls;
  }
  std::int16_t fieldType = 0;
  std::int32_t location = 0;
  std::uint8_t absolute = 0;
  std::uint8_t operation = 0;
  std::uint8_t blank = 0;
  if (!in.Get(fieldType, "field") || !in.Get(location, "field location") ||
      !in.Get(absolute, "absolute flag") || !in.Get(operation, "operation") || !in.Get(blank, "blank rule"))
    return false;
  // Checked before the cast, because the number later indexes kOperationNames. Count is the
  // highest value accepted.
  if (operation > static_cast<std::uint8_t>(TBGCalcOperation::Count))
    return in.Fail("operation " + std::to_string(operation) + " is unknown");
  fieldType_ = static_cast<std::uint16_t>(fieldType);
  fieldLocation_ = location;
  useAbsolute_ = absolute != 0;
  operation_ = static_cast<TBGCalcOperation>(operation);
  blankEntries_ = blank == KyBlankEntriesAsZeros ? KyBlankEntriesAsZeros : KyBlankEntriesIgnore;
  // Versions that do not store the flag use their filter. Where it is stored, only the lowest bit
  // counts: 3 turns the filter on and 2 turns it off.
  useFilter_ = true;
  if (version >= KyVersionCalcFieldUseFilter) {
    std::uint8_t flags = 0;
    if (!in.Get(flags, "filter flag")) return false;
    useFilter_ = (flags & 1U) != 0;
  }
  if (version >= KyVersionCalcFieldFilterHead) {
    std::string filterName;
    std::string typeName;
    // From this version on the filter's name and type come ahead of its body, so they must be
    // consumed before ReadFromStream. A type name that is not found leaves the filter without a
    // class.
    if (!TFilter::ReadRecordHead(stream, filterName, typeName, errorText)) return false;
    filter_->SetName(filterName);
    filter_->SetObjectClass(model_ ? model_->FindObjectClass(typeName, false) : nullptr);
  }
  return filter_->ReadFromStream(stream, version, errorText);
}

// ---------------------------------------------------------------------------------------
// The list

TBGCalculatedField* TBGCalculatedFieldList::Item(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Ignores case and surrounding blanks. Add does not reject duplicates, so of two fields with equal
// names the earlier one is found.
TBGCalculatedField* TBGCalculatedFieldList::FindByName(std::string_view name) const {
  const std::string wanted = UpperTrim(name);
  for (const auto& f : items_)
    if (UpperTrim(f->Name()) == wanted) return f.get();
  return nullptr;
}

// The list takes ownership. The returned pointer survives later additions, since the vector moves
// the owning pointers and not the fields, and it ends when the field is removed.
TBGCalculatedField* TBGCalculatedFieldList::Add(std::unique_ptr<TBGCalculatedField> field) {
  if (!field) return nullptr;
  items_.push_back(std::move(field));
  return items_.back().get();
}

// Matches by address, not by name, and destroys the field, so the caller's pointer is dangling
// after a true return. Null or a field from elsewhere gives false.
bool TBGCalculatedFieldList::Remove(const TBGCalculatedField* field) {
  const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& f) { return f.get() == field; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

void TBGCalculatedFieldList::SaveToStream(TKyStream& stream, int version) const {
  // Fields that count are left out for versions without that operation. They are sorted out before
  // the total is written, since the reader expects exactly that many records: three fields, one of
  // them a count, are then saved as 2.
  std::vector<const TBGCalculatedField*> written;
  for (const auto& f : items_)
    if (version >= KyVersionCalcFieldCount || f->Operation() != TBGCalcOperation::Count)
      written.push_back(f.get());
  stream.WriteValue(static_cast<std::int32_t>(written.size()));
  for (const TBGCalculatedField* f : written) f->SaveToStream(stream, version);
}

// Appends to what the list already holds. On a failure it returns false at once, and the records
// read before it stay in the list.
bool TBGCalculatedFieldList::LoadFromStream(TKyGenericDataModel& model, TKyStream& stream, int version,
                                            std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Calculated fields", TElementRecordReader::TRealRule::Any);
  std::int32_t count = 0;
  if (!in.Get(count, "count")) return false;
  // Each record takes at least a name, the field and its flags, and a filter.
  if (count < 0 || !in.Room(count, 13, "calculated field count")) return false;
  const std::vector<const TKyObjectClass*> linkable = KyLinkableObjectClasses(model);
  const TKyObjectClass* first = linkable.empty() ? nullptr : linkable.front();
  for (std::int32_t k = 0; k < count; ++k) {
    // The blank name and the first linkable class are placeholders that the record's own load
    // replaces, except that the class stays for versions that store no type.
    auto field = std::make_unique<TBGCalculatedField>("", &model, first);
    if (!field->LoadFromStream(stream, version, errorText)) return false;
    Add(std::move(field));
  }
  return true;
}

// The shared list is held under a more general type, so the cast gives null if it is absent or of
// another kind; callers must check.
TBGCalculatedFieldList* KyProgramCalculatedFields() {
  return dynamic_cast<TBGCalculatedFieldList*>(KyBGCalculatedFieldList());
}

}  // namespace ky
