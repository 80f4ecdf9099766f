// The desktop's association of the program's cases and projects with the program: at
// start-up the program asks the desktop (xdg-mime) which desktop entry opens each of the two
// kinds, and an entry of this program's whose command does not pass the file to it is
// repaired, so that a file opened from the file manager reaches the program. Nothing is asked
// and nothing is made where the desktop has no such entry.
#pragma once

#include <string>
#include <vector>

namespace ky {

// The MIME types (the program's installed shared-mime-info types) whose opening is checked.
inline constexpr const char* KyCaseMimeType = "application/x-korvanto-case";
inline constexpr const char* KyProjectMimeType = "application/x-korvanto-project";

struct TKyFileAssociation {
  std::string MimeType;
  // The desktop entry the desktop opens the type with (empty: none) and where it was found.
  std::string DesktopId;
  std::string DesktopFile;
  // The entry's command passed no file and was given " %f"; Written is the user's entry that
  // now carries it (XDG_DATA_HOME/applications/<id>, which the desktop takes in place of an
  // installed one of the same id, so the type's default stays as it was).
  bool Repaired = false;
  std::string Written;
  // Why a repair could not be made (empty when none was needed or it was made).
  std::string Error;
};

// Whether a desktop entry's Exec value passes the file it opens (%f, %F, %u or %U).
bool ExecPassesFile(const std::string& exec);
// Whether a desktop entry's Exec value runs this program: its program is named korvanto (in
// any letter case) or is the file ProgramPath.
bool ExecRunsProgram(const std::string& exec, const std::string& programPath);

// Checks both types as above and repairs what needs it; ProgramPath is the running program.
std::vector<TKyFileAssociation> CheckFileAssociations(const std::string& programPath);

// The message log's line for an association repaired or not repairable (empty otherwise).
std::string FileAssociationLogText(const TKyFileAssociation& association);

}  // namespace ky
