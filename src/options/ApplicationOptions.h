// The base of every tool's option class, and the machinery with which option classes declare
// their options as data.
//
// Option values are process-wide: each option class keeps the current values of its options
// in one record variable and the factory values in a constant record of the same layout.
// An option object (TApplicationOptions) is only a handle on its class's record; any number
// of them may exist, and creating or freeing one never changes a value. Values are keyed by
// class and field: the same field type may belong to several option classes, each with its
// own value in its own record.
//
// An option class declares each option once, as a TOptionFieldDef row built with
// TOptionDefs<Record> from a member of its record: field type and location (0 for an option
// that has no field), value kind, whether a new case restores it (TOptionReset), and the
// checked setter, enumeration names and cycle where the option has them. From these rows
// the class descriptor (TApplicationOptionsClass) answers, without an instance, the field
// captions, the restore of factory values and the persistence in the settings store; the
// option object answers the value half of the field protocol (text, entry, toggle,
// authority, colour flag) by field type and location.
//
// Conventions of the option classes built on this base:
//   - the class derives from TApplicationOptions, passes its descriptor to the base
//     constructor, and offers `static const TApplicationOptionsClass& ClassInfo()` and
//     `static constexpr int SubMode` (its tool sub-mode number);
//   - each option has a static getter and (unless read-only) a static setter named get and
//     set followed by the variable name; a checking setter takes `std::string& message`, and
//     answers False with the refusal text in it, the stored value unchanged;
//   - the descriptor is built once (function-local static) from a TApplicationOptionsClassSpec.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "objects/KyObject.h"

namespace ky {

class TApplicationOptions;
class TApplicationOptionsClass;
class IKyLogSink;
class TKyRegistry;
class TSubDataLineSource;
class TTextFileReader;

// ---- The entry-message switch ----

// While set, a refused PutData of an option shows its refusal text (KyShowMessage, not
// copied to the automation list; nothing is shown in automation mode). Batch operations
// (file and script readers, name/value lines) clear it around their PutData calls. It is the
// object framework's unknown-value message switch (TKyObject::EnableUnknownValueMessages),
// so routines that turn that one off silence the options too.
bool ShowPutDataMessages();
void SetShowPutDataMessages(bool value);

// Clears ShowPutDataMessages for its lifetime and sets it again afterwards.
class TShowPutDataMessagesOff {
 public:
  TShowPutDataMessagesOff();
  ~TShowPutDataMessagesOff();
  TShowPutDataMessagesOff(const TShowPutDataMessagesOff&) = delete;
  TShowPutDataMessagesOff& operator=(const TShowPutDataMessagesOff&) = delete;
};

// ---- Option rows ----

// How an option's value is held and shown.
enum class TOptionKind : std::uint8_t {
  Boolean,      // "YES" / "NO "; entry through TextToBoolean; toggled
  Integer,      // integers, counts and colours; shown right-aligned; may cycle on Toggle
  Real,         // single, double or extended; fixed-point with the requested decimals
  Text,         // 8-bit or wide text (wide texts are handed over as UTF-8)
  Enumeration,  // an integer shown by the name of its value; entry through a parser
};

// When the factory value is restored.
enum class TOptionReset : std::uint8_t {
  Case,   // by resetCaseSpecificOptions (a new case) and by initFieldsFromFactory
  Init,   // only by initFieldsFromFactory (program start): user preferences
  Never,  // never restored from the factory record
};

// How Toggle treats an option.
enum class TOptionToggle : std::uint8_t {
  Default,       // booleans flip and cycles advance (through the setter); answers True
  Never,         // not toggled: answers the inherited answer (False)
  AnswerFalse,   // as Default, but answers False
  AnswerSetter,  // as Default, answering the setter's answer
  // An integer cycle (CycleCount) that advances one step whatever the force flags say,
  // without captions; answers False.
  Step,
};

// Width of an integer text: the width the caller requests.
inline constexpr int KyOptionWidthRequested = -1000;
// Width of an integer text: the bare number.
inline constexpr int KyOptionWidthBare = -1;

// One option: one field type at one location (or no field), with its accessors. The
// accessors read and write the class's process-wide record; they take no instance.
struct TOptionFieldDef {
  // 0: an option without a field (not reachable through the field protocol, but restored
  // and persisted like the others).
  std::uint16_t FieldType = 0;
  int Location = 0;
  // The variable name: for a field, the field-type table's name (with ":" and the location
  // when not 0); for an option without a field, the name given. Also the value name in the
  // settings store.
  std::string Name;
  TOptionKind Kind = TOptionKind::Integer;
  TOptionReset Reset = TOptionReset::Case;
  // Listed by SGGetFieldAvail (and so in grids and files). A field that is answered but not
  // offered (a display field, a read-only method number) sets this False.
  bool Offered = true;
  // GetFieldFlag: the value is a colour.
  bool Colour = false;
  // Written to and read from the settings store.
  bool Persist = true;
  // EnterAuthorityLevel; KyAuthorityNever (-1) for a field that may not be entered.
  int AuthorityLevel = KyAuthorityEditable;

