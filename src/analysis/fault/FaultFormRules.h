// The rules of the fault analysis form, kept out of the widgets: what a Calculate click does
// with the user's choice (a bus fault, an in-line fault at the percent measured from the
// chosen end, or a refusal with its message), and how the fault current is shown.
#pragma once

#include <string>

namespace ky {

class TBus;
class TKyObject;
class TPowerSystem;
class TPowerSystemSC;
class TTRLine;

struct TFaultFormChoice {
  bool InLine = false;
  TBus* Bus = nullptr;         // a bus fault's bus
  TTRLine* Branch = nullptr;   // an in-line fault's branch
  TBus* NearBus = nullptr;     // the end the percent is measured from (the from bus when null)
  int Percent = 0;
};

enum class TFaultFormStep {
  Calculate,               // solve Object at Location
  Refuse,                  // show MessageKey (DialogType) and do nothing
  AskTransformerTerminal,  // a transformer: ask whether to fault one of its terminals
  FaultTerminal,           // show MessageKey, then fault the bus Terminal as a bus fault
};

struct TFaultFormPlan {
  TFaultFormStep Step = TFaultFormStep::Refuse;
  TKyObject* Object = nullptr;
  int Location = 0;
  std::string MessageKey;  // section "FaultDlg"
  int DialogType = 0;
  TBus* Terminal = nullptr;
};

TFaultFormPlan PlanFault(const TPowerSystemSC& solver, const TPowerSystem& ps, const TFaultFormChoice& choice);

// The fault current as the form shows it: the magnitude in per unit (3 decimals) or in amps
// (at the faulted bus's nominal kV; 0 without a faulted bus, none at a bus whose kV is not
// known) and the angle in degrees (2 decimals); "0.000" and "0.00" for no current.
struct TFaultCurrentTexts {
  std::string Magnitude;
  std::string Angle;
};
TFaultCurrentTexts FaultCurrentTexts(const TPowerSystemSC& solver, bool amps);

}  // namespace ky
