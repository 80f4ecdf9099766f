// The run-mode bus dialog's data without Qt: the solved state of one bus (voltage, groups,
// devices, shunts, marginal costs), finding buses by number or name, and the write-back,
// which happens only while the program is in Edit mode. The dialog keeps the bus's number and
// finds the bus again through it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/GeographyEntries.h"
#include "dialogs/ObjectDialogKit.h"
#include "dialogs/buses/BusEditor.h"

namespace ky {

class TPowerSystem;


struct TBusRunEntries {
  bool Shown = false;
  // Texts by the control that shows them (BusNumber, BusName, AreaNumber, areaname, voltpu,
  // voltangle, ActMW, MCMW ...).
  std::vector<std::pair<std::string, std::string>> Texts;
  bool Connected = false, Slack = false;
  bool HasLoads = false, HasGens = false, HasShunts = false, HasSubstation = false;
  // The marginal cost edits the bus cannot fill for the value kind, with the reason (the
  // edit's hint).
  TControlTexts Disabled;
  // Voltage and angle are editable and status and slack enabled only in Edit mode.
  bool Editable = false;
  // "Fault Parameters" is shown only for a bus with loads: the negative and zero sequence
  // admittances of its loads (NegGEdit, NegBEdit, ZerGEdit, ZerBEdit, per unit). FaultDefaults
  // while they hold the untouched zeros of a bus without a load fault record of its own.
  bool FaultPageShown = false;
  bool FaultDefaults = true;
  // The fault result pages, shown only while the case holds fault results: "Fault Voltages"
  // (AMagVolt, AAngVolt ... CAngVolt) for a bus with a result, "Fault Currents" with the boxes
  // "Total Load Current" (AMagLoad ... CAngLoad) and "Total Switched Shunt Current" (AMagSS ...
  // CAngSS) for a bus with a load or switched shunt fault record; magnitudes in amperes when
  // the fault option says so. Hidden entries are empty.
  bool FaultVoltagesShown = false, LoadCurrentShown = false, ShuntCurrentShown = false;
  bool FaultCurrentsShown() const { return LoadCurrentShown || ShuntCurrentShown; }
  // "Regulated by": the devices that regulate the bus's voltage, grouped by kind under a
  // heading line; empty (and fRegVolt blank) for a bus nothing regulates.
  std::vector<std::string> Regulators;

  const std::string& Text(const std::string& control) const;
};

// The bus numbered Number (nothing shown when there is none); Loaded receives the texts.
TBusRunEntries LoadBusRunEntries(const TPowerSystem& ps, int number, TLoadedTexts& loaded);

// The number of the bus the typed number or name names; none, with the message told, when
// no bus has it.
std::optional<int> FindBusByNumberText(TPowerSystem& ps, const std::string& text, IObjectDialogPort& port);
std::optional<int> FindBusByNameText(TPowerSystem& ps, const std::string& text, IObjectDialogPort& port);
// The number of the next (Step 1) or previous (-1) bus of the table; the same bus at the ends.
int StepBus(const TPowerSystem& ps, int number, int step);

// What the user may change: voltage magnitude and angle (degrees) and the status.
struct TBusRunEdits {
  std::string VoltPU, Angle;
  bool Connected = true;
  // NegGEdit, NegBEdit, ZerGEdit, ZerBEdit; empty texts read as 0.
  std::array<std::string, 4> Fault;
  // The position, written only while the geography page is shown.
  bool GeographyShown = false;
  TGeographyTexts Geography{};
};

// Writes the edits when the program is in Edit mode and the case view writes: an edited
// magnitude (no number: the present value) and angle (no number: 0 degrees; a slack bus's
// change moves its whole island); then a changed status connects the bus (closing its
// branches to connected buses) or disconnects it (opening its branches, DC lines and
// converters) and marks that the islands must be determined again; then the edited position
// (a coordinate only when its text reads as one). Last the load fault record:
// all four fault entries typed 0 remove an existing record unless fault results are valid;
// otherwise, unless they are the untouched defaults, the record takes them (made, with the
// fault data, when missing).
// Answers whether the case changed.
bool SaveBusRunEntries(TPowerSystem& ps, int number, const TBusRunEdits& edits, const TLoadedTexts& loaded);

}  // namespace ky
