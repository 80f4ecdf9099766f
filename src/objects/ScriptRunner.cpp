/*
 * Checks lists of parsed script statements and runs them against a data model, with the registry
 * that turns a command word into its class. Both loops take statements in order and stop at the
 * first refusal; the running loop also makes a command object, executes it and logs warnings and
 * errors. The model pointer is passed by reference, so a command that replaces the model hands the
 * new one to the next statement. Mode, analysis kind and abort state are shared by the whole
 * process, while log, folder, source name, line and end request belong to the thread and are set
 * back by scope objects.
 */
#include "objects/ScriptRunner.h"

#include "foundation/FieldNumbers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <utility>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/ModeFlags.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr std::string_view kCaptionUnit = "KyDataModel";

// Atomic because one thread can set them while another polls during a run. Each is loaded on its
// own, so a test of two of them is not one joint snapshot.
std::atomic<std::uint8_t> runMode{KyScriptRunNone};
std::atomic<std::uint8_t> actionKind{KyScriptActionNone};
std::atomic<std::uint8_t> abortState{KyScriptIdle};

thread_local bool runEndRequested = false;
thread_local std::string scriptFolder;
thread_local IKyLogSink* runLog = nullptr;

// Counts the runs nested on this thread: 1 in an outermost run, 2 when one of its commands runs
// statements itself.
thread_local int runDepth = 0;
thread_local std::string scriptSource;
thread_local int scriptLine = 0;

// The line of the statement being run for the lifetime of its run, the former one after.
class TStatementLineScope {
 public:
  TStatementLineScope() : former_(scriptLine) {}
  ~TStatementLineScope() { scriptLine = former_; }
  TStatementLineScope(const TStatementLineScope&) = delete;
  TStatementLineScope& operator=(const TStatementLineScope&) = delete;

 private:
  int former_;
};

// Sets the run's log for the lifetime of a run and puts the former one back. A run that is
// not inside another starts without an end request left over from an earlier run.
class TRunLogScope {
 public:
  explicit TRunLogScope(IKyLogSink* log) : former_(runLog) {
    // The old depth is tested before counting. Only an outermost run drops a stale end request; a
    // request made in a nested run survives, so the outer loop stops after its current statement
    // too.
    if (runDepth++ == 0) runEndRequested = false;
    runLog = log;
  }
  ~TRunLogScope() {
    // The end request is left as it is, so that the caller can still read it after the run.
    runLog = former_;
    --runDepth;
  }
  TRunLogScope(const TRunLogScope&) = delete;
  TRunLogScope& operator=(const TRunLogScope&) = delete;

 private:
  IKyLogSink* former_;
};

std::vector<const TScriptActionClass*>& ActionClasses() {
  // Built on first use, so a registration made during static initialization finds a constructed
  // list.
  static std::vector<const TScriptActionClass*> classes;
  return classes;
}

std::string LogText(std::string_view key) { return WideToUTF8(GetLogText(kCaptionUnit, key)); }

bool AbortRequestedNow() {
  const std::uint8_t mode = GetScriptRunMode();
  // Unlike IsScriptAbortRequested, this ignores the kind of analysis: between statements an abort
  // counts whatever was running. A time-point run is not stopped here.
  return (mode == KyScriptRunInteractive || mode == KyScriptRunAutomation) &&
         GetScriptAbortState() == KyScriptAbortRequested;
}

void Log(IKyLogSink* log, const std::string& text) {
  if (log) log->AddLine(UTF8ToWide(text), true);
}

// A command that throws fails its statement instead of ending the run abnormally.
std::string FailureText(const TScriptStatement& statement, const char* what) {
  // A null text comes from a thrown object that is no std::exception; the message is then, for
  // example, "SolvePowerFlow: unexpected error".
  return statement.CommandWord + ": " + (what ? what : "unexpected error");
}