  // ---- Texts ----
  // Integers: KyOptionWidthRequested, KyOptionWidthBare or a fixed width.
  int Width = KyOptionWidthRequested;
  // Texts: trimmed when shown / when entered.
  bool TrimOnGet = false;
  bool TrimOnPut = false;
  // Enumerations: the name of each value (index = value). Values outside give an empty
  // text unless NameOf is set, which then answers every value.
  std::vector<std::string> Names;
  std::function<std::string(std::int64_t)> NameOf;

  // ---- Entry ----
  // Integers: the default when the text is no number (else the current value).
  std::optional<std::int64_t> ParseDefault;
  // Integers: read as a byte (0 to 255); a number outside gives the default.
  bool ParseAsByte = false;
  // Enumerations: the value that the trimmed, upper-cased, non-empty text names, or none
  // (the option keeps its value and PutData answers True). An empty text never changes.
  std::function<std::optional<std::int64_t>(std::string_view)> Parse;

  // ---- Own text forms (instead of the kind's) ----
  // The text SGGetField gives, from the caller's width and decimals.
  std::function<std::string(int width, int decimals)> TextOf;
  // Entry from the text as given (untrimmed): True when accepted, else False with the
  // refusal text in the message.
  std::function<bool(const std::string& text, std::string& message)> PutText;

  // ---- Toggle ----
  // Integers and enumerations: Toggle cycles 0 .. CycleCount-1 (0: not toggled).
  int CycleCount = 0;
  // The Yes caption of a cycle: the next value's digit instead of its name.
  bool CycleCaptionDigit = false;
  // Unset: the class's default (TApplicationOptionsClassSpec::DefaultToggle).
  std::optional<TOptionToggle> ToggleMode;

  // The value name in the settings store; empty: the variable name.
  std::string StoredName;
  // A real kept as a single: files and the automation interface write the shortest text
  // that reads back to that single (0.05, not 0.05000000074505806), as case fields do.
  bool SingleStored = false;

  // ---- Accessors (the one pair of Kind is set; Enumeration uses the integer pair) ----
  std::function<bool()> GetBoolean;
  std::function<std::int64_t()> GetInteger;
  std::function<long double()> GetReal;
  std::function<std::string()> GetText;
  // Setters answer True when the value was accepted; False with the refusal text.
  std::function<bool(bool, std::string&)> SetBoolean;
  std::function<bool(std::int64_t, std::string&)> SetInteger;
  std::function<bool(long double, std::string&)> SetReal;
  std::function<bool(const std::string&, std::string&)> SetText;
  // Copies the factory value into the current record; none for an option without one.
  std::function<void()> ResetToFactory;

