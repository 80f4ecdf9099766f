// What a PV study hands to the QV tool when it passes its scenarios on: the scenarios (each
// a contingency, none for the base case, with the case at its critical point when that was
// archived), the voltage limits of the QV run relative to each bus's voltage, the state the
// QV run starts from and the plotted quantity. The QV tool installs the launcher that runs
// them; the PV library never depends on the QV tool.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "analysis/contingency/CTGRecAndCase.h"

namespace ky {

class TPVDisplay;
class TPowerSystem;
class TSystemState;

struct TPVQVHandOff {
  TPowerSystem* Case = nullptr;
  // The PV tool's window (none without one): the owner of the QV window.
  TPVDisplay* Display = nullptr;
  // None when there are no scenarios (the QV run then studies the base case only).
  std::unique_ptr<TCtgRecAndCaseList> Scenarios;
  // Each entry's option is its lock mask: the PV options' controls to lock for a contingency,
  // 0 for the base case.
  bool ApplyRelativeLimits = false;
  float RelMaxOffset = -1;  // per unit above the bus's voltage
  float RelMinOffset = -1;  // per unit below it
  bool UseInitialVAsVMax = false;
  // The PV run's last solved state at its nominal level (not owned; null before a run).
  TSystemState* ReferenceState = nullptr;
  std::uint16_t PlotField = 15;  // the condenser's Mvar
  int PlotLocation = 0;
  bool ContinueUnsolved = false;
};

// Runs the QV analysis of a hand-off; false with the reason.
using TPVQVLauncher = std::function<bool(TPVQVHandOff& handOff, std::string& errorText)>;

// Installs the QV tool's launcher (an empty one removes it); answers the one it replaces.
TPVQVLauncher SetPVQVLauncher(TPVQVLauncher launcher);
const TPVQVLauncher& PVQVLauncher();

}  // namespace ky
