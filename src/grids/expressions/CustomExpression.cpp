#include "grids/expressions/CustomExpression.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/KyVector.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/TextToNumber.h"
#include "network/ElementRecordReader.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyGenericDataModel.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kLogSection = "Expression";
constexpr std::string_view kCustomExpressionTypeName = "CustomExpression";

// ---- Live lists, batches, the interactive-edit flag ----

struct ExpressionRegistry {
  std::mutex Mutex;
  std::vector<TCustomExpressionBaseList*> Lists;
  int BatchDepth = 0;
  bool Pending = false;
};

ExpressionRegistry& CustomExpressionRegistry() {
  static ExpressionRegistry* registry = new ExpressionRegistry;
  return *registry;
}

std::atomic<int> gNonInteractiveDepth{0};

// ---- Evaluation guard ----

thread_local std::vector<const TCustomExpression*> tEvaluating;

// ---- Class ----


}  // namespace

TKyFieldDef KyExpressionTextRow(std::uint16_t fieldType, int highest, int level) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Text;
  d.HighestLocation = highest;
  d.AuthorityLevel = level;
  return d;
}

bool KyIsNumericField(std::uint16_t fieldType) {
  const std::uint16_t kind = KyFieldCapRec(fieldType).Kind;
  return kind == KyFieldKindReal || kind == KyFieldKindInteger || kind == KyFieldKindNumericRange;
}

namespace {

bool IsTextKind(std::uint16_t fieldType) {
  const std::uint16_t kind = KyFieldCapRec(fieldType).Kind;
  return kind == KyFieldKindText || kind == KyFieldKindComplexText;
}

std::string LogText(std::string_view key) { return WideToUTF8(GetLogText(kLogSection, key)); }

std::string UpperType(std::string_view type) { return UpperTrim(type); }

}  // namespace

// ---------------------------------------------------------------------------------------
// The descriptor

std::string TCustomExpressionClass::objectName() const { return std::string(kCustomExpressionTypeName); }

std::u16string TCustomExpressionClass::objectNamePretty() const {
  const std::u16string c = GetObjectNameCaption(kCustomExpressionTypeName);
  return c.empty() ? u"Custom Expression" : c;
}

std::u16string TCustomExpressionClass::objectPathPretty() const {
  const std::u16string c = GetObjectPathCaption(objectName());
  return c.empty() ? u"Case Information" : c;
}

std::u16string TCustomExpressionClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                       int& highestLocation,
                                                       const IKyObjectDataModel* model) const {
  if (fieldType != KyFieldTypeVariableName)
    return TKyObjectClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  std::u16string caption = TKyObjectClass::SGGetFieldAvail(fieldType, 0, highestLocation, model);
  highestLocation = KyExpressionVariableCount - 1;
  if (caption.empty() || location < 0 || location >= KyExpressionVariableCount) return {};
  return caption + u" " + UTF8ToWide(std::to_string(location + 1));
}

std::u16string TCustomExpressionClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                      const IKyObjectDataModel* model) const {
  if (fieldType == KyFieldTypeVariableName) return u"x" + UTF8ToWide(std::to_string(location + 1));
  return TKyObjectClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TCustomExpressionClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                             int location) const {
  if (fieldType != KyFieldTypeVariableName)
    return TKyObjectClass::sgGetFieldDescription(fieldType, location);
  return TKyObjectClass::sgGetFieldDescription(fieldType, 0) + u" x" +
         UTF8ToWide(std::to_string(location + 1));
}

TSGFieldList TCustomExpressionClass::NewRequiredFieldList() const {
  TSGFieldList list = TKyObjectClass::NewRequiredFieldList();
  list.AddField(KyFieldTypeCustomExpressionString, 0);
  return list;
}

// ---------------------------------------------------------------------------------------
// Identifiers

