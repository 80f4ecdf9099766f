// The script statement runner: the two loops in which script sections of auxiliary files,
// the script window, time-point scripts and the automation interface end. One checks a list
// of parsed statements against a data model without running them; the other checks and runs
// them one by one and logs what happens. A statement may replace the model (a command that
// opens or makes a case), so the model is passed by reference and the statements that follow
// work on the new one.
//
// Script commands are classes registered once at start-up by explicit calls; a statement's
// command word finds its class without regard to case. The commands themselves live with the
// subsystems that provide them.
//
// The run state (three process-wide bytes) tells long analyses started by a script command
// whether the user asked to abort.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/ScriptStatement.h"

namespace ky {

class IKyLogSink;
class TKyGenericDataModel;

// ---- Run state ----

// Run modes: no script; a script from the script window or a script text; a call of an
// automation client (the two modes in which abort requests count: the client's cancel or
// departure stops whatever analysis runs); a time-point script of the time-domain OPF.
inline constexpr std::uint8_t KyScriptRunNone = 0;
inline constexpr std::uint8_t KyScriptRunInteractive = 1;
inline constexpr std::uint8_t KyScriptRunAutomation = 3;
inline constexpr std::uint8_t KyScriptRunTimePoint = 4;
// Kinds of analysis a script command starts.
inline constexpr std::uint8_t KyScriptActionNone = 0;
inline constexpr std::uint8_t KyScriptActionPowerFlow = 1;  // also PTDF
inline constexpr std::uint8_t KyScriptActionOPF = 2;
inline constexpr std::uint8_t KyScriptActionContingency = 3;
inline constexpr std::uint8_t KyScriptActionATC = 4;
inline constexpr std::uint8_t KyScriptActionPV = 6;
inline constexpr std::uint8_t KyScriptActionQV = 7;
// Abort states.
inline constexpr std::uint8_t KyScriptIdle = 0;
inline constexpr std::uint8_t KyScriptRunning = 1;
inline constexpr std::uint8_t KyScriptAbortRequested = 4;

void SetScriptRunMode(std::uint8_t mode);
std::uint8_t GetScriptRunMode();
void SetScriptActionKind(std::uint8_t kind);
std::uint8_t GetScriptActionKind();
// Values above 4 are ignored.
void SetScriptAbortState(std::uint8_t state);
std::uint8_t GetScriptAbortState();
// Whether a script from the script window runs an analysis of that kind and the user asked
// to abort it, or an automation client asked to cancel the call that runs (any kind).
bool IsScriptAbortRequested(std::uint8_t actionKind);

// ---- Script commands ----

// One command made for one statement.
class TScriptAction {
 public:
  virtual ~TScriptAction() = default;
  // Runs the command on the model, which it may replace (the caller then owns nothing new:
  // replacing models goes through the data model list). False with an error text refuses;
  // a text with true is a warning.
  virtual bool Execute(TKyGenericDataModel*& model, std::string& errorText) = 0;
};

// The class of a script command: its word and its statement check.
class TScriptActionClass {
 public:
  virtual ~TScriptActionClass() = default;
  // The command word ("SolvePowerFlow").
  virtual std::string objectName() const = 0;
  // Checks the arguments against the model without running anything. False refuses the
  // statement with the error text; true with a text is a warning. Instance: the command
  // made for the statement when the check runs again on it, else null.
  virtual bool CheckStatement(TKyGenericDataModel* model,
                              const std::vector<std::string>& arguments, std::string& errorText,
                              TScriptAction* instance) const = 0;
  // Makes the command for the statement; the check runs again on it and gives Valid (with
  // its error text). Null only when nothing could be made (Valid is then false).
  virtual std::unique_ptr<TScriptAction> CreateForStatement(TKyGenericDataModel* model,
                                                            const TScriptStatement& statement,
                                                            bool& valid,
                                                            std::string& errorText) const = 0;
  // True for a command that may start while the model still owes work an earlier statement
  // left (TKyGenericDataModel::SettleOwedWork): one that settles or replaces that work itself
  // before it reads or changes anything the work would give. For every other command the
  // runner settles the work first.
  virtual bool KeepsOwedWork() const { return false; }
};

// Registers a command class (not owned; it must outlive its registration). A class already
// registered is not added twice.
void RegisterScriptActionClass(const TScriptActionClass& actionClass);
void UnregisterScriptActionClass(const TScriptActionClass& actionClass);
// The first registered class whose word equals the command word without regard to case;
// null when there is none.
const TScriptActionClass* FindScriptActionClass(std::string_view commandWord);

// The message of a statement whose word names no command: the log text of
// KYS_Log_UnknownScriptCommand, the word in double quotes and a full stop.
std::string UnknownScriptCommandText(std::string_view commandWord);

// ---- The end of a run ----

// A command that would end the program (ExitProgram) ends the script run instead: it asks
// for the end here, the runner stops after that statement with success, and the loader of
// auxiliary files reads no further section. The caller that started the run (the program's
// command-line file, the automation server) may read the request; a run that is not inside
// another clears it when it starts. Per thread, so that scripts run by workers end only
// their own run.
void RequestScriptRunEnd();
bool ScriptRunEndRequested();
void ClearScriptRunEnd();
// Whether statements are being run on this thread (a load inside a script sees true).
bool ScriptRunActive();

// The log of the innermost run on this thread (RunScriptStatements sets it for its
// duration); null outside a run. Commands write their lines there.
IKyLogSink* GetScriptRunLog();

// ---- The folder of relative file names ----

// Relative file names in scripts are taken from the folder of the auxiliary file being
// read (or the folder a script chose), never from the process's current folder, which
// workers share and which no script changes. Empty: the process's current folder. Per
// thread.
std::string GetScriptFolder();
void SetScriptFolder(std::string folder);
// Sets the folder for its lifetime and puts the former one back.
class TScriptFolderScope {
 public:
  explicit TScriptFolderScope(std::string folder);
  ~TScriptFolderScope();
  TScriptFolderScope(const TScriptFolderScope&) = delete;
  TScriptFolderScope& operator=(const TScriptFolderScope&) = delete;

