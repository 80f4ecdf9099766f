// The companion files of a training simulation, kept in the simulation file's own folder
// under its name: the ".inu" file through which another program hands events to the running
// simulation (read and erased at every step), and the ".out" recording file to which the
// recording events append their lines.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace ky {

class TEvent;
class TPowerSystem;
struct TRecordingContext;
struct TRecordingResult;

// The simulation file's name with the extension (".inu", ".out").
std::filesystem::path SimulationCompanionFile(const std::filesystem::path& simulationFile,
                                              std::string_view extension);

// Reads the pending ".inu" file with ReadScript and erases it. Only a plain file inside the
// simulation's folder is taken: a link, or a file that resolves elsewhere, is refused with a
// log line and left alone. False when there was nothing to read or it was refused.
bool ReadStepEventFile(const std::filesystem::path& simulationFile,
                       const std::function<void(const std::string& text)>& readScript);

// Appends the due recording events to the ".out" file (created when missing; written whole
// or not at all). Nothing is written before the first event is due.
TRecordingResult AppendRecordingEvents(const std::filesystem::path& simulationFile, TEvent*& chain,
                                       bool eventsEnabled, long double now, TPowerSystem& ownerCase,
                                       const TRecordingContext& context);

// Erases the ".out" file; true when none is left.
bool EraseRecordingFile(const std::filesystem::path& simulationFile);

}  // namespace ky
