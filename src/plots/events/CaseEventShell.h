// What the executor of timed case events needs of the program around the case: the
// application mode, the simulation clock and its settings, the event log, the diagram
// windows and the windows that window events open. The main window implements it; every
// operation has a harmless default, so a script run or a test implements only what it uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TBus;
class TEvent;
class TFormEvent;
class TPowerSystem;
struct TStripChartSetup;

// The time-step settings that events read and change.
struct TCaseEventSimulation {
  double StartTime = 0;        // seconds
  double EndTime = 0;          // seconds
  double StepIncrement = 0;    // simulated seconds of the present clock step
  double Speed = 1;            // simulation speed-up
  double ResumeAt = 0;         // wall-clock seconds of the automatic resume (0 none)
  double SystemFrequency = 60; // Hz
  int AnimatedFlows = 0;
  int OnelineDetail = 0;
  int UnexpectedEvents = 0;
  int DiagramMode = 0;         // even: kV, odd: per unit
  bool EnforceGenRampLimits = false;
  std::vector<std::uint8_t> AreaAGCStatus;  // by area slot - 1, grown on demand
};

// A window that a window event found or opened.
class ICaseEventWindow {
 public:
  virtual ~ICaseEventWindow() = default;
  virtual void ShowWindow() = 0;
};

// The place of a window in percent, as window events store it.
struct TEventPlacement {
  float Left = 0;
  float Top = 0;
  float Width = 0;
  float Height = 0;
};

class ICaseEventShell {
 public:
  virtual ~ICaseEventShell() = default;

  // ---- Application mode ----
  virtual bool InRunMode() const { return false; }
  virtual void SwitchToEditMode() {}
  virtual void SwitchToRunMode() {}

  // ---- Simulation ----
  virtual void ContinueSimulation() {}
  virtual void PauseSimulation() {}
  // Called after the case's event list was cleared; the simulation starts again.
  virtual void ResetSimulation() {}
  virtual TCaseEventSimulation& Simulation() { return simulation_; }
  virtual double WallClockSeconds() const;
  virtual void Beep() {}

  // ---- Event log ----
  virtual bool EventLoggingOn() const { return false; }
  virtual void LogEvent(const TEvent& /*event*/, bool /*success*/) {}

  // ---- Diagrams ----
  // Every open diagram drops its symbols of the bus before the bus is deleted.
  virtual void DropDiagramObjectsOf(TBus& /*bus*/) {}
  // The simulation's diagram mode is applied to every diagram window again.
  virtual void ApplyDiagramMode() {}
  virtual void CloseObjectPalette() {}

  // ---- Solution ----
  // Method 0 rectangular Newton-Raphson, 3 fast decoupled; true when it solved. The default
  // runs the case's power flow.
  virtual bool SolveCase(TPowerSystem& ps, int method);

  // ---- Windows of window events ----
  // The open window of the case with this event name and upper-cased file part; null when
  // none.
  virtual ICaseEventWindow* FindEventWindow(std::string_view /*windowName*/,
                                            std::u16string_view /*upperFile*/) {
    return nullptr;
  }
  // Whether the active oneline asks to be copied into (its copy flag).
  virtual bool ActiveOnelineAsksForCopy() const { return false; }
  // The duplicate-oneline question for Found (the active oneline when null): true when a
  // copy was opened, false when the user cancelled.
  virtual bool OpenOnelineCopy(ICaseEventWindow* /*found*/, bool /*copyRequest*/, TFormEvent& /*event*/) {
    return false;
  }
  // A new strip chart of the set-up for the area slot (0 for the frequency chart) under
  // the lookup name, with Caption (empty: keep the window's own), placed by the event
  // unless it keeps placement and shown. Answers where it stands, in percent; false when
  // no window could be made.
  virtual bool OpenStripChart(TPowerSystem& /*ps*/, const TStripChartSetup& /*setup*/, int /*areaSlot*/,
                              const std::string& /*lookupName*/, const std::u16string& /*windowText*/,
                              const std::u16string& /*caption*/, const TFormEvent& /*event*/,
                              TEventPlacement& /*placed*/) {
    return false;
  }
  // The area dialog filled from the area of the slot at the left and top percentages.
  virtual bool OpenAreaDialog(TPowerSystem& /*ps*/, int /*areaSlot*/, const std::string& /*lookupName*/,
                              float /*leftPercent*/, float /*topPercent*/) {
    return false;
  }
  // A oneline file (an existing file, checked before) as a new window placed by the event.
  virtual bool OpenOnelineFile(const std::string& /*fileName*/, TFormEvent& /*event*/) { return false; }
  // Every other window action (close, move, resize, pan, zoom, view, axis scales ...) on
  // the window the event names; it decides Finished (an animated pan or zoom stays
  // unfinished until its end). The default does nothing and reports failure.
  virtual bool DoWindowAction(TFormEvent& /*event*/, TPowerSystem& /*ps*/, bool& finished) {
    finished = true;
    return false;
  }

 private:
  TCaseEventSimulation simulation_;
};

}  // namespace ky
