/*
 * Tests an object against one condition, makes its sort keys and converts the condition's parts to
 * and from text. MeetsCriteria settles references to other filters and blank tests, resolves
 * values that name fields, then passes on to MeetsNumeric or MeetsText by field kind. How a value
 * is read depends on field, operator and flags_, so these must be set before SetValueFromText
 * runs. Const methods fill two caches: resolved value fields, guarded by a mutex and a state per
 * value, and the referenced filter, checked by the filter list's generation.
 */
#include "grids/filters/Condition.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "foundation/CaptionLookup.h"
#include "foundation/IntegerRangeList.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "objects/SGFieldList.h"

namespace ky {

namespace {

constexpr std::string_view kConditionSection = "FilterCond";

// Width and decimals with which a field's text is asked for a test.
constexpr std::uint8_t kTestWidth = 32;
constexpr std::uint8_t kTestDecimals = 16;

struct TOperatorRow {
  std::string_view Written;
  std::string_view Display;
  std::string_view Also1;
  std::string_view Also2;
};

// A row's index is the operator's code, so the rows must keep the order of the KyOp constants.
// KyConditionOperatorFromWord matches Written, Also1 and Also2, but not Display.
constexpr TOperatorRow kOperators[KyConditionOperatorCount] = {
    {"between", " between", "><", ""},
    {"notbetween", "not between", "~><", ""},
    {"=", " equal to", "equal", "=="},
    {"<>", "not equal to", "notequal", "~="},
    {">", " greater than", "greaterthan", ""},
    {"<", " less than", "lessthan", ""},
    {">=", " greater than or equal to", "greaterthanorequal", ""},
    {"<=", " less than or equal to", "lessthanorequal", ""},
    {"contains", " string contains", "", ""},
    {"startswith", " string starts with", "", ""},
    {"inrange", " within integer range list", "", ""},
    {"ascending", "Ascending", "increasing", ""},
    {"descending", "Descending", "descreasing", ""},
    {"notcontains", "not string contains", "", ""},
    {"notstartswith", "not string starts with", "", ""},
    {"notinrange", "not within integer range list", "", ""},
    {"meets", " meets filter", "", ""},
    {"notmeets", "not meets filter", "", ""},
    {"isblank", " is blank", "", ""},
    {"notisblank", "not is blank", "", ""},
};

// Indexed by the value kind, which flags_ holds in two bits per value. The same words, in angle
// brackets, stand before a value's text.
constexpr std::string_view kValueKindNames[] = {"Constant", "Field", "Expression"};

std::atomic<bool> gMayUseAnotherFilter{true};

// A number from a field's or a user's text ('.' first, then the locale's form).
std::optional<double> ParseReal(std::string_view text) {
  bool ok = false;
  // A text that is no number gives nullopt, so that callers can tell it from a real 0.
  const double value = DotOrLocaleStrToRealCheck(text, ok, 0.0);
  if (!ok) return std::nullopt;
  return value;
}

// The number a constant stands for: the shortest decimal that reads back as its single, which
// is the number the user wrote as far as a single holds it (0.97, not the single's
// 0.97000002861).
double ConstantBound(float single) {
  char text[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float. If
  // it failed, value would keep the plainly widened single.
  const auto [end, error] = std::to_chars(text, text + sizeof text, single);
  double value = single;
  if (error == std::errc()) std::from_chars(text, end, value);
  return value;
}

// The order of a field's stored value and a bound: -1, 0 or 1. A value that a single holds
// exactly (a field kept in single precision) equals a constant whose single it is, so that
// 0.97 kept as a single meets "equal to 0.97" as 0.97 kept as a double does.
int CompareWithBound(double value, double bound, std::optional<float> constant) {
  // The cast to single and back tells the two cases apart. The single 0.97 widened to a double
  // survives it and equals the constant; the double 0.97 does not survive it and goes on to the
  // plain comparison, where it equals the bound 0.97.
  if (constant && static_cast<double>(static_cast<float>(value)) == value && static_cast<float>(value) == *constant)
    return 0;
  return value < bound ? -1 : (value > bound ? 1 : 0);
}

std::string FieldText(const TKyObject& object, std::uint16_t fieldType, int location) {
  // Trimmed, so that a field holding only blanks reads as empty, which the tests take for a blank
  // field.
  return TrimCopy(object.SGGetField(fieldType, location, kTestWidth, kTestDecimals));
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A value in double quotes with inner double quotes doubled, as the SUBDATA line reader
// reads it back.
std::string QuotedValue(const std::string& text) {
  // A text of a, a double quote and b comes out with two double quotes between a and b, inside the
  // outer pair.
  std::string quoted = "\"";
  for (char ch : text) {
    quoted += ch;
    if (ch == '"') quoted += '"';
  }
  quoted += '"';
  return quoted;
}

// The cast is unchecked: the accessors below belong to the rows of TCondition's class, so the
// object they get has to be a TCondition.
const TCondition& AsCondition(const TKyObject& o) { return static_cast<const TCondition&>(o); }

std::vector<TKyFieldDef> ConditionRows() {
  std::vector<TKyFieldDef> rows;
  // d is assigned a fresh row for each field, so no accessor or highest location carries over from
  // the row before.
  TKyFieldDef d = KyCriteriaFieldRow(KyFieldObjectType, TKyFieldValueType::Text, KyAuthorityNever);
  d.GetText = [](const TKyObject& o, int) {
    // A condition may stand without a filter; its object type and filter name are then empty.
    const TFilter* f = AsCondition(o).OwnerFilter();
    return f ? f->ObjectTypeName() : std::string();
  };
  rows.push_back(d);
  d = KyCriteriaFieldRow(KyFieldFilterName, TKyFieldValueType::Text, KyAuthorityNever);
  d.GetText = [](const TKyObject& o, int) {
    const TFilter* f = AsCondition(o).OwnerFilter();
    return f ? f->GetName() : std::string();
  };
  rows.push_back(d);
  d = KyCriteriaFieldRow(KyFieldConditionNumber, TKyFieldValueType::Integer, KyAuthorityNever);
  d.GetInteger = [](const TKyObject& o, int) {
    return static_cast<std::int64_t>(AsCondition(o).GetNumber());
  };
  rows.push_back(d);
  d = KyCriteriaFieldRow(KyFieldVariableName, TKyFieldValueType::Text, KyAuthorityKeyField);
  d.GetText = [](const TKyObject& o, int) {
    const TCondition& c = AsCondition(o);
    if (c.UsesAnotherFilter()) return std::string(KyUseAnotherFilterText);
    return KyObjectFieldVariableName(c.GetFieldType(), c.GetLocation());
  };
  rows.push_back(d);
  d = KyCriteriaFieldRow(KyFieldConditionType, TKyFieldValueType::Text, KyAuthorityKeyField);
  d.GetText = [](const TKyObject& o, int) {
    return std::string(KyConditionOperatorWord(AsCondition(o).GetOperator()));
  };
  rows.push_back(d);
  d = KyCriteriaFieldRow(KyFieldConditionCaseAbs, TKyFieldValueType::Boolean, KyAuthorityKeyField);
  d.GetBoolean = [](const TKyObject& o, int) { return AsCondition(o).GetAbsOrCase(); };
  d.SetBoolean = [](TKyObject& o, int, bool v) { static_cast<TCondition&>(o).SetAbsOrCase(v); };
  rows.push_back(d);
  d = KyCriteriaFieldRow(KyFieldConditionValue, TKyFieldValueType::Text, KyAuthorityKeyField);
  // Locations 0 and 1 are the condition's two values.
  d.HighestLocation = 1;
  d.GetText = [](const TKyObject& o, int location) {
    // This accessor has a fixed form with 5 decimals, while SGGetFieldText gives the same field in
    // the width and decimals its caller asks for.
    return AsCondition(o).GetValueText(location, 0, 5, false, true);
  };
  rows.push_back(d);
  return rows;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Operator and kind tables

bool KyIsNumericFieldKind(std::uint16_t fieldKind) {
  // A numeric range field counts as numeric although it can hold several numbers; MeetsNumeric
  // gathers them into a list.
  return fieldKind == KyFieldKindReal || fieldKind == KyFieldKindInteger ||
         fieldKind == KyFieldKindNumericRange;
}

bool KyIsTextFieldKind(std::uint16_t fieldKind) {
  return fieldKind == KyFieldKindText || fieldKind == KyFieldKindComplexText;
}

bool KyOperatorHasNoValue(std::uint8_t op) {
  // Stored values mean nothing to these operators, so value resolution, value text and IsSameAs
  // all pass over them.
  return op == KyOpAscending || op == KyOpDescending || op == KyOpIsBlank ||
         op == KyOpNotIsBlank;
}

bool KyOperatorHasTwoValues(std::uint8_t op) { return op == KyOpBetween || op == KyOpNotBetween; }

bool KyOperatorIsRange(std::uint8_t op) { return op == KyOpInRange || op == KyOpNotInRange; }

bool KyOperatorIsTypedText(std::uint8_t op) {
  return op == KyOpContains || op == KyOpStartsWith || op == KyOpInRange ||
         op == KyOpNotContains || op == KyOpNotStartsWith || op == KyOpNotInRange;
}

std::string_view KyConditionOperatorWord(std::uint8_t op) {
  return op < KyConditionOperatorCount ? kOperators[op].Written : std::string_view();
}

std::string_view KyConditionOperatorDisplayText(std::uint8_t op) {
  return op < KyConditionOperatorCount ? kOperators[op].Display : std::string_view();
}

std::optional<std::uint8_t> KyConditionOperatorFromWord(std::string_view word) {
  if (word.empty()) return std::nullopt;
  // The first matching row gives the code: "><" is found in row 0 and "greaterthan" in row 4.
  for (int op = 0; op < KyConditionOperatorCount; ++op) {
    const TOperatorRow& row = kOperators[op];
    if (AsciiSameText(word, row.Written) || (!row.Also1.empty() && AsciiSameText(word, row.Also1)) ||
        (!row.Also2.empty() && AsciiSameText(word, row.Also2)))
      return static_cast<std::uint8_t>(op);
  }
  return std::nullopt;
}

bool KyConditionOperatorAccepted(std::uint8_t op, std::uint16_t fieldKind, bool anotherFilter) {
  // A condition on another filter tests no field of its own, so the field kind is not looked at.
  if (anotherFilter) return op == KyOpMeets || op == KyOpNotMeets;
  // Relies on the order of the codes: the comparisons from between to less than or equal are the
  // first eight, and they take numbers and texts alike.
  if (op <= KyOpLessThanOrEqual || op == KyOpIsBlank || op == KyOpNotIsBlank)
    return KyIsNumericFieldKind(fieldKind) || KyIsTextFieldKind(fieldKind);
  if (op == KyOpContains || op == KyOpStartsWith || op == KyOpNotContains ||
      op == KyOpNotStartsWith)
    return KyIsTextFieldKind(fieldKind);
  if (KyOperatorIsRange(op)) return fieldKind == KyFieldKindInteger;
  // The sort operators end here, as do meets and notmeets on a plain field. PutDataText therefore
  // cannot set ascending or descending.
  return false;
}

std::string_view KyValueKindName(std::uint8_t kind) {
  // Two bits can also hold 3, which has no name and reads as Constant.
  return kind < 3 ? kValueKindNames[kind] : kValueKindNames[0];
}

std::uint8_t KyValueKindFromName(std::string_view name) {
  const std::string_view trimmed = TrimBlankView(name);
  for (std::uint8_t kind = 0; kind < 3; ++kind)
    if (AsciiSameText(trimmed, kValueKindNames[kind])) return kind;
  // A name that matches no kind counts as a constant.
  return KyValueKindConstant;
}

bool KyConditionsMayUseAnotherFilter() { return gMayUseAnotherFilter.load(); }

int CompareSortKeys(const TSortKey& a, const TSortKey& b) {
  // Both keys of one condition are of the same sort, because GetSortKey chooses by the field's
  // kind. Texts compare by their bytes, so ignoring case has to be settled when the key is made.
  if (a.IsText || b.IsText) {
    const int c = a.Text.compare(b.Text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return a.Number < b.Number ? -1 : (a.Number > b.Number ? 1 : 0);
}

// ---------------------------------------------------------------------------------------
// Descriptor

std::optional<TSGFieldList> TConditionClass::GetExtraKeyFieldList() const {
  TSGFieldList list;
  // The conditions of one filter share its object type and name; their number tells them apart.
  list.AddField(KyFieldConditionNumber, 0);
  return list;
}

TSGFieldList TConditionClass::NewRequiredFieldList() const {
  TSGFieldList list;
  list.AddField(KyFieldVariableName, 0);
  list.AddField(KyFieldConditionType, 0);
  return list;
}

void TConditionClass::addFileFormatFields(TSGFieldList& list) const {
  // The order matters when the fields are put back one by one: PutDataText checks the operator
  // against the field, and SetValueFromText reads a value by both, so variable name and operator
  // come before the values.
  list.AddField(KyFieldObjectType, 0);
  list.AddField(KyFieldFilterName, 0);
  list.AddField(KyFieldConditionNumber, 0);
  list.AddField(KyFieldVariableName, 0);
  list.AddField(KyFieldConditionType, 0);
  list.AddField(KyFieldConditionValue, 0);
  list.AddField(KyFieldConditionValue, 1);
  list.AddField(KyFieldConditionCaseAbs, 0);
}

const TConditionClass& TCondition::StaticClass() {
  // Built once on the first call, even if several threads arrive together, as C++ guarantees for
  // local statics.
  static const TConditionClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TCondition";
    spec.Parent = &TCriteria::StaticClass();
    spec.Fields = ConditionRows();
    spec.PrimaryKeyFields = {{KyFieldObjectType, 0}, {KyFieldFilterName, 0}};
    return spec;
  }(), u"Condition");
  return cls;
}

const TKyObjectClass& TCondition::Class() const { return StaticClass(); }

// ---------------------------------------------------------------------------------------
// Life and state

TCondition::TCondition(TFilter* filter, int number) : number_(number), filter_(filter) {
  // A number of 0 or less asks the filter for a free one, and without a filter becomes 1. The
  // filter pointer is kept but not owned.
  if (number_ <= 0) number_ = filter ? filter->FreeConditionNumber() : 1;
}

TCondition::TCondition(TFilter* filter, int number, std::uint8_t op, std::uint16_t fieldType,
                       int location, float value1, float value2, std::int32_t integer1,
                       std::int32_t integer2, std::string text1, std::string text2,
                       std::uint8_t flags)
    : TCondition(filter, number) {
  // The parts are stored as given, without the parsing that SetValueFromText does, so numbers must
  // arrive in the value arrays and texts in the text pair.
  op_ = op;
  fieldType_ = fieldType;
  location_ = location;
  singles_ = {value1, value2};
  integers_ = {integer1, integer2};
  texts_ = {std::move(text1), std::move(text2)};
  flags_ = flags;
  // flags_ was set directly and not through SetUsesAnotherFilter, so the mark shared by all
  // conditions has to be raised here too.
  if (UsesAnotherFilter()) gMayUseAnotherFilter.store(true);
}

TCondition::~TCondition() = default;

void TCondition::SetField(std::uint16_t fieldType, int location) {
  fieldType_ = fieldType;
  location_ = location;
}

void TCondition::SetUsesAnotherFilter(bool value) {
  flags_ = static_cast<std::uint8_t>(value ? (flags_ | KyConditionFlagAnotherFilter)
                                           : (flags_ & ~KyConditionFlagAnotherFilter));
  if (value) gMayUseAnotherFilter.store(true);
  // Generation 0 marks the cached filter as stale, since it belongs to the former setting.
  referencedGeneration_.store(0);
}

void TCondition::SetAbsOrCase(bool value) {
  flags_ = static_cast<std::uint8_t>(value ? (flags_ | KyConditionFlagAbsOrCase)
                                           : (flags_ & ~KyConditionFlagAbsOrCase));
}

std::uint8_t TCondition::GetValueKind(int index) const {
  // Bits 1 and 2 hold the kind of the first value, bits 3 and 4 that of the second. With flags_
  // 0x0A, binary 01010, both shifts leave 1, so both values are of kind Field.
  const int shift = Slot(index) == 0 ? 1 : 3;
  return static_cast<std::uint8_t>((flags_ >> shift) & 0x03);
}

void TCondition::SetValueKind(int index, std::uint8_t kind) {
  const int shift = Slot(index) == 0 ? 1 : 3;
  // The old bits must be cleared first, as adding kind 2 to kind 1 would give 3. Setting kind 2
  // for the second value in flags_ 0x0A uses mask 0x18, keeps 0x02 and gives 0x12.
  const auto mask = static_cast<std::uint8_t>(0x03 << shift);
  flags_ = static_cast<std::uint8_t>((flags_ & ~mask) | ((kind & 0x03) << shift));
}

std::uint16_t TCondition::FieldKind() const { return KyFieldCapRec(fieldType_).Kind; }

void TCondition::ClearValueCache(int index) {
  // The lock keeps this reset from falling between the writes of ResolveValueField, which stores
  // field, location and state under the same mutex. State 0 makes the next call look the text up
  // again.
  const std::lock_guard<std::mutex> lock(cacheMutex_);
  fieldState_[Slot(index)].store(0, std::memory_order_release);
  cachedField_[Slot(index)] = 0;
  cachedLocation_[Slot(index)] = 0;
}

// ---------------------------------------------------------------------------------------
// Field variables and the referenced filter

bool TCondition::ResolveValueField(int index, const TKyObject* object,
                                   const TKyObjectClass& cls,
                                   const IKyObjectDataModel* model) const {
  // Finds the field that a value names and caches it for NumericBound, TextBound and GetValueText.
  // The state is 0 for not yet tried, 1 for found and 2 for not found. Where there is nothing to
  // resolve the answer is true, so callers can ask without checking the value's kind first.
  const int slot = Slot(index);
  if (UsesAnotherFilter() || KyOperatorIsRange(op_) || KyOperatorHasNoValue(op_) ||
      GetValueKind(index) != KyValueKindField)
    return true;
  // Once the value is settled, calls return here without the mutex. The acquire load pairs with
  // the release stores below: a thread that sees 1 also sees the cached field and location.
  std::uint8_t state = fieldState_[slot].load(std::memory_order_acquire);
  if (state == 1) return true;
  if (state == 2) return false;

  const std::lock_guard<std::mutex> lock(cacheMutex_);
  // Another thread may have finished the lookup while this one waited for the lock, so the state
  // is read again.
  state = fieldState_[slot].load(std::memory_order_acquire);
  if (state != 0) return state == 1;
  const std::string& text = texts_[slot];
  TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(cls, TrimCopy(text));
  if (!v.Ok || v.FieldType == 0) {
    // A text that is no variable name may still be a caption. Its lookup gets the model passed in,
    // else the object's, else none.
    const IKyObjectDataModel* m = model ? model : (object ? object->GetDataModel() : nullptr);
    const TKyFieldAddress byCaption = KyFieldTypeFromCaption(cls, UTF8ToWide(text), m);
    v = TKyParsedFieldVariable{};
    if (byCaption.FieldType != 0) {
      v.Ok = true;
      v.FieldType = byCaption.FieldType;
      v.Location = byCaption.Location;
    }
  }
  if (!v.Ok || v.FieldType == 0) {
    // A failure is kept too, so the lookup is not repeated for each object; ClearValueCache lifts
    // it.
    fieldState_[slot].store(2, std::memory_order_release);
    return false;
  }
  // From now on the value names the field by its variable name (GetValueText), also when
  // the user gave a caption.
  cachedField_[slot] = v.FieldType;
  cachedLocation_[slot] = v.Location;
  // Stored last, after the pair it vouches for. Set earlier, it could send a thread past the mutex
  // to a field whose location is not yet written.
  fieldState_[slot].store(1, std::memory_order_release);
  return true;
}

void TCondition::ResolveReferencedFilter(const TKyObjectClass* objectClass) {
  // Looks the filter up ahead of use with the class the caller gives; ReferencedFilter does so on
  // demand with the class of the owning filter. Without a reference the cache is emptied.
  if (!UsesAnotherFilter()) {
    referenced_.store(nullptr);
    referencedGeneration_.store(0);
    return;
  }
  TFilterList& list = KyFilterList();
  referenced_.store(list.FindByName(objectClass, TrimCopy(texts_[0])));
  referencedGeneration_.store(list.Generation());
}

void TCondition::SetReferencedFilter(TFilter* filter, bool meets) {
  // This call marks the cache stale, so it has to come before the pointer and generation are
  // stored. The name is stored as well, because ReferencedFilter goes by it again once the list's
  // generation has changed.
  SetUsesAnotherFilter(true);
  texts_[0] = filter ? filter->GetName() : std::string();
  op_ = meets ? KyOpMeets : KyOpNotMeets;
  referenced_.store(filter);
  referencedGeneration_.store(KyFilterList().Generation());
}

TFilter* TCondition::ReferencedFilter() const {
  if (!UsesAnotherFilter()) return nullptr;
  TFilterList& list = KyFilterList();
  // Read before the lookup: if the list changes meanwhile, the older generation is stored with the
  // result and the next call looks again.
  const std::uint64_t generation = list.Generation();
  // The cached pointer counts only while the list still has the generation it was stored with. A
  // cached null is not relied on, so a missing filter is looked up again on each call.
  if (referencedGeneration_.load() == generation)
    if (TFilter* cached = referenced_.load()) return cached;
  TFilter* found =
      list.FindByName(filter_ ? filter_->GetObjectClass() : nullptr, TrimCopy(texts_[0]));
  referenced_.store(found);
  referencedGeneration_.store(generation);
  return found;
}

void TCondition::RenameModelExpression(std::string_view oldName, std::string_view newName) {
  // Both values are checked, and a name must match exactly, letter case and blanks included.
  for (int index = 0; index < 2; ++index)
    if (GetValueKind(index) == KyValueKindExpression && texts_[Slot(index)] == oldName)
      texts_[Slot(index)] = std::string(newName);
}

void TCondition::RenameFilterReference(std::string_view oldName, std::string_view newName) {
  if (!UsesAnotherFilter()) return;
  // A filter of a related type is named "<type>name".
  const std::string text = TrimCopy(texts_[0]);
  // The prefix ends with the first closing bracket and is carried over, so a reference to Old with
  // a type prefix becomes New with the same prefix. Without a closed prefix the whole text is the
  // name.
  const std::size_t typeEnd = text.starts_with('<') ? text.find('>') : std::string::npos;
  const std::string prefix = typeEnd == std::string::npos ? std::string() : text.substr(0, typeEnd + 1);
  if (UpperTrim(std::string_view(text).substr(prefix.size())) != UpperTrim(oldName)) return;
  texts_[0] = prefix + TrimCopy(newName);
  // Looked up again by the new name on the next use.
  referencedGeneration_.store(0);
}

std::string TCondition::DescribeUnresolvedFields(const TKyObjectClass& objectClass,
                                                 const IKyObjectDataModel* model) const {
  // The text of a condition on another filter names a filter and not a field, so there is nothing
  // to list.
  if (UsesAnotherFilter()) return {};
  std::vector<std::string> items;
  int highest = 0;
  if (objectClass.SGGetFieldAvail(fieldType_, location_, highest, model).empty())
    items.push_back(KyObjectFieldVariableName(fieldType_, location_));
  // An operator without a value also gets one round here; ResolveValueField answers true for it
  // and nothing is listed.
  const int values = KyOperatorHasTwoValues(op_) ? 2 : 1;
  for (int index = 0; index < values; ++index)
    if (!ResolveValueField(index, nullptr, objectClass, model))
      items.push_back(texts_[Slot(index)]);
  if (items.empty()) return {};
  std::string list;
  for (const std::string& item : items) {
    if (!list.empty()) list += ", ";
    list += Quoted(item);
  }
  const std::string key = "KYS_Log_VariableStringNotSupportedFor";
  // The key ends in ":1" for one name and ":2" for several; the text of ":3" stands between the
  // names and the class name.
  std::u16string text = GetLogText(kConditionSection, key + (items.size() == 1 ? ":1" : ":2"));
  text += UTF8ToWide(list);
  text += GetLogText(kConditionSection, key + ":3");
  text += UTF8ToWide(objectClass.objectName());
  return WideToUTF8(text);
}

std::string KyConditionOperatorRefusal(std::uint8_t op, std::uint16_t fieldKind, bool anotherFilter) {
  const std::string word = "\"" + std::string(KyConditionOperatorWord(op)) + "\"";
  if (anotherFilter) return KyUseAnotherFilterText.data() + std::string(" takes the operators meets and notmeets, not ") + word;
  if (op == KyOpMeets || op == KyOpNotMeets) return word + " tests another filter; its field is _UseAnotherFilter";
  if (op == KyOpAscending || op == KyOpDescending) return word + " sorts and tests nothing";
  if (KyOperatorIsRange(op)) return word + " tests fields of whole numbers";
  if (op == KyOpContains || op == KyOpStartsWith || op == KyOpNotContains || op == KyOpNotStartsWith)
    return word + " tests text fields";
  (void)fieldKind;
  // The operators left at this point are the comparisons and the blank tests.
  // KyConditionOperatorAccepted refuses them only for a field that is neither numeric nor text.
  return word + " tests numbers and texts, which the field does not hold";
}

std::string TCondition::Problem(bool references) const {
  // Returns the first reason found why the condition cannot be tested as it is set, or an empty
  // text. With references true, a filter it names must also exist. Without an object class the
  // checks that need one are left out.
  const TKyObjectClass* cls = filter_ ? filter_->GetObjectClass() : nullptr;
  const std::string objects = (cls ? cls->objectName() : std::string("its filter's")) + " objects";
  if (UsesAnotherFilter()) {
    if (op_ != KyOpMeets && op_ != KyOpNotMeets) return KyConditionOperatorRefusal(op_, 0, true);
    const std::string name = TrimCopy(texts_[0]);
    if (name.empty()) return "it names no filter to meet";
    if (references && !ReferencedFilter())
      return "the filter " + Quoted(name) + " of " + objects + " does not exist";
    return {};
  }
  int highest = 0;
  if (fieldType_ == 0) return "it names no field";
  if (cls && cls->SGGetFieldAvail(fieldType_, location_, highest, nullptr).empty())
    return Quoted(KyObjectFieldVariableName(fieldType_, location_)) + " is not a field of " + objects;
  const std::uint16_t kind = FieldKind();
  if (!KyConditionOperatorAccepted(op_, kind, false)) return KyConditionOperatorRefusal(op_, kind, false);
  if (KyOperatorHasNoValue(op_)) return {};
  if (KyOperatorIsRange(op_)) {
    // Parsed only to judge the text; MeetsNumeric parses it again for its test. An empty list is
    // refused here and meets neither range operator there.
    const TIntegerRangeList ranges = TIntegerRangeList::CreateFromText(texts_[0], true);
    if (!ranges.Valid || ranges.Count() == 0)
      return Quoted(texts_[0]) + " is not a list of whole numbers and ranges such as \"1-5,7\"";
    return {};
  }
  const int values = KyOperatorHasTwoValues(op_) ? 2 : 1;
  for (int index = 0; index < values; ++index) {
    const std::string& text = texts_[Slot(index)];
    // SetValueFromText sets this mark and keeps the text it could not read, which is quoted here.
    if (unreadable_[Slot(index)]) return Quoted(text) + " is not a number";
    const std::uint8_t valueKind = GetValueKind(index);
    if (valueKind == KyValueKindField && cls && !ResolveValueField(index, nullptr, *cls, nullptr))
      return "the value " + Quoted(text) + " is not a field of " + objects;
    if (valueKind == KyValueKindExpression && TrimCopy(text).empty()) return "it names no expression";
  }
  return {};
}

// ---------------------------------------------------------------------------------------
// The test

bool TCondition::MeetsCriteria(const TKyObject& object, bool context) const {
  if (UsesAnotherFilter()) {
    const TFilter* other = ReferencedFilter();
    // A filter that is not found lets the object pass, under notmeets as well as meets.
    if (!other) return true;
    const bool meets = object.MeetsFilter(other, context);
    return op_ == KyOpNotMeets ? !meets : meets;
  }
  // Decided by the field's text before the choice by field kind, so these tests work for fields of
  // any kind. A blank number counts as blank here, while MeetsNumeric would take it as 0.
  if (op_ == KyOpIsBlank || op_ == KyOpNotIsBlank) {
    const bool blank = FieldText(object, fieldType_, location_).empty();
    return op_ == KyOpIsBlank ? blank : !blank;
  }
  if (!KyOperatorIsRange(op_) && !KyOperatorHasNoValue(op_)) {
    const IKyObjectDataModel* model = object.GetDataModel();
    // Has to come before the tests, because NumericBound and TextBound read the cached field
    // without looking at its state. If a named field is not found the object fails the condition,
    // under the negated operators too.
    if (!ResolveValueField(0, &object, object.Class(), model)) return false;
    if (KyOperatorHasTwoValues(op_) && !ResolveValueField(1, &object, object.Class(), model))
      return false;
  }
  const std::uint16_t kind = FieldKind();
  if (KyIsNumericFieldKind(kind)) return MeetsNumeric(object, kind);
  if (KyIsTextFieldKind(kind)) return MeetsText(object);
  return false;
}

std::optional<double> TCondition::NumericBound(int index, const TKyObject& object,
                                               bool integerField) const {
  const int slot = Slot(index);
  switch (GetValueKind(index)) {
    case KyValueKindField: {
      const std::string text = FieldText(object, cachedField_[slot], cachedLocation_[slot]);
      // A blank field counts as 0, as MeetsNumeric also takes the tested field. Text that is no
      // number gives no bound, and the object then fails the test.
      if (text.empty()) return 0.0;
      return ParseReal(text);
    }
    case KyValueKindExpression: {
      const IKyObjectDataModel* model = object.GetDataModel();
      // Expressions are evaluated by the object's data model, so without one there is no bound.
      if (!model) return std::nullopt;
      bool valid = false;
      const double value = model->ModelExpressionValue(texts_[slot], valid);
      if (!valid) return std::nullopt;
      return value;
    }
    default:
      // An integer field uses the whole number in integers_, other numeric fields the decimal
      // their single stands for: 0.97 and not the widened single.
      return integerField ? static_cast<double>(integers_[slot]) : ConstantBound(singles_[slot]);
  }
}

bool TCondition::MeetsNumeric(const TKyObject& object, std::uint16_t kind) const {
  std::vector<double> values;
  const bool list = kind == KyFieldKindNumericRange;
  std::string rawText;
  // A numeric range field can bring several values or none; the other kinds bring one text, which
  // is read further down.
  if (list) {
    object.AddFieldValuesToVector(fieldType_, location_, values);
  } else {
    rawText = object.SGGetField(fieldType_, location_, kTestWidth, kTestDecimals);
  }
  // A real field is compared by its stored value, not by its text.
  const auto storedValue = [&](double parsed) {
    if (kind != KyFieldKindReal) return parsed;
    bool valid = false;
    const long double stored = object.SGGetValue(fieldType_, location_, 0, valid);
    // The text must have been read as a number before this is asked. A stored value that is
    // invalid, infinite or not a number gives way to the number read from the text.
    return valid && std::isfinite(static_cast<double>(stored)) ? static_cast<double>(stored) : parsed;
  };

  if (KyOperatorIsRange(op_)) {
    if (!list) {
      // The field's own text must read as a number (a blank field meets neither operator).
      const std::optional<double> value = ParseReal(rawText);
      if (!value) return false;
      values.push_back(*value);
    }
    TIntegerRangeList ranges = TIntegerRangeList::CreateFromText(texts_[0], true);
    if (!ranges.Valid || ranges.Count() == 0) return false;
    const bool any = std::any_of(values.begin(), values.end(), [&](double v) {
      // The list holds whole numbers, so the value is rounded first, halves to the even neighbour:
      // 2.5 is looked up as 2 and 3.5 as 4.
      return ranges.IndexOfValue(RoundHalfEvenToInt32(v)) >= 0;
    });
    // For notinrange all the values must lie outside. With the list "1-5,7", a field holding 3 and
    // 9 meets inrange because of 3 and so fails notinrange. A field without values meets
    // notinrange.
    return op_ == KyOpInRange ? any : !any;
  }

  if (!list) {
    const std::string text = TrimCopy(rawText);
    if (text.empty()) {
      // A blank field is tested as 0 and so meets "equal to 0".
      values.push_back(0.0);
    } else {
      const std::optional<double> value = ParseReal(text);
      if (!value) return false;
      values.push_back(storedValue(*value));
    }
  }
  // The string and sort operators do not test numbers.
  if (op_ >= KyOpContains) return true;

  const bool integerField = kind == KyFieldKindInteger;
  std::optional<double> bound1 = NumericBound(0, object, integerField);
  if (!bound1) return false;
  // Stays 0 for operators with one value, where it only has to pass the checks below.
  std::optional<double> bound2 = 0.0;
  if (KyOperatorHasTwoValues(op_)) {
    bound2 = NumericBound(1, object, integerField);
    if (!bound2) return false;
  }
  double b1 = *bound1;
  double b2 = *bound2;
  // Both sides of an integer comparison are made whole. An expression worth 2.5 becomes the bound
  // 2, so 3 meets "greater than" and 2 does not.
  if (integerField) {
    b1 = RoundHalfEven(b1);
    b2 = RoundHalfEven(b2);
  }
  // The bounds of between may come in either order: 10 and 1 test the span from 1 to 10.
  if (op_ == KyOpBetween || op_ == KyOpNotBetween)
    if (b1 > b2) std::swap(b1, b2);
  // The singles of constant bounds of a real field (after the swap of between's bounds).
  const auto single = [&](int index) -> std::optional<float> {
    if (integerField || GetValueKind(index) != KyValueKindConstant) return std::nullopt;
    return singles_[Slot(index)];
  };
  std::optional<float> s1 = single(0);
  std::optional<float> s2 = KyOperatorHasTwoValues(op_) ? single(1) : std::nullopt;
  // Each single must follow its bound through the swap above. Comparing the unrounded bounds gives
  // the same decision, since singles exist only for fields whose bounds were not rounded.
  if ((op_ == KyOpBetween || op_ == KyOpNotBetween) && *bound1 > *bound2) std::swap(s1, s2);
  const bool absolute = GetAbsOrCase();
  // One value that meets the operator is enough, for the negated operators too: a field holding 1
  // and 2 meets "not equal to 1" because of 2. A field without values meets none of the
  // comparisons.
  return std::any_of(values.begin(), values.end(), [&](double v) {
    if (integerField) v = RoundHalfEven(v);
    // Only the field's value loses its sign, not the bounds: with the flag set, -7 meets "greater
    // than 5".
    if (absolute) v = std::fabs(v);
    // Not a number compares as nothing: only the negated tests meet it.
    if (std::isnan(v) || std::isnan(b1) || std::isnan(b2))
      return op_ == KyOpLessThan || op_ == KyOpLessThanOrEqual || op_ == KyOpNotBetween;
    const int to1 = CompareWithBound(v, b1, s1);
    switch (op_) {
      case KyOpEqual: return to1 == 0;
      case KyOpNotEqual: return to1 != 0;
      case KyOpGreaterThan: return to1 > 0;
      case KyOpLessThan: return to1 < 0;
      case KyOpGreaterThanOrEqual: return to1 >= 0;
      case KyOpLessThanOrEqual: return to1 <= 0;
      // Both ends belong to the span, and notbetween is its exact opposite for each value.
      case KyOpBetween: return to1 >= 0 && CompareWithBound(v, b2, s2) <= 0;
      case KyOpNotBetween: return !(to1 >= 0 && CompareWithBound(v, b2, s2) <= 0);
      default: return false;
    }
  });
}

std::string TCondition::TextBound(int index, const TKyObject& object) const {
  // Bounds from fields and expressions are trimmed like the tested text; a constant is returned as
  // stored, with any blanks it has.
  const int slot = Slot(index);
  switch (GetValueKind(index)) {
    case KyValueKindField:
      return FieldText(object, cachedField_[slot], cachedLocation_[slot]);
    case KyValueKindExpression: {
      const IKyObjectDataModel* model = object.GetDataModel();
      // Without a model the bound is an empty text and the test goes on, whereas NumericBound
      // gives no bound and the test fails.
      if (!model) return std::string();
      return TrimCopy(model->ModelExpressionText(texts_[slot], kTestWidth, kTestDecimals));
    }
    default:
      return texts_[slot];
  }
}

bool TCondition::MeetsText(const TKyObject& object) const {
  std::string text = FieldText(object, fieldType_, location_);
  std::string v1 = TextBound(0, object);
  std::string v2 = KyOperatorHasTwoValues(op_) ? TextBound(1, object) : std::string();
  // For texts the flag means that case counts. Without it the text and both bounds are raised to
  // capitals together, so that contains and startswith ignore case as well.
  if (!GetAbsOrCase()) {
    text = AsciiUpperText(text);
    v1 = AsciiUpperText(v1);
    v2 = AsciiUpperText(v2);
  }
  // An empty value is contained in nothing, so notcontains is met by any text. startswith takes it
  // the other way: every text starts with an empty value.
  const auto contains = [&] { return !v1.empty() && text.find(v1) != std::string::npos; };
  const auto startsWith = [&] { return text.compare(0, v1.size(), v1) == 0; };
  switch (op_) {
    // Texts compare byte by byte, with the bounds in the order given. "CAR" is not between "A" and
    // "C", because the longer text sorts after "C".
    case KyOpBetween: return !(text < v1) && text <= v2;
    case KyOpNotBetween: return text < v1 || text > v2;
    case KyOpEqual: return text == v1;
    case KyOpNotEqual: return text != v1;
    case KyOpGreaterThan: return text > v1;
    case KyOpLessThan: return text < v1;
    case KyOpGreaterThanOrEqual: return text >= v1;
    case KyOpLessThanOrEqual: return text <= v1;
    case KyOpContains: return contains();
    case KyOpNotContains: return !contains();
    case KyOpStartsWith: return startsWith();
    case KyOpNotStartsWith: return !startsWith();
    // The sort operators test nothing and let the object pass, as in MeetsNumeric.
    default: return true;
  }
}

// ---------------------------------------------------------------------------------------
// Values as text

std::string TCondition::GetValueText(int index, int width, int decimals, bool quote,
                                     bool kindPrefix) const {
  const int slot = Slot(index);
  // A second value is reported only for between and notbetween, even if an earlier operator left
  // one stored.
  if ((slot == 1 && !KyOperatorHasTwoValues(op_)) || KyOperatorHasNoValue(op_)) return {};
  if (UsesAnotherFilter()) {
    if (slot == 1) return {};
    return quote ? QuotedValue(texts_[0]) : texts_[0];
  }
  const std::uint8_t kind = GetValueKind(index);
  if (kind == KyValueKindField || kind == KyValueKindExpression) {
    std::string text = texts_[slot];
    // A field that has been resolved is written by its variable name. Before that, or after a
    // failed lookup, the user's own text is given.
    if (kind == KyValueKindField && fieldState_[slot].load(std::memory_order_acquire) == 1)
      text = KyObjectFieldVariableName(cachedField_[slot], cachedLocation_[slot]);
    if (quote) text = QuotedValue(text);
    // Added after quoting, so the prefix stays outside the quotes.
    if (kindPrefix) text = "<" + std::string(KyValueKindName(kind)) + ">" + text;
    return text;
  }
  const std::uint16_t fieldKind = FieldKind();
  if (fieldKind == KyFieldKindReal || fieldKind == KyFieldKindNumericRange) {
    // A list of ranges does not fit in one number, so the range operators keep their value as text
    // even for number fields.
    if (KyOperatorIsRange(op_)) return quote ? QuotedValue(texts_[slot]) : texts_[slot];
    return FormatRealWithDecimalsDot(width, decimals, singles_[slot]);
  }
  if (fieldKind == KyFieldKindInteger) {
    if (KyOperatorIsRange(op_)) return quote ? QuotedValue(texts_[slot]) : texts_[slot];
    return std::to_string(integers_[slot]);
  }
  return quote ? QuotedValue(texts_[slot]) : texts_[slot];
}

void TCondition::SetValueFromText(int index, std::string_view text) {
  const int slot = Slot(index);
  // The cached field belongs to the old text, so it is dropped before any of the early returns
  // below.
  ClearValueCache(index);
  unreadable_[slot] = false;
  if (UsesAnotherFilter()) {
    // A reference needs only a filter name, which is the first value; a second one is emptied.
    texts_[slot] = slot == 0 ? TrimCopy(text) : std::string();
    referencedGeneration_.store(0);
    return;
  }
  // The operator decides whether there is a second value, so it must be set before the values.
  // Resetting the kind as well keeps a former field name from being looked up later.
  if (slot == 1 && !KyOperatorHasTwoValues(op_)) {
    texts_[slot].clear();
    SetValueKind(index, KyValueKindConstant);
    return;
  }
  std::string value(text);
  std::uint8_t kind = KyValueKindConstant;
  if (!KyOperatorIsRange(op_) && !KyOperatorHasNoValue(op_)) {
    const std::string trimmed = TrimCopy(text);
    // A prefix of Field in brackets before X gives kind 1 and the value X. A text that starts with
    // a bracket but matches none of the three prefixes stays a constant in full.
    if (!trimmed.empty() && trimmed.front() == '<')
      for (std::uint8_t k = 0; k < 3; ++k) {
        const std::string prefix = "<" + std::string(KyValueKindName(k)) + ">";
        if (trimmed.size() >= prefix.size() &&
            AsciiSameText(std::string_view(trimmed).substr(0, prefix.size()), prefix)) {
          kind = k;
          value = trimmed.substr(prefix.size());
          break;
        }
      }
  }
  if (kind != KyValueKindConstant) {
    texts_[slot] = TrimCopy(value);
    // A name or an expression takes the place of the constant, so no earlier number may stay
    // beside it.
    singles_[slot] = 0;
    integers_[slot] = 0;
  } else {
    texts_[slot] = value;
    const std::uint16_t fieldKind = FieldKind();
    if (KyIsNumericFieldKind(fieldKind) && !KyOperatorIsRange(op_) && !KyOperatorHasNoValue(op_)) {
      const std::string trimmed = TrimCopy(value);
      const std::optional<double> number = ParseReal(trimmed);
      // A blank text reads as 0 and is not marked as unreadable; other text that is no number also
      // leaves 0 here, but with the mark.
      const float single = static_cast<float>(number.value_or(0.0));
      singles_[slot] = single;
      if (fieldKind == KyFieldKindInteger) integers_[slot] = RoundHalfEvenToInt32(single);
      // A text that is no number stays, so that the condition can say what it was given.
      unreadable_[slot] = !number && !trimmed.empty();
      // A constant that was read lives on as a number only. GetValueText writes it from there, and
      // IsSameAs compares the numbers.
      if (!unreadable_[slot]) texts_[slot].clear();
    }
  }
  SetValueKind(index, kind);
}

// ---------------------------------------------------------------------------------------
// Sort keys

TSortKey TCondition::GetSortKey(const TKyObject& object, bool& ascending) const {
  ascending = op_ == KyOpAscending;
  TSortKey key;
  const std::string text = FieldText(object, fieldType_, location_);
  const std::uint16_t kind = FieldKind();
  const bool flag = GetAbsOrCase();
  if (kind == KyFieldKindReal || kind == KyFieldKindNumericRange) {
    const std::optional<double> value = text.empty() ? std::nullopt : ParseReal(text);
    if (!value) {
      // A blank or unreadable number gets a key far below usual values, so it comes first when
      // ascending and last when descending.
      key.Number = -1e19;
    } else {
      // Reals are ordered as singles, so numbers that differ only beyond that precision tie and
      // the next key decides. With the flag set, -7 sorts as 7.
      const float single = static_cast<float>(*value);
      key.Number = flag ? std::fabs(single) : single;
    }
  } else if (kind == KyFieldKindInteger) {
    const std::optional<double> value = text.empty() ? std::nullopt : ParseReal(text);
    if (!value) {
      // The lowest 32-bit integer takes the part that -1e19 has for reals.
      key.Number = -2147483648.0;
    } else {
      const double rounded = RoundHalfEven(*value);
      key.Number = flag ? std::fabs(rounded) : rounded;
    }
  } else {
    key.IsText = true;
    // Capitals are made once here and not in each comparison; with the flag set the text keeps its
    // case.
    key.Text = flag ? text : AsciiUpperText(text);
  }
  return key;
}

int TCondition::GetSortDirection() const {
  if (op_ != KyOpAscending && op_ != KyOpDescending) return -1;
  // 0 is ascending and 1 descending, with 2 added for the flag, so 3 is descending with the flag.
  // The -1 above marks an operator that does not sort.
  return (op_ == KyOpAscending ? 0 : 1) + (GetAbsOrCase() ? 2 : 0);
}

std::string TCondition::SortToken() const {
  // The flag is written even when it is off, so a token ends in a form like ":+:0".
  return KyObjectFieldVariableName(fieldType_, location_) + ":" +
         (op_ == KyOpDescending ? "-" : "+") + ":" + (GetAbsOrCase() ? "1" : "0");
}

// ---------------------------------------------------------------------------------------
// Comparison and copies

bool TCondition::IsSameAs(const TCondition& other) const {
  // The number and the owning filter do not count. flags_ holds the value kinds, so past this test
  // both conditions read their values the same way and the kinds of one speak for both.
  if (fieldType_ != other.fieldType_ || location_ != other.location_ || op_ != other.op_ ||
      flags_ != other.flags_)
    return false;
  if (UsesAnotherFilter()) return texts_[0] == other.texts_[0];
  if (KyOperatorHasNoValue(op_)) return true;
  // Only values the operator uses are compared, so a leftover second value does not make two
  // conditions differ.
  const int count = KyOperatorHasTwoValues(op_) ? 2 : 1;
  if (KyIsTextFieldKind(FieldKind())) {
    for (int i = 0; i < count; ++i)
      if (texts_[i] != other.texts_[i]) return false;
    return true;
  }
  if (KyOperatorIsRange(op_)) return texts_[0] == other.texts_[0];
  for (int i = 0; i < count; ++i) {
    if (GetValueKind(i) == KyValueKindConstant) {
      // Constants of number fields are compared as numbers, so "1" and "1.0" are the same value.
      if (singles_[i] != other.singles_[i]) return false;
    } else if (texts_[i] != other.texts_[i]) {
      return false;
    }
  }
  return true;
}

void TCondition::Assign(const TCondition& source) {
  // Needed for more than speed: the lock below would otherwise take the same mutex twice.
  if (&source == this) return;
  // The condition keeps its own number and filter; only what it tests is copied.
  fieldType_ = source.fieldType_;
  location_ = source.location_;
  op_ = source.op_;
  flags_ = source.flags_;
  texts_ = source.texts_;
  singles_ = source.singles_;
  integers_ = source.integers_;
  unreadable_ = source.unreadable_;
  referenced_.store(source.referenced_.load());
  referencedGeneration_.store(source.referencedGeneration_.load());
  // std::scoped_lock takes both mutexes without deadlock, even when two threads assign a pair of
  // conditions to each other in opposite directions.
  const std::scoped_lock lock(cacheMutex_, source.cacheMutex_);
  for (int i = 0; i < 2; ++i) {
    cachedField_[i] = source.cachedField_[i];
    cachedLocation_[i] = source.cachedLocation_[i];
    // Stored after the field and location, in the same order as in ResolveValueField, since
    // readers check the state without the lock.
    fieldState_[i].store(source.fieldState_[i].load());
  }
}

// ---------------------------------------------------------------------------------------
// Field protocol

std::string TCondition::SGGetFieldText(std::uint16_t fieldType, int location,
                                       std::uint8_t width, std::uint8_t decimals,
                                       int reserved) const {
  if (fieldType == KyFieldConditionValue && (location == 0 || location == 1))
    return TrimCopy(GetValueText(location, width, decimals, false, true));
  return TCriteria::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TCondition::PutDataText(std::uint16_t fieldType, const std::string& value,
                             const std::string& extraText, int location) {
  switch (fieldType) {
    // These fields identify the condition, so they cannot be written as data.
    case KyFieldObjectType:
    case KyFieldFilterName:
    case KyFieldConditionNumber:
      return false;
    case KyFieldVariableName: {
      const std::string name = TrimCopy(value);
      if (AsciiSameText(name, KyUseAnotherFilterText)) {
        // Only the flag changes; the operator stays until it is put in turn, and is then checked
        // as one for another filter.
        SetUsesAnotherFilter(true);
        return true;
      }
      // The name is looked up in the general object class and not in that of the filter. Problem
      // later checks the field against the filter's own class.
      const TKyParsedFieldVariable v = TKyObject::VariableNameToFieldType(TKyObject::StaticClass(), name);
      if (!v.Ok || v.FieldType == 0) return false;
      SetField(v.FieldType, v.Location);
      SetUsesAnotherFilter(false);
      return true;
    }
    case KyFieldConditionType: {
      const std::optional<std::uint8_t> op = KyConditionOperatorFromWord(TrimCopy(value));
      // Judged by the field and the flag as they stand now, so the variable name has to be put
      // before the operator.
      if (!op || !KyConditionOperatorAccepted(*op, FieldKind(), UsesAnotherFilter())) return false;
      op_ = *op;
      return true;
    }
    case KyFieldConditionCaseAbs: {
      const std::string text = AsciiUpperText(TrimCopy(value));
      // Y or 1 as the first letter, in either case, switches the flag on and other text switches
      // it off; a blank text leaves it as it was.
      if (!text.empty()) SetAbsOrCase(text.front() == 'Y' || text.front() == '1');
      return true;
    }
    case KyFieldConditionValue:
      if (location != 0 && location != 1) return false;
      {
        // A number field's constant that is no number is refused, and the value stays.
        const auto singles = singles_;
        const auto integers = integers_;
        const auto texts = texts_;
        const std::uint8_t flags = flags_;
        SetValueFromText(location, value);
        if (!unreadable_[Slot(location)]) return true;
        singles_ = singles;
        integers_ = integers;
        texts_ = texts;
        flags_ = flags;
        unreadable_[Slot(location)] = false;
      }
      // The refusal is noted with its reason, since the false returned below does not tell it from
      // other refusals.
      NoteKyValueRefusal("the value of a " + KyObjectFieldVariableName(fieldType_, location_) +
                         " condition is a number");
      return false;
    default:
      return TCriteria::PutDataText(fieldType, value, extraText, location);
  }
}

}  // namespace ky
