// The program's one open case as the shell keeps it: its file name, type and folder, the
// type the next save writes, the recent-case list, the program's current folder (relative
// names are taken from it; the process's working folder is never changed, because worker
// threads share it), and the flows that open, close, save, archive and auto-save the case.
//
// A failed open keeps the present case. A modified case is not dropped without a word: an
// interactive open, new case or close asks through the message sink whether to save it
// first (Yes, No, Cancel); without a user (headless runs, automation) nothing is asked.
// While a running tool holds the case (TKyCaseInUse) every open, new case and close is
// refused with the reason (told through the message sink unless unattended) and changes
// nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/CaseFileFilters.h"
#include "app/shell/CaseHistory.h"
#include "app/shell/CaseOnelines.h"

namespace ky {

class IKyLogSink;
class TKyAppModes;
class TKyRegistry;
class TPowerSystem;
struct TKyProjectSaveRequest;

// The file types the automation save accepts by keyword ("KYB", "PTI33", "AUX" ...); none
// for an unknown keyword. Letter case, blanks and one pair of double quotes do not matter.
std::optional<std::uint8_t> SaveTypeOfKeyword(std::string_view keyword);
// The name as the save of that type writes it: ".raw" for the RAW types, ".epc", ".cf",
// ".aux" for auxiliary files, ".kyb" for the rest.
std::string SaveFileNameForType(const std::string& fileName, std::uint8_t fileType);

// The name a save-as proposes: "name_copy.ext" for "name.ext", "newcase" for no name.
std::string ProposedSaveAsName(const std::string& fileName);
// The name a save-as writes for the typed name and the chosen type: the type's extension
// replaces an extension of another case type and is added when there is none; an
// extension of no case type is kept as typed.
std::string SaveNameByExtensionRule(const std::string& typed, std::uint8_t chosenType);

// What an open is given: the file and its type, and what a project's start-up script adds.
struct TKyOpenCaseRequest {
  std::string FileName;
  std::uint8_t FileType = 0;
  // An unattended open (a project's start-up script, the command line, the automation
  // server) shows no read failure and does not offer a modified case for saving; it opens
  // the listed onelines in place of the case's own, keeps the event script and loads the
  // data files as auxiliary files into the case.
  bool Unattended = false;
  std::string ScriptFile;
  std::vector<std::string> OnelineFiles;
  std::vector<std::string> DataFiles;
};

// Whether a case's onelines open with it, and whether the bus records display stands in
// when none does (1) or nothing (0).
struct TKyOnelineOpenSettings {
  bool OpenOnelineDiagrams = true;
  int NoOnelineDefaultDisplay = 1;
};

// The simulation status the title shows: 0 "No Case", 1 "Initialized", 2 "Running (PF)",
// 3 "Running (OPF)", 4 "Paused", 5 "At End", 6 "Blackout".
std::u16string SimulationStatusName(int status);

// The program's lists that belong to the case they came with go back to those of a new case
// (New Case, Close Case, and every open that replaces the case).
void ClearCaseBoundLists();

class TKyCaseSession {
 public:
  explicit TKyCaseSession(TKyAppModes& modes, TKyRegistry* registry = nullptr);

  // ---- The program's current folder ----
  const std::string& CurrentFolder() const { return currentFolder_; }
  // False (nothing changed) when the folder does not exist.
  bool SetCurrentFolder(const std::string& folder);
  // A relative name joined to the current folder; an absolute one as it stands.
  std::string Resolve(const std::string& fileName) const;

  // ---- The case ----
  TPowerSystem* Case() const;
  const std::string& CaseFileName() const { return caseFileName_; }
  std::uint8_t CaseFileType() const { return caseFileType_; }
  std::uint8_t SaveFileType() const { return saveFileType_; }
  const std::string& CaseDirectory() const { return caseDirectory_; }
  TKyCaseHistory& History() { return history_; }
  // True while a user can be asked (an interactive program, not an automation server).
  void SetInteractive(bool interactive) { interactive_ = interactive; }
  bool Interactive() const { return interactive_; }

