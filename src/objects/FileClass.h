// File helpers used wherever the program asks for a file name, opens a text file for
// writing, checks a name or guards a save against a read-only file. Names taken from
// outside are used only as file names: nothing here hands them to a shell.
//
// The file dialogs belong to the front end, which installs an IKyFileDialogs; without
// one (automation, tests) a browse answers as if the user had cancelled.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ky {

class TBufferedTextOutput;

// The front end's open and save dialogs.
class IKyFileDialogs {
 public:
  virtual ~IKyFileDialogs() = default;
  // Shows an open dialog (Open set) or a save dialog owned by the main window with the
  // title, default extension, filter ("text|pattern|..." pairs) and the name to start
  // from. The chosen name on OK; none on Cancel.
  virtual std::optional<std::string> BrowseForFile(bool open, const std::string& defaultExt,
                                                   const std::string& fileName,
                                                   const std::string& title,
                                                   const std::string& filter) = 0;
};

// Installs the dialogs (not owned; null removes them) and answers the ones installed before.
IKyFileDialogs* SetKyFileDialogs(IKyFileDialogs* dialogs);
IKyFileDialogs* GetKyFileDialogs();

class FileClass {
 public:
  FileClass() = delete;

  // Asks for a file through the front end's dialog. True with the chosen name on OK;
  // False with the name cleared on Cancel, and when there is no front end or no user
  // (automation mode).
  static bool BrowseForFile(bool open, const std::string& defaultExt, std::string& fileName,
                            const std::string& title, const std::string& filter);

  // Creates (or replaces) the file and binds the output to it. False with the error text
  // "An error occurred while trying to open file <name>." when it cannot be created.
  static bool OpenTextForWrite(const std::string& fileName, TBufferedTextOutput& textFile,
                               std::string& errorText);

  // The trimmed name holds none of the characters '"', '*', '<', '>', '?', '|' and no
  // control character; folders ('\', ':' and the system's '/') and dots are allowed.
  static bool IsValidFileName(std::string_view name);

  // Scanning from the last character backwards, the first '/' or '\'; the default when
  // there is none.
  static char PathDelimiterOf(std::string_view name, char defaultChar);

  // The trimmed name with a delimiter at its end: the given one, else the one the name
  // already uses; a name without any delimiter (or empty) stays trimmed.
  static std::string IncludeTrailingDelimiter(std::string_view name,
                                              std::optional<char> delimiter = std::nullopt);

  // The file-type code whose extension equals the name's (without regard to case); 22
  // (miscellaneous) when none does.
  static int FileTypeFromExtension(std::string_view fileName);

  // True when the file does not exist or is not read-only. For a read-only file False;
  // with ShowMessage the user is told "Cannot save to file <name> -- File is marked in
  // Windows as Read-Only".
  static bool CanWriteFile(const std::string& fileName, bool showMessage);

  // The system's folder for temporary files, ending with a delimiter.
  static std::string GetTempFolder();
};

}  // namespace ky
