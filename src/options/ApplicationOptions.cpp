#include "options/ApplicationOptions.h"

#include "foundation/FieldNumbers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "foundation/FileStringList.h"
#include "options/CaseOptionsSnapshot.h"
#include "foundation/KyRegistry.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "objects/SubDataLineSource.h"
#include "ui/MessageSink.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// The entry-message switch

bool ShowPutDataMessages() { return TKyObject::EnableUnknownValueMessages(); }

void SetShowPutDataMessages(bool value) { TKyObject::SetEnableUnknownValueMessages(value); }

TShowPutDataMessagesOff::TShowPutDataMessagesOff() { SetShowPutDataMessages(false); }

TShowPutDataMessagesOff::~TShowPutDataMessagesOff() { SetShowPutDataMessages(true); }

// ---------------------------------------------------------------------------------------
// Rows

TOptionFieldDef& TOptionFieldDef::Enumeration(
    std::vector<std::string> names,
    std::function<std::optional<std::int64_t>(std::string_view)> parse) {
  Kind = TOptionKind::Enumeration;
  Names = std::move(names);
  Parse = std::move(parse);
  return *this;
}

std::string KyOptionVariableName(std::uint16_t fieldType, int location, std::string_view name) {
  if (!name.empty()) return std::string(name);
  return fieldType == 0 ? std::string() : KyObjectFieldVariableName(fieldType, location);
}

namespace option_detail {

void BindBoolean(TOptionFieldDef& d, std::function<bool&()> cur) {
  d.GetBoolean = [cur] { return cur(); };
  d.SetBoolean = [cur](bool v, std::string&) {
    cur() = v;
    return true;
  };
}

void BindInteger(TOptionFieldDef& d, std::function<std::int64_t()> get,
                 std::function<void(std::int64_t)> set, std::int64_t lo, std::int64_t hi) {
  d.GetInteger = std::move(get);
  // A number that the member cannot hold keeps the value, like a text that is no number.
  d.SetInteger = [set = std::move(set), lo, hi](std::int64_t v, std::string&) {
    if (v >= lo && v <= hi) set(v);
    return true;
  };
}

void BindReal(TOptionFieldDef& d, std::function<long double()> get,
              std::function<void(long double)> set) {
  d.GetReal = std::move(get);
  d.SetReal = [set = std::move(set)](long double v, std::string&) {
    set(v);
    return true;
  };
}

void BindText(TOptionFieldDef& d, std::function<std::string()> get,
              std::function<void(const std::string&)> set) {
  d.GetText = std::move(get);
  d.SetText = [set = std::move(set)](const std::string& v, std::string&) {
    set(v);
    return true;
  };
}

std::string WideToText(const std::u16string& text) { return WideToUTF8(text); }

std::u16string TextToWide(const std::string& text) { return UTF8ToWide(text); }

}  // namespace option_detail

// ---------------------------------------------------------------------------------------
// The class descriptor

namespace {

TKyFieldValueType RowValueType(TOptionKind kind) {
  switch (kind) {
    case TOptionKind::Boolean:
      return TKyFieldValueType::Boolean;
    case TOptionKind::Real:
      return TKyFieldValueType::Real;
    case TOptionKind::Text:
      return TKyFieldValueType::Text;
    case TOptionKind::Integer:
    case TOptionKind::Enumeration:
      break;
  }
  return TKyFieldValueType::Integer;
}

std::int32_t ClampInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The text of an option kept as a single: its shortest text for files; with decimals, the
// decimals of that text's number (77 kept as a single is 77.000000, never 76.999998).
std::string SingleOptionText(float value, int width, int decimals) {
  if (decimals == KyRoundTripDecimals) return FormatSingleRoundTripInWidth(value, width);
  const std::string shortest = FormatSingleRoundTrip(value);
  const std::optional<double> read = WholeTextToReal(shortest);
  return FormatRealWithDecimalsDot(width, decimals, read ? *read : static_cast<double>(value));
}

const std::string& StoredNameOf(const TOptionFieldDef& d) {
  return d.StoredName.empty() ? d.Name : d.StoredName;
}

}  // namespace

