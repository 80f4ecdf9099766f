// The edit-mode load dialog's data without Qt: the texts it shows for a load (or for a new
// one at a bus), the walk to the next and previous load, the find by bus and ID, and the
// save that creates, edits, moves or copies the load.
//
// The save reads and checks every entry before it writes anything: a benefit curve whose
// prices rise, a constant power that is no number, an unknown bus, a key that another load
// has and a cancelled add/move question leave the case exactly as it was. For an existing
// load only the entries whose text differs from the text loaded are written.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/generators/CurveGrids.h"
#include "dialogs/loads/LoadRunEditor.h"

namespace ky {

class TKyObject;
class TKyObjectClass;
class TPowerSystem;
class TBusLoad;

struct TLoadEditEntries : TLoadModelEntries, TLoadPlaceEntries {
  std::string Number, BusName, ID;                    // Number, BusName, tLoadID
};

// Find By Number and Find By Name with the ID entered; when no load has that ID and the
// search came from the bus field itself, the bus's first load. Null when none.
TBusLoad* FindLoadByNumberEntry(const TPowerSystem& ps, const std::string& number, const std::string& id,
                                bool fromBusField);
TBusLoad* FindLoadByNameEntry(TPowerSystem& ps, const std::string& name, const std::string& id,
                              bool fromBusField);

// What a fill shows: Shown is the load's key (Bus 0 for a new load); RememberedBus is the
// bus number the fill found, which the save takes when Number is no number.
struct TLoadEditFill {
  TLoadEditEntries Entries;
  TLoadKey Shown;
  int RememberedBus = 0;
};

// The texts of a load, or, without one, of the load under NewID at the bus numbered NewBus
// when there is one (a key that names a load opens it), else the new-load texts. Loaded
// receives every editable text shown. DrawnSymbol: a load being drawn, whose constant
// power is left blank for the user to give.
TLoadEditFill LoadLoadEditEntries(const TPowerSystem& ps, const TBusLoad* load, int newBus, const std::string& newID,
                                  bool drawnSymbol, TLoadedTexts& loaded);

// The ID as entered, left-justified to its two characters.
std::string EnteredLoadID(const std::string& text);

// The next (Forward) or previous load of the case: at the same bus first, then at the
// following buses in bus-number order; null at either end.
TBusLoad* NeighbourLoad(const TPowerSystem& ps, const TBusLoad& load, bool forward);

// Find By Number: the load at the bus numbered by the text with the ID entered; null when
// none.
TBusLoad* FindLoadByEntries(const TPowerSystem& ps, const std::string& number, const std::string& id);

// The place choices of the edit dialog; nothing is written before the save. The classes
// the three Change buttons offer: 0 areas, 1 zones, 2 owners.
const TKyObjectClass& LoadPlaceClass(int kind);
// The chosen area, zone or owner goes into its place fields; an owner ticks "Same Owner as
// Terminal Bus" exactly when it is the owner of the bus numbered by BusNumber (the
// remembered bus when that text is no number).
void ChooseLoadPlace(const TPowerSystem& ps, const TKyObject* chosen, const std::string& busNumber, int rememberedBus,
                     TLoadPlaceEntries& e);
// Ticking "Same Owner as Terminal Bus": that bus's owner fills the owner fields.
void TakeBusOwner(const TPowerSystem& ps, const std::string& busNumber, int rememberedBus, TLoadPlaceEntries& e);

struct TLoadEditSaveResult {
  bool Accepted = false;   // everything asked for was written (OK closes)
  bool FocusSMW = false;   // the constant power was no number: the focus goes to it
  bool Found = false;      // the entered key named an existing load; nothing was written
  bool EntriesRead = false;  // the curve and the numbers passed their checks
  TLoadKey Shown;          // the load the dialog shows afterwards (Bus 0: none)
};

// Writes the entries into the case. Fill is what the dialog was filled with; the benefit
// grid of Entries is sorted and cut by the check. Nothing is written outside the
// present-case view.
TLoadEditSaveResult SaveLoadEditEntries(TPowerSystem& ps, const TLoadEditFill& fill, TLoadEditEntries& entries,
                                        const TLoadedTexts& loaded, IObjectDialogPort& port);

// Delete: asks, then deletes the load of Key. Answers the load to show afterwards (the next
// one, else the previous one; Bus 0 when none is left), or nothing when the user declined
// or the key names no load.
// BeforeDelete sees the load once the user has agreed.
std::optional<TLoadKey> DeleteLoadOfKey(TPowerSystem& ps, const TLoadKey& key, IObjectDialogPort& port,
                                        const std::function<void(TBusLoad&)>& beforeDelete = {});

}  // namespace ky