std::string KyExpressionObjectIdentifier(const TKyObject& object) {
  switch (KeyIdentifierChoice.load()) {
    case KyKeyIdentifierLabel: {
      std::string label = object.GetLabelIdentifier();
      return label.empty() ? object.BuildTaggedKeyText(true) : label;
    }
    case KyKeyIdentifierSecondary:
      return object.BuildTaggedSecondaryKeyText(true);
    default:
      return object.BuildTaggedKeyText(true);
  }
}

std::string KyVariableObjectText(const TKyObject& object, std::uint16_t fieldType, int location) {
  return KyExpressionObjectIdentifier(object) + "<VAR>" +
         KyObjectFieldVariableName(fieldType, location) + "</VAR>";
}

// ---------------------------------------------------------------------------------------
// Batches and the interactive-edit flag

void RecompileAllExpressions() {
  ExpressionRegistry& r = CustomExpressionRegistry();
  std::vector<TCustomExpressionBaseList*> lists;
  {
    std::lock_guard lock(r.Mutex);
    if (r.BatchDepth > 0) {
      r.Pending = true;
      return;
    }
    lists = r.Lists;
  }
  for (TCustomExpressionBaseList* list : lists) list->CompileAll();
}

TKyExpressionBatch::TKyExpressionBatch() {
  ExpressionRegistry& r = CustomExpressionRegistry();
  std::lock_guard lock(r.Mutex);
  ++r.BatchDepth;
}

TKyExpressionBatch::~TKyExpressionBatch() {
  ExpressionRegistry& r = CustomExpressionRegistry();
  bool run = false;
  {
    std::lock_guard lock(r.Mutex);
    run = --r.BatchDepth == 0 && r.Pending;
    if (r.BatchDepth == 0) r.Pending = false;
  }
  if (run) RecompileAllExpressions();
}

bool KyInteractiveEdit() { return gNonInteractiveDepth.load() == 0; }
TKyNonInteractiveEdit::TKyNonInteractiveEdit() { ++gNonInteractiveDepth; }
TKyNonInteractiveEdit::~TKyNonInteractiveEdit() { --gNonInteractiveDepth; }

// ---------------------------------------------------------------------------------------
// TCustomExpression

TCustomExpression::TEvaluationGuard::TEvaluationGuard(const TCustomExpression* expression)
    : expression_(expression),
      reentered_(std::find(tEvaluating.begin(), tEvaluating.end(), expression) != tEvaluating.end()) {
  if (!reentered_) tEvaluating.push_back(expression);
}

TCustomExpression::TEvaluationGuard::~TEvaluationGuard() {
  if (!reentered_) {
    auto it = std::find(tEvaluating.rbegin(), tEvaluating.rend(), expression_);
    if (it != tEvaluating.rend()) tEvaluating.erase(std::next(it).base());
  }
}

TCustomExpression::TCustomExpression(std::string objectType) : objectType_(std::move(objectType)) {}

TCustomExpression::TCustomExpression(
    std::string formula, std::array<std::unique_ptr<TVariable>, KyExpressionVariableCount> variables,
    std::string objectType)
    : formula_(std::move(formula)),
      objectType_(std::move(objectType)),
      variables_(std::move(variables)) {}

TCustomExpression::~TCustomExpression() = default;

const TKyObjectClass& TCustomExpression::StaticClass() {
  static const TCustomExpressionClass cls(TKyObjectClassSpec{
      "TCustomExpression",
      &TKyObject::StaticClass(),
      {KyExpressionTextRow(KyFieldTypeObjectType, 1, KyAuthorityKeyField),
       KyExpressionTextRow(KyFieldTypeVariableName, KyExpressionVariableCount - 1, KyAuthorityKeyField),
       KyExpressionTextRow(KyFieldTypeCustomExpressionString, 0, KyAuthorityKeyField)},
      {{KyFieldTypeObjectType, 0}},
      {}});
  return cls;
}

const TKyObjectClass& TCustomExpression::Class() const { return StaticClass(); }