TKyObjectClassSpec TApplicationOptionsClass::BaseSpec(const TApplicationOptionsClassSpec& spec) {
  TKyObjectClassSpec base;
  base.ClassName = spec.ClassName;
  if (spec.Parent)
    base.Parent = spec.Parent;
  else if (spec.ClassName == "TApplicationOptions")
    base.Parent = &TKyObject::StaticClass();
  else
    base.Parent = &TApplicationOptions::ClassInfo();
  // One row per offered field type, reaching its highest offered location. The rows carry
  // no accessors: the option object answers the values from the option rows.
  std::map<std::uint16_t, TKyFieldDef> rows;
  for (const TOptionFieldDef& d : spec.Options) {
    if (d.FieldType == 0 || !d.Offered) continue;
    auto [it, added] = rows.try_emplace(d.FieldType);
    TKyFieldDef& row = it->second;
    if (added) {
      row.FieldType = d.FieldType;
      row.ValueType = RowValueType(d.Kind);
      row.AuthorityLevel = d.AuthorityLevel;
      row.HighestLocation = d.Location;
    } else {
      row.HighestLocation = std::max(row.HighestLocation, d.Location);
    }
  }
  for (auto& [ft, row] : rows) base.Fields.push_back(std::move(row));
  return base;
}

TApplicationOptionsClass::TApplicationOptionsClass(TApplicationOptionsClassSpec spec)
    : TKyObjectClass(BaseSpec(spec)),
      objectName_(std::move(spec.ObjectName)),
      optionsParent_(spec.Parent),
      options_(std::move(spec.Options)),
      create_(std::move(spec.Create)),
      onResetCaseSpecific_(std::move(spec.OnResetCaseSpecific)),
      onInitFromFactory_(std::move(spec.OnInitFromFactory)),
      registryKey_(std::move(spec.RegistryKey)),
      defaultToggle_(spec.DefaultToggle),
      showRefusalsAlways_(spec.ShowRefusalsAlways),
      acceptsOtherLocations_(spec.AcceptsOtherLocations),
      subDataClasses_(std::move(spec.SubDataClasses)) {}

TApplicationOptionsClass::~TApplicationOptionsClass() = default;

std::string TApplicationOptionsClass::objectName() const {
  return objectName_.empty() ? TKyObjectClass::objectName() : objectName_;
}

std::unique_ptr<TKyObject> TApplicationOptionsClass::NewInstance() const {
  return CreateOptions();
}

std::vector<const TKyObjectClass*> TApplicationOptionsClass::GetSubDataClasses() const {
  if (subDataClasses_) return subDataClasses_();
  return TKyObjectClass::GetSubDataClasses();
}

std::unique_ptr<TApplicationOptions> TApplicationOptionsClass::CreateOptions() const {
  std::unique_ptr<TApplicationOptions> options =
      create_ ? create_() : std::make_unique<TApplicationOptions>(*this);
  if (options) options->InitInstance();
  return options;
}

const TOptionFieldDef* TApplicationOptionsClass::FindOption(std::uint16_t fieldType,
                                                            int location) const {
  if (fieldType == 0) return nullptr;
  for (const TApplicationOptionsClass* c = this; c; c = c->optionsParent_)
    for (const TOptionFieldDef& d : c->options_)
      if (d.FieldType == fieldType && d.Location == location) return &d;
  return nullptr;
}

bool TApplicationOptionsClass::HasOptionField(std::uint16_t fieldType) const {
  if (fieldType == 0) return false;
  for (const TApplicationOptionsClass* c = this; c; c = c->optionsParent_)
    for (const TOptionFieldDef& d : c->options_)
      if (d.FieldType == fieldType) return true;
  return false;
}

const TOptionFieldDef* TApplicationOptionsClass::FindOptionByName(std::string_view name) const {
  const std::string wanted = UpperTrim(name);
  for (const TApplicationOptionsClass* c = this; c; c = c->optionsParent_)
    for (const TOptionFieldDef& d : c->options_)
      if (UpperTrim(d.Name) == wanted) return &d;
  return nullptr;
}

void TApplicationOptionsClass::Restore(TOptionReset which) const {
  for (const TOptionFieldDef& d : options_)
    if (d.Reset == which && d.ResetToFactory) d.ResetToFactory();
}

