/*
 * Puts the reading of auxiliary files and the running of script texts behind a few entry points
 * that differ mainly in how a failure reaches the caller: a message box, a log line or a returned
 * text. The file loaders enter the file's folder through TFolderOfFile, check that the file exists
 * and hand it to LoadAuxDataFile, while RunScriptText goes from the parser straight to the
 * statement runner. RegisterAuxFileServices has to run before the first load, because it connects
 * that runner to the reader. The readers of older text data are process-wide state behind one
 * mutex, and LoadAuxFile picks one when a file of another kind does not begin like an auxiliary
 * file.
 */
#include "files/AuxFileLoader.h"

#include "foundation/FieldNumbers.h"

#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "case/PowerSystem.h"
#include "files/CustomAuxFileData.h"
#include "files/OlderTextReaderHook.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ScriptRunner.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "stability/records/StabilityRecords.h"

namespace ky {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHolderUnit = "KyDataModelHolder";
constexpr std::string_view kLoaderUnit = "AuxFileLoader";

std::string MsgText(std::string_view unit, std::string_view key) {
  return WideToUTF8(GetMsgText(unit, key));
}
std::string LogText(std::string_view unit, std::string_view key) {
  return WideToUTF8(GetLogText(unit, key));
}

void Log(IKyLogSink* log, const std::string& text) {
  if (log) log->AddLine(UTF8ToWide(text), true);
}

// An information box with OK, copied to the automation messages; with a log also a line.
void Report(IKyLogSink* log, const std::string& text) {
  KyMessageDlg(UTF8ToWide(text), KyDlgInformation, KyBtnOK, 0, KyResultOK, true);
  Log(log, text);
}

// Passes every line on to the log and keeps the text of the last one, so that a failure the
// reader or the statement runner logged already is not logged a second time.
class TLastLineLog final : public IKyLogSink {
 public:
  // The log may be null; the last line is still kept then, only nothing is passed on.
  explicit TLastLineLog(IKyLogSink* log) : log_(log) {}
  void AddLine(const WideString& text, bool update) override {
    last_ = text;
    if (log_) log_->AddLine(text, update);
  }
  void AddLineEx(const WideString& text, std::int32_t fontColor, std::int32_t backgroundColor, bool update) override {
    last_ = text;
    if (log_) log_->AddLineEx(text, fontColor, backgroundColor, update);
  }
  void RaiseNestingLevel() override {
    if (log_) log_->RaiseNestingLevel();
  }
  void LowerNestingLevel() override {
    if (log_) log_->LowerNestingLevel();
  }
  void AppendToLastLine(const WideString& text, bool update) override {
    // Extends the kept text as the log extends its line: "Reading" followed by an appended " done"
    // is compared later as "Reading done".
    last_ += text;
    if (log_) log_->AppendToLastLine(text, update);
  }
  void Refresh() override {
    if (log_) log_->Refresh();
  }
  bool LastWas(const std::string& text) const { return last_ == UTF8ToWide(text); }

 private:
  IKyLogSink* log_;
  WideString last_;
};

bool FileExists(const fs::path& path) {
  // The error_code form turns a file system error into "no such file" instead of an exception. A
  // folder's name gives false too, since only regular files count.
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Resolves the file's name against the script folder and makes the file's own folder the
// script folder for its lifetime, so that files named inside the auxiliary file are found
// beside it. The process's current folder is never changed.
class TFolderOfFile {
 public:
  explicit TFolderOfFile(const std::string& fileName)
      : name_(ResolveScriptFileName(fileName)), scope_(FolderOf(name_)) {}
  // The file's name as it is opened.
  const std::string& Name() const { return name_; }

 private:
  static std::string FolderOf(const std::string& name) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(name), ec);
    // Without an absolute path there is no folder to name, so the scope gets an empty one.
    return ec ? std::string() : absolute.parent_path().string();
  }
  // Must stay declared before scope_: members are built in the order of declaration, and scope_ is
  // built from the resolved name held here.
  std::string name_;
  TScriptFolderScope scope_;
};

