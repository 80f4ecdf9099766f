// Display auxiliary files: records of display objects and display settings read into one
// diagram window's display model. Objects the file adds are put after the ones the window
// had, in the order of their stack levels.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace ky {

class TNWin;
class TNWinDataModel;
class IKyLogSink;

// Loads the file into the window. A missing file or one the reader refuses is reported (the
// objects read before an error stay); the process's folder never changes. CreateMode is the
// creation option of sections that name none. False when nothing or not all was read.
bool LoadDisplayAuxFile(const std::string& fileName, TNWin& window, std::uint8_t createMode,
                        IKyLogSink* log = nullptr);

// Writes the window's display file: a DATA section per drawn type and layer that has objects
// (only the selected objects when asked), every object with an auxiliary ID of its own, then
// the sections the window class adds. False, writing nothing, for a window without objects.
bool WriteDisplayAuxFile(TNWinDataModel& model, std::ostream& out, bool selectedOnly, std::string& errorText);
// The same into the file (written beside and renamed; no file for a window without objects).
bool WriteDisplayAuxFile(TNWinDataModel& model, const std::string& fileName, bool selectedOnly,
                         std::string& errorText);

// A display file of one record type of the window's display model: a DATA section of every
// record of the type of that object type name (written beside and renamed); display objects
// sharing an identifier are first given one of their own. False with the
// reason, writing nothing, when the model offers no such type or no record of it.
bool WriteDisplayAuxRecordsOfType(TNWinDataModel& model, std::string_view objectName, const std::string& fileName,
                                  std::string& errorText);

// The SUBDATA blocks of the display types (a polyline's vertices, the styles' colour maps),
// registered once; loading or writing a display file registers them too.
void RegisterDisplayAuxSubDataHandlers();

// The diagram window activated last (none when it closed).
TNWin* GetLastActiveDiagramWindow();
void SetLastActiveDiagramWindow(TNWin* window);

}  // namespace ky
