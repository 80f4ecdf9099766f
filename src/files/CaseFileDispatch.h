// The open and save dispatchers: every command, script and automation call that opens or
// saves a whole case names the file's format by its file-type code (objects/FileTypeTable.h)
// and comes here. The native binary case (every version, both forms) and the auxiliary file
// are served here; the readers and writers of other formats register themselves by their
// codes when they are built.
//
// Opening reads into a fresh case and installs it in its slot only when the read
// succeeded: a failed open leaves the present case as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/NativeCaseFile.h"

namespace ky {

class IKyLogSink;
class TKyGenericDataModel;
class TKyObjectClass;
class TKyStream;
class TPowerSystem;

// ---- Native file types ----

// The file version that a native file type is written in (0 and the other current types:
// the present version); 0 for a type that is not a native case. Type 43 has no version of
// its own (it asks for one, see ChooseBinaryVersion).
int BinaryCaseVersionOfFileType(int fileType);
// The form of a native file type; none for other types.
std::optional<TNativeCaseForm> NativeCaseFormOfFileType(int fileType);
bool IsNativeCaseFileType(int fileType);
bool IsAuxCaseFileType(int fileType);

// The older standard versions a case can be saved in, newest first (codes 44 down to 10).
std::vector<std::uint8_t> BinaryVersionChoices();
// The front end's question for type 43: the chosen code of BinaryVersionChoices, or none.
using TBinaryVersionChooser = std::function<std::optional<std::uint8_t>()>;
// Installs the question (an empty function removes it) and answers the one it replaces.
TBinaryVersionChooser SetBinaryVersionChooser(TBinaryVersionChooser chooser);
// Type 43: the file type becomes the chosen version's code; without a choice (or without a
// front end) it stays 43, which is written in the present version.
void ChooseBinaryVersion(std::uint8_t& fileType);

// ---- Readers and writers of other formats ----

// Reads the file (or the stream, when given) into the fresh case; false with the reason.
using TCaseFileReader = std::function<bool(const std::string& fileName, TKyStream* stream,
                                           std::uint8_t fileType, TPowerSystem& ownerCase,
                                           IKyLogSink* log, int& warnings, std::string& errorText)>;
// Writes the case (or, for subset mode 1 or 2, its external system without or with its ties)
// to the file; false with the reason.
using TCaseFileWriter =
    std::function<bool(const std::string& fileName, std::uint8_t fileType, int subsetMode,
                       TPowerSystem& ownerCase, IKyLogSink* log, std::string& errorText)>;
// Registers the reader (writer) of the file types; a later registration of a type replaces
// the earlier one. The native and auxiliary types are the dispatcher's own.
void RegisterCaseFileReader(const std::vector<std::uint8_t>& fileTypes, TCaseFileReader reader);
void RegisterCaseFileWriter(const std::vector<std::uint8_t>& fileTypes, TCaseFileWriter writer);
// The file types OpenCaseDispatch reads (SaveCaseFile writes): the native and auxiliary types
// and those of the registered readers (writers), ascending.
std::vector<std::uint8_t> ReadableCaseFileTypes();
std::vector<std::uint8_t> WritableCaseFileTypes();
// The types a whole-case auxiliary file holds, in the order it writes them: the case's own
// element and group types and its record types (models, transactions, contingencies, plots).
std::vector<const TKyObjectClass*> CaseAuxClasses(TPowerSystem& ownerCase);

// ---- Opening ----

struct TCaseOpenRequest {
  // The new case's model name.
  std::string Name = "Simulation";
  std::string FileName;
  // Read from this stream instead of the file (an open from memory); null: the file.
  TKyStream* Stream = nullptr;
  std::uint8_t FileType = 0;
  // The open replaces the case worked on: the tools' case-specific options go back to their
  // factory values, and the program's lists that belong to a case to those of a new case
  // (SetCaseBoundListsReset), before the case's own settings and lists are taken.
  bool ResetOptions = false;
  // The slot of the data model list that the case goes into.
  int Slot = 0;
  // Log lines go here; null: the installed log.
  IKyLogSink* Log = nullptr;
};

struct TCaseOpenResult {
  // One of the read result codes (NativeCaseFile.h); KyCaseReadOK on success.
  int Code = KyCaseReadOK;
  std::string ErrorText;
  // Records left out or refused (the load is logged as incomplete).
  int Warnings = 0;
  // The case installed; null when the open failed.
  TPowerSystem* Case = nullptr;
};

// A case read with records left out (Warnings) is installed, but the open that asked for it
// in a script, from the automation interface or on the command line failed: the text that
// says so, with the count (the log names each record).
std::string IncompleteCaseText(const std::string& fileName, int warnings);

// The action that puts the program's lists that belong to a case (custom colours, custom
// field descriptions, supplemental classifications, grid layouts, filters, ...) back to those
// of a new case: the front end installs the one its New Case uses (an empty function removes
// it). An open with ResetOptions runs it once the file is known to be good: a native case or
// another format once read (its lists are taken afterwards), an auxiliary file once its sections
// were found whole and before they are applied (it sets the lists as it is read).
void SetCaseBoundListsReset(std::function<void()> reset);
// Runs the installed reset (nothing without one): a new case made outside the front end's New
// Case starts from the same lists.
void ResetCaseBoundLists();
// The action that takes the program's lists that belong to a case as they stand and answers
// the action that puts them back: an auxiliary file whose sections were found whole resets the
// lists before it sets them, so an open that then fails puts back those of the case kept. The
// front end installs the one that matches its reset (an empty function removes it).
void SetCaseBoundListsSnapshot(std::function<std::function<void()>()> take);

// Opens the file (or stream) of the type into a new case named Request.Name and installs
// it in the slot of the data model list, replacing the case there. On failure nothing is
// installed and the present case stays; the result carries the code and the reason.
bool OpenCaseDispatch(const TCaseOpenRequest& request, TCaseOpenResult& result);

// Reads the file of the type into the present case, adding its records (or replacing those
// with the same keys, as the reader decides): auxiliary files through the auxiliary loader,
// other formats through their registered readers (which change the case only when the whole
// file was read). A native case file is read whole first and its records then added as an
// auxiliary file adds them; its settings are not taken. False with the reason.
bool AppendCaseDispatch(const std::string& fileName, std::uint8_t fileType, TPowerSystem& ownerCase,
                        IKyLogSink* log, int& warnings, std::string& errorText);

// The text the user is shown for a failed open, by its result code.
std::u16string CaseReadResultText(int code);

// ---- Saving ----

// Writes the case to the file in the format of the type, which the dispatcher may adjust
// (43: the chosen version). Subset mode 1 writes the external system, 2 with its ties
// (formats that offer it). Errors are reported here (log, and a message box unless in
// automation mode) and, when asked, handed back. A file is replaced only by a complete new
// one.
bool SaveCaseFile(std::uint8_t& fileType, const std::string& fileName, TPowerSystem& ownerCase,
                  std::string* errorText = nullptr, IKyLogSink* log = nullptr, int subsetMode = 0);
// The same with the arguments in the order of the equivalencing and case-tools callers.
bool SaveCaseByType(const std::string& fileName, std::uint8_t fileType, int subsetMode,
                    TPowerSystem& ownerCase);

// ---- The open cases ----

// The case of slot 0 (the full case); null when none is open.
TPowerSystem* GetPowerSystem();
// The model of slot 1 (the consolidated case); null when there is none.
TKyGenericDataModel* GetSecondDataModel();
// The case of the current data model (the consolidated one while it is active); when no model
// is current and `fallBack` is set, the full case. Null when that is no case.
TPowerSystem* GetCurrentPowerSystem(bool fallBack);

}  // namespace ky