// Whether the file has a section of that name (any case) among the kinds.
bool HasAuxSection(const std::string& fileName, std::string_view name, std::uint8_t kinds) {
  TAuxFileLineSource source;
  std::string errorText;
  if (!source.Open(fileName, errorText)) return false;
  std::string statement;
  // Read as Header statements, so a header whose brackets span several lines arrives here in one
  // piece.
  while (ReadContinuationLine(source, statement, TAuxStatementKind::Header)) {
    TAuxSectionHeader header;
    // A header that does not parse is passed over, not reported; its error text is dropped because
    // the caller words its own message. The kind is tested as a bit, so a SCRIPT section does not
    // answer for a DATA section of the same name.
    if (IsAuxSectionHeader(statement) && ParseAuxSectionHeader(statement, header, errorText) &&
        (kinds & header.Kind) != 0 && AsciiSameText(TrimBlankView(header.Name), name))
      return true;
  }
  return false;
}

bool RunSectionStatements(TKyGenericDataModel*& model, const TScriptStatementList& statements,
                          IKyLogSink* log, std::string& errorText) {
  return RunScriptStatements(model, statements, log, errorText);
}

}  // namespace

std::string MissingFileText(const std::string& fileName) {
  std::error_code ec;
  if (fs::is_directory(ResolveScriptFileName(fileName), ec))
    return MsgText("FileIO", "KYS_Msg_Thenameyouspecifiedisafolder:1") + fileName +
           MsgText("FileIO", "KYS_Msg_Thenameyouspecifiedisafolder:2");
  return MsgText("FileIO", "KYS_Msg_ThefileyouspecifieddoesnotexistTryagain:1") + fileName +
         MsgText("FileIO", "KYS_Msg_ThefileyouspecifieddoesnotexistTryagain:2");
}

void RegisterAuxFileServices() {
  static std::once_flag once;
  // Callers that arrive while the first one is still registering wait for it. Should the
  // registration throw, the flag stays unset and the next call tries again.
  std::call_once(once, [] {
    SetAuxScriptRunner(&RunSectionStatements);
    // The model record types of transient stability are object types of the case.
    RegisterStabilityRecords();
    // The case's object types are asked of a short-lived, unnamed TPowerSystem each time the list
    // is wanted, so no loaded case is needed to learn them.
    RegisterDataModelClass({"TPowerSystem", [](TKyClassList& list) {
                              const TPowerSystem probe("");
                              probe.GetObjectClasses(list);
                            }});
    RegisterNetworkAuxSubDataHandlers();
  });
}

bool LoadAuxFileWithMessages(const std::string& fileName, TKyGenericDataModel*& model,
                             IKyLogSink* log, const TKyClassList* classes,
                             std::uint8_t createMode, bool refresh) {
  const TFolderOfFile folder(fileName);
  if (!FileExists(folder.Name())) {
    Report(log, MissingFileText(fileName));
    return false;
  }
  TAuxLoadOptions options;
  options.Classes = classes;
  options.DefaultCreateMode = createMode;
  options.Refresh = refresh;
  bool ok = false;
  try {
    std::string errorText;
    ok = LoadAuxDataFile(folder.Name(), model, errorText, log, options);
    if (!ok) {
      // Shows the name as the caller gave it, not the resolved one that was opened.
      Report(log, MsgText(kHolderUnit, "KYS_Msg_Thefollowingerroroccurredwhiletryingtoreadcustomau:1") +
                      fileName + ":\n\n" + errorText + "\n\n" +
                      MsgText(kHolderUnit, "KYS_Msg_Thefollowingerroroccurredwhiletryingtoreadcustomau:2"));
    }
  } catch (...) {
    const std::string text =
        MsgText(kHolderUnit, "KYS_Msg_Anunknownerroroccuredwhileexecutingtheauxiliaryfil") + fileName;
    KyShowMessage(UTF8ToWide(text), true);
    Log(log, text);
    ok = false;
  }
  // Reached after a failed load as well, since the sections read before the failure may already
  // have changed the model. A missing file has returned earlier and refreshes nothing.
  if (refresh) SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  return ok;
}

void LoadCustomAuxFile(TKyGenericDataModel*& model, IKyLogSink* log, const std::string& fileName,
                       bool refresh) {
  // A custom file that is not there is passed over without a word, and nothing is refreshed.
  if (!FileExists(ResolveScriptFileName(fileName))) return;
  // The name goes on unresolved; no folder scope is open yet, so the callee resolves it against
  // the same script folder as the test above.
  LoadAuxFileWithMessages(fileName, model, log, nullptr, KyCreateWithoutAsking, refresh);
}

