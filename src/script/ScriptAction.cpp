/*
 * Turns the texts of a script statement into typed values, and decides whether a statement may run
 * before its command does. A statement goes through CreateForStatement, where CheckStatement tests
 * mode, submode and argument count and then calls the class's CheckArguments; Execute later hands
 * the kept arguments to Run. The parsers return an empty optional or null for unusable text, and
 * the Check functions turn that into an error text. Command output goes to a log chosen at the
 * time of writing, and the message log pointer kept here is one of the candidates.
 */
#include "script/ScriptAction.h"

#include <charconv>

#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "objects/KyDataModelHolder.h"
#include "options/ApplicationOptions.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/filters/FilterList.h"
#include "objects/FileClass.h"
#include "objects/ModeFlags.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// Not owned: whoever sets it must set it back to null before the list box is destroyed, since
// ScriptLog hands this pointer out.
TCircularListBoxGeneric* scriptMessageLog = nullptr;

// Trims twice, outside the quotes and inside them, so both  "a b"  and " a b " give a b. The size
// test keeps a lone quote mark, which is its own front and back, from being taken for a pair.
std::string Unquoted(std::string_view text) {
  std::string_view t = TrimBlankView(text);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = TrimBlankView(t.substr(1, t.size() - 2));
  return std::string(t);
}

// Reads an unsigned number of exactly Digits digits at Pos.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t digits, int& value) {
  if (pos + digits > text.size()) return false;
  const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + pos + digits, value);
  // from_chars stops without an error at the first character that is no digit, so the end must be
  // compared too: "20-4" read as a four-digit year yields 20 but ends early and is refused. Pos
  // moves on success only.
  if (ec != std::errc() || end != text.data() + pos + digits) return false;
  pos += digits;
  return true;
}

