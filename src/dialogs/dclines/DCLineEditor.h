// The two-terminal DC line dialog's data without Qt: the texts it shows for a DC line (or for
// a new one), the save that writes what the user entered back into the case, and the delete.
//
// The save reads and checks every entry before it writes anything: a bad bus number, a
// missing bus, a key that another line has, a full table, a refused number and a cancelled
// question leave the case exactly as it was. Only the entries whose text differs from the
// text loaded are written, so a value shown rounded keeps its stored digits.
#pragma once

#include <string>

#include "dialogs/ObjectDialogKit.h"

namespace ky {

class TBus;
class TDCLine;
class TPowerSystem;

// A DC line is kept by its terminal bus numbers and circuit and found again through them
// (either direction; the circuit compared without regard to case).
struct TDCLineKey {
  int Rectifier = 0;
  int Inverter = 0;
  char Circuit = '1';
  bool operator==(const TDCLineKey&) const = default;
};
TDCLineKey KeyOfDCLine(const TDCLine& line);
// Null when the key names no line.
TDCLine* FindDCLineOfKey(const TPowerSystem& ps, const TDCLineKey& key);

// What a diagram symbol of a line the case does not hold carries: its bus numbers, the buses
// its ends are drawn at (0: none) and its circuit text.
struct TDCLineSymbolEnds {
  int RectifierNumber = 0, InverterNumber = 0;
  int RectifierAttached = 0, InverterAttached = 0;
  std::string Circuit = "1";
};

// The texts and choices of the dialog; the form's control names beside.
struct TDCLineEntries {
  std::string RNum, INum, ID;                         // RNum, INum, ID
  int Status = 1;                                     // tStatus: 0 open, 1 closed
  int Mode = 1;                                       // tMDC: 0 blocked, 1 power, 2 current
  std::string Resistance, Setpoint, Margin;           // tRDC, tSetVLMag, tDelti
  int SetpointAt = 1;                                 // rSetPointAt: 0 rectifier, 1 inverter
  std::string SchedVoltage, SwitchVoltage, RComp;     // tVSCHD, tVCMOD, tRComp
  int Meter = 1;                                      // rMeter: 0 rectifier, 1 inverter
  // Per converter, 0 rectifier and 1 inverter: tNBR/tNBI, tALFMX/tGAMMX, tALFMN/tGAMMN,
  // tRCR/tRCI, tXCR/tXCI, tEBASR/tEBASI, tTRR/tTRI, tTAPR/tTAPI, tTMXR/tTMXI, tTMNR/tTMNI,
  // tSTPR/tSTPI, and the solved angle tAlpha/tGAMMA (shown only).
  struct TConverter {
    std::string Bridges, AngleMax, AngleMin, Rc, Xc, BaseAC, Ratio, Tap, TapMax, TapMin, Step, Angle;
  };
  TConverter Conv[2];
  // OPF page.
  bool LPControl = false, IncludeLosses = false;      // chkLPControl, chkIncludeImpactOfMarginalLosses
  bool AreaControl = false, AreaControlEnabled = false;  // chkLPControlArea
  bool CaseControl = true;                            // chkLPControlCase
  std::string MinSetpoint, MaxSetpoint, Charge;       // eMinSetVL, eMaxSetVL, eTransmissionCharge
  // Shown only.
  std::string RName, IName, RAreaName, IAreaName;
  std::string PR, QR, PI, QI, VoltR, VoltI, DCFlow;
  std::string RectifierLMPLabel, InverterLMPLabel, RectifierLMP, InverterLMP;
  bool HasLine = false;                               // BusLMPGroupBox shown
};

// The texts of a line (null: a new one, from the symbol's ends when given). Loaded receives
// every text shown.
TDCLineEntries LoadDCLineEntries(const TPowerSystem& ps, const TDCLine* line, const TDCLineSymbolEnds* symbol,
                                 TLoadedTexts& loaded);

// The warning of the OPF page: the minimum setpoint is not below the maximum.
bool SetpointLimitsCrossed(const std::string& minText, const std::string& maxText);

// What a save did.
struct TDCLineSaveResult {
  bool Accepted = false;  // the entries were taken
  bool Applied = false;   // the case changed
  bool ResetNumbers = false;  // the bus numbers shown go back to the line's
  TDCLineKey Shown;       // the line the dialog shows afterwards
  bool HasShown = false;
};

// Writes the entries into the case. Shown is the key of the line the dialog shows (HasShown
// false for a new line). Questions and messages go through the port; nothing is written
// outside the present-case view.
TDCLineSaveResult SaveDCLineEntries(TPowerSystem& ps, const TDCLineKey* shown, const TDCLineEntries& entries,
                                    const TLoadedTexts& loaded, IObjectDialogPort& port);

// Deletes the line after the user's Yes; answers the key of the line shown afterwards (the
// one now in the deleted line's place, else the new last), or false when none is left or
// nothing was deleted (Deleted tells which).
bool DeleteDCLineOfKey(TPowerSystem& ps, const TDCLineKey& key, IObjectDialogPort& port, bool& deleted,
                       TDCLineKey& next);

}  // namespace ky
