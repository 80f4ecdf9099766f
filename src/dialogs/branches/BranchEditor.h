// The edit-mode branch dialog's data without Qt: the texts it shows for a branch (or for a
// new one) and the save that writes what the user entered back into the case.
//
// The save reads and checks every entry before it writes anything: a refused entry, an
// unknown bus, a key that names another branch and a cancelled question leave the case
// exactly as it was (not even marked modified). Only the entries whose text differs from
// the text loaded are written, so a value shown rounded keeps its stored digits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/LimitArray.h"
#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;

// A branch is kept by its key and found again through it.
struct TBranchKey {
  int From = 0;
  int To = 0;
  std::string Circuit;
  bool operator==(const TBranchKey&) const = default;
};
TBranchKey KeyOfBranch(const TTRLine& branch);
// Either orientation; null when the key names no branch.
TTRLine* FindBranchOfKey(const TPowerSystem& ps, const TBranchKey& key);

// The transformer control data the dialog's commands edit until the next save.
struct TXFWorkingData {
  std::int16_t ControlType = 0;  // 0 none, 2 voltage, 3 reactive power, 4 phase shift
  std::uint8_t TargetType = 0;   // 0 middle of the range, 1 maximum/minimum
  float TapMin = 0.9F, TapMax = 1.1F, Step = 0.00625F;
  float RegMin = 0.99F, RegMax = 1.0F;
  std::int32_t TableNumber = 0;
  float FixedTapFrom = 1, FixedTapTo = 1, NominalKVFrom = 0, NominalKVTo = 0, MVABase = 0;
  std::int32_t RegBus = 0;
  float XLDC = 0.0001F, RLDC = 0;
  bool UseLDC = false;
};

// One line shunt of the dialog's working list.
struct TLineShuntCopy {
  std::string ID;
  bool AtFromEnd = true;
  std::uint8_t Status = 1;
  float G = 0, B = 0;
};

// The eleven zero-sequence edits of the fault page, in this order.
enum TFaultEdit { kR0, kX0, kC0, kFromG, kFromB, kToG, kToB, kGroundR, kGroundX, kGroundR2, kGroundX2, kFaultEdits };

// The texts and choices of the dialog. Control names of the form are given beside.
struct TBranchEntries {
  std::string FromBus, ToBus, Circuit;        // EfBusNum, EtBusNum, ECircuit
  int Status = 1;                             // LStatus: 0 open, 1 closed
  std::string Length;                         // rseLength, in the length unit shown
  bool LengthInKm = false;                    // lblDistanceUnits "(km)"
  std::string R, X, B, G;                     // ER, EX, EC, EG
  std::string MagG, MagB;                     // magG, magB
  TLimitTexts Limits;                         // the limit grid, in the display power unit
  std::string Tap, Phase;                     // ETaprat, EPhase
  bool FromEndMetered = true;                 // fFromEndMetered
  bool AutoControl = false;                   // EAutoControl
  bool PhaseShifterAutoShown = false;         // ePSAutoControl shown in place of EAutoControl
  int PhaseShifterAuto = 0;                   // ePSAutoControl index
  bool IsTransformer = false;
  bool IsSeriesCapacitor = false;             // cbIsSeriesCap
  int SeriesStatus = 1;                       // LineBypassGroup: 0 bypassed, 1 in service
  std::array<std::string, kFaultEdits> Fault; // ZerREdit ... GroundX2Edit
  bool OpenInZero = false;                    // OpenZeroSeqCheckBox
  int Configuration = 0;                      // XFConfigCombo
  bool FaultDefaultsShown = true;
  std::array<std::string, 4> OwnerNumber;     // Owner1Number ... Owner4Number
  std::array<std::string, 4> OwnerPercent;    // Owner1Percent ... Owner4Percent
  std::array<std::string, 4> OwnerName;       // shown only
  bool DefaultOwner = true;                   // fDefaultOwner (shown only)
  std::vector<TLineShuntCopy> LineShunts;     // LineShuntCopies
  TXFWorkingData XF;
  // Shown only.
  std::string DeviceType, FromName, ToName, FromKV, ToKV, FromArea, ToArea;
  std::array<std::string, 6> AreaZoneSub;  // from bus area, zone, substation; to bus the same
  bool MagnetizingReadOnly = false;
  // While a new branch is shown, a key that names an existing branch only links the dialog's
  // symbol to it: none of the entries is written into that branch (it takes the entered
  // orientation).
  bool LinkOnly = false;
};

// The area, zone and substation of the from and to bus, each as "name (number)"; a bus
// without substation says so; all three empty for a missing bus.
std::array<std::string, 6> AreaZoneSubstationTexts(const TBus* fromBus, const TBus* toBus);

// The texts of an existing branch, or of a new one between the buses numbered NewFrom and
// NewTo (0: none) under circuit " 1". A new branch drawn beside a branch it copies (the
// template) starts with the template's impedances, length, ratings and owners. Loaded
// receives every text shown.
TBranchEntries LoadBranchEntries(const TPowerSystem& ps, const TTRLine* branch, int newFrom, int newTo,
                                 TLoadedTexts& loaded, const TTRLine* templateBranch = nullptr);

// Remembers the texts of R, X, B, G, tap and phase as shown (ER, EX, EC, EG, ETaprat, EPhase).
void RememberBranchParameterTexts(TLoadedTexts& loaded, const TBranchEntries& entries);

// The caption of a transformer control type (2 voltage regulation, 3 reactive power, 4 phase
// shift, any other none) from the captions of the dialog's unit.
std::u16string ControlTypeCaption(int controlType, std::string_view unit);

// The zero-sequence texts a branch without data of its own shows: the estimate the fault
// analysis takes for it (zeros without a branch).
std::array<std::string, kFaultEdits> DefaultFaultTexts(const TTRLine* branch);

// The fault page's entries (a text that is no number reads 0) into the branch's zero-sequence
// data, as the run-mode dialog applies them: values equal to the estimate leave the branch
// without data of its own; the estimate still shown changes nothing.
void SaveBranchFaultEntries(TTRLine& branch, const TBranchEntries& entries);

// What a save did.
struct TBranchSaveResult {
  bool Accepted = false;  // the entries were taken (OK closes)
  bool Applied = false;   // the case changed
  bool FocusX = false;    // the reactance was missing: the focus goes to it
  TBranchKey Shown;       // the branch the dialog shows afterwards (empty: none)
};

// Writes the entries into the case. Shown is the key of the branch the dialog shows (empty
// From for a new branch). The questions and messages go through the port; nothing is
// written outside the present-case view.
TBranchSaveResult SaveBranchEntries(TPowerSystem& ps, const TBranchKey& shown, const TBranchEntries& entries,
                                    const TLoadedTexts& loaded, IObjectDialogPort& port);

}  // namespace ky