  // ---- Chainable refinements ----
  TOptionFieldDef& NotOffered() { Offered = false; return *this; }
  TOptionFieldDef& AsColour() { Colour = true; return *this; }
  TOptionFieldDef& NotPersisted() { Persist = false; return *this; }
  // A real stored elsewhere as a single (the rows of members know it from the member's type).
  TOptionFieldDef& KeptAsSingle() { SingleStored = true; return *this; }
  TOptionFieldDef& Authority(int level) { AuthorityLevel = level; return *this; }
  TOptionFieldDef& FixedWidth(int width) { Width = width; return *this; }
  TOptionFieldDef& Trimmed(bool onGet, bool onPut) {
    TrimOnGet = onGet;
    TrimOnPut = onPut;
    return *this;
  }
  TOptionFieldDef& DefaultWhenNoNumber(std::int64_t value) { ParseDefault = value; return *this; }
  TOptionFieldDef& ReadAsByte() { ParseAsByte = true; return *this; }
  // Makes the option an enumeration with these names and this parser.
  TOptionFieldDef& Enumeration(std::vector<std::string> names,
                               std::function<std::optional<std::int64_t>(std::string_view)> parse);
  TOptionFieldDef& NamedBy(std::function<std::string(std::int64_t)> nameOf) {
    NameOf = std::move(nameOf);
    return *this;
  }
  TOptionFieldDef& Shown(std::function<std::string(int, int)> f) {
    TextOf = std::move(f);
    return *this;
  }
  TOptionFieldDef& Entered(std::function<bool(const std::string&, std::string&)> f) {
    PutText = std::move(f);
    return *this;
  }
  TOptionFieldDef& Toggling(TOptionToggle mode) {
    ToggleMode = mode;
    return *this;
  }
  TOptionFieldDef& StoredAs(std::string name) {
    StoredName = std::move(name);
    return *this;
  }
  TOptionFieldDef& Cycle(int count, bool captionDigit = false) {
    CycleCount = count;
    CycleCaptionDigit = captionDigit;
    return *this;
  }
  TOptionFieldDef& SetterBoolean(std::function<bool(bool, std::string&)> f) {
    SetBoolean = std::move(f);
    return *this;
  }
  TOptionFieldDef& SetterInteger(std::function<bool(std::int64_t, std::string&)> f) {
    SetInteger = std::move(f);
    return *this;
  }
  TOptionFieldDef& SetterReal(std::function<bool(long double, std::string&)> f) {
    SetReal = std::move(f);
    return *this;
  }
  TOptionFieldDef& SetterText(std::function<bool(const std::string&, std::string&)> f) {
    SetText = std::move(f);
    return *this;
  }
  TOptionFieldDef& Read(std::function<bool()> f) { GetBoolean = std::move(f); return *this; }
  TOptionFieldDef& ReadInteger(std::function<std::int64_t()> f) {
    GetInteger = std::move(f);
    return *this;
  }
  TOptionFieldDef& ReadReal(std::function<long double()> f) {
    GetReal = std::move(f);
    return *this;
  }
  TOptionFieldDef& ReadText(std::function<std::string()> f) {
    GetText = std::move(f);
    return *this;
  }
};

// The variable name of an option row: the field's variable name, or the name given.
std::string KyOptionVariableName(std::uint16_t fieldType, int location, std::string_view name);

namespace option_detail {

template <class T>
constexpr TOptionKind KindOf() {
  if constexpr (std::is_same_v<T, bool>) return TOptionKind::Boolean;
  else if constexpr (std::is_integral_v<T>) return TOptionKind::Integer;
  else if constexpr (std::is_floating_point_v<T>) return TOptionKind::Real;
  else return TOptionKind::Text;
}

// Accessors of a value reached through Ref (a callable R& -> T&, also callable on const R&).
// Unchecked setters store and answer True; an integer outside T's range keeps the value.
void BindBoolean(TOptionFieldDef& d, std::function<bool&()> cur);
void BindInteger(TOptionFieldDef& d, std::function<std::int64_t()> get,
                 std::function<void(std::int64_t)> set, std::int64_t lo, std::int64_t hi);
void BindReal(TOptionFieldDef& d, std::function<long double()> get,
              std::function<void(long double)> set);
void BindText(TOptionFieldDef& d, std::function<std::string()> get,
              std::function<void(const std::string&)> set);
std::string WideToText(const std::u16string& text);
std::u16string TextToWide(const std::string& text);

}  // namespace option_detail

// Builds the rows of one option class over its current and factory records. References
// returned stay valid until Take().
template <class R>
class TOptionDefs {
 public:
  TOptionDefs(R& current, const R& factory) : current_(&current), factory_(&factory) {}

  // An option held in a member of the record. FieldType 0 with a name: an option without a
  // field. The member's type fixes the kind (bool, integers, floats, std::string,
  // std::u16string); Enumeration(...) turns an integer into an enumeration.
  template <class T>
  TOptionFieldDef& Add(std::uint16_t fieldType, int location, T R::*member, TOptionReset reset,
                       std::string_view name = {}) {
    return AddRef<T>(fieldType, location, reset, name,
                     [member](auto& r) -> auto& { return r.*member; });
  }
  // An element of an array member.
  template <class T, std::size_t N>
  TOptionFieldDef& Add(std::uint16_t fieldType, int location, std::array<T, N> R::*member,
                       std::size_t index, TOptionReset reset, std::string_view name = {}) {
    return AddRef<T>(fieldType, location, reset, name,
                     [member, index](auto& r) -> auto& { return (r.*member)[index]; });
  }
  // An option stored elsewhere (the caller sets its accessors). Not restored, not persisted.
  TOptionFieldDef& AddExternal(std::uint16_t fieldType, int location, TOptionKind kind,
                               std::string_view name = {}) {
    TOptionFieldDef& d = defs_.emplace_back();
    d.FieldType = fieldType;
    d.Location = location;
    d.Name = KyOptionVariableName(fieldType, location, name);
    d.Kind = kind;
    d.Reset = TOptionReset::Never;
    d.Persist = false;
    return d;
  }

