// The main window's side of timed case events: the application mode, the strip charts and
// area dialog that window events open, and the other window actions on the program's named
// windows. One host lives as a child of the main window from start-up on.
#pragma once

#include <QObject>

#include <memory>

#include "plots/events/CaseEventShell.h"

namespace ky {

class TEvent;
class TEventWindows;
class TKyMainWindow;
class TKyProgram;

class TKyCaseEventHost : public QObject, public ICaseEventShell {
 public:
  TKyCaseEventHost(TKyMainWindow& window, TKyProgram& program);
  ~TKyCaseEventHost() override;

  bool InRunMode() const override;
  void SwitchToEditMode() override;
  void SwitchToRunMode() override;

  ICaseEventWindow* FindEventWindow(std::string_view windowName, std::u16string_view upperFile) override;
  bool OpenStripChart(TPowerSystem& ps, const TStripChartSetup& setup, int areaSlot, const std::string& lookupName,
                      const std::u16string& windowText, const std::u16string& caption, const TFormEvent& event,
                      TEventPlacement& placed) override;
  bool OpenAreaDialog(TPowerSystem& ps, int areaSlot, const std::string& lookupName, float leftPercent,
                      float topPercent) override;
  // Through the program's oneline host; a file of no oneline format is reported by name.
  bool OpenOnelineFile(const std::string& fileName, TFormEvent& event) override;
  bool DoWindowAction(TFormEvent& event, TPowerSystem& ps, bool& finished) override;
  // The training simulation of the open case on the window's Solve and Animate
  // (CaseSimulation.h).
  void ContinueSimulation() override;
  void PauseSimulation() override;
  void ResetSimulation() override;

  // The simulated time that animated window actions run to (seconds).
  void SetSimulationTime(long double now) { now_ = now; }
  TEventWindows& EventWindows() { return *windows_; }
  TKyProgram& Program() const { return program_; }
  TKyMainWindow& Window() const { return window_; }

 private:
  TKyMainWindow& window_;
  TKyProgram& program_;
  std::unique_ptr<TEventWindows> windows_;
  long double now_ = 0;
};

// Makes the main window's host (once) and installs the question of the older binary case
// versions over the window.
TKyCaseEventHost& InstallCaseEventHost(TKyMainWindow& window, TKyProgram& program);
// The main window's host; null before it is installed.
TKyCaseEventHost* CaseEventHostOf(const TKyMainWindow& window);

// Carries out an event (one in no chain, a command's) on the open case through the main
// window's host, refreshes the displays (unless Refresh is false) and frees it; false
// without a case or host.
bool RunCaseEventNow(TKyMainWindow& window, std::unique_ptr<TEvent> event, bool refresh = true);

}  // namespace ky
