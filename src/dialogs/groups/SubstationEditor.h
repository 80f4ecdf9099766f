// The edit-mode substation dialog's data without Qt: the buses a substation holds (or, for
// number 0, the "Unassigned Buses" that belong to none) and the move of chosen buses into
// another substation, made when missing. The dialog keeps the substation's number.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TBus;
class TKyObject;
class TPowerSystem;
class TSubstation;

// The substation numbered Number; null for a number of 0 or less or one no substation has.
TSubstation* SubstationByNumber(const TPowerSystem& ps, int number);

// The member buses of the substation numbered Number, in bus number order; Number 0 gives
// the buses without a substation.
std::vector<TBus*> SubstationBuses(const TPowerSystem& ps, int number);

// The edit-mode dialog's order: "Unassigned Buses" (0) first, then the case's substation
// list. The number of the next (Step 1) or previous (-1) entry; none past either end.
std::optional<int> StepDesignSubstation(const TPowerSystem& ps, int number, int step);

// Writes the name (renamed through the case, so its name list stays sorted) and the ID of the
// substation numbered Number when they differ from the stored ones; false when there is no
// such substation or the case view is read-only. A blank name is refused (false).
bool SaveSubstationNameAndID(TPowerSystem& ps, int number, const std::string& name, const std::string& id);

// The shape items of a substation symbol's "Shape" choice ("Use Substation Layout Settings",
// "Rectangle", "Rounded Regtangle", "Ellipse", "Triangle") and the symbol's shape codes: the
// item of a code (the layout settings for a code without an item) and the code of an item.
int SubstationShapeItem(int code);
int SubstationShapeCode(int item);

struct TSubstationMoveResult {
  bool Moved = false;
  int Shown = 0;         // the substation shown afterwards (0: "Unassigned Buses")
  int SymbolNumber = 0;  // the substation a symbol links to afterwards (0: unchanged)
};

// Moves the buses numbered in Buses from the shown substation (0: unassigned) into the one
// numbered by DestinationText, after a Yes/No question. A missing destination is made with
// the name and ID given. Without a symbol the case asks about each substation the move
// empties; with one, an emptied shown substation is offered for deletion, and Yes links the
// symbol to the destination (Going runs for the substation just before it is deleted: the
// front end unlinks its diagram objects there).
TSubstationMoveResult MoveBusesToSubstation(TPowerSystem& ps, int shown, const std::vector<int>& buses,
                                            const std::string& destinationText, const std::string& name,
                                            const std::string& id, bool withSymbol, IObjectDialogPort& port,
                                            const std::function<void(TKyObject&)>& going = {});

}  // namespace ky