void TApplicationOptionsClass::initFieldsFromFactory() const {
  if (optionsParent_) optionsParent_->initFieldsFromFactory();
  resetCaseSpecificOptions();
  Restore(TOptionReset::Init);
  if (onInitFromFactory_) onInitFromFactory_();
}

void TApplicationOptionsClass::resetCaseSpecificOptions() const {
  if (optionsParent_) optionsParent_->resetCaseSpecificOptions();
  Restore(TOptionReset::Case);
  if (onResetCaseSpecific_) onResetCaseSpecific_();
}

std::string TApplicationOptionsClass::RegistryKey() const {
  const std::string sub = registryKey_.empty() ? "Options\\" + objectName() : registryKey_;
  return TKyRegistry::JoinKey(KyRegistryRootKey, sub);
}

void TApplicationOptionsClass::SaveToRegistry(TKyRegistry& registry) const {
  const std::string key = RegistryKey();
  TKyRegistryUpdate update(registry);
  for (const TApplicationOptionsClass* c = this; c; c = c->optionsParent_) {
    for (const TOptionFieldDef& d : c->options_) {
      if (!d.Persist || d.Name.empty()) continue;
      const std::string& name = StoredNameOf(d);
      switch (d.Kind) {
        case TOptionKind::Boolean:
          if (d.GetBoolean) registry.WriteBool(key, name, d.GetBoolean());
          break;
        case TOptionKind::Integer:
        case TOptionKind::Enumeration:
          if (d.GetInteger) registry.WriteInteger(key, name, ClampInt32(d.GetInteger()));
          break;
        case TOptionKind::Real:
          if (d.GetReal) registry.WriteReal(key, name, static_cast<double>(d.GetReal()));
          break;
        case TOptionKind::Text:
          if (d.GetText) registry.WriteString(key, name, d.GetText());
          break;
      }
    }
  }
}

int TApplicationOptionsClass::LoadFromRegistry(TKyRegistry& registry) const {
  const std::string key = RegistryKey();
  int count = 0;
  std::string message;
  for (const TApplicationOptionsClass* c = this; c; c = c->optionsParent_) {
    for (const TOptionFieldDef& d : c->options_) {
      if (!d.Persist || d.Name.empty()) continue;
      const std::string& name = StoredNameOf(d);
      bool read = false;
      switch (d.Kind) {
        case TOptionKind::Boolean:
          if (auto v = registry.TryReadBool(key, name); v && d.SetBoolean) {
            d.SetBoolean(*v, message);
            read = true;
          }
          break;
        case TOptionKind::Integer:
        case TOptionKind::Enumeration:
          if (auto v = registry.TryReadInteger(key, name); v && d.SetInteger) {
            d.SetInteger(*v, message);
            read = true;
          }
          break;
        case TOptionKind::Real:
          if (auto v = registry.TryReadReal(key, name); v && d.SetReal) {
            d.SetReal(*v, message);
            read = true;
          }
          break;
        case TOptionKind::Text:
          if (auto v = registry.TryReadString(key, name); v && d.SetText) {
            d.SetText(*v, message);
            read = true;
          }
          break;
      }
      if (read) ++count;
    }
  }
  return count;
}

// ---------------------------------------------------------------------------------------
// The option object

TApplicationOptions::TApplicationOptions(const TApplicationOptionsClass& cls) : class_(&cls) {}

TApplicationOptions::~TApplicationOptions() = default;

const TApplicationOptionsClass& TApplicationOptions::ClassInfo() {
  static const TApplicationOptionsClass cls([] {
    TApplicationOptionsClassSpec spec;
    spec.ClassName = "TApplicationOptions";
    return spec;
  }());
  return cls;
}

void TApplicationOptions::InitInstance() {}

const TOptionFieldDef* TApplicationOptions::FindRow(std::uint16_t fieldType, int location) const {
  return class_->FindOption(fieldType, location);
}

bool TApplicationOptions::ValidateOptions(std::string& /*errorText*/) const { return true; }