const TVariable* TCustomExpression::Variable(int i) const {
  return i >= 1 && i <= KyExpressionVariableCount ? variables_[static_cast<std::size_t>(i - 1)].get()
                                                   : nullptr;
}

TVariable* TCustomExpression::Variable(int i) {
  return i >= 1 && i <= KyExpressionVariableCount ? variables_[static_cast<std::size_t>(i - 1)].get()
                                                   : nullptr;
}

void TCustomExpression::SetVariable(int i, std::unique_ptr<TVariable> variable) {
  if (i < 1 || i > KyExpressionVariableCount) return;
  variables_[static_cast<std::size_t>(i - 1)] = std::move(variable);
  DefinitionChanged();
}

void TCustomExpression::SetFormula(std::string formula) {
  formula_ = std::move(formula);
  DefinitionChanged();
}

int TCustomExpression::CountVariables() const {
  return static_cast<int>(std::count_if(variables_.begin(), variables_.end(),
                                        [](const auto& v) { return v != nullptr; }));
}

void TCustomExpression::DefinitionChanged() {
  {
    ExpressionRegistry& r = CustomExpressionRegistry();
    std::lock_guard lock(r.Mutex);
    if (r.BatchDepth > 0) {
      r.Pending = true;
      return;
    }
  }
  Compile();
}

namespace {

// The parser's definitions of the variables x1 ... x8 that are set: numeric or text by the
// value kind of their fields; a variable of another kind defines nothing.
std::vector<TKyExpressionVariable> VariableDefinitions(const TCustomExpression& e) {
  std::vector<TKyExpressionVariable> definitions;
  for (int i = 1; i <= KyExpressionVariableCount; ++i) {
    const TVariable* v = e.Variable(i);
    if (!v) continue;
    if (KyIsNumericField(v->FieldType))
      definitions.push_back({"x" + std::to_string(i), TKyExpressionKind::Number, i - 1});
    else if (IsTextKind(v->FieldType))
      definitions.push_back({"x" + std::to_string(i), TKyExpressionKind::Text, i - 1});
  }
  return definitions;
}

}  // namespace

std::string TCustomExpression::FormulaProblem() const {
  if (!UsesFormula()) return {};
  if (TrimCopy(formula_).empty()) return RequiresFormula() ? "the expression has no formula; it needs one" : "";
  const std::vector<TKyExpressionVariable> definitions = VariableDefinitions(*this);
  TKyExpressionError error;
  if (KyCompileFormula(formula_, definitions, error)) return {};
  std::string reason = "the formula does not compile: " + error.Message;
  if (error.Position > 0) reason += " at character " + std::to_string(error.Position);
  if (error.Code == KyExprUnknownName) {
    std::string defined;
    for (const TKyExpressionVariable& d : definitions) defined += (defined.empty() ? "" : ", ") + d.Name;
    reason += defined.empty() ? " (the record defines no variable)" : " (the record defines " + defined + ")";
  }
  return reason;
}

std::string TCustomExpression::AppliedValuesProblem(std::uint16_t& fieldType, int& location) const {
  fieldType = KyFieldTypeCustomExpressionString;
  location = 0;
  return FormulaProblem();
}

void TCustomExpression::Compile() {
  compiled_.reset();
  compileFailed_ = false;
  const std::vector<TKyExpressionVariable> definitions = VariableDefinitions(*this);
  if (TrimCopy(formula_).empty()) return;
  TKyExpressionError error;
  compiled_ = KyCompileFormula(formula_, definitions, error);
  if (!compiled_) {
    compileFailed_ = true;
    const std::string key = error.Code == KyExprBadVariable ? "KYS_Log_ErrorDefiningVariablesInExpression"
                                                            : "KYS_Log_ErrorParsingExpression";
    std::string message = error.Message;
    if (error.Position > 0) message += " (position " + std::to_string(error.Position) + ")";
    AddMessageToLog(UTF8ToWide(LogText(key) + GetIdentifierText() + "\": " + message), false);
  }
}