  std::vector<TOptionFieldDef> Take() {
    std::vector<TOptionFieldDef> out(std::make_move_iterator(defs_.begin()),
                                     std::make_move_iterator(defs_.end()));
    defs_.clear();
    return out;
  }

 private:
  template <class T, class Ref>
  TOptionFieldDef& AddRef(std::uint16_t fieldType, int location, TOptionReset reset,
                          std::string_view name, Ref ref) {
    TOptionFieldDef& d = defs_.emplace_back();
    d.FieldType = fieldType;
    d.Location = location;
    d.Name = KyOptionVariableName(fieldType, location, name);
    d.Kind = option_detail::KindOf<T>();
    d.Reset = reset;
    R* cur = current_;
    const R* fac = factory_;
    if (reset != TOptionReset::Never)
      d.ResetToFactory = [cur, fac, ref] { ref(*cur) = ref(*fac); };
    if constexpr (std::is_same_v<T, bool>) {
      option_detail::BindBoolean(d, [cur, ref]() -> bool& { return ref(*cur); });
    } else if constexpr (std::is_integral_v<T>) {
      option_detail::BindInteger(
          d, [cur, ref] { return static_cast<std::int64_t>(ref(*cur)); },
          [cur, ref](std::int64_t v) { ref(*cur) = static_cast<T>(v); },
          static_cast<std::int64_t>(std::numeric_limits<T>::min()),
          static_cast<std::int64_t>(std::numeric_limits<T>::max()));
    } else if constexpr (std::is_floating_point_v<T>) {
      d.SingleStored = std::is_same_v<T, float>;
      option_detail::BindReal(
          d, [cur, ref] { return static_cast<long double>(ref(*cur)); },
          [cur, ref](long double v) { ref(*cur) = static_cast<T>(v); });
    } else if constexpr (std::is_same_v<T, std::u16string>) {
      option_detail::BindText(
          d, [cur, ref] { return option_detail::WideToText(ref(*cur)); },
          [cur, ref](const std::string& v) { ref(*cur) = option_detail::TextToWide(v); });
    } else {
      static_assert(std::is_same_v<T, std::string>, "unsupported option member type");
      option_detail::BindText(d, [cur, ref] { return ref(*cur); },
                              [cur, ref](const std::string& v) { ref(*cur) = v; });
    }
    return d;
  }

  R* current_;
  const R* factory_;
  std::deque<TOptionFieldDef> defs_;
};

// ---- The class descriptor ----

struct TApplicationOptionsClassSpec {
  std::string ClassName;   // "TTesEnvironmentOptions"
  std::string ObjectName;  // the object type in files and scripts: "Tes_Environment_Options"
  // The parent option class; null for a class derived directly from TApplicationOptions.
  const TApplicationOptionsClass* Parent = nullptr;
  std::vector<TOptionFieldDef> Options;
  // The virtual constructor: a new option object of the class (InitInstance is called by
  // the descriptor afterwards). Null: a plain TApplicationOptions on this descriptor.
  std::function<std::unique_ptr<TApplicationOptions>()> Create;
  // Run after the rows' own restore, for what the rows cannot say.
  std::function<void()> OnResetCaseSpecific;
  std::function<void()> OnInitFromFactory;
  // The key of the class's values in the settings store, below the program's root key.
  // Empty: "Options\" followed by the object name.
  std::string RegistryKey;
  // How Toggle treats the rows that do not say.
  TOptionToggle DefaultToggle = TOptionToggle::Default;
  // A refused entry shows its text whatever ShowPutDataMessages says.
  bool ShowRefusalsAlways = false;
  // An entry at a location that a field of the class does not have is accepted and changes
  // nothing (otherwise it goes to the inherited entry, which refuses it).
  bool AcceptsOtherLocations = false;
  // The types of the class's SUBDATA blocks (none when empty).
  std::function<std::vector<const TKyObjectClass*>()> SubDataClasses;
};

class TApplicationOptionsClass : public TKyObjectClass {
 public:
  explicit TApplicationOptionsClass(TApplicationOptionsClassSpec spec);
  ~TApplicationOptionsClass() override;