bool RunScriptText(TKyGenericDataModel*& model, IKyLogSink* log, std::string_view scriptText,
                   std::string& errorText) {
  TScriptStatementList statements;
  std::string parseError;
  // The whole text is parsed before anything runs, so a syntax error in the last statement leaves
  // the model untouched.
  const bool parsed = ParseScriptStatements(scriptText, statements, parseError);
  errorText.clear();
  if (parsed) {
    // The statements change the case as one batch; a statement may replace the model, and
    // the one the batch began on ends it when still held.
    TKyGenericDataModel* changed = model;
    if (changed) changed->BeginChanges();
    const bool ok = RunScriptStatements(model, statements, log, errorText);
    // Compares the pointers only and never looks into the old model: once a statement has put
    // another model in its place, the old one may be gone, and the new one was never told to begin
    // changes.
    if (changed && model == changed) changed->EndChanges();
    return ok;
  }
  if (log) {
    errorText = LogText(kHolderUnit, "KYS_Log_Errorinscriptstatementsdefinition") + PrintableMessageText(parseError);
    Log(log, errorText);
  }
  return false;
}

namespace {

// Function-local statics are built on first use, so a reader can be installed during static
// initialisation, whatever the order of the source files. The two functions below return
// references to shared state and must be called with this lock held.
std::mutex& OlderTextReaderLock() {
  static std::mutex lock;
  return lock;
}

TOlderTextRecordReader& OlderTextReader() {
  static TOlderTextRecordReader reader;
  return reader;
}

std::map<int, TOlderTextRecordReader>& OlderTextKindReaders() {
  static std::map<int, TOlderTextRecordReader> readers;
  return readers;
}

}  // namespace

void SetOlderTextRecordReader(TOlderTextRecordReader reader) {
  const std::lock_guard<std::mutex> guard(OlderTextReaderLock());
  OlderTextReader() = std::move(reader);
}

void SetOlderTextKindReader(int kind, TOlderTextRecordReader reader) {
  const std::lock_guard<std::mutex> guard(OlderTextReaderLock());
  OlderTextKindReaders()[kind] = std::move(reader);
}

