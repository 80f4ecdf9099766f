/*
 * Evaluates named model expressions, either as a formula or as a table lookup, on values read from
 * fields of other model objects. Each expression subscribes to the objects its variables name, so
 * that ElementFreed can drop a variable when its object goes. An object that cannot be found yet
 * is kept as pending text in the variable until ResolvePendingObjects looks again. Evaluation
 * reads the variables first, which may evaluate other expressions, and marks reference loops as
 * circular. The list finds expressions by name, creates them and carries them through the case
 * file.
 */
#include "grids/expressions/ModelExpression.h"

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/ElementRecordReader.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModel.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kModelExpressionTypeName = "ModelExpression";
constexpr std::string_view kMessageSection = "ExpressionObject";

// Describes the expression's fields to grids and field pickers. The value and the variable objects
// are answered here and other fields by the base class. Variable locations count from 0, but
// captions show them from 1: location 0 reads as "1".
class TModelExpressionClass : public TCustomExpressionClass {
 public:
  using TCustomExpressionClass::TCustomExpressionClass;
  std::string objectName() const override { return std::string(kModelExpressionTypeName); }
  std::u16string objectNamePretty() const override {
    const std::u16string c = GetObjectNameCaption(kModelExpressionTypeName);
    return c.empty() ? u"Model Expression" : c;
  }
  std::u16string SGGetFieldAvail(std::uint16_t fieldType, int location, int& highestLocation,
                                 const IKyObjectDataModel* model) const override {
    // The highest location is set even when the asked one is out of range, so a caller still
    // learns the range from an empty answer.
    if (fieldType == KyFieldTypeCustomExpression) {
      highestLocation = 0;
      return location == 0 ? GetFieldCaption(kModelExpressionTypeName, "CustomExpression") : std::u16string();
    }
    if (fieldType == KyFieldTypeWhoAmI) {
      highestLocation = KyExpressionVariableCount - 1;
      if (location < 0 || location >= KyExpressionVariableCount) return {};
      return GetFieldCaption(kModelExpressionTypeName, "WhoAmI") + u" " + UTF8ToWide(std::to_string(location + 1));
    }
    return TCustomExpressionClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  }
  std::u16string SGGetColHeader(std::uint16_t fieldType, int location,
                                const IKyObjectDataModel* model) const override {
    if (fieldType == KyFieldTypeCustomExpression) return GetFieldHeader(kModelExpressionTypeName, "CustomExpression");
    if (fieldType == KyFieldTypeWhoAmI)
      return GetFieldHeader(kModelExpressionTypeName, "WhoAmI") + u" " + UTF8ToWide(std::to_string(location + 1));
    return TCustomExpressionClass::SGGetColHeader(fieldType, location, model);
  }
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    if (fieldType == KyFieldTypeCustomExpression) return GetFieldDescription(kModelExpressionTypeName, "CustomExpression");
    if (fieldType == KyFieldTypeWhoAmI)
      return GetFieldDescription(kModelExpressionTypeName, "WhoAmI") + u" " + UTF8ToWide(std::to_string(location + 1));
    return TCustomExpressionClass::sgGetFieldDescription(fieldType, location);
  }
  // The style is required because without it a reader cannot tell whether the formula or the table
  // gives the value.
  TSGFieldList NewRequiredFieldList() const override {
    TSGFieldList list;
    list.AddField(KyFieldTypeCustomExpressionStyle, 0);
    return list;
  }
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    return {&TLookupTable::StaticClass()};
  }
};

TKyFieldDef Row(std::uint16_t fieldType, int highest) {
  return KyExpressionTextRow(fieldType, highest, KyAuthorityKeyField);
}

// A field text as a single-precision number; 0 for a blank or a text that is no number.
double SingleOf(const std::string& text) {
  // Rounding to single precision is deliberate in effect: 0.1 becomes about 0.1000000015, the same
  // precision as the keys of the lookup table.
  bool ok = false;
  const double v = DotOrLocaleStrToRealCheck(text, ok, 0);
  return ok ? static_cast<double>(static_cast<float>(v)) : 0.0;
}

