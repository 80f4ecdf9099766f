/*
 * Builds one log line by alternating numbered text pieces with the caller's values, then hands the
 * whole line to the log.
 */
#include "ui/PiecedLog.h"

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"

namespace ky {

void AddPiecedLogWarning(IKyLogSink* log, std::string_view section, std::string_view key,
                         const std::vector<std::string>& values, bool closingPiece) {
  if (!log) return;
  WideString text;
  const std::string base(key);
  // One round more than there are values: two values use pieces 1, 2 and 3, or 1 and 2 without the
  // closing piece.
  for (std::size_t i = 0; i <= values.size(); ++i) {
    if (i == values.size() && !closingPiece) break;
    text += GetLogText(section, base + ":" + std::to_string(i + 1));
    if (i < values.size()) text += UTF8ToWide(values[i]);
  }
  log->AddLine(text, false);
}

}  // namespace ky
