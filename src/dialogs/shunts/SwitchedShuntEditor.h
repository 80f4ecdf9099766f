// The switched shunt dialogs' data without Qt: the texts the run-mode and edit-mode dialogs
// show for a shunt (or for a new one) and the saves that write what the user entered.
//
// Both saves read and check every entry before they write: a refused entry, an unknown
// bus, a taken ID and a cancelled question leave the case as it was (not even marked
// modified). Only entries whose text differs from the text loaded are written, so a value
// shown rounded keeps its stored digits. The grid of blocks has a column for each of the
// ten blocks a shunt holds, so a save never drops the last ones.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/FaultResultTexts.h"
#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TBus;
class TKyObject;
class TPowerSystem;
class TSwitchedSHunt;

// A shunt is kept by its bus number and ID and found again through them.
struct TShuntKey {
  int Bus = 0;
  std::string ID;
  bool operator==(const TShuntKey&) const = default;
};
TShuntKey KeyOfShunt(const TSwitchedSHunt& shunt);
// Null when the key names no shunt (IDs compared trimmed, in any letter case).
TSwitchedSHunt* FindShuntOfKey(const TPowerSystem& ps, const TShuntKey& key);

// Find By Number and Find By Name: the key of the shunt with the entered ID (the first two
// characters of the trimmed text) at the bus; without the bus, or without such a shunt at it,
// no key and the message naming BusText (the wording of the edit-mode or the run-mode dialog).
struct TShuntFindResult {
  std::optional<TShuntKey> Key;
  std::u16string Message;
};
TShuntFindResult FindShuntAtBus(const TBus* bus, std::string_view idText, bool editMode, std::string_view busText);

// Delete: asks (No where nobody can answer), then deletes the shunt of Key from the case, its
// bus marked changed. Answers the shunt to show afterwards (the next one of the case, else the
// previous one; Bus 0 when none is left), or nothing when the user declined, the case is not
// the present one or Key names no shunt. BeforeDelete sees the shunt once the user has agreed.
std::optional<TShuntKey> DeleteShuntOfKey(TPowerSystem& ps, const TShuntKey& key, IObjectDialogPort& port,
                                          const std::function<void(TSwitchedSHunt&)>& beforeDelete = {});

inline constexpr int kShuntBlockColumns = 10;
// The blocks a bus's switched-shunt fault record holds zero-sequence values for.
inline constexpr int kShuntZeroSeqBlocks = 8;

// The texts and choices of both dialogs. Control names of the forms are given beside.
struct TShuntEntries {
  std::string BusNumber, ID;                  // BusNumber (Number), ShuntID
  int Status = 1;                             // TheStatus (SSStatus): 0 open, 1 closed
  std::string NominalMvar, NominalMW;         // ENomValue, ENomValueMW (display unit)
  int ControlMode = 0;                        // ControlMode: 0 Fixed .. 3 Bus Shunt
  int Regulates = 0;                          // 0 rbRegVoltage, 1 rbRegGenMVR, 2 rbRegWindMVR
  std::string High, Low, Target, HighTarget;  // Evhigh, EVLow, DesiredVolt, seVdesiredHigh
  bool UseHighTarget = false;                 // cbUseVdesiredHigh
  std::array<std::string, kShuntBlockColumns> Steps, MvarPerStep;  // ShuntAdmittance rows
  bool SingleLargestStep = false;             // AllOrNothingCB
  bool UseContinuous = false;                 // UseContinuousElementCB
  std::string ContinuousMin, ContinuousMax;   // minContinuous, maxContinuous
  bool InnerLoop = false;                     // cbInnerPFLoopSwitch
  bool AreaControl = false;                   // AreaControl (run mode)
  std::string RegBus;                         // fregbus (edit mode: the regulated bus)
  // Shown only.
  bool CaseControl = false;                   // CaseControl: the case-wide option, read-only
  std::string BusName, ActualMvar, ActualMW, RegValue, UnitWord;
  // The shunt's area and zone (its own, else its bus's); the edit-mode save writes the numbers
  // the Change buttons left (ChooseShuntPlace).
  std::string AreaNumber, AreaName, ZoneNumber, ZoneName;
  // The fault page: the zero-sequence MW and B per step of each block (display unit) of the
  // bus's switched-shunt fault record. Written only when one of them was edited; emptied (MW 0
  // and no B of the shunt's blocks) they remove the record, in Run mode only while no fault
  // results refer to it.
  std::string ZeroSeqMW;                                  // ZerSeqMW
  std::array<std::string, kShuntZeroSeqBlocks> ZeroSeqB;  // ZerSeqMVAR, second row
  // Run mode: the shunt's phase currents of the last fault.
  TPhaseCurrentTexts FaultCurrents;                       // gbFaultCurrents
};

// Change beside the area or zone with the area or zone the chooser gave: its number (6 wide)
// and name go into the entries; anything else changes nothing.
void ChooseShuntPlace(const TKyObject* chosen, TShuntEntries& e);

// Whether the control mode lets the blocks and the regulation settings be edited (neither
// Fixed nor Bus Shunt).
bool ShuntModeRegulates(int controlMode);

// The texts of an existing shunt, or of a new one at the bus numbered NewBus (0: none).
// Loaded receives every text shown.
TShuntEntries LoadShuntEntries(const TPowerSystem& ps, const TSwitchedSHunt* shunt, int newBus,
                               TLoadedTexts& loaded);

// The change of the regulated bus's per-unit voltage per unit of reactive power injected at
// the shunt's bus (the shunt's own bus when it regulates none), from the power flow's Jacobian
// at the present voltages; stored in the shunt. 0 for a voltage-held or dead regulated bus.
double CalculateShuntSensitivity(TPowerSystem& ps, TSwitchedSHunt& shunt);
// The sensitivity as the run-mode dialog shows it: per display power unit (8, 6).
std::string ShuntSensitivityText(double sensitivity);

// What a save did.
struct TShuntSaveResult {
  bool Accepted = false;     // the entries were taken (OK closes)
  bool Applied = false;      // the case changed
  bool FocusNominal = false; // the nominal Mvar was missing: the focus goes to it
  TShuntKey Shown;           // the shunt the dialog shows afterwards
};

// The run-mode save: writes into the shown shunt; the key entries are not read.
TShuntSaveResult SaveRunShuntEntries(TPowerSystem& ps, const TShuntKey& shown, const TShuntEntries& entries,
                                     const TLoadedTexts& loaded, IObjectDialogPort& port);

// The edit-mode save: creates a shunt, edits one, moves it to another bus or key, or adds a
// new one under a changed key. Shown.Bus is 0 for a new shunt.
TShuntSaveResult SaveEditShuntEntries(TPowerSystem& ps, const TShuntKey& shown, const TShuntEntries& entries,
                                      const TLoadedTexts& loaded, IObjectDialogPort& port);

}  // namespace ky