bool TCustomExpression::FetchVariables(const TKyObject& object, std::vector<double>& numbers,
                                       std::vector<std::string>& texts) const {
  TKyFieldVariables variables{};
  for (std::size_t k = 0; k < variables.size(); ++k) variables[k] = variables_[k].get();
  TKyDVector values;
  const bool valid = GetFieldValues(object, variables, values, texts);
  numbers.assign(static_cast<std::size_t>(KyExpressionVariableCount), 0.0);
  for (int i = 1; i <= KyExpressionVariableCount && i <= values.Count(); ++i)
    numbers[static_cast<std::size_t>(i - 1)] = values.Get(i);
  return valid;
}

TKyExpressionValue TCustomExpression::Run(const std::vector<double>& numbers,
                                          const std::vector<std::string>& texts, bool valid) const {
  TKyExpressionValue result;
  // A formula that did not compile has no value (a blank formula is 0).
  result.Valid = valid && !compileFailed_;
  if (compiled_) {
    const TKyExpressionResult r = compiled_->Evaluate(numbers, texts);
    result.Value = r.Value;
    if (!r.Ok || !std::isfinite(r.Value)) {
      result.Valid = false;
      result.Value = 0;
    }
  }
  result.Circular = !result.Valid && CircularReference();
  return result;
}

TKyExpressionValue TCustomExpression::Evaluate(const TKyObject& object) const {
  TEvaluationGuard guard(this);
  if (guard.Reentered()) {
    SetCircular(true);
    return {0, false, true};
  }
  SetCircular(false);
  if (UpperType(object.objectName()) != UpperType(objectType_)) return {};
  std::vector<double> numbers;
  std::vector<std::string> texts;
  const bool valid = FetchVariables(object, numbers, texts);
  return Run(numbers, texts, valid);
}

void TCustomExpression::AssignExpression(const TCustomExpression& source, TKyGenericDataModel* model) {
  name_ = source.name_;
  formula_ = source.formula_;
  objectType_ = source.objectType_;
  for (int i = 1; i <= KyExpressionVariableCount; ++i) {
    const TVariable* v = source.Variable(i);
    std::unique_ptr<TVariable> copy;
    if (const auto* named = dynamic_cast<const TVariableObject*>(v)) {
      const TKyObject* object = nullptr;
      if (model && named->Object) object = model->FindObjectByLabelText(named->Object->GetTaggedKeyTextWithName());
      auto made = std::make_unique<TVariableObject>(object, named->FieldType, named->Location, named->Name);
      made->Text = named->Text;
      copy = std::move(made);
    } else if (v) {
      copy = std::make_unique<TVariable>(v->FieldType, v->Location);
    }
    variables_[static_cast<std::size_t>(i - 1)] = std::move(copy);
  }
  DefinitionChanged();
}

std::string TCustomExpression::VariableText(int i) const {
  const TVariable* v = Variable(i);
  if (!v) return {};
  if (const auto* named = dynamic_cast<const TVariableObject*>(v)) {
    if (named->Object) return KyVariableObjectText(*named->Object, v->FieldType, v->Location);
    return WideToUTF8(named->Name);
  }
  return KyObjectFieldVariableName(v->FieldType, v->Location);
}

void TCustomExpression::SetVariableFromText(int i, const std::string& text) {
  const std::string trimmed = TrimCopy(text);
  if (trimmed.empty()) return;
  const TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(TKyObject::StaticClass(), trimmed);
  TVariable* current = Variable(i);
  if (parsed.Ok) {
    if (current && !dynamic_cast<TVariableObject*>(current)) {
      current->FieldType = parsed.FieldType;
      current->Location = parsed.Location;
      DefinitionChanged();
    } else {
      SetVariable(i, std::make_unique<TVariable>(parsed.FieldType, parsed.Location));
    }
    return;
  }
  SetVariable(i, std::make_unique<TVariableObject>(nullptr, KyFieldTypeNone, 0, UTF8ToWide(trimmed)));
}