// The identifier part of a variable text: the text before "<VAR>".
std::string WithoutVariableTag(const std::string& text) {
  // "Bus 5 <VAR>X</VAR>" gives "Bus 5"; a text without the tag is returned whole, trimmed.
  const std::size_t at = text.find("<VAR>");
  return TrimCopy(at == std::string::npos ? text : text.substr(0, at));
}

// The field variable inside <VAR> ... </VAR>; empty when the tags are missing.
std::string VariableTagContent(const std::string& text) {
  const std::size_t open = text.find("<VAR>");
  if (open == std::string::npos) return {};
  // The opening tag is five characters long, so the content starts right behind it. "Bus 5
  // <VAR>X</VAR>" gives "X".
  const std::size_t start = open + 5;
  const std::size_t close = text.find("</VAR>", start);
  if (close == std::string::npos) return {};
  return TrimCopy(text.substr(start, close - start));
}

// The object a variable text names: a label text ("Bus <KEY1>5</KEY1>", "BUS 'North'"), or
// an identifier ("Bus 5", "Bus '5'") as people write them in files.
const TKyObject* FindVariableObject(TKyDataModel* model, const std::string& text) {
  if (!model || text.empty()) return nullptr;
  // The label form is tried first, and the identifier form only if it names nothing.
  if (const TKyObject* found = model->FindObjectByLabelText(text)) return found;
  return model->FindObjectByIdentifier(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TCustomExpressionObject

TCustomExpressionObject::TCustomExpressionObject(std::string name, TKyDataModel* model)
    : TCustomExpression(std::move(name)), model_(model) {}

// Ends the subscriptions, since the objects may outlive the expression and would otherwise keep a
// pointer to it.
TCustomExpressionObject::~TCustomExpressionObject() {
  for (int i = 1; i <= KyExpressionVariableCount; ++i)
    if (const TVariableObject* v = ObjectVariable(i))
      if (v->Object) const_cast<TKyObject*>(v->Object)->Unsubscribe(this);
}

const TKyObjectClass& TCustomExpressionObject::StaticClass() {
  // Built once, at the first call. AcceptsSubData and similar checks can compare class addresses
  // because each class has a single such instance.
  static const TModelExpressionClass cls(TKyObjectClassSpec{
      "TCustomExpressionObject",
      &TCustomExpression::StaticClass(),
      {Row(KyFieldTypeCustomExpression, 0), Row(KyFieldTypeObjectType, 0),
       Row(KyFieldTypeWhoAmI, KyExpressionVariableCount - 1), Row(KyFieldTypeCustomExpressionStyle, 0)},
      {},
      {}});
  return cls;
}

const TKyObjectClass& TCustomExpressionObject::Class() const { return StaticClass(); }

IKyObjectDataModel* TCustomExpressionObject::GetDataModel() const { return model_; }

// Null for an empty slot and also for a variable that is not a TVariableObject, so callers must
// test the result. The const_cast lets const and changing methods share this accessor.
TVariableObject* TCustomExpressionObject::ObjectVariable(int i) const {
  return dynamic_cast<TVariableObject*>(const_cast<TCustomExpressionObject*>(this)->Variable(i));
}

void TCustomExpressionObject::Watch(const TKyObject* object) {
  if (object) const_cast<TKyObject*>(object)->Subscribe(this);
}

// Reads the field of the variable's object as text and fails, leaving both outputs alone, when
// there is no object.
bool TCustomExpressionObject::ReadVariableText(int i, std::string& text, bool& circular) const {
  const TVariableObject* v = ObjectVariable(i);
  if (!v || !v->Object) return false;
  text = TrimCopy(v->Object->SGGetField(v->FieldType, v->Location, 32, 16));
  const auto* other = dynamic_cast<const TCustomExpressionObject*>(v->Object);
  // This must follow the SGGetField call: reading the other expression's value evaluates it, and
  // that sets the flag asked for here.
  circular = other && other->CircularReference();
  return true;
}

// Fills both arrays with one entry per variable, variable i at index i - 1. A numeric field goes
// to numbers and any other to texts, while the entry in the other array stays 0 or empty. An
// unused slot is no error; a variable whose object is missing makes the result invalid.
bool TCustomExpressionObject::FetchVariables(const TKyObject& /*object*/, std::vector<double>& numbers,
                                             std::vector<std::string>& texts) const {
  numbers.assign(static_cast<std::size_t>(KyExpressionVariableCount), 0.0);
  texts.assign(static_cast<std::size_t>(KyExpressionVariableCount), std::string());
  bool valid = true;
  for (int i = 1; i <= KyExpressionVariableCount; ++i) {
    const TVariable* v = Variable(i);
    if (!v) continue;
    std::string text;
    bool circular = false;
    if (!ReadVariableText(i, text, circular)) {
      valid = false;
      continue;
    }
    if (circular) {
      // A loop further along makes this expression circular too, so the mark travels back along
      // the chain of references.
      SetCircular(true);
      valid = false;
    }
    if (KyIsNumericField(v->FieldType))
      numbers[static_cast<std::size_t>(i - 1)] = SingleOf(text);
    else
      texts[static_cast<std::size_t>(i - 1)] = std::move(text);
  }
  return valid;
}

// Gives the value by the style: a lookup takes variable 1 as x1 and variable 2 as x2, a formula
// takes all variables through FetchVariables and hands them to Run.
TKyExpressionValue TCustomExpressionObject::Evaluate() const {
  if (style_ == KyExpressionStyleLookup) {
    std::string x1;
    std::string x2;
    bool circular = false;
    if (!ReadVariableText(1, x1, circular)) return {};
    // A one-dimensional table needs only variable 1; the 0 passed as x2 is not used by Lookup.
    if (!table_.IsTwoDimensional()) return {table_.Lookup(static_cast<float>(SingleOf(x1)), 0), true, false};
    if (!ReadVariableText(2, x2, circular)) return {};
    return {table_.Lookup(static_cast<float>(SingleOf(x1)), static_cast<float>(SingleOf(x2))), true, false};
  }
  // Reading the variables can lead back to this expression. If A reads B and B reads A, the second
  // entry into A stops here and marks A; B sees the mark and becomes circular, and then A sees the
  // mark of B.
  TEvaluationGuard guard(this);
  if (guard.Reentered()) {
    SetCircular(true);
    return {0, false, true};
  }
  // Clears the mark of an earlier evaluation. It has to come after the reentry test and before the
  // fetch, or it would wipe out a mark set during this evaluation.
  SetCircular(false);
  std::vector<double> numbers;
  std::vector<std::string> texts;
  const bool valid = FetchVariables(*this, numbers, texts);
  // The flag tells a reference loop from a variable that merely has no object.
  if (!valid) return {0, false, CircularReference()};
  return Run(numbers, texts, true);
}

// The object passed in plays no part, because each variable names its own object.
TKyExpressionValue TCustomExpressionObject::Evaluate(const TKyObject& /*object*/) const { return Evaluate(); }

// An invalid value shows as the circular reference text or, for other reasons, as an empty text.
// The decimal sign is a dot in every locale.
std::string TCustomExpressionObject::FormatValue(int width, int decimals) const {
  const TKyExpressionValue v = Evaluate();
  if (v.Valid) return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(v.Value));
  return v.Circular ? std::string(KyCircularReferenceText) : std::string();
}

void TCustomExpressionObject::SetObjectVariable(int i, const TKyObject* object, std::uint16_t fieldType,
                                                int location, std::string pendingText) {
  // Numbers outside 1 to KyExpressionVariableCount are ignored.
  if (i < 1 || i > KyExpressionVariableCount) return;
  // The old object is released before SetVariable replaces the variable that points to it. If the
  // object stays the same, its subscription is kept.
  if (const TVariableObject* old = ObjectVariable(i))
    if (old->Object && old->Object != object) const_cast<TKyObject*>(old->Object)->Unsubscribe(this);
  auto v = std::make_unique<TVariableObject>(object, fieldType, location, WideString());
  // The text is stored only when there is no object; it is what ResolvePendingObjects searches for
  // later.
  if (!object) v->Text = UTF8ToWide(pendingText);
  SetVariable(i, std::move(v));
  Watch(object);
}

// Copies everything, the name and the model included.
void TCustomExpressionObject::CopyDefinitionTo(TCustomExpressionObject& target) const {
  target.SetFormula(Formula());
  target.SetObjectType(ObjectType());
  target.model_ = model_;
  target.table_.Assign(table_);
  target.style_ = style_;
  for (int i = 1; i <= KyExpressionVariableCount; ++i) {
    const TVariableObject* v = ObjectVariable(i);
    if (!v) {
      target.SetVariable(i, nullptr);
      continue;
    }
    // Goes through SetObjectVariable so that the target subscribes to the objects itself; pending
    // text is handed on as well.
    target.SetObjectVariable(i, v->Object, v->FieldType, v->Location, WideToUTF8(v->Text));
  }
}

// Also forgets the model, so SetWhoAmI has no effect afterwards until a model is copied in again.
void TCustomExpressionObject::ClearDefinition() {
  for (int i = 1; i <= KyExpressionVariableCount; ++i) {
    if (const TVariableObject* v = ObjectVariable(i))
      if (v->Object) const_cast<TKyObject*>(v->Object)->Unsubscribe(this);
    SetVariable(i, nullptr);
  }
  SetFormula(std::string());
  SetObjectType(std::string());
  model_ = nullptr;
  style_ = KyExpressionStyleFormula;
  table_.Clear();
}

void TCustomExpressionObject::AssignExpression(const TCustomExpression& source, TKyGenericDataModel* model) {
  TCustomExpression::AssignExpression(source, model);
  // The subscriptions belong to each expression, so this one must subscribe to the objects now in
  // its variables.
  for (int i = 1; i <= KyExpressionVariableCount; ++i)
    if (const TVariableObject* v = ObjectVariable(i)) Watch(v->Object);
  // Style and table exist only in this class; with another kind of source they keep their present
  // values.
  if (const auto* other = dynamic_cast<const TCustomExpressionObject*>(&source)) {
    style_ = other->style_;
    table_.Assign(other->table_);
  }
}

// Unsubscribes while the object is still known, then empties each variable that names it.
void TCustomExpressionObject::DropVariablesOf(const TKyObject* object) {
  if (!object) return;
  for (int i = 1; i <= KyExpressionVariableCount; ++i) {
    const TVariableObject* v = ObjectVariable(i);
    if (v && v->Object == object) {
      const_cast<TKyObject*>(object)->Unsubscribe(this);
      SetVariable(i, nullptr);
    }
  }
}

bool TCustomExpressionObject::RefersTo(const TKyObject* object) const {
  for (int i = 1; i <= KyExpressionVariableCount; ++i) {
    const TVariableObject* v = ObjectVariable(i);
    // A null object matches nothing, so variables still waiting for their object do not count as a
    // reference to it.
    if (v && object && v->Object == object) return true;
  }
  return false;
}

// Gives every variable without an object its final chance: it gets the object its text names, or
// it is removed. It should therefore run only when the objects the texts may name are in the
// model. Without a model all such variables are removed.
void TCustomExpressionObject::ResolvePendingObjects() {
  for (int i = 1; i <= KyExpressionVariableCount; ++i) {
    TVariableObject* v = ObjectVariable(i);
    if (!v || v->Object) continue;
    const std::string pending = WideToUTF8(v->Text);
    v->Text.clear();
    const TKyObject* found = FindVariableObject(model_, pending);
    if (found) {
      v->Object = found;
      Watch(found);
    } else {
      SetVariable(i, nullptr);
    }
  }
}

// Called for an object that is going away. It compares addresses only and does not call the
// object, not even to unsubscribe.
void TCustomExpressionObject::ElementFreed(TKyPersistentObject* controller) {
  for (int i = 1; i <= KyExpressionVariableCount; ++i) {
    const TVariableObject* v = ObjectVariable(i);
    if (v && v->Object && static_cast<const TKyPersistentObject*>(v->Object) == controller)
      SetVariable(i, nullptr);
  }
}

// ---- Fields ----

long double TCustomExpressionObject::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                                bool& valid) const {
  // Only location 0 holds a value; another location is reported as invalid with 0.
  if (fieldType == KyFieldTypeCustomExpression) {
    const TKyExpressionValue v = location == 0 ? Evaluate() : TKyExpressionValue{};
    valid = v.Valid;
    return v.Valid ? v.Value : 0.0L;
  }
  return TCustomExpression::SGGetValue(fieldType, location, mode, valid);
}

int TCustomExpressionObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  switch (fieldType) {
    case KyFieldTypeCustomExpression:
    case KyFieldTypeObjectType:
    case KyFieldTypeCustomExpressionString:
    case KyFieldTypeCustomExpressionStyle:
      // The single fields exist at location 0 only, whereas the variable fields below have one
      // location per variable.
      return location == 0 ? KyAuthorityKeyField : KyAuthorityNever;
    case KyFieldTypeWhoAmI:
    case KyFieldTypeVariableName:
      return location >= 0 && location < KyExpressionVariableCount ? KyAuthorityKeyField : KyAuthorityNever;
    default:
      return TCustomExpression::EnterAuthorityLevel(fieldType, location);
  }
}

int TCustomExpressionObject::CheckValidity(int mode, std::uint16_t fieldType, int location,
                                           std::string& reason) const {
  // The base check runs first, as its answer stands for the formula style and for fields the
  // lookup style does not restrict.
  const int base = TCustomExpression::CheckValidity(mode, fieldType, location, reason);
  if (style_ != KyExpressionStyleLookup) return base;
  // A lookup uses variable 1, at location 0, and variable 2 only if the table has column keys; the
  // other variables are not valid in this style.
  if (fieldType == KyFieldTypeWhoAmI || fieldType == KyFieldTypeVariableName)
    return location == 0 || (location == 1 && table_.IsTwoDimensional()) ? 1 : -1;
  if (fieldType == KyFieldTypeCustomExpressionString) {
    reason = "Style <> ceosExpression";
    return -1;
  }
  return base;
}

