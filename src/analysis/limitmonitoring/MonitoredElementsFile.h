// The monitored elements file (.mon): a text file that names, one a line, the buses,
// branches, interfaces and nomograms to monitor. Each line is the identifier text the
// auxiliary files use for an object: the object type, then its key values, quoted where they
// hold blanks ("Bus 5", "Branch 1 2 '1'", "Interface 'North-South'", "Nomogram 'N1'"); the
// type name may be given in any case, and names or a label may stand for the numbers as in
// every object identifier. A line "SUBSYSTEM name" (or "SYSTEM name") names the subsystem of
// an injection group: every bus of its areas and zones within their voltage ranges and every
// bus it lists are monitored, with the branches at them. Blank lines and lines that begin
// with "//" are skipped. See docs/AUX_FORMAT.md.
#pragma once

#include <cstddef>
#include <string>

namespace ky {

class TPowerSystem;

// A longer line is refused; a file with more lines is refused whole.
inline constexpr std::size_t KyMonitoredElementsMaxLineLength = 4096;
inline constexpr int KyMonitoredElementsMaxLines = 1 << 20;

struct TMonitoredElementsResult {
  // The file was read and the elements it names were made monitored.
  bool Read = false;
  // The different elements the file names.
  int Elements = 0;
  // The different subsystems the file names.
  int Subsystems = 0;
  // The lines refused (too long, not an identifier, not a bus, branch, interface or
  // nomogram, or no element or subsystem of the case).
  int Refused = 0;
};

// Reads the file and makes every element it names monitored (its limit group keeps its
// number with the sign of monitored, group 1 when it has none); with Overwrite every other
// bus, branch, interface and nomogram is made unmonitored first. Each refused line is logged naming
// the file, the line and the text, collected into one line per kind of refusal, and a last
// line tells what the file gave. The case is left as it was when the file cannot be read
// (it is missing, too large or no text; the message of section "FileIO" or the reason is
// shown and logged) and when it names no element but has refused lines (a file of another
// kind).
TMonitoredElementsResult LoadMonitoredElementsFile(const std::string& fileName, TPowerSystem& ps,
                                                   bool overwrite = false);

// Writes the file the reader reads: a comment line, then every monitored bus, branch,
// interface (a nomogram's segment interfaces go with their nomogram) and nomogram of the
// case by its identifier, in the case's order, through a temporary file that replaces the
// target only when complete. The number of elements written; -1 with the reason when the
// file cannot be written (the target is then left as it was).
int SaveMonitoredElementsFile(const std::string& fileName, const TPowerSystem& ps, std::string& errorText);

// The question of the grids' import, asked before a chosen file is read with Overwrite:
// whether the existing monitored elements are to be overwritten (Yes/No, default Yes).
bool ConfirmOverwriteMonitoredElements();

}  // namespace ky