  // Asks whether the modified case is to be saved before it goes (interactive only): true
  // when the flow may go on (saved, or No); false on Cancel or a failed save. Yes saves the
  // case under its own name in the type OwnNameSaveType gives; a case that has none (never
  // saved, or read from a format the program does not write) goes through the save-as dialog
  // installed with SetReleaseSaveAsDialog, and is kept when there is none or it is cancelled.
  bool ConfirmCaseRelease();
  // The type a save under the case's own name writes: a native case's save type; for a case
  // read from another format, that format when the program writes it, else none (the native
  // format is never written into a file of another format, and an auxiliary file, which may
  // hold scripts, is never replaced by the case's records).
  std::optional<std::uint8_t> OwnNameSaveType() const;
  // Unsaved changes of the time-step simulation go only when the user agrees (OK, Cancel):
  // true when the flow may go on.
  bool ConfirmTimeStepChanges() const;
  // A test that runs holds its case: opening a case or a project (the same one too) or a new
  // case is refused with a message until the test ends or is aborted. True when refused.
  bool RefusedWhileTestRuns(std::string& errorText) const;

  // Opens the file as the program's case (the type by its code; 0 the native case). On
  // failure the text of the read result is logged (and shown unless unattended), false is
  // answered with it, and the present case stays open. A template (1) is applied to the
  // present case after a question; a project (12) opens what its start-up script names.
  // A read case gets its simulation clock, its companion file (auxiliary file or
  // contingency file beside it), its onelines and its time-step data.
  bool OpenCase(const TKyOpenCaseRequest& request, std::string& errorText);
  bool OpenCaseFile(const std::string& fileName, std::uint8_t fileType, bool unattended, std::string& errorText);
  // The Open Case (Append Case when Append) dialog: it gets the dialog's filters, the name
  // and the 1-based index of the filter shown first (the Open index of the type in the
  // file-type table, 1 when the table lists none), and answers false when cancelled, else the
  // name and the index chosen. True when an existing file was chosen; its type is the chosen
  // filter's ("All case files": the type of the name's extension among the filters' kinds; 0
  // when none). A missing file is reported; a cancel keeps the name.
  using TOpenDialog =
      std::function<bool(const std::vector<TKyCaseFileFilter>& filters, std::string& fileName, int& filterIndex)>;
  bool AskCaseFileName(std::uint8_t fileType, bool append, const TOpenDialog& dialog, std::uint8_t& chosenType,
                       std::string& fileName);
  // Checks and extracts a project archive beside itself and opens what its start-up script
  // names; false with the reason (the user is told) when the archive is no project or its
  // case could not be opened.
  bool OpenProjectFile(const std::string& fileName, std::string& errorText);
  // "Save As Project": the case's file, the request's files and the case onelines that have
  // files go into the project archive with a start-up script "OPENKYP.SCP" that says how to
  // open them (written, and left, in the current folder). Refused when the case was never
  // saved; cancelled by the time-step question or a No to replacing an existing project
  // (a Yes replaces it only with the complete new archive). Every step is logged.
  enum class TProjectSaveResult { Saved, Refused, Cancelled, Failed };
  TProjectSaveResult SaveProject(const TKyProjectSaveRequest& request, std::string& errorText);
  // True while a project is opened or saved.
  bool ProjectMode() const { return projectMode_; }
  const std::string& ScriptFileName() const { return scriptFileName_; }
  void SetScriptFileName(std::string fileName) { scriptFileName_ = std::move(fileName); }
  TKyOnelineOpenSettings& OnelineOpenSettings() { return onelineSettings_; }

  // The simulation status and the window title it is shown in.
  int SimulationStatus() const { return simulationStatus_; }
  void SetSimulationStatus(int status) { simulationStatus_ = status; }
  std::u16string SimulationTitle() const;
  // A new empty case (false when the user cancelled the release of the present one), with
  // a new oneline when asked. With AskToSave (the user's New Case) each open oneline with
  // changes is asked about before it goes; without it (automation, scripts, a load without a
  // case) the onelines are marked unchanged first and go without a question.
  bool NewCase(bool askToSave = false, bool createOneline = false);
  // "New Oneline": Edit mode, then a new empty oneline of the case named by the counter of
  // new onelines (which a new case does not reset). False when no window was made.
  bool NewOneline();
  // Closes the case (false when the user cancelled).
  bool CloseCase();

