// The run-mode load dialog's data without Qt: the texts it shows for a load in the case's
// present, base-case or difference view, the minimum-voltage note, and the save that
// writes what the user entered back.
//
// The save reads and checks every entry before it writes anything: a benefit curve whose
// prices rise, or an entry that is no number, leaves the load as it was and the dialog
// open with the input. Only edited entries are written, so a value shown rounded keeps its
// stored digits. Outside the present-case view nothing is written.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/generators/CurveGrids.h"
#include "dialogs/generators/GenRunEditor.h"

namespace ky {

class TPowerSystem;
class TBus;
class TBusLoad;

struct TLoadKey {
  int Bus = 0;
  std::string ID;
  bool operator==(const TLoadKey&) const = default;
};
TBusLoad* FindLoadOfKey(const TPowerSystem& ps, const TLoadKey& key);

// The price text of an empty benefit curve's one row.
inline constexpr const char* KyLoadDefaultBenefitPrice = "10000.00";

// The control names of the six base-model edits, in KyLoadPart order, and their captions
// in messages.
inline constexpr const char* KyLoadPartControls[6] = {"smw", "smvr", "imw", "imvr", "zmw", "zmvr"};
inline constexpr const char16_t* KyLoadPartCaptions[6] = {u"Constant Power MW",    u"Constant Power Mvar",
                                                         u"Constant Current MW",  u"Constant Current Mvar",
                                                         u"Constant Impedance MW", u"Constant Impedance Mvar"};

// What both load dialogs show alike: status, base model and the OPF benefit data.
struct TLoadModelEntries {
  int Status = 1;                        // LStatus
  std::array<std::string, 6> Parts;      // smw, smvr, imw, imvr, zmw, zmvr (KyLoadPart order)
  int BenefitModel = 0;                  // BenefitModel radio: 0 none, 1 piecewise linear
  std::string MinMW, MaxMW, FixedCost;   // rseMinMW, rseMaxMW, rseFixedCost
  bool AGC = false;                      // cbAGC
  TCurveCells Bids{2, 2};                // the benefit-curve grid
};

// Where a load is: its area and zone, its owner and its bus's substation (numbers and
// names); without a bus all blank.
struct TLoadPlaceEntries {
  std::string AreaNumber, AreaName, ZoneNumber, ZoneName;  // AreaNumber, AreaName ...
  std::string OwnerNumber, OwnerName, SubNumber, SubName;
  bool DefaultOwner = true;                                // "Same Owner as Terminal Bus"
};
// The place of a load, or of a new one at the bus.
void ShowLoadPlace(const TBus* bus, const TBusLoad* load, TLoadPlaceEntries& e);

struct TLoadRunEntries : TLoadModelEntries, TLoadPlaceEntries {
  std::string BusName;                   // BusName
  std::string ID;                        // tLoadID
  std::string MW, Mvar;                  // mw, mvr (shown only)
  std::string VoltMag, LoadMultiplier;   // voltmag, loadmultiplier (shown only)
  std::vector<std::u16string> MinVoltNote;  // memoMinVolt; empty: hidden
  // The "Fault Currents" page: the total load current leaving the bus.
  TPhaseCurrentTexts FaultCurrents;
};

// The shared texts of a load in the view (KyModelMode), remembered in Loaded; Remember...
// remembers texts already filled.
void LoadLoadModelEntries(const TBusLoad& load, int view, TLoadModelEntries& entries, TLoadedTexts& loaded);
void RememberLoadModelEntries(const TLoadModelEntries& entries, TLoadedTexts& loaded);
// Writes status, base model (per unit), benefit data and, when edited, the benefit curve
// (refilling the grid of Entries from what was stored).
void WriteLoadModelEntries(TBusLoad& load, TLoadModelEntries& entries, const std::array<float, 6>& parts, double minMW,
                           double maxMW, double fixedBenefit, bool bidsEdited);

// The note below the consumption: which case minimum voltages the bus voltage is below.
// None for a disconnected bus.
std::vector<std::u16string> MinVoltNote(bool busConnected, double voltPU, double minVoltSLoad, double minVoltILoad);

// The texts of a load in the case's view. Loaded receives every editable text shown.
TLoadRunEntries LoadLoadRunEntries(const TPowerSystem& ps, const TBusLoad& load, TLoadedTexts& loaded);

struct TLoadSaveResult {
  bool Accepted = false;  // the entries were taken
  bool Applied = false;   // the case changed
};

// Writes the entries into the load. The benefit grid of Entries is sorted and cut by the
// check and refilled from what was stored, as the dialog shows it afterwards.
TLoadSaveResult SaveLoadRunEntries(TPowerSystem& ps, const TLoadKey& key, TLoadRunEntries& entries,
                                   const TLoadedTexts& loaded, IObjectDialogPort& port);

}  // namespace ky
