/*
 * Keeps the settings of the ATC tool and its scenario names in two file-level objects, gATC and
 * gScenarioNames, so every TATCOptions object presents the same state. ClassInfo describes the
 * options to the application framework: BuildRows ties field numbers to members of gATC and sends
 * fields with a range rule through the checked setters. Scenario names have no rows; they enter
 * and leave through SetScenarioName, ReadSubData and WriteSubData. The memo can travel both as a
 * row and as a SUBDATA block. An empty stored name stands for the default name throughout, which
 * keeps default names out of the written blocks.
 */
#include "options/ATCOptions.h"

#include <memory>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "options/OptionRowHelpers.h"
#include "ui/LogSink.h"

namespace ky {

// The member initializers in TATCDefaults are the factory values. Changing one there changes both
// this reset source and the values gATC starts with.
const TATCFactorySettings ATCFactorySettings{};

namespace {

TATCDefaults gATC;
// The first index is the numeric value of TATCScenarioTable, the second the scenario index. A
// further enumerator would need a larger outer array as well as cases in TableClass and
// TablePrefix and an entry in TableOf.
std::array<std::array<std::string, KyATCScenarioCount>, 3> gScenarioNames;

using R = TATCDefaults;
using O = TATCOptions;
using namespace option_rows;

// ---- The block types ----

class TATCBlockClass : public TKyObjectClass {
 public:
  // The base class is built before the members, so its spec is made from the className argument
  // inside a lambda. With pretty False both overrides below defer to the base class and prettyName
  // is never used.
  TATCBlockClass(const char* className, const char16_t* prettyName, bool pretty)
      : TKyObjectClass([className] {
          TKyObjectClassSpec spec;
          spec.ClassName = className;
          spec.Parent = &TKyObject::StaticClass();
          return spec;
        }()),
        prettyName_(prettyName),
        pretty_(pretty) {}

  // A caption found for the object name wins; prettyName_ serves only when the lookup gives an
  // empty text.
  std::u16string objectNamePretty() const override {
    if (!pretty_) return TKyObjectClass::objectNamePretty();
    const std::u16string caption = GetObjectNameCaption(objectName());
    return caption.empty() ? prettyName_ : caption;
  }
  std::u16string objectPathPretty() const override {
    if (!pretty_) return TKyObjectClass::objectPathPretty();
    const std::u16string caption = GetObjectPathCaption(objectName());
    return caption.empty() ? std::u16string(u"ATC") : caption;
  }