  // Writes the case to the file (empty: its own name) in the save type. A native save with
  // archiving on keeps the file it replaces as archive number 1, once the new file is
  // written. The modified flag clears after a good write. Before the write the user may
  // refuse a save that drops transient-stability information and is told when the type
  // cuts bus names; after it the case onelines are saved beside the case. A template save
  // (type 1) writes the template and leaves the case, its name and its onelines alone. Under
  // its own name (no file name given) a case read from another format is written in the type
  // OwnNameSaveType gives, and refused when there is none.
  bool SaveCurrentCase(const std::string& fileName, std::string& errorText);
  // The save of a new name and type; the case takes them on success (a template excepted).
  bool SaveCaseAs(const std::string& fileName, std::uint8_t fileType, std::string& errorText);

  // The interactive save-as: the dialog gets the proposed copy name and type in variables of
  // its own and answers false when cancelled. A cancelled dialog, a name that exists (a save
  // as never overwrites a file; the user is told through the message sink) or a failed
  // write leaves the case's name and types as they were.
  enum class TSaveAsResult { Saved, Cancelled, Refused, Failed };
  using TSaveAsDialog = std::function<bool(std::string& fileName, std::uint8_t& fileType)>;
  TSaveAsResult AskSaveCaseAs(const TSaveAsDialog& dialog, std::string& errorText);
  void SetReleaseSaveAsDialog(TSaveAsDialog dialog) { releaseSaveAs_ = std::move(dialog); }

  // The save of the consolidated case (the topology processing's model archive): under the
  // name the settings give, or the case's own, with "_Consolidated" before the extension of
  // the settings' type; asked through the dialog when the settings say so. The case keeps its
  // own name and types. With breakers preserved, a PTI RAW save writes the contingencies
  // beside it as a PTI contingency file (.CON).
  struct TConsolidatedSave {
    std::string FileName;    // the name the settings give (used when it has a stem)
    std::uint8_t SaveType = 0;
    bool AskName = false;
    bool PreservesBreakers = false;
    // The topology processing's steps around the save (none: the case is saved as it is).
    std::function<void()> Consolidate;
    std::function<void()> Expand;
  };
  TSaveAsResult SaveConsolidatedCase(const TConsolidatedSave& settings, const TSaveAsDialog& dialog,
                                     std::string& errorText);

  // The automation side: the error texts of the client (empty on success).
  std::string OpenCaseForAutomation(const std::string& fileName);
  std::string CloseCaseForAutomation();
  std::string SaveCaseForAutomation(const std::string& fileName, const std::string& typeKeyword);

  // The auto-save: in Edit mode only, the open case into "autosave.kyb" of the folder the
  // last open used, always as a native case; the case keeps its name and types.
  bool AutoSave();

 private:
  void AddToHistory(const std::string& fileName, std::uint8_t kind);
  // Writes the open case to the file in the type without it counting as a save of the case:
  // its save type and modified flag stay as they were.
  bool SaveCopy(const std::string& fileName, std::uint8_t fileType, std::string& errorText);
  // Frees the case with its oneline arrangement and forgets its names and status.
  void ReleaseCase();
  bool ApplyTemplate(const std::string& path, std::string& errorText);
  bool OpenProject(const std::string& path, bool unattended, std::string& errorText);
  void StartSimulationClock();
  void LoadCompanionFile(const std::string& name);
  // False when a oneline of the case could not be read (the case is given up).
  bool OpenCaseOnelines(const TKyOpenCaseRequest& request, bool interactive);
  void LoadTimeStepData();
  TKyAppModes& modes_;
  TKyRegistry* registry_;
  std::string currentFolder_;
  std::string startDirectory_;
  std::string caseFileName_;
  // The last open read its case with records left out (the case is open, the open failed).
  bool openedIncomplete_ = false;
  std::string caseDirectory_;
  std::uint8_t caseFileType_ = 0;
  std::uint8_t saveFileType_ = 0;
  bool interactive_ = false;
  TKyCaseHistory history_;
  int simulationStatus_ = 0;
  std::string previousCaseFileName_;
  std::string scriptFileName_;
  bool projectMode_ = false;
  bool projectOpenedByCommand_ = false;
  bool projectAutoStart_ = false;
  bool autoSaving_ = false;
  TSaveAsDialog releaseSaveAs_;
  TKyOnelineOpenSettings onelineSettings_;
  TKyNewOnelineNames newOnelineNames_;
};

}  // namespace ky
