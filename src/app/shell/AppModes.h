// The application modes of the program: Edit (0), where the case is built, and Run (1),
// where it is solved and studied. Real-Time (2) is only requested, never entered. The
// switches refuse what cannot be: Run with a case that has validation errors, Edit while a
// contingency or time-step run goes on. The main window, the EnterMode statement (through
// the main-window messages) and the automation server all switch here.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "app/shell/CaseValidation.h"

namespace ky {

class TPowerSystem;

// Main-window messages that switch the mode.
inline constexpr std::uint32_t KyMsgEnterEditMode = 1024 + 146;
inline constexpr std::uint32_t KyMsgEnterRunMode = 1024 + 149;

// The diagram mode code every diagram window is given: editing or running.
inline constexpr int KyDiagramModeEdit = 1;
inline constexpr int KyDiagramModeRun = 10;

// What entering Run mode builds for the case: the area and zone membership of its buses,
// the Y-bus when it has none, start voltages of new buses, a fresh Run-mode snapshot of the
// present state, an empty OPF snapshot (the last solution's snapshot is dropped), the
// Jacobian's structure (cleared when it no longer fits the Y-bus), the islands when their
// slacks changed, and a stored base case compared again (at once when it is shown).
// groupsLinked says the caller has just linked the areas and zones (the case validation
// does, as one of its steps), so they are not linked again; islandsFormed that it has just
// formed the islands without allowing a new slack (the validation's last step): the Y-bus
// is then built on them unless a new slack could change them or the island check finds
// them no longer right.
void PrepareCaseForRunMode(TPowerSystem& ps, bool groupsLinked = false, bool islandsFormed = false);

class TKyAppModes {
 public:
  struct THooks {
    // The open case (default: the full case of the data model list).
    std::function<TPowerSystem*()> CurrentCase;
    // The case check before Run mode (default: ValidateCase; entering Run mode frames it
    // with its own log lines, ValidateCaseEnteringRunMode).
    std::function<TKyCaseValidation(TPowerSystem&)> Validate;
    // Runs that keep the program in Run mode (default: the case's contingency run state).
    std::function<bool()> ContingencyRunning;
    std::function<bool()> TimeStepRunning;
    // Told after every switch that ran (the front end sets its buttons and windows).
    std::function<void(int mode)> ModeChanged;
    // Told the diagram mode code when it changes (the front end passes it to its diagrams).
    std::function<void(int code)> DiagramModeChanged;
  };

  TKyAppModes();
  explicit TKyAppModes(THooks hooks);

  void SetHooks(THooks hooks) { hooks_ = std::move(hooks); }
  const THooks& Hooks() const { return hooks_; }

  // 0 Edit, 1 Run.
  int Mode() const;
  bool ModeSwitched() const { return modeSwitched_; }
  bool RealTimeRequested() const { return realTimeRequested_; }
  // KyDiagramModeEdit or KyDiagramModeRun; 0 before the first switch.
  int DiagramMode() const { return diagramMode_; }

  // The switches; true when the program is in the asked mode afterwards. A switch to the
  // mode the program is already in does nothing, except the first one after start-up.
  bool EnterEditMode();
  bool EnterRunMode();
  // Only raises the request flag.
  void RequestRealTime();
  // 0 Edit, 1 Run, 2 Real-Time request.
  bool EnterMode(int mode);

  // The start of the program: Run mode, whatever mode was stored.
  void Start();

  // The case check of the validation hook (the program's own check without one).
  TKyCaseValidation ValidateCase(TPowerSystem& ps) const {
    return hooks_.Validate ? hooks_.Validate(ps) : ky::ValidateCase(ps);
  }

  // Handles the two mode messages; false for any other message.
  bool HandleMessage(std::uint32_t message);

 private:
  TPowerSystem* Case() const;
  void SetDiagramMode(int code);
  THooks hooks_;
  bool modeSwitched_ = false;
  bool realTimeRequested_ = false;
  int diagramMode_ = 0;
};

}  // namespace ky
