// The contingency text file (.ctg): an OPTIONS block of contingency options, then one EVENT
// block per contingency with its action lines (the one-line action text) and, for a processed
// contingency, its VIOLATIONS block (the older results block of the records).
//
// Reading appends to the present list; a contingency whose name is already in the list is
// emptied and refilled in its place. Lines that do not parse, or name elements the case does
// not have, are logged with their line number and skipped; a contingency left without any
// action is dropped with one log line. Writing carries OPEN and CLOSE of branches,
// generators, loads and shunts, MOVE of loads and SET of generators; every other action is
// left out with a warning in the log naming the contingency and the action.
#pragma once

#include <iosfwd>
#include <string>

namespace ky {

class TPowerSystem;

struct TCTGTextFileReadResult {
  bool Opened = false;  // false: the file does not exist or cannot be read
  int MissingElements = 0;
};

// Reads the file into the case's contingency list. With Interactive the number of missing
// elements is shown in a message box at the end.
TCTGTextFileReadResult ReadContingencyTextFile(TPowerSystem& ps, const std::string& fileName, bool interactive);
// Writes the whole list (the selected subset when one is set); false with the reason.
bool WriteContingencyTextFile(TPowerSystem& ps, const std::string& fileName, bool withViolations,
                              std::string& errorText);
// The OPTIONS block, "OPTIONS" to "END".
void WriteContingencyTextOptions(TPowerSystem& ps, std::ostream& out);

}  // namespace ky