bool LoadAuxFile(const std::string& fileName, TKyGenericDataModel*& model, std::uint8_t kind,
                 IKyLogSink* log, std::string& errorText, TAuxLoadResult* loadResult) {
  errorText.clear();
  const TFolderOfFile folder(fileName);
  if (!FileExists(folder.Name())) {
    errorText = MissingFileText(fileName);
    Log(log, errorText);
    return false;
  }
  // The kind is only the caller's expectation; the text decides. A file that begins with a DATA or
  // SCRIPT header leaves this block and is loaded below like kind 0. The test has used up lines of
  // its own source, which does no harm because LoadAuxDataFile is given the name and not this
  // source.
  if (kind != KyAuxFileKindAux) {
    // An older text data file may still be an auxiliary file; anything else is refused.
    TAuxFileLineSource source;
    if (!source.Open(folder.Name(), errorText)) return false;
    if (!IsAuxFileText(source)) {
      TOlderTextRecordReader reader;
      {
        // The reader is copied under the lock and called after its release. A long read then
        // blocks nobody, and a reader that installs another one does not wait on a mutex its own
        // thread holds.
        const std::lock_guard<std::mutex> guard(OlderTextReaderLock());
        const auto own = OlderTextKindReaders().find(kind);
        // A reader installed for this very kind goes before the general one. An empty function
        // stored for the kind also counts as found, so the file is then refused rather than given
        // to the general reader.
        reader = own != OlderTextKindReaders().end() ? own->second : OlderTextReader();
      }
      auto* ps = dynamic_cast<TPowerSystem*>(model);
      // The cast gives null for a missing model as well as for a model that is no TPowerSystem, so
      // both end here.
      if (!reader || !ps) {
        errorText = LogText(kLoaderUnit, "KYS_Log_Unsupportedtextdatafile") + fileName;
        Log(log, errorText);
        return false;
      }
      const int records = reader(folder.Name(), *ps, kind, errorText);
      // A negative count is the reader's sign of failure, with its reason in errorText; 0 is a
      // success that found no records.
      if (records < 0) {
        Log(log, errorText);
        return false;
      }
      // Only the record count is set on this path; the other members keep what the caller had in
      // them.
      if (loadResult) loadResult->Records = records;
      Log(log, std::to_string(records) + LogText(kLoaderUnit, "KYS_Log_recordsreadfromfile:1") + fileName +
                   LogText(kLoaderUnit, "KYS_Log_recordsreadfromfile:2"));
      return true;
    }
  }
  TAuxLoadResult result;
  TLastLineLog lines(log);
  // Stays null without a log, so that the reader sees the same absence of a log as the caller
  // passed in.
  IKyLogSink* reading = log ? &lines : nullptr;
  bool ok = false;
  try {
    ok = LoadAuxDataFile(folder.Name(), model, errorText, reading, {}, &result);
  } catch (...) {
    errorText =
        MsgText(kHolderUnit, "KYS_Msg_Anunknownerroroccuredwhileexecutingtheauxiliaryfil") + fileName;
    ok = false;
  }
  // Has to be asked before the count of records is logged, because that line would replace the
  // last one. If the reader logs its error after 12 records, the log shows the error, then the
  // count, and the error is not repeated.
  const bool failureLogged = lines.LastWas(errorText);
  // The records read; a file of script statements only says nothing of records.
  if (result.Records > 0)
    Log(reading, std::to_string(result.Records) + LogText(kLoaderUnit, "KYS_Log_recordsreadfromfile:1") +
                     fileName + LogText(kLoaderUnit, "KYS_Log_recordsreadfromfile:2"));
  else if (ok && result.ScriptStatements == 0)
    Log(reading, LogText(kLoaderUnit, "KYS_Log_Norecordswereread") + fileName);
  // Covers failures that nobody has logged yet, among them the exception caught above, whose text
  // is made only after the reader has stopped.
  if (!ok && !errorText.empty() && !failureLogged) Log(reading, errorText);
  // Handed over on failure too, so the caller can see how much was read before the error.
  if (loadResult) *loadResult = result;
  return ok;
}

bool LoadAuxFileSection(const std::string& fileName, TKyGenericDataModel*& model,
                        std::string& errorText, std::string_view sectionName,
                        std::uint8_t sectionKinds, IKyLogSink* log, const TKyClassList* classes,
                        bool createMissing) {
  errorText.clear();
  const std::string dashes(80, '-');
  Log(log, dashes);
  Log(log, "Starting load of auxiliary file: " + fileName);
  Log(log, dashes);
  const TFolderOfFile folder(fileName);
  if (!FileExists(folder.Name())) {
    errorText = MissingFileText(fileName);
    return false;
  }
  TAuxLoadOptions options;
  options.SectionName = std::string(TrimBlankView(sectionName));
  // Bits other than the two section kinds are dropped. With none left, a named section is never
  // found.
  options.SectionKinds = sectionKinds & (AuxSectionScript | AuxSectionData);
  options.Classes = classes;
  options.DefaultCreateMode = createMissing ? KyCreateWithoutAsking : KyCreateNever;
  // Looks for the section in a pass of its own, so that a name the file lacks becomes an error
  // before anything is loaded. An empty name means the whole file and needs no search.
  if (!options.SectionName.empty() &&
      !HasAuxSection(folder.Name(), options.SectionName, options.SectionKinds)) {
    errorText = LogText(kLoaderUnit, "KYS_Log_Sectionnotfound:1") + options.SectionName +
                LogText(kLoaderUnit, "KYS_Log_Sectionnotfound:2") + fileName;
    return false;
  }
  bool ok = false;
  try {
    // The log goes in directly, without TLastLineLog, since this function leaves the logging of
    // the returned reason to its caller.
    ok = LoadAuxDataFile(folder.Name(), model, errorText, log, options);
  } catch (...) {
    errorText =
        MsgText(kHolderUnit, "KYS_Msg_Anunknownerroroccuredwhileexecutingtheauxiliaryfil") + fileName;
    ok = false;
  }
  return ok;
}

}  // namespace ky