// The command's check of the statement; a check that throws fails it.
bool CheckStatementSafely(const TScriptActionClass& cls, TKyGenericDataModel* model,
                          const TScriptStatement& statement, std::string& errorText) {
  try {
    // The null instance tells the check that no command object exists yet.
    return cls.CheckStatement(model, statement.Arguments, errorText, nullptr);
  } catch (const std::exception& e) {
    errorText = FailureText(statement, e.what());
  } catch (...) {
    errorText = FailureText(statement, nullptr);
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Run state

void SetScriptRunMode(std::uint8_t mode) { runMode = mode; }
std::uint8_t GetScriptRunMode() { return runMode; }
void SetScriptActionKind(std::uint8_t kind) { actionKind = kind; }
std::uint8_t GetScriptActionKind() { return actionKind; }
void SetScriptAbortState(std::uint8_t state) {
  if (state <= KyScriptAbortRequested) abortState = state;
}
std::uint8_t GetScriptAbortState() { return abortState; }

bool IsScriptAbortRequested(std::uint8_t kind) {
  if (GetScriptAbortState() != KyScriptAbortRequested) return false;
  const std::uint8_t mode = GetScriptRunMode();
  // In an interactive run the kinds must match: with the OPF kind (2) set, a query for contingency
  // (3) gives false. An automation run ignores the kind.
  return mode == KyScriptRunAutomation || (mode == KyScriptRunInteractive && GetScriptActionKind() == kind);
}

// ---------------------------------------------------------------------------------------
// Command registry

void RegisterScriptActionClass(const TScriptActionClass& actionClass) {
  std::vector<const TScriptActionClass*>& classes = ActionClasses();
  // Duplicates are judged by address, not by word. Of two classes with the same word the one
  // registered first is found.
  if (std::find(classes.begin(), classes.end(), &actionClass) == classes.end())
    classes.push_back(&actionClass);
}

void UnregisterScriptActionClass(const TScriptActionClass& actionClass) {
  std::erase(ActionClasses(), &actionClass);
}

const TScriptActionClass* FindScriptActionClass(std::string_view commandWord) {
  for (const TScriptActionClass* cls : ActionClasses())
    if (AsciiSameText(cls->objectName(), commandWord)) return cls;
  return nullptr;
}

std::string UnknownScriptCommandText(std::string_view commandWord) {
  return LogText("KYS_Log_UnknownScriptCommand") + "\"" + std::string(commandWord) + "\".";
}

// ---------------------------------------------------------------------------------------
// The end of a run and the script folder

void RequestScriptRunEnd() { runEndRequested = true; }
bool ScriptRunEndRequested() { return runEndRequested; }
void ClearScriptRunEnd() { runEndRequested = false; }

IKyLogSink* GetScriptRunLog() { return runLog; }
bool ScriptRunActive() { return runDepth > 0; }

std::string GetScriptFolder() { return scriptFolder; }
void SetScriptFolder(std::string folder) { scriptFolder = std::move(folder); }

// The former folder is copied before the body replaces it. Nested scopes must end in reverse order
// for the right folder to come back.
TScriptFolderScope::TScriptFolderScope(std::string folder) : former_(scriptFolder) {
  scriptFolder = std::move(folder);
}
TScriptFolderScope::~TScriptFolderScope() { scriptFolder = std::move(former_); }

std::string ResolveScriptFileName(std::string_view fileName) {
  const std::filesystem::path path{std::string(fileName)};
  if (path.empty() || path.is_absolute() || scriptFolder.empty()) return std::string(fileName);
  // Normalizing works on the text alone, so the file need not exist: folder "cases/a" with
  // "../b.aux" gives "cases/b.aux".
  return (std::filesystem::path(scriptFolder) / path).lexically_normal().string();
}

TScriptStatementPlace GetScriptStatementPlace() { return {scriptSource, scriptLine}; }

TScriptSourceScope::TScriptSourceScope(std::string fileName) : former_(std::exchange(scriptSource, std::move(fileName))) {}
TScriptSourceScope::~TScriptSourceScope() { scriptSource = std::move(former_); }

// ---------------------------------------------------------------------------------------
// The two loops

namespace {

// The message of a statement of a file with the file and line in front, unless it names
// them already.
std::string PlacedText(const std::string& text) {
  const TScriptStatementPlace at = GetScriptStatementPlace();
  if (at.File.empty() || at.Line <= 0) return text;
  const std::string place = at.File + ", line " + std::to_string(at.Line);
  // Keeps a message that already carries this place from getting it twice.
  if (text.find(place) != std::string::npos) return text;
  return place + ": " + text;
}

}  // namespace

bool ValidateScriptStatements(TKyGenericDataModel*& model, const TScriptStatementList& statements,
                              std::string& errorText) {
  // Paired with the restore after the loop. The loop therefore leaves with break; a return inside
  // it would skip the restore.
  SaveAppSubMode();
  errorText.clear();
  bool result = true;
  for (const auto& item : statements) {
    const TScriptStatement& statement = *item;
    if (AbortRequestedNow()) {
      errorText = LogText("KYS_Log_ScriptCommandsAborted");
      result = false;
      break;
    }
    const TScriptActionClass* cls = FindScriptActionClass(statement.CommandWord);
    if (!cls) {
      errorText = UnknownScriptCommandText(statement.CommandWord);
      result = false;
    } else {
      result = CheckStatementSafely(*cls, model, statement, errorText);
    }
    if (!result) break;
  }
  RestoreAppSubMode();
  return result;
}

bool RunScriptStatements(TKyGenericDataModel*& model, const TScriptStatementList& statements,
                         IKyLogSink* log, std::string& errorText) {
  errorText.clear();
  const TRunLogScope runLogScope(log);
  const TStatementLineScope lineScope;
  // Whatever the run ends on, the work its statements left owed is done by then.
  struct TSettleAtEnd {
    // A reference to the caller's pointer, so the work is settled on the model the last command
    // left. Declared after the two scopes, this object is destroyed before them, while the run's
    // log and line are still set.
    TKyGenericDataModel*& Model;
    ~TSettleAtEnd() {
      if (Model) Model->SettleOwedWork();
    }
  } settleAtEnd{model};
  bool result = true;
  for (const auto& item : statements) {
    const TScriptStatement& statement = *item;
    if (AbortRequestedNow()) {
      errorText = LogText("KYS_Log_ScriptCommandsAborted");
      return false;
    }
    // Set before the check, because PlacedText reads it for check messages as well.
    scriptLine = statement.LineNumber;

    // The check.
    const TScriptActionClass* cls = FindScriptActionClass(statement.CommandWord);
    if (cls) {
      // Logged ahead of the check, so that a refusal follows the statement it concerns.
      Log(log, "Script: " + PrintableMessageText(statement.Text));
      result = CheckStatementSafely(*cls, model, statement, errorText);
    } else {
      errorText = UnknownScriptCommandText(statement.CommandWord);
      result = false;
    }
    if (!errorText.empty()) {
      errorText = LogText(result ? "KYS_Log_Warninginscriptactionvalidation"
                                 : "KYS_Log_Errorinscriptactionvalidation") +
                  PlacedText(PrintableMessageText(errorText));
      Log(log, errorText);
    }
    if (!result) return false;

    // The command: made for the statement (the check runs again), then run.
    errorText.clear();
    try {
      std::unique_ptr<TScriptAction> action =
          cls->CreateForStatement(model, statement, result, errorText);
      // A missing command fails the statement even if the flag was left true.
      if (!action) result = false;
      if (result) {
        // Inside the try block, so an exception while settling fails this statement like one from
        // the command itself.
        if (model && !cls->KeepsOwedWork()) model->SettleOwedWork();
        result = action->Execute(model, errorText);
        // A statement that ran with a text has a warning; only a failed one has an error.
        if (!errorText.empty()) {
          errorText = LogText(result ? "KYS_Log_Warninginscriptactionexecution"
                                     : "KYS_Log_Errorinscriptactionexecution") +
                      PlacedText(PrintableMessageText(errorText));
          Log(log, errorText);
        }
      }
    } catch (const std::exception& e) {
      errorText = LogText("KYS_Log_Errorinscriptactionexecution") + PrintableMessageText(FailureText(statement, e.what()));
      Log(log, errorText);
      result = false;
    } catch (...) {
      errorText = LogText("KYS_Log_Errorinscriptactionexecution") + FailureText(statement, nullptr);
      Log(log, errorText);
      result = false;
    }
    if (!result) return false;
    // Reached only after success: a statement that asks for the end and then fails still returns
    // false.
    if (ScriptRunEndRequested()) return true;
  }
  return result;
}

}  // namespace ky
