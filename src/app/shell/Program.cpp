/*
 * Ties the one running TKyProgram to the window messages and to scripts, and turns a command line
 * into a run with a result. The argument helpers only sort and classify text;
 * RunCommandLineWithoutWindow does the work, choosing between a diagram file, an auxiliary file
 * and a case. It checks the file before the session is changed, and reports failures through
 * ErrorText and an exit code of 1. Messages reach the program through gProgram, which its
 * constructor sets and its destructor clears.
 */
#include "app/shell/Program.h"
#include "app/shell/PlainOnelineHost.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "case/PowerSystem.h"
#include "objects/KyCaseInUse.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ScriptRunner.h"
#include "oneline/caseview/KyForm.h"
#include "script/CommandLineFile.h"
#include "script/ScriptAction.h"
#include "script/ScriptCommands.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The message handler is a plain function and cannot carry an object, so it finds the program
// here. Null while no program lives, and messages are then dropped.
TKyProgram* gProgram = nullptr;

// The file type of a project (Korvantine Project, *.kyp).
constexpr std::uint8_t kProjectFileType = 12;

void ProgramMessageHandler(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
  if (gProgram) gProgram->HandleMessage(message, wParam, lParam);
}

bool IsSwitch(const std::string& argument, std::string_view name) {
  // The length is compared first, so an empty argument never reaches argument[0]. "/regserver" has
  // 10 characters against 9 in the name and matches; "--REGSERVER" has 11 and does not.
  return argument.size() == name.size() + 1 && (argument[0] == '-' || argument[0] == '/') &&
         AsciiSameText(std::string_view(argument).substr(1), name);
}

}  // namespace

TKyProgram::TKyProgram(TKyRegistry* registry) : session_(modes_, registry), server_(session_) {
  gProgram = this;
  SetMainWindowMessageHandler(&ProgramMessageHandler);
  // A script's OpenCase of a project goes the way of File > Open Project.
  SetScriptProjectOpener([this](const std::string& fileName, std::string& errorText) {
    // The true opens the project without the case's own onelines, as in the command line run
    // below.
    return session_.OpenCaseFile(fileName, kProjectFileType, true, errorText);
  });
}

TKyProgram::~TKyProgram() {
  // The opener holds this object, so it must be gone before the session is destroyed.
  SetScriptProjectOpener({});
  SetMainWindowMessageHandler(nullptr);
  if (gProgram == this) gProgram = nullptr;
}

TKyProgram* TKyProgram::Current() { return gProgram; }

// The modes see each message first, then the request for a new empty case is handled here, and the
// forwarder gets what is left. A refused new case is also finished here and is not forwarded.
void TKyProgram::HandleMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
  if (modes_.HandleMessage(message)) return;
  if (message == KyMsgNewEmptyCase) {
    // A case a running tool holds stays (said in the log).
    std::string refusal;
    if (RefusedWhileCaseInUse(refusal, false)) AddMessageToLog(UTF8ToWide(refusal), true);
    else StartNewEmptyCase();
    return;
  }
  if (forwarder_) forwarder_(message, wParam, lParam);
}

// Only the first unknown "--" option is reported; later ones are dropped, so "--foo --bar" names
// "--foo". Arguments with a single dash other than "-h", such as "-REGSERVER", stay in Arguments
// in their order, where StartKindOf can look for them.
TKyCommandLineOptions ParseCommandLineOptions(const std::vector<std::string>& arguments) {
  TKyCommandLineOptions options;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h")
      options.Help = true;
    else if (argument == "--no-window")
      options.NoWindow = true;
    else if (argument.starts_with("--") && options.Error.empty())
      options.Error = "Unknown option \"" + argument + "\".";
    else if (!argument.starts_with("--"))
      options.Arguments.push_back(argument);
  }
  return options;
}

std::string CommandLineUsage() {
  return "Usage: Korvanto [--no-window] [file]\n"
         "       Korvanto -REGSERVER | -UNREGSERVER | -Embedding | --help\n"
         "\n"
         "  file           a case to open (.kyb, .kyo, .raw, .rwd, .epc, .cf, .kyp, .kyt ...) or an\n"
         "                 auxiliary file (.aux) to run: its DATA sections are read into a new\n"
         "                 empty case and its SCRIPT sections run (ExitProgram ends the program);\n"
         "                 a oneline (.kyd) or display file (.axd) opens as a diagram of the case\n"
         "                 of its name beside it (a new empty case when there is none).\n"
         "                 A name split at blanks over several arguments is joined again;\n"
         "                 a second file after it is refused, and nothing runs.\n"
         "  --no-window    run the file without creating any window, even where a display\n"
         "                 exists; the message log goes to the standard output, errors also to\n"
         "                 the standard error, and the exit status is 0 only when the file was\n"
         "                 read and every statement succeeded. Without a display this is how\n"
         "                 the program always runs a file.\n"
         "  -REGSERVER     register the automation server on the session bus and end\n"
         "  -UNREGSERVER   remove that registration and end\n"
         "  -Embedding     serve an automation client on the session bus, with no window shown\n"
         "                 (the bus starts the program so; exactly this spelling, first)\n"
         "  --help, -h     show this text and end\n"
         "\n"
         "The switches -REGSERVER and -UNREGSERVER may also be written with '/' and in any case.\n";
}