std::string TApplicationOptions::OptionText(const TOptionFieldDef& def, int width, int decimals) {
  if (def.TextOf) {
    std::string text = def.TextOf(width, decimals);
    // A single shown through a conversion of its own (a fraction shown as a percentage):
    // files take the shortest text that reads back to the same single through it.
    const std::optional<double> shown = StrictRealText(TrimBlankView(text));
    if (!def.SingleStored || decimals != KyRoundTripDecimals || !shown || !std::isfinite(*shown)) return text;
    return BlankPadLeft(FormatShownSingleOrPercentRoundTrip(*shown, 1.0), width);
  }
  switch (def.Kind) {
    case TOptionKind::Boolean:
      return def.GetBoolean ? KyBooleanToYesNo(def.GetBoolean()) : std::string();
    case TOptionKind::Integer: {
      if (!def.GetInteger) return {};
      const int w = def.Width == KyOptionWidthRequested ? width : def.Width;
      return BlankPadLeft(std::to_string(def.GetInteger()), w);
    }
    case TOptionKind::Real: {
      // Field texts go to files and scripts: always '.'.
      if (!def.GetReal) return {};
      const auto value = static_cast<double>(def.GetReal());
      if (def.SingleStored) return SingleOptionText(static_cast<float>(value), width, decimals);
      return FormatRealWithDecimalsDot(width, decimals, value);
    }
    case TOptionKind::Text: {
      if (!def.GetText) return {};
      return def.TrimOnGet ? TrimCopy(def.GetText()) : def.GetText();
    }
    case TOptionKind::Enumeration: {
      if (!def.GetInteger) return {};
      const std::int64_t v = def.GetInteger();
      if (def.NameOf) return def.NameOf(v);
      if (v >= 0 && v < static_cast<std::int64_t>(def.Names.size()))
        return def.Names[static_cast<std::size_t>(v)];
      return {};
    }
  }
  return {};
}

namespace {

bool PutOptionValue(const TOptionFieldDef& def, const std::string& text, std::string& message);

}  // namespace

bool TApplicationOptions::PutOption(const TOptionFieldDef& def, const std::string& text,
                                    std::string& message) {
  // The refusal's text is also the reason a record that carried the value names.
  const bool ok = PutOptionValue(def, text, message);
  if (!ok) NoteKyValueRefusal(message);
  return ok;
}

namespace {

bool PutOptionValue(const TOptionFieldDef& def, const std::string& text, std::string& message) {
  message.clear();
  if (def.PutText) return def.PutText(text, message);
  switch (def.Kind) {
    case TOptionKind::Boolean:
      return def.SetBoolean && def.SetBoolean(TextToBoolean(text), message);
    case TOptionKind::Integer: {
      if (!def.SetInteger) return false;
      const std::string_view cut = std::string_view(text).substr(0, 255);
      // A number that is not finite or beyond 32 bits is refused by the gate every outside
      // value passes; a text that is no whole number keeps the option's own rule.
      if (std::string problem = FieldNumberProblem(cut, KyWholeFieldRange);
          !IsBlankFieldText(cut) && !problem.empty() && problem != "is not a number" &&
          problem.rfind("is not a whole number", 0) != 0) {
        message = "\"" + PrintableFieldText(cut) + "\" " + problem + ".";
        return false;
      }
      const std::int64_t fallback =
          def.ParseDefault ? *def.ParseDefault : (def.GetInteger ? def.GetInteger() : 0);
      std::int64_t value = 0;
      // A byte option keeps its value for a whole number outside 0 to 255: the call stands,
      // and a statement that asked for the number is told why the option shows another.
      if (const std::optional<double> x = StrictRealText(TrimBlankView(cut));
          def.ParseAsByte && x && *x == std::trunc(*x) && (*x < 0 || *x > 255))
        NoteKyValueRefusal("the option holds a whole number from 0 to 255");
      NoteKyFractionRefusal(cut);
      if (def.ParseAsByte)
        value = ShortStrToByteDef(
            cut, static_cast<std::uint8_t>(std::clamp<std::int64_t>(fallback, 0, 255)));
      else
        value = ShortStrToIntDef(cut, ClampInt32(fallback));
      return def.SetInteger(value, message);
    }
    case TOptionKind::Real: {
      if (!def.SetReal) return false;
      const std::string_view cut = std::string_view(text).substr(0, 255);
      if (std::string problem = FieldNumberProblem(cut, KyRealFieldRange);
          !IsBlankFieldText(cut) && !problem.empty() && problem != "is not a number") {
        message = "\"" + PrintableFieldText(cut) + "\" " + problem + ".";
        return false;
      }
      return def.SetReal(
          DotOrLocaleStrToRealDef(cut, static_cast<double>(def.GetReal ? def.GetReal() : 0.0L)),
          message);
    }
    case TOptionKind::Text:
      return def.SetText && def.SetText(def.TrimOnPut ? TrimCopy(text) : text, message);
    case TOptionKind::Enumeration: {
      if (!def.SetInteger) return false;
      const std::string upper = UpperTrim(text);
      if (upper.empty() || !def.Parse) return true;
      const std::optional<std::int64_t> value = def.Parse(upper);
      if (!value) return true;
      return def.SetInteger(*value, message);
    }
  }
  return false;
}

}  // namespace

