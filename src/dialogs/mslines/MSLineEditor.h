// The multi-section line dialog's data without Qt: the bus paths that leave a bus through
// dummy buses, and the apply that makes a line (new or shown) run along a chosen path.
//
// A path is kept as its buses, never as a text to be split and resolved again, so bus names
// holding commas and equal names are no trouble. The walk stops at a bus it has passed, so
// a ring of dummy buses ends. The apply checks everything before it writes: a refused path
// leaves the line and the case as they were.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TBus;
class TMSLine;
class TPowerSystem;

// A bus with exactly two connections, both AC branches.
bool IsDummyBus(const TBus& bus);

// The buses after the from bus, in order; the last is where the path ends.
using TMSLinePath = std::vector<TBus*>;

// The paths leaving From through dummy buses. With a target: the complete paths ending at
// it. Without: every path to its first bus that is no dummy bus, and every prefix of at
// least two buses that ends at a dummy bus. A direct branch is no path. Sorted by their
// texts in the style.
std::vector<TMSLinePath> ListMSLinePaths(const TBus& from, const TBus* target, int style);

// The path's text: the buses' identifiers in the style (0 name, 1 number, 2 name (number),
// 3 number (name)), joined by ", ".
std::string MSLinePathText(const TMSLinePath& path, int style);

// The path of the line's own buses (its dummy buses, then its to bus) among the paths from
// its from bus to its to bus; none when its dummy buses no longer form one ("Not valid").
std::optional<TMSLinePath> MatchingMSLinePath(const TMSLine& line);

struct TMSLineEntries {
  TBus* From = nullptr;
  TBus* To = nullptr;
  std::string Circuit;  // eCircuit
  std::string Name;     // txtMSLineName
  bool FromEndMetered = true;
  TMSLinePath Path;     // the chosen path
};

enum class TMSLineRefusal { None, NoFromBus, NoToBus, LineExists, SectionTaken, NoSection, TooManySections, NotPresentView };

// Writes the entries into Line (Shown, or the new line when Shown is null: NewLine then
// passes to the case on success). Every check comes first; a refusal shows its message and
// changes nothing.
TMSLineRefusal ApplyMSLineEntries(TPowerSystem& ps, TMSLine* shown, std::unique_ptr<TMSLine>& newLine,
                                  const TMSLineEntries& entries, IObjectDialogPort& port);

// What Delete does with a line of the case.
enum class TMSLineDeleteChoice { Keep, LineOnly, LineAndSections };

// Deletes the line (with LineAndSections its sections too; its dummy buses stay). Keep, a
// null line or a view that does not write the case change nothing. True when deleted.
bool DeleteMSLineByChoice(TPowerSystem& ps, TMSLine* line, TMSLineDeleteChoice choice);

// The line the dialog's spin buttons move to: from a line of the case the next (Up) or the
// previous one that passes the area/zone display filter; from a new line (null) the first
// that passes, the last line of the case taken in any case. Null when there is none.
TMSLine* SpinMSLine(const TPowerSystem& ps, const TMSLine* from, bool up);

}  // namespace ky