int TCustomExpression::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (fieldType == KyFieldTypeObjectType)
    return location == 0 ? KyAuthorityKeyField : (location == 1 ? KyAuthorityEditable : KyAuthorityNever);
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

std::string TCustomExpression::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                              std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case KyFieldTypeObjectType:
      if (location == 0)
        return objectType_ + ":" + std::to_string(owner_ ? owner_->NumberWithinType(this) : 1);
      return location == 1 ? name_ : std::string();
    case KyFieldTypeVariableName:
      return VariableText(location + 1);
    case KyFieldTypeCustomExpressionString:
      return location == 0 ? formula_ : std::string();
    default:
      return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TCustomExpression::PutDataText(std::uint16_t fieldType, const std::string& value,
                                    const std::string& extraText, int location) {
  switch (fieldType) {
    case KyFieldTypeObjectType:
      if (location == 1 && !TrimCopy(value).empty()) name_ = TrimCopy(value);
      return location == 0 || location == 1;
    case KyFieldTypeVariableName:
      if (location < 0 || location >= KyExpressionVariableCount) return false;
      SetVariableFromText(location + 1, value);
      return true;
    case KyFieldTypeCustomExpressionString:
      if (location != 0) return false;
      if (!TrimCopy(value).empty()) SetFormula(value);
      return true;
    default:
      return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
}

void TCustomExpression::SaveToStream(TKyStream& stream, int version) const {
  TElementRecordWriter out(stream, nullptr, "Custom expression");
  out.PutText16(formula_);
  out.PutText16(objectType_);
  if (version >= KyVersionCustomExpressionNames) out.PutText16(name_);
  for (int i = 1; i <= KyExpressionVariableCount; ++i) {
    const TVariable* v = Variable(i);
    if (!v) continue;
    out.Put(static_cast<std::int32_t>(i));
    out.Put(static_cast<std::int16_t>(v->FieldType));
    out.Put(static_cast<std::int32_t>(v->Location));
    if (version >= KyVersionExpressionReferences) {
      const auto* named = dynamic_cast<const TVariableObject*>(v);
      out.PutByte(named ? 1U : 0U);
      if (named) WriteWideStringUTF8(named->Name, stream);
    }
  }
  out.Put(static_cast<std::int32_t>(-1));
}

// ---------------------------------------------------------------------------------------
// Lists

TCustomExpressionBaseList::TCustomExpressionBaseList() {
  ExpressionRegistry& r = CustomExpressionRegistry();
  std::lock_guard lock(r.Mutex);
  r.Lists.push_back(this);
}

TCustomExpressionBaseList::~TCustomExpressionBaseList() {
  ExpressionRegistry& r = CustomExpressionRegistry();
  std::lock_guard lock(r.Mutex);
  std::erase(r.Lists, this);
}

TCustomExpression* TCustomExpressionBaseList::Items(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

int TCustomExpressionBaseList::IndexOf(const TCustomExpression* expression) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].get() == expression) return i;
  return -1;
}

TCustomExpression* TCustomExpressionBaseList::Add(std::unique_ptr<TCustomExpression> expression) {
  if (!expression) return nullptr;
  expression->owner_ = this;
  items_.push_back(std::move(expression));
  TCustomExpression* added = items_.back().get();
  RecompileAllExpressions();
  return added;
}

void TCustomExpressionBaseList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  std::unique_ptr<TCustomExpression> gone = std::move(items_[static_cast<std::size_t>(index)]);
  items_.erase(items_.begin() + index);
  gone->BeforeDestruction();
  gone.reset();
  RecompileAllExpressions();
}

int TCustomExpressionBaseList::Remove(TCustomExpression* expression) {
  const int index = IndexOf(expression);
  if (index >= 0) Delete(index);
  return index;
}

