// The run-mode branch dialog's data without Qt: the texts it shows for a branch in the case
// view (present, base case or their difference) and the apply that turns the user's input
// into case events.
//
// Loading only reads: a branch is never changed by being shown. Applying writes nothing
// outside the present-case view. The flow-relevant values (status, impedance, charging,
// bypass, tap, phase, automatic control) go out as case events through the sender the main
// window supplies, one at a time in a fixed order and stamped with the simulation clock; the
// values that are safe to write are written directly. An event the handler refuses stops the apply with a message.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/branches/BranchEditor.h"
#include "dialogs/branches/TransformerEditors.h"

namespace ky {

class TBus;
class TEvent;

// Element kinds and action codes of the events the dialog makes (the event keywords'
// positions). The values sit where the case-event executor reads them, as the event files
// and schedules give them: first value, second value.
inline constexpr std::uint8_t KyRunEventBranch = 6;       // BRANCH
inline constexpr std::uint8_t KyRunEventTransformer = 7;  // TRANSFORMER
inline constexpr std::uint8_t KyRunActionOpen = 49;
inline constexpr std::uint8_t KyRunActionClose = 14;
inline constexpr std::uint8_t KyRunActionImpedance = 24;   // R, X
inline constexpr std::uint8_t KyRunActionSusceptance = 75; // B
inline constexpr std::uint8_t KyRunActionSeriesCap = 68;   // bypass status (0 bypassed, 1 in service)
inline constexpr std::uint8_t KyRunActionRatio = 60;       // tap
inline constexpr std::uint8_t KyRunActionPhase = 55;       // degrees
inline constexpr std::uint8_t KyRunActionAVR = 10;         // 1 or 0
inline constexpr std::uint8_t KyRunActionReactive = 9;     // 1 or 0
inline constexpr std::uint8_t KyRunActionRatioLimits = 61; // minimum tap, maximum tap
inline constexpr std::uint8_t KyRunActionPhaseLimits = 56; // minimum phase, maximum phase
inline constexpr std::uint8_t KyRunActionRatioStep = 62;   // tap step
inline constexpr std::uint8_t KyRunActionPhaseStep = 57;   // phase step
inline constexpr std::uint8_t KyRunActionVoltLimits = 80;  // regulation minimum, maximum (per unit)
inline constexpr std::uint8_t KyRunActionMWLimits = 42;    // regulation minimum, maximum (MW)


// The texts of one end's flow group: MW, Mvar, MVA and percent.
struct TRunFlowTexts {
  std::string MW, Mvar, MVA, Percent;
};

// The fault currents panel: phases A, B and C leaving the from bus and leaving the to bus,
// each as magnitude and angle in degrees. Shown only while the case holds fault results;
// the magnitudes are in amps when the fault options ask for them, else per unit.
struct TRunFaultCurrents {
  bool Shown = false;
  std::array<std::string, 3> FromMagnitude, FromAngle, ToMagnitude, ToAngle;
};
TRunFaultCurrents RunFaultCurrentTexts(const TPowerSystem& ps, const TTRLine& branch);

struct TRunBranchEntries {
  TBranchEntries Edit;           // the entries shared with the edit-mode dialog
  TRunFlowTexts FromEnd, ToEnd;  // ftMW ... ftPer, tfMW ... tfPer
  bool ReadOnly = false;         // the case shows the base case or the difference
  int ViewKind = 0;              // 0 present, 1 base case, 2 difference
  // The from-end and to-end PTDF in percent (0 while the branch is open).
  std::array<std::string, 2> PTDF;
  // OPF page.
  bool EnforceLimit = false;     // LineLPEnforceMVA
  bool LimitAsEquality = false;  // LineLPEnforceMVAEquality
  int IncludedInLP = 0;          // LineActiveConstraint: 0 no, 1 yes, 2 always
  // Shown only: the present MVA limit, the largest MVA flow (display power unit) and percent,
  // the limit's marginal cost (empty when 0); the constraint states (unenforceable, for a
  // contingency; binding, for a contingency); each terminal's caption and MW marginal cost.
  std::string LimitMVA, MaxMVA, MaxPercent, LimitMarginalCost;
  std::array<bool, 4> ConstraintStatus{};
  std::array<std::string, 2> BusCaption, BusMarginalCost;
  // OPF page, phase shifters only: the from bus area's and the case's OPF switches (shown
  // only), whether the OPF enforces the regulation limits, the regulation range (eRegMin,
  // eRegMax, in the display power unit) and its marginal cost (shown only). The automatic
  // control is the Transformer page's (PhaseShifterAuto).
  bool OPFPhaseShifter = false;
  bool OPFAreaPhaseShifters = false, OPFCasePhaseShifters = false, OPFCaseRegLimits = false;
  bool OPFEnforceRegLimits = false;
  std::string RegMin, RegMax, RegMarginalCost;
  TRunFaultCurrents FaultCurrents;
  // Transformer page: the from bus area's and the case's control switches (shown only), the
  // control type's caption, and whether the page shows at all (a branch without transformer
  // data shows it, disabled, only while its present or base-case tap or phase is off nominal).
  bool AreaXFControl = false, CaseTapControl = false, CasePhaseShifterControl = false;
  std::u16string ControlType;
  bool TransformerPageShown = false;
};

// The texts of the branch for the case's view. Loaded receives every editable text shown.
TRunBranchEntries LoadRunBranchEntries(const TPowerSystem& ps, const TTRLine& branch, TLoadedTexts& loaded);

// One end's flow texts, with Terminal the end and Far the other bus's name.
TRunFlowTexts RunFlowTexts(const TTRLine& branch, int viewKind, const TBus& terminal, const std::string& farName);

struct TRunApplyResult {
  bool Applied = false;  // the case changed
  bool Failed = false;   // an entry was refused or an event failed; the dialog stays open
};

// Applies the entries to the branch of Shown. Outside the present-case view nothing
// happens.
TRunApplyResult ApplyRunBranchEntries(TPowerSystem& ps, const TBranchKey& shown, const TRunBranchEntries& entries,
                                      const TLoadedTexts& loaded, const TCaseEventSender& send,
                                      IObjectDialogPort& port);

// "Change Automatic Control Options ..." in Run mode. The texts the control options dialog
// opens with for the branch's transformer, of the case's view: the type's item, limits, step,
// regulation range and solved value; the regulated bus of a reactive-power control is the
// from bus, and so is that of a phase shifter without one.
TControlOptionTexts RunControlOptionTexts(const TPowerSystem& ps, TTRLine& branch, const std::string& tapText,
                                          const std::string& phaseText);

struct TRunControlResult {
  bool Applied = false;
  bool Failed = false;    // an event failed (with its message); the rest was not applied
  std::string TapText;    // voltage or reactive control: the typed tap when edited, for the tap edit
  std::string PhaseText;  // phase shift: the phase the branch has now, for the phase edit
};
// Applies the dialog's texts confirmed with OK (only in the present-case view): the target
// type, the correction table (a number of no table clears it) and the line-drop compensation
// are written directly; the limits, regulation range and step go out as transformer events,
// and a phase shifter's phase as a branch event. A text that is no number keeps the present
// value. RatioEdited: the tap or phase text was changed in the dialog.
TRunControlResult ApplyRunControlOptions(TPowerSystem& ps, const TBranchKey& shown, const TControlOptionTexts& texts,
                                         bool ratioEdited, const TCaseEventSender& send, IObjectDialogPort& port);

// The branch dialogs' Find By Name: the branch between the buses named, with the circuit.
// Each missing bus gives its own message (both can appear); two buses without such a branch
// give one message. The messages are those of the dialog's unit. Null when nothing was found.
TTRLine* FindBranchByNames(TPowerSystem& ps, const std::string& fromName, const std::string& toName,
                           const std::string& circuit, std::string_view unit, IObjectDialogPort& port);
// Find By Number: numbers that are no positive whole numbers find nothing, silently; numbers
// of no branch give the message.
TTRLine* FindBranchByNumbers(TPowerSystem& ps, const std::string& fromText, const std::string& toText,
                             const std::string& circuit, std::string_view unit, IObjectDialogPort& port);

}  // namespace ky