bool TCustomExpressionObject::GetFieldFlag(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeWhoAmI) {
    // Set while the variable is empty or still waits for its object.
    const TVariableObject* v = ObjectVariable(location + 1);
    return !v || !v->Object;
  }
  return TCustomExpression::GetFieldFlag(fieldType, location);
}

bool TCustomExpressionObject::AcceptsSubData(const TKyObjectClass& cls) const {
  return &cls == &TLookupTable::StaticClass();
}

std::string TCustomExpressionObject::SGGetFieldText(std::uint16_t fieldType, int location,
                                                    std::uint8_t width, std::uint8_t decimals,
                                                    int reserved) const {
  switch (fieldType) {
    case KyFieldTypeCustomExpression:
      return location == 0 ? FormatValue(width, decimals) : std::string();
    case KyFieldTypeObjectType:
      return location == 0 ? ObjectType() : std::string();
    case KyFieldTypeWhoAmI: {
      const TVariable* v = Variable(location + 1);
      if (!v) return {};
      const TVariableObject* named = ObjectVariable(location + 1);
      // A variable that exists without an object shows the error text, which sets it apart from an
      // unused slot, shown as empty.
      return named && named->Object ? KyExpressionObjectIdentifier(*named->Object) : "ERROR: in Object";
    }
    case KyFieldTypeVariableName: {
      const TVariableObject* named = ObjectVariable(location + 1);
      if (!named) return TCustomExpression::SGGetFieldText(fieldType, location, width, decimals, reserved);
      if (named->Object) return KyVariableObjectText(*named->Object, named->FieldType, named->Location);
      // A pending variable shows the text it was given.
      return WideToUTF8(named->Text);
    }
    case KyFieldTypeCustomExpressionStyle:
      return location == 0 ? (style_ == KyExpressionStyleLookup ? "Lookup" : "Expression") : std::string();
    default:
      return TCustomExpression::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TCustomExpressionObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                          const std::string& extraText, int location) {
  // True means the field was accepted, not that something changed: a blank text is accepted and
  // leaves the setting as it is. A location outside the field's range gives false.
  const std::string trimmed = TrimCopy(value);
  switch (fieldType) {
    case KyFieldTypeCustomExpression:
      // The value is a computed result, so a text for it is accepted and dropped.
      return location == 0;
    case KyFieldTypeObjectType:
      if (location != 0) return false;
      if (!trimmed.empty()) Rename(trimmed);
      return true;
    case KyFieldTypeWhoAmI:
      if (location < 0 || location >= KyExpressionVariableCount) return false;
      if (!trimmed.empty()) SetWhoAmI(location + 1, trimmed);
      return true;
    case KyFieldTypeVariableName:
      if (location < 0 || location >= KyExpressionVariableCount) return false;
      if (!trimmed.empty()) SetVariableField(location + 1, trimmed);
      return true;
    case KyFieldTypeCustomExpressionStyle:
      if (location != 0) return false;
      if (!trimmed.empty()) {
        // The first letter decides, in either case: "lookup" and "L" both select the table. A word
        // with another first letter keeps the present style.
        const char first = AsciiUpperChar(trimmed.front());
        if (first == 'E') style_ = KyExpressionStyleFormula;
        if (first == 'L') style_ = KyExpressionStyleLookup;
      }
      return true;
    default:
      return TCustomExpression::PutDataText(fieldType, value, extraText, location);
  }
}

void TCustomExpressionObject::Rename(const std::string& name) {
  auto* list = dynamic_cast<TCustomExpressionObjectList*>(Owner());
  const std::string old = ObjectType();
  auto apply = [&] {
    // The listener is told before the name changes and gets both the old and the new name.
    if (list && list->OnRenamed) list->OnRenamed(old, name);
    SetObjectType(TrimCopy(name));
  };
  // Only an interactive edit inside a list checks for duplicates; elsewhere the name is taken as
  // given.
  if (!KyInteractiveEdit() || !list) {
    apply();
    return;
  }
  const TCustomExpressionObject* other = list->FindByName(name);
  if (!other) {
    apply();
  } else if (other != this) {
    // The name belongs to another expression, so the user is told and the old name stays.
    KyMessageDlg(GetMsgText(kMessageSection, "KYS_Msg_Amodelexpressionwiththenamealreadyexists:1") +
                     UTF8ToWide(name) +
                     GetMsgText(kMessageSection, "KYS_Msg_Amodelexpressionwiththenamealreadyexists:2"),
                 KyDlgWarning, KyBtnOK, 0, KyResultNone, true);
  }
  SetObjectType(TrimCopy(ObjectType()));
}

// Sets the object of a variable but keeps its field and location, because the two halves of a
// variable can arrive as separate fields.
void TCustomExpressionObject::SetWhoAmI(int i, const std::string& text) {
  if (!model_) return;
  auto* list = dynamic_cast<TCustomExpressionObjectList*>(Owner());
  const TKyObject* found = FindVariableObject(model_, text);
  // An unknown object is normally refused and the variable stays as it was. While the list defers
  // lookups, the text is stored as pending instead.
  if (!found && !(list && list->Deferred())) return;
  const TVariableObject* v = ObjectVariable(i);
  SetObjectVariable(i, found, v ? v->FieldType : KyFieldTypeNone, v ? v->Location : 0, text);
}

// Takes either a field alone, which leaves the variable's object in place, or an object text with
// the field inside the VAR tags, which sets both.
void TCustomExpressionObject::SetVariableField(int i, const std::string& text) {
  const TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(TKyObject::StaticClass(), text);
  if (parsed.Ok) {
    const TVariableObject* v = ObjectVariable(i);
    // A pending text must be passed on here, or the new variable would lose the object it still
    // waits for.
    SetObjectVariable(i, v ? v->Object : nullptr, parsed.FieldType, parsed.Location,
                      v ? WideToUTF8(v->Text) : std::string());
    return;
  }
  if (!model_) return;
  auto* list = dynamic_cast<TCustomExpressionObjectList*>(Owner());
  const TKyObject* found = FindVariableObject(model_, WithoutVariableTag(text));
  // The last attempt takes the text before the first tag of any kind, as a name with a label.
  if (!found) found = model_->FindObjectByNameAndLabel(TrimCopy(text.substr(0, text.find('<'))));
  if (!found && !(list && list->Deferred())) return;
  const TKyParsedFieldVariable field =
      TKyObject::VariableNameToFieldType(TKyObject::StaticClass(), VariableTagContent(text));
  // Nothing has been stored up to this point, so a text with an unreadable field leaves the
  // variable unchanged.
  if (!field.Ok) return;
  SetObjectVariable(i, found, field.FieldType, field.Location, WithoutVariableTag(text));
}

// Writes formula, name, style, the used variables, an end mark and the table; the list's
// LoadFromStream reads them in the same order.
void TCustomExpressionObject::SaveToStream(TKyStream& stream, int version) const {
  TElementRecordWriter out(stream, nullptr, "Model expression");
  out.PutText16(Formula());
  out.PutText16(ObjectType());
  out.PutByte(style_);
  for (int i = 1; i <= KyExpressionVariableCount; ++i) {
    const TVariable* v = Variable(i);
    if (!v) continue;
    const TVariableObject* named = ObjectVariable(i);
    // Unused slots are skipped, so each variable carries its own number: with variables 1 and 3
    // set, the numbers written are 1, 3 and the end mark -1.
    out.Put(static_cast<std::int32_t>(i));
    out.Put(static_cast<std::int16_t>(v->FieldType));
    out.Put(static_cast<std::int32_t>(v->Location));
    // The object is written as a key text that FindVariableObject can search for on loading; a
    // pending variable writes an empty text.
    out.PutText16(named && named->Object ? named->Object->GetTaggedKeyTextWithName() : std::string());
  }
  out.Put(static_cast<std::int32_t>(-1));
  table_.SaveToStream(stream, version);
}

// ---------------------------------------------------------------------------------------
// TCustomExpressionObjectList

TCustomExpressionObject* TCustomExpressionObjectList::Item(int index) const {
  // The unchecked cast relies on the list holding TCustomExpressionObject items only, as
  // FindOrCreate and LoadFromStream add them.
  return static_cast<TCustomExpressionObject*>(Items(index));
}

TCustomExpressionObject* TCustomExpressionObjectList::FindByName(std::string_view name) const {
  // Both names are brought to upper case and trimmed, so " load sum" finds "Load Sum". With
  // duplicates the first in the list wins.
  const std::string wanted = UpperTrim(name);
  for (int i = 0; i < Count(); ++i)
    if (UpperTrim(Items(i)->ObjectType()) == wanted) return Item(i);
  return nullptr;
}

TCustomExpressionObject* TCustomExpressionObjectList::FindOrCreate(std::string_view name, bool create,
                                                                   bool& created) {
  created = false;
  if (TCustomExpressionObject* found = FindByName(name)) return found;
  // A blank name never creates an expression. The new one is stored under the trimmed name, and
  // created is true in that case alone.
  if (!create || TrimCopy(name).empty()) return nullptr;
  created = true;
  return static_cast<TCustomExpressionObject*>(
      Add(std::make_unique<TCustomExpressionObject>(TrimCopy(name), model_)));
}

TKyExpressionValue TCustomExpressionObjectList::ValueByName(std::string_view name) const {
  const TCustomExpressionObject* e = FindByName(name);
  // An unknown name gives a default result instead of an error.
  return e ? e->Evaluate() : TKyExpressionValue{};
}

std::string TCustomExpressionObjectList::TextByName(std::string_view name, int width, int decimals) const {
  const TCustomExpressionObject* e = FindByName(name);
  return e ? e->FormatValue(width, decimals) : std::string();
}

// Completes every expression in the list, those present before a load included.
void TCustomExpressionObjectList::ResolvePendingObjects() {
  for (int i = 0; i < Count(); ++i) Item(i)->ResolvePendingObjects();
}

void TCustomExpressionObjectList::DropVariablesOf(const TKyObject* object) {
  for (int i = 0; i < Count(); ++i) Item(i)->DropVariablesOf(object);
}

bool TCustomExpressionObjectList::RefersTo(const TKyObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (Item(i)->RefersTo(object)) return true;
  return false;
}

void TCustomExpressionObjectList::SaveToStream(TKyStream& stream, int version) const {
  stream.WriteValue(static_cast<std::int32_t>(Count()));
  for (int i = 0; i < Count(); ++i) Item(i)->SaveToStream(stream, version);
}

// Reads the count and then one record after another, stopping at the first damaged one.
// Expressions completed before it remain in the list although the result is false.
bool TCustomExpressionObjectList::LoadFromStream(TKyStream& stream, int /*version*/, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Model expressions", TElementRecordReader::TRealRule::Any);
  TKyExpressionBatch batch;
  std::int32_t count = 0;
  if (!in.Get(count, "count")) return false;
  // Each record takes at least two empty texts, the style, the end mark and a table.
  if (count < 0 || !in.Room(count, 17, "expression count")) return false;
  bool ok = true;
  for (std::int32_t k = 0; k < count && ok; ++k) {
    in.SetSubject("Model expression " + std::to_string(k + 1));
    std::string formula;
    std::string name;
    std::uint8_t style = 0;
    if (!in.GetText16(formula, "formula") || !in.GetText16(name, "name") || !in.Get(style, "style")) {
      ok = false;
      break;
    }
    auto e = std::make_unique<TCustomExpressionObject>(name, model_);
    e->SetFormula(formula);
    // Any style byte other than the lookup one is read as a formula.
    e->style_ = style == KyExpressionStyleLookup ? KyExpressionStyleLookup : KyExpressionStyleFormula;
    while (ok) {
      std::int32_t index = 0;
      if (!in.Get(index, "variable number")) {
        ok = false;
        break;
      }
      // The writer ends the variables with -1; 0 or any negative number is taken as the end.
      if (index <= 0) break;
      std::int16_t fieldType = 0;
      std::int32_t location = 0;
      std::string key;
      // Tested before the rest of the entry is read, as the number later selects a variable slot.
      if (index > KyExpressionVariableCount) {
        ok = in.Fail("variable number " + std::to_string(index) + " is out of range");
        break;
      }
      if (!in.Get(fieldType, "variable field") || !in.Get(location, "variable location") ||
          !in.GetText16(key, "variable object")) {
        ok = false;
        break;
      }
      // If the object is not in the model yet, the key stays with the variable as pending text for
      // the search after the last record.
      const TKyObject* object = FindVariableObject(model_, key);
      e->SetObjectVariable(index, object, static_cast<std::uint16_t>(fieldType), location, key);
    }
    // The table follows directly in the same stream, so the variable loop must have consumed
    // exactly its end mark.
    if (ok && !e->table_.LoadFromStream(stream, errorText)) ok = false;
    // An expression joins the list only once its whole record has been read; a partly read one is
    // discarded.
    if (ok) Add(std::move(e));
  }
  // Runs after a damaged record too, so the expressions that were kept have no variable left
  // without an object.
  ResolvePendingObjects();
  return ok;
}

}  // namespace ky
