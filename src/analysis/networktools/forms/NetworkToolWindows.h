// The main window's commands of the network tools, and their installation into a menu.
#pragma once

#include <functional>

class QMenu;
class QWidget;

namespace ky {

class TKyRadialLineForm;
class TPowerSystem;
class TfrmNodeDistanceAlongPath;
class TfrmNodeDistanceFromBusToOthers;

// "Find Circulating MW or Mvar Flows...": the flow-cycle window, modal.
void ShowFlowCycleDialog(QWidget* mainWindow, TPowerSystem& ps);
// "Branches that Create Islands...", "Determine Path Distances to Buses..." and "Determine
// Shortest Path Between...": windows that free themselves when closed.
TKyRadialLineForm* OpenRadialLineWindow(QWidget* mainWindow, TPowerSystem& ps);
TfrmNodeDistanceFromBusToOthers* OpenPathDistanceWindow(QWidget* mainWindow, TPowerSystem& ps);
TfrmNodeDistanceAlongPath* OpenShortestPathWindow(QWidget* mainWindow, TPowerSystem& ps);
// "Refine Model": the refinement dialog, modal; when it was closed after a change, asks
// whether to save the modified case and calls Save on Yes. True when the case changed.
bool RunRefineModelCommand(QWidget* mainWindow, TPowerSystem& ps, const std::function<void()>& save);
// "Reset to Flat Start": the options, then the flat start with the choices; false when
// cancelled.
bool RunFlatStartCommand(QWidget* mainWindow, TPowerSystem& ps);

// Adds the six commands to the menu; each runs on the case CurrentCase answers (nothing
// without one). Save writes the case where the main window keeps it.
void InstallNetworkToolCommands(QWidget* mainWindow, QMenu& menu, std::function<TPowerSystem*()> currentCase,
                                std::function<void()> save);

}  // namespace ky
