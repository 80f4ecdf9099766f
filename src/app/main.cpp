// Start-up of the program: it loads its caption file from its own folder and reports what it
// loaded, runs the start-up steps and then starts as its command line says: -REGSERVER and
// -UNREGSERVER register or unregister the automation server and end; -Embedding serves an
// automation client on the session bus; otherwise, with a display, the main window opens the
// file named on the command line, and without one the file is run before any window exists:
// an auxiliary file is loaded into a new empty case and its SCRIPT sections run (ExitProgram
// ends the run), any other file is opened as a case. Headless, the message log goes to the
// standard output and errors to the standard error, and the exit status is 0 only when the
// file was read and every statement succeeded. Without a readable caption file it can show
// no text and stops.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/forms/AutomationBus.h"
#include "app/forms/MainWindow.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "app/shell/ServiceRegistration.h"
#include "foundation/CaptionList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "objects/KyDataModelHolder.h"
#include "script/ScriptAction.h"
#include "ui/CircularListBoxGeneric.h"
#include "ui/LogSink.h"

namespace {

std::string LogText(std::string_view key) { return ky::WideToUTF8(ky::GetLogText("KyMain", key)); }

// The message log of the program (5000 lines); every line it takes is also written to the
// standard output.
class TConsoleLog {
 public:
  TConsoleLog() : log_(false) {
    log_.SetMaxLines(5000);
    log_.SetChangedHandler([this](bool) { PrintNewLines(); });
  }
  ky::TCircularListBoxGeneric& Log() { return log_; }

 private:
  void PrintNewLines() {
    const std::int64_t total = log_.TotalAdded();
    const int count = log_.Count();
    std::int64_t first = count - (total - printed_);
    if (first < 0) first = 0;
    for (int i = static_cast<int>(first); i < count; ++i)
      std::puts(("  " + ky::WideToUTF8(log_.Line(i))).c_str());
    std::fflush(stdout);
    printed_ = total;
  }
  ky::TCircularListBoxGeneric log_;
  std::int64_t printed_ = 0;
};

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

int RunFile(ky::TKyProgram& program, TConsoleLog& console, const std::vector<std::string>& arguments) {
  ky::SetScriptMessageLog(&console.Log());
  std::string errorText;
  std::string fileName;
  const int result = ky::RunCommandLineWithoutWindow(program, arguments, &console.Log(), errorText, &fileName);
  if (fileName.empty()) std::puts("Usage: Korvanto <case or auxiliary file>");
  ky::SetScriptMessageLog(nullptr);
  ky::FreeModelAt(ky::KyFullCaseSlot);
  if (result != 0) std::fputs(("Error: " + errorText + "\n").c_str(), stderr);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::puts("Korvanto 14");
  const ky::TCaptionFileLoadResult loaded = ky::InitializeCaptionStore();
  std::string reason;
  if (!ky::CheckTranslationFiles(reason) || !loaded.Ok) {
    if (reason.empty()) reason = loaded.Message;
    const std::string text = "Korvantine Tessarine could not be initiated: " + reason;
    std::fputs((text + "\n").c_str(), stderr);
    // A user's start with a display also gets the reason in a box.
    if (HasDisplay() && ky::StartKindOf(std::vector<std::string>(argv + 1, argv + argc)) == ky::TKyStartKind::User)
      ky::ShowStartFailure(argc, argv, text);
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
  const std::vector<std::string> arguments(argv + 1, argv + argc);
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
  TConsoleLog console;
  ky::IKyLogSink* previousLog = ky::SetKyLogSink(&console.Log());
  ky::TKyProgram program(&ky::KyRegistry());
  ky::CheckServerRegistration(ky::TKyServerPaths::Default(), &console.Log());
  // The program starts in Run mode, whatever mode was stored.
  program.Modes().Start();
  int result = 0;
  if (start == ky::TKyStartKind::Embedding) {
    result = ky::RunAutomationServer(program, argc, argv);
  } else if (HasDisplay()) {
    // With a display the program is the user's window; it opens the file and stays.
    ky::SetKyLogSink(previousLog);
    result = ky::RunMainWindow(program, argc, argv, arguments);
  } else {
    result = RunFile(program, console, arguments);
  }
  ky::SetKyLogSink(previousLog);
  ky::FinalizeCaptionStore();
  return result;
}
