// The run-mode branch dialog's data without Qt: the texts it shows for a branch in the case
// view (present, base case or their difference) and the apply that turns the user's input
// into case events.
//
// Loading only reads: a branch is never changed by being shown. Applying writes nothing
// outside the present-case view. The flow-relevant values (status, impedance, charging,
// bypass, tap, phase, automatic control) go out as case events through the sender the main
// window supplies, one at a time in a fixed order; the values that are safe to write are
// written directly. An event the handler refuses stops the apply with a message.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/branches/BranchEditor.h"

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


// The texts of one end's flow group: MW, Mvar, MVA and percent.
struct TRunFlowTexts {
  std::string MW, Mvar, MVA, Percent;
};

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
