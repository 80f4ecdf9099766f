// The strip chart windows of window events (see EventWindows.h).
#include "plots/forms/EventWindows.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/events/TimedEvent.h"
#include "network/groups/Area.h"
#include "plots/events/WindowEvents.h"
#include "ui/MessageSink.h"

namespace ky {

// The owner is kept as a plain pointer, and the frequency function is stored so that Open can hand
// it to the charts it opens.
TEventWindows::TEventWindows(QWidget* owner, std::function<double()> frequency)
    : owner_(owner), frequency_(std::move(frequency)) {}

TKyStripChartWin* TEventWindows::Find(std::string_view windowName, std::u16string_view upperText) const {
  // A chart that has been destroyed leaves a null pointer in its entry. Such entries are dropped
  // only here, which is why the list is mutable and why the other loops test the pointer
  // themselves.
  std::erase_if(entries_, [](const TEntry& e) { return e.Window.isNull(); });
  // The text is compared exactly, so the caller must pass it upper-cased the way UpperWindowText
  // does it in Open.
  for (const TEntry& e : entries_)
    if (e.Name == windowName && e.UpperText == upperText) return e.Window.data();
  return nullptr;
}

bool TEventWindows::Open(TPowerSystem& ps, const TStripChartSetup& setup, int areaSlot,
                         const std::string& lookupName, const std::u16string& text, const std::u16string& caption,
                         const TFormEvent& event, TEventPlacement& placed) {
  TKyStripChartWin* window =
      OpenStripChartWindow(owner_, ps, setup, areaSlot, lookupName, text, caption, event, placed, frequency_);
  // The entry is stored under the event's form name, not under the lookup name, so Find has to be
  // asked for the form name. No search for an equal entry is made here; a caller that wants to
  // reuse a chart calls Find first.
  entries_.push_back({window, event.FormName, UpperWindowText(text), &ps});
  return true;
}

bool TEventWindows::OpenAreaDialog(TPowerSystem& ps, int areaSlot, const std::string& lookupName, float leftPercent,
                                   float topPercent) {
  TArea* area = ps.GetArea(areaSlot);
  if (!area || !KyCaseGridHooks().ShowDialog) return false;
  TKyCaseDialogRequest request;
  request.Dialog = "Area Dialog";
  request.Case = &ps;
  request.Record = area;
  request.Position = areaSlot;
  request.Modal = false;
  request.WindowName = lookupName;
  request.LeftPercent = leftPercent;
  request.TopPercent = topPercent;
  // Any result other than cancel counts as shown.
  return KyShowCaseDialog(request) != KyResultCancel;
}

void TEventWindows::UpdateAll(const TPowerSystem& ps, double time, bool refreshingAll) {
  // The case is compared by address only. A hidden or minimized chart misses this clock value and
  // takes the next one that comes once it is visible again.
  for (const TEntry& e : entries_)
    if (e.Window && e.Case == &ps && e.Window->isVisible() && !e.Window->isMinimized())
      e.Window->UpdateDisplay(time, refreshingAll);
}

std::vector<TKyStripChartWin*> TEventWindows::Windows() const {
  std::vector<TKyStripChartWin*> windows;
  for (const TEntry& e : entries_)
    if (e.Window) windows.push_back(e.Window.data());
  return windows;
}

}  // namespace ky
