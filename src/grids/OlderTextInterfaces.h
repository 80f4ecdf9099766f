// Interface records in the older text format (kind 4), which the interface grid exports and
// imports. Between the header and data markers (a plain file, such as an ".inf" file, has
// none), each interface is a record line, its element lines and END:
//
//   INTERFACE 17 'COI' 4800 4800 0 0 0 0 0 0     (number, quoted name with inner single
//     "BRANCH 40687 40688 1" NO 0.5               quotes doubled, limits A to H in MW)
//     "AREA 'CALIFORNIA' 'SOUTH'"                 (each element as in an auxiliary file's
//   END                                           element block, blank-separated)
//
// Elements name buses, areas and zones by number or by name, as "Identify objects by" says;
// numbers are written so that they read back to the very same values. The segment
// interfaces of nomograms belong to their nomograms and are not written.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace ky {

class TPowerSystem;

// IdentifyBy: the units digit names buses, areas and zones (0 by number, 1 by name). The
// number of interfaces written.
int WriteInterfacesOld(const TPowerSystem& ps, std::ostream& out, int identifyBy);

// Reads the data lines (with their line numbers) of the file into changes to make when the
// whole file reads: each interface of a record's name has its limits and elements replaced
// (and takes the record's number when no other interface has it); another is added, with
// the largest number + 1 when its number is 0 or taken. An element the case lacks is kept
// unlinked; after the records every unlinked element is tried again. A line that cannot be
// read, a number that is none, or a record naming a nomogram's segment interface is refused
// naming the file, the line and the field. The number of records; -1 with the reason.
int ReadInterfacesOld(const std::string& fileName, const std::vector<std::pair<int, std::string>>& lines,
                      TPowerSystem& ps, std::vector<std::function<void()>>& changes, std::string& errorText);

}  // namespace ky
