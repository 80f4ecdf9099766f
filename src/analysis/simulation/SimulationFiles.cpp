// The companion files of a training simulation (see SimulationFiles.h).
#include "analysis/simulation/SimulationFiles.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "analysis/simulation/SimulationEvents.h"
#include "foundation/FileStringList.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "network/events/TimedEvent.h"
#include "ui/LogSink.h"

namespace ky {

namespace fs = std::filesystem;

// Each companion path is the simulation file's path with its last extension swapped, so
// "case.a.dat" gives "case.a.inu". The ".inu" file carries events in and is erased as it is read;
// the ".out" file collects recorded lines until EraseRecordingFile takes it away. A refused event
// file or a failed append is reported in the log.
fs::path SimulationCompanionFile(const fs::path& simulationFile, std::string_view extension) {
  fs::path path = simulationFile;
  path.replace_extension(std::string(extension));
  return path;
}

bool ReadStepEventFile(const fs::path& simulationFile, const std::function<void(const std::string& text)>& readScript) {
  const fs::path path = SimulationCompanionFile(simulationFile, ".inu");
  std::error_code ec;
  // The link itself is examined, not its target, so a link fails the regular-file test below. A
  // missing file returns false without a log line.
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return false;
  // A bare file name has an empty parent path; "." gives the folder check a real folder.
  const fs::path folder = simulationFile.has_parent_path() ? simulationFile.parent_path() : fs::path(".");
  if (!fs::is_regular_file(status) ||
      ConfineToSimulationFolder(folder, path.filename().string(), "Simulation events").empty()) {
    AddMessageToLog(UTF8ToWide("Simulation events: \"" + path.string() +
                               "\" is not a plain file of the simulation folder and is not read"),
                    false);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Closed first because Windows may refuse to delete an open file. Erasing before the script runs
  // keeps the same events from being read twice, even if the callback throws.
  in.close();
  fs::remove(path, ec);
  if (readScript) readScript(std::string(WithoutByteOrderMark(text.str())));
  return true;
}

TRecordingResult AppendRecordingEvents(const fs::path& simulationFile, TEvent*& chain, bool eventsEnabled,
                                       long double now, TPowerSystem& ownerCase, const TRecordingContext& context) {
  // Only the head of the chain is tested, which relies on the chain running in time order.
  if (!eventsEnabled || !chain || chain->Time > now) return {};
  // The lines are gathered in memory so that the file gets a single append, and none when no event
  // produced text.
  std::ostringstream lines;
  const TRecordingResult result = WriteRecordingEvents(lines, chain, eventsEnabled, now, ownerCase, context);
  if (!lines.str().empty()) {
    std::string error;
    const fs::path path = SimulationCompanionFile(simulationFile, ".out");
    if (!AppendFileSafely(path.string(), lines.str(), error))
      AddMessageToLog(UTF8ToWide("Recording events: \"" + path.string() + "\" could not be written: " + error), false);
  }
  return result;
}

bool EraseRecordingFile(const fs::path& simulationFile) {
  std::error_code ec;
  const fs::path path = SimulationCompanionFile(simulationFile, ".out");
  fs::remove(path, ec);
  // The answer comes from the disk, so a file that was never there also counts as erased.
  return !fs::exists(path, ec);
}

}  // namespace ky