 private:
  std::string former_;
};
// The name as it is to be opened: an absolute name as it stands, a relative one joined to
// the script folder (when there is one).
std::string ResolveScriptFileName(std::string_view fileName);

// ---- The place of the statement being run ----

// The file and the line of the statement the runner is at on this thread, for the messages
// that name where a value was given: the runner sets the line of each statement it runs, a
// loader the file name of the statements it hands over (TScriptSourceScope). Empty and 0
// outside a run.
struct TScriptStatementPlace {
  std::string File;
  int Line = 0;
};
TScriptStatementPlace GetScriptStatementPlace();
// Names the file of the statements run during its lifetime and puts the former name back.
class TScriptSourceScope {
 public:
  explicit TScriptSourceScope(std::string fileName);
  ~TScriptSourceScope();
  TScriptSourceScope(const TScriptSourceScope&) = delete;
  TScriptSourceScope& operator=(const TScriptSourceScope&) = delete;

 private:
  std::string former_;
};

// ---- The two loops ----

// Checks every statement in order without running it; the first refused statement stops
// the loop. The application submode is kept and set back afterwards (checks of
// mode-changing commands change it for the statements that follow). True for an empty list.
bool ValidateScriptStatements(TKyGenericDataModel*& model, const TScriptStatementList& statements,
                              std::string& errorText);
// Checks and runs every statement in order; each statement run is logged "Script: " and its
// text. Warnings are logged and the run goes on; the first refused or failed statement stops
// it with its error text. A statement that asks for
// the end of the run (RequestScriptRunEnd) stops it with success. True for an empty list. Model holds whatever model the last
// command left.
bool RunScriptStatements(TKyGenericDataModel*& model, const TScriptStatementList& statements,
                         IKyLogSink* log, std::string& errorText);

}  // namespace ky
