// The registration of every script command word, in the program's fixed order: the general
// commands, the case commands, the Edit-mode case tools, transfer capability, the power
// flow and its sensitivities, contingency analysis, fault analysis, PV and QV curves, the
// time-step simulation, topology processing and the single-line diagrams. A word whose
// subsystem the program does not have yet is registered all the same and refuses its
// statements with a message that names what is missing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/ScriptRunner.h"

namespace ky {

// The main window's Solve and Animate, started and stopped by the script command Animate
// (WM_USER + 121, + 122).
inline constexpr std::uint32_t KyMsgStartSolveAndAnimate = 1024 + 121;
inline constexpr std::uint32_t KyMsgStopSolveAndAnimate = 1024 + 122;

class IKyLogSink;
class TPowerSystem;

// What opens a project file (.kyp) for OpenCase, as File > Open Project and the command line
// open it: the program's case session sets it when it starts (without one OpenCase refuses
// projects). False with the reason; the project's case is then the open case.
using TScriptProjectOpener = std::function<bool(const std::string& fileName, std::string& errorText)>;
void SetScriptProjectOpener(TScriptProjectOpener opener);

// Registers every command class with the statement runner, once (later calls do nothing).
// Call at start-up, after the option classes and filter services are registered.
void RegisterScriptCommands();
// The command classes in registration order (empty before RegisterScriptCommands).
const std::vector<std::unique_ptr<TScriptActionClass>>& ScriptCommandClasses();

// The groups, each appending its classes in order (used by RegisterScriptCommands).
void RegisterGeneralScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
void RegisterCaseScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
void RegisterEditModeScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
void RegisterTransferScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// SaveYbusInMatlabFormat and SaveJacobian, in the place of the case commands.
void RegisterMatrixExportScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// SaveDataUsingExportFormat, in the place of the case commands.
void RegisterExportFormatScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// AppendCase, in the place of the Edit-mode tools.
void RegisterAppendCaseScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// Equivalence, DeleteExternalSystem and SaveExternalSystem, in the place of the Edit-mode tools.
void RegisterEquivalencingScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// Scale, in the place of the Edit-mode tools.
void RegisterScaleScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// Combine, Move, RenumberMSLineDummyBuses and Renumber3WXFormerStarBuses, in the place of the
// Edit-mode tools (ScriptCommandsCaseEdits.cpp).
void RegisterCombineScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
void RegisterMoveScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
void RegisterInternalBusRenumberingScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// SplitBus, MergeBuses and MergeLineTerminals, in the place of the Edit-mode tools.
void RegisterSplitBusScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
void RegisterMergeBusesScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
void RegisterMergeLineTerminalsScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
void RegisterTapLineScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// RefineModel, in the place of the PV commands.
void RegisterRefineModelScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// The transient-stability words (ScriptCommandsStability.cpp), after Fault.
void RegisterStabilityScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// Fault, in the place of the analysis commands.
void RegisterFaultScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// CTGSolveAll, CTGSolve, CTGSetAsReference and CTGRestoreReference, first of the contingency
// commands.
void RegisterContingencyRunScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// DoCTGAction, in the place of the power flow commands.
std::unique_ptr<TScriptActionClass> MakeDoCTGActionScriptCommand();
// CTGCalculateOTDF, in the place of the contingency commands.
void RegisterContingencyOTDFScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// The PV curve commands (ScriptCommandsPV.cpp), and PVQVTrackSingleBusPerSuperBus.
void RegisterPVScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
void RegisterPVQVTrackScriptCommand(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// QVRun, QVWriteResultsAndOptions and QVSelectSingleBusPerSuperBus (ScriptCommandsQV.cpp).
void RegisterQVScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// CTGProduceReport, CTGWriteResultsAndOptions, CTGAutoInsert, CTGConvertAllToDeviceCTG and
// CTGWriteFilePTI, in the place of the contingency commands.
void RegisterContingencyFileScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// The sensitivity command of the word (null for one not built yet).
std::unique_ptr<TScriptActionClass> MakeSensitivityScriptCommand(std::string_view word);
void RegisterPowerFlowScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
void RegisterAnalysisScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
void RegisterDiagramScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);
// OpenOneline, CloseOneline, SaveOneline and LoadAXD (ScriptCommandsOneline.cpp).
void RegisterOnelineScriptCommands(std::vector<std::unique_ptr<TScriptActionClass>>& classes);

// What a solved power flow reached, as log lines: the iterations, the largest mismatch
// (MW/Mvar) and its bus, the lowest and highest voltage and their buses.
std::vector<std::string> SolutionSummaryLines(TPowerSystem& ps, int iterations);

// The settings key of the quick auxiliary files and of the script window's recent commands.
inline constexpr std::string_view KyScriptsRegistryKey = "\\Software\\Korvantine\\Nim-X Ridorud 14\\Scripts";
// The quick auxiliary files listed under the settings key: the values "SF1", "SF2" ... up
// to the count "SCRIPTFILES" (a missing or empty value is skipped; a negative count is 0).
std::vector<std::string> ReadQuickAuxFileList(std::string_view key);

// ---- The script window ----

// The commands typed into the script window, newest first, at most MaxCount; kept under a
// settings key as "SC1", "SC2" ... with the count "SCRIPTCOMMANDS".
class TScriptCommandHistory {
 public:
  static constexpr int MaxCount = 20;
  // Reads the list of the key (empty key: an empty list that is never saved).
  void Load(std::string_view key);
  // Puts the text first (a same text, without regard to case, moves there) and saves.
  void Add(const std::string& text);
  const std::vector<std::string>& Items() const { return items_; }

 private:
  void Save() const;
  std::string key_;
  std::vector<std::string> items_;
};

// Runs statements typed by the user: the submode is brought in line with the program's
// mode, a new empty case is made when none is open, and the statements run on the current
// model with the log. False with the error text.
bool RunTypedScriptCommands(std::string_view text, IKyLogSink* log, std::string& errorText);

// Writes the text as the file's whole contents (replacing it only with a complete new file)
// or appends it; false with the reason.
bool WriteScriptTextFile(const std::string& fileName, const std::string& text, bool append,
                         std::string& errorText);

}  // namespace ky
