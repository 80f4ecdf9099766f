// The run-mode generator dialog's save without Qt, and the commands of its page that act
// on every generator of the case.
//
// Output, Mvar and cost-coefficient changes, and the AGC and AVR flags, go out as case
// events through a sender (the program hands them to the case event executor; tests record
// them), so that they act exactly as the same change from a script or a schedule would.
// The other values are written directly. Only what the user changed is written or sent;
// the ramp limits, which the dialog does not show, are left as they are.
#pragma once

#include <array>
#include <complex>
#include <functional>
#include <string>

#include "dialogs/FaultResultTexts.h"
#include "dialogs/ObjectDialogKit.h"
#include "dialogs/generators/GenEditor.h"

namespace ky {

class IKyFaultSolver;
class TEvent;
class TGen;
class TPowerSystem;


// Writes the run dialog's entries into the shown generator. Loaded holds the texts shown
// when the dialog loaded (LoadGenEntries). Nothing is written outside the present-case
// view. An edited entry that is no number refuses the save, as a falling bid price does.
TGenSaveResult SaveGenRunEntries(TPowerSystem& ps, const TGenKey& shown, TGenEntries& entries,
                                 const TLoadedTexts& loaded, IObjectDialogPort& port, const TCaseEventSender& send);

// What "Generator Information" shows beside its entries, read for the case view (texts as
// the field access gives them; blank where the case holds no such value).
struct TGenRunResults {
  std::string LossSensitivity, RegBusVolt;                          // tLossSen, RegBusVolt
  bool SlackBus = false;                                            // the AVR box is hidden
  bool UsingTempMWLimits = false;                                   // eUsingTempMWLimits, Reset
  std::string TotalFixedCosts, HourlyCost, ActualCost, MarginalCost;  // fTotalFixedCosts ... MarginalCost
  // The OPF page.
  std::string MWMarginalCost, LMPProfit, FastStartStatus;           // eMWMC (blank for 0), eLMPProfit ...
  std::array<std::string, 3> OPFMW, OPFCost, OPFUnscaledCost;       // initial, final, change
  std::string CurrentMinMW, CurrentMaxMW;                           // tCurrentMinMW, tCurrentMaxMW
  // The phase currents leaving the unit.
  TPhaseCurrentTexts FaultCurrents;
};
TGenRunResults GenRunResultTexts(const TPowerSystem& ps, const TGen& gen);

// Shift+click on a flag box: the value the box is about to take goes to every generator.
enum class TGenFlag { AGC, AVR, EnforceMWLimits };
void SetFlagOfAllGens(TPowerSystem& ps, TGenFlag flag, bool value);

// Whether any generator of the case uses temporary MW limits (Reset All is enabled then).
bool AnyGenUsesTempMWLimits(const TPowerSystem& ps);
// Reset: the unit drops its temporary MW limits and takes its original ones back.
void ResetGenMWLimits(TPowerSystem& ps, TGen& gen);
// Reset All: every generator that uses temporary MW limits gets its original ones back.
void ResetAllGenMWLimits(TPowerSystem& ps);

}  // namespace ky
