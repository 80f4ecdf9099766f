// The framework of the script commands: one class per command word, registered at start-up
// (RegisterScriptCommands, ScriptCommands.h) with the statement runner of
// objects/ScriptRunner.h.
//
// A command class states the mode and submode it runs in and how many arguments it takes;
// the shared check refuses a statement that does not fit with the literal texts below
// before the class's own check of its arguments runs. The command made for a statement
// keeps the statement's arguments and runs the class's Run on them; the check runs again
// when it is made.
//
// Argument syntax (docs/AUX_FORMAT.md, "Script commands"): arguments are texts; a file name
// may be quoted and is taken from the script folder when relative; yes/no arguments are
// "YES" or "NO" (any case; only the first letter counts); a filter argument is empty (every
// object), "SELECTED", "AREAZONE" or the name of an advanced filter of the object type; a
// field list is a bracketed list of field variable names ("[BusNum, BusName]").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/DateTime.h"
#include "objects/KyGenericDataModel.h"
#include "objects/SGFieldList.h"
#include "objects/ScriptRunner.h"

namespace ky {

class IKyLogSink;
class TCircularListBoxGeneric;
class TPowerSystem;

// ---- What a command requires of the program's mode ----

enum class TScriptModeRule : std::uint8_t {
  Any,          // every mode
  Edit,         // "Mode must be EDIT to execute action "
  Run,          // "Mode must be RUN to execute action "
  RunOrRealTime // "Mode must be RUN or REALTIME to execute action "
};

// ---- Literal texts of refusals ----

// "Script action \"Word\" ": the prefix of every argument error.
std::string ScriptActionPrefix(std::string_view word);
std::string ModeRefusalText(TScriptModeRule rule, std::string_view word);
// "Submode must be <SUBMODE> to execute action <Word>."
std::string SubmodeRefusalText(int submode, std::string_view word);
// The argument-count texts (without the prefix): "requires exactly n parameters, but m were
// found.", "requires between a and b parameters, but m were found.", "does not pass any
// arguments."; empty when the count fits. A maximum below 0 means no upper limit ("requires
// at least a parameters, but m were found.").
std::string ArgumentCountText(int minCount, int maxCount, int found);
// "Filename \"name\" is not a valid file name." (the name trimmed, without its quotes)
std::string InvalidFileNameText(std::string_view name);
inline constexpr std::string_view KyInvalidDateTimeText = "Invalid DateTime format";
// "Filtername \"name\" could not be found for objecttype \"Type\"."
std::string FilterNotFoundText(std::string_view name, std::string_view objectType);

// ---- Reading arguments ----

// Surrounding double quotes removed, trimmed; none when it is not a valid file name
// (FileClass::IsValidFileName).
std::optional<std::string> ParseScriptFileName(std::string_view argument);
// A number of days since 1899-12-30 (the fraction the time of day), or a text
// "YYYY-mm-dd hh:nn:ss" (the time part may be left out). None when it is neither.
std::optional<TDateTime> ParseScriptDateTime(std::string_view argument);
// "YES"/"NO" by the first letter (any case, quotes removed); the default for an empty
// argument; none for anything else.
std::optional<bool> ParseScriptYesNo(std::string_view argument, bool defaultValue);
// The items of a bracketed list ("[a, b, "c d"]"; blanks or commas between items), quotes
// removed. A text without brackets is a list of one item (none when empty).
std::vector<std::string> ParseScriptList(std::string_view argument);
// The object type of the model named by the argument; null when the model has none.
const TKyObjectClass* ParseScriptObjectType(const TKyGenericDataModel* model,
                                            std::string_view argument);
// A bracketed list of field variable names of the type; false with the names that are not
// fields of it.
bool ParseScriptFieldList(const TKyObjectClass& cls, std::string_view argument,
                          TSGFieldList& fields, std::string& errorText);

// The filter argument of a command (see the file comment): the filter kind and the
// advanced filter. False when a filter of that name does not exist for the type. The same
// as the filters' own ParseScriptFilterArgument.
bool ResolveObjectFilter(TKyGenericDataModel* model, const TKyObjectClass& cls,
                         std::string_view text, std::uint8_t& filterKind, TKyObject*& filter);
// Why ResolveObjectFilter did not take the filter argument: the filter's own reason when it
// exists but cannot be used (a condition that cannot test the objects), else
// FilterNotFoundText.
std::string FilterRefusalText(TKyGenericDataModel* model, const TKyObjectClass& cls, std::string_view text);
// The first part alone: why the filter the argument names cannot be used; empty when it can
// or when no filter has that name.
std::string UnusableFilterText(TKyGenericDataModel* model, const TKyObjectClass& cls, std::string_view text);

// Checks of argument Index used by many commands (true when there are fewer arguments):
// a file name (else InvalidFileNameText), a yes/no text (else a text that says so).
bool CheckScriptFileArgument(const std::vector<std::string>& arguments, std::size_t index,
                             std::string& errorText);
bool CheckScriptYesNoArgument(const std::vector<std::string>& arguments, std::size_t index,
                              std::string& errorText);
// The file name of argument Index resolved against the script folder (empty when missing).
std::string ScriptFileArgument(const std::vector<std::string>& arguments, std::size_t index);
// Argument Index trimmed and without surrounding double quotes (empty when missing).
std::string ScriptTextArgument(const std::vector<std::string>& arguments, std::size_t index);
// The yes/no argument Index, the default when missing or empty.
bool ScriptYesNoArgument(const std::vector<std::string>& arguments, std::size_t index, bool def);

// ---- The program's state as commands see it ----

// Brings the submode in line with the program's mode: a Run submode (POWERFLOW) when the
// program is in Run mode and the submode is an Edit one, CASE when it is in Edit mode.
void SyncModeWithApplication();

// The message log that script loads write to (none at start): LogClear and LogSave act on
// it.
void SetScriptMessageLog(TCircularListBoxGeneric* log);
TCircularListBoxGeneric* GetScriptMessageLog();
// The log lines of commands go to: the log of the run (objects/ScriptRunner.h), else the
// script message log, else the installed log sink.
IKyLogSink* ScriptLog();
void ScriptLogLine(const std::string& text);

// A new empty case ("Simulation") in the full-case slot, replacing the case there: the tools'
// case-specific options go back to their factory values and the program switches to Edit
// mode (submode CASE), as starting a new case does. Answers the case.
TPowerSystem* StartNewEmptyCase();

// The case a command works on: the model when it is a case; null otherwise.
TPowerSystem* ScriptCase(TKyGenericDataModel* model);
// ScriptCase; null with the error text "Script action "Word" needs an open case." when the
// model is no case.
TPowerSystem* ScriptCaseOrError(TKyGenericDataModel* model, std::string_view word,
                                std::string& errorText);

// ---- Command classes ----

class TScriptCommandClass;

// The command made for one statement: it keeps the arguments and runs its class's Run.
class TScriptCommand final : public TScriptAction {
 public:
  TScriptCommand(const TScriptCommandClass& cls, std::vector<std::string> arguments)
      : class_(cls), arguments_(std::move(arguments)) {}
  bool Execute(TKyGenericDataModel*& model, std::string& errorText) override;
  const std::vector<std::string>& Arguments() const { return arguments_; }