TKyStartKind StartKindOf(const std::vector<std::string>& arguments) {
  // The registration switches count at any position and win over "-Embedding": {"-Embedding",
  // "/regserver"} gives RegisterServer.
  for (const std::string& argument : arguments) {
    if (IsSwitch(argument, "REGSERVER")) return TKyStartKind::RegisterServer;
    if (IsSwitch(argument, "UNREGSERVER")) return TKyStartKind::UnregisterServer;
  }
  if (!arguments.empty() && arguments[0] == "-Embedding") return TKyStartKind::Embedding;
  return TKyStartKind::User;
}

namespace {

// The line that ends a file that ran to its end.
std::string FinishedText(const std::string& fileName, const TAuxLoadResult& result) {
  // With 3 records, 1 statement and 2 refused the line reads "Finished a.aux: 3 records read, 1
  // statement run, all succeeded. 2 records were refused." The caller writes it only after a
  // successful load, which is what lets it say "all succeeded".
  auto count = [](int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); };
  std::string text = "Finished " + fileName + ": ";
  if (result.Records > 0) text += count(result.Records, "record", "records") + " read";
  if (result.Records > 0 && result.ScriptStatements > 0) text += ", ";
  if (result.ScriptStatements > 0) text += count(result.ScriptStatements, "statement", "statements") + " run, all succeeded";
  if (result.Records == 0 && result.ScriptStatements == 0) text += "nothing to read or run";
  text += ".";
  if (result.Refused > 0) text += " " + count(result.Refused, "record was", "records were") + " refused.";
  return text;
}

void LogLine(IKyLogSink* log, const std::string& text) {
  if (log) log->AddLine(UTF8ToWide(text), true);
}

// The case a diagram file belongs to: the case file of the same name in its folder (a case's
// main oneline carries the case's name), the program's own kinds first; empty for none.
std::string CaseBesideDisplayFile(const std::string& path) {
  // The extension loop is the outer one, so the rank of the kinds decides and not the order of the
  // folder: beside "city.kyd", "CITY.KYB" is taken before "city.raw". A bare file name has no
  // parent path, and the current folder is searched instead. A folder that cannot be opened yields
  // no entries and so no case.
  const std::filesystem::path file(path);
  const std::string stem = file.stem().string();
  std::error_code ec;
  for (const char* extension : {".kyb", ".kyo", ".kyc", ".raw", ".rwd", ".epc", ".cf"})
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), ec))
      if (entry.is_regular_file(ec) && AsciiSameText(entry.path().stem().string(), stem) &&
          AsciiSameText(entry.path().extension().string(), extension))
        return entry.path().string();
  return {};
}

// A oneline or display file of the command line: its case opened without the case's own
// onelines (or a new empty case when none is beside it), then the file as a diagram of it.
TKyCommandLineRun OpenDisplayFile(TKyProgram& program, const TCommandLineFile& file, const std::string& path,
                                  IKyLogSink* log) {
  // Each later step runs only while ErrorText is empty, so the first failure is the one reported,
  // once, at the end.
  TKyCommandLineRun run;
  run.FileName = file.FileName;
  const std::string casePath = CaseBesideDisplayFile(path);
  std::string error;
  // The case found is passed through AssembleCommandLineFile for its file type, which OpenCaseFile
  // needs. The test of caseFile comes first, so it is not dereferenced when empty.
  if (casePath.empty()) {
    program.Session().NewCase();
    LogLine(log, "No case of the name of \"" + file.FileName + "\" is beside it: the " +
                     (file.Display == 1 ? "oneline" : "display file") + " opens over a new empty case.");
  } else if (const std::optional<TCommandLineFile> caseFile = AssembleCommandLineFile({casePath});
             !caseFile || !program.Session().OpenCaseFile(casePath, caseFile->FileType, true, error)) {
    run.ErrorText = "The case \"" + casePath + "\" of \"" + file.FileName + "\" could not be opened: " + error;
  }
  // The diagram is opened only after the case is in place, because the plain host binds a new form
  // to the power system present at that moment.
  IKyOnelineHost* host = KyOnelineHost();
  if (run.ErrorText.empty() && file.Display == 1) {
    if (!host || host->OpenOneline(path) != IKyOnelineHost::TOpenResult::Opened)
      run.ErrorText = "The oneline \"" + file.FileName + "\" could not be opened.";
  } else if (run.ErrorText.empty()) {
    // A display file needs a oneline to be drawn into, so an empty one is made first: "city.axd"
    // gives "city.kyd". The host adds it at the end of its list, hence the last index below.
    if (!host || !host->NewOneline(std::filesystem::path(path).stem().string() + ".kyd"))
      run.ErrorText = "No oneline could be made for the display file \"" + file.FileName + "\".";
    else if (!host->LoadDisplayFile(host->Forms().size() - 1, path, KyCreateWithoutAsking, error))
      run.ErrorText = "The display file \"" + file.FileName + "\" " + error;
    else
      host->Forms().back()->ZoomToFit();  // the new window shows what the file drew
  }
  if (!run.ErrorText.empty()) {
    LogLine(log, run.ErrorText);
    run.ExitCode = 1;
  }
  return run;
}

}  // namespace

