// The program's one open case as the shell keeps it: its file name, type and folder, the
// type the next save writes, the recent-case list, the program's current folder (relative
// names are taken from it; the process's working folder is never changed, because worker
// threads share it), and the flows that open, close, save, archive and auto-save the case.
//
// A failed open keeps the present case. A modified case is not dropped without a word: an
// interactive open, new case or close asks through the message sink whether to save it
// first (Yes, No, Cancel); without a user (headless runs, automation) nothing is asked.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/shell/CaseHistory.h"

namespace ky {

class IKyLogSink;
class TKyAppModes;
class TKyRegistry;
class TPowerSystem;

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
  // when the flow may go on (saved, or No); false on Cancel or a failed save.
  bool ConfirmCaseRelease();

  // Opens the file as the program's case (the type by its code; 0 the native case). On
  // failure the text of the read result is logged (and shown unless unattended), false is
  // answered with it, and the present case stays open.
  bool OpenCaseFile(const std::string& fileName, std::uint8_t fileType, bool unattended, std::string& errorText);
  // A new empty case (false when the user cancelled the release of the present one).
  bool NewCase();
  // Closes the case (false when the user cancelled).
  bool CloseCase();

  // Writes the case to the file (empty: its own name) in the save type. A native save with
  // archiving on keeps the file it replaces as archive number 1, once the new file is
  // written. The modified flag clears after a good write.
  bool SaveCurrentCase(const std::string& fileName, std::string& errorText);
  // The save of a new name and type; the case takes them on success.
  bool SaveCaseAs(const std::string& fileName, std::uint8_t fileType, std::string& errorText);

  // The interactive save-as: the dialog gets the proposed copy name and type in variables of
  // its own and answers false when cancelled. A cancelled dialog, a name that exists (a save
  // as never overwrites a file; the user is told through the message sink) or a failed
  // write leaves the case's name and types as they were.
  enum class TSaveAsResult { Saved, Cancelled, Refused, Failed };
  using TSaveAsDialog = std::function<bool(std::string& fileName, std::uint8_t& fileType)>;
  TSaveAsResult AskSaveCaseAs(const TSaveAsDialog& dialog, std::string& errorText);

  // The automation side: the error texts of the client (empty on success).
  std::string OpenCaseForAutomation(const std::string& fileName);
  std::string CloseCaseForAutomation();
  std::string SaveCaseForAutomation(const std::string& fileName, const std::string& typeKeyword);

  // The auto-save: in Edit mode only, the open case into "autosave.kyb" of the folder the
  // last open used, always as a native case; the case keeps its name and types.
  bool AutoSave();

 private:
  void AddToHistory(const std::string& fileName, std::uint8_t kind);
  TKyAppModes& modes_;
  TKyRegistry* registry_;
  std::string currentFolder_;
  std::string startDirectory_;
  std::string caseFileName_;
  std::string caseDirectory_;
  std::uint8_t caseFileType_ = 0;
  std::uint8_t saveFileType_ = 0;
  bool interactive_ = false;
  TKyCaseHistory history_;
};

}  // namespace ky