void TCustomExpressionBaseList::Clear() {
  TKyExpressionBatch batch;
  for (int i = Count() - 1; i >= 0; --i) Delete(i);
}

void TCustomExpressionBaseList::CompileAll() {
  for (const auto& e : items_) e->Compile();
}

TCustomExpression* TCustomExpressionBaseList::FirstOfObjectType(std::string_view objectType) const {
  return FindByObjectTypeAndNumber(objectType, 1);
}

int TCustomExpressionBaseList::CountOfObjectType(std::string_view objectType) const {
  const std::string type = UpperType(objectType);
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [&](const auto& e) {
    return UpperType(e->ObjectType()) == type;
  }));
}

TCustomExpression* TCustomExpressionBaseList::FindByObjectTypeAndNumber(std::string_view objectType,
                                                                        int n) const {
  const std::string type = UpperType(objectType);
  for (const auto& e : items_)
    if (UpperType(e->ObjectType()) == type && --n == 0) return e.get();
  return nullptr;
}

int TCustomExpressionBaseList::NumberWithinType(const TCustomExpression* expression) const {
  const std::string type = UpperType(expression->ObjectType());
  int n = 1;
  for (const auto& e : items_) {
    if (e.get() == expression) return n;
    if (UpperType(e->ObjectType()) == type) ++n;
  }
  return n;
}

std::string TCustomExpressionBaseList::GetObjectTypeAt(int index) const {
  const TCustomExpression* e = Items(index);
  return e ? e->ObjectType() : std::string();
}

namespace {
void SplitKey(std::string_view key, std::string& type, int& n) {
  const std::size_t colon = key.find(':');
  type = TrimCopy(key.substr(0, colon));
  n = 0;
  if (colon == std::string_view::npos) return;
  n = WholeTextToInt(TrimCopy(key.substr(colon + 1))).value_or(0);
}
}  // namespace

TCustomExpression* TCustomExpressionBaseList::FindByKey(std::string_view key) const {
  std::string type;
  int n = 0;
  SplitKey(key, type, n);
  return FindByObjectTypeAndNumber(type, n);
}

TCustomExpression* TCustomExpressionBaseList::FindOrCreateByKey(std::string_view key, bool create,
                                                                bool& created) {
  created = false;
  std::string type;
  int n = 0;
  SplitKey(key, type, n);
  if (TCustomExpression* found = FindByObjectTypeAndNumber(type, n)) return found;
  if (!create || type.empty() || n < 1 || n > KyMaxCustomExpressionsPerType) return nullptr;
  TKyExpressionBatch batch;
  for (int count = CountOfObjectType(type); count < n; ++count) {
    Add(std::make_unique<TCustomExpression>(type));
    created = true;
  }
  return FindByObjectTypeAndNumber(type, n);
}

void TCustomExpressionBaseList::SaveToStream(TKyStream& stream, int version) const {
  stream.WriteValue(static_cast<std::int32_t>(Count()));
  for (const auto& e : items_) e->SaveToStream(stream, version);
}