 private:
  std::u16string prettyName_;
  bool pretty_;
};

// ReadScenarioBlock dereferences the result without a test, so each enumerator needs its own case
// here. The null pointer is reached only by a value outside the enumeration.
const TKyObjectClass* TableClass(TATCScenarioTable table) {
  switch (table) {
    case TATCScenarioTable::RL:
      return &RLScenarioNameClass();
    case TATCScenarioTable::G:
      return &GScenarioNameClass();
    case TATCScenarioTable::I:
      return &IScenarioNameClass();
  }
  return nullptr;
}

// The table whose block type is Cls; none for another type.
std::optional<TATCScenarioTable> TableOf(const TKyObjectClass& cls) {
  // Types are compared by address, not by name. This works because each class function returns the
  // same static object on every call.
  for (TATCScenarioTable t : {TATCScenarioTable::RL, TATCScenarioTable::G, TATCScenarioTable::I})
    if (TableClass(t) == &cls) return t;
  return std::nullopt;
}

// The prefixes must stay upper case: SetScenarioName compares the default name with upper-cased
// text, and a lower-case prefix would never match.
const char* TablePrefix(TATCScenarioTable table) {
  switch (table) {
    case TATCScenarioTable::RL:
      return "RL";
    case TATCScenarioTable::G:
      return "G";
    case TATCScenarioTable::I:
      return "I";
  }
  return "";
}

// Must hold before an index is cast to std::size_t for gScenarioNames; a negative index would turn
// into a huge one.
bool ValidIndex(int index) { return index >= 0 && index < KyATCScenarioCount; }

std::string DefaultName(TATCScenarioTable table, int index) {
  return TablePrefix(table) + std::to_string(index);
}

// A negative indent counts as 0; cast directly, it would ask for a string of enormous length.
std::string Pad(int indent) { return std::string(static_cast<std::size_t>(std::max(indent, 0)), ' '); }

// One quoted value of a line, its doubled quotes made single; the line itself otherwise.
std::string UnquotedLine(const std::string& line) {
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (line.size() < 2 || line.front() != '"' || line.back() != '"') return line;
  std::string text;
  for (std::size_t i = 1; i + 1 < line.size(); ++i) {
    text += line[i];
    // A pair gives one quote and its second half is skipped: "a""b" becomes a"b. The bound i + 2
    // keeps the closing quote of the line from being taken as the second half of a pair.
    if (line[i] == '"' && i + 2 < line.size() && line[i + 1] == '"') ++i;
  }
  return text;
}

void LogLineWarning(IKyLogSink* log, const char* key, const std::string& typeName,
                    const std::string& line) {
  if (!log) return;
  const std::string k(key);
  // The message is put together from three caption pieces, with the type name between the first
  // and second and the offending line between the second and third.
  WideString text = GetLogText("ATCAppUnit", k + ":1");
  text += UTF8ToWide(typeName);
  text += GetLogText("ATCAppUnit", k + ":2");
  text += UTF8ToWide(line);
  text += GetLogText("ATCAppUnit", k + ":3");
  log->AddLine(text, false);
}

// Names are stored as their lines are read, and the table is not cleared first. Indexes the block
// leaves out keep their names, a repeated index takes the last accepted line, and a block that
// ends without its closing line still leaves the names read so far, though the result is False.
bool ReadScenarioBlock(TATCScenarioTable table, TSubDataLineSource& source, char delimiter,
                       IKyLogSink* log) {
  const TKyObjectClass& cls = *TableClass(table);
  std::string line;
  while (source.ReadStatement(line)) {
    line = TrimCopy(line);
    if (IsSubDataEndLine(line)) return true;
    const std::optional<std::vector<std::string>> items =
        KyParseDelimitedValues(cls, line, delimiter);
    // Index and name are both needed; items after the second are ignored.
    if (!items || items->size() < 2) {
      LogLineWarning(log, "KYS_Log_WarningInATCOptionssubdatathelinedoesnothaveenough",
                     cls.objectName(), line);
      continue;
    }
    std::int32_t index = 0;
    if (!StringClass::TryValToInt((*items)[0], index)) {
      LogLineWarning(log, "KYS_Log_WarningInATCOptionssubdatathelinehasaninvalidsynta",
                     cls.objectName(), line);
      continue;
    }
    // The result is not used: an index outside 0 to 1023 or a name with a carriage return changes
    // nothing, and reading goes on.
    O::SetScenarioName(table, index, (*items)[1]);
  }
  return false;
}

bool ReadMemoBlock(TSubDataLineSource& source) {
  std::string memo;
  std::string line;
  bool first = true;
  bool closed = false;
  // The flag first, rather than a test for an empty memo, decides on the separator, so an empty
  // quoted first line still counts: "" followed by b gives CR LF and b.
  while (source.ReadStatement(line)) {
    line = TrimCopy(line);
    if (IsSubDataEndLine(line)) {
      closed = true;
      break;
    }
    if (!first) memo += "\r\n";
    first = false;
    memo += UnquotedLine(line);
  }
  // Undoes the EncodeLineBreaks of WriteSubData, after the lines are joined. The old memo is
  // replaced even when the closing line was not found; closed affects only the result.
  gATC.ATCMemo = DecodeLineBreaks(memo);
  return closed;
}

std::string PercentText(int location, int width, int decimals) {
  return FormatRealWithDecimalsDot(
      width, decimals, 100.0 * gATC.ATC_IgnorePTDFBelow[static_cast<std::size_t>(location)]);
}

// A checked setter is attached wherever the member has a range rule, so that values arriving
// through a row meet the same test as direct calls. A new member with a checked setter needs that
// link here too.
std::vector<TOptionFieldDef> BuildRows() {
  TOptionDefs<R> d(gATC, ATCFactorySettings);
  using enum TOptionReset;
  // Both locations share one field number: 0 is the seller, 1 the buyer.
  for (int loc = 0; loc < 2; ++loc)
    d.Add(790, loc, &R::ATCTransactor, static_cast<std::size_t>(loc), Init)
        .Authority(KyAuthorityKeyField);
  d.Add(663, 0, &R::ATC_SolMethod, Init).SetterInteger(IntSetter(&O::setATC_SolMethod));
  d.Add(1642, 0, &R::ATC_ForcePreContRamp, Init);
  d.Add(2637, 0, &R::ATCIterateOnFailedContingency, Init);
  // Reading goes through the getter, so an out-of-range method is repaired before it is shown.
  // This is the only row with the Case reset; the others use Init.
  d.Add(664, 0, &R::ATC_LinCalcMethod, Case)
      .ReadInteger([] { return static_cast<std::int64_t>(O::getATC_LinCalcMethod()); })
      .SetterInteger(IntSetter(&O::setATC_LinCalcMethod));
  d.Add(1643, 0, &R::ATC_IncludePSPostCont, Init);
  d.Add(769, 0, &R::ReactivePowerModel, Init).SetterInteger(IntSetter(&O::setReactivePowerModel));
  d.Add(770, 0, &R::AllowAmpLimits, Init);
  d.Add(665, 0, &R::ATC_LimitersSaved, Init).SetterInteger(IntSetter(&O::setATC_LimitersSaved));
  d.Add(666, 0, &R::ATC_MaxLimCtg, Init).SetterInteger(IntSetter(&O::setATC_MaxLimCtg));
  d.Add(667, 0, &R::ATC_MaxLimElements, Init)
      .SetterInteger(IntSetter(&O::setATC_MaxLimElements));
  d.Add(669, 0, &R::ATC_IncBranchCtg, Init);
  d.Add(668, 0, &R::ATC_MaxMWLimit, Init).SetterReal(RealSetter(&O::setATC_MaxMWLimit));
  // Held as fractions, shown and entered as percentages.
  for (int loc = 0; loc < 2; ++loc)
    d.Add(671, loc, &R::ATC_IgnorePTDFBelow, static_cast<std::size_t>(loc), Init)
        .SetterReal([loc](long double v, std::string& m) {
          // The value here is already the fraction; only the Shown and Entered texts below work in
          // percent.
          return O::setATC_IgnorePTDFBelow(loc, static_cast<double>(v), m);
        })
        .Shown([loc](int width, int decimals) { return PercentText(loc, width, decimals); })
        .Entered([loc](const std::string& text, std::string& m) {
          // The current setting, turned into percent, is passed as the default value, and only the
          // first 255 characters of the text are looked at.
          const double percent = DotOrLocaleStrToRealDef(
              std::string_view(text).substr(0, 255),
              100.0 * gATC.ATC_IgnorePTDFBelow[static_cast<std::size_t>(loc)]);
          // An entry of 2.5 is stored as 0.025. A negative entry is refused by the setter and the
          // old value stays.
          return O::setATC_IgnorePTDFBelow(loc, percent / 100.0, m);
        });
  d.Add(2785, 0, &R::ATCApplyPTDFCutoffWithCTG, Init);
  d.Add(672, 0, &R::ATC_TransferTol, Init).SetterReal(RealSetter(&O::setATC_TransferTol));
  d.Add(723, 0, &R::ATC_MultipleScenarios, Init);
  d.Add(793, 0, &R::ATCIgnoreLimitersBelow, Init);
  d.Add(792, 0, &R::ATCLimitersToIterateOn, Init)
      .SetterInteger(IntSetter(&O::setATCLimitersToIterateOn));
  d.Add(832, 0, &R::VaryLoadConstantPF, Init);
  d.Add(599, 0, &R::MaxItr, Init).SetterInteger(IntSetter(&O::setMaxItr));
  d.Add(113, 0, &R::GenEnforceMWLimits, Init);
  d.Add(902, 0, &R::ATC_IgnoreBaseLimitations, Init);
  d.Add(0, 0, &R::ATCMemo, Init, "ATCMemo");
  return d.Take();
}

}  // namespace

// Built on the first call and kept for the rest of the run; its address is what TableOf compares.
const TKyObjectClass& RLScenarioNameClass() {
  static const TATCBlockClass cls("TRLScenarioName", u"RL Scenario Name", true);
  return cls;
}

const TKyObjectClass& GScenarioNameClass() {
  static const TATCBlockClass cls("TGScenarioName", u"G Scenario Name", true);
  return cls;
}

const TKyObjectClass& IScenarioNameClass() {
  static const TATCBlockClass cls("TIScenarioName", u"I Scenario Name", true);
  return cls;
}

// The empty pretty name is never shown, because the False argument sends both pretty texts to the
// base class.
const TKyObjectClass& ATCMemoClass() {
  static const TATCBlockClass cls("TATCMemo", u"", false);
  return cls;
}

TATCOptions::TATCOptions() : TApplicationOptions(ClassInfo()) {}

const TApplicationOptionsClass& TATCOptions::ClassInfo() {
  static const TApplicationOptionsClass cls([] {
    TApplicationOptionsClassSpec spec;
    spec.ClassName = "TATCOptions";
    spec.ObjectName = "ATC_Options";
    spec.Options = BuildRows();
    spec.Create = [] { return std::make_unique<TATCOptions>(); };
    spec.RegistryKey = "ATC";
    spec.AcceptsOtherLocations = true;
    // The names lie outside gATC and have no rows, so the reset of the rows cannot reach them;
    // this hook clears them.
    spec.OnResetCaseSpecific = [] { ClearScenarioNames(); };
    spec.SubDataClasses = [] {
      return std::vector<const TKyObjectClass*>{&RLScenarioNameClass(), &GScenarioNameClass(),
                                                &IScenarioNameClass(), &ATCMemoClass()};
    };
    return spec;
  }());
  return cls;
}

const TATCDefaults& TATCOptions::Values() { return gATC; }

// False for the three scenario tables, True for any other type, the memo included. It does not
// tell what can be read: ReadSubData takes the scenario blocks too.
bool TATCOptions::AcceptsSubData(const TKyObjectClass& cls) const {
  return !TableOf(cls).has_value();
}

bool TATCOptions::ReadSubData(const TKyObjectClass& cls, TSubDataLineSource& source,
                              char delimiter, IKyLogSink* log) {
  if (const std::optional<TATCScenarioTable> table = TableOf(cls))
    return ReadScenarioBlock(*table, source, delimiter, log);
  if (&cls == &ATCMemoClass()) return ReadMemoBlock(source);
  return false;
}

std::vector<std::string> TATCOptions::WriteSubData(const TKyObjectClass& cls, char delimiter,
                                                   int indent) const {
  std::vector<std::string> lines;
  const std::string pad = Pad(indent);
  if (const std::optional<TATCScenarioTable> table = TableOf(cls)) {
    const auto& names = gScenarioNames[static_cast<std::size_t>(*table)];
    for (int i = 0; i < KyATCScenarioCount; ++i) {
      const std::string& name = names[static_cast<std::size_t>(i)];
      // An empty entry means the default name and is not written. The opening lines wait for the
      // first stored name, so a table without names gives no block at all.
      if (name.empty()) continue;
      if (lines.empty()) {
        lines.push_back(pad + "<SUBDATA " + cls.objectName() + ">");
        lines.push_back(pad + "  //index   Name");
      }
      // Inner quotes doubled: a name can never end its value or start a statement.
      lines.push_back(pad + "  " + std::to_string(i) + delimiter + KyQuoteText(name, '"'));
    }
    if (!lines.empty()) lines.push_back(pad + "</SUBDATA>");
    return lines;
  }
  // An empty memo gives no lines, not an empty block.
  if (&cls == &ATCMemoClass() && !gATC.ATCMemo.empty()) {
    lines.push_back(pad + "<SUBDATA " + cls.objectName() + ">");
    lines.push_back(pad + "  //Memo");
    // One quoted line: quotes, comments and closing markers in the memo stay text.
    lines.push_back(pad + "  " + KyQuoteText(EncodeLineBreaks(gATC.ATCMemo), '"'));
    lines.push_back(pad + "</SUBDATA>");
  }
  return lines;
}

// ---- Scenario names ----

std::string TATCOptions::GetScenarioName(TATCScenarioTable table, int index) {
  // Tested here first, because StoredScenarioName also answers an empty text for a bad index,
  // which would then lead to a default name such as "RL5000".
  if (!ValidIndex(index)) return {};
  const std::string& name = StoredScenarioName(table, index);
  return name.empty() ? DefaultName(table, index) : name;
}

bool TATCOptions::SetScenarioName(TATCScenarioTable table, int index, const std::string& name) {
  // A bad index counts as success; False is kept for a refused name.
  if (!ValidIndex(index)) return true;
  if (name.find('\r') != std::string::npos) return false;
  std::string& entry =
      gScenarioNames[static_cast<std::size_t>(table)][static_cast<std::size_t>(index)];
  // For RL index 3, " rl3 " clears the entry, while "RL4" or "G3" is stored. Only the comparison
  // trims: a stored name keeps its outer spaces and its case.
  if (IsBlankOnlyText(name) || UpperTrim(name) == DefaultName(table, index))
    entry.clear();
  else
    entry = name;
  return true;
}

const std::string& TATCOptions::StoredScenarioName(TATCScenarioTable table, int index) {
  // The function returns a reference, so the empty answer needs an object that outlives the call.
  static const std::string none;
  if (!ValidIndex(index)) return none;
  return gScenarioNames[static_cast<std::size_t>(table)][static_cast<std::size_t>(index)];
}

void TATCOptions::ClearScenarioNames() {
  // The strings are emptied in place, so references from StoredScenarioName stay valid and then
  // read as empty.
  for (auto& names : gScenarioNames)
    for (std::string& name : names) name.clear();
}

// ---- Getters ----

#define KY_GETTER(Type, Name) \
  Type O::get##Name() { return gATC.Name; }
// These return the stored value as it is. The method and the members with two locations are
// written out below, since they need a repair or an index.
KY_GETTER(int, ATC_SolMethod)
KY_GETTER(bool, ATC_ForcePreContRamp)
KY_GETTER(bool, ATCIterateOnFailedContingency)
KY_GETTER(bool, ATC_IncludePSPostCont)
KY_GETTER(int, ReactivePowerModel)
KY_GETTER(bool, AllowAmpLimits)
KY_GETTER(int, ATC_LimitersSaved)
KY_GETTER(int, ATC_MaxLimCtg)
KY_GETTER(int, ATC_MaxLimElements)
KY_GETTER(bool, ATC_IncBranchCtg)
KY_GETTER(float, ATC_MaxMWLimit)
KY_GETTER(bool, ATCApplyPTDFCutoffWithCTG)
KY_GETTER(float, ATC_TransferTol)
KY_GETTER(bool, ATC_MultipleScenarios)
KY_GETTER(float, ATCIgnoreLimitersBelow)
KY_GETTER(int, ATCLimitersToIterateOn)
KY_GETTER(bool, VaryLoadConstantPF)
KY_GETTER(int, MaxItr)
KY_GETTER(bool, GenEnforceMWLimits)
KY_GETTER(bool, ATC_IgnoreBaseLimitations)
KY_GETTER(const std::string&, ATCMemo)
#undef KY_GETTER

const std::string& O::getATCTransactor(int location) {
  // Any location but 1 reads entry 0, so no location can leave the array; the setter maps it the
  // same way.
  return gATC.ATCTransactor[location == 1 ? 1 : 0];
}

// This getter writes: a stored 7 becomes 1 in gATC, and StoredLinCalcMethod then answers 1 as
// well. Code that needs the unrepaired value must ask for that one first.
int O::getATC_LinCalcMethod() {
  if (gATC.ATC_LinCalcMethod < 0 || gATC.ATC_LinCalcMethod > 2)
    gATC.ATC_LinCalcMethod = ATCFactorySettings.ATC_LinCalcMethod;
  return gATC.ATC_LinCalcMethod;
}

int O::StoredLinCalcMethod() { return gATC.ATC_LinCalcMethod; }

float O::getATC_IgnorePTDFBelow(int location) {
  // The result is a fraction: 0.005 means 0.5 %.
  return gATC.ATC_IgnorePTDFBelow[location == 1 ? 1 : 0];
}

// ---- Setters ----

#define KY_PLAIN_SETTER(Name, Type) \
  bool O::set##Name(Type value) {   \
    gATC.Name = value;              \
    return true;                    \
  }