void TApplicationOptions::ReportRefusal(const std::string& message) {
  if (message.empty() || !ShowPutDataMessages()) return;
  KyShowMessage(UTF8ToWide(message), false);
}

void KyShowRefusalAlways(const std::string& message) {
  if (!message.empty()) KyShowMessage(UTF8ToWide(message), false);
}

void TApplicationOptions::ShowRefusal(const std::string& message) const {
  if (class_->ShowRefusalsAlways())
    KyShowRefusalAlways(message);
  else
    ReportRefusal(message);
}

bool TApplicationOptions::ReadSubData(const TKyObjectClass& /*cls*/,
                                      TSubDataLineSource& /*source*/, char /*delimiter*/,
                                      IKyLogSink* /*log*/) {
  return false;
}

std::vector<std::string> TApplicationOptions::WriteSubData(const TKyObjectClass& /*cls*/,
                                                           char /*delimiter*/,
                                                           int /*indent*/) const {
  return {};
}

std::string TApplicationOptions::SGGetFieldText(std::uint16_t fieldType, int location,
                                                std::uint8_t width, std::uint8_t decimals,
                                                int reserved) const {
  if (const TOptionFieldDef* def = FindRow(fieldType, location))
    return OptionText(*def, width, decimals);
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TApplicationOptions::PutDataText(std::uint16_t fieldType, const std::string& value,
                                      const std::string& extraText, int location) {
  const TOptionFieldDef* def = FindRow(fieldType, location);
  if (!def) {
    if (class_->AcceptsOtherLocations() && class_->HasOptionField(fieldType)) return true;
    return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
  std::string message;
  const bool ok = PutOption(*def, value, message);
  if (!ok) ShowRefusal(message);
  return ok;
}

long double TApplicationOptions::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                            bool& valid) const {
  const TOptionFieldDef* def = FindRow(fieldType, location);
  if (!def) return TKyObject::SGGetValue(fieldType, location, mode, valid);
  valid = false;
  switch (def->Kind) {
    case TOptionKind::Boolean:
      if (!def->GetBoolean) return 0;
      valid = true;
      return def->GetBoolean() ? 1 : 0;
    case TOptionKind::Integer:
    case TOptionKind::Enumeration:
      if (!def->GetInteger) return 0;
      valid = true;
      return static_cast<long double>(def->GetInteger());
    case TOptionKind::Real:
      if (!def->GetReal) return 0;
      valid = true;
      return def->GetReal();
    case TOptionKind::Text:
      break;
  }
  return 0;
}

int TApplicationOptions::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  if (const TOptionFieldDef* def = FindRow(fieldType, location))
    return def->AuthorityLevel;
  return TKyObject::EnterAuthorityLevel(fieldType, location);
}

bool TApplicationOptions::GetFieldFlag(std::uint16_t fieldType, int location) const {
  const TOptionFieldDef* def = FindRow(fieldType, location);
  if (def && def->Colour) return true;
  return TKyObject::GetFieldFlag(fieldType, location);
}

