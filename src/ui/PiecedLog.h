// Log lines whose text comes in pieces around values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ky {

class IKyLogSink;

// Adds to Log (nothing without one) the section's log text of Key in pieces: the texts of
// "<Key>:1", "<Key>:2", ... with the values (UTF-8) between them, and after the last value
// one more piece unless ClosingPiece is false.
void AddPiecedLogWarning(IKyLogSink* log, std::string_view section, std::string_view key,
                         const std::vector<std::string>& values, bool closingPiece = true);

}  // namespace ky