// These accept any value and always answer True; a negative ATCIgnoreLimitersBelow is stored too.
KY_PLAIN_SETTER(ATC_ForcePreContRamp, bool)
KY_PLAIN_SETTER(ATCIterateOnFailedContingency, bool)
KY_PLAIN_SETTER(ATC_IncludePSPostCont, bool)
KY_PLAIN_SETTER(AllowAmpLimits, bool)
KY_PLAIN_SETTER(ATC_IncBranchCtg, bool)
KY_PLAIN_SETTER(ATCApplyPTDFCutoffWithCTG, bool)
KY_PLAIN_SETTER(ATC_MultipleScenarios, bool)
KY_PLAIN_SETTER(ATCIgnoreLimitersBelow, float)
KY_PLAIN_SETTER(VaryLoadConstantPF, bool)
KY_PLAIN_SETTER(GenEnforceMWLimits, bool)
KY_PLAIN_SETTER(ATC_IgnoreBaseLimitations, bool)
KY_PLAIN_SETTER(ATCMemo, const std::string&)
#undef KY_PLAIN_SETTER

bool O::setATCTransactor(int location, const std::string& value) {
  gATC.ATCTransactor[location == 1 ? 1 : 0] = value;
  return true;
}

// A checking setter: stores the value when Ok holds, else refuses with Text.
#define KY_CHECKED_SETTER(Name, ArgType, Ok, Text)            \
  bool O::set##Name(ArgType value, std::string& message) {    \
    if (!(Ok)) return Refuse(message, Text);                  \
    gATC.Name = static_cast<decltype(gATC.Name)>(value);      \
    return true;                                              \
  }
