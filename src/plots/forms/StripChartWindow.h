// Strip chart windows: a graph window over a strip chart, following one quantity of the
// case through simulated time. The main window updates them with the simulation clock;
// window events open them (OpenStripChartWindow).
#pragma once

#include <memory>
#include <string>

#include "plots/events/CaseEventShell.h"
#include "plots/events/StripCharts.h"
#include "plots/forms/GraphWindow.h"

namespace ky {

class TPowerSystem;

class TKyStripChartWin : public TGraphWin, public ICaseEventWindow {
 public:
  TKyStripChartWin(TStripChartKind kind, TPowerSystem& ps, std::function<double()> frequency = {},
                   QWidget* parent = nullptr);

  TStripChart& Chart() { return chart_; }
  void Setup(const TStripChartSetup& setup);
  // A display update with the simulation clock in seconds.
  void UpdateDisplay(double time, bool refreshingAll);
  void RestartAt(double time);
  // Charts the area of the slot from now on; the caption names it. False for no area.
  bool ChangeArea(int slot);
  const std::string& LookupName() const { return lookupName_; }
  void SetLookupName(std::string name) { lookupName_ = std::move(name); }
  const std::u16string& WindowText() const { return windowText_; }
  void SetWindowText(std::u16string text) { windowText_ = std::move(text); }

  void ShowWindow() override;

 protected:
  void DrawContents(QPainter& painter) override;
  void AxesChanged() override;

 private:
  void SyncFromChart();
  void SyncToChart();

  TStripChart chart_;
  TPowerSystem& ps_;
  QString baseCaption_;
  std::string lookupName_;
  std::u16string windowText_;
};

// Opens a strip chart window for a window event: set up, named, placed by the event unless
// it keeps placement (in percent of the reference widget, the screen when null), shown;
// answers the window and where it went.
TKyStripChartWin* OpenStripChartWindow(QWidget* owner, TPowerSystem& ps, const TStripChartSetup& setup,
                                       int areaSlot, const std::string& lookupName, const std::u16string& text,
                                       const std::u16string& caption, const TFormEvent& event,
                                       TEventPlacement& placed, std::function<double()> frequency = {});

}  // namespace ky
