// Project files (.kyp): a ZIP archive that holds a case with what presents it (onelines, a
// template, an event script, auxiliary data files, further files) and the start-up script
// "OPENKYP.SCP", whose INITIALIZATION section says how to open them:
//
//   INITIALIZATION
//   CASE KYB "case.kyb"
//   SCRIPT "events.scp"
//   TEMPLATE "look.kyt"
//   DATAFILE "extra.aux"
//   ONELINE "case.kyd"
//   AUTOSTART
//   END
//
// Opening a project extracts every entry under its bare file name into the project file's
// folder; names in the start-up script are taken as bare names in that folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ky {

inline constexpr const char* KyProjectStartupScriptName = "OPENKYP.SCP";

struct TKyProjectStartup {
  bool HasCase = false;
  std::string CaseFile;
  std::string TypeKeyword;
  std::string TemplateFile;
  std::string ScriptFile;
  std::vector<std::string> DataFiles;
  std::vector<std::string> OnelineFiles;
  bool AutoStart = false;
};

// Reads the INITIALIZATION section of a start-up script; false with the reason when the
// file cannot be read or has no such section.
bool ReadProjectStartupScript(const std::string& fileName, TKyProjectStartup& startup, std::string& errorText);
// The text of a start-up script for the entries.
std::string ProjectStartupScriptText(const TKyProjectStartup& startup);
// The case file type a start-up script's type word names ("KYB", "PTI", "GE17" ...); 0 for
// an unknown word.
std::uint8_t ProjectCaseTypeOfKeyword(std::string_view keyword);

// The ways the check and extraction of an archive end.
enum class TKyProjectExtract { OK, Missing, Empty, Damaged, NoStartupScript, ExtractFailed };
// The type word a start-up script gives the case of a file type: "KYB" for the native case
// (0), "PTI" for the RAW types 2 to 7, "GE" for the EPC type 8, empty for any other.
std::string ProjectCaseTypeWord(std::uint8_t fileType);
// Adds the name to the archive's list unless the list holds it already (compared without
// regard to letter case): 1 when added, 0 when it was there.
int AddArchiveFileOnce(const std::string& fileName, std::vector<std::string>& files);

// What "Save As Project" is given besides the open case: the project file, the event
// script and template (empty: none), the auxiliary data files, the further files and
// whether the project starts solving when it is opened.
struct TKyProjectSaveRequest {
  std::string ProjectFile;
  std::string EventScript;
  std::string TemplateFile;
  std::vector<std::string> AuxFiles;
  std::vector<std::string> FurtherFiles;
  bool AutoStart = false;
};

// Checks the archive (every entry must read back whole) and, when it holds a start-up
// script, extracts every entry under its bare name into the folder, replacing files there
// (each written whole before it replaces the old one), except a workbook (.xls, .xlsx) there
// that differs from the project's copy: it holds what was written into it since, such as a
// test's scores, and stays.
// StartupScript is the extracted script's path; errorText says what went wrong. Entries,
// when given, receives the bare names of the archive's files (extracted or kept), Kept those
// of the workbooks kept.
TKyProjectExtract ExtractProjectArchive(const std::string& fileName, const std::string& folder,
                                        std::string& startupScript, std::string& errorText,
                                        std::vector<std::string>* entries = nullptr,
                                        std::vector<std::string>* kept = nullptr);
// Checks an extracted project before its case replaces the open one: every file the start-up
// script names must be one of the archive's entries, and the time data (.tsb) it holds must
// read. False with the project file, the start-up script's record or the entry, and the
// reason.
bool CheckProjectContents(const std::string& projectFile, const std::string& folder,
                          const std::vector<std::string>& entries, const TKyProjectStartup& startup,
                          std::string& errorText);
// Writes the files into a new archive under their bare names (a name once, compared
// without regard to letter case); false with the reason.
bool WriteProjectArchive(const std::string& fileName, const std::vector<std::string>& files, std::string& errorText);

}  // namespace ky