bool ReadChar(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Texts

std::string ScriptActionPrefix(std::string_view word) {
  return "Script action \"" + std::string(word) + "\" ";
}

// Rule Any refuses nothing and gives an empty text.
std::string ModeRefusalText(TScriptModeRule rule, std::string_view word) {
  switch (rule) {
    case TScriptModeRule::Edit: return "Mode must be EDIT to execute action " + std::string(word);
    case TScriptModeRule::Run: return "Mode must be RUN to execute action " + std::string(word);
    case TScriptModeRule::RunOrRealTime:
      return "Mode must be RUN or REALTIME to execute action " + std::string(word);
    case TScriptModeRule::Any: break;
  }
  return {};
}

std::string SubmodeRefusalText(int submode, std::string_view word) {
  // A submode number without a record still gives a readable message, with "?" for its name.
  const TAppSubModeRecord* record = KyAppSubModeRecord(submode);
  return "Submode must be " + std::string(record ? record->Name : std::string_view("?")) +
         " to execute action " + std::string(word) + ".";
}

// The order of the tests matters. A maximum of 0 is handled before the equality test, or 0 to 0
// would read "exactly 0 parameters"; a negative maximum is handled before it can be printed as an
// upper limit. With 1 to 3 allowed and 4 found, the last text results: "requires between 1 and 3
// parameters, but 4 were found."
std::string ArgumentCountText(int minCount, int maxCount, int found) {
  if (found >= minCount && (maxCount < 0 || found <= maxCount)) return {};
  if (maxCount == 0) return "does not pass any arguments.";
  if (maxCount < 0)
    return "requires at least " + std::to_string(minCount) + " parameters, but " +
           std::to_string(found) + " were found.";
  if (minCount == maxCount)
    return "requires exactly " + std::to_string(minCount) + " parameters, but " +
           std::to_string(found) + " were found.";
  return "requires between " + std::to_string(minCount) + " and " + std::to_string(maxCount) +
         " parameters, but " + std::to_string(found) + " were found.";
}

std::string InvalidFileNameText(std::string_view name) {
  return "Filename \"" + Unquoted(name) + "\" is not a valid file name.";
}

std::string FilterNotFoundText(std::string_view name, std::string_view objectType) {
  return "Filtername \"" + std::string(name) + "\" could not be found for objecttype \"" +
         std::string(objectType) + "\".";
}

// ---------------------------------------------------------------------------------------
// Arguments

std::optional<std::string> ParseScriptFileName(std::string_view argument) {
  std::string name = Unquoted(argument);
  if (name.empty() || !FileClass::IsValidFileName(name)) return std::nullopt;
  return name;
}

std::optional<TDateTime> ParseScriptDateTime(std::string_view argument) {
  const std::string text = Unquoted(argument);
  if (text.empty()) return std::nullopt;
  // A plain number is tried first and taken as days: "45000.5" is noon of day 45000. Text with
  // dashes inside does not read as a whole number and goes on to the date form.
  if (const std::optional<double> days = WholeTextToReal(text)) return *days;
  // "YYYY-mm-dd" with an optional " hh:nn:ss".
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0;
  if (!ReadDigits(text, pos, 4, year) || !ReadChar(text, pos, '-') ||
      !ReadDigits(text, pos, 2, month) || !ReadChar(text, pos, '-') ||
      !ReadDigits(text, pos, 2, day))
    return std::nullopt;
  const std::optional<TDateTime> date = TryEncodeDate(year, month, day);
  if (!date) return std::nullopt;
  // A date without a time is midnight, the whole day number.
  if (pos == text.size()) return *date;
  int hour = 0, minute = 0, second = 0;
  // The last test refuses anything left after the seconds, such as a zone or a fraction.
  if (!ReadChar(text, pos, ' ') || !ReadDigits(text, pos, 2, hour) || !ReadChar(text, pos, ':') ||
      !ReadDigits(text, pos, 2, minute) || !ReadChar(text, pos, ':') ||
      !ReadDigits(text, pos, 2, second) || pos != text.size())
    return std::nullopt;
  // "24:00:00" is refused rather than carried over to the next day.
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // The time becomes a fraction of a day: 06:30:00 is 23400 seconds, and 23400 / 86400 adds about
  // 0.2708.
  return *date + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

std::optional<bool> ParseScriptYesNo(std::string_view argument, bool defaultValue) {
  const std::string text = AsciiUpperText(Unquoted(argument));
  if (text.empty()) return defaultValue;
  if (text[0] == 'Y') return true;
  if (text[0] == 'N') return false;
  return std::nullopt;
}

// Splits in one pass with a quote state. [a, "b,c" ""] gives three items: a, then b,c (the comma
// is inside quotes) and an empty one. The brackets are optional, so a, b splits the same way as
// [a, b].
std::vector<std::string> ParseScriptList(std::string_view argument) {
  std::string_view t = TrimBlankView(argument);
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
  std::vector<std::string> items;
  std::string current;
  bool inQuote = false;
  // Tells an empty quoted item from no item at all. Without it either "" would be lost, or the
  // comma and blank in "a, b" would produce an empty item between them.
  bool any = false;
  auto flush = [&] {
    if (any) items.push_back(current);
    current.clear();
    any = false;
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '"') {
      // Inside quotes a doubled quote stands for one quote mark: "a""b" reads as a"b. The second
      // mark is skipped so that it does not close the item.
      if (inQuote && i + 1 < t.size() && t[i + 1] == '"') {
        current += '"';
        ++i;
      } else {
        inQuote = !inQuote;
      }
      any = true;
    } else if (!inQuote && (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      flush();
    } else {
      current += c;
      any = true;
    }
  }
  // The last item has no separator after it. An item whose quote was not closed ends here as well.
  flush();
  return items;
}

const TKyObjectClass* ParseScriptObjectType(const TKyGenericDataModel* model,
                                            std::string_view argument) {
  if (!model) return nullptr;
  return model->FindObjectClass(Unquoted(argument), false);
}

// Appends to the given list without clearing it. The search goes on after an unknown name, so one
// message lists all of them, as in "Foo, Bar". On false the fields that were known have already
// been added, so the caller should not use the list.
bool ParseScriptFieldList(const TKyObjectClass& cls, std::string_view argument,
                          TSGFieldList& fields, std::string& errorText) {
  std::string unknown;
  for (const std::string& name : ParseScriptList(argument)) {
    const TKyParsedFieldVariable v = TKyObject::ParseFieldVariable(cls, name);
    // (A location beyond the field's highest parses as field type 0: no field either.)
    if (v.Ok && v.FieldType != 0)
      fields.AddFieldWithFormat(v.FieldType, v.Location, v.Width, v.Decimals);
    else
      unknown += (unknown.empty() ? "" : ", ") + name;
  }
  if (unknown.empty()) return true;
  errorText = "names fields that " + cls.objectName() + " objects do not have: " + unknown + ".";
  return false;
}

bool ResolveObjectFilter(TKyGenericDataModel* model, const TKyObjectClass& cls,
                         std::string_view text, std::uint8_t& filterKind, TKyObject*& filter) {
  return ParseScriptFilterArgument(model, cls, text, filterKind, filter);
}

// Repeats the filter parse just for its reason text; the kind, the filter and the result are
// dropped.
std::string UnusableFilterText(TKyGenericDataModel* model, const TKyObjectClass& cls, std::string_view text) {
  std::uint8_t kind = KyFilterKindAll;
  TKyObject* filter = nullptr;
  std::string unusable;
  ParseScriptFilterArgument(model, cls, text, kind, filter, &unusable);
  return unusable;
}

// Meant for use after ResolveObjectFilter has returned false: it gives a "could not be found" text
// even for a filter that is fine.
std::string FilterRefusalText(TKyGenericDataModel* model, const TKyObjectClass& cls, std::string_view text) {
  std::string unusable = UnusableFilterText(model, cls, text);
  return !unusable.empty() ? unusable : FilterNotFoundText(TrimBlankView(text), cls.objectName());
}

bool CheckScriptFileArgument(const std::vector<std::string>& arguments, std::size_t index,
                             std::string& errorText) {
  // A missing argument passes because the count check has already dealt with it, but one that is
  // present and empty fails, as ParseScriptFileName gives none for it.
  if (index >= arguments.size() || ParseScriptFileName(arguments[index])) return true;
  errorText = InvalidFileNameText(arguments[index]);
  return false;
}

bool CheckScriptYesNoArgument(const std::vector<std::string>& arguments, std::size_t index,
                              std::string& errorText) {
  // Tests whether the optional holds a value, not the value itself, so "NO" passes. The default of
  // false is there only to let an empty argument through.
  if (index >= arguments.size() || ParseScriptYesNo(arguments[index], false)) return true;
  errorText = "expects YES or NO instead of \"" + arguments[index] + "\".";
  return false;
}

std::string ScriptFileArgument(const std::vector<std::string>& arguments, std::size_t index) {
  if (index >= arguments.size()) return {};
  return ResolveScriptFileName(ParseScriptFileName(arguments[index]).value_or(""));
}

std::string ScriptTextArgument(const std::vector<std::string>& arguments, std::size_t index) {
  return index < arguments.size() ? Unquoted(arguments[index]) : std::string();
}

bool ScriptYesNoArgument(const std::vector<std::string>& arguments, std::size_t index, bool def) {
  if (index >= arguments.size()) return def;
  // The default also covers text that is neither yes nor no; a command that wants that refused
  // calls CheckScriptYesNoArgument from its own check.
  return ParseScriptYesNo(arguments[index], def).value_or(def);
}

// ---------------------------------------------------------------------------------------
// The program's state

void SyncModeWithApplication() {
  const TAppSubModeRecord* record = KyCurrentAppSubModeRecord();
  // No submode record counts as an Edit submode, the same choice CheckStatement makes.
  const bool editSubmode = !record || record->Mode == KyAppModeEdit;
  // A submode that already fits the program's mode is left alone, so a Run submode other than
  // POWERFLOW survives the call.
  if (IsRunMode() && editSubmode) SetAppSubMode(1);
  if (!IsRunMode() && !editSubmode) SetAppSubMode(0);
}

void SetScriptMessageLog(TCircularListBoxGeneric* log) { scriptMessageLog = log; }
TCircularListBoxGeneric* GetScriptMessageLog() { return scriptMessageLog; }

IKyLogSink* ScriptLog() {
  if (IKyLogSink* log = GetScriptRunLog()) return log;
  if (scriptMessageLog) return scriptMessageLog;
  return GetKyLogSink();
}

void ScriptLogLine(const std::string& text) {
  // With no log at all the line is dropped. The text must be UTF-8.
  if (IKyLogSink* log = ScriptLog()) log->AddLine(UTF8ToWide(text), true);
}

TPowerSystem* StartNewEmptyCase() {
  auto fresh = std::make_unique<TOPFSystem>("Simulation");
  // The plain pointer is taken before the move, which leaves fresh null. The slot owns the case
  // from then on, so the caller must not delete it and loses it when the slot gets another model.
  TPowerSystem* ps = fresh.get();
  SetModelAt(std::move(fresh), KyFullCaseSlot);
  ResetCaseSpecificOptionsOnOpen();
  SetRunMode(false);
  SetAppSubMode(0);
  return ps;
}

TPowerSystem* ScriptCase(TKyGenericDataModel* model) { return dynamic_cast<TPowerSystem*>(model); }

TPowerSystem* ScriptCaseOrError(TKyGenericDataModel* model, std::string_view word,
                                std::string& errorText) {
  TPowerSystem* ps = ScriptCase(model);
  if (!ps) errorText = ScriptActionPrefix(word) + "needs an open case.";
  return ps;
}

// ---------------------------------------------------------------------------------------
// Command classes

bool TScriptCommand::Execute(TKyGenericDataModel*& model, std::string& errorText) {
  // Clears what an earlier step left, since a text that remains after success would be read as a
  // warning. Run gets the model by reference and may put another in its place.
  errorText.clear();
  return class_.Run(model, arguments_, errorText);
}

bool TScriptCommandClass::CheckStatement(TKyGenericDataModel* model,
                                         const std::vector<std::string>& arguments,
                                         std::string& errorText, TScriptAction*) const {
  errorText.clear();
  const TAppSubModeRecord* record = KyCurrentAppSubModeRecord();
  // Without a submode record the program counts as in Edit mode, so commands with the Run rule are
  // refused.
  const std::uint8_t mode = record ? record->Mode : KyAppModeEdit;
  bool modeFits = true;
  switch (mode_) {
    case TScriptModeRule::Any: break;
    case TScriptModeRule::Edit: modeFits = mode == KyAppModeEdit; break;
    case TScriptModeRule::Run: modeFits = mode == KyAppModeRun; break;
    case TScriptModeRule::RunOrRealTime:
      modeFits = mode == KyAppModeRun || mode == KyAppModeRealTime;
      break;
  }
  if (!modeFits) {
    errorText = ModeRefusalText(mode_, word_);
    return false;
  }
  if (submode_ >= 0 && GetAppSubMode() != submode_) {
    errorText = SubmodeRefusalText(submode_, word_);
    return false;
  }
  const std::string countText =
      ArgumentCountText(minArguments_, maxArguments_, static_cast<int>(arguments.size()));
  if (!countText.empty()) {
    errorText = ScriptActionPrefix(word_) + countText;
    return false;
  }
  std::string argumentError;
  // The class's own check comes last and can rely on the argument count. Its text gets the prefix
  // even when it returns true, so a remark that does not refuse the statement is passed on too.
  const bool ok = CheckArguments(model, arguments, argumentError);
  if (!argumentError.empty()) errorText = ScriptActionPrefix(word_) + argumentError;
  return ok;
}

std::unique_ptr<TScriptAction> TScriptCommandClass::CreateForStatement(
    TKyGenericDataModel* model, const TScriptStatement& statement, bool& valid,
    std::string& errorText) const {
  // The command is returned even when the check fails, so the caller must look at valid before
  // executing it. It holds a reference to this class, which has to outlive it.
  auto command = std::make_unique<TScriptCommand>(*this, statement.Arguments);
  valid = CheckStatement(model, statement.Arguments, errorText, command.get());
  return command;
}

bool TScriptCommandClass::CheckArguments(TKyGenericDataModel*, const std::vector<std::string>&,
                                         std::string&) const {
  return true;
}

bool TUnavailableScriptCommand::CheckArguments(TKyGenericDataModel*,
                                               const std::vector<std::string>&,
                                               std::string& errorText) const {
  // Without the prefix, because CheckStatement adds it. This class is built with rule Any and no
  // upper argument limit, so its statements get as far as this check.
  errorText = "is not available: " + missing_ + " is not part of this program yet.";
  return false;
}

bool TUnavailableScriptCommand::Run(TKyGenericDataModel*&, const std::vector<std::string>&,
                                    std::string& errorText) const {
  // Nothing adds a prefix to the text of Run, so the full sentence is used here.
  errorText = RefusalText();
  return false;
}

std::string TUnavailableScriptCommand::RefusalText() const {
  return ScriptActionPrefix(objectName()) + "is not available: " + missing_ +
         " is not part of this program yet.";
}

}  // namespace ky