std::string ErrorLineText(const std::string& reason) {
  return AsciiUpperText(reason.substr(0, 5)) == "ERROR" ? reason : "Error: " + reason;
}

TKyCommandLineRun RunCommandLineWithoutWindow(TKyProgram& program, const std::vector<std::string>& arguments,
                                              IKyLogSink* log) {
  TKyCommandLineRun run;
  std::vector<std::string> remaining;
  const std::optional<TCommandLineFile> file = AssembleCommandLineFile(arguments, &remaining);
  // Without a file on the command line the run is returned as it was built, with no error text and
  // nothing logged.
  if (!file) return run;
  run.FileName = file->FileName;
  // The resolved path is what the file system and the loaders get; messages keep the name from the
  // command line.
  const std::string path = program.Session().Resolve(file->FileName);
  std::error_code ec;
  // These checks come before the session is touched, so a refused command line leaves the present
  // case as it is. The calls with an error code do not throw; a path that cannot be examined ends
  // up as "does not exist".
  if (!remaining.empty()) {
    // One file a run: a second one would be passed over without a word.
    std::string rest;
    for (const std::string& argument : remaining) rest += (rest.empty() ? "" : " ") + argument;
    run.ErrorText = "The command line names more than one file: \"" + rest + "\" after \"" + file->FileName +
                    "\"; the program runs one file at a time, and ran none.";
  } else if (std::filesystem::is_directory(path, ec)) {
    run.ErrorText = "\"" + file->FileName + "\" is a folder, not a file.";
  } else if (!std::filesystem::is_regular_file(path, ec)) {
    run.ErrorText = "The file \"" + file->FileName + "\" does not exist.";
  }
  if (!run.ErrorText.empty()) {
    LogLine(log, run.ErrorText);
    run.ExitCode = 1;
    return run;
  }
  // An end request left from an earlier script would otherwise be read below as one made by this
  // run.
  ClearScriptRunEnd();
  // Without a window the onelines a script opens are plain case windows, closed when the
  // run ends.
  std::unique_ptr<TKyPlainOnelineHost> plainOnelines;
  // A host already installed is used as it is. The plain one lives until this function returns, by
  // whichever path, and its destructor then closes the forms and puts the earlier host back.
  if (!KyOnelineHost()) plainOnelines = std::make_unique<TKyPlainOnelineHost>();
  if (file->Display != 0) return OpenDisplayFile(program, *file, path, log);
  if (file->Auxiliary) {
    // The new case must come before GetModelAt, so that the model loaded into is the empty one and
    // not the case it replaces.
    program.Session().NewCase();
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    // Named on purpose: a temporary would end with this statement, before the load that needs the
    // folder.
    const TScriptFolderScope folder(std::filesystem::path(path).parent_path().string());
    TAuxLoadResult result;
    // The loader logs the reason of a failure itself.
    const bool ok = LoadAuxFile(path, model, KyAuxFileKindAux, log, run.ErrorText, &result);
    // Read before ClearScriptRunEnd, which drops the request.
    run.ExitRequested = ScriptRunEndRequested();
    run.Script = result.ScriptSections > 0;
    ClearScriptRunEnd();
    if (ok) LogLine(log, FinishedText(file->FileName, result));
    run.ExitCode = ok ? 0 : 1;
    return run;
  }
  // A case meant for the real-time study asks whether its onelines are wanted; any other
  // case opens without them (a project opens the onelines its start-up script lists).
  bool onelines = false;
  // Only the file name of the first argument is tested, with letter case: "a_RT_1.kyb" asks, a
  // folder named "_RT_" does not. Any answer but Yes, Cancel included, opens the case without
  // onelines.
  if (std::filesystem::path(arguments[0]).filename().string().find("_RT_") != std::string::npos)
    onelines = KyMessageDlg(GetMsgText("KyMain", "KYS_Msg_WouldLikeOpenOnelineAssociated"), KyDlgConfirmation,
                            KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultNo, false) == KyResultYes;
  // The answer holds only for file types 0 and 12, the latter being kProjectFileType; other types
  // open without onelines even after a Yes.
  onelines = onelines && (file->FileType == 0 || file->FileType == 12);
  std::string error;
  // The third argument means "without onelines", hence the negation.
  if (!program.Session().OpenCaseFile(path, file->FileType, !onelines, error)) {
    run.ErrorText = "The case \"" + file->FileName + "\" could not be opened: " + error;
    LogLine(log, run.ErrorText);
    run.ExitCode = 1;
  }
  return run;
}

}  // namespace ky
