// Display auxiliary files: records of display objects and display settings read into one
// diagram window's display model. Objects the file adds are put after the ones the window
// had, in the order of their stack levels.
#pragma once

#include <cstdint>
#include <string>

namespace ky {

class TNWin;
class IKyLogSink;

// Loads the file into the window. A missing file or one the reader refuses is reported (the
// objects read before an error stay); the process's folder never changes. CreateMode is the
// creation option of sections that name none. False when nothing or not all was read.
bool LoadDisplayAuxFile(const std::string& fileName, TNWin& window, std::uint8_t createMode,
                        IKyLogSink* log = nullptr);

// The SUBDATA blocks of the display types (a polyline's vertices), registered once; loading a
// display file registers them too.
void RegisterDisplayAuxSubDataHandlers();

// The diagram window activated last (none when it closed).
TNWin* GetLastActiveDiagramWindow();
void SetLastActiveDiagramWindow(TNWin* window);

}  // namespace ky
