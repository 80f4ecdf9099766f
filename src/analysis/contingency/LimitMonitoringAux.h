// The limit monitoring settings of a case as an auxiliary file: the limit monitoring options,
// the limit groups with their cost curves, the areas' and zones' report-limit settings, and
// what is monitored of every bus, branch and interface (the Monitor flag with the limit group,
// and the buses' voltage limit settings). The rows are keyed as the program's key-identifier
// choice says (numbers, names or labels).
#pragma once

#include <ostream>
#include <string>

namespace ky {

class TPowerSystem;

// Writes the settings; with Header a comment block titled "THE FOLLOWING ARE THE LIMIT
// MONITORING SETTINGS." comes first. False with the reason.
bool WriteLimitMonitoringSettingsToAux(TPowerSystem& ps, std::ostream& out, bool header, std::string& errorText);

// The settings into the file (written whole or not at all), keyed by KeyIdentifier (0
// numbers, 1 names, 2 labels) for the time of the write; the program's choice comes back
// afterwards. False with the reason.
bool WriteLimitMonitoringSettingsFile(TPowerSystem& ps, const std::string& fileName, int keyIdentifier,
                                      std::string& errorText);

}  // namespace ky