bool TCustomExpressionBaseList::LoadFromStream(TKyStream& stream, int version, std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Custom expressions", TElementRecordReader::TRealRule::Any);
  TKyExpressionBatch batch;
  std::int32_t count = 0;
  if (!in.Get(count, "count")) return false;
  // Each record takes at least two empty texts and the end mark.
  if (count < 0 || !in.Room(count, 8, "expression count")) return false;
  for (std::int32_t k = 0; k < count; ++k) {
    in.SetSubject("Custom expression " + std::to_string(k + 1));
    std::string formula;
    std::string type;
    std::string name;
    if (!in.GetText16(formula, "formula") || !in.GetText16(type, "object type")) return false;
    if (version >= KyVersionCustomExpressionNames && !in.GetText16(name, "name")) return false;
    auto e = std::make_unique<TCustomExpression>(type);
    e->formula_ = formula;
    e->name_ = name;
    while (true) {
      std::int32_t index = 0;
      if (!in.Get(index, "variable number")) return false;
      if (index <= 0) break;
      if (index > KyExpressionVariableCount)
        return in.Fail("variable number " + std::to_string(index) + " is out of range");
      std::int16_t fieldType = 0;
      std::int32_t location = 0;
      if (!in.Get(fieldType, "variable field") || !in.Get(location, "variable location")) return false;
      std::unique_ptr<TVariable> v;
      std::uint8_t flags = 0;
      if (version >= KyVersionExpressionReferences && !in.Get(flags, "variable kind")) return false;
      if (flags & 1U) {
        WideString text;
        std::string reason;
        if (!ReadWideStringUTF8(stream, text, &reason)) return in.Fail("the variable's name is damaged: " + reason);
        v = std::make_unique<TVariableObject>(nullptr, static_cast<std::uint16_t>(fieldType), location, text);
      } else {
        v = std::make_unique<TVariable>(static_cast<std::uint16_t>(fieldType), location);
      }
      e->variables_[static_cast<std::size_t>(index - 1)] = std::move(v);
    }
    Add(std::move(e));
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Field 436 services

std::u16string TCustomExpressionList::FieldCaption(std::string_view objectTypeName, int location,
                                                   int& highestLocation) const {
  highestLocation = std::max(1, CountOfObjectType(objectTypeName) - 1);
  const TCustomExpression* e = FindByObjectTypeAndNumber(objectTypeName, location + 1);
  if (e && !e->Name().empty())
    return GetFieldCaption("KyObject", KyObjectFieldVariableName(KyFieldTypeCustomExpression, 1)) + u" - " +
           UTF8ToWide(e->Name());
  return GetFieldCaption("KyObject", KyObjectFieldVariableName(KyFieldTypeCustomExpression, 0)) + u" " +
         UTF8ToWide(std::to_string(location + 1)) + u" (" + UTF8ToWide(objectTypeName) + u")";
}

std::u16string TCustomExpressionList::FieldHeader(std::string_view objectTypeName, int location) const {
  const TCustomExpression* e = FindByObjectTypeAndNumber(objectTypeName, location + 1);
  if (e && !e->Name().empty())
    return UTF8ToWide(e->Name()) + u"-" +
           GetFieldHeader("KyObject", KyObjectFieldVariableName(KyFieldTypeCustomExpression, 1));
  return GetFieldHeader("KyObject", KyObjectFieldVariableName(KyFieldTypeCustomExpression, 0)) + u" " +
         UTF8ToWide(std::to_string(location + 1));
}

std::string TCustomExpressionList::FieldText(const TKyObject& object, int location, int width,
                                             int decimals) const {
  const TCustomExpression* e = FindByObjectTypeAndNumber(object.objectName(), location + 1);
  if (!e) return {};
  const TKyExpressionValue v = e->Evaluate(object);
  if (v.Valid) return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(v.Value));
  return v.Circular ? std::string(KyCircularReferenceText) : std::string();
}

double TCustomExpressionList::FieldValue(const TKyObject& object, int location, bool& valid) const {
  valid = false;
  const TCustomExpression* e = FindByObjectTypeAndNumber(object.objectName(), location + 1);
  if (!e) return 0;
  const TKyExpressionValue v = e->Evaluate(object);
  valid = v.Valid;
  return v.Valid ? static_cast<double>(v.Value) : 0.0;
}

void TCustomExpressionList::RemoveUnknownObjectTypes(const TKyGenericDataModel& model) {
  TKyExpressionBatch batch;
  for (int i = Count() - 1; i >= 0; --i)
    if (!model.FindObjectClass(Items(i)->ObjectType(), false)) Delete(i);
}

TCustomExpressionList* KyProgramCustomExpressions() {
  return dynamic_cast<TCustomExpressionList*>(KyCustomExpressionList());
}

}  // namespace ky
