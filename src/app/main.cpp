// Start-up of the program: it reads its own options (--help, --no-window), loads its caption
// file from its own folder and reports what it loaded, runs the start-up steps and then
// starts as its command line says: -REGSERVER and -UNREGSERVER register or unregister the
// automation server and end; -Embedding serves an automation client on the session bus;
// otherwise, with a display and without --no-window, the main window opens the file named
// on the command line (a script closes the window and ends the program when its file ends
// or at its ExitProgram, with the status a run without a window gives),
// and else the file is run without any window: an auxiliary file is loaded into a new empty
// case and its SCRIPT sections run (ExitProgram ends the run), any other file is opened as
// a case. Without a window the message log goes to the standard output, each error also
// once to the standard error, and the exit status is 0 only when the file was read and every
// statement succeeded. Without a readable caption file it can show no text and stops.
// The window and the session bus are modules loaded only by the starts that need them
// (app/shell/ProgramModules.h): a run without a window links no Qt library.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/AppStartup.h"
#include "app/shell/ConsoleLog.h"
#include "app/shell/Program.h"
#include "app/shell/ProgramModules.h"
#include "app/shell/ServiceRegistration.h"
#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/ProgramTitle.h"
#include "foundation/StringClass.h"
#include "objects/KyDataModelHolder.h"
#include "script/ScriptAction.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/LogSink.h"

namespace {

std::string LogText(std::string_view key) { return ky::WideToUTF8(ky::GetLogText("KyMain", key)); }

std::string ProgramPath(const char* argv0) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.string();
  return std::filesystem::absolute(argv0, ec).string();
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

// The window module's table, or null after the reason went to the standard error.
const ky::TKyWindowModule* WindowModule() {
  std::string error;
  const ky::TKyWindowModule* module = ky::LoadWindowModule(error);
  if (!module) std::fputs((std::string(ky::KyProgramName) + " could not open its window: " + error + "\n").c_str(), stderr);
  return module;
}

int RunFile(ky::TKyProgram& program, ky::TKyConsoleLog& console, const std::vector<std::string>& arguments) {
  ky::SetScriptMessageLog(&console.Log());
  const ky::TKyCommandLineRun run = ky::RunCommandLineWithoutWindow(program, arguments, &console.Log());
  ky::SetScriptMessageLog(nullptr);
  ky::FreeModelAt(ky::KyFullCaseSlot);
  if (run.FileName.empty()) std::fputs(ky::CommandLineUsage().c_str(), stdout);
  // The log has the reason already; the standard error gets it once too.
  if (run.ExitCode != 0) std::fputs((ky::ErrorLineText(run.ErrorText) + "\n").c_str(), stderr);
  return run.ExitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const ky::TKyCommandLineOptions options = ky::ParseCommandLineOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (options.Help || !options.Error.empty()) {
    if (!options.Error.empty()) std::fputs((options.Error + "\n\n").c_str(), stderr);
    std::fputs(ky::CommandLineUsage().c_str(), options.Help ? stdout : stderr);
    return options.Help ? 0 : 2;
  }
  const std::vector<std::string>& arguments = options.Arguments;
  std::puts(ky::KyProgramTitle);
  const ky::TCaptionFileLoadResult loaded = ky::InitializeCaptionStore();
  std::string reason;
  if (!ky::CheckTranslationFiles(reason) || !loaded.Ok) {
    if (reason.empty()) reason = loaded.Message;
    const std::string text = std::string(ky::KyProgramName) + " could not start: " + reason;
    std::fputs((text + "\n").c_str(), stderr);
    // A user's start with a display also gets the reason in a box.
    if (HasDisplay() && !options.NoWindow && ky::StartKindOf(arguments) == ky::TKyStartKind::User)
      if (const ky::TKyWindowModule* window = WindowModule()) window->ShowStartFailure(argc, argv, text);
    ky::FinalizeCaptionStore();
    return 1;
  }
  const std::string report =
      LogText("KYS_Log_Captionfileversionloaded:1") + ky::CaptionFileSettings().DefaultCaptionFile +
      LogText("KYS_Log_Captionfileversionloaded:2") + std::to_string(loaded.Version) +
      LogText("KYS_Log_Captionfileversionloaded:3") + loaded.Message + "\n" +
      LogText("KYS_Log_Captionsintotal:1") + std::to_string(ky::CaptionStore()->TotalCount());
  std::puts(report.c_str());
  ky::RunProgramStartup();
  const ky::TKyStartKind start = ky::StartKindOf(arguments);
  if (start == ky::TKyStartKind::RegisterServer || start == ky::TKyStartKind::UnregisterServer) {
    std::string error;
    const ky::TKyServerPaths paths = ky::TKyServerPaths::Default();
    const bool ok = start == ky::TKyStartKind::RegisterServer ? ky::RegisterServer(paths, ProgramPath(argv[0]), error)
                                                              : ky::UnregisterServer(paths, error);
    ky::FinalizeCaptionStore();
    if (!ok) std::fputs(("Error: " + error + "\n").c_str(), stderr);
    return ok ? 0 : 1;
  }
  // The message log of the program; every line it takes also goes to the standard output.
  ky::TKyConsoleLog console(stdout);
  ky::IKyLogSink* previousLog = ky::SetKyLogSink(&console.Log());
  ky::TKyProgram program(&ky::KyRegistry());
  // The program starts in Run mode, whatever mode was stored.
  program.Modes().Start();
  int result = 0;
  if (start == ky::TKyStartKind::Embedding) {
    ky::CheckServerRegistration(ky::TKyServerPaths::Default(), &console.Log());
    std::string error;
    if (const ky::TKyBusModule* bus = ky::LoadBusModule(error)) {
      result = bus->RunAutomationServer(program, argc, argv);
    } else {
      std::fputs(("Error: the automation server could not start: " + error + "\n").c_str(), stderr);
      result = 1;
    }
  } else if (HasDisplay() && !options.NoWindow) {
    // With a display the program is the user's window; it says in its log when automation
    // clients cannot reach it, opens the file and stays (until a script ends it).
    ky::SetKyLogSink(previousLog);
    const ky::TKyWindowModule* window = WindowModule();
    result = window ? window->RunMainWindow(program, argc, argv, arguments, &console.Log()) : 1;
  } else {
    // A command-line run serves no automation client: the registration is not its concern.
    result = RunFile(program, console, arguments);
  }
  ky::SetKyLogSink(previousLog);
  ky::FinalizeCaptionStore();
  return result;
}