// The test runs on the argument before it is narrowed to the member's type. For
// ReactivePowerModel, held in eight bits, 256 would otherwise turn into 0 and pass. The
// real-valued tests are written as value >= 0, which is false for a NaN, so that is refused too.
KY_CHECKED_SETTER(ATC_SolMethod, int, value >= 0 && value <= 2,
                  std::to_string(value) + " not a valid ATC solution method setting (0 single linear step, 1 "
                                          "iterated linear, 2 iterated linear then full contingency solution)")
KY_CHECKED_SETTER(ATC_LinCalcMethod, int, value >= 0 && value <= 2,
                  std::to_string(value) + " not a valid linear calculation method setting (0, 1 or 2)")
KY_CHECKED_SETTER(ReactivePowerModel, int, value >= 0 && value <= 2,
                  std::to_string(value) + " not a valid reactive power model setting (0, 1 or 2)")
KY_CHECKED_SETTER(ATC_LimitersSaved, int, value >= 0,
                  "Cannot specify negative transfer limiters to save")
KY_CHECKED_SETTER(ATC_MaxLimCtg, int, value >= 0,
                  "Cannot specify negative maximum limiting contingencies")
KY_CHECKED_SETTER(ATC_MaxLimElements, int, value >= 0,
                  "Cannot specify negative maximum limiting elements")
KY_CHECKED_SETTER(ATC_MaxMWLimit, double, value >= 0,
                  "Cannot specify negative maximum MW limitation")
KY_CHECKED_SETTER(ATC_TransferTol, double, value >= 0, "Cannot set transfer tolerance negative")
KY_CHECKED_SETTER(ATCLimitersToIterateOn, int, value >= 1,
                  "Cannot set Limiters To Iterate On to zero or less.")
KY_CHECKED_SETTER(MaxItr, int, value >= 1, "Cannot set maximum iterations to zero or less.")
#undef KY_CHECKED_SETTER

bool O::setATC_IgnorePTDFBelow(int location, double value, std::string& message) {
  // Written as a negated >= so that a NaN is refused along with negative values. The value is a
  // fraction, though the messages speak of percent, and there is no upper limit.
  if (!(value >= 0))
    return Refuse(message, location == 1 ? "Cannot set ignore below PTDF % negative"
                                         : "Cannot set ignore below OTDF % negative");
  gATC.ATC_IgnorePTDFBelow[location == 1 ? 1 : 0] = static_cast<float>(value);
  return true;
}

}  // namespace ky
