// The foreign case formats as the open and save dispatchers (files/CaseFileDispatch.h) see
// them: each format's registration adds its file types there.
#pragma once

#include <string>
#include <string_view>

namespace ky {

class IKyLogSink;
class TKyStream;

// Registers the readers and writers of every foreign case format built so far (the IEEE
// Common Format and the program's own text case, types 9 and 11; the RAW files), once at
// start-up; later calls do nothing.
void RegisterForeignCaseFormats();

// The rest of the stream as text, for the readers that open a case from memory; false with
// the reason when it cannot be read.
bool ReadRestOfStream(TKyStream& stream, std::string& text, std::string& errorText);

// One line to the reader's log, else to the installed log.
void LogFormatLine(IKyLogSink* log, std::string_view text);

}  // namespace ky
