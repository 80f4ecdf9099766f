// The edit-mode bus dialog's data without Qt: the texts it shows for a bus (or a new one)
// and the save that updates, inserts or renumbers the bus.
//
// The save reads and checks every entry before it writes: a refused nominal voltage, a
// number of another bus, a renumbering answered No (its answer without a user) and the bus
// table's limit leave the case as it was (not even marked modified). Only entries whose text
// differs from the text loaded are written, so a value shown rounded keeps its stored digits.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/GeographyEntries.h"
#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TBus;
class TKyObject;
class TPowerSystem;

// The note under the bus dialogs' position.
inline constexpr const char* kBusGeographyNote =
    "Note: Any latitude and longitude pair where abs(latitude) > 90 or abs(longitude) > 180 will be considered "
    "invalid.";

// The controls of the load fault admittances: negative sequence G and B, zero sequence G and B.
inline constexpr const char* kBusRunFaultControls[4] = {"NegGEdit", "NegBEdit", "ZerGEdit", "ZerBEdit"};

// The load sequence admittances of the bus's load fault record as the "Fault Parameters" page
// shows them (width 9, 5 decimals; zeros without a record), each remembered in Loaded. True
// when they are the untouched defaults (no record of the bus's own).
bool LoadFaultTexts(const TPowerSystem& ps, const TBus& bus, std::array<std::string, 4>& texts, TLoadedTexts& loaded);
// Writes edited entries (texts that are not numbers read as 0) into the bus's load fault
// record, made with the fault data when missing; all four 0 remove the record (with
// KeepWhileResultsValid only while the case holds no fault results). Untouched entries change
// nothing. True when the record changed.
bool SaveLoadFaultEntries(TPowerSystem& ps, TBus& bus, const std::array<std::string, 4>& texts,
                          const TLoadedTexts& loaded, bool keepWhileResultsValid);

// How the dialog was opened: the bus grid's Insert, a symbol just drawn, or an existing bus.
enum class TBusDialogMode { Insert = 0, Drawn = 1, Existing = 2 };

// The texts and choices of the dialog. Control names of the form are given beside.
struct TBusEntries {
  std::string Number, Name, NominalKV;      // Number, BusName, Voltage
  std::string VoltPU, Angle;                // voltpu, voltangle (degrees)
  bool SystemSlack = false;                 // SystemSlack
  std::string AreaNumber, AreaName;         // AreaNumber, AreaName
  std::string ZoneNumber, ZoneName;         // ZoneNumber, ZoneName
  std::string BaseMW, BaseMvar;             // basemw, basemvr (editable for a new bus only)
  std::string ShuntG, ShuntB;               // shuntg, shuntb (display unit)
  bool FaultPageShown = false;              // "Fault Parameters" shown: the bus has loads
  std::array<std::string, 4> Fault{};       // kBusRunFaultControls
  std::string OwnerNumber, OwnerName;       // OwnerNumber, OwnerName
  std::string SubNumber, SubName;           // SubNumber, SubName (blank: no substation)
  // The position, written only while the geography page is shown.
  bool GeographyShown = false;
  TGeographyTexts Geography{};
};

// The texts of the bus, or of a new bus (numbered after the case's highest number) for
// null. The shown bus's type code goes to ShownType. Loaded receives every text shown.
TBusEntries LoadBusEntries(const TPowerSystem& ps, const TBus* bus, int& shownType, TLoadedTexts& loaded);

// What a save did.
struct TBusSaveResult {
  bool Accepted = false;     // the entries were taken (OK closes)
  bool Applied = false;      // the case changed
  bool FocusVoltage = false; // the focus goes to the nominal voltage
  bool FocusNumber = false;  // the focus goes to the number
  int Shown = 0;             // the number of the bus the dialog shows afterwards (0: none)
  int SymbolNumber = 0;      // the number a bus symbol links to afterwards
};

// Writes the entries. ShownNumber and ShownType are those of the bus the dialog loaded
// (0 and 0 for a new bus). The default nominal voltage of the next new bus follows a bus
// inserted here. The owner of the number is found or made (an edited name renames it); an
// edited substation number goes through the bus's field write (blank: out of its substation,
// a missing one made after the question there); an edited substation name renames the bus's
// substation unless another one has it; the position as the geography page says.
TBusSaveResult SaveBusEntries(TPowerSystem& ps, TBusDialogMode mode, int shownNumber, int shownType,
                              const TBusEntries& entries, const TLoadedTexts& loaded, IObjectDialogPort& port);

// Writes a bus voltage: a missing magnitude keeps the present one, a missing angle the
// present angle. A new angle of a slack bus turns its whole island by the change.
void SetBusVoltage(TBus& bus, std::optional<double> magnitudePU, std::optional<double> angleRad);

// The number of the bus a typed number or name (blanks around and letter case ignored) names;
// none, with the message of the dialog's unit told, when no bus has it.
std::optional<int> FindBusOfText(TPowerSystem& ps, std::string_view unit, const std::string& text, bool byName,
                                 IObjectDialogPort& port);
// The finds of "Bus Options": as FindBusOfText, but while a new bus is entered (Insert) a
// number is a find only to report that a bus has it (never an answer).
std::optional<int> FindBusForOptions(TPowerSystem& ps, TBusDialogMode mode, const std::string& text, bool byName,
                                     IObjectDialogPort& port);

// The group boxes of "Bus Options": while the number box names an area, zone, owner or
// substation of the case, the name box shows its name and is read-only; a number no group has
// makes the name editable, cleared when it held the name of another group. A substation box
// that holds no number leaves the name editable only when it is blank.
enum class TBusGroupBox { Area, Zone, Owner, Substation };
struct TGroupNameEntry {
  std::string Name;
  bool ReadOnly = false;
};
TGroupNameEntry GroupNameOfNumber(TPowerSystem& ps, TBusGroupBox box, const std::string& numberText,
                                  const std::string& nameText);

// Deletes the bus of the number after the Yes/No question (No without a user), with
// everything at it (its branches, DC lines, generators, loads and switched shunts). Going
// runs for the bus and for each record going with it just before the case lets them go (the
// front end unlinks the diagram objects of each there). Answers the number of the bus that
// now holds the deleted one's place in the table (the one before it when it was the last; 0
// when no bus is left), none when nothing was deleted.
std::optional<int> DeleteBusOfNumber(TPowerSystem& ps, int number, IObjectDialogPort& port,
                                     const std::function<void(TKyObject&)>& going);

// The nominal voltage a new bus starts with (138 kV until a bus is inserted here).
double DefaultNewBusKV();

}  // namespace ky
