// The contingency exchange files of other planning tools: the contingency description file
// (.con: CONTINGENCY blocks of OPEN, CLOSE, REMOVE, ADD, SET, CHANGE ... and MOVE lines,
// read and written) and the load throw-over file (.thr or .dat: pairs of a bus and the bus
// its load is thrown over to, read).
//
// Bad lines are logged with their line number and skipped; a contingency keeps its good
// actions and is dropped (with a log line) when none is left. A contingency read under a
// name already in the list replaces that one, at the end of the list. "CLOSE BUS" is
// refused with a log line: a contingency can only open a bus.
#pragma once

#include <string>

namespace ky {

class TPowerSystem;

// False when the file does not exist.
bool ReadPTIContingencyFile(TPowerSystem& ps, const std::string& fileName);
// Writes every contingency (skipped ones too). Buses by number, or by name and nominal kV
// in 8 or 12 characters (longer names are shortened for the writing and made unique with
// "~" and a counter, then put back). Unattended, names are cut to 12 characters when
// TruncateNames is set; interactively the user is asked when a name is longer. False with
// the reason when the file cannot be written.
bool WritePTIContingencyFile(TPowerSystem& ps, const std::string& fileName, bool busesByName,
                             bool eightCharacterNames, bool truncateNames, bool unattended,
                             std::string& errorText);
// True when at least one record was applied; a missing file is reported and gives false.
bool ReadPTILoadThrowOverFile(TPowerSystem& ps, const std::string& fileName);

// The bus format of the script command that writes the file: "NUMBER", or "NAME" followed by
// the name length (8 characters below 12, else 12). False for any other text or one shorter
// than 5 characters.
bool ParsePTIBusFormat(const std::string& text, bool& byName, bool& eightCharacters);

}  // namespace ky