bool TApplicationOptions::Toggle(std::uint16_t fieldType, int location, bool forceOn,
                                 bool forceOff, bool& ask, std::u16string& yesCaption,
                                 std::u16string& noCaption, const std::string& text) {
  if (TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text))
    return true;
  const TOptionFieldDef* def = FindRow(fieldType, location);
  if (!def) return false;
  const TOptionToggle mode = def->ToggleMode.value_or(class_->DefaultToggle());
  if (mode == TOptionToggle::Never) return false;
  std::string message;
  const auto answer = [mode](bool setterAnswer) {
    if (mode == TOptionToggle::AnswerFalse || mode == TOptionToggle::Step) return false;
    if (mode == TOptionToggle::AnswerSetter) return setterAnswer;
    return true;
  };
  if (def->Kind == TOptionKind::Boolean) {
    if (!def->GetBoolean || !def->SetBoolean) return false;
    const bool ok = def->SetBoolean(ApplyToggle(def->GetBoolean(), forceOn, forceOff), message);
    if (!ok) ShowRefusal(message);
    return answer(ok);
  }
  if ((def->Kind != TOptionKind::Integer && def->Kind != TOptionKind::Enumeration) ||
      def->CycleCount <= 0 || !def->GetInteger || !def->SetInteger)
    return false;
  const std::int64_t current = def->GetInteger();
  const std::int64_t next = (current >= 0 && current < def->CycleCount - 1) ? current + 1 : 0;
  if (mode == TOptionToggle::Step) {
    // Only a value of the cycle steps on.
    if (current >= 0 && current < def->CycleCount) def->SetInteger(next, message);
    return false;
  }
  if (def->CycleCaptionDigit || def->Kind == TOptionKind::Integer) {
    yesCaption = UTF8ToWide(std::to_string(next));
  } else if (def->NameOf) {
    yesCaption = UTF8ToWide(def->NameOf(next));
  } else {
    yesCaption = next < static_cast<std::int64_t>(def->Names.size())
                     ? UTF8ToWide(def->Names[static_cast<std::size_t>(next)])
                     : std::u16string();
  }
  noCaption.clear();
  ask = true;
  if (forceOn && forceOff) return answer(true);
  if (forceOn) return answer(PutDataText(fieldType, text, std::string(), location));
  const bool ok = def->SetInteger(next, message);
  if (!ok) ShowRefusal(message);
  return answer(ok);
}

// ---------------------------------------------------------------------------------------
// Registry by sub-mode and the start-up / new-case order

namespace {

std::array<const TApplicationOptionsClass*, KyOptionClassRegistrySize>& ClassTable() {
  static std::array<const TApplicationOptionsClass*, KyOptionClassRegistrySize> table{};
  return table;
}

std::function<void()>& BasicObjectInit() {
  static std::function<void()> init;
  return init;
}

std::vector<const TApplicationOptionsClass*> RegisteredClasses() {
  std::vector<const TApplicationOptionsClass*> out;
  for (const TApplicationOptionsClass* c : ClassTable())
    if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  return out;
}

}  // namespace

void RegisterOptionClass(int subMode, const TApplicationOptionsClass* cls) {
  ClassTable()[static_cast<std::size_t>(subMode & 0x7F)] = cls;
}

const TApplicationOptionsClass* OptionClassRegistry(int subMode) {
  return ClassTable()[static_cast<std::size_t>(subMode & 0x7F)];
}

void SetBasicObjectOptionsInit(std::function<void()> init) { BasicObjectInit() = std::move(init); }

void InitAllOptionsFromFactory() {
  if (BasicObjectInit()) BasicObjectInit()();
  for (int subMode : KyInitFromFactoryOrder)
    if (const TApplicationOptionsClass* c = OptionClassRegistry(subMode)) c->initFieldsFromFactory();
}

void ResetCaseSpecificOptionsOnOpen() {
  for (int subMode : KyResetCaseSpecificOrder)
    if (const TApplicationOptionsClass* c = OptionClassRegistry(subMode))
      c->resetCaseSpecificOptions();
}

std::function<void()> CaseSpecificOptionsSnapshot() {
  std::vector<std::function<void()>> setBack;
  for (int subMode : KyResetCaseSpecificOrder) {
    for (const TApplicationOptionsClass* c = OptionClassRegistry(subMode); c; c = c->OptionsParent()) {
      for (const TOptionFieldDef& d : c->OwnOptions()) {
        if (d.Reset != TOptionReset::Case) continue;
        switch (d.Kind) {
          case TOptionKind::Boolean:
            if (d.GetBoolean && d.SetBoolean)
              setBack.push_back([set = d.SetBoolean, v = d.GetBoolean()] { std::string m; set(v, m); });
            break;
          case TOptionKind::Integer:
          case TOptionKind::Enumeration:
            if (d.GetInteger && d.SetInteger)
              setBack.push_back([set = d.SetInteger, v = d.GetInteger()] { std::string m; set(v, m); });
            break;
          case TOptionKind::Real:
            if (d.GetReal && d.SetReal)
              setBack.push_back([set = d.SetReal, v = d.GetReal()] { std::string m; set(v, m); });
            break;
          case TOptionKind::Text:
            if (d.GetText && d.SetText)
              setBack.push_back([set = d.SetText, v = d.GetText()] { std::string m; set(v, m); });
            break;
        }
      }
    }
  }
  return [setBack = std::move(setBack)] {
    for (const std::function<void()>& set : setBack) set();
  };
}

