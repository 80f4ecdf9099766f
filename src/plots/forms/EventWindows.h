// The strip chart windows that window events open for one owner window: found again by
// window name and text, updated together with the simulation clock. The main window's
// event shell hands its window events here.
#pragma once

#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "plots/events/CaseEventShell.h"
#include "plots/forms/StripChartWindow.h"

namespace ky {

class TEventWindows {
 public:
  // Owner: the window the charts stay over (null: the screen is the reference).
  explicit TEventWindows(QWidget* owner, std::function<double()> frequency = {});

  // The open chart of the window name whose upper-cased text is the given one; null when
  // none.
  TKyStripChartWin* Find(std::string_view windowName, std::u16string_view upperText) const;
  bool Open(TPowerSystem& ps, const TStripChartSetup& setup, int areaSlot, const std::string& lookupName,
            const std::u16string& text, const std::u16string& caption, const TFormEvent& event,
            TEventPlacement& placed);
  // The area dialog of the slot through the program's element dialogs (false when none is
  // installed or there is no such area), under the lookup name and at the place (percent of
  // the screen; negative: its own) the window event gives.
  static bool OpenAreaDialog(TPowerSystem& ps, int areaSlot, const std::string& lookupName = {},
                             float leftPercent = -1, float topPercent = -1);
  // Every visible chart of the case takes the clock.
  void UpdateAll(const TPowerSystem& ps, double time, bool refreshingAll);
  std::vector<TKyStripChartWin*> Windows() const;

 private:
  struct TEntry {
    QPointer<TKyStripChartWin> Window;
    std::string Name;
    std::u16string UpperText;
    const TPowerSystem* Case = nullptr;
  };
  QWidget* owner_;
  std::function<double()> frequency_;
  mutable std::vector<TEntry> entries_;
};

}  // namespace ky
