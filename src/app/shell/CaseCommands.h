// Case commands of the main window that need no window of their own: Truncate Bus Names
// (the width asked through the message sink), Load Auxiliary (a new empty case first when
// none is open), Append Case, the contingency reference commands and Create new Areas from
// Islands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ky {

class IKyLogSink;
class TKyGenericDataModel;
class TPowerSystem;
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

// Robust Solution Process on the model (the case, or with Consolidated its bus/branch
// model): the outcome is logged with the model's name. Answers the solution's result code (20: the case has
// errors and was not solved); -1 without a model.
int RobustSolutionCommand(TPowerSystem* model, bool consolidated);

// Set As Reference: after the user's Yes (without a user: yes) the case's present state
// becomes its contingency reference state. True when it was set.
bool SetAsReferenceCommand(TKyCaseSession& session);
// Restore Reference: the contingency reference state is put back and solved; a failure is
// told to the user. True when restored.
bool RestoreReferenceCommand(TKyCaseSession& session);
// Clear All Transient Stability Data: when the case holds transient-stability records, after
// the user's Yes (without a user: no) every record goes. True when they went.
bool ClearAllTransientStabilityDataCommand(TKyCaseSession& session);
// Create new Areas from Islands, after the single solution the caller has run: the part of
// an area that lies in another island than the area's slack gets an area of its own
// (logged). False without a case or when none was made.
bool CreateAreasFromIslandsCommand(TKyCaseSession& session);

// The equivalencing window's save of the external system (alone, or with its ties): a case
// without a bus marked External says so and asks nothing; otherwise the dialog asks the file
// name (proposed "Temp") and its type, and the external system is written there. A failed
// write is told to the user.
enum class TKyExternalSaveResult { Empty, Cancelled, Saved, Failed };
using TKySaveFileDialog = std::function<bool(std::string& fileName, std::uint8_t& fileType)>;
TKyExternalSaveResult SaveExternalSystemCommand(TPowerSystem& ps, bool withTies, const TKySaveFileDialog& dialog);

// Export Case Object Fields: the description of the model's object types and their fields
// (see objects/ObjectFieldDescriptions.h). To a text file: a file that exists is replaced only
// after the user's Yes (without a user: yes); once written the user is offered to open it
// (without a user: no), which OpenFile does. A failed write is told to the user and offers
// nothing. True when the file was written.
bool ExportObjectFieldsToTextFile(const TKyGenericDataModel& model, const std::string& fileName,
                                  const std::function<void(const std::string&)>& openFile);
// The same as the sheet "ObjectFields" of a spreadsheet (the session's spreadsheet send: its
// target chosen, the workbook written and opened). A failure is told to the user; false then
// or when the user cancelled.
bool SendObjectFieldsToSpreadsheet(const TKyGenericDataModel& model);

}  // namespace ky