void SaveAllOptionsToRegistry(TKyRegistry& registry) {
  TKyRegistryUpdate update(registry);
  for (const TApplicationOptionsClass* c : RegisteredClasses()) c->SaveToRegistry(registry);
}

void LoadAllOptionsFromRegistry(TKyRegistry& registry) {
  for (const TApplicationOptionsClass* c : RegisteredClasses()) c->LoadFromRegistry(registry);
}

// ---------------------------------------------------------------------------------------
// Name/value lines

void CaptureFieldTexts(const TKyObject& object, TSGFieldList& fields,
                       std::vector<std::string>& texts) {
  fields.Clear();
  texts.clear();
  AddAllAvailableFields(object.Class(), fields);
  for (const TSGFieldTypeBusLoc& f : fields)
    texts.push_back(TrimCopy(object.SGGetField(f.FieldType, f.Location, 20, 12)));
}

void RestoreFieldTexts(TKyObject& object, const TSGFieldList& fields,
                       const std::vector<std::string>& texts) {
  {
    TShowPutDataMessagesOff quiet;
    const std::size_t n = std::min(static_cast<std::size_t>(fields.Count()), texts.size());
    for (std::size_t i = 0; i < n; ++i) {
      const TSGFieldTypeBusLoc* f = fields.GetField(static_cast<int>(i));
      object.PutData(f->FieldType, texts[i], f->Location);
    }
  }
}

namespace {

bool BeginsWithMarker(std::string_view line, std::string_view marker) {
  const std::string trimmed = TrimCopy(line);
  return !marker.empty() && trimmed.compare(0, marker.size(), marker) == 0;
}

// The lines of a text file as statements: blank and comment lines passed over.
class TTextFileStatements : public TSubDataLineSource {
 public:
  explicit TTextFileStatements(TTextFileReader& file) : file_(file) {}
  bool ReadStatement(std::string& line) override {
    while (!file_.Eof()) {
      line = file_.ReadLine();
      if (!StringClass::IsBlankOrComment(line, "//")) return true;
    }
    return false;
  }

 private:
  TTextFileReader& file_;
};

}  // namespace

TOptionValueLines ReadOptionValueLines(const TApplicationOptionsClass& cls,
                                       TSubDataLineSource& source, char delimiter,
                                       std::string_view endMarker) {
  TOptionValueLines result;
  std::string names;
  std::string values;
  if (!source.ReadStatement(names) || BeginsWithMarker(names, endMarker)) {
    result.ErrorText = "No variable names were found";
    return result;
  }
  if (!source.ReadStatement(values) || BeginsWithMarker(values, endMarker)) {
    result.ErrorText = "No Values were found";
    return result;
  }
  std::unique_ptr<TApplicationOptions> temp = cls.CreateOptions();
  if (temp) {
    TSGFieldList fields;
    std::vector<std::string> texts;
    CaptureFieldTexts(*temp, fields, texts);
    result.ErrorText = KySetFieldsFromText(*temp, names, values, delimiter);
    if (result.ErrorText.empty()) {
      result.NamesLine = TrimCopy(names);
      result.ValuesLine = TrimCopy(values);
    }
    RestoreFieldTexts(*temp, fields, texts);
  }
  std::string line;
  while (source.ReadStatement(line))
    if (BeginsWithMarker(line, endMarker)) break;
  return result;
}

TOptionValueLines ReadOptionValueLines(const TApplicationOptionsClass& cls, TTextFileReader& file,
                                       char delimiter, std::string_view endMarker) {
  TTextFileStatements source(file);
  return ReadOptionValueLines(cls, source, delimiter, endMarker);
}

}  // namespace ky
