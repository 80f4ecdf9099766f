// The two steps of reading an IEEE Common Format file (parse, then build the case) and the
// message texts both use. Internal to the formats library.
#pragma once

#include <string>
#include <string_view>

#include "formats/ieee/IEEECaseRecords.h"
#include "formats/ieee/IEEECommonFormat.h"

namespace ky {
class TFileStringList;
}

namespace ky::ieee {

// Reads every line of the file into Parsed; false with the reason (file and line). Logs
// the progress lines when asked. Nothing outside Parsed changes.
bool ParseCase(TFileStringList& lines, bool freeFormat, bool logProgress, IKyLogSink* log,
               TParsedCase& parsed, std::string& lastLine, std::string& errorText);

// Puts the parsed file into the case (see IEEECommonFormat.h for the modes). The checks
// that can refuse the file run before the case is touched: false with the reason, the case
// then unchanged.
bool BuildCase(const TParsedCase& parsed, TPowerSystem& ownerCase,
               const TIEEEReadOptions& options, TIEEEReadResult& result);

// ---- Texts (caption section "FileIO") ----

inline constexpr std::string_view kFileIO = "FileIO";

// The log text of the key, as UTF-8.
std::string LogText(std::string_view key);
// The pieces ":1", ":2" ... of the key joined around the values (one value fewer than
// there are pieces).
std::string LogPieces(std::string_view key, std::initializer_list<std::string> values);
// "<file>, line <n>: " in front of a message.
std::string AtLine(const std::string& fileName, int line);

// Writes the line to the log (null: the installed log).
void LogLine(IKyLogSink* log, const std::string& text);

}  // namespace ky::ieee
