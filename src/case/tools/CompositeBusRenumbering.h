// Renumbering the internal buses of composite branches from a text file: the dummy buses of
// multi-section lines and the star buses of three-winding transformers.
//
// Both files are read line by line; a line starting with "//" is skipped, fields are split at
// blanks and commas (double quotes group a field, "//" ends the line), and a bus field is a
// number, or a name or name_kV (quotes removed).
//   - Dummy buses: a line "from to circuit" chooses a multi-section line (either direction);
//     the lines "number name" after it give its dummy buses, in order, their new numbers and
//     names. The count must equal the line's dummy-bus count.
//   - Star buses: each line "primary secondary tertiary circuit number [name]" gives the
//     transformer of the three terminal buses (any order; 0 for a missing tertiary) its star
//     bus's new number (and name).
// A new number held by no bus renumbers the bus; one held by another composite branch's
// internal bus of the same kind first moves that bus to the first free number after the run
// of consecutive numbers that starts at it; one held by any other bus is refused. A blank
// name leaves the name. Every problem is a log line; the file goes on.
#pragma once

#include <string>

namespace ky {

class IKyLogSink;
class TPowerSystem;

// True when the file was read without a problem; false when it does not exist (ErrorText
// says so) or when any line logged a problem.
bool RenumberMSLineDummyBusesFromFile(const std::string& fileName, TPowerSystem& ps, IKyLogSink* log,
                                      std::string& errorText);
bool RenumberStarBusesFromFile(const std::string& fileName, TPowerSystem& ps, IKyLogSink* log,
                               std::string& errorText);

}  // namespace ky
