// The case diagram window's own parts of the symbol menus: the bus information items, the
// common tail of format and graphic commands, the branch symbol's menu and the commands
// behind them (the percent along a branch, the line status toggle, the element's memo).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "oneline/casesymbols/CaseFieldSupport.h"

namespace ky {

class TDCLineObject;
class TMSLineObject;
class TMultiLineGenericObject;
class TSubstation;
class TTRLine;

// The program modes the menus are built for.
inline constexpr int KyMenuModeEdit = 0;
inline constexpr int KyMenuModeRun = 1;
inline constexpr int KyMenuModeRealTime = 2;
// The caption key of a menu separator.
inline constexpr const char* KyMenuSeparatorKey = "-";

// Every selected background line reverses its vertices; every selected branch symbol its
// polyline, its two bus references and its end anchors.
void ReverseSelectedVertices(TNWin& window);

// "Convert to Bus" of a background line, rectangle or ellipse in Edit mode: the conversion
// of the window's selected shape that the insertion tools install (no item without it).
std::function<void(TNWin& window)>& KyConvertShapeToBusCommand();
// "Convert to Substation" of the same shapes and "Convert to AC Transmission Line" of a
// background line, installed alike.
std::function<void(TNWin& window)>& KyConvertShapeToSubstationCommand();
std::function<void(TNWin& window)>& KyConvertLineToACLineCommand();

// The menu mode of the window: Edit, else Real-Time while the program's submode is one of
// Real-Time, else Run.
int WindowMenuMode(const TNWin& window);

// Pops up a symbol's menu (CaseObjectUi().PopupObjectMenu) without the shapefile fields item
// when the symbol carries no shapefile record.
void PopupSymbolMenu(TNWin& window, const TScreenObject& symbol, std::vector<TKyCaseMenuItem> items, int px, int py);

// The automatic insertion of line flows (Kind 0), line pie charts (1) or circuit breakers (2)
// on the window's selection; then the main window refreshes its commands.
void AutoInsertOnSelection(TNWin& window, int kind);

// An item chosen from an object's menu runs after the click: only while the window is still
// open and the object still one of its objects.
bool MenuObjectStillShown(const TNWin* window, const TScreenObject* object);

// The percent along a branch symbol that its fault and line tap commands send: the fraction
// of the symbol's length rounded to a percent and held to 1..99; counted from the branch's
// from bus, so 100 minus it when the symbol starts at the branch's to bus.
int BranchCommandPercent(double fraction, bool startsAtBranchFromBus);
// The same for the window's last click on the symbol.
int BranchClickPercent(const TMultiLineGenericObject& symbol);

// Sends the branch's immediate open (closed branch) or close event (an open branch whose
// return time is not above 0) to the main window; false when nothing was sent.
bool SendBranchStatusEvent(TTRLine& branch, bool closed);

// The menu of an AC line, transformer or series capacitor symbol in the mode.
std::vector<TKyCaseMenuItem> BranchMenuItems(TMultiLineGenericObject& symbol, int mode);

// Installs the case window's items of the selection menu: after a separator, the automatic
// insertion of line flows, line pie charts and circuit breakers and the new interface (shown
// when AC line symbols are selected), the new injection group (generator or load symbols) and
// the merging of the selected buses (bus symbols); the window's add-fields item shows only
// when a case element's symbol is selected. Windows of no case get nothing. Also installs the
// background shapes' menu (BackgroundShapeMenuItems) for case diagrams.
void RegisterCaseSelectionMenu();

// The menu of a background line (its dialog, splitting it), rectangle or ellipse (its dialog),
// then the common tail of its kind without element; empty for other objects. Outside Edit
// mode only lines and ellipses have one, the common tail alone (their shapefile record). The
// case symbols' registration installs it as the right press menu of case diagrams.
std::vector<TKyCaseMenuItem> BackgroundShapeMenuItems(TNWin& window, TScreenObject& shape);

// The menu of a multi-section line symbol: its information dialog; for a linked line with
// intermediate buses the bus views of every bus along it (from bus first) and the dialog of
// each section (the Run-mode information, else the edit options); the long line voltage
// profile; the common tail.
std::vector<TKyCaseMenuItem> MSLineMenuItems(TMSLineObject& symbol, int mode);
// The menu of a DC line symbol: its information dialog, then the common tail.
std::vector<TKyCaseMenuItem> DCLineMenuItems(TDCLineObject& symbol, int mode);

// The substation's bus view submenu: one item per bus (its description) for at most 5
// buses; with more, the first 5 and "More", which lets the user choose among all of them
// (sorted by description). Each sends the bus view of the bus's number.
TKyCaseMenuItem SubstationBusViewMenu(TNWin& window, TSubstation& substation);

// The element's memo in the front end's memo dialog, captioned with its description and
// " Memo"; the memo is stored back only when the dialog changed it. False when the element
// has no memo record or the dialog was cancelled.
bool EditElementMemo(TKyObject& element);

}  // namespace ky
