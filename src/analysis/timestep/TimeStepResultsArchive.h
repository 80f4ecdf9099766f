// The results of a time-step run as one encrypted ZIP archive, and reading a results pair
// (a .tsb and its TSA file) back into the case with what the administrator's page shows.
//
// An archive holds exactly two members: one .tsb and one .tsa, bare file names without any
// folder part. Writing makes the working copies in a private folder of its own, so no file
// beside the archive is touched; an archive that is replaced goes to the desktop's trash.
// Reading checks every member before anything is extracted (two members, one of each kind,
// regular files with bare names, sizes within bounds); only those two are extracted, into a
// private folder that is removed afterwards. The members are found by their kind, not by
// the archive's name, so a renamed archive still reads.
//
// Members are encrypted with AES-256 under one password that every installation shares:
// archives must stay readable between installations, so the password belongs to the format
// (it keeps casual readers out; it does not prove who wrote a file, and the date and size
// check of a TSA file can be forged by anyone who holds it). The password is a setting,
// "ResultsArchivePassword" under the program's "TimeDomainOPF" key: the user's settings, else
// the machine's, else the program's own settings file beside it (Korvanto.defaults.conf, which
// ships the value every installation uses).
#pragma once

#include <optional>
#include <string>

#include "analysis/timestep/TimeStepResultsFiles.h"

namespace ky {

class TPowerSystem;

// The password of results archives, from the settings as described above; none when no
// store holds it (archives can then be neither written nor read).
std::optional<std::string> ResultsArchivePassword();

// What the administrator's page shows of a TSA file.
struct TKyNimAdministratorFields {
  std::string Validate;  // "Valid: Date = ..., Size = ..." or the invalid text
  std::string UserName;
  std::string TypeOfTest;  // "ACTUAL TEST" or "Practice Test"
  std::string Paused;      // "YES" or "NO"
  std::string TimeStep;    // the time scales joined by ":"
};

// The fields for a TSA record; Matches tells whether its .tsb still has the recorded stamp.
TKyNimAdministratorFields NimAdministratorFields(const TKyTSAInfo& info, bool matches);
// The packed date-time of a stamp as the user's date and time.
std::string TSBStampText(std::int32_t stamp);

// Writes the pair and packs it into the archive Name, logging the outcome. False with the
// reason; the archive of that name is then as it was.
bool WriteResultsArchive(TPowerSystem& ps, const std::string& name, const TKyTSAInfo& info, std::string& errorText);

// Reads Name.tsb and Name.tsa (the extension of Name replaced) into the case: the .tsb
// replaces the time data, the TSA file fills Fields. False with the reason when either is
// missing or cannot be read (the TSA fields are then empty).
bool ReadResultsFiles(TPowerSystem& ps, const std::string& name, TKyNimAdministratorFields& fields,
                      std::string& errorText);
// The same from an archive. An archive that is not as described above is refused with
// nothing extracted and the case unchanged.
bool ReadResultsArchive(TPowerSystem& ps, const std::string& archive, TKyNimAdministratorFields& fields,
                        std::string& errorText);

}  // namespace ky