  std::string objectName() const override;
  std::unique_ptr<TKyObject> NewInstance() const override;
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override;
  // The virtual constructor of the class: a new option object, InitInstance called.
  std::unique_ptr<TApplicationOptions> CreateOptions() const;

  // The parent option class, or null.
  const TApplicationOptionsClass* OptionsParent() const { return optionsParent_; }
  // The rows the class declares itself (without its parent's).
  const std::vector<TOptionFieldDef>& OwnOptions() const { return options_; }
  // The row of a field at a location, own or inherited (the nearest class wins), also for
  // fields that are not offered; null when the class has none.
  const TOptionFieldDef* FindOption(std::uint16_t fieldType, int location) const;
  // The row of an option by its variable name (without regard to case), own or inherited.
  const TOptionFieldDef* FindOptionByName(std::string_view name) const;

  // Restores the factory values of every option of the class: the parent's first, then
  // resetCaseSpecificOptions, then the class's init options and OnInitFromFactory.
  virtual void initFieldsFromFactory() const;
  // Restores the case-specific options (the parent's first), then OnResetCaseSpecific.
  virtual void resetCaseSpecificOptions() const;

  TOptionToggle DefaultToggle() const { return defaultToggle_; }
  bool ShowRefusalsAlways() const { return showRefusalsAlways_; }
  bool AcceptsOtherLocations() const { return acceptsOtherLocations_; }
  // Whether the class (or a parent) has a row of the field type at any location.
  bool HasOptionField(std::uint16_t fieldType) const;

  // The settings-store key of the class's values (full path).
  std::string RegistryKey() const;
  // Writes every persisted option (own and inherited) under the class's key.
  void SaveToRegistry(TKyRegistry& registry) const;
  // Reads every persisted option that the store holds through its setter; values of
  // another type and refused values leave the option as it is. Answers the number of
  // options read.
  int LoadFromRegistry(TKyRegistry& registry) const;

 private:
  static TKyObjectClassSpec BaseSpec(const TApplicationOptionsClassSpec& spec);
  void Restore(TOptionReset which) const;

  std::string objectName_;
  const TApplicationOptionsClass* optionsParent_;
  std::vector<TOptionFieldDef> options_;
  std::function<std::unique_ptr<TApplicationOptions>()> create_;
  std::function<void()> onResetCaseSpecific_;
  std::function<void()> onInitFromFactory_;
  std::string registryKey_;
  TOptionToggle defaultToggle_;
  bool showRefusalsAlways_;
  bool acceptsOtherLocations_;
  std::function<std::vector<const TKyObjectClass*>()> subDataClasses_;
};

// ---- The option object ----

class TApplicationOptions : public TKyObject {
 public:
  explicit TApplicationOptions(const TApplicationOptionsClass& cls);
  ~TApplicationOptions() override;

  // The descriptor of the base itself ("TApplicationOptions", no options).
  static const TApplicationOptionsClass& ClassInfo();
  const TKyObjectClass& Class() const override { return *class_; }
  const TApplicationOptionsClass& OptionsClass() const { return *class_; }

  // The instance hook run after creation through the descriptor; empty here.
  virtual void InitInstance();
  // True when the option set as a whole is consistent; otherwise False with the reason.
  // The base answers True and leaves the text alone.
  virtual bool ValidateOptions(std::string& errorText) const;

  // ---- Field protocol by the class's rows ----
  long double SGGetValue(std::uint16_t fieldType, int location, int mode,
                         bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
              std::u16string& yesCaption, std::u16string& noCaption,
              const std::string& text) override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;

  // PutData of one row, without the message box: True when accepted; False with the
  // refusal text in Message (empty when the row has no setter).
  static bool PutOption(const TOptionFieldDef& def, const std::string& text,
                        std::string& message);
  // The text of one row as SGGetField gives it.
  static std::string OptionText(const TOptionFieldDef& def, int width, int decimals);
  // Shows a refusal text while ShowPutDataMessages is set (never in automation mode).
  static void ReportRefusal(const std::string& message);
  // Shows the refusal as the class does: always, or while ShowPutDataMessages is set.
  void ShowRefusal(const std::string& message) const;

