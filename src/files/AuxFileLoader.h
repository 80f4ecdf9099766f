// The outer forms of loading auxiliary files and running script texts: what dialogs,
// commands, scripts and the automation interface call. Each reads through the reader of
// CustomAuxFileData.h (DATA sections into the model, SCRIPT sections through the statement
// runner) and reports as its callers expect: a message box, the message log or an error
// text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "objects/KyGenericDataModel.h"

namespace ky {

class IKyLogSink;
struct TAuxLoadResult;

// Why the file cannot be read: it does not exist, or the name is a folder's (the messages
// of section "FileIO" around the file name).
std::string MissingFileText(const std::string& fileName);

// Start-up of the auxiliary file services (an explicit call, once, before the first load):
// the statement runner is plugged into the reader so that loading a file runs its SCRIPT
// sections, the case is registered with the data model holder and the SUBDATA readers of
// the case's elements are registered. Later calls do nothing.
void RegisterAuxFileServices();

// Loads the file into the model. A relative name is taken from the script folder
// (objects/ScriptRunner.h); while the file is read its own folder is the script folder, so
// that the files its scripts name are found beside it. The process's current folder is
// never changed. A missing file is reported (KYS_Msg_ThefileyouspecifieddoesnotexistTryagain);
// a file the reader refuses is reported with the reader's error
// (KYS_Msg_Thefollowingerroroccurredwhiletryingtoreadcustomau); both as an information box
// copied to the automation messages and, with a log, as a log line. Classes: only DATA
// sections of these types (null: all). CreateMode: the creation option of sections that name
// none. With Refresh every display is refreshed after a load. False when nothing or not all
// was read.
bool LoadAuxFileWithMessages(const std::string& fileName, TKyGenericDataModel*& model,
                             IKyLogSink* log, const TKyClassList* classes,
                             std::uint8_t createMode, bool refresh);
// LoadAuxFileWithMessages for every type, creating records without asking; a file that does
// not exist is skipped silently.
void LoadCustomAuxFile(TKyGenericDataModel*& model, IKyLogSink* log, const std::string& fileName,
                       bool refresh);

// Parses the text into statements and runs them on the model. A syntax error gives false;
// with a log the error text is KYS_Log_Errorinscriptstatementsdefinition and the parser's
// message (also logged), without one it stays empty.
bool RunScriptText(TKyGenericDataModel*& model, IKyLogSink* log, std::string_view scriptText,
                   std::string& errorText);

// Record kinds of LoadAuxFile: 0 an auxiliary file; the others name the records of an older
// text data file.
inline constexpr std::uint8_t KyAuxFileKindAux = 0;

// Loads an auxiliary file (DATA and SCRIPT sections) into the model and logs how many
// records were read. An older text data file (Kind other than 0) goes to the installed
// older text reader (OlderTextReaderHook.h); without one it is refused. False with an error text when
// the file is missing or cannot be read. Result, when given, counts the records.
bool LoadAuxFile(const std::string& fileName, TKyGenericDataModel*& model, std::uint8_t kind,
                 IKyLogSink* log, std::string& errorText, TAuxLoadResult* loadResult = nullptr);

// Runs one section of the file by its name (empty: the whole file) among the kinds asked
// (1 SCRIPT, 2 DATA, 3 both), restricted to the listed DATA types (null: all); missing
// records are created without asking when CreateMissing is set, else never. The log gets
// "Starting load of auxiliary file: " and the file name between dashed lines. A named
// section the file lacks is an error. A failure's reason is returned, not logged: the caller
// reports it (a script statement's failure is logged once, by the statement runner).
bool LoadAuxFileSection(const std::string& fileName, TKyGenericDataModel*& model,
                        std::string& errorText, std::string_view sectionName,
                        std::uint8_t sectionKinds, IKyLogSink* log, const TKyClassList* classes,
                        bool createMissing);

}  // namespace ky
