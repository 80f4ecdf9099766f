// The zone dialogs' data without Qt: the zone's totals and member buses as the run-mode and
// edit-mode dialogs show them, the zone name's save and the move of chosen buses into
// another zone. A dialog keeps the zone's number and finds its slot again through it.
#pragma once

#include <string>
#include <vector>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/groups/GroupTotals.h"

namespace ky {

class TPowerSystem;

// One row of the edit-mode list of the zone's buses; a zone without buses shows one row
// whose number reads "None".
struct TZoneBusRow {
  std::string Number, Name, KV, AreaNumber, AreaName;
};

// With the run-mode totals in the display power unit.
struct TZoneEntries : TGroupTotalTexts {
  std::string Number, Name;  // zonenum (ZoneNum), zonename (ZoneName)
  std::vector<TZoneBusRow> Buses;
};

// The zone numbered Number (empty entries when there is none).
TZoneEntries LoadZoneEntries(TPowerSystem& ps, int number);

// Writes the name into the zone numbered Number; false when there is none.
bool SaveZoneName(TPowerSystem& ps, int number, const std::string& name);

struct TZoneMoveResult {
  bool Moved = false;
  int Shown = 0;  // the zone the dialog shows afterwards (the destination after a move)
};

// Moves the buses of the chosen rows (their numbers; "None" and unknown numbers skipped)
// into the zone numbered by DestinationText (1 to 999), made with DestinationName (or its
// number) when missing, after a Yes/No question.
TZoneMoveResult MoveBusesToZone(TPowerSystem& ps, int shown, const std::vector<std::string>& rowNumbers,
                                const std::string& destinationText, const std::string& destinationName,
                                IObjectDialogPort& port);

}  // namespace ky
