// Timed events of the training simulation: the run of the events that are due, the
// one-line text of an event (for the message log, the recording file and the recording of
// user actions) and the recording events, which at their time measure a quantity of an
// element, or write the whole case, into the simulation's companion output file.
//
// The events themselves are the records of network/events; what an executable event does
// is the business of the executor the caller hands in (the main window's event handler),
// so this module never depends on the user interface.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "network/events/EventKeywords.h"

namespace ky {

class TEvent;
class TPowerSystem;

// The code of a kind or action keyword, resolved at compile time (0 when absent).
constexpr std::uint8_t EventKindCode(std::string_view keyword) {
  for (std::size_t k = 1; k < KyEventObjectKeywords.size(); ++k)
    if (KyEventObjectKeywords[k] == keyword) return static_cast<std::uint8_t>(k);
  return 0;
}
constexpr std::uint8_t EventActionCode(std::string_view keyword) {
  for (std::size_t k = 1; k < KyEventActionKeywords.size(); ++k)
    if (!keyword.empty() && KyEventActionKeywords[k] == keyword) return static_cast<std::uint8_t>(k);
  return 0;
}
// The keyword of a kind or action code; "" outside the tables.
std::string_view EventKindKeyword(std::uint8_t kind);
std::string_view EventActionKeyword(std::uint8_t action);

// What the executor answers for one event.
struct TEventRunResult {
  bool Success = false;
  // The event is done: the walk unlinks and frees it. A kept event (an animated window
  // action that is not finished, for instance) stays in the chain for the next step.
  bool Remove = true;
};
// Carries out one event. A SIMULATION RESET may rebuild the chain (freeing its events):
// the walk then stops without touching the event again.
using TEventExecutor = std::function<TEventRunResult(TEvent& event)>;

struct TDueEventRun {
  int Executed = 0;
  int Removed = 0;
  bool StoppedByReset = false;
};

// Runs the events of the chain from its head while they are due (time <= now, compared in
// the events' own precision) or, with All, every one; equal times run in the order they
// were added. With All each event's text is logged. Nothing runs while events are disabled.
TDueEventRun RunDueEvents(TEvent*& chain, bool eventsEnabled, bool all, long double now,
                          const TEventExecutor& executor, const TPowerSystem* ownerCase);

// Hands one event that is in no chain (a dialog's, a grid's or a diagram symbol's user
// action) to the executor, asks for the displays to be refreshed when Refresh is given, and
// frees the event. Without an executor (no main window) the event is only freed. Answers
// the executor's success.
bool SendEventToMainForm(std::unique_ptr<TEvent> event, const TEventExecutor& executor,
                         const std::function<void()>& refresh);

// What the texts need beyond the event.
struct TEventTextOptions {
  // The time-speed-up option: below 5 the time shows one decimal of seconds.
  double TimeSpeedUp = 60;
  // The present detail level of the onelines (for SIMULATION ONELINEDETAIL).
  int OnelineDetail = 0;
};
TEventTextOptions CurrentEventTextOptions();

// The event's one-line text: with WithoutTime the kind keyword and the body, else the time
// prefix "  0  hh:mm:ss KIND body". Empty for kinds and actions without a text. Numbers are
// written with a '.' whatever the locale (the texts go to files).
std::string FormatEventText(const TEvent& event, bool success, const TPowerSystem* ownerCase,
                            bool withoutTime, const TEventTextOptions& options);
// The same, and a non-empty text also written as a line to Out; false when writing failed.
bool FormatEventText(const TEvent& event, bool success, const TPowerSystem* ownerCase,
                     bool withoutTime, const TEventTextOptions& options, std::string& text,
                     std::ostream* out);

// Where the whole-case recordings may write and how.
struct TRecordingContext {
  // The simulation's own folder: WRCASE file names must name a file inside it.
  std::filesystem::path SimulationFolder;
  bool DC = false;
  TEventTextOptions Text;
  // Writers of the case formats (the defaults: IEEE Common Format and PTI RAW revision 23).
  std::function<bool(const std::string& fileName, TPowerSystem& ownerCase, std::string& error)> WriteIEEE;
  std::function<bool(const std::string& fileName, TPowerSystem& ownerCase, std::string& error)> WritePTI;
};
TRecordingContext DefaultRecordingContext(const std::filesystem::path& simulationFolder);

struct TRecordingResult {
  int Written = 0;   // lines written to the recording file
  int Removed = 0;   // recording events done and freed
  int Refused = 0;   // WRCASE events whose file lies outside the simulation folder
};

// Handles the recording events that are due at Now (time <= now): each one measures its
// values, writes its text with the time prefix to Out and leaves the chain; a POUT event
// writes its heading and then the power flow list of its bus. Other events (WINDOW,
// WRSWITCHEDSHUNT ...) stay for the executor. A WRCASE file that cannot be written keeps
// its event.
TRecordingResult WriteRecordingEvents(std::ostream& out, TEvent*& chain, bool eventsEnabled,
                                      long double now, TPowerSystem& ownerCase,
                                      const TRecordingContext& context);

// The path of Name inside Folder: a relative name without ".." parts, or an absolute one
// that lies inside the folder. Empty (and a log line naming the file) otherwise.
std::filesystem::path ConfineToSimulationFolder(const std::filesystem::path& folder,
                                                std::string_view name, std::string_view what);

}  // namespace ky
