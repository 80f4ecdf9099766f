// Lines for the case's message log. Core code logs through the routines below; the message
// log installs an IKyLogSink when it exists. Without an installed log every routine does
// nothing.
#pragma once

#include <cstdint>

#include "foundation/StringClass.h"

namespace ky {

// Implemented by the case's message log. Colours are 32-bit colour values, red in the low
// byte, then green, then blue; negative values name system colours, and a background of -1
// is the log's own background.
class IKyLogSink {
 public:
  virtual ~IKyLogSink() = default;

  // Adds a line in the log's default font colour. With `update` the log shows it at once.
  virtual void AddLine(const WideString& text, bool update) = 0;
  // Adds a line in the given font and background colours.
  virtual void AddLineEx(const WideString& text, std::int32_t fontColor,
                         std::int32_t backgroundColor, bool update) = 0;
  // Lines added from now on are nested one level deeper (shallower): the log frames a group.
  virtual void RaiseNestingLevel() = 0;
  virtual void LowerNestingLevel() = 0;
  // Appends the text to the newest line; nothing when the log is empty.
  virtual void AppendToLastLine(const WideString& text, bool update) = 0;
  // Shows every line added so far (after a series of lines added without update).
  virtual void Refresh() {}
};

// Installs the log (not owned; null removes it) and answers the one installed before.
// Install it before other threads log and remove it only after they stop.
IKyLogSink* SetKyLogSink(IKyLogSink* sink);
// The installed log, or the calling thread's own log while one is set.
IKyLogSink* GetKyLogSink();
// Lines logged on the calling thread go to Sink (not owned; null: the installed log again)
// instead of the installed log; answers the thread's one before. Worker threads hand their
// lines to the thread that owns the log this way.
IKyLogSink* SetThreadLogSink(IKyLogSink* sink);

// The longest text the message log keeps as one line: a longer one is cut into lines at a
// blank. A line meant to be read whole (the end line of a long run) keeps within it.
inline constexpr int KyLogLineLength = 254;

void AddMessageToLog(const WideString& text, bool updateDisplay);
void AddColoredMessageToLog(const WideString& text, std::int32_t color, bool updateDisplay);
void AddMessageToLogEx(const WideString& text, std::int32_t fontColor,
                       std::int32_t backgroundColor, bool updateDisplay);
void RaiseLogNestingLevel();
void LowerLogNestingLevel();
void AppendToLastLogLine(const WideString& text, bool updateDisplay);
// Refreshes the log's display; nothing without a log.
void RefreshLogDisplay();

}  // namespace ky