 private:
  const TScriptCommandClass& class_;
  std::vector<std::string> arguments_;
};

class TScriptCommandClass : public TScriptActionClass {
 public:
  TScriptCommandClass(std::string word, TScriptModeRule mode, int minArguments, int maxArguments,
                      int submode = -1)
      : word_(std::move(word)),
        mode_(mode),
        submode_(submode),
        minArguments_(minArguments),
        maxArguments_(maxArguments) {}

  std::string objectName() const override { return word_; }
  // The mode, the submode and the argument count, then CheckArguments.
  bool CheckStatement(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText, TScriptAction* instance) const override;
  std::unique_ptr<TScriptAction> CreateForStatement(TKyGenericDataModel* model,
                                                    const TScriptStatement& statement, bool& valid,
                                                    std::string& errorText) const override;

  // The command's own check of its arguments (count and mode already fit). The error text
  // gets the prefix "Script action \"Word\" " from the caller. True by default.
  virtual bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                              std::string& errorText) const;
  // Runs the command; may replace the model. False with an error text fails it; true with a
  // text is a warning.
  virtual bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
                   std::string& errorText) const = 0;

  TScriptModeRule ModeRule() const { return mode_; }
  int Submode() const { return submode_; }

 protected:
  // The argument at a position, empty when there are fewer.
  static std::string Arg(const std::vector<std::string>& arguments, std::size_t index) {
    return index < arguments.size() ? arguments[index] : std::string();
  }

 private:
  std::string word_;
  TScriptModeRule mode_;
  int submode_;
  int minArguments_;
  int maxArguments_;
};

// A command word whose subsystem the program does not have yet: the statement is refused
// with one message that names what is missing.
class TUnavailableScriptCommand final : public TScriptCommandClass {
 public:
  TUnavailableScriptCommand(std::string word, std::string missing)
      : TScriptCommandClass(std::move(word), TScriptModeRule::Any, 0, -1),
        missing_(std::move(missing)) {}
  bool CheckArguments(TKyGenericDataModel* model, const std::vector<std::string>& arguments,
                      std::string& errorText) const override;
  bool Run(TKyGenericDataModel*& model, const std::vector<std::string>& arguments,
           std::string& errorText) const override;
  // "Script action \"Word\" is not available: <missing> is not part of this program yet."
  std::string RefusalText() const;

 private:
  std::string missing_;
};

}  // namespace ky
