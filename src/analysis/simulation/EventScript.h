// The event script: one timed event a line, read into the case's chain in time order (equal
// times keep the order of the lines). A line holds the time, the kind keyword, the fields
// that name the element, the action keyword and the values; see docs/AUX_FORMAT.md. Lines
// that cannot be read are left out, each reported with the file, the line and the field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/simulation/SimulationEvents.h"

namespace ky {

class TEvent;
class TPowerSystem;

struct TEventScriptRead {
  int Events = 0;        // events linked into the chain
  int EventsDueNow = 0;  // of which due at the time given (time <= now)
  // One text per line left out: "file, line 3, field 4 (action): ...".
  std::vector<std::string> Errors;
};

// Bounds of a script: longer lines and further events are refused.
inline constexpr std::size_t KyEventScriptMaxLineLength = 4096;
inline constexpr int KyEventScriptMaxEvents = 100000;

// Reads the script's events into Chain. FileName names the script in the errors. Lines
// empty or starting with "//" or "#" are skipped. Now decides which events count as due.
TEventScriptRead ReadEventScript(std::string_view text, std::string_view fileName, TPowerSystem& ownerCase,
                                 TEvent*& chain, long double now = 0);

// Reads the script file (at most KyEventScriptMaxFileSize bytes); a file that cannot be read
// gives no events and one error naming it.
inline constexpr std::uintmax_t KyEventScriptMaxFileSize = 64u << 20;
TEventScriptRead ReadEventScriptFile(const std::string& fileName, TPowerSystem& ownerCase, TEvent*& chain,
                                     long double now = 0);

// The errors as log lines (at most 20 of them and a count of the rest) and, for a script
// that had lines but gave no event, the line that it holds no valid event.
void LogEventScriptRead(const TEventScriptRead& read, std::string_view fileName);

// Reads a case's initial script into its chain and runs the events due at time 0 through the
// case-event executor (no window takes part); later events stay for the simulation.
TDueEventRun RunInitialEventScript(TPowerSystem& ownerCase, const std::string& text);
// Makes the native case reader run a case's initial script with RunInitialEventScript.
void RegisterSimulationInitialScript();

}  // namespace ky
