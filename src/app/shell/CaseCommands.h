// Case commands of the main window that need no window of their own: Truncate Bus Names
// (the width asked through the message sink), Load Auxiliary (a new empty case first when
// none is open) and Append Case.
#pragma once

#include <string>

namespace ky {

class IKyLogSink;
class TKyCaseSession;

// Asks the width (8 offered); a text that is no whole number, or a width no bus name
// passes, is told to the user and changes nothing. True when names were shortened.
bool TruncateBusNamesCommand(TKyCaseSession& session);

// Loads the auxiliary file into the session's case with the log; without a case a new empty
// one is made first. False when the file could not be read (already reported).
bool LoadAuxiliaryCommand(TKyCaseSession& session, const std::string& fileName, IKyLogSink* log);

// Append Case: reads the file of the type into the open case (the outcome logged); false
// without a case or when the file was not read whole.
bool AppendCaseCommand(TKyCaseSession& session, const std::string& fileName, int fileType, IKyLogSink* log);

}  // namespace ky
