// What the main window opens for the case tools and lists when a command or another window
// asks: the equipment mover, the split bus dialog, the save of the external system, the
// power flow list, the topological differences from the base case and the area charts.
#pragma once

namespace ky {

class TBus;
class TfrmEquipmentTransfer;
class TKyForm;
class TKyObject;
class TKyMainWindow;

// The equipment mover from the bus (none: chosen in the window; a given bus stays fixed) to
// the destination (none: chosen), as a tool window of the main window. Nothing without a case.
void ShowEquipmentMover(TKyMainWindow& window, TBus* origin, TBus* destination);
// After each move of the mover, the stubs at the destination bus's symbols on the case
// diagram it was opened from are laid out anew (while that diagram is open).
void LayOutStubsAfterMoves(TfrmEquipmentTransfer& form, TKyForm* oneline);
// The modal split bus dialog for the bus (none: typed in it); on OK the equipment mover
// opens from the bus to the new one.
void ShowSplitBusDialog(TKyMainWindow& window, TBus* bus);
// A oneline's auto tap request: the modal tap dialog on the line at the position (percent
// from its from bus); nothing when the element is no line.
void AutoTapLineRequest(TKyMainWindow& window, TKyObject* element, int percent);
// The equivalencing window's request: the external system (with its ties when asked) into a
// file the user names.
void SaveExternalSystemRequest(TKyMainWindow& window, bool withTies);

// Grids' auxiliary loads: each request is loaded once the grid's command has returned (a
// model that is no longer open loads nothing), then the grid is told if it is still there and
// every display is refreshed.
void InstallPostedGridAuxLoads(TKyMainWindow& window);

// Binds "Split Bus...", "Power Flow List...", "Present Topological Differences From Base
// Case...", "YBus", the sensitivity windows, Tap Transmission Line, Set Selected Field for
// Network Cut, the area chart commands and the fault display buttons.
void InstallCaseToolRequestCommands(TKyMainWindow& window);

}  // namespace ky
