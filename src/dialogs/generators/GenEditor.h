// The edit-mode generator dialog's data without Qt: the texts it shows for a generator (or
// for a new one at a bus), the handlers of its pages that only change texts, and the save
// that writes what the user entered back into the case.
//
// The save reads and checks every entry before it writes anything: a falling bid price, an
// output that is no number, an unknown bus, a key that names another generator and a
// declined move leave the case exactly as it was. For an existing generator only the
// entries whose text differs from the text loaded are written, so a value shown rounded
// keeps its stored digits; what the dialog does not show (the ramp limits) is never touched.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/generators/CurveGrids.h"

namespace ky {

class TPowerSystem;
class TGen;

// A generator is kept by its key and found again through it.
struct TGenKey {
  int Bus = 0;
  std::string ID;
  bool operator==(const TGenKey&) const = default;
};
TGen* FindGenOfKey(const TPowerSystem& ps, const TGenKey& key);

// Cost model radio: index 0 none, 1 cubic, 2 piecewise linear (the stored model is 0 cubic,
// 1 piecewise linear, 2 none).
int CostModelToIndex(int model);
int IndexToCostModel(int index);

// Wind control modes of the mode box.
enum TWindMode { kWindNone, kWindBoundaryPF, kWindConstantPF, kWindFollowCurve };

// Which Voltage Control entries a wind mode leaves enabled.
struct TWindEnables {
  bool PowerFactor = false, CapabilityCurve = false, MvarLimits = false;
};
TWindEnables WindModeEnables(int mode);

// The texts and choices of the dialog; control names of the form beside.
struct TGenEntries {
  std::string Number, BusName, ID, AreaName;           // Number, BusName, tGenID, AreaName
  int Status = 1;                                      // GenStatus: 0 open, 1 closed
  int FuelType = 0, UnitType = 0;                      // FuelTypeCombo, UnitTypeCombo
  std::string MW, MinMW, MaxMW, ParFac;                // tMW, tMinMW, tMaxMW, tParFac
  bool AGC = true, EnforceMWLimits = true;             // AGC, fEnforceMWLimits
  std::string Voltage, Mvar, MinMvar, MaxMvar;         // Voltage, tmvr, tMinMvr, tMaxMvr
  bool AVR = true;                                     // AVR
  std::string RegBus, RemoteReg;                       // RegBusNumber, remotereg
  bool UseCapCurve = false;                            // usecap
  TCurveCells Capability{KyCapabilityGridPoints + 1, 3};  // Mvarcap
  int WindMode = kWindNone;                            // cbWindMode
  double WindPowerFactor = 1;                          // reWindPF
  int CostModel = 0;                                   // CostModel radio index
  std::string FixedCost, IOA, IOB, IOC, IOD;           // fFixedCost, tEDA, tEdB, tEdC, tEdD
  std::string FuelCost, VariableOM, CostShift, CostMultiplier;  // tFuelCost, tVariableOM, fCostShift, fCostMultiplier
  TCurveCells Bids{2, 2};                              // the bid grid
  std::string MVABase, StepR, StepX, StepTap, PosR, PosX;  // GenMVAEdit, StepREdit ... PosXEdit
  // The sequence data of the fault record (NegREdit ... NeutralXEdit, Grounded); without a
  // record the defaults are shown and FaultDefaultsShown stays set until one of them is edited.
  std::string NegR, NegX, ZeroR, ZeroX, NeutralR, NeutralX;
  bool Grounded = true;
  bool FaultDefaultsShown = true;
  // The "Owner, Area, Zone, Sub" page: owners 1 to 4 with their percentages (the names are
  // shown only; a blank number ends the owners written), the generator's own area and zone
  // (typed, or chosen with Change) and its bus's substation (shown only).
  std::array<std::string, 4> OwnerNumber, OwnerName, OwnerPercent;  // Owner1Number ... Owner4Percent
  bool DefaultOwner = true;                                         // fDefaultOwner (shown only)
  std::string AreaNumber, AreaName2, ZoneNumber, ZoneName;          // AreaNumber, AreaName2 ...
  std::string SubNumber, SubName;
  // The OPF inputs of "Generator Information": the fast-start flag and the original MW
  // limits (the limits the unit returns to when it drops temporary ones).
  bool OPFFastStart = false;                                        // eFastStart
  // The OPF MW control code: 0 no, 1 if AGCable, 2 yes even if not AGCable.
  int OPFMWControl = 0;                                             // eOPFMWControl
  std::string OriginalMinMW, OriginalMaxMW;                         // tOriginalMinMW, tOriginalMaxMW
};

// The control names of owner N's number and percent (N from 1).
std::string OwnerNumberControl(int n);
std::string OwnerPercentControl(int n);

// The texts of an existing generator, or of a new one at the bus numbered NewBus under the
// ID NewID (the new-generator defaults). Loaded receives every text shown.
TGenEntries LoadGenEntries(const TPowerSystem& ps, const TGen* gen, int newBus, const std::string& newID,
                           TLoadedTexts& loaded);

// The fault record's edits with their control names.
struct TGenFaultText {
  const char* Control;
  std::string TGenEntries::*Text;
};
inline constexpr TGenFaultText kGenFaultTexts[] = {
    {"NegREdit", &TGenEntries::NegR},   {"NegXEdit", &TGenEntries::NegX},
    {"ZeroREdit", &TGenEntries::ZeroR}, {"ZeroXEdit", &TGenEntries::ZeroX},
    {"NeutralREdit", &TGenEntries::NeutralR}, {"NeutralXEdit", &TGenEntries::NeutralX}};

// The sequence values the fault page keeps for an entry left as shown: the record's, or
// without one the defaults (every sequence as the positive one R1, X1; no neutral
// impedance), in the order of kGenFaultTexts.
std::array<double, 6> StoredGenFaultValues(const TPowerSystem& ps, const TGen* gen, double r1, double x1);
// Writes the fault page's values (in the order of kGenFaultTexts) into the unit's sequence
// record: a record back at the defaults is removed (with KeepWhileResultsValid only while
// the case holds no fault results), values off the defaults update or make one, defaults
// left as shown make none.
void WriteGenFaultRecord(TPowerSystem& ps, TGen& gen, const TGenEntries& e, const std::array<float, 6>& fault,
                         bool keepWhileResultsValid);

// ---- Navigation ----

// Find By Number (the bus number's text) and Find By Name (the bus name, trimmed, any case)
// with the ID entered; when nothing has that ID and the search came from the bus field
// itself, the bus's first generator. Null when none.
TGen* FindGenByNumberEntry(const TPowerSystem& ps, const std::string& number, const std::string& id,
                           bool fromBusField);
TGen* FindGenByNameEntry(const TPowerSystem& ps, const std::string& name, const std::string& id, bool fromBusField);

// The generator after (Forward) or before the one of Key in the case's table; null at
// either end.
TGen* NeighbourGen(const TPowerSystem& ps, const TGenKey& key, bool forward);

// Delete: asks, then deletes the generator of Key (BeforeDelete sees it once the user has
// agreed). Answers the generator to show afterwards (the one now in its slot, else the one
// before; Bus 0 when none is left), or nothing when the user declined or nothing was
// deleted.
std::optional<TGenKey> DeleteGenOfKey(TPowerSystem& ps, const TGenKey& key, IObjectDialogPort& port,
                                      const std::function<void(TGen&)>& beforeDelete = {});

// ---- Page handlers (texts only; the case is written by the save) ----

// Convert Cubic to Linear: the bid grid becomes Count points from the minimum MW up in
// equal steps to the maximum, each priced at the incremental cost of the cubic model
// entered (A to D, unit fuel cost, variable O&M) at the middle of its step; the cost model
// becomes piecewise linear. The entries as typed are used, not the stored ones; nothing
// is written before the save. Refused with its message for a count below 1; false also when
// the maximum MW is not above the minimum (the grid stays).
bool ConvertCubicToLinearEntries(TGenEntries& e, int count, IObjectDialogPort& port);

// The wind power factor after a step of the up-down field: it never stays inside the open
// band (-0.01, 0.01), stepping across it jumps to the other side.
double StepWindPowerFactor(double value, bool up);

// A new machine MVA base typed into the fault page (its text): the impedance texts are
// converted from the remembered base to it and the base is remembered. A base of 0 is
// refused with the message, and the remembered base's text restored. No number reads 100.
bool ChangeGenMVABase(TGenEntries& e, double& rememberedBase, IObjectDialogPort& port);

// A unit fuel cost changed from Old to New with the piecewise-linear page shown: every price
// of the bid grid and the fixed cost are multiplied by New / Old (cells that are no number
// stay).
void ScaleBidsForFuelCost(TGenEntries& e, double oldCost, double newCost);

// What a save did.
struct TGenSaveResult {
  bool Accepted = false;  // the entries were taken (OK closes)
  bool FocusMW = false;   // the output was no number: the focus goes to it
  TGenKey Shown;          // the generator the dialog shows afterwards
};

// The fuel-cost fields' exit in the edit dialog: the unit fuel cost went from Old to New
// with the piecewise-linear curve shown. The case's remembered answer decides whether the
// bid prices and the fixed cost follow (ScaleBidsForFuelCost): always, never, or ask, where
// Yes to All and No to All are remembered. True when the entries were rescaled.
bool FollowFuelCostChange(TPowerSystem& ps, TGenEntries& e, double oldCost, double newCost, IObjectDialogPort& port);
// The question whether the piecewise-linear curve follows a new unit fuel cost.
std::u16string FuelCostChangeQuestion();

// Writes the entries into the case. Shown is the key of the generator the dialog shows
// (Bus 0: a new generator). The bid grid of Entries is sorted and cut by the check, as the
// dialog shows it afterwards. Nothing is written outside the present-case view.
TGenSaveResult SaveGenEntries(TPowerSystem& ps, const TGenKey& shown, TGenEntries& entries,
                              const TLoadedTexts& loaded, double rememberedMVABase, IObjectDialogPort& port);

}  // namespace ky
