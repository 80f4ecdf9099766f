// Window events: open, show and arrange the windows of a simulation at their time (the
// area strip charts, the area dialog, the frequency chart and oneline diagrams). The main
// window's chart commands build such an event and hand it over at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plots/events/StripCharts.h"

namespace ky {

class ICaseEventShell;
class TEvent;
class TFormEvent;
class TPowerSystem;

// The strip chart a window name opens; nothing for other names.
std::optional<TStripChartKind> StripChartKindOfWindow(std::string_view windowName);
// Whether the window name charts one area ("ACE", "AREAINFO", "ARHCOST", "AVGMWHCOST",
// "LOADGEN", "LOSS").
bool WindowNeedsArea(std::string_view windowName);

// The window text as windows are found by: trimmed and upper-cased.
std::u16string UpperWindowText(std::u16string_view text);

// The lookup name of an event window: window name, "_", the case's file name without
// folder and extension, "_", the trimmed window text.
std::string EventWindowName(std::string_view windowName, std::string_view caseFileName, std::u16string_view text);

// Whether a oneline window event may open the file: an existing regular file of a oneline
// format (".kyd", ".axd").
bool IsOpenableOnelineFile(const std::string& fileName);

// The WINDOW kind of the executor. Unknown window names and area windows for a number that
// names no area are refused (false).
bool ExecuteWindowEvent(TEvent& event, TPowerSystem& ps, ICaseEventShell& shell, bool& finished);

// The event a chart command of the main window hands over: the window name ("ACE",
// "LOADGEN", "LOSS"), the present area's number, action OPEN, placement 50, 50, 25, 25 kept.
// The caller owns it.
TFormEvent* NewChartCommandEvent(std::string_view windowName, int areaNumber);

}  // namespace ky