  // ---- SUBDATA blocks of the types the option class names ----
  // Reads one block of the type (its opening line already read) up to its closing line.
  // False when the class reads no block of that type (nothing is read then).
  virtual bool ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                           char delimiter, IKyLogSink* log);
  // The lines of the block of the type, "<SUBDATA ...>" and "</SUBDATA>" included, each
  // after Indent blanks; none when there is nothing to write. None in the base.
  virtual std::vector<std::string> WriteSubData(const TKyObjectClass& cls, char delimiter,
                                                int indent) const;

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value,
                   const std::string& extraText, int location) override;
  // The row that answers a field's values: the class's; an option object whose values are
  // held by something it refers to answers rows of its own.
  virtual const TOptionFieldDef* FindRow(std::uint16_t fieldType, int location) const;

 private:
  const TApplicationOptionsClass* class_;
};

// Shows a refusal text whatever ShowPutDataMessages says (nothing in automation mode, and
// nothing for an empty text).
void KyShowRefusalAlways(const std::string& message);

// ---- Option-class registry by tool sub-mode ----

inline constexpr int KyOptionClassRegistrySize = 128;

// Stores the class under the sub-mode number (taken modulo 128); null clears the entry.
void RegisterOptionClass(int subMode, const TApplicationOptionsClass* cls);
// The class registered under the sub-mode number (modulo 128), or null.
const TApplicationOptionsClass* OptionClassRegistry(int subMode);
// Registers every option class of the program under its sub-mode number. Called once at
// start-up, before any case is read; calling it again changes nothing.
void RegisterAllOptionClasses();

// Sub-modes in the order in which the program restores factory values at start-up.
inline constexpr std::array<int, 15> KyInitFromFactoryOrder{7, 5, 2, 4, 9, 10, 11, 12,
                                                            13, 14, 16, 17, 18, 6, 27};
// Sub-modes in the order in which a new case restores the case-specific options.
inline constexpr std::array<int, 15> KyResetCaseSpecificOrder{7, 5, 2, 4, 9, 10, 11, 12,
                                                              13, 14, 16, 17, 18, 25, 27};

// Program start: initFieldsFromFactory of the registered classes in KyInitFromFactoryOrder
// (after the hook set by SetBasicObjectOptionsInit, which runs first).
void InitAllOptionsFromFactory();
// A new case, or a case opened with the reset of options: resetCaseSpecificOptions of the
// registered classes in KyResetCaseSpecificOrder.
void ResetCaseSpecificOptionsOnOpen();
// The restore of the basic-object options (which have no sub-mode), run first by
// InitAllOptionsFromFactory; null removes it.
void SetBasicObjectOptionsInit(std::function<void()> init);

// Writes / reads the options of every registered class to / from the settings store.
void SaveAllOptionsToRegistry(TKyRegistry& registry);
void LoadAllOptionsFromRegistry(TKyRegistry& registry);

// ---- Name/value lines of a SUBDATA block ----

struct TOptionValueLines {
  std::string ErrorText;   // empty when both lines were read and every name is known
  std::string ValuesLine;  // the trimmed values line (only without error)
  std::string NamesLine;   // the trimmed names line (only without error)
};

// Reads, from a text file positioned inside a SUBDATA block, one line of variable names and
// one line of values for the option class, checks them by applying them to a temporary
// option object and putting every value back afterwards (no option changes), and skips the
// rest of the block up to the line that begins with EndMarker. Errors: "No variable names
// were found", "No Values were found", "The following unknown variable names were found: "
// with the names.
TOptionValueLines ReadOptionValueLines(const TApplicationOptionsClass& cls,
                                       TSubDataLineSource& source, char delimiter,
                                       std::string_view endMarker);
// The same over the lines of a text file (blank and comment lines passed over).
TOptionValueLines ReadOptionValueLines(const TApplicationOptionsClass& cls,
                                       TTextFileReader& file, char delimiter,
                                       std::string_view endMarker);

// The class's file fields (every field and location it offers) with each one's text at 12
// decimals in width 20, trimmed.
void CaptureFieldTexts(const TKyObject& object, TSGFieldList& fields,
                       std::vector<std::string>& texts);
// Puts every captured text back with ShowPutDataMessages cleared.
void RestoreFieldTexts(TKyObject& object, const TSGFieldList& fields,
                       const std::vector<std::string>& texts);

}  // namespace ky
