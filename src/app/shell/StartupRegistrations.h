// The registrations the program's start-up makes for its displays: the layout of every grid
// type (with the primary layouts of the display-object classes), and the nodes of the case
// and diagram explorers with the listing window each opens and, for some, a record counter.
// Each runs its work once; later calls change nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace ky {

class TGUINodeObject;
class TKyGenericDataModel;

inline constexpr int KyStartupGridLayoutCount = 440;
// The grid id of the zone monitoring layout ("MonitorZone"); the area one is 409.
inline constexpr int KyGridMonitorArea = 409;
inline constexpr int KyGridMonitorZone = 410;

// The layouts that the grid modules have not made yet, in the table's order, then the
// primary layouts of the display-object classes the program knows.
void RegisterStartupGridLayouts();
int StartupGridLayoutIdCount();

// Makes the listing window of a node (by the window's class name); answers the window or
// null. Installed by the front end; without it the nodes open nothing.
using TKyExplorerWindowMaker = std::function<void*(std::string_view windowClass, void* owner,
                                                   TKyGenericDataModel* model, void* window, TGUINodeObject* node)>;
void SetExplorerWindowMaker(TKyExplorerWindowMaker maker);

// The 147 case nodes and the 96 display-object nodes (after RegisterExplorerFolders; the
// folders it made are not made again).
void RegisterStartupExplorerNodes();
inline constexpr int KyStartupCaseNodeCount = 147;
inline constexpr int KyStartupDisplayNodeCount = 96;

// The listing window class of a registered node id; empty for a folder or an unknown id.
std::string_view ExplorerNodeWindowClass(std::uint8_t nodeID);

}  // namespace ky
